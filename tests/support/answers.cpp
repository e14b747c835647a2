/*
 * Registers both answers up front, for the list and for the message box, so call it before the
 * dialog opens.
 */
#include "tests/support/answers.h"

#include <string>

#include "gw/gwcore.h"
#include "gw/gwtest.h"
#include "tests/support/user_input.h"

namespace tamtest
{
void AnswerDebuggerProgram(int number)
{
    // The leading blank keeps 5 from matching inside 15.
    const std::string wanted = " " + std::to_string(number);
    // The text is captured by value because the lambda runs after this function has returned.
    gwtest::respond("DF_DEBUGPRGLIST",
                    [wanted](GwCore* w)
                    {
                        GwCore* l = w->child("SL_PRGLIST");
                        int row = -1;
                        // A found row also ends the loop, so the first match wins.
                        for (int i = 0; i < l->item_count() && row < 0; ++i)
                            if (std::string(l->item_text(i).c_str()).find(wanted) != std::string::npos)
                                row = i;
                        if (row >= 0)
                            gwtest::click_row(l, row);
                        else if (l->selected_item() >= 0)
                            gwtest::click_row(l, l->selected_item(), GwSTATE_CONTROL); // takes it off
                        // with nothing chosen OK is grey: the user cancels
                        GwCore* ok = w->child("PB_OK");
                        Click(ok->is_enabled() ? ok : w->child("PB_ABBRUCH"));
                    });
    gwtest::respond_result("MX_I_065", 8);
}
} // namespace tamtest
