// A chart of 4 axes' traces, 25 variables of 100,000 samples each: one paint, and the data cursor's
// lookup at the end of a trace.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "charts/grafik_vw.h"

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
    Chart()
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
                view->AddCurve(axis % 3, nullptr, c.get());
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

void BM_PaintChart(benchmark::State& state)
{
    Chart& c = chart();
    NullSurface s;
    for (auto _ : state)
        c.view->Paint(s, false);
    state.counters["points"] = static_cast<double>(s.points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaintChart)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
