/*
 * Prints the project's information, hardware, programs and position list through the printer. Each
 * public print opens a job with beginJob, starts pages with NewPage, lets a body method write its
 * lines and hands the printer context to finishJob, which ends or aborts the job and deletes the
 * context. Positions are line numbers below bodyTop: block moves that origin and resets the line
 * count, PrintLine wraps and turns the page, and currentLine carries the position from one part to
 * the next. A page the printer refuses sets pageRefused; from then on the line printing does
 * nothing and finishJob drops the whole job.
 */
#include "project/projekt_drucken.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "DINPROG/dinfile.h"
#include "DINPROG/dintext.h"
#include "DINPROG/editor.h"
#include "DINPROG/poslist.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/globals.h"
#include "gw/gwprinter.h"
#include "hardware/pdckhardware.h"
#include "platform/timing.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "project/projekt_drucken_dlg.h"

namespace
{
constexpr int kResultOk = 6;
// block offsets: none, half a line advance, a full one
constexpr int kNoOffset = 0;
// Only block reads these values; any other number there means no offset.
constexpr int kHalf = 1;
constexpr int kFull = 2;

GwString colon(int text)
{
    return PPrjText(text) + ":";
}

// Tabs reach the paper as blanks up to the next stop of eight.
GwString expand_tabs(const GwString& s)
{
    // Stops are counted from the start of this string, so it must be a single line. In "ab", tab,
    // "c" the tab becomes 8 - 2 % 8 = 6 blanks and c stands in column 8; a tab already on a stop
    // gives eight blanks.
    if (!s.contains('\t'))
        return s;
    std::string out;
    for (char c : s.str())
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    return GwString(out);
}

// The fields of a text up to each delimiter; empty fields are dropped, as the token reading does.
std::vector<GwString> tokens(GwString s, const char* delimiters)
{
    std::vector<GwString> out;
    // Each call takes one field off the front of s. An empty field alone does not end the loop,
    // only an empty field with nothing left of s, so "a", two tabs, "b" gives two fields.
    for (GwString t = s.token(delimiters); !t.is_empty() || !s.is_empty(); t = s.token(delimiters))
        if (!t.is_empty())
            out.push_back(t);
    return out;
}

// The window the dialogs and boxes of printing stand over: the main window, else the project's.
GwCore* print_parent(PDCcKProjekt* p)
{
    if (GwCore* m = PMainWindowCore())
        return m;
    return p && p->window && p->window->Core() ? p->window->Core()->frame() : nullptr;
}
} // namespace

// Puts a dash where a value would print as nothing. Only the empty text and one or two blanks
// count as such; longer runs of blanks stay as they are.
GwString PrjDashRule(const GwString& s)
{
    if (s.is_empty() || s == " " || s == "  ")
        return GwString("-");
    return s;
}

void PrjReportPrintFailure(const GwString& why)
{
    PPrjMessage("MX_I_133", why, 0, PMainWindowCore());
}

PDCcKProjektDrucken::PDCcKProjektDrucken(PDCcKProjekt* p, const char* n)
    : PDCcKorvan(kConceptFlags, nullptr), name(n ? n : ""), project(p)
{
    pf::SystemTime t = pf::system_time();
    // Taken once at construction, so all pages printed through this object carry the same date,
    // even past midnight.
    date = GwString::format("%02d.%02d.%04d", t.day, t.month, t.year);
}

PDCcKProjektDrucken::~PDCcKProjektDrucken()
{
    // The dialog belongs to this object; PrintProject normally has deleted it already and left a
    // null pointer.
    delete selection;
    selection = nullptr;
}

// ---- jobs -----------------------------------------------------------------------------------------

GwPrinterDC* PDCcKProjektDrucken::beginJob(const char* jobName)
{
    // Returns an open job that the caller must hand to finishJob, or null with the context already
    // deleted. A cancelled dialog stays silent, while a job that cannot start is reported.
    auto* dc = new GwPrinterDC;
    if (!dc->dialog(print_parent(project)))
    {
        delete dc;
        return nullptr;
    }
    // the document is named as its pages' header names it, in the tool's language
    dc->set_title((PPrjText(10) + ": " + (project ? project->title : GwString())).c_str());
    if (!dc->start_job(jobName))
    {
        PrjReportPrintFailure(dc->error());
        delete dc;
        return nullptr;
    }
    // Zero tells NewPage that there is no page to end yet, and makes the first page number 1.
    pageNumber = 0;
    pageRefused = 0;
    SetupPage(dc);
    return dc;
}

// Takes over dc and deletes it on both ways out. Returns 1 only when the job ended without an
// error.
int PDCcKProjektDrucken::finishJob(GwPrinterDC* dc)
{
    int ok = 1;
    if (pageRefused)
    {
        // the pages so far are incomplete: nothing goes out
        GwString why = dc->error();
        // The reason was copied first, because the message comes after the abort.
        dc->abort_job();
        PrjReportPrintFailure(why);
        ok = 0;
    }
    else
    {
        dc->end_page();
        if (!dc->end_job())
        {
            PrjReportPrintFailure(dc->error());
            ok = 0;
        }
    }
    delete dc;
    return ok;
}

