/*
 * Edits the outline of one profile in place for the interactive editor: selection, hit tests,
 * splitting, pen and sketch input, deletion and reorganisation of shapes. Point queries read the
 * outline's shapes directly. Curve hit tests read flattened loops, whose part numbers map back to
 * shape indexes; hitTestOutline asks the profile for a fine flattening of its own, while the
 * rectangle tests read the Preview2D level. Some methods call the profile's outlineEdited
 * themselves, but others, such as removeShape, transformOutline, joinEndPoints and the pen and
 * sketch input, do not, and after those the caller must call it before flattened loops reflect the
 * change. A profile without an outline is edited through a private empty outline.
 */
#include "extrusion/profiles/profile_editing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "extrusion/profiles/profile.h"
#include "geometry/bezier_fit.h"
#include "geometry/composite_curve2.h"
#include "geometry/shape2_db.h"

namespace {

// The tolerance and corner angle of the outline the hit test flattens.
constexpr double kHitTolerance = 0.1;
constexpr double kHitCornerAngle = 40.0;
// Two points coincide below this squared distance.
constexpr double kCoincide = 0.00001;

bool isParametric(const CompositeCurve2& shape) {
    // Parametric shapes are regenerated from their type and parameters, so the point-level queries
    // and edits below skip their points.
    return shape.shapeType != kShapeCustom;
}

bool inside(const CurvePoint& p, const Vector2D& lower, const Vector2D& upper) {
    return lower.x <= p.x && p.x <= upper.x && lower.y <= p.y && p.y <= upper.y;
}

bool coincide(const CurvePoint& a, const CurvePoint& b) {
    double dx = a.x - b.x, dy = a.y - b.y;
    // Squared distances are compared: 0.00001 is a distance of about 0.0032, so points 0.003 apart
    // coincide.
    return dx * dx + dy * dy < kCoincide;
}

// A segment of a flattened loop, with the shape it belongs to.
struct Segment {
    Vector2D a, b;
    int shape;
    int loop;
};

// The segments of every loop in order; a closed loop's last point joins its
// first.
std::vector<Segment> segmentsOf(const Shape2DB& g) {
    std::vector<Segment> out;
    GrowArray<int> indices, tex, normals;
    for (int i = 0; i < g.loopCount(); ++i) {
        int kind = 0, part = 0;
        g.readLoop(i, kind, part, indices, tex, normals);
        // The loop's part number maps to a shape index as |part| - 1: part 3 or -3 gives shape 2,
        // and part 0 gives -1, which the callers reject.
        int shape = std::abs(part) - 1;
        for (int k = 0; k + 1 < indices.count; ++k)
            out.push_back({*g.position(indices[k]), *g.position(indices[k + 1]), shape, i});
        // Only loops of three or more points get a closing segment, and only when their first and
        // last points differ; a two-point loop stays one segment.
        if (indices.count > 2) {
            const Vector2D& first = *g.position(indices[0]);
            const Vector2D& last = *g.position(indices[indices.count - 1]);
            if (first.x != last.x || first.y != last.y) out.push_back({last, first, shape, i});
        }
    }
    return out;
}

double length(const Vector2D& a, const Vector2D& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Distance from p to segment a-b, and the distance along it to the foot.
double distanceToSegment(const Vector2D& p, const Vector2D& a, const Vector2D& b, double* along) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy;
    // A zero-length segment projects onto its start. Clamping t keeps the foot on the segment: for
    // a = (0,0), b = (2,0) and p = (3,1), t = 1.5 is clamped to 1, so the foot is (2,0), along is
    // 2 and the distance is 1.
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::max(0.0, std::min(1.0, t));
    Vector2D foot(a.x + t * dx, a.y + t * dy);
    if (along != nullptr) *along = t * std::sqrt(l2);
    return length(p, foot);
}

// Whether a segment meets a rectangle (an end inside, or crossing an edge).
bool segmentMeetsRect(const Vector2D& a, const Vector2D& b, const Vector2D& lower,
                      const Vector2D& upper) {
    auto in = [&](const Vector2D& p) {
        return lower.x <= p.x && p.x <= upper.x && lower.y <= p.y && p.y <= upper.y;
    };
    // When neither end is inside, the segment can only meet the rectangle by crossing an edge,
    // which also covers a segment passing right through it.
    if (in(a) || in(b)) return true;
    const Vector2D c[4] = {lower, Vector2D(upper.x, lower.y), upper, Vector2D(lower.x, upper.y)};
    for (int i = 0; i < 4; ++i)
        if (intersectSegments(a, b, c[i], c[(i + 1) % 4], nullptr)) return true;
    return false;
}

// The anchor of a point: itself, or the anchor its handle belongs to.
CurvePoint* anchorOf(Curve2& run, int index) {
    CurvePoint* p = run.point(index);
    if (!p->isHandle()) return p;
    // In a two-point run the handle belongs to the other point.
    if (run.pointCount() == 2) return run.point(1 - index);
    // In a cubic run, handle 3k+1 follows anchor 3k and handle 3k+2 precedes anchor 3k+3, clamped
    // to the run's last point: in a four-point run, index 1 gives point 0 and index 2 gives point
    // 3.
    return index % 3 == 1 ? run.point(index - 1)
                          : run.point(std::min(index + 1, run.pointCount() - 1));
}

}  // namespace

