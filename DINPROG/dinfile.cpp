/*
 * Converts between a program record and the sectioned text of a program file. Reading loads the
 * text with LF line ends through dintext, checks that the sections are there and cuts the program
 * line into its fields; writing joins the same parts and hands them to DinWriteTextFile. The
 * format has no escaping, so the two Fits functions tell beforehand whether a title or description
 * would read back as it was written.
 */
#include "DINPROG/dinfile.h"

#include <cstdio>

#include "DINPROG/dintext.h"
#include "gw/gwconv.h"

int DinReadProgramHeader(const std::string& path, DinProgramRecord& rec)
{
    std::string text;
    if (!DinReadTextFile(path, text))
        return 0;
    return DinParseProgramText(text, path, rec);
}

int DinReadPlainProgram(const std::string& path, DinProgramRecord& rec)
{
    std::string text;
    if (!DinReadTextFile(path, text) || text.find('\0') != std::string::npos)
        return 0;
    // a file with some of the sections is a damaged program file, not a plain one
    for (const char* section : {"[PROG]", "[VAR]", "[CODE]"})
        if (text.find(section) != std::string::npos)
            return 0;
    // number stays -1 after the reset, since such a text carries none; PDCcKEditor puts a free
    // number in its place.
    rec.Reset();
    rec.format = 1;
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // dot > 0 keeps a name such as ".din" whole instead of leaving an empty title; "part.v2.din"
    // becomes "part.v2".
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
        name.erase(dot);
    rec.title = name;
    rec.code = text;
    rec.file = path;
    return 1;
}

int DinParseProgramText(const std::string& textIn, const std::string& path, DinProgramRecord& rec)
{
    std::string text = textIn;
    DinDropByteOrderMark(text);
    if (text.find("[PROG]") == std::string::npos || text.find("[VAR]") == std::string::npos ||
        text.find("[CODE]") == std::string::npos)
        return -1;
    rec.Reset();
    std::size_t p = text.find("[PROG]");
    // Drops everything up to the marker's six characters and the line end behind them, so the
    // program line starts at 0.
    text.erase(0, std::min(text.size(), p + 6 + 1));
    std::size_t v = text.find("[VAR]");
    if (v == std::string::npos)
        return -1; // "[VAR]" only stood before "[PROG]"
    // The line end before "[VAR]" is left out: in "1,7,0,T,D\n[VAR]" v is 10 and the first 9
    // characters stay.
    std::string line = text.substr(0, v == 0 ? 0 : v - 1);
    std::size_t c = text.find("[CODE]", v);
    if (c == std::string::npos)
        return -1;
    // substr throws for a start beyond the end, so a text that stops right at "[CODE]" is clamped
    // and gives empty code.
    std::string code = text.substr(std::min(text.size(), c + 6 + 1));
    DinDropByteOrderMark(code);
    rec.code = code;
    int commas = 0;
    for (char ch : line)
        commas += ch == ',';
    if (commas < 4)
        return -2;
    // Cuts the text before the next comma off the front of line. The count above guarantees a
    // comma for each of the four calls; what is left is the description with its own commas, so
    // "1,7,0,T,a,b" ends with "a,b".
    auto field = [&line]()
    {
        std::size_t k = line.find(',');
        std::string f = line.substr(0, k);
        line.erase(0, k + 1);
        return f;
    };
    std::string f = field();
    // An empty format or number field leaves the record's -1 in place; a format that is given must
    // be 1.
    if (!f.empty())
    {
        rec.format = GwAtoi(f.c_str());
        if (rec.format != 1)
            return -2;
    }
    f = field();
    if (!f.empty())
        rec.number = GwAtoi(f.c_str());
    rec.third = GwAtoi(field().c_str());
    rec.title = field();
    rec.description = line;
    rec.file = path;
    return 1;
}

std::string DinProgramFileText(const std::string& headerLine, int format, int number, int third,
                               const std::string& title, const std::string& description,
                               const std::string& code)
{
    std::string s = headerLine;
    s += "\n[PROG]\n";
    s += std::to_string(format) + "," + std::to_string(number) + "," + std::to_string(third) + ",";
    s += title.empty() ? std::string(" ") : title;
    s += ",";
    s += description.empty() ? std::string(" ") : description;
    s += "\n[VAR]\n[CODE]\n";
    s += code;
    return s;
}

bool DinWriteProgramFile(const std::string& path, const std::string& headerLine, int format, int number,
                         int third, const std::string& title, const std::string& description,
                         const std::string& code)
{
    return DinWriteTextFile(path,
                            DinProgramFileText(headerLine, format, number, third, title, description, code));
}

static bool holds_marker(const std::string& s)
{
    return s.find("[PROG]") != std::string::npos || s.find("[VAR]") != std::string::npos ||
           s.find("[CODE]") != std::string::npos;
}

bool DinTitleFits(const std::string& title)
{
    return title.find_first_of(",\r\n") == std::string::npos && !holds_marker(title);
}

bool DinDescriptionFits(const std::string& description)
{
    // the description is the rest of the program line up to "[VAR]": commas and line ends read back
    return !holds_marker(description);
}

bool DinCodeOfFileText(const std::string& text, std::string& code)
{
    std::size_t c = text.find("[CODE]");
    if (c == std::string::npos)
        return false;
    code = text.substr(std::min(text.size(), c + 6 + 1));
    DinDropByteOrderMark(code);
    return true;
}

std::string DinProgramFileName(int number)
{
    char b[32];
    // Two digits are the minimum, not a limit: 7 gives "prog_07.din", 123 gives "prog_123.din".
    std::snprintf(b, sizeof b, "prog_%02d.din", number);
    return b;
}

std::string DinObjectFileName(int number)
{
    char b[32];
    std::snprintf(b, sizeof b, "prg%02d.ob5", number);
    return b;
}