// The frame for prints with a single body: 1 when printed, 0 when cancelled or failed. The body
// runs before this returns, so the lambdas may hold their arguments by reference.
int PDCcKProjektDrucken::oneBodyJob(const char* jobName, const std::function<void(GwPrinterDC*)>& body)
{
    GwPrinterDC* dc = beginJob(jobName);
    if (!dc)
        return 0;
    GwWaitObject busy;
    // The flag is set before finishJob runs, so a refused first page aborts the job instead of
    // ending it.
    if (!NewPage(dc))
        return finishJob((pageRefused = 1, dc));
    body(dc);
    return finishJob(dc);
}

// A null p keeps the project given before; any other stays set for later prints too.
int PDCcKProjektDrucken::PrintProjectInfo(PDCcKProjekt* p)
{
    if (p)
        project = p;
    return oneBodyJob("Tamsio Projektinfo", [this](GwPrinterDC* dc) { PrintProjectInfoBody(dc); });
}

int PDCcKProjektDrucken::PrintHardware(PDCcKProjekt* p)
{
    if (p)
        project = p;
    return oneBodyJob("Tamsio Hardwareinfo", [this](GwPrinterDC* dc) { PrintHardwareBody(dc); });
}

int PDCcKProjektDrucken::PrintProgram(const GwString& number, const GwString& title,
                                      const GwString& description, const GwString& path, const GwString& text)
{
    return oneBodyJob("Programm Ausdruck",
                      [&](GwPrinterDC* dc) { PrintProgramBody(dc, number, title, description, path, text); });
}

int PDCcKProjektDrucken::PrintPositionList(const GwString& path, const GwString& table)
{
    return oneBodyJob("Positionsliste Ausdruck",
                      [&](GwPrinterDC* dc) { PrintPositionListBody(dc, path, table); });
}

// Prints the chosen parts as one job. A selection that still exists means the dialog is in use, so
// a second call is refused.
int PDCcKProjektDrucken::PrintProject()
{
    if (!project || selection)
        return 0;
    selection = new GwVwProjektDruckenDlg(project, "DF_PROJEKT_DRUCK", print_parent(project));
    if (!selection->Core())
    {
        delete selection;
        selection = nullptr;
        return 0;
    }
    PPrjBeginModal();
    int result = selection->Core()->go();
    PPrjEndModal();
    // Every return from here on must go through drop: a selection left behind would make the next
    // PrintProject refuse at its start.
    auto drop = [this](int r)
    {
        delete selection;
        selection = nullptr;
        return r;
    };
    if (result != kResultOk)
        return drop(0);
    const bool info = selection->IsOn("TB_PROJEKTINFO");
    const bool hw = selection->IsOn("TB_HARDWARE");
    const bool pos = selection->IsOn("TB_POSITIONSLISTE");
    // The choices are copied out of the dialog here; printing works on the copies.
    std::vector<int> programs = selection->ChosenPrograms();
    if (!info && !hw && !pos && !selection->IsOn("TB_PROGRAMME") && programs.empty())
        return drop(0);

    GwPrinterDC* dc = beginJob("Projektausdruck");
    if (!dc)
        return drop(0);
    GwWaitObject busy;
    // Each part starts on a new page. The first refused page stops all later parts, and finishJob
    // then aborts the job.
    if (info)
    {
        if (!NewPage(dc))
        {
            pageRefused = 1;
            return drop(finishJob(dc));
        }
        PrintProjectInfoBody(dc);
    }
    if (hw && !pageRefused)
    {
        if (NewPage(dc))
            PrintHardwareBody(dc);
        else
            pageRefused = 1; // a printer that refuses pages is reported, not skipped
    }
    // The result is not looked at: a program that is missing or cannot be read is left out and the
    // others still print. Only a refused page ends the loop.
    for (int n : programs)
        if (!pageRefused)
            PrintProgramPart(dc, n);
    if (pos && !pageRefused && project->positionList)
    {
        // the list as the user sees it: an open window's sheet with its unsaved edits, else the
        // file as it was saved
        GwString path = project->positionList->gwsPfad;
        PCcVKPositionsListeQMC400* w = project->positionListWindow;
        GwString shown = w ? w->SheetToText() : GwString();
        std::string text;
        if (!shown.is_empty())
            PrintPositionListPart(dc, path, shown);
        else if (PosReadListFile(path.str(), text) == 1)
        {
            // Carriage returns go, so that both sources reach the printing with bare line feeds.
            text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
            PrintPositionListPart(dc, path, GwString(text));
        }
    }
    // finishJob runs first, as the argument; the dialog is deleted after it.
    return drop(finishJob(dc));
}

// ---- engine ---------------------------------------------------------------------------------------

