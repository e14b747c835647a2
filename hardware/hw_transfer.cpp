/*
 * Compares the hardware tree with what the connected controller reports and moves settings between
 * the two in either direction. HandleOnlineCommand drives the transfers: it pauses polling, keeps
 * a snapshot before a whole upload, then runs UploadHardware, the fieldbus and operating-mode
 * transfers and the axis pass in that order. The work goes through the one link object
 * G_op_Online. Fieldbus and operating mode own different bits of the same control word, so a
 * download reads the word, changes its part and writes it back. CheckHardwareAgainstController
 * stands apart and changes neither side.
 */
#include "hardware/hw_transfer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/globals.h"
#include "gw/gwprofile.h"
#include "HAUPTFST/services/ladendlg.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/thread_mgr.h"
#include "HAUPTFST/services/prjdienste.h"
#include "gw/gwrcmgr.h"

namespace
{
// Statuses 0 and 15 both let a sequence go on. Places that need a full success, such as replacing
// an axis's parameter set, test for 0 themselves, so a change here does not reach them.
bool ok_status(int r)
{
    return r == 0 || r == 15;
}

// Suspends polling for a scope and resumes it on every way out, early returns included. Whether
// polling ran is noted once at construction, so a guard that found it idle leaves it idle. That
// matters where HandleOnlineCommand holds one guard and the transfers it calls create their own.
struct PollPause
{
    bool active;
    PollPause() : active(G_op_Online && OThreadManager::IsPollingActive())
    {
        if (active)
            OThreadManager::SuspendPolling();
    }
    ~PollPause()
    {
        if (active)
            OThreadManager::ResumePolling();
    }
};

// Controller-error reports off for a while.
struct ErrorsOff
{
    // The setting found at construction, not a fixed 1, so that guards can nest: an inner one
    // saves 0 and puts 0 back, and the outer one restores the real value. G_op_Online must be set
    // for the guard's whole life.
    int kept;
    ErrorsOff() : kept(G_op_Online->GetReportErrors()) { G_op_Online->SetReportErrors(0); }
    ~ErrorsOff() { G_op_Online->SetReportErrors(kept); }
};

// The null test has to come first, since the two calls go through the pointer. HandleOnlineCommand
// uses the result to choose between a command's two parameter groups and to skip the controller
// settings when there is no link.
bool connected()
{
    return G_op_Online && G_op_Online->IsOnline() && G_op_Online->DriverLoaded();
}

// Use w only after ok_status has passed the result. In the downloads a failed read blocks the
// later write, which keeps a word that was never read from being sent back.
int read_control_word(unsigned long& w)
{
    ErrorsOff off;
    return G_op_Online->QueryValues(kOpReadControlWord, nullptr, &w, 1, 1, 1, 0);
}

int write_hex(int opcode, unsigned long v)
{
    long value = static_cast<long>(v);
    return G_op_Online->QueryValues(opcode, &value, nullptr, 0, 1, 1, 0);
}

const char kAxisLetter[4] = {'X', 'Y', 'Z', 'U'};

// The hardware as it stands, kept aside so that a failed upload can put it back.
class HardwareSnapshot
{
public:
    // Saves in two forms: the tree as a profile section in a fresh temporary directory, and the
    // axes' sources and sets as copies in memory. If the directory cannot be made, m_ok stays
    // false and Restore does nothing. It has to be built before UploadHardware, whose first act is
    // DeleteAll.
    explicit HardwareSnapshot(PDCcKHardware* root) : m_root(root)
    {
        char tmpl[] = "/tmp/tam_hw_XXXXXX";
        if (const char* d = ::mkdtemp(tmpl))
            m_dir = d;
        if (m_dir.empty())
            return;
        ::mkdir((m_dir + "/snap").c_str(), 0700);
        m_profile = new GwProfile((m_dir + "/snap.ini").c_str());
        for (PDCcKAchse* a : axes())
        {
            m_sources.push_back(a->parameterSource);
            // An axis without a set still gets a null slot, so m_sets and m_sources stay in step
            // by index.
            m_sets.push_back(a->parameterSet ? new ODynQMCParameterPtrArray(*a->parameterSet) : nullptr);
        }
        m_ok = root->WriteHardwareSection(m_profile, GwString((m_dir + "/snap").c_str())) != 0;
        m_mode = root->operatingMode;
        m_a = root->startProgramA;
        m_b = root->startProgramB;
    }
    ~HardwareSnapshot()
    {
        for (ODynQMCParameterPtrArray* set : m_sets)
            delete set;
        // The profile goes before the directory, since its file lies inside it.
        delete m_profile;
        if (!m_dir.empty())
        {
            const std::string cmd = "rm -rf '" + m_dir + "'";
            if (std::system(cmd.c_str()) != 0)
                std::fprintf(stderr, "could not remove %s\n", m_dir.c_str());
        }
    }
    bool ok() const { return m_ok; }
    void Restore()
    {
        if (!m_ok)
            return;
        m_root->ReadHardwareSection(m_profile, GwString((m_dir + "/snap.prj").c_str()));
        m_root->operatingMode = m_mode;
        m_root->startProgramA = m_a;
        m_root->startProgramB = m_b;
        // The axes keep their own file names and their sets as they were in memory.
        std::vector<PDCcKAchse*> now = axes();
        // Axes are matched by position alone, so this relies on the re-read tree listing them in
        // the saved order. If the counts differ, the shorter list decides and the remaining axes
        // keep what ReadHardwareSection gave them.
        for (std::size_t i = 0; i < now.size() && i < m_sources.size(); ++i)
        {
            now[i]->parameterSource = m_sources[i];
            if (m_sets[i])
            {
                // Ownership of the saved set moves to the axis here. Clearing the slot keeps the
                // destructor from deleting a set that is now in use.
                delete now[i]->parameterSet;
                now[i]->parameterSet = m_sets[i];
                m_sets[i] = nullptr;
            }
        }
    }
    // Lists the axes strand by strand without null entries, and gives an empty list when there is
    // no controller. The pointers belong to the tree, so the list must be taken afresh once the
    // tree has been rebuilt, as Restore does.
    std::vector<PDCcKAchse*> axes() const
    {
        std::vector<PDCcKAchse*> v;
        if (PDCcKQMC400* c = m_root->controller)
            for (PDCcKStrang* s : c->strands)
                if (s)
                    for (PDCcKAchse* a : s->axes)
                        if (a)
                            v.push_back(a);
        return v;
    }

private:
    PDCcKHardware* m_root;
    std::string m_dir;
    GwProfile* m_profile = nullptr;
    std::vector<GwString> m_sources;
    std::vector<ODynQMCParameterPtrArray*> m_sets;
    bool m_ok = false;
    // A start program B of -1 means there is none, the same convention as in
    // TransferOperatingModeSettings.
    int m_mode = 0, m_a = 0, m_b = -1;
};
} // namespace

