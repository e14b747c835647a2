// The load-progress dialog.
#include "HAUPTFST/services/ladendlg.h"

#include <cmath>

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/globals.h"
#include "platform/ui.h"

bool GwVwLadenStatusDlg::s_pluginFirmwareDownload = false;

namespace
{
GwString text(int nr)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : GwString("");
}
void check(GwCore* c, const char* what)
{
    if (!c)
        pf::error_box(std::string("Assertion failed: LADENDLG: ") + what);
}
} // namespace

GwVwLadenStatusDlg::GwVwLadenStatusDlg(const char* resourceName, GwCore* parent)
    : GwView(resourceName, parent)
{
    gwCp_LBStatus = FindControl("LB_STATUS");
    gwCp_PBOk = FindControl("PB_OK");
    if (HasCore())
        Core()->set_callback(GwCB_CLOSE, GwCallback(Close_CB), GwUD());
    reset();
}

int GwVwLadenStatusDlg::Close_CB(GwCore* c, GwEvent*, const GwUD&)
{
    auto* v = dynamic_cast<GwVwLadenStatusDlg*>(GwView::ViewFromCore(c));
    return v ? v->OnClose() : 1;
}

int GwVwLadenStatusDlg::OnClose()
{
    if (gwCp_PBOk && gwCp_PBOk->is_visible() && gwCp_PBOk->is_enabled())
        return Activate(gwCp_PBOk, nullptr, GwUD());
    return 1;
}

GwVwLadenStatusDlg::~GwVwLadenStatusDlg()
{
    if (HasCore())
        Core()->stop_timer();
}

void GwVwLadenStatusDlg::process()
{
    if (HasCore())
        Core()->peek_event();
}

void GwVwLadenStatusDlg::reset()
{
    if (!HasCore())
        return;
    gwCp_PIGesamt = Core()->child("PI_GESAMT");
    gwCp_PIDatei = Core()->child("PI_DATEI");
    check(gwCp_PIGesamt, "gwCp_PIGesamt");
    check(gwCp_PIDatei, "gwCp_PIDatei");
    if (gwCp_PIGesamt && gwCp_PIDatei)
    {
        // the total bar shows its value as text, the file bar does not (set in the description file)
        gwCp_PIGesamt->set_border(1);
        gwCp_PIDatei->set_border(1);
        gwCp_PIGesamt->show();
        gwCp_PIDatei->show();
    }
    if (gwCp_PBOk)
    {
        gwCp_PBOk->disable();
        gwCp_PBOk->hide();
    }
}

int GwVwLadenStatusDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    reset();
    process();
    if (s_pluginFirmwareDownload && HasCore())
        Core()->hide();
    return 1;
}

int GwVwLadenStatusDlg::Activate(GwCore* button, GwEvent*, const GwUD&)
{
    GwCore* b = button ? button : gwCp_PBOk;
    if (!b)
        return 1;
    GwString t = b->text();
    if (t.compare(text(105)) == 0)
    {
        if (HasCore())
        {
            Core()->hide();
            Core()->set_result(6);
        }
    }
    else if (t.compare(text(104)) == 0)
    {
        stopCode = -5;
        if (gwCp_LBStatus)
            gwCp_LBStatus->set_text(text(103));
    }
    return 1;
}

int GwVwLadenStatusDlg::SetStatusText(GwString t)
{
    int r = gwCp_LBStatus ? gwCp_LBStatus->set_text(t) : 0;
    process();
    return r;
}

namespace
{
int (*g_linkStatus)() = nullptr;
}

void GwVwLadenStatusDlg::SetLinkStatusSource(int (*source)())
{
    g_linkStatus = source;
}

