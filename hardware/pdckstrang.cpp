// The controller's strands: the ZQF strand and the stepper strand, with their axes and RT modules.
#include "hardware/pdckhardware.h"

#include <algorithm>

#include "HAUPTFST/services/oparametermanager.h"
#include "framework/globals.h"
#include "framework/popupmenu.h"
#include "gw/gwprofile.h"
#include "hardware/hwdialogs.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "hardware/pdckhardware_p.h"
#include "gw/gwanswers.h"
#include "framework/commands.h"

using namespace hwtree;

namespace
{
// The first empty axis place of the strand; -1 when it is full.
int freeAxisPlace(const PDCcKStrang& s)
{
    // Callers add only into an empty place, so an axis already held is not overwritten; `maxAxes`
    // bounds the search (two for the ZQF strand, one for the stepper strand).
    for (int i = 0; i < s.maxAxes; ++i)
        if (!s.axes[i])
            return i;
    return -1;
}

// A new axis of that class, read from `source`, in the strand's first free place (none when the
// strand or the controller is full): the axes of the controller take their letters again.
template <class Axis> PDCcKAchse* addAxis(PDCcKStrang& s, const GwString& source)
{
    PDCcKQMC400* c = s.Controller();
    const int place = freeAxisPlace(s);
    // Four axes is the limit for the whole controller, because the axis bits run 1, 2, 4, 8. A
    // strand with an empty place is therefore still refused once the other strands hold four
    // between them.
    if (!c || c->AxisCount() >= 4 || place < 0)
        return nullptr;
    PDCcKAchse* a = new Axis(s.frame, s.Entry(), s.project, &s, source, c->AxisBitOf(&s), s.modelCode);
    // The axis has to be in its place before `AxisAfter` and the renumbering run, since both work
    // from the strands' axis places. If the next axis had bit 2 with one letter skipped, its count
    // drops to 0: the new axis takes bit 1 and the next one keeps bit 2.
    s.axes[place] = a;
    // a letter the controller left free before the next axis is the new one's to take
    if (PDCcKAchse* next = c->AxisAfter(a); next && next->lettersSkipped > 0)
        --next->lettersSkipped;
    c->RenumberAxesFrom(&s, 1);
    s.MarkChanged();
    return a;
}

// The axis file the user chooses (kind 0 pneumatic, 1 stepper) becomes the strand's new axis.
int chooseAxisFile(PDCcKStrang& s, GwCore* parentWindow, int kind)
{
    const PPrjDienste& d = PPrjGetDienste();
    GwString file;
    if (!d.axisChooseFile || d.axisChooseFile(kind, parentWindow, file) != 1)
        return 0;
    // `AddAxis` is virtual, so the strand's own class decides which kind of axis is built from the
    // file. The 1 returned afterwards tells that a file was chosen.
    s.AddAxis(file);
    return 1;
}
} // namespace

// =========================================================================================================
// strands

PDCcKStrang::PDCcKStrang(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKQMC400* c, int pos,
                         int code)
    : PDCcKHardwareBasis(fr, pe, pr, c, code), position(pos)
{
}

// `DeleteRTModule` still reaches the controller through `parent` to recompute the channel masks,
// so the controller must outlive its strands. Called from a destructor, it resolves to this
// class's version, not to an override.
PDCcKStrang::~PDCcKStrang()
{
    // Counting down deletes the second module first, so nothing has to move up into place 0 in
    // between.
    for (int i = 1; i >= 0; --i)
        if (rtModules[i])
            DeleteRTModule(i, 0);
    // The axes are deleted directly instead of through `DeleteAxis`, so there is no question and
    // no renumbering while the strand goes. Each place is emptied before its axis is deleted, so
    // that no pointer to a dying axis can be found in it.
    for (int i = 3; i >= 0; --i)
    {
        PDCcKAchse* a = axes[i];
        axes[i] = nullptr;
        delete a;
    }
}

PDCcKQMC400* PDCcKStrang::Controller() const
{
    // The result is null when the parent is missing or is not a controller, which is why callers
    // test it before use.
    return dynamic_cast<PDCcKQMC400*>(parent);
}

int PDCcKStrang::RTModuleCount() const
{
    return (rtModules[0] ? 1 : 0) + (rtModules[1] ? 1 : 0);
}

int PDCcKStrang::AxisCount()
{
    int n = 0;
    // `maxAxes` is 0 until the kind's constructor calls `AddKindEntry`; the second bound keeps the
    // index inside the four-element array.
    for (int i = 0; i < maxAxes && i < 4; ++i)
        if (axes[i])
            ++n;
    return n;
}

void PDCcKStrang::ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (id == TE_ZQFSTRANG || id == TE_SMSTRANG)
        return;
    PDCcKHardwareBasis::ExternControlAktiviert(id, source, event, ud);
}

