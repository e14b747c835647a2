/*
 * Helpers for the axis dialogs that bridge the differences between project data, window controls
 * and threads. The number functions come as a pair: AxCheckNumber judges a field strictly and
 * AxReportBadNumber leads the user to it, while AxNumberOf reads leniently. The folder functions
 * share one fallback value, used while the text service is absent. AxOnGui and AxGoOnline prepare
 * the ground for transfers with the controller.
 */
#include "axes/axes_common.h"

#include <charconv>
#include <cmath>

#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "ONLINE/link/link_events.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "hardware/pdckhardware.h"

PDCcKQMC400* AxControllerOf(PDCcKAchse* axis)
{
    auto* strand = axis ? dynamic_cast<PDCcKStrang*>(axis->GetParentItem()) : nullptr;
    // A strand without a controller falls through to the project's controller, just like an axis
    // whose parent is no strand; a null axis gives null.
    if (strand && strand->Controller())
        return strand->Controller();
    return axis ? theController : nullptr;
}

void AxAddPageButtons(GwCore* frame, std::initializer_list<const char*> rows)
{
    if (!frame)
        return;
    // Both originals are found before any copy exists, so every row gets its buttons from the same
    // pair.
    GwCore* up = frame->child("PB_UPLOAD");
    GwCore* down = frame->child("PB_DOWNLOAD");
    for (const char* name : rows)
    {
        GwCore* row = frame->child(name);
        if (!row)
            continue;
        if (up)
            up->copy(row);
        if (down)
            down->copy(row);
    }
}

int AxComboPosition(GwCore* combo)
{
    if (!combo)
        return -1;
    const int pos = combo->item_pos(combo->text().c_str(), -1);
    return pos >= 0 ? pos : combo->selected_item();
}

GwString AxCp1252(const char* utf8)
{
    return GwString::from_utf8(utf8 ? utf8 : "");
}

// Reads as far as the text is a number and ignores the rest: "12,5 mm" gives 12.5, while "abc" or
// an empty text gives 0.
double AxNumberOf(const GwString& text)
{
    std::string t = text.stripped().str();
    for (char& ch : t)
        if (ch == ',')
            ch = '.';
    double v = 0;
    const char* b = t.c_str();
    // std::from_chars accepts a minus but no leading plus, so the plus is stepped over.
    if (!t.empty() && t[0] == '+')
        ++b;
    std::from_chars(b, t.c_str() + t.size(), v);
    return v;
}

AxNumberCheck AxCheckNumber(GwCore* field, double min, double max)
{
    if (!field)
        return AxNumberCheck::Ok;
    std::string t = field->text().stripped().str();
    for (char& ch : t)
        if (ch == ',')
            ch = '.';
    const char* b = t.c_str();
    const char* e = b + t.size();
    if (b != e && *b == '+')
        ++b;
    double v = 0;
    auto [end, ec] = std::from_chars(b, e, v);
    // The whole text must be used up, so "12x" fails. The finite test is needed because from_chars
    // also reads "inf" and "nan".
    if (t.empty() || ec != std::errc() || end != e || !std::isfinite(v))
        return AxNumberCheck::NoNumber;
    // The value decides, not the spelling: "3,0" passes in an integer field, "3,5" does not.
    if (field->format_type() == GwFMT_INTEGER && v != std::trunc(v))
        return AxNumberCheck::NoNumber;
    if (v < min || v > max)
        return AxNumberCheck::OutOfRange;
    return AxNumberCheck::Ok;
}

void AxReportBadNumber(GwCore* field, AxNumberCheck what, double min, double max, GwCore* parent)
{
    if (!field)
        return;
    GwString arg = field->prompt() + ": " + field->text();
    if (what == AxNumberCheck::OutOfRange)
        arg += GwString::format(" (%g ... %g)", min, max);
    PPrjMessage(what == AxNumberCheck::OutOfRange ? "MX_I_148" : "MX_I_147", arg, 0, parent);
    // The nearest tab page above the field is brought forward before the focus is set, since the
    // field may lie on a page that is hidden.
    for (GwCore* p = field->parent(); p; p = p->parent())
        if (p->is_subclass(GwTABPAGE_CLASS))
        {
            p->activate();
            break;
        }
    field->set_focus();
}

namespace
{
GwString& fallbackFolder()
{
    static GwString f;
    return f;
}
} // namespace

GwString AxParameterFolder()
{
    // A folder set with AxUseParameterFolder has no effect once the text service exists.
    return G_op_TextMgr ? G_op_TextMgr->pttoolDir : fallbackFolder();
}

void AxUseParameterFolder(const GwString& folder)
{
    fallbackFolder() = folder;
}

bool AxExportGesture(const GwEvent* e)
{
    const unsigned both = GwSTATE_SHIFT | GwSTATE_CONTROL;
    // Compared with both bits, as a plain non-zero test would accept Shift or Ctrl alone.
    return e && (e->state() & both) == both;
}

int AxChooseSaveFile(GwCore* parent, const GwString& proposed, GwString& path)
{
    const GwString folder = AxParameterFolder();
    GwFileSelector sel(parent, "PTA-Datei erzeugen", "*.PTA", folder.c_str(), 1);
    // A proposal with a '*' is a pattern, not a name, and is not entered into the selector.
    if (!proposed.is_empty() && !proposed.contains('*'))
        sel.set_file((folder.is_empty() ? proposed : folder + "/" + proposed).c_str());
    if (sel.go() != 1 || sel.file().is_empty())
        return 0;
    path = sel.file();
    // a name typed without the extension gets it, or the axis selection would never list the file
    if (!path.ends_with_nocase(".PTA"))
        path += ".PTA";
    return 1;
}

namespace
{
// Plain function for the void pointer interface; it turns the pointer back into the closure that
// AxOnGui passed.
void runClosure(void* p)
{
    (*static_cast<const std::function<void()>*>(p))();
}
} // namespace

void AxOnGui(const std::function<void()>& fn)
{
    if (gw_is_gui_thread())
        fn();
    else
        OnlineRunOnGui(&runClosure, const_cast<std::function<void()>*>(&fn));
}

int AxGoOnline(GwCore* window)
{
    if (G_op_Online && G_op_Online->IsOnline())
        return 1;
    const PPrjDienste& d = PPrjGetDienste();
    if (d.goOnline)
        d.goOnline(window);
    else if (G_op_Online)
        G_op_Online->GoOnline(window, nullptr, GwUD());
    // Asked afresh after the attempt, because going online can fail or be declined.
    return G_op_Online && G_op_Online->IsOnline() ? 1 : 0;
}
