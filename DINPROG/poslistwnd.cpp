/*
 * Shows the position list in a spreadsheet window and ties it to its file, the menus and the
 * compiler. The concept knows the paths and answers commands, the window owns the sheet, and
 * SheetCells lets the Pos functions work on that sheet as on a plain grid. Show has the concept
 * read the file into gwsListenText, from which FillSheet fills the cells; edits set iGeaendert,
 * Save writes the sheet back, and Close empties and hides the window. iGefuellt, cleared by Close,
 * makes the next Show read again. Concept and window have to be linked before most operations do
 * anything, since both IsValid checks depend on it.
 */
#include "DINPROG/poslistwnd.h"

#include "DINPROG/compiler_io.h"
#include "DINPROG/dintext.h"
#include "DINPROG/editor.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/services/xlate_lib.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/popupmenu.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwrcmgr.h"
#include "platform/library.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "gw/gwanswers.h"
#include "framework/commands.h"

namespace
{
// the window's operations behind its kit callbacks
template <int (PCcVKPositionsListeQMC400::*M)(GwCore*, GwEvent*, const GwUD&)>
constexpr auto pos_tramp = Trampoline<PCcVKPositionsListeQMC400, M>;

const char* kEditMenu = "SU_BEARBEITEN_POSITIONSLISTE";

int program_exit_save()
{
    // Without a text manager the answer is 0, so Close asks the user.
    return G_op_TextMgr ? G_op_TextMgr->programExitSave : 0;
}
} // namespace

DinCompileFn DinCompiler()
{
    // A compile function set in G_pfnICompile takes precedence over the library.
    if (G_pfnICompile)
        return G_pfnICompile;
    static DinCompileFn own = nullptr;
    // The library is loaded at the first need and the function kept for later calls. A failed load
    // is not remembered, so the next call tries again, and null goes back to the caller meanwhile.
    // The handle is not released here, because the kept function pointer needs the library to stay
    // loaded.
    if (!own)
    {
        pf::LibHandle h = pf::load_library("XLATE58.DLL");
        if (h)
            own = (DinCompileFn)pf::library_symbol(h, XLATE_COMPILE_NAME);
    }
    return own;
}

// ---- the sheet as cells -------------------------------------------------------------------------

class PCcVKPositionsListeQMC400::SheetCells : public PosCells
{
public:
    explicit SheetCells(PCcVKPositionsListeQMC400* w) : win(w) {}
    // Without a sheet the grid has no rows, so searches give -1 and filling a row does nothing.
    int Rows() const override { return win->op_Sheet ? win->op_Sheet->rows() : 0; }
    int Columns() const override { return win->op_Sheet ? win->op_Sheet->columns() : 0; }
    GwString Cell(int r, int c) const override
    {
        return win->op_Sheet ? win->op_Sheet->cell_text(r, c) : GwString();
    }
    void SetCell(int r, int c, const GwString& t) override
    {
        if (win->op_Sheet)
            win->op_Sheet->set_cell_text(r, c, t);
    }
    // Locking changes cell attributes, which the window's own method does for the sheet.
    void SetRowEditable(int editable, int row) override { win->SetRowEditable(editable, row); }
    // Not owned: the window creates this object and deletes it in its destructor.
    PCcVKPositionsListeQMC400* win;
};

// ---- concept ------------------------------------------------------------------------------------

PDCcKPositionsListe::PDCcKPositionsListe(const char* path, PDCcKProjektBasis* project,
                                         unsigned char filePresent)
    : PDCcKorvan(kConceptFlags, nullptr), iDateiVorhanden(filePresent ? 1 : 0), op_Projekt(project)
{
    // A null path leaves all names empty, and Save refuses to work without a path.
    if (path)
    {
        gwsPfad = path;
        gwsVerzeichnis = DinDirectoryOf(path);
        gwsDateiname = DinFileNameOf(path);
        std::string base = gwsDateiname.str();
        // Only the last ending is replaced: "a.b.pst" gives "a.b.ob5", and a name without a dot
        // just gets ".ob5" added.
        std::size_t dot = base.rfind('.');
        if (dot != std::string::npos)
            base.erase(dot);
        gwsObjektPfad = gwsVerzeichnis + base + ".ob5";
    }
}

PDCcKPositionsListe::~PDCcKPositionsListe() = default;

PIntfObj* PDCcKPositionsListe::View()
{
    return op_Fenster;
}
PIntfObj* PDCcKPositionsListe::InterfaceObject()
{
    return View();
}

int PDCcKPositionsListe::IsValid()
{
    // Needs its own flag bit 1, a linked window and that window's consent; the window in turn asks
    // for its link to the concept, so both directions have to stand.
    return (Flags() & 1) && op_Fenster && op_Fenster->IsValid() ? 1 : 0;
}

// This and the next methods are neutral defaults, which PDCcKPositionsListeQMC400 replaces with
// the real work.
GwVwPopupMenu* PDCcKPositionsListe::PopupMenu(TEData*)
{
    return nullptr;
}
int PDCcKPositionsListe::ReadFile(GwString)
{
    return 1;
}
bool PDCcKPositionsListe::Compile()
{
    return false;
}
PositionsSatz PDCcKPositionsListe::GetPosition(int, GwString)
{
    return PositionsSatz();
}
int PDCcKPositionsListe::PutPosition(int, PositionsSatz)
{
    return 0;
}
void PDCcKPositionsListe::SetNames(GwString, GwString) {}

// The pointer and flag 0x8 change together, so the flag tells whether a window is linked.
// LinkConcept and UnlinkConcept are the callers here.
void PDCcKPositionsListe::SetView(PCcVKPositionsListeQMC400* window)
{
    op_Fenster = window;
    if (window)
        SetFlags(0x8);
    else
        ClearFlags(0x8);
}

