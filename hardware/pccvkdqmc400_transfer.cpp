// Upload and download of the controller dialog's pages. A press on the GUI thread is handed to the
// polling worker as a one-shot job; the worker does the exchange on copies of the dialog state and
// hands everything that touches a window (pages, boxes, the busy window) back to the GUI thread.
// Only a transfer that succeeded changes the dialog state.
#include <functional>

#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/controller_info.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/wire/opcodes.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "hardware/hw_transfer.h"
#include "hardware/pccvkdqmc400.h"
#include "hardware/pdckhardware.h"
#include "HAUPTFST/services/ladendlg.h"

namespace
{
void runClosure(void* p)
{
    (*static_cast<std::function<void()>*>(p))();
}
// window work from the worker: done on the GUI thread, waited for
void onGui(std::function<void()> fn)
{
    OnlineRunOnGui(&runClosure, &fn);
}

bool online()
{
    return G_op_Online && G_op_Online->IsOnline();
}

GwString version(unsigned w)
{
    return GwString::format("%u.%u%u", (w >> 8) & 0xF, (w >> 4) & 0xF, w & 0xF);
}

// the deferred press: the job's user data carries the dialog
int transferJob(GwCore* owner, GwEvent*, GwUD* data)
{
    auto* dlg = data ? static_cast<PCcVKDQMC400*>(data->pointer()) : nullptr;
    if (dlg && owner)
        dlg->RunTransfer(owner);
    return 1;
}

// The busy window around one exchange, opened and closed on the GUI thread; a failure leaves it
// open with its close button and its failure text until the user closes it.
class Busy
{
public:
    // status: the caption given, or display text `textNr`
    Busy(GwCore* parent, const GwString& status, int textNr = 0) : m_parent(parent)
    {
        onGui(
            [&]
            {
                const GwString text = textNr ? PPrjText(textNr) : status;
                m_what = text;
                m_w = G_op_Online ? G_op_Online->ShowBusyWindow(1, m_parent, 0) : nullptr;
                OBusyHandle b(m_w);
                if (m_w)
                {
                    b.SetStatusText(text);
                    b.SetGesamtRange(0, 1.0);
                    b.SetDateiRange(0, 1.0);
                    b.SetGesamtValue(0);
                    b.SetDateiValue(0);
                }
            });
    }
    void Close(bool ok)
    {
        onGui(
            [&]
            {
                OBusyHandle b(m_w);
                if (m_w)
                {
                    if (ok)
                    {
                        b.SetGesamtValue(1.0);
                        b.SetDateiValue(1.0);
                    }
                    b.SetStandardTexts(ok ? 1 : 0);
                    // the window stays for the user: it names what did not get through
                    if (!ok && !m_what.is_empty())
                        b.SetStatusText(GwVwLadenStatusDlg::FailureText(
                            m_what, G_op_Online ? G_op_Online->LastCommand().status : 0));
                }
                if (G_op_Online && m_w)
                    G_op_Online->ShowBusyWindow(0, m_parent, ok ? 0 : 1);
            });
    }

private:
    GwCore* m_parent;
    GwVwLadenStatusDlg* m_w = nullptr;
    GwString m_what;
};

// One page's exchange under the busy window with the link's error reports off: a download that
// went through completes the controller's download when `completes`; a failure is sent again for
// its report; what an upload brought is shown on the GUI thread. Returns the exchange's status.
int pageTransfer(GwCore* window, int direction, int busyText, bool completes,
                 const std::function<int()>& exchange, const std::function<void()>& showUploaded)
{
    Busy busy(window, GwString(), busyText);
    G_op_Online->SetReportErrors(0);
    const int r = exchange();
    if (direction == kHwDownload && r == 0 && completes)
        if (PDCcKAchsenSteuern* dom = G_op_Online->Domain())
            dom->CompleteDownload(nullptr, 0);
    const bool ok = r == 0 || (direction == kHwUpload && r != -1);
    busy.Close(ok);
    G_op_Online->SetReportErrors(1);
    if (!ok)
        G_op_Online->RepeatLastCommand(window);
    if (ok && direction == kHwUpload)
        onGui(showUploaded);
    return r;
}

int ask(const char* id, GwCore* parent)
{
    int answer = 0;
    onGui([&] { answer = PPrjMessage(id, GwString(), 0, parent); });
    return answer;
}

// The dialog's fieldbus settings, copied on the GUI thread for an exchange on the worker.
struct FieldbusCopy
{
    int code = 0, addr = 0, image[6] = {};
    long baud = 0;
    unsigned char prof = 0, proto = 0, noDiag = 0;

