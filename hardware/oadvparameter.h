// Read access to the value-text table "ST_ADVANCED" of the parameter-list service: column 0 the key
// in decimal, column 1 the text.
#pragma once

#include "gw/gwstring.h"

class GwCore;

class OADVParameter
{
public:
    OADVParameter();
    virtual ~OADVParameter();

    // first row whose cell in `column` equals key; -1 for none or without a table
    int FindRow(const GwString& key, int column);
    // the text of the key (or of the row given); empty when there is none
    GwString LookupText(unsigned long key, int row = -1);

    GwCore* table = nullptr;
};
