/*
 * Opens the help page of the dialog's own window and hands a Delete key press in a scrolled list
 * to DeleteInList.
 */
#include "charts/grafik_dlg_basis.h"

int PCcVKDGrafikListen::Help(GwCore*, GwEvent*, const GwUD&)
{
    if (Core())
        Core()->show_help(2, Core()->help_id().c_str());
    return 1;
}

int PCcVKDGrafikListen::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    // Only the press counts; the release of the key must not delete a second time.
    if (c && e && c->is_subclass(GwSCROLLEDLIST_CLASS) && (e->state() & GwSTATE_PRESSED) &&
        e->key() == GwKEY_DELETE)
        DeleteInList(c);
    return 1;
}
