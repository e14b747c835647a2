/*
 * Carries the common work of the axis parameter dialogs: editing a working copy of a parameter
 * set, loading and saving it, printing it and exchanging it with the controller. The axis keeps
 * its own set until TakeOk hands the working copy over. Derived dialogs supply the steps between
 * fields and parameters, which the methods here call after checking the entries. A transfer may
 * run as a queued job, so RunTransfer touches window and working copy only inside AxOnGui and lets
 * the transfer itself work on a separate copy.
 */
#include "axes/axes_dialog.h"

#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/thread_mgr.h"
#include "axes/achsauswahl.h"
#include "axes/axes_common.h"
#include "gw/gwanswers.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"

namespace
{
// Bound for number fields that have no entry in the range table.
constexpr double kMaxAny = 2147483647.0;

// Entry point of a queued transfer: the job data carries the dialog as a bare pointer, so the
// dialog must outlive the job.
int transferJob(GwCore* button, GwEvent*, GwUD* data)
{
    auto* dlg = data ? static_cast<AxParameterDialog*>(data->pointer()) : nullptr;
    if (dlg && button)
        dlg->RunTransfer(button);
    return 1;
}
} // namespace

// The position in the name table is the control's number throughout: it indexes the controls, the
// remembered texts and the range entries.
AxParameterDialog::AxParameterDialog(PDCcKAchse* axis, std::span<const char* const> controlNames,
                                     std::span<const Range> ranges, int selection)
    : controls(controlNames.size(), nullptr), m_axis(axis), m_names(controlNames), m_ranges(ranges),
      m_selection(selection)
{
}

AxParameterDialog::~AxParameterDialog()
{
    // Null after a successful TakeOk with an axis, which then owns the set.
    delete workingCopy;
}

GwCore* AxParameterDialog::Named(const char* name)
{
    GwCore* f = Window();
    return f ? f->child(name) : nullptr;
}

void AxParameterDialog::SetUpControls(std::initializer_list<const char*> transferRows)
{
    GwCore* f = Window();
    if (!f)
        return;
    for (std::size_t i = 0; i < m_names.size(); ++i)
        controls[i] = f->frame_child(m_names[i]);
    AxAddPageButtons(f, transferRows);
    if (PDCcKQMC400* c = AxControllerOf(m_axis))
    {
        // The three module types are counted together; without a controller both counts keep their
        // values.
        fieldbusModules = c->AnzahlModuleVomTyp(7) + c->AnzahlModuleVomTyp(9) + c->AnzahlModuleVomTyp(14);
        code3Modules = c->AnzahlModuleVomTyp(3);
    }
}

void AxParameterDialog::TakeTitle()
{
    GwCore* f = Window();
    if (titleDone || !f)
        return;
    // Set even when the title holds no placeholder, so the title is looked at once.
    titleDone = true;
    GwString t = f->title();
    if (t.contains("%c"))
    {
        // A missing axis or a zero letter shows as a blank; with the letter X, "Axis %c" becomes
        // "Axis X".
        const char letter = m_axis ? m_axis->AxisLetter() : ' ';
        t.replace("%c", GwString(std::string(1, letter ? letter : ' ')).c_str());
        f->set_title(t.left(127).c_str());
    }
}

bool AxParameterDialog::TakePageButtons(GwCore* page)
{
    if (!page || !page->is_subclass(GwTABPAGE_CLASS))
        return false;
    // From here on these two are the buttons of the page in front. RunTransfer refuses any other
    // button, and a page without them leaves null.
    pageDownload = page->child("PB_DOWNLOAD");
    pageUpload = page->child("PB_UPLOAD");
    if (pageDownload)
        pageDownload->enable();
    if (pageUpload)
        pageUpload->enable();
    return true;
}

// Starts a new comparison base for the fields and drops the second one, which described older
// texts.
void AxParameterDialog::RememberShown()
{
    shownText.clear();
    takenText.clear();
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        if (Ctl(i))
            shownText[i] = Ctl(i)->text();
}

