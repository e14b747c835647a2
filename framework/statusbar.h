// The main window's status line: a container with the four labels "LB_1" to "LB_4".
#pragma once

#include "framework/pcontrol.h"

class PCtrlStatusBar : public PControl
{
public:
    PCtrlStatusBar(const char* name, PCncptVw* view);
    ~PCtrlStatusBar() override;

    int Show1(int how) { return show(m_field1, how); }
    int Show2(int how) { return show(m_field2, how); }
    int Show3(int how) { return show(m_field3, how); }
    int Show4(int how) { return show(m_field4, how); }
    int SetText1(const char* text) { return set(m_field1, text); }
    int SetText2(const char* text) { return set(m_field2, text); }
    int SetText3(const char* text) { return set(m_field3, text); }
    int SetText4(const char* text);
    int SetTip4(const char* text);

    GwCore* Field(int i) const;

private:
    static int show(GwCore* f, int how);
    static int set(GwCore* f, const char* text);
    GwCore* m_field1 = nullptr;
    GwCore* m_field2 = nullptr;
    GwCore* m_field3 = nullptr;
    GwCore* m_field4 = nullptr;
};

// Field 1 of the main window's status line, while it has one: the help text of the menu entry or
// tool-bar button the mouse rests on ("" clears it).
void ShowHelpText(const char* text);
