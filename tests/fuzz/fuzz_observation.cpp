// Observation replies: the values the observation windows and the status dialog read from the
// controller (records of I/O and flags, control and task words, pending errors, module and axis
// codes, positions as numbers), and what the windows make of them. The first byte picks the
// transaction and the address; the rest are the replies, split at NUL bytes.
#include <cstdlib>
#include <string>

#include "ONLINE/observation/obs_rules.h"
#include "fuzz_online.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static OOnline* online = fuzz::start_online();
    int pick = 0;
    if (!fuzz::take_pick(data, size, pick))
        return 0;
    fuzz::replies_from(data, size);

    // the opcodes the windows read with: record, control word, task word, pending error, found
    // axis codes, module words, axis status, parameter, register
    static const int opcodes[] = {0x5B, 0x06, 0xD5, 0xDB, 0x00, 0x04, 0x6B, 0x2E, 0x63};
    const int op = opcodes[(pick & 0x0F) % 9];
    const int address = 1 + ((pick >> 4) & 3);
    const int hex = (pick >> 6) & 1;
    unsigned long values[4] = {0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5};
    long arg = pick;
    const int count = (pick & 0x80) ? 4 : 1;
    const int st = online->QueryValues(op, (pick & 0x20) ? &arg : nullptr, values, count, address, hex, 0);
    if (obs::Answered(st))
    {
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t v = static_cast<std::uint32_t>(values[i]);
            const std::uint32_t mask = obs::RowMask(16, (pick >> 2) & 15);
            (void)obs::ExtractRow(v, mask, (pick >> 2) & 15);
            (void)obs::MergeRow(v, v >> 3, mask, (pick >> 2) & 15);
            for (int kind : {obs::kKindIoRecord, obs::kKindFieldbusRecord})
            {
                const unsigned n = obs::RecordNumber(kind, v);
                if (!obs::RecordNumberFits(kind, static_cast<long>(n)))
                    std::abort();
                if (obs::RecordNumber(kind, obs::WithRecordNumber(kind, v, static_cast<long>(n))) != n)
                    std::abort();
            }
            (void)obs::MirrorGroup1(v, v >> 5);
            (void)obs::MirrorGroup2(v, v >> 7);
        }
    }
    // the set positions and registers come as numbers with a fraction
    fuzz::g_replies.push_front(fuzz::g_replies.empty() ? std::string() : fuzz::g_replies.back());
    double reply = 0, value = 1.5;
    (void)online->SendDouble(address, 0x91, &value, &reply);
    long v = pick;
    double d = 0;
    (void)online->SendCommandGetDouble(address, 0x91, &v, &d);
    return 0;
}