    void take(const PCcVKDQMC400& d)
    {
        code = d.fieldbusCode;
        addr = d.address;
        baud = d.baudIndex;
        prof = d.profile;
        proto = d.protocol;
        noDiag = d.noDiagnosis;
        for (int i = 0; i < 6; ++i)
            image[i] = d.ioImage[i];
    }
    int exchange(PDCcKHardware* root, int direction, GwCore* page)
    {
        return root->TransferFieldbusSettings(direction, code, &addr, &baud, &prof, &proto, &noDiag, image,
                                              page);
    }
};
} // namespace

// ---- on the GUI thread ----------------------------------------------------------------------------------

GwString HwControllerSlotVersions(int slot, int code)
{
    if (!online() || slot < 0 || slot >= 6)
        return GwString();
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    const unsigned w = static_cast<unsigned>(info.slotVersion[slot]);
    if (w == 0 || info.slotModule[slot] != code)
        return GwString();
    GwString t = "\nVersion:  ";
    t += version(w);
    t += "     ";
    t += GwString::format("%u%u/%u%u", (w >> 28) & 0xF, (w >> 24) & 0xF, (w >> 20) & 0xF, (w >> 16) & 0xF);
    return t;
}

void HwControllerDialogClosing(PCcVKDQMC400* dlg)
{
    if (dlg && online() && OThreadManager::Exists())
        OThreadManager::UnregisterFrameJobs(dlg->Core());
}

// A press of a page's upload or download button: online first, then the transfer on the worker.
int PCcVKDQMC400::RunTransfer(GwCore* button)
{
    if (!button)
        return 1;
    if (!OThreadManager::IsWorkerThread())
    {
        // offline: online mode comes first, the way the main window switches it on
        if (!online())
        {
            const PPrjDienste& d = PPrjGetDienste();
            if (d.goOnline)
            {
                if (d.goOnline(Core()) != 0)
                    return 1;
            }
            else if (G_op_Online)
                G_op_Online->GoOnline(Core(), nullptr, GwUD());
        }
        if (!online())
            return 1;
        if (OThreadManager::Exists())
        {
            GwEvent e(GwCB_USER);
            GwUD ud(static_cast<void*>(this));
            OThreadManager::RegisterPollJob(&transferJob, button, &e, &ud, false);
            return 1;
        }
    }
    if (!online())
        return 1;
    // what the press is about, as the window stands now
    bool up = false, down = false, closed = false;
    GwCore* page = nullptr;
    onGui(
        [&]
        {
            closed = closing != 0;
            page = currentPage;
            up = button == uploadButton;
            down = button == downloadButton;
            if (!closed && (up || down))
                EnableCloseButtons(false);
        });
    if (closed || (!up && !down))
        return 1;
    if (G_op_Online->Domain())
        G_op_Online->Domain()->SetOwnerWindow(Core());
    if (up)
    {
        if (page == modulePage)
            UploadRack();
        else if (page == modePage)
            TransferOperatingMode(1);
        else if ((page == fieldbusPage || page == ioPage) && CheckConnectedFieldbus())
            TransferFieldbus(1, page);
    }
    else if (page == modePage)
    {
        bool offered = false;
        onGui([&] { offered = fieldbusPage && fieldbusPage->considered(); });
        if (!offered || CheckConnectedFieldbus())
        {
            onGui(
                [this]
                {
                    TakeFieldbusPage();
                    TakeOperatingModePage();
                });
            TransferOperatingMode(0);
        }
    }
    else if ((page == fieldbusPage || page == ioPage) && CheckConnectedFieldbus())
    {
        onGui([this, page] { page == fieldbusPage ? TakeFieldbusPage() : TakeIoAssignmentPage(); });
        TransferFieldbus(0, page);
    }
    if (G_op_Online->Domain())
        G_op_Online->Domain()->SetOwnerWindow(nullptr);
    onGui(
        [this]
        {
            changedByTransfer = IsModified() ? 1 : 0;
            EnableCloseButtons(true);
        });
    return 1;
}

