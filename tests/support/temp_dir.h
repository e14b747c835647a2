// Folders that a test lays out under the temporary directory and removes afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace tamtest
{
// A fresh, empty folder named after `name` and the test process. A case run in a child process
// gets the same folder as its parent, so the parent can look at what the child left there.
class TempDir
{
public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    operator const std::filesystem::path&() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& p) const { return m_path / p; }

private:
    std::filesystem::path m_path;
};

// A program directory as the build lays it out: our libraries, the description files, bitmaps and
// help copied from the build's program directory. The program itself would be program().
class ProgramDir : public TempDir
{
public:
    explicit ProgramDir(const std::string& name);
    std::filesystem::path program() const { return path() / "tamsio"; }
};

// The program path for a test program whose cases write the program directory's temporary files:
// a copy of the build's program directory for this run alone (made on first call, removed at exit,
// shared with the run's cases in child processes), so that runs side by side keep their files apart.
std::string OwnProgramPath(const std::string& name);

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, const std::string& text);
} // namespace tamtest
