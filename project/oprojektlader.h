// The holder of the project open in the main window: the project concept and its window.
#pragma once

#include "gw/gwstring.h"

class GwCore;
class PDCcKProjekt;
class PCcVKProjekt;

class OProjektLader
{
public:
    // a new project (title, file, description) under the MDI area `parent`
    OProjektLader(GwCore* parent, const char* title, const char* file, const char* description);
    // an existing project file; call Laden to read it
    OProjektLader(GwCore* parent, const char* file);
    ~OProjektLader();
    OProjektLader(const OProjektLader&) = delete;
    OProjektLader& operator=(const OProjektLader&) = delete;

    // reads the project file; 1 when the project is ready, else 0 (the reader's code stays in state)
    int Laden();
    // closes the project, asking to save; 1 closed, 0 stays open
    int Schliessen();
    // mode 0 saves under the current name, mode 1 under `path`; returns 1
    int SetzeModus(int mode, const char* path);

    PCcVKProjekt* window = nullptr;
    PDCcKProjekt* project = nullptr;
    GwString fileName; // a new project not kept: removed with its folder after the close
    int state = -1;    // -1 incomplete, 0 ready, else the reader's result code
};
