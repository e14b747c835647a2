// Parameter sets and their files.
#include "tests/project/prj_fixture.h"

#include <cmath>
#include <limits>
#include <memory>

#include "gw/gwfile.h"
#include "gw/gwprofile.h"
#include "hardware/oadvparameter.h"
#include "hardware/qmcparameter.h"

using namespace prjtest;

namespace
{
// Exercises parameter sets, which are built from a kind number with default records, changed
// record by record, and carried through a binary file or a text and back. Records are reached by
// position with At or by number and index with Find, and SetFromDouble and AsDouble convert to and
// from each record's own type. Round trips read into a fresh set of the same kind and compare the
// two, while refusals are checked through the return value, the unchanged target and the message
// in the gwtest log. The last test looks up value texts in a table. This variable's initialiser
// registers the environment before the tests run, and googletest takes ownership of it.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new Env);

// ---- parameter sets ------------------------------------------------------------------------------------

TEST(ParameterSet, DefaultSetsOfEveryKind)
{
    struct Case
    {
        int kind;
        int count;
        // Number and index select a record together: 0x2E2F is read at index 7311 in kind 0 and at
        // 7000 in kind 1. Kind 5 has no records, so its row also shows that a lookup that finds
        // nothing answers 0.
        long number, index;
        double value;
    } cases[] = {
        {0, 62, 0x1A1B, -1, 10.0},  {0, 62, 0x1011, -1, 1.0},    {0, 62, 0x2E2F, 7311, -6.0},
        {1, 18, 0x2E2F, 7000, 1.0}, {1, 18, 0xE4E5, 2, 32769.0}, {2, 47, 0x1011, -1, 3.0},
        {16, 22, 0x1011, -1, 0.0},  {38, 22, 0x1011, -1, 0.0},   {5, 0, 0x1011, -1, 0.0},
    };
    for (const Case& c : cases)
    {
        ODynQMCParameterPtrArray s(c.kind, 10, 10);
        EXPECT_EQ(c.count, s.size()) << c.kind;
        EXPECT_EQ(c.count, s.Count()) << c.kind;
        EXPECT_EQ(200, s.value16);
        EXPECT_TRUE(s.description.is_empty());
        EXPECT_DOUBLE_EQ(c.value, s.GetParameterValue(c.number, c.index)) << c.kind << " " << c.number;
    }
    // an unsigned long record answers 0 through the int/double reader
    ODynQMCParameterPtrArray p(0);
    EXPECT_DOUBLE_EQ(0.0, p.GetParameterValue(0x2E2F, 4130));
    EXPECT_DOUBLE_EQ(1000000.0, p.Find(0x2E2F, 4130)->AsDouble());
    // the servo controllers carry their own kind as first value
    ODynQMCParameterPtrArray v(38);
    EXPECT_EQ(38u, (unsigned)v.At(0)->AsDouble());
    EXPECT_EQ(0x6510A120u, v.At(0)->objectCode);
    ODynQMCParameterPtrArray servo(2);
    EXPECT_EQ(QMCParameter::TUChar, servo.At(14)->type);
    EXPECT_EQ(0x604D0008u, servo.At(14)->objectCode);
}

// The copy owns its records: 12.5 written into b leaves the 100 in a. One differing value is
// enough to make the sets unequal, and so is a different kind.
TEST(ParameterSet, CopyIsIndependentAndComparisonSeesOneValue)
{
    ODynQMCParameterPtrArray a(0);
    ODynQMCParameterPtrArray b(a);
    EXPECT_TRUE(a.ParameterSetsEqual(b));
    b.Find(0x1213, -1)->SetFromDouble(12.5);
    EXPECT_DOUBLE_EQ(100.0, a.GetParameterValue(0x1213, -1));
    EXPECT_FALSE(a.ParameterSetsEqual(b));
    ODynQMCParameterPtrArray stepper(1);
    EXPECT_FALSE(a.ParameterSetsEqual(stepper));
}

// The fraction is dropped towards zero, then only the low bits that fit the record are kept. For a
// short, 40000 becomes 40000 - 65536 = -25536, and -32769.5 becomes -32769, which wraps to 32767.
// 1e300 is a multiple of a huge power of two, so its low bits are all 0. NaN and the infinities
// give 0 in integer records.
TEST(ParameterSet, NumbersStoredInIntegerTypesAreTruncatedAndCutToTheWidth)
{
    // What a field's number becomes in each record type, for numbers far outside every integer
    // (a plain cast of those is undefined) and for no number at all.
    using T = QMCParameter;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // From 2^64 up, neighbouring doubles are 4096 apart, and from 2^65 up 8192, so the offsets
    // used in the table are ones a double can hold exactly.
    const double two64 = 18446744073709551616.0;
    struct Case
    {
        unsigned char type;
        double in, stored;
    } cases[] = {
        {T::TInt, 2.9, 2},
        {T::TInt, -2.9, -2},
        {T::TInt, 4294967295.0, -1},
        {T::TInt, two64 + 4096, 4096},
        {T::TInt, -(two64 + 4096), -4096},
        {T::TInt, 9223372036854781952.0, 6144}, // 2^63 + 6144
        {T::TInt, 1e300, 0},
        {T::TInt, nan, 0},
        {T::TInt, -inf, 0},
        {T::TLong, two64 * 3 + 8192, 8192},
        {T::TULong, -1, 4294967295.0},
        {T::TULong, two64 + 4096, 4096},
        {T::TULong, inf, 0},
        {T::TShort, 40000, -25536},
        {T::TShort, -32769.5, 32767},
        {T::TUShort, -1, 65535},
        {T::TUShort, two64 + 65536 * 2 + 4096, 4096},
        {T::TUChar, 257.5, 1},
        {T::TUChar, -1, 255},
        {T::TChar, 300, 44},
        {T::TChar, nan, 0},
        {T::TDouble, 1e300, 1e300},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<QMCParameter> p;
        // The type of the last constructor argument decides the record's type, hence the suffixes
        // and casts. The starting value 7 is no row's expected result, so a SetFromDouble that did
        // nothing would fail.
        switch (c.type)
        {
        case T::TInt:
            p = std::make_unique<QMCParameter>(0, 1, -1, 7);
            break;
        case T::TLong:
            p = std::make_unique<QMCParameter>(0, 1, -1, 7L);
            break;
        case T::TULong:
            p = std::make_unique<QMCParameter>(0, 1, -1, 7UL);
            break;
        case T::TShort:
            p = std::make_unique<QMCParameter>(0, 1, -1, static_cast<short>(7));
            break;
        case T::TUShort:
            p = std::make_unique<QMCParameter>(0, 1, -1, static_cast<unsigned short>(7));
            break;
        case T::TUChar:
            p = std::make_unique<QMCParameter>(0, 1, -1, static_cast<unsigned char>(7));
            break;
        case T::TChar:
            p = std::make_unique<QMCParameter>(0, 1, -1, static_cast<char>(7));
            break;
        default:
            p = std::make_unique<QMCParameter>(0, 1, -1, 7.0);
            break;
        }
        ASSERT_EQ(c.type, p->type);
        p->SetFromDouble(c.in);
        EXPECT_EQ(c.stored, p->AsDouble()) << int(c.type) << " " << c.in;
    }
    // a double record keeps even what is no number
    QMCParameter d(0, 1, -1, 1.0);
    // NaN is unequal even to itself, so this case cannot sit in the table and needs isnan.
    d.SetFromDouble(nan);
    EXPECT_TRUE(std::isnan(d.AsDouble()));
}

// Every test gets a new fixture object with its own directory, and the log is emptied first so
// that its last entry comes from the running test.
class ParameterFiles : public ::testing::Test
{
protected:
    TempDir dir;
    void SetUp() override { gwtest::reset(); }
};

TEST_F(ParameterFiles, BinaryAndTextFormsRoundTripForEveryKind)
{
    for (int kind : {0, 1, 2, 16, 38})
    {
        ODynQMCParameterPtrArray a(kind);
        a.description = "Cylinder 12";
        // The second text and the 16-bit value are changed for kinds 1 and 2 only; the other kinds
        // are compared with both at their defaults.
        if (kind == 1 || kind == 2)
        {
            a.text2 = "second";
            a.value16 = 321;
        }
        // Kind 0 holds a double at position 1, so a fraction can be tested there; the other kinds
        // get a whole number.
        a.At(1)->SetFromDouble(kind == 0 ? 123.25 : 7);
        std::string f = dir.file("A" + std::to_string(kind) + ".PTA");
        EXPECT_EQ(1, a.WriteParameterFileChecked(f));
        ODynQMCParameterPtrArray b(kind);
        EXPECT_EQ(1, b.ReadParameterFile(f)) << kind;
        EXPECT_TRUE(a.ParameterSetsEqual(b)) << kind;
        EXPECT_EQ(a.description, b.description);
        EXPECT_EQ(a.text2, b.text2);
        EXPECT_EQ(a.value16, b.value16);

        GwString text;
        a.WriteParameterText(text);
        ODynQMCParameterPtrArray c(kind);
        EXPECT_EQ(1, c.ReadParameterText(text)) << kind;
        EXPECT_TRUE(a.ParameterSetsEqual(c)) << kind << "\n" << text.c_str();
        EXPECT_EQ(a.description, c.description);
    }
    // no temporary file stays behind
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(std::string::npos, e.path().filename().string().find("tmp")) << e.path();
}

// The binary form takes 0 to 65535 for the servo's first record and for value16, and a set outside
// that range must not touch the existing file. The text form is the way in for such values,
// because it accepts them unchecked.
TEST_F(ParameterFiles, ValueTheFileCannotHoldIsRefusedAndTheOldFileStays)
{
    // the servo's first record is an int, the text form takes any number for it
    struct Case
    {
        const char* value;
        int value16;
        int written;
    } cases[] = {
        {"-9", 200, 0}, {"65536", 200, 0}, {"65535", 200, 1}, {"0", 200, 1},
        {"7", -1, 0},   {"7", 65536, 0},   {"7", 65535, 1},
    };
    const std::string f = dir.file("SERVO.PTA");
    ODynQMCParameterPtrArray old(2);
    old.description = "old";
    ASSERT_EQ(1, old.WriteParameterFileChecked(f));
    const std::string oldBytes = ReadFile(f);
    for (const Case& c : cases)
    {
        // The lines after the header are the description, two dashes, value16 and the first
        // record. The remaining records have no lines and keep their defaults.
        GwString text = GwString("@PTLV2.0 2 x\nservo\n-\n-\n") + GwString(c.value16) + "\n" + c.value + "\n";
        ODynQMCParameterPtrArray a(2);
        ASSERT_EQ(1, a.ReadParameterText(text)) << c.value;
        // Emptying the log here ties the message checked at the end of the loop to this write.
        gwtest::reset();
        EXPECT_EQ(c.written, a.WriteParameterFileChecked(f)) << c.value << " " << c.value16;
        if (c.written)
        {
            ODynQMCParameterPtrArray back(2);
            ASSERT_EQ(1, back.ReadParameterFile(f));
            EXPECT_TRUE(back.ParameterSetsEqual(a)) << c.value;
            EXPECT_EQ(c.value16, back.value16);
            // A successful write has replaced the file, so the old one is put back for later rows
            // to compare against.
            ASSERT_EQ(1, old.WriteParameterFileChecked(f));
            continue;
        }
        EXPECT_EQ(oldBytes, ReadFile(f)) << c.value << " " << c.value16;
        ASSERT_FALSE(gwtest::log().empty());
        EXPECT_EQ("MX_I_080", gwtest::log().back().resource);
    }
}

TEST_F(ParameterFiles, FileOfAnotherKindIsRefusedAndLeavesTheSet)
{
    ODynQMCParameterPtrArray pneu(0);
    pneu.Find(0x1213, -1)->SetFromDouble(55.0);
    std::string f = dir.file("PNEU.PTA");
    ASSERT_EQ(1, pneu.WriteParameterFileChecked(f));
    ODynQMCParameterPtrArray stepper(1);
    // This copy is the reference that shows a refused read changed nothing, not even the records
    // before the point of refusal.
    ODynQMCParameterPtrArray before(stepper);
    EXPECT_EQ(0, stepper.ReadParameterFile(f));
    EXPECT_TRUE(stepper.ParameterSetsEqual(before));
    GwString text;
    pneu.WriteParameterText(text);
    EXPECT_EQ(0, stepper.ReadParameterText(text));
    EXPECT_TRUE(stepper.ParameterSetsEqual(before));

    // a file that is no parameter file at all, and one that is not there
    WriteFile(dir.file("junk.PTA"), std::string("\x05\x00hello", 7));
    // The junk was written with an explicit length of 7, since its second byte is a NUL that would
    // otherwise end the string.
    EXPECT_EQ(0, stepper.ReadParameterFile(dir.file("junk.PTA")));
    EXPECT_EQ(0, stepper.ReadParameterFile(dir.file("missing.PTA")));
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ("MX_I_079", gwtest::log().back().resource);
    EXPECT_NE(std::string::npos, gwtest::log().back().text.find("missing.PTA"));
}

TEST_F(ParameterFiles, OldVersionIsKindZeroAndSmallTimeValuesAreMended)
{
    ODynQMCParameterPtrArray a(0);
    a.Find(0x1A1B, -1)->SetFromDouble(0.01);
    std::string f = dir.file("OLD.PTA");
    FILE* fp = GwFopen(f.c_str(), "wb");
    ASSERT_NE(nullptr, fp);
    gw_write_str(fp, "@PTLV0.33 old file");
    gw_write_str(fp, "old axis");
    for (int i = 0; i < a.size(); ++i)
        a.At(i)->WriteBinary(fp);
    GwFclose(fp);
    ODynQMCParameterPtrArray b(0);
    EXPECT_EQ(1, b.ReadParameterFile(f));
    EXPECT_EQ(GwString("old axis"), b.description);
    EXPECT_DOUBLE_EQ(10.0, b.GetParameterValue(0x1A1B, -1));
}

TEST(ParameterText, CommaDecimalDashAndCharacters)
{
    ODynQMCParameterPtrArray a(0);
    GwString text;
    a.WriteParameterText(text);
    // the description line of an empty description is "-" and comes back as "-"
    EXPECT_NE(std::string::npos, text.str().find("\n-\n"));
    ODynQMCParameterPtrArray b(0);
    ASSERT_EQ(1, b.ReadParameterText(text));
    EXPECT_EQ(GwString("-"), b.description);
    // the second value is a double: "2,5" reads as 2.5, with CR LF line ends
    GwString t2 = GwString("@PTLV2.0 0 x\r\nAxis\r\n1\r\n2,5\r\n");
    ODynQMCParameterPtrArray c(0);
    ASSERT_EQ(1, c.ReadParameterText(t2));
    EXPECT_DOUBLE_EQ(2.5, c.GetParameterValue(0x1213, -1));
    EXPECT_DOUBLE_EQ(25.0, c.GetParameterValue(0x1415, -1)); // fewer lines: the rest stays
    // servo: unsigned char value 4 as the line 4
    ODynQMCParameterPtrArray s(2);
    GwString st;
    s.WriteParameterText(st);
    ODynQMCParameterPtrArray s2(2);
    // The target is moved away from the default first, so the 4 can only have come from the text.
    s2.At(14)->SetFromDouble(9);
    ASSERT_EQ(1, s2.ReadParameterText(st));
    EXPECT_DOUBLE_EQ(4.0, s2.At(14)->AsDouble());
}

// Int records fit the file from 0 to 65535, an unsigned 16-bit range; the default 32769 of this
// record would already be too large for a signed one. Double records have no such limit, as -1e9
// shows.
TEST(ParameterRecord, FileWidthOfInts)
{
    ODynQMCParameterPtrArray a(1);
    QMCParameter* p = a.Find(0xE4E5, 2);
    EXPECT_TRUE(p->FitsFileWidth(65535));
    EXPECT_FALSE(p->FitsFileWidth(65536));
    EXPECT_FALSE(p->FitsFileWidth(-1));
    EXPECT_TRUE(a.Find(0x1213, -1)->FitsFileWidth(-1e9));
}

// Keys are compared as text, so "07" does not find the row "7", and 4294967295 must be formatted
// as unsigned to match. An empty text, an unknown key and a missing table all answer the empty
// string, so callers cannot tell them apart by LookupText alone.
TEST(ValueTexts, FirstRowWinsAndKeysAreUnsignedText)
{
    GwCore* t = gw_create(GwTABLELIST_CLASS, "ST_ADVANCED", world().frame);
    t->set_columns({"Key", "Text"});
    // The tab separates the key column from the text column; key 7 appears twice to show that the
    // earlier row is taken.
    for (const char* r : {"7\tfirst", "7\tsecond", "4294967295\tall bits", "9\t"})
        t->add_item(r);
    OADVParameter a;
    a.table = t;
    EXPECT_EQ(GwString("first"), a.LookupText(7));
    EXPECT_EQ(GwString("all bits"), a.LookupText(4294967295ul));
    EXPECT_EQ(GwString(""), a.LookupText(9));
    EXPECT_EQ(GwString(""), a.LookupText(8));
    EXPECT_EQ(-1, a.FindRow("07", 0));
    OADVParameter none;
    none.table = nullptr;
    EXPECT_EQ(GwString(""), none.LookupText(7));
    t->destroy();
}

} // namespace
