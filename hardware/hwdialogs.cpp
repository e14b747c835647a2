/*
 * Runs the two dialogs that put hardware under a tree item. The RT module dialog fills its combo
 * from the module table, keeping out types the strand has no room for, and on OK writes the chosen
 * row into the module, creating one first when it was opened on a strand. The insert dialog
 * enables the choices the item can take when it is shown, and on OK opens the matching follow-up
 * dialog or adds an axis. In both, Show prepares the controls and Ok applies them before the base
 * class ends the dialog.
 */
#include "hardware/hwdialogs.h"

#include <algorithm>

#include "hardware/pdckhardware.h"
#include "framework/tedata.h"

// =========================================================================================================
// RT module dialog

PCcVKDRTModul::PCcVKDRTModul(PDomCnpt* cnpt, const char* resourceName, GwCore* parent)
    : PCcVKDialog(cnpt, resourceName, parent)
{
    // A null module means insert mode: Fill then counts the item's own channels and ApplySelection
    // has to create the module. The type id is tested before the static_cast, which checks nothing
    // itself.
    auto* item = dynamic_cast<PDCcKHardwareBasis*>(cnpt);
    if (item && item->GetTypeId() == TE_RTMODUL)
        module = static_cast<PDCcKRTModul*>(item);
    BindControls();
    moduleTable = HwRTModuleTable();
}

PCcVKDRTModul::~PCcVKDRTModul() = default;

int PCcVKDRTModul::BindControls()
{
    if (!HasCore())
        return 1;
    typeCombo = FindControl("CX_RTMODULE");
    inputsLabel = FindControl("LB_EINGANG");
    outputsLabel = FindControl("LB_AUSGANG");
    return 1;
}

void PCcVKDRTModul::showRow(int row)
{
    if (inputsLabel)
        inputsLabel->set_text(HwCell(moduleTable, row, 2));
    if (outputsLabel)
        outputsLabel->set_text(HwCell(moduleTable, row, 3));
}

// Offers the types that fit beside the other modules of the strand. When a module is being edited,
// its own channels are taken off the parent's totals first, so that it doesn't block its own type:
// 8 inputs on the strand, all from this module, leave 0 in use.
void PCcVKDRTModul::Fill()
{
    if (!moduleTable || !typeCombo)
        return;
    typeCombo->delete_all_items();
    auto* cnpt = dynamic_cast<PDCcKHardwareBasis*>(Concept());
    int usedIn = 0, usedOut = 0;
    if (module)
    {
        auto* p = dynamic_cast<PDCcKHardwareBasis*>(module->GetParentItem());
        usedIn = (p ? p->InputCount() : 0) - module->inputCount;
        usedOut = (p ? p->OutputCount() : 0) - module->outputCount;
    }
    else if (cnpt)
    {
        usedIn = cnpt->InputCount();
        usedOut = cnpt->OutputCount();
    }
    int n = moduleTable->item_count();
    for (int r = 0; r < n; ++r)
    {
        int in = HwCell(moduleTable, r, 2).to_int(), out = HwCell(moduleTable, r, 3).to_int();
        // At most one module may use inputs and one outputs. With 8 inputs and no outputs in use,
        // a type with 0 in and 8 out is offered, one with 8 in and 0 out is not.
        if ((usedIn == 0 || in == 0) && (usedOut == 0 || out == 0))
            typeCombo->add_item(HwCell(moduleTable, r, 1));
    }
    typeCombo->set_visible_items(std::min(typeCombo->item_count(), 8));
    if (module)
    {
        int row = HwFindRow(moduleTable, GwString(module->GetModelCode()), 0);
        if (row >= 0)
        {
            typeCombo->set_text(HwCell(moduleTable, row, 1));
            // The filter above may have left this type out of the list; the text set before still
            // shows it, with nothing selected.
            int pos = typeCombo->item_pos(HwCell(moduleTable, row, 1).c_str());
            if (pos >= 0)
                typeCombo->select_item(pos);
            showRow(row);
        }
        else
        {
            // The table doesn't know this number, so the labels show the counts stored in the
            // module.
            typeCombo->set_text("");
            if (inputsLabel)
                inputsLabel->set_text(GwString(module->inputCount));
            if (outputsLabel)
                outputsLabel->set_text(GwString(module->outputCount));
        }
    }
    else if (typeCombo->item_count() > 0)
    {
        typeCombo->select_item(0);
        GwString first = typeCombo->item_text(0);
        typeCombo->set_text(first);
        // The filter makes list positions differ from table rows, so the row is searched by its
        // name in column 1.
        showRow(HwFindRow(moduleTable, first, 1));
    }
}

int PCcVKDRTModul::Show(GwCore*, GwEvent*, const GwUD&)
{
    Fill();
    return 1;
}

int PCcVKDRTModul::DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (e && e->reason() == GwCB_SELECT)
        return Select(c, e, ud);
    return 1;
}

int PCcVKDRTModul::Select(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || !c->is_subclass(GwCOMBOBOX_CLASS) || !moduleTable)
        return 1;
    int sel = c->selected_item();
    if (sel >= 0)
        showRow(HwFindRow(moduleTable, c->item_text(sel), 1));
    return 1;
}

