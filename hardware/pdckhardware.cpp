// The hardware tree's root and the controller: the tree's commands and the project file's hardware section.
#include "hardware/pdckhardware.h"
#include "hardware/pccvkdqmc400.h"

#include "HAUPTFST/services/oparametermanager.h"
#include "framework/globals.h"
#include "framework/popupmenu.h"
#include "gw/gwprofile.h"
#include "hardware/hwdialogs.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "hardware/pdckhardware_p.h"
#include "gw/gwanswers.h"
#include "framework/commands.h"

PDCcKQMC400* theController = nullptr;

namespace hwtree
{
GwBitmap* sharedBitmap(const char* name)
{
    // one object per name for the whole run
    static GwBitmap controller("BM_CONTROLLER"), zqf("BM_ZQFSTRANG"), sm("BM_ZQFSTRANG"), achse("BM_ACHSE"),
        rotativ("BM_ROTATIV"), kst("BM_KSTACHSE");
    GwString n(name);
    if (n == "BM_CONTROLLER")
        return &controller;
    if (n == "BM_ZQFSTRANG")
        return &zqf;
    if (n == "BM_SMSTRANG")
        return &sm;
    if (n == "BM_ROTATIV")
        return &rotativ;
    if (n == "BM_KSTACHSE")
        return &kst;
    return &achse;
}

void removeItems(GwVwPopupMenu* popup, std::initializer_list<int> ids)
{
    for (int id : ids)
        popup->RemoveItem(id);
}

void insertSubmenu(GwVwPopupMenu* popup, bool enable)
{
    GwCore* c = popup && popup->Core() ? popup->Core()->child("PSU_HARDWARE_EINFUEGEN") : nullptr;
    if (!c)
        return;
    if (enable)
        c->enable();
    else
        c->disable();
}

bool deleteConfirmed(PDCcKHardwareBasis& item, int ask, const GwString& what)
{
    if (!ask)
        return true;
    const int answer = PPrjMessage("MX_A_015", what);
    item.RefreshTreeEntry();
    return answer == kAnswerYes2;
}
} // namespace hwtree

using namespace hwtree;

namespace
{
GwCore* g_rtTable = nullptr;

// "a, b, c" of ints
GwString joined(const int* v, int n)
{
    GwString s;
    for (int i = 0; i < n; ++i)
    {
        if (i)
            s += ", ";
        s += GwString(v[i]);
    }
    return s;
}

// cuts at any of the delimiter characters, keeping empty fields out
std::vector<GwString> tokens(const GwString& value, const char* delims)
{
    std::vector<GwString> out;
    GwString v = value;
    while (!v.is_empty())
    {
        GwString t = v.token(delims);
        t.strip();
        if (!t.is_empty())
            out.push_back(t);
    }
    return out;
}

// The axis bit that an axis file's name "ACHSE_<letter>.DAT" gives (any case); 0 for any other name.
int letterBitOfFile(const GwString& name)
{
    const GwString n = name.upper();
    if (n.length() != 11 || !n.starts_with("ACHSE_") || !n.ends_with(".DAT"))
        return 0;
    switch (n.at(6))
    {
    case 'X':
        return 1;
    case 'Y':
        return 2;
    case 'Z':
        return 4;
    case 'U':
        return 8;
    default:
        return 0;
    }
}
} // namespace

GwCore* HwRTModuleTable()
{
    if (G_op_ParaMgr && G_op_ParaMgr->gwCp_RTModulTabelle)
        return G_op_ParaMgr->gwCp_RTModulTabelle;
    return g_rtTable;
}
void HwSetRTModuleTable(GwCore* table)
{
    g_rtTable = table;
}

int HwFindRow(GwCore* table, const GwString& text, int column)
{
    if (!table)
        return -1;
    int n = table->item_count();
    for (int r = 0; r < n; ++r)
        if (table->item_text(r, column) == text)
            return r;
    return -1;
}

GwString HwCell(GwCore* table, int row, int column)
{
    if (!table || row < 0)
        return GwString();
    return table->item_text(row, column);
}

// =========================================================================================================
// root

