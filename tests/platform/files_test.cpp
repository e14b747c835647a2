// Program path, file copy, current directory, serial port names, code page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/program.h"
#include "tests/support/folder_test.h"

namespace fs = std::filesystem;

namespace
{
// Exercises the pf file functions on real files: program path, copying, atomic writing, current
// directory, serial port names and the cp1252 conversion. The fixture's tests work in dir_, the
// folder of their own that FolderTest gives them, and count its entries to prove that failed
// operations leave nothing behind. The port list test builds its own folder with made-up device
// links, and the code page test needs no files. Program path, umask and current directory belong
// to the whole process, so whatever changes them puts them back.
class PfFiles : public tamtest::FolderTest
{
protected:
    PfFiles() : FolderTest("tam_pf") {}
    void TearDown() override
    {
        // Done before the folder goes, so that a test that stopped early cannot leave its path to
        // the next one.
        pf::set_program_path("");
        FolderTest::TearDown();
    }
};

TEST_F(PfFiles, ProgramPathAndOverride)
{
    const std::string real = pf::program_path();
    // Ties the test to the name of its executable: renaming platform_tests breaks this line.
    EXPECT_TRUE(real.ends_with("/platform_tests")) << real;
    EXPECT_EQ(pf::program_dir(), real.substr(0, real.rfind('/')));
    pf::set_program_path("/opt/tam/bin/tamsio");
    EXPECT_EQ(pf::program_dir(), "/opt/tam/bin");
    pf::set_program_path("");
    EXPECT_EQ(pf::program_path(), real);
}

TEST_F(PfFiles, CopyFileReplacesOrKeepsTheTarget)
{
    const std::string a = dir_ + "/poslist.pst", b = dir_ + "/copy.pst";
    // The length is given because the text holds a NUL: 9 characters, CR LF, 00 and FF make 13
    // bytes. Built from the bare literal, the string would end after 11 and the copy of binary
    // data would go untested.
    write_file(a, std::string("[POSLIST]\r\n\x00\xFF", 13));
    ASSERT_TRUE(pf::copy_file(a, b));
    EXPECT_EQ(read_file(b), read_file(a));
    write_file(b, "old");
    EXPECT_FALSE(pf::copy_file(a, b, true)); // fail_if_exists keeps it
    EXPECT_EQ(read_file(b), "old");
    EXPECT_TRUE(pf::copy_file(a, b, false));
    EXPECT_EQ(read_file(b), read_file(a));
    EXPECT_TRUE(pf::copy_file(a, a)); // onto itself: unchanged
    // A plain copy would empty the target before reading the source, which here is the same file.
    EXPECT_EQ(read_file(a).size(), 13u);
    EXPECT_FALSE(pf::copy_file(dir_ + "/missing", b));
    // After a failed copy the target must still hold the earlier content.
    EXPECT_EQ(read_file(b), read_file(a));
    EXPECT_FALSE(pf::copy_file(a, dir_ + "/no/such/folder/x"));
    EXPECT_FALSE(pf::copy_file(dir_, b)); // a folder is not copied
    EXPECT_EQ(entry_count(), 2);          // no temporary files left
}

TEST_F(PfFiles, AtomicWriteKeepsThePermissionsAndNeverAHalfFile)
{
    const std::string f = dir_ + "/prog_01.din";
    // a new file: the rights the umask leaves of rw-rw-rw-
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(pf::write_file_atomic(f, std::string("N1\r\n\0\xFF", 6)));
    EXPECT_EQ(read_file(f), std::string("N1\r\n\0\xFF", 6));
    // 0666 without the bits of 022 gives 0644. The umask is fixed for this check so that the
    // result does not depend on the user's shell.
    EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0644));
    ::umask(mask);
    // an existing file keeps its own rights, however unusual
    for (unsigned mode : {0600u, 0640u, 0755u, 0444u})
    {
        fs::permissions(f, fs::perms(mode));
        // With 0444 the owner may not open the file for writing, yet the write has to succeed, so
        // the content cannot simply be written into the existing file.
        ASSERT_TRUE(pf::write_file_atomic(f, "new " + std::to_string(mode))) << std::oct << mode;
        EXPECT_EQ(read_file(f), "new " + std::to_string(mode));
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(mode)) << std::oct << mode;
    }
    // a folder in the file's place, or no folder at all: nothing written, nothing left behind
    fs::create_directories(dir_ + "/poslist.pst");
    EXPECT_FALSE(pf::write_file_atomic(dir_ + "/poslist.pst", "x"));
    EXPECT_FALSE(pf::write_file_atomic(dir_ + "/no/such/folder/x", "x"));
    EXPECT_FALSE(pf::write_file_atomic("", "x"));
    // The two entries are prog_01.din and the folder poslist.pst.
    EXPECT_EQ(entry_count(), 2);
}

