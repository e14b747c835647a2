/*
 * Carries the parameter set of a pneumatic axis into the dialog's controls and back. The table
 * kRows ties records to controls and conversions; ParametersToFields() fills the window from the
 * working copy, and FieldsToParameters() leaves the records of untouched controls alone. Select()
 * keeps dependent fields in step, both for the user and during the fill, so the fill counts on a
 * selection's record coming before the records of the fields it presets. The print text is read
 * from the same filled controls. Closing drops the pending transfer jobs before the object goes
 * away.
 */
#include "axes/pccvkpachse.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "axes/achsauswahl.h"
#include "axes/axes_common.h"
#include "axes/axes_transfer.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwconv.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"

using P = PCcVKPAchse;

// A name's place in this list is the index under which Ctl() finds the control, so the list and
// the class's control constants have to keep the same order. TC_PARAMETER stays first because the
// base class takes the first control as the tab control.
const char* const PCcVKPAchse::kControlNames[kControlCount] = {"TC_PARAMETER",
                                                               "LB_ACHS_BEZEICHNUNG",
                                                               "CB_ZYLINDERTYP",
                                                               "FB_ZYLINDERLAENGE",
                                                               "FB_ZYLINDERDURCHMESSER",
                                                               "CB_ANWENDUNG",
                                                               "CB_MESS_SYSTEM",
                                                               "FB_MESSSYSTEMLAENGE",
                                                               "FB_MESSSYSTEMPARAMETER",
                                                               "CB_VENTILTYP",
                                                               "FB_VENTIL_CWERT",
                                                               "FB_WERKZEUGLAST",
                                                               "FB_NUTZLAST",
                                                               "FB_GRUNDLAST",
                                                               "FB_EINBAULAGE",
                                                               "FB_EINBAUVERSATZ",
                                                               "FB_PROJEKTNULLPUNKT",
                                                               "FB_VERSORGUNGSDRUCK",
                                                               "FB_USWE",
                                                               "FB_OSWE",
                                                               "FB_POS_TOLERANZ",
                                                               "FB_POS_KLASSE",
                                                               "FB_MAX_V",
                                                               "FB_MAX_A",
                                                               "FB_REF_V",
                                                               "FB_REF_MODUS",
                                                               "FB_VERSTAERKUNG",
                                                               "FB_DAEMPFUNG",
                                                               "FB_FILTER",
                                                               "FB_POS_TIMEOUT",
                                                               "RB_COME_BACK",
                                                               "RB_SOFT_STOP",
                                                               "FB_KP",
                                                               "FB_KI",
                                                               "FB_DK_FILTER",
                                                               "FB_DKR_TT",
                                                               "FB_DKR_MAX_PD",
                                                               "FB_DKR_TK",
                                                               "FB_DKR_ST",
                                                               "FB_DKR_SF",
                                                               "FB_DKR_SFT",
                                                               "FB_DKR_MAX_SD",
                                                               "FB_DKR_MAX_V",
                                                               "TB_DKR_SYSTEM_STOP",
                                                               "FB_DKR_MIN_SW",
                                                               "FB_DKR_MAX_SW",
                                                               "CB_POS_KANAL",
                                                               "FB_POS_GAIN",
                                                               "FB_POS_OFFSET",
                                                               "FB_POS_MODE",
                                                               "CB_DK_KANAL",
                                                               "FB_DK_GAIN",
                                                               "FB_DK_OFFSET",
                                                               "FB_DK_MODE",
                                                               "FB_IST_GAIN",
                                                               "FB_IST_OFFSET"};

namespace
{
// How a record reaches its control and comes back.
enum Kind
{
    kNumber,     // number field, the value by type
    kWhole,      // number field, the value truncated toward zero
    kList,       // combo entry = value, with select handling
    kListPlain,  // combo entry = value, without
    kMessSystem, // combo entry = value - 1, with select handling
    // Not a plain index: the values 1 and 2 both show entry 1, 3 shows entry 2 and anything else
    // entry 0. Going back, entry 1 gives 2 and entry 2 gives 3, so a stored 1 survives only as
    // long as the choice is untouched.
    kApplication,
    kChannel,      // combo entry = value - 1, with select handling (position channel)
    kChannelPlain, // the same without (sensor channel)
    kButton,       // toggle state
    // The record holds a share of the payload in millionths, not a load; ShowBaseLoad() and
    // TakeBaseLoad() convert it.
    kBaseLoad,
    // One record for two radio buttons: a value above 0 sets RB_SOFT_STOP, otherwise RB_COME_BACK
    // is set. Only RB_SOFT_STOP is read back.
    kStop,
    kOffsetPlain, // 0x3435: the mounting offset while measuring system 3 is not chosen
    kOffsetMs3,   // (0xE4E5, 1): the mounting offset while it is
    kRefMode,     // number field read back as an integer
    kTakeOnly,    // written from a field that shows another record
};

struct Row
{
    // Several rows may name the same control, as the two mounting offset rows do; the kind then
    // decides which record is shown and which is only written.
    long number;
    long index; // -2: any index
    int ctl;
    Kind kind;
};

constexpr long kAny = AxParameterDialog::kAnyIndex;

// The order of these rows does not set the order of the fill: ForEachRow() walks the records of
// the set and looks up the row for each. RowOf() takes the first match, so a second row with the
// same number and index would never be reached.
const Row kRows[] = {
    {0x1011, kAny, P::CB_ZYLINDERTYP, kList},
    {0x1213, kAny, P::FB_ZYLINDERLAENGE, kWhole},
    {0x1415, kAny, P::FB_ZYLINDERDURCHMESSER, kWhole},
    {0x1617, kAny, P::CB_MESS_SYSTEM, kMessSystem},
    {0x1819, kAny, P::FB_MESSSYSTEMLAENGE, kWhole},
    {0x1A1B, kAny, P::FB_MESSSYSTEMPARAMETER, kNumber},
    {0x1C1D, kAny, P::CB_VENTILTYP, kListPlain},
    {0x1E1F, kAny, P::FB_VENTIL_CWERT, kNumber},
    {0x2829, kAny, P::FB_VERSTAERKUNG, kNumber},
    {0x2A2B, kAny, P::FB_DAEMPFUNG, kNumber},
    {0x3031, kAny, P::FB_WERKZEUGLAST, kNumber},
    {0x3233, kAny, P::FB_EINBAULAGE, kWhole},
    {0x3435, kAny, P::FB_EINBAUVERSATZ, kOffsetPlain},
    {0x3637, kAny, P::FB_NUTZLAST, kNumber},
    {0x3839, kAny, P::FB_VERSORGUNGSDRUCK, kNumber},
    {0x3A3B, kAny, P::FB_USWE, kNumber},
    {0x3C3D, kAny, P::FB_OSWE, kNumber},
    {0x3E3F, kAny, P::FB_POS_TOLERANZ, kNumber},
    {0x4041, kAny, P::FB_POS_KLASSE, kWhole},
    {0x4243, kAny, P::FB_MAX_V, kNumber},
    {0x4445, kAny, P::FB_MAX_A, kNumber},
    {0x4849, kAny, P::FB_PROJEKTNULLPUNKT, kNumber},
    {0x2C2D, kAny, P::FB_FILTER, kNumber},
    {0x2021, kAny, P::FB_POS_TIMEOUT, kNumber},
    {0x2E2F, 7023, P::CB_ANWENDUNG, kApplication},
    {0x2E2F, 7033, P::CB_ANWENDUNG, kApplication},
    {0x2E2F, 7313, P::FB_KP, kNumber},
    {0x2E2F, 7314, P::FB_KI, kNumber},
    {0x2E2F, 7320, P::FB_DK_FILTER, kNumber},
    {0x2E2F, 7305, P::FB_DKR_TT, kNumber},
    {0x2E2F, 7000, P::CB_POS_KANAL, kChannel},
    {0x2E2F, 7001, P::FB_POS_GAIN, kNumber},
    {0x2E2F, 7002, P::FB_POS_OFFSET, kNumber},
    {0x2E2F, 7003, P::FB_POS_MODE, kWhole},
    {0x2E2F, 7010, P::CB_DK_KANAL, kChannelPlain},
    {0x2E2F, 7011, P::FB_DK_GAIN, kNumber},
    {0x2E2F, 7012, P::FB_DK_OFFSET, kNumber},
    {0x2E2F, 7013, P::FB_DK_MODE, kWhole},
    {0x2E2F, 7302, P::FB_DKR_MAX_PD, kNumber},
    {0x2E2F, 7304, P::FB_DKR_ST, kNumber},
    {0x2E2F, 7303, P::FB_DKR_TK, kWhole},
    {0x2E2F, 7021, P::FB_IST_GAIN, kNumber},
    {0x2E2F, 7031, P::FB_IST_GAIN, kTakeOnly},
    {0x2E2F, 7022, P::FB_IST_OFFSET, kNumber},
    {0x2E2F, 7032, P::FB_IST_OFFSET, kTakeOnly},
    {0x2E2F, 7311, P::FB_DKR_MIN_SW, kNumber},
    {0x2E2F, 7312, P::FB_DKR_MAX_SW, kNumber},
    {0x2E2F, 7308, P::FB_DKR_MAX_SD, kNumber},
    {0x2E2F, 7309, P::FB_DKR_MAX_V, kNumber},
    {0x2E2F, 7300, P::TB_DKR_SYSTEM_STOP, kButton},
    {0x2E2F, 7306, P::FB_DKR_SF, kNumber},
    {0x2E2F, 7307, P::FB_DKR_SFT, kNumber},
    {0xE4E5, 1, P::FB_EINBAUVERSATZ, kOffsetMs3},
    {0x4A4B, kAny, P::FB_REF_V, kNumber},
    {0xE4E5, 3, P::FB_REF_MODUS, kRefMode},
    {0x2E2F, 4130, P::FB_GRUNDLAST, kBaseLoad},
    {0x2E2F, 534, P::RB_SOFT_STOP, kStop},
};

// Ranges of the number fields: what the records and the controller can take. Fields not listed
// take any finite number that fits a 32-bit record.
const AxParameterDialog::Range kRanges[] = {
    {P::FB_ZYLINDERLAENGE, 0, 100000},
    {P::FB_ZYLINDERDURCHMESSER, 0, 1000},
    {P::FB_MESSSYSTEMLAENGE, 0, 100000},
    {P::FB_VENTIL_CWERT, 0, 1000},
    {P::FB_WERKZEUGLAST, 0, 1e6},
    {P::FB_NUTZLAST, 0, 1e6},
    {P::FB_GRUNDLAST, 0, 1e6},
    {P::FB_EINBAULAGE, -360, 360},
    {P::FB_VERSORGUNGSDRUCK, 0, 100},
    {P::FB_POS_TOLERANZ, 0, 1e6},
    {P::FB_POS_KLASSE, 0, 1000},
    {P::FB_MAX_V, 0, 1e6},
    {P::FB_MAX_A, 0, 1e6},
    {P::FB_REF_V, 0, 1e6},
    {P::FB_POS_TIMEOUT, 0, 1e6},
    {P::FB_POS_MODE, 0, 65535},
    {P::FB_DK_MODE, 0, 65535},
    {P::FB_DKR_TK, 0, 65535},
};
// A null frame gives null, so callers need only one test for a missing window and a missing
// control.
GwCore* named(GwCore* frame, const char* name)
{
    return frame ? frame->child(name) : nullptr;
}

bool isPage(GwCore* c)
{
    return c && c->is_subclass(GwTABPAGE_CLASS);
}
} // namespace

