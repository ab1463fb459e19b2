/*
 * Builds the library of bevel profile designs as named open outlines in the 0 to 100 bevel frame.
 * A Pen starts at the origin and collects runs: consecutive lines merge into one polyline run,
 * while each curve, and each piece of an arc, becomes its own four-point Bezier run that starts at
 * the pen. The building blocks and shape functions below drive a Pen, and finish() then closes the
 * outline at (0, 100). Sequence supplies a fixed pseudo-random stream, so the irregular designs
 * come out the same in every run. bevelProfileDesigns calls all of these in turn and appends each
 * name with its runs in that order.
 */
#include "profile_designs.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace {

// Used only to convert degrees to radians in arc and semicircle.
constexpr double kPi = 3.14159265358979323846;

// Draws an outline from (0, 0): lines join into one polyline run, every arc
// or curve segment is a Bezier run of its own.
class Pen {
public:
    // The pen starts at the front edge on the object's outline; runs_ stays empty until the first
    // line or curve.
    Pen() { at_ = Vector2D(0, 0); }

    void line(double x, double y) {
        // A move to the current point, within 1e-9 on both axes, adds nothing. For example, tongue
        // with c = 0 and point with s = 100 would otherwise put duplicate points into a polyline.
        if (std::fabs(x - at_.x) < 1e-9 && std::fabs(y - at_.y) < 1e-9) return;
        // A new polyline run is opened when none exists yet or the last run is a Bezier. It starts
        // with the current point so the outline stays joined: after a curve ending at (5, 10),
        // line(5, 20) gives the run {(5, 10), (5, 20)}.
        if (runs_.empty() || runs_.back().bezier) {
            runs_.push_back(DesignRun{false, {at_}});
        }
        at_ = Vector2D(x, y);
        runs_.back().points.push_back(at_);
    }
    void curve(double x1, double y1, double x2, double y2, double x, double y) {
        // The curve's first anchor is always the pen position, so every Bezier run starts where
        // the previous run ended.
        runs_.push_back(DesignRun{true, {at_, Vector2D(x1, y1), Vector2D(x2, y2), Vector2D(x, y)}});
        at_ = Vector2D(x, y);
    }
    // An arc about (cx, cy) from the pen (which lies on it at angle from,
    // in degrees) to angle to; split into segments of at most 90 degrees.
    void arc(double cx, double cy, double radius, double from, double to) {
        // Number of pieces is ceil(|sweep| / 90). The small epsilon keeps exact multiples from
        // rounding up: 90 gives 1, 180 gives 2 and 100 gives 2. A zero sweep gives 0, which the
        // next line raises to 1.
        int pieces = static_cast<int>(std::ceil(std::fabs(to - from) / 90.0 - 1e-9));
        if (pieces < 1) pieces = 1;
        // The step keeps its sign, so a negative sweep runs clockwise. groove's -90 to -270
        // becomes two steps of -90.
        double step = (to - from) / pieces;
        for (int i = 0; i < pieces; ++i) {
            double a0 = (from + step * i) * kPi / 180.0;
            double a1 = (from + step * (i + 1)) * kPi / 180.0;
            // Handle length 4/3 * tan(theta / 4) * r approximates a circle with a cubic; for 90
            // degrees it is about 0.552 * r. A negative step makes k negative, which flips both
            // handles to follow the clockwise direction.
            double k = 4.0 / 3.0 * std::tan((a1 - a0) / 4.0) * radius;
            // p0 is computed from the angle, while curve starts from the pen. The pen must
            // therefore already lie at angle from on the circle, or the handles will not match the
            // run's start.
            Vector2D p0(cx + radius * std::cos(a0), cy + radius * std::sin(a0));
            Vector2D p3(cx + radius * std::cos(a1), cy + radius * std::sin(a1));
            // The tangent at angle a is (-sin a, cos a). The first handle goes forward along it
            // from p0, and the second goes back from p3.
            curve(p0.x - k * std::sin(a0), p0.y + k * std::cos(a0), p3.x + k * std::sin(a1),
                  p3.y - k * std::cos(a1), p3.x, p3.y);
        }
    }
    // irregular reads this to place curve handles relative to where the previous vertex ended.
    const Vector2D& at() const { return at_; }
    std::vector<DesignRun> finish() {
        // Every design ends at (0, 100), the back edge on the outline, unless the pen is already
        // there. Pen().finish() yields the single run {(0, 0), (0, 100)}.
        if (std::fabs(at_.x) > 1e-9 || std::fabs(at_.y - 100.0) > 1e-9) line(0, 100);
        // Returns runs_ by value, so the Pen keeps its own copy.
        return runs_;
    }

private:
    std::vector<DesignRun> runs_;
    Vector2D at_;
};

