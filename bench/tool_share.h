// The tool's own share of an exchange, seen from the serial driver: its log hook is called when a
// command has been written and when a reply has been read, so the time from one reply to the next
// command is what the tool itself took (the transaction's 1 ms pause included). Beside it stands
// what the line needs for each exchange: share = (line + 1 ms) / (line + 1 ms + the tool's time
// beyond the 1 ms). The controller's own delays do not count here.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace benchshare
{
using Clock = std::chrono::steady_clock;

struct Mark
{
    Clock::time_point time;
    bool reply = false;
    std::size_t chars = 0; // the line's characters, CR included
};

inline std::mutex& Lock()
{
    static std::mutex m;
    return m;
}
inline std::vector<Mark>& Marks()
{
    static std::vector<Mark> v;
    return v;
}
inline bool& Written()
{
    static bool w = false; // the last traffic line was a command
    return w;
}

// The driver's log hook: traffic lines alternate command, reply; event lines start with '?' or
// carry it second.
inline int Hook(const char* line)
{
    const auto now = Clock::now();
    if (!line || !*line || line[0] == '?' || line[1] == '?')
        return 0;
    std::lock_guard<std::mutex> g(Lock());
    const bool reply = Written();
    Written() = !reply;
    Marks().push_back({now, reply, std::strlen(line)});
    return 0;
}

inline void Clear()
{
    std::lock_guard<std::mutex> g(Lock());
    Marks().clear();
    Written() = false;
}

// Over the exchanges whose reply-to-command time is below `between` seconds (longer ones lie
// between passes).
inline double Share(int baud, double between)
{
    std::lock_guard<std::mutex> g(Lock());
    const std::vector<Mark>& m = Marks();
    double line = 0, tool = 0;
    for (std::size_t i = 2; i + 1 < m.size(); ++i)
    {
        if (m[i].reply || !m[i - 1].reply || !m[i + 1].reply)
            continue;
        const double gap = std::chrono::duration<double>(m[i].time - m[i - 1].time).count();
        if (gap >= between)
            continue;
        const double wire = static_cast<double>(m[i].chars + m[i + 1].chars) * 12.0 / baud + 0.001;
        line += wire;
        tool += std::max(0.0, gap - 0.001);
    }
    return line + tool > 0 ? line / (line + tool) : 0;
}
} // namespace benchshare
