/*
 * Runs the compiler library from a timer tick inside a modal dialog and turns its progress calls
 * into labels and running totals. Run enters the dialog's loop, Show starts the timer, Timer calls
 * Compile, and the library calls back through progress_cb into CompileProgress. CompileProgress
 * lets waiting events through, which is how the button reaches Activate while the compile is still
 * on the stack. The flags m_finished, m_cancelled and m_closed tell each step what is left to do,
 * and the closing work sits in Close.
 */
#include "project/compiler_dlg.h"

#include <strings.h>

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "HAUPTFST/services/otextmanager.h"
#include "drivers/xlate/xlate.h"
#include "framework/accelerator.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"

GwVwCompilerDlg* G_op_CompilerDlg = nullptr;

namespace
{
// Finds the dialog through the global pointer. With no dialog, the library gets the same 0 that a
// dialog not cancelled would give.
void progress_cb(int lines, int errors, const char* file, int* cancel)
{
    if (G_op_CompilerDlg)
        G_op_CompilerDlg->CompileProgress(lines, errors, file, cancel);
    else if (cancel)
        *cancel = 0;
}

// The dialog's handlers by the names its description gives them. They join the main table as the
// program starts, so every program that can build the dialog has them before any file loads.
const GwFuncDesc kRows[] = {
    {"GwVwCompilerDlg::Create_CB", Trampoline<GwView, &GwView::Create>},
    {"GwVwCompilerDlg::Show_CB", Trampoline<GwView, &GwView::Show>},
    {"GwVwCompilerDlg::Timer_CB", Trampoline<GwView, &GwView::Timer>},
    {"GwVwCompilerDlg::Activate_CB", Trampoline<GwVwCompilerDlg, &GwVwCompilerDlg::Activate>},
    {nullptr, nullptr}};
// The comma expression makes the call an initialiser, which is what runs it during static
// initialisation; the value itself is never read.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(MainCallbackTable, kRows), true);

// Keeps a path within 30 bytes: one of 40 becomes "..." and its last 27, so the file name's end
// stays visible. Up to 30 it is unchanged.
GwString shortened(const std::string& path)
{
    std::string s = path;
    if (s.size() > 30)
        s = "..." + s.substr(s.size() - 27);
    return GwString(s);
}

} // namespace

GwVwCompilerDlg::GwVwCompilerDlg(PDCcKProjekt* owner, GwCore* parent, const std::string& listPath,
                                 const std::string& tempFile, int autoClose)
    : GwView("DF_COMPILER", parent), m_owner(owner), m_list(listPath), m_temp(tempFile),
      m_autoClose(autoClose)
{
    G_op_CompilerDlg = this;
}

GwVwCompilerDlg::~GwVwCompilerDlg()
{
    // A dialog made later may have taken the pointer over; only its current holder may clear it.
    if (G_op_CompilerDlg == this)
        G_op_CompilerDlg = nullptr;
    if (GwCore* f = Core())
        f->stop_timer();
    DestroyCore();
}

void GwVwCompilerDlg::label(const char* name, const GwString& text)
{
    if (GwCore* f = Core())
        if (GwCore* l = f->child(name))
            l->set_text(text);
}

int GwVwCompilerDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    // A repeated show event would set the counters back to 0 and start the timer again, even in
    // the middle of a compile.
    if (m_shown)
        return 1;
    m_shown = 1;
    GwCore* f = Core();
    if (!f)
        return 1;
    AcceleratorFromLabel(f->child("PB_ABBRUCH"));
    // With a temporary copy the label names the program in the active editor, not the copy. A
    // project run gets its first name from CompileProgress.
    if (!m_temp.empty() && m_owner && m_owner->editor && m_owner->editor->GetActiveEditor())
    {
        label("LB_DATEI", shortened(m_owner->editor->GetActiveEditor()->gwsPfad.str()));
        label("LB_STATUS", PPrjText(101));
    }
    else
        label("LB_STATUS", PPrjText(102));
    for (const char* n : {"LB_ZEILE", "LB_FEHLER", "LB_ZEILEGESAMT", "LB_FEHLERGESAMT"})
        label(n, "0");
    // The compile waits for the timer so that this handler can return first; Compile itself does
    // not return until the library is done.
    f->start_timer(300);
    return 1;
}

int GwVwCompilerDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    // The timer is stopped before Compile, because CompileProgress processes events and a further
    // tick would start a second compile inside the first.
    if (GwCore* f = Core())
        f->stop_timer();
    // Already set when the button was pressed before the tick: then nothing is compiled and
    // m_result stays 0.
    if (!m_finished)
        Compile();
    return 1;
}

