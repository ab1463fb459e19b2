// Writes the scene views' resource script and the art it names into a
// folder:
//   views.rc        the bitmap entries
//   shelf_*.bmp     the tool shelf's buttons, 24 x 22, each in the states the
//                   shelf asks for (normal, on, disabled)
// Usage: make_view_resources OUTPUT_FOLDER
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tab_pictures.h"

namespace {

// One colour with a byte for each channel, written by put into the picture's rgb bytes in red,
// green, blue order.
struct Rgb {
    uint8_t r, g, b;
};

// The button size in pixels; put indexes rgb as (y * kWidth + x) * 3 with no range check, so every
// drawing must keep x in 0..23 and y in 0..21.
constexpr int kWidth = 24;
constexpr int kHeight = 22;

// Which of the shelf's pictures a button gets; it picks the face colour, whether the rim is
// sunken, and the ink, accent and paper colours.
enum class State { Normal, On, Disabled };

// A button picture: the face with its bevel, and ink drawn on it as
// shapes with anti-aliased edges.
class Canvas {
public:
    // The face is painted first and the rim over it, since put with share 1.0 replaces a pixel.
    // The outer ring is dark; the ring inside it is light at top and left and shadowed at bottom
    // and right, or the other way round when on. The column loop runs second, so at the inner
    // top-right corner (22, 1) its shadow replaces the row loop's light.
    Canvas(int id, State state) : state_(state) {
        picture_ = TabPicture{id, nullptr, kWidth, kHeight, {}};
        const Rgb face = state == State::On ? Rgb{132, 150, 184} : Rgb{196, 196, 196};
        // Three bytes a pixel: 24 * 22 * 3 = 1584 bytes, zeroed here and then all covered by the
        // face.
        picture_.rgb.assign(kWidth * kHeight * 3, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) put(x, y, face, 1.0);
        // A raised (or, when on, sunken) rim.
        const Rgb light{250, 250, 250}, shadow{110, 110, 110}, dark{60, 60, 60};
        const bool sunken = state == State::On;
        for (int x = 0; x < kWidth; ++x) {
            put(x, 0, dark, 1.0);
            put(x, kHeight - 1, dark, 1.0);
            // Leaves out the corner pixels so the inner ring stays inside the dark outer ring.
            if (x > 0 && x < kWidth - 1) {
                put(x, 1, sunken ? shadow : light, 1.0);
                put(x, kHeight - 2, sunken ? light : shadow, 1.0);
            }
        }
        for (int y = 0; y < kHeight; ++y) {
            put(0, y, dark, 1.0);
            put(kWidth - 1, y, dark, 1.0);
            if (y > 0 && y < kHeight - 1) {
                put(1, y, sunken ? shadow : light, 1.0);
                put(kWidth - 2, y, sunken ? light : shadow, 1.0);
            }
        }
    }

    // The pictogram colour: near-black, dark blue on the sunken face, mid grey when disabled so
    // the drawing looks faded against the face.
    Rgb ink() const {
        switch (state_) {
            case State::On:
                return {10, 20, 60};
            case State::Disabled:
                return {150, 150, 150};
            default:
                return {20, 20, 20};
        }
    }
    // Red for the details of a live button, a light grey when disabled.
    Rgb accent() const { return state_ == State::Disabled ? Rgb{170, 170, 170} : Rgb{200, 40, 30}; }
    // The white of filled details such as the cube's top or the pencil's wood, dimmed when
    // disabled.
    Rgb paper() const {
        return state_ == State::Disabled ? Rgb{205, 205, 205} : Rgb{255, 255, 255};
    }

