#include "integ_env.h"

#include <functional>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace
{
class IntegEnv : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static char arg0[] = "integration_tests";
        static char* argv[] = {arg0, nullptr};
        GwInitApplication(1, argv);
        // owner-less boxes print, so that a failed step shows what the tool said
        pf::set_box_responder(
            [](const std::string& title, const std::string& text)
            {
                std::fprintf(stderr, "box: %s: %s\n", title.c_str(), text.c_str());
                return pf::IDOK;
            });
        pf::set_help_responder([](const std::string&) {});
        pf::set_beep_hook([](unsigned, unsigned) {});
    }
};
[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new IntegEnv);
} // namespace

namespace integ
{
GwCore* Item(const char* name, const char* submenu)
{
    return G_op_MenuBar ? G_op_MenuBar->HasItem(name, submenu) : nullptr;
}

void Choose(const char* name, const char* submenu)
{
    GwCore* c = Item(name, submenu);
    if (!c)
        return;
    // the menus open as under the mouse (each sends its show event), then the click
    if (!gwtest::choose(c))
        std::fprintf(stderr, "menu item %s is disabled or its menu does not open\n", name);
    gw_process_events();
}

std::string TreeText(GwTree* t)
{
    std::string out;
    std::function<void(GwTreeEntry*, int)> walk = [&](GwTreeEntry* e, int depth)
    {
        out += std::string((size_t)depth * 2, ' ') + e->id().str() + "|" + e->text().str() + "\n";
        for (int i = 0; i < e->child_count(); ++i)
            walk(e->child(i), depth + 1);
    };
    for (int i = 0; i < t->top_count(); ++i)
        walk(t->top(i), 0);
    return out;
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
    if (!m)
        return std::string("no submenu ") + submenu;
    for (int i = 0; i < m->child_count(); ++i)
    {
        GwCore* it = m->child_at(i);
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
    std::function<void(GwCore*)> walk = [&](GwCore* sub)
    {
        for (int i = 0; i < sub->child_count(); ++i)
        {
            GwCore* it = sub->child_at(i);
            if (it->is_subclass(GwSUBITEM_CLASS))
            {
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
} // namespace integ
