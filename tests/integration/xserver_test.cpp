// The tool on a real X server with a window manager: the main window iconified by the window
// manager and given back, help from a modal dialog, and the keys of the editor windows.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <string>

#include "DINPROG/editor.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "integ_env.h"
#include "platform/ui.h"
#include "project/pdckprojekt.h"
#include "tests/support/user_input.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

using namespace integ;
using namespace std::chrono_literals;

// Each case starts an X server of its own, moves the kit onto it with RestartKitOn and only then
// starts the tool, so that the windows come up on that server. What the server or the window
// manager does comes later than the call that asks for it, so the cases poll with WaitUntil while
// `pump` keeps the events running. Dialogs are driven by responders registered before the menu or
// popup that opens them. These return nothing, so they leave a step number in `failed` or a flag,
// which the case checks once the dialog has ended.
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
            // On another platform plugin the window states could change without any window manager
            // taking part, and the rest of the case would prove nothing.
            CHILD_CHECK(3, QGuiApplication::platformName() == "xcb");
            // There is no active window until the window manager has given one the focus. The loop
            // then takes the first visible top-level window and keeps it, as `top` is no longer
            // null.
            QWidget* top = QApplication::activeWindow();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!top && w->isVisible())
                    top = w;
            CHILD_CHECK(4, top);
            auto pump = [] { gw_process_events(); };
            CHILD_CHECK(5, tamtest::WaitUntil([&] { return top->isVisible(); }, 10s, pump));
            // This only asks for the change. The state is read back in a wait, because it arrives
            // as an event that `pump` has to deliver.
            top->showMinimized();
            CHILD_CHECK(6, tamtest::WaitUntil([&] { return top->isMinimized(); }, 10s, pump));
            top->showNormal();
            // Both conditions are needed, as a hidden window is not minimized either.
            CHILD_CHECK(
                7, tamtest::WaitUntil([&] { return !top->isMinimized() && top->isVisible(); }, 10s, pump));
            return 0;
        });
}

namespace
{
// The shown window that holds a help browser.
QTextBrowser* shownHelp()
{
    // Null means no such window is shown yet, so callers can poll this function until the help has
    // come up.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* b = w->findChild<QTextBrowser*>())
                return b;
    return nullptr;
}
// The window manager keeps `w` with `owner` (its transient parent).
bool standsFor(QWidget* w, QWidget* owner)
{
    // A widget has no window handle before its native window exists, hence the first test. `owner`
    // is expected to have one already, since null on both sides would also compare equal.
    return w->windowHandle() && w->windowHandle()->transientParent() == owner->windowHandle();
}
// A click of the pointer where the X server has the point, as the user's mouse gives it.
bool clickOnScreen(const QPoint& at)
{
    // For the point 120,80 the command is "xdotool mousemove --sync 120 80 click 1". With --sync
    // the click waits until the pointer has arrived. The click goes to whatever window lies on top
    // there, so the target must be on the screen and uncovered.
    const std::string cmd = "xdotool mousemove --sync " + std::to_string(at.x()) + " " +
                            std::to_string(at.y()) + " click 1 >/dev/null 2>&1";
    // True says only that xdotool ran without an error. Whether the click had its effect is for
    // the caller to wait for.
    return std::system(cmd.c_str()) == 0;
}
} // namespace