PDCcKPositionsListeQMC400::PDCcKPositionsListeQMC400(const char* path, PDCcKProjektBasis* project,
                                                     unsigned char filePresent)
    : PDCcKPositionsListe(path, project, filePresent)
{
}

void PDCcKPositionsListeQMC400::SetNames(GwString name, GwString text)
{
    // The name is kept in capitals, the text as given.
    gwsName = name.upper();
    gwsText2 = text;
}

// Only stores the file's text in the window; the sheet changes when FillSheet takes it up. The
// result is that of PosReadListFile: 1 read, 0 not opened, -1 no "[POSLIST]". On failure
// gwsListenText keeps its old content, so the caller has to clear it, as Show does.
int PDCcKPositionsListeQMC400::ReadFile(GwString path)
{
    if (!op_Fenster)
        return 0;
    std::string text;
    int r = PosReadListFile(path.str(), text);
    if (r == 1)
        op_Fenster->gwsListenText = text;
    return r;
}

// An index from 0 up counts positions and is shifted past the title row, so index 0 reads row 1.
// Index -1 looks the name up instead. Whatever cannot be found gives a default record with an
// empty name and coordinates of 0.
PositionsSatz PDCcKPositionsListeQMC400::GetPosition(int index, GwString name)
{
    if (!IsValid() || !op_Fenster->op_Sheet || index < -1)
        return PositionsSatz();
    int row = index == -1 ? op_Fenster->FindName(name) : index + 1;
    if (row < 1 || row >= op_Fenster->op_Sheet->rows())
        return PositionsSatz();
    return PosRowToRecord(*op_Fenster->Cells(), row);
}

int PDCcKPositionsListeQMC400::PutPosition(int index, PositionsSatz rec)
{
    if (!IsValid() || !op_Fenster->op_Sheet || index > 99)
        return 0;
    op_Fenster->iGeaendert = 1;
    PosCells& cells = *op_Fenster->Cells();
    // Index -1 means a new position: it needs a name that passes CheckEntry and takes the first
    // row whose name is "-".
    if (index == -1)
    {
        if (!op_Fenster->CheckEntry(1, rec.gwsName))
        {
            PPrjMessage("MX_I_028");
            return 0;
        }
        int row = op_Fenster->FindName("-");
        if (row < 1)
        {
            // The message for a full list is shown only when the sheet has its full 101 rows,
            // title included; otherwise the call just fails.
            if (cells.Rows() >= 101)
                PPrjMessage("MX_I_026");
            return 0;
        }
        // The free row keeps its own number, whatever the record says.
        PosRecordToRow(cells, row, rec, false);
        // A row without a name is locked, so it has to be opened once it has one.
        op_Fenster->SetRowEditable(1, row);
        return 1;
    }
    if (index < -1)
        return 0;
    // An existing position is found by the record's name, and here its number is taken from the
    // record as well.
    int row = op_Fenster->FindName(rec.gwsName);
    if (row < 1)
        return 0;
    PosRecordToRow(cells, row, rec, true);
    return 1;
}

// Writes a small list file naming this position list, hands it to the compiler and takes 0 as
// success. Any other result is shown to the user as a message.
bool PDCcKPositionsListeQMC400::Compile()
{
    if (!DinFileExists(gwsPfad.str()))
        return false;
    // The list file goes to the project's folder, or beside the position list when there is no
    // project.
    std::string folder = op_Projekt ? op_Projekt->folder.str() : gwsVerzeichnis.str();
    std::string list = ComplistInPath(folder);
    DinWriteTextFile(list, ComplistPositionListText(gwsPfad.str()));
    DinCompileFn compile = DinCompiler();
    // A missing compiler is turned into an ordinary error code, so that it reaches the user by the
    // same path as a failed compilation.
    int r = compile ? compile(list.c_str(), nullptr) : XLATE_MSG_LIST_UNREADABLE;
    if (r == 0)
        return true;
    // With a text manager the code is shown as its message text, without one as the bare number.
    if (G_op_TextMgr)
        G_op_TextMgr->ShowMessageText("MX_I_022", G_op_TextMgr->GetMessageText(r));
    else
        PPrjMessage("MX_I_022", GwString(r));
    return false;
}

GwVwPopupMenu* PDCcKPositionsListeQMC400::PopupMenu(TEData* entry)
{
    if (!entry)
        return nullptr;
    // The menu hangs on the parent of the window's frame, not on the frame itself; without a
    // window the parent is null.
    GwCore* parent = op_Fenster && op_Fenster->Core() ? op_Fenster->Core()->parent() : nullptr;
    auto* m = new GwVwPopupMenu(this, "PM_SOFTWARE", parent, 2001);
    // These entries are taken out of the shared software menu. The menu is not kept here, so it is
    // the caller's to delete.
    for (int id : {2001, 2002, 2006, 2003, 2004, 2005, 2010})
        m->RemoveItem(id);
    return m;
}

