/*
 * Looks up the four labels of the status line once, in the constructor, and routes the text and
 * visibility calls through two static helpers that answer 0 for a null label. When the control is
 * not valid the labels stay null, so later calls do nothing.
 */
#include "framework/statusbar.h"

#include "framework/globals.h"

PCtrlStatusBar::PCtrlStatusBar(const char* name, PCncptVw* view) : PControl(GwString(name ? name : ""), view)
{
    if (!IsValid())
        return;
    GwCore* c = Core();
    m_field1 = c->child("LB_1");
    m_field2 = c->child("LB_2");
    m_field3 = c->child("LB_3");
    m_field4 = c->child("LB_4");
    for (int i = 0; i < 4; ++i)
        show(Field(i + 1), 1);
    SetText1("");
    SetText2("");
    SetText3("");
    set(m_field4, "");
}

PCtrlStatusBar::~PCtrlStatusBar() = default;

GwCore* PCtrlStatusBar::Field(int i) const
{
    switch (i)
    {
    case 1:
        return m_field1;
    case 2:
        return m_field2;
    case 3:
        return m_field3;
    case 4:
        return m_field4;
    default:
        return nullptr;
    }
}

int PCtrlStatusBar::show(GwCore* f, int how)
{
    if (!f)
        return 0;
    // Any value other than 0 and 1 leaves the label as it is but still returns 1.
    if (how == 0)
        f->hide();
    else if (how == 1)
        f->show();
    return 1;
}

int PCtrlStatusBar::set(GwCore* f, const char* text)
{
    if (!f)
        return 0;
    // One blank goes in front: "Ready" becomes " Ready", and null or "" a single blank.
    std::string t = " ";
    if (text)
        t += text;
    return f->set_text(t.c_str());
}

int PCtrlStatusBar::SetText4(const char* text)
{
    int r = set(m_field4, text);
    if (m_field4 && m_view && m_view->Core())
        m_view->Core()->peek_event();
    return r;
}

int PCtrlStatusBar::SetTip4(const char* text)
{
    if (!m_field4)
        return 0;
    return m_field4->set_tip_text(text ? text : "");
}

void ShowHelpText(const char* text)
{
    if (G_op_StatusBar)
        G_op_StatusBar->SetText1(text);
}
