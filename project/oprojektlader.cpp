/*
 * Creates a project together with its window, loads, saves and closes it through them, and deletes
 * both at the end. An existing file needs Laden after construction; Schliessen comes before the
 * destructor, which does not ask about saving.
 */
#include "project/oprojektlader.h"

#include "gw/gwcore.h"
#include "project/pccvkprojekt.h"
#include "project/pdckprojekt.h"
#include "HAUPTFST/services/prjdienste.h"
#include "framework/tedata.h"

OProjektLader::OProjektLader(GwCore* parent, const char* title, const char* file, const char* description)
{
    project = new PDCcKProjekt(title, file, description);
    window = new PCcVKProjekt(project, parent);
    if (project && window)
    {
        // The same value PCcVKProjekt::Show sets when the project's file does not exist.
        project->modified = 3;
        state = 0;
    }
}

OProjektLader::OProjektLader(GwCore* parent, const char* file)
{
    project = new PDCcKProjekt("", file, "");
    window = new PCcVKProjekt(project, parent);
    if (project && window)
        state = 0;
}

OProjektLader::~OProjektLader()
{
    // the window unlinks itself and takes its kit window (with the tree) along; the project's
    // items then let go of their entries
    delete window;
    window = nullptr;
    delete project;
    project = nullptr;
}

int OProjektLader::Laden()
{
    if (!project || !window)
        return 0;
    int result = 0;
    // Stays 1 while the messages below are open; each case breaks, so the reset after the switch
    // is reached.
    project->loading = 1;
    state = project->LoadProjectFile();
    switch (state)
    {
    case 0:
    {
        project->UpdateCompileMenuItems();
        project->modified = 0;
        GwString head = PPrjText(10) + ": ";
        if (window->rootData)
            window->rootData->SetEntryText(head + project->title);
        if (window->Core())
            window->Core()->set_title((head + project->path).c_str());
        result = 1;
        break;
    }
    case 5:
        PPrjMessage("MX_I_044");
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
        PPrjMessage("MX_I_011");
        break;
    // Other codes bring no message, but the result is still 0.
    default:
        break;
    }
    project->loading = 0;
    return result;
}

int OProjektLader::Schliessen()
{
    if (!project)
        return 0;
    int r = project->CloseProject();
    // Any answer but 1 leaves the project open and fileName untouched.
    if (r != 1)
        return 0;
    if (!fileName.is_empty())
    {
        // Cleared before the service runs, so a second close does not ask for the deletion again;
        // the copy keeps the name for the call.
        GwString f = fileName;
        fileName.clear();
        const PPrjDienste& d = PPrjGetDienste();
        if (d.projektDateienLoeschen)
            d.projektDateienLoeschen(f);
    }
    return 1;
}

// Other modes save nothing and also return 1.
int OProjektLader::SetzeModus(int mode, const char* path)
{
    if (project)
    {
        if (mode == 0)
            project->SaveProject(0, nullptr);
        else if (mode == 1)
            project->SaveProject(1, path);
    }
    return 1;
}
