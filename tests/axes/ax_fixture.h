// Shared set-up of the axis dialog tests: the kit with the shipped description files (through the
// project tests' environment), the shipped parameter lists, the display texts the dialogs name, and a
// project with a controller whose strands hold the axes.
#pragma once

#include "tests/project/prj_fixture.h"

#include "HAUPTFST/services/oparametermanager.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/shell_globals.h"
#include "axes/achsauswahl.h"
#include "axes/axes_common.h"
#include "axes/axes_install.h"
#include "axes/pccvkpachse.h"
#include "axes/pccvkschrittachse.h"
#include "framework/globals.h"
#include "hardware/qmcparameter.h"

namespace axtest
{
inline GwString AxisTexts(int n)
{
    static const std::map<int, const char*> t = {
        {109, "Transfer completed."},
        {110, "Transfer failed."},
        {278, "On"},
        {279, "Off"},
        {295, "Select a file"},
        {312, "Designation\tDiameter\tLength\tValve\tMeasuring system"},
        {313, "Designation\tResolution\tSteps\tMotor\tGear"},
        {315, "Supply pressure"},
        {316, "Mounting position"},
        {317, "Position tolerance"},
        {318, "Maximum speed"},
        {319, "Maximum acceleration"},
        {380, "Maximum pressure"},
        {381, "Maximum force"},
        {402, "Positioning only"},
        {407, "Pressure control"},
        {408, "Force control"},
        {409, "Tool load"},
        {410, "Payload"},
        {411, "Tool moment of inertia"},
        {412, "Payload moment of inertia"},
        {413, "Cylinder length"},
        {414, "Angle of rotation"},
        {422, "Full step"},
        {423, "Half step"},
        {426, "Clock rate"},
        {427, "Acceleration time"},
        {429, "Hz"},
        {432, "Mounting offset"},
        {433, "Zero offset"},
        {434, "Base load"}};
    auto it = t.find(n);
    return it == t.end() ? prjtest::Texts(n) : GwString(it->second);
}

// The parameter lists of the shipped description files, as the shell makes them.
inline void UseShippedLists()
{
    static OParameterManager* pm = nullptr;
    if (!pm)
    {
        pm = new OParameterManager(GwString("DF_PARAMANAGER_1"), prjtest::world().frame);
        pm->Core()->hide();
        auto* global = new GwView(GwString("DF_GLOBAL"), prjtest::world().frame);
        global->Core()->hide();
        pm->gwCp_MaxModulListe = global->FindControl("ST_MAX_MODULE");
        pm->gwCp_FEAAssignListe = global->FindControl("ST_FELD_EA");
        pm->gwCp_VentilTyp = global->FindControl("SL_VENTILTYP");
    }
    G_op_ParaMgr = pm;
}

// The whole set as bytes of its text form: what the project file keeps of it.
inline std::string Bytes(ODynQMCParameterPtrArray& set)
{
    GwString t;
    set.WriteParameterText(t);
    return t.str() + "|" + set.description.str() + "|" + set.text2.str() + "|" + set.text3.str() + "|" +
           std::to_string(set.value16);
}

// Every number of the set moved off what a field can show exactly.
inline void OffsetEveryNumber(ODynQMCParameterPtrArray* set)
{
    for (int i = 0; i < set->size(); ++i)
        if (QMCParameter* r = set->At(i))
            if (r->type == QMCParameter::TDouble)
                r->SetFromDouble(r->AsDouble() + 0.123456789);
}

inline double Value(ODynQMCParameterPtrArray* set, long number, long index = -1)
{
    QMCParameter* p = set ? set->Find(number, index) : nullptr;
    return p ? p->AsDouble() : -99999.0;
}

// A combo box's entry chosen as the user does.
inline void Choose(GwCore* combo, int entry)
{
    ASSERT_NE(nullptr, combo);
    ASSERT_LT(entry, combo->item_count());
    combo->select_item(entry);
    combo->set_text(combo->item_text(entry).c_str());
    GwEvent e(GwCB_SELECT);
    e.set_value(entry);
    combo->fire(e);
}

// A click on the control as the mouse gives it, with the modifier keys held.
inline void Click(GwCore* control, unsigned modifiers = 0)
{
    ASSERT_NE(nullptr, control);
    gwtest::mouse(control, gwtest::kMousePress, 1, 5, 5, modifiers);
    gwtest::mouse(control, gwtest::kMouseRelease, 1, 5, 5, modifiers);
}

// The export of an axis dialog: "Load from file..." clicked with Shift and Ctrl held.
inline void ClickExport(GwCore* frame)
{
    Click(frame->child("PB_PTA_LADEN"), GwSTATE_SHIFT | GwSTATE_CONTROL);
}

class AxisFixture : public ::testing::Test
{
protected:
    prjtest::TempDir dir;
    prjtest::Open o;
    PPrjDienste saved = PPrjGetDienste();
    std::vector<GwView*> views;