void GwVwCompilerDlg::Compile()
{
    DinCompileFn compile = DinCompiler();
    G_op_CompilerDlg = this;
    // Without a compiler the run ends with a message code, which Close shows like any other
    // failure.
    m_result = compile ? compile(m_list.c_str(), progress_cb) : XLATE_MSG_LIST_UNREADABLE;
    m_finished = 1;
    if (m_result == 0)
        ReadCompilerMessages(ComplistOutPath(m_list), m_messages);
    if (GwCore* f = Core())
        if (GwCore* pb = f->child("PB_ABBRUCH"))
        {
            GwString t = PPrjText(105);
            if (!t.is_empty())
                pb->set_text(t);
            // The shortcut comes from the label, so it is derived again after the text has
            // changed.
            AcceleratorFromLabel(pb);
        }
    // m_finished is 1 by now, so Activate takes its closing branch. A failed run without counted
    // errors closes too, and Close then shows the reason.
    if (m_autoClose && m_errorTotal <= 0 && !m_cancelled)
        Activate(nullptr, nullptr, GwUD());
}

void GwVwCompilerDlg::CompileProgress(int lines, int errors, const char* file, int* cancel)
{
    if (cancel)
        *cancel = m_cancelled;
    if (m_cancelled)
        return;
    std::string name = file ? file : "";
    // Counts are taken as per file. When the name changes, the last counts of the file before join
    // the finished ones: 120 lines of one file, then 30 of the next, give a total of 150. On the
    // first call the last counts are 0, so nothing is added.
    if (strcasecmp(name.c_str(), m_file.c_str()) != 0)
    {
        m_file = name;
        m_doneLines += m_lastLines;
        m_doneErrors += m_lastErrors;
        m_lastLines = m_lastErrors = 0;
    }
    m_lastLines = lines;
    m_lastErrors = errors;
    m_lineTotal = m_doneLines + lines;
    m_errorTotal = m_doneErrors + errors;
    label("LB_DATEI", shortened(name));
    label("LB_ZEILE", GwString(lines));
    label("LB_FEHLER", GwString(errors));
    label("LB_ZEILEGESAMT", GwString(m_lineTotal));
    label("LB_FEHLERGESAMT", GwString(m_errorTotal));
    // Events are processed only at totals divisible by ten. A press handled here sets m_cancelled,
    // which the library learns at its next call.
    if (m_lineTotal % 10 == 0)
        gw_process_events();
}

int GwVwCompilerDlg::Activate(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* f = Core();
    if (f)
        f->stop_timer();
    if (!m_finished)
    {
        // the button cancels while the compiler runs; the library stops at its next progress call
        m_cancelled = 1;
        // Keeps a later tick from starting the compile and makes the next press close the dialog.
        m_finished = 1;
        if (f)
            if (GwCore* pb = f->child("PB_ABBRUCH"))
            {
                GwString t = PPrjText(105);
                if (!t.is_empty())
                    pb->set_text(t);
            }
        label("LB_STATUS", PPrjText(103));
        return 1;
    }
    if (f)
    {
        f->hide();
        f->set_result(6);
    }
    Close();
    return 1;
}

void GwVwCompilerDlg::Close()
{
    // Activate calls Close and Run calls it again after the loop; the messages and the file
    // deletion must happen once.
    if (m_closed)
        return;
    m_closed = true;
    GwCore* f = Core();
    if (!m_temp.empty())
        PPrjDeleteFile(m_temp);
    if (m_result == 0 && m_owner)
    {
        if (!m_autoClose || m_errorTotal > 0)
            ShowCompilerMessages(m_owner, m_messages, f ? f->parent() : nullptr);
    }
    else if (m_result != 0)
    {
        // Without the text manager, the bare code is shown.
        GwString text = G_op_TextMgr ? G_op_TextMgr->GetMessageText(m_result) : GwString(m_result);
        PPrjMessage("MX_I_022", text, 0, f);
    }
}

int GwVwCompilerDlg::Run()
{
    GwCore* f = Core();
    if (!f)
        return 0;
    OModalScope modal;
    f->go();
    // however the window went after the run (Esc, its close box), its end is the button's
    if (m_finished)
        Close();
    return m_finished && !m_cancelled && m_result == 0 && m_errorTotal <= 0 ? 1 : 0;
}

GwVwMeldungsFenster* ShowCompilerMessages(PDCcKProjekt* project, const std::vector<CompilerMessage>& messages,
                                          GwCore* parent)
{
    if (!project)
        return nullptr;
    // The window is made once per project and filled again later. The caller's parent serves only
    // when neither the project's window nor its editor yields an MDI area.
    if (!project->messageWindow)
    {
        // the MDI area that holds the project's windows
        GwCore* mdi = nullptr;
        if (project->window && project->window->Core())
            mdi = project->window->Core()->parent();
        if (!mdi && project->editor)
            mdi = project->editor->gwCp_Parent;
        project->messageWindow = new GwVwMeldungsFenster(mdi ? mdi : parent);
        project->messageWindow->SetOwner(project);
    }
    GwVwMeldungsFenster* w = project->messageWindow;
    w->Fill(messages);
    if (GwCore* f = w->Core())
    {
        if (f->is_visible() && f->is_iconic())
            f->deiconify();
        else
            f->show();
        w->KeepInside();
    }
    return w;
}
