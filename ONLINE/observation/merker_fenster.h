// The flags window: the controller's 64 flags (I/O records 4 and 5) as 64 bits and two
// hexadecimal fields of 32 flags each. Flags are writable whether or not test mode is on.
#pragma once

#include <cstdint>

#include "ONLINE/observation/beob_fenster.h"

class GwVwMerkerFenster : public GwVwBeobachtenFenster
{
public:
    static constexpr int kFlags = 64;
    static constexpr int kLowRecord = 4;
    static constexpr int kHighRecord = 5;

    using GwVwBeobachtenFenster::GwVwBeobachtenFenster;

    int Layout() override;
    int FlagChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldKey(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldFocus(GwCore* c, GwEvent* e, const GwUD& ud);
    GwCore* Flag(int i) const { return i >= 0 && i < kFlags ? m_flags[i] : nullptr; }
    GwCore* HexField(int half) const { return half == 0 ? m_low : m_high; }

protected:
    int Pass() override;
    int Request(int action, long arg) override;

private:
    void show(std::uint32_t low, std::uint32_t high);

    GwCore* m_low = nullptr;
    GwCore* m_high = nullptr;
    GwCore* m_flags[kFlags] = {};
    bool m_editing[2] = {};
    std::uint32_t m_shown[2] = {};
};
