/*
 * Looks up texts in the advanced-value table, which is fetched once at construction and may be
 * null.
 */
#include "hardware/oadvparameter.h"

#include "HAUPTFST/services/oparametermanager.h"
#include "framework/globals.h"
#include "gw/gwcore.h"

OADVParameter::OADVParameter() : table(G_op_ParaMgr ? G_op_ParaMgr->gwCp_Advanced : nullptr) {}

OADVParameter::~OADVParameter() = default;

int OADVParameter::FindRow(const GwString& key, int column)
{
    if (!table)
        return -1;
    int n = table->item_count();
    for (int r = 0; r < n; ++r)
        if (table->item_text(r, column) == key)
            return r;
    return -1;
}

GwString OADVParameter::LookupText(unsigned long key, int row)
{
    // A row given by the caller is used as it stands and the key ignored; -1 searches column 0 for
    // the key.
    if (row == -1)
        row = FindRow(GwString(key), 0);
    if (row == -1 || !table)
        return GwString();
    return table->item_text(row, 1);
}
