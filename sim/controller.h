// The simulated controller: model, opcode table, command log and fault injection behind the
// byte stream of the serial line. It has no thread and no clock of its own: a line front end
// (sim::LineServer) feeds it the received bytes with their times and takes its output.
// Every public operation is thread-safe.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/crc16.h"
#include "sim/line.h"
#include "sim/model.h"
#include "sim/opcodes.h"
#include "sim/protocol.h"

namespace sim
{

enum class LogKind
{
    Command, // an ASCII command line (also one that was not understood)
    Record,  // a transfer record received
    Byte,    // ACK or NAK received while sending a list
    Noise,   // bytes that could not be received: settings differ, line dead, restarting
};

struct LogEntry
{
    std::uint64_t seq = 0; // 1, 2, 3 ... in order of arrival, also across a trimmed log
    Clock::time_point time;
    LogKind kind = LogKind::Command;
    std::string text; // command without its end character; records and bytes in hex
    int address = -1; // of a command that could be read
    int opcode = -1;
    std::string argument;
    std::string reply; // answer without CR; "NAK", "ACK"; empty when nothing was sent
    std::string note;  // what else happened: fault, CRC error, transfer started ...
};

// Which commands a command fault applies to.
struct Match
{
    int opcode = -1;  // -1: any
    int address = -1; // -1: any
    bool matches(int addr, int op) const
    {
        return (opcode < 0 || opcode == op) && (address < 0 || address == addr);
    }
};

enum class FaultKind
{
    NoAnswer,     // the command is lost: not executed, not answered
    GarbledEcho,  // executed; the echo of the answer is corrupted
    Nak,          // not executed; answered with NAK
    Delay,        // executed; the answer comes late by `delay`
    Status,       // not executed; answered with the status digit `status`
    DoneStatus,   // executed as usual; answered with the status digit `status` instead
    RecordNak,    // a received record is answered NAK although its CRC is right
    RecordBadCrc, // a record sent by the controller carries a wrong CRC
    CutLine,      // the line goes dead (see `record`, `after_bytes`)
};

struct Fault
{
    FaultKind kind = FaultKind::NoAnswer;
    Match match;   // command faults and CutLine without `record`
    int skip = 0;  // matching commands (records) that pass untouched first
    int times = 1; // how often the fault acts; -1 until cleared
    std::chrono::milliseconds delay{0};
    int status = 0;
    // Record faults: index of the record within the next list transfer (0 = header); -1 the
    // next record. CutLine with record >= 0: the line dies at that record of the next transfer
    // (a record being sent is cut after 9 bytes; one being received is not answered).
    int record = -1;
    // CutLine without record: the answer to the matching command is cut after this many bytes
    // (-1: the command is not answered at all) and the line is dead from then on.
    int after_bytes = -1;
    // command faults: empty for any argument, else only the command with this one ("2" of "15B2")
    std::string argument{};

    static Fault no_answer(Match m = {}, int times = 1);
    static Fault garbled_echo(Match m = {}, int times = 1);
    static Fault nak(Match m = {}, int times = 1);
    static Fault delayed(std::chrono::milliseconds d, Match m = {}, int times = 1);
    static Fault status_digit(int digit, Match m = {}, int times = 1);
    static Fault done_with_status(int digit, Match m = {}, int times = 1);
    static Fault record_nak(int record = -1, int times = 1);
    static Fault record_bad_crc(int record = -1, int times = 1);
    static Fault cut_at_record(int record);
    static Fault cut_in_answer(Match m, int after_bytes);
};

// One piece of output for the line: the front end sends its bytes paced at the line rate,
// not before `not_before`, and reports when the last one went out.
struct Segment
{
    std::string bytes;
    Clock::time_point not_before{};
    int switch_baud = 0;  // then switch the controller's line to this rate
    bool restart = false; // then restart
    bool dies = false;    // then the line is dead
    bool record = false;  // a transfer record
};

class Controller
{
public:
    explicit Controller(Model model = Model{}, LineSettings line = {});

    // ---- state model
    template <class F> auto with_model(F&& f)
    {
        std::lock_guard<std::mutex> lock(mu_);
        return f(model_);
    }
    Model snapshot() const;
    void raise_error(std::uint32_t code); // a pending error: answers carry 'F'
    std::uint32_t pending_error() const;

