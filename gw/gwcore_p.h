// Private to the kit: the Qt side of a GwCore, and the helpers its source files share.
#pragma once

#include <QAction>
#include <QEventLoop>
#include <QLayout>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwdc.h"

class GwEventFilter;
struct GwRcNode;

struct GwCbEntry
{
    int reason;
    GwCallbackFunc fn;
    std::shared_ptr<GwUD> ud;
};

struct GwCoreImpl
{
    GwCore* self = nullptr;
    int cls = GwCORE_CLASS;
    std::string name;
    GwCore* parent = nullptr;
    std::vector<GwCore*> children;

    QPointer<QWidget> w;        // the widget (windows and controls)
    QPointer<QAction> action;   // menu items, tool buttons
    QPointer<QMenu> menu;       // submenus and popup menus
    QWidget* content = nullptr; // where children go (a dialog's body, a tab page, a group's inside)
    QLayout* layout = nullptr;  // the layout children join when built in code
    GwEventFilter* filter = nullptr;

    std::vector<GwCbEntry> callbacks;
    void* userPtr = nullptr;

    // state
    bool created = false; // the Create reason was sent
    bool destroying = false;
    int popupRunning = 0;        // a popup menu's own go_at is on the stack
    bool destroyPending = false; // destroyed while running: go_at finishes it
    bool sized = false;          // given a size by the file or by code
    int result = 0;
    bool resultSet = false;
    QEventLoop* loop = nullptr;
    std::vector<QEventLoop*> loops; // nested modal loops on this window
    int modality = 0;
    int closeMode = 1;
    int buttons = 0;
    std::string text; // a box's text, an item's text while it has no widget
    // A hidden entry of the menu bar still holds its Alt key in Qt: while hidden it shows its
    // text without the access key, and keeps the real text here.
    bool barKeyParked = false;
    std::string barText;
    std::string title;
    std::string helpId;
    std::string helpFile;
    std::string iconBitmap;
    std::string bitmap;
    std::string tip;
    std::string prompt;
    std::string suffix;
    int icon = 0; // message boxes: 0 none, 1 information, 2 warning, 3 question, 4 stop
    int formatType = GwFMT_TEXT;
    int precision = 2;
    bool considered = true;
    bool editable = true;
    std::vector<int> tabStops;
    double start = 0, end = 100, pos = 0;
    double page = 0, increment = 1;   // scroll bars
    const GwRcNode* rcNode = nullptr; // a tab page built from a description: how to copy it
    int timerId = 0;
    unsigned timerPeriod = 0; // of the running timer; 0 while none runs
    unsigned long timerStarted = 0;
    long toggleValue = 0;
    // a push button: the modifier keys held when it was pressed, which its activation carries
    unsigned pressMods = 0;
    // a label whose "&" marks its access key, as on a button: shown without it, read with it
    bool mnemonic = false;
    std::unique_ptr<GwBaseDC> dc;
    std::vector<std::string> columns;
    int sortingType = 0;
    int visibleItems = 0;
    std::vector<std::string>
        items; // items of a control without list widget (hidden lists keep theirs here too)

    QWidget* widget() const { return w.data(); }
};

// Sends Qt events of the widgets to the GwCore callbacks.
class GwEventFilter : public QObject
{
public:
    explicit GwEventFilter(GwCore* c) : core(c) {}
    bool eventFilter(QObject* o, QEvent* e) override;
    GwCore* core;
};

// Hides or shows the access key of a menu-bar entry with the entry (see barKeyParked).
void gw_park_bar_key(GwCoreImpl* d, bool hidden);

// Used by the resource manager.
void gw_attach_widget(GwCore* c, QWidget* w);
QWidget* gw_content(GwCore* c);
void gw_add_to_parent(GwCore* c);
std::string gw_qs(const QString& s);
QString gw_qs(const std::string& s);
// A font as the description files name it: "family,points[,bold]" (9 points when none).
QFont gw_font_of(const std::string& form);
// A font that is fixed-pitch on this machine, the system's fixed font where it is.
QFont gw_fixed_font();
void gw_send_create(GwCore* c);
QIcon gw_icon(const std::string& bitmapName);
// The theme's icon of that name, else the style's standard pixmap `fallback`; looked up once.
QIcon gw_theme_icon(const std::string& themeName, int fallback);
void gw_build_box(GwCore* box);
// A popup menu that goes is no longer any tree entry's popup.
void gw_tree_forget_popup(GwCore* popup);
// A scroll bar's doubles stand on the slider's whole numbers: its range in this many steps.
constexpr int kGwScrollUnits = 10000;
// A tab page built anew from the description it came from, under another tab control or name.
GwCore* gw_rc_copy_page(GwCore* page, GwCore* newParent, const char* newName);
void gw_wire(GwCore* c);

class QComboBox;
// Makes a combo box an editable choice (or a fixed list again).
void gw_combo_set_editable(QComboBox* cb, bool on);

// Shared by the kit's own sources.
QWidget* gw_make_widget(GwCore* c);
QWidget* gw_make_drawing_area(GwCore* c);

inline QString Q(const char* s)
{
    return s ? gw_qs(std::string(s)) : QString();
}
inline GwString G(const QString& s)
{
    return GwString(gw_qs(s).c_str());
}

inline bool is_window_class(int c)
{
    return c == GwFRAME_CLASS || c == GwDIALOGFRAME_CLASS || c == GwMESSAGEBOX_CLASS ||
           c == GwMDICHILD_CLASS || c == GwPOPUPMENU_CLASS;
}
inline bool is_item_class(int c)
{
    return c == GwITEM_CLASS || c == GwTOGGLEITEM_CLASS || c == GwSEPARATORITEM_CLASS ||
           c == GwSUBITEM_CLASS || c == GwTOOLBUTTON_CLASS;
}

// The kit object behind a widget, an action or a menu.
inline GwCore* core_of(QObject* o)
{
    if (!o)
        return nullptr;
    QVariant v = o->property("gwcore");
    return v.isValid() ? (GwCore*)v.value<void*>() : nullptr;
}

// A named key's kit code from Qt's, and back; 0 for a key that has no name.
int gw_key_of_qt(int qtKey);
int gw_qt_of_key(int key);

// The left edges, in pixels, at which a list with tab stops draws the fields of its rows.
std::vector<int> gw_list_columns(GwCore* list);

class GwTreeEntry;
class QTreeWidgetItem;
// The row that shows a tree entry (null while it stands in no tree).
QTreeWidgetItem* gw_tree_item(const GwTreeEntry* e);