bool intersectSegments(const Vector2D& p1, const Vector2D& p2, const Vector2D& p3,
                       const Vector2D& p4, Vector2D* out) {
    // d is the cross product of the two directions; ua and ub are the numerators of the parameters
    // along the first and the second segment.
    double d = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    double ua = (p1.y - p3.y) * (p4.x - p3.x) - (p4.y - p3.y) * (p1.x - p3.x);
    double ub = (p1.y - p3.y) * (p2.x - p1.x) - (p1.x - p3.x) * (p2.y - p1.y);
    if (d == 0) {
        if (ua != 0 && ub != 0) return false;  // parallel
        // Collinear: they meet only where their extents overlap, measured
        // along the axis on which the first segment is longer.
        bool alongX = std::fabs(p2.x - p1.x) >= std::fabs(p2.y - p1.y);
        double a0 = alongX ? p1.x : p1.y, a1 = alongX ? p2.x : p2.y;
        double b0 = alongX ? p3.x : p3.y, b1 = alongX ? p4.x : p4.y;
        if (std::max(std::min(a0, a1), std::min(b0, b1)) >
            std::min(std::max(a0, a1), std::max(b0, b1)))
            return false;
        // For collinear overlapping segments the point reported is whichever end of the second
        // segment has the smaller x: p3 = (4,0) and p4 = (1,0) give (1,0).
        if (out != nullptr) *out = p4.x < p3.x ? p4 : p3;
        return true;
    }
    ua /= d;
    ub /= d;
    // Both parameters must lie in [0,1], so touching at an end counts. Example: p1 = (0,0), p2 =
    // (2,2), p3 = (0,2), p4 = (2,0) give d = -8, ua = ub = -4 / -8 = 0.5, and the crossing (1,1).
    if (ua < 0 || ua > 1 || ub < 0 || ub > 1) return false;
    if (out != nullptr) *out = Vector2D(p1.x + ua * (p2.x - p1.x), p1.y + ua * (p2.y - p1.y));
    return true;
}

InputProfile2& ProfileEditor::outline() const {
    if (InputProfile2* own = profile_.inputProfile()) return *own;
    empty_.clear();
    return empty_;
}

const Shape2DB* ProfileEditor::previewOutline() const {
    // These loops use whatever settings the Preview2D port holds: for an outline profile with the
    // defaults, tolerance 0.1 without point modifications.
    return profile_.flattenedGeometry(DetailLevel::Preview2D);
}

int ProfileEditor::shapeIndexOf(const CompositeCurve2* shape) const {
    const auto& shapes = outline().shapes;
    // Shapes are matched by address, so the pointer must point into this outline's own array; a
    // copy of a shape gives -1.
    for (int i = 0; i < shapes.count; ++i)
        if (&shapes[i] == shape) return i;
    return -1;
}

// ------------------------------------------------------------- queries

bool ProfileEditor::hasSelectedShape() const {
    for (const CompositeCurve2& s : outline().shapes)
        if (s.selected) return true;
    return false;
}

bool ProfileEditor::allPointsSelected() const {
    for (const CompositeCurve2& s : outline().shapes) {
        // Any unselected shape gives false at once; an outline without shapes gives true.
        if (!s.selected) return false;
        // A selected parametric shape counts as fully selected, as its points are never selected
        // one by one.
        if (isParametric(s)) continue;
        for (const Curve2& run : s.runs)
            for (int i = 0; i < run.pointCount(); ++i)
                if (!run.point(i)->selected) return false;
    }
    return true;
}

bool ProfileEditor::containsShape(const CompositeCurve2* shape) const {
    return shapeIndexOf(shape) >= 0;
}

void ProfileEditor::clearSelection() {
    for (CompositeCurve2& s : outline().shapes) s.clearSelection();
}

bool ProfileEditor::selectAllPoints(GrowArray<CurvePoint*>& points, bool onlySelectedShapes) {
    bool any = false;
    for (CompositeCurve2& s : outline().shapes) {
        if (onlySelectedShapes && !s.selected) continue;
        // Every shape that is visited gets selected; the result is false only when no shape was
        // visited.
        s.selected = 1;
        if (!isParametric(s)) s.selectAllPoints(points, true);
        any = true;
    }
    return any;
}

// The second point array is not used. Selected points are gathered from every shape, selected or
// not, so a point can be returned while its shape is not.
bool ProfileEditor::collectSelectedShapes(GrowArray<CurvePoint*>& points, GrowArray<CurvePoint*>&,
                                          GrowArray<CompositeCurve2*>& shapes) {
    bool any = false;
    for (CompositeCurve2& s : outline().shapes) {
        if (s.selected) {
            shapes.append(&s);
            any = true;
        }
        for (Curve2& run : s.runs)
            for (int i = 0; i < run.pointCount(); ++i)
                if (run.point(i)->selected) {
                    points.append(run.point(i));
                    any = true;
                }
    }
    return any;
}

// ---------------------------------------------------------- hit testing

bool ProfileEditor::hitTestOutline(bool allowParametric, const Vector2D& position, double tolerance,
                                   CompositeCurve2** shapeOut, int* indexOut, double* fraction) {
    if (shapeOut != nullptr) *shapeOut = nullptr;
    if (indexOut != nullptr) *indexOut = -1;
    if (fraction != nullptr) *fraction = -1;
    const Shape2DB* g =
        profile_.flattenedOutline(true, false, false, kHitTolerance, kHitCornerAngle, nullptr);
    if (g == nullptr) return false;
    auto& shapes = outline().shapes;
    // current starts at -2, a value no segment's shape can take since the smallest is -1, so the
    // first segment always opens a new shape.
    int current = -2, hitShape = -1;
    double total = 0, upToHit = 0;
    for (const Segment& s : segmentsOf(*g)) {
        // Segments come grouped by loop; once a hit is found, the next change of shape means the
        // hit shape's loops are complete.
        if (s.shape != current) {
            if (hitShape >= 0) break;  // the hit shape's length is complete
            current = s.shape;
            total = upToHit = 0;
        }
        double segment = length(s.a, s.b);
        total += segment;
        // After the hit, the rest of the hit shape's segments only add to total.
        if (hitShape >= 0) continue;
        double along = 0;
        double distance = distanceToSegment(position, s.a, s.b, &along);
        bool eligible = s.shape >= 0 && s.shape < shapes.count &&
                        (allowParametric || !isParametric(shapes[s.shape]));
        if (distance <= tolerance && eligible) {
            hitShape = s.shape;
            // Adding the distance to the foot on the hit segment makes upToHit the arc length from
            // the shape's start to the hit.
            upToHit += along;
        } else {
            upToHit += segment;
        }
    }
    if (hitShape < 0) return false;
    if (shapeOut != nullptr) *shapeOut = &shapes[hitShape];
    if (indexOut != nullptr) *indexOut = hitShape;
    // Example: a hit in the middle of the second of two segments of length 5 gives (5 + 2.5) / 10
    // = 0.75.
    if (fraction != nullptr) *fraction = total > 0 ? upToHit / total : 0;
    return true;
}

