#include "HAUPTFST/app/einstellungen_dlg.h"

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "framework/callbacks.h"
#include "framework/globals.h"

namespace
{
const char kSrc[] = "SRC/HAUPTFST/einstellungen_dlg";
}

GwVwEinstellungenDlg::GwVwEinstellungenDlg(const char* resourceName, GwCore* parent)
    : GwView(resourceName, parent)
{
    if (HasCore())
        Core()->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
}

GwVwEinstellungenDlg::~GwVwEinstellungenDlg() = default;

int GwVwEinstellungenDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    MapToInterfaceObject();
    return 1;
}

int GwVwEinstellungenDlg::MapToInterfaceObject()
{
    GwCore* w = Core();
    if (!w)
        return 0;
    gwCp_PBOk = w->child("PB_OK");
    ShellAssert(gwCp_PBOk, kSrc, "gwCp_PBOk");
    gwCp_PBAbbruch = w->child("PB_ABBRUCH");
    ShellAssert(gwCp_PBAbbruch, kSrc, "gwCp_PBAbbruch");
    gwCp_PBHilfe = w->child("PB_HILFE");
    ShellAssert(gwCp_PBHilfe, kSrc, "gwCp_PBHilfe");
    gwCp_RCProjekt = w->child("RC_PROJEKT");
    ShellAssert(gwCp_RCProjekt, kSrc, "gwCp_RCProjekt");
    if (gwCp_RCProjekt)
    {
        gwCp_TBProjectExitSave = gwCp_RCProjekt->child("TB_SPEICHERN_VOR_BEENDEN");
        gwCp_TBProjectCompileSave = gwCp_RCProjekt->child("TB_SPEICHERN_VOR_UEBERSETZEN");
        gwCp_TBProjectAutoLoad = gwCp_RCProjekt->child("TB_LETZTES_PROJEKT_LADEN");
    }
    ShellAssert(gwCp_TBProjectExitSave, kSrc, "gwCp_TBProjectExitSave");
    ShellAssert(gwCp_TBProjectCompileSave, kSrc, "gwCp_TBProjectCompileSave");
    ShellAssert(gwCp_TBProjectAutoLoad, kSrc, "gwCp_TBProjectAutoLoad");
    gwCp_PCProgramme = w->child("RC_PROGRAMME");
    ShellAssert(gwCp_PCProgramme, kSrc, "gwCp_PCProgramme");
    if (gwCp_PCProgramme)
    {
        // the kit wants control names unique in a dialog: the program group's toggles carry "PRG"
        gwCp_TBProgramCompileSave = gwCp_PCProgramme->child("TB_PRG_SPEICHERN_VOR_UEBERSETZEN");
        gwCp_TBProgramExitSave = gwCp_PCProgramme->child("TB_PRG_SPEICHERN_VOR_BEENDEN");
    }
    ShellAssert(gwCp_TBProgramCompileSave, kSrc, "gwCp_TBProgramCompileSave");
    ShellAssert(gwCp_TBProgramExitSave, kSrc, "gwCp_TBProgramExitSave");
    for (GwCore* b : {gwCp_PBOk, gwCp_PBAbbruch, gwCp_PBHilfe})
        if (b)
            b->set_callback(GwCB_ACTIVATE, GwCallback(Button_CB), GwUD());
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

int GwVwEinstellungenDlg::Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* v = dynamic_cast<GwVwEinstellungenDlg*>(GwView::ViewFromCore(c));
    return v ? v->OnButton(c, e, ud) : 1;
}

int GwVwEinstellungenDlg::OnButton(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || !HasCore())
        return 1;
    if (c == gwCp_PBOk)
    {
        StoreSettings();
        Core()->hide();
    }
    else if (c == gwCp_PBAbbruch)
        Core()->hide();
    else if (c == gwCp_PBHilfe)
        Core()->show_help(2, Core()->help_id().c_str());
    return 1;
}

int GwVwEinstellungenDlg::StoreSettings()
{
    OTextManager* t = G_op_TextMgr;
    if (!t)
        return 1;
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
