// The keyboard and the help of the running tool: the tree's context menu from the keyboard,
// the compiler's messages inside the window, a language change, and the
// Help button and F1 of each dialog showing that dialog's own page.
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>

#include "DINPROG/editor.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "HAUPTFST/services/meldungsfenster.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "integ_env.h"
#include "platform/ui.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
QWidget* widget(GwCore* c)
{
    return static_cast<QWidget*>(c->window());
}
// A key as the keyboard sends it to the widget, through the shortcut handling first.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget* top = w->window())
    {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    w->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w, key, mods);
    QApplication::processEvents();
}

// The pages that the Help button and F1 of a dialog show; "" where none was shown.
struct HelpSeen
{
    std::string button, f1, expected;
};
std::vector<HelpSeen> g_help;
std::string pageName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}
// Inside a dialog's modal loop: its Help button, then F1 on its first control.
void pressHelp(GwCore* w, const char* button = "PB_HILFE")
{
    HelpSeen seen;
    seen.expected = std::string(w->help_id().c_str()) + ".html";
    std::string page;
    pf::set_help_responder([&page](const std::string& p) { page = p; });
    if (GwCore* b = w->child(button))
        b->fire(GwCB_ACTIVATE);
    seen.button = pageName(page);
    page.clear();
    press(widget(w), Qt::Key_F1);
    seen.f1 = pageName(page);
    pf::set_help_responder(nullptr);
    g_help.push_back(seen);
}
// Every press found its own page, and the page is there in each language.
std::string helpFaults(const fs::path& programDir)
{
    std::string faults;
    for (const HelpSeen& h : g_help)
    {
        if (h.button != h.expected || h.f1 != h.expected)
            faults += h.expected + ": button " + h.button + ", F1 " + h.f1 + "\n";
        for (const char* lang : {"001", "033", "049"})
            if (!fs::exists(programDir / "help" / lang / h.expected))
                faults += std::string(lang) + "/" + h.expected + " missing\n";
    }
    return faults;
}

