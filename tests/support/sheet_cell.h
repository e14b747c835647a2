// A spreadsheet cell edited as the user edits it: the field opened, the text put in, the edit
// closed; an edit the sheet refuses is dropped (header only).
#pragma once

#include "gw/gwcore.h"
#include "gw/gwspreadsheet.h"

namespace tamtest
{
// 1 when the sheet took the text.
inline int EnterCell(GwSpreadSheet* s, int row, int column, const char* text)
{
    if (!s->begin_edit(row, column))
        return 0;
    s->edit_field()->set_text(text);
    int r = s->end_edit(1);
    if (!r)
        s->end_edit(0);
    return r;
}
} // namespace tamtest
