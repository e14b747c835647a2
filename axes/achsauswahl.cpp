/*
 * Lets the user pick a stored axis parameter file from a folder and hands its path to the caller.
 * AxRunAxisSelection builds the dialog for the wanted axis kind and runs it modally. ListFiles
 * scans the folder and calls the virtual ReadFile in mode 0 for each candidate, which adds a row
 * when the file fits; Select calls it again in mode 1 to fill the value list. The table and the
 * list of paths grow together, so a row number leads to its file, and the set of unreadable rows
 * uses the same numbers. Activate changes the folder and lists again.
 */
#include "axes/achsauswahl.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/prjdienste.h"
#include "axes/axes_common.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "hardware/qmcparameter.h"

namespace fs = std::filesystem;

namespace
{
// Without the text service the path comes back at full length.
GwString shortened(const GwString& path, GwCore* label)
{
    return G_op_TextMgr ? G_op_TextMgr->ShortenPath(path.c_str(), label) : path;
}

GwString numberText(double v)
{
    return GwString(v);
}

// A missing list or a position outside it gives an empty text, so the table cell stays blank for a
// number that the list does not hold.
GwString listLine(GwCore* list, int pos)
{
    return list && pos >= 0 && pos < list->item_count() ? list->item_text(pos) : GwString();
}

// Cuts a title text at its tabs, so "A\tB" makes two columns; token has to take each part off the
// text, or the loop would not end. An empty text leaves the columns as they are.
void setTitles(GwCore* table, int textNr)
{
    if (!table)
        return;
    std::vector<std::string> titles;
    GwString t = PPrjText(textNr);
    while (!t.is_empty())
        titles.push_back(t.token('\t').str());
    if (!titles.empty())
        table->set_columns(titles);
}
} // namespace

GwVwDAchsAuswahl::GwVwDAchsAuswahl(const char* name, GwCore* parent, PDCcKHardwareBasis* owner)
    : GwVwDialog(name, parent, owner)
{
    // Without a window the control pointers stay null; AxRunAxisSelection tests HasCore again and
    // gives up.
    if (!HasCore())
        return;
    BindControls();
    folder = AxParameterFolder();
}

GwVwDAchsAuswahl::~GwVwDAchsAuswahl() = default;

int GwVwDAchsAuswahl::BindControls()
{
    GwCore* f = Core();
    table = f->frame_child("STL_ACHSEN");
    files = f->frame_child("SL_DATEIEN");
    values = f->frame_child("LB_PTA_DATEI");
    okButton = f->frame_child("PB_OK");
    const GwUD none;
    if (table)
    {
        // Both reasons go to Select, which tells a plain selection from the default action by the
        // event's reason.
        table->set_callback(GwCB_SELECT, GwCallback(&GwVwDialog_Select_CB), none);
        table->set_callback(GwCB_DEFAULT, GwCallback(&GwVwDialog_Select_CB), none);
    }
    if (values)
    {
        values->set_callback(GwCB_SELECT, GwCallback(&GwVwDialog_Select_CB), none);
        values->set_callback(GwCB_FOCUSIN, GwCallback(&GwVwDialog_FocusIn_CB), none);
    }
    // This list only carries the full path of each table row, so it is kept out of sight.
    if (files)
        files->hide();
    return 1;
}

GwString GwVwDAchsAuswahl::unreadableText()
{
    GwCore* l = Core() ? Core()->child("LB_UNLESBAR") : nullptr;
    return l ? l->text() : GwString("-");
}

void GwVwDAchsAuswahl::appendRow(const GwString& row, const GwString& path, bool damaged)
{
    // The count before the insertion is the number the new row will get: with three rows present
    // the damaged file becomes row 3. Marking it after add_item would mark the row behind it.
    if (damaged && table)
        unreadable.insert(table->item_count());
    if (table)
        table->add_item(row.c_str(), -1);
    // The path goes in for damaged files too, since Select reads it by the table's row number.
    if (files)
        files->add_item(path.c_str(), -1);
}