int keysAndHelp(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    KMVTamsio* mw = app->MainWindow();
    mw->Core()->set_dimension(GwDimension(900, 600));
    gw_process_events();
    CHILD_CHECK(2, NewProject(dir / "projects" / "cell.prj", "Cell", [](GwCore* w) { pressHelp(w); }));
    PDCcKEditor* ed = Project()->editor;

    // the Menu key on the software folder opens its popup: a new program (its dialog's help too)
    gwtest::respond_popup("MI_PS_NEU");
    gwtest::respond("DF_PROGRAMM_INFO",
                    [](GwCore* w)
                    {
                        pressHelp(w);
                        w->child("FB_PROGRAMM_NR")->set_text("3");
                        w->child("EB_PROGRAMM_TITEL")->set_text("Pick");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    gwtest::click_entry(ProjectTree(), FindEntry("TF_SOFTWARE"));
    press(widget(ProjectTree()), Qt::Key_Menu);
    PCcVKDEditor* e = ed->op_EditorFenster->FindEditor(3);
    CHILD_CHECK(3, e && e->HasCore() && e->Core()->is_visible());
    // Shift+F10 on the program's entry: its popup, Open
    GwCore* frame = e->Core();
    frame->hide();
    gw_process_events();
    gwtest::respond_popup("MI_PS_OEFFNEN");
    gwtest::click_entry(ProjectTree(), FindEntry("Pick"));
    press(widget(ProjectTree()), Qt::Key_F10, Qt::ShiftModifier);
    CHILD_CHECK(4, frame->is_visible());

    // the compiler's messages open inside the main window, however small it is
    e->op_TextEditor->set_text("N10 FOO\nN20 M02\n");
    mw->Core()->set_dimension(GwDimension(420, 300));
    gw_process_events();
    gwtest::respond("DF_COMPILER",
                    [](GwCore* w)
                    {
                        w->fire(GwCB_TIMER);
                        if (w->is_visible())
                            w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond_result("MX_I_106", 8);
    Choose("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN");
    GwVwMeldungsFenster* messages = Project()->messageWindow;
    CHILD_CHECK(5, messages && messages->Core() && messages->Core()->is_visible());
    const GwRectangle r = messages->Core()->rect();
    const GwDimension area = messages->Core()->parent()->dimension();
    std::fprintf(stderr, "messages at %d,%d %dx%d in %dx%d\n", r.x(), r.y(), r.width(), r.height(),
                 area.width(), area.height());
    CHILD_CHECK(6, r.x() >= 0 && r.y() >= 0 && r.x() + r.width() <= area.width() &&
                       r.y() + r.height() <= area.height());
    mw->Core()->set_dimension(GwDimension(900, 600));
    gw_process_events();

    // Ctrl+F4 on an editor: the case on a real X server (xserver_test.cpp), where the platform's
    // own binding differs

    // the print dialog's help
    gwtest::respond("DF_PROJEKT_DRUCK",
                    [](GwCore* w)
                    {
                        pressHelp(w);
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    G_op_ProjektLader->window->Core()->activate();
    gw_process_events();
    CHILD_CHECK(9, Item("MI_DRUCKEN_PROJEKT", "SU_DATEI")->is_enabled());
    Choose("MI_DRUCKEN_PROJEKT", "SU_DATEI");
    CHILD_CHECK(10, Shown("DF_PROJEKT_DRUCK"));

    // the controller configuration's help, then the stand-in builds the rack
    gwtest::respond("DF_QMC400",
                    [](GwCore* w)
                    {
                        pressHelp(w);
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond_popup("MI_PH_CONTROLLER");
    gwtest::click_entry(ProjectTree(), Project()->hardware->Entry(), 2);
    gw_process_events();
    CHILD_CHECK(11, Shown("DF_QMC400"));
    StandInForControllerDialog({15, 11, 12, 11, 0, 0});
    gwtest::respond_popup("MI_PH_CONTROLLER");
    gwtest::click_entry(ProjectTree(), Project()->hardware->Entry(), 2);
    gw_process_events();
    PDCcKQMC400* c = Project()->hardware->controller;
    CHILD_CHECK(12, c && c->strands[1]);
    // a pneumatic axis, and its dialog's help
    gwtest::respond_button("DF_HARDWARE_EINFUEGEN", "PB_OK");
    gwtest::click_entry(ProjectTree(), c->strands[1]->Entry());
    Choose("MI_OBJEKT_EINFUEGEN", "SU_BEARBEITEN_PROJEKT");
    CHILD_CHECK(13, c->strands[1]->axes[0]);
    gwtest::respond("DF_PACHSPARAMETER",
                    [](GwCore* w)
                    {
                        pressHelp(w);
                        w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
    ProjectTree()->activate_entry(c->strands[1]->axes[0]->Entry());
    gw_process_events();
    CHILD_CHECK(14, Shown("DF_PACHSPARAMETER"));

    // Options > French: the box says it waits for the next start; its help is the messages' page
    std::string boxPage;
    gwtest::respond("MX_I_145",
                    [&boxPage](GwCore* w)
                    {
                        std::string page;
                        pf::set_help_responder([&page](const std::string& p) { page = p; });
                        press(widget(w), Qt::Key_F1);
                        boxPage = pageName(page);
                        pf::set_help_responder(nullptr);
                        w->child("PB_8")->fire(GwCB_ACTIVATE);
                    });
    GwCore* french = Item("MI_033", "SU_OPTIONEN");
    CHILD_CHECK(15, french && french->is_enabled());
    gwtest::choose(french);
    gw_process_events();
    CHILD_CHECK(16, Shown("MX_I_145"));
    CHILD_CHECK(17, boxPage == "HLP_MX.html");
    CHILD_CHECK(18, ReadFile(dir / "tamsio.ini").find("language=33") != std::string::npos);

    const std::string faults = helpFaults(dir);
    if (!faults.empty())
        std::fprintf(stderr, "%s", faults.c_str());
    CHILD_CHECK(19, g_help.size() == 5 && faults.empty());
    PrintUnanswered();
    return 0;
}
int deleteSelectsTheEntryBefore(const ProgramDir& dir)
{
    KATamsio* app = StartTool(dir);
    CHILD_CHECK(1, app);
    CHILD_CHECK(2, NewProject(dir / "projects" / "cell.prj", "Cell", [](GwCore* w) { pressHelp(w); }));
    for (int n : {4, 7})
        NewProgram(n, ("Prog" + std::to_string(n)).c_str());
    GwTreeEntry* four = FindEntry("Prog4");
    GwTreeEntry* seven = FindEntry("Prog7");
    CHILD_CHECK(3, four && seven);
    // Delete on program 7 through its popup, answered Yes
    gwtest::respond_result("MX_A_015", 10);
    gwtest::respond_popup("MI_PS_LOESCHEN");
    gwtest::click_entry(ProjectTree(), seven, 2);
    gw_process_events();
    CHILD_CHECK(4, Shown("MX_A_015") && !FindEntry("Prog7"));
    CHILD_CHECK(5, Project()->editor->op_EditorFenster->FindEditor(7) == nullptr);
    // the entry before it is selected, and the project's window knows it
    CHILD_CHECK(6, ProjectTree()->selected_entry() == four);
    CHILD_CHECK(7, G_op_ProjektLader->window->selectedEntry == four);
    return 0;
}
} // namespace

TEST(UserWalk, DeletingAProgramSelectsTheEntryBeforeIt)
{
    ProgramDir dir("delete_selects");
    TAM_IN_CHILD([&] { return deleteSelectsTheEntryBefore(dir); });
}

TEST(UserWalk, KeysOfTheTreeAndEditorsAndTheHelpOfEachDialog)
{
    ProgramDir dir("keys_help");
    TAM_IN_CHILD([&] { return keysAndHelp(dir); });
}
