#include "HAUPTFST/meldungsfenster.h"

#include "DINPROG/editor.h"
#include "HAUPTFST/otextmanager.h"
#include "framework/globals.h"
#include "project/pdckprojekt.h"

namespace
{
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
        if (GwCore* list = f->child("ST_MELDUNGEN"))
            list->set_callback(GwCB_ACTIVATE, GwCallback(tramp<&GwVwMeldungsFenster::Activated>), GwUD());
    }
}

GwVwMeldungsFenster::~GwVwMeldungsFenster()
{
    GwCore* f = Core();
    if (f)
    {
        Detach();
        f->destroy();
    }
}

GwString GwVwMeldungsFenster::MessageText(int number)
{
    GwString t = G_op_TextMgr ? G_op_TextMgr->GetMessageText(number) : GwString();
    return t.is_empty() ? GwString::format("%d", number) : t;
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
    m_messages = messages;
    GwCore* list = Core() ? Core()->child("ST_MELDUNGEN") : nullptr;
    if (!list)
        return;
    list->delete_all_items();
    for (const CompilerMessage& m : m_messages)
    {
        GwString row = (m.program >= 0 ? GwString::format("%02d", m.program) : GwString("-")) + "\t" +
                       (m.line > 0 ? GwString(m.line) : GwString("")) + "\t" + MessageText(m.number);
        list->add_item(row.c_str());
    }
}

int GwVwMeldungsFenster::ShowMessage(int row)
{
    if (row < 0 || row >= (int)m_messages.size())
        return 0;
    const CompilerMessage& m = m_messages[(size_t)row];
    if (m.program < 0 || m.line <= 0 || !m_owner)
        return 0;
    if (m_owner->editor)
        return m_owner->editor->ShowProgramPosition(m.program, m.line, 1);
    return m_owner->ShowProgramPosition(m.program, m.line, 1);
}

int GwVwMeldungsFenster::Activated(GwCore*, GwEvent* e, const GwUD&)
{
    if (e)
        ShowMessage((int)e->value());
    return 1;
}

int GwVwMeldungsFenster::Close(GwCore* c, GwEvent*, const GwUD&)
{
    if (c)
        c->hide();
    if (m_owner)
        m_owner->messageWindowActive = 0;
    return 1;
}

int GwVwMeldungsFenster::Frame(GwCore*, GwEvent* e, const GwUD&)
{
    if (m_owner && e)
        m_owner->messageWindowActive = e->value() == 1 ? 1 : 0;
    return 1;
}