bool ProfileEditor::shapesCrossingRect(bool allowParametric, const Vector2D& lower,
                                       const Vector2D& upper, GrowArray<CompositeCurve2*>& found,
                                       GrowArray<int>& indexes, double* fraction, bool firstOnly) {
    const Shape2DB* g = previewOutline();
    // Without Preview2D loops the result is false and fraction is left as it was.
    if (g == nullptr) return {};
    if (fraction != nullptr) *fraction = -1;
    auto& shapes = outline().shapes;
    std::vector<Segment> segments = segmentsOf(*g);
    bool taken = false;
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& s = segments[i];
        if (!segmentMeetsRect(s.a, s.b, lower, upper)) continue;
        if (s.shape < 0 || s.shape >= shapes.count) continue;
        CompositeCurve2& shape = shapes[s.shape];
        if (isParametric(shape) && !allowParametric) continue;
        bool already = false;
        // A shape already in indexes, including indexes the caller passed in, is skipped, so each
        // shape is found at most once.
        for (int k : indexes) already = already || k == s.shape;
        if (already) continue;
        // With firstOnly the scan stops at the first new shape after one has been taken.
        if (firstOnly && taken) break;
        // An open shape whose ends lie in the rectangle, or whose closing
        // line crosses it, is not taken in an outline of several loops.
        if (!shape.isClosed() && g->loopCount() > 1) {
            CurvePoint* first = shape.firstAnchor();
            CurvePoint* last = shape.lastAnchor();
            if (first != nullptr && last != nullptr &&
                (inside(*first, lower, upper) || inside(*last, lower, upper) ||
                 segmentMeetsRect(first->position(), last->position(), lower, upper)))
                continue;
        }
        // Only the first shape taken gets a fraction; upTo sums the shape's segments up to and
        // including the one meeting the rectangle, so it is measured to that segment's end.
        if (!taken && fraction != nullptr) {
            double total = 0, upTo = 0;
            for (size_t k = 0; k < segments.size(); ++k) {
                if (segments[k].shape != s.shape) continue;
                double l = length(segments[k].a, segments[k].b);
                total += l;
                // Example: a shape of four segments of length 2 that meets the rectangle on its
                // second segment gives 4 / 8 = 0.5.
                if (k <= i) upTo += l;
            }
            *fraction = total > 0 ? upTo / total : 0;
        }
        indexes.append(s.shape);
        found.append(&shape);
        taken = true;
    }
    return taken;
}

bool ProfileEditor::firstShapeCrossingRect(bool allowParametric, const Vector2D& lower,
                                           const Vector2D& upper, CompositeCurve2** shape,
                                           int* shapeIndex, double* fraction) {
    GrowArray<CompositeCurve2*> shapes;
    GrowArray<int> indexes;
    bool any = shapesCrossingRect(allowParametric, lower, upper, shapes, indexes, fraction, true);
    if (shape != nullptr) *shape = any ? shapes[0] : nullptr;
    if (shapeIndex != nullptr) *shapeIndex = any ? indexes[0] : -1;
    return any;
}

CompositeCurve2* ProfileEditor::innermostShapeAt(const Vector2D& position, double* distance) {
    if (distance != nullptr) *distance = -1;
    const Shape2DB* g = previewOutline();
    if (g == nullptr) return {};
    auto& shapes = outline().shapes;
    std::vector<int> crossings(static_cast<size_t>(shapes.count), 0);
    std::vector<double> nearest(static_cast<size_t>(shapes.count), -1);
    for (const Segment& s : segmentsOf(*g)) {
        if (s.shape < 0 || s.shape >= shapes.count) continue;
        // Half-open rule: a vertex on the ray counts for one of its two
        // edges only, and horizontal edges never cross.
        if (s.a.y == s.b.y) continue;
        // An edge counts when its ends lie on opposite sides of the ray's height; an end exactly
        // at that height counts as below it.
        if ((s.a.y > position.y) == (s.b.y > position.y)) continue;
        // x is where the edge meets the horizontal line through position: edge (0,0)-(4,4) at y =
        // 1 gives x = 1.
        double x = s.a.x + (position.y - s.a.y) * (s.b.x - s.a.x) / (s.b.y - s.a.y);
        // The ray runs toward +x, so only crossings at or to the right of the position count.
        if (x < position.x) continue;
        size_t k = static_cast<size_t>(s.shape);
        ++crossings[k];
        double d = x - position.x;
        if (nearest[k] < 0 || d < nearest[k]) nearest[k] = d;
    }
    int best = -1;
    for (int i = 0; i < shapes.count; ++i) {
        size_t k = static_cast<size_t>(i);
        // A shape with an odd number of crossings contains the point; among those, the one whose
        // boundary is nearest along the ray wins. A point at the centre of concentric circles of
        // radius 10 and 4 crosses each once, at distances 10 and 4, so the radius-4 circle is
        // chosen.
        if (crossings[k] % 2 == 1 && (best < 0 || nearest[k] < nearest[static_cast<size_t>(best)]))
            best = i;
    }
    if (best < 0) return nullptr;
    // The distance reported is measured along the ray to the chosen boundary, not the shortest
    // distance to it.
    if (distance != nullptr) *distance = nearest[static_cast<size_t>(best)];
    return &shapes[best];
}

