// The program-list dialog: the project's programs with number, title and file, from which the
// user picks the ones to compile (mode 1) or to download (mode 2).
#pragma once

#include <vector>

#include "framework/gwvwdialog.h"

class PDCcKProjekt;

class GwVwProgrammListeDlg : public GwVwDialog
{
public:
    GwVwProgrammListeDlg(PDCcKProjekt* project, const char* resource, GwCore* parent, int mode);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Ok(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Fill(int) override;
    // Runs it modally; 1 when the user confirmed with at least one program chosen.
    int Run();
    int Confirmed() const { return m_confirmed; }
    const std::vector<int>& Chosen() const { return m_chosen; }
    // The program numbers in list order.
    const std::vector<int>& Listed() const { return m_listed; }
    // Takes the list's selection as the choice (what OK does).
    int TakeSelection();

private:
    PDCcKProjekt* m_project;
    int m_mode;
    int m_confirmed = 0;
    std::vector<int> m_listed;
    std::vector<int> m_chosen;
};
