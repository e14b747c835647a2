// Measurement data in memory: the traces of up to four controller axes per data slot, each trace
// with its configuration, display scaling, axis parameters and one channel per variable; and the
// two binary forms that carry them, the ".MDA" file and the raw trace dump of an upload.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "charts/kanal.h"
#include "gw/gwstring.h"

class GwCore;
class ODynQMCParameterPtrArray;

constexpr int kMaxTraceVariablen = 25;
constexpr int kTraceAchsen = 4;

// What the charts need of the trace-variable catalogue: type, name and unit of a variable id.
class OTraceKatalog
{
public:
    virtual ~OTraceKatalog() = default;
    virtual int VariableType(std::uint32_t id) = 0;
    virtual GwString VariableName(std::uint32_t id) = 0;
    virtual GwString VariableUnit(std::uint32_t id, int unitVariant) = 0;
};

// While one lives, a file's variables that the catalogue does not know are asked about once: the
// answer holds for all of them (a file may name hundreds).
class OOneQuestionForUnknownVariables
{
public:
    OOneQuestionForUnknownVariables();
    ~OOneQuestionForUnknownVariables();
    OOneQuestionForUnknownVariables(const OOneQuestionForUnknownVariables&) = delete;
    OOneQuestionForUnknownVariables& operator=(const OOneQuestionForUnknownVariables&) = delete;
    // The answer given while one lives, -1 before the question or outside.
    static int Answer();
    static bool Open();
    static void SetAnswer(int type);
};

// What the traces need of the graphics application: the channel pool, the catalogue, the message
// boxes and the texts that the files carry.
class OMessDatenOwner
{
public:
    virtual ~OMessDatenOwner() = default;
    virtual OKanalPool* Pool() = 0;
    virtual OTraceKatalog* Katalog() = 0;
    // Shows a message box of the text service; answers its button.
    virtual int Message(const char* mxId, GwCore* parent) = 0;
    // The same with the text for the box's "%s".
    virtual int MessageText(const char* mxId, const GwString&, GwCore* parent)
    {
        return Message(mxId, parent);
    }
    // The header text written after "@MDAV": product version, " ", display text 51.
    virtual GwString HeaderText() = 0;
    // The printable text of an axis parameter set for the text export; empty when none.
    virtual GwString ParameterText(const ODynQMCParameterPtrArray&) { return GwString(); }
};

// Reads little-endian fields from bytes in memory; every read checks what is left.
class OByteReader
{
public:
    OByteReader(const unsigned char* b, const unsigned char* e) : p(b), end(e) {}
    bool U16(std::uint16_t& v);
    bool U32(std::uint32_t& v);
    bool F32(float& v);
    bool Skip(std::uint64_t n);
    std::uint64_t Left() const { return static_cast<std::uint64_t>(end - p); }
    const unsigned char* p;
    const unsigned char* end;
};

class OTraceDaten
{
public:
    OTraceDaten(OMessDatenOwner* owner, int traceAxis);
    // A copy sees the source's channels without owning them.
    OTraceDaten(const OTraceDaten& o);
    OTraceDaten& operator=(const OTraceDaten&) = delete;
    virtual ~OTraceDaten();

    void ReleaseChannels();
    ODynObjArray* ChannelById(std::uint32_t variableId) const;
    void ApplyScaling();
    void CopyScaling(const OTraceDaten& other);
    // The channels a chart or the export reads: the own ones, or in a copy the borrowed ones.
    const std::vector<ODynObjArray*>* Channels() const;
    bool HasOwnChannels() const { return static_cast<bool>(channels); }
    double SamplePeriod() const;
    int UnitVariant() const;

    // The raw trace dump of an upload; false for a short or damaged dump.
    bool LoadRawTrace(OByteReader& in, const ODynQMCParameterPtrArray* axisParameters);
    // The trace record of an MDA file; false when a value does not fit its field.
    bool AppendRecord(std::string& out) const;
    bool ReadRecord(OByteReader& in);
    void WriteText(std::ostream& os, bool& fixedNotation) const;

    std::uint32_t ulTraceVariablenAnzahl = 0;
    std::array<std::uint32_t, kMaxTraceVariablen> ids{};
    std::uint32_t ulTraceKonfiguration = 0;
    std::uint32_t triggerVariable = 0;
    float triggerThreshold = 0.0f;
    float samplingTime = 1.0f;
    std::uint32_t ulTraceBloecke = 0;
    std::array<int, kMaxTraceVariablen> types;
    int traceAxis;
    double xOffset = 0.0;
    std::array<double, kMaxTraceVariablen> yOffsets{};
    std::array<double, kMaxTraceVariablen> yFactors;
    std::array<std::uint32_t, kMaxTraceVariablen> masks;
    std::unique_ptr<ODynQMCParameterPtrArray> axisParameters;
    OMessDatenOwner* owner;

private:
    // Reads the part both formats share; the types of every variable (also beyond the 25th) land
    // in allTypes so that the reader keeps step.
    bool ReadConfiguration(OByteReader& in, bool ieee, std::vector<int>& allTypes);
    bool BuildChannel(int i, int type, std::uint32_t id, int unitVariant, ODynObjArray*& out);
    std::shared_ptr<std::vector<ODynObjArray*>> channels;
    std::shared_ptr<std::vector<ODynObjArray*>> borrowed;
};

