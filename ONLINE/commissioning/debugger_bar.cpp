// The debugger's commands in their three places: the Online menu, the main tool bar and the
// list's context menu. One table and one rule decide what each place offers.
#include <cstring>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"

namespace debugger
{
// The row order is the order in which the buttons are added to the tool bar. The popup place
// counts separators, so it has gaps: no row has place 4 or 7. A row's place must match the item's
// index in the popup resource, or a chosen item sends another row's command.
const Command kCommands[7] = {
    {624, "MI_SCHRITT_AUSFUEHREN", "TBT_SCHRITT_AUSFUEHREN", "SCHRIT", 39, -1, false, 0, true},
    {625, "TI_UNTERPROGRAMM_LADEN", "TBT_UNTERPROGRAMM_LADEN", "UPLOAD", 40, 301, true, 1, false},
    {626, "MI_DAUERLAUF_STARTEN", "TBT_DAUERLAUF_STARTEN", "DAUER", 41, -1, false, 2, false},
    {627, "MI_ACHSEN_STOPPEN", "TBT_ACHSEN_STOPPEN", "STOP", 42, -1, false, 3, true},
    {632, "MI_STARTPUNKT_MESSUNG", "TBT_STARTPUNKT_MESSUNG", "START", 204, -1, false, 5, false},
    {631, "MI_HALTEPUNKT_TOGGELN", "TBT_HALTEPUNKT_TOGGELN", "HALT", 205, -1, false, 6, false},
    {742, "TI_BEI_EINZELSCHRITT", "TBT_EINZELSCHRITT", "EINZEL", 195, 196, true, 8, true},
};

namespace
{
constexpr int kCmdStop = 627;
const char* const kOnline = "SU_ONLINE";

// The place of an item in its menu, separators counted.
int position(GwCore* item)
{
    GwCore* menu = item ? item->parent() : nullptr;
    for (int i = 0; menu && i < menu->child_count(); ++i)
        if (menu->child_at(i) == item)
            return i;
    return -1;
}

bool windowVisible()
{
    return Window() && Window()->is_visible();
}

} // namespace

// A popup item: the command of its place, as the menu entry of that command sends it.
int PopupItem(PCcVKAchsenSteuern* view, GwCore* item)
{
    PDCcKAchsenSteuern* d = view ? view->Domain() : nullptr;
    if (!d || !item)
        return 1;
    // An item at index 5 finds the row of command 632, one at index 4 finds none and is passed
    // over.
    const int at = position(item);
    for (const Command& c : kCommands)
        if (c.popupPosition == at)
        {
            // A toggle reports a changed value and a plain entry an activation, so the event type
            // must follow the row's kind.
            GwEvent e(c.toggle ? GwCB_VALUE : GwCB_ACTIVATE);
            d->ControlAktiviert(c.id, item, &e, GwUD());
            break;
        }
    return 1;
}

// With free true and the step mode on, 626 is refused and 624 is still offered; with free false
// nothing is.
bool Offered(const Command& c, bool free, int controllerStepMode)
{
    return free && (c.inControllerStepMode || !controllerStepMode);
}

// Both modes return early unless the window is visible. Mode 2 must therefore come before the
// window is hidden, or the entries stay enabled with d as their owner.
void UpdateMenus(PDCcKAchsenSteuern* d, int mode)
{
    if (!G_op_MenuBar || !d || !windowVisible())
        return;
    if (mode == 1)
    {
        for (const Command& c : kCommands)
            G_op_MenuBar->SetItemOwner(c.menuItem, d, kOnline);
        G_op_MenuBar->EnableItem("SU_STEUERBEFEHLE", kOnline);
        // Free is passed as true because visibility was checked above. A running step is not
        // looked at here; withdrawing the entries is left to mode 2.
        for (const Command& c : kCommands)
            Offered(c, true, d->m_controllerStepMode) ? G_op_MenuBar->EnableItem(c.menuItem, kOnline)
                                                      : G_op_MenuBar->DisableItem(c.menuItem, kOnline);
        G_op_MenuBar->SetItemOwner("MI_SCHLIESSEN", d, "SU_DATEI");
        G_op_MenuBar->EnableItem("MI_SCHLIESSEN", "SU_DATEI");
    }
    else if (mode == 2)
    {
        for (const Command& c : kCommands)
        {
            // The owner set by mode 1 is taken back too, so the entry no longer refers to d.
            // Unlike on the tool bar, the stop entry is disabled along with the rest.
            G_op_MenuBar->SetItemOwner(c.menuItem, nullptr, kOnline);
            G_op_MenuBar->DisableItem(c.menuItem, kOnline);
        }
        G_op_MenuBar->DisableItem("SU_STEUERBEFEHLE", kOnline);
        G_op_MenuBar->SetItemOwner("MI_SCHLIESSEN", nullptr, "SU_DATEI");
        G_op_MenuBar->DisableItem("MI_SCHLIESSEN", "SU_DATEI");
    }
}

// Modes 1 and 2 do nothing without a visible window; modes 3 to 6 work whether or not it is open.
void UpdateToolbar(PDCcKAchsenSteuern* d, int mode)
{
    PCtToolBar* bar = G_op_ToolBar;
    if (!bar || !d)
        return;
    // what the window shows before its activation: the commands of the controller's own step mode
    auto stepModeOnly = [bar]
    {
        // Disables 625, 626, 632 and 631 and leaves the state of 624, 627 and 742 as it was; it
        // enables nothing.
        for (const Command& c : kCommands)
            if (!c.inControllerStepMode)
                bar->DisableButton(c.button);
    };
    switch (mode)
    {
    case 1:
        if (windowVisible())
            for (const Command& c : kCommands)
                Offered(c, true, d->m_controllerStepMode) ? bar->EnableButton(c.button)
                                                          : bar->DisableButton(c.button);
        break;
    case 2:
        if (windowVisible())
            for (const Command& c : kCommands)
                if (c.id != kCmdStop)
                    bar->DisableButton(c.button);
        break;
    case 3:
    {
        bool first = true;
        for (const Command& c : kCommands)
        {
            // A row with -1 gets an empty second tip, so -1 never reaches OnlineText as a text
            // number.
            const GwString tipPressed = c.tipPressed >= 0 ? OnlineText(c.tipPressed) : GwString("");
            bar->AddButton(d, c.button, c.bitmap, c.menuItem, c.toggle ? 1 : 0, c.id, OnlineText(c.tip),
                           tipPressed, first ? 1 : 0, -1);
            bar->ShowButton(c.button);
            first = false;
        }
        // The two toggle states live in d, so newly added buttons are set from there to agree with
        // it.
        bar->SetButtonValue("TBT_UNTERPROGRAMM_LADEN", d->m_loadSubprogram);
        bar->SetButtonValue("TBT_EINZELSCHRITT", d->m_measureOnSingleStep);
        stepModeOnly();
        break;
    }
    case 4:
        for (const Command& c : kCommands)
            bar->HideButton(c.button);
        break;
    case 5:
        for (const Command& c : kCommands)
            bar->RemoveButton(c.button);
        break;
    case 6:
        for (const Command& c : kCommands)
            bar->ShowButton(c.button);
        stepModeOnly();
        break;
    default:
        break;
    }
}

int ShowPopupMenu(PDCcKAchsenSteuern* d, GwCore* list, GwEvent* e)
{
    // Worked out before the checks, so every way out returns the same answer, whether or not a
    // menu was shown.
    const int result = d && d->m_stepCounter != 0 ? 0 : 1;
    if (!d || !list || !e || !(e->state() & GwSTATE_CONTEXT) || !list->focus())
        return result;
    GwCore* menu = gw_def_mgr()->load(list, "PM_DF_DEBUGFENSTER", 1);
    if (!menu)
        return result;
    // its items reach the debug view through the menu
    menu->set_user_data(GwUDCore(static_cast<GwView*>(d->DebugView())));
    // Stricter than the result above: a step in progress also blocks the commands, even while the
    // counter is 0.
    const bool free = !d->m_stepInProgress && d->m_stepCounter == 0;
    for (int i = 0; i < menu->child_count(); ++i)
    {
        GwCore* item = menu->child_at(i);
        const Command* c = nullptr;
        for (const Command& k : kCommands)
            if (item && k.popupPosition == i)
                c = &k;
        if (!c)
            continue;
        // the toggles show the debugger's own state, set without a notice
        if (c->id == 742)
            item->set_value(d->m_measureOnSingleStep, 0);
        if (c->id == 625)
            item->set_value(d->m_loadSubprogram, 0);
        // the stop is always there
        if (c->id != kCmdStop)
            Offered(*c, free, d->m_controllerStepMode) ? item->enable() : item->disable();
    }
    static_cast<GwPopupMenu*>(menu)->go_at();
    // The menu is loaded anew for each call, so its items start from the resource and get their
    // states from d again in the loop above.
    menu->destroy();
    return result;
}
} // namespace debugger
