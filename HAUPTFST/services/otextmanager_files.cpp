// The text service's file, path, date, clipboard and controller-number helpers.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ctime>
#include <unistd.h>

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/ozwamanager.h"
#include "gw/gwconv.h"
#include "gw/gwdc.h"
#include "gw/gwfile.h"
#include "gw/gwrcmgr.h"
#include "platform/program.h"

namespace
{
struct PathParts
{
    std::string drive, dir, name, ext;
};

// The path splitter: drive (letter and colon), directory with its separator, name, extension
// without its dot.
PathParts split(const std::string& p)
{
    // "C:/proj.v2/main.src" gives "C:", "/proj.v2/", "main" and "src". The dot is searched only
    // after the last separator, so a dot in a directory name does not cut the path. Parts that are
    // missing stay empty.
    PathParts r;
    std::string s = p;
    if (s.size() >= 2 && s[1] == ':')
    {
        r.drive = s.substr(0, 2);
        s = s.substr(2);
    }
    std::size_t slash = s.find_last_of('/');
    std::string file = s;
    if (slash != std::string::npos)
    {
        r.dir = s.substr(0, slash + 1);
        file = s.substr(slash + 1);
    }
    std::size_t dot = file.find_last_of('.');
    if (dot != std::string::npos)
    {
        r.name = file.substr(0, dot);
        r.ext = file.substr(dot + 1);
    }
    else
        r.name = file;
    return r;
}
} // namespace

GwString OTextManager::TempFileName()
{
    // The name is the same on each call, so a new temporary file takes the place of the last one.
    return programDir + "/tamsio.tmp";
}

int OTextManager::FileExists(GwString path)
{
    if (path.is_empty())
        return 0;
    // Tested by opening it, so a file that may not be read counts as missing.
    FILE* f = GwFopen(path.c_str(), "rb");
    if (!f)
        return 0;
    GwFclose(f);
    return 1;
}

