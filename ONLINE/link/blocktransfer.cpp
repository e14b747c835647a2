/*
 * Moves position lists, the program directory, programs and axis lists between PC files and the
 * controller in 18-byte records: 16 data bytes and a two-byte CRC, answered by ACK or NAK. An
 * upload announces the list by a command, ReadListBlock gathers its records in a chunked buffer
 * and writes a temporary file, and UploadList decodes that file by kind. A download stops the
 * axes, announces the list, then sends a header and the data through SendRecord. Both directions
 * share m_record and hold the line lock from announcement to last record. Status 0 means done, -5
 * a stop from the busy window.
 */
#include "ONLINE/link/blocktransfer.h"
#include "platform/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "framework/globals.h"
#include "ONLINE/link/link_busy.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/xlate_lib.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oachsst_shared.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"
#include "ONLINE/link/thread_mgr.h"
#include "ONLINE/link/link_scopes.h"

// ---- the upload buffer ------------------------------------------------------------------------------

struct OQMCDaten::Chunk
{
    // Left uninitialised by new; only the first m_count bytes of the whole chain hold data, and
    // GetByte refuses any index beyond them.
    unsigned char bytes[kChunk];
    Chunk* next = nullptr;
};

OQMCDaten::~OQMCDaten()
{
    // Walks the chain in a loop, reading next before the chunk that holds it is deleted.
    for (Chunk* c = m_first; c;)
    {
        Chunk* n = c->next;
        delete c;
        c = n;
    }
}

// Returns 0 when the byte is stored and 1 on failure. The first chunk is made on the first byte,
// and a new one as soon as the current one is full, so m_current has room whenever m_failed is not
// set.
int OQMCDaten::AppendByte(unsigned char b)
{
    // A failed allocation is final: later bytes are refused too, so the buffer can't go on with a
    // gap in it.
    if (m_failed)
        return 1;
    if (!m_first)
    {
        m_first = new (std::nothrow) Chunk;
        m_current = m_first;
        if (!m_first)
        {
            m_failed = true;
            return 1;
        }
    }
    m_current->bytes[m_count % kChunk] = b;
    ++m_count;
    // The count has just reached a chunk boundary. The next byte would land at offset 0 of
    // m_current again and overwrite old data if no new chunk were linked here.
    if (m_count % kChunk == 0)
    {
        Chunk* n = new (std::nothrow) Chunk;
        if (!n)
        {
            m_failed = true;
            return 1;
        }
        m_current->next = n;
        m_current = n;
    }
    return 0;
}

// Walks from the first chunk to chunk number index / kChunk, so the cost grows with the index.
// Returns 1 and leaves out untouched when the index is outside 0 to m_count - 1.
int OQMCDaten::GetByte(int index, char& out) const
{
    if (index < 0 || index >= m_count)
        return 1;
    const Chunk* c = m_first;
    for (int i = index / kChunk; i > 0 && c; --i)
        c = c->next;
    if (!c)
        return 1;
    out = static_cast<char>(c->bytes[index % kChunk]);
    return 0;
}

// ---- program status file ----------------------------------------------------------------------------

int ReadProgramStatusValues(const GwString& path, std::int32_t status[100])
{
    // Zeroed first, so that a missing or short file (return 0) leaves 100 zeros and no half-read
    // values.
    std::memset(status, 0, 100 * sizeof(std::int32_t));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    unsigned char buf[400];
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    if (n < sizeof buf)
        return 0;
    for (int i = 0; i < 100; ++i)
    {
        // Put together byte by byte, lowest byte first, so the result does not depend on the byte
        // order of the PC: 01 02 00 00 gives 0x201.
        const std::uint32_t v = static_cast<std::uint32_t>(buf[4 * i]) |
                                static_cast<std::uint32_t>(buf[4 * i + 1]) << 8 |
                                static_cast<std::uint32_t>(buf[4 * i + 2]) << 16 |
                                static_cast<std::uint32_t>(buf[4 * i + 3]) << 24;
        status[i] = static_cast<std::int32_t>(v);
    }
    return 1;
}

