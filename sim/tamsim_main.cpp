// tamsim: serves the simulated QMC400 controller on a pseudo-terminal, prints the device
// path on stdout and runs until SIGINT or SIGTERM.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include "sim/pty_server.h"

namespace
{

// The stream is the caller's choice: stdout for --help, stderr after an unknown option.
void usage(FILE* f)
{
    std::fputs(
        "usage: tamsim [options]\n"
        "  --baud N          the controller's baud rate at start (9600)\n"
        "  --parity n|e|o    the controller's parity (e)\n"
        "  --firmware HEX    firmware version, such as 463 (490)\n"
        "  --modules LIST    module codes of rack slots 1..5, such as 12,11,7 (12,1)\n"
        "  --io-module       adds a digital I/O module (code 2) in the first free slot, for the I/O windows\n"
        "  --axes LIST       module of axes X,Y,Z,U: 0, 11, 12, 13 or 15 (15,15,12,0)\n"
        "  --error HEX       a pending controller error at start\n"
        "  --no-firmware     only the loader runs: the version query answers 0x50 until firmware is loaded\n"
        "  --restart-ms N    time the controller needs to restart (1500)\n"
        "  --link PATH       also make PATH a symbolic link to the device\n"
        "  --line-faults S   a random line fault about every S seconds: an answer lost, garbled,\n"
        "                    refused, late or with a wrong status digit, a record refused or damaged,\n"
        "                    or the line dead for a few seconds (each one named on stderr)\n"
        "  --seed N          the seed of the line faults (by default the clock's, named on stderr)\n"
        "  --log             print every command and its answer on stderr\n"
        "  --opcodes         print the opcode table and exit\n"
        "  --help            this text\n",
        f);
}

// Treats the terminating zero like a comma, so the last item passes the same checks as the others.
// "12,11,7" gives three numbers; an empty string, "12,,7" and "12," fail on the empty item. After
// a failure, out may hold the items read so far.
bool parse_list(const char* s, std::vector<int>& out)
{
    out.clear();
    std::string cur;
    for (const char* p = s;; ++p)
    {
        if (*p == ',' || *p == 0)
        {
            if (cur.empty())
                return false;
            char* end = nullptr;
            const long v = std::strtol(cur.c_str(), &end, 10);
            // A character left over after the number, as in "12a", makes *end non-zero.
            if (*end || v < 0 || v > 15)
                return false;
            out.push_back(static_cast<int>(v));
            cur.clear();
            if (*p == 0)
                break;
        }
        else
        {
            cur += *p;
        }
    }
    return true;
}

const char* kind_name(sim::LogKind k)
{
    switch (k)
    {
    case sim::LogKind::Command:
        return "cmd";
    case sim::LogKind::Record:
        return "rec";
    case sim::LogKind::Byte:
        return "byte";
    case sim::LogKind::Noise:
        return "noise";
    }
    return "?";
}

// Random line faults for long runs against the tool: one at a time, each acting on the next
// command or transfer; a dead line comes back after a few seconds, as a cable plugged in again.
class LineFaults
{
public:
    // every_s must be above 0, which main checks. An equal seed repeats the sequence of random
    // numbers, but which fault each one leads to also depends on the state of the line at each
    // tick.
    LineFaults(double every_s, std::uint64_t seed) : every_(every_s), rng_(seed) {}

