// The kit's tree on its own: entries outlive their parents and their tree, the entry above, places,
// selection callbacks and popups.
#include "tests/project/prj_fixture.h"

using namespace prjtest;

namespace
{
int g_selects = 0;
int g_defaults = 0;
int count_cb(GwCore*, GwEvent* e, const GwUD&)
{
    if (e->reason() == GwCB_SELECT)
        ++g_selects;
    if (e->reason() == GwCB_DEFAULT)
        ++g_defaults;
    return 1;
}

struct TreeTest : ::testing::Test
{
    GwCore* frame = gw_create(GwFRAME_CLASS, "AF_TREE", nullptr);
    GwTree* tree = static_cast<GwTree*>(gw_create(GwTREE_CLASS, "TR_TEST", frame));
    ~TreeTest() override
    {
        if (frame)
            frame->destroy();
    }
};

TEST_F(TreeTest, ChildrenOutliveTheirParentAndTheTree)
{
    ASSERT_TRUE(tree);
    auto* root = new GwTreeFolderEntry(GwUDInt(1), "root");
    auto* a = new GwTreeEntry(GwUDInt(2), "a");
    auto* b = new GwTreeFolderEntry(GwUDInt(3), "b");
    auto* c = new GwTreeEntry(GwUDInt(4), "c");
    ASSERT_EQ(1, tree->set_entries(root));
    tree->add_entry(a, root, -1);
    tree->add_entry(b, root, -1);
    tree->add_entry(c, b, -1);
    EXPECT_EQ(tree, c->owner());
    // the entry above: the previous sibling's last open descendant, or the parent
    b->set_shown(1);
    auto* d = new GwTreeEntry(GwUDInt(5), "d");
    tree->add_entry(d, root, -1);
    EXPECT_EQ(c, d->prev_entry());
    b->set_shown(0);
    EXPECT_EQ(b, d->prev_entry());
    EXPECT_EQ(root, a->prev_entry());
    // places: 0 is the front, beyond the end appends
    auto* e = new GwTreeEntry(GwUDInt(6), "e");
    tree->add_entry(e, root, 0);
    EXPECT_EQ(0, root->child_index(e));
    tree->release_entry(e);
    tree->add_entry(e, root, 99);
    EXPECT_EQ(root->child_count() - 1, root->child_index(e));
    // deleting a folder lets its children go, unattached
    delete b;
    EXPECT_EQ(nullptr, c->parent());
    EXPECT_EQ(nullptr, c->owner());
    EXPECT_EQ(3, root->child_count());
    delete c;
    // the tree dies first: the entries stay usable and can be deleted afterwards
    frame->destroy();
    frame = nullptr;
    EXPECT_EQ(nullptr, a->owner());
    a->set_text("still here");
    delete a;
    delete d;
    delete e;
    delete root;
}

TEST_F(TreeTest, SelectionDefaultActionAndPopup)
{
    tree->set_callback(GwCB_SELECT, GwCallback(count_cb), GwUD());
    tree->set_callback(GwCB_DEFAULT, GwCallback(count_cb), GwUD());
    auto* root = new GwTreeFolderEntry(GwUDInt(1), "root");
    auto* a = new GwTreeEntry(GwUDInt(2), "a");
    tree->set_entries(root);
    tree->add_entry(a, root, -1);
    g_selects = g_defaults = 0;
    tree->select_entry(a, 0);
    EXPECT_EQ(a, tree->selected_entry());
    EXPECT_EQ(0, g_selects);
    tree->select_entry(root, 1);
    EXPECT_EQ(1, g_selects);
    tree->activate_entry(a);
    EXPECT_EQ(a, tree->selected_entry());
    EXPECT_EQ(1, g_defaults);
    tree->deselect_all_entries();
    EXPECT_EQ(nullptr, tree->selected_entry());
    // ids must not be empty; user data comes back as given
    EXPECT_EQ(0, a->set_id(""));
    EXPECT_EQ(1, a->set_id("ID_A"));
    EXPECT_EQ(2, a->user_data().to_int());
    // a right click shows the entry's popup through the responder
    GwCore* pm = gw_def_mgr()->load(frame, "PM_HARDWARE", 1);
    ASSERT_NE(nullptr, pm);
    a->set_popup(pm);
    gwtest::respond_popup("MI_PH_KOPIEREN");
    GwCore* chosen = tree->popup_entry(a);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(GwString("MI_PH_KOPIEREN"), chosen->id());
    delete a;
    delete root;
}
} // namespace
