// The display scaling of measured values: the x offset of a trace and the y offset, y factor and
// bit mask of a variable, edited in one small modal dialog. The opener sets the four values,
// runs the dialog and reads them back after OK.
#pragma once

#include <cstdint>

#include "framework/gwvwdialog.h"

class GwVwDOffset : public GwVwDialog
{
public:
    GwVwDOffset(const char* resourceName, GwCore* parent);
    ~GwVwDOffset() override;

    int Fill(int) override;
    int Apply() override;
    // The mask field takes hexadecimal digits only; anything else beeps.
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;

    // The mask as the field's text gives it: empty is every bit, "0x" hexadecimal, a leading 0
    // octal, else decimal; reading stops at the first character that does not fit.
    static std::uint32_t ParseMask(const char* text);

    double xOffset = 0.0;
    double yOffset = 0.0;
    double yFactor = 0.0;
    std::uint32_t mask = 0xFFFFFFFFu;

private:
    GwCore* xField = nullptr;
    GwCore* yField = nullptr;
    GwCore* factorField = nullptr;
    GwCore* maskField = nullptr;
};
