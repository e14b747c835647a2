// The main tool bar: the program creates every button when the owner of its command registers it.
#pragma once

#include "framework/odynarray.h"
#include "framework/pcontrol.h"

struct TBTData
{
    int commandId = -1;
    GwString buttonName;
    GwString menuItemName;
    GwString tipText;
    GwString tipTextPressed;
    PDCcKorvan* owner = nullptr;
    ~TBTData();
};

class GwDynTBTData : public ODynRecordArray<TBTData>
{
public:
    GwDynTBTData(int count = 1, int grow = 1) : ODynRecordArray<TBTData>(count, grow) {}
    void Add(PDCcKorvan* owner, const GwString& button, const GwString& menuItem, int commandId,
             const GwString& tip, const GwString& tipPressed);
    void RemoveByName(const GwString& button);
    TBTData* FindByName(const GwString& button);
    TBTData* FindByCommand(int commandId);
};

class PCtToolBar : public PControl
{
public:
    PCtToolBar(const GwString& name, PCncptVw* view, GwRectangle buttonRect);
    ~PCtToolBar() override;

    GwToolButton* AddButton(PDCcKorvan* owner, const GwString& name, const GwString& bitmap,
                            const GwString& menuItemName, int isToggle, int commandId,
                            const GwString& tipText, const GwString& tipTextPressed, int gap = 0,
                            int position = -1);
    int Dispatch(GwCore* button, GwEvent* e, const GwUD& ud);
    void SetButtonValue(const GwString& name, int value);
    int GetButtonValue(const GwString& name);
    void HideButton(const GwString& name);
    void ShowButton(const GwString& name);
    void DisableButton(const GwString& name);
    void EnableButton(const GwString& name);
    int RemoveButton(const GwString& name);
    void RedrawButton(const GwString& name);
    void SetButtonOrder(const GwString& name, int order);
    int SetButtonOwner(const GwString& name, PDCcKorvan* owner);
    PDCcKorvan* GetButtonOwner(const GwString& name);
    // The button handed to `owner` and enabled, or, for a null owner, let go and disabled.
    void HandButton(const GwString& name, PDCcKorvan* owner);
    // A concept that goes lets go of its buttons: they have no owner and are disabled.
    void OwnerGone(PDCcKorvan* owner);
    void Rearrange();

    GwCore* Button(const GwString& name);
    GwDynTBTData* Records() { return m_records; }

    static int Button_CB(GwCore* button, GwEvent* e, const GwUD& ud);

private:
    GwRectangle m_buttonRect;
    GwDynTBTData* m_records = nullptr;
};
