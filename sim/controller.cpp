/*
 * Plays the controller's end of the serial line. Received bytes pass through a state machine with
 * three modes: command lines are gathered, parsed, run against the model through the opcode table
 * and answered, and a reply that announces a list switches to upload or download, where records
 * are acknowledged one by one. Answers are queued as segments; next_segment hands them out, and
 * segment_sent then applies their baud change, restart or line cut. tick ends stalled transfers,
 * and injected faults are looked up at fixed points of this path. One mutex guards the shared
 * state; the internal steps expect it to be held.
 */
#include "sim/controller.h"

#include <algorithm>
#include <cstdio>

#include "sim/trace.h"

namespace sim
{

namespace
{

// Two upper-case digits per byte without a separator: the bytes 10 and 255 give "0AFF".
std::string hex_bytes(const std::uint8_t* p, std::size_t n)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < n; ++i)
    {
        std::snprintf(buf, sizeof buf, "%02X", p[i]);
        s += buf;
    }
    return s;
}

const char* list_name(ListKind k)
{
    switch (k)
    {
    case ListKind::Program:
        return "program";
    case ListKind::PositionList:
        return "position list";
    case ListKind::Directory:
        return "program directory";
    case ListKind::Trace:
        return "trace list";
    case ListKind::MasterImage:
        return "master firmware block";
    case ListKind::SlaveImage:
        return "slave firmware block";
    default:
        return "list";
    }
}

// Refusals in a row after which an upload is given up; an ACK sets the count back to 0. The log
// text in handle_upload_byte spells the number out and has to change with it.
constexpr int kMaxNaks = 10;

// A fault on the commands `m` matches, or on the record `record` of the next transfer.
Fault make_fault(FaultKind kind, Match m, int record, int times)
{
    Fault f;
    f.kind = kind;
    f.match = m;
    f.record = record;
    f.times = times;
    return f;
}

// Record -1 marks a fault that is tied to a command and not to a numbered record.
Fault command_fault(FaultKind kind, Match m, int times)
{
    return make_fault(kind, m, -1, times);
}

Fault record_fault(FaultKind kind, int record, int times)
{
    return make_fault(kind, Match{}, record, times);
}

// The sequence number is left out here, since log_entry assigns it when the entry is stored.
LogEntry entry(Clock::time_point t, LogKind kind, std::string text, std::string note)
{
    LogEntry e;
    e.time = t;
    e.kind = kind;
    e.text = std::move(text);
    e.note = std::move(note);
    return e;
}

// A fault that acts now: counted, and gone once it has acted as often as it should.
template <class Faults, class It> Fault use_fault(Faults& faults, It it)
{
    // Copied first, because the erase below destroys the element that `it` points at.
    Fault f = it->f;
    // A negative `times` keeps the fault for good. With 2, `done` reaches 2 at the second use and
    // the fault is erased.
    if (it->f.times >= 0 && ++it->done >= it->f.times)
        faults.erase(it);
    return f;
}

} // namespace

Fault Fault::no_answer(Match m, int times)
{
    return command_fault(FaultKind::NoAnswer, m, times);
}
Fault Fault::garbled_echo(Match m, int times)
{
    return command_fault(FaultKind::GarbledEcho, m, times);
}
Fault Fault::nak(Match m, int times)
{
    return command_fault(FaultKind::Nak, m, times);
}
// The command itself is carried out at once; only its answer is held back by `d`.
Fault Fault::delayed(std::chrono::milliseconds d, Match m, int times)
{
    Fault f = command_fault(FaultKind::Delay, m, times);
    f.delay = d;
    return f;
}
// Answers with the digit in place of running the command, so the model stays as it was.
Fault Fault::status_digit(int digit, Match m, int times)
{
    Fault f = command_fault(FaultKind::Status, m, times);
    f.status = digit;
    return f;
}
// Unlike status_digit, this acts after the handler has run, so the model has changed although the
// answer shows another status.
Fault Fault::done_with_status(int digit, Match m, int times)
{
    Fault f = command_fault(FaultKind::DoneStatus, m, times);
    f.status = digit;
    return f;
}
Fault Fault::record_nak(int record, int times)
{
    return record_fault(FaultKind::RecordNak, record, times);
}
Fault Fault::record_bad_crc(int record, int times)
{
    return record_fault(FaultKind::RecordBadCrc, record, times);
}
// A negative record is raised to 0, because for a cut the sign decides the sort: negative means a
// cut in an answer, 0 or more a cut at that record.
Fault Fault::cut_at_record(int record)
{
    return record_fault(FaultKind::CutLine, record < 0 ? 0 : record, 1);
}
// With a negative `after_bytes` the line dies before the command is carried out. With 0 or more
// the command runs and its answer is cut to that many bytes.
Fault Fault::cut_in_answer(Match m, int after_bytes)
{
    Fault f = command_fault(FaultKind::CutLine, m, 1);
    f.after_bytes = after_bytes;
    return f;
}