int OTextManager::MakeDirectory(GwString path)
{
    if (path.is_empty())
        return 0;
    // Creates the last directory of the path only: its parent must exist, and a directory that is
    // already there gives 0.
    return ::mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

int OTextManager::DirectoryExists(GwString path)
{
    if (path.is_empty())
        return 0;
    // The test enters the directory and goes straight back, because the current directory belongs
    // to the whole process. A directory that cannot be entered counts as missing.
    std::string here = pf::current_directory();
    bool ok = pf::set_current_directory(path.c_str());
    pf::set_current_directory(here);
    return ok ? 1 : 0;
}

int OTextManager::RemoveDirectory(GwString path)
{
    if (path.is_empty())
        return 0;
    // Only an empty directory can be removed this way; its files have to be deleted first.
    return ::rmdir(path.c_str()) == 0 ? 1 : 0;
}

int OTextManager::DeleteFile(GwString path)
{
    if (path.is_empty())
        return 0;
    return std::remove(path.c_str()) == 0 ? 1 : 0;
}

int OTextManager::CopyFile(GwString from, GwString to)
{
    // The result differs from the other file helpers: 0 is success, and -1 comes after the user
    // has seen a box with the source path above its text.
    if (pf::copy_file(from.c_str(), to.c_str(), false))
        return 0;
    ShowMessageLine("MX_I_037", 0x20, from, nullptr);
    return -1;
}

void OTextManager::AddFileToDelete(GwString path)
{
    if (gwCp_DeleteList)
        gwCp_DeleteList->add_item(path.c_str(), -1);
}

void OTextManager::AddNewProgram(GwString name)
{
    if (gwCp_NewProgramList)
        gwCp_NewProgramList->add_item(name.c_str(), -1);
}

namespace
{
void deleteListed(OTextManager* m, GwCore* list, int mode)
{
    // Mode 1 deletes the files and mode 0 only forgets them; both empty the list. Another mode
    // leaves the list as it is. The single results are not looked at, so a file that could not be
    // deleted also drops off the list.
    if (!list || (mode != 0 && mode != 1))
        return;
    if (mode == 1)
    {
        for (int i = 0; i < list->item_count(); ++i)
        {
            char buf[1024] = {0};
            list->item_string(i, buf, sizeof buf);
            m->DeleteFile(GwString(buf));
        }
    }
    list->delete_all_items();
}
} // namespace

void OTextManager::DeleteListedFiles(int mode)
{
    deleteListed(this, gwCp_DeleteList, mode);
}
void OTextManager::DeleteNewPrograms(int mode)
{
    deleteListed(this, gwCp_NewProgramList, mode);
}

GwString OTextManager::BuildPath(int mode, const char* path)
{
    if (!path)
        return GwString("");
    PathParts p = split(path);
    switch (mode)
    {
    case 0:
        return GwString(p.drive + p.dir);
    case 1:
        return GwString(p.name + "." + p.ext);
    case 2:
        return GwString(p.drive);
    case 3:
        return GwString(p.ext);
    case 4:
        return GwString(p.name);
    default:
        return GwString("");
    }
}

void OTextManager::ReplaceExtension(char* path, const char* ext)
{
    if (!path || !ext)
        return;
    PathParts p = split(path);
    std::string e = ext;
    // ".lst" and "lst" both turn "/p/a.src" into "/p/a.lst". An empty extension takes the dot away
    // as well and leaves "/p/a".
    if (!e.empty() && e[0] == '.')
        e.erase(0, 1);
    std::string r = p.drive + p.dir + p.name + (e.empty() ? "" : "." + e);
    std::strcpy(path, r.c_str()); // the rebuilt path is never longer than the buffer's owner allowed
}

namespace
{
// Drops leading components after `start` until fits(rest) holds or no separator is left, then
// puts "/.../" in their place.
template <class Fits> GwString shorten(GwString s, Fits fits)
{
    int start = s.length() > 1 && s[1] == ':' ? 2 : 0;
    // The body runs before the first test because the callers have already found the whole path
    // too long. For "/home/user/projects/main.src" and a limit of 24 the rest shrinks to 27, 22
    // and then 17 characters; 17 + 3 fits, which gives "/.../projects/main.src". Once no separator
    // is left the loop ends, so the file name itself is never cut.
    do
    {
        int sep = s.index('/', start);
        if (sep < 0)
            break;
        s.remove(start, sep + 1);
    } while (s.index('/') >= 0 && !fits(s));
    s.insert(start, "/.../");
    return s;
}
} // namespace

GwString OTextManager::ShortenPathToLength(const char* path, int limit)
{
    GwString s(path ? path : "");
    if (s.index('/') < 0 || s.length() <= limit)
        return s;
    return shorten(s, [limit](const GwString& r) { return r.length() + 3 <= limit; });
}

GwString OTextManager::ShortenPath(const char* path, GwCore* label)
{
    GwString s(path ? path : "");
    if (s.index('/') < 0 || !label || !label->is_subclass(GwLABEL_CLASS))
        return s;
    GwBaseDC dc;
    int width = label->dimension().width();
    // The inserted dots take up room too, so their width is added to the rest when the fit is
    // tested.
    int dots = dc.text_width("/.../");
    if (dc.text_width(s.c_str()) <= width)
        return s;
    return shorten(s, [&](const GwString& r) { return dc.text_width(r.c_str()) + dots <= width; });
}

const char* OTextManager::ToDay()
{
    // The caller gets a pointer to this one buffer, and the next call overwrites it; a date that
    // must last has to be copied.
    static char buf[32];
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The date is that of UTC, so around midnight it can differ from the local one.
    gmtime_r(&t, &tm);
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
    return buf;
}

GwString OTextManager::WrapText(GwString text, unsigned width)
{
    const int w = static_cast<int>(width);
    if (text.length() < w || w <= 0)
        return text;
    std::string r = text.str();
    // The index of the last line break set, or -1 before the first; the next line starts at b + 1.
    int b = -1;
    auto window = [&](int from)
    {
        if (from >= static_cast<int>(r.size()))
            return std::string();
        // One character more than the width is taken, so a blank right after a full line can still
        // become the break. With width 10, "alpha beta gamma" gives the stretch "alpha beta " and
        // breaks at index 10.
        std::string stretch = r.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(w + 1));
        std::size_t p = stretch.find('\n');
        // A line break already within the width ends the stretch and is disguised as a blank. The
        // search for the last blank then finds it, and it is written back as a line break, so
        // existing lines are not joined.
        if (p != std::string::npos && static_cast<int>(p) < w)
        {
            stretch.resize(p + 1);
            stretch[p] = ' ';
        }
        return stretch;
    };
    std::string win = window(0);
    while (!win.empty())
    {
        std::size_t q = win.rfind(' ');
        if (q != std::string::npos)
        {
            // q counts from the start of the stretch, which is b + 1 in the whole text.
            b = b + static_cast<int>(q) + 1;
            r[static_cast<std::size_t>(b)] = '\n';
        }
        else
        {
            // A word longer than the width is cut by an inserted break, while a blank is
            // overwritten: with width 4, "abcdef" becomes "abcd" and "ef". When the rest is
            // shorter than that, it stays whole.
            b = b + w + 1;
            if (b > static_cast<int>(r.size()))
                break;
            r.insert(static_cast<std::size_t>(b), 1, '\n');
        }
        win = window(b + 1);
    }
    return GwString(r);
}

