/*
 * Holds recorded traces per axis as typed channels and moves them between controller dumps, files
 * and memory. Both ways in, LoadRawTrace for a dump and ReadRecord for a file, read the settings
 * through ReadConfiguration, check that the samples are really there, and take channels from the
 * owner's pool through BuildChannel. A slot replaces an axis's trace only once the new one has
 * been read whole. Channels go back to the pool through ReleaseChannels, while a copied trace
 * merely borrows the source's list. AppendRecord and ReadRecord describe the same layout and must
 * change together.
 */
#include "charts/messdaten.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "HAUPTFST/services/otextmanager.h"
#include "gw/gwcore.h"
#include "hardware/qmcparameter.h"
#include "platform/program.h"

namespace
{
// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12, which is how
// OByteReader::U16 puts it together again.
void putU16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
void putU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putF32(std::string& out, float f)
{
    // The bits are copied, not converted: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}

// The raw values of a parameter set's records as the file keeps them.
bool appendParameters(std::string& out, const ODynQMCParameterPtrArray& set)
{
    // The parameters write themselves to a FILE, so a stream in memory collects them before they
    // join the record. Empty places in the set write nothing, and readParameters passes over them
    // in the same way.
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = ::open_memstream(&buf, &len);
    if (!f)
        return false;
    bool ok = true;
    for (int i = 0; i < set.size() && ok; ++i)
    {
        const QMCParameter* p = set.At(i);
        if (!p)
            continue;
        // an int record keeps 16 bits in the file: a wider value is refused, not cut
        if (!p->FitsFileWidth(p->AsDouble()))
            ok = false;
        else
            ok = p->WriteBinary(f) == 1;
    }
    // The stream guarantees buf and len only after a flush or close, so the close comes before the
    // append. It stands left of ok so that it also runs after a failed record.
    ok = std::fclose(f) == 0 && ok;
    if (ok && buf)
        out.append(buf, len);
    // The stream's buffer belongs to the caller, on failure as well.
    std::free(buf);
    return ok;
}

// Reads into the parameters the set already has, so the set must have its layout beforehand. The
// reader moves on only if everything succeeded.
bool readParameters(OByteReader& in, ODynQMCParameterPtrArray& set, int count)
{
    // An empty rest may give no stream at all. That is no error by itself: a count of 0 still
    // passes, while a parameter that needs bytes fails in the loop.
    FILE* f = ::fmemopen(const_cast<unsigned char*>(in.p), static_cast<size_t>(in.Left()), "rb");
    if (!f && in.Left() > 0)
        return false;
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
        if (QMCParameter* p = set.At(i))
            ok = f && p->ReadBinary(f) == 1;
    // The records' sizes are known to ReadBinary alone, so the stream position tells how far the
    // reader has to advance.
    long used = f ? std::ftell(f) : 0;
    if (f)
        std::fclose(f);
    if (!ok || used < 0)
        return false;
    in.p += used;
    return true;
}

// A whole file in one read into a string of its size: a long trace's file runs to a hundred MB,
// and reading it character by character into a growing string took seconds and twice the memory.
bool readWhole(const std::string& path, std::string& bytes)
{
    // Opened at its end, so that tellg gives the size at once.
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f)
        return false;
    const std::streamoff size = f.tellg();
    if (size < 0)
        return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    f.seekg(0);
    // Reaching the end early is accepted: a file that shrank after its size was taken yields the
    // bytes that came, and the resize below drops the zeros behind them.
    if (!f.read(bytes.data(), size) && !f.eof())
        return false;
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    return true;
}
} // namespace