// Takes the selected entry, or the shown text when nothing is selected. A name that is not in the
// table changes nothing, and Ok goes on all the same.
void PCcVKDRTModul::ApplySelection()
{
    if (!moduleTable || !typeCombo)
        return;
    GwString chosen = typeCombo->text();
    int sel = typeCombo->selected_item();
    if (sel >= 0)
        chosen = typeCombo->item_text(sel);
    int row = HwFindRow(moduleTable, chosen, 1);
    if (row < 0)
        return;
    int number = HwCell(moduleTable, row, 0).to_int();
    GwString typeName = HwCell(moduleTable, row, 1);
    // A new module is made just on a strand with model code 11 or 15; elsewhere module stays null
    // and SetModule is skipped.
    if (!module)
    {
        auto* cnpt = dynamic_cast<PDCcKHardwareBasis*>(Concept());
        if (cnpt && cnpt->GetTypeId() == TE_ZQFSTRANG &&
            (cnpt->GetModelCode() == 11 || cnpt->GetModelCode() == 15))
            module = static_cast<PDCcKStrang*>(cnpt)->AddRTModule(number);
        // the root holds no RT modules
    }
    if (module)
        module->SetModule(number, typeName, HwCell(moduleTable, row, 2).to_int(),
                          HwCell(moduleTable, row, 3).to_int());
}

int PCcVKDRTModul::Ok(GwCore* c, GwEvent* e, const GwUD& ud)
{
    ApplySelection();
    return PCncptVw::Ok(c, e, ud);
}

int PCcVKDRTModul::Help(GwCore*, GwEvent*, const GwUD&)
{
    if (GwCore* f = Core())
        f->show_help(2, f->help_id().c_str());
    return 1;
}

// =========================================================================================================
// insert-hardware dialog

PCcVKDHardwareEinfuegen::PCcVKDHardwareEinfuegen(PDomCnpt* cnpt, const char* resourceName, GwCore* parent)
    : PCcVKDialog(cnpt, resourceName, parent)
{
    if (HasCore())
        BindControls();
}

PCcVKDHardwareEinfuegen::~PCcVKDHardwareEinfuegen()
{
    // The body runs before the base destructors, so the views let go of their controls while the
    // dialog's base part still exists.
    qmc.Unbind();
    vdr.Unbind();
    rtModul.Unbind();
    achse.Unbind();
}

int PCcVKDHardwareEinfuegen::BindControls()
{
    GwCore* f = Core();
    if (!f)
        return 1;
    qmc.Rebind(f->frame_child("TB_QMC"));
    vdr.Rebind(f->frame_child("TB_VDR"));
    rtModul.Rebind(f->frame_child("TB_RT_MODUL"));
    achse.Rebind(f->frame_child("TB_ACHSE"));
    return 1;
}

PDCcKHardwareBasis* PCcVKDHardwareEinfuegen::item()
{
    return dynamic_cast<PDCcKHardwareBasis*>(Concept());
}

// Starts with everything disabled and off, then enables what the item accepts, so an item that
// takes nothing leaves all choices grey.
void PCcVKDHardwareEinfuegen::SetupChoices()
{
    GwCtrlVw* all[] = {&qmc, &vdr, &rtModul, &achse};
    for (GwCtrlVw* v : all)
        if (GwCore* c = v->Core())
        {
            c->disable();
            c->set_value(0);
        }
    if (vdr.Core())
        vdr.Core()->hide();
    PDCcKHardwareBasis* it = item();
    if (!it)
        return;
    int t = it->GetTypeId();
    if (t == TE_HARDWARE)
    {
        auto* root = static_cast<PDCcKHardware*>(it);
        if (!root->controller && qmc.Core() && HwControllerDialogAvailable())
        {
            qmc.Core()->enable();
            qmc.Core()->set_value(1);
            if (vdr.Core())
                vdr.Core()->enable();
        }
    }
    else if (t == TE_ZQFSTRANG || t == TE_SMSTRANG || t == TE_SVSTRANG)
    {
        if (it->CanInsert(TE_RTMODUL) && rtModul.Core())
        {
            rtModul.Core()->enable();
            rtModul.Core()->set_value(1);
        }
        if ((it->CanInsert(TE_PNEUACHSE) || it->CanInsert(TE_SCHRITTACHSE) || it->CanInsert(TE_SERVOACHSE)) &&
            achse.Core())
        {
            achse.Core()->enable();
            achse.Core()->set_value(1);
            // ApplyChoice tests each button by itself, so two that are on would both be carried
            // out. Where both fit, the axis is the preset.
            if (rtModul.Core())
                rtModul.Core()->set_value(0);
        }
    }
}

// Answers 0 when nothing is chosen or the chosen step failed, which makes Ok keep the dialog open.
// For an axis the answer depends on its creation, not on its parameter dialog.
int PCcVKDHardwareEinfuegen::ApplyChoice()
{
    PDCcKHardwareBasis* it = item();
    if (!it)
        return 0;
    int result = 0;
    if (qmc.Core() && qmc.Core()->value())
        result = it->OpenControllerDialog(Core()) ? 1 : 0;
    if (rtModul.Core() && rtModul.Core()->value())
        result = it->OpenRTModuleDialog(Core()) ? 1 : 0;
    if (achse.Core() && achse.Core()->value())
    {
        result = 0;
        if (auto* s = dynamic_cast<PDCcKStrang*>(it))
            if (PDCcKAchse* a = s->AddAxis(GwString()))
            {
                a->OpenParameterDialog(Core());
                result = 1;
            }
    }
    return result;
}

int PCcVKDHardwareEinfuegen::Ok(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (!ApplyChoice())
        return 1;
    return PCncptVw::Ok(c, e, ud);
}

int PCcVKDHardwareEinfuegen::Help(GwCore*, GwEvent*, const GwUD&)
{
    if (GwCore* f = Core())
        f->show_help(2, f->help_id().c_str());
    return 1;
}

int PCcVKDHardwareEinfuegen::Show(GwCore*, GwEvent*, const GwUD&)
{
    SetupChoices();
    return 1;
}
