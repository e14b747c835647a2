// The 13 entry points of the serial driver library over one SerialLine.
#include "lnkdrv.h"

#include "line_codec.h"
#include "serial_line.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lnkdrv
{
namespace
{

// The library's whole state. The entry points hold the mutex while they touch the line, the names
// or the frame settings; the three atomics can also be read and set without it.
struct Driver
{
    // Recursive: a log hook that calls back into the library must not dead-lock it.
    std::recursive_mutex mutex;
    // portName is the name as the caller gave it, openPath the device path derived from it at the
    // last successful open. IOPENPORT compares the two to tell a reopen from a change of port.
    std::string portName;
    std::string openPath;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 2;
    LnkLogHook hook = nullptr;
    SerialLine line;
    // Read without the lock, so that asking for a value never waits for a read in progress.
    std::atomic<long> baud{9600};
    std::atomic<long> charTimeout{2100};
    std::atomic<long> stringTimeout{2100};

    // Needs the mutex held, since parity, data bits and stop bits are plain fields.
    LineSettings settings() const { return {baud.load(), parity, dataBits, stopBits}; }

    // The hook runs on the calling thread with the mutex held, and the text is valid only during
    // the call. Zero bytes in the data cannot cut a line short, because they arrive here already
    // written as hex or <00>.
    void log(const std::string& text)
    {
        if (hook != nullptr && !text.empty())
            hook(text.c_str());
    }
};

Driver& driver()
{
    // Built at the first call, which the language makes thread-safe, so the library does not
    // depend on the start-up order of other globals.
    static Driver d;
    return d;
}

// Gives the usual short form of a frame, such as 8N2 for the default settings.
std::string frameText(const LineSettings& s)
{
    std::string f = std::to_string(s.dataBits);
    f += static_cast<char>(s.parity == 'e' ? 'E' : (s.parity == 'o' ? 'O' : 'N'));
    f += std::to_string(s.stopBits);
    return f;
}

// The device went away and the line closed itself: said once, with the system's error.
void logLost(Driver& d)
{
    if (const int error = d.line.takeLost(); error != 0)
        d.log(eventLine("?", "device gone, port closed " + d.openPath + ", errno",
                        static_cast<unsigned long>(error)));
}

// count is meaningful for failed reads too: it tells how many bytes already lie in the caller's
// buffer.
struct ReadOutcome
{
    int status = LNK_OK;
    std::size_t count = 0;
};

// The common read: bytes go to out until count are there or the end byte arrived. Each byte must
// come within the character time-out of the one before (of the start, for the first), the whole
// read within the string time-out.
ReadOutcome receive(Driver& d, std::uint8_t* out, std::size_t maximum, int end)
{
    ReadOutcome r;
    if (!d.line.isOpen())
    {
        r.status = LNK_LINK_LOST;
        return r;
    }
    const auto start = Clock::now();
    const auto charLimit = std::chrono::milliseconds(d.charTimeout.load());
    const auto whole = start + std::chrono::milliseconds(d.stringTimeout.load());
    // gap moves with each byte while whole stays fixed. With both time-outs at 2100 ms, a byte
    // arriving at 2000 ms moves gap to 4100 ms, yet the read still ends at 2100 ms.
    auto gap = start + charLimit;
    bool damaged = false;
    bool ended = false;
    while (r.count < maximum)
    {
        RxByte b;
        const Wait w = d.line.next(b, std::min(whole, gap));
        if (w == Wait::TimedOut)
        {
            r.status = LNK_TIMEOUT;
            return r;
        }
        if (w == Wait::Lost)
        {
            r.status = LNK_LINK_LOST;
            logLost(d);
            return r;
        }
        // A damaged byte is stored and counted like a good one, so the reader keeps its place in
        // the message; the error is reported once the read is complete.
        out[r.count++] = b.value;
        damaged = damaged || b.error;
        // A negative end means no end byte. The end byte itself is stored and counted before the
        // loop stops.
        if (end >= 0 && b.value == static_cast<std::uint8_t>(end))
        {
            ended = true;
            break;
        }
        gap = Clock::now() + charLimit;
    }
    // Damage outranks a missing end byte. A time-out or a lost link has already returned above,
    // even if damaged bytes came first.
    if (damaged)
        r.status = LNK_LINE_ERROR;
    else if (end >= 0 && !ended)
        r.status = LNK_TOO_LONG;
    return r;
}

void logReadFailure(Driver& d, const ReadOutcome& r)
{
    static const std::pair<int, const char*> kWhat[] = {{LNK_TIMEOUT, "time-out, bytes received"},
                                                        {LNK_LINK_LOST, "link lost, bytes received"},
                                                        {LNK_TOO_LONG, "too long, bytes"},
                                                        {LNK_LINE_ERROR, "line error, bytes"}};
    // A status without an entry, such as LNK_OK, logs nothing. The count is written in hex, so 18
    // bytes appear as 12.
    for (const auto& [status, what] : kWhat)
        if (status == r.status)
            d.log(eventLine("<?", what, r.count));
}

// Writes under the lock held by the caller; 0 or -1, with the failure logged.
int writeBytes(Driver& d, const std::uint8_t* data, std::size_t n)
{
    if (!d.line.isOpen())
    {
        d.log(eventLine(">?", "write, port not open, bytes written", 0));
        return -1;
    }
    std::size_t written = 0;
    const int r = d.line.write(data, n, std::chrono::milliseconds(d.stringTimeout.load()), written);
    if (r == 0)
        return 0;
    // The lost device is logged before the failed write, so the log shows the cause first. written
    // then tells how much went out before the failure.
    logLost(d);
    d.log(
        eventLine(">?", r == -1 ? "write time-out, bytes written" : "write failed, bytes written", written));
    return -1;
}

} // namespace
} // namespace lnkdrv

