// What the walks of the running tool share (tests/support/walk.h): menus chosen as a user chooses
// them and the state they leave. Each case runs in a process of its own (one application object
// per process) with a program directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace integ
{
using tamtest::AllCarriedOut;
using tamtest::AnswerCompiler;
using tamtest::Choose;
using tamtest::Dead;
using tamtest::FindEntry;
using tamtest::Item;
using tamtest::NewProgram;
using tamtest::NewProject;
using tamtest::PrintUnanswered;
using tamtest::ProgramDir;
using tamtest::Project;
using tamtest::ProjectTree;
using tamtest::ReadFile;
using tamtest::Shown;
using tamtest::StartTool;
using tamtest::StartWithNewProject;
using tamtest::TreePopup;
using tamtest::TreeText;
using tamtest::Unowned;
using tamtest::WriteFile;

// The dump a trace upload writes for one axis: position, speed and acceleration over `samples`
// samples 10 ms apart (s*s and 2*s times `scale`, and 2), as plain words or, with `asFloat`, each in
// the controller's float as the catalogue types them. Returns the file's path in `dir`.
std::string AxisDump(const ProgramDir& dir, std::uint32_t samples, std::uint32_t scale = 1,
                     bool asFloat = false);

// The controller configuration dialog has its own tests: from now on Insert > Controller makes the
// controller with these module codes in its slots at once.
void StandInForControllerDialog(const std::array<int, 6>& modules);

// File > Import > Hardware from a project file written at `file` with one QMC400-CPU-4 of these
// modules ("15, 11, 0, 0"); the question whether to replace the hardware answered OK.
void ImportHardware(const std::filesystem::path& file, const char* modules);
} // namespace integ
