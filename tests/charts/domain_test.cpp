/*
 * Sends menu commands to a graphics domain holding two views and checks that they reach the
 * current view alone. The subclass counts menu updates, which tells an ignored command from one
 * that was carried out. Views sit in numbered places; closing one frees its place for the next
 * view created.
 */
#include <gtest/gtest.h>

#include "charts/grafik_vw.h"
#include "charts/pdckgrafik.h"

namespace
{
class Domain : public PDCcKGrafik
{
public:
    int menuUpdates = 0;
    void UpdateMenus() override { ++menuUpdates; }
};
} // namespace

TEST(GraphicsDomain, ViewListCurrentViewAndCursorCommands)
{
    Domain d;
    PCcVKGrafik* a = d.CreateView(nullptr, "G1", "a", 1);
    PCcVKGrafik* b = d.CreateView(nullptr, "G2", "b", 2);
    EXPECT_EQ(2, d.CountViews());

    // no current chart: the commands do nothing and the menus stay
    d.ControlAktiviert(kCmdGrafikDatenCursor, nullptr, nullptr, GwUD());
    EXPECT_EQ(0, d.menuUpdates);
    EXPECT_EQ(nullptr, a->Cursor());

    d.SetCurrentView(b);
    // The command is a toggle: this call creates the cursor, the same call further down removes
    // it.
    d.ControlAktiviert(kCmdGrafikDatenCursor, nullptr, nullptr, GwUD());
    EXPECT_NE(nullptr, b->Cursor());
    d.ControlAktiviert(kCmdGrafikBezugSetzen, nullptr, nullptr, GwUD());
    EXPECT_TRUE(b->Cursor()->HasReference());
    d.ControlAktiviert(kCmdGrafikBezugLoeschen, nullptr, nullptr, GwUD());
    EXPECT_FALSE(b->Cursor()->HasReference());
    d.ControlAktiviert(kCmdGrafikDatenCursor, nullptr, nullptr, GwUD());
    EXPECT_EQ(nullptr, b->Cursor());
    // These run with a current view whose cursor is off; they merely have to return.
    for (int id : {837, 838, 839, 840, 841})
        d.ControlAktiviert(id, nullptr, nullptr, GwUD());

    PCcVKGrafik stranger(nullptr, "X", "x", 1);
    // A view that is not in the list is refused with 0.
    EXPECT_EQ(0, d.CloseView(&stranger));
    const int before = d.menuUpdates;
    // Closing the current view also clears the current view and updates the menus once.
    EXPECT_EQ(1, d.CloseView(b));
    EXPECT_EQ(nullptr, d.CurrentView());
    EXPECT_EQ(before + 1, d.menuUpdates);
    EXPECT_EQ(1, d.CountViews());
    // the free place is taken again
    PCcVKGrafik* c = d.CreateView(nullptr, "G3", "c", 1);
    EXPECT_EQ(c, d.ViewAt(1));
    EXPECT_EQ(a, d.ViewAt(0));
}