GwString GwVwLadenStatusDlg::FailureText(const GwString& stepShown, int status, int advice)
{
    // the texts as the caller's own service gives them (the project's, where there is no text service)
    auto text = [](int nr) { return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : PPrjText(nr); };
    int why = 0, todo = advice;
    switch (status)
    {
    case -1:
        why = 459;
        todo = 465;
        break;
    case 1:
        why = 460;
        break;
    case 2:
        why = 461;
        todo = 466;
        break;
    case 3:
        why = 462;
        todo = 466;
        break;
    case 4:
    case 9:
    case 15:
        why = 463;
        todo = 466;
        break;
    default:
        break;
    }
    GwString t = text(110);
    GwString step = stepShown;
    while (step.ends_with(".") || step.ends_with(" "))
        step = step.left(step.length() - 1);
    // the busy window's own words are no step
    const bool own = step.is_empty() || t.compare(step + ".") == 0 || text(109).compare(step + ".") == 0 ||
                     step.compare(text(103)) == 0;
    if (!own)
        t += " " + text(464) + " " + step + ".";
    if (why)
        t += " " + text(why);
    return t + " " + text(todo);
}

int GwVwLadenStatusDlg::SetStandardTexts(int ok)
{
    if (ok == 1)
        return SetStatusText(text(109));
    const GwString step = gwCp_LBStatus ? gwCp_LBStatus->text() : GwString();
    return SetStatusText(FailureText(step, g_linkStatus ? g_linkStatus() : 0));
}

namespace
{
int setRange(GwCore* bar, double start, double end)
{
    if (bar && start != end)
    {
        bar->set_start(start);
        bar->set_end(end);
    }
    return 0;
}
} // namespace

int GwVwLadenStatusDlg::SetGesamtRange(double start, double end)
{
    return setRange(gwCp_PIGesamt, start, end);
}
int GwVwLadenStatusDlg::SetDateiRange(double start, double end)
{
    return setRange(gwCp_PIDatei, start, end);
}

int GwVwLadenStatusDlg::SetGesamtValue(double value)
{
    if (gwCp_PIGesamt)
        gwCp_PIGesamt->set_dvalue(value);
    return 0;
}

int GwVwLadenStatusDlg::SetDateiValue(double value)
{
    if (gwCp_PIDatei)
        gwCp_PIDatei->set_dvalue(value);
    process();
    return stopCode;
}

void GwVwLadenStatusDlg::StartBars(double total)
{
    SetGesamtRange(0, total);
    SetGesamtValue(0);
    SetDateiRange(0, 1);
    SetDateiValue(0);
}

int GwVwLadenStatusDlg::StepDatei(double step)
{
    if (gwCp_PIDatei)
        gwCp_PIDatei->change_by(step);
    process();
    return stopCode;
}

int GwVwLadenStatusDlg::AdvanceGesamt()
{
    int r = 0;
    if (gwCp_PIGesamt && gwCp_PIDatei)
    {
        double g = gwCp_PIGesamt->dvalue();
        double e = gwCp_PIDatei->end();
        double f = gwCp_PIDatei->dvalue();
        if (e != 0)
            r = gwCp_PIGesamt->set_dvalue(std::trunc(g + 0.00001) + f / e);
    }
    return stopCode != 0 ? stopCode : r;
}

double GwVwLadenStatusDlg::GesamtEnd()
{
    return gwCp_PIGesamt ? gwCp_PIGesamt->end() : 0.0;
}
double GwVwLadenStatusDlg::DateiEnd()
{
    return gwCp_PIDatei ? gwCp_PIDatei->end() : 0.0;
}
double GwVwLadenStatusDlg::GesamtValue()
{
    return gwCp_PIGesamt ? gwCp_PIGesamt->dvalue() : 0.0;
}
double GwVwLadenStatusDlg::DateiValue()
{
    return gwCp_PIDatei ? gwCp_PIDatei->dvalue() : 0.0;
}

int GwVwLadenStatusDlg::StepGesamt(double step)
{
    if (gwCp_PIGesamt)
        gwCp_PIGesamt->change_by(step);
    return 0;
}

void GwVwLadenStatusDlg::showButton(int textNr)
{
    if (!HasCore() || !Core()->is_visible() || !gwCp_PBOk)
        return;
    Core()->set_focus();
    gwCp_PBOk->set_text(text(textNr));
    gwCp_PBOk->show();
    gwCp_PBOk->enable();
    gwCp_PBOk->set_focus();
}

void GwVwLadenStatusDlg::ShowCloseButton()
{
    showButton(105);
}
void GwVwLadenStatusDlg::ShowCancelButton()
{
    showButton(104);
}
