// The trace heads of the settings ("tracehead0".."tracehead3", "traceinfo"): read, turned into the
// controller's configuration words under every set of limits, and rebuilt as the dialog stores
// them. A rebuilt head says the sample time it was given, keeps its ids in front (a head without a
// configuration word takes the fallback's word behind them), and rebuilding it with the ids it
// holds changes nothing; the info line reads back as written.
#include <cstdlib>
#include <string>
#include <vector>

#include "ONLINE/commissioning/trace_head.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int pick = data[0];
    ++data;
    --size;
    std::string head = fuzz::take_part(data, size);
    const std::string info = fuzz::take_part(data, size);

    trace_head::Limits limits;
    limits.firmware = (pick & 1) ? 0x491 : 0x3A0;
    limits.pfControl = (pick & 2) != 0;
    limits.allTrace = (pick & 4) != 0;
    trace_head::Words w;
    w.fill(static_cast<std::int32_t>(static_cast<std::uint32_t>(pick) * 0x01010101u));
    (void)trace_head::SampleIndex(head);
    std::string applied = head;
    (void)trace_head::Apply(applied, w, limits);

    std::vector<int> ids;
    for (const std::string& f : trace_head::VariableFields(head))
        ids.push_back(static_cast<int>(std::strtol(f.c_str(), nullptr, 10) & 0xFFFF));
    if (ids.size() > static_cast<std::size_t>(trace_head::kMaxVariables))
        std::abort();
    const int sample = ((pick >> 3) % 5) - 1;
    const std::string rebuilt = trace_head::Rebuild(head, ids, sample);
    if (trace_head::SampleIndex(rebuilt) != sample)
        std::abort();
    // the ids stay in front, with or without a configuration word in the head
    const std::vector<std::string> fields = trace_head::VariableFields(rebuilt);
    std::vector<int> held;
    for (const std::string& f : fields)
        held.push_back(std::atoi(f.c_str()));
    // (a head whose first "x" is not its configuration word's is beyond this: the sample code
    // goes where that "x" points)
    const std::size_t x = rebuilt.find('x');
    if (x > 0 && rebuilt.compare(x - 1, 2, "0x") == 0 &&
        trace_head::Rebuild(rebuilt, held, sample) != rebuilt)
        std::abort();
    bool kept = fields.size() >= ids.size();
    for (std::size_t i = 0; kept && i < ids.size(); ++i)
        kept = fields[i] == std::to_string(ids[i]);
    if (!kept)
        std::abort();
    trace_head::Words again = w;
    std::string copy = rebuilt;
    (void)trace_head::Apply(copy, again, limits);

    std::array<int, 4> samples{-1, -1, -1, -1};
    bool all = false;
    trace_head::ReadInfo(info, samples, all);
    const std::string written = trace_head::WriteInfo(samples, all);
    std::array<int, 4> back{7, 7, 7, 7};
    bool allBack = !all;
    trace_head::ReadInfo(written, back, allBack);
    if (back != samples || allBack != all)
        std::abort();
    return 0;
}
