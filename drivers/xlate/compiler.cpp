/*
 * Translates the text of a control program, made of G, M, axis, call, jump and "#" words, into a
 * flat list of instruction lines plus a list of diagnostics. compileProgram cuts the text into
 * lines and passes them in order to one ProgramCompiler. That object gathers the instructions of a
 * block, and finishBlock appends them to the result. The motion mode, the table of block numbers
 * and the jumps still to be resolved live on from block to block, so the order of the lines
 * matters. Jump targets are filled in by resolveJumps after the last line, because a jump may lead
 * forward. A faulty word is reported and the work goes on, so one run collects the errors of many
 * lines.
 */
#include "compiler.h"

#include "files.h"
#include "keywords.h"
#include "xlate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace xlate
{
namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
// An empty text does not count as digits, so a lone "N" or a sign without a number is rejected by
// the callers that test with this.
bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Decimal digits as a value, or -1 when they do not fit below the limit.
long digitsValue(std::string_view s, long limit)
{
    // The caller has checked that s holds digits alone; an empty s would give 0. Testing the limit
    // after each digit keeps v below ten times the limit plus ten, so a long row of digits cannot
    // overflow.
    long v = 0;
    for (char c : s)
    {
        v = v * 10 + (c - '0');
        if (v > limit)
            return -1;
    }
    return v;
}

constexpr long kMaxBlockNumber = 999999999;

// One instruction of the block being built. A jumpTarget of 0 or more makes finishBlock record a
// pending jump for it; -1 marks an instruction without a block number to resolve.
struct Item
{
    Line line;
    long jumpTarget = -1; // block number to resolve into w1
};

// What a block says about one axis. bare means the letter stood alone; ref means value is a row of
// the position list and not a distance in hundredths.
struct AxisWord
{
    bool given = false;
    bool bare = false;
    bool ref = false;
    int32_t value = 0;
};

// A jump whose target line is not known yet. It holds an index into the result's lines, since a
// pointer would dangle when that vector grows; sourceLine is kept for the message given if the
// block is missing.
struct PendingJump
{
    size_t lineIndex;
    long block;
    int sourceLine;
};

// Call compileLine for the source lines in ascending order, then resolveJumps once, then take,
// which moves the result out and so ends the object's use. The Environment is held by reference
// and must outlive it.
class ProgramCompiler
{
public:
    explicit ProgramCompiler(const Environment& env) : env_(env) {}

    void compileLine(std::string_view text, int sourceLine);
    void resolveJumps();
    int errors() const { return static_cast<int>(result_.diagnostics.size()); }
    bool tooLong() const { return tooLongReported_; }
    CompiledProgram take()
    {
        // resolveJumps appends its messages after those of all lines, so they are sorted back to
        // their place here. The stable sort keeps the order of messages within one line.
        std::stable_sort(result_.diagnostics.begin(), result_.diagnostics.end(),
                         [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
        return std::move(result_);
    }
    CompiledProgram& result() { return result_; }

private:
    // Cursor over the current line.
    std::string_view s_;
    size_t p_ = 0;
    int line_ = 0;

    // A ";" starts a comment and ends the line for the parser. Blanks are not skipped here, so
    // trailing blanks must be passed first.
    bool atEnd() const { return p_ >= s_.size() || s_[p_] == ';'; }
    size_t skipBlanks()
    {
        const size_t from = p_;
        while (p_ < s_.size() && isBlank(s_[p_]))
            ++p_;
        return p_ - from;
    }
    // The word at the cursor: up to a blank, ";" or the line end.
    std::string_view readToken()
    {
        const size_t from = p_;
        while (p_ < s_.size() && !isBlank(s_[p_]) && s_[p_] != ';')
            ++p_;
        return s_.substr(from, p_ - from);
    }
    // An empty result means that the line has no further word; operand turns that into a
    // missing-operand message.
    std::string_view nextToken()
    {
        skipBlanks();
        return atEnd() ? std::string_view() : readToken();
    }

    // A message is given once per line. Lines come in order, so only the current line's messages
    // are looked at: a scan of all earlier ones made long bad files take seconds.
    void error(int message)
    {
        auto& all = result_.diagnostics;
        if (lineDiagnosticsLine_ != line_ || lineDiagnostics_ > all.size())
        {
            lineDiagnostics_ = all.size();
            lineDiagnosticsLine_ = line_;
        }
        for (size_t i = lineDiagnostics_; i < all.size(); ++i)
            if (all[i].message == message)
                return;
        all.push_back({line_, message});
    }
    size_t lineDiagnostics_ = 0; // where the messages of lineDiagnosticsLine_ begin
    int lineDiagnosticsLine_ = -1;

    // Block under construction.
    std::vector<Item> items_;
    int motionG_ = -1;
    bool reference_ = false;
    // Place in items_ of the block's one motion instruction, or -1 while there is none. It is an
    // index because items_ may move its elements as it grows.
    int axisSlot_ = -1;
    std::array<AxisWord, 4> axes_{};
    bool jumpSeen_ = false;

    // The first motion or axis word fixes where the motion stands among the block's instructions.
    // In a block of an X word, an M word and a Y word, X and Y share slot 0 and the M function
    // follows in slot 1. finishBlock fills the slot when all axes are known.
    void ensureAxisSlot()
    {
        if (axisSlot_ < 0)
        {
            axisSlot_ = static_cast<int>(items_.size());
            items_.push_back({});
        }
    }
    void push(const Line& l, long jumpTarget = -1) { items_.push_back({l, jumpTarget}); }

    void word(std::string_view tok);
    void gWord(std::string_view tok);
    void mWord(std::string_view tok);
    void axisWord(int axis, std::string_view rest);
    void callWord(std::string_view tok);
    void jumpWord();
    void directive();
    void directiveBody();
    long jumpTarget();
    long operand(std::string_view t, long max);
    bool bitAddress(std::string_view op, bool inputAllowed, Line& l);
    bool registerAssignment(bool strict, uint32_t& reg, int32_t& value);
    void finishBlock(long blockNumber, bool hasBlockNumber);

    const Environment& env_;
    CompiledProgram result_;
    // Motion type for axis words in a block without one of its own. It starts at 1, so axis words
    // ahead of the first G0, G1 or G2 are compiled as motion type 1.
    int modalG_ = 1;
    // Block number to the index of that block's first line in the result.
    std::map<long, size_t> blocks_;
    std::vector<PendingJump> jumps_;
    bool tooLongReported_ = false;
};

void ProgramCompiler::compileLine(std::string_view text, int sourceLine)
{
    s_ = text;
    p_ = 0;
    line_ = sourceLine;
    skipBlanks();
    if (atEnd())
        return; // empty line or comment

    // State of the previous block must go before the new one is read; modalG_, blocks_ and jumps_
    // are left alone on purpose, as they span blocks.
    items_.clear();
    motionG_ = -1;
    reference_ = false;
    axisSlot_ = -1;
    axes_ = {};
    jumpSeen_ = false;

    long blockNumber = 0;
    bool hasBlockNumber = false;
    if (upper(s_[p_]) == 'N')
    {
        const std::string_view tok = readToken();
        const std::string_view digits = tok.substr(1);
        // Both a non-number and a number above the limit end up as -1 and give the same message.
        // The rest of the block is still compiled, but without a number that jumps could find.
        const long v = allDigits(digits) ? digitsValue(digits, kMaxBlockNumber) : -1;
        if (v < 0)
        {
            error(XLATE_MSG_BAD_BLOCK_NUMBER);
        }
        else
        {
            blockNumber = v;
            hasBlockNumber = true;
        }
    }
    for (;;)
    {
        skipBlanks();
        if (atEnd())
            break;
        if (s_[p_] == '#')
            directive();
        else
            word(readToken());
    }
    finishBlock(blockNumber, hasBlockNumber);
}

// tok is never empty: compileLine calls this with the cursor on a character that is neither blank
// nor ";", so tok[0] may be read.
void ProgramCompiler::word(std::string_view tok)
{
    switch (upper(tok[0]))
    {
    case 'G':
        gWord(tok);
        return;
    case 'M':
        mWord(tok);
        return;
    case 'X':
        axisWord(0, tok.substr(1));
        return;
    case 'Y':
        axisWord(1, tok.substr(1));
        return;
    case 'Z':
        axisWord(2, tok.substr(1));
        return;
    case 'U':
        axisWord(3, tok.substr(1));
        return;
    case 'L':
        callWord(tok);
        return;
    case 'E':
        if (words::spells(words::kJump, tok))
        {
            jumpWord();
            return;
        }
        if (words::isJump(tok))
        {
            // Renumbering rewrites only "E05": a short jump would keep its old target.
            error(XLATE_MSG_WRITE_E05);
            // The target is taken off the line as well; otherwise it would be reported a second
            // time as an unknown word.
            nextToken();
            return;
        }
        break;
    default:
        break;
    }
    error(XLATE_MSG_UNKNOWN_WORD);
}

void ProgramCompiler::gWord(std::string_view tok)
{
    const std::string_view num = tok.substr(1);
    if (!words::isG(std::string(1, upper(tok[0])).append(num)))
    {
        error(XLATE_MSG_UNKNOWN_WORD);
        return;
    }
    const int g = static_cast<int>(digitsValue(num, 99));
    switch (g)
    {
    case 0:
    case 1:
    case 2:
        // One motion or reference word is allowed per block, and repeating the same one counts as
        // a second. After the message the later word takes effect, so parsing can go on.
        if (motionG_ >= 0 || reference_)
            error(XLATE_MSG_TWO_MOTIONS);
        motionG_ = g;
        ensureAxisSlot();
        return;
    case 74:
        if (motionG_ >= 0 || reference_)
            error(XLATE_MSG_TWO_MOTIONS);
        reference_ = true;
        ensureAxisSlot();
        return;
    case 4:
    {
        // The dwell time is the next word, a whole number from 0 to 65535. With 70000 operand
        // reports the range error and returns -1, and no instruction is added.
        const long v = operand(nextToken(), 0xFFFF);
        if (v >= 0)
            push(Line::make(Op::Dwell, static_cast<uint32_t>(v)));
        return;
    }
    default:
        push(Line::make(Op::GFunc, static_cast<uint32_t>(g)));
        return;
    }
}

void ProgramCompiler::mWord(std::string_view tok)
{
    const std::string_view num = tok.substr(1);
    if (!words::isM(std::string(1, upper(tok[0])).append(num)))
    {
        error(XLATE_MSG_UNKNOWN_WORD);
        return;
    }
    const int m = static_cast<int>(digitsValue(num, 99));
    // The four numbers handled here become instructions of their own, as they steer the program's
    // flow; other accepted numbers are passed on as a plain M function.
    switch (m)
    {
    case 0:
        push(Line::make(Op::Stop));
        return;
    case 2:
        push(Line::make(Op::End));
        return;
    case 17:
        push(Line::make(Op::Return));
        return;
    case 30:
        push(Line::make(Op::EndRewind));
        return;
    default:
        push(Line::make(Op::MFunc, static_cast<uint32_t>(m)));
        return;
    }
}

// Value in hundredths: optional sign, at most four digits before and two after the point.
// 0 when parsed, else the message number.
int parseValue(std::string_view s, int32_t& out)
{
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+'))
    {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    // Either side of the point may be missing: ".5" gives 50 and "7." gives 700. A lone sign or
    // point has no digit on either side and is refused below.
    const bool wholeOk = whole.empty() || allDigits(whole);
    const bool fracOk = frac.empty() || allDigits(frac);
    if (!wholeOk || !fracOk || (whole.empty() && frac.empty()))
        return XLATE_MSG_BAD_NUMBER;
    // A third decimal is an error and is not rounded, so a value is never changed silently.
    if (frac.size() > 2)
        return XLATE_MSG_BAD_NUMBER;
    // Leading zeros do not count towards the four digits: "00012" is 12. One digit is kept so that
    // "000" stays a number.
    while (whole.size() > 1 && whole[0] == '0')
        whole.remove_prefix(1);
    if (whole.size() > 4)
        return XLATE_MSG_OUT_OF_RANGE;
    long v = (whole.empty() ? 0 : digitsValue(whole, 9999)) * 100;
    // A single decimal counts tenths: in "-12.5" the 5 adds 50 to 1200, and the result is -1250.
    // In "12.05" the two digits add 5, giving 1205.
    if (!frac.empty())
        v += digitsValue(frac, 99) * (frac.size() == 1 ? 10 : 1);
    out = static_cast<int32_t>(negative ? -v : v);
    return 0;
}

void ProgramCompiler::axisWord(int axis, std::string_view rest)
{
    AxisWord& a = axes_[axis];
    if (a.given)
        error(XLATE_MSG_AXIS_TWICE);
    ensureAxisSlot();
    // The word is built in a copy and stored at the very end. An early return after an error
    // therefore leaves the axis as it was, and finishBlock does not treat the faulty word as
    // given.
    AxisWord w;
    w.given = true;
    if (rest.empty())
    {
        w.bare = true;
    }
    else if (rest[0] == '@')
    {
        // "@" names the position by its number, from 0 to kPositions - 1. Here, unlike with "=",
        // the position list is not consulted.
        const long v = operand(rest.substr(1), kPositions - 1);
        if (v < 0)
            return;
        w.ref = true;
        w.value = static_cast<int32_t>(v);
    }
    else if (rest[0] == '=')
    {
        const std::string_view name = rest.substr(1);
        if (name.empty())
        {
            error(XLATE_MSG_MISSING_OPERAND);
            return;
        }
        // Renumbering takes an E05 anywhere in a line for the line's one jump.
        for (size_t i = 0; i + 3 <= name.size(); ++i)
            if (upper(name[i]) == 'E' && name[i + 1] == '0' && name[i + 2] == '5')
            {
                error(XLATE_MSG_NAME_LOOKS_LIKE_JUMP);
                return;
            }
        // The list may be searched only in the Loaded state; both other states return before
        // positions is dereferenced.
        switch (env_.positionState)
        {
        case Environment::Positions::None:
            error(XLATE_MSG_NO_POSITION_LIST);
            return;
        case Environment::Positions::Unreadable:
            error(XLATE_MSG_POSLIST_UNREADABLE);
            return;
        case Environment::Positions::Loaded:
            break;
        }
        const int row = env_.positions->find(name);
        if (row < 0)
        {
            error(XLATE_MSG_UNKNOWN_POSITION);
            return;
        }
        // The coordinate is checked for this one axis, so a position with an unset Z can still be
        // used for X. Its value is not needed: the instruction carries the row number.
        switch (parseCoordinate(env_.positions->rows[row].coord[axis], nullptr))
        {
        case Coord::NotSet:
            error(XLATE_MSG_POSITION_NOT_SET);
            return;
        case Coord::Invalid:
            error(XLATE_MSG_POSLIST_INVALID);
            return;
        case Coord::Value:
            break;
        }
        w.ref = true;
        w.value = row;
    }
    else
    {
        const int msg = parseValue(rest, w.value);
        if (msg)
        {
            error(msg);
            return;
        }
        // A travel of 0 comes from an axis whose parameters are not entered yet: unknown.
        if (env_.travel && (*env_.travel)[axis] > 0)
        {
            // Rounding is needed because a product such as 1.15 * 100.0 comes out just below 115
            // in floating point, and cutting it off would lower the limit to 114. The magnitude is
            // compared, so the same limit holds on both sides of zero. The word is still stored
            // after the message.
            const long limit = std::lround((*env_.travel)[axis] * 100.0);
            if (std::labs(w.value) > limit)
                error(XLATE_MSG_BEYOND_TRAVEL);
        }
    }
    a = w;
}

void ProgramCompiler::callWord(std::string_view tok)
{
    // "L12" calls program 12, while "LR5" takes the program from register 5. The number goes to
    // w[1] for a direct call and to w[2] for a register.
    std::string_view rest = tok.substr(1);
    const bool viaRegister = !rest.empty() && upper(rest[0]) == 'R';
    if (viaRegister)
        rest.remove_prefix(1);
    if (rest.empty())
    {
        error(XLATE_MSG_MISSING_OPERAND);
        return;
    }
    if (!allDigits(rest))
    {
        error(isDigit(rest[0]) ? XLATE_MSG_BAD_NUMBER : XLATE_MSG_UNKNOWN_WORD);
        return;
    }
    const long n = digitsValue(rest, (viaRegister ? kRegisters : kPrograms) - 1);
    if (n < 0)
    {
        error(XLATE_MSG_OUT_OF_RANGE);
        return;
    }
    Line l = Line::make(viaRegister ? Op::CallReg : Op::Call);
    l.w[viaRegister ? 2 : 1] = static_cast<uint32_t>(n);
    push(l);
}

// An operand of digits alone, 0 to max; -1 after its error is given.
long ProgramCompiler::operand(std::string_view t, long max)
{
    if (t.empty())
    {
        error(XLATE_MSG_MISSING_OPERAND);
        return -1;
    }
    if (!allDigits(t))
    {
        error(XLATE_MSG_BAD_NUMBER);
        return -1;
    }
    const long v = digitsValue(t, max);
    if (v < 0)
        error(XLATE_MSG_OUT_OF_RANGE);
    return v;
}

// The block number a jump leads to, taken from the next word; -1 after an error.
long ProgramCompiler::jumpTarget()
{
    return operand(nextToken(), kMaxBlockNumber);
}

void ProgramCompiler::jumpWord()
{
    if (jumpSeen_)
        error(XLATE_MSG_TWO_JUMPS);
    // Shared with the conditional jumps in directiveBody, so a block has room for one jump of
    // either kind. The target of a surplus jump is still read, which keeps it from being taken for
    // a separate word.
    jumpSeen_ = true;
    const long target = jumpTarget();
    if (target >= 0)
        push(Line::make(Op::Jump), target);
}

// Fills w[2] to w[4] with kind, group and bit: "Q2.5" gives Output, 2 and 5. A flag has no group,
// so "F7" gives Flag, 0 and 7. On false the error has been reported and l must not be used. op
// must not be empty.
bool ProgramCompiler::bitAddress(std::string_view op, bool inputAllowed, Line& l)
{
    const char kind = upper(op[0]);
    const std::string_view rest = op.substr(1);
    if (kind == 'F')
    {
        if (!allDigits(rest))
        {
            error(XLATE_MSG_BAD_ADDRESS);
            return false;
        }
        const long n = digitsValue(rest, kFlags - 1);
        if (n < 0)
        {
            error(XLATE_MSG_OUT_OF_RANGE);
            return false;
        }
        l.w[2] = Flag;
        l.w[3] = 0;
        l.w[4] = static_cast<uint32_t>(n);
        return true;
    }
    if (kind != 'I' && kind != 'Q')
    {
        error(XLATE_MSG_BAD_ADDRESS);
        return false;
    }
    const size_t dot = rest.find('.');
    const std::string_view group = rest.substr(0, dot);
    const std::string_view bit = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    // Without a point, bit is empty and fails this test, so "Q2" is a bad address and does not
    // mean bit 0.
    if (!allDigits(group) || !allDigits(bit))
    {
        error(XLATE_MSG_BAD_ADDRESS);
        return false;
    }
    const long g = digitsValue(group, kIoGroups - 1), b = digitsValue(bit, kIoBits - 1);
    if (g < 0 || b < 0)
    {
        error(XLATE_MSG_OUT_OF_RANGE);
        return false;
    }
    // Inputs can be tested by the conditional jumps but not set or reset.
    if (kind == 'I' && !inputAllowed)
    {
        error(XLATE_MSG_SET_INPUT);
        return false;
    }
    // The masks are optional; without them, any address within the ranges passes. With them, bit b
    // of the group's mask must be set: a mask of 0x21 admits bits 0 and 5.
    const auto& masks = kind == 'I' ? env_.inputMasks : env_.outputMasks;
    if (masks && !(((*masks)[g] >> b) & 1u))
    {
        error(XLATE_MSG_NO_SUCH_IO);
        return false;
    }
    l.w[2] = kind == 'I' ? Input : Output;
    l.w[3] = static_cast<uint32_t>(g);
    l.w[4] = static_cast<uint32_t>(b);
    return true;
}

// "<register> = <value>" from the cursor. In strict form (a register test, which renumbering
// reads) the value must follow "=" without a blank when "=" is joined to the register.
bool ProgramCompiler::registerAssignment(bool strict, uint32_t& reg, int32_t& value)
{
    const size_t from = p_;
    while (p_ < s_.size() && isDigit(s_[p_]))
        ++p_;
    const std::string_view regDigits = s_.substr(from, p_ - from);
    if (regDigits.empty())
    {
        readToken();
        error(XLATE_MSG_BAD_NUMBER);
        return false;
    }
    // A register out of range is not reported until the value has been read, so a mistake in the
    // form is named first.
    const long r = digitsValue(regDigits, kRegisters - 1);
    if (p_ < s_.size() && s_[p_] == '=')
    {
        ++p_;
        // In the form "5= 10" the blank is skipped for a load or an add, but is an error in a
        // test. "5=10", "5 =10" and "5 = 10" pass in both forms.
        if (p_ >= s_.size() || isBlank(s_[p_]) || s_[p_] == ';')
        {
            if (strict)
            {
                error(XLATE_MSG_MISSING_OPERAND);
                return false;
            }
            skipBlanks();
        }
    }
    else if (p_ >= s_.size() || isBlank(s_[p_]) || s_[p_] == ';')
    {
        skipBlanks();
        if (p_ >= s_.size() || s_[p_] != '=')
        {
            error(XLATE_MSG_MISSING_OPERAND);
            return false;
        }
        ++p_;
        skipBlanks();
    }
    else
    {
        readToken();
        error(XLATE_MSG_BAD_NUMBER);
        return false;
    }
    if (atEnd())
    {
        error(XLATE_MSG_MISSING_OPERAND);
        return false;
    }
    // The cursor is on neither a blank nor the line's end here, so v has a first character. A sign
    // alone leaves v empty, and allDigits rejects it.
    std::string_view v = readToken();
    bool negative = false;
    if (v[0] == '-' || v[0] == '+')
    {
        negative = v[0] == '-';
        v.remove_prefix(1);
    }
    if (!allDigits(v))
    {
        error(XLATE_MSG_BAD_NUMBER);
        return false;
    }
    // The negative side reaches one further, so that -2147483648, the smallest 32-bit value, can
    // be written.
    const long magnitude = digitsValue(v, negative ? 2147483648L : 2147483647L);
    if (magnitude < 0 || r < 0)
    {
        error(XLATE_MSG_OUT_OF_RANGE);
        return false;
    }
    reg = static_cast<uint32_t>(r);
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

// After a faulty directive its operands cannot be told from other words: the rest of the
// block is dropped rather than reported word by word.
void ProgramCompiler::directive()
{
    const size_t before = result_.diagnostics.size();
    directiveBody();
    if (result_.diagnostics.size() > before)
        while (!atEnd())
            ++p_;
}

void ProgramCompiler::directiveBody()
{
    ++p_; // "#"
    const bool blankAfterHash = skipBlanks() > 0;
    const size_t from = p_;
    auto stops = [](char c)
    { return isDigit(c) || isBlank(c) || c == ';' || upper(c) == 'F' || upper(c) == 'I' || upper(c) == 'Q'; };
    while (p_ < s_.size() && !stops(s_[p_]))
        ++p_;
    const std::string_view w = s_.substr(from, p_ - from);
    enum
    {
        S = words::SetBit,
        R = words::ResetBit,
        T = words::JumpIfSet,
        TN = words::JumpIfClear,
        LR = words::LoadRegister,
        AR = words::AddRegister,
        TR = words::JumpIfRegister,
        None = -1
    };
    const int kind = words::directive(w);
    if (kind == None)
    {
        error(XLATE_MSG_UNKNOWN_DIRECTIVE);
        return;
    }
    const bool isJump = kind == T || kind == TN || kind == TR;
    if (isJump)
    {
        // Renumbering finds a jump only where "#" and "T" stand together.
        if (blankAfterHash)
            error(XLATE_MSG_BLANK_AFTER_HASH);
        if (jumpSeen_)
            error(XLATE_MSG_TWO_JUMPS);
        jumpSeen_ = true;
    }
    // After this test readToken yields at least one character, which bitAddress relies on when it
    // looks at op[0].
    if (p_ >= s_.size() || isBlank(s_[p_]) || s_[p_] == ';')
    {
        error(XLATE_MSG_MISSING_OPERAND);
        return;
    }
    switch (kind)
    {
    case S:
    case R:
    case T:
    case TN:
    {
        const std::string_view op = readToken();
        Line l = Line::make(kind == S   ? Op::SetBit
                            : kind == R ? Op::ResetBit
                            : kind == T ? Op::JumpIfSet
                                        : Op::JumpIfClear);
        // isJump doubles as the permission to name an input. The outcome is kept and not acted on
        // at once, so that a jump's target is read, and its own error reported, even when the
        // address is bad.
        const bool ok = bitAddress(op, isJump, l);
        if (!isJump)
        {
            if (ok)
                push(l);
            return;
        }
        const long target = jumpTarget();
        if (ok && target >= 0)
            push(l, target);
        return;
    }
    case LR:
    case AR:
    case TR:
    {
        uint32_t reg = 0;
        int32_t value = 0;
        if (!registerAssignment(kind == TR, reg, value))
            return;
        Line l = Line::make(kind == LR ? Op::LoadReg : kind == AR ? Op::AddReg : Op::JumpIfRegEq);
        l.w[2] = reg;
        // A negative value is stored as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
        l.w[3] = static_cast<uint32_t>(value);
        if (kind != TR)
        {
            push(l);
            return;
        }
        const long target = jumpTarget();
        if (target >= 0)
            push(l, target);
        return;
    }
    case None:
        break;
    }
}

// Closes the block: completes the motion slot, updates the motion mode, enters the block number
// and moves the instructions to the result. compileLine calls it once the whole line has been
// read, because axis words and the motion word may come in any order.
void ProgramCompiler::finishBlock(long blockNumber, bool hasBlockNumber)
{
    if (axisSlot_ >= 0)
    {
        // Bits 0 to 3 stand for X, Y, Z and U. X and Z together give a mask of 1 + 4 = 5; refs
        // marks those among them whose value is a position number.
        uint32_t mask = 0, refs = 0;
        bool anyValued = false, anyBare = false;
        for (int a = 0; a < 4; ++a)
        {
            if (!axes_[a].given)
                continue;
            mask |= 1u << a;
            if (axes_[a].bare)
                anyBare = true;
            else
                anyValued = true;
            if (axes_[a].ref)
                refs |= 1u << a;
        }
        Item& slot = items_[axisSlot_];
        if (reference_)
        {
            if (anyValued)
                error(XLATE_MSG_REFERENCE_VALUE);
            // A reference without axis letters applies to all four axes, hence 0xF.
            slot.line = Line::make(Op::Reference, 0, mask ? mask : 0xF);
        }
        else if (mask)
        {
            if (anyBare)
                error(XLATE_MSG_AXIS_WITHOUT_VALUE);
            slot.line =
                Line::make(Op::Move, static_cast<uint32_t>(motionG_ >= 0 ? motionG_ : modalG_), mask, refs);
            // X to U go to w[1] to w[4], whichever of them are given, so the place of a value does
            // not depend on the other axes.
            for (int a = 0; a < 4; ++a)
                if (axes_[a].given && !axes_[a].bare)
                    slot.line.w[1 + a] = static_cast<uint32_t>(axes_[a].value);
        }
        else
        {
            // Also reached when the axis words of the block were all faulty. Erasing shifts the
            // later instructions, so axisSlot_ must not be used after this.
            items_.erase(items_.begin() + axisSlot_); // a motion type alone only sets the mode
        }
    }
    // A motion word holds for the following blocks too, even if its own block had no axis word.
    if (motionG_ >= 0)
        modalG_ = motionG_;
    // A block that yields no instruction still takes up one line, so a bare "N10" has a line that
    // jumps can lead to.
    if (items_.empty())
        items_.push_back({Line::make(Op::Nop)});

    auto& out = result_.lines;
    if (hasBlockNumber)
    {
        // out.size() is read before anything of this block is appended, so it is the index of its
        // first line. With a duplicate number the first block keeps the entry, and jumps go there.
        if (!blocks_.emplace(blockNumber, out.size()).second)
            error(XLATE_MSG_DUPLICATE_BLOCK);
    }
    for (const Item& it : items_)
    {
        // The index must be taken before push_back, while out.size() is still the place this
        // instruction will get.
        if (it.jumpTarget >= 0)
            jumps_.push_back({out.size(), it.jumpTarget, line_});
        out.push_back(it.line);
    }
    if (out.size() > static_cast<size_t>(kMaxLines) && !tooLongReported_)
    {
        // Set before the message so that it is given once; compileProgram looks at the flag after
        // each line and stops.
        tooLongReported_ = true;
        error(XLATE_MSG_TOO_LONG);
    }
}

void ProgramCompiler::resolveJumps()
{
    for (const PendingJump& j : jumps_)
    {
        const auto it = blocks_.find(j.block);
        if (it == blocks_.end())
        {
            result_.diagnostics.push_back({j.sourceLine, XLATE_MSG_NO_SUCH_BLOCK});
            continue;
        }
        result_.lines[j.lineIndex].w[1] = static_cast<uint32_t>(it->second);
    }
}

} // namespace

CompiledProgram compileProgram(std::string_view code, const Environment& env, const Progress& progress)
{
    ProgramCompiler c(env);
    // The strings must live as long as the loop, since the compiler works on views into them.
    const std::vector<std::string> lines = splitLines(withoutByteOrderMark(code));
    int n = 0;
    for (const std::string& l : lines)
    {
        c.compileLine(l, ++n);
        c.result().sourceLines = n;
        // Called after each source line with its number, counted from 1, and the errors so far. A
        // false result ends the run with what has been compiled, its jumps still unresolved.
        if (progress && !progress(n, c.errors()))
        {
            c.result().cancelled = true;
            return c.take();
        }
        // Nothing past the limit can be loaded, and its jumps would only add noise.
        if (c.tooLong())
            break;
    }
    if (!c.tooLong())
        c.resolveJumps();
    // Reports once more, because resolveJumps may have added errors since the last call. A false
    // result still marks the program as cancelled, although its lines have all been handled.
    if (progress && !progress(n, c.errors()))
        c.result().cancelled = true;
    return c.take();
}

} // namespace xlate
