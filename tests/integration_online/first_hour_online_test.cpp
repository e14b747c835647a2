// What a new user tries first against the simulated controller, in the running tool: Esc in the
// commissioning dialogs, the stepper dialog's Start without a reference run, the I/O windows of a
// simulator started with an I/O module, and where the windows of the MDI area open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolTip>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/tedata.h"
#include "hardware/pdckhardware.h"
#include "gw/gwanswers.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/answers.h"
#include "tests/support/child.h"
#include "tests/support/pdf_text.h"
#include "tests/support/program_object.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/sim_process.h"
#include "tests/support/wait.h"
#include "tests/support/walk.h"
#include "tests/support/xserver.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
using tamtest::Item;
using tamtest::Offered;
using tamtest::SetOnline;
using tamtest::Shown;

// Esc as the keyboard sends it to what holds the focus in the dialog (the dialog itself when
// nothing in it does).
void escape(GwCore* dialog)
{
    GwCore* f = gwtest::focused();
    gwtest::key(f ? f : dialog, GwKEY_ESCAPE);
    gw_process_events();
}

int escape_ends_the_commissioning_dialogs()
{
    tamtest::ToolOnSim tool("integ_first_escape");
    CHILD_CHECK(1, tool.Start());
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    const struct
    {
        const char* item;
        const char* dialog;
        const char* question; // answered OK before the dialog comes
    } cases[] = {{"MI_IDENTIFIKATION", "DF_IDENTIFIKATION", "MX_I_063"},
                 {"MI_KALIBRIEREN", "DF_KALIBRIEREN", "MX_I_065"},
                 {"MI_POSITION_OPTIMIEREN", "DF_TEACHEN", "MX_I_065"},
                 {"MI_SCHRITTMOTOR", "DF_SCHRITTMOTOR", "MX_I_065"}};
    int n = 10;
    for (const auto& c : cases)
    {
        gwtest::reset();
        gwtest::respond_result(c.question, 8);
        bool endedByEsc = false;
        gwtest::respond(c.dialog,
                        [&](GwCore* w)
                        {
                            escape(w);
                            endedByEsc = !w->is_visible();
                            if (!endedByEsc)
                                tamtest::Click(w->child("PB_BEENDEN"));
                        });
        const bool chosen = gwtest::choose(Item(c.item));
        gw_process_events();
        if (!chosen || !Shown(c.dialog) || !endedByEsc)
            std::fprintf(stderr, "%s: chosen %d, shown %d, ended by Esc %d\n", c.dialog, chosen,
                         Shown(c.dialog), endedByEsc);
        CHILD_CHECK(n, chosen && Shown(c.dialog) && endedByEsc);
        CHILD_CHECK(n + 1, gwtest::unanswered().empty());
        n += 2;
    }
    return 0;
}

int stepper_start_needs_a_run_to_start()
{
    tamtest::ToolOnSim tool("integ_first_stepper");
    CHILD_CHECK(1, tool.Start());
    SetOnline(1);
    CHILD_CHECK(2, G_op_Online && G_op_Online->IsOnline());
    struct Seen
    {
        std::string mode;
        bool reference = false, emergency = false, back = false;
    };
    auto run = [&](Seen& seen)
    {
        gwtest::reset();
        gwtest::respond_result("MX_I_065", 8);
        gwtest::respond("DF_SCHRITTMOTOR",
                        [&](GwCore* w)
                        {
                            GwCore* start = w->child("PB_START");
                            seen.mode = w->child("CB_REF_MODE")->text().str();
                            seen.reference = start->is_enabled() != 0;
                            tamtest::Click(w->child("TB_NOTFAHRT"));
                            seen.emergency = start->is_enabled() != 0;
                            tamtest::Click(w->child("TB_REFERENZFAHRT"));
                            seen.back = start->is_enabled() != 0;
                            tamtest::Click(w->child("PB_BEENDEN"));
                        });
        const bool chosen = gwtest::choose(Item("MI_SCHRITTMOTOR"));
        gw_process_events();
        return chosen && Shown("DF_SCHRITTMOTOR") && gwtest::unanswered().empty();
    };
    // the stepper axis Z of the default rack reports reference mode 0
    Seen none;
    CHILD_CHECK(3, run(none));
    std::fprintf(stderr, "mode '%s': %d %d %d\n", none.mode.c_str(), none.reference, none.emergency,
                 none.back);
    CHILD_CHECK(4, none.mode == "No reference run" && !none.reference && none.emergency && !none.back);
    // with a reference mode the reference run starts
    tool.sim.controller().with_model([](sim::Model& m) { m.axes[2].pairs[0xE4][3].number = 1; });
    Seen one;
    CHILD_CHECK(5, run(one));
    CHILD_CHECK(6, one.mode != "No reference run" && one.reference && one.emergency && one.back);
    return 0;
}

