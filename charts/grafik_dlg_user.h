// The user graph dialog "DF_GRAFIK_BENUTZER": the menu entries of the ten user graphs, renamed and
// deleted here, and, when opened from a chart window, that chart added as a new user graph.
#pragma once

#include "charts/grafik_konfig.h"
#include "charts/grafik_dlg_basis.h"

class OGrafikEigene;

class PCcVKDUserGrafik : public PCcVKDGrafikListen
{
public:
    PCcVKDUserGrafik(OGrafikEigene* owner, const char* resourceName, GwCore* parent,
                     OGrafikKonfig* candidate);
    ~PCcVKDUserGrafik() override;

    int BindControls();
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore*, GwEvent*, const GwUD&) override { return 1; }
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // selection, focus and text changes of the list and the edit field
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCncptVw::Show;

    void FillList();
    void CheckEntry();
    void DeleteSelected();
    void ReplaceSelected();
    // True when OK put the candidate into a user graph place (the places own it then).
    bool CandidateTaken() const { return candidateTaken; }
    const OUserGraphPlaces& Working() const { return working; }

protected:
    void DeleteInList(GwCore*) override { DeleteSelected(); }

private:
    void select();
    void insertCandidate();
    void apply();

    OGrafikEigene* owner;
    OGrafikKonfig* candidate;
    bool candidateTaken = false;
    int lastCount = 0;
    OUserGraphPlaces working{};
    GwCore* list = nullptr;
    GwCore* entry = nullptr;
    GwCore* deleteButton = nullptr;
    GwCore* replaceButton = nullptr;
    GwCore* okButton = nullptr;
};
