/*
 * Fills a tabbed window with axis, pneumatic, error, version, fieldbus, pressure and motion data
 * from the controller. On the GUI thread, Layout and UpdatePages find the controls and switch
 * pages and toggles to suit the axes present; the worker's Pass serves the active page and also
 * looks for pressure sensors. The pass methods collect label texts and post them, so the labels
 * themselves are changed on the GUI thread. The atomics m_active, m_axisBit, m_errorIndex and
 * m_sensors connect the two sides. Clearing errors goes through Defer to Request.
 */
#include "ONLINE/observation/stat_dlg.h"

#include <algorithm>
#include <string>
#include <utility>

#include "framework/globals.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/obs_quiet.h"
#include "ONLINE/observation/obs_rules.h"

namespace
{
constexpr int kDeviationParameter = 214;
constexpr int kSecondVersionParameter = 503;
constexpr int kFlagParameter = 5404;
constexpr int kPneumaticUnit = 0x0A;
constexpr int kAxisKindOnPneumaticUnit = 0x0B;
// Compared both with an axis's code in axisCodeWord and with a slot's module code, which is how
// StepperSlot matches axes to slots.
constexpr int kStepperModule = 12;
constexpr int kFieldbusAddress = 0xF;
constexpr int kClearError = 1;
constexpr int kSensorParameter = 7023;
constexpr int kMotionStatus = 251;
// the pages that carry the four axis toggles
constexpr int kTogglePages[] = {0, 1, 3, 5, 6};
const char* const kAxisToggle[4] = {"TB_X", "TB_Y", "TB_Z", "TB_U"};

// One byte per axis, low four bits used; 0 means the axis is absent. In 0x00000C01 axis 0 has code
// 1, axis 1 has code 12, and axes 2 and 3 are absent.
int axisKind(const ControllerInfo& info, int axis)
{
    return (info.axisCodeWord >> (8 * axis)) & 0xF;
}

// What a pass read, handed to the GUI thread as label texts.
struct LabelText
{
    int page, row, col;
    GwString text;
};
} // namespace

GwVwStatusFenster::GwVwStatusFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea,
                                     int kind)
    : GwVwBeobachtenFenster(domain, resource, parentArea, kind)
{
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&m_info);
}

// Both threads use this: UpdatePages to offer pages, Pass to decide what to read. Apart from
// G_bPfControl it depends on info alone, so equal infos give equal answers for the fieldbus page
// on both sides.
bool GwVwStatusFenster::HasPage(int page, const ControllerInfo& info)
{
    switch (page)
    {
    case kPageAxis:
        for (int i = 0; i < 4; ++i)
            if (axisKind(info, i) != 0)
                return true;
        return false;
    case kPageErrors:
    case kPageVersions:
        return true;
    case kPageFieldbus:
        return (info.presenceWord & 0x100) != 0;
    case kPagePneumatic:
    case kPagePressure:
    case kPageMotion:
    {
        bool pneumatic = false, stepper = false;
        for (int i = 0; i < 4; ++i)
        {
            pneumatic = pneumatic || IsPneumatic(info, i);
            stepper = stepper || IsStepper(info, i);
        }
        // Firmware numbers are hexadecimal, with 0x400 standing for 4.00, so this asks for 4.00 or
        // later.
        if (page == kPagePressure)
            return pneumatic && info.Firmware() > 0x3FF && G_bPfControl;
        // an older firmware keeps the page off until an axis is chosen; once there it is served
        if (page == kPageMotion)
            return pneumatic || stepper;
        return pneumatic;
    }
    default:
        return false;
    }
}

bool GwVwStatusFenster::IsPneumatic(const ControllerInfo& info, int axis)
{
    return axis >= 0 && axis < 4 && (info.axisModule[axis] == 11 || info.axisModule[axis] == 15);
}

bool GwVwStatusFenster::IsStepper(const ControllerInfo& info, int axis)
{
    return axis >= 0 && axis < 4 && info.axisOnStepper[axis] != 0;
}

// Matches the n-th stepper axis to the n-th stepper slot. With axis codes 12, 1, 12, axis 2 counts
// 2; slot modules 1, 12, 12 then bring the count to 1 at slot 1 and to 0 at slot 2, which is
// returned. The result is -1 when there are fewer stepper slots than the count needs, and
// passVersions then leaves the version blank.
int GwVwStatusFenster::StepperSlot(const ControllerInfo& info, int axis)
{
    int count = 0;
    for (int i = 0; i <= axis && i < 4; ++i)
        count += axisKind(info, i) == kStepperModule ? 1 : 0;
    // an axis on no stepper module counts none and lands on slot 0, the controller itself
    for (int s = 0; s < 6; ++s)
    {
        if (info.slotModule[s] == kStepperModule)
            --count;
        if (count == 0)
            return s;
    }
    return -1;
}

// Gives null both for indices out of range and for labels the form does not have, so callers need
// a single null check.
GwCore* GwVwStatusFenster::Label(int p, int row, int col) const
{
    return p >= 0 && p < kPageCount && row >= 0 && row < 9 && col >= 0 && col < 2 ? m_labels[p][row][col]
                                                                                  : nullptr;
}

// Writes only a changed text, because the passes deliver the same values over and over.
void GwVwStatusFenster::setLabel(int p, int row, int col, const GwString& text)
{
    if (GwCore* l = Label(p, row, col))
        if (l->text() != text)
            l->set_text(text.c_str());
}

