// What the kit tells of the context button and of keys in places that ask for them: a tool
// button's two hidden gestures, a list's context menu, and the keys typed into the field of an
// editable combo box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QToolBar>

#include <string>

#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "tests/gw/heard.h"

namespace
{
using gwheard::g_heard;
using gwheard::note;

void press(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers mods)
{
    QMouseEvent ev(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), b, b, mods);
    QApplication::sendEvent(w, &ev);
}

TEST(ContextEvents, AToolButtonHearsTheContextButtonOnlyWithCtrlOrShift)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_FRAME", nullptr);
    auto* bar = static_cast<GwToolBar*>(gw_create(GwTOOLBAR_CLASS, "TOB_CTX", frame));
    GwCore* b = bar->add_button("TBT_CTX", "", "", "", "tip");
    b->set_callback(GwCB_BUTTON, GwCallback(note), GwUD());
    b->set_callback(GwCB_ACTIVATE, GwCallback(note), GwUD());
    frame->show();
    QWidget* w = nullptr;
    for (QAction* a : static_cast<QToolBar*>(bar->window())->actions())
        if (a->property("gwcore").value<void*>() == b)
            w = static_cast<QToolBar*>(bar->window())->widgetForAction(a);
    ASSERT_NE(nullptr, w);
    struct Case
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        unsigned gesture; // 0: not heard
    };
    for (const Case& c : {Case{Qt::RightButton, Qt::NoModifier, 0u},
                          Case{Qt::RightButton, Qt::ControlModifier, GwSTATE_CONTEXT_CONTROL},
                          Case{Qt::RightButton, Qt::ShiftModifier, GwSTATE_CONTEXT_SHIFT},
                          Case{Qt::LeftButton, Qt::ControlModifier, 0u}})
    {
        g_heard.clear();
        press(w, c.button, c.mods);
        if (!c.gesture)
        {
            EXPECT_TRUE(g_heard.empty()) << c.mods;
            continue;
        }
        ASSERT_EQ(1u, g_heard.size()) << c.mods;
        EXPECT_EQ(GwCB_BUTTON, g_heard[0].reason);
        EXPECT_EQ(GwSTATE_CONTEXT | c.gesture, g_heard[0].state & (GwSTATE_CONTEXT | c.gesture));
    }
    frame->destroy();
}

TEST(ContextEvents, AListHearsItsContextMenuAsTheContextButton)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_LIST_FRAME", nullptr);
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_CTX", frame);
    list->add_item("a");
    frame->show();
    auto* l = static_cast<QListWidget*>(list->window());
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(4, 4), l->viewport()->mapToGlobal(QPoint(4, 4)));
    g_heard.clear();
    QApplication::sendEvent(l->viewport(), &ev); // no callback: nothing
    EXPECT_TRUE(g_heard.empty());
    list->set_callback(GwCB_BUTTON, GwCallback(note), GwUD());
    QApplication::sendEvent(l->viewport(), &ev);
    ASSERT_EQ(1u, g_heard.size());
    EXPECT_EQ(GwCB_BUTTON, g_heard[0].reason);
    EXPECT_TRUE(g_heard[0].state & GwSTATE_CONTEXT);
    frame->destroy();
}

TEST(ContextEvents, KeysInAnEditableComboReachItsOwnKeyCallbackReturnOnce)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_COMBO_FRAME", nullptr);
    GwCore* combo = gw_create(GwCOMBOBOX_CLASS, "CB_CTX", frame);
    combo->set_editable(1);
    combo->set_callback(GwCB_KEY, GwCallback(note), GwUD());
    frame->show();
    QLineEdit* field = static_cast<QComboBox*>(combo->window())->lineEdit();
    ASSERT_NE(nullptr, field);
    g_heard.clear();
    for (auto [k, t] :
         {std::pair<int, const char*>{Qt::Key_1, "1"}, {Qt::Key_A, "A"}, {Qt::Key_Return, "\r"}})
    {
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, QString(t));
        QApplication::sendEvent(field, &ev);
    }
    ASSERT_EQ(3u, g_heard.size());
    EXPECT_EQ(GwKEY_RETURN, g_heard[2].key);
    EXPECT_TRUE(g_heard[2].state & GwSTATE_PRESSED);
    EXPECT_EQ("1A", field->text().toStdString()) << "the typed keys still go into the field";
    frame->destroy();
}
} // namespace

