// The help text in the status line as the mouse rests on an entry of the main window's menus: the
// text number of the menu table. The case runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "gw/gwtest.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"

namespace
{
// Starts the tool, then takes the rows one by one: the entry is found by its own name and its
// submenu's, the wanted text comes from the text manager by number, and hovering the entry fills
// the status line to compare. A bad row is printed and counted instead of ending the loop, so one
// run names all bad rows before check 10 fails.
int menu_entries_show_their_help_numbers(const tamtest::ProgramDir& dir)
{
    CHILD_CHECK(1, tamtest::StartTool(dir));
    struct Row
    {
        const char* submenu;
        const char* item;
        // Two rows may share a number, as both entries with 123 do; the text alone then does not
        // tell which of the two was reached.
        int help;
    } rows[] = {
        {"SU_DATEI", "MI_NEU", 6},
        {"SU_DATEI", "MI_LOESCHEN_PROJEKT", 120},
        {"SU_DATEI", "MI_BEENDEN", 121},
        {"SU_ONLINE", "TI_ONLINE_MODUS", 112}, // off
        {"SU_ONLINE", "MI_DATENUEBERTRAGUNG", 122},
        {"SU_ONLINE", "MI_PROJEKT_UPLOAD", 129},
        {"SU_ONLINE", "MI_ACHSEN_STEUERN", 197},
        {"SU_ONLINE", "MI_DATEN_LADEN", 251},
        {"SU_ONLINE", "MI_FEHLERSTATUS", 249},
        {"SU_ONLINE", "MI_AUSWAHL", 355},
        {"SU_ONLINE", "MI_URSTART", 343},
        {"SU_OPTIONEN", "MI_VERZEICHNISSE", 337},
        {"SU_OPTIONEN", "MI_EINSTELLUNGEN", 384},
        {"SU_HILFE", "MI_INHALT", 123},
        {"SU_HILFE", "MI_HILFE_SUCHEN", 123},
        {"SU_HILFE", "MI_INFO", 124},
        {"SU_FENSTER", "MI_NEBENEINANDER", 125},
        {"SU_FENSTER", "MI_SYMBOLE_ANORDNEN", 128},
    };
    int failed = 0;
    for (const Row& r : rows)
    {
        GwCore* item = G_op_MenuBar->HasItem(r.item, r.submenu);
        const std::string want = G_op_TextMgr->GetText(r.help).c_str();
        const bool hovered = gwtest::hover(item);
        // Read before the menus are closed, since the text is expected only while the entry is
        // highlighted.
        const std::string shown = G_op_StatusBar->Field(1)->text().c_str();
        gwtest::close_menus();
        // The status line need only contain the text. An empty wanted text is refused separately,
        // because find with an empty string returns 0 and the row would match whatever is shown.
        if (!hovered || want.empty() || shown.find(want) == std::string::npos)
        {
            std::fprintf(stderr, "%s > %s: want text %d \"%s\", status line \"%s\"%s\n", r.submenu, r.item,
                         r.help, want.c_str(), shown.c_str(), hovered ? "" : " (not reached)");
            ++failed;
        }
    }
    CHILD_CHECK(10, failed == 0);
    return 0;
}

TEST(ShellMenus, EveryEntryShowsTheHelpTextOfItsRowWhileHighlighted)
{
    tamtest::ProgramDir dir("help_numbers");
    TAM_IN_CHILD([&] { return menu_entries_show_their_help_numbers(dir); });
}
} // namespace
