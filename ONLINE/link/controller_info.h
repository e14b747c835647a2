// The identification record of the connected controller: what sits in each rack slot, the
// firmware versions, the axes and their modules. 76 words of 32 bits, the version text among them.
#pragma once

#include <cstdint>

struct ControllerInfo
{
    std::int32_t valid;                  // 0: the basic queries answered
    std::int32_t slotVersion[6];         // 1..6: 0x02 of each slot's unit; low 12 bits = firmware
    std::int32_t cpuVariant;             // 7
    std::int32_t slotModule[6];          // 8..13: module code per rack slot (slot 0: 15)
    std::int32_t reserved[5];            // 14..18
    std::int32_t axisModule[4];          // 19..22: module code driving axis X, Y, Z, U
    std::int32_t axisClass[4];           // 23..26: 1..4 or -1
    std::int32_t rtModule[4];            // 27..30: low 12 bits of the 0x03 values
    std::int32_t presenceWord;           // 31: 0x05
    std::int32_t moduleWordA;            // 32: 0x04, first value
    std::int32_t moduleWordC;            // 33: 0x04, third value
    std::int32_t moduleWordD;            // 34: 0x04, fourth value
    std::int32_t processorSerial[4];     // 35..38: unit * 2 + part
    std::int32_t axisCodeWord;           // 39: 0x00 (or built from the presence word)
    std::int32_t values03[4];            // 40..43
    char versionText[80];                // 44..63, zero-terminated
    std::int32_t axisOnAxisInterface[4]; // 64..67
    std::int32_t axisOnStepper[4];       // 68..71
    std::int32_t anyAxisInterface;       // 72
    std::int32_t anyStepper;             // 73
    std::int32_t anyClass3;              // 74
    std::int32_t anyModule6;             // 75

    // The controller's firmware version: low 12 bits of slot 0's version word.
    int Firmware() const { return slotVersion[0] & 0xFFF; }
};
static_assert(sizeof(ControllerInfo) == 304, "the identification record is 304 bytes");
