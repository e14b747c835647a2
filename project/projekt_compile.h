// Compiling the project's programs: the compiler input list with the hardware's axes and I/O,
// the save questions before a compile or a download, and the run of the compiler dialog.
#pragma once

#include <string>
#include <vector>

#include "DINPROG/compiler_io.h"

class GwCore;
class PDCcKProjekt;

// The header lines from the project's hardware (none without a hardware root).
ComplistHeader ProjektComplistHeader(PDCcKProjekt* project);
// The position list's file when it exists, else "".
std::string ProjektPositionListPart(PDCcKProjekt* project);
// Writes the list for one program / for the listed program numbers; 1 when written.
int ProjektWriteComplistSingle(PDCcKProjekt* project, const std::string& programPath,
                               const std::string& listPath);
int ProjektWriteComplistNumbers(PDCcKProjekt* project, const std::vector<int>& numbers,
                                const std::string& listPath);
// Writes the list and runs the compiler dialog: 1 compiled without errors, else 0.
int ProjektRunCompiler(PDCcKProjekt* project, const std::vector<int>* numbers, const std::string& programPath,
                       int quiet, GwCore* dialogParent);
// One program (the editor's syntax check or compile of a temporary copy): no questions.
int ProjektCompileSingle(PDCcKProjekt* project, const std::string& programPath, int quiet,
                         GwCore* dialogParent);
// Listed programs: asks to save what is not saved first; 1 compiled, 0 errors, 15 cancelled.
int ProjektCompileNumbers(PDCcKProjekt* project, const std::vector<int>& numbers, int quiet,
                          GwCore* dialogParent);
// All programs of the project (the project's compile command).
int ProjektCompileAll(PDCcKProjekt* project, GwCore* dialogParent);
// Before a download: saved and compiled programs; 1 ready, 0 errors, 15 cancelled.
int ProjektDownloadPrograms(PDCcKProjekt* project, const std::vector<int>& numbers, GwCore* dialogParent);
