/*
 * Manages a curve made of an ordered list of runs together with parametric shape data: a shape
 * type, centre, size, up to five parameters and a rotation. Closure analysis links run ends that
 * meet, setting attach flags on the runs and a closed bit on the whole. Queries and edits walk the
 * runs using those joints and arc length across runs. Parametric shapes keep centre and size in
 * step with moves and are rebuilt after a transform, while custom shapes have their points edited
 * directly. The same fields are written and read as a keyword block, whose table routes each
 * keyword to a reader.
 */
#include "geometry/composite_curve2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "geometry/line_segment2.h"
#include "geometry/transform.h"

namespace {

// A word's position in this table is its shape type number, so the order must match the shape type
// constants; slot 0 is also the fallback word.
const char* const kShapeWords[] = {"CUSTOM",  "SQUARE", "RECT", "ROUND_RECT", "CIRCLE",
                                   "ELLIPSE", "POLY",   "STAR", "PLUS",       "GEAR"};
// Must equal the number of words in kShapeWords.
constexpr int kShapeTypeCount = 10;

// Run ends meet within this distance in x and in y.
constexpr double kJoinTolerance = 0.0001;

// A per-axis test rather than a distance: ends off by 0.0001 in both x and y still meet, though
// about 0.00014 apart.
bool endsMeet(const CurvePoint& a, const CurvePoint& b) {
    return std::fabs(a.x - b.x) <= kJoinTolerance && std::fabs(a.y - b.y) <= kJoinTolerance;
}

bool samePosition(const CurvePoint& a, const Vector2D& b) {
    return nearlyEqual2D(a.position(), b);
}

}  // namespace

// Any type outside 0..9, such as -1 or 10, is written as the first word.
const char* shapeTypeWord(int type) {
    return type >= 0 && type < kShapeTypeCount ? kShapeWords[type] : kShapeWords[0];
}

// Matching is exact and case-sensitive, and an unknown word reads as the custom type; word must
// not be null.
int shapeTypeFromWord(const char* word) {
    for (int i = 0; i < kShapeTypeCount; ++i)
        if (std::strcmp(word, kShapeWords[i]) == 0) return i;
    return kShapeCustom;
}

// ---------------------------------------------------------------------------
// Construction

CompositeCurve2::CompositeCurve2() = default;

// The base is freshly constructed rather than copied; assign copies every field.
CompositeCurve2::CompositeCurve2(const CompositeCurve2& other) : CommandEnabler() {
    assign(other);
}

// Scalars are copied and the three run lists are moved; the base part is not taken from other.
CompositeCurve2::CompositeCurve2(CompositeCurve2&& other) noexcept
    : CommandEnabler(),
      closed(other.closed),
      shapeType(other.shapeType),
      shapeX(other.shapeX),
      shapeY(other.shapeY),
      shapeWidth(other.shapeWidth),
      shapeHeight(other.shapeHeight),
      pointModification(other.pointModification),
      mirror(other.mirror),
      rotAngle(other.rotAngle),
      selected(other.selected),
      runs(std::move(other.runs)),
      modifiedRuns(std::move(other.modifiedRuns)),
      mirroredRuns(std::move(other.mirroredRuns)) {
    // All five shape parameters are copied, whichever shape type uses them.
    std::copy(other.params, other.params + 5, params);
}

// Mirrors the move constructor field by field and leaves the base part as it is.
CompositeCurve2& CompositeCurve2::operator=(CompositeCurve2&& other) noexcept {
    closed = other.closed;
    shapeType = other.shapeType;
    shapeX = other.shapeX;
    shapeY = other.shapeY;
    shapeWidth = other.shapeWidth;
    shapeHeight = other.shapeHeight;
    std::copy(other.params, other.params + 5, params);
    pointModification = other.pointModification;
    mirror = other.mirror;
    rotAngle = other.rotAngle;
    selected = other.selected;
    runs = std::move(other.runs);
    modifiedRuns = std::move(other.modifiedRuns);
    mirroredRuns = std::move(other.mirroredRuns);
    return *this;
}

CompositeCurve2::~CompositeCurve2() = default;

void CompositeCurve2::assign(const CompositeCurve2& other) {
    // Self-assignment returns early, before any run list is touched.
    if (this == &other) return;
    closed = other.closed;
    shapeType = other.shapeType;
    shapeX = other.shapeX;
    shapeY = other.shapeY;
    shapeWidth = other.shapeWidth;
    shapeHeight = other.shapeHeight;
    std::copy(other.params, other.params + 5, params);
    pointModification = other.pointModification;
    mirror = other.mirror;
    rotAngle = other.rotAngle;
    selected = other.selected;
    runs.assign(other.runs);
    modifiedRuns.assign(other.modifiedRuns);
    mirroredRuns.assign(other.mirroredRuns);
}

