/*
 * Loads the compiler library at run time and publishes its two entry points through global
 * pointers, so the program itself can start without the library.
 */
#include "HAUPTFST/services/xlate_lib.h"

#include "platform/library.h"
#include "platform/ui.h"

XlateCompileFn G_pfnICompile = nullptr;
XlateRecompileFn G_pfnISatzRecompile = nullptr;

namespace
{
const char kName[] = "XLATE58.DLL";
}

int LoadCompilerLibrary()
{
    // Cleared first, so a load that fails leaves null here and not an address from the copy
    // released below.
    G_pfnICompile = nullptr;
    G_pfnISatzRecompile = nullptr;
    if (pf::LibHandle old = pf::loaded_library(kName))
        pf::free_library(old);
    pf::LibHandle lib = pf::load_library(kName);
    if (!lib)
    {
        pf::message_box(std::string(kName) + " konnte nicht geladen werden.", "Error");
        return 0;
    }
    G_pfnICompile = reinterpret_cast<XlateCompileFn>(pf::library_symbol(lib, XLATE_COMPILE_NAME));
    G_pfnISatzRecompile = reinterpret_cast<XlateRecompileFn>(pf::library_symbol(lib, XLATE_RECOMPILE_NAME));
    // One entry point without the other counts as failure.
    if (G_pfnICompile && G_pfnISatzRecompile)
        return 1;
    pf::message_box("Funktionszeiger f\xfcr Compiler konnten \nnicht initialisiert werden.", "Error");
    return 0;
}

void UnloadCompilerLibrary()
{
    if (pf::LibHandle lib = pf::loaded_library(kName))
        pf::free_library(lib);
}