    void SetUp() override
    {
        gwtest::reset();
        UseShippedLists();
        PSetTextLookup(AxisTexts);
        G_bPfControl = 0;
        o.createNew(dir.file("demo.prj"));
        ASSERT_TRUE(o.p() && o.p()->hardware);
        AxInstallAxisDialogs();
    }
    void TearDown() override
    {
        for (GwView* v : views)
            destroy(v);
        views.clear();
        o.close();
        PPrjSetDienste(saved);
        G_bPfControl = 0;
        PSetTextLookup(prjtest::Texts);
        gwtest::reset();
    }
    static void destroy(GwView* v)
    {
        if (auto* p = dynamic_cast<PCcVKPAchse*>(v))
        {
            GwCore* w = p->Core();
            delete p;
            if (w)
                w->destroy();
        }
        else
            delete v; // the stepper dialog takes its window with it
        gw_process_events();
    }
    PDCcKHardware* root() { return o.p()->hardware; }
    // a controller: the basic unit and the given modules in slots 1...
    PDCcKQMC400* controller(std::initializer_list<int> slots)
    {
        PDCcKQMC400* c = root()->CreateController(slots.size() > 3 ? 1 : 0);
        int list[6] = {15, 0, 0, 0, 0, 0};
        int i = 1;
        for (int s : slots)
            list[i++] = s;
        c->SetzeCPUTyp(slots.size() > 3 ? 1 : 0, list);
        return c;
    }
    PDCcKPAchse* pneumaticAxis(PDCcKQMC400* c)
    {
        return dynamic_cast<PDCcKPAchse*>(c->strands[0]->AddAxis(GwString()));
    }
    PDCcKSchrittAchse* stepperAxis(PDCcKQMC400* c)
    {
        for (PDCcKStrang* s : c->strands)
            if (s && s->GetTypeId() == TE_SMSTRANG)
                return dynamic_cast<PDCcKSchrittAchse*>(s->AddAxis(GwString()));
        return nullptr;
    }
    // built and shown without its modal run, as the axis opens it
    PCcVKPAchse* pneumatic(PDCcKPAchse* axis)
    {
        auto* d = new PCcVKPAchse(axis, GwString("DF_PACHSPARAMETER"), prjtest::world().frame);
        EXPECT_TRUE(d->HasCore());
        views.push_back(d);
        d->Core()->show();
        gw_process_events();
        return d;
    }
    PCcVKSchrittAchse* stepper(PDCcKSchrittAchse* axis)
    {
        auto* d = new PCcVKSchrittAchse(axis, "DF_SMACHSPARAMETER", prjtest::world().frame);
        EXPECT_TRUE(d->HasCore());
        views.push_back(d);
        d->Core()->show();
        gw_process_events();
        return d;
    }
    int modified() { return o.p()->modified; }
};
} // namespace axtest
