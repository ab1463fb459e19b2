// Curve2: one run of a 2D outline.
//
// A run is a polyline (Linear), ONE Bezier curve whose control polygon is the
// whole point list (Bezier: 4 points a cubic, 3 a quadratic, 2 a line), or a
// placeholder without geometry (Empty). Shapes chain cubic runs end to
// start, one segment per run. Runs also serve as 1D function graphs over x
// from 0 to 1 (easing and warp curves), through pointAtX and xAtY.
//
// The cached length is refreshed by updateLength after geometric edits and
// after the run is read; operations that move points do not refresh it.
// Other code refers to points by address: an address stays valid until the
// run's point array grows or the run is destroyed.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

enum CurvePointType : int16_t {
    kAnchor = 0,
    kHandleFixed = 1,   // a handle in line with the opposite handle: a smooth point
    kHandleBroken = 2,  // a handle of a corner
};

// The corner treatment of an anchor, applied when a profile is flattened
// with point modification.
enum CornerType : int16_t {
    kCornerNone = 0,
    kCornerBevel = 1,
    kCornerRound = 2,
    kCornerRound2 = 3,
};

// The tightness of a new point: the handle length factor of automatic
// smoothing.
constexpr double kDefaultTightness = 0.3333333333;

struct CurvePoint {
    double x = 0.0;
    double y = 0.0;
    int16_t pType = kAnchor;
    uint8_t selected = 0;
    int16_t cornerType = kCornerNone;
    double cornerRadius = 0.0;
    double tightness = kDefaultTightness;

    Vector2D position() const { return {x, y}; }
    bool isHandle() const { return pType != kAnchor; }
    // Positions within 0.01, the other fields equal.
    bool equals(const CurvePoint& other) const;
};

std::ostream& operator<<(std::ostream& out, const CurvePoint& p);

// A new point at the origin (initCurvePoint) or at a position.
void initCurvePoint(CurvePoint& p);
void initCurvePointAt(CurvePoint& p, double x, double y);
// A new point of the given type at a position.
CurvePoint curvePointAt(const Vector2D& position, int16_t type = kAnchor);

enum CurveKind : int16_t {
    kCurveLinear = 0,
    kCurveBezier = 2,
    kCurveEmpty = 4,
};

enum CurveFlag : uint16_t {
    kAttachedHead = 1,  // the first point joins the previous run
    kAttachedTail = 2,  // the last point joins the next run
    kCurveClosed = 4,   // the run closes on itself
};

class Curve2 : public CommandEnabler {
public:
    // Caps that keep degenerate input (a cusp, a zero tolerance, a count from
    // a file) from running without end.
    static constexpr int kMaxLengthTableRestarts = 31;
    static constexpr int kMaxFlattenRounds = 16;
    static constexpr int kMaxFlattenSamples = 4096;
    static constexpr int kMaxFlattenSteps = 10000;
    // The most control points a stored Bezier run may have.
    static constexpr int kMaxBezierControlPoints = 64;

    Curve2();
    Curve2(const Curve2& other);
    Curve2& operator=(const Curve2& other) {
        assign(other);
        return *this;
    }
    // Moves keep every point at its address.
    Curve2(Curve2&& other) noexcept;
    Curve2& operator=(Curve2&& other) noexcept;
    ~Curve2() override;