// Keeps a second snapshot beside the shown texts, which stay as they are.
void AxParameterDialog::RememberTaken()
{
    takenText.clear();
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        if (Ctl(i))
            takenText[i] = Ctl(i)->text();
}

namespace
{
// The last argument is the answer for a control that has no remembered text.
bool differs(const std::map<int, GwString>& kept, int ctl, GwCore* c, bool missing)
{
    auto it = kept.find(ctl);
    return it == kept.end() ? missing : it->second.compare(c->text()) != 0;
}
} // namespace

bool AxParameterDialog::touched(int ctl) const
{
    GwCore* c = Ctl(ctl);
    if (!c)
        return false;
    // Either snapshot can make a field count as touched. Shown "10", taken "12" and then typed
    // back to "10", it equals the shown text but still differs from the taken one. Without a shown
    // text it counts as touched; without a taken text that half says no.
    return differs(shownText, ctl, c, true) || differs(takenText, ctl, c, false);
}

int AxParameterDialog::CheckFields(bool report)
{
    for (int ctl = 0; ctl < static_cast<int>(controls.size()); ++ctl)
    {
        GwCore* c = Ctl(ctl);
        // Fields still showing their original text are skipped, so a loaded value outside the
        // range does not block the dialog until someone edits it.
        if (!c || !c->is_subclass(GwFMTEDITBUTTON_CLASS) || !differs(shownText, ctl, c, true))
            continue;
        double lo = -kMaxAny, hi = kMaxAny;
        // The loop does not stop at a match, so a later entry for the same control wins.
        for (const Range& r : m_ranges)
            if (r.ctl == ctl)
                lo = r.min, hi = r.max;
        const AxNumberCheck k = AxCheckNumber(c, lo, hi);
        if (k == AxNumberCheck::Ok)
            continue;
        if (report)
            AxReportBadNumber(c, k, lo, hi, Window());
        // The first bad field ends the check, so one message appears at a time.
        return 0;
    }
    return 1;
}

void AxParameterDialog::EnableButtons(bool on)
{
    GwCore* ok = Named("PB_OK");
    GwCore* cancel = Named("PB_ABBRUCH");
    // Without both closing buttons nothing is switched, not even the page's transfer buttons,
    // which may be null themselves.
    if (!ok || !cancel)
        return;
    for (GwCore* b : {ok, cancel, pageDownload, pageUpload})
        if (b)
            on ? b->enable() : b->disable();
}

// ---- closing ----------------------------------------------------------------------------------------------

bool AxParameterDialog::SameSet(const ODynQMCParameterPtrArray& old) const
{
    // The description is compared separately, so a changed description alone also marks the axis
    // as changed. The working copy must exist.
    return old.ParameterSetsEqual(*workingCopy) && old.description.compare(workingCopy->description) == 0;
}

bool AxParameterDialog::TakeOk()
{
    if (Closing() || !workingCopy)
        return false;
    // The check comes first, so no unchecked entry reaches the working copy; a failure leaves the
    // dialog open to its caller with the axis untouched.
    if (!CheckFields() || !FieldsToParameters())
        return false;
    if (m_axis)
    {
        ODynQMCParameterPtrArray* old = m_axis->parameterSet;
        // The comparison needs both sets and has to come before the handover.
        if (!old || !SameSet(*old))
            m_axis->MarkChanged();
        m_axis->parameterSet = workingCopy;
        // Ownership has passed to the axis; the pointer must be cleared or the destructor would
        // delete the axis's set. The old set goes only after the axis points to the new one.
        workingCopy = nullptr;
        delete old;
        m_axis->AssignAxisLetter(m_axis->axisBit);
    }
    return true;
}

bool AxParameterDialog::MayCancel()
{
    // The question appears only when a transfer left the working copy different from the axis's
    // set.
    return !transferChanged || PPrjMessage("MX_W_002", GwString(), 0, Window()) == kAnswerOk;
}

