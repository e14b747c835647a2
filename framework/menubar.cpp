/*
 * Connects menu items to the objects that carry out their commands, in two ways. PCtMenuBar keeps
 * a table of records: a kit event goes through Menu_CB and the main view's MenuEvent to Dispatch,
 * which finds the record and calls its owner's ControlAktiviert. PCtMI instead is one control
 * object per item, kept in a GwDynPCtMI list, and calls its owner from Activate. The records hold
 * plain owner pointers, so OwnerGone has to run before an owner of registered items is deleted.
 */
#include "framework/menubar.h"

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/korvanappl.h"
#include "framework/statusbar.h"

// Owner and kit item are borrowed and are not deleted here.
MIData::~MIData()
{
    commandId = -1;
    itemName = "";
    submenuName = "";
    helpTextNr = helpTextNr2 = -1;
    owner = nullptr;
    item = nullptr;
}

void GwDynMIData::Add(PDCcKorvan* owner, const GwString& item, const GwString& submenu, int commandId,
                      int helpTextNr, int helpTextNr2, GwCore* kitItem)
{
    // There is no check for an existing record: the same item may be registered by several owners,
    // each with its own record, and OwnerGone relies on that.
    Store(new MIData{commandId, item, submenu, helpTextNr, helpTextNr2, owner, kitItem});
}

void GwDynMIData::RemoveAll(const GwString& item, const GwString& submenu)
{
    RemoveIf([&](const MIData& r) { return r.itemName == item && r.submenuName == submenu; });
}

MIData* GwDynMIData::Find(const GwString& item, const GwString& submenu)
{
    return FindIf([&](const MIData& r) { return r.itemName == item && r.submenuName == submenu; });
}

MIData* GwDynMIData::FindByItem(const GwString& item, GwCore* kitItem)
{
    // Item names may repeat in different submenus, so the kit pointer has to match as well.
    return FindIf([&](const MIData& r) { return r.itemName == item && r.item == kitItem; });
}

GwCore* GwDynMIData::ItemOfCommand(int commandId)
{
    MIData* r = FindIf([&](const MIData& r) { return r.commandId == commandId; });
    return r ? r->item : nullptr;
}

GwString GwDynMIData::SubmenuOfItem(GwCore* kitItem)
{
    MIData* r = FindIf([&](const MIData& r) { return r.item == kitItem; });
    return r ? r->submenuName : GwString("");
}

// ---- the menu bar ---------------------------------------------------------------------------------

PCtMenuBar::PCtMenuBar(const GwString& name, PCncptVw* view) : PControl(name, view)
{
    // Without a view there is no table; the methods that use records then find nothing, and
    // Dispatch ignores events.
    if (view)
        m_records = new GwDynMIData(0, 1);
}

PCtMenuBar::~PCtMenuBar()
{
    delete m_records;
    m_records = nullptr;
}

GwCore* PCtMenuBar::Submenu(const GwString& submenu)
{
    GwCore* bar = Core();
    return bar ? bar->child(submenu.c_str()) : nullptr;
}

GwCore* PCtMenuBar::find(const GwString& item, const GwString& submenu)
{
    GwCore* su = Submenu(submenu);
    return su ? su->child(item.c_str()) : nullptr;
}

GwCore* PCtMenuBar::AddItem(PDCcKorvan* owner, const GwString& item, const GwString& submenu, int isToggle,
                            int commandId, int helpTextNr, int helpTextNr2)
{
    if (!Core())
        return nullptr;
    // The item must already exist in the loaded menu: this method binds it and does not create it.
    GwCore* k = find(item, submenu);
    if (!k)
        return nullptr;
    // an item registered again (a second project window) keeps one callback per reason, so its
    // command runs once
    GwUD none;
    for (int reason : {GwCB_SHOW, GwCB_FOCUSIN, GwCB_FOCUSOUT, isToggle ? GwCB_VALUE : GwCB_ACTIVATE})
    {
        k->remove_callback(reason, GwCallback(Menu_CB));
        k->set_callback(reason, GwCallback(Menu_CB), none);
    }
    // A second registration adds a record next to the first, while the callbacks above stay
    // single.
    if (m_records)
        m_records->Add(owner, item, submenu, commandId, helpTextNr, helpTextNr2, k);
    return k;
}

