// The project's neighbours in this program: the shell's text service and main window, and the
// program management with the position list. Hooks that a test or a caller set already stay.
#include "project/prjdienste.h"

#include "DINPROG/editor.h"
#include "DINPROG/poslistwnd.h"
#include "HAUPTFST/app/katamsio.h"
#include "HAUPTFST/services/otextmanager.h"
#include "HAUPTFST/app/tamsio_vw.h"
#include "framework/globals.h"

namespace
{
int schliessen() { return G_op_MainVw ? G_op_MainVw->ProjektSchliessen() : 1; }
int dateienLoeschen(const GwString& f)
{
    KATamsio* a = KATamsio::Get();
    return a ? a->ProjektDateienBearbeiten(f) : 0;
}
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
GwString text(int nr) { return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : PText(nr); }
int message(const char* id, const GwString& t, unsigned long buttons, GwCore* parent)
{
    if (!G_op_TextMgr)
        return PPrjKitMessage(id, t, buttons, parent);
    if (t.is_empty())
        return buttons ? G_op_TextMgr->Ask(id, buttons, parent) : G_op_TextMgr->ShowMessage(id, parent);
    return G_op_TextMgr->ShowMessageFormat(id, t, parent, buttons);
}
PDCcKorvan* editorConcept(PDCcKEditor* e) { return e; }
PDCcKorvan* posConcept(PDCcKPositionsListeQMC400* l) { return l; }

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
    keep(d.projektSchliessen, &schliessen);
    keep(d.projektDateienLoeschen, &dateienLoeschen);
    keep(d.deleteListedFiles, &listedFiles);
    keep(d.deleteNewPrograms, &newPrograms);
    keep(d.beginModal, &beginModal);
    keep(d.endModal, &endModal);
    keep(d.text, &text);
    keep(d.message, &message);
    keep(d.editorAsConcept, &editorConcept);
    keep(d.posAsConcept, &posConcept);
    PPrjSetDienste(d);
}