    // Covers every pixel by the share of it that the shape covers (4 x 4
    // samples a pixel); inside(x, y) in picture units.
    template <typename Inside>
    void shape(Rgb c, Inside inside) {
        // Runs x over 2..21 and y over 2..19, so ink never covers the two-pixel rim. Pixel x spans
        // [x, x + 1) and is sampled at x + 0.125, 0.375, 0.625 and 0.875 on each axis.
        for (int y = 2; y < kHeight - 2; ++y)
            for (int x = 2; x < kWidth - 2; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0)) ++hits;
                // A pixel with no hit is left as it is, so later shapes lie over earlier ones.
                // With 8 hits the pixel moves half way to c.
                if (hits) put(x, y, c, hits / 16.0);
            }
    }
    // A capsule: a point is inside when its distance to the nearest point of the segment is at
    // most width / 2. Clamping t to [0, 1] rounds the ends, and a zero-length segment gives a disc
    // of diameter width. For line(12, 4, 12, 18, 1.4), the point (12.6, 10) gets t = 84 / 196,
    // nearest point (12, 10), distance squared 0.36 <= 0.49, so it is inside.
    void line(double x0, double y0, double x1, double y1, double width, Rgb c) {
        shape(c, [&](double x, double y) {
            const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
            double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const double px = x0 + t * dx - x, py = y0 + t * dy - y;
            return px * px + py * py <= width * width / 4.0;
        });
    }
    void disc(double cx, double cy, double r, Rgb c) {
        shape(c, [&](double x, double y) { return std::hypot(x - cx, y - cy) <= r; });
    }
    // A band of the given width centred on radius r.
    void ring(double cx, double cy, double r, double width, Rgb c) {
        shape(c, [&](double x, double y) {
            return std::fabs(std::hypot(x - cx, y - cy) - r) <= width / 2.0;
        });
    }
    // Part of a ring from angle a0 to a1 (degrees, counter-clockwise from the
    // right, y down).
    void arc(double cx, double cy, double r, double width, double a0, double a1, Rgb c) {
        // cy - y flips the screen y so angles turn counter-clockwise on screen. atan2 gives
        // -180..180, and adding 360 until a >= a0 brings it into the range, so a0 <= a1 is needed.
        // In arc 0..270, a point at -45 becomes 315 > 270 and is left out, which leaves the gap
        // that roll's arrow head fills.
        shape(c, [&](double x, double y) {
            if (std::fabs(std::hypot(x - cx, y - cy) - r) > width / 2.0) return false;
            double a = std::atan2(cy - y, x - cx) * 180.0 / M_PI;
            while (a < a0) a += 360.0;
            return a <= a1;
        });
    }
    // d is the distance scaled so that the ellipse edge is at 1. Outlined, the band |d - 1| *
    // min(rx, ry) <= 0.6 is about 1.2 pixels wide across the narrower axis.
    void ellipse(double cx, double cy, double rx, double ry, bool filled, Rgb c) {
        shape(c, [&](double x, double y) {
            const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
            return filled ? d <= 1.0 : std::fabs(d - 1.0) * std::min(rx, ry) <= 0.6;
        });
    }
    // Filled, the rectangle includes its edges; outlined, it is four 1.2-wide capsules, whose
    // round ends soften the corners.
    void box(double x0, double y0, double x1, double y1, bool filled, Rgb c) {
        if (filled) {
            shape(c, [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
            return;
        }
        line(x0, y0, x1, y0, 1.2, c);
        line(x1, y0, x1, y1, 1.2, c);
        line(x1, y1, x0, y1, 1.2, c);
        line(x0, y1, x0, y0, 1.2, c);
    }
    // Even-odd crossing test over a flat x, y list. j starts at the last vertex, so the closing
    // edge counts. An edge with both ends on the same side of y is skipped before the division, so
    // horizontal edges never divide by zero.
    void polygon(const std::vector<double>& xy, Rgb c) {
        shape(c, [&](double x, double y) {
            bool in = false;
            const size_t n = xy.size() / 2;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const double xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
            }
            return in;
        });
    }
    // (i + 1) % n joins the last vertex back to the first.
    void outline(const std::vector<double>& xy, Rgb c) {
        const size_t n = xy.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], 1.2, c);
        }
    }
    // An arrow head at (x, y) pointing along the angle (degrees, y down).
    void head(double x, double y, double degrees, Rgb c) {
        // The tip is at (x, y) and the base centre lies s = 3.2 back along the angle. The base
        // half-width is s * 0.8 = 2.56 along the normal. At 0 degrees the corners are (x - 3.2, y
        // +/- 2.56); with y down, 90 points down and -90 points up.
        const double a = degrees * M_PI / 180.0, s = 3.2;
        const double bx = x - std::cos(a) * s, by = y - std::sin(a) * s;
        const double nx = -std::sin(a) * s * 0.8, ny = std::cos(a) * s * 0.8;
        polygon({x, y, bx + nx, by + ny, bx - nx, by - ny}, c);
    }

    const TabPicture& picture() const { return picture_; }

