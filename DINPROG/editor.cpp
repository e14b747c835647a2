#include "DINPROG/editor.h"

#include <algorithm>
#include <cstdio>

#include "DINPROG/dinsyntax.h"
#include "DINPROG/dintext.h"
#include "DINPROG/poslistwnd.h"
#include "DINPROG/renumber.h"
#include "DINPROG/programs.h"
#include "HAUPTFST/services/otextmanager.h"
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

namespace
{
const char* kDinMenu = "SU_BEARBEITEN_DIN_EDITOR";

int program_exit_save()
{
    return G_op_TextMgr ? G_op_TextMgr->programExitSave : 0;
}

GwString header_line()
{
    GwString version = G_op_TextMgr ? G_op_TextMgr->VersionTexts(1) : GwString();
    return PPrjText(53) + " " + PPrjText(52) + " " + version + " " + PPrjText(51);
}

struct MenuRow
{
    const char* submenu;
    const char* item;
    int id;
    int help;
};
const MenuRow kMenuRows[] = {
    {"SU_DATEI", "MI_DRUCKEN_PROGRAMM", 17, 162},   {kDinMenu, "MI_RUECKGAENGIG", 201, 163},
    {kDinMenu, "MI_EINFUEGEN", 204, 164},           {kDinMenu, "MI_AUSSCHNEIDEN", 202, 165},
    {kDinMenu, "MI_SUCHEN", 207, 166},              {kDinMenu, "MI_ERSETZEN", 208, 167},
    {kDinMenu, "MI_SUCHE_WIEDERHOLEN", 215, 192},   {kDinMenu, "MI_KOPIEREN", 203, 168},
    {kDinMenu, "MI_LOESCHEN", 205, 169},            {kDinMenu, "MI_ALLES_MARKIEREN", 206, 170},
    {kDinMenu, "MI_NUMMERIEREN", 219, 181},         {kDinMenu, "MI_PRG_NUMMERIEREN", 220, 181},
    {kDinMenu, "MI_KONFIGURIEREN", 212, 182},       {"SU_UEBERSETZEN", "MI_SYNTAX_CHECK", 501, 183},
    {"SU_UEBERSETZEN", "MI_AKT_PROGRAMM_UEBERSETZEN", 502, 184},
};

const char* kDinItems[] = {"MI_RUECKGAENGIG",   "MI_EINFUEGEN",       "MI_AUSSCHNEIDEN",    "MI_SUCHEN",
                           "MI_ERSETZEN",       "MI_SUCHE_WIEDERHOLEN", "MI_KOPIEREN",     "MI_LOESCHEN",
                           "MI_ALLES_MARKIEREN", "MI_VERFAHR_BEFEHL", "MI_BREMS_BEFEHL",    "MI_REGISTER_BEFEHL",
                           "MI_HALT_BEFEHL",    "MI_ANALOG_BEFEHL",   "MI_PROGRAMM_BEFEHL", "MI_SPRUNG_BEFEHL",
                           "MI_KRAFT_BEFEHL",   "MI_BIT_BEFEHL",      "MI_BYTE_BEFEHL",     "MI_NUMMERIEREN",
                           "MI_PRG_NUMMERIEREN"};

int entry_number(TEData* d)
{
    return d ? GwAtoi(d->name.c_str()) : -1;
}

template <class T, int (T::*M)(GwCore*, GwEvent*, const GwUD&)>
int view_tramp(GwCore* c, GwEvent* e, const GwUD& ud)
{
    T* o = dynamic_cast<T*>(GwView::ViewFromCore(c));
    return o ? (o->*M)(c, e, ud) : 1;
}
} // namespace

// ---- collection ---------------------------------------------------------------------------------

GwDAREditorFenster::~GwDAREditorFenster()
{
    for (PCcVKDEditor* e : m_list)
        delete e;
}

PCcVKDEditor* GwDAREditorFenster::FindEditor(int number) const
{
    for (PCcVKDEditor* e : m_list)
        if (e->iProgrammNr == number)
            return e;
    return nullptr;
}

int GwDAREditorFenster::ShowEditor(int number)
{
    PCcVKDEditor* e = FindEditor(number);
    if (!e)
        return 0;
    if (!e->HasCore())
        e->CreateEditorWindow(e->Parent());
    if (!e->HasCore())
        return 0;
    GwCore* f = e->Core();
    if (f->is_visible() && f->is_iconic())
        f->deiconify();
    else
        f->show();
    // the program opened is the one the menus and the save button work on, even when it stood
    // behind another editor
    f->activate();
    return 1;
}

int GwDAREditorFenster::DeleteProgram(int number)
{
    auto it = std::find_if(m_list.begin(), m_list.end(), [number](PCcVKDEditor* e) { return e->iProgrammNr == number; });
    if (it == m_list.end())
        return 0;
    PCcVKDEditor* e = *it;
    if (e->HasCore() && e->Core()->is_visible())
    {
        GwEvent ev(GwCB_CLOSE);
        e->OnClose(e->Core(), &ev, GwUDInt(3514));
    }
    PPrjDeleteFile(e->gwsPfad);
    PPrjDeleteFile(e->gwsObjektDatei);
    if (e->Program() && e->Program()->op_AktivesEditorFenster == e)
        e->Program()->op_AktivesEditorFenster = nullptr;
    m_list.erase(it);
    delete e;
    return 1;
}

int GwDAREditorFenster::DeleteObjectFiles(int all, int number)
{
    int n = 0;
    for (PCcVKDEditor* e : m_list)
        if (all || e->iProgrammNr == number)
        {
            e->DeleteFile(2, nullptr);
            ++n;
        }
    return n;
}

void GwDAREditorFenster::ClearLineMarkers()
{
    for (PCcVKDEditor* e : m_list)
        e->ClearLineMark();
}

int GwDAREditorFenster::VisibleCount() const
{
    int n = 0;
    for (PCcVKDEditor* e : m_list)
        n += e->HasCore() && e->Core()->is_visible();
    return n;
}

int GwDAREditorFenster::IsProgramSaved(int number) const
{
    PCcVKDEditor* e = FindEditor(number);
    if (!e)
        return 1;
    bool shown = e->HasCore() && e->Core()->is_visible();
    return shown && e->NeedsSaving() ? 0 : 1;
}

int GwDAREditorFenster::CountUnsaved() const
{
    int n = 0;
    for (PCcVKDEditor* e : m_list)
        n += !IsProgramSaved(e->iProgrammNr);
    return n;
}

int GwDAREditorFenster::SaveAllModified()
{
    int ok = 1;
    for (PCcVKDEditor* e : m_list)
        if (e->HasCore() && e->Core()->is_visible() && e->NeedsSaving())
        {
            e->Speichern(0, nullptr);
            ok &= e->iSpeichernNoetig ? 0 : 1;
        }
    return ok;
}