// ---- on the worker (or on the GUI thread without polling) -------------------------------------------------

bool PCcVKDQMC400::CheckConnectedFieldbus()
{
    if (!online())
        return false;
    ControllerInfo info{};
    G_op_Online->GetControllerInfo(&info);
    int code = 0;
    onGui([&] { code = fieldbusCode; });
    for (int s = 1; s <= 5; ++s)
    {
        const int m = info.slotModule[s];
        if (m == 7 || m == 8 || m == 14 || m == 9 || m == 6)
        {
            if (m == code)
                return true;
            break;
        }
    }
    ask("MX_I_055", Core());
    return false;
}

int PCcVKDQMC400::UploadRack()
{
    GwString caption;
    onGui([&] { caption = currentPage ? currentPage->text() : GwString(); });
    Busy busy(Core(), caption);
    unsigned long w = 0;
    const int r = G_op_Online->QueryValues(kOpModuleWords, nullptr, &w, 1, 1, 1, 0);
    const bool ok = r != -1;
    busy.Close(ok);
    if (!ok)
        return r;
    onGui(
        [this, w]
        {
            for (int i = 1; i <= 5; ++i)
                modules[i] = static_cast<int>((w >> (4 * (i - 1))) & 0xF);
            GwCore* toggle = (w & 0xFF000) ? cpu6 : cpu4;
            if (toggle)
            {
                toggle->set_value(1, 1);
                GwEvent e(GwCB_VALUE);
                e.set_value(1);
                Value(toggle, &e, GwUD());
            }
            for (int row = 1; row < RackRows() && row <= 5; ++row)
                RowFill(row);
            FillModuleChoice();
        });
    return r;
}

int PCcVKDQMC400::TransferOperatingMode(int direction)
{
    PDCcKHardware* root = Root();
    if (!root || !online())
        return 0;
    bool offered = false;
    int mode = 0, a = 0, b = -1;
    FieldbusCopy bus;
    onGui(
        [&]
        {
            offered = fieldbusPage && fieldbusPage->considered();
            mode = operatingMode;
            a = startA;
            b = startB;
            bus.take(*this);
        });
    if (direction == kHwDownload)
    {
        if (a == b)
        {
            ask("MX_I_086", Core());
            return 0;
        }
        if (ask("MX_I_110", Core()) != kAnswerOk)
            return 0;
        if (offered && G_op_Online->IsTestMode())
            return 0;
        if (PDCcKAchsenSteuern* dom = G_op_Online->Domain())
        {
            if (dom->StopAxes(1) == -1)
                return 0;
            onGui([dom] { dom->CloseDebugWindowIfOpen(); });
        }
    }
    return pageTransfer(
        Core(), direction, 364, offered,
        [&]
        {
            if (direction == kHwDownload && offered)
                bus.exchange(root, direction, nullptr);
            return root->TransferOperatingModeSettings(direction, &mode, &a, &b);
        },
        [&]
        {
            operatingMode = mode;
            startA = a;
            startB = b;
            FillOperatingModePage();
            FillFieldbusPage();
        });
}

int PCcVKDQMC400::TransferFieldbus(int direction, GwCore* page)
{
    PDCcKHardware* root = Root();
    if (!root || !online())
        return 0;
    if (direction == kHwDownload)
    {
        if (ask("MX_I_110", Core()) != kAnswerOk)
            return 0;
        if (G_op_Online->IsTestMode())
            return 0;
    }
    FieldbusCopy bus;
    onGui([&] { bus.take(*this); });
    return pageTransfer(
        Core(), direction, 363, page == fieldbusPage, [&] { return bus.exchange(root, direction, page); },
        [&]
        {
            if (page == fieldbusPage)
            {
                address = bus.addr & 0xFF;
                baudIndex = bus.baud;
                profile = bus.prof;
                protocol = bus.proto;
                noDiagnosis = bus.noDiag;
                FillFieldbusPage();
            }
            else
            {
                for (int i = 0; i < 6; ++i)
                    ioImage[i] = bus.image[i];
                FillIoAssignmentPage();
            }
        });
}