// Kinds -6 to -3 are the four axis lists and get a file each, -6 giving LISTEX.TMP and -3
// LISTEU.TMP. The other kinds share LISTE.TMP, so one such upload overwrites the file of the one
// before.
GwString TransferTempFile(int kind)
{
    static const char* const axisNames[4] = {"LISTEX.TMP", "LISTEY.TMP", "LISTEZ.TMP", "LISTEU.TMP"};
    GwString dir = OnlineProgramDir();
    dir += "/";
    if (kind >= -6 && kind <= -3)
        dir += axisNames[kind + 6];
    else
        dir += "LISTE.TMP";
    return dir;
}

// ---- the domain's transfers -------------------------------------------------------------------------

namespace
{
using oachsst::online;

using linkscope::PollPause;

using linkscope::ReportFlags;

using Timeouts = oachsst::KeptTimeouts;

// The callers go on with a transfer on 15 as well as on 0.
bool accepted(int st)
{
    return st == 0 || st == 15;
}

// A record as the communication monitor shows it: ">" and the 18 bytes in hexadecimal.
void log_record(const unsigned char* rec)
{
    if (!OnlineLinkListener().MonitorOpen())
        return;
    char line[2 + 2 * kTransferRecordSize + 2];
    line[0] = '>';
    // Each call writes two digits and a terminator, which the next call overwrites; the last one
    // ends the line. Byte 0 lands at positions 1 and 2, byte 17 at 35 and 36.
    for (int i = 0; i < kTransferRecordSize; ++i)
        std::snprintf(line + 1 + 2 * i, 3, "%02X", rec[i]);
    ComMonitorHook(line);
}

std::uint32_t word_at(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Returns -1 when the end can't be reached. Otherwise the file stands at its start again, which
// DownloadList needs because it sends from the same handle.
long file_size(std::FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    const long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return n;
}

// The file bar's step: a fiftieth of the records, at least 5.
long bar_step(long records)
{
    // With 1000 records the bar moves every 20; with 100 the fiftieth would be 2, so it moves
    // every 5.
    const long s = records / 50;
    return s < 5 ? 5 : s;
}

// Writes `bytes` beside `path`, synced, and renames it over with the old file's permissions;
// nothing is left behind when it fails.
bool write_whole_file(const GwString& path, const std::vector<unsigned char>& bytes)
{
    return pf::write_file_atomic(path.str(), std::string(bytes.begin(), bytes.end()));
}
} // namespace

// Covers only the 16 data bytes, so m_record must hold its data before this is called; elements 16
// and 17 take the result.
unsigned PDCcKAchsenSteuern::ComputeRecordCrc() const
{
    unsigned char d[kTransferRecordData];
    for (int i = 0; i < kTransferRecordData; ++i)
        d[i] = static_cast<unsigned char>(m_record[i]);
    return TransferCrc16(d);
}

// Returns 0 when the file is open. A file still held is closed first, even when the arguments are
// then refused.
int PDCcKAchsenSteuern::OpenTransferFile(const char* path, const char* mode)
{
    CloseTransferFile();
    if (!path || !mode)
        return 1;
    m_transferFile = std::fopen(path, mode);
    return m_transferFile ? 0 : 1;
}

void PDCcKAchsenSteuern::CloseTransferFile()
{
    if (m_transferFile)
        std::fclose(static_cast<std::FILE*>(m_transferFile));
    // Cleared so that a second call does nothing and SendRecord sees that there is no file to
    // read.
    m_transferFile = nullptr;
}

// Adds up the bytes as values from 0 to 255. Returns 1 with both results at 0 when the path is
// null or the file can't be opened.
int PDCcKAchsenSteuern::SumFileBytes(const char* path, long& sum, long& count)
{
    sum = 0;
    count = 0;
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f)
        return 1;
    int c;
    while ((c = std::fgetc(f)) != EOF)
    {
        sum += c;
        ++count;
    }
    std::fclose(f);
    return 0;
}

