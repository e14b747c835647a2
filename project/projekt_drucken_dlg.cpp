/*
 * Lets the user pick what of a project is printed and turns that choice into toggle states and a
 * list of program numbers. Construction looks up the controls; when the dialog is shown,
 * InitChoices switches all four toggles on and selects the filled program list. From then on Value
 * and Select keep the "all programs" toggle and the list selection in step, each driving the
 * other. After the run, IsOn and ChosenPrograms read the controls directly, so they must be called
 * while the dialog still exists.
 */
#include "project/projekt_drucken_dlg.h"

#include <cstdlib>

#include "DINPROG/editor.h"
#include "framework/accelerator.h"
#include "framework/callbacks.h"
#include "project/pdckprojekt.h"

namespace
{
template <int (GwVwProjektDruckenDlg::*M)(GwCore*, GwEvent*, const GwUD&)>
constexpr auto tramp = Trampoline<GwVwProjektDruckenDlg, M>;

// The handlers its description names; they join the main table as the program starts.
const GwFuncDesc kRows[] = {{"GwVwProjektDruckenDlg::Value_CB", tramp<&GwVwProjektDruckenDlg::Value>},
                            {"GwVwProjektDruckenDlg::Select_CB", tramp<&GwVwProjektDruckenDlg::Select>},
                            {"GwVwProjektDruckenDlg::Activate_CB", tramp<&GwVwProjektDruckenDlg::Activate>},
                            {nullptr, nullptr}};
// The initialiser exists for its side effect: the comma expression runs AddCallbackRows during
// static initialisation and then yields true.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(MainCallbackTable, kRows), true);
} // namespace

GwVwProjektDruckenDlg::GwVwProjektDruckenDlg(PDCcKProjekt* o, const char* resource, GwCore* parent)
    : GwVwDialog(resource ? resource : "DF_PROJEKT_DRUCK", parent, o), owner(o)
{
    GwCore* core = Core();
    if (!core)
        return;
    MapToInterfaceObject();
    // the shared show trampoline: the description names no show handler of its own
    core->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
}

GwVwProjektDruckenDlg::~GwVwProjektDruckenDlg()
{
    DestroyCore();
}

int GwVwProjektDruckenDlg::MapToInterfaceObject()
{
    gwCp_SL_PROGRAMMLISTE = FindControl("SL_PROGRAMMLISTE");
    gwCp_TB_PROJEKTINFO = FindControl("TB_PROJEKTINFO");
    gwCp_TB_HARDWARE = FindControl("TB_HARDWARE");
    gwCp_TB_POSITIONSLISTE = FindControl("TB_POSITIONSLISTE");
    gwCp_TB_PROGRAMME = FindControl("TB_PROGRAMME");
    return 1;
}

void GwVwProjektDruckenDlg::SetAccelerators()
{
    for (const char* n : {"PB_OK", "PB_ABBRUCH", "PB_HILFE", "TB_PROJEKTINFO", "TB_HARDWARE",
                          "TB_POSITIONSLISTE", "TB_PROGRAMME"})
    {
        AcceleratorFromLabel(FindControl(n));
    }
}

void GwVwProjektDruckenDlg::InitChoices()
{
    // Without an editor window there is no program list to fill, and the toggles keep the state
    // the resource gave them.
    if (!owner || !owner->editor || !owner->editor->op_EditorFenster)
        return;
    for (GwCore* t : {gwCp_TB_PROJEKTINFO, gwCp_TB_HARDWARE, gwCp_TB_POSITIONSLISTE, gwCp_TB_PROGRAMME})
        if (t)
            t->set_value(1, 0);
    GwCore* l = gwCp_SL_PROGRAMMLISTE;
    if (l && owner->editor->op_EditorFenster->FillProgramList(l, 0, 0) > 0)
        l->select_all_items();
}

int GwVwProjektDruckenDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    SetAccelerators();
    InitChoices();
    return 1;
}

int GwVwProjektDruckenDlg::Activate(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return ButtonByName(c, e, ud);
}

int GwVwProjektDruckenDlg::Value(GwCore* c, GwEvent* e, const GwUD&)
{
    // Other toggles share this handler, and they must leave the list selection alone.
    if (!c || !e || c != gwCp_TB_PROGRAMME || !gwCp_SL_PROGRAMMLISTE)
        return 1;
    if (e->value() == 1)
        gwCp_SL_PROGRAMMLISTE->select_all_items();
    else if (e->value() == 0)
        gwCp_SL_PROGRAMMLISTE->deselect_all_items();
    return 1;
}

int GwVwProjektDruckenDlg::Select(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || !gwCp_TB_PROGRAMME)
        return 1;
    // With 3 of 5 rows selected the toggle goes to 0, with 5 of 5 to 1. An empty list also gives
    // 1, since 0 < 0 is false.
    gwCp_TB_PROGRAMME->set_value(c->selected_item_count() < c->item_count() ? 0 : 1, 0);
    return 1;
}

bool GwVwProjektDruckenDlg::IsOn(const char* toggle)
{
    GwCore* t = FindControl(toggle);
    return t && t->value() == 1;
}

std::vector<int> GwVwProjektDruckenDlg::ChosenPrograms()
{
    std::vector<int> out;
    GwCore* l = gwCp_SL_PROGRAMMLISTE;
    if (!l)
        return out;
    auto number = [l](int row) { return std::atoi(l->item_text(row).c_str()); };
    // With the toggle on, the rows are taken whatever their selection. The number is the leading
    // digits of the row text, so a row starting with "07" gives 7.
    if (IsOn("TB_PROGRAMME"))
        for (int i = 0; i < l->item_count(); ++i)
            out.push_back(number(i));
    else
        for (int row : l->selected_item_list())
            out.push_back(number(row));
    return out;
}