// Takes commands from three kinds of control: the tree entry, which only brings the window up, and
// menu items and tool buttons, whose id selects the operation. Anything else is ignored.
void PDCcKPositionsListeQMC400::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (!IsValid() || !control || !event)
        return;
    PCcVKPositionsListeQMC400* w = op_Fenster;
    if (control->is_subclass(GwTREE_CLASS))
    {
        if (event->reason() == GwCB_DEFAULT && !ud.is_null())
        {
            GwCore* f = w->Core();
            // A visible window reduced to an icon is only restored; in the other cases Show is
            // called.
            if (f->is_visible() && f->is_iconic())
                f->deiconify();
            else
                w->Show(1);
            if (w->op_Sheet)
                w->op_Sheet->set_focus();
        }
        return;
    }
    if (!control->is_subclass(GwITEM_CLASS) && !control->is_subclass(GwTOOLBUTTON_CLASS))
        return;
    // Closing and saving react to an activation alone, so other events of the same control do not
    // trigger them.
    const bool activate = event->reason() == GwCB_ACTIVATE;
    switch (id)
    {
    case 5:
        if (activate)
        {
            // Close is also a callback and needs an event, so one is made here. The 0 selects the
            // ordinary close, in which the user can still cancel.
            GwEvent e(GwCB_CLOSE);
            w->Close(w->Core(), &e, GwUDInt(0));
        }
        break;
    case 6:
    case kCmdPlSave:
        if (activate)
            w->Save(0, nullptr);
        break;
    case 7:
    {
        GwFileSelector fs(w->Core(), (PPrjText(8) + " " + PPrjText(12)).c_str(), "*.pst",
                          gwsVerzeichnis.c_str(), 1);
        if (fs.go() != 1)
            break;
        GwString chosen = fs.file();
        // An existing file is replaced only after the question; the answer No leaves everything as
        // it was.
        if (DinFileExists(chosen.str()) && PPrjMessage("MX_W_007", chosen) == kAnswerNo2)
            break;
        // Mode 1 writes a copy: the list keeps its own path and stays marked as changed.
        w->Save(1, chosen.c_str());
        break;
    }
    case 18:
        // SheetToText gives nothing for a hidden window, hence the test for visibility before
        // printing.
        if (op_Projekt && op_Projekt->CanPrint() && w && w->HasCore() && w->Core()->is_visible())
            op_Projekt->PrintPositionList(gwsPfad, w->SheetToText());
        break;
    case kCmdUndo:
        break;
    // The clipboard commands have no effect on the list and only sound a beep.
    case kCmdCut:
    case kCmdCopy:
    case kCmdPaste:
        GwSound::beep();
        break;
    case kCmdDelete:
        w->DeleteSelectedRows();
        break;
    case kCmdSelectAll:
        w->SelectAll(1);
        break;
    case kCmdTeachPosition:
        // Teaching is an optional service; the list passes itself along so that the service knows
        // where to put the position.
        if (op_Projekt && PPrjGetDienste().projectCommand)
            PPrjGetDienste().projectCommand(op_Projekt, 223, control, event, GwUD(this));
        break;
    case kCmdSwOpen:
        if (activate)
            ExternControlAktiviert(kCmdSwOpen, control, event, GwUD());
        break;
    // Downloads and uploads, whether asked for the software or for the position list, are passed
    // on to the project, which gets one request number for each direction.
    case kCmdSwDownload:
    case kCmdPlDownload:
        if (op_Projekt)
            op_Projekt->ControlAktiviert(606, control, event, GwUD());
        break;
    case kCmdSwUpload:
    case kCmdPlUpload:
        if (op_Projekt)
            op_Projekt->ControlAktiviert(615, control, event, GwUD());
        break;
    default:
        PPrjBadCase(id, "PDCcKPositionsListeQMC400::ControlAktiviert");
        break;
    }
}

void PDCcKPositionsListeQMC400::ExternControlAktiviert(int request, GwCore* control, GwEvent* event,
                                                       const GwUD&)
{
    // Only menu items are accepted here, although the caller above also lets tool buttons through.
    if (!control || !event || !control->is_subclass(GwITEM_CLASS))
        return;
    if (request == 2007)
    {
        if (op_Fenster)
            op_Fenster->Show(1);
    }
    else
        PPrjBadCase(request, "PDCcKPositionsListeQMC400::ExternControlAktiviert");
}

// ---- window base --------------------------------------------------------------------------------

