// Controller replies: a received 18-byte record and its CRC, and the replies a transaction reads
// off the line. The first byte picks the command; the rest are the replies the line hands back,
// one per read, split at NUL bytes (a read past the last gets nothing, as on a silent line).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ONLINE/link/blocktransfer.h"
#include "fuzz_online.h"

namespace
{
void check_record(const std::uint8_t* data, std::size_t size)
{
    unsigned char rec[kTransferRecordSize] = {};
    std::memcpy(rec, data, size < sizeof rec ? size : sizeof rec);
    (void)TransferRecordCrcOk(rec);
    (void)TransferHeaderWords(rec);
    // a record made of the data must pass, and one flipped bit must be seen
    const TransferRecord made = TransferMakeRecord(rec, kTransferRecordData);
    if (!TransferRecordCrcOk(made.bytes))
        std::abort();
    TransferRecord bad = made;
    bad.bytes[rec[0] % kTransferRecordSize] ^= static_cast<unsigned char>(1u << (rec[1] % 8));
    if (TransferRecordCrcOk(bad.bytes))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static OOnline* online = []
    {
        // one exchange: its retries stay far below this
        fuzz::g_readLimit = 1000;
        return fuzz::start_online();
    }();
    int pick = 0;
    if (!fuzz::take_pick(data, size, pick))
        return 0;
    check_record(data, size);

    static const char* const commands[] = {"102\r", "181\r",    "1DB\r", "1C2\r",
                                           "137\r", "10D0,1\r", "21A\r", "F02\r"};
    const char* cmd = commands[pick % (sizeof commands / sizeof *commands)];
    fuzz::replies_from(data, size);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s", cmd);
    long value = 0;
    (void)online->Domain()->SendAndReceive(buf, &value);
    if (std::memchr(buf, 0, sizeof buf) == nullptr)
        std::abort();
    return 0;
}
