#include "project/programmliste_dlg.h"

#include "DINPROG/editor.h"
#include "HAUPTFST/otextmanager.h"
#include "framework/callbacks.h"
#include "project/pdckprojekt.h"
#include "project/prjdienste.h"

namespace
{
int button_cb(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* d = dynamic_cast<GwVwProgrammListeDlg*>(GwView::ViewFromCore(c));
    if (!d || !c)
        return 1;
    GwString n = c->id();
    if (n == "PB_OK")
        return d->Ok(c, e, ud);
    if (n == "PB_ABBRUCH")
        return d->Cancel(c, e, ud);
    return d->Activate(c, e, ud);
}
} // namespace

GwVwProgrammListeDlg::GwVwProgrammListeDlg(PDCcKProjekt* project, const char* resource, GwCore* parent, int mode)
    : GwVwDialog(resource, parent, project), m_project(project), m_mode(mode)
{
    if (GwCore* core = Core())
    {
        core->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
        for (const char* b : {"PB_OK", "PB_ABBRUCH", "PB_ALLE"})
            if (GwCore* pb = core->child(b))
                pb->set_callback(GwCB_ACTIVATE, GwCallback(button_cb), GwUD());
        Fill(0);
    }
}

int GwVwProgrammListeDlg::Fill(int)
{
    GwCore* list = Core() ? Core()->child("ST_PROGRAMME") : nullptr;
    m_listed.clear();
    if (!list)
        return 0;
    list->delete_all_items();
    GwDAREditorFenster* t = m_project && m_project->editor ? m_project->editor->op_EditorFenster : nullptr;
    if (!t)
        return 0;
    std::vector<PCcVKDEditor*> e;
    for (int i = 0; i < t->Count(); ++i)
        e.push_back(t->At(i));
    std::sort(e.begin(), e.end(), [](PCcVKDEditor* a, PCcVKDEditor* b) { return a->iProgrammNr < b->iProgrammNr; });
    for (PCcVKDEditor* p : e)
    {
        list->add_item((GwString::format("%02d", p->iProgrammNr) + "\t" + p->gwsTitel + "\t" + p->gwsDateiname).c_str());
        m_listed.push_back(p->iProgrammNr);
    }
    return (int)m_listed.size();
}

int GwVwProgrammListeDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (GwCore* core = Core())
        core->set_title(PPrjText(m_mode == 1 ? 273 : 274).is_empty() ? core->title().c_str()
                                                                      : PPrjText(m_mode == 1 ? 273 : 274).c_str());
    return 1;
}

int GwVwProgrammListeDlg::TakeSelection()
{
    GwCore* list = Core() ? Core()->child("ST_PROGRAMME") : nullptr;
    m_chosen.clear();
    if (!list)
        return 0;
    for (int i : list->selected_item_list())
        if (i >= 0 && i < (int)m_listed.size())
            m_chosen.push_back(m_listed[(size_t)i]);
    return (int)m_chosen.size();
}

int GwVwProgrammListeDlg::Ok(GwCore*, GwEvent*, const GwUD&)
{
    if (!TakeSelection())
        return 1; // nothing chosen: the dialog stays open
    m_confirmed = 1;
    if (GwCore* core = Core())
    {
        SetClosed();
        core->hide();
        core->set_result(6);
    }
    return 1;
}

int GwVwProgrammListeDlg::Cancel(GwCore* c, GwEvent* e, const GwUD& ud)
{
    m_confirmed = 0;
    return GwVwDialog::Cancel(c, e, ud);
}

int GwVwProgrammListeDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (c && c->id() == "PB_ALLE")
        if (GwCore* list = Core() ? Core()->child("ST_PROGRAMME") : nullptr)
            list->select_all_items();
    return 1;
}

int GwVwProgrammListeDlg::Run()
{
    if (!Core())
        return 0;
    OModalScope modal;
    Core()->go();
    return m_confirmed && !m_chosen.empty() ? 1 : 0;
}