// Sends one record and waits for its one-byte answer, repeating the same record on a NAK up to
// `sends` times. With fromFile the next 16 bytes come from m_transferFile; otherwise the caller
// must have put the data in m_record. Returns 0 on ACK, -1 when the write fails or the driver
// reports a negative read result, and 1 otherwise.
int PDCcKAchsenSteuern::SendRecord(int fromFile, int noPause, int sends)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return 1;
    if (fromFile)
    {
        // Starts at zero, so a last record shorter than 16 bytes is padded: a 40-byte file ends
        // with 8 data bytes and 8 zeros.
        unsigned char d[kTransferRecordData] = {};
        if (m_transferFile)
            (void)std::fread(d, 1, sizeof d, static_cast<std::FILE*>(m_transferFile));
        for (int i = 0; i < kTransferRecordData; ++i)
            m_record[i] = d[i];
    }
    const unsigned crc = ComputeRecordCrc();
    // The low byte goes first: a CRC of 0x1234 is sent as 34 12.
    m_record[16] = static_cast<int>(crc & 0xFF);
    m_record[17] = static_cast<int>((crc >> 8) & 0xFF);
    unsigned char rec[kTransferRecordSize];
    for (int i = 0; i < kTransferRecordSize; ++i)
        rec[i] = static_cast<unsigned char>(m_record[i]);

    OLinkDriver& drv = o->Driver();
    // Keeps other users of the line from getting between the record and its answer.
    pf::CsGuard line(o->LineLock());
    int rd = -1;
    char answer = 0;
    for (int sent = 0; sent < sends; ++sent)
    {
        answer = 0;
        if (drv.IWRITESTRING(reinterpret_cast<const char*>(rec), kTransferRecordSize) != 0)
        {
            rd = -1;
            break;
        }
        log_record(rec);
        rd = drv.IREADSTRINGANZAHL(&answer, 1);
        if (!noPause)
            OOnline::WaitMilliseconds(5);
        // Only a NAK that was really received leads to another send; a read error, an ACK or any
        // other byte ends the loop.
        if (rd != 0 || static_cast<unsigned char>(answer) != kTransferNak)
            break;
    }
    // Only an ACK counts: a NAK after the last send, silence or any other byte is a failure. A
    // line that went quiet or away is the link's failure (-1), whatever the driver called it, so
    // that the user hears of the cable, not of the project.
    if (rd != 0)
        return rd < 0 ? -1 : 1;
    return static_cast<unsigned char>(answer) == kTransferAck ? 0 : 1;
}

