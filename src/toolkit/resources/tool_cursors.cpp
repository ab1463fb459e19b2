#include "tool_cursors.h"

namespace {

using C = CursorCanvas;

// The pointer arrow with its tip at (1, 1): solid, or white with an ink
// edge.
void arrowPointer(C& c, bool solid) {
    c.fillPolygon({1, 1, 1, 22, 6, 17, 10, 26, 13, 25, 9, 16, 16, 16}, C::kInk);
    if (!solid) c.hollow();
}

// A pen nib with its point at (1, 1), the slit running to the breather
// hole, and the collar above it.
void penNib(C& c) {
    c.fillPolygon({1, 1, 14, 6, 18, 12, 12, 18, 6, 14}, C::kInk);
    c.hollow();
    c.line(1, 1, 9, 9);
    c.fill(9, 9, 10, 10, C::kInk);
    c.fillPolygon({14, 19, 19, 14, 22, 17, 17, 22}, C::kInk);
}

// A pencil lying from its point at (1, 30) up to the right, length cells
// long along the diagonal.
void pencil(C& c, int length) {
    int ex = 5 + length, ey = 22 - length;
    c.fillPolygon({1, 30, 5, 22, ex, ey, ex + 4, ey + 4, 9, 26}, C::kInk);
    c.hollow();
    c.fillPolygon({1, 30, 2, 26, 5, 29}, C::kInk);  // the lead
    c.line(5, 22, 9, 26);
    c.line(ex - 3, ey + 3, ex + 1, ey + 7);  // the ferrule
}

// A small cross-hair with its centre at (7, 7), for the drawing tools that
// place corners and shapes.
void crossHair(C& c) {
    c.line(7, 0, 7, 5);
    c.line(7, 9, 7, 14);
    c.line(0, 7, 5, 7);
    c.line(9, 7, 14, 7);
}

void plusBadge(C& c) {
    c.line(21, 24, 27, 24);
    c.line(24, 21, 24, 27);
}

void minusBadge(C& c) {
    c.line(21, 24, 27, 24);
}

// A magnifying glass with the lens centred on (12, 12).
void magnifier(C& c) {
    c.circle(12, 12, 8);
    for (int i = -1; i <= 1; ++i) c.line(18 + i, 18 - i, 28 + i, 28 - i);
    c.line(19, 19, 29, 29);
}

// An arrow head at (x, y) pointing along (dx, dy), each -1, 0 or 1.
void arrowHead(C& c, int x, int y, int dx, int dy) {
    for (int i = 1; i <= 3; ++i) {
        int bx = x - dx * i, by = y - dy * i;
        c.line(bx - dy * i, by + dx * i, bx + dy * i, by - dx * i);
    }
}

CursorResource finished(C& c, int id, const char* file, int hotX, int hotY) {
    c.outline();
    return {id, file, cursorFile(c, hotX, hotY)};
}

}  // namespace