// ---- the check ---------------------------------------------------------------------------------------

namespace
{
// the details the hardware check's boxes give, from the display texts
constexpr int kTextModule = 522, kTextNoModule = 523, kTextSlotDiffers = 524, kTextAxisDiffers = 525,
              kTextClassDiffers = 526, kTextRtModuleAt = 527, kTextRtValue = 528, kTextRtValuesDiffer = 529;
// A display text with its conversions filled; one that does not fit its arguments shows as it stands.
template <class... A> GwString text_of(int n, A... a)
{
    return GwString(gw_format(PPrjText(n).str(), {GwFmtArg(a)...}).c_str());
}
} // namespace

// Returns 0 at the first difference, after a box, and also when the project has no controller. A 1
// means that both sides agree or that there was nothing to compare with: no link object, not
// online, or an invalid record. An axisMask of 0 covers the module slots and all four axes.
// Otherwise the slots are left out and just the axes whose bit is set are compared, so 5 means X
// and Z. The RT modules are compared in both cases.
int PDCcKHardware::CheckHardwareAgainstController(ODynQMCParameterPtrArray* set, int axisMask, GwCore* parent)
{
    OOnline* o = G_op_Online;
    if (!o)
        return 1;
    if (!controller)
    {
        PPrjMessage("MX_I_059", GwString(), 0, parent);
        return 0;
    }
    if (!o->IsOnline())
        return 1;
    ErrorsOff off;
    const ControllerInfo info = o->Info();
    if (info.valid == 0)
        return 1;
    // every box names where the two sides differ and what each side holds
    auto module_name = [](int code) { return code ? text_of(kTextModule, code) : PPrjText(kTextNoModule); };
    if (axisMask == 0)
    {
        // Slots are compared from 1 up to 5 for CPU variant 1 and up to 3 for the others. Slot 0
        // is not part of this loop.
        const int last = info.cpuVariant == 1 ? 5 : 3;
        for (int s = 1; s <= last; ++s)
            if (controller->modules[s] != info.slotModule[s])
            {
                PPrjMessage("MX_I_055",
                            text_of(kTextSlotDiffers, s, module_name(controller->modules[s]).c_str(),
                                    module_name(info.slotModule[s]).c_str()),
                            0x20020, parent);
                return 0;
            }
    }
    for (int i = 0; i < 4; ++i)
    {
        const int bit = 1 << i;
        if (axisMask != 0 && !(axisMask & bit))
            continue;
        const GwString letter(std::string(1, kAxisLetter[i]));
        // Presence is settled before type. Past the two boxes below, the axis is either on both
        // sides or on neither, and in the second case there is nothing more to compare.
        const bool inRecord = info.axisModule[i] != 0;
        const bool inProject = controller->IstAchseVorhanden(bit) != 0;
        if (inRecord && !inProject)
        {
            PPrjMessage("MX_I_057", letter + " (" + module_name(info.axisModule[i]) + ")", 0x20020, parent);
            return 0;
        }
        if (inProject && !inRecord)
        {
            PPrjMessage("MX_I_058", letter + " (" + module_name(AchsTyp(bit)) + ")", 0x20020, parent);
            return 0;
        }
        if (!inProject)
            continue;
        if (AchsTyp(bit) != info.axisModule[i])
        {
            PPrjMessage("MX_I_054",
                        text_of(kTextAxisDiffers, letter.c_str(), module_name(AchsTyp(bit)).c_str(),
                                module_name(info.axisModule[i]).c_str()),
                        0x20020, parent);
            return 0;
        }
        if (info.axisModule[i] == 11 || info.axisModule[i] == 15)
        {
            double v = 0;
            // The parameter value is cut to an int before the comparison, so 2.9 counts as 2. When
            // AchsParameterWert returns 0, the axis passes without this test.
            if (AchsParameterWert(bit, 0x1617, &v, set, -1) && static_cast<int>(v) != info.axisClass[i])
            {
                PPrjMessage(
                    "MX_I_056",
                    text_of(kTextClassDiffers, letter.c_str(), static_cast<int>(v), info.axisClass[i]),
                    0x20020, parent);
                return 0;
            }
        }
    }
    // 6 is one past the last slot and means that no module 11 was found. The second pair of RT
    // positions then counts as empty on the project's side.
    int slot11 = 6;
    for (int s = 1; s <= 5; ++s)
        if (info.slotModule[s] == 11)
        {
            slot11 = s;
            break;
        }
    for (int p = 0; p < 4; ++p)
    {
        // Entries 0 and 1 are the two positions in slot 0, entries 2 and 3 those in the slot of
        // the first module 11. With that module in slot 4, p = 3 looks at position 1 of slot 4,
        // and the text is filled with 2, 2 and 4.
        const int slot = p < 2 ? 0 : slot11;
        PDCcKRTModul* rt = slot <= 5 ? controller->RTModul(slot, p % 2) : nullptr;
        const GwString where = text_of(kTextRtModuleAt, p % 2 + 1, p / 2 + 1, slot <= 5 ? slot : 0);
        const bool inRecord = info.rtModule[p] > 0;
        if (inRecord && !rt)
        {
            PPrjMessage("MX_I_046", text_of(kTextRtValue, where.c_str(), info.rtModule[p]), 0x20020, parent);
            return 0;
        }
        if (rt && !inRecord)
        {
            PPrjMessage("MX_I_047", text_of(kTextRtValue, where.c_str(), rt->GetModelCode()), 0x20020,
                        parent);
            return 0;
        }
        // The first index of the pair, so 2 for p = 3. A module passes when its code equals either
        // report of its pair, so two modules swapped within one pair raise no box.
        const int base = (p / 2) * 2;
        if (rt && rt->GetModelCode() != info.rtModule[base] && rt->GetModelCode() != info.rtModule[base + 1])
        {
            PPrjMessage("MX_I_048",
                        text_of(kTextRtValuesDiffer, where.c_str(), rt->GetModelCode(), info.rtModule[base],
                                info.rtModule[base + 1]),
                        0x20020, parent);
            return 0;
        }
    }
    return 1;
}

