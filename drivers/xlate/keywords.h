// The words of a DIN program line that the compiler takes. The program editor's highlighting
// reads the same table, so a word shows as a keyword when it compiles ("E5" shows too and gets
// its own refusal). Header only and standard library only: the editor includes it without
// linking the compiler.
#pragma once

#include <cstddef>
#include <string_view>

namespace xlate::words
{

// Written in upper case; each is also taken all in lower case ("g01", "tn"), not mixed ("Tn").
inline constexpr std::string_view kG[] = {"G0",  "G1",  "G2",  "G00", "G01", "G02", "G4",
                                          "G04", "G8",  "G9",  "G08", "G09", "G25", "G28",
                                          "G29", "G60", "G61", "G62", "G74", "G90", "G91"};
inline constexpr std::string_view kM[] = {"M0",  "M2",  "M00", "M02", "M10", "M11", "M12", "M13", "M14",
                                          "M15", "M16", "M17", "M18", "M19", "M20", "M21", "M22", "M24",
                                          "M25", "M30", "M37", "M38", "M39", "M40", "M41"};
// The call letter, followed by a program number or by R and a register number.
inline constexpr std::string_view kCall = "L";
// The jump, in its short and its long spelling. Both show as keywords, but only the long one
// compiles: renumbering rewrites the targets of "E05" alone, so "E5" is refused with its own
// message.
inline constexpr std::string_view kJumps[] = {"E5", "E05"};
inline constexpr std::string_view kJump = kJumps[1];
// The words after "#", in the order of Directive.
inline constexpr std::string_view kDirectives[] = {"S", "R", "T", "TN", "LR", "AR", "TR"};
enum Directive
{
    SetBit,
    ResetBit,
    JumpIfSet,
    JumpIfClear,
    LoadRegister,
    AddRegister,
    JumpIfRegister
};

constexpr char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// w is the upper-case word or its all-lower-case form.
constexpr bool spells(std::string_view word, std::string_view w)
{
    if (w == word)
        return true;
    if (w.size() != word.size())
        return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] != lower(word[i]))
            return false;
    return true;
}

template <size_t N> constexpr int indexIn(const std::string_view (&table)[N], std::string_view w)
{
    for (size_t i = 0; i < N; ++i)
        if (spells(table[i], w))
            return static_cast<int>(i);
    return -1;
}

constexpr bool isG(std::string_view w)
{
    return indexIn(kG, w) >= 0;
}
constexpr bool isM(std::string_view w)
{
    return indexIn(kM, w) >= 0;
}
// The directive a word after "#" names, or -1.
constexpr int directive(std::string_view w)
{
    return indexIn(kDirectives, w);
}
constexpr bool isJump(std::string_view w)
{
    return indexIn(kJumps, w) >= 0;
}
// A whole keyword (the call letter counts on its own, without its number).
constexpr bool isKeyword(std::string_view w)
{
    return isG(w) || isM(w) || spells(kCall, w) || isJump(w);
}

} // namespace xlate::words
