// The shipped description files: they load, they hold what the program names, and the texts,
// boxes and parameter lists have the shape their readers rely on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "tests/support/kit_environment.h"

namespace fs = std::filesystem;

namespace
{
[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new tamtest::KitEnvironment("resources_tests"));

std::string Cell(GwCore* list, int row, int col = -1)
{
    return list->item_text(row, col).c_str();
}

const char* const kFiles[] = {"tamsio.cgw", "tsmsg.cgw", "tsonline.cgw", "tsgrafik.cgw", "tshardw.cgw"};

std::string ResourceDir()
{
    return std::string(TAM_SOURCE_DIR) + "/resources/";
}

// One manager with all five files of the source tree, as the program loads them, and one with
// the texts and the boxes alone, so that their checks do not depend on the other files.
class Shipped : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        mgr = new GwRcMgr;
        for (const char* f : kFiles)
        {
            std::string path = ResourceDir() + f;
            if (!mgr->use(path.c_str()))
                errors += path + ": " + mgr->last_error() + "\n";
        }
        // the French and German variants, loaded after the English files as the program does
        for (const char* f : {"fr/language.cgw", "de/language.cgw"})
        {
            std::string path = ResourceDir() + f;
            if (!mgr->use(path.c_str()))
                errors += path + ": " + mgr->last_error() + "\n";
        }
        mgr->set_language(1);
        own = new GwRcMgr;
        for (const char* f : {"texts.cgwi", "tsmsg.cgw", "printing.cgwi"})
        {
            std::string path = ResourceDir() + f;
            if (!own->use(path.c_str()))
                ownErrors += path + ": " + own->last_error() + "\n";
        }
        own->set_language(1);
    }
    static void TearDownTestSuite()
    {
        delete mgr;
        mgr = nullptr;
        delete own;
        own = nullptr;
    }
    // Builds a resource of the texts and boxes for one test and frees it afterwards.
    GwCore* Load(const char* name)
    {
        GwCore* c = own->load(nullptr, name, 1);
        if (c)
            loaded.push_back(c);
        return c;
    }
    void TearDown() override
    {
        for (GwCore* c : loaded)
            own->free(c);
        loaded.clear();
    }
    GwCore* Control(const char* resource, const char* name)
    {
        GwCore* r = Load(resource);
        return r ? r->child(name) : nullptr;
    }
    static GwRcMgr* mgr;
    static std::string errors;
    static GwRcMgr* own;
    static std::string ownErrors;
    std::vector<GwCore*> loaded;
};
GwRcMgr* Shipped::mgr = nullptr;
std::string Shipped::errors;
GwRcMgr* Shipped::own = nullptr;
std::string Shipped::ownErrors;

TEST_F(Shipped, EveryFileLoads)
{
    EXPECT_EQ(errors, "");
    EXPECT_EQ(ownErrors, "");
}

// --- names the program's sources use ---------------------------------------------------------

// Every match of the pattern's first group in the system's sources.
std::set<std::string> MatchesInSources(const std::regex& literal)
{
    static const char* const dirs[] = {"framework", "HAUPTFST", "project", "hardware",
                                       "ONLINE",    "axes",     "DINPROG", "charts"};
    std::set<std::string> names;
    for (const char* d : dirs)
    {
        fs::path root = fs::path(TAM_SOURCE_DIR) / d;
        if (!fs::is_directory(root))
            continue;
        for (const auto& e : fs::recursive_directory_iterator(root))
        {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            std::string text = ss.str();
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
                names.insert((*it)[1].str());
        }
    }
    return names;
}

std::set<std::string> NamesInSources()
{
    static const std::regex literal("\"((?:MX_[IWA]_[0-9]{3})|(?:(?:DF|AF|PM|TOB)_[A-Za-z0-9_]*))\"");
    return MatchesInSources(literal);
}