// ---- hardware upload -----------------------------------------------------------------------------------

int PDCcKHardware::UploadHardware()
{
    OOnline* o = G_op_Online;
    if (!o)
        return 0;
    // The old tree goes before the online test, so a caller that may need it back must already
    // hold a HardwareSnapshot.
    DeleteAll(0);
    if (!o->IsOnline())
        return 0;
    ErrorsOff off;
    const ControllerInfo info = o->Info();
    if (info.moduleWordA == 0 || !CreateController(info.cpuVariant))
        return 0;
    int modules[6];
    for (int s = 0; s < 6; ++s)
        modules[s] = info.slotModule[s];
    controller->SetzeCPUTyp(info.cpuVariant, modules);
    // Here 0 means no module 11, unlike the 6 in the check. c15 and c11 count the axes already
    // added for their module type and pick the byte of the module word to read. lastStepper is the
    // slot last used for a module 12.
    int c15 = 0, c11 = 0, slot11 = 0, lastStepper = 0;
    for (int s = 1; s <= 5; ++s)
        if (info.slotModule[s] == 11)
        {
            slot11 = s;
            break;
        }
    // the axes keep the letters the controller gives them: a rack without X or Y is read as it is
    PDCcKAchse* added[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        const int code = info.axisModule[i];
        if (code == 15)
        {
            // The kind sits in the low four bits of the byte that c15 selects: for the second
            // added axis c15 is 1 and bits 8 to 11 are read. With four axes the shift is at most
            // 24, so it stays inside the word. Kinds other than 4 and 7 add no axis.
            const int kind = (static_cast<unsigned>(info.moduleWordC) >> (8 * c15)) & 0xF;
            if (kind == 4 || kind == 7)
            {
                added[i] = controller->FuegeAchseEin(0, GwString());
                ++c15;
            }
        }
        else if (code == 11 && slot11)
        {
            const int kind = (static_cast<unsigned>(info.moduleWordD) >> (8 * c11)) & 0xF;
            if (kind == 4 || kind == 7)
            {
                added[i] = controller->FuegeAchseEin(slot11, GwString());
                ++c11;
            }
        }
        else if (code == 12)
        {
            // Starting after the last slot used keeps two axes out of the same slot. With module
            // 12 in slots 2 and 4, the first such axis goes to slot 2 and the next to slot 4. When
            // the slots run out, no axis is added.
            for (int s = lastStepper + 1; s <= 5; ++s)
                if (info.slotModule[s] == 12)
                {
                    added[i] = controller->FuegeAchseEin(s, GwString());
                    lastStepper = s;
                    break;
                }
        }
    }
    // The index in added is the controller's letter, so the axis at index 2 must end with bit 4,
    // which is Z, whichever bit it got when it was inserted.
    for (int i = 0; i < 4; ++i)
        if (added[i] && added[i]->axisBit != (1 << i))
            added[i]->AssignAxisLetter(1 << i);
    controller->KeepAxisLetters();
    // The lambdas below fold two flag bits of a module word into bits 14 and 15 of an RT module
    // code. module1 takes them from bits 16 and 17, module2 from bits 24 and 25. A code of 5 with
    // bit 17 set becomes 0x8005 in module1.
    const unsigned w33 = static_cast<unsigned>(info.moduleWordC),
                   w34 = static_cast<unsigned>(info.moduleWordD);
    const unsigned presence = static_cast<unsigned>(info.presenceWord);
    auto module1 = [](int v, unsigned w)
    { return v | static_cast<int>((w & 0x10000) >> 2) | static_cast<int>((w & 0x20000) >> 2); };
    auto module2 = [](int v, unsigned w)
    { return v | static_cast<int>((w & 0x1000000) >> 10) | static_cast<int>((w & 0x2000000) >> 10); };
    // Presence bits 14 and 15 stand for the two RT positions in slot 0, bits 18 and 19 for those
    // of module 11. The latter two are looked at only when a slot with that module was found.
    if (presence & 0x4000)
        controller->FuegeRTModulEin(0, module1(info.rtModule[0], w33));
    if (presence & 0x8000)
        controller->FuegeRTModulEin(0, module2(info.rtModule[1], w33));
    if (slot11)
    {
        if (presence & 0x40000)
            controller->FuegeRTModulEin(slot11, module1(info.rtModule[2], w34));
        if (presence & 0x80000)
            controller->FuegeRTModulEin(slot11, module2(info.rtModule[3], w34));
    }
    MarkChanged();
    return 0;
}

