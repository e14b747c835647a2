// Texts that send the user to a menu entry ("Online > Upload > Hardware") or a menu ("the Charts
// menu") name it as that language's menus read: each path in a text, a box or a help page is built
// from the menu bar of the same language.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"

namespace
{
const std::string kMenuResources = std::string(TAM_SOURCE_DIR) + "/resources/";

std::string MenuLabel(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || (i + 1 < text.size() && text[i + 1] == '&' && (++i, true)))
            out += text[i];
    return out;
}

// Every path from the menu bar down, "File > Import > Hardware...", also without the dots of an
// entry that opens a dialog.
void MenuPaths(GwCore* menu, const std::string& above, std::set<std::string>& out)
{
    for (int i = 0; i < menu->child_count(); ++i)
    {
        GwCore* e = menu->child_at(i);
        const bool sub = e->is_subclass(GwSUBITEM_CLASS);
        if (!sub && !e->is_subclass(GwITEM_CLASS) && !e->is_subclass(GwTOGGLEITEM_CLASS))
            continue;
        const std::string label = MenuLabel(e->text().to_utf8());
        if (label.empty())
            continue;
        const std::string path = above.empty() ? label : above + " > " + label;
        if (!above.empty())
        {
            out.insert(path);
            if (path.size() > 3 && path.compare(path.size() - 3, 3, "...") == 0)
                out.insert(path.substr(0, path.size() - 3));
        }
        if (sub)
            MenuPaths(e, path, out);
    }
}

std::string Decoded(std::string s)
{
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&#x27;", "'"}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : kEntities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    return s;
}

struct Source
{
    std::string where, text;
};

// The lines of a language's description files and help pages, markup and entities taken out.
std::vector<Source> LanguageTexts(const std::string& folder, const std::string& help)
{
    std::vector<Source> out;
    auto read = [&out](const QString& path, bool html)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        // a help page's sentence runs over several lines
        const std::string all = f.readAll().toStdString();
        std::vector<std::string> pieces;
        if (html)
        {
            std::string plain;
            bool inTag = false;
            for (char c : all)
            {
                if (c == '<')
                    inTag = true;
                else if (c == '>')
                    inTag = false;
                else if (!inTag)
                    plain += c == '\n' ? ' ' : c;
            }
            pieces.push_back(plain);
        }
        else
        {
            size_t from = 0;
            for (size_t at = all.find('\n'); from < all.size(); at = all.find('\n', from))
            {
                pieces.push_back(all.substr(from, at == std::string::npos ? std::string::npos : at - from));
                if (at == std::string::npos)
                    break;
                from = at + 1;
            }
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            out.push_back(
                {path.toStdString() + (html ? "" : ":" + std::to_string(i + 1)), Decoded(pieces[i])});
    };
    QDir d(QString::fromStdString(folder));
    for (const QString& f : d.entryList({"*.cgw", "*.cgwi"}, QDir::Files))
        read(d.filePath(f), false);
    QDir h(QString::fromStdString(help));
    for (const QString& f : h.entryList({"*.html"}, QDir::Files))
        read(h.filePath(f), true);
    return out;
}

bool Letter(char c)
{
    return std::isalnum((unsigned char)c) || (unsigned char)c >= 0x80;
}

// The places in a text where " > " stands outside every menu path of the language.
std::vector<std::string> UnknownPaths(const std::string& text, const std::set<std::string>& paths)
{
    std::vector<bool> covered(text.size(), false);
    for (const std::string& p : paths)
        for (size_t at = text.find(p); at != std::string::npos; at = text.find(p, at + 1))
        {
            const size_t end = at + p.size();
            if ((at > 0 && Letter(text[at - 1])) || (end < text.size() && Letter(text[end])))
                continue;
            for (size_t i = at; i < end; ++i)
                covered[i] = true;
        }
    std::vector<std::string> out;
    for (size_t at = text.find(" > "); at != std::string::npos; at = text.find(" > ", at + 1))
        if (!covered[at + 1])
        {
            const size_t from = at > 30 ? at - 30 : 0;
            out.push_back("..." + text.substr(from, 60) + "...");
        }
    return out;
}

// The places where a text names a menu of the menu bar by its label ("the Charts menu", "le menu
// Diagrammes", "im Menü Diagramme") with a label the menu bar does not have. A menu named in lower
// case ("the online menu") is a kind of menu, not its label.
std::vector<std::string> UnknownMenus(const std::string& text, int language,
                                      const std::vector<std::string>& labels)
{
    std::vector<std::string> out;
    const bool before = language == 1; // English names the menu before the word
    const std::string word = language == 1 ? " menu" : language == 33 ? "menu " : "Menü ";
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
    {
        bool named = false, known = false;
        if (before)
        {
            size_t from = at;
            while (from > 0 && Letter(text[from - 1]))
                --from;
            named = from < at && std::isupper((unsigned char)text[from]);
            for (const std::string& l : labels)
                known = known || (l.size() <= at && text.compare(at - l.size(), l.size(), l) == 0);
        }
        else
        {
            const size_t from = at + word.size();
            const unsigned char c = from < text.size() ? (unsigned char)text[from] : 0;
            named = std::isupper(c) || c == 0xC3; // a capital letter, or an accented one ("Édition")
            for (const std::string& l : labels)
                known = known || text.compare(from, l.size(), l) == 0;
        }
        if (named && !known)
        {
            const size_t from = at > 30 ? at - 30 : 0;
            out.push_back("..." + text.substr(from, 60) + "...");
        }
    }
    return out;
}

TEST(MenuPaths, EveryTextNamesTheMenusAsItsLanguageReadsThem)
{
    GwRcMgr mgr;
    for (const char* f : {"tamsio.cgw", "tsmsg.cgw", "tsonline.cgw", "tsgrafik.cgw", "tshardw.cgw",
                          "fr/language.cgw", "de/language.cgw"})
        ASSERT_TRUE(mgr.use((kMenuResources + f).c_str())) << mgr.last_error();
    struct Language
    {
        int number;
        const char *folder, *help;
    };
    int named = 0;
    for (const Language& l :
         {Language{1, "", "help/001"}, Language{33, "fr", "help/033"}, Language{49, "de", "help/049"}})
    {
        mgr.set_language(l.number);
        GwCore* main = mgr.load(nullptr, "AF_HAUPTFENSTER", 1);
        ASSERT_NE(main, nullptr);
        GwCore* bar = main->frame_child("MB_MENU");
        ASSERT_NE(bar, nullptr);
        std::set<std::string> paths;
        MenuPaths(bar, "", paths);
        std::vector<std::string> labels;
        for (int i = 0; i < bar->child_count(); ++i)
            if (bar->child_at(i)->is_subclass(GwSUBITEM_CLASS))
                labels.push_back(MenuLabel(bar->child_at(i)->text().to_utf8()));
        mgr.free(main);
        ASSERT_FALSE(paths.empty());
        for (const Source& s : LanguageTexts(kMenuResources + l.folder, kMenuResources + l.help))
        {
            for (const std::string& u : UnknownMenus(s.text, l.number, labels))
                ADD_FAILURE() << "language " << l.number << ", " << s.where << ": no menu of the language in "
                              << u;
            if (s.text.find(" > ") == std::string::npos)
                continue;
            ++named;
            for (const std::string& u : UnknownPaths(s.text, paths))
                ADD_FAILURE() << "language " << l.number << ", " << s.where
                              << ": no menu path of the language in " << u;
        }
    }
    mgr.set_language(1);
    // the texts that name menus are found at all
    EXPECT_GT(named, 0);
}
} // namespace