bool inside(GwCore* c, const char* what);

int io_windows_with_the_simulators_io_module(bool ioModule)
{
    tamtest::ProgramDir dir(ioModule ? "integ_first_io" : "integ_first_no_io");
    const std::string link = (dir / "qmc400").string();
    tamtest::SimProcess sim(link,
                            ioModule ? std::vector<std::string>{"--io-module"} : std::vector<std::string>{});
    CHILD_CHECK(1, sim.Up());
    KATamsio* app = tamtest::StartTool(dir);
    CHILD_CHECK(2, app && app->MainWindow());
    // the port entered as the README says, in tamsio.ini
    CHILD_CHECK(3, tamtest::SetPort(app, link));
    // the README's first step: a new project takes the controller's hardware
    CHILD_CHECK(4, tamtest::NewProjectWithUploadedHardware(dir / "cell.prj", "Cell", 20) == 0);
    CHILD_CHECK(9,
                G_op_Beobachten && tamtest::Project()->hardware && tamtest::Project()->hardware->controller);
    for (const gwtest::Shown& b : gwtest::log())
        CHILD_CHECK(10, b.resource.rfind("MX_", 0) != 0 || b.resource == "MX_I_070");
    // the submenu opens online whatever the rack holds; its entries are grey without the module
    CHILD_CHECK(5, Item("SU_EA_GRUPPE"));
    const bool submenu = Offered("SU_EA_GRUPPE");
    gwtest::close_menus();
    CHILD_CHECK(6, submenu);
    std::string offered;
    for (const char* i : {"MI_SPS_EA1", "MI_SPS_EA2", "MI_SPS_EA3", "MI_FELD_EA1", "MI_FELD_EA2",
                          "MI_KOMMUNIKATIONS_EA", "MI_EA_SSS"})
    {
        if (Offered(i))
            offered += std::string(offered.empty() ? "" : " ") + i;
        gwtest::close_menus();
    }
    CHILD_CHECK(11, offered == (ioModule ? "MI_KOMMUNIKATIONS_EA MI_EA_SSS" : ""));
    if (!ioModule)
        return 0;
    CHILD_CHECK(7, gwtest::choose(Item("MI_KOMMUNIKATIONS_EA")));
    gw_process_events();
    GwVwBeobachtenFenster* w = G_op_Beobachten->Window(7);
    CHILD_CHECK(8, w && w->Core() && w->Core()->is_visible() && inside(w->Core(), "I/O window"));
    return 0;
}
} // namespace

TEST(FirstHourOnline, EscapeEndsTheCommissioningDialogsAsTheirCloseButtonDoes)
{
    TAM_IN_CHILD(escape_ends_the_commissioning_dialogs);
}

TEST(FirstHourOnline, StepperStartIsGreyWhileTheAxisHasNoReferenceRunToStart)
{
    TAM_IN_CHILD(stepper_start_needs_a_run_to_start);
}

TEST(FirstHourOnline, InputsAndOutputsEntriesAreGreyWithoutAnIoModule)
{
    TAM_IN_CHILD([] { return io_windows_with_the_simulators_io_module(false); });
}

TEST(FirstHourOnline, TheSimulatorsIoModuleOffersTheIoWindows)
{
    TAM_IN_CHILD([] { return io_windows_with_the_simulators_io_module(true); });
}

