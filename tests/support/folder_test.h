// A case with a fresh folder of its own under /tmp, removed after the case (header only, so that
// the lowest folders' tests use it without the support library).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace tamtest
{
class FolderTest : public ::testing::Test
{
protected:
    // The folder's name starts with `prefix`; `file`, when given, names the case's file in it.
    explicit FolderTest(std::string prefix, std::string file = {})
        : m_prefix(std::move(prefix)), m_file(std::move(file))
    {
    }
    void SetUp() override
    {
        std::string name = "/tmp/" + m_prefix + "_XXXXXX";
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir_ = name;
        if (!m_file.empty())
            path_ = dir_ + "/" + m_file;
    }
    void TearDown() override
    {
        // a case may have taken the owner's rights away to see a write fail
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::string dir_;
    std::string path_;

private:
    std::string m_prefix;
    std::string m_file;
};
} // namespace tamtest
