/*
 * Gives the controller link four callbacks for asking about the open project; the project is
 * looked up through the loader at each call, so none of them keeps a pointer, and with no project
 * they give an empty folder, 0, or do nothing.
 */
#include "project/prj_link_hooks.h"

#include "framework/globals.h"
#include "hardware/pdckhardware.h"
#include "ONLINE/link/link_project.h"
#include "project/oprojektlader.h"
#include "project/pdckprojekt.h"

namespace
{
PDCcKProjekt* current()
{
    return G_op_ProjektLader ? G_op_ProjektLader->project : nullptr;
}

GwString folder()
{
    PDCcKProjekt* p = current();
    return p ? p->folder : GwString();
}

void set_busy(GwVwLadenStatusDlg* busy)
{
    if (PDCcKProjekt* p = current())
        p->busyWindow = busy;
}

int fieldbus_module()
{
    PDCcKProjekt* p = current();
    // Each pointer on the way may still be null; the answer is then 0.
    return p && p->hardware && p->hardware->controller ? p->hardware->controller->FeldbusModulTyp() : 0;
}

int modules_of_kind(int kind)
{
    PDCcKProjekt* p = current();
    return p && p->hardware ? p->hardware->CountModulesOfKind(kind) : 0;
}
} // namespace

void PrjInstallLinkHooks()
{
    OnlineProjectHooks h;
    h.folder = folder;
    h.setBusyWindow = set_busy;
    h.fieldbusModule = fieldbus_module;
    h.modulesOfKind = modules_of_kind;
    OnlineSetProjectHooks(h);
}