// F1 in a dialog: the help window opens beside it and follows a link while the dialog still runs;
// a box of the dialog takes it along and gives it back; it stays open when the dialog closes.
TEST(RealXServer, HelpFromAModalDialogCanBeUsedBesideIt)
{
    ProgramDir dir("xserver_help");
    TAM_IN_CHILD(
        [&]
        {
            tamtest::XServer x;
            CHILD_CHECK(1, tamtest::RestartKitOn(x));
            KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
            CHILD_CHECK(2, app);
            // the real help window, not the walks' responder
            pf::set_help_responder(nullptr);
            auto pump = [] { gw_process_events(); };
            // 0 means no step has failed. Later steps are skipped once it is set, so it keeps the
            // number of the first one that went wrong.
            int failed = 0;
            // The pointer turns null if the help window is destroyed, so the checks after the
            // dialog has ended can ask it without touching a dead widget.
            QPointer<QWidget> help;
            gwtest::respond(
                "DF_PROGRAMM_INFO",
                [&](GwCore* w)
                {
                    auto* dialog = static_cast<QWidget*>(w->window());
                    // Exposed means that the server really shows the window. Keys and clicks sent
                    // before that could be lost.
                    if (!tamtest::WaitUntil(
                            [&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); },
                            10s, pump))
                        failed = 3;
                    // F1 as the keyboard gives it to the dialog's active window
                    dialog->activateWindow();
                    tamtest::WaitUntil([&] { return QApplication::activeWindow() == dialog; }, 10s, pump);
                    // Without a focus widget the key goes to the dialog itself, so F1 is sent
                    // either way.
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                                    Qt::Key_F1);
                    // The wait below sets it on each poll. It may still be null when that wait
                    // fails, which is why everything that uses it runs only while `failed` is 0.
                    QTextBrowser* b = nullptr;
                    if (!failed && !tamtest::WaitUntil(
                                       [&]
                                       {
                                           b = shownHelp();
                                           return b && b->window()->windowHandle() &&
                                                  b->window()->windowHandle()->isExposed();
                                       },
                                       10s, pump))
                        failed = 4;
                    if (!failed)
                    {
                        help = b->window();
                        // The frame geometry includes the window manager's border and title bar,
                        // so a title bar that covers the dialog counts as an overlap too.
                        const QRect h = help->frameGeometry(), d = dialog->frameGeometry();
                        std::fprintf(stderr, "dialog %d,%d %dx%d, help %d,%d %dx%d\n", d.x(), d.y(),
                                     d.width(), d.height(), h.x(), h.y(), h.width(), h.height());
                        // The rectangles may touch but not share a pixel: a dialog at x 100 that
                        // is 300 wide covers 100 to 399, so help starting at 400 passes. The
                        // help's top left corner must also lie on its screen, or it would be
                        // beside the dialog but out of reach.
                        if (h.intersects(d) || !help->screen()->geometry().contains(h.topLeft()))
                            failed = 5;
                    }
                    if (!failed)
                    {
                        // the page's "Contents" link, clicked
                        QTextCursor link = b->document()->find("Contents");
                        QTextCursor at(b->document());
                        // Two characters into the word the point lies well inside the link. If
                        // "Contents" starts at position 40, the cursor stands at 42, between "o"
                        // and "n", and the middle of its rectangle is the place to click.
                        at.setPosition(link.selectionStart() + 2);
                        // cursorRect counts from the viewport, not from the browser's frame, so
                        // the viewport has to do the mapping to the screen.
                        const QPoint p = b->viewport()->mapToGlobal(b->cursorRect(at).center());
                        // The order matters: a text that was not found stops the step before
                        // anything is clicked, and the page is waited for only after a click that
                        // was sent.
                        if (link.isNull() || !clickOnScreen(p) ||
                            !tamtest::WaitUntil([&] { return b->source().fileName() == "index.html"; }, 10s,
                                                pump))
                            failed = 6;
                    }
                    // a box of the dialog: its help takes the window along and gives it back to
                    // the dialog when the box closes
                    auto followLink = [&](int check)
                    {
                        // The link is looked up afresh, because the browser may show another page
                        // or another scroll position than at the first click.
                        QTextCursor link = b->document()->find("Contents");
                        QTextCursor at(b->document());
                        at.setPosition(link.selectionStart() + 2);
                        const QPoint p = b->viewport()->mapToGlobal(b->cursorRect(at).center());
                        if (link.isNull() || !clickOnScreen(p) ||
                            !tamtest::WaitUntil([&] { return b->source().fileName() == "index.html"; }, 10s,
                                                pump))
                            failed = check;
                    };
                    if (!failed)
                    {
                        // The box's responder is set while the dialog runs and before PB_OK is
                        // clicked, as the box comes up out of that click and is answered inside
                        // it.
                        gwtest::respond(
                            "MX_I_051",
                            [&](GwCore* box)
                            {
                                auto* bw = static_cast<QWidget*>(box->window());
                                bw->activateWindow();
                                tamtest::WaitUntil([&] { return QApplication::activeWindow() == bw; }, 10s,
                                                   pump);
                                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                                            : bw,
                                                Qt::Key_F1);
                                // `help` is tested first because the window may be gone. It must
                                // belong to the box and be visible as well, since a hidden window
                                // can keep its transient parent.
                                if (!tamtest::WaitUntil(
                                        [&] { return help && standsFor(help, bw) && help->isVisible(); }, 10s,
                                        pump))
                                    failed = 7;
                                // The box is closed even after a failed check, or the dialog
                                // beneath it would never go on.
                                gwtest::close_box(box);
                            });
                        tamtest::Type(w->child("FB_PROGRAMM_NR"), "123");
                        tamtest::Click(w->child("PB_OK"));
                        // With the box gone the help must belong to the dialog again.
                        if (!failed &&
                            !tamtest::WaitUntil(
                                [&] { return help && standsFor(help, dialog) && help->isVisible(); }, 10s,
                                pump))
                            failed = 8;
                        // Visible is Qt's own view of the window. The click that follows goes
                        // through the X server, so the window must also be exposed there.
                        if (!failed &&
                            !tamtest::WaitUntil(
                                [&] { return help->windowHandle() && help->windowHandle()->isExposed(); },
                                10s, pump))
                            failed = 9;
                        // Following the link once more shows that the help still takes input after
                        // it was handed back, while the dialog is running.
                        if (!failed)
                            followLink(10);
                    }
                    // Reached on every path, so the dialog ends and the popup call that opened it
                    // can return even when a step has failed.
                    w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                });
            TreePopup(FindEntry("TF_SOFTWARE"), "MI_PS_NEU");
            CHILD_CHECK(6, Shown("MX_I_051"));
            // A dialog that never came would leave `failed` at 0, so its appearance has to be
            // checked as well.
            CHILD_CHECK(3, Shown("DF_PROGRAMM_INFO"));
            if (failed)
                std::fprintf(stderr, "check %d failed inside the dialog\n", failed);
            CHILD_CHECK(4, failed == 0);
            // The dialog has ended by now. Help that was destroyed or hidden along with it fails
            // here.
            CHILD_CHECK(5, tamtest::WaitUntil([&] { return help && help->isVisible(); }, 10s, pump));
            return 0;
        });
}