TEST_F(Shipped, InsertHardwareOffersOneChoiceOfItsKinds)
{
    GwCore* dlg = mgr->load(nullptr, "DF_HARDWARE_EINFUEGEN", 1);
    ASSERT_NE(nullptr, dlg);
    const char* choices[] = {"TB_QMC", "TB_VDR", "TB_RT_MODUL", "TB_ACHSE"};
    for (const char* c : choices)
    {
        ASSERT_NE(nullptr, dlg->child(c)) << c;
        EXPECT_TRUE(dlg->child(c)->is_subclass(GwRADIOBUTTON_CLASS)) << c;
    }
    // the code clears them all, then picks one: only that one is chosen
    for (const char* pick : choices)
    {
        for (const char* c : choices)
            dlg->child(c)->set_value(0);
        for (const char* c : choices)
            EXPECT_EQ(0, dlg->child(c)->value()) << c;
        dlg->child("TB_ACHSE")->set_value(1);
        dlg->child(pick)->set_value(1);
        for (const char* c : choices)
            EXPECT_EQ(c == pick ? 1 : 0, dlg->child(c)->value()) << pick << " " << c;
    }
    dlg->child("TB_VDR")->hide();
    dlg->show();
    gw_process_events();
    // the tests run in the build tree's tests folder
    EXPECT_EQ(1, gw_grab_png(dlg, "insert_hardware_dialog.png"));
    mgr->free(dlg);
}

TEST_F(Shipped, EveryTextNumberTheSourcesNameExists)
{
    struct Kind
    {
        const char* call;
        const char* list;
    };
    for (const Kind& k : {Kind{"GetText", "SL_ANZEIGETEXTE"}, Kind{"GetErrorText", "SL_FEHLERTEXTE"},
                          Kind{"GetMessageText", "SL_MELDUNGSTEXTE"}})
    {
        GwCore* list = Control("DF_TEXTMANAGER_1", k.list);
        ASSERT_NE(list, nullptr) << k.list;
        std::regex call(std::string("\\b") + k.call + "\\s*\\(\\s*([0-9]+)\\s*\\)");
        for (const std::string& n : MatchesInSources(call))
        {
            int nr = std::atoi(n.c_str());
            ASSERT_LT(nr, list->item_count()) << k.call << " " << nr;
            EXPECT_NE(Cell(list, nr).substr(4), "-") << k.call << " " << nr << " has no text of its own";
        }
    }
}

TEST_F(Shipped, EveryResourceTheSourcesNameExists)
{
    std::set<std::string> controls;
    for (const std::string& r : mgr->resource_names())
        for (const std::string& c : mgr->control_names(r.c_str()))
            controls.insert(c);
    auto inEnglish = [&](const std::string& n)
    {
        if (!mgr->has_resource(n.c_str()))
            return false;
        for (int l : mgr->resource_languages(n.c_str()))
            if (l == 0 || l == 1)
                return true;
        return false;
    };
    std::string missing;
    for (const std::string& n : NamesInSources())
    {
        // "DF_TEXTMANAGER" and "DF_TEXTMANAGER_" are completed with the language number
        std::string base = n.back() == '_' ? n.substr(0, n.size() - 1) : n;
        bool ok = inEnglish(n) || inEnglish(base + "_1");
        // popup entries ("PM_SCHRITT_AUSFUEHREN") are items of a popup, not resources
        if (!ok && n.rfind("PM_", 0) == 0)
            ok = controls.count(n) != 0;
        // windows the link only recognises by name; their own subsystems ship them
        static const std::set<std::string> recognisedOnly = {"DF_STATUS"};
        if (!ok && recognisedOnly.count(n))
            ok = true;
        if (!ok)
            missing += n + " ";
    }
    EXPECT_EQ(missing, "");
}

// --- text lists ---------------------------------------------------------------------------------

struct Range
{
    int first, last;
};
// The display texts that the program names by number.
const Range kDisplayTexts[] = {{0, 1},     {4, 4},     {6, 6},     {8, 10},    {12, 13},   {18, 18},
                               {24, 24},   {26, 26},   {34, 34},   {39, 42},   {46, 54},   {56, 56},
                               {66, 72},   {87, 87},   {89, 92},   {95, 97},   {99, 170},  {181, 186},
                               {190, 192}, {194, 197}, {199, 208}, {210, 214}, {216, 222}, {224, 224},
                               {228, 286}, {288, 291}, {295, 298}, {300, 313}, {315, 320}, {323, 326},
                               {328, 370}, {376, 381}, {384, 391}, {402, 414}, {420, 440}, {630, 637}};
