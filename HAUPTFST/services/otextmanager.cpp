// The text service: texts by number, message boxes by id and the nested modal states.
#include "HAUPTFST/services/otextmanager.h"

#include <cstdlib>
#include <cstring>

#include "HAUPTFST/services/shell_globals.h"
#include "framework/globals.h"
#include "gw/gwconv.h"
#include "gw/gwrcmgr.h"
#include "gw/gwanswers.h"

OTextManager::OTextManager(GwString name, GwCore* parent) : GwView(name, parent), ownerWindow(parent)
{
    if (!HasCore())
        return;
    gwCp_DisplayTexts = FindControl("SL_ANZEIGETEXTE");
    gwCp_MessageTexts = FindControl("SL_MELDUNGSTEXTE");
    gwCp_ErrorTexts = FindControl("SL_FEHLERTEXTE");
    gwCp_SortList = FindControl("SL_SORTIERLISTE");
    gwCp_DeleteList = FindControl("SL_DELETEDATEILIST");
    gwCp_NewProgramList = FindControl("SL_PROGRAMMNEULISTE");
    gwCp_Liability = FindControl("LB_HAFTUNG");
    // The error texts and the liability label are not required: without them GetErrorText and
    // LiabilityText give an empty text. The three working lists start empty, so entries that came
    // with the resource are not taken for files to delete or programs to remove.
    if (gwCp_DisplayTexts && gwCp_MessageTexts && gwCp_SortList && gwCp_DeleteList && gwCp_NewProgramList)
    {
        gwCp_DeleteList->delete_all_items();
        gwCp_NewProgramList->delete_all_items();
        gwCp_SortList->delete_all_items();
        valid = 1;
    }
}

OTextManager::~OTextManager() = default;

void OTextManager::EndModal()
{
    // never below 0: an unbalanced end must not hide a later begin
    int v = modal.load();
    // A failed exchange loads the current count into v, so the test against 0 is repeated with the
    // fresh value. A separate test and decrement could let two threads both take the last level.
    while (v > 0 && !modal.compare_exchange_weak(v, v - 1))
    {
    }
}

// ---- texts ------------------------------------------------------------------------------------------

GwString OTextManager::numberedText(GwCore* list, int nr)
{
    if (!HasCore() || !list)
        return GwString("");
    char buf[256] = {0};
    if (nr >= 0 && nr < list->item_count())
        list->item_string(nr, buf, sizeof buf);
    // An entry starts with its own number, and its text begins at the fifth character: row 18
    // holding "018 Title" gives "Title". The number is compared with the row, so a list with a row
    // too many or too few shows the marker text instead of a wrong text. A number outside the list
    // leaves the buffer empty and ends here too.
    if (buf[0] == '\0' || GwAtoi(buf) != nr)
        return GwString("!!! Nummer ist falsch !!!");
    return std::strlen(buf) > 4 ? GwString(buf + 4) : GwString("");
}

GwString OTextManager::GetText(int nr)
{
    return numberedText(gwCp_DisplayTexts, nr);
}
GwString OTextManager::GetErrorText(int nr)
{
    return numberedText(gwCp_ErrorTexts, nr);
}

GwString OTextManager::GetMessageText(int nr)
{
    // Unlike numberedText, the number inside the entry is not checked, and a row outside the list
    // gives an empty text, which a caller can replace with something of its own.
    if (!HasCore() || !gwCp_MessageTexts || nr < 0 || nr > gwCp_MessageTexts->item_count() - 1)
        return GwString("");
    char buf[256] = {0};
    gwCp_MessageTexts->item_string(nr, buf, sizeof buf);
    return std::strlen(buf) > 4 ? GwString(buf + 4) : GwString("");
}

GwString OTextManager::VersionTexts(int which)
{
    const char* names[] = {"LB_TAMSIOVERSION", "LB_PROJEKTIERVERSION", "LB_DATENBANKVERSION"};
    if (which < 1 || which > 3 || !HasCore())
        return GwString("");
    GwCore* l = FindControl(names[which - 1]);
    return l ? l->text() : GwString("");
}

