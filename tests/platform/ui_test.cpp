// Boxes, fatal exit, beep, clipboard and help: answered without blocking.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <atomic>
#include <functional>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/program.h"
#include "platform/ui.h"
#include "test_app.h"

namespace fs = std::filesystem;

namespace
{

// Checks boxes, fatal exit, beep, clipboard and help with nobody there to answer. Responders and
// hooks catch what would be shown or sounded; where the real window matters, an offscreen
// QApplication runs and a timer or the test itself works the widgets. Cases that need a process
// without a QApplication, or that end the process, run as death tests. PfHelp adds a folder of
// help pages on top of this fixture.
class PfUi : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The responders and hooks hold references to local variables of the test bodies, so none
        // may outlive its test.
        pf::set_box_responder(nullptr);
        pf::set_fatal_hook(nullptr);
        pf::set_beep_hook(nullptr);
        pf::set_help_responder(nullptr);
        pf::set_program_path("");
    }
};

TEST_F(PfUi, ResponderAnswersBoxes)
{
    std::string title, text;
    pf::set_box_responder(
        [&](const std::string& t, const std::string& x)
        {
            title = t;
            text = x;
            return pf::IDNO;
        });
    EXPECT_EQ(pf::message_box("Falscher Projekttyp.", "Fehler", pf::MB_YESNO), pf::IDNO);
    EXPECT_EQ(title, "Fehler");
    // error_box brings its own title, Error.
    pf::error_box("No tamsio.ini found");
    EXPECT_EQ(title, "Error");
    EXPECT_EQ(text, "No tamsio.ini found");
    int from_worker = 0;
    // The responder answers for other threads too. The join comes before the read, so a plain int
    // is enough.
    std::thread([&] { from_worker = pf::message_box("x", "y"); }).join();
    EXPECT_EQ(from_worker, pf::IDNO);
}

