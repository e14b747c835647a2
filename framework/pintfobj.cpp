/*
 * Keeps the flags and counts of views, controls and concepts, and lets an interface object ask its
 * owning concept about view and state. Such a question is passed on when the matching flag is set
 * and the object is valid and has an owner; otherwise the answer is 0. Both base destructors end
 * the program if their count is not zero, so links must be undone before a delete. A dying
 * PDCcKorvan first tells the menu bar and the tool bar.
 */
#include "framework/pintfobj.h"

#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"
#include "platform/ui.h"

PIntfObj::PIntfObj(int flags) : m_flags(flags) {}

PIntfObj::~PIntfObj()
{
    if (m_useCount != 0)
        pf::fatal_exit("Delete PIntfObj still referenced.");
}

int PIntfObj::IsValid()
{
    return m_flags & 0x01;
}
PDomCnpt* PIntfObj::Concept()
{
    return nullptr;
}
PDomCnpt* PIntfObj::Owner()
{
    return nullptr;
}
int PIntfObj::MapControls()
{
    return 1;
}
int PIntfObj::AskConceptView()
{
    if ((m_flags & 0x04) && IsValid() && Owner())
        return Owner()->HasValidView();
    return 0;
}
int PIntfObj::AskConceptState()
{
    if ((m_flags & 0x08) && IsValid() && Owner())
        return Owner()->StateFlag();
    return 0;
}
int PIntfObj::AskDelegated()
{
    // kIntfFlags is 0x4d, which lacks 0x10, so objects built with it answer 0 until the flag is
    // added.
    return (m_flags & 0x10) ? AskConceptView() : 0;
}
int PIntfObj::Accept(int)
{
    return 1;
}
void PIntfObj::Notify() {}

PDomCnpt::PDomCnpt(int flags, const char* name) : m_flags(flags), m_name(name ? name : "?") {}

PDomCnpt::PDomCnpt(const PDomCnpt& o)
    : m_owner(o.m_owner), m_related(o.m_related), m_flags(o.m_flags), m_refCount(o.m_refCount),
      m_name(o.m_name)
{
}

PDomCnpt::~PDomCnpt()
{
    if (m_refCount != 0)
        pf::fatal_exit(std::string(m_name.c_str()) + " -> Delete PDomCnpt still referenced.");
}

int PDomCnpt::IsValid()
{
    // View returns null in this class, so a concept can be valid only in a subclass that overrides
    // it.
    PIntfObj* v = View();
    return ((m_flags & 0x0001) && v) ? v->IsValid() : 0;
}
void* PDomCnpt::Related()
{
    return m_related;
}
void* PDomCnpt::Owner()
{
    return m_owner;
}
PIntfObj* PDomCnpt::View()
{
    return nullptr;
}
PIntfObj* PDomCnpt::InterfaceObject()
{
    return nullptr;
}
int PDomCnpt::HasValidView()
{
    return ((m_flags & 0x0008) && IsValid()) ? 1 : 0;
}
int PDomCnpt::StateFlag()
{
    // Gives the bit itself, 4 or 0, so compare with zero and not with 1.
    return m_flags & 0x0004;
}
int PDomCnpt::DelegatedState()
{
    return (m_flags & 0x0010) ? StateFlag() : 0;
}
int PDomCnpt::Mark()
{
    int before = m_flags;
    SetFlags(0x0800);
    // The flags from before let the caller see whether 0x0800 was already set; in 0x1c0d it is.
    return before;
}
int PDomCnpt::SetFlags(int mask)
{
    return m_flags |= mask;
}
int PDomCnpt::ClearFlags(int mask)
{
    return m_flags &= ~mask;
}
void PDomCnpt::Notify() {}

PDCcKorvan::~PDCcKorvan()
{
    // an entry whose owner went would hand its command to freed memory
    if (G_op_MenuBar)
        G_op_MenuBar->OwnerGone(this);
    if (G_op_ToolBar)
        G_op_ToolBar->OwnerGone(this);
}

void PDCcKorvan::ControlAktiviert(int, GwCore*, GwEvent*, const GwUD&) {}
void PDCcKorvan::ExternControlAktiviert(int, GwCore*, GwEvent*, const GwUD&) {}