private:
    // Moves each channel the share of the way from its old value to c and rounds. For p = 196, c =
    // 20 and share 0.5: 196 - 88 + 0.5 = 108.5, stored as 108.
    void put(int x, int y, Rgb c, double share) {
        uint8_t* p = &picture_.rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * share + 0.5);
        p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * share + 0.5);
        p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * share + 0.5);
    }

    State state_;
    TabPicture picture_;
};

using Draw = void (*)(Canvas&);

// The pictograms, drawn in a 24 x 22 box.
void camera(Canvas& c) {
    c.box(5, 8, 16, 16, true, c.ink());
    c.polygon({16, 10, 20, 7.5, 20, 16.5, 16, 14}, c.ink());
    c.disc(8, 6, 2.3, c.ink());
    c.disc(13, 6, 2.3, c.ink());
}
void cube(Canvas& c) {
    c.polygon({12, 4, 19, 7.5, 12, 11, 5, 7.5}, c.paper());
    c.polygon({5, 7.5, 12, 11, 12, 18, 5, 14.5}, c.ink());
    c.polygon({12, 11, 19, 7.5, 19, 14.5, 12, 18}, c.accent());
    c.outline({12, 4, 19, 7.5, 19, 14.5, 12, 18, 5, 14.5, 5, 7.5}, c.ink());
}
void bulb(Canvas& c) {
    c.disc(12, 9, 5, c.accent());
    c.ring(12, 9, 5, 1.2, c.ink());
    c.box(9.5, 14, 14.5, 17.5, true, c.ink());
    for (int a = 0; a < 360; a += 60)
        c.line(12, 9, 12 + 7.5 * std::cos(a * M_PI / 180), 9 - 7.5 * std::sin(a * M_PI / 180), 0.6,
               c.ink());
    // Redrawn smaller after the rays, so the rays show only from radius 4.4 outward, across the
    // rim ring and out to 7.5.
    c.disc(12, 9, 4.4, c.accent());
}
void tumble(Canvas& c) {
    c.arc(12, 11, 6.5, 1.6, 20, 160, c.ink());
    c.arc(12, 11, 6.5, 1.6, 200, 340, c.ink());
    c.head(18.2, 13.2, 100, c.ink());
    c.head(5.8, 8.8, -80, c.ink());
}
void roll(Canvas& c) {
    c.arc(12, 12, 6.5, 1.6, 0, 270, c.ink());
    c.head(12.5, 18.5, 0, c.ink());
    c.disc(12, 12, 1.5, c.accent());
}
void track(Canvas& c) {
    c.line(12, 4, 12, 18, 1.4, c.ink());
    c.line(5, 11, 19, 11, 1.4, c.ink());
    c.head(12, 3.5, -90, c.ink());
    c.head(12, 18.5, 90, c.ink());
    c.head(4.5, 11, 180, c.ink());
    c.head(19.5, 11, 0, c.ink());
}
void hand(Canvas& c) {
    c.box(7, 10, 17, 18, true, c.ink());
    // i % 3 == 0 is true for the outer fingers (i 0 and 3), so they start 1.5 lower than the
    // middle two. The fingers sit at x 7.3, 9.9, 12.5 and 15.1, each 1.5 wide.
    for (int i = 0; i < 4; ++i)
        c.box(7.3 + i * 2.6, 4.5 + (i % 3 == 0 ? 1.5 : 0), 8.8 + i * 2.6, 11, true, c.ink());
    c.polygon({7, 14, 4, 10.5, 5, 9.5, 8, 12}, c.ink());
}
void dolly(Canvas& c) {
    c.line(12, 4, 12, 18, 1.6, c.ink());
    c.head(12, 3.5, -90, c.ink());
    c.head(12, 18.5, 90, c.ink());
    c.box(6, 9, 9, 13, true, c.accent());
    c.box(15, 9, 18, 13, true, c.accent());
}
void zoom(Canvas& c) {
    c.ring(10, 9, 4.5, 1.6, c.ink());
    c.line(13.5, 12.5, 18.5, 17.5, 2.4, c.ink());
    c.line(8, 9, 12, 9, 1.2, c.ink());
    c.line(10, 7, 10, 11, 1.2, c.ink());
}
void scale(Canvas& c) {
    c.box(5, 8, 14, 17, false, c.ink());
    c.line(10, 12, 18, 4.5, 1.4, c.ink());
    c.head(18.5, 4, -45, c.ink());
}
void arrowPointer(Canvas& c, bool white) {
    const std::vector<double> shape = {8,  3.5,  8,  17.5, 11,   14.5, 13.5,
                                       19, 15.5, 18, 13,   13.5, 17,   13.5};
    c.polygon(shape, white ? c.paper() : c.ink());
    c.outline(shape, c.ink());
}
void arrowBlack(Canvas& c) {
    arrowPointer(c, false);
}
void arrowWhite(Canvas& c) {
    arrowPointer(c, true);
}
void arrowPoint(Canvas& c) {
    arrowPointer(c, true);
    c.box(15, 4, 19, 8, true, c.ink());
}
void nib(Canvas& c) {
    c.polygon({6, 18, 8, 10, 13, 5, 17, 9, 12, 14}, c.ink());
    c.line(6, 18, 10.5, 13.5, 0.8, c.paper());
    c.disc(11, 12.5, 1.0, c.paper());
}
void pen(Canvas& c) {
    nib(c);
}
void penPlus(Canvas& c) {
    nib(c);
    c.line(16, 15, 20, 15, 1.4, c.accent());
    c.line(18, 13, 18, 17, 1.4, c.accent());
}
void penMinus(Canvas& c) {
    nib(c);
    c.line(16, 15, 20, 15, 1.4, c.accent());
}
void penConvert(Canvas& c) {
    c.line(5, 17, 12, 5, 1.6, c.ink());
    c.line(12, 5, 19, 17, 1.6, c.ink());
    c.box(10.5, 3.5, 13.5, 6.5, true, c.accent());
}
void autoPen(Canvas& c) {
    nib(c);
    c.arc(17, 16, 3, 1.2, 0, 180, c.accent());
}
void pencil(Canvas& c) {
    c.polygon({5, 18, 6.5, 14, 16, 4.5, 19, 7.5, 9.5, 17}, c.ink());
    c.polygon({5, 18, 6.5, 14, 9.5, 17}, c.paper());
    c.line(16, 4.5, 19, 7.5, 1.0, c.accent());
}
void cornerRound(Canvas& c) {
    c.line(5, 17, 5, 10, 1.6, c.ink());
    c.arc(12, 10, 7, 1.6, 90, 180, c.ink());
    c.line(12, 3, 19, 3, 1.6, c.ink());
}
void cornerBevel(Canvas& c) {
    c.line(5, 17, 5, 10, 1.6, c.ink());
    c.line(5, 10, 12, 3.5, 1.6, c.ink());
    c.line(12, 3.5, 19, 3.5, 1.6, c.ink());
}
void cornerCurve(Canvas& c) {
    c.line(5, 17, 5, 12, 1.6, c.ink());
    c.arc(14, 12, 9, 1.6, 90, 180, c.ink());
    c.disc(14, 12, 1.3, c.accent());
}
void square(Canvas& c) {
    c.box(7, 5, 17, 15, true, c.ink());
}
void rectangle(Canvas& c) {
    c.box(4, 7, 20, 15, true, c.ink());
}
void roundRect(Canvas& c) {
    // Inside when within 3 of the inner rectangle |x - 12| <= 5, |y - 11| <= 1.5. That spans x
    // 4..20 and y 6.5..15.5 with corners of radius 3.
    c.shape(c.ink(), [](double x, double y) {
        const double dx = std::max(0.0, std::fabs(x - 12) - 5),
                     dy = std::max(0.0, std::fabs(y - 11) - 1.5);
        return std::hypot(dx, dy) <= 3.0;
    });
}
void circle(Canvas& c) {
    c.disc(12, 11, 6, c.ink());
}
void ellipse(Canvas& c) {
    c.ellipse(12, 11, 8, 4.5, true, c.ink());
}
// With inner > 0 the points alternate between radius 7 and inner, giving 2 * points vertices;
// otherwise it is a regular polygon of radius 7. The angle starts at -pi / 2, so with y down the
// first vertex is at the top. star(5, 3.0) gives 10 vertices.
void regular(Canvas& c, int points, double inner) {
    std::vector<double> xy;
    const int n = inner > 0 ? points * 2 : points;
    for (int i = 0; i < n; ++i) {
        const double r = inner > 0 && i % 2 ? inner : 7.0;
        const double a = -M_PI / 2 + i * 2 * M_PI / n;
        xy.push_back(12 + r * std::cos(a));
        xy.push_back(11.5 + r * std::sin(a));
    }
    c.polygon(xy, c.ink());
}
void polygonShape(Canvas& c) {
    regular(c, 6, 0);
}
void star(Canvas& c) {
    regular(c, 5, 3.0);
}
void cross(Canvas& c) {
    c.box(10, 4, 14, 18, true, c.ink());
    c.box(5, 9, 19, 13, true, c.ink());
}
void gear(Canvas& c) {
    regular(c, 8, 5.2);
    // Covers the star's inner vertices at radius 5.2, leaving eight teeth around a solid wheel
    // with a paper hole of radius 2.
    c.disc(12, 11.5, 5.3, c.ink());
    c.disc(12, 11.5, 2.0, c.paper());
}
void text(Canvas& c) {
    c.box(5, 4, 19, 7, true, c.ink());
    c.box(10.5, 4, 13.5, 18, true, c.ink());
    c.box(8.5, 16, 15.5, 18, true, c.ink());
}
// Seven discs, each 1 smaller and 0.5 further up and left, lightened by 28 per step from the ink's
// red channel. Blue is kept 30 higher, capped at 255. With normal ink (red 20), grey runs from 20
// to 188 and the last blue is 218.
void shading(Canvas& c) {
    for (int i = 0; i < 7; ++i) {
        const uint8_t v = static_cast<uint8_t>(c.ink().r + i * 28);
        c.disc(12 - i * 0.5, 11 - i * 0.5, 7 - i,
               Rgb{v, v, static_cast<uint8_t>(std::min(255, v + 30))});
    }
}

