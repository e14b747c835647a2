/*
 * Shows a project file's path and lets its title and description be edited. The constructor finds
 * the fields and binds the buttons, showing the form loads the fields, and storing writes them
 * back. In edit mode the values come from the owner when it is a project object; otherwise the
 * form shows the given file name with blank texts, and storing changes nothing. Field pointers may
 * stay null, so they are tested before use.
 */
#include "project/projektinfodlg.h"

#include "framework/accelerator.h"
#include "framework/callbacks.h"
#include "gw/gwcore.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"

namespace
{
// the path shortened from the middle to about what the label shows
GwString shortened(const GwString& path, GwCore* label)
{
    // Reckons seven units of width to a character: a label 210 wide gives a limit of 30, one 70
    // wide gives 10, which is raised to 20. Without a label or a width the limit is 60.
    int width = label ? label->dimension().width() : 0;
    int limit = width > 0 ? width / 7 : 60;
    if (limit < 20)
        limit = 20;
    if (path.length() <= limit)
        return path;
    // The search begins at 1 so that a leading slash does not count as the end of the first
    // directory: "/home/a/b" keeps "/home/".
    int head = path.index('/', 1);
    GwString first = head > 0 ? path.left(head + 1) : GwString();
    GwString last = PPrjBuildPath(1, path);
    return first + ".../" + last;
}

// Its create and show by the names its description gives them; they join the main table as the
// program starts. The buttons are bound in code once the fields are found.
const GwFuncDesc kRows[] = {{"GwVwProjektInfoDlg::Create_CB", Trampoline<GwView, &GwView::Create>},
                            {"GwVwProjektInfoDlg::Show_CB", Trampoline<GwView, &GwView::Show>},
                            {nullptr, nullptr}};
// The comma expression makes the call for its effect while the flag is initialised; the flag
// itself is never read.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(MainCallbackTable, kRows), true);
} // namespace

GwVwProjektInfoDlg::GwVwProjektInfoDlg(PDomCnpt* owner, const char* resourceName, GwCore* parent, int mode,
                                       const GwString& file)
    : GwVwDialog(resourceName, parent, owner), editMode(mode), ownerConcept(owner), projectFile(file)
{
    MapToInterfaceObject();
}

GwVwProjektInfoDlg::~GwVwProjektInfoDlg() = default;

int GwVwProjektInfoDlg::MapToInterfaceObject()
{
    GwCore* f = Core();
    if (f)
    {
        gwCp_LB_PROJEKT_DATEI = f->frame_child("LB_PROJEKT_DATEI");
        gwCp_EB_PROJEKT_TITEL = f->frame_child("EB_PROJEKT_TITEL");
        gwCp_TX_PROJEKT_BESCHREIBUNG = f->frame_child("TX_PROJEKT_BESCHREIBUNG");
    }
    // A missing field is reported and ends the set-up before the buttons are bound; the result is
    // 1 either way.
    if (!f || !gwCp_LB_PROJEKT_DATEI || !gwCp_EB_PROJEKT_TITEL || !gwCp_TX_PROJEKT_BESCHREIBUNG)
    {
        PPrjBadCase(0, "Dialogerror\nGwVwProjektInfoDlg::MapToInterfaceObject()");
        return 1;
    }
    for (const char* b : {"PB_OK", "PB_ABBRUCH", "PB_HILFE"})
        if (GwCore* c = FindControl(b))
            c->set_callback(GwCB_ACTIVATE, GwCallback(Button_CB), GwUD());
    return 1;
}

int GwVwProjektInfoDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    SetAccelerators();
    InitFields();
    if (gwCp_EB_PROJEKT_TITEL)
        gwCp_EB_PROJEKT_TITEL->set_focus();
    return 1;
}

int GwVwProjektInfoDlg::SetAccelerators()
{
    for (const char* b : {"PB_OK", "PB_ABBRUCH", "PB_HILFE"})
        AcceleratorFromLabel(FindControl(b));
    return 1;
}

int GwVwProjektInfoDlg::InitFields()
{
    // A null owner, or one of another class, gives null here and takes the blank branch below even
    // in edit mode.
    auto* p = dynamic_cast<PDCcKProjekt*>(ownerConcept);
    if (editMode && p)
    {
        if (gwCp_LB_PROJEKT_DATEI)
            gwCp_LB_PROJEKT_DATEI->set_text(shortened(p->path, gwCp_LB_PROJEKT_DATEI));
        if (gwCp_EB_PROJEKT_TITEL)
            gwCp_EB_PROJEKT_TITEL->set_text(p->title);
        if (gwCp_TX_PROJEKT_BESCHREIBUNG)
            gwCp_TX_PROJEKT_BESCHREIBUNG->set_text(p->description);
    }
    else
    {
        // paths keep their case here: the file system tells names apart by it
        if (gwCp_LB_PROJEKT_DATEI)
            gwCp_LB_PROJEKT_DATEI->set_text(shortened(projectFile, gwCp_LB_PROJEKT_DATEI));
        if (gwCp_EB_PROJEKT_TITEL)
            gwCp_EB_PROJEKT_TITEL->set_text("");
        if (gwCp_TX_PROJEKT_BESCHREIBUNG)
            gwCp_TX_PROJEKT_BESCHREIBUNG->set_text("");
    }
    if (GwCore* ok = FindControl("PB_OK"))
        ok->enable();
    return 1;
}

int GwVwProjektInfoDlg::StoreFields()
{
    auto* p = dynamic_cast<PDCcKProjekt*>(ownerConcept);
    // Having nothing to write back counts as success.
    if (!editMode || !p)
        return 1;
    if (gwCp_EB_PROJEKT_TITEL)
        p->title = gwCp_EB_PROJEKT_TITEL->text();
    GwString d = gwCp_TX_PROJEKT_BESCHREIBUNG ? gwCp_TX_PROJEKT_BESCHREIBUNG->text() : p->description;
    d.replace("\r", "");
    if (d.contains("[#]"))
    {
        // it would come back as a line break
        PPrjMessage("MX_I_130", "[#]");
        // 0 marks the refusal; the description and the modified mark are left untouched.
        return 0;
    }
    p->description = d;
    p->modified = 2;
    return 1;
}

int GwVwProjektInfoDlg::OnButton(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return ButtonByName(c, e, ud);
}

// Static, because the toolkit takes a plain function; the trampoline turns it into a call of
// OnButton.
int GwVwProjektInfoDlg::Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return Trampoline<GwVwProjektInfoDlg, &GwVwProjektInfoDlg::OnButton>(c, e, ud);
}
