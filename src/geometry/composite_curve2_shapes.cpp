// The outlines of the parametric shape types and the builders of the
// library profiles.
#include <cmath>
#include <utility>

#include "geometry/composite_curve2.h"

namespace {

// Multiplies an angle in degrees to give the radians that std::sin and std::cos take, as in Polar,
// star's handles and generateShape's rotation.
constexpr double kDegrees = 0.01745329278;  // degrees to radians
constexpr double kKappa = 0.55228474983;    // handle length of a quarter ellipse
// Places a handle one third of the way along an arc or a bulge.
constexpr double kThird = 0.3333333333;

// A count taken from a stored parameter: truncated toward zero after being
// held to the range its slider offers (a value read from a file may be
// anything, NaN included).
int countFrom(double value, int low, int high) {
    // Written as a negated comparison so that NaN, which fails every comparison, lands on low
    // rather than reaching the cast. Example: 7.9 in [3, 20] gives 7, and 25 gives 20.
    if (!(value >= low)) return low;
    if (value > high) return high;
    return static_cast<int>(value);
}

// Builds runs into a list.
class OutlineBuilder {
public:
    // The builder keeps only a reference, so each run it starts is appended straight into the
    // caller's list.
    explicit OutlineBuilder(GrowArray<Curve2>& runs) : runs_(runs) {}

    // Starts a run of that kind and flags.
    Curve2& run(int kind, int flags) {
        // The run is taken from the list's last slot after the append. Every caller here fills one
        // run completely before it starts the next.
        runs_.append(Curve2());
        Curve2& r = runs_[runs_.count - 1];
        r.setKind(kind);
        r.setFlags(flags);
        return r;
    }

