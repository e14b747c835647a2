// The controller configuration dialog offline: module limits per slot, the fieldbus page for each
// fieldbus module, the summary text, and OK and Cancel into the project file's sections.
#include "tests/project/prj_fixture.h"

#include <QIcon>
#include <QImage>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "gw/gwprofile.h"
#include "hardware/pccvkdqmc400.h"

using namespace prjtest;

namespace
{
// The parameter lists of the shipped description files, as the shell makes them.
void UseShippedLists()
{
    // Static, so the parameter lists are built from their resources by the first test and shared
    // by the later ones in the process.
    static OParameterManager* pm = nullptr;
    if (!pm)
    {
        pm = new OParameterManager(GwString("DF_PARAMANAGER_1"), world().frame);
        ASSERT_TRUE(pm->HasCore());
        pm->Core()->hide();
        auto* global = new GwView(GwString("DF_GLOBAL"), world().frame);
        ASSERT_TRUE(global->HasCore());
        global->Core()->hide();
        // The manager holds these two controls of the DF_GLOBAL view without owning them, so the
        // view has to live as long as the manager; neither is deleted here.
        pm->gwCp_MaxModulListe = global->FindControl("ST_MAX_MODULE");
        pm->gwCp_FEAAssignListe = global->FindControl("ST_FELD_EA");
    }
    // Set on each call, outside the one-time block, so a test gets the lists even if the global
    // was changed after the first call.
    G_op_ParaMgr = pm;
}

// The display texts of the shipped description files, which word the dialog's questions.
GwString shipped_text(int nr)
{
    // The text manager is created by the first request for a text, so SetUp can install this
    // function as a hook without building anything yet.
    static OTextManager* texts = nullptr;
    if (!texts)
    {
        texts = new OTextManager(GwString("DF_TEXTMANAGER_1"), world().frame);
        texts->Core()->hide();
    }
    return texts->GetText(nr);
}

std::vector<std::string> Items(GwCore* c)
{
    // A null control gives an empty list, so a missing combo shows up as a failed comparison in
    // the test and not as a crash here.
    std::vector<std::string> out;
    for (int i = 0; c && i < c->item_count(); ++i)
        out.push_back(c->item_text(i).str());
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s)
{
    // Compares whole entries, so "Axis interface module" is not found in "QMC400 basic unit with
    // axis interface".
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Gives each test a new project in its own temporary folder. Tests then work in one of two ways:
// open() builds the dialog without a modal run and the test drives it step by step, or a responder
// is registered with gwtest::respond and OpenControllerDialog runs the dialog modally, so that OK
// and Cancel take their real path into the project.
class ControllerDialog : public ::testing::Test
{
protected:
    TempDir dir;
    Open o;
    // Initialised when the fixture is constructed, before SetUp swaps the text hook, so TearDown
    // can put this set back.
    PPrjDienste saved = InstalledServices();
    // Owned by the fixture: open() creates it and close() deletes it. It stays null in tests that
    // run the dialog modally.
    PCcVKDQMC400* dlg = nullptr;

    void SetUp() override
    {
        gwtest::reset();
        UseShippedLists();
        // The whole table is read, one hook is changed and the table is written back, so the other
        // services stay as they were installed.
        PPrjDienste d = PPrjGetDienste();
        d.text = shipped_text;
        PPrjSetDienste(d);
        HwInstallControllerDialog();
        o.createNew(dir.file("demo.prj"));
        // A fatal failure in SetUp makes the framework skip the test body, which is why root() can
        // use the project and its hardware without checking them.
        ASSERT_TRUE(o.p() && o.p()->hardware);
    }
    void TearDown() override
    {
        // The dialog works on the project's hardware, so it goes before the project is closed; the
        // services are put back once both are gone.
        close();
        o.close();
        PPrjSetDienste(saved);
        gwtest::reset();
    }
    PDCcKHardware* root() { return o.p()->hardware; }
    // a controller with these module codes (slot 0 first; six codes for the 6-slot variant)
    PDCcKQMC400* controller(std::vector<int> codes)
    {
        // The length of the list picks the variant: {15, 1, 0, 0} has four codes and gives 0, {15,
        // 1, 7, 6, 0, 0} has six and gives 1. SetzeCPUTyp below must get the same value.
        PDCcKQMC400* c = root()->CreateController(codes.size() > 4 ? 1 : 0);
        // Starts as all zeros, so slots without a code stay empty; codes after the sixth are
        // ignored.
        int m[6] = {};
        for (size_t i = 0; i < codes.size() && i < 6; ++i)
            m[i] = codes[i];
        c->SetzeCPUTyp(codes.size() > 4 ? 1 : 0, m);
        return c;
    }
    // the dialog built and shown without its modal run
    PCcVKDQMC400* open(PDCcKHardwareBasis* item)
    {
        // Removes the dialog of an earlier pass, so a test can call open() in a loop and dlg is
        // the only one alive.
        close();
        dlg = new PCcVKDQMC400(item, "DF_QMC400", world().frame, 0);
        EXPECT_TRUE(dlg->Core());
        dlg->Core()->show();
        // Handles the pending show events first, since pressSlot later measures the buttons on the
        // screen.
        gw_process_events();
        return dlg;
    }
    void close()
    {
        // Deleting null does nothing, so this can run before the first open() and again in
        // TearDown; clearing the pointer keeps a second call from deleting twice.
        delete dlg;
        dlg = nullptr;
        gw_process_events();
    }
    GwCore* child(const char* name) { return dlg->Core()->child(name); }
    void pressSlot(int slot)
    {
        GwCore* b = dlg->SlotButton(slot);
        // A failed assertion leaves only this helper, not the calling test, but the null button is
        // not used any further.
        ASSERT_NE(nullptr, b);
        // a click in the button's middle
        const GwRectangle r = gwtest::screen_rect(b);
        gwtest::mouse(b, gwtest::kMousePress, 1, r.width() / 2, r.height() / 2);
        gwtest::mouse(b, gwtest::kMouseRelease, 1, r.width() / 2, r.height() / 2);
        gw_process_events();
    }
    void choose(const char* comboName, const std::string& text)
    {
        GwCore* c = child(comboName);
        // A text that is not in the list gives a negative position, and the assertion stops before
        // anything is selected.
        int pos = c->item_pos(text.c_str());
        ASSERT_GE(pos, 0) << comboName << ": " << text;
        c->select_item(pos, 1);
        // The helper fires the select callback itself after moving the selection, with the
        // position as the event's value, so the dialog reacts as to a user's choice.
        GwEvent e(GwCB_SELECT);
        e.set_value(pos);
        c->fire(e);
    }
    void showPage(const char* page)
    {
        child(page)->activate();
        gw_process_events();
    }
    std::string prjText()
    {
        // Writes the hardware into a new profile and a separate hw.prj, so the project's own
        // demo.prj is not touched and two calls can be compared as text.
        GwProfile prof;
        std::string folder = dir.path + "/demo/";
        // The folder is passed to WriteHardwareSection, so it is made first; a folder that already
        // exists is accepted, which matters when a test calls this twice.
        std::filesystem::create_directories(folder);
        root()->WriteHardwareSection(&prof, GwString(folder));
        prof.save(dir.file("hw.prj").c_str());
        return ReadFile(dir.file("hw.prj"));
    }
};

TEST_F(ControllerDialog, EachSlotOffersTheModulesThatStillFit)
{
    const std::string empty = "(empty slot)", mmi = "Operating and diagnosis module",
                      com = "Communication and RT module", profibus = "PROFIBUS-DP module",
                      devicenet = "DeviceNet module", zqf = "Axis interface module",
                      sm = "Stepper motor module", cpu = "QMC400 basic unit with axis interface";
    // The offered and refused lists are partial: a module named in neither is not checked. The
    // rack numbers are module codes by slot, so {15, 1, 11, 12, 0, 0} has the axis interface (11)
    // in slot 2 and the stepper module (12) in slot 3. That fills the limit of two, and slot 4 is
    // refused both; with 11 alone, slot 4 still gets both.
    struct Case
    {
        std::vector<int> rack;
        int slot;
        std::vector<std::string> offered, refused;
    } cases[] = {
        // an empty slot: every kind below its maximum; the one operating module and the basic unit are taken
        {{15, 1, 0, 0}, 2, {empty, com, profibus, devicenet, zqf, sm}, {mmi, cpu}},
        // the slot that holds the kind still offers its own kind
        {{15, 1, 0, 0}, 1, {mmi, empty, com}, {cpu}},
        // two fieldbus modules at most: another slot no longer offers any, their own slots offer all of them
        {{15, 1, 7, 0}, 3, {empty, com, profibus, devicenet}, {}},
        {{15, 1, 7, 6, 0, 0}, 4, {empty, com}, {profibus, devicenet}},
        {{15, 1, 7, 6, 0, 0}, 2, {profibus, devicenet, "CANopen module"}, {mmi}},
        // two axis-interface kind modules (axis interface, stepper) at most
        {{15, 1, 11, 12, 0, 0}, 4, {empty}, {zqf, sm}},
        {{15, 1, 11, 0, 0, 0}, 4, {zqf, sm}, {}},
    };
    for (const Case& c : cases)
    {
        // Drops the controller of the previous case, so the limits count only the modules of this
        // rack.
        root()->DeleteAll(0);
        open(controller(c.rack));
        pressSlot(c.slot);
        std::vector<std::string> items = Items(child("CX_MODULE"));
        for (const std::string& s : c.offered)
            EXPECT_TRUE(Has(items, s)) << "slot " << c.slot << " should offer " << s;
        for (const std::string& s : c.refused)
            EXPECT_FALSE(Has(items, s)) << "slot " << c.slot << " should not offer " << s;
        EXPECT_TRUE(child("CX_MODULE")->is_enabled());
    }
    // the basic unit's slot can be selected but not changed
    pressSlot(0);
    // Uses the dialog that the last case left open.
    EXPECT_FALSE(child("CX_MODULE")->is_enabled());
}

TEST_F(ControllerDialog, ChoosingAModuleFillsTheSlotAndOffersTheFieldbusPages)
{
    open(controller({15, 1, 0, 0}));
    // Without a fieldbus module in the rack, both fieldbus pages are left out of the dialog.
    EXPECT_FALSE(child("TP_FELDBUS")->considered());
    EXPECT_FALSE(child("TP_FELDBUS_EA")->considered());
    pressSlot(3);
    choose("CX_MODULE", "CANopen module");
    // The choice goes into the dialog's own copy of the rack, and fieldbusCode follows it; the
    // controller itself gets the modules only on OK.
    EXPECT_EQ(14, dlg->modules[3]);
    EXPECT_EQ(14, dlg->fieldbusCode);
    EXPECT_TRUE(child("TP_FELDBUS")->considered());
    EXPECT_TRUE(child("TP_FELDBUS_EA")->considered());
    EXPECT_EQ(GwString("CANopen module"), dlg->SlotButton(3)->tip_text());
    // going to 6 slots and back to 4 with slot 5 selected leaves no selection
    child("TB_QMC400_CPU_6")->set_value(1, 1);
    gw_process_events();
    EXPECT_EQ(1, dlg->cpuVariant);
    pressSlot(5);
    child("TB_QMC400_CPU_4")->set_value(1, 1);
    gw_process_events();
    EXPECT_EQ(0, dlg->cpuVariant);
    // Slot 5 exists only in the 6-slot variant. Its selection has to be dropped with it, or the
    // module choice would act on a slot that is no longer in the rack.
    EXPECT_EQ(nullptr, dlg->selectedSlot);
    EXPECT_FALSE(child("CX_MODULE")->is_enabled());
}

TEST_F(ControllerDialog, FieldbusPageFollowsTheModuleAndTheOperatingMode)
{
    // One row is a stored controller state and what the page must show for it. Code 9 appears
    // twice in mode 0: profile 0x1F lists six DeviceNet profiles, while 0x50 belongs to poll and
    // strobe and leaves one.
    struct Case
    {
        int code, mode;
        unsigned char profile;
        // The name of the baud rate control in use: codes 6, 9 and 14 each have their own, while 7
        // and 8 share CB_BAUDRATE.
        const char* baudCombo;
        // An empty list means the protocol field is not checked at all, so protocolEnabled has no
        // effect in those rows.
        std::vector<std::string> protocols;
        bool protocolEnabled;
        // The controller's address is 12 in each row; code 8 must still show "-" in a disabled
        // field.
        const char* address;
        bool addressEnabled, baudEnabled;
        int profiles;
        const char* firstProfile;
    } cases[] = {
        {6,
         0,
         0x1F,
         "CB_DEV_BAUDRATE",
         {"DeviceNet"},
         false,
         "12",
         true,
         true,
         6,
         "DeviceNet standard profile"},
        {6,
         1,
         0x1F,
         "CB_DEV_BAUDRATE",
         {"DeviceNet"},
         false,
         "12",
         true,
         true,
         7,
         "DeviceNet standard profile"},
        {9,
         0,
         0x1F,
         "CB_DN2_BAUDRATE",
         {"DeviceNet", "DeviceNet poll and strobe"},
         true,
         "12",
         true,
         true,
         6,
         "DeviceNet standard profile"},
        {9,
         0,
         0x50,
         "CB_DN2_BAUDRATE",
         {"DeviceNet", "DeviceNet poll and strobe"},
         true,
         "12",
         true,
         true,
         1,
         "DeviceNet poll and strobe"},
        {14, 0, 0x60, "CB_CO2_BAUDRATE", {"CANopen"}, false, "12", true, true, 7, "8 bit inputs and outputs"},
        {14, 1, 0x60, "CB_CO2_BAUDRATE", {"CANopen"}, false, "12", true, true, 7, "8 bit inputs and outputs"},
        {7, 0, 0x60, "CB_BAUDRATE", {}, true, "12", true, false, 7, "8 bit inputs and outputs"},
        {7, 1, 0x64, "CB_BAUDRATE", {}, true, "12", true, false, 8, "Positions by record number"},
        {8, 0, 0x60, "CB_BAUDRATE", {}, true, "-", false, false, 10, "8 bit inputs and outputs"},
    };
    for (const Case& c : cases)
    {
        root()->DeleteAll(0);
        PDCcKQMC400* ctl = controller({15, 1, c.code, 0});
        ctl->fieldbusAddress = 12;
        ctl->fieldbusProfile = c.profile;
        // The operating mode belongs to the root, which outlives DeleteAll, so it is set for each
        // case, including those with 0, and before the dialog is built.
        root()->operatingMode = c.mode;
        open(ctl);
        showPage("TP_FELDBUS");
        const std::string what = "code " + std::to_string(c.code) + " mode " + std::to_string(c.mode);
        // Fatal, because the next checks read through this pointer.
        ASSERT_NE(nullptr, dlg->baudCombo) << what;
        EXPECT_EQ(GwString(c.baudCombo), dlg->baudCombo->id()) << what;
        EXPECT_EQ(c.baudEnabled, dlg->baudCombo->is_enabled() != 0) << what;
        if (!c.protocols.empty())
        {
            EXPECT_EQ(c.protocols, Items(child("CB_PROTOKOLL"))) << what;
            EXPECT_EQ(c.protocolEnabled, child("CB_PROTOKOLL")->is_enabled() != 0) << what;
        }
        EXPECT_EQ(GwString(c.address), child("FB_ADRESSE")->text()) << what;
        EXPECT_EQ(c.addressEnabled, child("FB_ADRESSE")->is_enabled() != 0) << what;
        std::vector<std::string> profiles = Items(child("CB_PROFIL"));
        EXPECT_EQ(c.profiles, (int)profiles.size()) << what;
        // An empty list has already failed the count above; this only avoids reading its first
        // entry.
        if (!profiles.empty())
        {
            EXPECT_EQ(c.firstProfile, profiles[0]) << what;
        }
    }
}

TEST_F(ControllerDialog, PollAndStrobeSwitchesWithTheProtocolAndModeRelistsProfiles)
{
    PDCcKQMC400* ctl = controller({15, 1, 9, 0});
    ctl->fieldbusProfile = 0x50;
    open(ctl);
    showPage("TP_FELDBUS");
    // The stored profile 0x50 alone makes the page open with the second protocol, poll and strobe,
    // selected.
    EXPECT_EQ(1, child("CB_PROTOKOLL")->selected_item());
    choose("CB_PROTOKOLL", "DeviceNet");
    // Profile 0x50 is not valid for plain DeviceNet, so the change of protocol also replaces the
    // profile with 0x1F, and the list grows from one entry to six.
    EXPECT_EQ(0x1F, dlg->profile);
    EXPECT_EQ(6u, Items(child("CB_PROFIL")).size());
    // record selection lists its own profiles at once
    child("TB_SATZSELEKTION")->set_value(1, 1);
    gw_process_events();
    EXPECT_EQ(1, dlg->operatingMode);
    EXPECT_TRUE(Has(Items(child("CB_PROFIL")), "Positions by record number"));
    EXPECT_FALSE(Has(Items(child("CB_PROFIL")), "8 bit inputs and outputs"));
}

TEST_F(ControllerDialog, SummaryTextHasOneLinePerSetting)
{
    // Label and value are parted by a tab, and each line ends with a newline, the last one too.
    // Only code 14 has a protocol line here, and code 8 shows "-" although the address is 12.
    struct Case
    {
        int code;
        const char* text;
    } cases[] = {
        {7, "Station address\t12\nBaud rate\tAutomatic\nProfile\t8 bit inputs and outputs\n"},
        {8, "Station address\t-\nBaud rate\tAutomatic\nProfile\t8 bit inputs and outputs\n"},
        {14, "Protocol\tCANopen\nStation address\t12\nBaud rate\t250 kBit/s\nProfile\t8 bit inputs and "
             "outputs\n"},
    };
    for (const Case& c : cases)
    {
        root()->DeleteAll(0);
        PDCcKQMC400* ctl = controller({15, 1, c.code, 2});
        ctl->fieldbusAddress = 12;
        ctl->fieldbusProfile = 0x60;
        // Built with 1 as its last argument and not opened by the test; it is destroyed at the end
        // of each pass, before the next DeleteAll removes its controller.
        PCcVKDQMC400 summary(ctl, "DF_QMC400", world().frame, 1);
        EXPECT_EQ(GwString(c.text), summary.FieldbusSummaryText()) << c.code;
        // The controller must give the same text as the dialog when asked with the code of its own
        // fieldbus module, and an empty text for a code that is not in its rack.
        EXPECT_EQ(GwString(c.text), ctl->FeldbusText(c.code)) << c.code;
        EXPECT_EQ(GwString(), ctl->FeldbusText(c.code == 7 ? 8 : 7)) << "another module's text";
    }
}

// ---- OK and Cancel through the tree -------------------------------------------------------------------

TEST_F(ControllerDialog, OkOnTheRootCreatesTheControllerIntoTheProjectFile)
{
    EXPECT_TRUE(root()->CanInsert(-1));
    // Cleared first, so that the bit checked after the dialog can only come from OK.
    o.p()->SetModified(0);
    // The responder runs inside the modal run, so it is registered before OpenControllerDialog and
    // must end by closing the dialog. Its first checks cover the defaults for a project without a
    // controller: basic unit and operating module in place, address 255, baud index 4.
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        auto* d = dynamic_cast<PCcVKDQMC400*>(GwView::ViewFromCore(w));
                        ASSERT_NE(nullptr, d);
                        EXPECT_EQ(15, d->modules[0]);
                        EXPECT_EQ(1, d->modules[1]);
                        EXPECT_EQ(255, d->address);
                        EXPECT_EQ(4, d->baudIndex);
                        w->child("TB_QMC400_CPU_6")->set_value(1, 1);
                        d->SlotButton(2)->fire(GwCB_ACTIVATE);
                        // One combo serves all slots and is filled for the selected one, so
                        // positions are looked up by text after each slot change and not kept from
                        // one slot to the next.
                        GwCore* m = w->child("CX_MODULE");
                        m->select_item(m->item_pos("PROFIBUS-DP module"));
                        m->fire(GwCB_SELECT);
                        d->SlotButton(3)->fire(GwCB_ACTIVATE);
                        m->select_item(m->item_pos("Axis interface module"));
                        m->fire(GwCB_SELECT);
                        w->child("TB_SATZSELEKTION")->set_value(1, 1);
                        // Entry 7 of CB_A ends up as StartprogrammA=7 and entry 0 of CB_B as
                        // StartprogrammB=-1 in the project text below.
                        w->child("CB_A")->select_item(7);
                        w->child("CB_B")->select_item(0);
                        w->child("TP_FELDBUS")->activate();
                        w->child("FB_ADRESSE")->set_text("33");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    ASSERT_EQ(1, root()->OpenControllerDialog(world().frame));
    PDCcKQMC400* c = root()->controller;
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, o.p()->modified & 1);
    std::string t = prjText();
    // The line has five values for six slots: it begins with slot 1 and leaves out the basic unit
    // in slot 0.
    EXPECT_NE(std::string::npos, t.find("Module=1, 7, 11, 0, 0\r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("FB_Adresse=33\r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("Betriebsart=1\r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("StartprogrammA=7\r\n")) << t;
    EXPECT_NE(std::string::npos, t.find("StartprogrammB=-1\r\n")) << t;
    // The axis interface module in slot 3 brings a strand of its own, stored under the slot's
    // number.
    EXPECT_TRUE(c->strands[3] != nullptr);
}

TEST_F(ControllerDialog, CancelLeavesTheProjectAsItWas)
{
    PDCcKQMC400* c = controller({15, 1, 7, 11});
    c->fieldbusAddress = 21;
    root()->startProgramA = 4;
    // The whole section is compared as text, so a leak of any written setting is noticed, not just
    // of those changed below.
    const std::string before = prjText();
    o.p()->SetModified(0);
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        auto* d = dynamic_cast<PCcVKDQMC400*>(GwView::ViewFromCore(w));
                        // Changes one setting of each kind, the variant, a module, a start program
                        // and the address, before Cancel.
                        w->child("TB_QMC400_CPU_6")->set_value(1, 1);
                        d->SlotButton(2)->fire(GwCB_ACTIVATE);
                        GwCore* m = w->child("CX_MODULE");
                        m->select_item(m->item_pos("(empty slot)"));
                        m->fire(GwCB_SELECT);
                        w->child("CB_A")->select_item(9);
                        w->child("TP_FELDBUS")->activate();
                        w->child("FB_ADRESSE")->set_text("99");
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    // The result is 1 after Cancel as well as after OK, so it does not tell the two apart.
    ASSERT_EQ(1, c->OpenControllerDialog(world().frame));
    EXPECT_EQ(before, prjText());
    EXPECT_EQ(0, o.p()->modified & 1);
    EXPECT_TRUE(gwtest::unanswered().empty());
}

TEST_F(ControllerDialog, OkWithoutTheOperatingModuleIsRefused)
{
    PDCcKQMC400* c = controller({15, 1, 0, 0});
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        auto* d = dynamic_cast<PCcVKDQMC400*>(GwView::ViewFromCore(w));
                        d->SlotButton(1)->fire(GwCB_ACTIVATE);
                        GwCore* m = w->child("CX_MODULE");
                        m->select_item(m->item_pos("(empty slot)"));
                        m->fire(GwCB_SELECT);
                        // The answer has to be in place before OK is pressed, because the box
                        // opens and closes within that call.
                        gwtest::respond_result("MX_I_068", kAnswerOk);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        // still open: the box was shown and the rack kept
                        EXPECT_EQ(0, d->closing);
                        // The refused OK leaves the dialog open, so Cancel is needed to end the
                        // modal run.
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    c->OpenControllerDialog(world().frame);
    EXPECT_EQ(1, c->modules[1]);
    bool shown = false;
    for (const gwtest::Shown& s : gwtest::log())
        shown = shown || s.resource == "MX_I_068";
    EXPECT_TRUE(shown);
}

TEST_F(ControllerDialog, OkKeepsTheAddressOfAFieldThatShowsNone)
{
    PDCcKQMC400* c = controller({15, 1, 8, 0});
    c->fieldbusAddress = 42;
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        // Opens the page first, so the address field holds its "-" when OK is
                        // pressed. OK must not turn that text into an address, and the stored 42
                        // stays.
                        w->child("TP_FELDBUS")->activate();
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    c->OpenControllerDialog(world().frame);
    EXPECT_EQ(42, c->fieldbusAddress);
}

TEST_F(ControllerDialog, OkWithoutDigitalIoResetsTheAxesIoParameters)
{
    PDCcKQMC400* c = controller({15, 1, 11, 0});
    PDCcKAchse* a = c->strands[0]->AddAxis(GwString());
    ASSERT_TRUE(a && a->parameterSet);
    QMCParameter* p7001 = a->parameterSet->Find(0x2E2F, 7001);
    ASSERT_NE(nullptr, p7001);
    // Any value other than the 10 it is reset to will do; with 10 there would be nothing to reset
    // and no question.
    p7001->SetFromDouble(3);
    // asked first: No keeps the dialog open and the parameters as they are
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        // Each answer is registered just before the OK it belongs to. The first OK
                        // is declined and leaves the dialog open; the second is accepted and
                        // closes it, so no Cancel follows.
                        gwtest::respond_result("MX_A_015", kAnswerNo2);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                        gwtest::respond_result("MX_A_015", kAnswerYes2);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    c->OpenControllerDialog(world().frame);
    std::vector<std::string> texts;
    for (const gwtest::Shown& s : gwtest::log())
        if (s.resource == "MX_A_015")
            texts.push_back(s.text);
    // One question for each press of OK.
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("the I/O parameters of " + a->GetName().str())) << texts[0];
    EXPECT_DOUBLE_EQ(10.0, a->parameterSet->GetParameterValue(0x2E2F, 7001));
    // nothing left to reset: no question
    gwtest::reset();
    gwtest::respond_button("DF_QMC400", "PB_OK");
    c->OpenControllerDialog(world().frame);
    for (const gwtest::Shown& s : gwtest::log())
        EXPECT_NE("MX_A_015", s.resource);
}

TEST_F(ControllerDialog, FewerSlotsAskFirstAndNameWhatGoes)
{
    // The same rack is cut down twice, once declined and once accepted, so the question's text is
    // checked in both cases and only the outcome differs.
    for (int answer : {kAnswerNo2, kAnswerYes2})
    {
        root()->DeleteAll(0);
        PDCcKQMC400* c = controller({15, 1, 3, 0, 12, 11});
        ASSERT_NE(nullptr, c->strands[5]);
        PDCcKAchse* a = c->strands[5]->AddAxis(GwString());
        ASSERT_NE(nullptr, a);
        // Copied now, because accepting removes the strand in slot 5 and the axis cannot be relied
        // on afterwards.
        const std::string axis = a->GetName().str();
        // Clears the log of the previous pass, so the text found below comes from this one.
        gwtest::reset();
        gwtest::respond("DF_QMC400",
                        [answer](GwCore* w)
                        {
                            w->child("TB_QMC400_CPU_4")->set_value(1, 1);
                            gwtest::respond_result("MX_A_015", answer);
                            w->child("PB_OK")->fire(GwCB_ACTIVATE);
                            // Declining leaves the dialog open and it has to be cancelled; after
                            // Yes it has already closed.
                            if (answer != kAnswerYes2)
                                w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                        });
        c->OpenControllerDialog(world().frame);
        std::string text;
        for (const gwtest::Shown& s : gwtest::log())
            if (s.resource == "MX_A_015")
                text = s.text;
        EXPECT_NE(std::string::npos, text.find("Stepper motor module (slot 4)")) << text;
        // A slot is listed with its axis names if it has any: slot 5 is followed by the new axis,
        // slot 4 by its module alone.
        EXPECT_NE(std::string::npos, text.find("Axis interface module (slot 5) with " + axis)) << text;
        if (answer == kAnswerYes2)
        {
            EXPECT_EQ(0, c->GetModelCode());
            EXPECT_EQ(0, c->modules[4]);
            EXPECT_EQ(nullptr, c->strands[5]);
        }
        else
        {
            EXPECT_EQ(1, c->GetModelCode());
            EXPECT_EQ(11, c->modules[5]);
            EXPECT_NE(nullptr, c->strands[5]);
        }
    }
}

TEST_F(ControllerDialog, TreeOffersTheDialogForRootAndController)
{
    EXPECT_TRUE(root()->CanInsert(-1));
    PDCcKQMC400* c = controller({15, 1, 0, 0});
    EXPECT_TRUE(c->CanConfigure());
}

TEST_F(ControllerDialog, EqualStartProgramsAreRefusedWhenChosen)
{
    controller({15, 1, 0, 0});
    // Both start programs belong to the root and are set before open(), so the dialog starts with
    // 5 and 2.
    root()->startProgramA = 5;
    root()->startProgramB = 2;
    open(root()->controller);
    gwtest::respond_result("MX_I_086", kAnswerOk);
    choose("CB_B", "5");
    // Choosing 5 for B collides with A, so the value and the combo both return to 2, not only one
    // of them.
    EXPECT_EQ(2, dlg->startB);
    EXPECT_EQ(GwString("2"), child("CB_B")->item_text(child("CB_B")->selected_item()));
    choose("CB_B", "***");
    EXPECT_EQ(-1, dlg->startB);
    choose("CB_A", "7");
    EXPECT_EQ(7, dlg->startA);
    int boxes = 0;
    // Adds 1 for each matching box. The total of one shows that "***" and 7, which do not collide,
    // are accepted without a question.
    for (const gwtest::Shown& s : gwtest::log())
        boxes += s.resource == "MX_I_086";
    EXPECT_EQ(1, boxes);
}

TEST_F(ControllerDialog, CancelAfterATransferAsksBeforeDiscarding)
{
    PDCcKQMC400* c = controller({15, 1, 0, 0});
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        auto* d = dynamic_cast<PCcVKDQMC400*>(GwView::ViewFromCore(w));
                        // Sets the dialog to the state after a transfer without running one;
                        // startA is changed as well, to have something that could be lost.
                        d->changedByTransfer = 1;
                        d->startA = 9;
                        gwtest::respond_result("MX_W_002", kAnswerCancel);
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                        // Cancelling the question keeps the dialog open, and only the OK given
                        // next lets it close. The 9 is then discarded and the root keeps 0.
                        EXPECT_EQ(0, d->closing);
                        gwtest::respond_result("MX_W_002", kAnswerOk);
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                        EXPECT_EQ(1, d->closing);
                    });
    c->OpenControllerDialog(world().frame);
    EXPECT_EQ(0, root()->startProgramA);
}

TEST_F(ControllerDialog, ArrowKeysMoveTheSlotSelection)
{
    open(controller({15, 1, 11, 0}));
    showPage("TP_BAUGRUPPEN");
    pressSlot(1);
    // the keys as the keyboard gives them to the focused slot button
    gwtest::key(dlg->selectedSlot, GwKEY_RIGHT);
    // From slot 1 the keys go to 2, then 3, and the third is stopped there. Four steps left from 3
    // pass 2 and 1 and end at 0. Each call reads selectedSlot again, because the selection moves
    // to another button.
    EXPECT_EQ(2, dlg->selectedIndex);
    EXPECT_EQ(11, dlg->modules[2]);
    gwtest::key(dlg->selectedSlot, GwKEY_RIGHT);
    gwtest::key(dlg->selectedSlot, GwKEY_RIGHT);
    EXPECT_EQ(3, dlg->selectedIndex) << "the last slot of four stays selected";
    for (int i = 0; i < 4; ++i)
        gwtest::key(dlg->selectedSlot, GwKEY_LEFT);
    EXPECT_EQ(0, dlg->selectedIndex);
    EXPECT_FALSE(child("CX_MODULE")->is_enabled());
}

// Tab and Shift+Tab as the keyboard gives them: each lands where the rack page's rule puts the
// focus, not one control further.
TEST_F(ControllerDialog, TabOnTheRackPageLandsWhereItsRulesSay)
{
    open(controller({15, 1, 11, 0}));
    showPage("TP_BAUGRUPPEN");
    GwCore* choice = child("CX_MODULE");
    GwCore* cpu4 = child("TB_QMC400_CPU_4");
    GwCore* ok = dlg->Core()->frame_child("PB_OK");
    ASSERT_TRUE(choice && cpu4 && ok);
    // Accepts null, since it also names the focused control in the failure message and there may
    // be none.
    const auto name = [](GwCore* c) { return c ? c->id().str() : std::string("none"); };
    struct Step
    {
        int slot;         // the slot selected first
        const char* from; // "" the selected slot, else the control's name
        unsigned mods;
        const char* to; // "" the selected slot
    } steps[] = {
        {1, "", 0, "CX_MODULE"},       // a slot whose module can change: its choice
        {0, "", 0, "TB_QMC400_CPU_4"}, // the CPU's slot offers no choice: the CPU variant
        {2, "", GwSTATE_SHIFT, "PB_OK"}, {2, "PB_OK", 0, ""},
        {1, "PB_ABBRUCH", 0, ""},        {1, "PB_ABBRUCH", GwSTATE_SHIFT, ""},
        {3, "PB_HILFE", 0, ""},          {2, "CX_MODULE", GwSTATE_SHIFT, ""},
    };
    for (const Step& s : steps)
    {
        pressSlot(s.slot);
        // An empty name stands for the selected slot, so both ends are looked up after pressSlot
        // has changed the selection.
        GwCore* from = *s.from ? dlg->Core()->frame_child(s.from) : dlg->selectedSlot;
        GwCore* to = *s.to ? dlg->Core()->frame_child(s.to) : dlg->selectedSlot;
        ASSERT_TRUE(from && to) << s.from << " " << s.to;
        gwtest::key(from, GwKEY_TAB, s.mods);
        EXPECT_EQ(to, gwtest::focused())
            << "slot " << s.slot << ": " << name(from) << (s.mods ? " Shift+Tab" : " Tab") << " -> "
            << name(gwtest::focused());
    }
}
// Every module the rack can hold and both ends of the basic unit have a picture of their own, with no
// desktop icon theme to lend them one: the slots tell the modules apart, not only their tips.
TEST_F(ControllerDialog, EveryModuleAndBothEndsShowAPictureOfTheirOwn)
{
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    open(controller({15, 1, 0, 0}));
    showPage("TP_BAUGRUPPEN");
    std::vector<std::pair<std::string, QImage>> pictures;
    auto take = [&](GwCore* c, const std::string& name)
    {
        // Numbered by position in the list, so no picture overwrites an earlier one.
        const std::string png = dir.file("rack_" + std::to_string(pictures.size()) + ".png");
        ASSERT_TRUE(c && gwtest::grab_control(c, png.c_str())) << name;
        QImage im(QString::fromStdString(png));
        ASSERT_FALSE(im.isNull()) << name;
        // Puts all pictures into one format without transparency, so the comparison sees only
        // colours.
        pictures.emplace_back(name, im.convertToFormat(QImage::Format_RGB32));
    };
    take(child("CN_CPU_L"), "left end");
    take(child("CN_CPU_R"), "right end");
    take(dlg->SlotButton(0), "basic unit");
    // the other slot of the same look, unselected, takes each module the choice offers it
    pressSlot(1);
    std::vector<std::string> offered = Items(child("CX_MODULE"));
    // Guards the loop: with a short list the test would pass after looking at only a few modules.
    ASSERT_GE(offered.size(), 13u);
    for (const std::string& m : offered)
    {
        choose("CX_MODULE", m);
        ASSERT_EQ(GwString(m.c_str()), dlg->SlotButton(1)->tip_text());
        // Moves the selection away, so the picture shows the module and not the selected look;
        // slot 1 is selected again afterwards so the next choice goes to it. The list includes
        // "(empty slot)", which therefore needs a picture too.
        pressSlot(2);
        take(dlg->SlotButton(1), m);
        pressSlot(1);
    }
    // a picture of its own: not another's, and not the plain face of a button with nothing on it
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        const QImage& a = pictures[i].second;
        // The centre pixel is taken as the background, and more than a tenth of the pixels must
        // differ from it: a button of 40 by 40 has 1600 pixels and needs over 160.
        QRgb first = a.pixel(a.width() / 2, a.height() / 2);
        int other = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                other += a.pixel(x, y) != first;
        EXPECT_GT(other, a.width() * a.height() / 10) << pictures[i].first << " shows hardly anything";
        // Starting at i + 1 compares each pair once and no picture with itself.
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(a, pictures[j].second) << pictures[i].first << " looks like " << pictures[j].first;
    }
}

} // namespace