    // Expects a call about every 100 ms. A dead line is handled first, then a fault still pending;
    // only when neither exists may a new fault be drawn, which keeps them to one at a time.
    void tick(sim::Controller& c, std::chrono::steady_clock::time_point now)
    {
        if (c.line_dead())
        {
            // The default time point means that this outage has no end set yet. The 1 to 5 seconds
            // therefore count from the first tick that sees the line dead, not from the moment the
            // fault was injected.
            if (dead_until_ == std::chrono::steady_clock::time_point{})
                dead_until_ = now + std::chrono::milliseconds(pick(1000, 5000));
            if (now >= dead_until_)
            {
                c.restore_line();
                dead_until_ = {};
                std::fprintf(stderr, "tamsim: line fault: the line is alive again\n");
            }
            return;
        }
        // Forgets an end time left over if the line came back by some other way; otherwise the
        // next outage would find it already past and end at once.
        dead_until_ = {};
        if (c.active_faults() != 0)
        {
            // a fault the tool's commands did not meet soon (a record fault after its transfer
            // ended) goes, so that the next one can come
            if (now - since_ > std::chrono::seconds(10))
                c.clear_faults();
            return;
        }
        // ticks of 100 ms: one fault about every `every_` seconds
        if (std::uniform_real_distribution<double>(0, every_ * 10)(rng_) >= 1.0)
            return;
        // For every_ = 30 the draw above lies between 0 and 300 and falls below 1 in about one
        // tick of 300, which is 30 seconds on average. The time kept here starts the 10 second
        // limit for an unmet fault.
        since_ = now;
        // a record fault while a transfer is under way, to meet its next record: a received one
        // (a download) or one the controller sends (an upload, the tool's ACK logged)
        const std::vector<sim::LogEntry> log = c.log();
        // The test for an empty log comes first, and down and up depend on recent, so back() is
        // not called on an empty log.
        const bool recent = !log.empty() && now - log.back().time < std::chrono::seconds(1);
        const bool down = recent && log.back().kind == sim::LogKind::Record;
        const bool up = recent && log.back().kind == sim::LogKind::Byte;
        const char* what = "";
        int kind = pick(0, 7);
        // During a transfer about half of the faults become record faults; the rest keep the kind
        // drawn from 0 to 7. Kinds 8 and 9 can come only from here.
        if ((down || up) && pick(0, 1))
            kind = down ? 8 : 9;
        switch (kind)
        {
        case 0:
            c.inject(sim::Fault::no_answer());
            what = "the next answer is lost";
            break;
        case 1:
            c.inject(sim::Fault::garbled_echo());
            what = "the next answer's echo is garbled";
            break;
        case 2:
            c.inject(sim::Fault::nak());
            what = "the next command is refused (NAK)";
            break;
        case 3:
            c.inject(sim::Fault::delayed(std::chrono::milliseconds(pick(200, 3000))));
            what = "the next answer is late";
            break;
        case 4:
            c.inject(sim::Fault::status_digit(pick(1, 9)));
            what = "the next command is answered with a status digit, not executed";
            break;
        case 5:
            c.inject(sim::Fault::done_with_status(pick(1, 9)));
            what = "the next command is executed and answered with a status digit";
            break;
        case 6:
            c.inject(sim::Fault::cut_in_answer({}, pick(-1, 6)));
            what = "the line dies in the next answer";
            break;
        // Unlike the injected kinds, this one acts at once instead of waiting for a command, and
        // the dead-line branch of a later tick ends it.
        case 7:
            c.cut_line();
            what = "the line dies now";
            break;
        case 8:
            c.inject(sim::Fault::record_nak());
            what = "the next record received is refused";
            break;
        default:
            c.inject(sim::Fault::record_bad_crc());
            what = "the next record sent carries a wrong CRC";
            break;
        }
        std::fprintf(stderr, "tamsim: line fault: %s\n", what);
    }

private:
    // Both bounds are included, so pick(0, 1) is an even choice between false and true.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    double every_;
    std::mt19937_64 rng_;
    // The default value means that no end of an outage is scheduled.
    std::chrono::steady_clock::time_point dead_until_{};
    std::chrono::steady_clock::time_point since_{};
};

} // namespace

