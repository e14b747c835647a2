// What the walks of the running tool share: menus chosen as a user chooses them and the state they
// leave. Each case runs in a process of its own (one application object per process) with a
// program directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"

class GwCore;
class GwTree;

namespace integ
{
using tamtest::ProgramDir;
using tamtest::ReadFile;
using tamtest::StartTool;
using tamtest::WriteFile;
// A menu bar item by name in its submenu.
GwCore* Item(const char* name, const char* submenu);
// Chooses the item as the user does (the item's activate).
void Choose(const char* name, const char* submenu);
// The tree as text: "id|text" per entry, indented by depth.
std::string TreeText(GwTree* t);
// 1 when a box or dialog of that name was shown since the last reset.
int Shown(const std::string& resource);
// The entries of a menu-bar submenu that no one carries out (no owner), space-separated.
std::string Unowned(const char* submenu);
// The enabled entries of a submenu (nested ones included) that no one carries out.
std::string Dead(const char* submenu);
} // namespace integ