    // Points default to anchors, and callers pass kHandleFixed explicitly for the two inner
    // control points of a cubic.
    static void add(Curve2& r, double x, double y, int16_t type = kAnchor) {
        r.appendPoint(curvePointAt(Vector2D(x, y), type));
    }
    static void add(Curve2& r, const Vector2D& p, int16_t type = kAnchor) {
        r.appendPoint(curvePointAt(p, type));
    }

private:
    GrowArray<Curve2>& runs_;
};

// Marks every run of an outline made of several runs (round rectangle, ellipse, star with handles,
// gear), so each run is attached to its neighbours. Single-run polylines use kCurveClosed instead.
constexpr int kBothEnds = kAttachedHead | kAttachedTail;

// The point (0, rho) turned by a degrees counter-clockwise, its x then
// scaled by w/h.
struct Polar {
    // Radii are given on the height's scale, so multiplying x by w/h stretches a circle of
    // diameter h across a w-by-h box.
    double widthOverHeight;
    Vector2D operator()(double a, double rho) const {
        // Example: a = 90 and rho = 1 give (-w/h, about 0), so 90 degrees points to the left and 0
        // degrees points straight up.
        double r = a * kDegrees;
        return {-rho * std::sin(r) * widthOverHeight, rho * std::cos(r)};
    }
};

// Builds a closed polyline centred on the origin. It starts and ends at the lower-left corner, so
// the last point repeats the first, and it goes up the left side and then clockwise. The signs of
// w and h are used as given.
void rectangle(GrowArray<Curve2>& runs, double w, double h) {
    OutlineBuilder b(runs);
    Curve2& r = b.run(kCurveLinear, kCurveClosed);
    b.add(r, -w / 2, -h / 2);
    b.add(r, -w / 2, h / 2);
    b.add(r, w / 2, h / 2);
    b.add(r, w / 2, -h / 2);
    b.add(r, -w / 2, -h / 2);
}

void roundRectangle(GrowArray<Curve2>& runs, double width, double height, double p0) {
    double w = std::fabs(width), h = std::fabs(height);
    // The radius is p0 times the longer side, capped at half the shorter side. Example: w = 100, h
    // = 40 and p0 = 0.3 give 30, which is capped to 20, so hy = 0 and the vertical edges are
    // skipped.
    double r = p0 * std::fmax(w, h);
    if (r > std::fmin(w, h) / 2) r = std::fmin(w, h) / 2;
    // A radius of zero, a negative radius or NaN falls back to the plain rectangle, which is built
    // from the absolute sizes.
    if (!(r > 0.0)) {
        rectangle(runs, w, h);
        return;
    }
    // hx and hy are the half-lengths of the straight parts, and kr is the handle length of a
    // quarter-circle of radius r.
    double kr = r * kKappa, hx = (w - 2 * r) / 2, hy = (h - 2 * r) / 2;
    OutlineBuilder b(runs);
    auto arc = [&](Vector2D p0, Vector2D p1, Vector2D p2, Vector2D p3) {
        Curve2& c = b.run(kCurveBezier, kBothEnds);
        b.add(c, p0);
        b.add(c, p1, kHandleFixed);
        b.add(c, p2, kHandleFixed);
        b.add(c, p3);
    };
    auto line = [&](Vector2D p0, Vector2D p1) {
        Curve2& c = b.run(kCurveLinear, kBothEnds);
        b.add(c, p0);
        b.add(c, p1);
    };
    // Runs go clockwise from the left end of the top-left corner, alternating corner arc and edge.
    // An edge run exists only when its half-length is positive, so a side that is fully rounded
    // has its two arcs meeting directly.
    arc({-w / 2, hy}, {-w / 2, hy + kr}, {-hx - kr, h / 2}, {-hx, h / 2});
    if (hx > 0) line({-hx, h / 2}, {hx, h / 2});
    arc({hx, h / 2}, {hx + kr, h / 2}, {w / 2, hy + kr}, {w / 2, hy});
    if (hy > 0) line({w / 2, hy}, {w / 2, -hy});
    arc({w / 2, -hy}, {w / 2, -hy - kr}, {hx + kr, -h / 2}, {hx, -h / 2});
    if (hx > 0) line({hx, -h / 2}, {-hx, -h / 2});
    arc({-hx, -h / 2}, {-hx - kr, -h / 2}, {-w / 2, -hy - kr}, {-w / 2, -hy});
    if (hy > 0) line({-w / 2, -hy}, {-w / 2, hy});
}

void ellipse(GrowArray<Curve2>& runs, double w, double h) {
    // Draws four cubic quarters, starting at the top and running clockwise. Each has handles of
    // kappa times its radius, and each quarter ends where the next one begins. Circle and ellipse
    // both come here with w and h as given.
    double rx = w / 2, ry = h / 2, kx = rx * kKappa, ky = ry * kKappa;
    OutlineBuilder b(runs);
    const Vector2D quarters[4][4] = {
        {{0, ry}, {kx, ry}, {rx, ky}, {rx, 0}},
        {{rx, 0}, {rx, -ky}, {kx, -ry}, {0, -ry}},
        {{0, -ry}, {-kx, -ry}, {-rx, -ky}, {-rx, 0}},
        {{-rx, 0}, {-rx, ky}, {-kx, ry}, {0, ry}},
    };
    for (const auto& q : quarters) {
        Curve2& c = b.run(kCurveBezier, kBothEnds);
        b.add(c, q[0]);
        b.add(c, q[1], kHandleFixed);
        b.add(c, q[2], kHandleFixed);
        b.add(c, q[3]);
    }
}

void polygon(GrowArray<Curve2>& runs, double w, double h, int n) {
    Polar polar{w / h};
    // Vertices lie on a circle of radius h/2 stretched to width w. An odd count puts a vertex at
    // the top, and an even count turns by half a step so that an edge lies flat there. Example: n
    // = 4 gives step 90 and offset 45, so the vertices sit at 45, 135, 225 and 315 degrees, an
    // axis-aligned square.
    double step = 360.0 / n;
    double offset = n % 2 == 1 ? 0.0 : step / 2;
    OutlineBuilder b(runs);
    Curve2& r = b.run(kCurveLinear, kCurveClosed);
    for (int i = 0; i < n; ++i) b.add(r, polar(i * step + offset, h / 2));
    // Repeating the first vertex closes the polyline, as in rectangle.
    b.add(r, r.point(0)->position());
}

void star(GrowArray<Curve2>& runs, double w, double h, int n, double p1, double p2, double p3) {
    Polar polar{w / h};
    // Index i alternates between tips (even i, radius h/2) and inner points (odd i), whose radius
    // shrinks by c of h/2. For p1 in [0, 1], c runs from 0.02 up to 0.92.
    int m = 2 * n;
    double step = 360.0 / m;
    double c = 0.9 * p1 + 0.02;
    auto radius = [&](int i) { return i % 2 == 0 ? h / 2 : (1 - c) * h / 2; };
    GrowArray<Vector2D> v;
    for (int i = 0; i < m; ++i) v.append(polar(i * step, radius(i)));
    // The first point is appended again so that v[j + 1] exists for the last edge.
    v.append(v[0]);
    OutlineBuilder b(runs);
    // When both handle parameters are zero or below, the star is a single open polyline through
    // the repeated vertex list, with flags 0.
    if (p2 <= 0 && p3 <= 0) {
        Curve2& r = b.run(kCurveLinear, 0);
        for (const Vector2D& p : v) b.add(r, p);
        return;
    }
    // The handles of vertex i lie on the tangent of its circle, h_i either
    // side, turned with the vertex and scaled in x like it.
    auto handle = [&](int i, double side) {
        // k wraps j + 1 == m back to vertex 0.
        int k = i % m;
        // Even vertices use p2 and odd ones use p3, each as a fraction of h/2.
        double hi = (k % 2 == 0 ? p2 : p3) * h / 2;
        // In the unrotated frame the vertex is (0, radius) and its tangent is horizontal, so the
        // handle is (side * hi, radius). It is then turned by the vertex angle and scaled in x as
        // Polar does.
        double a = k * step * kDegrees, x = side * hi, y = radius(k);
        return Vector2D((x * std::cos(a) - y * std::sin(a)) * (w / h),
                        x * std::sin(a) + y * std::cos(a));
    };
    for (int j = 0; j < m; ++j) {
        Curve2& r = b.run(kCurveBezier, kBothEnds);
        b.add(r, v[j]);
        // Each segment leaves with vertex j's handle on side -1 and arrives with vertex j+1's
        // handle on side +1. The two handles of one vertex therefore lie on opposite sides of it,
        // along the same tangent.
        b.add(r, handle(j, -1.0), kHandleFixed);
        b.add(r, handle(j + 1, 1.0), kHandleFixed);
        b.add(r, v[j + 1]);
    }
}

void plus(GrowArray<Curve2>& runs, double w, double h, const double* p) {
    // mh and mv are half the arm widths as box fractions, mapping p[0] and p[1] in [0, 1] to
    // 0.01..0.49. ox and oy shift the arms, and 0.5 centres them. Example: all four values 0.5
    // give mh = 0.25 and ox = 0, so the vertical arm spans x from -w/4 to w/4.
    double mh = (0.96 * p[0] + 0.02) / 2, mv = (0.96 * p[1] + 0.02) / 2;
    double ox = mh * (2 * p[2] - 1), oy = mv * (2 * p[3] - 1);
    double x1 = w * (mh + ox) - w / 2, x2 = w * (1 - mh + ox) - w / 2;
    double y1 = h * (mv + oy) - h / 2, y2 = h * (1 - mv + oy) - h / 2;
    OutlineBuilder b(runs);
    Curve2& r = b.run(kCurveLinear, kCurveClosed);
    // Traces twelve corners from the bottom of the vertical arm, and repeats the first at the end
    // to close the outline.
    const Vector2D points[] = {{x1, -h / 2}, {x2, -h / 2}, {x2, y1},    {w / 2, y1}, {w / 2, y2},
                               {x2, y2},     {x2, h / 2},  {x1, h / 2}, {x1, y2},    {-w / 2, y2},
                               {-w / 2, y1}, {x1, y1},     {x1, -h / 2}};
    for (const Vector2D& p : points) b.add(r, p);
}

void gear(GrowArray<Curve2>& runs, double w, double h, int n, double p1, double p2, double p3) {
    Polar polar{w / h};
    double step = 360.0 / n;
    // ta is the half-width in degrees of a tooth top (p1 of half a step), and va is that of the
    // valley floor ((1 - p2) of half a step). The valley radius cuts p3 of the outer radius away.
    // Example: n = 10, p1 = 0.5 and p2 = 0.5 give step 36, ta = 9 and va = 9.
    double ta = (step / 2) * p1, va = (step / 2) * (1 - p2);
    double outer = h / 2, inner = (h / 2) * (1 - p3);
    OutlineBuilder b(runs);
    for (int i = 0; i < n; ++i) {
        // c is the tooth centre, and v is the valley centre half a step after it.
        double c = i * step, v = c + 180.0 / n;
        // A tooth top of zero width is skipped, and the flank then starts at the tooth centre
        // itself.
        if (p1 > 0) {
            Curve2& r = b.run(kCurveBezier, kBothEnds);
            b.add(r, polar(c - ta, outer));
            // The two handles sit a third of the way in from each end of the top, on the same
            // circle.
            b.add(r, polar(c - ta * kThird, outer), kHandleFixed);
            b.add(r, polar(c + ta * kThird, outer), kHandleFixed);
            b.add(r, polar(c + ta, outer));
        }
        Curve2& flank = b.run(kCurveLinear, kBothEnds);
        b.add(flank, polar(c + ta, outer));
        b.add(flank, polar(v - va, inner));
        // p2 of 1 or more leaves no valley floor run, so the valley is pointed.
        if (p2 < 1) {
            Curve2& r = b.run(kCurveBezier, kBothEnds);
            b.add(r, polar(v - va, inner));
            b.add(r, polar(v - va * kThird, inner), kHandleFixed);
            b.add(r, polar(v + va * kThird, inner), kHandleFixed);
            b.add(r, polar(v + va, inner));
        }
        Curve2& back = b.run(kCurveLinear, kBothEnds);
        b.add(back, polar(v + va, inner));
        // The last flank ends exactly on the outline's first point.
        if (i == n - 1)
            b.add(back, runs[0].point(0)->position());
        else
            b.add(back, polar((i + 1) * step - ta, outer));
    }
}

}  // namespace

