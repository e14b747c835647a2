// A simulated controller on an in-process cable, with the test as the tool.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sim/crc16.h"
#include "sim/loopback.h"

namespace simtest
{

using namespace std::chrono_literals;

constexpr char kNakChar = 0x15;

inline std::string nak_cr()
{
    return std::string(1, kNakChar) + "\r";
}

inline std::string bytes_of(const sim::Record& r)
{
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

class SimLine : public ::testing::Test
{
protected:
    // A fast line unless a test is about timing.
    explicit SimLine(sim::LineSettings s = {115200, 'e'}, sim::Model m = sim::Model{}) : line(std::move(m), s)
    {
        line.set_line(s);
        line.start();
    }
    ~SimLine() override { line.stop(); }

    sim::Controller& ctl() { return line.controller(); }
    std::string ask(const std::string& cmd) { return line.transact(cmd, 1000ms); }

    // Asks until the controller answers again after a restart: a try inside the restart goes
    // unanswered and one that straddles its end is cut short (NAK). Only a whole answer to the
    // command counts, each try waits long enough for a loaded machine, and what a late try brings
    // after the answer is read away, so that it is not taken for the next command's answer.
    std::string ask_after_restart(const std::string& cmd, std::chrono::milliseconds total = 10000ms)
    {
        const auto deadline = sim::Clock::now() + total;
        std::string r;
        while (sim::Clock::now() < deadline)
        {
            r = line.transact(cmd, 300ms);
            if (r.size() > 3 && r.compare(0, 3, cmd, 0, 3) == 0 && r.back() == '\r')
                break;
        }
        while (!line.read_bytes(1, 100ms).empty())
        {
        }
        return r;
    }

    // Sends a record the way the tool does and returns the controller's answer byte (0: none).
    int send_record(const sim::Record& r, std::chrono::milliseconds timeout = 1000ms)
    {
        line.write(bytes_of(r));
        const std::string a = line.read_bytes(1, timeout);
        return a.empty() ? 0 : static_cast<unsigned char>(a[0]);
    }

    // Sends a list (header and records) after its announcement was answered; true when every
    // record was accepted.
    bool send_list(const std::vector<std::uint8_t>& bytes)
    {
        for (const auto& r : sim::make_list_records(bytes))
            if (send_record(r) != sim::kAck)
                return false;
        return true;
    }

    // Receives a list the controller sends: header first, ACK for every good record.
    std::vector<std::uint8_t> receive_list(bool* ok = nullptr)
    {
        std::vector<std::uint8_t> data;
        if (ok)
            *ok = false;
        std::string h = line.read_bytes(sim::kRecordSize, 1000ms);
        if (h.size() != sim::kRecordSize)
            return data;
        const auto* hp = reinterpret_cast<const std::uint8_t*>(h.data());
        if (!sim::record_crc_ok(hp))
            return data;
        const std::uint32_t words = sim::header_words(hp);
        line.write(std::string(1, static_cast<char>(sim::kAck)));
        std::size_t left = 4u * words;
        while (left > 0)
        {
            std::string r = line.read_bytes(sim::kRecordSize, 1000ms);
            if (r.size() != sim::kRecordSize)
                return data;
            const auto* rp = reinterpret_cast<const std::uint8_t*>(r.data());
            if (!sim::record_crc_ok(rp))
                return data;
            line.write(std::string(1, static_cast<char>(sim::kAck)));
            const std::size_t take = std::min<std::size_t>(16, left);
            data.insert(data.end(), rp, rp + take);
            left -= take;
        }
        if (ok)
            *ok = true;
        return data;
    }

    sim::Loopback line;
};

} // namespace simtest
