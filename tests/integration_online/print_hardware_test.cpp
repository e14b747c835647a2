// The hardware pages as printed from the running tool: long labels of the controller's axes break
// between words, never inside one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "tests/support/child.h"
#include "tests/support/pdf_text.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
int print_uploaded_hardware()
{
    tamtest::ToolOnSim tool("integ_print_hw");
    CHILD_CHECK(1, tool.Start());
    // The helper's own nonzero result is passed on unchanged, so nothing is printed from a
    // half-built project.
    if (const int failed = tamtest::NewProjectWithUploadedHardware(tool.dir / "projects" / "hw.prj", "Hw", 2))
        return failed;
    const std::string pdf = (tool.dir / "hardware.pdf").string();
    // Set before the menu choice, because the file is checked for as soon as the choice returns.
    gwtest::respond_print(pdf);
    CHILD_CHECK(5, tamtest::Choose("MI_DRUCKEN_HARDWARE", "SU_DATEI") && fs::exists(pdf));
    const std::vector<std::string> pages = tamtest::pdf_pages(pdf);
    CHILD_CHECK(6, !pages.empty());
    std::string lines;
    // Every line gets its own "\n", which the patterns below rely on to see where a printed line
    // ends.
    for (const std::string& page : pages)
        for (const std::string& l : tamtest::page_lines(page))
            lines += l + "\n";
    // a pneumatic axis's "Cylinder-Cylinder type" is wider than its column
    std::string faults;
    // One whole occurrence anywhere is enough; "Cylinder-" on one line and "Cylinder" on the next
    // does not match.
    for (const char* word : {"Cylinder-Cylinder", "type", "Valve-Valve", "Measuring", "system"})
        if (!std::regex_search(lines, std::regex(std::string("(^|\\s)") + word + "(\\s|$)")))
            faults += std::string(word) + " is not whole\n";
    std::smatch piece;
    // Catches a break the word search misses: "typ" with "e" alone below it fails here even if
    // "type" stands whole elsewhere.
    if (std::regex_search(lines, piece, std::regex("\n\\s*[a-z]{1,3}\\s*\n")))
        faults += "a line holds only \"" + piece.str() + "\"\n";
    if (!faults.empty())
        std::fprintf(stderr, "%s%s", faults.c_str(), lines.c_str());
    CHILD_CHECK(7, faults.empty());
    return 0;
}
} // namespace

TEST(PrintHardware, LongLabelsBreakBetweenWords)
{
    TAM_IN_CHILD(print_uploaded_hardware);
}
