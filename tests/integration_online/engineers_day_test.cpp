// A commissioning engineer's day in the running tool against the simulated controller, once per
// rack: a new project takes the controller's hardware, is configured, saved and opened again,
// gets a program and a position list, goes down to the controller whole and in parts, comes back
// up into a new project; the program is debugged, the commissioning dialogs and the observation
// windows are used, a trace of a program run is charted, saved and opened again, the chart and
// the project are printed, and the day ends with a firmware download and a quit that saves what
// changed. Every step goes through the menus, popups, dialogs and boxes as a user meets them;
// each prints its name, so a failure says where the day stopped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DINPROG/dinfile.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "ONLINE/commissioning/debugger.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beob_fenster.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/observation/ea_fenster.h"
#include "charts/diagramm.h"
#include "charts/grafik_app.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "framework/tedata.h"
#include "gw/gwcore.h"
#include "gw/gwfield.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtest.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "sim/cfloat.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/pdf_text.h"
#include "tests/support/qt_keys.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/wait_events.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
const char* g_rack = "";

void step(int n, const char* name)
{
    std::fprintf(stderr, "[%s] step %d: %s\n", g_rack, n, name);
    for (const std::string& u : gwtest::unanswered())
        std::fprintf(stderr, "[%s]   unanswered before it: %s\n", g_rack, u.c_str());
}

GwCore* day_item(const char* name, const char* menu = "SU_ONLINE")
{
    return G_op_MenuBar ? G_op_MenuBar->HasItem(name, menu) : nullptr;
}
// The entry chosen as a click chooses it: its menus open first, a grey one refuses.
bool choose(const char* name, const char* menu = "SU_ONLINE")
{
    GwCore* i = day_item(name, menu);
    if (!i || !gwtest::choose(i))
    {
        std::fprintf(stderr, "%s is %s\n", name, i ? "disabled" : "missing");
        return false;
    }
    return true;
}
// A click on a toggle entry of the Online menu, when it does not show `on` yet.
void toggle(const char* name, int on)
{
    if (G_op_MenuBar->GetItemValue(name, "SU_ONLINE") != on)
        gwtest::choose(day_item(name));
    gw_process_events();
}
void toggle_online(int on)
{
    toggle("TI_ONLINE_MODUS", on);
}
std::size_t count(const std::vector<std::string>& v, const char* what)
{
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), std::string(what)));
}
// A key pressed and released on a control, as the window system delivers it.
void press(GwCore* c, Qt::Key k)
{
    auto* w = c ? static_cast<QWidget*>(c->window()) : nullptr;
    if (!w)
        return;
    tamtest::SendKey(w, k);
    gw_process_events();
}
// A click with the left mouse button in the middle of a control.
void click_control(GwCore* c)
{
    auto* w = c ? static_cast<QWidget*>(c->window()) : nullptr;
    if (!w)
        return;
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &up);
    gw_process_events();
}
// Keys as the keyboard sends them to a sheet: to its line edit while a cell is edited.
void type_into(GwSpreadSheet* s, const char* text, int key = 0)
{
    auto send = [s](int k, const QString& t) {
        tamtest::SendKey(static_cast<QWidget*>(s->is_editing() ? s->edit_field()->window() : s->window()), k,
                         t);
    };
    for (const char* p = text; p && *p; ++p)
        send(tamtest::KeyOf(*p), QString(QChar(*p)));
    if (key)
        send(key, QString());
    gw_process_events();
}
// A click on a tool-bar button.
bool click_button(const char* name)
{
    GwCore* b = G_op_ToolBar ? G_op_ToolBar->Button(name) : nullptr;
    auto* bar = G_op_ToolBar ? static_cast<QToolBar*>(G_op_ToolBar->Core()->window()) : nullptr;
    if (!b || !bar || !b->is_enabled() || !b->is_visible())
        return false;
    for (QAction* a : bar->actions())
        if (a->property("gwcore").value<void*>() == b)
        {
            QMetaObject::invokeMethod(bar->widgetForAction(a), "click");
            gw_process_events();
            return true;
        }
    return false;
}
bool shown(const char* resource)
{
    for (const auto& s : gwtest::log())
        if (s.resource == resource)
            return true;
    return false;
}
// Boxes of the hardware check and failed transfers: none of them may come up on this day.
bool no_failure_box()
{
    bool clean = true;
    for (const auto& s : gwtest::log())
        if (s.resource.rfind("MX_I_04", 0) == 0 || s.resource.rfind("MX_I_05", 0) == 0 ||
            s.resource == "MX_I_017" || s.resource == "MX_A_017")
        {
            std::fprintf(stderr, "box %s: %s\n", s.resource.c_str(), s.text.c_str());
            clean = false;
        }
    return clean;
}

GwTreeEntry* entry_of(PDCcKHardwareBasis* h)
{
    return h && h->EntryData() ? h->EntryData()->entry : nullptr;
}

double value_of(PDCcKAchse* a, long number, long index = -1)
{
    return a && a->parameterSet ? a->parameterSet->GetParameterValue(number, index) : -1e9;
}

// OK pressed; a dialog that refuses it says why in a box, and the user cancels it.
void ok_or_cancel(GwCore* w)
{
    w->child("PB_OK")->fire(GwCB_ACTIVATE);
    if (w->is_visible())
    {
        std::fprintf(stderr, "[%s] %s refused OK\n", g_rack, w->id().c_str());
        if (GwCore* c = w->child("PB_ABBRUCH"))
            c->fire(GwCB_ACTIVATE);
        if (w->is_visible())
            w->hide();
    }
}

