// The one table of opcodes the simulated controller understands, each with its handler.
// A new command is one more row: its number, the units it can be sent to, a name and the
// handler that reads the model and builds the answer.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sim/model.h"
#include "sim/protocol.h"

namespace sim
{

struct Context
{
    Model& m;
    Clock::time_point now;
};

using Handler = std::function<Reply(Context&, const Request&)>;

struct OpcodeInfo
{
    int opcode = 0;
    unsigned units = 0; // mask of sim::Unit
    std::string name;   // short description, for the command log and "tamsim --opcodes"
    Handler handler;
};

class OpcodeTable
{
public:
    // The controller's full command set.
    static OpcodeTable standard();

    void set(OpcodeInfo info); // adds or replaces the row of info.opcode
    const OpcodeInfo* find(int opcode) const;
    std::vector<const OpcodeInfo*> rows() const; // in opcode order

private:
    std::map<int, OpcodeInfo> rows_;
};

// Opcodes above 0xFF that the controller knows (written with three digits and a comma).
bool is_extended_opcode(int opcode);

// Permitted range of a written value, read from the axis parameters the way the tool reads it
// to explain a rejection; empty when no limits are set up.
struct Limits
{
    double min = 0, max = 0;
};
std::optional<Limits> write_limits(const Model& m, int axis, int key);

} // namespace sim
