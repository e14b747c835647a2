// The trace recorder: armed by the configuration, it records the configured variables of an axis
// from the moment it moves, until it is stopped or its memory is full; the upload sends them.
#include <cstring>
#include <thread>

#include "sim/cfloat.h"
#include "sim_fixture.h"

namespace
{
using namespace simtest;

constexpr std::uint32_t kTime = 0, kPosition = 2, kSpeed = 3, kStatus = 11;

class TraceRecorder : public SimLine
{
protected:
    // Downloads the trace list of axis X and arms it.
    void configure(const std::vector<std::uint32_t>& ids, std::uint32_t cfg)
    {
        std::vector<std::uint32_t> w{static_cast<std::uint32_t>(ids.size())};
        w.insert(w.end(), ids.begin(), ids.end());
        w.insert(w.end(), {cfg, 0, 0}); // trigger variable and threshold
        std::vector<std::uint8_t> bytes(w.size() * 4);
        std::memcpy(bytes.data(), w.data(), bytes.size());
        ASSERT_EQ(ask("1B80"), "1B80\r");
        ASSERT_TRUE(send_list(bytes));
        ASSERT_EQ(ask("1B90"), "1B90\r");
    }
    std::vector<std::uint32_t> upload()
    {
        EXPECT_EQ(ask("1B81"), "1B80\r");
        bool ok = false;
        const auto b = receive_list(&ok);
        EXPECT_TRUE(ok);
        std::vector<std::uint32_t> w(b.size() / 4);
        std::memcpy(w.data(), b.data(), w.size() * 4);
        return w;
    }
};

TEST_F(TraceRecorder, RecordsTheJoggedAxisFromTheMomentItMoves)
{
    ctl().with_model(
        [](sim::Model& m)
        {
            m.axes[0].position = 5.0;
            m.axes[0].jog_speed = 10.0;
        });
    configure({kTime, kPosition, kSpeed, kStatus}, 0x00020000); // every 2 ms
    std::this_thread::sleep_for(30ms);                          // standing still records nothing
    ASSERT_EQ(ask("195"), "1950\r");
    std::this_thread::sleep_for(120ms);
    ASSERT_EQ(ask("197"), "1970\r");
    std::this_thread::sleep_for(40ms);
    ASSERT_EQ(ask("1B92"), "1B90\r");
    const auto w = upload();
    ASSERT_GE(w.size(), 11u);
    EXPECT_EQ(w[0], 4u);
    EXPECT_EQ(w[5], 0x00020000u);
    const std::uint32_t m = w[9];
    ASSERT_EQ(w.size(), 10u + 4u * m);
    EXPECT_GE(m, 70u); // 160 ms at 2 ms
    EXPECT_LE(m, 110u);
    const double end = sim::cfloat_to_double(w[10 + 4 * (m - 1) + 1]);
    EXPECT_NEAR(ctl().snapshot().axes[0].position, end, 1e-5) << "the last sample shows where it stopped";
    double previous = 5.0;
    for (std::uint32_t s = 0; s < m; ++s)
    {
        const std::uint32_t* row = &w[10 + 4 * s];
        EXPECT_EQ(row[0], 2 * s) << "time in ms";
        const double p = sim::cfloat_to_double(row[1]);
        if (p < end - 1e-6)
        {
            // moving: 10 mm/s from 5.0 on, 0.02 mm a sample
            EXPECT_NEAR(p, 5.0 + 0.02 * s, 1e-4) << s;
            EXPECT_NEAR(sim::cfloat_to_double(row[2]), 10.0, 1e-3) << s;
            EXPECT_EQ(row[3] & 0x100u, 0u) << "not at standstill";
        }
        EXPECT_GE(p, previous - 1e-6);
        previous = p;
    }
    EXPECT_NEAR(sim::cfloat_to_double(w[10 + 4 * (m - 1) + 2]), 0.0, 1e-9) << "standing at the end";
}

TEST_F(TraceRecorder, AFullMemoryEndsTheMeasurementAndAnUntracedAxisRecordsNothing)
{
    struct Case
    {
        std::uint32_t cfg;
        std::size_t memory;
        std::uint32_t samples;
    } cases[] = {
        {0x00010000, 30, 10},  // 30 words hold 10 samples of three variables
        {0x00000000, 4096, 0}, // sample code 00: not traced
    };
    for (const Case& c : cases)
    {
        ctl().with_model([&](sim::Model& m) { m.trace_memory_words = c.memory; });
        configure({kTime, kPosition, kSpeed}, c.cfg);
        ASSERT_EQ(ask("195"), "1950\r");
        std::this_thread::sleep_for(60ms);
        ASSERT_EQ(ask("197"), "1970\r");
        const auto w = upload();
        ASSERT_GE(w.size(), 9u);
        EXPECT_EQ(w[8], c.samples) << std::hex << c.cfg; // after n, three ids and four words
        EXPECT_EQ(w.size(), 9u + 3u * w[8]);
    }
}
} // namespace