// =========================================================================================================

PCcVKPAchse::PCcVKPAchse(PDCcKPAchse* ax, const GwString& name, GwCore* parent)
    : GwVwDialog(name.c_str(), parent, ax), AxParameterDialog(ax, kControlNames, kRanges, 0), axis(ax)
{
    // Without an axis or without its set an empty working copy stands in, so the fill and the take
    // have a set to walk and simply find no records.
    if (axis && axis->parameterSet)
        workingCopy = new ODynQMCParameterPtrArray(*axis->parameterSet);
    else
        workingCopy = new ODynQMCParameterPtrArray(0, 10, 10);
    // A dialog without a window stays unusable; the callers test for the window and delete the
    // object again.
    if (!HasCore())
        return;
    // This comes before the force control test below, which needs the module counts that are taken
    // here.
    SetUpControls({"CN_TRANSFER_2", "CN_TRANSFER_3", "CN_TRANSFER_4", "CN_TRANSFER_5", "CN_TRANSFER_6"});
    BindControls();
    PDCcKQMC400* c = AxControllerOf(axis);
    forceControl = 0;
    if (G_bPfControl && axis && code3Modules >= 1)
    {
        // Counts the other axes whose record (0x2E2F, 7023) holds 2. Force control is offered
        // while fewer of them exist than there are code 3 modules: with two modules and one such
        // axis 1 < 2 allows it, with one module and one such axis 1 < 1 does not.
        int others = 0;
        for (int bit : {1, 2, 4, 8})
        {
            double v = 0;
            if (bit != axis->axisBit && c->AchsParameterWert(bit, 0x2E2F, &v, nullptr, 7023) && v == 2.0)
                ++others;
        }
        forceControl = others < code3Modules ? 1 : 0;
    }
}

PCcVKPAchse::~PCcVKPAchse()
{
    // A queued transfer job carries a pointer to this dialog, so the jobs have to go while the
    // object is still whole.
    ForgetJobs();
}

// The callbacks that the description file does not name.
int PCcVKPAchse::BindControls()
{
    GwCore* f = Core();
    if (!f)
        return 1;
    const GwUD none;
    // The focus reasons serve the coupling of payload and base load and the copy of the cylinder
    // length in FocusOut(); the key reason serves the digit filter in Key(). A load field without
    // its FOCUSIN row would leave FocusOut() comparing with an old loadOnEntry.
    const struct
    {
        int ctl;
        int reason;
        GwCallbackFunc fn;
    } cbs[] = {{CB_ANWENDUNG, GwCB_SELECT, &GwVwDialog_Select_CB},
               {FB_ZYLINDERLAENGE, GwCB_FOCUSOUT, &GwVwDialog_FocusOut_CB},
               {FB_POS_MODE, GwCB_KEY, &GwView_Key_CB},
               {FB_DK_MODE, GwCB_KEY, &GwView_Key_CB},
               {FB_WERKZEUGLAST, GwCB_FOCUSIN, &GwVwDialog_FocusIn_CB},
               {FB_WERKZEUGLAST, GwCB_FOCUSOUT, &GwVwDialog_FocusOut_CB},
               {FB_NUTZLAST, GwCB_FOCUSIN, &GwVwDialog_FocusIn_CB},
               {FB_NUTZLAST, GwCB_FOCUSOUT, &GwVwDialog_FocusOut_CB},
               {FB_GRUNDLAST, GwCB_FOCUSOUT, &GwVwDialog_FocusOut_CB}};
    for (const auto& cb : cbs)
        if (Ctl(cb.ctl))
            Ctl(cb.ctl)->set_callback(cb.reason, GwCallback(cb.fn), none);
    f->set_callback(GwCB_HIDE, GwCallback(&GwView_Hide_CB), none);
    return 1;
}

// ---- small helpers --------------------------------------------------------------------------------------

void PCcVKPAchse::setNumber(int ctl, double v)
{
    SetNumber(Ctl(ctl), v);
}

// Replaces the entries of combo by those of list. A negative maxLines copies the whole list,
// otherwise at most that many lines are taken; a null list leaves the box empty.
void PCcVKPAchse::fillList(GwCore* combo, GwCore* list, int maxLines)
{
    if (!combo)
        return;
    combo->delete_all_items();
    for (int i = 0; list && i < list->item_count() && (maxLines < 0 || i < maxLines); ++i)
        combo->add_item(list->item_text(i).c_str(), -1);
}

