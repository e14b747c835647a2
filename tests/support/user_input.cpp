#include "tests/support/user_input.h"

#include "gw/gwcore.h"
#include "gw/gwtest.h"

namespace tamtest
{
void Click(GwCore* control)
{
    if (!control)
        return;
    const GwRectangle r = gwtest::screen_rect(control);
    const int h = r.height() > 0 ? r.height() : 1;
    // a toggle's or radio button's box stands at its left end; a wide one's label may not reach its middle
    const bool box =
        control->class_id() == GwTOGGLEBUTTON_CLASS || control->class_id() == GwRADIOBUTTON_CLASS;
    const int x = box ? (h < 12 ? h / 2 : 6) : r.width() / 2;
    gwtest::mouse(control, gwtest::kMousePress, 1, x, h / 2);
    gwtest::mouse(control, gwtest::kMouseRelease, 1, x, h / 2);
    gw_process_events();
}

void Type(GwCore* field, const std::string& text)
{
    if (!field)
        return;
    gwtest::key(field, GwKEY_HOME);
    gwtest::key(field, GwKEY_END, GwSTATE_SHIFT);
    gwtest::key(field, GwKEY_DELETE);
    for (char ch : text)
        gwtest::key(field, static_cast<unsigned char>(ch));
}

void TypeAndReturn(GwCore* field, const std::string& text)
{
    Type(field, text);
    gwtest::key(field, GwKEY_RETURN);
    gw_process_events();
}
} // namespace tamtest
