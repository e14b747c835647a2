// Shared set-up of the project and hardware tests: the kit with the shipped description files,
// fixed display texts, a main frame with an MDI area, menu bar and status line, the RT module table,
// and a project in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/pcncptvw.h"
#include "framework/popupmenu.h"
#include "framework/statusbar.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "project/oprojektlader.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/tedata.h"
#include "tests/support/kit_environment.h"
#include "tests/support/tree_text.h"

namespace prjtest
{
inline GwString Texts(int n)
{
    static const std::map<int, const char*> t = {{8, "Position list"},    {10, "Project"},
                                                 {12, "Save as"},         {47, "X axis"},
                                                 {48, "Y axis"},          {49, "Z axis"},
                                                 {50, "U axis"},          {51, "tamsio parameters"},
                                                 {261, "Controller"},     {267, "Hardware"},
                                                 {268, "Software"},       {286, "RT module"},
                                                 {291, "number"},         {338, "Built-in axis interface"},
                                                 {339, "Axis interface"}, {340, "Stepper module"},
                                                 {428, "Strand"}};
    auto it = t.find(n);
    return GwString(it == t.end() ? "" : it->second);
}

// the concept behind the test frame's menu bar and status line
class FrameConcept : public PDCcKorvan
{
};

struct World
{
    GwCore* frame = nullptr;
    GwCore* mdi = nullptr;
    GwCore* rtTable = nullptr;
    FrameConcept concept_;
    PCncptVw* frameView = nullptr;
};

inline World& world()
{
    static World w;
    return w;
}

class Env : public tamtest::KitEnvironment
{
public:
    Env() : KitEnvironment("prj_tests") {}
    void SetUp() override
    {
        KitEnvironment::SetUp();
        GwRcMgr* m = gw_def_mgr();
        std::string bin = TAM_BIN_DIR;
        m->use_func_desc(MainCallbackTable);
        ASSERT_EQ(1, m->use((bin + "/tamsio.cgw").c_str())) << m->last_error();
        ASSERT_EQ(1, m->use((bin + "/tsmsg.cgw").c_str())) << m->last_error();
        m->use_func_desc(HardwareCallbackTable);
        ASSERT_EQ(1, m->use((bin + "/tshardw.cgw").c_str())) << m->last_error();
        ASSERT_EQ(1, m->use(TAM_SOURCE_DIR "/tests/project/data/prjframe.cgw")) << m->last_error();
        m->set_language(1);
        PSetTextLookup(Texts);
        gwtest::enable();

        World& w = world();
        w.frameView = new PCncptVw(&w.concept_, GwString("AF_PRJTEST"));
        w.frame = w.frameView->Core();
        ASSERT_NE(nullptr, w.frame);
        w.mdi = w.frame->child("MD_CLIENT");
        if (!w.mdi)
            w.mdi = gw_create(GwMDICLIENT_CLASS, "CN_MDI", w.frame);
        G_op_MenuBar = new PCtMenuBar("MB_MENU", w.frameView);
        w.frame->show();
        gw_process_events();

        // RT module types: number, name, inputs, outputs
        w.rtTable = gw_create(GwTABLELIST_CLASS, "ST_RTMODULE", w.frame);
        w.rtTable->set_columns({"No", "Type", "In", "Out"});
        for (const char* r :
             {"35\tRTV 16E\t16\t0", "36\tRTV 16A\t0\t16", "37\tRT 8E8A\t8\t8", "40\tRT 4A\t0\t4"})
            w.rtTable->add_item(r);
        w.rtTable->hide();
        HwSetRTModuleTable(w.rtTable);
    }
};

// A fresh folder per test, removed afterwards.
class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/prjtestXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline std::string ReadFile(const std::string& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& p, const std::string& text)
{
    std::ofstream f(p, std::ios::binary);
    f << text;
}

// A project shown in its window, as the main window does it.
struct Open
{
    OProjektLader* loader = nullptr;
    PDCcKProjekt* p() const { return loader->project; }
    PCcVKProjekt* w() const { return loader->window; }
    GwTree* tree() const { return loader->window->tree; }

    void createNew(const std::string& file, const char* title = "Demo", const char* desc = "")
    {
        if (loader) // a project that a case left open goes first
            close();
        loader = new OProjektLader(world().mdi, title, file.c_str(), desc);
        G_op_ProjektLader = loader;
        loader->window->Show(1);
        gw_process_events();
    }
    int open(const std::string& file)
    {
        if (loader)
            close();
        loader = new OProjektLader(world().mdi, file.c_str());
        G_op_ProjektLader = loader;
        loader->window->Show(1);
        gw_process_events();
        return loader->Laden();
    }
    void close()
    {
        delete loader;
        loader = nullptr;
        G_op_ProjektLader = nullptr;
        gw_process_events();
    }
    ~Open()
    {
        if (loader)
            close();
    }
};

// The project's hooks as the first project installs them (once a process). A copy that a case puts
// back afterwards must be taken from here: one taken before the first project drops them all, and
// every later case finds no program management (Save as, for one, then stops without a word).
inline PPrjDienste InstalledServices()
{
    PPrjInstallServices();
    return PPrjGetDienste();
}

// Stand-ins for the controller and axis dialogs of their own subsystems: the controller dialog on the
// root makes a four-slot controller, both answer that they ran.
struct FakeDialogs
{
    PPrjDienste saved = InstalledServices();
    int controllerRuns = 0;
    static FakeDialogs*& current()
    {
        static FakeDialogs* c = nullptr;
        return c;
    }
    FakeDialogs()
    {
        current() = this;
        PPrjDienste d = saved;
        d.controllerDialog = [](PDCcKHardwareBasis* item, GwCore*)
        {
            ++current()->controllerRuns;
            if (auto* root = dynamic_cast<PDCcKHardware*>(item))
                root->CreateController(0);
            return 1;
        };
        d.axisDialog = [](PDCcKAchse*, GwCore*) { return 1; };
        PPrjSetDienste(d);
    }
    ~FakeDialogs()
    {
        PPrjSetDienste(saved);
        current() = nullptr;
    }
};

using tamtest::TreeText;

// A menu item's event as the kit sends it.
inline GwCore* MenuItem()
{
    static GwCore* item = gw_create(GwITEM_CLASS, "MI_TEST", nullptr);
    return item;
}
} // namespace prjtest
