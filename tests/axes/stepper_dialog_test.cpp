// The stepper axis dialog: its records in the fields and back, the microstep word, the two
// resolutions and the clock rate and acceleration time they give.
#include "tests/axes/ax_fixture.h"

#include <filesystem>

using namespace axtest;
using S = PCcVKSchrittAchse;

namespace
{
// Checks the stepper dialog from both sides, with records going into the fields and fields coming
// back as records. SetUp gives each test a fresh axis; a test prepares that axis's parameterSet,
// opens the dialog on it and works the controls. Results are read from WorkingCopy() after
// FieldsToParameters, and from the axis itself once Ok has run. Two tests go further and drive the
// window with simulated keys and clicks, with the answers to follow-up windows registered
// beforehand.
class StepperDialog : public AxisFixture
{
protected:
    PDCcKSchrittAchse* axis = nullptr;
    void SetUp() override
    {
        AxisFixture::SetUp();
        axis = stepperAxis(controller({1, 12, 0}));
        ASSERT_NE(nullptr, axis);
        // Clears the mark after the axis is set up, so that modified() later speaks only of what
        // the dialog did.
        o.p()->SetModified(0);
    }
    // The motor name has to be in the set before the dialog is made, since the microstep choices
    // follow from it.
    S* open(const char* motor)
    {
        axis->parameterSet->text2 = motor;
        return stepper(axis);
    }
    static std::vector<std::string> entries(GwCore* c)
    {
        std::vector<std::string> out;
        for (int i = 0; i < c->item_count(); ++i)
            out.push_back(c->item_text(i).str());
        return out;
    }
};

TEST_F(StepperDialog, UntouchedFieldsHandBackTheSetByteForByte)
{
    ODynQMCParameterPtrArray* set = axis->parameterSet;
    OffsetEveryNumber(set);
    set->description = "Spindle";
    set->text2 = "VRDM 364";
    set->value16 = 500;
    // Written after OffsetEveryNumber so that the word is exactly 0x8003: bit 15 for a motor that
    // is not HZMT, and entry 3, which the VRDM list has.
    set->Find(0xE4E5, 2)->SetFromDouble(0x8003);
    // Taken before the dialog exists, so a change made by merely opening it would show up as well.
    const std::string before = Bytes(*set);
    S* d = stepper(axis);
    d->Ok(nullptr, nullptr, GwUD());
    // Reads the set through the axis again instead of using the earlier pointer, so the check also
    // holds if OK has put another set in its place.
    EXPECT_EQ(before, Bytes(*axis->parameterSet));
    EXPECT_EQ(0, modified());
}

TEST_F(StepperDialog, MotorNameDecidesTheMicrostepChoices)
{
    struct Case
    {
        const char* motor;
        std::vector<std::string> entries;
        bool hzmt;
    } cases[] = {
        {"HZMT 57", {"Full step", "Half step"}, true},
        {"PLXA 2", {"1/1", "1/2"}, false},
        {"VRDM 364", {"1/1", "1/2", "1/4", "1/5", "1/8", "1/10"}, false},
    };
    for (const Case& k : cases)
    {
        S* d = open(k.motor);
        EXPECT_EQ(k.entries, entries(d->Ctl(S::CB_MIKROSCHRITT))) << k.motor;
        // bit 15 of the microstep word marks a motor that is no HZMT motor
        const int word = static_cast<int>(Value(d->WorkingCopy(), 0xE4E5, 2));
        EXPECT_EQ(!k.hzmt, (word & 0x8000) != 0) << k.motor;
        if (k.hzmt)
        {
            // An HZMT motor has no division of the full step, so both resolution fields must show
            // the same text.
            EXPECT_EQ(d->Ctl(S::FB_AUFLOESUNG)->text(), d->Ctl(S::FB_AUFLOESUNG_VOLL)->text());
        }
        destroy(d);
        // Drops the entry of the dialog just destroyed, so that the fixture's list doesn't end in
        // a dead pointer.
        views.pop_back();
    }
}

TEST_F(StepperDialog, ResolutionFollowsTheFullStepResolutionAndTheMicrostep)
{
    // The resolution is the full-step value times the divisor of the chosen entry: entry 3 is 1/5,
    // so 2.5 * 5 = 12.5, and the word is 0x8000 | 3 = 0x8003. For the HZMT motor the value stays
    // 3.5 and the word is the bare entry, 1.
    struct Case
    {
        const char* motor;
        int entry;
        const char* fullStep;
        double resolution;
        int word;
    } cases[] = {
        {"VRDM 364", 3, "2,5", 12.5, 0x8003}, // "1/5", a comma as the decimal mark
        {"VRDM 364", 5, "1", 10, 0x8005},     // "1/10"
        {"VRDM 364", 0, "4", 4, 0x8000},
        {"HZMT 57", 1, "3.5", 3.5, 0x0001}, // an HZMT motor: the same number at either step
    };
    for (const Case& k : cases)
    {
        S* d = open(k.motor);
        Choose(d->Ctl(S::CB_MIKROSCHRITT), k.entry);
        d->Ctl(S::FB_AUFLOESUNG_VOLL)->set_text(k.fullStep);
        // Carries the fields into the working copy without closing the dialog; the two checks
        // below read that copy, not the axis.
        ASSERT_EQ(1, d->FieldsToParameters());
        EXPECT_DOUBLE_EQ(k.resolution, Value(d->WorkingCopy(), 0x1A1B)) << k.motor << " " << k.entry;
        EXPECT_EQ(k.word, static_cast<int>(Value(d->WorkingCopy(), 0xE4E5, 2))) << k.motor << " " << k.entry;
        destroy(d);
        views.pop_back();
    }
}

TEST_F(StepperDialog, ClockRateAndAccelerationTimeAreGuardedAgainstZero)
{
    // The time is speed over acceleration, 0.1 / 0.5 = 0.20 s. The clock rate falls as the divisor
    // grows: 150 Hz at 1/2 and 60 Hz at 1/5, since 150 * 2 = 60 * 5. A zero turns only the figure
    // that divides by it into a dash: no steps leave the time alone, and no acceleration leaves
    // the clock rate alone.
    struct Case
    {
        const char *resolution, *speed, *steps, *acceleration;
        int entry;
        const char *clock, *time;
    } cases[] = {
        {"10", "0.1", "200", "0.5", 1, "Clock rate\n150 Hz", "Acceleration time\n0.20 s"},
        {"10", "0.1", "200", "0.5", 3, "Clock rate\n60 Hz", "Acceleration time\n0.20 s"},
        {"10", "0.1", "0", "0.5", 1, "Clock rate\n- Hz", "Acceleration time\n0.20 s"},
        {"10", "0.1", "200", "0", 1, "Clock rate\n150 Hz", "Acceleration time\n- s"},
    };
    // One dialog serves all rows, which works because each row sets all four fields again.
    S* d = open("VRDM 364");
    GwCore* f = d->Core();
    for (const Case& k : cases)
    {
        d->Ctl(S::FB_AUFLOESUNG)->set_text(k.resolution);
        d->Ctl(S::FB_MAX_V)->set_text(k.speed);
        d->Ctl(S::FB_SCHRITTE_PRO_UMDREHUNG)->set_text(k.steps);
        d->Ctl(S::FB_MAX_A)->set_text(k.acceleration);
        // The entry is passed in directly; the microstep box itself is not touched.
        d->ShowClockAndTime(k.entry);
        EXPECT_EQ(GwString(k.clock), f->child("LB_TAKT")->text()) << k.steps << " " << k.entry;
        EXPECT_EQ(GwString(k.time), f->child("LB_ZEIT")->text()) << k.acceleration;
    }
    // OK refuses the divisors that would be zero
    gwtest::enable();
    // Must be registered before Ok, which raises this message while it runs.
    gwtest::respond_button("MX_I_148", "PB_8");
    // The last row has left the acceleration at 0 too, so OK meets both zeros here.
    d->Ctl(S::FB_SCHRITTE_PRO_UMDREHUNG)->set_text("0");
    d->Ok(nullptr, nullptr, GwUD());
    EXPECT_EQ(0, d->closing);
    // A refused OK must leave the axis's own set as it was, still at 200 steps.
    EXPECT_EQ(200, axis->parameterSet->value16);
}

TEST_F(StepperDialog, ChannelAndPlainRecordsGoBothWays)
{
    S* d = open("VRDM 364");
    EXPECT_EQ(4, d->Ctl(S::CB_POS_KANAL)->item_count()); // no fieldbus module
    d->Ctl(S::FB_REF_POS)->set_text("12.25");
    d->Ctl(S::FB_REF_MODUS)->set_text("3");
    d->Ctl(S::FB_STARTSTOP_FREQUENZ)->set_text("800");
    d->Ctl(S::EB_ACHS_BEZEICHNUNG)->set_text("Feed");
    Choose(d->Ctl(S::CB_POS_KANAL), 2);
    ASSERT_EQ(1, d->FieldsToParameters());
    EXPECT_DOUBLE_EQ(12.25, Value(d->WorkingCopy(), 0xE4E5, 1));
    EXPECT_DOUBLE_EQ(3, Value(d->WorkingCopy(), 0xE4E5, 3));
    EXPECT_DOUBLE_EQ(800, Value(d->WorkingCopy(), 0xE4E5, 0));
    // The channel is stored one higher than its place in the list: entry 2 gives 3.
    EXPECT_DOUBLE_EQ(3, Value(d->WorkingCopy(), 0x2E2F, 7000));
    EXPECT_EQ(GwString("Feed"), d->WorkingCopy()->description);
    d->Ok(nullptr, nullptr, GwUD());
    EXPECT_NE(0, modified() & 1);
    EXPECT_TRUE(axis->GetName().contains("Feed"));
}

TEST_F(StepperDialog, PrintTextHasItsThreePages)
{
    const std::string t = axis->ParameterText().str();
    int headings = 0;
    // Counts the starred lines except those that go on with " - " after the tab; the nine
    // characters compared are five stars, the tab and that dash with its blanks.
    for (size_t p = t.find("*****\t"); p != std::string::npos; p = t.find("*****\t", p + 1))
        headings += t.compare(p, 9, "*****\t - ") != 0;
    EXPECT_EQ(3, headings) << t;
    EXPECT_NE(std::string::npos, t.find("Resolution\t10.00000\tmm/rev\n")) << t;
    EXPECT_NE(std::string::npos, t.find("Microstep\t1/2\t \n")) << t;
    EXPECT_EQ(std::string::npos, t.find("Full-step resolution")) << t;
}
} // namespace

