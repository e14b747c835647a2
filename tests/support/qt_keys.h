// Keys as the window system delivers them: pressed and released on a widget, with the text a
// keyboard gives them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tamtest
{
inline void SendKey(QWidget* to, int key, const QString& text = QString())
{
    if (!to)
        return;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &up);
}

// The key a character is typed with: a small letter on its letter's key, anything else as itself.
inline int KeyOf(char c)
{
    return c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : static_cast<int>(c);
}
} // namespace tamtest
