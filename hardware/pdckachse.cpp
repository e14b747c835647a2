// The axes and the RT modules of the hardware tree.
#include "hardware/pdckhardware.h"

#include <cctype>

#include "HAUPTFST/services/oparametermanager.h"
#include "framework/globals.h"
#include "framework/popupmenu.h"
#include "gw/gwprofile.h"
#include "hardware/hwdialogs.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "hardware/pdckhardware_p.h"
#include "framework/commands.h"

using namespace hwtree;

// =========================================================================================================
// axes

PDCcKAchse::PDCcKAchse(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKStrang* strand,
                       const GwString& source, int bit, int mc)
    : PDCcKHardwareBasis(fr, pe, pr, strand, mc), parameterSource(source), axisBit(bit)
{
    typeId = -1;
    textId = "FE_ACHSE";
    bitmapName = "BM_ACHSE";
}

PDCcKAchse::~PDCcKAchse()
{
    delete parameterSet;
    parameterSet = nullptr;
}

char PDCcKAchse::AxisLetter() const
{
    switch (axisBit)
    {
    case 2:
        return 'Y';
    case 4:
        return 'Z';
    case 8:
        return 'U';
    default:
        return 'X';
    }
}

void PDCcKAchse::LoadAxisParameters(int bit)
{
    if (parameterSet)
    {
        PDCcKQMC400* c = theController;
        int fieldbus =
            c ? c->AnzahlModuleVomTyp(7) + c->AnzahlModuleVomTyp(14) + c->AnzahlModuleVomTyp(9) : 0;
        int code3 = c ? c->AnzahlModuleVomTyp(3) : 0;
        if (fieldbus && !code3)
            if (QMCParameter* p = parameterSet->Find(0x2E2F, 7000))
                p->SetFromDouble(5);
        if (!parameterSource.is_empty())
        {
            if (parameterSource.contains("@PTLV"))
                parameterSet->ReadParameterText(parameterSource);
            else if (parameterSource.upper().starts_with("ACHSE"))
            {
                parameterSource.to_lower();
                GwString folder = project ? project->folder : GwString();
                if (folder.is_empty() || PPrjInsideFolder(folder, parameterSource).is_empty())
                    PPrjMessage("MX_I_079", parameterSource);
                else
                    parameterSet->ReadParameterFile(PPrjFindNoCase(folder, parameterSource));
            }
            else
            {
                // a file chosen by the user: read once, then kept in the project folder. A name
                // without a folder is one of the project folder, never of the working directory.
                GwString file = parameterSource;
                if (!file.starts_with("/"))
                {
                    GwString folder = project ? project->folder : GwString();
                    file = folder.is_empty() ? GwString() : PPrjInsideFolder(folder, file);
                    if (file.is_empty())
                        PPrjMessage("MX_I_079", parameterSource);
                }
                if (!file.is_empty())
                    parameterSet->ReadParameterFile(file);
                parameterSource.clear();
            }
        }
    }
    SetAxisLetter(bit);
    AddTreeEntry();
}

void PDCcKAchse::SetAxisLetter(int bit)
{
    axisBit = bit;
    int nr = bit == 2 ? 48 : bit == 4 ? 49 : bit == 8 ? 50 : 47;
    GwString t = PPrjText(nr);
    if (t.is_empty())
        t = GwString(1, AxisLetter());
    GwString desc = parameterSet ? parameterSet->description : GwString();
    name = t + (desc.is_empty() ? GwString(" ") : " : " + desc);
    // the letter names the axis's file: the display text leads with it in one language and not in
    // another ("Axe X"), so it comes from the axis bit
    const char first = AxisLetter();
    if (parameterSource.is_empty() || parameterSource.at(0) != name.at(0))
        parameterSource =
            GwString("achse_") + static_cast<char>(std::tolower(static_cast<unsigned char>(first))) + ".dat";
    int kindValue = parameterSet ? (int)parameterSet->GetParameterValue(0x1011, -1) : 0;
    bitmap = sharedBitmap(kindValue == 2 ? "BM_ROTATIV" : kindValue == 0 ? "BM_KSTACHSE" : "BM_ACHSE");
    if (entryData && entryData->entry)
        entryData->entry->set_bitmap(bitmap);
}

