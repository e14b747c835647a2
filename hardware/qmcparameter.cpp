/*
 * Turns tables of default rows into sets of typed parameter records and moves whole sets to and
 * from a binary file and a text form. A record keeps its value in a heap slot whose C++ type
 * follows from the type code, and one dispatcher picks that type for making, copying, freeing and
 * converting it. A set starts from the table of its kind, and reading only overwrites the values
 * of records it already has. Both forms carry values without numbers or types, so the order and
 * types of the rows are the format. Reading therefore first checks that the kind in the header is
 * the kind of the set.
 */
#include "hardware/qmcparameter.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "gw/gwfile.h"
#include "platform/program.h"
#include "HAUPTFST/services/prjdienste.h"

namespace
{
// One row of a default table. The value is a double whatever the type code says; it holds each
// 32-bit integer exactly, so the later cast to the record's type loses nothing.
struct Def
{
    // The fields stand in the order of the QMCParameter constructor arguments, except that the
    // type code comes before the value.
    unsigned char group;
    long number;
    long index;
    unsigned char type;
    double value;
    // Tells apart rows that share number and index; 0 in the tables that do not use it.
    unsigned long object;
};

using T = QMCParameter;
// Short names for the type column of the tables below; they must stay equal to the enum values,
// because the code is used as an array index.
constexpr unsigned char I = T::TInt, D = T::TDouble, C = T::TChar, S = T::TShort, L = T::TLong,
                        UC = T::TUChar, US = T::TUShort, UL = T::TULong;

// Row order and row types are the file layout: inserting, moving or retyping a row makes existing
// files load into the wrong records. Rows numbered 0x2E2F differ by their index, so a lookup needs
// both, for example 0x2E2F with 7001.
const Def kPneumatic[] = {
    {0, 0x1011, -1, I, 1, 0},          {0, 0x1213, -1, D, 100.0, 0}, {0, 0x1415, -1, D, 25.0, 0},
    {0, 0x1617, -1, I, 1, 0},          {0, 0x1819, -1, D, 100.0, 0}, {0, 0x1A1B, -1, D, 10.0, 0},
    {0, 0x1C1D, -1, I, 2, 0},          {0, 0x1E1F, -1, D, 1.0, 0},   {2, 0x2829, -1, D, 1.0, 0},
    {2, 0x2A2B, -1, D, 1.0, 0},        {1, 0x3031, -1, D, 7.0, 0},   {1, 0x3233, -1, D, 0.0, 0},
    {1, 0x3435, -1, D, 0.0, 0},        {1, 0x3637, -1, D, 1.0, 0},   {1, 0x3839, -1, D, 6.0, 0},
    {1, 0x3A3B, -1, D, 10.0, 0},       {1, 0x3C3D, -1, D, 90.0, 0},  {1, 0x3E3F, -1, D, 1.0, 0},
    {1, 0x4041, -1, I, 3, 0},          {1, 0x4243, -1, D, 2.0, 0},   {1, 0x4445, -1, D, 10.0, 0},
    {1, 0x4849, -1, D, 0.0, 0},        {2, 0x2C2D, -1, D, 1.0, 0},   {2, 0x2021, -1, D, 2.0, 0},
    {0, 0x2E2F, 7023, I, 0, 0},        {0, 0x2E2F, 7033, I, 0, 0},   {2, 0x2E2F, 7313, D, 1.0, 0},
    {2, 0x2E2F, 7314, D, 1.0, 0},      {2, 0x2E2F, 7315, D, 1.0, 0}, {2, 0x2E2F, 7320, D, 1.0, 0},
    {2, 0x2E2F, 7305, D, 1.0, 0},      {3, 0x2E2F, 7000, I, 1, 0},   {3, 0x2E2F, 7001, D, 10.0, 0},
    {3, 0x2E2F, 7002, D, 0.0, 0},      {3, 0x2E2F, 7003, I, 0, 0},   {3, 0x2E2F, 7010, I, 1, 0},
    {3, 0x2E2F, 7011, D, 0.0, 0},      {3, 0x2E2F, 7012, D, 0.0, 0}, {3, 0x2E2F, 7013, I, 0, 0},
    {4, 0x2E2F, 7321, I, 2, 0},        {4, 0x2E2F, 7302, D, 1.0, 0}, {4, 0x2E2F, 7304, D, 0.2, 0},
    {4, 0x2E2F, 7303, I, 1, 0},        {4, 0x2E2F, 7322, I, 3, 0},   {4, 0x2E2F, 7020, I, 1, 0},
    {4, 0x2E2F, 7030, I, 2, 0},        {4, 0x2E2F, 7021, D, 1.0, 0}, {4, 0x2E2F, 7031, D, 1.0, 0},
    {4, 0x2E2F, 7022, D, 0.0, 0},      {4, 0x2E2F, 7032, D, 0.0, 0}, {4, 0x2E2F, 7311, D, -6.0, 0},
    {4, 0x2E2F, 7312, D, 6.0, 0},      {4, 0x2E2F, 7308, D, 5.0, 0}, {4, 0x2E2F, 7309, D, 0.3, 0},
    {4, 0x2E2F, 7300, I, 0, 0},        {4, 0x2E2F, 7306, D, 0.5, 0}, {4, 0x2E2F, 7307, D, 1.0, 0},
    {1, 0xE4E5, 1, D, 0.0, 0},         {1, 0x4A4B, -1, D, 50.0, 0},  {1, 0xE4E5, 3, I, 5, 0},
    {1, 0x2E2F, 4130, UL, 1000000, 0}, {2, 0x2E2F, 534, I, 0, 0},
};

// An int takes 16 unsigned bits in the file, so the row with 32769 still fits there and comes back
// as 32769, not as a negative number.
const Def kStepper[] = {
    {0, 0x1011, -1, I, 1, 0},      {0, 0x1213, -1, D, 100.0, 0}, {0, 0x1415, -1, D, 25.0, 0},
    {1, 0x1A1B, -1, D, 10.0, 0},   {1, 0xE4E5, 0, D, 400.0, 0},  {1, 0x4849, -1, D, 0.0, 0},
    {1, 0x3A3B, -1, D, 10.0, 0},   {1, 0x3C3D, -1, D, 90.0, 0},  {1, 0xE4E5, 1, D, 10.0, 0},
    {1, 0x4A4B, -1, D, 0.5, 0},    {1, 0x4243, -1, D, 0.1, 0},   {1, 0x4445, -1, D, 0.5, 0},
    {1, 0xE4E5, 2, I, 32769, 0},   {1, 0xE4E5, 3, I, 1, 0},      {3, 0x2E2F, 7000, I, 1, 0},
    {3, 0x2E2F, 7001, D, 10.0, 0}, {3, 0x2E2F, 7002, D, 0.0, 0}, {3, 0x2E2F, 7003, I, 2, 0},
};

// Many rows here share number 0xE6E7 and index -1 and differ only in the object code. Find(0xE6E7,
// -1) stops at the first of them, the row with 0x65101110, so the others are reached by position
// or by comparing objectCode.
const Def kServo[] = {
    {0, 0x1011, -1, I, 3, 0},
    {0, 0x1213, -1, D, 100.0, 0},
    {0, 0x1415, -1, D, 25.0, 0},
    {6, 0xE6E7, -1, US, 1, 0x65101110},
    {6, 0xE6E7, -1, UL, 1, 0x60910120},
    {6, 0xE6E7, -1, UL, 1, 0x60910220},
    {6, 0xE6E7, -1, UL, 1, 0x60920120},
    {6, 0xE6E7, -1, UL, 1, 0x60920220},
    {6, 0xE6E7, -1, UL, 1, 0x60930120},
    {6, 0xE6E7, -1, UL, 1, 0x60930220},
    {6, 0xE6E7, -1, UL, 65536, 0x60940120},
    {6, 0xE6E7, -1, UL, 60, 0x60940220},
    {6, 0xE6E7, -1, UL, 65536, 0x60970120},
    {6, 0xE6E7, -1, UL, 60, 0x60970220},
    {6, 0xE6E7, -1, UC, 4, 0x604D0008},
    {6, 0xE6E7, -1, UL, 5658, 0x60750020},
    {6, 0xE6E7, -1, US, 2000, 0x60730010},
    {6, 0xE6E7, -1, UL, 0, 0x60760020},
    {6, 0xE6E7, -1, US, 2000, 0x60720010},
    {6, 0xE6E7, -1, US, 6000, 0x60800010},
    {6, 0xE6E7, -1, US, 32767, 0x64101110},
    {6, 0xE6E7, -1, US, 0, 0x64101010},
    {1, 0x4849, -1, D, 0.0, 0},
    {7, 0x3A3B, -1, L, 0, 0x607D0120},
    {7, 0x3C3D, -1, L, 0, 0x607D0220},
    {7, 0xE6E7, -1, L, 0, 0x607C0020},
    {7, 0x3E3F, -1, UL, 1820, 0x60670020},
    {7, 0xE6E7, -1, UL, 9102, 0x60650020},
    {7, 0x4243, -1, L, 0, 0x60810020},
    {7, 0x4445, -1, UL, 0, 0x60830020},
    {7, 0xE6E7, -1, UL, 0, 0x60840020},
    {7, 0xE6E7, -1, C, 17, 0x60980008},
    {7, 0xE6E7, -1, UL, 0, 0x60990120},
    {7, 0xE6E7, -1, UL, 0, 0x60990220},
    {7, 0xE6E7, -1, UL, 0, 0x609A0020},
    {8, 0xE6E7, -1, US, 0, 0x65101010},
    {8, 0xE6E7, -1, US, 768, 0x60F60110},
    {8, 0xE6E7, -1, US, 1000, 0x60F60210},
    {8, 0xE6E7, -1, US, 2560, 0x60F90110},
    {8, 0xE6E7, -1, US, 6150, 0x60F90210},
    {8, 0xE6E7, -1, US, 410, 0x60F90410},
    {8, 0xE6E7, -1, US, 102, 0x60FB0110},
    {8, 0xE6E7, -1, US, 0, 0x60FB0210},
    {8, 0xE6E7, -1, UL, 487, 0x60FB0420},
    {8, 0xE6E7, -1, UL, 0, 0x60FB0520},
    {8, 0xE6E7, -1, US, 0, 0x60660010},
    {8, 0x2021, -1, US, 0, 0x60680010},
};

// kinds 16 and 38; the first value is the kind itself
const Def kServoController[] = {
    {10, 0x00E6, -1, UL, 0, 0x6510A120}, {10, 0x00E6, -1, C, 1, 0x60610008},
    {10, 0x00E7, -1, C, 1, 0x60600008},  {11, 0xE6E7, -1, UC, 0, 0x20700110},
    {11, 0xE6E7, -1, UC, 0, 0x20700210}, {15, 0xE6E7, -1, L, 0, 0x24080120},
    {15, 0xE6E7, -1, L, 0, 0x24080220},  {15, 0xE6E7, -1, L, 0, 0x24010120},
    {15, 0xE6E7, -1, L, 0, 0x24010220},  {15, 0xE6E7, -1, L, 0, 0x24090120},
    {15, 0xE6E7, -1, L, 0, 0x24090220},  {13, 0xE6E7, -1, UC, 2, 0x24100108},
    {13, 0xE6E7, -1, UC, 2, 0x24100208}, {13, 0xE6E7, -1, L, 33, 0x24110120},
    {13, 0xE6E7, -1, L, 33, 0x24110220}, {15, 0xE6E7, -1, US, 0, 0x24130110},
    {15, 0xE6E7, -1, US, 0, 0x24130210}, {15, 0xE6E7, -1, S, 0, 0x24120110},
    {15, 0xE6E7, -1, S, 0, 0x24120210},  {14, 0xE6E7, -1, UC, 0, 0x24200108},
    {14, 0xE6E7, -1, UC, 0, 0x24200208}, {14, 0xE6E7, -1, UC, 0, 0x24200308},
};

// A default record through the constructor of its type, indexed by the type code.
template <class Arg> QMCParameter* make(const Def& d, double v)
{
    // The cast to Arg selects the constructor overload, and the overload sets the type code.
    // Without it each record would become a TDouble.
    return new QMCParameter(d.group, d.number, d.index, static_cast<Arg>(v), d.object);
}
// The position in this array is the type code, so the order must follow the enum: entry 5 is
// unsigned char because TUChar is 5.
QMCParameter* (*const kMake[])(const Def&, double) = {
    make<int>,  make<double>,        make<char>,           make<short>,
    make<long>, make<unsigned char>, make<unsigned short>, make<unsigned long>,
};

// The C++ type a record keeps its value in, by type code (an int and a long both in 32 bits).
using SlotTypes = std::tuple<std::int32_t, double, char, std::int16_t, std::int32_t, std::uint8_t,
                             std::uint16_t, std::uint32_t>;
// Catches a type added to the enum's end without a slot type. It checks the count only; the order
// of the tuple has to be kept by hand.
static_assert(std::tuple_size_v<SlotTypes> == T::TULong + 1);

// Calls f with a null pointer of the slot type of `type` (not at all for a code no record has):
// making, copying, freeing and converting the value share it.
template <class F> void withSlot(unsigned char type, F&& f)
{
    // Expands to one comparison for each type code, and at most one matches. The null pointer is
    // never read: it only carries the slot type into the generic lambda, which is compiled once
    // for each type.
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        ((type == I ? f(static_cast<std::tuple_element_t<I, SlotTypes>*>(nullptr)) : void()), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<SlotTypes>>{});
}

// The second argument serves only to deduce Slot, so that callers can pass on the typed null
// pointer they got from withSlot.
template <class Slot> Slot& slotOf(void* value, Slot*)
{
    return *static_cast<Slot*>(value);
}

// One value of the file into the parameter's slot, in the slot's own type.
template <class Slot, class Wire> int readInto(FILE* f, void* slot, int (*read)(FILE*, Wire&))
{
    // Wire is the type the file helper reads and Slot the type in memory; they differ for an int,
    // which is 16 bits in the file and 32 in the slot.
    Wire v;
    // On a failed read the slot keeps its old value, which is what lets a short file leave the
    // remaining records alone.
    if (!read(f, v))
        return 0;
    *static_cast<Slot*>(slot) = static_cast<Slot>(v);
    return 1;
}

// Parameter 0x1A1B below 0.1 is a value no axis can run with: the file had none.
void fixUp(QMCParameter* p)
{
    // Called after a value was read from a file or from text, not after SetFromDouble, so a value
    // of 0.05 set in the program stays as it is. 10.0 is also the default of this number in the
    // pneumatic and stepper tables.
    if (p && p->type == T::TDouble && p->number == 0x1A1B && *static_cast<double*>(p->value) < 0.1)
        *static_cast<double*>(p->value) = 10.0;
}

// Takes the next non-empty line (either CR or LF ends it).
bool nextLine(const std::string& s, size_t& pos, std::string& line)
{
    // Skips a whole run of line ends, so CR LF counts as one end and empty lines vanish. Writers
    // must therefore put something on each line that has to count.
    while (pos < s.size() && (s[pos] == '\r' || s[pos] == '\n'))
        ++pos;
    // At the end of the text, line is left unchanged and only the result tells that nothing was
    // taken.
    if (pos >= s.size())
        return false;
    size_t e = s.find_first_of("\r\n", pos);
    if (e == std::string::npos)
        e = s.size();
    line = s.substr(pos, e - pos);
    // pos stays on the line end itself; the next call skips it.
    pos = e;
    return true;
}

// The blank-separated tokens after "@PTLV".
void headerTokens(const GwString& header, std::string& t1, std::string& t2)
{
    // The marker must be present; both callers test for it first. The 5 is the length of "@PTLV",
    // so "@PTLV4.4 1 name" gives "4.4" and "1", and the rest is ignored.
    int at = header.index("@PTLV");
    std::string rest = header.str().substr((size_t)at + 5);
    size_t p = 0;
    auto tok = [&](std::string& out)
    {
        // Leading blanks are skipped, and at the end of the header the token comes out empty.
        // Callers use an empty second token to recognise a missing kind.
        while (p < rest.size() && rest[p] == ' ')
            ++p;
        size_t e = rest.find(' ', p);
        if (e == std::string::npos)
            e = rest.size();
        out = rest.substr(p, e - p);
        p = e;
    };
    tok(t1);
    tok(t2);
}
} // namespace