// Receives a list that has already been announced and writes it to path. The first good record is
// the header with the length in words, and the data records follow. Returns 0 with a complete
// file; on a later failure or a cancel, path is removed.
int PDCcKAchsenSteuern::ReadListBlock(const char* path, GwVwLadenStatusDlg* busy)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded() || !path)
        return 1;
    OLinkDriver& drv = o->Driver();
    const ControllerInfo info = o->Info();
    OQMCDaten data;
    // UploadList already holds this lock when it calls here, so it must be one that the same
    // thread can take twice.
    pf::CsGuard line(o->LineLock());

    int status = 0;
    bool header = true;
    long recordsLeft = 0;
    long bytesLeft = 0;
    long step = 5;
    int badInARow = 0;
    for (;;)
    {
        char raw[kTransferRecordSize];
        const int rd = drv.IREADSTRINGANZAHL(raw, kTransferRecordSize);
        if (rd != 0)
        {
            // No header at all means that the list never started, so the controller is asked for
            // its error and the user is told. The error is queried before the reset that follows
            // the message.
            if (header)
            {
                unsigned long err = 0;
                o->QueryValues(kOpPendingError, nullptr, &err, 1, 1, 1, 0);
                GwCore* parent = busy ? OnlineBusy(busy).Window() : GetOwnerWindow();
                if ((err & 0xFFFFF) == 0x15008 && info.Firmware() > 0x47F)
                {
                    long index = 0x204, value = 0;
                    // The value comes in hundredths: 1250 is shown as 12.50.
                    o->SendCommand(1, kOpReadIndexedValue, &index, &value);
                    OnlineShowMessageText("MX_A_016", GwString::format("%1.2f", value / 100.0), parent,
                                          0x20020);
                }
                else
                    OnlineShowMessage("MX_I_040", parent);
                o->SendCommand(1, kOpResetAfterError, nullptr, nullptr);
                status = 1;
            }
            else
                status = -1; // the line went quiet in the middle of the list
            break;
        }
        unsigned char* rec = reinterpret_cast<unsigned char*>(raw);
        for (int i = 0; i < kTransferRecordSize; ++i)
            m_record[i] = rec[i];
        if (!TransferRecordCrcOk(rec))
        {
            // A NAK asks for the same record again, so neither the header flag nor the remaining
            // counts may change on this path.
            drv.IWRITEBYTE(static_cast<char>(kTransferNak));
            // The sender gives up after ten sends; so do we.
            if (++badInARow >= kTransferSendLimit)
            {
                status = 1;
                break;
            }
            continue;
        }
        // The limit is on bad records in a row; one good record starts the count afresh.
        badInARow = 0;
        drv.IWRITEBYTE(static_cast<char>(kTransferAck));
        if (header)
        {
            header = false;
            const long words = static_cast<long>(TransferHeaderWords(rec));
            bytesLeft = 4 * words;
            // Rounded up to whole records of four words. A header of 10 words gives 40 bytes in 3
            // records, and only 8 bytes of the last are kept.
            recordsLeft = (words + 3) / 4;
            if (busy)
            {
                OnlineBusy(busy).SetDateiRange(0, static_cast<double>(recordsLeft));
                OnlineBusy(busy).SetDateiValue(0);
                step = recordsLeft / 50 < 5 ? 5 : recordsLeft / 50;
            }
            // An empty list is a success: the loop ends with status 0 and an empty file is
            // written.
            if (recordsLeft == 0)
                break;
            continue;
        }
        // Cuts off the filling of the last record, so the file gets exactly the length that the
        // header gave.
        const long take = bytesLeft < kTransferRecordData ? bytesLeft : kTransferRecordData;
        for (long i = 0; i < take; ++i)
            if (data.AppendByte(rec[i]) != 0)
                status = 1;
        bytesLeft -= take;
        --recordsLeft;
        if (status != 0)
            break;
        // The busy window is asked only when the remaining count is a multiple of the step. Its
        // answer -5 is the user's cancel, and the last record no longer offers one.
        if (busy && recordsLeft > 0 && recordsLeft % step == 0 &&
            OnlineBusy(busy).StepDatei(static_cast<double>(step)) == -5)
        {
            status = -5;
            break;
        }
        if (recordsLeft == 0)
            break;
    }
    if (status == -5)
    {
        // Make the controller stop sending: NAKs it cannot take for records, then a reset.
        for (int i = 0; i < 4; ++i)
        {
            OOnline::WaitMilliseconds(50);
            drv.IWRITEBYTE(static_cast<char>(kTransferNak));
        }
        OOnline::WaitMilliseconds(50);
        // One more try if the first reset is not taken with status 0.
        if (o->SendCommand(1, kOpResetAfterError, nullptr, nullptr) != 0)
            o->SendCommand(1, kOpResetAfterError, nullptr, nullptr);
    }
    if (busy)
    {
        // The bars move on after a failure too, so that a series of lists keeps its total in step.
        OnlineBusy(busy).SetDateiValue(OnlineBusy(busy).DateiEnd());
        OnlineBusy(busy).AdvanceGesamt();
    }
    if (status != 0)
    {
        // Nothing of a broken list may pass for a whole one.
        std::remove(path);
        return status;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(data.Count()));
    for (int i = 0; i < data.Count(); ++i)
    {
        char c = 0;
        data.GetByte(i, c);
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(c);
    }
    if (!write_whole_file(GwString(path), bytes))
    {
        // An older file may still be there after a failed write; it is removed so that it can't be
        // read as the new list.
        std::remove(path);
        return 1;
    }
    return 0;
}