// Only the runs are released; the shape centre, size and parameters stay but no longer count once
// the type is custom.
void CompositeCurve2::clearRuns() {
    runs.freeStorage();
    shapeType = kShapeCustom;
}

// ---------------------------------------------------------------------------
// Parameters

void CompositeCurve2::setShapeParameters(double s0, double s1, double s2, double s3, double s4) {
    // A slider value of exactly -1 leaves its parameter unchanged. Example: a polygon with s0 0.2
    // stores 15 * 0.2 + 3 = 6.
    auto set = [](double& p, double s, double value) {
        if (s != -1.0) p = value;
    };
    switch (shapeType) {
        case kShapeRoundRect:
            set(params[0], s0, s0 * 0.5);
            break;
        case kShapePoly:
            set(params[0], s0, 15.0 * s0 + 3.0);
            break;
        // Star inputs land out of order: s1 in slot 2, s2 in slot 3 and s3 in slot 1, matching the
        // labels read back in shapeParameters.
        case kShapeStar:
            set(params[0], s0, 35.0 * s0 + 3.0);
            set(params[2], s1, s1);
            set(params[3], s2, s2);
            set(params[1], s3, s3);
            break;
        // Plus thicknesses are stored as one minus the slider value, so a slider of 0.25 stores
        // 0.75.
        case kShapePlus:
            set(params[0], s0, 1.0 - s0);
            set(params[1], s1, 1.0 - s1);
            set(params[2], s2, s2);
            set(params[3], s3, s3);
            break;
        case kShapeGear:
            set(params[0], s0, 35.0 * s0 + 2.0);
            set(params[1], s1, s1);
            set(params[2], s2, s2);
            set(params[3], s3, s3);
            set(params[4], s4, s4);
            break;
        default:
            break;
    }
}

// Inverts setShapeParameters into slider values and labels. Example: a polygon holding 6 sides
// gives (6 - 3) / 15 = 0.2. Unused slots keep -1 and a null label.
void CompositeCurve2::shapeParameters(double values[5], const char* labels[5]) const {
    for (int i = 0; i < 5; ++i) {
        values[i] = -1.0;
        labels[i] = nullptr;
    }
    auto put = [&](int i, double value, const char* label) {
        values[i] = value;
        labels[i] = label;
    };
    switch (shapeType) {
        case kShapeRoundRect:
            put(0, 2.0 * params[0], "Roundness");
            break;
        case kShapePoly:
            put(0, (params[0] - 3.0) / 15.0, "Number of Sides");
            break;
        case kShapeStar:
            put(0, (params[0] - 3.0) / 35.0, "Number of Sides");
            put(1, params[2], "Tip Roundness");
            put(2, params[3], "Valley Roundness");
            put(3, params[1], "Valley Depth");
            break;
        case kShapePlus:
            put(0, 1.0 - params[0], "Horizontal Thickness");
            put(1, 1.0 - params[1], "Vertical Thickness");
            put(2, params[2], "Horizontal Offset");
            put(3, params[3], "Vertical Offset");
            break;
        case kShapeGear:
            put(0, (params[0] - 2.0) / 35.0, "Number of Teeth");
            put(1, params[1], "Tip Width");
            put(2, params[2], "Valley Width");
            put(3, params[3], "Valley Depth");
            put(4, params[4], "Hole Size");
            break;
        default:
            break;
    }
}

// Once the shape is no longer parametric, closure is worked out afresh from the points of its
// runs.
void CompositeCurve2::makeCustom() {
    if (shapeType == kShapeCustom) return;
    shapeType = kShapeCustom;
    updateClosure();
}

// ---------------------------------------------------------------------------
// Closure