Controller::Controller(Model model, LineSettings line)
    : model_(std::move(model)), table_(OpcodeTable::standard()), line_(line)
{
}

// The copy is made under the lock, so it shows one consistent state and does not follow later
// changes.
Model Controller::snapshot() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return model_;
}

void Controller::raise_error(std::uint32_t code)
{
    std::lock_guard<std::mutex> lock(mu_);
    model_.raise_error(code);
}

std::uint32_t Controller::pending_error() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return model_.pending_error;
}

void Controller::set_opcode(OpcodeInfo info)
{
    std::lock_guard<std::mutex> lock(mu_);
    table_.set(std::move(info));
}

std::vector<std::pair<int, std::string>> Controller::opcodes() const
{
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::pair<int, std::string>> v;
    for (const OpcodeInfo* r : table_.rows())
        v.emplace_back(r->opcode, r->name);
    return v;
}

LineSettings Controller::line() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return line_;
}

void Controller::set_line(LineSettings s)
{
    std::lock_guard<std::mutex> lock(mu_);
    line_ = s;
}

// The wait is added to the arrival time of a command line or a downloaded record. Further upload
// records do not wait for it; they may go out as soon as the acknowledge is in.
void Controller::set_turnaround(std::chrono::microseconds t)
{
    std::lock_guard<std::mutex> lock(mu_);
    turnaround_ = t;
}

std::vector<LogEntry> Controller::log() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return log_;
}

std::vector<std::string> Controller::commands() const
{
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> v;
    for (const auto& e : log_)
        if (e.kind == LogKind::Command)
            v.push_back(e.text);
    return v;
}

void Controller::clear_log()
{
    std::lock_guard<std::mutex> lock(mu_);
    log_.clear();
}

// 0 means no limit. A lower limit takes effect when the next entry is stored, not here.
void Controller::set_log_limit(std::size_t n)
{
    std::lock_guard<std::mutex> lock(mu_);
    log_limit_ = n;
}

// The predicate runs with the lock held, so it must not call a locking method of this class, or it
// would block itself. It is tried once before waiting and again after each notification; on
// timeout the result is its last verdict.
bool Controller::wait_for(const std::function<bool(const std::vector<LogEntry>&)>& pred,
                          std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mu_);
    return log_cv_.wait_for(lock, timeout, [&] { return pred(log_); });
}

// Counts the commands held in the log at that moment, so entries that were cleared or trimmed away
// no longer count.
bool Controller::wait_for_commands(std::size_t n, std::chrono::milliseconds timeout) const
{
    return wait_for(
        [n](const std::vector<LogEntry>& l)
        {
            return static_cast<std::size_t>(std::count_if(
                       l.begin(), l.end(), [](const LogEntry& e) { return e.kind == LogKind::Command; })) >=
                   n;
        },
        timeout);
}

// The whole line must match. A command that is already in the log satisfies the wait at once.
bool Controller::wait_for_command(const std::string& text, std::chrono::milliseconds timeout) const
{
    return wait_for(
        [&text](const std::vector<LogEntry>& l)
        { return std::any_of(l.begin(), l.end(), [&text](const LogEntry& e) { return e.text == text; }); },
        timeout);
}

// Faults are searched in the order they were added, so of two that match the same command the
// earlier one acts first.
void Controller::inject(const Fault& f)
{
    std::lock_guard<std::mutex> lock(mu_);
    faults_.push_back(ActiveFault{f});
}

