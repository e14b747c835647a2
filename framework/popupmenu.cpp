/*
 * Wraps a kit popup menu so that its items answer to command ids of one owner concept. The
 * constructor collects the items, including those in submenus, and hooks the show event. Popup
 * fires that event by hand, which leads to the fill hook, then opens the menu and returns the
 * kit's choice.
 */
#include "framework/popupmenu.h"

#include "framework/callbacks.h"

namespace
{
GwVwPopupMenu::FillHook g_fill = nullptr;
}

void GwVwPopupMenu::SetFillHook(FillHook hook)
{
    g_fill = hook;
}

GwVwPopupMenu::GwVwPopupMenu(PDCcKorvan* owner, const char* name, GwCore* parent, int firstCommandId)
    : GwView(GwString(name ? name : ""), parent), m_firstCommandId(firstCommandId), m_owner(owner)
{
    GwCore* c = Core();
    if (c && c->is_subclass(GwPOPUPMENU_CLASS) && !m_items)
    {
        m_items = new GwDynPCtMI(0, 1);
        CollectItems(c);
        c->set_callback(GwCB_SHOW, GwCallback(Trampoline<GwView, &GwView::Show>), GwUD());
    }
}

GwVwPopupMenu::~GwVwPopupMenu()
{
    // Deleted before the GwView part goes, so the PCtMI objects can let go of their kit items
    // first.
    delete m_items;
    m_items = nullptr;
}

void GwVwPopupMenu::CollectItems(GwCore* menu)
{
    if (!m_items || !menu)
        return;
    for (int i = 0; i < menu->child_count(); ++i)
    {
        GwCore* k = menu->child_at(i);
        if (!k)
            continue;
        if (k->is_subclass(GwITEM_CLASS) || k->is_subclass(GwTOGGLEITEM_CLASS))
        {
            // The counter runs on through submenus: with first id 500, an item, a submenu of two
            // and another item get 500, 501, 502 and 503. Other children take no id.
            m_items->Append(new PCtMI(m_owner, k, m_firstCommandId + m_itemCounter,
                                      k->is_subclass(GwTOGGLEITEM_CLASS) ? 1 : 0));
            ++m_itemCounter;
        }
        else if (k->is_subclass(GwSUBITEM_CLASS))
            CollectItems(k);
    }
}

int GwVwPopupMenu::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (m_owner && g_fill)
        g_fill(m_owner, this);
    return 1;
}

int GwVwPopupMenu::Hide(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

void GwVwPopupMenu::RemoveItem(int id)
{
    if (m_items)
        m_items->RemoveItem(id);
}
void GwVwPopupMenu::HideItem(int id)
{
    if (m_items)
        m_items->HideItem(id);
}
GwCore* GwVwPopupMenu::ItemCore(int id)
{
    PCtMI* m = m_items ? m_items->Find(id) : nullptr;
    return m ? m->Core() : nullptr;
}

GwCore* GwVwPopupMenu::Popup(const GwPosition* at)
{
    GwCore* c = Core();
    if (!c)
        return nullptr;
    // Fired before the menu opens, so the fill hook can change items that are about to appear.
    c->fire(GwCB_SHOW);
    return static_cast<GwPopupMenu*>(c)->go_at(at);
}
