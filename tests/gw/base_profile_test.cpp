// GwProfile: reading, writing and keeping what it does not own.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>

#include "gw/gwprofile.h"
#include "tests/support/folder_test.h"

namespace fs = std::filesystem;

namespace
{
// The cases compare the file's bytes as well as what a profile answers, because line ends,
// comments and spacing do not show through the profile's own calls.
class BaseProfile : public tamtest::FolderTest
{
protected:
    BaseProfile() : FolderTest("tam_profile", "tamsio.ini") {}

    // the case's own file unless another is named
    void write(const std::string& text, const std::string& path = "")
    {
        write_file(path.empty() ? path_ : path, text);
    }
    std::string read(const std::string& path = "") { return read_file(path.empty() ? path_ : path); }
};

// A settings file as another installation may have left it: LF line ends,
// comments, spacing, sections this program does not know.
const char* kForeign = "; settings of the tool\n"
                       "[TAMSIO]\n"
                       "projects = C:\\Tool\\projects\n"
                       "window_rect=1,2,3,4\n"
                       "; keep me\n"
                       "\n"
                       "[PLUGINS]\n"
                       "p1=\"lib/a.so\",\"Eins\",1\n"
                       "something without equals sign\n"
                       "[MAKROS]\n"
                       "m=1A0^M1A1^M ;Start\n";

// A save rewrites the lines of changed keys, adds the new ones and passes the rest on, including a
// line that is neither key, comment nor section.
TEST_F(BaseProfile, SaveKeepsWhatItDidNotTouchAndWritesCrLf)
{
    write(kForeign);
    GwProfile p;
    ASSERT_EQ(p.load(path_.c_str()), 1);
    ASSERT_EQ(p.set_section("TAMSIO"), 1);
    EXPECT_EQ(p.set_value("projects", "D:\\p"), 1);
    // The same key goes into two sections with different values, so a lookup that ignored the
    // current section would show up in the saved text.
    EXPECT_EQ(p.set_value("calls", 2), 1);
    ASSERT_EQ(p.set_section("STATISTICS", 1), 1);
    EXPECT_EQ(p.set_value("calls", 7), 1);
    ASSERT_EQ(p.save(), 1);

    // The changed key loses the blanks around its equals sign. The new key goes behind the last
    // key of its section, ahead of the comment that follows, and the new section goes to the end
    // after an empty line.
    EXPECT_EQ(read(), "; settings of the tool\r\n"
                      "[TAMSIO]\r\n"
                      "projects=D:\\p\r\n"
                      "window_rect=1,2,3,4\r\n"
                      "calls=2\r\n"
                      "; keep me\r\n"
                      "\r\n"
                      "[PLUGINS]\r\n"
                      "p1=\"lib/a.so\",\"Eins\",1\r\n"
                      "something without equals sign\r\n"
                      "[MAKROS]\r\n"
                      "m=1A0^M1A1^M ;Start\r\n"
                      "\r\n"
                      "[STATISTICS]\r\n"
                      "calls=7\r\n");
    EXPECT_EQ(entry_count(), 1); // no temporary file left behind
}

TEST_F(BaseProfile, LfAndCrLfReadAlike)
{
    std::string crlf;
    for (char c : std::string(kForeign))
    {
        // Puts a CR before each LF, so both texts differ in their line ends alone.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    for (const std::string& text : {std::string(kForeign), crlf})
    {
        write(text);
        GwProfile p(path_.c_str());
        ASSERT_EQ(p.is_loaded(), 1);
        EXPECT_EQ(p.section_count(), 3);
        EXPECT_EQ(p.value("TAMSIO", "projects").string(), "C:\\Tool\\projects");
        // A semicolon behind a value belongs to the value; it starts a comment only at the front
        // of a line.
        EXPECT_EQ(p.value("MAKROS", "m").string(), "1A0^M1A1^M ;Start");
        GwRectangle r;
        ASSERT_TRUE(p.value("TAMSIO", "window_rect").to_rectangle(r));
        EXPECT_EQ(r, GwRectangle(1, 2, 3, 4));
    }
}

TEST_F(BaseProfile, UntouchedFileSavesBackUnchangedButForLineEnds)
{
    // The text already has CR LF ends, so the saved file must match it byte for byte, odd blanks
    // included.
    const std::string crlf_text = "[A]\r\n  key  =  value with blanks  \r\n;c\r\n";
    write(crlf_text);
    GwProfile p(path_.c_str());
    p.set_section("A");
    EXPECT_EQ(p.value("key").string(), "value with blanks");
    // The key is found despite its letter case, and the value is compared without the blanks
    // around it. Writing the line anew would give "key=value with blanks" and lose the spacing.
    EXPECT_EQ(p.set_value("KEY", "value with blanks"), 1); // same value: line stays as it was
    ASSERT_EQ(p.save(), 1);
    EXPECT_EQ(read(), crlf_text);
}

TEST_F(BaseProfile, LeadingByteOrderMarksStayOutOfTheFirstLineAndAreWrittenBack)
{
    const std::string bom = "\xEF\xBB\xBF";
    for (int marks : {1, 2, 3})
    {
        std::string lead;
        for (int i = 0; i < marks; ++i)
            lead += bom;
        // The second body has a key ahead of the first section. It belongs to no section, so the
        // count stays 1, yet it must survive the save.
        for (const std::string& body : {std::string("[TAMSIO]\r\nprojects=/p\r\n"),
                                        std::string("first=1\r\n[TAMSIO]\r\nprojects=/p\r\n")})
        {
            write(lead + body);
            GwProfile p(path_.c_str());
            ASSERT_EQ(p.is_loaded(), 1);
            // A mark left on the first line would hide the bracket of "[TAMSIO]", and the section
            // would be missed.
            EXPECT_EQ(p.section_count(), 1) << marks;
            EXPECT_EQ(p.value("TAMSIO", "projects").string(), "/p") << marks;
            ASSERT_EQ(p.save(), 1);
            EXPECT_EQ(read(), lead + body) << marks;
            // a changed key does not move the marks either
            p.set_section("TAMSIO");
            p.set_value("projects", "/q");
            ASSERT_EQ(p.save(), 1);
            GwProfile again(path_.c_str());
            EXPECT_EQ(again.value("TAMSIO", "projects").string(), "/q") << marks;
            // Each mark is 3 bytes long, so the last of three starts at 3 * (3 - 1) = 6. Finding
            // the last one there shows that none slipped in further down.
            EXPECT_EQ(read().rfind(bom), std::size_t(3 * (marks - 1))) << marks;
        }
    }
}

TEST_F(BaseProfile, MissingAndUnreadableFilesAreReported)
{
    GwProfile p;
    EXPECT_EQ(p.load((dir_ + "/none.ini").c_str()), 0);
    EXPECT_FALSE(p.error().is_empty());
    EXPECT_EQ(p.is_loaded(), 0);
    // Without the create flag a section must exist to be selected, and a failed load leaves none.
    EXPECT_EQ(p.set_section("TAMSIO"), 0);
    EXPECT_EQ(p.load(dir_.c_str()), 0); // a folder is no profile
    EXPECT_FALSE(p.error().is_empty());

    // The constructor keeps the name even when there is no such file, which is what lets save()
    // work without a path later.
    GwProfile by_name((dir_ + "/GRAFIK.INI").c_str());
    EXPECT_EQ(by_name.is_loaded(), 0);
    EXPECT_EQ(by_name.section_count(), 0);
    by_name.set_section("USERGRAFIK_3", 1);
    by_name.set_value("X", "");
    EXPECT_EQ(by_name.save(), 1); // saved under its own name
    EXPECT_EQ(read(dir_ + "/GRAFIK.INI"), "[USERGRAFIK_3]\r\nX=\r\n");
}

TEST_F(BaseProfile, MissingKeysDifferFromEmptyOnes)
{
    write("[USERGRAFIK_1]\nX=\nY1_0=0,1,2\n");
    GwProfile p(path_.c_str());
    ASSERT_EQ(p.set_section("USERGRAFIK_1"), 1);
    // A missing key and an empty one both read as empty text, and the missing one gives 0 as a
    // number. Code that must tell them apart has to ask exists().
    EXPECT_TRUE(p.value("X").exists());
    EXPECT_TRUE(p.value("X").is_empty());
    EXPECT_FALSE(p.value("Y1_1").exists());
    EXPECT_TRUE(p.value("Y1_1").is_empty());
    EXPECT_EQ(p.value("Y1_1").to_int(), 0);
    EXPECT_EQ(p.value("y1_0").string(), "0,1,2"); // names ignore letter case
    EXPECT_EQ(p.set_section("usergrafik_1"), 1);
    // The section answers with its spelling in the file, not the one it was asked for by.
    EXPECT_EQ(p.section(), "USERGRAFIK_1");
    EXPECT_EQ(p.set_section("USERGRAFIK_2"), 0);
    EXPECT_EQ(p.has_section("USERGRAFIK_2"), 0);
}

TEST_F(BaseProfile, KeysOfASectionInFileOrder)
{
    write("[PLUGINS]\nzz=\"a\",\"A\",1\n; note\naa=\"b\",\"B\",2\nmm=\n[X]\nq=1\n");
    GwProfile p(path_.c_str());
    ASSERT_EQ(p.set_section("PLUGINS"), 1);
    // The comment line between the keys is not counted, and neither is the key of the next
    // section.
    ASSERT_EQ(p.value_count(), 3);
    EXPECT_EQ(p.key(0), "zz");
    EXPECT_EQ(p.key(1), "aa");
    EXPECT_EQ(p.value_at(1).string(), "\"b\",\"B\",2");
    EXPECT_TRUE(p.value_at(2).is_empty());
    // An index one past the end gives a value that does not exist, or an empty section name,
    // rather than an error.
    EXPECT_FALSE(p.value_at(3).exists());
    EXPECT_EQ(p.section_name(1), "X");
    EXPECT_EQ(p.section_name(2), "");
}

TEST_F(BaseProfile, CreateFlagsAndRefusedNames)
{
    GwProfile p;
    EXPECT_EQ(p.set_value("k", "v"), 0); // no section yet
    ASSERT_EQ(p.set_section("ONLINE", 1), 1);
    // With 0 as the last argument a value may be changed but no key created. The same call works
    // further down, once the key is there.
    EXPECT_EQ(p.set_value("port", "/dev/ttyUSB0", 0), 0);
    EXPECT_FALSE(p.value("port").exists());
    EXPECT_EQ(p.set_value("port", "/dev/ttyUSB0"), 1);
    EXPECT_EQ(p.set_value("port", "/dev/ttyS0", 0), 1);
    EXPECT_EQ(p.value("port").string(), "/dev/ttyS0");
    // Such names would not read back as written: key "a=b" with value "1" makes the line "a=b=1",
    // which reads as key "a" with value "b=1". A "]" would likewise end a section name early.
    EXPECT_EQ(p.set_value("a=b", "1"), 0);
    EXPECT_EQ(p.set_value("", "1"), 0);
    EXPECT_EQ(p.set_value("x\ny", "1"), 0);
    EXPECT_EQ(p.set_section("bad]name", 1), 0);
    // A line break in a value can never start a new key line.
    EXPECT_EQ(p.set_value("Info", "one\r\n[EVIL]\r\nx=1"), 1);
    ASSERT_EQ(p.save(path_.c_str()), 1);
    GwProfile back(path_.c_str());
    EXPECT_EQ(back.section_count(), 1);
    // CR and LF each become one blank, hence the two blanks at each break.
    EXPECT_EQ(back.value("ONLINE", "Info").string(), "one  [EVIL]  x=1");
}

TEST_F(BaseProfile, ClearStartsAfreshWithoutCommentsOrByteOrderMarks)
{
    const std::string bom = "\xEF\xBB\xBF";
    // The second text starts with two byte order marks, which a save would otherwise write back.
    for (const std::string& old :
         {std::string("; old\n[PROJEKT]\nTitel=alt\n[OLD]\nk=1\n"), bom + bom + "[PROJEKT]\r\nk=v\r\n"})
    {
        write(old);
        GwProfile p(path_.c_str());
        p.clear();
        p.set_section("PROJEKT", 1);
        p.set_value("Titel", "neu");
        // Clearing drops the content but not the file name, so this save replaces the old file.
        ASSERT_EQ(p.save(), 1);
        EXPECT_EQ(read(), "[PROJEKT]\r\nTitel=neu\r\n") << old;
    }
}

TEST_F(BaseProfile, NumbersRectanglesAndRemoval)
{
    GwProfile p;
    p.set_section("TAMSIO", 1);
    p.set_value("calls", 41);
    p.set_value("ratio", 2.5);
    // The largest 32-bit unsigned number; it would not fit a signed int.
    p.set_value("mask", 4294967295ul);
    p.set_value("window_rect", GwRectangle(-5, 10, 800, 600));
    EXPECT_EQ(p.value("calls").to_int() + 1, 42);
    EXPECT_DOUBLE_EQ(p.value("ratio").to_double(), 2.5);
    EXPECT_EQ(p.value("mask").to_ulong(), 4294967295ul);
    EXPECT_EQ(p.value("window_rect").to_rectangle(), GwRectangle(-5, 10, 800, 600));
    GwRectangle keep(1, 1, 1, 1);
    // Three numbers make no rectangle, and a failed conversion leaves the caller's rectangle as it
    // was.
    EXPECT_FALSE(GwProfileValue("10,20,30").to_rectangle(keep));
    EXPECT_EQ(keep, GwRectangle(1, 1, 1, 1));
    EXPECT_EQ(p.remove_key("ratio"), 1);
    EXPECT_EQ(p.remove_key("ratio"), 0);
    // Four keys were set and one is gone.
    EXPECT_EQ(p.value_count(), 3);
    EXPECT_EQ(p.remove_section("tamsio"), 1);
    EXPECT_EQ(p.section_count(), 0);
    EXPECT_EQ(p.set_value("calls", 1), 0); // its section went with it
}

TEST_F(BaseProfile, Windows1252NamesAndValuesPassUnchanged)
{
    GwProfile p;
    p.set_section("USERGRAFIK_1", 1);
    // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
    // of "eintrag" is one.
    p.set_value("Men\xFC"
                "eintrag",
                "Weg \xFC"
                "ber Zeit \xB0");
    ASSERT_EQ(p.save(path_.c_str()), 1);
    GwProfile back(path_.c_str());
    back.set_section("USERGRAFIK_1");
    // Byte DC is the capital of FC in Windows-1252, so ignoring letter case has to cover more than
    // ASCII.
    EXPECT_EQ(back.value("MEN\xDC"
                         "EINTRAG")
                  .string(),
              "Weg \xFC"
              "ber Zeit \xB0");
}

TEST_F(BaseProfile, FailedSaveKeepsTheOldFile)
{
    const std::string old_text = "[TAMSIO]\r\nprojects=keep\r\n";
    write(old_text);
    GwProfile p(path_.c_str());
    p.set_section("TAMSIO");
    // Far more than the 4096 bytes allowed below, so the file cannot be written in full.
    p.set_value("big", std::string(20000, 'x').c_str());

    // A file-size limit makes the write fail half way, as a full disk would.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default this signal ends the process. Ignored, it lets the write return an error that the
    // profile can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Lowering the soft limit alone allows it to be raised again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = p.save();
    // Limit and handler are put back before any check, because they hold for the whole process and
    // would also hit the files of later cases.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(p.error().is_empty());
    EXPECT_EQ(read(), old_text);
    EXPECT_EQ(entry_count(), 1);

    // A target that cannot be replaced fails the same way.
    fs::create_directory(dir_ + "/sub.ini");
    EXPECT_EQ(p.save((dir_ + "/sub.ini").c_str()), 0);
    EXPECT_TRUE(fs::is_directory(dir_ + "/sub.ini"));
    // The settings file and the folder are all there is, so the second failure left no temporary
    // file either.
    EXPECT_EQ(entry_count(), 2);
    // The failed save to another path has not changed the profile's own file name.
    EXPECT_EQ(p.save(), 1); // and the data are still there to save
    EXPECT_NE(read().find(std::string(20000, 'x')), std::string::npos);
}

} // namespace
