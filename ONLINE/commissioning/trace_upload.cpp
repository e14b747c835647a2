// The recorded traces from the controller into the charts, and the two online commands of the
// trace: 743 opens the configuration, 630 ends the measurement and fetches it.
#include <cstdio>
#include <memory>
#include <vector>

#include "charts/grafik_app.h"
#include "charts/messdaten.h"
#include "framework/globals.h"
#include "hardware/qmcparameter.h"
#include "ONLINE/commissioning/online_dlg.h"
#include "ONLINE/commissioning/trace_dlg.h"
#include "ONLINE/commissioning/poll_pause.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/link_commands.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"

namespace
{
constexpr int kOpTrace = 0xB9;
constexpr int kTraceStop = 2;
constexpr int kCancelled = -5;
constexpr int kAxisText[4] = {116, 254, 255, 256};
constexpr const char* kAxisLetter[4] = {"X", "Y", "Z", "U"};

// One axis's fetch result: the index 0 to 3, the dump file on disk and the parameters needed to
// read it. Calls that want an axis mask get 1 << axis, so axis 2 becomes 4.
struct Fetched
{
    int axis;
    GwString path;
    std::unique_ptr<ODynQMCParameterPtrArray> parameters;
};

// The same test decides which axes are stopped, counted for the progress range and fetched, so the
// three agree.
bool traced(PDCcKAchsenSteuern* d, const ControllerInfo& info, int axis)
{
    return info.axisOnAxisInterface[axis] && d->m_traceOn[axis];
}

// Every traced axis's dump and parameters; stops at the first that fails.
int fetchAll(PDCcKAchsenSteuern* d, const ControllerInfo& info, GwVwLadenStatusDlg* busy,
             std::vector<Fetched>& out, int& failedAxis)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!traced(d, info, i))
            continue;
        // Noted before the transfer so that the caller can name the axis in its message; it goes
        // back to -1 once every traced axis is through.
        failedAxis = i;
        if (busy)
            OnlineBusy(busy).SetStatusText(OnlineText(kAxisText[i]));
        GwString path;
        int st = d->UploadList(i - 6, path, busy);
        if (st != 0)
            return st;
        auto set = std::make_unique<ODynQMCParameterPtrArray>(0, 10, 10);
        st = d->DownloadAxisParameters(set.get(), -1, 1 << i, 1);
        // Stored before the status is checked, so the dump file is still known to UploadTraces,
        // and deleted there, when the parameter download fails.
        out.push_back({i, path, std::move(set)});
        if (st != 0)
            return st;
        if (busy)
            OnlineBusy(busy).AdvanceGesamt();
    }
    failedAxis = -1;
    return 0;
}

// The online data are replaced only by a whole upload: each dump is read once on the side first.
int handOver(PDCcKGTamsioGrafik* g, std::vector<Fetched>& fetched, GwCore* parent)
{
    OMessDatenHalter& h = g->Halter();
    // the traces of every axis are asked about unknown variables once
    OOneQuestionForUnknownVariables once;
    OAchsMessDaten trial(&h);
    bool recorded = false;
    for (Fetched& f : fetched)
    {
        if (!trial.LoadRawTraceFile(f.path, f.parameters.get(), f.axis))
        {
            h.Message("MX_I_102", parent);
            return 1;
        }
        const OTraceDaten* t = trial.Trace(f.axis);
        // One axis with at least one trace block and a non-empty channel list is enough to go on.
        recorded |= t && t->ulTraceBloecke > 0 && t->Channels() && !t->Channels()->empty();
    }
    // an empty recording would only wipe what the charts show
    if (!recorded)
    {
        OnlineShowMessage("MX_TRC_003", parent);
        return 0;
    }
    // the charts stay open and take the new data's channels
    g->RemoveMessDaten(0);
    int st = 0;
    // The first failed load skips the remaining axes and makes the result 1, but the menus are
    // still updated.
    for (Fetched& f : fetched)
        if (st == 0 && !g->LoadTraceFile(f.path, f.parameters.get(), 1 << f.axis, parent))
            st = 1;
    g->UpdateMenus();
    return st;
}
} // namespace

