// The terminal against the simulated controller: lines typed and sent with Return, the history,
// the macros of the settings file, the repetition from the worker and the failed reads, read
// from the controller's command log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comm_fixture.h"
#include "ONLINE/commissioning/terminal.h"
#include "tests/support/qt_keys.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace commtest;
using namespace std::chrono_literals;

const std::string kNak(1, '\x15');

class Terminal : public SimOnline
{
protected:
    void TearDown() override
    {
        terminal::Destroy();
        SimOnline::TearDown();
    }
    // The settings file gets these lines of its section MAKROS; then online and the terminal.
    void open(const std::vector<std::string>& macros = {})
    {
        {
            std::ofstream f(iniPath, std::ios::binary | std::ios::app);
            if (!macros.empty())
                f << "[MAKROS]\r\n";
            for (const auto& m : macros)
                f << m << "\r\n";
        }
        ASSERT_TRUE(go_online());
        terminal::Open(domain());
        t = terminal::Current();
        ASSERT_NE(nullptr, t);
        ASSERT_NE(nullptr, t->gwCp_EB_SENDEN);
        clear();
    }
    QLineEdit* field()
    {
        auto* cb = static_cast<QComboBox*>(t->gwCp_EB_SENDEN->window());
        return cb ? cb->lineEdit() : nullptr;
    }
    void key(int k, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(field(), &press);
    }
    // Types the text into the field as the keyboard does, then Return.
    void enter(const std::string& text)
    {
        field()->clear();
        for (char c : text)
            key(tamtest::KeyOf(c), QString(QChar(c)));
        key(Qt::Key_Return);
    }
    std::string answer() { return t->gwCp_TX_EMPFANG->text().c_str(); }
    std::vector<std::string> history()
    {
        std::vector<std::string> v;
        for (int i = 0; i < t->gwCp_EB_SENDEN->item_count(); ++i)
            v.push_back(t->gwCp_EB_SENDEN->item_text(i).c_str());
        return v;
    }
    int count(const std::string& command)
    {
        int n = 0;
        for (const auto& c : commands())
            n += c == command;
        return n;
    }
    bool shown(const char* box, std::string* text = nullptr)
    {
        for (const auto& s : gwtest::log())
            if (s.resource == box)
            {
                if (text)
                    *text = s.text;
                return true;
            }
        return false;
    }
    GwVwTerminal* t = nullptr;
};

TEST_F(Terminal, LinesGoOutWholeAndTheAnswerShowsWithoutItsEnd)
{
    open();
    struct Case
    {
        std::string line;
        std::string answer;
    };
    const std::string longLine = "12E" + std::string(200, '7');
    for (const Case& c :
         {Case{"102", "102010490"}, Case{"106", "10601"}, Case{"1ZZ", kNak}, Case{longLine, kNak}})
    {
        clear();
        enter(c.line);
        EXPECT_EQ(c.answer, answer()) << c.line;
        ASSERT_EQ(1u, commands().size()) << c.line;
        EXPECT_EQ(c.line, commands()[0]) << "no buffer cuts the line";
        EXPECT_EQ(c.line, std::string(field()->text().toStdString()));
    }
    // the history: newest first, each line once
    enter("106");
    EXPECT_EQ((std::vector<std::string>{longLine, "1ZZ", "106", "102"}), history());
    enter("102");
    EXPECT_EQ(4u, history().size());
    // Return in an empty field sends nothing
    clear();
    enter("");
    EXPECT_TRUE(commands().empty());
    std::filesystem::create_directories("shots");
    enter("102");
    gw_grab_png(t->Core(), "shots/terminal.png");
}

TEST_F(Terminal, AFailedReadAsksAndRetryRepeatsTheWholeExchange)
{
    open();
    struct Case
    {
        const char* name;
        int answerToBox;
        std::string shown;
        int sent;
    };
    for (const Case& c : {Case{"retry", 9, "102010490", 2}, Case{"give up", 1, "", 1}})
    {
        clear();
        gwtest::reset();
        t->gwCp_TX_EMPFANG->set_text("old");
        sim.inject(sim::Fault::no_answer(sim::Match{0x02, 1}, 1));
        gwtest::respond_result("MX_I_017", c.answerToBox);
        enter("102");
        EXPECT_TRUE(shown("MX_I_017")) << c.name;
        EXPECT_EQ(c.shown, answer()) << c.name;
        EXPECT_EQ(c.sent, count("102")) << c.name;
    }
    // a controller that answers with a status of its own is shown as it answers
    clear();
    sim.inject(sim::Fault::status_digit(3, sim::Match{0x02, 1}, 1));
    enter("102");
    EXPECT_EQ("1023", answer());
}