// A deterministic sequence in [0, 1) for the irregular designs.
class Sequence {
public:
    // The seed is the initial state, so equal seeds give equal sequences.
    explicit Sequence(uint32_t seed) : state_(seed) {}
    double next() {
        // Linear congruential step; the arithmetic wraps modulo 2^32 because state_ is unsigned.
        state_ = state_ * 1664525u + 1013904223u;
        // Keeps the top 24 bits and divides by 2^24, giving values in [0, 1) in steps of
        // 1/16777216.
        return (state_ >> 8) / 16777216.0;
    }

private:
    uint32_t state_;
};

// --- Building blocks (each continues from the pen) ---

// A semicircle standing out by r between y0 and y0 + 2r on the line x = x0.
void bead(Pen& p, double x0, double y0, double r) {
    // The arc about (x0, y0 + r) runs from (x0, y0) out to (x0 + r, y0 + r) and back to (x0, y0 +
    // 2r) in two 90-degree pieces.
    p.line(x0, y0);
    p.arc(x0, y0 + r, r, -90, 90);
}

// A round groove cut r deep into the side x = x0, centred on yc.
void groove(Pen& p, double x0, double yc, double r) {
    p.line(x0, yc - r);
    // The negative sweep from -90 through 180 to -270 bends towards smaller x, cutting inward to
    // x0 - r. It ends at (x0, yc + r).
    p.arc(x0, yc, r, -90, -270);
}

// A V groove d deep and w wide into the side x = x0 at yc.
void vGroove(Pen& p, double x0, double yc, double w, double d) {
    // Two slanted lines meeting at the apex (x0 - d, yc) form the notch; the pen is left back on x
    // = x0.
    p.line(x0, yc - w / 2);
    p.line(x0 - d, yc);
    p.line(x0, yc + w / 2);
}

// Straight bevels of size s at the front, and at the back when both.
std::vector<DesignRun> chamfer(double s, bool both) {
    Pen p;
    // A 45-degree bevel from the origin to (s, s). In the front-only case, finish then draws the
    // flat back from (s, 100) to (0, 100).
    p.line(s, s);
    if (both) {
        p.line(s, 100 - s);
        p.line(0, 100);
    } else {
        p.line(s, 100);
    }
    return p.finish();
}

// Quarter-round edges of radius r at the front (and back).
std::vector<DesignRun> rounded(double r, bool both, const std::function<void(Pen&)>& middle) {
    Pen p;
    // Quarter arc from the origin to (r, r). middle receives the pen there and must leave it on x
    // = r so the following line stays straight; for example, groove(p, 10, 50, 5) ends at (10,
    // 55).
    p.arc(0, r, r, -90, 0);
    if (middle) middle(p);
    if (both) {
        p.line(r, 100 - r);
        // Arc about (0, 100 - r) from (r, 100 - r) to (0, 100), so finish adds nothing.
        p.arc(0, 100 - r, r, 0, 90);
    } else {
        p.line(r, 100);
    }
    return p.finish();
}