// Like the other reads, this one checks the bytes left before it touches any. When they run short,
// neither the value nor the position changes.
bool OByteReader::U16(std::uint16_t& v)
{
    if (Left() < 2)
        return false;
    v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return true;
}
bool OByteReader::U32(std::uint32_t& v)
{
    if (Left() < 4)
        return false;
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
        (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    p += 4;
    return true;
}
bool OByteReader::F32(float& v)
{
    std::uint32_t w;
    if (!U32(w))
        return false;
    std::memcpy(&v, &w, 4);
    return true;
}
// The count has 64 bits so that callers can pass a product of two 32-bit numbers without wrapping.
bool OByteReader::Skip(std::uint64_t n)
{
    if (Left() < n)
        return false;
    p += n;
    return true;
}

GwString& G_sMeasureDir()
{
    static GwString dir;
    return dir;
}

// ---- trace ------------------------------------------------------------------------------------------

OTraceDaten::OTraceDaten(OMessDatenOwner* o, int axis)
    : traceAxis(axis), axisParameters(std::make_unique<ODynQMCParameterPtrArray>(0)), owner(o)
{
    // Neutral scaling until CopyScaling brings other values: factor 1 and a mask with all bits
    // set.
    types.fill(kTypLong);
    yFactors.fill(1.0);
    masks.fill(0xFFFFFFFFu);
}

// The parameters are copied in depth, the channels are not: the copy shares the source's list
// through borrowed. Its own channels stay null, so its destructor gives nothing back to the pool
// that the source still holds.
OTraceDaten::OTraceDaten(const OTraceDaten& o)
    : ulTraceVariablenAnzahl(o.ulTraceVariablenAnzahl), ids(o.ids),
      ulTraceKonfiguration(o.ulTraceKonfiguration), triggerVariable(o.triggerVariable),
      triggerThreshold(o.triggerThreshold), samplingTime(o.samplingTime), ulTraceBloecke(o.ulTraceBloecke),
      types(o.types), traceAxis(o.traceAxis), xOffset(o.xOffset), yOffsets(o.yOffsets), yFactors(o.yFactors),
      masks(o.masks),
      axisParameters(o.axisParameters ? std::make_unique<ODynQMCParameterPtrArray>(*o.axisParameters)
                                      : nullptr),
      owner(o.owner), borrowed(o.channels)
{
}

OTraceDaten::~OTraceDaten()
{
    if (channels)
        ReleaseChannels();
}

void OTraceDaten::ReleaseChannels()
{
    if (!channels)
        return;
    for (ODynObjArray*& c : *channels)
    {
        if (c && owner && owner->Pool())
            owner->Pool()->DeleteChannel(c);
        // Nulled in place because a copy may share this very list. It then meets a null entry,
        // which users of the list test for, and not a pointer to a channel that has gone.
        c = nullptr;
    }
}

// Searches the trace's own channels, not borrowed ones. The first match wins; after a file with
// several blocks that is the channel of the first block.
ODynObjArray* OTraceDaten::ChannelById(std::uint32_t id) const
{
    if (!channels)
        return nullptr;
    for (ODynObjArray* c : *channels)
        if (c && c->variableId == id)
            return c;
    return nullptr;
}

void OTraceDaten::ApplyScaling()
{
    if (!channels)
        return;
    for (int i = 0; i < kMaxTraceVariablen; ++i)
    {
        // An id of 0 marks a place without a variable.
        if (ids[i] == 0)
            continue;
        if (ODynObjArray* c = ChannelById(ids[i]))
        {
            c->xOffset = xOffset;
            c->yOffset = yOffsets[i];
            c->yFactor = yFactors[i];
            c->mask = masks[i];
        }
    }
}

// Values go over by position, not by variable id, and stay in the trace until ApplyScaling hands
// them to the channels.
void OTraceDaten::CopyScaling(const OTraceDaten& o)
{
    yOffsets = o.yOffsets;
    yFactors = o.yFactors;
    masks = o.masks;
    xOffset = o.xOffset;
}

const std::vector<ODynObjArray*>* OTraceDaten::Channels() const
{
    if (channels)
        return channels.get();
    return borrowed.get();
}

double OTraceDaten::SamplePeriod() const
{
    // Bits 16 to 23 of the configuration multiply the sampling time: 0x00050000 with a time of
    // 0.01 gives 5 * 0.01 = 0.05.
    return static_cast<double>((ulTraceKonfiguration >> 16) & 0xFF) * static_cast<double>(samplingTime);
}

int OTraceDaten::UnitVariant() const
{
    if (!axisParameters)
        return 1;
    return static_cast<int>(axisParameters->GetParameterValue(0x1011, -1));
}

// Reads the part that dump and file have in common; ieee tells whether the two float words are
// plain IEEE bits or the controller's own format. allTypes gets one type for each variable in the
// input, even those beyond the places in ids and types, because the caller needs it to size and
// skip their samples.
bool OTraceDaten::ReadConfiguration(OByteReader& in, bool ieee, std::vector<int>& allTypes)
{
    if (!owner)
        return false;
    std::uint32_t n;
    if (!in.U32(n))
        return false;
    // the ids must be there before anything is made for them
    if (in.Left() / 4 < n)
        return false;
    ulTraceVariablenAnzahl = n;
    ids.fill(0);
    types.fill(kTypLong);
    allTypes.assign(n, kTypLong);
    OTraceKatalog* cat = owner->Katalog();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        std::uint32_t id;
        // Can't fail, since the check above has counted the bytes of all ids.
        in.U32(id);
        const int t = cat ? cat->VariableType(id) : kTypLong;
        allTypes[i] = t;
        if (i < static_cast<std::uint32_t>(kMaxTraceVariablen))
        {
            ids[i] = id;
            types[i] = t;
        }
    }
    std::uint32_t thr, st;
    // The order of these reads is the layout itself. Threshold and sampling time are first taken
    // as raw words, as their format depends on ieee.
    if (!in.U32(ulTraceKonfiguration) || !in.U32(triggerVariable) || !in.U32(thr) || !in.U32(st) ||
        !in.U32(ulTraceBloecke))
        return false;
    if (ieee)
    {
        std::memcpy(&triggerThreshold, &thr, 4);
        std::memcpy(&samplingTime, &st, 4);
    }
    else
    {
        triggerThreshold = static_cast<float>(OTextManager::ControllerFloatToDouble(thr));
        samplingTime = static_cast<float>(OTextManager::ControllerFloatToDouble(st));
    }
    // With 1 in the top byte a count and that many words follow; they are skipped, not kept. The
    // product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and
    // skip nothing.
    if (((ulTraceKonfiguration >> 24) & 0xFF) == 1)
    {
        std::uint32_t k;
        if (!in.U32(k) || !in.Skip(static_cast<std::uint64_t>(k) * 4))
            return false;
    }
    return true;
}

