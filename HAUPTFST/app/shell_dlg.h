// The base of the shell's small option dialogs (settings, controller family). The kit reports the
// creation of the dialog and the member finds its controls then; OK stores what the dialog shows
// and closes it, Cancel closes it, Help shows its page. A member provides MapToInterfaceObject
// (its own controls, found once the buttons are) and Store.
#pragma once

#include "framework/gwview.h"

class GwVwShellDlg : public GwView
{
public:
    GwVwShellDlg(const char* resourceName, GwCore* parent, const char* source);
    ~GwVwShellDlg() override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    virtual int MapToInterfaceObject() = 0;
    // the kit callback of the three buttons
    static int Button_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    int OnButton(GwCore* c, GwEvent* e, const GwUD& ud);

    GwCore* gwCp_PBOk = nullptr;
    GwCore* gwCp_PBAbbruch = nullptr;
    GwCore* gwCp_PBHilfe = nullptr;

protected:
    // OK: the dialog's state into the program.
    virtual int Store() = 0;
    // The control `name` inside `in`; a missing one (or a missing `in`) is asserted as `member`.
    GwCore* Control(GwCore* in, const char* name, const char* member);
    // Finds OK, Cancel and Help and binds them to Button_CB.
    void MapButtons();

private:
    const char* m_source;
};
