// The chart's own dialogs: the legend text, the axes (one page per axis) and the curves'
// attributes. Each writes into the chart only on OK; Cancel leaves it as it was.
#pragma once

#include <string>
#include <vector>

#include "framework/gwview.h"
#include "framework/gwvwdialog.h"

class PCcVKGrafik;
class OAchse;
class OKurve;

class GwVwDLegende : public GwVwDialog
{
public:
    GwVwDLegende(const char* resourceName, GwCore* parent, PCcVKGrafik* view);
    int Fill(int) override;
    int Apply() override;

private:
    GwCore* text = nullptr;
    PCcVKGrafik* view;
};

class GwVwGrafikAchsenDlg : public GwView
{
public:
    GwVwGrafikAchsenDlg(const char* resourceName, GwCore* parent, PCcVKGrafik* view, OAchse* axis);
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Key(GwCore* c, GwEvent* e, const GwUD& ud) override;
    void SetNumber(GwCore* field, double value) override;
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int PageSelected(GwCore* c, GwEvent* e, const GwUD& ud);

    // Binds a page's controls to its axis, and fills them the first time.
    void ShowPage(GwCore* page);
    void FillPage();
    void ApplyPage();
    GwCore* Tabs() const { return tabs; }

private:
    OAchse* axis;
    PCcVKGrafik* view;
    GwCore* tabs = nullptr;
    GwCore* lastPage = nullptr;
    GwCore *min = nullptr, *max = nullptr, *autoscale = nullptr, *linear = nullptr, *logarithmic = nullptr,
           *label = nullptr, *unit = nullptr, *colours = nullptr;
    std::vector<GwCore*> filled;
};

class GwVwKurvenAttributeDlg : public GwView
{
public:
    // What the dialog keeps of one curve until OK.
    struct Record
    {
        OKurve* curve;
        int lineType, lineWidth, markerType;
        std::string colour;
    };

    GwVwKurvenAttributeDlg(const char* resourceName, GwCore* parent, PCcVKGrafik* view, OKurve* preselected);
    int Show(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Select(GwCore* c, GwEvent* e, const GwUD& ud);
    int Position(GwCore* c, GwEvent* e, const GwUD& ud);
    int Activate(GwCore* c, GwEvent* e, const GwUD& ud);
    int ExposePreview(GwCore* c, GwEvent* e, const GwUD& ud);

    void FillCurveList();
    void ShowAttributes();
    void StoreAttributes();
    int Apply();
    const std::vector<Record>& Records() const { return records; }
    int CurrentIndex() const { return current; }

private:
    OKurve* preselected;
    int current = 0;
    PCcVKGrafik* view;
    GwCore *colours = nullptr, *lineTypes = nullptr, *markers = nullptr, *preview = nullptr, *width = nullptr,
           *widthLabel = nullptr, *curves = nullptr;
    std::vector<Record> records;
};