// n fins of width w and depth d (stepped: each deeper than the last).
std::vector<DesignRun> fins(int n, double w, double d, bool stepped) {
    Pen p;
    // Equal gaps share the height left after the fins: fins(5, 4, ...) gives gaps of (100 - 20) /
    // 6, about 13.33.
    double gap = (100.0 - n * w) / (n + 1);
    double y = 0;
    for (int i = 0; i < n; ++i) {
        // Stepped depths grow linearly: n = 3 and d = 24 give 8, 16 and 24. Each fin returns to x
        // = 0 before the next gap.
        double depth = stepped ? d * (i + 1) / n : d;
        y += gap;
        p.line(0, y);
        p.line(depth, y);
        p.line(depth, y + w);
        p.line(0, y + w);
        y += w;
    }
    return p.finish();
}

// A zigzag of n pleats of amplitude a.
std::vector<DesignRun> pleats(int n, double a) {
    Pen p;
    for (int i = 0; i < n; ++i) {
        // Each pleat spans 100 / n, with its tip at x = a halfway. The last pleat ends at (0,
        // 100), so finish adds nothing.
        double y0 = 100.0 * i / n;
        p.line(a, y0 + 50.0 / n);
        p.line(0, y0 + 100.0 / n);
    }
    return p.finish();
}

// A triangle point of depth d over the middle span s.
std::vector<DesignRun> point(double s, double d) {
    Pen p;
    // For s = 100 the flat start would be zero length, so it is skipped. Otherwise the outline
    // runs along x = 0 up to the base of the point.
    if (s < 100) p.line(0, 50 - s / 2);
    p.line(d, 50);
    p.line(0, 50 + s / 2);
    return p.finish();
}

// n spikes of depth d; lean moves the tips towards the back.
std::vector<DesignRun> star(int n, double d, double lean) {
    Pen p;
    for (int i = 0; i < n; ++i) {
        double y0 = 100.0 * i / n;
        // lean shifts each tip towards the back. For n = 5 and lean 6, the first tip lies at y =
        // 16 and its base at y = 20.
        p.line(d, y0 + 50.0 / n + lean);
        p.line(0, y0 + 100.0 / n);
    }
    return p.finish();
}

// A semicircle over the whole height, with n grooves of radius g.
std::vector<DesignRun> semicircle(int grooves, double g) {
    Pen p;
    if (grooves == 0) {
        p.arc(0, 50, 50, -90, 90);
        return p.finish();
    }
    // Arc pieces between grooves centred at equal angles.
    double previous = -90;
    for (int i = 1; i <= grooves; ++i) {
        // Groove centres are spaced evenly over the 180 degrees; one groove sits at 0 degrees.
        // half is the angle g / 50 radians in degrees, so g = 8 gives about 9.17 degrees each
        // side.
        double angle = -90 + 180.0 * i / (grooves + 1);
        double half = g / 50.0 * 180.0 / kPi;
        p.arc(0, 50, 50, previous, angle - half);
        double a = angle * kPi / 180.0;
        Vector2D mid(50 * std::cos(a), 50 + 50 * std::sin(a));
        // The groove bottom is the circle point at the groove's angle moved g towards the centre.
        // Together with the next line it forms a V between angle - half and angle + half.
        p.line(mid.x - g * std::cos(a), mid.y - g * std::sin(a));
        double b = (angle + half) * kPi / 180.0;
        // The pen is put back on the circle at angle + half, which the next arc call needs as its
        // starting point.
        p.line(50 * std::cos(b), 50 + 50 * std::sin(b));
        previous = angle + half;
    }
    // The final arc ends at (0, 100), so finish adds nothing.
    p.arc(0, 50, 50, previous, 90);
    return p.finish();
}

// n concave scallops between points standing out by x0.
std::vector<DesignRun> scallops(int n, double x0) {
    Pen p;
    // The outline first runs along the front edge out to x0. dip pulls both handles in to 0.4 *
    // x0, which is x = 6 for x0 = 15. finish then closes from (x0, 100) back to (0, 100).
    p.line(x0, 0);
    for (int i = 0; i < n; ++i) {
        double y0 = 100.0 * i / n, y1 = 100.0 * (i + 1) / n;
        double dip = x0 * 0.6;
        p.curve(x0 - dip, y0 + (y1 - y0) * 0.25, x0 - dip, y1 - (y1 - y0) * 0.25, x0, y1);
    }
    return p.finish();
}