std::vector<CursorResource> drawToolCursors() {
    std::vector<CursorResource> cursors;
    {
        // Object select: the solid arrow and a solid block.
        C c;
        arrowPointer(c, true);
        c.fill(20, 21, 27, 28, C::kInk);
        cursors.push_back(finished(c, 700, "cursor_object_select.cur", 1, 1));
    }
    {
        // Curve select: the solid arrow and a curve between two anchors.
        C c;
        arrowPointer(c, true);
        c.arc(24, 30, 7, 20, 160);
        c.fill(16, 26, 17, 27, C::kInk);
        c.fill(30, 26, 31, 27, C::kInk);
        cursors.push_back(finished(c, 701, "cursor_curve_select.cur", 1, 1));
    }
    {
        // Point select: the white arrow and a solid anchor point.
        C c;
        arrowPointer(c, false);
        c.fill(21, 22, 25, 26, C::kInk);
        cursors.push_back(finished(c, 702, "cursor_point_select.cur", 1, 1));
    }
    {
        C c;
        penNib(c);
        cursors.push_back(finished(c, 710, "cursor_pen.cur", 1, 1));
    }
    {
        C c;
        penNib(c);
        plusBadge(c);
        cursors.push_back(finished(c, 711, "cursor_pen_add.cur", 1, 1));
    }
    {
        C c;
        penNib(c);
        minusBadge(c);
        cursors.push_back(finished(c, 712, "cursor_pen_subtract.cur", 1, 1));
    }
    {
        // Convert point: the caret of a corner turned into a curve.
        C c;
        for (int i = 0; i <= 1; ++i) {
            c.line(8 + i, 1, 2 + i, 17);
            c.line(8 + i, 1, 14 + i, 17);
        }
        c.arc(16, 26, 6, 0, 180);
        cursors.push_back(finished(c, 713, "cursor_pen_convert.cur", 8, 1));
    }
    {
        // Auto-curve pen: the pen and a wave.
        C c;
        penNib(c);
        c.arc(22, 27, 3, 0, 180);
        c.arc(28, 27, 3, 180, 360);
        cursors.push_back(finished(c, 714, "cursor_pen_auto.cur", 1, 1));
    }
    {
        C c;
        pencil(c, 20);
        cursors.push_back(finished(c, 720, "cursor_pencil.cur", 1, 30));
    }
    {
        // Pencil with a magnet that pulls the stroke to outlines.
        C c;
        pencil(c, 12);
        c.arc(24, 9, 5, 180, 360);
        c.arc(24, 9, 4, 180, 360);
        c.line(19, 9, 19, 2);
        c.line(20, 9, 20, 2);
        c.line(29, 9, 29, 2);
        c.line(28, 9, 28, 2);
        c.fill(19, 1, 20, 3, C::kInk);
        c.fill(28, 1, 29, 3, C::kInk);
        cursors.push_back(finished(c, 721, "cursor_pencil_magnet.cur", 1, 30));
    }
    {
        // Round corner: a corner with a rounded bend.
        C c;
        crossHair(c);
        c.line(16, 30, 16, 25);
        c.arc(23, 25, 7, 90, 180);
        c.line(23, 18, 30, 18);
        cursors.push_back(finished(c, 730, "cursor_round_corner.cur", 7, 7));
    }
    {
        // Bevel corner: a corner cut straight across.
        C c;
        crossHair(c);
        c.line(16, 30, 16, 25);
        c.line(16, 25, 23, 18);
        c.line(23, 18, 30, 18);
        cursors.push_back(finished(c, 731, "cursor_bevel_corner.cur", 7, 7));
    }
    {
        // Shapes: a square and a circle.
        C c;
        crossHair(c);
        c.line(16, 16, 25, 16);
        c.line(16, 16, 16, 25);
        c.line(25, 16, 25, 25);
        c.line(16, 25, 25, 25);
        c.circle(24, 24, 5);
        cursors.push_back(finished(c, 740, "cursor_shape.cur", 7, 7));
    }
    {
        // Text: the I-beam.
        C c;
        c.line(16, 7, 16, 25);
        c.line(12, 5, 15, 5);
        c.line(17, 5, 20, 5);
        c.line(12, 27, 15, 27);
        c.line(17, 27, 20, 27);
        c.line(14, 16, 18, 16);
        cursors.push_back(finished(c, 750, "cursor_text.cur", 16, 16));
    }
    {
        // Hand: an open hand, for tracking the camera.
        C c;
        c.fill(8, 6, 11, 17, C::kInk);
        c.fill(12, 3, 15, 17, C::kInk);
        c.fill(16, 4, 19, 17, C::kInk);
        c.fill(20, 7, 23, 17, C::kInk);
        c.fillPolygon({8, 14, 24, 14, 23, 25, 19, 29, 12, 29, 8, 24}, C::kInk);
        c.fillPolygon({3, 15, 6, 13, 11, 20, 8, 23}, C::kInk);
        c.hollow();
        c.line(12, 7, 12, 16);
        c.line(16, 7, 16, 16);
        c.line(20, 8, 20, 16);
        cursors.push_back(finished(c, 760, "cursor_hand.cur", 15, 15));
    }
    {
        // Dolly: a camera and the double arrow of moving towards and away.
        C c;
        c.fill(3, 12, 13, 20, C::kInk);
        c.fillPolygon({13, 16, 18, 12, 18, 21}, C::kInk);
        c.hollow();
        c.verticalArrow(25, 16, 12);
        cursors.push_back(finished(c, 761, "cursor_dolly.cur", 16, 16));
    }
    {
        // Tumble: a circle of arrows round a centre point.
        C c;
        c.arc(16, 16, 11, 20, 160);
        c.arc(16, 16, 11, 200, 340);
        arrowHead(c, 6, 12, 0, 1);
        arrowHead(c, 26, 20, 0, -1);
        c.fill(15, 15, 17, 17, C::kInk);
        cursors.push_back(finished(c, 762, "cursor_tumble.cur", 16, 16));
    }
    {
        // Roll: an arc with arrows at both ends over the horizon.
        C c;
        c.arc(16, 20, 11, 25, 155);
        arrowHead(c, 6, 17, 0, 1);
        arrowHead(c, 26, 17, 0, 1);
        c.line(4, 24, 28, 24);
        c.fill(15, 19, 17, 21, C::kInk);
        cursors.push_back(finished(c, 763, "cursor_roll.cur", 16, 20));
    }
    {
        C c;
        magnifier(c);
        c.line(8, 12, 16, 12);
        c.line(12, 8, 12, 16);
        cursors.push_back(finished(c, 764, "cursor_zoom_in.cur", 12, 12));
    }
    {
        C c;
        magnifier(c);
        c.line(8, 12, 16, 12);
        cursors.push_back(finished(c, 765, "cursor_zoom_out.cur", 12, 12));
    }
    {
        // Scale: a diagonal double arrow across a box corner.
        C c;
        c.line(5, 5, 26, 26);
        c.line(5, 5, 11, 5);
        c.line(5, 5, 5, 11);
        c.line(26, 26, 20, 26);
        c.line(26, 26, 26, 20);
        c.line(14, 3, 28, 3);
        c.line(28, 3, 28, 17);
        c.line(3, 14, 3, 28);
        c.line(3, 28, 17, 28);
        cursors.push_back(finished(c, 766, "cursor_scale.cur", 16, 16));
    }
    {
        // Split: open scissors cutting at the top.
        C c;
        c.line(10, 20, 21, 2);
        c.line(11, 20, 22, 2);
        c.line(22, 20, 11, 2);
        c.line(21, 20, 10, 2);
        c.circle(8, 25, 4);
        c.circle(24, 25, 4);
        cursors.push_back(finished(c, 770, "cursor_split.cur", 16, 11));
    }
    return cursors;
}