// The first row of a list whose text holds `text`; -1 when none does.
int row_containing(GwCore* list, const char* text)
{
    for (int i = 0; list && i < list->item_count(); ++i)
        if (std::string(list->item_text(i).c_str()).find(text) != std::string::npos)
            return i;
    return -1;
}
// Online > Debugger on the walk's program, its list shown; a step is taken only while a window
// of the tool has the keyboard.
bool open_debugger()
{
    gwtest::respond("DF_DEBUGPRGLIST",
                    [](GwCore* w)
                    {
                        GwCore* programs = w->child("SL_PRGLIST");
                        gwtest::click_row(programs, row_containing(programs, " 4"));
                        click_control(w->child("PB_OK"));
                    });
    gwtest::respond_result("MX_I_065", 8);
    return choose("MI_ACHSEN_STEUERN") && debugger::Window() && debugger::Window()->is_visible() &&
           debugger::List() && debugger::List()->item_count() >= 3 &&
           tamtest::WaitWithEvents([] { return gw_has_focus(); }, std::chrono::milliseconds(10000));
}
// The debugger's selection moved with the arrow keys to `line`.
bool select_line(int line)
{
    for (int i = 0; i < 10 && debugger::List()->selected_item() != line; ++i)
        press(debugger::List(), debugger::List()->selected_item() < line ? Qt::Key_Down : Qt::Key_Up);
    return debugger::List()->selected_item() == line;
}

// The trace variables of axis X alone, set through the dialog's controls: the actual position
// every 10 ms.
// The trace variable of the actual position as the day's language names it.
std::string g_actualPosition = "Actual position";

void configure_trace_of_x(GwCore* w)
{
    GwCore* available = w->child("SL_MW_AVAILABLE");
    tamtest::WaitWithEvents([&] { return available->item_count() > 0; }, std::chrono::milliseconds(10000));
    for (const char* t : {"TB_X", "TB_Y", "TB_Z", "TB_U"})
        if (GwCore* c = w->child(t); c && c->is_enabled() && (c->value() != 0) != (t[3] == 'X'))
            click_control(c);
    GwCore* x = w->child("SL_MW_SOLL_X");
    // all of its rows: the first clicked, the last with Shift
    if (x->item_count() > 0)
    {
        gwtest::click_row(x, 0);
        gwtest::click_row(x, x->item_count() - 1, GwSTATE_SHIFT);
    }
    click_control(w->child("PB_REMOVE"));
    gwtest::click_row(available, available->item_pos(g_actualPosition.c_str()));
    click_control(w->child("PB_ADD"));
    gwtest::pick(w->child("CB_ABTAST_X"), 3);
    click_control(w->child("PB_OK"));
}

// What a chart's first curve shows, point by point.
std::vector<double> curve_points(PCcVKGrafik* v)
{
    std::vector<double> p;
    OKurve* c = v && v->YAxis(0) ? v->YAxis(0)->CurveAt(0) : nullptr;
    ODynObjArray* y = c ? c->YChannel() : nullptr;
    for (int i = 0; y && i < y->Count(); ++i)
        p.push_back(y->ValueAt(i));
    return p;
}