int GwDAREditorFenster::CloseAll(int reason)
{
    for (PCcVKDEditor* e : m_list)
        if (e->HasCore() && e->Core()->is_visible())
        {
            GwEvent ev(GwCB_CLOSE);
            if (!e->OnClose(e->Core(), &ev, GwUDInt(reason)) || e->Core()->is_visible())
                return 15;
        }
    return 1;
}

// ---- program management -------------------------------------------------------------------------

PDCcKEditor::PDCcKEditor(GwCore* parent, PDCcKProjektBasis* project)
    : PDCcKorvan(7181, nullptr), gwCp_Parent(parent), op_Projekt(project)
{
    if (project)
        gwsProjektOrdner = project->folder;
    op_EditorFenster = new GwDAREditorFenster;
    SetEditorMenus(2);
}

PDCcKEditor::~PDCcKEditor()
{
    delete op_EditorFenster;
    op_EditorFenster = nullptr;
    SetEditorMenus(3);
}

GwString PDCcKEditor::ProgramPath(int number) const
{
    std::string folder = gwsProjektOrdner.str();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + DinProgramFileName(number);
}

int PDCcKEditor::CanOpenEditor() const
{
    return op_EditorFenster && op_EditorFenster->Count() >= 100 ? 0 : 1;
}

int PDCcKEditor::SortProgramEntries()
{
    if (!op_Projekt || !op_EditorFenster)
        return 0;
    GwTreeEntry* folder = op_Projekt->SoftwareFolderEntry();
    if (!folder)
        return 0;
    std::vector<PCcVKDEditor*> programs;
    for (int i = 0; i < op_EditorFenster->Count(); ++i)
        if (PCcVKDEditor* e = op_EditorFenster->At(i); e->opTE_Programm && e->opTE_Programm->entry)
            programs.push_back(e);
    if (programs.empty())
        return 0;
    std::stable_sort(programs.begin(), programs.end(),
                     [](PCcVKDEditor* a, PCcVKDEditor* b) { return a->iProgrammNr < b->iProgrammNr; });
    // the position list's entry stays first
    long pos = 1;
    for (PCcVKDEditor* e : programs)
    {
        GwTreeEntry* entry = e->opTE_Programm->entry;
        if (entry->parent() == folder)
            folder->loose_child(entry);
        folder->add_child(entry, pos++);
    }
    return 1;
}

int PDCcKEditor::FreeProgramNumber() const
{
    for (int n = 0; n < 100; ++n)
        if (!op_EditorFenster || !op_EditorFenster->IsProgramOpen(n))
            return n;
    return -1;
}

int PDCcKEditor::DeleteObjectFiles(int all, int number)
{
    return op_EditorFenster ? op_EditorFenster->DeleteObjectFiles(all, number) : 0;
}

int PDCcKEditor::ShowProgramPosition(int program, int line, int column)
{
    if (!op_EditorFenster)
        return 0;
    op_EditorFenster->ClearLineMarkers();
    PCcVKDEditor* e = op_EditorFenster->FindEditor(program);
    return e ? e->GotoPosition(line, column) : 0;
}

void PDCcKEditor::SetEditorMenus(int state)
{
    PCtMenuBar* mb = G_op_MenuBar;
    if (!mb)
        return;
    switch (state)
    {
    case 0:
        for (const char* it : {"MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_SCHLIESSEN"})
        {
            mb->SetItemOwner(it, this, "SU_DATEI");
            mb->EnableItem(it, "SU_DATEI");
        }
        mb->EnableItem("MI_DRUCKEN_PROGRAMM", "SU_DATEI");
        break;
    case 1:
        for (const char* it : {"MI_SPEICHERN", "MI_SPEICHERN_UNTER", "MI_SCHLIESSEN"})
        {
            mb->SetItemOwner(it, nullptr, "SU_DATEI");
            mb->DisableItem(it, "SU_DATEI");
        }
        mb->DisableItem("MI_DRUCKEN_PROGRAMM", "SU_DATEI");
        break;
    case 2:
        for (const MenuRow& r : kMenuRows)
            mb->AddItem(this, r.item, r.submenu, 0, r.id, r.help);
        break;
    case 3:
        for (const MenuRow& r : kMenuRows)
        {
            mb->DisableItem(r.item, r.submenu);
            mb->RemoveItem(r.item, r.submenu);
        }
        break;
    case 4:
    {
        bool any = op_EditorFenster && op_EditorFenster->VisibleCount() > 0;
        for (const char* it : {"MI_EDITOR_SCHLIESSEN", "MI_EDITOR_SYMBOLE", "MI_EDITOR_WIEDERHERSTELLEN"})
        {
            if (any)
                mb->EnableItem(it, "SU_FENSTER");
            else
                mb->DisableItem(it, "SU_FENSTER");
        }
        break;
    }
    default: break;
    }
}

void PDCcKEditor::SetSaveButtonState(int state)
{
    PCtToolBar* tb = G_op_ToolBar;
    if (!tb)
        return;
    if (state == 0)
    {
        tb->SetButtonOwner("TBT_SPEICHERN", this);
        if (tb->Button("TBT_SPEICHERN"))
            tb->EnableButton("TBT_SPEICHERN");
    }
    else if (state == 1)
    {
        tb->SetButtonOwner("TBT_SPEICHERN", nullptr);
        if (tb->Button("TBT_SPEICHERN"))
            tb->DisableButton("TBT_SPEICHERN");
    }
}

int PDCcKEditor::ReadProgramHeader(GwString path)
{
    return DinReadProgramHeader(path.str(), m_rec);
}

int PDCcKEditor::bNeuesProgramm(int mode, int format, int number, const char* title, const char* description,
                                const char* path, int third, int fileExists)
{
    if (!op_EditorFenster || !gwCp_Parent)
        return 0;
    if (mode == 2)
        return 0;
    if (mode != 0 && mode != 1)
    {
        PPrjBadCase(mode, "PDCcKEditor::bNeuesProgramm");
        return 0;
    }
    if (format != 1)
        return 0;
    auto* e = new PCcVKDDinEditor(this, format, number, title, description, path, third, gwCp_Parent, op_Projekt,
                                  fileExists);
    op_NeuesEditorFenster = e;
    op_EditorFenster->Append(e);
    int result = e->CreateTreeEntry();
    if (!fileExists)
    {
        e->Speichern(mode == 0 ? 3 : 4, nullptr);
        if (G_op_TextMgr)
            G_op_TextMgr->AddNewProgram(path ? path : "");
        if (mode == 1)
            DeleteObjectFiles(0, number);
    }
    if (mode == 1)
        op_NeuesEditorFenster = nullptr;
    return result;
}