// ---- QMCParameter ------------------------------------------------------------------------------------

void QMCParameter::alloc()
{
    // A type code without a slot type leaves value null, and the methods that use the value test
    // for that. The type must be set before this call.
    value = nullptr;
    withSlot(type, [&](auto* slot) { value = new std::remove_pointer_t<decltype(slot)>(0); });
}

// Makes one constructor for each numeric type. The trip through double is exact for values of 32
// bits; a long beyond that is cut to its low 32 bits by SetFromDouble.
#define QMC_CTOR(CT, TYPECODE)                                                                               \
    QMCParameter::QMCParameter(unsigned char g, long n, long i, CT v, unsigned long oc)                      \
        : group(g), type(TYPECODE), objectCode((std::uint32_t)oc), number((std::int32_t)n),                  \
          index((std::int32_t)i)                                                                             \
    {                                                                                                        \
        alloc();                                                                                             \
        SetFromDouble((double)v);                                                                            \
    }
QMC_CTOR(int, TInt)
QMC_CTOR(double, TDouble)
QMC_CTOR(short, TShort)
QMC_CTOR(long, TLong)
QMC_CTOR(unsigned char, TUChar)
QMC_CTOR(unsigned short, TUShort)
QMC_CTOR(unsigned long, TULong)
#undef QMC_CTOR

