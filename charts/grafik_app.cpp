#include "charts/grafik_app.h"

#include <string>

#include "HAUPTFST/services/otextmanager.h"
#include "charts/grafik_dlg_app.h"
#include "charts/grafik_vw.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/toolbar.h"

namespace
{
const char* const kFamilySubmenu[kStandardFamilies] = {"SU_GRAFIK_ST", "SU_GRAFIK_VT", "SU_GRAFIK_AT",
                                                       "SU_GRAFIK_VS"};
const char* const kFamilyItem[kStandardFamilies] = {"MI_GRAFIK_ST_", "MI_GRAFIK_VT_", "MI_GRAFIK_AT_",
                                                    "MI_GRAFIK_VS_"};
const char* const kFamilyEntry[kStandardFamilies] = {"s(t)", "v(t)", "a(t)", "v(s)"};
const char* const kAxisSuffix[kTraceAchsen] = {"XACHSE", "YACHSE", "ZACHSE", "UACHSE"};
constexpr int kFamilyHelpText[kStandardFamilies] = {231, 232, 233, 234};

// The trace variables of the catalogue that the standard charts plot.
constexpr std::uint32_t kVarPosition = 2, kVarSpeed = 3, kVarAcceleration = 4;

struct Channels
{
    std::uint32_t x; // 0: over time
    std::uint32_t y;
};
Channels channelsOf(StandardGraph g)
{
    switch (g)
    {
    case StandardGraph::PositionOverTime:
        return {0, kVarPosition};
    case StandardGraph::SpeedOverTime:
        return {0, kVarSpeed};
    case StandardGraph::AccelerationOverTime:
        return {0, kVarAcceleration};
    case StandardGraph::SpeedOverPosition:
        break;
    }
    return {kVarPosition, kVarSpeed};
}

GwString itemName(int family, int axis)
{
    return GwString(std::string(kFamilyItem[family]) + kAxisSuffix[axis]);
}
} // namespace

PDCcKGTamsioGrafik::PDCcKGTamsioGrafik(GwCore* mdiArea, PCtMenuBar* mb, PCtToolBar* tb)
    : mdi(mdiArea), menuBar(mb), toolBar(tb)
{
    registerMenus();
    eigene = std::make_unique<OGrafikEigene>(this, mdi, menuBar, toolBar);
    eigene->RegisterMenus();
    UpdateMenus();
}

PDCcKGTamsioGrafik::~PDCcKGTamsioGrafik()
{
    CloseAll();
    disableMenus();
    eigene->DisableMenus();
    eigene.reset();
}

void PDCcKGTamsioGrafik::registerMenus()
{
    if (!menuBar)
        return;
    for (int f = 0; f < kStandardFamilies; ++f)
        for (int a = 0; a < kTraceAchsen; ++a)
            menuBar->AddItem(this, itemName(f, a), "SU_GRAFIK", 0, kCmdGrafikStandardFirst[f] + a,
                             kFamilyHelpText[f]);
    menuBar->AddItem(this, "MI_GRAFIK_ZOOM_AUS", "SU_GRAFIK", 0, kCmdGrafikZoomAus, 248);
    menuBar->AddItem(this, "TI_GRAFIK_DATENCURSOR", "SU_GRAFIK", 1, kCmdGrafikDatenCursor, 243, 244);
    menuBar->AddItem(this, "MI_GRAFIK_NAECHSTE_KURVE", "SU_GRAFIK", 0, kCmdGrafikNaechsteKurve, 245);
    menuBar->AddItem(this, "MI_GRAFIK_BEZUGS_CURSOR_SETZEN", "SU_GRAFIK", 0, kCmdGrafikBezugSetzen, 246);
    menuBar->AddItem(this, "MI_GRAFIK_BEZUGS_CURSOR_LOESCHEN", "SU_GRAFIK", 0, kCmdGrafikBezugLoeschen, 247);
    if (toolBar)
        for (const char* b : {"TBT_GRAFIK_ZOOM_AUS", "TBT_GRAFIK_DATENCURSOR"})
            toolBar->SetButtonOwner(b, this);
}

void PDCcKGTamsioGrafik::disableMenus()
{
    if (menuBar)
    {
        for (int f = 0; f < kStandardFamilies; ++f)
            for (int a = 0; a < kTraceAchsen; ++a)
                menuBar->RemoveItem(itemName(f, a), "SU_GRAFIK");
        for (const char* i : {"MI_GRAFIK_ZOOM_AUS", "TI_GRAFIK_DATENCURSOR", "MI_GRAFIK_NAECHSTE_KURVE",
                              "MI_GRAFIK_BEZUGS_CURSOR_SETZEN", "MI_GRAFIK_BEZUGS_CURSOR_LOESCHEN"})
            menuBar->RemoveItem(i, "SU_GRAFIK");
    }
    if (toolBar)
    {
        for (const char* b : {"TBT_GRAFIK_ZOOM_AUS", "TBT_GRAFIK_DATENCURSOR"})
        {
            toolBar->DisableButton(b);
            toolBar->SetButtonOwner(b, nullptr);
        }
    }
}

