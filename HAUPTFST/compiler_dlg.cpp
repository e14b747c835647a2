#include "HAUPTFST/compiler_dlg.h"

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/meldungsfenster.h"
#include "HAUPTFST/otextmanager.h"
#include "framework/globals.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"

namespace
{
GwVwCompilerDlg* g_running = nullptr;

void progress_cb(int lines, int errors, const char* file, int* cancel)
{
    if (g_running)
        g_running->Progress(lines, errors, file, cancel);
}

int cancel_cb(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* d = dynamic_cast<GwVwCompilerDlg*>(GwView::ViewFromCore(c));
    return d ? d->CancelPressed(c, e, ud) : 1;
}
} // namespace

GwVwCompilerDlg::GwVwCompilerDlg(PDCcKProjekt* owner, GwCore* parent, const std::string& listPath,
                                 const std::string& programPath, int quiet)
    : GwView("DF_COMPILER", parent), m_owner(owner), m_list(listPath), m_program(programPath), m_quiet(quiet)
{
    if (GwCore* f = Core())
    {
        if (GwCore* pb = f->child("PB_ABBRUCH"))
            pb->set_callback(GwCB_ACTIVATE, GwCallback(cancel_cb), GwUD());
        if (GwCore* pb = f->child("PB_START"))
            pb->hide();
        if (GwCore* l = f->child("LB_DATEI"))
            l->set_text(m_program);
    }
}

GwVwCompilerDlg::~GwVwCompilerDlg()
{
    GwCore* f = Core();
    if (f)
    {
        Detach();
        f->destroy();
    }
}

int GwVwCompilerDlg::CancelPressed(GwCore*, GwEvent*, const GwUD&)
{
    m_cancelRequest = 1;
    return 1;
}

void GwVwCompilerDlg::Progress(int lines, int errors, const char* file, int* cancel)
{
    if (GwCore* f = Core())
    {
        if (GwCore* l = f->child("LB_DATEI"); l && file)
            l->set_text(file);
        if (GwCore* l = f->child("LB_ZEILEN"))
            l->set_text(GwString(lines));
        if (GwCore* l = f->child("LB_FEHLER"))
            l->set_text(GwString(errors));
    }
    // let the cancel button through now and then; a run of many programs stays responsive
    if (lines % 64 == 0)
        gw_process_events();
    if (cancel)
        *cancel = m_cancelRequest;
}

int GwVwCompilerDlg::Run()
{
    DinCompileFn compile = DinCompiler();
    if (!compile)
        return -1;
    if (Core())
        Core()->show();
    GwVwCompilerDlg* outer = g_running;
    g_running = this;
    int r = compile(m_list.c_str(), progress_cb);
    g_running = outer;
    ReadCompilerMessages(ComplistOutPath(m_list), m_messages);
    m_errors = 0;
    for (const CompilerMessage& m : m_messages)
    {
        if (m.number == 8 || m.number == 12 || (m.line > 0 && m.number != 7 && m.number != 37))
            ++m_errors;
        if (m.number == 13)
            m_cancelled = 1;
    }
    if (Core())
        Core()->hide();
    if (r != 0 && m_messages.empty())
        ++m_errors;
    if (m_quiet == 0 || m_errors > 0)
        ShowCompilerMessages(m_owner, m_messages, Core() ? Core()->parent() : nullptr);
    return r;
}

GwVwMeldungsFenster* ShowCompilerMessages(PDCcKProjekt* project, const std::vector<CompilerMessage>& messages,
                                          GwCore* parent)
{
    if (!project)
        return nullptr;
    if (!project->messageWindow)
    {
        GwCore* mdi = nullptr;
        // the MDI area that holds the project's windows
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
    }
    return w;
}