void PDCcKStrang::ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (!source && !event)
        return;
    switch (id)
    {
    case kCmdInsertObject:
        if (fromMenu(source, event))
            OpenInsertHardwareDialog(frame);
        return;
    case HW_PM_ACHSE:
        if (fromMenu(source, event))
        {
            // A full strand or controller gives null, and then no parameter dialog opens. The menu
            // items are brought up to date either way.
            if (PDCcKAchse* a = AddAxis(GwString()))
                a->OpenParameterDialog(frame);
            if (project)
                project->ManageAxisParamMenuItems();
        }
        return;
    case HW_PM_RTMODUL:
        if (fromMenu(source, event))
            OpenRTModuleDialog(frame);
        return;
    default:
        PDCcKHardwareBasis::ExternControlAktiviert(id, source, event, ud);
        return;
    }
}

// The child is found by its pointer, and the user is asked before it goes. After a no it stays
// where it was, and the parameter menu items are left as they are.
void PDCcKStrang::RemoveChild(PDCcKHardwareBasis* child)
{
    if (!child)
        return;
    for (int i = 0; i < maxAxes && i < 4; ++i)
        if (axes[i] == child)
        {
            if (DeleteAxis(i, 1))
                if (project)
                    project->ManageAxisParamMenuItems();
            return;
        }
    for (int i = 0; i < 2; ++i)
        if (rtModules[i] == child)
        {
            DeleteRTModule(i, 1);
            return;
        }
}

void PDCcKStrang::AttachTreeEntry(TEData* data)
{
    if (!data || !data->entry || !parentEntry || parentEntry->id() != "TE_CONTROLLER")
        return;
    GwTree* t = data->entry->owner();
    if (!t)
        return;
    // The entry is taken from its old spot first and then added under the controller at index
    // `position`, so it is not in the tree twice.
    t->release_entry(data->entry);
    t->add_entry(data->entry, parentEntry, position);
}

void PDCcKStrang::FillInsertPopup(GwVwPopupMenu* popup)
{
    if (!popup)
        return;
    // What cannot be used on this strand is taken out of the popup by asking the virtual `Can...`
    // methods, so a new strand kind only has to answer those correctly. Type -1 asks whether
    // anything at all can be inserted.
    removeItems(popup, {2501, 2506, 2507, 2510, 2511});
    if (!CanPaste())
        popup->RemoveItem(HW_PM_EINFUEGEN);
    if (!CanConfigure())
        popup->RemoveItem(HW_PM_KONFIGURIEREN);
    if (!CanDelete())
        popup->RemoveItem(HW_PM_LOESCHEN);
    if (CanInsert(TE_PNEUACHSE) != 1 && CanInsert(TE_SERVOACHSE) != 1 && CanInsert(TE_SCHRITTACHSE) != 1)
        popup->RemoveItem(HW_PM_ACHSE);
    if (CanInsert(TE_RTMODUL) != 1)
        popup->RemoveItem(HW_PM_RTMODUL);
    popup->HideItem(HW_PM_SERVO);
    insertSubmenu(popup, CanInsert(-1) != 0);
}

// Gives this strand's axes ascending bits, continuing after the strands in earlier slots. Those
// must already have their final bits, so strands have to be renumbered in slot order.
void PDCcKStrang::RenumberAxes()
{
    PDCcKQMC400* c = Controller();
    if (!c)
        return;
    // the letter after the earlier strands' last axis, and how many axes follow this strand's
    int bit = 1, after = 0;
    bool past = false;
    // Each axis found before this strand overwrites `bit`, so the last one counts: if it has bit
    // 2, this strand starts at 4. Axes behind this strand are only counted, because their present
    // bits are about to change.
    for (PDCcKStrang* t : c->strands)
    {
        if (t == this)
            past = true;
        else if (t)
            for (PDCcKAchse* a : t->axes)
            {
                if (a && past)
                    ++after;
                else if (a)
                    bit = a->axisBit << 1;
            }
    }
    // `left` starts as the number of axes from this strand onward and, once lowered in the loop,
    // tells how many still need a letter after the current one.
    int left = AxisCount() + after;
    for (int i = 0; i < maxAxes && i < 4; ++i)
        if (PDCcKAchse* a = axes[i])
        {
            // the letters left free before the axis stay free while the axes after it find theirs
            --left;
            // `8 >> left` is the highest bit that leaves room for the axes behind, and `max`
            // prevents falling back onto a used letter. Two axes in all, the first skipping one:
            // min(1 << 1, 8 >> 1) gives 2, and the second gets 4. With four axes the cap is 8 >> 3
            // = 1, so the first gets 1 despite its skip. `lettersSkipped` itself is unchanged and
            // takes effect again when there is room.
            const int b = std::max(bit, std::min(bit << a->lettersSkipped, 8 >> left));
            a->AssignAxisLetter(b);
            bit = b << 1;
        }
}

