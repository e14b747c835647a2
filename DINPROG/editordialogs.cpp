// The editor's dialogs: program info, renumbering, search and replace.
#include "DINPROG/editor.h"

#include <algorithm>
#include <cstdio>

#include "DINPROG/dinsyntax.h"
#include "DINPROG/dintext.h"
#include "DINPROG/poslistwnd.h"
#include "DINPROG/renumber.h"
#include "DINPROG/programs.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/accelerator.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "framework/menubar.h"
#include "framework/popupmenu.h"
#include "framework/statusbar.h"
#include "framework/toolbar.h"
#include "gw/gwconv.h"
#include "gw/gwrcmgr.h"
#include "platform/program.h"
#include "platform/ui.h"
#include "HAUPTFST/services/prjdienste.h"
#include "HAUPTFST/services/projektbasis.h"
#include "framework/tedata.h"
#include "gw/gwanswers.h"

namespace
{
using GV = GwView;
using PI = GwVwProgrammInfoDlg;
using NR = GwVwNummerierungDlg;
using SE = GwVwSuchenErsetzenDlg;

// The dialogs' handlers by the names their descriptions give them. They join the main table as the
// program starts, so every program that can build a dialog has them before any file loads.
const GwFuncDesc kRows[] = {{"GwVwProgrammInfoDlg::Show_CB", Trampoline<GV, &GV::Show>},
                            {"GwVwProgrammInfoDlg::FocusIn_CB", Trampoline<PI, &PI::FocusIn>},
                            {"GwVwProgrammInfoDlg::FocusOut_CB", Trampoline<PI, &PI::FocusOut>},
                            {"GwVwProgrammInfoDlg::Timer_CB", Trampoline<GV, &GV::Timer>},
                            {"GwVwProgrammInfoDlg::Activate_CB", Trampoline<PI, &PI::Activate>},
                            {"GwVwNummerierungDlg::Show_CB", Trampoline<GV, &GV::Show>},
                            {"GwVwNummerierungDlg::Activate_CB", Trampoline<NR, &NR::Activate>},
                            {"GwVwSuchenErsetzenDlg::Show_CB", Trampoline<GV, &GV::Show>},
                            {"GwVwSuchenErsetzenDlg::Activate_CB", Trampoline<SE, &SE::Activate>},
                            {"GwVwSuchenErsetzenDlg::Key_CB", Trampoline<GV, &GV::Key>},
                            {nullptr, nullptr}};
// The comma expression turns the call into part of an initialiser, so it runs during static
// initialisation; the bool exists just to carry it. The all-null row at the end of kRows marks
// where the table stops, so new rows go above it.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(MainCallbackTable, kRows), true);
} // namespace

static void append_accelerators(GwCore* core)
{
    for (const char* b : {"PB_OK", "PB_ABBRUCH", "PB_HILFE"})
        AcceleratorFromLabel(core->child(b));
}

// An editor wins over importFlag: with an editor the mode is 2 (information of an open program),
// otherwise a nonzero importFlag gives 1 (import) and zero gives 0 (new program). Show and Accept
// branch on this value, and in mode 2 both use m_editor without testing it. A null importPath is
// held as an empty string.
GwVwProgrammInfoDlg::GwVwProgrammInfoDlg(PDCcKEditor* cnpt, GwCore* parent, PCcVKDEditor* editor,
                                         const char* importPath, int importFlag)
    : GwVwDialog("DF_PROGRAMM_INFO", parent, cnpt), m_cnpt(cnpt), m_editor(editor),
      m_import(importPath ? importPath : ""), m_mode(editor ? 2 : (importFlag ? 1 : 0))
{
}

int GwVwProgrammInfoDlg::Activate(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return ButtonByName(c, e, ud);
}

namespace
{
// Pads to at least two digits: 7 gives prog_07.din and 42 gives prog_42.din. The buffer holds any
// int, as the longest result needs 20 characters and the terminator.
GwString programFileName(int number)
{
    char b[32];
    std::snprintf(b, sizeof b, "prog_%02d.din", number);
    return GwString(b);
}
} // namespace

// Rebuilds the file name label from the number field as it stands, without checking the range;
// Accept does that. The flag decides what an empty field shows: prog_xx.din while the timer runs,
// or the name built from whatever GwAtoi makes of the empty text once the field is left.
void GwVwProgrammInfoDlg::ShowFileName(bool emptyAsXX)
{
    GwCore* core = Core();
    GwCore* nr = core ? core->child("FB_PROGRAMM_NR") : nullptr;
    GwCore* label = core ? core->child("LB_DATEINAME") : nullptr;
    if (!nr || !label)
        return;
    GwString t = nr->text().stripped();
    label->set_text(emptyAsXX && t.is_empty() ? GwString("prog_xx.din") : programFileName(GwAtoi(t.c_str())));
}