// Can run more than once, so it looks up every control again and rebuilds the error list from
// empty. Controls missing from the form become null and are skipped later.
int GwVwStatusFenster::Layout()
{
    GwCore* f = Frame();
    if (!f)
        return 1;
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&m_info);
    m_tabs = f->child("TC_STATUS");
    for (int p = 0; p < kPageCount; ++p)
    {
        // Control names are built from the indices: page 2 is "TP_02", and its label in row 0,
        // column 1 is "LB_201".
        m_pages[p] = f->child(GwString::format("TP_0%d", p).c_str());
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 2; ++c)
                m_labels[p][r][c] =
                    m_pages[p] ? m_pages[p]->child(GwString::format("LB_%d%d%d", p, r, c).c_str()) : nullptr;
        if (m_pages[p])
            m_pages[p]->set_callback(GwCB_SHOW, GwCallback(ObsEvent<&GwVwStatusFenster::PageShown>), GwUD());
    }
    for (int p : kTogglePages)
        for (int i = 0; i < 4; ++i)
        {
            // A reference into the table, so the lookup below stores its result there, null
            // included.
            GwCore*& t = m_axisToggles[p][i];
            // names are unique in a form: the other pages' toggles carry their page number
            const GwString name =
                p == kPageAxis ? GwString(kAxisToggle[i]) : GwString::format("%s_0%d", kAxisToggle[i], p);
            t = m_pages[p] ? m_pages[p]->child(name.c_str()) : nullptr;
            if (t)
                t->set_callback(GwCB_VALUE, GwCallback(ObsEvent<&GwVwStatusFenster::AxisChanged>), GwUD());
        }
    m_errorList = f->child("SO_FEHLER");
    m_errorText = f->child("LB_FEHLER");
    m_errorWhich = f->child("CN_FEHLER");
    if (m_errorList)
    {
        m_errorList->delete_all_items();
        // Row 0 stands for the pending error and the rows after it for the numbered ones, so a
        // row's index is the error index. If the text is empty, row 0 shows "0".
        const GwString pending = OnlineText(365);
        for (int i = 0; i < kErrorRows; ++i)
            m_errorList->add_item(i == 0 ? (pending.is_empty() ? "0" : pending.c_str())
                                         : GwString::format("%d", i).c_str());
        m_errorList->select_item(0, 0);
        m_errorList->set_callback(GwCB_SELECT, GwCallback(ObsEvent<&GwVwStatusFenster::ErrorSelected>),
                                  GwUD());
    }
    showErrorIndex(m_errorIndex.load());
    // kept from the first layout: a later one may find a stepper axis's captions in their place
    for (int i = 0; i < 2; ++i)
        if (GwCore* l = Label(kPageVersions, 5 + i, 0); l && m_flagCaptions[i].is_empty())
            m_flagCaptions[i] = l->text();
    if (GwCore* b = f->child("PB_LOESCHEN"))
    {
        b->set_callback(GwCB_ACTIVATE, GwCallback(ObsEvent<&GwVwStatusFenster::ClearPressed>), GwUD());
        b->set_callback(GwCB_KEY, GwCallback(ObsEvent<&GwVwStatusFenster::ClearKey>), GwUD());
    }
    // Pages and toggles are set to suit the controller before a page is brought to the front.
    UpdatePages();
    if (m_first && m_tabs && m_pages[kPageErrors])
        ActivatePage(m_pages[kPageErrors]);
    m_first = false;
    // Pass serves whatever m_active names, so it is taken from the tabs here and does not wait for
    // a page's show event.
    syncActive();
    return 1;
}

// Works from a fresh controller info and forgets that the user chose an axis, so on firmware
// before 4.90 the motion page is off again until a toggle is used.
void GwVwStatusFenster::UpdatePages()
{
    m_axisChosen = false;
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&m_info);
    // the fieldbus page is there with a fieldbus; the axis pages stay and are switched off
    if (m_pages[kPageFieldbus])
        m_pages[kPageFieldbus]->set_considered(HasPage(kPageFieldbus, m_info) ? 1 : 0);
    // the pressure page waits for a pass to find a sensor
    if (m_pages[kPagePressure])
        m_pages[kPagePressure]->set_considered(HasPage(kPagePressure, m_info) && m_sensors.load() ? 1 : 0);
    // Becomes the lowest axis present, the fallback when the selected one is gone; it stays -1 if
    // there is none.
    int first = -1;
    for (int i = 0; i < 4; ++i)
    {
        const bool present = axisKind(m_info, i) != 0;
        const bool pneumatic = IsPneumatic(m_info, i);
        // Indexed by page number. Pages 2 and 4 are false because they have no axis toggles and
        // are not in kTogglePages. The entry for page 5 tests the axis's bit in m_sensors.
        const bool on[kPageCount] = {
            present, pneumatic, false, present, false, ((m_sensors.load() >> i) & 1) != 0, pneumatic};
        for (int p : kTogglePages)
            if (GwCore* t = m_axisToggles[p][i])
                on[p] ? t->enable() : t->disable();
        if (present && first < 0)
            first = i;
    }
    // the selected axis stays when it is still there
    int bit = m_axisBit.load();
    // Turns the address bit back into an index: 1, 2 and 4 give 0, 1 and 2, and any other value
    // gives 3.
    int sel = bit == 1 ? 0 : bit == 2 ? 1 : bit == 4 ? 2 : 3;
    if (axisKind(m_info, sel) == 0 && first >= 0)
        sel = first;
    // Called even when the axis stays the same, because the toggles may be new and the page rules
    // depend on the info just read.
    selectAxis(sel);
}

// Expects an index from 0 to 3. Storing the bit makes the following passes read this axis; the
// toggles of all pages are then brought in line and the page rules applied again.
void GwVwStatusFenster::selectAxis(int axis)
{
    m_axisBit.store(1 << axis);
    // one axis at a time, the same on every page: the toggles read as a choice
    for (int p : kTogglePages)
        for (int j = 0; j < 4; ++j)
            if (GwCore* t = m_axisToggles[p][j])
                if (t->value() != (j == axis ? 1 : 0))
                    t->set_value(j == axis ? 1 : 0, 0);
    applyAxisRules();
}

// Whether a page is offered depends on all four axes, but a selected stepper axis switches the
// pneumatic and motion pages off even if another axis is pneumatic.
void GwVwStatusFenster::applyAxisRules()
{
    bool pneumatic = false, stepper = false;
    for (int i = 0; i < 4; ++i)
    {
        pneumatic = pneumatic || IsPneumatic(m_info, i);
        stepper = stepper || IsStepper(m_info, i);
    }
    // a stepper axis has neither pneumatic values nor motion values
    const int bit = m_axisBit.load();
    const int sel = bit == 1 ? 0 : bit == 2 ? 1 : bit == 4 ? 2 : 3;
    const bool selStepper = IsStepper(m_info, sel);
    // Acts only when the page exists and its state differs, so repeated calls leave a page that is
    // already right untouched.
    const auto able = [this](int p, bool on)
    {
        if (m_pages[p] && (m_pages[p]->is_enabled() != 0) != on)
            on ? m_pages[p]->enable() : m_pages[p]->disable();
    };
    able(kPageAxis, pneumatic || stepper);
    able(kPagePneumatic, pneumatic && !selStepper);
    // an older firmware keeps the page off at layout; the user's choice of an axis opens it
    able(kPageMotion, (pneumatic || stepper) && (m_info.Firmware() >= 0x490 || m_axisChosen) && !selStepper);
    // rows 2 and 3 of the axis page hold pneumatic values
    const bool rows = pneumatic && !selStepper;
    for (int r = 2; r <= 3; ++r)
        for (int c = 0; c < 2; ++c)
            if (GwCore* l = Label(kPageAxis, r, c))
                rows ? l->show() : l->hide();
}