bool ProfileEditor::pickPoint(bool allowParametric, bool skipHandles, const Vector2D& lower,
                              const Vector2D& upper, CurvePoint** pointOut, CurvePoint** anchorOut,
                              CurvePoint** joinedOut, CurvePoint** inHandleOut,
                              CurvePoint** outHandleOut, CompositeCurve2** shapeOut,
                              bool skipSelected) {
    CurvePoint* unused = nullptr;
    CompositeCurve2* unusedShape = nullptr;
    // Missing outputs are bound to one local, so the assignments below need no null checks.
    CurvePoint*& point = pointOut ? *pointOut : unused;
    CurvePoint*& anchor = anchorOut ? *anchorOut : unused;
    CurvePoint*& joined = joinedOut ? *joinedOut : unused;
    CurvePoint*& inHandle = inHandleOut ? *inHandleOut : unused;
    CurvePoint*& outHandle = outHandleOut ? *outHandleOut : unused;
    CompositeCurve2*& shape = shapeOut ? *shapeOut : unusedShape;
    point = anchor = joined = inHandle = outHandle = nullptr;
    shape = nullptr;
    InputProfile2& lines = outline();
    // Pass 0 looks only at selected shapes and pass 1 at the rest, so where shapes overlap, points
    // of a selected shape win.
    for (int pass = 0; pass < 2; ++pass) {
        for (CompositeCurve2& s : lines.shapes) {
            if ((pass == 0) != (s.selected != 0)) continue;
            if (isParametric(s) && !allowParametric) continue;
            for (int r = 0; r < s.runs.count; ++r) {
                Curve2& run = s.runs[r];
                int n = run.pointCount();
                bool bezier = run.kind() == kCurveBezier;
                for (int i = 0; i < n; ++i) {
                    CurvePoint* p = run.point(i);
                    if (skipHandles && p->isHandle()) continue;
                    if (skipSelected && p->selected) continue;
                    if (!inside(*p, lower, upper)) continue;
                    // A second handle lying on the run's end anchor is skipped so that the anchor
                    // under it is picked.
                    if (bezier && n == 4 && i == 2 && coincide(*p, *run.point(3))) continue;
                    // When both points of a two-point Bezier run coincide, only the anchor can be
                    // picked.
                    if (bezier && n == 2 && coincide(*run.point(0), *run.point(1)) &&
                        i != (run.point(0)->isHandle() ? 1 : 0))
                        continue;
                    point = p;
                    shape = &s;
                    anchor = anchorOf(run, i);
                    // The point of the neighbouring run at the anchor.
                    int a = static_cast<int>(anchor - run.point(0));
                    Curve2* neighbour = nullptr;
                    CurvePoint* candidate = nullptr;
                    if (a == 0) {
                        // The neighbour wraps around, so the run before the first is the shape's
                        // last run even in an open shape; the exact position test below decides
                        // whether the two really meet.
                        neighbour = &s.runs[(r + s.runs.count - 1) % s.runs.count];
                        candidate = neighbour->pointCount() > 0 ? neighbour->lastPoint() : nullptr;
                    } else if (a == n - 1) {
                        neighbour = &s.runs[(r + 1) % s.runs.count];
                        candidate = neighbour->pointCount() > 0 ? neighbour->point(0) : nullptr;
                    }
                    if (candidate != nullptr && candidate != anchor && !candidate->isHandle() &&
                        candidate->x == anchor->x && candidate->y == anchor->y)
                        joined = candidate;
                    // Anchors of corner type kCornerRound2 report no handles.
                    if (anchor->cornerType != kCornerRound2) {
                        inHandle = lines.findInHandle(anchor, joined);
                        outHandle = lines.findOutHandle(anchor, joined);
                    }
                    return true;
                }
            }
        }
    }
    // When no point lies in the rectangle, the first shape whose flattened curve crosses it is
    // reported through shapeOut alone; the point outputs stay null.
    return firstShapeCrossingRect(allowParametric, lower, upper, &shape, nullptr, nullptr);
}

// -------------------------------------------------------------- editing