void AxParameterDialog::Shut()
{
    if (GwCore* f = Window())
    {
        f->disable();
        // Jobs registered for this window are withdrawn, because they refer to the dialog by
        // pointer.
        if (OThreadManager::Exists())
            OThreadManager::UnregisterFrameJobs(f);
    }
}

// Withdraws the jobs as Shut does but leaves the window enabled.
void AxParameterDialog::ForgetJobs()
{
    if (GwCore* f = Window(); f && OThreadManager::Exists())
        OThreadManager::UnregisterFrameJobs(f);
}

// ---- files ------------------------------------------------------------------------------------------------

int AxParameterDialog::ChooseFromFile()
{
    GwString path;
    auto* owner = m_axis ? dynamic_cast<PDCcKHardwareBasis*>(m_axis->GetParentItem()) : nullptr;
    if (!AxRunAxisSelection(m_selection, Window(), owner, path))
        return 0;
    // into a copy: the working copy changes only when the whole file was read
    auto* fresh = new ODynQMCParameterPtrArray(*workingCopy);
    const int r = fresh->ReadParameterFileComplete(path, true);
    // Anything but 1 discards the fresh copy. The message appears for a damaged file or one that
    // exists but does not fit; a path without a file ends silently unless the reading gave -1.
    if (r != 1)
    {
        delete fresh;
        if (r == -1 || PPrjFileExists(path))
            PPrjMessage("MX_I_079", path, 0, Window());
        return 0;
    }
    // Remembered so that CreatePtaFile can propose the same name.
    lastParameterFile = path;
    delete workingCopy;
    workingCopy = fresh;
    ShowFile();
    return 1;
}

int AxParameterDialog::FileButtonEvent(const GwEvent* e, const std::function<int()>& activate)
{
    if (Closing())
        return 1;
    // The same button exports with Shift and Ctrl held and otherwise performs the action passed
    // in.
    if (AxExportGesture(e))
        return CreatePtaFile();
    return activate();
}

int AxParameterDialog::CreatePtaFile()
{
    if (!workingCopy || !CheckFields())
        return 1;
    const GwString proposed =
        lastParameterFile.is_empty() ? GwString("*.PTA") : PPrjBuildPath(1, lastParameterFile);
    GwString path;
    if (!AxChooseSaveFile(Window(), proposed, path))
        return 1;
    // Done only after a path was chosen, so leaving the selector does not change the working copy.
    FieldsToParameters();
    workingCopy->WriteParameterFileChecked(path);
    return 1;
}

// ---- the print text ---------------------------------------------------------------------------------------

GwString AxParameterDialog::TrimmedOnce(GwString t)
{
    // Removes at most one blank at each end: "  A " becomes " A". The length is tested again
    // because a single blank is already gone after the first step.
    if (t.length() > 0 && t.at(0) == ' ')
        t.remove_first(1);
    if (t.length() > 0 && t.at(t.length() - 1) == ' ')
        t.remove_last(1);
    return t;
}

void AxParameterDialog::WriteHeading(GwString& t, const char* page)
{
    GwCore* p = Named(page);
    t += GwString("*****\t") + (p ? p->text() : GwString()) + "\n";
}

void AxParameterDialog::WriteField(GwString& t, int ctl)
{
    GwCore* c = Ctl(ctl);
    if (!c)
        return;
    // Each line has three columns parted by tabs; a dash fills the unit column when the field has
    // no unit.
    const GwString unit = c->suffix();
    t += c->prompt() + "\t" + c->text() + "\t" + (unit.is_empty() ? GwString("-") : unit) + "\n";
}

void AxParameterDialog::WriteChoice(GwString& t, const char* label, int ctl, bool withGroup)
{
    GwCore* c = Ctl(ctl);
    if (!c)
        return;
    GwCore* l = Named(label);
    // The text of the control's parent goes in front, which tells apart equal labels in different
    // groups.
    if (withGroup)
        t += TrimmedOnce(c->parent() ? c->parent()->text() : GwString()) + "-";
    t += (l ? l->text() : GwString()) + "\t" + c->text() + "\t \n";
}