PDCcKHardware::PDCcKHardware(GwCore* fr, TEData* pe, const GwString& pf, PDCcKProjektBasis* pr)
    : PDCcKHardwareBasis(fr, pe ? pe->entry : nullptr, pr, pr, -1), projectFolder(pf)
{
    typeId = TE_HARDWARE;
    textId = "TE_HARDWARE";
    name = PPrjText(267);
    if (project)
        entryData = project->opErzeugeTreeEntry(0, nullptr, this, project, textId, name, TE_HARDWARE, 0, 0, 0,
                                                nullptr);
}

PDCcKHardware::~PDCcKHardware()
{
    DeleteAll(0);
}

int PDCcKHardware::AxisCount()
{
    return controller ? controller->AxisCount() : 0;
}
// the controller comes through its configuration dialog
int PDCcKHardware::CanInsert(int)
{
    return controller || !HwControllerDialogAvailable() ? 0 : 1;
}

void PDCcKHardware::RemoveChild(PDCcKHardwareBasis* child)
{
    if (child && child == controller)
        DeleteController(0, 1);
}

void PDCcKHardware::FillInsertPopup(GwVwPopupMenu* popup)
{
    if (!popup)
        return;
    removeItems(popup, {2503, 2504, 2506, 2507, 2508, 2509, 2510});
    if (!CanDelete())
        popup->RemoveItem(HW_PM_LOESCHEN);
    if (controller)
        removeItems(popup, {2501, 2502});
    else
    {
        popup->HideItem(HW_PM_SERVO);
        if (!HwControllerDialogAvailable())
            popup->RemoveItem(HW_PM_CONTROLLER);
    }
    insertSubmenu(popup, !controller && HwControllerDialogAvailable());
}

void PDCcKHardware::ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (!source || !event)
        return;
    switch (id)
    {
    case HW_PM_RTMODUL:
    case HW_PM_AUSSCHNEIDEN:
    case HW_PM_KOPIEREN:
    case HW_PM_EINFUEGEN:
        return;
    case HW_PM_CONTROLLER:
    case HW_PM_SERVO:
    case HW_PM_ACHSE:
    case HW_PM_LOESCHEN:
    case HW_PM_KONFIGURIEREN:
    case HW_PM_DOWNLOAD:
    case HW_PM_UPLOAD:
        if (popupChild == this)
        {
            if (id == HW_PM_CONTROLLER)
                OpenControllerDialog(frame);
            else if (id == HW_PM_LOESCHEN)
            {
                GwTreeEntry* prev = Entry() ? Entry()->prev_entry() : nullptr;
                DeleteAll(1);
                SelectEntry(prev);
            }
            else if (id == HW_PM_UPLOAD)
            {
                if (project)
                    project->ControlAktiviert(621, source, event, ud);
            }
            else if (id != HW_PM_KONFIGURIEREN)
                PDCcKHardwareBasis::ControlAktiviert(id, source, event, ud);
            return;
        }
        PDCcKHardwareBasis::ControlAktiviert(id, source, event, ud);
        return;
    default:
        PDCcKHardwareBasis::ControlAktiviert(id, source, event, ud);
        return;
    }
}

void PDCcKHardware::ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (!source || !event)
        return;
    if (id == kCmdDeleteObject)
    {
        if (!fromMenu(source, event))
            return;
        GwTreeEntry* prev = Entry() ? Entry()->prev_entry() : nullptr;
        PDCcKHardwareBasis* it = itemOf(ud);
        if (it == this)
            DeleteAll(1);
        else if (it)
            RemoveChild(it);
        SelectEntry(prev);
        return;
    }
    if (id == kCmdConfigure)
        return;
    PDCcKHardwareBasis::ExternControlAktiviert(id, source, event, ud);
}

PDCcKQMC400* PDCcKHardware::CreateController(int model)
{
    if (!controller && (model == 0 || model == 1))
    {
        controller = new PDCcKQMC400(frame, Entry(), project, this, model);
        ++controllerCount;
        MarkChanged();
    }
    return (model == 0 || model == 1) ? controller : nullptr;
}