int OTextManager::CopyToClipboard(int kind, GwString text)
{
    OZWATamsioManager m(ownerWindow);
    return m.Copy(kind, text);
}

int OTextManager::PasteFromClipboard(int* kind, GwString& text)
{
    OZWATamsioManager m(ownerWindow);
    return m.Paste(kind, text);
}

// ---- the controller's floating-point word --------------------------------------------------------------

double OTextManager::ControllerFloatToDouble(std::uint32_t w)
{
    if (w == 0)
        return 1.0;
    // This word stands for 0.0 by agreement; the formula below would make it 2 to the power of
    // -128.
    if (w == 0x80000000u)
        return 0.0;
    // The top byte is a signed exponent. Without the cast to eight signed bits, 0xFF would be read
    // as 255 instead of -1.
    int e = static_cast<std::int8_t>(w >> 24);
    double scale = std::ldexp(1.0, e);
    double f = static_cast<double>(w & 0x7FFFFF);
    // Bit 23 is the sign, and the fraction of a negative value is stored as a two's complement, so
    // it counts down from 2. 0x00400000 is 1.5, and 0x00C00000 is -(2 - 0.5) = -1.5.
    if (w & 0x800000)
        return (2.0 - f / 8388608.0) * (-scale);
    return (1.0 + f / 8388608.0) * scale;
}

std::uint32_t OTextManager::DoubleToControllerFloat(float x)
{
    // The format holds exponents -127..127 only: a value beyond it would wrap its exponent (an
    // infinity became the word for 0.0). It keeps its sign at the format's largest magnitude; a
    // NaN and the denormals below the format's range are 0.0.
    if (x == 0.0f || std::isnan(x) || std::fpclassify(x) == FP_SUBNORMAL)
        return 0x80000000u;
    if (std::isinf(x))
        x = std::copysign(std::numeric_limits<float>::max(), x);
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    std::uint32_t f = b & 0x7FFFFF;
    int e = static_cast<int>((b & 0x7F800000u) >> 23) - 127;
    // A negative power of two has no fraction to complement and is stored as -2 times the next
    // lower power: -1.0 gets exponent -1 and becomes 0xFF800000. The lowest exponent reached is
    // -127, so the result cannot run into the word for 0.0.
    if (f == 0 && x < 0)
        --e;
    std::uint32_t r = static_cast<std::uint32_t>(e & 0xFF) << 24;
    if (x < 0)
    {
        r |= 0x800000u;
        // For -1.5 the fraction 0x400000 stays 0x400000 and the word is 0x00C00000. A fraction of
        // 0 gives 0x800000, which falls on the sign bit that is already set.
        f = 0x800000u - f;
    }
    return r | f;
}

// ---- controller error texts ----------------------------------------------------------------------------