// When no page matches the active tab, m_active keeps its last value. Pass posts this call each
// time, which corrects a page change that raised no event.
void GwVwStatusFenster::syncActive()
{
    GwCore* a = m_tabs ? m_tabs->active_page() : nullptr;
    for (int p = 0; p < kPageCount; ++p)
        if (a && a == m_pages[p])
            m_active.store(p);
}

int GwVwStatusFenster::PageShown(GwCore* c, GwEvent*, const GwUD&)
{
    for (int p = 0; p < kPageCount; ++p)
        if (c && c == m_pages[p])
            m_active.store(p);
    return 1;
}

int GwVwStatusFenster::AxisChanged(GwCore* c, GwEvent*, const GwUD&)
{
    for (int p : kTogglePages)
        for (int i = 0; i < 4; ++i)
            if (c && c == m_axisToggles[p][i])
            {
                // Set before selectAxis, which ends in applyAxisRules: with firmware 0x480 the
                // motion page opens only if this flag is already true.
                m_axisChosen = true;
                selectAxis(i);
                return 1;
            }
    return 1;
}

// Index 0 has a caption of its own; index 3 gives text 366 followed by " [3]".
GwString GwVwStatusFenster::ErrorCaption(int index)
{
    return index == 0 ? OnlineText(365) : OnlineText(366) + GwString::format(" [%d]", index);
}

// Storing the index is what makes the next passErrors ask for that error; the caption changes at
// once, the error text only after that pass.
void GwVwStatusFenster::showErrorIndex(int index)
{
    m_errorIndex.store(index);
    if (m_errorWhich)
    {
        const GwString which = ErrorCaption(index);
        if (m_errorWhich->text() != which)
            m_errorWhich->set_text(which.c_str());
    }
}

int GwVwStatusFenster::ErrorSelected(GwCore*, GwEvent*, const GwUD&)
{
    if (m_errorList && m_errorList->selected_item() >= 0)
        showErrorIndex(m_errorList->selected_item());
    return 1;
}

int GwVwStatusFenster::ClearPressed(GwCore*, GwEvent*, const GwUD&)
{
    // Just queued: the reset waits for the controller and would block the GUI thread here.
    Defer(kClearError, 0);
    return 1;
}

// Return on the focused button clears as a click does; the arrow keys and Ctrl+Home/End move
// the error selector as they do in it.
int GwVwStatusFenster::ClearKey(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // A release event is left alone, otherwise one keystroke would act twice.
    if (!e || !(e->state() & GwSTATE_PRESSED))
        return 1;
    const bool ctrl = (e->state() & GwSTATE_CONTROL) != 0;
    int to = -1;
    // With nothing selected the list reports a negative index; counting from 0 then makes the
    // first Down go to row 1.
    const int at = m_errorList ? std::max(m_errorList->selected_item(), 0) : 0;
    switch (e->key())
    {
    case GwKEY_RETURN:
        return ClearPressed(c, e, ud);
    case GwKEY_DOWN:
        to = std::min(at + 1, kErrorRows - 1);
        break;
    case GwKEY_UP:
        to = std::max(at - 1, 0);
        break;
    case GwKEY_HOME:
        // Without Ctrl the target stays -1, so a plain Home or End is passed on as not handled.
        to = ctrl ? 0 : -1;
        break;
    case GwKEY_END:
        to = ctrl ? kErrorRows - 1 : -1;
        break;
    default:
        break;
    }
    if (to < 0 || !m_errorList)
        return 1;
    // The row and m_errorIndex move together, so the next pass reads the error that the selector
    // shows.
    m_errorList->select_item(to, 0);
    showErrorIndex(to);
    return 0; // taken: the focus stays on the button
}

int GwVwStatusFenster::Request(int action, long)
{
    if (action != kClearError || !G_op_Online)
        return 0;
    PDCcKAchsenSteuern* link = G_op_Online->Domain();
    if (!link)
        return 0;
    // The link's reset clears every error class (an acknowledge leaves class 8 pending) and
    // waits until the controller is ready again; no box of the link meanwhile.
    int st = 0;
    {
        ObsQuietLink quiet;
        st = link->ResetAfterError();
    }
    // the selector back on the pending error
    PostToGui(
        [](GwVwBeobachtenFenster* w)
        {
            // Runs after the reset whatever its status, and returning to index 0 makes the next
            // pass of the error page show what is pending now.
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            if (sw->m_errorList)
                sw->m_errorList->select_item(0, 0);
            sw->showErrorIndex(0);
        });
    return st == -1 ? -1 : 0;
}

// ---- the pass (worker) --------------------------------------------------------------------------

int GwVwStatusFenster::Pass()
{
    ObsQuietLink quiet;
    // A copy of its own: m_info belongs to the GUI thread, which may refresh it while this pass
    // runs.
    ControllerInfo info{};
    if (G_op_Online)
        G_op_Online->GetControllerInfo(&info);
    int st = 0;
    switch (m_active.load())
    {
    case kPageAxis:
        st = passAxis(info);
        break;
    case kPageVersions:
        st = passVersions(info);
        break;
    case kPageErrors:
        st = passErrors();
        break;
    case kPagePneumatic:
        st = HasPage(kPagePneumatic, info) ? passPneumatic(info) : 0;
        break;
    case kPageMotion:
        st = HasPage(kPageMotion, info) ? passMotion() : 0;
        break;
    case kPageFieldbus:
        // the same test that put the page there
        st = HasPage(kPageFieldbus, info) ? passFieldbus() : 0;
        break;
    default:
        break;
    }
    // the pressure page comes and goes with the sensors: checked in every pass that may show it
    if (st != -1 && HasPage(kPagePressure, info))
    {
        // Runs for other pages as well, with serve false, so that a newly found sensor can bring
        // the page up. Its status replaces st only when it is -1.
        const int sp = passPressure(info, m_active.load() == kPagePressure);
        st = sp == -1 ? -1 : st;
    }
    PostToGui([](GwVwBeobachtenFenster* w) { static_cast<GwVwStatusFenster*>(w)->syncActive(); });
    return st;
}

