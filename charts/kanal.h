// Data channels: the sampled values of one trace variable with its display scaling. Every channel
// lives in the channel pool (OKanalPool); traces and curves only point at it.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// Type codes of trace variables and channels, the same in every measurement format.
enum : int
{
    kTypInt = 1,    // 32 bits in memory, 16 bits in an MDA file
    kTypLong = 2,   // 32 bits
    kTypFloat = 3,  // IEEE float
    kTypDouble = 4, // IEEE double (a raw dump carries only a word that is dropped)
};

class ODynObjArray
{
public:
    virtual ~ODynObjArray() = default;
    virtual int Count() const = 0;
    // The stored value: integers ANDed with the mask; offsets and factor are not applied.
    virtual double ValueAt(int i) const = 0;
    // The raw value without the mask (the X source of a curve reads it this way).
    virtual double RawAt(int i) const = 0;
    virtual void Resize(int n) = 0;
    // The lowest and the highest stored value of samples from to to - 1 (integers masked), and
    // whether the lowest came first (the first of equal ones counts); from < to.
    virtual void Extremes(int from, int to, double& lowest, double& highest, bool& lowestFirst) const = 0;
    // The same in one pass with `step`, the largest difference between neighbouring values of
    // those samples; infinite when one is not a number.
    virtual void Extremes(int from, int to, double& lowest, double& highest, bool& lowestFirst,
                          double& step) const = 0;

    int ElementType() const { return elementType; }

    // Value block of an MDA file: Count() values of the channel's type, little-endian.
    // Answers false when a type-1 value does not fit the file's 16 bits.
    virtual bool AppendBinary(std::string& out) const = 0;
    // Reads n values; false when the bytes run short.
    virtual bool ReadBinary(const unsigned char*& p, const unsigned char* end, int n) = 0;
    // Bytes that one value takes in an MDA file.
    static int FileWidth(int type);

    int elementType = 0;
    double xOffset = 0.0;
    double yOffset = 0.0;
    double yFactor = 1.0;
    std::uint32_t mask = 0xFFFFFFFFu;
    double xStep = 1.0;
    std::uint32_t variableId = 0;
    std::string name;
    std::string unit;
};

