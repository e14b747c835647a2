// The tool's dialogs answered as the user answers them, through the kit's test responder: each
// call sets up the answer for the next time the dialog or box comes up.
#pragma once

namespace tamtest
{
// The debugger's program list: only the program with this number chosen, and OK; the warning that the
// axes are taken over (MX_I_065) answered OK.
void AnswerDebuggerProgram(int number);
} // namespace tamtest
