// The axis letters a controller gives stay with the project: a rack that leaves a letter free
// (no X, no Y) is uploaded into a new project, saved, closed and opened again, then gets another
// axis on its built-in interface, is saved and opened once more, and loses that axis again. Every step goes
// through the menus and the tree's popup as a user takes them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "gw/gwtest.h"
#include "gw/gwtree.h"
#include "hardware/pdckhardware.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
struct Rack
{
    const char* name;
    std::array<int, 4> axisModule; // the module of the axes X, Y, Z, U
    std::array<int, 4> axisKind;
    const char* uploaded;    // the letters of the axes in the tree's order after the upload
    const char* withAnother; // ... after another axis on the built-in interface
    const char* afterDelete; // ... once that axis is deleted again: the next axis takes its letter
};

const Rack kRacks[] = {
    // the built-in interface drives Y: the axis added beside it takes the next letter, the stepper
    // axis after it moves up
    {"without X", {0, sim::kBuiltInAxes, sim::kStepperModule, 0}, {0, 4, 0, 0}, "YZ", "YZU", "YZ"},
    // Y left free: the added axis takes it, the stepper axis keeps Z
    {"without Y", {sim::kBuiltInAxes, 0, sim::kStepperModule, 0}, {4, 0, 0, 0}, "XZ", "XYZ", "XY"},
};

PDCcKQMC400* controller()
{
    PDCcKProjekt* p = tamtest::Project();
    return p && p->hardware ? p->hardware->controller : nullptr;
}

// The letters of the project's axes in the controller's order (slot by slot), as the tree shows them; '?'
// where an axis's tree text does not lead with its letter.
std::string letters()
{
    std::string s;
    PDCcKQMC400* c = controller();
    for (int slot = 0; c && slot < 6; ++slot)
        for (int place = 0; c->strands[slot] && place < 4; ++place)
            if (PDCcKAchse* a = c->strands[slot]->axes[place])
            {
                const char letter = a->AxisLetter();
                const bool shown = a->Entry() && a->Entry()->text().at(0) == letter;
                s += shown ? letter : '?';
            }
    return s;
}

bool saved_close_and_reopen()
{
    if (!tamtest::Choose("MI_SPEICHERN", "SU_DATEI") || !tamtest::Choose("MI_SCHLIESSEN", "SU_DATEI") ||
        G_op_ProjektLader)
        return false;
    return tamtest::Choose("MI_ALTEPRJ_1", "SU_DATEI") && G_op_ProjektLader && G_op_ProjektLader->state == 0;
}

int keep_letters(const Rack& rack)
{
    sim::Model m;
    m.found.axis_module = rack.axisModule;
    m.found.axis_kind = rack.axisKind;
    m.found.axis_class = {0, 0, 0, 0};
    m.configured = m.found;
    tamtest::ToolOnSim tool("integ_axis_letters", m);
    CHILD_CHECK(1, tool.Start());
    fs::create_directories(tool.dir / "projects");
    const fs::path file = tool.dir / "projects" / "rack.prj";
    // Online > Upload > Hardware into a new project, then offline again
    if (const int failed = tamtest::NewProjectWithUploadedHardware(file, "Rack", 2))
        return failed;
    std::fprintf(stderr, "[%s] uploaded: %s\n", rack.name, letters().c_str());
    CHILD_CHECK(5, letters() == rack.uploaded);
    tamtest::SetOnline(0);
    CHILD_CHECK(6, G_op_Online == nullptr);

    // File > Save, Close, then the project again from the last-projects entry
    CHILD_CHECK(7, saved_close_and_reopen());
    std::fprintf(stderr, "[%s] opened again: %s\n", rack.name, letters().c_str());
    CHILD_CHECK(8, letters() == rack.uploaded);
    for (const char* l = rack.uploaded; *l; ++l)
    {
        const std::string name = std::string("achse_") + static_cast<char>(*l - 'A' + 'a') + ".dat";
        CHILD_CHECK(9, fs::exists(tool.dir / "projects" / "rack" / name));
    }

    // another pneumatic axis on the built-in interface through its popup; its dialog closes with OK
    PDCcKQMC400* c = controller();
    CHILD_CHECK(10, c && c->strands[0] && c->strands[0]->Entry());
    gwtest::respond_button("DF_PACHSPARAMETER", "PB_OK");
    tamtest::TreePopup(c->strands[0]->Entry(), "MI_PH_ACHSE");
    std::fprintf(stderr, "[%s] with another axis: %s\n", rack.name, letters().c_str());
    CHILD_CHECK(11, c->AxisCount() == 3 && letters() == rack.withAnother);
    CHILD_CHECK(12, saved_close_and_reopen());
    CHILD_CHECK(13, letters() == rack.withAnother);

    // the added axis deleted through its popup
    c = controller();
    CHILD_CHECK(14, c && c->strands[0] && c->strands[0]->axes[1] && c->strands[0]->axes[1]->Entry());
    gwtest::respond_result("MX_A_015", 10);
    tamtest::TreePopup(c->strands[0]->axes[1]->Entry(), "MI_PH_LOESCHEN");
    std::fprintf(stderr, "[%s] after the delete: %s\n", rack.name, letters().c_str());
    CHILD_CHECK(15, c->AxisCount() == 2 && letters() == rack.afterDelete);
    tamtest::PrintUnanswered();
    return 0;
}

class AxisLetters : public ::testing::TestWithParam<Rack>
{
};

TEST_P(AxisLetters, TheControllersLettersSurviveSavingReopeningAndAnAddedAxis)
{
    const Rack rack = GetParam();
    TAM_IN_CHILD([&] { return keep_letters(rack); });
}

INSTANTIATE_TEST_SUITE_P(Racks, AxisLetters, ::testing::ValuesIn(kRacks),
                         [](const ::testing::TestParamInfo<Rack>& i)
                         { return i.index == 0 ? std::string("WithoutX") : std::string("WithoutY"); });
} // namespace