// Ctrl+F4 closes the active editor window whatever the platform binds to closing, asking first
// about its changes.
TEST(RealXServer, CtrlF4ClosesTheActiveEditor)
{
    ProgramDir dir("xserver_ctrl_f4");
    TAM_IN_CHILD(
        [&]
        {
            tamtest::XServer x;
            CHILD_CHECK(1, tamtest::RestartKitOn(x));
            KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
            CHILD_CHECK(2, app && NewProgram(3, "Pick"));
            PCcVKDEditor* e = Project()->editor->op_EditorFenster->FindEditor(3);
            CHILD_CHECK(3, e && e->Core()->is_visible());
            GwCore* frame = e->Core();
            frame->activate();
            gw_process_events();
            // The typed text is the change that closing has to ask about.
            tamtest::Type(e->op_TextEditor, "N10 M02");
            // The answer is registered before the key, because the box comes up while the key is
            // being handled.
            gwtest::respond_result("MX_I_010", 17);
            auto* text = static_cast<QWidget*>(e->op_TextEditor->window());
            // The window is made active before the text takes the focus, so that Ctrl+F4 finds
            // this editor as the active one.
            text->window()->activateWindow();
            text->setFocus();
            QTest::keyClick(text, Qt::Key_F4, Qt::ControlModifier);
            gw_process_events();
            CHILD_CHECK(4, Shown("MX_I_010"));
            // Together with the check before it: a window that closed without asking would pass
            // here, and one that asked but stayed open would pass there.
            CHILD_CHECK(5, !frame->is_visible());
            return 0;
        });
}

