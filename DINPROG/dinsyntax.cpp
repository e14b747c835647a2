/*
 * Splits lines of DIN program text into typed tokens for the text editor. NextToken passes a plain
 * state on to ScanToken, which looks at the class of the first character, calls the scanner for
 * that kind of token and reports type and length. Words are checked against two static tables
 * built from the compiler's keyword lists. Character classes are answered by the override here
 * first and by GwSyntax for the rest.
 */
#include "DINPROG/dinsyntax.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/xlate/keywords.h"

namespace
{
// The compiler's words in both spellings it takes, as rows for LookupWord.
struct WordTable
{
    // A deque, because adding at the end never moves its elements: rows keep c_str() pointers into
    // these strings, and a growing vector would leave them dangling.
    std::deque<std::string> spelled;
    std::vector<DinSyntaxWord> rows;
    void add(std::string_view word)
    {
        std::string low(word);
        for (char& c : low)
            c = xlate::words::lower(c);
        // The given spelling and its all-lower form are stored, and LookupWord compares exactly,
        // so other mixtures of case are not found.
        for (const std::string& w : {std::string(word), low})
            rows.push_back({spelled.emplace_back(w).c_str(), 1});
    }
    // Adds the null word that stops LookupWord. Call it once, after the last add: a later row
    // would stand behind the end mark and could move the array that was returned.
    const DinSyntaxWord* done()
    {
        rows.push_back({nullptr, 0});
        return rows.data();
    }
};

const DinSyntaxWord* keyword_table()
{
    // Built on the first call, so a lookup made before DinSyntaxKeywords is initialised still gets
    // its table. The static t owns strings and rows until the program ends.
    static const DinSyntaxWord* table = []
    {
        static WordTable t;
        for (std::string_view w : xlate::words::kG)
            t.add(w);
        for (std::string_view w : xlate::words::kM)
            t.add(w);
        t.add(xlate::words::kCall);
        for (std::string_view w : xlate::words::kJumps)
            t.add(w);
        return t.done();
    }();
    return table;
}

const DinSyntaxWord* directive_table()
{
    static const DinSyntaxWord* table = []
    {
        static WordTable t;
        for (std::string_view w : xlate::words::kDirectives)
            t.add(w);
        return t.done();
    }();
    return table;
}
} // namespace

const DinSyntaxWord* const DinSyntaxDirectives = directive_table();
const DinSyntaxWord* const DinSyntaxKeywords = keyword_table();

static GwSyntax* make_din_syntax()
{
    return new DinSyntax;
}

static GwSyntaxClassDescr g_dinSyntaxDescr("DinSyntax", "DIN", make_din_syntax);

const GwSyntaxClassDescr* DinSyntaxRegister()
{
    return &g_dinSyntaxDescr;
}

int DinSyntax::is_character_class(int ch, int cls) const
{
    // A char above 127 may arrive as a negative value; the cast keeps it within 0 to 255 for the
    // base class.
    unsigned char c = (unsigned char)ch;
    auto base = [this](int x, int k) { return GwSyntax::is_character_class(x, k); };
    switch (cls)
    {
    case GwCC_QUOTE:
        return c == '\'';
    case GwCC_COMMENT:
        return c == ';';
    case GwCC_DIRECTIVE:
        return c == '#';
    case GwCC_BLOCK_START:
        return 0;
    // A remainder class: true for a character in none of the listed classes. GwCC_OTHER2 excludes
    // three classes more, so it takes in a subset of these characters.
    case GwCC_OTHER1:
        return !(base(c, 0) || base(c, 19) || base(c, 26) || is_character_class(c, 6) || base(c, 7) ||
                 is_character_class(c, 5) || is_character_class(c, 24) || base(c, 12));
    case GwCC_OTHER2:
        return !(base(c, 0) || base(c, 19) || base(c, 26) || base(c, 17) || base(c, 14) || base(c, 11) ||
                 is_character_class(c, 6) || base(c, 7) || is_character_class(c, 5) ||
                 is_character_class(c, 24) || base(c, 12));
    case GwCC_DQUOTE:
        return c == '"';
    case GwCC_PREFIX:
        return c == 'L';
    default:
        return base(c, cls);
    }
}