void answer_new_project(const fs::path& file, const char* title)
{
    gwtest::respond_file(file.string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [title](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text(title);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
}
// Every question of a download answered yes, its compiler dialog run as the user sees it.
void answer_download_questions()
{
    for (const char* q : {"MX_I_106", "MX_I_107", "MX_I_109", "MX_I_110", "MX_I_111", "MX_I_027"})
        gwtest::respond_result(q, 8);
    tamtest::AnswerCompiler();
}

struct DayRack
{
    const char* name;
    sim::Model model;
    int pneumatic = TE_PNEUACHSE; // the axis whose dialog is opened
    int stepper = TE_SCHRITTACHSE;
    int language = 1; // the tool's language: 1 English, 33 French, 49 German
};

// What an English tool shows on the buttons of its boxes and in Qt's file selectors: none of it
// may stand in a French or German window of the day.
bool all_in_the_language(int language)
{
    if (language == 1)
        return true;
    static const char* const kEnglish[] = {"Yes",
                                           "No",
                                           "Cancel",
                                           "Retry",
                                           "Continue",
                                           "Ignore",
                                           "Help",
                                           "Look in:",
                                           "File name:",
                                           "Files of type:",
                                           "Open",
                                           "Save",
                                           "Size",
                                           "Date Modified",
                                           "Back",
                                           "Forward",
                                           "Parent Directory",
                                           "Create New Folder",
                                           "List View",
                                           "Detail View",
                                           "Printer:",
                                           "PDF file:",
                                           "Browse...",
                                           "Paper:",
                                           "Orientation:",
                                           "Landscape"};
    const bool qtTexts = gw_qt_texts_loaded();
    bool clean = true;
    int read = 0;
    for (const gwtest::Shown& s : gwtest::history())
        for (const std::string& t : s.texts)
        {
            ++read;
            std::string shown;
            for (char c : t)
                if (c != '&')
                    shown += c;
            // without Qt's own texts on the machine its selectors and standard buttons stay English
            if (!qtTexts &&
                (s.resource == "IDD_FILESELECTOR" || (s.resource == "IDD_PRINTDIALOG" && shown == "Cancel")))
                continue;
            for (const char* e : kEnglish)
                if (shown == e)
                {
                    std::fprintf(stderr, "[%s] %s shows \"%s\"\n", g_rack, s.resource.c_str(), e);
                    clean = false;
                }
        }
    return clean && read > 0;
}

constexpr int kProgram = 4;
const char* const kGood = "N10 G01 X10\nN20 G01 X20\nN30 M02\n";
const char* const kBad = "N10 G01 X10\nN20 FOO\nN30 M02\n";

int engineers_day(DayRack rack)
{
    g_rack = rack.name;
    ::alarm(110); // a box nobody answers would hold the day: it ends, printing where it stood
    rack.model.restart_ms = 300;
    tamtest::ToolOnSim tool(std::string("integ_day_") + rack.name, rack.model);
    g_actualPosition = GwString::from_utf8(rack.language == 33   ? "Position réelle"
                                           : rack.language == 49 ? "Istposition"
                                                                 : "Actual position")
                           .str();
    if (rack.language != 1)
        tamtest::WriteFile(tool.dir / "tamsio.ini",
                           "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=/g\r\nmeasure=/m\r\n"
                           "[COUNTRY]\r\nlanguage=" +
                               std::to_string(rack.language) + "\r\n[LASTPROJECTS]\r\n[OPTIONS]\r\n");
    // the images beside the program, as the installation puts them (the slave's for a module 11)
    for (const char* f : {"QMC400.FSH", "QMC400S.FSH"})
        fs::copy_file(std::string(TAM_SOURCE_DIR "/tests/data/firmware/") + f, tool.dir / f);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    sim::PtyServer& sim = tool.sim;
    const fs::path projects = tool.dir / "projects";
    fs::create_directories(projects);
    const fs::path file = projects / "cell.prj";

    // ---- 1: a new project takes the controller's hardware
    step(1, "new project, online, upload the hardware");
    answer_new_project(file, "Cell");
    CHILD_CHECK(101, choose("MI_NEU", "SU_DATEI") && tamtest::Project());
    toggle_online(1);
    CHILD_CHECK(102, G_op_Online && G_op_Online->IsOnline());
    gwtest::respond_result("MX_I_070", 8); // the new project's empty hardware is replaced
    CHILD_CHECK(103, choose("MI_HARDWARE_UPLOAD"));
    PDCcKHardware* hw = tamtest::Project()->hardware;
    CHILD_CHECK(104, hw && hw->controller && entry_of(hw->controller));
    CHILD_CHECK(105,
                entry_of(tamtest::AxisOfType(rack.pneumatic)) && entry_of(tamtest::AxisOfType(rack.stepper)));
    CHILD_CHECK(106, no_failure_box());

    // ---- 2: the controller and two axes configured, saved, closed and opened again
    step(2, "controller and axis dialogs, save, close, reopen");
    gwtest::reset();
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        // start program A on the operating-mode page
                        if (GwCore* a = w->child("CB_A"))
                            a->select_item(3, 1);
                        ok_or_cancel(w);
                    });
    gwtest::respond_result("MX_A_015", 10); // a rack without digital I/O: the axes' I/O settings go
    tamtest::TreePopup(entry_of(hw->controller), "MI_PH_KONFIGURIEREN");
    CHILD_CHECK(201, shown("DF_QMC400") && !shown("MX_I_068"));
    CHILD_CHECK(202, hw->startProgramA == 3);
    gwtest::respond("DF_PACHSPARAMETER",
                    [](GwCore* w)
                    {
                        w->child("FB_NUTZLAST")->set_text("12.5");
                        ok_or_cancel(w);
                    });
    tamtest::TreePopup(entry_of(tamtest::AxisOfType(rack.pneumatic)), "MI_PH_KONFIGURIEREN");
    CHILD_CHECK(203,
                shown("DF_PACHSPARAMETER") && value_of(tamtest::AxisOfType(rack.pneumatic), 0x3637) == 12.5);
    gwtest::respond("DF_SMACHSPARAMETER",
                    [](GwCore* w)
                    {
                        w->child("FB_USWE")->set_text("-40");
                        ok_or_cancel(w);
                    });
    tamtest::TreePopup(entry_of(tamtest::AxisOfType(rack.stepper)), "MI_PH_KONFIGURIEREN");
    CHILD_CHECK(204,
                shown("DF_SMACHSPARAMETER") && value_of(tamtest::AxisOfType(rack.stepper), 0x3A3B) == -40);
    CHILD_CHECK(205, choose("MI_SPEICHERN", "SU_DATEI"));
    toggle_online(0);
    G_op_ProjektLader->window->Core()->activate(); // File > Close is the project window's
    gw_process_events();
    CHILD_CHECK(206, choose("MI_SCHLIESSEN", "SU_DATEI") && !G_op_ProjektLader);
    gwtest::reset();
    CHILD_CHECK(207, choose("MI_ALTEPRJ_1", "SU_DATEI") && tamtest::Project());
    // a new project's position list is there from the start
    CHILD_CHECK(208, !shown("MX_I_041") && !shown("MX_I_042") &&
                         fs::exists(file.parent_path() / "cell" / "poslist.pst"));
    CHILD_CHECK(209, tamtest::Project()->hardware->startProgramA == 3);
    CHILD_CHECK(210, value_of(tamtest::AxisOfType(rack.pneumatic), 0x3637) == 12.5);
    CHILD_CHECK(211, value_of(tamtest::AxisOfType(rack.stepper), 0x3A3B) == -40);
    toggle_online(1);
    CHILD_CHECK(212, G_op_Online && G_op_Online->IsOnline());

    // ---- 3: a program with a bad line, mended, the project compiled
    step(3, "new program, compile error, mended, project compiled");
    PDCcKEditor* ed = tamtest::Project()->editor;
    CHILD_CHECK(301, ed);
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text(std::to_string(kProgram).c_str());
                        w->child("EB_PROGRAMM_TITEL")->set_text("Pick");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    tamtest::TreePopup(tamtest::FindEntry("TF_SOFTWARE"), "MI_PS_NEU");
    PCcVKDEditor* e = ed->op_EditorFenster ? ed->op_EditorFenster->FindEditor(kProgram) : nullptr;
    CHILD_CHECK(302, e && tamtest::FindEntry("Pick"));
    tamtest::ProjectTree()->activate_entry(tamtest::FindEntry("Pick"));
    gw_process_events();
    CHILD_CHECK(303, e->Core()->is_visible() && e->op_TextEditor);
    e->op_TextEditor->set_text(kBad);
    tamtest::AnswerCompiler();
    gwtest::respond_result("MX_I_106", 8);
    CHILD_CHECK(304, choose("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN"));
    bool error_in_line_2 = false;
    if (tamtest::Project()->messageWindow)
        for (const auto& m : tamtest::Project()->messageWindow->Messages())
            error_in_line_2 |= m.line == 2;
    CHILD_CHECK(305, error_in_line_2);
    // the position list: three positions typed into its window, the project saved; it is
    // compiled with the project
    tamtest::ProjectTree()->activate_entry(tamtest::FindEntry("TF_POSITION"));
    gw_process_events();
    PCcVKPositionsListeQMC400* pw =
        tamtest::Project()->positionList ? tamtest::Project()->positionList->op_Fenster : nullptr;
    CHILD_CHECK(308, pw && pw->op_Sheet && pw->Core()->is_visible());
    for (int i = 0; i < 3; ++i)
    {
        // the name first, Tab to the X column, its value, Return
        pw->op_Sheet->set_cell_focus(i + 1, 1);
        type_into(pw->op_Sheet, ("P" + std::to_string(i + 1)).c_str());
        type_into(pw->op_Sheet, nullptr, Qt::Key_Tab);
        type_into(pw->op_Sheet, std::to_string(10 * (i + 1)).c_str());
        type_into(pw->op_Sheet, nullptr, Qt::Key_Return);
        CHILD_CHECK(
            309,
            std::string(pw->op_Sheet->cell_text(i + 1, 2).c_str()).rfind(std::to_string(10 * (i + 1)), 0) ==
                0);
    }
    CHILD_CHECK(310, choose("MI_SPEICHERN", "SU_DATEI"));
    const std::string list = tamtest::ReadFile(file.parent_path() / "cell" / "poslist.pst");
    CHILD_CHECK(311, list.find("P1") != std::string::npos && list.find("P2") != std::string::npos &&
                         list.find("P3") != std::string::npos);

    e->op_TextEditor->set_text(kGood);
    tamtest::AnswerCompiler();
    gwtest::respond_result("MX_I_106", 8);
    CHILD_CHECK(306, choose("MI_PROJEKT_UEBERSETZEN", "SU_UEBERSETZEN"));
    const fs::path folder = tamtest::Project()->folder.c_str();
    CHILD_CHECK(307, fs::exists(folder / DinObjectFileName(kProgram)) && fs::exists(folder / "PROG.STS"));

    // ---- 4: the project down whole, the axis parameters and one program on their own, then
    // up again into a new project
    step(4, "project download, axis parameters, one program, upload into a new project");
    sim.controller().with_model([](sim::Model& s) { s.programs.clear(); });
    sim.controller().clear_log();
    gwtest::reset();
    // the position list goes down on its own first, which compiles it; the project's download
    // then carries it
    answer_download_questions();
    CHILD_CHECK(415, choose("MI_POSITIONSLISTE_DOWNLOAD") && !shown("MX_I_050"));
    gwtest::reset();
    answer_download_questions();
    CHILD_CHECK(401, choose("MI_PROJEKT_DOWNLOAD") && !shown("MX_I_132"));
    const std::string obj = tamtest::ReadFile(folder / DinObjectFileName(kProgram));
    CHILD_CHECK(402, sim.controller().with_model(
                         [&](sim::Model& s)
                         {
                             return s.programs.count(kProgram) &&
                                    std::string(s.programs[kProgram].begin(), s.programs[kProgram].end()) ==
                                        obj;
                         }));
    CHILD_CHECK(403, no_failure_box());
    // the position list came with it: the X values typed
    CHILD_CHECK(416, sim.controller().with_model(
                         [](sim::Model& s)
                         {
                             return sim::cfloat_to_double(s.positions[0][0]) == 10 &&
                                    sim::cfloat_to_double(s.positions[2][0]) == 30;
                         }));
    // the axis parameters down: the controller holds the changed value
    gwtest::reset();
    answer_download_questions();
    CHILD_CHECK(404, choose("MI_ACHSPARAMETER_DOWNLOAD"));
    CHILD_CHECK(405, no_failure_box());
    // one program from the program's popup: that program alone goes down, without the list
    sim.controller().with_model([](sim::Model& s) { s.programs.clear(); });
    gwtest::reset();
    answer_download_questions();
    tamtest::TreePopup(tamtest::FindEntry("Pick"), "MI_PS_DOWNLOAD");
    CHILD_CHECK(406, !shown("DF_PROGLIST"));
    CHILD_CHECK(407, sim.controller().with_model(
                         [](sim::Model& s) { return s.programs.size() == 1 && s.programs.count(kProgram); }));
    CHILD_CHECK(408, no_failure_box());
    // up into a new project: the same program text and axis values
    gwtest::reset();
    gwtest::respond_result("MX_W_005", 8);
    gwtest::respond_result("MX_I_114", 10); // the changed project is saved before it closes
    answer_new_project(projects / "back.prj", "Back");
    CHILD_CHECK(409, choose("MI_PROJEKT_UPLOAD"));
    CHILD_CHECK(410,
                tamtest::Project() && std::string(tamtest::Project()->folder.c_str()) != folder.string());
    const fs::path back = tamtest::Project()->folder.c_str();
    DinProgramRecord r;
    CHILD_CHECK(411, DinReadProgramHeader((back / DinProgramFileName(kProgram)).string(), r) == 1);
    CHILD_CHECK(412, r.code.str().find("X20") != std::string::npos);
    CHILD_CHECK(413, value_of(tamtest::AxisOfType(rack.pneumatic), 0x3637) == 12.5);
    CHILD_CHECK(414, no_failure_box());

    // ---- 5: the debugger on the program: two single steps, a breakpoint, a continuous run to it
    step(5, "debugger: single steps, breakpoint, continuous run, stop");
    gwtest::reset();
    CHILD_CHECK(501, open_debugger());
    sim.controller().clear_log();
    CHILD_CHECK(504, choose("MI_SCHRITT_AUSFUEHREN") && choose("MI_SCHRITT_AUSFUEHREN"));
    const auto stepped = sim.controller().commands();
    CHILD_CHECK(505, count(stepped, "1B40") == 1 && count(stepped, "1B41") == 1);
    CHILD_CHECK(506, debugger::List()->selected_item() == 2);
    // a breakpoint on the second line, the run started from the first: it stops before the second
    press(debugger::List(), Qt::Key_Up);
    CHILD_CHECK(507, debugger::List()->selected_item() == 1 && choose("MI_HALTEPUNKT_TOGGELN"));
    CHILD_CHECK(508, std::string(debugger::List()->item_text(1).c_str()).rfind("*", 0) == 0);
    press(debugger::List(), Qt::Key_Up);
    CHILD_CHECK(509, debugger::List()->selected_item() == 0);
    sim.controller().clear_log();
    CHILD_CHECK(510, choose("MI_DAUERLAUF_STARTEN"));
    const auto ran = sim.controller().commands();
    CHILD_CHECK(511, count(ran, "1B40") == 1 && count(ran, "1B41") == 0 && count(ran, "1C0") >= 1);
    CHILD_CHECK(512, !shown("MX_I_088") && G_op_Online->Domain()->m_noContinuousRun == 1);
    // the axes stopped by the user: the tool bar's button while the window is up
    sim.controller().clear_log();
    CHILD_CHECK(513, choose("MI_ACHSEN_STOPPEN") || click_button("TBT_ACHSEN_STOPPEN"));
    CHILD_CHECK(514, count(sim.controller().commands(), "1C0") >= 1);
    CHILD_CHECK(515, choose("MI_DEBUG_SCHLIESSEN", "SU_FENSTER") && !debugger::Window());

    // ---- 6: the commissioning dialogs the rack offers: each opened after its stop, one step, closed
    step(6, "commissioning dialogs: calibration, identification, valve test, stepper, teach-in");
    struct Dialog
    {
        const char* entry;
        const char* resource;
        const char* button; // the one step
    };
    const Dialog dialogs[] = {{"MI_KALIBRIEREN", "DF_KALIBRIEREN", "PB_VOR1"},
                              {"MI_IDENTIFIKATION", "DF_IDENTIFIKATION", "PB_STARTSTOP"},
                              {"MI_VENTILTEST1", "DF_VENTILTEST", "PB_VOR1"},
                              {"MI_SCHRITTMOTOR", "DF_SCHRITTMOTOR", "PB_POSITIV"}};
    for (const Dialog& d : dialogs)
    {
        gwtest::reset();
        if (!day_item(d.entry) || !gwtest::open_menu(day_item(d.entry)->parent()) ||
            !day_item(d.entry)->is_enabled())
        {
            gwtest::close_menus();
            std::fprintf(stderr, "[%s]   %s not offered by this rack\n", g_rack, d.entry);
            continue;
        }
        gwtest::close_menus();
        // the stop asked before each, the valve test's warning, the reports at the end
        for (const char* q : {"MX_I_063", "MX_I_064", "MX_I_065", "MX_W_010", "MX_I_045", "MX_I_075"})
            gwtest::respond_result(q, 8);
        bool stepped = false;
        gwtest::respond(d.resource,
                        [&](GwCore* w)
                        {
                            stepped = w->child(d.button) && w->child(d.button)->is_enabled();
                            click_control(w->child(d.button));
                            click_control(w->child("PB_BEENDEN"));
                            if (w->is_visible())
                                std::fprintf(stderr, "[%s]   %s stays after PB_BEENDEN\n", g_rack,
                                             d.resource);
                        });
        sim.controller().clear_log();
        CHILD_CHECK(601, choose(d.entry));
        CHILD_CHECK(602, shown(d.resource) && stepped && gwtest::unanswered().empty());
        // the stop before the dialog
        CHILD_CHECK(603, count(sim.controller().commands(), "1C0") >= 1);
    }
    // teach-in from the position list: the first position taken where the axis stands after a step
    gwtest::reset();
    PCcVKPositionsListeQMC400* taught =
        tamtest::Project()->positionList ? tamtest::Project()->positionList->op_Fenster : nullptr;
    tamtest::ProjectTree()->activate_entry(tamtest::FindEntry("TF_POSITION"));
    gw_process_events();
    CHILD_CHECK(610, taught && taught->op_Sheet && taught->Core()->is_visible());
    sim.controller().with_model([](sim::Model& m) { m.axes[0].position = 42.5; });
    gwtest::respond_result("MX_I_065", 8);
    gwtest::respond("DF_TEACHEN",
                    [&](GwCore* w)
                    {
                        // the first position of the list chosen in the name field
                        GwCore* c = w->child("CB_COMBOBOX");
                        if (c && c->item_count() > 0)
                            gwtest::pick(c, 0);
                        click_control(w->child("PB_EINTRAGEN"));
                        click_control(w->child("PB_BEENDEN"));
                    });
    CHILD_CHECK(611, choose("MI_POSITION_LERNEN", "SU_BEARBEITEN_POSITIONSLISTE") && shown("DF_TEACHEN"));
    CHILD_CHECK(612, std::string(taught->op_Sheet->cell_text(1, 2).c_str()).rfind("42.5", 0) == 0);

    // ---- 7: observation: status, I/O, flags and registers; test mode on, one output, off
    step(7, "observation windows, test mode");
    gwtest::reset();
    struct Kind
    {
        const char* entry;
        int kind;
    };
    for (const Kind k : {Kind{"MI_FEHLERSTATUS", 0}, Kind{"MI_MERKER", 6}, Kind{"MI_REGISTER", 5}})
        CHILD_CHECK(701, choose(k.entry) && G_op_Beobachten->Window(k.kind) &&
                             G_op_Beobachten->Window(k.kind)->Frame()->is_visible());
    // the I/O window the rack has: the default rack has none
    GwVwEAFenster* io = nullptr;
    for (const Kind k : {Kind{"MI_KOMMUNIKATIONS_EA", 7}, Kind{"MI_SPS_EA1", 8}, Kind{"MI_FELD_EA1", 12}})
        if (!io && day_item(k.entry)->is_enabled())
        {
            CHILD_CHECK(702, choose(k.entry));
            io = dynamic_cast<GwVwEAFenster*>(G_op_Beobachten->Window(k.kind));
            CHILD_CHECK(703, io && io->Frame()->is_visible());
        }
    gwtest::respond_result("MX_I_067", 8);
    toggle("TI_TESTMODUS", 1);
    CHILD_CHECK(704, G_op_Beobachten->TestMode() == 1 && sim.controller().snapshot().test_mode);
    if (io)
    {
        // a click on the first output's box: the controller's output record takes the bit
        GwCore* bit = io->BitControl(GwVwEAFenster::kOut, 0);
        CHILD_CHECK(705, bit && bit->is_enabled());
        const std::uint32_t before = sim.controller().snapshot().io_records[2];
        click_control(bit);
        CHILD_CHECK(
            706, tamtest::WaitWithEvents([&] { return sim.controller().snapshot().io_records[2] != before; },
                                         std::chrono::milliseconds(5000)));
    }
    // leaving it, the user has the axes stopped first
    sim.controller().clear_log();
    gwtest::respond_result("MX_W_012", 1);
    toggle("TI_TESTMODUS", 0);
    CHILD_CHECK(707, G_op_Beobachten->TestMode() == 0 && !sim.controller().snapshot().test_mode);
    CHILD_CHECK(710,
                shown("MX_W_012") && !shown("MX_I_001") && count(sim.controller().commands(), "1C0") >= 1);
    CHILD_CHECK(708, choose("MI_BEOBACHTEN_SCHLIESSEN", "SU_FENSTER"));
    CHILD_CHECK(709, !G_op_Beobachten->Window(6) || !G_op_Beobachten->Window(6)->Frame()->is_visible());

    // ---- 8: a trace of axis X while the program runs; its chart, saved, closed, opened again
    step(8, "trace variables, program run, upload, chart, save, reopen");
    gwtest::reset();
    gwtest::respond_result("MX_I_109", 8);
    gwtest::respond("DF_TRACEKONFIG", configure_trace_of_x);
    sim.controller().clear_log();
    CHILD_CHECK(801, choose("MI_KONFIGURIEREN") && shown("DF_TRACEKONFIG"));
    // only X's list went down: the other axes' traces were switched off
    CHILD_CHECK(819, count(sim.controller().commands(), "1B80") == 1 &&
                         count(sim.controller().commands(), "2B80") == 0);
    CHILD_CHECK(802, sim.controller().with_model(
                         [](sim::Model& m)
                         {
                             // X's list: one variable, the actual position, every 10 ms
                             const auto& c = m.axes[0].trace.config;
                             return c.size() >= 3 && c[0] == 1 && c[1] == 2 && (c[2] >> 16 & 0xFF) == 10;
                         }));
    // the program run from its first line to a breakpoint on its end
    CHILD_CHECK(803, open_debugger());
    for (int line = 0; line < 3; ++line)
        if ((std::string(debugger::List()->item_text(line).c_str()).rfind("*", 0) == 0) != (line == 2))
            CHILD_CHECK(804, select_line(line) && choose("MI_HALTEPUNKT_TOGGELN"));
    CHILD_CHECK(805, select_line(0));
    const double stood = sim.controller().with_model([](sim::Model& m) { return m.axes[0].position; });
    sim.controller().clear_log();
    CHILD_CHECK(806, choose("MI_DAUERLAUF_STARTEN"));
    const auto run = sim.controller().commands();
    CHILD_CHECK(807, count(run, "1B40") == 1 && count(run, "1B41") == 1 && count(run, "1B42") == 0);
    CHILD_CHECK(808, choose("MI_DEBUG_SCHLIESSEN", "SU_FENSTER") && !debugger::Window());
    // the trace up, and the position of X over time in its chart
    CHILD_CHECK(809, choose("MI_DATEN_LADEN") && no_failure_box());
    auto* charts = dynamic_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    CHILD_CHECK(810, charts && choose("MI_GRAFIK_ST_XACHSE", "SU_GRAFIK"));
    PCcVKGrafik* chart = charts->CurrentView();
    CHILD_CHECK(811, chart && chart->Core() && chart->Core()->is_visible() && chart->CurveCount() == 1);
    const std::vector<double> traced = curve_points(chart);
    const auto reached = [&](double at)
    { return std::any_of(traced.begin(), traced.end(), [at](double p) { return std::abs(p - at) < 1e-3; }); };
    // X went from where it stood to 10, then to 20, where the trace ended
    const bool whole = traced.size() >= 3 && std::abs(traced.front() - stood) < 1e-3 && reached(10) &&
                       std::abs(traced.back() - 20) < 1e-3;
    if (!whole)
        for (std::size_t i = 0; i < traced.size(); i += std::max<std::size_t>(1, traced.size() / 20))
            std::fprintf(stderr, "[%s]   sample %zu: %g\n", g_rack, i, traced[i]);
    CHILD_CHECK(812, whole);
    chart->Core()->set_dimension(GwDimension(640, 400));
    gw_process_events();
    gw_grab_png(chart->Core(),
                (std::string(TAM_BIN_DIR "/../day_trace_chart_") + rack.name + ".png").c_str());
    // saved, the chart closed, the file opened from the File menu and shown in a new chart
    const fs::path mda = projects / "day.MDA";
    gwtest::respond_file(mda.string());
    CHILD_CHECK(813, choose("MI_DATEN_SPEICHERN") && fs::exists(mda));
    CHILD_CHECK(814, choose("MI_SCHLIESSEN", "SU_DATEI") && charts->CountViews() == 0);
    gwtest::respond_file(mda.string());
    CHILD_CHECK(815, choose("MI_MESSDATEN_OEFFNEN", "SU_DATEI") && !shown("MX_I_101") && !shown("MX_I_102"));
    gwtest::respond("DF_GRAFIK_KONFIG",
                    [](GwCore* w)
                    {
                        w->child("TC_GRAFIK")->activate_page(w->child("TP_01"));
                        GwCore* values = w->child("TP_01")->child("SL_MESSWERTE");
                        gwtest::click_row(values, values->item_pos(g_actualPosition.c_str()));
                        click_control(w->child("PB_Y1"));
                        click_control(w->child("PB_OK"));
                    });
    CHILD_CHECK(816, choose("MI_GRAFIK_FREI", "SU_GRAFIK") && shown("DF_GRAFIK_KONFIG"));
    PCcVKGrafik* reopened = charts->CurrentView();
    CHILD_CHECK(817, reopened && reopened->Core() && reopened->Core()->is_visible() &&
                         reopened->CurveCount() == 1 && curve_points(reopened) == traced);
    // the curve is the file's, not the upload's still held beside it
    CHILD_CHECK(818, reopened->YAxis(0)->CurveAt(0)->YChannel() == charts->GetChannel(1, 0, 2));

    // ---- 9: the chart and the project printed into PDF files: the chart's axis texts, the
    // project's name and the program's text in them
    step(9, "print the chart and the project to PDF");
    gwtest::reset();
    const std::string chartPdf = (tool.dir / "chart.pdf").string();
    gwtest::respond_print(chartPdf);
    CHILD_CHECK(903, choose("MI_DRUCKEN_GRAFIK", "SU_DATEI") && fs::exists(chartPdf));
    const std::vector<std::string> chartPages = tamtest::pdf_pages(chartPdf);
    CHILD_CHECK(904, chartPages.size() == 1);
    const std::string& page = chartPages.front();
    // the page holds the axes' texts as the window shows them (the title stays the window's)
    // (the chart's texts are the tool's Windows-1252, the extracted page's UTF-8)
    std::vector<std::string> texts;
    for (const std::string& t : {reopened->XAxis()->Label(), reopened->XAxis()->Unit(),
                                 reopened->YAxis(0)->Label(), reopened->YAxis(0)->Unit()})
        texts.push_back(GwString(t.c_str()).to_utf8());
    for (const std::string& t : texts)
        if (page.find(t) == std::string::npos)
            std::fprintf(stderr, "[%s]   \"%s\" not on the printed chart:\n%s\n", g_rack, t.c_str(),
                         page.c_str());
    for (const std::string& t : texts)
        CHILD_CHECK(905, !t.empty() && page.find(t) != std::string::npos);
    G_op_ProjektLader->window->Core()->activate(); // File > Print project is the project window's
    gw_process_events();
    gwtest::respond("DF_PROJEKT_DRUCK",
                    [](GwCore* w)
                    {
                        for (const char* t : {"TB_PROJEKTINFO", "TB_PROGRAMME"})
                            if (GwCore* c = w->child(t); c && !c->value())
                                click_control(c);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    const std::string pdf = (tool.dir / "project.pdf").string();
    gwtest::respond_print(pdf);
    CHILD_CHECK(901, choose("MI_DRUCKEN_PROJEKT", "SU_DATEI") && fs::exists(pdf));
    std::string printed;
    for (const std::string& page : tamtest::pdf_pages(pdf))
        printed += page;
    CHILD_CHECK(902,
                printed.find("Back") != std::string::npos && printed.find("G01 X20") != std::string::npos);

    // ---- 10: the firmware image goes down from the Online menu, no fieldbus module needed
    step(10, "firmware download");
    gwtest::reset();
    gwtest::respond_result("MX_I_066", 8);
    CHILD_CHECK(1001,
                day_item("MI_FIRMWARE_DOWNLOAD_GESAMT") &&
                    day_item("MI_FIRMWARE_DOWNLOAD_GESAMT")->parent() != day_item("SU_FIRMWARE_CANBUS"));
    CHILD_CHECK(1002, choose("MI_FIRMWARE_DOWNLOAD_GESAMT"));
    CHILD_CHECK(1003, sim.controller().snapshot().images_received >= 1);
    CHILD_CHECK(1004, G_op_Online && G_op_Online->IsOnline());

    // ---- 11: quit with a changed program and a changed project: both saved
    step(11, "quit, saving both");
    toggle_online(0);
    gwtest::reset();
    PDCcKEditor* ed2 = tamtest::Project()->editor;
    PCcVKDEditor* e2 = ed2 && ed2->op_EditorFenster ? ed2->op_EditorFenster->FindEditor(kProgram) : nullptr;
    CHILD_CHECK(1101, e2 && ed2->op_EditorFenster->ShowEditor(kProgram));
    gw_process_events();
    e2->op_TextEditor->set_text("N10 G01 X30\nN20 M02\n");
    gwtest::respond("DF_PACHSPARAMETER",
                    [](GwCore* w)
                    {
                        w->child("FB_NUTZLAST")->set_text("7.5");
                        ok_or_cancel(w);
                    });
    tamtest::TreePopup(entry_of(tamtest::AxisOfType(rack.pneumatic)), "MI_PH_KONFIGURIEREN");
    for (const char* q : {"MX_I_036", "MX_I_114"})
        gwtest::respond_result(q, 10);
    static int exits = 0;
    KMVTamsio::s_exit = [](int) { ++exits; };
    choose("MI_BEENDEN", "SU_DATEI");
    CHILD_CHECK(1104, exits == 1 && shown("MX_I_114"));
    DinProgramRecord saved;
    CHILD_CHECK(1102, DinReadProgramHeader((back / DinProgramFileName(kProgram)).string(), saved) == 1 &&
                          saved.code.str().find("X30") != std::string::npos);
    CHILD_CHECK(1103, tamtest::ReadFile(projects / "back" / "achse_x.dat").size() > 0 ||
                          tamtest::ReadFile(projects / "back" / "achse_y.dat").size() > 0);
    // every box, selector and dialog of the day read in the tool's language
    CHILD_CHECK(1105, all_in_the_language(rack.language));
    return 0;
}

// A rack without axis X (`tamsim --axes 0,15,12,0`): the upload takes the axes by the letters
// the controller gives them, and a download of the uploaded project goes through.
int rack_without_x()
{
    g_rack = "without X";
    ::alarm(110);
    sim::Model m;
    m.restart_ms = 300;
    m.found.axis_module = {0, sim::kBuiltInAxes, sim::kStepperModule, 0};
    m.found.axis_kind = {0, 4, 0, 0};
    m.found.axis_class = {0, 0, 0, 0};
    m.configured = m.found;
    tamtest::ToolOnSim tool("integ_day_nox", m);
    CHILD_CHECK(1, tool.Start({.compiler = true}));
    fs::create_directories(tool.dir / "projects");
    step(1, "new project, online, upload the hardware");
    answer_new_project(tool.dir / "projects" / "nox.prj", "No X");
    CHILD_CHECK(2, choose("MI_NEU", "SU_DATEI") && tamtest::Project());
    toggle_online(1);
    CHILD_CHECK(3, G_op_Online && G_op_Online->IsOnline());
    gwtest::respond_result("MX_I_070", 8);
    CHILD_CHECK(4, choose("MI_HARDWARE_UPLOAD"));
    PDCcKAchse* y = tamtest::AxisOfType(TE_PNEUACHSE);
    PDCcKAchse* z = tamtest::AxisOfType(TE_SCHRITTACHSE);
    CHILD_CHECK(5, y && z && y->AxisLetter() == 'Y' && z->AxisLetter() == 'Z');
    CHILD_CHECK(6, no_failure_box() && !shown("MX_I_017"));
    step(2, "project download");
    gwtest::reset();
    answer_download_questions();
    CHILD_CHECK(7, choose("MI_PROJEKT_DOWNLOAD"));
    CHILD_CHECK(8, no_failure_box());
    return 0;
}

// The image's bytes as a loader keeps them: every block's payload records after its header.
std::vector<std::uint8_t> image_payload(const fs::path& file)
{
    const std::string d = tamtest::ReadFile(file);
    auto word = [&](std::size_t at)
    {
        std::uint32_t w = 0;
        for (std::size_t k = 0; k < 4; ++k)
            w |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + k])) << (8 * k);
        return w;
    };
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at + 16 <= d.size();)
    {
        const bool last = word(at + 4) != 0;
        const std::size_t words = word(at + 8);
        // whole payload records, as they go to the controller (past the end of the file: zeros)
        const std::size_t room = (words + 3) / 4 * 16;
        const std::size_t end = std::min(d.size(), at + 16 + room);
        out.insert(out.end(), d.begin() + static_cast<std::ptrdiff_t>(at + 16),
                   d.begin() + static_cast<std::ptrdiff_t>(end));
        out.resize(out.size() + (at + 16 + room - end), 0);
        at += 16 + room;
        if (last)
            break;
    }
    return out;
}

