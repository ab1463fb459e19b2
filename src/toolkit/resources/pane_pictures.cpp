/*
 * Builds the pane and entry-control pictures as pixel buffers, and drawPanePictures returns them
 * as one fixed list. Each drawing function makes a Canvas with its id, file name, size and ground
 * colour, draws on it with the canvas primitives, and returns the canvas's picture. The trackball
 * and the scale box are each drawn five times, once for each zone 0 to 4. Zone 0 matches none of
 * the zone tests, so nothing in it is tinted or red.
 */
#include "pane_pictures.h"

#include <utility>

#include "picture_canvas.h"

namespace {

using namespace picture_canvas;

constexpr Rgb kContentGrey = {127, 127, 127};
constexpr Rgb kHighlight = {220, 40, 40};

// A triangle in a 10 x 10 square: pointing right (closed) or down (open).
TabPicture triangle(int id, const char* file, bool open, Rgb ground) {
    Canvas c(id, file, 10, 10, ground);
    // Row i runs from j = i to 7 - i, so the runs are 8, 6, 4 and 2 pixels long. Closed puts them
    // as columns x = 3..6, from the full column y = 1..8 down to y = 4..5, which gives a tip
    // pointing right. Open swaps x and y, so the tip points down.
    for (int i = 0; i < 4; ++i) {
        for (int j = i; j < 8 - i; ++j) {
            if (open) {
                c.put(1 + j, 3 + i, kInk);
            } else {
                c.put(3 + i, 1 + j, kInk);
            }
        }
    }
    return c.picture;
}

// The trackball: a shaded ball with its rim and two ellipses, the part of
// the zone in red.
TabPicture ball(int id, const char* file, int zone) {
    Canvas c(id, file, 70, 70, kWindowGrey);
    const double cx = 35, cy = 35, r = 34;
    // Zone 1 tints the whole ball and its lighter spot pink instead of marking an edge.
    c.disc(cx, cy, r, zone == 1 ? Rgb{235, 205, 205} : Rgb{205, 205, 215});
    c.disc(cx - 9, cy - 9, 12, zone == 1 ? Rgb{245, 225, 225} : Rgb{225, 225, 235});
    // The rim is the two-pixel band between radius 32 and 34.
    c.ring(cx, cy, r - 2, r, zone == 4 ? kHighlight : kDark);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 70; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // Scaling dy by 20/9 makes the set where the distance is r - 1 = 33 an ellipse 33 wide
            // and about 14.85 tall. The vertical one swaps the axes. The band is two pixels thick
            // because the test is within 1.0 of that distance.
            double horizontal = std::sqrt(dx * dx + dy * dy * (20.0 / 9) * (20.0 / 9));
            double vertical = std::sqrt(dx * dx * (20.0 / 9) * (20.0 / 9) + dy * dy);
            if (std::fabs(horizontal - (r - 1)) < 1.0)
                c.put(x, y, zone == 3 ? kHighlight : kShadow);
            if (std::fabs(vertical - (r - 1)) < 1.0) c.put(x, y, zone == 2 ? kHighlight : kShadow);
        }
    }
    return c.picture;
}

// The scale box of a 110 x 100 control, in picture coordinates (the
// control's less (-4, 23)): the edges of the zone in red.
TabPicture box(int id, const char* file, int zone) {
    Canvas c(id, file, 70, 70, kWindowGrey);
    // With s = 35 these give b = 17, r = 19 and m = 65 (60 + 5.845 truncated).
    const int s = 35, b = s / 2, r = b + 2, a = 40, m = static_cast<int>(s * 0.167 + a + 20);
    // Moves a point given in control coordinates into picture coordinates. For example, p[0] =
    // at(2, 48) lands at (6, 25), and p[4] = at(36, 82) lands at (40, 59).
    auto at = [](int x, int y) { return std::pair<int, int>(x + 4, y - 23); };
    std::pair<int, int> p[7] = {at(2, m - b),
                                at(r, m - 2 * b),
                                at(r + s - 1, m - 2 * b),
                                at(r + s - 1, m - 2 * b + s - 1),
                                at(b + r, m + b),
                                at(r - b, m + b),
                                at(b + r, m - b)};
    // The front face filled.
    c.fill(p[0].first, p[0].second, p[4].first + 1, p[4].second + 1,
           zone == 1 ? Rgb{235, 205, 205} : Rgb{215, 215, 225});
    struct Edge {
        int from, to, zone;
    };
    // Zone 2 marks the three horizontal edges, zone 3 the three vertical ones, and zone 4 the
    // three receding diagonals.
    const Edge edges[9] = {{1, 2, 2}, {0, 6, 2}, {5, 4, 2}, {0, 5, 3}, {6, 4, 3},
                           {2, 3, 3}, {0, 1, 4}, {6, 2, 4}, {4, 3, 4}};
    for (const Edge& e : edges) {
        c.line(p[e.from].first, p[e.from].second, p[e.to].first, p[e.to].second,
               e.zone == zone ? kHighlight : kDark);
    }
    return c.picture;
}

