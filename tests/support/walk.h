// What the walks through the running tool share: menus chosen as a user chooses them, the online
// switch clicked, the project tree and its popups, the dialogs of a new project and of the
// compiler answered as a user answers them, and the process's test environment. For cases that
// run in a process of their own with the tool started (tests/support/tool.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/support/kit_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tree_text.h"

class GwCore;
class GwTree;
class GwTreeEntry;
class KATamsio;
class PDCcKAchse;
class PDCcKProjekt;

namespace tamtest
{
// The kit starts once per process with this program name; boxes without an owner print what
// they say (a failed step shows what the tool said), help and beeps go nowhere.
class ToolEnvironment : public KitEnvironment
{
public:
    using KitEnvironment::KitEnvironment;
    void SetUp() override;
};

// ---- menus
// A menu-bar item by name in its submenu; null when there is none.
GwCore* Item(const char* name, const char* submenu = "SU_ONLINE");
// Chooses the item as a click does (its menus open first); false, printed, when it is missing
// or disabled.
bool Choose(const char* name, const char* submenu);
// The item's menus open and the item is enabled.
bool Offered(const char* name, const char* submenu = "SU_ONLINE");
// A click on Online > Online mode when the switch does not show `on` yet.
void SetOnline(int on);
// 1 when a box or dialog of that name was shown since the kit's test log was reset.
int Shown(const std::string& resource);
// The entries of a menu-bar submenu that no one carries out (no owner), space-separated.
std::string Unowned(const char* submenu);
// The enabled entries of a submenu (nested ones included) that no one carries out.
std::string Dead(const char* submenu);
// Every enabled entry of these submenus has someone to carry it out, and every entry of `edit` (the
// active window's Edit menu; null for none) has an owner. What has not is printed, with `state`.
bool AllCarriedOut(std::initializer_list<const char*> submenus, const char* edit, const char* state);

// ---- the project and its tree
PDCcKProjekt* Project(); // the open project; null when none is open
GwTree* ProjectTree();
// The first entry whose id is `idOrText` or whose text contains it; null when none.
GwTreeEntry* FindEntry(const std::string& idOrText);
// The first axis of this type (TE_...) in the open project's hardware; null when there is none.
PDCcKAchse* AxisOfType(int type);
// The entry's popup with `item` chosen in it.
void TreePopup(GwTreeEntry* e, const char* item);
// The tree as text: TreeText (tests/support/tree_text.h).

// ---- dialogs answered
// File > New with this file and title; `inDialog` runs in the project dialog before its OK.
// 1 when the project's window is open.
int NewProject(const std::filesystem::path& file, const char* title,
               const std::function<void(GwCore*)>& inDialog = {});
// The tool started from `dir` as a user starts it (tests/support/tool.h), then File > New with this
// file and title; the application when the project's window is open, null (printed) when not.
KATamsio* StartWithNewProject(const ProgramDir& dir, const std::filesystem::path& file, const char* title);
// File > New with this file and title, Online mode on, then Online > Upload > Hardware (the new
// project's empty hardware replaced); 0, or the number of the failed check, counted from `check`.
int NewProjectWithUploadedHardware(const std::filesystem::path& file, const char* title, int check);
// Software > New program with this number and title (and description); 1 when its editor exists.
int NewProgram(int number, const char* title, const char* description = nullptr);
// Prints the dialogs and boxes that came up without an answer set (a walk ends with them).
void PrintUnanswered();
// The compiler dialog as the user sees it: its timer starts the compiler, then it is closed.
void AnswerCompiler();
} // namespace tamtest
