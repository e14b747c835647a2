// The application and its event loop; sound, wait cursor, splash, tool tips, modules, file selector.
#include "gw/gwcore.h"
#include "gw/gwcursor.h"
#include "gw/gwfield.h"
#include "gw/gwpost.h"

#include <QApplication>
#include <QWindow>
#include <QEventLoop>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QSplashScreen>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <cctype>
#include <cstdio>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gw/gwcore_p.h"
#include "gw/gwfilter.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/platform.h"

// ---- small services ---------------------------------------------------------------------------------

void GwSound::beep(unsigned freq, unsigned ms)
{
    pf::beep(freq, ms);
}

// Qt keeps override cursors on a stack, so nested objects each push one and pop one, and the wait
// cursor stays until the outermost is gone.
GwWaitObject::GwWaitObject()
{
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
GwWaitObject::~GwWaitObject()
{
    if (qApp)
        QApplication::restoreOverrideCursor();
}

// Any override cursor counts as busy, whoever set it and whatever its shape.
int GwCursor::current()
{
    return qApp && QApplication::overrideCursor() ? kBusy : kArrow;
}

void GwCursor::set(int shape)
{
    if (!qApp)
        return;
    if (shape == kBusy)
    {
        // Pushes only onto an empty stack, so repeated calls do not pile up cursors.
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Every other shape unwinds the whole stack, since a single restore would only uncover the
    // cursor below.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

GwSplash::GwSplash(const char* bitmapName, unsigned ms) : w(nullptr)
{
    QPixmap pm(gw_qs(gw_def_mgr()->bitmap_file(bitmapName ? bitmapName : "")));
    // Without a picture w stays null, and close() has nothing to do.
    if (pm.isNull())
        return;
    auto* s = new QSplashScreen(pm);
    s->show();
    w = s;
    // The timer only closes the window; the object lives on until GwSplash::close() deletes it. If
    // that happens first, the guard is null and the timer, bound to the same object, no longer
    // fires.
    QPointer<QSplashScreen> g = s;
    QTimer::singleShot((int)ms, s,
                       [g]()
                       {
                           if (g)
                               g->close();
                       });
}
GwSplash::~GwSplash()
{
    close();
}
void GwSplash::close()
{
    if (w)
    {
        auto* s = static_cast<QSplashScreen*>(w);
        s->close();
        s->deleteLater();
        // Cleared so that a second close(), such as the one from the destructor, does nothing.
        w = nullptr;
    }
}

static int g_tipDelay = 700;
// Only the initial delay is used; the other two arguments are ignored.
void GwToolTip::set_delay(int initialMs, int, int)
{
    g_tipDelay = initialMs;
    if (qApp)
        qApp->setProperty("gwtipdelay", initialMs);
}
int GwToolTip::delay()
{
    return g_tipDelay;
}
void* GwToolTip::window()
{
    return nullptr;
}

GwModule::GwModule(const char* name)
{
    if (name)
        h = pf::load_library(name);
}
GwModule::~GwModule()
{
    // With unload off the library stays loaded after this object is gone, and pointers obtained
    // from func() remain usable.
    if (h && unload)
        pf::free_library(h);
}
void* GwModule::func(const char* name) const
{
    return h && name ? pf::library_symbol(h, name) : nullptr;
}

// The save argument selects the mode: 1 names a file to write, 2 opens several files, anything
// else opens one. A null pattern means "*".
GwFileSelector::GwFileSelector(GwCore* parent, const char* title, const char* pattern, const char* dir,
                               int save)
    : parent_(parent), title_(title ? title : ""), pattern_(pattern ? pattern : "*"), dir_(dir ? dir : ""),
      save_(save)
{
}
// File names and folders need room: a selector opens at least this wide and high.
static constexpr int kFileSelectorMinWidth = 720;
static constexpr int kFileSelectorMinHeight = 440;

// "*.mda" -> "*.[mM][dD][aA]": the extension whatever its case
static std::string any_case(const std::string& glob)
{
    std::string out;
    for (char ch : glob)
    {
        // The character functions of the C library are defined only for unsigned char values and
        // EOF, so a negative char, as in an accented name, must be converted first.
        const unsigned char u = static_cast<unsigned char>(ch);
        if (std::isalpha(u))
        {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        }
        else
            out += ch;
    }
    return out;
}

// Takes pairs of description and globs separated by '|', with the globs separated by ';' or
// blanks, and builds Qt's filter string. "Projects|*.prj;*.bak" becomes "Projects (*.[pP][rR][jJ]
// *.[bB][aA][kK])"; further pairs are joined with ";;".
std::string gw_file_filter(const char* pattern)
{
    std::vector<std::string> pieces;
    std::string p = pattern ? pattern : "";
    for (std::size_t from = 0;;)
    {
        const std::size_t bar = p.find('|', from);
        pieces.push_back(p.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    // a bare pattern describes itself
    if (pieces.size() == 1)
        pieces.push_back(pieces[0]);
    std::string out;
    // Goes by pairs, so a last description without globs is dropped: "A|*.a|B" yields only the
    // entry for A.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
    {
        std::string globs;
        std::string list = pieces[i + 1];
        for (char& ch : list)
            if (ch == ';')
                ch = ' ';
        std::size_t from = 0;
        while (from < list.size())
        {
            const std::size_t sp = list.find(' ', from);
            const std::string g = list.substr(from, sp == std::string::npos ? std::string::npos : sp - from);
            if (!g.empty())
                globs += (globs.empty() ? "" : " ") + any_case(g);
            if (sp == std::string::npos)
                break;
            from = sp + 1;
        }
        // An empty glob list, as in "All|", matches every file.
        if (globs.empty())
            globs = "*";
        if (!out.empty())
            out += ";;";
        // Qt reads the globs from the last parentheses of an entry
        out += pieces[i] + " (" + globs + ")";
    }
    return out;
}

static QFileDialog* make_file_dialog(QWidget* parent, const std::string& title, const std::string& dir,
                                     const std::string& pattern, int save)
{
    auto* dlg = new QFileDialog(parent, gw_qs(title), gw_qs(dir), gw_qs(gw_file_filter(pattern.c_str())));
    // go() searches for the child "fileNameEdit", which exists in Qt's own dialog and not in a
    // native one.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    dlg->setAcceptMode(save == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(save == 1   ? QFileDialog::AnyFile
                     : save == 2 ? QFileDialog::ExistingFiles
                                 : QFileDialog::ExistingFile);
    dlg->setMinimumSize(kFileSelectorMinWidth, kFileSelectorMinHeight);
    return dlg;
}

int GwFileSelector::go()
{
    QWidget* pw = parent_ ? (QWidget*)parent_->window() : nullptr;
    // "*.prj" patterns match without regard to case
    std::unique_ptr<QFileDialog> dlg(make_file_dialog(pw, title_, dir_, pattern_, save_));
    // multiple_ has an effect only with save_ 0; the other values have already fixed the mode.
    if (multiple_ && !save_)
        dlg->setFileMode(QFileDialog::ExistingFiles);
    // the name the caller proposes stands in the name field (a folder in it is opened)
    const std::string proposed = file_.str();
    if (!proposed.empty())
        dlg->selectFile(gw_qs(proposed));
    // In test mode the dialog is built and described in a record but never run; take_file()
    // supplies the answer in place of the user.
    if (gwtest::enabled())
    {
        std::string f;
        gwtest::Shown s;
        s.resource = "IDD_FILESELECTOR";
        s.text = title_;
        // what the user sees proposed: the name field and the folder it opens in
        if (auto* name = dlg->findChild<QLineEdit*>("fileNameEdit"))
            s.proposed = G(name->text()).str();
        s.folder = G(dlg->directory().absolutePath()).str();
        s.width = dlg->sizeHint().expandedTo(dlg->minimumSize()).width();
        s.filter = G(dlg->selectedNameFilter()).str();
        s.texts = gw_shown_texts(dlg.get());
        // No prepared answer is recorded as -1 and an empty one as 0. Both return 0 to the caller,
        // like a cancelled dialog.
        if (!gwtest::take_file(f))
        {
            s.result = -1;
            gwtest::record(s);
            return 0;
        }
        s.answered = true;
        s.result = f.empty() ? 0 : 1;
        gwtest::record(s);
        if (f.empty())
            return 0;
        file_ = GwString(f.c_str());
        return 1;
    }
    // Cancelling leaves file_ as it was, with the name the caller proposed.
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return 0;
    // Several files come back as one string joined with '|', for example "/a/x|/a/y"; the caller
    // has to split it.
    QString f =
        save_ == 2 || (multiple_ && !save_) ? dlg->selectedFiles().join('|') : dlg->selectedFiles().first();
    if (f.isEmpty())
        return 0;
    file_ = G(f);
    return 1;
}

int interpreter(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

// ---- the application -------------------------------------------------------------------------------

static QApplication* g_app = nullptr;

// Qt's own texts (the file selector, the standard buttons of its dialogs) follow the language of the
// description files.
static int g_qtLanguage = 1;
static QTranslator* g_qtTexts = nullptr;

static void install_qt_texts()
{
    if (!qApp)
        return;
    if (g_qtTexts)
    {
        QCoreApplication::removeTranslator(g_qtTexts);
        delete g_qtTexts;
        g_qtTexts = nullptr;
    }
    // An empty code stands for the English texts built into Qt, which need no translator.
    const char* code = gw_qt_language_code(g_qtLanguage);
    if (!*code)
        return;
    auto* t = new QTranslator;
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QString("qtbase_") + code, dir))
    {
        std::fprintf(stderr,
                     "Qt's texts for language %d (qtbase_%s.qm) are not in %s: the file selector and the "
                     "standard buttons stay English (Debian package qt6-translations-l10n)\n",
                     g_qtLanguage, code, dir.toLocal8Bit().constData());
        // g_qtTexts stays null here, so the next gw_use_qt_language() with the same language tries
        // the load again.
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    g_qtTexts = t;
}

const char* gw_qt_language_code(int lang)
{
    return lang == 33 ? "fr" : lang == 49 ? "de" : "";
}

void gw_use_qt_language(int lang)
{
    // Returns early only if the language is unchanged and its texts are loaded or not needed.
    if (lang == g_qtLanguage && (g_qtTexts || !*gw_qt_language_code(lang)))
        return;
    g_qtLanguage = lang;
    install_qt_texts();
}

bool gw_qt_texts_loaded()
{
    return g_qtTexts != nullptr;
}
// QApplication keeps a reference to argc and uses argv for its whole life, so both must be static
// and not locals of GwInitApplication().
static int g_argc = 1;
static char g_arg0[] = "tamsio";
static char* g_argv[] = {g_arg0, nullptr};

int GwInitApplication(int argc, char** argv)
{
    // An application made elsewhere is accepted but not stored in g_app, so GwCleanupApplication()
    // will not delete it.
    if (qApp)
        return 1;
    if (argc > 0 && argv)
    {
        // Only the program name is handed on; Qt does not get to see the other arguments.
        g_argc = 1;
        g_argv[0] = argv[0];
    }
    g_app = new QApplication(g_argc, g_argv);
    // Closing the last window must not end the event loop; gw_quit() does that.
    QApplication::setQuitOnLastWindowClosed(false);
    install_qt_texts(); // a language chosen before the application stood
    // An activation that lands on a window already gone again (a box answered at once) goes on to
    // the window it belongs to, so the keys still reach the application.
    QObject::connect(g_app, &QGuiApplication::focusWindowChanged, g_app,
                     [](QWindow* w)
                     {
                         if (w && !w->isVisible() && w->transientParent() &&
                             w->transientParent()->isVisible())
                             w->transientParent()->requestActivate();
                     });
    return g_app ? 1 : 0;
}
void GwCleanupApplication()
{
    // The translator is taken out while the application still exists, and the cleared pointers let
    // GwInitApplication() start afresh.
    if (g_qtTexts)
        QCoreApplication::removeTranslator(g_qtTexts);
    delete g_qtTexts;
    g_qtTexts = nullptr;
    delete g_app;
    g_app = nullptr;
}
int GwAppRunning()
{
    return qApp ? 1 : 0;
}
static QEventLoop* g_mainLoop = nullptr;
// The loop lives on this stack frame and gw_quit() can reach it only while it runs; before and
// after, gw_quit() does nothing. The code passed there is returned here.
int gw_main_loop()
{
    QEventLoop l;
    g_mainLoop = &l;
    int r = l.exec();
    g_mainLoop = nullptr;
    return r;
}
void gw_quit(int code)
{
    if (g_mainLoop)
        g_mainLoop->exit(code);
}
void gw_process_events()
{
    // Handles waiting events, but stops taking new ones after about 50 ms so a steady stream
    // cannot hold the caller.
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
bool gw_has_focus()
{
    return qApp && (QApplication::focusWidget() || QApplication::activeWindow());
}
bool gw_is_gui_thread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}
namespace
{
// Calls handed to the GUI thread wait in a queue under a lock of ours, and a posted event drains
// it. Qt's own hand-over (its event queue, its blocking connection) locks inside the Qt library,
// where the race detector does not look; ours it sees. A waiting caller is told when its call
// has run and gone.
struct GuiCallDone
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
};
struct GuiCall
{
    void (*fn)(void*);
    void* arg;
    // Null when nobody waits. Shared between the caller and the queue entry, so it lives until the
    // last of them lets go.
    std::shared_ptr<GuiCallDone> done;
};
std::mutex g_guiCallsLock;
std::deque<GuiCall> g_guiCalls;

// Lives on the GUI thread and empties the queue there. One event may run the calls of several
// senders; the events that follow then find the queue empty and do nothing.
class GuiCaller : public QObject
{
public:
    bool event(QEvent* e) override
    {
        {
            // the event itself was made on the caller's thread before it took the lock
            std::lock_guard<std::mutex> lock(g_guiCallsLock);
        }
        if (e->type() != QEvent::User)
            return QObject::event(e);
        for (;;)
        {
            GuiCall c;
            {
                std::lock_guard<std::mutex> lock(g_guiCallsLock);
                if (g_guiCalls.empty())
                    break;
                c = g_guiCalls.front();
                g_guiCalls.pop_front();
            }
            // Runs without the lock, so fn may itself queue further calls and other threads are
            // not held up meanwhile.
            c.fn(c.arg);
            if (c.done)
            {
                // The flag is set under the mutex; otherwise a waiter that has just tested it but
                // is not yet asleep could miss the notification.
                std::lock_guard<std::mutex> lock(c.done->m);
                c.done->done = true;
                c.done->cv.notify_all();
            }
        }
        return true;
    }
};

GuiCaller* gui_caller()
{
    // The first call can come from any thread. A QObject belongs to the thread that made it, so it
    // is moved to the GUI thread, where its events are then delivered.
    static std::once_flag once;
    static GuiCaller* caller = nullptr;
    std::call_once(once,
                   []
                   {
                       caller = new GuiCaller;
                       caller->moveToThread(qApp->thread());
                   });
    return caller;
}
} // namespace

// With wait set, the call returns after fn has run, so arg may point to the caller's stack.
// Without it, arg must stay valid until the GUI thread gets to it.
void gw_run_on_gui(void (*fn)(void*), void* arg, bool wait)
{
    // On the GUI thread fn runs directly, because waiting there for the queue to be emptied would
    // never end.
    if (!qApp || gw_is_gui_thread())
    {
        fn(arg);
        return;
    }
    GuiCaller* caller = gui_caller();
    auto* ev = new QEvent(QEvent::User); // made before the lock: the GUI thread frees it
    std::shared_ptr<GuiCallDone> done = wait ? std::make_shared<GuiCallDone>() : nullptr;
    {
        std::lock_guard<std::mutex> lock(g_guiCallsLock);
        g_guiCalls.push_back(GuiCall{fn, arg, done});
    }
    // Posted after the call is queued; the other way round, the event could find an empty queue
    // and leave the call lying there.
    QCoreApplication::postEvent(caller, ev);
    if (!done)
        return;
    std::unique_lock<std::mutex> lock(done->m);
    // Testing the flag covers both a call that finished before the wait began and a wake-up
    // without cause.
    done->cv.wait(lock, [&] { return done->done; });
}
// Queues even when called on the GUI thread, so fn runs later from the event loop and not inside
// this call. Nobody waits, so arg must outlive the caller's use of it.
void gw_post_on_gui(void (*fn)(void*), void* arg)
{
    if (!qApp)
    {
        fn(arg);
        return;
    }
    QMetaObject::invokeMethod(
        qApp, [fn, arg]() { fn(arg); }, Qt::QueuedConnection);
}
int gw_grab_png(GwCore* window, const char* path)
{
    if (!window || !window->window() || !path)
        return 0;
    QWidget* w = (QWidget*)window->window();
    // Lets pending layout and paint events finish first, so the picture shows the current state.
    QCoreApplication::processEvents();
    return w->grab().save(QString::fromLocal8Bit(path), "PNG") ? 1 : 0;
}
