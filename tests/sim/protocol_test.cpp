// The command protocol: echo, status, decimal and hexadecimal values, NAK and the error
// answers, and the pending-error register.
#include <functional>

#include "sim/cfloat.h"
#include "sim_fixture.h"

namespace
{

using namespace simtest;

struct Case
{
    const char* command;
    std::string reply; // without CR
    std::function<void(sim::Model&)> setup = nullptr;
};

class Protocol : public SimLine
{
};

TEST_F(Protocol, CommandsAndTheirAnswers)
{
    const Case cases[] = {
        // Identification of the default rack: X, Y on the built-in interface, Z on a stepper.
        {"102", "102010490"},
        {"1022", "1020 QMC400 simulated controller"},
        {"100", "1000C0F0F"},
        {"101", "1010C0F0F"},
        {"104", "10401C,0,4704,0,0"},
        {"105", "105013000001"},
        {"103", "10300,0,0,0"},
        // The measuring system is the one the identification makes of the class codes of
        // module word C (X 0 -> 1, Y 4 -> 3) until it is written; an axis on a stepper module
        // has none, a class code without a measuring system answers -1.
        {"116", "11601"},
        {"216", "21603"},
        {"216", "21600", [](sim::Model& m) { m.found.axis_module[1] = sim::kStepperModule; }},
        {"216", "2160-1", [](sim::Model& m) { m.found.axis_class[1] = 7; }},
        {"216", "21602", [](sim::Model& m) { m.found.axis_class[1] = 3; }},
        {"216", "21604", [](sim::Model& m) { m.found.axis_class[1] = 8; }},
        {"216", "21602",
         [](sim::Model& m) {
             m.axes[1].pairs[0x16][-1] = {2.0, false};
         }},
        // A stepper axis holds the word of a motor other than HZMT at half step (index 4) until
        // it is written.
        {"4E44", "4E4032769"},
        {"4E42", "4E400"},
        // Raw reads of the identification: stepper version bytes and the processor serial.
        {"1F0828380,0", "1F0000000001"},
        {"1F0828381,0", "1F0000000012"},
        {"1F550018D,600", "1F500000018D51A0001"},
        // Decimal values: integers plain, others with two decimals.
        {"12E235", "12E012.34",
         [](sim::Model& m) {
             m.axes[0].params[235] = {12.34, false};
         }},
        {"22E235", "22E0-0.50",
         [](sim::Model& m) {
             m.axes[1].params[235] = {-0.5, false};
         }},
        {"12E4130", "12E07",
         [](sim::Model& m) {
             m.axes[0].params[4130] = {7, false};
         }},
        {"1637", "1630-250", [](sim::Model& m) { m.registers[7] = -250; }},
        // Status words in hexadecimal.
        {"12E5404", "12E02000000"},
        {"15B13", "15B03FF", [](sim::Model& m) { m.io_records[13] = 0x3FF; }},
        {"1D7512", "1D701F", [](sim::Model& m) { m.io_image[0x200] = 0x1F; }},
        {"1DB", "1DB00"},
        // Indexed queries.
        {"1FD5,0", "1FD00"},
        {"1FD5,0", "1FD01", [](sim::Model& m) { m.test_mode = true; }},
        {"1FD1,7", "1FD00,0"},
        // Writes.
        {"1647,-250", "1640"},
        {"15C13,3FF", "15C0"},
        {"12F235,100.5", "12F0"},
        {"1FC00000000", "1FC0"},
        {"1FC1,450", "1FC0"},
        // Errors: unknown opcode, absent unit, value out of range.
        {"1EE", "1EE4"},
        {"810", "8104"},
        {"A02", "A024"},
        {"F02", "F024"},
        {"1FA7", "1FA3"},
        {"1A4100", "1A43"},
        {"12F7012,150", "12F3",
         [](sim::Model& m)
         {
             m.axes[0].params[7112] = {0, false};
             m.axes[0].params[7212] = {100, false};
         }},
        {"12F7012,50", "12F0",
         [](sim::Model& m)
         {
             m.axes[0].params[7112] = {0, false};
             m.axes[0].params[7212] = {100, false};
         }},
        {"137100", "1373",
         [](sim::Model& m) { // payload limits, firmware 0x400 and later
             m.axes[0].params[4206] = {0, false};
             m.axes[0].params[4306] = {50, false};
         }},
    };
    for (const auto& c : cases)
    {
        ctl().with_model(
            [&](sim::Model& m)
            {
                m = sim::Model{};
                if (c.setup)
                    c.setup(m);
            });
        EXPECT_EQ(ask(c.command), c.reply + "\r") << c.command;
    }
}

TEST_F(Protocol, UnreadableCommandsGetNak)
{
    for (const char* bad : {"1G2", "1fa0", "10", "12Fx,1", "15B", "1FD5", "1A5 5,4"})
        EXPECT_EQ(ask(bad), nak_cr()) << bad;
    // A lone CR is answered with a bare NAK.
    line.write("\r");
    EXPECT_EQ(line.read_bytes(1, 1000ms), std::string(1, kNakChar));
    EXPECT_EQ(line.read_bytes(1, 50ms), "");
    // An overlong line is refused as a whole.
    EXPECT_EQ(ask(std::string(100, '1')), nak_cr());
    EXPECT_EQ(ask("102"), "102010490\r");
}

TEST_F(Protocol, WritesReachTheModel)
{
    ASSERT_EQ(ask("12F235,100.5"), "12F0\r");
    EXPECT_EQ(ask("12E235"), "12E0100.50\r");
    ASSERT_EQ(ask("10775"), "1070\r");
    EXPECT_EQ(ask("106"), "106075\r");
    ASSERT_EQ(ask("1D8512,1F"), "1D80\r");
    ASSERT_EQ(ask("1D8516,440"), "1D80\r");
    const sim::Model m = ctl().snapshot();
    EXPECT_EQ(m.io_image.at(0x200), 0x1F);
    EXPECT_EQ(m.io_image.at(0x204), 0x440);
    EXPECT_EQ(m.control_word, 0x75u);
}

TEST_F(Protocol, CarriageReturnLineFeedIsOneEnd)
{
    line.flush();
    line.write("102\r\n102\n");
    EXPECT_EQ(line.read_until('\r', 1000ms), "102010490\r");
    EXPECT_EQ(line.read_until('\r', 1000ms), "102010490\r");
    EXPECT_EQ(line.read_bytes(1, 50ms), "");
}

TEST_F(Protocol, PendingErrorMarksEveryAnswerUntilAcknowledged)
{
    ctl().raise_error(0x4109);
    EXPECT_EQ(ask("102"), "102F10490\r");
    EXPECT_EQ(ask("1DB"), "1DBF4109\r");
    EXPECT_EQ(ask("1C2"), "1C20\r");
    EXPECT_EQ(ask("1DB"), "1DB00\r");
    EXPECT_EQ(ask("1DB0"), "1DB04109\r"); // the history keeps it
    EXPECT_EQ(ask("1DB1"), "1DB00\r");
    // A rejected command keeps its own status while an error is pending.
    ctl().raise_error(0x1005);
    EXPECT_EQ(ask("1EE"), "1EE4\r");
}

TEST_F(Protocol, ProgramFaultSurvivesAcknowledgeAndNeedsAReset)
{
    ctl().with_model([](sim::Model& m) { m.reset_busy_ms = 30; });
    ctl().raise_error(0x2A08);
    EXPECT_EQ(ask("1C2"), "1C2F\r");
    EXPECT_EQ(ask("1C6"), "1C60\r");
    EXPECT_EQ(ask("1FD0,0"), "1FD010000\r"); // busy right after the reset
    const auto deadline = sim::Clock::now() + 1s;
    std::string r;
    while (sim::Clock::now() < deadline && (r = ask("1FD0,0")) != "1FD00\r")
    {
    }
    EXPECT_EQ(r, "1FD00\r");
}

TEST_F(Protocol, ConfigurationMismatchComesBackAfterRestartUntilAdopted)
{
    // A restart brings the controller back at 9600 baud: work there from the start.
    ctl().set_line({9600, 'e'});
    line.set_line({9600, 'e'});
    ctl().with_model(
        [](sim::Model& m)
        {
            m.restart_ms = 20;
            m.configured.slot[1] = 3; // configured for a module that is not there
        });
    auto value = [&](const char* cmd) { return ask(cmd).substr(4); };
    EXPECT_NE(value("105"), value("108"));
    auto restart = [&]
    {
        ASSERT_EQ(ask("1FF").substr(0, 3), "1FF");
        const auto deadline = sim::Clock::now() + 1s;
        std::string r;
        while (sim::Clock::now() < deadline && (r = line.transact("102", 30ms)).size() < 4)
        {
        }
        ASSERT_GE(r.size(), 4u);
        // On a busy machine a "102" may have timed out with its answer still on the way, which
        // the next question would read as its own: let the line fall quiet and drop what came.
        line.read_bytes(64, 60ms);
        line.flush();
    };
    restart();
    EXPECT_EQ(ask("1DB"), "1DBF4001\r");
    EXPECT_EQ(ask("109"), "109F\r");
    restart();
    EXPECT_EQ(ask("1DB"), "1DB00\r");
    EXPECT_EQ(value("105"), value("108"));
}

TEST_F(Protocol, DebuggerExecutesTheCompiledLines)
{
    // The example program of the object format: G90, G01 X10.5 Y@3, #TI0.3 0, M02.
    const std::uint8_t prog[] = {0x02, 0x5A, 0, 0, 0,    0,    0, 0,    0,    0,    0, 0, 0,    0, 0, 0,
                                 0,    0,    0, 0, 0x01, 0x01, 0, 0x23, 0x1A, 0x04, 0, 0, 0x03, 0, 0, 0,
                                 0,    0,    0, 0, 0,    0,    0, 0,    0x09, 0,    0, 0, 0,    0, 0, 0,
                                 0x01, 0,    0, 0, 0,    0,    0, 0,    0x03, 0,    0, 0, 0x11, 0, 0, 0,
                                 0,    0,    0, 0, 0,    0,    0, 0,    0,    0,    0, 0, 0,    0, 0, 0};
    ctl().with_model(
        [&](sim::Model& m)
        {
            m.programs[5].assign(std::begin(prog), std::end(prog));
            m.positions[3][1] = sim::double_to_cfloat(20.0);
        });
    EXPECT_EQ(ask("1B40"), "1B44\r"); // not in debug mode
    EXPECT_EQ(ask("1B6"), "1B60\r");
    EXPECT_EQ(ask("106"), "1060401\r"); // debug mode bit
    EXPECT_EQ(ask("1B05"), "1B00\r");
    EXPECT_EQ(ask("1B40"), "1B40\r");
    EXPECT_EQ(ask("1B41"), "1B40\r");
    EXPECT_EQ(ask("1D1"), "1D1010.50\r");
    EXPECT_EQ(ask("2D1"), "2D1020\r");
    EXPECT_EQ(ask("1D50"), "1D505002\r"); // program 5, next line 2
    // Input 0.3 set: the jump goes back to line 0.
    ctl().with_model([](sim::Model& m) { m.io_records[0] |= 0x8; });
    EXPECT_EQ(ask("1B42"), "1B40\r");
    EXPECT_EQ(ask("1D50"), "1D505000\r");
    // The debugger reads the code word of line 1 at base + 5.
    const std::string fd = ask("1FD1,5");
    ASSERT_EQ(fd, "1FD01000,4\r");
    EXPECT_EQ(ask("1F01005,0"), "1F0023000101\r");
}

} // namespace
