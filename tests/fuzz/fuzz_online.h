// The controller link of the online fuzz targets: the real link over a driver that goes nowhere,
// its reads answered from the fuzz input. Text replies are read one per line read; records (the
// block transfers) one per record read. A read past the last answer gets nothing, as on a
// silent line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>

#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "fuzz_support.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/program.h"
#include "platform/ui.h"

namespace fuzz
{
inline std::deque<std::string> g_replies;
inline std::deque<std::string> g_records;
inline int g_reads = 0;
// Reads one input may take: a transaction that keeps asking past any sane number of retries is
// itself the fault (a target of single exchanges sets it lower).
inline int g_readLimit = 100000;

inline void count_read()
{
    if (++g_reads > g_readLimit)
        std::abort();
}

// The line answers at once, so its waits pass in no time; what they add up to stands for the
// time a real line would take, and ten minutes of it for one input is a hang.
inline long long g_waitedMs = 0;
inline void line_wait(unsigned ms)
{
    g_waitedMs += ms;
    if (g_waitedMs > 10 * 60 * 1000)
        std::abort();
}

inline int line_write(const char*, int)
{
    return 0;
}
inline int line_byte(char)
{
    return 0;
}
inline int line_read(char* buf, int max, char)
{
    count_read();
    if (g_replies.empty())
    {
        buf[0] = '\0';
        return -1;
    }
    std::snprintf(buf, static_cast<std::size_t>(max) + 1, "%s", g_replies.front().c_str());
    g_replies.pop_front();
    return 0;
}
inline int record_read(char* buf, int n)
{
    count_read();
    if (g_records.empty())
        return -1;
    std::string r = g_records.front();
    g_records.pop_front();
    r.resize(static_cast<std::size_t>(n), '\0');
    std::memcpy(buf, r.data(), static_cast<std::size_t>(n));
    return 0;
}

inline OOnline* start_online()
{
    start_kit();
    // The program directory, where an upload writes its list files, is the scratch folder's,
    // with the driver linked in.
    const std::string dir = scratch() + "/program";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::create_symlink(TAM_FUZZ_BIN_DIR "/liblnkdrv32.so", dir + "/liblnkdrv32.so", ec);
    pf::set_program_path(dir + "/tamfuzz");
    pf::set_beep_hook([](unsigned, unsigned) {});
    OOnline::SetWaitHook(line_wait);
    if (!gw_def_mgr()->use(TAM_SOURCE_DIR "/resources/tsonline.cgw"))
        std::abort();
    auto* o = new OOnline(nullptr, GwString(""));
    G_op_Online = o;
    if (o->LoadSerialDriver() != 1)
        std::abort();
    o->Driver().IWRITESTRING = line_write;
    o->Driver().IWRITEBYTE = line_byte;
    o->Driver().IREADSTRINGENDE = line_read;
    o->Driver().IREADSTRINGANZAHL = record_read;
    o->Domain()->SetReportErrors(0);
    o->Domain()->SetReportTimeouts(0);
    return o;
}

// Before each input: no answers left over, fresh counts, boxes answered at once.
inline void reset_line()
{
    g_replies.clear();
    g_records.clear();
    g_reads = 0;
    g_waitedMs = 0;
    gwtest::reset();
    gwtest::enable(true);
}

// The start of an input: its first byte, which picks what the target exercises, taken off and
// the line reset. False for an empty input.
inline bool take_pick(const std::uint8_t*& data, std::size_t& size, int& pick)
{
    if (size < 1)
        return false;
    pick = data[0];
    ++data;
    --size;
    reset_line();
    return true;
}

// The rest of the input as the line's replies, split at NUL bytes.
inline void replies_from(const std::uint8_t*& data, std::size_t& size)
{
    while (size > 0)
        g_replies.push_back(take_part(data, size));
}
} // namespace fuzz