void AxParameterDialog::WriteGroup(GwString& t, GwCore* group, bool trimmed)
{
    if (group)
        t += "*****\t - " + (trimmed ? TrimmedOnce(group->text()) : group->text()) + "\n";
}

// The records in the set's order, each written by the first line of the page that names it.
void AxParameterDialog::WritePage(const std::vector<PrintLine>& lines, int page)
{
    for (int i = 0; workingCopy && i < workingCopy->size(); ++i)
    {
        const QMCParameter* r = workingCopy->At(i);
        if (!r)
            continue;
        for (const PrintLine& l : lines)
        {
            if (l.page != page)
                continue;
            // A line can leave one half of the key open: with kAnyNumber only the index must
            // agree, with kAnyIndex only the number, otherwise both.
            const bool match = l.number == kAnyNumber ? r->index == l.index
                               : l.index == kAnyIndex ? r->number == l.number
                                                      : r->number == l.number && r->index == l.index;
            if (match)
            {
                l.write();
                // Stops a record from being written twice on a page; an open line may still serve
                // several records.
                break;
            }
        }
    }
}

// ---- transfers --------------------------------------------------------------------------------------------

int AxParameterDialog::Transfer(GwCore* button)
{
    if (Closing() || !button || !AxGoOnline(Window()))
        return 1;
    // A non-zero answer means the job was taken and transferJob will call RunTransfer later;
    // otherwise the transfer runs right here.
    if (AxQueueTransfer(button, &transferJob, this))
        return 1;
    return RunTransfer(button);
}

// Works in three steps: collect everything on the GUI thread, transfer on the calling thread, then
// show the result on the GUI thread. The closures may capture locals by reference because AxOnGui
// waits for them.
int AxParameterDialog::RunTransfer(GwCore* button)
{
    bool go = false, down = false;
    AxTransfer t;
    ODynQMCParameterPtrArray* copy = nullptr;
    AxOnGui(
        [&]
        {
            if (Closing() || !workingCopy || !m_axis || (button != pageDownload && button != pageUpload))
                return;
            down = button == pageDownload;
            // what would go out must be numbers of their fields first
            if (down && !CheckFields())
                return;
            // Locked after the checks, so an early return leaves the buttons usable; the last step
            // unlocks them whatever the transfer gave.
            EnableButtons(false);
            GwCore* page = Ctl(0) ? Ctl(0)->active_page() : nullptr; // the pages' tab control
            t.window = Window();
            t.pageText = page ? page->text() : GwString();
            t.group = AxPageGroup(page ? page->id() : GwString(), m_selection == 1);
            // For a download the entries must be in the working copy before it is duplicated, or
            // the old values would go out.
            if (down)
                FieldsToParameters();
            copy = new ODynQMCParameterPtrArray(*workingCopy);
            go = true;
        });
    // The copy is still null at this point, so nothing has to be freed.
    if (!go)
        return 1;
    t.axis = m_axis;
    t.download = down;
    t.set = copy;
    PrepareTransfer(t);
    const int r = AxRunPageTransfer(t);
    AxOnGui(
        [&]
        {
            if (r == 0)
            {
                // the dialog takes the controller's values only when all of them came
                if (!down)
                {
                    delete workingCopy;
                    workingCopy = copy;
                    // The dialog owns the set now; null keeps the delete at the end from freeing
                    // it. After a download or a failed upload the copy is still set and is freed
                    // there.
                    copy = nullptr;
                }
                ShowTransferred(!down);
            }
            // a transfer stopped by its checks leaves the flag as it was
            if (t.started && m_axis && m_axis->parameterSet && workingCopy)
                transferChanged = m_axis->parameterSet->ParameterSetsEqual(*workingCopy) ? 0 : 1;
            EnableButtons(true);
            if (GwCore* f = Window())
                f->set_focus();
        });
    delete copy;
    return 1;
}
