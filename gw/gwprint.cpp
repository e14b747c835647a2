// The printer's device, the kit's print dialog and the preview window.
#include "gw/gwprinter.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "gw/gwcore.h"
#include "gw/gwcore_p.h"
#include "gw/gwdc_p.h"
#include "gw/gwrcmgr.h"
#include "gw/gwtest.h"
#include "platform/program.h"

namespace
{
// The preview draws its pages at this resolution.
constexpr int kPreviewDpi = 110;

// What the dialog chose last time: the next dialog opens with it.
struct LastChoice
{
    // The printer's name and the PDF path are kept apart, so choosing one destination does not
    // lose what was entered for the other.
    GwPrinterDC::Destination to = GwPrinterDC::kToPrinter;
    std::string printer;
    std::string pdf;
    GwPrinterDC::Paper paper = GwPrinterDC::kA4;
    bool landscape = false;
    // Set once a dialog has been confirmed; until then new devices and dialogs use their own
    // defaults.
    bool known = false;
};
// One copy for the whole program, shared by all printer devices.
LastChoice& last_choice()
{
    static LastChoice c;
    return c;
}

QPageSize page_size(GwPrinterDC::Paper p)
{
    return QPageSize(p == GwPrinterDC::kA3 ? QPageSize::A3 : QPageSize::A4);
}
} // namespace

// The state behind one printer device. The settings at the top outlast a job; the devices in the
// middle exist only while one runs and are dropped by clear().
struct GwPrinterImpl
{
    GwPrinterDC::Destination to = GwPrinterDC::kToPrinter;
    std::string name; // printer or PDF path
    GwPrinterDC::Paper paper = GwPrinterDC::kA4;
    bool landscape = false;

    std::unique_ptr<QPrinter> printer;
    // The three PDF members build on each other: the writer writes to the buffer, the buffer into
    // these bytes. Declared in this order, they are destroyed from the writer back to the bytes.
    QByteArray pdfBytes;
    std::unique_ptr<QBuffer> pdfBuffer;
    std::unique_ptr<QPdfWriter> pdf;
    std::vector<QImage> pages; // the preview's pages

    // True from a successful start_job() to end_job() or abort_job(). Meanwhile destination, paper
    // and title cannot be changed.
    bool inJob = false;
    bool pageOpen = false;
    // Pages started in the current or last job; it stays readable after the job and goes back to 0
    // at the next start_job().
    int pageCount = 0;
    std::string job;
    std::string title; // what the user reads as the document's name; the job's when empty
    const std::string& shown_title() const { return title.empty() ? job : title; }
    // Why the last step failed, in the user's language. start_job() empties it.
    std::string error;
    // A fault ordered by a test: 0 refuses the job, a number above 0 refuses that page and those
    // after it, a negative number refuses nothing.
    int failPage = -1;
    bool failEnd = false;

    void clear()
    {
        // The writer goes before its buffer and the buffer before its bytes, since each still uses
        // the next. Pages, page count and error text are left for the caller to keep or clear.
        printer.reset();
        pdf.reset();
        pdfBuffer.reset();
        pdfBytes.clear();
        inJob = false;
        pageOpen = false;
    }
    QImage new_preview_page() const
    {
        // Qt gives the upright size, so landscape swaps the sides. A4 is 210 x 297 mm, which at
        // 110 dots per inch makes an image of 909 x 1286 pixels.
        QSizeF mm = page_size(paper).size(QPageSize::Millimeter);
        if (landscape)
            mm.transpose();
        QImage img((int)(mm.width() / 25.4 * kPreviewDpi), (int)(mm.height() / 25.4 * kPreviewDpi),
                   QImage::Format_RGB32);
        // Tells the painter the image's resolution, so that fonts sized in points come out in
        // proportion to the paper.
        img.setDotsPerMeterX((int)(kPreviewDpi / 0.0254));
        img.setDotsPerMeterY((int)(kPreviewDpi / 0.0254));
        // A new QImage has undefined pixels until it is filled.
        img.fill(Qt::white);
        return img;
    }
};

// ---- the kit's own labels -----------------------------------------------------------------------