namespace
{
// A controller with program 4, a new project with program 4 of its own, online, and the debugger
// opened on it from Online > Debugger; false, printed, when a step failed.
bool debuggerOnProgram4(tamtest::ToolOnSim& tool)
{
    if (!tool.Start({.compiler = true}))
        return false;
    if (!tamtest::NewProject(tool.dir / "projects" / "cell.prj", "Cell") || !tamtest::NewProgram(4, "Pick"))
        return false;
    SetOnline(1);
    if (!G_op_Online || !G_op_Online->IsOnline())
        return false;
    tamtest::AnswerDebuggerProgram(4);
    const bool chosen = gwtest::choose(Item("MI_ACHSEN_STEUERN"));
    gw_process_events();
    return chosen && debugger::Window() && debugger::Window()->is_visible();
}

sim::Model withProgram4()
{
    sim::Model m;
    m.programs[4] = tamtest::MakeProgramObject(12);
    return m;
}

QMdiSubWindow* subWindow(GwCore* c)
{
    return c ? qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(c->window())) : nullptr;
}

// The window lies wholly inside the visible part of its MDI area.
bool inside(GwCore* c, const char* what)
{
    QMdiSubWindow* sw = subWindow(c);
    if (!sw || !sw->mdiArea())
    {
        std::fprintf(stderr, "%s: no window of the MDI area\n", what);
        return false;
    }
    const QRect room(QPoint(0, 0), sw->mdiArea()->viewport()->size());
    const bool in = room.contains(sw->geometry());
    if (!in)
        std::fprintf(stderr, "%s at %d,%d %dx%d in %dx%d\n", what, sw->x(), sw->y(), sw->width(),
                     sw->height(), room.width(), room.height());
    return in;
}

int windows_open_inside_the_area()
{
    tamtest::ToolOnSim tool("integ_first_inside", withProgram4());
    CHILD_CHECK(1, debuggerOnProgram4(tool));
    CHILD_CHECK(2, inside(debugger::Window(), "debugger"));
    // every observation window the rack offers, one after the other
    int n = 10;
    for (const char* item : {"MI_MERKER", "MI_REGISTER", "MI_POS1", "MI_POS2", "MI_POS3"})
    {
        CHILD_CHECK(n, gwtest::choose(Item(item)));
        gw_process_events();
        GwCore* frame = G_op_Beobachten->CurrentWindow() ? G_op_Beobachten->CurrentWindow()->Core() : nullptr;
        CHILD_CHECK(n + 1, frame && frame->is_visible() && inside(frame, item));
        n += 2;
    }
    // the position list, double-clicked in the tree, after all of them
    CHILD_CHECK(30, gwtest::click_entry(tamtest::ProjectTree(), tamtest::FindEntry("TF_POSITION"), 1, true));
    gw_process_events();
    PCcVKPositionsListeQMC400* list =
        tamtest::Project()->positionList ? tamtest::Project()->positionList->op_Fenster : nullptr;
    CHILD_CHECK(31, list && list->Core()->is_visible() && inside(list->Core(), "position list"));
    return 0;
}

// The debugger open, the cable pulled: the box that says the link is broken speaks of the test
// mode only when the test mode was on.
int dead_line_under_the_debugger(bool testMode)
{
    tamtest::ToolOnSim tool(testMode ? "integ_first_dead_tm" : "integ_first_dead", withProgram4());
    CHILD_CHECK(1, debuggerOnProgram4(tool));
    if (testMode)
    {
        CHILD_CHECK(2, gwtest::choose(Item("MI_REGISTER")));
        gwtest::respond_result("MX_I_067", 8);
        CHILD_CHECK(3, gwtest::choose(Item("TI_TESTMODUS")));
        CHILD_CHECK(4, G_op_Beobachten && G_op_Beobachten->TestMode() == 1);
    }
    gwtest::reset();
    gwtest::enable();
    for (int i = 0; i < 10; ++i)
    {
        gwtest::respond_result("MX_I_017", 15); // Cancel: the tool goes offline
        gwtest::respond_result("MX_I_001", 8);
    }
    tool.sim.controller().cut_line();
    CHILD_CHECK(5, tamtest::WaitUntil([] { return !G_op_Online || !G_op_Online->IsOnline(); }, 30s,
                                      [] { gw_process_events(); }));
    gw_process_events();
    // the closing windows say it once when the test mode was on; the debugger's end says only
    // that the link is broken (the test mode is off by then)
    int broken = 0, testModeOff = 0;
    for (const gwtest::Shown& b : gwtest::log())
        if (b.resource == "MX_I_001")
        {
            ++broken;
            testModeOff += b.text.find(G_op_TextMgr->GetText(662).str()) != std::string::npos;
        }
    CHILD_CHECK(6, testModeOff == (testMode ? 1 : 0));
    CHILD_CHECK(7, broken >= 1);
    return 0;
}

