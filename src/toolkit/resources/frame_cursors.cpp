#include "frame_cursors.h"

#include "cursor_canvas.h"

std::vector<FrameCursor> drawFrameCursors() {
    std::vector<FrameCursor> cursors;
    {
        // Reordering: a double arrow over a tab outline.
        CursorCanvas c;
        c.horizontalArrow(16, 12, 10);
        c.line(8, 18, 24, 18);
        c.line(8, 18, 8, 24);
        c.line(24, 18, 24, 24);
        c.outline();
        cursors.push_back({360, "cursor_tab_reorder.cur", cursorFile(c, 16, 12)});
    }
    {
        // Dragging out: an arrow pointer with a tab below it.
        CursorCanvas c;
        for (int y = 0; y < 12; ++y) c.line(1, y + 1, 1 + y / 2, y + 1);
        c.line(4, 16, 18, 16);
        c.line(4, 16, 4, 24);
        c.line(18, 16, 18, 24);
        c.line(4, 24, 18, 24);
        c.outline();
        cursors.push_back({361, "cursor_tab_drag_out.cur", cursorFile(c, 1, 1)});
    }
    {
        // A corner: arrows both ways.
        CursorCanvas c;
        c.horizontalArrow(16, 16, 11);
        c.verticalArrow(16, 16, 11);
        c.outline();
        cursors.push_back({362, "cursor_frame_corner.cur", cursorFile(c, 16, 16)});
    }
    {
        // A left or right border: a horizontal double arrow across a bar.
        CursorCanvas c;
        c.horizontalArrow(16, 16, 11);
        c.line(15, 9, 15, 23);
        c.line(17, 9, 17, 23);
        c.outline();
        cursors.push_back({363, "cursor_frame_side.cur", cursorFile(c, 16, 16)});
    }
    {
        // A top or bottom border: a vertical double arrow across a bar.
        CursorCanvas c;
        c.verticalArrow(16, 16, 11);
        c.line(9, 15, 23, 15);
        c.line(9, 17, 23, 17);
        c.outline();
        cursors.push_back({364, "cursor_frame_top.cur", cursorFile(c, 16, 16)});
    }
    {
        // The dropper: a pipette whose tip, at the bottom left, is the hot
        // spot.
        CursorCanvas c;
        for (int i = 0; i < 14; ++i) {
            c.ink(2 + i, 29 - i);
            c.ink(3 + i, 29 - i);
        }
        for (int y = 0; y < 6; ++y) c.line(17 + y / 2, 10 - y, 22, 10 - y);
        c.line(15, 10, 21, 16);
        c.outline();
        cursors.push_back({208, "cursor_dropper.cur", cursorFile(c, 2, 29)});
    }
    {
        // The colour square's cursor: a small open ring with its centre as
        // the hot spot, so the colour under it stays visible.
        CursorCanvas c;
        c.circle(16, 16, 5);
        c.outline();
        cursors.push_back({218, "cursor_color_square.cur", cursorFile(c, 16, 16)});
    }
    return cursors;
}
