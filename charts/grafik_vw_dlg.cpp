/*
 * Fills the controls of the chart's legend, axis and curve dialogs and, on OK, carries their
 * contents back. The axis dialog makes a page per Y axis and has one set of control pointers,
 * which is bound to a page before that page is filled or read; OK walks through the pages, binding
 * and writing back one after the other. The curve dialog copies the curves' attributes into
 * records when it is built, edits these as the list selection moves, and hands them to the curves
 * on OK. Controls are looked up when a dialog is filled or shown, so that step has to come before
 * the handlers that use them. The code that ran the dialog deletes it and redraws the chart.
 */
#include "charts/grafik_vw_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_vw.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwdc.h"

namespace
{
// a stored colour name has at most this many characters
constexpr std::size_t kColourNameMax = 19;

// A missing value set, or one with nothing selected, gives an empty name. An item text of 25
// characters comes back as its first 19.
std::string colourOf(GwCore* valueSet)
{
    const int i = valueSet ? valueSet->selected_item() : -1;
    std::string c = i >= 0 ? valueSet->item_text(i).str() : std::string();
    return c.substr(0, kColourNameMax);
}

// A name that the value set doesn't hold falls back to item 0, the first colour.
void selectColour(GwCore* valueSet, const std::string& colour)
{
    if (!valueSet)
        return;
    const int i = valueSet->item_pos(colour.c_str());
    valueSet->select_item(i >= 0 ? i : 0);
}

// the buttons of the axis and curve attribute dialogs, its curve list and width slider, by the
// names their descriptions give them
using AD = GwVwGrafikAchsenDlg;
using KD = GwVwKurvenAttributeDlg;
const GwFuncDesc kRows[] = {{"GwVwGrafikAchsenDlg::Activate_CB", Trampoline<AD, &AD::Activate>},
                            {"GwVwKurvenAttributeDlg::Activate_CB", Trampoline<KD, &KD::Activate>},
                            {"GwVwKurvenAttributeDlg::Select_CB", Trampoline<KD, &KD::Select>},
                            {"GwVwKurvenAttributeDlg::Position_CB", Trampoline<KD, &KD::Position>},
                            {nullptr, nullptr}};
// The comma expression turns the call into an initialiser, so the rows join the table as a side
// effect of setting up this constant, without a call from elsewhere.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(GraphicsCallbackTable, kRows), true);

// The page is looked up through the frame the button sits in, so one function serves both dialogs.
// A control without a frame shows nothing.
void help(GwCore* c)
{
    GwCore* f = c ? c->frame() : nullptr;
    if (f)
        f->show_help(2, f->help_id().c_str());
}

// The buttons of both attribute dialogs: OK writes back what the dialog holds and closes it,
// Cancel closes it, Help shows its page.
template <class Apply> int answerButton(GwCore* window, GwCore* c, Apply apply)
{
    // A null control gives an empty id, which matches none of the buttons, so the call then does
    // nothing.
    const std::string id = c ? c->id().str() : std::string();
    if (id == "PB_OK")
        apply();
    // The window is just hidden. This handler still runs inside the dialog object, which the code
    // that ran it deletes once the modal run has returned.
    if ((id == "PB_OK" || id == "PB_ABBRUCH") && window)
        window->hide();
    else if (id == "PB_HILFE")
        help(c);
    return 1;
}
} // namespace

// ---- legend -----------------------------------------------------------------------------------------

GwVwDLegende::GwVwDLegende(const char* name, GwCore* parent, PCcVKGrafik* v)
    : GwVwDialog(name, parent, nullptr), view(v)
{
    // OK and Cancel go to the base class's handlers here, not through answerButton; this class
    // adds Fill and Apply.
    if (GwCore* w = Core())
    {
        w->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
        if (GwCore* b = w->child("PB_OK"))
            b->set_callback(GwCB_ACTIVATE, GwCallback(Trampoline<GwVwDialog, &GwVwDialog::Ok>), GwUD());
        if (GwCore* b = w->child("PB_ABBRUCH"))
            b->set_callback(GwCB_ACTIVATE, GwCallback(Trampoline<GwVwDialog, &GwVwDialog::Cancel>), GwUD());
    }
}

