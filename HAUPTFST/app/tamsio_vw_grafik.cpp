// The graphics concept of the main window; the charts bring it.
#include <memory>

#include "HAUPTFST/app/tamsio_vw.h"

#include "charts/grafik_app.h"
#include "charts/trace_vars.h"
#include "framework/globals.h"

namespace
{
// Names, types and units of the trace variables: the parameter-list service's table, which the
// main window made before the graphics concept.
std::unique_ptr<OTraceListe> g_traceKatalog;
} // namespace

bool KMVTamsio::CreateGrafik()
{
    // one graphics concept for the life of the main window
    if (G_op_Grafik)
        return false;
    auto* g = new PDCcKGTamsioGrafik(mdiArea, G_op_MenuBar, G_op_ToolBar);
    g_traceKatalog = std::make_unique<OTraceListe>();
    g->Halter().SetKatalog(g_traceKatalog.get());
    G_op_Grafik = g;
    return true;
}

void KMVTamsio::DeleteGrafik()
{
    delete G_op_Grafik;
    G_op_Grafik = nullptr;
    g_traceKatalog.reset();
}