int ProfileEditor::selectPointsInRect(GrowArray<Profile*>& profiles, GrowArray<CurvePoint*>& points,
                                      const Vector2D& lower, const Vector2D& upper, bool select,
                                      bool extend) {
    InputProfile2& lines = outline();
    // Without extend everything is deselected first, and each shape that was selected calls
    // outlineEdited, so a pure deselection still takes a fresh stamp.
    if (!extend) {
        for (CompositeCurve2& s : lines.shapes) {
            if (s.selected) profile_.outlineEdited();
            s.selected = 0;
            if (isParametric(s)) continue;
            for (Curve2& run : s.runs)
                for (int i = 0; i < run.pointCount(); ++i) run.point(i)->selected = 0;
        }
    }
    CurvePoint* first = nullptr;
    // With extend, points in the rectangle toggle; otherwise they take the value of select.
    auto treat = [&](CurvePoint* p) { p->selected = extend ? !p->selected : select; };
    for (CompositeCurve2& s : lines.shapes) {
        if (isParametric(s)) continue;
        for (Curve2& run : s.runs) {
            int n = run.pointCount();
            bool bezier = run.kind() == kCurveBezier;
            for (int i = 0; i < n; ++i) {
                CurvePoint* p = run.point(i);
                if (!inside(*p, lower, upper)) {
                    // With extend, a selected point outside the rectangle can be the first point,
                    // taken in shape and run order.
                    if (extend && p->selected && first == nullptr) first = p;
                    continue;
                }
                if (bezier && n == 4 && i == 2 && coincide(*p, *run.point(3))) continue;
                s.selected = 1;
                profile_.outlineEdited();
                // Handles are not toggled themselves; a Bezier anchor at index 3k passes its new
                // state to the points on either side of it in the run.
                if (!p->isHandle()) {
                    treat(p);
                    if (bezier && i % 3 == 0) {
                        if (i > 0) run.point(i - 1)->selected = p->selected;
                        if (i + 1 < n) run.point(i + 1)->selected = p->selected;
                    }
                }
                if (first == nullptr && p->selected) first = p;
            }
        }
    }
    // The first selected point leads the list, then entries that are null or no longer selected
    // are removed, including entries the caller passed in.
    if (first != nullptr) points.append(first);
    for (int i = points.count - 1; i >= 0; --i)
        if (points[i] == nullptr || !points[i]->selected) points.remove(i);

    bool anySelected = false;
    for (CompositeCurve2& s : lines.shapes)
        for (Curve2& run : s.runs)
            for (int i = 0; i < run.pointCount(); ++i)
                anySelected = anySelected || run.point(i)->selected;
    // With nothing selected, a curve crossing the rectangle can still be picked: that shape alone
    // is selected and its index returned, or -1 when no curve crosses it.
    if (!anySelected) {
        CompositeCurve2* crossed = nullptr;
        int index = -1;
        if (!firstShapeCrossingRect(true, lower, upper, &crossed, &index, nullptr)) return -1;
        for (CompositeCurve2& s : lines.shapes) s.selected = 0;
        crossed->selected = 1;
        profile_.outlineEdited();
        profiles.append(&profile_);
        return index;
    }
    // An anchor with a selected handle is selected with both handles; an
    // unselected anchor takes its handles out of the selection.
    for (CompositeCurve2& s : lines.shapes)
        for (Curve2& run : s.runs)
            for (int i = 0; i < run.pointCount(); ++i) {
                CurvePoint* a = run.point(i);
                if (a->isHandle()) continue;
                // The joined point lets handles on the neighbouring run count for this anchor.
                CurvePoint* j = lines.joinedPoint(a);
                CurvePoint* in = lines.findInHandle(a, j);
                CurvePoint* out = lines.findOutHandle(a, j);
                if ((in != nullptr && in->selected) || (out != nullptr && out->selected)) {
                    a->selected = 1;
                    if (in != nullptr) in->selected = 1;
                    if (out != nullptr) out->selected = 1;
                } else if (!a->selected) {
                    if (in != nullptr) in->selected = 0;
                    if (out != nullptr) out->selected = 0;
                }
            }
    profiles.append(&profile_);
    int firstShape = -1;
    for (int k = 0; k < lines.shapes.count; ++k)
        for (Curve2& run : lines.shapes[k].runs)
            for (int i = 0; i < run.pointCount(); ++i) {
                CurvePoint* p = run.point(i);
                if (!p->selected) continue;
                if (firstShape < 0) firstShape = k;
                // The first point was appended above, so it is skipped here to keep it from
                // appearing twice.
                if (p != first) points.append(p);
            }
    // The result is the index of the first shape holding a selected point, or 0 when no point
    // stayed selected.
    return firstShape < 0 ? 0 : firstShape;
}

bool ProfileEditor::splitOutlineInBox(const Vector2D& position, const Vector2D& lower,
                                      const Vector2D& upper, bool exact, bool brokenHandles,
                                      CurvePoint** newPoint) {
    if (newPoint != nullptr) *newPoint = nullptr;
    const Shape2DB* g = previewOutline();
    if (g == nullptr) return {};
    auto& shapes = outline().shapes;
    for (const Segment& s : segmentsOf(*g)) {
        if (!segmentMeetsRect(s.a, s.b, lower, upper)) continue;
        // The first segment meeting the box decides; if it maps to no shape, the split fails at
        // once without trying later segments.
        if (s.shape < 0 || s.shape >= shapes.count) return false;
        clearSelection();
        CompositeCurve2& shape = shapes[s.shape];
        shape.selected = 1;
        // insertPointNear gets the full larger side of the box: a box 4 wide and 6 high gives 6.
        double half = std::max(upper.x - lower.x, upper.y - lower.y) / 2;
        CurvePoint* made = nullptr;
        bool split =
            shape.insertPointNear(position, 0.0, 2 * half, exact, false, &made, brokenHandles);
        if (split) profile_.outlineEdited();
        if (newPoint != nullptr) *newPoint = made;
        return split;
    }
    return false;
}

bool ProfileEditor::splitOutlineNear(const Vector2D& position, double halfSize, bool exact,
                                     bool brokenHandles, CurvePoint** newPoint) {
    // The box is a square of side 2 * halfSize centred on the position.
    return splitOutlineInBox(position, Vector2D(position.x - halfSize, position.y - halfSize),
                             Vector2D(position.x + halfSize, position.y + halfSize), exact,
                             brokenHandles, newPoint);
}

