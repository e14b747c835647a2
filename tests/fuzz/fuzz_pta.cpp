// ".PTA" axis files as the axis dialogs import them and as the axis selection lists them: the
// whole-file read into a copy, and the row and the further values the selection shows for a
// pneumatic or a stepper axis. The first byte picks the kind. A file that reads whole reads to
// the same set when written and read again.
#include <cstdlib>
#include <string>

#include "axes/achsauswahl.h"
#include "fuzz_support.h"
#include "hardware/qmcparameter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::start_kit();
    const bool stepper = (data[0] & 1) != 0;
    const std::string path = fuzz::put("axis.PTA", data + 1, size - 1);

    // the selection: a row (mode 0), then the values of the chosen file (mode 1)
    if (stepper)
    {
        GwVwDSchrittAchsAuswahl list("DF_ACHS_AUSWAHL", nullptr, nullptr);
        (void)list.ReadFile(path.c_str(), 0);
        (void)list.ReadFile(path.c_str(), 1);
    }
    else
    {
        GwVwDPneuAchsAuswahl list("DF_ACHS_AUSWAHL", nullptr, nullptr);
        (void)list.ReadFile(path.c_str(), 0);
        (void)list.ReadFile(path.c_str(), 1);
    }

    // the import: into a copy of the dialog's set, taken only when whole
    ODynQMCParameterPtrArray set(stepper ? 1 : 0, 10, 10);
    const int r = set.ReadParameterFileComplete(path.c_str(), false);
    if (r != 1)
        return 0;
    for (long key : {0x1011L, 0x1213L, 0x1415L, 0x1617L, 0x1C1DL, 0x3031L, 0x3839L, 0x4243L, 0x4445L})
        (void)GwString(set.GetParameterValue(key, -1));
    const std::string out = fuzz::scratch() + "/again.PTA";
    if (set.WriteParameterFileChecked(out.c_str()) != 1)
        return 0; // a value its file cannot hold: the writer refuses it
    ODynQMCParameterPtrArray back(stepper ? 1 : 0, 10, 10);
    if (back.ReadParameterFileComplete(out.c_str(), false) != 1 || !back.ParameterSetsEqual(set) ||
        back.description != set.description || back.text2 != set.text2 || back.text3 != set.text3)
        std::abort();
    return 0;
}
