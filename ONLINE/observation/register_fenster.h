// The register window: the controller's 100 registers (kind 5) or the 100 position registers of
// one axis (kinds 1 to 4) in a list; a selected row's value can be edited and written.
#pragma once

#include <map>
#include <mutex>

#include "ONLINE/observation/beob_fenster.h"

class GwVwRegisterFenster : public GwVwBeobachtenFenster
{
public:
    static constexpr int kRows = 100;
    // rows a pass reads before the list has told how many it shows
    static constexpr int kBlock = 10;

    GwVwRegisterFenster(PDCcKBeobachten* domain, const char* resource, GwCore* parentArea, int kind);

    int Layout() override;
    int SelectRow(GwCore* c, GwEvent* e, const GwUD& ud);
    int FieldKey(GwCore* c, GwEvent* e, const GwUD& ud);
    int SelectedRow() const { return m_selected; }
    int FirstShownRow() const { return m_first.load(); }
    int ShownRowCount() const { return m_count.load(); }
    int AxisAddress() const { return m_address; }

    // The row texts, for a register value and a position (65536 and above: not set).
    static GwString RegisterRow(int r, long value);
    static GwString PositionRow(int r, double position);

protected:
    int Pass() override;
    int Request(int action, long arg) override;
    void DropRequests() override;

private:
    bool isPosition() const { return m_kind >= 1 && m_kind <= 4; }
    int read(int r, GwString* row);
    // GUI thread: the rows the list shows, for the worker's next pass
    void noteShownRows();

    GwCore* m_list = nullptr;
    GwCore* m_field = nullptr;
    int m_selected = -1;
    int m_address = 1;
    std::atomic<int> m_first{0};
    std::atomic<int> m_count{kBlock};

    // Entered values waiting for the worker, by number: (row, value).
    struct PendingWrite
    {
        int row;
        double value;
    };
    std::mutex m_pendingLock;
    std::map<long, PendingWrite> m_pending;
    long m_lastWrite = 0;
};
