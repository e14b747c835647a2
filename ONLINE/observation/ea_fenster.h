// The input and output window: one I/O group of the controller, a row of bits and a hexadecimal
// field for its inputs and for its outputs. Outputs are writable while the window is open, inputs
// only in test mode.
#pragma once

#include <atomic>
#include <cstdint>

#include "ONLINE/observation/beob_fenster.h"

class GwVwEAFenster : public GwVwBeobachtenFenster
{
public:
    GwVwEAFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind, int inputs,
                  int outputs);

    int Layout() override;
    // kit events (GUI thread)
    int BitChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldKey(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldFocus(GwCore* c, GwEvent* e, const GwUD& ud);

    std::uint32_t Mask(int row) const { return m_mask[row]; }
    int Record(int row) const { return m_record[row]; }
    GwCore* BitControl(int row, int bit) const
    {
        return row >= 0 && row < 2 && bit >= 0 && bit < 16 ? m_bits[row][bit] : nullptr;
    }
    GwCore* HexField(int row) const { return row >= 0 && row < 2 ? m_hex[row] : nullptr; }

    // the two rows
    static constexpr int kIn = 0;
    static constexpr int kOut = 1;

protected:
    int Pass() override;
    int Request(int action, long arg) override;

private:
    enum Action
    {
        kWriteRow = 1, // arg: row * 0x10000 + value
        kToggleBit = 2 // arg: row * 0x100 + bit
    };
    void updateMirror(bool whole, std::uint32_t value, int bit, bool on);
    void show(std::uint32_t in, std::uint32_t out, bool showIn, bool showOut);
    void ApplyTestMode(int testMode) override;

    GwCore* m_group[2] = {};
    GwCore* m_hex[2] = {};
    GwCore* m_bits[2][16] = {};
    int m_count[2] = {};
    int m_record[2] = {};
    int m_shift = 0;
    std::uint32_t m_mask[2] = {};
    bool m_editing[2] = {};
    std::uint32_t m_shown[2] = {};
};
