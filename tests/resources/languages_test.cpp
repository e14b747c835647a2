// The French and German description files against the English ones: every resource, control,
// box, text and list entry stands in each language, with the same structure and the same
// printf conversions, and no translated text is empty where English has one.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"

namespace
{
// One XML element of a description file. Each node owns its children, so a whole resource is freed
// with its top node, and kids keep document order, which Compare relies on to pair them.
struct Node
{
    std::string element;
    std::map<std::string, std::string> attr;
    // Character data directly inside the element, joined from however many pieces the reader
    // delivers. An element with children also collects the line breaks and indentation between
    // them, hence the Blank tests before texts are compared.
    std::string text;
    std::vector<std::unique_ptr<Node>> kids;
    std::string where; // file:line
};

// Attributes a translator may change; Compare hands them to CompareText. Other attributes must
// equal the English ones letter for letter, apart from lang and name on the resource itself.
const std::set<std::string> kTextAttrs = {"title", "text", "tip", "prompt", "suffix"};
// Parse puts a top-level element into its result only if it is of one of these kinds. The manager
// test picks its resources by the same set.
const std::set<std::string> kWindows = {"dialog", "frame", "form", "msgbox", "menubar", "popup", "toolbar"};
// resources that carry the language in their names
const char* const kNamedByLanguage[] = {"DF_TEXTMANAGER_", "DF_PARAMANAGER_"};

std::string U(const QString& s)
{
    return s.toUtf8().toStdString();
}

// Reads a description file and the files it includes; the top-level resources go to out.
bool Parse(const std::string& path, std::vector<std::unique_ptr<Node>>& out, std::string& err)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
    {
        // Errors are appended, not overwritten, so one string can gather those of several files
        // and their includes.
        err += path + ": cannot be read\n";
        return false;
    }
    QXmlStreamReader x(&f);
    std::vector<Node*> stack;
    std::vector<std::string> includes;
    // Holds the document element until Parse returns, because the stack has only plain pointers.
    // With it at the bottom, a stack size of 1 means that the element just read is a top-level
    // one.
    std::unique_ptr<Node> root;
    while (!x.atEnd())
    {
        x.readNext();
        if (x.isStartElement())
        {
            auto n = std::make_unique<Node>();
            n->element = U(x.name().toString());
            n->where = path + ":" + std::to_string(x.lineNumber());
            for (const QXmlStreamAttribute& a : x.attributes())
                n->attr[U(a.name().toString())] = U(a.value().toString());
            // Taken before n is moved below: the move empties n, while the node keeps its address
            // under its new owner.
            Node* raw = n.get();
            if (stack.empty())
                root = std::move(n);
            else if (stack.size() == 1)
            {
                if (raw->element == "include")
                    includes.push_back(raw->attr["file"]);
                if (kWindows.count(raw->element))
                    out.push_back(std::move(n));
            }
            else
                stack.back()->kids.push_back(std::move(n));
            stack.push_back(raw);
        }
        else if (x.isEndElement())
            stack.pop_back();
        else if (x.isCharacters() && !stack.empty())
            stack.back()->text += U(x.text().toString());
    }
    // atEnd() is also true after a parse error, so the loop ends the same way for a broken file
    // and only this test tells them apart. Resources read before the error stay in out.
    if (x.hasError())
    {
        err += path + ": " + U(x.errorString()) + "\n";
        return false;
    }
    // Include names are relative to the folder of the file that names them, so fr/language.cgw
    // reaches its neighbours in fr.
    const std::string dir = U(QFileInfo(QString::fromStdString(path)).absolutePath());
    bool ok = true;
    // The call stands left of && so that a failed include does not stop the others from being read
    // and reported.
    for (const std::string& inc : includes)
        ok = Parse(dir + "/" + inc, out, err) && ok;
    return ok;
}

