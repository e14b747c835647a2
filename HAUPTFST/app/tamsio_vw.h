// The main window: MDI area, status lines, menu bar, tool bar, the two services, the last-projects
// list, the project and online commands and the shut-down.
#pragma once

#include "framework/korvanappl.h"
#include "gw/gwgeom.h"
#include "gw/gwstring.h"

class KATamsio;
class PDCcKPlugin;
class GwVwComDlg;
class PControl;

class KMVTamsio : public KMainVw
{
public:
    explicit KMVTamsio(KATamsio* app);
    ~KMVTamsio() override;

    // PIntfObj / PCncptVw side
    int MapControls() override;
    GwString ControlName() override;
    PControl* CreateControl() override;
    // GwView side
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using KMainVw::Show;
    int Resize(GwCore* c, GwEvent* e, const GwUD& ud);
    // the named callbacks: resize and the logo's expose arrive here, the close request in Cancel
    int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Cancel(GwCore* c, GwEvent* e, const GwUD& ud) override { return Beenden(c, e, ud); }
    int Beenden(GwCore* c, GwEvent* e, const GwUD& ud);
    int UserEvent(GwCore* c, GwEvent* e, const GwUD& ud);
    static int User_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    // draws the logo beside the tool bar
    static int Logo_CB(GwCore* c, GwEvent* e, const GwUD& ud);

    // menu and tool-bar events of the registered items and buttons
    int MenuEvent(GwCore* item, GwEvent* e, const GwUD& ud) override { return MenuCallback(item, e, ud); }
    int ToolBarEvent(GwCore* b, GwEvent* e, const GwUD& ud) override { return ToolbarCallback(b, e, ud); }

    // settings and last projects
    void ReadSettings();
    void ReadLastProjects();
    void SaveSettings();
    int FindLastProject(GwString path);
    void AddLastProject(GwString path);
    // Drops the entry of a project whose file is gone; the entries below move up.
    void RemoveLastProject(GwString path);
    void UpdateLastProjectsMenu();
    const GwString& LastProject(int i) const { return lastProjects[i]; }
    void SetLastProject(int i, const GwString& p) { lastProjects[i] = p; }

    // project commands
    void ProjektNeu();
    void ProjektOeffnen(const char* file);
    int ProjektSchliessen();
    void ProjektUpload();
    void SetReopen(const GwString& file)
    {
        reopenPending = 1;
        reopenFile = file;
    }

    // online mode (the controller link's file)
    int OnlineCommand(GwCore* window, GwCore* control);
    void OnlineModus(GwCore* window, GwCore* control);
    void SchnittstelleDialog(int modal, int port);
    void EnableOnlineWindows(int on);
    // online commands that the axis-control and the observation domains carry out
    void ForwardToAxisControl(int commandId, GwCore* control, GwEvent* e);
    void ForwardToObservation(int commandId, GwCore* control, GwEvent* e);
    // the two hidden gestures on the online switch
    void OpenTerminal();
    void OpenComMonitor();

    // menus and tool bar
    int MenuBar(int mode);
    void MenuState(int mode);
    int MenuCallback(GwCore* item, GwEvent* e, const GwUD& ud);
    void SetFirmwareItems();
    void RegisterMenuItems();
    void RemoveMenuItems();
    int ToolBar(int mode);
    void ButtonState(int mode);
    void CreateToolButtons();
    void RemoveToolButtons();
    void EnableSaveButton();
    void DisableSaveButton();
    int ToolbarCallback(GwCore* control, GwEvent* e, const GwUD& ud);
    bool CheckControllerFamily(GwCore* parent, GwCore* control);
    bool CreateGrafik();
    void DeleteGrafik();

    GwCore* MdiArea() const { return mdiArea; }
    GwRectangle WindowRect() const { return windowRect; }
    void SetWindowRect(const GwRectangle& r) { windowRect = r; }
    const GwString& SettingsPath() const;
    GwView* GlobalView() const { return globalView; }
    KATamsio* Tamsio() const;
    // the process end of the shut-down; tests replace it
    static void (*s_exit)(int code);

private:
    void deleteTemporaryFiles();
    void createOnlineStatusBar();
    void deleteOnlineStatusBar();
    void createPlugins();
    void deletePlugins();
    int pluginExecute(long parameter);
    // controller-link hooks of the shut-down
    int onlineRunActive();
    int leaveOnline();
    void deleteInterfaceDialog();

    GwString statusLineName;
    GwRectangle windowRect;
    PDCcKPlugin* plugins = nullptr;
    GwCore* mdiArea = nullptr;
    GwString lastProjects[4];
    GwVwComDlg* interfaceDialog = nullptr;
    GwView* globalView = nullptr;
    int reopenPending = 0;
    GwString reopenFile;
};