// Reads everything before it posts anything, so a failure on the way leaves the page with its
// previous, matching set of values.
int GwVwStatusFenster::passAxis(ControllerInfo& info)
{
    if (!G_op_Online)
        return -1;
    const int a = m_axisBit.load();
    // without an axis there are no positions, the tasks run all the same
    const bool axes = HasPage(kPageAxis, info);
    // Filled in the order of the label rows: set, actual and target position, then the deviation.
    double pos[4] = {};
    if (axes)
    {
        // readUnits comes first because it sets m_rotary, which picks the unit for all four rows.
        // The chain stops at the first -1.
        if (readUnits(a) == -1 || G_op_Online->SendDouble(a, obs::kOpSetPosition, nullptr, &pos[0]) == -1 ||
            G_op_Online->SendDouble(a, obs::kOpActualPosition, nullptr, &pos[1]) == -1 ||
            G_op_Online->SendDouble(a, obs::kOpTargetPosition, nullptr, &pos[2]) == -1)
            return -1;
        long n = kDeviationParameter;
        // firmware before 4.00 has the deviation as an axis value of its own
        const int st = info.Firmware() < 0x400
                           ? G_op_Online->SendDouble(a, obs::kOpDeviationBefore400, nullptr, &pos[3])
                           : G_op_Online->SendCommandGetDouble(a, obs::kOpReadParameter, &n, &pos[3]);
        if (st == -1)
            return -1;
    }
    unsigned long task[2] = {}, mode = 0;
    long zero = 0, one = 1;
    if (G_op_Online->QueryValues(kOpTaskWord, &zero, &task[0], 1, 1, 1, 0) == -1 ||
        G_op_Online->QueryValues(kOpReadControlWord, nullptr, &mode, 1, 1, 1, 0) == -1 ||
        G_op_Online->QueryValues(kOpTaskWord, &one, &task[1], 1, 1, 1, 0) == -1)
        return -1;
    std::vector<Text> out;
    if (axes)
    {
        const char* unit = m_rotary ? "\xB0" : "mm";
        for (int r = 0; r < 4; ++r)
            out.push_back({kPageAxis, r, 1, GwString::format("%.2f %s ", pos[r], unit)});
    }
    out.push_back({kPageAxis, 4, 1, GwString::format("%ld", static_cast<long>((task[0] >> 12) & 0xFF))});
    out.push_back({kPageAxis, 5, 1, GwString::format("%ld", static_cast<long>(task[0] & 0xFFF))});
    // the second task's word means something only in the mode that runs two tasks
    const bool twoTasks = (mode & 0xFF) == 2;
    out.push_back(
        {kPageAxis, 6, 1,
         twoTasks ? GwString::format("%ld", static_cast<long>((task[1] >> 12) & 0xFF)) : GwString(" ")});
    out.push_back({kPageAxis, 7, 1,
                   twoTasks ? GwString::format("%ld", static_cast<long>(task[1] & 0xFFF)) : GwString(" ")});
    const bool running = ((task[0] >> 20) & 0xF) != 0;
    PostToGui(
        [texts = std::move(out), running](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            for (const Text& t : texts)
                sw->setLabel(t.page, t.row, t.col, t.text);
            // the program number stands out while the first task runs one
            if (GwCore* l = sw->Label(kPageAxis, 4, 1))
                running ? l->enable() : l->disable();
        });
    return 0;
}

// Posts the captions first and the values after all queries have succeeded. A -1 in between leaves
// the old values standing beside the new captions.
int GwVwStatusFenster::passVersions(const ControllerInfo& info)
{
    if (!G_op_Online)
        return -1;
    const int a = m_axisBit.load();
    const int axis = a == 1 ? 0 : a == 2 ? 1 : a == 4 ? 2 : 3;
    const bool pneumatic = IsPneumatic(info, axis);
    // An axis that passes both tests is treated as pneumatic, so just one of the two branches
    // applies below.
    const bool stepper = !pneumatic && IsStepper(info, axis);
    const bool class3 = info.axisClass[axis] == 3;
    std::vector<Text> captions;
    const GwString blank(" ");
    const GwString control = GwString(" ") + OnlineText(354);
    if (pneumatic)
    {
        // The captions saved by Layout are put back here, because an earlier pass for another kind
        // of axis may have overwritten them. The form supplies no caption for row 7, so it is
        // written for class 3 and blanked otherwise.
        captions = {{kPageVersions, 5, 0, m_flagCaptions[0]},
                    {kPageVersions, 6, 0, m_flagCaptions[1]},
                    {kPageVersions, 7, 0, class3 ? control : blank}};
    }
    else
    {
        captions = {{kPageVersions, 5, 0, stepper ? control : blank},
                    {kPageVersions, 6, 0, blank},
                    {kPageVersions, 7, 0, blank}};
    }
    // the captions follow the axis even when the controller stops answering
    postTexts(captions);
    unsigned long mode = 0, kinds = 0, unitVersion = 0, second = 0, va = 0, vb = 0;
    unsigned long flags[3] = {};
    if (G_op_Online->QueryValues(kOpReadControlWord, nullptr, &mode, 1, 1, 1, 0) == -1)
        return -1;
    // The answer holds one byte per axis, and here the whole byte is compared, unlike the four
    // bits that axisKind uses.
    const int sk = G_op_Online->QueryValues(kOpFoundAxisCodes, nullptr, &kinds, 1, 1, 1, 0);
    if (sk == -1)
        return -1;
    // an axis on the separate pneumatic unit answers its versions there
    const int unit =
        obs::Answered(sk) && ((kinds >> (8 * axis)) & 0xFF) == kAxisKindOnPneumaticUnit ? kPneumaticUnit : 1;
    bool known = true;
    if (pneumatic)
    {
        long n = kSecondVersionParameter;
        if (G_op_Online->QueryValues(kOpVersion, nullptr, &unitVersion, 1, unit, 1, 0) == -1 ||
            G_op_Online->QueryValues(kOpReadDriveParameter, &n, &second, 1, unit, 0, 0) == -1)
            return -1;
    }
    else
    {
        // For an axis on no stepper module, with none before it, this is slot 0, so the version
        // shown is that of the controller itself.
        const int slot = StepperSlot(info, axis);
        known = slot >= 0;
        unitVersion = known ? static_cast<unsigned long>(info.slotVersion[slot]) : 0;
    }
    if (G_op_Online->QueryValues(kOpReadStartProgramA, nullptr, &va, 1, 1, 1, 0) == -1 ||
        G_op_Online->QueryValues(kOpReadStartProgramB, nullptr, &vb, 1, 1, 1, 0) == -1)
        return -1;
    // start program B is there only in the mode that runs two tasks
    const bool twoTasks = (mode & 0xFF) == 2;
    long one = 1, zero = 0, flagParameter = kFlagParameter;
    if (pneumatic)
    {
        // flags[1] comes from status word 1 and flags[0] from status word 0, as the bit tests
        // below expect. The third query is sent only for class 3; otherwise flags[2] stays 0 and
        // row 7 is blank.
        if (G_op_Online->QueryValues(kOpAxisStatus, &one, &flags[1], 1, a, 1, 0) == -1 ||
            G_op_Online->QueryValues(kOpAxisStatus, &zero, &flags[0], 1, a, 1, 0) == -1 ||
            (class3 &&
             G_op_Online->QueryValues(obs::kOpReadParameter, &flagParameter, &flags[2], 1, a, 0, 0) == -1))
            return -1;
    }
    else if (stepper)
    {
        if (G_op_Online->QueryValues(obs::kOpReadParameter, &flagParameter, &flags[1], 1, a, 0, 0) == -1)
            return -1;
    }
    const auto version = [](unsigned long v) {
        // The digits are hexadecimal in the word: 0x0412 becomes "V 4.12". Bits above 11 are cut
        // off.
        return GwString::format("V %d.%02X", static_cast<int>((v >> 8) & 0xF),
                                static_cast<unsigned>(v & 0xFF));
    };
    const auto onOff = [](unsigned long word, int bit)
    { return OnlineText(((word >> bit) & 1) ? 278 : 279); };
    std::vector<Text> out;
    out.push_back({kPageVersions, 0, 1, OnlineText(((mode >> 9) & 1) ? 96 : 87)});
    out.push_back({kPageVersions, 1, 1, known ? version(unitVersion) : blank});
    // Zero counts as no version. It also stays zero for an axis that is not pneumatic, since the
    // parameter is then not read.
    out.push_back({kPageVersions, 2, 1, second ? version(second) : blank});
    out.push_back({kPageVersions, 3, 1, GwString::format("%d", static_cast<int>(va & 0xFF))});
    out.push_back(
        {kPageVersions, 4, 1, twoTasks ? GwString::format("%d", static_cast<int>(vb & 0xFF)) : blank});
    out.push_back({kPageVersions, 5, 1,
                   pneumatic ? onOff(flags[1], 16)
                   : stepper ? onOff(flags[1], 25)
                             : blank});
    out.push_back({kPageVersions, 6, 1, pneumatic ? onOff(flags[0], 24) : blank});
    out.push_back({kPageVersions, 7, 1, pneumatic && class3 ? onOff(flags[2], 25) : blank});
    postTexts(std::move(out));
    return 0;
}

