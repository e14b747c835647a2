/*
 * Shows message boxes, sounds the bell, exchanges clipboard data and runs a searchable help
 * window, with a plainer way for a process that has no Qt application. Boxes, fatal exits, beeps
 * and help requests look first for an installed hook, which a mutex guards. A help request becomes
 * a page file in page_in and passes through present_help to the GUI thread, where open_help_window
 * builds or reuses the one window. The window's widgets and the page cache are used on that thread
 * only. While a modal dialog runs, the window is tied to it.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QTextBrowser>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/codepage.h"
#include "platform/program.h"

namespace pf
{
namespace
{

std::mutex g_hooks;
BoxResponder g_box;
FatalHook g_fatal;
BeepHook g_beep;
HelpResponder g_help;

// Takes the hook by reference so that the copy is made under the lock. Callers run the copy after
// the lock is gone, so a hook may itself set or clear hooks without a deadlock.
template <class F> F hook(const F& f)
{
    std::lock_guard<std::mutex> lock(g_hooks);
    return f;
}

QString qt(const std::string& cp1252)
{
    return QString::fromStdString(cp1252_to_utf8(cp1252));
}

// Null without an application object, and also when that object is a QCoreApplication or
// QGuiApplication, which cannot show widgets.
QApplication* widget_app()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

bool on_gui_thread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Runs f on the GUI thread and waits for it.
template <class F> void run_on_gui(F f)
{
    // On the GUI thread f must be called directly: a blocking queued call to one's own thread
    // would wait for itself forever. Because both ways wait, f may capture the caller's locals by
    // reference.
    if (on_gui_thread())
        f();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::BlockingQueuedConnection);
}

int first_button(unsigned type)
{
    // The low four bits choose the button set, the next four the icon. MB_YESNO | MB_ICONQUESTION
    // is 0x24; masked with 0x0F it is 4, so the answer is IDYES.
    switch (type & 0x0F)
    {
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
        return IDYES;
    case MB_RETRYCANCEL:
        return IDRETRY;
    default:
        return IDOK;
    }
}

int show_box(const std::string& text, const std::string& title, unsigned type)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type & 0xF0)
    {
    case MB_ICONSTOP:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The escape button is the answer when the user presses Esc or closes the box. Yes/No has no
    // Cancel, so No takes that part, and Abort does in its set.
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (type & 0x0F)
    {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        escape = QMessageBox::Abort;
        break;
    case MB_YESNOCANCEL:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case MB_RETRYCANCEL:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    default:
        break;
    }
    QMessageBox box(icon, qt(title), qt(text), buttons);
    box.setEscapeButton(escape);
    // Turns Qt's button back into the Windows answer; Ok falls under the default.
    switch (box.exec())
    {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

// The clipboard of a process without a GUI.
std::mutex g_clip_mutex;
std::map<unsigned, std::string> g_clip;

QString mime_of(unsigned format)
{
    // The number is part of the type name, so each private format is found only under its own
    // number: format 7 becomes application/x-tamsio-cf-7.
    return QStringLiteral("application/x-tamsio-cf-%1").arg(format);
}

// what a help request opens the window on
enum class HelpTab
{
    Page,
    Search
};

// The window deletes itself when closed, and QPointer then turns null, which is how later calls
// learn that they must build a new one. Test these before use wherever the window may be gone.
QPointer<QWidget> g_help_window;
QPointer<QTextBrowser> g_help_browser;
QPointer<QTabWidget> g_help_tabs;
QPointer<QLineEdit> g_help_words;
QPointer<QListWidget> g_help_found;
QPointer<QLabel> g_help_none;
// the modal dialog the help window stands for, while it has one
QPointer<QWidget> g_help_owner;
// the folder of the pages shown: the help files of one language
QString g_help_folder;
// Kept apart from the window, so the texts outlive it and are applied to the next one.
HelpTexts g_help_texts;

// The words of a text as the search compares them: runs of letters and digits, in lower case.
std::vector<QString> words_of(const QString& text)
{
    // "Print-out: F1" gives "print", "out" and "f1": any other character ends a word, and several
    // in a row add no empty words.
    std::vector<QString> out;
    QString word;
    for (QChar c : text)
    {
        if (c.isLetterOrNumber())
            word += c.toLower();
        else if (!word.isEmpty())
        {
            out.push_back(word);
            word.clear();
        }
    }
    // A word that reaches the end of the text has no separator after it to store it in the loop.
    if (!word.isEmpty())
        out.push_back(word);
    return out;
}

struct HelpPage
{
    QString path, title;
    std::vector<QString> words; // sorted, each once
};

// The pages of a help folder with their words, read once per folder.
const std::vector<HelpPage>& pages_of(const QString& folder)
{
    // Entries are never removed and map nodes do not move, so the returned reference, and pointers
    // to its pages, stay valid while other folders are added. Pages changed on disk after the
    // first search are not read again.
    static std::map<QString, std::vector<HelpPage>> cache;
    auto it = cache.find(folder);
    if (it != cache.end())
        return it->second;
    std::vector<HelpPage> pages;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& name : files)
    {
        QFile f(folder + QLatin1Char('/') + name);
        // A page that cannot be opened is left out; the others can still be found.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.readAll()));
        HelpPage p;
        p.path = f.fileName();
        p.title = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
        // A page without a title is listed under its file name.
        if (p.title.isEmpty())
            p.title = name;
        // The title's words are added to those of the body, so a page is also found by its title
        // alone.
        p.words = words_of(p.title + QLatin1Char(' ') + doc.toPlainText());
        // holds() does a binary search, which needs the words sorted; unique() in turn removes
        // only neighbouring duplicates.
        std::sort(p.words.begin(), p.words.end());
        p.words.erase(std::unique(p.words.begin(), p.words.end()), p.words.end());
        pages.push_back(std::move(p));
    }
    return cache.emplace(folder, std::move(pages)).first->second;
}

// A page holds a typed word when one of its words begins with it.
bool holds(const HelpPage& p, const QString& word)
{
    // Words that begin with the typed one sort directly from its place on, so looking at the first
    // word not less than it is enough. Among "page", "print", "printer", the typed "prin" lands on
    // "print" and matches; "pi" lands there too and does not.
    auto at = std::lower_bound(p.words.begin(), p.words.end(), word);
    return at != p.words.end() && at->startsWith(word);
}

// The pages that hold every word typed, by title.
void list_found()
{
    if (!g_help_found || !g_help_words)
        return;
    g_help_found->clear();
    const std::vector<QString> typed = words_of(g_help_words->text());
    // Without this return, punctuation or blanks alone would list the whole folder, since all_of
    // is true for an empty set of words. The "none" line is hidden because nothing was searched
    // for.
    if (typed.empty() || g_help_folder.isEmpty())
    {
        g_help_none->hide();
        return;
    }
    std::vector<const HelpPage*> found;
    for (const HelpPage& p : pages_of(g_help_folder))
        if (std::all_of(typed.begin(), typed.end(), [&](const QString& w) { return holds(p, w); }))
            found.push_back(&p);
    std::sort(found.begin(), found.end(),
              [](const HelpPage* a, const HelpPage* b) { return a->title.localeAwareCompare(b->title) < 0; });
    for (const HelpPage* p : found)
    {
        // Giving the list as parent both adds the item and hands over its ownership; the next
        // clear() deletes it.
        auto* item = new QListWidgetItem(p->title, g_help_found);
        item->setData(Qt::UserRole, p->path);
    }
    // A chosen first row lets Return in the words field open the best-sorted page without a step
    // into the list.
    if (!found.empty())
        g_help_found->setCurrentRow(0);
    g_help_none->setVisible(found.empty());
}

// The page chosen in the list opens on the first tab.
void open_found(QListWidgetItem* item)
{
    if (!item || !g_help_browser)
        return;
    g_help_browser->setSource(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
    g_help_tabs->setCurrentIndex(0);
    g_help_browser->setFocus();
}

// Return in the words field opens the page chosen in the list; Down goes into the list.
class WordsKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Other events, and key presses once the widgets are gone, go on to their normal handling.
        if (e->type() != QEvent::KeyPress || watched != g_help_words || !g_help_found)
            return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && g_help_found->currentItem())
        {
            open_found(g_help_found->currentItem());
            // True consumes the key, so the line edit does not see it as well.
            return true;
        }
        if (key == Qt::Key_Down && g_help_found->count() > 0)
        {
            g_help_found->setFocus();
            return true;
        }
        return false;
    }
};

void apply_help_texts()
{
    // Without a window there is nothing to label yet; make_help_window calls this again when it
    // has built one.
    if (!g_help_tabs)
        return;
    auto text = [](const std::string& t, const char* fallback)
    { return t.empty() ? QString::fromLatin1(fallback) : qt(t); };
    g_help_tabs->setTabText(0, text(g_help_texts.contents, "Contents"));
    g_help_tabs->setTabText(1, text(g_help_texts.search, "Search"));
    if (auto* label = g_help_tabs->findChild<QLabel*>(QStringLiteral("help_words_label")))
        label->setText(text(g_help_texts.words, "Words to find:"));
    g_help_none->setText(text(g_help_texts.none, "No page holds these words."));
}

// Beside the dialog, on its screen: to the right where there is room, else to the left, else
// narrowed to the wider side; only a screen too small for that puts it over the dialog.
void place_beside(QWidget* help, QWidget* dialog)
{
    constexpr int kGap = 8;
    constexpr int kNarrowest = 320;
    // QRect::right() is the last column inside the rectangle, hence the + 1 further down. With a
    // dialog ending at column 799 on a screen ending at 1919, rightRoom is 1919 - 799 - 8 = 1112;
    // a window 640 wide fits and starts at 808.
    const QRect d = dialog->frameGeometry();
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size = help->size().boundedTo(avail.size());
    // the window manager's frame around the help window, as far as it is known
    const QSize frame = help->frameGeometry().size() - help->geometry().size();
    const int rightRoom = avail.right() - d.right() - kGap;
    const int leftRoom = d.left() - kGap - avail.left();
    // Width and height are compared with the frame included, because move() places the frame;
    // resize() takes the size without it.
    int w = size.width() + frame.width();
    const int h = size.height() + frame.height();
    int x;
    if (w <= rightRoom)
        x = d.right() + 1 + kGap;
    else if (w <= leftRoom)
        x = d.left() - kGap - w;
    else if (std::max(rightRoom, leftRoom) >= kNarrowest)
    {
        // The window gets the full width of the wider side, less its frame. Equal sides prefer the
        // right.
        w = std::max(rightRoom, leftRoom);
        size.setWidth(w - frame.width());
        x = rightRoom >= leftRoom ? d.right() + 1 + kGap : d.left() - kGap - w;
    }
    else
        x = std::max(avail.left(), avail.right() + 1 - w);
    // The inner max keeps the upper limit from falling below the lower one when the window is
    // taller than the screen; std::clamp requires that order. The title bar then stays at the top
    // edge.
    const int y = std::clamp(d.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - h));
    help->resize(size);
    help->move(x, y);
}

void hand_to(QWidget* owner);

// When the help window's dialog closes, the help window goes to the dialog still running below
// it, or is a window of its own again; it stays open either way.
class HelpFollower : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Hide arrives however the dialog ends, whether accepted, rejected or closed. A former
        // owner no longer matches g_help_owner and is ignored.
        if (e->type() == QEvent::Hide && g_help_window && watched == g_help_owner)
        {
            // The dialog being hidden may still be reported as the active modal one, and the help
            // window cannot stand for itself; both cases leave it without an owner.
            QWidget* below = QApplication::activeModalWidget();
            hand_to(below == watched || below == g_help_window ? nullptr : below);
        }
        // The event is only watched: the dialog must still get it.
        return false;
    }
};

HelpFollower* follower()
{
    // One filter object serves every owner, because removeEventFilter needs the same pointer that
    // was installed. The application object owns it.
    static HelpFollower* f = new HelpFollower(QCoreApplication::instance());
    return f;
}

// A modal dialog blocks every window but its own and those it stands for: the help window stands
// for `owner` (the window manager keeps it with it), so it can be read, followed and closed while
// the dialog runs. No owner: a window of its own.
void hand_to(QWidget* owner)
{
    // The filter comes off the old owner before the new one is stored, so at most one dialog is
    // watched, and handing over to the same owner does not double it.
    if (g_help_owner)
        g_help_owner->removeEventFilter(follower());
    g_help_owner = owner;
    if (owner)
        owner->installEventFilter(follower());
    // winId() makes Qt create the native window now; before that windowHandle() may be null and
    // there would be nothing to set the parent on.
    g_help_window->winId();
    if (QWindow* w = g_help_window->windowHandle())
        w->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}

// Help asked for while a modal dialog runs is the dialog's; it opens beside the dialog, and an
// open help window stays where it is unless it covers the dialog.
void follow_modal_dialog()
{
    // Null when no modal dialog runs; hand_to(nullptr) then releases the window from an earlier
    // dialog.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == g_help_window)
        return;
    // The transient parent is compared as well as the owner, since it can differ from what hand_to
    // set even though the owner is unchanged.
    if (modal != g_help_owner ||
        (g_help_window->windowHandle() && g_help_window->windowHandle()->transientParent() !=
                                              (modal ? modal->window()->windowHandle() : nullptr)))
        hand_to(modal);
    if (modal &&
        (!g_help_window->isVisible() || g_help_window->frameGeometry().intersects(modal->frameGeometry())))
        place_beside(g_help_window, modal);
}

void make_help_window()
{
    auto* w = new QWidget(nullptr, Qt::Window);
    // Closing destroys the window and its children, which clears the QPointers above. Typed words
    // and results go with it.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(w);
    tabs->setObjectName(QStringLiteral("help_tabs"));
    layout->addWidget(tabs);
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("help_page"));
    browser->setOpenLinks(true);
    tabs->addTab(browser, QString());
    auto* search = new QWidget;
    auto* column = new QVBoxLayout(search);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("help_words_label"));
    column->addWidget(label);
    auto* words = new QLineEdit;
    words->setObjectName(QStringLiteral("help_words"));
    label->setBuddy(words);
    column->addWidget(words);
    auto* found = new QListWidget;
    found->setObjectName(QStringLiteral("help_found"));
    column->addWidget(found, 1);
    auto* none = new QLabel;
    none->setObjectName(QStringLiteral("help_none"));
    none->hide();
    column->addWidget(none);
    tabs->addTab(search, QString());
    // With w as context the connections end when the window is destroyed.
    QObject::connect(words, &QLineEdit::textChanged, w, [](const QString&) { list_found(); });
    QObject::connect(found, &QListWidget::itemActivated, w, [](QListWidgetItem* item) { open_found(item); });
    // The field owns its filter, so the two are deleted together.
    words->installEventFilter(new WordsKeys(words));
    // the page names itself in the reader's language; the window takes that name
    QObject::connect(browser, &QTextBrowser::sourceChanged, w,
                     [w, browser](const QUrl&)
                     {
                         const QString t = browser->documentTitle();
                         w->setWindowTitle(t.isEmpty() ? QStringLiteral("Help") : t);
                     });
    w->resize(640, 480);
    // The pointers must be set before apply_help_texts(), which does nothing while g_help_tabs is
    // null and would leave both tabs without a name.
    g_help_window = w;
    g_help_browser = browser;
    g_help_tabs = tabs;
    g_help_words = words;
    g_help_found = found;
    g_help_none = none;
    apply_help_texts();
}

void open_help_window(const std::string& page, HelpTab tab)
{
    if (!g_help_window)
        make_help_window();
    // From here on the window exists; page is a file found by page_in, not a topic.
    QString file = QString::fromStdString(page);
    const QString folder = QFileInfo(file).absolutePath();
    // Lets the browser find pages and pictures that are named relative to the folder.
    g_help_browser->setSearchPaths({folder});
    g_help_browser->setSource(QUrl::fromLocalFile(file));
    // In the same folder the results on the search tab stay as they are, and so does the chosen
    // row.
    if (folder != g_help_folder)
    {
        // another language's pages: what was found belongs to the old ones
        g_help_folder = folder;
        list_found();
    }
    g_help_tabs->setCurrentIndex(tab == HelpTab::Search ? 1 : 0);
    // Done before show() too, so a hidden window is already placed beside the dialog when it
    // appears.
    follow_modal_dialog();
    // an iconified help window comes back as it was before: every request brings it up
    if (g_help_window->isMinimized())
        g_help_window->setWindowState(g_help_window->windowState() & ~Qt::WindowMinimized);
    g_help_window->show();
    // showing may set the window's own idea of whom it stands for
    follow_modal_dialog();
    g_help_window->raise();
    g_help_window->activateWindow();
    if (tab == HelpTab::Search)
    {
        g_help_words->setFocus();
        // With the old words selected, typing replaces them at once.
        g_help_words->selectAll();
    }
}

bool file_exists(const std::string& p)
{
    // True only for a path this process may read, so an unreadable page is passed over like an
    // absent one.
    return !p.empty() && ::access(p.c_str(), R_OK) == 0;
}

// A topic names a file in the help folder, never a path.
bool topic_ok(const std::string& topic)
{
    // Refusing a leading dot rules out ".."; the loop below admits no slash or backslash, so the
    // topic cannot leave its folder.
    if (topic.empty() || topic[0] == '.')
        return false;
    // The cast matters for letters above 127: isalnum is undefined for a negative char.
    for (char c : topic)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

std::string page_in(const std::string& folder, const std::string& topic)
{
    // The most exact page wins. "HLP_MX_12" tries HLP_MX_12.html, then HLP_MX.html, then
    // index.html; an empty or refused topic goes straight to the index. The result is empty only
    // when no candidate can be read.
    if (topic_ok(topic) && file_exists(folder + "/" + topic + ".html"))
        return folder + "/" + topic + ".html";
    // a message box without a page of its own has the page about messages
    if (topic_ok(topic) && topic.rfind("HLP_MX_", 0) == 0 && file_exists(folder + "/HLP_MX.html"))
        return folder + "/HLP_MX.html";
    if (file_exists(folder + "/index.html"))
        return folder + "/index.html";
    return {};
}

bool present_help(const std::string& page, HelpTab tab = HelpTab::Page)
{
    // True means that the request was handed on, to the responder or the GUI thread; from another
    // thread the window may not be open yet when this returns.
    if (page.empty())
        return false;
    if (HelpResponder r = hook(g_help))
    {
        r(page);
        return true;
    }
    if (!widget_app())
    {
        std::fprintf(stderr, "Help: %s\n", page.c_str());
        return false;
    }
    // The queued call runs after this function has returned, so the lambda copies page and tab
    // rather than referring to them.
    if (on_gui_thread())
        open_help_window(page, tab);
    else
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [page, tab] { open_help_window(page, tab); }, Qt::QueuedConnection);
    return true;
}

} // namespace

void set_box_responder(BoxResponder responder)
{
    std::lock_guard<std::mutex> lock(g_hooks);
    g_box = std::move(responder);
}

int message_box(const std::string& text, const std::string& title, unsigned type)
{
    // Mind the order: the responder takes the title first, this function the text.
    if (BoxResponder r = hook(g_box))
        return r(title, text);
    if (!widget_app())
    {
        std::fprintf(stderr, "%s: %s\n", cp1252_to_utf8(title).c_str(), cp1252_to_utf8(text).c_str());
        return first_button(type);
    }
    int result = IDOK;
    // Writing to result by reference is sound because run_on_gui returns only after the box is
    // answered.
    run_on_gui([&] { result = show_box(text, title, type); });
    return result;
}

void error_box(const std::string& text)
{
    message_box(text, "Error", MB_OK | MB_ICONSTOP);
}

void set_fatal_hook(FatalHook h)
{
    std::lock_guard<std::mutex> lock(g_hooks);
    g_fatal = std::move(h);
}

void fatal_exit(const std::string& text)
{
    // The hook runs before any output, so one that throws leaves nothing printed and no box shown.
    // When it returns, the exit goes on.
    if (FatalHook h = hook(g_fatal))
        h(text);
    std::fprintf(stderr, "Fatal: %s\n", cp1252_to_utf8(text).c_str());
    // Flushes every open output stream, as _Exit need not do so.
    std::fflush(nullptr);
    // The responder's answer is ignored: the process ends whatever it returns.
    if (BoxResponder r = hook(g_box))
        r("Fatal", text);
    else if (widget_app() && on_gui_thread())
        show_box(text, "Fatal", MB_OK | MB_ICONSTOP);
    // A worker thread does not wait for a box: the GUI thread may be
    // waiting for it.  No destructors run: other threads may still hold locks.
    std::_Exit(FATAL_EXIT_CODE);
}

void set_beep_hook(BeepHook h)
{
    std::lock_guard<std::mutex> lock(g_hooks);
    g_beep = std::move(h);
}

void beep(unsigned frequency, unsigned duration_ms)
{
    // The hook replaces the bell altogether and is called on the caller's own thread.
    if (BeepHook h = hook(g_beep))
    {
        h(frequency, duration_ms);
        return;
    }
    if (widget_app())
    {
        if (on_gui_thread())
            QApplication::beep();
        else
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QApplication::beep(); }, Qt::QueuedConnection);
    }
    else if (::isatty(2))
    {
        std::fputc('\a', stderr);
    }
}

bool clipboard_set(unsigned format, const std::string& data)
{
    // The test is for QGuiApplication, not QApplication: Qt's clipboard needs no widgets.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        std::lock_guard<std::mutex> lock(g_clip_mutex);
        g_clip.clear();
        g_clip[format] = data;
        return true;
    }
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    auto* mime = new QMimeData;
    if (format == CF_TEXT)
        mime->setText(qt(data));
    else
        mime->setData(mime_of(format), QByteArray(data.data(), qsizetype(data.size())));
    // The clipboard takes ownership of mime, so it must not be deleted or used afterwards.
    cb->setMimeData(mime);
    return true;
}

std::optional<std::string> clipboard_get(unsigned format)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        std::lock_guard<std::mutex> lock(g_clip_mutex);
        auto it = g_clip.find(format);
        if (it == g_clip.end())
            return std::nullopt;
        return it->second;
    }
    QClipboard* cb = QGuiApplication::clipboard();
    const QMimeData* mime = cb ? cb->mimeData() : nullptr;
    if (!mime)
        return std::nullopt;
    // No value means that the format is absent; an empty string means that it is there without
    // content.
    if (format == CF_TEXT)
    {
        if (!mime->hasText())
            return std::nullopt;
        return utf8_to_cp1252(mime->text().toStdString());
    }
    if (!mime->hasFormat(mime_of(format)))
        return std::nullopt;
    QByteArray b = mime->data(mime_of(format));
    // The explicit length keeps zero bytes within the data.
    return std::string(b.constData(), std::size_t(b.size()));
}

std::string help_page(int language, const std::string& topic)
{
    std::string dir = program_dir();
    // Three digits are all the folder name has room for: language 49 becomes "049", and anything
    // outside 0..999 has no page.
    if (dir.empty() || language < 0 || language > 999)
        return {};
    char lang[8];
    std::snprintf(lang, sizeof lang, "%03d", language);
    return page_in(dir + "/help/" + lang, topic);
}

bool show_help(int language, const std::string& topic)
{
    return present_help(help_page(language, topic));
}

bool win_help(const std::string& help_file, unsigned command, const std::string& topic, unsigned long data)
{
    // Quitting needs no page, so it is handled before the path is looked at, and it succeeds even
    // with no window open.
    if (command == HELP_QUIT)
    {
        close_help();
        return true;
    }
    // Other commands drop the topic, and page_in turns the empty one into index.html.
    const std::string t = command == HELP_CONTEXT ? topic : std::string();
    std::string file = help_file;
    for (char& c : file)
        if (c == '\\')
            c = '/';
    // For "C:\APP\HELP\049\X.HLP" the folder is "C:/APP/HELP/049". A bare file name gives an empty
    // folder, then an empty page, and the call ends in false.
    std::string folder = file.substr(0, file.rfind('/') == std::string::npos ? 0 : file.rfind('/'));
    std::string page = folder.empty() ? std::string() : page_in(folder, t);
    if (page.empty())
    {
        // The folder's last part may name the language: "049" passes the digit test and atoi makes
        // it 49, so the page is sought below the program's own directory. A part such as "HELP",
        // or one longer than three characters, ends the search.
        std::string last = folder.substr(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/') + 1);
        bool digits = !last.empty() && last.size() <= 3;
        for (char c : last)
            digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits)
            page = help_page(std::atoi(last.c_str()), t);
    }
    // Only HELP_TAB with data 1 asks for the search tab. The page is still loaded on the first
    // tab, so one must exist for this too.
    return present_help(page, command == HELP_TAB && data == 1 ? HelpTab::Search : HelpTab::Page);
}

void set_help_texts(const HelpTexts& texts)
{
    // Stored even when no window is open, for the next one to use.
    g_help_texts = texts;
    if (widget_app() && on_gui_thread())
        apply_help_texts();
}

void set_help_responder(HelpResponder responder)
{
    std::lock_guard<std::mutex> lock(g_hooks);
    g_help = std::move(responder);
}

void close_help()
{
    if (!widget_app())
        return;
    auto close = []
    {
        // Tested when the lambda runs, not when it is queued: the user may have closed the window
        // in between.
        if (g_help_window)
            g_help_window->close();
    };
    // From another thread the closing is only queued, so the window can still be open when this
    // returns.
    if (on_gui_thread())
        close();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), close, Qt::QueuedConnection);
}

} // namespace pf
