#include "sim/line_server.h"

#include <algorithm>
#include <optional>

#include <sys/prctl.h>

namespace sim
{

namespace
{
// Timer wake-ups come this late at worst on an idle machine; spinning is cheaper than a late reply.
constexpr auto kLastSpin = std::chrono::microseconds(150);
} // namespace

LineServer::LineServer(Controller& controller, Port& port) : controller_(controller), port_(port) {}

LineServer::~LineServer()
{
    stop();
}

void LineServer::start()
{
    if (thread_.joinable())
        return;
    stop_ = false;
    // A reply queued by this thread itself (it received the command) is seen at the top of its
    // loop: waking it through the port would only cost three system calls per exchange.
    controller_.set_output_hook(
        [this]
        {
            if (std::this_thread::get_id() != own_id_.load())
                port_.wake();
        });
    thread_ = std::thread([this] { run(); });
}

void LineServer::stop()
{
    if (!thread_.joinable())
        return;
    stop_ = true;
    port_.wake();
    thread_.join();
    controller_.set_output_hook(nullptr);
}

void LineServer::run()
{
    using namespace std::chrono;
    own_id_ = std::this_thread::get_id();
    // The characters go out on their due times: a wake-up the kernel may put off by its default
    // timer slack (50 us) would stretch every reply.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Clock::time_point rx_clock{}; // when the last received character was complete on the wire
    Clock::time_point tx_free{};  // when the line is free for the next character we send
    std::optional<Segment> cur;
    Clock::time_point cur_start{};
    Clock::duration ct{};
    std::size_t sent = 0;
    std::uint8_t buf[512];

    while (!stop_)
    {
        Clock::time_point now = Clock::now();
        controller_.tick(now);
        if (!cur)
        {
            cur = controller_.next_segment();
            if (cur)
            {
                ct = char_time(controller_.line());
                cur_start = std::max(cur->not_before, tx_free);
                sent = 0;
            }
        }

        // Sleep until the next character is due, input arrives or 20 ms pass (time-outs of the
        // controller, changed settings). The last character of a reply is the one the tool waits
        // for: its sleep ends a little early and the rest is spun out below, so that it goes out
        // when it is complete on the wire and not a wake-up later.
        Clock::time_point deadline = now + milliseconds(20);
        if (cur)
        {
            const Clock::time_point due = cur_start + ct * static_cast<long>(sent + 1);
            deadline = std::min(deadline, sent + 1 == cur->bytes.size() ? due - kLastSpin : due);
        }
        const long n = port_.read(buf, sizeof buf, deadline);
        now = Clock::now();
        if (n > 0)
        {
            const LineSettings peer = port_.peer();
            const LineSettings own = controller_.line();
            if (peer == own)
            {
                // A character is complete one frame time after it started on the wire.
                const Clock::duration in_ct = char_time(own);
                for (long i = 0; i < n; ++i)
                {
                    rx_clock = std::max(rx_clock, now) + in_ct;
                    controller_.receive(buf[i], rx_clock);
                }
            }
            else
            {
                controller_.receive_noise(static_cast<std::size_t>(n), peer, now);
            }
        }

        if (cur)
        {
            now = Clock::now();
            const Clock::time_point end = cur_start + ct * static_cast<long>(cur->bytes.size());
            std::optional<bool> intact;
            if (sent + 1 == cur->bytes.size() && now < end && end - now <= kLastSpin)
            {
                // the settings are read first: the character goes out the moment the spin ends
                intact = port_.peer() == controller_.line();
                // no yield: on a busy machine it hands the processor away for a whole time slice
                while ((now = Clock::now()) < end && !stop_)
                {
                }
            }
            std::size_t due = 0;
            if (now >= cur_start)
                due = static_cast<std::size_t>((now - cur_start) / ct);
            due = std::min(due, cur->bytes.size());
            if (due > sent)
            {
                // Characters sent at other settings than the tool's never reach it intact.
                if (intact ? *intact : port_.peer() == controller_.line())
                    port_.write(reinterpret_cast<const std::uint8_t*>(cur->bytes.data()) + sent, due - sent);
                sent = due;
            }
            if (sent == cur->bytes.size())
            {
                tx_free = cur_start + ct * static_cast<long>(cur->bytes.size());
                controller_.segment_sent(*cur, tx_free);
                cur.reset();
            }
        }
    }
}

} // namespace sim
