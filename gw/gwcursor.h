// The mouse cursor over the program's windows: the arrow or the busy cursor.
#pragma once

class GwCursor
{
public:
    enum Shape
    {
        kArrow = 0,
        kBusy = 1
    };
    static int current();
    // The arrow drops every busy cursor still standing; the busy one stands until the arrow is set.
    static void set(int shape);
};