int PCtMenuBar::Menu_CB(GwCore* item, GwEvent* e, const GwUD& ud)
{
    return Trampoline<KMainVw, &KMainVw::MenuEvent>(item, e, ud);
}

int PCtMenuBar::Dispatch(GwCore* item, GwEvent* e, const GwUD&)
{
    if (!item || !e || !m_records)
        return 1;
    MIData* r = m_records->FindByItem(item->id(), item);
    switch (e->reason())
    {
    case GwCB_ACTIVATE:
    case GwCB_VALUE:
        // The owner is null once OwnerGone has cleared it, and the event is then dropped.
        // Otherwise an item registered with 201 calls ControlAktiviert(201, ...).
        if (r && r->owner)
            r->owner->ControlAktiviert(r->commandId, item, e, GwUD());
        return 1;
    case GwCB_FOCUSIN:
        // -1 stands for no help text. The line is cleared so that the text of the item before does
        // not stay.
        if (!r || r->helpTextNr == -1)
            ShowHelpText("");
        else if (item->is_subclass(GwITEM_CLASS))
            ShowHelpText(PText(r->helpTextNr).c_str());
        else
            ShowHelpText(PText(item->value() ? r->helpTextNr2 : r->helpTextNr).c_str());
        return 1;
    case GwCB_FOCUSOUT:
        ShowHelpText("");
        return 1;
    // GwCB_SHOW is registered as well but has no effect here; an override of MenuEvent sees it
    // first.
    default:
        return 1;
    }
}

namespace
{
// a submenu or item that is not there is left alone
void Apply(GwCore* c, int (GwCore::*op)())
{
    if (c)
        (c->*op)();
}
GwCore* ItemOf(PCtMI* m)
{
    return m ? m->Core() : nullptr;
}
} // namespace

void PCtMenuBar::HideSubmenu(const GwString& s)
{
    Apply(Submenu(s), &GwCore::hide);
}
void PCtMenuBar::ShowSubmenu(const GwString& s)
{
    Apply(Submenu(s), &GwCore::show);
}
void PCtMenuBar::DisableSubmenu(const GwString& s)
{
    Apply(Submenu(s), &GwCore::disable);
}
void PCtMenuBar::EnableSubmenu(const GwString& s)
{
    Apply(Submenu(s), &GwCore::enable);
}
void PCtMenuBar::HideItem(const GwString& i, const GwString& s)
{
    Apply(find(i, s), &GwCore::hide);
}
void PCtMenuBar::ShowItem(const GwString& i, const GwString& s)
{
    Apply(find(i, s), &GwCore::show);
}
void PCtMenuBar::DisableItem(const GwString& i, const GwString& s)
{
    Apply(find(i, s), &GwCore::disable);
}
void PCtMenuBar::EnableItem(const GwString& i, const GwString& s)
{
    Apply(find(i, s), &GwCore::enable);
}
GwCore* PCtMenuBar::HasItem(const GwString& i, const GwString& s)
{
    return find(i, s);
}

void PCtMenuBar::SetItemValue(const GwString& i, int value, const GwString& s, int notify)
{
    GwCore* c = find(i, s);
    if (c && c->is_subclass(GwTOGGLEITEM_CLASS))
        c->set_value(value, notify);
}

int PCtMenuBar::GetItemValue(const GwString& i, const GwString& s)
{
    GwCore* c = find(i, s);
    // -1 tells a missing or non-toggle item apart from a toggle whose value is 0.
    if (!c || !c->is_subclass(GwTOGGLEITEM_CLASS))
        return -1;
    return (int)c->value();
}

int PCtMenuBar::RemoveItem(const GwString& i, const GwString& s)
{
    GwCore* c = find(i, s);
    if (!c)
        return 0;
    // The item stays visible but grey. RemoveAll then drops the records of every owner for this
    // pair, so a late event finds no record and runs nothing.
    c->disable();
    if (m_records)
        m_records->RemoveAll(i, s);
    return 1;
}

int PCtMenuBar::SetItemOwner(const GwString& i, PDCcKorvan* owner, const GwString& s)
{
    MIData* r = record(i, s);
    if (!r)
        return 0;
    // Only the owner changes. An item that OwnerGone has greyed stays grey until EnableItem is
    // called.
    r->owner = owner;
    return 1;
}

PDCcKorvan* PCtMenuBar::GetItemOwner(const GwString& i, const GwString& s)
{
    MIData* r = record(i, s);
    return r ? r->owner : nullptr;
}

