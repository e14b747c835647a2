// The application object: command line, settings file, description files, the main window, the
// compiler library, and the application's own commands.
#pragma once

#include <functional>

#include "framework/korvanappl.h"
#include "gw/gwstring.h"

class KMVTamsio;
class GwSplash;

class KATamsio : public KorvanAppl
{
public:
    KATamsio(int argc, char** argv);
    ~KATamsio() override;

    int Init() override;
    int Run() override;
    int Exit() override;
    void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud) override;

    void VerzeichnisseDialog();
    void EinstellungenDialog();
    void ExeKonfigDialog(bool showDialog, bool checkProject);
    void InfoDialog();
    int ProjektDateienBearbeiten(GwString projectFile);
    int CreateDefaultIni(GwString programDir);
    int LoadCompilerDll();
    void UnloadCompilerDll();

    KMVTamsio* MainWindow();
    // the settings file: program directory + "tamsio.ini"
    const GwString& SettingsPath() const { return m_settingsPath; }
    const GwString& StartProject() const { return m_startProject; }
    // the start-up project as a file name: ".prj" added when the name does not end in it
    GwString StartProjectFile() const;
    void SetStartProject(const GwString& name) { m_startProject = name; }
    int Language() const { return m_language; }
    // the language the settings asked for when its description files were missing (else 0)
    int MissingLanguage() const { return m_missingLanguage; }
    // a language can be used when the loaded description files hold its hidden text and
    // parameter dialogs
    static bool LanguageAvailable(int lang);
    int PendingCommand() const { return m_pendingCommand; }
    void SetPendingCommand(int c) { m_pendingCommand = c; }

    static KATamsio* Get();
    // checks the options menu's entry of that language, and only that one
    void MarkLanguage(int lang);

private:
    void deleteProjectCommand();
    void onlineSwitch(GwCore* control, GwEvent* event);
    void chooseLanguage(int lang);

    GwString m_settingsPath;
    GwString m_settingsError; // why the default settings file could not be written
    GwString m_startProject;
    int m_language = 0;
    int m_missingLanguage = 0;
    int m_pendingCommand = 0;
    GwSplash* m_splash = nullptr;
};

// Splits a command line at blanks, tabs and line ends outside double quotes into heap copies
// (the quotes are dropped; an empty pair makes no argument); argv[0] is the program path. Returns
// the count (at least 1).
int BuildArgv(char** argv, const char* commandLine, const char* programPath = nullptr);
// The test module the kit's resource database names under "TestTool": loaded, its
// "init_test_func" called; a zero result marks it for unloading, and it is let go at once.
void RunTestModule();
// Shows the splash unless "GWLANGUAGE" is set, builds and runs the application; always 0.
int ApplicationMain(int argc, char** argv);
// The process entry's guard: runs `body` and ends the process with a fatal message when an
// exception escapes from the kit or the program ("Bad pointer cast!" for a failed cast).
int RunGuarded(const std::function<int()>& body);
