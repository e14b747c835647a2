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

    // event operations: (control that fired, event, user datum) -> int for the kit; a view that does
    // not handle one answers 1
    virtual int DefaultEvent(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Show(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Hide(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Create(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Destroy(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Timer(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Key(GwCore*, GwEvent*, const GwUD&) { return 1; }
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
    // Lets go of the kit window and destroys it with its controls (a view that owns its window
    // does so when it ends); nothing without one.
    void DestroyCore();
    int Reattach(GwCore* core);
    int HasCore();
    GwCore* FindControl(const char* name);
    void ActivatePage(GwCore* page);
    static GwView* ViewFromCore(GwCore* core);

private:
    void load(const GwString& name, GwCore* parent, bool needParent);
    GwCore* m_core = nullptr;
};

// Deletes a view that leaves its kit window standing, then the window; the pointer becomes null.
template <class View> void DeleteViewAndWindow(View*& view)
{
    if (!view)
        return;
    GwCore* c = view->Core();
    delete view;
    view = nullptr;
    if (c)
        c->destroy();
}