// The error texts: controller error headings and details, link errors, fieldbus states.
const Range kErrorTexts[] = {{60, 61},  {64, 64},   {76, 78},   {94, 94},
                             {98, 105}, {112, 122}, {166, 173}, {179, 194}};
// The compiler's message numbers.
const Range kMessageTexts[] = {{1, 39}};

// Every line n starts with its own number n; the text starts at the fifth character.
void ExpectDense(GwCore* list, const char* what)
{
    ASSERT_NE(list, nullptr) << what;
    for (int n = 0; n < list->item_count(); ++n)
    {
        std::string line = Cell(list, n);
        EXPECT_EQ(std::atoi(line.c_str()), n) << what << " line " << n << ": " << line;
        EXPECT_GT(line.size(), 4u) << what << " line " << n;
        EXPECT_LE(line.size(), 255u) << what << " line " << n;
    }
}

void ExpectNamed(GwCore* list, const Range* ranges, size_t count, const char* what)
{
    ASSERT_NE(list, nullptr) << what;
    for (size_t i = 0; i < count; ++i)
        for (int n = ranges[i].first; n <= ranges[i].last; ++n)
        {
            ASSERT_LT(n, list->item_count()) << what << " " << n;
            std::string text = Cell(list, n).substr(4);
            EXPECT_NE(text, "-") << what << " " << n << " has no text of its own";
            EXPECT_EQ(text.find_first_not_of(' '), 0u) << what << " " << n;
        }
}

TEST_F(Shipped, TextListsAreDenseAndHoldEveryNamedText)
{
    ExpectDense(Control("DF_TEXTMANAGER_1", "SL_ANZEIGETEXTE"), "display texts");
    ExpectDense(Control("DF_TEXTMANAGER_1", "SL_MELDUNGSTEXTE"), "message texts");
    ExpectDense(Control("DF_TEXTMANAGER_1", "SL_FEHLERTEXTE"), "error texts");
    ExpectNamed(Control("DF_TEXTMANAGER_1", "SL_ANZEIGETEXTE"), kDisplayTexts, std::size(kDisplayTexts),
                "display text");
    ExpectNamed(Control("DF_TEXTMANAGER_1", "SL_FEHLERTEXTE"), kErrorTexts, std::size(kErrorTexts),
                "error text");
    ExpectNamed(Control("DF_TEXTMANAGER_1", "SL_MELDUNGSTEXTE"), kMessageTexts, std::size(kMessageTexts),
                "message text");
    EXPECT_GE(Control("DF_TEXTMANAGER_1", "SL_ANZEIGETEXTE")->item_count(), 441);
}

TEST_F(Shipped, TextServiceHasItsWorkListsAndLabels)
{
    GwCore* d = Load("DF_TEXTMANAGER_1");
    ASSERT_NE(d, nullptr);
    for (const char* n : {"SL_SORTIERLISTE", "SL_DELETEDATEILIST", "SL_PROGRAMMNEULISTE"})
    {
        ASSERT_NE(d->child(n), nullptr) << n;
        EXPECT_EQ(d->child(n)->item_count(), 0) << n;
    }
    for (const char* n : {"LB_TAMSIOVERSION", "LB_PROJEKTIERVERSION", "LB_DATENBANKVERSION", "LB_HAFTUNG"})
    {
        ASSERT_NE(d->child(n), nullptr) << n;
        EXPECT_NE(std::string(d->child(n)->text().c_str()), "") << n;
    }
}

