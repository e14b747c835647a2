// The tool on a real X server with a window manager: the main window shown, iconified by the window
// manager and given back, as a user's clicks on its frame do.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <chrono>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "gw/gwcore.h"
#include "integ_env.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

using namespace integ;
using namespace std::chrono_literals;

TEST(RealXServer, MainWindowIconifiedAndRestoredByTheWindowManager)
{
    TAM_IN_CHILD(
        []
        {
            tamtest::XServer x;
            CHILD_CHECK(1, tamtest::RestartKitOn(x));
            ProgramDir dir("xserver");
            KATamsio* app = StartTool(dir);
            CHILD_CHECK(2, app && app->MainWindow());
            CHILD_CHECK(3, QGuiApplication::platformName() == "xcb");
            QWidget* top = QApplication::activeWindow();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!top && w->isVisible())
                    top = w;
            CHILD_CHECK(4, top);
            auto pump = [] { gw_process_events(); };
            CHILD_CHECK(5, tamtest::WaitUntil([&] { return top->isVisible(); }, 10s, pump));
            top->showMinimized();
            CHILD_CHECK(6, tamtest::WaitUntil([&] { return top->isMinimized(); }, 10s, pump));
            top->showNormal();
            CHILD_CHECK(
                7, tamtest::WaitUntil([&] { return !top->isMinimized() && top->isVisible(); }, 10s, pump));
            return 0;
        });
}
