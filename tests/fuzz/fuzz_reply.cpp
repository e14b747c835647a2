// Controller replies: a received 18-byte record and its CRC, and the replies a transaction reads
// off the line. The first byte picks the command; the rest are the replies the line hands back,
// one per read, split at NUL bytes (a read past the last gets nothing, as on a silent line).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "ONLINE/link/blocktransfer.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "fuzz_support.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "platform/ui.h"

namespace
{
std::deque<std::string> g_replies;
int g_reads = 0;

int line_write(const char*, int)
{
    return 0;
}
int line_read(char* buf, int max, char)
{
    // a transaction that keeps asking past any sane number of retries is itself the fault
    if (++g_reads > 1000)
        std::abort();
    if (g_replies.empty())
    {
        buf[0] = '\0';
        return -1;
    }
    std::snprintf(buf, static_cast<std::size_t>(max) + 1, "%s", g_replies.front().c_str());
    g_replies.pop_front();
    return 0;
}

OOnline* start_online()
{
    fuzz::start_kit();
    pf::set_program_path(TAM_FUZZ_BIN_DIR "/tamfuzz");
    pf::set_beep_hook([](unsigned, unsigned) {});
    if (!gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsonline.cgw"))
        std::abort();
    auto* o = new OOnline(nullptr, GwString(""));
    G_op_Online = o;
    if (o->LoadSerialDriver() != 1)
        std::abort();
    o->Driver().IWRITESTRING = line_write;
    o->Driver().IREADSTRINGENDE = line_read;
    o->Domain()->SetReportErrors(0);
    o->Domain()->SetReportTimeouts(0);
    return o;
}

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
    static OOnline* online = start_online();
    if (size < 1)
        return 0;
    check_record(data + 1, size - 1);

    static const char* const commands[] = {"102\r", "181\r",    "1DB\r", "1C2\r",
                                           "137\r", "10D0,1\r", "21A\r", "F02\r"};
    const char* cmd = commands[data[0] % (sizeof commands / sizeof *commands)];
    ++data;
    --size;
    g_replies.clear();
    g_reads = 0;
    while (size > 0)
        g_replies.push_back(fuzz::take_part(data, size));
    gwtest::reset();
    gwtest::enable(true);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%s", cmd);
    long value = 0;
    (void)online->Domain()->SendAndReceive(buf, &value);
    if (std::memchr(buf, 0, sizeof buf) == nullptr)
        std::abort();
    return 0;
}