using namespace lnkdrv;

extern "C"
{

    LNKDRV_API void ISETPARAMETER(const char* port, long baud, char parity, int dataBits, int stopBits,
                                  long charTimeoutMs, long stringTimeoutMs, LnkLogHook hook)
    {
        // No exception may leave a function with C linkage, so failures such as running out of
        // memory end in the catch block; functions with a result return an error code there.
        try
        {
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            // A null port is stored as an empty name, which makes the next IOPENPORT return
            // LNK_OPEN_NO_PORT. A new name leaves an already open line on its old device until
            // then.
            d.portName = port != nullptr ? port : "";
            // Unusable values are replaced, not refused: baud 12345 becomes 9600, parity 'x'
            // becomes 'e', 9 data bits become 8 and 0 stop bits become 2.
            d.baud = normalBaud(baud);
            d.parity = normalParity(parity);
            d.dataBits = normalDataBits(dataBits);
            d.stopBits = normalStopBits(stopBits);
            d.charTimeout = normalTimeout(charTimeoutMs);
            d.stringTimeout = normalTimeout(stringTimeoutMs);
            // Set before the settings are applied, so that a refusal already reaches the new hook.
            d.hook = hook;
            if (d.line.isOpen() && d.line.apply(d.settings()) != 0)
                d.log(eventLine("?", "line settings refused " + frameText(d.settings()) + " baud", d.baud));
        }
        catch (...)
        {
        }
    }

    LNKDRV_API int IOPENPORT(void)
    {
        try
        {
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            if (d.portName.empty())
            {
                d.log(eventLine("?", "open, no port set", 0));
                return LNK_OPEN_NO_PORT;
            }
            const std::string path = devicePathFor(d.portName);
            const LineSettings s = d.settings();
            // The same device stays open and just takes the current settings. "COM1" and
            // "/dev/ttyS0" count as the same, since the derived paths are compared.
            if (d.line.isOpen() && path == d.openPath)
            {
                const int r = d.line.apply(s);
                d.log(eventLine(
                    "?", (r == 0 ? "reopen " : "reopen refused ") + path + " " + frameText(s) + " baud",
                    s.baud));
                return r;
            }
            // The old device is closed before the new one is tried, so a failed open leaves no
            // port open.
            if (d.line.isOpen())
            {
                d.line.close();
                d.log(eventLine("?", "close " + d.openPath + " result", 0));
            }
            int error = 0;
            // r is the result for the caller, error the system's number, which only goes into the
            // log.
            const int r = d.line.open(path, s, error);
            if (r != 0)
            {
                d.openPath.clear();
                d.log(eventLine("?", "open " + path + " failed, errno", static_cast<unsigned long>(error)));
                return r;
            }
            d.openPath = path;
            d.log(eventLine("?", "open " + path + " " + frameText(s) + " baud", s.baud));
            return 0;
        }
        catch (...)
        {
            return LNK_OPEN_FAILED;
        }
    }

    LNKDRV_API int ICLOSEPORT(void)
    {
        try
        {
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            // Closing a closed port counts as success.
            if (!d.line.isOpen())
                return 0;
            const int r = d.line.close();
            d.log(eventLine("?", "close " + d.openPath + " result", r == 0 ? 0UL : 1UL));
            d.openPath.clear();
            return r;
        }
        catch (...)
        {
            return -1;
        }
    }

    LNKDRV_API int IWRITEBYTE(char c)
    {
        try
        {
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            const auto b = static_cast<std::uint8_t>(c);
            // Unlike IWRITESTRING, this leaves waiting input alone.
            const int r = writeBytes(d, &b, 1);
            if (r == 0)
                d.log(">=:" + hexBytes(&b, 1) + "\r\n");
            return r;
        }
        catch (...)
        {
            return -1;
        }
    }

    LNKDRV_API int IWRITESTRING(const char* buffer, int length)
    {
        try
        {
            if (buffer == nullptr || length < 0)
                return -1;
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            // Length 0 means text up to its terminating zero; data that contains zero bytes needs
            // its length given.
            const std::size_t n = length == 0 ? std::strlen(buffer) : static_cast<std::size_t>(length);
            // An empty text succeeds without touching the line, even when the port is closed.
            if (n == 0)
                return 0;
            const auto* data = reinterpret_cast<const std::uint8_t*>(buffer);
            if (d.line.isOpen())
            {
                // Leftover bytes of an earlier exchange would otherwise be read as the start of
                // the answer to this message.
                const std::size_t stale = d.line.discardInput();
                if (stale > 0)
                    d.log(eventLine("?", "stale input discarded, bytes", stale));
            }
            const int r = writeBytes(d, data, n);
            // Just zero-terminated text is logged; data sent with an explicit length is not.
            if (r == 0 && length == 0)
                d.log(printableText(data, n));
            return r;
        }
        catch (...)
        {
            return -1;
        }
    }

    LNKDRV_API int IREADSTRINGANZAHL(char* buffer, int count)
    {
        try
        {
            if (buffer == nullptr || count < 0)
                return LNK_BAD_ARGUMENT;
            if (count == 0)
                return LNK_OK;
            Driver& d = driver();
            // Held for the whole read, so other calls that need the mutex wait until it ends, at
            // the latest around the string time-out.
            std::lock_guard lock(d.mutex);
            auto* out = reinterpret_cast<std::uint8_t*>(buffer);
            const ReadOutcome r = receive(d, out, static_cast<std::size_t>(count), -1);
            // Bytes of an incomplete read are logged too: 5 of 18 give a line starting with "<",
            // then the failure line with count 5.
            if (r.count > 0)
                d.log(countReadLine(out, r.count, static_cast<std::size_t>(count)));
            logReadFailure(d, r);
            return r.status;
        }
        catch (...)
        {
            return LNK_LINK_LOST;
        }
    }

    LNKDRV_API int IREADSTRINGENDE(char* buffer, int maximum, char end)
    {
        try
        {
            if (buffer == nullptr || maximum < 0)
                return LNK_BAD_ARGUMENT;
            // Cleared before the other checks, so even a call with maximum 0 must pass at least
            // one writable byte.
            buffer[0] = '\0';
            if (maximum == 0)
                return LNK_BAD_ARGUMENT;
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            auto* out = reinterpret_cast<std::uint8_t*>(buffer);
            // The cast keeps an end byte of 0xFF at 255; as a negative char it would mean that
            // there is no end byte.
            const ReadOutcome r =
                receive(d, out, static_cast<std::size_t>(maximum), static_cast<std::uint8_t>(end));
            // The terminator follows the received bytes after failures too, so the buffer needs
            // room for maximum + 1 bytes. "OK\r" read with end '\r' fills three bytes plus the
            // terminator.
            buffer[r.count] = '\0';
            if (r.count > 0)
                d.log(printableText(out, r.count));
            logReadFailure(d, r);
            return r.status;
        }
        catch (...)
        {
            return LNK_LINK_LOST;
        }
    }

    LNKDRV_API void SETTIMEOUTCHAR(long milliseconds)
    {
        // Takes no lock, so it returns at once during a read; that read keeps the limits it loaded
        // at its start. Negative values become 0.
        driver().charTimeout = normalTimeout(milliseconds);
    }

    LNKDRV_API void SETTIMEOUTSTRING(long milliseconds)
    {
        driver().stringTimeout = normalTimeout(milliseconds);
    }

    LNKDRV_API void SETBAUDRATE(long baud)
    {
        try
        {
            Driver& d = driver();
            std::lock_guard lock(d.mutex);
            const long previous = d.baud;
            // Stored before apply, because settings() takes the rate from here.
            d.baud = normalBaud(baud);
            // With no port open the rate is just remembered for the next IOPENPORT.
            if (!d.line.isOpen())
            {
                d.log(eventLine("?", "baud", d.baud));
                return;
            }
            if (d.line.apply(d.settings()) == 0)
            {
                d.log(eventLine("?", "baud", d.baud));
                return;
            }
            // The line still runs at the old rate: report that one, not the one it refused.
            d.log(eventLine("?", "baud refused by the line", normalBaud(baud)));
            // Brings LGETBAUDRATE and later uses of settings() back to the previous rate.
            d.baud = previous;
        }
        catch (...)
        {
        }
    }

    LNKDRV_API long LGETTIMEOUTCHAR(void)
    {
        return driver().charTimeout.load();
    }

    LNKDRV_API long LGETTIMEOUTSTRING(void)
    {
        return driver().stringTimeout.load();
    }

    LNKDRV_API long LGETBAUDRATE(void)
    {
        // Returns the rate after normalBaud, so a request for 12345 reads back as 9600.
        return driver().baud.load();
    }

} // extern "C"
