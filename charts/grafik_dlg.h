// The graph configuration dialog "DF_GRAFIK_KONFIG": which measured values of the loaded
// measurement data a chart shows on X, Y1 and Y2. One tab page per data slot (0 the online data,
// then the files opened here), a toggle per trace axis on each; it works on a copy of the data
// that its opener takes over after OK.
#pragma once

#include <cstdint>
#include <memory>

#include "charts/grafik_konfig.h"
#include "charts/grafik_dlg_basis.h"

class OGrafikEigene;
class ODynAchsMessDatenPtrArray;
class OTraceDaten;
class PCcVKGrafik;
class GwVwMDA;

class PCcVKDGrafik : public PCcVKDGrafikListen
{
public:
    PCcVKDGrafik(OGrafikEigene* owner, const char* resourceName, GwCore* parent, PCcVKGrafik* chart,
                 ODynAchsMessDatenPtrArray* workingCopy);
    ~PCcVKDGrafik() override;

    int BindControls();
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Hide(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // the axis toggles' value and the Y lists' selection
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCncptVw::Show;

    // A page for a data slot of the working copy, shown at once.
    void AddFilePage(int slot);
    void PageShown(GwCore* page);
    void UpdateButtons();
    // The hidden gestures of the information label and the measured-value list: the simulation
    // files, the information window, the text export and the scaling of the traced values.
    int Button(GwCore* c, GwEvent* e);
    // The display scaling of one axis's trace in the working copy, for the selected values.
    void EditOffsets(OTraceDaten* trace);
    GwVwMDA* InfoWindow() const { return infoWindow; }
    // "X[1]: name": the trace axis letter, the data slot and the variable's name.
    GwString ValueText(int slot, int traceAxis, std::uint32_t variableId) const;
    bool ParseValueText(const GwString& text, int& slot, int& traceAxis, std::uint32_t& variableId) const;

    // The configuration OK built (none when both Y lists were empty); the caller owns it.
    OGrafikKonfig* TakeBuiltConfig() { return built.release(); }
    // OK with both Y lists empty on a chart: its curves are to go.
    bool ClearedChart() const { return cleared; }
    int CurrentSlot() const { return currentSlot; }
    int CurrentAxis() const { return currentAxis; }

protected:
    void DeleteInList(GwCore* list) override;

private:
    void fillFromChart();
    void axisToggled(GwCore* toggle);
    void addSelectedValues(GwCore* target);
    void deleteSelectedEntries(GwCore* list);
    void removeSlotEntries(GwCore* list, int slot);
    void openFiles();
    void closeFile();
    void buildGraphConfig();
    void rebind(GwCore* page);
    OTraceDaten* trace(int slot, int axis) const;

    OGrafikEigene* owner;
    PCcVKGrafik* chart;
    ODynAchsMessDatenPtrArray* copy;
    std::unique_ptr<OGrafikKonfig> built;
    bool cleared = false;
    GwCore* tabs = nullptr;
    GwCore* page0 = nullptr;
    GwCore* axisToggles[4] = {};
    GwCore* xEntry = nullptr;
    GwCore* timeToggle = nullptr;
    GwCore* info = nullptr;
    GwCore* values = nullptr;
    GwCore* y1 = nullptr;
    GwCore* y2 = nullptr;
    GwCore* toX = nullptr;
    GwCore* toY1 = nullptr;
    GwCore* toY2 = nullptr;
    GwCore* deleteCurve = nullptr;
    GwCore* openButton = nullptr;
    GwCore* closeButton = nullptr;
    GwCore* pending = nullptr;
    int currentSlot = 0;
    int currentAxis = 0;
    int variableCount = 0;
    GwVwMDA* infoWindow = nullptr;
};