template <class T, int Type> class ODynTypedObjArray : public ODynObjArray
{
public:
    explicit ODynTypedObjArray(int count = 0)
    {
        elementType = Type;
        values.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    }
    int Count() const override { return static_cast<int>(values.size()); }
    double ValueAt(int i) const override
    {
        if constexpr (Type == kTypInt || Type == kTypLong)
            return static_cast<double>(
                static_cast<std::int32_t>(static_cast<std::uint32_t>(values[i]) & mask));
        else
            return static_cast<double>(values[i]);
    }
    double RawAt(int i) const override { return static_cast<double>(values[i]); }
    void Extremes(int from, int to, double& lowest, double& highest, bool& lowestFirst) const override
    {
        if constexpr (Type == kTypInt || Type == kTypLong)
            extremesOf([this](int i)
                       { return static_cast<std::int32_t>(static_cast<std::uint32_t>(values[i]) & mask); },
                       from, to, lowest, highest, lowestFirst);
        else
            extremesOf([this](int i) { return values[i]; }, from, to, lowest, highest, lowestFirst);
    }
    void Extremes(int from, int to, double& lowest, double& highest, bool& lowestFirst,
                  double& step) const override
    {
        if constexpr (Type == kTypInt || Type == kTypLong)
            extremesOf<true>(
                [this](int i) -> std::int64_t
                { return static_cast<std::int32_t>(static_cast<std::uint32_t>(values[i]) & mask); },
                from, to, lowest, highest, lowestFirst, &step);
        else
            extremesOf<true>([this](int i) { return values[i]; }, from, to, lowest, highest, lowestFirst,
                             &step);
    }
    void Resize(int n) override { values.resize(n > 0 ? static_cast<std::size_t>(n) : 0); }
    bool AppendBinary(std::string& out) const override;
    bool ReadBinary(const unsigned char*& p, const unsigned char* end, int n) override;

private:
    // A chart asks this for every pixel column of a long trace: the values in independent lanes
    // (which the compiler turns into vector instructions), then one short walk for the order. With
    // the step, the lanes also keep their largest difference to the value before, and a check that a
    // value that is not a number turns into not a number (the difference times 0).
    template <bool WithStep = false, class F>
    static void extremesOf(F at, int from, int to, double& lowest, double& highest, bool& lowestFirst,
                           double* step = nullptr)
    {
        using V = decltype(at(from));
        constexpr int kLanes = WithStep ? 4 : 8;
        V lo[kLanes], hi[kLanes], big[kLanes] = {}, check[kLanes] = {};
        const V start = at(from);
        for (int k = 0; k < kLanes; ++k)
            lo[k] = hi[k] = start;
        int i = from + 1;
        for (; i + kLanes <= to; i += kLanes)
            for (int k = 0; k < kLanes; ++k)
            {
                const V x = at(i + k);
                lo[k] = x < lo[k] ? x : lo[k];
                hi[k] = hi[k] < x ? x : hi[k];
                if constexpr (WithStep)
                {
                    const V d = x - at(i + k - 1);
                    const V a = d < 0 ? -d : d;
                    big[k] = a > big[k] ? a : big[k];
                    if constexpr (!std::is_integral_v<V>)
                        check[k] += a * 0;
                }
            }
        V l = lo[0], h = hi[0], b = 0, c = 0;
        for (int k = 0; k < kLanes; ++k)
        {
            l = lo[k] < l ? lo[k] : l;
            h = h < hi[k] ? hi[k] : h;
            b = big[k] > b ? big[k] : b;
            c += check[k];
        }
        for (; i < to; ++i)
        {
            const V x = at(i);
            l = x < l ? x : l;
            h = h < x ? x : h;
            if constexpr (WithStep)
            {
                const V d = x - at(i - 1);
                const V a = d < 0 ? -d : d;
                b = a > b ? a : b;
                if constexpr (!std::is_integral_v<V>)
                    c += a * 0;
            }
        }
        if (step)
            *step = c == c ? static_cast<double>(b) : std::numeric_limits<double>::infinity();
        lowestFirst = true;
        if (l < h)
            for (int j = from; j < to; ++j)
            {
                const V x = at(j);
                if (x == l || x == h)
                {
                    lowestFirst = x == l;
                    break;
                }
            }
        lowest = static_cast<double>(l);
        highest = static_cast<double>(h);
    }

public:
    T& At(int i) { return values[static_cast<std::size_t>(i)]; }
    std::vector<T> values;
};

using ODynIntObjArray = ODynTypedObjArray<std::int32_t, kTypInt>;
using ODynLongObjArray = ODynTypedObjArray<std::int32_t, kTypLong>;
using ODynFloatObjArray = ODynTypedObjArray<float, kTypFloat>;
using ODynDoubleObjArray = ODynTypedObjArray<double, kTypDouble>;

// The pool in which every channel of every trace lives; places are reused after a delete, the
// lowest first. A file can bring many thousand channels: finding a place or a channel takes no scan.
class OKanalPool
{
public:
    OKanalPool() = default;
    OKanalPool(const OKanalPool&) = delete;
    OKanalPool& operator=(const OKanalPool&) = delete;
    ~OKanalPool();

    // Types 1 to 4; any other type creates nothing.
    ODynObjArray* CreateChannel(int type, int count);
    int DeleteChannel(ODynObjArray* channel);
    int DeleteChannelAt(int index);
    int IndexOfChannel(const ODynObjArray* channel) const;
    ODynObjArray* ChannelAt(int index) const;
    int Size() const { return static_cast<int>(places.size()); }
    int LiveCount() const;

private:
    std::vector<ODynObjArray*> places;
    std::priority_queue<int, std::vector<int>, std::greater<int>> freePlaces;
    std::unordered_map<const ODynObjArray*, int> placeOf;
    int live = 0;
};