// Needs the configuration to be read already, since the size comes from ulTraceBloecke and the
// step from SamplePeriod. Without an owner, a pool or a channel from it, out is null and the
// result false; without a catalogue the channel just gets no name or unit from here.
bool OTraceDaten::BuildChannel(int, int type, std::uint32_t id, int unitVariant, ODynObjArray*& out)
{
    OKanalPool* pool = owner ? owner->Pool() : nullptr;
    out = pool ? pool->CreateChannel(type, static_cast<int>(ulTraceBloecke)) : nullptr;
    if (!out)
        return false;
    if (OTraceKatalog* cat = owner->Katalog())
    {
        out->name = cat->VariableName(id).str();
        out->unit = cat->VariableUnit(id, unitVariant).str();
    }
    out->variableId = id;
    out->xStep = SamplePeriod();
    return true;
}

bool OTraceDaten::LoadRawTrace(OByteReader& in, const ODynQMCParameterPtrArray* params)
{
    if (!owner)
        return false;
    // Must come before UnitVariant, which reads the variant from these parameters.
    if (params)
        axisParameters = std::make_unique<ODynQMCParameterPtrArray>(*params);
    const int variant = UnitVariant();
    if (channels)
    {
        ReleaseChannels();
        channels.reset();
    }
    std::vector<int> allTypes;
    if (!ReadConfiguration(in, false, allTypes))
        return false;
    const std::uint64_t n = ulTraceVariablenAnzahl, m = ulTraceBloecke;
    // the samples must all be in the dump before a channel is sized for them; a dump without
    // variables holds no samples, whatever its count says
    if (n > 0 && in.Left() / 4 / n < m)
        return false;
    if (n == 0)
    {
        // nothing to keep: no channels, as a file record without blocks
        ulTraceBloecke = 0;
        return true;
    }
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxTraceVariablen));
    // The list starts with nulls and BuildChannel writes straight into it, so that after a failure
    // halfway the destructor finds the channels made so far and returns them to the pool.
    channels = std::make_shared<std::vector<ODynObjArray*>>(kept, nullptr);
    for (std::size_t i = 0; i < kept; ++i)
        if (!BuildChannel(static_cast<int>(i), types[i], ids[i], variant, (*channels)[i]))
            return false;
    for (ODynObjArray* c : *channels)
        c->Resize(static_cast<int>(m));
    // A dump runs sample by sample, with one word for each variable in turn, whereas a file holds
    // the values channel by channel.
    for (std::uint64_t s = 0; s < m; ++s)
        for (std::uint64_t i = 0; i < n; ++i)
        {
            std::uint32_t w;
            in.U32(w);
            // The word has been read by now: variables beyond the kept ones must still be
            // consumed, or the next sample would start at the wrong word.
            if (i >= kept)
                continue;
            ODynObjArray* c = (*channels)[static_cast<std::size_t>(i)];
            const int si = static_cast<int>(s);
            // The casts rely on BuildChannel having made each channel from this same type. Int
            // samples keep all 32 bits in memory; their 16-bit range matters to CutValues.
            switch (types[static_cast<std::size_t>(i)])
            {
            case kTypInt:
                static_cast<ODynIntObjArray*>(c)->At(si) = static_cast<std::int32_t>(w);
                break;
            case kTypLong:
                static_cast<ODynLongObjArray*>(c)->At(si) = static_cast<std::int32_t>(w);
                break;
            case kTypFloat:
                static_cast<ODynFloatObjArray*>(c)->At(si) =
                    static_cast<float>(OTextManager::ControllerFloatToDouble(w));
                break;
            default:
                break;
            }
        }
    return true;
}

