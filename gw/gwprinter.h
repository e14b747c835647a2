// The printer's drawing device: the same drawing operations as a drawing area's device, on paper.
// A job goes to a printer, into a PDF file or into the preview window; the kit's print dialog
// chooses which, with the paper and its orientation.
#pragma once

#include <string>

#include "gw/gwdc.h"

class GwCore;
struct GwPrinterImpl;

class GwPrinterDC : public GwBaseDC
{
public:
    enum Destination
    {
        kToPrinter,
        kToPdfFile,
        kToPreview
    };
    enum Paper
    {
        kA4,
        kA3
    };

    GwPrinterDC();
    ~GwPrinterDC() override;

    // The kit's print dialog under the parent window; 1 when accepted, 0 when cancelled.
    int dialog(GwCore* parent);
    // Asked when the dialog names a PDF file that exists already: 1 writes over it, 0 shows the
    // dialog again, any other answer cancels. Without a question an existing file is replaced.
    using OverwriteQuestion = int (*)(const char* path, GwCore* parent);
    static void set_overwrite_question(OverwriteQuestion ask);
    // Chooses the output without a dialog; the PDF file is written when the job ends.
    void set_destination(Destination to, const char* printerOrFile = "");
    Destination destination() const;
    const std::string& output_name() const; // printer name or PDF path
    void set_paper(Paper paper, bool landscape = false);
    double paper_width_mm() const;
    double paper_height_mm() const;
    bool landscape() const;

    // The title the document carries where the user reads it (a PDF file's title, the print
    // queue, the preview's caption); the job's name where none is set. Set before start_job.
    void set_title(const char* title);
    // Job and page brackets; start_job and start_page answer 0 when the device refuses.
    int start_job(const char* name);
    int start_page();
    int end_page();
    // 0 when the output could not be finished (the PDF file not written, the printer failed).
    int end_job();
    // Drops the job: nothing reaches the printer or the file.
    void abort_job();
    bool in_job() const;
    int page_count() const;
    const std::string& job_name() const;
    // Why the last start or end failed, for the user.
    const std::string& error() const;

    // Device resolution in dots per inch (the printable area is dev_width() x dev_height()).
    int resolution() const;

private:
    int runDialog(GwCore* parent);
    GwPrinterImpl* pr;
};
