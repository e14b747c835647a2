// The serial port dialog: the machine's ports, the saved choice, and storing it.
#include "link_fixture.h"

#include "gw/gwprofile.h"
#include "ONLINE/link/views/comdlg.h"

namespace linktest
{
namespace
{
// A fixed list in place of the machine's own ports, so the results do not depend on where the
// tests run.
std::vector<pf::SerialPortEntry> two_ports()
{
    return {{"/dev/ttyS0", ""}, {"/dev/ttyUSB0", ""}};
}
std::vector<pf::SerialPortEntry> no_ports()
{
    return {};
}

// The first two fields are written to the settings file, the last two are what the dialog must
// show after reading it.
struct DialogCase
{
    const char* saved;
    const char* baud;
    const char* selectedPort;
    const char* selectedBaud;
};

// Names are picked by position, so this array must keep the order and length of the Values list
// below; a further case needs a further name, or the index runs past the end.
std::string case_name(const ::testing::TestParamInfo<DialogCase>& i)
{
    static const char* const names[] = {"PresentPort", "PortGone", "OldComName"};
    return names[i.index];
}

class ComDlgTest : public ::testing::TestWithParam<DialogCase>
{
};

// The three cases differ in what is kept. An unlisted port stays as text without joining the list,
// a baud rate of 12345 falls back to 9600, and the old name COM1: turns into /dev/ttyS0.
TEST_P(ComDlgTest, ShowsTheSavedPortListedOrNot)
{
    install_texts();
    const auto& c = GetParam();
    const std::string ini =
        write_ini("comdlg.ini", std::string("[ONLINE]\r\nport=") + c.saved + "\r\nbaud=" + c.baud + "\r\n");
    GwVwComDlg::SetPortSource(two_ports);
    GwVwComDlg dlg("DF_SCHNITTSTELLE", nullptr, ini.c_str());
    ASSERT_NE(dlg.PortList(), nullptr);
    dlg.FillPortList();
    EXPECT_EQ(dlg.PortList()->item_count(), 2);
    // a port the machine does not list (a pseudo-terminal, a path typed by hand) is kept as it was set
    EXPECT_STREQ(dlg.PortList()->text().c_str(), c.selectedPort);
    EXPECT_STREQ(dlg.BaudList()->item_text(dlg.BaudList()->selected_item()).c_str(), c.selectedBaud);
    GwCore* core = dlg.Core();
    (void)core;
}

INSTANTIATE_TEST_SUITE_P(Saved, ComDlgTest,
                         ::testing::Values(DialogCase{"/dev/ttyUSB0", "38400", "/dev/ttyUSB0", "38400"},
                                           DialogCase{"/dev/ttyACM7", "12345", "/dev/ttyACM7", "9600"},
                                           DialogCase{"COM1:", "19200", "/dev/ttyS0", "19200"}),
                         case_name);

// Starts from a file without an ONLINE section. Saving has to create it and leave the foreign
// TAMSIO section as it was; the port written is the item that came with the dialog description.
TEST(ComDlg, KeepsTheDescribedPortsWithoutAnyFromTheMachineAndSaves)
{
    install_texts();
    const std::string ini = write_ini("comdlg2.ini", "[TAMSIO]\r\nx=1\r\n");
    GwVwComDlg::SetPortSource(no_ports);
    auto* dlg = new GwVwComDlg("DF_SCHNITTSTELLE", nullptr, ini.c_str());
    dlg->FillPortList();
    EXPECT_EQ(dlg->PortList()->item_count(), 1); // the description's own item
    dlg->BaudList()->select_item(dlg->BaudList()->item_pos("57600"));
    dlg->SaveSettings();
    GwProfile p(ini.c_str());
    EXPECT_STREQ(p.value("ONLINE", "port").c_str(), "/dev/ttyS0");
    EXPECT_STREQ(p.value("ONLINE", "baud").c_str(), "57600");
    EXPECT_STREQ(p.value("TAMSIO", "x").c_str(), "1");
    // The core is fetched while the dialog still exists, since dlg cannot be asked after the
    // delete, and is destroyed last.
    GwCore* core = dlg->Core();
    delete dlg;
    if (core)
        core->destroy();
    // The port source belongs to the class and not to one dialog, so it would stay in force for
    // dialogs created later.
    GwVwComDlg::SetPortSource(nullptr);
}

TEST(ComDlg, APathTypedByHandIsSavedAsTyped)
{
    install_texts();
    const std::string ini = write_ini("comdlg3.ini", "[ONLINE]\r\nport=/dev/ttyS0\r\nbaud=9600\r\n");
    GwVwComDlg::SetPortSource(two_ports);
    auto* dlg = new GwVwComDlg("DF_SCHNITTSTELLE", nullptr, ini.c_str());
    dlg->FillPortList();
    // The path is not among the two listed ports, so saving must take the text of the field; going
    // by the selected list item would lose it.
    dlg->PortList()->set_text("/dev/pts/9");
    dlg->SaveSettings();
    EXPECT_STREQ(GwProfile(ini.c_str()).value("ONLINE", "port").c_str(), "/dev/pts/9");
    EXPECT_EQ(dlg->PortList()->item_count(), 2); // typing adds nothing to the list
    GwCore* core = dlg->Core();
    delete dlg;
    if (core)
        core->destroy();
    GwVwComDlg::SetPortSource(nullptr);
}
} // namespace
} // namespace linktest
