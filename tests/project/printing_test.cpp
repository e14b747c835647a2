// Printing the project documentation into PDF files: the text of every page, the page breaks of a
// long program, the parts the selection dialog chooses, the position list table, and a printer
// that fails or a dialog that is cancelled, which leave the project as it was.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "DINPROG/dinfile.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "DINPROG/programs.h"
#include "framework/commands.h"
#include "prj_fixture.h"
#include "project/projekt_drucken.h"
#include "tests/support/pdf_text.h"

using namespace prjtest;

namespace
{
// Gives the printed labels fixed wording, so the tests can search the pages for it. A number
// missing from the table goes on to Texts: 265 yields "Page", while 10, which the title check asks
// for, comes from the fixture's own lookup.
GwString PrintTexts(int n)
{
    static const std::map<int, const char*> t = {{1, "Program text"},
                                                 {54, "Program"},
                                                 {66, "No."},
                                                 {67, "Name"},
                                                 {68, "Text"},
                                                 {69, "X"},
                                                 {70, "Y"},
                                                 {71, "Z"},
                                                 {72, "U"},
                                                 {87, "Start/stop"},
                                                 {96, "Record"},
                                                 {194, "Folder"},
                                                 {262, "Title"},
                                                 {263, "Description"},
                                                 {264, "File"},
                                                 {265, "Page"},
                                                 {266, "Date"},
                                                 {269, "Number"},
                                                 {284, "Controller type"},
                                                 {285, "Slot"},
                                                 {290, "DIN"},
                                                 {328, "Operating mode"}};
    auto it = t.find(n);
    return it == t.end() ? Texts(n) : GwString(it->second);
}

// Filled by record_print_box and emptied in SetUp, so that a test sees only its own messages.
std::vector<std::string> g_printBoxes;
// Takes the place of the message service: it shows nothing, keeps the box as "id: text" and
// answers 8 at once. A null id is stored as an empty one.
int record_print_box(const char* id, const GwString& text, unsigned long, GwCore*)
{
    g_printBoxes.push_back(std::string(id ? id : "") + ": " + text.c_str());
    return 8;
}

// Axis parameters in the form the hardware page reads: tabs part the fields and a newline ends the
// row. "Stroke\t100.0\tmm" has to come out as three spaced columns.
GwString axis_text(PDCcKAchse*)
{
    return GwString("*****\tAxis data\nStroke\t100.0\tmm\nSpeed\t2.50\tm/s\n");
}

// The same format with a label and a value too long to share one printed line comfortably, which
// forces the wrapping.
GwString long_axis_text(PDCcKAchse*)
{
    return GwString(
        "*****\tMeasuring\n"
        "Measuring system of the integrated axis interface board\tIntegrated incremental encoder\t-\n"
        "Reference\tSearch the switch, then the zero pulse\tmm\n"
        "Speed\t2.50\tm/s\n");
}

// Takes off leading blanks only; a line of nothing but blanks becomes empty. Blanks at the end
// stay and count in comparisons.
std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

bool has(const std::string& page, const std::string& text)
{
    return page.find(text) != std::string::npos;
}

// Gives each test a fresh project "Demo" in a temporary folder, with labels, messages and axis
// parameters under the test's control and one PDF path for the output.
class Printing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_printBoxes.clear();
        gwtest::reset();
        PSetTextLookup(PrintTexts);
        PPrjInstallServices();
        // Read after the services are installed and before any is replaced, so that TearDown puts
        // back the full set.
        saved = PPrjGetDienste();
        // the programs' services may have been taken back by an earlier test of this executable
        DinProgInstallServices();
        o.createNew(dir.file("demo.prj"), "Demo", "First line\nSecond line");
        // Works on a copy of the current set: only the two entries below are exchanged, the others
        // keep their installed functions.
        PPrjDienste d = PPrjGetDienste();
        d.message = record_print_box;
        d.axisParameterText = axis_text;
        PPrjSetDienste(d);
        ASSERT_NE(nullptr, o.p()->printConcept);
        pdf = dir.file("out.pdf");
    }
    // The project is closed while the test's services are still in place, so a message raised by
    // closing is recorded too. After that the services, the text lookup and the printer go back to
    // their normal state for the next test.
    void TearDown() override
    {
        o.close();
        PPrjSetDienste(saved);
        PSetTextLookup(Texts);
        gwtest::fail_printer(-1);
        gwtest::reset();
    }
    // Writes a program file where the project's editor expects number n, enters it in the project
    // and returns its editor window. The file must exist before it is entered. The check is an
    // EXPECT because a fatal gtest assertion cannot be used in a function that returns a value.
    PCcVKDEditor* program(int n, const char* title, const std::string& code)
    {
        PDCcKEditor* ed = o.p()->editor;
        std::string path = ed->ProgramPath(n).str();
        std::filesystem::create_directories(o.p()->folder.str());
        EXPECT_TRUE(DinWriteProgramFile(path, "h", 1, n, 0, title, " ", code));
        ed->bNeuesProgrammEinfuegen(1, path.c_str());
        return ed->op_EditorFenster->FindEditor(n);
    }
    // Reads the PDF anew on every call, so it has to follow the print command.
    std::vector<std::string> pages() { return tamtest::pdf_pages(pdf); }
    // the page number in each page's footer
    static int footer_page(const std::string& page)
    {
        // Takes the first "Page" followed by a number: "Page 3" gives 3, and a page without one
        // gives -1, which no expected number equals.
        std::smatch m;
        static const std::regex re("Page ([0-9]+)");
        return std::regex_search(page, m, re) ? std::stoi(m[1]) : -1;
    }

    TempDir dir;
    Open o;
    PPrjDienste saved;
    std::string pdf;
    // Passed to every menu command here, as if the entry had been chosen.
    GwEvent activate{GwCB_ACTIVATE};
};
} // namespace