// Texts that the program fills as formats carry the conversions of their arguments.
TEST_F(Shipped, FormatTextsFitTheirArguments)
{
    struct Case
    {
        const char* list;
        int nr;
        std::vector<GwFmtArg> args;
    };
    const Case cases[] = {
        {"SL_ANZEIGETEXTE", 360, {1, 2}},
        {"SL_ANZEIGETEXTE", 361, {1, 2}},
        {"SL_ANZEIGETEXTE", 420, {1, 2, 3, 4, 5}},
        {"SL_ANZEIGETEXTE", 424, {4.63, 4.62}},
        {"SL_ANZEIGETEXTE", 630, {"/dev/ttyUSB0", "/dev/ttyS0, /dev/ttyUSB1"}},
        {"SL_ANZEIGETEXTE", 632, {"/dev/ttyUSB0", "dialout", "user", "dialout"}},
        {"SL_ANZEIGETEXTE", 634, {"/dev/ttyUSB0"}},
        {"SL_FEHLERTEXTE", 64, {"1", "100"}},
        {"SL_FEHLERTEXTE", 78, {1.5, 20.0}},
        {"SL_FEHLERTEXTE", 166, {3}},
        {"SL_FEHLERTEXTE", 29, {"Analog input", 3}},
    };
    for (const Case& c : cases)
    {
        GwCore* list = Control("DF_TEXTMANAGER_1", c.list);
        ASSERT_NE(list, nullptr);
        std::string text = Cell(list, c.nr).substr(4);
        bool ok = false;
        std::string out = gw_format(text, c.args, &ok);
        EXPECT_TRUE(ok) << c.list << " " << c.nr << ": " << text;
        EXPECT_EQ(out.find('%'), std::string::npos) << c.list << " " << c.nr << ": " << out;
    }
}

// --- message boxes ------------------------------------------------------------------------------

// The conversions of a box text in order ("s", "dd" ...), or "?" for one that is not well-formed.
std::string ConversionLetters(const std::string& text)
{
    static const std::regex conv("%[-+ #0]*[0-9]*(\\.[0-9]+)?([sdiuxfegc%])");
    std::string kinds;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
            continue;
        std::smatch m;
        std::string rest = text.substr(i);
        if (!std::regex_search(rest, m, conv, std::regex_constants::match_continuous))
            return "?";
        char k = m[2].str()[0];
        if (k != '%')
            kinds += (k == 'i' || k == 'u' || k == 'x' || k == 'c') ? 'd' : (k == 'e' || k == 'g') ? 'f' : k;
        i += m.length(0) - 1;
    }
    return kinds;
}

TEST(BoxConversions, ReadsTheConversionsOfAText)
{
    EXPECT_EQ(ConversionLetters("plain"), "");
    EXPECT_EQ(ConversionLetters("%s and %-3d, %.2f, 100%%"), "sdf");
    EXPECT_EQ(ConversionLetters("broken %q"), "?");
    EXPECT_EQ(ConversionLetters("at the end %"), "?");
}

// What the program fills into each box: "s" one text, "dd" two numbers, "" nothing.
const std::map<std::string, std::string> kBoxArguments = {
    {"MX_A_015", "s"}, {"MX_A_016", "s"}, {"MX_A_017", "s"}, {"MX_A_018", "s"}, {"MX_A_019", "s"},
    {"MX_A_020", "s"}, {"MX_A_021", "s"}, {"MX_I_010", "s"}, {"MX_I_012", "s"}, {"MX_I_014", "s"},
    {"MX_I_021", "s"}, {"MX_I_022", "s"}, {"MX_I_041", "s"}, {"MX_I_042", "s"}, {"MX_I_043", "s"},
    {"MX_I_046", "s"}, {"MX_I_047", "s"}, {"MX_I_048", "s"}, {"MX_I_056", "s"}, {"MX_I_118", "s"},
    {"MX_I_130", "s"}, {"MX_I_057", "s"}, {"MX_I_058", "s"}, {"MX_I_062", "s"}, {"MX_I_079", "s"},
    {"MX_I_080", "s"}, {"MX_I_095", "s"}, {"MX_I_099", "s"}, {"MX_I_106", "s"}, {"MX_I_107", "s"},
    {"MX_I_108", "s"}, {"MX_W_007", "s"}, {"MX_I_133", "s"}, {"MX_I_161", "s"}, {"MX_I_165", "s"},
    {"MX_I_166", "s"}, {"MX_I_167", "s"}, {"MX_I_172", "s"}, {"MX_I_225", "s"}, {"MX_I_236", "s"},
};

