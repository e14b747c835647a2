// Graph configurations and "GRAFIK.INI": the text forms, the sections a file holds (also as an older
// version wrote them), a damaged file refused whole, and the round trip.
#include <gtest/gtest.h>

#include "charts/grafik_konfig.h"
#include "gw/gwprofile.h"
#include "tests/support/temp_dir.h"

namespace
{
// Owns the graphs that Load puts into the array, so a test that an ASSERT leaves early still frees
// them. Places with no graph hold null, which delete accepts. Save gets the same array and the
// graphs stay owned here; a copy of this struct would delete them twice.
struct Places
{
    OUserGraphPlaces p{};
    ~Places()
    {
        for (OGrafikKonfig* g : p)
            delete g;
    }
    // The index counts from 0 while the section names count from 1: places[2] is [USERGRAFIK_3].
    OGrafikKonfig* operator[](int i) const { return p[static_cast<std::size_t>(i)]; }
};

// Joins the text forms with a semicolon after each, so one comparison covers number, order and
// content. A null list gives the same empty string as a list without entries; where that
// difference matters the tests compare the pointer with nullptr.
std::string entries(const ODynDatenIndexPtrArray* l)
{
    std::string out;
    for (int i = 0; l && i < l->Size(); ++i)
        if (l->At(i))
            out += std::string(l->At(i)->ToText().c_str()) + ";";
    return out;
}

// An older version's file: CR LF, Windows-1252 key, a section of user graph 3 only after a gap, and
// curve keys with holes in their numbering.
const char* const kOlderFile = "[USERGRAFIK_1]\r\n"
                               "\r\n"
                               "[USERGRAFIK_3]\r\n"
                               "Men\xFC"
                               "eintrag=Weg \xFC"
                               "ber Zeit\r\n"
                               "SCALE_0=0,0,-2.5,1e3\r\n"
                               "COLOR_0=col13\r\n"
                               "TITEL_0=Zeit\r\n"
                               "UNIT_0=[s]\r\n"
                               "SCALE_1=1,1,0.1,100\r\n"
                               "X=\r\n"
                               "Y1_0=0,0,2,0,2,3,col14\r\n"
                               "Y1_2=1,3,5\r\n"
                               "Y1_4=\r\n"
                               "Y2_1=2,1,4,1,1,0,col16\r\n";
} // namespace

TEST(GraphConfig, TextFormsTakeTheirPiecesInOrderAndKeepDefaultsForMissingOnes)
{
    // A trailing comma changes nothing: "1,2,17," and "1,2,17" both end in the defaults
    // 0,1,0,black. The seventh piece is the last one taken, so "extra" is dropped, and 4 and 129
    // come back as they were given, not clamped.
    const struct
    {
        const char* text;
        const char* written;
    } indices[] = {
        {"1,2,17,", "1,2,17,0,1,0,black"},
        {"1,2,17", "1,2,17,0,1,0,black"},
        {"3,1,9,2,4,129,col05,extra", "3,1,9,2,4,129,col05"},
        {"", "0,0,0,0,1,0,black"},
    };
    for (auto& c : indices)
        EXPECT_STREQ(c.written, ODatenIndex(c.text).ToText().c_str()) << c.text;

    // "1" sets the scale type alone; autoscale stays 1 and the range 0 to 1. An empty text gives
    // the same apart from scale type 0.
    const struct
    {
        const char* text;
        int scale, autoscale;
        double lo, hi;
    } axes[] = {{"1,0,0.001,12345.678", 1, 0, 0.001, 12345.678}, {"1", 1, 1, 0.0, 1.0}, {"", 0, 1, 0.0, 1.0}};
    for (auto& c : axes)
    {
        const OAchsenKonfig a{GwString(c.text)};
        EXPECT_EQ(c.scale, a.scaleType) << c.text;
        EXPECT_EQ(c.autoscale, a.autoscale) << c.text;
        EXPECT_DOUBLE_EQ(c.lo, a.minimum) << c.text;
        EXPECT_DOUBLE_EQ(c.hi, a.maximum) << c.text;
    }
    // the range reads back to the same doubles
    OAchsenKonfig odd;
    // Neither value has a short decimal form, so a text with too few digits would read back as a
    // neighbouring double. EXPECT_EQ is used below because EXPECT_DOUBLE_EQ would let such a small
    // difference pass.
    odd.minimum = 0.1 + 0.2;
    odd.maximum = -1.0 / 3.0;
    const OAchsenKonfig back(odd.ToText());
    EXPECT_EQ(odd.minimum, back.minimum);
    EXPECT_EQ(odd.maximum, back.maximum);
}

