// The graphics application of the tool: the measurement data, the sixteen standard charts (s(t),
// v(t), a(t), v(s) of each trace axis), the chart entries of the main menu that open them, the
// measurement-data files of the File menu and the printing of charts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "charts/grafik_konfig.h"
#include "charts/messdaten_halter.h"
#include "charts/pdckgrafik.h"

class PCtMenuBar;
class PCtToolBar;
class ODynObjArray;
class OGrafikEigene;
class GwVwMDA;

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

// Chart printing and the Window menu's chart entries.
inline constexpr int kCmdGrafikDruckenAktiv = 20;
inline constexpr int kCmdGrafikDruckenAlle = 21;
inline constexpr int kCmdGrafikAlleSchliessen = 907;
inline constexpr int kCmdGrafikSymbole = 913;
inline constexpr int kCmdGrafikWiederherstellen = 919;
// The File menu's measurement-data entries.
inline constexpr int kCmdMessDatenOeffnen = 860;
inline constexpr int kCmdMessDatenSpeichern = 861;
inline constexpr int kCmdMessDatenSpeichernUnter = 862;
inline constexpr int kCmdMessDatenExport = 863;
inline constexpr int kCmdMessDatenInfo = 864;

class PDCcKGTamsioGrafik : public PDCcKGrafik
{
public:
    PDCcKGTamsioGrafik(GwCore* mdiArea, PCtMenuBar* menuBar, PCtToolBar* toolBar);
    ~PDCcKGTamsioGrafik() override;

    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    void UpdateMenus() override;
    void ViewClosing(PCcVKGrafik* v) override;

    OMessDatenHalter& Halter() { return halter; }
    // One axis's raw trace dump into a data slot; the axis is the lowest bit of the mask.
    int LoadTraceFile(const GwString& path, const ODynQMCParameterPtrArray* axisParameters, int axisMask,
                      GwCore* parent);
    int HasMessDaten();

    ODynObjArray* GetChannel(int slot, int traceAxis, std::uint32_t variableId);
    // Every channel the standard chart needs is there.
    bool StandardAvailable(StandardGraph g, int traceAxis);
    // A new chart window of a standard chart; none when its data are missing. The window keeps
    // the standard configuration, so its curves come back whenever the online data have them.
    PCcVKGrafik* ShowStandard(StandardGraph g, int traceAxis);
    OGrafikKonfig* StandardConfig(StandardGraph g, int traceAxis);
    bool IsStandardGraph(const OGrafikKonfig* g) const;
    // Deletes a data slot; the charts stay open and take their channels again from what is left.
    void RemoveMessDaten(int slot);
    // Chart windows are the application's: with legend and, on paper, the page header.
    PCcVKGrafik* CreateView(GwCore* parentArea, const std::string& windowName, const std::string& title,
                            int yAxisCount) override;

    // A measurement file into the first free data slot from 1 on, beside the online data; a file
    // that cannot be read whole is refused with a message and changes nothing. The slot, or 0.
    int OpenMessDaten(GwCore* parent);
    // The online data into an ".MDA" file: to the file they came from or were last saved to, or
    // (asking, and on every "Save as") to a file the user chooses. 1 when written.
    int SaveMessDaten(GwCore* parent, bool askName = true);
    // The online data (or the data of another slot) as a ".DAT" text file the user chooses. 1 when
    // written.
    int ExportMessDaten(GwCore* parent, OAchsMessDaten* data = nullptr);
    // The information window on the open data slots.
    GwVwMDA* ShowInfo();
    GwVwMDA* Info() const { return info; }
    // After data slots came or went: the information window and the menus follow.
    void MessDatenChanged() { dataChanged(); }
    // The active chart or every chart, one page each, after the print dialog; 1 when printed.
    int Print(bool all);
    // The file the online data came from or were last saved to; empty after an upload.
    const std::string& OnlineFile() const { return onlineFile; }

    // The user graphs, "GRAFIK.INI", new charts and the graph dialogs.
    OGrafikEigene* Eigene() const { return eigene.get(); }

private:
    void registerMenus();
    void disableMenus();
    void updateFileMenu();
    GwCore* frame() const;
    // The channels each chart curve shows, by data slot, trace axis and variable, so that the
    // curves find them again after the data under them were replaced; the curves are taken off
    // the charts until rebind puts them back.
    struct CurveBinding
    {
        PCcVKGrafik* view;
        int yIndex;
        bool overTime;
        int xSlot, xAxis;
        std::uint32_t xId;
        int ySlot, yAxis;
        std::uint32_t yId;
        int lineType, lineWidth, markerType;
        std::string colour, name;
    };
    std::vector<CurveBinding> captureBindings();
    // The attributes of the configured charts' curves, kept while their data are away.
    std::vector<CurveBinding> keptAttributes;
    void rebind(const std::vector<CurveBinding>& bindings);
    void dataChanged();

    OMessDatenHalter halter;
    std::array<std::array<OGrafikKonfig, kTraceAchsen>, kStandardFamilies> standard;
    GwCore* mdi;
    PCtMenuBar* menuBar;
    PCtToolBar* toolBar;
    std::unique_ptr<OGrafikEigene> eigene;
    GwVwMDA* info = nullptr;
    std::string onlineFile;
    // the chart whose title the status line shows
    const PCcVKGrafik* titled = nullptr;
};
