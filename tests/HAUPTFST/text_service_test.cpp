// The text service on the fixture: lookups, boxes and their nested states, formats, paths, the
// controller's float word and error texts, the clipboard.
#include <cstring>
#include <limits>

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/ozwamanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "framework/globals.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/ui.h"
#include "shell_env.h"
#include "tests/support/temp_dir.h"

namespace
{
// Gives each test a fresh text manager, published through G_op_TextMgr, and box answers that are
// scripted in advance. A box the test expects needs its answer registered before the call that
// shows it; what was shown is then read from gwtest::log().
class ShellTextService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shelltest::UseFixture();
        tm = new OTextManager("DF_TEXTMANAGER_7", shelltest::Owner());
        G_op_TextMgr = tm;
        // Drops answers and log entries of an earlier test, so that log positions count from 0
        // here.
        gwtest::reset();
        gwtest::enable();
        G_bNoSplash = false;
    }
    void TearDown() override
    {
        gwtest::enable(false);
        gwtest::reset();
        G_op_TextMgr = nullptr;
        // The window is fetched while the manager still exists and destroyed after it, so the
        // manager never outlives its window.
        GwCore* c = tm->Core();
        delete tm;
        if (c)
            c->destroy();
    }
    OTextManager* tm = nullptr;
};

TEST_F(ShellTextService, LookupsCompareTheLineNumber)
{
    ASSERT_TRUE(tm->IsValid());
    EXPECT_STREQ(tm->GetText(1).c_str(), "one");
    EXPECT_STREQ(tm->GetText(2).c_str(), "two with leading blanks");
    // a line whose number is not its position, a line without text, a number past the list
    EXPECT_STREQ(tm->GetText(3).c_str(), "!!! Nummer ist falsch !!!");
    EXPECT_STREQ(tm->GetText(4).c_str(), "four");
    // A matching number without text gives an empty string, which callers can tell from the marker
    // text for a wrong number or one past the list.
    EXPECT_STREQ(tm->GetText(5).c_str(), "");
    EXPECT_STREQ(tm->GetText(99).c_str(), "!!! Nummer ist falsch !!!");
    EXPECT_STREQ(tm->GetErrorText(1).c_str(), "Axis stopped");
    // message texts: no number check, beyond the list empty
    EXPECT_STREQ(tm->GetMessageText(1).c_str(), "the number is not compared");
    EXPECT_STREQ(tm->GetMessageText(2).c_str(), "");
    EXPECT_STREQ(tm->VersionTexts(1).c_str(), "V 9.9");
    EXPECT_STREQ(tm->VersionTexts(2).c_str(), "");
    EXPECT_STREQ(tm->VersionTexts(4).c_str(), "");
}

TEST_F(ShellTextService, ValidOnlyWithItsLists)
{
    OTextManager other("DF_TEXTMANAGER_8", shelltest::Owner());
    EXPECT_FALSE(other.IsValid());
    OTextManager none("DF_TEXTMANAGER_99", shelltest::Owner());
    EXPECT_FALSE(none.IsValid());
    // With no list at all the lookup gives an empty string and not the marker text, and a box that
    // cannot be shown answers -1 instead of a button result.
    EXPECT_STREQ(none.GetText(1).c_str(), "");
    EXPECT_EQ(none.ShowMessage("MX_T_ONE", nullptr), -1);
    if (GwCore* c = other.Core())
    {
        // The manager itself lives until the end of the test, longer than the window destroyed
        // here, so it has to let go of it first.
        other.Detach();
        c->destroy();
    }
}