int GwVwDAchsAuswahl::ListFiles(const char* preselected)
{
    if (okButton)
        okButton->disable();
    for (GwCore* c : {table, files, values})
        if (c)
            c->delete_all_items();
    // These numbers belong to the rows just deleted and would mark wrong files in the new listing.
    unreadable.clear();
    chosen.clear();
    if (values)
    {
        // label, value and unit of the selected file's further values in columns
        const int stops[2] = {40, 10};
        values->set_tab_width(2, stops);
        values->set_text(shortened(folder, values));
        values->add_item(shortened(folder, values).c_str(), -1);
    }
    // the folder's ".PTA" files, the extension in any case, in name order
    std::vector<std::string> names;
    // With the error code a folder that cannot be opened ends the loop instead of throwing, and
    // the table stays empty.
    std::error_code ec;
    const fs::path dir = folder.is_empty() ? fs::path(".") : fs::path(folder.str());
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string n = it->path().filename().string();
        if (GwString(n).ends_with_nocase(".PTA") && it->is_regular_file(ec))
            names.push_back(n);
    }
    // The directory iterator gives no fixed order; this comparison goes by character codes, so
    // "B.PTA" comes before "a.PTA".
    std::sort(names.begin(), names.end());
    int remembered = -1;
    for (const std::string& n : names)
    {
        const GwString full = (folder.is_empty() ? GwString(n) : folder + "/" + n);
        // Taken before ReadFile, because that call may append the row; the number counts only when
        // ReadFile reports that a row was added.
        const int row = table ? table->item_count() : 0;
        // The paths are compared as text, so a file to preselect must be written as folder, slash
        // and name, exactly as built above. A damaged file can be preselected as well; Select then
        // shows it with OK disabled.
        if (ReadFile(full, 0) != 0 && preselected && full.compare(preselected) == 0)
            remembered = row;
    }
    if (table)
    {
        table->set_focus();
        if (table->item_count() > 0)
        {
            // without a file to preselect, the first one that can be taken
            for (int r = 0; remembered < 0 && r < table->item_count(); ++r)
                if (!unreadable.count(r))
                    remembered = r;
            // Row 0 is the fallback when every listed file is damaged.
            table->select_item(remembered >= 0 ? remembered : 0);
            // Called directly to fill the value list and set the chosen path and the OK button for
            // the row just selected.
            Select(table, nullptr, GwUD());
        }
    }
    return 1;
}

int GwVwDAchsAuswahl::Select(GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (!c)
        return 1;
    // This comes before the selection branch, as the default action arrives from the same table.
    if (c == table && e && e->reason() == GwCB_DEFAULT)
        return Ok(okButton, e, ud);
    if (c == table)
    {
        const int row = table->selected_item();
        if (values)
            values->delete_all_items();
        if (row < 0)
        {
            chosen.clear();
            if (okButton)
                okButton->disable();
            return 1;
        }
        // The same row number in the path list gives the file behind the selected row.
        const GwString path = files ? files->item_text(row) : GwString();
        if (values)
            values->add_item(shortened(path, values).c_str(), -1);
        if (unreadable.count(row))
        {
            // a damaged file is shown, never chosen
            chosen.clear();
            if (values)
                values->add_item(unreadableText().c_str(), -1);
            if (okButton)
                okButton->disable();
            return 1;
        }
        // Set before the values are read, so Validate accepts the file from here on.
        chosen = path;
        ReadFile(chosen, 1);
        if (okButton)
            okButton->enable();
    }
    else if (c == values)
        values->deselect_all_items();
    return 1;
}

// Passes the focus on to the other control that the event names, unless that is the dialog window
// itself, so the value list does not hold it.
int GwVwDAchsAuswahl::FocusIn(GwCore* c, GwEvent* e, const GwUD&)
{
    GwCore* target = e && e->other() ? e->other() : nullptr;
    if (target && target != Core())
        target->set_focus();
    (void)c;
    return 1;
}

int GwVwDAchsAuswahl::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    if (!c || c->id().compare("PB_LADEN") != 0)
        return 1;
    GwFileSelector sel(Core(), PPrjText(295).c_str(), "*.PTA", folder.c_str(), 0);
    if (sel.go() != 1 || sel.file().is_empty())
        return 1;
    const GwString file = sel.file();
    GwString dir = PPrjBuildPath(0, file);
    // A slash left at the end would double in the paths ListFiles builds, and the chosen file
    // would not be found among them: "/pta/" becomes "/pta". A lone "/" is kept.
    while (dir.length() > 1 && dir.ends_with("/"))
        dir.remove_last(1);
    folder = dir;
    ListFiles(file.c_str());
    return 1;
}

// The base class fits no file, so its own listing stays empty; each axis kind supplies its
// reading.
int GwVwDAchsAuswahl::ReadFile(const GwString&, int)
{
    return 0;
}

bool GwVwDAchsAuswahl::readWhole(ODynQMCParameterPtrArray& set, const GwString& path, int mode, int& answer)
{
    // The result decides three ways: -1 is a damaged file, 0 a file that is passed over without a
    // row, and any other value lets the caller go on with the set.
    const int r = set.ReadParameterFileComplete(path, true);
    answer = 0;
    if (r == -1 && mode == 0)
    {
        appendRow(PPrjBuildPath(1, path) + "\t" + unreadableText(), path, true);
        answer = 1;
    }
    return r != 0 && r != -1;
}

// ---- pneumatic axes -----------------------------------------------------------------------------------

int GwVwDPneuAchsAuswahl::ListFiles(const char* preselected)
{
    setTitles(table, 312);
    return GwVwDAchsAuswahl::ListFiles(preselected);
}