namespace
{
// A label of the print dialog, the preview or a printer message, in the chosen language; a label
// with "%s" or "%d" gets the argument filled in.
std::string label(const char* name, const char* english, const std::vector<GwFmtArg>& args = {})
{
    // The English text is the fallback when the resources have no text under this name. Without
    // arguments the text does not pass through gw_format, so a percent sign in it stays as it is.
    std::string t = gw_def_mgr()->control_text("DF_PRINT_LABELS", name);
    if (t.empty())
        t = english;
    return args.empty() ? t : gw_format(t, args);
}
QString qlabel(const char* name, const char* english, const std::vector<GwFmtArg>& args = {})
{
    return gw_qs(label(name, english, args));
}
} // namespace

// ---- the preview window ------------------------------------------------------------------------

namespace
{
// Shows one page at a time, scaled to the chosen zoom. Buttons and zoom box all lead to
// show_page(), which brings picture, page label and buttons up to date together.
class GwPreviewWindow : public QDialog
{
public:
    // The list of pages is copied, but QImage shares its pixels between copies, so this costs
    // little memory.
    GwPreviewWindow(QWidget* parent, const std::string& job, const std::vector<QImage>& p)
        : QDialog(parent), pages(p)
    {
        setObjectName("IDD_PRINTPREVIEW");
        setWindowTitle(qlabel("LB_PREVIEW", "Print preview - %s", {job}));
        auto* v = new QVBoxLayout(this);
        auto* bar = new QHBoxLayout;
        prev = new QPushButton(qlabel("LB_PREVIOUS", "< Previous page"));
        next = new QPushButton(qlabel("LB_NEXT", "Next page >"));
        zoom = new QComboBox;
        // The order has to match the factors in show_page(), which are looked up by this index.
        zoom->addItems({qlabel("LB_FIT_WIDTH", "Fit width"), "50 %", "75 %", "100 %", "150 %"});
        label = new QLabel;
        auto* close = new QPushButton(qlabel("LB_CLOSE", "Close"));
        bar->addWidget(prev);
        bar->addWidget(next);
        bar->addWidget(label);
        bar->addStretch();
        bar->addWidget(new QLabel(qlabel("LB_ZOOM", "Zoom:")));
        bar->addWidget(zoom);
        bar->addWidget(close);
        v->addLayout(bar);
        area = new QScrollArea;
        area->setAlignment(Qt::AlignHCenter);
        area->setBackgroundRole(QPalette::Dark);
        picture = new QLabel;
        area->setWidget(picture);
        v->addWidget(area, 1);
        connect(prev, &QPushButton::clicked, this, [this]() { show_page(page - 1); });
        connect(next, &QPushButton::clicked, this, [this]() { show_page(page + 1); });
        // Connected after the entries were added: filling the box changes its index and would
        // otherwise call show_page() before the picture label exists.
        connect(zoom, &QComboBox::currentIndexChanged, this, [this]() { show_page(page); });
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        resize(760, 900);
        show_page(0);
    }
    void show_page(int n)
    {
        // With no pages there is no image to index, so this returns before the page number is
        // worked out.
        if (pages.empty())
        {
            label->setText(qlabel("LB_NO_PAGES", "No pages"));
            prev->setEnabled(false);
            next->setEnabled(false);
            return;
        }
        // Keeps the number within the list, so the buttons can pass page - 1 or page + 1
        // unchecked: with 5 pages, 5 becomes 4 and -1 becomes 0.
        page = n < 0 ? 0 : n >= (int)pages.size() ? (int)pages.size() - 1 : n;
        // Indexed by the zoom box; 0 stands for fitting the width. A box without a selection is
        // treated the same way.
        static const double factors[] = {0, 0.5, 0.75, 1.0, 1.5};
        double f = factors[zoom->currentIndex() < 0 ? 0 : zoom->currentIndex()];
        const QImage& img = pages[page];
        if (f == 0)
        {
            // Leaves 20 pixels free beside the page. A viewport 740 wide shows a 909 pixel page at
            // 720 / 909, about 0.79; one of 70 pixels or less falls back to full size.
            int w = area->viewport()->width() - 20;
            f = w > 50 ? (double)w / img.width() : 1.0;
        }
        // Scaled from the original page each time, so changing the zoom back and forth does not
        // blur it.
        QImage shown = img.scaledToWidth((int)(img.width() * f), Qt::SmoothTransformation);
        picture->setPixmap(QPixmap::fromImage(shown));
        // The scroll area does not resize its widget by itself, so the label has to follow the
        // picture for the scroll bars to fit.
        picture->resize(shown.size());
        label->setText(qlabel("LB_PAGE_OF", "Page %d of %d", {page + 1, (int)pages.size()}));
        prev->setEnabled(page > 0);
        next->setEnabled(page + 1 < (int)pages.size());
    }

private:
    std::vector<QImage> pages;
    int page = 0;
    QPushButton *prev, *next;
    QComboBox* zoom;
    QLabel* label;
    QScrollArea* area;
    QLabel* picture;
};

void run_preview(const std::string& job, const std::vector<QImage>& pages)
{
    GwPreviewWindow w(nullptr, job, pages);
    // In a test the window is shown without a modal loop. The queued action gets no object, as
    // this window has no GwCore, and finds it through the registered pointer instead.
    if (gwtest::enabled())
    {
        gwtest::Shown s;
        s.resource = "IDD_PRINTPREVIEW";
        s.text = job;
        // The record's result is the number of pages, so a test can check it.
        s.result = (int)pages.size();
        gwtest::Action a;
        w.show();
        gwtest::set_preview_window(&w);
        gw_process_events();
        s.answered = gwtest::take("IDD_PRINTPREVIEW", a);
        if (s.answered)
            a(nullptr);
        // Withdrawn before the window, a local object, is destroyed at the return.
        gwtest::set_preview_window(nullptr);
        gwtest::record(s);
        return;
    }
    w.exec();
}

// ---- the print dialog --------------------------------------------------------------------------

class GwPrintDialog : public QDialog
{
public:
    // Builds the dialog and fills it from the last choice; it changes nothing outside itself.
    // runDialog() reads the widgets once it is confirmed.
    explicit GwPrintDialog(QWidget* parent) : QDialog(parent)
    {
        setObjectName("IDD_PRINTDIALOG");
        setWindowTitle(qlabel("LB_PRINT", "Print"));
        auto* g = new QGridLayout(this);
        toPrinter = new QRadioButton(qlabel("LB_TO_PRINTER", "&Printer:"));
        toPdf = new QRadioButton(qlabel("LB_TO_PDF", "PDF &file:"));
        toPreview = new QRadioButton(qlabel("LB_TO_PREVIEW", "Pre&view on the screen"));
        auto* grp = new QButtonGroup(this);
        grp->addButton(toPrinter);
        grp->addButton(toPdf);
        grp->addButton(toPreview);
        printers = new QComboBox;
        const QStringList names = QPrinterInfo::availablePrinterNames();
        printers->addItems(names);
        QString def = QPrinterInfo::defaultPrinterName();
        // Only a first suggestion: the printer used last replaces it further down if it is still
        // installed.
        if (!def.isEmpty())
            printers->setCurrentText(def);
        file = new QLineEdit;
        file->setMinimumWidth(320);
        auto* browse = new QPushButton(qlabel("LB_BROWSE", "&Browse..."));
        paper = new QComboBox;
        paper->addItems({"A4", "A3"});
        orientation = new QComboBox;
        orientation->addItems({qlabel("LB_PORTRAIT", "Portrait"), qlabel("LB_LANDSCAPE", "Landscape")});
        g->addWidget(toPrinter, 0, 0);
        g->addWidget(printers, 0, 1, 1, 2);
        g->addWidget(toPdf, 1, 0);
        g->addWidget(file, 1, 1);
        g->addWidget(browse, 1, 2);
        g->addWidget(toPreview, 2, 0, 1, 3);
        g->addWidget(new QLabel(qlabel("LB_PAPER", "Paper:")), 3, 0);
        g->addWidget(paper, 3, 1, 1, 2);
        g->addWidget(new QLabel(qlabel("LB_ORIENTATION", "Orientation:")), 4, 0);
        g->addWidget(orientation, 4, 1, 1, 2);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        g->addWidget(box, 5, 0, 1, 3);
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browse, &QPushButton::clicked, this,
                [this]()
                {
                    // Starts from the path already in the field, and a file picked here also
                    // switches the destination to PDF.
                    QFileDialog fd(this, qlabel("LB_PDF_FILE", "PDF file"), file->text(),
                                   qlabel("LB_PDF_FILES", "PDF files") + " (*.pdf)");
                    fd.setOption(QFileDialog::DontUseNativeDialog);
                    // the overwrite question comes once, when the dialog is confirmed
                    fd.setOption(QFileDialog::DontConfirmOverwrite);
                    fd.setAcceptMode(QFileDialog::AcceptSave);
                    // A name picked without an extension gets one: "plan" becomes "plan.pdf". A
                    // path typed straight into the dialog's field is not completed.
                    fd.setDefaultSuffix("pdf");
                    if (fd.exec() == QDialog::Accepted && !fd.selectedFiles().isEmpty())
                    {
                        file->setText(fd.selectedFiles().first());
                        toPdf->setChecked(true);
                    }
                });

