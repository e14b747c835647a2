// The hardware tree in a project: its rules, popups and the HARDWARE / CONTROLLER_0 sections.
#include "tests/project/prj_fixture.h"

#include "gw/gwfile.h"
#include "gw/gwprofile.h"
#include "hardware/oadvparameter.h"
#include "hardware/qmcparameter.h"

using namespace prjtest;

namespace
{
// ---- the hardware tree ----------------------------------------------------------------------------------

class HardwareTree : public ::testing::Test
{
protected:
    TempDir dir;
    Open o;
    void SetUp() override
    {
        gwtest::reset();
        o.createNew(dir.file("demo.prj"));
        ASSERT_NE(nullptr, o.p()->hardware);
    }
    PDCcKHardware* root() { return o.p()->hardware; }
    PDCcKQMC400* makeController(int variant, std::initializer_list<int> slots)
    {
        PDCcKQMC400* c = root()->CreateController(variant);
        int list[6] = {15, 0, 0, 0, 0, 0};
        int i = 1;
        for (int s : slots)
            list[i++] = s;
        c->SetzeCPUTyp(variant, list);
        return c;
    }
};

TEST_F(HardwareTree, NewControllerAndItsDefaults)
{
    EXPECT_EQ(0, root()->CanInsert(-1)); // no controller dialog yet: nothing to insert with
    FakeDialogs dialogs;
    EXPECT_EQ(1, root()->CanInsert(-1));
    PDCcKQMC400* c = root()->CreateController(0);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, root()->CanInsert(-1));
    EXPECT_EQ(c, root()->CreateController(1)); // only one controller
    EXPECT_EQ(GwString("QMC400-CPU-4"), c->GetName());
    int expect[6] = {15, 1, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expect[i], c->modules[i]);
    EXPECT_NE(nullptr, c->strands[0]);
    EXPECT_EQ(255, c->fieldbusAddress);
    EXPECT_EQ(4, c->fieldbusBaudRate);
    EXPECT_EQ(0, c->strands[0]->CanDelete()); // the built-in strand stays
    GwProfile prof;
    root()->WriteHardwareSection(&prof, GwString(dir.path + "/demo/"));
    EXPECT_EQ(GwString("1, 0, 0"), prof.value("CONTROLLER_0", "Module").string());
    EXPECT_FALSE(prof.value("CONTROLLER_0", "FB_Adresse").exists());
    // tree: hardware root > controller > strand
    EXPECT_EQ(std::string("TE_CONTROLLER"), c->Entry()->id().str());
    EXPECT_EQ(root()->Entry(), c->Entry()->parent());
    EXPECT_EQ(c->Entry(), c->strands[0]->Entry()->parent());
}

TEST_F(HardwareTree, AxesAreNumberedOverTheControllerAndAtMostFour)
{
    PDCcKQMC400* c = makeController(1, {11, 12, 11, 0, 0});
    PDCcKStrang* s0 = c->strands[0];
    PDCcKStrang* s1 = c->strands[1];
    PDCcKStrang* s2 = c->strands[2];
    ASSERT_TRUE(s0 && s1 && s2 && c->strands[3]);
    EXPECT_EQ(TE_SMSTRANG, s2->GetTypeId());
    PDCcKAchse* x = s0->AddAxis(GwString());
    PDCcKAchse* y = s0->AddAxis(GwString());
    EXPECT_EQ(nullptr, s0->AddAxis(GwString())); // two places
    PDCcKAchse* z = s1->AddAxis(GwString());
    EXPECT_EQ(4, c->AxisBitOf(s1) >> 1); // the second strand's axes start after two
    EXPECT_EQ(1, x->axisBit);
    EXPECT_EQ(2, y->axisBit);
    EXPECT_EQ(4, z->axisBit);
    EXPECT_EQ(GwString("achse_z.dat"), z->parameterSource);
    EXPECT_TRUE(z->GetName().starts_with("Z axis"));
    PDCcKAchse* u = s2->AddAxis(GwString());
    ASSERT_NE(nullptr, u);
    EXPECT_EQ(8, u->axisBit);
    EXPECT_EQ(TE_SCHRITTACHSE, u->GetTypeId());
    // four axes: no strand takes another one
    EXPECT_EQ(0, c->strands[3]->CanInsert(TE_PNEUACHSE));
    EXPECT_EQ(nullptr, c->strands[3]->AddAxis(GwString()));
    // deleting X moves Y to the front and renumbers the later strands
    EXPECT_EQ(1, s0->DeleteAxis(0, 0));
    EXPECT_EQ(y, s0->axes[0]);
    EXPECT_EQ(1, y->axisBit);
    EXPECT_EQ(2, z->axisBit);
    EXPECT_EQ(4, u->axisBit);
    EXPECT_TRUE(y->Entry()->text().starts_with("X axis"));
}