void CompositeCurve2::updateClosure(GrowArray<Curve2>* list) {
    // Only the curve's own runs change its closed bit; another list gets just its run flags.
    bool own = list == nullptr || list == &runs;
    GrowArray<Curve2>& l = listOr(list);
    // An empty list, or a first run with no points, leaves every flag as it was.
    if (l.count == 0 || l[0].pointCount() == 0) return;
    // Flags are cleared first so attachments from an earlier layout do not linger.
    for (Curve2& run : l) run.setFlag(kAttachedHead | kAttachedTail | kCurveClosed, false);
    if (own) closed &= ~kShapeClosed;
    // A single run closes on itself only with at least three points, anchors at both ends, and
    // ends that meet.
    if (l.count == 1) {
        Curve2& run = l[0];
        const CurvePoint& first = *run.point(0);
        const CurvePoint& last = *run.lastPoint();
        if (!first.isHandle() && !last.isHandle() && run.pointCount() >= 3 &&
            endsMeet(first, last)) {
            run.setFlag(kCurveClosed, true);
            if (own) closed |= kShapeClosed;
        }
        return;
    }
    bool gap = false;
    // Each neighbouring pair that meets gets tail and head flags; any mismatch records a gap.
    for (int k = 0; k + 1 < l.count; ++k) {
        // A run without points breaks the chain.
        if (l[k].pointCount() == 0 || l[k + 1].pointCount() == 0) {
            gap = true;
            continue;
        }
        if (endsMeet(*l[k].lastPoint(), *l[k + 1].point(0))) {
            l[k].setFlag(kAttachedTail, true);
            l[k + 1].setFlag(kAttachedHead, true);
        } else {
            gap = true;
        }
    }
    Curve2& last = l[l.count - 1];
    if (last.pointCount() == 0) return;
    const CurvePoint& start = *l[0].point(0);
    const CurvePoint& end = *last.lastPoint();
    // The wrap from the last end to the first start always sets attach flags when the ends meet,
    // but the closed bit also needs no gap and anchors at both ends. Example: runs A, B, C where B
    // and C do not meet but C ends on A's start stay unclosed.
    if (endsMeet(end, start)) {
        last.setFlag(kAttachedTail, true);
        l[0].setFlag(kAttachedHead, true);
        if (own && !gap && !start.isHandle() && !end.isHandle()) closed |= kShapeClosed;
    }
}

// ---------------------------------------------------------------------------
// Queries

CurvePoint* CompositeCurve2::firstAnchor() {
    // Null when there are no runs.
    return runs.count > 0 ? runs[0].firstAnchor() : nullptr;
}

CurvePoint* CompositeCurve2::lastAnchor() {
    return runs.count > 0 ? runs[runs.count - 1].lastAnchor() : nullptr;
}

CurvePoint* CompositeCurve2::lastPoint() {
    return runs.count > 0 ? runs[runs.count - 1].lastPoint() : nullptr;
}

bool CompositeCurve2::hasLinearRun() const {
    for (const Curve2& run : runs)
        if (run.kind() == kCurveLinear) return true;
    return false;
}

bool CompositeCurve2::hasSegment() const {
    for (const Curve2& run : runs)
        if (run.hasSegment()) return true;
    return false;
}

// Finds the first Bezier run whose last point is a or b and is an anchor, and returns the point
// just before it: the handle leading into that anchor.
CurvePoint* CompositeCurve2::inHandleOf(const CurvePoint* a, const CurvePoint* b,
                                        GrowArray<Curve2>* list) {
    for (Curve2& run : listOr(list)) {
        int n = run.pointCount();
        if (run.kind() != kCurveBezier || n <= 1) continue;
        CurvePoint* last = run.point(n - 1);
        if ((last == a || last == b) && !last->isHandle()) return run.point(n - 2);
    }
    return nullptr;
}

// Like inHandleOf, but at a run's first point, returning the handle that leaves it.
CurvePoint* CompositeCurve2::outHandleOf(const CurvePoint* a, const CurvePoint* b,
                                         GrowArray<Curve2>* list) {
    for (Curve2& run : listOr(list)) {
        if (run.kind() != kCurveBezier || run.pointCount() <= 1) continue;
        CurvePoint* first = run.point(0);
        if ((first == a || first == b) && !first->isHandle()) return run.point(1);
    }
    return nullptr;
}

// Stops at the first run where point is an end, returning the neighbouring run's facing end only
// if it lies at the same position. Neighbours wrap, so the first run's start faces the last run's
// end, and a single run faces itself.
CurvePoint* CompositeCurve2::joinedPoint(const CurvePoint* point, GrowArray<Curve2>* list) {
    GrowArray<Curve2>& l = listOr(list);
    int r = l.count;
    for (int k = 0; k < r; ++k) {
        if (l[k].pointCount() == 0) continue;
        CurvePoint* other = nullptr;
        if (point == l[k].point(0)) {
            // Adding r before the modulo keeps the index non-negative: with k 0 and r 3 the
            // previous run is 2.
            other = l[(k + r - 1) % r].lastPoint();
        } else if (point == l[k].lastPoint()) {
            Curve2& next = l[(k + 1) % r];
            other = next.pointCount() > 0 ? next.point(0) : nullptr;
        } else {
            continue;
        }
        if (other != nullptr && samePosition(*other, point->position())) return other;
        return nullptr;
    }
    return nullptr;
}

