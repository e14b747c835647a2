// The library's two entry points and the run over the compiler list.
#include "xlate.h"

#include "compiler.h"
#include "complist.h"
#include "files.h"
#include "objline.h"
#include "poslist.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

namespace xlate
{
namespace
{

struct Message
{
    int program;
    int line;
    int number;
};

// One message line: the numbers start in columns 0, 4 and 14 and are zero-filled so that a
// sorted list orders them by program and line; 16 characters and CR LF.
std::string messageFile(const std::vector<Message>& messages)
{
    std::string out;
    char buf[40];
    for (const Message& m : messages)
    {
        std::snprintf(buf, sizeof buf, "%02d  %08d  %02d\r\n", m.program, m.line, m.number);
        out += buf;
    }
    return out;
}

struct ProgramHeader
{
    int number = -1;
    std::string code;
};

// Leading decimal number after blanks, -1 when there is none.
int leadingNumber(std::string_view s)
{
    s = trimBlanks(s);
    int n = -1;
    for (char c : s)
    {
        if (c < '0' || c > '9')
            break;
        n = (n < 0 ? 0 : n) * 10 + (c - '0');
        // With n held to 1000000, the next step reaches at most 10000009 and cannot overflow;
        // larger numbers come back as 1000000.
        if (n > 1000000)
            return 1000000;
    }
    return n;
}

// The program file's sections; 0 when read, else the message number.
int readProgram(const std::string& path, ProgramHeader& h)
{
    auto data = readFile(path);
    if (!data)
        return XLATE_MSG_PROGRAM_UNREADABLE;
    const std::string text = toLf(withoutByteOrderMark(*data));
    const size_t prog = text.find("[PROG]");
    if (prog == std::string::npos || text.find("[VAR]") == std::string::npos ||
        text.find("[CODE]") == std::string::npos)
        return XLATE_MSG_PROGRAM_DAMAGED;
    // Skips the 6 characters of "[PROG]" and its line end; the min keeps substr from throwing when
    // the mark ends the file. The other marks are searched again from here, so one that stands
    // only before "[PROG]" counts as damage.
    const std::string rest = text.substr(std::min(text.size(), prog + 6 + 1));
    const size_t var = rest.find("[VAR]");
    const size_t codeMark = rest.find("[CODE]");
    if (var == std::string::npos || codeMark == std::string::npos)
        return XLATE_MSG_PROGRAM_DAMAGED;
    const std::string header = rest.substr(0, var == 0 ? 0 : var - 1);
    h.code = rest.substr(std::min(rest.size(), codeMark + 6 + 1));

    std::vector<std::string_view> fields;
    std::string_view hv = header;
    // Four commas are required, though just the first two fields are used: "1,12,,," passes as
    // program 12.
    for (int i = 0; i < 4; ++i)
    {
        const size_t comma = hv.find(',');
        if (comma == std::string_view::npos)
            return XLATE_MSG_PROGRAM_DAMAGED;
        fields.push_back(hv.substr(0, comma));
        hv.remove_prefix(comma + 1);
    }
    if (!trimBlanks(fields[0]).empty() && leadingNumber(fields[0]) != 1)
        return XLATE_MSG_PROGRAM_DAMAGED;
    h.number = leadingNumber(fields[1]);
    if (h.number < 0 || h.number >= kPrograms)
        return XLATE_MSG_PROGRAM_NUMBER;
    return 0;
}

// Carries one pass over the compiler list: messages and program states pile up across items, which
// also share the position lists read so far. The list is held by reference and must outlive the
// run.
class Run
{
public:
    Run(const CompileList& list, XlateProgressFn progress) : list_(list), progress_(progress) {}

    // False when the run was cancelled.
    bool program(const CompileItem& item);
    int positionList(const std::string& path);
    void note(int program, int message) { messages_.push_back({program, 0, message}); }
    const std::vector<Message>& messages() const { return messages_; }
    // Program number -> status for the program status file: 0 compiled, 2 not compiled.
    const std::map<int, int>& states() const { return states_; }

private:
    // Tells whether to go on. Without a callback the run cannot be cancelled, and a callback that
    // leaves cancel alone lets it continue.
    bool report(const std::string& file, int lines, int errors)
    {
        if (!progress_)
            return true;
        int cancel = 0;
        progress_(lines, errors, file.c_str(), &cancel);
        return cancel == 0;
    }
    const PositionList* positions(const std::string& path, Environment::Positions& state);

