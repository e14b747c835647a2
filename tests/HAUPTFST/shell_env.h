// Shared set-up of the shell tests: the kit, the fixture description file, a program directory
// with the shipped description files, and whole-program cases that run in a process of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gw/gwcore.h"

namespace shelltest
{
// Loads tests/HAUPTFST/data/shell_fixture.cgw once per process.
void UseFixture();
// A kit window to own boxes and services.
GwCore* Owner();
// A fresh folder under the temporary directory.
std::filesystem::path TempDir(const std::string& name);
// Makes `dir` a program directory: the shipped description files, bitmaps and help beside a
// program path; pf::program_dir() answers it afterwards.
void MakeProgramDir(const std::filesystem::path& dir);
std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& text);
// Texts of the owner-less boxes shown so far (title and text).
std::vector<std::string>& Boxes();
} // namespace shelltest

// A case that needs the whole program (the shipped description files, one application object)
// runs in a child process; `body` returns 0 when all its checks held, else prints and returns the
// number of the failed check.
#define SHELL_IN_CHILD(body)                                                                         \
    EXPECT_EXIT(                                                                                     \
        {                                                                                            \
            int rc_ = (body)();                                                                      \
            std::fflush(stderr);                                                                     \
            std::_Exit(rc_);                                                                         \
        },                                                                                           \
        ::testing::ExitedWithCode(0), "")

#define CHILD_CHECK(n, cond)                                                                         \
    do                                                                                               \
    {                                                                                                \
        if (!(cond))                                                                                 \
        {                                                                                            \
            std::fprintf(stderr, "check %d failed: %s (line %d)\n", n, #cond, __LINE__);             \
            return n;                                                                                \
        }                                                                                            \
    } while (0)