TEST_F(ShellTextService, BoxTextsAreFilledByTheCheckedFormat)
{
    gwtest::respond_result("MX_T_ONE", 8);
    EXPECT_EQ(tm->ShowMessageText("MX_T_ONE", "prog_01.din", nullptr, 0), 8);
    // The numbers are passed by address and filled in by the box's own format: 3 and 7 become "3
    // of 7".
    int a = 3, b = 7;
    gwtest::respond_result("MX_T_TWO", 8);
    EXPECT_EQ(tm->ShowMessageFormat2("MX_T_TWO", &a, &b, 0x20, nullptr), 8);
    // conversions that do not fit the argument: the text as it stands
    gwtest::respond_result("MX_T_BAD", 8);
    // The box text "%d and %s" asks for a number, but a string is given, so it is shown unfilled.
    // The percent signs inside the argument are plain data and must not act as a format.
    tm->ShowMessageText("MX_T_BAD", "%s%s%n", nullptr, 0);
    gwtest::respond_result("MX_T_ONE", 8);
    tm->ShowMessageLine("MX_T_ONE", 0x20, "first line", nullptr);
    const auto& log = gwtest::log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, "Text prog_01.din here");
    EXPECT_EQ(log[1].text, "3 of 7");
    EXPECT_EQ(log[2].text, "%d and %s");
    // The given line goes above the box's own text, whose %s stays as it is because this call has
    // no argument for it.
    EXPECT_EQ(log[3].text, "first line\nText %s here");
    // Four boxes have opened and closed by now, so both states must be back at 0.
    EXPECT_EQ(tm->IsModal(), 0);
    EXPECT_EQ(tm->IsMessageShown(), 0);
}

TEST_F(ShellTextService, ModalAndShownStatesNest)
{
    // The start value -1 is none of the expected answers, so a responder that never ran shows up
    // as a failure.
    int innerModal = -1, innerShown = -1, afterInnerModal = -1, afterInnerShown = -1;
    gwtest::respond("MX_T_ONE",
                    [&](GwCore* box)
                    {
                        gwtest::respond("MX_T_TWO",
                                        [&](GwCore* inner)
                                        {
                                            innerModal = tm->ModalDepth();
                                            innerShown = tm->IsMessageShown();
                                            inner->set_result(8);
                                        });
                        // Runs inside the responder of the first box, which therefore is still
                        // open: the depth goes from 1 to 2 and back to 1. IsMessageShown answers 1
                        // at both levels, so it tells whether a box is open and not how many.
                        tm->ShowMessage("MX_T_TWO", nullptr);
                        afterInnerModal = tm->IsModal();
                        afterInnerShown = tm->IsMessageShown();
                        box->set_result(8);
                    });
    EXPECT_EQ(tm->ShowMessage("MX_T_ONE", nullptr), 8);
    EXPECT_EQ(innerModal, 2);
    EXPECT_EQ(innerShown, 1);
    // the inner box is gone, the outer one still runs
    EXPECT_EQ(afterInnerModal, 1);
    EXPECT_EQ(afterInnerShown, 1);
    EXPECT_EQ(tm->IsModal(), 0);
    EXPECT_EQ(tm->IsMessageShown(), 0);
    // a modal dialog of a caller nests with the boxes; a stray end never goes below 0
    {
        // The scope counts as one modal level for as long as it lives, so the depth is back at 0
        // after the closing brace.
        OModalScope s;
        EXPECT_EQ(tm->IsModal(), 1);
    }
    // There is no open level to end here. If the depth went to -1, the next box would bring it to
    // 0 and would not count as modal while it is open.
    tm->EndModal();
    EXPECT_EQ(tm->ModalDepth(), 0);
}

TEST_F(ShellTextService, GwLanguageAnswersThreeBoxesAtOnce)
{
    // With this flag set ShowMessage answers 8 for the box without opening it, which the empty log
    // proves. The flag is global, so it is cleared again at the end, and the set-up clears it too
    // in case a test leaves early.
    G_bNoSplash = true;
    EXPECT_EQ(tm->ShowMessage("MX_I_110", nullptr), 8);
    EXPECT_TRUE(gwtest::log().empty());
    // Ask still shows it
    gwtest::respond_result("MX_I_110", 17);
    // The scripted 17 comes back instead of the automatic 8, so Ask does not take the shortcut
    // even though the flag is still set.
    EXPECT_EQ(tm->Ask("MX_I_110", 0x4200, nullptr), 17);
    EXPECT_EQ(gwtest::log().size(), 1u);
    G_bNoSplash = false;
}

