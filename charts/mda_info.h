// The information window of the measurement data: for each trace of one data slot the traced
// axis's parameters and the trace configuration, line by line in one list. A choice above the
// list picks the data slot when the window serves every open slot.
#pragma once

#include <memory>
#include <vector>

#include "framework/gwview.h"

class OAchsMessDaten;
class ODynAchsMessDatenPtrArray;

class GwVwMDA : public GwView
{
public:
    GwVwMDA(const char* resourceName, GwCore* parent, OAchsMessDaten* data);
    ~GwVwMDA() override;

    // The list follows the new data at once; none empties it. Data that go later leave the list
    // empty at its next show.
    void SetData(OAchsMessDaten* data);
    OAchsMessDaten* Data() const { return alive.expired() ? nullptr : data; }
    // Offers every present slot of the array in the choice ("[slot] file") and shows the one given.
    void SetSlots(ODynAchsMessDatenPtrArray* all, int slot);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;

private:
    OAchsMessDaten* data;
    std::weak_ptr<void> alive;
    ODynAchsMessDatenPtrArray* slots = nullptr;
    std::vector<int> slotOfEntry;
};