void PDCcKHardware::DeleteController(int index, int ask)
{
    if (!controller)
        return;
    int answer = 10;
    if (ask)
    {
        GwString t =
            PPrjText(261) + " " + PPrjText(291) + " " + GwString(index + 1) + " " + controller->GetName();
        answer = PPrjMessage("MX_A_015", t);
    }
    if (answer != kAnswerYes2)
        return;
    PDCcKQMC400* c = controller;
    controller = nullptr;
    delete c;
    --controllerCount;
    MarkChanged();
    RefreshTreeEntry();
}

void PDCcKHardware::DeleteAll(int ask)
{
    if (controller)
        DeleteController(0, ask);
}

int PDCcKHardware::WriteHardwareSection(GwProfile* profile, const GwString& folder)
{
    if (!profile)
        return 0;
    profile->set_section("HARDWARE", 1);
    profile->set_value("Controller", controllerCount, 1);
    if (!controller)
        return 1;
    profile->set_value("RT-Module", rtModuleCount, 1);
    profile->set_value("Betriebsart", operatingMode, 1);
    profile->set_value("StartprogrammA", startProgramA, 1);
    profile->set_value("StartprogrammB", startProgramB, 1);
    return controller->SchreibeControllerSektion(profile, folder);
}

int PDCcKHardware::ReadHardwareSection(GwProfile* profile, const GwString& folder)
{
    if (!profile || !profile->set_section("HARDWARE", 0))
        return 0;
    DeleteAll(0);
    int nControllers = profile->value("Controller").to_int();
    int nRt = profile->value("RT-Module").to_int();
    GwProfileValue v = profile->value("Betriebsart");
    operatingMode = v.exists() ? v.to_int() : 0;
    v = profile->value("StartprogrammA");
    startProgramA = v.exists() ? v.to_int() : -1;
    v = profile->value("StartprogrammB");
    startProgramB = v.exists() ? v.to_int() : -1;
    refusedNames = 0;

    for (int i = 0; i < nControllers && i < 16; ++i)
    {
        GwString sec = GwString("CONTROLLER_") + GwString(i);
        if (!profile->set_section(sec.c_str(), 0))
            continue;
        GwProfileValue typ = profile->value("Typ");
        if (!typ.exists())
            continue;
        GwString t = typ.string();
        int model = t == "QMC400-CPU-6" ? 1 : t == "VDR-MX-105" ? 16 : t == "VDR-MX-208" ? 38 : 0;
        if (model != 0 && model != 1)
            continue;
        if (!CreateController(model))
            continue;
        GwProfileValue mods = profile->value("Module");
        if (!mods.exists())
            continue;
        int list[6] = {15, 0, 0, 0, 0, 0};
        std::vector<GwString> tk = tokens(mods.string(), ", \t");
        // a four-slot rack takes three numbers: a module named past its slots would stay in the
        // model unseen (a fieldbus there would bring its pages and values along) and vanish on save
        const size_t slots = model == 1 ? 5 : 3;
        for (size_t k = 0; k < tk.size() && k < slots; ++k)
            list[k + 1] = tk[k].to_int();
        controller->SetzeCPUTyp(model, list);
        if (controller->FeldbusModulTyp())
        {
            if ((v = profile->value("FB_Adresse")).exists())
                controller->fieldbusAddress = v.to_int();
            if ((v = profile->value("FB_Baudrate")).exists())
                controller->fieldbusBaudRate = v.to_long();
            if ((v = profile->value("FB_Profil")).exists())
                controller->fieldbusProfile = (unsigned char)v.to_int();
            if ((v = profile->value("FB_Protokoll")).exists())
                controller->fieldbusProtocol = (unsigned char)v.to_int();
            if ((v = profile->value("FB_NoDiagnis")).exists())
                controller->fieldbusNoDiagnosis = (unsigned char)v.to_int();
            if ((v = profile->value("EA_BenutzerDefiniert")).exists())
                controller->userDefinedIO = v.to_int();
            if ((v = profile->value("EA_Abbild")).exists())
            {
                std::vector<GwString> io = tokens(v.string(), ", \t");
                for (size_t k = 0; k < io.size() && k < 6; ++k)
                    controller->ioImage[k] = io[k].to_int();
            }
        }
        std::vector<std::pair<PDCcKAchse*, int>> named;
        for (int k = 0; k < 4; ++k)
        {
            GwProfileValue a = profile->value((GwString("Achse_") + GwString(k)).c_str());
            if (!a.exists())
                continue;
            std::vector<GwString> at = tokens(a.string(), "\t,");
            if (at.empty())
                continue;
            GwString src = at[0];
            int slot = at.size() > 1 ? at[1].to_int() : 0;
            GwString base =
                folder.is_empty() ? projectFolder : PPrjBuildPath(0, folder) + PPrjBuildPath(4, folder);
            // a parameter file of the project lives in its folder: anything else is refused
            if (!src.contains("@PTLV") && PPrjInsideFolder(base, src).is_empty())
            {
                ++refusedNames;
                PPrjMessage("MX_I_079", src);
                src = GwString();
            }
            else if (!folder.is_empty() && !src.contains("@PTLV"))
                src = PPrjInsideFolder(base, src);
            PDCcKAchse* axis = controller->FuegeAchseEin(slot, src);
            if (const int bit = letterBitOfFile(at[0]); axis && bit)
                named.emplace_back(axis, bit);
        }
        // the file names carry the letters the axes had when saved: a rack without X stays so
        for (auto [axis, bit] : named)
            axis->AssignAxisLetter(bit);
        if (!named.empty())
            controller->KeepAxisLetters();
        int nModules = profile->value("RT-Module").to_int();
        for (int k = 0; k < nModules && k < 12; ++k)
        {
            GwProfileValue r = profile->value((GwString("RT_") + GwString(k)).c_str());
            if (!r.exists())
                continue;
            std::vector<GwString> rt = tokens(r.string(), "\t,");
            if (rt.size() < 5)
                continue;
            int value = rt[0].to_int();
            if (rt[2].to_int())
                value |= 0x8000;
            if (rt[3].to_int())
                value |= 0x4000;
            controller->FuegeRTModulEin(rt[4].to_int(), value);
        }
    }
    // older files listed RT modules at the root, which holds none
    if (profile->set_section("RT_MODULE", 0))
        (void)nRt;
    return 1;
}