TEST_F(Printing, LongProgramBreaksOntoPagesAndKeepsEveryLineWhole)
{
    std::string code;
    for (int i = 1; i <= 500; ++i)
    {
        char line[64];
        std::snprintf(line, sizeof line, "N%04d G01 X%d.00 ; line %d\n", i * 10, i, i);
        code += line;
        if (i == 250)
            code += "\n"; // an empty line stays an empty line
        if (i == 300)
            code += "LONG012345678901234567890123456789" + std::string(300, 'x') + "END\n";
    }
    PCcVKDEditor* e = program(7, "Seven", code);
    ASSERT_NE(nullptr, e);
    // The answer has to be waiting before Print is called, since the print dialog comes up inside
    // that call.
    gwtest::respond_print(pdf);
    EXPECT_EQ(1, e->Print(o.p()));
    std::vector<std::string> p = pages();
    ASSERT_GE(p.size(), 9u) << "500 lines need several pages";

    int next = 1; // the next program line expected
    std::string longLine;
    // Kept outside the page loop together with longLine, so a wrapped line is still being
    // collected when a new page begins.
    bool inLong = false;
    for (size_t k = 0; k < p.size(); ++k)
    {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        EXPECT_EQ(footer_page(p[k]), (int)k + 1);
        EXPECT_TRUE(has(p[k], "Tamsio - "));
        EXPECT_TRUE(has(p[k], "Project: Demo"));
        for (const std::string& raw : tamtest::page_lines(p[k]))
        {
            std::string l = trim(raw);
            // Every piece after the "LONG" start is appended until one ends in "END". The pieces
            // are joined with nothing between them, so a lost or doubled character shows up in the
            // final comparison.
            if (inLong)
            {
                longLine += l;
                if (l.size() >= 3 && l.compare(l.size() - 3, 3, "END") == 0)
                    inLong = false;
                continue;
            }
            if (l.rfind("LONG", 0) == 0)
            {
                longLine = l;
                inLong = l.find("END") == std::string::npos;
                continue;
            }
            std::smatch m;
            // The pattern covers the whole line, so headers and footers are passed over, and a
            // program line that was cut or run into another is not counted.
            static const std::regex re("^N([0-9]{4}) G01 X([0-9]+)\\.00 ; line ([0-9]+)$");
            if (std::regex_match(l, m, re))
            {
                EXPECT_EQ(std::stoi(m[3]), next) << l;
                // Continues from the number just read instead of counting up, so one missing line
                // gives one failure: if 7 is lost, 8 fails against 7 and 9 is expected next.
                next = std::stoi(m[3]) + 1;
            }
        }
    }
    EXPECT_EQ(next, 501) << "every line once, in order";
    EXPECT_EQ(longLine, "LONG012345678901234567890123456789" + std::string(300, 'x') + "END")
        << "a line wider than the page goes on below, nothing is cut";
    // the header of the program on the first page
    EXPECT_TRUE(has(p[0], "Program:"));
    EXPECT_TRUE(has(p[0], "Seven"));
    EXPECT_TRUE(has(p[0], "Program text:"));
    // program() hands over a single blank after the title, and the header is expected to show a
    // dash in its place.
    EXPECT_TRUE(std::regex_search(p[0], std::regex("Description:\\s+-")));
    // Leaves a picture of the first page beside the binaries' folder for looking at; its result is
    // not checked.
    tamtest::pdf_page_png(pdf, 1, (std::filesystem::path(TAM_BIN_DIR) / ".." / "print_program").string());
}