// While the number field has the focus a timer runs on it, and each tick ends in Timer, so the
// file name label follows the typing. Focus changes of other fields are ignored.
int GwVwProgrammInfoDlg::FocusIn(GwCore* c, GwEvent*, const GwUD&)
{
    if (c && c->id().compare("FB_PROGRAMM_NR") == 0)
        c->start_timer(200);
    return 1;
}

int GwVwProgrammInfoDlg::FocusOut(GwCore* c, GwEvent*, const GwUD&)
{
    if (c && c->id().compare("FB_PROGRAMM_NR") == 0)
    {
        // The timer stops first, so that no later tick puts prog_xx.din back over the name written
        // here.
        c->stop_timer();
        ShowFileName(false);
    }
    return 1;
}

int GwVwProgrammInfoDlg::Timer(GwCore*, GwEvent*, const GwUD&)
{
    ShowFileName(true);
    return 1;
}

// Runs the dialog until it is hidden and reduces its result to two values: 6, which Ok sets, stays
// 6, and anything else becomes 15. Only a dialog that could not be built answers kAnswerCancel.
int GwVwProgrammInfoDlg::Run()
{
    if (!Core())
        return kAnswerCancel;
    OModalScope modal;
    int r = Core()->go();
    return r == 6 ? 6 : 15;
}

// Fills the dialog according to m_mode: a free number for a new program, the record m_rec for an
// import, the editor's own data for an open program. In import mode m_rec has to be filled before
// the dialog is shown. Children missing from the resource are skipped.
int GwVwProgrammInfoDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    if (!core)
        return 1;
    append_accelerators(core);
    GwCore* nr = core->child("FB_PROGRAMM_NR");
    GwCore* ti = core->child("EB_PROGRAMM_TITEL");
    GwCore* de = core->child("TX_PROGRAMM_BESCHREIBUNG");
    GwCore* file = core->child("LB_DATEINAME");
    GwCore* folder = core->child("LB_PFAD");
    auto showFolder = [&](const GwString& f)
    {
        // Without a text manager the folder is shown at full length.
        if (folder)
            folder->set_text(G_op_TextMgr ? G_op_TextMgr->ShortenPath(f.c_str(), folder) : f);
    };
    core->set_help_id(m_mode == 2 ? "HLP_DF_PROGRAMM_INFO"
                                  : (m_mode == 1 ? "HLP_DF_PROGRAMM_IMPORT" : "HLP_DF_PROGRAMM_NEU"));
    // the title says what the dialog does: a new program (also one pasted through the temporary
    // file), an import, or the information of an open program
    const int titleText = m_mode == 2 ? 54 : (m_mode == 1 && !m_import.contains(".tmp") ? 270 : 24);
    core->set_title(PPrjText(titleText).c_str());
    if (m_mode == 0)
    {
        const int n = m_cnpt->FreeProgramNumber();
        // A negative number means that none is free: the fields stay unfilled, though help and
        // title are already set.
        if (n < 0)
            return 1;
        if (nr)
            nr->set_text(GwString(n));
        if (file)
            file->set_text(programFileName(n));
        showFolder(m_cnpt->gwsProjektOrdner);
    }
    else if (m_mode == 1)
    {
        // the file's own number, also one an open program holds: OK then refuses it (MX_I_006)
        // until the user gives another
        const int number = m_cnpt->m_rec.number;
        if (file)
            file->set_text(programFileName(number));
        showFolder(m_cnpt->gwsProjektOrdner);
        if (nr)
            nr->set_text(GwString(number));
        // Stripping turns the single space that stands for an empty title or description back into
        // an empty field. The editor's data below gets the same treatment.
        if (ti)
            ti->set_text(m_cnpt->m_rec.title.stripped());
        if (de)
            de->set_text(m_cnpt->m_rec.description.stripped());
    }
    else
    {
        if (file)
            file->set_text(m_editor->gwsDateiname);
        showFolder(m_editor->gwsVerzeichnis);
        if (nr)
            nr->set_text(GwString(m_editor->iProgrammNr));
        if (ti)
            ti->set_text(m_editor->gwsTitel.stripped());
        if (de)
            de->set_text(m_editor->gwsBeschreibung.stripped());
    }
    return 1;
}

