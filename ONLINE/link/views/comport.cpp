/*
 * Shows the serial traffic in a text control, newest first, with the time since the previous line.
 * A line enters through LogToMonitor or LogComLine, is stamped there, and reaches AddLine directly
 * on the GUI thread or by way of a QueuedLine from other threads. AddLine rebuilds the whole text
 * for each line and cuts it to the maximum length. Lines are dropped until Show has found the text
 * control. g_monitorLock keeps the monitor alive while another thread uses it.
 */
#include "ONLINE/link/views/comport.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "framework/callbacks.h"
#include "platform/timing.h"

GwVwComPort* G_op_ComPort = nullptr;

namespace
{
// Held while G_op_ComPort is set or cleared and while another thread uses the monitor it names.
std::mutex g_monitorLock;
std::int64_t g_frequency = 1;
std::int64_t g_lastCounter = 0;

// Holds its own copy of the text, since the caller's pointer may be gone by the time the GUI
// thread runs add_queued.
struct QueuedLine
{
    GwVwComPort* monitor;
    std::string line;
    std::int64_t counter;
};

void add_queued(void* p)
{
    auto* q = static_cast<QueuedLine*>(p);
    // A line whose monitor is no longer the current one is dropped; the pointer is compared before
    // it is used. The entry is freed either way.
    if (G_op_ComPort == q->monitor)
        q->monitor->AddLine(q->line.c_str(), q->counter);
    delete q;
}

bool query_line(const std::string& s)
{
    // The mark may stand first or second, so both "?A" and "A?" count.
    return (s.size() > 0 && (s[0] == '?' || s[0] == '=')) || (s.size() > 1 && (s[1] == '?' || s[1] == '='));
}
} // namespace

GwVwComPort::GwVwComPort(const char* resourceName, GwCore* parent, int maximum)
    : GwView(GwString(resourceName ? resourceName : ""))
{
    (void)parent;
    m_maximumLength = maximum;
    if (Core())
    {
        Core()->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
        if (GwCore* tx = Core()->child("TX_COMIO"))
        {
            tx->set_callback(GwCB_KEY, GwCallback(GwView_Key_CB), GwUD());
            tx->set_editable(0);
        }
    }
    if (m_maximumLength < 100)
        m_maximumLength = 100;
    {
        std::lock_guard<std::mutex> g(g_monitorLock);
        G_op_ComPort = this;
    }
    g_frequency = pf::perf_frequency();
    // The frequency is a divisor in AddLine and must not be zero.
    if (g_frequency <= 0)
        g_frequency = 1;
    m_loggingEnabled = 1;
}

GwVwComPort::~GwVwComPort()
{
    // Waits for a thread still inside LogToMonitor. The pointer is cleared only if it names this
    // monitor, so a newer one stays in place.
    std::lock_guard<std::mutex> g(g_monitorLock);
    if (G_op_ComPort == this)
        G_op_ComPort = nullptr;
}

void GwVwComPort::LogToMonitor(const char* line)
{
    // The lock is held through the whole call and is not recursive, so nothing reached from
    // LogComLine may call LogToMonitor again.
    std::lock_guard<std::mutex> g(g_monitorLock);
    if (G_op_ComPort)
        G_op_ComPort->LogComLine(line);
}

void GwVwComPort::SetMonitorLogging(bool on)
{
    std::lock_guard<std::mutex> g(g_monitorLock);
    if (G_op_ComPort)
        on ? G_op_ComPort->EnableLogging() : G_op_ComPort->DisableLogging();
}

int GwVwComPort::Show(GwCore*, GwEvent*, const GwUD&)
{
    m_textControl = Core() ? Core()->child("TX_COMIO") : nullptr;
    if (m_textControl)
    {
        m_textControl->set_text("");
        static const int stops[2] = {25, 33};
        m_textControl->set_tab_width(2, stops);
    }
    return 1;
}

int GwVwComPort::Key(GwCore*, GwEvent* e, const GwUD&)
{
    // a key press, not its release, clears the list
    if (m_textControl && e && (e->state() & GwSTATE_PRESSED) && e->key() == GwKEY_DELETE)
        m_textControl->set_text("");
    return 1;
}

void GwVwComPort::LogComLine(const char* line)
{
    if (!m_loggingEnabled || !line || !*line)
        return;
    // Stamped before queueing, so the wait for the GUI thread does not distort the times.
    const std::int64_t now = pf::perf_counter();
    if (gw_is_gui_thread())
        AddLine(line, now);
    else
        gw_run_on_gui(add_queued, new QueuedLine{this, line, now}, false);
}

void GwVwComPort::AddLine(const char* cline, std::int64_t counter)
{
    if (!m_loggingEnabled || !m_textControl || !cline || !*cline)
        return;
    std::string text = m_textControl->text().c_str();
    const std::string line = cline;
    // Ticks to milliseconds: 25000 ticks at a frequency of 1000000 give 25000 * 1000 / 1000000 =
    // 25.
    const std::int64_t elapsed = (counter - g_lastCounter) * 1000 / g_frequency;
    g_lastCounter = counter;
    const std::string timeText = std::to_string(static_cast<std::int32_t>(elapsed)) + "\t";
    if (query_line(line))
    {
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos && colon > 0)
        {
            // The hexadecimal value after the colon is shown in decimal too. "=A:1F" with CR and
            // LF loses its last two characters and becomes "=A:1F", a tab and 31.
            const unsigned long value = std::strtoul(line.c_str() + colon + 1, nullptr, 16) & 0xFFFFFFFFul;
            const std::string head = line.size() >= 2 ? line.substr(0, line.size() - 2) : std::string();
            text = head + "\t" + std::to_string(value) + "\r\n" + text;
        }
        else
            text = line + text;
    }
    else
    {
        // The buffer grows with the line, so a long line is kept whole.
        if (line.back() == '\r')
            text = line + "\n" + text;
        else
            text = line + text;
        // A carriage return in first or second place is made visible as 'CR'.
        if (line[0] == '\r')
            text = "'CR'" + text;
        else if (line.size() > 1 && line[1] == '\r')
        {
            // The text already begins with the new line, so its first character is taken off and
            // put back before the mark: "A" and CR become "A'CR'" and CR.
            const char first = text.empty() ? '\0' : text[0];
            if (!text.empty())
                text.erase(0, 1);
            text = std::string(1, first) + "'CR'" + text;
        }
    }
    // The time goes on last, because the steps above rely on the line standing at the front. The
    // cut that follows takes the oldest text, at the end.
    text = timeText + text;
    if (static_cast<int>(text.size()) > m_maximumLength)
        text.resize(static_cast<std::size_t>(m_maximumLength));
    m_textControl->set_text(text.c_str());
}
