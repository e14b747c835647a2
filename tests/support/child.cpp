/*
 * Keeps failure dumps in one process-wide map and runs them after the failed check is printed.
 */
#include "tests/support/child.h"

#include <map>

namespace tamtest
{
namespace
{
std::map<int, std::function<void()>>& dumps()
{
    static std::map<int, std::function<void()>> d;
    return d;
}
} // namespace

int AddFailureDump(std::function<void()> dump)
{
    static int next = 0;
    // Ids start at 1.
    dumps()[++next] = std::move(dump);
    return next;
}

void RemoveFailureDump(int id)
{
    dumps().erase(id);
}

void ReportFailedCheck(int n, const char* cond, int line)
{
    std::fprintf(stderr, "check %d failed: %s (line %d)\n", n, cond, line);
    // The map iterates by ascending id, so dumps run in the order added.
    for (const auto& [id, dump] : dumps())
        dump();
}
} // namespace tamtest