int PDCcKGTamsioGrafik::LoadTraceFile(const GwString& path, const ODynQMCParameterPtrArray* params, int mask,
                                      GwCore* parent)
{
    int axis = -1;
    for (int a = 0; a < kTraceAchsen && axis < 0; ++a)
        if (mask & (1 << a))
            axis = a;
    const int ok = axis >= 0 ? halter.LoadTraceFile(path, params, axis, parent) : 0;
    UpdateMenus();
    return ok;
}

int PDCcKGTamsioGrafik::HasMessDaten()
{
    OAchsMessDaten* online = halter.Daten().At(0);
    return online ? online->HasData() : 0;
}

ODynObjArray* PDCcKGTamsioGrafik::GetChannel(int slot, int axis, std::uint32_t id)
{
    OAchsMessDaten* d = halter.Daten().At(slot);
    return d ? d->ChannelOf(axis, id) : nullptr;
}

bool PDCcKGTamsioGrafik::StandardAvailable(StandardGraph g, int axis)
{
    const Channels c = channelsOf(g);
    return (c.x == 0 || GetChannel(0, axis, c.x)) && GetChannel(0, axis, c.y);
}

PCcVKGrafik* PDCcKGTamsioGrafik::ShowStandard(StandardGraph g, int axis)
{
    if (!StandardAvailable(g, axis))
        return nullptr;
    const Channels c = channelsOf(g);
    const GwString chart = G_op_TextMgr ? G_op_TextMgr->GetText(224) : GwString("Chart");
    const std::string title = std::string(chart.c_str()) + " - " + kFamilyEntry[static_cast<int>(g)];
    const std::string name = " GRAFIK- " + std::to_string(CountViews());
    PCcVKGrafik* v = CreateView(mdi, name, title, 1);
    v->AddCurve(0, c.x ? GetChannel(0, axis, c.x) : nullptr, GetChannel(0, axis, c.y));
    ShowView(v);
    SetCurrentView(v);
    return v;
}

void PDCcKGTamsioGrafik::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (eigene && eigene->Command(id, event))
        return;
    for (int f = 0; f < kStandardFamilies; ++f)
        if (id >= kCmdGrafikStandardFirst[f] && id < kCmdGrafikStandardFirst[f] + kTraceAchsen)
        {
            ShowStandard(static_cast<StandardGraph>(f), id - kCmdGrafikStandardFirst[f]);
            return;
        }
    PDCcKGrafik::ControlAktiviert(id, control, event, ud);
}

void PDCcKGTamsioGrafik::UpdateMenus()
{
    if (eigene)
        eigene->UpdateMenus();
    if (!menuBar || !menuBar->Core())
        return;
    for (int f = 0; f < kStandardFamilies; ++f)
    {
        bool any = false;
        for (int a = 0; a < kTraceAchsen; ++a)
        {
            const bool on = StandardAvailable(static_cast<StandardGraph>(f), a);
            any = any || on;
            if (on)
                menuBar->EnableItem(itemName(f, a), "SU_GRAFIK");
            else
                menuBar->DisableItem(itemName(f, a), "SU_GRAFIK");
        }
        if (any)
            menuBar->EnableSubmenu(kFamilySubmenu[f]);
        else
            menuBar->DisableSubmenu(kFamilySubmenu[f]);
    }
    PCcVKGrafik* v = CurrentView();
    const bool cursor = v && v->Cursor();
    auto set = [&](const char* item, bool on)
    {
        if (on)
            menuBar->EnableItem(item, "SU_GRAFIK");
        else
            menuBar->DisableItem(item, "SU_GRAFIK");
    };
    set("MI_GRAFIK_ZOOM_AUS", v && v->Zoomed());
    set("TI_GRAFIK_DATENCURSOR", v != nullptr);
    menuBar->SetItemValue("TI_GRAFIK_DATENCURSOR", cursor ? 1 : 0, "SU_GRAFIK", 0);
    set("MI_GRAFIK_BEZUGS_CURSOR_SETZEN", cursor);
    set("MI_GRAFIK_BEZUGS_CURSOR_LOESCHEN", cursor && v->Cursor()->HasReference());
    set("MI_GRAFIK_NAECHSTE_KURVE", cursor && v->CurveCount() >= 2);
    if (toolBar)
    {
        if (v)
            toolBar->EnableButton("TBT_GRAFIK_DATENCURSOR");
        else
            toolBar->DisableButton("TBT_GRAFIK_DATENCURSOR");
        toolBar->SetButtonValue("TBT_GRAFIK_DATENCURSOR", cursor ? 1 : 0);
        if (v && v->Zoomed())
            toolBar->EnableButton("TBT_GRAFIK_ZOOM_AUS");
        else
            toolBar->DisableButton("TBT_GRAFIK_ZOOM_AUS");
    }
}