// Shows one entry of a combo box, counted from 0. With withSelect the handler for a user's choice
// runs as well, so the fields that depend on the box follow; without it only the box changes.
void PCcVKPAchse::listChoice(int ctl, int entry, bool withSelect)
{
    GwCore* c = Ctl(ctl);
    if (!c)
        return;
    // Sorting is switched off because the entry's position stands for the record's value.
    c->set_sorting_type(0);
    if (entry < 0 || entry >= c->item_count())
    {
        // a value without an entry shows none: the user's choice of any entry is then a change
        c->set_value(-1, 0);
        return;
    }
    c->select_item(entry);
    c->set_text(c->item_text(entry).c_str());
    if (withSelect)
        Select(c, nullptr, GwUD());
}

// Notes the state of one control after a fill. Combo boxes are kept by position and buttons by
// value in shownPos; other controls are kept by text in shownText, which is what touched()
// compares with.
void PCcVKPAchse::remember(int ctl)
{
    GwCore* c = Ctl(ctl);
    if (!c)
        return;
    if (c->is_subclass(GwCOMBOBOX_CLASS))
        shownPos[ctl] = AxComboPosition(c);
    else if (c->is_subclass(GwTOGGLEBUTTON_CLASS) || c->is_subclass(GwRADIOBUTTON_CLASS))
        shownPos[ctl] = static_cast<int>(c->value());
    else
        shownText[ctl] = c->text();
}

// Tells whether a combo box or button has to be written to its record. It compares with the fill
// and also with the last take: shown 2, changed to 3 and taken, then set back to 2 equals the fill
// but not the take, so it counts as touched and the record returns to 2. A control with no
// remembered state counts as touched.
bool PCcVKPAchse::comboTouched(int ctl) const
{
    GwCore* c = Ctl(ctl);
    if (!c)
        return false;
    const int now = c->is_subclass(GwCOMBOBOX_CLASS) ? AxComboPosition(c) : static_cast<int>(c->value());
    auto shown = shownPos.find(ctl);
    auto taken = takenPos.find(ctl);
    return shown == shownPos.end() || shown->second != now ||
           (taken != takenPos.end() && taken->second != now);
}

// Notes what FieldsToParameters() has just written: the base class keeps the texts, this method
// the positions and button values. It has to follow the writing, since a state noted earlier would
// hide a value that is still to be written.
void PCcVKPAchse::rememberTaken()
{
    RememberTaken();
    takenPos.clear();
    for (int i = 0; i < kControlCount; ++i)
        if (GwCore* c = Ctl(i))
        {
            if (c->is_subclass(GwCOMBOBOX_CLASS))
                takenPos[i] = AxComboPosition(c);
            else if (c->is_subclass(GwTOGGLEBUTTON_CLASS) || c->is_subclass(GwRADIOBUTTON_CLASS))
                takenPos[i] = static_cast<int>(c->value());
        }
    takenMessSystem2 = messSystem2;
}

// The analog page is offered only when at least one code 3 or fieldbus module was counted. Show()
// and the way back from the extended page both come through here, so the two agree.
void PCcVKPAchse::considerAnalog()
{
    if (GwCore* p = named(Core(), "TP_ANALOG"))
        p->set_considered(code3Modules + fieldbusModules >= 1 ? 1 : 0);
}

// ---- events ---------------------------------------------------------------------------------------------

void PCcVKPAchse::pageShown(GwCore* page)
{
    if (!TakePageButtons(page))
        return;
    // child() is asked of the shown page, so a name from another page finds nothing there. If a
    // page holds more than one of these fields, the last one in the list keeps the focus.
    for (const char* n : {"LB_ACHS_BEZEICHNUNG", "FB_WERKZEUGLAST", "FB_VERSTAERKUNG", "CB_POS_KANAL",
                          "FB_DKR_MAX_PD", "FB_DKR_MAX_SD"})
        if (GwCore* c = page->child(n))
            c->set_focus();
}

// Serves three senders. A page, or the tab control with its active page, only switches the page's
// buttons and focus; the dialog frame sets up the pages, fills the fields from the working copy
// and then treats the active page as shown.
int PCcVKPAchse::Show(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    if (isPage(c))
        pageShown(c);
    else if (c->is_subclass(GwTABCONTROL_CLASS))
        pageShown(c->active_page());
    else if (c->is_subclass(GwDIALOGFRAME_CLASS))
    {
        // Activate() ignores presses while this is set, so it is cleared before the window is
        // used.
        m_closed = 0;
        GwCore* f = Core();
        if (GwCore* p = named(f, "TP_DRUCKKRAFT_ERWEITERT"))
            p->set_considered(0);
        if (!forceControl)
        {
            if (GwCore* p = named(f, "TP_DRUCKKRAFT"))
                p->set_considered(0);
            // The groups themselves are not in the control list, so each is reached as the parent
            // of a field it contains.
            for (int ctl : {FB_KP, FB_DK_GAIN})
                if (Ctl(ctl) && Ctl(ctl)->parent())
                    Ctl(ctl)->parent()->hide();
        }
        // The fill comes after the pages are set up, because its selections may take the force
        // page in or out. pageShown() comes last, since the fill puts the focus on the description
        // field.
        considerAnalog();
        ParametersToFields();
        if (Ctl(TC_PARAMETER))
            pageShown(Ctl(TC_PARAMETER)->active_page());
    }
    return 1;
}

// Answers 0 for a key that is dealt with or refused here and 1 for a key that is to take its
// normal way. Tab is handled first and gives 1 when tabFrom() knows no special target. In the two
// mode fields a letter beeps and is dropped, while characters up to 0x20, such as Backspace, pass.
int PCcVKPAchse::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e)
        return 1;
    if (e->key() == GwKEY_TAB && (e->state() & GwSTATE_PRESSED))
        return tabFrom(c, (e->state() & (GwSTATE_SHIFT | GwSTATE_SHIFT_TAB)) != 0) ? 0 : 1;
    // the two mode fields take digits only
    if ((c == Ctl(FB_POS_MODE) || c == Ctl(FB_DK_MODE)) && e->key_char() > 0x20 &&
        !(e->key_char() >= '0' && e->key_char() <= '9'))
    {
        GwSound::beep();
        return 0;
    }
    return 1;
}

// The Tab order around the cylinder, measuring-system and valve fields and the page's download
// button, which the layout alone does not give. True when the focus was moved.
bool PCcVKPAchse::tabFrom(GwCore* c, bool back)
{
    // A missing target answers false, so Key() lets Tab go its normal way instead of losing it.
    auto to = [](GwCore* target)
    {
        if (!target)
            return false;
        target->set_focus();
        return true;
    };
    // The measuring system parameter takes part only while bit 0 of its state is set. Otherwise
    // Tab goes from the measuring system length straight to the valve type, and Shift+Tab goes
    // straight back.
    GwCore* parameter = Ctl(FB_MESSSYSTEMPARAMETER);
    const bool parameterOn = parameter && (parameter->state() & 1);
    if (!back)
    {
        if (c == Ctl(FB_ZYLINDERDURCHMESSER))
            return to(Ctl(CB_MESS_SYSTEM));
        if (c == Ctl(FB_MESSSYSTEMLAENGE))
            return to(parameterOn ? parameter : Ctl(CB_VENTILTYP));
        if (c == parameter)
            return to(Ctl(CB_VENTILTYP));
        // These three fields, one on each of three pages, lead to the download button of the shown
        // page, or to OK when that button is absent or its state bit 0 is clear.
        if (c == Ctl(FB_VENTIL_CWERT) || c == Ctl(FB_MAX_A) || c == Ctl(FB_POS_TIMEOUT))
            return to(pageDownload && (pageDownload->state() & 1) ? pageDownload : named(Core(), "PB_OK"));
        return false;
    }
    if (c == Ctl(CB_MESS_SYSTEM))
        return to(Ctl(FB_ZYLINDERDURCHMESSER));
    if (c == Ctl(CB_VENTILTYP))
        return to(parameterOn ? parameter : Ctl(FB_MESSSYSTEMLAENGE));
    // pageDownload changes with the page, so the way back from it is chosen by the active page's
    // name. This mirrors the three forward steps to the button.
    if (c == pageDownload && Ctl(TC_PARAMETER))
    {
        GwCore* page = Ctl(TC_PARAMETER)->active_page();
        const GwString name = page ? page->id() : GwString();
        if (name.compare("TP_ACHSDATEN") == 0)
            return to(Ctl(FB_VENTIL_CWERT));
        if (name.compare("TP_APPLIKATIONSDATEN") == 0)
            return to(Ctl(FB_MAX_A));
        if (name.compare("TP_REGLERDATEN") == 0)
            return to(Ctl(FB_POS_TIMEOUT));
    }
    return false;
}