TEST_F(HardwareTree, RtModuleRulesOfTheAxisInterface)
{
    PDCcKQMC400* c = makeController(0, {11, 0, 0});
    auto* s = static_cast<PDCcKZqfStrang*>(c->strands[1]);
    PDCcKRTModul* in = s->AddRTModule(35);
    ASSERT_NE(nullptr, in);
    EXPECT_EQ(GwString("RTV 16E"), in->GetName());
    EXPECT_EQ(16, in->inputCount);
    EXPECT_EQ(GwString("BM_RTV"), in->bitmapName);
    EXPECT_EQ(1, s->CanInsert(TE_RTMODUL)); // outputs still free
    ASSERT_NE(nullptr, s->AddRTModule(36));
    EXPECT_EQ(0, s->CanInsert(TE_RTMODUL)); // two places used
    EXPECT_EQ(nullptr, s->AddRTModule(40));
    s->DeleteRTModule(1, 0);
    s->DeleteRTModule(0, 0);
    ASSERT_NE(nullptr, s->AddRTModule(37)); // inputs and outputs: nothing more fits
    EXPECT_EQ(0, s->CanInsert(TE_RTMODUL));
    // a number the table does not know takes its counts from the flag bits
    s->DeleteRTModule(0, 0);
    PDCcKRTModul* unknown = s->AddRTModule(0x8000 + 99);
    EXPECT_EQ(GwString("RT module [99]"), unknown->GetName());
    EXPECT_EQ(16, unknown->inputCount);
    EXPECT_EQ(0, unknown->outputCount);
    EXPECT_EQ(GwString("BM_RTMODUL"), unknown->bitmapName);
    // a stepper strand holds none
    PDCcKQMC400* c2 = c;
    c2->SetzeCPUTyp(0, std::array<int, 6>{15, 12, 0, 0, 0, 0}.data());
    EXPECT_EQ(0, c2->strands[1]->CanInsert(TE_RTMODUL));
    EXPECT_EQ(nullptr, c2->strands[1]->AddRTModule(35));
}

TEST_F(HardwareTree, ChannelMasksFollowTheRack)
{
    PDCcKQMC400* c = makeController(1, {14, 2, 4, 0, 0});
    c->BerechneKanalMasken();
    EXPECT_EQ(1023, c->channelMasks[2][0]);
    EXPECT_EQ(255, c->channelMasks[4][1]);
    EXPECT_EQ(65535, c->channelMasks[10][0]);
    EXPECT_EQ(0, c->channelMasks[0][0]);
    c->SetzeCPUTyp(1, std::array<int, 6>{15, 0, 2, 4, 0, 0}.data());
    c->BerechneKanalMasken();
    EXPECT_EQ(1023, c->channelMasks[0][0]);
    EXPECT_EQ(1023, c->channelMasks[2][0]);
    EXPECT_EQ(0, c->channelMasks[10][0]);
    EXPECT_EQ(GwString("1023, 0, 1023, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"), c->KanalMaskenText1());
}

TEST_F(HardwareTree, CopyCutPasteAndDeleteUnderTheRules)
{
    PDCcKQMC400* c = makeController(0, {11, 12, 0});
    auto* zqf = c->strands[0];
    auto* sm = c->strands[2];
    PDCcKAchse* x = zqf->AddAxis(GwString());
    x->parameterSet->description = "Gripper";
    x->parameterSet->Find(0x1213, -1)->SetFromDouble(42.0);
    x->Copy();
    EXPECT_EQ(1, zqf->CanPaste());
    EXPECT_EQ(0, sm->CanPaste()); // a pneumatic axis does not go on a stepper strand
    zqf->Paste();
    ASSERT_NE(nullptr, zqf->axes[1]);
    EXPECT_DOUBLE_EQ(42.0, zqf->axes[1]->parameterSet->GetParameterValue(0x1213, -1));
    EXPECT_EQ(GwString("achse_y.dat"), zqf->axes[1]->parameterSource);
    EXPECT_EQ(0, zqf->CanPaste()); // full
    // cut through the edit command of the parent: on the clipboard, then gone
    GwEvent act(GwCB_ACTIVATE);
    PDCcKAchse* y = zqf->axes[1];
    gwtest::respond_result("MX_A_015", 10); // cutting asks like deleting
    zqf->ExternControlAktiviert(202, MenuItem(), &act, GwUD(static_cast<PDCcKorvan*>(y)));
    EXPECT_EQ(nullptr, zqf->axes[1]);
    gwtest::respond_result("MX_A_015", 10);
    zqf->ExternControlAktiviert(211, MenuItem(), &act, GwUD(static_cast<PDCcKorvan*>(x)));
    EXPECT_EQ(nullptr, zqf->axes[0]);
    EXPECT_EQ(1, zqf->CanPaste());
    // a stepper axis pastes into the stepper strand only
    PDCcKAchse* u = sm->AddAxis(GwString());
    u->Copy();
    EXPECT_EQ(0, zqf->CanPaste());
    sm->DeleteAxis(0, 0);
    EXPECT_EQ(1, sm->CanPaste());
    sm->Paste();
    EXPECT_NE(nullptr, sm->axes[0]);
    // a declined question keeps the strand
    gwtest::respond_result("MX_A_015", 17);
    c->RemoveChild(sm);
    EXPECT_EQ(sm, c->strands[2]);
    gwtest::respond_result("MX_A_015", 10);
    c->RemoveChild(sm);
    EXPECT_EQ(nullptr, c->strands[2]);
    EXPECT_EQ(0, c->modules[2]);
}

