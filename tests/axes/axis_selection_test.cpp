// The axis selection over a folder of ".PTA" files, and the export and import of a dialog's set.
#include "tests/axes/ax_fixture.h"

#include <filesystem>

#include "axes/axes_common.h"

using namespace axtest;
using P = PCcVKPAchse;

namespace
{
// Adds a folder of parameter files under the fixture's temporary directory and a helper that
// builds selection dialogs on it. The tests write files first and call selection() afterwards,
// because the helper lists the folder at once. The dialogs are kept in a list of their own, apart
// from the axis dialogs in views, since they are torn down differently.
class AxisSelection : public AxisFixture
{
protected:
    std::string folder;
    void SetUp() override
    {
        // The base set-up comes first: it resets the test kit and opens the project that the
        // dialogs need. The folder is then created before the tests put files into it.
        AxisFixture::SetUp();
        folder = dir.file("pttool");
        std::filesystem::create_directories(folder);
        AxUseParameterFolder(GwString(folder));
    }
    // Writes a new set of the given kind, 0 for a pneumatic axis and 1 for a stepper, with only
    // designation and diameter changed. A kind without record 0x1415 keeps its defaults and the
    // diameter is ignored. The other columns checked below, such as the length of 100, come from
    // the defaults of a new set.
    std::string write(const char* name, int kind, const char* designation, double diameter)
    {
        ODynQMCParameterPtrArray set(kind);
        set.description = designation;
        if (QMCParameter* p = set.Find(0x1415, -1))
            p->SetFromDouble(diameter);
        const std::string path = folder + "/" + name;
        EXPECT_EQ(1, set.WriteParameterFileChecked(GwString(path)));
        return path;
    }
    // a selection dialog built and filled as its show does, without its modal run
    GwVwDAchsAuswahl* selection(int stepper)
    {
        GwVwDAchsAuswahl* d =
            stepper ? static_cast<GwVwDAchsAuswahl*>(
                          new GwVwDSchrittAchsAuswahl("DF_ACHS_AUSWAHL", prjtest::world().frame, nullptr))
                    : new GwVwDPneuAchsAuswahl("DF_ACHS_AUSWAHL", prjtest::world().frame, nullptr);
        EXPECT_TRUE(d->HasCore());
        // The folder has to be set before ListFiles, which fills the table from it.
        d->folder = folder.c_str();
        d->ListFiles(nullptr);
        selections.push_back(d);
        return d;
    }
    std::vector<GwVwDAchsAuswahl*> selections;
    void TearDown() override
    {
        for (GwVwDAchsAuswahl* d : selections)
        {
            // The window pointer is read before the view is deleted, because the window is
            // destroyed separately afterwards. The base TearDown closes the project only when
            // these dialogs are gone.
            GwCore* w = d->Core();
            delete d;
            w->destroy();
        }
        AxisFixture::TearDown();
    }
    static std::vector<std::string> rows(GwVwDAchsAuswahl* d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d->table->item_count(); ++i)
            out.push_back(d->table->item_text(i).str());
        return out;
    }
};