// Applies the consequences of a choice in one of the four boxes that others depend on. It is
// called by the user's selection and by the fill alike, and it may overwrite fields with presets.
// Without a selected entry nothing changes.
int PCcVKPAchse::Select(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    const int entry = c->selected_item();
    if (entry < 0)
        return 1;
    if (c == Ctl(CB_MESS_SYSTEM))
    {
        // Entries count from 0 while the record counts from 1: entry 2 stands for the value 3 and
        // entry 3 for the value 4.
        const bool two = entry == 2, three = entry == 3;
        for (int ctl : {FB_REF_V, FB_REF_MODUS})
            if (Ctl(ctl))
                two ? Ctl(ctl)->enable() : Ctl(ctl)->disable();
        // Entry 2 gives the mounting offset another prompt and starts it at 0, because the field
        // then stands for another record, (0xE4E5, 1) instead of 0x3435.
        if (Ctl(FB_EINBAUVERSATZ))
        {
            Ctl(FB_EINBAUVERSATZ)->set_prompt(PPrjText(two ? 432 : 433).c_str());
            if (two)
                setNumber(FB_EINBAUVERSATZ, 0.0);
        }
        // For entries 2 and 3 the measuring system is as long as the cylinder: a cylinder length
        // of 300 puts 300 here and locks the field. FocusOut() repeats the copy when the cylinder
        // length is edited later.
        if (GwCore* m = Ctl(FB_MESSSYSTEMLAENGE))
        {
            if (two || three)
            {
                if (Ctl(FB_ZYLINDERLAENGE))
                    m->set_text(Ctl(FB_ZYLINDERLAENGE)->text());
                m->disable();
            }
            else
                m->enable();
        }
        if (Ctl(FB_MESSSYSTEMPARAMETER))
            Ctl(FB_MESSSYSTEMPARAMETER)->disable();
        // These flags outlive the event. messSystem2 decides during the fill, the take and the
        // printing which of the two offset records the field belongs to.
        messSystem2 = two ? 1 : 0;
        messSystem3 = three ? 1 : 0;
    }
    else if (c == Ctl(CB_ZYLINDERTYP))
    {
        const bool rotary = entry == 2;
        if (GwCore* pic = named(Core(), "CN_PRODUKTBILD"))
            pic->set_bitmap(entry == 0 ? "BM_ZYLMKS" : rotary ? "BM_ZYLROT" : "BM_ZYLOKS");
        // The units follow the cylinder type, but no number is converted: a value already in a
        // field keeps its digits under the new unit.
        const struct
        {
            int ctl;
            int linear, rot; // prompts, 0 unchanged
            const char* unitLinear;
            const char* unitRotary;
        } units[] = {{FB_ZYLINDERLAENGE, 413, 414, "mm", "°"},
                     // its own prompts: the cylinder's would stand twice in the group
                     {FB_MESSSYSTEMLAENGE, 660, 661, "mm", "°"},
                     {FB_WERKZEUGLAST, 409, 411, "kg", "1e-4 kgm²"},
                     {FB_NUTZLAST, 410, 412, "kg", "1e-4 kgm²"},
                     {FB_GRUNDLAST, 434, 434, "kg", "1e-4 kgm²"},
                     {FB_EINBAUVERSATZ, 0, 0, "mm", "°"},
                     {FB_PROJEKTNULLPUNKT, 0, 0, "mm", "°"},
                     {FB_USWE, 0, 0, "mm", "°"},
                     {FB_OSWE, 0, 0, "mm", "°"},
                     {FB_POS_TOLERANZ, 0, 0, "mm", "°"},
                     {FB_MAX_V, 0, 0, "m/s", "10 ³ °/s"},
                     {FB_MAX_A, 0, 0, "m/s²", "10 ³ °/s²"},
                     {FB_POS_GAIN, 0, 0, "mm/V", "°/V"},
                     {FB_POS_OFFSET, 0, 0, "mm", "°"}};
        for (const auto& u : units)
        {
            GwCore* f = Ctl(u.ctl);
            if (!f)
                continue;
            const int prompt = rotary ? u.rot : u.linear;
            if (prompt)
                f->set_prompt(PPrjText(prompt).c_str());
            f->set_suffix(AxCp1252(rotary ? u.unitRotary : u.unitLinear).c_str());
        }
        // A rotary drive gets fixed presets and loses the choice of measuring system and an
        // editable mounting position. During the fill these are only starting values: a record
        // 0x1213 of 180 that follows the type's record replaces the 270.
        if (rotary)
        {
            if (Ctl(FB_ZYLINDERLAENGE))
                Ctl(FB_ZYLINDERLAENGE)->set_text("270");
            if (Ctl(FB_MESSSYSTEMLAENGE))
                Ctl(FB_MESSSYSTEMLAENGE)->set_text("290");
            if (GwCore* m = Ctl(CB_MESS_SYSTEM))
            {
                m->disable();
                m->select_item(0);
                if (m->item_count() > 0)
                    m->set_text(m->item_text(0).c_str());
            }
            if (Ctl(FB_MESSSYSTEMPARAMETER))
                Ctl(FB_MESSSYSTEMPARAMETER)->disable();
            if (GwCore* l = Ctl(FB_EINBAULAGE))
            {
                l->set_text("0");
                l->set_editable(0);
            }
        }
        else
        {
            if (Ctl(CB_MESS_SYSTEM))
                Ctl(CB_MESS_SYSTEM)->enable();
            if (Ctl(FB_EINBAULAGE))
                Ctl(FB_EINBAULAGE)->set_editable(1);
        }
    }
    else if (c == Ctl(CB_ANWENDUNG))
    {
        GwCore* page = named(Core(), "TP_DRUCKKRAFT");
        GwCore* kpFrame = Ctl(FB_KP) ? Ctl(FB_KP)->parent() : nullptr;
        GwCore* dkFrame = Ctl(FB_DK_GAIN) ? Ctl(FB_DK_GAIN)->parent() : nullptr;
        // Entry 0 is the application without force control, so the force page and both force
        // groups disappear.
        if (entry == 0)
        {
            if (page)
                page->set_considered(0);
            // the stop group takes the place of the force controller's group
            GwCore* stopFrame = Ctl(RB_COME_BACK) ? Ctl(RB_COME_BACK)->parent() : nullptr;
            if (kpFrame && stopFrame)
                stopFrame->set_position(kpFrame->position());
            if (kpFrame)
                kpFrame->hide();
            if (dkFrame)
                dkFrame->hide();
        }
        else
        {
            if (page)
                page->set_considered(1);
            if (kpFrame)
                kpFrame->show();
            if (dkFrame)
                dkFrame->show();
            // A reset of 1 overwrites the force fields with presets for the chosen mode. During
            // the fill this happens too, so the records of those fields have to come after the
            // application's record in the set, or the presets would stay on show.
            SetForceControlMode(entry, 1);
        }
    }
    else if (c == Ctl(CB_POS_KANAL))
    {
        // Entry 4, the record value 5, works with a fixed gain of 10 and offset of 0, so both
        // fields are set and locked. The list goes that far only with fieldbus modules; otherwise
        // ParametersToFields() cuts it after four entries.
        const bool fifth = entry == 4;
        for (int ctl : {FB_POS_GAIN, FB_POS_OFFSET})
            if (Ctl(ctl))
                fifth ? Ctl(ctl)->disable() : Ctl(ctl)->enable();
        if (fifth)
        {
            setNumber(FB_POS_GAIN, 10.0);
            setNumber(FB_POS_OFFSET, 0.0);
        }
    }
    return 1;
}

