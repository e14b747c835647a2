// The parameter dialog of a pneumatic axis "DF_PACHSPARAMETER". It edits a working copy of the
// axis's parameter set on six pages; only OK hands the copy to the axis. Built without being shown
// it gives the axis's print text.
#pragma once

#include <map>

#include "framework/gwvwdialog.h"
#include "gw/gwstring.h"

class PDCcKPAchse;
class ODynQMCParameterPtrArray;
class QMCParameter;

class PCcVKPAchse : public GwVwDialog
{
public:
    // the bound controls, in the order of their names in kControlNames
    enum Ctl
    {
        TC_PARAMETER,
        LB_ACHS_BEZEICHNUNG,
        CB_ZYLINDERTYP,
        FB_ZYLINDERLAENGE,
        FB_ZYLINDERDURCHMESSER,
        CB_ANWENDUNG,
        CB_MESS_SYSTEM,
        FB_MESSSYSTEMLAENGE,
        FB_MESSSYSTEMPARAMETER,
        CB_VENTILTYP,
        FB_VENTIL_CWERT,
        FB_WERKZEUGLAST,
        FB_NUTZLAST,
        FB_GRUNDLAST,
        FB_EINBAULAGE,
        FB_EINBAUVERSATZ,
        FB_PROJEKTNULLPUNKT,
        FB_VERSORGUNGSDRUCK,
        FB_USWE,
        FB_OSWE,
        FB_POS_TOLERANZ,
        FB_POS_KLASSE,
        FB_MAX_V,
        FB_MAX_A,
        FB_REF_V,
        FB_REF_MODUS,
        FB_VERSTAERKUNG,
        FB_DAEMPFUNG,
        FB_FILTER,
        FB_POS_TIMEOUT,
        RB_COME_BACK,
        RB_SOFT_STOP,
        FB_KP,
        FB_KI,
        FB_DK_FILTER,
        FB_DKR_TT,
        FB_DKR_MAX_PD,
        FB_DKR_TK,
        FB_DKR_ST,
        FB_DKR_SF,
        FB_DKR_SFT,
        FB_DKR_MAX_SD,
        FB_DKR_MAX_V,
        TB_DKR_SYSTEM_STOP,
        FB_DKR_MIN_SW,
        FB_DKR_MAX_SW,
        CB_POS_KANAL,
        FB_POS_GAIN,
        FB_POS_OFFSET,
        FB_POS_MODE,
        CB_DK_KANAL,
        FB_DK_GAIN,
        FB_DK_OFFSET,
        FB_DK_MODE,
        FB_IST_GAIN,
        FB_IST_OFFSET,
        kControlCount
    };
    static const char* const kControlNames[kControlCount];

    PCcVKPAchse(PDCcKPAchse* axis, const GwString& name, GwCore* parent);
    ~PCcVKPAchse() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int FocusIn(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int FocusOut(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Select(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // "PCcVKPAchse::Button_CB": the export
    int OtherEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    void SetClosed() override;
    using GwVwDialog::SetNumber;

    int BindControls();
    int ParametersToFields();
    // 0 only without a working copy. Fields the user did not change leave their records alone.
    int FieldsToParameters();
    // 1 when every changed number field holds a number of its format and range; otherwise shows
    // which one does not, gives it the focus and answers 0.
    int CheckFields(bool report = true);
    GwString BuildParameterText(const ODynQMCParameterPtrArray* set);
    int ChooseFromFile();
    int CreatePtaFile();
    void SetForceControlMode(int mode, int reset);
    void ShowBaseLoad(unsigned long ratio);
    void TakeBaseLoad(QMCParameter* record);
    void EnableButtons(bool on);
    // a press of a page's upload or download button (on the GUI thread; the link work goes to the
    // polling worker)
    int Transfer(GwCore* button);
    int RunTransfer(GwCore* button);

    GwCore* Ctl(int i) const { return i >= 0 && i < kControlCount ? controls[i] : nullptr; }
    ODynQMCParameterPtrArray* WorkingCopy() const { return workingCopy; }
    int ForceControlAvailable() const { return forceControl; }
    int TransferChanged() const { return transferChanged; }

    GwCore* controls[kControlCount] = {};
    GwCore* pageDownload = nullptr;
    GwCore* pageUpload = nullptr;
    GwString lastParameterFile;
    PDCcKPAchse* axis = nullptr;
    ODynQMCParameterPtrArray* workingCopy = nullptr;
    int forceControl = 0;
    int transferChanged = 0;
    int messSystem2 = 0;
    int messSystem3 = 0;
    double loadOnEntry = 0;
    double baseLoad = 0;
    double payload = 0;
    int code3Modules = 0;
    int fieldbusModules = 0;
    GwString extendedCaption;
    bool captionTaken = false;
    bool titleDone = false;

private:
    void pageShown(GwCore* page);
    bool tabFrom(GwCore* c, bool back);
    void setNumber(int ctl, double v);
    void fillList(GwCore* combo, GwCore* list, int maxLines = -1);
    void listChoice(int ctl, int entry, bool withSelect);
    bool touched(int ctl) const;
    bool comboTouched(int ctl) const;
    void remember(int ctl);
    void considerAnalog();
    void writeField(GwString& t, int ctl);
    void writeChoice(GwString& t, const char* label, int ctl, bool withGroup);
    void writeGroup(GwString& t, GwCore* group, bool trimmed);

    // what the display wrote into each control, so that OK keeps what the user left alone
    std::map<int, GwString> shownText;
    std::map<int, int> shownPos;
    int shownMessSystem2 = 0;
};

// Runs the dialog modally on a pneumatic axis; 1 when it was built.
int AxRunPneumaticDialog(PDCcKPAchse* axis, GwCore* parent);