// ---- fieldbus and operating mode -----------------------------------------------------------------------

int PDCcKHardware::TransferFieldbus(int direction)
{
    if (!controller)
        return 0;
    PDCcKQMC400* c = controller;
    int address = c->fieldbusAddress;
    // The null page selects the station settings as well as the I/O image. The address passes
    // through a local that changes only after a good reply, so writing it back after a failed
    // upload stores the old value again.
    const int r = TransferFieldbusSettings(direction, c->FeldbusModulTyp(), &address, &c->fieldbusBaudRate,
                                           &c->fieldbusProfile, &c->fieldbusProtocol, &c->fieldbusNoDiagnosis,
                                           c->ioImage, nullptr);
    c->fieldbusAddress = address;
    if (direction == kHwUpload && ok_status(r))
        MarkChanged();
    return r;
}

int PDCcKHardware::TransferOperatingMode(int direction)
{
    const int r = TransferOperatingModeSettings(direction, &operatingMode, &startProgramA, &startProgramB);
    if (direction == kHwUpload && ok_status(r))
        MarkChanged();
    return r;
}

// A download sends what the pointers hold and an upload fills them. Each step needs a good status
// from the one before, so an upload that fails midway leaves some values new and the others old. A
// page limits the work to its own half, station settings or I/O image. The result -2 means that
// there is no link object or that the module code has no fieldbus opcode.
int PDCcKHardware::TransferFieldbusSettings(int direction, int code, int* address, long* baud,
                                            unsigned char* profile, unsigned char* protocol,
                                            unsigned char* noDiag, int* image, GwCore* page)
{
    OOnline* o = G_op_Online;
    if (code == 0 || !o)
        return -2;
    const ControllerInfo info = o->Info();
    PollPause pause;
    int op = 0;
    if (code == 6 || code == 9 || code == 14)
        op = kOpReadCanStation;
    else if (code == 7)
        op = kOpReadProfibusStation;
    else if (code == 8)
        op = kOpReadInterbusStation;
    else
        return -2;
    const GwString pageId = page ? page->id() : GwString();
    const bool station = !page || pageId == "TP_FELDBUS";
    const bool io = !page || pageId == "TP_FELDBUS_EA";
    const int fw = info.slotVersion[0] & 0xFFF;
    unsigned long w = 0;
    int r = read_control_word(w);
    if (direction == kHwDownload)
    {
        if (station)
        {
            // The mask clears bit 8 and bits 12 to 23 and keeps the others below bit 32, among
            // them the program count and mode bit of the operating mode. With noDiag 1, protocol 2
            // and profile 3 the part put in is 0x32100. The values are shifted in unmasked, so
            // noDiag must be 0 or 1 and protocol at most 15.
            w = (w & 0xFF000EFFUL) | (static_cast<unsigned long>(*noDiag) << 8) |
                (static_cast<unsigned long>(*protocol) << 12) | (static_cast<unsigned long>(*profile) << 16);
            if (ok_status(r))
                r = write_hex(kOpWriteControlWord, w);
            int index = 0;
            long v = *address;
            // The write opcode is formed as the read opcode plus one, so each such pair must stay
            // adjacent. Index 0 carries the address and index 1 the baud rate.
            if (ok_status(r))
                r = o->SendIndexedValue(1, op + 1, &index, &v, 0);
            index = 1;
            v = *baud;
            if (ok_status(r))
                r = o->SendIndexedValue(1, op + 1, &index, &v, 0);
        }
        if (io)
        {
            // Firmware below 0x471 is sent no I/O image. The user is told on the I/O page itself,
            // or without a page when the six values add up to more than zero. r keeps its value,
            // so the box alone does not fail the transfer.
            if (fw < 0x471)
            {
                int sum = 0;
                for (int k = 0; k < 6; ++k)
                    sum += image[k];
                if ((page && pageId == "TP_FELDBUS_EA") || (!page && sum > 0))
                    PPrjMessage("MX_I_116");
            }
            else
            {
                // Indices 0x205 to 0x20A are all set to zero before the first real value goes out,
                // so an old value never stands beside a new one. A bad status ends both passes.
                for (int pass = 0; pass < 2; ++pass)
                    for (int k = 0; k < 6 && ok_status(r); ++k)
                    {
                        int index = 0x205 + k;
                        long v = pass == 0 ? 0 : image[k];
                        r = o->SendIndexedValue(1, kOpWriteIndexedValue, &index, &v, 0);
                    }
            }
        }
        OOnline::WaitMilliseconds(250);
    }
    else
    {
        if (station && ok_status(r))
        {
            *profile = static_cast<unsigned char>((w >> 16) & 0xFF);
            *noDiag = static_cast<unsigned char>((w >> 8) & 1);
            *protocol = static_cast<unsigned char>((w >> 12) & 0xF);
            long index = 0, reply = 0;
            r = o->SendCommand(1, op, &index, &reply);
            if (ok_status(r))
                *address = static_cast<int>(reply);
            index = 1;
            if (ok_status(r))
            {
                r = o->SendCommand(1, op, &index, &reply);
                if (ok_status(r))
                    *baud = reply;
            }
        }
        if (io && fw >= 0x471)
            for (int k = 0; k < 6 && ok_status(r); ++k)
            {
                long index = 0x205 + k, reply = 0;
                r = o->SendCommand(1, kOpReadIndexedValue, &index, &reply);
                if (ok_status(r))
                    image[k] = static_cast<int>(reply);
            }
    }
    return r;
}

