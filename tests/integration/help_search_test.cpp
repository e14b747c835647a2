// Help > Search... and Help > Contents of the running tool: the help window opens on its search
// tab, the words typed there list the pages of the language's help that hold them, and the page
// chosen opens; Contents opens the same window on its contents.
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QWidget>

#include <string>
#include <vector>

#include "HAUPTFST/app/katamsio.h"
#include "gw/gwcore.h"
#include "integ_env.h"
#include "platform/ui.h"

using namespace integ;

namespace
{
QTabWidget* shownHelpWithTabs()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* t = w->findChild<QTabWidget*>(QStringLiteral("help_tabs")))
                return t;
    return nullptr;
}

// Keys as the keyboard gives them: to the widget that has the focus.
QWidget* focused()
{
    return QApplication::focusWidget();
}

struct Search
{
    std::vector<std::string> args; // the language from the command line
    const char* folder;            // the language's help folder
    const char* searchTab;         // the tab's name in that language
    const char* word;              // a word that one page alone holds
    const char* page;
};

int searchTheHelp(const ProgramDir& dir, const Search& s)
{
    CHILD_CHECK(1, StartTool(dir, s.args));
    // the real help window, not the walks' responder
    pf::set_help_responder(nullptr);
    CHILD_CHECK(2, Choose("MI_HILFE_SUCHEN", "SU_HILFE"));
    QTabWidget* tabs = shownHelpWithTabs();
    CHILD_CHECK(3, tabs && tabs->currentIndex() == 1);
    CHILD_CHECK(4, tabs->tabText(1).toStdString() == s.searchTab);
    auto* words = tabs->findChild<QLineEdit*>(QStringLiteral("help_words"));
    auto* found = tabs->findChild<QListWidget*>(QStringLiteral("help_found"));
    auto* none = tabs->findChild<QLabel*>(QStringLiteral("help_none"));
    auto* page = tabs->findChild<QTextBrowser*>(QStringLiteral("help_page"));
    CHILD_CHECK(5, words && found && none && page);
    // the words field has the keys
    CHILD_CHECK(6, focused() == words);
    QTest::keyClicks(focused(), QString::fromUtf8(s.word));
    gw_process_events();
    CHILD_CHECK(7, found->count() == 1 && none->isHidden());
    const QString listed = found->item(0)->data(Qt::UserRole).toString();
    CHILD_CHECK(8, listed.endsWith(QStringLiteral("/") + QString::fromUtf8(s.folder) + "/" + s.page));
    // Return opens it
    QTest::keyClick(focused(), Qt::Key_Return);
    gw_process_events();
    CHILD_CHECK(9, tabs->currentIndex() == 0 && page->source().toLocalFile() == listed);
    CHILD_CHECK(10, page->toPlainText().contains(QString::fromUtf8(s.word), Qt::CaseInsensitive));

    // Help > Contents: the same window on its contents
    CHILD_CHECK(11, Choose("MI_INHALT", "SU_HILFE"));
    CHILD_CHECK(12, shownHelpWithTabs() == tabs && tabs->currentIndex() == 0);
    CHILD_CHECK(13, page->source().fileName() == "index.html" &&
                        page->source().toLocalFile().contains(QString::fromUtf8(s.folder)));

    // again: the words typed before are chosen, so new ones replace them; no page holds both
    CHILD_CHECK(14, Choose("MI_HILFE_SUCHEN", "SU_HILFE"));
    CHILD_CHECK(15, tabs->currentIndex() == 1 && focused() == words);
    QTest::keyClicks(focused(), QString::fromUtf8(s.word) + " qqxqq");
    gw_process_events();
    CHILD_CHECK(16, words->text() == QString::fromUtf8(s.word) + " qqxqq");
    CHILD_CHECK(17, found->count() == 0 && !none->isHidden() && !none->text().isEmpty());
    // Down and Return in the list open the page too
    words->clear();
    QTest::keyClicks(focused(), QString::fromUtf8(s.word));
    QTest::keyClick(focused(), Qt::Key_Down);
    CHILD_CHECK(18, focused() == found);
    page->setSource(QUrl::fromLocalFile(QFileInfo(listed).absolutePath() + "/index.html"));
    QTest::keyClick(focused(), Qt::Key_Return);
    gw_process_events();
    CHILD_CHECK(19, tabs->currentIndex() == 0 && page->source().toLocalFile() == listed);
    return 0;
}
} // namespace

TEST(HelpSearch, AWordOnePageHoldsFindsThatPage)
{
    ProgramDir dir("help_search");
    TAM_IN_CHILD(
        [&] {
            return searchTheHelp(dir, {{}, "001", "Search", "calibration", "HLP_DF_KALIBRIEREN.html"});
        });
}

TEST(HelpSearch, TheChosenLanguagesPagesAreSearched)
{
    ProgramDir dir("help_search_de");
    TAM_IN_CHILD(
        [&]
        {
            return searchTheHelp(
                dir, {{"/e", "/l", "de"}, "049", "Suchen", "abtastzeit", "HLP_DF_TRACEKONFIG.html"});
        });
}