int main(int argc, char** argv)
{
    sim::Model model;
    sim::LineSettings line;
    std::string link;
    bool print_log = false;
    bool list_opcodes = false;
    bool ioModule = false;
    std::uint32_t error = 0;
    double fault_every = 0;
    std::uint64_t seed = 0;
    bool seeded = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        // Moves i on to the value, so the loop does not read it as an option; each branch may call
        // this only once. The next argument is taken whatever it looks like: "--link --log" makes
        // "--log" the path.
        auto value = [&]() -> const char*
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "tamsim: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        std::vector<int> list;
        if (a == "--baud")
        {
            line.baud = std::atoi(value());
            // atoi gives 0 for text that is not a number, so this test catches that as well.
            if (line.baud <= 0)
            {
                std::fprintf(stderr, "tamsim: bad baud rate\n");
                return 2;
            }
        }
        else if (a == "--parity")
        {
            const char* v = value();
            // The length is tested first because strchr also finds the terminating zero, which
            // would let an empty value through.
            if (std::strlen(v) != 1 || !std::strchr("neo", v[0]))
            {
                std::fprintf(stderr, "tamsim: parity is n, e or o\n");
                return 2;
            }
            line.parity = v[0];
        }
        else if (a == "--firmware")
        {
            const unsigned long fw = std::strtoul(value(), nullptr, 16);
            // Only the low 12 bits are replaced; the higher bits of the model's version stay.
            // "463" sets them to 0x463, and of a longer value such as "1463" the same 0x463
            // remains.
            model.version = (model.version & ~0xFFFu) | (fw & 0xFFF);
            model.slave_version = model.version;
        }
        else if (a == "--modules")
        {
            if (!parse_list(value(), list) || list.size() > 5)
            {
                std::fprintf(stderr, "tamsim: bad module list\n");
                return 2;
            }
            // Slots the list does not name become empty instead of keeping the model's defaults:
            // "12,1" leaves slots 3 to 5 at 0.
            model.found.slot.fill(0);
            for (std::size_t k = 0; k < list.size(); ++k)
                model.found.slot[k] = list[k];
        }
        else if (a == "--axes")
        {
            if (!parse_list(value(), list) || list.size() > 4)
            {
                std::fprintf(stderr, "tamsim: bad axis list\n");
                return 2;
            }
            // All three arrays are cleared together, so an axis missing from a shorter list keeps
            // no module, kind or class from the default model.
            model.found.axis_module.fill(0);
            model.found.axis_kind.fill(0);
            model.found.axis_class.fill(0);
            for (std::size_t k = 0; k < list.size(); ++k)
            {
                model.found.axis_module[k] = list[k];
                if (list[k] == sim::kBuiltInAxes || list[k] == sim::kAxisModule)
                    model.found.axis_kind[k] = 4;
            }
        }
        else if (a == "--error")
        {
            error = static_cast<std::uint32_t>(std::strtoul(value(), nullptr, 16));
        }
        else if (a == "--io-module")
        {
            ioModule = true;
        }
        else if (a == "--no-firmware")
        {
            model.no_firmware = true;
        }
        else if (a == "--restart-ms")
        {
            model.restart_ms = std::atoi(value());
        }
        else if (a == "--link")
        {
            link = value();
        }
        else if (a == "--line-faults")
        {
            // atof gives 0 for text that is not a number, which the check below refuses along with
            // negative values.
            fault_every = std::atof(value());
            if (fault_every <= 0)
            {
                std::fprintf(stderr, "tamsim: --line-faults needs a number of seconds above 0\n");
                return 2;
            }
        }
        else if (a == "--seed")
        {
            seed = std::strtoull(value(), nullptr, 10);
            // A separate flag lets "--seed 0" count as a given seed.
            seeded = true;
        }
        else if (a == "--log")
        {
            print_log = true;
        }
        else if (a == "--opcodes")
        {
            // Only noted here: the table is printed after the loop, from a model that includes
            // options standing later on the command line.
            list_opcodes = true;
        }
        else if (a == "--help" || a == "-h")
        {
            usage(stdout);
            return 0;
        }
        else
        {
            std::fprintf(stderr, "tamsim: unknown option %s\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    // Done after the loop so that --io-module works before or after --modules. With "12,1" the
    // module goes into slot 3; with "12,0,7" it takes slot 2, since 0 marks a free slot.
    if (ioModule)
    {
        auto free = std::find(model.found.slot.begin(), model.found.slot.end(), 0);
        if (free == model.found.slot.end())
        {
            std::fprintf(stderr, "tamsim: no free slot for the I/O module\n");
            return 2;
        }
        *free = 2;
    }
    // Copied once all module and axis options are applied, so the configured hardware equals the
    // hardware found at start. A change to found after this line would make the two differ.
    model.configured = model.found;
    if (error)
        model.raise_error(error);

    if (list_opcodes)
    {
        // A controller on its own is enough for the table; no terminal is opened.
        sim::Controller c(model, line);
        for (const auto& [op, name] : c.opcodes())
            std::printf("%02X  %s\n", op, name.c_str());
        return 0;
    }

    // Signals are taken by sigtimedwait below, in this thread only.
    sigset_t sigs;
    // Must come before server.start(): a new thread inherits the signal mask of its creator. If a
    // thread had these signals unblocked, their default action would end the process without the
    // cleanup at the end of main.
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);

    sim::PtyServer server(model, line);
    if (!server.start())
    {
        // Exit status 1 stands for a failed start, 2 for a bad command line.
        std::fprintf(stderr, "tamsim: %s\n", server.error().c_str());
        return 1;
    }
    // The path is cleared first because symlink does not replace an existing name, such as a link
    // left by an earlier run.
    if (!link.empty())
    {
        ::unlink(link.c_str());
        if (::symlink(server.device_path().c_str(), link.c_str()) != 0)
        {
            std::fprintf(stderr, "tamsim: cannot make the link %s: %s\n", link.c_str(), std::strerror(errno));
            // An empty name keeps the cleanup at the end from removing something this run did not
            // create.
            link.clear();
        }
    }
    std::printf("%s\n", server.device_path().c_str());
    // Into a pipe, stdout is normally buffered in full, so without the flush a script waiting for
    // the path would not see it while the simulator runs.
    std::fflush(stdout);

    server.controller().set_log_limit(20000);
    std::unique_ptr<LineFaults> faults;
    if (fault_every > 0)
    {
        // Mixing in the process number gives two simulators started in the same second different
        // seeds. The seed is printed so that it can be passed to --seed again.
        if (!seeded)
            seed = static_cast<std::uint64_t>(std::time(nullptr)) ^ static_cast<std::uint64_t>(::getpid());
        std::fprintf(stderr, "tamsim: a line fault about every %g s, seed %llu\n", fault_every,
                     static_cast<unsigned long long>(seed));
        faults = std::make_unique<LineFaults>(fault_every, seed);
    }
    // The highest sequence number printed so far.
    std::uint64_t shown = 0;
    // LineFaults counts on this period: its factor of 10 turns seconds into ticks, so both must
    // change together.
    const timespec tick{0, 100'000'000};
    for (;;)
    {
        // On a timeout this returns -1, and the round goes on to the faults and the log.
        const int sig = sigtimedwait(&sigs, nullptr, &tick);
        if (sig == SIGINT || sig == SIGTERM)
            break;
        if (faults)
            faults->tick(server.controller(), std::chrono::steady_clock::now());
        if (!print_log)
            continue;
        for (const auto& e : server.controller().log())
        {
            // The log is read from its beginning each round. With shown at 41 and entries 40 to 43
            // present, only 42 and 43 are printed.
            if (e.seq <= shown)
                continue;
            shown = e.seq;
            std::fprintf(stderr, "%-5s %-24s -> %-24s %s\n", kind_name(e.kind), e.text.c_str(),
                         e.reply.c_str(), e.note.c_str());
        }
    }
    // The device name disappears here, so the link that points to it is removed next.
    server.stop();
    if (!link.empty())
        ::unlink(link.c_str());
    return 0;
}