TEST_F(ShellTextService, HelpButtonOnlyWithAHelpId)
{
    gwtest::respond("MX_T_HELP", [](GwCore* box) { box->set_result(8); });
    tm->ShowMessage("MX_T_HELP", nullptr);
    // Has to stop the test when the log is empty, because the next line reads its first entry.
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].buttons & 0x20000, 0);
}

TEST_F(ShellTextService, ReportBadCaseNamesCaseAndFunction)
{
    int beeps = 0;
    // The hook holds a reference to the local counter, so it must be replaced before the test
    // returns; a later beep would otherwise write to a variable that is gone.
    pf::set_beep_hook([&](unsigned, unsigned) { ++beeps; });
    gwtest::respond_result("MX_I_099", 8);
    tm->ReportBadCase(5, "PDCcKProjekt::ControlAktiviert");
    pf::set_beep_hook([](unsigned, unsigned) {});
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].text,
              "Unexpected case:\ncase 5:\nin function -> PDCcKProjekt::ControlAktiviert");
    EXPECT_EQ(beeps, 2);
}

// The pairs follow one rule: the top byte is a signed power of two, bit 23 the sign, and the rest
// the fraction, added to 1 for positive and to -2 for negative values. So 0x00C00000 is (-2 + 0.5)
// * 1 = -1.5, and -1.0 is -2 * 0.5, hence the top byte FF in 0xFF800000. The top byte 80 is set
// aside for 0.0.
TEST(ShellControllerFloat, Vectors)
{
    const struct
    {
        std::uint32_t w;
        double v;
    } words[] = {{0x00000000, 1.0}, {0x80000000, 0.0},  {0x01000000, 2.0}, {0xFF000000, 0.5},
                 {0x00400000, 1.5}, {0x00800000, -2.0}, {0x00C00000, -1.5}};
    for (const auto& c : words)
        EXPECT_EQ(OTextManager::ControllerFloatToDouble(c.w), c.v) << std::hex << c.w;
    const struct
    {
        float x;
        std::uint32_t w;
    } floats[] = {{1.0f, 0x00000000}, {0.0f, 0x80000000}, {-1.0f, 0xFF800000},
                  {2.0f, 0x01000000}, {0.5f, 0xFF000000}, {-1.5f, 0x00C00000}};
    for (const auto& c : floats)
        EXPECT_EQ(OTextManager::DoubleToControllerFloat(c.x), c.w) << c.x;
    // There and back must give the same float exactly. The set has both signs, very small and very
    // large powers, and -4.0, a negative power of two, whose fraction is 0 and whose exponent is
    // one lower than that of 4.0.
    for (float x : {3.14159f, -0.001f, 123456.7f, -4.0f, 1e-30f, -7.5e20f})
        EXPECT_EQ(static_cast<float>(
                      OTextManager::ControllerFloatToDouble(OTextManager::DoubleToControllerFloat(x))),
                  x);
    // What the format cannot hold: an infinity keeps its sign at the largest magnitude instead of
    // wrapping into the word for 0.0; NaN and denormals are 0.0.
    const float inf = std::numeric_limits<float>::infinity();
    // An infinity has the exponent 128, one more than a signed byte holds; stored as it is, it
    // would become 80, the top byte of the word for 0.0.
    const float big = std::numeric_limits<float>::max();
    EXPECT_EQ(OTextManager::ControllerFloatToDouble(OTextManager::DoubleToControllerFloat(inf)), big);
    EXPECT_EQ(OTextManager::ControllerFloatToDouble(OTextManager::DoubleToControllerFloat(-inf)), -big);
    EXPECT_EQ(OTextManager::DoubleToControllerFloat(std::numeric_limits<float>::quiet_NaN()), 0x80000000u);
    EXPECT_EQ(OTextManager::DoubleToControllerFloat(std::numeric_limits<float>::denorm_min()), 0x80000000u);
}

