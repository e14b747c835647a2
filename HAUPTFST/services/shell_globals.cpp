/*
 * Gives the shell-wide state its defaults (normal start, language 1, options off, QMC400 family)
 * and reports a null pointer on stderr without stopping the program.
 */
#include "HAUPTFST/services/shell_globals.h"

int G_nStartMode = 0;
int G_nLanguage = 1;
bool G_bNoSplash = false;
unsigned char G_bMicrowave = 0;
unsigned char G_bCanOpen = 0;
unsigned char G_bHideOnlineStatusBar = 0;
unsigned char G_bPfControl = 0;
unsigned char G_bAllTrace = 0;
unsigned char G_nControllerFamily = 1;

#include <cstdio>

void ShellAssert(const void* p, const char* source, const char* expression)
{
    if (!p)
        std::fprintf(stderr, "Assertion failed: %s: %s\n", source, expression);
}
