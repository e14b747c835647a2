// The running tool started as a user starts it: a program directory of its own (description files,
// bitmaps, help, our two libraries), the application object, its main window shown. Each case runs
// in a process of its own, so that one application object lives per process.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class KATamsio;
class GwCore;
class GwTree;

namespace integ
{
std::filesystem::path TempDir(const std::string& name);
// Starts the program from `dir`; null when the start failed.
KATamsio* Start(const std::filesystem::path& dir);
std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& text);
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
// Prints the modal loops run so far (for a failed step).
void DumpLog();
} // namespace integ

#define INTEG_IN_CHILD(body)                                                                         \
    EXPECT_EXIT(                                                                                     \
        {                                                                                            \
            int rc_ = (body)();                                                                      \
            std::fflush(stderr);                                                                     \
            std::_Exit(rc_);                                                                         \
        },                                                                                           \
        ::testing::ExitedWithCode(0), "")

#define STEP(n, cond)                                                                                \
    do                                                                                               \
    {                                                                                                \
        if (!(cond))                                                                                 \
        {                                                                                            \
            std::fprintf(stderr, "step %d failed: %s (line %d)\n", n, #cond, __LINE__);              \
            integ::DumpLog();                                                                        \
            return n;                                                                                \
        }                                                                                            \
    } while (0)
