/*
 * Carries a dialog from show to close: Show clears the closed flag and calls Fill, Ok calls Apply,
 * and Ok and Cancel both mark it closed, hide it and set a result. Derived dialogs put their work
 * into Fill and Apply.
 */
#include "framework/gwvwdialog.h"

GwVwDialog::GwVwDialog(const char* name, GwCore* parent, void* owner)
    : GwView(GwString(name ? name : ""), parent), m_owner(owner)
{
}
GwVwDialog::~GwVwDialog() = default;

int GwVwDialog::Show(GwCore*, GwEvent*, const GwUD&)
{
    m_closed = 0;
    Fill(0);
    return 1;
}
void GwVwDialog::SetNumber(GwCore* field, double value)
{
    GwView::SetNumber(field, value);
}
int GwVwDialog::IsOpen()
{
    return HasCore();
}

int GwVwDialog::Ok(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    // When Apply answers 0 the dialog stays open with its entries and no result is set, which is
    // how a derived dialog refuses bad input.
    if (Apply() && core)
    {
        SetClosed();
        core->hide();
        core->set_result(6);
    }
    return 1;
}

int GwVwDialog::Cancel(GwCore*, GwEvent*, const GwUD&)
{
    if (GwCore* core = Core())
    {
        SetClosed();
        core->hide();
        core->set_result(15);
    }
    return 1;
}

int GwVwDialog::Help(GwCore* c, GwEvent*, const GwUD&)
{
    if (c)
    {
        // The help id comes from the window, not from the button that was pressed.
        GwCore* f = c->frame();
        GwString id = f ? f->help_id() : GwString("");
        c->show_help(2, id.c_str());
    }
    return 1;
}

int GwVwDialog::ButtonByName(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (!c)
        return 1;
    const GwString name = c->id();
    if (name == "PB_OK")
        return Ok(c, e, ud);
    if (name == "PB_ABBRUCH")
        return Cancel(c, e, ud);
    if (name == "PB_HILFE")
        return Help(c, e, ud);
    return 1;
}

int GwVwDialog::Fill(int)
{
    return 1;
}
int GwVwDialog::Apply()
{
    return 1;
}
void GwVwDialog::SetClosed()
{
    m_closed = 1;
}
