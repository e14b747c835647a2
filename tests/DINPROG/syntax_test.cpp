// The DIN syntax class: the tokens of DIN lines.
#include <gtest/gtest.h>

#include "DINPROG/dinsyntax.h"
#include "drivers/xlate/keywords.h"

#include <iterator>

namespace
{
// A line's tokens as "kind:text" with plain runs left out.
std::string tokens(const char* line)
{
    // Positions and lengths from Tokens are offsets into the line, so the text is cut straight out
    // of it.
    DinSyntax s;
    std::string out;
    for (const GwSyntax::Token& t : s.Tokens(line))
    {
        // Plain runs are dropped, which is why X10 does not show up in the result for "G01 X10 ;
        // fast".
        if (t.type == GwTOKEN_PLAIN)
            continue;
        if (!out.empty())
            out += ' ';
        out += std::to_string(t.type) + ":" + std::string(line + t.pos, (std::size_t)t.length);
    }
    return out;
}
} // namespace

// Words count only as whole words: XG1 and G010 hold no keyword. L and the directives may have an
// index glued on, which stays plain, so #TN5 gives just #TN. A directive in mixed case, such as
// #Tn, marks its # as an error, and an unclosed character is an error up to the line's end.
TEST(DinSyntaxTokens, Table)
{
    // 0 keyword, 1 directive, 2 number, 3 comment, 5 char, 6 string, 8 error
    struct Case
    {
        const char* line;
        const char* tokens;
    } cases[] = {
        {"G01 X10 ; fast", "0:G01 3:; fast"},
        {"g1 G1", "0:g1 0:G1"},
        {"XG1", ""},
        {"G010", ""},
        {"m30", "0:m30"},
        {"M23", ""},
        {"L5", "0:L"},
        {"LR5", "0:L"},
        {"l7", "0:l"},
        {"#TN5", "1:#TN"},
        {"#S", "1:#S"},
        {"#s", "1:#s"},
        {"# S", "1:# S"},
        {"#S5", "1:#S"},
        {"#SF", "1:#S"},
        {"#Q", "8:#"},
        {"#X", "8:#"},
        {"#Tn", "8:#"},
        {"#S 5", "8:# 2:5"},
        {"; all comment N10 G1", "3:; all comment N10 G1"},
        {"N10 \"a;b\" G1", "6:\"a;b\" 0:G1"},
        {"'a", "8:'a"},
        {"'a'", "5:'a'"},
        {"L'x'", "5:L'x'"},
        {"'\\'' G1", "5:'\\'' 0:G1"}, // an escaped quote does not end the character
        {"E05 20", "0:E05 2:20"},
        {"e5", "0:e5"},
        {"E5 20", "0:E5 2:20"},
        {"XE5 E50", ""},
        {"E05 20 e05", "0:E05 2:20 0:e05"},
        {"X-12.5 Y.5", "2:12.5"},
        {"G04 300", "0:G04 2:300"},
        {"#LR5 = 100", "1:#LR 2:100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens(c.line), c.tokens) << c.line;
}

TEST(DinSyntaxTokens, StringContinuationAndTables)
{
    DinSyntax s;
    int type = 0, len = 0;
    // The text ends in a backslash inside an open string; the result 1 says that the string goes
    // on in the next line.
    EXPECT_EQ(s.ScanToken("\"open\\", 0, &type, &len), 1);
    EXPECT_EQ(type, GwTOKEN_STRING);
    EXPECT_EQ(s.ScanToken("\"closed\"", 0, &type, &len), 0);
    // Both quotes belong to the token: six letters and two quotes make 8.
    EXPECT_EQ(len, 8);
    // With GwTOKEN_ERROR passed in, the answer is an empty error token, although G1 is a keyword.
    EXPECT_EQ(s.NextToken(nullptr, "G1", GwTOKEN_ERROR, 0, &type, &len), 0);
    EXPECT_EQ(type, GwTOKEN_ERROR);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(s.NextToken(nullptr, "G1", GwTOKEN_PLAIN, -1, &type, &len), 0);
    EXPECT_EQ(type, GwTOKEN_ERROR);

    // The tables are the compiler's words, in upper and in lower case.
    int rows = 0;
    for (const DinSyntaxWord* w = DinSyntaxKeywords; w->word; ++w, ++rows)
        EXPECT_TRUE(xlate::words::isKeyword(w->word)) << w->word;
    // This has to stop the test on a mismatch, since the loop below reads rows 90 to 97 and a
    // shorter table would be read past its end.
    ASSERT_EQ(rows, 98);
    std::string tail;
    for (int i = 90; i < 98; ++i)
        tail += std::string(DinSyntaxKeywords[i].word) + " ";
    EXPECT_EQ(tail, "M41 m41 L l E5 e5 E05 e05 ");
    rows = 0;
    for (const DinSyntaxWord* w = DinSyntaxDirectives; w->word; ++w, ++rows)
        EXPECT_GE(xlate::words::directive(w->word), 0) << w->word;
    // Two rows for each directive of the compiler: one added there without its two spellings here
    // makes the count fail.
    EXPECT_EQ(rows, 2 * (int)std::size(xlate::words::kDirectives));
    EXPECT_EQ(DinSyntax::LookupWord(DinSyntaxKeywords, "G01", 3), 1);
    EXPECT_EQ(DinSyntax::LookupWord(DinSyntaxKeywords, "G01", 0), 0);
    EXPECT_EQ(DinSyntax::LookupWord(nullptr, "G01", 3), 0);
    // The text starts behind the #; TN is the word and F7 is not part of it.
    EXPECT_EQ(DinSyntax::DirectiveWordLength("TNF7"), 2);
    EXPECT_EQ(s.ReadKeyword("M17 X"), 3);
    EXPECT_EQ(s.ReadKeyword("MX"), 0);

    const GwSyntaxClassDescr* d = DinSyntaxRegister();
    // The lookup by name must lead to the very descriptor that registering returned.
    ASSERT_EQ(GwSyntaxClassDescr::find("DinSyntax"), d);
    EXPECT_EQ(d->text(), "DIN");
    // The object made here belongs to the caller, hence the delete at the end.
    GwSyntax* made = d->create();
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->SyntaxName(), "DinSyntax");
    delete made;
}