int PDCcKEditor::bNeuesProgrammEinfuegen(int mode, const char* path)
{
    switch (mode)
    {
    case 0:
    {
        GwVwProgrammInfoDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr, nullptr, nullptr, 0);
        if (!dlg.HasCore())
            return 1;
        int r = dlg.Run();
        if (r == 15)
            return 0;
        if (r == 6)
            SortProgramEntries();
        if (r == 6 && op_NeuesEditorFenster)
        {
            op_EditorFenster->ShowEditor(op_NeuesEditorFenster->iProgrammNr);
            op_NeuesEditorFenster = nullptr;
        }
        return 1;
    }
    case 1:
    {
        if (ReadProgramHeader(path ? path : "") != 1)
            return 1;
        int r = bNeuesProgramm(0, m_rec.format, m_rec.number, m_rec.title.c_str(), m_rec.description.c_str(),
                               m_rec.file.c_str(), m_rec.third, 1);
        op_NeuesEditorFenster = nullptr;
        if (!r)
            pf::message_box("Could not create program instanz number: " + std::to_string(m_rec.number) +
                                "\n in Function: PDCcKEditor::bNeuesProgrammEinfuegen case 1",
                            "Error");
        return r;
    }
    case 2:
    {
        if (ReadProgramHeader(path ? path : "") != 1)
            return 1;
        GwVwProgrammInfoDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr, nullptr, path, 1);
        if (!dlg.HasCore())
            return 1;
        int r = dlg.Run();
        if (r != 6)
        {
            m_rec.Reset();
            return 0;
        }
        GwString target = ProgramPath(m_rec.number);
        int made = bNeuesProgramm(1, m_rec.format, m_rec.number, m_rec.title.c_str(), m_rec.description.c_str(),
                                  target.c_str(), m_rec.third, 0);
        if (!made)
            pf::message_box("Could not create program instanz number: " + std::to_string(m_rec.number) +
                                "\n in Function: PDCcKEditor::bNeuesProgrammEinfuegen case 2",
                            "Error");
        else
            SortProgramEntries();
        return made;
    }
    default: return 1;
    }
}

void PDCcKEditor::RenumberCommand(int withDialog)
{
    PCcVKDEditor* e = op_AktivesEditorFenster;
    if (!e)
        return;
    if (e->Text().is_empty())
    {
        PPrjMessage("MX_I_014", GwString(e->iProgrammNr));
        return;
    }
    GwVwNummerierungDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr);
    if (!dlg.HasCore())
        return;
    OModalScope modal;
    if (withDialog)
        dlg.Core()->go();
    else
        dlg.RenumberProgram();
}

void PDCcKEditor::ControlAktiviert(int id, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (!control || !event || id == 3501)
        return;
    if (control->is_subclass(GwTREE_CLASS))
    {
        if (event->reason() == GwCB_DEFAULT && op_EditorFenster && !ud.is_null())
            op_EditorFenster->ShowEditor(entry_number(ud.as<TEData>()));
        return;
    }
    if (!control->is_subclass(GwITEM_CLASS) && !control->is_subclass(GwTOOLBUTTON_CLASS))
        return;
    const bool activate = event->reason() == GwCB_ACTIVATE;
    PCcVKDEditor* e = op_AktivesEditorFenster;
    auto popupProgram = [this]() -> bool {
        return op_EditorFenster && opTE_SelektProgramm && entry_number(opTE_SelektProgramm) >= 0 &&
               op_EditorFenster->FindEditor(entry_number(opTE_SelektProgramm));
    };
    switch (id)
    {
    case 5:
        if (e && activate)
        {
            GwEvent ev(GwCB_CLOSE);
            e->OnClose(e->Core(), &ev, GwUDInt(0));
        }
        break;
    case 6:
    case 2103:
        if (e && activate)
        {
            e->Speichern(0, nullptr);
            if (e->op_TextEditor)
                e->op_TextEditor->set_focus();
        }
        break;
    case 7:
        if (e)
        {
            GwFileSelector fs(e->Core(), (PPrjText(54) + " " + PPrjText(12)).c_str(), "*.din", e->gwsVerzeichnis.c_str(), 1);
            if (fs.go() == 1)
            {
                GwString chosen = fs.file();
                if (DinFileExists(chosen.str()) && PPrjMessage("MX_W_007", chosen) == 17)
                    break;
                e->Speichern(1, chosen.c_str());
            }
            if (e->op_TextEditor)
                e->op_TextEditor->set_focus();
        }
        break;
    case 17: break; // printing is the project's print concept's
    case 201:
        if (e)
            e->Undo();
        break;
    case 202:
        if (e)
            e->Cut();
        break;
    case 203:
        if (e)
            e->Copy();
        break;
    case 204:
        if (e)
            e->Paste();
        break;
    case 205:
        if (e)
            e->DeleteSelection();
        break;
    case 206:
        if (e)
            e->SelectAll();
        break;
    case 207:
        if (e)
        {
            iLetzteSuche = 0;
            iAllesErsetzen = 0;
            e->SearchDialog(3515, 1);
        }
        break;
    case 208:
        if (e)
        {
            iLetzteSuche = 1;
            e->SearchDialog(3516, 1);
        }
        break;
    case 215:
        if (e)
        {
            if (iLetzteSuche == 0)
            {
                if (!gwsSuchText.is_empty())
                    e->FindNext();
            }
            else if (!gwsSuchText.is_empty() && !gwsErsetzText.is_empty())
                e->Replace(iAllesErsetzen ? 1 : 0);
        }
        break;
    case 219: RenumberCommand(1); break;
    case 220:
    case 2101: RenumberCommand(0); break;
    case 212:
    case 2102:
    case 2006:
    {
        if (!activate)
            break;
        if (id == 2006)
        {
            if (!popupProgram())
                break;
            SetActiveEditor(op_EditorFenster->FindEditor(entry_number(opTE_SelektProgramm)));
        }
        e = op_AktivesEditorFenster;
        if (!e)
            break;
        int oldNumber = e->iProgrammNr;
        GwString oldPath = e->gwsPfad;
        GwVwProgrammInfoDlg dlg(this, gwCp_Parent ? gwCp_Parent->frame() : nullptr, e, nullptr, 0);
        if (!dlg.HasCore())
            break;
        // a window that was never shown has its text loaded first, so nothing is lost below
        if (!(e->HasCore() && e->Core()->is_visible()))
            e->LoadText();
        int r = dlg.Run();
        if (e->iFormat == 1 && r == 6)
        {
            auto* din = static_cast<PCcVKDDinEditor*>(e);
            if (e->iProgrammNr != oldNumber)
            {
                // the new file first; the old one goes only once the new one is on disk
                e->gwsPfad = ProgramPath(e->iProgrammNr);
                e->gwsDateiname = DinFileNameOf(e->gwsPfad.str());
                e->gwsVerzeichnis = DinDirectoryOf(e->gwsPfad.str());
                GwString oldObject = e->gwsObjektDatei;
                e->gwsObjektDatei = e->gwsVerzeichnis + DinObjectFileName(e->iProgrammNr);
                e->Speichern(0, nullptr);
                if (!e->iSpeichernNoetig)
                {
                    PPrjDeleteFile(oldPath);
                    PPrjDeleteFile(oldObject);
                }
                if (e->opTE_Programm)
                    e->opTE_Programm->SetEntryId(GwString::format("%d_PROG", e->iProgrammNr));
                SortProgramEntries();
                if (op_Projekt)
                {
                    op_Projekt->SetModified(2);
                    op_Projekt->SaveProject(0, nullptr);
                }
            }
            if (e->opTE_Programm)
                e->opTE_Programm->SetEntryText(GwString::format("%d : ", e->iProgrammNr) + PPrjText(290) + " : " + e->gwsTitel);
            din->UpdateTitle();
            e->Speichern(0, nullptr);
        }
        break;
    }
    case 501:
    case 2100:
        if (e && activate)
            e->WriteTempFile();
        break;
    case 502:
        if (e && activate && op_Projekt)
            op_Projekt->CompileProgramNumbers({e->iProgrammNr}, 0, gwCp_Parent ? gwCp_Parent->frame() : nullptr);
        break;
    case 2002:
        if (popupProgram())
            ExternControlAktiviert(211, control, event, GwUD(opTE_SelektProgramm));
        break;
    case 2003:
        if (popupProgram())
            ExternControlAktiviert(218, control, event, GwUD(opTE_SelektProgramm));
        break;
    case 2004:
        if (popupProgram())
            ExternControlAktiviert(217, control, event, GwUD(opTE_SelektProgramm));
        break;
    case 2007:
        if (popupProgram())
            ExternControlAktiviert(2007, control, event, GwUD(opTE_SelektProgramm));
        break;
    case 2008:
    case 2009:
    case 2104:
    case 2105:
        if (op_Projekt)
        {
            if ((id == 2009 || id == 2105) && PPrjMessage("MX_W_003") != 8)
                break;
            int n = (id == 2008 || id == 2009) ? entry_number(opTE_SelektProgramm) : (e ? e->iProgrammNr : -1);
            if (n < 0)
                break;
            op_Projekt->directDownloadProgram = n;
            op_Projekt->ControlAktiviert((id == 2008 || id == 2104) ? 605 : 614, control, event, GwUD());
            op_Projekt->directDownloadProgram = -1;
        }
        break;
    default: PPrjBadCase(id, "PDCcKEditor::ControlAktiviert"); break;
    }
}

