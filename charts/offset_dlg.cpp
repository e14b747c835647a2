/*
 * Carries four display-scaling values between the public members and the fields of a modal dialog.
 * The opener sets the members, Fill writes them into the fields, and Apply reads the fields back.
 * In between, Key filters what is typed into the mask field. A control that the resource lacks is
 * skipped, and its value stays as the opener set it.
 */
#include "charts/offset_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "framework/callbacks.h"
#include "gw/gwconv.h"

GwVwDOffset::GwVwDOffset(const char* name, GwCore* parent) : GwVwDialog(name, parent, nullptr) {}

GwVwDOffset::~GwVwDOffset()
{
    // Apply takes the callback off as well; this covers a dialog that goes without it.
    if (maskField && HasCore())
        maskField->remove_callback(GwCB_KEY, GwCallback(GwView_Key_CB));
}

int GwVwDOffset::Fill(int)
{
    xField = FindControl("FB_X_OFFSET");
    yField = FindControl("FB_Y_OFFSET");
    factorField = FindControl("FB_Y_FAKTOR");
    maskField = FindControl("FB_Y_MASKE");
    if (xField)
        SetNumber(xField, xOffset);
    if (yField)
        SetNumber(yField, yOffset);
    if (factorField)
        SetNumber(factorField, yFactor);
    if (maskField)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(mask));
        maskField->set_text(text);
        // Removing first keeps it to one callback when Fill runs again on the same field.
        maskField->remove_callback(GwCB_KEY, GwCallback(GwView_Key_CB));
        maskField->set_callback(GwCB_KEY, GwCallback(GwView_Key_CB), GwUD());
    }
    return 1;
}

std::uint32_t GwVwDOffset::ParseMask(const char* text)
{
    // "0x1FFFFFFFF" gives 0xFFFFFFFF, "010" gives 8, and text that starts with no number gives 0.
    if (!text || !*text)
        return 0xFFFFFFFFu;
    // strtoul with base 0 reads the three forms; a mask wider than 32 bits keeps its low bits
    return static_cast<std::uint32_t>(std::strtoull(text, nullptr, 0));
}

int GwVwDOffset::Apply()
{
    if (xField)
        xOffset = GwAtof(xField->text().c_str());
    if (yField)
        yOffset = GwAtof(yField->text().c_str());
    if (factorField)
        yFactor = GwAtof(factorField->text().c_str());
    if (maskField)
    {
        mask = ParseMask(maskField->text().c_str());
        maskField->remove_callback(GwCB_KEY, GwCallback(GwView_Key_CB));
    }
    return 1;
}

int GwVwDOffset::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    // 1 lets a key through and 0 swallows it; events of other controls pass.
    if (!c || !e || c != maskField || e->reason() != GwCB_KEY)
        return 1;
    const int ch = e->key_char();
    if (ch <= 0x20 || ch > 0x7E)
        return 1; // editing keys and the like pass
    const bool hex = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    if (hex)
        return 1;
    GwSound::beep();
    return 0;
}
