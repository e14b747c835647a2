// A project opened and closed again and again: what its window took from the kit and from Qt goes
// with it, so the tool does not grow with every open and close.
#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <vector>

#include "HAUPTFST/app/katamsio.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"
#include "project/oprojektlader.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
// Turns of a real event loop, as the tool's main loop runs them (windows closed with deleteLater
// go there), until `done` holds or five seconds have passed.
bool runLoopUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QMdiSubWindow* projectWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* sw = qobject_cast<QMdiSubWindow*>(w))
            return sw;
    return nullptr;
}
int subWindowCount()
{
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        n += qobject_cast<QMdiSubWindow*>(w) ? 1 : 0;
    return n;
}

// An icon's serial: distinct icons made from the same file have distinct serials.
qint64 serial(const QIcon& i)
{
    return i.cacheKey() >> 32;
}

struct Opened
{
    std::set<qint64> icons; // the tree's and the tool bar's
    std::vector<QAccessible::Id> accessible;
};

// File > 1 (the last project), then what its window shows and what Qt's accessibility knows of it
Opened openLast()
{
    Choose("MI_ALTEPRJ_1", "SU_DATEI");
    Opened o;
    QMdiSubWindow* sw = projectWindow();
    if (!G_op_ProjektLader || !sw)
        return o;
    for (QTreeWidget* t : sw->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if (!(*it)->icon(0).isNull())
                o.icons.insert(serial((*it)->icon(0)));
    for (QWidget* w : QApplication::allWidgets())
        if (auto* tb = qobject_cast<QToolBar*>(w))
            for (QAction* a : tb->actions())
                if (!a->icon().isNull())
                    o.icons.insert(serial(a->icon()));
    std::vector<QWidget*> ws{sw};
    for (QWidget* c : sw->findChildren<QWidget*>())
        ws.push_back(c);
    for (QWidget* w : ws)
        if (QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w))
            o.accessible.push_back(QAccessible::uniqueId(i));
    return o;
}

int openAndCloseAgain(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "plant.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Plant");
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, G_op_ProjektLader);
    gwtest::respond_result("MX_I_114", 10);
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    CHILD_CHECK(3, !G_op_ProjektLader);
    CHILD_CHECK(4, runLoopUntil([] { return subWindowCount() == 0; }));
    const int widgets = (int)QApplication::allWidgets().size();

    std::set<qint64> seen;
    size_t most = 0;
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        Opened o = openLast();
        CHILD_CHECK(5, G_op_ProjektLader && o.icons.size() > 1 && !o.accessible.empty());
        most = std::max(most, o.icons.size());
        seen.insert(o.icons.begin(), o.icons.end());
        Choose("MI_SCHLIESSEN", "SU_DATEI");
        CHILD_CHECK(8, !G_op_ProjektLader);
        CHILD_CHECK(9, runLoopUntil([] { return subWindowCount() == 0; }));
        // nothing Qt made for the window outlives it
        CHILD_CHECK(10, runLoopUntil(
                            [&]
                            {
                                for (QAccessible::Id id : o.accessible)
                                    if (QAccessible::accessibleInterface(id))
                                        return false;
                                return true;
                            }));
        CHILD_CHECK(11, (int)QApplication::allWidgets().size() == widgets);
    }
    // the same bitmaps give the same icons again (an entry may show another bitmap in one open):
    // a new icon each time is a new entry in Qt's pixmap cache each time
    CHILD_CHECK(12, seen.size() <= most + 3);
    return 0;
}
} // namespace

TEST(OpenClose, AProjectOpenedAndClosedAgainLeavesNothingOfItsWindowBehind)
{
    ProgramDir dir("open_close");
    TAM_IN_CHILD([&] { return openAndCloseAgain(dir); });
}
