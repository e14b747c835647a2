// Position lists (".pst"): the file reader and the rows filled from it. Rows written back and read
// again must give the same rows.
#include <cstdlib>
#include <string>

#include "fuzz_rows.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::put("poslist.pst", data, size);
    std::string listText;
    if (PosReadListFile(path, listText) != 1)
        return 0;
    const PosGrid cells = fuzz::rows_from(listText);
    for (int row = 1; row < POS_ROWS; ++row)
    {
        (void)PosRowToRecord(cells, row);
        (void)PosCheckCoordinate(cells.Cell(row, 2));
    }
    fuzz::same_rows_again(cells);
    return 0;
}