// Without a link object or its domain this returns 0 and leaves the three values alone. A negative
// *startB means no second start program: a download then sends program A only, and an upload
// stores -1 when the count in the word's low byte is below 2.
int PDCcKHardware::TransferOperatingModeSettings(int direction, int* mode, int* startA, int* startB)
{
    OOnline* o = G_op_Online;
    if (!o || !o->Domain())
        return 0;
    PollPause pause;
    int r = 0;
    if (direction == kHwDownload)
    {
        unsigned long w = 0;
        r = read_control_word(w);
        if (*mode == 0)
            w &= ~0x200UL;
        else
            w |= 0x200UL;
        if (ok_status(r))
        {
            // The stop goes out before the start programs and the control word. If it fails, none
            // of them is written.
            r = o->SendCommand(1, kOpStop, nullptr, nullptr);
            OOnline::WaitMilliseconds(250);
        }
        if (ok_status(r))
        {
            r = write_hex(kOpWriteStartProgramA, static_cast<unsigned long>(*startA));
            OOnline::WaitMilliseconds(250);
        }
        const int n = *startB < 0 ? 1 : 2;
        if (ok_status(r) && n == 2)
        {
            r = write_hex(kOpWriteStartProgramB, static_cast<unsigned long>(*startB));
            OOnline::WaitMilliseconds(250);
        }
        if (ok_status(r))
        {
            // The low byte carries the number of start programs. A word of 0x0305 with mode 0 and
            // no program B first loses bit 0x200 and then becomes 0x0101.
            w = (w & ~0xFFUL) | static_cast<unsigned long>(n);
            r = write_hex(kOpWriteControlWord, w);
            // After an exact 0 the same word is sent again 250 ms later, and the second status is
            // the one returned. A 15 skips the repeat.
            if (r == 0)
            {
                OOnline::WaitMilliseconds(250);
                r = write_hex(kOpWriteControlWord, w);
            }
        }
    }
    else
    {
        ErrorsOff off;
        int a = 0, b = 0, w = 0;
        r = o->Domain()->ReadOperatingMode(&a, &b, &w);
        if (ok_status(r))
        {
            *startA = a;
            *startB = (w & 0xFF) < 2 ? -1 : b;
            *mode = (w & 0x200) ? 1 : 0;
        }
    }
    return r;
}

