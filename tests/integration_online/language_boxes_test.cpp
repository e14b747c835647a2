// The boxes whose details the program puts together, in French and German: a refused firmware
// image with its reason over buttons of the language, a grey firmware entry's tip, the hardware
// check that finds another rack in the controller. No English word stands in them. Each language
// runs in a process of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "HAUPTFST/services/otextmanager.h"
#include "ONLINE/link/oonline.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
const char* const kEnglish[] = {"project", "controller", "Slot", "value", "Needs", "empty", "Help", "Line"};

bool english_in(const std::string& text)
{
    for (const char* w : kEnglish)
        if (text.find(w) != std::string::npos)
        {
            std::printf("English \"%s\" in: %s\n", w, text.c_str());
            return true;
        }
    return false;
}

struct Box
{
    std::string text, help;
    std::string buttons; // every button's label, one a line
};

// The next box of that name is read and closed with its first button.
void read_box(const char* name, Box& box)
{
    gwtest::respond(name,
                    [&box](GwCore* w)
                    {
                        box.text = w->text().str();
                        if (GwCore* help = w->child("PB_18"))
                            box.help = help->text().str();
                        for (const GwButtonInfo& b : gw_button_table())
                            if (GwCore* pb = w->child(("PB_" + std::to_string(b.result)).c_str()))
                                box.buttons += pb->text().str() + "\n";
                        w->child("PB_8")->fire(GwCB_ACTIVATE);
                    });
}

// A label of an English box button among them.
bool english_button_in(const std::string& buttons)
{
    for (const GwButtonInfo& b : gw_button_table())
        if (std::string(b.text) != "OK" && buttons.find(std::string(b.text) + "\n") != std::string::npos)
        {
            std::printf("English button \"%s\" in: %s\n", b.text, buttons.c_str());
            return true;
        }
    return false;
}

int boxes_in(int language)
{
    sim::Model m;
    m.restart_ms = 100;
    tamtest::ToolOnSim tool("integ_lang_boxes", m);
    tamtest::WriteFile(tool.dir / "tamsio.ini",
                       "[TAMSIO]\r\nprojects=/p\r\npttool=/t\r\ngraphics=/g\r\nmeasure=/m\r\n"
                       "[COUNTRY]\r\nlanguage=" +
                           std::to_string(language) + "\r\n[LASTPROJECTS]\r\n[OPTIONS]\r\n");
    tamtest::WriteFile(tool.dir / "QMC400.FSH", ""); // an image with nothing in it
    CHILD_CHECK(1, tool.Start());
    fs::create_directories(tool.dir / "projects");

    // the grey DeviceNet entry tells what it lacks
    GwCore* devicenet = tamtest::Item("MI_FIRMWARE_DEVICENET");
    CHILD_CHECK(2, devicenet && !devicenet->is_enabled());
    const std::string tip = devicenet->tip_text().str();
    CHILD_CHECK(3, tip.find(G_op_TextMgr->GetText(520).str()) == 0 && !english_in(tip));

    // the empty image is refused with its reason, over a Help button of the language
    tamtest::SetOnline(1);
    CHILD_CHECK(4, G_op_Online && G_op_Online->IsOnline());
    Box refused;
    read_box("MX_I_161", refused);
    CHILD_CHECK(10, tamtest::Choose("MI_FIRMWARE_DOWNLOAD_GESAMT", "SU_ONLINE"));
    gw_process_events();
    CHILD_CHECK(11, refused.text.find(G_op_TextMgr->GetText(515).str()) != std::string::npos);
    CHILD_CHECK(12, !english_in(refused.text));
    CHILD_CHECK(13, !refused.help.empty() && !english_in(refused.help));
    CHILD_CHECK(14, !refused.buttons.empty() && !english_button_in(refused.buttons));

    // a project of the controller as it was; then its stepper module is taken out
    gwtest::respond_file((tool.dir / "projects" / "a.prj").string());
    gwtest::respond("DF_PROJEKT_INFO",
                    [](GwCore* w)
                    {
                        w->child("EB_PROJEKT_TITEL")->set_text("Langues");
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    CHILD_CHECK(20, tamtest::Choose("MI_PROJEKT_UPLOAD", "SU_ONLINE"));
    tamtest::SetOnline(0);
    tool.sim.controller().with_model(
        [](sim::Model& s)
        {
            s.found.slot[0] = 0;
            s.configured = s.found;
        });
    tamtest::SetOnline(1);
    CHILD_CHECK(21, G_op_Online && G_op_Online->IsOnline());
    gwtest::reset();
    Box rack;
    gwtest::respond_result("MX_I_109", 8); // the position list goes to the controller: yes
    read_box("MX_I_055", rack);
    CHILD_CHECK(22, tamtest::Choose("MI_POSITIONSLISTE_DOWNLOAD", "SU_ONLINE"));
    gw_process_events();
    CHILD_CHECK(23, !rack.text.empty());
    CHILD_CHECK(24, rack.text.find(G_op_TextMgr->GetText(523).str()) != std::string::npos);
    CHILD_CHECK(25, !english_in(rack.text));
    CHILD_CHECK(26, !english_button_in(rack.buttons));
    return 0;
}

TEST(LanguageBoxes, FrenchHasNoEnglishInTheBuiltDetails)
{
    TAM_IN_CHILD([] { return boxes_in(33); });
}

TEST(LanguageBoxes, GermanHasNoEnglishInTheBuiltDetails)
{
    TAM_IN_CHILD([] { return boxes_in(49); });
}
} // namespace
