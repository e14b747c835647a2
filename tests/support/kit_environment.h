// The kit started once for a test program, under the program's name, before its first case
// (header only: the lowest folders' tests use it without the support library). A program that
// needs more at the start derives and calls KitEnvironment::SetUp() first.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "gw/gwcore.h"

namespace tamtest
{
class KitEnvironment : public ::testing::Environment
{
public:
    explicit KitEnvironment(const char* programName) : m_name(programName) {}
    void SetUp() override
    {
        static char arg0[64];
        std::snprintf(arg0, sizeof arg0, "%s", m_name);
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
    }

private:
    const char* m_name;
};
} // namespace tamtest
