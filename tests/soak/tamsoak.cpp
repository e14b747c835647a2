// tamsoak: a user who never tires. Starts the tool and the simulated controller, then drives the
// tool from outside with random X input (XTest keys and mouse, the window manager's title
// buttons) until the time is up or the tool fails: a sanitizer report, a signal, a fatal box,
// an exit other than a clean one, or a hang (no answer to the window manager's ping for
// --hang seconds). Every action goes to a log that --replay plays again.
//
//   tamsoak run --tool BIN/tamsio --workdir DIR --sim BIN/tamsim --link PATH --out DIR
//               [--seed N] [--seconds S | --replay FILE] [--menus FILE] [--hang S]
//               [--tool-arg A]... [--restart-arg A]... [--sim-arg A]... [--replay-hint CMD]
//               [--without KIND,...]   (menu key click dclick rclick type iconify restore close
//                                       sim pause: kinds of action left out)
//   tamsoak shot FILE.png      the screen as a picture
//   tamsoak windows PID        the top-level windows of a process, as the soak sees them
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// ---- the random source: the same numbers for the same seed on every machine
class Rng
{
public:
    // Seed 0 works as well as another seed, because next() adds a constant to the state before it
    // mixes it.
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included and hi must not be below lo. in(10, 60) takes the next number modulo
    // 51 and adds 10, so it gives 10 to 60.
    int in(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    // The top 53 bits divided by 2^53 give a double from 0 up to but not including 1. So chance(0)
    // is never true and chance(1) always is.
    double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
    bool chance(double p) { return unit() < p; }
    // The vector must not be empty, since its size is the divisor. The result refers into v and
    // lives as long as v does.
    template <class T> const T& of(const std::vector<T>& v) { return v[next() % v.size()]; }

private:
    std::uint64_t s_;
};

// ---- X
Display* g_dpy = nullptr;
int g_xerrors = 0;
// Xlib's default handler ends the process on a protocol error. With this one in place a query on a
// vanished window just returns failure, which the callers test for.
int ignore_errors(Display*, XErrorEvent*)
{
    // windows come and go between a query and its use
    ++g_xerrors;
    return 0;
}

Atom atom(const char* name)
{
    return XInternAtom(g_dpy, name, False);
}

// Reads the first 32-bit item of a property whatever its type, so it serves both WM_STATE and
// _NET_WM_PID. When the property is missing, empty or of another format it returns false and
// leaves out as it was.
bool card_prop(Window w, Atom prop, long& out)
{
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_dpy, w, prop, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data) !=
            Success ||
        !data)
        return false;
    const bool ok = n >= 1 && format == 32;
    // Xlib hands over format 32 data as an array of long, even where a long has 64 bits, so the
    // cast must be to long and not to a 32-bit type.
    if (ok)
        out = *reinterpret_cast<long*>(data);
    XFree(data);
    return ok;
}

std::string title_of(Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string t;
    // The length counts four-byte units, so at most 1024 bytes of the title are read. A window
    // without this property falls through to the older WM_NAME below.
    if (XGetWindowProperty(g_dpy, w, atom("_NET_WM_NAME"), 0, 256, False, atom("UTF8_STRING"), &type, &format,
                           &n, &after, &data) == Success &&
        data)
    {
        t.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
    }
    if (t.empty())
    {
        char* name = nullptr;
        if (XFetchName(g_dpy, w, &name) && name)
        {
            t = name;
            XFree(name);
        }
    }
    // the log keeps one action a line
    for (char& c : t)
        if (c == '\n' || c == '\r')
            c = ' ';
    return t;
}

// A snapshot from one look at the screen; nothing keeps it up to date. Soak::watch() replaces the
// whole list, so coordinates and pointers into it count only until the next look.
struct Win
{
    Window client = 0;
    Window frame = 0; // the window manager's frame (the client itself for a popup)
    std::string title;
    int x = 0, y = 0, w = 0, h = 0; // the client on the screen
    bool popup = false;             // override-redirect: menus, lists, tips
    bool iconic = false;
    bool mapped = false;
    // Both stay 0 for popups, for windows without a frame and where find_buttons() sees fewer than
    // two buttons. A click on window 0 does nothing, because geometry() fails for it.
    Window iconify_button = 0, close_button = 0;
};

bool geometry(Window w, int& x, int& y, int& wd, int& ht, bool& mapped)
{
    // The x and y in the attributes are relative to the parent, which is the frame for a managed
    // client. That is why the position comes from XTranslateCoordinates, in root coordinates that
    // XTest can use.
    XWindowAttributes a;
    if (!XGetWindowAttributes(g_dpy, w, &a))
        return false;
    Window child;
    if (!XTranslateCoordinates(g_dpy, w, DefaultRootWindow(g_dpy), 0, 0, &x, &y, &child))
        return false;
    wd = a.width;
    ht = a.height;
    // IsViewable asks for all ancestors to be mapped too, so a client in an unmapped frame counts
    // as not mapped.
    mapped = a.map_state == IsViewable;
    return true;
}

// The server lists children in stacking order, bottom first. windows_of(), pick_window() and
// clickable() depend on that order. A failed query and a window without children both give an
// empty list.
std::vector<Window> children(Window w)
{
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(g_dpy, w, &root, &parent, &kids, &n) && kids)
    {
        out.assign(kids, kids + n);
        XFree(kids);
    }
    return out;
}

// twm's title bar: the frame's child that is not the client, its small square children the
// buttons, the iconify button left, the close button right (see the soak's twmrc)
void find_buttons(Win& win)
{
    for (Window t : children(win.frame))
    {
        if (t == win.client)
            continue;
        std::vector<std::pair<int, Window>> buttons;
        for (Window b : children(t))
        {
            XWindowAttributes a;
            // Square and 5 to 24 pixels wide is what tells a button from the other parts of the
            // title bar. A twmrc with larger buttons needs a larger limit here.
            if (XGetWindowAttributes(g_dpy, b, &a) && a.width == a.height && a.width <= 24 && a.width >= 5)
                buttons.emplace_back(a.x, b);
        }
        if (buttons.size() >= 2)
        {
            // Pairs sort by x first, so the front is the leftmost button and the back the
            // rightmost, whatever order the server listed them in.
            std::sort(buttons.begin(), buttons.end());
            win.iconify_button = buttons.front().second;
            win.close_button = buttons.back().second;
            return;
        }
    }
}

