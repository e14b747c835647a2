/*
 * Runs the common part of a small dialog: the constructor binds the kit's create event, and Create
 * then finds the three buttons before it lets the derived class look for its own controls. The
 * button pointers stay null until that event has run. A press goes through the static Button_CB
 * into OnButton, which compares the control with the stored pointers.
 */
#include "HAUPTFST/app/shell_dlg.h"

#include "HAUPTFST/services/shell_globals.h"
#include "framework/callbacks.h"

GwVwShellDlg::GwVwShellDlg(const char* resourceName, GwCore* parent, const char* source)
    : GwView(resourceName, parent), m_source(source)
{
    if (HasCore())
        Core()->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
}

GwVwShellDlg::~GwVwShellDlg() = default;

int GwVwShellDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    if (!Core())
        return 1;
    MapButtons();
    MapToInterfaceObject();
    return 1;
}

GwCore* GwVwShellDlg::Control(GwCore* in, const char* name, const char* member)
{
    GwCore* c = in ? in->child(name) : nullptr;
    ShellAssert(c, m_source, member);
    return c;
}

void GwVwShellDlg::MapButtons()
{
    GwCore* w = Core();
    gwCp_PBOk = Control(w, "PB_OK", "gwCp_PBOk");
    gwCp_PBAbbruch = Control(w, "PB_ABBRUCH", "gwCp_PBAbbruch");
    gwCp_PBHilfe = Control(w, "PB_HILFE", "gwCp_PBHilfe");
    for (GwCore* b : {gwCp_PBOk, gwCp_PBAbbruch, gwCp_PBHilfe})
        if (b)
            b->set_callback(GwCB_ACTIVATE, GwCallback(Button_CB), GwUD());
}

int GwVwShellDlg::Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<GwVwShellDlg, &GwVwShellDlg::OnButton>(c, e, ud);
}

int GwVwShellDlg::OnButton(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || !HasCore())
        return 1;
    // The result of Store is not looked at, so OK hides the dialog whatever it returns.
    if (c == gwCp_PBOk)
    {
        Store();
        Core()->hide();
    }
    else if (c == gwCp_PBAbbruch)
        Core()->hide();
    else if (c == gwCp_PBHilfe)
        Core()->show_help(2, Core()->help_id().c_str());
    return 1;
}
