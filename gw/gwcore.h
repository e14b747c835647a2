// The kit's window and control core: one GwCore per window, dialog, control, menu item or
// tool button, built from the description files by the resource manager or in code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gw/gwgeom.h"
#include "gw/gwstring.h"
#include "gw/gwud.h"

class GwCore;
class GwEvent;
class GwBaseDC;
struct GwCoreImpl;

// ---- callbacks --------------------------------------------------------------------------------------
typedef int (*GwCallbackFunc)(GwCore* control, GwEvent* event, const GwUD& ud);

class GwCallback
{
public:
    GwCallback(GwCallbackFunc f = nullptr) : fn(f) {}
    GwCallbackFunc func() const { return fn; }
    bool operator==(const GwCallback& o) const { return fn == o.fn; }
    explicit operator bool() const { return fn != nullptr; }

private:
    GwCallbackFunc fn;
};

// One row of a callback table; a table ends with a row whose name and function are null.
struct GwFuncDesc
{
    const char* name;
    GwCallbackFunc func;
};

// The kit's own callback interpreter, which a table may name as "interpreter".
int interpreter(GwCore* control, GwEvent* event, const GwUD& ud);

// Callback reasons.
enum GwReason : int
{
    GwCB_DEFAULT = 0,
    GwCB_ACTIVATE,
    GwCB_SELECT,
    GwCB_VALUE,
    GwCB_SHOW,
    GwCB_HIDE,
    GwCB_CREATE,
    GwCB_DESTROY,
    GwCB_TIMER,
    GwCB_KEY,
    GwCB_CLOSE,
    GwCB_FOCUSIN,
    GwCB_FOCUSOUT,
    GwCB_EXPOSE,
    GwCB_RESIZE,
    GwCB_LEAVE,
    GwCB_ENTER,
    GwCB_BUTTON,
    GwCB_MOUSEMOVE,
    GwCB_ROWFILL,
    GwCB_POSITION,
    GwCB_FRAME_ACTIVATE,
    GwCB_SPREADSHEET,
    GwCB_CANCEL,
    GwCB_HELP,
    GwCB_USER,
    GwCB_REASON_COUNT
};

// Name of a reason as the description files write it ("activate", "focusin" ...); -1 for none.
int gw_reason_from_name(const std::string& name);
const char* gw_reason_name(int reason);

// Key codes of key events.
enum GwKey : int
{
    GwKEY_NONE = 0,
    GwKEY_SPACE = 0x20,
    GwKEY_RETURN = 0x0d,
    GwKEY_TAB = 0x09,
    GwKEY_ESCAPE = 0x1b,
    GwKEY_BACKSPACE = 0x08,
    GwKEY_DELETE = 0x100,
    GwKEY_INSERT,
    GwKEY_LEFT,
    GwKEY_RIGHT,
    GwKEY_UP,
    GwKEY_DOWN,
    GwKEY_HOME,
    GwKEY_END,
    GwKEY_PAGEUP,
    GwKEY_PAGEDOWN,
    GwKEY_F1,
    GwKEY_F2,
    GwKEY_F3,
    GwKEY_F4,
    GwKEY_F5,
    GwKEY_F6,
    GwKEY_F7,
    GwKEY_F8,
    GwKEY_F9,
    GwKEY_F10,
    GwKEY_F11,
    GwKEY_F12
};

// Bits of the event state word.
enum GwState : unsigned
{
    GwSTATE_SHIFT = 0x0001,
    GwSTATE_CONTROL = 0x0002,
    GwSTATE_CONTEXT = 0x0004,
    GwSTATE_ALT = 0x0008,
    GwSTATE_SHIFT_TAB = 0x0100,
    // with GwSTATE_CONTEXT: the context button pressed on a tool button with Ctrl / Shift held
    GwSTATE_CONTEXT_CONTROL = 0x0200,
    GwSTATE_CONTEXT_SHIFT = 0x0400,
    GwSTATE_PRESSED = 0x1000,
    GwSTATE_RELEASED = 0x2000
};

