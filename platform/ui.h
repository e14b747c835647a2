// The few places where the system talks to the user without the GUI kit:
// the owner-less message box, the fatal exit, beep, clipboard and help.
// Texts are the system's 8-bit Windows-1252 strings.
//
// In tests every box and help request can be answered by a responder instead
// of being shown, so nothing blocks.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pf
{

// MessageBoxA button sets and icons (combine one of each) ...
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_OKCANCEL = 0x01;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x02;
constexpr unsigned MB_YESNOCANCEL = 0x03;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_RETRYCANCEL = 0x05;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
// ... and its answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Answers boxes instead of showing them: gets title and text, returns the
// answer (one of the ID values).  An empty function shows boxes again.
using BoxResponder = std::function<int(const std::string& title, const std::string& text)>;
void set_box_responder(BoxResponder responder);

// MessageBoxA without owner.  With a responder its answer; without a
// QApplication the box goes to stderr and the answer is the set's first
// button.  May be called from any thread (the box runs on the GUI thread).
int message_box(const std::string& text, const std::string& title, unsigned type = MB_OK);
// The start-up error box: title "Error", OK button, stop icon.
void error_box(const std::string& text);

// FatalAppExitA: shows the text (stderr always, a box when a QApplication
// exists and no responder is set; a responder gets the title "Fatal"), then
// ends the process with exit code 3.  A fatal hook, when set, runs first; a
// test hook may throw to get out without ending the process.
using FatalHook = std::function<void(const std::string& text)>;
void set_fatal_hook(FatalHook hook);
[[noreturn]] void fatal_exit(const std::string& text);
constexpr int FATAL_EXIT_CODE = 3;

// Beep (frequency in Hz, duration in ms).  Qt can only sound the system bell,
// so both numbers only reach the hook; the call does not wait.
using BeepHook = std::function<void(unsigned frequency, unsigned duration_ms)>;
void set_beep_hook(BeepHook hook);
void beep(unsigned frequency, unsigned duration_ms);

// Clipboard.  Format 1 (CF_TEXT) is plain text, converted to and from
// Windows-1252; any other format number is a private format of this program
// whose bytes other programs do not see as text.  A set replaces everything on
// the clipboard (as EmptyClipboard + SetClipboardData).  GUI thread only;
// without a QGuiApplication a clipboard inside the process stands in.
constexpr unsigned CF_TEXT = 1;
bool clipboard_set(unsigned format, const std::string& data);
std::optional<std::string> clipboard_get(unsigned format);
inline bool clipboard_set_text(const std::string& text)
{
    return clipboard_set(CF_TEXT, text);
}
inline std::optional<std::string> clipboard_text()
{
    return clipboard_get(CF_TEXT);
}

// Help display: HTML pages in "<program dir>/help/<language as %03d>/", one
// "<topic>.html" per topic id and "index.html" for the contents; a topic
// without its own page shows the index.
// The page that would be shown, "" when neither exists.
std::string help_page(int language, const std::string& topic);
// Shows it in the help window (one window, reused); false when there is no
// page.  With a help responder the responder gets the page instead.
bool show_help(int language, const std::string& topic);
// WinHelpA on a help file path such as ".../help/049/TAMSIO.hlp": the pages
// are looked for in the file's folder first, then as help_page with the
// language taken from that folder's name.  Commands 15 (HELP_TAB) and
// 3 (HELP_INDEX) show the contents, 1 (HELP_CONTEXT) the topic, 2 (HELP_QUIT)
// closes the help window.  HELP_TAB with data 1 opens the window on its search
// tab: the words typed there list the pages of that folder that hold them all
// (a page holds a word when one of its words begins with it, whatever the case),
// and the page chosen in the list opens.
constexpr unsigned HELP_CONTEXT = 1;
constexpr unsigned HELP_QUIT = 2;
constexpr unsigned HELP_INDEX = 3;
constexpr unsigned HELP_TAB = 15;
bool win_help(const std::string& help_file, unsigned command, const std::string& topic = "",
              unsigned long data = 0);
// The help window's own texts (the system's 8-bit strings): its two tabs, the
// label of the words field and the line shown when no page holds the words.
// Empty ones keep the English defaults.
struct HelpTexts
{
    std::string contents, search, words, none;
};
void set_help_texts(const HelpTexts& texts);
using HelpResponder = std::function<void(const std::string& page)>;
void set_help_responder(HelpResponder responder);
// Closes the help window when it is open.
void close_help();

} // namespace pf
