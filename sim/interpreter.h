// The debugger's side of the program interpreter: a dwell line keeps the controller busy for its
// time (bit 24 of the task word), and "continue" after the end of a called program returns to
// the caller. Its rows of the opcode table: executing a line, continue and the task word.
#pragma once

#include "sim/opcodes.h"

namespace sim
{
void add_interpreter_opcodes(OpcodeTable& t);
}
