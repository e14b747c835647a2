#include "HAUPTFST/app/exe_konfigurieren_dlg.h"

#include "HAUPTFST/services/shell_globals.h"
#include "framework/callbacks.h"

namespace
{
const char kSrc[] = "SRC/HAUPTFST/exe_konfigurieren_dlg";
}

GwVwEXEKonfigurierenDlg::GwVwEXEKonfigurierenDlg(const char* resourceName, GwCore* parent)
    : GwView(resourceName, parent)
{
    if (HasCore())
        Core()->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
}

GwVwEXEKonfigurierenDlg::~GwVwEXEKonfigurierenDlg() = default;

int GwVwEXEKonfigurierenDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    MapToInterfaceObject();
    return 1;
}

int GwVwEXEKonfigurierenDlg::MapToInterfaceObject()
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
    gwCp_RB_QMC400 = w->child("RB_QMC400");
    ShellAssert(gwCp_RB_QMC400, kSrc, "gwCp_RB_QMC400");
    gwCp_RB_VDR700 = w->child("RB_VDR700");
    ShellAssert(gwCp_RB_VDR700, kSrc, "gwCp_RB_VDR700");
    for (GwCore* b : {gwCp_PBOk, gwCp_PBAbbruch, gwCp_PBHilfe})
        if (b)
            b->set_callback(GwCB_ACTIVATE, GwCallback(Button_CB), GwUD());
    if (G_nControllerFamily != 0)
    {
        if (gwCp_RB_QMC400)
            gwCp_RB_QMC400->set_value(1, 0);
    }
    else if (gwCp_RB_VDR700)
        gwCp_RB_VDR700->set_value(1, 0);
    return 1;
}

int GwVwEXEKonfigurierenDlg::Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* v = dynamic_cast<GwVwEXEKonfigurierenDlg*>(GwView::ViewFromCore(c));
    return v ? v->OnButton(c, e, ud) : 1;
}

int GwVwEXEKonfigurierenDlg::OnButton(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || !HasCore())
        return 1;
    if (c == gwCp_PBOk)
    {
        StoreFamily();
        Core()->hide();
    }
    else if (c == gwCp_PBAbbruch)
        Core()->hide();
    else if (c == gwCp_PBHilfe)
        Core()->show_help(2, Core()->help_id().c_str());
    return 1;
}

int GwVwEXEKonfigurierenDlg::StoreFamily()
{
    G_nControllerFamily = gwCp_RB_QMC400 && gwCp_RB_QMC400->value() ? 1 : 0;
    return 1;
}
