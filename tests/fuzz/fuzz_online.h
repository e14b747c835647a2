// The controller link of the online fuzz targets: the real link over a driver that goes nowhere,
// its reads answered from the fuzz input. Text replies are read one per line read; records (the
// block transfers) one per record read. A read past the last answer gets nothing, as on a
// silent line.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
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

inline void count_read()
{
    // a transaction that keeps asking past any sane number of retries is itself the fault
    if (++g_reads > 100000)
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
    pf::set_program_path(TAM_FUZZ_BIN_DIR "/tamfuzz");
    pf::set_beep_hook([](unsigned, unsigned) {});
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

// Before each input: no answers left over, a fresh count, boxes answered at once.
inline void reset_line()
{
    g_replies.clear();
    g_records.clear();
    g_reads = 0;
    gwtest::reset();
    gwtest::enable(true);
}
} // namespace fuzz
