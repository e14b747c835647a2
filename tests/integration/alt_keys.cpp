#include "alt_keys.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "gw/gwcore.h"

namespace integ
{
std::string PressAlt(char letter)
{
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QMenuBar*>())
            main = w;
    if (!main)
        return "(no main window)";
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    QTest::keyClick(main, static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')), Qt::AltModifier);
    QApplication::processEvents();
    std::string title;
    if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
    {
        title = m->title().toStdString();
        m->close();
        QApplication::processEvents();
    }
    return title;
}
std::string ShownShortcut(const std::string& submenuTitle, const std::string& itemTitle)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* bar = w->findChild<QMenuBar*>())
            for (QAction* m : bar->actions())
                if (m->isVisible() && m->menu() && m->text().toStdString() == submenuTitle)
                    for (QAction* a : m->menu()->actions())
                        if (a->text().toStdString() == itemTitle)
                            return a->shortcut().toString(QKeySequence::PortableText).toStdString();
    return "(no such entry)";
}

void PressCtrl(char letter)
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    QTest::keyClick(w, static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')), Qt::ControlModifier);
    QApplication::processEvents();
}

void TypeInto(GwCore* control, const std::string& text)
{
    auto* w = control ? static_cast<QWidget*>(control->window()) : nullptr;
    if (!w)
        return;
    if (QWidget* top = w->window())
    {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    w->setFocus(Qt::OtherFocusReason);
    for (char ch : text)
    {
        if (ch == '\n')
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::keyClicks(w, QString(QChar(ch)));
    }
    QApplication::processEvents();
}
} // namespace integ