TEST_F(PfFiles, CurrentDirectory)
{
    const std::string before = pf::current_directory();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(pf::set_current_directory(dir_));
    // Both sides are made canonical because the temporary folder may be reached through a symbolic
    // link, while the system reports the resolved path.
    EXPECT_EQ(fs::canonical(pf::current_directory()), fs::canonical(dir_));
    EXPECT_FALSE(pf::set_current_directory(dir_ + "/missing"));
    EXPECT_FALSE(pf::set_current_directory(""));
    // Goes back before the teardown, so that the process does not stay in a folder about to be
    // removed.
    EXPECT_TRUE(pf::set_current_directory(before));
    EXPECT_EQ(pf::drive_roots().front(), "/");
}

TEST_F(PfFiles, SerialPortSettings)
{
    // COMn becomes ttyS(n-1), so COM3 gives ttyS2 and com12: gives ttyS11; case and the closing
    // colon do not matter. Whatever has no number from 1 up after COM comes back unchanged, as
    // COM0: does, which would otherwise ask for port -1.
    struct Case
    {
        const char* setting;
        const char* path;
    } cases[] = {
        {"COM1:", "/dev/ttyS0"},
        {"COM3", "/dev/ttyS2"},
        {"com12:", "/dev/ttyS11"},
        {"COM0:", "COM0:"},
        {"COMX:", "COMX:"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"", ""},
        {"COM", "COM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pf::serial_port_path(c.setting), c.path) << c.setting;
    // The machine may have no ports at all; then there is nothing to check here.
    for (const std::string& p : pf::serial_ports())
        EXPECT_TRUE(p.starts_with("/")) << p;
}

// The stable names of USB adapters come after the machine's ports, each with the adapter's
// description; a name whose device is gone is not offered.
TEST(PfSerialPorts, StableNamesComeWithTheAdaptersDescription)
{
    // The process id keeps test runs at the same time apart.
    const fs::path dir = fs::temp_directory_path() / ("tam_by_id_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "by-id");
    std::FILE* f = std::fopen((dir / "ttyUSB7").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // A relative target counts from the by-id folder, not from the current directory. The next
    // link is absolute, so both kinds are resolved.
    fs::create_symlink("../ttyUSB7", dir / "by-id" / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    fs::create_symlink(dir / "ttyUSB7", dir / "by-id" / "usb-1a86_USB_Serial-if00");
    // ttyUSB8 is never created, so this link dangles and must be left out.
    fs::create_symlink(dir / "ttyUSB8", dir / "by-id" / "usb-Prolific_USB-Serial_Controller-if00-port0");
    const auto list = pf::serial_port_list((dir / "by-id").string());
    const auto ports = pf::serial_ports();
    // Three links, of which two lead to a file.
    ASSERT_EQ(list.size(), ports.size() + 2);
    for (std::size_t i = 0; i < ports.size(); ++i)
        EXPECT_EQ(list[i].path, ports[i]);
    // The 1a86 link was made second but is listed first: the names are sorted, and '1' comes
    // before 'F'.
    EXPECT_EQ(list[ports.size()].path, (dir / "by-id" / "usb-1a86_USB_Serial-if00").string());
    EXPECT_EQ(list[ports.size()].description, "1a86 USB Serial");
    EXPECT_EQ(list[ports.size() + 1].path,
              (dir / "by-id" / "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").string());
    // The description is the link name without the leading usb- and the trailing -if00-port0, with
    // underscores turned into spaces.
    EXPECT_EQ(list[ports.size() + 1].description, "FTDI FT232R USB UART A50285BI");
    EXPECT_EQ(pf::serial_port_list((dir / "none").string()).size(), ports.size());
    fs::remove_all(dir);
}

TEST(PfCodepage, RoundTripOfAllBytes)
{
    std::string all;
    // Covers the five bytes that cp1252 leaves unassigned (81, 8D, 8F, 90, 9D) too; they have to
    // survive the way there and back.
    for (int i = 1; i < 256; ++i)
        all += char(i);
    EXPECT_EQ(pf::utf8_to_cp1252(pf::cp1252_to_utf8(all)), all);
    // 80 is the euro sign, U+20AC, three bytes in UTF-8; 9F is U+0178, two bytes.
    EXPECT_EQ(pf::cp1252_to_utf8("\x80\x9F"), "\xE2\x82\xAC\xC5\xB8");
    EXPECT_EQ(pf::utf8_to_cp1252("\xF0\x9F\x98\x80!"), "?!"); // outside the code page
    EXPECT_EQ(pf::utf8_to_cp1252("\xE2\x82"), "\xE2\x82");    // cut short: kept as bytes
}

} // namespace
