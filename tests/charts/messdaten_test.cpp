/*
 * Checks how measurement traces pass between three byte forms: the raw dump of an upload, the MDA
 * file and the DAT text export. Small builders assemble expected or damaged input byte by byte,
 * and the tests feed it to OAchsMessDaten, then compare channels, rebuilt bytes, messages and the
 * number of live pool channels. Channels live in the pool of the TestOwner, so the owner is
 * declared before the data that uses it, and two data objects with one owner share that pool and
 * its message list. The later tests work on the pool, on copies that borrow channels, and on the
 * exact text layout.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "HAUPTFST/services/otextmanager.h"
#include "hardware/qmcparameter.h"
#include "tests/charts/charts_env.h"

namespace
{
// Also the header that BuildFile writes for a trace that came from a raw dump, so the byte
// comparison relies on this exact text.
const std::string kHeader = "@MDAV1.0 Test";

// The header is a 16-bit length followed by the text without a terminator: 13 and then 13
// characters for kHeader.
std::string mdaHeader(const std::string& h = kHeader)
{
    return Bytes().u16(static_cast<std::uint16_t>(h.size())).str(h).b;
}

// A trace record with an empty parameter set: ids 7 (integer) and 9 (float), two samples.
std::string record(std::uint32_t n = 2, std::uint32_t m = 2, bool values = true)
{
    // The values appended below are fixed at two samples for two variables, so another n or m
    // gives a consistent record only with values set to false. Ids after the first are 9.
    Bytes r;
    r.u16(0).u16(0).u16(0).u32(n);
    for (std::uint32_t i = 0; i < n; ++i)
        r.u32(i == 0 ? 7 : 9);
    // Order matters here: configuration, trigger index, trigger level, sampling time, sample
    // count, and last the block count, where 0 means that no values follow.
    r.u32(0x00050000).u32(1).f32(0.5f).f32(0.002f).u32(m).u16(values ? 1 : 0);
    if (values)
    {
        // Values are grouped by variable: both samples of id 7 as 16-bit integers, then both of id
        // 9 as floats. The raw dump interleaves them by sample instead.
        r.u16(0xFFFF).u16(300); // -1, 300
        r.f32(1.5f).f32(-2.25f);
    }
    return r.b;
}

// Yields the same content as record(), but from the dump form, so a file built from this trace can
// be compared with record(). The trace is stored in d and replaces what that axis held.
OTraceDaten* makeTrace(OAchsMessDaten& d, TestOwner& o, int axis)
{
    // a trace as an upload brings it, read from a raw dump
    Bytes raw;
    raw.u32(2).u32(7).u32(9).u32(0x00050000).u32(1);
    // The dump holds floats in the controller's own format, so trigger level, sampling time and
    // float samples are converted first; the MDA record uses plain f32.
    raw.u32(OTextManager::DoubleToControllerFloat(0.5f)).u32(OTextManager::DoubleToControllerFloat(0.002f));
    raw.u32(2);
    // Each sample holds one 32-bit word per variable: -1 and 1.5, then 300 and -2.25. Integers
    // become 16 bits wide only in the MDA file.
    raw.u32(static_cast<std::uint32_t>(-1)).u32(OTextManager::DoubleToControllerFloat(1.5f));
    raw.u32(300).u32(OTextManager::DoubleToControllerFloat(-2.25f));
    ODynQMCParameterPtrArray none(99); // a kind without records: no parameter values in the file
    // EXPECT is needed because the ASSERT macros return without a value, which does not compile in
    // a function that returns a pointer.
    EXPECT_EQ(1, d.LoadRawTrace(raw.b, &none, axis));
    (void)o;
    return d.Trace(axis);
}

std::string tempPath(const char* name)
{
    // The static makes one directory per test process, shared by the tests, so each test needs its
    // own file name.
    static std::string dir = []
    {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char t[] = "/tmp/charts_testXXXXXX";
        return std::string(mkdtemp(t));
    }();
    return dir + "/" + name;
}

std::string slurp(const std::string& p)
{
    // Binary mode keeps every byte as stored, which the exact comparisons with BuildFile and
    // TextExport need.
    std::ifstream f(p, std::ios::binary);
    // The extra parentheses around the first iterator stop the compiler from parsing this as a
    // function declaration.
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(MdaFile, WritesTheLayoutByteForByte)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    makeTrace(d, o, 1);
    std::string bytes;
    ASSERT_TRUE(d.BuildFile(bytes));
    // After the header comes the axis number as 16 bits, then its record. Axes without a trace
    // leave nothing in the file.
    EXPECT_EQ(mdaHeader() + Bytes().u16(1).b + record(), bytes);
}

TEST(MdaFile, ReadsTheLayoutIntoTracesAndChannels)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    ASSERT_EQ(1, d.ReadBytes(mdaHeader() + Bytes().u16(2).b + record(), nullptr));
    const OTraceDaten* t = d.Trace(2);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(2u, t->ulTraceVariablenAnzahl);
    EXPECT_EQ(0x00050000u, t->ulTraceKonfiguration);
    EXPECT_FLOAT_EQ(0.002f, t->samplingTime);
    ODynObjArray* i = d.ChannelOf(2, 7);
    ODynObjArray* f = d.ChannelOf(2, 9);
    ASSERT_TRUE(i && f);
    EXPECT_EQ(kTypInt, i->ElementType());
    EXPECT_EQ(-1.0, i->ValueAt(0)); // sign-extended from 16 bits
    EXPECT_EQ(300.0, i->ValueAt(1));
    EXPECT_EQ(-2.25, f->ValueAt(1));
    EXPECT_EQ("v9", f->name);
    // The step is 5 times the sampling time, 0.01, with 5 being the upper half of the
    // configuration 0x00050000. Widening the float first matters: the double literal 0.002 differs
    // slightly and would fail this exact comparison.
    EXPECT_EQ(5 * static_cast<double>(0.002f), f->xStep);
    EXPECT_EQ(2, o.pool.LiveCount());
}

TEST(MdaFile, RoundTripWithTheDefaultParameterSet)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    makeTrace(d, o, 0);
    // the default parameter set of a pneumatic axis replaces the empty one
    d.Trace(0)->axisParameters = std::make_unique<ODynQMCParameterPtrArray>(0);
    // A value set on axis 0 alone makes the two parameter sets differ, so the comparison after
    // reading also notices values that were lost or given to the wrong axis.
    d.Trace(0)->axisParameters->At(3)->SetFromDouble(42);
    makeTrace(d, o, 3);
    d.Trace(3)->axisParameters = std::make_unique<ODynQMCParameterPtrArray>(0);
    const std::string path = tempPath("round.MDA");
    ASSERT_EQ(1, d.WriteFile(path, nullptr));
    EXPECT_FALSE(d.unsaved);
    OAchsMessDaten back(&o);
    ASSERT_EQ(1, back.ReadFile(path, nullptr));
    ASSERT_TRUE(back.Trace(0) && back.Trace(3) && !back.Trace(1));
    EXPECT_TRUE(back.Trace(0)->axisParameters->ParameterSetsEqual(*d.Trace(0)->axisParameters));
    std::string again;
    ASSERT_TRUE(back.BuildFile(again));
    // Equal parameters and channels could still hide a changed field, so the file is also rebuilt
    // from what was read and compared byte by byte.
    EXPECT_EQ(slurp(path), again);
}

TEST(MdaFile, SixteenBitValuesBeyondTheirRangeAreCutAndNamed)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    makeTrace(d, o, 0);
    auto* ints = static_cast<ODynIntObjArray*>(d.ChannelOf(0, 7));
    // 70000 is 65536 + 4464, so it needs more than 16 bits. The channel itself holds it in full;
    // the cut happens on the way into the file.
    ints->At(0) = 70000;
    ints->At(1) = -32768; // the lowest that fits
    // The result names the axis and the channel, not the single value, so this line alone does not
    // show that -32768 is allowed. The empty result after reading back does.
    EXPECT_EQ("X: v7", d.CutValues());
    const std::string path = tempPath("wide.MDA");
    ASSERT_EQ(1, d.WriteFile(path, nullptr)) << "the save is not refused";
    EXPECT_EQ(std::vector<std::string>{"MX_I_171"}, o.messages) << "and says which values were cut";
    EXPECT_FALSE(d.unsaved);
    OAchsMessDaten back(&o);
    ASSERT_EQ(1, back.ReadFile(path, nullptr));
    auto* read = static_cast<ODynIntObjArray*>(back.ChannelOf(0, 7));
    ASSERT_TRUE(read);
    EXPECT_EQ(4464, read->At(0)) << "70000 keeps its low 16 bits, 0x1170";
    EXPECT_EQ(-32768, read->At(1));
    EXPECT_EQ("", back.CutValues());
}

TEST(MdaFile, HeaderRejection)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int result;
        bool message;
    };
    // Pads the valid header with 115 spaces to exactly 128 characters, so the length is the only
    // reason for refusal.
    std::string longHeader = kHeader + std::string(128 - kHeader.size(), ' ');
    const Case cases[] = {
        {"header length 128", Bytes().u16(128).str(longHeader).b, 0, true},
        {"no magic", mdaHeader("@MDX 1.0"), 0, true},
        {"short header", Bytes().u16(20).str("@MDA").b, 0, true},
        {"empty file", "", 0, true},
        {"magic inside the text", mdaHeader("xx@MDAyy"), 1, false},
        {"header only", mdaHeader(), 1, false},
        {"axis 4 ends the file", mdaHeader() + Bytes().u16(4).str("rest").b, 1, false},
    };
    // A new owner for each case keeps messages from adding up, since the check expects exactly one
    // entry.
    for (const Case& c : cases)
    {
        TestOwner o;
        OAchsMessDaten d(&o);
        EXPECT_EQ(c.result, d.ReadBytes(c.bytes, nullptr)) << c.what;
        EXPECT_EQ(c.message, o.messages == std::vector<std::string>{"MX_I_101"}) << c.what;
        EXPECT_EQ(0, d.HasData()) << c.what;
    }
}

TEST(MdaFile, DamagedRecordsAreRefusedBeforeAllocatingAndKeepWhatWasRead)
{
    struct Case
    {
        const char* what;
        std::string record;
    };
    std::string cutValues = record();
    // Leaves one byte of the last float, so the counts are plausible and only the final value is
    // incomplete.
    cutValues.resize(cutValues.size() - 3);
    // The counts are chosen to defeat careless size arithmetic: 0x40000000 ids of 4 bytes make
    // 2^32, which wraps to 0 in 32 bits and would pass a length check done in that width.
    const Case cases[] = {
        {"variable count beyond the file", Bytes().u16(0).u16(0).u16(0).u32(0x40000000).u32(7).u32(9).b},
        {"sample count beyond the file",
         Bytes().u16(0).u16(0).u16(0).u32(1).u32(1).u32(0).u32(0).f32(0).f32(1).u32(0xFFFFFFF0).u16(1).b},
        {"values cut short", cutValues},
        {"more parameter values than the set has", Bytes().u16(0).u16(60000).b},
        {"string count beyond the file", Bytes().u16(3).u16(100).str("ab").b},
    };
    for (const Case& c : cases)
    {
        TestOwner o;
        OAchsMessDaten d(&o);
        // axis 1 has an older trace, axis 0 is read first and good
        ASSERT_EQ(1, d.ReadBytes(mdaHeader() + Bytes().u16(1).b + record(), nullptr));
        // The file holds a good record for axis 0 before the damaged one for axis 1. The read
        // returns 0, yet axis 0 stays loaded: records take effect one by one, not all or nothing.
        EXPECT_EQ(
            0, d.ReadBytes(mdaHeader() + Bytes().u16(0).b + record() + Bytes().u16(1).b + c.record, nullptr))
            << c.what;
        EXPECT_EQ(std::vector<std::string>{"MX_I_102"}, o.messages) << c.what;
        ASSERT_TRUE(d.Trace(0)) << c.what;
        ASSERT_TRUE(d.ChannelOf(1, 9)) << c.what << ": the axis keeps the trace it had";
        EXPECT_EQ(-2.25, d.ChannelOf(1, 9)->ValueAt(1)) << c.what;
        // Two channels of axis 0 from this read plus the two older ones of axis 1 make 4.
        EXPECT_EQ(4, o.pool.LiveCount()) << c.what << ": nothing of the failed record stays in the pool";
    }
}

TEST(MdaFile, BlockCountZeroKeepsConfigurationWithoutChannels)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    const std::string file = mdaHeader() + Bytes().u16(0).b + record(2, 2, false);
    ASSERT_EQ(1, d.ReadBytes(file, nullptr));
    ASSERT_TRUE(d.Trace(0));
    EXPECT_FALSE(d.Trace(0)->HasOwnChannels());
    EXPECT_EQ(0, o.pool.LiveCount());
    // written again it says block count 0 and holds no values, and reads back the same
    std::string again, twice;
    ASSERT_TRUE(d.BuildFile(again));
    // The last six bytes are the sample count, still 2, and the block count 0. The sample count
    // survives although there are no samples to go with it.
    EXPECT_EQ(Bytes().u32(2).u16(0).b, again.substr(again.size() - 6));
    OAchsMessDaten back(&o);
    ASSERT_EQ(1, back.ReadBytes(again, nullptr));
    ASSERT_TRUE(back.BuildFile(twice));
    EXPECT_EQ(again, twice);
}

// Hand-made files whose counts promise far more than their bytes hold: they open at once, make
// no more channels than a single block, and the text export writes only the samples that exist.
TEST(MdaFile, CountsThatTheBytesDoNotBackCostNothing)
{
    // 25 variables, 0 samples, 65,535 blocks: 146 bytes
    Bytes many;
    many.u16(0).u16(0).u16(0).u32(25);
    // Ids 7 and 9 are followed by 23 entries of id 1. Repeated ids still get a channel each, which
    // gives the 25 expected below.
    for (std::uint32_t i = 0; i < 25; ++i)
        many.u32(i < 2 ? (i == 0 ? 7 : 9) : 1);
    many.u32(0x00050000).u32(1).f32(0.5f).f32(0.002f).u32(0).u16(0xFFFF);
    const std::string blocks = mdaHeader("@MDAV1.0 T") + Bytes().u16(0).b + many.b;
    // Header 2 + 10, axis 2, three words 6, variable count 4, ids 100, four fields 16, sample
    // count 4 and block count 2 add up to 146. With 0 samples, even 65,535 blocks need no value
    // bytes, so the length alone cannot reject the file.
    ASSERT_EQ(146u, blocks.size());
    // no variables and 0xFFFFFFFF samples: 46 bytes
    Bytes none;
    // Any sample count times zero variables is zero bytes, so this record is complete as it stands
    // and must be accepted.
    none.u16(0).u16(0).u16(0).u32(0).u32(0x00050000).u32(1).f32(0.5f).f32(0.002f).u32(0xFFFFFFFF).u16(1);
    const std::string samples = mdaHeader("@MDAV1.0 T") + Bytes().u16(0).b + none.b;
    ASSERT_EQ(46u, samples.size());

    struct Case
    {
        const char* what;
        std::string bytes;
        int channels;
    } cases[] = {{"65,535 empty blocks", blocks, 25}, {"samples without variables", samples, 0}};
    for (const Case& c : cases)
    {
        TestOwner o;
        OAchsMessDaten d(&o);
        ASSERT_EQ(1, d.ReadBytes(c.bytes, nullptr)) << c.what;
        EXPECT_TRUE(o.messages.empty()) << c.what;
        EXPECT_EQ(c.channels, o.pool.LiveCount()) << c.what;
        EXPECT_LE(o.pool.Size(), 25) << c.what;
        const std::string text = d.TextExport();
        // A loop driven by the stated sample count would write over four billion rows here; the
        // size limit catches that.
        EXPECT_LT(text.size(), 4096u) << c.what;
        EXPECT_EQ(c.channels > 0, text.find("Spalte [ 1]") != std::string::npos) << c.what;
        // what was read writes back and reads again the same
        std::string once, twice;
        ASSERT_TRUE(d.BuildFile(once)) << c.what;
        OAchsMessDaten back(&o);
        ASSERT_EQ(1, back.ReadBytes(once, nullptr)) << c.what;
        ASSERT_TRUE(back.BuildFile(twice)) << c.what;
        // The first rewrite is compared with the second, not with the input, so the test asks for
        // a stable form rather than for the original bytes.
        EXPECT_EQ(once, twice) << c.what;
    }
}

TEST(RawTrace, ADumpWithoutVariablesExportsNoRows)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    Bytes raw;
    // Fields in order: no variables, configuration, trigger index, trigger level, sampling time,
    // sample count. A null parameter set is accepted by the load below.
    raw.u32(0)
        .u32(0x00050000)
        .u32(0)
        .u32(0)
        .u32(OTextManager::DoubleToControllerFloat(0.004f))
        .u32(0xFFFFFFFF);
    ASSERT_EQ(1, d.LoadRawTrace(raw.b, nullptr, 0));
    EXPECT_LT(d.TextExport().size(), 4096u);
    EXPECT_EQ(0, o.pool.LiveCount());
}

TEST(RawTrace, ExtensionWordsAndSampleMajorValues)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    Bytes raw;
    // Bit 0x01000000 of the configuration announces an extension: a count and that many words
    // between the sample count and the samples.
    raw.u32(2).u32(1).u32(9).u32(0x01010000).u32(0).u32(0).u32(OTextManager::DoubleToControllerFloat(0.004f));
    raw.u32(3).u32(2).u32(0xAAAA).u32(0xBBBB); // sample count, then two extension words
    // The rows are 100 and 0.0, 101 and 0.5, 102 and 1.0. If the extension were not skipped, its
    // words would be taken as the first samples and shift everything after them.
    for (int s = 0; s < 3; ++s)
        raw.u32(static_cast<std::uint32_t>(100 + s)).u32(OTextManager::DoubleToControllerFloat(s * 0.5f));
    raw.u32(0x12345678); // words after the samples are not read
    ASSERT_EQ(1, d.LoadRawTrace(raw.b, nullptr, 2));
    EXPECT_EQ(102.0, d.ChannelOf(2, 1)->ValueAt(2));
    EXPECT_DOUBLE_EQ(1.0, d.ChannelOf(2, 9)->ValueAt(2));
    EXPECT_EQ("u9/1", d.ChannelOf(2, 9)->unit); // default axis kind 0 has axis kind value 1
    EXPECT_TRUE(d.unsaved);
    // the MDA record of it carries an extension count of 0 after the sample count
    std::string bytes;
    ASSERT_TRUE(d.BuildFile(bytes));
    OAchsMessDaten back(&o);
    ASSERT_EQ(1, back.ReadBytes(bytes, nullptr));
    EXPECT_EQ(101.0, back.ChannelOf(2, 1)->ValueAt(1));
}

TEST(RawTrace, ShortOrHugeDumpsLeaveTheTraceThatWasThere)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    makeTrace(d, o, 0);
    // In the third dump 0x7FFFFFFF samples of 4 bytes exceed 32 bits, so the size has to be
    // checked in a wider type or by division.
    const std::string cases[] = {
        Bytes().u32(2).u32(7).b,                                                    // ids cut
        Bytes().u32(0xFFFFFFFF).b,                                                  // count beyond the dump
        Bytes().u32(1).u32(1).u32(0).u32(0).u32(0).u32(0).u32(0x7FFFFFFF).u32(1).b, // samples beyond
        Bytes().u32(1).u32(1).u32(0x01000000).u32(0).u32(0).u32(0).u32(1).u32(1000).b, // extension beyond
    };
    for (const std::string& c : cases)
    {
        // The four loads hit the same axis of the same object, so the first trace has to survive
        // them in sequence, with no channel left over from a failed attempt.
        EXPECT_EQ(0, d.LoadRawTrace(c, nullptr, 0));
        ASSERT_TRUE(d.ChannelOf(0, 9));
        EXPECT_EQ(1.5, d.ChannelOf(0, 9)->ValueAt(0));
        EXPECT_EQ(2, o.pool.LiveCount());
    }
}

TEST(Channels, PoolPlacesAndMaskedValues)
{
    OKanalPool pool;
    ODynObjArray* a = pool.CreateChannel(1, 1);
    ODynObjArray* b = pool.CreateChannel(2, 1);
    pool.CreateChannel(3, 1);
    // Kind 5 is refused and takes no place, so the size stays at 3.
    EXPECT_EQ(nullptr, pool.CreateChannel(5, 1));
    EXPECT_EQ(3, pool.Size());
    EXPECT_EQ(1, pool.DeleteChannel(b));
    // Deleting b frees place 1 and the next channel moves in there, so the places of the other
    // channels do not shift.
    ODynObjArray* d = pool.CreateChannel(4, 1);
    EXPECT_EQ(1, pool.IndexOfChannel(d));
    ODynLongObjArray stranger;
    // A channel the pool does not hold is reported with 0 and left alone; this one is on the stack
    // and must not be deleted.
    EXPECT_EQ(0, pool.DeleteChannel(&stranger));

    auto* i = static_cast<ODynIntObjArray*>(a);
    i->Resize(1);
    i->At(0) = -1;
    EXPECT_EQ(-1.0, i->ValueAt(0));
    i->mask = 0x0000FFFF;
    // The mask works on the bits: -1 has all bits set, 0x0000FFFF keeps the low 16, and the result
    // counts as positive, 65535.
    EXPECT_EQ(65535.0, i->ValueAt(0));
    ODynFloatObjArray f;
    f.values = {-1.5f};
    // Float channels ignore the mask, since cutting bits from a float would give an unrelated
    // number.
    f.mask = 0xFF;
    EXPECT_EQ(-1.5, f.ValueAt(0));
}

TEST(Channels, CopiesBorrowAndScalingGoesBack)
{
    TestOwner o;
    ODynAchsMessDatenPtrArray all(&o);
    makeTrace(*all.Online(), o, 0);
    EXPECT_EQ(1, all.Add("a.MDA"));
    EXPECT_EQ(2, all.Add("b.MDA"));
    // Slot 0 is the online data, so files start at 1. Removing slot 1 leaves slot 2 in place, and
    // the next Add takes the gap.
    all.Remove(1);
    EXPECT_EQ(1, all.Add("c.MDA"));

    ODynAchsMessDatenPtrArray work(all);
    OTraceDaten* copy = work.At(0)->Trace(0);
    ASSERT_TRUE(copy->Channels());
    // The copied trace can reach the channels but does not own them, so the array it was copied
    // from has to outlive it.
    EXPECT_FALSE(copy->HasOwnChannels());
    EXPECT_EQ(nullptr, OTraceDaten(*copy).Channels()); // a copy of a copy sees nothing
    // Index 1 is the position of the variable in the trace, here id 9, not the id itself.
    copy->yFactors[1] = 2.0;
    copy->yOffsets[1] = 0.5;
    // Two steps in this order: first the factors and offsets go back to the original traces, then
    // ApplyScaling passes them on to the channels.
    all.CopyScalingFrom(work);
    all.ApplyScaling();
    EXPECT_EQ(2.0, all.At(0)->ChannelOf(0, 9)->yFactor);
    EXPECT_EQ(0.5, all.At(0)->ChannelOf(0, 9)->yOffset);
    int slot = -1, axis = -1;
    std::uint32_t id = 0;
    EXPECT_EQ(1, all.FindChannel(all.At(0)->ChannelOf(0, 9), slot, axis, id));
    EXPECT_EQ(0, slot);
    EXPECT_EQ(9u, id);
}

TEST(DatExport, TextOfTwoTraces)
{
    TestOwner o;
    OAchsMessDaten d(&o);
    makeTrace(d, o, 1);
    makeTrace(d, o, 3);
    // The umlaut and sharp s are single Latin-1 bytes. The literal is split because a hex escape
    // takes in every hex digit that follows, and the "da" after \xDF would become part of it.
    const std::string head = std::string("Me\xDF"
                                         "daten f\xFC"
                                         "r Achse:   \t");
    // The configuration is printed in hex without a prefix, and the sampling time is the effective
    // step, 5 * 0.002. The first column is the sample index times that step.
    const std::string block1 = head + "1\r\n"
                                      "------------------------------\r\n"
                                      "Tracevariablen[2]   \t[7,9]\r\n"
                                      "Tracekonfiguration:   \t50000\r\n"
                                      "TriggerVariablenIndex:\t1\r\n"
                                      "TriggerSchwelle:      \t0.5\r\n"
                                      "AbtastZeit:           \t0.01\r\n"
                                      "TraceBloecke:         \t2\r\n"
                                      "Spalte [ 1]:\t\tZeit\r\n"
                                      "Spalte [ 2]:\t\tv7\r\n"
                                      "Spalte [ 3]:\t\tv9\r\n"
                                      "------------------------------\r\n"
                                      "        0.00000,        -1,        1.50000\r\n"
                                      "        0.01000,       300,       -2.25000\r\n";
    const std::string text = d.TextExport();
    // ASSERT is needed: with a shorter text, the substr at block1.size() further down would throw.
    ASSERT_EQ(block1, text.substr(0, block1.size()));
    // the second block's header numbers come in the fixed notation the first block left behind
    EXPECT_NE(std::string::npos, text.find("TriggerSchwelle:      \t0.50000\r\n", block1.size()));
    EXPECT_NE(std::string::npos, text.find("AbtastZeit:           \t0.01000\r\n", block1.size()));
    EXPECT_EQ(head + "3\r\n", text.substr(block1.size(), head.size() + 3));

    const std::string path = tempPath("out.DAT");
    ASSERT_EQ(1, d.ExportText(path));
    // The file must hold the same bytes as the string, including the \r\n line ends.
    EXPECT_EQ(text, slurp(path));
}