void Controller::clear_faults()
{
    std::lock_guard<std::mutex> lock(mu_);
    faults_.clear();
}

std::size_t Controller::active_faults() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return faults_.size();
}

// Segments still waiting are lost. Bytes received from now on are only logged as noise, until
// restore_line.
void Controller::cut_line()
{
    std::lock_guard<std::mutex> lock(mu_);
    dead_ = true;
    out_.clear();
}

// The line comes back in command mode without half-received text or a half-done transfer; model,
// faults and log are kept.
void Controller::restore_line()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(mu_);
        dead_ = false;
        mode_ = Mode::Command;
        xfer_ = Transfer{};
        linebuf_.clear();
        overlong_ = false;
        hook = hook_;
    }
    // Called on a copy after the lock is released, so here the hook may call back into this
    // object.
    if (hook)
        hook();
}

bool Controller::line_dead() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return dead_;
}

void Controller::set_output_hook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(mu_);
    hook_ = std::move(hook);
}

bool Controller::has_output() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return !out_.empty();
}

// The caller sends the segment and then reports it through segment_sent; without that report its
// baud change, restart or cut never takes effect.
std::optional<Segment> Controller::next_segment()
{
    std::lock_guard<std::mutex> lock(mu_);
    if (out_.empty() || dead_)
        return std::nullopt;
    Segment s = std::move(out_.front());
    out_.pop_front();
    return s;
}

// The hook runs here with the lock held, so on this path it must not call a method that takes the
// lock.
void Controller::queue(Segment s)
{
    out_.push_back(std::move(s));
    if (hook_)
        hook_();
}

void Controller::log_entry(LogEntry e)
{
    // Runs of noise become one entry, so that a flood of garbage does not grow the log.
    if (e.kind == LogKind::Noise && !log_.empty() && log_.back().kind == LogKind::Noise &&
        log_.back().note == e.note)
    {
        // The merged entry keeps the time and number of the first byte. Its text stops growing
        // once it has reached 256 characters.
        if (log_.back().text.size() < 256)
            log_.back().text += e.text;
        log_cv_.notify_all();
        return;
    }
    // Numbers go on counting when the log is cleared or trimmed, so a gap shows that entries are
    // gone.
    e.seq = ++log_seq_;
    log_.push_back(std::move(e));
    // Trimming waits for a quarter of slack, so that old entries are not moved up at each new one.
    // With a limit of 1000 the log grows to 1250, and the next entry cuts it to the newest 1000.
    if (log_limit_ && log_.size() > log_limit_ + log_limit_ / 4)
        log_.erase(log_.begin(), log_.end() - static_cast<std::ptrdiff_t>(log_limit_));
    log_cv_.notify_all();
}

// Stands for `n` characters sent with settings unlike the controller's. A running transfer is left
// as it is.
void Controller::receive_noise(std::size_t n, const LineSettings& peer, Clock::time_point t)
{
    std::lock_guard<std::mutex> lock(mu_);
    char note[96];
    std::snprintf(note, sizeof note, "settings differ: line %d %c, controller %d %c", peer.baud, peer.parity,
                  line_.baud, line_.parity);
    log_entry(entry(t, LogKind::Noise, std::string(n, '?'), note));
    // A character garbled by a wrong rate also breaks the command being typed.
    linebuf_.clear();
}

// Returns the first fault of the wanted kinds that fits address, opcode and argument, and counts
// it as used. An empty argument in the fault fits every command.
std::optional<Fault> Controller::take_command_fault(const Request& req,
                                                    std::initializer_list<FaultKind> kinds)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it)
    {
        if (std::find(kinds.begin(), kinds.end(), it->f.kind) == kinds.end())
            continue;
        // A cut tied to a record is left for take_record_fault.
        if (it->f.kind == FaultKind::CutLine && it->f.record >= 0)
            continue;
        if (!it->f.match.matches(req.address, req.opcode) ||
            (!it->f.argument.empty() && it->f.argument != req.arg))
            continue;
        // The first `skip` matching commands pass: with 2, the third one is hit.
        if (it->skipped < it->f.skip)
        {
            ++it->skipped;
            continue;
        }
        return use_fault(faults_, it);
    }
    return std::nullopt;
}