bool OTraceDaten::AppendRecord(std::string& out) const
{
    // ReadRecord skips a list of length-prefixed pieces here without keeping them, so the count
    // written is 0.
    putU16(out, 0);
    const int pcount = axisParameters ? axisParameters->size() : 0;
    putU16(out, static_cast<std::uint16_t>(pcount));
    if (axisParameters && !appendParameters(out, *axisParameters))
        return false;
    putU16(out, 0);
    putU32(out, ulTraceVariablenAnzahl);
    const std::uint32_t kept = std::min<std::uint32_t>(ulTraceVariablenAnzahl, kMaxTraceVariablen);
    // only 25 ids are kept: a trace that claims more writes the ones it has and zeros for the
    // rest, which the reader takes as variables without data
    for (std::uint32_t i = 0; i < ulTraceVariablenAnzahl; ++i)
        putU32(out, i < kept ? ids[i] : 0);
    putU32(out, ulTraceKonfiguration);
    putU32(out, triggerVariable);
    putF32(out, triggerThreshold);
    putF32(out, samplingTime);
    putU32(out, ulTraceBloecke);
    // ReadConfiguration expects a count whenever the top byte is 1. The words behind it were not
    // kept, so 0 is written to keep the record readable.
    if (((ulTraceKonfiguration >> 24) & 0xFF) == 1)
        putU32(out, 0);
    const bool blocks = ulTraceVariablenAnzahl > 0 && channels;
    if (blocks && (ulTraceVariablenAnzahl > static_cast<std::uint32_t>(kMaxTraceVariablen)))
        return false; // values for variables the model does not hold cannot be written
    putU16(out, blocks ? 1 : 0);
    if (!blocks)
        return true;
    for (std::size_t i = 0; i < kept; ++i)
    {
        const ODynObjArray* c = i < channels->size() ? (*channels)[i] : nullptr;
        // The reader works out the byte count from ulTraceBloecke and the types alone. A channel
        // that was released, or differs in length or type, would shift all that follows, so the
        // record is refused.
        if (!c || c->Count() != static_cast<int>(ulTraceBloecke) || c->ElementType() != types[i])
            return false;
        if (!c->AppendBinary(out))
            return false;
    }
    return true;
}