QMCParameter::QMCParameter(unsigned char g, long n, long i, char v, unsigned long oc)
    : group(g), type(TChar), objectCode((std::uint32_t)oc), number((std::int32_t)n), index((std::int32_t)i)
{
    // The character goes straight into its slot, without the conversion the numeric constructors
    // share.
    alloc();
    *static_cast<char*>(value) = v;
}

QMCParameter::QMCParameter(const QMCParameter& o)
    : group(o.group), type(o.type), objectCode(o.objectCode), number(o.number), index(o.index)
{
    // The copy gets a slot of its own, since each record deletes its slot in the destructor;
    // sharing the pointer would free it twice.
    alloc();
    if (value && o.value)
        withSlot(type, [&](auto* slot) { slotOf(value, slot) = slotOf(o.value, slot); });
}

QMCParameter::~QMCParameter()
{
    // Deleting needs the real type, as value is a void pointer. So type must not change after
    // construction, although it is a public field: the slot would be freed as something it is not.
    withSlot(type, [&](auto* slot) { delete static_cast<decltype(slot)>(value); });
}

double QMCParameter::AsDouble() const
{
    // Stays 0.0 for a record without a slot. All integer slots have at most 32 bits, so the double
    // is exact and Equals can compare through it.
    double v = 0.0;
    if (value)
        withSlot(type, [&](auto* slot) { v = static_cast<double>(slotOf(value, slot)); });
    return v;
}

