// Every button a message box can show has its label in each language, and a French or German one
// is no English word (OK aside, which all three write alike).
#include <gtest/gtest.h>

#include <string>

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"

namespace
{
TEST(BoxButtons, EveryButtonHasALabelOfItsLanguage)
{
    GwRcMgr mgr;
    const std::string dir = std::string(TAM_SOURCE_DIR) + "/resources/";
    for (const char* f : {"tamsio.cgw", "fr/language.cgw", "de/language.cgw"})
        ASSERT_TRUE(mgr.use((dir + f).c_str())) << mgr.last_error();
    for (const GwButtonInfo& b : gw_button_table())
    {
        mgr.set_language(1);
        const std::string english = mgr.control_text("DF_BOX_BUTTONS", b.label);
        EXPECT_EQ(english, b.text) << b.label;
        for (int lang : {33, 49})
        {
            mgr.set_language(lang);
            const std::string label = mgr.control_text("DF_BOX_BUTTONS", b.label);
            EXPECT_FALSE(label.empty()) << b.label << " in language " << lang;
            if (english != "OK")
            {
                EXPECT_NE(label, english) << b.label << " in language " << lang;
            }
        }
    }
}
} // namespace
