// The kit's test responder: answers modal loops (dialogs, message boxes, popup menus, file
// selectors) in tests, by resource name, without timing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gw/gwgeom.h"

class GwCore;
class GwTreeEntry;

namespace gwtest
{
using Action = std::function<void(GwCore* window)>;

// While enabled, a modal loop that has no queued answer ends at once with result -1 and is logged.
void enable(bool on = true);
bool enabled();
// Clears all queued answers and the log.
void reset();

// Queues an action for the next modal loop of the named resource ("*" for any).
void respond(const std::string& resource, Action a);
// The next box or dialog of that name ends with this result.
void respond_result(const std::string& resource, int result);
// The next loop of that name gets an activate of its child control (a button).
void respond_button(const std::string& resource, const std::string& control);
// The next file selector answers this path ("" cancels).
void respond_file(const std::string& path);
// The next popup menu answers with its item of that name ("" closes it).
void respond_popup(const std::string& item);

// A mouse event on a control as the window system delivers it: button 1 primary, 2 secondary;
// modifiers GwSTATE_SHIFT, GwSTATE_CONTROL. A double click is the press that follows a click. A
// press activates the control's window and gives the focus as a click does (to the control, or
// the nearest one around it, whose focus policy takes clicks).
enum MouseKind
{
    kMousePress,
    kMouseRelease,
    kMouseDoubleClick,
    kMouseMove
};
void mouse(GwCore* control, MouseKind kind, int button, int x, int y, unsigned modifiers = 0);
// A click of the left button on a row of a list, tree or table (its first column), scrolled into
// view first as the user scrolls to it; `twice` clicks twice as a double click does; modifiers
// GwSTATE_SHIFT, GwSTATE_CONTROL. False when the control has no such row.
bool click_row(GwCore* list, int row, unsigned modifiers = 0, bool twice = false);
// The colours a control is painted with, as "#rrggbb": its text and its background (a control
// that does not fill its background shows the one behind it). With a row, those of that row of a
// list, tree or table (a selected row's highlight); empty when there is no such row.
struct Colors
{
    std::string text, background;
};
Colors shown_colors(GwCore* control, int row = -1);
// A key pressed and released while the control holds the keyboard focus, as the window system
// delivers it to the focused widget (so Tab also takes the kit's own step): a GwKEY_... or a
// printable character; modifiers GwSTATE_SHIFT, GwSTATE_CONTROL, GwSTATE_ALT.
void key(GwCore* control, int key, unsigned modifiers = 0);
// A click on a tree entry where the tree draws it, the folders that hold it opened and the entry
// scrolled into view first as the user does: button 1 selects it (`twice`: a double click),
// button 2 selects it and asks for its popup menu (answered from respond_popup). False when the
// entry is not in that tree.
bool click_entry(GwCore* tree, GwTreeEntry* entry, int button = 1, bool twice = false);
// Chooses a combo box's entry as the keyboard does: Alt+Down on the focused combo opens its list,
// Down/Up go to the entry and Return takes it (also the entry already shown). False when the
// combo is disabled or hidden or the entry cannot be reached.
bool pick(GwCore* combo, int row);
// The left edges, in pixels, of the columns in which a list draws its rows' tab-separated fields
// (empty while it has no tab stops).
std::vector<int> list_columns(GwCore* list);
// The text a label or button shows on the screen (which can differ from its text(): access keys).
std::string shown_text(GwCore* control);
// Where the control lies on the screen (its window's coordinates are the screen's offscreen).
GwRectangle screen_rect(GwCore* control);
// The kit control that holds the keyboard focus (null when none does).
GwCore* focused();
// Writes a picture of a popup menu, opened for the moment without a modal loop, into a PNG file.
bool grab_menu(GwCore* popup, const char* pngPath);
// Writes the picture a drawing area holds, as the window shows it, into a PNG file, without asking
// for a new one; false when the control is no drawing area or holds none yet.
bool grab_picture(GwCore* area, const char* pngPath);
// The size of that picture (0 x 0 while it holds none).
GwDimension picture_size(GwCore* area);
// Writes a picture of a shown window, as it stands on the screen, into a PNG file.
bool grab_window(GwCore* window, const char* pngPath);
// True when a label shows the whole of its text: it needs no more room than it has, and that room
// lies inside its window and the window inside the screen.
bool text_fits(GwCore* label);
// Moves a scroll bar's thumb (to a position of its range) or a slider (to a value) as a drag does.
void slide(GwCore* bar, double position);

// Opens a submenu the way the mouse does: the menus that hold it first, outermost first, each
// through its parent's entry, so every one sends its show event. False when one of them is
// disabled or cannot open.
bool open_menu(GwCore* submenu);
// Opens the menus that hold the item, then chooses the item as a click does (only when enabled).
bool choose(GwCore* item);
// Opens the menus that hold the item, then rests the mouse on it (an enabled item is highlighted;
// any item shows its help text in the status line); false when a menu does not open.
bool hover(GwCore* item);
// Moves the mouse from the item's open menu out of it; false when that menu is not open.
bool move_off(GwCore* item);
// Closes every menu that open_menu left open.
void close_menus();
// A click on a window's close box.
bool close_box(GwCore* frame);

struct Shown
{
    std::string resource; // resource name of the window or box
    std::string text;     // a box's text after its conversions were filled
    int buttons = 0;
    int result = 0;
    bool answered = false;
    int width = 0;        // file selectors: the width they open with
    std::string filter;   // file selectors: the entry of their file-type list they open with
    std::string proposed; // file selectors: the name their name field opens with (set_file)
    std::string folder;   // file selectors: the folder they open in
    int x = 0, y = 0;     // popup menus: where they open, on the screen
    // every text an answered window showed, as it read on the screen (title, labels, buttons, tips,
    // the entries of its lists, the column heads); file selectors and print dialogs also unanswered
    std::vector<std::string> texts;
};
// Every modal loop run while enabled, in order.
const std::vector<Shown>& log();
// The same since the process started: reset() leaves it.
const std::vector<Shown>& history();
std::vector<std::string> unanswered();

// Internal: used by the kit's loops.
bool take(const std::string& resource, Action& a);
bool take_file(std::string& path);
bool take_popup(std::string& item);
void record(const Shown& s);
} // namespace gwtest

namespace gwtest
{
// The next print dialog answers with a PDF file at this path, "preview:" for the preview window
// or "" for cancel. While the responder is enabled, a print dialog without an answer cancels.
void respond_print(const std::string& answer);
bool take_print(std::string& answer);
// The next print jobs' device refuses page number n (1 = the first page); 0 refuses the job start
// itself, -1 ends the fault. A failing end (a printer that gives up while the job is spooled) is
// failAtEnd.
void fail_printer(int atPage, bool failAtEnd = false);
bool printer_fault(int& atPage, bool& failAtEnd);
// While a preview window runs under the responder, this writes its current page as a PNG.
bool grab_preview(const char* pngPath);
void set_preview_window(void* widget);
} // namespace gwtest

namespace gwtest
{
// Whether the control shows its text in a fixed-width font.
bool fixed_pitch(GwCore* control);
} // namespace gwtest