namespace
{
// The low 32 bits of v truncated toward zero. A field's number can be far beyond any integer
// type (or no number at all), and a plain cast of such a double is undefined: the bits come
// from the exact integer instead, and NaN and the infinities hold none.
std::uint32_t lowBits(double v)
{
    if (!std::isfinite(v))
        return 0;
    constexpr double kTwo32 = 4294967296.0;
    // fmod keeps the sign of v, so a negative number is moved up by 2^32 below. For -1.0 this
    // gives 4294967295, all 32 bits set, which is -1 again in a signed slot.
    double t = std::fmod(std::trunc(v), kTwo32); // exact: an integer in (-2^32, 2^32)
    if (t < 0)
        t += kTwo32;
    return static_cast<std::uint32_t>(t);
}
} // namespace

void QMCParameter::SetFromDouble(double v)
{
    if (!value)
        return;
    withSlot(type,
             [&](auto* slot)
             {
                 using Slot = std::remove_pointer_t<decltype(slot)>;
                 // A double is stored as it is, NaN and infinities included. Integer slots take
                 // the low bits and wrap without notice: 70000 in an unsigned short becomes 4464.
                 // Callers who must not lose the value ask FitsFileWidth first.
                 if constexpr (std::is_same_v<Slot, double>)
                     slotOf(value, slot) = v;
                 else
                     slotOf(value, slot) = static_cast<Slot>(lowBits(v));
             });
}