TEST_F(PfUi, WithoutAGuiBoxesGoToStderr)
{
    // The threadsafe style starts the test program anew instead of only forking it. A fork would
    // inherit the QApplication that an earlier test may have made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process of its own: no QApplication there.
    EXPECT_EXIT(
        {
            testing::internal::CaptureStderr();
            int a = pf::message_box("System Error. Ini-Allocation error!", "Error", pf::MB_OK);
            int b = pf::message_box("?", "Q", pf::MB_YESNO);
            std::string err = testing::internal::GetCapturedStderr();
            bool ok = a == pf::IDOK && b == pf::IDYES &&
                      err.find("Error: System Error. Ini-Allocation error!") != std::string::npos;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PfUi, RealBoxMapsItsButtonsAlsoFromAWorker)
{
    // Without a QApplication message_box would not open a window to press a button in.
    test_app();
    // Press "No" as soon as the box is up (looking again until it is).
    static std::function<void(int)> press_when_up = [](int tries)
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
        {
            // The box runs an event loop of its own, so timers fire while message_box is blocking.
            // Each try sets the next one, up to 5000 of them.
            if (tries > 0)
                QTimer::singleShot(1, [tries] { press_when_up(tries - 1); });
            return;
        }
        // The caller passes cp1252 and the window must show Unicode: FC becomes C3 BC and DF
        // becomes C3 9F. The literal is split because the e after 9F would be read as one more hex
        // digit.
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                        "e"));
        box->button(QMessageBox::No)->click();
    };
    auto press_no = [] { QTimer::singleShot(0, [] { press_when_up(5000); }); };
    // Has to be queued first, because message_box does not return until a button is pressed.
    press_no();
    EXPECT_EQ(pf::message_box("Text",
                              "Gr\xFC\xDF"
                              "e",
                              pf::MB_YESNO | pf::MB_ICONQUESTION),
              pf::IDNO);

    // From the worker the box runs on the GUI thread, which spins here.
    std::atomic<int> answer{0};
    QEventLoop loop;
    std::thread worker(
        [&]
        {
            // The worker has no event loop for the timer, so the press is handed to loop's thread.
            // Queued before the box opens, it finds the box by its repeated tries.
            QMetaObject::invokeMethod(&loop, press_no, Qt::QueuedConnection);
            answer = pf::message_box("Text",
                                     "Gr\xFC\xDF"
                                     "e",
                                     pf::MB_YESNOCANCEL);
            // Queued as well, so that the loop is ended by its own thread, after the answer is
            // stored.
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // bound
    loop.exec();
    worker.join();
    EXPECT_EQ(answer, pf::IDNO);
}

TEST_F(PfUi, FatalExitShowsTheTextAndEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks the exit code and the text on stderr together; the dot is escaped because the text is
    // matched as a regular expression.
    EXPECT_EXIT(pf::fatal_exit("Delete PIntfObj still referenced."),
                ::testing::ExitedWithCode(pf::FATAL_EXIT_CODE), "Delete PIntfObj still referenced\\.");
    // A hook can get a test out without ending the process.
    pf::set_fatal_hook([](const std::string& text) { throw std::runtime_error(text); });
    // The exception has to travel out through fatal_exit, so that function must let exceptions
    // pass.
    EXPECT_THROW(pf::fatal_exit("Premature Reference of KorvanAppl-Object."), std::runtime_error);
}

TEST_F(PfUi, BeepReachesTheHook)
{
    unsigned f = 0, d = 0;
    pf::set_beep_hook(
        [&](unsigned freq, unsigned ms)
        {
            f = freq;
            d = ms;
        });
    pf::beep(1000, 100);
    EXPECT_EQ(f, 1000u);
    EXPECT_EQ(d, 100u);
}

// Run once with a QApplication and once without, so that both ways of keeping the clipboard follow
// the same rules. An ASSERT here leaves only this function, not the test that calls it.
void check_clipboard()
{
    // FC is a cp1252 letter and no valid UTF-8; it must come back as the same byte.
    const std::string block = "%KORVAN%\n1007\n[PROG]\nM\xFCller\n";
    ASSERT_TRUE(pf::clipboard_set(0x80, block));
    EXPECT_EQ(pf::clipboard_get(0x80).value_or(""), block);
    EXPECT_FALSE(pf::clipboard_text().has_value()); // the private form is no plain text
    ASSERT_TRUE(pf::clipboard_set_text("M\xFCller"));
    EXPECT_EQ(pf::clipboard_text().value_or(""), "M\xFCller");
    EXPECT_FALSE(pf::clipboard_get(0x80).has_value()); // a set replaces everything
}

TEST_F(PfUi, ClipboardWithQt)
{
    test_app();
    check_clipboard();
}

TEST_F(PfUi, ClipboardWithoutAGui)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed checks in the child do not reach the parent, so HasFailure turns them into the exit
    // code.
    EXPECT_EXIT(
        {
            check_clipboard();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

class PfHelp : public PfUi
{
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the final name into it.
        char tmpl[] = "/tmp/tam_help_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ + "/help/049");
        // The stream is a temporary and closes at the end of the statement, so the page is
        // complete before anyone reads it. Only this page has a title, which the window title test
        // relies on.
        std::ofstream(dir_ + "/help/049/index.html")
            << "<html><head><title>Tamsio-Hilfe</title></head><h1>Inhalt</h1>";
        std::ofstream(dir_ + "/help/049/HLP_DF_PROJEKTFENSTER.html") << "<h1>Projektfenster</h1>";
        // Help is looked for below the program's folder; the file tamsio itself need not exist.
        pf::set_program_path(dir_ + "/tamsio");
    }
    void TearDown() override
    {
        // The window goes before the pages it shows are deleted.
        pf::close_help();
        PfUi::TearDown();
        fs::remove_all(dir_);
    }
    std::string dir_;
};

TEST_F(PfHelp, PagesByLanguageAndTopic)
{
    const std::string base = dir_ + "/help/049/";
    // The language number is written with three digits: 49 gives the folder 049.
    EXPECT_EQ(pf::help_page(49, "HLP_DF_PROJEKTFENSTER"), base + "HLP_DF_PROJEKTFENSTER.html");
    EXPECT_EQ(pf::help_page(49, "HLP_UNKNOWN"), base + "index.html");
    EXPECT_EQ(pf::help_page(49, ""), base + "index.html");
    EXPECT_EQ(pf::help_page(49, "../049/HLP_DF_PROJEKTFENSTER"), base + "index.html"); // never a path
    // A language without a folder gives no page at all, not the index of another language.
    EXPECT_EQ(pf::help_page(33, "HLP_DF_PROJEKTFENSTER"), "");
    // a box without its own page: the page about messages, where there is one
    EXPECT_EQ(pf::help_page(49, "HLP_MX_I_145"), base + "index.html");
    // Written in the middle of the test: the same question now has another answer, so the folder
    // must be looked at afresh each time.
    std::ofstream(base + "HLP_MX.html") << "<h1>Meldungen</h1>";
    EXPECT_EQ(pf::help_page(49, "HLP_MX_I_145"), base + "HLP_MX.html");
    // The messages page stands in only for HLP_MX topics; others still go to the index.
    EXPECT_EQ(pf::help_page(49, "HLP_DF_X"), base + "index.html");

    std::string shown;
    pf::set_help_responder([&](const std::string& page) { shown = page; });
    EXPECT_TRUE(pf::show_help(49, "HLP_DF_PROJEKTFENSTER"));
    EXPECT_EQ(shown, base + "HLP_DF_PROJEKTFENSTER.html");
    EXPECT_FALSE(pf::show_help(1, "x"));
    // The help file of the main window names the folder.
    EXPECT_TRUE(pf::win_help(dir_ + "/help/049/TAMSIO.hlp", pf::HELP_TAB));
    EXPECT_EQ(shown, base + "index.html");
    // Backslashes in the path are taken as separators, and the third argument picks the topic.
    EXPECT_TRUE(pf::win_help(dir_ + "\\help\\049\\TAMSIO.hlp", pf::HELP_CONTEXT, "HLP_DF_PROJEKTFENSTER"));
    EXPECT_EQ(shown, base + "HLP_DF_PROJEKTFENSTER.html");
    // A file in another folder still finds the language's pages.
    EXPECT_TRUE(pf::win_help("/elsewhere/help/049/TAMSIO.hlp", pf::HELP_INDEX));
    // The language is read from the 049 in the path, and the pages come from the program's own
    // folder.
    EXPECT_EQ(shown, base + "index.html");
}

TEST_F(PfHelp, HelpWindowShowsThePage)
{
    test_app();
    // No responder is set in this test, so a real window opens.
    ASSERT_TRUE(pf::show_help(49, "HLP_DF_PROJEKTFENSTER"));
    // The test gets no handle to the window, so it looks for a visible one that holds a text
    // browser.
    QTextBrowser* browser = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* b = w->findChild<QTextBrowser*>())
                browser = b;
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().toLocalFile().toStdString(), dir_ + "/help/049/HLP_DF_PROJEKTFENSTER.html");
    EXPECT_TRUE(browser->toPlainText().contains("Projektfenster"));
    // a page without a title of its own leaves the plain name; the index names itself in German
    EXPECT_EQ(browser->window()->windowTitle().toStdString(), "Help");
    ASSERT_TRUE(pf::show_help(49, ""));
    EXPECT_TRUE(browser->toPlainText().contains("Inhalt")); // the same window again
    EXPECT_EQ(browser->window()->windowTitle().toStdString(), "Tamsio-Hilfe");
    // Quitting has to hide the window and not delete it at once, as browser is used again on the
    // next line.
    EXPECT_TRUE(pf::win_help("", pf::HELP_QUIT));
    EXPECT_FALSE(browser->window()->isVisible());
}