void PDCcKEditor::ExternControlAktiviert(int request, GwCore* control, GwEvent* event, const GwUD& ud)
{
    if (!control || !event)
        return;
    TEData* entry = ud.as<TEData>();
    switch (request)
    {
    case 210:
        if (!CanOpenEditor())
            PPrjMessage("MX_I_090");
        else if (bNeuesProgrammEinfuegen(0, nullptr) && op_Projekt)
        {
            op_Projekt->UpdateCompileMenuItems();
            op_Projekt->WriteProjectFile(0, nullptr, 1);
        }
        break;
    case 211:
    {
        if (!op_EditorFenster || !entry)
            break;
        int n = entry_number(entry);
        if (PPrjMessage("MX_A_015", PPrjText(54) + " " + GwString(n), 0x24200) != 10)
            break;
        op_EditorFenster->DeleteProgram(n);
        if (op_Projekt)
        {
            op_Projekt->UpdateCompileMenuItems();
            op_Projekt->WriteProjectFile(0, nullptr, 1);
        }
        break;
    }
    case 217:
        if (op_EditorFenster && entry)
            DinCopyProgramToClipboard(this, entry_number(entry));
        break;
    case 218:
        if (op_EditorFenster && entry)
        {
            ExternControlAktiviert(217, control, event, ud);
            ExternControlAktiviert(211, control, event, ud);
        }
        break;
    case 216:
        if (!CanOpenEditor())
            PPrjMessage("MX_I_090");
        else if (DinPasteProgram(this) == 1 && op_Projekt)
        {
            op_Projekt->UpdateCompileMenuItems();
            op_Projekt->SetModified(2);
        }
        break;
    case 2007:
        if (op_EditorFenster && entry && entry_number(entry) >= 0)
            op_EditorFenster->ShowEditor(entry_number(entry));
        break;
    default: PPrjBadCase(request, "PDCcKEditor::ExternControlAktiviert"); break;
    }
}

// ---- editor window base -------------------------------------------------------------------------

PCcVKDEditor::PCcVKDEditor(PDCcKEditor* cnpt, int format, int number, const char* title, const char* description,
                           const char* path, int third, GwCore* parent, int fileExists)
    : PCcVKDialog(cnpt, parent), iDateiVorhanden(fileExists), iFormat(format), iProgrammNr(number), iDritteNr(third),
      gwsPfad(path ? path : ""), gwsTitel(title ? title : ""), gwsBeschreibung(description ? description : ""),
      op_Konzept(cnpt)
{
    // paths keep their spelling: file names are case-sensitive here
    gwsVerzeichnis = DinDirectoryOf(gwsPfad.str());
    gwsDateiname = DinFileNameOf(gwsPfad.str());
    gwsObjektDatei = gwsVerzeichnis + DinObjectFileName(number);
}

PCcVKDEditor::~PCcVKDEditor()
{
    GwCore* f = Core();
    if (f)
    {
        Detach();
        f->destroy();
    }
}

int PCcVKDEditor::CreateEditorWindow(GwCore* parent)
{
    if (!parent || !parent->is_subclass(GwMDICLIENT_CLASS))
        return 0;
    GwCore* frame = gw_create(GwMDICHILD_CLASS, std::to_string(iProgrammNr) + "_Edit", parent);
    if (!frame)
        return 0;
    frame->set_help_id("HLP_DF_EDITOR");
    Reattach(frame);
    if (frame->child_count() > 0)
        return 0;
    frame->set_close_mode(0);
    frame->set_icon_bitmap("IC_PROGRAMM");
    frame->set_dimension(GwDimension(560, 380));
    frame->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
    frame->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    frame->set_callback(GwCB_CLOSE, GwCallback(PCcVKDEditor_Close_CB), GwUD());
    frame->set_callback(GwCB_FRAME_ACTIVATE, GwCallback(PCcVKDEditor_FrameActivate_CB), GwUD());
    op_TextEditor = static_cast<GwTextEditor*>(gw_create(GwTEXTEDITOR_CLASS, "TX_EDITOR", frame));
    if (!op_TextEditor)
        return 0;
    op_TextEditor->load_parameters((pf::program_dir() + "/ED.SET").c_str());
    DinSyntaxRegister();
    op_TextEditor->set_syntax("DinSyntax");
    op_TextEditor->set_font("fixfont2");
    op_TextEditor->set_word_wrap(0);
    op_TextEditor->set_editable(1);
    op_TextEditor->set_scroll_bars(1);
    op_TextEditor->set_selection_margin(1, 1);
    op_TextEditor->set_background("white");
    op_TextEditor->set_callback(GwCB_POSITION, GwCallback(PCcVKDEditor_Text_CB), GwUD());
    op_TextEditor->set_callback(GwCB_BUTTON, GwCallback(PCcVKDEditor_Button_CB), GwUD());
    return 1;
}

