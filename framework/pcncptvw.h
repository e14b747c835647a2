// Concept views: the window or dialog of a domain cnpt, and the product's view bases.
#pragma once

#include "framework/gwview.h"
#include "framework/pintfobj.h"

// Declared by name and not included: pcontrol.h includes this header, and pointers are all that is
// needed here.
class PControl;
class PApplication;
class PMainVw;
class KorvanAppl;
class KMainVw;

class PCncptVw : public PIntfObj, public GwView
{
public:
    explicit PCncptVw(PDomCnpt* cnpt);
    PCncptVw(PDomCnpt* cnpt, const GwString& resourceName);
    PCncptVw(PDomCnpt* cnpt, const GwString& resourceName, GwCore* parent);
    ~PCncptVw() override;

    // interface-object side
    int IsValid() override;
    PDomCnpt* Concept() override { return m_concept; }
    PDomCnpt* Owner() override { return m_concept; }
    virtual int Show(int force);
    virtual int Go(int force);
    virtual PApplication* Application();
    virtual PMainVw* MainView();
    virtual GwCore* MainViewCore();
    virtual GwString ControlName();
    virtual PControl* CreateControl();
    virtual int Cache(int release);
    virtual PControl* CachedControl() { return m_cached; }
    virtual int ShowStatusText(const GwString& text, unsigned short ms);
    virtual int StartTimer(unsigned short ms);
    virtual unsigned long StopTimer();
    virtual int Security();
    virtual int Ok(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Cancel(GwCore* c, GwEvent* e, const GwUD& ud);

    // view side
    using GwView::Show;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Destroy(GwCore* c, GwEvent* e, const GwUD& ud) override;

    int TimerRunning() const { return m_state & 0x1; }

protected:
    void init();
    // Stored without AddRef, so the concept must outlive the view. LinkConcept guards such a link
    // with a count that makes an early delete end the program.
    PDomCnpt* m_concept;
    // Bit 0x1 means that the timer runs; StartTimer and StopTimer keep it.
    int m_state = 0;
    // Made and deleted by Cache. While it is attached, the use count of this view includes it.
    PControl* m_cached = nullptr;
};

class PCcVKorvan : public PCncptVw
{
public:
    using PCncptVw::PCncptVw;
    virtual KorvanAppl* KorvanApplicationCopy();
    virtual KorvanAppl* KorvanApplication();
    virtual KMainVw* KorvanMainView();
};

class PCcVKDialog : public PCcVKorvan
{
public:
    PCcVKDialog(PDomCnpt* cnpt, const char* resourceName, GwCore* parent);
    PCcVKDialog(PDomCnpt* cnpt, GwCore* parent);

    // Returns the dialog's own copy of the pointer, while PCncptVw::IsValid tests m_concept. The
    // constructors set both to the same concept; code that changes one must change the other.
    PDomCnpt* Concept() override { return m_dlgConcept; }
    PDomCnpt* Owner() override { return m_dlgConcept; }
    virtual int CreateWindow(GwCore* container);
    virtual int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Help(GwCore* c, GwEvent* e, const GwUD& ud);
    virtual int Layout();
    virtual int Validate();

    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Hide(GwCore* c, GwEvent* e, const GwUD& ud) override;
    using PCncptVw::Show;

    GwCore* Parent() const { return m_parent; }

protected:
    PDomCnpt* m_dlgConcept;
    GwCore* m_parent;
};

// The view-cnpt link of the long-lived windows: the view keeps its cnpt, the cnpt its
// view, and both counts go up while they are linked. VC is the view class's cnpt member.
template <class View, class Concept> void LinkConcept(View* view, Concept*& viewsConcept, Concept* cnpt)
{
    // An earlier link is not released here, so call UnlinkConcept first. Starting from counts of
    // 0, linking gives the concept and the view 1 each, and deleting either one before they are
    // unlinked ends the program.
    viewsConcept = cnpt;
    if (cnpt)
    {
        cnpt->AddRef();
        view->IncUseCount();
        cnpt->SetView(view);
    }
}
template <class View, class Concept> void UnlinkConcept(View* view, Concept*& viewsConcept)
{
    if (viewsConcept)
    {
        viewsConcept->Release();
        view->DecUseCount();
        viewsConcept->SetView(nullptr);
        // Empties the view's own member through the reference, so a second call finds null and
        // changes no counts.
        viewsConcept = nullptr;
    }
}
// The cnpt's side: store the view and keep flag 0x8 in step.
template <class Concept, class View> void SetConceptView(Concept* cnpt, View*& conceptsView, View* view)
{
    // PDomCnpt::HasValidView tests 0x8 before it asks the view, so a stored view without the flag
    // would not count. From 0x1c0d, a null view gives 0x1c05 and a later view brings back 0x1c0d.
    conceptsView = view;
    if (view)
        cnpt->SetFlags(0x8);
    else
        cnpt->ClearFlags(0x8);
}