class GwEvent
{
public:
    GwEvent(int reason = GwCB_DEFAULT) : reason_(reason) {}
    // A copy that carries another reason.
    GwEvent(const GwEvent& e, int newReason) : GwEvent(e) { reason_ = newReason; }

    int reason() const { return reason_; }
    void set_reason(int r) { reason_ = r; }
    unsigned state() const { return state_; }
    void set_state(unsigned s) { state_ = s; }
    int key() const { return key_; }
    void set_key(int k) { key_ = k; }
    int key_char() const { return keyChar_; }
    void set_key_char(int c) { keyChar_ = c; }
    bool from_accelerator() const { return fromAccel_; }
    void set_from_accelerator(bool b) { fromAccel_ = b; }
    // First value: 1 activated / 0 deactivated, a row or item index, the click count of a button
    // event (2 for a double click), or the control that receives the focus on focus-out (as a
    // pointer).
    long value() const { return value_; }
    void set_value(long v) { value_ = v; }
    long value2() const { return value2_; }
    void set_value2(long v) { value2_ = v; }
    GwCore* other() const { return other_; }
    void set_other(GwCore* c) { other_ = c; }
    GwPoint point() const { return point_; }
    void set_point(const GwPoint& p) { point_ = p; }
    int button() const { return button_; }
    void set_button(int b) { button_ = b; }

private:
    int reason_ = GwCB_DEFAULT;
    unsigned state_ = 0;
    int key_ = 0;
    int keyChar_ = 0;
    bool fromAccel_ = false;
    long value_ = 0;
    long value2_ = 0;
    GwCore* other_ = nullptr;
    GwPoint point_;
    int button_ = 0;
};

// ---- classes -----------------------------------------------------------------------------------------
// The kit's class atoms: what is_subclass and class_name report.
enum GwClass : int
{
    GwCORE_CLASS = 0,
    GwFRAME_CLASS,
    GwDIALOGFRAME_CLASS,
    GwMESSAGEBOX_CLASS,
    GwMDIFRAME_CLASS,
    GwMDICLIENT_CLASS,
    GwMDICHILD_CLASS,
    GwLABEL_CLASS,
    GwPUSHBUTTON_CLASS,
    GwTOGGLEBUTTON_CLASS,
    GwRADIOBUTTON_CLASS,
    GwEDITBUTTON_CLASS,
    GwFMTEDITBUTTON_CLASS,
    GwTEXTAREA_CLASS,
    GwCOMBOBOX_CLASS,
    GwSCROLLEDLIST_CLASS,
    GwTABLELIST_CLASS,
    GwTABCONTROL_CLASS,
    GwTABPAGE_CLASS,
    GwPROGRESSBAR_CLASS,
    GwCONTAINER_CLASS,
    GwGROUP_CLASS,
    GwDRAWINGAREA_CLASS,
    GwBITMAPLABEL_CLASS,
    GwSCROLLBAR_CLASS,
    GwSLIDER_CLASS,
    GwVALUESET_CLASS,
    GwMENUBAR_CLASS,
    GwSUBITEM_CLASS,
    GwITEM_CLASS,
    GwTOGGLEITEM_CLASS,
    GwSEPARATORITEM_CLASS,
    GwPOPUPMENU_CLASS,
    GwTOOLBAR_CLASS,
    GwTOOLBUTTON_CLASS,
    GwTREE_CLASS,
    GwSPREADSHEET_CLASS,
    GwTEXTEDITOR_CLASS,
    GwFILESELECTOR_CLASS,
    GwCLASS_COUNT
};
const char* gw_class_name(int cls);

// Number field format types.
enum GwFormatType : int
{
    GwFMT_TEXT = 0,
    GwFMT_HEX = 1,
    GwFMT_INTEGER = 2,
    GwFMT_FLOAT = 3
};

