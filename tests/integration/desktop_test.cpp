// The tool among what a window manager and the desktop do to it every day: started, left with
// File > Exit and started again, its windows iconified and given back.
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPointer>
#include <QTest>
#include <QTextBrowser>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "DINPROG/editor.h"
#include "framework/globals.h"
#include "framework/statusbar.h"
#include "gw/gwcore.h"
#include "gw/gwtree.h"
#include "gw/gwgeom.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "integ_env.h"
#include "platform/ui.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/user_input.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

extern char** environ;

using namespace integ;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace
{
// What a shell command prints, its last line break taken off.
std::string desktopShell(const std::string& cmd)
{
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r"))
    {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// The program of `dir` started as a user starts it, on the display of the environment; left with
// File > Exit chosen by its access keys once its main window is on screen. Its exit code, or -1
// when its window never came or it did not end.
int startAndExit(const ProgramDir& dir)
{
    const std::string program = dir.program().string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    // the main window: the tool's large window named Tamsio (xdotool matches names without regard
    // to case, and a small window of the start-up carries the program's name too)
    const std::string search =
        "for w in $(xdotool search --onlyvisible --pid " + std::to_string(pid) +
        " --name '^Tamsio$' 2>/dev/null); do eval $(xdotool getwindowgeometry --shell $w);"
        " [ \"$WIDTH\" -gt 300 ] && echo $w; done 2>/dev/null";
    std::string window;
    for (int i = 0; i < 100 && window.empty(); ++i)
    {
        std::this_thread::sleep_for(100ms);
        window = desktopShell(search);
        window = window.substr(0, window.find('\n'));
    }
    int status = 0;
    for (int attempt = 0; !window.empty() && attempt < 5; ++attempt)
    {
        // one call each: a key in a chain of xdotool would go to the window as a sent event
        std::system(("xdotool windowfocus --sync " + window + " >/dev/null 2>&1").c_str());
        std::system("xdotool key alt+f >/dev/null 2>&1");
        std::this_thread::sleep_for(300ms);
        std::system("xdotool key x >/dev/null 2>&1");
        for (int i = 0; i < 30; ++i)
        {
            if (::waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(100ms);
        }
    }
    std::fprintf(stderr, "%s\n",
                 window.empty() ? "the main window did not come" : "File > Exit did not end it");
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

GwRectangle storedRect(const ProgramDir& dir)
{
    GwProfile p((dir / "tamsio.ini").string().c_str());
    p.set_section("TAMSIO");
    return p.value("window_rect").to_rectangle();
}

std::string rectText(const GwRectangle& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The rectangle kept at the exit is the window's outer one, and the next start brings the window
// back with it: start after start the window stays where it was, whole on the screen, also when
// the rectangle came from a larger screen.
int keepsItsPlace(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, x.ok());
    fs::copy_file(fs::path(TAM_BIN_DIR) / "tamsio", dir.program());
    // the screen of the X server the cases get
    const GwRectangle screen(0, 0, 1280, 1024);
    auto inside = [&](const GwRectangle& r)
    {
        return r.width() > 0 && r.height() > 0 && r.x() >= screen.x() && r.y() >= screen.y() &&
               r.right() <= screen.right() && r.bottom() <= screen.bottom();
    };
    struct Case
    {
        GwRectangle stored; // as a former run left it
        bool same;          // it fits the screen: the window comes back exactly so
    };
    const Case cases[] = {{GwRectangle(200, 150, 860, 600), true},
                          {GwRectangle(0, 0, 1000, 700), true},
                          {GwRectangle(1500, 1100, 900, 700), false},
                          {GwRectangle(-400, -300, 2560, 1600), false}};
    // the first start writes the settings file the later ones read
    CHILD_CHECK(2, startAndExit(dir) == 0 && fs::exists(dir / "tamsio.ini"));
    int n = 0;
    for (const Case& c : cases)
    {
        ++n;
        {
            GwProfile p((dir / "tamsio.ini").string().c_str());
            CHILD_CHECK(10 * n, p.load() && p.set_section("TAMSIO") && p.set_value("window_rect", c.stored) &&
                                    p.save());
        }
        GwRectangle first;
        for (int start = 0; start < 3; ++start)
        {
            const int rc = startAndExit(dir);
            const GwRectangle r = storedRect(dir);
            std::fprintf(stderr, "case %d start %d: exit %d, stored %s\n", n, start, rc, rectText(r).c_str());
            CHILD_CHECK(10 * n + 1, rc == 0);
            CHILD_CHECK(10 * n + 2, inside(r));
            if (start == 0)
            {
                first = r;
                CHILD_CHECK(10 * n + 3, !c.same || rectText(r) == rectText(c.stored));
            }
            CHILD_CHECK(10 * n + 4, rectText(r) == rectText(first));
        }
    }
    return 0;
}
} // namespace

TEST(RealXServer, MainWindowKeepsItsPlaceOverRestarts)
{
    ProgramDir dir("xserver_restarts");
    TAM_IN_CHILD([&] { return keepsItsPlace(dir); });
}

namespace
{
// The window manager iconifies the window (as its title-bar button does) and gives it back (as a
// click on its icon does); false, printed, when either did not happen.
bool iconifiedAndRestored(QWidget* w, const char* what)
{
    auto pump = [] { gw_process_events(); };
    const std::string id = std::to_string(w->window()->winId());
    std::system(("xdotool windowminimize " + id + " >/dev/null 2>&1").c_str());
    if (!tamtest::WaitUntil([&] { return w->window()->isMinimized(); }, 10s, pump))
    {
        std::fprintf(stderr, "%s: not iconified\n", what);
        return false;
    }
    // a while as an icon: whatever the iconify sets off has its turn
    tamtest::WaitUntil([] { return false; }, 300ms, pump);
    std::system(("xdotool windowmap " + id + " >/dev/null 2>&1").c_str());
    if (!tamtest::WaitUntil(
            [&]
            {
                QWidget* t = w->window();
                return !t->isMinimized() && t->isVisible() && t->windowHandle() &&
                       t->windowHandle()->isExposed();
            },
            10s, pump))
    {
        std::fprintf(stderr, "%s: not restored\n", what);
        return false;
    }
    return true;
}

QWidget* windowOf(GwCore* c)
{
    return c ? static_cast<QWidget*>(c->window())->window() : nullptr;
}

// The shown help window, or null.
QWidget* helpWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QTextBrowser*>())
            return w;
    return nullptr;
}

int iconifyEveryWindow(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
    CHILD_CHECK(2, app && app->MainWindow());
    pf::set_help_responder(nullptr); // the real help window
    QWidget* main = windowOf(app->MainWindow()->Core());
    CHILD_CHECK(3, main);
    auto pump = [] { gw_process_events(); };
    CHILD_CHECK(4, tamtest::WaitUntil([&] { return main->windowHandle()->isExposed(); }, 10s, pump));

    // each step runs from the main loop and hands on to the next one through it: a loop that an
    // iconify ended never reaches the next step
    int failed = 0;
    int step = 0;
    bool dialogStepDone = false, boxStepDone = false, mainLoopLived = false;
    QPointer<QWidget> help;
    auto then = [&](std::function<void()> f) { QTimer::singleShot(0, main, std::move(f)); };
    auto finish = [&]
    {
        mainLoopLived = true;
        app->MainWindow()->Core()->set_result(0);
    };
    auto helpStep = [&]
    {
        step = 4;
        main->activateWindow();
        tamtest::WaitUntil([&] { return QApplication::activeWindow() == main; }, 10s, pump);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main, Qt::Key_F1);
        if (!tamtest::WaitUntil(
                [&] { return (help = helpWindowShown()) && help->windowHandle()->isExposed(); }, 10s, pump))
            failed = 40;
        else if (!iconifiedAndRestored(help, "help window"))
            failed = 41;
        then(
            [&]
            {
                if (!failed && !(help && help->isVisible()))
                    failed = 42;
                finish();
            });
    };
    auto dialogStep = [&]
    {
        step = 3;
        gwtest::respond(
            "DF_PROGRAMM_INFO",
            [&](GwCore* w)
            {
                QPointer<QWidget> dialog = windowOf(w);
                if (!tamtest::WaitUntil([&] { return dialog && dialog->windowHandle()->isExposed(); }, 10s,
                                        pump) ||
                    !iconifiedAndRestored(dialog, "modal dialog"))
                    failed = 30;
                // the rest from the dialog's loop, once this answer has returned
                QTimer::singleShot(
                    0, dialog,
                    [&, w, dialog]
                    {
                        if (!dialog || !dialog->isVisible())
                            return;
                        gwtest::respond(
                            "MX_I_051",
                            [&](GwCore* box)
                            {
                                QPointer<QWidget> bw = windowOf(box);
                                if (!tamtest::WaitUntil([&] { return bw && bw->windowHandle()->isExposed(); },
                                                        10s, pump) ||
                                    !iconifiedAndRestored(bw, "message box"))
                                    failed = 31;
                                QTimer::singleShot(0, bw,
                                                   [&, box, bw]
                                                   {
                                                       if (!bw || !bw->isVisible())
                                                           return;
                                                       boxStepDone = true;
                                                       gwtest::close_box(box);
                                                   });
                            });
                        // a program number the tool refuses: its box
                        tamtest::Type(w->child("FB_PROGRAMM_NR"), "123");
                        tamtest::Click(w->child("PB_OK"));
                        dialogStepDone = true;
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
            });
        TreePopup(FindEntry("TF_SOFTWARE"), "MI_PS_NEU");
        if (!Shown("MX_I_051"))
            failed = failed ? failed : 32;
        if (!failed && !(dialogStepDone && boxStepDone))
            failed = 33;
        then(helpStep);
    };
    gwtest::respond(app->MainWindow()->Core()->id().c_str(),
                    [&](GwCore*)
                    {
                        step = 2;
                        if (!iconifiedAndRestored(main, "main window"))
                            failed = 20;
                        then(dialogStep);
                    });
    // the main loop, as the program's run enters it
    app->MainWindow()->Go(1);
    if (failed || !mainLoopLived)
        std::fprintf(stderr, "step %d, failed %d\n", step, failed);
    CHILD_CHECK(5, mainLoopLived);
    CHILD_CHECK(6, failed == 0);
    CHILD_CHECK(7, main->isVisible() && !main->isMinimized());
    return 0;
}
} // namespace

// Every kind of window the tool has, iconified and given back by the window manager: the main
// window, a modal dialog, a message box over it and the help window. Each comes back as it was,
// a modal loop runs on until its window closes, and the tool lives on.
TEST(RealXServer, EveryWindowIconifiedAndRestored)
{
    ProgramDir dir("xserver_iconify");
    TAM_IN_CHILD([&] { return iconifyEveryWindow(dir); });
}

namespace
{
// A click of the X server's pointer at a point of `w`, as the user's mouse gives it; `twice` a
// double click. The events are handled before it returns.
void clickAt(QWidget* w, QPoint at, bool twice = false)
{
    const QPoint g = w->mapToGlobal(at);
    std::system(("xdotool mousemove --sync " + std::to_string(g.x()) + " " + std::to_string(g.y()) +
                 " click " + (twice ? "--repeat 2 --delay 80 " : "") + "1 >/dev/null 2>&1")
                    .c_str());
    tamtest::WaitUntil([] { return false; }, 250ms, [] { gw_process_events(); });
}

// A drag with the X server's pointer from a point of `w` by `by`.
void dragBy(QWidget* w, QPoint from, QPoint by)
{
    const QPoint a = w->mapToGlobal(from), b = a + by;
    auto xy = [](QPoint p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); };
    std::system(("xdotool mousemove --sync " + xy(a) + " mousedown 1 mousemove --sync " + xy((a + b) / 2) +
                 " mousemove --sync " + xy(b) + " mouseup 1 >/dev/null 2>&1")
                    .c_str());
    tamtest::WaitUntil([] { return false; }, 250ms, [] { gw_process_events(); });
}

QTreeWidget* projectTreeWidget()
{
    return static_cast<QTreeWidget*>(G_op_ProjektLader->window->tree->window());
}

QPoint entryCenter(const char* text)
{
    QTreeWidget* t = projectTreeWidget();
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->text(0).toStdString().find(text) != std::string::npos)
            return t->viewport()->mapTo(t, t->visualItemRect(*it).center());
    return QPoint(-1, -1);
}

// The folders above the entry with this text opened, each with a click on its arrow.
void openTo(QTreeWidget* t, const char* text)
{
    QTreeWidgetItem* target = nullptr;
    for (QTreeWidgetItemIterator it(t); *it && !target; ++it)
        if ((*it)->text(0).toStdString().find(text) != std::string::npos)
            target = *it;
    std::vector<QTreeWidgetItem*> path;
    for (QTreeWidgetItem* p = target ? target->parent() : nullptr; p; p = p->parent())
        path.insert(path.begin(), p);
    int depth = 0;
    for (QTreeWidgetItem* p : path)
    {
        if (!p->isExpanded())
        {
            const QRect r = t->visualItemRect(p);
            const int indent = t->indentation();
            clickAt(t->viewport(), QPoint(indent * depth + indent / 2, r.center().y()));
        }
        ++depth;
    }
}

// A point of `w` that `over` does not cover (both in the same MDI area).
QPoint uncovered(QWidget* w, QWidget* over)
{
    for (int y = w->height() / 2; y < w->height(); y += 8)
        for (int x = 8; x < w->width(); x += 8)
            if (!over->geometry().contains(w->pos() + QPoint(x, y)))
                return QPoint(x, y);
    return QPoint(w->width() / 2, w->height() / 2);
}

// A point of an MDI window's title bar that `over` does not cover (null: the middle).
QPoint titleOf(QMdiSubWindow* sw, QWidget* over = nullptr)
{
    const int y = sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sw) / 2;
    for (int x = 30; over && x < sw->width() - 80; x += 8)
        if (!over->geometry().contains(sw->pos() + QPoint(x, y)))
            return QPoint(x, y);
    return QPoint(sw->width() / 2, y);
}

int menuKeyAfterDeselect(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
    CHILD_CHECK(2, app && NewProgram(1, "Pick"));
    QTreeWidget* tree = projectTreeWidget();
    auto* project = qobject_cast<QMdiSubWindow*>(windowOf(G_op_ProjektLader->window->Core()));
    if (!project)
        for (QWidget* p = tree; p && !project; p = p->parentWidget())
            project = qobject_cast<QMdiSubWindow*>(p);
    CHILD_CHECK(3, project);
    auto pump = [] { gw_process_events(); };
    CHILD_CHECK(
        4, tamtest::WaitUntil(
               [&] { return tree->isVisible() && tree->window()->windowHandle()->isExposed(); }, 10s, pump));
    // the folders above the entry opened with a click on their arrows
    openTo(tree, "Position list");
    clickAt(tree, entryCenter("Position list"), true);
    QMdiSubWindow* list = project->mdiArea()->activeSubWindow();
    CHILD_CHECK(5, list && list != project);
    // the user drags it aside by its title: the project's title shows
    dragBy(list, titleOf(list), QPoint(project->width() + 20 - list->x(), 40));
    clickAt(project, titleOf(project, list));
    clickAt(tree, entryCenter("Cell"));
    // the white below the entries: nothing is selected
    clickAt(tree->viewport(), QPoint(20, tree->viewport()->height() - 6));
    CHILD_CHECK(6, tree->selectedItems().isEmpty());
    clickAt(list, uncovered(list, project));
    CHILD_CHECK(8, project->mdiArea()->activeSubWindow() == list);
    clickAt(project, titleOf(project, list));
    CHILD_CHECK(7, project->mdiArea()->activeSubWindow() == project);
    gwtest::reset();
    gwtest::enable();
    gwtest::respond_popup("");
    std::system("xdotool key shift+F10 >/dev/null 2>&1");
    tamtest::WaitUntil([] { return !gwtest::log().empty(); }, 5s, pump);
    // the entry selected again has its popup, and it opens
    CHILD_CHECK(9, !gwtest::log().empty() && gwtest::log().back().resource.rfind("PM_", 0) == 0);
    return 0;
}
} // namespace