// Fetches one list. Kind -1 is the position list, -2 the directory, 0 to 99 a program and -6 to -3
// an axis list. The result is text for positions and programs, the temporary file's path for an
// axis list, and empty for the directory, which goes into the members. Without a loaded driver it
// returns -1 before touching result.
int PDCcKAchsenSteuern::UploadList(int kind, GwString& result, GwVwLadenStatusDlg* busy)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    // Stays 1 for a kind that no branch below knows, so nothing is read and the call fails.
    int status = 1;
    GwString text;
    {
        PollPause pause;
        ReportFlags flags(this, 0, 0);
        if (busy)
            SetOwnerWindow(OnlineBusy(busy).Window());
        result.clear();
        const GwString tmp = TransferTempFile(kind);
        // The announcement and the list that follows it at once belong to one use of the line.
        pf::CsGuard line(o->LineLock());
        if (kind == -1)
            status = o->SendCommand(1, kOpUploadPositionList, nullptr, nullptr);
        else if (kind == -2)
            status = o->SendCommand(1, kOpUploadDirectory, nullptr, nullptr);
        else if (kind >= 0 && kind <= 99)
        {
            long v = kind;
            status = o->SendCommand(1, kOpUploadProgram, &v, nullptr);
        }
        else if (kind >= -6 && kind <= -3)
        {
            long v = 1;
            // The first argument is a mask with one bit per axis: kind -6 gives 1, -5 gives 2, -4
            // gives 4 and -3 gives 8.
            status = o->SendCommand(1 << (kind + 6), kOpAxisList, &v, nullptr);
        }
        if (accepted(status))
            status = ReadListBlock(tmp.c_str(), busy);
        if (status == 0)
        {
            std::FILE* f = std::fopen(tmp.c_str(), "rb");
            if (!f)
                status = 1;
            else if (kind == -1)
            {
                for (int i = 0; i < 100; ++i)
                {
                    unsigned char w[16];
                    // A position takes 16 bytes, four values of 4 bytes. Fewer than 100 positions
                    // are no error here: the text just ends earlier.
                    if (std::fread(w, 1, sizeof w, f) != sizeof w)
                        break;
                    char c[4][40];
                    for (int k = 0; k < 4; ++k)
                    {
                        std::snprintf(c[k], sizeof c[k], "%0.2lf",
                                      OTextManager::ControllerFloatToDouble(word_at(w + 4 * k)));
                        // The C library may print a decimal comma, which would split the value in
                        // two because the comma separates the fields.
                        if (char* comma = std::strchr(c[k], ','))
                            *comma = '.';
                    }
                    text += GwString::format("%d,POS%d,%s,%s,%s,%s,\n", i, i, c[0], c[1], c[2], c[3]);
                }
                std::fclose(f);
                f = nullptr;
                std::remove(tmp.c_str());
            }
            else if (kind == -2)
            {
                // One more than the 100 possible programs, to leave room for the closing -1.
                int dir[101];
                int sizes[100] = {};
                int n = 0;
                for (int i = 0; i < 100; ++i)
                {
                    unsigned char w[12];
                    if (std::fread(w, 1, sizeof w, f) != sizeof w)
                    {
                        status = 1;
                        break;
                    }
                    // The second word of a 12-byte entry is the size, and 0 marks an unused
                    // number. With only programs 3 and 7 present, dir becomes 3, 7, -1, sizes
                    // holds theirs at 0 and 1, and the count is 2.
                    const std::uint32_t size = word_at(w + 4);
                    if (size != 0)
                    {
                        dir[n] = i;
                        sizes[n] = static_cast<int>(size);
                        ++n;
                    }
                }
                dir[n] = -1;
                // A short directory leaves the one held before.
                if (status == 0)
                {
                    std::memcpy(m_programDirectory, dir, sizeof(int) * static_cast<std::size_t>(n + 1));
                    std::memcpy(m_programSizes, sizes, sizeof sizes);
                    m_programCount = n;
                }
            }
            else if (kind >= 0 && kind <= 99)
            {
                int counter = 0;
                unsigned char w[20];
                // One program line is 20 bytes: a first word and four more words, passed on to be
                // turned back into text. A rest shorter than 20 bytes ends the loop without an
                // error.
                while (status == 0 && std::fread(w, 1, sizeof w, f) == sizeof w)
                {
                    std::uint32_t words[4];
                    for (int k = 0; k < 4; ++k)
                        words[k] = word_at(w + 4 + 4 * k);
                    char lineText[XLATE_TEXT_SIZE + 16] = "";
                    if (!G_pfnISatzRecompile ||
                        G_pfnISatzRecompile(static_cast<int>(word_at(w)), words, lineText) != 0)
                    {
                        // A line that cannot be read back would silently shorten the program.
                        status = 1;
                        break;
                    }
                    text += GwString::format("N%03d %s\n", counter++, lineText);
                }
            }
            if (f)
                std::fclose(f);
            // The axis list is not decoded; the caller gets the file name and the file stays on
            // disk.
            if (kind >= -6 && kind <= -3 && status == 0)
                text = tmp;
        }
        // The guards above end with this block, so the line is free again before the wait below.
        SetOwnerWindow(nullptr);
    }
    // Text gathered before a failure is dropped, and result stays empty.
    if (status == 0)
        result = text;
    o->LastCommand().status = status;
    OOnline::WaitMilliseconds(50);
    return status;
}