// One picture to write: its resource id, the pictogram that draws it and the state it is drawn in.
struct Entry {
    int id;
    Draw draw;
    State state;
};

// Written in table order. Several ids share a pictogram and state (1601 and 20627 are both
// arrowBlack, on), but each id gets its own shelf_<id>.bmp and rc line. A repeated id would
// therefore overwrite its earlier file.
const Entry kPictures[] = {
    {104, camera, State::Normal},
    {103, camera, State::On},
    {356, camera, State::Disabled},
    {109, cube, State::Normal},
    {107, cube, State::On},
    {110, bulb, State::Normal},
    {108, bulb, State::On},
    {312, bulb, State::Disabled},
    {127, tumble, State::Normal},
    {115, tumble, State::On},
    {128, tumble, State::Disabled},
    {122, roll, State::Normal},
    {123, roll, State::On},
    {121, roll, State::Disabled},
    {116, track, State::Normal},
    {117, track, State::On},
    {207, track, State::Disabled},
    {171, hand, State::Normal},
    {189, hand, State::On},
    {119, dolly, State::Normal},
    {120, dolly, State::On},
    {118, dolly, State::Disabled},
    {170, zoom, State::Normal},
    {190, zoom, State::On},
    {316, zoom, State::Disabled},
    {125, scale, State::Normal},
    {126, scale, State::On},
    {124, scale, State::Disabled},
    {208, shading, State::Normal},
    {1021, shading, State::On},
    {1600, arrowBlack, State::Normal},
    {1601, arrowBlack, State::On},
    {20627, arrowBlack, State::On},
    {28318, arrowWhite, State::Normal},
    {28319, arrowWhite, State::On},
    {1602, arrowPoint, State::Normal},
    {1603, arrowPoint, State::On},
    {1604, pen, State::Normal},
    {1605, pen, State::On},
    {20628, pen, State::On},
    {20629, autoPen, State::Normal},
    {20630, autoPen, State::On},
    {1606, penPlus, State::Normal},
    {1607, penPlus, State::On},
    {1608, penMinus, State::Normal},
    {1609, penMinus, State::On},
    {1610, penConvert, State::Normal},
    {1611, penConvert, State::On},
    {1612, pencil, State::Normal},
    {1613, pencil, State::On},
    {20631, pencil, State::On},
    {1616, cornerRound, State::Normal},
    {1617, cornerRound, State::On},
    {20632, cornerRound, State::On},
    {20598, cornerBevel, State::Normal},
    {20599, cornerBevel, State::On},
    {20600, cornerCurve, State::Normal},
    {20601, cornerCurve, State::On},
    {1620, square, State::Normal},
    {1621, square, State::On},
    {20633, square, State::On},
    {1622, rectangle, State::Normal},
    {1623, rectangle, State::On},
    {1624, roundRect, State::Normal},
    {1625, roundRect, State::On},
    {1626, circle, State::Normal},
    {1627, circle, State::On},
    {1628, ellipse, State::Normal},
    {1629, ellipse, State::On},
    {1630, polygonShape, State::Normal},
    {1631, polygonShape, State::On},
    {1632, star, State::Normal},
    {1633, star, State::On},
    {1634, cross, State::Normal},
    {1635, cross, State::On},
    {20624, gear, State::Normal},
    {20625, gear, State::On},
    {1636, text, State::Normal},
    {1637, text, State::On},
    {20634, text, State::On},
};

}  // namespace

// Exit code 2 for wrong arguments, 1 when a bitmap or views.rc cannot be written, otherwise 0. The
// output folder must already exist, because the streams and files are only opened in it, not
// created.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Opened before any picture is drawn. If it fails, the bitmaps are still written, and the
    // stream state at the end gives the failure.
    std::ofstream rc(folder + "/views.rc");
    rc << "// The tool shelf's pictures, written by make_view_resources.\n";
    for (const Entry& e : kPictures) {
        // A fresh canvas for each entry, so every picture starts from a clean face and rim in its
        // own state.
        Canvas canvas(e.id, e.state);
        e.draw(canvas);
        const std::string file = "shelf_" + std::to_string(e.id) + ".bmp";
        // Stops at the first bitmap that fails, leaving views.rc with only the entries before it.
        if (!writeBmpFile(canvas.picture(), folder + "/" + file)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), file.c_str());
            return 1;
        }
        // The line is written only after its bitmap, so every file listed exists, for example: 104
        // BITMAP "shelf_104.bmp".
        rc << e.id << " BITMAP \"" << file << "\"\n";
    }
    return rc ? 0 : 1;
}
