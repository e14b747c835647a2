/*
 * Drives the running tool through its menus, project tree and dialogs, and reads back what they
 * led to. Menu helpers go through the global menu bar and tree helpers through the global project
 * loader, so both give null or a failure value while these do not exist. Dialogs are answered by
 * responders, which the helpers register before the click that opens the dialog. NewProject is the
 * base step: the upload and start helpers build on it, and NewProgram needs the tree of an open
 * project.
 */
#include "tests/support/walk.h"

#include <cstdio>
#include <iterator>

#include "DINPROG/editor.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwanswers.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "ONLINE/link/oonline.h"
#include "platform/ui.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "tests/support/child.h"
#include "tests/support/tool.h"

namespace fs = std::filesystem;

namespace tamtest
{
void ToolEnvironment::SetUp()
{
    KitEnvironment::SetUp();
    pf::set_box_responder(
        [](const std::string& title, const std::string& text)
        {
            std::fprintf(stderr, "box: %s: %s\n", title.c_str(), text.c_str());
            return pf::IDOK;
        });
    pf::set_help_responder([](const std::string&) {});
    pf::set_beep_hook([](unsigned, unsigned) {});
}

GwCore* Item(const char* name, const char* submenu)
{
    return G_op_MenuBar ? G_op_MenuBar->HasItem(name, submenu) : nullptr;
}

bool Choose(const char* name, const char* submenu)
{
    GwCore* c = Item(name, submenu);
    // the menus open as under the mouse (each sends its show event), then the click
    const bool chosen = c && gwtest::choose(c);
    if (!chosen)
        std::fprintf(stderr, "menu item %s is %s\n", name,
                     c ? "disabled or its menu does not open" : "missing");
    // Events are processed after a failed choice too, so the next step starts from a settled
    // window.
    gw_process_events();
    return chosen;
}

bool Offered(const char* name, const char* submenu)
{
    GwCore* i = Item(name, submenu);
    // The menu is opened before the enabled state is read, so the answer reflects the item after
    // its menu's show event.
    return i && gwtest::open_menu(i->parent()) && i->is_enabled();
}

void SetOnline(int on)
{
    // A click flips the switch, so it is sent only when the value shown differs from `on`; asking
    // for 1 while it shows 1 must not turn it off.
    if (G_op_MenuBar && G_op_MenuBar->GetItemValue("TI_ONLINE_MODUS", "SU_ONLINE") != on)
        gwtest::choose(Item("TI_ONLINE_MODUS", "SU_ONLINE"));
    gw_process_events();
}

int Shown(const std::string& resource)
{
    for (const auto& s : gwtest::log())
        if (s.resource == resource)
            return 1;
    return 0;
}

std::string Unowned(const char* submenu)
{
    std::string out;
    GwCore* m = G_op_MenuBar ? G_op_MenuBar->Submenu(submenu) : nullptr;
    // A missing submenu yields a non-empty text, so a caller that tests for an empty result sees a
    // failure.
    if (!m)
        return std::string("no submenu ") + submenu;
    for (int i = 0; i < m->child_count(); ++i)
    {
        GwCore* it = m->child_at(i);
        // Direct children only, and disabled items count as well; Dead differs in both points.
        if (it->is_subclass(GwITEM_CLASS) && !G_op_MenuBar->GetItemOwner(it->id(), submenu))
            out += it->id().str() + " ";
    }
    return out;
}

std::string Dead(const char* submenu)
{
    std::string out;
    GwCore* m = G_op_MenuBar ? G_op_MenuBar->Submenu(submenu) : nullptr;
    if (!m)
        return std::string("no submenu ") + submenu;
    // Held in a std::function so that the lambda can call itself for nested menus.
    std::function<void(GwCore*)> walk = [&](GwCore* sub)
    {
        for (int i = 0; i < sub->child_count(); ++i)
        {
            GwCore* it = sub->child_at(i);
            if (it->is_subclass(GwSUBITEM_CLASS))
            {
                // A disabled nested menu is skipped with everything in it, as its entries cannot
                // be reached. Owners are looked up under the outer submenu's name at every depth.
                if (it->is_enabled())
                    walk(it);
            }
            else if ((it->is_subclass(GwITEM_CLASS) || it->is_subclass(GwTOGGLEITEM_CLASS)) &&
                     it->is_enabled() && it->is_visible() && !G_op_MenuBar->GetItemOwner(it->id(), submenu))
                out += it->id().str() + " ";
        }
    };
    walk(m);
    return out;
}

bool AllCarriedOut(std::initializer_list<const char*> submenus, const char* edit, const char* state)
{
    bool all = true;
    for (const char* sub : submenus)
    {
        const std::string dead = Dead(sub);
        if (!dead.empty())
            std::fprintf(stderr, "dead in %s %s: %s\n", sub, state, dead.c_str());
        // Dead has already run for this submenu, so an earlier failure does not stop the remaining
        // ones from being checked and printed.
        all = all && dead.empty();
    }
    const std::string unowned = edit ? Unowned(edit) : std::string();
    if (!unowned.empty())
        std::fprintf(stderr, "no owner in %s %s: %s\n", edit, state, unowned.c_str());
    return all && unowned.empty();
}

PDCcKProjekt* Project()
{
    return G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
}

GwTree* ProjectTree()
{
    return G_op_ProjektLader && G_op_ProjektLader->window ? G_op_ProjektLader->window->tree : nullptr;
}

GwTreeEntry* FindEntry(const std::string& idOrText)
{
    GwTree* tree = ProjectTree();
    if (!tree)
        return nullptr;
    GwTreeEntry* found = nullptr;
    std::function<void(GwTreeEntry*)> walk = [&](GwTreeEntry* e)
    {
        // A parent is tested before its children and `found` is set once, so the topmost match in
        // tree order wins: searching "Pump" gives an entry "Pump 1" rather than its child "Pump
        // 2". The id must match whole, the text only in part.
        if (!found && (e->id().str() == idOrText || e->text().str().find(idOrText) != std::string::npos))
            found = e;
        for (int i = 0; i < e->child_count(); ++i)
            walk(e->child(i));
    };
    for (int i = 0; i < tree->top_count(); ++i)
        walk(tree->top(i));
    return found;
}

PDCcKAchse* AxisOfType(int type)
{
    PDCcKProjekt* p = Project();
    PDCcKQMC400* c = p && p->hardware ? p->hardware->controller : nullptr;
    // Without a controller the condition ends the loop before `strands` is touched. Empty strand
    // slots and null axes are passed over.
    for (std::size_t i = 0; c && i < std::size(c->strands); ++i)
        if (PDCcKStrang* s = c->strands[i])
            for (PDCcKAchse* a : s->axes)
                if (a && a->GetTypeId() == type)
                    return a;
    return nullptr;
}

void TreePopup(GwTreeEntry* e, const char* item)
{
    // The choice is registered first, because it has to be waiting when the click opens the popup.
    gwtest::respond_popup(item);
    if (GwTree* tree = ProjectTree())
        gwtest::click_entry(tree, e, 2);
    gw_process_events();
}

int NewProject(const fs::path& file, const char* title, const std::function<void(GwCore*)>& inDialog)
{
    fs::create_directories(file.parent_path());
    gwtest::respond_file(file.string());
    // The responder captures copies, so it does not depend on the caller's pointer still being
    // valid when the dialog runs.
    const std::string name = title;
    gwtest::respond("DF_PROJEKT_INFO",
                    [name, inDialog](GwCore* w)
                    {
                        if (inDialog)
                            inDialog(w);
                        // Set after `inDialog` has run, so `title` replaces whatever that wrote
                        // into the title field.
                        w->child("EB_PROJEKT_TITEL")->set_text(name.c_str());
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    Choose("MI_NEU", "SU_DATEI");
    return G_op_ProjektLader && G_op_ProjektLader->window ? 1 : 0;
}

int NewProjectWithUploadedHardware(const fs::path& file, const char* title, int check)
{
    // Each check has its own number: with `check` 10, a failure gives 10 for the project, 11 for
    // online mode and 12 for the upload.
    CHILD_CHECK(check, NewProject(file, title) && Project());
    SetOnline(1);
    CHILD_CHECK(check + 1, G_op_Online && G_op_Online->IsOnline());
    // The answer to this box is set before the upload that may raise it.
    gwtest::respond_result("MX_I_070", kAnswerOk);
    CHILD_CHECK(check + 2, Choose("MI_HARDWARE_UPLOAD", "SU_ONLINE"));
    return 0;
}

KATamsio* StartWithNewProject(const ProgramDir& dir, const fs::path& file, const char* title)
{
    KATamsio* app = StartTool(dir);
    if (!app)
        return nullptr;
    if (!NewProject(file, title))
    {
        std::fprintf(stderr, "File > New %s did not open the project\n", file.string().c_str());
        return nullptr;
    }
    return app;
}

int NewProgram(int number, const char* title, const char* description)
{
    const std::string name = title, text = description ? description : "";
    // Kept apart from the text, so a null description leaves the field untouched while an empty
    // one is written into it.
    const bool described = description != nullptr;
    gwtest::respond("DF_PROGRAMM_INFO",
                    [number, name, text, described](GwCore* w)
                    {
                        w->child("FB_PROGRAMM_NR")->set_text(std::to_string(number).c_str());
                        w->child("EB_PROGRAMM_TITEL")->set_text(name.c_str());
                        if (described)
                            w->child("TX_PROGRAMM_BESCHREIBUNG")->set_text(text.c_str());
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    TreePopup(FindEntry("TF_SOFTWARE"), "MI_PS_NEU");
    PDCcKProjekt* p = Project();
    // Success is judged by an editor registered under `number`, not by the dialog having closed.
    return p && p->editor && p->editor->op_EditorFenster && p->editor->op_EditorFenster->FindEditor(number)
               ? 1
               : 0;
}

void PrintUnanswered()
{
    for (const std::string& u : gwtest::unanswered())
        std::fprintf(stderr, "unanswered: %s\n", u.c_str());
}

void AnswerCompiler()
{
    // Only registers the answer; call it before the step that opens the compiler dialog.
    gwtest::respond("DF_COMPILER",
                    [](GwCore* w)
                    {
                        w->fire(GwCB_TIMER);
                        // The timer callback may already have closed the dialog, so the cancel
                        // button is pressed only while it is still visible.
                        if (w->is_visible())
                            w->child("PB_ABBRUCH")->fire(GwCB_ACTIVATE);
                    });
}
} // namespace tamtest
