/*
 * Brings programs, a position list or another project's hardware into the open project, and starts
 * compile runs. ProjektProgramCommand is the entry: it maps a command id to a file selector or the
 * program dialog and passes the chosen files or numbers on. The position list and hardware imports
 * test the file before they ask the user, and change the project's list or hardware after the
 * answer. The command's result says whether the id belongs here, not whether the import succeeded.
 */
#include "project/projekt_import.h"

#include "DINPROG/dintext.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "gw/gwprofile.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "project/programmliste_dlg.h"
#include "project/projekt_compile.h"
#include "project/projekt_download_cmd.h"
#include "gw/gwconv.h"
#include "gw/gwanswers.h"

namespace
{
GwString projects_folder()
{
    return PPrjProjectsFolder();
}
GwCore* project_frame(PDCcKProjekt* p)
{
    return p && p->window ? p->window->Core() : nullptr;
}
} // namespace

int ProjektImportPrograms(PDCcKProjekt* project, const GwString& files)
{
    if (!project || !project->editor)
        return 0;
    int n = 0;
    GwString rest = files;
    while (!rest.is_empty())
    {
        // token takes the next path off the front of rest, which is what ends the loop. In
        // "a.din||b.din" the empty middle part is skipped.
        GwString part = rest.token('|');
        if (part.is_empty())
            continue;
        int before = project->editor->op_EditorFenster ? project->editor->op_EditorFenster->Count() : 0;
        project->editor->bNeuesProgrammEinfuegen(2, part.c_str());
        int after = project->editor->op_EditorFenster ? project->editor->op_EditorFenster->Count() : 0;
        // Success is judged by the editor count: a file that adds no program is not counted and
        // does not mark the project as modified.
        if (after > before)
        {
            ++n;
            project->UpdateCompileMenuItems();
            project->SetModified(2);
        }
    }
    return n;
}

int ProjektImportPositionList(PDCcKProjekt* project, const GwString& file)
{
    if (!project || !project->positionList || !project->positionListWindow)
        return 0;
    std::string text;
    // The text read here serves as a test that the file is a readable list; the sheet is later
    // filled from the project's own copy.
    if (PosReadListFile(file.str(), text) != 1)
    {
        PPrjMessage("MX_I_098", GwString(), 0x20200);
        return 0;
    }
    if (PPrjMessage("MX_W_006", GwString(), 0x30080) != kAnswerOk)
        return 0;
    PDCcKPositionsListe* l = project->positionList;
    // the copy first, through a temporary file: the old list stays when it fails
    if (!PPrjCopyFile(file, l->gwsPfad))
        return 0;
    // This must follow the successful copy, otherwise a failed import would leave the old list
    // without its object file.
    PPrjDeleteFile(l->gwsObjektPfad);
    l->iDateiVorhanden = 1;
    PCcVKPositionsListeQMC400* w = project->positionListWindow;
    // A hidden window is not refreshed. A failed read here still ends in 1, because the file on
    // disk has already been replaced.
    if (w->HasCore() && w->Core()->is_visible() && l->ReadFile(l->gwsPfad) == 1)
    {
        w->FillSheet();
        w->iGeaendert = 0;
    }
    return 1;
}

int ProjektImportHardware(PDCcKProjekt* project, const GwString& file)
{
    if (!project)
        return 0;
    // the project keeps the file read last
    delete project->importProfile;
    // The project owns this profile. It stays in place even when the load fails or the user
    // declines below.
    project->importProfile = new GwProfile;
    GwProfile& profile = *project->importProfile;
    if (!profile.load(file.c_str()))
        return 0;
    if (!profile.set_section("HARDWARE", 0))
    {
        PPrjMessage("MX_I_011");
        return 0;
    }
    if (PPrjMessage("MX_I_070") != kAnswerOk)
        return 0;
    // the entry popups may belong to items the import removes
    project->DropEntryPopups();
    if (!project->hardware)
        project->CreateHardwareRoot();
    // Tested again because CreateHardwareRoot reports its outcome solely through this pointer.
    if (!project->hardware)
        return 0;
    project->hardware->ReadHardwareSection(&profile, file);
    project->SetModified(1);
    if (GwTree* tree = project->Tree())
        project->SelectTreeEntry(tree->first_entry());
    return 1;
}

int ProjektProgramCommand(PDCcKProjekt* project, int id, GwCore*, GwEvent* event, const GwUD&)
{
    if (!project)
        return 0;
    GwCore* frame = project_frame(project);
    switch (id)
    {
    case 9:
    {
        if (!project->editor)
            return 1;
        static GwString folder = projects_folder();
        GwFileSelectorControl fs(frame, PPrjText(270).c_str(), "(*.din)|*.din", folder.c_str(), 0);
        // Several files can be picked at once; file() then goes to ProjektImportPrograms, which
        // splits it at "|".
        fs.set_multiple(1);
        if (fs.go() == 1)
            ProjektImportPrograms(project, fs.file());
        return 1;
    }
    case 10:
    {
        GwFileSelector fs(frame, PPrjText(271).c_str(), "*.pst", projects_folder().c_str(), 0);
        if (fs.go() == 1)
            ProjektImportPositionList(project, fs.file());
        return 1;
    }
    case 11:
    {
        GwFileSelector fs(frame, PPrjText(272).c_str(), "*.prj", projects_folder().c_str(), 0);
        if (fs.go() == 1)
            ProjektImportHardware(project, fs.file());
        return 1;
    }
    case 503:
        // Other events of this control are claimed with 1 but start nothing.
        if (event && event->reason() == GwCB_ACTIVATE)
            ProjektCompileAll(project, PMainWindowCore() ? nullptr : frame);
        return 1;
    case 504:
        if (event && event->reason() == GwCB_ACTIVATE && project->editor)
        {
            // The numbers are copied out of the shared sort list inside the inner block, so the
            // dialog and its modal scope are gone before compiling starts.
            std::vector<int> chosen;
            {
                GwVwProgrammListeDlg dlg(project, "DF_PROGLIST", frame, 1);
                OModalScope modal;
                if (dlg.Run())
                {
                    GwScrolledList* sort = PrjSortList();
                    for (int i = 0; i < sort->item_count(); ++i)
                        chosen.push_back(GwAtoi(sort->item_text(i).c_str()));
                }
            }
            // A cancelled dialog and an empty choice both end here without a compile run.
            if (!chosen.empty())
                ProjektCompileNumbers(project, chosen, 0, frame);
        }
        return 1;
    default:
        return 0;
    }
}
