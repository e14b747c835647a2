// Uploads: a program, the position list, the program directory and an axis list as the
// controller sends them in block-transfer records, and an axis's parameters record by record. The first byte
// picks what is uploaded and whether the records get a sound CRC; then the reply to the announcement up to a
// NUL; the rest are the 16 data bytes of each record. What an upload hands on reads as its reader reads it: a
// program as lines, a position list as rows that write back and read again the same.
#include <cstdlib>
#include <string>

#include "HAUPTFST/services/xlate_lib.h"
#include "ONLINE/link/blocktransfer.h"
#include "fuzz_online.h"
#include "fuzz_rows.h"
#include "hardware/qmcparameter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static OOnline* online = []
    {
        OOnline* o = fuzz::start_online();
        G_pfnISatzRecompile = ISATZRECOMPILE;
        return o;
    }();
    int pick = 0;
    if (!fuzz::take_pick(data, size, pick))
        return 0;
    fuzz::g_replies.push_back(fuzz::take_part(data, size));
    const bool soundCrc = (pick & 0x80) != 0;
    while (size > 0)
    {
        const std::size_t n =
            std::min<std::size_t>(size, soundCrc ? kTransferRecordData : kTransferRecordSize);
        if (soundCrc)
        {
            const TransferRecord r = TransferMakeRecord(data, n);
            fuzz::g_records.emplace_back(reinterpret_cast<const char*>(r.bytes), kTransferRecordSize);
        }
        else
            fuzz::g_records.emplace_back(reinterpret_cast<const char*>(data), n);
        data += n;
        size -= n;
    }
    // what comes after the list: the replies to whatever the upload asks then
    fuzz::g_replies.push_back("0");

    static const int kinds[] = {-1, -2, 5, -6, -3, 100};
    const int kind = kinds[(pick & 0x7F) % 6];
    if (kind == 100)
    {
        // an axis's parameters come record by record, each as a reply; the set then writes to a
        // file that reads to the same set, or the writer refuses a value its file cannot hold
        fuzz::g_replies.pop_back();
        for (const std::string& r : fuzz::g_records)
            fuzz::g_replies.push_back(r.substr(0, r.find('\0')));
        fuzz::g_records.clear();
        ODynQMCParameterPtrArray set((pick & 0x40) ? 1 : 0);
        for (int i = 0; i < set.size(); ++i)
            if (QMCParameter* p = set.At(i))
                (void)online->TransferParameterRecord(p, 1, 1);
        const std::string out = fuzz::scratch() + "/upload.par";
        if (set.WriteParameterFileChecked(out.c_str()) != 1)
            return 0;
        // reading a file mends what no axis runs with (a value the controller may still hold):
        // from the first file on, the set stays as it is
        ODynQMCParameterPtrArray back((pick & 0x40) ? 1 : 0);
        if (back.ReadParameterFile(out.c_str()) != 1 || back.WriteParameterFileChecked(out.c_str()) != 1)
            std::abort();
        ODynQMCParameterPtrArray again((pick & 0x40) ? 1 : 0);
        if (again.ReadParameterFile(out.c_str()) != 1 || !again.ParameterSetsEqual(back))
            std::abort();
        return 0;
    }
    GwString text;
    if (online->UploadList(kind, text) != 0)
        return 0;
    if (kind == -1)
    {
        fuzz::same_rows_again(fuzz::rows_from(text.str()));
    }
    else if (kind <= -3)
    {
        ODynQMCParameterPtrArray set(0);
        (void)set.ReadParameterFileComplete(text, false);
        std::remove(text.c_str());
    }
    return 0;
}