// Asks for one error number and has the link turn it into text. The index is read once at the
// start, so query and result belong together even if the user selects another row meanwhile.
int GwVwStatusFenster::passErrors()
{
    if (!G_op_Online)
        return -1;
    const int idx = m_errorIndex.load();
    unsigned long err = 0;
    // Index 0 sends no argument and gets the pending error; the numbered rows count from 0 on the
    // controller, so row 3 asks for entry 2.
    long n = idx - 1;
    const int st = G_op_Online->QueryValues(kOpPendingError, idx == 0 ? nullptr : &n, &err, 1, 1, 0, 0);
    if (st == -1)
        return -1;
    if (!obs::Answered(st))
        return st;
    // the link's own text for the number, the number itself with it, without a box
    GwString text;
    if (PDCcKAchsenSteuern* link = G_op_Online->Domain())
        link->ShowControllerError(err, &text);
    PostToGui(
        [idx, text](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            if (sw->m_errorText && sw->m_errorText->text() != text)
                sw->m_errorText->set_text(text.c_str());
            // Only if the user has not moved on: showErrorIndex stores its argument and would
            // otherwise undo the newer choice.
            if (sw->m_errorIndex.load() == idx)
                sw->showErrorIndex(idx);
        });
    return 0;
}

namespace
{
// Ties a module code to the name shown and to the command that asks for the bus address, which
// differs between the buses.
struct Bus
{
    int code;
    const char* name;
    int addressOp;
};
constexpr Bus kBuses[] = {
    {6, "DeviceNet", 0xE8},  {7, "PROFIBUS-DP", 0xE0}, {8, "INTERBUS", 0xE2},
    {9, "DeviceNet2", 0xE8}, {14, "CANopen", 0xE8},
};
constexpr int kInterbusAddressOp = 0xE2;

// Codes 0x80 to 0x82 have a different text on INTERBUS, so the bus must be known first. Unlisted
// codes share text 336.
int profileText(unsigned long code, bool interbus)
{
    switch (code)
    {
    case 0x60:
        return 385;
    case 0x61:
        return 386;
    case 0x62:
        return 387;
    case 0x63:
        return 391;
    case 0x64:
        return 388;
    case 0x65:
        return 389;
    case 0x6F:
        return 390;
    case 0x70:
        return 329;
    case 0x71:
        return 330;
    case 0x72:
        return 331;
    case 0x73:
        return 332;
    case 0x80:
        return interbus ? 333 : 329;
    case 0x81:
        return interbus ? 334 : 387;
    case 0x82:
        return interbus ? 335 : 437;
    case 0x83:
        return 438;
    case 0x85:
        return 439;
    case 0x86:
        return 440;
    default:
        return 336;
    }
}

// The error text of a PROFIBUS-DP state; 0 for the state that has none.
int profibusStateText(unsigned long state)
{
    // Three ranges are shifted onto text numbers: state 3 gives 115, 0x71 gives 99 and 0x75 gives
    // 0x65 = 101. For 0x73 the result is 0, and passFieldbus then prints the state itself in
    // hexadecimal; other states get text 60.
    if (state <= 5)
        return static_cast<int>(state) + 112;
    if (state >= 0x70 && state <= 0x72)
        return static_cast<int>(state - 0x70) + 98;
    if (state >= 0x75 && state <= 0x79)
        return static_cast<int>(state) - 0x10;
    return state == 0x73 ? 0 : 60;
}
} // namespace

