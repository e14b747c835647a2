/*
 * Shows compiler messages as rows of a list and turns the choice of a row into a jump to the
 * program line it names. Fill keeps a sorted copy of the messages and adds one row per message in
 * the same order, so the row number in a list event is also the index into that copy. Window and
 * list events come in through the callbacks the constructor installs. The owner does the jump
 * itself and holds the active flag, so rows open nothing until SetOwner has been called.
 */
#include "HAUPTFST/services/meldungsfenster.h"

#include "HAUPTFST/services/otextmanager.h"
#include <algorithm>

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/statusbar.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"

namespace
{
const char* const kList = "SL_MELDUNGS_LIST";

// A callback here is a plain function, so each member gets its own instance of this template,
// which finds the object again from the core. When that view is not a message window, nothing is
// called and the result is 1.
template <int (GwVwMeldungsFenster::*M)(GwCore*, GwEvent*, const GwUD&)>
int tramp(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* w = dynamic_cast<GwVwMeldungsFenster*>(GwView::ViewFromCore(c));
    return w ? (w->*M)(c, e, ud) : 1;
}
} // namespace

GwVwMeldungsFenster::GwVwMeldungsFenster(GwCore* parent) : GwView("DF_MELDUNGSFENSTER", parent)
{
    if (GwCore* f = Core())
    {
        f->set_close_mode(0);
        f->set_callback(GwCB_CLOSE, GwCallback(tramp<&GwVwMeldungsFenster::Close>), GwUD());
        f->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(tramp<&GwVwMeldungsFenster::Frame>), GwUD());
        f->set_callback(GwCB_SHOW, GwCallback(tramp<&GwVwMeldungsFenster::Show>), GwUD());
        f->set_title(PPrjText(18).is_empty() ? f->title().c_str() : PPrjText(18).c_str());
        if (GwCore* list = f->child(kList))
        {
            // choosing a line opens the program there: a click (the list keeps the focus for the
            // next line), a double click or Enter
            list->set_callback(GwCB_SELECT, GwCallback(tramp<&GwVwMeldungsFenster::Selected>), GwUD());
            list->set_callback(GwCB_ACTIVATE, GwCallback(tramp<&GwVwMeldungsFenster::Activated>), GwUD());
            list->set_callback(GwCB_DEFAULT, GwCallback(tramp<&GwVwMeldungsFenster::Activated>), GwUD());
        }
    }
}

GwVwMeldungsFenster::~GwVwMeldungsFenster()
{
    DestroyCore();
}

GwString GwVwMeldungsFenster::MessageText(int number)
{
    // The text service gives an empty text for a number outside its list; the number then stands
    // in, so the row ends in "57" rather than in nothing.
    GwString t = G_op_TextMgr ? G_op_TextMgr->GetMessageText(number) : GwString();
    return t.is_empty() ? GwString::format("%d", number) : t;
}

int GwVwMeldungsFenster::ShowMessageFile(const char* path)
{
    GwWaitObject busy;
    if (!m_owner || !path)
        return 0;
    std::vector<CompilerMessage> m;
    // A failed read leaves the old rows standing, while Load refills the list either way.
    if (!ReadCompilerMessages(path, m))
        return 0;
    Fill(m);
    return 1;
}

void GwVwMeldungsFenster::KeepInside()
{
    GwCore* f = Core();
    GwCore* area = f ? f->parent() : nullptr;
    if (!f || !area || !f->is_visible())
        return;
    const GwDimension room = area->dimension();
    if (room.width() <= 0 || room.height() <= 0)
        return;
    const GwDimension size = f->dimension();
    // Shrinking comes before moving: with w and h no larger than the room, the upper bounds below
    // cannot fall under 0, which std::clamp requires. A window 1000 wide at x 50 in a room of 800
    // becomes 800 wide and moves to x 0.
    const int w = std::min(size.width(), room.width()), h = std::min(size.height(), room.height());
    if (w != size.width() || h != size.height())
        f->set_dimension(GwDimension(w, h));
    const GwPosition at = f->position();
    const int x = std::clamp(at.x(), 0, room.width() - w), y = std::clamp(at.y(), 0, room.height() - h);
    if (x != at.x() || y != at.y())
        f->set_position(GwPosition(x, y));
}