int PDCcKStrang::ChooseAxisFromFile(GwCore*)
{
    return 0;
}
PDCcKAchse* PDCcKStrang::AddAxis(const GwString&)
{
    return nullptr;
}
PDCcKRTModul* PDCcKStrang::AddRTModule(int)
{
    // The stepper strand does not override this, so a request for an RT module there yields null.
    return nullptr;
}

// Returns 1 only after a deletion; a bad index, an empty place and a no from the user all give 0.
int PDCcKStrang::DeleteAxis(int index, int ask)
{
    if (index < 0 || index >= maxAxes || index >= 4 || !axes[index])
        return 0;
    if (!deleteConfirmed(*this, ask, axes[index]->GetName()))
        return 0;
    // The following axis must be looked up while this one is still in its place. With bits 2 and 4
    // and skips 1 and 0, deleting the first passes its skip on, so the remaining axis moves to bit
    // 2 and bit 1 stays free.
    PDCcKAchse* a = axes[index];
    // the next axis moves into the deleted one's letter, the letters left free before it stay so
    if (PDCcKQMC400* c = Controller())
        if (PDCcKAchse* next = c->AxisAfter(a))
            next->lettersSkipped += a->lettersSkipped;
    // Closing the gap keeps the strand's axes in order without holes, and the pointer is out of
    // the array before the object is deleted.
    for (int i = index; i < 3; ++i)
        axes[i] = axes[i + 1];
    axes[3] = nullptr;
    delete a;
    if (PDCcKQMC400* c = Controller())
        c->RenumberAxesFrom(this, 1);
    MarkChanged();
    return 1;
}

int PDCcKStrang::DeleteRTModule(int index, int ask)
{
    if (index < 0 || index >= 2 || !rtModules[index])
        return 0;
    if (!deleteConfirmed(*this, ask,
                         PPrjText(286) + " " + PPrjText(291) + " " + GwString(index + 1) + "\n" +
                             rtModules[index]->GetName()))
        return 0;
    PDCcKRTModul* m = rtModules[index];
    // The second module moves up when the first is deleted, so a single remaining module is in
    // place 0. `AddRTModule` relies on this when it picks a place.
    rtModules[index] = index == 0 ? rtModules[1] : nullptr;
    rtModules[1] = nullptr;
    delete m;
    MarkChanged();
    // The masks are recomputed only after the module has left the array, so that it no longer
    // counts.
    if (PDCcKQMC400* c = Controller())
        c->BerechneKanalMasken();
    return 1;
}

void PDCcKStrang::AddKindEntry(int axisLimit, int type, const char* text, const char* bitmapFile,
                               const char* bitmapShown, const GwString& title)
{
    // These fields are set before `AddTreeEntry` so that they are ready when the entry is made; a
    // kind's constructor must not add the entry earlier.
    maxAxes = axisLimit;
    typeId = type;
    textId = text;
    bitmapName = bitmapFile;
    bitmap = sharedBitmap(bitmapShown);
    name = title;
    AddTreeEntry();
}

// ---- ZQF strand ----------------------------------------------------------------------------------------

PDCcKZqfStrang::PDCcKZqfStrang(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKQMC400* c, int pos,
                               int code)
    : PDCcKStrang(fr, pe, pr, c, pos, code)
{
    AddKindEntry(2, TE_ZQFSTRANG, "TE_ZQFSTRANG", "BM_ZQFSTRANG", "BM_ZQFSTRANG",
                 PPrjText(code == 11   ? 339
                          : code == 15 ? 338
                                       : 428));
}

PDCcKZqfStrang::~PDCcKZqfStrang() = default;

int PDCcKZqfStrang::InputCount()
{
    // `sumOf` reads the data member of each module held and skips empty places, so a strand
    // without modules gives 0.
    return sumOf(rtModules, &PDCcKRTModul::inputCount);
}
int PDCcKZqfStrang::OutputCount()
{
    return sumOf(rtModules, &PDCcKRTModul::outputCount);
}

int PDCcKZqfStrang::CanInsert(int type)
{
    PDCcKQMC400* c = Controller();
    bool axis = AxisCount() < maxAxes && c && c->AxisCount() < 4;
    // A second module is possible only while the strand still lacks inputs or outputs. One module
    // with 8 inputs and no outputs leaves room; one with both closes the strand. Which direction
    // the new module may have is not decided here.
    bool rt = RTModuleCount() < 2 && (InputCount() == 0 || OutputCount() == 0);
    switch (type)
    {
    case TE_PNEUACHSE:
    case TE_SCHRITTACHSE:
        return axis ? 1 : 0;
    case TE_RTMODUL:
        return rt ? 1 : 0;
    case -1:
        return axis || rt ? 1 : 0;
    default:
        return 0;
    }
}

