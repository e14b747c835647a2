/*
 * Checks when a data holder asks before it gives up measured data and what is left after a load
 * fails. Small trace dumps are written to a temporary folder and loaded as online data in slot 0;
 * files opened later take the next slot. A subclass of the holder answers its questions without a
 * window and records their ids, so a test sets the answer first, makes the call and then compares
 * the ids asked.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/messdaten_halter.h"
#include "gw/gwanswers.h"
#include "hardware/qmcparameter.h"
#include "tests/charts/charts_env.h"

namespace
{
class Halter : public OMessDatenHalter
{
public:
    // The body runs after the members are constructed, so the pointer handed to the base refers to
    // a finished catalogue.
    Halter() { SetKatalog(&catalogue.cat); }
    TestOwner catalogue;
    std::vector<std::string> asked;
    int answer = kAnswerNo2;
    int Message(const char* id, GwCore*) override
    {
        asked.push_back(id);
        return answer;
    }
    GwString HeaderText() override { return "1.0 Test"; }
};

std::string dir()
{
    // Made once per process and shared by the tests, so their file names must differ. mkdtemp
    // writes the final name into the array, which is why it is no literal.
    static std::string d = []
    {
        char t[] = "/tmp/charts_halterXXXXXX";
        return std::string(mkdtemp(t));
    }();
    return d;
}

std::string writeDump(const char* name, float first)
{
    Bytes raw;
    raw.u32(1).u32(9).u32(0x00010000).u32(0).u32(0).u32(OTextManager::DoubleToControllerFloat(0.01f)).u32(2);
    raw.u32(OTextManager::DoubleToControllerFloat(first)).u32(OTextManager::DoubleToControllerFloat(2.0f));
    const std::string p = dir() + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(p, std::ios::binary) << raw.b;
    return p;
}
} // namespace

TEST(MessDatenHalter, AnUploadDoesNotDropUnsavedDataWithoutAsking)
{
    Halter h;
    EXPECT_TRUE(h.AcceptUpload(nullptr)); // nothing there yet: no question
    EXPECT_TRUE(h.asked.empty());
    ASSERT_EQ(1, h.LoadTraceFile(writeDump("a.tmp", 1.0f), nullptr, 0, nullptr));

    EXPECT_FALSE(h.AcceptUpload(nullptr)); // the user keeps them
    EXPECT_EQ(std::vector<std::string>{"MX_W_030"}, h.asked);
    h.answer = kAnswerYes2;
    EXPECT_TRUE(h.AcceptUpload(nullptr));

    // once saved, a new upload may replace them without a word
    ASSERT_EQ(1, h.SaveMessDaten(dir() + "/online.MDA", nullptr));
    h.asked.clear();
    EXPECT_TRUE(h.AcceptUpload(nullptr));
    EXPECT_TRUE(h.asked.empty());
    EXPECT_TRUE(h.Daten().At(0)->name.empty());
}

TEST(MessDatenHalter, FailedLoadsDropOnlyWhatFailed)
{
    Halter h;
    ASSERT_EQ(1, h.LoadTraceFile(writeDump("b.tmp", 1.0f), nullptr, 0, nullptr));
    const std::string bad = dir() + "/bad.tmp";
    std::ofstream(bad, std::ios::binary) << "\x01";
    EXPECT_EQ(0, h.LoadTraceFile(bad, nullptr, 0, nullptr));
    EXPECT_EQ(std::vector<std::string>{"MX_I_102"}, h.asked);
    ASSERT_TRUE(h.Daten().At(0)->ChannelOf(0, 9));
    EXPECT_DOUBLE_EQ(1.0, h.Daten().At(0)->ChannelOf(0, 9)->ValueAt(0));

    // a file whose second trace is damaged opens with its first
    ASSERT_EQ(1, h.LoadTraceFile(writeDump("c.tmp", 3.0f), nullptr, 2, nullptr));
    std::string bytes;
    ASSERT_TRUE(h.Daten().At(0)->BuildFile(bytes));
    const std::string cut = dir() + "/cut.MDA";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 3);
    h.asked.clear();
    const int slot = h.OpenFile(cut, nullptr);
    ASSERT_EQ(1, slot);
    EXPECT_EQ(std::vector<std::string>{"MX_I_102"}, h.asked);
    EXPECT_TRUE(h.Daten().At(slot)->Trace(0));
    EXPECT_FALSE(h.Daten().At(slot)->Trace(2));

    // a file with nothing readable leaves no slot behind
    const std::string junk = dir() + "/junk.MDA";
    std::ofstream(junk, std::ios::binary) << "junk";
    EXPECT_EQ(-1, h.OpenFile(junk, nullptr));
    EXPECT_EQ(nullptr, h.Daten().At(2));
    h.CloseFile(slot);
    EXPECT_EQ(nullptr, h.Daten().At(slot));
    // Slot 0 still holds traces 0 and 2; a higher count would mean that the closed or the refused
    // file left a trace in the pool.
    EXPECT_EQ(1, h.Pool()->LiveCount() == 2 ? 1 : 0); // the online data's two traces remain
}
