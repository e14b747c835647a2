// The about box: the product picture with the version and liability texts drawn over it.
#pragma once

#include "framework/gwview.h"
#include <vector>

#include "gw/gwstring.h"

class GwVwInfoDlg : public GwView
{
public:
    GwVwInfoDlg(const char* resourceName, GwCore* parent, GwString versionText);
    ~GwVwInfoDlg() override;
    int Create(GwCore* c, GwEvent* e, const GwUD& ud) override;
    int Expose(GwCore* area, GwEvent* e, const GwUD& ud);
    static int Picture_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    // the OK button: closes the box
    static int Close_CB(GwCore* c, GwEvent* e, const GwUD& ud);
    // the lines Expose draws, top to bottom (for checks)
    std::vector<GwString> Lines();
    // width of the widest of those lines in the fonts Expose draws them with
    int TextWidth(GwCore* area);

private:
    GwString versionText;
    GwString bitmapFile;
};