// Looks at the range only. A fraction inside it passes, so 2.5 fits an int and SetFromDouble then
// stores 2. NaN is refused even for a double, while infinity passes there.
bool QMCParameter::FitsFileWidth(double v) const
{
    if (std::isnan(v))
        return false;
    switch (type)
    {
    case TInt:
        return v >= 0 && v <= 65535; // the file keeps 16 bits and reads them back unsigned
    case TDouble:
        return true;
    case TChar:
        // Covers the signed and the unsigned reading of 8 bits, because the signedness of char
        // depends on the platform.
        return v >= -128 && v <= 255;
    case TShort:
        return v >= -32768 && v <= 32767;
    case TLong:
        return v >= -2147483648.0 && v <= 2147483647.0;
    case TUChar:
        return v >= 0 && v <= 255;
    case TUShort:
        return v >= 0 && v <= 65535;
    case TULong:
        return v >= 0 && v <= 4294967295.0;
    default:
        return false;
    }
}

bool QMCParameter::Equals(const QMCParameter& o) const
{
    if (group != o.group || type != o.type || number != o.number || objectCode != o.objectCode ||
        index != o.index)
        return false;
    // Two records without a slot are equal; one with and one without are not.
    if (!value || !o.value)
        return value == o.value;
    if (type == TDouble)
    {
        double a = *static_cast<double*>(value), b = *static_cast<double*>(o.value);
        return !(a < b) && !(b < a);
    }
    return AsDouble() == o.AsDouble();
}

void QMCParameter::AppendValueText(GwString& text) const
{
    if (!value)
    {
        text += "\n";
        return;
    }
    switch (type)
    {
    case TDouble:
        text += GwString(*static_cast<double*>(value));
        break;
    case TChar:
        // Written as the character itself, not as a number: the value 65 gives the letter A.
        // ParseValueLine takes the first character of the line back in the same way.
        text += *static_cast<char*>(value);
        break;
    case TUChar:
    case TUShort:
    case TULong:
        // The unsigned types go through unsigned long so that 4294967295 is not printed as a
        // negative number where long has 32 bits.
        text += GwString((unsigned long)AsDouble());
        break;
    default:
        text += GwString((long)AsDouble());
        break;
    }
    text += "\n";
}

// The result is 0 only for a record without a slot or with an unknown type. Whether the text was a
// proper number is not reported, and values too large for the narrower types are cut by the casts.
int QMCParameter::ParseValueLine(const GwString& line)
{
    if (!value)
        return 0;
    switch (type)
    {
    case TInt:
        *static_cast<std::int32_t*>(value) = line.to_int();
        break;
    case TDouble:
    {
        // Accepts a decimal comma: "2,5" is read as 2.5. The line is const, so the change is made
        // on a copy.
        GwString l = line;
        l.replace(',', '.');
        *static_cast<double*>(value) = l.to_double();
        fixUp(this);
        break;
    }
    case TChar:
        *static_cast<char*>(value) = line.at(0);
        break;
    case TShort:
        *static_cast<std::int16_t*>(value) = (std::int16_t)line.to_long();
        break;
    case TLong:
        *static_cast<std::int32_t*>(value) = (std::int32_t)line.to_long();
        break;
    case TUChar:
        *static_cast<std::uint8_t*>(value) = (std::uint8_t)line.to_ulong();
        break;
    case TUShort:
        *static_cast<std::uint16_t*>(value) = (std::uint16_t)line.to_long();
        break;
    case TULong:
        *static_cast<std::uint32_t*>(value) = (std::uint32_t)line.to_ulong();
        break;
    default:
        return 0;
    }
    return 1;
}