TEST(FirstHourOnline, ADeadLineUnderTheDebuggerSpeaksOfTheTestModeOnlyWhenItWasOn)
{
    TAM_IN_CHILD([] { return dead_line_under_the_debugger(false); });
    TAM_IN_CHILD([] { return dead_line_under_the_debugger(true); });
}

int debugger_bar_and_restore()
{
    tamtest::XServer x;
    CHILD_CHECK(1, tamtest::RestartKitOn(x));
    tamtest::ToolOnSim tool("integ_first_bar", withProgram4());
    CHILD_CHECK(2, debuggerOnProgram4(tool));
    QToolBar* bar = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == "TOB_TAMSIO")
            bar = qobject_cast<QToolBar*>(w);
    CHILD_CHECK(3, bar);
    gw_process_events();
    // every button the bar holds is on it, none behind the overflow, and shows its tip
    int buttons = 0;
    for (QAction* a : bar->actions())
    {
        if (!a->isVisible() || a->isSeparator())
            continue;
        ++buttons;
        QWidget* b = bar->widgetForAction(a);
        const bool on = b && b->isVisible() && bar->rect().contains(b->geometry());
        if (!on)
            std::fprintf(stderr, "'%s' not on the bar (bar %d wide)\n", a->toolTip().toStdString().c_str(),
                         bar->width());
        CHILD_CHECK(4, on);
        CHILD_CHECK(5, !a->toolTip().isEmpty());
        QCursor::setPos(b->mapToGlobal(b->rect().center()));
        const bool tip =
            tamtest::WaitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == a->toolTip(); }, 5s,
                               [] { gw_process_events(); });
        if (!tip)
            std::fprintf(stderr, "no tip '%s' (shown: '%s')\n", a->toolTip().toStdString().c_str(),
                         QToolTip::text().toStdString().c_str());
        CHILD_CHECK(6, tip);
    }
    CHILD_CHECK(7, buttons >= 18); // the tool's own, the charts', the project's and the debugger's

    // the project window in front of the debugger: Window > Restore debugger brings it back
    QMdiSubWindow* dbg = subWindow(debugger::Window());
    CHILD_CHECK(8, dbg && dbg->mdiArea());
    for (QMdiSubWindow* s : dbg->mdiArea()->subWindowList())
        if (s != dbg && s->isVisible())
        {
            dbg->mdiArea()->setActiveSubWindow(s); // as a click on its title does
            break;
        }
    gw_process_events();
    CHILD_CHECK(9, dbg->mdiArea()->activeSubWindow() != dbg);
    CHILD_CHECK(10, gwtest::choose(Item("MI_DEBUG_WIEDERHERSTELLEN", "SU_FENSTER")));
    CHILD_CHECK(11, tamtest::WaitUntil([&] { return dbg->mdiArea()->activeSubWindow() == dbg; }, 5s,
                                       [] { gw_process_events(); }));
    return 0;
}
} // namespace

