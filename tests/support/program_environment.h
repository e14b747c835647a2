// The kit started once for a test program that runs the tool's own parts: under the program's
// name, in a program directory of its own (OwnProgramPath), without beeps and with the kit's test
// responder on; `more` then installs what the program's cases need beside it. A program that needs
// more than a call derives and calls ProgramEnvironment::SetUp() first.
#pragma once

#include <functional>
#include <utility>

#include "gw/gwtest.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "tests/support/kit_environment.h"
#include "tests/support/temp_dir.h"

namespace tamtest
{
class ProgramEnvironment : public KitEnvironment
{
public:
    explicit ProgramEnvironment(const char* programName, std::function<void()> more = {})
        : KitEnvironment(programName), m_program(programName), m_more(std::move(more))
    {
    }
    void SetUp() override
    {
        KitEnvironment::SetUp();
        pf::set_program_path(OwnProgramPath(m_program));
        pf::set_beep_hook([](unsigned, unsigned) {});
        gwtest::enable(true);
        if (m_more)
            m_more();
    }

private:
    const char* m_program;
    std::function<void()> m_more;
};
} // namespace tamtest