int GwVwMeldungsFenster::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (GwCore* list = Core() ? Core()->child(kList) : nullptr; list && list->item_count() > 0)
    {
        m_filling = true; // marking the first line opens nothing
        list->select_item(0, 0);
        m_filling = false;
    }
    if (G_op_MenuBar)
        for (const char* it : {"MI_MELDUNG_WIEDERHERSTELLEN", "MI_MELDUNG_SYMBOLE", "MI_MELDUNG_SCHLIESSEN"})
            G_op_MenuBar->EnableItem(it, "SU_FENSTER");
    return 1;
}

bool GwVwMeldungsFenster::Load(const std::string& messageFile)
{
    std::vector<CompilerMessage> m;
    bool ok = ReadCompilerMessages(messageFile, m);
    Fill(m);
    return ok;
}

void GwVwMeldungsFenster::Fill(const std::vector<CompilerMessage>& messages)
{
    // The copy is stored and sorted even when there is no list to show it. The sort is stable, so
    // several messages for one line keep the order they came in.
    m_messages = messages;
    // by program and line, as the sorted message file reads
    std::stable_sort(m_messages.begin(), m_messages.end(),
                     [](const CompilerMessage& a, const CompilerMessage& b)
                     { return a.program != b.program ? a.program < b.program : a.line < b.line; });
    GwCore* list = Core() ? Core()->child(kList) : nullptr;
    if (!list)
        return;
    // While this is set, Selected and Activated ignore events, so rebuilding the rows cannot open
    // an editor.
    m_filling = true;
    list->delete_all_items();
    for (const CompilerMessage& m : m_messages)
        list->add_item(RowText(m).c_str());
    m_filling = false;
}

int GwVwMeldungsFenster::ShowMessage(int row)
{
    if (row < 0 || row >= (int)m_messages.size())
        return 0;
    const CompilerMessage& m = m_messages[(size_t)row];
    // A message with a negative program or without a line has no place to jump to; program 0 is
    // accepted.
    if (m.program < 0 || m.line <= 0 || !m_owner)
        return 0;
    return m_owner->ShowCompilerMessage(m.program, m.line);
}

GwString GwVwMeldungsFenster::RowText(const CompilerMessage& m)
{
    return PPrjText(54) + " " + GwString(m.program) + "," + PPrjText(97) + " " + GwString(m.line) + " : " +
           MessageText(m.number);
}

int GwVwMeldungsFenster::Activated(GwCore*, GwEvent* e, const GwUD&)
{
    if (e && !m_filling)
        ShowMessage((int)e->value());
    return 1;
}

int GwVwMeldungsFenster::Selected(GwCore* list, GwEvent* e, const GwUD&)
{
    if (!e || m_filling || !ShowMessage((int)e->value()))
        return 1;
    // Reached only when an editor showed the line. The window is activated first and the list
    // focused second, so the arrow keys go on working in the list.
    if (GwCore* f = Core())
        f->activate();
    if (list)
        list->set_focus();
    return 1;
}

int GwVwMeldungsFenster::Close(GwCore* c, GwEvent*, const GwUD&)
{
    if (PPrjIsModal())
        return 1;
    if (m_owner)
        m_owner->messageWindowActive = 0;
    GwCore* f = c ? c : Core();
    if (f)
    {
        // Restored before it is hidden, so the window is not still an icon when it is shown again.
        if (f->is_iconic())
            f->deiconify();
        f->hide();
    }
    if (G_op_MenuBar)
        for (const char* it : {"MI_MELDUNG_WIEDERHERSTELLEN", "MI_MELDUNG_SYMBOLE", "MI_MELDUNG_SCHLIESSEN"})
            G_op_MenuBar->DisableItem(it, "SU_FENSTER");
    return 1;
}

int GwVwMeldungsFenster::Frame(GwCore*, GwEvent* e, const GwUD&)
{
    if (!m_owner || !e)
        return 1;
    if (G_op_MenuBar)
        G_op_MenuBar->ShowSubmenu("SU_BEARBEITEN");
    // The value 1 means the window became active; other values are handled as its deactivation.
    if (e->value() == 1)
    {
        m_owner->ShowMessageWindow(4);
        m_owner->messageWindowActive = 1;
        if (G_op_StatusBar)
            G_op_StatusBar->SetText2(PPrjText(18).c_str());
    }
    else
    {
        m_owner->ShowMessageWindow(5);
        m_owner->messageWindowActive = 0;
    }
    return 1;
}
