// What the shell reads of the open project.
#include "HAUPTFST/services/shell_globals.h"
#include "framework/globals.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"

unsigned char ProjectFamily(OProjektLader* loader)
{
    // Without a loader or a project the family is 1.
    return loader && loader->project ? loader->project->familyFlag : 1;
}

GwString OpenProjectFile()
{
    OProjektLader* l = G_op_ProjektLader;
    if (!l)
        return GwString("");
    // While no project object exists, the loader's own file name is the answer.
    return l->project ? l->project->path : l->fileName;
}
