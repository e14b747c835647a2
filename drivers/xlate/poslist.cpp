/*
 * Turns a position list's text into a hundred named rows, finds rows by name and packs the
 * coordinates into binary. Cells stay text after readPositionList, so a malformed coordinate does
 * not stop the reading; it shows up when parseCoordinate meets it. positionListObject sends the
 * cells through that parser row by row and gives up at the first invalid one. Unset cells are
 * packed as 65536, the same number that means "not set" in the file.
 */
#include "poslist.h"

#include "files.h"
#include "objline.h"

#include <charconv>
#include <cmath>

namespace xlate
{
namespace
{

std::string caseMapped(std::string_view s, bool upper)
{
    std::string out(s);
    for (char& c : out)
    {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A row of the file into a position: seven fields, empty ones kept in their columns, the
// seventh (free text) not needed here.
void fillRow(Position& p, std::string_view line)
{
    // Fields 2 to 5 become coord[0] to coord[3]. A short row overwrites just the fields it has:
    // "1,HOME,10" sets the name and X and leaves the other cells as they were.
    std::array<std::string_view, 6> fields{};
    size_t n = 0;
    while (n < fields.size())
    {
        const size_t comma = line.find(',');
        fields[n++] = line.substr(0, comma);
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    if (n > 1)
        p.name = std::string(fields[1]);
    for (size_t c = 2; c < n; ++c)
        p.coord[c - 2] = std::string(fields[c]);
}

} // namespace

int PositionList::find(std::string_view name) const
{
    // A row's name can be empty, and an empty search must not match it.
    if (name.empty())
        return -1;
    const std::string upper = caseMapped(name, true), lower = caseMapped(name, false);
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const std::string& n = rows[r].name;
        if (n == name || n == upper || n == lower)
            return static_cast<int>(r);
    }
    return -1;
}

Coord parseCoordinate(std::string_view cell, double* value)
{
    cell = trimBlanks(cell);
    if (cell.empty() || cell == "-")
        return Coord::NotSet;
    std::string_view digits = cell;
    // from_chars takes no leading plus, so one is stripped here; a second one, or a plus alone,
    // makes the cell invalid.
    if (digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+')
        return Coord::Invalid;
    // Keeps out words such as "inf" and "nan", which from_chars would accept.
    for (char c : digits)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
            return Coord::Invalid;
    double v = 0;
    auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use: "1.2.3" parses as 1.2 and fails
    // because text is left over.
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(v))
        return Coord::Invalid;
    if (v == 65536.0)
        return Coord::NotSet;
    if (std::fabs(v) >= 65536.0)
        return Coord::Invalid;
    if (value)
        *value = v;
    return Coord::Value;
}

std::optional<PositionList> readPositionList(const std::string& path)
{
    auto data = readFile(path);
    if (!data)
        return std::nullopt;
    const std::string text = toLf(*data);
    const size_t mark = text.find("[POSLIST]");
    if (mark == std::string::npos)
        return std::nullopt;

    PositionList list;
    // Rows the file does not reach keep these defaults: POS0 to POS99 with no coordinate set.
    for (size_t r = 0; r < list.rows.size(); ++r)
    {
        list.rows[r].name = "POS" + std::to_string(r);
        list.rows[r].coord.fill("-");
    }
    size_t row = 0;
    for (const std::string& line : splitLines(std::string_view(text).substr(mark + 9)))
    {
        if (trimBlanks(line).empty())
            continue; // blank lines are no rows
        if (row >= list.rows.size())
            break;
        fillRow(list.rows[row++], line);
        if (line.find(',') == std::string::npos)
            break; // a row without fields ends the list
    }
    return list;
}

std::optional<std::string> positionListObject(const PositionList& list, int* badRow)
{
    std::string out;
    out.reserve(list.rows.size() * 16);
    for (size_t r = 0; r < list.rows.size(); ++r)
    {
        for (const std::string& cell : list.rows[r].coord)
        {
            double v = 65536.0;
            const Coord c = parseCoordinate(cell, &v);
            if (c == Coord::Invalid)
            {
                if (badRow)
                    *badRow = static_cast<int>(r);
                return std::nullopt;
            }
            if (c == Coord::NotSet)
                v = 65536.0;
            const uint32_t w = toControllerFloat(static_cast<float>(v));
            // Low byte first. A row takes 16 bytes, so Y of row 2 starts at 2 * 16 + 4 = 36.
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
        }
    }
    return out;
}

} // namespace xlate
