// Every menu entry and tool button in each state of the tool: no project, a project, the program
// editor, the position list, online. The simulated controller is on the line in every state, so an
// entry that goes online does so at once (and the walk goes offline again).
#include <functional>

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwspreadsheet.h"
#include "gw/gwtexteditor.h"
#include "gw/gwtree.h"
#include "platform/ui.h"
#include "alt_keys.h"
#include "integ_env.h"
#include "menu_walk.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"

namespace fs = std::filesystem;
using namespace integ;

namespace
{
enum class Where
{
    NoProject,
    Project,
    ProgramEditor,
    PositionList,
    Online
};

// Opens the state's window again (after Close, a cancelled question or another window's turn).
void setOnline(int on)
{
    G_op_MenuBar->SetItemValue("TI_ONLINE_MODUS", on, "SU_ONLINE", 0);
    GwEvent a(GwCB_VALUE);
    a.set_value(on);
    G_op_MenuBar->HasItem("TI_ONLINE_MODUS", "SU_ONLINE")->fire(a);
    gw_process_events();
}

PCcVKDEditor* editor()
{
    return G_op_ProjektLader ? G_op_ProjektLader->project->editor->op_EditorFenster->FindEditor(3) : nullptr;
}
PCcVKPositionsListeQMC400* positionList()
{
    return G_op_ProjektLader ? G_op_ProjektLader->project->positionListWindow : nullptr;
}

// What a command may change beyond menus and windows: the clipboard, the editor's text and
// selection, the list's rows and selection, the files of the project.
std::string contents(const fs::path& file)
{
    std::string out = pf::clipboard_text().value_or("") + "\n";
    if (PCcVKDEditor* e = editor(); e && e->op_TextEditor)
    {
        int line = 0, column = 0;
        e->op_TextEditor->cursor(&line, &column);
        out += std::string(e->op_TextEditor->text().c_str()) + "|" +
               e->op_TextEditor->selected_text().c_str() + "|" + std::to_string(line) + "," +
               std::to_string(column) + "\n";
    }
    if (PCcVKPositionsListeQMC400* l = positionList(); l && l->op_Sheet)
        for (int row = 1; row <= 4; ++row)
            out += std::to_string(l->op_Sheet->is_row_selected(row)) +
                   l->op_Sheet->cell_text(row, 1).c_str() + "\n";
    std::error_code ec;
    for (const fs::path& p : {file, fs::path(file).replace_extension()})
        if (fs::is_directory(p, ec))
            for (const auto& f : fs::directory_iterator(p, ec))
                out += f.path().filename().string() + " " +
                       std::to_string(fs::last_write_time(f.path(), ec).time_since_epoch().count()) + "\n";
        else if (fs::exists(p, ec))
            out += p.filename().string() + " " +
                   std::to_string(fs::last_write_time(p, ec).time_since_epoch().count()) + "\n";
    return out;
}

// The editor holds a text with a selection and the clipboard a line, the list a selected row:
// every edit command has something to work on.
void giveWork(Where where)
{
    pf::clipboard_set_text("N99 M30\n");
    if (where == Where::ProgramEditor && editor())
    {
        // an edit to undo, then a selection
        editor()->op_TextEditor->set_text("N10 G01 X10\nN20 M02\n");
        editor()->op_TextEditor->set_cursor(0, 0);
        editor()->op_TextEditor->insert_text("N5 M00\n");
        editor()->op_TextEditor->find_text("G01");
    }
    if (where == Where::PositionList && positionList())
        positionList()->op_Sheet->select_row(1);
}

void enter(KMVTamsio* mw, const fs::path& file, Where where)
{
    if ((G_op_Online != nullptr) != (where == Where::Online))
        setOnline(where == Where::Online);
    if (where == Where::NoProject || where == Where::Online)
    {
        if (G_op_ProjektLader)
            mw->ProjektSchliessen();
        return;
    }
    if (!G_op_ProjektLader)
        mw->ProjektOeffnen(file.string().c_str());
    if (!G_op_ProjektLader)
        return;
    if (where == Where::Project)
        G_op_ProjektLader->window->Core()->activate();
    else
        ProjectTree()->activate_entry(FindEntry(where == Where::ProgramEditor ? "Pick" : "TF_POSITION"));
    gw_process_events();
    giveWork(where);
    gw_process_events();
}

int walkState(const char* name, Where where)
{
    tamtest::ToolOnSim tool(name);
    CHILD_CHECK(1, tool.Start());
    KMVTamsio* mw = tool.mw;
    fs::path file = tool.dir / "projects" / "walk.prj";
    if (where != Where::NoProject && where != Where::Online)
    {
        NewProject(file, "Walk");
        CHILD_CHECK(2, G_op_ProjektLader);
        NewProgram(3, "Pick");
        // saved, so that a Close in the walk can open it again as it was
        Choose("MI_SPEICHERN", "SU_DATEI");
        CHILD_CHECK(3, G_op_ProjektLader->project->editor->op_EditorFenster->FindEditor(3));
    }
    enter(mw, file, where);
    if (where == Where::Online)
        CHILD_CHECK(4, G_op_Online && G_op_Online->IsOnline());
    if (where == Where::PositionList)
        CHILD_CHECK(4, G_op_ProjektLader->project->positionListWindow &&
                           G_op_ProjektLader->project->positionListWindow->Core()->is_visible());
    // Alt with each shown menu's access key opens that menu
    std::string keys;
    for (int i = 0; i < G_op_MenuBar->Core()->child_count(); ++i)
    {
        GwCore* m = G_op_MenuBar->Core()->child_at(i);
        if (!m->is_subclass(GwSUBITEM_CLASS) || !m->is_visible())
            continue;
        const std::string text = m->text().c_str();
        const size_t amp = text.find('&');
        const std::string opened =
            amp == std::string::npos ? "" : PressAlt(static_cast<char>(std::tolower(text[amp + 1])));
        if (opened != text)
            keys += text + " opened " + (opened.empty() ? "nothing" : opened) + "\n";
    }
    if (!keys.empty())
        std::fprintf(stderr, "%s", keys.c_str());
    CHILD_CHECK(5, keys.empty());
    if (where == Where::Project)
    {
        // the project's Edit menu shows and takes Ctrl with its letters
        const std::string shown = ShownShortcut("&Edit", "&Copy") + " " + ShownShortcut("&Edit", "Cu&t") +
                                  " " + ShownShortcut("&Edit", "&Paste");
        if (shown != "Ctrl+C Ctrl+X Ctrl+V")
            std::fprintf(stderr, "the Edit menu shows %s\n", shown.c_str());
        CHILD_CHECK(6, shown == "Ctrl+C Ctrl+X Ctrl+V");
    }
    if (where == Where::ProgramEditor)
    {
        // in the editor Ctrl+Z takes the typed line back and Ctrl+Y brings it again
        GwTextEditor* t = editor()->op_TextEditor;
        t->set_focus();
        const std::string typed = t->text().c_str();
        PressCtrl('z');
        const std::string undone = t->text().c_str();
        PressCtrl('y');
        CHILD_CHECK(6, undone != typed && std::string(t->text().c_str()) == typed);
        giveWork(where);
    }
    gwtest::reset();
    gwtest::enable();
    walk::CountBoxesAndHelp();
    walk::State st;
    st.mdi = mw->MdiArea();
    st.restore = [&] { enter(mw, file, where); };
    st.wire = [&] { return tool.sim.log().size(); };
    st.extra = [&] { return contents(file); };
    // Exit ends the process (the shut-down has its own cases); the language in use stays chosen
    // when chosen again; nothing is iconified to arrange or to restore.
    st.skip = {"MI_BEENDEN", "MI_001", "MI_SYMBOLE_ANORDNEN", "MI_EDITOR_WIEDERHERSTELLEN"};
    if (where == Where::NoProject || where == Where::Online)
        // no window open to tile or cascade
        st.skip.insert({"MI_NEBENEINANDER", "MI_UNTEREINANDER", "MI_UEBERLAPPEND"});
    const std::string faults = walk::Silent(st);
    if (!faults.empty())
        std::fprintf(stderr, "%s", faults.c_str());
    CHILD_CHECK(10, faults.empty());
    return 0;
}

TEST(MenuWalk, EveryEnabledEntryDoesSomethingInEachState)
{
    const struct
    {
        const char* name;
        Where where;
    } states[] = {{"walk_none", Where::NoProject},
                  {"walk_project", Where::Project},
                  {"walk_editor", Where::ProgramEditor},
                  {"walk_poslist", Where::PositionList},
                  {"walk_online", Where::Online}};
    for (const auto& s : states)
    {
        SCOPED_TRACE(s.name);
        TAM_IN_CHILD([&] { return walkState(s.name, s.where); });
    }
}
} // namespace

