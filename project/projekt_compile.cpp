/*
 * Prepares programs for the compiler and runs it through its dialog. The compiler's input is a
 * list file in the project folder, built from the axis and channel data of the hardware, the
 * program paths and the position list. As that list names files on disk, ProjektCompileNumbers
 * first gets unsaved changes written, asking the user where the settings require it, and then goes
 * on to ProjektRunCompiler. ProjektDownloadPrograms sits above this and compiles only what is not
 * ready, unless it had to save the project or position list. Throughout, 15 means stopped before
 * the compiler ran.
 */
#include "project/projekt_compile.h"

#include "DINPROG/dintext.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "project/compiler_dlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "hardware/pdckhardware.h"
#include "project/pdckprojekt.h"
#include "platform/ui.h"
#include "HAUPTFST/services/prjdienste.h"
#include "gw/gwanswers.h"

namespace
{
// Without the text service the setting counts as 0, so the user is asked.
int compile_save_setting()
{
    return G_op_TextMgr ? G_op_TextMgr->programCompileSave : 0;
}
int project_save_setting()
{
    return G_op_TextMgr ? G_op_TextMgr->projectCompileSave : 0;
}
// 8 (yes) without a box when the setting says so
int ask(const char* id, const GwString& text, int setting)
{
    return setting ? 8 : PPrjMessage(id, text);
}
} // namespace

// Collects what the list file says about the hardware. Without a project or hardware the header is
// returned before present is set.
ComplistHeader ProjektComplistHeader(PDCcKProjekt* project)
{
    ComplistHeader h;
    PDCcKHardware* hw = project ? project->hardware : nullptr;
    if (!hw)
        return h;
    h.present = true;
    for (int bit : {1, 2, 4, 8})
    {
        int code = hw->AchsTyp(bit);
        // Stays in the list when the axis type is none of those below or a needed parameter cannot
        // be read.
        double v = 9999.99;
        if (code == 11 || code == 15)
        {
            double ms = 0, cyl = 0, off = 0;
            if (hw->AchsParameterWert(bit, 0x1819, &ms, nullptr, -1) &&
                hw->AchsParameterWert(bit, 0x1213, &cyl, nullptr, -1))
            {
                hw->AchsParameterWert(bit, 0x3435, &off, nullptr, -1);
                // The smaller of cyl + off and ms is taken: with cyl 500 and off 20, an ms of 510
                // gives 510, while an ms of 600 gives 520. The result of reading off is not
                // tested, as it starts at 0 and is optional.
                v = cyl + off < ms ? cyl + off : ms;
            }
        }
        else if (code == 12)
        {
            double cyl = 0;
            if (hw->AchsParameterWert(bit, 0x1213, &cyl, nullptr, -1))
                v = cyl;
        }
        else if (code == 13)
        {
            // servo axes are not handled by the compiler: their place stays out of the list
            pf::message_box("Servomotor Achse nicht implementiert", "bErzeugeComplistInDatei");
            // Skips the push_back too, so later axes move up: if bit 2 is such an axis, the second
            // entry belongs to bit 4.
            continue;
        }
        h.axes.push_back(GwString(v).str());
    }
    h.masks1 = hw->KanalMaskenText1().str();
    h.masks2 = hw->KanalMaskenText2().str();
    h.moduleCount = hw->CountModulesOfKind(3);
    return h;
}

// Empty when there is no position list or its file is not on disk.
std::string ProjektPositionListPart(PDCcKProjekt* project)
{
    if (project && project->positionList && DinFileExists(project->positionList->gwsPfad.str()))
        return project->positionList->gwsPfad.str();
    return std::string();
}

int ProjektWriteComplistSingle(PDCcKProjekt* project, const std::string& programPath,
                               const std::string& listPath)
{
    if (listPath.empty())
        return 0;
    std::string text =
        ComplistProgramText(ProjektComplistHeader(project), {programPath}, ProjektPositionListPart(project));
    return DinWriteTextFile(listPath, text) ? 1 : 0;
}