// The resource's name and language: lang="..." or the number at the end of a name that
// carries its language.
std::pair<std::string, int> Key(const Node& n)
{
    std::string name = n.attr.count("name") ? n.attr.at("name") : "";
    // 0 stands for English here: a resource without a lang attribute gets it, and Parity looks up
    // the originals under it.
    int lang = n.attr.count("lang") ? std::atoi(n.attr.at("lang").c_str()) : 0;
    for (const char* base : kNamedByLanguage)
        if (name.rfind(base, 0) == 0)
        {
            // DF_TEXTMANAGER_49 becomes {DF_TEXTMANAGER_1, 49} and DF_TEXTMANAGER_1 becomes
            // {DF_TEXTMANAGER_1, 0}, so both meet under one name. The number in the name replaces
            // a lang attribute.
            lang = std::atoi(name.c_str() + std::string(base).size());
            name = std::string(base) + "1";
            if (lang == 1)
                lang = 0;
        }
    return {name, lang};
}

// Returns each conversion whole and in text order, so a changed width, precision or sequence
// counts as a difference: "Programm %s hat %d Zeilen." gives "%s", "%d".
std::vector<std::string> Conversions(const std::string& s)
{
    // A space is a valid printf flag, so a bare percent sign can match too: "50 % der" yields "%
    // d". "%%" is listed like any conversion and must therefore also appear equally often in both
    // languages.
    static const std::regex conv(
        "%%|%[-+ #0']*(\\d+|\\*)?(\\.(\\d+|\\*))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn]");
    std::vector<std::string> out;
    for (std::sregex_iterator it(s.begin(), s.end(), conv), end; it != end; ++it)
        out.push_back(it->str());
    return out;
}

// Gives "[%s %d]" for two conversions and "[]" for none. The expected faults in the last test are
// written in this form.
std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v)
        s += (s.empty() ? "" : " ") + e;
    return "[" + s + "]";
}