// ---- axes ------------------------------------------------------------------------------------------------

int PDCcKQMC400::VergleicheAchsenMitController(signed char group, int direction)
{
    OOnline* o = G_op_Online;
    if (!o)
        return 0;
    PDCcKHardware* root = dynamic_cast<PDCcKHardware*>(parent);
    const ControllerInfo info = o->Info();
    const int total = AxisCount();
    int r = 0;
    int k = 0;
    for (PDCcKStrang* s : strands)
    {
        if (!s)
            continue;
        for (PDCcKAchse* a : s->axes)
        {
            // The first nonzero status, 15 included, makes both loops skip what is left and is
            // handed to the caller. Axes before it may already be transferred while the later ones
            // are untouched.
            if (!a || r != 0)
                continue;
            const int code = s->GetModelCode();
            int pos = 0;
            // Turns the axis bit into an index, so bit 4 gives 2. The search stops at 3, which
            // keeps the index inside the four entries for any bit value.
            while (pos < 3 && (1 << pos) != a->axisBit)
                ++pos;
            // A differing module type is only recorded, in the flag that HandleOnlineCommand
            // clears at its start. The transfer of this axis still goes on.
            if (root && AchseVonBit(a->axisBit) && info.axisModule[pos] != a->GetModelCode())
                root->axisMismatch = 1;
            if ((code == 11 || code == 15) && direction == kHwDownload)
            {
                unsigned long first = 0, second = 0;
                // For modules 11 and 15 this read has to succeed before the parameters are sent.
                // What counts here is its status.
                r = o->ReadAxisValue6B(&first, &second, a->axisBit);
            }
            if (ok_status(r) && a->parameterSet)
            {
                if (direction == kHwDownload)
                    r = o->DownloadAxisParameters(a->parameterSet, group, a->axisBit, 0);
                else
                {
                    // Read into a copy: the axis keeps its set unless all of it came.
                    auto* fresh = new ODynQMCParameterPtrArray(*a->parameterSet);
                    // In spite of the method's name the last argument sets the direction: 0 sends
                    // the set, 1 fills it from the controller.
                    r = o->DownloadAxisParameters(fresh, group, a->axisBit, 1);
                    if (r == 0)
                    {
                        delete a->parameterSet;
                        a->parameterSet = fresh;
                        a->MarkChanged();
                    }
                    else
                        delete fresh;
                }
            }
            ++k;
            if (GwVwLadenStatusDlg* busy = o->BusyWindow(); busy && total > 0)
            {
                // k includes the axis that failed and none after it, so with four axes and a
                // failure at the second the bar stays at 0.5.
                busy->SetDateiValue(static_cast<double>(k) / total);
                busy->AdvanceGesamt();
            }
        }
    }
    if (r == 0 && direction == kHwDownload && (group == 1 || group == -1))
        o->ResetControllerError();
    return r;
}