// Linear search up to the null word. The length has to match too, so "G1" is not found in a row
// "G10", and text may go on behind the word. 0 means not found.
int DinSyntax::LookupWord(const DinSyntaxWord* table, const char* text, int length)
{
    if (!table || !text || length < 1)
        return 0;
    for (const DinSyntaxWord* w = table; w->word; ++w)
        if ((int)std::strlen(w->word) == length && std::strncmp(w->word, text, (std::size_t)length) == 0)
            return w->value;
    return 0;
}

int DinSyntax::is_directive(const char* text, int length) const
{
    if (length == 0)
        return GwSyntax::is_directive(text, length);
    return LookupWord(directive_table(), text, length) > 0 ? 1 : 0;
}

int DinSyntax::IsKeyword(const char* text, int length) const
{
    return LookupWord(keyword_table(), text, length) > 0 ? 1 : 0;
}

int DinSyntax::DirectiveWordLength(const char* text)
{
    int n = 0;
    while (text && text[n] && !(text[n] >= '0' && text[n] <= '9') && !std::strchr("FfIiQq", text[n]))
        ++n;
    return n;
}

// L or LR directly before a digit is cut to one letter, whatever the base class read: "L12" and
// "LR5" give 1, while "LOOP" keeps the base's length.
int DinSyntax::read_identifier(const char* text) const
{
    int n = GwSyntax::read_identifier(text);
    if (text && (text[0] == 'L' || text[0] == 'l'))
    {
        int k = 1;
        if (text[k] == 'R' || text[k] == 'r')
            ++k;
        if (text[k] >= '0' && text[k] <= '9')
            n = 1;
    }
    return n;
}

int DinSyntax::ReadKeyword(const char* text) const
{
    int n = read_identifier(text);
    return n > 0 && IsKeyword(text, n) ? n : 0;
}

namespace
{
// Scans a literal up to and including its closing `quote`; an escape character takes the next
// one with it. `escaped`: the text ended inside an escape.
int scanQuoted(const DinSyntax& syntax, const char* text, char quote, bool& escaped)
{
    int n = 0;
    escaped = false;
    // Without a closing quote the scan runs to the end of the text, so callers check the last
    // character themselves. Behind an opening quote, ab"c gives 3.
    while (text && text[n])
    {
        char c = text[n];
        if (escaped)
        {
            escaped = false;
            ++n;
            continue;
        }
        if (syntax.is_character_class(c, GwCC_ESCAPE))
        {
            escaped = true;
            ++n;
            continue;
        }
        ++n;
        if (c == quote)
            break;
    }
    return n;
}
} // namespace

// text starts behind the opening quote. The result is 1 only when the text ends inside an escape;
// a string that is merely unclosed returns 0.
int DinSyntax::ScanString(const char* text, int* length) const
{
    bool esc = false;
    const int n = scanQuoted(*this, text, '"', esc);
    if (length)
        *length = n;
    return esc ? 1 : 0;
}

int DinSyntax::ScanCharLiteral(const char* text) const
{
    bool esc = false;
    return scanQuoted(*this, text, '\'', esc);
}

// Looks for a block-end character directly followed by ';' and counts both. When there is none,
// length is the whole text and the result is 1.
int DinSyntax::ScanBlockComment(const char* text, int* length) const
{
    int n = 0;
    while (text && text[n])
    {
        if (n > 0 && text[n] == ';' && is_character_class(text[n - 1], GwCC_BLOCK_END))
        {
            if (length)
                *length = n + 1;
            return 0;
        }
        ++n;
    }
    if (length)
        *length = n;
    return 1;
}

