/*
 * Ties a program object to one kit control through the control's user datum, so that each can find
 * the other. Bind writes the datum, Unbind clears it, and the static callbacks read it to pass an
 * event to the virtual method. PControl is made either from an owner concept and a control or from
 * a name looked up in a view, and it holds counts on that owner or view until its destructor gives
 * them back. Without a control, the text and selection methods return without acting.
 */
#include "framework/pcontrol.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/ui.h"

namespace
{
// Shared by all controls: ItemText overwrites it and AllocItemBuffer frees it, so do not keep the
// pointer from ItemBuffer across either call.
char* g_itemBuffer = nullptr;
int g_itemBufferSize = 0;
} // namespace

GwCtrlVw::GwCtrlVw() = default;

GwCtrlVw::GwCtrlVw(GwCore* control)
{
    if (control)
    {
        // A control has one datum, so the previous object must let go first. Otherwise it would
        // keep its m_control, and its later Unbind would wipe the datum written here.
        if (GwCtrlVw* other = CtrlFromCore(control))
            other->Unbind();
        Bind(control);
    }
}

GwCtrlVw::~GwCtrlVw()
{
    Unbind();
}

void GwCtrlVw::Attached(int) {}

int GwCtrlVw::StartTimer(unsigned short ms)
{
    return m_control ? m_control->start_timer(ms) : 0;
}
unsigned long GwCtrlVw::StopTimer()
{
    if (!m_control)
        return 0;
    m_control->stop_timer();
    return m_control->tick_count();
}

// A control that a description file lacks is reported once and stays inert; a typo in a resource
// must not end the user's session.
GwCore* GwCtrlVw::CheckAttached()
{
    if (!m_control)
        report_unbound("voda_ctrl not attached !");
    return m_control;
}

void GwCtrlVw::report_unbound(const std::string& what)
{
    static std::set<std::string> reported;
    if (reported.insert(what).second)
        std::fprintf(stderr, "%s\n", what.c_str());
}

int GwCtrlVw::SelectedCount()
{
    GwCore* c = CheckAttached();
    return c ? c->selected_item_count() : 0;
}

int GwCtrlVw::SelectedItem(int i)
{
    GwCore* c = CheckAttached();
    if (!c || i < 0 || i >= SelectedCount())
        return -1;
    std::vector<int> l = c->selected_item_list();
    return i < (int)l.size() ? l[(size_t)i] : -1;
}

GwString GwCtrlVw::ItemText(int i)
{
    // The argument counts selected items, not list entries: if the selection list is 2 and 5, i =
    // 1 gives index 5. A result of -1 means that there is no such selection.
    int index = SelectedItem(i);
    if (index < 0)
        return GwString("");
    char* buf = ItemBuffer();
    if (!buf || ItemBufferSize() == 0)
        return GwString("");
    GwCore* c = CheckAttached();
    if (!c || !c->item_string(index, buf, ItemBufferSize(), -1))
        return GwString("");
    buf[ItemBufferSize() - 1] = 0;
    return GwString(buf);
}

GwString GwCtrlVw::ValueText()
{
    GwCore* c = CheckAttached();
    if (!c)
        return GwString("");
    if (c->is_subclass(GwTOGGLEITEM_CLASS) || c->is_subclass(GwTOGGLEBUTTON_CLASS))
        return GwString(c->value() ? "1" : "0");
    return c->text();
}

int GwCtrlVw::SetValueText(const GwString& text, int append)
{
    GwCore* c = CheckAttached();
    if (!c)
        return 0;
    // A scrolled list gets a new entry whatever append says, a combo box only when append is set;
    // without it the text of the combo box is replaced.
    if (c->is_subclass(GwSCROLLEDLIST_CLASS) || (c->is_subclass(GwCOMBOBOX_CLASS) && append))
        return c->add_item(text.c_str(), -1) >= 0 ? 1 : 0;
    if (c->is_subclass(GwTOGGLEITEM_CLASS) || c->is_subclass(GwTOGGLEBUTTON_CLASS))
        return c->set_value(text.to_int() != 0 ? 1 : 0, 0);
    return c->set_text(text.c_str());
}

GwCtrlVw* GwCtrlVw::CtrlFromCore(GwCore* control)
{
    // The datum holds a GwCtrlVw* and must be read back as that type. In PControl this base comes
    // after PIntfObj, so a direct cast to PControl* would give a wrong address.
    return control ? static_cast<GwCtrlVw*>(control->user_pointer()) : nullptr;
}

