// The main window's current project: new, open, close.
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/shell_globals.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "ONLINE/link/oonline.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "project/projektinfodlg.h"
#include "gw/gwanswers.h"

int KMVTamsio::ProjektSchliessen()
{
    if (!IsValid() || !G_op_TextMgr)
        return 0;
    if (!G_op_ProjektLader)
        return 1;
    if (!G_op_ProjektLader->Schliessen())
        return 0;
    OProjektLader* l = G_op_ProjektLader;
    G_op_ProjektLader = nullptr;
    delete l;
    MenuState(4);
    MenuState(G_op_Online ? 5 : 6);
    if (reopenPending == 1 && !reopenFile.is_empty() && G_op_TextMgr->FileExists(reopenFile))
    {
        GwString f = reopenFile;
        ProjektOeffnen(f.c_str());
        if (G_op_ProjektLader && G_op_ProjektLader->window && G_op_ProjektLader->project)
        {
            reopenPending = 0;
            reopenFile = "";
        }
    }
    return 1;
}

void KMVTamsio::ProjektOeffnen(const char* file)
{
    OTextManager* t = G_op_TextMgr;
    if (!IsValid() || !t)
        return;
    GwString name;
    if (!file || !*file)
    {
        GwFileSelector sel(Core(), t->GetText(13).c_str(), "*.prj", PPrjProjectsFolder().c_str(), 0);
        if (sel.go() != 1)
            return;
        name = sel.file();
    }
    else
        name = file;
    // paths keep their case on this system; the name is used as chosen
    if (!ProjektSchliessen())
        return;
    auto* l = new OProjektLader(mdiArea, name.c_str());
    if (!l->window || !l->project || l->state != 0)
    {
        delete l;
        if (G_op_TextMgr && !G_op_TextMgr->FileExists(name))
            RemoveLastProject(name);
        return;
    }
    G_op_ProjektLader = l;
    l->window->Show(1);
    l->Laden();
    if (l->state != 0)
    {
        // the loader reported it; a project half read would be saved over the file it came from
        G_op_ProjektLader = nullptr;
        delete l;
        if (G_op_TextMgr && !G_op_TextMgr->FileExists(name))
            RemoveLastProject(name);
        MenuState(4);
        MenuState(G_op_Online ? 5 : 6);
        return;
    }
    MenuState(3);
    AddLastProject(name);
    l->project->UpdateAxisParamMenuItems();
    if (G_op_MenuBar)
        G_op_MenuBar->EnableItem("MI_HARDWARE_UPLOAD", "SU_ONLINE");
    ButtonState(3);
    CheckControllerFamily(Core(), nullptr);
}

void KMVTamsio::ProjektNeu()
{
    OTextManager* t = G_op_TextMgr;
    if (!t)
        return;
    KATamsio* app = Tamsio();
    bool erase = false, create = false, done = false;
    GwString name;
    // only the start-up call with "/n" takes the name without asking
    static bool startupDone = false;
    const bool startup = G_nStartMode == 2 && !startupDone;
    startupDone = true;
    while (!done)
    {
        GwString chosen;
        if (startup)
            name = app->StartProjectFile();
        else
        {
            GwFileSelector sel(Core(), t->GetText(99).c_str(), "*.prj", PPrjProjectsFolder().c_str(), 1);
            if (sel.go() != 1)
            {
                done = true;
                break;
            }
            chosen = sel.file();
            // whatever extension was typed, the project file ends in ".prj"
            name = t->BuildPath(0, chosen.c_str()) + t->BuildPath(4, chosen.c_str()) + ".prj";
        }
        if (!t->FileExists(name))
        {
            create = done = true;
            break;
        }
        if (!startup && G_op_ProjektLader && OpenProjectFile().compare(name) == 0)
        {
            t->Ask("MX_A_003", 0x20020, nullptr);
            continue;
        }
        int answer = startup ? kAnswerYes2 : t->Ask("MX_A_002", 0x34200, nullptr);
        if (answer == kAnswerYes2)
            erase = create = done = true;
        else if (answer == kAnswerCancel)
            done = true;
    }
    if (!create)
        return;
    if (erase)
        app->ProjektDateienBearbeiten(name);
    auto* dlg = new GwVwProjektInfoDlg(app, "DF_PROJEKT_INFO", Core(), 0, name);
    GwCore* dlgCore = dlg->Core();
    int r = 0;
    if (dlgCore)
    {
        OModalScope modal;
        r = dlgCore->go();
    }
    if (r == 6 && ProjektSchliessen() == 1)
    {
        GwString title = dlg->gwCp_EB_PROJEKT_TITEL ? dlg->gwCp_EB_PROJEKT_TITEL->text() : GwString("");
        GwString descr =
            dlg->gwCp_TX_PROJEKT_BESCHREIBUNG ? dlg->gwCp_TX_PROJEKT_BESCHREIBUNG->text() : GwString("");
        auto* l = new OProjektLader(mdiArea, title.c_str(), name.c_str(), descr.c_str());
        if (l->window && l->project)
        {
            G_op_ProjektLader = l;
            l->window->Show(1);
            l->project->UpdateCompileMenuItems();
            MenuState(3);
            ButtonState(3);
            AddLastProject(name);
            // saved at once through the project's own save command, then marked new and unsaved
            GwEvent* save = new GwEvent(GwCB_ACTIVATE);
            l->project->ControlAktiviert(4, nullptr, save, GwUD());
            delete save;
            l->project->newProjectMark = 1;
            l->project->modified = 3;
            // the new project's list is on disk from the start, so reopening it finds a valid list
            if (PPrjGetDienste().posWriteNew)
                PPrjGetDienste().posWriteNew(l->project->positionListWindow);
            l->project->UpdateAxisParamMenuItems();
        }
        else
            delete l;
    }
    delete dlg;
    if (dlgCore)
        dlgCore->destroy();
}