// Record 0 is the header of a list. A fault without a record number fits whichever record comes
// next, and only such a fault honours `skip`.
std::optional<Fault> Controller::take_record_fault(FaultKind kind, std::size_t index)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it)
    {
        if (it->f.kind != kind)
            continue;
        if (kind == FaultKind::CutLine && it->f.record < 0)
            continue; // a cut in an answer
        if (it->f.record >= 0 && static_cast<std::size_t>(it->f.record) != index)
            continue;
        if (it->f.record < 0 && it->skipped < it->f.skip)
        {
            ++it->skipped;
            continue;
        }
        return use_fault(faults_, it);
    }
    return std::nullopt;
}

void Controller::receive(std::uint8_t b, Clock::time_point t)
{
    std::lock_guard<std::mutex> lock(mu_);
    // While the line is dead or the controller restarts, bytes reach neither the command text nor
    // a transfer.
    if (dead_ || t < offline_until_)
    {
        log_entry(entry(t, LogKind::Noise, hex_bytes(&b, 1), dead_ ? "line dead" : "restarting"));
        return;
    }
    switch (mode_)
    {
    case Mode::Download:
        handle_download_byte(b, t);
        return;
    case Mode::Upload:
        handle_upload_byte(b, t);
        return;
    case Mode::Command:
        command_byte(b, t);
        return;
    }
}

void Controller::command_byte(std::uint8_t b, Clock::time_point t)
{
    if (b == '\n' && last_was_cr_)
    { // CR LF counts as one end
        last_was_cr_ = false;
        return;
    }
    // Updated for every byte, so only a line feed directly after a carriage return is swallowed.
    last_was_cr_ = b == '\r';
    if (b == '\r' || b == '\n')
    {
        std::string text;
        // The swap empties the buffer before the line is handled. The overlong flag is cleared
        // only afterwards, because handle_line still reads it.
        text.swap(linebuf_);
        handle_line(text, t);
        overlong_ = false;
        return;
    }
    // Without command text before it, an acknowledge is a leftover of a finished transfer or
    // noise, and must not become the start of the next command.
    if (linebuf_.empty() && !overlong_ && (b == kAck || b == kNak))
    {
        log_entry(entry(t, LogKind::Byte, hex_bytes(&b, 1), "outside a transfer, ignored"));
        return;
    }
    // A line of 79 characters is accepted; the 80th marks it as too long.
    if (linebuf_.size() >= 79)
        overlong_ = true;
    // a refused line is still logged whole, up to a limit against endless noise
    if (linebuf_.size() < 4096)
        linebuf_ += static_cast<char>(b);
}

// The answer is the first three characters of the command, one status character, the values and a
// carriage return: "1D1" with status 0 and the value 12.5 gives "1D1012.5". A pending error shows
// as F only when the status is 0; another status takes precedence over it.
std::string Controller::compose(const Request& r, const Reply& rep) const
{
    std::string s = r.text.substr(0, 3);
    if (rep.status == 15 || (rep.status == 0 && model_.pending_error != 0))
        s += 'F';
    else
        s += static_cast<char>('0' + std::clamp(rep.status, 0, 9));
    s += rep.values;
    s += '\r';
    return s;
}