// Keeps the load as it stood before editing. FocusOut() needs this old value to see whether the
// base load was equal to the payload until now.
int PCcVKPAchse::FocusIn(GwCore* c, GwEvent*, const GwUD&)
{
    if (c && (c == Ctl(FB_WERKZEUGLAST) || c == Ctl(FB_NUTZLAST)))
        loadOnEntry = GwAtof(c->text().c_str());
    return 1;
}

// Keeps fields that depend on each other in step once an edit is finished. The copy of the
// cylinder length runs for whichever field sends the event; the rest concerns payload and base
// load.
int PCcVKPAchse::FocusOut(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c)
        return 1;
    if ((messSystem2 || messSystem3) && Ctl(FB_MESSSYSTEMLAENGE) && Ctl(FB_ZYLINDERLAENGE))
        Ctl(FB_MESSSYSTEMLAENGE)->set_text(Ctl(FB_ZYLINDERLAENGE)->text());
    if (c == Ctl(FB_NUTZLAST))
    {
        payload = GwAtof(c->text().c_str());
        // Without a payload there can be no base load, so the field follows to 0 whatever it held.
        if (payload == 0.0)
            setNumber(FB_GRUNDLAST, payload);
        else if (Ctl(FB_GRUNDLAST))
        {
            // An example: payload 5 and base load 5, payload changed to 8, gives a base load of 8.
            // Had the base load been 3, it would stay 3, as it was set on its own.
            baseLoad = GwAtof(Ctl(FB_GRUNDLAST)->text().c_str());
            // a base load that equalled the payload follows it
            if (payload != loadOnEntry && loadOnEntry > 0.0 && baseLoad == loadOnEntry)
                setNumber(FB_GRUNDLAST, payload);
        }
    }
    else if (c == Ctl(FB_GRUNDLAST))
    {
        baseLoad = GwAtof(c->text().c_str());
        payload = Ctl(FB_NUTZLAST) ? GwAtof(Ctl(FB_NUTZLAST)->text().c_str()) : 0.0;
        // The base load is a part of the payload and cannot exceed it: with a payload of 8 an
        // entry of 9 beeps and becomes 8.
        const double bounded = baseLoad < 0.0 ? 0.0 : baseLoad > payload ? payload : baseLoad;
        if (bounded != baseLoad)
        {
            GwSound::beep();
            setNumber(FB_GRUNDLAST, payload);
        }
    }
    return 1;
}

// Handles button presses. The transfer buttons are compared by pointer, because pageDownload and
// pageUpload are exchanged with the page; the other buttons are told apart by name. Once the
// dialog is closed a late press does nothing.
int PCcVKPAchse::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (m_closed || !c)
        return 1;
    GwCore* f = Core();
    if (c == pageDownload || c == pageUpload)
        return Transfer(c);
    const GwString name = c->id();
    if (name.compare("PB_ERWEITERT") == 0)
    {
        // The normal pages are taken out while the extended page is shown, and PB_ZURUECK brings
        // them back.
        for (const char* p :
             {"TP_ACHSDATEN", "TP_APPLIKATIONSDATEN", "TP_REGLERDATEN", "TP_ANALOG", "TP_DRUCKKRAFT"})
            if (GwCore* pg = named(f, p))
                pg->set_considered(0);
        if (GwCore* pg = named(f, "TP_DRUCKKRAFT_ERWEITERT"))
        {
            // The page has to be considered before it is activated. pageShown() is then called
            // directly to bind this page's transfer buttons.
            pg->set_considered(1);
            pg->activate();
            pageShown(pg);
        }
        return 1;
    }
    if (name.compare("PB_ZURUECK") == 0)
    {
        if (GwCore* pg = named(f, "TP_DRUCKKRAFT_ERWEITERT"))
            pg->set_considered(0);
        for (const char* p : {"TP_ACHSDATEN", "TP_APPLIKATIONSDATEN", "TP_REGLERDATEN", "TP_DRUCKKRAFT"})
            if (GwCore* pg = named(f, p))
                pg->set_considered(1);
        // The analog page is missing from the list above because its return depends on the
        // modules.
        considerAnalog();
        if (GwCore* pg = named(f, "TP_DRUCKKRAFT"))
        {
            pg->activate();
            pageShown(pg);
        }
        return 1;
    }
    if (name.compare("PB_PTA_LADEN") == 0)
    {
        ChooseFromFile();
        return 1;
    }
    if (f)
        f->set_focus();
    return 1;
}

int PCcVKPAchse::OtherEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // The plain press is passed on as a function, so the Shift and Ctrl case is decided in the
    // base class and anything else ends in the same Activate() as usual.
    return FileButtonEvent(e, [&] { return Activate(c, e, ud); });
}

// Closes the dialog only after TakeOk() has accepted the fields and handed over the set; otherwise
// the window stays open with the user's entries. The dialog is marked closed before the window is
// hidden, so events sent by hiding find it closed.
int PCcVKPAchse::Ok(GwCore*, GwEvent*, const GwUD&)
{
    if (!TakeOk())
        return 1;
    SetClosed();
    if (GwCore* f = Core())
    {
        f->hide();
        f->set_result(6);
    }
    return 1;
}

// The base class closes the dialog only when MayCancel() agrees, so after a transfer that changed
// the controller the user can still go back to the fields.
int PCcVKPAchse::Cancel(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (MayCancel())
        GwVwDialog::Cancel(c, e, ud);
    return 1;
}

// Adds the shared dialog's part of closing to the base class's own: Shut() disables the window and
// removes the poll jobs, which still point to this object.
void PCcVKPAchse::SetClosed()
{
    GwVwDialog::SetClosed();
    Shut();
}

// ---- the force-control pages ------------------------------------------------------------------------------

