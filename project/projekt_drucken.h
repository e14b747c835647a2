// Printing the project documentation: the print concept with its five jobs (the whole project
// after the selection dialog, the project information, the hardware, one program, the position
// list), the page model in millimetres (header and footer bands, numbered body lines) and the
// line, wrap and page-break engine the page layouts are built on.
#pragma once

#include <functional>

#include "framework/pintfobj.h"
#include "gw/gwstring.h"

class GwPrinterDC;
class PDCcKProjekt;
class GwVwProjektDruckenDlg;

class PDCcKProjektDrucken : public PDCcKorvan
{
public:
    PDCcKProjektDrucken(PDCcKProjekt* project, const char* name);
    ~PDCcKProjektDrucken() override;
    PIntfObj* View() override { return nullptr; }
    PIntfObj* InterfaceObject() override { return nullptr; }

    // ---- jobs: 1 printed; 0 cancelled, nothing chosen, or failed (a failure is reported) --------
    int PrintProject();
    int PrintProjectInfo(PDCcKProjekt* project);
    int PrintHardware(PDCcKProjekt* project);
    int PrintProgram(const GwString& number, const GwString& title, const GwString& description,
                     const GwString& path, const GwString& text);
    int PrintPositionList(const GwString& path, const GwString& table);

    // ---- engine ----------------------------------------------------------------------------------
    void SetupPage(GwPrinterDC* dc);
    // 1, or 0 when the device refused the page
    int NewPage(GwPrinterDC* dc);
    void SetBodyFont(GwPrinterDC* dc, double top, const char* font);
    void LinePoint(int line, double dx, double& x, double& y) const;
    // One line of text at body line n; a line beyond the page starts the next page, and a text
    // wider than the room to the right edge goes on on the lines below.
    // Answers the line it printed on (1 after a page break).
    int PrintLine(GwPrinterDC* dc, const GwString& s, int line, double dx, int underline);
    // A text wrapped from dx up to the right limit, from the current line on.
    void PrintText(GwPrinterDC* dc, const GwString& s, double dx, double right, int underline);
    void PrintParagraph(GwPrinterDC* dc, GwString s, double dx, double right, int underline);
    int FitsLine(GwPrinterDC* dc, const GwString& s, double dx, double right);

    // ---- page layouts ----------------------------------------------------------------------------
    void PrintProjectInfoBody(GwPrinterDC* dc);
    void PrintHardwareBody(GwPrinterDC* dc);
    void PrintProgramBody(GwPrinterDC* dc, const GwString& number, const GwString& title,
                          const GwString& description, const GwString& path, const GwString& text);
    int PrintProgramPart(GwPrinterDC* dc, int number);
    int PrintProgramPage(GwPrinterDC* dc, const GwString& number, const GwString& title,
                         const GwString& description, const GwString& path, const GwString& text);
    void PrintPositionListBody(GwPrinterDC* dc, const GwString& path, const GwString& table);
    int PrintPositionListPart(GwPrinterDC* dc, const GwString& path, const GwString& table);
    void PrintPositionRow(GwPrinterDC* dc, const GwString& row, int line);

    // The date the footers show ("%02d.%02d.%04d"), taken when the concept was made.
    const GwString& Date() const { return date; }
    void SetDate(const GwString& d) { date = d; }

    int pageNumber = 0;
    GwString name;
    GwString date;
    double topBand = 15.0;
    double bottomBand = 15.0;
    int linesPerPage = 0;
    int lineAdvance = 0;
    int usableWidth = 0;
    double leftMargin = 0;
    double bodyTop = 0;
    double bodyBottom = 0;
    int currentLine = 0;
    GwVwProjektDruckenDlg* selection = nullptr;
    PDCcKProjekt* project = nullptr;
    // set when the device refused a page inside a body: drawing stops and the job is reported
    int pageRefused = 0;

private:
    // starts a job under its name after the printer dialog; null when cancelled or refused
    GwPrinterDC* beginJob(const char* jobName);
    // ends the job and reports a failure; 1 when the printout is complete
    int finishJob(GwPrinterDC* dc);
    // a job of one body on its first page: begun, the body printed, finished
    int oneBodyJob(const char* jobName, const std::function<void(GwPrinterDC*)>& body);
    void drawHeader(GwPrinterDC* dc);
    bool measure(GwPrinterDC* dc, const char* font, double& h);
    // a block: body top at line L of the block before, plus the offset, in a new font
    void block(GwPrinterDC* dc, int fromLine, int offset, const char* font);
    void hardwareOverview(GwPrinterDC* dc);
    void softwareOverview(GwPrinterDC* dc);
    int rightAt(GwPrinterDC* dc, const GwString& s, int line, double x);
    // A label from dx and its value ending at `right` on the label's first line: the label wraps
    // before the value; beside a value too wide for both, the value takes the next line. Answers
    // the line of the value.
    int labelAndValue(GwPrinterDC* dc, const GwString& label, int line, double dx, int underline,
                      const GwString& value, double right);
    // the right limit of a left-aligned line while set (0: the usable width)
    double lineRight = 0;
};

// A title or description that is empty, " " or "  " prints as "-".
GwString PrjDashRule(const GwString& s);
// A failure of the printer, reported with its reason (the box "MX_I_133").
void PrjReportPrintFailure(const GwString& why);