int QMCParameter::ParseValueText(GwString& text)
{
    size_t pos = 0;
    std::string line;
    if (!nextLine(text.str(), pos, line))
        return 0;
    // The line is removed before it is parsed, so it is gone even if parsing answers 0. Its line
    // end stays in front: "5\n7" leaves "\n7", and the next call skips that. With no line left,
    // text is not touched.
    text = GwString(text.str().substr(pos));
    return ParseValueLine(GwString(line));
}

int QMCParameter::WriteBinary(FILE* f) const
{
    // Nothing is written, yet this counts as success; ReadBinary likewise takes no bytes for such
    // a record, so both sides stay in step.
    if (!value)
        return 1;
    // an int that the file's 16 bits cannot hold would read back as another value: refuse it
    if (type == TInt && !FitsFileWidth(AsDouble()))
        return 0;
    // The widths used here must match those in ReadBinary type by type. The file holds no lengths,
    // so one differing width would shift each value after it.
    switch (type)
    {
    case TInt:
        return gw_write_uword(f, (std::uint16_t)(*static_cast<std::int32_t*>(value) & 0xFFFF));
    case TDouble:
        return gw_write_double(f, *static_cast<double*>(value));
    case TChar:
        return gw_write_ubyte(f, (std::uint8_t) * static_cast<char*>(value));
    case TShort:
        return gw_write_word(f, *static_cast<std::int16_t*>(value));
    case TLong:
        return gw_write_long(f, *static_cast<std::int32_t*>(value));
    case TUChar:
        return gw_write_ubyte(f, *static_cast<std::uint8_t*>(value));
    case TUShort:
        return gw_write_uword(f, *static_cast<std::uint16_t*>(value));
    case TULong:
        return gw_write_ulong(f, *static_cast<std::uint32_t*>(value));
    default:
        return 0;
    }
}

int QMCParameter::ReadBinary(FILE* f)
{
    if (!value)
        return 1;
    switch (type)
    {
    case TInt:
        // Read as unsigned and widened, so 40000 comes back as 40000 and not as a negative number.
        return readInto<std::int32_t>(f, value, gw_read_uword);
    case TDouble:
        if (!readInto<double>(f, value, gw_read_double))
            return 0;
        // Only after a successful read; on a failure the earlier value stays untouched.
        fixUp(this);
        return 1;
    case TChar:
    case TUChar:
        // Signed and unsigned types of one width share a path, since only the bits matter: a char
        // slot receives the byte written from it, whatever its sign. In the same way a short of -2
        // is stored as 0xFFFE, read as 65534 and is -2 again in its slot.
        return readInto<std::uint8_t>(f, value, gw_read_ubyte);
    case TShort:
    case TUShort:
        return readInto<std::uint16_t>(f, value, gw_read_uword);
    case TLong:
    case TULong:
        return readInto<std::uint32_t>(f, value, gw_read_ulong);
    default:
        return 0;
    }
}

// ---- the set -----------------------------------------------------------------------------------------

ODynQMCParameterPtrArray::ODynQMCParameterPtrArray(int k, int initialSize, int growth)
    : ODynPtrArray(initialSize, (int)sizeof(void*), growth), kind(k)
{
    // Empties whatever the base class set up for initialSize, so that the first default record
    // lands at position 0.
    removeAll();
    value16 = 200;
    fillDefaults();
}

ODynQMCParameterPtrArray::ODynQMCParameterPtrArray(const ODynQMCParameterPtrArray& o)
    : ODynPtrArray(0, (int)sizeof(void*), o.grow_by()), description(o.description), text2(o.text2),
      text3(o.text3), value16(o.value16), kind(o.kind)
{
    // Starts from an empty base and sizes it once. Null entries are copied as null, which keeps
    // the positions equal to those of the source.
    resize(o.size());
    for (int i = 0; i < o.size(); ++i)
    {
        const QMCParameter* p = o.At(i);
        PtrAt(i) = p ? new QMCParameter(*p) : nullptr;
    }
}

ODynQMCParameterPtrArray::~ODynQMCParameterPtrArray()
{
    removeAll();
}

const QMCParameter* ODynQMCParameterPtrArray::At(int i) const
{
    // access gives the address of the slot, not the record, hence the extra dereference.
    const void* slot = access(i);
    return slot ? *static_cast<QMCParameter* const*>(slot) : nullptr;
}

void ODynQMCParameterPtrArray::removeAll()
{
    for (int i = 0; i < size(); ++i)
    {
        // The set owns its records, so a pointer obtained from At or Find is dead after this.
        delete static_cast<QMCParameter*>(PtrAt(i));
        PtrAt(i) = nullptr;
    }
    resize(0);
}