bool ProfileEditor::addPenPoint(const Vector2D& position, bool closeSharp) {
    InputProfile2& lines = outline();
    if (lines.shapes.count > 0) {
        CompositeCurve2* shape = lines.firstSelectedShape();
        // With shapes present, the point goes to the first selected shape, and the call fails when
        // no shape is selected or that shape is closed.
        if (shape == nullptr) return false;
        // Closure is recomputed before it is tested, so it matches the shape's current points.
        shape->updateClosure();
        if (shape->isClosed()) return false;
        return shape->addPoint(position, closeSharp, lines.autoHandle());
    }
    // An empty outline starts a new selected shape with this point; closeSharp has no effect on a
    // first point.
    CompositeCurve2 shape;
    shape.selected = 1;
    shape.addPoint(position, false, lines.autoHandle());
    lines.shapes.append(shape);
    return true;
}

namespace {

// The Bezier runs fitted to a stroke, as one CUSTOM shape: anchor, handle,
// handle, anchor per segment; the outer handles of the fit are broken. A
// stroke that fits to nothing becomes one Linear run through its points.
CompositeCurve2 strokeShape(const GrowArray<Vector2D>& stroke, double smoothing) {
    CompositeCurve2 shape;
    BezierFit fit;
    // The fit gets 2.0 and 1 - smoothing: a smoothing of 0.25 passes 0.75.
    fit.fitOutline(stroke, 2.0, 1.0 - smoothing);
    for (int f = 0; f < fit.runCount(); ++f) {
        const FittedBezierRun& fitted = fit.run(f);
        int n = fitted.segmentCount();
        for (int i = 0; i < n; ++i) {
            CubicSegment2 c = fitted.segmentCurve(i);
            Curve2 run;
            run.setKind(kCurveBezier);
            run.appendPoint(curvePointAt(c.p0, kAnchor));
            // The inner handles start fixed; the pass below sets each join's two handles from the
            // actual tangents.
            run.appendPoint(curvePointAt(c.p1, i == 0 ? kHandleBroken : kHandleFixed));
            run.appendPoint(curvePointAt(c.p2, i == n - 1 ? kHandleBroken : kHandleFixed));
            run.appendPoint(curvePointAt(c.p3, kAnchor));
            shape.runs.append(run);
        }
    }
    // With no fitted segments, the stroke's own points become one Linear run.
    if (shape.runs.count == 0 && stroke.count > 0) {
        Curve2 run;
        run.setKind(kCurveLinear);
        for (const Vector2D& p : stroke) run.appendAnchor(p);
        shape.runs.append(run);
    }
    // Closure is updated before the handle pass, because a closed stroke's first handle is matched
    // with the last run's second handle.
    shape.updateClosure();
    // Smooth joins keep fixed handles, corners broken ones.
    for (int r = 0; r < shape.runs.count; ++r) {
        Curve2& run = shape.runs[r];
        if (run.kind() != kCurveBezier || run.pointCount() != 4) continue;
        for (int side = 0; side < 2; ++side) {
            int h = side == 0 ? 1 : 2;
            int a = side == 0 ? 0 : 3;
            CurvePoint* other = nullptr;
            // other is the handle on the far side of the anchor: the second-last point of the
            // previous run, or point 1 of the next run.
            if (side == 0 && r > 0)
                other = shape.runs[r - 1].point(shape.runs[r - 1].pointCount() - 2);
            if (side == 0 && r == 0 && shape.isClosed() && shape.runs.count > 1) {
                Curve2& last = shape.runs[shape.runs.count - 1];
                other = last.point(last.pointCount() - 2);
            }
            if (side == 1 && r + 1 < shape.runs.count) other = shape.runs[r + 1].point(1);
            if (other == nullptr || !other->isHandle()) continue;
            CurvePoint* handle = run.point(h);
            const CurvePoint* anchor = run.point(a);
            Vector2D u(handle->x - anchor->x, handle->y - anchor->y);
            Vector2D v(anchor->x - other->x, anchor->y - other->y);
            double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
            if (lu > 0) u = Vector2D(u.x / lu, u.y / lu);
            if (lv > 0) v = Vector2D(v.x / lv, v.y / lv);
            // The handle after the anchor continues the direction into it.
            if (side == 1) u = Vector2D(-u.x, -u.y), v = Vector2D(-v.x, -v.y);
            // The join counts as smooth when the unit directions are closer than 0.01, a turn of
            // about 0.57 degrees; both handles then take the same type, so the join stays
            // consistent.
            int16_t type = std::hypot(u.x - v.x, u.y - v.y) < 0.01 ? kHandleFixed : kHandleBroken;
            handle->pType = type;
            other->pType = type;
        }
    }
    return shape;
}

void appendRuns(CompositeCurve2& to, const CompositeCurve2& from) {
    for (const Curve2& run : from.runs) to.runs.append(run);
}

void moveFirstPoint(CompositeCurve2& shape, const Vector2D& p) {
    if (shape.runs.count > 0 && shape.runs[0].pointCount() > 0)
        shape.runs[0].setPointPosition(p, 0);
}

void moveLastPoint(CompositeCurve2& shape, const Vector2D& p) {
    if (shape.runs.count == 0) return;
    Curve2& last = shape.runs[shape.runs.count - 1];
    if (last.pointCount() > 0) last.setPointPosition(p, last.pointCount() - 1);
}

}  // namespace

