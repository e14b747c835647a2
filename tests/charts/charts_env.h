// What the chart tests share: the kit started once, a measurement-data owner with a small
// catalogue, and a drawing surface that records what is drawn.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "charts/messdaten.h"
#include "charts/surface.h"
#include "framework/callbacks.h"
#include "gw/gwrcmgr.h"

class TestOwner : public OMessDatenOwner
{
public:
    OKanalPool pool;
    std::vector<std::string> messages;
    // id -> type; names are "v<id>", units "u<id>/<variant>"
    std::map<std::uint32_t, int> types{{1, kTypLong}, {7, kTypInt}, {9, kTypFloat}, {11, kTypDouble}};

    class Cat : public OTraceKatalog
    {
    public:
        explicit Cat(TestOwner* o) : o(o) {}
        int VariableType(std::uint32_t id) override
        {
            auto it = o->types.find(id);
            return it == o->types.end() ? kTypLong : it->second;
        }
        GwString VariableName(std::uint32_t id) override { return GwString("v" + std::to_string(id)); }
        GwString VariableUnit(std::uint32_t id, int v) override
        {
            return GwString("u" + std::to_string(id) + "/" + std::to_string(v));
        }
        TestOwner* o;
    } cat{this};

    OKanalPool* Pool() override { return &pool; }
    OTraceKatalog* Katalog() override { return &cat; }
    int Message(const char* id, GwCore*) override
    {
        messages.push_back(id);
        return 1;
    }
    GwString HeaderText() override { return "1.0 Test"; }
};

// Little-endian byte strings written from the layout.
struct Bytes
{
    std::string b;
    Bytes& u16(std::uint16_t v)
    {
        b += char(v & 0xFF);
        b += char(v >> 8);
        return *this;
    }
    Bytes& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& f32(float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return u32(v);
    }
    Bytes& f64(double d)
    {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        u32(static_cast<std::uint32_t>(v));
        return u32(static_cast<std::uint32_t>(v >> 32));
    }
    Bytes& str(const std::string& s)
    {
        b += s;
        return *this;
    }
};

struct Drawn
{
    std::string op; // "line", "poly", "rect", "polygon", "circle", "text"
    std::vector<GwPoint> pts;
    std::string text, colour;
    bool fill = false;
};

class RecordingSurface : public OChartSurface
{
public:
    int w = 420, h = 260, mx = 96, my = 96;
    std::vector<Drawn> drawn;
    std::string fg = "black";
    bool fill = false;
    GwRectangle clip;
    int Width() const override { return w; }
    int Height() const override { return h; }
    int MetricX() const override { return mx; }
    int MetricY() const override { return my; }
    void SetOrigin(int, int) override {}
    void SetClip(const GwRectangle& r) override { clip = r; }
    void SetForeground(const std::string& c) override { fg = c; }
    void SetBackground(const std::string&) override {}
    void SetLineType(int) override {}
    void SetLineWidth(int) override {}
    void SetFill(bool f) override { fill = f; }
    void SetFont(const std::string&) override {}
    void SetAnchor(OAnker) override {}
    void Line(int x1, int y1, int x2, int y2) override { add("line", {{x1, y1}, {x2, y2}}); }
    void Polyline(const GwPoint* p, int n) override { add("poly", std::vector<GwPoint>(p, p + n)); }
    void Rectangle(int x1, int y1, int x2, int y2) override { add("rect", {{x1, y1}, {x2, y2}}); }
    void Polygon(const GwPoint* p, int n) override { add("polygon", std::vector<GwPoint>(p, p + n)); }
    void Circle(int cx, int cy, int r) override { add("circle", {{cx, cy}, {r, r}}); }
    void Text(double x, double y, const std::string& t) override
    {
        add("text", {{static_cast<int>(x), static_cast<int>(y)}});
        drawn.back().text = t;
    }
    void Bitmap(int, int, const std::string&, int, int) override {}
    // every font 6 pixels a character and 8 high, so layouts are the same on every machine
    int TextWidth(const std::string&, const std::string& t) override
    {
        return 6 * static_cast<int>(t.size());
    }
    int FontHeight(const std::string&) override { return 8; }

    std::vector<Drawn> of(const std::string& op) const
    {
        std::vector<Drawn> r;
        for (const Drawn& d : drawn)
            if (d.op == op)
                r.push_back(d);
        return r;
    }

private:
    void add(const char* op, std::vector<GwPoint> p) { drawn.push_back({op, std::move(p), "", fg, fill}); }
};

// The graphics description file with the handlers its dialogs name, loaded once for every test of
// the process that needs it (some fixtures load it themselves: a second load would refuse its
// names as duplicates).
inline bool UseGraphicsResources()
{
    static const bool loaded =
        gw_def_mgr()->has_resource("DF_GRAFIK") || (gw_def_mgr()->use_func_desc(GraphicsCallbackTable),
                                                    gw_def_mgr()->use(TAM_BIN_DIR "/tsgrafik.cgw") == 1);
    return loaded;
}