namespace
{
// The pneumatic axis dialog from the axis's popup: each prompt of its cylinder and measuring
// groups says something of its own, for a linear cylinder and for the rotary drive.
int axis_dialog_prompts_differ()
{
    tamtest::ToolOnSim tool("integ_first_prompts");
    CHILD_CHECK(1, tool.Start());
    CHILD_CHECK(2,
                tamtest::NewProjectWithUploadedHardware(tool.dir / "projects" / "cell.prj", "Cell", 10) == 0);
    PDCcKAchse* axis = tamtest::AxisOfType(TE_PNEUACHSE);
    CHILD_CHECK(3, axis && axis->EntryData());
    std::vector<std::string> linear, rotary;
    auto prompts = [](GwCore* w)
    {
        std::vector<std::string> p;
        for (const char* f :
             {"FB_ZYLINDERLAENGE", "FB_ZYLINDERDURCHMESSER", "FB_MESSSYSTEMLAENGE", "FB_MESSSYSTEMPARAMETER"})
            p.push_back(w->child(f)->prompt().str());
        return p;
    };
    gwtest::respond("DF_PACHSPARAMETER",
                    [&](GwCore* w)
                    {
                        GwCore* type = w->child("CB_ZYLINDERTYP");
                        gwtest::pick(type, 0);
                        linear = prompts(w);
                        gwtest::pick(type, 2); // the rotary drive
                        rotary = prompts(w);
                        tamtest::Click(w->child("PB_ABBRUCH"));
                    });
    tamtest::TreePopup(axis->EntryData()->entry, "MI_PH_KONFIGURIEREN");
    CHILD_CHECK(4, Shown("DF_PACHSPARAMETER") && linear.size() == 4 && rotary.size() == 4);
    for (const auto* set : {&linear, &rotary})
        for (size_t i = 0; i < set->size(); ++i)
            for (size_t j = i + 1; j < set->size(); ++j)
                if ((*set)[i] == (*set)[j])
                {
                    std::fprintf(stderr, "the prompt \"%s\" stands twice\n", (*set)[i].c_str());
                    return 5;
                }
    CHILD_CHECK(6, linear[2] != rotary[2]); // the measuring length follows the cylinder type
    return 0;
}
} // namespace

namespace
{
// File > Print hardware of the simulator's rack: every value stands on its own row, also where a
// row's label goes on over a page break (the Y axis's cylinder type before the stepper axis Z).
int hardware_printout_keeps_values_on_their_rows()
{
    tamtest::ToolOnSim tool("integ_first_print_hw");
    CHILD_CHECK(1, tool.Start());
    CHILD_CHECK(2,
                tamtest::NewProjectWithUploadedHardware(tool.dir / "projects" / "cell.prj", "Cell", 10) == 0);
    G_op_ProjektLader->window->Core()->activate(); // the print entries are the project window's
    gw_process_events();
    const std::string pdf = (tool.dir / "hardware.pdf").string();
    gwtest::respond_print(pdf);
    CHILD_CHECK(3, gwtest::choose(Item("MI_DRUCKEN_HARDWARE", "SU_DATEI")));
    const std::vector<std::string> pages = tamtest::pdf_pages(pdf);
    CHILD_CHECK(4, pages.size() >= 2);
    int cylinderTypes = 0, strokes = 0;
    for (const std::string& page : pages)
        for (const std::string& line : tamtest::page_lines(page))
        {
            const bool type = line.find("Linear cylinder without guide") != std::string::npos;
            const bool stroke = line.find("Stroke") != std::string::npos;
            cylinderTypes += type ? 1 : 0;
            if (stroke)
            {
                ++strokes;
                if (type || !std::regex_search(line, std::regex("Stroke\\s+0\\s+mm$")))
                {
                    std::fprintf(stderr, "the stepper's stroke row: '%s'\n", line.c_str());
                    return 5;
                }
            }
            if (type && line.find(" mm") != std::string::npos)
            {
                std::fprintf(stderr, "a cylinder type over another row: '%s'\n", line.c_str());
                return 6;
            }
        }
    CHILD_CHECK(7, strokes == 1 && cylinderTypes == 2); // axes X and Y have one, Z has none
    return 0;
}
} // namespace

TEST(FirstHourOnline, TheHardwarePrintoutKeepsEveryValueOnItsOwnRow)
{
    TAM_IN_CHILD(hardware_printout_keeps_values_on_their_rows);
}

TEST(FirstHourOnline, ThePneumaticAxisDialogNamesEachLengthOnce)
{
    TAM_IN_CHILD(axis_dialog_prompts_differ);
}

TEST(FirstHourOnline, TheDebuggerObservationAndPositionListWindowsOpenInsideTheVisibleArea)
{
    TAM_IN_CHILD(windows_open_inside_the_area);
}

