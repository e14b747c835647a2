// Firmware files as they lie in the program directory, read whole and checked before a single
// byte goes to the controller: a block image for the master or the slave unit, an Intel HEX image
// for a fieldbus module. docs/firmware-files.md describes both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FirmwareTarget
{
    Master,
    Slave,
    CanOpen,
    DeviceNet
};

enum class FirmwareFault
{
    None,
    Unreadable,    // missing or not readable
    Truncated,     // a block or the last line is cut short
    NoLastBlock,   // no block carries the end marker
    TrailingBytes, // bytes after the last block
    BadPadding,    // payload bytes past the announced words are not 0
    BadSum,        // the image sum in the last header does not match the payload
    WrongUnit,     // a master image for the slave or the other way round
    NotThisFamily, // not a QMC400 image at all
    BadLine,       // a HEX line that is not a well-formed record
    BadLineSum,    // a HEX line whose own checksum is wrong
    AddressRange,  // data outside the module's 0x7FFF bytes
    NoKind,        // no kind record after the data
    WrongKind,     // CANopen firmware for DeviceNet or the other way round
    NoEnd,         // no end-of-file record
    Empty          // no data at all
};

struct FirmwareCheck
{
    FirmwareFault fault = FirmwareFault::None;
    int line = 0;          // HEX: the 1-based line of the fault
    unsigned version = 0;  // block image: the version word of the first header
    long blocks = 0;       // block image: blocks; HEX: data lines
    std::uint32_t sum = 0; // block image: the payload sum; HEX: the module's checksum byte
    bool ok() const { return fault == FirmwareFault::None; }
};

// First-header bytes 2 and 3: the unit and the family of a block image.
constexpr unsigned char kFirmwareUnitMaster = 'M';
constexpr unsigned char kFirmwareUnitSlave = 'S';
constexpr unsigned char kFirmwareFamily = 'Q';
// The kind record of a HEX image: type 05, four bytes 'F', 'B', kind (1 CANopen, 2 DeviceNet), 0.
constexpr int kFieldbusImageBytes = 0x7FFF;

// One data record of a HEX image as it goes to the module: the address as the line writes it
// (four hex digits) and each data byte as its two digits.
struct FieldbusRecord
{
    std::string address;
    std::vector<std::string> bytes;
};

// What a HEX image sends: the check and download both take it from here, so they cannot differ.
struct FieldbusImage
{
    FirmwareCheck check;
    std::vector<FieldbusRecord> records; // empty unless check.ok()
    long bytes = 0;                      // data bytes over all records
    std::uint32_t byteSum = 0;           // their plain sum
};

FirmwareCheck CheckBlockImage(const std::vector<std::uint8_t>& file, FirmwareTarget target);
FieldbusImage ReadFieldbusImage(const std::string& text, FirmwareTarget target);
FieldbusImage ReadFieldbusImageFile(const std::string& path, FirmwareTarget target);
FirmwareCheck CheckFieldbusImage(const std::string& text, FirmwareTarget target);
// Reads the file whole and runs the check that fits the target.
FirmwareCheck CheckFirmwareFile(const std::string& path, FirmwareTarget target);
// The module's checksum of the image a HEX text sends: the two's complement of the byte sum of
// 0x7FFF bytes (0xFF where nothing is sent), low 8 bits.
unsigned FieldbusImageChecksum(std::uint32_t sentSum, long sentBytes);
// A short English reason for the refusal box.
std::string FirmwareFaultText(const FirmwareCheck& c);