        const LastChoice& c = last_choice();
        // On a machine without printers that choice is disabled, and a printer destination becomes
        // the PDF file.
        toPrinter->setEnabled(!names.isEmpty());
        printers->setEnabled(!names.isEmpty());
        GwPrinterDC::Destination to = c.known ? c.to : GwPrinterDC::kToPrinter;
        if (to == GwPrinterDC::kToPrinter && names.isEmpty())
            to = GwPrinterDC::kToPdfFile;
        (to == GwPrinterDC::kToPrinter   ? toPrinter
         : to == GwPrinterDC::kToPdfFile ? toPdf
                                         : toPreview)
            ->setChecked(true);
        // A remembered printer that is no longer installed is passed over, which leaves the
        // system's default selected.
        if (!c.printer.empty() && names.contains(gw_qs(c.printer)))
            printers->setCurrentText(gw_qs(c.printer));
        file->setText(c.pdf.empty() ? QDir::homePath() + "/tamsio.pdf" : gw_qs(c.pdf));
        paper->setCurrentIndex(c.paper == GwPrinterDC::kA3 ? 1 : 0);
        orientation->setCurrentIndex(c.landscape ? 1 : 0);
    }
    // Public because runDialog() reads the choices from them directly.
    QRadioButton *toPrinter, *toPdf, *toPreview;
    QComboBox* printers;
    QLineEdit* file;
    QComboBox *paper, *orientation;
};
} // namespace

