/*
 * Looks up the parameter lists of one resource at construction, so that callers can use the
 * pointers directly, and finds rows in such lists by their text.
 */
#include "HAUPTFST/services/oparametermanager.h"

#include "HAUPTFST/services/shell_globals.h"

OParameterManager::OParameterManager(GwString resourceName, GwCore* parent) : GwView(resourceName, parent)
{
    // Without a core the list pointers stay null and valid stays 0.
    if (!HasCore())
        return;
    gwCp_Advanced = FindControl("ST_ADVANCED");
    gwCp_TraceListe = FindControl("ST_TRACELISTE");
    gwCp_Module = FindControl("ST_MODULE");
    gwCp_FeldEA = FindControl("ST_FELD_EA");
    gwCp_Abtast = FindControl("SL_ABTAST");
    gwCp_ZylinderTyp = FindControl("SL_ZYLINDERTYP");
    gwCp_MessSystem = FindControl(G_bMicrowave ? "SL_MESS_SYSTEM_MW" : "SL_MESS_SYSTEM");
    gwCp_FBProfile = FindControl("ST_FB_PROFILE");
    gwCp_AnalogKanal = FindControl("SL_ANALOG_KANAL");
    // The analog channel list is left out of this test, so its pointer can be null in a valid
    // object and needs its own check.
    valid = gwCp_Advanced && gwCp_TraceListe && gwCp_Module && gwCp_FeldEA && gwCp_Abtast &&
                    gwCp_ZylinderTyp && gwCp_MessSystem && gwCp_FBProfile
                ? 1
                : 0;
}

OParameterManager::~OParameterManager() = default;

int OParameterManager::FindItem(GwCore* list, GwString text, int column)
{
    if (!list)
        return -1;
    const int n = list->item_count();
    for (int row = 0; row < n; ++row)
    {
        // Cleared for each row, so no text of the row before can take part in the comparison.
        char buf[1024] = {0};
        list->item_string(row, buf, sizeof buf, column);
        if (text.compare(buf) == 0)
            return row;
    }
    return -1;
}