// The test responder's row click: the row the user clicks is selected and heard, one far down is
// scrolled to first, and a second click activates it as a double click does.
TEST(ContextEvents, ARowClickedIsSelectedAndTwiceActivated)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_ROWS_FRAME", nullptr);
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_ROWS", frame);
    for (int i = 0; i < 200; ++i)
        list->add_item(("row " + std::to_string(i)).c_str());
    list->set_callback(GwCB_SELECT, GwCallback(note), GwUD());
    list->set_callback(GwCB_ACTIVATE, GwCallback(note), GwUD());
    frame->show();
    auto* l = static_cast<QListWidget*>(list->window());
    g_heard.clear();
    ASSERT_TRUE(gwtest::click_row(list, 150));
    EXPECT_EQ(150, l->currentRow());
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(GwCB_SELECT, g_heard.back().reason);
    g_heard.clear();
    ASSERT_TRUE(gwtest::click_row(list, 3, 0, true));
    EXPECT_EQ(3, l->currentRow());
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(GwCB_ACTIVATE, g_heard.back().reason);
    EXPECT_FALSE(gwtest::click_row(list, 200));
    frame->destroy();
}

// A tree entry clicked where it is drawn: the left button selects it (inside a closed folder too,
// which opens), twice runs the default action, the right button also opens the entry's popup and
// the answer's item runs.
TEST(ContextEvents, ATreeEntryClickedIsSelectedTwiceActivatedAndRightShowsItsPopup)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_TREE_FRAME", nullptr);
    auto* tree = static_cast<GwTree*>(gw_create(GwTREE_CLASS, "TR_CTX", frame));
    GwCore* popup = gw_create(GwPOPUPMENU_CLASS, "PU_CTX", frame);
    GwCore* item = gw_create(GwITEM_CLASS, "MI_CTX", popup, "Item");
    item->set_callback(GwCB_ACTIVATE, GwCallback(note), GwUD());
    auto* root = new GwTreeFolderEntry(GwUDInt(1), "root");
    auto* shut = new GwTreeFolderEntry(GwUDInt(2), "shut");
    auto* leaf = new GwTreeEntry(GwUDInt(3), "leaf");
    auto* other = new GwTreeEntry(GwUDInt(4), "other");
    tree->set_entries(root);
    tree->add_entry(shut, root);
    tree->add_entry(leaf, shut);
    tree->add_entry(other, root);
    leaf->set_popup(popup);
    root->set_shown(1);
    tree->set_callback(GwCB_SELECT, GwCallback(note), GwUD());
    tree->set_callback(GwCB_DEFAULT, GwCallback(note), GwUD());
    frame->show();
    gwtest::enable();
    g_heard.clear();
    ASSERT_TRUE(gwtest::click_entry(tree, leaf));
    EXPECT_EQ(leaf, tree->selected_entry());
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(GwCB_SELECT, g_heard.back().reason);
    g_heard.clear();
    ASSERT_TRUE(gwtest::click_entry(tree, other, 1, true));
    EXPECT_EQ(other, tree->selected_entry());
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(GwCB_DEFAULT, g_heard.back().reason);
    g_heard.clear();
    gwtest::respond_popup("MI_CTX");
    ASSERT_TRUE(gwtest::click_entry(tree, leaf, 2));
    EXPECT_EQ(leaf, tree->selected_entry());
    ASSERT_FALSE(g_heard.empty());
    EXPECT_EQ(GwCB_ACTIVATE, g_heard.back().reason) << "the popup's item ran";
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ("PU_CTX", gwtest::log().back().resource);
    auto* loose = new GwTreeEntry(GwUDInt(5), "loose");
    EXPECT_FALSE(gwtest::click_entry(tree, loose));
    gwtest::reset();
    gwtest::enable(false);
    delete loose;
    frame->destroy();
    delete other;
    delete leaf;
    delete shut;
    delete root;
}

