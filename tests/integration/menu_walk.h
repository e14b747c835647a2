// Every entry of the menu bar and every button of the tool bar chosen as a click chooses it, in
// one state of the tool: an enabled entry must do something a user can see (a window, a box, a
// file selector, help, a change of what the menus, buttons and windows show, the project or the
// link, or a command on the wire). What counts as working is what the walk sees happen, so the
// entries allowed to be enabled follow from what the tool carries out.
#pragma once

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "platform/ui.h"
#include "tests/support/wait_events.h"

namespace walk
{
inline int& Boxes()
{
    static int n = 0;
    return n;
}
inline int& Helps()
{
    static int n = 0;
    return n;
}

// The owner-less boxes and the help display are counted; both answer at once.
inline void CountBoxesAndHelp()
{
    pf::set_box_responder(
        [](const std::string& title, const std::string& text)
        {
            ++Boxes();
            std::fprintf(stderr, "box: %s: %s\n", title.c_str(), text.c_str());
            return pf::IDOK;
        });
    pf::set_help_responder([](const std::string&) { ++Helps(); });
}

inline void Describe(GwCore* c, std::string& out, int depth)
{
    for (int i = 0; i < c->child_count(); ++i)
    {
        GwCore* k = c->child_at(i);
        out += std::string(static_cast<size_t>(depth), ' ') + k->id().c_str() +
               (k->is_visible() ? " v" : " -") + (k->is_enabled() ? "e" : "-") + std::to_string(k->value());
        if (k->is_subclass(GwMDICHILD_CLASS))
        {
            const GwRectangle r = k->rect();
            out += " " + std::to_string(r.x()) + "," + std::to_string(r.y()) + "," +
                   std::to_string(r.width()) + "," + std::to_string(r.height()) +
                   (k->is_iconic() ? " icon" : "");
        }
        out += "\n";
        if (k->is_subclass(GwSUBITEM_CLASS) || k->is_subclass(GwMDICHILD_CLASS))
            Describe(k, out, depth + 1);
    }
}

// What the user sees of the tool apart from the boxes: menus, buttons, windows of the MDI area.
inline std::string Seen(GwCore* mdi)
{
    std::string out;
    if (G_op_MenuBar && G_op_MenuBar->Core())
        Describe(G_op_MenuBar->Core(), out, 0);
    if (G_op_ToolBar && G_op_ToolBar->Core())
        Describe(G_op_ToolBar->Core(), out, 0);
    if (mdi)
        Describe(mdi, out, 0);
    return out;
}

struct State
{
    GwCore* mdi = nullptr;
    // brings the state back after an entry left it (closed the project, went offline ...)
    std::function<void()> restore = [] {};
    // commands sent to the controller so far
    std::function<size_t()> wire = [] { return size_t(0); };
    // what else the state shows: an editor's text and selection, the files it writes ...
    std::function<std::string()> extra = [] { return std::string(); };
    // entries not chosen, each with the reason
    std::set<std::string> skip;
};

inline void Entries(GwCore* menu, std::vector<GwCore*>& out)
{
    for (int i = 0; i < menu->child_count(); ++i)
    {
        GwCore* k = menu->child_at(i);
        if (k->is_subclass(GwSUBITEM_CLASS))
        {
            out.push_back(k);
            Entries(k, out);
        }
        else if (k->is_subclass(GwITEM_CLASS) || k->is_subclass(GwTOGGLEITEM_CLASS))
            out.push_back(k);
    }
}

// Chooses each enabled entry (its menus opened first, as they set their entries when they open)
// and each enabled button in turn; returns those that did nothing, one a line.
inline std::string Silent(const State& st)
{
    std::string faults;
    std::vector<GwCore*> items;
    if (G_op_MenuBar && G_op_MenuBar->Core())
        Entries(G_op_MenuBar->Core(), items);
    std::vector<std::string> buttons;
    if (G_op_ToolBar && G_op_ToolBar->Core())
        for (int i = 0; i < G_op_ToolBar->Core()->child_count(); ++i)
            buttons.push_back(G_op_ToolBar->Core()->child_at(i)->id().c_str());

    auto seen = [&] { return Seen(st.mdi) + st.extra(); };
    auto tryOne = [&](const std::string& name, GwCore* k)
    {
        const size_t shown = gwtest::log().size();
        const int boxes = Boxes(), helps = Helps();
        const size_t wire = st.wire();
        const std::string before = seen();
        gwtest::choose(k);
        gwtest::close_menus();
        // What an entry starts may come a little later (a queued call, the polling worker's next
        // turn): a busy machine gets time before the entry counts as doing nothing.
        const bool acted = tamtest::WaitWithEvents(
            [&]
            {
                return gwtest::log().size() != shown || Boxes() != boxes || Helps() != helps ||
                       st.wire() != wire || seen() != before;
            },
            std::chrono::milliseconds(5000));
        if (!acted)
            faults += name + " is enabled and does nothing\n";
        st.restore();
        gw_process_events();
    };
    for (GwCore* k : items)
    {
        if (k->is_subclass(GwSUBITEM_CLASS) || st.skip.count(k->id().c_str()))
            continue;
        GwCore* menu = k->parent();
        const bool open = gwtest::open_menu(menu);
        const bool enabled = open && k->is_visible() && k->is_enabled();
        gwtest::close_menus();
        if (enabled)
            tryOne(std::string(menu->id().c_str()) + "/" + k->id().c_str(), k);
    }
    for (const std::string& b : buttons)
    {
        GwCore* k = G_op_ToolBar ? G_op_ToolBar->Button(b.c_str()) : nullptr;
        if (!k || !k->is_visible() || !k->is_enabled() || st.skip.count(b))
            continue;
        tryOne("tool bar/" + b, k);
    }
    return faults;
}
} // namespace walk
