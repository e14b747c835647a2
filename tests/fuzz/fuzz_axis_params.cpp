// Axis parameter files in both forms: the binary "@PTLV" file and the text form. The first byte
// picks the parameter kind and the form. A set that was read writes back to a file that reads
// to the same set, or the writer refuses it for a value its file cannot hold.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "hardware/qmcparameter.h"

namespace
{
// What the file keeps in 16 bits (ints, the number beside the texts) and its strings' lengths.
bool file_can_hold(const ODynQMCParameterPtrArray& set)
{
    const bool texts = set.kind == 1 || set.kind == 2;
    if (set.description.str().size() > 0xFFFF ||
        (texts && (set.text2.str().size() > 0xFFFF || set.text3.str().size() > 0xFFFF || set.value16 < 0 ||
                   set.value16 > 0xFFFF)))
        return false;
    for (int i = 0; i < set.size(); ++i)
        if (const QMCParameter* p = set.At(i))
            if (p->type == QMCParameter::TInt && !p->FitsFileWidth(p->AsDouble()))
                return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const int kinds[] = {0, 1, 2, 16, 38};
    const int kind = kinds[(data[0] & 0x7F) % 5];
    const bool binary = (data[0] & 0x80) != 0;
    ++data;
    --size;
    fuzz::start_kit();

    ODynQMCParameterPtrArray set(kind);
    int r;
    if (binary)
        r = set.ReadParameterFile(fuzz::put("axis.par", data, size).c_str());
    else
        r = set.ReadParameterText(GwString(reinterpret_cast<const char*>(data), size));
    if (r != 1)
        return 0;
    for (int i = 0; i < set.size(); ++i)
        if (const QMCParameter* p = set.At(i))
            (void)p->AsDouble();

    const std::string out = fuzz::scratch() + "/again.par";
    if (set.WriteParameterFileChecked(out.c_str()) != 1)
    {
        if (file_can_hold(set))
            std::abort();
        return 0;
    }
    ODynQMCParameterPtrArray back(kind);
    if (back.ReadParameterFile(out.c_str()) != 1 || !back.ParameterSetsEqual(set) ||
        back.description != set.description)
        std::abort();
    if ((kind == 1 || kind == 2) &&
        (back.text2 != set.text2 || back.text3 != set.text3 || back.value16 != set.value16))
        std::abort();
    return 0;
}