// A combo's entry chosen with the keyboard is heard as chosen, the one it already shows as well; a
// disabled combo takes no choice.
TEST(ContextEvents, AComboEntryPickedWithTheKeyboardIsHeard)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_PICK_FRAME", nullptr);
    GwCore* combo = gw_create(GwCOMBOBOX_CLASS, "CB_PICK", frame);
    for (const char* t : {"a", "b", "c", "d"})
        combo->add_item(t);
    combo->set_callback(GwCB_SELECT, GwCallback(note), GwUD());
    frame->show();
    auto* cb = static_cast<QComboBox*>(combo->window());
    for (int row : {2, 0, 0, 3})
    {
        g_heard.clear();
        ASSERT_TRUE(gwtest::pick(combo, row)) << row;
        EXPECT_EQ(row, cb->currentIndex());
        ASSERT_EQ(1u, g_heard.size()) << row;
        EXPECT_EQ(GwCB_SELECT, g_heard[0].reason);
        EXPECT_FALSE(cb->view()->isVisible()) << "the list closed again";
    }
    EXPECT_FALSE(gwtest::pick(combo, 4));
    combo->disable();
    g_heard.clear();
    EXPECT_FALSE(gwtest::pick(combo, 1));
    EXPECT_TRUE(g_heard.empty());
    frame->destroy();
}

// The colours read back are those the control is painted with: a container's own background, a
// row's highlight while it is selected, a label that fills nothing shows its container's, and a
// list given its own colours keeps them there.
TEST(ContextEvents, ControlsAndRowsReadBackTheColoursTheyArePaintedWith)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_COLOUR_FRAME", nullptr);
    GwCore* box = gw_create(GwCONTAINER_CLASS, "CN_COLOUR", frame);
    GwCore* label = gw_create(GwLABEL_CLASS, "LB_COLOUR", box);
    GwCore* inner = gw_create(GwSCROLLEDLIST_CLASS, "SL_INNER", box);
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_COLOUR", frame);
    list->add_item("a");
    list->add_item("b");
    frame->show();
    const gwtest::Colors plain = gwtest::shown_colors(list, 0);
    EXPECT_FALSE(plain.background.empty());
    EXPECT_EQ(plain.background, gwtest::shown_colors(list).background);
    ASSERT_TRUE(gwtest::click_row(list, 1));
    EXPECT_NE(plain.background, gwtest::shown_colors(list, 1).background);
    EXPECT_EQ(plain.background, gwtest::shown_colors(list, 0).background);
    EXPECT_TRUE(gwtest::shown_colors(list, 2).background.empty());

    // a list set to its own colours keeps them inside the container coloured after it
    inner->set_colors("default", "default");
    box->set_colors("default", "#123456");
    EXPECT_EQ("#123456", gwtest::shown_colors(box).background);
    EXPECT_EQ("#123456", gwtest::shown_colors(label).background);
    EXPECT_EQ(plain.background, gwtest::shown_colors(inner).background);
    frame->destroy();
}

// A tree that goes while its widget waits for its deferred deletion: the Menu key and Shift+F10
// that still reach the widget open nothing and touch nothing of the tree.
TEST(ContextEvents, MenuKeysReachingTheWidgetOfATreeThatWentOpenNothing)
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "CTX_GONE_FRAME", nullptr);
    auto* tree = static_cast<GwTree*>(gw_create(GwTREE_CLASS, "TR_GONE", frame));
    GwCore* popup = gw_create(GwPOPUPMENU_CLASS, "PU_GONE", frame);
    gw_create(GwITEM_CLASS, "MI_GONE", popup, "Item");
    auto* root = new GwTreeFolderEntry(GwUDInt(1), "root");
    tree->set_entries(root);
    root->set_popup(popup);
    root->set_shown(1);
    frame->show();
    ASSERT_TRUE(gwtest::click_entry(tree, root));
    QPointer<QWidget> w = static_cast<QWidget*>(tree->window());
    ASSERT_TRUE(w);
    gwtest::enable();
    gwtest::respond_popup("");
    tree->destroy();
    delete root;
    if (!w)
        GTEST_SKIP() << "the tree's widget went with it";
    for (auto [key, mods] : {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
                             std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}})
    {
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &press);
    }
    EXPECT_TRUE(gwtest::log().empty()) << "no popup of a tree that is gone";
    gwtest::reset();
    gwtest::enable(false);
    frame->destroy();
}
