#include "tests/support/answers.h"

#include <string>

#include "gw/gwcore.h"
#include "gw/gwtest.h"

namespace tamtest
{
void AnswerDebuggerProgram(int number)
{
    const std::string wanted = " " + std::to_string(number);
    gwtest::respond("DF_DEBUGPRGLIST",
                    [wanted](GwCore* w)
                    {
                        GwCore* l = w->child("SL_PRGLIST");
                        l->deselect_all_items();
                        for (int i = 0; i < l->item_count(); ++i)
                            if (std::string(l->item_text(i).c_str()).find(wanted) != std::string::npos)
                                l->select_item(i, 0);
                        w->child("PB_OK")->fire(GwCB_ACTIVATE);
                    });
    gwtest::respond_result("MX_I_065", 8);
}
} // namespace tamtest