CompositeCurve2* ProfileEditor::addSketchStroke(const GrowArray<Vector2D>& stroke, double tolerance,
                                                double smoothing) {
    InputProfile2& lines = outline();
    CompositeCurve2 shape = strokeShape(stroke, smoothing);
    // A stroke that produces no points adds nothing and returns null.
    if (shape.runs.count == 0 || shape.runs[0].pointCount() == 0) return nullptr;
    auto addAsNew = [&]() -> CompositeCurve2* {
        shape.selected = 1;
        lines.shapes.append(shape);
        return &lines.shapes[lines.shapes.count - 1];
    };
    const Vector2D start = stroke[0];
    const Vector2D end = stroke[stroke.count - 1];
    // A stroke whose ends meet closes on itself.
    if (shape.runs[0].pointCount() > 2 && length(start, end) < tolerance) {
        // The last point is snapped to the first anchor so that updateClosure finds the new shape
        // closed.
        moveLastPoint(shape, shape.runs[0].point(0)->position());
        shape.updateClosure();
        return addAsNew();
    }
    int startShape = -1, endShape = -1;
    // Existing anchors within tolerance of the stroke's ends; below, only whether each one is null
    // is used, to decide which ends need a split first.
    CurvePoint* startAnchor =
        lines.findPoint(start, tolerance, true, true, false, nullptr, &startShape);
    CurvePoint* endAnchor = lines.findPoint(end, tolerance, true, true, false, nullptr, &endShape);
    CompositeCurve2* hitStart = nullptr;
    CompositeCurve2* hitEnd = nullptr;
    double h = -1, g = -1;
    // h and g are the fractions along the hit shape at the stroke's start and end, or -1 when that
    // end is not on the outline; parametric shapes are never hit here.
    hitTestOutline(false, start, tolerance, &hitStart, nullptr, &h);
    hitTestOutline(false, end, tolerance, &hitEnd, nullptr, &g);

    // This branch needs both fractions but tests only hitEnd; the section replacement further down
    // checks that both anchors lie in one shape.
    if (h >= 0 && g >= 0 && hitEnd != nullptr) {
        hitEnd->updateClosure();
        // Fractions at least 0.9 apart on an open shape mean the ends landed near its two ends, as
        // with h = 0.03 and g = 0.98.
        if (std::fabs(g - h) >= 0.9 && !hitEnd->isClosed()) {
            // From one end of an open shape to the other: the stroke closes it.
            if (g > 0.5) shape.reverse();
            // When g is past 0.5 the stroke has already been reversed, so its first point lies
            // near the shape's last anchor. Dangling handle runs at either end are dropped so that
            // both ends are anchors.
            CompositeCurve2& target = *hitEnd;
            if (target.runs.count > 0 && target.runs[0].pointCount() > 0 &&
                target.runs[0].point(0)->isHandle())
                target.runs.remove(0);
            if (target.runs.count > 0 && target.runs[target.runs.count - 1].lastPoint()->isHandle())
                target.runs.remove(target.runs.count - 1);
            if (target.runs.count == 0) return addAsNew();
            CurvePoint* tFirst = target.runs[0].point(0);
            CurvePoint* tLast = target.runs[target.runs.count - 1].lastPoint();
            // The stroke's ends are snapped onto the shape's last and first anchors, so after
            // appending, the shape closes exactly.
            moveFirstPoint(shape, tLast->position());
            moveLastPoint(shape, tFirst->position());
            appendRuns(target, shape);
            if (g > 0.5) target.reverse();
            target.updateClosure();
            return &target;
        }
        // Both ends on the outline: the stroke replaces the section between
        // them. It runs the way the section does; ends that met the outline
        // away from an anchor get one there first.
        if ((h > g && h - g < 0.5) || (h < g && g - h > 0.5)) {
            // Example: h = 0.7 and g = 0.4 reverse the stroke, the start lying less than half
            // ahead of the end; h = 0.1 and g = 0.8 reverse it too, because g lies more than half
            // ahead.
            shape.reverse();
            shape.updateClosure();
        }
        struct End {
            Vector2D at;
            bool join;
        };
        // An end with no anchor near it is split into the outline first, so that both ends can
        // meet anchors.
        const End ends[2] = {{start, startAnchor == nullptr}, {end, endAnchor == nullptr}};
        for (const End& e : ends) {
            if (!e.join) continue;
            CurvePoint* made = nullptr;
            if (!splitOutlineNear(e.at, tolerance, false, false, &made) || made == nullptr)
                continue;
            Vector2D anchor = made->position();
            // The stroke's point at that end (first or last, after a reversal).
            Vector2D first = shape.runs[0].point(0)->position();
            Vector2D last = shape.runs[shape.runs.count - 1].lastPoint()->position();
            // Whichever end of the stroke is nearer the split point moves onto the new anchor,
            // since the stroke may have been reversed.
            if (length(first, e.at) <= length(last, e.at))
                moveFirstPoint(shape, anchor);
            else
                moveLastPoint(shape, anchor);
        }
        Vector2D from = shape.runs[0].point(0)->position();
        Vector2D to = shape.runs[shape.runs.count - 1].lastPoint()->position();
        int fromShape = -1, toShape = -1;
        CurvePoint* a = lines.findPoint(from, tolerance, true, true, false, nullptr, &fromShape);
        CurvePoint* b = lines.findPoint(to, tolerance, true, true, false, nullptr, &toShape);
        // Replacement needs two different anchors of one shape; any other case falls through and
        // the stroke becomes a new shape.
        if (a != nullptr && b != nullptr && a != b && fromShape == toShape) {
            CompositeCurve2* spliced = lines.replaceSection(shape, a, b);
            if (spliced != nullptr) return spliced;
        }
    } else {
        // At most one end lies on the outline here, so the stroke can only extend an open shape
        // from one of its ends.
        CompositeCurve2* target = hitStart != nullptr ? hitStart : hitEnd;
        if (target != nullptr) {
            target->updateClosure();
            if (!target->isClosed()) {
                // An end within 0.1 of the shape's start counts as near its beginning, checked on
                // h first and then on g.
                bool nearBeginning =
                    std::fabs(h) < 0.1 && h >= 0 ? true : std::fabs(g) < 0.1 && g >= 0;
                bool nearEnd = h > 0.9 || g > 0.9;
                if (nearBeginning) {
                    bool atEnd = g >= 0 && std::fabs(g) < 0.1;
                    if (atEnd) shape.reverse();
                    if (target->runs.count > 0 && target->runs[0].point(0)->isHandle())
                        target->runs.remove(0);
                    // The target is reversed so its start becomes its last anchor; the stroke's
                    // first point is snapped there and its runs appended. The target is turned
                    // back only when it was the stroke's end that hit.
                    target->reverse();
                    if (target->runs.count > 0)
                        moveFirstPoint(
                            shape, target->runs[target->runs.count - 1].lastPoint()->position());
                    appendRuns(*target, shape);
                    if (atEnd) target->reverse();
                    target->updateClosure();
                    return target;
                }
                if (nearEnd) {
                    // Extending at the end works the same way without reversing the target first;
                    // the stroke is reversed when it was its end that landed there.
                    if (g > 0.9) shape.reverse();
                    if (target->runs.count > 0 &&
                        target->runs[target->runs.count - 1].lastPoint()->isHandle())
                        target->runs.remove(target->runs.count - 1);
                    if (target->runs.count > 0)
                        moveFirstPoint(
                            shape, target->runs[target->runs.count - 1].lastPoint()->position());
                    appendRuns(*target, shape);
                    if (g > 0.9) target->reverse();
                    target->updateClosure();
                    return target;
                }
            }
        }
    }
    // Every other stroke becomes a new selected shape.
    return addAsNew();
}