PCcVKPositionsListe::PCcVKPositionsListe(PDCcKPositionsListe* cnpt) : PCcVKorvan(cnpt) {}
PCcVKPositionsListe::~PCcVKPositionsListe()
{
    // The tree entry belongs to the window.
    delete opTE_Data;
}
// The methods from here to Close are empty defaults for the derived window.
void PCcVKPositionsListe::Save(int, const char*) {}
int PCcVKPositionsListe::FillSheetFromText(GwString)
{
    return 0;
}
int PCcVKPositionsListe::FillSheet()
{
    return 0;
}
int PCcVKPositionsListe::CreateWindow(GwCore*)
{
    return 0;
}
void PCcVKPositionsListe::ManageMenus(int) {}
int PCcVKPositionsListe::Close(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

// Ties both objects together: the window takes a reference on the concept, counts its own use and
// registers as the concept's view. The cast requires this object to be a
// PCcVKPositionsListeQMC400, which holds because that class calls it from its constructor.
void PCcVKPositionsListe::LinkConcept(PDCcKPositionsListe* c)
{
    op_Konzept = c;
    m_concept = c;
    if (c)
    {
        c->AddRef();
        IncUseCount();
        c->SetView(static_cast<PCcVKPositionsListeQMC400*>(this));
    }
}

void PCcVKPositionsListe::UnlinkConcept()
{
    // Clearing op_Konzept at the end makes a second call do nothing, so the reference is not
    // released twice.
    if (op_Konzept)
    {
        op_Konzept->Release();
        DecUseCount();
        op_Konzept->SetView(nullptr);
        op_Konzept = nullptr;
    }
}

// ---- QMC400 window ------------------------------------------------------------------------------

PCcVKPositionsListeQMC400::PCcVKPositionsListeQMC400(PDCcKPositionsListe* cnpt, GwCore* parent)
    : PCcVKPositionsListe(cnpt), m_cells(new SheetCells(this))
{
    // Without a form the concept is not linked and no menu entries are made. The order matters:
    // ManageMenus tests IsValid, which needs the link.
    if (CreateWindow(parent))
    {
        LinkConcept(cnpt);
        ManageMenus(2);
    }
}

PCcVKPositionsListeQMC400::~PCcVKPositionsListeQMC400()
{
    // The menu entries have to go first, since ManageMenus returns at once when the concept is no
    // longer linked.
    ManageMenus(3);
    UnlinkConcept();
    DestroyCore();
    delete m_cells;
}

PosCells* PCcVKPositionsListeQMC400::Cells()
{
    return m_cells;
}

int PCcVKPositionsListeQMC400::IsValid()
{
    // Both the link to the concept and the base class's own check are needed, so a window whose
    // form failed to load is not valid.
    return op_Konzept && PCncptVw::IsValid() ? 1 : 0;
}

// Builds the first line of a saved file. Reading starts after "[POSLIST]", so its wording and
// language do not matter there.
GwString PCcVKPositionsListeQMC400::HeaderLine()
{
    GwString version = G_op_TextMgr ? G_op_TextMgr->VersionTexts(1) : GwString();
    return PPrjText(53) + " " + PPrjText(52) + " " + version + " " + PPrjText(51);
}

int PCcVKPositionsListeQMC400::CreateWindow(GwCore* parent)
{
    if (!parent)
        return 0;
    GwCore* form = gw_def_mgr()->load(parent, "DF_POSITIONSLISTE", 1);
    if (!form)
        return 0;
    form->set_help_id("HLP_DF_POSITIONSLISTE");
    form->set_close_mode(0);
    form->set_icon_bitmap("IC_POSLISTE");
    form->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
    form->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    form->set_callback(GwCB_CLOSE, GwCallback(pos_tramp<&PCcVKPositionsListeQMC400::Close>), GwUD());
    form->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(pos_tramp<&PCcVKPositionsListeQMC400::FrameActivate>),
                       GwUD());
    // From here on the form is the window's core, which HasCore then confirms.
    Reattach(form);
    if (!HasCore())
        return 0;
    if (!op_Sheet)
    {
        GwCore* s = FindControl("SS_POSLISTE");
        // A control of another kind leaves op_Sheet null. The window is still created, and the
        // methods that use the sheet test for that.
        op_Sheet = s ? dynamic_cast<GwSpreadSheet*>(s) : nullptr;
        if (op_Sheet)
        {
            op_Sheet->set_callback(GwCB_SPREADSHEET,
                                   GwCallback(pos_tramp<&PCcVKPositionsListeQMC400::SpreadSheetEvent>),
                                   GwUD());
            op_Sheet->set_callback(GwCB_KEY, GwCallback(GwView_Key_CB), GwUD());
            op_Sheet->set_callback(GwCB_RESIZE, GwCallback(pos_tramp<&PCcVKPositionsListeQMC400::Resize>),
                                   GwUD());
            op_Sheet->set_callback(GwCB_BUTTON,
                                   GwCallback(pos_tramp<&PCcVKPositionsListeQMC400::ButtonPress>), GwUD());
            op_Sheet->set_arrow_ends_edit(1);
        }
    }
    return 1;
}

// Throws away the present cells and lays out the default list: numbers 0 to 99, names POS0 to
// POS99, and "-" in the other columns. FillSheet and FillSheetFromText call it before they write
// their rows, so positions that the text lacks show these defaults.
int PCcVKPositionsListeQMC400::BuildSheet(int rows, int columns)
{
    GwWaitObject busy;
    if (!op_Sheet || rows < 0 || columns < 0)
        return 0;
    op_Sheet->remove_all();
    op_Sheet->set_title_rows(1);
    op_Sheet->set_title_columns(1);
    op_Sheet->set_dimensions(POS_ROWS, columns);
    // The titles need the dimensions set before, because SetColumnTitles goes by the sheet's
    // column count.
    SetColumnTitles();
    GwCellAttribute a;
    a.adjust = GwADJUST_RIGHT;
    a.type = 1;
    a.editable = 1;
    a.selectable = 0;
    for (int r = 1; r < POS_ROWS; ++r)
    {
        // The number column is the reverse of the others: it can be selected but not edited.
        GwCellAttribute num = a;
        num.editable = 0;
        num.selectable = 1;
        op_Sheet->set_cell_attribute(r, 0, num);
        // The shown number starts at 0, one less than the row: row 1 is position 0 and row 100 is
        // position 99.
        op_Sheet->set_cell_text(r, 0, GwString(r - 1));
        if (columns > 1)
        {
            op_Sheet->set_cell_attribute(r, 1, a);
            op_Sheet->set_cell_text(r, 1, GwString::format("POS%d", r - 1));
        }
        for (int c = 2; c < columns; ++c)
        {
            GwCellAttribute d = a;
            // The text column is aligned left, the others right.
            if (c == 6)
                d.adjust = GwADJUST_LEFT;
            op_Sheet->set_cell_attribute(r, c, d);
            op_Sheet->set_cell_text(r, c, "-");
        }
    }
    op_Sheet->set_auto_eval(0);
    // Columns are addressed by fixed indexes everywhere, 1 for the name and 2 to 5 for the
    // coordinates, and rows by their order, so neither may be moved.
    op_Sheet->set_column_moving(0);
    op_Sheet->set_column_resizing(1);
    op_Sheet->set_row_moving(0);
    op_Sheet->set_row_resizing(0);
    return 1;
}

void PCcVKPositionsListeQMC400::SetColumnTitles()
{
    if (!op_Sheet)
        return;
    // Text numbers and widths by column index; the two tables have to keep the same order as the
    // columns.
    static const int titles[7] = {66, 67, 69, 70, 71, 72, 68};
    static const int widths[7] = {40, 85, 70, 70, 70, 70, 150};
    GwCellAttribute t;
    t.adjust = GwADJUST_RIGHT;
    t.editable = 0;
    t.selectable = 0;
    for (int c = 0; c < op_Sheet->columns() && c < 7; ++c)
    {
        op_Sheet->set_cell_attribute(0, c, t);
        op_Sheet->set_column_width(c, widths[c]);
        op_Sheet->set_cell_text(0, c, PPrjText(titles[c]));
    }
    // a refill of a sheet already on screen keeps the text column over the width the sheet has
    Resize(op_Sheet, nullptr, GwUD());
}

