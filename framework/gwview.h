// A view: the program object behind one kit window, dialog or popup menu. The kit object's user
// datum points back at the view, so a callback of any control reaches it through its window.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwrcmgr.h"
#include "gw/gwstring.h"
#include "gw/gwud.h"

class GwView
{
public:
    GwView();
    explicit GwView(const GwString& resourceName);
    GwView(const GwString& resourceName, GwCore* parent);
    GwView(const GwView&) = delete;
    GwView& operator=(const GwView&) = delete;

    // event operations: (control that fired, event, user datum) -> int for the kit
    virtual int DefaultEvent(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Show(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Hide(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Create(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Destroy(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Timer(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Key(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int ValueSetKey(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual void SetNumber(GwCore* field, double value);
    virtual void GetDouble(GwCore* field, double* out);
    virtual void GetInt(GwCore* field, int* out);
    virtual ~GwView();
    virtual GwCore* Core();
    virtual GwRcMgr* ResourceManager();
    virtual void Attached(int attached);

    int Attach(GwCore* core);
    int Detach();
    int Reattach(GwCore* core);
    int HasCore();
    GwCore* FindControl(const char* name);
    void ActivatePage(GwCore* page);
    static GwView* ViewFromCore(GwCore* core);

private:
    void load(const GwString& name, GwCore* parent, bool needParent);
    GwCore* m_core = nullptr;
};
