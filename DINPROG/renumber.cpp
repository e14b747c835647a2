/*
 * Gives the blocks of a program new N numbers and makes its jump statements follow. The text is
 * first split into lines with their old numbers, then the lines of the range are assigned new
 * ones, and only then is the text rebuilt line by line. Jump targets are looked up by old number,
 * which is why all assignments must be complete before the first line is rewritten. The result is
 * assembled aside and reaches the caller only on success.
 */
#include "DINPROG/renumber.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
bool blank(char c)
{
    return c == ' ' || c == '\t';
}
bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// atol from position p
long read_long(const std::string& s, std::size_t p)
{
    // Reading stops at the first character that does not belong to the number; a position past the
    // end gives 0.
    return p < s.size() ? std::atol(s.c_str() + p) : 0;
}

// Holds offsets into the source text, not a copy, so the text must not change while these are in
// use. A line without a number keeps oldNo 0, which hasNumber tells apart from a real N0.
struct Line
{
    std::size_t begin, end; // [begin, end) without the line feed
    bool hasNumber = false; // starts (after blanks) with N / n
    bool skip = false;      // comment or empty line
    long oldNo = 0;
    bool renumbered = false;
    long newNo = 0;
};

// Where a jump statement's introducer ends in [b, e), outside comments; npos when none.
std::size_t find_jump(const std::string& t, std::size_t b, std::size_t e)
{
    for (std::size_t i = b; i < e; ++i)
    {
        char c = t[i];
        if (c == ';')
            return std::string::npos; // the rest is a comment
        if (c == '"' || c == '\'')
        {
            // quoted text is not a statement
            std::size_t k = t.find(c, i + 1);
            if (k == std::string::npos || k >= e)
                return std::string::npos;
            // Continues at the closing quote; the loop's increment then steps past it.
            i = k;
            continue;
        }
        // This introducer and E05 also count inside a longer word; the caller skips the rest of
        // that word.
        if (c == '#' && i + 1 < e && (t[i + 1] == 'T' || t[i + 1] == 't'))
            return i + 2;
        if ((c == 'E' || c == 'e') && i + 2 < e && t[i + 1] == '0' && t[i + 2] == '5')
            return i + 3;
        // the short spelling only as a word of its own, so that no name holding "E5" counts
        if ((c == 'E' || c == 'e') && i + 1 < e && t[i + 1] == '5' && (i == b || blank(t[i - 1])) &&
            (i + 2 == e || blank(t[i + 2]) || t[i + 2] == ';'))
            return i + 2;
    }
    return std::string::npos;
}
} // namespace

long DinFirstBlockNumber(const std::string& text)
{
    // Comments are skipped up to their line feed: ";N5\nN10 X" gives 10. The result 0 means either
    // that no number was found or that the number is 0.
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == ';')
        {
            std::size_t k = text.find('\n', i);
            if (k == std::string::npos)
                return 0;
            i = k;
            continue;
        }
        if (c == 'N' || c == 'n')
            return read_long(text, i + 1);
    }
    return 0;
}

