// Measurement data: the ".MDA" file and the raw trace dump of an upload, and the ".DAT" text export
// of what they gave. The first byte picks the reader (and the trace axis of a dump). No count in
// the bytes may cost more than the bytes hold; what was read writes back to bytes that read to
// the same export and, written once more, to the same bytes; the export stays within a bound of
// the data that was read.
#include <cstdlib>
#include <map>
#include <string>

#include "charts/messdaten.h"
#include "fuzz_support.h"
#include "hardware/qmcparameter.h"

namespace
{
class Owner : public OMessDatenOwner
{
public:
    OKanalPool pool;
    class Cat : public OTraceKatalog
    {
    public:
        // a few ids of each type, the rest 32-bit integers
        int VariableType(std::uint32_t id) override
        {
            return id < 40 ? static_cast<int>(id % 4) + 1 : kTypLong;
        }
        GwString VariableName(std::uint32_t id) override { return GwString("v" + std::to_string(id)); }
        GwString VariableUnit(std::uint32_t, int v) override { return GwString("u" + std::to_string(v)); }
    } cat;
    OKanalPool* Pool() override { return &pool; }
    OTraceKatalog* Katalog() override { return &cat; }
    int Message(const char*, GwCore*) override { return 1; }
    GwString HeaderText() override { return "1.0 fuzz"; }
};

// What the export may write at most: the heads and one row per sample held, each field bounded.
std::size_t export_bound(const OAchsMessDaten& d)
{
    std::size_t bound = 0;
    for (int a = 0; a < kTraceAchsen; ++a)
        if (const OTraceDaten* t = d.Trace(a))
        {
            bound += 4096;
            std::size_t rows = 0;
            if (const std::vector<ODynObjArray*>* ch = t->Channels())
                for (const ODynObjArray* c : *ch)
                    if (c)
                        rows = std::max(rows, static_cast<std::size_t>(c->Count()));
            bound += rows * (32 + 64 * kMaxTraceVariablen);
        }
    return bound;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    fuzz::start_kit();
    const int pick = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    Owner owner;
    OAchsMessDaten d(&owner);
    if (pick & 0x80)
    {
        // raw dumps come with the axis's parameter set; kinds 0 to 2 carry records
        ODynQMCParameterPtrArray params(pick & 3 ? 0 : 99);
        if (!d.LoadRawTrace(bytes, &params, (pick >> 2) & 3))
            return 0;
    }
    else if (!d.ReadBytes(bytes, nullptr))
    {
        return 0;
    }
    const std::string text = d.TextExport();
    if (text.size() > export_bound(d))
        std::abort();
    std::string once;
    if (!d.BuildFile(once))
        return 0;
    // the first write may add what the file left out (parameter values the set holds beyond the
    // ones the file gave) and cuts a value a 16-bit field cannot hold; from then on the bytes and
    // what they show stay as they are
    Owner owner2;
    OAchsMessDaten back(&owner2);
    std::string twice;
    if (!back.ReadBytes(once, nullptr) || !back.BuildFile(twice))
        std::abort();
    Owner owner3;
    OAchsMessDaten again(&owner3);
    std::string thrice;
    if (!again.ReadBytes(twice, nullptr) || !again.BuildFile(thrice) || thrice != twice ||
        again.TextExport() != back.TextExport())
        std::abort();
    return 0;
}
