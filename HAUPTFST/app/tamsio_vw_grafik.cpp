// The graphics concept of the main window; the charts bring it.
#include "HAUPTFST/app/tamsio_vw.h"

#include "charts/grafik_app.h"
#include "framework/globals.h"

bool KMVTamsio::CreateGrafik()
{
    // one graphics concept for the life of the main window
    if (G_op_Grafik)
        return false;
    G_op_Grafik = new PDCcKGTamsioGrafik(mdiArea, G_op_MenuBar, G_op_ToolBar);
    return true;
}

void KMVTamsio::DeleteGrafik()
{
    delete G_op_Grafik;
    G_op_Grafik = nullptr;
}
