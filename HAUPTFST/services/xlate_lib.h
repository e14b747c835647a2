// The compiler library "XLATE58.DLL", loaded at start-up, with its two entry points.
#pragma once

#include <cstdint>

#include "drivers/xlate/xlate.h"

extern XlateCompileFn G_pfnICompile;
extern XlateRecompileFn G_pfnISatzRecompile;

// 1 when the library and both entry points are there; otherwise an "Error" box and 0
int LoadCompilerLibrary();
void UnloadCompilerLibrary();
