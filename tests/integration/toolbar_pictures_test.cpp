// The project's tool-bar buttons on a desktop without an icon theme: each button shows a picture of
// its own, and a grey button looks grey.
#include <QIcon>
#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "HAUPTFST/app/katamsio.h"
#include "framework/globals.h"
#include "framework/toolbar.h"
#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "integ_env.h"

using namespace integ;

namespace
{
const char* const kButtons[] = {"TBT_KONFIGURIEREN", "TBT_PROJEKT_UEBERSETZEN", "TBT_PROGRAMME_UEBERSETZEN",
                                "TBT_AKT_PROGRAMM_UEBERSETZEN", "TBT_SYNTAX_CHECK"};

// The button's picture as the tool bar shows it now, with whether it is enabled.
struct Look
{
    bool enabled = false;
    QImage image;
};
Look look(const char* button, const std::string& png)
{
    Look l;
    GwCore* b = G_op_ToolBar ? G_op_ToolBar->Button(button) : nullptr;
    if (!b || !gwtest::grab_control(b, png.c_str()))
        return l;
    l.enabled = b->is_enabled();
    l.image = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    return l;
}

int toolBarPictures(const ProgramDir& dir)
{
    // no desktop icon theme, as in a plain X session
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    KATamsio* app = StartWithNewProject(dir, dir / "projects" / "bar.prj", "Bar");
    CHILD_CHECK(1, app && G_op_ToolBar);
    const std::string out = TAM_TEST_OUT "/toolbar_";
    // a project without programs: nothing to compile
    std::map<std::string, Look> grey, shown;
    for (const char* b : kButtons)
        grey[b] = look(b, out + b + "_grey.png");
    // with a program in its editor, every compile button can be used
    CHILD_CHECK(2, NewProgram(1, "Feed"));
    gw_process_events();
    for (const char* b : kButtons)
        shown[b] = look(b, out + b + ".png");
    gwtest::grab_window(G_op_ToolBar->Core(), TAM_TEST_OUT "/toolbar_with_program.png");
    int check = 10;
    for (const char* b : kButtons)
    {
        const Look& on = shown[b];
        CHILD_CHECK(check++, !on.image.isNull() && on.enabled);
        for (const char* other : kButtons)
            if (other != b)
                CHILD_CHECK(check, on.image != shown[other].image);
        ++check;
    }
    // the buttons that were grey look different from how they look now
    int greyOnes = 0;
    for (const char* b : kButtons)
        if (!grey[b].enabled)
        {
            ++greyOnes;
            CHILD_CHECK(30, !grey[b].image.isNull() && grey[b].image != shown[b].image);
        }
    CHILD_CHECK(31, greyOnes >= 4);
    return 0;
}
} // namespace

TEST(ToolBarPictures, EachButtonHasItsOwnPictureAndGreyLooksGrey)
{
    ProgramDir dir("toolbar_pictures");
    TAM_IN_CHILD([&] { return toolBarPictures(dir); });
}