TEST_F(Printing, ProjectPrintoutHasEveryChosenPartInOneJob)
{
    // One controller with one axis is enough to bring the text of axis_text onto the hardware
    // page.
    PDCcKQMC400* c = o.p()->hardware->CreateController(0);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->strands[0]->AddAxis(GwString()));
    program(3, "Three", "N10 G01 X1\n");
    program(5, "Five", "N10 G01 X5\n");
    // The list gets its page only once it has a file. Row 0 sets just X, with 65536 in the other
    // three coordinates, and row 1 sets all four but has a blank text, so both kinds of dash can
    // be checked.
    ASSERT_TRUE(PosWriteListFile(o.p()->positionList->gwsPfad.str(), "header",
                                 "0,START,10.00,65536,65536,65536,first position\n1,END,1,2,3,4, \n"));
    // Taken after the controller, the programs and the list are in place, so that only the
    // printing lies between the two readings.
    const int modified = o.p()->modified;

    // OK is pressed without touching a toggle, which tests the dialog's initial choice: all parts.
    gwtest::respond_button("DF_PROJEKT_DRUCK", "PB_OK");
    gwtest::respond_print(pdf);
    o.p()->ControlAktiviert(kCmdPrintProject, MenuItem(), &activate, GwUD());
    std::vector<std::string> p = pages();
    // Names the dialogs that came up and their results, for the failure message below.
    std::string shown;
    for (const auto& s : gwtest::log())
        shown += s.resource + "=" + std::to_string(s.result) + " ";
    // Fatal on a wrong count, because the checks below index p[0] to p[4] directly.
    ASSERT_EQ(p.size(), 5u) << "information, hardware, two programs, position list; shown: " << shown
                            << (g_printBoxes.empty() ? "" : g_printBoxes[0]);
    for (size_t k = 0; k < p.size(); ++k)
        EXPECT_EQ(footer_page(p[k]), (int)k + 1) << "page numbers run through the job";
    EXPECT_EQ(tamtest::pdf_title(pdf), std::string(PrintTexts(10).c_str()) + ": Demo")
        << "the document is named as its pages' header names it";
    // project information
    EXPECT_TRUE(has(p[0], "Demo"));
    EXPECT_TRUE(has(p[0], "First line"));
    EXPECT_TRUE(has(p[0], "Second line"));
    EXPECT_TRUE(has(p[0], "Hardware:"));
    EXPECT_TRUE(has(p[0], "QMC400-CPU-4"));
    EXPECT_TRUE(has(p[0], "Software:"));
    // Numbers are printed with two digits, as in the file name: program 3 is listed as "03" with
    // prog_03.din.
    EXPECT_TRUE(std::regex_search(p[0], std::regex("03\\s+Three\\s+prog_03\\.din")));
    EXPECT_TRUE(std::regex_search(p[0], std::regex("05\\s+Five\\s+prog_05\\.din")));
    // hardware with the axis parameters
    EXPECT_TRUE(has(p[1], "Controller type:"));
    EXPECT_TRUE(has(p[1], "Axis data"));
    EXPECT_TRUE(std::regex_search(p[1], std::regex("Stroke\\s+100\\.0\\s+mm")));
    EXPECT_TRUE(std::regex_search(p[1], std::regex("Speed\\s+2\\.50\\s+m/s")));
    // programs from their files, in number order
    EXPECT_TRUE(has(p[2], "Three") && has(p[2], "N10 G01 X1"));
    EXPECT_TRUE(has(p[3], "Five") && has(p[3], "N10 G01 X5"));
    // the position list from its file: unset coordinates as "-", an empty text as "-"
    EXPECT_TRUE(has(p[4], "Position list"));
    EXPECT_TRUE(
        std::regex_search(p[4], std::regex("0\\s+START\\s+10\\.00\\s+-\\s+-\\s+-\\s+first position")));
    EXPECT_TRUE(std::regex_search(p[4], std::regex("1\\s+END\\s+1\\s+2\\s+3\\s+4\\s+-")));
    EXPECT_EQ(o.p()->modified, modified) << "printing changes nothing";
    EXPECT_TRUE(g_printBoxes.empty());
    tamtest::pdf_page_png(pdf, 2, (std::filesystem::path(TAM_BIN_DIR) / ".." / "print_hardware").string());
}