// Opens or locks all cells of a row after the name. The name stays editable even in a locked row,
// which is how the user brings a free row back into use. The contents are not touched.
void PCcVKPositionsListeQMC400::SetRowEditable(int editable, int row)
{
    if (!op_Sheet)
        return;
    for (int c = 2; c <= 6 && c < op_Sheet->columns(); ++c)
    {
        // Starting from the present attributes keeps what is not set here, such as the alignment.
        GwCellAttribute a = op_Sheet->cell_attribute(row, c);
        a.selectable = 0;
        a.editable = editable ? 1 : 0;
        a.color = editable ? "col00" : "col07";
        op_Sheet->set_cell_attribute(row, c, a);
    }
}

// Turns a row into a free one instead of removing it: the number stays, the name becomes "-" and
// remains editable, the rest becomes "-" and is locked. PutPosition later finds such a row by its
// "-".
void PCcVKPositionsListeQMC400::ClearRow(int row)
{
    if (!op_Sheet || row < 1)
        return;
    // The name cell's attributes serve as the pattern for the whole row; the name then gets its
    // own copy that stays open.
    GwCellAttribute t = op_Sheet->cell_attribute(row, 1);
    t.editable = 0;
    t.selectable = 0;
    t.adjust = GwADJUST_CENTER;
    t.color = "col07";
    GwCellAttribute name = t;
    name.editable = 1;
    name.adjust = GwADJUST_RIGHT;
    name.color = "col00";
    op_Sheet->set_cell_attribute(row, 1, name);
    op_Sheet->set_cell_text(row, 1, "-");
    for (int c = 2; c <= 6 && c < op_Sheet->columns(); ++c)
    {
        op_Sheet->set_cell_attribute(row, c, t);
        op_Sheet->set_cell_text(row, c, "-");
    }
}

void PCcVKPositionsListeQMC400::SelectAll(int select)
{
    GwWaitObject busy;
    if (!op_Sheet)
        return;
    op_Sheet->select_all(select);
    // Remembered so that the next click on the corner cell knows whether to select or to deselect.
    iAllesMarkiert = select ? 1 : 0;
}

void PCcVKPositionsListeQMC400::DeleteSelectedRows()
{
    if (!op_Sheet)
        return;
    GwWaitObject busy;
    // Clearing a row does not shift the ones below, so walking forward skips none and the other
    // positions keep their numbers. The list counts as changed only if a row was really selected.
    for (int r = 1; r <= 100 && r < op_Sheet->rows(); ++r)
        if (op_Sheet->is_row_selected(r))
        {
            ClearRow(r);
            iGeaendert = 1;
        }
}

// Gives the sheet row, not the position's index, and -1 also when the window or the sheet is not
// usable.
int PCcVKPositionsListeQMC400::FindName(GwString name)
{
    if (!IsValid() || !op_Sheet)
        return -1;
    return PosFindName(*m_cells, name);
}

int PCcVKPositionsListeQMC400::CheckEntry(int column, GwString text)
{
    if (column == 1)
    {
        // Duplicates are looked for in the sheet; the empty grid then makes PosCheckName judge
        // only the form of the name.
        if (FindName(text) != -1)
            return 0;
        PosGrid none(0, 0);
        return PosCheckName(none, text);
    }
    if (column >= 2 && column <= 5)
        return PosCheckCoordinate(text);
    // Other columns are refused; SpreadSheetEvent accepts the text column without asking here.
    return 0;
}

int PCcVKPositionsListeQMC400::FillRow(GwString line, int row)
{
    return PosFillRow(*m_cells, line.str(), row);
}

// Used by Show. The default list is laid out first, then the stored text is written over it; with
// no stored text the defaults remain. The text is used up, so a later call does not bring old
// content back.
int PCcVKPositionsListeQMC400::FillSheet()
{
    GwWaitObject busy;
    BuildSheet(POS_ROWS, POS_COLUMNS);
    if (!gwsListenText.is_empty())
        PosFillFromText(*m_cells, gwsListenText.str());
    gwsListenText.clear();
    return 0;
}

int PCcVKPositionsListeQMC400::FillSheetFromText(GwString text)
{
    GwWaitObject busy;
    BuildSheet(POS_ROWS, POS_COLUMNS);
    PosFillFromText(*m_cells, text.str());
    // The text did not come through reading the list's own file, so the list counts as unsaved.
    iGeaendert = 1;
    return 0;
}

GwString PCcVKPositionsListeQMC400::SheetToText()
{
    // A hidden window gives an empty text, because Close has removed its rows. Save relies on this
    // to recognise a sheet that must not be written.
    if (!HasCore() || !Core()->is_visible() || !op_Sheet)
        return GwString();
    return PosRowsText(*m_cells);
}

// Chooses the file: 0 the list itself, 1 the given path, 2 the compiled object file.
void PCcVKPositionsListeQMC400::DeleteListFile(int which, const char* path)
{
    if (!op_Konzept)
        return;
    if (which == 0)
        PPrjDeleteFile(op_Konzept->gwsPfad);
    else if (which == 1 && path)
        PPrjDeleteFile(path);
    else if (which == 2)
        PPrjDeleteFile(op_Konzept->gwsObjektPfad);
}