// Checks run from the line inwards: length, syntax, faults that keep the command from running,
// then the unit. Only after these does the handler touch the model, and the faults that merely
// spoil the answer follow it.
void Controller::handle_line(const std::string& text, Clock::time_point t)
{
    LogEntry e = entry(t, LogKind::Command, text, {});
    Segment seg;
    seg.not_before = t + turnaround_;
    // Moves both the log entry and the segment away, so it may be called only once per line.
    auto answer = [&](std::string bytes, const char* note)
    {
        const std::string nak(1, static_cast<char>(kNak));
        if (bytes == nak)
            e.reply = "NAK";
        else if (bytes == nak + "\r")
            e.reply = "NAK CR";
        else
            e.reply = bytes.substr(0, bytes.size() && bytes.back() == '\r' ? bytes.size() - 1 : bytes.size());
        if (note)
            e.note = note;
        seg.bytes = std::move(bytes);
        queue(std::move(seg));
        log_entry(std::move(e));
    };
    const std::string nak_cr = std::string(1, static_cast<char>(kNak)) + "\r";

    if (overlong_)
        return answer(nak_cr, "too long");
    // An empty line is answered by a bare NAK, whereas the other refusals add a carriage return.
    if (text.empty())
        return answer(std::string(1, static_cast<char>(kNak)), "empty line");
    auto req = parse_command(text, is_extended_opcode);
    if (!req)
        return answer(nak_cr, "not understood");
    e.address = req->address;
    e.opcode = req->opcode;
    e.argument = req->arg;

    std::optional<Fault> cut = take_command_fault(*req, {FaultKind::CutLine});
    // A cut without a byte count leaves no answer and keeps the command from running. Otherwise
    // `cut` is kept until the answer has been composed.
    if (cut && cut->after_bytes < 0)
    {
        dead_ = true;
        out_.clear();
        e.note = "fault: line cut";
        log_entry(std::move(e));
        return;
    }
    if (auto f = take_command_fault(*req, {FaultKind::NoAnswer, FaultKind::Nak, FaultKind::Status}))
    {
        if (f->kind == FaultKind::NoAnswer)
        {
            e.note = "fault: no answer";
            log_entry(std::move(e));
            return;
        }
        if (f->kind == FaultKind::Nak)
            return answer(nak_cr, "fault: NAK");
        Reply rep = Reply::status_only(f->status);
        return answer(compose(*req, rep), "fault: status");
    }

    // Which unit the address names, for this opcode.
    const OpcodeInfo* info = table_.find(req->opcode);
    Reply rep;
    std::string note;
    bool unit_ok = info != nullptr;
    if (info)
    {
        const int a = req->address;
        // Address 1 names both the controller and the first axis. The controller takes precedence
        // if the opcode allows it; a handler that also serves axes then finds axis 0 set.
        if (a == 1 && (info->units & kUnitController))
        {
            req->unit = kUnitController;
            if (info->units & kUnitAxis)
                req->axis = 0;
        }
        else if ((a == 1 || a == 2 || a == 4 || a == 8) && (info->units & kUnitAxis))
        {
            req->unit = kUnitAxis;
            // Axis addresses carry one bit per axis: 1, 2, 4 and 8 become the indexes 0 to 3.
            req->axis = a == 1 ? 0 : a == 2 ? 1 : a == 4 ? 2 : 3;
            unit_ok = model_.axis_present(req->axis);
            if (!unit_ok)
                note = "no such axis";
        }
        else if (a == 0xA && (info->units & kUnitSlave))
        {
            req->unit = kUnitSlave;
            unit_ok = model_.found.has_module(kAxisModule);
            if (!unit_ok)
                note = "no axis-interface module";
        }
        else if (a == 0xF && (info->units & kUnitFieldbus))
        {
            req->unit = kUnitFieldbus;
            unit_ok = std::any_of(model_.found.slot.begin(), model_.found.slot.end(), is_fieldbus);
            if (!unit_ok)
                note = "no fieldbus module";
        }
        else
        {
            unit_ok = false;
            note = "opcode not for this address";
        }
    }
    else
    {
        note = "unknown opcode";
    }
    if (!unit_ok)
    {
        rep = Reply::status_only(kStatusNotPossible);
    }
    else
    {
        trace_sample(model_, t); // the traces see the motion up to this command
        Context ctx{model_, t};
        rep = info->handler(ctx, *req);
    }
    // The command has run by now; it just gets no segment.
    if (rep.silent)
    {
        e.note = "no answer";
        log_entry(std::move(e));
        return;
    }
    if (rep.nak)
        return answer(nak_cr, "argument not understood");
    if (auto f = take_command_fault(*req, {FaultKind::DoneStatus}))
    {
        // the command took effect; only the answer tells of the status
        rep = Reply::status_only(f->status);
        note = "fault: carried out, status";
    }

    std::string bytes = compose(*req, rep);
    if (take_command_fault(*req, {FaultKind::GarbledEcho}))
    {
        // The second character of the echo is swapped for F, or for E if it was F already, so it
        // always differs from the command sent.
        bytes[1] = bytes[1] == 'F' ? 'E' : 'F';
        note = "fault: garbled echo";
    }
    if (auto f = take_command_fault(*req, {FaultKind::Delay}))
    {
        seg.not_before += f->delay;
        note = "fault: delayed";
    }
    seg.not_before += rep.delay;
    seg.switch_baud = rep.switch_baud;
    seg.restart = rep.restart;
    bool starts_list = rep.upload != ListKind::None || rep.download != ListKind::None;
    if (cut)
    {
        // The minimum keeps resize from padding a short answer. An answer cut short must not
        // switch the baud rate, restart the controller or open a transfer either.
        bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(cut->after_bytes)));
        seg.dies = true;
        seg.switch_baud = 0;
        seg.restart = false;
        starts_list = false;
        note = "fault: line cut in the answer";
    }
    // A command that was not carried out leaves the line in command mode.
    if (rep.status != 0)
        starts_list = false;
    if (starts_list)
    {
        if (!note.empty())
            note += "; ";
        note += rep.upload != ListKind::None ? "sends " : "receives ";
        note += list_name(rep.upload != ListKind::None ? rep.upload : rep.download);
    }
    // Kept aside because `answer` moves the segment away; the first upload record uses the same
    // time and is queued behind the answer.
    const Clock::time_point start = seg.not_before;
    answer(std::move(bytes), note.empty() ? nullptr : note.c_str());

    if (!starts_list)
        return;
    xfer_ = Transfer{};
    xfer_.target = rep.list_target;
    xfer_.announced_lines = rep.list_lines;
    xfer_.since = start;
    if (rep.upload != ListKind::None)
    {
        mode_ = Mode::Upload;
        xfer_.kind = rep.upload;
        xfer_.out = make_list_records(rep.upload_bytes);
        send_next_record(start);
    }
    else
    {
        mode_ = Mode::Download;
        xfer_.kind = rep.download;
        // Set for firmware blocks, whose header and padding are kept and whose loss has to be told
        // to the loader.
        xfer_.block_image = rep.download == ListKind::MasterImage || rep.download == ListKind::SlaveImage;
    }
}