void PCtMenuBar::OwnerGone(PDCcKorvan* owner)
{
    if (!owner || !m_records)
        return;
    // Walks by index because slots are set to null on the way; the list is not compacted, so the
    // indexes stay valid.
    for (int i = 0; i < m_records->size(); ++i)
    {
        MIData* r = m_records->Slot(i);
        if (!r || r->owner != owner)
            continue;
        // another registration of the item answers for it from now on; without one the item
        // has no owner, and an item that nobody carries out stays grey
        GwCore* item = r->item;
        // Only records that still have an owner count. If A and B share an item and A goes, A's
        // record is deleted and the item stays usable for B. When B goes too, its record stays
        // with a null owner and the item turns grey.
        const bool sharedItem =
            m_records->FindIf([&](const MIData& o) { return &o != r && o.item == item && o.owner; });
        if (sharedItem)
        {
            delete r;
            m_records->Slot(i) = nullptr;
            continue;
        }
        r->owner = nullptr;
        if (item)
            item->disable();
    }
}

GwCore* PCtMenuBar::ItemCoreOfCommand(int id)
{
    return m_records ? m_records->ItemOfCommand(id) : nullptr;
}
GwString PCtMenuBar::SubmenuOfItem(GwCore* k)
{
    return m_records ? m_records->SubmenuOfItem(k) : GwString("");
}

MIData* PCtMenuBar::record(const GwString& item, const GwString& submenu)
{
    return m_records ? m_records->Find(item, submenu) : nullptr;
}

namespace
{
// the kit binds a named key by its code, any other by its character
int KeyOf(const GwAccelerator& acc)
{
    return acc.key_type() != GwSINGLE_CHAR ? acc.key() : acc.key_char();
}
} // namespace

int PCtMenuBar::SetAccelerator(const GwString& i, const GwString& s, GwAccelerator acc)
{
    MIData* r = record(i, s);
    // Works only for items registered through AddItem, since the kit item is taken from the
    // record; 0 otherwise.
    return r && r->item ? r->item->set_accelerator(KeyOf(acc), acc.detail(), acc.cbtype()) : 0;
}

int PCtMenuBar::RemoveAccelerator(const GwString& i, const GwString& s, GwAccelerator acc)
{
    MIData* r = record(i, s);
    // Key and detail must be the ones given to SetAccelerator.
    return r && r->item ? r->item->remove_accelerator(KeyOf(acc), acc.detail()) : 0;
}

// ---- menu-item controls ----------------------------------------------------------------------------

PCtMI::PCtMI(PDCcKorvan* owner, GwCore* item, int commandId, int isToggle)
    : PControl(owner, item), m_isToggle(isToggle), m_commandId(commandId)
{
    RegisterCallbacks();
}

PCtMI::PCtMI(PDCcKorvan* owner, GwCore* item, int commandId, int isToggle, const GwString& helpText)
    : PControl(owner, item), m_isToggle(isToggle), m_commandId(commandId), m_helpText(helpText)
{
    RegisterCallbacks();
}

PCtMI::~PCtMI()
{
    // The kit item outlives this object, so its callbacks must go first, or the next event would
    // reach a deleted control.
    RemoveCallbacks();
}

int PCtMI::RegisterCallbacks()
{
    if (!IsValid())
        return 1;
    GwCore* k = Core();
    // An item is usable exactly as long as a control stands behind it: enabled here, greyed in
    // RemoveCallbacks.
    k->enable();
    k->set_callback(m_isToggle ? GwCB_VALUE : GwCB_ACTIVATE, GwCallback(Item_CB), GwUD());
    k->set_callback(GwCB_FOCUSIN, GwCallback(Item_CB), GwUD());
    k->set_callback(GwCB_FOCUSOUT, GwCallback(Item_CB), GwUD());
    return 1;
}

int PCtMI::RemoveCallbacks()
{
    if (!IsValid())
        return 1;
    GwCore* k = Core();
    k->disable();
    // The reason is chosen by m_isToggle just as in RegisterCallbacks, so the flag must not change
    // in between, or the command callback would stay bound.
    k->remove_callback(m_isToggle ? GwCB_VALUE : GwCB_ACTIVATE, GwCallback(Item_CB));
    k->remove_callback(GwCB_FOCUSIN, GwCallback(Item_CB));
    k->remove_callback(GwCB_FOCUSOUT, GwCallback(Item_CB));
    return 1;
}