// n steps of rise 100 / (2n) standing out by depth each.
std::vector<DesignRun> steps(int n, double depth, int edge) {
    Pen p;
    // The rising steps fill y from 0 to 50 and the falling steps fill 50 to 100. For n = 4 and
    // depth 4, the outline reaches x = 16 at y = 50.
    double rise = 50.0 / n;
    double x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        y += rise;
        if (edge == 1) {
            // Edge 1: a vertical to 40% below the step's top, then a slant out to the outer
            // corner.
            p.line(x, y - rise * 0.4);
            p.line(x + depth, y);
        } else if (edge == 2) {
            p.line(x, y - rise * 0.5);
            // Edge 2: the arc about (x + depth, y - rise / 2) starts at the pen, (x, y - rise /
            // 2), and ends depth higher on x + depth. The line after it finishes the step at y.
            p.arc(x + depth, y - rise * 0.5, depth, 180, 90);
            p.line(x + depth, y + 0.0);
        } else {
            p.line(x, y);
            p.line(x + depth, y);
        }
        x += depth;
    }
    // The falling half mirrors the rise with square steps, each a vertical to y then a move in by
    // depth. It ends at (0, 100).
    for (int i = 0; i < n; ++i) {
        y = 50 + rise * (i + 1);
        p.line(x, y);
        x -= depth;
        p.line(x, y);
    }
    return p.finish();
}

// A rectangular tongue from y0 to y1 standing out by d, with chamfers of c.
std::vector<DesignRun> tongue(double y0, double y1, double d, double c) {
    Pen p;
    // With c = 0 the chamfer points coincide and line drops them, so the tongue is a plain
    // rectangle.
    p.line(0, y0);
    p.line(d - c, y0);
    p.line(d, y0 + c);
    p.line(d, y1 - c);
    p.line(d - c, y1);
    p.line(0, y1);
    return p.finish();
}

// A wave of n periods of amplitude a about the side x = a.
std::vector<DesignRun> wave(int n, double a) {
    Pen p;
    // The base line sits at x = a. Each period bulges out to 2a, crosses back at mid-period, then
    // dips to 0 and returns to a.
    p.line(a, 0);
    for (int i = 0; i < n; ++i) {
        double y0 = 100.0 * i / n, h = 100.0 / n;
        p.curve(2 * a, y0 + h * 0.2, 2 * a, y0 + h * 0.3, a, y0 + h * 0.5);
        p.curve(0, y0 + h * 0.7, 0, y0 + h * 0.8, a, y0 + h);
    }
    return p.finish();
}

// An irregular polyline or curve, the same in every run of the generator.
std::vector<DesignRun> irregular(uint32_t seed, int points, double depth, bool curved) {
    Sequence random(seed);
    Pen p;
    for (int i = 1; i < points; ++i) {
        // Interior vertices are spread evenly in y with a jitter of plus or minus 25 / points.
        // points = 14 gives about 1.79.
        double y = 100.0 * i / points + (random.next() - 0.5) * 50.0 / points;
        // x lies between 0.2 * depth and depth.
        double x = depth * (0.2 + 0.8 * random.next());
        if (curved) {
            Vector2D from = p.at();
            // The first handle moves up to depth / 2 sideways from the previous vertex, a third of
            // the way along in y. The second handle sits above the new vertex at x. The order of
            // next() calls fixes the shape, so reordering them changes the design for the same
            // seed.
            p.curve(from.x + depth * (random.next() - 0.5), from.y + (y - from.y) / 3, x,
                    y - (y - from.y) / 3, x, y);
        } else {
            p.line(x, y);
        }
    }
    return p.finish();
}

}  // namespace

