/*
 * Ties a program object to a kit window in both directions: the view keeps the core, and the
 * core's user datum keeps the view. Attach and Detach change both ends together, and ViewFromCore
 * follows the datum back from any control to its view. The view does not own the window unless
 * DestroyCore is called. The remaining methods read, write and move controls inside that window.
 */
#include "framework/gwview.h"

#include <cstdio>
#include <cstdlib>

#include "gw/gwconv.h"

GwView::GwView() = default;

GwView::GwView(const GwString& name)
{
    load(name, nullptr, false);
}

GwView::GwView(const GwString& name, GwCore* parent)
{
    load(name, parent, true);
}

void GwView::load(const GwString& name, GwCore* parent, bool needParent)
{
    if (name.empty())
        return;
    // A view that asked for a parent stays without a window when the parent is null, so callers
    // check HasCore after construction.
    if (needParent && !parent)
        return;
    GwCore* c = gw_def_mgr()->load(parent, name.c_str(), 1);
    if (c)
        Attach(c);
}

GwView::~GwView()
{
    // The window stays standing. Attached(0) reaches the base version here, because the derived
    // part of the object is already gone; a derived class that needs the call must detach in its
    // own destructor.
    Detach();
}

void GwView::DestroyCore()
{
    if (GwCore* c = m_core)
    {
        // Detach comes first so that a callback fired during the destruction finds no view; it
        // also nulls m_core, hence the local copy.
        Detach();
        c->destroy();
    }
}

GwCore* GwView::Core()
{
    return m_core;
}
GwRcMgr* GwView::ResourceManager()
{
    static GwRcMgr* mgr = gw_def_mgr();
    return mgr;
}
void GwView::Attached(int) {}

int GwView::Attach(GwCore* core)
{
    if (!core)
        return 0;
    m_core = core;
    // The datum must be a GwView pointer, since ViewFromCore casts the untyped pointer straight
    // back to GwView.
    core->set_user_data(GwUDCore(static_cast<GwView*>(this)));
    Attached(1);
    return 1;
}

int GwView::Detach()
{
    if (!m_core)
        return 0;
    // Called while m_core is still set, so an override can still reach its controls.
    Attached(0);
    m_core->set_user_data(GwUDCore(nullptr));
    m_core = nullptr;
    return 1;
}

int GwView::Reattach(GwCore* core)
{
    // Without this the old window's datum would go on pointing at this view.
    if (m_core)
        Detach();
    return Attach(core);
}

int GwView::HasCore()
{
    return Core() ? 1 : 0;
}

GwCore* GwView::FindControl(const char* name)
{
    if (!m_core || !name)
        return nullptr;
    return m_core->child(name);
}

GwView* GwView::ViewFromCore(GwCore* core)
{
    if (!core)
        return nullptr;
    GwCore* c = core;
    // A popup menu carries the view itself; any other control is resolved through its frame.
    if (!c->is_subclass(GwPOPUPMENU_CLASS))
    {
        c = c->frame();
        if (!c)
            return nullptr;
    }
    return static_cast<GwView*>(c->user_pointer());
}

int GwView::ValueSetKey(GwCore* vs, GwEvent* e, const GwUD&)
{
    if (!vs || !e || !(e->state() & 0x1000))
        return 1;
    int old = vs->selected_item();
    int cur = old;
    int n = vs->item_count();
    int cols = vs->column_count() > 0 ? vs->column_count() : 1;
    // Rounded up: 10 items in 4 columns make 3 rows. An empty set would give 0, and the up and
    // down steps divide by this, so at least 1 is kept.
    int rows = (n + cols - 1) / cols;
    if (rows < 1)
        rows = 1;
    bool moved = true;
    switch (e->key())
    {
    case GwKEY_LEFT:
        cur -= 1;
        break;
    case GwKEY_RIGHT:
        cur += 1;
        break;
    case GwKEY_UP:
        cur -= n / rows;
        break;
    case GwKEY_DOWN:
        cur += n / rows;
        break;
    default:
        moved = false;
        break;
    }
    // A step past either end is dropped, not wrapped; with no items every step is dropped.
    if (cur < 0 || cur > n - 1)
        moved = false;
    if (moved)
    {
        vs->select_item(cur);
        GwDimension d = vs->dimension();
        vs->set_dimension(GwDimension(d.width(), d.height() + 1));
        vs->set_dimension(d);
    }
    return 1;
}

void GwView::SetNumber(GwCore* field, double value)
{
    if (!field || !field->is_subclass(GwFMTEDITBUTTON_CLASS))
        return;
    if (field->format_type() == GwFMT_FLOAT)
    {
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "%1.*f", field->precision(), value);
        // snprintf returns the full length even when it cuts the text, so this also rejects cut
        // output. 1e40 with precision 0 needs 41 characters, and the field keeps its old text.
        if (n >= 0 && n <= 31)
            field->set_text(buf);
    }
    else if (field->format_type() == GwFMT_INTEGER)
    {
        // The cast cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
        field->set_text(GwString((long)value).c_str());
    }
}

void GwView::GetDouble(GwCore* field, double* out)
{
    // On an early return *out keeps its value, so the caller should set a default first.
    if (!field || !out)
        return;
    if (!field->is_subclass(GwEDITBUTTON_CLASS) && !field->is_subclass(GwFMTEDITBUTTON_CLASS))
        return;
    GwString t = field->text();
    *out = t.c_str() ? GwAtof(t.c_str()) : 0.0;
}

void GwView::GetInt(GwCore* field, int* out)
{
    if (!field || !out)
        return;
    if (!field->is_subclass(GwEDITBUTTON_CLASS) && !field->is_subclass(GwFMTEDITBUTTON_CLASS))
        return;
    GwString t = field->text();
    *out = t.c_str() ? t.to_int() : 0;
}

void GwView::ActivatePage(GwCore* page)
{
    if (!page || !page->parent())
        return;
    GwCore* book = page->parent();
    GwCore* active = book->active_page();
    int count = book->page_count();
    int target = page->order();
    // The book is moved one page at a time: from order 1 to order 4 takes three steps forward. The
    // limit of count steps ends the loop if the page is never reached.
    for (int steps = 0; active && active != page && steps < count; ++steps)
    {
        if (target > active->order())
            book->activate_next_page();
        else
            book->activate_prev_page();
        active = book->active_page();
    }
}
