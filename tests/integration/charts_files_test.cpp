// Measurement-data files, chart printing and the chart windows in the running tool, each reached
// through its menu entry.
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_app.h"
#include "charts/grafik_vw.h"
#include "charts/mda_info.h"
#include "charts/offset_dlg.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"
#include "tests/support/pdf_text.h"

using namespace integ;

namespace
{
bool enabled(const char* item, const char* submenu)
{
    GwCore* i = Item(item, submenu);
    return i && i->is_enabled();
}

// The page header's rule on the first page of a printed PDF, rendered at 300 dpi: its thickness in
// mm and its top in points from the page's top. The rule is the first row dark over half the width.
bool headerRule(const std::string& pdf, double& thickMm, double& topPt)
{
    const std::string base = pdf + ".rule";
    const std::string cmd =
        "pdftoppm -gray -png -r 300 -singlefile -f 1 -l 1 '" + pdf + "' '" + base + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0)
        return false;
    const QImage im(QString::fromStdString(base + ".png"));
    auto dark = [&](int y)
    {
        int n = 0;
        for (int x = 0; x < im.width(); ++x)
            n += qGray(im.pixel(x, y)) < 128;
        return n > im.width() / 2;
    };
    int y = 0;
    while (y < im.height() && !dark(y))
        ++y;
    int rows = 0;
    while (y + rows < im.height() && dark(y + rows))
        ++rows;
    thickMm = rows * 25.4 / 300;
    topPt = y * 72.0 / 300;
    return rows > 0;
}
// The top and bottom, in points from the page's top, of the first word `word` on the first page.
bool wordBox(const std::string& pdf, const std::string& word, double& top, double& bottom)
{
    const std::string cmd = "pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null";
    FILE* f = popen(cmd.c_str(), "r");
    if (!f)
        return false;
    std::string html;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        html.append(buf, n);
    pclose(f);
    std::smatch m;
    const std::regex re("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">" +
                        word + "</word>");
    if (!std::regex_search(html, m, re))
        return false;
    top = std::stod(m[1].str());
    bottom = std::stod(m[2].str());
    return bottom > top;
}

double firstPosition(PDCcKGTamsioGrafik* g, int sample)
{
    ODynObjArray* c = g->GetChannel(0, 0, 2);
    return c && c->Count() > sample ? c->ValueAt(sample) : -1;
}

