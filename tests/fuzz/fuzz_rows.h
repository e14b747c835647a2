// The position list's rows as the list readers fill them, and the check they share: rows written
// back and read again are the same rows.
#pragma once

#include <cstdlib>
#include <string>

#include "DINPROG/poslist.h"

namespace fuzz
{
// A list's rows filled from its text over the defaults, as the editor fills them.
inline PosGrid rows_from(const std::string& text)
{
    PosGrid cells(POS_ROWS, POS_COLUMNS);
    PosFillDefault(cells);
    PosFillFromText(cells, text);
    return cells;
}

inline void same_rows_again(const PosCells& cells)
{
    const std::string rows = PosRowsText(cells);
    if (PosRowsText(rows_from(rows)) != rows)
        std::abort();
}
} // namespace fuzz