// ---- the device ----------------------------------------------------------------------------------

GwPrinterDC::GwPrinterDC() : pr(new GwPrinterImpl)
{
    // A new device starts with what was confirmed last, so it can print without a dialog. A
    // preview is given the PDF path as its name too, which start_job() does not use for it.
    const LastChoice& c = last_choice();
    if (c.known)
    {
        pr->to = c.to;
        pr->name = c.to == kToPrinter ? c.printer : c.pdf;
        pr->paper = c.paper;
        pr->landscape = c.landscape;
    }
}
GwPrinterDC::~GwPrinterDC()
{
    // A job still running is ended first: its painter has to stop before the printer, writer or
    // image it draws on is deleted with the implementation.
    abort_job();
    delete pr;
}

namespace
{
// One question for all devices; while it is null an existing PDF file is not asked about.
GwPrinterDC::OverwriteQuestion g_overwrite = nullptr;
}
void GwPrinterDC::set_overwrite_question(OverwriteQuestion ask)
{
    g_overwrite = ask;
}

int GwPrinterDC::dialog(GwCore* parent)
{
    // Repeats until the choice is settled. If the confirmed PDF file exists, the question decides:
    // 1 accepts it, 0 brings the print dialog back for another name, and any other answer cancels.
    for (;;)
    {
        const int r = runDialog(parent);
        if (r != 1 || pr->to != kToPdfFile || !g_overwrite || pr->name.empty() ||
            !QFileInfo::exists(gw_qs(pr->name)))
            return r;
        const int a = g_overwrite(pr->name.c_str(), parent);
        if (a == 1)
            return 1;
        if (a != 0)
            return 0;
    }
}