void PDCcKAchse::AssignAxisLetter(int bit)
{
    SetAxisLetter(bit);
    if (entryData)
        entryData->SetEntryText(name);
    RefreshTreeEntry();
}

int PDCcKAchse::WriteParameterFile(const GwString& prefix)
{
    if (!parameterSet)
        return 0;
    GwString p = prefix;
    if (!p.is_empty() && !p.ends_with("/"))
        p += "/";
    return parameterSet->WriteParameterFileChecked(p + parameterSource);
}

int PDCcKAchse::TransferParameters(signed char group, int read, ODynQMCParameterPtrArray* set)
{
    const PPrjDienste& d = PPrjGetDienste();
    if (!d.isOnline || !d.isOnline() || !d.transferAxis)
        return 1;
    int r = d.transferAxis(set ? set : parameterSet, group, axisBit, read);
    SetAxisLetter(axisBit);
    return r;
}

int PDCcKAchse::Download(int kind, int upload, ODynQMCParameterPtrArray* set)
{
    return TransferParameters(static_cast<signed char>(kind), upload, set) ? 0 : 1;
}

void PDCcKAchse::Copy()
{
    if (!parameterSet)
        return;
    GwString text;
    parameterSet->WriteParameterText(text);
    PPrjCopyToClipboard(typeId, text);
}

void PDCcKAchse::AttachTreeEntry(TEData* data)
{
    if (!data || !data->entry)
        return;
    GwTreeEntry* pe = data->entry->parent();
    if (!pe || pe->child_count() <= 1)
        return;
    int i = pe->child_index(data->entry);
    if (i < 0)
        i = pe->child_count();
    // an X, Y or Z axis by its label in the language in use: the letter need not lead it ("Axe X")
    auto xyz = [](const GwString& text)
    {
        for (int nr : {47, 48, 49})
        {
            const GwString label = PPrjText(nr);
            if (label.is_empty() ? text.at(0) == "XYZ"[nr - 47] : text.str().rfind(label.str(), 0) == 0)
                return true;
        }
        return false;
    };
    int j = i;
    while (j > 0)
    {
        GwTreeEntry* s = pe->child(j - 1);
        if (s->id() == data->entry->id() && xyz(s->text()))
            break;
        --j;
    }
    if (pe->loose_child(data->entry))
        pe->add_child(data->entry, j);
}

void PDCcKAchse::FillInsertPopup(GwVwPopupMenu* popup)
{
    if (!popup)
        return;
    removeItems(popup, {2501, 2503, 2504, 2508});
    if (!CanConfigure())
        popup->RemoveItem(HW_PM_KONFIGURIEREN);
    insertSubmenu(popup, false);
}

void PDCcKAchse::ControlAktiviert(int id, GwCore* core, GwEvent* event, const GwUD& ud)
{
    if (!ownEntryCommand(id >= TE_PNEUACHSE && id <= TE_SERVOACHSE, core, event, ud,
                         [this] { OpenParameterDialog(frame); }))
        PDCcKHardwareBasis::ControlAktiviert(id, core, event, ud);
}

void PDCcKAchse::ExternControlAktiviert(int id, GwCore* core, GwEvent* event, const GwUD& ud)
{
    if (!core || !event || configureCommand(id, core, event, [this] { OpenParameterDialog(frame); }))
        return;
    switch (id)
    {
    case HW_PM_DOWNLOAD:
    case HW_PM_UPLOAD:
        if (fromMenu(core, event, true) && project)
            project->ControlAktiviert(id, core, event, GwUD(static_cast<PDCcKorvan*>(this)));
        return;
    default:
        PDCcKHardwareBasis::ExternControlAktiviert(id, core, event, ud);
        return;
    }
}

int PDCcKAchse::OpenParameterDialog(GwCore* parentWindow)
{
    const PPrjDienste& d = PPrjGetDienste();
    if (!d.axisDialog)
        return 0;
    int r = d.axisDialog(this, parentWindow ? parentWindow : frame);
    if (r)
        RefreshTreeEntry();
    return r ? 1 : 0;
}

GwString PDCcKAchse::ParameterText()
{
    const PPrjDienste& d = PPrjGetDienste();
    return d.axisParameterText ? d.axisParameterText(this) : GwString();
}