int ProjektWriteComplistNumbers(PDCcKProjekt* project, const std::vector<int>& numbers,
                                const std::string& listPath)
{
    if (listPath.empty() || numbers.empty() || !project || !project->editor ||
        !project->editor->op_EditorFenster)
        return 0;
    std::vector<std::string> paths;
    // Numbers without an open editor are passed over silently; the other paths keep the order of
    // the numbers.
    for (int n : numbers)
        if (PCcVKDEditor* e = project->editor->op_EditorFenster->FindEditor(n))
            paths.push_back(e->gwsPfad.str());
    std::string text =
        ComplistProgramText(ProjektComplistHeader(project), paths, ProjektPositionListPart(project));
    if (text.empty())
        return 0;
    return DinWriteTextFile(listPath, text) ? 1 : 0;
}

// Common last step of both kinds of compile. A non-null numbers selects the programs by number and
// programPath is ignored; with null, programPath names the one program. If the list file cannot be
// written, the user gets a message and the result is 0; otherwise it is the dialog's.
int ProjektRunCompiler(PDCcKProjekt* project, const std::vector<int>* numbers, const std::string& programPath,
                       int quiet, GwCore* dialogParent)
{
    if (!project)
        return 0;
    std::string list = ComplistInPath(project->folder.str());
    int written = numbers ? ProjektWriteComplistNumbers(project, *numbers, list)
                          : ProjektWriteComplistSingle(project, programPath, list);
    if (!written)
    {
        PPrjMessage("MX_I_043", PPrjText(283));
        return 0;
    }
    // a dialog needs a window to stand on: the main window, else that of the program editors
    if (!dialogParent)
        dialogParent = PMainWindowCore();
    if (!dialogParent && project->editor && project->editor->gwCp_Parent)
        dialogParent = project->editor->gwCp_Parent->frame();
    // a single program is a temporary copy of the editor's text, which the dialog removes
    GwVwCompilerDlg dlg(project, dialogParent, list, numbers ? std::string() : programPath, quiet);
    return dlg.Run();
}

// Saves nothing and asks nothing, since the text to compile is already in the file at programPath.
// Old line markers are cleared first, so that none from an earlier run remain.
int ProjektCompileSingle(PDCcKProjekt* project, const std::string& programPath, int quiet,
                         GwCore* dialogParent)
{
    if (project && project->editor && project->editor->op_EditorFenster)
        project->editor->op_EditorFenster->ClearLineMarkers();
    return ProjektRunCompiler(project, nullptr, programPath, quiet, dialogParent);
}

// Saves the position list, the project and the programs, in that order, before compiling.
// Declining any question returns 15, but whatever was saved up to then stays saved.
int ProjektCompileNumbers(PDCcKProjekt* project, const std::vector<int>& numbers, int quiet,
                          GwCore* dialogParent)
{
    if (!project)
        return 15;
    GwDAREditorFenster* table = project->editor ? project->editor->op_EditorFenster : nullptr;
    if (table)
        table->ClearLineMarkers();
    if (project->IsPositionListModified())
    {
        if (ask("MX_I_106", PPrjText(8), compile_save_setting()) != 8)
            return 15;
        if (project->positionListWindow)
            project->positionListWindow->Save(0, nullptr);
    }
    // Only the lowest bit of modified is tested; other bits alone cause no save.
    if (project->modified & 1)
    {
        if (ask("MX_I_106", PPrjText(10), project_save_setting()) != 8)
            return 15;
        project->SaveProject(0, nullptr);
    }
    if (table)
    {
        int unsaved = 0;
        for (int n : numbers)
            unsaved += !table->IsProgramSaved(n);
        // Set once the user has agreed to save several programs together. With 3 unsaved, one
        // question names the count and no more follow; with just 1, the loop below asks for it by
        // number, or saves it unasked if the setting says so.
        bool all = false;
        if (unsaved > 1)
        {
            if (PPrjMessage("MX_A_019", GwString(unsaved)) != kAnswerOk)
                return 15;
            all = true;
        }
        for (int n : numbers)
            if (!table->IsProgramSaved(n))
            {
                if (!all && ask("MX_I_106", PPrjText(54) + " " + GwString(n), compile_save_setting()) != 8)
                    return 15;
                if (PCcVKDEditor* e = table->FindEditor(n))
                    e->Speichern(0, nullptr);
            }
    }
    return ProjektRunCompiler(project, &numbers, std::string(), quiet, dialogParent);
}

