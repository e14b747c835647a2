// The two roots of the object model: interface objects (everything the user sees) and domain
// concepts (model objects), each with flags and a count that guards its deletion.
#pragma once

#include "gw/gwcore.h"
#include "gw/gwstring.h"
#include "gw/gwud.h"

class PDomCnpt;

class PIntfObj
{
public:
    explicit PIntfObj(int flags);
    virtual ~PIntfObj();

    virtual int IsValid();
    virtual PDomCnpt* Concept();
    virtual PDomCnpt* Owner();
    virtual int MapControls();
    virtual int AskConceptView();
    virtual int AskConceptState();
    virtual int AskDelegated();
    virtual int Accept(int);
    virtual void Notify();

    int Flags() const { return m_flags; }
    int UseCount() const { return m_useCount; }
    int IncUseCount() { return ++m_useCount; }
    int DecUseCount() { return --m_useCount; }

protected:
    int m_flags;
    int m_useCount = 0;
};

class PDomCnpt
{
public:
    PDomCnpt(int flags, const char* name);
    PDomCnpt(const PDomCnpt& o);
    PDomCnpt& operator=(const PDomCnpt&) = delete;
    virtual ~PDomCnpt();

    virtual int IsValid();
    virtual void* Related();
    virtual void* Owner();
    virtual PIntfObj* View();
    virtual PIntfObj* InterfaceObject();
    virtual int HasValidView();
    virtual int StateFlag();
    virtual int DelegatedState();
    virtual int Mark();
    virtual int SetFlags(int mask);
    virtual int ClearFlags(int mask);
    virtual void Notify();

    int Flags() const { return m_flags; }
    int RefCount() const { return m_refCount; }
    int AddRef() { return ++m_refCount; }
    int Release() { return --m_refCount; }
    const GwString& Name() const { return m_name; }

protected:
    void* m_owner = nullptr;
    void* m_related = nullptr;
    int m_flags;
    int m_refCount = 0;
    GwString m_name;
};

class PDCcKorvan : public PDomCnpt
{
public:
    PDCcKorvan(int flags = 0x1c0d, const char* name = nullptr) : PDomCnpt(flags, name) {}
    PDCcKorvan(const PDCcKorvan& o) = default;
    // lets go of the menu items and tool-bar buttons it still owns
    ~PDCcKorvan() override;

    virtual void ControlAktiviert(int commandId, GwCore* control, GwEvent* event, const GwUD& ud);
    virtual void ExternControlAktiviert(int request, GwCore* control, GwEvent* event, const GwUD& ud);
};

// Flags every view, control and concept of the system is built with.
constexpr int kIntfFlags = 0x4d;
constexpr int kConceptFlags = 0x1c0d;