class GwCore
{
public:
    GwCore(int cls, const std::string& name, GwCore* parent);
    virtual ~GwCore();
    GwCore(const GwCore&) = delete;
    GwCore& operator=(const GwCore&) = delete;

    // identity and tree
    int class_id() const;
    GwString class_name() const;
    int is_subclass(int cls) const;
    GwString id() const; // the resource name
    GwCore* parent() const;
    GwCore* frame();                       // the window that holds this control (itself for a window)
    GwCore* child(const char* name) const; // searches the whole subtree below
    GwCore* child(const GwString& name) const { return child(name.c_str()); }
    GwCore* frame_child(const char* name) const; // direct or nested child of the frame
    int child_count() const;
    GwCore* child_at(int i) const;
    GwCore* first_control() const;
    int order() const; // position among its siblings
    GwCore* copy(GwCore* newParent = nullptr, const char* newName = nullptr);
    void reparent(GwCore* newParent);
    void* window() const; // opaque native handle (the Qt widget)

    // visibility and state
    int show();
    int hide();
    int is_visible() const;
    void destroy(); // deletes this object and its children
    int enable();
    int disable();
    int is_enabled() const;
    unsigned state() const;     // bit 0: enabled, bit 1: visible, bit 2: has focus
    int set_considered(int on); // a tab page taken into or out of its tab control
    int considered() const;
    int set_focus();
    int focus() const;
    int activate();
    int set_editable(int on);
    int editable() const;
    // tab stops of a text control, in quarters of the average character width
    int set_tab_width(int count, const int* stops);
    std::vector<int> tab_stops() const;

    // texts and values
    GwString text() const;
    int set_text(const char* text);
    int set_text(const GwString& t) { return set_text(t.c_str()); }
    GwString title() const;
    int set_title(const char* text);
    GwString prompt() const;
    int set_prompt(const char* text);
    GwString suffix() const;
    int set_suffix(const char* text);
    GwString tip_text() const;
    int set_tip_text(const char* text);
    long value() const;
    int set_value(long v, int notify = 0);
    double dvalue() const;
    int set_dvalue(double v);
    int format_type() const;
    int set_format_type(int t);
    int precision() const;
    int set_precision(int p);
    // progress bars
    int set_start(double v);
    int set_end(double v);
    double start() const;
    double end() const;
    int change_by(double step);
    int slider_value() const;
    int set_slider_value(int v);
    // Scroll bars hold doubles: start and end of the whole range, the page (the part the thumb
    // shows), the step of the arrows, and the position (dvalue) of the page's start.
    int set_page(double v);
    double page() const;
    int set_increment(double v);

    // item lists: combo boxes, scrolled lists, table lists, menus
    int add_item(const char* text, int pos = -1); // returns the new item's position or -1
    int set_item(int pos, const char* text);
    int delete_item(int pos);
    int delete_all_items();
    int item_count() const;
    // Copies item pos (column col, -1: the whole row with columns separated by tabs) into buf.
    int item_string(int pos, char* buf, int size, int col = -1) const;
    GwString item_text(int pos, int col = -1) const;
    // Position of the first item equal to text (in column col when col >= 0), from start; -1 if none.
    int item_pos(const char* text, int col = -1, int start = 0) const;
    int select_item(int pos, int notify = 0);
    int deselect_item(int pos);
    int select_all_items();
    int deselect_all_items();
    int selected_item() const;
    int selected_item_count() const;
    std::vector<int> selected_item_list() const;
    int set_visible_items(int n);
    // lists: the first row the list shows, how many rows it shows, and scrolling a row to the top
    int first_visible_item() const;
    int shown_item_count() const;
    int set_top_item(int pos);
    int set_sorting_type(int t);
    int column_count() const;
    int set_columns(const std::vector<std::string>& titles);