GwString PDCcKHardware::KanalMaskenText1()
{
    if (controller)
        return controller->KanalMaskenText1();
    int z[14] = {};
    return joined(z, 14);
}
GwString PDCcKHardware::KanalMaskenText2()
{
    if (controller)
        return controller->KanalMaskenText2();
    int z[14] = {};
    return joined(z, 14);
}
int PDCcKHardware::CountModulesOfKind(int code)
{
    return controller ? controller->AnzahlModuleVomTyp(code) : 0;
}
int PDCcKHardware::AchsParameterWert(int bit, long nr, double* out, ODynQMCParameterPtrArray* set, long idx)
{
    return controller ? controller->AchsParameterWert(bit, nr, out, set, idx) : 0;
}
int PDCcKHardware::AchsTyp(int bit)
{
    return controller ? controller->FindeAchse(bit) : -1;
}

// =========================================================================================================
// controller

PDCcKQMC400::PDCcKQMC400(GwCore* fr, GwTreeEntry* pe, PDCcKProjektBasis* pr, PDCcKHardware* root, int variant)
    : PDCcKHardwareBasis(fr, pe, pr, root, variant)
{
    theController = this;
    typeId = TE_CONTROLLER;
    textId = "TE_CONTROLLER";
    SetzeCPUTyp(variant, nullptr);
    bitmap = sharedBitmap("BM_CONTROLLER");
    AddTreeEntry();
    strands[0] = new PDCcKZqfStrang(frame, Entry(), project, this, 0, 15);
    BerechneKanalMasken();
}

PDCcKQMC400::~PDCcKQMC400()
{
    if (theController == this)
        theController = nullptr;
    for (int i = 5; i >= 0; --i)
    {
        PDCcKStrang* s = strands[i];
        strands[i] = nullptr;
        delete s;
    }
}

void PDCcKQMC400::SetzeCPUTyp(int variant, const int* list)
{
    const char* d = variant == 1 ? "6" : "4";
    name = GwString("QMC400-CPU-") + d;
    bitmapName = GwString("BM_QMC400_") + d;
    if (variant != modelCode)
        MarkChanged();
    modelCode = variant;
    if (entryData)
        entryData->SetEntryText(name);
    if (!list)
        return;
    for (int slot = 1; slot < 6; ++slot)
        if (modules[slot] != list[slot])
        {
            MarkChanged();
            modules[slot] = list[slot];
            ErzeugeStrang(slot, list[slot]);
        }
    BerechneKanalMasken();
}