GwString OTextManager::ControllerErrorText(int errIn)
{
    const std::uint32_t err = static_cast<std::uint32_t>(errIn);
    const unsigned a = err & 0xFF;
    const unsigned b = (err >> 8) & 0xF;
    const unsigned c = (err >> 12) & 0xFF;
    unsigned d = (err >> 20) & 0xFFF;
    // For this pair the upper eight bits carry two numbers of their own, e and f, so d keeps only
    // its lowest four bits. 0x21308104 gives a 4, b 1, c 8, d 3, e 1 and f 2.
    if (a == 4 && c == 8)
        d = (err >> 20) & 0xF;
    const unsigned e = (err >> 24) & 0xF;
    const unsigned f = (err >> 28) & 0xF;

    GwCore* t = gwCp_STFehlerText;
    // Without a table there are 0 rows, so no search below matches and cell is never called on a
    // null list.
    const int rows = t ? t->item_count() : 0;
    auto cell = [&](int row, int col)
    {
        char buf[256] = {0};
        t->item_string(row, buf, sizeof buf, col);
        return std::string(buf);
    };
    const std::string ka = std::to_string(a), kc = std::to_string(c), kd = std::to_string(d);

    int row = -1;
    bool listed = false;
    int first = -1;
    // The search narrows in steps: the first row with a in column 0, then one that also has c in
    // column 1, then one that also has d in column 2. The cells are compared as decimal text.
    for (int i = 0; i < rows && first < 0; ++i)
        if (cell(i, 0) == ka)
            first = i;
    if (first >= 0)
    {
        int ac = -1;
        for (int i = first; i < rows && ac < 0; ++i)
            if (cell(i, 0) == ka && cell(i, 1) == kc)
                ac = i;
        if (ac >= 0)
        {
            int exact = -1;
            if (ac != 0)
                for (int i = ac; i < rows && exact < 0; ++i)
                    if (cell(i, 0) == ka && cell(i, 1) == kc && cell(i, 2) == kd)
                        exact = i;
            if (exact >= 0)
            {
                row = exact;
                listed = true;
            }
            else
            {
                row = ac;
                // A row that fits only a and c is accepted unless bit 0x10 of its column 3 is set;
                // that bit demands an exact d. Row 0 is exempt from this.
                listed = ac == 0 || !(GwAtoi(cell(ac, 3).c_str()) & 0x10);
            }
        }
        else if (first == 0)
        {
            row = 0;
            listed = true;
        }
    }
    if (!listed)
        return WrapText(GetErrorText(60), 56);

    // b from 1 to 4 selects the texts 47 to 50, and other values get text 261.
    GwString heading = (b >= 1 && b <= 4) ? GetText(46 + static_cast<int>(b)) : GetText(261);
    heading += ":";
    GwString parts[3];
    for (int k = 0; k < 3; ++k)
    {
        // Columns 4 to 6 hold numbers of error texts. An empty cell leaves its part empty, so no
        // blank line appears for it.
        std::string v = cell(row, 4 + k);
        if (v.empty())
            continue;
        GwString txt = GetErrorText(GwAtoi(v.c_str()));
        txt.replace("/CR", "\n");
        parts[k] = GwString("\n") + txt;
    }
    // Only the low four bits select how the third part is completed, because bit 0x10 of the same
    // cell belongs to the row search above.
    const int kind = GwAtoi(cell(row, 3).c_str()) & 0xF;
    GwString& third = parts[2];
    switch (kind)
    {
    case 1:
        third = GwString(" ") + GwString(static_cast<int>(d));
        break;
    case 2:
        // Both numbers must lie within 1 to 4, as f - 1 is the index into the four texts;
        // otherwise the text named in column 7 replaces the third part.
        if (e >= 1 && e <= 4 && f >= 1 && f <= 4)
        {
            static const int fTexts[] = {154, 155, 159, 160};
            GwString ft = GetText(fTexts[f - 1]);
            std::string fmt = third.str();
            std::size_t pc = fmt.find('%');
            if (pc == std::string::npos)
                break;
            // The table's text decides the order of the arguments: if its first conversion is %s,
            // the text of f goes in before the number e, otherwise after it.
            bool stringFirst = pc + 1 < fmt.size() && fmt[pc + 1] == 's';
            third = stringFirst ? GwString(gw_format(fmt, {ft, static_cast<int>(e)}))
                                : GwString(gw_format(fmt, {static_cast<int>(e), ft}));
        }
        else
        {
            std::string v = cell(row, 7);
            third = v.empty() ? GwString("") : GwString("\n") + GetErrorText(GwAtoi(v.c_str()));
        }
        break;
    case 3:
    {
        // The low four bits of d select the text, and the bits from 8 up hold a number counted
        // from 0 that is shown from 1. For d 0x20B that is text 167 with the number 3.
        int sel;
        switch (d & 0xF)
        {
        case 1:
        case 11:
            sel = 167;
            break;
        case 2:
        case 12:
            sel = 168;
            break;
        case 3:
        case 9:
            sel = 169;
            break;
        case 4:
        case 10:
            sel = 170;
            break;
        case 5:
            sel = 171;
            break;
        case 6:
            sel = 172;
            break;
        case 7:
        case 8:
        case 13:
            sel = 173;
            break;
        default:
            sel = 188;
            break;
        }
        third = GwString("\n") +
                GwString(gw_format(GetErrorText(166).str(), {static_cast<int>((d >> 8) + 1)})) + "\n" +
                GetErrorText(sel);
        break;
    }
    case 4:
        // The low four bits are an offset from text 179, so 3 adds text 182 on a line of its own.
        third += GwString("\n") + GetErrorText(179 + static_cast<int>(d & 0xF));
        break;
    case 5:
        third += GwString("\n") + GetErrorText((d & 0xF) == 1 ? 186 : (d & 0xF) == 2 ? 187 : 94);
        break;
    case 6:
        third += GwString(" ") + GwString(static_cast<int>(d));
        break;
    default:
        break;
    }
    // The parts already contain their line breaks, and WrapText starts counting afresh after each
    // one it meets within the width.
    return WrapText(heading + parts[0] + parts[1] + parts[2], 56);
}