void PCcVKDEditor::Speichern(int, const char*) {}
int PCcVKDEditor::CreateTreeEntry()
{
    opTE_Programm = nullptr;
    return 1;
}
void PCcVKDEditor::DeleteFile(int mode, const char*)
{
    if (mode == 2)
        PPrjDeleteFile(gwsObjektDatei);
}
long PCcVKDEditor::FirstBlockNumber()
{
    return 0;
}
int PCcVKDEditor::Renumber(long, long, long, long)
{
    return 1;
}
void PCcVKDEditor::WriteTempFile() {}

void PCcVKDEditor::ShowEditMenu()
{
    if (G_op_MenuBar)
        G_op_MenuBar->ShowSubmenu(kDinMenu);
    op_Konzept->SetEditorMenus(0);
}
void PCcVKDEditor::HideEditMenu()
{
    if (G_op_MenuBar)
        G_op_MenuBar->HideSubmenu(kDinMenu);
    op_Konzept->SetEditorMenus(1);
}
void PCcVKDEditor::EnableToolButtons()
{
    op_Konzept->SetSaveButtonState(0);
}
void PCcVKDEditor::DisableToolButtons()
{
    op_Konzept->SetSaveButtonState(1);
}

int PCcVKDEditor::IsModified()
{
    return op_TextEditor && op_TextEditor->text() != gwsGespeicherterText ? 1 : 0;
}

int PCcVKDEditor::LoadText()
{
    gwsGespeicherterText.clear();
    if (!HasCore() || !op_TextEditor)
        return 0;
    if (!iDateiVorhanden)
    {
        op_TextEditor->set_text("");
        return 0;
    }
    std::string text, code;
    if (!DinReadTextFile(gwsPfad.str(), text) || text.empty() || !DinCodeOfFileText(text, code))
        return 0;
    gwsGespeicherterText = code;
    op_TextEditor->set_text(gwsGespeicherterText);
    return 1;
}

void PCcVKDEditor::ClearLineMark()
{
    if (op_TextEditor)
        op_TextEditor->set_line_mark(0);
}

int PCcVKDEditor::GotoPosition(int line, int column)
{
    if (!HasCore() || !op_TextEditor)
        return 0;
    if (!Core()->is_visible())
        Core()->show();
    else if (Core()->is_iconic())
        Core()->deiconify();
    op_TextEditor->set_line_mark(line);
    op_TextEditor->set_cursor(line > 0 ? line - 1 : 0, column > 0 ? column - 1 : 0);
    op_TextEditor->set_focus();
    return 1;
}

void PCcVKDEditor::Undo()
{
    if (!op_TextEditor)
        return;
    op_TextEditor->undo(1);
    GwString t = op_TextEditor->text();
    if (t.contains('\r'))
    {
        t.replace("\r", "");
        op_TextEditor->select_all(1);
        op_TextEditor->insert_text(t.c_str());
    }
}
void PCcVKDEditor::Cut()
{
    if (op_TextEditor)
        op_TextEditor->cut();
}
void PCcVKDEditor::Copy()
{
    if (op_TextEditor)
        op_TextEditor->copy();
}
void PCcVKDEditor::Paste()
{
    if (!op_TextEditor)
        return;
    GwString t = GwTextEditor::clipboard_text();
    t.replace("\r", "");
    if (t.is_empty())
        return;
    op_TextEditor->insert_text(t.c_str());
}
void PCcVKDEditor::DeleteSelection()
{
    if (op_TextEditor)
        op_TextEditor->delete_selection();
}
void PCcVKDEditor::SelectAll()
{
    if (op_TextEditor)
        op_TextEditor->select_all(1);
}

int PCcVKDEditor::FindNext()
{
    if (!op_TextEditor || op_Konzept->gwsSuchText.is_empty())
        return 0;
    if (op_TextEditor->find_text(op_Konzept->gwsSuchText.c_str(), 0, 1))
        return 1;
    PPrjMessage("MX_I_095", op_Konzept->gwsSuchText, 0x20);
    return 0;
}

int PCcVKDEditor::Replace(int all)
{
    if (!op_TextEditor || op_Konzept->gwsSuchText.is_empty())
        return 0;
    const GwString& what = op_Konzept->gwsSuchText;
    const GwString& with = op_Konzept->gwsErsetzText;
    if (all)
    {
        GwString t = op_TextEditor->text();
        GwString out;
        int count = 0, p = 0;
        for (int k; (k = t.index_nocase(what.c_str(), p)) >= 0; p = k + what.length(), ++count)
            out += t.sub_string(p, k - p) + with;
        out += t.from(p);
        if (count > 0)
        {
            op_TextEditor->select_all(1);
            op_TextEditor->insert_text(out.c_str());
        }
        else
            PPrjMessage("MX_I_095", what, 0x20);
        return count;
    }
    if (!op_TextEditor->selected_text().equals_nocase(what.c_str()) && !op_TextEditor->find_text(what.c_str(), 0, 1))
    {
        PPrjMessage("MX_I_095", what, 0x20);
        return 0;
    }
    op_TextEditor->insert_text(with.c_str());
    op_TextEditor->find_text(what.c_str(), 0, 1);
    return 1;
}

int PCcVKDEditor::SearchDialog(int kind, int)
{
    GwCore* focus = G_op_TextMgr ? G_op_TextMgr->SaveFocus() : nullptr;
    GwVwSuchenErsetzenDlg dlg(op_Konzept, kind == 3516 ? "DF_ERSETZEN" : "DF_SUCHEN", Core(), kind);
    if (!dlg.HasCore())
        return 0;
    {
        OModalScope modal;
        dlg.Core()->go();
    }
    if (!dlg.Found())
    {
        if (focus && G_op_TextMgr)
            G_op_TextMgr->RestoreFocus();
        return 0;
    }
    if (kind == 3515)
        return FindNext();
    op_Konzept->iAllesErsetzen = dlg.ReplaceAll();
    return Replace(dlg.ReplaceAll());
}