// Looks the control up and keeps it for Apply, which writes nothing if this hasn't run or found no
// TX_LEGENDE.
int GwVwDLegende::Fill(int)
{
    text = FindControl("TX_LEGENDE");
    if (text && view)
        text->set_text(view->LegendText().c_str());
    return 1;
}

int GwVwDLegende::Apply()
{
    if (text && view)
        view->SetLegendText(text->text().str());
    return 1;
}

// ---- axes -------------------------------------------------------------------------------------------

GwVwGrafikAchsenDlg::GwVwGrafikAchsenDlg(const char* name, GwCore* parent, PCcVKGrafik* v, OAchse* a)
    : GwView(GwString(name), parent), axis(a), view(v)
{
    // The axis passed in just decides which page Create brings up; ShowPage replaces it with the
    // axis of the page on show. Null, as from the popup, opens the X page.
    GwCore* w = Core();
    if (!w)
        return;
    w->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
    w->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
}

int GwVwGrafikAchsenDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* w = Core();
    // Once tabs is set the pages exist, and a second create event must not copy them again.
    if (!view || !w || tabs)
        return 1;
    tabs = w->child("TC_ACHSEN");
    GwCore* last = tabs ? tabs->child("TP_X_ACHSE") : nullptr;
    if (!last)
        return 1;
    GwCore* select = last;
    std::string yText = G_op_TextMgr ? G_op_TextMgr->GetText(48).str() : std::string();
    // Besides giving a title, the fallback makes sure there is a first character for the next step
    // to overwrite.
    if (yText.empty())
        yText = "Y axis";
    yText[0] = 'y';
    for (int i = 0; i < 3; ++i)
    {
        OYAchse* y = view->YAxis(i);
        if (!y)
            continue;
        // Name and title carry the slot number, not the position of the tab. With axes in slots 0
        // and 2 the pages are TP_Y1_ACHSE and TP_Y3_ACHSE, at orders 1 and 2; ShowPage counts its
        // way back from order to slot.
        GwCore* page = last->copy(tabs, ("TP_Y" + std::to_string(i + 1) + "_ACHSE").c_str());
        if (!page)
            break;
        page->set_text((std::to_string(i + 1) + ". " + yText).c_str());
        if (axis == y)
            select = page;
        last = page;
    }
    // Set after the loop, because PageSelected ends in ShowPage, which overwrites the axis that
    // the loop compares with.
    tabs->set_callback(
        GwCB_SELECT, GwCallback(Trampoline<GwVwGrafikAchsenDlg, &GwVwGrafikAchsenDlg::PageSelected>), GwUD());
    if (tabs->active_page() != select)
        ActivatePage(select);
    return 1;
}

// Binds the page that Create left active, so that the control pointers are in place before the
// user changes page.
int GwVwGrafikAchsenDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (tabs)
        ShowPage(tabs->active_page());
    return 1;
}

int GwVwGrafikAchsenDlg::PageSelected(GwCore*, GwEvent*, const GwUD&)
{
    if (tabs)
        ShowPage(tabs->active_page());
    return 1;
}