GwString OTextManager::LiabilityText()
{
    return gwCp_Liability ? gwCp_Liability->text() : GwString("");
}

// ---- message boxes ----------------------------------------------------------------------------------

GwCore* OTextManager::loadBox(const char* mxId, GwCore* parent, bool modality3)
{
    if (!mxId)
        return nullptr;
    // A box loaded below a given parent keeps its own modality; modality3 counts only for boxes
    // below the owner window.
    if (parent)
        return gw_def_mgr()->load(parent, mxId, 1);
    if (ownerWindow)
    {
        GwCore* box = gw_def_mgr()->load(ownerWindow, mxId, 1);
        if (box && modality3)
            box->set_modality(3);
        return box;
    }
    return nullptr;
}

int OTextManager::runBox(GwCore* box, const char* mxId)
{
    (void)mxId;
    if (!box)
        return -1;
    // A count rather than a flag: when one box opens another, IsMessageShown stays 1 until the
    // outer one has ended too.
    ++messageShown;
    int r = RunModal(box); // destroys the box
    --messageShown;
    return r;
}

GwString OTextManager::boxText(GwCore* box)
{
    return box ? box->text() : GwString("");
}

int OTextManager::ShowMessage(const char* mxId, GwCore* parent)
{
    // With the switch set, these three boxes are not loaded at all and the caller gets 8 as the
    // answer.
    if (G_bNoSplash && mxId &&
        (!std::strcmp(mxId, "MX_I_109") || !std::strcmp(mxId, "MX_I_110") || !std::strcmp(mxId, "MX_I_111")))
        return 8;
    return runBox(loadBox(mxId, parent, true), mxId);
}

int OTextManager::Ask(const char* mxId, unsigned long buttons, GwCore* parent)
{
    GwCore* box = loadBox(mxId, parent, false);
    if (box)
        box->set_buttons(static_cast<int>(buttons));
    return runBox(box, mxId);
}

int OTextManager::ShowMessageLine(const char* mxId, unsigned long buttons, GwString line, GwCore* parent)
{
    GwCore* box = loadBox(mxId, parent, false);
    if (box)
    {
        box->set_buttons(static_cast<int>(buttons));
        // The line goes above the box's own text; ShowMessageBelow puts it underneath.
        box->set_text((line + "\n" + boxText(box)).c_str());
    }
    return runBox(box, mxId);
}

int OTextManager::ShowMessageText(const char* mxId, GwString text, GwCore* parent, unsigned long option)
{
    // The further box setting of the controller error box has no counterpart in the kit.
    (void)option;
    GwCore* box = loadBox(mxId, parent, false);
    // The box's own text serves as the format here, and the given text fills its conversion.
    if (box)
        box->set_text(gw_format(boxText(box).str(), {text}).c_str());
    return runBox(box, mxId);
}

int OTextManager::ShowMessageBelow(const char* mxId, GwString line, GwCore* parent)
{
    GwCore* box = loadBox(mxId, parent, true);
    if (box)
        box->set_text((boxText(box) + "\n" + line).c_str());
    return runBox(box, mxId);
}

int OTextManager::ShowMessageFormat(const char* mxId, GwString text, GwCore* parent, unsigned long buttons)
{
    GwCore* box = loadBox(mxId, parent, false);
    if (box)
    {
        // With 0 the box keeps the buttons from its resource.
        if (buttons)
            box->set_buttons(static_cast<int>(buttons));
        // a box without a conversion shows the text after its own, as the kit's boxes do
        const GwString own = boxText(box);
        // The text "a.prj" turns "Cannot open %s" into "Cannot open a.prj", and "Cannot open" into
        // two lines with "a.prj" as the second. A box without a text of its own shows "a.prj"
        // alone.
        box->set_text(own.contains('%') ? gw_format(own.str(), {text}).c_str()
                                        : (own.is_empty() ? text : own + "\n" + text).c_str());
    }
    return runBox(box, mxId);
}