int PCcVKDEditor::OnButton(GwCore* c, GwEvent* e, const GwUD&)
{
    if (!c || !e || e->button() != 2)
        return 1;
    GwVwPopupMenu menu(op_Konzept, "PM_PROGRAMM", c, 2100);
    OModalScope modal;
    menu.Popup();
    return 1;
}

int PCcVKDEditor::OnTextEvent(GwCore*, GwEvent* e, const GwUD&)
{
    if (e && G_op_StatusBar)
        G_op_StatusBar->SetText3(GwString::format("%ld : %ld", e->value() + 1, e->value2() + 1).c_str());
    return 1;
}

int PCcVKDEditor::Show(GwCore*, GwEvent*, const GwUD&)
{
    op_Konzept->SetActiveEditor(this);
    LoadText();
    op_Konzept->SetEditorMenus(4);
    return 1;
}

int PCcVKDEditor::OnFrameActivate(GwCore* frame, GwEvent* event, const GwUD&)
{
    if (!frame || !event)
        return 1;
    if (event->value() == 1)
    {
        if (G_op_MenuBar)
            G_op_MenuBar->HideSubmenu("SU_BEARBEITEN");
        if (G_op_StatusBar)
            G_op_StatusBar->SetText2((PPrjText(54) + " " + GwString(iProgrammNr)).c_str());
        op_Konzept->SetActiveEditor(this);
        ShowEditMenu();
        EnableToolButtons();
    }
    else if (event->value() == 0)
    {
        if (G_op_MenuBar)
            G_op_MenuBar->ShowSubmenu("SU_BEARBEITEN");
        HideEditMenu();
        DisableToolButtons();
        if (G_op_StatusBar)
            G_op_StatusBar->SetText2("");
    }
    return 1;
}

int PCcVKDEditor::OnClose(GwCore* frame, GwEvent* event, const GwUD& ud)
{
    if (!frame || !event || !frame->is_visible())
        return 1;
    if (PPrjIsModal())
        return 1;
    GwString question = PPrjText(54) + " " + GwString(iProgrammNr);
    long reason = ud.to_int();
    if (reason != 3514 && IsModified())
    {
        unsigned long buttons = reason == 3513 ? 0x24200 : 0x34200;
        int answer = program_exit_save() ? 10 : PPrjMessage("MX_I_010", question, buttons);
        if (reason != 3513 && answer == 15)
        {
            if (op_TextEditor)
                op_TextEditor->set_focus();
            return 1;
        }
        if (answer == 10)
            Speichern(0, gwsPfad.c_str());
    }
    if (frame->is_iconic())
        frame->deiconify();
    if (op_TextEditor)
        op_TextEditor->set_cursor(0, 0);
    frame->hide();
    op_Konzept->SetEditorMenus(4);
    return 1;
}

// ---- the DIN editor ---------------------------------------------------------------------------

PCcVKDDinEditor::PCcVKDDinEditor(PDCcKEditor* cnpt, int format, int number, const char* title,
                                 const char* description, const char* path, int third, GwCore* parent,
                                 PDCcKProjektBasis* project, int fileExists)
    : PCcVKDEditor(cnpt, format, number, title, description, path, third, parent, fileExists), op_Projekt(project)
{
    CreateEditorWindow(parent);
}

PCcVKDDinEditor::~PCcVKDDinEditor()
{
    delete opTE_Programm;
    opTE_Programm = nullptr;
}

void PCcVKDDinEditor::UpdateTitle()
{
    if (HasCore())
        Core()->set_title((GwString(iProgrammNr) + " : " + PPrjText(54) + " : " + gwsTitel).c_str());
}

int PCcVKDDinEditor::CreateEditorWindow(GwCore* parent)
{
    if (PCcVKDEditor::CreateEditorWindow(parent))
        UpdateTitle();
    return 1;
}

int PCcVKDDinEditor::CreateTreeEntry()
{
    opTE_Programm = nullptr;
    if (!op_Projekt || !op_Projekt->SoftwareFolderEntry())
        return 0;
    // one bitmap for every program entry, kept for the program's run
    static GwBitmap* bitmap = new GwBitmap("BM_PROGRAMM");
    GwString key = GwString::format("%d_PROG", iProgrammNr);
    GwString label = GwString(iProgrammNr) + " : " + PPrjText(290) + " : " + gwsTitel;
    opTE_Programm = op_Projekt->opErzeugeTreeEntry(1, op_Projekt->SoftwareFolderEntry(), op_Konzept, op_Projekt,
                                                   key, label, 3503, 1, 0, 0, bitmap);
    return opTE_Programm ? 1 : 0;
}

void PCcVKDDinEditor::Speichern(int mode, const char* name)
{
    if (mode != 0 && mode != 1 && mode != 3 && mode != 4)
    {
        PPrjBadCase(mode, "PCcVKDDinEditor::Speichern");
        return;
    }
    if (mode == 1 && (!name || !*name))
        return;
    // a program whose window was never shown is saved with its own text, not an empty control
    if (op_TextEditor && !(HasCore() && Core()->is_visible()) && (mode == 0 || mode == 1))
        LoadText();
    std::string code;
    if (mode == 0 || mode == 1)
        code = op_TextEditor ? op_TextEditor->text().str() : gwsGespeicherterText.str();
    else if (mode == 4)
        code = op_Konzept->m_rec.code.str();
    if (gwsTitel.is_empty())
        gwsTitel = " ";
    if (gwsBeschreibung.is_empty())
        gwsBeschreibung = " ";
    std::string target = mode == 1 ? std::string(name) : gwsPfad.str();
    bool ok;
    {
        GwWaitObject busy;
        ok = DinWriteProgramFile(target, header_line().str(), iFormat, iProgrammNr, iDritteNr, gwsTitel.str(),
                                 gwsBeschreibung.str(), code);
    }
    if (!ok)
    {
        iSpeichernNoetig = 1;
        PPrjMessage("MX_I_043", PPrjText(54) + " " + GwString(iProgrammNr));
        return;
    }
    switch (mode)
    {
    case 0:
        if (op_TextEditor)
            op_TextEditor->set_modified(0);
        iDateiVorhanden = 1;
        iSpeichernNoetig = 0;
        gwsGespeicherterText = code;
        DeleteFile(2, nullptr);
        break;
    case 3:
    case 4:
        iDateiVorhanden = 1;
        iSpeichernNoetig = 0;
        break;
    default: break;
    }
}

long PCcVKDDinEditor::FirstBlockNumber()
{
    return DinFirstBlockNumber(Text().str());
}

