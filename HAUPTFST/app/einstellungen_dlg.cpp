/*
 * Shows five switches of the text service in a dialog and writes them back. MapToInterfaceObject
 * finds the controls and fills them from the global text manager; StoreSettings, reached through
 * the Store override, copies the control states back into it. Whatever is absent is skipped on
 * both ways, so a new switch needs a line in each of the two methods.
 */
#include "HAUPTFST/app/einstellungen_dlg.h"

#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"

GwVwEinstellungenDlg::GwVwEinstellungenDlg(const char* resourceName, GwCore* parent)
    : GwVwShellDlg(resourceName, parent, "SRC/HAUPTFST/einstellungen_dlg")
{
}

GwVwEinstellungenDlg::~GwVwEinstellungenDlg() = default;

int GwVwEinstellungenDlg::MapToInterfaceObject()
{
    GwCore* w = Core();
    // The two group controls come first because the toggles are searched for inside them and not
    // in the window.
    gwCp_RCProjekt = Control(w, "RC_PROJEKT", "gwCp_RCProjekt");
    gwCp_TBProjectExitSave = Control(gwCp_RCProjekt, "TB_SPEICHERN_VOR_BEENDEN", "gwCp_TBProjectExitSave");
    gwCp_TBProjectCompileSave =
        Control(gwCp_RCProjekt, "TB_SPEICHERN_VOR_UEBERSETZEN", "gwCp_TBProjectCompileSave");
    gwCp_TBProjectAutoLoad = Control(gwCp_RCProjekt, "TB_LETZTES_PROJEKT_LADEN", "gwCp_TBProjectAutoLoad");
    gwCp_PCProgramme = Control(w, "RC_PROGRAMME", "gwCp_PCProgramme");
    // the kit wants control names unique in a dialog: the program group's toggles carry "PRG"
    gwCp_TBProgramCompileSave =
        Control(gwCp_PCProgramme, "TB_PRG_SPEICHERN_VOR_UEBERSETZEN", "gwCp_TBProgramCompileSave");
    gwCp_TBProgramExitSave =
        Control(gwCp_PCProgramme, "TB_PRG_SPEICHERN_VOR_BEENDEN", "gwCp_TBProgramExitSave");
    if (OTextManager* t = G_op_TextMgr)
    {
        if (gwCp_TBProjectExitSave)
            gwCp_TBProjectExitSave->set_value(t->projectExitSave, 0);
        if (gwCp_TBProjectCompileSave)
            gwCp_TBProjectCompileSave->set_value(t->projectCompileSave, 0);
        if (gwCp_TBProjectAutoLoad)
            gwCp_TBProjectAutoLoad->set_value(t->projectAutoLoad, 0);
        if (gwCp_TBProgramExitSave)
            gwCp_TBProgramExitSave->set_value(t->programExitSave, 0);
        if (gwCp_TBProgramCompileSave)
            gwCp_TBProgramCompileSave->set_value(t->programCompileSave, 0);
    }
    return 1;
}

int GwVwEinstellungenDlg::StoreSettings()
{
    OTextManager* t = G_op_TextMgr;
    // With no text manager there is nothing to store into, and the answer is still 1.
    if (!t)
        return 1;
    // A control that was not found leaves its setting as it was instead of storing it as off; the
    // value of a found one is reduced to 0 or 1.
    auto val = [](GwCore* c, int& out)
    {
        if (c)
            out = c->value() ? 1 : 0;
    };
    val(gwCp_TBProjectExitSave, t->projectExitSave);
    val(gwCp_TBProjectCompileSave, t->projectCompileSave);
    val(gwCp_TBProjectAutoLoad, t->projectAutoLoad);
    val(gwCp_TBProgramExitSave, t->programExitSave);
    val(gwCp_TBProgramCompileSave, t->programCompileSave);
    return 1;
}