    // ---- the opcode table (replace or add rows to grow the command set)
    void set_opcode(OpcodeInfo info);
    std::vector<std::pair<int, std::string>> opcodes() const;

    // ---- the controller's own line settings
    LineSettings line() const;
    void set_line(LineSettings s);
    // Time between the end of a command and the start of its answer (default 0).
    void set_turnaround(std::chrono::microseconds t);

    // ---- command log
    std::vector<LogEntry> log() const;
    std::vector<std::string> commands() const; // texts of the commands, in order of arrival
    void clear_log();
    // Keeps only the newest n entries (0: all, the default); for long runs of tamsim.
    void set_log_limit(std::size_t n);
    // Waits until pred(log) holds or the timeout passes; true when it holds.
    bool wait_for(const std::function<bool(const std::vector<LogEntry>&)>& pred,
                  std::chrono::milliseconds timeout) const;
    bool wait_for_commands(std::size_t n, std::chrono::milliseconds timeout) const;
    // Waits until an entry of exactly this text is logged.
    bool wait_for_command(const std::string& text, std::chrono::milliseconds timeout) const;

    // ---- fault injection
    void inject(const Fault& f);
    void clear_faults();
    std::size_t active_faults() const;
    void cut_line();     // dead at once: nothing in, nothing out
    void restore_line(); // alive again, in command mode; an open transfer is dropped
    bool line_dead() const;

    // ---- for line front ends
    // A byte received completely at time t while the tool's settings match the controller's.
    void receive(std::uint8_t b, Clock::time_point t);
    // Bytes that arrived but could not be understood (settings differ).
    void receive_noise(std::size_t n, const LineSettings& peer, Clock::time_point t);
    std::optional<Segment> next_segment();
    void segment_sent(const Segment& s, Clock::time_point end);
    void tick(Clock::time_point now);
    bool has_output() const;
    // Woken when output is queued or the line changes; the front end waits on it.
    void set_output_hook(std::function<void()> hook);

private:
    enum class Mode
    {
        Command,
        Download,
        Upload
    };

    struct Transfer
    {
        ListKind kind = ListKind::None;
        int target = 0;
        std::vector<Record> out;      // upload: records to send
        std::size_t index = 0;        // record being sent / received (0 = header)
        int naks = 0;                 // NAKs for the current record
        bool awaiting = false;        // upload: the record went out, waiting for ACK/NAK
        Clock::time_point since{};    // last activity
        std::vector<std::uint8_t> rx; // download: bytes of the record being received
        std::uint32_t words = 0;      // download: announced by the header
        std::size_t expected = 0;     // download: data records
        std::vector<std::uint8_t> data;
        bool block_image = false;  // firmware: header bytes per block
        long announced_lines = -1; // program: the line count of its announcement
    };

    struct ActiveFault
    {
        Fault f;
        int skipped = 0;
        int done = 0;
    };

    void command_byte(std::uint8_t b, Clock::time_point t);
    void handle_line(const std::string& text, Clock::time_point t);
    void handle_download_byte(std::uint8_t b, Clock::time_point t);
    void handle_upload_byte(std::uint8_t b, Clock::time_point t);
    void send_next_record(Clock::time_point t);
    void queue(Segment s);
    void log_entry(LogEntry e);
    void abandon_transfer(const char* why, Clock::time_point t);
    // Takes the first fault of one of `kinds` that applies; counts it.
    std::optional<Fault> take_command_fault(const Request& req, std::initializer_list<FaultKind> kinds);
    std::optional<Fault> take_record_fault(FaultKind kind, std::size_t index);
    void commit_list(Clock::time_point t);
    std::string compose(const Request& r, const Reply& rep) const;

    mutable std::mutex mu_;
    mutable std::condition_variable log_cv_;
    Model model_;
    OpcodeTable table_;
    LineSettings line_;
    std::chrono::microseconds turnaround_{0};

    Mode mode_ = Mode::Command;
    std::string linebuf_;
    bool overlong_ = false;
    bool last_was_cr_ = false;
    Transfer xfer_;

    std::deque<Segment> out_;
    bool dead_ = false;
    Clock::time_point offline_until_{};

    std::vector<LogEntry> log_;
    std::uint64_t log_seq_ = 0;
    std::size_t log_limit_ = 0;
    std::vector<ActiveFault> faults_;
    std::function<void()> hook_;
};

} // namespace sim