// Sends the file at path as the list of the given kind, with the kinds numbered as in UploadList
// but without the directory. The steps run in order while `send` holds; a failure clears it and
// leaves its status, so the clean-up at the end is shared by all ways out.
int PDCcKAchsenSteuern::DownloadList(int kind, const char* path, GwVwLadenStatusDlg* busy)
{
    OOnline* o = online();
    if (!o || !o->DriverLoaded())
        return -1;
    OLinkDriver& drv = o->Driver();
    int status = 0;
    {
        PollPause pause;
        ReportFlags flags(this, 0, 0);
        if (busy)
        {
            SetOwnerWindow(OnlineBusy(busy).Window());
            OnlineBusy(busy).SetDateiValue(0);
        }
        Timeouts kept;
        Timeouts::set(5000);
        pf::CsGuard line(o->LineLock());

        std::FILE* f = nullptr;
        long size = 0;
        bool send = true;
        // Only -1 ends the download here; any other result is replaced by the steps that follow.
        status = StopAxes(0);
        if (status == -1)
            send = false;
        else if (path)
            f = std::fopen(path, "rb");
        if (send && !f)
        {
            // A missing file is no empty list: nothing is sent, and it is said so.
            status = 1;
            send = false;
        }
        if (send)
        {
            size = file_size(f);
            if (size < 0)
            {
                status = 1;
                send = false;
            }
        }
        if (send)
        {
            if (kind == -1)
                status = o->SendCommand(1, kOpDownloadPositionList, nullptr, nullptr);
            else if (kind >= -6 && kind <= -3)
            {
                long v = 0;
                status = o->SendCommand(1 << (kind + 6), kOpAxisList, &v, nullptr);
            }
            else if (kind >= 0 && kind <= 99)
            {
                // A program line is 20 bytes, so a file below 20 bytes has no lines. Nothing is
                // sent then, the bars are run to their end and the call succeeds.
                const long lines = size / 20;
                if (lines == 0)
                {
                    if (busy)
                    {
                        OnlineBusy(busy).SetDateiValue(OnlineBusy(busy).DateiEnd());
                        OnlineBusy(busy).SetGesamtValue(OnlineBusy(busy).GesamtEnd());
                    }
                    status = 0;
                    send = false;
                }
                else
                {
                    unsigned long version = 0;
                    // Only the status of this query matters: if it is not accepted, the program is
                    // not announced.
                    const int st02 = o->QueryValues(kOpVersion, nullptr, &version, 1, 1, 1, 0);
                    status = st02;
                    if (accepted(st02))
                    {
                        long number = kind;
                        unsigned long held[2] = {0, 0};
                        o->QueryValues(kOpIndexedQuery, &number, held, 2, 1, 1, 1);
                        // Replacing a long program takes the controller a while.
                        if (held[1] * 20 > 5000)
                            Timeouts::set(static_cast<long>(held[1] * 20));
                        int index = kind;
                        long count = lines;
                        status = o->SendIndexedValue(1, kOpDownloadProgram, &index, &count, 0);
                        Timeouts::set(5000);
                    }
                }
            }
            else
                status = 1;
            if (send && !accepted(status))
                send = false;
            else if (send)
                status = 0;
        }
        if (send)
        {
            // SendRecord reads from m_transferFile, so the handle moves there. f is cleared
            // because CloseTransferFile closes it, and the fclose below must not do so again.
            m_transferFile = f;
            f = nullptr;
            const long records = TransferRecordCount(size);
            const long step = bar_step(records);
            if (busy)
            {
                OnlineBusy(busy).SetDateiRange(0, static_cast<double>(records));
                OnlineBusy(busy).SetDateiValue(0);
            }
            // The header goes once: a NAK on it ends the download, it is not sent again.
            const TransferRecord head =
                TransferMakeHeader(static_cast<std::uint32_t>(TransferWordCount(size)));
            for (int i = 0; i < kTransferRecordSize; ++i)
                m_record[i] = head.bytes[i];
            // The header is already in m_record, so nothing is read from the file; no pause, one
            // send.
            status = SendRecord(0, 1, 1);
            for (long i = 0; status == 0 && i < records; ++i)
            {
                status = SendRecord(1, 0);
                // A cancel is noticed only between records, after the last one sent has had its
                // ACK.
                if (status == 0 && busy && i > 0 && i % step == 0 &&
                    OnlineBusy(busy).StepDatei(static_cast<double>(step)) == -5)
                    status = -5;
            }
            CloseTransferFile();
            if (status == -5)
            {
                // The controller drops an unfinished list when no record comes for a second;
                // keep the line until then, so that no command is taken for record bytes.
                OOnline::WaitMilliseconds(1200);
                drv.IWRITESTRING("", 0);
            }
            if (status == 0 && busy)
                OnlineBusy(busy).SetDateiValue(static_cast<double>(records));
        }
        if (f)
            std::fclose(f);
        if (status == 0 && kind >= -6 && kind <= -3)
        {
            // An axis list is followed by a second command to the same axis, and the download
            // counts as done only if that is accepted too.
            long v = 0;
            status = o->SendCommand(1 << (kind + 6), kOpTrace, &v, nullptr);
            if (status == 15)
                status = 0;
        }
        if (status == 0 && kind >= 0 && kind <= 99)
        {
            // The replaced program may be the one being debugged or one in its call stack; in both
            // cases the debug window is closed, as its program has changed on the controller.
            bool inDebug = kind == m_debuggedProgram;
            for (auto& pair : m_callStack)
                if (pair[0] == kind)
                    inDebug = true;
            if (inDebug)
                CloseDebugWindowIfOpen();
        }
        SetOwnerWindow(nullptr);
    }
    // Overwrites what the single commands left there, so the last command's status is that of the
    // whole download.
    o->LastCommand().status = status;
    return status;
}