TEST_F(HardwareTree, PopupMenusOfEachKind)
{
    FakeDialogs dialogs;
    // root without controller: insert offered, the servo entry hidden
    GwCore* pm = o.p()->gwCpPopupMenueBestimmen(root()->EntryData(), 1);
    ASSERT_NE(nullptr, pm);
    GwVwPopupMenu* v = o.p()->entryPopup;
    EXPECT_TRUE(pm->child("PSU_HARDWARE_EINFUEGEN")->is_enabled());
    EXPECT_NE(nullptr, v->ItemCore(2501));
    EXPECT_EQ(nullptr, v->ItemCore(2503));
    EXPECT_EQ(nullptr, v->ItemCore(2505)); // the root cannot be deleted
    PDCcKQMC400* c = makeController(0, {11, 0, 0});
    pm = o.p()->gwCpPopupMenueBestimmen(root()->EntryData(), 1);
    EXPECT_FALSE(pm->child("PSU_HARDWARE_EINFUEGEN")->is_enabled());
    EXPECT_EQ(nullptr, o.p()->entryPopup->ItemCore(2501));
    // the built-in strand: no delete; an axis: copy and cut stay, paste goes
    pm = o.p()->gwCpPopupMenueBestimmen(c->strands[0]->EntryData(), 1);
    EXPECT_EQ(nullptr, o.p()->entryPopup->ItemCore(2505));
    EXPECT_NE(nullptr, o.p()->entryPopup->ItemCore(2503));
    PDCcKAchse* x = c->strands[1]->AddAxis(GwString());
    pm = o.p()->gwCpPopupMenueBestimmen(x->EntryData(), 1);
    EXPECT_NE(nullptr, o.p()->entryPopup->ItemCore(2507));
    EXPECT_EQ(nullptr, o.p()->entryPopup->ItemCore(2508));
    EXPECT_NE(nullptr, o.p()->entryPopup->ItemCore(2509));
    // copy through the popup item reaches the axis through its strand
    gwtest::respond_popup("MI_PH_KOPIEREN");
    o.tree()->popup_entry(x->Entry());
    int kind = 0;
    GwString text;
    ASSERT_EQ(1, PPrjPasteFromClipboard(&kind, text));
    EXPECT_EQ(TE_PNEUACHSE, kind);
    EXPECT_TRUE(text.starts_with("@PTLV2.0 0"));
    // delete through the popup: the axis goes
    gwtest::respond_popup("MI_PH_LOESCHEN");
    gwtest::respond_result("MX_A_015", 10);
    o.tree()->popup_entry(x->Entry());
    EXPECT_EQ(nullptr, c->strands[1]->axes[0]);
}

TEST_F(HardwareTree, DialogsOfLaterSubsystemsStayClosedUntilTheyCome)
{
    // without the controller dialog the root offers no insert and the controller no configure
    o.p()->gwCpPopupMenueBestimmen(root()->EntryData(), 1);
    EXPECT_EQ(nullptr, o.p()->entryPopup->ItemCore(2501));
    EXPECT_FALSE(o.p()->entryPopup->Core()->child("PSU_HARDWARE_EINFUEGEN")->is_enabled());
    PDCcKQMC400* c = root()->CreateController(0);
    EXPECT_EQ(0, c->CanConfigure());
    PDCcKAchse* x = c->strands[0]->AddAxis(GwString());
    EXPECT_EQ(0, x->CanConfigure());
    o.p()->gwCpPopupMenueBestimmen(x->EntryData(), 1);
    EXPECT_EQ(nullptr, o.p()->entryPopup->ItemCore(2509));
    FakeDialogs dialogs;
    EXPECT_EQ(1, c->CanConfigure());
    EXPECT_EQ(1, x->CanConfigure());
}

