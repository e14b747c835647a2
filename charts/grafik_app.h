// The graphics application of the tool: the measurement data, the sixteen standard charts (s(t),
// v(t), a(t), v(s) of each trace axis) and the chart entries of the main menu that open them.
#pragma once

#include <cstdint>
#include <memory>

#include "charts/messdaten_halter.h"
#include "charts/pdckgrafik.h"

class PCtMenuBar;
class PCtToolBar;
class ODynObjArray;
class OGrafikEigene;

// Families of the standard charts, in menu order.
enum class StandardGraph
{
    PositionOverTime,
    SpeedOverTime,
    AccelerationOverTime,
    SpeedOverPosition
};
inline constexpr int kStandardFamilies = 4;

// First command id of each family's four axis entries (X, Y, Z, U).
inline constexpr int kCmdGrafikStandardFirst[kStandardFamilies] = {804, 809, 814, 819};

class PDCcKGTamsioGrafik : public PDCcKGrafik
{
public:
    PDCcKGTamsioGrafik(GwCore* mdiArea, PCtMenuBar* menuBar, PCtToolBar* toolBar);
    ~PDCcKGTamsioGrafik() override;

    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    void UpdateMenus() override;

    OMessDatenHalter& Halter() { return halter; }
    // One axis's raw trace dump into a data slot; the axis is the lowest bit of the mask.
    int LoadTraceFile(const GwString& path, const ODynQMCParameterPtrArray* axisParameters, int axisMask,
                      GwCore* parent);
    int HasMessDaten();

    ODynObjArray* GetChannel(int slot, int traceAxis, std::uint32_t variableId);
    // Every channel the standard chart needs is there.
    bool StandardAvailable(StandardGraph g, int traceAxis);
    // A new chart window of a standard chart; none when its data are missing.
    PCcVKGrafik* ShowStandard(StandardGraph g, int traceAxis);

    // The user graphs, "GRAFIK.INI", new charts and the graph dialogs.
    OGrafikEigene* Eigene() const { return eigene.get(); }

private:
    void registerMenus();
    void disableMenus();

    OMessDatenHalter halter;
    GwCore* mdi;
    PCtMenuBar* menuBar;
    PCtToolBar* toolBar;
    std::unique_ptr<OGrafikEigene> eigene;
};