void PCcVKPAchse::SetForceControlMode(int mode, int reset)
{
    // Mode 1 is force and mode 2 is pressure, the same numbers as the entries of the application
    // box. Entry 0 has no units of its own and leaves the fields alone.
    if (mode != 1 && mode != 2)
        return;
    const bool pressure = mode == 2;
    const struct
    {
        int ctl;
        const char* pressureUnit;
        const char* forceUnit;
    } units[] = {{FB_DKR_MAX_PD, "bar/s", "N/s"}, {FB_DKR_ST, "bar", "N"},       {FB_DKR_SF, "bar", "N"},
                 {FB_DKR_MIN_SW, "bar", "N"},     {FB_DKR_MAX_SW, "bar", "N"},   {FB_DK_GAIN, "bar/V", "N/V"},
                 {FB_DK_OFFSET, "bar", "N"},      {FB_IST_GAIN, "bar/V", "N/V"}, {FB_IST_OFFSET, "bar", "N"}};
    for (const auto& u : units)
        if (Ctl(u.ctl))
            Ctl(u.ctl)->set_suffix(pressure ? u.pressureUnit : u.forceUnit);
    if (Ctl(FB_DKR_MAX_PD))
        Ctl(FB_DKR_MAX_PD)->set_prompt(PPrjText(pressure ? 380 : 381).c_str());
    const GwString modeText = PPrjText(pressure ? 407 : 408);
    if (GwCore* p = named(Core(), "TP_DRUCKKRAFT"))
        p->set_text(modeText);
    if (GwCore* p = named(Core(), "TP_DRUCKKRAFT_ERWEITERT"))
        p->set_text(extendedCaption + modeText);
    // Without reset only units, prompt and page titles change and the numbers stay as they are.
    if (!reset)
        return;
    const double supply = Ctl(FB_VERSORGUNGSDRUCK) ? GwAtof(Ctl(FB_VERSORGUNGSDRUCK)->text().c_str()) : 0.0;
    const double d = Ctl(FB_ZYLINDERDURCHMESSER) ? GwAtof(Ctl(FB_ZYLINDERDURCHMESSER)->text().c_str()) : 0.0;
    // The setpoint limit is the supply pressure itself, or the force that it gives on the piston.
    // The area is 3.14159 * d * d / 4 in mm² and 1 bar is 0.1 N/mm², hence the 40: 6 bar on a
    // diameter of 25 mm gives about 294.5 N. The setpoint range then runs from -limit to +limit.
    const double limit = pressure ? supply : supply * d * 3.14159 * d / 40;
    setNumber(FB_DKR_MAX_PD, pressure ? 1.0 : 100.0);
    setNumber(FB_DKR_ST, pressure ? 0.2 : 5.0);
    setNumber(FB_IST_GAIN, pressure ? 1.0 : 100.0);
    setNumber(FB_IST_OFFSET, 0.0);
    setNumber(FB_DKR_MIN_SW, -limit);
    setNumber(FB_DKR_MAX_SW, limit);
    setNumber(FB_DKR_MAX_SD, 5.0);
    setNumber(FB_DKR_MAX_V, 0.3);
    if (Ctl(TB_DKR_SYSTEM_STOP))
        Ctl(TB_DKR_SYSTEM_STOP)->set_value(1, 0);
    setNumber(FB_DKR_SF, pressure ? 0.5 : 10.0);
    setNumber(FB_DKR_SFT, 1.0);
}

// ---- base load and the button lock ----------------------------------------------------------------------

void PCcVKPAchse::ShowBaseLoad(unsigned long ratio)
{
    // The payload is read from its field, so its record must have been shown before the base
    // load's. With a payload of 8 and a ratio of 250000 the base load becomes 2.
    payload = Ctl(FB_NUTZLAST) ? GwAtof(Ctl(FB_NUTZLAST)->text().c_str()) : 0.0;
    baseLoad = static_cast<double>(ratio) / 1000000.0 * payload;
    setNumber(FB_GRUNDLAST, baseLoad);
}

// Turns the base load field back into a share of the payload in millionths, the reverse of
// ShowBaseLoad(). A base load of 2 with a payload of 8 gives 250000. The result stays between 0
// and 1000000 whatever the two fields hold.
void PCcVKPAchse::TakeBaseLoad(QMCParameter* record)
{
    if (!record)
        return;
    payload = Ctl(FB_NUTZLAST) ? GwAtof(Ctl(FB_NUTZLAST)->text().c_str()) : 0.0;
    baseLoad = Ctl(FB_GRUNDLAST) ? GwAtof(Ctl(FB_GRUNDLAST)->text().c_str()) : 0.0;
    // no payload: no share (and no division by it)
    double r = payload > 0.0 ? baseLoad / payload * 1000000.0 : 0.0;
    // Written as a negation so that NaN, which fails every comparison, also ends as 0.
    if (!(r >= 0.0))
        r = 0.0;
    if (r > 1000000.0)
        r = 1000000.0;
    // Only a double record keeps the fraction: 1 of 3 gives 333333.33 there and 333333 in the
    // other types.
    record->SetFromDouble(record->type == QMCParameter::TDouble ? r : std::trunc(r));
}

// ---- the set and the fields -------------------------------------------------------------------------------

int PCcVKPAchse::ParametersToFields()
{
    if (!workingCopy || !HasCore())
        return 1;
    GwCore* f = Core();
    TakeTitle();
    // The blanks are cut from the working copy itself, not only from the text shown.
    workingCopy->description.strip_trailing(" ");
    if (GwCore* d = Ctl(LB_ACHS_BEZEICHNUNG))
    {
        d->set_text(workingCopy->description);
        d->set_focus();
    }
    OParameterManager* pm = G_op_ParaMgr;
    fillList(Ctl(CB_ZYLINDERTYP), pm ? pm->gwCp_ZylinderTyp : nullptr);
    // The order makes the entries: 402 is entry 0 without force control, 408 is entry 1 for force
    // and 407 is entry 2 for pressure. SetForceControlMode() relies on it.
    if (GwCore* a = Ctl(CB_ANWENDUNG))
    {
        a->delete_all_items();
        for (int n : {402, 408, 407})
            a->add_item(PPrjText(n).c_str(), -1);
    }
    // The caption is taken once, because SetForceControlMode() appends the mode's text to it;
    // taking it again after that would add the mode twice.
    if (!captionTaken)
    {
        captionTaken = true;
        if (GwCore* p = named(f, "TP_DRUCKKRAFT_ERWEITERT"))
            extendedCaption = p->text();
    }
    // Without force control the box is fixed at entry 0 and the record's own value is not shown.
    // As this state is remembered below, OK leaves that record as it is.
    if (!forceControl && Ctl(CB_ANWENDUNG))
    {
        Ctl(CB_ANWENDUNG)->select_item(0);
        Select(Ctl(CB_ANWENDUNG), nullptr, GwUD());
        Ctl(CB_ANWENDUNG)->disable();
    }
    fillList(Ctl(CB_MESS_SYSTEM), pm ? pm->gwCp_MessSystem : nullptr);
    fillList(Ctl(CB_VENTILTYP), pm ? pm->gwCp_VentilTyp : nullptr);
    for (int ctl : {CB_POS_KANAL, CB_DK_KANAL})
        fillList(Ctl(ctl), pm ? pm->gwCp_AnalogKanal : nullptr, fieldbusModules ? -1 : 4);

    // The records come in the set's order, and that order matters. The measuring system has to
    // come before the offsets, which test messSystem2, the payload before the base load, and the
    // cylinder type and the application before the fields they preset.
    ForEachRow(kRows,
               [&](QMCParameter* r, const Row& row)
               {
                   const double v = r->AsDouble();
                   const double whole = std::trunc(v);
                   switch (row.kind)
                   {
                   case kNumber:
                   case kRefMode:
                       setNumber(row.ctl, v);
                       break;
                   // Only the display loses the fraction: a record of 99.7 shows 99 and stays 99.7
                   // unless the field is edited.
                   case kWhole:
                       setNumber(row.ctl, whole);
                       break;
                   // Two records share the offset field, and only the one that fits the measuring
                   // system is shown. The next kind is its counterpart, so the field is not
                   // overwritten by the other record.
                   case kOffsetPlain:
                       if (!messSystem2)
                           setNumber(row.ctl, v);
                       break;
                   case kOffsetMs3:
                       if (messSystem2)
                           setNumber(row.ctl, v);
                       break;
                   case kList:
                       listChoice(row.ctl, static_cast<int>(whole), true);
                       break;
                   case kListPlain:
                       listChoice(row.ctl, static_cast<int>(whole), false);
                       break;
                   // The record counts from 1 and the box from 0, so the value 1 selects entry 0.
                   // A record of 0 gives -1, which listChoice() shows as no choice.
                   case kMessSystem:
                       listChoice(row.ctl, static_cast<int>(whole) - 1, true);
                       break;
                   case kChannel:
                   // A channel without an entry leaves the box as fillList() left it. The position
                   // channel also runs Select(), which locks gain and offset for the fifth
                   // channel.
                   case kChannelPlain:
                       if (GwCore* c = Ctl(row.ctl))
                       {
                           const int e = static_cast<int>(whole) - 1;
                           if (e >= 0 && e < c->item_count())
                               c->select_item(e);
                           if (row.kind == kChannel)
                               Select(c, nullptr, GwUD());
                       }
                       break;
                   case kApplication:
                       if (forceControl && Ctl(CB_ANWENDUNG))
                       {
                           // The value 2 shows entry 1 and the value 3 entry 2. The mode is set
                           // first without presets; Select() then shows or hides the page and
                           // groups and, for entries 1 and 2, writes the presets that later
                           // records replace.
                           const int iv = static_cast<int>(whole);
                           const int e = iv == 1 || iv == 2 ? 1 : iv == 3 ? 2 : 0;
                           SetForceControlMode(e, 0);
                           listChoice(CB_ANWENDUNG, e, false);
                           Select(Ctl(CB_ANWENDUNG), nullptr, GwUD());
                       }
                       break;
                   case kButton:
                       if (Ctl(row.ctl))
                           Ctl(row.ctl)->set_value(static_cast<long>(whole), 0);
                       break;
                   case kStop:
                       if (GwCore* b = Ctl(v > 0.0 ? RB_SOFT_STOP : RB_COME_BACK))
                           b->set_value(1, 0);
                       break;
                   case kBaseLoad:
                       ShowBaseLoad(static_cast<unsigned long>(static_cast<std::uint32_t>(v)));
                       break;
                   // Nothing to show: the field displays the record 7021 or 7022, and this one
                   // only receives the same value when it is taken.
                   case kTakeOnly:
                       break;
                   }
               });
    // what the user sees now is what OK keeps unless it is changed
    shownText.clear();
    // The old memory goes completely, including what was taken, because after a new fill a
    // comparison with an earlier take would report changes that nobody made.
    shownPos.clear();
    takenText.clear();
    takenPos.clear();
    // -1 means that nothing has been taken since this fill, so the comparison with the last take
    // is left out.
    takenMessSystem2 = -1;
    for (int i = 0; i < kControlCount; ++i)
        remember(i);
    shownMessSystem2 = messSystem2;
    return 1;
}