// The process's windows, bottom to top: the managed ones (WM_STATE normal or iconic) and the
// mapped popups.
std::vector<Win> windows_of(pid_t pid)
{
    std::vector<Win> out;
    const Atom wm_state = atom("WM_STATE");
    const Atom net_pid = atom("_NET_WM_PID");
    for (Window top : children(DefaultRootWindow(g_dpy)))
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(g_dpy, top, &a))
            continue;
        long p = 0;
        // Menus, lists and tips bypass the window manager and have neither a frame nor WM_STATE.
        // They are recognised by their own process id and counted while they are on the screen.
        if (a.override_redirect)
        {
            if (a.map_state == IsViewable && card_prop(top, net_pid, p) && p == pid)
            {
                Win w;
                w.client = w.frame = top;
                w.popup = true;
                w.mapped = true;
                w.title = title_of(top);
                geometry(top, w.x, w.y, w.w, w.h, w.mapped);
                out.push_back(w);
            }
            continue;
        }
        // the client is the frame's child (or the top window itself without a manager)
        std::vector<Window> cands{top};
        for (Window c : children(top))
            cands.push_back(c);
        for (Window c : cands)
        {
            long st = -1;
            // WM_STATE is set by the window manager on the client, not on the frame, so it picks
            // the client out of the candidates. Withdrawn windows and those without the property
            // are passed over.
            if (!card_prop(c, wm_state, st) || (st != NormalState && st != IconicState))
                continue;
            if (!card_prop(c, net_pid, p) || p != pid)
                continue;
            Win w;
            w.client = c;
            w.frame = top;
            w.iconic = st == IconicState;
            w.title = title_of(c);
            geometry(c, w.x, w.y, w.w, w.h, w.mapped);
            // Without a reparenting window manager the client is itself the top window, has no
            // title bar and keeps its button fields at 0.
            if (top != c)
                find_buttons(w);
            out.push_back(w);
            // One client for a top window is enough; going on could enter the same frame twice.
            break;
        }
    }
    return out;
}

// The mapped top windows that are neither the process's nor its frames: the window manager's
// icons among them, bottom to top.
std::vector<Window> others_of(const std::vector<Win>& wins)
{
    std::vector<Window> out;
    for (Window top : children(DefaultRootWindow(g_dpy)))
    {
        XWindowAttributes a;
        if (!XGetWindowAttributes(g_dpy, top, &a) || a.map_state != IsViewable || a.override_redirect)
            continue;
        // The frame is compared, not the client, because the children of the root window are
        // frames.
        if (std::any_of(wins.begin(), wins.end(), [top](const Win& w) { return w.frame == top; }))
            continue;
        out.push_back(top);
    }
    return out;
}

// ---- input through XTest, as the keyboard and the mouse give it
void settle(int ms)
{
    // Xlib buffers requests. Without the flush the input could still sit in this process while it
    // sleeps, and the pause would give the tool no time to react to it.
    XFlush(g_dpy);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Returns 0 when the keyboard has no key for the symbol. shift is set when the symbol stands on
// the second level of its key and not on the first: 'X' needs it, 'x' does not.
KeyCode code_of(KeySym s, bool& shift)
{
    const KeyCode k = XKeysymToKeycode(g_dpy, s);
    shift = false;
    if (k && XkbKeycodeToKeysym(g_dpy, k, 0, 0) != s && XkbKeycodeToKeysym(g_dpy, k, 0, 1) == s)
        shift = true;
    return k;
}

// "Alt+f", "Shift+F10", "Control+s", "Return", "a"
bool press_combo(const std::string& combo)
{
    std::vector<KeyCode> mods;
    std::string rest = combo;
    for (;;)
    {
        const std::size_t plus = rest.find('+');
        // A plus sign at the very end is the key itself, not a separator. "+" stays whole, and
        // "Shift++" splits into the modifier Shift and the key "+".
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        const std::string m = rest.substr(0, plus);
        KeySym ms = m == "Alt"       ? XK_Alt_L
                    : m == "Shift"   ? XK_Shift_L
                    : m == "Control" ? XK_Control_L
                                     : NoSymbol;
        // An unknown modifier ends the splitting. The rest, still with its plus sign, matches no
        // key name below, so the function returns false.
        if (ms == NoSymbol)
            break;
        mods.push_back(XKeysymToKeycode(g_dpy, ms));
        rest = rest.substr(plus + 1);
    }
    KeySym s = XStringToKeysym(rest.c_str());
    // XStringToKeysym knows names such as "semicolon" but not the character ';'. For printable
    // Latin-1 characters the key symbol has the same value as the character code, so the character
    // itself can stand in.
    if (s == NoSymbol && rest.size() == 1)
        s = static_cast<unsigned char>(rest[0]);
    bool shift = false;
    const KeyCode k = s == NoSymbol ? 0 : code_of(s, shift);
    // This return comes before the first event is sent, so a combination that cannot be typed
    // leaves no modifier held down.
    if (!k)
        return false;
    const KeyCode sh = XKeysymToKeycode(g_dpy, XK_Shift_L);
    if (shift)
        mods.push_back(sh);
    for (KeyCode m : mods)
        XTestFakeKeyEvent(g_dpy, m, True, 0);
    XTestFakeKeyEvent(g_dpy, k, True, 0);
    XTestFakeKeyEvent(g_dpy, k, False, 0);
    // The modifiers are released in the reverse order of pressing, as a hand does it. Each one
    // pressed must come up again here, or it would change all later input on the display.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        XTestFakeKeyEvent(g_dpy, *it, False, 0);
    XFlush(g_dpy);
    return true;
}

// A character without a key on this keyboard is skipped, as the result of press_combo() is not
// looked at. A '+' goes through as a plain key, being the last character of its one-letter
// combination.
void type_text(const std::string& text)
{
    for (char c : text)
    {
        const std::string one = c == ' ' ? "space" : std::string(1, c);
        press_combo(one);
        settle(15);
    }
}

void move_to(int x, int y)
{
    XTestFakeMotionEvent(g_dpy, DefaultScreen(g_dpy), x, y, 0);
    settle(30);
}

// Buttons are numbered as X does: 1 is the left one, 3 the right one. With a count of 2 the clicks
// come about 60 ms apart, which makes a double click for a toolkit whose interval is longer than
// that.
void click(int button, int count)
{
    for (int i = 0; i < count; ++i)
    {
        XTestFakeButtonEvent(g_dpy, static_cast<unsigned>(button), True, 0);
        XTestFakeButtonEvent(g_dpy, static_cast<unsigned>(button), False, 0);
        settle(60);
    }
}

// Looks the position up afresh, so a window moved since the last snapshot is still hit. Returns
// false without moving the mouse when the window is gone or not on the screen.
bool click_window_center(Window w)
{
    int x, y, wd, ht;
    bool mapped;
    if (!geometry(w, x, y, wd, ht, mapped) || !mapped)
        return false;
    move_to(x + wd / 2, y + ht / 2);
    click(1, 1);
    return true;
}

// ---- the picture of the screen, as an uncompressed PNG
std::uint32_t crc32_of(const unsigned char* p, std::size_t n, std::uint32_t c = 0xFFFFFFFFu)
{
    // The table is built once, at the first call, and holds the CRC step for each possible byte in
    // the reflected form that PNG uses.
    static std::array<std::uint32_t, 256> table = []
    {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            std::uint32_t v = i;
            for (int k = 0; k < 8; ++k)
                v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i)
        c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    // The running value is returned without the final inversion, which chunk() applies when it
    // writes the number.
    return c;
}

// Appends the most significant byte first, as PNG and the zlib checksum want it: 0x01020304
// becomes the bytes 01 02 03 04.
void put32(std::string& s, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum below covers the type and the data.
    // type must have at least four characters, because exactly four are copied.
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put32(png, crc32_of(reinterpret_cast<const unsigned char*>(body.data()), body.size()) ^ 0xFFFFFFFFu);
}

bool screenshot(const std::string& file)
{
    Window root = DefaultRootWindow(g_dpy);
    XWindowAttributes a;
    XGetWindowAttributes(g_dpy, root, &a);
    XImage* img = XGetImage(g_dpy, root, 0, 0, static_cast<unsigned>(a.width),
                            static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!img)
        return false;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(a.height) * (1 + 3 * static_cast<std::size_t>(a.width)));
    for (int y = 0; y < a.height; ++y)
    {
        // PNG puts a filter byte before each row; 0 means the row is stored as it is. The reserve
        // above counts it as the 1 in front of the 3 bytes a pixel.
        raw += '\0';
        for (int x = 0; x < a.width; ++x)
        {
            const unsigned long px = XGetPixel(img, x, y);
            // The pixel is taken as 0xRRGGBB, which holds for the usual true colour screen of 24
            // bits. Another visual would need the masks of the image.
            raw += static_cast<char>((px >> 16) & 0xFF);
            raw += static_cast<char>((px >> 8) & 0xFF);
            raw += static_cast<char>(px & 0xFF);
        }
    }
    XDestroyImage(img);
    // zlib stream of stored blocks
    std::string z = "\x78\x01";
    // This is the Adler-32 checksum of the raw rows. The zlib stream ends with it, s2 in the upper
    // half and s1 in the lower.
    std::uint32_t s1 = 1, s2 = 0;
    for (unsigned char c : raw)
    {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    // A stored block has a 16-bit length and so holds at most 65535 bytes. 100000 raw bytes become
    // a block of 65535 and a last one of 34465.
    for (std::size_t off = 0; off < raw.size() || off == 0; off += 65535)
    {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - off);
        // The block header is 1 for the last block and 0 otherwise. The length follows low byte
        // first and then its complement: 34465 is 0x86A1, written A1 86 5E 79.
        z += static_cast<char>(off + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, off, n);
        if (raw.empty())
            break;
    }
    put32(z, (s2 << 16) | s1);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    put32(ihdr, static_cast<std::uint32_t>(a.width));
    put32(ihdr, static_cast<std::uint32_t>(a.height));
    // The length is given because the string contains zero bytes, at which the plain constructor
    // would stop. The bytes say 8 bits a channel, RGB without alpha, and the standard compression
    // and filtering without interlacing.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    std::ofstream f(file, std::ios::binary);
    f << png;
    return static_cast<bool>(f);
}

