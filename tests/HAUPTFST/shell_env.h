// Shared set-up of the shell tests: the kit and the fixture description file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gw/gwcore.h"

namespace shelltest
{
// Loads tests/HAUPTFST/data/shell_fixture.cgw once per process.
void UseFixture();
// A kit window to own boxes and services.
GwCore* Owner();
// Texts of the owner-less boxes shown so far (title and text).
std::vector<std::string>& Boxes();
} // namespace shelltest
