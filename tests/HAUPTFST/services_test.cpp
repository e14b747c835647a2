// The parameter-list service and the load-progress dialog on the fixture.
#include "HAUPTFST/services/ladendlg.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "framework/globals.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "shell_env.h"

namespace
{
TEST(ShellParameterLists, MeasuringSystemByOptionAndValidity)
{
    shelltest::UseFixture();
    G_bMicrowave = 0;
    OParameterManager standard("DF_PARAMANAGER_7", shelltest::Owner());
    EXPECT_TRUE(standard.IsValid()); // without "SL_ANALOG_KANAL"
    ASSERT_NE(standard.gwCp_MessSystem, nullptr);
    EXPECT_STREQ(standard.gwCp_MessSystem->item_text(0).c_str(), "standard");
    G_bMicrowave = 1;
    OParameterManager mw("DF_PARAMANAGER_7", shelltest::Owner());
    G_bMicrowave = 0;
    ASSERT_NE(mw.gwCp_MessSystem, nullptr);
    EXPECT_STREQ(mw.gwCp_MessSystem->item_text(0).c_str(), "microwave");
    // the first of equal rows; none; a null list
    EXPECT_EQ(standard.FindItem(standard.gwCp_Module, "x", 0), 0);
    EXPECT_EQ(standard.FindItem(standard.gwCp_Module, "2", 1), 1);
    EXPECT_EQ(standard.FindItem(standard.gwCp_Module, "z", 0), -1);
    EXPECT_EQ(standard.FindItem(nullptr, "x", 0), -1);
    OParameterManager partial("DF_PARAMANAGER_8", shelltest::Owner());
    EXPECT_FALSE(partial.IsValid());
    // the views let go of their windows before the windows go
    for (OParameterManager* p : {&standard, &mw, &partial})
        if (GwCore* c = p->Core())
        {
            p->Detach();
            c->destroy();
        }
}

class ShellProgress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shelltest::UseFixture();
        tm = new OTextManager("DF_TEXTMANAGER_7", shelltest::Owner());
        G_op_TextMgr = tm;
        // the button's roles are told by display texts 104 and 105: give them in the fixture's list
        GwCore* list = tm->FindControl("SL_ANZEIGETEXTE");
        while (list->item_count() < 111)
        {
            int n = list->item_count();
            char line[64];
            std::snprintf(line, sizeof line, "%03d text %d", n, n);
            list->add_item(line, -1);
        }
        dlg = new GwVwLadenStatusDlg("DF_DOWNLOAD_T", shelltest::Owner());
    }
    void TearDown() override
    {
        GwCore* c = dlg->Core();
        delete dlg;
        if (c)
            c->destroy();
        G_op_TextMgr = nullptr;
        c = tm->Core();
        delete tm;
        c->destroy();
    }
    OTextManager* tm = nullptr;
    GwVwLadenStatusDlg* dlg = nullptr;
};

TEST_F(ShellProgress, TotalBarFollowsTheFileBar)
{
    dlg->SetGesamtRange(0, 5);
    dlg->SetDateiRange(0, 100);
    dlg->SetDateiValue(50);
    for (double g : {2.0, 2.4})
    {
        dlg->SetGesamtValue(g);
        dlg->AdvanceGesamt();
        EXPECT_DOUBLE_EQ(dlg->GesamtValue(), 2.5) << g;
    }
    dlg->SetGesamtValue(2.999995);
    dlg->AdvanceGesamt();
    EXPECT_DOUBLE_EQ(dlg->GesamtValue(), 3.5);
    // equal start and end leave the range
    dlg->SetGesamtRange(3, 3);
    EXPECT_DOUBLE_EQ(dlg->GesamtEnd(), 5);
    // a file bar ending at 0 changes nothing
    dlg->SetDateiRange(0, 1);
    dlg->SetDateiRange(0, 0);
    EXPECT_DOUBLE_EQ(dlg->DateiEnd(), 1);
}

TEST_F(ShellProgress, CancelIsSeenByTheNextValueOperation)
{
    dlg->SetDateiRange(0, 10);
    EXPECT_EQ(dlg->StepDatei(1), 0);
    // the button offered as cancel is hidden while the dialog is hidden
    dlg->ShowCancelButton();
    GwCore* ok = dlg->Core()->child("PB_OK");
    EXPECT_FALSE(ok->is_visible());
    dlg->Core()->show();
    dlg->ShowCancelButton();
    EXPECT_STREQ(ok->text().c_str(), "text 104");
    // a close by the window frame while the transfer runs without a cancel button does nothing
    ok->hide();
    dlg->OnClose();
    EXPECT_EQ(dlg->StepDatei(0), 0);
    EXPECT_TRUE(dlg->Core()->is_visible());
    dlg->ShowCancelButton();
    // with the cancel button it cancels
    dlg->OnClose();
    EXPECT_EQ(dlg->SetDateiValue(5), -5);
    EXPECT_EQ(dlg->StepDatei(1), -5);
    EXPECT_EQ(dlg->AdvanceGesamt(), -5);
    EXPECT_STREQ(dlg->Core()->child("LB_STATUS")->text().c_str(), "text 103");
    dlg->SetStandardTexts(1);
    EXPECT_STREQ(dlg->Core()->child("LB_STATUS")->text().c_str(), "text 109");
    // as close button it ends the modal run with 6
    dlg->ShowCloseButton();
    EXPECT_STREQ(ok->text().c_str(), "text 105");
    dlg->Activate(ok, nullptr, GwUD());
    EXPECT_EQ(dlg->Core()->result(), 6);
    EXPECT_FALSE(dlg->Core()->is_visible());
}
} // namespace

#include "HAUPTFST/services/prjdienste.h"
#include "tests/support/temp_dir.h"

namespace
{
// A new installation has no projects folder yet; a folder that cannot be made names its missing part.
TEST(ProjectFolders, CreatedOnFirstUseAndMissingPartNamed)
{
    tamtest::TempDir dir("project_folders");
    const std::string base = dir.path().string();
    EXPECT_TRUE(PPrjFirstMissingFolder(GwString(base.c_str())).is_empty());
    EXPECT_EQ(PPrjFirstMissingFolder(GwString((base + "/a/b/c/").c_str())).str(), base + "/a");
    // the last folder alone missing: the path as it is
    EXPECT_EQ(PPrjFolderForMessage(GwString((base + "/p").c_str())).str(), base + "/p");
    EXPECT_EQ(PPrjFolderForMessage(GwString((base + "/a/p").c_str())).str(),
              base + "/a/p (" + base + "/a does not exist)");

    OTextManager* keep = G_op_TextMgr;
    shelltest::UseFixture();
    OTextManager t(GwString("DF_TEXTMANAGER_7"), shelltest::Owner());
    G_op_TextMgr = &t;
    t.projectsDir = GwString((base + "/tool/projects").c_str());
    EXPECT_EQ(PPrjProjectsFolder().str(), base + "/tool/projects");
    EXPECT_TRUE(std::filesystem::is_directory(base + "/tool/projects"));
    G_op_TextMgr = keep;
}
} // namespace
