// What both online walks share: a check that names its step, a case run in a child process, and
// the dump of what was shown and said on the line when a step fails.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "gw/gwtest.h"
#include "sim/pty_server.h"

namespace walk
{
// the simulator of the running case, for the dump
inline sim::PtyServer* g_sim = nullptr;

// Runs inside the child process that IN_CHILD starts, so stderr is its way out: gtest shows the
// child's stderr when the expected exit does not come. The boxes come first, in the order of the
// log, then the tail of the line traffic.
inline void dump()
{
    for (const auto& s : gwtest::log())
        std::fprintf(stderr, "shown %s [%s] -> %d%s\n", s.resource.c_str(), s.text.c_str(), s.result,
                     s.answered ? "" : " (unanswered)");
    // A case that has not set g_sim still gets its boxes printed.
    if (g_sim)
    {
        const auto log = g_sim->log();
        // At most the last 60 entries: a log of 75 starts at 15. The size is compared before
        // subtracting, because the unsigned difference of a shorter log would wrap to a huge
        // index.
        const std::size_t from = log.size() > 60 ? log.size() - 60 : 0;
        for (std::size_t i = from; i < log.size(); ++i)
            std::fprintf(stderr, "  %s -> %s %s\n", log[i].text.c_str(), log[i].reply.c_str(),
                         log[i].note.c_str());
    }
}
} // namespace walk

// Leaves the enclosing function with n, so it fits only functions that return a number. Give each
// step a non-zero n, since 0 is what IN_CHILD takes for success.
#define CHECK(n, cond)                                                                               \
    do                                                                                               \
    {                                                                                                \
        if (!(cond))                                                                                 \
        {                                                                                            \
            std::fprintf(stderr, "check %d failed: %s (line %d)\n", n, #cond, __LINE__);             \
            walk::dump();                                                                            \
            return n;                                                                                \
        }                                                                                            \
    } while (0)

// The body's return value becomes the exit code. _Exit skips static destructors and exit handlers
// and need not flush stdio, hence the fflush before it.
#define IN_CHILD(body)                                                                               \
    EXPECT_EXIT(                                                                                     \
        {                                                                                            \
            const int rc_ = (body)();                                                                \
            std::fflush(stderr);                                                                     \
            std::_Exit(rc_);                                                                         \
        },                                                                                           \
        ::testing::ExitedWithCode(0), "")
