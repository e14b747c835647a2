// The tool's dialogs answered as the user answers them, through the kit's test responder: each
// call sets up the answer for the next time the dialog or box comes up.
#pragma once

namespace tamtest
{
// The debugger's program list: the line of the program with this number clicked, and OK (no such line:
// the selection taken off with Ctrl+click, OK turns grey, and Cancel); the warning that the axes are
// taken over (MX_I_065) answered OK.
void AnswerDebuggerProgram(int number);
} // namespace tamtest
