// The parameter dialog of a stepper-motor axis "DF_SMACHSPARAMETER": axis data, application data
// with the microstep choice and the resolutions, and the analog channel, on a working copy of the
// axis's set that only OK hands to the axis (the shared part is AxParameterDialog).
#pragma once

#include <map>

#include "axes/axes_dialog.h"
#include "framework/pcncptvw.h"
#include "gw/gwstring.h"

class PDCcKSchrittAchse;
class ODynQMCParameterPtrArray;
class QMCParameter;

class PCcVKSchrittAchse : public PCcVKDialog, public AxParameterDialog
{
public:
    enum Ctl
    {
        TC_PARAMETER,
        EB_ACHS_BEZEICHNUNG,
        EB_MOTOR,
        EB_GETRIEBE,
        FB_SCHRITTE_PRO_UMDREHUNG,
        FB_ZYLINDERLAENGE,
        FB_ZYLINDERDURCHMESSER,
        FB_AUFLOESUNG,
        CB_MIKROSCHRITT,
        FB_AUFLOESUNG_VOLL,
        FB_STARTSTOP_FREQUENZ,
        FB_PROJEKTNULLPUNKT,
        FB_USWE,
        FB_OSWE,
        FB_REF_POS,
        FB_REF_V,
        FB_MAX_V,
        FB_MAX_A,
        FB_REF_MODUS,
        CB_POS_KANAL,
        FB_POS_GAIN,
        FB_POS_OFFSET,
        FB_POS_MODE,
        kControlCount
    };
    static const char* const kControlNames[kControlCount];

    PCcVKSchrittAchse(PDCcKSchrittAchse* axis, const char* resourceName, GwCore* parent);
    ~PCcVKSchrittAchse() override;

    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Help(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // "PCcVKSchrittAchse::Select_CB"
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // "PCcVKSchrittAchse::Button_CB": the export
    int ValueSetKey(GwCore* c, GwEvent* e, const GwUD& ud) override;
    void SetNumber(GwCore* field, double value) override;
    using PCncptVw::Show;

    int BindControls();
    int ParametersToFields() override;
    int FieldsToParameters() override;
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);
    void SetInteger(GwCore* field, int value);
    void ShowMicrosteps(QMCParameter* record);
    void ShowFullStepResolution(int position);
    void ShowMicrostepResolution(int position);
    void ShowClockAndTime(int position);
    static int MicrostepFactor(int position);
    void PrepareClose();
    GwString BuildParameterText();

    // the enum of the controls hides the shared look-up's name
    GwCore* Ctl(int i) const { return AxParameterDialog::Ctl(i); }

    PDCcKSchrittAchse* axis = nullptr;
    unsigned char refreshAfterUpload = 0;
    int refreshAfterFileLoad = 0;
    unsigned char closing = 0;
    bool resolutionDoubled = false;

protected:
    GwCore* Window() override { return Core(); }
    bool Closing() const override { return closing != 0; }
    void PrepareTransfer(AxTransfer& t) const override { t.resetError = true; }
    void ShowTransferred(bool upload) override;
    void ShowFile() override;
    bool SameSet(const ODynQMCParameterPtrArray& old) const override;

private:
    void pageShown(GwCore* page);
    bool hzmt() const;
    int shownChannel = -1;
    int shownMicrostep = -1;
    // as the last take found them (-2: no take since the fill)
    int takenChannel = -2;
    int takenMicrostep = -2;
};

int AxRunStepperDialog(PDCcKSchrittAchse* axis, GwCore* parent);
