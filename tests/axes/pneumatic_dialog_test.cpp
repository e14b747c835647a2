// The pneumatic axis dialog: the set shown in its controls and taken back, the base load, force
// control, the print text, OK and Cancel, and the checks of typed numbers.
#include "HAUPTFST/services/prjdienste.h"
#include "tests/axes/ax_fixture.h"

#include <filesystem>

using namespace axtest;
using P = PCcVKPAchse;

// Registration happens while the program's globals are initialised, before the tests run. Google
// Test owns the environment and deletes it. The pointer itself is not needed, hence maybe_unused.
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new prjtest::Env);

namespace
{
// Gives each test a controller with module code 1 in its first slot and one pneumatic axis on it.
// Tests that need other modules call DeleteAll on the root and build their own axes; from then on
// they leave c and axis alone.
class PneumaticDialog : public AxisFixture
{
protected:
    PDCcKQMC400* c = nullptr;
    PDCcKPAchse* axis = nullptr;
    void SetUp() override
    {
        AxisFixture::SetUp();
        c = controller({1, 0, 0});
        axis = pneumaticAxis(c);
        ASSERT_NE(nullptr, axis);
        // Building the controller and the axis is not what the tests measure. With the mark
        // cleared here, modified() reports only what happened in the test.
        o.p()->SetModified(0);
    }
};

// Every record of the set given a value that the fields cannot show exactly: a dialog that the user
// leaves alone hands back the very same bytes.
TEST_F(PneumaticDialog, UntouchedFieldsHandBackTheSetByteForByte)
{
    ODynQMCParameterPtrArray* set = axis->parameterSet;
    // Only records of type double are moved. The special values below are set afterwards, so that
    // the offset does not change them.
    OffsetEveryNumber(set);
    set->Find(0x1213, -1)->SetFromDouble(100.7); // an integer field shows 100
    set->Find(0x2E2F, 4130)->SetFromDouble(333333);
    set->Find(0x2E2F, 7023)->SetFromDouble(1); // shown as force control, stored as 2 once chosen
    set->Find(0x2E2F, 7000)->SetFromDouble(0); // no such entry
    set->description = "Gripper";
    const std::string before = Bytes(*set);
    P* d = pneumatic(axis);
    // The handler is called directly, without a modal run. It still reads the fields, so a rounded
    // text such as 100 for 100.7 must not be written back over the stored number.
    d->Ok(nullptr, nullptr, GwUD());
    EXPECT_EQ(before, Bytes(*axis->parameterSet));
    // An OK without an edit must not mark the project as changed either.
    EXPECT_EQ(0, modified());
}

TEST_F(PneumaticDialog, StoredValuesAreShownInTheirControls)
{
    struct Case
    {
        // Number and index name the record; index -1 stands for a record looked up without one.
        // The rows show that fields differ in how they shorten: the length 100.7 appears as 100,
        // the pressure 6.26 as 6.3. Combo values need not equal the entry position: measuring
        // system 1 is the first entry, while cylinder type 2 is the third.
        long number, index;
        double stored;
        int ctl;
        const char* shown; // text of the field, or of the combo's entry
    } cases[] = {
        {0x1213, -1, 100.7, P::FB_ZYLINDERLAENGE, "100"},
        {0x3839, -1, 6.26, P::FB_VERSORGUNGSDRUCK, "6.3"},
        {0x1617, -1, 3, P::CB_MESS_SYSTEM, "Incremental with reference travel"},
        {0x1617, -1, 1, P::CB_MESS_SYSTEM, "Potentiometric"},
        {0x1011, -1, 2, P::CB_ZYLINDERTYP, "Rotary drive"},
        {0x1C1D, -1, 0, P::CB_VENTILTYP, "Proportional directional valve 5/3"},
        {0x2E2F, 7000, 2, P::CB_POS_KANAL, "Analog input 2"},
        {0x2E2F, 7003, 12, P::FB_POS_MODE, "12"},
        {0xE4E5, 3, 4, P::FB_REF_MODUS, "4"},
    };
    for (const Case& k : cases)
    {
        PDCcKPAchse* a = axis;
        a->parameterSet->Find(k.number, k.index)->SetFromDouble(k.stored);
        P* d = pneumatic(a);
        GwCore* ctl = d->Ctl(k.ctl);
        EXPECT_EQ(GwString(k.shown), ctl->text()) << std::hex << k.number << " " << std::dec << k.index;
        // The dialog goes before the set it was opened on, and its pointer is taken out of views,
        // because TearDown destroys what is still listed there and would otherwise delete it
        // twice.
        destroy(d);
        views.pop_back();
        delete a->parameterSet;
        // Each case starts from defaults, so a value stored for one row cannot influence the next.
        a->parameterSet = new ODynQMCParameterPtrArray(0);
    }
}

// Each case edits a new dialog on a default set and reads the result from the working copy.
// Between them the rows cover conversion (3.7 becomes 3 and -2.5 becomes -2, both cut towards
// zero), an edit that writes two records, and a choice that sets further values, as the rotary
// drive does with 270 and 290.
TEST_F(PneumaticDialog, EditedControlsAreStoredByTheirRecordsRules)
{
    struct Case
    {
        const char* what;
        std::function<void(P*)> edit;
        // Record number, index and expected value. A case lists several when one control feeds
        // more than one record or when another record has to be 0.
        std::vector<std::tuple<long, long, double>> expect;
    } cases[] = {
        {"length", [](P* d) { d->Ctl(P::FB_ZYLINDERLAENGE)->set_text("250"); }, {{0x1213, -1, 250}}},
        {"class truncated", [](P* d) { d->Ctl(P::FB_POS_KLASSE)->set_text("3.7"); }, {{0x4041, -1, 3}}},
        {"class negative", [](P* d) { d->Ctl(P::FB_POS_KLASSE)->set_text("-2.5"); }, {{0x4041, -1, -2}}},
        {"offset, plain measuring system",
         [](P* d) { d->Ctl(P::FB_EINBAUVERSATZ)->set_text("12.5"); },
         {{0x3435, -1, 12.5}, {0xE4E5, 1, 0}}},
        {"offset, incremental measuring system",
         [](P* d)
         {
             // The mounting offset field serves two records, and the measuring system decides
             // which one gets the number. With entry 2, stored as 3, the 12.5 goes to (0xE4E5, 1)
             // and 0x3435 is 0; with the default system it is the other way round.
             Choose(d->Ctl(P::CB_MESS_SYSTEM), 2);
             d->Ctl(P::FB_EINBAUVERSATZ)->set_text("12.5");
         },
         {{0xE4E5, 1, 12.5}, {0x3435, -1, 0}, {0x1617, -1, 3}}},
        {"first measuring system", [](P* d) { Choose(d->Ctl(P::CB_MESS_SYSTEM), 0); }, {{0x1617, -1, 1}}},
        {"cylinder with guide", [](P* d) { Choose(d->Ctl(P::CB_ZYLINDERTYP), 0); }, {{0x1011, -1, 0}}},
        {"rotary drive",
         [](P* d) { Choose(d->Ctl(P::CB_ZYLINDERTYP), 2); },
         {{0x1011, -1, 2}, {0x1213, -1, 270}, {0x1819, -1, 290}}},
        {"channel", [](P* d) { Choose(d->Ctl(P::CB_POS_KANAL), 2); }, {{0x2E2F, 7000, 3}}},
        {"measured-value gain feeds both records",
         [](P* d) { d->Ctl(P::FB_IST_GAIN)->set_text("1.5"); },
         {{0x2E2F, 7021, 1.5}, {0x2E2F, 7031, 1.5}}},
        {"reference mode", [](P* d) { d->Ctl(P::FB_REF_MODUS)->set_text("7"); }, {{0xE4E5, 3, 7}}},
        {"system stop", [](P* d) { d->Ctl(P::TB_DKR_SYSTEM_STOP)->set_value(1); }, {{0x2E2F, 7300, 1}}},
        {"soft stop", [](P* d) { d->Ctl(P::RB_SOFT_STOP)->set_value(1); }, {{0x2E2F, 534, 1}}},
        {"comma as decimal mark", [](P* d) { d->Ctl(P::FB_MAX_V)->set_text("2,5"); }, {{0x4243, -1, 2}}},
    };
    for (const Case& k : cases)
    {
        delete axis->parameterSet;
        axis->parameterSet = new ODynQMCParameterPtrArray(0);
        P* d = pneumatic(axis);
        k.edit(d);
        // This is the collecting step without closing the dialog. The axis's own set stays as it
        // was, which is why the values are read from WorkingCopy.
        ASSERT_EQ(1, d->FieldsToParameters());
        for (const auto& [number, index, value] : k.expect)
            EXPECT_DOUBLE_EQ(value, Value(d->WorkingCopy(), number, index))
                << k.what << ": " << std::hex << number;
        // When an ASSERT above fails, these lines are skipped, the dialog stays in views and
        // TearDown destroys it.
        destroy(d);
        views.pop_back();
    }
}

// A measuring system the list has no entry for (an older upload kept 0) shows no entry, so
// choosing the first one is a change that OK stores: the hardware check then passes.
TEST_F(PneumaticDialog, AMeasuringSystemWithoutEntryIsStoredOnceOneIsChosen)
{
    delete axis->parameterSet;
    axis->parameterSet = new ODynQMCParameterPtrArray(0);
    axis->parameterSet->Find(0x1617, -1)->SetFromDouble(0);
    P* d = pneumatic(axis);
    // The empty text matters: if the combo showed its first entry for the stored 0, choosing that
    // entry would not look like a change.
    EXPECT_EQ(GwString(""), d->Ctl(P::CB_MESS_SYSTEM)->text());
    Choose(d->Ctl(P::CB_MESS_SYSTEM), 0);
    ASSERT_EQ(1, d->FieldsToParameters());
    EXPECT_DOUBLE_EQ(1, Value(d->WorkingCopy(), 0x1617, -1));
    destroy(d);
    views.pop_back();
}

// The record holds base load / payload * 1000000, without a fraction and kept between 0 and
// 1000000: 2.5 / 3 gives 833333, and 20 on a payload of 10 is limited to 1000000. A negative base
// load gives 0, and so does a payload of zero or less, where no share can be formed.
TEST_F(PneumaticDialog, BaseLoadIsAShareOfThePayloadInMillionths)
{
    struct Case
    {
        const char *payload, *base;
        double ratio;
    } cases[] = {{"3", "2.5", 833333}, {"3", "1.5", 500000}, {"10", "20", 1000000},
                 {"5", "-1", 0},       {"0", "5", 0},        {"-2", "1", 0}};
    P* d = pneumatic(axis);
    // The record belongs to the dialog's working copy. It is fetched once and overwritten by each
    // case.
    QMCParameter* r = d->WorkingCopy()->Find(0x2E2F, 4130);
    for (const Case& k : cases)
    {
        d->Ctl(P::FB_NUTZLAST)->set_text(k.payload);
        d->Ctl(P::FB_GRUNDLAST)->set_text(k.base);
        d->TakeBaseLoad(r);
        EXPECT_DOUBLE_EQ(k.ratio, r->AsDouble()) << k.payload << " " << k.base;
    }
    // shown back as a load in the payload's unit
    d->Ctl(P::FB_NUTZLAST)->set_text("12");
    // The way back is payload * share / 1000000: 12 * 500000 / 1000000 is shown as 6.00.
    d->ShowBaseLoad(500000);
    EXPECT_EQ(GwString("6.00"), d->Ctl(P::FB_GRUNDLAST)->text());
    d->ShowBaseLoad(0);
    EXPECT_EQ(GwString("0.00"), d->Ctl(P::FB_GRUNDLAST)->text());
}

// A base load equal to the old payload is moved along with it: 10 of 10 becomes 20 of 20. A
// smaller one stays, so 5 is still 5 at a payload of 20, unless the new payload is below it: at 0
// it becomes 0.00.
TEST_F(PneumaticDialog, BaseLoadFollowsThePayloadAndStaysWithinIt)
{
    P* d = pneumatic(axis);
    GwCore* pay = d->Ctl(P::FB_NUTZLAST);
    GwCore* base = d->Ctl(P::FB_GRUNDLAST);
    struct Case
    {
        const char *payload, *base, *newPayload, *expectBase;
    } follow[] = {
        {"10.00", "10.00", "20", "20.00"}, {"10.00", "5.00", "20", "5.00"}, {"10.00", "5.00", "0", "0.00"}};
    for (const auto& k : follow)
    {
        pay->set_text(k.payload);
        base->set_text(k.base);
        // FocusIn has to come while the field still holds the old payload. Once the new text is
        // set, the field can no longer tell whether the base load was equal to it.
        d->FocusIn(pay, nullptr, GwUD());
        pay->set_text(k.newPayload);
        d->FocusOut(pay, nullptr, GwUD());
        EXPECT_EQ(GwString(k.expectBase), base->text()) << k.base << " -> " << k.newPayload;
    }
    // Both a negative base load and one above the payload are replaced by the full payload, so -1
    // gives 10.00 and not 0.
    for (const char* bad : {"-1", "11"})
    {
        pay->set_text("10.00");
        base->set_text(bad);
        d->FocusOut(base, nullptr, GwUD());
        EXPECT_EQ(GwString("10.00"), base->text()) << bad;
    }
}

TEST_F(PneumaticDialog, ForceControlNeedsTheOptionAModuleAndNoOtherAxisUsingIt)
{
    // Takes away the fixture's own controller, so that its axis cannot count as another user of a
    // module.
    root()->DeleteAll(0);
    struct Case
    {
        int option;
        // Module codes for slots 1 and up. Code 3 is the one that force control needs, and each
        // such module serves one axis: with {3, 3, 11} and one module in use by the other axis,
        // one is left.
        std::initializer_list<int> rack;
        double otherAxisMode; // the other axis's (0x2E2F, 7023)
        double ownMode;
        int expect;
    } cases[] = {
        {0, {3, 11}, 0, 0, 0},                           // option off
        {1, {1, 11}, 0, 0, 0},                           // no module of code 3
        {1, {3, 11}, 0, 0, 1},    {1, {3, 11}, 2, 0, 0}, // the one module is taken by the other axis
        {1, {3, 11}, 0, 2, 1},                           // the axis's own use does not count
        {1, {3, 3, 11}, 2, 0, 1},
    };
    for (const Case& k : cases)
    {
        root()->DeleteAll(0);
        // The option is set before the dialog is built. TearDown sets it back to 0, so later tests
        // start without force control.
        G_bPfControl = static_cast<unsigned char>(k.option);
        PDCcKQMC400* ctl = controller(k.rack);
        PDCcKPAchse* x = pneumaticAxis(ctl);
        PDCcKPAchse* y = pneumaticAxis(ctl);
        ASSERT_TRUE(x && y);
        // Both axes lie on the same strand. Mode 2 in record (0x2E2F, 7023) marks force control as
        // in use, 0 as not in use.
        y->parameterSet->Find(0x2E2F, 7023)->SetFromDouble(k.otherAxisMode);
        x->parameterSet->Find(0x2E2F, 7023)->SetFromDouble(k.ownMode);
        P* d = pneumatic(x);
        EXPECT_EQ(k.expect, d->ForceControlAvailable()) << "case " << (&k - cases);
        // The application combo follows the same answer: it can be used only where force control
        // is available.
        EXPECT_EQ(k.expect == 1, d->Ctl(P::CB_ANWENDUNG)->is_enabled());
        destroy(d);
        views.pop_back();
    }
}

// Choosing an application sets new set-point limits from the fields as they stand. Entry 2,
// pressure control, takes plus and minus the supply pressure in bar. Entry 1, force control, takes
// the piston force: 32 mm diameter gives 804.25 mm², and at 6 bar, which is 0.6 N/mm², that makes
// 482.55 N.
TEST_F(PneumaticDialog, ChoosingPressureOrForceControlResetsItsLimits)
{
    root()->DeleteAll(0);
    G_bPfControl = 1;
    PDCcKQMC400* ctl = controller({3, 0, 0});
    PDCcKPAchse* x = pneumaticAxis(ctl);
    P* d = pneumatic(x);
    ASSERT_EQ(1, d->ForceControlAvailable());
    // Both fields are filled before the choice, because the limits are computed at the moment the
    // entry is chosen.
    d->Ctl(P::FB_VERSORGUNGSDRUCK)->set_text("6");
    d->Ctl(P::FB_ZYLINDERDURCHMESSER)->set_text("32");
    Choose(d->Ctl(P::CB_ANWENDUNG), 2);
    EXPECT_EQ(GwString("-6.00"), d->Ctl(P::FB_DKR_MIN_SW)->text());
    EXPECT_EQ(GwString("6.00"), d->Ctl(P::FB_DKR_MAX_SW)->text());
    EXPECT_EQ(GwString("bar"), d->Ctl(P::FB_DKR_MAX_SW)->suffix());
    EXPECT_TRUE(d->Core()->child("TP_DRUCKKRAFT")->considered());
    Choose(d->Ctl(P::CB_ANWENDUNG), 1);
    EXPECT_EQ(GwString("-482.55"), d->Ctl(P::FB_DKR_MIN_SW)->text());
    EXPECT_EQ(GwString("482.55"), d->Ctl(P::FB_DKR_MAX_SW)->text());
    EXPECT_EQ(GwString("N"), d->Ctl(P::FB_DKR_MAX_SW)->suffix());
    EXPECT_EQ(GwString("Force control"), d->Core()->child("TP_DRUCKKRAFT")->text());
    Choose(d->Ctl(P::CB_ANWENDUNG), 0);
    // For positioning only, the page is taken out of the layout, not just emptied.
    EXPECT_FALSE(d->Core()->child("TP_DRUCKKRAFT")->considered());
    // the extended page carries its caption and one mode text, however often the set is shown
    d->ParametersToFields();
    // Showing the set again and setting the mode once more must replace the page caption.
    // Appending to it would give the mode text twice.
    d->SetForceControlMode(2, 0);
    EXPECT_EQ(GwString("Extended Pressure control"), d->Core()->child("TP_DRUCKKRAFT_ERWEITERT")->text());
    // the application is stored in both records
    Choose(d->Ctl(P::CB_ANWENDUNG), 2);
    ASSERT_EQ(1, d->FieldsToParameters());
    // The stored number is one above the entry: entry 2 is kept as 3, and entry 1 as 2.
    EXPECT_EQ(3, Value(d->WorkingCopy(), 0x2E2F, 7023));
    EXPECT_EQ(3, Value(d->WorkingCopy(), 0x2E2F, 7033));
}

TEST_F(PneumaticDialog, PrintTextListsThePagesAsTheDialogShowsThem)
{
    const GwString text = axis->ParameterText();
    const std::string t = text.str();
    // Counts the places where s starts in the text. Page headings begin with five stars and a tab,
    // headings inside a page with the same and " - ", so the difference of the two counts is the
    // number of pages.
    auto count = [&](const std::string& s)
    {
        int n = 0;
        for (size_t p = t.find(s); p != std::string::npos; p = t.find(s, p + 1))
            ++n;
        return n;
    };
    // without force control: four pages, no carriage returns, every line ends in a line feed
    EXPECT_EQ(4, count("*****\t") - count("*****\t - "));
    EXPECT_EQ(std::string::npos, t.find('\r'));
    // Checked with ASSERT, because back() on an empty string is undefined.
    ASSERT_FALSE(t.empty());
    EXPECT_EQ('\n', t.back());
    // the empty designation and a field line
    EXPECT_NE(std::string::npos, t.find("*****\tAxis data\nAxis-Designation\t \t \n")) << t;
    EXPECT_NE(std::string::npos, t.find("Cylinder length\t100\tmm\n")) << t;
    EXPECT_NE(std::string::npos, t.find("Cylinder-Cylinder type\tLinear cylinder without guide\t \n")) << t;
    EXPECT_NE(std::string::npos, t.find("Positioning class\t3\t-\n")) << t;
    // the zero offset (plain measuring system) and not the mounting offset; the disabled parameter field not
    // at all
    EXPECT_EQ(1, count("Zero offset\t"));
    // The two offsets share one field, so only the label that fits the measuring system may be
    // printed. Below, the system is set to 3 and the mounting offset is expected instead.
    EXPECT_EQ(0, count("Mounting offset\t"));
    EXPECT_EQ(0, count("Measuring system parameter\t"));
    EXPECT_EQ(0, count("System stop"));
    // the axis's set is not changed by it
    EXPECT_EQ(0, modified());

    // with force control: six pages in their order and the system stop line
    root()->DeleteAll(0);
    G_bPfControl = 1;
    PDCcKPAchse* x = pneumaticAxis(controller({3, 0, 0}));
    // Mode 3 is pressure control. It is set in both records, as the dialog stores it when the user
    // chooses it.
    x->parameterSet->Find(0x2E2F, 7023)->SetFromDouble(3);
    x->parameterSet->Find(0x2E2F, 7033)->SetFromDouble(3);
    x->parameterSet->Find(0x1617, -1)->SetFromDouble(3);
    const std::string f = x->ParameterText().str();
    // Holds where the previous heading was found. It is 0 before the first page, whose heading may
    // itself be at position 0, so the order is compared only for values above 0.
    size_t last = 0;
    for (const char* page : {"Axis data", "Application data", "Controller data", "Analog channels",
                             "Pressure control", "Extended Pressure control"})
    {
        // The stars in front and the line feed behind make the match exact: "Pressure control" is
        // not found inside "Extended Pressure control".
        const size_t p = f.find("*****\t" + std::string(page) + "\n");
        ASSERT_NE(std::string::npos, p) << page << "\n" << f;
        EXPECT_TRUE(last == 0 || last < p) << page;
        last = p;
    }
    EXPECT_NE(std::string::npos, f.find("System stop\tOff\t \n")) << f;
    EXPECT_NE(std::string::npos, f.find("*****\t - Measured value scaling\nGain\t")) << f;
    EXPECT_NE(std::string::npos, f.find("Mounting offset\t")) << f;
}

TEST_F(PneumaticDialog, OkHandsTheSetToTheAxisAndCancelChangesNothing)
{
    // Kept as a pointer too, so that after Cancel the test can tell the same set from an equal
    // copy.
    ODynQMCParameterPtrArray* before = axis->parameterSet;
    const std::string bytes = Bytes(*before);
    P* d = pneumatic(axis);
    d->Ctl(P::FB_ZYLINDERLAENGE)->set_text("321");
    d->Cancel(nullptr, nullptr, GwUD());
    EXPECT_EQ(before, axis->parameterSet);
    EXPECT_EQ(bytes, Bytes(*axis->parameterSet));
    EXPECT_EQ(0, modified());
    // Cancel ends with result 15 and OK, below, with 6.
    EXPECT_EQ(15, d->Core()->result());

    // The cancelled dialog stays in views until TearDown. The second one starts again from the
    // axis's unchanged set, so the 321 must be typed once more.
    d = pneumatic(axis);
    d->Ctl(P::FB_ZYLINDERLAENGE)->set_text("321");
    d->Ctl(P::LB_ACHS_BEZEICHNUNG)->set_text("Lifter");
    d->Ok(nullptr, nullptr, GwUD());
    EXPECT_EQ(6, d->Core()->result());
    EXPECT_EQ(321, Value(axis->parameterSet, 0x1213));
    // Bit 0 is tested alone, since modified() returns a number that may carry further bits.
    EXPECT_NE(0, modified() & 1);
    EXPECT_TRUE(axis->GetName().contains("Lifter"));
}

// Two message boxes are told apart. MX_I_147 answers text that is no number for the field:
// letters, a fraction in the integer length field, trailing characters or nothing at all. MX_I_148
// answers a proper number outside the field's range, such as a diameter of -3.
TEST_F(PneumaticDialog, ATypedValueIsCheckedBeforeOkTakesIt)
{
    struct Case
    {
        int ctl;
        const char* text;
        const char* box;
    } cases[] = {{P::FB_ZYLINDERLAENGE, "abc", "MX_I_147"},
                 {P::FB_ZYLINDERLAENGE, "12.5", "MX_I_147"},
                 {P::FB_MAX_V, "1.5x", "MX_I_147"},
                 {P::FB_MAX_V, "", "MX_I_147"},
                 {P::FB_ZYLINDERDURCHMESSER, "-3", "MX_I_148"},
                 {P::FB_VERSORGUNGSDRUCK, "1e9", "MX_I_148"}};
    const std::string bytes = Bytes(*axis->parameterSet);
    for (const Case& k : cases)
    {
        // The reset empties the log, so a box found below belongs to this case. The answers have
        // to be registered again after it, and before Ok, which shows the box while it runs.
        gwtest::reset();
        gwtest::enable();
        gwtest::respond_button(k.box, "PB_8");
        P* d = pneumatic(axis);
        d->Ctl(k.ctl)->set_text(k.text);
        d->Ok(nullptr, nullptr, GwUD());
        bool shown = false;
        for (const gwtest::Shown& s : gwtest::log())
            shown = shown || s.resource == k.box;
        EXPECT_TRUE(shown) << k.text;
        // A refused value leaves the dialog open for correction, and the axis's set stays byte for
        // byte as it was.
        EXPECT_EQ(0, d->Closed()) << k.text;
        EXPECT_EQ(bytes, Bytes(*axis->parameterSet)) << k.text;
        destroy(d);
        views.pop_back();
    }
    EXPECT_EQ(0, modified());
}
// The user's keys into a field: its text selected and replaced.
void TypeInto(GwCore* field, const std::string& text)
{
    // Home followed by Shift+End selects the whole text, so Delete empties the field whatever it
    // held.
    gwtest::key(field, GwKEY_HOME);
    gwtest::key(field, GwKEY_END, GwSTATE_SHIFT);
    gwtest::key(field, GwKEY_DELETE);
    // The cast keeps characters above 127 from turning into negative key codes where char is
    // signed.
    for (char ch : text)
        gwtest::key(field, static_cast<unsigned char>(ch));
    // Tab moves the focus on, so the field's handling of a finished entry runs as it does for a
    // user.
    gwtest::key(field, GwKEY_TAB);
}

// A value changed, exported, then set back: OK keeps what the dialog shows, not what the export
// took; reopened, the dialog shows it again. The export names its file with the extension the
// axis selection lists.
TEST_F(PneumaticDialog, AValueSetBackAfterAnExportIsWhatOkKeeps)
{
    prjtest::TempDir files;
    AxUseParameterFolder(GwString(files.path));
    // Measuring system 1 is the combo's first entry. The test can therefore move to entry 2 and
    // come back to entry 0.
    axis->parameterSet->Find(0x1617, -1)->SetFromDouble(1);
    // The name is given without an extension; the export has to add .PTA itself.
    const std::string typed = files.file("valve");
    std::string first, shown;
    gwtest::enable();
    // The reply runs inside OpenParameterDialog, while the dialog is up. References into the test
    // carry the texts out, because the window is not used after it closes.
    gwtest::respond("DF_PACHSPARAMETER",
                    [&](GwCore* w)
                    {
                        shown = w->child("FB_VENTIL_CWERT")->text().c_str();
                        TypeInto(w->child("FB_VENTIL_CWERT"), "5");
                        ASSERT_TRUE(gwtest::pick(w->child("CB_MESS_SYSTEM"), 2));
                        gwtest::respond_file(typed);
                        ClickExport(w);
                        // The delicate moment: the export has put 5 into the working copy, and the
                        // field now shows its first text again. A dialog that compared only with
                        // the texts from its opening would see no change here, and OK would hand
                        // over the exported 5.
                        TypeInto(w->child("FB_VENTIL_CWERT"), shown);
                        ASSERT_TRUE(gwtest::pick(w->child("CB_MESS_SYSTEM"), 0));
                        first = w->child("CB_MESS_SYSTEM")->item_text(0).c_str();
                        Click(w->child("PB_OK"));
                    });
    ASSERT_EQ(1, axis->OpenParameterDialog(prjtest::world().frame));
    EXPECT_EQ("1.00", shown);
    EXPECT_EQ(1, Value(axis->parameterSet, 0x1E1F));
    EXPECT_EQ(1, Value(axis->parameterSet, 0x1617));
    EXPECT_TRUE(std::filesystem::exists(typed + ".PTA"));
    EXPECT_FALSE(std::filesystem::exists(typed));
    bool offered = false;
    // The loop variable hides the string of the same name outside. The outer one still holds the
    // valve text that is compared further down.
    for (const auto& shown : gwtest::log())
        offered = offered ||
                  (shown.resource == "IDD_FILESELECTOR" && shown.filter.find("*.PTA") != std::string::npos);
    EXPECT_TRUE(offered);

    std::string valve, system;
    gwtest::respond("DF_PACHSPARAMETER",
                    [&](GwCore* w)
                    {
                        valve = w->child("FB_VENTIL_CWERT")->text().c_str();
                        system = w->child("CB_MESS_SYSTEM")->text().c_str();
                        // The second run only looks at the values, so it is left through Cancel.
                        Click(w->child("PB_ABBRUCH"));
                    });
    ASSERT_EQ(1, axis->OpenParameterDialog(prjtest::world().frame));
    EXPECT_EQ(shown, valve);
    EXPECT_EQ(first, system);
    EXPECT_TRUE(gwtest::unanswered().empty());
}

TEST_F(PneumaticDialog, TheAxisOpensItsDialogModallyOnAWorkingCopy)
{
    gwtest::enable();
    // OK in the running dialog: the axis takes the edited copy and the project is changed
    gwtest::respond("DF_PACHSPARAMETER",
                    [](GwCore* w)
                    {
                        w->child("FB_ZYLINDERLAENGE")->set_text("333");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    // After OK this pointer is only compared, not followed, because the axis has put the working
    // copy in place of the old set.
    ODynQMCParameterPtrArray* before = axis->parameterSet;
    EXPECT_EQ(1, axis->OpenParameterDialog(prjtest::world().frame));
    EXPECT_NE(before, axis->parameterSet);
    EXPECT_EQ(333, Value(axis->parameterSet, 0x1213));
    EXPECT_NE(0, modified() & 1);

    // Cancel: the axis keeps its set as it was
    o.p()->SetModified(0);
    // Taken again, since the first run has replaced the set. After Cancel it must be the same
    // object with the same bytes.
    before = axis->parameterSet;
    const std::string bytes = Bytes(*before);
    gwtest::respond("DF_PACHSPARAMETER",
                    [](GwCore* w)
                    {
                        w->child("FB_ZYLINDERLAENGE")->set_text("444");
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    // The return value is 1 for Cancel as well, so it does not tell whether anything was taken.
    // The set and modified() do.
    EXPECT_EQ(1, axis->OpenParameterDialog(prjtest::world().frame));
    EXPECT_EQ(before, axis->parameterSet);
    EXPECT_EQ(bytes, Bytes(*axis->parameterSet));
    EXPECT_EQ(0, modified());
    EXPECT_TRUE(gwtest::unanswered().empty());
    // the tree offers Configure for the axis now that the dialog is installed
    EXPECT_EQ(1, axis->CanConfigure());
}
} // namespace

namespace
{
// A language whose axis names do not lead with the letter ("Axe Y"): the dialog and the axis's
// file still take the letter of the axis bit.
GwString frenchAxisNames(int nr)
{
    // Answers only the four axis names. Other numbers get an empty text, which is enough for the
    // test that uses it.
    switch (nr)
    {
    case 47:
        return "Axe X";
    case 48:
        return "Axe Y";
    case 49:
        return "Axe Z";
    case 50:
        return "Axe U";
    default:
        return GwString();
    }
}

// Tab and Shift+Tab as the keyboard gives them, in the order the dialog's Tab rules make.
TEST_F(PneumaticDialog, TabLeadsThroughTheMeasuringAndValveFieldsToDownload)
{
    P* d = pneumatic(axis);
    GwCore* f = d->Core();
    // Several pages have a button called PB_DOWNLOAD, so it is looked up through its page and not
    // from the frame.
    GwCore* download = f->child("TP_ACHSDATEN")->child("PB_DOWNLOAD");
    ASSERT_NE(nullptr, download);
    // Precondition for the steps below: the field is skipped only because it is disabled.
    ASSERT_FALSE(d->Ctl(P::FB_MESSSYSTEMPARAMETER)->is_enabled());
    struct Step
    {
        GwCore* from;
        unsigned mods;
        GwCore* to;
    } steps[] = {
        {d->Ctl(P::FB_ZYLINDERDURCHMESSER), 0, d->Ctl(P::CB_MESS_SYSTEM)},
        {d->Ctl(P::CB_MESS_SYSTEM), GwSTATE_SHIFT, d->Ctl(P::FB_ZYLINDERDURCHMESSER)},
        // the disabled measuring-system parameter is passed over both ways
        {d->Ctl(P::FB_MESSSYSTEMLAENGE), 0, d->Ctl(P::CB_VENTILTYP)},
        {d->Ctl(P::CB_VENTILTYP), GwSTATE_SHIFT, d->Ctl(P::FB_MESSSYSTEMLAENGE)},
        // no rule of its own: the kit's order
        {d->Ctl(P::CB_VENTILTYP), 0, d->Ctl(P::FB_VENTIL_CWERT)},
        {d->Ctl(P::FB_VENTIL_CWERT), 0, download},
        {download, GwSTATE_SHIFT, d->Ctl(P::FB_VENTIL_CWERT)},
    };
    for (const Step& s : steps)
    {
        // The key is sent to the starting control itself, so a step does not depend on where the
        // previous one left the focus.
        gwtest::key(s.from, GwKEY_TAB, s.mods);
        EXPECT_EQ(s.to, gwtest::focused()) << s.from->id().str() << (s.mods ? " Shift+Tab" : " Tab") << " -> "
                                           << (gwtest::focused() ? gwtest::focused()->id().str() : "none");
    }
    // the same rule on the pages whose download button the dialog added
    for (auto [page, field] :
         {std::pair{"TP_APPLIKATIONSDATEN", P::FB_MAX_A}, {"TP_REGLERDATEN", P::FB_POS_TIMEOUT}})
    {
        // The page is brought to the front and the events are handled before the keys, so that its
        // fields are visible and can take the focus.
        f->child(page)->activate();
        gw_process_events();
        GwCore* pageDownload = f->child(page)->child("PB_DOWNLOAD");
        ASSERT_NE(nullptr, pageDownload) << page;
        gwtest::key(d->Ctl(field), GwKEY_TAB);
        EXPECT_EQ(pageDownload, gwtest::focused()) << page;
        gwtest::key(pageDownload, GwKEY_TAB, GwSTATE_SHIFT);
        EXPECT_EQ(d->Ctl(field), gwtest::focused()) << page;
    }
}

// The export is the load button's hidden gesture: with Shift and Ctrl held it writes the set under
// the file selector's own title; a plain click or one with Shift alone loads.
TEST_F(PneumaticDialog, LoadButtonWithShiftAndCtrlExportsTheSet)
{
    prjtest::TempDir files;
    AxUseParameterFolder(GwString(files.path));
    P* d = pneumatic(axis);
    gwtest::enable();
    const std::string path = files.file("gesture.PTA");
    gwtest::respond_file(path);
    ClickExport(d->Core());
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_FALSE(gwtest::log().empty());
    // The selector is looked up as the last window in the log, and its title tells the export from
    // loading.
    EXPECT_EQ("IDD_FILESELECTOR", gwtest::log().back().resource);
    EXPECT_EQ("PTA-Datei erzeugen", gwtest::log().back().text);
    for (unsigned mods : {0u, unsigned(GwSTATE_SHIFT), unsigned(GwSTATE_CONTROL)})
    {
        // Each round starts with an empty log, so the count of one below covers this click alone.
        // That one entry is the selection, which also shows that no file selector came up.
        gwtest::reset();
        gwtest::enable();
        // Result 15 is Cancel, so the selection closes without a file being loaded.
        gwtest::respond_result("DF_ACHS_AUSWAHL", 15);
        Click(d->Core()->child("PB_PTA_LADEN"), mods);
        ASSERT_EQ(1u, gwtest::log().size()) << mods;
        EXPECT_EQ("DF_ACHS_AUSWAHL", gwtest::log()[0].resource) << mods;
    }
}
} // namespace

// The letter must come from the axis bit and not from the start of the name: bit value 2 is Y, but
// the first character of "Axe Y" is A. The name, the file name achse_y.dat and the dialog title
// are checked for it.
TEST_F(PneumaticDialog, TheTitleAndTheFileTakeTheAxisLetterInEveryLanguage)
{
    // This local copy hides the fixture's member of the same name. The whole record of services is
    // copied, so that only the text function differs while the test runs.
    PPrjDienste saved = PPrjGetDienste();
    PPrjDienste d = saved;
    d.text = frenchAxisNames;
    PPrjSetDienste(d);
    axis->AssignAxisLetter(2);
    // rfind with position 0 looks only at the start of the string, so this means "begins with".
    // More text may follow the axis name.
    EXPECT_EQ(std::string(axis->GetName().c_str()).rfind("Axe Y", 0), 0u);
    EXPECT_EQ(std::string(axis->parameterSource.c_str()), "achse_y.dat");
    P* dlg = pneumatic(axis);
    const std::string title = dlg->Core()->title().c_str();
    // The services are put back as soon as the title has been read, before it is checked.
    PPrjSetDienste(saved);
    EXPECT_EQ(title.back(), 'Y') << title;
    EXPECT_EQ(title.find(" A"), std::string::npos) << title;
}

namespace
{
// Positioning only: the stop group moves up to where the force controller's group was.
TEST_F(PneumaticDialog, PositioningOnlyMovesTheStopGroupIntoTheControllersPlace)
{
    root()->DeleteAll(0);
    G_bPfControl = 1;
    PDCcKPAchse* x = pneumaticAxis(controller({3, 0, 0}));
    // Force control, mode 2, is stored in both records, so the dialog opens with the controller
    // group in use.
    for (long index : {7023, 7033})
        x->parameterSet->Find(0x2E2F, index)->SetFromDouble(2);
    P* d = pneumatic(x);
    ASSERT_EQ(1, d->ForceControlAvailable());
    GwCore* f = d->Core();
    // The groups are reached through one of their fields: the parent of the gain field is the
    // controller group, the parent of the come-back button is the stop group.
    GwCore* kp = d->Ctl(P::FB_KP)->parent();
    GwCore* stop = d->Ctl(P::RB_COME_BACK)->parent();
    // The page is shown and its events are handled before positions are read, because the layout
    // has to be settled for the comparison.
    f->child("TP_REGLERDATEN")->activate();
    gw_process_events();
    ASSERT_TRUE(kp->is_visible());
    // The position is kept by value. It is needed after the group has been hidden, to compare the
    // stop group with it.
    const GwPosition kpAt = kp->position();
    EXPECT_GT(stop->position().y(), kpAt.y());
    std::filesystem::create_directories("screens");
    gw_grab_png(f, "screens/pneumatic_controller_force.png");

    f->child("TP_ACHSDATEN")->activate();
    Choose(d->Ctl(P::CB_ANWENDUNG), 0);
    // The page is opened again after the choice, so the new arrangement is in place when it is
    // measured. The stop group must then stand exactly where the controller group was, in both
    // directions.
    f->child("TP_REGLERDATEN")->activate();
    gw_process_events();
    EXPECT_FALSE(kp->is_visible());
    EXPECT_EQ(kpAt.x(), stop->position().x());
    EXPECT_EQ(kpAt.y(), stop->position().y());
    gw_grab_png(f, "screens/pneumatic_controller_positioning.png");
}
} // namespace
