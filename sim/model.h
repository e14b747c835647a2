// State of the simulated QMC400 controller. Plain data: the opcode handlers read and change it,
// tests and the tamsim options set it up. Not thread-safe by itself; sim::Controller guards it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/commissioning.h"
#include "sim/line.h"

namespace sim
{

// Module codes of the rack.
enum ModuleCode : int
{
    kNoModule = 0,
    kOperatingModule = 1, // operating and diagnosis module: every rack has one
    kFieldbusDeviceNet = 6,
    kFieldbusProfibus = 7,
    kFieldbusInterbus = 8,
    kFieldbusDeviceNet2 = 9,
    kAxisModule = 11, // axis-interface module with its own processor (slave unit)
    kStepperModule = 12,
    kStepperModule2 = 13,
    kFieldbusCanOpen = 14,
    kBuiltInAxes = 15, // the controller's own axis interface in slot 0
};

bool is_fieldbus(int module_code);

// What is plugged in (found) or what the controller is set up for (configured).
struct Hardware
{
    std::array<int, 5> slot{};         // module codes of rack slots 1..5
    std::array<int, 4> axis_module{};  // per axis X..U: 0 none, 11, 12, 13 or 15
    std::array<int, 4> axis_kind{};    // kind nibble of an axis on module 11 or 15: 4 or 7
    std::array<int, 4> axis_class{};   // class code nibble of such an axis (0..10)
    std::array<std::uint32_t, 4> rt{}; // RT modules 1, 2 on slot 0 and 1, 2 on the module-11 slot
    bool operator==(const Hardware&) const = default;

    // The words the controller reports for this hardware.
    std::uint32_t module_word_a() const;  // opcode 0x04, first value
    std::uint32_t module_word_c() const;  // axes on the built-in interface
    std::uint32_t module_word_d() const;  // axes on the axis-interface module
    std::uint32_t axis_code_word() const; // opcode 0x00 (found) / 0x01 (configured)
    std::uint32_t config_word() const;    // opcode 0x05 (found) / 0x08 (configured)
    bool has_module(int code) const;
    int first_slot_with(int code) const; // 1..5, or 0 when none
};

// The default rack: two pneumatic axes X, Y on the built-in interface, a stepper module in
// slot 1 driving axis Z, the operating module in slot 2.
Hardware default_hardware();

// A parameter or other numbered value of the controller. Status words are kept and answered
// in hexadecimal, numbers in decimal.
struct Value
{
    double number = 0;
    bool hex = false;
};

struct TraceState
{
    std::vector<std::uint32_t> config; // the list downloaded with 0xB8 0: n, ids, three words
    bool running = false;
    std::vector<std::uint32_t> dump; // what 0xB8 1 sends: made when the measurement stops
    // The recorder (sim/trace.cpp): armed by 0xB9 0, it starts when the axis moves.
    bool armed = false;
    double armed_position = 0;
    bool from_jump = false;          // it began when the axis jumped: sample 0 is where it stood
    Clock::time_point start{};       // time of sample 0
    Clock::time_point seen{};        // the recorder looked at the axis last then
    std::vector<std::uint32_t> data; // the recorded samples, n words each
    std::uint32_t samples = 0;
    double previous_position = 0; // of the last sample, for the speed
    double previous_speed = 0;
};

struct Axis
{
    std::map<int, Value> params;               // 0x2E / 0x2F
    std::map<int, Value> drive_params;         // 0x4E / 0x4F
    std::map<int, std::map<int, Value>> pairs; // further read/write pairs: read opcode -> index
    int kind = 1;                              // 0x10: 2 = rotary (degrees)
    double position = 0;                       // 0xD1, actual position
    int jog = 0;                               // -1, 0, +1
    double jog_speed = 10.0;                   // units per second
    std::uint32_t status = 0x100;              // 0xDA: bit 0x100 standstill, 0x001 reference done
    std::array<std::uint32_t, 2> ident{};      // 0x6B with 0 and 1
    double setpoint = 0;                       // valve test set value (0x59 / 0x5A)
    double first_point = 0;                    // calibration: 0x70 stores, 0x71 reads
    double cal_length = 0;                     // calibration: 0x74
    bool param_download = false;               // between 0x52 and 0x53
    std::uint32_t handshake = 0;               // 0x51
    TraceState trace;
};

struct ProgramDebug
{
    bool debug_mode = false;                // 0xB6 .. 0xB7
    int program = 0;                        // current program (0xD5 bits 12..19)
    int next_line = 0;                      // 0xD5 bits 0..11
    int selected_line = 0;                  // 0x83
    bool incremental = false;               // G91 in force
    bool ended = false;                     // the program reached its end
    std::vector<std::pair<int, int>> calls; // return points {program, line}
    Clock::time_point busy_until{};         // a dwell line executes until then (0xD5 bit 24)
};

// One line of a compiled program: the code word and four operand words.
struct ProgramLine
{
    std::uint32_t code = 0;
    std::array<std::uint32_t, 4> w{};
    int opcode() const { return static_cast<int>(code & 0xFF); }
    std::uint32_t immediate() const { return (code >> 8) & 0xFFFF; }
    unsigned axes() const { return (code >> 24) & 0xF; }
    unsigned refs() const { return (code >> 28) & 0xF; }
};

// Splits an object into its lines; an empty result with `error` set when it breaks the format.
std::vector<ProgramLine> decode_program(const std::vector<std::uint8_t>& bytes, std::string& error);

struct Model
{
    Model();