TEST(GraphConfig, IndicesKeepTheirAttributesAndRenameOnlyTheirSlot)
{
    OGrafikKonfig g;
    // The text fills all seven pieces first. SetXIndex then replaces 2,0,2 by 1,1,5 in the
    // existing index and must leave 3,2,1,col09 alone.
    g.SetXIndexText("2,0,2,3,2,1,col09");
    ODatenIndex* x = g.SetXIndex(1, 1, 5);
    EXPECT_STREQ("1,1,5,3,2,1,col09", x->ToText().c_str()) << "only the three numbers change";
    g.AddY1Index(1, 0, 3);
    g.AddY1Index(2, 0, 4);
    g.AddY2Index(2, 3, 2, 1, 2, 3, "col01");
    // The order matters: 2 becomes 1 first, which puts X and the three curves on slot 1, and the
    // second call then takes them together to 7. The Y2 entry also holds a 2 in its third and
    // fifth pieces, and these must survive, since only the first piece is the slot.
    g.RenameDataSlot(2, 1);
    g.RenameDataSlot(1, 7);
    EXPECT_EQ(7, g.XIndex()->slot);
    EXPECT_EQ("7,0,3,0,1,0,black;7,0,4,0,1,0,black;", entries(g.Y1Indices()));
    EXPECT_EQ("7,3,2,1,2,3,col01;", entries(g.Y2Indices()));

    // a copy is deep and has no menu entry
    g.SetMenuEntry("mine");
    // Copied before the original is cleared: if the two shared their lists, the Y2 entry would be
    // gone from the copy as well.
    OGrafikKonfig c(g);
    g.ClearDataIndices();
    EXPECT_TRUE(c.MenuEntry().is_empty());
    EXPECT_EQ("7,3,2,1,2,3,col01;", entries(c.Y2Indices()));
    EXPECT_EQ(nullptr, g.Y2Indices());
}