// The answers the program compares with; the box must offer a button for each.
const std::map<std::string, std::vector<int>> kBoxAnswers = {
    {"MX_A_002", {10, 17, 15}}, {"MX_A_015", {10}},         {"MX_A_018", {8}},      {"MX_A_019", {8}},
    {"MX_A_020", {8}},          {"MX_A_021", {10}},         {"MX_I_010", {10, 15}}, {"MX_I_015", {8}},
    {"MX_I_017", {9}},          {"MX_I_026", {8}},          {"MX_I_027", {8}},      {"MX_I_030", {8}},
    {"MX_I_032", {8}},          {"MX_I_036", {10, 17, 15}}, {"MX_I_063", {8}},      {"MX_I_064", {8}},
    {"MX_I_065", {8}},          {"MX_I_066", {8}},          {"MX_I_067", {8}},      {"MX_I_070", {8, 15}},
    {"MX_I_100", {10}},         {"MX_I_104", {10}},         {"MX_I_106", {8}},      {"MX_I_107", {8}},
    {"MX_I_108", {8}},          {"MX_I_109", {8}},          {"MX_I_110", {8}},      {"MX_I_111", {8}},
    {"MX_I_114", {10, 17, 15}}, {"MX_W_002", {8}},          {"MX_W_003", {8}},      {"MX_W_004", {8}},
    {"MX_W_005", {8}},          {"MX_W_006", {8}},          {"MX_W_007", {10, 17}}, {"MX_W_010", {15}},
    {"MX_W_011", {15}},         {"MX_W_012", {1, 2}},       {"MX_W_013", {1, 2}},
};

TEST_F(Shipped, MessageBoxesAreWellFormed)
{
    int boxes = 0;
    for (const std::string& name : own->resource_names())
    {
        if (own->resource_kind(name.c_str()) != "msgbox")
            continue;
        ++boxes;
        static const std::regex id("MX_[IWA]_[0-9]{3}");
        EXPECT_TRUE(std::regex_match(name, id)) << name;
        GwCore* box = Load(name.c_str());
        ASSERT_NE(box, nullptr) << name;
        std::string text = box->text().c_str();
        EXPECT_NE(text, "") << name;
        auto a = kBoxArguments.find(name);
        EXPECT_EQ(ConversionLetters(text), a == kBoxArguments.end() ? "" : a->second) << name << ": " << text;
        EXPECT_EQ(std::string(box->help_id().c_str()), "HLP_" + name);
        int mask = box->buttons();
        EXPECT_NE(mask, 0) << name;
        std::set<int> offered;
        for (const GwButtonInfo& b : gw_button_table())
            if (mask & b.bit)
                offered.insert(b.result);
        auto w = kBoxAnswers.find(name);
        if (w != kBoxAnswers.end())
        {
            for (int r : w->second)
                EXPECT_TRUE(offered.count(r)) << name << " offers no button for " << r;
        }
    }
    EXPECT_GT(boxes, 0);
    for (const auto& [name, kinds] : kBoxArguments)
        EXPECT_TRUE(own->has_resource(name.c_str())) << name;
    for (const auto& [name, answers] : kBoxAnswers)
        EXPECT_TRUE(own->has_resource(name.c_str())) << name;
}

// --- parameter lists ----------------------------------------------------------------------------