namespace {

// Steps from the first point at position through the list (backwards or
// forwards, wrapping around) to the first anchor elsewhere.
CurvePoint* neighbourAnchor(GrowArray<Curve2>& l, const Vector2D& position, int direction) {
    // The k guard keeps the first match, while total counts every point so the walk makes at most
    // one lap.
    int k = -1, i = -1, total = 0;
    for (int r = 0; r < l.count; ++r) {
        total += l[r].pointCount();
        for (int j = 0; k < 0 && j < l[r].pointCount(); ++j)
            if (samePosition(*l[r].point(j), position)) {
                k = r;
                i = j;
            }
    }
    if (k < 0) return nullptr;
    for (int step = 0; step < total; ++step) {
        i += direction;
        // Into the neighbouring run (past runs without points) when this one
        // is used up.
        while (i < 0 || i >= l[k].pointCount()) {
            // Example: going backwards from run 0 of 3 moves to run (0 - 1 + 3) % 3 = 2, entering
            // at its last point.
            k = (k + direction + l.count) % l.count;
            i = direction < 0 ? l[k].pointCount() - 1 : 0;
        }
        CurvePoint* p = l[k].point(i);
        // Handles and other points lying at the start position are passed over; none found in a
        // lap gives null.
        if (!p->isHandle() && !samePosition(*p, position)) return p;
    }
    return nullptr;
}

}  // namespace

CurvePoint* CompositeCurve2::previousAnchor(const Vector2D& position, GrowArray<Curve2>* list) {
    return neighbourAnchor(listOr(list), position, -1);
}

CurvePoint* CompositeCurve2::nextAnchor(const Vector2D& position, GrowArray<Curve2>* list) {
    return neighbourAnchor(listOr(list), position, 1);
}

// Maps t in 0..1 to arc length over all runs. Example: runs of length 2 and 6 with t 0.5 give
// target 4, which falls in the second run at (4 - 2) / 6, about 0.33. An empty list leaves normal
// unchanged.
void CompositeCurve2::pointAt(bool useMirror, double t, Vector2D& point, Vector2D& normal) const {
    const GrowArray<Curve2>& l = useMirror ? displayRuns() : effectiveRuns();
    if (l.count == 0) {
        point = Vector2D();
        return;
    }
    if (t <= 0.0) {
        l[0].evaluate(0.0, point, &normal);
        return;
    }
    if (t >= 1.0) {
        l[l.count - 1].evaluate(1.0, point, &normal);
        return;
    }
    double total = 0.0;
    for (const Curve2& run : l) total += run.length();
    double target = t * total, start = 0.0;
    for (const Curve2& run : l) {
        double span = run.length();
        if (start + span >= target) {
            run.evaluate(span > 0.0 ? (target - start) / span : 0.0, point, &normal);
            return;
        }
        start += span;
    }
    // Reached only if the summed spans stay below the target through rounding.
    l[l.count - 1].evaluate(1.0, point, &normal);
}

// Takes the first run whose start x is at most x and whose end x is at least x, so a run drawn
// right to left never matches. No match returns 0 and leaves normal unchanged.
double CompositeCurve2::yAtX(bool useMirror, double x, Vector2D& normal) const {
    const GrowArray<Curve2>& l = useMirror ? displayRuns() : effectiveRuns();
    for (const Curve2& run : l) {
        if (run.pointCount() == 0) continue;
        if (run.point(0)->x <= x && x <= run.lastPoint()->x) {
            Vector2D point;
            run.pointAtX(x, point, normal);
            return point.y;
        }
    }
    return 0.0;
}

// The one length variable is passed to each run in turn until one reports the point; the result is
// divided by the length of all runs, and a zero total gives 0.
bool CompositeCurve2::nearestOnRuns(Vector2D& point, double tolerance, double& fraction) const {
    double total = 0.0;
    for (const Curve2& run : runs) total += run.length();
    double length = 0.0;
    for (const Curve2& run : runs) {
        if (run.lengthToPoint(point, tolerance, length)) {
            fraction = total > 0.0 ? length / total : 0.0;
            return true;
        }
    }
    return false;
}