void CompositeCurve2::generateShape() {
    // The shape is built into a separate object, so the current runs are untouched until the move
    // at the end.
    CompositeCurve2 fresh;
    GrowArray<Curve2>& out = fresh.runs;
    double w = shapeWidth, h = shapeHeight;
    // A width or height of zero, a negative value or NaN yields one default-constructed run
    // instead of an outline, and closure is not recomputed.
    if (!(w > 0) || !(h > 0)) {
        out.append(Curve2());
    } else {
        // Types not listed here fall back to the rectangle.
        switch (shapeType) {
            case kShapeRoundRect:
                roundRectangle(out, w, h, params[0]);
                break;
            case kShapeCircle:
            case kShapeEllipse:
                ellipse(out, w, h);
                break;
            case kShapePoly:
                polygon(out, w, h, countFrom(params[0], kMinPolySides, kMaxPolySides));
                break;
            case kShapeStar:
                star(out, w, h, countFrom(params[0], kMinStarPoints, kMaxStarPoints), params[1],
                     params[2], params[3]);
                break;
            case kShapePlus:
                plus(out, w, h, params);
                break;
            case kShapeGear:
                gear(out, w, h, countFrom(params[0], kMinGearTeeth, kMaxGearTeeth), params[1],
                     params[2], params[3]);
                break;
            default:
                rectangle(out, w, h);
                break;
        }
        // Closure is derived on the new object so that its kShapeClosed bit can be copied below.
        fresh.updateClosure();
    }
    // Shapes are built around the origin. Each point is turned by rotAngle degrees about the
    // origin and then moved by the shape position, and each run's length is updated once its
    // points are final.
    double a = rotAngle * kDegrees, cs = std::cos(a), sn = std::sin(a);
    for (Curve2& run : out) {
        for (int i = 0; i < run.pointCount(); ++i) {
            CurvePoint* p = run.point(i);
            double x = p->x * cs - p->y * sn, y = p->x * sn + p->y * cs;
            p->x = x + shapeX;
            p->y = y + shapeY;
        }
        run.updateLength();
    }
    runs = std::move(out);
    // Only the kShapeClosed bit comes from the new object, and the other bits of closed keep their
    // current values.
    closed = (closed & ~kShapeClosed) | (fresh.closed & kShapeClosed);
}

