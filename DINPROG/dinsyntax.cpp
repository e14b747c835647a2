#include "DINPROG/dinsyntax.h"

#include <cstring>

const DinSyntaxWord DinSyntaxDirectives[] = {{"S", 1},  {"s", 1},  {"R", 1},  {"r", 1},  {"T", 1},
                                             {"t", 1},  {"TN", 1}, {"tn", 1}, {"LR", 1}, {"lr", 1},
                                             {"AR", 1}, {"ar", 1}, {"TR", 1}, {"tr", 1}, {nullptr, 0}};

const DinSyntaxWord DinSyntaxKeywords[] = {
    {"G0", 1},   {"g0", 1},   {"G1", 1},   {"g1", 1},   {"G2", 1},   {"g2", 1},   {"G00", 1},  {"g00", 1},
    {"G01", 1},  {"g01", 1},  {"G02", 1},  {"g02", 1},  {"G4", 1},   {"g4", 1},   {"G04", 1},  {"g04", 1},
    {"G8", 1},   {"g8", 1},   {"G9", 1},   {"g9", 1},   {"G08", 1},  {"g08", 1},  {"G09", 1},  {"g09", 1},
    {"G25", 1},  {"g25", 1},  {"G28", 1},  {"g28", 1},  {"G29", 1},  {"g29", 1},  {"G60", 1},  {"g60", 1},
    {"G61", 1},  {"g61", 1},  {"G62", 1},  {"g62", 1},  {"G74", 1},  {"g74", 1},  {"G90", 1},  {"g90", 1},
    {"G91", 1},  {"g91", 1},  {"M0", 1},   {"m0", 1},   {"M2", 1},   {"m2", 1},   {"M00", 1},  {"m00", 1},
    {"M02", 1},  {"m02", 1},  {"M10", 1},  {"m10", 1},  {"M11", 1},  {"m11", 1},  {"M12", 1},  {"m12", 1},
    {"M13", 1},  {"m13", 1},  {"M14", 1},  {"m14", 1},  {"M15", 1},  {"m15", 1},  {"M16", 1},  {"m16", 1},
    {"M17", 1},  {"m17", 1},  {"M18", 1},  {"m18", 1},  {"M19", 1},  {"m19", 1},  {"M20", 1},  {"m20", 1},
    {"M21", 1},  {"m21", 1},  {"M22", 1},  {"m22", 1},  {"M24", 1},  {"m24", 1},  {"M25", 1},  {"m25", 1},
    {"M30", 1},  {"m30", 1},  {"M37", 1},  {"m37", 1},  {"M38", 1},  {"m38", 1},  {"M39", 1},  {"m39", 1},
    {"M40", 1},  {"m40", 1},  {"M41", 1},  {"m41", 1},  {"L", 1},    {"l", 1},    {"E5", 1},   {"e5", 1},
    {"E05", 1},  {"e05", 1},  {nullptr, 0}};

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
    unsigned char c = (unsigned char)ch;
    auto base = [this](int x, int k) { return GwSyntax::is_character_class(x, k); };
    switch (cls)
    {
    case GwCC_QUOTE: return c == '\'';
    case GwCC_COMMENT: return c == ';';
    case GwCC_DIRECTIVE: return c == '#';
    case GwCC_BLOCK_START: return 0;
    case GwCC_OTHER1:
        return !(base(c, 0) || base(c, 19) || base(c, 26) || is_character_class(c, 6) || base(c, 7) ||
                 is_character_class(c, 5) || is_character_class(c, 24) || base(c, 12));
    case GwCC_OTHER2:
        return !(base(c, 0) || base(c, 19) || base(c, 26) || base(c, 17) || base(c, 14) || base(c, 11) ||
                 is_character_class(c, 6) || base(c, 7) || is_character_class(c, 5) || is_character_class(c, 24) ||
                 base(c, 12));
    case GwCC_DQUOTE: return c == '"';
    case GwCC_PREFIX: return c == 'L';
    default: return base(c, cls);
    }
}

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
    return LookupWord(DinSyntaxDirectives, text, length) > 0 ? 1 : 0;
}

int DinSyntax::IsKeyword(const char* text, int length) const
{
    return LookupWord(DinSyntaxKeywords, text, length) > 0 ? 1 : 0;
}

int DinSyntax::DirectiveWordLength(const char* text)
{
    int n = 0;
    while (text && text[n] && !(text[n] >= '0' && text[n] <= '9') && !std::strchr("FfIiQq", text[n]))
        ++n;
    return n;
}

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

int DinSyntax::ScanString(const char* text, int* length) const
{
    int n = 0;
    bool esc = false;
    while (text && text[n])
    {
        char c = text[n];
        if (esc)
        {
            esc = false;
            ++n;
            continue;
        }
        if (is_character_class(c, GwCC_ESCAPE))
        {
            esc = true;
            ++n;
            continue;
        }
        ++n;
        if (c == '"')
            break;
    }
    if (length)
        *length = n;
    return esc ? 1 : 0;
}

int DinSyntax::ScanCharLiteral(const char* text) const
{
    int n = 0;
    bool esc = false;
    while (text && text[n])
    {
        char c = text[n];
        if (esc)
        {
            esc = false;
            ++n;
            continue;
        }
        if (is_character_class(c, GwCC_ESCAPE))
        {
            esc = true;
            ++n;
            continue;
        }
        ++n;
        if (c == '\'')
            break;
    }
    return n;
}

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
    bool isFree = pos == 0 || !is_character_class(line[pos - 1], GwCC_WORD);
    bool done = false;
    if (is_character_class(c, GwCC_PREFIX) && isFree)
    {
        if (p[1] == '\'')
        {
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