// Each run is given the length of the runs before it and the total, so its fractions fall on the
// scale of the whole curve.
void CompositeCurve2::appendAnchorFractions(GrowArray<double>& out) const {
    double total = 0.0;
    for (const Curve2& run : runs) total += run.length();
    double before = 0.0;
    for (const Curve2& run : runs) {
        run.appendAnchorFractions(before, total, out);
        before += run.length();
    }
}

// Compares the shape fields and the runs pairwise; params and the modified and mirrored lists are
// not part of the comparison.
bool CompositeCurve2::equals(const CompositeCurve2& other) const {
    if (shapeType != other.shapeType || shapeX != other.shapeX || shapeY != other.shapeY ||
        shapeWidth != other.shapeWidth || shapeHeight != other.shapeHeight ||
        rotAngle != other.rotAngle || selected != other.selected || closed != other.closed ||
        pointModification != other.pointModification || mirror != other.mirror ||
        runs.count != other.runs.count)
        return false;
    for (int k = 0; k < runs.count; ++k)
        if (!runs[k].equals(other.runs[k])) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Whole-shape operations

void CompositeCurve2::translate(double dx, double dy) {
    for (Curve2& run : runs) run.translate(dx, dy);
    // The centre is tracked only for parametric shapes.
    if (shapeType != kShapeCustom) {
        shapeX += dx;
        shapeY += dy;
    }
}

// Splits the matrix into translation, rotation and scale. A parametric shape moves its centre
// through the full matrix, scales its size, adjusts rotation and is rebuilt from its parameters. A
// custom shape has its points transformed directly.
void CompositeCurve2::transform(const Matrix4x4& m, bool addRotation, bool flipRotation) {
    Transform parts;
    parts.decompose(m, Vector3D(), "trs", "xyz");
    if (shapeType != kShapeCustom) {
        Vector3D centre;
        transformPoint(centre, m, Vector3D(shapeX, shapeY, 0.0));
        shapeX = centre.x;
        shapeY = centre.y;
        shapeWidth *= parts.scale().x;
        shapeHeight *= parts.scale().y;
        if (addRotation) rotAngle += parts.rotate().z;
        if (flipRotation) rotAngle = -rotAngle;
        generateShape();
        return;
    }
    for (Curve2& run : runs) run.transformPoints(m);
    if (addRotation) rotAngle += parts.rotate().z;
}

// Reversing the order and then each run flips the walk: the last run's end becomes the first run's
// start.
void CompositeCurve2::reverse(GrowArray<Curve2>* list) {
    GrowArray<Curve2>& l = listOr(list);
    std::reverse(l.begin(), l.end());
    for (Curve2& run : l) run.reverse();
}

void CompositeCurve2::orientBottomToTop() {
    CurvePoint* first = firstAnchor();
    CurvePoint* last = lastAnchor();
    // Equal heights leave the direction as it is.
    if (first != nullptr && last != nullptr && last->y < first->y) reverse();
}

void CompositeCurve2::collapseShortHandles(double minLength) {
    for (Curve2& run : runs) run.collapseShortHandles(minLength);
}

void CompositeCurve2::clearSelection() {
    selected = 0;
    for (Curve2& run : runs) run.clearSelection();
}

// Switching on appends every point to list, with no duplicate check; switching off only clears the
// flags and leaves list untouched.
void CompositeCurve2::selectAllPoints(GrowArray<CurvePoint*>& list, bool on) {
    for (Curve2& run : runs)
        for (int i = 0; i < run.pointCount(); ++i) {
            run.point(i)->selected = on ? 1 : 0;
            if (on) list.append(run.point(i));
        }
}

void CompositeCurve2::dropListedPoints(GrowArray<CurvePoint*>& list) const {
    // A pointer counts as the curve's when it lies within the address range from a run's first to
    // its last point, which assumes each run's points are stored contiguously.
    auto mine = [this](const CurvePoint* p) {
        for (const Curve2& run : runs)
            if (run.pointCount() > 0 && p >= run.point(0) && p <= run.lastPoint()) return true;
        return false;
    };
    // Walking backwards keeps unvisited entries in place as entries are removed.
    for (int i = list.count - 1; i >= 0; --i)
        if (mine(list[i])) list.remove(i);
}

// A break is a run whose first anchor is missing or does not exactly equal the previous run's last
// anchor. Example: runs A, B, C, D with a break only before C become C, D, A, B. A second break
// allows the turn only when the list's last end equals its first start, and closure is then
// recomputed.
bool CompositeCurve2::startAtBreak() {
    auto differs = [](const CurvePoint* a, const CurvePoint* b) {
        return a == nullptr || b == nullptr || a->x != b->x || a->y != b->y;
    };
    int firstBreak = -1;
    for (int k = 1; k < runs.count; ++k) {
        if (!differs(runs[k].firstAnchor(), runs[k - 1].lastAnchor())) continue;
        if (firstBreak < 0) {
            firstBreak = k;
            continue;
        }
        // A second break: the list is turned only when it closes on itself.
        if (differs(runs[runs.count - 1].lastAnchor(), runs[0].firstAnchor())) return false;
        std::rotate(runs.begin(), runs.begin() + firstBreak, runs.end());
        updateClosure();
        return true;
    }
    // No break means the list already starts where it should.
    if (firstBreak < 0) return false;
    std::rotate(runs.begin(), runs.begin() + firstBreak, runs.end());
    return true;
}

// Moves every run from the first gap onward, gaps or not, into other, whose runs are reset first.
// A Bezier run beginning on a handle is compared by its second point; points must match exactly.
bool CompositeCurve2::splitAtGap(CompositeCurve2& other) {
    other.runs.count = 0;
    const CurvePoint* previousEnd = nullptr;
    for (int k = 0; k < runs.count; ++k) {
        Curve2& run = runs[k];
        const CurvePoint* start = run.pointCount() > 0 ? run.point(0) : nullptr;
        if (start != nullptr && run.kind() == kCurveBezier && start->isHandle())
            start = run.pointCount() > 1 ? run.point(1) : nullptr;
        if (k > 0 && (start == nullptr || previousEnd == nullptr || start->x != previousEnd->x ||
                      start->y != previousEnd->y)) {
            for (int j = k; j < runs.count; ++j) other.runs.append(std::move(runs[j]));
            runs.count = k;
            return true;
        }
        previousEnd = run.lastAnchor();
    }
    return false;
}

// Works only when the first run is Bezier. A two-point run counts as degenerate when its squared
// length is under 0.001: points (0.02, 0.02) apart give 0.0008 and are dropped. Only the first and
// last runs are checked.
bool CompositeCurve2::dropDegenerateEnds() {
    if (runs.count == 0 || runs[0].kind() != kCurveBezier) return false;
    auto degenerate = [](const Curve2& run) {
        if (run.pointCount() != 2) return false;
        Vector2D d = run.point(1)->position() - run.point(0)->position();
        return dot2D(d, d) < 0.001;
    };
    bool removed = false;
    if (degenerate(runs[0])) {
        runs.remove(0);
        removed = true;
    }
    // The count check covers a single degenerate run already removed above.
    if (runs.count > 0 && degenerate(runs[runs.count - 1])) {
        runs.remove(runs.count - 1);
        removed = true;
    }
    return removed;
}

void CompositeCurve2::cleanUpImported() {
    for (int k = runs.count - 1; k >= 0; --k) {
        // A run is dropped only when removing tiny segments leaves it empty.
        if (runs[k].removeTinySegments() > 0 && runs[k].kind() == kCurveEmpty) runs.remove(k);
    }
    for (int k = runs.count - 1; k >= 0; --k) {
        Curve2& run = runs[k];
        // The wrap makes the last run's end snap onto the first run's start; with one run, its end
        // snaps onto its own start.
        Curve2& next = runs[(k + 1) % runs.count];
        if (run.pointCount() == 0 || next.pointCount() == 0) continue;
        CurvePoint* last = run.lastPoint();
        const CurvePoint* target = next.point(0);
        // Ends within 0.1 of the next start are moved onto it exactly, so later closure tests see
        // them meet.
        if (planarPointDistance(last->position(), target->position()) <= 0.1) {
            last->x = target->x;
            last->y = target->y;
        }
    }
    // Trims spare storage once runs are removed.
    runs.setCapacity(runs.count);
}

// Only the runs of other are taken; its shape fields are ignored.
void CompositeCurve2::appendTranslatedRuns(const CompositeCurve2& other, double dx, double dy) {
    for (const Curve2& run : other.runs) {
        Curve2 copy;
        copy.assignTranslated(run, dx, dy);
        runs.append(std::move(copy));
    }
}

void CompositeCurve2::normalizeToUnitBox() {
    if (runs.count == 0) return;
    Curve2& firstRun = runs[0];
    Curve2& lastRun = runs[runs.count - 1];
    // The curve is first turned to run left to right.
    if (firstRun.pointCount() > 0 && lastRun.pointCount() > 0 &&
        lastRun.lastPoint()->x < firstRun.point(0)->x)
        reverse();
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const Curve2& run : runs) {
        int n = run.pointCount();
        // For three or four point Bezier runs only the ends count toward the bounds, so their
        // handles may map outside 0..1.
        bool skipInterior = run.kind() == kCurveBezier && (n == 3 || n == 4);
        for (int i = 0; i < n; ++i) {
            if (skipInterior && i > 0 && i < n - 1) continue;
            const CurvePoint* p = run.point(i);
            minX = std::fmin(minX, p->x);
            maxX = std::fmax(maxX, p->x);
            minY = std::fmin(minY, p->y);
            maxY = std::fmax(maxY, p->y);
        }
    }
    double w = maxX - minX, h = maxY - minY;
    // A flat extent is treated as 1 so the division stays finite; the curve is then only shifted
    // on that axis. Example: x from 2 to 6 maps x 4 to 0.5.
    if (w < 0.001) w = 1.0;
    if (h < 0.001) h = 1.0;
    for (Curve2& run : runs)
        for (int i = 0; i < run.pointCount(); ++i) {
            CurvePoint* p = run.point(i);
            p->x = (p->x - minX) / w;
            p->y = (p->y - minY) / h;
            if (p->x < 0.0001) p->x = 0.0;
            if (p->x > 0.9999) p->x = 1.0;
        }
    CurvePoint* first = runs[0].pointCount() > 0 ? runs[0].point(0) : nullptr;
    CurvePoint* last = lastPoint();
    // End heights within 0.1 of each other are made equal.
    if (first != nullptr && last != nullptr && std::fabs(last->y - first->y) <= 0.1)
        last->y = first->y;
    // Points moved, so each run's stored length is refreshed.
    for (Curve2& run : runs) run.updateLength();
}