// Shift+F10 in the project tree after the selection went and came back with the window's
// activation: the selected entry's popup opens (it never shows a menu that is gone).
TEST(RealXServer, TreeMenuKeyAfterDeselect)
{
    ProgramDir dir("xserver_tree_deselect");
    TAM_IN_CHILD([&] { return menuKeyAfterDeselect(dir); });
}

namespace
{
std::string statusField(int i)
{
    GwCore* f = G_op_StatusBar ? G_op_StatusBar->Field(i) : nullptr;
    std::string t = f ? f->text().c_str() : "";
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    return t;
}

int statusAfterLastEditor(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
    CHILD_CHECK(2, app && NewProgram(0, "Pick"));
    auto pump = [] { gw_process_events(); };
    PCcVKDEditor* e = Project()->editor->op_EditorFenster->FindEditor(0);
    CHILD_CHECK(3, e && e->Core()->is_visible());
    auto* sw = qobject_cast<QMdiSubWindow*>(windowOf(e->Core()));
    if (!sw)
        for (QWidget* p = static_cast<QWidget*>(e->op_TextEditor->window()); p && !sw; p = p->parentWidget())
            sw = qobject_cast<QMdiSubWindow*>(p);
    CHILD_CHECK(4, sw);
    CHILD_CHECK(
        5, tamtest::WaitUntil([&] { return sw->isVisible() && sw->window()->windowHandle()->isExposed(); },
                              10s, pump));
    QWidget* text = static_cast<QWidget*>(e->op_TextEditor->window());
    clickAt(text, QPoint(20, 10));
    CHILD_CHECK(6, statusField(2) == "Program 0" && statusField(3) == "1 : 1");
    // its close button: nothing of the editor stays behind
    const int th = sw->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sw);
    clickAt(sw, QPoint(sw->width() - th / 2 - 4, th / 2));
    CHILD_CHECK(7, !sw->isVisible());
    CHILD_CHECK(8, statusField(2).find("Program") == std::string::npos && statusField(3).empty());
    return 0;
}
} // namespace

