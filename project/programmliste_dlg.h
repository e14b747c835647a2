// The program-list dialog "DF_PROGLIST": the project's programs (and, for an upload, those in the
// controller), from which the user picks the ones to compile (mode 1), download (2) or upload (3).
// The chosen numbers are left in the text service's sort list as "%02d".
#pragma once

#include <vector>

#include "framework/gwview.h"

class PDCcKProjekt;
class GwScrolledList;

class GwVwProgrammListeDlg : public GwView
{
public:
    GwVwProgrammListeDlg(PDCcKProjekt* project, const char* resource, GwCore* parent, int mode);
    ~GwVwProgrammListeDlg() override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int Value(GwCore* c, GwEvent* e, const GwUD& ud);
    int ListSelect(GwCore* c, GwEvent* e, const GwUD& ud);
    // the upload takes programs from the controller only: a click in the project's list selects nothing
    int ProjectListSelect(GwCore* c, GwEvent* e, const GwUD& ud);
    // colours the list the mode does not take from
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    // Runs it modally (the caller sets the modal state).
    int Run();
    // 1 when the action of the dialog's mode chose programs.
    int Confirmed() const;
    // The programs of a transfer into the sort list `list`: the one the program popup named, or
    // those the user chooses in the dialog run in this mode (2 download, 3 upload) over `parent`.
    // 1 when programs were chosen.
    static int ChoosePrograms(PDCcKProjekt* project, GwScrolledList* list, GwCore* parent, int mode);
    int CompileSelected();
    int DownloadSelected();
    int UploadSelected();
    int FillProjectList();
    int FillControllerList();
    GwCore* ProjectList() const { return m_list; }
    GwCore* ControllerList() const { return m_qmc; }

    int compileResult = 0;
    int downloadResult = 0;
    int uploadResult = 0;

private:
    int chosenToSortList(GwCore* list);
    PDCcKProjekt* m_project;
    int m_mode;
    GwCore* m_list = nullptr;
    GwCore* m_qmc = nullptr;
    GwCore* m_all = nullptr;
    GwCore* m_allQmc = nullptr;
    GwCore* m_action = nullptr;
    // the rows the last action took from its list; a download shown again selects them again
    std::vector<int> m_selectedRows;
};