// ---------------------------------------------------------------------------
// Keyword block

int CompositeCurve2::writeCommands(CommandIO& io) {
    // The whole closed field is written, while readClosed only sets the shape-closed bit from it.
    io.writeFormatted("closed %d\n", closed);
    io.writeFormatted("shapeType \"%s\"\n", shapeTypeWord(shapeType));
    // Centre, size and parameters are written only for parametric shapes.
    if (shapeType != kShapeCustom) {
        io.writeFormatted("shapeX %g\n", shapeX);
        io.writeFormatted("shapeY %g\n", shapeY);
        io.writeFormatted("shapeWidth %g\n", shapeWidth);
        io.writeFormatted("shapeHeight %g\n", shapeHeight);
        switch (shapeType) {
            case kShapeRoundRect:
                io.writeFormatted("roundRectRoundnessPercent %g\n", params[0]);
                break;
            case kShapePoly:
                io.writeFormatted("polyNumSides %g\n", params[0]);
                break;
            case kShapeStar:
                io.writeFormatted("starNumSides %g\n", params[0]);
                io.writeFormatted("starValleyPercent %g\n", params[1]);
                io.writeFormatted("starTipRoundness %g\n", params[2]);
                io.writeFormatted("starValleyRoundness %g\n", params[3]);
                break;
            case kShapePlus:
                io.writeFormatted("plusHorizThickness %g\n", params[0]);
                io.writeFormatted("plusVertThickness %g\n", params[1]);
                io.writeFormatted("plusHorizOffsetPercent %g\n", params[2]);
                io.writeFormatted("plusVertOffsetPercent %g\n", params[3]);
                break;
            case kShapeGear:
                io.writeFormatted("gearNumSides %g\n", params[0]);
                io.writeFormatted("gearOuterThickness %g\n", params[1]);
                io.writeFormatted("gearInnerThickness %g\n", params[2]);
                io.writeFormatted("gearValleyPercent %g\n", params[3]);
                break;
            default:
                break;
        }
    }
    io.writeFormatted("pointModification %d\n", pointModification ? 1 : 0);
    io.writeFormatted("mirror %d\n", mirror ? 1 : 0);
    io.writeFormatted("rotAngle %g\n", rotAngle);
    // Run blocks follow the header fields; the first failing run stops the write with its status.
    for (Curve2& run : runs) {
        int result = run.writeBlock(io);
        if (result != 0) return result;
    }
    return 0;
}