TEST(FirstHourOnline, DebuggerButtonsFitTheBarShowTheirTipsAndRestoreBringsTheWindowToTheFront)
{
    TAM_IN_CHILD(debugger_bar_and_restore);
}

namespace
{
// `tamsim --modules 12,1,7`: the rack's PROFIBUS module has no profile set. The new project takes
// the rack, the controller's dialog opens from a double click in the tree, the fieldbus page's
// Download sends what the dialog shows, and the close box then ends the dialog without asking
// about changes, since nothing differs from the project.
int controller_dialog_download_with_a_fieldbus_without_profile()
{
    tamtest::ProgramDir dir("integ_first_fieldbus");
    const std::string link = (dir / "qmc400").string();
    tamtest::SimProcess sim(link, {"--modules", "12,1,7"});
    CHILD_CHECK(1, sim.Up());
    KATamsio* app = tamtest::StartTool(dir);
    CHILD_CHECK(2, app && app->MainWindow());
    // the port entered as the README says, in tamsio.ini
    CHILD_CHECK(3, tamtest::SetPort(app, link));
    CHILD_CHECK(4, tamtest::NewProjectWithUploadedHardware(dir / "cell.prj", "Cell", 20) == 0);
    PDCcKHardware* hw = tamtest::Project()->hardware;
    CHILD_CHECK(5, hw && hw->controller && hw->controller->EntryData());

    gwtest::reset();
    std::string failed;
    gwtest::respond("DF_QMC400",
                    [&](GwCore* w)
                    {
                        // the module page comes to the front when the dialog's timer ends; the
                        // fieldbus page is chosen after that
                        GwCore* page = w->child("TP_FELDBUS");
                        GwCore* down = page ? page->child("PB_DOWNLOAD") : nullptr;
                        if (!tamtest::WaitUntil([&] { return w->timer_period() == 0; }, 10s,
                                                [] { gw_process_events(); }) ||
                            !page || !page->considered() || !down)
                            failed = "no fieldbus page";
                        else
                        {
                            page->activate();
                            if (!tamtest::WaitUntil([&] { return page->is_visible() && down->is_enabled(); },
                                                    10s, [] { gw_process_events(); }))
                                failed = "the fieldbus page not shown";
                        }
                        if (failed.empty())
                        {
                            gwtest::respond_result("MX_I_110", kAnswerOk);
                            const std::size_t before = gwtest::log().size();
                            const int jobs = OThreadManager::JobCount(false);
                            tamtest::Click(down);
                            // the worker's transfer has ended when the dialog can be closed again
                            // (the controller's restart after it takes a while)
                            if (!tamtest::WaitUntil(
                                    [&]
                                    {
                                        return gwtest::log().size() > before &&
                                               OThreadManager::JobCount(false) <= jobs &&
                                               w->child("PB_OK")->is_enabled();
                                    },
                                    40s, [] { gw_process_events(); }))
                                failed = "the download did not end";
                        }
                        gwtest::respond_result("MX_W_002", kAnswerOk);
                        gwtest::close_box(w);
                    });
    CHILD_CHECK(6, gwtest::click_entry(tamtest::ProjectTree(), hw->controller->EntryData()->entry, 1, true));
    gw_process_events();
    if (!failed.empty())
        std::fprintf(stderr, "%s\n", failed.c_str());
    CHILD_CHECK(7, Shown("DF_QMC400") && failed.empty());
    int downloads = 0;
    for (const gwtest::Shown& b : gwtest::log())
    {
        CHILD_CHECK(8, b.resource != "MX_W_002");
        // a value the controller refused, or a failed step, would stand in a box of its own
        CHILD_CHECK(9, b.resource.rfind("MX_", 0) != 0 || b.resource == "MX_I_110");
        downloads += b.resource == "MX_I_110";
    }
    CHILD_CHECK(10, downloads == 1);
    CHILD_CHECK(12, gwtest::unanswered().empty());
    return 0;
}
} // namespace

TEST(FirstHourOnline, ControllerDialogDownloadWithAFieldbusWithoutProfileClosesWithoutAQuestion)
{
    TAM_IN_CHILD(controller_dialog_download_with_a_fieldbus_without_profile);
}
