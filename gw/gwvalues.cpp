// Texts, values and item lists of controls, and the pages of tab controls.
#include "gw/gwcore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gw/gwcore_p.h"
#include "gw/gwrcmgr.h"

// ---- texts and values ------------------------------------------------------------------------------

namespace
{
// A label that breaks its text into lines needs more height for a longer text: it asks for all
// of its lines, and its window grows to give them (a window does not grow by itself for a
// height that follows the width).
void grow_to_wrapped(QLabel* l)
{
    // The height of a label that does not wrap is independent of its width, so there is nothing to
    // recompute.
    if (!l->wordWrap())
        return;
    // Before the first layout a label may be narrower than it will ever be shown, so the minimum
    // width counts when it is larger: at width 40 with a minimum of 200, the height is asked for
    // 200.
    const int h = l->heightForWidth(std::max(l->width(), l->minimumWidth()));
    if (h > 0)
        l->setMinimumHeight(h);
    // Activating the layout passes the new minimum height on at once instead of at the next layout
    // event. A label that is its own window has no outer layout to tell.
    if (QWidget* top = l->window(); top && top != l && top->layout())
        top->layout()->activate();
}
} // namespace

// The text comes from the first source that applies: the parked bar text, the action, the
// submenu's title, the stored text when there is no widget, and last the widget itself. The casts
// below are unchecked, so the class number must match the real widget type.
GwString GwCore::text() const
{
    QWidget* w = d->w;
    if (d->barKeyParked)
        return GwString(d->barText.c_str());
    if (d->action)
        return G(d->action->text());
    if (d->menu && d->cls == GwSUBITEM_CLASS)
        return G(d->menu->title());
    if (!w)
        return GwString(d->text.c_str());
    switch (d->cls)
    {
    case GwLABEL_CLASS:
        // A label with a mnemonic shows its text without the "&" marks, so reading the widget
        // would lose them. The stored text gives back exactly what set_text received.
        if (d->mnemonic)
            return GwString(d->text.c_str());
        return G(static_cast<QLabel*>(w)->text());
    case GwPUSHBUTTON_CLASS:
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS:
        return G(static_cast<QAbstractButton*>(w)->text());
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS:
        return G(static_cast<QLineEdit*>(w)->text());
    case GwTEXTAREA_CLASS:
    case GwTEXTEDITOR_CLASS:
        return G(static_cast<QPlainTextEdit*>(w)->toPlainText());
    case GwCOMBOBOX_CLASS:
        return G(static_cast<QComboBox*>(w)->currentText());
    case GwGROUP_CLASS:
        return G(static_cast<QGroupBox*>(w)->title());
    case GwSCROLLEDLIST_CLASS:
    case GwVALUESET_CLASS:
    {
        auto* l = static_cast<QListWidget*>(w);
        // This is the current row's text, not the selection's; in a list with multiple selection
        // the two can differ. No current row gives an empty string.
        return l->currentItem() ? G(l->currentItem()->text()) : GwString("");
    }
    case GwFRAME_CLASS:
    case GwDIALOGFRAME_CLASS:
    case GwMDICHILD_CLASS:
        return G(w->windowTitle());
    default:
        // Tab pages end up here too: their caption sits on the tab control, so the answer is the
        // copy kept by set_text.
        return GwString(d->text.c_str());
    }
}
// A null text counts as empty. The text is stored before any widget is touched, because text()
// falls back on that copy for objects without a widget and for classes whose widget shows no text.
// The result is 1 on every path.
int GwCore::set_text(const char* t)
{
    std::string s = t ? t : "";
    d->text = s;
    QString q = gw_qs(s);
    if (d->barKeyParked)
    {
        // a hidden bar entry takes the text when it shows again
        d->barKeyParked = false;
        // The flag goes down and the action gets the new text before the entry is parked again, so
        // parking starts from an ordinary entry that already carries the new text.
        d->action->setText(q);
        gw_park_bar_key(d, true);
        return 1;
    }
    if (d->action)
    {
        d->action->setText(q);
        return 1;
    }
    if (d->menu && d->cls == GwSUBITEM_CLASS)
    {
        d->menu->setTitle(q);
        return 1;
    }
    QWidget* w = d->w;
    if (!w)
        return 1;
    switch (d->cls)
    {
    case GwLABEL_CLASS:
        if (d->mnemonic)
        {
            // "&&" shows one "&"; a single one marks the next character
            QString shown;
            for (int i = 0; i < q.size(); ++i)
            {
                // Skipping the mark and then copying whatever follows handles both cases: "&Save
                // && Exit" becomes "Save & Exit". A lone "&" at the very end has nothing to mark
                // and is kept.
                if (q[i] == QLatin1Char('&') && i + 1 < q.size())
                    ++i;
                shown += q[i];
            }
            static_cast<QLabel*>(w)->setText(shown);
        }
        else
            static_cast<QLabel*>(w)->setText(q);
        // This has to follow setText, since the height is measured from the text the label holds
        // now.
        grow_to_wrapped(static_cast<QLabel*>(w));
        break;
    case GwPUSHBUTTON_CLASS:
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS:
        static_cast<QAbstractButton*>(w)->setText(q);
        break;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS:
        static_cast<QLineEdit*>(w)->setText(q);
        break;
    case GwTEXTAREA_CLASS:
    case GwTEXTEDITOR_CLASS:
        static_cast<QPlainTextEdit*>(w)->setPlainText(q);
        break;
    case GwCOMBOBOX_CLASS:
    {
        auto* cb = static_cast<QComboBox*>(w);
        // An editable choice takes any text. A fixed one can show just its own items, so a match
        // is selected, while an unknown text turns the box editable to make room for it. It stays
        // editable afterwards, and selected_item_list() then reports no chosen item as long as the
        // text differs from the current one.
        if (cb->isEditable())
            cb->setEditText(q);
        else
        {
            int i = cb->findText(q);
            if (i >= 0)
                cb->setCurrentIndex(i);
            else
            {
                cb->setEditable(true);
                cb->setEditText(q);
            }
        }
        break;
    }
    case GwGROUP_CLASS:
        static_cast<QGroupBox*>(w)->setTitle(q);
        break;
    case GwTABPAGE_CLASS:
        if (d->parent)
            if (auto* tw = qobject_cast<QTabWidget*>(d->parent->impl()->w.data()))
            {
                // The caption belongs to the tab control, which finds it by the page's index. The
                // index is -1 while the page is not inserted, and then the stored text is all that
                // changes.
                int i = tw->indexOf(w);
                if (i >= 0)
                    tw->setTabText(i, q);
            }
        break;
    case GwFRAME_CLASS:
    case GwDIALOGFRAME_CLASS:
    case GwMDICHILD_CLASS:
        w->setWindowTitle(q);
        break;
    default:
        break;
    }
    return 1;
}
// A window answers with its live title, so a change made directly on the widget is seen; other
// classes answer with the stored one.
GwString GwCore::title() const
{
    if (d->w && is_window_class(d->cls))
        return G(d->w->windowTitle());
    return GwString(d->title.c_str());
}
int GwCore::set_title(const char* t)
{
    d->title = t ? t : "";
    if (d->w && is_window_class(d->cls))
        d->w->setWindowTitle(gw_qs(d->title));
    // A group box has one caption, which set_title and set_text both write. text() reads it from
    // the box, title() from the stored copy.
    if (d->cls == GwGROUP_CLASS)
        if (auto* g = qobject_cast<QGroupBox*>(d->w.data()))
            g->setTitle(gw_qs(d->title));
    return 1;
}
GwString GwCore::prompt() const
{
    return GwString(d->prompt.c_str());
}
// A prompt is the label in front of a field and a suffix the one behind it, each kept on the field
// under its property name.
static void set_field_label(GwCoreImpl* d, const char* property, const std::string& text)
{
    // The property holds the label as a bare pointer, so the label must live as long as the field
    // refers to it. Without a widget or a label the QVariant is invalid and nothing is shown; no
    // label is created here.
    QVariant v = d->w ? d->w->property(property) : QVariant();
    if (v.isValid())
        if (auto* l = (QLabel*)v.value<void*>())
            l->setText(gw_qs(text));
}
int GwCore::set_prompt(const char* t)
{
    // Stored first, so prompt() answers even for a field that has no label in front of it.
    d->prompt = t ? t : "";
    set_field_label(d, "gwprompt", d->prompt);
    return 1;
}
GwString GwCore::suffix() const
{
    return GwString(d->suffix.c_str());
}
int GwCore::set_suffix(const char* t)
{
    d->suffix = t ? t : "";
    set_field_label(d, "gwsuffix", d->suffix);
    return 1;
}
GwString GwCore::tip_text() const
{
    return GwString(d->tip.c_str());
}
int GwCore::set_tip_text(const char* t)
{
    d->tip = t ? t : "";
    // For a menu or bar entry the action carries the tip; the widget gets it just when there is no
    // action.
    if (d->action)
        d->action->setToolTip(gw_qs(d->tip));
    else if (d->w)
        d->w->setToolTip(gw_qs(d->tip));
    return 1;
}
// What the number means depends on the class: 0 or 1 for buttons, the current row or index for
// lists (-1 for none), the widget's own units for scroll bars and sliders, and the stored toggle
// value where no widget has a number to give. For a scroll bar's position in program units use
// dvalue().
long GwCore::value() const
{
    QWidget* w = d->w;
    if (d->action)
        return d->action->isCheckable() ? (d->action->isChecked() ? 1 : 0) : 0;
    if (!w)
        return d->toggleValue;
    switch (d->cls)
    {
    case GwTOGGLEBUTTON_CLASS:
    case GwRADIOBUTTON_CLASS:
        return static_cast<QAbstractButton*>(w)->isChecked() ? 1 : 0;
    case GwPUSHBUTTON_CLASS:
        return static_cast<QPushButton*>(w)->isCheckable() && static_cast<QPushButton*>(w)->isChecked() ? 1
                                                                                                        : 0;
    case GwCOMBOBOX_CLASS:
        return static_cast<QComboBox*>(w)->currentIndex();
    case GwSCROLLEDLIST_CLASS:
        return static_cast<QListWidget*>(w)->currentRow();
    case GwSCROLLBAR_CLASS:
    case GwSLIDER_CLASS:
        return static_cast<QAbstractSlider*>(w)->value();
    case GwPROGRESSBAR_CLASS:
        // The cast drops the fraction, so a position of 2.7 reads as 2. The stored position is
        // used because the bar itself holds a scaled number.
        return (long)d->pos;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS:
        // toLong gives 0 for a text that is not a whole number: "12.5" reads as 0 here, while
        // dvalue() gives 12.5.
        return static_cast<QLineEdit*>(w)->text().toLong();
    default:
        return d->toggleValue;
    }
}
// With notify 0 the signals of the action or widget are blocked while it changes, so callbacks
// hanging on them do not run. Setting the value a widget already has normally emits nothing, even
// with notify on.
int GwCore::set_value(long v, int notify)
{
    QWidget* w = d->w;
    if (d->action)
    {
        if (d->action->isCheckable())
        {
            // A blocker on a null pointer does nothing, which is how notify lets the signals
            // through.
            QSignalBlocker b(notify ? nullptr : d->action.data());
            d->action->setChecked(v != 0);
            d->toggleValue = v != 0;
        }
        return 1;
    }
    // Kept before the widget is looked at, because value() returns it for objects without a widget
    // and for classes not listed there.
    d->toggleValue = v;
    if (!w)
        return 1;
    QSignalBlocker b(notify ? nullptr : w);
    switch (d->cls)
    {
    case GwTOGGLEBUTTON_CLASS:
        static_cast<QAbstractButton*>(w)->setChecked(v != 0);
        break;
    case GwRADIOBUTTON_CLASS:
    {
        // 0 clears a radio button even when it is the one chosen (Qt would keep it), so code can
        // clear a whole choice before it picks one
        auto* r = static_cast<QAbstractButton*>(w);
        bool exclusive = r->autoExclusive();
        // Exclusivity is lifted just for clearing; when setting, it must stay on so that Qt
        // unchecks the other buttons of the choice. The old setting is put back below in either
        // case.
        if (!v)
            r->setAutoExclusive(false);
        r->setChecked(v != 0);
        r->setAutoExclusive(exclusive);
        break;
    }
    case GwPUSHBUTTON_CLASS:
        // An ordinary push button cannot stay down, so setting a value makes it checkable for
        // good. Until then value() gives 0 for it.
        static_cast<QPushButton*>(w)->setCheckable(true);
        static_cast<QPushButton*>(w)->setChecked(v != 0);
        break;
    case GwCOMBOBOX_CLASS:
        static_cast<QComboBox*>(w)->setCurrentIndex((int)v);
        break;
    case GwSCROLLEDLIST_CLASS:
        static_cast<QListWidget*>(w)->setCurrentRow((int)v);
        break;
    case GwSCROLLBAR_CLASS:
    case GwSLIDER_CLASS:
        static_cast<QAbstractSlider*>(w)->setValue((int)v);
        break;
    case GwPROGRESSBAR_CLASS:
        // The position goes through set_dvalue so that the stored number and the drawn bar change
        // together.
        set_dvalue((double)v);
        break;
    case GwEDITBUTTON_CLASS:
    case GwFMTEDITBUTTON_CLASS:
        static_cast<QLineEdit*>(w)->setText(QString::number(v));
        break;
    default:
        break;
    }
    return 1;
}
// Brings the widget into line with the stored start, end, page, increment and position. Signals
// are blocked throughout, since these are changes by the program and not by the user. Other
// widgets are left alone, so the setters may call this for any class.
static void update_scroll(GwCoreImpl* d)
{
    auto* s = qobject_cast<QAbstractSlider*>(d->w.data());
    if (s && d->cls == GwSLIDER_CLASS)
    {
        // a slider counts whole numbers from start to end
        QSignalBlocker b(s);
        // The larger of start and end keeps the range from running backwards: start 10 with end 0
        // gives 10 to 10. The slider's value is not written here; Qt moves it just when it falls
        // outside the new range.
        s->setRange((int)std::lround(d->start), (int)std::lround(std::max(d->start, d->end)));
        return;
    }
    if (!s || d->cls != GwSCROLLBAR_CLASS)
        return;
    const double span = d->end - d->start;
    // Converts a length in program units into the bar's whole units, of which the full span has
    // kGwScrollUnits. With a span of 200, a page of 50 becomes a quarter of them. An empty or
    // reversed span gives 0 and so avoids the division.
    auto units = [span](double v) { return span > 0 ? (int)std::lround(v / span * kGwScrollUnits) : 0; };
    QSignalBlocker b(s);
    // The range stops one page before the end, because the value marks the start of the visible
    // page. With 0 to 200 and a page of 50, the last position is 150. A page larger than the span
    // leaves nothing to scroll.
    s->setRange(0, std::max(0, units(span - d->page)));
    // At least one unit each, or a page or increment that rounds to 0 would leave the bar standing
    // still.
    s->setPageStep(std::max(1, units(d->page)));
    s->setSingleStep(std::max(1, units(d->increment)));
    // The value comes after the range: Qt clamps it to the range in force, and the old range could
    // cut off a valid new position.
    s->setValue(units(d->pos - d->start));
}
static double scroll_pos(const GwCoreImpl* d)
{
    auto* s = qobject_cast<QAbstractSlider*>(d->w.data());
    if (!s)
        return d->pos;
    // The reverse of the conversion in update_scroll: with start 100 and end 300, a value at a
    // quarter of kGwScrollUnits gives 150. Reading the widget makes a drag by the user count.
    return d->start + (d->end - d->start) * s->value() / kGwScrollUnits;
}
double GwCore::dvalue() const
{
    if (d->cls == GwPROGRESSBAR_CLASS)
        return d->pos;
    if (d->cls == GwSCROLLBAR_CLASS)
        return scroll_pos(d);
    // Other classes give the number their text begins with: "12.5 kg" is 12.5, and a text without
    // a leading number is 0.
    return GwString(text()).c_str() ? atof(text().c_str()) : 0.0;
}
static void update_progress(GwCoreImpl* d)
{
    auto* p = qobject_cast<QProgressBar*>(d->w.data());
    if (!p)
        return;
    double span = d->end - d->start;
    // The share of the way from start to end, with 0 for an empty span. It also works for a bar
    // that counts down: start 10, end 0 and position 4 give 0.6. The limits below affect the
    // picture alone; the stored position stays as it was set.
    double f = span != 0 ? (d->pos - d->start) / span : 0;
    if (f < 0)
        f = 0;
    if (f > 1)
        f = 1;
    // The bar is written on a scale of 1000, and the 0.5 rounds to the nearest step: 3 on a range
    // of 0 to 8 gives 375.
    p->setValue((int)(f * 1000 + 0.5));
}
// Progress and scroll bars keep the exact number as their position and redraw from it. Other
// classes, sliders among them, receive it as text.
int GwCore::set_dvalue(double v)
{
    if (d->cls == GwPROGRESSBAR_CLASS)
    {
        d->pos = v;
        update_progress(d);
        return 1;
    }
    if (d->cls == GwSCROLLBAR_CLASS)
    {
        d->pos = v;
        update_scroll(d);
        return 1;
    }
    char buf[64];
    // "%g" keeps six significant digits and drops trailing zeros: 2.50 is written as "2.5" and
    // 3.14159265 as "3.14159".
    snprintf(buf, sizeof buf, "%g", v);
    return set_text(buf);
}
int GwCore::format_type() const
{
    return d->formatType;
}
int GwCore::set_format_type(int t)
{
    // Stored for format_type() to return; the conversions in set_value and set_dvalue do not
    // consult it, nor the precision.
    d->formatType = t;
    return 1;
}
int GwCore::precision() const
{
    return d->precision;
}
int GwCore::set_precision(int p)
{
    d->precision = p;
    return 1;
}
int GwCore::set_start(double v)
{
    d->start = v;
    // A position before the new start is moved up to it: position 5 with a new start of 10 becomes
    // 10.
    if (d->pos < v)
        d->pos = v;
    // Both helpers are called without asking for the class, as each returns at once when the
    // widget is not its own kind.
    update_progress(d);
    update_scroll(d);
    return 1;
}
int GwCore::set_end(double v)
{
    // The position is not pulled back when it lies beyond the new end; the drawn bar stops at its
    // limit, and a later, larger end shows the position again.
    d->end = v;
    update_progress(d);
    update_scroll(d);
    return 1;
}
int GwCore::set_page(double v)
{
    // The page reaches the widget for scroll bars alone, where it also shortens the range; a
    // slider just has its range set again.
    d->page = v;
    update_scroll(d);
    return 1;
}
double GwCore::page() const
{
    return d->page;
}
int GwCore::set_increment(double v)
{
    d->increment = v;
    update_scroll(d);
    return 1;
}
double GwCore::start() const
{
    return d->start;
}
double GwCore::end() const
{
    return d->end;
}
int GwCore::change_by(double step)
{
    d->pos += step;
    // A step past the end stops there: 95 plus 10 with an end of 100 gives 100.
    if (d->pos > d->end)
        d->pos = d->end;
    update_progress(d);
    return 1;
}
int GwCore::slider_value() const
{
    return (int)value();
}
int GwCore::set_slider_value(int v)
{
    // Silent by design of the last argument: a callback may set the slider without setting itself
    // off again.
    return set_value(v, 0);
}