int GwPrinterDC::runDialog(GwCore* parent)
{
    // The destination cannot change under a running job, so the dialog does not open then.
    if (pr->inJob)
        return 0;
    GwPrintDialog dlg(parent ? (QWidget*)parent->window() : nullptr);
    // In a test the dialog is built, so that its texts can be recorded, but not run. An answer
    // sets only the destination; paper and last choice stay as they were.
    if (gwtest::enabled())
    {
        gwtest::Shown s;
        s.resource = "IDD_PRINTDIALOG";
        s.texts = gw_shown_texts(&dlg);
        std::string answer;
        if (!gwtest::take_print(answer))
        {
            s.result = -1;
            gwtest::record(s);
            return 0;
        }
        s.answered = true;
        s.text = answer;
        // An empty answer stands for Cancel.
        s.result = answer.empty() ? 0 : 1;
        gwtest::record(s);
        if (answer.empty())
            return 0;
        // "preview:" selects the preview, "printer:" is followed by the printer's name, which
        // starts after those 8 characters, and anything else is taken as a PDF path.
        if (answer == "preview:")
            set_destination(kToPreview);
        else if (answer.rfind("printer:", 0) == 0)
            set_destination(kToPrinter, answer.substr(8).c_str());
        else
            set_destination(kToPdfFile, answer.c_str());
        return 1;
    }
    if (dlg.exec() != QDialog::Accepted)
        return 0;
    Destination to = dlg.toPrinter->isChecked() ? kToPrinter
                     : dlg.toPdf->isChecked()   ? kToPdfFile
                                                : kToPreview;
    std::string name = to == kToPrinter   ? gw_qs(dlg.printers->currentText())
                       : to == kToPdfFile ? gw_qs(dlg.file->text().trimmed())
                                          : std::string();
    set_destination(to, name.c_str());
    set_paper(dlg.paper->currentIndex() == 1 ? kA3 : kA4, dlg.orientation->currentIndex() == 1);
    // Remembered only after a real confirmation. A name is stored only for its own destination, so
    // a preview leaves the printer and the path as they were.
    LastChoice& c = last_choice();
    c.known = true;
    c.to = to;
    if (to == kToPrinter)
        c.printer = name;
    if (to == kToPdfFile)
        c.pdf = name;
    c.paper = pr->paper;
    c.landscape = pr->landscape;
    return 1;
}

void GwPrinterDC::set_destination(Destination to, const char* name)
{
    // A call during a job is ignored without a message.
    if (pr->inJob)
        return;
    pr->to = to;
    pr->name = name ? name : "";
}
GwPrinterDC::Destination GwPrinterDC::destination() const
{
    return pr->to;
}
const std::string& GwPrinterDC::output_name() const
{
    return pr->name;
}
void GwPrinterDC::set_paper(Paper paper, bool landscape)
{
    if (pr->inJob)
        return;
    pr->paper = paper;
    pr->landscape = landscape;
}
double GwPrinterDC::paper_width_mm() const
{
    // Qt's size is the upright one, so landscape returns the other side: A4 landscape is 297 mm
    // wide and 210 mm high.
    QSizeF s = page_size(pr->paper).size(QPageSize::Millimeter);
    return pr->landscape ? s.height() : s.width();
}
double GwPrinterDC::paper_height_mm() const
{
    QSizeF s = page_size(pr->paper).size(QPageSize::Millimeter);
    return pr->landscape ? s.width() : s.height();
}
bool GwPrinterDC::landscape() const
{
    return pr->landscape;
}

void GwPrinterDC::set_title(const char* title)
{
    // Has to be set before start_job(), which hands it to the device as the document's name. Empty
    // or null means the job's name is shown.
    if (!pr->inJob)
        pr->title = title ? title : "";
}

