/*
 * Runs one page's parameter exchange with the controller. A download first has to pass a hardware
 * check, a look for a pending error and a question, while an upload goes straight to the exchange.
 * The link calls stay on the calling thread; the question and the busy window go through AxOnGui.
 * AxQueueTransfer moves a button press to the polling worker, and AxPageGroup turns a page's name
 * into the group that the exchange takes.
 */
#include "axes/axes_transfer.h"

#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/link_busy.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/thread_mgr.h"
#include "axes/axes_common.h"
#include "framework/globals.h"
#include "gw/gwanswers.h"
#include "hardware/pdckhardware.h"

namespace
{
int ask(const char* id, GwCore* parent)
{
    int answer = 0;
    AxOnGui([&] { answer = PPrjMessage(id, GwString(), 0, parent); });
    return answer;
}

PDCcKHardware* rootOf(PDCcKAchse* axis)
{
    PDCcKQMC400* c = AxControllerOf(axis);
    return c ? dynamic_cast<PDCcKHardware*>(c->GetParentItem()) : nullptr;
}
} // namespace

signed char AxPageGroup(const GwString& name, bool stepper)
{
    const struct
    {
        const char* page;
        signed char code;
        bool stepper;
    } groups[] = {{"TP_ACHSDATEN", 0, true},    {"TP_APPLIKATIONSDATEN", 1, true},
                  {"TP_REGLERDATEN", 2, false}, {"TP_ANALOG", 3, true},
                  {"TP_DRUCKKRAFT", 4, false},  {"TP_DRUCKKRAFT_ERWEITERT", 4, false}};
    for (const auto& g : groups)
        if (name.compare(g.page) == 0 && (!stepper || g.stepper))
            return g.code;
    return -1;
}

int AxQueueTransfer(GwCore* button, int (*job)(GwCore*, GwEvent*, GwUD*), void* dialog)
{
    // On the worker itself nothing is queued: the 0 tells the caller to run the job directly.
    if (!OThreadManager::Exists() || OThreadManager::IsWorkerThread())
        return 0;
    GwEvent e(GwCB_USER);
    GwUD ud(dialog);
    return OThreadManager::RegisterPollJob(job, button, &e, &ud, false, true) ? 1 : 0;
}

int AxRunPageTransfer(const AxTransfer& t)
{
    OOnline* o = G_op_Online;
    if (!o || !o->IsOnline() || !t.set || !t.axis)
        return 1;
    const int bit = t.axis->axisBit;
    if (t.download)
    {
        // Without a hardware root the check is skipped and the download goes on.
        int matches = 1;
        AxOnGui(
            [&]
            {
                if (PDCcKHardware* root = rootOf(t.axis))
                    matches = root->CheckHardwareAgainstController(t.set, bit, t.window);
            });
        if (!matches)
            return 1;
        if (o->ReadPendingError(t.window, t.group, 1) != 0)
            return 1;
        if (ask("MX_I_109", t.window) != kAnswerOk)
            return 1;
    }
    t.started = true;
    GwVwLadenStatusDlg* busy = nullptr;
    AxOnGui(
        [&]
        {
            busy = o->ShowBusyWindow(1, t.window, 1);
            OBusyHandle b(busy);
            if (busy)
            {
                if (!t.pageText.is_empty())
                    b.SetStatusText(t.pageText);
                b.SetGesamtRange(0, 1.0);
                b.SetDateiRange(0, 1.0);
                b.SetGesamtValue(0);
                b.SetDateiValue(0);
            }
        });
    int result = 0;
    unsigned long a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    int before = -1, after = -1;
    // If this first reading fails, its code becomes the result and nothing is sent.
    if (t.download && t.statusWords)
        result = before = o->ReadAxisValue6B(&a0, &b0, bit);
    if (result == 0)
        result = o->DownloadAxisParameters(t.set, t.group, bit, t.download ? 0 : 1);
    if (t.download && result == 0 && t.resetError)
        o->ResetControllerError();
    // A failed download is still followed by the second reading, except after -1.
    if (t.download && t.statusWords && result != -1)
        after = o->ReadAxisValue6B(&a1, &b1, bit);
    AxOnGui(
        [&]
        {
            OBusyHandle b(busy);
            if (busy)
            {
                if (result == 0)
                {
                    b.SetGesamtValue(1.0);
                    b.SetDateiValue(1.0);
                }
                b.SetStandardTexts(result == 0 ? 1 : 0);
            }
            if (busy)
                o->ShowBusyWindow(0, nullptr, result != 0 ? 1 : 0);
        });
    // The message needs both readings and a change in bit 16 of the first word or bit 24 of the
    // second: a0 = 0x10000 with a1 = 0 brings it up, a change in other bits does not.
    if (t.download && t.statusWords && result != -1 && before == 0 && after == 0 &&
        (((a0 ^ a1) & (1ul << 16)) || ((b0 ^ b1) & (1ul << 24))))
        ask("MX_I_076", t.window);
    if (result != 0)
        o->RepeatLastCommand(t.window);
    return result;
}