namespace
{
// The window manager iconifies the window, as its title-bar button does.
bool iconifyByWindowManager(QWidget* w)
{
    // winId() is the X window's number, which xdotool takes as its target. As with clickOnScreen,
    // success tells only that the command ran, so callers still wait until Qt reports the window
    // as minimized.
    const std::string cmd =
        "xdotool windowminimize --sync " + std::to_string(w->winId()) + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}
} // namespace

// A help request while the help window is an icon brings it back, restored, with the new page:
// F1 in the main window, and Help > Search...
TEST(RealXServer, HelpWhileTheHelpWindowIsAnIconBringsItBack)
{
    ProgramDir dir("xserver_help_icon");
    TAM_IN_CHILD(
        [&]
        {
            tamtest::XServer x;
            CHILD_CHECK(1, tamtest::RestartKitOn(x));
            KATamsio* app = StartTool(dir);
            CHILD_CHECK(2, app && app->MainWindow());
            pf::set_help_responder(nullptr);
            auto pump = [] { gw_process_events(); };
            auto* main = static_cast<QWidget*>(app->MainWindow()->Core()->window());
            CHILD_CHECK(
                3, tamtest::WaitUntil(
                       [&] { return main->windowHandle() && main->windowHandle()->isExposed(); }, 10s, pump));
            CHILD_CHECK(4, Choose("MI_INHALT", "SU_HILFE"));
            QTextBrowser* b = nullptr;
            CHILD_CHECK(5, tamtest::WaitUntil(
                               [&]
                               {
                                   b = shownHelp();
                                   return b && b->window()->windowHandle() &&
                                          b->window()->windowHandle()->isExposed();
                               },
                               10s, pump));
            QPointer<QWidget> help = b->window();
            CHILD_CHECK(6, b->source().fileName() == "index.html");
            // Waits until the help is restored, exposed and on the given page, compared by file
            // name alone. On a time-out the comma expression prints which of the three is missing
            // and gives false. It reads `help` and `b` by reference, so the window must still
            // exist.
            auto upWithPage = [&](const char* page)
            {
                return tamtest::WaitUntil(
                           [&]
                           {
                               return help && !help->isMinimized() && help->windowHandle()->isExposed() &&
                                      b->source().fileName() == page;
                           },
                           10s, pump) ||
                       (std::fprintf(stderr, "help %s, %s, page %s\n",
                                     help->isMinimized() ? "iconified" : "not iconified",
                                     help->windowHandle()->isExposed() ? "exposed" : "not exposed",
                                     b->source().fileName().toStdString().c_str()),
                        false);
            };

            CHILD_CHECK(7, iconifyByWindowManager(help));
            CHILD_CHECK(
                8, tamtest::WaitUntil(
                       [&] { return help->isMinimized() && !help->windowHandle()->isExposed(); }, 10s, pump));
            // F1 in a dialog, as the keyboard gives it to the dialog's window
            int failed = 0;
            gwtest::respond(
                "DF_EINSTELLUNGEN",
                [&](GwCore* w)
                {
                    auto* dialog = static_cast<QWidget*>(w->window());
                    if (!tamtest::WaitUntil(
                            [&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); },
                            10s, pump))
                        failed = 1;
                    dialog->activateWindow();
                    tamtest::WaitUntil([&] { return QApplication::activeWindow() == dialog; }, 10s, pump);
                    // If opening the dialog had already restored the help, the F1 step below would
                    // prove nothing.
                    if (!failed && !help->isMinimized())
                        failed = 2; // still an icon until help is asked for
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                                    Qt::Key_F1);
                    // The page is named after the dialog's resource, DF_EINSTELLUNGEN, so this
                    // also shows that F1 reached the dialog and not the main window.
                    if (!failed && !upWithPage("HLP_DF_EINSTELLUNGEN.html"))
                        failed = 3;
                    // The dialog is ended directly, without one of its buttons, and on every path,
                    // so that Choose can return.
                    w->set_result(0);
                    w->hide();
                });
            CHILD_CHECK(9, Choose("MI_EINSTELLUNGEN", "SU_OPTIONEN"));
            if (failed)
                std::fprintf(stderr, "check %d failed inside the dialog\n", failed);
            CHILD_CHECK(10, Shown("DF_EINSTELLUNGEN") && failed == 0);

            // and once more with the menu's search
            CHILD_CHECK(11, iconifyByWindowManager(help));
            CHILD_CHECK(12, tamtest::WaitUntil([&] { return help->isMinimized(); }, 10s, pump));
            CHILD_CHECK(13, Choose("MI_HILFE_SUCHEN", "SU_HILFE"));
            // The last page was the dialog's own, so index.html here means that the search really
            // loaded a page and did not just restore the window.
            CHILD_CHECK(14, upWithPage("index.html"));
            return 0;
        });
}

