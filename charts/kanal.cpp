/*
 * Converts channel values to and from little-endian file bytes, and keeps the channels themselves
 * in numbered places. Reading and writing both take the bytes per value from one width table, so
 * the two directions agree on the layout. The pool owns what it creates: a deleted channel leaves
 * a null place that the next creation fills, so the other channels keep their indices. The place
 * list, the free-place queue, the pointer map and the live count must change together.
 */
#include "charts/kanal.h"

#include <bit>
#include <cstring>
#include <limits>

namespace
{
template <class T> void putLe(std::string& out, T v)
{
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    // the formats are little-endian; so is every machine the program runs on, but say it once
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(b[i], b[sizeof(T) - 1 - i]);
    out.append(reinterpret_cast<const char*>(b), sizeof(T));
}
template <class T> T getLe(const unsigned char* p)
{
    unsigned char b[sizeof(T)];
    // Copying bytes lets p stand at any address, aligned for T or not.
    std::memcpy(b, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(b[i], b[sizeof(T) - 1 - i]);
    T v;
    std::memcpy(&v, b, sizeof(T));
    return v;
}
} // namespace

int ODynObjArray::FileWidth(int type)
{
    switch (type)
    {
    case kTypInt:
        return 2;
    case kTypLong:
    case kTypFloat:
        return 4;
    case kTypDouble:
        return 8;
    default:
        return 0;
    }
}

template <class T, int Type> bool ODynTypedObjArray<T, Type>::AppendBinary(std::string& out) const
{
    out.reserve(out.size() + values.size() * static_cast<std::size_t>(FileWidth(Type)));
    for (T v : values)
    {
        if constexpr (Type == kTypInt)
        {
            // the file keeps the low 16 bits; the save says which values were cut
            putLe<std::uint16_t>(out, static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xFFFFu));
        }
        else
            putLe<T>(out, v);
    }
    return true;
}

template <class T, int Type>
bool ODynTypedObjArray<T, Type>::ReadBinary(const unsigned char*& p, const unsigned char* end, int n)
{
    const std::size_t w = static_cast<std::size_t>(FileWidth(Type));
    // Dividing the bytes left avoids an overflow that n * w could bring: 7 bytes at width 2 hold 3
    // values, so n = 4 fails. On failure neither p nor the old values have changed.
    if (n < 0 || static_cast<std::size_t>(end - p) / w < static_cast<std::size_t>(n))
        return false;
    values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i, p += w)
    {
        // Reading as signed 16 bits restores the sign: the bytes FF FF give -1, not 65535.
        if constexpr (Type == kTypInt)
            values[static_cast<std::size_t>(i)] = getLe<std::int16_t>(p);
        else
            values[static_cast<std::size_t>(i)] = getLe<T>(p);
    }
    return true;
}

// The two binary methods have their bodies only in this file, so each channel type needs its
// instantiation here to link.
template class ODynTypedObjArray<std::int32_t, kTypInt>;
template class ODynTypedObjArray<std::int32_t, kTypLong>;
template class ODynTypedObjArray<float, kTypFloat>;
template class ODynTypedObjArray<double, kTypDouble>;

OKanalPool::~OKanalPool()
{
    for (ODynObjArray* c : places)
        delete c;
}

ODynObjArray* OKanalPool::CreateChannel(int type, int count)
{
    ODynObjArray* c = nullptr;
    switch (type)
    {
    case kTypInt:
        // The count only reserves memory; the new channel still holds no values.
        c = new ODynIntObjArray(count);
        break;
    case kTypLong:
        c = new ODynLongObjArray(count);
        break;
    case kTypFloat:
        c = new ODynFloatObjArray(count);
        break;
    case kTypDouble:
        c = new ODynDoubleObjArray(count);
        break;
    default:
        return nullptr;
    }
    int at;
    if (!freePlaces.empty())
    {
        at = freePlaces.top();
        freePlaces.pop();
        places[static_cast<std::size_t>(at)] = c;
    }
    else
    {
        at = Size();
        places.push_back(c);
    }
    placeOf[c] = at;
    ++live;
    return c;
}

int OKanalPool::DeleteChannel(ODynObjArray* channel)
{
    const int i = IndexOfChannel(channel);
    return i < 0 ? 0 : DeleteChannelAt(i);
}

int OKanalPool::DeleteChannelAt(int index)
{
    // A free place holds null, so deleting it again returns 0 and its index is not queued twice.
    if (index < 0 || index >= Size() || !places[static_cast<std::size_t>(index)])
        return 0;
    ODynObjArray*& place = places[static_cast<std::size_t>(index)];
    // The map entry goes first, since its key is read through the place that is nulled below.
    placeOf.erase(place);
    delete place;
    place = nullptr;
    freePlaces.push(index);
    --live;
    return 1;
}

int OKanalPool::IndexOfChannel(const ODynObjArray* channel) const
{
    const auto it = channel ? placeOf.find(channel) : placeOf.end();
    return it == placeOf.end() ? -1 : it->second;
}

ODynObjArray* OKanalPool::ChannelAt(int index) const
{
    return index >= 0 && index < Size() ? places[static_cast<std::size_t>(index)] : nullptr;
}

int OKanalPool::LiveCount() const
{
    return live;
}
