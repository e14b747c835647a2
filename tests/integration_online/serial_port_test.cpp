// A real serial port as a new user meets it: the port set in Online > Interface, then Online mode
// switched on. A port that does not open is named in the failure box with what to do about it;
// the port list offers a USB adapter under its stable name; an adapter pulled while online is
// reported once, and going online again after it was plugged back works. Each case runs in a
// process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "framework/globals.h"
#include "gw/gwcore.h"
#include "gw/gwprofile.h"
#include "gw/gwtest.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "ONLINE/link/oonline.h"
#include "ONLINE/observation/beobachten.h"
#include "ONLINE/link/views/comdlg.h"
#include "platform/program.h"
#include "sim/pty_server.h"
#include "tests/support/child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tool.h"
#include "tests/support/user_input.h"
#include "tests/support/wait_events.h"
#include "tests/support/walk.h"

namespace fs = std::filesystem;

namespace
{
const char* const kNoLink =
    "No link to the controller could be set up.\nCheck the cable and the interface settings.";

// Online > Interface: the port typed into its field, OK.
bool set_port(const std::string& port)
{
    bool seen = false;
    gwtest::respond("DF_SCHNITTSTELLE",
                    [&](GwCore* w)
                    {
                        seen = true;
                        tamtest::Type(w->child("CB_PORT"), port);
                        tamtest::Click(w->child("PB_OK"));
                    });
    return tamtest::Choose("MI_DATENUEBERTRAGUNG", "SU_ONLINE") && seen;
}

// Online mode switched on; the text of the failure box it gave ("" when none came), the lines the
// reason was wrapped into joined again (the box's own two lines come first).
std::string go_online_failing()
{
    const std::size_t before = gwtest::log().size();
    gwtest::respond_result("MX_I_005", 8);
    tamtest::SetOnline(1);
    for (std::size_t i = before; i < gwtest::log().size(); ++i)
        if (gwtest::log()[i].resource == "MX_I_005")
        {
            std::string text = gwtest::log()[i].text;
            const std::size_t own = text.find('\n', text.find('\n') + 1);
            for (std::size_t k = own == std::string::npos ? text.size() : own + 1; k < text.size(); ++k)
                if (text[k] == '\n')
                    text[k] = ' ';
            return text;
        }
    return "";
}

std::string ports_now()
{
    std::string list;
    for (const std::string& p : pf::serial_ports())
        list += (list.empty() ? "" : ", ") + p;
    return list;
}

// A pseudo-terminal that another program holds open, exclusively and locked, as serial programs do.
struct HeldTerminal
{
    sim::PtyServer other;
    int fd = -1;
    bool start()
    {
        if (!other.start())
            return false;
        fd = ::open(other.device_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0)
            return false;
        ioctl(fd, TIOCEXCL);
        return true;
    }
    ~HeldTerminal()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

int a_port_that_does_not_open_is_named_with_the_reason()
{
    tamtest::ToolOnSim tool("integ_port_reasons");
    CHILD_CHECK(1, tool.Start());
    HeldTerminal held;
    CHILD_CHECK(2, held.start());
    const std::string missing = (tool.dir / "ttyUSB9").string();
    const std::string plain = (tool.dir / "plain.txt").string();
    const std::string byPath = (tool.dir / "pci-0000:00:14.0-usb-0:2:1.0-port0").string();
    tamtest::WriteFile(plain, "not a port\n");
    const std::string ports = ports_now();
    struct Case
    {
        std::string port;
        std::string line;
    } cases[] = {
        {missing,
         missing +
             " is not there: the adapter is unplugged, or it has another name since it was plugged in "
             "again. " +
             (ports.empty() ? "There is no serial port now." : "Serial ports now: " + ports + ".")},
        // a device path keeps the colons of its name
        {byPath,
         byPath +
             " is not there: the adapter is unplugged, or it has another name since it was plugged in "
             "again. " +
             (ports.empty() ? "There is no serial port now." : "Serial ports now: " + ports + ".")},
        {plain, plain + " is not a serial line."},
        {held.other.device_path(),
         held.other.device_path() + " is in use by another program. Close that program, then try again."},
    };
    int check = 10;
    for (const Case& c : cases)
    {
        CHILD_CHECK(check, set_port(c.port));
        const std::string text = go_online_failing();
        if (text != std::string(kNoLink) + "\n" + c.line)
            std::fprintf(stderr, "box: [%s]\nwanted line: [%s]\n", text.c_str(), c.line.c_str());
        CHILD_CHECK(check + 1, text == std::string(kNoLink) + "\n" + c.line);
        CHILD_CHECK(check + 2, !G_op_Online && tamtest::Item("TI_ONLINE_MODUS")->value() == 0);
        check += 10;
    }
    // the controller's own port opens as before, and no box says anything
    gwtest::reset();
    CHILD_CHECK(60, set_port(tool.sim.device_path()));
    tamtest::SetOnline(1);
    CHILD_CHECK(61, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(62, !tamtest::Shown("MX_I_005") && !tamtest::Shown("MX_I_017"));
    tamtest::SetOnline(0);
    return 0;
}

TEST(SerialPort, APortThatDoesNotOpenIsNamedWithTheReason)
{
    TAM_IN_CHILD(a_port_that_does_not_open_is_named_with_the_reason);
}

// The same box in German: the reason comes in the user's language.
int the_reason_comes_in_the_users_language()
{
    tamtest::ProgramDir dir("integ_port_german");
    {
        GwProfile ini((dir / "tamsio.ini").c_str());
        ini.set_section("COUNTRY", 1);
        ini.set_value("language", 49);
        ini.set_section("ONLINE", 1);
        ini.set_value("port", (dir / "ttyUSB9").c_str());
        CHILD_CHECK(1, ini.save());
    }
    CHILD_CHECK(2, tamtest::StartTool(dir));
    const std::string text = go_online_failing();
    CHILD_CHECK(3, text.rfind("Es konnte keine Verbindung zum Regler aufgebaut werden.", 0) == 0);
    CHILD_CHECK(4, text.find("\n" + (dir / "ttyUSB9").string() +
                             " ist nicht vorhanden: Der Adapter ist abgezogen") != std::string::npos);
    return 0;
}

TEST(SerialPort, TheReasonComesInTheUsersLanguage)
{
    TAM_IN_CHILD(the_reason_comes_in_the_users_language);
}
// The machine's ports with the stable names of a folder that stands in for /dev/serial/by-id.
std::string g_byId;
std::vector<pf::SerialPortEntry> ports_and_stand_in_names()
{
    return pf::serial_port_list(g_byId);
}

// What Online > Interface shows in its port field when it opens.
std::string shown_port()
{
    std::string text = "<not opened>";
    gwtest::respond("DF_SCHNITTSTELLE",
                    [&](GwCore* w)
                    {
                        text = w->child("CB_PORT")->text().c_str();
                        tamtest::Click(w->child("PB_ABBRECHEN"));
                    });
    tamtest::Choose("MI_DATENUEBERTRAGUNG", "SU_ONLINE");
    return text;
}

int the_port_list_offers_an_adapter_under_its_stable_name()
{
    tamtest::ToolOnSim tool("integ_port_by_id");
    CHILD_CHECK(1, tool.Start());
    g_byId = (tool.dir / "by-id").string();
    fs::create_directories(g_byId);
    const std::string stable = g_byId + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    fs::create_symlink(tool.sim.device_path(), stable);
    GwVwComDlg::SetPortSource(ports_and_stand_in_names);
    auto saved = [&]
    { return std::string(GwProfile(tool.mw->SettingsPath().c_str()).value("ONLINE", "port").c_str()); };

    // listed with the adapter's description; choosing it stores the name alone
    std::string chosen;
    gwtest::respond("DF_SCHNITTSTELLE",
                    [&](GwCore* w)
                    {
                        GwCore* list = w->child("CB_PORT");
                        for (int row = 0; row < list->item_count(); ++row)
                            if (std::string(list->item_text(row).c_str()).rfind(stable, 0) == 0)
                            {
                                chosen = list->item_text(row).c_str();
                                gwtest::pick(list, row);
                            }
                        tamtest::Click(w->child("PB_OK"));
                    });
    CHILD_CHECK(2, tamtest::Choose("MI_DATENUEBERTRAGUNG", "SU_ONLINE"));
    CHILD_CHECK(3, chosen == stable + " (FTDI FT232R USB UART A50285BI)");
    CHILD_CHECK(4, saved() == stable);
    // the stable name takes the tool online, and the dialog shows it chosen when it opens again
    tamtest::SetOnline(1);
    CHILD_CHECK(5, G_op_Online && G_op_Online->IsOnline());
    tamtest::SetOnline(0);
    CHILD_CHECK(6, !G_op_Online);
    CHILD_CHECK(7, shown_port() == chosen);
    CHILD_CHECK(8, saved() == stable);

    // a stable name typed by hand, of an adapter that is not plugged in, is kept as typed
    const std::string typed = g_byId + "/usb-Prolific_USB-Serial_Controller-if00-port0";
    CHILD_CHECK(9, set_port(typed));
    CHILD_CHECK(10, saved() == typed);
    CHILD_CHECK(11, shown_port() == typed);
    CHILD_CHECK(12, saved() == typed);
    GwVwComDlg::SetPortSource(nullptr);
    return 0;
}

TEST(SerialPort, ThePortListOffersAnAdapterUnderItsStableName)
{
    TAM_IN_CHILD(the_port_list_offers_an_adapter_under_its_stable_name);
}
// `tamsim --link PATH` as a user starts it in a terminal of its own; stopped (Ctrl+C) when it goes.
class Simulator
{
public:
    explicit Simulator(const std::string& link) : m_link(link)
    {
        const std::string exe = TAM_TAMSIM_EXE;
        std::vector<std::string> args{exe, "--link", link};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, exe.c_str(), &io, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&io);
    }
    ~Simulator() { stop(); }
    // Its link stands for its terminal.
    bool up() const
    {
        return m_pid > 0 &&
               tamtest::WaitWithEvents([&] { return fs::exists(m_link); }, std::chrono::milliseconds(10000));
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGINT);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    std::string m_link;
    pid_t m_pid = -1;
};

int boxes(const char* id)
{
    int n = 0;
    for (const auto& s : gwtest::log())
        n += s.resource == id;
    return n;
}

// The adapter pulled while online, observation windows open: the line hangs up. The tool says so
// once and goes offline when the user does not retry; plugged in again (a new simulator on the same link),
// Online mode works again without a restart. A second pull is answered with Retry once the adapter is back.
int a_pulled_adapter_is_reported_once_and_the_replug_goes_online_again()
{
    tamtest::ProgramDir dir("integ_port_replug");
    const std::string link = (dir / "qmc400").string();
    {
        GwProfile ini((dir / "tamsio.ini").c_str());
        ini.set_section("ONLINE", 1);
        ini.set_value("port", link.c_str());
        ini.set_value("baud", 38400);
        CHILD_CHECK(1, ini.save());
    }
    auto first = std::make_unique<Simulator>(link);
    CHILD_CHECK(2, first->up());
    CHILD_CHECK(3, tamtest::StartTool(dir));
    tamtest::SetOnline(1);
    CHILD_CHECK(4, G_op_Online && G_op_Online->IsOnline());

    // pulled with observation windows reading: one box, its Cancel goes offline
    for (const char* window : {"MI_MERKER", "MI_REGISTER", "MI_FEHLERSTATUS"})
        gwtest::choose(tamtest::Item(window));
    CHILD_CHECK(5, G_op_Beobachten && G_op_Beobachten->CountVisibleWindows() == 3);
    gwtest::reset();
    gwtest::respond_result("MX_I_017", 15);
    first->stop();
    CHILD_CHECK(10, tamtest::WaitWithEvents([] { return !G_op_Online; }, std::chrono::milliseconds(10000)));
    tamtest::WaitWithEvents([] { return false; }, std::chrono::milliseconds(500)); // nothing more comes
    if (boxes("MX_I_017") != 1 || gwtest::log().size() != 1)
        tamtest::DumpShown();
    CHILD_CHECK(11, boxes("MX_I_017") == 1 && gwtest::log().size() == 1);
    CHILD_CHECK(12, tamtest::Item("TI_ONLINE_MODUS")->value() == 0 && !G_op_Beobachten);

    // plugged in again: Online mode as before
    Simulator second(link);
    CHILD_CHECK(20, second.up());
    gwtest::reset();
    tamtest::SetOnline(1);
    CHILD_CHECK(21, G_op_Online && G_op_Online->IsOnline());
    CHILD_CHECK(22, gwtest::log().empty());

    // pulled again and plugged back before the answer: Retry goes on online
    gwtest::reset();
    std::unique_ptr<Simulator> third;
    gwtest::respond("MX_I_017",
                    [&](GwCore* box)
                    {
                        third = std::make_unique<Simulator>(link);
                        if (!third->up())
                            std::fprintf(stderr, "the third simulator did not come up\n");
                        box->set_result(9);
                        box->hide();
                    });
    second.stop();
    CHILD_CHECK(
        30, tamtest::WaitWithEvents([] { return boxes("MX_I_017") == 1; }, std::chrono::milliseconds(10000)));
    tamtest::WaitWithEvents([] { return false; }, std::chrono::milliseconds(1000));
    if (gwtest::log().size() != 1)
        tamtest::DumpShown();
    CHILD_CHECK(31, gwtest::log().size() == 1);
    CHILD_CHECK(32, G_op_Online && G_op_Online->IsOnline());
    tamtest::SetOnline(0);
    CHILD_CHECK(33, !G_op_Online);
    return 0;
}

TEST(SerialPort, APulledAdapterIsReportedOnceAndTheReplugGoesOnlineAgain)
{
    TAM_IN_CHILD(a_pulled_adapter_is_reported_once_and_the_replug_goes_online_again);
}
} // namespace
