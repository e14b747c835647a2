/*
 * Joins a simulated controller and a caller in the same process through two byte queues. The
 * caller's writes fill one queue, which the LineServer thread reads as a Port; the controller's
 * paced output fills the other, which the caller reads with a time-out. Nothing is answered until
 * start() has created the server thread.
 */
#include "sim/loopback.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace sim
{

// One mutex guards both queues, the tool's settings and the wake flag. Both directions wait on the
// same condition variable, hence notify_all: waking a single waiter could pick the wrong side.
class Loopback::Cable : public Port
{
public:
    long read(std::uint8_t* buf, std::size_t cap, Clock::time_point deadline) override
    {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait_until(lock, deadline, [&] { return !to_sim_.empty() || woken_; });
        // A wake() that comes before the wait is kept in the flag and ends the next read at once.
        // It is used up here, or later reads would return without waiting.
        woken_ = false;
        std::size_t n = 0;
        while (n < cap && !to_sim_.empty())
        {
            buf[n++] = to_sim_.front();
            to_sim_.pop_front();
        }
        return static_cast<long>(n);
    }

    void write(const std::uint8_t* buf, std::size_t n) override
    {
        std::lock_guard<std::mutex> lock(mu_);
        to_tool_.insert(to_tool_.end(), buf, buf + n);
        cv_.notify_all();
    }

    LineSettings peer() override
    {
        std::lock_guard<std::mutex> lock(mu_);
        return tool_line_;
    }

    void wake() override
    {
        std::lock_guard<std::mutex> lock(mu_);
        woken_ = true;
        cv_.notify_all();
    }

    void tool_write(std::string_view bytes)
    {
        std::lock_guard<std::mutex> lock(mu_);
        to_sim_.insert(to_sim_.end(), bytes.begin(), bytes.end());
        cv_.notify_all();
    }

    std::string tool_read(std::size_t n, int end, std::chrono::milliseconds timeout)
    {
        std::string out;
        // One deadline covers the whole read, not each byte. A negative `end` means no end byte,
        // so only n or the time-out stops the read.
        const auto deadline = Clock::now() + timeout;
        std::unique_lock<std::mutex> lock(mu_);
        while (out.size() < n)
        {
            if (!cv_.wait_until(lock, deadline, [&] { return !to_tool_.empty(); }))
                break;
            const char c = static_cast<char>(to_tool_.front());
            to_tool_.pop_front();
            out += c;
            if (end >= 0 && static_cast<unsigned char>(c) == end)
                break;
        }
        return out;
    }

    void set_tool_line(LineSettings s)
    {
        std::lock_guard<std::mutex> lock(mu_);
        tool_line_ = s;
    }

    LineSettings tool_line()
    {
        std::lock_guard<std::mutex> lock(mu_);
        return tool_line_;
    }

    void flush()
    {
        std::lock_guard<std::mutex> lock(mu_);
        to_tool_.clear();
    }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::uint8_t> to_sim_, to_tool_;
    LineSettings tool_line_{};
    bool woken_ = false;
};

Loopback::Loopback(Model model, LineSettings controller_line)
    : controller_(std::move(model), controller_line), cable_(std::make_unique<Cable>())
{
}

Loopback::~Loopback()
{
    stop();
}

void Loopback::start()
{
    if (server_)
        return;
    server_ = std::make_unique<LineServer>(controller_, *cable_);
    server_->start();
}

void Loopback::stop()
{
    // The thread is joined before its server is freed. Queues and tool settings belong to the
    // cable and outlast a stop and a new start.
    if (server_)
        server_->stop();
    server_.reset();
}

void Loopback::set_line(LineSettings s)
{
    cable_->set_tool_line(s);
}
LineSettings Loopback::line() const
{
    return cable_->tool_line();
}
void Loopback::write(std::string_view bytes)
{
    cable_->tool_write(bytes);
}

std::string Loopback::read_until(char end, std::chrono::milliseconds timeout, std::size_t max)
{
    // Without the cast, 0xFF in a signed char would become -1, which tool_read takes as no end
    // byte.
    return cable_->tool_read(max, static_cast<unsigned char>(end), timeout);
}

std::string Loopback::read_bytes(std::size_t n, std::chrono::milliseconds timeout)
{
    return cable_->tool_read(n, -1, timeout);
}

void Loopback::flush()
{
    cable_->flush();
}

std::string Loopback::transact(std::string_view command, std::chrono::milliseconds timeout)
{
    // Left-over bytes of an earlier exchange would otherwise be read as the start of this answer.
    flush();
    write(std::string(command) + "\r");
    return read_until('\r', timeout, 80);
}

} // namespace sim