// Adds the table of controller errors to the text service: a second window is loaded and its child
// ST_FEHLERTEXTE handed to the manager, which ControllerErrorText needs to find a row.
class ShellErrorTexts : public ShellTextService
{
protected:
    void SetUp() override
    {
        // Must come first, because it creates the manager that receives the table below.
        ShellTextService::SetUp();
        global = gw_def_mgr()->load(shelltest::Owner(), "DF_GLOBAL_T", 1);
        ASSERT_NE(global, nullptr);
        tm->gwCp_STFehlerText = global->child("ST_FEHLERTEXTE");
    }
    void TearDown() override
    {
        global->destroy();
        ShellTextService::TearDown();
    }
    // Packs an error number: group a in bits 7..0, source b in 11..8, code c in 19..12 and detail
    // d in 31..20. For example, err(2, 0, 3, 77) is 0x04D03002, since 77 is 0x4D. The fields are
    // not masked, so b must stay below 16 and c below 256 or they run into the next field.
    static int err(unsigned a, unsigned b, unsigned c, unsigned d)
    {
        return static_cast<int>(a | b << 8 | c << 12 | d << 20);
    }
    // the lines after the heading
    std::string body(int e)
    {
        std::string s = tm->ControllerErrorText(e).str();
        // The heading ends at the first colon. The line break after it stays in the result, which
        // is why the expected bodies begin with one; a text without a colon is returned whole.
        std::size_t p = s.find(":");
        return p == std::string::npos ? s : s.substr(p + 1);
    }
    GwCore* global = nullptr;
};

TEST_F(ShellErrorTexts, FieldsSelectRowAndDetail)
{
    // The fixture lacks the heading texts used here, so the headings are this marker. It also
    // stands where the text chosen by f belongs: detail 0x130 gives f 1 and e 3, hence the marker
    // as axis and "step 3".
    const std::string bad = "!!! Nummer ist falsch !!!";
    // the heading: display text 46 + source, else 261 (missing in the fixture)
    EXPECT_EQ(tm->ControllerErrorText(err(1, 2, 1, 0)).str(), bad + ":\nAxis stopped");
    // kind 1 replaces the third line by the detail, kind 6 appends it
    EXPECT_EQ(body(err(2, 0, 3, 77)), "\nAxis stopped 77");
    EXPECT_EQ(body(err(2, 0, 4, 77)), "\nAxis stopped\nthird line 77");
    // kind 2: the format takes the text of f and e in the order its first conversion says
    // (e is bits 27..24 of the number, f bits 31..28)
    // (longer than 56 characters, so broken by WrapText)
    EXPECT_EQ(tm->ControllerErrorText(err(3, 0, 5, 0x130)).str(),
              tm->WrapText(GwString(bad + ":\nAxis " + bad + ", step 3"), 56).str());
    EXPECT_EQ(tm->ControllerErrorText(err(3, 0, 6, 0x240)).str(),
              tm->WrapText(GwString(bad + ":\nStep 4, axis " + bad), 56).str());
    // e or f out of range: the fallback text, or nothing
    EXPECT_EQ(body(err(3, 0, 5, 0x050)), "\nFallback text");
    // Detail 0x500 gives f 5 and e 0, while 0x050 above gives f 0 and e 5. Code 5 has a fallback
    // text for such values; code 6 has none, so nothing follows the heading.
    EXPECT_EQ(body(err(3, 0, 6, 0x500)), "");
    // group 4, code 8: only bits 23..20 are the detail, and "/CR" breaks lines
    EXPECT_EQ(body(err(4, 0, 8, 0xF02)), "\nLine\nbreak\ntwice");
    // an entry that needs its exact detail, without one: unlisted
    EXPECT_EQ(tm->ControllerErrorText(err(5, 0, 1, 3)).str(), tm->GetErrorText(60).str());
    // This entry does not insist on its detail: 7 is accepted and left out of the text. Where no
    // entry fits, as for group 9 below, error text 60 is the whole answer, without a heading.
    EXPECT_EQ(body(err(5, 0, 2, 7)), "\nAxis stopped");
    EXPECT_EQ(tm->ControllerErrorText(err(9, 0, 1, 0)).str(), tm->GetErrorText(60).str());
}