std::vector<ProfileDesign> bevelProfileDesigns() {
    std::vector<ProfileDesign> d;
    // Each design's runs are moved into its entry; entries keep the order of these calls.
    auto add = [&d](const char* name, std::vector<DesignRun> runs) {
        d.push_back(ProfileDesign{name, std::move(runs)});
    };

    add("Basic, Flat Sides", Pen().finish());
    add("Basic, Highlight Edges", chamfer(2, true));
    {
        Pen p;
        // Front bead about (0, 6) from the origin, then a matching bead from y = 88 to 100.
        p.arc(0, 6, 6, -90, 90);
        bead(p, 0, 88, 6);
        add("Bead, Double Edge", p.finish());
    }
    {
        Pen p;
        bead(p, 0, 38, 12);
        add("Bead, Medium", p.finish());
    }
    {
        Pen p;
        bead(p, 0, 44, 6);
        add("Bead, Small", p.finish());
    }
    add("Bevel, Small Front", chamfer(5, false));
    add("Bevel, Small", chamfer(5, true));
    add("Bevel, Medium Front", chamfer(10, false));
    add("Bevel, Medium", chamfer(10, true));
    add("Bevel, Large Front", chamfer(20, false));
    add("Bevel, Large", chamfer(20, true));
    {
        Pen p;
        p.line(30, 12);
        p.line(30, 88);
        add("Bevel, Power", p.finish());
    }
    {
        Pen p;
        p.line(30, 12);
        groove(p, 30, 35, 4);
        groove(p, 30, 65, 4);
        p.line(30, 88);
        add("Bevel, Power Grooves", p.finish());
    }
    {
        Pen p;
        p.line(15, 5);
        p.line(15, 95);
        add("Bevel, Flat", p.finish());
    }
    {
        Pen p;
        p.line(20, 3);
        p.line(20, 97);
        add("Bevel, Flatter", p.finish());
    }
    {
        Pen p;
        p.line(10, 10);
        vGroove(p, 10, 50, 10, 5);
        p.line(10, 90);
        add("Bevel with In-Point", p.finish());
    }
    {
        Pen p;
        p.line(10, 10);
        p.line(10, 45);
        p.line(15, 50);
        p.line(10, 55);
        p.line(10, 90);
        add("Bevel with Point", p.finish());
    }
    {
        Pen p;
        // A concave quarter about (10, 0) from the origin to (10, 10); the back arc about (10,
        // 100) runs from (10, 90) to (0, 100).
        p.arc(10, 0, 10, 180, 90);
        p.line(10, 90);
        p.arc(10, 100, 10, 270, 180);
        add("Bevel with Scoop", p.finish());
    }
    {
        Pen p;
        p.curve(35, 0, 35, 100, 0, 100);
        add("Bowl, Crescent", p.finish());
    }
    {
        Pen p;
        p.line(25, 0);
        p.line(25, 20);
        p.curve(25, 30, 20, 35, 10, 35);
        p.line(10, 100);
        add("Bowl, L", p.finish());
    }
    {
        Pen p;
        p.line(10, 0);
        p.line(10, 40);
        p.line(25, 40);
        p.line(25, 60);
        p.line(10, 60);
        p.line(10, 100);
        add("Bowl, T", p.finish());
    }
    {
        Pen p;
        p.curve(25, 5, 30, 55, 14, 80);
        p.line(6, 92);
        add("Bulb, Holiday", p.finish());
    }
    {
        Pen p;
        // The arc stops at 77 degrees, near (7.9, 69.1), before the straight neck to (8, 100).
        p.arc(0, 35, 35, -90, 77);
        p.line(8, 100);
        add("Bulb, Light", p.finish());
    }
    add("Chiseled", point(100, 15));
    {
        Pen p;
        p.line(12, 40);
        p.line(12, 60);
        add("Chiseled, Beveled", p.finish());
    }
    {
        Pen p;
        p.line(12, 25);
        p.line(4, 50);
        p.line(12, 75);
        add("Chiseled, Double", p.finish());
    }
    // Each lip size draws a square lip, then a slant to (lip + 12, 50); finish slants back to (0,
    // 100).
    for (auto lip :
         {std::make_pair("Chiseled, Small Lip", 4.0), std::make_pair("Chiseled, Medium Lip", 8.0),
          std::make_pair("Chiseled, Large Lip", 14.0)}) {
        Pen p;
        p.line(lip.second, 0);
        p.line(lip.second, lip.second);
        p.line(lip.second + 12, 50);
        add(lip.first, p.finish());
    }
    {
        Pen p;
        p.line(12, 40);
        p.curve(16, 46, 16, 54, 12, 60);
        add("Chiseled, Rounded", p.finish());
    }
    add("Chiseled, Steps", steps(4, 4, 0));
    {
        Pen p;
        p.line(5, 0);
        p.arc(5, 50, 50, -90, 90);
        p.line(5, 100);
        add("Circle, Rim", p.finish());
    }
    {
        Pen p;
        p.curve(20, 25, 20, 75, 0, 100);
        add("Circle, Shallow", p.finish());
    }
    {
        Pen p;
        p.line(6, 0);
        p.line(6, 5);
        p.curve(24, 28, 24, 72, 6, 95);
        p.line(6, 100);
        add("Circle, Shallow Flanged", p.finish());
    }
    {
        Pen p;
        p.line(15, 0);
        p.curve(0, 30, 0, 70, 15, 100);
        add("Circle, Shallow Scooped", p.finish());
    }
    {
        Pen p;
        // Two identical tiers at y = 0 and y = 40, each set in at x = 10 and then out at x = 20.
        for (double y : {0.0, 40.0}) {
            p.line(10, y);
            p.line(10, y + 20);
            p.line(20, y + 20);
            p.line(20, y + 40);
        }
        p.line(10, 80);
        p.line(10, 100);
        add("Constructionist 1", p.finish());
    }
    {
        Pen p;
        p.line(20, 0);
        p.line(20, 15);
        p.line(8, 15);
        p.line(8, 45);
        p.line(20, 45);
        p.line(20, 55);
        p.line(8, 55);
        p.line(8, 85);
        p.line(20, 85);
        p.line(20, 100);
        add("Constructionist 2", p.finish());
    }
    add("Corrugated", wave(8, 2));
    {
        Pen p;
        p.line(6, 6);
        p.line(6, 20);
        p.line(12, 26);
        p.line(12, 74);
        p.line(6, 80);
        p.line(6, 94);
        add("Deco 1", p.finish());
    }
    {
        Pen p;
        p.line(8, 0);
        p.line(8, 12);
        p.line(16, 12);
        vGroove(p, 16, 35, 6, 4);
        vGroove(p, 16, 50, 6, 4);
        vGroove(p, 16, 65, 6, 4);
        p.line(16, 88);
        p.line(8, 88);
        p.line(8, 100);
        add("Deco 2", p.finish());
    }
    add("Fins, Thin", fins(8, 2, 8, false));
    add("Fins, Thin Stepped", fins(8, 2, 12, true));
    add("Fins, Medium", fins(5, 4, 12, false));
    add("Fins, Medium Stepped", fins(5, 4, 16, true));
    add("Fins, Large", fins(3, 8, 18, false));
    add("Fins, Large Stepped", fins(3, 8, 24, true));
    {
        Pen p;
        p.curve(0, 60, 5, 100, 25, 100);
        add("Flare, Curved", p.finish());
    }
    {
        Pen p;
        p.line(25, 100);
        add("Flare, Straight", p.finish());
    }
    {
        Pen p;
        p.line(10, 10);
        for (double y : {30.0, 50.0, 70.0}) vGroove(p, 10, y, 8, 5);
        p.line(10, 90);
        add("Grooves, Beveled", p.finish());
    }
    {
        Pen p;
        p.line(6, 0);
        for (int i = 1; i <= 5; ++i) groove(p, 6, 100.0 * i / 6, 3);
        p.line(6, 100);
        add("Grooves, Small", p.finish());
    }
    {
        Pen p;
        p.line(10, 0);
        for (int i = 1; i <= 3; ++i) groove(p, 10, 25.0 * i, 7);
        p.line(10, 100);
        add("Grooves, Large", p.finish());
    }
    {
        Pen p;
        p.line(10, 0);
        for (int i = 1; i <= 3; ++i) {
            double y = 25.0 * i;
            p.line(10, y - 5);
            p.line(6, y - 5);
            p.line(6, y + 5);
            p.line(10, y + 5);
        }
        p.line(10, 100);
        add("Grooves, 3 Inlaid", p.finish());
    }
    {
        Pen p;
        p.line(8, 0);
        // The arc about (8, 10) starts at the pen, (8, 0), and ends at (8, 20) before the line
        // back to (0, 25).
        p.arc(8, 10, 10, -90, 90);
        p.line(0, 25);
        add("Halo", p.finish());
    }
    {
        Pen p;
        // The handle at y = -4 lies below the front edge to round the top of the lobe.
        p.curve(20, -4, 28, 16, 14, 28);
        p.curve(28, 38, 26, 62, 0, 100);
        add("Heart", p.finish());
    }
    {
        Pen p;
        p.curve(20, -4, 28, 16, 14, 28);
        p.curve(28, 38, 26, 62, 12, 85);
        p.line(12, 100);
        add("Heart, Clipped", p.finish());
    }
    {
        Pen p;
        p.line(8, 0);
        p.line(8, 100);
        add("Outline", p.finish());
    }
    {
        Pen p;
        p.line(15, 0);
        p.line(15, 100);
        add("Outline, Box", p.finish());
    }
    {
        Pen p;
        p.line(15, 0);
        p.line(15, 30);
        p.line(10, 35);
        p.line(10, 65);
        p.line(15, 70);
        p.line(15, 100);
        add("Outline, Pressed Box", p.finish());
    }
    {
        Pen p;
        p.line(10, 0);
        p.arc(10, 5, 5, -90, 0);
        p.line(15, 95);
        p.arc(10, 95, 5, 0, 90);
        add("Outline, Rounded Box", p.finish());
    }
    {
        Pen p;
        // The gap of 3 at each end lets an arc of radius 47 about (0, 50) run from (0, 3) to (0,
        // 97).
        p.line(0, 3);
        p.arc(0, 50, 47, -90, 90);
        add("Pipe, Full", p.finish());
    }
    for (auto piping :
         {std::make_pair("Piping, Small", 4.0), std::make_pair("Piping, Large", 9.0)}) {
        double r = piping.second;
        // A round cord laid on a narrow lip at each edge.
        Pen p;
        // Both cords sit on the lip at x = 2 and stand out to 2 + r; the second spans 100 - 2r to
        // 100.
        p.line(2, 0);
        p.arc(2, r, r, -90, 90);
        p.line(2, 100 - 2 * r);
        p.arc(2, 100 - r, r, -90, 90);
        add(piping.first, p.finish());
    }
    add("Pleats, 2", pleats(2, 12));
    add("Pleats, 3", pleats(3, 12));
    add("Pleats, 4", pleats(4, 10));
    add("Pleats, 10", pleats(10, 6));
    add("Point, Small", point(20, 8));
    add("Point, Medium", point(40, 15));
    add("Point, Wide", point(80, 15));
    add("Point, Full", point(100, 25));
    // The groove is on x = 10 to match the radius, so it lies on the straight middle side.
    add("Round & Grooved", rounded(10, true, [](Pen& p) { groove(p, 10, 50, 5); }));
    add("Round Edges, Small", rounded(5, true, nullptr));
    add("Round Edges, Large", rounded(15, true, nullptr));
    add("Round Edges + 3 Grooves", rounded(8, true, [](Pen& p) {
            for (double y : {30.0, 50.0, 70.0}) groove(p, 8, y, 3);
        }));
    {
        Pen p;
        // Each rim is a half circle of radius 10. The middle stands out only to x = 4 between y =
        // 20 and y = 80.
        p.arc(0, 10, 10, -90, 90);
        p.line(4, 20);
        p.line(4, 80);
        p.line(0, 80);
        p.arc(0, 90, 10, -90, 90);
        add("Round, Bubble Rims", p.finish());
    }
    add("Round, Bumper", rounded(25, true, nullptr));
    {
        Pen p;
        // Two beads of radius 5 at each end: the front pair covers 0 to 20 and the back pair 80 to
        // 100.
        bead(p, 0, 0, 5);
        bead(p, 0, 10, 5);
        p.line(0, 80);
        bead(p, 0, 80, 5);
        bead(p, 0, 90, 5);
        add("Round, Butterfly Rims", p.finish());
    }
    {
        Pen p;
        p.arc(0, 25, 25, -90, 90);
        p.arc(0, 75, 25, -90, 90);
        add("Round, Double", p.finish());
    }
    {
        Pen p;
        p.arc(0, 25, 25, -90, 0);
        p.line(25, 100);
        add("Round, Half", p.finish());
    }
    {
        Pen p;
        // Stopping at 75 degrees, near (7.8, 59.0), leaves the cap's underside to the line to (8,
        // 100).
        p.arc(0, 30, 30, -90, 75);
        p.line(8, 100);
        add("Round, Mushroom Cap", p.finish());
    }
    {
        Pen p;
        p.curve(16.5, 0, 30, 44.8, 30, 100);
        add("Round, Quarter", p.finish());
    }
    add("Scallops, 2 Point", scallops(2, 15));
    add("Scallops, 3 Point", scallops(3, 15));
    {
        Pen p;
        p.line(25, 0);
        p.curve(5, 30, 5, 70, 25, 100);
        add("Scoop, Full", p.finish());
    }
    {
        Pen p;
        // A concave quarter about (25, 0) from the origin to (25, 25), then straight to the back.
        p.arc(25, 0, 25, 180, 90);
        p.line(25, 100);
        add("Scoop, Half", p.finish());
    }
    add("Semicircle", semicircle(0, 0));
    add("Semicircle, 4 Stripe", semicircle(4, 2.5));
    add("Semicircle, 6 Stripe", semicircle(6, 2));
    add("Semicircle, Grooved", semicircle(1, 8));
    {
        Pen p;
        p.arc(0, 50, 50, -90, -30);
        // -30 degrees on the circle is (43.3, 25) and the curve ends at (43.3, 75), the circle's
        // 30-degree point, so the last arc starts on the circle.
        p.curve(30, 35, 30, 65, 43.3, 75);
        p.arc(0, 50, 50, 30, 90);
        add("Semicircle, Scooped", p.finish());
    }
    add("Shrinkwrap", rounded(1.5, true, nullptr));
    add("Star, Overhang", star(5, 18, 6));
    add("Star, Overhanging", star(4, 22, 9));
    add("Star, Shallow", star(6, 8, 0));
    add("Star, Sharp", star(5, 20, 0));
    add("Steps", steps(5, 4, 0));
    // The fixed seed keeps the design the same in every run; another seed gives another shape.
    add("Thrashed", irregular(1791, 14, 12, false));
    add("Threads", star(12, 4, 3));
    add("Tiers, Beveled", steps(3, 6, 1));
    add("Tiers, Rounded", steps(3, 6, 2));
    add("Tongue, Beveled", tongue(35, 65, 12, 4));
    add("Tongue, Small", tongue(40, 60, 8, 0));
    add("Tongue, Large", tongue(30, 70, 16, 0));
    {
        Pen p;
        p.curve(25, 10, 25, 40, 12, 50);
        p.curve(0, 60, 0, 90, 0, 100);
        add("VexCave", p.finish());
    }
    {
        Pen p;
        p.curve(25, 10, 25, 40, 12, 50);
        p.curve(0, 60, 0, 80, 10, 92);
        p.line(6, 100);
        add("VexCave, Pouting", p.finish());
    }
    // Curved irregular design with 8 interior vertices up to 20 out.
    add("Wacko", irregular(4711, 9, 20, true));
    add("Wavey", wave(3, 8));
    return d;
}