namespace
{
// Tab from the last field of a page goes to its download button and Shift+Tab back, as the keyboard
// gives them; a plain click on the load button still loads, Shift and Ctrl held export.
// The reference speed changed, exported and set back: OK keeps the value shown.
TEST_F(StepperDialog, AValueSetBackAfterAnExportIsWhatOkKeeps)
{
    prjtest::TempDir files;
    AxUseParameterFolder(GwString(files.path));
    QMCParameter* record = nullptr;
    // Stops at the first record with this number; empty places in the array are skipped.
    for (int i = 0; i < axis->parameterSet->size() && !record; ++i)
        if (QMCParameter* r = axis->parameterSet->At(i); r && r->number == 0x4A4B)
            record = r;
    ASSERT_NE(nullptr, record);
    record->SetFromDouble(0.5);
    // Replaces the text as a user would: Home and Shift+End select it, Delete clears it, and the
    // closing Tab leaves the field, so the dialog also sees the focus change that set_text would
    // not give.
    auto type = [](GwCore* field, const char* text)
    {
        gwtest::key(field, GwKEY_HOME);
        gwtest::key(field, GwKEY_END, GwSTATE_SHIFT);
        gwtest::key(field, GwKEY_DELETE);
        for (const char* c = text; *c; ++c)
            gwtest::key(field, static_cast<unsigned char>(*c));
        gwtest::key(field, GwKEY_TAB);
    };
    std::string shown;
    gwtest::enable();
    // Registered before the dialog is opened, because OpenParameterDialog returns only after the
    // handler has pressed OK.
    gwtest::respond("DF_SMACHSPARAMETER",
                    [&](GwCore* w)
                    {
                        w->child("TP_APPLIKATIONSDATEN")->activate();
                        gw_process_events();
                        GwCore* speed = w->child("FB_REF_V");
                        // Keeps the text as displayed, "0.50" for a record of 0.5, so that exactly
                        // this is typed back later.
                        shown = speed->text().c_str();
                        type(speed, "0.75");
                        // Given without an extension; the export is expected to add ".PTA" itself.
                        gwtest::respond_file(files.file("spindle"));
                        ClickExport(w);
                        type(speed, shown.c_str());
                        Click(w->child("PB_OK"));
                    });
    ASSERT_EQ(1, axis->OpenParameterDialog(prjtest::world().frame));
    EXPECT_EQ("0.50", shown);
    // Stays at -1 if the record is gone after OK, so a lost record fails the check as well.
    double kept = -1;
    for (int i = 0; i < axis->parameterSet->size(); ++i)
        if (QMCParameter* r = axis->parameterSet->At(i); r && r->number == 0x4A4B)
            kept = r->AsDouble();
    EXPECT_DOUBLE_EQ(0.5, kept);
    EXPECT_TRUE(std::filesystem::exists(files.file("spindle.PTA")));
    // No window may have come up that the test had no answer for.
    EXPECT_TRUE(gwtest::unanswered().empty());
}

TEST_F(StepperDialog, TabReachesDownloadAndTheLoadButtonCarriesTheExport)
{
    S* d = open("VRDM 364");
    GwCore* f = d->Core();
    struct Case
    {
        const char* page;
        int field;
    } cases[] = {{"TP_ACHSDATEN", S::FB_ZYLINDERDURCHMESSER}, {"TP_APPLIKATIONSDATEN", S::FB_REF_MODUS}};
    for (const Case& k : cases)
    {
        // The page has to be in front and its events handled before its fields can take keys.
        f->child(k.page)->activate();
        gw_process_events();
        GwCore* download = f->child(k.page)->child("PB_DOWNLOAD");
        ASSERT_NE(nullptr, download) << k.page;
        gwtest::key(d->Ctl(k.field), GwKEY_TAB);
        EXPECT_EQ(download, gwtest::focused()) << k.page;
        gwtest::key(download, GwKEY_TAB, GwSTATE_SHIFT);
        EXPECT_EQ(d->Ctl(k.field), gwtest::focused()) << k.page;
    }

    // The loop ended on the other page, so the first one is brought back before its buttons are
    // used.
    f->child("TP_ACHSDATEN")->activate();
    gw_process_events();
    prjtest::TempDir files;
    AxUseParameterFolder(GwString(files.path));
    gwtest::enable();
    gwtest::respond_result("DF_ACHS_AUSWAHL", 15);
    Click(f->child("PB_PTA_LADEN"));
    // An ASSERT, since the next line reads entry 0; one plain click must have opened exactly one
    // window.
    ASSERT_EQ(1u, gwtest::log().size());
    EXPECT_EQ("DF_ACHS_AUSWAHL", gwtest::log()[0].resource);
    gwtest::respond_file(files.file("stepper.PTA"));
    ClickExport(f);
    // The log keeps the earlier selection, so the export's file window is the second entry.
    ASSERT_EQ(2u, gwtest::log().size());
    EXPECT_EQ("PTA-Datei erzeugen", gwtest::log()[1].text);
    EXPECT_TRUE(std::filesystem::exists(files.file("stepper.PTA")));
}
} // namespace