// The mode picks the part: 0 the folder with its final separator, 1 the file name, 2 the drive, 3
// the extension without its dot, 4 the name without extension. An unknown mode or a null path
// gives an empty string.
TEST(ShellPaths, BuildPathModes)
{
    OTextManager t("", nullptr);
    const char* p = "/data/proj/demo.prj";
    EXPECT_STREQ(t.BuildPath(0, p).c_str(), "/data/proj/");
    EXPECT_STREQ(t.BuildPath(1, p).c_str(), "demo.prj");
    EXPECT_STREQ(t.BuildPath(2, "C:/proj/demo.prj").c_str(), "C:");
    EXPECT_STREQ(t.BuildPath(3, p).c_str(), "prj");
    EXPECT_STREQ(t.BuildPath(4, p).c_str(), "demo");
    // Mode 1 puts the dot between name and extension even when there is no extension, so callers
    // that compare names must expect "demo." here.
    EXPECT_STREQ(t.BuildPath(1, "/data/proj/demo").c_str(), "demo.");
    EXPECT_STREQ(t.BuildPath(7, p).c_str(), "");
    EXPECT_STREQ(t.BuildPath(0, nullptr).c_str(), "");
    // The extension is exchanged inside the caller's buffer, so the buffer must have room for a
    // longer one.
    char buf[64] = "/x/Anlage.txt";
    t.ReplaceExtension(buf, "PRJ");
    EXPECT_STREQ(buf, "/x/Anlage.PRJ");
}

TEST(ShellPaths, ShortenToLength)
{
    OTextManager t("", nullptr);
    EXPECT_STREQ(t.ShortenPathToLength("/data/demo.prj", 30).c_str(), "/data/demo.prj");
    // Without a separator there is no component to drop, so the name comes back whole although it
    // exceeds 30.
    EXPECT_STREQ(t.ShortenPathToLength("no_separator_but_much_longer_than_thirty", 30).c_str(),
                 "no_separator_but_much_longer_than_thirty");
    GwString s = t.ShortenPathToLength("C:/projects/customer/plant/line_7/station/demo.prj", 30);
    // the drive stays; components go until the rest and "..." fit
    EXPECT_STREQ(s.c_str(), "C:/.../line_7/station/demo.prj");
    // The drive's two characters may come on top of the 30. This result has exactly 30; keeping
    // "/plant" as well would make it 36.
    EXPECT_LE(s.length(), 32);
    EXPECT_STREQ(t.ShortenPathToLength("/home/user/projects/customer/plant/demo.prj", 30).c_str(),
                 "/.../customer/plant/demo.prj");
    OTextManager none("", nullptr);
    // With no window to measure against, the path is returned unchanged.
    EXPECT_STREQ(none.ShortenPath("/a/b/c/d", nullptr).c_str(), "/a/b/c/d");
}

