// Axis and controller parameters: one typed record (QMCParameter) and the set of a kind
// (ODynQMCParameterPtrArray) with its default records and its "@PTLV" file and text forms.
#pragma once

#include <cstdint>
#include <cstdio>

#include "framework/odynarray.h"
#include "gw/gwstring.h"

class QMCParameter
{
public:
    enum Type : unsigned char
    {
        TInt = 0,
        TDouble = 1,
        TChar = 2,
        TShort = 3,
        TLong = 4,
        TUChar = 5,
        TUShort = 6,
        TULong = 7
    };

    QMCParameter(unsigned char group, long number, long index, int value, unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, double value, unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, char value, unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, short value, unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, long value, unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, unsigned char value,
                 unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, unsigned short value,
                 unsigned long objectCode = 0);
    QMCParameter(unsigned char group, long number, long index, unsigned long value,
                 unsigned long objectCode = 0);
    QMCParameter(const QMCParameter& o);
    QMCParameter& operator=(const QMCParameter&) = delete;
    virtual ~QMCParameter();

    unsigned char group;
    unsigned char type;
    std::uint32_t objectCode;
    std::int32_t number;
    std::int32_t index;
    void* value = nullptr;

    // The value as a double (any type) and set from a double in the record's own type.
    double AsDouble() const;
    void SetFromDouble(double v);
    // Whether v fits the record's width in the parameter file (an int is kept in 16 bits there).
    bool FitsFileWidth(double v) const;
    bool Equals(const QMCParameter& o) const;

    // Text form: one line per value; parsing takes the next line of `text` (removing it).
    void AppendValueText(GwString& text) const;
    int ParseValueText(GwString& text);
    int ParseValueLine(const GwString& line);
    // Binary form by the file width of the type.
    int WriteBinary(FILE* f) const;
    int ReadBinary(FILE* f);

private:
    void alloc();
};

class ODynQMCParameterPtrArray : public ODynPtrArray
{
public:
    // The default records of the kind (0 pneumatic axis, 1 stepper axis, 2 servo axis, 16 and 38
    // servo controllers); other kinds give an empty set.
    ODynQMCParameterPtrArray(int kind, int initialSize = 10, int growth = 10);
    ODynQMCParameterPtrArray(const ODynQMCParameterPtrArray& o);
    ODynQMCParameterPtrArray& operator=(const ODynQMCParameterPtrArray&) = delete;
    ~ODynQMCParameterPtrArray() override;

    QMCParameter* At(int i) { return i >= 0 && i < size() ? static_cast<QMCParameter*>(PtrAt(i)) : nullptr; }
    const QMCParameter* At(int i) const;
    void Append(QMCParameter* p);
    // The first record of that number and index; null for none.
    QMCParameter* Find(long number, long index);
    double GetParameterValue(long number, long index);
    bool ParameterSetsEqual(const ODynQMCParameterPtrArray& o) const;

    // Binary "@PTLV" file: 1 written (a failure shows "MX_I_080" and answers 1 as well, see
    // WriteParameterFileChecked), 1 read; 0 for an unreadable file, a foreign file or another kind.
    int WriteParameterFile(const GwString& path);
    // 1 only when the file was written completely (through a temporary file beside it).
    int WriteParameterFileChecked(const GwString& path);
    int ReadParameterFile(const GwString& path);
    // As ReadParameterFile, but all or nothing: 1 when the whole file was read, 0 for a file that
    // cannot be opened ("MX_I_079" when report is set) or is no parameter file of this kind, -1 for
    // one of this kind that ends early. Only 1 changes the set.
    int ReadParameterFileComplete(const GwString& path, bool report = true);
    void WriteParameterText(GwString& text);
    int ReadParameterText(const GwString& text);

    GwString description;
    GwString text2;
    GwString text3;
    int value16 = 200;
    int kind = 0;

private:
    void fillDefaults();
    void removeAll();
    bool hasTexts() const { return kind == 1 || kind == 2; }
    GwString headerText(const char* version) const;
    int writeBody(FILE* f);
    int readFile(const GwString& path, bool report, bool* complete);
};
