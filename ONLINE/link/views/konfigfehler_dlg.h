// The configuration-mismatch dialog: the controller's expected and found hardware side by side,
// differing rows highlighted, and the question whether to go on (Yes / No).
#pragma once

#include <vector>

#include "framework/gwview.h"

class GwVwKonfigFehlerDlg : public GwView
{
public:
    GwVwKonfigFehlerDlg(const char* resourceName, GwCore* parent);
    ~GwVwKonfigFehlerDlg() override;

    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int TableSelect(GwCore* c, GwEvent* e, const GwUD& ud);
    int TableButton(GwCore* c, GwEvent* e, const GwUD& ud);

    void SetText(const GwString& text) { m_text = text; }
    const GwString& Text() const { return m_text; }
    // 1 after Yes, else 0.
    int Answer() const { return m_answer; }
    const std::vector<int>& HighlightedRows() const { return m_highlighted; }

    // The explanation as the dialog lays it out (line breaks after ". " and after "0:").
    static GwString LayoutText(const GwString& text);

private:
    GwCore* gwCp_PB_YES = nullptr;
    GwCore* gwCp_PB_NO = nullptr;
    GwCore* gwCp_LB_TEXT = nullptr;
    GwCore* gwCp_LB_FRAGE = nullptr;
    GwCore* gwCp_SL_SOLL = nullptr;
    GwCore* gwCp_SL_IST = nullptr;
    GwCore* gwCp_STL_KONFIG = nullptr;
    GwString m_text;
    int m_answer = 0;
    std::vector<int> m_highlighted;
    bool m_created = false;
};
