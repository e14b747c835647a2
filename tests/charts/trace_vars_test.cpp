/*
 * Checks how a variable catalogue, read from a five-column table list, answers for trace
 * variables: name, unit, type, the way back from a name to an id, and a selection list that
 * depends on firmware and option. Each test builds its own small catalogue on real widgets, and
 * those that watch message boxes also install a responder that notes the texts and gives a preset
 * answer. The last test follows the whole path from a dump on disk through the chart application
 * to a channel.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/trace_vars.h"
#include "tests/charts/charts_env.h"
#include "gw/gwcore.h"
#include "platform/ui.h"

namespace
{
// A small catalogue: one row without a type, one without an id, ids on both sides of the
// firmware and option limits.
struct Catalogue
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_TRACEVARS", nullptr);
    GwCore* table = gw_create(GwTABLELIST_CLASS, "ST_TRACELISTE", frame);
    GwCore* list = gw_create(GwSCROLLEDLIST_CLASS, "SL_VARS", frame);
    // Members are initialised in the order they are declared, so cat has to stay below table;
    // above it, it would be handed a pointer not yet set.
    OTraceListe cat{table};

    Catalogue()
    {
        // The rows below are split at the tabs into these five cells, and two tabs in a row leave
        // a cell empty: "5\t\tUntyped" has the id 5 and no type.
        table->set_columns({"Id", "Type", "Name", "Unit", "Unit 2"});
        for (const char* r :
             {"0\t2\tTime\tms\tms", "5\t\tUntyped\tmm\tdeg", "\t3\tNo id\t-\t-", "22\t3\tLast old\tV\tV",
              "23\t3\tFirst option\tbar\tbar", "29\t3\tLast option\tN\tN", "30\t4\tFirst new\tmm\tdeg"})
            table->add_item(r);
    }
    ~Catalogue() { frame->destroy(); }

    std::vector<std::string> listed()
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->item_count(); ++i)
            out.push_back(list->item_text(i).c_str());
        return out;
    }
};

// Notes each box as "title|text" and replies with the value answer has at that moment, so a test
// can change the reply between two calls. The responder holds this, which is why the destructor
// must take it out again.
struct Boxes
{
    std::vector<std::string> texts;
    int answer = pf::IDYES;
    Boxes()
    {
        pf::set_box_responder(
            [this](const std::string& title, const std::string& text)
            {
                texts.push_back(title + "|" + text);
                return answer;
            });
    }
    ~Boxes() { pf::set_box_responder({}); }
};
} // namespace

TEST(TraceVariables, NamesUnitsAndTypesOfListedIds)
{
    Catalogue c;
    Boxes boxes;
    EXPECT_EQ(GwString("Time"), c.cat.VariableName(0));
    EXPECT_EQ(2, c.cat.VariableType(0));
    EXPECT_EQ(4, c.cat.VariableType(30));
    EXPECT_EQ(2, c.cat.VariableType(5)); // an empty type cell counts as long integer
    // Only unit variant 2 picks the second unit column.
    for (int variant : {0, 1, 3})
        EXPECT_EQ(GwString("mm"), c.cat.VariableUnit(5, variant)) << variant;
    EXPECT_EQ(GwString("deg"), c.cat.VariableUnit(5, 2));
    EXPECT_EQ(GwString(" ? "), c.cat.VariableUnit(99, 2));
    // Neither the empty type cell nor the unit of the unlisted id 99 may put up a box.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST(TraceVariables, IndexOfNameFindsListedAndUnlistedIds)
{
    Catalogue c;
    // The result is the id from the row, not the row's position: "First new" stands in the seventh
    // row and gives 30.
    EXPECT_EQ(30, c.cat.IndexOfName("First new"));
    EXPECT_EQ(-1, c.cat.IndexOfName("No id"));     // listed, but its id cell is empty
    EXPECT_EQ(-1, c.cat.IndexOfName("first new")); // names compare exactly
    EXPECT_EQ(-1, c.cat.IndexOfName("Unknown"));
    EXPECT_EQ(-1, c.cat.IndexOfName("Variablenindex"));
    // The text made for an id the table lacks gives that id back.
    const GwString unlisted = c.cat.VariableName(417);
    EXPECT_EQ(GwString("417  =  Variablenindex"), unlisted);
    EXPECT_EQ(417, c.cat.IndexOfName(unlisted.c_str()));
    // The number is read from the front, with leading blanks and a sign allowed, and the text
    // between it and the word need not be "  =  ".
    EXPECT_EQ(-12, c.cat.IndexOfName("  -12xVariablenindex"));
}

TEST(TraceVariables, UnlistedTypeAsksEachTime)
{
    Catalogue c;
    Boxes boxes;
    EXPECT_EQ(3, c.cat.VariableType(77)); // Yes: float
    boxes.answer = pf::IDNO;
    EXPECT_EQ(2, c.cat.VariableType(77)); // No: integer
    ASSERT_EQ(2u, boxes.texts.size());
    EXPECT_EQ("Fehler|Variable ist nicht in der Traceliste.\nTraceindex:   77\nBitte Auswahl treffen.\n"
              "Ja      =  Float\nNein  =  Integer",
              boxes.texts[0]);
}

TEST(TraceVariables, ListFollowsFirmwareAndOption)
{
    struct Case
    {
        int firmware;
        bool option;
        std::vector<std::string> names;
    };
    // The ids 0, 5 and 22 are offered in every case. Id 30 needs firmware 0x400, and 23 and 29
    // need the option as well. 0xF3FF cut to 12 bits is 0x3FF, just below that limit.
    const std::vector<std::string> old{"Time", "Untyped", "Last old"};
    const Case cases[] = {
        {0x3FF, false, old},
        {0x3FF, true, old},
        {0xF3FF, true, old}, // only the low 12 bits count
        {0x400, false, {"Time", "Untyped", "Last old", "First new"}},
        {0x400, true, {"Time", "Untyped", "Last old", "First option", "Last option", "First new"}},
    };
    Catalogue c;
    for (const Case& k : cases)
    {
        // FillList has to empty the list first, or this entry and the names of the case before
        // would show up in the comparison.
        c.list->add_item("left over");
        c.cat.FillList(c.list, k.firmware, k.option);
        EXPECT_EQ(k.names, c.listed()) << std::hex << k.firmware << " option " << k.option;
    }
}

TEST(TraceVariables, WithoutTableNothingIsFound)
{
    Catalogue c;
    Boxes boxes;
    OTraceListe none{nullptr};
    EXPECT_EQ(-1, none.FindRow("0", 0));
    EXPECT_EQ(GwString("0  =  Variablenindex"), none.VariableName(0));
    EXPECT_EQ(GwString(" ? "), none.VariableUnit(0, 1));
    EXPECT_EQ(3, none.VariableType(0));
    c.list->add_item("kept");
    // With no table the list is left as it was, not emptied.
    none.FillList(c.list, 0x400, true);
    EXPECT_EQ(std::vector<std::string>{"kept"}, c.listed());
}

TEST(TraceVariables, AnUploadNamingHundredsOfUnknownIdsAsksOnce)
{
    Catalogue c;
    Boxes boxes;
    boxes.answer = pf::IDYES;
    PDCcKGTamsioGrafik app(nullptr, nullptr, nullptr);
    // c is declared before app and so outlives it; app is given only the catalogue's address.
    app.Halter().SetKatalog(&c.cat);
    // a dump of 300 variables the catalogue does not list, one sample each
    Bytes raw;
    raw.u32(300);
    for (std::uint32_t id = 1000; id < 1300; ++id)
        raw.u32(id);
    raw.u32(0x00010000).u32(0).u32(0);
    raw.u32(OTextManager::DoubleToControllerFloat(1.0f)).u32(1);
    for (int i = 0; i < 300; ++i)
        raw.u32(OTextManager::DoubleToControllerFloat(1.5f));
    char t[] = "/tmp/tracevarsXXXXXX";
    const std::string dump = std::string(mkdtemp(t)) + "/axis.tmp";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before it is loaded.
    std::ofstream(dump, std::ios::binary) << raw.b;
    for (int upload = 1; upload <= 2; ++upload)
    {
        app.LoadTraceFile(dump, nullptr, 1, nullptr);
        // The expected count is 1 and then 2: the 300 unknown ids of one read share a box, but the
        // answer does not carry over to the next read.
        EXPECT_EQ(static_cast<std::size_t>(upload), boxes.texts.size()) << "one box for each read";
    }
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_NE(std::string::npos, boxes.texts[0].find("1000")) << boxes.texts[0];
    // The ids start at 1000, so 1024 belongs to the 25th variable, well past the one the box
    // named.
    ODynObjArray* last = app.GetChannel(0, 0, 1024);
    ASSERT_TRUE(last) << "the 25th variable";
    EXPECT_EQ(kTypFloat, last->ElementType()) << "the one answer holds for every variable";
    std::remove(dump.c_str());
    EXPECT_EQ(-1, OOneQuestionForUnknownVariables::Answer()) << "and no longer after the read";
}
