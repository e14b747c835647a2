// The printer's device: jobs into PDF files and the preview, world coordinates in millimetres,
// the print dialog under the test responder, and a printer that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gw/gwcore.h"
#include "gw/gwprinter.h"
#include "gw/gwtest.h"
#include "tests/support/pdf_text.h"
#include "tests/support/temp_dir.h"

namespace
{
namespace fs = std::filesystem;

class PrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gwtest::reset();
        gwtest::enable(true);
    }
    void TearDown() override
    {
        gwtest::reset();
        gwtest::enable(false);
    }
    // A job in millimetres on A4 with one numbered line per page.
    static int print_pages(GwPrinterDC& dc, int pages)
    {
        if (!dc.start_job("test job"))
            return 0;
        dc.set_wc_rect(0, 0, dc.paper_width_mm(), dc.paper_height_mm());
        dc.set_font("Sans", 10);
        for (int i = 1; i <= pages; ++i)
        {
            if (!dc.start_page())
                return -i;
            dc.wc_text(20, 30, ("page body " + std::to_string(i)).c_str());
            dc.set_text_alignment(GwALIGN_RIGHT);
            dc.wc_text(190, 280, "right end");
            dc.set_text_alignment(GwALIGN_LEFT);
            dc.wc_line(20, 32, 190, 32);
            dc.end_page();
        }
        return dc.end_job();
    }
    tamtest::TempDir dir{"printer"};
};

TEST_F(PrinterTest, PdfJobHasOnePageOfTextPerPageStarted)
{
    GwPrinterDC dc;
    std::string pdf = (dir / "out.pdf").string();
    dc.set_destination(GwPrinterDC::kToPdfFile, pdf.c_str());
    ASSERT_EQ(print_pages(dc, 3), 1) << dc.error();
    EXPECT_EQ(dc.page_count(), 3);
    auto pages = tamtest::pdf_pages(pdf);
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(pages[i].find("page body " + std::to_string(i + 1)), std::string::npos) << pages[i];
        EXPECT_NE(pages[i].find("right end"), std::string::npos);
    }
    ASSERT_TRUE(tamtest::pdf_page_png(pdf, 1, (fs::path(TAM_BIN_DIR) / ".." / "printer_page").string()));
}

TEST_F(PrinterTest, MillimetresAreTheSameOnEveryDevice)
{
    // A4 portrait: the world is the paper, whatever the device's resolution
    GwPrinterDC pdfDc, previewDc;
    pdfDc.set_destination(GwPrinterDC::kToPdfFile, (dir / "m.pdf").string().c_str());
    previewDc.set_destination(GwPrinterDC::kToPreview);
    double w[2], h[2];
    GwPrinterDC* dcs[] = {&pdfDc, &previewDc};
    for (int i = 0; i < 2; ++i)
    {
        GwPrinterDC& dc = *dcs[i];
        ASSERT_TRUE(dc.start_job("m"));
        ASSERT_TRUE(dc.start_page());
        // the printable width in mm from the device, as a page set-up computes it
        double mm = (dc.dev_width() - 1) / (double)dc.resolution() * 25.4;
        EXPECT_NEAR(mm, 210.0, 0.5);
        dc.set_wc_rect(0, 0, 210, 297);
        EXPECT_DOUBLE_EQ(dc.wc_width(), 210);
        EXPECT_DOUBLE_EQ(dc.wc_height(), 297);
        dc.set_font("Sans", 10);
        ASSERT_TRUE(dc.wc_text_extent("ABCD", w[i], h[i]));
        dc.end_page();
        dc.abort_job();
    }
    // a 10 point font is about 3.5 mm; a text's width follows the font, not the device
    EXPECT_GT(h[0], 3.0);
    EXPECT_LT(h[0], 6.0);
    EXPECT_NEAR(w[0], w[1], w[0] * 0.1);
    EXPECT_NEAR(h[0], h[1], h[0] * 0.1);
    EXPECT_FALSE(fs::exists(dir / "m.pdf")) << "a dropped job writes nothing";
}