int PCtMI::Item_CB(GwCore* item, GwEvent* e, const GwUD& ud)
{
    // An item without a PCtMI behind it gives null, and its event is ignored.
    auto* mi = dynamic_cast<PCtMI*>(GwCtrlVw::CtrlFromCore(item));
    return mi ? mi->Activate(item, e, ud) : 1;
}

int PCtMI::Activate(GwCore* item, GwEvent* e, const GwUD&)
{
    PDomCnpt* o = Owner();
    // The owner is asked for at each event. One that is not a PDCcKorvan gives null, and no
    // command runs.
    auto* owner = dynamic_cast<PDCcKorvan*>(o);
    // A missing event becomes -1 and ends in the default branch, so the cases below can use e
    // freely.
    switch (e ? e->reason() : -1)
    {
    case GwCB_ACTIVATE:
        if (owner)
            owner->ControlAktiviert(m_commandId, item, e, GwUD());
        return 1;
    case GwCB_VALUE:
        // For an accelerator the item is flipped here, 0 to 1 or anything else to 0, with
        // notification on. Returning at once keeps the command from running twice.
        if (e->from_accelerator() && item)
        {
            // the value event of this change brings the command
            item->set_value(item->value() == 0 ? 1 : 0, 1);
            return 1;
        }
        if (owner)
            owner->ControlAktiviert(m_commandId, item, e, GwUD());
        return 1;
    case GwCB_FOCUSIN:
        ShowHelpText(m_helpText.c_str());
        return 1;
    case GwCB_FOCUSOUT:
        ShowHelpText("");
        return 1;
    default:
        // Four beeps report a reason that RegisterCallbacks never asked for.
        for (int i = 0; i < 4; ++i)
            GwSound::beep();
        return 1;
    }
}

PCtMI* GwDynPCtMI::AddItem(PDCcKorvan* owner, GwCore* menu, const char* name, int commandId)
{
    GwCore* k = menu && name ? menu->child(name) : nullptr;
    if (!k)
        return nullptr;
    // The toggle flag is read from the kit class, so it fits the item; PCtMenuBar::AddItem takes
    // it from its caller instead.
    auto* mi = new PCtMI(owner, k, commandId, k->is_subclass(GwTOGGLEITEM_CLASS) ? 1 : 0);
    Append(mi);
    return mi;
}

void GwDynPCtMI::Append(PCtMI* item)
{
    *static_cast<PCtMI**>(access(-1)) = item;
}

PCtMI* GwDynPCtMI::Find(int commandId)
{
    // Items are found by command id alone, so of several with one id the single-item methods below
    // reach just one.
    return FindIf([&](PCtMI& m) { return m.CommandId() == commandId; });
}

void GwDynPCtMI::EnableItem(int id)
{
    Apply(ItemOf(Find(id)), &GwCore::enable);
}
void GwDynPCtMI::DisableItem(int id)
{
    Apply(ItemOf(Find(id)), &GwCore::disable);
}
void GwDynPCtMI::ShowItem(int id)
{
    Apply(ItemOf(Find(id)), &GwCore::show);
}
void GwDynPCtMI::HideItem(int id)
{
    Apply(ItemOf(Find(id)), &GwCore::hide);
}
int GwDynPCtMI::SetItemText(int id, const GwString& text)
{
    PCtMI* m = Find(id);
    // An unknown id, or a control without its kit item, gives 0 and changes no text.
    if (!m || !m->Core())
        return 0;
    m->Core()->set_text(text.c_str());
    return 1;
}
void GwDynPCtMI::RemoveItem(int id)
{
    // The loop does not stop at the first match, so every item with this id goes.
    for (int i = 0; i < size(); ++i)
        if (PCtMI* m = Slot(i); m && m->CommandId() == id)
        {
            // removed means gone from the menu, not a greyed entry left behind
            GwCore* item = m->Core();
            // The control is deleted before its kit item because its destructor still removes
            // callbacks from that item. The item pointer is saved above, as it can't be asked for
            // afterwards, and the slot is set to null so that later searches don't meet a deleted
            // control.
            delete m;
            Slot(i) = nullptr;
            if (item)
                item->destroy();
        }
}
