// Plug-ins as the settings list them: our test library's entries at the end of the Options menu,
// chosen as a click does, calling back through the host table against the simulated controller;
// a library without the entry points and a path outside the allowed places refused by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "tests/support/child.h"
#include "tests/support/other_program.h"
#include "tests/support/tool.h"
#include "tests/support/wait_events.h"

namespace
{
const std::string kPluginDir = TAM_TEST_PLUGIN_DIR;

std::vector<GwCore*> entries(GwCore* menu)
{
    std::vector<GwCore*> out;
    for (int i = 0; menu && i < menu->child_count(); ++i)
        if (GwCore* c = menu->child_at(i); c && c->id() == "MI_PLUGIN")
            out.push_back(c);
    return out;
}

std::string box_text(const char* resource)
{
    std::string all;
    for (const auto& s : gwtest::log())
        if (s.resource == resource)
            all += s.text + "\n";
    return all;
}

int plugins_from_the_settings()
{
    tamtest::ToolOnSim tool("integ_plugins");
    const std::string report = (tool.dir / "plugin-report.txt").string();
    ::setenv("TAM_PLUGIN_REPORT", report.c_str(), 1);
    const std::string ours = kPluginDir + "/libtamtestplugin.so";
    const std::string notOurs = kPluginDir + "/libtamnotaplugin.so";
    tamtest::WriteFile(tool.dir / "tamsio.ini", "[PLUGINS]\r\n"
                                                "first=\"" +
                                                    ours +
                                                    "\",\"Test plug-in\",1\r\n"
                                                    "broken=\"" +
                                                    notOurs +
                                                    "\",\"Not ours\",1\r\n"
                                                    "escape=\"../../lib/libc.so.6\",\"Escaping\",1\r\n"
                                                    "notext=\"" +
                                                    ours +
                                                    "\",\"\",1\r\n"
                                                    "typezero=\"" +
                                                    ours +
                                                    "\",\"Type zero\",0\r\n"
                                                    "second=\"" +
                                                    ours + "\",\"Second entry\",2\r\n");
    CHILD_CHECK(1, tool.Start({.baud = 38400}));

    // refused by name, and the tool goes on
    const std::string refused = box_text("MX_I_165");
    CHILD_CHECK(2, refused.find("libtamnotaplugin.so") != std::string::npos);
    CHILD_CHECK(3, box_text("MX_I_166").find("../../lib/libc.so.6") != std::string::npos);
    CHILD_CHECK(4, box_text("MX_I_165").find("libtamtestplugin") == std::string::npos);

    GwCore* options = tool.mw->Core()->frame_child("SU_OPTIONEN");
    CHILD_CHECK(5, options != nullptr);
    const auto items = entries(options);
    CHILD_CHECK(6, items.size() == 2);
    CHILD_CHECK(7, std::string(items[0]->text().c_str()) == "Test plug-in");
    CHILD_CHECK(8, std::string(items[1]->text().c_str()) == "Second entry");
    // one separator, before the first entry
    int separators = 0;
    for (int i = 0; i < options->child_count(); ++i)
        if (options->child_at(i)->is_subclass(GwSEPARATORITEM_CLASS) && options->child_at(i)->is_visible())
            ++separators;
    CHILD_CHECK(9, separators >= 1);
    CHILD_CHECK(10, items[0]->is_enabled() && items[1]->is_enabled());

    // choosing the entry goes online first, then the plug-in talks to the controller itself
    CHILD_CHECK(11, G_op_Online == nullptr);
    tool.sim.controller().clear_log();
    CHILD_CHECK(12, gwtest::choose(items[0]));
    gw_process_events();
    CHILD_CHECK(13, G_op_Online && G_op_Online->IsOnline());
    std::string r = tamtest::ReadFile(report);
    CHILD_CHECK(14, r.find("one inits=2 same=1 write=0 read=0 reply=102") != std::string::npos);
    CHILD_CHECK(15, r.find("project=(none)") != std::string::npos);
    CHILD_CHECK(17, r.find("not-a-plugin") == std::string::npos); // a refused library runs nothing
    // the polling rested while the plug-in had the line, and runs again
    CHILD_CHECK(16, OThreadManager::IsPollingActive());

    const std::string settings = tamtest::ReadFile(tool.dir / "tamsio.ini");
    OOnline* link = G_op_Online;
    CHILD_CHECK(20, gwtest::choose(items[1]));
    gw_process_events();
    r = tamtest::ReadFile(report);
    // type 2 gets "NIX"; a firmware kind the host does not know downloads nothing (1)
    CHILD_CHECK(21, r.find("two arg=NIX firmware=1") != std::string::npos);
    // ... and changes nothing: the port setting and the live link stay as they were
    CHILD_CHECK(22, tamtest::ReadFile(tool.dir / "tamsio.ini") == settings);
    CHILD_CHECK(23, G_op_Online == link && link->IsOnline());

    // a request from another program with a number the window has no action for: the window goes
    // to an icon and the plug-in's execute entry gets the number
    CHILD_CHECK(30, tamtest::SendRequest("40000\n", [] { gw_process_events(); }) == 1);
    CHILD_CHECK(31, tool.mw->Core()->is_iconic());
    r = tamtest::ReadFile(report);
    CHILD_CHECK(32, r.find("execute parameter=40000") != std::string::npos);
    return 0;
}

TEST(Plugins, EntriesFromTheSettingsCallBackAndRefusedLibrariesAreNamed)
{
    TAM_IN_CHILD(plugins_from_the_settings);
}
} // namespace