// The member pointer lets one reader serve every double field in the table.
template <double CompositeCurve2::*Field>
int CompositeCurve2::readDouble(CommandIO& io) {
    return io.readDouble(&(this->*Field));
}

template <int Index>
int CompositeCurve2::readParam(CommandIO& io) {
    return io.readDouble(&params[Index]);
}

// Built once, on first use. Shape types share parameter slots, so keywords of different types name
// the same slot with their own meanings, and the last one read wins.
const KeywordTable& CompositeCurve2::keywords() {
    using C = CompositeCurve2;
    static const KeywordTable table({
        {"begin", keywordHandler<C, &C::readBegin>},
        {"closed", keywordHandler<C, &C::readClosed>},
        {"end", keywordHandler<C, &C::readEnd>},
        {"shapeType", keywordHandler<C, &C::readShapeType>},
        {"shapeX", keywordHandler<C, &C::readDouble<&C::shapeX>>},
        {"shapeY", keywordHandler<C, &C::readDouble<&C::shapeY>>},
        {"shapeWidth", keywordHandler<C, &C::readDouble<&C::shapeWidth>>},
        {"shapeHeight", keywordHandler<C, &C::readDouble<&C::shapeHeight>>},
        {"pointModification", keywordHandler<C, &C::readPointModification>},
        {"mirror", keywordHandler<C, &C::readMirror>},
        {"rotAngle", keywordHandler<C, &C::readDouble<&C::rotAngle>>},
        {"roundRectRoundnessPercent", keywordHandler<C, &C::readParam<0>>},
        {"polyNumSides", keywordHandler<C, &C::readParam<0>>},
        {"starNumSides", keywordHandler<C, &C::readParam<0>>},
        {"starValleyPercent", keywordHandler<C, &C::readParam<1>>},
        {"starTipRoundness", keywordHandler<C, &C::readParam<2>>},
        {"starValleyRoundness", keywordHandler<C, &C::readParam<3>>},
        {"plusHorizThickness", keywordHandler<C, &C::readParam<0>>},
        {"plusVertThickness", keywordHandler<C, &C::readParam<1>>},
        {"plusHorizOffsetPercent", keywordHandler<C, &C::readParam<2>>},
        {"plusVertOffsetPercent", keywordHandler<C, &C::readParam<3>>},
        {"gearNumSides", keywordHandler<C, &C::readParam<0>>},
        {"gearOuterThickness", keywordHandler<C, &C::readParam<1>>},
        {"gearInnerThickness", keywordHandler<C, &C::readParam<2>>},
        {"gearValleyPercent", keywordHandler<C, &C::readParam<3>>},
    });
    return table;
}

