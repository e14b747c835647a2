// A project folder in /tmp with programs, a position list and a compiler list, and helpers to
// run the compiler and read what it wrote.
#pragma once

#include "drivers/xlate/xlate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xlate_test
{

namespace fs = std::filesystem;

struct Msg
{
    int program, line, number;
    bool operator==(const Msg& o) const
    {
        return program == o.program && line == o.line && number == o.number;
    }
};
inline std::ostream& operator<<(std::ostream& os, const Msg& m)
{
    return os << "{" << m.program << "," << m.line << "," << m.number << "}";
}

struct ProgressCall
{
    int lines, errors;
    std::string file;
};

// The C callback has no context; the running test points this at its recorder.
struct ProgressRecorder
{
    std::vector<ProgressCall> calls;
    // 0 cancels on the very first call; a negative value never cancels.
    int cancelAtLine = -1; // answer cancel once a call reports this many lines
};
// Not owned: SetUp points it at the fixture's recorder and TearDown clears it, after which the
// callback returns without recording.
inline ProgressRecorder* g_recorder = nullptr;

inline void recordProgress(int lines, int errors, const char* file, int* cancel)
{
    ProgressRecorder* r = g_recorder;
    if (!r)
        return;
    // The call is stored before the answer is set, so the call that gets the cancel answer is
    // recorded too.
    r->calls.push_back({lines, errors, file ? file : ""});
    *cancel = (r->cancelAtLine >= 0 && lines >= r->cancelAtLine) ? 1 : 0;
}

inline std::string crlf(const std::string& lf)
{
    std::string out;
    for (char c : lf)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class XlateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/xlate_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        g_recorder = &recorder_;
    }
    void TearDown() override
    {
        g_recorder = nullptr;
        // The error code overloads report failure without throwing, so a missing folder does not
        // break the clean-up. Owner rights are added first because entries cannot be removed from
        // a folder without write permission.
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void writeFile(const std::string& name, const std::string& data) const
    {
        std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
        out << data;
        // A failure here ends only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(out.good());
    }
    // A missing file reads as an empty string, just like an empty one; exists() tells them apart.
    std::string readFile(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool exists(const std::string& name) const { return fs::exists(path(name)); }

    // A program file as the editor writes it: CR LF on disk.
    std::string din(int number, const std::string& code) const
    {
        return crlf("Tamsio program file\n[PROG]\n1," + std::to_string(number) +
                    ",0,Title,Description\n[VAR]\n[CODE]\n") +
               crlf(code);
    }
    std::string writeProgram(int number, const std::string& code) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "prog_%02d.din", number);
        writeFile(name, din(number, code));
        return path(name);
    }
    std::string objectName(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "prg%02d.ob5", number);
        return name;
    }

    // The compiler list: optional header lines, then one item line per entry.
    std::string writeList(const std::vector<std::string>& lines) const
    {
        // An item is a program path, a comma and a position list path, and either path may be left
        // empty. The file name is fixed, so each call replaces the previous list.
        std::string text;
        for (const auto& l : lines)
            text += l + "\r\n";
        writeFile("complist.in", text);
        return path("complist.in");
    }
    // The result covers the run as a whole: it can be 0 although a program failed, which only
    // messages() shows.
    int compile(const std::vector<std::string>& lines, bool withProgress = true)
    {
        const std::string list = writeList(lines);
        return ICOMPILE(list.c_str(), withProgress ? recordProgress : nullptr);
    }

    std::vector<Msg> messages() const
    {
        std::vector<Msg> out;
        std::istringstream in(readFile("complist.out"));
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            // Columns are fixed: 0 to 3 program, 4 to 13 line, from 14 the message number. A row
            // shorter than 14 characters makes substr throw.
            out.push_back({std::atoi(line.substr(0, 4).c_str()), std::atoi(line.substr(4, 10).c_str()),
                           std::atoi(line.substr(14).c_str())});
        }
        return out;
    }

    // Five words per line, little-endian.
    std::vector<std::vector<uint32_t>> objectLines(const std::string& name) const
    {
        const std::string bytes = readFile(name);
        std::vector<std::vector<uint32_t>> lines;
        // An incomplete record at the end is dropped: 50 bytes give two lines.
        for (size_t off = 0; off + 20 <= bytes.size(); off += 20)
        {
            // Starts as zeros, since the bytes are ORed in: 04 2C 01 00 becomes 0x00012C04.
            std::vector<uint32_t> w(5);
            for (int i = 0; i < 5; ++i)
                for (int b = 0; b < 4; ++b)
                    w[i] |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[off + 4 * i + b]))
                            << (8 * b);
            lines.push_back(w);
        }
        return lines;
    }

    static std::string text(const std::vector<uint32_t>& w)
    {
        char buf[XLATE_TEXT_SIZE] = {};
        if (ISATZRECOMPILE(static_cast<int>(w[0]), w.data() + 1, buf) != 0)
            return "<refused>";
        return buf;
    }
    std::vector<std::string> texts(const std::string& object) const
    {
        std::vector<std::string> out;
        for (const auto& w : objectLines(object))
            out.push_back(text(w));
        return out;
    }

    // Files in the folder, to catch temporary files left behind.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        // directory_iterator gives no fixed order, and the list is compared as a whole.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    // New for each test, but it gathers the calls of all compiles within one.
    ProgressRecorder recorder_;
};

} // namespace xlate_test
