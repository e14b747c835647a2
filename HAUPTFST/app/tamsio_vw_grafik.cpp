// The graphics concept of the main window; the charts bring it.
#include "HAUPTFST/app/tamsio_vw.h"

#include "framework/globals.h"

bool KMVTamsio::CreateGrafik()
{
    return false;
}

void KMVTamsio::DeleteGrafik()
{
    G_op_Grafik = nullptr;
}
