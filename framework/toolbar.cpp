/*
 * Creates the buttons of the tool bar and keeps a record for each, with its command id, owner and
 * two tips. The button's name joins the two: it is the id of the widget and the search key of the
 * record. Dispatch takes a button event, finds the record by that id and passes the command to the
 * owner's ControlAktiviert, or shows the tip in the status line. Owners can change or vanish while
 * the button stays.
 */
#include "framework/toolbar.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/korvanappl.h"
#include "framework/statusbar.h"

TBTData::~TBTData()
{
    commandId = -1;
    buttonName = menuItemName = tipText = tipTextPressed = "";
    owner = nullptr;
}

void GwDynTBTData::Add(PDCcKorvan* owner, const GwString& button, const GwString& menuItem, int commandId,
                       const GwString& tip, const GwString& tipPressed)
{
    // The braces fill TBTData in the order its fields are declared, which differs from the
    // parameter order here; moving a field there means changing this line.
    Store(new TBTData{commandId, button, menuItem, tip, tipPressed, owner});
}

void GwDynTBTData::RemoveByName(const GwString& button)
{
    RemoveIf([&](const TBTData& r) { return r.buttonName == button; });
}

TBTData* GwDynTBTData::FindByName(const GwString& button)
{
    return FindIf([&](const TBTData& r) { return r.buttonName == button; });
}

TBTData* GwDynTBTData::FindByCommand(int commandId)
{
    return FindIf([&](const TBTData& r) { return r.commandId == commandId; });
}

PCtToolBar::PCtToolBar(const GwString& name, PCncptVw* view, GwRectangle rect) : PControl(name, view)
{
    // Without a view m_records stays null, so the other methods test it before use.
    if (view)
    {
        m_buttonRect = rect;
        m_records = new GwDynTBTData(0, 1);
    }
}

PCtToolBar::~PCtToolBar()
{
    // The records go first and the pointer is cleared, so an event that reached Dispatch while the
    // buttons are destroyed would end at its null test.
    delete m_records;
    m_records = nullptr;
    // Counting down keeps the remaining indices valid if destroy() takes the child out of the bar
    // at once.
    if (GwCore* bar = Core())
        for (int i = bar->child_count() - 1; i >= 0; --i)
            if (GwCore* b = bar->child_at(i))
                b->destroy();
}

GwCore* PCtToolBar::Button(const GwString& name)
{
    GwCore* bar = Core();
    return bar ? bar->child(name.c_str()) : nullptr;
}

GwToolButton* PCtToolBar::AddButton(PDCcKorvan* owner, const GwString& name, const GwString& bitmap,
                                    const GwString& menuItemName, int isToggle, int commandId,
                                    const GwString& tipText, const GwString& tipTextPressed, int gap, int)
{
    if (name.empty() || bitmap.empty())
        return nullptr;
    auto* bar = static_cast<GwToolBar*>(Core());
    if (!bar)
        return nullptr;
    // The suffixes name three pictures: "BM_X" asks for "BM_X_0", "BM_X_1" and "BM_X_2".
    std::string b = bitmap.c_str();
    GwCore* btn = bar->add_button(name.c_str(), (b + "_0").c_str(), (b + "_1").c_str(), (b + "_2").c_str(),
                                  tipText.c_str());
    btn->set_dimension(m_buttonRect.dimension());
    btn->set_alignment(9);
    btn->set_border(1);
    // Selection type 1 marks a toggle. Dispatch, SetButtonValue and GetButtonValue recognise
    // toggles by it.
    if (isToggle)
        btn->set_selection_type(1);
    if (gap)
        btn->set_gap(gap);
    GwUD none;
    btn->set_callback(GwCB_ENTER, GwCallback(Button_CB), none);
    btn->set_callback(GwCB_LEAVE, GwCallback(Button_CB), none);
    btn->set_callback(GwCB_ACTIVATE, GwCallback(Button_CB), none);
    btn->set_callback(GwCB_BUTTON, GwCallback(Button_CB), none);
    if (isToggle)
        btn->set_callback(GwCB_VALUE, GwCallback(Button_CB), none);
    if (m_records)
        m_records->Add(owner, name, menuItemName, commandId, tipText, tipTextPressed);
    return static_cast<GwToolButton*>(btn);
}

int PCtToolBar::Button_CB(GwCore* button, GwEvent* e, const GwUD& ud)
{
    return Trampoline<KMainVw, &KMainVw::ToolBarEvent>(button, e, ud);
}

