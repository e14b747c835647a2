// The compiler dialog: runs the compiler library on a compiler list while it shows the file being
// compiled, line and error counts and a cancel button, then shows the compiler's messages in the
// project's message window.
#pragma once

#include <string>
#include <vector>

#include "DINPROG/compiler_io.h"
#include "framework/gwview.h"

class PDCcKProjekt;
class GwVwMeldungsFenster;

class GwVwCompilerDlg : public GwView
{
public:
    // tempFile: the temporary copy of a single program (deleted when the dialog closes), or "".
    // autoClose: close by itself after an error-free run (and show no messages then).
    GwVwCompilerDlg(PDCcKProjekt* owner, GwCore* parent, const std::string& listPath,
                    const std::string& tempFile, int autoClose);
    ~GwVwCompilerDlg() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    // Runs the dialog modally (with the text service's modal state); 1 when the run had no error
    // and was not cancelled.
    int Run();
    // The compile itself (what the dialog's timer starts).
    void Compile();
    void CompileProgress(int lines, int errors, const char* file, int* cancel);

    int Result() const { return m_result; }
    int ErrorTotal() const { return m_errorTotal; }
    int LineTotal() const { return m_lineTotal; }
    int Cancelled() const { return m_cancelled; }
    int Finished() const { return m_finished; }
    const std::vector<CompilerMessage>& Messages() const { return m_messages; }

private:
    void label(const char* name, const GwString& text);
    PDCcKProjekt* m_owner;
    std::string m_list, m_temp;
    int m_autoClose;
    int m_shown = 0, m_finished = 0, m_cancelled = 0;
    bool m_closed = false; // the closing work (messages, temporary file) is done
    void Close();
    int m_result = 0;
    std::string m_file;
    int m_lastLines = 0, m_lastErrors = 0, m_doneLines = 0, m_doneErrors = 0;
    int m_lineTotal = 0, m_errorTotal = 0;
    std::vector<CompilerMessage> m_messages;
};

// The compiler dialog most recently made (the library's progress callback has no context).
extern GwVwCompilerDlg* G_op_CompilerDlg;

// The project's message window: made (in the MDI area of the project's windows) and shown with
// the messages; null when the project cannot have one.
GwVwMeldungsFenster* ShowCompilerMessages(PDCcKProjekt* project, const std::vector<CompilerMessage>& messages,
                                          GwCore* parent);