void PDCcKProjektDrucken::SetupPage(GwPrinterDC* dc)
{
    // Derives the paper size from the printable width in millimetres. A width of 4700 dots at 600
    // per inch is 4700 / 600 * 25.4, about 199, which is not over 215, so portrait takes 210 x
    // 297; a wider one takes 297 x 420. Landscape does the same with the limit 300. An unknown
    // resolution gives 0 and so the smaller size.
    double w = dc->dev_width() - 1, h = dc->dev_height() - 1;
    int r = dc->resolution();
    bool landscape = w > h;
    double printable = r > 0 ? w / r * 25.4 : 0;
    double pw, ph;
    if (!landscape)
    {
        pw = printable > 215 ? 297 : 210;
        ph = printable > 215 ? 420 : 297;
    }
    else
    {
        pw = printable > 300 ? 420 : 297;
        ph = printable > 300 ? 297 : 210;
    }
    // From here on all coordinates are millimetres on the sheet, with y growing downwards. This
    // must come before the first page, as the header is placed by these units.
    dc->set_wc_rect(0, 0, pw, ph);
    dc->set_y_turned(false);
    dc->set_line_width(2);
    dc->set_line_style(0);
    dc->set_background("white");
    dc->set_foreground("black");
    dc->set_font("AUSDRUCK_1");
    dc->set_text_alignment(GwALIGN_LEFT);
}

// Measures the font that is set at the moment, whatever name is passed, so callers set the font
// first. On false they keep their old line spacing.
bool PDCcKProjektDrucken::measure(GwPrinterDC* dc, const char* font, double& h)
{
    (void)font;
    double w = 0;
    return dc->wc_text_extent("ABCD", w, h) && h > 0;
}

void PDCcKProjektDrucken::drawHeader(GwPrinterDC* dc)
{
    // Also sets the page's margins and line spacing. The font is remembered and put back at the
    // end, since a page break can come in the middle of a text printed in another font.
    const double W = dc->wc_width(), H = dc->wc_height();
    leftMargin = 10;
    topBand = 15;
    bottomBand = 15;
    std::string font = dc->font_name();
    dc->set_font("AUSDRUCK_2");
    GwString version = G_op_TextMgr ? G_op_TextMgr->VersionTexts(1) : GwString();
    dc->wc_text(10, 7.5, (GwString("Tamsio - ") + version).c_str());
    // a long title is shortened so that it ends inside the right margin
    GwString title = PPrjText(10) + ": " + PrjDashRule(project ? project->title : GwString());
    double tw = 0, th = 0;
    // The title starts at W - 90 and the right margin is at W - 10, which leaves 80.
    const double room = 80;
    if (dc->wc_text_extent(title.c_str(), tw, th) && tw > room)
    {
        GwString s = title;
        // Takes off one character at a time and measures with the dots included; at least one
        // character stays, so the loop ends on any width.
        while (s.length() > 1 && dc->wc_text_extent((s + "...").c_str(), tw, th) && tw > room)
            s = s.left(s.length() - 1);
        title = s + "...";
    }
    dc->wc_text(W - 90, 7.5, title.c_str());
    dc->wc_line(10, 15, W - 10, 15);
    dc->wc_text(10, H - 7.5, (PPrjText(266) + ": " + date).c_str());
    dc->wc_text(W - 30, H - 7.5, (PPrjText(265) + " " + GwString(pageNumber)).c_str());
    dc->wc_line(10, H - 15, W - 10, H - 15);
    dc->set_font(font.empty() ? "AUSDRUCK_1" : font.c_str());
    // A block may have moved the origin far down the last page; a new page brings it back to 15 +
    // 3 = 18.
    bodyTop = topBand + 3;
    bodyBottom = H - bottomBand - 3;
    double h = 0;
    if (measure(dc, nullptr, h))
    {
        // Whole millimetres, and at least 1 so that the division below is defined. On a 210 x 297
        // sheet with a text height of 3, the advance is 4 (4.5 cut), the body runs from 18 to 279,
        // so 261 / 4 gives 65 lines, and the width is 210 - 20 = 190.
        lineAdvance = std::max(1, (int)(1.5 * h));
        linesPerPage = (int)std::floor((bodyBottom - bodyTop) / lineAdvance);
        usableWidth = (int)std::floor(W - 2 * 10);
    }
}

// Returns 0 when the printer refuses the page. It does not set pageRefused itself; each caller has
// to do that.
int PDCcKProjektDrucken::NewPage(GwPrinterDC* dc)
{
    if (pageNumber > 0)
        dc->end_page();
    if (!dc->start_page())
        return 0;
    // Counted only once the page has started, since the footer prints this number.
    ++pageNumber;
    drawHeader(dc);
    currentLine = 1;
    return 1;
}

// Sets the font and moves the body's origin to top. The lines per page are then those left below
// the new origin, not those of the whole page.
void PDCcKProjektDrucken::SetBodyFont(GwPrinterDC* dc, double top, const char* font)
{
    dc->set_font(font);
    bodyTop = top;
    double h = 0;
    if (measure(dc, font, h))
    {
        lineAdvance = std::max(1, (int)(1.5 * h));
        linesPerPage = (int)std::floor((bodyBottom - bodyTop) / lineAdvance);
        usableWidth = (int)std::floor(dc->wc_width() - 2 * 10);
    }
}

void PDCcKProjektDrucken::LinePoint(int line, double dx, double& x, double& y) const
{
    x = leftMargin + dx;
    y = bodyTop + line * lineAdvance;
}