// The controller with its loader alone (`tamsim --no-firmware`): going online offers the image,
// the user says no; Online > Firmware > Firmware download then sends it whole, and the
// controller comes up with the image's firmware.
int firmware_into_the_loader()
{
    g_rack = "loader";
    ::alarm(110);
    sim::Model m;
    m.restart_ms = 300;
    m.no_firmware = true;
    tamtest::ToolOnSim tool("integ_day_loader", m);
    const fs::path image = tool.dir / "QMC400.FSH";
    fs::copy_file(TAM_SOURCE_DIR "/tests/data/firmware/QMC400.FSH", image);
    CHILD_CHECK(1, tool.Start());
    step(10, "firmware download into the loader");
    gwtest::respond_result("MX_I_100", 17);
    toggle_online(1);
    CHILD_CHECK(2, shown("MX_I_100") && (!G_op_Online || !G_op_Online->IsOnline()));
    // the entry reaches the controller first: its loader's question comes again, answered yes
    gwtest::reset();
    gwtest::respond_result("MX_I_100", 10);
    gwtest::respond_result("MX_I_066", 8);
    CHILD_CHECK(3, choose("MI_FIRMWARE_DOWNLOAD_GESAMT") && gwtest::unanswered().empty());
    const sim::Model after = tool.sim.controller().snapshot();
    CHILD_CHECK(4, after.images_received == 1 && after.image_sum_ok &&
                       after.master_image == image_payload(image));
    CHILD_CHECK(5, !after.no_firmware && !shown("MX_I_162"));
    return 0;
}