    // Identification.
    std::uint32_t version = 0x00010490; // 0x02 at address 1; low 12 bits = firmware
    std::uint32_t slave_version = 0x00010490;
    std::uint32_t fieldbus_version = 0x0210;
    // The fieldbus module's own version, one digit a word for 0x04 with 1 (2.10 / 1.1); without
    // the argument the first two digits in one word's two nibbles.
    std::array<std::uint32_t, 5> fieldbus_module_version{2, 1, 0, 1, 1};
    std::array<std::uint32_t, 5> stepper_version{0x0112, 0x0112, 0x0112, 0x0112, 0x0112};
    std::string version_text = "QMC400 simulated controller";
    bool no_firmware = false; // 0x02 answers 0x50: only the loader runs, at 9600
    std::array<std::uint32_t, 4> processor_serial{0x51A0001, 0x51A0002, 0x51A0003, 0x51A0004};
    std::uint32_t extra_presence_bits = 0; // ORed into the 0x05 word (0x100: extended I/O)

    Hardware found = default_hardware();
    Hardware configured = default_hardware();

    std::array<Axis, 4> axes{};

    // Operating mode.
    std::uint32_t control_word = 0x00000001; // 0x06 / 0x07
    std::uint32_t start_program_a = 0;       // 0x0A / 0x0B
    std::uint32_t start_program_b = 0;       // 0x0C / 0x0D

    // Programs: the bytes of the compiled object, lines of 20 bytes.
    std::map<int, std::vector<std::uint8_t>> programs;
    int selected_program = 0; // 0x82
    ProgramDebug debug;

    // Position list, 100 positions of four controller floats (also the position registers).
    std::array<std::array<std::uint32_t, 4>, 100> positions{};
    int selected_position = 0; // 0x90

    std::array<long, 100> registers{};       // 0x63 / 0x64
    std::map<int, std::uint32_t> io_records; // 0x5B / 0x5C (flags are records 4 and 5)
    std::map<int, long> io_image;            // 0xD7 / 0xD8 indexed values
    // Fieldbus station data: read opcode -> index. A PROFIBUS-DP station starts at an address its
    // own limits (1..125) take, so what is read can be written back.
    std::map<int, std::map<int, long>> station{{0xE0, {{0, 3}}}};
    std::uint32_t fieldbus_profile = 1; // 0x00 at address F
    double fieldbus_baud = 1500;        // 0x08 at address F
    std::uint32_t fieldbus_state = 0;   // 0x0A at address F

