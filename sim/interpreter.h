// The debugger's side of the program interpreter: a dwell line keeps the controller busy for its
// time (bit 24 of the task word), and "continue" after the end of a called program returns to
// the caller. Rows of the opcode table that replace the plain ones of build().
#pragma once

#include "sim/opcodes.h"

namespace sim
{
void add_interpreter_opcodes(OpcodeTable& t);
}
