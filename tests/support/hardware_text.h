// A project's hardware as the tests compare it: the axes of its controller in strand order, and
// the modules with every axis's bit, model and parameters as one text (header only: the transfer
// tests link the hardware but not the tool's support library).
#pragma once

#include <string>
#include <vector>

#include "gw/gwstring.h"
#include "hardware/pdckhardware.h"
#include "hardware/qmcparameter.h"

namespace tamtest
{
inline std::vector<PDCcKAchse*> AxesOf(PDCcKHardware* h)
{
    std::vector<PDCcKAchse*> v;
    if (h && h->controller)
        for (PDCcKStrang* s : h->controller->strands)
            if (s)
                for (PDCcKAchse* a : s->axes)
                    if (a)
                        v.push_back(a);
    return v;
}

inline std::string HardwareText(PDCcKHardware* h)
{
    std::string t;
    if (!h || !h->controller)
        return t;
    for (int s = 0; s < 6; ++s)
        t += std::to_string(h->controller->modules[s]) + ",";
    for (PDCcKAchse* a : AxesOf(h))
    {
        GwString params;
        if (a->parameterSet)
            a->parameterSet->WriteParameterText(params);
        t += "|" + std::to_string(a->axisBit) + ":" + std::to_string(a->GetModelCode()) + ":" + params.str();
    }
    return t;
}
} // namespace tamtest