int filesWalk(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app && G_op_Grafik);
    auto* g = static_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    GwCore* main = app->MainWindow()->Core();
    main->set_dimension(GwDimension(1000, 700));
    const char* fileItems[] = {"MI_MESSDATEN_SPEICHERN", "MI_MESSDATEN_SPEICHERN_UNTER",
                               "MI_MESSDATEN_EXPORT", "MI_MESSDATEN_INFO", "MI_DRUCKEN_ALLEGRAFIKEN"};
    const char* windowItems[] = {"MI_GRAFIK_SCHLIESSEN", "MI_GRAFIK_SYMBOLE", "MI_GRAFIK_WIEDERHERSTELLEN"};
    // nothing to save, show or print before an upload; a file can always be opened
    CHILD_CHECK(2, enabled("MI_MESSDATEN_OEFFNEN", "SU_DATEI"));
    for (const char* i : fileItems)
        CHILD_CHECK(3, !enabled(i, "SU_DATEI"));
    for (const char* i : windowItems)
        CHILD_CHECK(4, !enabled(i, "SU_FENSTER"));
    CHILD_CHECK(60, !enabled("MI_DATEN_SPEICHERN", "SU_ONLINE"));

    // the upload of axis X: its data can be saved, exported and shown; no chart is open yet
    CHILD_CHECK(5, g->LoadTraceFile(AxisDump(dir, 40, 1, true), nullptr, 1 << 0, nullptr));
    for (const char* i : fileItems)
        CHILD_CHECK(6, enabled(i, "SU_DATEI") == (std::string(i) != "MI_DRUCKEN_ALLEGRAFIKEN"));
    CHILD_CHECK(7, !enabled("MI_DRUCKEN_GRAFIK", "SU_DATEI"));
    CHILD_CHECK(61, enabled("MI_DATEN_SPEICHERN", "SU_ONLINE"));
    CHILD_CHECK(62, !enabled("TI_GRAFIK_LEGENDE", "SU_GRAFIK")); // no chart to show one on

    Choose("MI_GRAFIK_ST_XACHSE", "SU_GRAFIK");
    Choose("MI_GRAFIK_VS_XACHSE", "SU_GRAFIK");
    Choose("MI_GRAFIK_VT_XACHSE", "SU_GRAFIK");
    CHILD_CHECK(8, g->CountViews() == 3);
    const char* titles[] = {"Chart - s(t)", "Chart - v(s)", "Chart - v(t)"};
    for (int i = 0; i < 3; ++i)
        CHILD_CHECK(9, g->ViewAt(i) && g->ViewAt(i)->Core()->title().str() == titles[i]);
    CHILD_CHECK(38, G_op_StatusBar && G_op_StatusBar->Field(2)->text().str() == " Chart - v(t)");
    // the active chart takes Close and keeps Save away from the project
    CHILD_CHECK(10,
                enabled("MI_DRUCKEN_GRAFIK", "SU_DATEI") && enabled("MI_DRUCKEN_ALLEGRAFIKEN", "SU_DATEI"));
    CHILD_CHECK(11, !enabled("MI_SPEICHERN", "SU_DATEI") && enabled("MI_SCHLIESSEN", "SU_DATEI"));
    CHILD_CHECK(12, G_op_MenuBar->GetItemOwner("MI_SCHLIESSEN", "SU_DATEI") == g);
    for (const char* i : windowItems)
        CHILD_CHECK(13, enabled(i, "SU_FENSTER"));
    gw_process_events();
    gw_grab_png(main, TAM_TEST_OUT "/integ_charts_files.png");
    CHILD_CHECK(14, Dead("SU_DATEI").empty() && Dead("SU_FENSTER").empty() && Dead("SU_GRAFIK").empty());

    // the attribute dialogs of the active chart from the Charts menu, their buttons with it
    CHILD_CHECK(43, enabled("MI_GRAFIK_ACHSENATTRIBUTE", "SU_GRAFIK") &&
                        enabled("MI_GRAFIK_KURVENATTRIBUTE", "SU_GRAFIK") &&
                        G_op_ToolBar->GetButtonOwner("TBT_GRAFIK_ACHSENATTRIBUTE") == g &&
                        G_op_ToolBar->GetButtonOwner("TBT_GRAFIK_KURVENATTRIBUTE") == g);
    gwtest::reset();
    gwtest::respond_button("DF_KURVEN_ATTRIBUTE", "PB_ABBRUCH");
    Choose("MI_GRAFIK_KURVENATTRIBUTE", "SU_GRAFIK");
    gwtest::respond_button("DF_ACHSEN_ATTRIBUTE", "PB_ABBRUCH");
    Choose("MI_GRAFIK_ACHSENATTRIBUTE", "SU_GRAFIK");
    CHILD_CHECK(44, Shown("DF_KURVEN_ATTRIBUTE") && Shown("DF_ACHSEN_ATTRIBUTE"));
    // the chart's popup: "Change data..." opens the graph configuration of this chart
    PCcVKGrafik* chart = g->CurrentView();
    gwtest::respond_popup("MI_GRAFIK_P_CHANGE_DATA");
    gwtest::respond_button("DF_GRAFIK_KONFIG", "PB_ABBRUCH");
    gwtest::mouse(chart->DrawingArea(), gwtest::kMousePress, 2, 100, 100);
    CHILD_CHECK(45, Shown("DF_GRAFIK_KONFIG") && Shown("PM_GRAFIK_TAMSIO"));
    gwtest::respond_popup("MI_GRAFIK_P_USER_DEF");
    gwtest::respond_button("DF_GRAFIK_BENUTZER", "PB_ABBRUCH");
    gwtest::mouse(chart->DrawingArea(), gwtest::kMousePress, 2, 100, 100);
    CHILD_CHECK(46, Shown("DF_GRAFIK_BENUTZER"));
    // a legend typed in the legend dialog stands in the chart (the printed pages below show it)
    gw_process_events();
    const GwRectangle box = chart->LegendBox();
    const int lx = box.x() + box.width() / 2, ly = box.y() + box.height() / 2;
    gwtest::respond("DF_LEGENDEN_TEXT",
                    [](GwCore* w)
                    {
                        w->child("TX_LEGENDE")->set_text("Run 3\nload 20 kg");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    for (gwtest::MouseKind k :
         {gwtest::kMousePress, gwtest::kMouseRelease, gwtest::kMouseDoubleClick, gwtest::kMouseRelease})
        gwtest::mouse(chart->DrawingArea(), k, 1, lx, ly);
    CHILD_CHECK(47, Shown("DF_LEGENDEN_TEXT"));
    gw_process_events();
    gw_grab_png(chart->Core(), TAM_TEST_OUT "/integ_charts_legend.png");
    // the drawing, tick labels and all, ends above the horizontal scroll bar
    const GwPosition areaAt = chart->DrawingArea()->position(), barAt = chart->HScroll()->position();
    CHILD_CHECK(49, areaAt.y() + chart->DrawingArea()->dimension().height() <= barAt.y());
    chart->Core()->maximize();
    gw_process_events();
    gw_grab_png(chart->Core(), TAM_TEST_OUT "/integ_charts_maximised.png");
    chart->Core()->restore();
    gw_process_events();
    // the legend of the active chart goes off and comes back, and the entry shows it
    for (int shown : {0, 1})
    {
        Choose("TI_GRAFIK_LEGENDE", "SU_GRAFIK");
        CHILD_CHECK(63, g->CurrentView()->LegendShown() == (shown == 1));
        CHILD_CHECK(64, Item("TI_GRAFIK_LEGENDE", "SU_GRAFIK")->value() == shown);
        CHILD_CHECK(65, G_op_ToolBar->GetButtonValue("TBT_GRAFIK_LEGENDE") == shown);
    }

    // saved under a name typed without extension, exported as text
    gwtest::respond_file((dir / "run1").string());
    Choose("MI_MESSDATEN_SPEICHERN_UNTER", "SU_DATEI");
    const std::string mda = (dir / "run1.MDA").string();
    CHILD_CHECK(15,
                std::ifstream(mda).good() && g->OnlineFile() == mda && !g->Halter().Daten().At(0)->unsaved);
    gwtest::reset();
    gwtest::respond_file((dir / "run1.DAT").string());
    Choose("MI_MESSDATEN_EXPORT", "SU_DATEI");
    CHILD_CHECK(16, ReadFile(dir / "run1.DAT") == g->Halter().Daten().At(0)->TextExport());
    // the selector proposes the data's own name with ".DAT"
    const std::vector<gwtest::Shown>& asked = gwtest::log();
    CHILD_CHECK(66, !asked.empty() && asked.back().resource == "IDD_FILESELECTOR" &&
                        asked.back().proposed == "run1.DAT");
    // every line of the file ends in CR LF, the axis parameters' lines too
    {
        const std::string text = ReadFile(dir / "run1.DAT");
        std::size_t lone = std::string::npos;
        for (std::size_t i = 0; i < text.size() && lone == std::string::npos; ++i)
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
                lone = i;
        CHILD_CHECK(67, lone == std::string::npos && text.find("\r\n") != std::string::npos);
    }
    // the traced axis's parameters follow its heading, as the axis dialog prints them
    const std::string dat = ReadFile(dir / "run1.DAT");
    const std::size_t heading = dat.find("r Achse:   \t0\r\n");
    if (heading == std::string::npos || dat.compare(heading + 15, 6, "*****\t") != 0)
        std::fprintf(stderr, "export begins:\n%s\n", dat.substr(0, 300).c_str());
    CHILD_CHECK(40, heading != std::string::npos && dat.compare(heading + 15, 6, "*****\t") == 0);

    // a damaged file is refused with a message and the charts keep their data
    WriteFile(dir / "cut.MDA", ReadFile(mda).substr(0, ReadFile(mda).size() / 2));
    WriteFile(dir / "empty.MDA", std::string("\x05\x00@MDAVxx", 9) + std::string(40, '\x7f'));
    WriteFile(dir / "noise.MDA", "no measurement file at all");
    for (const char* bad : {"cut.MDA", "empty.MDA", "noise.MDA", "missing.MDA"})
    {
        gwtest::reset();
        gwtest::respond_file((dir / bad).string());
        Choose("MI_MESSDATEN_OEFFNEN", "SU_DATEI");
        CHILD_CHECK(17, Shown("MX_I_101") || Shown("MX_I_102"));
        CHILD_CHECK(18, g->OnlineFile() == mda && firstPosition(g, 3) == 9.0);
        CHILD_CHECK(19, g->ViewAt(0)->CurveCount() == 1 && g->Halter().Daten().At(1) == nullptr);
    }

    // Save writes the data back to the file they came from without asking
    const std::string saved = ReadFile(mda);
    std::remove(mda.c_str());
    gwtest::reset();
    Choose("MI_MESSDATEN_SPEICHERN", "SU_DATEI");
    CHILD_CHECK(37, !Shown("IDD_FILESELECTOR") && ReadFile(mda) == saved);

    // a new upload; a file opened goes beside it into data slot 1, and the charts keep the upload
    CHILD_CHECK(20, g->LoadTraceFile(AxisDump(dir, 40, 10, true), nullptr, 1 << 0, nullptr));
    CHILD_CHECK(21,
                g->ViewAt(0)->CurveCount() == 1 && firstPosition(g, 3) == 90.0 && g->OnlineFile().empty());
    gwtest::reset();
    gwtest::respond_file(mda);
    Choose("MI_MESSDATEN_OEFFNEN", "SU_DATEI");
    const OAchsMessDaten* opened = g->Halter().Daten().At(1);
    ODynObjArray* fromFile = g->GetChannel(1, 0, 2);
    CHILD_CHECK(22, !Shown("MX_W_031") && opened && opened->name.str() == mda);
    CHILD_CHECK(23, firstPosition(g, 3) == 90.0 && fromFile && fromFile->ValueAt(3) == 9.0);
    for (int i = 0; i < 3; ++i)
        CHILD_CHECK(24, g->ViewAt(i)->CurveCount() == 1 && g->ViewAt(i)->YAxis(0)->CurveAt(0)->YChannel() ==
                                                               g->GetChannel(0, 0, i == 0 ? 2 : 3));

    // every chart in one job, a page each with the page header and the legend
    const std::string pdf = (dir / "charts.pdf").string();
    gwtest::respond_print(pdf);
    Choose("MI_DRUCKEN_ALLEGRAFIKEN", "SU_DATEI");
    const std::vector<std::string> pages = tamtest::pdf_pages(pdf);
    if (pages.size() != 3)
        std::fprintf(stderr, "%zu pages\n", pages.size());
    CHILD_CHECK(25, pages.size() == 3);
    for (const std::string& p : pages)
        if (p.find("Tamsio /") == std::string::npos || p.find("X(0)") == std::string::npos)
            std::fprintf(stderr, "page without header or legend:\n%s\n", p.c_str());
    for (const std::string& p : pages)
        CHILD_CHECK(26, p.find("Tamsio /") != std::string::npos && p.find("X(0)") != std::string::npos);
    CHILD_CHECK(48, std::any_of(pages.begin(), pages.end(),
                                [](const std::string& p) {
                                    return p.find("Run 3") != std::string::npos &&
                                           p.find("load 20 kg") != std::string::npos;
                                }));
    tamtest::pdf_page_png(pdf, 1, TAM_TEST_OUT "/integ_charts_print_page.png");
    // the header's rule: a thin line under the header text, not a bar through it
    double ruleMm = 0, ruleTop = 0, textTop = 0, textBottom = 0;
    CHILD_CHECK(68, headerRule(pdf, ruleMm, ruleTop) && wordBox(pdf, "Tamsio", textTop, textBottom));
    std::fprintf(stderr,
                 "header rule %.2f mm thick, its top at %.1f pt; the header text from %.1f to %.1f pt\n",
                 ruleMm, ruleTop, textTop, textBottom);
    CHILD_CHECK(69, ruleMm <= 0.4);
    CHILD_CHECK(70, ruleTop >= textTop + 0.75 * (textBottom - textTop));
    // the active chart alone, to the preview
    gwtest::respond_print("preview:");
    gwtest::respond("IDD_PRINTPREVIEW",
                    [](GwCore*) { gwtest::grab_preview(TAM_TEST_OUT "/integ_charts_preview.png"); });
    Choose("MI_DRUCKEN_GRAFIK", "SU_DATEI");
    // a PDF file that cannot be written is said, and no file is left
    gwtest::reset();
    const std::string unwritable = (dir / "no-such-folder" / "chart.pdf").string();
    gwtest::respond_print(unwritable);
    Choose("MI_DRUCKEN_GRAFIK", "SU_DATEI");
    CHILD_CHECK(42, Shown("MX_I_133") && !std::ifstream(unwritable).good());

    // the information window lists the online data and every open file
    Choose("MI_MESSDATEN_INFO", "SU_DATEI");
    GwVwMDA* info = g->Info();
    CHILD_CHECK(27, info && info->Core() && info->Core()->is_visible());
    GwCore* list = info->Core()->child("SL_MDA_INFO");
    CHILD_CHECK(28, list && list->item_count() > 5 && list->item_text(0).str() == ">>>>> Achse:\t0");
    CHILD_CHECK(41, list->item_text(1).str().rfind("*****\t", 0) == 0); // the axis parameters
    gw_process_events();
    gw_grab_png(info->Core(), TAM_TEST_OUT "/integ_charts_info.png");
    info->Core()->hide();

    // the scaling dialog: typed letters that are no hexadecimal digit stay out of the mask
    {
        // the view goes before its window, as the dialog's opener lets it go
        auto* view = new GwVwDOffset("DF_OFFSET", main);
        GwVwDOffset& dlg = *view;
        dlg.xOffset = 0.5, dlg.yFactor = 2.0, dlg.mask = 0xFF;
        std::string typed;
        gwtest::respond("DF_OFFSET",
                        [&](GwCore* w)
                        {
                            GwCore* mask = w->child("FB_Y_MASKE");
                            auto* edit = static_cast<QLineEdit*>(mask->window());
                            edit->setText("0x"); // as left of the text Fill wrote
                            edit->end(false);
                            edit->setFocus();
                            QTest::keyClicks(edit, "1xg2fZ");
                            typed = mask->text().str();
                            gw_grab_png(w, TAM_TEST_OUT "/integ_charts_offset.png");
                            GwEvent ok(GwCB_ACTIVATE);
                            w->child("PB_OK")->fire(ok);
                        });
        CHILD_CHECK(29, dlg.Core()->go() == 6);
        if (typed != "0x12f")
            std::fprintf(stderr, "the mask field took \"%s\"\n", typed.c_str());
        CHILD_CHECK(30, typed == "0x12f" && dlg.mask == 0x12F);
        GwCore* window = dlg.Core();
        delete view;
        window->destroy();
    }

    // File > Close closes the active chart, Window > Close every chart the rest
    PCcVKGrafik* active = g->CurrentView();
    CHILD_CHECK(31, active != nullptr);
    Choose("MI_SCHLIESSEN", "SU_DATEI");
    gw_process_events();
    CHILD_CHECK(32, g->CountViews() == 2);
    g->SetCurrentView(g->ViewAt(g->ViewAt(0) ? 0 : 1));
    Choose("MI_GRAFIK_SCHLIESSEN", "SU_FENSTER");
    CHILD_CHECK(33, g->CountViews() == 0 && g->CurrentView() == nullptr);
    CHILD_CHECK(34, G_op_MenuBar->GetItemOwner("MI_SPEICHERN", "SU_DATEI") == nullptr);
    CHILD_CHECK(39, G_op_StatusBar->Field(2)->text().str() == " ");
    CHILD_CHECK(35, !enabled("MI_SCHLIESSEN", "SU_DATEI") && !enabled("MI_DRUCKEN_GRAFIK", "SU_DATEI"));
    for (const char* i : windowItems)
        CHILD_CHECK(36, !enabled(i, "SU_FENSTER"));
    return 0;
}
} // namespace

TEST(ChartsFilesWalk, SaveExportOpenPrintAndCloseFromTheMenus)
{
    ProgramDir dir("chartfiles");
    TAM_IN_CHILD([&] { return filesWalk(dir); });
}