// Writes the changed controls into the working copy and then remembers what was taken. The
// description is taken without a test for changes. Records whose controls are untouched keep their
// exact values, even those that the display rounds or cannot show.
int PCcVKPAchse::FieldsToParameters()
{
    if (!workingCopy)
        return 0;
    if (Ctl(LB_ACHS_BEZEICHNUNG))
        workingCopy->description = Ctl(LB_ACHS_BEZEICHNUNG)->text();
    // A change of the measuring system counts as a change of the offset, even if the text is the
    // same, because the number then moves to the other record.
    const bool offsetChanged = touched(FB_EINBAUVERSATZ) || messSystem2 != shownMessSystem2 ||
                               (takenMessSystem2 >= 0 && messSystem2 != takenMessSystem2);
    // The base load record is a share, so a new payload changes it too: a base load of 2 is 250000
    // of a payload of 8 but 200000 of a payload of 10.
    const bool loadChanged = touched(FB_GRUNDLAST) || touched(FB_NUTZLAST);
    ForEachRow(kRows,
               [&](QMCParameter* r, const Row& row)
               {
                   GwCore* c = Ctl(row.ctl);
                   if (!c)
                       return;
                   const double number = GwAtof(c->text().c_str());
                   switch (row.kind)
                   {
                   // A kTakeOnly row is written under the same test as the record that its field
                   // shows, so both receive the same number.
                   case kNumber:
                   case kWhole:
                   case kTakeOnly:
                       if (touched(row.ctl))
                           r->SetFromDouble(number);
                       break;
                   case kRefMode:
                       if (touched(row.ctl))
                           r->SetFromDouble(GwAtoi(c->text().c_str()));
                       break;
                   // Both offset records are written together: the one that fits the measuring
                   // system gets the field's number and the other gets 0, so an old offset does
                   // not remain in the unused one.
                   case kOffsetPlain:
                       if (offsetChanged)
                           r->SetFromDouble(messSystem2 ? 0.0 : number);
                       break;
                   case kOffsetMs3:
                       if (offsetChanged)
                           r->SetFromDouble(messSystem2 ? number : 0.0);
                       break;
                   case kList:
                   case kListPlain:
                       if (comboTouched(row.ctl))
                           r->SetFromDouble(AxComboPosition(c));
                       break;
                   case kMessSystem:
                   case kChannel:
                   case kChannelPlain:
                       if (comboTouched(row.ctl))
                           r->SetFromDouble(AxComboPosition(c) + 1);
                       break;
                   case kApplication:
                       if (comboTouched(row.ctl))
                       {
                           const int pos = AxComboPosition(c);
                           // Entry 1 is written as 2 and entry 2 as 3; entry 0, or no entry,
                           // becomes 0.
                           r->SetFromDouble(pos == 1 ? 2 : pos == 2 ? 3 : 0);
                       }
                       break;
                   case kButton:
                   // For the stop record the control is RB_SOFT_STOP, so its button value is the
                   // record's value, and choosing RB_COME_BACK is seen as a change of this button.
                   case kStop:
                       if (comboTouched(row.ctl))
                           r->SetFromDouble(static_cast<double>(c->value()));
                       break;
                   case kBaseLoad:
                       if (loadChanged)
                           TakeBaseLoad(r);
                       break;
                   }
               });
    rememberTaken();
    return 1;
}

// ---- the print text ---------------------------------------------------------------------------------------