// the field as its label names it, in the user's language
static GwString fieldName(GwCore* dialog, const char* label)
{
    // A missing label still gives the message something to name: the label's identifier.
    GwCore* l = dialog->child(label);
    return l ? l->text().stripped() : GwString(label);
}

// Checks everything first and stores afterwards, so a refusal leaves the record and the editor as
// they were. Returns 1 once the data is taken over. Returns 0 to keep the dialog open, after a
// message and with the focus on the field to correct; a missing child gives 0 without a message.
int GwVwProgrammInfoDlg::Accept()
{
    GwCore* core = Core();
    GwCore* nr = core ? core->child("FB_PROGRAMM_NR") : nullptr;
    GwCore* ti = core ? core->child("EB_PROGRAMM_TITEL") : nullptr;
    GwCore* de = core ? core->child("TX_PROGRAMM_BESCHREIBUNG") : nullptr;
    if (!nr || !ti || !de)
        return 0;
    GwString nrText = nr->text().stripped();
    if (nrText.is_empty())
    {
        PPrjMessage("MX_I_051", GwString(), 0, core);
        nr->set_focus();
        return 0;
    }
    int number = GwAtoi(nrText.c_str());
    // Program numbers run from 0 to 99, so 0 is accepted and 100 is refused. An empty field was
    // caught above, because it must not pass as a number.
    if (number < 0 || number > 99)
    {
        PPrjMessage("MX_I_051", GwString(), 0, core);
        nr->set_focus();
        return 0;
    }
    GwString title = ti->text(), description = de->text();
    // what the program line cannot hold is refused here, not lost on the next read
    if (!DinTitleFits(title.str()))
    {
        PPrjMessage("MX_I_118", fieldName(core, "LB_TITEL"), 0, core);
        ti->set_focus();
        return 0;
    }
    if (!DinDescriptionFits(description.str()))
    {
        PPrjMessage("MX_I_118", fieldName(core, "LB_BESCHREIBUNG"), 0, core);
        de->set_focus();
        return 0;
    }
    // An open program that keeps its number would collide with itself in the next two checks, so
    // these run only for a new number. New and imported programs count as changed in every case.
    bool changed = m_mode != 2 || number != m_editor->iProgrammNr;
    if (changed && m_cnpt->op_EditorFenster && m_cnpt->op_EditorFenster->IsProgramOpen(number))
    {
        PPrjMessage("MX_I_006", GwString(), 0, core);
        nr->set_focus();
        return 0;
    }
    GwString path = m_cnpt->ProgramPath(number);
    // A new program is not asked about, since an existing file is taken over further down. For the
    // other modes kAnswerNo2 leads back to the number field, and any other answer goes on.
    if (m_mode != 0 && changed && DinFileExists(path.str()) &&
        PPrjMessage("MX_W_007", path, 0, core) == kAnswerNo2)
    {
        nr->set_focus();
        return 0;
    }
    // An empty title or description is stored as one space, as the DIN editor's Speichern does
    // too. This comes after the length checks, which see the text as typed.
    if (title.is_empty())
        title = " ";
    if (description.is_empty())
        description = " ";
    if (m_mode == 0)
    {
        // a program file of the number without an open editor (a deleted entry, a file copied in)
        // is taken over as it is, not written over
        const int exists = DinFileExists(path.str()) ? 1 : 0;
        m_cnpt->bNeuesProgramm(0, 1, number, title.c_str(), description.c_str(), path.c_str(), 0, exists);
    }
    else if (m_mode == 1)
    {
        // The import's answer goes back into the record Show took its values from; nothing is
        // written to disk here.
        m_cnpt->m_rec.number = number;
        m_cnpt->m_rec.title = title;
        m_cnpt->m_rec.description = description;
    }
    else
    {
        // Only the header data changes here. The editor's path and file name members are not
        // touched, and no file is written or renamed.
        m_editor->iProgrammNr = number;
        m_editor->gwsTitel = title;
        m_editor->gwsBeschreibung = description;
        m_editor->iDritteNr = 0;
        // the changed header counts as unsaved until the program is written
        m_editor->iSpeichernNoetig = 1;
    }
    return 1;
}

// A refusal by Accept leaves the dialog open for correction. The result 6 is the value Run looks
// for.
int GwVwProgrammInfoDlg::Ok(GwCore*, GwEvent*, const GwUD&)
{
    if (Accept() && Core())
    {
        SetClosed();
        Core()->hide();
        Core()->set_result(6);
    }
    return 1;
}

int GwVwProgrammInfoDlg::Cancel(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return GwVwDialog::Cancel(c, e, ud);
}