namespace
{
// The windows of the MDI area after Window > `item`: the project's window and two editors.
std::vector<GwRectangle> tiledBy(const char* item)
{
    std::vector<GwRectangle> out;
    if (!Choose(item, "SU_FENSTER"))
        return out;
    gw_process_events();
    out.push_back(G_op_ProjektLader->window->Core()->rect());
    for (int n : {3, 4})
        out.push_back(Project()->editor->op_EditorFenster->FindEditor(n)->Core()->rect());
    return out;
}
// Every window in a band of its own across the whole height (columns) or width (rows).
bool inBands(const std::vector<GwRectangle>& r, bool columns)
{
    if (r.size() != 3)
        return false;
    for (size_t i = 0; i < r.size(); ++i)
    {
        const GwRectangle& a = r[i];
        if (columns ? (a.y() != r[0].y() || a.height() != r[0].height())
                    : (a.x() != r[0].x() || a.width() != r[0].width()))
            return false;
        for (size_t k = 0; k < i; ++k)
            if ((columns ? r[k].x() : r[k].y()) == (columns ? a.x() : a.y()))
                return false;
    }
    return true;
}
} // namespace

TEST(MenuWalk, SideBySideStandsInColumnsAndOneUnderAnotherInRows)
{
    ProgramDir dir("tile_ways");
    TAM_IN_CHILD(
        [&]
        {
            KATamsio* app = StartWithNewProject(dir, dir / "projects" / "cell.prj", "Cell");
            CHILD_CHECK(1, app);
            app->MainWindow()->Core()->set_dimension(GwDimension(900, 600));
            gw_process_events();
            CHILD_CHECK(2, NewProgram(3, "One") && NewProgram(4, "Two"));
            const std::vector<GwRectangle> side = tiledBy("MI_NEBENEINANDER");
            const std::vector<GwRectangle> below = tiledBy("MI_UNTEREINANDER");
            for (const auto* r : {&side, &below})
                for (const GwRectangle& w : *r)
                    std::fprintf(stderr, "%s %d,%d %dx%d\n", r == &side ? "side" : "below", w.x(), w.y(),
                                 w.width(), w.height());
            CHILD_CHECK(3, inBands(side, true));
            CHILD_CHECK(4, inBands(below, false));
            return 0;
        });
}
