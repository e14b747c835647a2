// The link's busy window as the tool shows it, plus one picture of it (PNG) while the blocks of a
// download go out: the third step of the file bar once it counts records.
#pragma once

#include <string>
#include <utility>

#include "gw/gwcore.h"
#include "ONLINE/link/link_busy.h"

namespace tamtest
{
class PictureTakingBusyOps : public OLinkBusyOps
{
public:
    explicit PictureTakingBusyOps(OLinkBusyOps& inner, std::string path)
        : m_in(inner), m_path(std::move(path))
    {
    }
    GwVwLadenStatusDlg* Create(GwCore* p) override { return m_in.Create(p); }
    void Destroy(GwVwLadenStatusDlg* w) override { m_in.Destroy(w); }
    GwCore* Window(GwVwLadenStatusDlg* w) override { return m_in.Window(w); }
    int SetStatusText(GwVwLadenStatusDlg* w, const GwString& t) override { return m_in.SetStatusText(w, t); }
    int SetStandardTexts(GwVwLadenStatusDlg* w, int ok) override { return m_in.SetStandardTexts(w, ok); }
    int SetGesamtRange(GwVwLadenStatusDlg* w, double a, double b) override
    {
        return m_in.SetGesamtRange(w, a, b);
    }
    int SetDateiRange(GwVwLadenStatusDlg* w, double a, double b) override
    {
        // the file bar counts records while the blocks go out
        m_sending = b > 1.5;
        return m_in.SetDateiRange(w, a, b);
    }
    int SetGesamtValue(GwVwLadenStatusDlg* w, double v) override { return m_in.SetGesamtValue(w, v); }
    int SetDateiValue(GwVwLadenStatusDlg* w, double v) override { return m_in.SetDateiValue(w, v); }
    int StepDatei(GwVwLadenStatusDlg* w, double s) override
    {
        const int r = m_in.StepDatei(w, s);
        if (m_sending && ++m_steps == 3 && Window(w))
        {
            gw_process_events();
            taken = gw_grab_png(Window(w), m_path.c_str()) != 0;
        }
        return r;
    }
    int AdvanceGesamt(GwVwLadenStatusDlg* w) override { return m_in.AdvanceGesamt(w); }
    double GesamtEnd(GwVwLadenStatusDlg* w) override { return m_in.GesamtEnd(w); }
    double DateiEnd(GwVwLadenStatusDlg* w) override { return m_in.DateiEnd(w); }
    void ShowCloseButton(GwVwLadenStatusDlg* w) override { m_in.ShowCloseButton(w); }
    void ShowCancelButton(GwVwLadenStatusDlg* w) override { m_in.ShowCancelButton(w); }
    bool taken = false;

private:
    OLinkBusyOps& m_in;
    std::string m_path;
    bool m_sending = false;
    int m_steps = 0;
};
} // namespace tamtest