// Mode 0 writes the sheet to the list's own path, mode 1 writes it to the given path, and mode 2
// writes a fresh default list to the list's own path without looking at the sheet. Only mode 0
// changes the state of the window.
void PCcVKPositionsListeQMC400::Save(int mode, const char* path)
{
    if (!IsValid() || op_Konzept->gwsPfad.is_empty())
        return;
    // The path argument counts in mode 1 alone.
    std::string target = mode == 1 ? std::string(path ? path : "") : op_Konzept->gwsPfad.str();
    if (target.empty())
        return;
    std::string body;
    if (mode == 2)
        body = PosNewListText();
    else
    {
        body = SheetToText().str();
        // a hidden or empty sheet must never replace a list by one without rows
        if (body.empty())
            return;
        // a list whose file could not be read is only written once the user changed it
        if (mode == 0 && iLesefehler && !iGeaendert)
            return;
    }
    bool ok;
    {
        // The inner block ends the wait object before any message below is shown.
        GwWaitObject busy;
        ok = PosWriteListFile(target, HeaderLine().str(), body);
    }
    if (ok)
    {
        if (mode == 0)
        {
            op_Konzept->iDateiVorhanden = 1;
            iGeaendert = 0;
            // The file has now been written from the sheet, so an earlier failure to read it no
            // longer blocks saving.
            iLesefehler = 0;
            // The object file belongs to the previous content of the list, so it is deleted, and
            // the editor is asked to drop its object files too.
            DeleteListFile(2, nullptr);
            if (op_Konzept->op_Projekt && op_Konzept->op_Projekt->editor &&
                PPrjGetDienste().editorDeleteObjectFiles)
                PPrjGetDienste().editorDeleteObjectFiles(op_Konzept->op_Projekt->editor);
        }
        return;
    }
    if (mode == 0)
    {
        op_Konzept->iDateiVorhanden = 0;
        // After a failed save the list counts as changed even if nothing had been edited.
        iGeaendert = 1;
    }
    PPrjMessage("MX_I_043", PPrjText(8));
}

namespace
{
// the teach entry stays disabled until its dialog is there
bool can_teach()
{
    return PPrjGetDienste().canTeachPositions && PPrjGetDienste().canTeachPositions() != 0;
}
} // namespace

// Keeps the menus in step with the window. States 0 and 1 follow activation and deactivation, 2
// and 3 add and remove the window's own entries over its lifetime, and 4 and 5 switch only the
// teach entry while a cell is edited and afterwards. State 2 has to come before the others, since
// they act on the entries it adds.
void PCcVKPositionsListeQMC400::ManageMenus(int state)
{
    if (!IsValid() || !G_op_MenuBar)
        return;
    PCtMenuBar* mb = G_op_MenuBar;
    PDCcKorvan* owner = op_Konzept;
    switch (state)
    {
    case 0:
        mb->ShowSubmenu(kEditMenu);
        for (const char* it : {"MI_SCHLIESSEN", "MI_SPEICHERN", "MI_SPEICHERN_UNTER"})
        {
            // The file entries are shared, so they are given to this concept for as long as its
            // window is active, and state 1 gives them up again.
            mb->SetItemOwner(it, owner, "SU_DATEI");
            mb->EnableItem(it, "SU_DATEI");
        }
        if (can_teach())
            mb->EnableItem("MI_POSITION_LERNEN", kEditMenu);
        if (op_Konzept && op_Konzept->op_Projekt && op_Konzept->op_Projekt->CanPrint())
            mb->EnableItem("MI_DRUCKEN_POSITIONSLISTE", "SU_DATEI");
        for (const char* it : {"MI_LOESCHEN", "MI_ALLES_MARKIEREN"})
            mb->EnableItem(it, kEditMenu);
        break;
    case 1:
        mb->HideSubmenu(kEditMenu);
        for (const char* it : {"MI_SCHLIESSEN", "MI_SPEICHERN", "MI_SPEICHERN_UNTER"})
        {
            mb->SetItemOwner(it, nullptr, "SU_DATEI");
            mb->DisableItem(it, "SU_DATEI");
        }
        mb->DisableItem("MI_DRUCKEN_POSITIONSLISTE", "SU_DATEI");
        for (const char* it : {"MI_LOESCHEN", "MI_ALLES_MARKIEREN", "MI_POSITION_LERNEN"})
            mb->DisableItem(it, kEditMenu);
        break;
    case 2:
        mb->AddItem(owner, "MI_DRUCKEN_POSITIONSLISTE", "SU_DATEI", 0, 18, 162);
        mb->AddItem(owner, "MI_LOESCHEN", kEditMenu, 0, 205, 185);
        mb->AddItem(owner, "MI_ALLES_MARKIEREN", kEditMenu, 0, 206, 186);
        mb->AddItem(owner, "MI_POSITION_LERNEN", kEditMenu, 0, 223, 190);
        break;
    case 3:
        mb->DisableItem("MI_DRUCKEN_POSITIONSLISTE", "SU_DATEI");
        mb->RemoveItem("MI_DRUCKEN_POSITIONSLISTE", "SU_DATEI");
        for (const char* it : {"MI_LOESCHEN", "MI_ALLES_MARKIEREN", "MI_POSITION_LERNEN"})
        {
            mb->DisableItem(it, kEditMenu);
            mb->RemoveItem(it, kEditMenu);
        }
        break;
    case 4:
        mb->DisableItem("MI_POSITION_LERNEN", kEditMenu);
        break;
    case 5:
        if (can_teach())
            mb->EnableItem("MI_POSITION_LERNEN", kEditMenu);
        break;
    default:
        break;
    }
}

void PCcVKPositionsListeQMC400::ManageToolBar(int mode)
{
    if (!IsValid() || !G_op_ToolBar || !Core()->is_visible())
        return;
    // The save button is handed over in the same way: mode 1 to this concept, mode 2 to nobody.
    if (mode == 1 || mode == 2)
        G_op_ToolBar->HandButton("TBT_SPEICHERN", mode == 1 ? op_Konzept : nullptr);
}