int GwVwDPneuAchsAuswahl::ReadFile(const GwString& path, int mode)
{
    if (mode != 0 && mode != 1)
        return 0;
    ODynQMCParameterPtrArray set(0, 10, 10);
    int answer = 0;
    if (!readWhole(set, path, mode, answer))
        return answer;
    OParameterManager* pm = G_op_ParaMgr;
    if (mode == 0)
    {
        // The valve number is used directly as a position in the list of valve types, so 0 is the
        // first entry.
        const int valve = static_cast<int>(std::trunc(set.GetParameterValue(0x1C1D, -1)));
        // The measuring system is counted from 1 in the file and from 0 in the list: 3 becomes
        // position 2, and 0 becomes -1, which listLine turns into a blank cell.
        const int ms = static_cast<int>(std::trunc(set.GetParameterValue(0x1617, -1))) - 1;
        const GwString row = set.description + "\t" + numberText(set.GetParameterValue(0x1415, -1)) + "\t" +
                             numberText(set.GetParameterValue(0x1213, -1)) + "\t" +
                             listLine(pm ? pm->gwCp_VentilTyp : nullptr, valve) + "\t" +
                             listLine(pm ? pm->gwCp_MessSystem : nullptr, ms);
        appendRow(row, path, false);
        return 1;
    }
    // A value of 2 switches the units below to those of a rotary axis; any other value gives the
    // linear ones.
    const bool rotary = static_cast<int>(std::trunc(set.GetParameterValue(0x1011, -1))) == 2;
    const struct
    {
        int text;
        long number;
        const char* rotaryUnit;
        const char* linearUnit;
    } lines[] = {{409, 0x3031, "\t1e-4kgm²", "\tkg"},  {315, 0x3839, "\tbar", "\tbar"},
                 {316, 0x3233, "\t°", "\t°"},          {317, 0x3E3F, "\t°", "\tmm"},
                 {318, 0x4243, "\t10 ³ °/s", "\tm/s"}, {319, 0x4445, "\t10 ³ °/s²", "\tm/s²"}};
    // The unit texts carry their own leading tab and pass through AxCp1252, because characters
    // such as the degree sign are UTF-8 in the source.
    for (const auto& l : lines)
        if (values)
            values->add_item((PPrjText(l.text) + "\t" + numberText(set.GetParameterValue(l.number, -1)) +
                              AxCp1252(rotary ? l.rotaryUnit : l.linearUnit))
                                 .c_str(),
                             -1);
    return 1;
}

// ---- stepper axes -------------------------------------------------------------------------------------

int GwVwDSchrittAchsAuswahl::ListFiles(const char* preselected)
{
    setTitles(table, 313);
    return GwVwDAchsAuswahl::ListFiles(preselected);
}

int GwVwDSchrittAchsAuswahl::ReadFile(const GwString& path, int mode)
{
    if (mode != 0 && mode != 1)
        return 0;
    ODynQMCParameterPtrArray set(1, 10, 10);
    int answer = 0;
    if (!readWhole(set, path, mode, answer))
        return answer;
    if (mode == 0)
    {
        appendRow(set.description + "\t" + numberText(set.GetParameterValue(0x1415, -1)) + "\t" +
                      numberText(set.GetParameterValue(0x1213, -1)) + "\t" + set.text2 + "\t" + set.text3,
                  path, false);
        return 1;
    }
    if (!values)
        return 1;
    values->add_item("", -1);
    // The angle is not read from a parameter here: the marks "-AB" or "-GB" in the set's second
    // text give 90, anything else 0.
    const bool turned = set.text2.contains("-AB") || set.text2.contains("-GB");
    values->add_item((PPrjText(316) + "\t" + (turned ? "90" : "0") + AxCp1252("\t°")).c_str(), -1);
    values->add_item((PPrjText(318) + "\t" + numberText(set.GetParameterValue(0x4243, -1)) + "\tm/s").c_str(),
                     -1);
    values->add_item(
        (PPrjText(319) + "\t" + numberText(set.GetParameterValue(0x4445, -1)) + AxCp1252("\tm/s²")).c_str(),
        -1);
    return 1;
}

// =========================================================================================================

int AxRunAxisSelection(int stepper, GwCore* parent, PDCcKHardwareBasis* owner, GwString& path)
{
    // The cast gives both branches one common type; two unrelated derived pointers would not
    // compile in a conditional expression.
    GwVwDAchsAuswahl* dlg =
        stepper
            ? static_cast<GwVwDAchsAuswahl*>(new GwVwDSchrittAchsAuswahl("DF_ACHS_AUSWAHL", parent, owner))
            : new GwVwDPneuAchsAuswahl("DF_ACHS_AUSWAHL", parent, owner);
    if (!dlg->HasCore())
    {
        delete dlg;
        return 0;
    }
    // Kept apart from the dialog object, because the window is destroyed after that object is
    // deleted.
    GwCore* window = dlg->Core();
    PPrjBeginModal();
    const int result = window->go();
    PPrjEndModal();
    // OK alone is not enough, a file must be chosen as well; otherwise the caller's path stays
    // untouched.
    const int chosenOk = result == 6 && !dlg->chosen.is_empty();
    if (chosenOk)
        path = dlg->chosen;
    delete dlg;
    window->destroy();
    return chosenOk ? 1 : 0;
}
