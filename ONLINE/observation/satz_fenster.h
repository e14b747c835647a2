// The record window: the record number that the controller's I/O image carries (kind 11 in the
// I/O records, kind 18 in the fieldbus records), five further inputs of that record and five
// outputs. A new record number and the inputs are writable in test mode, the outputs always.
// The controller decides between two forms of the window; when it changes its mind while the
// window is open, the window swaps its form in place.
#pragma once

#include <atomic>
#include <cstdint>

#include "ONLINE/observation/beob_fenster.h"

class GwVwSatzFenster : public GwVwBeobachtenFenster
{
public:
    static constexpr int kBits = 5;
    static constexpr int kIn = 0;
    static constexpr int kOut = 1;

    GwVwSatzFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind);

    int Layout() override;
    // kit events (GUI thread)
    int BitChanged(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldKey(GwCore* c, GwEvent* e, const GwUD& ud);

    // The form the window shows now: 1 the record form, 0 the list form.
    int FormFlag() const { return m_formFlag.load(); }
    int Record(int side) const { return side == kIn ? m_record[kIn] : m_record[kOut]; }
    GwCore* Bit(int side, int i) const
    {
        return side >= 0 && side < 2 && i >= 0 && i < kBits ? m_bits[side][i] : nullptr;
    }
    GwCore* NumberLabel() const { return m_number; }
    GwCore* NewNumberField() const { return m_newNumber; }

protected:
    int Pass() override;
    int Request(int action, long arg) override;

private:
    enum Action
    {
        kWriteNumber = 1, // arg: the record number
        kToggleBit = 2    // arg: side * 0x100 + bit
    };
    void show(std::uint32_t in, std::uint32_t out);
    void swapForm(int flag);
    void ApplyTestMode(int testMode) override;

    GwCore* m_number = nullptr;
    GwCore* m_newNumber = nullptr;
    GwCore* m_group[2] = {};
    GwCore* m_bits[2][kBits] = {};
    int m_record[2] = {0, 2};
    std::atomic<int> m_formFlag{0};
    bool m_pending[2][kBits] = {}; // a click waits for the worker: further clicks are ignored
};
