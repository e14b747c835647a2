// The observation-window selection: a modeless dialog that lists the window kinds the connected
// controller has, opens and closes them from the list, all at once, and switches the test mode.
#pragma once

#include "framework/gwview.h"

class PDCcKBeobachten;

class PCcVKDBeobachtenDialog : public GwView
{
public:
    PCcVKDBeobachtenDialog(PDCcKBeobachten* domain, GwCore* owner);
    ~PCcVKDBeobachtenDialog() override;

    // The rows from the domain's available kinds, each selected while its window is visible.
    void Refresh();
    // kit events
    int RowsChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int AllChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int TestModeChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int Close(GwCore* c, GwEvent* e, const GwUD& ud);
    // The caption of a kind's row: its menu item, after its submenu's caption for grouped kinds.
    static GwString RowText(int kind);

private:
    PDCcKBeobachten* m_domain;
    GwCore* m_list = nullptr;
    GwCore* m_all = nullptr;
    GwCore* m_testMode = nullptr;
    bool m_filling = false;
};