void GwVwGrafikAchsenDlg::ShowPage(GwCore* page)
{
    if (!page || !view || !page->is_subclass(GwTABPAGE_CLASS))
        return;
    const int order = page->order();
    // the pages after the X axis's stand for the Y axes that are there, in slot order
    axis = nullptr;
    // With Y axes in slots 0 and 2, order 2 passes over the empty slot: k becomes 1 at i = 0 and 2
    // at i = 2, which gives YAxis(2). If no axis fits the order, axis stays null and FillPage and
    // ApplyPage leave the page alone.
    if (order == 0)
        axis = view->XAxis();
    else
        for (int i = 0, k = 0; i < 3 && !axis; ++i)
            if (view->YAxis(i) && ++k == order)
                axis = view->YAxis(i);
    lastPage = page;
    min = page->child("FB_MIN");
    max = page->child("FB_MAX");
    autoscale = page->child("TB_AUTOSKALIERUNG");
    linear = page->child("RB_LINEAR");
    logarithmic = page->child("RB_LOGARITHMISCH");
    label = page->child("FB_LABEL");
    unit = page->child("FB_UNIT");
    colours = page->child("VS_FARBEN");
    // A page filled before keeps what the user typed; filling it again on return would put the
    // axis's values over the edits. The callbacks below are likewise set once per page.
    if (std::find(filled.begin(), filled.end(), page) != filled.end())
        return;
    for (GwCore* f : {min, max})
        if (f)
            f->set_callback(GwCB_KEY, GwCallback(GwView_Key_CB), GwUD());
    if (colours)
        colours->set_callback(GwCB_KEY, GwCallback(Trampoline<GwView, &GwView::ValueSetKey>), GwUD());
    FillPage();
    filled.push_back(page);
}

void GwVwGrafikAchsenDlg::FillPage()
{
    if (!axis)
        return;
    // One decimal more than the axis has. This comes before SetNumber, which formats with the
    // field's own precision.
    for (GwCore* f : {min, max})
        if (f)
            f->set_precision(axis->Decimals() + 1);
    SetNumber(min, axis->Min());
    SetNumber(max, axis->Max());
    if (unit)
        unit->set_text(axis->Unit().c_str());
    if (label)
        label->set_text(axis->Label().c_str());
    if (linear)
        linear->set_value(axis->IsLog() ? 0 : 1);
    if (logarithmic)
        logarithmic->set_value(axis->IsLog() ? 1 : 0);
    if (autoscale)
        autoscale->set_value(axis->IsAutoscale() ? 1 : 0);
    selectColour(colours, axis->ColourName());
}

void GwVwGrafikAchsenDlg::SetNumber(GwCore* field, double value)
{
    if (!field || !field->is_subclass(GwFMTEDITBUTTON_CLASS) || field->format_type() != GwFMT_FLOAT)
        return;
    const int p = field->precision();
    // The decimal exponent, cut towards zero: 1234.5 gives 3 and 0.004 gives -2. Zero gets 1,
    // since its logarithm is minus infinity and couldn't be converted to an int.
    const int k = value == 0 ? 1 : static_cast<int>(std::log10(std::fabs(value)));
    // a number too small or too large for the field's decimals keeps the field's text
    if (k + p + 2 < 0 || k + p + 2 > 31)
        return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%1.*f", p, value);
    // a value that rounds to zero reads 0, not "-0.0"
    const char* text = buf;
    // "-0.00" consists of zeros and the point after its sign, so the sign is skipped; "-0.05"
    // stops the scan at the 5 and keeps it.
    if (buf[0] == '-' && std::strspn(buf + 1, "0.") == std::strlen(buf + 1))
        ++text;
    field->set_text(text);
}

// Tab is left out because it moves the focus without changing a bound. min and max are those of
// the page ShowPage bound last, so the toggle that goes off belongs to the same page.
int GwVwGrafikAchsenDlg::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    // typing a bound means the user sets the range: no autoscaling over it
    if (e && (e->state() & GwSTATE_PRESSED) && e->key() != GwKEY_TAB && (c == min || c == max) && autoscale)
        autoscale->set_value(0);
    return 1;
}

