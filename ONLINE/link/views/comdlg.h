// The serial port dialog: the port and the baud rate of the connection, kept in the settings
// file's section "ONLINE" as "port" and "baud".
#pragma once

#include "framework/gwview.h"
#include "gw/gwprofile.h"
#include "platform/program.h"

#include <string>
#include <utility>
#include <vector>

class GwVwComDlg : public GwView
{
public:
    GwVwComDlg(const char* resourceName, GwCore* parent, const char* settingsPath);
    ~GwVwComDlg() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    virtual int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    // The buttons' callback reaches the dialog here.
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;

    // Lists the machine's serial ports and selects the saved port and baud rate.
    void FillPortList();
    // Stores the selected port and baud rate; while online the link moves to the new rate.
    void SaveSettings();

    GwCore* PortList() const { return m_port; }
    GwCore* BaudList() const { return m_baud; }
    const GwString& SavedPort() const { return m_savedPort; }
    const GwString& SavedBaud() const { return m_savedBaud; }

    // The ports FillPortList offers (tests replace the machine's list).
    using PortSource = std::vector<pf::SerialPortEntry> (*)();
    static void SetPortSource(PortSource src);

private:
    void load_settings();
    GwCore* m_port = nullptr;
    GwCore* m_baud = nullptr;
    GwProfile* m_profile = nullptr;
    GwString m_path;
    GwString m_savedPort;
    GwString m_savedBaud;
    // Each listed item's text and the port it stands for (a stable name is shown with the
    // adapter's description, but stored as the name).
    std::vector<std::pair<std::string, std::string>> m_items;
};