// Sends the record at the current index. A repeat after a NAK comes through here as well, so each
// repeat can use up a fault again.
void Controller::send_next_record(Clock::time_point t)
{
    Record rec = xfer_.out[xfer_.index];
    Segment s;
    s.not_before = t;
    s.record = true;
    std::string note;
    if (take_record_fault(FaultKind::RecordBadCrc, xfer_.index))
    {
        // Only the copy is altered; the stored record stays intact for a repeat.
        rec[16] ^= 0x5A;
        note = "fault: bad CRC";
    }
    s.bytes.assign(reinterpret_cast<const char*>(rec.data()), rec.size());
    if (take_record_fault(FaultKind::CutLine, xfer_.index))
    {
        s.bytes.resize(kRecordSize / 2);
        s.dies = true;
        note = "fault: line cut in the record";
    }
    // The wait for an acknowledge starts in segment_sent, so time spent in the queue does not
    // count towards the timeout.
    xfer_.awaiting = false;
    if (!note.empty())
    {
        log_entry(entry(t, LogKind::Record, hex_bytes(rec.data(), rec.size()),
                        "sent record " + std::to_string(xfer_.index) + ", " + note));
    }
    queue(std::move(s));
}

void Controller::handle_upload_byte(std::uint8_t b, Clock::time_point t)
{
    if (b != kAck && b != kNak)
    {
        // The transfer is dropped first, then the byte becomes the first character of a new
        // command and is not lost.
        abandon_transfer("interrupted by a command", t);
        command_byte(b, t);
        return;
    }
    LogEntry e = entry(t, LogKind::Byte, hex_bytes(&b, 1), "for record " + std::to_string(xfer_.index));
    e.reply = b == kAck ? "ACK" : "NAK";
    log_entry(std::move(e));
    xfer_.since = t;
    if (b == kAck)
    {
        // The index moves on only with an ACK; after a NAK the same record is sent again.
        ++xfer_.index;
        xfer_.naks = 0;
        if (xfer_.index < xfer_.out.size())
        {
            send_next_record(t);
        }
        else
        {
            log_entry(entry(t, LogKind::Record, {},
                            std::string(list_name(xfer_.kind)) + " sent, " +
                                std::to_string(xfer_.out.size()) + " records"));
            mode_ = Mode::Command;
            xfer_ = Transfer{};
        }
        return;
    }
    if (++xfer_.naks >= kMaxNaks)
    {
        abandon_transfer("record refused ten times", t);
        return;
    }
    send_next_record(t);
}