int OTextManager::ShowMessageFormat2(const char* mxId, const int* a, const int* b, unsigned long buttons,
                                     GwCore* parent)
{
    GwCore* box = loadBox(mxId, parent, false);
    if (box)
    {
        if (buttons)
            box->set_buttons(static_cast<int>(buttons));
        // A null pointer counts as 0, so the format gets two numbers in each case.
        box->set_text(gw_format(boxText(box).str(), {a ? *a : 0, b ? *b : 0}).c_str());
    }
    return runBox(box, mxId);
}

int OTextManager::ShowMessageText3(const char* mxId, GwString a, GwString b, GwString c, GwCore* parent)
{
    GwCore* box = loadBox(mxId, parent, false);
    if (box)
        box->set_text(gw_format(boxText(box).str(), {a, b, c}).c_str());
    return runBox(box, mxId);
}

int OTextManager::ShowMessageLine2(const char* mxId, GwString line, GwCore* parent)
{
    GwCore* box = loadBox(mxId, parent, false);
    if (box)
        box->set_text((line + "\n" + boxText(box)).c_str());
    return runBox(box, mxId);
}

int OTextManager::RunModal(GwCore* box)
{
    if (!box)
        return -1;
    // The modal state is set before the online windows are locked and ends after they are freed,
    // so IsModal covers the whole time in between.
    BeginModal();
    if (m_onlineWindowsHook)
        m_onlineWindowsHook(0);
    if (box->help_id().is_empty())
        box->set_buttons(box->buttons() & ~0x20000);
    // the kit centres a box over its parent, so it is not moved to (0, 0) here
    int r = box->go();
    // A request for help does not end the box: the help is shown and the same box runs again, so
    // callers never receive kAnswerHelp.
    while (r == kAnswerHelp)
    {
        box->show_help(2, box->help_id().c_str());
        r = box->go();
    }
    // The box is gone from here on, so callers must read what they need from it before they call
    // RunModal.
    box->destroy();
    if (m_onlineWindowsHook)
        m_onlineWindowsHook(1);
    EndModal();
    return r;
}

int OTextManager::ReportBadCase(int n, GwString function)
{
    // Case 7 in "Load" gives "case 7:" and "in function -> Load" on two lines, below whatever the
    // box's format puts in front.
    GwString text = GwString("\ncase ") + GwString(n) + ":\nin function -> " + function;
    GwSound::beep();
    GwSound::beep();
    return ShowMessageText("MX_I_099", text, nullptr, 0);
}

// ---- focus ------------------------------------------------------------------------------------------

GwCore* OTextManager::SaveFocus()
{
    // Cleared first, so that when no control has the focus, RestoreFocus does nothing instead of
    // going back to an older one.
    savedFocus = nullptr;
    // the kit answers focus() per control; the focused one is searched below the owner window
    std::vector<GwCore*> stack;
    if (ownerWindow)
        stack.push_back(ownerWindow);
    while (!stack.empty())
    {
        GwCore* c = stack.back();
        stack.pop_back();
        if (c->focus())
        {
            savedFocus = c;
            break;
        }
        for (int i = 0; i < c->child_count(); ++i)
            stack.push_back(c->child_at(i));
    }
    return savedFocus;
}

GwCore* OTextManager::RestoreFocus()
{
    // The saved control must still exist at this point. The pointer is kept, so the focus can be
    // restored more than once.
    if (savedFocus)
        savedFocus->set_focus();
    return savedFocus;
}

// ---- modal scope -------------------------------------------------------------------------------------

OModalScope::OModalScope() : m_mgr(G_op_TextMgr)
{
    if (m_mgr)
        m_mgr->BeginModal();
}

OModalScope::~OModalScope()
{
    // The service may have been replaced or removed during the modal section. The pointers are
    // compared before the call, so EndModal is reached only on the service that is still the
    // current one.
    if (m_mgr && m_mgr == G_op_TextMgr)
        m_mgr->EndModal();
}