PDCcKStrang* PDCcKQMC400::ErzeugeStrang(int slot, int code)
{
    if (slot < 0 || slot >= 6 || !entryData)
        return nullptr;
    if (PDCcKStrang* old = strands[slot])
    {
        strands[slot] = nullptr;
        delete old;
    }
    int pos = StrangPosition(slot);
    if (code == 12)
        strands[slot] = new PDCcKSmStrang(frame, Entry(), project, this, pos, code);
    else if (code == 11 || code == 15)
        strands[slot] = new PDCcKZqfStrang(frame, Entry(), project, this, pos, code);
    if (strands[slot])
    {
        MarkChanged();
        RenumberAxesFrom(nullptr, 1);
    }
    return strands[slot];
}

int PDCcKQMC400::StrangPosition(int slot)
{
    int n = 0;
    for (int i = 0; i < slot && i < 6; ++i)
        if (strands[i])
            ++n;
    return n;
}

int PDCcKQMC400::LoescheStrang(int slot, int ask)
{
    if (slot < 0 || slot >= 6 || !strands[slot])
        return 0;
    if (!deleteConfirmed(*this, ask, strands[slot]->GetName()))
        return 0;
    PDCcKStrang* s = strands[slot];
    strands[slot] = nullptr;
    delete s;
    MarkChanged();
    RenumberAxesFrom(nullptr, 1);
    return 1;
}

void PDCcKQMC400::RemoveChild(PDCcKHardwareBasis* child)
{
    for (int i = 0; i < 6; ++i)
        if (strands[i] && strands[i] == child)
        {
            if (LoescheStrang(i, 1))
            {
                modules[i] = 0;
                BerechneKanalMasken();
            }
            return;
        }
}

int PDCcKQMC400::AxisBitOf(PDCcKStrang* strand)
{
    if (!strand)
        return 1;
    int n = 0;
    for (int i = 0; i < 6; ++i)
    {
        if (!strands[i])
            continue;
        n += strands[i]->AxisCount();
        if (strands[i] == strand)
            return 1 << n;
    }
    return 1;
}

void PDCcKQMC400::RenumberAxesFrom(PDCcKStrang* strand, int include)
{
    int start = 0;
    if (strand)
    {
        start = -1;
        for (int i = 0; i < 6; ++i)
            if (strands[i] == strand)
                start = i;
        if (start < 0)
            return;
    }
    for (int i = start; i < 6; ++i)
    {
        if (!strands[i])
            continue;
        if (strand && i == start && !include)
            continue;
        strands[i]->RenumberAxes();
    }
}

int PDCcKQMC400::AxisCount()
{
    return sumOf(strands, &PDCcKStrang::AxisCount);
}
int PDCcKQMC400::InputCount()
{
    return sumOf(strands, &PDCcKStrang::InputCount);
}
int PDCcKQMC400::OutputCount()
{
    return sumOf(strands, &PDCcKStrang::OutputCount);
}

void PDCcKQMC400::AttachTreeEntry(TEData* data)
{
    if (!data || !data->entry || !parentEntry)
        return;
    GwTree* t = data->entry->owner();
    if (!t)
        return;
    t->release_entry(data->entry);
    t->add_entry(data->entry, parentEntry, 0);
}

void PDCcKQMC400::FillInsertPopup(GwVwPopupMenu* popup)
{
    if (!popup)
        return;
    removeItems(popup, {2501, 2503, 2504, 2506, 2507, 2508});
    if (!CanConfigure())
        popup->RemoveItem(HW_PM_KONFIGURIEREN);
    insertSubmenu(popup, false);
}

void PDCcKQMC400::ControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (!ownEntryCommand(id == TE_CONTROLLER, source, event, ud, [this] { OpenControllerDialog(frame); }))
        PDCcKHardwareBasis::ControlAktiviert(id, source, event, ud);
}

