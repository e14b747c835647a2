// Control binding: a program object bound to one kit control (menu bar, tool bar, status-line
// label, menu item); the control's user datum points back at the object.
#pragma once

#include <string>

#include "framework/pcncptvw.h"

class GwCtrlVw
{
public:
    GwCtrlVw();
    explicit GwCtrlVw(GwCore* control);
    // A copy would claim a control whose datum points at the original, so copying is ruled out.
    GwCtrlVw(const GwCtrlVw&) = delete;
    GwCtrlVw& operator=(const GwCtrlVw&) = delete;

    virtual int Show(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Hide(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Key(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual int Timer(GwCore*, GwEvent*, const GwUD&) { return 1; }
    virtual ~GwCtrlVw();
    virtual int StartTimer(unsigned short ms);
    virtual unsigned long StopTimer();
    virtual int SelectedItem(int i);
    virtual GwString ItemText(int i);
    virtual int SelectedCount();
    // Reports a missing control and returns null, so callers must test the result. HasCore asks
    // the same without a report.
    virtual GwCore* CheckAttached();
    virtual GwString ValueText();
    virtual int SetValueText(const GwString& text, int append);
    virtual GwCore* Core() { return m_control; }
    virtual void Attached(int attached);

    static GwCtrlVw* CtrlFromCore(GwCore* control);
    int Rebind(GwCore* control);
    int Bind(GwCore* control);
    int Unbind();
    int HasCore() const { return m_control ? 1 : 0; }

    static char* ItemBuffer();
    static int AllocItemBuffer(int size);
    static int ItemBufferSize();

    // The kit callbacks of the event operations above.
    static int Show_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Hide_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    static int Timer_CB(GwCore* c, GwEvent* e, const GwUD& ud);

protected:
    static void report_unbound(const std::string& what);
    // Set by Bind and emptied by Unbind; this class does not delete the control.
    GwCore* m_control = nullptr;
};

class PControl : public PIntfObj, public GwCtrlVw
{
public:
    // Leaves the view null and binds the given control directly; the constructor below leaves the
    // owner null and finds its control by name.
    PControl(PDomCnpt* owner, GwCore* control);
    PControl(const GwString& name, PCncptVw* view);
    ~PControl() override;

    int IsValid() override;
    PDomCnpt* Concept() override { return m_owner; }
    PDomCnpt* Owner() override { return m_owner; }
    virtual int AttachView(PCncptVw* view);
    virtual int SetText(const GwString& text, unsigned short ms);
    virtual void Repaint();
    GwCore* CheckAttached() override;

    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Timer(GwCore* c, GwEvent* e, const GwUD& ud) override;

    const GwString& Name() const { return m_name; }
    PCncptVw* View() const { return m_view; }

protected:
    // Needs a non-null m_owner, which the constructor tests first.
    void TakeOwner();
    void ReleaseOwner();
    // The concept's reference count and this object's use count both include this link. It is null
    // for a control made by name.
    PDomCnpt* m_owner = nullptr;
    GwString m_name;
    // The view's use count includes this link, so deleting the view before AttachView(nullptr) or
    // the destructor has run ends the program.
    PCncptVw* m_view = nullptr;
};
