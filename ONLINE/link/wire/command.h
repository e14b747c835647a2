// Command and reply texts of the serial protocol. A command is built into a caller's buffer of
// 80 characters (the transaction writes the reply over it); a reply is classified and decoded
// here, without touching the line.
#pragma once

#include <cstddef>
#include <optional>

namespace wire
{
constexpr std::size_t kTextSize = 80;

// ---- commands (each ends with CR)
// address and opcode alone, or with a decimal value ("1FD5,7" for the indexed query's form 5)
void FormatCommand(char* out, int address, int opcode, const long* value);
// address and opcode alone, or with a decimal value, whatever the opcode
void FormatPlainValue(char* out, int address, int opcode, const long* value);
void FormatIndexedValue(char* out, int address, int opcode, int index, long value, bool hex);
void FormatIndexedDouble(char* out, int address, int opcode, int index, double value);
void FormatDouble(char* out, int address, int opcode, const double* value);
void FormatPair(char* out, int address, int opcode, long a, long b, double factor, bool withFactor);
// the query forms: opcodes above 0xFF, the FC word, the indexed query, the memory word, hex or decimal
void FormatQuery(char* out, int opcode, const long* value, int address, bool hex, int index);

// "%0.2lf" with a point, and one last '0' of the two decimals cut when `cut` (2.5 -> "2.5", 3 -> "3.0")
void DecimalText(char* out, std::size_t size, double v, bool cut);

// The value of a hexadecimal digit, either case; -1 for any other character.
int HexDigit(char c);

// ---- replies
// The opcode a command text carries in its second and third character; -1 when they are no hex digits.
int CommandOpcode(const char* command);

enum class ReplyKind
{
    Answered, // echo of the command's first three characters, a status digit or 'F', maybe a value
    Nak,      // the controller refused the command outright
    Resend,   // only an early CR came back: the command goes out once more
    Failed,   // nothing, too long, garbled, a broken echo or a value that does not fit
};

struct Reply
{
    ReplyKind kind = ReplyKind::Failed;
    int status = -1;         // 0..9, 15 for 'F'; 0 for NAK and a resend; -1 for a failure
    bool hasValue = false;   // a value follows the status
    long value100 = 0;       // that value times 100 (two decimals; 0 for a NAK)
    bool outOfRange = false; // failed because the value does not fit value100
};

// readOk: the driver read a CR-terminated reply; firstTry: no resend happened yet.
Reply ParseReply(const char* command, const char* reply, bool readOk, bool firstTry);

// The decimal value of a reply from its fifth character, times 100. A third decimal '9'
// rounds up by one hundredth. Nothing when the value times 100 does not fit a long: a reply
// that long is garbage, not a number to wrap.
std::optional<long> DecodeValue(const char* reply);

// Up to `count` hexadecimal values of a reply, the first from its fifth character, the
// others after each comma; a NAK gives 0x15 as the first value. Answers how many were read.
int DecodeHexValues(const char* reply, unsigned long* values, int count);

// A status that counts as answered (0, or 15: answered with a pending controller error).
inline bool IsAnswered(int status)
{
    return status == 0 || status == 15;
}

// ---- time-outs of one transaction
// The driver's character and string time-out at start-up.
constexpr long kStartupTimeout = 2100;
// What a transaction sets both driver time-outs to for this opcode, given the kept ones;
// 0 keeps them.
long TransactionTimeout(int opcode, long keptChar, long keptString);
} // namespace wire