void PDCcKQMC400::ExternControlAktiviert(int id, GwCore* source, GwEvent* event, const GwUD& ud)
{
    if (!source || !event || configureCommand(id, source, event, [this] { OpenControllerDialog(frame); }))
        return;
    switch (id)
    {
    case HW_PM_DOWNLOAD:
        if (fromMenu(source, event, true) && project)
            project->ControlAktiviert(607, source, event, ud);
        return;
    case HW_PM_UPLOAD:
        if (fromMenu(source, event, true) && project)
            project->ControlAktiviert(616, source, event, ud);
        return;
    default:
        PDCcKHardwareBasis::ExternControlAktiviert(id, source, event, ud);
        return;
    }
}

PDCcKAchse* PDCcKQMC400::FuegeAchseEin(int slot, const GwString& source)
{
    if (slot < 0 || slot >= 6 || !strands[slot])
        return nullptr;
    return strands[slot]->AddAxis(source);
}

PDCcKRTModul* PDCcKQMC400::FuegeRTModulEin(int slot, int value)
{
    if (slot < 0 || slot >= 6 || !strands[slot])
        return nullptr;
    PDCcKRTModul* m = strands[slot]->AddRTModule(value);
    BerechneKanalMasken();
    return m;
}

PDCcKRTModul* PDCcKQMC400::RTModul(int slot, int j)
{
    if (slot < 0 || slot >= 6 || j < 0 || j >= 2 || !strands[slot])
        return nullptr;
    return strands[slot]->rtModules[j];
}

int PDCcKQMC400::AnzahlRTModule()
{
    int n = 0;
    for (PDCcKStrang* s : strands)
        if (s)
            n += s->RTModuleCount();
    return n;
}

int PDCcKQMC400::AnzahlModuleVomTyp(int code)
{
    int n = 0;
    for (int m : modules)
        if (m == code)
            ++n;
    return n;
}

int PDCcKQMC400::FeldbusModulTyp()
{
    for (int i = 1; i < 6; ++i)
    {
        int m = modules[i];
        if (m == 7 || m == 8 || m == 6 || m == 14 || m == 9)
            return m;
    }
    return 0;
}

PDCcKAchse* PDCcKQMC400::AchseVonBit(int bit)
{
    for (PDCcKStrang* s : strands)
        if (s)
            for (PDCcKAchse* a : s->axes)
                if (a && a->axisBit == bit)
                    return a;
    return nullptr;
}

std::vector<PDCcKAchse*> PDCcKQMC400::AxesInOrder()
{
    std::vector<PDCcKAchse*> all;
    for (PDCcKStrang* s : strands)
        if (s)
            for (PDCcKAchse* a : s->axes)
                if (a)
                    all.push_back(a);
    return all;
}

PDCcKAchse* PDCcKQMC400::AxisAfter(const PDCcKAchse* axis)
{
    const std::vector<PDCcKAchse*> all = AxesInOrder();
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i] == axis)
            return all[i + 1];
    return nullptr;
}

void PDCcKQMC400::KeepAxisLetters()
{
    int bit = 1;
    for (PDCcKAchse* a : AxesInOrder())
    {
        int skipped = 0;
        while ((bit << skipped) < a->axisBit && (bit << skipped) < 8)
            ++skipped;
        a->lettersSkipped = (bit << skipped) == a->axisBit ? skipped : 0;
        bit = (bit << a->lettersSkipped) << 1;
    }
    RenumberAxesFrom(nullptr, 1);
}

int PDCcKQMC400::AchsParameterWert(int bit, long nr, double* out, ODynQMCParameterPtrArray* set, long idx)
{
    PDCcKAchse* a = AchseVonBit(bit);
    if (!a)
        return 0;
    ODynQMCParameterPtrArray* s = set ? set : a->parameterSet;
    if (!s)
        return 0;
    if (out)
        *out = s->GetParameterValue(nr, idx);
    return 1;
}

int PDCcKQMC400::FindeAchse(int bit)
{
    PDCcKAchse* a = AchseVonBit(bit);
    return a ? a->GetModelCode() : -1;
}
int PDCcKQMC400::IstAchseVorhanden(int bit)
{
    return AchseVonBit(bit) ? 1 : 0;
}

