// The chart window the application opens: the chart view with its legend and, on paper, the page
// header (logo, product and version, date and time).
#pragma once

#include <string>

#include "charts/grafik_vw.h"

class PCcVKGTamsioGrafik : public PCcVKGrafik
{
public:
    PCcVKGTamsioGrafik(GwCore* parentArea, const std::string& windowName, const std::string& title,
                       int yAxisCount);
    ~PCcVKGTamsioGrafik() override;

    void PaintDecoration(OChartSurface& s, bool printing) override;
    const char* PopupResource() const override { return "PM_GRAFIK_TAMSIO"; }
    void PaintLegend(OChartSurface& s);
    void PaintPageHeader(OChartSurface& s);
    // The header line of a printed page; the time is passed in so that tests see a fixed one.
    static std::string HeaderText(int day, int month, int year, int hour, int minute, int second);
};