// Only a Curve2 block is accepted; a new empty run is appended and made the current object, so the
// keywords that follow fill that run.
int CompositeCurve2::readBegin(CommandIO& io) {
    std::string name;
    int status = io.readToken(name);
    if (status != 0 || name != "Curve2") return -1;  // nothing is appended for another class
    runs.append(Curve2());
    io.pushObject(&runs[runs.count - 1]);
    return 0;
}

// A nonzero value sets only the shape-closed bit and never clears a bit.
int CompositeCurve2::readClosed(CommandIO& io) {
    int value;
    if (io.readSwitch(&value) != 0) return -1;
    if (value != 0) closed |= kShapeClosed;
    return 0;
}

// Needs the matching class name; runs left without points are dropped before control returns to
// the enclosing object.
int CompositeCurve2::readEnd(CommandIO& io) {
    std::string name;
    if (io.readToken(name) != 0 || name != "CompositeCurve2") return -1;
    // A run read without points (a dropped one included) draws nothing.
    for (int i = runs.count - 1; i >= 0; --i)
        if (runs[i].pointCount() == 0) runs.remove(i);
    io.popObject();
    return 0;
}

int CompositeCurve2::readShapeType(CommandIO& io) {
    std::string word;
    if (io.readToken(word) != 0) return -1;
    // An unknown word reads as the custom type.
    shapeType = shapeTypeFromWord(word.c_str());
    return 0;
}

int CompositeCurve2::readPointModification(CommandIO& io) {
    int value;
    if (io.readSwitch(&value) != 0) return -1;
    // Any nonzero switch value turns the flag on.
    pointModification = value != 0;
    return 0;
}

int CompositeCurve2::readMirror(CommandIO& io) {
    int value;
    if (io.readSwitch(&value) != 0) return -1;
    mirror = value != 0;
    return 0;
}
