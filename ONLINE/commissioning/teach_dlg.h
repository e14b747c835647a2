// The teach dialog "DF_TEACHEN": move the axes to a position and take the coordinates reached
// over as one of 100 positions. With a position list (teach mode) the positions are the list's
// rows and entering writes the list row; without one (optimise mode) they are the controller's
// position registers "@0" .. "@99". Its controller traffic runs on the GUI thread with polling
// suspended; the commands themselves are a KTeachLauf.
#pragma once

#include <array>

#include "DINPROG/poslist.h"
#include "ONLINE/commissioning/online_dlg.h"
#include "ONLINE/commissioning/teach_lauf.h"

class PDCcKPositionsListe;

class GwVwTeachDlg : public GwVwOnlineDlg
{
public:
    GwVwTeachDlg(const GwString& resourceName, GwCore* parent, PDCcKPositionsListe* list);
    ~GwVwTeachDlg() override;

    // Ready when the set-up reached the controller and found its controls.
    int MapToInterfaceObject();

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Value(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Leave(GwCore* c, GwEvent*, const GwUD&) override { return LeaveAtOnce(c); }
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);

    // Confirmation, axes stopped, the dialog modal; `list` null opens the optimise mode.
    static void Open(GwCore* parent, PDCcKPositionsListe* list);

    KTeachLauf& Run() { return m_run; }
    bool TeachMode() const { return m_list != nullptr; }
    static const GwFuncDesc* Callbacks();

    // Period of the live position display.
    static unsigned RefreshMs;

private:
    void InitDisplay();
    void FillPositionChoice();
    bool PrepareAxis();
    void ShowLive();
    void ShowChosenPosition();
    void Enter();
    std::array<std::string, 4> LabelTexts() const;
    void SetLabel(int index, const std::string& text);
    // After a failed transaction the dialog ends, the focus taken from the control that failed.
    bool Failed() override;

    KTeachLauf m_run;
    PDCcKPositionsListe* m_list;
    PositionsSatz oPositionsSatz;
    int iPositionsNummer = 0;
    std::array<bool, 4> m_offered{};
    GwCore* gwCp_TB_RELATIV = nullptr;
    GwCore* gwCp_LB_POSITION = nullptr;
    GwCore* gwCp_CB_COMBOBOX = nullptr;
    std::array<GwCore*, 4> gwCp_LB{};
};

// The teach commands: 720 of the online menu (optimise mode) and the position list's teach entry
// (teach mode, through the project's command hook). Part of CommissioningInstall.
void CommissioningInstallTeach();
