/*
 * Builds the primitive outlines of ProfileI::setPrimitiveShape as one shape centred on the origin.
 * Arches, lathe outlines and the side outline are put together run by run from straight polylines
 * and cubic Bezier runs whose ends are flagged as attached to their neighbours. Rectangles,
 * ellipses, hexagons, stars and plus signs instead set the shape's parametric type, size and
 * parameters, generate it, and then turn it into ordinary custom runs. Each known kind ends with
 * the shape's closure recomputed.
 */
#include "extrusion/profiles/primitive_outlines.h"

namespace {

// The arch's quarter arcs span the full height h, so their vertical handles are h * kKappa long:
// for h = 2 the first handle sits at y = -1 + 1.105 = 0.105.
constexpr double kKappa = 0.55228474983;  // handle length of a quarter ellipse
constexpr int kJoined = kAttachedHead | kAttachedTail;

Curve2& addRun(CompositeCurve2& shape, int kind, int flags) {
    shape.runs.append(Curve2());
    // The run's kind and flags are set through the array's element, so they land on the stored run
    // and not on the appended temporary.
    Curve2& run = shape.runs[shape.runs.count - 1];
    run.setKind(kind);
    run.setFlags(flags);
    return run;
}

void addLine(CompositeCurve2& shape, std::initializer_list<Vector2D> points) {
    Curve2& run = addRun(shape, kCurveLinear, kJoined);
    for (const Vector2D& p : points) run.appendAnchor(p);
}

void addCubic(CompositeCurve2& shape, Vector2D a, Vector2D h1, Vector2D h2, Vector2D b) {
    Curve2& run = addRun(shape, kCurveBezier, kJoined);
    run.appendAnchor(a);
    run.appendPoint(curvePointAt(h1, kHandleFixed));
    run.appendPoint(curvePointAt(h2, kHandleFixed));
    run.appendAnchor(b);
}

// A parametric shape generated once and kept as plain runs.
void generated(CompositeCurve2& shape, int type, double w, double h,
               std::initializer_list<double> params) {
    // Type, size and parameters must all be in place before generateShape reads them; params fills
    // the parameter slots from index 0.
    shape.shapeType = type;
    shape.shapeWidth = w;
    shape.shapeHeight = h;
    int i = 0;
    for (double p : params) shape.params[i++] = p;
    shape.generateShape();
    shape.makeCustom();
}

}  // namespace

bool buildPrimitiveOutline(CompositeCurve2& shape, int kind, double w, double h) {
    shape.clearRuns();
    // Half extents: a width of 10 and a height of 4 put the ends at x = ±5 and y = ±2.
    double x = w / 2, y = h / 2;
    switch (static_cast<PrimitiveOutline>(kind)) {
        case PrimitiveOutline::Arch:
            // Two cubic quarters go from the left foot (-x,-y) up to the apex (0,y) and down to
            // the right foot (x,-y); the base between the feet stays open.
            addCubic(shape, {-x, -y}, {-x, -y + h * kKappa}, {-x * kKappa, y}, {0, y});
            addCubic(shape, {0, y}, {x * kKappa, y}, {x, -y + h * kKappa}, {x, -y});
            break;
        case PrimitiveOutline::LathePlain:
            addLine(shape, {{0, -y}, {x, -y}, {x, y}, {0, y}});
            break;
        case PrimitiveOutline::LatheRounded:
            addLine(shape, {{0, -y}, {x * 0.75, -y}});
            // The straight runs end at x * 0.75 and the bulge's handles reach x * 1.25 at heights
            // ±y/2: with x = 4 the ends sit at 3 and the handles at 5, so the side swells outward.
            addCubic(shape, {x * 0.75, -y}, {x * 1.25, -y / 2}, {x * 1.25, y / 2}, {x * 0.75, y});
            addLine(shape, {{x * 0.75, y}, {0, y}});
            break;
        case PrimitiveOutline::Rectangle:
            generated(shape, kShapeRect, w, h, {});
            break;
        case PrimitiveOutline::Ellipse:
            generated(shape, kShapeEllipse, w, h, {});
            break;
        case PrimitiveOutline::SideOutline:
            addLine(shape, {{-x, y}, {-x, -y}, {x, -y}, {x, y}});
            break;
        case PrimitiveOutline::Hexagon:
            generated(shape, kShapePoly, w, h, {6});
            break;
        case PrimitiveOutline::Star:
            generated(shape, kShapeStar, w, h, {5, 0.66666667, 0, 0});
            break;
        case PrimitiveOutline::Plus:
            generated(shape, kShapePlus, w, h, {0.666667, 0.666667, 0.5, 0.5});
            break;
        default:
            return false;
    }
    // An unknown kind returns before this, leaving the shape cleared and its closure not
    // recomputed.
    shape.updateClosure();
    return true;
}