GwString GwVwStatusFenster::FieldbusVersionText(const unsigned long* q, int count, bool interbus)
{
    if (count >= 5)
    {
        // Packs five digits into one word, four bits each, and takes them apart again below. With
        // the default format the values 1, 2, 0, 3, 0 first give "V 1.20 / 3.0"; the zero after
        // the slash goes together with its point, leaving "V 1.20 / 3".
        const unsigned long p = (q[0] << 16) | (q[1] << 12) | (q[2] << 8) | (q[3] << 4) | q[4];
        GwString format = OnlineText(420);
        if (format.is_empty())
            format = "V %d.%d%d / %d.%d";
        std::string t = GwString::format(format.c_str(), static_cast<int>((p >> 16) & 0xF),
                                         static_cast<int>((p >> 12) & 0xF), static_cast<int>((p >> 8) & 0xF),
                                         static_cast<int>((p >> 4) & 0xF), static_cast<int>(p & 0xF))
                            .c_str();
        // the second version loses its zeros, each with the character in front of it
        const std::size_t slash = t.find('/');
        if (slash != std::string::npos)
            for (std::size_t z; (z = t.find('0', slash + 2)) != std::string::npos;)
                t.erase(z - 1, 2);
        return GwString(t.c_str());
    }
    GwString format = OnlineText(interbus ? 360 : 361);
    if (format.is_empty())
        format = interbus ? "Rev. %d.%d" : "V %d.%d";
    // The short form has both digits in one byte: 0x25 shows as 2 and 5. With no words at all it
    // shows zeros.
    const unsigned long v = count > 0 ? q[0] : 0;
    return GwString::format(format.c_str(), static_cast<int>((v >> 4) & 0xF), static_cast<int>(v & 0xF));
}

// Finds the bus from the module codes, then asks the fieldbus module for its details. The rows
// below the name are filled only when a known bus was found and every query went through.
int GwVwStatusFenster::passFieldbus()
{
    if (!G_op_Online)
        return -1;
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    std::vector<Text> out;
    unsigned long modules = 0;
    int st = G_op_Online->QueryValues(kOpModuleWords, nullptr, &modules, 1, 1, 1, 0);
    if (st == -1)
        return -1;
    const Bus* bus = nullptr;
    bool profibus = false;
    for (int slot = 1; slot <= 5; ++slot)
    {
        // Slot 1 sits in the lowest four bits and slot 5 in bits 16 to 19: a word of 0x70 means
        // code 7, PROFIBUS-DP, in slot 2.
        const int code = static_cast<int>((modules >> (4 * (slot - 1))) & 0xF);
        for (const Bus& b : kBuses)
            if (b.code == code)
            {
                bus = &b; // a later slot wins, but a PROFIBUS-DP module keeps its state row
                profibus = profibus || code == 7;
                out.push_back({kPageFieldbus, 0, 1, GwString(b.name)});
            }
    }
    // Without a known bus the address is still asked with 0xE0, but the answer is not shown.
    const int addressOp = bus ? bus->addressOp : 0xE0;
    const bool interbus = addressOp == kInterbusAddressOp;
    unsigned long profile = 0, firmware = 0, stateWord = 0;
    unsigned long q[5] = {};
    long zero = 0, address = 0;
    double baud = 0;
    bool fiveWords = false;
    // A module of code 7 with version 0x200 or later is asked for five version words, others for
    // one. The same flag chooses the request here and the format in FieldbusVersionText.
    for (int s = 0; s < 6; ++s)
        fiveWords = fiveWords || (info.slotModule[s] == 7 && (info.slotVersion[s] & 0xFFFF) >= 0x200);
    long one = 1;
    if (G_op_Online->QueryValues(0x00, nullptr, &profile, 1, kFieldbusAddress, 1, 0) == -1 ||
        G_op_Online->SendCommand(1, addressOp, &zero, &address) == -1 ||
        G_op_Online->SendCommandGetDouble(kFieldbusAddress, kOpConfiguredConfiguration, nullptr, &baud) ==
            -1 ||
        G_op_Online->QueryValues(kOpModuleWords, fiveWords ? &one : nullptr, q, fiveWords ? 5 : 1,
                                 kFieldbusAddress, 0, 0) == -1 ||
        G_op_Online->QueryValues(kOpVersion, nullptr, &firmware, 1, kFieldbusAddress, 1, 0) == -1 ||
        G_op_Online->QueryValues(kOpModuleState, nullptr, &stateWord, 1, kFieldbusAddress, 1, 0) == -1)
    {
        postTexts(std::move(out)); // the bus name may stand; the rest keeps its texts
        return -1;
    }
    if (bus)
    {
        // An address reported as -1 is displayed as 255.
        if (address == -1)
            address = 255;
        // A low byte of 0xCC is replaced by a fixed version: 0x199 prints as "V 1.99".
        if ((firmware & 0xFF) == 0xCC)
            firmware = 0x199;
        out.push_back({kPageFieldbus, 1, 1, OnlineText(profileText(profile, interbus))});
        out.push_back({kPageFieldbus, 2, 1, interbus ? GwString("") : GwString::format("%ld", address)});
        out.push_back({kPageFieldbus, 3, 1, GwString::format("%.2f kBit/s", baud)});
        out.push_back({kPageFieldbus, 4, 1, FieldbusVersionText(q, fiveWords ? 5 : 1, interbus)});
        out.push_back(
            {kPageFieldbus, 5, 1, GwString::format("V %lX.%02lX", (firmware >> 8) & 0xFF, firmware & 0xFF)});
        // Row 7 holds the state of a PROFIBUS-DP module; for the other buses its caption is
        // blanked.
        if (profibus)
        {
            const int t = profibusStateText(stateWord);
            out.push_back(
                {kPageFieldbus, 7, 1, t ? OnlineErrorText(t) : GwString::format("%02lX", stateWord)});
        }
        else
            out.push_back({kPageFieldbus, 7, 0, GwString(" ")});
    }
    postTexts(std::move(out));
    return 0;
}

// ---- the pneumatic, pressure and motion pages (worker) ------------------------------------------

void GwVwStatusFenster::postTexts(std::vector<Text> texts)
{
    // The list is moved into the posted function, which then owns the texts, so they outlast the
    // worker's pass. Nothing is posted for an empty list.
    if (texts.empty())
        return;
    PostToGui(
        [texts = std::move(texts)](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            for (const Text& t : texts)
                sw->setLabel(t.page, t.row, t.col, t.text);
        });
}

// Sets m_rotary when the axis reports kind 2 and leaves it unchanged on -1. It uses the link
// without a test, so callers must have checked G_op_Online.
int GwVwStatusFenster::readUnits(int address)
{
    long kind = 0;
    const int st = G_op_Online->SendCommand(address, obs::kOpAxisKind, nullptr, &kind);
    if (st != -1)
        m_rotary = kind == 2;
    return st;
}