DayRack default_rack()
{
    return {"default", sim::Model{}};
}

// A pneumatic axis on an axis-interface module and a stepper axis on a stepper module, a
// fieldbus module, RT modules on both strands; the day in the German tool.
DayRack second_rack()
{
    sim::Model m;
    m.found.slot = {sim::kAxisModule, sim::kStepperModule, sim::kFieldbusProfibus, sim::kOperatingModule, 0};
    m.found.axis_module = {sim::kAxisModule, sim::kStepperModule, 0, 0};
    m.found.axis_kind = {4, 0, 0, 0};
    m.found.axis_class = {4, 0, 0, 0};
    m.found.rt = {3, 0, 5, 0};
    m.configured = m.found;
    return {"second", m, TE_PNEUACHSE, TE_SCHRITTACHSE, 49};
}

// The default rack's day in the French tool.
DayRack default_rack_in_french()
{
    return {"french", sim::Model{}, TE_PNEUACHSE, TE_SCHRITTACHSE, 33};
}

TEST(EngineersDay, DefaultRack)
{
    TAM_IN_CHILD([] { return engineers_day(default_rack()); });
}

TEST(EngineersDay, DefaultRackInFrench)
{
    TAM_IN_CHILD([] { return engineers_day(default_rack_in_french()); });
}

TEST(EngineersDay, RackWithoutAxisX)
{
    TAM_IN_CHILD(rack_without_x);
}

TEST(EngineersDay, FirmwareDownloadIntoTheLoader)
{
    TAM_IN_CHILD(firmware_into_the_loader);
}

TEST(EngineersDay, PneumaticAndStepperOnModulesFieldbusAndRtModules)
{
    TAM_IN_CHILD([] { return engineers_day(second_rack()); });
}
} // namespace