// An empty string is blank as well, since the search then finds nothing. A no-break space counts
// as text.
bool Blank(const std::string& s)
{
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Texts reach the program as Windows-1252: every character must have a place in it.
bool InCodePage1252(const std::string& utf8)
{
    // The characters that Windows-1252 keeps at 0x80 to 0x9F. Their Unicode values lie elsewhere,
    // so the range test below cannot cover them; the Unicode controls U+0080 to U+009F are
    // refused.
    static const std::u32string extra = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    // Compared by code point, since one character may take several UTF-8 bytes. U+2192, the arrow,
    // is in neither range nor in the list and returns false.
    for (char32_t c : QString::fromStdString(utf8).toStdU32String())
        if (!(c < 0x80 || (c >= 0xA0 && c <= 0xFF) || extra.find(c) != std::u32string::npos))
            return false;
    return true;
}

// Runs each check even after one has failed, so a single text can add several faults. The caller
// puts the position and attribute or cell into where; listEntry is set for item elements only.
void CompareText(const std::string& en, const std::string& tr, const std::string& where,
                 std::vector<std::string>& faults, bool listEntry = false)
{
    if (Conversions(en) != Conversions(tr))
        faults.push_back(where + ": conversions " + Join(Conversions(en)) + " became " +
                         Join(Conversions(tr)) + " in \"" + tr + "\"");
    // Works one way only: a translation may have text where English is blank.
    if (!Blank(en) && Blank(tr))
        faults.push_back(where + ": empty text for \"" + en + "\"");
    if (!InCodePage1252(tr))
        faults.push_back(where + ": a character outside Windows-1252 in \"" + tr + "\"");
    // a text list keeps its number column
    static const std::regex numbered("^(\\d+ +)\\S[\\s\\S]*");
    // For "12  save as" the first group is "12  ", and the translation must begin with exactly
    // that, spaces included. Readers of the text lists take the text from the fifth character, so
    // a changed column would cut or shift it. An entry without a leading number is not checked.
    std::smatch m;
    if (listEntry && std::regex_match(en, m, numbered) && tr.rfind(m[1].str(), 0) != 0)
        faults.push_back(where + ": \"" + tr + "\" lost the number column \"" + m[1].str() + "\"");
}

// Walks both trees in step, pairing children by position, so reordered controls are faults too.
// Positions in the messages are those of the translated file; the element and name come from the
// English one.
void Compare(const Node& en, const Node& tr, bool top, std::vector<std::string>& faults)
{
    const std::string where =
        tr.where + " (" + en.element + " " + (en.attr.count("name") ? en.attr.at("name") : "") + ")";
    if (en.element != tr.element)
    {
        // Stops here because comparing the attributes and children of two different elements would
        // only add follow-up faults.
        faults.push_back(where + ": <" + tr.element + "> stands where English has <" + en.element + ">");
        return;
    }
    // The union of both attribute names, so that one missing from the translation and one added to
    // it are both noticed.
    std::set<std::string> keys;
    for (const auto& a : en.attr)
        keys.insert(a.first);
    for (const auto& a : tr.attr)
        keys.insert(a.first);
    for (const std::string& k : keys)
    {
        // Key has already matched these two, and they differ by design on a resource: lang="49"
        // has no English counterpart and a text service has its number in the name. Deeper down
        // name is compared, which catches a renamed control.
        if (top && (k == "lang" || k == "name"))
            continue;
        auto e = en.attr.find(k);
        auto t = tr.attr.find(k);
        if (e == en.attr.end() || t == tr.attr.end())
            faults.push_back(where + ": attribute " + k + (e == en.attr.end() ? " added" : " missing"));
        else if (kTextAttrs.count(k))
            CompareText(e->second, t->second, where + " " + k, faults);
        else if (e->second != t->second)
            faults.push_back(where + ": " + k + "=\"" + t->second + "\", English has \"" + e->second + "\"");
    }
    if (en.element == "r")
    {
        // "1|one" gives two cells and "eins" gives one. The rest after the last bar is always
        // added, so an empty row has one empty cell and a closing bar adds an empty one.
        auto cells = [](const std::string& s)
        {
            std::vector<std::string> v;
            std::size_t from = 0, bar;
            while ((bar = s.find('|', from)) != std::string::npos)
            {
                v.push_back(s.substr(from, bar - from));
                from = bar + 1;
            }
            v.push_back(s.substr(from));
            return v;
        };
        auto ce = cells(en.text), ct = cells(tr.text);
        // Cells are compared by index, which has meaning only when both rows have the same number.
        if (ce.size() != ct.size())
            faults.push_back(where + ": " + std::to_string(ct.size()) + " cells, English has " +
                             std::to_string(ce.size()));
        else
            for (std::size_t i = 0; i < ce.size(); ++i)
                CompareText(ce[i], ct[i], where + " cell " + std::to_string(i), faults);
    }
    else if (!Blank(en.text) || !Blank(tr.text))
        CompareText(en.text, tr.text, where, faults, en.element == "item");
    if (en.kids.size() != tr.kids.size())
    {
        faults.push_back(where + ": " + std::to_string(tr.kids.size()) + " children, English has " +
                         std::to_string(en.kids.size()));
        // With a child missing, each later pair would be shifted and reported as well, so the
        // count alone is the fault.
        return;
    }
    for (std::size_t i = 0; i < en.kids.size(); ++i)
        Compare(*en.kids[i], *tr.kids[i], false, faults);
}

// Every English resource against its variant in each language; the faults, one a line.
std::vector<std::string> Parity(const std::vector<std::unique_ptr<Node>>& all, const std::vector<int>& langs)
{
    // Points into all without owning it, so all must outlive the map. The pair orders by name,
    // then language.
    std::map<std::pair<std::string, int>, const Node*> by;
    std::vector<std::string> faults;
    // emplace keeps the first of two equal keys; the second is reported and not compared any
    // further.
    for (const auto& n : all)
        if (!by.emplace(Key(*n), n.get()).second)
            faults.push_back(n->where + ": " + Key(*n).first + " stands twice in one language");
    for (const auto& [key, en] : by)
    {
        // A variant is only checked for having an original. Its content is compared once, when the
        // loop reaches the English entry.
        if (key.second != 0)
        {
            if (!by.count({key.first, 0}))
                faults.push_back(en->where + ": " + key.first + " has no English original");
            continue;
        }
        for (int l : langs)
        {
            auto it = by.find({key.first, l});
            if (it == by.end())
                faults.push_back(en->where + ": " + key.first + " has no variant in language " +
                                 std::to_string(l));
            else
                Compare(*en, *it->second, true, faults);
        }
    }
    return faults;
}

// No faults give an empty string, so a test compares with "" and a failure prints the full list.
std::string Lines(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v)
        s += e + "\n";
    return s;
}