    // tab controls
    GwCore* active_page() const;
    int page_count() const;
    int activate_next_page();
    int activate_prev_page();
    int activate_page(GwCore* page);

    // frames, dialogs, boxes
    int go(); // modal loop; returns the result
    int set_result(int r);
    int result() const;
    int set_modality(int m);
    int set_close_mode(int m);
    int buttons() const;
    int set_buttons(int mask);
    int set_icon_bitmap(const char* name);
    int set_bitmap(const char* name);
    int peek_event();
    GwString help_id() const;
    int set_help_id(const char* id);
    // Text and background colour by name (the description files' colours, or "#rrggbb");
    // "default" keeps the control's own.
    int set_colors(const char* foreground, const char* background);
    GwString help_file() const;
    int set_help_file(const char* file);
    int show_help(int command, const char* id);

    // MDI
    GwCore* active_mdi_child() const;
    int cascade();
    // 1: side by side, 2: one under another
    int tile(int mode = 1);
    int arrange();
    int iconify();
    int deiconify();
    int maximize();
    int restore();
    int is_iconic() const;
    int framestate() const; // 0 normal, 1 iconic, 2 maximised

    // geometry
    GwPosition position() const;
    int set_position(const GwPosition& p);
    GwDimension dimension() const;
    int set_dimension(const GwDimension& d);
    // A window's rect is its outer rectangle, the frame of the window manager included; set_rect
    // gives a window that outer rectangle back (kept on the screen that shows most of it, and
    // placed again once the window manager's frame is known). Other controls: their own rectangle.
    GwRectangle rect() const;
    int set_rect(const GwRectangle& r);
    GwPosition translate_coords(GwCore* from, const GwPosition& p) const;
    int set_gap(int gap);
    int set_shadow_style(int s);
    // tool buttons: place in the bar, and selection type 1 makes a toggle button
    int set_order(int order);
    int set_selection_type(int t);
    int selection_type() const;
    int set_alignment(int a);
    int set_border(int b);

    // timer: one per window
    int start_timer(unsigned ms);
    int stop_timer();
    // period of the running timer in ms; 0 when none runs
    unsigned timer_period() const;
    unsigned long tick_count() const;

    // callbacks and user data
    int set_callback(int reason, const GwCallback& cb, const GwUD& ud);
    int remove_callback(int reason, const GwCallback& cb);
    GwCallback lookup_callback(int reason) const;
    int set_user_data(const GwUD& ud);
    GwUDCore user_data() const;
    void* user_pointer() const;

    // accelerators
    int set_accelerator(int key, unsigned detail, int reason);
    int remove_accelerator(int key, unsigned detail);
    int append_accelerator(int key, unsigned detail, int reason, GwCore* target);

    // drawing area
    GwBaseDC* device();
    int redraw();

    // Sends an event to the callbacks of a reason; returns the last callback's result (1 without one).
    int fire(GwEvent& e);
    int fire(int reason);

    GwCoreImpl* impl() const { return d; }

protected:
    GwCoreImpl* d;
};

// Typed faces of the one core; the resource manager builds the object of the right face.
class GwFrame : public GwCore
{
public:
    using GwCore::GwCore;
    int minimize() { return iconify(); }
};
class GwMDIChild : public GwFrame
{
public:
    using GwFrame::GwFrame;
};
class GwControl : public GwCore
{
public:
    using GwCore::GwCore;
};
class GwScrolledList : public GwControl
{
public:
    using GwControl::GwControl;
    int set_item(int pos, const char* t) { return GwCore::set_item(pos, t); }
};
class GwItem : public GwCore
{
public:
    using GwCore::GwCore;
};
class GwSeparatorItem : public GwItem
{
public:
    using GwItem::GwItem;
};
class GwPopupMenu : public GwCore
{
public:
    using GwCore::GwCore;
    // Shows the menu at a screen position (or at the cursor) and returns the chosen item or null.
    GwCore* go_at(const GwPosition* p = nullptr);

private:
    GwCore* run_menu(const GwPosition* p);
};
class GwToolBar : public GwControl
{
public:
    using GwControl::GwControl;
    int rearrange() { return redraw(); }
    // Adds a tool button with its three bitmaps (up, down, disabled) and tip.
    GwCore* add_button(const char* name, const char* bmUp, const char* bmDown, const char* bmDisabled,
                       const char* tip, int pos = -1);
    GwCore* add_separator(int pos = -1);
};
class GwToolButton : public GwControl
{
public:
    using GwControl::GwControl;
    int redraww() { return redraw(); }
};
class GwDrawingArea : public GwControl
{
public:
    using GwControl::GwControl;
};

