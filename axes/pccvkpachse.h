// The parameter dialog of a pneumatic axis "DF_PACHSPARAMETER". It edits a working copy of the
// axis's parameter set on six pages; only OK hands the copy to the axis (the shared part is
// AxParameterDialog). Built without being shown it gives the axis's print text.
#pragma once

#include <map>

#include "axes/axes_dialog.h"
#include "framework/gwvwdialog.h"
#include "gw/gwstring.h"

class PDCcKPAchse;
class ODynQMCParameterPtrArray;
class QMCParameter;

class PCcVKPAchse : public GwVwDialog, public AxParameterDialog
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
    int ParametersToFields() override;
    int FieldsToParameters() override;
    GwString BuildParameterText(const ODynQMCParameterPtrArray* set);
    void SetForceControlMode(int mode, int reset);
    void ShowBaseLoad(unsigned long ratio);
    void TakeBaseLoad(QMCParameter* record);

    // the enum of the controls hides the shared look-up's name
    GwCore* Ctl(int i) const { return AxParameterDialog::Ctl(i); }
    int ForceControlAvailable() const { return forceControl; }

    PDCcKPAchse* axis = nullptr;
    int forceControl = 0;
    int messSystem2 = 0;
    int messSystem3 = 0;
    double loadOnEntry = 0;
    double baseLoad = 0;
    double payload = 0;
    GwString extendedCaption;
    bool captionTaken = false;

protected:
    GwCore* Window() override { return Core(); }
    bool Closing() const override { return m_closed != 0; }
    void PrepareTransfer(AxTransfer& t) const override;
    void ShowTransferred(bool) override { ParametersToFields(); }

private:
    void pageShown(GwCore* page);
    bool tabFrom(GwCore* c, bool back);
    void setNumber(int ctl, double v);
    void fillList(GwCore* combo, GwCore* list, int maxLines = -1);
    void listChoice(int ctl, int entry, bool withSelect);
    bool comboTouched(int ctl) const;
    void remember(int ctl);
    void rememberTaken();
    void considerAnalog();

    // what the display set in each combo box and button, so that OK keeps what the user left alone
    std::map<int, int> shownPos;
    int shownMessSystem2 = 0;
    // the same as the last take found them (empty, -1: no take since the fill)
    std::map<int, int> takenPos;
    int takenMessSystem2 = -1;
};

// Runs the dialog modally on a pneumatic axis; 1 when it was built.
int AxRunPneumaticDialog(PDCcKPAchse* axis, GwCore* parent);