// Collects bytes until a whole record is there, then checks, stores and acknowledges it. The index
// moves on only for an accepted record, so a refused one is expected again.
void Controller::handle_download_byte(std::uint8_t b, Clock::time_point t)
{
    xfer_.rx.push_back(b);
    xfer_.since = t;
    if (xfer_.rx.size() < kRecordSize)
        return;
    const std::size_t index = xfer_.index;
    LogEntry e = entry(t, LogKind::Record, hex_bytes(xfer_.rx.data(), xfer_.rx.size()),
                       "record " + std::to_string(index));
    if (take_record_fault(FaultKind::CutLine, index))
    {
        e.note += ", fault: line cut";
        log_entry(std::move(e));
        dead_ = true;
        out_.clear();
        mode_ = Mode::Command;
        // The loader hears of the loss before the transfer, and with it the kind of list, is
        // wiped.
        if (xfer_.block_image)
            model_.loader_abandoned();
        xfer_ = Transfer{};
        return;
    }
    Segment s;
    s.not_before = t + turnaround_;
    bool accept = record_crc_ok(xfer_.rx.data());
    if (!accept)
        e.note += ", CRC error";
    // Looked up only for a record with a good CRC, so a damaged one does not use up the fault.
    if (accept && take_record_fault(FaultKind::RecordNak, index))
    {
        accept = false;
        e.note += ", fault: NAK";
    }
    if (accept)
    {
        if (index == 0)
        {
            xfer_.words = header_words(xfer_.rx.data());
            // Four words fit into a record, rounded up: 10 words need 3 data records after the
            // header. With 0 words the header alone completes the list.
            xfer_.expected = (xfer_.words + 3) / 4;
            xfer_.data.clear();
            if (xfer_.block_image)
            {
                xfer_.data.assign(xfer_.rx.begin(), xfer_.rx.begin() + kRecordData); // keep the header
            }
        }
        else
        {
            // a firmware block keeps its whole records: the image sum covers the padding too
            const std::size_t limit =
                xfer_.block_image ? kRecordData * (xfer_.expected + 1) : 4u * xfer_.words;
            for (std::size_t i = 0; i < kRecordData && xfer_.data.size() < limit; ++i)
                xfer_.data.push_back(xfer_.rx[i]);
        }
        ++xfer_.index;
        xfer_.naks = 0;
    }
    else
    {
        ++xfer_.naks;
    }
    e.reply = accept ? "ACK" : "NAK";
    log_entry(std::move(e));
    // Emptied after a refusal too, so that the repeat is read from its first byte.
    xfer_.rx.clear();
    s.bytes.assign(1, static_cast<char>(accept ? kAck : kNak));
    // The index already counts the header: with 3 data records the list is complete when it
    // reaches 4.
    const bool complete = accept && xfer_.index > xfer_.expected;
    if (complete)
    {
        commit_list(t);
        // commit_list sets the kind to None after the last firmware block; it has to be read
        // before the transfer is wiped. The restart itself waits until this ACK has been sent.
        if (xfer_.kind == ListKind::None)
            s.restart = true; // last firmware block: boot it
        mode_ = Mode::Command;
        xfer_ = Transfer{};
    }
    queue(std::move(s));
}