// Takes the programs that have an editor in the table; with none the result is 15 and no dialog
// opens.
int ProjektCompileAll(PDCcKProjekt* project, GwCore* dialogParent)
{
    std::vector<int> numbers;
    if (project && project->editor && project->editor->op_EditorFenster)
        for (int i = 0; i < project->editor->op_EditorFenster->Count(); ++i)
            numbers.push_back(project->editor->op_EditorFenster->At(i)->iProgrammNr);
    if (numbers.empty())
        return 15;
    return ProjektCompileNumbers(project, numbers, 0, dialogParent);
}

// Returns 1 when the programs are ready to be sent, which includes an empty list, and 15 when the
// user declines or a program cannot be prepared. If something has to be compiled, the compiler's
// result is passed on.
int ProjektDownloadPrograms(PDCcKProjekt* project, const std::vector<int>& numbers, GwCore* dialogParent)
{
    if (!project || numbers.empty())
        return 1;
    bool saved = false;
    if (project->modified & 1)
    {
        if (PPrjMessage("MX_I_107", PPrjText(10)) != kAnswerOk)
            return 15;
        project->SaveProject(0, nullptr);
        saved = true;
    }
    if (project->IsPositionListModified())
    {
        if (ask("MX_I_107", PPrjText(8), compile_save_setting()) != 8)
            return 15;
        if (project->positionListWindow)
            project->positionListWindow->Save(0, nullptr);
        saved = true;
    }
    // Negative entries stand for no program and are dropped before any check.
    std::vector<int> listed;
    for (int n : numbers)
        if (n >= 0)
            listed.push_back(n);
    // After saving the project or the position list, all listed programs are compiled without
    // looking at their own state, because the list file draws on both.
    if (saved)
        return listed.empty() ? 1 : ProjektCompileNumbers(project, listed, 1, dialogParent);
    GwDAREditorFenster* table = project->editor ? project->editor->op_EditorFenster : nullptr;
    if (!table)
        return 15;
    // several programs not ready: one question for all of them
    bool all = false;
    if (const int notReady = table->CheckAllProgramFiles(listed.data(), static_cast<int>(listed.size()));
        notReady > 1)
    {
        if (PPrjMessage("MX_A_018", GwString(notReady)) != kAnswerOk)
            return 15;
        all = true;
    }
    std::vector<int> toCompile;
    for (int n : listed)
    {
        int code = 0;
        if (table->CheckProgramFiles(n, &code))
            continue;
        const GwString what = PPrjText(54) + " " + GwString(n);
        // With -4 the program is saved from its editor and then compiled.
        if (code == -4)
        {
            if (!all && ask("MX_I_107", what, compile_save_setting()) != 8)
                return 15;
            if (PCcVKDEditor* e = table->FindEditor(n))
                e->Speichern(0, nullptr);
            toCompile.push_back(n);
        }
        else if (code == -5)
        {
            // With -5 it is compiled without saving, and no setting suppresses this question; only
            // the joint answer above does.
            if (!all && PPrjMessage("MX_I_108", what) != kAnswerOk)
                return 15;
            toCompile.push_back(n);
        }
        else
            return 15; // the program file is missing: nothing to compile from
    }
    if (toCompile.empty())
        return 1;
    // Only the programs found not ready go to the compiler: if 3 of 5 are up to date, 2 are
    // compiled.
    return ProjektCompileNumbers(project, toCompile, 1, dialogParent);
}