int UploadTraces(PDCcKAchsenSteuern* d, GwCore* parent)
{
    // Without a domain, an online object or a charts window there is nothing to do, and that
    // counts as success.
    OOnline* o = G_op_Online;
    if (!d || !o)
        return 0;
    const ControllerInfo info = o->Info();
    auto* g = dynamic_cast<PDCcKGTamsioGrafik*>(G_op_Grafik);
    if (!g)
        return 0;
    if (!parent)
        parent = OnlineDialogParent(nullptr);
    // unsaved data go only when the user says so
    if (!g->Halter().AcceptUpload(parent))
        return kCancelled;
    d->EnableOnlineWindows(0);
    GwVwLadenStatusDlg* busy = parent ? o->ShowBusyWindow(1, parent, 1) : nullptr;
    if (busy)
    {
        d->SetOwnerWindow(OnlineBusy(busy).Window());
        // The range is the number of traced axes, matching the one advance fetchAll makes per
        // finished axis.
        int n = 0;
        for (int i = 0; i < 4; ++i)
            n += traced(d, info, i) ? 1 : 0;
        OnlineBusy(busy).SetGesamtRange(0, n);
        OnlineBusy(busy).SetGesamtValue(0);
        OnlineBusy(busy).ShowCancelButton();
    }
    // Reporting is turned off during the transfer, since a failed axis gets its own message below;
    // the previous settings are put back at the end, on success and failure alike.
    const int keptErrors = d->GetReportErrors(), keptTimeouts = d->GetReportTimeouts();
    d->SetReportTimeouts(0);
    d->SetReportErrors(0);
    std::vector<Fetched> fetched;
    int failedAxis = -1;
    int st = fetchAll(d, info, busy, fetched, failedAxis);
    GwCore* boxParent = busy ? OnlineBusy(busy).Window() : parent;
    // With no traced axis the result stays 0 and the charts are left alone. A failed fetch is
    // reported here by axis letter unless the status is kCancelled; handOver shows its own message
    // for a dump it cannot read.
    if (st == 0 && !fetched.empty())
        st = handOver(g, fetched, boxParent);
    else if (st != 0 && st != kCancelled && failedAxis >= 0)
        OnlineShowMessageText("MX_TRC_001", GwString(kAxisLetter[failedAxis]), boxParent);
    // The dumps may go only now, because handOver reads each file twice: once on trial and once
    // into the charts.
    for (const Fetched& f : fetched)
        std::remove(f.path.c_str());
    d->UpdateSaveDataItem();
    if (busy)
    {
        if (st != kCancelled)
            OnlineBusy(busy).SetStandardTexts(st == 0 ? 1 : 0);
        o->ShowBusyWindow(0, nullptr, st != 0 ? 1 : 0);
    }
    d->SetReportTimeouts(keptTimeouts);
    d->SetReportErrors(keptErrors);
    d->SetOwnerWindow(nullptr);
    d->EnableOnlineWindows(1);
    return st;
}

namespace
{
void configureTraces(PDCcKAchsenSteuern* d, int, GwCore*, GwEvent* e, const GwUD&)
{
    if (!e || e->reason() != GwCB_ACTIVATE)
        return;
    OnlinePollPause pause;
    OpenTraceDialog(d, 1, nullptr, 1);
}

void loadMeasuredData(PDCcKAchsenSteuern* d, int, GwCore* control, GwEvent* e, const GwUD&)
{
    OOnline* o = G_op_Online;
    if (!e || e->reason() != GwCB_ACTIVATE || !o || !d)
        return;
    OnlinePollPause pause;
    // Neither shows the dialog nor sends anything; it applies the stored heads, so that the
    // trace-on flags tested by traced() below match the settings.
    OpenTraceDialog(d, 0, nullptr, 0);
    const ControllerInfo info = o->Info();
    int st = 0;
    for (int i = 0; i < 4 && st == 0; ++i)
        if (traced(d, info, i))
        {
            // Each traced axis is told to stop before anything is fetched. The first failing
            // command ends the loop, and then no upload takes place.
            long stop = kTraceStop;
            st = o->SendCommand(1 << i, kOpTrace, &stop, nullptr);
        }
    if (st == 0)
        UploadTraces(d, OnlineDialogParent(control));
}
} // namespace

void CommissioningInstallTrace()
{
    gw_def_mgr()->use_func_desc(GwVwTraceDlg::Callbacks());
    OnlineRegisterCommand(743, configureTraces);
    OnlineRegisterCommand(630, loadMeasuredData);
    // Hands the upload function over as well, so it can also be started without command 630.
    OnlineSetTraceUpload(UploadTraces);
}