TEST_F(AxisSelection, ListsTheFilesOfItsKindAndADamagedOneAsUnreadable)
{
    write("a.PTA", 0, "Gripper", 25);
    write("b.pta", 0, "Lifter", 32);
    write("c.PTA", 0, "Slide", 40);
    write("s.PTA", 1, "Spindle", 20);
    prjtest::WriteFile(folder + "/foreign.PTA", "no parameter file\n");
    // a pneumatic file cut off in its records
    const std::string whole = prjtest::ReadFile(write("0.PTA", 0, "Damaged", 50));
    // Only the last 30 bytes are cut, so the start of the file still tells its kind: it is listed
    // here as damaged, while the stepper selection below does not list it.
    prjtest::WriteFile(folder + "/0.PTA", whole.substr(0, whole.size() - 30));
    write("ignored.txt", 0, "Other extension", 1);
    gwtest::enable();

    GwVwDAchsAuswahl* p = selection(0);
    const std::vector<std::string> r = rows(p);
    ASSERT_EQ(4u, r.size());
    EXPECT_EQ("0.PTA\tdamaged, cannot be read\t\t\t", r[0]);
    EXPECT_EQ("Gripper\t25\t100\tTwo proportional valves 3/2\tPotentiometric", r[1]);
    EXPECT_EQ(0u, r[2].find("Lifter\t32\t"));
    EXPECT_EQ(0u, r[3].find("Slide\t40\t"));
    EXPECT_TRUE(gwtest::log().empty()); // no message for the foreign file
    // the first row is chosen with its further values (a damaged file named first would not be)
    EXPECT_EQ(GwString(folder + "/a.PTA"), p->chosen);
    EXPECT_TRUE(p->okButton->is_enabled());
    EXPECT_EQ(7, p->values->item_count());
    EXPECT_EQ(GwString("Supply pressure\t6\tbar"), p->values->item_text(2));
    // label, value and unit in three columns that every line shares
    EXPECT_EQ((std::vector<int>{40, 10}), p->values->tab_stops());
    p->Core()->show();
    gw_process_events();
    const std::vector<int> x = gwtest::list_columns(p->values);
    ASSERT_EQ(3u, x.size());
    EXPECT_LT(x[0], x[1]);
    EXPECT_LT(x[1], x[2]);
    std::filesystem::create_directories("screens");
    gw_grab_png(p->Core(), "screens/axis_selection.png");
    // the damaged row can be looked at, never taken
    ASSERT_TRUE(gwtest::click_row(p->table, 0));
    // Clicking the damaged row also clears the earlier choice of a.PTA, so OK cannot take a file
    // that is no longer the selected one. Validate refuses as well, independently of the disabled
    // button.
    EXPECT_TRUE(p->chosen.is_empty());
    EXPECT_FALSE(p->okButton->is_enabled());
    EXPECT_EQ(0, p->Validate());

    GwVwDAchsAuswahl* s = selection(1);
    ASSERT_EQ(1u, rows(s).size());
    EXPECT_EQ(0u, rows(s)[0].find("Spindle\t20\t"));
    EXPECT_EQ(GwString("Mounting position\t0\t") + AxCp1252("°"), s->values->item_text(2));
}

TEST_F(AxisSelection, AnEmptyOrMissingFolderListsNothing)
{
    for (const std::string& f : {folder, folder + "/missing"})
    {
        GwVwDAchsAuswahl* d = selection(0);
        // The helper has already listed the fixture's folder once, so this also covers listing
        // again on the same dialog after the folder has changed.
        d->folder = f.c_str();
        d->ListFiles(nullptr);
        EXPECT_EQ(0, d->table->item_count());
        EXPECT_FALSE(d->okButton->is_enabled());
        EXPECT_TRUE(d->chosen.is_empty());
    }
}