TEST_F(PrinterTest, FailedOutputKeepsTheOldFileAndSaysWhy)
{
    struct Case
    {
        const char* what;
        int failPage;
        bool failEnd;
        int expect; // print_pages' answer
    } cases[] = {
        {"job refused", 0, false, 0},
        {"second page refused", 2, false, -2},
        {"printer gives up at the end", -1, true, 0},
    };
    std::string pdf = (dir / "old.pdf").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            std::ofstream(pdf) << "old contents";
        }
        gwtest::fail_printer(c.failPage, c.failEnd);
        {
            GwPrinterDC dc;
            dc.set_destination(GwPrinterDC::kToPdfFile, pdf.c_str());
            EXPECT_EQ(print_pages(dc, 3), c.expect);
            EXPECT_FALSE(dc.error().empty());
        }
        gwtest::fail_printer(-1);
        std::ifstream in(pdf);
        std::string s((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(s, "old contents");
    }
    // a folder that does not exist
    GwPrinterDC dc;
    std::string bad = (dir / "no" / "such" / "x.pdf").string();
    dc.set_destination(GwPrinterDC::kToPdfFile, bad.c_str());
    EXPECT_EQ(print_pages(dc, 1), 0);
    EXPECT_NE(dc.error().find(bad), std::string::npos);
    EXPECT_FALSE(fs::exists(bad));
}

TEST_F(PrinterTest, DialogAnswersChooseTheOutput)
{
    std::string pdf = (dir / "d.pdf").string();
    gwtest::respond_print("");
    gwtest::respond_print(pdf);
    gwtest::respond_print("preview:");
    GwPrinterDC dc;
    EXPECT_EQ(dc.dialog(nullptr), 0);
    EXPECT_EQ(dc.dialog(nullptr), 1);
    EXPECT_EQ(dc.destination(), GwPrinterDC::kToPdfFile);
    EXPECT_EQ(dc.output_name(), pdf);
    EXPECT_EQ(dc.dialog(nullptr), 1);
    EXPECT_EQ(dc.destination(), GwPrinterDC::kToPreview);
    // without an answer the dialog counts as cancelled
    EXPECT_EQ(dc.dialog(nullptr), 0);
    ASSERT_EQ(gwtest::log().size(), 4u);
    EXPECT_EQ(gwtest::log()[0].resource, "IDD_PRINTDIALOG");
    EXPECT_EQ(gwtest::log()[3].result, -1);
}

TEST_F(PrinterTest, PreviewShowsEveryPage)
{
    std::string png = (fs::path(TAM_BIN_DIR) / ".." / "printer_preview.png").string();
    bool grabbed = false;
    gwtest::respond("IDD_PRINTPREVIEW", [&](GwCore*) { grabbed = gwtest::grab_preview(png.c_str()); });
    GwPrinterDC dc;
    dc.set_destination(GwPrinterDC::kToPreview);
    ASSERT_EQ(print_pages(dc, 2), 1);
    EXPECT_TRUE(grabbed);
    ASSERT_FALSE(gwtest::log().empty());
    EXPECT_EQ(gwtest::log().back().resource, "IDD_PRINTPREVIEW");
    EXPECT_EQ(gwtest::log().back().result, 2); // pages shown
}
} // namespace

// Text on paper is measured in the paper's pixels: what a chart sizes from a font's height (its
// markers, its legend) comes out the same size as on the screen, not a few printer dots.
TEST_F(PrinterTest, TextIsMeasuredInThePrintersPixels)
{
    GwPrinterDC dc;
    dc.set_destination(GwPrinterDC::kToPdfFile, (dir / "measure.pdf").string().c_str());
    ASSERT_TRUE(dc.start_job("measure"));
    ASSERT_TRUE(dc.start_page());
    dc.set_font("Sans", 10);
    const double tenPoints = 10.0 / 72.0 * dc.dpi_y(); // in the printer's pixels
    EXPECT_GT(dc.dpi_y(), 200);
    EXPECT_GE(dc.text_height(), 0.8 * tenPoints);
    EXPECT_LE(dc.text_height(), 2.0 * tenPoints);
    EXPECT_GE(dc.text_width("MMMMMMMMMM"), 2.0 * tenPoints);
    dc.end_page();
    EXPECT_EQ(dc.end_job(), 1);
}