bool OTraceDaten::ReadRecord(OByteReader& in)
{
    std::uint16_t s;
    if (!in.U16(s))
        return false;
    for (int i = 0; i < s; ++i)
    {
        std::uint16_t len;
        if (!in.U16(len) || !in.Skip(len))
            return false;
    }
    std::uint16_t pcount, reserved;
    if (!in.U16(pcount))
        return false;
    // A record may bring fewer parameters than the set has, and the rest keep their values; with
    // more, the surplus would have no place to go.
    if (!axisParameters || pcount > axisParameters->size())
        return false;
    if (!readParameters(in, *axisParameters, pcount))
        return false;
    // Taken after the parameters are read, since the record's own values decide the units.
    const int variant = UnitVariant();
    if (!in.U16(reserved))
        return false;
    std::vector<int> allTypes;
    if (!ReadConfiguration(in, true, allTypes))
        return false;
    std::uint16_t blocks;
    if (!in.U16(blocks))
        return false;
    // A record without blocks is complete: the trace has its parameters and configuration but no
    // channels.
    if (blocks == 0)
        return true;
    // every block's values must be in the file before anything is sized for them
    std::uint64_t perBlock = 0;
    for (int t : allTypes)
    {
        // Two variables of widths 2 and 4 with 100 samples make 200 + 400 = 600 bytes a block.
        // With 1500 bytes left, 2 blocks pass and 3 are refused. The sum runs over all types, also
        // of variables that get no channel.
        const int w = ODynObjArray::FileWidth(t);
        perBlock += static_cast<std::uint64_t>(w) * ulTraceBloecke;
    }
    if (perBlock > 0 && in.Left() / perBlock < blocks)
        return false;
    // blocks without samples take no bytes: one of them says all they can, and more would only
    // fill the pool with empty channels that nothing in the file pays for
    if (perBlock == 0)
        blocks = 1;
    const std::size_t n = allTypes.size();
    if (n == 0)
        return true; // blocks of no variables: what the writer gives as a record without blocks
    const std::size_t kept = std::min<std::size_t>(n, kMaxTraceVariablen);
    channels = std::make_shared<std::vector<ODynObjArray*>>();
    channels->reserve(kept * blocks);
    for (int b = 0; b < blocks; ++b)
        for (std::size_t i = 0; i < n; ++i)
        {
            if (i >= kept)
            {
                // Their values lie between those of kept variables and the next block, so they are
                // stepped over here and not at the end. The check on perBlock has already made
                // sure that the bytes exist.
                in.Skip(static_cast<std::uint64_t>(ODynObjArray::FileWidth(allTypes[i])) * ulTraceBloecke);
                continue;
            }
            ODynObjArray* c = nullptr;
            if (!BuildChannel(static_cast<int>(i), types[i], ids[i], variant, c))
                return false;
            // Entered in the list before its values are read, so that a failed read still leaves
            // the channel where the destructor will return it to the pool.
            channels->push_back(c);
            if (!c->ReadBinary(in.p, in.end, static_cast<int>(ulTraceBloecke)))
                return false;
        }
    return true;
}

// ---- data slot --------------------------------------------------------------------------------------

OAchsMessDaten::OAchsMessDaten(OMessDatenOwner* o, const GwString& fileName) : name(fileName), owner(o) {}

OAchsMessDaten::OAchsMessDaten(const OAchsMessDaten& o) : name(o.name), unsaved(o.unsaved), owner(o.owner)
{
    for (int a = 0; a < kTraceAchsen; ++a)
        if (o.traces[a])
            traces[a] = std::make_unique<OTraceDaten>(*o.traces[a]);
}

OAchsMessDaten::~OAchsMessDaten() = default;

// Takes the samples away but leaves the trace with its parameters and configuration. The result is
// 0 for an axis out of range, and 1 even if the axis has no trace.
int OAchsMessDaten::ClearAxisChannels(int axis)
{
    if (axis < 0 || axis >= kTraceAchsen)
        return 0;
    if (traces[axis])
        traces[axis]->ReleaseChannels();
    return 1;
}

// Counts traces, not samples: a trace whose channels were released still gives 1.
int OAchsMessDaten::HasData() const
{
    for (const auto& t : traces)
        if (t)
            return 1;
    return 0;
}

ODynObjArray* OAchsMessDaten::ChannelOf(int axis, std::uint32_t id) const
{
    const OTraceDaten* t = Trace(axis);
    return t ? t->ChannelById(id) : nullptr;
}

int OAchsMessDaten::LoadRawTrace(const std::string& bytes, const ODynQMCParameterPtrArray* params, int axis)
{
    if (axis < 0 || axis >= kTraceAchsen)
        return 0;
    auto t = std::make_unique<OTraceDaten>(owner, axis);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    OByteReader in(b, b + bytes.size());
    if (!t->LoadRawTrace(in, params))
        return 0; // the trace that was there stays; the new one takes its channels away with it
    if (traces[axis])
        traces[axis]->ReleaseChannels();
    traces[axis] = std::move(t);
    // Samples from a dump exist in memory only until WriteFile succeeds, which clears the mark.
    unsaved = true;
    return 1;
}

