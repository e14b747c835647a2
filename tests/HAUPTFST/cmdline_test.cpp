// The command line: the argument vector and the switches of the application object.
#include <cstdlib>
#include <cstring>

#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/shell_globals.h"
#include "platform/ui.h"
#include "shell_env.h"

#include <stdexcept>
#include <typeinfo>

namespace
{
std::vector<std::string> split(const char* line)
{
    char* argv[128] = {};
    int n = BuildArgv(argv, line, "/opt/tamsio/tamsio");
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
    {
        out.emplace_back(argv[i]);
        std::free(argv[i]);
    }
    return out;
}

TEST(ShellCommandLine, SplitsOutsideQuotes)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(split(""), V{"/opt/tamsio/tamsio"});
    EXPECT_EQ(split("  demo.prj  "), (V{"/opt/tamsio/tamsio", "demo.prj"}));
    EXPECT_EQ(split("/n\t/p \"my project.prj\"\r\n/l de"),
              (V{"/opt/tamsio/tamsio", "/n", "/p", "my project.prj", "/l", "de"}));
    EXPECT_EQ(split("a\"b c\"d e"), (V{"/opt/tamsio/tamsio", "ab cd", "e"}));
    // an empty pair of quotes is no argument: it would take the place of a switch's value
    EXPECT_EQ(split("a \"\" b"), (V{"/opt/tamsio/tamsio", "a", "b"}));
    EXPECT_EQ(split("/p \"\" demo"), (V{"/opt/tamsio/tamsio", "/p", "demo"}));
}

struct Case
{
    std::vector<const char*> args;
    int startMode;
    int language;
    const char* project;
};

TEST(ShellCommandLine, Switches)
{
    const Case cases[] = {
        {{"demo.prj"}, 0, 1, "demo.prj"},
        {{"/n"}, 0, 1, "/n"},                 // a lone switch is a project name
        {{"/n", "demo"}, 0, 1, ""},           // two arguments are ignored
        {{"/n", "/p", "demo"}, 2, 1, "demo"}, // three create it
        {{"/p", "demo"}, 0, 1, "demo"},       // "/p" alone opens it
        {{"/l", "de", "/p", "demo"}, 0, 49, "demo"},
        {{"/e", "/l", "fr", "/p", "x"}, 1, 33, "x"},
        {{"/l", "it", "/p", "x"}, 0, 1, "x"}, // an unknown language keeps the one before
        {{"/l", "fr", "/l", "xx", "/p", "x"}, 0, 33, "x"},
        {{"/p", "a", "/n", "b"}, 2, 1, "a"},
    };
    for (const Case& c : cases)
    {
        G_nStartMode = 0;
        G_nLanguage = 1;
        std::vector<char*> argv{const_cast<char*>("tamsio")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        argv.push_back(nullptr);
        KATamsio app(static_cast<int>(argv.size()) - 1, argv.data());
        std::string where = c.args.empty() ? "" : c.args[0];
        EXPECT_EQ(G_nStartMode, c.startMode) << where << " (" << c.args.size() << ")";
        EXPECT_EQ(G_nLanguage, c.language) << where;
        EXPECT_STREQ(app.StartProject().c_str(), c.project) << where;
    }
    G_nStartMode = 0;
    G_nLanguage = 1;
}
} // namespace

namespace
{
struct Part
{
    virtual ~Part() = default;
};
struct Axis : Part
{
};
struct Strand : Part
{
};
} // namespace

// An exception that escapes from the program ends the process with the fatal text of its kind.
TEST(ProcessEntry, AnEscapingExceptionEndsTheProcessWithItsFatalText)
{
    const struct
    {
        const char* text;
        std::function<int()> body;
    } cases[] = {{"Bad pointer cast!",
                  []() -> int
                  {
                      Strand s;
                      Part& p = s;
                      return typeid(dynamic_cast<Axis&>(p)) == typeid(Axis) ? 1 : 0;
                  }},
                 {"General exception occurred!", []() -> int { throw std::runtime_error("lost"); }},
                 {"General exception occurred!", []() -> int { throw 7; }}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EXIT(
            {
                pf::set_box_responder([](const std::string&, const std::string&) { return pf::IDOK; });
                RunGuarded(c.body);
            },
            ::testing::ExitedWithCode(pf::FATAL_EXIT_CODE), std::string("Fatal: ") + c.text);
    }
    // a body that returns gives its result
    EXPECT_EQ(5, RunGuarded([] { return 5; }));
}