// The dialog keeps no editor of its own: Show, bDialogAuslesen and RenumberProgram each ask m_cnpt
// for the active one and do without when there is none.
GwVwNummerierungDlg::GwVwNummerierungDlg(PDCcKEditor* cnpt, GwCore* parent)
    : GwVwDialog("DF_NUMMERIERUNG", parent, cnpt), m_cnpt(cnpt)
{
}

int GwVwNummerierungDlg::Activate(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return ButtonByName(c, e, ud);
}

int GwVwNummerierungDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!core || !e)
        return 1;
    append_accelerators(core);
    // Fills one number field and skips it if the resource lacks it. The range offered runs from
    // the program's first block to 99999, which covers the whole program, while start and step
    // come from m_cnpt, where Ok left them the last time.
    auto set = [core](const char* n, long v)
    {
        if (GwCore* f = core->child(n))
            f->set_text(GwString(v));
    };
    set("LB_AKTPROGRAMM", e->iProgrammNr);
    set("FB_VONSATZNUMMER", e->FirstBlockNumber());
    set("FB_BISSATZNUMMER", 99999);
    set("FB_BEGINN", m_cnpt->lBeginn);
    set("FB_SCHRITTWEITE", m_cnpt->lSchrittweite);
    return 1;
}

// Reads the four fields and renumbers the active program. Returns 1 when the dialog may close,
// which includes a range that was refused and reported, and 0 when it has to stay open.
int GwVwNummerierungDlg::bDialogAuslesen()
{
    GwCore* core = Core();
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!core || !e)
        return 0;
    // A field missing from the resource counts as 0; the check for blank fields below skips it as
    // well.
    auto get = [core](const char* n)
    {
        GwCore* f = core->child(n);
        return f ? GwAtol(f->text().c_str()) : 0L;
    };
    // An empty field would read as 0 and renumber every block and jump to 0: stay open on it.
    for (const char* n : {"FB_VONSATZNUMMER", "FB_BISSATZNUMMER", "FB_BEGINN", "FB_SCHRITTWEITE"})
    {
        GwCore* f = core->child(n);
        // Blanks and tabs alone count as empty, while a typed 0 passes and is used as the number
        // 0.
        if (f && std::string(f->text().c_str()).find_first_not_of(" \t") == std::string::npos)
        {
            GwSound::beep();
            f->set_focus();
            return 0;
        }
    }
    long from = get("FB_VONSATZNUMMER"), to = get("FB_BISSATZNUMMER"), start = get("FB_BEGINN"),
         step = get("FB_SCHRITTWEITE");
    int r;
    {
        // The busy object lives in its own block so that it is gone before a message box opens.
        GwWaitObject busy;
        r = e->Renumber(from, to, start, step);
    }
    // 1 means renumbered. -1 is reported together with the first number asked for, while -2 and -3
    // share a message. -2 also comes back when the editor window could not be built.
    switch (r)
    {
    case 1:
        return 1;
    case -1:
        PPrjMessage("MX_I_062", GwString(from), 0, core);
        return 1;
    case -2:
    case -3:
        PPrjMessage("MX_I_007", GwString(), 0, core);
        return 1;
    default:
        PPrjBadCase(r, "GwVwNummerierungDlg::bDialogAuslesen()");
        return 0;
    }
}

// Renumbers the whole active program without using the dialog's fields: from its first block up to
// 99999, with start 0 and step 1, whatever start and step m_cnpt remembers. Returns the editor's
// result, or 0 when no program is active.
int GwVwNummerierungDlg::RenumberProgram()
{
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!e)
        return 0;
    const long from = e->FirstBlockNumber();
    int r = e->Renumber(from, 99999, 0, 1);
    if (r == -1)
        PPrjMessage("MX_I_062", GwString(from));
    else if (r == -2)
        PPrjMessage("MX_I_007");
    return r;
}

int GwVwNummerierungDlg::Ok(GwCore*, GwEvent*, const GwUD&)
{
    // a refused range is reported and closes the dialog too; start and step stay for next time
    if (bDialogAuslesen() && Core())
    {
        if (GwCore* f = Core()->child("FB_SCHRITTWEITE"))
            m_cnpt->lSchrittweite = GwAtol(f->text().c_str());
        if (GwCore* f = Core()->child("FB_BEGINN"))
            m_cnpt->lBeginn = GwAtol(f->text().c_str());
        SetClosed();
        Core()->hide();
        Core()->set_result(6);
    }
    return 1;
}

int GwVwNummerierungDlg::Cancel(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return GwVwDialog::Cancel(c, e, ud);
}