int PDCcKZqfStrang::CanPaste()
{
    int kind = 0;
    GwString text;
    if (!PPrjPasteFromClipboard(&kind, text))
        return 0;
    if (kind == TE_PNEUACHSE)
        return CanInsert(TE_PNEUACHSE);
    if (kind == TE_RTMODUL)
    {
        GwCore* table = HwRTModuleTable();
        // The mask drops the input and output flag bits and leaves the module number: 0x8005 is
        // looked up as 5. A number without a table row cannot be pasted.
        int r = HwFindRow(table, GwString(text.to_int() & 0x3FFF), 0);
        if (r < 0)
            return 0;
        int in = HwCell(table, r, 2).to_int(), out = HwCell(table, r, 3).to_int();
        // Each direction may come from one module only. Beside a module with 8 inputs, one with 0
        // inputs and 8 outputs is accepted, while one with inputs is refused.
        return RTModuleCount() < 2 && (InputCount() == 0 || in == 0) && (OutputCount() == 0 || out == 0) ? 1
                                                                                                         : 0;
    }
    return 0;
}

void PDCcKZqfStrang::Paste()
{
    int kind = 0;
    GwString text;
    // `CanPaste` keeps its clipboard text to itself, so it is read again here. The module value is
    // passed on with its flag bits, unlike the masked number used for the lookup.
    if (!CanPaste() || !PPrjPasteFromClipboard(&kind, text))
        return;
    if (kind == TE_RTMODUL)
        AddRTModule(text.to_int());
    else if (kind == TE_PNEUACHSE)
        AddAxis(text);
}

int PDCcKZqfStrang::ChooseAxisFromFile(GwCore* parentWindow)
{
    return chooseAxisFile(*this, parentWindow, 0);
}

PDCcKAchse* PDCcKZqfStrang::AddAxis(const GwString& source)
{
    return addAxis<PDCcKPAchse>(*this, source);
}

PDCcKRTModul* PDCcKZqfStrang::AddRTModule(int value)
{
    // The module's tree entry hangs below this strand's, so the strand needs its own entry first.
    // The rule about inputs and outputs is not checked here; callers ask `CanInsert` or `CanPaste`
    // beforehand.
    if (RTModuleCount() >= 2 || !entryData)
        return nullptr;
    int place = rtModules[0] ? 1 : 0;
    rtModules[place] = new PDCcKRTModul(frame, Entry(), project, this, value);
    MarkChanged();
    RefreshTreeEntry();
    return rtModules[place];
}

// ---- stepper strand -----------------------------------------------------------------------------------

PDCcKSmStrang::PDCcKSmStrang(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKQMC400* c, int pos,
                             int code)
    : PDCcKStrang(fr, pe, pr, c, pos, code)
{
    // A stepper strand holds one axis, so a second is refused even when the controller has letters
    // left.
    AddKindEntry(1, TE_SMSTRANG, "TE_SMSTRANG", "BM_ZQFSTRANG", "BM_SMSTRANG", PPrjText(340));
}

PDCcKSmStrang::~PDCcKSmStrang() = default;

int PDCcKSmStrang::CanInsert(int type)
{
    // Stepper axes are the only thing this strand takes; -1 therefore gets the same answer as
    // asking for such an axis.
    if (type != TE_SCHRITTACHSE && type != -1)
        return 0;
    PDCcKQMC400* c = Controller();
    return AxisCount() < maxAxes && c && c->AxisCount() < 4 ? 1 : 0;
}

int PDCcKSmStrang::CanPaste()
{
    int kind = 0;
    GwString text;
    if (!PPrjPasteFromClipboard(&kind, text) || kind != TE_SCHRITTACHSE)
        return 0;
    return CanInsert(TE_SCHRITTACHSE);
}

void PDCcKSmStrang::Paste()
{
    int kind = 0;
    GwString text;
    // The kind is tested again because the clipboard is read a second time after `CanPaste`.
    if (CanPaste() && PPrjPasteFromClipboard(&kind, text) && kind == TE_SCHRITTACHSE)
        AddAxis(text);
}

int PDCcKSmStrang::ChooseAxisFromFile(GwCore* parentWindow)
{
    return chooseAxisFile(*this, parentWindow, 1);
}

PDCcKAchse* PDCcKSmStrang::AddAxis(const GwString& source)
{
    return addAxis<PDCcKSchrittAchse>(*this, source);
}
