// The project's neighbours in this program: the shell's text service and the program management
// with the position list (the main window installs its own hooks at start-up). Hooks that a test or a caller
// set already stay.
#include "HAUPTFST/services/prjdienste.h"

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/services/otextmanager.h"
#include "framework/globals.h"
#include "project/pdckprojekt.h"
#include "project/projekt_import.h"

namespace
{
void listedFiles(int mode)
{
    if (G_op_TextMgr)
        G_op_TextMgr->DeleteListedFiles(mode);
}
void newPrograms(int mode)
{
    if (G_op_TextMgr)
        G_op_TextMgr->DeleteNewPrograms(mode);
}
void beginModal()
{
    if (G_op_TextMgr)
        G_op_TextMgr->BeginModal();
}
void endModal()
{
    if (G_op_TextMgr)
        G_op_TextMgr->EndModal();
}
GwString text(int nr)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : PText(nr);
}
int message(const char* id, const GwString& t, unsigned long buttons, GwCore* parent)
{
    if (!G_op_TextMgr)
        return PPrjKitMessage(id, t, buttons, parent);
    if (t.is_empty())
        return buttons ? G_op_TextMgr->Ask(id, buttons, parent) : G_op_TextMgr->ShowMessage(id, parent);
    return G_op_TextMgr->ShowMessageFormat(id, t, parent, buttons);
}
PDCcKorvan* editorConcept(PDCcKEditor* e)
{
    return e;
}
PDCcKorvan* posConcept(PDCcKPositionsListeQMC400* l)
{
    return l;
}

// The project's commands for imports and compiling are carried out here; the rest go on to
// whoever was there before.
int (*g_nextCommand)(PDCcKProjektBasis*, int, GwCore*, GwEvent*, const GwUD&) = nullptr;
int projectCommand(PDCcKProjektBasis* p, int id, GwCore* c, GwEvent* e, const GwUD& ud)
{
    if (ProjektProgramCommand(static_cast<PDCcKProjekt*>(p), id, c, e, ud))
        return 1;
    return g_nextCommand ? g_nextCommand(p, id, c, e, ud) : 0;
}

template <class F> void keep(F& slot, F f)
{
    if (!slot)
        slot = f;
}
} // namespace

void PPrjInstallServices()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    DinProgInstallServices();
    PPrjDienste d = PPrjGetDienste();
    keep(d.deleteListedFiles, &listedFiles);
    keep(d.deleteNewPrograms, &newPrograms);
    keep(d.beginModal, &beginModal);
    keep(d.endModal, &endModal);
    keep(d.text, &text);
    keep(d.message, &message);
    keep(d.editorAsConcept, &editorConcept);
    keep(d.posAsConcept, &posConcept);
    if (d.projectCommand != projectCommand)
    {
        g_nextCommand = d.projectCommand;
        d.projectCommand = projectCommand;
    }
    PPrjSetDienste(d);
}