// The search tab: a page holds a typed word when one of its words (its title's too) begins with it,
// whatever the case; every word typed must be held.
TEST_F(PfHelp, SearchTabListsThePagesThatHoldEveryWord)
{
    test_app();
    // The last argument chooses the tab, 1 for the search.
    ASSERT_TRUE(pf::win_help(dir_ + "/help/049/TAMSIO.hlp", pf::HELP_TAB, "", 1));
    QTabWidget* tabs = nullptr;
    // The tabs and the fields below are found by their object names; renaming one in the help
    // window breaks this test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !tabs)
            tabs = w->findChild<QTabWidget*>(QStringLiteral("help_tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->currentIndex(), 1);
    auto* words = tabs->findChild<QLineEdit*>(QStringLiteral("help_words"));
    auto* found = tabs->findChild<QListWidget*>(QStringLiteral("help_found"));
    auto* none = tabs->findChild<QLabel*>(QStringLiteral("help_none"));
    ASSERT_TRUE(words && found && none);
    // The fourth case fails because its words stand on two different pages; the fifth finds one
    // word in the index page's title and the other in its heading. A search for fenster finds
    // nothing, since it only ends a word.
    const struct
    {
        const char* typed;
        int pages;
    } cases[] = {{"projektf", 1},
                 {"PROJEKTFENSTER", 1},
                 {"fenster", 0},
                 {"inhalt projektfenster", 0},
                 {"tamsio-hilfe inhalt", 1},
                 {"  ", 0}};
    for (const auto& c : cases)
    {
        // Setting the text is enough to search; no key or button follows.
        words->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(found->count(), c.pages) << c.typed;
        // The label for no result shows only when something was typed and nothing found. isHidden
        // asks for the label's own state, whereas isVisible would also depend on its parents.
        EXPECT_EQ(none->isHidden(), c.pages > 0 || QString::fromUtf8(c.typed).trimmed().isEmpty()) << c.typed;
    }
    // the contents: the first tab
    ASSERT_TRUE(pf::win_help(dir_ + "/help/049/TAMSIO.hlp", pf::HELP_TAB, "", 0));
    // The window already open is switched over, as tabs is still the same widget.
    EXPECT_EQ(tabs->currentIndex(), 0);
}

} // namespace