const char* const kEnglish[] = {"tamsio.cgw", "tsmsg.cgw", "tsonline.cgw", "tsgrafik.cgw", "tshardw.cgw"};
const char* const kLanguageFiles[] = {"fr/language.cgw", "de/language.cgw"};

std::string Res(const std::string& f)
{
    return std::string(TAM_SOURCE_DIR) + "/resources/" + f;
}
} // namespace

TEST(Languages, EveryEnglishResourceStandsInFrenchAndGermanAlike)
{
    std::vector<std::unique_ptr<Node>> all;
    std::string err;
    // The results of Parse are not needed: each failure leaves a line in err, and the assertion
    // below shows them all at once.
    for (const char* f : kEnglish)
        Parse(Res(f), all, err);
    for (const char* f : kLanguageFiles)
        Parse(Res(f), all, err);
    ASSERT_EQ(err, "");
    // Parity finds no fault in an empty set, so this keeps the test from passing when next to
    // nothing was read.
    ASSERT_GT(all.size(), 100u);
    EXPECT_EQ(Lines(Parity(all, {33, 49})), "");
}

// The program's own manager sees the variants: each file loads beside the English ones, and every
// English resource builds in each language.
TEST(Languages, TheManagerBuildsEveryResourceInEachLanguage)
{
    static char arg0[] = "resources_tests";
    static char* argv[] = {arg0, nullptr};
    GwInitApplication(1, argv);
    GwRcMgr mgr;
    for (const char* f : kEnglish)
        ASSERT_EQ(1, mgr.use(Res(f).c_str())) << mgr.last_error();
    for (const char* f : kLanguageFiles)
        ASSERT_EQ(1, mgr.use(Res(f).c_str())) << mgr.last_error();
    std::vector<std::string> english;
    for (const std::string& n : mgr.resource_names())
    {
        auto langs = mgr.resource_languages(n.c_str());
        const std::string kind = mgr.resource_kind(n.c_str());
        // DF_TEXTMANAGER_49 carries its language only in the name and could pass for an English
        // resource. Names ending in 1 are the originals and stay.
        const bool namedVariant =
            (n.rfind("DF_TEXTMANAGER_", 0) == 0 || n.rfind("DF_PARAMANAGER_", 0) == 0) && n.back() != '1';
        if (kWindows.count(kind) && !namedVariant && std::find(langs.begin(), langs.end(), 0) != langs.end())
            english.push_back(n);
    }
    for (int lang : {33, 49})
    {
        mgr.set_language(lang);
        std::string missing;
        for (const std::string& n : english)
        {
            // The text service and the parameter lists are loaded under the name for the language,
            // DF_TEXTMANAGER_1 as DF_TEXTMANAGER_33, so the list of languages is asked only for
            // the other resources.
            std::string name = n;
            if (name == "DF_TEXTMANAGER_1" || name == "DF_PARAMANAGER_1")
                name = name.substr(0, name.size() - 1) + std::to_string(lang);
            else
            {
                auto langs = mgr.resource_languages(name.c_str());
                if (std::find(langs.begin(), langs.end(), lang) == langs.end())
                    missing += name + " ";
            }
            // Also tried when the language is not listed, so a name can appear twice in missing,
            // once for each fault. What was built is freed at once.
            GwCore* c = mgr.load(nullptr, name.c_str(), 1);
            if (!c)
                missing += name + "(not built) ";
            else
                mgr.free(c);
        }
        EXPECT_EQ(missing, "") << "language " << lang;
    }
}