int PCcVKPositionsListeQMC400::FrameActivate(GwCore* frame, GwEvent* event, const GwUD&)
{
    if (!frame || !event || !IsValid())
        return 1;
    if (event->value() == 1)
    {
        // The general edit menu makes way for the list's own one and returns when the window is
        // deactivated.
        if (G_op_MenuBar)
            G_op_MenuBar->HideSubmenu("SU_BEARBEITEN");
        if (G_op_StatusBar)
            G_op_StatusBar->SetText2(PPrjText(8).c_str());
        ManageMenus(0);
        ManageToolBar(1);
        if (G_op_MenuBar)
        {
            // ManageMenus(0) has just enabled the delete entry regardless of editing, so it is
            // corrected here, after that call: with a cell open for editing it must stay disabled.
            if (iEditModus)
                G_op_MenuBar->DisableItem("MI_LOESCHEN", kEditMenu);
            else
                G_op_MenuBar->EnableItem("MI_LOESCHEN", kEditMenu);
        }
        if (G_op_StatusBar)
            G_op_StatusBar->SetText3(iEditModus ? PPrjText(260).c_str() : "");
        // Brings the keyboard back to the cells.
        if (op_Sheet)
            op_Sheet->set_focus();
    }
    else
    {
        if (G_op_MenuBar)
            G_op_MenuBar->ShowSubmenu("SU_BEARBEITEN");
        ManageMenus(1);
        ManageToolBar(2);
        if (G_op_StatusBar)
        {
            G_op_StatusBar->SetText2("");
            G_op_StatusBar->SetText3("");
        }
    }
    return 1;
}

int PCcVKPositionsListeQMC400::FocusIn(GwCore* frame, GwEvent*, const GwUD&)
{
    // The callback removes itself, so it runs once for each time it is set.
    if (frame)
        frame->remove_callback(GwCB_FOCUSIN, GwCallback(pos_tramp<&PCcVKPositionsListeQMC400::FocusIn>));
    if (IsValid())
    {
        ManageMenus(0);
        ManageToolBar(1);
        if (op_Sheet)
            op_Sheet->set_focus();
    }
    return 1;
}

int PCcVKPositionsListeQMC400::ButtonPress(GwCore* sheet, GwEvent* event, const GwUD&)
{
    // The context menu comes on button 2 and only when the window has its tree entry.
    if (!sheet || !event || event->button() != 2 || !opTE_Data)
        return 1;
    // the entry's concept is the list itself
    auto* menu = new GwVwPopupMenu(op_Konzept, "PM_POSLISTE", sheet, 2200);
    OModalScope modal;
    menu->Popup();
    // The menu lives for this one call only.
    delete menu;
    return 1;
}

// Gives the text column the width left over by the others, at least 150. If column 6 starts at
// 405, a sheet 700 wide with a frame of 2 and a scrollbar of 16 leaves 700 - 4 - 405 - 16 = 275;
// at a width of 500 only 75 would be left, so 150 is used.
int PCcVKPositionsListeQMC400::Resize(GwCore* sheet, GwEvent*, const GwUD&)
{
    if (!sheet || !op_Sheet || op_Sheet->columns() < 7)
        return 1;
    int w = op_Sheet->dimension().width() - 2 * op_Sheet->frame_width() - op_Sheet->column_left(6) -
            op_Sheet->vertical_scrollbar_width();
    op_Sheet->set_column_width(6, w < 150 ? 150 : w);
    return 1;
}

int PCcVKPositionsListeQMC400::Key(GwCore*, GwEvent* event, const GwUD&)
{
    if (!event || !op_Sheet || event->key() != GwKEY_TAB)
        return 1;
    int r = 0, c = 0;
    op_Sheet->focus_cell(&r, &c);
    // Tab in the text column goes on to the name in the next row, past the number column, which
    // cannot be edited: from row 5 to row 6, column 1. The last row has no next one and returns 1
    // like other keys.
    if (c == 6 && r < op_Sheet->rows() - 1)
    {
        op_Sheet->set_cell_focus(r + 1, 1);
        return 0;
    }
    return 1;
}