// Builds a kit object of a class in code (the resource manager uses the same factory).
GwCore* gw_create(int cls, const std::string& name, GwCore* parent, const std::string& text = "");

// ---- accelerators -----------------------------------------------------------------------------------
enum GwKeyType : int
{
    GwSINGLE_CHAR = 0,
    GwFUNCTION_KEY = 1
};
class GwAccelerator
{
public:
    GwAccelerator(int keyType = GwSINGLE_CHAR, int key = 0, unsigned detail = 0, int cbtype = GwCB_ACTIVATE)
        : type_(keyType), key_(key), detail_(detail), cb_(cbtype)
    {
    }
    int key_type() const { return type_; }
    int key_char() const { return key_; }
    int key() const { return key_; }
    unsigned detail() const { return detail_; }
    int cbtype() const { return cb_; }

private:
    int type_, key_;
    unsigned detail_;
    int cb_;
};

// ---- small services ----------------------------------------------------------------------------------
class GwSound
{
public:
    static void beep(unsigned freq = 1000, unsigned ms = 100);
};

// Busy cursor for the lifetime of the object.
class GwWaitObject
{
public:
    GwWaitObject();
    ~GwWaitObject();
};

class GwSplash
{
public:
    GwSplash(const char* bitmapName, unsigned ms = 2000);
    ~GwSplash();
    void close();

private:
    void* w;
};

class GwToolTip
{
public:
    static void set_delay(int initialMs, int autoPopMs = -1, int reshowMs = -1);
    static int delay();
    static void* window();
};

// A run-time module (shared library) and its functions.
class GwModule
{
public:
    explicit GwModule(const char* name);
    ~GwModule();
    int is_loaded() const { return h != nullptr; }
    void* func(const char* name) const;
    void set_do_unload(int on) { unload = on; }

private:
    void* h = nullptr;
    int unload = 1;
};

// File selectors: run modally; return 1 and the chosen path, 0 on cancel.
class GwFileSelector
{
public:
    GwFileSelector(GwCore* parent, const char* title, const char* pattern, const char* dir, int save = 0);
    int go();
    // with several files allowed, the chosen ones joined by "|"
    GwString file() const { return file_; }
    void set_file(const char* f) { file_ = f; }
    void set_multiple(int on) { multiple_ = on; }

private:
    GwCore* parent_;
    std::string title_, pattern_, dir_;
    int save_;
    int multiple_ = 0;
    GwString file_;
};
class GwFileSelectorControl : public GwFileSelector
{
public:
    using GwFileSelector::GwFileSelector;
};

// ---- the application ---------------------------------------------------------------------------------
int GwInitApplication(int argc, char** argv);
void GwCleanupApplication();
int GwAppRunning();
// Runs the kit's main event loop until gw_quit.
int gw_main_loop();
void gw_quit(int code = 0);
// Process pending events.
void gw_process_events();
// Runs fn on the GUI thread; when wait is set the caller blocks until it ran.
void gw_run_on_gui(void (*fn)(void*), void* arg, bool wait);
bool gw_is_gui_thread();
// Writes a picture of the window into a PNG file (tests, documentation).
int gw_grab_png(GwCore* window, const char* path);
