// The graphics application's own charts: the ten user graphs kept in "GRAFIK.INI", the graph
// configuration each chart window shows, the Charts menu's entries for new and user-defined charts,
// and the two dialogs that edit them (the user graph dialog and the graph configuration dialog).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/grafik_konfig.h"
#include "charts/grafik_vw.h"

class GwCore;
class GwEvent;
class PCcVKGrafik;
class PCtMenuBar;
class PCtToolBar;
class PDCcKGTamsioGrafik;

inline constexpr int kCmdGrafikFrei = 802;
inline constexpr int kCmdGrafikUserDefBearbeiten = 823;
inline constexpr int kCmdGrafikUserFirst = 824; // to 833
// kCmdGrafikUserDef and kCmdGrafikChangeData are the chart popup's, in grafik_vw.h.

class OGrafikEigene
{
public:
    // iniPath: the full path of "GRAFIK.INI", by default in the program directory; the user graphs
    // are read from it at once.
    OGrafikEigene(PDCcKGTamsioGrafik* app, GwCore* mdiArea, PCtMenuBar* menuBar, PCtToolBar* toolBar,
                  const GwString& iniPath = GwString());
    static GwString DefaultIniPath();
    ~OGrafikEigene();
    OGrafikEigene(const OGrafikEigene&) = delete;
    OGrafikEigene& operator=(const OGrafikEigene&) = delete;

    void RegisterMenus();
    void DisableMenus();
    // True when the command is one of these charts'.
    bool Command(int commandId, GwEvent* event);
    void UpdateMenus();

    // Reads "GRAFIK.INI"; a damaged file is reported ("MX_I_157") and none of it is taken.
    bool LoadUserGraphs(GwCore* parent);
    // Writes it; a failure is reported ("MX_I_158") and the old file stays.
    bool SaveUserGraphs(GwCore* parent);
    OUserGraphPlaces& Places() { return places; }
    bool IsUserGraph(const OGrafikKonfig* g) const;
    OUserGrafikDatei& Datei() { return datei; }

    // A graph in a new chart window (none given) or in place of a window's graph. A configuration
    // whose menu entry is "##" then belongs to that window.
    PCcVKGrafik* ShowGraph(OGrafikKonfig* graph, PCcVKGrafik* window);
    // The configuration a chart window shows; none for a window of a standard chart.
    OGrafikKonfig* ConfigOf(PCcVKGrafik* window);
    // The window's curves built from its configuration (given: it replaces the window's).
    void ApplyConfiguration(PCcVKGrafik* window, OGrafikKonfig* graph);
    // The window's curve attributes back into its configuration.
    void StoreCurveAttributes(PCcVKGrafik* window);
    // Every window drops its curves and builds them again from its configuration.
    void ReattachAllViews();
    void CloseViewsOfGraph(const OGrafikKonfig* g);

    int OpenUserGraphDialog(GwCore* frame, PCcVKGrafik* window);
    int OpenGraphConfigDialog(GwCore* frame, PCcVKGrafik* window);

    PDCcKGTamsioGrafik* App() const { return app; }
    GwCore* Frame() const;

private:
    struct Shown
    {
        PCcVKGrafik* view;
        OGrafikKonfig* graph;
    };
    // Forgets the windows that were closed (and deletes the configurations they owned).
    void prune();
    bool isLive(PCcVKGrafik* v) const;
    void setOwned(PCcVKGrafik* v, OGrafikKonfig* g);
    std::unique_ptr<OGrafikKonfig> graphOfCurves(PCcVKGrafik* v);
    std::string titleOf(const OGrafikKonfig* g, PCcVKGrafik* v) const;

    PDCcKGTamsioGrafik* app;
    GwCore* mdi;
    PCtMenuBar* menuBar;
    PCtToolBar* toolBar;
    OUserGrafikDatei datei;
    OUserGraphPlaces places{};
    std::vector<Shown> shown;
};
