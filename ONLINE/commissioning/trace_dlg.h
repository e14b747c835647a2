// The trace configuration "DF_TRACEKONFIG": for each axis X, Y, Z, U whether the controller
// records a trace, which variables (at most ten, from the trace-variable catalogue) and how often.
// The whole configuration is the four trace heads of the settings (section "ONLINE"); on OK they
// are stored, turned into the axis-control domain's configuration words and sent down.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "framework/gwview.h"
#include "gw/gwprofile.h"
#include "ONLINE/link/controller_info.h"

class OTraceListe;
class PDCcKAchsenSteuern;

class GwVwTraceDlg : public GwView
{
public:
    // The catalogue is the parameter-list service's; tests may hand in a table of their own.
    GwVwTraceDlg(const GwString& resourceName, GwCore* parent, GwCore* catalogueTable = nullptr);
    ~GwVwTraceDlg() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int Value(GwCore* c, GwEvent* e, const GwUD& ud);
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);

    int LoadSettings();
    int FindControls();
    int FillDialog();
    void AddVariables(bool defaults);
    void RemoveSelected(GwCore* list);
    void CopyCurrentList(GwCore* list);
    int SaveSettings();
    // The heads into the domain's configuration words and trace-on flags; reads no control, so it
    // works on a dialog that was never shown.
    void ApplyTraceHeads(PDCcKAchsenSteuern* domain);

    const std::string& Head(int axis) const { return gwsTraceHead[static_cast<std::size_t>(axis)]; }
    static const GwFuncDesc* Callbacks();

    // What the last dialog left, for the next one of this program run.
    static std::array<int, 4> iAbtastIndex;
    static bool bAlleAchsen;

private:
    ControllerInfo Info() const;
    // The axis of a per-axis list: the order of its page among the tab control's pages.
    int AxisOfList(GwCore* list) const;
    void SelectSample(int axis, int index);

    std::unique_ptr<OTraceListe> op_TraceListe;
    bool bAchseEin = false;
    GwCore* gwCp_PB_DEFAULT = nullptr;
    GwCore* gwCp_PB_ADD = nullptr;
    GwCore* gwCp_PB_REMOVE = nullptr;
    GwCore* gwCp_SL_AKTUELL = nullptr;
    std::array<GwCore*, 4> gwCp_TB_ACHSE{};
    GwCore* gwCp_TB_ALLE = nullptr;
    GwCore* gwCp_SL_MWA = nullptr;
    GwCore* gwCp_TC_ACHSEN = nullptr;
    std::array<GwCore*, 4> gwCp_SL_MWS{};
    std::array<GwCore*, 4> gwCp_CB_ABT{};
    std::unique_ptr<GwProfile> op_Profil;
    std::array<std::string, 4> gwsTraceHead;
};

// The openers of the axis-control domain. `show` runs the dialog modally (it sends the
// configuration itself on OK); without it the stored heads are applied and, with `download`, sent.
int OpenTraceDialog(PDCcKAchsenSteuern* domain, int show, GwCore* busyWindow, int download);
// The configuration of every traced axis on an axis-interface module as its trace list; 0 ok, 1
// failed (the last command is repeated, which reports why).
int DownloadTraceConfig(PDCcKAchsenSteuern* domain);
// The recorded traces into the charts' online data; 0 ok, -5 the user kept the data held.
int UploadTraces(PDCcKAchsenSteuern* domain, GwCore* parent);

// Commands 743 (the dialog) and 630 (the upload) of the online menu; part of CommissioningInstall.
void CommissioningInstallTrace();
