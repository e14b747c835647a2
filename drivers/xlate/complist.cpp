/*
 * Turns the text of a compile list into header values and items, and reads program numbers out of
 * file names. parseCompileList tells header lines apart by their shape alone, so it takes them
 * strictly in order: axis numbers, up to two mask lines, then one more number. The lines left over
 * become items. splitItem asks the disk which files exist, so the same text can split differently
 * when files come or go.
 */
#include "complist.h"

#include "files.h"

#include <charconv>
#include <cmath>

namespace xlate
{
namespace
{

bool isNumberLine(std::string_view s, double* value)
{
    s = trimBlanks(s);
    if (s.empty())
        return false;
    // from_chars accepts no leading plus sign, so it is taken off first.
    if (s.front() == '+')
        s.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the line, so "12 mm" is refused. from_chars also reads "inf" and "nan",
    // which the finite test turns away.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool isMaskLine(std::string_view s, std::array<uint32_t, 14>* masks)
{
    std::array<uint32_t, 14> m{};
    size_t n = 0;
    for (;;)
    {
        const size_t comma = s.find(',');
        const std::string_view field = trimBlanks(s.substr(0, comma));
        // The count is tested before the store, so a fifteenth field ends the scan instead of
        // writing past the array.
        if (n >= m.size() || field.empty())
            return false;
        uint32_t v = 0;
        auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        if (ec != std::errc() || end != field.data() + field.size())
            return false;
        m[n++] = v;
        if (comma == std::string_view::npos)
            break;
        s.remove_prefix(comma + 1);
    }
    if (n != m.size())
        return false;
    if (masks)
        *masks = m;
    return true;
}

// Splits "program,positions" at the comma that leaves existing files on both sides, so that a
// folder name holding a comma does not cut a path in two.
CompileItem splitItem(const std::string& line)
{
    std::vector<size_t> commas;
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',')
            commas.push_back(i);
    if (commas.empty())
        return {line, {}};
    if (commas.front() == 0)
        return {{}, line.substr(1)};
    auto part = [&](size_t c) { return CompileItem{line.substr(0, c), line.substr(c + 1)}; };
    // With both files present, "/a,b/p.din,/a,b/q.pos" fails at the first comma, since "/a" is no
    // regular file, and splits at the second. An empty positions part also passes. The next loop
    // settles for an existing program alone.
    for (size_t c : commas)
    {
        CompileItem it = part(c);
        if (isRegularFile(it.program) && (it.positions.empty() || isRegularFile(it.positions)))
            return it;
    }
    for (size_t c : commas)
    {
        CompileItem it = part(c);
        if (isRegularFile(it.program))
            return it;
    }
    return part(commas.front());
}

} // namespace

CompileList parseCompileList(std::string_view text)
{
    CompileList list;
    std::vector<std::string> lines;
    // A byte-order mark left in place would stop the first line from reading as a number.
    for (std::string& l : splitLines(withoutByteOrderMark(text)))
        if (!trimBlanks(l).empty())
            lines.push_back(std::move(l));

    size_t i = 0;
    std::vector<double> axes;
    double v = 0;
    while (i < lines.size() && axes.size() < 4 && isNumberLine(lines[i], &v))
    {
        axes.push_back(v);
        ++i;
    }
    std::array<uint32_t, 14> masks{};
    bool header = !axes.empty();
    if (i < lines.size() && isMaskLine(lines[i], &masks))
    {
        list.inputMasks = masks;
        header = true;
        ++i;
        if (i < lines.size() && isMaskLine(lines[i], &masks))
        {
            list.outputMasks = masks;
            ++i;
        }
    }
    if (header && i < lines.size() && isNumberLine(lines[i], nullptr))
        ++i; // module count
    // A servo axis writes no line, so fewer than four leave the places unknown.
    if (axes.size() == 4)
        list.travel = std::array<double, 4>{axes[0], axes[1], axes[2], axes[3]};

    for (; i < lines.size(); ++i)
        list.items.push_back(splitItem(std::string(trimBlanks(lines[i]))));
    return list;
}

int programNumberFromName(const std::string& path)
{
    const std::string name = fileNameOf(path);
    std::string_view digits;
    // Eleven characters are "prog_", two digits and ".din", so "prog_05.din" yields "05" and then
    // 5. A ".tmp" name must be a number of one or two digits up to its extension.
    if (name.size() == 11 && name.compare(0, 5, "prog_") == 0 && endsWithNoCase(name, ".din"))
        digits = std::string_view(name).substr(5, 2);
    else if (endsWithNoCase(name, ".tmp"))
        digits = std::string_view(name).substr(0, name.size() - 4);
    if (digits.empty() || digits.size() > 2)
        return -1;
    int n = 0;
    for (char c : digits)
    {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace xlate
