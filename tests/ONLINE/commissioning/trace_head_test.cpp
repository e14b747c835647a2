#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ONLINE/commissioning/trace_head.h"

using namespace trace_head;

namespace
{
Words filled(std::int32_t v)
{
    Words w;
    w.fill(v);
    return w;
}
} // namespace

TEST(TraceHead, DefaultHeadGivesNineVariablesAndActiveAxis)
{
    std::string head; // a missing key
    Words w = filled(77);
    EXPECT_TRUE(Apply(head, w, Limits{}));
    EXPECT_EQ(kDefaultHead, head);
    const Words want{9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x00010000, 0, 0, -1, 77};
    EXPECT_EQ(want, w); // the word past the end mark keeps what it held
}

TEST(TraceHead, FieldsThatReachTheController)
{
    struct Case
    {
        const char* head;
        Limits limits;
        std::vector<std::int32_t> words; // from word 0 up to the end mark
        bool active;
    };
    const Case cases[] = {
        // older firmware, no option: only variables up to 20 pass
        {"3,21,101,0x00020000,0,0.0", {0x3FF, false, false}, {1, 3, 0x20000, 0, 0, -1}, true},
        // newer firmware lets 101 through, not 21
        {"3,21,101,0x00020000,0,0.0", {0x400, false, false}, {2, 3, 101, 0x20000, 0, 0, -1}, true},
        // the option with newer firmware lets everything through
        {"3,21,101,0x00020000,0,0.0", {0x400, true, false}, {3, 3, 21, 101, 0x20000, 0, 0, -1}, true},
        // the option alone needs the newer firmware; "alltrace" does not
        {"25,0x00020000,0,0.0", {0x3FF, true, false}, {0, 0x20000, 0, 0, -1}, true},
        {"25,0x00020000,0,0.0", {0x3FF, false, true}, {1, 25, 0x20000, 0, 0, -1}, true},
        // sample code 00: not traced; the trigger threshold keeps its integer digits
        {"1,2,0x01000000,4,12.75", {}, {2, 1, 2, 0x01000000, 4, 12, -1}, false},
        {"0x000a0000,0,0.0", {}, {0, 0x000a0000, 0, 0, -1}, true},
    };
    for (const Case& c : cases)
    {
        std::string head = c.head;
        Words w = filled(55);
        EXPECT_EQ(c.active, Apply(head, w, c.limits)) << c.head;
        EXPECT_EQ(c.words, std::vector<std::int32_t>(w.begin(), w.begin() + c.words.size()))
            << c.head << " firmware " << std::hex << c.limits.firmware;
        EXPECT_EQ(c.head, head); // a stored head is never changed by applying it
    }
}

TEST(TraceHead, HandEditedHeadWithTooManyIdsStaysInsideTheWords)
{
    std::string head = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0x00010000";
    Words w = filled(0);
    w[0] = 3; // word 0 keeps its earlier value when no end mark fits
    Apply(head, w, Limits{});
    EXPECT_EQ(3, w[0]);
    EXPECT_EQ(14, w[14]);
}

TEST(TraceHead, SampleIndexAndCodeRoundTrip)
{
    const std::pair<const char*, int> reads[] = {
        {"1,0x00000000,0,0.0", -1},
        {"1,0x00010000,0,0.0", 0},
        {"1,0x00020000,0,0.0", 1},
        {"1,0x00050000,0,0.0", 2},
        {"1,0x000a0000,0,0.0", 3},
        {"1,0x00070000,0,0.0", 0},
        {"1,2,3", -1},
        {"", -1},
    };
    for (auto [head, index] : reads)
        EXPECT_EQ(index, SampleIndex(head)) << head;
    for (int i = -1; i <= 3; ++i)
        EXPECT_EQ(i, SampleIndex(Rebuild("1,0x12340000,0,0.0", {1}, i))) << i;
    EXPECT_STREQ("0a", SampleCode(3));
}

TEST(TraceHead, RebuildKeepsConfigurationAndTrigger)
{
    struct Case
    {
        const char* head;
        std::vector<int> ids;
        int sample;
        const char* stored;
    };
    const Case cases[] = {
        // new ids in front; mode byte, low word and trigger fields as stored
        {"1,2,3,0x7f01beef,5,2.5", {417, 3}, 2, "417,3,0x7f05beef,5,2.5"},
        // an axis switched off keeps its variables with code 00
        {"1,2,0x00020000,0,0.0", {1, 2}, -1, "1,2,0x00000000,0,0.0"},
        // no configuration word: the fallback's word and trigger behind the list's variables,
        // its nine variables only when the list holds none
        {"4,5,6", {4, 5, 6}, 1, "4,5,6,0x00020000,0,0.0"},
        {"4,5,6", {417, 2}, 2, "417,2,0x00050000,0,0.0"},
        {"1,2,xyz", {7}, 3, "7,0x000a0000,0,0.0"},
        {"", {}, 0, "1,2,3,4,5,6,7,8,9,0x00010000,0,0.0"},
        {"4,5,6", {}, -1, "1,2,3,4,5,6,7,8,9,0x00000000,0,0.0"},
        // an empty list keeps the configuration word alone in front
        {"9,0x00010000,0,0.0", {}, 3, "0x000a0000,0,0.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.stored, Rebuild(c.head, c.ids, c.sample)) << c.head;
}

TEST(TraceHead, VariableFieldsStopAtConfigurationWordOrTen)
{
    EXPECT_EQ((std::vector<std::string>{"1", "417"}), VariableFields("1,417,0x00010000,0,0.0"));
    EXPECT_EQ(10u, VariableFields("1,2,3,4,5,6,7,8,9,10,11,12").size());
    EXPECT_TRUE(VariableFields("").empty());
}

TEST(TraceHead, InfoKeepsMissingNumbers)
{
    std::array<int, 4> s{1, 1, 1, 1};
    bool all = true;
    ReadInfo("3,0", s, all);
    EXPECT_EQ((std::array<int, 4>{3, 0, 1, 1}), s);
    EXPECT_TRUE(all);
    ReadInfo("0,1,2,3,0", s, all);
    EXPECT_FALSE(all);
    EXPECT_EQ("0,1,2,3,0", WriteInfo(s, all));
    ReadInfo("", s, all);
    EXPECT_EQ("0,1,2,3,0", WriteInfo(s, all));
}
