// The graphics concept of the main window; the charts bring it.
#include <memory>

#include "HAUPTFST/app/tamsio_vw.h"

#include "HAUPTFST/services/otextmanager.h"
#include "axes/pccvkpachse.h"
#include "charts/grafik_app.h"
#include "charts/trace_vars.h"
#include "framework/globals.h"

namespace
{
// Names, types and units of the trace variables: the parameter-list service's table, which the
// main window made before the graphics concept.
std::unique_ptr<OTraceListe> g_traceKatalog;

// The printable parameters of a traced axis, as the pneumatic axis's dialog writes them: the
// dialog built without an axis, never shown, for its text.
GwString axisParameterText(const ODynQMCParameterPtrArray& set)
{
    GwCore* parent = G_op_TextMgr ? G_op_TextMgr->OwnerWindow() : nullptr;
    auto* dlg = new PCcVKPAchse(nullptr, GwString("DF_PACHSPARAMETER"), parent);
    GwCore* window = dlg->Core();
    GwString text;
    if (window)
        text = dlg->BuildParameterText(&set);
    delete dlg;
    if (window)
        window->destroy();
    return text;
}
} // namespace

bool KMVTamsio::CreateGrafik()
{
    // one graphics concept for the life of the main window
    if (G_op_Grafik)
        return false;
    auto* g = new PDCcKGTamsioGrafik(mdiArea, G_op_MenuBar, G_op_ToolBar);
    g_traceKatalog = std::make_unique<OTraceListe>();
    g->Halter().SetKatalog(g_traceKatalog.get());
    g->Halter().SetParameterText(&axisParameterText);
    G_op_Grafik = g;
    return true;
}

void KMVTamsio::DeleteGrafik()
{
    delete G_op_Grafik;
    G_op_Grafik = nullptr;
    g_traceKatalog.reset();
}