int PDCcKAchsenSteuern::UploadDefaultList(GwVwLadenStatusDlg* busy)
{
    GwString ignored;
    if (UploadList(-2, ignored, busy) != 0)
    {
        // Marks the directory as not read, as distinct from -1 in this place, which means read and
        // empty. The other entries and the count keep their earlier values.
        m_programDirectory[0] = -2;
        return -2;
    }
    return 0;
}

// Ends a download through FinishTransfer, with a busy window only if the debug view has a frame to
// carry it. Success switches the online mode; failure goes to RepeatLastCommand.
void PDCcKAchsenSteuern::CompleteDownload(GwCore* owner, int full)
{
    OOnline* o = online();
    if (!o)
        return;
    CloseDebugWindowIfOpen();
    GwVwLadenStatusDlg* busy = nullptr;
    GwCore* frame = DebugView() && DebugView()->Core() ? DebugView()->Core()->frame() : nullptr;
    if (frame)
    {
        busy = o->ShowBusyWindow(1, frame, 1);
        if (busy)
        {
            SetOwnerWindow(OnlineBusy(busy).Window());
            OnlineBusy(busy).SetGesamtRange(0, 1);
            OnlineBusy(busy).SetGesamtValue(0);
        }
    }
    GwUD ud;
    const int st = FinishTransfer(owner, ud, busy, full);
    // Only -1 counts as a failure here; any other result goes on to the mode change.
    const bool ok = st != -1;
    // The texts are set while the window is still up; busy is not used again once the window has
    // been taken down.
    if (busy)
        OnlineBusy(busy).SetStandardTexts(ok ? 1 : 0);
    if (frame)
        o->ShowBusyWindow(0, nullptr, ok ? 0 : 1);
    if (!ok)
        RepeatLastCommand(nullptr);
    else
        SwitchOnlineMode(OnlineModeControl(), 0, GwUD());
    SetOwnerWindow(nullptr);
}