TEST_F(Shipped, ParameterListsHoldWhatTheirReadersNeed)
{
    GwCore* p = Load("DF_PARAMANAGER_1");
    ASSERT_NE(p, nullptr);
    for (const char* n :
         {"ST_ADVANCED", "ST_TRACELISTE", "ST_MODULE", "ST_FELD_EA", "SL_ABTAST", "SL_ZYLINDERTYP",
          "SL_MESS_SYSTEM", "SL_MESS_SYSTEM_MW", "ST_FB_PROFILE", "SL_ANALOG_KANAL"})
    {
        ASSERT_NE(p->child(n), nullptr) << n;
        EXPECT_GT(p->child(n)->item_count(), 0) << n;
    }
    GwCore* g = Load("DF_GLOBAL");
    ASSERT_NE(g, nullptr);
    for (const char* n :
         {"ST_FEHLERTEXTE", "ST_MAX_MODULE", "ST_RTMODULE", "ST_CPMODULE", "SL_VENTILTYP", "ST_FELD_EA"})
    {
        ASSERT_NE(g->child(n), nullptr) << n;
        EXPECT_GT(g->child(n)->item_count(), 0) << n;
    }

    // the trace configuration offers at most four sample times; the axis dialogs address entries
    // 2 and 3 of the cylinder and measuring-system lists and the first four analog channels
    EXPECT_EQ(p->child("SL_ABTAST")->item_count(), 4);
    EXPECT_GE(p->child("SL_ZYLINDERTYP")->item_count(), 3);
    EXPECT_GE(p->child("SL_MESS_SYSTEM")->item_count(), 4);
    EXPECT_GE(p->child("SL_MESS_SYSTEM_MW")->item_count(), 4);
    EXPECT_GE(p->child("SL_ANALOG_KANAL")->item_count(), 4);

    // module table: bitmap, name, code, kind; every kind has its maximum; the codes the program knows
    GwCore* mod = p->child("ST_MODULE");
    GwCore* max = g->child("ST_MAX_MODULE");
    std::set<std::string> codes, bitmaps;
    for (int r = 0; r < mod->item_count(); ++r)
    {
        EXPECT_TRUE(bitmaps.insert(Cell(mod, r, 1)).second) << "bitmap twice: " << Cell(mod, r, 1);
        EXPECT_NE(Cell(mod, r, 2), "") << r;
        codes.insert(Cell(mod, r, 3));
        int kind = std::atoi(Cell(mod, r, 4).c_str());
        ASSERT_LT(kind, max->item_count()) << Cell(mod, r, 1);
        EXPECT_GT(std::atoi(Cell(max, kind, 1).c_str()), 0) << "kind " << kind;
        EXPECT_GT(std::atoi(Cell(max, kind, 2).c_str()), 0) << "kind " << kind;
    }
    for (const char* c : {"15", "11", "12", "1", "3", "6", "7", "8", "9", "14", "16"})
        EXPECT_TRUE(codes.count(c)) << "module code " << c;
    for (const char* b : {"BM_QMC400_MMI_DIAG", "BM_QMC400_COM_RT"})
        EXPECT_TRUE(bitmaps.count(b)) << b;

    // I/O signals: column 0 is the row; the assignment table has a row for each signal
    GwCore* sig = p->child("ST_FELD_EA");
    GwCore* assign = g->child("ST_FELD_EA");
    EXPECT_EQ(sig->item_count(), assign->item_count());
    for (int r = 0; r < sig->item_count(); ++r)
    {
        EXPECT_EQ(Cell(sig, r, 0), std::to_string(r));
        EXPECT_EQ(Cell(assign, r, 0), std::to_string(r));
    }

    // RT modules: number, type, inputs, outputs; the program's own table views agree
    GwCore* rt = g->child("ST_RTMODULE");
    GwCore* cp = g->child("ST_CPMODULE");
    ASSERT_EQ(rt->item_count(), cp->item_count());
    for (int r = 0; r < rt->item_count(); ++r)
    {
        EXPECT_EQ(Cell(rt, r, -1), Cell(cp, r, -1));
        EXPECT_GT(std::atoi(Cell(rt, r, 0).c_str()), 0);
        EXPECT_NE(Cell(rt, r, 1), "");
    }

    // trace variables 2, 3 and 4 are the position, speed and acceleration of the standard charts
    GwCore* trace = p->child("ST_TRACELISTE");
    std::set<std::string> ids;
    for (int r = 0; r < trace->item_count(); ++r)
    {
        EXPECT_TRUE(ids.insert(Cell(trace, r, 0)).second) << "id twice: " << Cell(trace, r, 0);
        int type = std::atoi(Cell(trace, r, 1).c_str());
        EXPECT_TRUE(type >= 1 && type <= 4) << Cell(trace, r, -1);
        EXPECT_NE(Cell(trace, r, 2), "");
    }
    for (const char* id : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        EXPECT_TRUE(ids.count(id)) << "trace variable " << id;

    // fieldbus profiles: hexadecimal code and a mask of where they are offered
    GwCore* prof = p->child("ST_FB_PROFILE");
    for (int r = 0; r < prof->item_count(); ++r)
    {
        char* end = nullptr;
        std::string code = Cell(prof, r, 0);
        std::strtol(code.c_str(), &end, 16);
        EXPECT_TRUE(!code.empty() && *end == 0) << code;
        EXPECT_GT(std::atoi(Cell(prof, r, 3).c_str()), 0) << code;
    }
}

// The controller error table names existing error texts and detail kinds 0 to 6.
TEST_F(Shipped, ControllerErrorTableNamesExistingTexts)
{
    GwCore* table = Control("DF_GLOBAL", "ST_FEHLERTEXTE");
    GwCore* texts = Control("DF_TEXTMANAGER_1", "SL_FEHLERTEXTE");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(texts, nullptr);
    std::set<std::string> keys;
    for (int r = 0; r < table->item_count(); ++r)
    {
        std::string row = Cell(table, r, -1);
        EXPECT_TRUE(keys.insert(Cell(table, r, 0) + "/" + Cell(table, r, 1) + "/" + Cell(table, r, 2)).second)
            << "key twice: " << row;
        int flags = std::atoi(Cell(table, r, 3).c_str());
        EXPECT_LE(flags & 0xF, 6) << row;
        if (flags & 0x10)
        {
            EXPECT_NE(Cell(table, r, 2), "") << "exact row without a detail: " << row;
        }
        bool anyLine = false;
        for (int c = 4; c <= 7; ++c)
        {
            std::string cell = Cell(table, r, c);
            if (cell.empty())
                continue;
            anyLine = anyLine || c < 7;
            int nr = std::atoi(cell.c_str());
            ASSERT_LT(nr, texts->item_count()) << row;
            EXPECT_NE(Cell(texts, nr).substr(4), "-") << row << " names the empty error text " << nr;
        }
        EXPECT_TRUE(anyLine) << row;
        if ((flags & 0xF) == 2)
        {
            EXPECT_NE(Cell(table, r, 6), "") << "detail kind 2 formats line 3: " << row;
        }
    }
}

// The row search of the controller error texts: first row of the group, first row of group and
// code from there, an exact row for the detail from there, else that row unless it needs an exact
// detail. Returns the entry row or -1 (not listed).
int ErrorTableRow(GwCore* t, const std::string& a, const std::string& c, const std::string& d)
{
    int n = t->item_count(), r1 = -1, r2 = -1;
    for (int r = 0; r < n && r1 < 0; ++r)
        if (Cell(t, r, 0) == a)
            r1 = r;
    if (r1 < 0)
        return -1;
    for (int r = r1; r < n && r2 < 0; ++r)
        if (Cell(t, r, 0) == a && Cell(t, r, 1) == c)
            r2 = r;
    if (r2 < 0)
        return r1 == 0 ? 0 : -1;
    if (r2 == 0)
        return 0;
    for (int r = r2; r < n; ++r)
        if (Cell(t, r, 0) == a && Cell(t, r, 1) == c && Cell(t, r, 2) == d)
            return r;
    return (std::atoi(Cell(t, r2, 3).c_str()) & 0x10) ? -1 : r2;
}

// Every row can be reached by its own keys: no row hides behind an earlier one.
TEST_F(Shipped, EveryControllerErrorRowIsReachable)
{
    GwCore* t = Control("DF_GLOBAL", "ST_FEHLERTEXTE");
    ASSERT_NE(t, nullptr);
    for (int r = 0; r < t->item_count(); ++r)
    {
        std::string d = Cell(t, r, 2);
        // a row without a detail serves every detail that has no exact row of its own
        EXPECT_EQ(ErrorTableRow(t, Cell(t, r, 0), Cell(t, r, 1), d.empty() ? "4095" : d), r)
            << Cell(t, r, -1);
    }
    // a detail without an exact row is not listed under rows that need an exact detail
    EXPECT_EQ(ErrorTableRow(t, "4", "8", "3"), -1);
    // the errors the program treats by number are listed
    struct Err
    {
        const char *a, *c, *d;
    };
    for (const Err& e : {Err{"1", "4", "0"}, Err{"1", "6", "0"}, Err{"8", "2", "7"}, Err{"8", "16", "0"},
                         Err{"6", "16", "0"}, Err{"8", "18", "0"}, Err{"8", "19", "0"}, Err{"8", "20", "0"},
                         Err{"8", "21", "0"}, Err{"4", "9", "2"}, Err{"4", "2", "0"}, Err{"4", "3", "0"},
                         Err{"4", "6", "0"}, Err{"5", "1", "0"}, Err{"7", "2", "0"}})
        EXPECT_GT(ErrorTableRow(t, e.a, e.c, e.d), 0) << e.a << "/" << e.c << "/" << e.d;
}
} // namespace

