// Program files (".din"): the header reader on the file and on text in memory, the code part,
// and the program line written back from what was read.
#include <cstdlib>
#include <string>

#include "DINPROG/dinfile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::put("prog_01.din", data, size);

    DinProgramRecord fromFile;
    const int r = DinReadProgramHeader(path, fromFile);
    DinProgramRecord fromText;
    (void)DinParseProgramText(text, path, fromText);
    std::string code;
    (void)DinCodeOfFileText(text, code);

    if (r == 1 && fromFile.format == 1 && DinTitleFits(fromFile.title.c_str()) &&
        DinDescriptionFits(fromFile.description.c_str()))
    {
        // what was read writes back to a file that reads the same
        const std::string again =
            DinProgramFileText("header", fromFile.format, fromFile.number, fromFile.third,
                               fromFile.title.c_str(), fromFile.description.c_str(), code);
        DinProgramRecord back;
        if (DinParseProgramText(again, path, back) != 1 || back.number != fromFile.number ||
            back.format != fromFile.format)
            std::abort();
    }
    return 0;
}
