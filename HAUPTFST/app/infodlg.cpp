/*
 * Draws a picture with lines of text over it and sizes the box from the picture file. Create reads
 * the PNG's size and enlarges it when the text needs more room; Expose then paints into whatever
 * size the control has. Both get their text from Lines. TextWidth and Expose must give the same
 * line the same font, or the measured width no longer fits the drawn text.
 */
#include "HAUPTFST/app/infodlg.h"

#include <algorithm>
#include <cstdio>

#include "HAUPTFST/services/otextmanager.h"
#include "framework/callbacks.h"
#include "framework/globals.h"
#include "gw/gwdc.h"
#include "gw/gwrcmgr.h"

namespace
{
// width and height of a PNG file, from its header
bool pngSize(const std::string& file, int& w, int& h)
{
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return false;
    // 24 bytes reach just past the size: 8 of signature, 8 for the length and type of the first
    // chunk, then the width at 16 and the height at 20.
    unsigned char b[24];
    bool ok = std::fread(b, 1, sizeof b, f) == sizeof b && b[1] == 'P' && b[2] == 'N' && b[3] == 'G';
    std::fclose(f);
    if (!ok)
        return false;
    // Both numbers have their highest byte first: 0, 0, 1, 144 gives 256 + 144 = 400.
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    // Create divides by the width, so a zero must not get through.
    return w > 0 && h > 0;
}
// left edge of the lines over the picture, and the margin kept on their right
constexpr int kTextLeft = 25;
GwString text(int nr)
{
    return G_op_TextMgr ? G_op_TextMgr->GetText(nr) : GwString("");
}

// The picture's expose and the OK button by the names the description gives them; they join the
// main table as the program starts.
const GwFuncDesc kRows[] = {{"GwVwInfoDlg::Expose_CB", Trampoline<GwVwInfoDlg, &GwVwInfoDlg::Expose>},
                            {"GwVwInfoDlg::Close_CB", GwVwInfoDlg::Close_CB},
                            {nullptr, nullptr}};
// The constant is there for its initialiser, which makes the call; its value true comes from the
// comma expression.
[[maybe_unused]] const bool kRowsJoined = (AddCallbackRows(MainCallbackTable, kRows), true);
} // namespace

GwVwInfoDlg::GwVwInfoDlg(const char* resourceName, GwCore* parent, GwString version)
    : GwView(resourceName, parent), versionText(version)
{
    bitmapFile = GwString(gw_def_mgr()->bitmap_file("TAMSIOINFO"));
    if (!HasCore())
        return;
    Core()->set_callback(GwCB_CREATE, GwCallback(GwView_Create_CB), GwUD());
    if (GwCore* area = Core()->child("DA_INFO_BMP"))
        area->set_callback(GwCB_BUTTON, GwCallback(Picture_CB), GwUD());
}

GwVwInfoDlg::~GwVwInfoDlg() = default;

int GwVwInfoDlg::Picture_CB(GwCore*, GwEvent*, const GwUD&)
{
    return 1;
}

int GwVwInfoDlg::Close_CB(GwCore* c, GwEvent*, const GwUD&)
{
    // Works on the button's own frame, so it needs no dialog object.
    if (c && c->frame())
    {
        c->frame()->hide();
        c->frame()->set_result(6);
    }
    return 1;
}

int GwVwInfoDlg::Create(GwCore*, GwEvent*, const GwUD&)
{
    int w = 0, h = 0;
    if (!HasCore() || bitmapFile.is_empty() || !pngSize(bitmapFile.str(), w, h))
        return 1;
    // the lines over the picture may be wider than it: the picture then grows with them, keeping
    // its proportions
    if (GwCore* first = Core()->first_control())
    {
        int need = TextWidth(first) + 2 * kTextLeft;
        if (need > w)
        {
            // The height is scaled first, while w still holds the old width: a 400 by 300 picture
            // with a widest line of 430 needs 430 + 2 * 25 = 480, so h becomes 300 * 480 / 400 =
            // 360.
            h = h * need / w;
            w = need;
        }
        first->set_dimension(GwDimension(w, h));
    }
    if (GwCore* ok = Core()->child("PB_OK"))
        ok->set_position(GwPosition(kTextLeft, h - ok->dimension().height() - 10));
    return 1;
}

std::vector<GwString> GwVwInfoDlg::Lines()
{
    // These four must stay first and stay four: TextWidth and Expose take the bold font for
    // indexes 0 to 3, and Expose reads them without checking the size.
    std::vector<GwString> lines{text(341), text(342), text(52) + "  " + versionText + "  ", text(51)};
    GwString liability = G_op_TextMgr ? G_op_TextMgr->LiabilityText() : GwString("");
    // At most eight liability lines are taken, so the list has 4 to 12 entries.
    for (int i = 0; i < 8 && !liability.is_empty(); ++i)
    {
        lines.push_back(liability.token('\n'));
        if (!liability.is_empty() && liability[0] == '\n')
            liability.remove_first(1);
    }
    return lines;
}

int GwVwInfoDlg::TextWidth(GwCore* area)
{
    GwBaseDC* dc = area ? area->device() : nullptr;
    if (!dc)
        return 0;
    std::vector<GwString> lines = Lines();
    int widest = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        dc->set_font(i < 4 ? "MS_SANS_SERIF8_BOLD" : "MS_SANS_SERIF8");
        widest = std::max(widest, dc->text_width(lines[i].c_str()));
    }
    return widest;
}

int GwVwInfoDlg::Expose(GwCore* area, GwEvent*, const GwUD&)
{
    if (!area || bitmapFile.is_empty())
        return 1;
    GwBaseDC* dc = area->device();
    if (!dc)
        return 1;
    GwDeviceLock lock(dc);
    const int H = area->dimension().height();
    dc->draw_bitmap(0, 0, "TAMSIOINFO", area->dimension().width(), H);
    std::vector<GwString> lines = Lines();
    dc->set_foreground("black");
    dc->set_font("MS_SANS_SERIF8_BOLD");
    // The lines hang from the bottom edge: at a height of 360 the bold ones stand at 90, 110, 130
    // and 150, and the liability lines start at 195, 15 apart.
    for (int i = 0; i < 4; ++i)
        dc->draw_text(kTextLeft, H - 270 + 20 * i, lines[static_cast<std::size_t>(i)].c_str());
    dc->set_font("MS_SANS_SERIF8");
    for (std::size_t i = 4; i < lines.size(); ++i)
        dc->draw_text(kTextLeft, H - 165 + static_cast<int>(i - 4) * 15, lines[i].c_str());
    return 1;
}
