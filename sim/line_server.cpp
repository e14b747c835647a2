#include "sim/line_server.h"

#include <algorithm>
#include <optional>

#include <sys/prctl.h>

namespace sim
{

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
    controller_.set_output_hook([this] { port_.wake(); });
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
        // controller, changed settings).
        Clock::time_point deadline = now + milliseconds(20);
        if (cur)
            deadline = std::min(deadline, cur_start + ct * static_cast<long>(sent + 1));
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
            std::size_t due = 0;
            if (now >= cur_start)
                due = static_cast<std::size_t>((now - cur_start) / ct);
            due = std::min(due, cur->bytes.size());
            if (due > sent)
            {
                // Characters sent at other settings than the tool's never reach it intact.
                if (port_.peer() == controller_.line())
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
