// Graph configurations: what a chart shows (the measured value on X, the curves of Y1 and Y2 with
// their drawing attributes) and how its three axes look; and the file "GRAFIK.INI" that keeps the
// user's own charts, one section per chart.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gw/gwstring.h"

class GwProfile;
class OAchse;
class OKurve;
class ODynObjArray;
class PDCcKGTamsioGrafik;

// The drawing attributes of one curve, detached from it.
class OKurvenAttribute
{
public:
    OKurvenAttribute() = default;
    // Copies the curve's attributes and remembers the curve; none gives the defaults.
    explicit OKurvenAttribute(OKurve* curve);
    OKurvenAttribute(int lineType, int lineWidth, int markerType, const GwString& colour);
    virtual ~OKurvenAttribute() = default;

    OKurve* curve = nullptr;
    int lineType = 0;
    int lineWidth = 1;
    int markerType = 0;
    GwString colour = "black";
};

class OAchsenKonfig
{
public:
    OAchsenKonfig() = default;
    // The defaults, then the pieces of "scale type,autoscale,minimum,maximum".
    explicit OAchsenKonfig(const GwString& text);
    virtual ~OAchsenKonfig() = default;

    GwString ToText() const;
    void ApplyTo(OAchse* axis) const;
    void TakeFrom(const OAchse* axis);

    int scaleType = 0; // 0 linear, 1 logarithmic
    int autoscale = 1;
    double minimum = 0.0;
    double maximum = 1.0;
    GwString colour = "black";
    GwString label;
    GwString unit;
};

// One measured value by data slot, trace axis and variable id, with its curve's attributes.
class ODatenIndex
{
public:
    ODatenIndex(int slot, int traceAxis, std::uint32_t variableId);
    ODatenIndex(int slot, int traceAxis, std::uint32_t variableId, int lineType, int lineWidth,
                int markerType, const GwString& colour);
    // "slot,axis,variable,line type,line width,marker,colour"; missing pieces keep the defaults.
    explicit ODatenIndex(const GwString& text);
    ODatenIndex(const ODatenIndex& o);
    ODatenIndex& operator=(const ODatenIndex&) = delete;
    virtual ~ODatenIndex() = default;

    GwString ToText() const;
    void TakeAttributesFrom(OKurve* curve);

    int slot = 0;
    int traceAxis = 0;
    std::uint32_t variableId = 0;
    std::unique_ptr<OKurvenAttribute> attributes;
};

// The curves of one Y axis in order; a place may be empty, and every reader skips it.
class ODynDatenIndexPtrArray
{
public:
    ODynDatenIndexPtrArray() = default;
    ODynDatenIndexPtrArray(const ODynDatenIndexPtrArray& o);
    ODynDatenIndexPtrArray& operator=(const ODynDatenIndexPtrArray&) = delete;
    virtual ~ODynDatenIndexPtrArray() = default;

    int Size() const { return static_cast<int>(places.size()); }
    ODatenIndex* At(int i) const
    {
        return i >= 0 && i < Size() ? places[static_cast<std::size_t>(i)].get() : nullptr;
    }
    ODatenIndex* Append(std::unique_ptr<ODatenIndex> d);
    // Deletes the entry and leaves its place empty.
    void Clear(int i);
    int NonEmptyCount() const;

private:
    std::vector<std::unique_ptr<ODatenIndex>> places;
};

class OGrafikKonfig
{
public:
    // Empty menu entry, three default axis configurations, no measured values.
    OGrafikKonfig();
    // The current section of the profile; with none: no axis configurations either.
    explicit OGrafikKonfig(const GwProfile* profile);
    // A deep copy of the axes and measured values; the menu entry stays empty.
    OGrafikKonfig(const OGrafikKonfig& o);
    OGrafikKonfig& operator=(const OGrafikKonfig&) = delete;
    virtual ~OGrafikKonfig();

    // Writes the keys into the profile's current section; the curve keys of each list are
    // numbered 0, 1, 2 ... over its present entries.
    void WriteToProfile(GwProfile* profile) const;

    const GwString& MenuEntry() const { return menuEntry; }
    void SetMenuEntry(const GwString& e) { menuEntry = e; }
    OAchsenKonfig* AxisConfig(int i) const;
    OAchsenKonfig* SetAxisConfig(int i, const GwString& text);
    // A default axis configuration in place i when there is none; none for i outside 0 to 2.
    OAchsenKonfig* EnsureAxisConfig(int i);
    void RemoveAxisConfig(int i);

    ODatenIndex* XIndex() const { return x.get(); }
    ODynDatenIndexPtrArray* Y1Indices() const { return y1.get(); }
    ODynDatenIndexPtrArray* Y2Indices() const { return y2.get(); }
    // 0 for Y1, 1 for Y2.
    ODynDatenIndexPtrArray* YIndices(int k) const { return k == 0 ? y1.get() : k == 1 ? y2.get() : nullptr; }
    ODatenIndex* SetXIndex(int slot, int traceAxis, std::uint32_t variableId);
    ODatenIndex* SetXIndexText(const GwString& text);
    ODatenIndex* AddY1Index(int slot, int traceAxis, std::uint32_t variableId);
    ODatenIndex* AddY1Index(int slot, int traceAxis, std::uint32_t variableId, int lineType, int lineWidth,
                            int markerType, const GwString& colour);
    ODatenIndex* AddY1IndexText(const GwString& text);
    ODatenIndex* AddY2Index(int slot, int traceAxis, std::uint32_t variableId);
    ODatenIndex* AddY2Index(int slot, int traceAxis, std::uint32_t variableId, int lineType, int lineWidth,
                            int markerType, const GwString& colour);
    ODatenIndex* AddY2IndexText(const GwString& text);
    void ClearDataIndices();
    void RenameDataSlot(int oldSlot, int newSlot);
    // Drops every measured value of the data slot (the file there was closed).
    void RemoveDataSlot(int slot);
    // Every measured value names a channel that is there now.
    bool IsAvailable(PDCcKGTamsioGrafik& app) const;
    // Any measured value names this data slot.
    bool UsesSlot(int slot) const;

private:
    ODatenIndex* add(std::unique_ptr<ODynDatenIndexPtrArray>& list, std::unique_ptr<ODatenIndex> d);

    GwString menuEntry;
    std::array<std::unique_ptr<OAchsenKonfig>, 3> axes;
    std::unique_ptr<ODatenIndex> x;
    std::unique_ptr<ODynDatenIndexPtrArray> y1, y2;
};

// The menu entry of a configuration that belongs to the one chart window showing it.
inline constexpr const char* kOwnGraphEntry = "##";

// "GRAFIK.INI": the ten user graphs in the sections "USERGRAFIK_1" to "USERGRAFIK_10".
inline constexpr int kUserGraphs = 10;
using OUserGraphPlaces = std::array<OGrafikKonfig*, kUserGraphs>;

class OUserGrafikDatei
{
public:
    explicit OUserGrafikDatei(const GwString& path);

    // Reads the file: the places are filled only when every section reads whole. A missing file
    // gives no user graphs and no error; a damaged one gives false with the reason, and the
    // places stay as they were.
    bool Load(OUserGraphPlaces& places, std::string& error);
    // Writes every place into its section (empty places as empty sections), atomically. A file
    // that could not be read is first kept beside it as "<path>.bak". False with the reason.
    bool Save(const OUserGraphPlaces& places, std::string& error);

    const GwString& Path() const { return path; }
    bool Damaged() const { return damaged; }

private:
    GwString path;
    bool damaged = false;
};
