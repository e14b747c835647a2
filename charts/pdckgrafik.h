// The graphics domain behind all charts: the open chart views with the current one, and the
// chart commands that act on it. The graphics application derives from it.
#pragma once

#include <string>
#include <vector>

#include "framework/pintfobj.h"

class PCcVKGrafik;
class GwPrinterDC;

// Command ids of the chart commands.
inline constexpr int kCmdGrafikDrucken = 836;
inline constexpr int kCmdGrafikZoomAus = 842;
inline constexpr int kCmdGrafikDatenCursor = 843;
inline constexpr int kCmdGrafikNaechsteKurve = 844;
inline constexpr int kCmdGrafikBezugSetzen = 845;
inline constexpr int kCmdGrafikBezugLoeschen = 846;

class PDCcKGrafik : public PDCcKorvan
{
public:
    PDCcKGrafik();
    ~PDCcKGrafik() override;

    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    // A chart window in the MDI area, kept in the first free place of the view list.
    virtual PCcVKGrafik* CreateView(GwCore* parentArea, const std::string& windowName,
                                    const std::string& title, int yAxisCount);
    virtual void UpdateMenus() {}
    // Just before a chart window of the list is deleted.
    virtual void ViewClosing(PCcVKGrafik*) {}

    void SetCurrentView(PCcVKGrafik* v);
    PCcVKGrafik* CurrentView() const { return current; }
    void CloseCurrentView();
    // 1 when the view was in the list (it is deleted), else 0.
    int CloseView(PCcVKGrafik* v);
    void CloseAll();
    int ShowView(PCcVKGrafik* v);
    int CountViews() const;
    // One page per chart on a printer surface whose output is chosen; 1 when the job was finished.
    int PrintViews(GwPrinterDC& dc, const std::vector<PCcVKGrafik*>& charts, const char* jobName);
    PCcVKGrafik* ViewAt(int i) const
    {
        return i >= 0 && i < static_cast<int>(views.size()) ? views[i] : nullptr;
    }
    // Places of the view list, the empty ones included (ViewAt answers none for those).
    int ViewPlaces() const { return static_cast<int>(views.size()); }

protected:
    // A new chart window into the first free place of the view list, bound to this domain.
    PCcVKGrafik* Adopt(PCcVKGrafik* v);

private:
    std::vector<PCcVKGrafik*> views;
    PCcVKGrafik* current = nullptr;
};
