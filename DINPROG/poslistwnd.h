// The position list of a project: its concept (paths, commands, record access for the teach
// dialog, compile) and its editor window, a spreadsheet in the MDI area that holds the list's
// content while the project is open.
#pragma once

#include "DINPROG/poslist.h"
#include "framework/pcncptvw.h"
#include "framework/pintfobj.h"
#include "gw/gwspreadsheet.h"

class PDCcKProjektBasis;
class PCcVKPositionsListeQMC400;
class GwVwPopupMenu;
class TEData;

class PDCcKPositionsListe : public PDCcKorvan
{
public:
    PDCcKPositionsListe(const char* path, PDCcKProjektBasis* project, unsigned char filePresent);
    ~PDCcKPositionsListe() override;

    PIntfObj* View() override;
    PIntfObj* InterfaceObject() override;
    int IsValid() override;
    virtual GwVwPopupMenu* PopupMenu(TEData* entry);
    virtual int ReadFile(GwString path);
    virtual bool Compile();
    virtual PositionsSatz GetPosition(int index, GwString name);
    virtual int PutPosition(int index, PositionsSatz rec);
    virtual void SetNames(GwString name, GwString text);
    void SetView(PCcVKPositionsListeQMC400* window);

    GwString gwsPfad;
    GwString gwsVerzeichnis;
    GwString gwsDateiname;
    GwString gwsObjektPfad;
    GwString gwsName;
    GwString gwsText2;
    int iDateiVorhanden = 0;
    PDCcKProjektBasis* op_Projekt = nullptr;
    PCcVKPositionsListeQMC400* op_Fenster = nullptr;
};

class PDCcKPositionsListeQMC400 : public PDCcKPositionsListe
{
public:
    PDCcKPositionsListeQMC400(const char* path, PDCcKProjektBasis* project, unsigned char filePresent);
    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;
    void ExternControlAktiviert(int request, GwCore* control, GwEvent* event, const GwUD& ud) override;
    GwVwPopupMenu* PopupMenu(TEData* entry) override;
    int ReadFile(GwString path) override;
    bool Compile() override;
    PositionsSatz GetPosition(int index, GwString name) override;
    int PutPosition(int index, PositionsSatz rec) override;
    void SetNames(GwString name, GwString text) override;
};

class PCcVKPositionsListe : public PCcVKorvan
{
public:
    explicit PCcVKPositionsListe(PDCcKPositionsListe* cnpt);
    ~PCcVKPositionsListe() override;
    PDomCnpt* Concept() override { return op_Konzept; }
    PDomCnpt* Owner() override { return op_Konzept; }
    virtual void Save(int mode, const char* path);
    virtual int FillSheetFromText(GwString text);
    virtual int FillSheet();
    virtual int CreateWindow(GwCore* parent);
    virtual void ManageMenus(int state);
    virtual int Close(GwCore* frame, GwEvent* event, const GwUD& ud);
    void LinkConcept(PDCcKPositionsListe* c);
    void UnlinkConcept();

    PDCcKPositionsListe* op_Konzept = nullptr;
    int iGeaendert = 0;
    TEData* opTE_Data = nullptr;
    GwString gwsListenText;
    GwSpreadSheet* op_Sheet = nullptr;
};

class PCcVKPositionsListeQMC400 : public PCcVKPositionsListe
{
public:
    PCcVKPositionsListeQMC400(PDCcKPositionsListe* cnpt, GwCore* parent);
    ~PCcVKPositionsListeQMC400() override;

    int IsValid() override;
    void Save(int mode, const char* path) override;
    int FillSheetFromText(GwString text) override;
    int FillSheet() override;
    int CreateWindow(GwCore* parent) override;
    void ManageMenus(int state) override;
    int Close(GwCore* frame, GwEvent* event, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCcVKPositionsListe::Show;

    void ManageToolBar(int mode);
    int FrameActivate(GwCore* frame, GwEvent* event, const GwUD& ud);
    int FocusIn(GwCore* frame, GwEvent* event, const GwUD& ud);
    int ButtonPress(GwCore* sheet, GwEvent* event, const GwUD& ud);
    int Resize(GwCore* sheet, GwEvent* event, const GwUD& ud);
    int SpreadSheetEvent(GwCore* control, GwEvent* event, const GwUD& ud);

    int CheckEntry(int column, GwString text);
    int FindName(GwString name);
    int FillRow(GwString line, int row);
    GwString SheetToText();
    void DeleteListFile(int which, const char* path);
    int BuildSheet(int rows, int columns);
    void SetColumnTitles();
    void SetRowEditable(int editable, int row);
    void ClearRow(int row);
    void SelectAll(int select);
    void DeleteSelectedRows();
    // The sheet as cells (rows 1 .. 100, columns 0 .. 6).
    PosCells* Cells();
    // The header line of the file: display texts 53, 52, the version text and 51.
    static GwString HeaderLine();

    GwString gwsNameBeimStart;
    int iEditModus = 0;
    int iAllesMarkiert = 0;
    // set when the file could not be read on show: nothing but an edit may overwrite it
    int iLesefehler = 0;
    // set once a show filled the sheet, cleared when the window closes: the kit shows the frame
    // again when it is maximised or restored, and that must not read the file over the edits
    int iGefuellt = 0;

private:
    class SheetCells;
    SheetCells* m_cells = nullptr;
};

// The compiler library's compile entry: the one the shell loaded, else loaded here once.
using DinCompileFn = int (*)(const char* listPath, void (*progress)(int, int, const char*, int*));
DinCompileFn DinCompiler();