// Takes ownership: p must come from new and must not belong to another set. Null is allowed and
// holds a position without a record.
void ODynQMCParameterPtrArray::Append(QMCParameter* p)
{
    int n = size();
    resize(n + 1);
    PtrAt(n) = p;
}

void ODynQMCParameterPtrArray::fillDefaults()
{
    const Def* defs = nullptr;
    size_t n = 0;
    switch (kind)
    {
    case 0:
        defs = kPneumatic, n = std::size(kPneumatic);
        break;
    case 1:
        defs = kStepper, n = std::size(kStepper);
        break;
    case 2:
        defs = kServo, n = std::size(kServo);
        break;
    case 16:
    case 38:
        defs = kServoController, n = std::size(kServoController);
        break;
    default:
        // The set stays empty, so a file of such a kind would be read as header and description
        // only.
        return;
    }
    for (size_t i = 0; i < n; ++i)
    {
        const Def& d = defs[i];
        // Both controller kinds share one table, so its first row cannot hold a fixed value: kind
        // 38 gets 38 there instead of the 0 in the table.
        double v = (i == 0 && (kind == 16 || kind == 38)) ? kind : d.value;
        // A type code outside the table becomes a null entry, so the later rows keep their
        // positions.
        Append(d.type < std::size(kMake) ? kMake[d.type](d, v) : nullptr);
    }
}

QMCParameter* ODynQMCParameterPtrArray::Find(long number, long index)
{
    for (int i = 0; i < size(); ++i)
    {
        QMCParameter* p = At(i);
        if (p && p->number == number && p->index == index)
            return p;
    }
    return nullptr;
}

// Answers for int and double records only. 0.0 can mean a real zero, a missing record or one of
// another type: 0x2E2F with 4130 is an unsigned long of 1000000 and gives 0.0. AsDouble on the
// found record covers the other types.
double ODynQMCParameterPtrArray::GetParameterValue(long number, long index)
{
    QMCParameter* p = Find(number, index);
    if (!p || !p->value)
        return 0.0;
    if (p->type == QMCParameter::TInt)
        return *static_cast<std::int32_t*>(p->value);
    if (p->type == QMCParameter::TDouble)
        return *static_cast<double*>(p->value);
    return 0.0;
}

// Compares the records position by position. The description, the texts, value16 and the kind do
// not take part.
bool ODynQMCParameterPtrArray::ParameterSetsEqual(const ODynQMCParameterPtrArray& o) const
{
    if (size() != o.size())
        return false;
    for (int i = 0; i < size(); ++i)
    {
        const QMCParameter* a = At(i);
        const QMCParameter* b = o.At(i);
        if (!a || !b)
        {
            if (a != b)
                return false;
            continue;
        }
        if (!a->Equals(*b))
            return false;
    }
    return true;
}

GwString ODynQMCParameterPtrArray::headerText(const char* version) const
{
    // For kind 1 and version "4.4" this starts with "@PTLV4.4 1 ". The blank before the kind is
    // what headerTokens splits at; the project text at the end is not used in reading.
    return GwString("@PTLV") + version + " " + GwString(kind) + " " + PPrjText(51);
}

int ODynQMCParameterPtrArray::writeBody(FILE* f)
{
    // The order here is the order in readFile and has to change in both together. A failed step
    // clears ok but the writing goes on, which does no harm because the caller drops the bytes
    // then.
    int ok = gw_write_str(f, headerText("4.4"));
    ok &= gw_write_str(f, description);
    if (hasTexts())
    {
        ok &= gw_write_str(f, text2);
        ok &= gw_write_str(f, text3);
        // kept in 16 bits as well
        ok &= value16 >= 0 && value16 <= 0xFFFF ? gw_write_uword(f, (std::uint16_t)value16) : 0;
    }
    for (int i = 0; i < size(); ++i)
        if (QMCParameter* p = At(i))
            ok &= p->WriteBinary(f);
    return ok;
}

int ODynQMCParameterPtrArray::WriteParameterFileChecked(const GwString& path)
{
    // the body in memory first, then one atomic write over the old file
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = ::open_memstream(&buf, &len);
    int ok = f ? writeBody(f) : 0;
    // The stream has to be closed before buf and len are used: only a flush or close brings them
    // up to date. A failing close counts as a failed write.
    if (f && std::fclose(f) != 0)
        ok = 0;
    std::string bytes = ok && buf ? std::string(buf, len) : std::string();
    // The buffer comes from the C library and is freed by the caller of open_memstream; free
    // accepts the null left by a failed open.
    std::free(buf);
    // When the body failed, the file on disk is not touched at all, for example when an int record
    // holds 70000 and is refused.
    if (!ok || !pf::write_file_atomic(path.str(), bytes))
    {
        PPrjMessage("MX_I_080", path);
        return 0;
    }
    return 1;
}

