// The configured and the found hardware of the controller, side by side, for the
// configuration-mismatch dialog.
#include <string>

#include "ONLINE/link/link_ui.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/link/wire/opcodes.h"

namespace
{
const char* const kSub = "          ";
const std::string kDash = std::string(kSub) + "- - - - - -";

std::string rt_name(int code)
{
    const GwString n = OnlineRtModuleName(code);
    // Unknown codes get a placeholder, so the line never shows an empty name.
    return n.is_empty() ? "RT ? / QMC ?" : n.c_str();
}

// Lists are sorted by falling key, so code 1 comes before 2 to 9 but after 11 and 12: 2, 1, 11
// becomes 11, 1, 2.
int sort_key(int code)
{
    return code == 1 ? 10 : code;
}
} // namespace

// Fills one list of module codes for the configured side and one for the found side, sorts both,
// lines them up with gaps and writes them as two texts with the axes and RT modules under their
// carriers. Row 0 is the controller itself, code 15; 0 is an empty row and 16 a gap. The result is
// the status of the last query made.
int OOnline::FormatHardwareText()
{
    int st = IdentifyController();
    const ControllerInfo left = m_info, right = m_info;
    int conf[11] = {15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int found[11] = {0};
    for (int i = 0; i < 6; ++i)
        found[i] = right.slotModule[i];
    int n = 1;
    auto add = [&](int code)
    {
        // The word can name up to twelve modules but the list has ten free rows; further ones are
        // dropped instead of being written past its end.
        if (n <= 10)
            conf[n++] = code;
    };
    std::uint32_t sysLeft = static_cast<std::uint32_t>(left.presenceWord);
    const std::uint32_t sysRight = static_cast<std::uint32_t>(right.presenceWord);
    // Firmware below 0x490 gives the configuration as one word of bits. Later firmware has a value
    // per slot, configured from index 0x20C and found from 0x211, and these replace the slot codes
    // put into `found` above.
    if (left.Firmware() < 0x490)
    {
        unsigned long cv = 0;
        if (st != -1)
        {
            const int s = QueryValues(kOpConfiguredConfiguration, nullptr, &cv, 1, 1, 1, 0);
            if (s == -1)
                cv = 0;
            st = s;
        }
        // the modules the configuration word's bits stand for, in the order the text lists them;
        // the fieldbus kind in bits 8 to 10 goes between the two groups
        struct Bit
        {
            unsigned long mask;
            int code;
        };
        const Bit before[] = {{0x1, 1}, {0x2, 2}, {0x4, 2}, {0x20, 2}, {0x40, 2}, {0x8, 3}, {0x10, 3}};
        const Bit after[] = {{1ul << 22, 11}, {1ul << 28, 12}, {1ul << 29, 12}, {1ul << 30, 12}};
        const auto addSet = [&](const auto& bits)
        {
            for (const Bit& b : bits)
                if (cv & b.mask)
                    add(b.code);
        };
        // A word of 0x105 has bits 0x1 and 0x4 set, which add codes 1 and 2, and bits 8 to 10 give
        // 1, which adds code 7.
        addSet(before);
        const unsigned long f = (cv >> 8) & 7;
        if (f == 1)
            add(7);
        else if (f == 3)
            add(8);
        else if (f == 5)
            add(6);
        addSet(after);
        // The RT lines test this word for the configured side. If the query failed it is 0 and
        // that side shows no RT modules.
        sysLeft = static_cast<std::uint32_t>(cv);
    }
    else
    {
        for (int k = 0; k < 5 && st != -1; ++k)
        {
            long a = 0, b = 0;
            long ia = 0x20C + k, ib = 0x211 + k;
            char cmd[32];
            (void)cmd;
            st = SendCommand(1, kOpReadIndexedValue, &ia, &a);
            if (st != -1)
                st = SendCommand(1, kOpReadIndexedValue, &ib, &b);
            conf[k + 1] = static_cast<int>(a);
            found[k + 1] = static_cast<int>(b);
        }
    }
    int ownerLeft[4], ownerRight[4];
    for (int j = 0; j < 4; ++j)
    {
        ownerLeft[j] = left.axisModule[j];
        ownerRight[j] = right.axisModule[j];
    }
    if (st != -1)
    {
        unsigned long w = 0;
        const int s = QueryValues(kOpConfiguredAxisCodes, nullptr, &w, 1, 1, 1, 0);
        // One byte per axis, of which the low four bits count: 0x0B0C0F0F puts X and Y on 15, Z on
        // 12 and U on 11. If the query fails, the identified owners stay.
        if (s != -1)
            for (int j = 0; j < 4; ++j)
                ownerLeft[j] = static_cast<int>((w >> (8 * j)) & 0xF);
        st = s;
    }
    // Both lists need the same order, because the comparison that follows goes row by row. Only
    // rows 1 to 5 are sorted, so row 0 stays at the top.
    for (int* list : {conf, found})
    {
        bool swapped = true;
        while (swapped)
        {
            swapped = false;
            for (int i = 1; i < 5; ++i)
                if (sort_key(list[i]) < sort_key(list[i + 1]))
                {
                    std::swap(list[i], list[i + 1]);
                    swapped = true;
                }
        }
    }
    auto shift_in_gap = [](int* list, int row)
    {
        // Moves from the bottom up so that no entry is overwritten before it is copied; the entry
        // in row 10 falls out.
        for (int i = 10; i > row; --i)
            list[i] = list[i - 1];
        list[row] = 16;
    };
    for (int i = 1; i <= 10; ++i)
    {
        if (conf[i] == 16 || found[i] == 16)
            continue;
        // The side with the smaller code lacks the module and gets the gap on the other one's
        // behalf: configured 11, 2 against found 2 turns found into 16, 2. A side with 0 has
        // nothing left to line up.
        if (conf[i] < found[i] && conf[i] != 0)
            shift_in_gap(conf, i);
        else if (conf[i] > found[i] && found[i] != 0)
            shift_in_gap(found, i);
    }
    std::string L, R;
    auto axis_text = [](int j) { return std::string(kSub) + OnlineText(47 + j).c_str(); };
    auto rt_lines = [&](int bit1, int bit2)
    {
        for (int k = 0; k < 2; ++k)
        {
            const std::uint32_t mask = 1u << (k == 0 ? bit1 : bit2);
            // A line is written when either side has the module, with dashes on the side that
            // lacks it, so both texts grow by the same number of lines.
            if ((sysLeft & mask) || (sysRight & mask))
            {
                L += ((sysLeft & mask) ? std::string(kSub) + rt_name(left.rtModule[k]) : kDash) + "\n";
                R += ((sysRight & mask) ? std::string(kSub) + rt_name(right.rtModule[k]) : kDash) + "\n";
            }
        }
    };
    for (int row = 0; row <= 10; ++row)
    {
        if (conf[row])
            L += std::string(OnlineModuleName(conf[row]).c_str()) + "\n";
        if (found[row])
            R += std::string(OnlineModuleName(found[row]).c_str()) + "\n";
        if (conf[row] == 15)
        {
            for (int j = 0; j < 2; ++j)
            {
                const bool l = ownerLeft[j] == conf[row], r = ownerRight[j] == found[row];
                if (l || r)
                {
                    L += (l ? axis_text(j) : kDash) + "\n";
                    R += (r ? axis_text(j) : kDash) + "\n";
                }
            }
            rt_lines(14, 15);
        }
        else if (conf[row] == 11 || found[row] == 11)
        {
            int nl = 0, nr = 0;
            for (int j = 0; j < 4; ++j)
            {
                if (ownerLeft[j] == 11)
                {
                    L += axis_text(j) + "\n";
                    ++nl;
                }
                if (ownerRight[j] == 11)
                {
                    R += axis_text(j) + "\n";
                    ++nr;
                }
            }
            // Each side gets at least two axis lines, so one or no axis on one side still lines up
            // with two on the other.
            for (; nl < 2; ++nl)
                L += kDash + "\n";
            for (; nr < 2; ++nr)
                R += kDash + "\n";
            rt_lines(18, 19);
        }
        else if (conf[row] == 12 || found[row] == 12)
        {
            bool gl = false, gr = false;
            for (int j = 0; j < 4; ++j)
            {
                if (ownerLeft[j] == 12)
                {
                    L += axis_text(j) + "\n";
                    // Clearing the owner keeps a second row with code 12 from listing the same
                    // axes again.
                    ownerLeft[j] = 0;
                    gl = true;
                }
                if (ownerRight[j] == 12)
                {
                    R += axis_text(j) + "\n";
                    ownerRight[j] = 0;
                    gr = true;
                }
            }
            if (!gl)
                L += kDash + "\n";
            if (!gr)
                R += kDash + "\n";
        }
    }
    m_configuredText = L.c_str();
    m_foundText = R.c_str();
    return st;
}