TEST(GraphConfig, CurveKeysAreReadUpToTheFirstMissingOneAndWrittenBackSo)
{
    const tamtest::TempDir dir("grafik_ini");
    const std::string ini = (dir / "GRAFIK.INI").string();
    tamtest::WriteFile(ini, kOlderFile);
    // Braces are needed here: with round brackets the line would declare a function that takes a
    // GwString named ini.
    OUserGrafikDatei file{GwString(ini)};
    Places places;
    std::string why;
    ASSERT_TRUE(file.Load(places.p, why)) << why;
    // The file has a bare [USERGRAFIK_1] header, yet place 0 must stay null: a section without
    // keys makes no graph. The gap at section 2 must not stop the reading before section 3.
    for (int i = 0; i < kUserGraphs; ++i)
        EXPECT_EQ(i == 2, places[i] != nullptr) << "place " << i;
    const OGrafikKonfig* g = places[2];
    ASSERT_TRUE(g);
    // The literal is split after \xFC because a hex escape takes in as many hex digits as follow,
    // and the b of "ber" is one. The same holds for the e of "eintrag" elsewhere.
    EXPECT_STREQ("Weg \xFC"
                 "ber Zeit",
                 g->MenuEntry().c_str());
    EXPECT_EQ(nullptr, g->XIndex()) << "an empty X plots over time";
    EXPECT_EQ("0,0,2,0,2,3,col14;", entries(g->Y1Indices())) << "key 1 is missing: 2 and 4 are not read";
    EXPECT_EQ(nullptr, g->Y2Indices()) << "no key 0";
    // Axis 2 has no keys in the file and still gets a configuration object, so callers can use the
    // three axes of a loaded graph without a null check.
    ASSERT_TRUE(g->AxisConfig(0) && g->AxisConfig(1) && g->AxisConfig(2));
    EXPECT_DOUBLE_EQ(-2.5, g->AxisConfig(0)->minimum);
    EXPECT_DOUBLE_EQ(1000.0, g->AxisConfig(0)->maximum);
    EXPECT_STREQ("col13", g->AxisConfig(0)->colour.c_str());
    EXPECT_STREQ("[s]", g->AxisConfig(0)->unit.c_str());
    EXPECT_EQ(1, g->AxisConfig(1)->scaleType);
    EXPECT_STREQ("black", g->AxisConfig(2)->colour.c_str()) << "an absent axis gets the defaults";

    // Save writes from the graphs and not from the old text, so the keys that Load passed over,
    // Y1_2, Y1_4 and Y2_1, are gone from the file afterwards.
    ASSERT_TRUE(file.Save(places.p, why)) << why;
    const std::string text = tamtest::ReadFile(ini);
    EXPECT_NE(std::string::npos, text.find("Y1_0=0,0,2,0,2,3,col14\r\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Y1_1")) << text;
    EXPECT_EQ(std::string::npos, text.find("Y2_")) << text;
    EXPECT_NE(std::string::npos, text.find("X=\r\n")) << "X stands even when empty";
    EXPECT_NE(std::string::npos, text.find("[USERGRAFIK_10]")) << "every place has its section";
    GwProfile p(ini.c_str());
    // value_count speaks of the current section, so the section has to be chosen first.
    ASSERT_TRUE(p.set_section("USERGRAFIK_1"));
    EXPECT_EQ(0, p.value_count()) << "an empty place writes no keys";

    // and back: the same graph again
    Places again;
    // A new file object reads the saved file, so nothing remembered by the first one can hide a
    // loss on disk.
    ASSERT_TRUE(OUserGrafikDatei(GwString(ini)).Load(again.p, why)) << why;
    ASSERT_TRUE(again[2]);
    EXPECT_EQ(entries(g->Y1Indices()), entries(again[2]->Y1Indices()));
    EXPECT_STREQ(g->MenuEntry().c_str(), again[2]->MenuEntry().c_str());
    EXPECT_EQ(g->AxisConfig(0)->ToText().str(), again[2]->AxisConfig(0)->ToText().str());
}