int ODynQMCParameterPtrArray::WriteParameterFile(const GwString& path)
{
    WriteParameterFileChecked(path);
    return 1;
}

int ODynQMCParameterPtrArray::readFile(const GwString& path, bool report, bool* complete)
{
    // Set at the start so that each early return reports an incomplete read. Callers may pass null
    // if they do not care.
    if (complete)
        *complete = false;
    FILE* f = GwFopen(path.c_str(), "rb");
    if (!f)
    {
        if (report)
            PPrjMessage("MX_I_079", path);
        return 0;
    }
    GwString header;
    // A foreign file is refused without a message, even with report set; the message is only for a
    // file that cannot be opened.
    if (!gw_read_str(f, header) || !header.contains("@PTLV"))
    {
        GwFclose(f);
        return 0;
    }
    std::string t1, t2;
    headerTokens(header, t1, t2);
    double version = GwString(t1).to_double();
    // A header of version 0.33 counts as kind 0 whatever follows it, so only a pneumatic set can
    // read such a file. For other versions the second token must be present and equal to the set's
    // kind.
    int fileKind = version == 0.33 ? 0 : GwString(t2).to_int();
    if (fileKind != kind || (version != 0.33 && t2.empty()))
    {
        GwFclose(f);
        return 0;
    }
    // read into a copy first: a short file leaves the values it does not hold as they were
    GwString d, s2, s3;
    std::uint16_t v16 = (std::uint16_t)value16;
    gw_read_str(f, d);
    description = d;
    if (hasTexts())
    {
        if (gw_read_str(f, s2))
            text2 = s2;
        if (gw_read_str(f, s3))
            text3 = s3;
        if (gw_read_uword(f, v16))
            value16 = v16;
    }
    bool whole = true;
    // Stops at the first record that cannot be read; that one and those after it keep their
    // values. Bytes after the last record are not looked at.
    for (int i = 0; i < size() && whole; ++i)
        if (QMCParameter* p = At(i))
            if (!p->ReadBinary(f))
                whole = false;
    GwFclose(f);
    if (complete)
        *complete = whole;
    // Answers 1 even if the records ended early; only complete tells the difference.
    return 1;
}

int ODynQMCParameterPtrArray::ReadParameterFile(const GwString& path)
{
    return readFile(path, true, nullptr);
}

int ODynQMCParameterPtrArray::ReadParameterFileComplete(const GwString& path, bool report)
{
    // a trial read into a copy decides; the set itself is read only from a whole file
    ODynQMCParameterPtrArray trial(*this);
    bool whole = false;
    // The trial copy takes the partial values and is thrown away on return, so neither 0 nor -1
    // has touched this set.
    if (!trial.readFile(path, report, &whole))
        return 0;
    if (!whole)
        return -1;
    return readFile(path, report, nullptr);
}

void ODynQMCParameterPtrArray::WriteParameterText(GwString& text)
{
    text += headerText("2.0") + "\n";
    // An empty text goes out as "-" because nextLine skips empty lines; otherwise each following
    // line would be taken for the field before it.
    text += (description.is_empty() ? GwString("-") : description) + "\n";
    if (hasTexts())
    {
        text += (text2.is_empty() ? GwString("-") : text2) + "\n";
        text += (text3.is_empty() ? GwString("-") : text3) + "\n";
        text += GwString(value16) + "\n";
    }
    for (int i = 0; i < size(); ++i)
        if (QMCParameter* p = At(i))
            p->AppendValueText(text);
}

// Only the kind is checked, not the version. Once the header fits the answer is 1, even if the
// text ends early, and the fields it does not reach keep their values.
int ODynQMCParameterPtrArray::ReadParameterText(const GwString& text)
{
    if (text.is_empty())
        return 0;
    const std::string& s = text.str();
    size_t pos = 0;
    std::string line;
    if (!nextLine(s, pos, line) || line.find("@PTLV") == std::string::npos)
        return 0;
    std::string t1, t2;
    headerTokens(GwString(line), t1, t2);
    if (t2.empty() || GwString(t2).to_int() != kind)
        return 0;
    if (nextLine(s, pos, line))
        description = GwString(line);
    if (hasTexts())
    {
        if (nextLine(s, pos, line))
            text2 = GwString(line);
        if (nextLine(s, pos, line))
            text3 = GwString(line);
        // Any int is accepted here, while the binary file refuses to be written with a value
        // outside 0 to 65535.
        if (nextLine(s, pos, line))
            value16 = GwString(line).to_int();
    }
    for (int i = 0; i < size(); ++i)
        if (QMCParameter* p = At(i))
        {
            if (!nextLine(s, pos, line))
                break;
            // The result is not used: each record consumes exactly one line, so a line that did
            // not parse cannot shift the ones after it.
            p->ParseValueLine(GwString(line));
        }
    return 1;
}
