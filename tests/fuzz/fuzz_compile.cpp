// The compiler library's inputs: the compiler list and the program and position list it names.
// The input is the list's header, a NUL, the program file, a NUL and the position list (when
// there is a third part). Every line the compiler writes must turn back into text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "drivers/xlate/xlate.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace
{
void progress(int, int, const char*, int* cancel)
{
    *cancel = 0;
}

void check_object_file(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.size() % XLATE_LINE_BYTES != 0)
        std::abort();
    for (std::size_t at = 0; at < bytes.size(); at += XLATE_LINE_BYTES)
    {
        std::uint32_t w[5];
        std::memcpy(w, bytes.data() + at, sizeof w);
        char text[XLATE_TEXT_SIZE];
        if (ISATZRECOMPILE(static_cast<int>(w[0]), w + 1, text) != 0)
            std::abort();
        if (std::memchr(text, 0, sizeof text) == nullptr)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = fuzz::scratch();
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    const std::string header = fuzz::take_part(data, size);
    const bool withList = std::memchr(data, 0, size) != nullptr;
    const std::string program = fuzz::take_part(data, size);
    const std::string prog = fuzz::put("prog_01.din", program);
    std::string list = header;
    if (!list.empty() && list.back() != '\n')
        list += "\r\n";
    if (withList)
    {
        const std::string pos = fuzz::put("poslist.pst", data, size);
        list += prog + "," + pos + "\r\n," + pos + "\r\n";
    }
    else
        list += prog + ",\r\n";
    const std::string listPath = fuzz::put("complist.in", list);

    (void)ICOMPILE(listPath.c_str(), progress);
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".ob5" && e.path().filename() != "poslist.ob5")
            check_object_file(e.path());
    return 0;
}