TEST(GraphConfig, PiecesAreReadAsTheKitReadsThemAndOneBadPieceCostsNoGraph)
{
    // Sections 3 and 5 are good and stand before the section under test, so a bad piece in section
    // 7 that spoiled the whole file would show in places 2 and 4.
    const std::string good = std::string(kOlderFile) + "[USERGRAFIK_5]\r\nMen\xFC"
                                                       "eintrag=b\r\nY1_0=0,1,2\r\n";
    // A bad piece falls back to its own default and the pieces after it keep their position:
    // "0,zwei,3" reads as 0,0,3, and the range "x,2" as 0 to 2. 1e400 is beyond a double, so both
    // ends return to 0 and 1. A lone CR ends no line and stays in the colour.
    const struct
    {
        const char* what;
        std::string section; // of USERGRAFIK_7
        std::string y1;      // what its Y1 list reads
        std::string scale1;  // its axis 1
    } cases[] = {
        {"a trailing comma", "Y1_0=0,0,2,\r\n", "0,0,2,0,1,0,black;", "0,1,0,1"},
        {"a number that is none", "Y1_0=0,zwei,3\r\n", "0,0,3,0,1,0,black;", "0,1,0,1"},
        {"a trace axis beyond U", "Y1_0=0,4,3\r\n", "0,4,3,0,1,0,black;", "0,1,0,1"},
        {"a broken range", "Y1_0=1,0,2\r\nSCALE_1=0,1,x,2\r\n", "1,0,2,0,1,0,black;", "0,1,0,2"},
        {"a range beyond any number", "Y1_0=1,0,2\r\nSCALE_1=0,1,-1e400,1e400\r\n", "1,0,2,0,1,0,black;",
         "0,1,0,1"},
        {"a line that is no key", "Y1_0 0,1,2\r\nY1_0=2,1,3\r\n", "2,1,3,0,1,0,black;", "0,1,0,1"},
        {"a colour with a lone CR", "Y1_0=0,0,2,0,1,0,bl\rue\r\n", "0,0,2,0,1,0,bl\rue;", "0,1,0,1"},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const tamtest::TempDir dir("grafik_ini");
        const std::string ini = (dir / "GRAFIK.INI").string();
        tamtest::WriteFile(ini, good +
                                    "[USERGRAFIK_7]\r\nMen\xFC"
                                    "eintrag=seven\r\n" +
                                    c.section);
        OUserGrafikDatei file{GwString(ini)};
        Places places;
        std::string why;
        ASSERT_TRUE(file.Load(places.p, why)) << why;
        EXPECT_FALSE(file.Damaged());
        ASSERT_TRUE(places[2] && places[4]) << "the other graphs stay";
        ASSERT_TRUE(places[6]);
        EXPECT_EQ(c.y1, entries(places[6]->Y1Indices()));
        ASSERT_TRUE(places[6]->AxisConfig(1));
        EXPECT_EQ(c.scale1, places[6]->AxisConfig(1)->ToText().str());
        // written and read again, the graph is the same
        ASSERT_TRUE(file.Save(places.p, why)) << why;
        Places back;
        ASSERT_TRUE(OUserGrafikDatei(GwString(ini)).Load(back.p, why)) << why;
        ASSERT_TRUE(back[6]);
        EXPECT_EQ(c.y1, entries(back[6]->Y1Indices()));
    }

    // bytes that no text holds: nothing of it is taken, and a save keeps it beside
    {
        const tamtest::TempDir dir("grafik_ini");
        const std::string ini = (dir / "GRAFIK.INI").string();
        // The length 3 is given because a string built from the literal alone would end at the
        // first zero byte and add nothing.
        const std::string binary = good + std::string("\0\0\x01", 3);
        tamtest::WriteFile(ini, binary);
        OUserGrafikDatei file{GwString(ini)};
        Places places;
        std::string why;
        EXPECT_FALSE(file.Load(places.p, why));
        EXPECT_NE(std::string::npos, why.find(ini)) << "names the file by its full path";
        EXPECT_TRUE(file.Damaged());
        // The same object that refused the file now saves. The save succeeds, and the bytes it
        // replaces must be found unchanged in the .bak file.
        ASSERT_TRUE(file.Save(places.p, why)) << why;
        EXPECT_EQ(binary, tamtest::ReadFile(ini + ".bak"));
    }

    // a save that cannot write says why
    {
        Places one;
        // Places takes ownership, so the graph is freed although the save fails.
        one.p[0] = new OGrafikKonfig;
        std::string reason;
        OUserGrafikDatei nowhere{GwString("/tmp/no-such-folder-here/GRAFIK.INI")};
        EXPECT_FALSE(nowhere.Save(one.p, reason));
        EXPECT_NE(std::string::npos, reason.find("no-such-folder-here")) << reason;
    }

    // a missing file is no damage: no user graphs, no reason
    Places none;
    std::string why;
    OUserGrafikDatei missing{GwString("/tmp/no-such-folder-here/GRAFIK.INI")};
    // Load returns true here as it does for a good file; a caller that has to know whether graphs
    // were read must look at the places.
    EXPECT_TRUE(missing.Load(none.p, why));
    EXPECT_TRUE(why.empty());
    EXPECT_FALSE(missing.Damaged());
}

TEST(GraphConfig, ASectionWithOnlyItsMenuEntryPlotsOverTime)
{
    GwProfile p;
    // The section must be current before set_value, and still be so when the constructor below
    // reads from the profile. This profile lives in memory with no file behind it.
    p.set_section("USERGRAFIK_1", 1);
    p.set_value("Men\xFC"
                "eintrag",
                "nur Name");
    const OGrafikKonfig g(&p);
    EXPECT_STREQ("nur Name", g.MenuEntry().c_str());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(g.AxisConfig(i)) << i;
    EXPECT_EQ(nullptr, g.XIndex());
    EXPECT_EQ(nullptr, g.Y1Indices());
    EXPECT_EQ(nullptr, g.Y2Indices());
    EXPECT_EQ(nullptr, OGrafikKonfig(nullptr).AxisConfig(0)) << "no profile: no axes";
}