// Replaces the runs with one open cubic. When a < b the cubic goes up the y axis from (0, 0) to
// (0, b), bulging right with handles at x = a and at thirds of the height. Otherwise it spans x
// from -a/2 to a/2 with its middle control points at height b.
void CompositeCurve2::buildBulge(double a, double b) {
    clearRuns();
    OutlineBuilder builder(runs);
    Curve2& r = builder.run(kCurveBezier, 0);
    if (a < b) {
        builder.add(r, 0, 0);
        builder.add(r, a, b * kThird, kHandleFixed);
        builder.add(r, a, b * 0.6666666667, kHandleFixed);
        builder.add(r, 0, b);
    } else {
        builder.add(r, -a / 2, 0);
        builder.add(r, -a * 0.16666667, b);
        builder.add(r, a * 0.16666667, b);
        builder.add(r, a / 2, 0);
    }
    r.updateLength();
    updateClosure();
}

// Builds a line centred on the origin: of length b along y when a is zero and b is positive, and
// otherwise of length a along x. The curved form is a cubic with its inner points a third of the
// way in from each end, so it traces the same straight line.
void CompositeCurve2::buildLine(double a, double b, bool curved) {
    clearRuns();
    OutlineBuilder builder(runs);
    bool vertical = a == 0 && b > 0;
    Curve2& r = builder.run(curved ? kCurveBezier : kCurveLinear, 0);
    if (curved && vertical) {
        builder.add(r, 0, -b / 2);
        builder.add(r, 0, -b * 0.16666667, kHandleFixed);
        builder.add(r, 0, b * 0.16666667, kHandleFixed);
        builder.add(r, 0, b / 2);
    } else if (curved) {
        builder.add(r, -a / 2, 0);
        builder.add(r, -a * 0.16666667, 0);
        builder.add(r, a * 0.16666667, 0);
        builder.add(r, a / 2, 0);
    } else if (vertical) {
        builder.add(r, 0, -b / 2);
        builder.add(r, 0, b / 2);
    } else {
        builder.add(r, -a / 2, 0);
        builder.add(r, a / 2, 0);
    }
    r.updateLength();
    updateClosure();
}

// Builds an isosceles triangle with its apex at top centre and its base at y = -b/2, closed by
// repeating the apex.
void CompositeCurve2::buildTriangle(double a, double b) {
    clearRuns();
    OutlineBuilder builder(runs);
    Curve2& r = builder.run(kCurveLinear, kCurveClosed);
    builder.add(r, 0, b / 2);
    builder.add(r, a / 2, -b / 2);
    builder.add(r, -a / 2, -b / 2);
    builder.add(r, 0, b / 2);
    r.updateLength();
    updateClosure();
}
