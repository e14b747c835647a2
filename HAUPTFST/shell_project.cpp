// What the shell reads of the open project.
#include "project/oprojektlader.h"

#include "HAUPTFST/shell_globals.h"

unsigned char ProjectFamily(OProjektLader* loader)
{
    // the project's family flag is read with the project file; until the project says otherwise
    // a project belongs to the QMC400 family
    (void)loader;
    return 1;
}