// ---- the sections in the project file --------------------------------------------------------------------

class Sections : public HardwareTree
{
protected:
    GwProfile prof;
    void load(const std::string& text)
    {
        WriteFile(dir.file("in.prj"), text);
        ASSERT_EQ(1, prof.load(dir.file("in.prj").c_str()));
    }
};

TEST_F(Sections, OlderLayoutsAndMissingKeys)
{
    // no HARDWARE section: the hardware stays
    makeController(0, {11, 0, 0});
    load("[PROJEKT]\nTitel=x\n");
    root()->ReadHardwareSection(&prof, GwString());
    EXPECT_NE(nullptr, root()->controller);
    // an empty HARDWARE section: no controller any more; start programs missing read as -1
    load("[HARDWARE]\n");
    root()->ReadHardwareSection(&prof, GwString());
    EXPECT_EQ(nullptr, root()->controller);
    EXPECT_EQ(-1, root()->startProgramA);
    EXPECT_EQ(-1, root()->startProgramB);
    // six slots from five numbers; an RT module with its flag bits; an older file with two
    // controller sections, the servo one skipped
    load("[HARDWARE]\nController=2\nRT-Module=0\nBetriebsart=2\n"
         "[CONTROLLER_0]\nTyp=VDR-MX-105\nModule=11\n"
         "[CONTROLLER_1]\nTyp=QMC400-CPU-6\nModule=11, 12, 0, 0, 0\nAchsen=1\n"
         "Achse_0=ACHSE_X.DAT, 2\nRT-Module=1\nRT_0=35, RTV 16E, 1, 0, 1\n");
    root()->ReadHardwareSection(&prof, GwString());
    PDCcKQMC400* c = root()->controller;
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, c->GetModelCode());
    EXPECT_EQ(TE_ZQFSTRANG, c->strands[1]->GetTypeId());
    EXPECT_EQ(TE_SMSTRANG, c->strands[2]->GetTypeId());
    EXPECT_EQ(2, root()->operatingMode);
    ASSERT_NE(nullptr, c->strands[2]->axes[0]);
    EXPECT_EQ(TE_SCHRITTACHSE, c->strands[2]->axes[0]->GetTypeId());
    ASSERT_NE(nullptr, c->strands[1]->rtModules[0]);
    EXPECT_EQ(35, c->strands[1]->rtModules[0]->GetModelCode());
    // three numbers: a four-slot rack keeps the rest empty
    load("[HARDWARE]\nController=1\n[CONTROLLER_0]\nTyp=QMC400-CPU-4\nModule=12, 0, 11\n");
    root()->ReadHardwareSection(&prof, GwString());
    c = root()->controller;
    EXPECT_EQ(0, c->modules[4]);
    EXPECT_EQ(nullptr, c->strands[4]);
    EXPECT_EQ(TE_ZQFSTRANG, c->strands[3]->GetTypeId());
    // five numbers for a four-slot rack: the two past its slots are not taken, so no fieldbus
    // module hides in slot 4 and the sections write back as they read
    load("[HARDWARE]\nController=1\n[CONTROLLER_0]\nTyp=QMC400-CPU-4\nModule=1, 12, 11, 6, "
         "0\nFB_Adresse=12\n");
    root()->ReadHardwareSection(&prof, GwString());
    c = root()->controller;
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, c->modules[4]);
    EXPECT_EQ(0, c->FeldbusModulTyp());
    GwProfile out;
    root()->WriteHardwareSection(&out, GwString(dir.path + "/demo/"));
    EXPECT_EQ(GwString("1, 12, 11"), out.value("CONTROLLER_0", "Module").string());
    EXPECT_FALSE(out.value("CONTROLLER_0", "FB_Adresse").exists());
}

TEST_F(Sections, ParameterFileOutsideTheFolderIsRefused)
{
    load("[HARDWARE]\nController=1\n[CONTROLLER_0]\nTyp=QMC400-CPU-4\nModule=1, 0, 0\n"
         "Achse_0=../../etc/ACHSE_X.DAT, 0\nAchse_1=ACHSE_Y.DAT, 0\n");
    root()->ReadHardwareSection(&prof, GwString());
    PDCcKQMC400* c = root()->controller;
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(1, root()->refusedNames);
    // the axis stays, with default parameters and a name of the folder
    ASSERT_NE(nullptr, c->strands[0]->axes[0]);
    EXPECT_EQ(GwString("achse_x.dat"), c->strands[0]->axes[0]->parameterSource);
    bool refused = false;
    for (const auto& s : gwtest::log())
        refused |= s.resource == "MX_I_079" && s.text.find("../../etc") != std::string::npos;
    EXPECT_TRUE(refused);
}