int PCcVKDDinEditor::Renumber(long from, long to, long start, long step)
{
    if (!op_TextEditor)
        return -2;
    std::string out;
    int r = DinRenumber(Text().str(), from, to, start, step, out);
    if (r != 1)
        return r;
    op_TextEditor->select_all(1);
    op_TextEditor->insert_text(out.c_str(), 1, 1, 1);
    if (HasCore())
        Core()->set_focus();
    iSpeichernNoetig = 1;
    return 1;
}

void PCcVKDDinEditor::WriteTempFile()
{
    if (!op_Projekt)
        return;
    if (op_Projekt->IsEditorActive() && op_Projekt->positionListWindow)
    {
        if (PPrjMessage("MX_I_104") == 10)
            op_Projekt->positionListWindow->Save(0, nullptr);
    }
    GwString tmp = gwsVerzeichnis + GwString(iProgrammNr) + ".tmp";
    Speichern(1, tmp.c_str());
    op_Projekt->CompileProgramFile(tmp.str(), 0, Parent() ? Parent()->frame() : nullptr);
}

void PCcVKDDinEditor::ShowEditMenu()
{
    PCcVKDEditor::ShowEditMenu();
    if (!G_op_MenuBar)
        return;
    for (const char* it : kDinItems)
        G_op_MenuBar->EnableItem(it, kDinMenu);
    G_op_MenuBar->EnableItem("MI_KONFIGURIEREN", kDinMenu);
    G_op_MenuBar->EnableItem("MI_SYNTAX_CHECK", "SU_UEBERSETZEN");
    G_op_MenuBar->EnableItem("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN");
}

void PCcVKDDinEditor::HideEditMenu()
{
    PCcVKDEditor::HideEditMenu();
    if (!G_op_MenuBar)
        return;
    for (const char* it : kDinItems)
        G_op_MenuBar->DisableItem(it, kDinMenu);
    G_op_MenuBar->DisableItem("MI_SYNTAX_CHECK", "SU_UEBERSETZEN");
    G_op_MenuBar->DisableItem("MI_AKT_PROGRAMM_UEBERSETZEN", "SU_UEBERSETZEN");
}

void PCcVKDDinEditor::EnableToolButtons()
{
    PCcVKDEditor::EnableToolButtons();
    if (!G_op_ToolBar)
        return;
    for (const char* b : {"TBT_SYNTAX_CHECK", "TBT_AKT_PROGRAMM_UEBERSETZEN", "TBT_KONFIGURIEREN"})
        if (G_op_ToolBar->SetButtonOwner(b, op_Konzept))
            G_op_ToolBar->EnableButton(b);
}

void PCcVKDDinEditor::DisableToolButtons()
{
    PCcVKDEditor::DisableToolButtons();
    if (!G_op_ToolBar)
        return;
    for (const char* b : {"TBT_SYNTAX_CHECK", "TBT_AKT_PROGRAMM_UEBERSETZEN", "TBT_KONFIGURIEREN"})
        if (G_op_ToolBar->SetButtonOwner(b, nullptr))
            G_op_ToolBar->DisableButton(b);
}

int PCcVKDDinEditor::OnFrameActivate(GwCore* frame, GwEvent* event, const GwUD& ud)
{
    if (frame && event && PCncptVw::IsValid())
        PCcVKDEditor::OnFrameActivate(frame, event, ud);
    return 1;
}

int PCcVKDDinEditor::Show(GwCore* c, GwEvent* e, const GwUD& ud)
{
    PCcVKDEditor::Show(c, e, ud);
    if (op_TextEditor)
        op_TextEditor->set_focus();
    return 1;
}

// ---- dialogs ------------------------------------------------------------------------------------

static void wire_buttons(GwView* v)
{
    GwCore* core = v->Core();
    if (!core)
        return;
    core->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    for (const char* b : {"PB_OK", "PB_ABBRUCH", "PB_HILFE", "PB_SUCHEN", "PB_ERSETZEN", "PB_ALLE"})
        if (GwCore* pb = core->child(b))
            pb->set_callback(GwCB_ACTIVATE, GwCallback(GwVwDinDialog_Button_CB), GwUD());
}

static void append_accelerators(GwCore* core)
{
    for (const char* b : {"PB_OK", "PB_ABBRUCH", "PB_HILFE"})
        if (GwCore* pb = core->child(b))
        {
            GwString label = pb->text();
            int k = label.index('&');
            if (k >= 0 && k + 1 < label.length())
                pb->append_accelerator((unsigned char)label[k + 1], 0xC00, GwCB_ACTIVATE, pb);
        }
}

GwVwProgrammInfoDlg::GwVwProgrammInfoDlg(PDCcKEditor* cnpt, GwCore* parent, PCcVKDEditor* editor,
                                         const char* importPath, int importFlag)
    : GwVwDialog("DF_PROGRAMM_INFO", parent, cnpt), m_cnpt(cnpt), m_editor(editor),
      m_import(importPath ? importPath : ""), m_mode(editor ? 2 : (importFlag ? 1 : 0))
{
    wire_buttons(this);
}

int GwVwProgrammInfoDlg::Run()
{
    if (!Core())
        return 15;
    OModalScope modal;
    int r = Core()->go();
    return r == 6 ? 6 : 15;
}

int GwVwProgrammInfoDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    if (!core)
        return 1;
    append_accelerators(core);
    GwCore* nr = core->child("FB_NUMMER");
    GwCore* ti = core->child("EB_TITEL");
    GwCore* de = core->child("EB_BESCHREIBUNG");
    if (m_mode == 0)
    {
        if (nr)
            nr->set_text(GwString(m_cnpt->FreeProgramNumber()));
    }
    else if (m_mode == 1)
    {
        if (nr)
            nr->set_text(GwString(m_cnpt->m_rec.number));
        if (ti)
            ti->set_text(m_cnpt->m_rec.title.stripped());
        if (de)
            de->set_text(m_cnpt->m_rec.description.stripped());
    }
    else
    {
        if (nr)
            nr->set_text(GwString(m_editor->iProgrammNr));
        if (ti)
            ti->set_text(m_editor->gwsTitel.stripped());
        if (de)
            de->set_text(m_editor->gwsBeschreibung.stripped());
    }
    return 1;
}