// ---- processes
pid_t spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& out,
            const std::string& err)
{
    // The parent gets the child's process id, or -1 when fork fails. A child that cannot enter the
    // directory exits with 126 and one that cannot start the program with 127, and watch() then
    // reports that code.
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::setpgid(0, 0);
        // a soak that dies takes the tool and the simulator with it
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The directory changes before the files are opened and the program is started, so
        // relative paths in out, err and argv[0] count from dir.
        if (!dir.empty() && ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        const int in = ::open("/dev/null", O_RDONLY);
        // Appending matters for the tool: a restarted one adds to the same files, so the read
        // position err_seen_ stays right over all starts.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in >= 0)
            ::dup2(in, 0);
        if (o >= 0)
            ::dup2(o, 1);
        if (e >= 0)
            ::dup2(e, 2);
        // The child must not hold on to what the soak has open, such as the X connection and the
        // action log. The loop starts at 3 to keep the three standard streams set just above.
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
        std::vector<char*> args;
        // The pointers refer to the strings in argv, which live in the child's copy of the memory
        // until execv replaces it.
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Returns what stands in the file from the byte position on. A file that cannot be opened and a
// position at its end both give an empty string, which watch() takes as nothing new.
std::string read_file(const std::string& file, std::size_t from = 0)
{
    std::ifstream f(file, std::ios::binary);
    if (!f)
        return {};
    f.seekg(static_cast<std::streamoff>(from));
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Goes through the shell because "command" is built into it. The name becomes part of the command
// line as it is, so it must be a plain program name.
bool have_program(const char* name)
{
    const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// ---- the soak
struct Options
{
    std::string tool, workdir, sim, link, out, menus, replay, hint;
    std::vector<std::string> without; // action kinds left out
    // tool_args go to the first start, restart_args to each later one after a clean exit. They are
    // not added together.
    std::vector<std::string> tool_args, restart_args, sim_args;
    std::uint64_t seed = 1;
    // Counted from the tool's first window, for random input. A replay runs until its actions are
    // used up.
    double seconds = 120;
    // In seconds: both the longest wait for an answer to a ping and the longest wait for the first
    // window after a start.
    int hang = 30;
    // How many of the latest log lines stay in memory for the summary of a failed run.
    int tail = 40;
};

struct Action
{
    // Milliseconds since the start of the run, read from the log and used in a replay alone.
    // Random actions carry 0 and get their time when log() writes them.
    long t_ms = 0;
    std::string verb;
    std::string args; // the rest of the line
};

class Soak
{
public:
    explicit Soak(const Options& o) : o_(o), rng_(o.seed), without_(o.without) {}
    int run();

private:
    // what the user does
    void next_action();
    void perform(const Action& a);
    void log(const std::string& verb, const std::string& args);
    // The pointer returned here and by find_window() refers into wins_, so it must not be kept
    // over a call of watch().
    const Win* pick_window(bool visible_only);
    const Win* find_window(const std::string& title);
    bool clickable(Window icon) const;
    void track_icons(const std::vector<Win>& before);
    std::string random_text();

    // the processes
    void start_tool(bool first);
    void start_sim();
    void stop_sim(int sig);
    // With now_all set the look happens even if the last one was less than 100 ms ago.
    bool watch(bool now_all = false); // false: the run failed (reason_ set)
    void ping();
    void fail(const std::string& reason);
    void end_tool();
    std::string report_excerpt() const;

    Options o_;
    Rng rng_;
    Clock::time_point start_;
    std::ofstream log_;
    std::deque<std::string> last_;
    std::vector<Win> wins_;
    std::vector<Window> others_;                   // the window manager's mapped windows at the last look
    // A pair stays after the window is restored and is replaced when that window becomes an icon
    // again.
    std::vector<std::pair<Window, Window>> icons_; // client, its icon
    std::vector<std::string> without_;
    std::vector<std::vector<std::string>> menus_;
    std::vector<Action> replay_;
    std::size_t replay_next_ = 0;

    // -1 means not running. Each is set back once the process has been waited for, so that no
    // signal goes to a number the system may have given away again.
    pid_t tool_ = -1, sim_ = -1;
    int starts_ = 0;
    Clock::time_point tool_started_{};
    // Set at each start of the tool as well as by each answer, so a slow start and a hang are
    // measured by the same clock.
    Clock::time_point last_pong_{};
    Clock::time_point last_ping_{};
    Clock::time_point last_look_{};
    Clock::time_point sim_down_since_{};
    long ping_id_ = 0;
    bool seen_window_ = false;
    bool failed_ = false;
    std::string reason_;
    // The first byte of the tool's error file not yet examined. It moves past whole lines and is
    // not reset at a restart, because the file goes on growing.
    std::size_t err_seen_ = 0;
    int actions_ = 0;
    std::string tool_err_, tool_out_, sim_err_;
};

void Soak::log(const std::string& verb, const std::string& args)
{
    const long t = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
    // The form "time verb arguments" is what run() parses for a replay; a change here needs the
    // same change there.
    std::string line = std::to_string(t) + " " + verb + (args.empty() ? "" : " " + args);
    log_ << line << '\n';
    // Flushed line by line, so the log is complete up to the latest action even if the soak itself
    // is killed.
    log_.flush();
    last_.push_back(line);
    while (static_cast<int>(last_.size()) > o_.tail)
        last_.pop_front();
}

void Soak::start_tool(bool first)
{
    std::vector<std::string> argv{o_.tool};
    for (const std::string& a : first ? o_.tool_args : o_.restart_args)
        argv.push_back(a);
    tool_ = spawn(argv, o_.workdir, tool_out_, tool_err_);
    tool_started_ = Clock::now();
    // The new process has answered nothing yet. Starting the clock here gives it the whole --hang
    // time to show a window, and an answer of its predecessor does not count for it.
    last_pong_ = tool_started_;
    seen_window_ = false;
    ++starts_;
}

void Soak::start_sim()
{
    std::vector<std::string> argv{o_.sim, "--link", o_.link};
    for (const std::string& a : o_.sim_args)
        argv.push_back(a);
    sim_ = spawn(argv, o_.workdir, o_.out + "/sim.out", sim_err_);
    // the link name stands once the simulator prints its device
    const auto until = Clock::now() + std::chrono::seconds(10);
    struct stat st;
    // lstat looks at the link itself, so the wait ends as soon as the name exists, whether or not
    // its target can be reached. After ten seconds the run goes on without it.
    while (Clock::now() < until && ::lstat(o_.link.c_str(), &st) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void Soak::stop_sim(int sig)
{
    // With no simulator running this does nothing, so run() can call it at the end whatever the
    // random actions did before.
    if (sim_ <= 0)
        return;
    ::kill(sim_, sig);
    ::waitpid(sim_, nullptr, 0);
    // The process is waited for and the id cleared here, so watch() does not take this ending for
    // one the simulator came to by itself.
    sim_ = -1;
    sim_down_since_ = Clock::now();
}

const Win* Soak::pick_window(bool visible_only)
{
    std::vector<const Win*> vis;
    for (const Win& w : wins_)
        if (!visible_only || (w.mapped && !w.iconic))
            vis.push_back(&w);
    if (vis.empty())
        return nullptr;
    // mostly the top one: a popup, the modal dialog, the window just opened
    if (rng_.chance(0.6))
        return vis.back();
    // The top window takes part in this draw as well. With two windows it gets 0.6 + 0.4 / 2,
    // which is 80 percent of the picks.
    return vis[rng_.next() % vis.size()];
}

// Windows are named by title in the log, since window ids differ from run to run. The search goes
// from the top down, so among equal titles the topmost window wins.
const Win* Soak::find_window(const std::string& title)
{
    for (auto it = wins_.rbegin(); it != wins_.rend(); ++it)
        if (it->title == title)
            return &*it;
    return nullptr;
}

std::string Soak::random_text()
{
    static const std::vector<std::string> words{
        "G01 X100 Y50", "G00 X0", "M30", "N10", "P1", "123",     "-45.5", "0",  "9999999", "abc", "X",
        "POS1",         "G04 F2", ";",   "1e9", "#",  "G91 Z-3", "=",     "()", "qmc"};
    if (rng_.chance(0.7))
        return rng_.of(words);
    static const std::string chars = "abcdefxyzGMNXYZ0123456789 .,-+=;:_()";
    std::string s;
    const int n = rng_.in(1, 12);
    for (int i = 0; i < n; ++i)
        s += chars[rng_.next() % chars.size()];
    return s;
}

void Soak::next_action()
{
    // A name listed twice is drawn twice as often, as Return, Escape, Tab and Down are. The names
    // must be ones that press_combo() understands.
    static const std::vector<std::string> keys{
        "Return",    "Return",     "Escape",    "Escape",    "Tab",   "Tab",       "Shift+Tab",   "F1",
        "Up",        "Down",       "Down",      "Left",      "Right", "Shift+F10", "Menu",        "Delete",
        "Control+s", "Control+F4", "Home",      "End",       "Prior", "Next",      "space",       "BackSpace",
        "Control+a", "Control+c",  "Control+v", "Control+z", "F2",    "F5",        "Control+Tab", "Alt+F4"};
    const bool iconic = std::any_of(wins_.begin(), wins_.end(), [](const Win& w) { return w.iconic; });
    // what is at once the index into names below and the case in the switch, so all three have to
    // change together.
    struct Choice
    {
        int weight;
        int what;
    };
    // A weight of 0 takes out what cannot be done now. With menus given, no icon and the simulator
    // running the sum is 88, so a key comes up in 26 of 88 draws, about 30 percent.
    std::vector<Choice> choices{{menus_.empty() ? 0 : 14, 0},
                                {26, 1},
                                {20, 2},
                                {6, 3},
                                {6, 4},
                                {8, 5},
                                {2, 6},
                                {iconic ? 8 : 0, 7},
                                {2, 8},
                                {sim_ > 0 ? 1 : 0, 9},
                                {sim_ > 0 ? 1 : 0, 10},
                                {sim_ <= 0 ? 6 : 0, 11},
                                {2, 12}};
    // The three simulator actions share one name, so "--without sim" drops stop, kill and start
    // together.
    static const char* names[] = {"menu",    "key",   "click", "dclick", "rclick", "type", "iconify",
                                  "restore", "close", "sim",   "sim",    "sim",    "pause"};
    for (Choice& c : choices)
        if (std::find(without_.begin(), without_.end(), names[c.what]) != without_.end())
            c.weight = 0;
    int total = 0;
    for (const Choice& c : choices)
        total += c.weight;
    // Possible when --without names all kinds that could be drawn; in() would otherwise get an
    // upper end of -1.
    if (total == 0)
        return;
    // The draw walks down the weights. With the sum of 88 a draw of 45 passes the menu (45 - 14 =
    // 31) and the keys (31 - 26 = 5) and stops at the click, as 5 is below 20.
    int r = rng_.in(0, total - 1);
    int what = 0;
    for (const Choice& c : choices)
    {
        if (r < c.weight)
        {
            what = c.what;
            break;
        }
        r -= c.weight;
    }
    // The place is written as fractions of the window's width and height, so a replay hits the
    // same part of a window that has another size or position. Without a window the title stays
    // empty.
    auto at = [this](const Win* w)
    {
        char b[64];
        std::snprintf(b, sizeof b, "%.3f %.3f", rng_.unit(), rng_.unit());
        return std::string(b) + " @" + (w ? w->title : std::string());
    };
    switch (what)
    {
    case 0:
    {
        // The menu kind has weight 0 while menus_ is empty, so there is a path to draw from here.
        const std::vector<std::string>& path = rng_.of(menus_);
        std::string args;
        // now and then a path stops halfway, or goes one letter astray
        const std::size_t n = rng_.chance(0.15)
                                  ? static_cast<std::size_t>(rng_.in(1, static_cast<int>(path.size())))
                                  : path.size();
        for (std::size_t i = 0; i < n; ++i)
            args += (i ? " " : "") + path[i];
        if (rng_.chance(0.05))
            args += std::string(" ") + static_cast<char>('a' + rng_.in(0, 25));
        perform({0, "menu", args});
        break;
    }
    case 1:
        perform({0, "key", rng_.of(keys)});
        break;
    case 2:
        perform({0, "click", at(pick_window(true))});
        break;
    case 3:
        perform({0, "dclick", at(pick_window(true))});
        break;
    case 4:
        perform({0, "rclick", at(pick_window(true))});
        break;
    case 5:
        perform({0, "type", random_text()});
        break;
    case 6:
    case 8:
    {
        // Popups have no title bar and iconic windows show none, so the buttons are looked for on
        // visible managed windows alone.
        std::vector<const Win*> managed;
        for (const Win& w : wins_)
            if (!w.popup && !w.iconic && w.mapped)
                managed.push_back(&w);
        if (managed.empty())
            return;
        const Win* w = managed[rng_.next() % managed.size()];
        // No place is needed for a title button, so the arguments start with the @ directly;
        // perform() handles both forms.
        perform({0, what == 6 ? "iconify" : "close", "@" + w->title});
        break;
    }
    case 7:
    {
        std::vector<const Win*> icons;
        for (const Win& w : wins_)
            if (w.iconic)
                icons.push_back(&w);
        if (!icons.empty())
            perform({0, "restore", "@" + icons[rng_.next() % icons.size()]->title});
        break;
    }
    case 9:
        perform({0, "sim", "stop"});
        break;
    case 10:
        perform({0, "sim", "kill"});
        break;
    case 11:
        // the controller stays away for a while before it comes back
        if (Clock::now() - sim_down_since_ > std::chrono::seconds(rng_.in(1, 20)))
            perform({0, "sim", "start"});
        break;
    default:
        perform({0, "pause", std::to_string(rng_.in(500, 4000))});
        break;
    }
}

void Soak::perform(const Action& a)
{
    // Logged before it is carried out, so an action that brings the tool down is the last one in
    // the log and not missing from it.
    log(a.verb, a.args);
    ++actions_;
    std::string target;
    std::string head = a.args;
    // Splits "0.250 0.500 @Editor" into the head "0.250 0.500" and the target "Editor". The first
    // " @" is the divider, so a title that contains another one stays whole.
    const std::size_t at = a.args.find(" @");
    if (a.args.rfind("@", 0) == 0)
    {
        target = a.args.substr(1);
        head.clear();
    }
    else if (at != std::string::npos)
    {
        target = a.args.substr(at + 2);
        head = a.args.substr(0, at);
    }
    if (a.verb == "key")
    {
        press_combo(a.args);
    }
    else if (a.verb == "menu")
    {
        std::istringstream in(a.args);
        std::string k;
        bool first = true;
        while (in >> k)
        {
            // "f o" presses Alt+f to open the menu and then a plain o. The pause after each key
            // lets the menu appear before the next key arrives.
            press_combo(first ? "Alt+" + k : k);
            first = false;
            settle(120);
        }
    }
    else if (a.verb == "type")
    {
        type_text(a.args);
    }
    else if (a.verb == "click" || a.verb == "dclick" || a.verb == "rclick")
    {
        const Win* w = find_window(target);
        // In a replay the titled window may not be there at this moment. A click then goes to some
        // visible window, while iconify, close and restore are dropped.
        if (!w)
            w = pick_window(true);
        if (!w)
            return;
        // The middle of the window is used where the head holds no numbers.
        double fx = 0.5, fy = 0.5;
        std::sscanf(head.c_str(), "%lf %lf", &fx, &fy);
        // Scaling by the size less one keeps the point inside: 0.999 of a window 200 wide gives
        // 198, and a fraction rounded up to 1.000 gives 199, the last pixel.
        move_to(w->x + static_cast<int>(fx * (w->w - 1)), w->y + static_cast<int>(fy * (w->h - 1)));
        click(a.verb == "rclick" ? 3 : 1, a.verb == "dclick" ? 2 : 1);
    }
    else if (a.verb == "iconify" || a.verb == "close")
    {
        const Win* w = find_window(target);
        if (w)
            click_window_center(a.verb == "iconify" ? w->iconify_button : w->close_button);
    }
    else if (a.verb == "restore")
    {
        // a click on its icon; where no icon can be clicked, as a task bar does: mapped again
        const Win* w = find_window(target);
        if (!w)
            return;
        Window icon = 0;
        for (const auto& [client, ic] : icons_)
            if (client == w->client)
                icon = ic;
        if (icon && clickable(icon))
        {
            click_window_center(icon);
        }
        else
        {
            // Mapping an iconic window is the standard request to the window manager to bring it
            // back to its normal state.
            XMapRaised(g_dpy, w->client);
            settle(50);
        }
    }
    else if (a.verb == "sim")
    {
        if (a.args == "stop")
            stop_sim(SIGTERM);
        else if (a.args == "kill")
            stop_sim(SIGKILL);
        else if (a.args == "start" && sim_ <= 0)
            start_sim();
    }
    else if (a.verb == "pause")
    {
        // The wait keeps calling watch(), so pings, reports and exits are handled during a long
        // pause, and a failure ends it early.
        const auto until = Clock::now() + std::chrono::milliseconds(std::atoi(a.args.c_str()));
        while (Clock::now() < until && watch())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// True when the window's middle is not covered by a window above it.
bool Soak::clickable(Window icon) const
{
    int x, y, w, h;
    bool mapped;
    if (!geometry(icon, x, y, w, h, mapped) || !mapped)
        return false;
    const int cx = x + w / 2, cy = y + h / 2;
    // The list runs from bottom to top, so the windows that come after the icon in it are the ones
    // that can cover it.
    bool above = false;
    for (Window top : children(DefaultRootWindow(g_dpy)))
    {
        if (top == icon)
        {
            above = true;
            continue;
        }
        if (!above)
            continue;
        int tx, ty, tw, th;
        bool tm;
        if (geometry(top, tx, ty, tw, th, tm) && tm && cx >= tx && cx < tx + tw && cy >= ty && cy < ty + th)
            return false;
    }
    return true;
}

// A window that has just become an icon takes the window manager's window that has just come up.
void Soak::track_icons(const std::vector<Win>& before)
{
    // wins_ must already hold the new look, and others_ still the old one. The difference between
    // the two lists of foreign windows is what has come up in between.
    const std::vector<Window> now = others_of(wins_);
    std::vector<Window> fresh;
    for (Window o : now)
        if (std::find(others_.begin(), others_.end(), o) == others_.end())
            fresh.push_back(o);
    others_ = now;
    for (const Win& w : wins_)
    {
        if (!w.iconic || fresh.empty())
            continue;
        // A window that was an icon at the last look keeps the pair it has; a new foreign window
        // then has nothing to do with it.
        const bool was = std::any_of(before.begin(), before.end(),
                                     [&w](const Win& b) { return b.client == w.client && b.iconic; });
        if (was)
            continue;
        icons_.erase(
            std::remove_if(icons_.begin(), icons_.end(), [&w](const auto& p) { return p.first == w.client; }),
            icons_.end());
        icons_.emplace_back(w.client, fresh.front());
        // An icon is given out once. If two windows become icons between two looks, they take the
        // new windows in stacking order.
        fresh.erase(fresh.begin());
    }
}

void Soak::ping()
{
    const Atom protocols = atom("WM_PROTOCOLS");
    const Atom net_ping = atom("_NET_WM_PING");
    ++ping_id_;
    for (const Win& w : wins_)
    {
        // Popups are not managed, so a window manager would not ping them either.
        if (w.popup)
            continue;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w.client;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(net_ping);
        // The protocol has a timestamp in this place. The counter fills it, and watch() accepts an
        // answer whatever number it carries.
        e.xclient.data.l[1] = ping_id_;
        e.xclient.data.l[2] = static_cast<long>(w.client);
        // With an empty event mask the server delivers the event to the client that created the
        // window, which is the tool.
        XSendEvent(g_dpy, w.client, False, NoEventMask, &e);
    }
    XFlush(g_dpy);
    last_ping_ = Clock::now();
}

std::string Soak::report_excerpt() const
{
    const std::string err = read_file(tool_err_);
    static const char* marks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                  "runtime error:", "AddressSanitizer:DEADLYSIGNAL", "Fatal: "};
    // npos is the largest value, so the minimum below finds the earliest mark and stays npos when
    // none is there.
    std::size_t from = std::string::npos;
    for (const char* m : marks)
        from = std::min(from, err.find(m));
    // Without a mark, as after a plain signal or a hang, the last 4000 bytes are shown. With one
    // the excerpt goes back to the start of its line, so that the line is printed whole.
    if (from == std::string::npos)
        from = err.size() > 4000 ? err.size() - 4000 : 0;
    else
        from = err.rfind('\n', from) == std::string::npos ? 0 : err.rfind('\n', from) + 1;
    std::string s = err.substr(from, 12000);
    return s;
}

void Soak::fail(const std::string& reason)
{
    // The first reason stands. What follows from it, such as the tool's exit after its report,
    // must not replace it.
    if (failed_)
        return;
    failed_ = true;
    reason_ = reason;
    log("failed", reason);
    // the screen as it was: a tool in its sanitizer's report still shows its windows
    screenshot(o_.out + "/failure.png");
}

// One look at the tool and the simulator; false once the run has failed.
bool Soak::watch(bool now_all)
{
    if (failed_)
        return false;
    // a look costs the X server a few dozen round trips: ten a second are enough, and one right
    // before each action
    if (!now_all && Clock::now() - last_look_ < std::chrono::milliseconds(100))
        return true;
    last_look_ = Clock::now();
    // the simulator ends only when the soak ends it
    if (sim_ > 0)
    {
        // waitpid with WNOHANG returns 0 while the process runs and its id once it has ended, so
        // the look does not block.
        int st = 0;
        if (::waitpid(sim_, &st, WNOHANG) == sim_)
        {
            sim_ = -1;
            fail("the simulator ended by itself (" +
                 std::string(WIFSIGNALED(st) ? "signal " + std::to_string(WTERMSIG(st))
                                             : "exit " + std::to_string(WEXITSTATUS(st))) +
                 ")");
            return false;
        }
    }
    // a report in the tool's error output
    const std::string more = read_file(tool_err_, err_seen_);
    // The error output is read before the exit status is asked for, so a report already written
    // gives the reason instead of the bare exit code that follows it.
    if (!more.empty())
    {
        static const char* marks[] = {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                      "runtime error:", "AddressSanitizer:DEADLYSIGNAL", "Fatal: "};
        // only whole lines count
        const std::size_t nl = more.rfind('\n');
        if (nl != std::string::npos)
        {
            const std::string lines = more.substr(0, nl + 1);
            // An unfinished line is read again at the next look, so a mark cut in two is still
            // found. With 150 new bytes and the last line end at position 119 the count moves by
            // 120 and 30 bytes are left.
            err_seen_ += nl + 1;
            for (const char* m : marks)
            {
                const std::size_t p = lines.find(m);
                if (p != std::string::npos)
                {
                    const std::size_t e = lines.find('\n', p);
                    fail("the tool reported: " + lines.substr(p, e - p));
                    // the report is written in full before the process ends
                    for (int i = 0; i < 100 && ::waitpid(tool_, nullptr, WNOHANG) == 0; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return false;
                }
            }
        }
    }
    int st = 0;
    if (tool_ > 0 && ::waitpid(tool_, &st, WNOHANG) == tool_)
    {
        tool_ = -1;
        // Exit code 0 is the one ending that does not fail the run. It starts the tool anew with
        // the restart arguments.
        if (WIFEXITED(st) && WEXITSTATUS(st) == 0)
        {
            // the user left the tool (File > Exit, the main window's close button): start it again
            log("tool", "ended (exit 0), started again");
            start_tool(false);
            return true;
        }
        fail(WIFSIGNALED(st) ? "the tool died of signal " + std::to_string(WTERMSIG(st)) + " (" +
                                   strsignal(WTERMSIG(st)) + ")"
                             : "the tool ended with exit code " + std::to_string(WEXITSTATUS(st)));
        return false;
    }
    // the windows; a fatal box ends the run
    const std::vector<Win> before = std::move(wins_);
    // From here on all pointers into the former list are void. The former list is kept in before
    // because track_icons() compares the two looks.
    wins_ = windows_of(tool_);
    track_icons(before);
    for (const Win& w : wins_)
    {
        if (w.title == "Fatal")
        {
            fail("a fatal box");
            return false;
        }
    }
    if (!wins_.empty())
        seen_window_ = true;
    // a reply to an earlier ping
    while (XPending(g_dpy))
    {
        // The queue is emptied each time. The root window's event mask also brings in the
        // creation, mapping and moving of windows, and those events are dropped.
        XEvent e;
        XNextEvent(g_dpy, &e);
        if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == atom("_NET_WM_PING"))
            last_pong_ = Clock::now();
    }
    const auto now = Clock::now();
    // At most about two rounds of pings a second. An answer from one of the tool's windows is
    // enough to count as alive.
    if (now - last_ping_ > std::chrono::milliseconds(500))
        ping();
    // As long as the tool has no window there is nothing to ping and last_pong_ stays at the start
    // time, so the same test also catches a tool that does not come up. seen_window_ picks the
    // wording.
    if (now - last_pong_ > std::chrono::seconds(o_.hang))
    {
        fail(seen_window_
                 ? "a hang: no answer to the window manager's ping for " + std::to_string(o_.hang) + " s"
                 : "a hang: no window " + std::to_string(o_.hang) + " s after the start");
        return false;
    }
    return true;
}

void Soak::end_tool()
{
    if (tool_ <= 0)
        return;
    // Goes by the wording: both hang messages in watch() start with "a hang". Whoever rewords them
    // must keep this test in step, or the stacks are no longer collected.
    if (failed_ && reason_.rfind("a hang", 0) == 0)
    {
        // where it hangs: every thread's stack, from the debugger when there is one
        if (have_program("gdb"))
        {
            const std::string cmd = "timeout 120 gdb -p " + std::to_string(tool_) +
                                    " -batch -ex 'thread apply all bt 40' >" + o_.out +
                                    "/hang-stacks.txt 2>&1";
            // A debugger that fails does not stop the shutdown. The result is taken and left
            // unused.
            if (std::system(cmd.c_str()) != 0)
            {
            }
        }
        // and the address sanitizer's own stack of the main thread, whose thread id is the
        // process id
        ::syscall(SYS_tgkill, tool_, tool_, SIGSEGV);
        ::kill(tool_, SIGCONT);
        // Up to ten seconds for the process to write its report and end before the ordinary
        // shutdown below.
        for (int i = 0; i < 100 && ::waitpid(tool_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(tool_, SIGTERM);
    // Five seconds to end on SIGTERM, in 50 steps of 100 ms. After that SIGKILL, which cannot be
    // ignored, makes sure that the blocking wait returns.
    for (int i = 0; i < 50; ++i)
    {
        if (::waitpid(tool_, nullptr, WNOHANG) == tool_)
        {
            tool_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(tool_, SIGKILL);
    ::waitpid(tool_, nullptr, 0);
    tool_ = -1;
}

// Returns 0 for a passed run, 1 for a failed one and 2 when the replay file cannot be read, which
// is found out before a process is started.
int Soak::run()
{
    tool_err_ = o_.out + "/tool.err";
    tool_out_ = o_.out + "/tool.out";
    sim_err_ = o_.out + "/sim.err";
    const std::string log_file = o_.out + "/actions";
    if (!o_.replay.empty())
    {
        std::ifstream in(o_.replay);
        if (!in)
        {
            std::fprintf(stderr, "tamsoak: cannot read %s\n", o_.replay.c_str());
            return 2;
        }
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream s(line);
            Action a;
            // A line that does not begin with a number and a verb is passed over.
            if (!(s >> a.t_ms >> a.verb))
                continue;
            std::getline(s, a.args);
            // Removes just the one space that log() put in. Further spaces belong to the
            // arguments, such as a typed text that begins with a space.
            if (!a.args.empty() && a.args[0] == ' ')
                a.args.erase(0, 1);
            // These lines are the soak's own notes, not actions of the user. A restart after a
            // clean exit comes about again by itself in the replay.
            if (a.verb == "tool" || a.verb == "failed" || a.verb == "seed" || a.verb == "end")
                continue;
            replay_.push_back(a);
        }
    }
    if (!o_.menus.empty())
    {
        std::ifstream in(o_.menus);
        std::string line;
        while (std::getline(in, line))
        {
            std::istringstream s(line);
            std::vector<std::string> path;
            std::string k;
            // One menu path a line, its keys separated by blanks. perform() adds Alt to the first
            // key.
            while (s >> k)
                path.push_back(k);
            if (!path.empty())
                menus_.push_back(path);
        }
    }
    // A replay of the log in the same output directory writes to another name, as opening the log
    // would empty the file being replayed.
    log_.open(log_file == o_.replay ? log_file + ".again" : log_file);
    start_ = Clock::now();
    // the first line names the seed: a replay gives the simulator's line faults the same one
    log("seed", std::to_string(o_.seed) + (o_.replay.empty() ? "" : " (a replay of " + o_.replay + ")"));
    // the answers to the pings come to the root window, as to a window manager
    XSelectInput(g_dpy, DefaultRootWindow(g_dpy), SubstructureNotifyMask | StructureNotifyMask);
    // The simulator goes first, so that its link is normally in place when the tool starts.
    start_sim();
    start_tool(true);
    // the first action waits for the first window
    while (watch() && !seen_window_)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t0 = Clock::now();
    auto next = Clock::now();
    while (!failed_)
    {
        if (!watch())
            break;
        const auto now = Clock::now();
        if (replay_.empty())
        {
            // Measured from the first window and not from start_, so a slow start does not shorten
            // the time of random input.
            if (now - t0 >= std::chrono::duration<double>(o_.seconds))
                break;
            if (now >= next)
            {
                // The action is chosen from wins_, so the list is refreshed right before, past the
                // limit of ten looks a second.
                if (!watch(true))
                    break;
                next_action();
                // a user's pace, now and then a burst
                next = Clock::now() +
                       std::chrono::milliseconds(rng_.chance(0.2) ? rng_.in(10, 60) : rng_.in(80, 450));
            }
        }
        else
        {
            if (replay_next_ >= replay_.size())
            {
                // the last action's effects still count
                const auto until = Clock::now() + std::chrono::seconds(5);
                // An ending, report or fatal box that the last action causes a little later is
                // still seen in these five seconds.
                while (Clock::now() < until && watch())
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                break;
            }
            const Action& a = replay_[replay_next_];
            // The logged times count from start_, so they are compared with it here. An action
            // does not come early; when the replay is late, the overdue ones follow in order, one
            // each time round the loop.
            if (now - start_ >= std::chrono::milliseconds(a.t_ms))
            {
                ++replay_next_;
                if (watch(true))
                    perform(a);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Taken before the shutdown, so the debugger and the waits in end_tool() do not count as
    // running time.
    const double took = std::chrono::duration<double>(Clock::now() - start_).count();
    end_tool();
    stop_sim(SIGTERM);
    if (!failed_)
    {
        log("end", "passed");
        std::printf("soak: passed: %d actions in %.0f s, the tool started %d time%s, seed %llu\n", actions_,
                    took, starts_, starts_ == 1 ? "" : "s", static_cast<unsigned long long>(o_.seed));
        return 0;
    }
    // the report first, the summary last, where the end of a log shows it
    std::printf("soak: FAILED after %.0f s and %d actions: %s\n", took, actions_, reason_.c_str());
    std::printf("soak: the tool's error output from the report on (all of it in %s):\n", tool_err_.c_str());
    std::istringstream rep(report_excerpt());
    std::string line;
    int n = 0;
    // At most 80 lines of the excerpt are printed, which keeps the actions and the summary below
    // it in reach.
    while (std::getline(rep, line) && n++ < 80)
        std::printf("    %s\n", line.c_str());
    std::printf("soak: the last actions (milliseconds since the start):\n");
    for (const std::string& l : last_)
        std::printf("    %s\n", l.c_str());
    struct stat st;
    if (::stat((o_.out + "/hang-stacks.txt").c_str(), &st) == 0)
        std::printf("soak: the stacks of the hanging tool: %s/hang-stacks.txt\n", o_.out.c_str());
    std::printf("soak: the screen at the failure: %s/failure.png; every action: %s\n", o_.out.c_str(),
                log_file.c_str());
    std::printf("soak: FAILED after %.0f s and %d actions: %s\n", took, actions_, reason_.c_str());
    if (o_.replay.empty())
        std::printf("soak: seed %llu\n", static_cast<unsigned long long>(o_.seed));
    else
        std::printf("soak: replay of %s (seed %llu)\n", o_.replay.c_str(),
                    static_cast<unsigned long long>(o_.seed));
    if (!o_.hint.empty())
        std::printf("soak: to replay them: %s --replay %s\n", o_.hint.c_str(), log_file.c_str());
    std::fflush(stdout);
    return 1;
}

// Returns the exit code for a wrong call, so that main can return its result directly.
int usage()
{
    std::fputs(
        "usage: tamsoak run --tool PATH --workdir DIR --sim PATH --link PATH --out DIR [--seed N]\n"
        "                   [--seconds S | --replay FILE] [--menus FILE] [--hang S] [--tool-arg A]...\n"
        "                   [--restart-arg A]... [--sim-arg A]... [--replay-hint CMD] [--without KIND,...]\n"
        "       tamsoak shot FILE.png\n"
        "       tamsoak windows PID\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string cmd = argv[1];
    g_dpy = XOpenDisplay(nullptr);
    if (!g_dpy)
    {
        std::fprintf(stderr, "tamsoak: cannot open the display %s\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    // Must come before the first window query, since from then on a window may vanish between two
    // requests.
    XSetErrorHandler(ignore_errors);
    if (cmd == "shot" && argc == 3)
        return screenshot(argv[2]) ? 0 : 1;
    if (cmd == "windows" && argc == 3)
    {
        // Runs the same search as the soak, which makes it a check of whether frames and title
        // buttons are recognised under a given window manager setup.
        for (const Win& w : windows_of(static_cast<pid_t>(std::atol(argv[2]))))
            std::printf("0x%lx frame 0x%lx %s%s%s %dx%d+%d+%d buttons 0x%lx 0x%lx \"%s\"\n", w.client,
                        w.frame, w.popup ? "popup " : "", w.iconic ? "iconic " : "",
                        w.mapped ? "mapped" : "unmapped", w.w, w.h, w.x, w.y, w.iconify_button,
                        w.close_button, w.title.c_str());
        return 0;
    }
    if (cmd != "run")
        return usage();
    Options o;
    for (int i = 2; i < argc; ++i)
    {
        const std::string a = argv[i];
        // All options take a value, so one at the end of the line without a value is an error. The
        // value is consumed by the ++i below.
        if (i + 1 >= argc)
            return usage();
        const std::string v = argv[++i];
        if (a == "--tool")
            o.tool = v;
        else if (a == "--workdir")
            o.workdir = v;
        else if (a == "--sim")
            o.sim = v;
        else if (a == "--link")
            o.link = v;
        else if (a == "--out")
            o.out = v;
        else if (a == "--menus")
            o.menus = v;
        else if (a == "--replay")
            o.replay = v;
        else if (a == "--replay-hint")
            o.hint = v;
        else if (a == "--seed")
            o.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (a == "--seconds")
            o.seconds = std::atof(v.c_str());
        else if (a == "--hang")
            o.hang = std::atoi(v.c_str());
        else if (a == "--tool-arg")
            o.tool_args.push_back(v);
        else if (a == "--restart-arg")
            o.restart_args.push_back(v);
        else if (a == "--sim-arg")
            o.sim_args.push_back(v);
        else if (a == "--without")
        {
            std::istringstream in(v);
            std::string k;
            while (std::getline(in, k, ','))
                o.without.push_back(k);
        }
        else
            return usage();
    }
    // --workdir may be left out: spawn() then stays in the current directory.
    if (o.tool.empty() || o.sim.empty() || o.link.empty() || o.out.empty())
        return usage();
    int xtest_ev, xtest_err, xtest_major, xtest_minor;
    if (!XTestQueryExtension(g_dpy, &xtest_ev, &xtest_err, &xtest_major, &xtest_minor))
    {
        std::fprintf(stderr, "tamsoak: the X server has no XTEST extension\n");
        return 2;
    }
    // A closed pipe then shows up as a failed write and does not end the soak. Ignored signals
    // stay ignored over execv, so the tool and the simulator start with this setting too.
    signal(SIGPIPE, SIG_IGN);
    Soak soak(o);
    return soak.run();
}