TEST_F(Sections, ParameterFileNamesAreOfTheProjectFolderNotTheWorkingDirectory)
{
    PDCcKQMC400* c = makeController(1, {11, 0, 0, 0, 0});
    PDCcKAchse* a = c->strands[0]->AddAxis(GwString());
    ASSERT_NE(nullptr, a);
    std::string folder = dir.path + "/demo";
    std::string work = dir.path + "/work";
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::create_directories(work + "/sub");
    // the same names in the folder and in the working directory, with other values
    a->parameterSet->Find(0x1213, -1)->SetFromDouble(77.0);
    ASSERT_EQ(1, a->parameterSet->WriteParameterFileChecked(GwString(folder + "/mine.dat")));
    ASSERT_EQ(1, a->parameterSet->WriteParameterFileChecked(GwString(folder + "/sub/ACHSE_X.DAT")));
    a->parameterSet->Find(0x1213, -1)->SetFromDouble(11.0);
    ASSERT_EQ(1, a->parameterSet->WriteParameterFileChecked(GwString(work + "/mine.dat")));
    ASSERT_EQ(1, a->parameterSet->WriteParameterFileChecked(GwString(work + "/sub/ACHSE_X.DAT")));
    std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(work);
    o.p()->folder = GwString(folder);
    for (const char* name : {"mine.dat", "sub/ACHSE_X.DAT"})
    {
        load(std::string("[HARDWARE]\nController=1\n[CONTROLLER_0]\nTyp=QMC400-CPU-6\nModule=11, 0, 0, 0, 0\n"
                         "Achse_0=") +
             name + ", 0\n");
        root()->ReadHardwareSection(&prof, GwString());
        PDCcKAchse* read = root()->controller ? root()->controller->strands[0]->axes[0] : nullptr;
        ASSERT_NE(nullptr, read) << name;
        EXPECT_DOUBLE_EQ(77.0, read->parameterSet->GetParameterValue(0x1213, -1)) << name;
    }
    std::filesystem::current_path(before);
}

TEST_F(Sections, WrittenSectionsReadBackTheSame)
{
    PDCcKQMC400* c = makeController(1, {11, 7, 12, 2, 0});
    c->fieldbusAddress = 300; // stored as its low byte
    c->ioImage[2] = 5;
    root()->startProgramA = 3;
    c->strands[0]->AddAxis(GwString());
    c->strands[1]->AddAxis(GwString());
    c->strands[1]->AddRTModule(36);
    c->strands[3]->AddAxis(GwString());
    std::string folder = dir.path + "/demo/";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(1, root()->WriteHardwareSection(&prof, GwString(folder)));
    EXPECT_EQ(GwString("11, 7, 12, 2, 0"), prof.value("CONTROLLER_0", "Module").string());
    EXPECT_EQ(44, prof.value("CONTROLLER_0", "FB_Adresse").to_int());
    EXPECT_EQ(GwString("achse_y.dat, 1"), prof.value("CONTROLLER_0", "Achse_1").string());
    EXPECT_EQ(GwString("36, RTV 16A, 0, 16, 1"), prof.value("CONTROLLER_0", "RT_0").string());
    EXPECT_TRUE(std::filesystem::exists(folder + "achse_z.dat"));
    // the axes' parameter files feed the axes read back
    c->strands[1]->axes[0]->parameterSet->Find(0x1213, -1)->SetFromDouble(77.0);
    ASSERT_EQ(1, root()->WriteHardwareSection(&prof, GwString(folder)));
    prof.save(dir.file("hw.prj").c_str());
    GwProfile again;
    again.load(dir.file("hw.prj").c_str());
    o.p()->folder = GwString(dir.path + "/demo");
    root()->ReadHardwareSection(&again, GwString());
    c = root()->controller;
    ASSERT_NE(nullptr, c->strands[1]->axes[0]);
    EXPECT_DOUBLE_EQ(77.0, c->strands[1]->axes[0]->parameterSet->GetParameterValue(0x1213, -1));
    EXPECT_EQ(44, c->fieldbusAddress);
    EXPECT_EQ(5, c->ioImage[2]);
    EXPECT_EQ(3, root()->startProgramA);
    EXPECT_EQ(3, c->AxisCount());
    EXPECT_EQ(1, c->AnzahlRTModule());
}
} // namespace