TEST_F(AxisSelection, ExportedSetIsListedAndLoadsBackWithEqualValues)
{
    PDCcKPAchse* axis = pneumaticAxis(controller({1, 0, 0}));
    ASSERT_NE(nullptr, axis);
    axis->parameterSet->description = "Exported";
    axis->parameterSet->Find(0x3839, -1)->SetFromDouble(5.5);
    axis->parameterSet->Find(0x2E2F, 4130)->SetFromDouble(250000);
    P* d = pneumatic(axis);
    // This value is typed into the field only and is not in the axis's set, so the export has to
    // collect the fields before it writes.
    d->Ctl(P::FB_ZYLINDERLAENGE)->set_text("180");
    gwtest::enable();
    const std::string path = folder + "/export.PTA";
    // The answer is registered before the click, because the file selector runs inside the click.
    gwtest::respond_file(path);
    ClickExport(d->Core());
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string exported = Bytes(*d->WorkingCopy());

    // a second dialog on a fresh axis loads it through the selection
    delete axis->parameterSet;
    // A default set replaces the edited one, so the values found later can only come from the
    // file.
    axis->parameterSet = new ODynQMCParameterPtrArray(0);
    P* e = pneumatic(axis);
    // No row is clicked: export.PTA is the only file, and the first readable row is chosen when
    // the list is filled.
    gwtest::respond_button("DF_ACHS_AUSWAHL", "PB_OK");
    ASSERT_EQ(1, e->ChooseFromFile());
    EXPECT_EQ(exported, Bytes(*e->WorkingCopy()));
    EXPECT_EQ(GwString("180"), e->Ctl(P::FB_ZYLINDERLAENGE)->text());
    EXPECT_EQ(GwString("Exported"), e->Ctl(P::LB_ACHS_BEZEICHNUNG)->text());

    // a file that is damaged after it was listed is refused and changes nothing
    const std::string whole = prjtest::ReadFile(path);
    const std::string before = Bytes(*e->WorkingCopy());
    // The reply halves the file while the selection is open, after its listing succeeded. It then
    // sets the choice and result 6, the result of OK, by hand, so that the loading step itself
    // meets the damage.
    gwtest::respond("DF_ACHS_AUSWAHL",
                    [&](GwCore* w)
                    {
                        prjtest::WriteFile(path, whole.substr(0, whole.size() / 2));
                        auto* v = dynamic_cast<GwVwDAchsAuswahl*>(GwView::ViewFromCore(w));
                        v->chosen = path.c_str();
                        w->set_result(6);
                        w->hide();
                    });
    gwtest::respond_button("MX_I_079", "PB_8");
    EXPECT_EQ(0, e->ChooseFromFile());
    EXPECT_EQ(before, Bytes(*e->WorkingCopy()));
}
TEST_F(AxisSelection, StepperSetsComeBackAsExportedAndFullStepFilesAtHalfStep)
{
    // Module code 12 in the second slot gives the controller the stepper strand that stepperAxis
    // looks for.
    PDCcKSchrittAchse* axis = stepperAxis(controller({1, 12, 0}));
    ASSERT_NE(nullptr, axis);
    axis->parameterSet->text2 = "VRDM 364";
    gwtest::enable();
    struct Case
    {
        // The word goes into record (0xE4E5, 2). The full-step resolution is the shown resolution
        // divided by the microsteps: 10 at 1/5 gives 2. A full-step file with 10 is shown at 1/2
        // with 20, and 20 / 2 keeps the 10.
        int word;
        const char* shownMicrostep;
        const char *resolution, *fullStep;
        int storedWord;
    } cases[] = {
        {0x8003, "1/5", "10.00000", "2.00000", 0x8003}, // a microstep stays as it was exported
        {0x8000, "1/2", "20.00000", "10.00000",
         0x8001}, // full step: half step, the same full-step resolution
    };
    for (const Case& k : cases)
    {
        axis->parameterSet->Find(0xE4E5, 2)->SetFromDouble(k.word);
        axis->parameterSet->Find(0x1A1B, -1)->SetFromDouble(10.0);
        // Both cases use the same name and remove the file at the end, so the folder holds one
        // file and the selection chooses it without a click.
        const std::string path = folder + "/stepper.PTA";
        PCcVKSchrittAchse* d = stepper(axis);
        gwtest::respond_file(path);
        ClickExport(d->Core());
        ASSERT_TRUE(std::filesystem::exists(path));
        const std::string exported = Bytes(*d->WorkingCopy());

        PCcVKSchrittAchse* e = stepper(axis);
        gwtest::respond_button("DF_ACHS_AUSWAHL", "PB_OK");
        ASSERT_EQ(1, e->ChooseFromFile());
        EXPECT_EQ(GwString(k.shownMicrostep), e->Ctl(PCcVKSchrittAchse::CB_MIKROSCHRITT)->text());
        EXPECT_EQ(GwString(k.resolution), e->Ctl(PCcVKSchrittAchse::FB_AUFLOESUNG)->text());
        EXPECT_EQ(GwString(k.fullStep), e->Ctl(PCcVKSchrittAchse::FB_AUFLOESUNG_VOLL)->text());
        // Loading alone is not enough for the half-step case: the word and the resolution are
        // checked after the fields have been taken back into the working copy.
        ASSERT_EQ(1, e->FieldsToParameters());
        EXPECT_EQ(k.storedWord, static_cast<int>(Value(e->WorkingCopy(), 0xE4E5, 2)));
        if (k.word == k.storedWord)
        {
            EXPECT_EQ(exported, Bytes(*e->WorkingCopy()));
        }
        else
        {
            EXPECT_DOUBLE_EQ(20.0, Value(e->WorkingCopy(), 0x1A1B));
        }
        std::filesystem::remove(path);
    }
}
} // namespace