TEST_F(Printing, SelectionDialogChoosesTheParts)
{
    program(3, "Three", "N10 G01 X1\n");
    program(5, "Five", "N10 G01 X5\n");
    struct Case
    {
        const char* what;
        std::vector<const char*> off; // toggles switched off
        // Row index in SL_PROGRAMMLISTE; row 0 is program 3, so "Five" is what remains.
        int deselectRow;              // a program row taken out of the choice (-1 none)
        std::vector<const char*> expect;
        // With everything on there are 4: two program pages, with the project information and the
        // hardware making up the other two.
        size_t pages;
    } cases[] = {
        // the position list has no file yet: it is left out
        {"everything", {}, -1, {"Software:", "Three", "Five"}, 4},
        {"programs only", {"TB_PROJEKTINFO", "TB_HARDWARE", "TB_POSITIONSLISTE"}, -1, {"Three", "Five"}, 2},
        {"one program", {"TB_PROJEKTINFO", "TB_HARDWARE", "TB_POSITIONSLISTE"}, 0, {"Five"}, 1},
        {"nothing", {"TB_PROJEKTINFO", "TB_HARDWARE", "TB_POSITIONSLISTE", "TB_PROGRAMME"}, -1, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this the pages of the previous case would be read again, and "nothing" could not
        // be told from a print that took place.
        std::filesystem::remove(pdf);
        // Also empties the dialog log, whose size the last check of the loop relies on.
        gwtest::reset();
        bool allOffAfterDeselect = false;
        gwtest::respond(
            "DF_PROJEKT_DRUCK",
            [&](GwCore* w)
            {
                GwCore* list = w->child("SL_PROGRAMMLISTE");
                if (c.off.empty())
                    gw_grab_png(
                        w,
                        (std::filesystem::path(TAM_BIN_DIR) / ".." / "print_selection.png").string().c_str());
                for (const char* t : c.off)
                {
                    GwEvent ev(GwCB_VALUE);
                    ev.set_value(0);
                    // The value is set and the event then fired by hand, so that the dialog's own
                    // reaction to a toggle runs as it would for a user.
                    w->child(t)->set_value(0);
                    w->child(t)->fire(ev);
                }
                if (c.deselectRow >= 0)
                {
                    list->deselect_item(c.deselectRow);
                    list->fire(GwCB_SELECT);
                    // Read before OK is pressed, while the dialog is still there to be asked.
                    allOffAfterDeselect = w->child("TB_PROGRAMME")->value() == 0;
                }
                w->child("PB_OK")->fire(GwCB_ACTIVATE);
            });
        // Prepared even for the case that chooses nothing: a printer dialog would then be answered
        // and appear as a second log entry.
        gwtest::respond_print(pdf);
        o.p()->ControlAktiviert(kCmdPrintProject, MenuItem(), &activate, GwUD());
        std::vector<std::string> p = pages();
        ASSERT_EQ(p.size(), c.pages);
        std::string all;
        for (auto& s : p)
            all += s;
        for (const char* e : c.expect)
            EXPECT_TRUE(has(all, e)) << e;
        if (c.deselectRow >= 0)
        {
            EXPECT_TRUE(allOffAfterDeselect) << "a row taken out switches the all-programs toggle off";
            EXPECT_FALSE(has(all, "Three"));
        }
        if (c.pages == 0)
        {
            EXPECT_EQ(gwtest::log().size(), 1u) << "nothing chosen: no printer dialog";
        }
    }
}

TEST_F(Printing, PositionListTableFromItsWindow)
{
    PDCcKPositionsListeQMC400* l = o.p()->positionList;
    ASSERT_NE(nullptr, l);
    // The window is shown and its events are handled first, so the table exists before a row is
    // filled.
    l->op_Fenster->Show(1);
    gw_process_events();
    // Row 0 gets an X value, three unset coordinates and a text of 204 characters, far wider than
    // its column.
    ASSERT_EQ(1, l->op_Fenster->FillRow(
                     GwString("0,HOME,12.50,65536,65536,65536," + std::string(200, 'w') + "TAIL"), 1));
    gwtest::respond_print(pdf);
    l->ControlAktiviert(kCmdPrintPositionList, MenuItem(), &activate, GwUD());
    std::vector<std::string> p = pages();
    ASSERT_GE(p.size(), 2u) << "a hundred rows take more than one page";
    EXPECT_TRUE(std::regex_search(p[0], std::regex("No\\.\\s+Name\\s+X\\s+Y\\s+Z\\s+U\\s+Text")));
    // Accepts any further digits after 12.5, so the number of decimals shown is left open.
    EXPECT_TRUE(std::regex_search(p[0], std::regex("0\\s+HOME\\s+12\\.5\\d*\\s+-\\s+-\\s+-\\s+w+"))) << p[0];
    // the long text wraps inside its column and ends whole
    std::string joined;
    for (const std::string& raw : tamtest::page_lines(p[0]))
    {
        std::string t = trim(raw);
        // Searches for two letters, so that a lone "w" in some other word is not taken as part of
        // the text. On the row's first line this also drops the number, name and coordinates in
        // front. A last piece such as "wTAIL" has no "ww" and is caught by the branch for lines
        // ending in "TAIL".
        size_t w = t.find("ww");
        if (w != std::string::npos)
            joined += t.substr(w);
        else if (t == "TAIL" || (t.size() > 4 && t.compare(t.size() - 4, 4, "TAIL") == 0 && joined.size()))
            joined += t.substr(t.find_first_not_of(' '));
    }
    EXPECT_EQ(joined, std::string(200, 'w') + "TAIL");
    // Row 99 on the last page shows that the table was printed to its end.
    std::string last = p.back();
    EXPECT_TRUE(std::regex_search(last, std::regex("99\\s+POS99"))) << last;
}

TEST_F(Printing, CancelOrFailureLeavesTheProjectAsItWas)
{
    // One line of 12000 characters has to wrap over more than one page, or the case that refuses
    // page 2 would never reach its failure.
    PCcVKDEditor* e = program(4, "Four", std::string(12000, 'a') + "\n");
    const GwString text = e->Text();
    struct Case
    {
        const char* what;
        // Null means the fixture's PDF path, so the dialog is accepted and the failure comes from
        // the printer.
        const char* answer; // the print dialog's
        // 0 refuses the job itself, 1 the first page, 2 the second; -1 refuses none.
        int failPage;
        bool failEnd;
        // A cancelled dialog is the user's own choice and must stay silent; each printer failure
        // must give exactly one message.
        bool reported;
    } cases[] = {
        {"print dialog cancelled", "", -1, false, false},
        {"job refused", nullptr, 0, false, true},
        {"first page refused", nullptr, 1, false, true},
        {"a later page refused", nullptr, 2, false, true},
        {"printer gives up at the end", nullptr, -1, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Known content from before the print: a target that was emptied, replaced or partly
        // written no longer reads "old".
        WriteFile(pdf, "old");
        g_printBoxes.clear();
        const int modified = o.p()->modified;
        gwtest::respond_print(c.answer ? c.answer : pdf);
        gwtest::fail_printer(c.failPage, c.failEnd);
        // Cancelling and failing both return 0, against 1 for a finished print; only the message
        // tells them apart.
        EXPECT_EQ(0, e->Print(o.p()));
        // Switched off again before the checks, so the failure does not carry over.
        gwtest::fail_printer(-1);
        EXPECT_TRUE(ReadFile(pdf) == "old") << "the file is not half written";
        // Fatal on a wrong count, since the first entry is read next.
        ASSERT_EQ(g_printBoxes.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(g_printBoxes[0].rfind("MX_I_133: ", 0), 0u) << g_printBoxes[0];
        }
        EXPECT_EQ(o.p()->modified, modified);
        EXPECT_EQ(e->Text(), text);
    }
    // the selection dialog cancelled: no printer dialog at all
    gwtest::reset();
    gwtest::respond_button("DF_PROJEKT_DRUCK", "PB_ABBRUCH");
    o.p()->ControlAktiviert(kCmdPrintProject, MenuItem(), &activate, GwUD());
    ASSERT_EQ(gwtest::log().size(), 1u);
    EXPECT_EQ(gwtest::log()[0].resource, "DF_PROJEKT_DRUCK");
    EXPECT_TRUE(ReadFile(pdf) == "old");
}

TEST_F(Printing, PreviewShowsTheProjectInformation)
{
    std::string png = (std::filesystem::path(TAM_BIN_DIR) / ".." / "print_preview.png").string();
    // This answer leads to the preview window instead of a PDF file.
    gwtest::respond_print("preview:");
    // The picture has to be taken inside the response, while the preview is open.
    gwtest::respond("IDD_PRINTPREVIEW", [&](GwCore*) { EXPECT_TRUE(gwtest::grab_preview(png.c_str())); });
    o.p()->ControlAktiviert(kCmdPrintProjectInfo, MenuItem(), &activate, GwUD());
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(gwtest::log().back().resource, "IDD_PRINTPREVIEW");
    EXPECT_EQ(gwtest::log().back().result, 1);
    EXPECT_TRUE(g_printBoxes.empty());
}

TEST_F(Printing, ProgramEntryPrintsWhatTheEditorHolds)
{
    PCcVKDEditor* e = program(2, "Two", "N10 G01 X1\n");
    ASSERT_NE(nullptr, e);
    PDCcKEditor* ed = o.p()->editor;
    // Showing the editor and handling the events brings up its text control, which the test needs
    // in order to type into it.
    ed->op_EditorFenster->ShowEditor(2);
    gw_process_events();
    ASSERT_NE(nullptr, e->op_TextEditor);
    // Changes only the text on screen; the file still holds the single line N10, so finding N20 in
    // the PDF proves where the text was taken from.
    e->op_TextEditor->set_text("N10 G01 X1\nN20 G01 X2 ; not saved yet\n");
    // The menu command names no program, so the one to print has to be made active first.
    ed->SetActiveEditor(e);
    gwtest::respond_print(pdf);
    ed->ControlAktiviert(kCmdPrintProgram, MenuItem(), &activate, GwUD());
    std::vector<std::string> p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(has(p[0], "N20 G01 X2 ; not saved yet")) << p[0];
    EXPECT_TRUE(has(p[0], "Two"));
    EXPECT_TRUE(e->IsModified()) << "printing does not save";
}

// A long label wraps before its value, and a value too wide to share its line goes below: no word
// of either runs into the other.
TEST_F(Printing, LongLabelsAndValuesOfTheHardwarePagesDoNotOverlap)
{
    // Starts from the services SetUp left, so messages are still recorded; TearDown undoes this
    // change with the others.
    PPrjDienste d = PPrjGetDienste();
    d.axisParameterText = long_axis_text;
    PPrjSetDienste(d);
    PDCcKQMC400* c = o.p()->hardware->CreateController(0);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->strands[0]->AddAxis(GwString()));
    gwtest::respond_print(pdf);
    o.p()->ControlAktiviert(kCmdPrintHardware, MenuItem(), &activate, GwUD());
    std::vector<std::string> p = pages();
    ASSERT_FALSE(p.empty());
    std::string lines;
    // The line ends are kept so that the checks can hold a match to one printed line. Both values
    // in the next loop must therefore appear unbroken.
    for (const std::string& l : tamtest::page_lines(p[0]))
        lines += l + "\n";
    for (const char* whole : {"Integrated incremental encoder", "Search the switch, then the zero pulse"})
        EXPECT_TRUE(has(lines, whole)) << whole << " in\n" << lines;
    // Each word needs white space or an end of the text on both sides: "boardIntegrated" would
    // fail for "board".
    for (const char* word :
         {"Measuring", "system", "integrated", "interface", "board", "Reference", "Speed", "2.50"})
        EXPECT_TRUE(std::regex_search(lines, std::regex(std::string("(^|\\s)") + word + "(\\s|$)")))
            << word << " in\n"
            << lines;
    // the label's words stay in order, the value beside its first line
    EXPECT_TRUE(
        std::regex_search(lines, std::regex("Measuring system[^\\n]*\\s{2,}Integrated incremental encoder")))
        << lines;
    tamtest::pdf_page_png(pdf, 1,
                          (std::filesystem::path(TAM_BIN_DIR) / ".." / "print_hardware_long").string());
}