int DinSyntax::ScanToken(const char* line, int pos, int* type, int* length)
{
    int kind = GwTOKEN_PLAIN, len = 0, cont = 0;
    const char* p = line + pos;
    char c = *p;
    // True at the line start and behind a character that is no word character. Keywords, numbers
    // and the L prefix count only there; a digit inside a word is passed as one plain character.
    bool isFree = pos == 0 || !is_character_class(line[pos - 1], GwCC_WORD);
    bool done = false;
    if (is_character_class(c, GwCC_PREFIX) && isFree)
    {
        if (p[1] == '\'')
        {
            // 2 stands for the L and the opening quote. n > 2 keeps that opening quote from
            // passing as the closing one when nothing follows; L'a' gives n = 4 and ends in a
            // quote.
            int n = 2 + ScanCharLiteral(p + 2);
            kind = (n > 2 && p[n - 1] == '\'') ? GwTOKEN_CHAR : GwTOKEN_ERROR;
            len = n;
            done = true;
        }
        else if (p[1] == '"')
        {
            int k = 0;
            cont = ScanString(p + 2, &k);
            len = k + 2;
            kind = GwTOKEN_STRING;
            done = true;
        }
    }
    if (done)
        ;
    else if (is_character_class(c, GwCC_IDENT_START))
    {
        len = read_identifier(p);
        if (isFree && IsKeyword(p, len))
            kind = GwTOKEN_KEYWORD;
    }
    else if (is_character_class(c, GwCC_LINE_END))
        len = 0;
    else if (is_character_class(c, GwCC_DIRECTIVE))
    {
        // Blanks between '#' and the word belong to the token. For an unknown word only the '#' is
        // marked as an error, and the scan can go on right behind it.
        int q = 1;
        while (p[q] && is_character_class(p[q], GwCC_BLANK))
            ++q;
        int n = DirectiveWordLength(p + q);
        if (n > 0 && is_directive(p + q, n))
        {
            kind = GwTOKEN_DIRECTIVE;
            len = n + q;
        }
        else
        {
            kind = GwTOKEN_ERROR;
            len = 1;
        }
    }
    else if (is_character_class(c, GwCC_DIGIT))
    {
        if (isFree)
        {
            int n = read_number(p);
            if (n > 0)
            {
                kind = GwTOKEN_NUMBER;
                len = n;
            }
            else
                len = 1;
        }
        else
            len = 1;
    }
    else if (is_character_class(c, GwCC_NUMBER_START))
    {
        if (isFree)
        {
            kind = GwTOKEN_NUMBER;
            len = read_number(p);
            // A start character with no number behind it becomes one plain character, so the scan
            // still moves forward.
            if (len == 0)
            {
                kind = GwTOKEN_PLAIN;
                len = 1;
            }
        }
        else
        {
            len = 1;
            while (p[len] && is_character_class(p[len], GwCC_WORD))
                ++len;
        }
    }
    else if (is_character_class(c, GwCC_BLANK))
    {
        while (p[len] && is_character_class(p[len], GwCC_BLANK))
            ++len;
    }
    else if (is_character_class(c, GwCC_DQUOTE))
    {
        int k = 0;
        cont = ScanString(p + 1, &k);
        len = k + 1;
        kind = GwTOKEN_STRING;
    }
    else if (is_character_class(c, GwCC_COMMENT))
    {
        // The comment takes the rest of the line but leaves the line end outside the token.
        len = (int)std::strlen(p);
        while (len > 0 && p[len - 1] == '\n')
            --len;
        kind = GwTOKEN_COMMENT;
    }
    else if (is_character_class(c, GwCC_QUOTE))
    {
        int n = 1 + ScanCharLiteral(p + 1);
        kind = (n > 1 && p[n - 1] == '\'') ? GwTOKEN_CHAR : GwTOKEN_ERROR;
        len = n;
    }
    else
        len = 1;
    if (type)
        *type = kind;
    if (length)
        *length = len;
    return cont;
}

// The defaults set first are the answer for states other than plain and error: the state itself
// with length 0. An error state still scans for the return value but reports an error of length 0.
int DinSyntax::NextToken(void*, const char* line, int state, int pos, int* type, int* length)
{
    if (type)
        *type = state;
    if (length)
        *length = 0;
    if (pos < 0 || !line)
    {
        if (type)
            *type = GwTOKEN_ERROR;
        return 0;
    }
    if (state == GwTOKEN_PLAIN)
        return ScanToken(line, pos, type, length);
    if (state == GwTOKEN_ERROR)
    {
        int r = ScanToken(line, pos, type, length);
        if (type)
            *type = GwTOKEN_ERROR;
        if (length)
            *length = 0;
        return r;
    }
    return 0;
}
