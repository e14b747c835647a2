/*
 * Looks up type, name and unit of a traced variable in a table that is read as text, and fills a
 * list with the names a given firmware supports. Lookups go through FindRow, which turns an id or
 * a name into a row, and Cell, which reads that row's columns: id, type, name and two units. For
 * ids outside the table VariableType asks the user, and OOneQuestionForUnknownVariables shares the
 * answer through two file-level counters while such an object exists.
 */
#include "charts/trace_vars.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "ONLINE/link/controller_info.h"
#include "ONLINE/link/oonline.h"
#include "framework/globals.h"
#include "gw/gwcore.h"
#include "platform/ui.h"

namespace
{
// Ids from this one on need firmware newer than kOldFirmware; those up to kLastPfId also the
// pressure/force option.
constexpr int kFirstPfId = 23;
constexpr int kLastPfId = 29;
constexpr int kOldFirmware = 0x3FF;
constexpr int kUnitVariantRotary = 2;

int leadingNumber(const char* s)
{
    // Blanks, a sign and digits; reading stops at the first other character.
    return static_cast<int>(std::strtol(s, nullptr, 10));
}
} // namespace

OTraceListe::OTraceListe()
{
    // The pointer is taken once, here; without it the lookups find no row and FillList leaves the
    // list untouched.
    if (G_op_ParaMgr)
        gwCp_Tabelle = G_op_ParaMgr->gwCp_TraceListe;
}

OTraceListe::~OTraceListe() = default;

GwString OTraceListe::Cell(int row, int column) const
{
    return gwCp_Tabelle ? gwCp_Tabelle->item_text(row, column) : GwString();
}

// Compares whole cell texts exactly and returns the first match. An id must therefore be written
// as std::to_string writes it: 7 finds "7" but not "07".
int OTraceListe::FindRow(const char* text, int column) const
{
    if (!gwCp_Tabelle || !text)
        return -1;
    const int n = gwCp_Tabelle->item_count();
    for (int row = 0; row < n; ++row)
        if (std::strcmp(Cell(row, column).c_str(), text) == 0)
            return row;
    return -1;
}

int OTraceListe::IndexOfName(const char* name) const
{
    if (!name)
        return -1;
    const int row = FindRow(name, 2);
    if (row >= 0)
    {
        const GwString id = Cell(row, 0);
        // A listed name with an empty id cell ends the search here with -1.
        return id.is_empty() ? -1 : id.to_int();
    }
    // The word stands after the number an unlisted id was written as; at the start it names none.
    const char* word = std::strstr(name, "Variablenindex");
    // "57  =  Variablenindex", as VariableName writes it for id 57, gives 57 again.
    if (word && word != name)
        return leadingNumber(name);
    return -1;
}

int OTraceListe::VariableType(std::uint32_t id)
{
    const int row = FindRow(std::to_string(id).c_str(), 0);
    if (row >= 0)
    {
        const GwString type = Cell(row, 1);
        return type.is_empty() ? kTypLong : type.to_int();
    }
    if (OOneQuestionForUnknownVariables::Answer() >= 0)
        return OOneQuestionForUnknownVariables::Answer();
    std::string text = "Variable ist nicht in der Traceliste.\nTraceindex:   " + std::to_string(id) +
                       "\nBitte Auswahl treffen.\nJa      =  Float\nNein  =  Integer";
    if (OOneQuestionForUnknownVariables::Open())
        text += "\nDie Auswahl gilt f\xFCr alle unbekannten Variablen dieser Daten.";
    const int type = pf::message_box(text, "Fehler", pf::MB_YESNO) == pf::IDYES ? kTypFloat : kTypLong;
    // Kept only while a question object exists; otherwise the next unknown id asks again.
    OOneQuestionForUnknownVariables::SetAnswer(type);
    return type;
}

GwString OTraceListe::VariableName(std::uint32_t id)
{
    const int row = FindRow(std::to_string(id).c_str(), 0);
    if (row >= 0)
        return Cell(row, 2);
    return GwString(std::to_string(id) + kUnlistedVariableSuffix);
}

GwString OTraceListe::VariableUnit(std::uint32_t id, int unitVariant)
{
    const int row = FindRow(std::to_string(id).c_str(), 0);
    if (row < 0)
        return " ? ";
    return Cell(row, unitVariant == kUnitVariantRotary ? 4 : 3);
}

void OTraceListe::FillList(GwCore* list) const
{
    if (!gwCp_Tabelle || !list)
        return;
    ControllerInfo info{};
    int firmware = 0;
    // Without an identification firmware stays 0, so just the ids below kFirstPfId are listed.
    if (G_op_Online && G_op_Online->GetControllerInfo(&info))
        firmware = info.Firmware();
    FillList(list, firmware, G_bPfControl != 0);
}

void OTraceListe::FillList(GwCore* list, int firmware, bool pfControl) const
{
    if (!gwCp_Tabelle || !list)
        return;
    list->delete_all_items();
    // The mask drops the upper bits: 0x1400 counts as 0x400 and is new, 0x13FF counts as 0x3FF and
    // is not.
    const bool newFirmware = (firmware & 0xFFF) > kOldFirmware;
    const int n = gwCp_Tabelle->item_count();
    for (int row = 0; row < n; ++row)
    {
        const GwString idCell = Cell(row, 0);
        if (idCell.is_empty())
            continue;
        const int id = idCell.to_int();
        // Id 22 is listed in any case, 25 needs new firmware and the option, 30 needs new firmware
        // alone.
        const bool listed = id < kFirstPfId || (id <= kLastPfId && pfControl && newFirmware) ||
                            (id > kLastPfId && newFirmware);
        if (listed)
            list->add_item(Cell(row, 2).c_str());
    }
}

// ---- one question for a file's unknown variables --------------------------------------------------

namespace
{
// Counts the live question objects, so nested ones share one answer; -1 means not answered yet.
int g_questionDepth = 0;
int g_questionAnswer = -1;
} // namespace

OOneQuestionForUnknownVariables::OOneQuestionForUnknownVariables()
{
    ++g_questionDepth;
}

OOneQuestionForUnknownVariables::~OOneQuestionForUnknownVariables()
{
    // Only the outermost object forgets the answer, so the next data set asks afresh.
    if (--g_questionDepth == 0)
        g_questionAnswer = -1;
}

int OOneQuestionForUnknownVariables::Answer()
{
    return g_questionDepth > 0 ? g_questionAnswer : -1;
}

bool OOneQuestionForUnknownVariables::Open()
{
    return g_questionDepth > 0;
}

void OOneQuestionForUnknownVariables::SetAnswer(int type)
{
    if (g_questionDepth > 0)
        g_questionAnswer = type;
}
