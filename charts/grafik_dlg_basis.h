// What the charts' two list dialogs (the graph configuration and the user graphs) share: the help
// page of their own window, and the Delete key in a list, which deletes what is selected there.
#pragma once

#include "framework/pcncptvw.h"

class PCcVKDGrafikListen : public PCcVKDialog
{
public:
    using PCcVKDialog::PCcVKDialog;
    int Help(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;

protected:
    // The Delete key went down in one of the dialog's lists.
    virtual void DeleteInList(GwCore* list) = 0;
};