TEST_F(Terminal, MacrosAreSentLineByLineAndRebuiltAtEveryShow)
{
    std::vector<std::string> values = {"m1=106^M102^M1ZZ ;Three lines", "m2=106", "m3=102^M ;",
                                       "m4= ;no text"};
    for (int i = 0; i < 120; ++i)
        values.push_back("n" + std::to_string(i) + "=102^M ; Macro " + std::to_string(i));
    open(values);
    // the entries that are no macros are named once
    std::string text;
    EXPECT_TRUE(shown("MX_TRM_002", &text));
    EXPECT_NE(std::string::npos, text.find("m2")) << text;
    ASSERT_EQ(122u, t->Macros().size());
    GwCore* menu = t->MacroMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(122, menu->child_count());
    EXPECT_STREQ("Three lines", menu->child_at(0)->text().c_str());
    EXPECT_STREQ("102^M", menu->child_at(1)->text().c_str()) << "no label: the macro's text";
    EXPECT_STREQ("Macro 119", menu->child_at(121)->text().c_str());

    // the first macro through its button and the popup: two lines sent, the third stays
    gwtest::respond_popup("PMI");
    t->gwCp_PB_MAKROS->fire(GwCB_ACTIVATE);
    EXPECT_EQ("106 102", joined(commands()));
    EXPECT_EQ("102010490", answer());
    EXPECT_EQ("1ZZ", field()->text().toStdString());
    // the last one
    clear();
    menu->child_at(121)->fire(GwCB_ACTIVATE);
    EXPECT_EQ("102", joined(commands()));

    // shown again: the same macros, new objects, nothing left over, no second message
    const int children = t->Core()->child_count();
    gwtest::reset();
    t->Core()->hide();
    t->Core()->show();
    EXPECT_EQ(122, t->MacroMenu()->child_count());
    EXPECT_EQ(children, t->Core()->child_count());
    EXPECT_FALSE(shown("MX_TRM_002"));
    EXPECT_EQ("", answer()) << "the answer is cleared at each show";
}

TEST_F(Terminal, ASettingsFileThatCannotBeReadIsToldAndLeavesNoMacros)
{
    open({"m1=102^M ;One"});
    ASSERT_EQ(1u, t->Macros().size());
    const std::string kept = iniPath + ".kept";
    std::filesystem::rename(iniPath, kept);
    t->Core()->hide();
    gwtest::reset();
    t->Core()->show();
    std::string text;
    EXPECT_TRUE(shown("MX_TRM_001", &text));
    EXPECT_NE(std::string::npos, text.find(iniPath)) << text;
    EXPECT_TRUE(t->Macros().empty());
    EXPECT_EQ(0, t->MacroMenu()->child_count());
    std::filesystem::rename(kept, iniPath);
    // lines still go out
    enter("102");
    EXPECT_EQ("102010490", answer());
}

TEST_F(Terminal, RepetitionFollowsTheLastReturnAndEndsWithTheWindow)
{
    open();
    enter("102");
    clear();
    t->gwCp_TB_AUTOSEND->set_value(1, 1);
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return count("102") >= 3; }, 3000ms)) << joined(commands());
    // typing pauses it; Return makes the new line the repeated one
    key(Qt::Key_6, "6");
    ASSERT_TRUE(worker_passes(2));
    clear();
    ASSERT_TRUE(worker_passes(3));
    EXPECT_TRUE(commands().empty()) << joined(commands());
    field()->setText("106");
    key(Qt::Key_Return);
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return count("106") >= 3; }, 3000ms)) << joined(commands());
    EXPECT_EQ(0, count("102"));
    EXPECT_TRUE(tamtest::WaitWithEvents([&] { return answer() == "10601"; }));

    // a dead line: each pass asks from the worker; hiding ends the repetition all the same
    gwtest::reset();
    for (int i = 0; i < 20; ++i)
        gwtest::respond_result("MX_I_017", 1);
    sim.controller().cut_line();
    ASSERT_TRUE(tamtest::WaitWithEvents([&] { return shown("MX_I_017"); }, 3000ms));
    t->Core()->hide();
    EXPECT_EQ(0, t->gwCp_TB_AUTOSEND->value());
    EXPECT_EQ(0, OThreadManager::JobCount(false)) << "no repetition job is left";
    sim.controller().restore_line();
    clear();
    ASSERT_TRUE(worker_passes(3));
    EXPECT_TRUE(commands().empty());
}

TEST_F(Terminal, GoingOfflineTakesTheTerminalAndItsJobAlong)
{
    open();
    enter("102");
    t->gwCp_TB_AUTOSEND->set_value(1, 1);
    ASSERT_EQ(1, OThreadManager::JobCount(false));
    go_offline();
    EXPECT_EQ(nullptr, terminal::Current());
}
} // namespace