bool ProfileEditor::joinEndPoints(const CurvePoint* a, const CurvePoint* b) {
    return outline().joinOpenEnds(a, b);
}

bool ProfileEditor::deletePoints(const GrowArray<CurvePoint*>& points, bool reconnect) {
    InputProfile2& lines = outline();
    bool changed = false;
    for (CompositeCurve2& s : lines.shapes) {
        // Positions first: addresses go stale as points are deleted.
        std::vector<Vector2D> positions;
        // A point belongs to this shape when its address lies between the first and last point of
        // one of its runs.
        for (CurvePoint* p : points)
            for (Curve2& run : s.runs)
                if (run.pointCount() > 0 && p >= run.point(0) && p <= run.lastPoint())
                    positions.push_back(p->position());
        bool shapeChanged = false;
        // Each position is deleted by value, so earlier deletions do not invalidate the later
        // ones.
        for (const Vector2D& p : positions) shapeChanged |= s.deletePoints(&p, reconnect, false);
        if (shapeChanged) {
            // After deleting, the shape is restarted at a break and its closure recomputed.
            s.startAtBreak();
            s.updateClosure();
            changed = true;
        }
    }
    // Shapes are removed from the back, so the indexes still to be visited stay valid.
    for (int i = lines.shapes.count - 1; i >= 0; --i) {
        if (lines.shapes[i].runs.count == 0) {
            lines.shapes.remove(i);
            changed = true;
        }
    }
    if (changed) {
        // Deleting can open a gap inside a shape; splitDisjointShapes makes each part a shape of
        // its own before the profile takes a fresh stamp.
        splitDisjointShapes();
        profile_.outlineEdited();
    }
    return changed;
}

bool ProfileEditor::removeShape(const CompositeCurve2* shape) {
    int i = shapeIndexOf(shape);
    if (i < 0) return false;
    outline().shapes.remove(i);
    return true;
}

void ProfileEditor::transformOutline(const Matrix4x4& m, bool addRotation, bool flipRotation) {
    outline().transform(m, addRotation, flipRotation);
}

void ProfileEditor::orientShapes() {
    for (CompositeCurve2& s : outline().shapes) {
        CurvePoint* first = s.firstAnchor();
        CurvePoint* last = s.lastAnchor();
        // Open or closed, a shape whose last anchor lies below its first is reversed: first (0,5)
        // and last (0,-1) reverse the shape.
        if (first != nullptr && last != nullptr && last->y < first->y) s.reverse();
    }
}

void ProfileEditor::setAutoHandle(bool on) {
    InputProfile2& lines = outline();
    lines.setAutoHandle(on);
    // Linear runs are converted to Bezier whether automatic handles are switched on or off.
    for (CompositeCurve2& s : lines.shapes)
        for (int r = s.runs.count - 1; r >= 0; --r)
            if (s.runs[r].kind() == kCurveLinear) s.runToBezier(r, nullptr);
}

bool ProfileEditor::startShapesAtBreaks() {
    bool changed = false;
    // startAtBreak reports whether it changed the shape; only then is the closure recomputed.
    for (CompositeCurve2& s : outline().shapes)
        if (s.startAtBreak()) {
            s.updateClosure();
            changed = true;
        }
    if (changed) profile_.outlineEdited();
    return changed;
}

bool ProfileEditor::dropDegenerateRuns() {
    bool changed = false;
    // The ends of every shape are checked, not only up to the first shape that changed.
    for (CompositeCurve2& s : outline().shapes) changed |= s.dropDegenerateEnds();
    if (changed) profile_.outlineEdited();
    return changed;
}

bool ProfileEditor::splitDisjointShapes() {
    InputProfile2& lines = outline();
    bool changed = false;
    // The bound is read on every pass, so shapes appended during the loop are visited and split
    // too.
    for (int i = 0; i < lines.shapes.count; ++i) {
        CompositeCurve2 rest;
        // splitAtGap moves the runs after the first gap out; the appended
        // shape is split again when its turn comes.
        if (lines.shapes[i].splitAtGap(rest)) {
            lines.shapes[i].updateClosure();
            rest.updateClosure();
            lines.shapes.append(rest);
            changed = true;
        }
    }
    if (changed) profile_.outlineEdited();
    return changed;
}