// The controller dialog's start-program combos drop down six of their hundred numbers at a time, not
// a list as high as the screen.
namespace
{
int startProgramCombos(const ProgramDir& dir)
{
    {
        tamtest::XServer x;
        CHILD_CHECK(1, tamtest::RestartKitOn(x));
        KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
        CHILD_CHECK(2, app && Project() && Project()->hardware);
        auto pump = [] { gw_process_events(); };
        int failed = 0;
        // Index 0 belongs to CB_A and 1 to CB_B: the rows seen whole, and all the rows there are.
        int shown[2] = {0, 0}, items[2] = {0, 0};
        gwtest::respond(
            "DF_QMC400",
            [&](GwCore* w)
            {
                auto* dialog = static_cast<QWidget*>(w->window());
                if (!tamtest::WaitUntil(
                        [&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 10s,
                        pump))
                    failed = 3;
                // the page's tab, clicked
                auto* tabs = dialog->findChild<QTabWidget*>();
                auto* page = static_cast<QWidget*>(w->child("TP_BETRIEBSART")->window());
                // -1 stands for a missing tab widget as well as for a page that is not in it. The
                // test below stops at a negative index before it uses `tabs`.
                const int index = tabs ? tabs->indexOf(page) : -1;
                if (!failed &&
                    (index < 0 ||
                     !clickOnScreen(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(index).center())) ||
                     !tamtest::WaitUntil([&] { return page->isVisible(); }, 10s, pump)))
                    failed = 4;
                const char* names[] = {"CB_A", "CB_B"};
                // The loop ends at the first failure, so the second combo is not clicked while the
                // first one's list may still be open.
                for (int k = 0; !failed && k < 2; ++k)
                {
                    auto* cb = qobject_cast<QComboBox*>(static_cast<QWidget*>(w->child(names[k])->window()));
                    if (!cb || !clickOnScreen(cb->mapToGlobal(cb->rect().center())))
                    {
                        failed = 5;
                        break;
                    }
                    QAbstractItemView* view = cb->view();
                    if (!tamtest::WaitUntil(
                            [&]
                            {
                                // The open list sits in a popup window of its own, so the exposure
                                // is asked of that window and not of the dialog.
                                QWidget* popup = view->window();
                                return view->isVisible() && popup->windowHandle() &&
                                       popup->windowHandle()->isExposed();
                            },
                            10s, pump))
                    {
                        failed = 6;
                        break;
                    }
                    // Events still waiting are run first, so that the rows are measured after the
                    // list has its final layout.
                    gw_process_events();
                    // the rows the list shows whole
                    items[k] = cb->count();
                    // A row counts only if its whole rectangle lies inside the viewport. With rows
                    // 20 high in a viewport 120 high, those starting at 0 to 100 give six, and the
                    // one at 120 is outside. Rows scrolled out above have negative positions and
                    // do not count either.
                    const QRect port = view->viewport()->rect();
                    for (int i = 0; i < cb->count(); ++i)
                        if (port.contains(view->visualRect(cb->model()->index(i, 0))))
                            ++shown[k];
                    // Esc closes the list
                    if (std::system("xdotool key Escape >/dev/null 2>&1") != 0 ||
                        !tamtest::WaitUntil([&] { return !view->isVisible(); }, 10s, pump))
                        failed = 7;
                }
                w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
            });
        // The choice is registered before the click, which opens the popup and with it the dialog.
        gwtest::respond_popup("MI_PH_CONTROLLER");
        gwtest::click_entry(ProjectTree(), Project()->hardware->Entry(), 2);
        gw_process_events();
        CHILD_CHECK(8, Shown("DF_QMC400"));
        if (failed)
            std::fprintf(stderr, "check %d failed inside the dialog\n", failed);
        // Printed before the checks, so that a failed run shows the counts it found.
        std::fprintf(stderr, "start program A shows %d of %d, B %d of %d\n", shown[0], items[0], shown[1],
                     items[1]);
        CHILD_CHECK(9, failed == 0);
        // Both lists must be far longer than six, or showing six rows would say nothing about a
        // limit. CB_B has one entry more than CB_A.
        CHILD_CHECK(10, items[0] == 100 && items[1] == 101);
        CHILD_CHECK(11, shown[0] == 6 && shown[1] == 6);
        return 0;
    }
}
} // namespace