void GwVwGrafikAchsenDlg::ApplyPage()
{
    if (!axis || !min || !max)
        return;
    // Text that doesn't start with a number reads as 0.
    double lo = std::strtod(min->text().c_str(), nullptr), hi = std::strtod(max->text().c_str(), nullptr);
    // Written as a negation so that NaN is turned away too. A refused range leaves the whole page
    // unapplied, with its unit, label and colour.
    if (!(lo < hi))
        return;
    const bool log = logarithmic && logarithmic->value();
    // A logarithmic axis needs positive bounds. hi is corrected first because lo is derived from
    // it, two decades lower: 0 to 1000 becomes 10 to 1000, and -5 to -1 becomes 0.0001 to 0.01.
    if (log && (lo <= 0 || hi <= 0))
    {
        if (hi <= 0)
            hi = 0.01;
        if (lo <= 0)
            lo = std::pow(10.0, std::log10(hi) - 2);
    }
    if (unit)
        axis->SetUnit(unit->text().str());
    if (label)
        axis->SetLabel(label->text().str());
    axis->SetScaleType(log ? 1 : 0);
    if (colours)
        axis->SetColour(colourOf(colours));
    axis->SetRange(lo, hi);
    // Comes after SetRange, so that it sees the new bounds and not the axis's former ones.
    axis->SaveRange();
    axis->PushAutoscale(autoscale && autoscale->value());
}

int GwVwGrafikAchsenDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    return answerButton(Core(), c,
                        [this]
                        {
                            // every page, also one never looked at, goes back into its axis
                            for (int i = 0; tabs && i < tabs->child_count(); ++i)
                            {
                                GwCore* page = tabs->child_at(i);
                                if (!page || !page->is_subclass(GwTABPAGE_CLASS))
                                    continue;
                                ActivatePage(page);
                                // ApplyPage reads through the bound pointers, so the page has to
                                // be bound first. A page not visited before is filled from its
                                // axis here, so ApplyPage doesn't read whatever the copied
                                // controls contained.
                                ShowPage(page);
                                ApplyPage();
                            }
                        });
}

// ---- curve attributes -------------------------------------------------------------------------------

GwVwKurvenAttributeDlg::GwVwKurvenAttributeDlg(const char* name, GwCore* parent, PCcVKGrafik* v, OKurve* k)
    : GwView(GwString(name), parent), preselected(k), view(v)
{
    // Curves without a Y channel are left out. The records hold plain pointers to the curves, so
    // the curves have to outlive the dialog.
    for (int i = 0; view && i < view->YAxisCount(); ++i)
        if (const OYAchse* y = view->YAxis(i))
            for (int s = 0; s < y->CurveCount(); ++s)
                if (OKurve* c = y->CurveAt(s); c && c->YChannel())
                    records.push_back({c, c->LineType(), c->LineWidth(), c->MarkerType(), c->ColourName()});
    GwCore* w = Core();
    if (!w)
        return;
    w->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    if (GwCore* c = w->child("SD_LINIE"))
    {
        // The range is set up here, before Show puts the first curve's width on the slider.
        c->set_start(1);
        c->set_end(10);
    }
    if (GwCore* c = w->child("DA_LINIE"))
        c->set_callback(
            GwCB_EXPOSE,
            GwCallback(Trampoline<GwVwKurvenAttributeDlg, &GwVwKurvenAttributeDlg::ExposePreview>), GwUD());
}

int GwVwKurvenAttributeDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* w = Core();
    if (!w)
        return 1;
    colours = w->child("VS_FARBEN");
    lineTypes = w->child("VS_LINIEN_TYP");
    markers = w->child("VS_MARKER_TYP");
    width = w->child("SD_LINIE");
    preview = w->child("DA_LINIE");
    widthLabel = w->child("LB_LINIE");
    curves = w->child("CX_KURVEN");
    for (GwCore* vs : {colours, lineTypes, markers})
        if (vs)
        {
            // Taken off first, so that showing the dialog again doesn't leave the handler
            // registered twice.
            vs->remove_callback(GwCB_KEY, GwCallback(Trampoline<GwView, &GwView::ValueSetKey>));
            vs->set_callback(GwCB_KEY, GwCallback(Trampoline<GwView, &GwView::ValueSetKey>), GwUD());
        }
    FillCurveList();
    return 1;
}

