// The project's import commands (programs, a position list, the hardware of another project)
// and the compile commands, as the project hands them on.
#pragma once

#include "gw/gwcore.h"

class PDCcKProjekt;

// Imports the program files (paths joined by "|"); the number imported.
int ProjektImportPrograms(PDCcKProjekt* project, const GwString& files);
// Replaces the project's position list by the given file; 1 when replaced.
int ProjektImportPositionList(PDCcKProjekt* project, const GwString& file);
// Replaces the hardware by that of another project file; 1 when replaced.
int ProjektImportHardware(PDCcKProjekt* project, const GwString& file);
// The commands 9, 10, 11 (imports), 503 and 504 (compile); 0 for any other id.
int ProjektProgramCommand(PDCcKProjekt* project, int id, GwCore* control, GwEvent* event, const GwUD& ud);
