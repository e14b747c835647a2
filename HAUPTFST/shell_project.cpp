// What the shell reads of the open project.
#include "HAUPTFST/shell_globals.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"

unsigned char ProjectFamily(OProjektLader* loader)
{
    return loader && loader->project ? loader->project->familyFlag : 1;
}