TabPicture settingsButton(int id, const char* file) {
    Canvas c(id, file, 14, 14, kWindowGrey);
    c.box(0, 0, 14, 14, false, kFace);
    // Three slider lines with their knobs.
    for (int i = 0; i < 3; ++i) {
        c.line(3, 4 + 3 * i, 10, 4 + 3 * i, kInk);
        // Each knob is a 2 x 3 block straddling its line, shifted 2 pixels right per slider.
        c.fill(4 + 2 * i, 3 + 3 * i, 6 + 2 * i, 6 + 3 * i, kInk);
    }
    return c.picture;
}

TabPicture placementButton(int id, const char* file) {
    Canvas c(id, file, 14, 14, kWindowGrey);
    c.box(0, 0, 14, 14, false, kFace);
    c.line(7, 3, 7, 10, kInk);
    c.line(3, 7, 10, 7, kInk);
    // Two-row arrows cap the ends of the vertical bar. The four single pixels beside the
    // horizontal bar hint at its ends.
    c.arrow(7, 4, 2, true, kInk);
    c.arrow(7, 9, 2, false, kInk);
    c.put(4, 6, kInk);
    c.put(9, 6, kInk);
    c.put(4, 8, kInk);
    c.put(9, 8, kInk);
    return c.picture;
}

TabPicture invertButton(int id, const char* file, bool on) {
    Canvas c(id, file, 14, 14, kWindowGrey);
    c.box(0, 0, 14, 14, on, on ? Rgb{160, 180, 230} : kFace);
    // Turning the button on swaps which half is light and which is ink.
    c.fill(3, 3, 7, 11, on ? kLight : kInk);
    c.fill(7, 3, 11, 11, on ? kInk : kLight);
    return c.picture;
}

TabPicture repeatButton(int id, const char* file, bool on) {
    Canvas c(id, file, 14, 14, kWindowGrey);
    c.box(0, 0, 14, 14, on, on ? Rgb{160, 180, 230} : kFace);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // When off, only the top-left square is drawn. When on, all four 3 x 3 squares are
            // drawn on a 4-pixel grid.
            if (!on && (i || j)) continue;
            c.fill(3 + 4 * i, 3 + 4 * j, 6 + 4 * i, 6 + 4 * j, kInk);
        }
    }
    return c.picture;
}

TabPicture stackButton(int id, const char* file, int kind) {
    Canvas c(id, file, 15, 15, Rgb{178, 178, 178});
    c.box(0, 0, 15, 15, false, kFace);
    if (kind == 0) {
        c.line(4, 4, 10, 10, kInk);
        c.line(10, 4, 4, 10, kInk);
        c.line(5, 4, 11, 10, kInk);
        c.line(11, 4, 5, 10, kInk);
    } else {
        // Kind 1 draws rows 9 up to 6, narrowing to a tip that points up. Kind 2 draws rows 5 down
        // to 8, with its tip pointing down.
        c.arrow(7, kind == 1 ? 9 : 5, 4, kind == 1, kInk);
    }
    return c.picture;
}

// The bracket at the left of a shader row's lower half: a line down and
// across to the previews.
TabPicture bracket(int id, const char* file) {
    Canvas c(id, file, 11, 40, Rgb{127, 127, 127});
    c.line(0, 0, 0, 20, kLight);
    c.line(0, 20, 10, 20, kLight);
    return c.picture;
}

}  // namespace

std::vector<TabPicture> drawPanePictures() {
    std::vector<TabPicture> pictures = {
        triangle(1073, "pane_closed.bmp", false, kWindowGrey),
        triangle(1075, "pane_open.bmp", true, kWindowGrey),
        triangle(20636, "boxed_pane_closed.bmp", false, kContentGrey),
        triangle(20637, "boxed_pane_open.bmp", true, kContentGrey),
        settingsButton(20638, "shader_settings.bmp"),
        placementButton(20651, "shader_placement.bmp"),
        invertButton(20652, "shader_invert.bmp", false),
        invertButton(20653, "shader_invert_on.bmp", true),
        repeatButton(20654, "shader_repeat.bmp", false),
        repeatButton(20655, "shader_repeat_on.bmp", true),
        stackButton(20645, "shader_delete.bmp", 0),
        stackButton(20649, "shader_up.bmp", 1),
        stackButton(20650, "shader_down.bmp", 2),
        bracket(20656, "shader_bracket.bmp"),
    };
    const char* ballFiles[5] = {"ball_0.bmp", "ball_1.bmp", "ball_2.bmp", "ball_3.bmp",
                                "ball_4.bmp"};
    const char* boxFiles[5] = {"box_0.bmp", "box_1.bmp", "box_2.bmp", "box_3.bmp", "box_4.bmp"};
    // Each zone adds a ball and then a box, so zone 3 gives 28113 followed by 28123.
    for (int zone = 0; zone < 5; ++zone) {
        pictures.push_back(ball(28110 + zone, ballFiles[zone], zone));
        pictures.push_back(box(28120 + zone, boxFiles[zone], zone));
    }
    return pictures;
}