// ---- item lists --------------------------------------------------------------------------------------

static QStringList split_row(const std::string& row)
{
    // Columns are separated by tabs and empty ones are kept, so "a\t\tb" has three. Even an empty
    // row gives one column, holding an empty text.
    return gw_qs(row).split('\t');
}

// Items live in the combo box, the list widget or the table when there is one, otherwise in
// d->items. A negative pos or one past the end appends: pos 9 in a list of three inserts at 3. The
// place used is the result, not a success flag.
int GwCore::add_item(const char* text, int pos)
{
    std::string s = text ? text : "";
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        int n = cb->count();
        int at = pos < 0 || pos > n ? n : pos;
        // The first item put into an empty fixed combo box becomes the current one by itself;
        // blocking keeps that from looking like a choice by the user.
        QSignalBlocker b(cb);
        cb->insertItem(at, gw_qs(s));
        return at;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        int n = l->count();
        int at = pos < 0 || pos > n ? n : pos;
        QSignalBlocker b(l);
        l->insertItem(at, gw_qs(s));
        // a value set of colour names shows each colour beside its name
        if (d->cls == GwVALUESET_CLASS)
        {
            const std::string rgb = gw_def_mgr()->color_spec(s.c_str());
            // When the manager has no entry for the name, the name itself is tried as a Qt colour.
            // Text that is no colour either stays without a swatch.
            const QColor c(gw_qs(rgb.empty() ? s : rgb));
            if (c.isValid())
            {
                QPixmap swatch(12, 12);
                swatch.fill(c);
                l->item(at)->setIcon(QIcon(swatch));
            }
        }
        return at;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        int n = t->topLevelItemCount();
        int at = pos < 0 || pos > n ? n : pos;
        QStringList cols = split_row(s);
        // The table only widens here, so a short row never takes columns away from the rows
        // already in it.
        if (t->columnCount() < cols.size())
            t->setColumnCount((int)cols.size());
        QSignalBlocker b(t);
        // The table owns the row from here on.
        t->insertTopLevelItem(at, new QTreeWidgetItem(cols));
        return at;
    }
    int n = (int)d->items.size();
    int at = pos < 0 || pos > n ? n : pos;
    d->items.insert(d->items.begin() + at, s);
    return at;
}
int GwCore::set_item(int pos, const char* text)
{
    std::string s = text ? text : "";
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return 0;
        cb->setItemText(pos, gw_qs(s));
        return 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        l->item(pos)->setText(gw_qs(s));
        return 1;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return 0;
        QStringList cols = split_row(s);
        QTreeWidgetItem* it = t->topLevelItem(pos);
        // Just the columns present in the new text are written: "x\ty" on a row of three leaves
        // the third as it was.
        for (int c = 0; c < cols.size(); ++c)
            it->setText(c, cols[c]);
        return 1;
    }
    if (pos < 0 || pos >= (int)d->items.size())
        return 0;
    d->items[(size_t)pos] = s;
    return 1;
}
int GwCore::delete_item(int pos)
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        // A position outside the list changes nothing and returns 0, in all the branches. Signals
        // are not blocked here, so removing the current item can be noticed by whoever listens to
        // the widget.
        if (pos < 0 || pos >= cb->count())
            return 0;
        cb->removeItem(pos);
        return 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        // takeItem hands the item's ownership to the caller, so it has to be deleted here; the
        // same holds for the table row below.
        delete l->takeItem(pos);
        return 1;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return 0;
        delete t->takeTopLevelItem(pos);
        return 1;
    }
    if (pos < 0 || pos >= (int)d->items.size())
        return 0;
    d->items.erase(d->items.begin() + pos);
    return 1;
}
int GwCore::delete_all_items()
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        QSignalBlocker b(cb);
        cb->clear();
    }
    else if (auto* l = qobject_cast<QListWidget*>(w))
    {
        QSignalBlocker b(l);
        l->clear();
    }
    else if (d->cls == GwTABLELIST_CLASS)
    {
        QSignalBlocker b(w);
        static_cast<QTreeWidget*>(w)->clear();
    }
    else if (d->menu)
    {
        // menus: the items are children
        std::vector<GwCore*> kids = d->children;
        // The loop runs over a copy, since deleting a child may change d->children under it.
        for (GwCore* k : kids)
            delete k;
    }
    d->items.clear();
    return 1;
}
// The kinds are tested in the same order as in item_text, so a position from 0 to this count less
// one is valid there. A menu counts its child objects.
int GwCore::item_count() const
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
        return cb->count();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->count();
    if (d->cls == GwTABLELIST_CLASS)
        return static_cast<QTreeWidget*>(w)->topLevelItemCount();
    if (d->menu)
        return (int)d->children.size();
    return (int)d->items.size();
}
// A negative col asks for the whole row with its tabs, otherwise for that column alone. A position
// outside the list gives an empty string, which looks the same as an empty item; item_count()
// tells them apart.
GwString GwCore::item_text(int pos, int col) const
{
    QWidget* w = d->w;
    std::string s;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return GwString("");
        s = gw_qs(cb->itemText(pos));
    }
    else if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return GwString("");
        s = gw_qs(l->item(pos)->text());
    }
    else if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return GwString("");
        QTreeWidgetItem* it = t->topLevelItem(pos);
        if (col >= 0)
            return G(it->text(col));
        QStringList all;
        // The join runs over the table's columns, not the row's own: in a table of three columns a
        // row added as "a\tb" reads back as "a\tb\t". A whole-row search with item_pos has to
        // allow for that.
        for (int c = 0; c < t->columnCount(); ++c)
            all << it->text(c);
        return G(all.join('\t'));
    }
    else if (d->menu)
    {
        if (pos < 0 || pos >= (int)d->children.size())
            return GwString("");
        // A menu entry gives its full text whatever col is.
        return d->children[(size_t)pos]->text();
    }
    else
    {
        if (pos < 0 || pos >= (int)d->items.size())
            return GwString("");
        s = d->items[(size_t)pos];
    }
    // Combo boxes and lists hold the row as one text, so the column is cut out here: of
    // "A12\tBolt", column 1 is "Bolt" and column 2 is empty.
    if (col >= 0)
    {
        QStringList cols = split_row(s);
        return col < cols.size() ? G(cols[col]) : GwString("");
    }
    return GwString(s.c_str());
}
int GwCore::item_string(int pos, char* buf, int size, int col) const
{
    if (!buf || size <= 0 || pos < 0 || pos >= item_count())
        return 0;
    GwString s = item_text(pos, col);
    // strncpy writes no terminator when the text fills the buffer, hence the zero in the last
    // byte: "Hello" with size 4 gives "Hel". A shortened text still returns 1, while a refused
    // call leaves the buffer untouched.
    std::strncpy(buf, s.c_str(), (size_t)size);
    buf[size - 1] = 0;
    return 1;
}
int GwCore::item_pos(const char* text, int col, int start) const
{
    if (!text)
        return -1;
    int n = item_count();
    // The whole text must match, including case. To find the next of several equal items, pass the
    // last result plus one as start; a negative start means the beginning.
    for (int i = start < 0 ? 0 : start; i < n; ++i)
        if (std::strcmp(item_text(i, col).c_str(), text) == 0)
            return i;
    return -1;
}
int GwCore::select_item(int pos, int notify)
{
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        if (pos < 0 || pos >= cb->count())
            return 0;
        {
            // The widget's own signals stay blocked even with notify on, and the event is fired by
            // hand below. That way the callback also runs when pos was already current, where Qt
            // would emit nothing. The inner block lifts the blocking before the callback runs.
            QSignalBlocker b(cb);
            cb->setCurrentIndex(pos);
        }
        if (notify)
        {
            GwEvent ev(GwCB_SELECT);
            ev.set_value(pos);
            fire(ev);
        }
        return 1;
    }
    if (auto* l = qobject_cast<QListWidget*>(w))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        // Unlike the combo box, a list notifies through its own signals, so choosing the row that
        // is already current stays quiet.
        QSignalBlocker b(notify ? nullptr : l);
        // With single selection the current row and the chosen row move together. In the multiple
        // modes the row is added to those already chosen, and the current row that text() and
        // value() read does not move.
        if (l->selectionMode() != QAbstractItemView::MultiSelection &&
            l->selectionMode() != QAbstractItemView::ExtendedSelection)
            l->setCurrentRow(pos);
        else
            l->item(pos)->setSelected(true);
        return 1;
    }
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        if (pos < 0 || pos >= t->topLevelItemCount())
            return 0;
        QSignalBlocker b(notify ? nullptr : t);
        t->setCurrentItem(t->topLevelItem(pos));
        return 1;
    }
    return 0;
}
int GwCore::deselect_item(int pos)
{
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        if (pos < 0 || pos >= l->count())
            return 0;
        QSignalBlocker b(l);
        l->item(pos)->setSelected(false);
        return 1;
    }
    return 0;
}
int GwCore::select_all_items()
{
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        QSignalBlocker b(l);
        l->selectAll();
        return 1;
    }
    return 0;
}
int GwCore::deselect_all_items()
{
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
    {
        QSignalBlocker b(l);
        l->clearSelection();
        // The current row is separate from the selection. Without this step text() and value()
        // would still answer with the old row after everything was deselected.
        l->setCurrentRow(-1);
        return 1;
    }
    if (auto* t = qobject_cast<QTreeWidget*>(d->w.data()))
    {
        QSignalBlocker b(t);
        t->clearSelection();
        return 1;
    }
    return 0;
}
int GwCore::selected_item() const
{
    std::vector<int> s = selected_item_list();
    // The list is built in ascending order, so of several chosen rows this is the topmost.
    return s.empty() ? -1 : s[0];
}
int GwCore::selected_item_count() const
{
    return (int)selected_item_list().size();
}
// Positions come in ascending order, at most one for a combo box. Objects with neither a combo
// box, a list nor a table give an empty result.
std::vector<int> GwCore::selected_item_list() const
{
    std::vector<int> r;
    QWidget* w = d->w;
    if (auto* cb = qobject_cast<QComboBox*>(w))
    {
        // an editable choice holding a text of its own has no list item chosen
        if (cb->isEditable() && cb->currentIndex() >= 0 &&
            cb->currentText() != cb->itemText(cb->currentIndex()))
            return r;
        if (cb->currentIndex() >= 0)
            r.push_back(cb->currentIndex());
    }
    else if (auto* l = qobject_cast<QListWidget*>(w))
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected())
                r.push_back(i);
    }
    else if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(w);
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (t->topLevelItem(i)->isSelected())
                r.push_back(i);
    }
    return r;
}
int GwCore::set_visible_items(int n)
{
    d->visibleItems = n;
    if (auto* cb = qobject_cast<QComboBox*>(d->w.data()))
    {
        // Zero or less falls back to 10, Qt's own default, though the number is stored as given.
        cb->setMaxVisibleItems(n > 0 ? n : 10);
        // the style drops a fixed combo's list down as a menu of every item, whatever the count;
        // as a list it holds to it
        if (!cb->isEditable() && cb->styleSheet().isEmpty())
            cb->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    }
    return 1;
}
int GwCore::first_visible_item() const
{
    auto* v = qobject_cast<QAbstractItemView*>(d->w.data());
    if (!v || item_count() == 0)
        return -1;
    // The probe sits one pixel inside the corner. If it hits no row, the list is taken to start at
    // row 0; -1 is kept for empty lists and for widgets that are not item views.
    const int r = v->indexAt(QPoint(1, 1)).row();
    return r < 0 ? 0 : r;
}
int GwCore::shown_item_count() const
{
    auto* v = qobject_cast<QAbstractItemView*>(d->w.data());
    const int first = first_visible_item();
    // a list not on the screen shows no rows
    if (!v || first < 0 || !v->isVisible() || v->viewport()->height() < 2)
        return 0;
    // Probes just above the lower edge, so a row that is partly visible there counts too. A miss
    // means the rows end before the edge, and the last item is then the last one shown. First 3
    // and last 9 make 7 rows.
    int last = v->indexAt(QPoint(1, v->viewport()->height() - 2)).row();
    if (last < 0)
        last = item_count() - 1;
    return last - first + 1;
}
int GwCore::set_top_item(int pos)
{
    auto* v = qobject_cast<QAbstractItemView*>(d->w.data());
    if (!v || pos < 0 || pos >= item_count())
        return 0;
    // The view scrolls as far as it can, so items near the end may stop below the top.
    v->scrollTo(v->model()->index(pos, 0), QAbstractItemView::PositionAtTop);
    return 1;
}
int GwCore::set_sorting_type(int t)
{
    d->sortingType = t;
    // Any type other than 0 switches on the same sorting by the list widget; the number itself is
    // just stored.
    if (auto* l = qobject_cast<QListWidget*>(d->w.data()))
        l->setSortingEnabled(t != 0);
    return 1;
}
int GwCore::column_count() const
{
    // Asked of the table, since add_item may have widened it beyond the titles given to
    // set_columns.
    if (d->cls == GwTABLELIST_CLASS)
        return static_cast<QTreeWidget*>(d->w.data())->columnCount();
    return (int)d->columns.size();
}
int GwCore::set_columns(const std::vector<std::string>& titles)
{
    d->columns = titles;
    if (d->cls == GwTABLELIST_CLASS)
    {
        auto* t = static_cast<QTreeWidget*>(d->w.data());
        // Set explicitly, because setHeaderLabels can add columns but does not remove any when
        // fewer titles are given.
        t->setColumnCount((int)titles.size());
        QStringList l;
        for (auto& s : titles)
            l << gw_qs(s);
        t->setHeaderLabels(l);
    }
    return 1;
}

// ---- tab controls ------------------------------------------------------------------------------------

GwCore* GwCore::active_page() const
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    if (!tw)
        return nullptr;
    // The tab control knows its pages as widgets; core_of leads back from the widget to the kit
    // object.
    return core_of(tw->currentWidget());
}
int GwCore::page_count() const
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    return tw ? tw->count() : 0;
}
int GwCore::activate_next_page()
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    if (!tw || tw->count() == 0)
        return 0;
    // The remainder wraps from the last page to the first: of three pages, index 2 leads to 0.
    tw->setCurrentIndex((tw->currentIndex() + 1) % tw->count());
    return 1;
}
int GwCore::activate_prev_page()
{
    auto* tw = qobject_cast<QTabWidget*>(d->w.data());
    if (!tw || tw->count() == 0)
        return 0;
    // The count is added before the remainder is taken, or the first page would give -1: of three
    // pages, index 0 leads to 2.
    tw->setCurrentIndex((tw->currentIndex() + tw->count() - 1) % tw->count());
    return 1;
}
int GwCore::activate_page(GwCore* page)
{
    // The page brings itself to the front through its own activate(); a null page gives 0.
    return page ? page->activate() : 0;
}