// A curve's position in the list equals its index in records, and Select relies on that. A null
// preselection, or a curve that isn't among the records, leaves the first entry current.
void GwVwKurvenAttributeDlg::FillCurveList()
{
    current = 0;
    if (curves)
    {
        curves->delete_all_items();
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            curves->add_item(records[i].curve->Name().c_str());
            if (records[i].curve == preselected)
                current = static_cast<int>(i);
        }
        curves->select_item(current);
    }
    ShowAttributes();
}

void GwVwKurvenAttributeDlg::ShowAttributes()
{
    // With no records, current is 0 and already out of range, so the controls stay as they are.
    if (current < 0 || current >= static_cast<int>(records.size()))
        return;
    const Record& r = records[static_cast<std::size_t>(current)];
    selectColour(colours, r.colour);
    if (lineTypes)
        lineTypes->select_item(r.lineType);
    if (markers)
        markers->select_item(r.markerType);
    if (width)
        width->set_slider_value(r.lineWidth);
    if (preview)
        preview->redraw();
    if (widthLabel)
        widthLabel->set_text(std::to_string(r.lineWidth).c_str());
}

int GwVwKurvenAttributeDlg::ExposePreview(GwCore* c, GwEvent*, const GwUD&)
{
    GwBaseDC* dc = c ? c->device() : nullptr;
    if (!dc)
        return 1;
    GwDeviceLock lock(dc);
    dc->set_background("white");
    dc->clear();
    if (current < 0 || current >= static_cast<int>(records.size()))
        return 1;
    // the width alone: colour, line type and marker show in the chart
    const int w = dc->dev_width(), h = dc->dev_height();
    dc->set_foreground("black");
    dc->set_line_style(0);
    dc->set_line_width(records[static_cast<std::size_t>(current)].lineWidth);
    // In an area of 200 by 40 the line runs from (40, 20) to (160, 20).
    dc->draw_line(static_cast<int>(w * 0.2), static_cast<int>(h * 0.5), static_cast<int>(w * 0.8),
                  static_cast<int>(h * 0.5));
    return 1;
}

int GwVwKurvenAttributeDlg::Position(GwCore* c, GwEvent*, const GwUD&)
{
    if (c != width || current < 0 || current >= static_cast<int>(records.size()))
        return 1;
    // the width goes into the record at once; the curve takes it on OK
    records[static_cast<std::size_t>(current)].lineWidth = width->slider_value();
    // ExposePreview takes the width from the record, so the redraw follows the write above.
    if (preview)
        preview->redraw();
    if (widthLabel)
        widthLabel->set_text(std::to_string(width->slider_value()).c_str());
    return 1;
}

int GwVwKurvenAttributeDlg::Select(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || c != curves)
        return 1;
    const int i = curves->selected_item();
    if (i < 0 || i >= static_cast<int>(records.size()))
        return 1;
    // The controls still show the old curve here. They are stored under the old index before
    // current moves; the other way round, the old curve's attributes would land in the new one's
    // record.
    StoreAttributes();
    current = i;
    ShowAttributes();
    return 1;
}

void GwVwKurvenAttributeDlg::StoreAttributes()
{
    if (current < 0 || current >= static_cast<int>(records.size()))
        return;
    Record& r = records[static_cast<std::size_t>(current)];
    if (colours)
        r.colour = colourOf(colours);
    // A negative index means that nothing is selected; the recorded type then stays.
    if (lineTypes && lineTypes->selected_item() >= 0)
        r.lineType = lineTypes->selected_item();
    if (markers && markers->selected_item() >= 0)
        r.markerType = markers->selected_item();
    if (width)
        r.lineWidth = width->slider_value();
}

int GwVwKurvenAttributeDlg::Apply()
{
    // Colour, line type and marker of the current curve are only in the controls until now, so
    // they go into its record before the records are written out.
    StoreAttributes();
    for (const Record& r : records)
    {
        r.curve->SetColour(r.colour);
        r.curve->SetLineType(r.lineType);
        r.curve->SetMarkerType(r.markerType);
        r.curve->SetLineWidth(r.lineWidth);
    }
    return 1;
}

int GwVwKurvenAttributeDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    return answerButton(Core(), c, [this] { Apply(); });
}
