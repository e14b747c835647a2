// Firmware downloads against the simulated controller: the commands and records on the line, the
// restart into the new version, refused files that send nothing, a line dying in the middle and
// the second download from the loader when going online again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "gw/gwud.h"
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "sim_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/busy_pictures.h"

namespace fs = std::filesystem;

namespace
{
using tamtest::PictureTakingBusyOps;

std::string fixture(const std::string& name)
{
    return std::string(TAM_SOURCE_DIR "/tests/data/firmware/") + name;
}

std::size_t index_of(const std::vector<std::string>& v, const std::string& s, std::size_t from = 0)
{
    for (std::size_t i = from; i < v.size(); ++i)
        if (v[i] == s)
            return i;
    return v.size();
}

bool shown(const char* resource)
{
    const auto& log = gwtest::log();
    return std::any_of(log.begin(), log.end(),
                       [&](const gwtest::Shown& s) { return s.resource == resource; });
}

std::string shown_text(const char* resource)
{
    for (const auto& s : gwtest::log())
        if (s.resource == resource)
            return s.text;
    return {};
}

std::size_t records_sent(const std::vector<sim::LogEntry>& log)
{
    return static_cast<std::size_t>(std::count_if(
        log.begin(), log.end(),
        [](const sim::LogEntry& e) { return e.kind == sim::LogKind::Record && !e.text.empty(); }));
}

class FirmwareSim : public ::testing::Test
{
protected:
    explicit FirmwareSim(sim::Model m = fast_model()) : m_model(std::move(m)) {}
    static sim::Model fast_model()
    {
        sim::Model m;
        m.restart_ms = 100;
        return m;
    }
    void SetUp() override
    {
        session = std::make_unique<SimSession>(38400, m_model, TestFrame());
        ASSERT_TRUE(session->ok());
        TestProgramDir() = session->dir();
        gwtest::reset();
        sim().clear_log();
    }
    void TearDown() override
    {
        session.reset();
        TestProgramDir().clear();
        gwtest::reset();
    }
    void install(const std::string& fixtureName, const std::string& as)
    {
        fs::copy_file(fixture(fixtureName), session->path(as), fs::copy_options::overwrite_existing);
    }
    // Offline and online again, as the user switches online mode off and on.
    int reconnect()
    {
        o()->GoOffline(nullptr, nullptr, GwUD());
        sim().restore_line();
        return o()->GoOnline(nullptr, nullptr, GwUD());
    }
    sim::Controller& sim() { return session->controller(); }
    OOnline* o() { return session->online(); }
    PDCcKAchsenSteuern* d() { return o()->Domain(); }
    std::unique_ptr<SimSession> session;
    sim::Model m_model;
};

TEST_F(FirmwareSim, MasterImageGoesBlockByBlockAndTheControllerComesBackWithItsVersion)
{
    install("QMC400.FSH", "QMC400.FSH");
    ASSERT_EQ(o()->Info().Firmware(), 0x490);
    PictureTakingBusyOps pictures(OnlineBusyOps(), TAM_BIN_DIR "/../firmware-download.png");
    OLinkBusyOps& views = OnlineBusyOps();
    OnlineSetBusyOps(&pictures);
    EXPECT_EQ(d()->DownloadControllerFirmware(1), 0);
    OnlineSetBusyOps(&views);
    EXPECT_TRUE(pictures.taken);

    const auto c = sim().commands();
    // the announcement, in its order, before the first block
    std::size_t at = 0;
    for (const char* step : {"1FC00000000", "1F4", "AFC00000000", "AF4", "1FC0,0", "1FE"})
    {
        const std::size_t i = index_of(c, step, at);
        ASSERT_LT(i, c.size()) << step;
        at = i + 1;
    }
    EXPECT_EQ(std::count(c.begin(), c.end(), "1A1"), 3) << "one block command per block";
    // three blocks: header and two records, a lone header, header and two records
    EXPECT_EQ(records_sent(sim().log()), 7u);

    const sim::Model m = sim().snapshot();
    EXPECT_TRUE(m.image_sum_ok);
    EXPECT_FALSE(m.no_firmware);
    EXPECT_EQ(m.version & 0xFFF, 0x491u);
    // online again, identified with the new version, at the rate it had
    EXPECT_EQ(o()->Info().Firmware(), 0x491);
    EXPECT_EQ(o()->Driver().LGETBAUDRATE(), 38400);
    EXPECT_FALSE(shown("MX_I_162"));
}

// Presses the busy window's stop button at the second step of its file bar.
class StopPressingBusyOps : public PictureTakingBusyOps
{
public:
    using PictureTakingBusyOps::PictureTakingBusyOps;
    int StepDatei(GwVwLadenStatusDlg* w, double s) override
    {
        if (++m_n == 2 && w)
            w->Activate(nullptr, nullptr, GwUD());
        return PictureTakingBusyOps::StepDatei(w, s);
    }

private:
    int m_n = 0;
};

TEST_F(FirmwareSim, TheStopButtonEndsTheDownloadBeforeTheBlocks)
{
    install("QMC400.FSH", "QMC400.FSH");
    // the busy window tells its stop button from its close button by their texts
    G_op_TextMgr = new OTextManager("DF_TEXTMANAGER_1", TestFrame());
    StopPressingBusyOps stop(OnlineBusyOps(), TAM_BIN_DIR "/../firmware-stopped.png");
    OLinkBusyOps& views = OnlineBusyOps();
    OnlineSetBusyOps(&stop);
    EXPECT_EQ(d()->DownloadControllerFirmware(1), -5);
    OnlineSetBusyOps(&views);
    const auto c = sim().commands();
    EXPECT_EQ(index_of(c, "1A1"), c.size()) << "no block after the stop";
    EXPECT_FALSE(shown("MX_I_162")) << "a stop is no failure to report";
    delete G_op_TextMgr;
    G_op_TextMgr = nullptr;
}

// Images made from the block table alone: no marks in the first header's bytes 2 and 3, a zero
// sum field, a last payload that the file ends early, an empty block. They go down whole and the
// controller restarts with the version the first header names.
TEST_F(FirmwareSim, ImagesWithoutMarksOrSumFieldGoDownWhole)
{
    auto le = [](std::uint32_t v)
    {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    const std::string payload = "0123456789abcdef";
    struct Case
    {
        const char* what;
        std::string image;
        unsigned version;
        std::size_t records;
    } cases[] = {
        {"one block", le(0x495) + le(1) + le(1) + le(0) + payload, 0x495, 2},
        {"an empty block, then a short last payload",
         le(0x496) + le(0) + le(0) + le(0) + le(0x10000) + le(1) + le(6) + le(0) + payload, 0x496, 4},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        tamtest::WriteFile(session->path("QMC400.FSH"), k.image);
        gwtest::reset();
        sim().clear_log();
        EXPECT_EQ(d()->DownloadControllerFirmware(1), 0);
        EXPECT_FALSE(shown("MX_I_161"));
        EXPECT_EQ(records_sent(sim().log()), k.records);
        const sim::Model m = sim().snapshot();
        EXPECT_TRUE(m.image_sum_ok) << "the sum went into the last header";
        EXPECT_EQ(m.version & 0xFFF, k.version);
    }
}

TEST_F(FirmwareSim, AnImageTheDownloadCannotFinishIsRefusedBeforeAnythingIsSent)
{
    // the box gives its reason from the texts
    G_op_TextMgr = new OTextManager("DF_TEXTMANAGER_1", TestFrame());
    for (const char* file : {"no-last-block.FSH", "empty.FSH"})
    {
        install(file, "QMC400.FSH");
        gwtest::reset();
        sim().clear_log();
        EXPECT_EQ(d()->DownloadControllerFirmware(1), 1) << file;
        EXPECT_TRUE(sim().commands().empty()) << file;
        const std::string text = shown_text("MX_I_161");
        EXPECT_NE(text.find(session->path("QMC400.FSH")), std::string::npos) << text;
        EXPECT_GT(text.size(), session->path("QMC400.FSH").size() + 60) << "a reason follows: " << text;
    }
    // through the menu entry: not even the question comes, and the axes are not stopped
    install("no-last-block.FSH", "QMC400.FSH");
    gwtest::reset();
    sim().clear_log();
    GwEvent activate(GwCB_ACTIVATE);
    d()->ControlAktiviert(738, nullptr, &activate, GwUD());
    EXPECT_TRUE(shown("MX_I_161"));
    EXPECT_FALSE(shown("MX_I_066"));
    EXPECT_TRUE(sim().commands().empty());
    EXPECT_EQ(sim().snapshot().version & 0xFFF, 0x490u);
    delete G_op_TextMgr;
    G_op_TextMgr = nullptr;
}

TEST_F(FirmwareSim, TheMenuEntrySendsOnlyAfterTheUserConfirmed)
{
    install("QMC400.FSH", "QMC400.FSH");
    GwEvent activate(GwCB_ACTIVATE);
    gwtest::respond_result("MX_I_066", 15);
    d()->ControlAktiviert(738, nullptr, &activate, GwUD());
    EXPECT_TRUE(shown("MX_I_066"));
    EXPECT_EQ(index_of(sim().commands(), "1F4"), sim().commands().size()) << "declined: no loader started";

    gwtest::reset();
    gwtest::respond_result("MX_I_066", 8);
    d()->ControlAktiviert(738, nullptr, &activate, GwUD());
    const auto c = sim().commands();
    EXPECT_LT(index_of(c, "1C0"), index_of(c, "1F4")) << "the axes are stopped first";
    EXPECT_EQ(sim().snapshot().version & 0xFFF, 0x491u);
}

TEST_F(FirmwareSim, ALineDyingInTheMiddleLeavesTheLoaderAndASecondDownloadWorks)
{
    install("QMC400.FSH", "QMC400.FSH");
    sim().inject(sim::Fault::cut_at_record(2));
    EXPECT_EQ(d()->DownloadControllerFirmware(1), -1);
    EXPECT_TRUE(shown("MX_I_162")) << "the user learns that it broke off";
    sim::Model m = sim().snapshot();
    EXPECT_TRUE(m.no_firmware) << "the old firmware is gone: only the loader answers";
    EXPECT_EQ(m.images_received, 0);

    // Going online again meets the loader; declining sends nothing.
    gwtest::reset();
    gwtest::respond_result("MX_I_100", 15);
    sim().clear_log();
    EXPECT_EQ(reconnect(), 0);
    EXPECT_TRUE(shown("MX_I_100"));
    EXPECT_EQ(index_of(sim().commands(), "1A1"), sim().commands().size());

    // Accepting loads the image from the loader and ends online with the new version.
    gwtest::reset();
    gwtest::respond_result("MX_I_100", 10);
    sim().clear_log();
    EXPECT_EQ(reconnect(), 1);
    const auto c = sim().commands();
    EXPECT_EQ(std::count(c.begin(), c.end(), "1A1"), 3);
    EXPECT_EQ(index_of(c, "1F4"), c.size()) << "the loader runs already: no announcement";
    m = sim().snapshot();
    EXPECT_FALSE(m.no_firmware);
    EXPECT_EQ(m.version & 0xFFF, 0x491u);
    EXPECT_EQ(o()->Info().Firmware(), 0x491);
}

TEST_F(FirmwareSim, ALoaderIsOfferedTheDownloadAtEveryRate)
{
    install("QMC400.FSH", "QMC400.FSH");
    for (const long baud : {9600L, 19200L, 38400L})
    {
        o()->GoOffline(nullptr, nullptr, GwUD());
        sim().with_model(
            [](sim::Model& m)
            {
                m.no_firmware = true;
                m.version = 0x00010490;
            });
        // the connection's settings name the rate
        GwProfile ini(o()->SettingsPath().c_str());
        ini.set_section("ONLINE", 1);
        ini.set_value("baud", baud);
        ASSERT_TRUE(ini.save());
        gwtest::reset();
        gwtest::respond_result("MX_I_100", 10);
        sim().clear_log();
        EXPECT_EQ(o()->GoOnline(nullptr, nullptr, GwUD()), 1) << baud;
        EXPECT_TRUE(shown("MX_I_100")) << baud;
        EXPECT_EQ(sim().snapshot().version & 0xFFF, 0x491u) << baud;
        EXPECT_EQ(o()->Info().Firmware(), 0x491) << baud;
    }
}

class FieldbusFirmwareSim : public FirmwareSim
{
protected:
    static sim::Model with_canopen()
    {
        sim::Model m = fast_model();
        m.found.slot[1] = sim::kFieldbusCanOpen;
        m.configured = m.found;
        return m;
    }
    FieldbusFirmwareSim() : FirmwareSim(with_canopen()) {}
};

TEST_F(FieldbusFirmwareSim, HexLinesGoByteByByteAndTheModulesChecksumAgrees)
{
    // an image with no kind or end record, and one for the other bus: both are sent as they stand
    const std::string dataOnly = ":0400100012345678D8\r\n:10001400000102030405060708090A0B0C0D0E0F64\r\n"
                                 ":08010000AAAAAAAAAAAAAAAAA7\r\n";
    for (const char* file : {"CANOPEN.HEX", "DEVNET.HEX", "data only"})
    {
        SCOPED_TRACE(file);
        sim().clear_log();
        if (std::string(file) == "data only")
            tamtest::WriteFile(session->path("CANOPEN.HEX"), dataOnly);
        else
            install(file, "CANOPEN.HEX");
        EXPECT_EQ(d()->DownloadFieldbusFirmware(1), 0);
        EXPECT_FALSE(shown("MX_I_033"));
        const auto c = sim().commands();
        std::size_t at = 0;
        // control word with the loader bit, restart, loader start and erase, the first line's bytes
        for (const char* step : {"106", "1FF", "F171", "F19", "F200010", "F2212", "F2234", "F2256", "F2278",
                                 "F200014", "F200100", "F1D", "1FF"})
        {
            const std::size_t i = index_of(c, step, at);
            ASSERT_LT(i, c.size()) << step << ::testing::PrintToString(c);
            at = i + 1;
        }
        EXPECT_EQ(
            std::count_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("F22", 0) == 0; }),
            4 + 16 + 8);
        // the kind and end records are not sent
        EXPECT_EQ(index_of(c, "F200000"), c.size());
    }
}

// An empty line before the last data lines would end the image there and leave the module half
// loaded: refused before the loader starts.
TEST_F(FieldbusFirmwareSim, AFileWhoseDataWouldBeCutShortIsRefused)
{
    install("blank-lines.HEX", "CANOPEN.HEX");
    EXPECT_EQ(d()->DownloadFieldbusFirmware(1), 1);
    EXPECT_TRUE(shown("MX_I_161"));
    EXPECT_TRUE(sim().commands().empty());
}
} // namespace