// Answers 1 in every case, also for a button without a record or an owner.
int PCtToolBar::Dispatch(GwCore* button, GwEvent* e, const GwUD&)
{
    if (!button || !e || !m_records)
        return 1;
    TBTData* r = m_records->FindByName(button->id());
    switch (e->reason())
    {
    case GwCB_ACTIVATE:
    case GwCB_BUTTON:
        if (r && r->owner)
            r->owner->ControlAktiviert(r->commandId, button, e, GwUD());
        return 1;
    case GwCB_ENTER:
        // A toggle that is down shows tipTextPressed; a plain button or a raised toggle shows
        // tipText.
        if (r)
            ShowHelpText(
                (button->selection_type() == 1 && button->value() ? r->tipTextPressed : r->tipText).c_str());
        return 1;
    case GwCB_LEAVE:
        ShowHelpText("");
        return 1;
    case GwCB_VALUE:
        if (r && r->owner)
        {
            // The tip is switched before the owner is called, so it already fits the new state,
            // and neither button nor record is used after a handler that might remove them.
            button->set_tip_text((button->value() ? r->tipTextPressed : r->tipText).c_str());
            r->owner->ControlAktiviert(r->commandId, button, e, GwUD());
        }
        return 1;
    default:
        return 1;
    }
}

// Does nothing for a plain button. The tip is brought in line here, as Dispatch does when a toggle
// reports a new value.
void PCtToolBar::SetButtonValue(const GwString& name, int value)
{
    GwCore* b = Button(name);
    if (!b || b->selection_type() != 1)
        return;
    b->set_value(value, 0);
    if (TBTData* r = m_records ? m_records->FindByName(name) : nullptr)
        b->set_tip_text((value ? r->tipTextPressed : r->tipText).c_str());
}

// Returns -1 when there is no such button or it is not a toggle, so test for that before using the
// result as a state.
int PCtToolBar::GetButtonValue(const GwString& name)
{
    GwCore* b = Button(name);
    if (!b || b->selection_type() != 1)
        return -1;
    return (int)b->value();
}

void PCtToolBar::HideButton(const GwString& name)
{
    if (GwCore* b = Button(name))
    {
        b->hide();
        Rearrange();
    }
}
void PCtToolBar::ShowButton(const GwString& name)
{
    if (GwCore* b = Button(name))
    {
        b->show();
        Rearrange();
    }
}
void PCtToolBar::DisableButton(const GwString& name)
{
    if (GwCore* b = Button(name))
        b->disable();
}
void PCtToolBar::EnableButton(const GwString& name)
{
    if (GwCore* b = Button(name))
        b->enable();
}
void PCtToolBar::HandButton(const GwString& name, PDCcKorvan* owner)
{
    SetButtonOwner(name, owner);
    if (owner)
        EnableButton(name);
    else
        DisableButton(name);
}
void PCtToolBar::OwnerGone(PDCcKorvan* owner)
{
    // A null owner would match the records that have already been let go.
    if (!owner || !m_records)
        return;
    // HandButton changes a record but does not remove it, so the index stays right during the
    // walk.
    for (int i = 0; i < m_records->size(); ++i)
        if (TBTData* r = m_records->Slot(i); r && r->owner == owner)
            HandButton(r->buttonName, nullptr);
}
int PCtToolBar::RemoveButton(const GwString& name)
{
    GwCore* b = Button(name);
    if (!b)
        return 0;
    b->destroy();
    Rearrange();
    // A name without a button has returned 0 above, and its record, if there is one, stays.
    if (m_records)
        m_records->RemoveByName(name);
    return 1;
}
void PCtToolBar::RedrawButton(const GwString& name)
{
    if (GwCore* b = Button(name))
        static_cast<GwToolButton*>(b)->redraww();
}
void PCtToolBar::SetButtonOrder(const GwString& name, int order)
{
    if (GwCore* b = Button(name))
        b->set_order(order);
}
// Changes the record only; HandButton also enables or disables the button to match.
int PCtToolBar::SetButtonOwner(const GwString& name, PDCcKorvan* owner)
{
    TBTData* r = m_records ? m_records->FindByName(name) : nullptr;
    if (!r)
        return 0;
    r->owner = owner;
    return 1;
}
PDCcKorvan* PCtToolBar::GetButtonOwner(const GwString& name)
{
    TBTData* r = m_records ? m_records->FindByName(name) : nullptr;
    return r ? r->owner : nullptr;
}
void PCtToolBar::Rearrange()
{
    if (GwCore* bar = Core())
        static_cast<GwToolBar*>(bar)->rearrange();
}