int GwVwProgrammInfoDlg::Accept()
{
    GwCore* core = Core();
    GwCore* nr = core ? core->child("FB_NUMMER") : nullptr;
    GwCore* ti = core ? core->child("EB_TITEL") : nullptr;
    GwCore* de = core ? core->child("EB_BESCHREIBUNG") : nullptr;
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
        PPrjMessage("MX_I_118", PPrjText(24), 0, core);
        ti->set_focus();
        return 0;
    }
    if (!DinDescriptionFits(description.str()))
    {
        PPrjMessage("MX_I_118", PPrjText(270), 0, core);
        de->set_focus();
        return 0;
    }
    bool changed = m_mode != 2 || number != m_editor->iProgrammNr;
    if (changed && m_cnpt->op_EditorFenster && m_cnpt->op_EditorFenster->IsProgramOpen(number))
    {
        PPrjMessage("MX_I_006", GwString(), 0, core);
        nr->set_focus();
        return 0;
    }
    GwString path = m_cnpt->ProgramPath(number);
    if (m_mode != 0 && changed && DinFileExists(path.str()) && PPrjMessage("MX_W_007", path, 0, core) == 17)
    {
        nr->set_focus();
        return 0;
    }
    if (title.is_empty())
        title = " ";
    if (description.is_empty())
        description = " ";
    if (m_mode == 0)
    {
        int exists = DinFileExists(path.str()) ? 1 : 0;
        if (exists && PPrjMessage("MX_W_007", path, 0, core) == 17)
            return 0;
        m_cnpt->bNeuesProgramm(0, 1, number, title.c_str(), description.c_str(), path.c_str(), 0, 0);
    }
    else if (m_mode == 1)
    {
        m_cnpt->m_rec.number = number;
        m_cnpt->m_rec.title = title;
        m_cnpt->m_rec.description = description;
    }
    else
    {
        m_editor->iProgrammNr = number;
        m_editor->gwsTitel = title;
        m_editor->gwsBeschreibung = description;
    }
    return 1;
}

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

GwVwNummerierungDlg::GwVwNummerierungDlg(PDCcKEditor* cnpt, GwCore* parent)
    : GwVwDialog("DF_NUMMERIERUNG", parent, cnpt), m_cnpt(cnpt)
{
    wire_buttons(this);
}

int GwVwNummerierungDlg::Show(GwCore*, GwEvent*, const GwUD&)
{
    GwCore* core = Core();
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!core || !e)
        return 1;
    append_accelerators(core);
    auto set = [core](const char* n, long v) {
        if (GwCore* f = core->child(n))
            f->set_text(GwString(v));
    };
    set("FB_VONSATZNUMMER", e->FirstBlockNumber());
    set("FB_BISSATZNUMMER", 99999);
    set("FB_BEGINN", m_cnpt->lBeginn);
    set("FB_SCHRITTWEITE", m_cnpt->lSchrittweite);
    return 1;
}

int GwVwNummerierungDlg::bDialogAuslesen()
{
    GwCore* core = Core();
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!core || !e)
        return 0;
    auto get = [core](const char* n) {
        GwCore* f = core->child(n);
        return f ? GwAtol(f->text().c_str()) : 0L;
    };
    // An empty field would read as 0 and renumber every block and jump to 0: stay open on it.
    for (const char* n : {"FB_VONSATZNUMMER", "FB_BISSATZNUMMER", "FB_BEGINN", "FB_SCHRITTWEITE"})
    {
        GwCore* f = core->child(n);
        if (f && std::string(f->text().c_str()).find_first_not_of(" \t") == std::string::npos)
        {
            GwSound::beep();
            f->set_focus();
            return 0;
        }
    }
    long from = get("FB_VONSATZNUMMER"), to = get("FB_BISSATZNUMMER"), start = get("FB_BEGINN"),
         step = get("FB_SCHRITTWEITE");
    int r = e->Renumber(from, to, start, step);
    if (r == -1)
        PPrjMessage("MX_I_062", GwString(from), 0, core);
    else if (r == -2)
        PPrjMessage("MX_I_007", GwString(), 0, core);
    if (r == 1)
    {
        m_cnpt->lBeginn = start;
        m_cnpt->lSchrittweite = step;
    }
    return r;
}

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
    if (bDialogAuslesen() == 1 && Core())
    {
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

static int search_button(GwCore* c, GwEvent* e, const GwUD& ud);

GwVwSuchenErsetzenDlg::GwVwSuchenErsetzenDlg(PDCcKEditor* cnpt, const char* resource, GwCore* parent, int kind)
    : GwView(GwString(resource), parent), m_cnpt(cnpt), m_kind(kind)
{
    GwCore* core = Core();
    if (!core)
        return;
    core->set_callback(GwCB_SHOW, GwCallback(GwView_Show_CB), GwUD());
    m_search = core->child("EB_SUCHEN");
    if (kind == 3516)
        m_replace = core->child("EB_ERSETZEN");
    for (GwCore* f : {m_search, m_replace})
        if (f)
            f->set_callback(GwCB_KEY, GwCallback(GwView_Key_CB), GwUD());
    for (const char* b : {"PB_SUCHEN", "PB_ERSETZEN", "PB_ALLESERSETZEN", "PB_SCHLIESSEN", "PB_HILFE"})
        if (GwCore* pb = core->child(b))
            pb->set_callback(GwCB_ACTIVATE, GwCallback(search_button), GwUD());
}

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
    // the key has reached the field already when the buttons follow it
    if (c && e)
        buttons();
    return 1;
}

int GwVwSuchenErsetzenDlg::present(const GwString& text) const
{
    PCcVKDEditor* e = m_cnpt->GetActiveEditor();
    if (!e || text.is_empty())
        return 0;
    return e->Text().upper().contains(text.upper().c_str()) ? 1 : 0;
}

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
    m_found = 0;
    m_replaceAll = 0;
    PPrjMessage("MX_I_095", search, 0x20, core);
    return 1;
}

// ---- trampolines --------------------------------------------------------------------------------

int PCcVKDEditor_Close_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return view_tramp<PCcVKDEditor, &PCcVKDEditor::OnClose>(c, e, ud);
}
int PCcVKDEditor_FrameActivate_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return view_tramp<PCcVKDEditor, &PCcVKDEditor::OnFrameActivate>(c, e, ud);
}
int PCcVKDEditor_Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return view_tramp<PCcVKDEditor, &PCcVKDEditor::OnButton>(c, e, ud);
}
int PCcVKDEditor_Text_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    return view_tramp<PCcVKDEditor, &PCcVKDEditor::OnTextEvent>(c, e, ud);
}

int GwVwDinDialog_Button_CB(GwCore* c, GwEvent* e, const GwUD& ud)
{
    GwVwDialog* d = dynamic_cast<GwVwDialog*>(GwView::ViewFromCore(c));
    if (!d || !c)
        return 1;
    GwString name = c->id();
    if (name == "PB_OK")
        return d->Ok(c, e, ud);
    if (name == "PB_ABBRUCH")
        return d->Cancel(c, e, ud);
    if (name == "PB_HILFE")
        return d->Help(c, e, ud);
    return d->Activate(c, e, ud);
}

static int search_button(GwCore* c, GwEvent* e, const GwUD& ud)
{
    auto* d = dynamic_cast<GwVwSuchenErsetzenDlg*>(GwView::ViewFromCore(c));
    return d ? d->Activate(c, e, ud) : 1;
}
