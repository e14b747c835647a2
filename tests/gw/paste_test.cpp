// Ctrl+V in the kit's text fields on a real X server: what the clipboard holds goes in, and an
// empty clipboard (nothing copied yet in the session) changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWindow>

#include <chrono>
#include <string>

#include "gw/gwcore.h"
#include "tests/support/child.h"
#include "tests/support/wait.h"
#include "tests/support/xserver.h"

using namespace std::chrono_literals;

namespace
{
// Pastes by synthetic Ctrl+V into a text area and then a text editor, comparing each field's text
// once with the clipboard cleared and once with text on it. The test hands its body to
// TAM_IN_CHILD, and the body starts its own X server and application before it creates any widget.
// Its checks carry numbers that tell the failing step, and a full pass returns 0. The key events
// go straight to the widget with sendEvent, so the paste has been handled when ctrlV returns.
void ctrlV(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(w, &release);
}

int pastes_in_both_fields()
{
    // The server comes first because the application initialised below needs a display; as the
    // first local it is also destroyed last.
    tamtest::XServer x;
    CHILD_CHECK(1, x.ok());
    GwCleanupApplication();
    static char arg0[] = "gw_tests";
    static char* argv[] = {arg0, nullptr};
    CHILD_CHECK(2, GwInitApplication(1, argv));
    GwCore* frame = gw_create(GwFRAME_CLASS, "PASTE_FRAME", nullptr);
    GwCore* area = gw_create(GwTEXTAREA_CLASS, "TX_PASTE", frame);
    GwCore* editor = gw_create(GwTEXTEDITOR_CLASS, "ED_PASTE", frame);
    frame->show();
    auto* top = static_cast<QWidget*>(frame->window());
    // windowHandle() is null until the native window exists, so it is tested before isExposed();
    // events are pumped while waiting, or the expose could not arrive.
    CHILD_CHECK(3, tamtest::WaitUntil([&] { return top->windowHandle() && top->windowHandle()->isExposed(); },
                                      10s, [] { gw_process_events(); }));
    // Each field gets its own block of check numbers: 11 to 13 for the area, 21 to 23 for the
    // editor.
    int n = 10;
    for (GwCore* field : {area, editor})
    {
        auto* w = static_cast<QWidget*>(field->window());
        auto* text = qobject_cast<QPlainTextEdit*>(w);
        // The field's window may be the text edit itself or only a container around it; a null
        // after both tries fails the next check.
        if (!text)
            text = w->findChild<QPlainTextEdit*>();
        CHILD_CHECK(n + 1, text);
        text->setPlainText("G01");
        // setPlainText leaves the cursor at the start, where the paste would give " X100G01"
        // instead of "G01 X100".
        text->moveCursor(QTextCursor::End);
        // the session's clipboard holds nothing: no program owns it
        QApplication::clipboard()->clear();
        gw_process_events();
        ctrlV(text);
        CHILD_CHECK(n + 2, text->toPlainText() == "G01");
        QApplication::clipboard()->setText(" X100");
        ctrlV(text);
        CHILD_CHECK(n + 3, text->toPlainText() == "G01 X100");
        n += 10;
    }
    frame->destroy();
    return 0;
}
} // namespace

TEST(Paste, CtrlVPastesTheClipboardIntoATextAreaOrTheEditorAndNothingWhenItIsEmpty)
{
    TAM_IN_CHILD(pastes_in_both_fields);
}