int GwVwStatusFenster::passPneumatic(const ControllerInfo& info)
{
    if (!G_op_Online)
        return -1;
    const int a = m_axisBit.load();
    const int axis = a == 1 ? 0 : a == 2 ? 1 : a == 4 ? 2 : 3;
    std::vector<Text> out;
    // The page can be open because another axis is pneumatic. For this one the eight values are
    // blanked and the controller is not asked.
    if (!IsPneumatic(info, axis))
    {
        for (int r = 0; r < 8; ++r)
            out.push_back({kPagePneumatic, r, 1, GwString(" ")});
        postTexts(std::move(out));
        return 0;
    }
    if (readUnits(a) == -1)
        return -1;
    // the drive parameters were renumbered with firmware 4.00
    const bool renumbered = info.Firmware() > 0x3FF;
    double va = 0, vb = 0, vc = 0, vd = 0, ve = 0, vh = 0;
    long vf = 0, vg = 0;
    // Firmware 0x412, for example, reads the first drive value from 6007 and firmware 0x390 from
    // 6000. Parameters 5102 and 9 are the same for both.
    long pc = 5102, pd = renumbered ? 6007 : 6000, pe = renumbered ? 6026 : 6001,
         pf = renumbered ? 6004 : 6011, pg = 9, ph = renumbered ? 6012 : 6002;
    const auto ok = [](int st) { return st != -1; };
    // The first -1 ends the chain, and nothing is posted, so the page does not mix new values with
    // old ones.
    if (!ok(G_op_Online->SendDouble(a, obs::kOpPressureA, nullptr, &va)) ||
        !ok(G_op_Online->SendDouble(a, obs::kOpPressureB, nullptr, &vb)) ||
        !ok(G_op_Online->SendCommandGetDouble(a, obs::kOpReadParameter, &pc, &vc)) ||
        !ok(G_op_Online->SendCommandGetDouble(a, kOpReadDriveParameter, &pd, &vd)) ||
        !ok(G_op_Online->SendCommandGetDouble(a, kOpReadDriveParameter, &pe, &ve)) ||
        !ok(G_op_Online->SendCommand(a, kOpReadDriveParameter, &pf, &vf)) ||
        !ok(G_op_Online->SendCommand(a, kOpReadDriveParameter, &pg, &vg)) ||
        !ok(G_op_Online->SendCommandGetDouble(a, kOpReadDriveParameter, &ph, &vh)))
        return -1;
    const char* unit = m_rotary ? "\xB0" : "mm";
    out.push_back({kPagePneumatic, 0, 1, GwString::format("%.1f", va)});
    out.push_back({kPagePneumatic, 1, 1, GwString::format("%.1f", vb)});
    out.push_back({kPagePneumatic, 2, 1, GwString::format("%.1f", vc)});
    out.push_back({kPagePneumatic, 3, 1, GwString::format("%.2f %s ", vd, unit)});
    out.push_back({kPagePneumatic, 4, 1, GwString::format("%.2f s     ", ve)});
    out.push_back({kPagePneumatic, 5, 1, GwString::format("%ld", vf)});
    out.push_back({kPagePneumatic, 6, 1, GwString::format("%ld", vg)});
    out.push_back({kPagePneumatic, 7, 1, GwString::format("%.2f %s ", vh, unit)});
    postTexts(std::move(out));
    return 0;
}

// m_motionState and m_motion live on between passes, so a value the controller did not answer this
// time is shown as last read.
int GwVwStatusFenster::passMotion()
{
    if (!G_op_Online)
        return -1;
    const int a = m_axisBit.load();
    if (readUnits(a) == -1)
        return -1;
    long p = kMotionStatus;
    unsigned long word = 0;
    int st = G_op_Online->QueryValues(obs::kOpReadParameter, &p, &word, 1, a, 0, 0);
    if (st == -1)
        return -1;
    // the state stays as last read when the controller did not answer it
    MotionState& state = m_motionState;
    if (obs::Answered(st))
    {
        state.line = static_cast<int>(word & 0xFFF);
        state.program = static_cast<int>((word >> 12) & 0xFF);
        state.letter = static_cast<int>((word >> 20) & 1);
        state.mode = static_cast<int>((word >> 24) & 0xF);
        state.extended = (word >> 28) & 1;
        state.limit = (word >> 29) & 1;
    }
    double* m = m_motion;
    // Writes the target only for an answered request but returns the raw status, so callers can
    // still stop on -1.
    const auto read = [&](long number, double* into)
    {
        long n = number;
        double v = 0;
        const int s = G_op_Online->SendCommandGetDouble(a, obs::kOpReadParameter, &n, &v);
        if (obs::Answered(s))
            *into = v;
        return s;
    };
    for (int i = 0; i < 3; ++i)
        if (read(207 + i, &m[i]) == -1)
            return -1;
    if (state.mode == 4)
    {
        m[1] *= 2;
        m[2] *= 2;
    }
    if (state.extended)
    {
        // Parameters 246 to 250 go into m[3] to m[7]: three limits for rows 3 to 5, then the two
        // values of row 8.
        for (int i = 0; i < 5; ++i)
            if (read(246 + i, &m[3 + i]) == -1)
                return -1;
        int index = 252;
        long one = 1;
        if (G_op_Online->SendIndexedValue(a, obs::kOpWriteParameter, &index, &one, 0) == -1)
            return -1;
    }
    if (m_axisBit.load() != a)
    {
        // the axis changed meanwhile: these numbers belong to the other one
        for (double& v : m_motion)
            v = 0;
        return 0;
    }
    // Without the extended bit the further values were not read, so nothing is posted and the
    // labels keep their texts.
    if (!state.extended)
        return 0;
    const bool rot = m_rotary;
    std::vector<Text> out;
    const auto num = [](double v) { return GwString::format("%.2f", v); };
    for (int r = 0; r < 3; ++r)
    {
        out.push_back({kPageMotion, r, 0, state.mode == 1 ? GwString("-") : num(m[r])});
        out.push_back({kPageMotion, 3 + r, 0, num(m[3 + r])});
        // With the limit active the smaller value counts: 3.00 against a limit of 2.50 shows 2.50.
        // Mode 1 has no value of its own in column 0, so there the limit itself is shown.
        double limited = m[r];
        if (state.limit)
            limited = state.mode == 1 ? m[3 + r] : std::min(m[r], m[3 + r]);
        out.push_back({kPageMotion, r, 1, num(limited)});
    }
    // In Latin-1 the bytes 0xB0, 0xB2 and 0xB3 are the degree sign and the raised 2 and 3, so a
    // rotary axis reads in thousands of degrees.
    out.push_back({kPageMotion, 3, 1, GwString(rot ? "10 \xB3 \xB0/s" : "m/s")});
    out.push_back({kPageMotion, 4, 1, GwString(rot ? "10 \xB3 \xB0/s\xB2" : "m/s\xB2")});
    out.push_back({kPageMotion, 5, 1, GwString(rot ? "10 \xB3 \xB0/s\xB2" : "m/s\xB2")});
    out.push_back({kPageMotion, 6, 0, GwString::format("%c", 'A' + state.letter)});
    out.push_back({kPageMotion, 6, 1, GwString::format("%2d", state.program)});
    out.push_back({kPageMotion, 7, 0, GwString::format("%3d", state.line)});
    out.push_back({kPageMotion, 7, 1,
                   GwString(state.mode == 1   ? "G00"
                            : state.mode == 2 ? "G01"
                            : state.mode == 4 ? "G02"
                                              : " - ")});
    out.push_back({kPageMotion, 8, 0, num(m[6])});
    out.push_back({kPageMotion, 8, 1, num(m[7])});
    const bool limit = state.limit;
    PostToGui(
        [texts = std::move(out), limit](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            for (const Text& t : texts)
                sw->setLabel(t.page, t.row, t.col, t.text);
            // the limits count only while the controller applies them
            for (int r = 3; r < 6; ++r)
                if (GwCore* l = sw->Label(kPageMotion, r, 0))
                    limit ? l->enable() : l->disable();
        });
    return 0;
}