    // Errors.
    std::uint32_t pending_error = 0;         // 0xDB; every answer carries 'F' while it is set
    std::deque<std::uint32_t> error_history; // newest first, 0xDB with n
    Clock::time_point ready_at{};            // 0xFD 0 reports busy (bit 0x10000) until then

    bool test_mode = false;                // 0x5D / 0x5E, reported by 0xFD 5
    bool dialog_mode = false;              // 0xF7
    std::map<int, std::uint32_t> fc_words; // 0xFC
    Commissioning commissioning;           // identification, calibration, stepper runs, valve test
    bool full_restart_armed = false;       // 0xF9

    // Firmware loading.
    bool loader = false; // after 0xF4
    bool slave_loader = false;
    std::vector<std::uint8_t> master_image; // payload of the last master image received
    std::vector<std::uint8_t> slave_image;
    bool master_started = false, slave_started = false; // a first header arrived (its payload may be empty)
    bool image_sum_ok = false;
    std::vector<std::uint8_t> fieldbus_image; // 0x7FFF bytes while the fieldbus loader runs
    bool fieldbus_loader = false;
    int fieldbus_address = 0;
    // The loader's side of it (loader.cpp).
    bool slave_loader_armed = false;          // 0xF4 at A: the slave's loader starts with the next restart
    std::uint32_t image_version = 0;          // version word of the image being received (first header)
    std::optional<std::uint32_t> boot_master; // a complete, sound master image boots at the next restart
    std::optional<std::uint32_t> boot_slave;
    int images_received = 0; // complete master and slave images, sound or not
    bool image_complete = false;

    // Timing of the controller itself.
    int restart_ms = 1500;        // unresponsive after a restart (0xFF)
    int reset_busy_ms = 100;      // 0xFD 0 busy after a reset (0xC6)
    int slow_command_ms = 200;    // erase of the fieldbus loader (F19)
    int record_timeout_ms = 1000; // a transfer waiting longer for the next record or ACK ends

    // Trace memory per axis in words: a recording ends when its samples fill it.
    std::size_t trace_memory_words = 4096;

    // Helpers.
    int firmware() const { return static_cast<int>(version & 0xFFF); }
    bool axis_present(int i) const { return i >= 0 && i < 4 && found.axis_module[i] != 0; }
    void raise_error(std::uint32_t code);
    // Clears the pending error; false when it cannot be acknowledged and needs a reset.
    bool acknowledge_error();
    void reset_error(Clock::time_point now);
    void restart(Clock::time_point now); // what a power cycle leaves behind
    // loader.cpp: what a firmware block does to the loader, and what the restart boots
    bool loader_commit_block(bool slave, const std::vector<std::uint8_t>& block, std::string& note);
    void loader_abandoned();
    void loader_restart();
    std::vector<std::uint32_t> program_words(int n) const;
    std::uint32_t program_base(int n) const; // address of the code word of line 0
    int program_lines(int n) const;
    std::uint32_t memory_word(std::uint32_t address) const; // 0xF0
    std::vector<std::uint8_t> directory_bytes() const;      // 0xA8
    std::vector<std::uint8_t> position_bytes() const;       // 0xA6
    void set_position_bytes(const std::vector<std::uint8_t>& b);
    void make_trace_dump(int axis);
    void advance(Clock::time_point now); // moves jogging axes
    // Carries out line `line` of the debugged program and sets the next line.
    void execute_line(int line);
    Clock::time_point last_advance{};
};

// Error numbers the model raises itself.
constexpr std::uint32_t kErrorConfigMismatch = 0x4001; // class 1, group 4
// A program object the controller refuses; the program number goes into bits 20..27.
constexpr std::uint32_t kErrorProgramFault = 0x2008;
inline std::uint32_t program_fault(int program)
{
    return kErrorProgramFault | (static_cast<std::uint32_t>(program & 0xFF) << 20);
}

} // namespace sim
