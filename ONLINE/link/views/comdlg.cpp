/*
 * Lets the user choose the serial port and baud rate and keeps both in a settings file. The
 * constructor reads the saved values, Show fills the port list and selects them, and OK writes the
 * choice back through SaveSettings. Button presses come in through DefaultEvent and are told apart
 * by control id in Activate. m_items links the text of a listed port to its path, so filling and
 * saving must agree on it.
 */
#include "ONLINE/link/views/comdlg.h"

#include <cstdlib>

#include "framework/callbacks.h"
#include "framework/globals.h"
#include "ONLINE/link/oachsst.h"
#include "ONLINE/link/oonline.h"
#include "platform/program.h"
#include "platform/ui.h"

namespace
{
GwVwComDlg::PortSource g_ports = nullptr;

// its hide by the name its description gives it
const GwFuncDesc kRows[] = {{"GwVwComDlg::Hide_CB", Trampoline<GwView, &GwView::Hide>}, {nullptr, nullptr}};
// Joins the row to the callback table during static initialization; the comma expression gives the
// constant its value whatever AddCallbackRows returns.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(OnlineCallbackTable, kRows), true);
} // namespace

void GwVwComDlg::SetPortSource(PortSource src)
{
    g_ports = src;
}

GwVwComDlg::GwVwComDlg(const char* resourceName, GwCore* parent, const char* settingsPath)
    : GwView(GwString(resourceName ? resourceName : ""), parent), m_path(settingsPath ? settingsPath : "")
{
    // If the base class ended up with no window, the resource is loaded without a parent. This
    // comes before the FindControl calls, which need the window.
    if (!Core())
        if (GwCore* c = gw_def_mgr()->load(nullptr, resourceName, 1))
            Attach(c);
    load_settings();
    m_port = FindControl("CB_PORT");
    m_baud = FindControl("CB_BAUDRATE");
}

GwVwComDlg::~GwVwComDlg()
{
    delete m_profile;
    m_profile = nullptr;
}

void GwVwComDlg::load_settings()
{
    if (!m_profile)
        m_profile = new GwProfile();
    m_profile->load(m_path.c_str());
    if (m_profile->has_section("ONLINE"))
    {
        m_savedPort = m_profile->value("ONLINE", "port").string();
        m_savedBaud = m_profile->value("ONLINE", "baud").string();
    }
}

int GwVwComDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    FillPortList();
    return 1;
}

int GwVwComDlg::Hide(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}
int GwVwComDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

void GwVwComDlg::FillPortList()
{
    if (!m_port)
        return;
    // With no ports found, the list and m_items stay as they are, and the selection below works on
    // the items already there.
    const std::vector<pf::SerialPortEntry> ports = g_ports ? g_ports() : pf::serial_port_list();
    if (!ports.empty())
    {
        m_port->delete_all_items();
        m_items.clear();
        for (const pf::SerialPortEntry& p : ports)
        {
            // A port "/dev/ttyUSB0" described as "Adapter" is listed as "/dev/ttyUSB0 (Adapter)";
            // without a description the path stands alone.
            const std::string shown = p.description.empty() ? p.path : p.path + " (" + p.description + ")";
            m_port->add_item(shown.c_str());
            m_items.emplace_back(shown, p.path);
        }
    }
    // The index in m_items serves as the list position, so both must keep the same order. A port
    // not in m_items is looked up by its text in the list itself.
    auto item_of = [&](const std::string& port)
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].second == port)
                return static_cast<int>(i);
        return m_port->item_pos(port.c_str());
    };
    // An old "COMn:" setting names the device it stands for.
    const std::string saved = pf::serial_port_path(m_savedPort.c_str());
    // The translated path is tried first, then the setting as it was written.
    int pos = item_of(saved);
    if (pos < 0)
        pos = item_of(m_savedPort.c_str());
    // a port the list does not hold (a pseudo-terminal, a path typed by hand) stays as it was set
    if (pos >= 0 || m_savedPort.stripped().is_empty())
        m_port->select_item(pos < 0 ? 0 : pos);
    else
        m_port->set_text(saved.empty() ? m_savedPort.c_str() : saved.c_str());
    // The port cannot be changed while the online object exists; the baud rate can.
    if (G_op_Online)
        m_port->disable();
    if (m_baud)
    {
        // A saved rate that the list lacks falls back to the first item.
        const int b = m_baud->item_pos(m_savedBaud.c_str());
        m_baud->select_item(b < 0 ? 0 : b);
    }
}

void GwVwComDlg::SaveSettings()
{
    if (!m_profile || !m_port || !m_baud)
        return;
    // The set_value calls below name only a key, so the section has to be chosen first.
    if (!m_profile->set_section("ONLINE", 1))
        return;
    const int b = m_baud->selected_item();
    // An empty port field keeps the port saved before.
    const GwString typed = m_port->text().stripped();
    if (!typed.is_empty())
    {
        m_savedPort = typed;
        // a listed item stores the port it stands for, not its description
        for (const auto& [shown, port] : m_items)
            if (shown == typed.c_str())
                m_savedPort = port.c_str();
    }
    if (b >= 0)
        m_savedBaud = m_baud->item_text(b);
    m_profile->set_value("port", m_savedPort);
    m_profile->set_value("baud", m_savedBaud);
    m_profile->save(m_path.c_str());
    // Only the baud rate reaches a running link; the port is just stored.
    if (G_op_Online && G_op_Online->DriverLoaded() && G_op_Online->Domain())
        G_op_Online->Domain()->SetBaudRate(std::strtol(m_savedBaud.c_str(), nullptr, 10));
}

int GwVwComDlg::DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud)
{
    // A missing event counts as a button press.
    if (!e || e->reason() == GwCB_ACTIVATE)
        return Activate(c, e, ud);
    return 1;
}

int GwVwComDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    const GwString id = c ? c->id() : GwString();
    if (id == "PB_OK")
    {
        SaveSettings();
        if (Core())
        {
            // The result, 6 for OK and 15 for PB_ABBRECHEN, is set before the window is hidden, so
            // it is in place by then.
            Core()->set_result(6);
            Core()->hide();
        }
    }
    else if (id == "PB_ABBRECHEN")
    {
        if (Core())
        {
            Core()->set_result(15);
            Core()->hide();
        }
    }
    else if (id == "PB_HILFE" && Core())
        Core()->show_help(2, Core()->help_id().c_str());
    return 1;
}