int OAchsMessDaten::LoadRawTraceFile(const GwString& path, const ODynQMCParameterPtrArray* params, int axis)
{
    std::string bytes;
    if (!readWhole(path.str(), bytes))
        return 0;
    return LoadRawTrace(bytes, params, axis);
}

bool OAchsMessDaten::BuildFile(std::string& out) const
{
    out.clear();
    GwString header = GwString("@MDAV") + (owner ? owner->HeaderText() : GwString());
    if (header.length() > 0xFFFF)
        return false;
    putU16(out, static_cast<std::uint16_t>(header.length()));
    out += header.str();
    for (int a = 0; a < kTraceAchsen; ++a)
    {
        if (!traces[a])
            continue;
        // Each record is led by its axis number, and axes without a trace are left out. No count
        // of records is written, so the reader goes on until the bytes end.
        putU16(out, static_cast<std::uint16_t>(a));
        if (!traces[a]->AppendRecord(out))
        {
            // Emptied so that no caller can take half a file for a whole one.
            out.clear();
            return false;
        }
    }
    return true;
}

int OAchsMessDaten::WriteFile(const GwString& path, GwCore* parent)
{
    // The file is built in memory first, so data that can't be written never touch the file on
    // disk.
    std::string bytes;
    if (!BuildFile(bytes))
    {
        if (owner)
            owner->Message("MX_I_150", parent);
        return 0;
    }
    GwWaitObject busy;
    if (!pf::write_file_atomic(path.str(), bytes))
    {
        if (owner)
            owner->Message("MX_I_103", parent);
        return 0;
    }
    // Name and unsaved mark change only after the write has succeeded; after a failure the slot
    // still counts as it did before.
    name = path;
    unsaved = false;
    // A notice, not a failure: the file is written and the result stays 1.
    if (const std::string cut = CutValues(); !cut.empty() && owner)
        owner->MessageText("MX_I_171", GwString(cut), parent);
    return 1;
}

