/*
 * Holds the configuration of a chart (three axes, an X index and two lists of Y curves) and moves
 * it to and from profile sections. Load makes one OGrafikKonfig for each filled section, whose
 * constructor passes the comma-separated values on to OAchsenKonfig and ODatenIndex; Save goes the
 * opposite way through WriteToProfile and ToText. The order of the pieces in a text must therefore
 * be the same in both directions. The graphs in a places array are raw pointers, which Load
 * deletes and replaces. A failed Load sets damaged, and the next Save then keeps a copy of the old
 * file first.
 */
#include "charts/grafik_konfig.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "charts/diagramm.h"
#include "charts/grafik_app.h"
#include "gw/gwprofile.h"
#include "platform/program.h"

namespace
{
// Windows-1252, as the file has always been written.
const char* const kKeyMenuEntry = "Men\xFC"
                                  "eintrag";

// Keeps empty pieces, because a piece is known by its position: "1,,5" gives "1", "" and "5", and
// an empty text gives one empty piece. There is no quoting, so a piece cannot hold a comma itself.
std::vector<GwString> pieces(const GwString& text)
{
    std::vector<GwString> out;
    const std::string& s = text.str();
    std::size_t from = 0;
    while (true)
    {
        const std::size_t comma = s.find(',', from);
        out.emplace_back(s.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return out;
}

// Shortest text that reads back to the same double.
GwString doubleText(double v)
{
    // Negative zero compares equal to 0.0 as well; the assignment drops its sign, so that "0" is
    // written and not "-0".
    if (v == 0.0)
        v = 0.0;
    char buf[64];
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    // to_chars writes no terminator; r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return GwString(std::string(buf, r.ptr));
}

std::string axisKey(const char* what, int i)
{
    return std::string(what) + std::to_string(i);
}

// The values of the section's curve keys of one list: key 0, 1, 2 ... up to the first that is
// missing.
std::vector<GwString> curveValues(const GwProfile& p, const char* prefix)
{
    std::vector<GwString> out;
    for (int k = 0;; ++k)
    {
        const GwProfileValue v = p.value((std::string(prefix) + std::to_string(k)).c_str());
        // A gap ends the list: of Y1_0, Y1_1 and Y1_3 only the first two are read. A key that is
        // there but empty does not end it; AddY1IndexText and AddY2IndexText drop its value later.
        if (!v.exists())
            break;
        out.push_back(v.string());
    }
    return out;
}

std::string sectionName(int i)
{
    return "USERGRAFIK_" + std::to_string(i);
}

// Bytes that no text holds: the file is not a profile at all.
std::string checkBytes(const std::string& bytes)
{
    return bytes.find('\0') != std::string::npos ? "the file holds binary data" : std::string();
}
} // namespace

// ---- curve attributes -------------------------------------------------------------------------------

OKurvenAttribute::OKurvenAttribute(OKurve* c) : curve(c)
{
    // Without a curve the attributes stay at their member defaults.
    if (!c)
        return;
    lineType = c->LineType();
    lineWidth = c->LineWidth();
    markerType = c->MarkerType();
    colour = GwString(c->ColourName());
}

OKurvenAttribute::OKurvenAttribute(int lt, int lw, int mt, const GwString& c)
    : lineType(lt), lineWidth(lw), markerType(mt), colour(c)
{
}

// ---- axis configuration -----------------------------------------------------------------------------

OAchsenKonfig::OAchsenKonfig(const GwString& text)
{
    // The pieces are scale type, autoscale, minimum and maximum. A short text leaves the rest at
    // the defaults: "1,0,5" sets the minimum to 5 and does not touch the maximum.
    const std::vector<GwString> p = pieces(text);
    if (p.size() > 0)
        scaleType = p[0].to_int();
    if (p.size() > 1)
        autoscale = p[1].to_int();
    // A bound beyond any double ("1e400") would be written back as "inf", which reads as 0, and
    // no axis can be drawn to it: it stays at its default.
    if (p.size() > 2)
        if (const double v = p[2].to_double(); std::isfinite(v))
            minimum = v;
    if (p.size() > 3)
        if (const double v = p[3].to_double(); std::isfinite(v))
            maximum = v;
}

GwString OAchsenKonfig::ToText() const
{
    // Exactly the four pieces the text constructor reads. Label, unit and colour have keys of
    // their own in WriteToProfile.
    return GwString(scaleType) + "," + GwString(autoscale) + "," + doubleText(minimum) + "," +
           doubleText(maximum);
}

void OAchsenKonfig::ApplyTo(OAchse* a) const
{
    if (!a)
        return;
    a->SetScaleType(scaleType);
    // The file may hold a number other than 0 and 1 here; each nonzero one means on.
    a->PushAutoscale(autoscale != 0);
    a->SetRange(minimum, maximum);
    a->SetLabel(label.str());
    a->SetUnit(unit.str());
    a->SetColour(colour.str());
}

void OAchsenKonfig::TakeFrom(const OAchse* a)
{
    if (!a)
        return;
    // Whatever scale type was read from a text, only 0 or 1 comes back from an axis.
    scaleType = a->IsLog() ? 1 : 0;
    autoscale = a->IsAutoscale() ? 1 : 0;
    minimum = a->Min();
    maximum = a->Max();
    label = GwString(a->Label());
    unit = GwString(a->Unit());
    colour = GwString(a->ColourName());
}

// ---- data index -------------------------------------------------------------------------------------

ODatenIndex::ODatenIndex(int s, int a, std::uint32_t v)
    : slot(s), traceAxis(a), variableId(v), attributes(std::make_unique<OKurvenAttribute>())
{
}

ODatenIndex::ODatenIndex(int s, int a, std::uint32_t v, int lt, int lw, int mt, const GwString& c)
    : slot(s), traceAxis(a), variableId(v), attributes(std::make_unique<OKurvenAttribute>(lt, lw, mt, c))
{
}

// Delegates first, so that attributes exists before the pieces are written into it. "2,1,17,0,3"
// gives slot 2, trace axis 1, variable 17, line type 0 and line width 3; marker type and colour
// keep their defaults.
ODatenIndex::ODatenIndex(const GwString& text) : ODatenIndex(0, 0, 0)
{
    const std::vector<GwString> p = pieces(text);
    if (p.size() > 0)
        slot = p[0].to_int();
    if (p.size() > 1)
        traceAxis = p[1].to_int();
    if (p.size() > 2)
        variableId = static_cast<std::uint32_t>(p[2].to_ulong());
    if (p.size() > 3)
        attributes->lineType = p[3].to_int();
    if (p.size() > 4)
        attributes->lineWidth = p[4].to_int();
    if (p.size() > 5)
        attributes->markerType = p[5].to_int();
    // the colour name as it stands, so that it is written back the same
    if (p.size() > 6)
        attributes->colour = p[6];
}

// Each index owns its attributes, so they are copied, not shared. The source must have some, as
// every constructor here sees to.
ODatenIndex::ODatenIndex(const ODatenIndex& o)
    : slot(o.slot), traceAxis(o.traceAxis), variableId(o.variableId),
      attributes(std::make_unique<OKurvenAttribute>(*o.attributes))
{
}

GwString ODatenIndex::ToText() const
{
    const GwString head = GwString(slot) + "," + GwString(traceAxis) + "," +
                          GwString(static_cast<unsigned long>(variableId)) + ",";
    // Fixed values keep the text at seven pieces when there are no attributes.
    if (!attributes)
        return head + "0,1,0,black";
    return head + GwString(attributes->lineType) + "," + GwString(attributes->lineWidth) + "," +
           GwString(attributes->markerType) + "," + attributes->colour;
}

// Replaces the attributes as a whole, so a null curve sets them back to the defaults.
void ODatenIndex::TakeAttributesFrom(OKurve* c)
{
    attributes = std::make_unique<OKurvenAttribute>(c);
}

// ---- lists ------------------------------------------------------------------------------------------

ODynDatenIndexPtrArray::ODynDatenIndexPtrArray(const ODynDatenIndexPtrArray& o)
{
    // Empty places are copied as empty ones, so a curve has the same position in the copy.
    places.resize(o.places.size());
    for (std::size_t i = 0; i < o.places.size(); ++i)
        if (o.places[i])
            places[i] = std::make_unique<ODatenIndex>(*o.places[i]);
}

// The list owns the index; the returned pointer stays valid while the list grows, since only the
// owning pointers move. A null index adds no place.
ODatenIndex* ODynDatenIndexPtrArray::Append(std::unique_ptr<ODatenIndex> d)
{
    if (!d)
        return nullptr;
    places.push_back(std::move(d));
    return places.back().get();
}

// Empties the place but does not remove it, so the other curves keep their positions. Every loop
// over a list must therefore expect null places.
void ODynDatenIndexPtrArray::Clear(int i)
{
    if (i >= 0 && i < Size())
        places[static_cast<std::size_t>(i)].reset();
}

int ODynDatenIndexPtrArray::NonEmptyCount() const
{
    return static_cast<int>(
        std::count_if(places.begin(), places.end(), [](auto& p) { return p != nullptr; }));
}

// ---- graph configuration ----------------------------------------------------------------------------

OGrafikKonfig::OGrafikKonfig()
{
    // All three axes exist from the start, while the X index and the lists stay null until
    // something is added.
    for (auto& a : axes)
        a = std::make_unique<OAchsenKonfig>();
}

// The profile must already stand at the graph's section, because the keys are read without naming
// one. A null profile leaves even the axes null; EnsureAxisConfig can make them later.
OGrafikKonfig::OGrafikKonfig(const GwProfile* p)
{
    if (!p)
        return;
    const GwProfileValue entry = p->value(kKeyMenuEntry);
    if (entry.exists())
        menuEntry = entry.string();
    for (int i = 0; i < 3; ++i)
    {
        // The axis is made even without a SCALE_ key, since colour, title and unit need it to be
        // stored in.
        const GwProfileValue scale = p->value(axisKey("SCALE_", i).c_str());
        axes[static_cast<std::size_t>(i)] = scale.exists() ? std::make_unique<OAchsenKonfig>(scale.string())
                                                           : std::make_unique<OAchsenKonfig>();
        OAchsenKonfig& a = *axes[static_cast<std::size_t>(i)];
        if (const GwProfileValue v = p->value(axisKey("COLOR_", i).c_str()); v.exists())
            a.colour = v.string();
        if (const GwProfileValue v = p->value(axisKey("TITEL_", i).c_str()); v.exists())
            a.label = v.string();
        if (const GwProfileValue v = p->value(axisKey("UNIT_", i).c_str()); v.exists())
            a.unit = v.string();
    }
    // WriteToProfile writes the X key for a graph without an X index too, so an empty value means
    // that there is none.
    if (const GwProfileValue v = p->value("X"); v.exists() && !v.is_empty())
        SetXIndexText(v.string());
    for (const GwString& v : curveValues(*p, "Y1_"))
        AddY1IndexText(v);
    for (const GwString& v : curveValues(*p, "Y2_"))
        AddY2IndexText(v);
}

// A deep copy: axes, X index and curves belong to the new object alone. The menu entry is not
// taken over; the copy has that of a new configuration.
OGrafikKonfig::OGrafikKonfig(const OGrafikKonfig& o)
{
    for (std::size_t i = 0; i < axes.size(); ++i)
        if (o.axes[i])
            axes[i] = std::make_unique<OAchsenKonfig>(*o.axes[i]);
    if (o.x)
        x = std::make_unique<ODatenIndex>(*o.x);
    if (o.y1)
        y1 = std::make_unique<ODynDatenIndexPtrArray>(*o.y1);
    if (o.y2)
        y2 = std::make_unique<ODynDatenIndexPtrArray>(*o.y2);
}

OGrafikKonfig::~OGrafikKonfig()
{
    ClearDataIndices();
}

void OGrafikKonfig::WriteToProfile(GwProfile* p) const
{
    if (!p)
        return;
    p->set_value(kKeyMenuEntry, menuEntry);
    for (int i = 0; i < 3; ++i)
    {
        const OAchsenKonfig* a = axes[static_cast<std::size_t>(i)].get();
        // An axis that was removed writes no keys and comes back as a default axis when read.
        if (!a)
            continue;
        p->set_value(axisKey("SCALE_", i).c_str(), a->ToText());
        p->set_value(axisKey("COLOR_", i).c_str(), a->colour);
        p->set_value(axisKey("TITEL_", i).c_str(), a->label);
        p->set_value(axisKey("UNIT_", i).c_str(), a->unit);
    }
    p->set_value("X", x ? x->ToText() : GwString());
    const std::pair<const char*, const ODynDatenIndexPtrArray*> lists[] = {{"Y1_", y1.get()},
                                                                           {"Y2_", y2.get()}};
    for (auto [prefix, list] : lists)
    {
        // k counts the curves written, i the places. If the middle one of three places is empty,
        // places 0 and 2 become Y1_0 and Y1_1; a gap in the keys would make curveValues stop and
        // lose the curves behind it.
        int k = 0;
        for (int i = 0; list && i < list->Size(); ++i)
            if (const ODatenIndex* d = list->At(i))
                p->set_value(axisKey(prefix, k++).c_str(), d->ToText());
    }
}

OAchsenKonfig* OGrafikKonfig::AxisConfig(int i) const
{
    return i >= 0 && i < 3 ? axes[static_cast<std::size_t>(i)].get() : nullptr;
}

// Puts a new object in place of the axis, so pointers got from AxisConfig before are no longer
// valid, and label, unit and colour return to their defaults. An empty text or an index outside 0
// to 2 changes nothing.
OAchsenKonfig* OGrafikKonfig::SetAxisConfig(int i, const GwString& text)
{
    if (text.is_empty() || i < 0 || i > 2)
        return nullptr;
    axes[static_cast<std::size_t>(i)] = std::make_unique<OAchsenKonfig>(text);
    return axes[static_cast<std::size_t>(i)].get();
}

// Keeps an axis that is there and makes a default one only where none is; null comes back just for
// an index outside 0 to 2.
OAchsenKonfig* OGrafikKonfig::EnsureAxisConfig(int i)
{
    if (i < 0 || i > 2)
        return nullptr;
    auto& a = axes[static_cast<std::size_t>(i)];
    if (!a)
        a = std::make_unique<OAchsenKonfig>();
    return a.get();
}

void OGrafikKonfig::RemoveAxisConfig(int i)
{
    if (i >= 0 && i < 3)
        axes[static_cast<std::size_t>(i)].reset();
}

ODatenIndex* OGrafikKonfig::SetXIndex(int slot, int axis, std::uint32_t id)
{
    // An index that exists is changed in place, so its curve attributes and pointers to it
    // survive. SetXIndexText makes a new object instead.
    if (x)
    {
        x->slot = slot;
        x->traceAxis = axis;
        x->variableId = id;
    }
    else
        x = std::make_unique<ODatenIndex>(slot, axis, id);
    return x.get();
}

ODatenIndex* OGrafikKonfig::SetXIndexText(const GwString& text)
{
    if (text.is_empty())
        return nullptr;
    x = std::make_unique<ODatenIndex>(text);
    return x.get();
}

// The list is made with its first curve, so the loops over y1 and y2 must allow for a null list.
ODatenIndex* OGrafikKonfig::add(std::unique_ptr<ODynDatenIndexPtrArray>& list, std::unique_ptr<ODatenIndex> d)
{
    if (!list)
        list = std::make_unique<ODynDatenIndexPtrArray>();
    return list->Append(std::move(d));
}

ODatenIndex* OGrafikKonfig::AddY1Index(int s, int a, std::uint32_t v)
{
    return add(y1, std::make_unique<ODatenIndex>(s, a, v));
}

ODatenIndex* OGrafikKonfig::AddY1Index(int s, int a, std::uint32_t v, int lt, int lw, int mt,
                                       const GwString& c)
{
    return add(y1, std::make_unique<ODatenIndex>(s, a, v, lt, lw, mt, c));
}

// An empty text adds neither a curve nor a list.
ODatenIndex* OGrafikKonfig::AddY1IndexText(const GwString& text)
{
    return text.is_empty() ? nullptr : add(y1, std::make_unique<ODatenIndex>(text));
}

ODatenIndex* OGrafikKonfig::AddY2Index(int s, int a, std::uint32_t v)
{
    return add(y2, std::make_unique<ODatenIndex>(s, a, v));
}

ODatenIndex* OGrafikKonfig::AddY2Index(int s, int a, std::uint32_t v, int lt, int lw, int mt,
                                       const GwString& c)
{
    return add(y2, std::make_unique<ODatenIndex>(s, a, v, lt, lw, mt, c));
}

ODatenIndex* OGrafikKonfig::AddY2IndexText(const GwString& text)
{
    return text.is_empty() ? nullptr : add(y2, std::make_unique<ODatenIndex>(text));
}

// The axes and the menu entry stay as they are.
void OGrafikKonfig::ClearDataIndices()
{
    x.reset();
    y1.reset();
    y2.reset();
}

// Indices that already use the target slot cannot be told from the renamed ones afterwards. To
// close a gap at slot 2, rename 3 to 2 before 4 to 3; the other way round, both end up in slot 2.
void OGrafikKonfig::RenameDataSlot(int from, int to)
{
    auto rename = [&](ODatenIndex* d)
    {
        if (d && d->slot == from)
            d->slot = to;
    };
    rename(x.get());
    for (ODynDatenIndexPtrArray* l : {y1.get(), y2.get()})
        for (int i = 0; l && i < l->Size(); ++i)
            rename(l->At(i));
}

void OGrafikKonfig::RemoveDataSlot(int slot)
{
    if (x && x->slot == slot)
        x.reset();
    // Cleared rather than erased, so the loop index stays right and the remaining curves keep
    // their positions.
    for (ODynDatenIndexPtrArray* l : {y1.get(), y2.get()})
        for (int i = 0; l && i < l->Size(); ++i)
            if (l->At(i) && l->At(i)->slot == slot)
                l->Clear(i);
}

// One index without its channel makes the whole graph unavailable; a graph without any index
// counts as available.
bool OGrafikKonfig::IsAvailable(PDCcKGTamsioGrafik& app) const
{
    // Reads through d, so each caller tests for null first.
    auto there = [&](const ODatenIndex* d) { return app.GetChannel(d->slot, d->traceAxis, d->variableId); };
    if (x && !there(x.get()))
        return false;
    for (const ODynDatenIndexPtrArray* l : {y1.get(), y2.get()})
        for (int i = 0; l && i < l->Size(); ++i)
            if (l->At(i) && !there(l->At(i)))
                return false;
    return true;
}

// Cleared places do not count: after RemoveDataSlot for the same slot the answer is false.
bool OGrafikKonfig::UsesSlot(int slot) const
{
    if (x && x->slot == slot)
        return true;
    for (const ODynDatenIndexPtrArray* l : {y1.get(), y2.get()})
        for (int i = 0; l && i < l->Size(); ++i)
            if (l->At(i) && l->At(i)->slot == slot)
                return true;
    return false;
}

// ---- GRAFIK.INI -------------------------------------------------------------------------------------

OUserGrafikDatei::OUserGrafikDatei(const GwString& p) : path(p) {}

// Builds all graphs in a local array and changes places only when nothing can fail any more, so a
// failed load leaves the graphs in use alone. On success the old graphs are deleted and pointers
// to them are invalid.
bool OUserGrafikDatei::Load(OUserGraphPlaces& places, std::string& error)
{
    damaged = false;
    error.clear();
    std::ifstream in(path.str(), std::ios::binary);
    // No file yet is no error: true is returned and places stays as it is. Any other reason for
    // not opening it counts as damage. errno is read before another call can change it.
    if (!in)
        return errno == ENOENT ? true
                               : (damaged = true, error = path.str() + ": " + std::strerror(errno), false);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // pieces that are no numbers read as the kit reads them and lines that are no keys are
    // skipped: one bad piece does not cost the user graphs
    std::string why = checkBytes(bytes);
    GwProfile p;
    if (why.empty() && !p.load(path.c_str()))
        why = p.error().str();
    OUserGraphPlaces read{};
    for (int i = 1; i <= kUserGraphs && why.empty(); ++i)
    {
        const std::string s = sectionName(i);
        // A section that is missing or has no keys leaves its place empty, and the others do not
        // move up: USERGRAFIK_4 alone fills place 3.
        if (!p.set_section(s.c_str()) || p.value_count() == 0)
            continue;
        read[static_cast<std::size_t>(i - 1)] = new OGrafikKonfig(&p);
    }
    if (!why.empty())
    {
        for (OGrafikKonfig* g : read)
            delete g;
        damaged = true;
        error = path.str() + ": " + why;
        return false;
    }
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        delete places[i];
        places[i] = read[i];
    }
    return true;
}

bool OUserGrafikDatei::Save(const OUserGraphPlaces& places, std::string& error)
{
    error.clear();
    // The last Load could not take this file, so its bytes go to the ".bak" file before it is
    // overwritten. If that copy fails, the save stops with the old file untouched; if the old file
    // cannot be opened, the save goes on without a copy.
    if (damaged)
    {
        std::ifstream in(path.str(), std::ios::binary);
        if (in)
        {
            const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!pf::write_file_atomic(path.str() + ".bak", old))
            {
                error = "cannot keep " + path.str() + ".bak";
                return false;
            }
        }
    }
    GwProfile p;
    p.set_name(path.c_str());
    for (int i = 1; i <= kUserGraphs; ++i)
    {
        p.set_section(sectionName(i).c_str(), 1);
        // An empty place writes no keys, which Load reads as an empty place again, so the graphs
        // keep their numbers.
        if (const OGrafikKonfig* g = places[static_cast<std::size_t>(i - 1)])
            g->WriteToProfile(&p);
    }
    if (!p.save())
    {
        error = p.error().str();
        return false;
    }
    // Reset only after a successful save; after a failed one the next attempt still keeps the old
    // file first.
    damaged = false;
    return true;
}