TEST(RealXServer, StartProgramCombosShowSixItemsAtATime)
{
    ProgramDir dir("xserver_start_programs");
    TAM_IN_CHILD([&] { return startProgramCombos(dir); });
}

// Esc on the compiler dialog after a run with errors, as the keyboard gives it to the dialog's
// window: the dialog ends as its Close button ends it, and the message window opens.
TEST(RealXServer, EscapeOnTheCompilerDialogOpensTheMessages)
{
    ProgramDir dir("xserver_compile_escape");
    TAM_IN_CHILD(
        [&]
        {
            tamtest::XServer x;
            CHILD_CHECK(1, tamtest::RestartKitOn(x));
            KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
            CHILD_CHECK(2, app && NewProgram(3, "Pick"));
            PCcVKDEditor* e = Project()->editor->op_EditorFenster->FindEditor(3);
            CHILD_CHECK(3, e && e->op_TextEditor);
            // The text has to give the compiler something to report, as the last check needs
            // messages.
            e->op_TextEditor->set_text("N10 M10\nE5 10\n");
            gwtest::respond_result("MX_I_106", 8);
            auto pump = [] { gw_process_events(); };
            // It stays false if the dialog never opens, so check 5 covers that case too.
            bool ended = false;
            gwtest::respond(
                "DF_COMPILER",
                [&](GwCore* w)
                {
                    // The timer callback is fired by hand ahead of Esc, so its work comes first
                    // whatever the real timer does.
                    w->fire(GwCB_TIMER);
                    auto* dialog = static_cast<QWidget*>(w->window());
                    tamtest::WaitUntil(
                        [&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 10s,
                        pump);
                    dialog->activateWindow();
                    tamtest::WaitUntil([&] { return QApplication::activeWindow() == dialog; }, 10s, pump);
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog,
                                    Qt::Key_Escape);
                    // Only this result counts. The waits before it merely prepare the key, and if
                    // they run out Esc is sent all the same.
                    ended = tamtest::WaitUntil([&] { return !dialog->isVisible(); }, 10s, pump);
                });
            CHILD_CHECK(4, Choose("MI_PROJEKT_UEBERSETZEN", "SU_UEBERSETZEN"));
            CHILD_CHECK(5, ended);
            // The window and its core are tested for null before the visibility is asked, so a
            // message window that was never made fails the check and does not crash the case.
            CHILD_CHECK(6, Project()->messageWindow && Project()->messageWindow->Core() &&
                               Project()->messageWindow->Core()->is_visible());
            // An empty message window would be visible too, so the errors must have arrived in it.
            CHILD_CHECK(7, !Project()->messageWindow->Messages().empty());
            return 0;
        });
}