// Lists the int channels with a sample outside -32768 to 32767, one per line. A channel "v" on
// axis 1 with a sample of 40000 gives "Y: v"; one without a name appears with its variable id.
std::string OAchsMessDaten::CutValues() const
{
    std::string out;
    for (int a = 0; a < kTraceAchsen; ++a)
    {
        const OTraceDaten* t = traces[a].get();
        const std::vector<ODynObjArray*>* list = t ? t->Channels() : nullptr;
        // The conditional makes a temporary copy of the pointer list, which the range-for keeps
        // alive for the whole loop; a trace without channels gives an empty one.
        for (const ODynObjArray* c : list ? *list : std::vector<ODynObjArray*>())
        {
            if (!c || c->ElementType() != kTypInt)
                continue;
            const auto& v = static_cast<const ODynIntObjArray*>(c)->values;
            if (std::any_of(v.begin(), v.end(), [](std::int32_t x) { return x < -32768 || x > 32767; }))
                out += std::string(1, "XYZU"[a]) + ": " +
                       (c->name.empty() ? std::to_string(c->variableId) : c->name) + "\n";
        }
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

int OAchsMessDaten::ReadFile(const GwString& path, GwCore* parent)
{
    std::string bytes;
    if (!readWhole(path.str(), bytes))
        return 0;
    return ReadBytes(bytes, parent);
}

int OAchsMessDaten::ReadBytes(const std::string& bytes, GwCore* parent)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    OByteReader in(b, b + bytes.size());
    std::uint16_t n = 0;
    std::string header;
    // If the length is 128 or more, or runs past the end, the header stays empty and the data are
    // refused below as no measurement file.
    if (in.U16(n) && n < 128 && in.Left() >= n)
    {
        header.assign(reinterpret_cast<const char*>(in.p), n);
        in.p += n;
    }
    if (header.find("@MDA") == std::string::npos)
    {
        if (owner)
            owner->Message("MX_I_101", parent);
        return 0;
    }
    GwWaitObject busy;
    int result = 1;
    std::uint16_t axis;
    // The end of the bytes and an axis number out of range both end the loop with success. If an
    // axis comes twice, the later record replaces the earlier; traces accepted before a bad record
    // stay in the slot.
    while (result && in.U16(axis) && axis < kTraceAchsen)
    {
        auto t = std::make_unique<OTraceDaten>(owner, axis);
        if (!t->ReadRecord(in))
        {
            // the half-read trace goes; the axis keeps what it had
            if (owner)
                owner->Message("MX_I_102", parent);
            result = 0;
            break;
        }
        if (traces[axis])
            traces[axis]->ReleaseChannels();
        traces[axis] = std::move(t);
    }
    return result;
}

// ---- all data slots ---------------------------------------------------------------------------------

ODynAchsMessDatenPtrArray::ODynAchsMessDatenPtrArray(const ODynAchsMessDatenPtrArray& o) : owner(o.owner)
{
    // Empty slots are copied as empty, so slot numbers mean the same in both arrays, which
    // CopyScalingFrom builds on.
    slots.resize(o.slots.size());
    for (std::size_t i = 0; i < o.slots.size(); ++i)
        if (o.slots[i])
            slots[i] = std::make_unique<OAchsMessDaten>(*o.slots[i]);
}

OAchsMessDaten* ODynAchsMessDatenPtrArray::Online()
{
    if (slots.empty())
        slots.resize(1);
    if (!slots[0])
        slots[0] = std::make_unique<OAchsMessDaten>(owner);
    return slots[0].get();
}

// The search starts at 1 because slot 0 belongs to Online. The first gap is reused: with 0, 1 and
// 3 taken the new slot is 2. In an empty array it is 1, and slot 0 is there but stays empty.
int ODynAchsMessDatenPtrArray::Add(const GwString& fileName)
{
    std::size_t i = 1;
    while (i < slots.size() && slots[i])
        ++i;
    if (i >= slots.size())
        slots.resize(i + 1);
    slots[i] = std::make_unique<OAchsMessDaten>(owner, fileName);
    return static_cast<int>(i);
}

// The array doesn't shrink, so the numbers of the other slots stay valid.
void ODynAchsMessDatenPtrArray::Remove(int slot)
{
    if (slot >= 0 && slot < Size())
        slots[static_cast<std::size_t>(slot)].reset();
}

void ODynAchsMessDatenPtrArray::ClearAxisChannels(int slot, int axis)
{
    if (OAchsMessDaten* d = At(slot))
        d->ClearAxisChannels(axis);
}

// The channel pointer is compared, not followed. Slot, axis and id are set only when it is found;
// with a result of 0 they keep what the caller had in them.
int ODynAchsMessDatenPtrArray::FindChannel(const ODynObjArray* channel, int& slot, int& axis,
                                           std::uint32_t& id) const
{
    for (int s = 0; s < Size(); ++s)
    {
        const OAchsMessDaten* d = At(s);
        if (!d)
            continue;
        for (int a = 0; a < kTraceAchsen; ++a)
        {
            const OTraceDaten* t = d->Trace(a);
            // Channels may return null, so the trace is asked for channels of its own before the
            // result is dereferenced.
            if (!t || !t->HasOwnChannels())
                continue;
            for (const ODynObjArray* c : *t->Channels())
                if (c && c == channel)
                {
                    slot = s;
                    axis = a;
                    id = c->variableId;
                    return 1;
                }
        }
    }
    return 0;
}

void ODynAchsMessDatenPtrArray::ApplyScaling()
{
    for (auto& d : slots)
        if (d)
            for (int a = 0; a < kTraceAchsen; ++a)
                if (OTraceDaten* t = d->Trace(a))
                    t->ApplyScaling();
}

// Slots and axes are matched by number, so arrays of different size are left alone. This changes
// the traces' stored scaling; ApplyScaling must follow for the channels to show it.
void ODynAchsMessDatenPtrArray::CopyScalingFrom(const ODynAchsMessDatenPtrArray& o)
{
    if (o.Size() != Size())
        return;
    for (int s = 0; s < Size(); ++s)
    {
        OAchsMessDaten *mine = At(s), *theirs = o.At(s);
        if (!mine || !theirs)
            continue;
        for (int a = 0; a < kTraceAchsen; ++a)
            if (mine->Trace(a) && theirs->Trace(a))
                mine->Trace(a)->CopyScaling(*theirs->Trace(a));
    }
}