int PDCcKProjektDrucken::FitsLine(GwPrinterDC* dc, const GwString& s, double dx, double right)
{
    // right and dx both count from the left margin. A text that cannot be measured counts as not
    // fitting.
    double w = 0, h = 0;
    if (!dc->wc_text_extent(s.c_str(), w, h))
        return 0;
    return w <= right - dx ? 1 : 0;
}

namespace
{
// The longest front part of s that fits from dx to the right limit; at least one character, so
// that a line always comes to an end.
int fitting_prefix(PDCcKProjektDrucken* e, GwPrinterDC* dc, const GwString& s, double dx, double right)
{
    // Halves the range, rounding mid up so that lo = mid always moves on. With ten characters of
    // which six fit: mid 6 fits, 8 does not, 7 does not, and the result is 6.
    int lo = 1, hi = s.length();
    if (e->FitsLine(dc, s, dx, right))
        return hi;
    while (lo < hi)
    {
        int mid = (lo + hi + 1) / 2;
        if (e->FitsLine(dc, s.left(mid), dx, right))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}
// Where a line of t that may hold its first k characters ends: after the last blank or hyphen
// inside them, so that words stay whole; a word wider than the whole line is cut at k.
int word_break(const std::string& t, int k)
{
    // No search is needed when the whole text fits or when the next character is a blank, since
    // the word then ends exactly at k.
    if (k <= 0 || (size_t)k >= t.size() || t[(size_t)k] == ' ')
        return k;
    for (int i = k; i > 0; --i)
    {
        const char before = t[(size_t)i - 1];
        // A hyphen after a blank is no place to break, so a minus sign stays with its number. For
        // "alpha beta" with k = 8 the search goes back to the blank and returns 6, leaving "beta"
        // whole for the next line.
        if (before == ' ' || (before == '-' && i > 1 && t[(size_t)i - 2] != ' '))
            return i;
    }
    return k;
}
} // namespace

// Prints text at a line and returns the line its first part really stands on, which differs after
// a page break; callers use it to put further columns on the same row. currentLine moves only when
// the text wraps or the page turns, so the caller advances it for the next row.
int PDCcKProjektDrucken::PrintLine(GwPrinterDC* dc, const GwString& text, int line, double dx, int underline)
{
    if (pageRefused)
        return line;
    // Line linesPerPage itself still fits, as lines count from 0. Fewer than one line per page
    // happens when a block was placed so low that nothing fits below it.
    if (line > linesPerPage || linesPerPage < 1)
    {
        if (!NewPage(dc))
        {
            pageRefused = 1;
            return line;
        }
        line = currentLine;
    }
    GwString s = text;
    if (s.contains('\r'))
    {
        std::string t = s.str();
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        s = GwString(t);
    }
    GwString rest;
    // lineRight narrows the line for one call; 0 means the full width.
    const double right = lineRight > 0 ? lineRight : usableWidth;
    // Only left-aligned text wraps; a right-aligned value is printed whole. A single character is
    // never split.
    if (dc->text_alignment() == GwALIGN_LEFT && s.length() > 1 && !FitsLine(dc, s, dx, right))
    {
        const int k = fitting_prefix(this, dc, s, dx, right);
        const int cut = word_break(s.str(), k);
        // the blanks at the break belong to neither line
        std::string t = s.str(), next = t.substr((size_t)cut), head = t.substr(0, (size_t)cut);
        // A remainder of blanks only becomes empty, so no further line is started for it.
        next.erase(0, next.find_first_not_of(' ') == std::string::npos ? next.size()
                                                                       : next.find_first_not_of(' '));
        while (head.size() > 1 && head.back() == ' ')
            head.pop_back();
        rest = GwString(next);
        s = GwString(head);
    }
    double x, y;
    // Worked out after the page break above, because a new page changes the origin and the
    // spacing.
    LinePoint(line, dx, x, y);
    dc->wc_text(x, y, s.c_str());
    if (underline)
    {
        double w = 0, h = 0;
        if (dc->wc_text_extent(s.c_str(), w, h))
        {
            // With right alignment x is the end of the text, so the underline starts its width
            // further left.
            double x0 = dc->text_alignment() == GwALIGN_RIGHT ? x - w : x;
            dc->wc_line(x0, y, x0 + w, y);
        }
    }
    if (!rest.is_empty())
    {
        // what does not fit goes on below, never past the page edge
        if (currentLine < line + 1)
            currentLine = line + 1;
        // Goes on with a shorter rest each time, as the cut takes at least one character. The line
        // it returns is dropped: the caller gets the first part's line, and currentLine holds the
        // last one used.
        PrintLine(dc, rest, currentLine, dx, underline);
    }
    return line;
}

void PDCcKProjektDrucken::PrintParagraph(GwPrinterDC* dc, GwString s, double dx, double right, int underline)
{
    // Tabs are expanded before measuring, so that the widths are those of the printed text.
    s = expand_tabs(s);
    while (!s.is_empty() && !pageRefused)
    {
        // Cuts at the last character that fits, not at a word, and so keeps the text's own
        // columns. At least one character goes each round. Afterwards currentLine is the next free
        // line, unlike after PrintLine.
        int k = fitting_prefix(this, dc, s, dx, right);
        PrintLine(dc, s.left(k), currentLine, dx, underline);
        ++currentLine;
        s = s.from(k);
    }
}

void PDCcKProjektDrucken::PrintText(GwPrinterDC* dc, const GwString& text, double dx, double right,
                                    int underline)
{
    // Splits at line feeds. A line feed at the very end adds no further line, as nothing is left
    // after it.
    std::string rest = text.str();
    while (!rest.empty() && !pageRefused)
    {
        size_t lf = rest.find('\n');
        if (lf == std::string::npos)
        {
            PrintParagraph(dc, GwString(rest), dx, right, underline);
            break;
        }
        GwString para(rest.substr(0, lf));
        rest.erase(0, lf + 1);
        if (para.is_empty() || para == "\r")
            para = " ";
        PrintParagraph(dc, para, dx, right, underline);
    }
}

void PDCcKProjektDrucken::block(GwPrinterDC* dc, int fromLine, int offset, const char* font)
{
    double top = bodyTop + fromLine * lineAdvance;
    if (offset == kHalf)
        top += lineAdvance / 2;
    else if (offset == kFull)
        top += lineAdvance;
    SetBodyFont(dc, top, font);
    currentLine = 0;
}

int PDCcKProjektDrucken::rightAt(GwPrinterDC* dc, const GwString& s, int line, double x)
{
    // x is the right edge of the text here. Left alignment must come back afterwards, since
    // PrintLine wraps only then.
    dc->set_text_alignment(GwALIGN_RIGHT);
    line = PrintLine(dc, s, line, x, 0);
    dc->set_text_alignment(GwALIGN_LEFT);
    return line;
}

int PDCcKProjektDrucken::labelAndValue(GwPrinterDC* dc, const GwString& label, int line, double dx,
                                       int underline, const GwString& value, double right)
{
    constexpr double kGap = 3;       // mm between a label and its value
    constexpr double kMinLabel = 15; // the least room a label keeps beside its value
    double vw = 0, vh = 0;
    if (!value.is_empty())
        dc->wc_text_extent(value.c_str(), vw, vh);
    // With right at 120 and a value 20 wide the label may reach to 97. A value 90 wide leaves only
    // 27, which for a label at 20 is less than 20 + 15, so the value goes below the label.
    const double limit = right - vw - kGap;
    const bool valueBelow = limit < dx + kMinLabel;
    lineRight = valueBelow ? right : limit;
    const int page = pageNumber;
    int l = PrintLine(dc, label, line, dx, underline);
    // Must return to 0, or all later lines would stay narrowed.
    lineRight = 0;
    // a label that went on over a page break: its value stands beside the part on the new page,
    // not at the old page's line number, over another row
    if (pageNumber != page)
        l = currentLine;
    if (value.is_empty())
        return l;
    if (valueBelow)
    {
        // Below the last line of a wrapped label, not just below its first.
        currentLine = std::max(currentLine, l) + 1;
        l = currentLine;
    }
    // Returns the value's line, so that a unit can be set beside it.
    return rightAt(dc, value, l, right);
}

// ---- project information and hardware pages -----------------------------------------------------

namespace
{
// Finds the row by the code in column 3 and takes the name from column 2. Without a table, a row
// or a name it gives a dash.
GwString module_name(int code)
{
    GwCore* table = G_op_ParaMgr ? G_op_ParaMgr->gwCp_Module : nullptr;
    if (!table)
        return GwString("-");
    int row = table->item_pos(GwString(code).c_str(), 3);
    if (row < 0)
        return GwString("-");
    GwString name = table->item_text(row, 2);
    return name.is_empty() ? GwString("-") : name;
}

// The number of slots is the last digit of the controller's name: a name ending in 4 has 4 slots,
// one ending in 9 is held to 6, and an empty name or a final 0 gives none. Callers index modules
// and strands with i - 1 up to this count.
int slot_count(PDCcKQMC400* c)
{
    GwString n = c->GetName();
    if (n.is_empty())
        return 0;
    int k = (unsigned char)n[n.length() - 1] - '0';
    return k <= 0 ? 0 : std::min(k, 6);
}

GwString axis_label(PDCcKAchse* a)
{
    GwString t = PPrjText(47);
    GwString n = a->GetName();
    // The first letter of the general label is replaced by that of the axis's own name; with
    // either text empty the label stays as it is.
    if (!t.is_empty() && !n.is_empty())
        t[0] = n[0];
    return t + " :";
}

GwString axis_description(PDCcKAchse* a)
{
    return a->parameterSet ? a->parameterSet->description : GwString();
}
} // namespace

void PDCcKProjektDrucken::hardwareOverview(GwPrinterDC* dc)
{
    // Works from the caller's block and leaves currentLine on the last line used. Labels stand at
    // 0 and values at 45, on the line the label's print returned, so both stay together over a
    // page break.
    PDCcKHardware* hw = project ? project->hardware : nullptr;
    if (!hw)
        return;
    ++currentLine;
    PDCcKQMC400* c = hw->controller;
    if (!c)
        return;
    int l = PrintLine(dc, colon(284), currentLine, 0, 0);
    PrintLine(dc, c->GetName(), l, 45, 0);
    const int n = slot_count(c);
    for (int i = 1; i <= n; ++i)
    {
        ++currentLine;
        l = PrintLine(dc, GwString(i) + ". " + colon(285), currentLine, 0, 0);
        PrintLine(dc, module_name(c->modules[i - 1]), l, 45, 0);
    }
    ++currentLine;
    for (int i = 1; i <= n; ++i)
        if (PDCcKStrang* s = c->strands[i - 1])
            for (PDCcKAchse* a : s->axes)
                if (a)
                {
                    ++currentLine;
                    int al = PrintLine(dc, axis_label(a), currentLine, 0, 0);
                    PrintLine(dc, axis_description(a), al, 45, 0);
                }
    ++currentLine;
    // Counts on over all slots, so the modules are numbered through the whole controller, while
    // the hardware pages start again at 1 for each strand.
    int m = 0;
    for (int i = 1; i <= n; ++i)
        if (PDCcKStrang* s = c->strands[i - 1])
            for (PDCcKRTModul* rt : s->rtModules)
                if (rt)
                {
                    ++currentLine;
                    int rl = PrintLine(dc, GwString(++m) + ". " + colon(286), currentLine, 0, 0);
                    PrintLine(dc, rt->GetName(), rl, 45, 0);
                }
}

void PDCcKProjektDrucken::softwareOverview(GwPrinterDC* dc)
{
    PrintLine(dc, PPrjText(269), 1, 0, 0);
    PrintLine(dc, PPrjText(262), 1, 45, 0);
    PrintLine(dc, PPrjText(264), 1, 90, 0);
    // The position list has the first row, before the programs, and prints a dash as its file when
    // the project has none.
    GwString posFile = project && project->positionList ? project->positionList->gwsDateiname : GwString("-");
    PrintLine(dc, GwString("-"), 2, 0, 0);
    PrintLine(dc, PPrjText(8), 2, 45, 0);
    PrintLine(dc, PrjDashRule(posFile), 2, 90, 0);
    currentLine = 2;
    std::vector<PCcVKDEditor*> programs;
    if (project && project->editor && project->editor->op_EditorFenster)
    {
        GwDAREditorFenster* t = project->editor->op_EditorFenster;
        for (int i = 0; i < t->Count(); ++i)
            programs.push_back(t->At(i));
        // Sorts a copy of the pointers by program number; the editor window keeps its own order.
        std::sort(programs.begin(), programs.end(),
                  [](PCcVKDEditor* a, PCcVKDEditor* b) { return a->iProgrammNr < b->iProgrammNr; });
    }
    for (PCcVKDEditor* p : programs)
    {
        ++currentLine;
        int l = PrintLine(dc, GwString::format("%02d", p->iProgrammNr), currentLine, 0, 0);
        // The file comes before the title, because a wrapped title can turn the page and l would
        // then belong to the old one.
        PrintLine(dc, p->gwsDateiname, l, 90, 0);
        // a long title wraps before the file column
        lineRight = 88;
        PrintLine(dc, PrjDashRule(p->gwsTitel), l, 45, 0);
        lineRight = 0;
    }
    if (programs.empty())
    {
        ++currentLine;
        int l = PrintLine(dc, GwString("-"), currentLine, 0, 0);
        PrintLine(dc, GwString("-"), l, 45, 0);
        PrintLine(dc, GwString("-"), l, 90, 0);
    }
}

void PDCcKProjektDrucken::PrintProjectInfoBody(GwPrinterDC* dc)
{
    block(dc, 1, kHalf, "AUSDRUCK_1");
    PrintLine(dc, PPrjText(10), 0, 0, 1);
    block(dc, 0, kHalf, "AUSDRUCK_2");
    // the current line is the last line used: a value too long for its line pushes the next ones down
    currentLine = 1;
    int l = PrintLine(dc, colon(262), currentLine, 0, 0);
    PrintLine(dc, PrjDashRule(project ? project->title : GwString()), l, 45, 0);
    ++currentLine;
    PrintLine(dc, colon(263), currentLine, 0, 0);
    // Leaves currentLine on the next free line, so the folder below needs no step of its own,
    // unlike the rows printed with PrintLine.
    PrintText(dc, PrjDashRule(project ? project->description : GwString()), 45, usableWidth, 0);
    // the folder right under the last line of the description
    l = PrintLine(dc, colon(194), currentLine, 0, 0);
    PrintLine(dc, project ? project->folder : GwString(), l, 45, 0);
    ++currentLine;
    l = PrintLine(dc, colon(264), currentLine, 0, 0);
    PrintLine(dc, project ? project->path : GwString(), l, 45, 0);
    // Counts from currentLine, so a long description or path pushes the following sections down.
    block(dc, currentLine + 1, kHalf, "AUSDRUCK_1");
    PrintLine(dc, colon(267), 0, 0, 1);
    block(dc, 0, kHalf, "AUSDRUCK_2");
    hardwareOverview(dc);
    block(dc, currentLine + 1, kNoOffset, "AUSDRUCK_1");
    PrintLine(dc, colon(268), 1, 0, 1);
    block(dc, 1, kHalf, "AUSDRUCK_2");
    softwareOverview(dc);
}

void PDCcKProjektDrucken::PrintHardwareBody(GwPrinterDC* dc)
{
    // Lists each slot in detail: a slot with a strand prints its axes with their parameters and
    // its modules, a slot without one prints its fieldbus text. Without a controller only the
    // heading appears.
    currentLine = 0;
    block(dc, 0, kHalf, "AUSDRUCK_1");
    PrintLine(dc, colon(267), 1, 0, 1);
    PDCcKHardware* hw = project ? project->hardware : nullptr;
    PDCcKQMC400* c = hw ? hw->controller : nullptr;
    if (!c)
    {
        ++currentLine;
        return;
    }
    block(dc, 2, kHalf, "AUSDRUCK_2");
    int l = PrintLine(dc, colon(284), 0, 2, 0);
    PrintLine(dc, c->GetName(), l, 50, 0);
    currentLine = std::max(currentLine, 1);
    l = PrintLine(dc, colon(328), currentLine, 2, 0);
    PrintLine(dc, PPrjText(hw->operatingMode == 0 ? 87 : 96), l, 50, 0);
    currentLine = std::max(currentLine, 2);
    const int n = slot_count(c);
    for (int i = 1; i <= n && !pageRefused; ++i)
    {
        // A new block for each slot, begun below whatever the one before it used.
        block(dc, currentLine + 1, kHalf, "AUSDRUCK_2");
        l = PrintLine(dc, GwString(i) + ". " + colon(285), 0, 2, 0);
        PrintLine(dc, module_name(c->modules[i - 1]), l, 50, 0);
        block(dc, currentLine, kHalf, "AUSDRUCK_3");
        if (PDCcKStrang* s = c->strands[i - 1])
        {
            for (PDCcKAchse* a : s->axes)
            {
                if (!a)
                    continue;
                ++currentLine;
                labelAndValue(dc, axis_label(a), currentLine, 10, 1, axis_description(a), 120);
                // The parameter text is a flat row of fields, read in groups: "*****" and a
                // heading take two, a normal row takes label, value and unit. For "*****", "A",
                // "b", "5", "mm" the index goes 0, 2, 5, giving the heading A and one row.
                std::vector<GwString> t = tokens(a->ParameterText(), "\t\r\n");
                for (size_t j = 0; j < t.size() && !pageRefused;)
                {
                    ++currentLine;
                    if (t[j] == "*****")
                    {
                        // a heading
                        if (j + 1 < t.size())
                            PrintLine(dc, t[j + 1], currentLine, 15, 1);
                        j += 2;
                        continue;
                    }
                    // label, value ending at 120, unit
                    l = labelAndValue(dc, t[j], currentLine, 20, 0, j + 1 < t.size() ? t[j + 1] : GwString(),
                                      120);
                    // Placed on the line the value ended on, which may be below the label or on a
                    // new page.
                    if (j + 2 < t.size())
                        PrintLine(dc, t[j + 2], l, 125, 0);
                    j += 3;
                }
            }
            ++currentLine;
            // The number is the module's place in the strand, so a module alone in the second
            // place prints as 2.
            for (int j = 0; j < 2; ++j)
                if (PDCcKRTModul* rt = s->rtModules[j])
                {
                    ++currentLine;
                    labelAndValue(dc, GwString(j + 1) + ". " + colon(286), currentLine, 10, 1, rt->GetName(),
                                  120);
                }
            ++currentLine;
        }
        else
        {
            // Fieldbus text has no units: its fields are read in pairs, and a last label without a
            // value prints alone.
            std::vector<GwString> t = tokens(c->FeldbusText(c->modules[i - 1]), "\t\r\n");
            for (size_t j = 0; j < t.size() && !pageRefused; j += 2)
            {
                ++currentLine;
                labelAndValue(dc, t[j], currentLine, 20, 0, j + 1 < t.size() ? t[j + 1] : GwString(), 120);
            }
        }
    }
    ++currentLine;
}

// ---- program and position list pages ------------------------------------------------------------

void PDCcKProjektDrucken::PrintProgramBody(GwPrinterDC* dc, const GwString& number, const GwString& title,
                                           const GwString& description, const GwString& path,
                                           const GwString& text)
{
    currentLine = 0;
    block(dc, 0, kFull, "AUSDRUCK_2");
    int l = PrintLine(dc, colon(54), 0, 0, 0);
    PrintLine(dc, number, l, 45, 0);
    // Starts half a line below the number's line. Row 0 stays free and the title begins on row 1.
    block(dc, 0, kHalf, "AUSDRUCK_3");
    currentLine = 1;
    l = PrintLine(dc, colon(262), currentLine, 0, 0);
    PrintLine(dc, PrjDashRule(title), l, 45, 0);
    ++currentLine;
    PrintLine(dc, colon(263), currentLine, 0, 0);
    PrintText(dc, PrjDashRule(description), 45, usableWidth, 0);
    // one empty line, then the file
    ++currentLine;
    l = PrintLine(dc, colon(264), currentLine, 0, 0);
    PrintLine(dc, path, l, 45, 0);
    ++currentLine;
    PrintLine(dc, colon(1), currentLine, 0, 0);
    // the program text starts on the next line
    ++currentLine;
    PrintText(dc, text, 0, usableWidth, 0);
}

int PDCcKProjektDrucken::PrintProgramPage(GwPrinterDC* dc, const GwString& number, const GwString& title,
                                          const GwString& description, const GwString& path,
                                          const GwString& text)
{
    // The flag must be set here, since NewPage leaves it alone and finishJob decides by it whether
    // the pages go out.
    if (!NewPage(dc))
    {
        pageRefused = 1;
        return 0;
    }
    PrintProgramBody(dc, number, title, description, path, text);
    return 1;
}

int PDCcKProjektDrucken::PrintProgramPart(GwPrinterDC* dc, int number)
{
    // Reads the program from its file, so edits not yet saved are not on the paper. A return of 0
    // before the page starts leaves pageRefused untouched, and the rest of the project still
    // prints.
    if (!project || !project->editor || !project->editor->op_EditorFenster)
        return 0;
    PCcVKDEditor* e = project->editor->op_EditorFenster->FindEditor(number);
    if (!e || !DinFileExists(e->gwsPfad.str()))
        return 0;
    DinProgramRecord rec;
    if (DinReadProgramHeader(e->gwsPfad.str(), rec) != 1)
        return 0;
    GwString code = rec.code;
    return PrintProgramPage(dc, GwString(rec.number), rec.title, rec.description, e->gwsPfad, code);
}

void PDCcKProjektDrucken::PrintPositionRow(GwPrinterDC* dc, const GwString& row, int line)
{
    // Splits a row at its commas into six columns and a text that keeps its own commas.
    // "1,2,10.00,65536.00,0,0,a,b" prints 1, 2, 10.00, a dash, 0, 0 and "a,b".
    static const double x[] = {0, 15, 35, 55, 75, 95, 115};
    std::string r = row.str();
    size_t at = 0;
    int k = 0;
    // at may equal the length: a row that ends with the comma after its sixth field still reaches
    // the text column and prints a dash there.
    while (k < 7 && at <= r.size())
    {
        if (k == 6)
        {
            // the text: the rest of the row
            GwString t(r.substr(at));
            if (t.is_empty() || t == " " || t == "  ")
                PrintLine(dc, GwString("-"), line, x[6], 0);
            else
            {
                // PrintText starts at currentLine, so it is set to this row first; a long text
                // wraps inside its own column.
                currentLine = line;
                PrintText(dc, t, x[6], usableWidth, 0);
            }
            return;
        }
        size_t comma = r.find(',', at);
        std::string f = r.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? r.size() + 1 : comma + 1;
        if (f.empty())
            continue;
        // This value prints as a dash from the third column on; in the first two it is left as a
        // number.
        if (k >= 2 && (f == "65536" || f == "65536.00"))
            f = "-";
        PrintLine(dc, GwString(f), line, x[k], 0);
        ++k;
    }
}

void PDCcKProjektDrucken::PrintPositionListBody(GwPrinterDC* dc, const GwString& path, const GwString& table)
{
    currentLine = 0;
    block(dc, 0, kFull, "AUSDRUCK_2");
    PrintLine(dc, PPrjText(8), 0, 0, 0);
    block(dc, 0, kFull, "AUSDRUCK_3");
    int l = PrintLine(dc, PPrjText(264) + " : ", 0, 0, 0);
    PrintLine(dc, path, l, 15, 0);
    // Two lines below the path, counted from its last line if the path wrapped.
    int head = std::max(l + 2, currentLine + 2);
    // Text numbers in the order of the columns, which is not their numeric order: 68 heads the
    // text column.
    static const int texts[] = {66, 67, 69, 70, 71, 72, 68};
    static const double x[] = {0, 15, 35, 55, 75, 95, 115};
    for (int i = 0; i < 7; ++i)
        PrintLine(dc, PPrjText(texts[i]), head, x[i], 0);
    currentLine = head + 1; // an empty line under the headings
    std::string t = table.str();
    size_t at = 0;
    while (at < t.size() && !pageRefused)
    {
        size_t lf = t.find('\n', at);
        std::string row = t.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        at = lf == std::string::npos ? t.size() : lf + 1;
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        // The first empty row ends the list; anything after it is not printed.
        if (row.empty())
            break;
        ++currentLine;
        // Tested before the row, because PrintLine would turn the page at the first column only
        // and the other columns would still carry the old line number. NewPage sets currentLine to
        // 1, where the row then goes; the column headings are not repeated.
        if (currentLine > linesPerPage)
        {
            // the row starts the next page whole
            if (!NewPage(dc))
            {
                pageRefused = 1;
                break;
            }
        }
        PrintPositionRow(dc, GwString(row), currentLine);
    }
}

int PDCcKProjektDrucken::PrintPositionListPart(GwPrinterDC* dc, const GwString& path, const GwString& table)
{
    // As with a program page, a refusal is noted here so that finishJob aborts the job.
    if (!NewPage(dc))
    {
        pageRefused = 1;
        return 0;
    }
    PrintPositionListBody(dc, path, table);
    return 1;
}