// ---- the project's online commands -----------------------------------------------------------------------

int PDCcKHardware::HandleOnlineCommand(int id)
{
    OOnline* o = G_op_Online;
    if (!o)
        return 0;
    // each command's direction (0 download, 1 upload) and the axes' parameter group it transfers
    // while connected and while not (-1: every group)
    struct Command
    {
        int id, direction;
        signed char groupOn, groupOff;
    };
    // The row {608, 0, 1, 7} is a download that moves group 1 while connected and group 7 while
    // not. Ids must be distinct, since the search below keeps the last match.
    static const Command commands[] = {
        {604, 0, -1, -1}, {608, 0, 1, 7}, {609, 0, 0, 6}, {610, 0, 2, 8},  {611, 0, -1, 2},  {613, 1, -1, -1},
        {617, 1, 1, 7},   {618, 1, 0, 6}, {619, 1, 2, 8}, {620, 1, -1, 2}, {621, 1, -1, -1},
    };
    const Command* command = nullptr;
    for (const Command& c : commands)
        if (c.id == id)
            command = &c;
    if (!command)
        return 0;
    const int direction = command->direction;
    const signed char groupOn = command->groupOn, groupOff = command->groupOff;
    const bool on = connected();
    const signed char group = on ? groupOn : groupOff;
    // Held until the function returns, so polling stays suspended while the tree is replaced and,
    // if need be, restored.
    PollPause pause;
    axisMismatch = 0;
    // An upload of the whole hardware builds the new tree in place of the old: keep the old one
    // aside and put it back when the upload does not complete.
    HardwareSnapshot* snapshot = (id == 613 || id == 621) ? new HardwareSnapshot(this) : nullptr;
    int r = 0;
    // For 604 and 613 this is a trial read: the value is not used, but a failure ends the command
    // before UploadHardware or any setting is reached.
    if ((id == 604 || id == 613) && on)
    {
        unsigned long w = 0;
        r = read_control_word(w);
    }
    if ((id == 604 || id == 613 || id == 621) && ok_status(r))
    {
        if (id != 604)
            r = UploadHardware();
        if (on && ok_status(r))
        {
            ErrorsOff off;
            int f = TransferFieldbus(direction);
            // -2 says that there is no fieldbus to transfer, which must not keep the operating
            // mode and the axes from being handled.
            if (f == -2)
                f = 0;
            r = f;
            if (ok_status(r))
                r = TransferOperatingMode(direction);
        }
    }
    int done = 0;
    if (ok_status(r))
    {
        if (!controller)
            done = 1;
        else
        {
            r = controller->VergleicheAchsenMitController(group, direction);
            done = (direction == 0 && r == 0) || (direction == 1 && r != -1);
            // An upload completes only with every axis read.
            if (direction == 1 && r != 0)
                done = 0;
            // A whole download to hardware with a fieldbus module also needs the link set up
            // again. If Reconnect gives -1, the command counts as failed although the axes were
            // transferred.
            if (done && id == 604 && controller->FeldbusModulTyp() &&
                o->Reconnect(nullptr, nullptr, nullptr, 0) == -1)
                done = 0;
        }
    }
    if (snapshot)
    {
        if (!done && snapshot->ok())
            snapshot->Restore();
        delete snapshot;
    }
    return done;
}