int GwCtrlVw::Bind(GwCore* control)
{
    if (!control)
        return 0;
    m_control = control;
    control->set_user_data(GwUDCore(static_cast<GwCtrlVw*>(this)));
    Attached(1);
    return 1;
}

int GwCtrlVw::Unbind()
{
    if (!m_control)
        return 0;
    // The datum goes first, so callbacks no longer find this object. m_control is emptied last, so
    // an Attached override can still reach the control.
    m_control->set_user_data(GwUD());
    Attached(0);
    m_control = nullptr;
    return 1;
}

int GwCtrlVw::Rebind(GwCore* control)
{
    if (m_control)
        Unbind();
    return Bind(control);
}

char* GwCtrlVw::ItemBuffer()
{
    if (!g_itemBuffer)
        AllocItemBuffer(512);
    return g_itemBuffer;
}
int GwCtrlVw::AllocItemBuffer(int size)
{
    delete[] g_itemBuffer;
    g_itemBuffer = nullptr;
    g_itemBufferSize = 0;
    if (size >= 1)
    {
        g_itemBuffer = new char[(size_t)size];
        std::memset(g_itemBuffer, 0, (size_t)size);
        g_itemBufferSize = size;
    }
    return g_itemBufferSize;
}
int GwCtrlVw::ItemBufferSize()
{
    return g_itemBufferSize;
}

int GwCtrlVw::Show_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    GwCtrlVw* o = CtrlFromCore(c);
    return o ? o->Show(c, e, ud) : 1;
}
int GwCtrlVw::Hide_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    GwCtrlVw* o = CtrlFromCore(c);
    return o ? o->Hide(c, e, ud) : 1;
}
int GwCtrlVw::Timer_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    GwCtrlVw* o = CtrlFromCore(c);
    return o ? o->Timer(c, e, ud) : 1;
}

// ---- PControl ------------------------------------------------------------------------------------

PControl::PControl(PDomCnpt* owner, GwCore* control) : PIntfObj(kIntfFlags), GwCtrlVw(control), m_owner(owner)
{
    if (m_owner)
        TakeOwner();
}

PControl::PControl(const GwString& name, PCncptVw* view) : PIntfObj(kIntfFlags), m_name(name)
{
    AttachView(view);
}

PControl::~PControl()
{
    ReleaseOwner();
    AttachView(nullptr);
    // AttachView unbinds only when there is a view, so a control bound by the owner constructor is
    // released here.
    Unbind();
}

void PControl::TakeOwner()
{
    // The link to the owner counts as a use of this object too, so ReleaseOwner must run before
    // the destructor of PIntfObj, which ends the program when the count is not 0.
    IncUseCount();
    m_owner->AddRef();
}

void PControl::ReleaseOwner()
{
    if (m_owner)
    {
        DecUseCount();
        m_owner->Release();
        m_owner = nullptr;
    }
}

int PControl::IsValid()
{
    return (m_flags & 0x01) && HasCore() ? 1 : 0;
}

int PControl::AttachView(PCncptVw* view)
{
    if (m_view && HasCore())
        Rebind(nullptr);
    if (m_view)
        m_view->DecUseCount();
    m_view = view;
    if (m_view)
    {
        m_view->IncUseCount();
        GwCore* c = m_view->FindControl(m_name.c_str());
        if (c)
        {
            if (GwCtrlVw* other = CtrlFromCore(c))
                other->Unbind();
            Bind(c);
        }
    }
    return 1;
}

int PControl::SetText(const GwString& text, unsigned short ms)
{
    if (!HasCore())
        return 0;
    GwCore* c = Core();
    if (ms > 0 && !c->lookup_callback(GwCB_TIMER))
        c->set_callback(GwCB_TIMER, GwCallback(GwCtrlVw::Timer_CB), GwUD());
    SetValueText(text, 0);
    Repaint();
    if (ms > 0)
        return StartTimer(ms);
    // Stops a timer left from an earlier timed text, which would otherwise replace this one when
    // it ran out.
    StopTimer();
    return 1;
}

void PControl::Repaint()
{
    if (GwCore* c = CheckAttached())
        c->redraw();
}

GwCore* PControl::CheckAttached()
{
    if (!m_control)
        report_unbound("The control \"" + std::string(m_name.c_str()) +
                       "\" is missing from the description files; it is left without function.");
    return m_control;
}

int PControl::Key(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

int PControl::Timer(GwCore*, GwEvent*, const GwUD&)
{
    // Stopping first makes the timer act once: a text set with 3000 stays for one interval and is
    // then replaced.
    StopTimer();
    if (HasCore())
        SetValueText(GwString(""), 0);
    return 1;
}