// A list counts only once its last record has arrived; until then nothing in the model
// changes, so a broken transfer leaves the old program, list or configuration in place.
void Controller::commit_list(Clock::time_point t)
{
    LogEntry e = entry(t, LogKind::Record, {},
                       std::string(list_name(xfer_.kind)) + " received, " +
                           std::to_string(xfer_.data.size()) + " bytes");
    auto& d = xfer_.data;
    switch (xfer_.kind)
    {
    case ListKind::Program:
    {
        // An object that breaks the object format is refused: the program keeps what it held
        // and a program fault naming it is pending (it needs a reset).
        std::string why;
        const auto lines = decode_program(d, why);
        // A negative count means that no number of lines was announced, so there is nothing to
        // compare.
        if (why.empty() && xfer_.announced_lines >= 0 &&
            lines.size() != static_cast<std::size_t>(xfer_.announced_lines))
            why = std::to_string(lines.size()) + " lines, " + std::to_string(xfer_.announced_lines) +
                  " announced";
        e.note += " for program " + std::to_string(xfer_.target);
        if (!why.empty())
        {
            model_.raise_error(program_fault(xfer_.target));
            e.note += ", refused: " + why;
        }
        else if (d.empty())
        {
            // An empty list deletes the stored program.
            model_.programs.erase(xfer_.target);
        }
        else
        {
            model_.programs[xfer_.target] = d;
        }
        break;
    }
    case ListKind::PositionList:
        model_.set_position_bytes(d);
        break;
    case ListKind::Trace:
    {
        auto& tr = model_.axes[static_cast<std::size_t>(xfer_.target)].trace;
        // Four bytes make a word, lowest byte first: 78 56 34 12 becomes 0x12345678. Bytes left
        // over at the end are dropped.
        tr.config.assign(d.size() / 4, 0);
        for (std::size_t i = 0; i + 4 <= d.size(); i += 4)
            for (int k = 0; k < 4; ++k)
                tr.config[i / 4] |= static_cast<std::uint32_t>(d[i + k]) << (8 * k);
        // The recorded data belonged to the old configuration.
        tr.dump.clear();
        break;
    }
    case ListKind::MasterImage:
    case ListKind::SlaveImage:
        if (model_.loader_commit_block(xfer_.kind == ListKind::SlaveImage, d, e.note))
        {
            xfer_.kind = ListKind::None; // tells the caller to restart
            log_entry(std::move(e));
            return;
        }
        break;
    default:
        break;
    }
    log_entry(std::move(e));
}

// Ends a transfer without committing it. The kind of list is read for the log and the loader
// before the transfer is wiped.
void Controller::abandon_transfer(const char* why, Clock::time_point t)
{
    LogEntry e = entry(t, LogKind::Record, {}, std::string(list_name(xfer_.kind)) + " abandoned: " + why);
    if (xfer_.kind == ListKind::MasterImage || xfer_.kind == ListKind::SlaveImage)
        model_.loader_abandoned();
    log_entry(std::move(e));
    mode_ = Mode::Command;
    xfer_ = Transfer{};
}

// Takes effect at the end of the segment, so an answer that orders a new baud rate still goes out
// at the old one.
void Controller::segment_sent(const Segment& s, Clock::time_point end)
{
    std::lock_guard<std::mutex> lock(mu_);
    // The time allowed for an acknowledge runs from the end of the record.
    if (s.record && mode_ == Mode::Upload)
    {
        xfer_.awaiting = true;
        xfer_.since = end;
    }
    if (s.switch_baud)
        line_.baud = s.switch_baud;
    if (s.restart)
    {
        // Bytes that arrive before this time are logged as noise. The line returns at 9600 baud in
        // command mode, whatever rate was set before.
        offline_until_ = end + std::chrono::milliseconds(model_.restart_ms);
        line_.baud = 9600;
        mode_ = Mode::Command;
        linebuf_.clear();
        model_.restart(end);
    }
    if (s.dies)
    {
        dead_ = true;
        out_.clear();
        // Mode and transfer are reset at once, so tick finds nothing left to time out.
        if (mode_ != Mode::Command)
            abandon_transfer("line dead", end);
    }
}

// A download is timed from its last byte, an upload only while a sent record waits for its
// acknowledge. Command mode has no timeout, so half a command line stays until its end arrives.
void Controller::tick(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mu_);
    const auto idle = std::chrono::milliseconds(model_.record_timeout_ms);
    if (mode_ == Mode::Download && now - xfer_.since > idle)
        abandon_transfer("no further record", now);
    else if (mode_ == Mode::Upload && xfer_.awaiting && now - xfer_.since > idle)
        abandon_transfer("no acknowledge", now);
}

} // namespace sim
