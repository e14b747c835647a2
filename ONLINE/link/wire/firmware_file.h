// Firmware files as they lie in the program directory, judged before a single byte goes to the
// controller: a block image for the master or the slave unit, an Intel HEX image for a fieldbus
// module. docs/firmware-files.md describes both. Only what the download could not send to its
// end is refused; everything else goes out as the file holds it.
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
    Unreadable,   // missing or not readable
    Empty,        // no bytes (block image) or no line (HEX image) at all
    NoLastBlock,  // the headers run to the end of the file without one that ends the image
    BadDataLine,  // a HEX data line that cannot be sent whole (see firmware_file.cpp)
    DataCutShort, // a HEX line that is no data line stands before the last data line
};

struct FirmwareCheck
{
    FirmwareFault fault = FirmwareFault::None;
    int line = 0;          // HEX: the 1-based line of the fault
    long blocks = 0;       // block image: blocks; HEX: data lines
    std::uint32_t sum = 0; // block image: the image sum; HEX: the module's checksum byte
    bool ok() const { return fault == FirmwareFault::None; }
};

constexpr int kFieldbusImageBytes = 0x7FFF;
constexpr std::size_t kFieldbusLineMax = 254;

// One data line of a HEX image as it goes to the module: the address as four hex digits and
// each data byte as its two digits as the line writes them.
struct FieldbusRecord
{
    std::string address;
    std::vector<std::string> bytes;
};

// What a HEX image sends: the check and the download both take it from here, so they cannot differ.
struct FieldbusImage
{
    FirmwareCheck check;
    std::vector<FieldbusRecord> records; // empty unless check.ok()
    long bytes = 0;                      // data bytes over all records
    std::uint32_t byteSum = 0;           // their plain sum
};

FirmwareCheck CheckBlockImage(const std::vector<std::uint8_t>& file);
FieldbusImage ReadFieldbusImage(const std::string& text);
FieldbusImage ReadFieldbusImageFile(const std::string& path);
// Reads the file whole and runs the check that fits the target's form.
FirmwareCheck CheckFirmwareFile(const std::string& path, FirmwareTarget target);
// The module's checksum of the image a HEX text sends: the two's complement of the byte sum of
// 0x7FFF bytes (0xFF where nothing is sent), low 8 bits.
unsigned FieldbusImageChecksum(std::uint32_t sentSum, long sentBytes);
// The display text that gives the reason of a refusal (0 for none); text 519 names the line.
int FirmwareFaultTextNumber(FirmwareFault f);
constexpr int kFirmwareLineText = 519;
