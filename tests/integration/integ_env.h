// What the walks of the running tool share (tests/support/walk.h): menus chosen as a user chooses
// them and the state they leave. Each case runs in a process of its own (one application object
// per process) with a program directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace integ
{
using tamtest::AnswerCompiler;
using tamtest::Choose;
using tamtest::Dead;
using tamtest::FindEntry;
using tamtest::Item;
using tamtest::NewProgram;
using tamtest::NewProject;
using tamtest::ProgramDir;
using tamtest::Project;
using tamtest::ProjectTree;
using tamtest::ReadFile;
using tamtest::Shown;
using tamtest::StartTool;
using tamtest::TreePopup;
using tamtest::TreeText;
using tamtest::Unowned;
using tamtest::WriteFile;

// The dump a trace upload writes for one axis: position, speed and acceleration over `samples`
// samples 10 ms apart (s*s and 2*s times `scale`, and 2), as plain words or, with `asFloat`, each in
// the controller's float as the catalogue types them. Returns the file's path in `dir`.
std::string AxisDump(const ProgramDir& dir, std::uint32_t samples, std::uint32_t scale = 1,
                     bool asFloat = false);
} // namespace integ