// Returns 1 on success, -1 when no line matches from, and -2 when memory runs out; out is left
// untouched in both failures. As text is last read before the final swap, both may be the same
// string.
int DinRenumber(const std::string& text, long from, long to, long start, long step, std::string& out)
{
    try
    {
        std::vector<Line> lines;
        std::size_t b = 0;
        while (true)
        {
            std::size_t e = text.find('\n', b);
            Line l;
            l.begin = b;
            l.end = e == std::string::npos ? text.size() : e;
            std::size_t p = b;
            while (p < l.end && blank(text[p]))
                ++p;
            if (p == l.end || text[p] == ';')
                l.skip = true;
            else if (text[p] == 'N' || text[p] == 'n')
            {
                l.hasNumber = true;
                l.oldNo = read_long(text, p + 1);
            }
            lines.push_back(l);
            // Leaving only here keeps the last line even without a line feed. "N1\nN2\n" gives
            // three lines, the last one empty, so the final line feed is restored on joining.
            if (e == std::string::npos)
                break;
            b = e + 1;
        }

        // the range
        std::size_t first = lines.size();
        // With duplicates the first match starts the range. A from of 0 also matches the first
        // line that has content but no number.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].skip && lines[i].oldNo == from)
            {
                first = i;
                break;
            }
        if (first == lines.size())
            return -1;
        long next = start;
        // Lines without a number receive one as well: with start 10 and step 10, the lines N1, G0,
        // N2 become 10, 20 and 30. The line numbered to is included; if it does not occur from
        // here on, the range runs to the end of the text.
        for (std::size_t i = first; i < lines.size(); ++i)
        {
            Line& l = lines[i];
            if (l.skip)
                continue;
            l.renumbered = true;
            l.newNo = next;
            next += step;
            if (l.hasNumber && l.oldNo == to)
                break;
        }

        // a target: the first line that carries that number, wherever it stands
        auto lookup = [&lines](long target, long& result)
        {
            for (const Line& l : lines)
                if (l.hasNumber && l.oldNo == target)
                {
                    // Comparing old numbers prevents chains: when 1 becomes 2 and 2 becomes 3, a
                    // jump to 1 ends at 2, not at 3.
                    result = l.renumbered ? l.newNo : target;
                    return true;
                }
            return false;
        };

        std::string res;
        res.reserve(text.size() + text.size() / 8 + 16);
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            const Line& l = lines[i];
            std::string line = text.substr(l.begin, l.end - l.begin);
            if (!l.skip)
            {
                // Done for lines outside the range too, since they may jump into it.
                std::size_t j = find_jump(line, 0, line.size());
                if (j != std::string::npos)
                {
                    std::size_t p = j;
                    while (p < line.size() && !blank(line[p]) && line[p] != ';')
                        ++p; // rest of the word
                    while (p < line.size() && blank(line[p]))
                        ++p;
                    // An assignment set off by blanks is stepped over with its value, so "#T = X
                    // 20" finds target 20. In "#T=X 20" the word loop above has already passed it.
                    if (p < line.size() && line[p] == '=')
                    {
                        ++p;
                        while (p < line.size() && blank(line[p]))
                            ++p;
                        while (p < line.size() && !blank(line[p]) && line[p] != ';')
                            ++p;
                        while (p < line.size() && blank(line[p]))
                            ++p;
                    }
                    // A target that does not begin with a digit stays as written.
                    if (p < line.size() && digit(line[p]))
                    {
                        std::size_t q = p;
                        while (q < line.size() && digit(line[q]))
                            ++q;
                        long target = std::atol(line.c_str() + p);
                        long mapped = 0;
                        std::string rep;
                        if (lookup(target, mapped))
                            rep = std::to_string(mapped);
                        else
                        {
                            rep = std::to_string(target);
                            // An unknown target is marked: "#T 99" becomes "#T 99 ?". The test
                            // keeps a repeated run from adding a second mark.
                            if (line.compare(q, 2, " ?") != 0)
                                rep += " ?";
                        }
                        line.replace(p, q - p, rep);
                    }
                }
            }
            if (l.renumbered)
            {
                std::size_t p = 0;
                while (p < line.size() && blank(line[p]))
                    ++p;
                std::string indent = line.substr(0, p);
                std::string rest = line.substr(p);
                // Removes the old number with its sign and following blanks, so "N005  G0" leaves
                // "G0".
                if (!rest.empty() && (rest[0] == 'N' || rest[0] == 'n'))
                {
                    std::size_t k = 1;
                    if (k < rest.size() && (rest[k] == '+' || rest[k] == '-'))
                        ++k;
                    while (k < rest.size() && digit(rest[k]))
                        ++k;
                    while (k < rest.size() && blank(rest[k]))
                        ++k;
                    rest.erase(0, k);
                }
                char num[32];
                // Three digits are a minimum width: 5 gives N005, 1000 gives N1000.
                std::snprintf(num, sizeof num, "N%03ld", l.newNo);
                line = indent + num + (rest.empty() ? std::string() : " " + rest);
            }
            res += line;
            if (i + 1 < lines.size())
                res += '\n';
        }
        out.swap(res);
        return 1;
    }
    catch (const std::bad_alloc&)
    {
        return -2;
    }
}
