// The project tree's popup from the keyboard (the Menu key, Shift+F10) opens below the selected
// entry, wherever the mouse pointer is; a right click opens it at the pointer.
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "HAUPTFST/app/katamsio.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "integ_env.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
QTreeWidget* treeWidget()
{
    return static_cast<QTreeWidget*>(G_op_ProjektLader->window->tree->window());
}
QTreeWidgetItem* item(const std::string& text)
{
    for (QTreeWidgetItemIterator it(treeWidget()); *it; ++it)
        if ((*it)->text(0).toStdString().find(text) != std::string::npos)
            return *it;
    return nullptr;
}
// The key as the keyboard sends it to the focused tree; where its popup opened.
bool popupAt(Qt::Key key, Qt::KeyboardModifiers mods, QPoint& at)
{
    QTreeWidget* t = treeWidget();
    if (QWidget* top = t->window())
    {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    t->setFocus();
    QApplication::processEvents();
    gwtest::reset();
    gwtest::enable();
    gwtest::respond_popup("");
    QTest::keyClick(t, key, mods);
    QApplication::processEvents();
    if (gwtest::log().empty() || gwtest::log().back().resource.rfind("PM_", 0) != 0)
        return false;
    at = QPoint(gwtest::log().back().x, gwtest::log().back().y);
    return true;
}

int keyboardPopup(const ProgramDir& dir)
{
    fs::path file = dir / "projects" / "cell.prj";
    KATamsio* app = StartWithNewProject(dir, file, "Cell");
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, G_op_ProjektLader);
    // the pointer stands far from the tree
    QCursor::setPos(QPoint(900, 700));
    for (const char* entry : {"Position list", "Software"})
    {
        QTreeWidgetItem* it = item(entry);
        CHILD_CHECK(3, it);
        treeWidget()->setCurrentItem(it);
        const QRect r = treeWidget()->visualItemRect(it);
        const QRect onScreen(treeWidget()->viewport()->mapToGlobal(r.topLeft()), r.size());
        QPoint at;
        CHILD_CHECK(4, popupAt(Qt::Key_Menu, Qt::NoModifier, at));
        std::fprintf(stderr, "%s: popup at %d,%d, entry %d,%d %dx%d\n", entry, at.x(), at.y(), onScreen.x(),
                     onScreen.y(), onScreen.width(), onScreen.height());
        // below the entry's text, not at the pointer
        CHILD_CHECK(5, at.x() >= onScreen.left() && at.x() <= onScreen.right());
        CHILD_CHECK(6, at.y() >= onScreen.top() && at.y() <= onScreen.bottom() + 1);
        QPoint at2;
        CHILD_CHECK(7, popupAt(Qt::Key_F10, Qt::ShiftModifier, at2) && at2 == at);
    }
    return 0;
}
} // namespace

TEST(TreeKeys, ThePopupFromTheKeyboardOpensAtTheSelectedEntry)
{
    ProgramDir dir("tree_popup_keys");
    TAM_IN_CHILD([&] { return keyboardPopup(dir); });
}