// With serve false it only finds the sensors and updates the page's presence, caption and toggles;
// with serve true it also reads the values for the selected axis.
int GwVwStatusFenster::passPressure(const ControllerInfo& info, bool serve)
{
    if (!G_op_Online)
        return -1;
    int sensors = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (!IsPneumatic(info, i))
            continue;
        long p = kSensorParameter, v = 0;
        const int st = G_op_Online->SendCommand(1 << i, obs::kOpReadParameter, &p, &v);
        if (st == -1)
            return -1;
        // One bit per axis: sensors on axes 0 and 2 give 5. An unanswered request counts as no
        // sensor.
        if (obs::Answered(st) && v != 0)
            sensors |= 1 << i;
    }
    // Published for UpdatePages, which uses it to offer the page and to enable its toggles.
    m_sensors.store(sensors);
    int sel = m_axisBit.load();
    int axis = sel == 1 ? 0 : sel == 2 ? 1 : sel == 4 ? 2 : 3;
    bool force = false;
    if (sensors)
    {
        // The search below relies on sensors being nonzero, which the enclosing test ensures; with
        // sensors 4 it stops at axis 2. The new axis bit is stored at once, and the posted
        // selectAxis brings the toggles into line.
        if (serve && !((sensors >> axis) & 1))
        {
            // the page shows an axis that has a sensor: the first one
            for (axis = 0; !((sensors >> axis) & 1); ++axis)
            {
            }
            m_axisBit.store(1 << axis);
        }
        long p = kSensorParameter, v = 0;
        const int st = G_op_Online->SendCommand(1 << axis, obs::kOpReadParameter, &p, &v);
        if (st == -1)
            return -1;
        // A parameter value of 2 switches the page from pressure to force: it selects caption 404
        // instead of 403 and the unit N instead of bar.
        force = v == 2;
    }
    const int chosen = axis;
    PostToGui(
        [sensors, force, chosen, serve](GwVwBeobachtenFenster* w)
        {
            auto* sw = static_cast<GwVwStatusFenster*>(w);
            GwCore* page = sw->m_pages[kPagePressure];
            if (!page)
                return;
            if (page->considered() != (sensors ? 1 : 0))
                page->set_considered(sensors ? 1 : 0);
            for (int i = 0; i < 4; ++i)
                if (GwCore* t = sw->m_axisToggles[kPagePressure][i])
                    ((sensors >> i) & 1) ? t->enable() : t->disable();
            if (sensors)
            {
                const GwString caption = OnlineText(force ? 404 : 403);
                if (!caption.is_empty() && page->text() != caption)
                    page->set_text(caption.c_str());
                // Left out while another page is active, so the sensor check does not touch the
                // axis selected there.
                if (serve)
                    sw->selectAxis(chosen);
            }
        });
    if (!serve)
        return 0;
    std::vector<Text> out;
    // The last sensor can vanish while the page is still in front; blanking the six values keeps
    // old readings from standing there.
    if (!sensors)
    {
        for (int r = 0; r < 6; ++r)
            out.push_back({kPagePressure, r, 1, GwString(" ")});
        postTexts(std::move(out));
        return 0;
    }
    const int a = 1 << axis;
    long ps = 30, pn = 9, vs = 0, vn = 0;
    long pp[4] = {26, 29, 28, 228};
    double vp[4] = {};
    if (G_op_Online->SendCommand(a, kOpReadDriveParameter, &ps, &vs) == -1)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (G_op_Online->SendCommandGetDouble(a, kOpReadDriveParameter, &pp[i], &vp[i]) == -1)
            return -1;
    if (G_op_Online->SendCommand(a, kOpReadDriveParameter, &pn, &vn) == -1)
        return -1;
    const char* unit = force ? " N" : " bar";
    // States 3 and 4 map to 408 and 407, so the texts do not follow the state order. An unlisted
    // state gives -1 and falls back to error text 119.
    const int stateText = vs == 1 ? 405 : vs == 2 ? 406 : vs == 3 ? 408 : vs == 4 ? 407 : -1;
    out.push_back({kPagePressure, 0, 1, stateText > 0 ? OnlineText(stateText) : OnlineErrorText(119)});
    out.push_back({kPagePressure, 1, 1, GwString::format("%.1f%s", vp[0], unit)});
    out.push_back({kPagePressure, 2, 1, GwString::format("%.1f%s", vp[1], unit)});
    out.push_back({kPagePressure, 3, 1, GwString::format("%.1f%s", vp[2], unit)});
    out.push_back({kPagePressure, 4, 1, GwString::format("%.2f%s", vp[3], unit)});
    out.push_back({kPagePressure, 5, 1, GwString::format("%ld", vn)});
    postTexts(std::move(out));
    return 0;
}