void PDCcKAchse::BecomeKind(int type, const char* text, int setKind)
{
    typeId = type;
    textId = text;
    parameterSet = new ODynQMCParameterPtrArray(setKind, 10, 10);
    LoadAxisParameters(axisBit);
}

PDCcKPAchse::PDCcKPAchse(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKStrang* strand,
                         const GwString& source, int bit, int mc)
    : PDCcKAchse(fr, pe, pr, strand, source, bit, mc)
{
    BecomeKind(TE_PNEUACHSE, "TE_PNEU_ACHSE", 0);
}
PDCcKPAchse::~PDCcKPAchse() = default;

PDCcKSchrittAchse::PDCcKSchrittAchse(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKStrang* strand,
                                     const GwString& source, int bit, int mc)
    : PDCcKAchse(fr, pe, pr, strand, source, bit, mc)
{
    BecomeKind(TE_SCHRITTACHSE, "TE_SCHRITT_ACHSE", 1);
}
PDCcKSchrittAchse::~PDCcKSchrittAchse() = default;

// =========================================================================================================
// RT module

namespace
{
void lookupModule(int number, int value, GwString& name, int& in, int& out)
{
    GwCore* table = HwRTModuleTable();
    int row = HwFindRow(table, GwString(number), 0);
    if (row >= 0)
    {
        name = HwCell(table, row, 1);
        in = HwCell(table, row, 2).to_int();
        out = HwCell(table, row, 3).to_int();
        return;
    }
    name = PPrjText(286) + " [" + GwString(number) + "]";
    in = value & 0x8000 ? 16 : 0;
    out = value & 0x4000 ? 16 : 0;
}
} // namespace

PDCcKRTModul::PDCcKRTModul(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKHardwareBasis* pa,
                           int value)
    : PDCcKHardwareBasis(fr, pe, pr, pa, value)
{
    modelCode = value & ~0xC000;
    lookupModule(modelCode, value, name, inputCount, outputCount);
    typeId = TE_RTMODUL;
    textId = "TE_RTMODUL";
    bitmapName = name.contains("RTV") ? "BM_RTV" : "BM_RTMODUL";
    ownBitmap = new GwBitmap(bitmapName);
    bitmap = ownBitmap;
    AddTreeEntry();
}

PDCcKRTModul::~PDCcKRTModul()
{
    // the entry goes first: it shows the bitmap
    delete entryData;
    entryData = nullptr;
    delete ownBitmap;
}

void PDCcKRTModul::SetModule(int number, const GwString& typeName, int inputs, int outputs)
{
    modelCode = number;
    name = typeName;
    inputCount = inputs;
    outputCount = outputs;
    bitmapName = name.contains("RTV") ? "BM_RTV" : "BM_RTMODUL";
    if (entryData)
    {
        entryData->SetEntryText(typeName);
        GwBitmap* old = ownBitmap;
        ownBitmap = new GwBitmap(bitmapName);
        bitmap = ownBitmap;
        entryData->SetEntryBitmap(ownBitmap);
        delete old;
    }
    MarkChanged();
    if (theController)
        theController->BerechneKanalMasken();
}

void PDCcKRTModul::Copy()
{
    PPrjCopyToClipboard(TE_RTMODUL, GwString(modelCode));
}

void PDCcKRTModul::FillInsertPopup(GwVwPopupMenu* popup)
{
    if (!popup)
        return;
    removeItems(popup, {2501, 2503, 2504, 2508, 2510, 2511});
    insertSubmenu(popup, false);
}

void PDCcKRTModul::ControlAktiviert(int id, GwCore* core, GwEvent* event, const GwUD& ud)
{
    if (!ownEntryCommand(id == TE_RTMODUL, core, event, ud, [this] { OpenRTModuleDialog(frame); }))
        PDCcKHardwareBasis::ControlAktiviert(id, core, event, ud);
}

void PDCcKRTModul::ExternControlAktiviert(int id, GwCore* core, GwEvent* event, const GwUD& ud)
{
    if (!core || !event || configureCommand(id, core, event, [this] { OpenRTModuleDialog(frame); }))
        return;
    if (id == TE_RTMODUL)
        return;
    PDCcKHardwareBasis::ExternControlAktiviert(id, core, event, ud);
}
