// A case with a fresh folder of its own under /tmp, removed after the case (header only, so that
// the lowest folders' tests use it without the support library).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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

    // The bytes of a file as they stand ("" when it cannot be read); a file written whole.
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write_file(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    int entry_count() const
    {
        return int(
            std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()));
    }

    std::string dir_;
    std::string path_;

private:
    std::string m_prefix;
    std::string m_file;
};
} // namespace tamtest