int GwPrinterDC::start_job(const char* name)
{
    // One job at a time; this refusal leaves the error text as it was.
    if (pr->inJob)
        return 0;
    pr->job = name ? name : "";
    pr->error.clear();
    pr->pageCount = 0;
    pr->pages.clear();
    // Asks for a test's faults anew at each job.
    gwtest::printer_fault(pr->failPage, pr->failEnd);
    if (pr->failPage == 0)
    {
        pr->error = label("LB_JOB_REFUSED", "The printer does not accept the job.");
        return 0;
    }
    // No margins, so the PDF page covers the whole sheet. Only the PDF writer takes this layout;
    // the printer is given size and orientation separately.
    QPageLayout layout(page_size(pr->paper), pr->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
    QPaintDevice* dev = nullptr;
    switch (pr->to)
    {
    case kToPdfFile:
    {
        if (pr->name.empty())
        {
            pr->error = label("LB_NO_PDF_NAME", "No PDF file is named.");
            return 0;
        }
        // The PDF is built in memory and reaches the disk in end_job(), so an aborted job leaves
        // an existing file untouched.
        pr->pdfBuffer = std::make_unique<QBuffer>(&pr->pdfBytes);
        pr->pdfBuffer->open(QIODevice::WriteOnly);
        pr->pdf = std::make_unique<QPdfWriter>(pr->pdfBuffer.get());
        pr->pdf->setPageLayout(layout);
        pr->pdf->setResolution(600);
        pr->pdf->setTitle(Q(pr->shown_title().c_str()));
        pr->pdf->setCreator("Tamsio");
        dev = pr->pdf.get();
        break;
    }
    case kToPrinter:
    {
        pr->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (!pr->name.empty())
            pr->printer->setPrinterName(Q(pr->name.c_str()));
        pr->printer->setPageSize(page_size(pr->paper));
        pr->printer->setPageOrientation(pr->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        pr->printer->setDocName(Q(pr->shown_title().c_str()));
        // Without a usable printer QPrinter may switch to writing a PDF itself; checking for the
        // native format turns that into an error.
        if (!pr->printer->isValid() || pr->printer->outputFormat() != QPrinter::NativeFormat)
        {
            pr->error = pr->name.empty() ? label("LB_NO_PRINTER", "No printer is set up on this machine.")
                                         : label("LB_PRINTER_UNREACHABLE",
                                                 "The printer \"%s\" cannot be reached.", {pr->name});
            // Drops the unusable printer, so that no device is left over and resolution() does not
            // ask it.
            pr->clear();
            return 0;
        }
        dev = pr->printer.get();
        break;
    }
    case kToPreview:
        // The painter needs an image to begin on, so the first page is made here and not in
        // start_page().
        pr->pages.push_back(pr->new_preview_page());
        dev = &pr->pages.back();
        break;
    }
    d->done();
    d->device = dev;
    d->painter = std::make_unique<QPainter>();
    // On failure the painter, the device pointer and the pages are all taken back, so a later
    // start_job() begins afresh.
    if (!d->painter->begin(dev))
    {
        d->painter.reset();
        d->device = nullptr;
        pr->error = pr->to == kToPrinter ? label("LB_PRINTER_NO_START",
                                                 "The printer \"%s\" does not start the job.", {pr->name})
                                         : label("LB_JOB_NO_START", "The job cannot be started.");
        pr->clear();
        pr->pages.clear();
        return 0;
    }
    d->painter->setRenderHint(QPainter::Antialiasing, true);
    d->painter->setRenderHint(QPainter::TextAntialiasing, true);
    d->locks = 1; // the painter stays open for the whole job
    // Set last, so every failed start above leaves the device outside a job.
    pr->inJob = true;
    return 1;
}

int GwPrinterDC::start_page()
{
    // Pages do not nest: end_page() has to come before the next start_page().
    if (!pr->inJob || pr->pageOpen)
        return 0;
    // The count plus one is the page about to start. With a fault at 2 the first page passes (1 is
    // below 2) and the second is refused.
    if (pr->failPage > 0 && pr->pageCount + 1 >= pr->failPage)
    {
        pr->error = label("LB_PAGE_REFUSED", "The printer refuses a new page.");
        return 0;
    }
    // The first page already exists from the start of the job; only later ones have to be
    // requested.
    if (pr->pageCount > 0)
    {
        bool ok = true;
        if (pr->pdf)
            ok = pr->pdf->newPage();
        else if (pr->printer)
            ok = pr->printer->newPage();
        else
        {
            // The painter has to leave the old image before the list grows, as growing can move
            // the images in memory. begin() then resets the painter, so the drawing hint is set
            // again, and pen and font have to be chosen anew.
            d->painter->end();
            pr->pages.push_back(pr->new_preview_page());
            d->device = &pr->pages.back();
            ok = d->painter->begin(d->device);
            d->painter->setRenderHint(QPainter::Antialiasing, true);
        }
        if (!ok)
        {
            // A refused page is not counted or opened, but the job goes on until end_job() or
            // abort_job().
            pr->error = label("LB_PAGE_REFUSED", "The printer refuses a new page.");
            return 0;
        }
    }
    pr->pageCount++;
    pr->pageOpen = true;
    return 1;
}
int GwPrinterDC::end_page()
{
    if (!pr->pageOpen)
        return 0;
    // Only marks the page as done; the device moves to a new sheet at the next start_page().
    pr->pageOpen = false;
    return 1;
}

int GwPrinterDC::end_job()
{
    if (!pr->inJob)
        return 0;
    // A page still open is closed along with the job.
    pr->pageOpen = false;
    d->locks = 0;
    if (d->painter)
    {
        // The painter has to end while its device still exists, and before the PDF is completed
        // below.
        d->painter->end();
        d->painter.reset();
    }
    d->device = nullptr;
    int ok = 1;
    // A fault ordered by a test takes the place of the real ending: no PDF is written, and a real
    // printer job is aborted.
    if (pr->failEnd)
    {
        pr->error = label("LB_PRINTER_STOPPED", "The printer stopped before the job was finished.");
        if (pr->printer)
            pr->printer->abort();
        ok = 0;
    }
    else if (pr->to == kToPdfFile)
    {
        pr->pdf.reset(); // finishes the document into the buffer
        // Closed before the finished bytes are read from the array behind it.
        pr->pdfBuffer->close();
        if (!pf::write_file_atomic(pr->name, pr->pdfBytes.toStdString()))
        {
            pr->error = label("LB_PDF_NOT_WRITTEN", "The PDF file %s cannot be written.", {pr->name});
            ok = 0;
        }
    }
    else if (pr->to == kToPrinter)
    {
        // Asked after the painter has ended, so errors raised while finishing are seen too.
        if (pr->printer->printerState() == QPrinter::Error ||
            pr->printer->printerState() == QPrinter::Aborted)
        {
            pr->error = label("LB_PRINTER_ERROR", "The printer \"%s\" reported an error.", {pr->name});
            ok = 0;
        }
    }
    // The pages are taken out and the job is cleared before the preview opens. Its loop runs other
    // callbacks, and a job started from one of them would empty the list in use.
    std::vector<QImage> pages;
    pages.swap(pr->pages);
    pr->clear();
    if (ok && pr->to == kToPreview)
        run_preview(pr->shown_title(), pages);
    return ok;
}

void GwPrinterDC::abort_job()
{
    if (!pr->inJob)
        return;
    d->locks = 0;
    // Aborted before the painter ends, since ending it first would let the printer finish the
    // document.
    if (pr->printer)
        pr->printer->abort();
    if (d->painter)
    {
        d->painter->end();
        d->painter.reset();
    }
    d->device = nullptr;
    // clear() leaves the preview's pages alone, so they are dropped here. The page count and the
    // error text stay readable.
    pr->pages.clear();
    pr->clear();
}

bool GwPrinterDC::in_job() const
{
    return pr->inJob;
}
int GwPrinterDC::page_count() const
{
    return pr->pageCount;
}
const std::string& GwPrinterDC::job_name() const
{
    return pr->job;
}
const std::string& GwPrinterDC::error() const
{
    return pr->error;
}
int GwPrinterDC::resolution() const
{
    // Known only while a job has a device, as clear() drops printer and writer: 600 for a PDF, the
    // printer's own value on paper, 110 for a preview, and 0 outside a job.
    if (pr->pdf)
        return pr->pdf->resolution();
    if (pr->printer)
        return pr->printer->resolution();
    if (!pr->pages.empty())
        return kPreviewDpi;
    return 0;
}
