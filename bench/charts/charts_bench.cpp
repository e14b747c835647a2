// A chart of 4 axes' traces, 25 variables of 100,000 samples each: one paint through the kit's own
// drawing surface into an offscreen 1200 x 800 image, without and with markers, the same paint into a surface
// that draws nothing (the chart's own share), and the data cursor's lookup at the end of a trace. Run it with
// QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/grafik_vw.h"
#include "charts/surface.h"
#include "gw/gwcore.h"
#include "gw/gwdc.h"

namespace
{
// Counts what is drawn and draws nothing: the bench measures the chart's own work.
class NullSurface : public OChartSurface
{
public:
    long points = 0;
    int Width() const override { return 1200; }
    int Height() const override { return 800; }
    int MetricX() const override { return 96; }
    int MetricY() const override { return 96; }
    void SetOrigin(int, int) override {}
    void SetClip(const GwRectangle&) override {}
    void SetForeground(const std::string&) override {}
    void SetBackground(const std::string&) override {}
    void SetLineType(int) override {}
    void SetLineWidth(int) override {}
    void SetFill(bool) override {}
    void SetFont(const std::string&) override {}
    void SetAnchor(OAnker) override {}
    void Line(int, int, int, int) override { points += 2; }
    void Polyline(const GwPoint*, int n) override { points += n; }
    void Rectangle(int, int, int, int) override {}
    void Polygon(const GwPoint*, int) override {}
    void Circle(int, int, int) override {}
    void Text(double, double, const std::string&) override {}
    void Bitmap(int, int, const std::string&, int, int) override {}
    int TextWidth(const std::string&, const std::string& t) override
    {
        return 6 * static_cast<int>(t.size());
    }
    int FontHeight(const std::string&) override { return 8; }
};

struct Chart
{
    std::vector<std::unique_ptr<ODynFloatObjArray>> channels;
    std::unique_ptr<PCcVKGrafik> view;
    // markerType 0: lines only
    explicit Chart(int markerType = 0)
    {
        view = std::make_unique<PCcVKGrafik>(nullptr, "B", "bench", 3);
        for (int axis = 0; axis < 4; ++axis)
            for (int v = 0; v < 25; ++v)
            {
                auto c = std::make_unique<ODynFloatObjArray>();
                c->values.resize(100000);
                for (int i = 0; i < 100000; ++i)
                    c->values[static_cast<std::size_t>(i)] =
                        static_cast<float>(std::sin(i * 0.0003 * (v + 1)) * (axis + 1) + v);
                c->xStep = 0.001;
                view->AddCurve(axis % 3, nullptr, c.get())->SetMarkerType(markerType);
                channels.push_back(std::move(c));
            }
        view->AutoScale();
    }
};

Chart& chart()
{
    static Chart c;
    return c;
}
// the same chart with a filled circle on every sample
Chart& markedChart()
{
    static Chart c(128 + 1);
    return c;
}

void BM_PaintChart(benchmark::State& state)
{
    Chart& c = chart();
    NullSurface s;
    for (auto _ : state)
        c.view->Paint(s, false);
    state.counters["points"] = static_cast<double>(s.points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintChart)->Unit(benchmark::kMillisecond);

// The kit's drawing area, 1200 x 800, in a frame that the offscreen platform shows nowhere.
GwCore* imageArea()
{
    static GwCore* area = []
    {
        GwCore* frame = gw_create(GwFRAME_CLASS, "AF_BENCH", nullptr);
        GwCore* a = gw_create(GwDRAWINGAREA_CLASS, "DA_BENCH", frame);
        frame->set_dimension(GwDimension(1240, 860));
        a->set_dimension(GwDimension(1200, 800));
        frame->show();
        gw_process_events();
        return a;
    }();
    return area;
}

void paintIntoTheKitsImage(benchmark::State& state, Chart& c)
{
    GwBaseDC* dc = imageArea()->device();
    if (!dc)
    {
        state.SkipWithError("no drawing surface");
        return;
    }
    for (auto _ : state)
    {
        GwDeviceLock lock(dc);
        dc->set_background("white");
        dc->clear();
        OGwChartSurface s(dc);
        c.view->Paint(s, false);
    }
    state.counters["width"] = dc->dev_width();
    state.counters["height"] = dc->dev_height();
}
void BM_PaintChartIntoTheKitsImage(benchmark::State& state)
{
    paintIntoTheKitsImage(state, chart());
}
BENCHMARK(BM_PaintChartIntoTheKitsImage)->Unit(benchmark::kMillisecond);

// Markers on all 2,500,000 samples: where they stand closer than a marker, the picture costs about
// what the one without them does.
void BM_PaintChartWithMarkersIntoTheKitsImage(benchmark::State& state)
{
    paintIntoTheKitsImage(state, markedChart());
}
BENCHMARK(BM_PaintChartWithMarkersIntoTheKitsImage)->Unit(benchmark::kMillisecond);

void BM_CursorLookupAtTheEnd(benchmark::State& state)
{
    Chart& c = chart();
    NullSurface s;
    c.view->Paint(s, false);
    c.view->CursorOn(true);
    const int x = c.view->PlotRect().x() + c.view->PlotRect().width() - 2;
    int y = 10;
    for (auto _ : state)
    {
        c.view->MouseMove(GwPoint(x, y));
        y = y == 10 ? 400 : 10;
    }
}
BENCHMARK(BM_CursorLookupAtTheEnd)->Unit(benchmark::kMicrosecond);
} // namespace
