// The debugger's buttons on the main tool bar, its Online-menu entries and its list's context
// menu follow the debugger's state alike; clicks on them reach the controller.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "comm_fixture.h"
#include "framework/korvanappl.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwpost.h"
#include "gw/gwrcmgr.h"
#include "ONLINE/commissioning/debugger.h"
#include "tests/support/answers.h"
#include "tests/support/wait_events.h"

namespace
{
using namespace commtest;

const std::array<const char*, 7> kButtons = {
    "TBT_SCHRITT_AUSFUEHREN", "TBT_UNTERPROGRAMM_LADEN", "TBT_DAUERLAUF_STARTEN", "TBT_ACHSEN_STOPPEN",
    "TBT_STARTPUNKT_MESSUNG", "TBT_HALTEPUNKT_TOGGELN",  "TBT_EINZELSCHRITT"};
const std::array<const char*, 7> kItems = {
    "MI_SCHRITT_AUSFUEHREN", "TI_UNTERPROGRAMM_LADEN", "MI_DAUERLAUF_STARTEN", "MI_ACHSEN_STOPPEN",
    "MI_STARTPUNKT_MESSUNG", "MI_HALTEPUNKT_TOGGELN",  "TI_BEI_EINZELSCHRITT"};
using Offer = std::array<int, 7>;

sim::Model program()
{
    sim::Model m;
    std::vector<std::uint8_t> b;
    auto word = [&](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (int x : {100, 200, 300})
    {
        word(0x01 | (1u << 8) | (1u << 24));
        for (std::uint32_t w : {static_cast<std::uint32_t>(x), 0u, 0u, 0u})
            word(w);
    }
    for (int i = 0; i < 5; ++i)
        word(i == 0 ? 0x11 : 0);
    m.programs[3] = b;
    return m;
}

struct TestMain : KMainVw
{
    explicit TestMain(KorvanAppl* a) : KMainVw(a, GwString("AF_DEBUG_BAR_TEST")) {}
};

class DebuggerBar : public SimOnline
{
protected:
    DebuggerBar() : SimOnline(program()) {}
    void SetUp() override
    {
        SimOnline::SetUp();
        static bool loaded = false;
        if (!loaded)
        {
            loaded = true;
            ASSERT_EQ(1, gw_def_mgr()->use(TAM_TEST_DATA "/debugger_bar_test.cgw"))
                << gw_def_mgr()->last_error();
        }
        static char a0[] = "tamsio";
        static char* argv[] = {a0, nullptr};
        app = new KorvanAppl(1, argv);
        main = new TestMain(app);
        ASSERT_TRUE(main->HasCore());
        main->Core()->show();
        G_op_MenuBar = new PCtMenuBar(GwString("MB_MENU"), main);
        G_op_ToolBar = new PCtToolBar(GwString("TOB_TEST"), main, GwRectangle(0, 0, 22, 21));
        int id = 0;
        for (int cmd : {624, 625, 626, 627, 632, 631, 742})
        {
            G_op_MenuBar->AddItem(nullptr, kItems[id], "SU_ONLINE", cmd == 625 || cmd == 742, cmd, -1);
            G_op_MenuBar->DisableItem(kItems[id++], "SU_ONLINE");
        }
        G_op_MenuBar->AddItem(nullptr, "MI_SCHLIESSEN", "SU_DATEI", 0, 5, -1);
        G_op_MenuBar->AddItem(nullptr, "MI_ACHSEN_STEUERN", "SU_ONLINE", 0, 622, -1);
        // the online switch: the domain switches it while a step runs
        onlineSwitch = G_op_ToolBar->AddButton(nullptr, "TBT_ONLINE_MODUS", "STOP", "", 1, 601, "", "");
    }
    void TearDown() override
    {
        if (online && debugger::Window())
            domain()->CloseDebugWindowIfOpen();
        SimOnline::TearDown();
        delete G_op_ToolBar;
        delete G_op_MenuBar;
        G_op_ToolBar = nullptr;
        G_op_MenuBar = nullptr;
        delete main;
        delete app;
    }
    void online_with_step_mode(bool stepMode)
    {
        sim.controller().with_model(
            [stepMode](sim::Model& m)
            {
                m.control_word = stepMode ? (m.control_word | 0x200u) : (m.control_word & ~0x200u);
                return 0;
            });
        ASSERT_NE(0, simlink::goOnline(online, iniPath, onlineSwitch));
    }
    // Online > Debugger on program 3, the entry chosen as a click chooses it (the shell hands it to
    // the domain and offers it online).
    // false when the window did not come: the case then stops instead of using a window that
    // is not there
    bool open()
    {
        tamtest::AnswerDebuggerProgram(3);
        G_op_MenuBar->SetItemOwner("MI_ACHSEN_STEUERN", domain(), "SU_ONLINE");
        G_op_MenuBar->EnableItem("MI_ACHSEN_STEUERN", "SU_ONLINE");
        if (!gwtest::choose(G_op_MenuBar->HasItem("MI_ACHSEN_STEUERN", "SU_ONLINE")))
            return false;
        if (debugger::Window() == nullptr)
            return false;
        clear();
        return true;
    }
    Offer buttons()
    {
        Offer o{};
        for (std::size_t i = 0; i < kButtons.size(); ++i)
        {
            GwCore* b = G_op_ToolBar->Button(kButtons[i]);
            o[i] = !b ? -1 : !b->is_visible() ? -2 : b->is_enabled();
        }
        return o;
    }
    Offer items()
    {
        Offer o{};
        for (std::size_t i = 0; i < kItems.size(); ++i)
            o[i] = G_op_MenuBar->HasItem(kItems[i], "SU_ONLINE")->is_enabled();
        return o;
    }
    // A click on a tool button, as the mouse gives it.
    void click(const char* button)
    {
        GwCore* b = G_op_ToolBar->Button(button);
        ASSERT_NE(nullptr, b);
        auto* bar = static_cast<QToolBar*>(G_op_ToolBar->Core()->window());
        QWidget* w = nullptr;
        for (QAction* a : bar->actions())
            if (a->objectName() == button || a->property("gwcore").value<void*>() == b)
                w = bar->widgetForAction(a);
        ASSERT_NE(nullptr, w) << button;
        static_cast<QAbstractButton*>(w)->click();
    }
    // The stop button clicked from inside a run's event processing once `command` went out
    // `times` times.
    void stopOnceSent(std::string command, int times)
    {
        m_stop.Post(sim.controller(), std::move(command), times, [this] { click("TBT_ACHSEN_STOPPEN"); });
    }
    commtest::WhenSent m_stop;
    // The list's context menu through the context button, answered with the item.
    void popup(const char* item)
    {
        auto* list = static_cast<QListWidget*>(debugger::List()->window());
        debugger::List()->set_focus();
        // the window's activation may come a while later on a busy machine
        ASSERT_TRUE(tamtest::WaitWithEvents([] { return debugger::List()->focus() != 0; },
                                            std::chrono::milliseconds(10000)));
        gwtest::respond_popup(item);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                            list->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list->viewport(), &e);
    }
    KorvanAppl* app = nullptr;
    TestMain* main = nullptr;
    GwCore* onlineSwitch = nullptr;
};

TEST_F(DebuggerBar, ButtonsAndMenuEntriesFollowTheDebuggersState)
{
    struct Case
    {
        const char* name;
        bool stepMode;
        bool running;
        Offer offered;
    };
    const Case cases[] = {
        {"window active", false, false, {1, 1, 1, 1, 1, 1, 1}},
        {"the controller's own step mode", true, false, {1, 0, 0, 1, 0, 0, 1}},
        {"a step runs", false, true, {0, 0, 0, 1, 0, 0, 0}},
        {"a step runs in the controller's step mode", true, true, {0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        online_with_step_mode(c.stepMode);
        // going online adds the buttons, hidden; the entries stay off
        EXPECT_EQ((Offer{-2, -2, -2, -2, -2, -2, -2}), buttons()) << c.name;
        EXPECT_EQ((Offer{0, 0, 0, 0, 0, 0, 0}), items()) << c.name;
        ASSERT_TRUE(open());
        if (c.running)
            domain()->SetRunningState(0);
        EXPECT_EQ(c.offered, buttons()) << c.name;
        EXPECT_EQ(c.offered, items()) << c.name;
        if (c.running)
        {
            // the stop stays a click away and reaches the controller
            click("TBT_ACHSEN_STOPPEN");
            EXPECT_EQ("1C0", joined(commands())) << c.name;
            domain()->SetRunningState(1);
            EXPECT_EQ(c.stepMode ? (Offer{1, 0, 0, 1, 0, 0, 1}) : (Offer{1, 1, 1, 1, 1, 1, 1}), buttons())
                << c.name;
        }
        if (!c.stepMode && !c.running)
        {
            std::filesystem::create_directories("shots");
            gw_grab_png(main->Core(), "shots/debugger_toolbar.png");
            gw_grab_png(debugger::Window(), "shots/debugger_window.png");
        }
        // closing hides the buttons and takes the entries off; going offline removes them
        domain()->CloseDebugWindowIfOpen();
        EXPECT_EQ((Offer{-2, -2, -2, -2, -2, -2, -2}), buttons()) << c.name;
        EXPECT_EQ((Offer{0, 0, 0, 0, 0, 0, 0}), items()) << c.name;
        go_offline();
        EXPECT_EQ((Offer{-1, -1, -1, -1, -1, -1, -1}), buttons()) << c.name;
    }
}

TEST_F(DebuggerBar, AClickOnAButtonRunsItsCommand)
{
    online_with_step_mode(false);
    ASSERT_TRUE(open());
    click("TBT_SCHRITT_AUSFUEHREN");
    EXPECT_NE(std::string::npos, joined(commands()).find("1B40 1C1")) << joined(commands());
    EXPECT_EQ(1, debugger::List()->selected_item());
    // the toggle follows in all three places
    click("TBT_EINZELSCHRITT");
    EXPECT_EQ(1, domain()->m_measureOnSingleStep);
    EXPECT_EQ(1, G_op_MenuBar->GetItemValue("TI_BEI_EINZELSCHRITT", "SU_ONLINE"));
    EXPECT_EQ(1, G_op_ToolBar->GetButtonValue("TBT_EINZELSCHRITT"));
    click("TBT_HALTEPUNKT_TOGGELN");
    EXPECT_EQ(1, domain()->m_breakpointLine);
    // closing leaves single-step mode off on the button too
    domain()->CloseDebugWindowIfOpen();
    EXPECT_EQ(0, G_op_ToolBar->GetButtonValue("TBT_EINZELSCHRITT"));
}

TEST_F(DebuggerBar, TheContextMenuOffersWhatTheMenuOffers)
{
    struct Case
    {
        bool stepMode;
        const char* item;
        std::string sent; // "" nothing reached the controller
    };
    const Case cases[] = {
        {false, "PM_SCHRITT_AUSFUEHREN", "1B40"}, {false, "PM_DAUERLAUF_STARTEN", "1B42"},
        {false, "PM_ACHSEN_STOPPEN", "1C0"},      {true, "PM_SCHRITT_AUSFUEHREN", "1C30"},
        {true, "PM_DAUERLAUF_STARTEN", ""},       {true, "PM_ACHSEN_STOPPEN", "1C0"},
    };
    for (const Case& c : cases)
    {
        online_with_step_mode(c.stepMode);
        ASSERT_TRUE(open());
        // a continuous run goes on past the program's end until the tool bar's stop is clicked
        if (!c.stepMode && std::string(c.item) == "PM_DAUERLAUF_STARTEN")
            stopOnceSent("1B43", 2);
        popup(c.item);
        const std::string sent = joined(commands());
        if (c.sent.empty())
            EXPECT_EQ("", sent) << c.item;
        else
            EXPECT_NE(std::string::npos, sent.find(c.sent)) << c.item << ": " << sent;
        domain()->CloseDebugWindowIfOpen();
        go_offline();
    }
    // markers and the toggle, and nothing of them in the controller's own step mode
    for (bool stepMode : {false, true})
    {
        online_with_step_mode(stepMode);
        ASSERT_TRUE(open());
        popup("PM_HALTEPUNKT_TOGGELN");
        EXPECT_EQ(stepMode ? -1 : 0, domain()->m_breakpointLine) << stepMode;
        popup("PM_EINZELSCHRITT");
        EXPECT_EQ(1, domain()->m_measureOnSingleStep) << stepMode;
        EXPECT_EQ(1, G_op_ToolBar->GetButtonValue("TBT_EINZELSCHRITT")) << stepMode;
        domain()->CloseDebugWindowIfOpen();
        go_offline();
    }
}
} // namespace