void PDCcKQMC400::BerechneKanalMasken()
{
    for (auto& p : channelMasks)
        p[0] = p[1] = 0;
    int start = 0;
    if (FeldbusModulTyp())
    {
        for (int i = 10; i <= 13; ++i)
            channelMasks[i][0] = channelMasks[i][1] = 0xFFFF;
        start = 1;
    }
    int n = AnzahlModuleVomTyp(2) + AnzahlModuleVomTyp(4);
    static const int pairOf[] = {0, 2, 4, 5};
    for (int k = start; k < start + n; ++k)
        if (k < 4)
        {
            channelMasks[pairOf[k]][0] = 0x3FF;
            channelMasks[pairOf[k]][1] = 0xFF;
        }
    for (int slot = 0; slot < 6; ++slot)
    {
        PDCcKStrang* s = strands[slot];
        if (!s || !s->RTModuleCount())
            continue;
        int i = s->InputCount(), o = s->OutputCount();
        int pair = slot == 0 ? 1 : 3;
        for (int b = 0; b < i && b < 31; ++b)
            channelMasks[pair][0] |= 1 << b;
        for (int b = 0; b < o && b < 31; ++b)
            channelMasks[pair][1] |= 1 << b;
    }
}

GwString PDCcKQMC400::KanalMaskenText1()
{
    BerechneKanalMasken();
    int v[14];
    for (int i = 0; i < 14; ++i)
        v[i] = channelMasks[i][0];
    return joined(v, 14);
}
GwString PDCcKQMC400::KanalMaskenText2()
{
    BerechneKanalMasken();
    int v[14];
    for (int i = 0; i < 14; ++i)
        v[i] = channelMasks[i][1];
    return joined(v, 14);
}

GwString PDCcKQMC400::FeldbusText(int moduleCode)
{
    if (moduleCode == 0 || FeldbusModulTyp() != moduleCode)
        return GwString();
    // the dialog's fieldbus page, built for its texts and never shown
    PCcVKDQMC400 summary(this, "DF_QMC400", frame, 1);
    return summary.Core() ? summary.FieldbusSummaryText() : GwString();
}

int PDCcKQMC400::SchreibeControllerSektion(GwProfile* profile, const GwString& folder)
{
    if (!profile)
        return 0;
    profile->set_section("CONTROLLER_0", 1);
    profile->set_value("Typ", name, 1);
    profile->set_value("Module", joined(modules + 1, modelCode == 1 ? 5 : 3), 1);
    if (FeldbusModulTyp())
    {
        profile->set_value("FB_Adresse", fieldbusAddress & 0xFF, 1);
        profile->set_value("FB_Baudrate", fieldbusBaudRate, 1);
        profile->set_value("FB_Profil", (int)fieldbusProfile, 1);
        profile->set_value("FB_Protokoll", (int)fieldbusProtocol, 1);
        profile->set_value("FB_NoDiagnis", (int)fieldbusNoDiagnosis, 1);
        profile->set_value("EA_BenutzerDefiniert", userDefinedIO, 1);
        profile->set_value("EA_Abbild", joined(ioImage, 6), 1);
    }
    int nAxes = AxisCount();
    profile->set_value("Achsen", nAxes, 1);
    int ok = 1;
    int k = 0;
    for (int slot = 0; slot < 6; ++slot)
        if (PDCcKStrang* s = strands[slot])
            for (PDCcKAchse* a : s->axes)
                if (a && k < nAxes)
                {
                    profile->set_value((GwString("Achse_") + GwString(k)).c_str(),
                                       a->parameterSource + ", " + GwString(slot), 1);
                    ok &= a->WriteParameterFile(folder) ? 1 : 0;
                    ++k;
                }
    int nRt = AnzahlRTModule();
    profile->set_value("RT-Module", nRt, 1);
    k = 0;
    for (int slot = 0; slot < 6; ++slot)
        if (PDCcKStrang* s = strands[slot])
            for (PDCcKRTModul* m : s->rtModules)
                if (m && k < nRt)
                {
                    GwString v = GwString(m->GetModelCode()) + ", " + m->GetName() + ", " +
                                 GwString(m->inputCount) + ", " + GwString(m->outputCount) + ", " +
                                 GwString(slot);
                    profile->set_value((GwString("RT_") + GwString(k)).c_str(), v, 1);
                    ++k;
                }
    return ok;
}