namespace
{
// The access key of a menu text: the character after a single "&", lower case; 0 for none.
char AccessKey(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&')
        {
            if (text[i + 1] != '&')
                return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            ++i;
        }
    return 0;
}

// Entries of one menu that share an access key, have none or have one that is no letter of their
// label, as "menu: key entry entry".
// The bar's variants of one menu (the Edit menus of each window, the Online menu of each
// controller family) are never shown together: each group counts once.
void CheckAccessKeys(GwCore* menu, const std::string& path, std::string& faults)
{
    auto slot = [](const std::string& id)
    {
        if (id.rfind("SU_BEARBEITEN", 0) == 0)
            return std::string("SU_BEARBEITEN");
        if (id.rfind("SU_ONLINE", 0) == 0)
            return std::string("SU_ONLINE");
        return id;
    };
    std::map<char, std::set<std::string>> byKey;
    for (int i = 0; i < menu->child_count(); ++i)
    {
        GwCore* e = menu->child_at(i);
        const bool sub = e->is_subclass(GwSUBITEM_CLASS);
        if (!sub && !e->is_subclass(GwITEM_CLASS) && !e->is_subclass(GwTOGGLEITEM_CLASS))
            continue;
        const std::string text = e->text().c_str();
        // the last-projects entries get their text (a path) when the list is filled
        if (text.size() == 1 && std::isdigit(static_cast<unsigned char>(text[0])))
            continue;
        const char key = AccessKey(text);
        if (!key)
            faults += path + ": no access key on " + e->id().c_str() + "\n";
        else
            byKey[key].insert(slot(e->id().c_str()));
        // a key in parentheses after the words, "(&k)", is no letter of the entry's own label
        if (text.find("(&") != std::string::npos)
            faults += path + ": access key outside the words of " + e->id().c_str() + "\n";
        if (sub)
            CheckAccessKeys(e, path + "/" + e->id().c_str(), faults);
    }
    for (const auto& [key, ids] : byKey)
        if (ids.size() > 1)
        {
            faults += path + ": '" + std::string(1, key) + "' on";
            for (const std::string& id : ids)
                faults += " " + id;
            faults += "\n";
        }
}
} // namespace

TEST_F(Shipped, EveryMenuEntryHasAnAccessKeyOfItsOwn)
{
    for (int lang : {1, 33, 49})
    {
        mgr->set_language(lang);
        const std::string in = " (language " + std::to_string(lang) + ")";
        std::string faults;
        GwCore* main = mgr->load(nullptr, "AF_HAUPTFENSTER", 1);
        ASSERT_NE(main, nullptr) << in;
        GwCore* bar = main->frame_child("MB_MENU");
        ASSERT_NE(bar, nullptr) << in;
        CheckAccessKeys(bar, "MB_MENU", faults);
        for (const char* popup : {"PM_POSLISTE", "PM_PROGRAMM", "PM_SOFTWARE", "PM_HARDWARE"})
        {
            GwCore* p = mgr->load(nullptr, popup, 1);
            ASSERT_NE(p, nullptr) << popup << in;
            CheckAccessKeys(p, popup, faults);
            mgr->free(p);
        }
        mgr->free(main);
        EXPECT_EQ(faults, "") << in;
    }
    mgr->set_language(1);
}
