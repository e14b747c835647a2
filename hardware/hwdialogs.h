// The hardware dialogs: the RT module dialog "DF_RTMODUL" and the insert-hardware dialog
// "DF_HARDWARE_EINFUEGEN". Both run modally under the item they work on.
#pragma once

#include "framework/pcncptvw.h"
#include "framework/pcontrol.h"
#include "HAUPTFST/services/prjdienste.h"

class PDCcKRTModul;
class PDCcKHardwareBasis;

class PCcVKDRTModul : public PCcVKDialog
{
public:
    PCcVKDRTModul(PDomCnpt* cnpt, const char* resourceName, GwCore* parent);
    ~PCcVKDRTModul() override;

    int BindControls();
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override
    {
        (void)c, (void)e, (void)ud;
        return 1;
    }
    int Help(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    // the description file's "PCcVKDRTModul::Select_CB" arrives here
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);
    using PCncptVw::Show;

    void Fill();
    void ApplySelection();

    PDCcKRTModul* module = nullptr;
    GwCore* typeCombo = nullptr;
    GwCore* inputsLabel = nullptr;
    GwCore* outputsLabel = nullptr;
    GwCore* moduleTable = nullptr;

private:
    void showRow(int row);
};

class PCcVKDHardwareEinfuegen : public PCcVKDialog
{
public:
    PCcVKDHardwareEinfuegen(PDomCnpt* cnpt, const char* resourceName, GwCore* parent);
    ~PCcVKDHardwareEinfuegen() override;

    int BindControls();
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Help(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    using PCncptVw::Show;

    void SetupChoices();
    int ApplyChoice();

    GwCtrlVw qmc;
    GwCtrlVw vdr;
    GwCtrlVw rtModul;
    GwCtrlVw achse;

private:
    PDCcKHardwareBasis* item();
};

// Runs a hardware dialog modally and deletes it, which takes its kit window with it; 0 when its
// resource gave no window.
template <class Dlg> int HwRunModal(Dlg* dlg)
{
    if (!dlg->Core())
    {
        delete dlg;
        return 0;
    }
    PPrjBeginModal();
    dlg->Go(1);
    PPrjEndModal();
    delete dlg;
    return 1;
}
