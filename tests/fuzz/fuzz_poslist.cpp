// Position lists (".pst"): the file reader and the rows filled from it. Rows written back and read
// again must give the same rows.
#include <cstdlib>
#include <string>

#include "DINPROG/poslist.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::put("poslist.pst", data, size);
    std::string listText;
    if (PosReadListFile(path, listText) != 1)
        return 0;
    PosGrid cells(POS_ROWS, POS_COLUMNS);
    PosFillDefault(cells);
    PosFillFromText(cells, listText);
    for (int row = 1; row < POS_ROWS; ++row)
    {
        (void)PosRowToRecord(cells, row);
        (void)PosCheckCoordinate(cells.Cell(row, 2));
    }
    const std::string rows = PosRowsText(cells);
    PosGrid again(POS_ROWS, POS_COLUMNS);
    PosFillDefault(again);
    PosFillFromText(again, rows);
    if (PosRowsText(again) != rows)
        std::abort();
    return 0;
}