    const char* className() const override { return "Curve2"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies flags, kind, length, length table and points.
    void assign(const Curve2& other);
    void assignTranslated(const Curve2& other, double dx, double dy);

    int kind() const { return kind_; }
    void setKind(int kind) { kind_ = static_cast<int16_t>(kind); }
    int flags() const { return flags_; }
    bool hasFlag(int bits) const { return (flags_ & bits) != 0; }
    void setFlag(int bits, bool on);
    void setFlags(int flags) { flags_ = static_cast<uint16_t>(flags); }
    double length() const { return length_; }
    const GrowArray<double>& lengthTable() const { return lengthTable_; }

    // Points.
    void clear() { points_.count = 0; }
    // Flags 0, kind Empty, the points freed.
    void release();
    int pointCount() const { return points_.count; }
    CurvePoint* point(int i) { return &points_.data[i]; }
    const CurvePoint* point(int i) const { return &points_.data[i]; }
    // Other names of point(i), kept for the callers that use them.
    CurvePoint* pointRecord(int i) { return point(i); }
    CurvePoint* pointAt(int i) { return point(i); }
    CurvePoint* pointData(int i) { return point(i); }
    CurvePoint* lastPoint() {
        return points_.count > 0 ? &points_.data[points_.count - 1] : nullptr;
    }
    const CurvePoint* lastPoint() const {
        return points_.count > 0 ? &points_.data[points_.count - 1] : nullptr;
    }
    GrowArray<CurvePoint>& points() { return points_; }
    const GrowArray<CurvePoint>& points() const { return points_; }
    void appendPoint(const CurvePoint& p) { points_.append(p); }
    void appendAnchor(const Vector2D& position) { points_.append(curvePointAt(position)); }
    // Inserts at index i + 1 (i = -1 inserts at the front).
    void insertPointAfter(const CurvePoint& p, int i) { points_.insertAfter(p, i); }
    void insertAnchorAfter(const Vector2D& position, int i) {
        points_.insertAfter(curvePointAt(position), i);
    }
    // Removes point i when it exists, keeping the capacity.
    void removePoint(int i);
    void setPointPosition(const Vector2D& position, int i);
    bool isPointSelected(int i) const;
    void setPointSelected(int i, bool on);
    void clearSelection();
    // The first (last) anchor: for a Bezier run point 0 (the last point) or,
    // when that is a handle, the point after (before) it; null when none.
    CurvePoint* firstAnchor();
    CurvePoint* lastAnchor();
    // A Bezier run of at least 4 points or a Linear run of at least 2.
    bool hasSegment() const;
    bool hasNoSegment() const { return !hasSegment(); }

    // Evaluation.
    // The point (and, when asked, the unit normal) at parameter t. Linear runs
    // go by the cached length; Empty runs give the origin.
    void evaluate(double t, Vector2D& point, Vector2D* normal = nullptr) const;
    void pointAtLength(double length, Vector2D& point, Vector2D& normal) const;
    void pointAtLengthFraction(double f, Vector2D& point, Vector2D& normal) const;
    double lengthToParameter(double length) const;
    double parameterToLength(double t) const;
    // The run as a graph over x in [0, 1]: the point whose x is x (clamped),
    // found by bisection on the parameter; the coordinate must grow with t.
    void pointAtX(double x, Vector2D& point, Vector2D& normal) const;
    double xAtY(double y) const;
    // The end point and the unit direction out of the run at that end.
    void startTangent(Vector2D& anchor, Vector2D& direction) const;
    void endTangent(Vector2D& anchor, Vector2D& direction) const;

    // Whole-run edits; none refreshes the length.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void scaleUniform(double s) { scale(s, s); }
    void scaleAbout(double sx, double sy, const Vector2D& centre);
    void transformPoints(const Matrix4x4& m);
    // Reverses the points and swaps attachedHead and attachedTail.
    void reverse();
    bool equals(const Curve2& other) const;

    // Flattening into points and normals (both emptied first). 0, or -1 for
    // a run of an unknown kind.
    int flatten(double tolerance, GrowArray<Vector2D>& positions,
                GrowArray<Vector2D>& normals) const;
    int flattenBySteps(int steps, GrowArray<Vector2D>& positions,
                       GrowArray<Vector2D>& normals) const;
    // Bezier runs: samples refined until every interior sample lies within
    // tolerance of the line through its neighbours.
    void flattenByTolerance(double tolerance, GrowArray<Vector2D>& positions,
                            GrowArray<Vector2D>& normals) const;
    // Linear runs: every vertex, interior ones twice (once per segment), with
    // segment normals of segment length.
    void flattenPolyline(GrowArray<Vector2D>& positions, GrowArray<Vector2D>& normals) const;
    void flattenBezierBySteps(int steps, GrowArray<Vector2D>& positions,
                              GrowArray<Vector2D>& normals) const;
    void flattenLinearBySteps(int steps, bool subdivide, GrowArray<Vector2D>& positions,
                              GrowArray<Vector2D>& normals) const;

    void updateLength();
    void buildLengthTable(double relativeTolerance);
    // Appends the length fractions of the run's anchors along a shape whose
    // runs before this one are start long and which is total long.
    void appendAnchorFractions(double start, double total, GrowArray<double>& out) const;
    // The point of the run at distance radius from centre, searched from the
    // start or from the end.
    void pointAtDistance(Vector2D& out, const Vector2D& centre, double radius,
                         bool fromStart) const;
    // Walks the run towards point q: true when a vertex lies within
    // tolerance (q snaps to it); length accumulates the run's length up to
    // there, or all of it.
    bool lengthToPoint(Vector2D& q, double tolerance, double& length) const;

    // Splitting; left and right are replaced. False when nothing was split.
    bool splitAt(double t, bool exact, Curve2& left, Curve2& right, bool brokenHandles) const;
    bool splitNear(const Vector2D& q, double low, double high, bool exact, Curve2& left,
                   Curve2& right, bool brokenHandles) const;
    bool splitAtVertex(int i, Curve2& left, Curve2& right) const;

    // Editing helpers.
    void collapseShortHandles(double minLength);
    // Returns the number of points removed.
    int removeTinySegments();
    void normalizeToUnitSquare();
    // Appends other when it starts where this run ends; false otherwise.
    bool join(const Curve2& other);

private:
    int readType(CommandIO& io);
    int readPoint(CommandIO& io);
    int readPointType(CommandIO& io);
    int readCornerType(CommandIO& io);
    int readCornerRadius(CommandIO& io);
    int readTightness(CommandIO& io);
    int readAttachedHead(CommandIO& io);
    int readAttachedTail(CommandIO& io);
    int readClosed(CommandIO& io);
    int readEnd(CommandIO& io);
    // The point that a point keyword sets, or null (with a warning) before
    // the first "p".
    CurvePoint* keywordTarget(CommandIO& io, const char* keyword);
    int readFlag(CommandIO& io, int bit);

    uint16_t flags_ = 0;
    int16_t kind_ = kCurveLinear;
    GrowArray<CurvePoint> points_{0, 4};
    double length_ = 0.0;
    GrowArray<double> lengthTable_{0, 10};
};

// The distance from p to the segment a-b; nearest receives the nearest point.
double distanceToSegment(const Vector2D& p, const Vector2D& a, const Vector2D& b,
                         Vector2D& nearest);
// The Euclidean distance (0 for a non-positive square).
double planarPointDistance(const Vector2D& a, const Vector2D& b);
