// The application object (a process-wide singleton) and the main-view base.
#pragma once

#include "framework/pcncptvw.h"

class KMainVw;

class KorvanAppl : public PDCcKorvan
{
public:
    KorvanAppl(int argc, char** argv);
    ~KorvanAppl() override;

    int IsValid() override;
    PIntfObj* View() override;
    PIntfObj* InterfaceObject() override;
    virtual KMainVw* MainView() { return m_mainView; }
    virtual int Run() { return 0; }
    virtual int Exit() { return 1; }
    virtual int Init() { return 1; }

    GwString Argument(int i) const;
    int ArgumentCount() const { return m_argc; }
    GwString ProgramDirectory() const;
    static KorvanAppl* Instance();

    // the view-concept link
    void SetView(KMainVw* view) { SetConceptView(this, m_mainView, view); }

protected:
    int m_argc;
    char** m_argv;
    KMainVw* m_mainView = nullptr;
};

class KMainVw : public PCcVKorvan
{
public:
    KMainVw(KorvanAppl* app, const GwString& resourceName);
    ~KMainVw() override;

    int IsValid() override;
    PDomCnpt* Concept() override { return m_app; }
    PDomCnpt* Owner() override { return m_app; }
    int MapControls() override;
    KorvanAppl* Application() const { return m_app; }

    // Where the events of the registered menu items and tool-bar buttons arrive; the product's main
    // window handles a few itself and hands the rest to the bars' dispatch.
    virtual int MenuEvent(GwCore* item, GwEvent* e, const GwUD& ud);
    virtual int ToolBarEvent(GwCore* button, GwEvent* e, const GwUD& ud);

protected:
    KorvanAppl* m_app = nullptr;
};

// The generic pair behind PCncptVw::Application and PCncptVw::MainView is never created here;
// those accessors end the process. Only the names are needed.
class PApplication;
class PMainVw;
