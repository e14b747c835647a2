// GwString, GwAtom and the number conversions as the system uses them.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "gw/gwconv.h"
#include "gw/gwstring.h"

namespace
{

struct AtoiCase
{
    const char* text;
    int value;
};

TEST(BaseConv, GwAtoiReadsTheLeadingNumber)
{
    // Blanks in front are skipped and reading stops at the first character that is no digit, so
    // "0x1F" gives 0. A sign must touch its digits. Numbers out of range stop at the int limits,
    // and null counts as no number.
    const AtoiCase cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+5", 5},
        {"\t\r\n 7", 7},
        {"05_PROG", 5}, // program entries: the number in front of "_PROG"
        {"12.9", 12},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"0x1F", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {nullptr, 0},
    };
    // A null pointer must not be streamed as text, so the message names it instead.
    for (const auto& c : cases)
        EXPECT_EQ(GwAtoi(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(BaseConv, GwAtoiReadsTheColumnsOfACompilerMessageLine)
{
    // Program number at column 0, line at 4, message number at 14.
    const char line[] = "03  127       0042";
    // Each read stops at the blank behind its number, so the line need not be cut up first.
    // Leading zeros do not mean octal: "0042" gives 42, not 34.
    EXPECT_EQ(GwAtoi(line), 3);
    EXPECT_EQ(GwAtoi(line + 4), 127);
    EXPECT_EQ(GwAtoi(line + 14), 42);
}

struct AtofCase
{
    const char* text;
    double value;
};

TEST(BaseConv, GwAtofReadsTheLeadingNumberInTheCLocale)
{
    // An exponent without digits is left out, so "1e+" is 1. A comma ends the number. The forms
    // "inf", "nan" and "0x10", which strtod would accept, give 0 here.
    const AtofCase cases[] = {
        {"12.5", 12.5}, {" -2.5e-3", -0.0025}, {".5", 0.5},  {"5.", 5.0},   {"+3E2", 300.0},
        {"2,5", 2.0},   {"1e", 1.0},           {"1e+", 1.0}, {"-", 0.0},    {"", 0.0},
        {"abc", 0.0},   {"inf", 0.0},          {"nan", 0.0}, {"0x10", 0.0}, {"9999.99 mm", 9999.99},
        {nullptr, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GwAtof(c.text), c.value) << (c.text ? c.text : "(null)");
    // Too large a number becomes infinity and too small a one becomes 0.
    EXPECT_TRUE(std::isinf(GwAtof("1e400")));
    EXPECT_EQ(GwAtof("1e-400"), 0.0);
}

TEST(BaseConv, UnsignedAndLongForms)
{
    EXPECT_EQ(GwAtoul("4294967295"), 4294967295ul);
    EXPECT_EQ(GwAtoul(" 12abc"), 12ul);
    // One below the smallest 32-bit int, so this needs a 64-bit long and must not stop at the int
    // limit.
    EXPECT_EQ(GwAtol("-2147483649"), -2147483649l);
    EXPECT_EQ(GwString("77").to_ulong(), 77ul);
}

TEST(BaseString, NumbersBecomeText)
{
    EXPECT_EQ(GwString(-17), "-17");
    EXPECT_EQ(GwString(4294967295ul), "4294967295");
    EXPECT_EQ(GwString("Prog_") + GwString(10), "Prog_10");
    EXPECT_EQ(GwString(2.5), "2.5");
    EXPECT_EQ(GwString(9999.99), "9999.99");
    // The sum is really 0.30000000000000004, so the text must be rounded to fewer digits than a
    // double needs for an exact copy.
    EXPECT_EQ(GwString(0.1 + 0.2), "0.3");
    EXPECT_EQ(GwString(65536.0), "65536");
    // Negative zero loses its sign.
    EXPECT_EQ(GwString(-0.0), "0");
    EXPECT_EQ(GwString(1e20), "1e+20");
    for (double v : {0.001, 123.456, -98765.4321, 1.0 / 3.0, 6.02e23})
    {
        double back = GwString(v).to_double();
        // Since the text is rounded, the number comes back close but not bit for bit; the
        // tolerance grows with its size.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
    }
    EXPECT_EQ(GwString::format("%d:%05.2f|%s", 3, 2.5, "x"), "3:02.50|x");
}

// A German numeric locale (Qt takes the user's locale from the environment)
// must not change how numbers are read and written.
TEST(BaseConv, NumbersIgnoreTheProcessLocale)
{
    const char* name = "de_DE.UTF-8";
    std::string made;
    // If the machine lacks the locale, one is built in a temporary folder, and LOCPATH tells the C
    // library to look there on the next try.
    if (!std::setlocale(LC_NUMERIC, name))
    {
        char tmpl[] = "/tmp/tam_locale_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        made = tmpl;
        std::string cmd = "localedef -i de_DE -f UTF-8 " + made + "/" + name + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0)
        {
            setenv("LOCPATH", made.c_str(), 1);
            std::setlocale(LC_NUMERIC, name);
        }
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    // What printf writes decides whether the German locale is active, however it was come by.
    const bool german = std::string(probe) == "2,5";
    if (german)
    {
        EXPECT_DOUBLE_EQ(GwAtof("2.5"), 2.5);
        EXPECT_TRUE(std::isinf(GwAtof("1.5e400"))); // the out-of-range path too
        EXPECT_EQ(GwString(2.5), "2.5");
        EXPECT_EQ(GwString::format("%.2f", 2.5), "2.50");
        EXPECT_DOUBLE_EQ(GwString("9999.99").to_double(), 9999.99);
    }
    // The locale holds for the whole process, so it is put back before the later cases run.
    std::setlocale(LC_NUMERIC, "C");
    if (!made.empty())
        std::filesystem::remove_all(made);
    // The skip leaves the function at once, so it has to wait until the locale and folder are
    // dealt with.
    if (!german)
        GTEST_SKIP() << "no German locale on this machine";
}

// The implicit const char* must not turn "text" + number into pointer
// arithmetic.
template <class T>
concept AddsNumber = requires(GwString s, T n)
{
    s + n;
};
template <class T>
concept AddsToNumber = requires(GwString s, T n)
{
    n + s;
};
static_assert(!AddsNumber<int> && !AddsNumber<double> && !AddsNumber<unsigned long>);
static_assert(!AddsToNumber<int>);
// Text and single characters must still be addable, or the ban on numbers would have gone too far.
static_assert(AddsNumber<char> && AddsNumber<const char*>);

TEST(BaseString, TokenTakesPiecesOffTheFront)
{
    // A plug-in line: three pieces up to '"', then two up to ','.
    GwString v("\"lib/x.so\",\"Mein Men\xFC\",3");
    // A token skips separators in front, then takes text up to the next one and leaves that one in
    // place. That is why the second call gives the comma between two quotes, and why a quote is
    // still there for the first call with ','.
    EXPECT_EQ(v.token('"'), "lib/x.so");
    EXPECT_EQ(v.token('"'), ",");
    EXPECT_EQ(v.token('"'), "Mein Men\xFC");
    EXPECT_EQ(v.token(','), "\"");
    EXPECT_EQ(v.token(','), "3");
    EXPECT_EQ(v.token(','), "");
    EXPECT_TRUE(v.is_empty());

    // The help folder: one level up from the program folder.
    GwString dir("C:\\Tool\\bin\\");
    // Tokens come off the front, so the text is turned round to take the last folder. The token
    // "nib" is "bin" backwards, and the backslash left in front becomes the closing one when the
    // text is turned back.
    dir.make_reverse();
    EXPECT_EQ(dir.token("\\"), "nib");
    dir.make_reverse();
    EXPECT_EQ(dir, "C:\\Tool\\");

    // Rows: empty rows are skipped, the end gives an empty token.
    GwString rows("a\nb\n\nc");
    std::vector<std::string> got;
    // An empty token ends the loop. The empty row cannot end it early, because both line feeds are
    // skipped as separators in front of "c".
    for (GwString r = rows.token("\n"); !r.is_empty(); r = rows.token("\n"))
        got.push_back(r.str());
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));

    GwString params("*****\tAchse\r\nHub\t100\tmm\r\n");
    // Each character of the argument is a separator by itself, so CR LF counts as one gap.
    EXPECT_EQ(params.token("\t\r\n"), "*****");
    EXPECT_EQ(params.token("\t\r\n"), "Achse");
    EXPECT_EQ(params.token("\t\r\n"), "Hub");

    GwString blanks("   \t ");
    EXPECT_EQ(blanks.token(), ""); // a text of blanks holds no word
    GwString modules("5, 7,\t9");
    EXPECT_EQ(modules.token(", \t").to_int(), 5);
    EXPECT_EQ(modules.token(", \t").to_int(), 7);
    EXPECT_EQ(modules.token(", \t").to_int(), 9);
}

TEST(BaseString, PositionsCountFromZeroAndRemoveExcludesTheEnd)
{
    GwString s("V 1.09");
    EXPECT_EQ(s.index('0'), 4);
    EXPECT_EQ(s.index("1."), 2);
    EXPECT_EQ(s.index("x"), -1);
    EXPECT_EQ(s.index('V', 1), -1);
    EXPECT_EQ(GwString("a.b.c").rindex('.'), 3);
    // The second argument is where the backward search starts, so the dot at 3 is passed over.
    EXPECT_EQ(GwString("a.b.c").rindex(".", 2), 1);
    // A removed "0" takes the character before it, not the one after.
    s.remove(s.index('0') - 1, s.index('0') + 1);
    EXPECT_EQ(s, "V 19");

    EXPECT_EQ(GwString("0012 Text").from(4), " Text"); // a line from its fifth character
    EXPECT_EQ(GwString("abc").from(4), "");
    // Here the second number is a length, not an end as in remove. A length past the end is cut
    // short.
    EXPECT_EQ(GwString("abcdef").sub_string(2, 3), "cde");
    EXPECT_EQ(GwString("abcdef").sub_string(4, 10), "ef");
    EXPECT_EQ(GwString("abcdef").right(2), "ef");
    EXPECT_EQ(GwString("abcdef").left(10), "abcdef");
    EXPECT_EQ(GwString("abcdef").remove(4), "abcd");
    EXPECT_EQ(GwString("abc").insert(1, "XY"), "aXYbc");
    EXPECT_EQ(GwString("HZMT-40").contains("HZMT"), true);
    EXPECT_EQ(GwString("hzmt-40").contains("HZMT"), false);
    // Reading past the end gives a zero character.
    EXPECT_EQ(GwString("x").at(5), '\0');
}

TEST(BaseString, ReplaceAndLineBreakMarkers)
{
    GwString info("Zeile 1\nZeile 2\nZeile 3");
    int n = 0;
    info.replace("\n", "[#]", &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(info, "Zeile 1[#]Zeile 2[#]Zeile 3");
    info.replace("[#]", "\n");
    EXPECT_EQ(info, "Zeile 1\nZeile 2\nZeile 3");
    EXPECT_EQ(GwString("1,5;2,25").replace(',', '.'), "1.5;2.25");
    // The search goes on behind the inserted text. Looking into it again would find a new "a" each
    // time and not finish.
    EXPECT_EQ(GwString("aaa").replace("a", "aa"), "aaaaaa");
    EXPECT_EQ(GwString("a-b-c").replace_first("-", "+"), "a+b-c");
    EXPECT_EQ(GwString("  x y \t").strip(), "x y");
}

TEST(BaseString, LetterCaseFollowsWindows1252)
{
    GwString s("C:\\PROJEKTE\\M\xDC"
               "LLER\\\xC4\xD6 \xDF.PRJ");
    EXPECT_EQ(s.lower(), "c:\\projekte\\m\xFC"
                         "ller\\\xE4\xF6 \xDF.prj");
    // The round trip works because byte DF has no capital in Windows-1252 and stays as it is in
    // both directions.
    EXPECT_EQ(s.lower().upper(), s);
    // The distance between the two cases is not fixed: 8A goes to 9A, but 9F goes to FF.
    EXPECT_EQ(GwString("\x8A\x8C\x8E\x9F").lower(), "\x9A\x9C\x9E\xFF");
    EXPECT_EQ(GwString("\xD7").lower(), "\xD7"); // the multiplication sign is no letter
    EXPECT_EQ(GwString("prog.DIN").compare_nocase("PROG.din"), 0);
    EXPECT_LT(GwString("abc").compare_nocase("ABD"), 0);
    // When one text is the start of the other, the longer one is greater.
    EXPECT_GT(GwString("abcd").compare_nocase("ABC"), 0);
    EXPECT_TRUE(GwString("prog_01.PTA").ends_with_nocase(".pta"));
    EXPECT_EQ(GwString("Projekt").compare("Projekt"), 0);
    EXPECT_NE(GwString("7").compare("07"), 0);
}

TEST(BaseString, Windows1252AndUtf8)
{
    const GwString text("Men\xFC"
                        "eintrag \x80 \xB2\xB3\xB0");
    const std::string utf8 = "Men\xC3\xBC"
                             "eintrag \xE2\x82\xAC \xC2\xB2\xC2\xB3\xC2\xB0";
    EXPECT_EQ(text.to_utf8(), utf8);
    EXPECT_EQ(GwString::from_utf8(utf8), text);
    // The arrow is valid UTF-8 but has no place in Windows-1252, so its three bytes become one
    // question mark.
    EXPECT_EQ(GwString::from_utf8("a\xE2\x86\x92"
                                  "b"),
              "a?b");                                              // no such character
    EXPECT_EQ(GwString::from_utf8("M\xFCller"), "M\xFCller");      // never was UTF-8
    EXPECT_EQ(GwString::from_utf8("\xC0\xAF"), "\xC0\xAF");        // overlong: kept as bytes
    EXPECT_EQ(GwString("\x81\x8D").to_utf8(), "\xC2\x81\xC2\x8D"); // unassigned bytes
    EXPECT_EQ(GwString::from_utf8("\xC2\x81\xC2\x8D"), "\x81\x8D");
}

TEST(BaseString, ValueBehaviour)
{
    GwString a("abc");
    GwString b = a;
    // Changing the copy must leave the first string alone.
    b += 'd';
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "abcd");
    const char* p = a; // hands itself to C interfaces
    EXPECT_STREQ(p, "abc");
    EXPECT_EQ(GwString(nullptr), "");
    EXPECT_EQ(GwString("a\0b", 3).length(), 3);
    EXPECT_TRUE(GwString("a") < GwString("b"));
    std::set<GwString> names{GwString("b"), GwString("a")};
    EXPECT_EQ(*names.begin(), "a");
}

TEST(BaseAtom, SameNameSameAtom)
{
    GwAtom a("TestTool");
    GwAtom b(GwString("TestTool"));
    GwAtom c("testtool");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_STREQ(a.name(), "TestTool");
    EXPECT_TRUE(GwAtom().is_null());
    EXPECT_TRUE(GwAtom("").is_null());
    EXPECT_STREQ(GwAtom().name(), "");
    // Looking a name up does not create an atom for it.
    EXPECT_TRUE(GwAtom::find("never-made-as-an-atom").is_null());
    EXPECT_EQ(GwAtom::find("TestTool"), a);
}

TEST(BaseAtom, InterningFromManyThreadsGivesOneAtom)
{
    // One slot per thread, sized beforehand, so the threads write without a lock.
    std::vector<std::uintptr_t> ids(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&ids, t]
            {
                std::uintptr_t id = 0;
                for (int i = 0; i < 200; ++i)
                {
                    // All threads make the same 200 names at about the same time, so they compete
                    // to be the first to enter each.
                    GwAtom(GwString::format("name%d", i));
                    id = GwAtom("shared-atom").id();
                }
                ids[std::size_t(t)] = id;
            });
    // The slots may be read only after every thread has ended.
    for (auto& th : threads)
        th.join();
    for (auto id : ids)
        EXPECT_EQ(id, GwAtom("shared-atom").id());
}

} // namespace
