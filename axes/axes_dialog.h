// What the pneumatic and the stepper axis dialogs share: a working copy of the axis's set that only
// OK hands to the axis, the controls bound by name, each page's upload and download buttons and
// their transfers, the check of the changed number fields, the ".PTA" file read and written, the
// question on Cancel and the print text's lines. A member dialog is also a view: it gives the
// window, its controls' names and ranges, how its fields show and take the set, and the flags of
// its transfers.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <vector>

#include "axes/axes_transfer.h"
#include "gw/gwcore.h"
#include "gw/gwstring.h"
#include "hardware/qmcparameter.h"

class PDCcKAchse;

class AxParameterDialog
{
public:
    // a number field's range; fields not listed take any number that fits a 32-bit record
    struct Range
    {
        int ctl;
        double min, max;
    };
    // what the print text writes for a record of the set on one page
    struct PrintLine
    {
        long number, index; // index kAnyIndex: the number alone; number kAnyNumber: the index alone
        int page;
        std::function<void()> write;
    };
    static constexpr long kAnyIndex = -2;
    static constexpr long kAnyNumber = -1;

    // The first control named is the pages' tab control. `selection` is the axis selection's kind of
    // file (0 pneumatic, 1 stepper).
    AxParameterDialog(PDCcKAchse* axis, std::span<const char* const> controlNames,
                      std::span<const Range> ranges, int selection);
    virtual ~AxParameterDialog();
    AxParameterDialog(const AxParameterDialog&) = delete;
    AxParameterDialog& operator=(const AxParameterDialog&) = delete;

    GwCore* Ctl(int i) const
    {
        return i >= 0 && static_cast<std::size_t>(i) < controls.size() ? controls[static_cast<std::size_t>(i)]
                                                                       : nullptr;
    }
    ODynQMCParameterPtrArray* WorkingCopy() const { return workingCopy; }
    int TransferChanged() const { return transferChanged; }

    // The row of a member's table (rows with `number` and `index`) that stands for record `r`: by
    // its number, and for the indexed records 0xE4E5 and 0x2E2F by its index too; null when none.
    template <class Row, std::size_t N> static const Row* RowOf(const Row (&rows)[N], const QMCParameter* r)
    {
        const bool indexed = r->number == 0xE4E5 || r->number == 0x2E2F;
        for (const Row& row : rows)
            if (row.number == r->number && (!indexed || row.index == r->index))
                return &row;
        return nullptr;
    }
    virtual int ParametersToFields() = 0;
    // 0 only without a working copy. Fields the user did not change leave their records alone.
    virtual int FieldsToParameters() = 0;
    // 1 when every changed number field holds a number of its format and range; otherwise shows
    // which one does not, gives it the focus and answers 0.
    int CheckFields(bool report = true);
    void EnableButtons(bool on);
    int ChooseFromFile();
    int CreatePtaFile();
    // An event of "Load from file...": pressed with Shift and Ctrl held it writes the shown set to a
    // file instead of running `activate` (the button's plain press); nothing once the dialog closes.
    int FileButtonEvent(const GwEvent* e, const std::function<int()>& activate);
    // a press of a page's upload or download button (on the GUI thread; the link work goes to the
    // polling worker)
    int Transfer(GwCore* button);
    int RunTransfer(GwCore* button);

    std::vector<GwCore*> controls;
    GwCore* pageDownload = nullptr;
    GwCore* pageUpload = nullptr;
    // the last parameter file read
    GwString lastParameterFile;
    ODynQMCParameterPtrArray* workingCopy = nullptr;
    int transferChanged = 0;
    int code3Modules = 0;
    int fieldbusModules = 0;
    bool titleDone = false;

protected:
    // ---- what a member provides
    virtual GwCore* Window() = 0;
    // true once the dialog closes: no transfer and no file work starts then
    virtual bool Closing() const = 0;
    // the flags of a transfer of this kind of axis, once its page group is known
    virtual void PrepareTransfer(AxTransfer& t) const = 0;
    // after a transfer that succeeded (the working copy holds what was uploaded)
    virtual void ShowTransferred(bool upload) = 0;
    // after a file was read into the working copy
    virtual void ShowFile() { ParametersToFields(); }
    // whether the working copy that OK hands over equals the axis's set
    virtual bool SameSet(const ODynQMCParameterPtrArray& old) const;

    // ---- what a member uses
    // f(record, row) for each record of the working copy that a row of `rows` stands for.
    template <class Row, std::size_t N, class F> void ForEachRow(const Row (&rows)[N], F&& f)
    {
        for (int i = 0; workingCopy && i < workingCopy->size(); ++i)
            if (QMCParameter* r = workingCopy->At(i))
                if (const Row* row = RowOf(rows, r))
                    f(r, *row);
    }
    // the controls by name, the page buttons copied into the named rows, the module counts
    void SetUpControls(std::initializer_list<const char*> transferRows);
    // the title takes the axis letter for "%c", once
    void TakeTitle();
    // the shown page's buttons become the transfer buttons; false when `page` is no tab page
    bool TakePageButtons(GwCore* page);
    // the text of each control as shown now: OK keeps what the user leaves alone
    void RememberShown();
    // changed since the fill, or since the last take: a value taken by an export or a download
    // and then set back is taken again
    bool touched(int ctl) const;
    // the texts as the last take found them
    void RememberTaken();
    // OK's work before the window closes: checks, fields into the set, the set to the axis; false
    // when the dialog stays open
    bool TakeOk();
    // Cancel's question after a transfer changed the controller; true when the dialog may close
    bool MayCancel();
    // the window disabled and its poll jobs removed: the dialog is closing
    void Shut();
    void ForgetJobs();
    GwCore* Named(const char* name);

    // text with one blank taken off each end, where there is one
    static GwString TrimmedOnce(GwString t);
    void WriteHeading(GwString& t, const char* page);
    void WriteField(GwString& t, int ctl);
    void WriteChoice(GwString& t, const char* label, int ctl, bool withGroup);
    void WriteGroup(GwString& t, GwCore* group, bool trimmed);
    // the lines of one page, for the records in the set's order
    void WritePage(const std::vector<PrintLine>& lines, int page);

    std::map<int, GwString> shownText;
    std::map<int, GwString> takenText;

private:
    PDCcKAchse* m_axis;
    std::span<const char* const> m_names;
    std::span<const Range> m_ranges;
    int m_selection;
};
