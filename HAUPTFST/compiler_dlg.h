// The compiler dialog: runs the compiler library on a compiler list with a progress display and
// a cancel button, then puts the messages into the project's message window.
#pragma once

#include <string>
#include <vector>

#include "DINPROG/compiler_io.h"
#include "framework/gwview.h"

class PDCcKProjekt;

class GwVwCompilerDlg : public GwView
{
public:
    // programPath: the one program of a single compile (shown as the file), empty for a list
    GwVwCompilerDlg(PDCcKProjekt* owner, GwCore* parent, const std::string& listPath,
                    const std::string& programPath, int quiet);
    ~GwVwCompilerDlg() override;
    // Compiles; the dialog shows while it runs. 0 when the run went through, else the library's
    // message number (or -1 without a library).
    int Run();
    int Errors() const { return m_errors; }
    int Cancelled() const { return m_cancelled; }
    const std::vector<CompilerMessage>& Messages() const { return m_messages; }
    int CancelPressed(GwCore* c, GwEvent* e, const GwUD& ud);
    void Progress(int lines, int errors, const char* file, int* cancel);

private:
    PDCcKProjekt* m_owner;
    std::string m_list, m_program;
    int m_quiet;
    int m_errors = 0;
    int m_cancelled = 0;
    int m_cancelRequest = 0;
    std::vector<CompilerMessage> m_messages;
};

// The project's message window: made (in the project window's MDI area) and shown with the
// messages; null when the project cannot have one.
class GwVwMeldungsFenster;
GwVwMeldungsFenster* ShowCompilerMessages(PDCcKProjekt* project, const std::vector<CompilerMessage>& messages,
                                          GwCore* parent);
