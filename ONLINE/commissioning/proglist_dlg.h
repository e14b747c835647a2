// The controller's program list: pick the program to debug ("DF_DEBUGPRGLIST") or delete
// programs from the controller ("DF_DELETEPRGLIST"). Each layout holds only the controls it
// needs; every control is optional.
#pragma once

#include <vector>

#include "framework/gwview.h"

class PCcVKDProgListenDlg : public GwView
{
public:
    // programs: the opener's list of program numbers ended by -1; after a deletion it holds the
    // numbers that were selected, after cancel its first element is -1.
    PCcVKDProgListenDlg(const char* resourceName, GwCore* parent, int* programs, int command);
    ~PCcVKDProgListenDlg() override;

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);
    int Value(GwCore* c, GwEvent* e, const GwUD& ud);
    int DefaultAction(GwCore* c, GwEvent* e, const GwUD& ud);

    int Program() const { return iProgramm; }
    // The line text of a program number, and the number read back from a line.
    static GwString LineText(int program);
    static int LineProgram(const GwString& line);

    // Delete timeout of the driver while programs are deleted (tests shorten it).
    static long DeleteTimeoutMs;

    GwCore* gwCp_SL_PRGLIST = nullptr;
    GwCore* gwCp_TB_ALLE = nullptr;
    GwCore* gwCp_PB_OK = nullptr;
    GwCore* gwCp_PB_ABBRUCH = nullptr;
    GwCore* gwCp_PB_BEENDEN = nullptr;
    GwCore* gwCp_PB_LOESCHEN = nullptr;
    GwCore* gwCp_PB_HILFE = nullptr;
    int* piProgramme = nullptr;
    int iKommando = 0;
    int iProgramm = -1;

private:
    void BindCallbacks();
    void DeleteSelected();
};

// Runs the dialog modally with the text service's modal flag raised, then deletes it with its
// window. Returns the chosen program (-1 when none).
int RunProgramList(const char* resourceName, GwCore* parent, int* programs, int command);
