// The base of the modal dialogs that are plain views: fills its controls on show, closes with
// 6 after Ok and 15 after Cancel.
#pragma once

#include "framework/gwview.h"

class GwVwDialog : public GwView
{
public:
    GwVwDialog(const char* resourceName, GwCore* parent, void* owner);

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    void SetNumber(GwCore* field, double value) override;
    ~GwVwDialog() override;
    virtual int IsOpen();
    virtual int Ok(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Cancel(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Help(GwCore* c, GwEvent* e, const GwUD& ud);
    // OK, Cancel or Help, told apart by the button's name; 1 for any other control
    int ButtonByName(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Activate(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int FocusIn(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int FocusOut(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int OtherEvent(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Select(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Fill(int);
    virtual int Apply();
    virtual void SetClosed();

    void* OwnerObject() const { return m_owner; }
    int Closed() const { return m_closed; }

protected:
    void* m_owner;
    unsigned char m_closed = 0;
};