// Kind 3516 is the replace dialog, and only there is the replacement field looked up; 3515 is
// plain search. The kind has to match the resource, and SearchDialog chooses both together. The
// other methods test both field pointers before use.
GwVwSuchenErsetzenDlg::GwVwSuchenErsetzenDlg(PDCcKEditor* cnpt, const char* resource, GwCore* parent,
                                             int kind)
    : GwView(GwString(resource), parent), m_cnpt(cnpt), m_kind(kind)
{
    GwCore* core = Core();
    if (!core)
        return;
    m_search = core->child("EB_SUCHEN");
    if (kind == 3516)
        m_replace = core->child("EB_ERSETZEN");
}

// Search needs a search text, while the two replace buttons need both texts. With "G01" to search
// for and an empty replacement, both replace buttons are disabled.
void GwVwSuchenErsetzenDlg::buttons()
{
    GwCore* core = Core();
    if (!core)
        return;
    bool s = m_search && !m_search->text().is_empty();
    bool r = m_replace && !m_replace->text().is_empty();
    if (m_kind == 3515)
    {
        if (GwCore* pb = core->child("PB_SUCHEN"))
            s ? pb->enable() : pb->disable();
        return;
    }
    for (const char* b : {"PB_ERSETZEN", "PB_ALLESERSETZEN"})
        if (GwCore* pb = core->child(b))
            (s && r) ? pb->enable() : pb->disable();
}

// The remembered texts go in first, because buttons() judges the fields by their content.
int GwVwSuchenErsetzenDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    if (m_search)
        m_search->set_text(m_cnpt->gwsSuchText);
    if (m_replace)
        m_replace->set_text(m_cnpt->gwsErsetzText);
    buttons();
    if (m_search)
        m_search->set_focus();
    return 1;
}

int GwVwSuchenErsetzenDlg::Key(GwCore* c, GwEvent* e, const GwUD&)
{
    // The description sends each key (before the field takes it) and each change of a field's
    // text (after it) here, so the buttons end up following the fields as they stand.
    if (!c || !e)
        return 1;
    if (m_kind == 3515)
    {
        // Find stays enabled once typed into, also when the field is emptied again: it then
        // does nothing
        GwCore* pb = Core() ? Core()->child("PB_SUCHEN") : nullptr;
        if (pb && m_search && !m_search->text().is_empty())
            pb->enable();
        return 1;
    }
    buttons();
    return 1;
}

// Tells whether the active program contains the text, ignoring case by raising both sides to upper
// case: "g01" is found in "N10 G01 X5". Without an active editor or with an empty text the answer
// is 0.
int GwVwSuchenErsetzenDlg::present(const GwString& text) const
{
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!e || text.is_empty())
        return 0;
    return e->Text().upper().contains(text.upper().c_str()) ? 1 : 0;
}

// Does not search or replace itself. It stores the texts in m_cnpt, notes in m_found and
// m_replaceAll what was chosen and hides the dialog; SearchDialog reads both flags after the modal
// loop and does the work in the editor.
int GwVwSuchenErsetzenDlg::Activate(GwCore* c, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    if (!core || !c)
        return 1;
    GwString name = c->id();
    GwString search = m_search ? m_search->text() : GwString();
    GwString replace = m_replace ? m_replace->text() : GwString();
    if (name == "PB_SCHLIESSEN")
    {
        // Closing keeps the texts for next time too, but from the search dialog it clears the
        // replacement. With m_found at 0 nothing is searched afterwards.
        m_cnpt->SetSearchTexts(search, m_kind == 3516 ? replace : GwString());
        m_found = 0;
        core->hide();
        return 1;
    }
    if (name == "PB_HILFE")
    {
        core->show_help(2, core->help_id().c_str());
        return 1;
    }
    // Comes after Close and Help, which have to work with an empty search field as well.
    if (search.is_empty())
        return 1;
    bool all = name == "PB_ALLESERSETZEN";
    if (name == "PB_SUCHEN")
        m_cnpt->SetSearchTexts(search, GwString());
    else if (name == "PB_ERSETZEN" || all)
        m_cnpt->SetSearchTexts(search, replace);
    else
        return 1;
    if (present(search))
    {
        m_found = 1;
        m_replaceAll = all ? 1 : 0;
        core->hide();
        return 1;
    }
    // The dialog stays open so that the text can be corrected. Both flags are reset, since an
    // earlier hit must not count any more.
    m_found = 0;
    m_replaceAll = 0;
    PPrjMessage("MX_I_095", search, 0x20, core);
    return 1;
}