GwString PCcVKPAchse::BuildParameterText(const ODynQMCParameterPtrArray* set)
{
    // A set given by the caller is copied and replaces the working copy, which this dialog owns;
    // with null the axis's own set is printed.
    if (set)
    {
        delete workingCopy;
        workingCopy = new ODynQMCParameterPtrArray(*set);
    }
    GwString t;
    if (!workingCopy || !HasCore())
        return t;
    // The text is read from the controls, so they have to be filled first; this is done here
    // because the window's Show event need not have run.
    ParametersToFields();
    GwCore* f = Core();
    GwCore* forcePage = named(f, "TP_DRUCKKRAFT");
    // Force lines need both the permission and the application: Select() takes the force page out
    // for entry 0, so such an axis prints no force data.
    const bool force = forceControl && forcePage && forcePage->considered();
    auto group = [&](const char* name) { WriteGroup(t, named(f, name), false); };
    auto groupField = [&](const char* name, int ctl)
    {
        group(name);
        WriteField(t, ctl);
    };
    auto parentGroup = [&](int ctl)
    {
        if (Ctl(ctl))
            WriteGroup(t, Ctl(ctl)->parent(), false);
    };
    // The first page's heading is written here, ahead of the description, which belongs to no
    // record. The loop at the end therefore skips the heading of page 0.
    WriteHeading(t, "TP_ACHSDATEN");
    if (GwCore* d = Ctl(LB_ACHS_BEZEICHNUNG))
    {
        GwCore* label = named(f, "LB_ZYL_BEZ");
        const GwString text = d->text();
        t += TrimmedOnce(d->parent() ? d->parent()->text() : GwString()) + "-" +
             (label ? label->text() : GwString()) + "\t" + (text.is_empty() ? GwString(" ") : text) + "\t \n";
    }
    // Read after the fill, since selecting the measuring system and the cylinder type changes the
    // state of this field.
    const bool enabledParam = Ctl(FB_MESSSYSTEMPARAMETER) && (Ctl(FB_MESSSYSTEMPARAMETER)->state() & 1);
    // pages: 0 axis data ... 5 extended
    const std::vector<PrintLine> lines = {
        {0x1011, kAny, 0, [&] { WriteChoice(t, "LB_ZYL_TYP", CB_ZYLINDERTYP, true); }},
        {0x1213, kAny, 0, [&] { WriteField(t, FB_ZYLINDERLAENGE); }},
        {0x1415, kAny, 0, [&] { WriteField(t, FB_ZYLINDERDURCHMESSER); }},
        {0x1617, kAny, 0, [&] { WriteChoice(t, "LB_MESS_TYP", CB_MESS_SYSTEM, true); }},
        {0x1819, kAny, 0, [&] { WriteField(t, FB_MESSSYSTEMLAENGE); }},
        {0x1A1B, kAny, 0, [&] { enabledParam ? WriteField(t, FB_MESSSYSTEMPARAMETER) : void(); }},
        {0x1C1D, kAny, 0, [&] { WriteChoice(t, "LB_VENTIL_TYP", CB_VENTILTYP, true); }},
        {0x1E1F, kAny, 0, [&] { WriteField(t, FB_VENTIL_CWERT); }},
        {0x3031, kAny, 1, [&] { WriteField(t, FB_WERKZEUGLAST); }},
        {0x3233, kAny, 1, [&] { WriteField(t, FB_EINBAULAGE); }},
        {0x3435, kAny, 1, [&] { !messSystem2 ? WriteField(t, FB_EINBAUVERSATZ) : void(); }},
        {0x3637, kAny, 1, [&] { WriteField(t, FB_NUTZLAST); }},
        {0x3839, kAny, 1, [&] { WriteField(t, FB_VERSORGUNGSDRUCK); }},
        {0x3A3B, kAny, 1, [&] { WriteField(t, FB_USWE); }},
        {0x3C3D, kAny, 1, [&] { WriteField(t, FB_OSWE); }},
        {0x3E3F, kAny, 1, [&] { WriteField(t, FB_POS_TOLERANZ); }},
        {0x4041, kAny, 1, [&] { WriteField(t, FB_POS_KLASSE); }},
        {0x4243, kAny, 1, [&] { WriteField(t, FB_MAX_V); }},
        {0x4445, kAny, 1, [&] { WriteField(t, FB_MAX_A); }},
        {0x4849, kAny, 1, [&] { WriteField(t, FB_PROJEKTNULLPUNKT); }},
        {0xE4E5, 1, 1, [&] { messSystem2 ? WriteField(t, FB_EINBAUVERSATZ) : void(); }},
        {0x4A4B, kAny, 1, [&] { WriteField(t, FB_REF_V); }},
        {0xE4E5, 3, 1, [&] { WriteField(t, FB_REF_MODUS); }},
        {0x2E2F, 4130, 1, [&] { WriteField(t, FB_GRUNDLAST); }},
        {0x2829, kAny, 2,
         [&]
         {
             // A group's heading hangs on the record of its first field. If the set lacks that
             // record the heading is missing too, and if the set has another order the heading
             // moves with the record.
             parentGroup(FB_VERSTAERKUNG);
             WriteField(t, FB_VERSTAERKUNG);
         }},
        {0x2A2B, kAny, 2, [&] { WriteField(t, FB_DAEMPFUNG); }},
        {0x2C2D, kAny, 2, [&] { WriteField(t, FB_FILTER); }},
        {0x2021, kAny, 2, [&] { WriteField(t, FB_POS_TIMEOUT); }},
        {-1, 7313, 2,
         [&]
         {
             if (force)
             {
                 parentGroup(FB_KP);
                 WriteField(t, FB_KP);
             }
         }},
        {-1, 7314, 2, [&] { force ? WriteField(t, FB_KI) : void(); }},
        {-1, 7320, 2, [&] { force ? WriteField(t, FB_DK_FILTER) : void(); }},
        {-1, 7305, 2, [&] { force ? WriteField(t, FB_DKR_TT) : void(); }},
        {-1, 7000, 3,
         [&]
         {
             group("RC_POSITION");
             WriteChoice(t, "LB_POS_KANAL", CB_POS_KANAL, false);
         }},
        {-1, 7001, 3, [&] { WriteField(t, FB_POS_GAIN); }},
        {-1, 7002, 3, [&] { WriteField(t, FB_POS_OFFSET); }},
        {-1, 7003, 3, [&] { WriteField(t, FB_POS_MODE); }},
        {-1, 7010, 3,
         [&]
         {
             if (force)
             {
                 // Heading and choice depend on the same test, so an axis without force control
                 // does not get an empty group.
                 group("RC_DK");
                 WriteChoice(t, "LB_DK_KANAL", CB_DK_KANAL, false);
             }
         }},
        {-1, 7011, 3, [&] { force ? WriteField(t, FB_DK_GAIN) : void(); }},
        {-1, 7012, 3, [&] { force ? WriteField(t, FB_DK_OFFSET) : void(); }},
        {-1, 7013, 3, [&] { force ? WriteField(t, FB_DK_MODE) : void(); }},
        {-1, 7302, 4, [&] { groupField("RC_REGELUNG", FB_DKR_MAX_PD); }},
        {-1, 7304, 4, [&] { WriteField(t, FB_DKR_ST); }},
        {-1, 7303, 4, [&] { WriteField(t, FB_DKR_TK); }},
        {-1, 7021, 4, [&] { groupField("RC_MESSWERTSKALIERUNG", FB_IST_GAIN); }},
        {-1, 7022, 4, [&] { WriteField(t, FB_IST_OFFSET); }},
        {-1, 7311, 5, [&] { groupField("RC_SOLLWERTE", FB_DKR_MIN_SW); }},
        {-1, 7312, 5, [&] { WriteField(t, FB_DKR_MAX_SW); }},
        {-1, 7308, 5, [&] { groupField("RC_DEAKTIVIERUNG", FB_DKR_MAX_SD); }},
        {-1, 7309, 5, [&] { WriteField(t, FB_DKR_MAX_V); }},
        {-1, 7300, 5,
         [&]
         {
             GwCore* label = named(f, "LB_SYSTEMSTOP");
             GwCore* b = Ctl(TB_DKR_SYSTEM_STOP);
             // A button prints no text of its own; text 278 stands for a pressed button and 279
             // for a released or missing one.
             t += (label ? label->text() : GwString()) + "\t" + PPrjText(b && b->value() ? 278 : 279) +
                  "\t \n";
         }},
        {-1, 7306, 5, [&] { groupField("RC_SCHLEPPFEHLER", FB_DKR_SF); }},
        {-1, 7307, 5, [&] { WriteField(t, FB_DKR_SFT); }},
    };
    // The order has to match the page numbers in the lines above, as the loop uses one index for
    // both.
    const char* pages[] = {"TP_ACHSDATEN", "TP_APPLIKATIONSDATEN", "TP_REGLERDATEN",
                           "TP_ANALOG",    "TP_DRUCKKRAFT",        "TP_DRUCKKRAFT_ERWEITERT"};
    for (int page = 0; page < 6; ++page)
    {
        // The force pages are the last two, so the loop can stop at the first of them.
        if (page >= 4 && !force)
            break;
        if (page > 0)
            WriteHeading(t, pages[page]);
        // WritePage() goes through the set again for each page, so the records of one page stay
        // together even if the set mixes them.
        WritePage(lines, page);
    }
    return t;
}

// =========================================================================================================

int AxRunPneumaticDialog(PDCcKPAchse* axis, GwCore* parent)
{
    // Runs the dialog modally and answers 1 once it has closed, or 0 when its window could not be
    // built. The window's pointer is saved because the dialog object is deleted first and the
    // window destroyed after it.
    auto* dlg = new PCcVKPAchse(axis, GwString("DF_PACHSPARAMETER"), parent);
    if (!dlg->HasCore())
    {
        delete dlg;
        return 0;
    }
    GwCore* window = dlg->Core();
    // Begin and end enclose the window's loop and have to stay paired, so nothing may return
    // between them.
    PPrjBeginModal();
    window->go();
    PPrjEndModal();
    delete dlg;
    window->destroy();
    // The tree entry is refreshed after Cancel as well, since the result of the dialog is not
    // looked at here.
    if (axis)
        axis->RefreshTreeEntry();
    return 1;
}

// ---- transfers --------------------------------------------------------------------------------------------

void PCcVKPAchse::PrepareTransfer(AxTransfer& t) const
{
    // The status words are compared only on a download. The error reset is asked for except for
    // group 2, the controller data page, and for -1, a page without a group.
    t.statusWords = true;
    t.resetError = t.group != 2 && t.group != -1;
}