// One data slot: the content of one MDA file.
class OAchsMessDaten
{
public:
    OAchsMessDaten(OMessDatenOwner* owner, const GwString& fileName = GwString());
    OAchsMessDaten(const OAchsMessDaten& o);
    OAchsMessDaten& operator=(const OAchsMessDaten&) = delete;
    virtual ~OAchsMessDaten();

    int ClearAxisChannels(int traceAxis);
    int HasData() const;
    // Expires when these data go: a window that shows them finds out before it reads them.
    std::weak_ptr<void> Alive() const { return alive; }
    ODynObjArray* ChannelOf(int traceAxis, std::uint32_t variableId) const;
    OTraceDaten* Trace(int axis) const
    {
        return axis >= 0 && axis < kTraceAchsen ? traces[axis].get() : nullptr;
    }

    // Replaces the axis's trace by the one in the dump only when the dump reads whole.
    int LoadRawTrace(const std::string& bytes, const ODynQMCParameterPtrArray* axisParameters, int traceAxis);
    int LoadRawTraceFile(const GwString& path, const ODynQMCParameterPtrArray* axisParameters, int traceAxis);
    // The file's bytes; false (and no bytes) when a value cannot be stored in its field.
    bool BuildFile(std::string& out) const;
    int WriteFile(const GwString& path, GwCore* parent);
    // The 16-bit channels holding values that the file cuts to their low 16 bits, as "X: name"
    // one a line; empty when none.
    std::string CutValues() const;
    int ReadFile(const GwString& path, GwCore* parent);
    int ReadBytes(const std::string& bytes, GwCore* parent);
    void WriteText(std::ostream& os) const;
    std::string TextExport() const;
    int ExportText(const GwString& path) const;

    GwString name;
    // Changed since it was last written (the online data after an upload).
    bool unsaved = false;
    OMessDatenOwner* owner;

private:
    std::array<std::unique_ptr<OTraceDaten>, kTraceAchsen> traces;
    // a copy gets its own
    std::shared_ptr<void> alive = std::make_shared<char>(0);
};

// All measurement data of the graphics application by data slot: 0 the online data, 1 and up the
// files the user opened.
class ODynAchsMessDatenPtrArray
{
public:
    explicit ODynAchsMessDatenPtrArray(OMessDatenOwner* owner) : owner(owner) {}
    ODynAchsMessDatenPtrArray(const ODynAchsMessDatenPtrArray& o);
    ODynAchsMessDatenPtrArray& operator=(const ODynAchsMessDatenPtrArray&) = delete;
    ~ODynAchsMessDatenPtrArray() = default;

    int Size() const { return static_cast<int>(slots.size()); }
    OAchsMessDaten* At(int slot) const
    {
        return slot >= 0 && slot < Size() ? slots[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    // The online data, made when missing.
    OAchsMessDaten* Online();
    int Add(const GwString& fileName);
    void Remove(int slot);
    // Puts data into a slot in place of what it held (growing the array to reach it).
    void Put(int slot, std::unique_ptr<OAchsMessDaten> data)
    {
        if (slot < 0)
            return;
        if (slot >= Size())
            slots.resize(static_cast<std::size_t>(slot) + 1);
        slots[static_cast<std::size_t>(slot)] = std::move(data);
    }
    // Exchanges two data slots: a file read beside the online data becomes the online data.
    void Swap(int a, int b)
    {
        if (a >= 0 && b >= 0 && a < Size() && b < Size())
            std::swap(slots[static_cast<std::size_t>(a)], slots[static_cast<std::size_t>(b)]);
    }
    void ClearAxisChannels(int slot, int traceAxis);
    int FindChannel(const ODynObjArray* channel, int& slot, int& traceAxis, std::uint32_t& variableId) const;
    void ApplyScaling();
    void CopyScalingFrom(const ODynAchsMessDatenPtrArray& other);

    OMessDatenOwner* owner;

private:
    std::vector<std::unique_ptr<OAchsMessDaten>> slots;
};

// The folder in which the measurement-file selectors start.
GwString& G_sMeasureDir();