// The status line names what the active window is: when the last editor closes, nothing of the
// editor stays behind in it.
TEST(RealXServer, StatusLineAfterTheLastEditorCloses)
{
    ProgramDir dir("xserver_status_editor");
    TAM_IN_CHILD([&] { return statusAfterLastEditor(dir); });
}

namespace
{
// Keys as the X server gives them to the window that has the keyboard, then handled.
void keys(const char* k)
{
    std::system((std::string("xdotool key --delay 60 ") + k + " >/dev/null 2>&1").c_str());
    tamtest::WaitUntil([] { return false; }, 300ms, [] { gw_process_events(); });
}

int menuKeysAfterADialog(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
    CHILD_CHECK(2, app && NewProgram(3, "Pick"));
    auto pump = [] { gw_process_events(); };
    PCcVKDEditor* e = Project()->editor->op_EditorFenster->FindEditor(3);
    CHILD_CHECK(3, e && e->Core()->is_visible());
    QWidget* text = static_cast<QWidget*>(e->op_TextEditor->window());
    CHILD_CHECK(4,
                tamtest::WaitUntil([&] { return text->window()->windowHandle()->isExposed(); }, 10s, pump));
    clickAt(text, QPoint(20, 10));
    keys("G 0 1");
    const std::string typed = e->op_TextEditor->text().c_str();
    CHILD_CHECK(5, typed.find("G01") != std::string::npos);
    // Edit > Replace... by its keys; Escape ends the dialog
    bool escaped = false;
    gwtest::respond("DF_ERSETZEN",
                    [&](GwCore* w)
                    {
                        QWidget* d = windowOf(w);
                        tamtest::WaitUntil(
                            [&] { return d->windowHandle() && d->windowHandle()->isExposed(); }, 10s, pump);
                        tamtest::WaitUntil([&] { return QApplication::activeWindow() == d; }, 5s, pump);
                        keys("Escape");
                        escaped = !d->isVisible();
                    });
    CHILD_CHECK(6, Choose("MI_ERSETZEN", "SU_BEARBEITEN_DIN_EDITOR"));
    CHILD_CHECK(7, escaped);
    tamtest::WaitUntil([] { return false; }, 300ms, pump);
    std::fprintf(
        stderr, "after the dialog: active %s, focus %s\n",
        QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none",
        QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Alt+F opens the File menu and types nothing
    keys("alt+f");
    const bool menuOpened = QApplication::activePopupWidget() != nullptr;
    keys("Escape");
    CHILD_CHECK(8, menuOpened);
    CHILD_CHECK(9, std::string(e->op_TextEditor->text().c_str()) == typed);
    // Ctrl+S saves the program
    CHILD_CHECK(10, e->IsModified());
    keys("ctrl+s");
    CHILD_CHECK(11, !e->IsModified());
    return 0;
}
} // namespace

// After a dialog of the editor closes with Escape, the menus' keys work at once: Alt+letter opens
// a menu instead of typing into the program, Ctrl+S saves it.
TEST(RealXServer, MenuKeysWorkAfterADialogCloses)
{
    ProgramDir dir("xserver_keys_after_dialog");
    TAM_IN_CHILD([&] { return menuKeysAfterADialog(dir); });
}

namespace
{
int tileSideBySide(const ProgramDir& dir)
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
    CHILD_CHECK(2, app);
    auto pump = [] { gw_process_events(); };
    QTreeWidget* tree = projectTreeWidget();
    QMdiSubWindow* project = nullptr;
    for (QWidget* p = tree; p && !project; p = p->parentWidget())
        project = qobject_cast<QMdiSubWindow*>(p);
    CHILD_CHECK(3, project);
    CHILD_CHECK(4,
                tamtest::WaitUntil([&] { return tree->window()->windowHandle()->isExposed(); }, 10s, pump));
    const QPoint before = tree->mapTo(project, QPoint(0, 0));
    const QSize was = project->size();
    clickAt(tree->viewport(), QPoint(20, tree->viewport()->height() - 6));
    // Window > Tile side by side, by its access keys
    keys("alt+w");
    keys("s");
    const QPoint after = tree->mapTo(project, QPoint(0, 0));
    std::fprintf(stderr, "window %dx%d -> %dx%d, tree at %d,%d -> %d,%d\n", was.width(), was.height(),
                 project->width(), project->height(), before.x(), before.y(), after.x(), after.y());
    // the window fills the area now; the tree stands where it stood, at the window's top
    CHILD_CHECK(5, project->height() > was.height() + 20);
    CHILD_CHECK(6, after == before);
    return 0;
}
} // namespace

// Window > Tile side by side with the project window alone: the window takes the area, the
// project tree keeps to its top left corner.
TEST(RealXServer, TiledProjectWindowKeepsItsTreeAtTheTop)
{
    ProgramDir dir("xserver_tile");
    TAM_IN_CHILD([&] { return tileSideBySide(dir); });
}
