// The observation-window selection: a modeless dialog that lists the window kinds the connected
// controller has, opens and closes them from the list, all at once, and switches the test mode.
#pragma once

#include <vector>

#include "framework/gwview.h"

class PDCcKBeobachten;

class PCcVKDBeobachtenDialog : public GwView
{
public:
    PCcVKDBeobachtenDialog(PDCcKBeobachten* domain, GwCore* owner);
    ~PCcVKDBeobachtenDialog() override;

    // One toggle row per available kind, each set while its window is visible.
    void Refresh();
    // The toggle of row r, or null.
    GwCore* Row(int r) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // kit events: the list fills row e->value() ("PCcVKDBeobachtenDialog::RowFill_CB"); a toggle
    // switched ("PCcVKDBeobachtenDialog::Value_CB") goes to its own operation
    int RowFill(GwCore* list, GwEvent* e, const GwUD& ud);
    int ValueChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int Close(GwCore* c, GwEvent* e, const GwUD& ud);
    // The caption of a kind's row: its menu item, after its submenu's caption for grouped kinds.
    static GwString RowText(int kind);

private:
    // what a switched toggle asks for: a row's window, all of them, the test mode
    void RowToggled(GwCore* c);
    void AllChanged(GwCore* c);
    void TestModeChanged(GwCore* c);

    PDCcKBeobachten* m_domain;
    GwCore* m_list = nullptr; // "SO_FENSTER": the rows, copies of its first toggle
    std::vector<GwCore*> m_rows;
    GwCore* m_all = nullptr;
    GwCore* m_testMode = nullptr;
    bool m_filling = false;
};