// Breaks already in the text stay and start a new count. A line is otherwise broken at a blank,
// which the break replaces, and a word longer than the width is cut: 18 characters at width 8 give
// "abcdefgh", "ijklmnop" and "qr". A line that fills the width exactly gets a break even at the
// end of the text.
TEST(ShellPaths, WrapText)
{
    OTextManager t("", nullptr);
    const struct
    {
        const char* in;
        unsigned width;
        const char* out;
    } cases[] = {
        {"short\ntext", 20, "short\ntext"},
        {"abc def ghi jkl", 8, "abc def\nghi\njkl"},
        {"abcdefgh", 8, "abcdefgh\n"},
        {"abcdefghijklmnop qr", 8, "abcdefgh\nijklmnop\nqr"},
        {"ab\ncdefgh ijklm", 8, "ab\ncdefgh\nijklm"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(t.WrapText(c.in, c.width).c_str(), c.out) << c.in;
}

TEST(ShellFiles, ExistDeleteAndDirectories)
{
    tamtest::TempDir dir("files");
    OTextManager t("", nullptr);
    std::string f = (dir / "a.txt").string();
    EXPECT_EQ(t.FileExists(f.c_str()), 0);
    tamtest::WriteFile(f, "x");
    EXPECT_EQ(t.FileExists(f.c_str()), 1);
    // A copy is expected to answer 0, whereas the delete and directory calls answer 1 when they
    // have done their work.
    EXPECT_EQ(t.CopyFile(f.c_str(), (dir / "b.txt").string().c_str()), 0);
    EXPECT_EQ(t.DeleteFile(f.c_str()), 1);
    EXPECT_EQ(t.DeleteFile(""), 0);
    std::string sub = (dir / "sub").string();
    EXPECT_EQ(t.MakeDirectory(sub.c_str()), 1);
    EXPECT_EQ(t.DirectoryExists(sub.c_str()), 1);
    EXPECT_EQ(t.RemoveDirectory(sub.c_str()), 1);
    EXPECT_EQ(t.DirectoryExists(sub.c_str()), 0);
    std::string today = t.ToDay();
    // Only the length and the first dot are checked, so the test does not depend on the day it
    // runs.
    EXPECT_EQ(today.size(), 10u);
    EXPECT_EQ(today[2], '.');
}

TEST_F(ShellTextService, ListedFilesAreDeletedOnRequest)
{
    tamtest::TempDir dir("listed");
    std::string f = (dir / "old.din").string();
    tamtest::WriteFile(f, "x");
    tm->AddFileToDelete(f.c_str());
    tm->DeleteListedFiles(0);
    EXPECT_EQ(tm->FileExists(f.c_str()), 1);
    // Added again so that the second call has its entry whether or not the call with 0 emptied the
    // list. The argument decides about the file on disk: 0 leaves it, 1 deletes it.
    tm->AddFileToDelete(f.c_str());
    tm->DeleteListedFiles(1);
    EXPECT_EQ(tm->FileExists(f.c_str()), 0);
    EXPECT_EQ(tm->DeleteList()->item_count(), 0);
}

TEST_F(ShellTextService, ClipboardRoundTrip)
{
    // The text has Windows line ends and contains the clipboard form's own marker line, so it
    // comes back unchanged only if the marker is recognised at the start alone.
    const GwString program = "[PROG]\r\nN001 G01 X10\r\n%KORVAN%\r\n";
    ASSERT_EQ(tm->CopyToClipboard(3503, program), 1);
    int type = -1;
    GwString text;
    ASSERT_EQ(tm->PasteFromClipboard(&type, text), 1);
    EXPECT_EQ(type, 3503);
    EXPECT_STREQ(text.c_str(), program.c_str());
    // objects without a kind are not copied and leave the clipboard as it was
    EXPECT_EQ(tm->CopyToClipboard(3506, "controller"), 0);
    EXPECT_EQ(tm->CopyToClipboard(3502, "positions"), 0);
    ASSERT_EQ(tm->PasteFromClipboard(&type, text), 1);
    EXPECT_EQ(type, 3503);
    // plain text of another program, even in our form, is never pasted
    pf::clipboard_set_text("%KORVAN%\n1007\nplain");
    EXPECT_EQ(tm->PasteFromClipboard(&type, text), 0);
    // A refused paste also resets both results, so the 3503 and the program text from the paste
    // before do not linger.
    EXPECT_EQ(type, 0);
    EXPECT_STREQ(text.c_str(), "");
    OZWATamsioManager m(nullptr);
    int t2 = 0;
    GwString out;
    // Parse wants the marker line, a line with a known number, then the text. The number 1008 is
    // not accepted, and neither is a blank after the marker. In the last case 1004 becomes type
    // 3510, and everything after the second line break is kept, including further breaks.
    EXPECT_EQ(m.Parse("%KORVAN%\n1008\nx", &t2, out), 0);
    EXPECT_EQ(m.Parse("%KORVAN% \n1007\nx", &t2, out), 0);
    EXPECT_EQ(m.Parse("%KORVAN%\n1004\naxis\nmore", &t2, out), 1);
    EXPECT_EQ(t2, 3510);
    EXPECT_STREQ(out.c_str(), "axis\nmore");
}
} // namespace
