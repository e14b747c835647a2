// A case that needs a process of its own (one application object, the shipped description files)
// runs in a child: `body` returns 0 when all its checks held, else the number of the check that
// failed. What the child printed shows in the parent's failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace tamtest
{
// Something more to print when a check fails (what was shown, what went over the line). The
// returned number takes it away again.
int AddFailureDump(std::function<void()> dump);
void RemoveFailureDump(int id);
// Prints which check failed, then every dump.
void ReportFailedCheck(int n, const char* cond, int line);
} // namespace tamtest

#define TAM_IN_CHILD(body)                                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                      \
        EXPECT_EXIT(                                                                                         \
            {                                                                                                \
                const int rc_ = (body)();                                                                    \
                std::fflush(stdout);                                                                         \
                std::fflush(stderr);                                                                         \
                std::_Exit(rc_);                                                                             \
            },                                                                                               \
            ::testing::ExitedWithCode(0), "");                                                               \
    } while (0)

// A numbered check inside a child's case: on failure it reports and ends the case with `n`.
#define CHILD_CHECK(n, cond)                                                                                 \
    do                                                                                                       \
    {                                                                                                        \
        if (!(cond))                                                                                         \
        {                                                                                                    \
            ::tamtest::ReportFailedCheck(n, #cond, __LINE__);                                                \
            return n;                                                                                        \
        }                                                                                                    \
    } while (0)
