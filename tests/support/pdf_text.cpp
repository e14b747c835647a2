/*
 * Runs the poppler command-line tools through the shell and turns their output into a title, pages
 * or an image file. A tool that exits with an error counts as no result, whatever it printed
 * before, so callers get an empty value or false instead of partial text.
 */
#include "tests/support/pdf_text.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace tamtest
{
namespace
{
// The shell expands nothing inside single quotes. A quote in the path closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
} // namespace

std::string pdf_title(const std::string& pdfPath)
{
    std::string cmd = "pdfinfo -enc UTF-8 " + quoted(pdfPath) + " 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return "";
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    if (pclose(f) != 0)
        return "";
    std::istringstream lines(all);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("Title:", 0) == 0)
        {
            // The search starts behind the six characters of "Title:"; a title of blanks alone
            // gives "".
            const size_t from = l.find_first_not_of(' ', 6);
            return from == std::string::npos ? "" : l.substr(from);
        }
    return "";
}

std::vector<std::string> pdf_pages(const std::string& pdfPath)
{
    std::vector<std::string> pages;
    std::string cmd = "pdftotext -layout -enc UTF-8 " + quoted(pdfPath) + " - 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return pages;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        all.append(buf, n);
    if (pclose(f) != 0)
        return pages;
    // pages end with a form feed
    size_t start = 0;
    // Text after the last form feed is not taken as a page: "A\fB\f" gives "A" and "B" and no
    // empty third page.
    for (size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(all.substr(start, ff - start));
    return pages;
}

std::vector<std::string> page_lines(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    std::string l;
    while (std::getline(in, l))
    {
        while (!l.empty() && (l.back() == ' ' || l.back() == '\r'))
            l.pop_back();
        // Blank lines stay as empty strings, so an index still matches the line's place on the
        // page.
        lines.push_back(l);
    }
    return lines;
}

bool pdf_page_png(const std::string& pdfPath, int page, const std::string& pngBase)
{
    std::string p = std::to_string(page);
    std::string cmd = "pdftoppm -png -r 80 -singlefile -f " + p + " -l " + p + " " + quoted(pdfPath) + " " +
                      quoted(pngBase) + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}
} // namespace tamtest
