// Odd program texts (long lines, tabs, CR only, mixed line ends, NUL bytes, Windows-1252 bytes):
// renumbering onto the same numbers, highlighting and the file round trip keep every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DINPROG/dinsyntax.h"
#include "DINPROG/dintext.h"
#include "DINPROG/renumber.h"

namespace
{
std::string corpus(int i)
{
    using namespace std::string_literals;
    switch (i)
    {
    case 0:
        return "N010 G01 X" + std::string(5000, '9') + " ; " + std::string(3000, 'x') + "\nN020 M02\n";
    // renumbering writes the blanks right after a block number as one space, so one space here
    case 1:
        return "\tN010 G01\tX1\t;\ttab\n  \tN020 E05 10\t\n";
    case 2:
        return "N010 G01 X1\rN020 M02\r";
    case 3:
        return "N010 G1\r\nN020 G1\nN030 E05 20\rN040 M2";
    case 4:
        return "N010 G01\0X1\nN020 ;\0\0\nN030 M02\n"s;
    case 5:
        return "N010 G01 X1 ; Stra\xDF"
               "e \x80 \xE4\xF6\xFC\nN020 #TF1 10 ; \xA0\xFF\n";
    default:
        return "";
    }
}
} // namespace

TEST(OddPrograms, RenumberHighlightAndRoundTripKeepEveryByte)
{
    const auto dir = std::filesystem::temp_directory_path() / ("dincorpus_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const std::string text = corpus(i);
        // The blocks already count 10, 20 ...: renumbering onto the same numbers changes nothing.
        std::string out;
        ASSERT_EQ(DinRenumber(text, 10, 99999, 10, 10, out), 1);
        EXPECT_EQ(out, text);

        // The highlighter's tokens cover each line end to end.
        DinSyntax s;
        std::size_t b = 0;
        while (b <= text.size())
        {
            std::size_t e = text.find('\n', b);
            if (e == std::string::npos)
                e = text.size();
            const std::string line = text.substr(b, e - b);
            const std::string visible(line.c_str()); // the editor hands lines over as C texts
            int covered = 0;
            for (const GwSyntax::Token& t : s.Tokens(visible.c_str()))
            {
                EXPECT_EQ(t.pos, covered);
                covered += t.length;
            }
            EXPECT_EQ(covered, (int)visible.size());
            b = e + 1;
        }

        const std::string path = (dir / "p.txt").string();
        ASSERT_TRUE(DinWriteTextFile(path, text));
        std::string back;
        ASSERT_TRUE(DinReadTextFile(path, back));
        EXPECT_EQ(back, text);
    }
    std::filesystem::remove_all(dir);
}