    const CompileList& list_;
    XlateProgressFn progress_;
    std::vector<Message> messages_;
    std::map<int, int> states_;
    // Failed reads are cached too, as an empty optional, so an unreadable path is tried once per
    // run.
    std::map<std::string, std::optional<PositionList>> positionCache_;
};

constexpr int kStateCompiled = 0;
constexpr int kStateFailed = 2;

// "PROG.STS" beside the compiler list: 100 little-endian 32-bit states, one per program number.
// Programs this run did not compile keep the state an earlier run gave them.
bool writeProgramStates(const std::string& folder, const std::map<int, int>& states)
{
    const std::string path = folder + "PROG.STS";
    std::string bytes(4 * kPrograms, '\0');
    if (auto old = readFile(path); old && old->size() >= bytes.size())
        bytes.assign(old->data(), bytes.size());
    for (const auto& [n, state] : states)
    {
        if (n < 0 || n >= kPrograms)
            continue;
        const auto v = static_cast<std::uint32_t>(state);
        // Program 7 with state 2 puts 02 00 00 00 at bytes 28 to 31; the check above keeps the
        // index inside the table.
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(4 * n + b)] = static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    return writeFileReplacing(path, bytes);
}

// Reads a list on first use and answers from the cache after that. A null result has two causes,
// which state tells apart: no list named, or a list that failed to read. The pointer stays valid
// as long as the run, since map entries do not move when others are added.
const PositionList* Run::positions(const std::string& path, Environment::Positions& state)
{
    if (path.empty())
    {
        state = Environment::Positions::None;
        return nullptr;
    }
    auto it = positionCache_.find(path);
    if (it == positionCache_.end())
        it = positionCache_.emplace(path, readPositionList(path)).first;
    state = it->second ? Environment::Positions::Loaded : Environment::Positions::Unreadable;
    return it->second ? &*it->second : nullptr;
}

// Takes one program from its header to its object file. Compile errors still return true, so that
// the remaining items get their turn.
bool Run::program(const CompileItem& item)
{
    const std::string& path = item.program;
    // A syntax check compiles the editor's unsaved text; its result must not replace the object
    // file of the saved program.
    const bool check = endsWithNoCase(path, ".tmp");
    // The number in the file name serves the messages until the header has given a valid one.
    int number = programNumberFromName(path);
    if (!report(path, 0, 0))
    {
        messages_.push_back({number, 0, XLATE_MSG_CANCELLED});
        return false;
    }
    ProgramHeader h;
    if (const int msg = readProgram(path, h))
    {
        if (h.number >= 0 && h.number < kPrograms)
            number = h.number;
        messages_.push_back({number, 0, msg});
        messages_.push_back({number, 0, XLATE_MSG_FAILED});
        if (!check)
            states_[number] = kStateFailed;
        return report(path, 0, 1);
    }
    number = h.number;

    Environment env;
    env.travel = list_.travel;
    env.inputMasks = list_.inputMasks;
    env.outputMasks = list_.outputMasks;
    env.positions = positions(item.positions, env.positionState);

    CompiledProgram c =
        compileProgram(h.code, env, [&](int lines, int errors) { return report(path, lines, errors); });
    for (const Diagnostic& d : c.diagnostics)
        messages_.push_back({number, d.line, d.message});
    // This comes before the object and the state are touched, so both keep what an earlier run
    // left; diagnostics gathered so far are still listed.
    if (c.cancelled)
    {
        messages_.push_back({number, c.sourceLines, XLATE_MSG_CANCELLED});
        return false;
    }
    char name[16];
    // The object is named by the header's number, not by the file name: program 7 gives
    // "prg07.ob5" in the program's folder.
    std::snprintf(name, sizeof name, "prg%02d.ob5", number);
    const std::string object = folderOf(path) + name;
    if (!c.diagnostics.empty())
    {
        messages_.push_back({number, 0, XLATE_MSG_FAILED});
        // An object left from an earlier compile no longer matches the program.
        if (!check)
        {
            removeFile(object);
            states_[number] = kStateFailed;
        }
        return true;
    }
    if (check)
    {
        messages_.push_back({number, 0, XLATE_MSG_CHECKED});
        return true;
    }
    if (!writeFileReplacing(object, objectBytes(c.lines)))
    {
        removeFile(object);
        states_[number] = kStateFailed;
        messages_.push_back({number, 0, XLATE_MSG_OBJECT_UNWRITABLE});
        return report(path, c.sourceLines, 1);
    }
    messages_.push_back({number, 0, XLATE_MSG_COMPILED});
    states_[number] = kStateCompiled;
    return true;
}

// Packs one list into an object beside it, "tools.pst" into "tools.ob5", and returns 0 or a
// message number. An unreadable list returns before any object is touched; an invalid or
// unwritable one has its old object removed.
int Run::positionList(const std::string& path)
{
    const std::string name = fileNameOf(path);
    const size_t dot = name.find_last_of('.');
    const std::string object =
        folderOf(path) + (dot == std::string::npos ? name : name.substr(0, dot)) + ".ob5";
    Environment::Positions state;
    // An empty path skips positions(), which leaves state unset, so state must not be read here.
    const PositionList* list = path.empty() ? nullptr : positions(path, state);
    if (!list)
        return XLATE_MSG_POSLIST_UNREADABLE;
    int badRow = -1;
    auto bytes = positionListObject(*list, &badRow);
    if (!bytes)
    {
        removeFile(object);
        return XLATE_MSG_POSLIST_INVALID;
    }
    if (!writeFileReplacing(object, *bytes))
    {
        removeFile(object);
        return XLATE_MSG_POSLIST_UNWRITABLE;
    }
    return 0;
}

// Runs the items in list order, then writes what they gathered. Among item failures, the first
// from a position list standing alone becomes the result; those of programs and of the lists
// beside them go to the message file instead.
int compileList(const char* listPath, XlateProgressFn progress)
{
    if (!listPath || !*listPath)
        return XLATE_MSG_LIST_UNREADABLE;
    auto text = readFile(listPath);
    if (!text)
        return XLATE_MSG_LIST_UNREADABLE;
    const CompileList list = parseCompileList(*text);
    if (list.items.empty())
        return XLATE_MSG_LIST_EMPTY;

    Run run(list, progress);
    int result = 0;
    // A list named beside a program is compiled once per run as well (a syntax check writes no
    // object), so that a project compile leaves its object for the download.
    std::map<std::string, int> compiledLists;
    for (const CompileItem& item : list.items)
    {
        if (item.program.empty())
        {
            const int r = run.positionList(item.positions);
            if (r && !result)
                result = r;
            continue;
        }
        // The list goes ahead of the program, so its message comes first, under the number of the
        // first program that names it.
        if (!item.positions.empty() && !endsWithNoCase(item.program, ".tmp") &&
            !compiledLists.count(item.positions))
        {
            const int r = run.positionList(item.positions);
            compiledLists.emplace(item.positions, r);
            // an unreadable list is reported on each program line that names a position
            if (r && r != XLATE_MSG_POSLIST_UNREADABLE)
                run.note(programNumberFromName(item.program), r);
        }
        // A cancel ends the loop but not the function: the files below still record the items done
        // so far.
        if (!run.program(item))
            break;
    }
    if (!writeFileReplacing(folderOf(listPath) + "complist.out", messageFile(run.messages())))
        return XLATE_MSG_OUTPUT_UNWRITABLE;
    // A run of syntax checks or position lists gathers no states and leaves "PROG.STS" alone.
    if (!run.states().empty() && !writeProgramStates(folderOf(listPath), run.states()))
        return XLATE_MSG_OUTPUT_UNWRITABLE;
    return result;
}

} // namespace
} // namespace xlate

extern "C" int ICOMPILE(const char* listPath, XlateProgressFn progress)
{
    try
    {
        return xlate::compileList(listPath, progress);
    }
    catch (...)
    {
        // No exception may cross into a C caller, so whatever was thrown turns into this one
        // number.
        return XLATE_MSG_OUT_OF_MEMORY;
    }
}

extern "C" int ISATZRECOMPILE(int firstWord, const uint32_t* words, char* text)
{
    if (!words || !text)
        return 1;
    try
    {
        xlate::Line l;
        // The cast keeps all 32 bits; with the highest bit of refMask set, firstWord arrives
        // negative.
        l.w[0] = static_cast<uint32_t>(firstWord);
        for (int i = 0; i < 4; ++i)
            l.w[1 + i] = words[i];
        const auto t = xlate::lineText(l);
        // 79 characters is the limit, which leaves room for the terminator copied below.
        if (!t || t->size() >= XLATE_TEXT_SIZE)
            return 1;
        std::memcpy(text, t->c_str(), t->size() + 1);
        return 0;
    }
    catch (...)
    {
        return 1;
    }
}