// The check itself: each fault of a translated file is found.
TEST(Languages, TheParityCheckFindsEachKindOfFault)
{
    const std::string english = R"(<cgw>
  <dialog name="DF_A" title="Axis">
    <control name="FB_V" format="float" precision="2" suffix="mm/s"/>
    <control name="CB_T"><item>Valve</item></control>
    <table name="ST_T"><col title="No"/><r>1|one</r></table>
  </dialog>
  <msgbox name="MX_I_001" buttons="0x20">Program %s has %d lines.</msgbox>
  <dialog name="DF_TEXTMANAGER_1"><list name="SL_T"><item>12  save as</item></list></dialog>
</cgw>)";
    // The faultless German counterpart. Each case below edits one place in it, so it must itself
    // give no fault, which the first case verifies.
    const std::string good = R"(<cgw>
  <dialog lang="49" name="DF_A" title="Achse">
    <control name="FB_V" format="float" precision="2" suffix="mm/s"/>
    <control name="CB_T"><item>Ventil</item></control>
    <table name="ST_T"><col title="Nr"/><r>1|eins</r></table>
  </dialog>
  <msgbox lang="49" name="MX_I_001" buttons="0x20">Programm %s hat %d Zeilen.</msgbox>
  <dialog name="DF_TEXTMANAGER_49"><list name="SL_T"><item>12  speichern unter</item></list></dialog>
</cgw>)";
    // One edit and the fault it must cause. An empty to deletes the text, from and to both empty
    // change nothing, and a null fault expects a clean result.
    struct Case
    {
        const char* what;
        std::string from, to; // replaced in the good variant
        const char* fault;
    } cases[] = {
        {"nothing wrong", "", "", nullptr},
        {"a swapped conversion", "%s hat %d", "%d hat %s", "conversions [%s %d] became [%d %s]"},
        {"a lost conversion", "Programm %s", "Programm", "conversions [%s %d] became [%d]"},
        {"an empty label", "title=\"Achse\"", "title=\"\"", "empty text for \"Axis\""},
        {"an empty list entry", "<item>Ventil</item>", "<item> </item>", "empty text for \"Valve\""},
        {"another precision", "precision=\"2\"", "precision=\"3\"", "precision=\"3\", English has \"2\""},
        {"a dropped control", "<control name=\"CB_T\"><item>Ventil</item></control>", "",
         "2 children, English has 3"},
        {"a renamed control", "name=\"FB_V\"", "name=\"FB_W\"", "name=\"FB_W\", English has \"FB_V\""},
        {"a lost table cell", "1|eins", "eins", "1 cells, English has 2"},
        {"a lost number column", "12  speichern", "speichern", "lost the number column \"12  \""},
        {"a missing box", "<msgbox lang=\"49\" name=\"MX_I_001\"", "<msgbox lang=\"33\" name=\"MX_I_001\"",
         "MX_I_001 has no variant in language 49"},
        {"a missing text service", "DF_TEXTMANAGER_49", "DF_TEXTMANAGER_33",
         "DF_TEXTMANAGER_1 has no variant in language 49"},
        {"a character Windows-1252 lacks", "Achse", "Achse \u2192", "outside Windows-1252"},
    };
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // ASSERT macros return from the enclosing function, so the lambda has to return void, and a
    // failure in it ends only the lambda, not the test.
    auto parseText =
        [&](const std::string& xml, const std::string& name, std::vector<std::unique_ptr<Node>>& out)
    {
        const std::string path = U(tmp.path()) + "/" + name;
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.data(), (qint64)xml.size());
        // Closing writes out what is still buffered, before Parse opens the same file again.
        f.close();
        std::string err;
        ASSERT_TRUE(Parse(path, out, err)) << err;
    };
    for (const Case& c : cases)
    {
        std::string variant = good;
        if (!c.from.empty() || !c.to.empty())
        {
            auto at = variant.find(c.from);
            // If an edit of the sample removes the text a case looks for, the case fails here
            // instead of testing an unchanged variant.
            ASSERT_NE(at, std::string::npos) << c.what;
            variant.replace(at, c.from.size(), c.to);
        }
        std::vector<std::unique_ptr<Node>> all;
        parseText(english, "parity_en.cgw", all);
        parseText(variant, "parity_de.cgw", all);
        // Only German, as the sample has no French. The two cases that move a resource to 33
        // therefore report the missing 49 alone, since the moved one still has its English
        // original.
        const std::string faults = Lines(Parity(all, {49}));
        // The expected fault is searched for within the list, so an edit may cause further faults;
        // only the unchanged variant must give none.
        if (!c.fault)
            EXPECT_EQ(faults, "") << c.what;
        else
            EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ":\n" << faults;
    }
}