// Follows an edit from start to end: GwCB_DEFAULT begins it, GwCB_CANCEL drops it, and
// GwCB_ACTIVATE checks the text and returns 0 to refuse it. iEditModus is 1 in between, and the
// delete and teach entries are disabled for that time. GwCB_BUTTON handles clicks on the number
// column.
int PCcVKPositionsListeQMC400::SpreadSheetEvent(GwCore* control, GwEvent* event, const GwUD&)
{
    if (!control || !event || !op_Sheet || control != op_Sheet)
        return 1;
    int sub = GwSpreadSheet::sub_reason(*event);
    int row = (int)event->value(), col = (int)event->value2();
    GwCore* field = op_Sheet->edit_field();
    switch (sub)
    {
    case GwCB_DEFAULT:
        // Kept so that confirming an unchanged name is not refused as a duplicate of itself.
        if (col == 1)
            gwsNameBeimStart = op_Sheet->cell_text(row, col);
        iEditModus = 1;
        if (G_op_MenuBar)
            G_op_MenuBar->DisableItem("MI_LOESCHEN", kEditMenu);
        ManageMenus(4);
        if (G_op_StatusBar)
            G_op_StatusBar->SetText3(PPrjText(260).c_str());
        return 1;
    case GwCB_CANCEL:
        iEditModus = 0;
        ManageMenus(5);
        if (G_op_StatusBar)
            G_op_StatusBar->SetText3("");
        if (G_op_MenuBar)
            G_op_MenuBar->EnableItem("MI_LOESCHEN", kEditMenu);
        return 1;
    case GwCB_ACTIVATE:
    {
        // The text to judge is the one in the edit field, which may also be rewritten below before
        // it is accepted.
        GwString text = field ? field->text() : GwString();
        bool accept = true;
        const char* refusal = nullptr;
        if (col == 1)
        {
            if (text.is_empty() || text == "-")
            {
                // Without a name the row is locked, but its coordinates stay in the cells and are
                // usable again once a name is entered.
                SetRowEditable(0, row);
                field->set_text("-");
            }
            else if (text == gwsNameBeimStart || CheckEntry(1, text))
            {
                SetRowEditable(1, row);
                // Names are stored in capitals: "pos5" becomes "POS5", and is refused if another
                // row already holds "POS5".
                field->set_text(text.upper());
            }
            else
            {
                accept = false;
                refusal = "MX_I_028";
            }
        }
        else if (col >= 2 && col <= 5)
        {
            // "12.5" passes, "12.345" does not; an empty entry is stored as "-", the sheet's form
            // for not set.
            if (CheckEntry(col, text))
            {
                if (text.is_empty())
                    field->set_text("-");
            }
            else
            {
                accept = false;
                refusal = "MX_I_029";
            }
        }
        // The text column reaches this point unchecked, so any comment is taken.
        if (accept)
        {
            ManageMenus(5);
            iEditModus = 0;
            if (G_op_StatusBar)
                G_op_StatusBar->SetText3("");
            iGeaendert = 1;
            if (G_op_MenuBar)
                G_op_MenuBar->EnableItem("MI_LOESCHEN", kEditMenu);
            return 1;
        }
        PPrjMessage(refusal);
        // After a refusal the edit goes on: the field gets the focus back and iEditModus stays 1.
        if (field)
            field->set_focus();
        if (G_op_MenuBar)
            G_op_MenuBar->DisableItem("MI_LOESCHEN", kEditMenu);
        return 0;
    }
    case GwCB_BUTTON:
        if (event->button() == 1 && col == 0)
        {
            // A click on the corner cell selects everything or nothing in turn; a click on a row's
            // number first drops the selection of all.
            if (row == 0)
                SelectAll(iAllesMarkiert ? 0 : 1);
            else
                SelectAll(0);
        }
        return 1;
    default:
        return 1;
    }
}

int PCcVKPositionsListeQMC400::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (!IsValid() || !op_Sheet)
        return 1;
    Core()->set_title(PPrjText(8).c_str());
    // The sheet is filled once per opening. Showing a window that is already filled must not read
    // the file again, or unsaved edits would be lost.
    if (!iGefuellt)
    {
        int ok = 0;
        iLesefehler = 0;
        if (op_Konzept->iDateiVorhanden && !op_Konzept->gwsPfad.is_empty() &&
            DinFileExists(op_Konzept->gwsPfad.str()))
        {
            int r = op_Konzept->ReadFile(op_Konzept->gwsPfad);
            if (r == 1)
                ok = 1;
            else
            {
                // the file is there but cannot be used: say so, and keep it from being overwritten
                gwsListenText.clear();
                iLesefehler = 1;
                PPrjMessage("MX_I_098", op_Konzept->gwsPfad);
            }
        }
        else
        {
            // no file (a new project, or one whose list went missing): the default list, marked
            // changed so that the next save writes it
            gwsListenText.clear();
            iGeaendert = 1;
        }
        // Runs in all cases: with the file's text if it was read, otherwise with the default list,
        // since the text was cleared.
        FillSheet();
        iGefuellt = 1;
        // A list just read counts as unchanged. After a read error the mark is 0 too, which
        // together with iLesefehler keeps Save from writing the defaults over the file until the
        // user edits something.
        if (ok || iLesefehler)
            iGeaendert = 0;
        op_Sheet->select_all(0);
        op_Sheet->set_focus();
        // The first position's name, since row 0 and column 0 hold the titles and the numbers.
        op_Sheet->set_cell_focus(1, 1);
    }
    if (G_op_MenuBar)
        for (const char* it : {"MI_EDITOR_SCHLIESSEN", "MI_EDITOR_SYMBOLE", "MI_EDITOR_WIEDERHERSTELLEN"})
            G_op_MenuBar->EnableItem(it, "SU_FENSTER");
    return 1;
}

int PCcVKPositionsListeQMC400::Close(GwCore* frame, GwEvent* event, const GwUD& ud)
{
    if (!frame || !event || !frame->is_visible())
        return 1;
    if (PPrjIsModal())
        return 1;
    // The value passed in sets how much the user may decide: 3514 closes without a question and
    // without saving, 3513 asks but does not act on a cancel, and other values let a cancel keep
    // the window open.
    long mode = ud.to_int();
    if (mode != 3514 && iGeaendert)
    {
        const unsigned long buttons = mode == 3513 ? 0x24200 : 0x34200;
        // When the program is ending with saving switched on, the answer is yes without asking.
        int answer = program_exit_save() ? kAnswerYes2 : PPrjMessage("MX_I_010", PPrjText(8), buttons);
        if (mode != 3513 && answer == kAnswerCancel)
            return 0;
        // Saving has to come before the sheet is emptied and the frame hidden, because SheetToText
        // needs both the rows and a visible window.
        if (answer == kAnswerYes2)
            Save(0, op_Konzept ? op_Konzept->gwsPfad.c_str() : nullptr);
    }
    if (frame->is_iconic())
        frame->deiconify();
    if (op_Sheet)
    {
        // An open edit is ended before the cells under it are removed.
        if (op_Sheet->is_editing())
            op_Sheet->end_edit(0);
        op_Sheet->remove_all();
    }
    // the window stays built and hidden: showing it again reads the file anew
    frame->hide();
    // The next Show starts from a clean state, with no edits, read error or open field left over
    // from this session.
    iGeaendert = 0;
    iLesefehler = 0;
    iEditModus = 0;
    iGefuellt = 0;
    // the window menu follows the visible editors
    if (op_Konzept && op_Konzept->op_Projekt && op_Konzept->op_Projekt->editor)
        op_Konzept->op_Projekt->editor->SetEditorMenus(4);
    return 1;
}
