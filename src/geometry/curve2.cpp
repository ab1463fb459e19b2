/*
 * Implements one run of a 2D outline. A run is either a polyline (Linear), a single Bezier curve
 * whose control points are all its points (Bezier), or Empty. Linear runs are measured by summing
 * their edges. Bezier runs use a cumulative length table that maps arc length to parameter;
 * updateLength fills it, and it must run after points change and before any length-based query.
 * Flattening turns a run into positions with matching normals. Splitting cuts a run into two
 * attached pieces. A keyword block writes and reads runs, and checks the point count when the
 * block ends.
 */
#include "geometry/curve2.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "geometry/line_segment2.h"

namespace {

// The segment a -> b turned 90 degrees counter-clockwise, not normalised.
Vector2D segmentNormal(const Vector2D& a, const Vector2D& b) {
    // Example: a = (0, 0) and b = (1, 0) give (0, 1).
    return {-(b.y - a.y), b.x - a.x};
}

// A closed run's flattening repeats its first point only when its ends are
// this far apart.
constexpr double kCloseGap = 0.01;

void appendClosingPoint(GrowArray<Vector2D>& positions, GrowArray<Vector2D>& normals,
                        const Vector2D& normal) {
    // An empty flattening is left as it is.
    if (positions.count == 0) return;
    Vector2D first = positions.data[0];
    // Ends closer than kCloseGap count as already joined, so no near-duplicate point is added. The
    // normal passed in goes with the repeated first point.
    if (planarPointDistance(first, positions.data[positions.count - 1]) > kCloseGap) {
        positions.append(first);
        normals.append(normal);
    }
}

// de Casteljau down to the last two points of the pyramid.
void casteljau(const GrowArray<CurvePoint>& points, double t, Vector2D& q0, Vector2D& q1) {
    int n = points.count;
    constexpr int kLocal = 16;
    Vector2D local[kLocal];
    std::vector<Vector2D> heap;
    Vector2D* work = local;
    // Up to 16 points are reduced in a stack buffer, and longer lists use a heap vector.
    if (n > kLocal) {
        heap.resize(static_cast<size_t>(n));
        work = heap.data();
    }
    for (int i = 0; i < n; ++i) work[i] = points.data[i].position();
    // Each level replaces point i by its interpolation toward point i+1. The last two points of
    // the pyramid are left, the curve point lies between them at t, and their difference is the
    // tangent direction.
    for (int level = n; level > 2; --level)
        for (int i = 0; i + 1 < level; ++i) work[i] = t * work[i + 1] + (1.0 - t) * work[i];
    q0 = work[0];
    // With a single point, both outputs are that point.
    q1 = work[n > 1 ? 1 : 0];
}

// Returns nullptr for a kind not listed, which writeCommands reports as failure.
const char* kindWord(int kind) {
    switch (kind) {
        case kCurveLinear:
            return "Linear";
        case kCurveBezier:
            return "Bezier";
        case kCurveEmpty:
            return "Empty";
        default:
            return nullptr;
    }
}

// Readers store a word's index as the type value itself, and the writer indexes kCornerWords by
// cornerType, so the order of each list is the value order.
const char* const kPointTypeWords[] = {"ANCHOR", "HANDLE_FIXED", "HANDLE_BROKEN"};
const char* const kCornerWords[] = {"NONE", "BEVEL", "ROUND", "ROUND2"};

// The index of word in a list, or -1.
template <size_t N>
int wordIndex(const char* const (&words)[N], const std::string& word) {
    for (size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Points

bool CurvePoint::equals(const CurvePoint& other) const {
    // Positions compare within 0.01 in each coordinate, and every other field, selection included,
    // must match exactly.
    return std::fabs(x - other.x) < 0.01 && std::fabs(y - other.y) < 0.01 && pType == other.pType &&
           selected == other.selected && cornerType == other.cornerType &&
           cornerRadius == other.cornerRadius && tightness == other.tightness;
}

std::ostream& operator<<(std::ostream& out, const CurvePoint& p) {
    return out << "(" << p.x << ", " << p.y << " type " << p.pType << " corner " << p.cornerType
               << " " << p.cornerRadius << " tightness " << p.tightness
               << (p.selected ? " selected)" : ")");
}

void initCurvePoint(CurvePoint& p) {
    p = CurvePoint();
}

void initCurvePointAt(CurvePoint& p, double x, double y) {
    p = CurvePoint();
    p.x = x;
    p.y = y;
}

// Sets only position and type; corner fields, tightness and selection keep CurvePoint's defaults.
CurvePoint curvePointAt(const Vector2D& position, int16_t type) {
    CurvePoint p;
    p.x = position.x;
    p.y = position.y;
    p.pType = type;
    return p;
}

double planarPointDistance(const Vector2D& a, const Vector2D& b) {
    return (a - b).length();
}

// Projects p onto the line through a and b, with h as the fraction along it. Inside [0, 1] the
// foot of the perpendicular is nearest; outside, the nearer end is, with a winning a tie. A
// zero-length segment reduces to the point a. Example: p = (2, 1), a = (0, 0) and b = (1, 0) give
// h = 2, the nearest point b and distance sqrt 2.
double distanceToSegment(const Vector2D& p, const Vector2D& a, const Vector2D& b,
                         Vector2D& nearest) {
    Vector2D d = b - a;
    double dd = dot2D(d, d);
    if (dd == 0.0) {
        nearest = a;
        return planarPointDistance(p, a);
    }
    double h = dot2D(p - a, d) / dd;
    if (h >= 0.0 && h <= 1.0) {
        nearest = a + h * d;
        return planarPointDistance(p, nearest);
    }
    double da = planarPointDistance(p, a), db = planarPointDistance(p, b);
    nearest = da <= db ? a : b;
    return da <= db ? da : db;
}

// ---------------------------------------------------------------------------
// Construction

Curve2::Curve2() = default;

// The CommandEnabler base part is default-constructed rather than copied from other. The points,
// kind, flags, cached length and table are copied.
Curve2::Curve2(const Curve2& other)
    : CommandEnabler(),
      flags_(other.flags_),
      kind_(other.kind_),
      points_(other.points_),
      length_(other.length_),
      lengthTable_(other.lengthTable_) {}

Curve2::Curve2(Curve2&& other) noexcept
    : CommandEnabler(),
      flags_(other.flags_),
      kind_(other.kind_),
      points_(std::move(other.points_)),
      length_(other.length_),
      lengthTable_(std::move(other.lengthTable_)) {}

// Like the move constructor, this moves only the run's own fields, and leaves this object's
// CommandEnabler part as it was.
Curve2& Curve2::operator=(Curve2&& other) noexcept {
    flags_ = other.flags_;
    kind_ = other.kind_;
    points_ = std::move(other.points_);
    length_ = other.length_;
    lengthTable_ = std::move(other.lengthTable_);
    return *this;
}

Curve2::~Curve2() = default;

void Curve2::assign(const Curve2& other) {
    if (this == &other) return;
    flags_ = other.flags_;
    kind_ = other.kind_;
    length_ = other.length_;
    points_.assign(other.points_);
    // The table goes with the cached length it measures: a copy without it
    // would map every length to the run's end.
    lengthTable_.assign(other.lengthTable_);
}

void Curve2::assignTranslated(const Curve2& other, double dx, double dy) {
    assign(other);
    translate(dx, dy);
}

// The casts keep the result in the 16-bit flags field.
void Curve2::setFlag(int bits, bool on) {
    if (on)
        flags_ = static_cast<uint16_t>(flags_ | bits);
    else
        flags_ = static_cast<uint16_t>(flags_ & ~bits);
}

// Frees the point storage and resets the flags and the kind to Empty.
void Curve2::release() {
    flags_ = 0;
    kind_ = kCurveEmpty;
    points_.freeStorage();
}

// An index out of range is ignored.
void Curve2::removePoint(int i) {
    if (i >= 0 && i < points_.count) points_.remove(i);
}

// There is no range check, so i must be a valid index.
void Curve2::setPointPosition(const Vector2D& position, int i) {
    points_.data[i].x = position.x;
    points_.data[i].y = position.y;
}

bool Curve2::isPointSelected(int i) const {
    return i >= 0 && i < points_.count && points_.data[i].selected != 0;
}

void Curve2::setPointSelected(int i, bool on) {
    if (i >= 0 && i < points_.count) points_.data[i].selected = on ? 1 : 0;
}

void Curve2::clearSelection() {
    for (CurvePoint& p : points_) p.selected = 0;
}

// In a Bezier run the first point may be a handle, and then the second point is tried. Other kinds
// return point 0 when one exists. The result is nullptr when neither of the first two points
// qualifies.
CurvePoint* Curve2::firstAnchor() {
    int n = points_.count;
    if (n == 0) return nullptr;
    if (kind_ != kCurveBezier || !points_.data[0].isHandle()) return &points_.data[0];
    if (n > 1 && !points_.data[1].isHandle()) return &points_.data[1];
    return nullptr;
}

CurvePoint* Curve2::lastAnchor() {
    int n = points_.count;
    if (n == 0) return nullptr;
    if (kind_ != kCurveBezier || !points_.data[n - 1].isHandle()) return &points_.data[n - 1];
    if (n > 1 && !points_.data[n - 2].isHandle()) return &points_.data[n - 2];
    return nullptr;
}

// A Bezier run counts as a segment from four points, and a Linear run from two.
bool Curve2::hasSegment() const {
    return (kind_ == kCurveBezier && points_.count >= 4) ||
           (kind_ == kCurveLinear && points_.count >= 2);
}

// ---------------------------------------------------------------------------
// Evaluation

void Curve2::evaluate(double t, Vector2D& point, Vector2D* normal) const {
    int n = points_.count;
    // For Linear runs t is a fraction of the cached length_, so updateLength must have run since
    // the points last changed. The walk skips zero-length edges and stops in the first edge that
    // reaches the target. Example: edges of 3 and 1 with t = 0.5 give target 2 and u = 2/3 along
    // the first edge.
    if (kind_ == kCurveLinear) {
        double target = length_ * t;
        double start = 0.0;
        for (int i = 1; i < n; ++i) {
            Vector2D a = points_.data[i - 1].position(), b = points_.data[i].position();
            double span = planarPointDistance(a, b);
            if (span == 0.0) continue;
            if (start + span >= target) {
                double u = (target - start) / span;
                point = u * b + (1.0 - u) * a;
                if (normal != nullptr) *normal = normalized2D(segmentNormal(a, b));
                return;
            }
            start += span;
        }
        // A target beyond the end, such as t > 1, finds no edge and gives the origin without
        // touching normal.
        point = Vector2D();
        return;
    }
    // The point is the last de Casteljau step between q0 and q1. When their difference is nearly
    // zero, as when control points coincide, the chord from the first point to the last gives the
    // direction. The normal is that direction turned counter-clockwise.
    if (kind_ == kCurveBezier && n > 0) {
        Vector2D q0, q1;
        casteljau(points_, t, q0, q1);
        point = t * q1 + (1.0 - t) * q0;
        if (normal != nullptr) {
            Vector2D d = q1 - q0;
            if (dot2D(d, d) < 0.00001)
                d = points_.data[n - 1].position() - points_.data[0].position();
            *normal = normalized2D(Vector2D(-d.y, d.x));
        }
        return;
    }
    point = Vector2D();
}

// The table holds cumulative lengths at t = 1/m, 2/m, ..., 1. The loop finds the first entry not
// below length and interpolates inside that slice. Example: m = 4 with the table 1, 2, 3, 4 and
// length 2.5 give k = 2 and 2/4 + 0.5/4 = 0.625. Lengths beyond the total, NaN or an empty table
// give 1.
double Curve2::lengthToParameter(double length) const {
    int m = lengthTable_.count;
    if (m <= 0) return 1.0;
    const double* table = lengthTable_.data;
    int k = 0;
    while (k < m && !(length <= table[k])) ++k;
    if (k == m) return 1.0;
    double a = k > 0 ? table[k - 1] : 0.0;
    double b = table[k];
    if (b == a) return static_cast<double>(k) / m;
    return static_cast<double>(k) / m + ((length - a) / (b - a)) * (1.0 / m);
}

// Works as the inverse of lengthToParameter: slice i = floor(m t) is blended between the previous
// entry (0 before the first) and entry i. Example: the same table with t = 0.625 gives i = 2 and u
// = 0.5, so 2.5. A t of 1 or more gives the total, and a negative t or NaN gives 0.
double Curve2::parameterToLength(double t) const {
    int m = lengthTable_.count;
    if (m == 0) return 0.0;
    double d = std::floor(m * t);
    if (!(d >= 0.0)) return 0.0;
    if (d > m - 1) return lengthTable_.data[m - 1];
    int i = static_cast<int>(d);
    double e = d / m;
    double u = (t - e) * m;
    double before = i > 0 ? lengthTable_.data[i - 1] : 0.0;
    return u * lengthTable_.data[i] + (1.0 - u) * before;
}

// A Bezier run goes through the length table, so it needs updateLength as well.
void Curve2::pointAtLength(double length, Vector2D& point, Vector2D& normal) const {
    // A Linear run has no length table: its parameter is the length fraction.
    if (kind_ == kCurveLinear)
        evaluate(length_ > 0.0 ? length / length_ : 0.0, point, &normal);
    else
        evaluate(lengthToParameter(length), point, &normal);
}

// f is a fraction of the whole length. Empty runs give the origin and leave normal untouched.
void Curve2::pointAtLengthFraction(double f, Vector2D& point, Vector2D& normal) const {
    if (kind_ == kCurveLinear)
        evaluate(f, point, &normal);
    else if (kind_ == kCurveBezier)
        evaluate(lengthToParameter(f * length_), point, &normal);
    else
        point = Vector2D();
}

namespace {

// Bisection on the parameter until the chosen coordinate of the point is
// within 0.0001 of the target or the bracket is that narrow.
template <typename Coordinate>
void searchCoordinate(const Curve2& curve, double value, Coordinate coordinate, Vector2D& point,
                      Vector2D& normal) {
    // The clamped target also serves as the first parameter guess. The step lowers t when the
    // coordinate exceeds the target, so the search finds the answer only where the coordinate
    // grows with t between 0 and 1.
    double target = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
    double lo = 0.0, hi = 1.0, t = target;
    // The bracket halves every round; the cap only guards against NaN.
    for (int round = 0; round < 200; ++round) {
        curve.evaluate(t, point, &normal);
        double c = coordinate(point);
        if (std::fabs(c - target) <= 0.0001 || hi - lo <= 0.0001) return;
        if (target < c) {
            hi = t;
            t = lo + (t - lo) / 2.0;
        } else {
            lo = t;
            t = t + (hi - t) / 2.0;
        }
    }
}

}  // namespace

void Curve2::pointAtX(double x, Vector2D& point, Vector2D& normal) const {
    searchCoordinate(
        *this, x, [](const Vector2D& p) { return p.x; }, point, normal);
}

// Searches by y and reports the x of the point reached.
double Curve2::xAtY(double y) const {
    Vector2D point, normal;
    searchCoordinate(
        *this, y, [](const Vector2D& p) { return p.y; }, point, normal);
    return point.x;
}

// The direction points from the second point toward the first, outward from the start, whatever
// the second point's type. A one-point run leaves it zero.
void Curve2::startTangent(Vector2D& anchor, Vector2D& direction) const {
    anchor = Vector2D();
    direction = Vector2D();
    if ((kind_ != kCurveLinear && kind_ != kCurveBezier) || points_.count == 0) return;
    anchor = points_.data[0].position();
    if (points_.count >= 2) direction = normalized2D(anchor - points_.data[1].position());
}

// The direction points from the second-to-last point toward the last, outward from the end.
void Curve2::endTangent(Vector2D& anchor, Vector2D& direction) const {
    anchor = Vector2D();
    direction = Vector2D();
    int n = points_.count;
    if ((kind_ != kCurveLinear && kind_ != kCurveBezier) || n == 0) return;
    anchor = points_.data[n - 1].position();
    if (n >= 2) direction = normalized2D(anchor - points_.data[n - 2].position());
}

// ---------------------------------------------------------------------------
// Whole-run edits

void Curve2::translate(double dx, double dy) {
    // None of these whole-run edits refreshes length_ or the table, so updateLength should follow
    // a scale or a transform.
    for (CurvePoint& p : points_) {
        p.x += dx;
        p.y += dy;
    }
}

void Curve2::scale(double sx, double sy) {
    for (CurvePoint& p : points_) {
        p.x *= sx;
        p.y *= sy;
    }
}

void Curve2::scaleAbout(double sx, double sy, const Vector2D& centre) {
    for (CurvePoint& p : points_) {
        p.x = centre.x + (p.x - centre.x) * sx;
        p.y = centre.y + (p.y - centre.y) * sy;
    }
}

void Curve2::transformPoints(const Matrix4x4& m) {
    for (CurvePoint& p : points_) {
        Vector2D out;
        transformPoint2D(out, m, p.position());
        p.x = out.x;
        p.y = out.y;
    }
}

// Swaps the head and tail attachment flags along with the point order, so each flag stays with the
// same physical end.
void Curve2::reverse() {
    int n = points_.count;
    for (int i = 0; i < n / 2; ++i) std::swap(points_.data[i], points_.data[n - 1 - i]);
    bool head = hasFlag(kAttachedHead), tail = hasFlag(kAttachedTail);
    setFlag(kAttachedHead, tail);
    setFlag(kAttachedTail, head);
}

bool Curve2::equals(const Curve2& other) const {
    // Flags, kind and count must match exactly, and points compare through CurvePoint::equals,
    // within 0.01 in position.
    if (flags_ != other.flags_ || kind_ != other.kind_ || points_.count != other.points_.count)
        return false;
    for (int i = 0; i < points_.count; ++i)
        if (!points_.data[i].equals(other.points_.data[i])) return false;
    return true;
}

// ---------------------------------------------------------------------------
// Flattening

int Curve2::flatten(double tolerance, GrowArray<Vector2D>& positions,
                    GrowArray<Vector2D>& normals) const {
    // Both outputs are cleared first. The three known kinds return 0 and any other kind returns
    // -1.
    positions.count = 0;
    normals.count = 0;
    switch (kind_) {
        case kCurveLinear:
            flattenPolyline(positions, normals);
            return 0;
        case kCurveBezier:
            flattenByTolerance(tolerance, positions, normals);
            return 0;
        case kCurveEmpty:
            return 0;
        default:
            return -1;
    }
}

int Curve2::flattenBySteps(int steps, GrowArray<Vector2D>& positions,
                           GrowArray<Vector2D>& normals) const {
    positions.count = 0;
    normals.count = 0;
    switch (kind_) {
        case kCurveLinear:
            flattenLinearBySteps(steps, true, positions, normals);
            return 0;
        case kCurveBezier:
            flattenBezierBySteps(steps, positions, normals);
            return 0;
        case kCurveEmpty:
            return 0;
        default:
            return -1;
    }
}

namespace {

struct Sample {
    Vector2D point;
    Vector2D normal;
    double t;
};

// The distance of b from the line through a and c.
double offLine(const Sample& a, const Sample& b, const Sample& c) {
    return std::fabs(LineSegment2(a.point, c.point).signedDistance(b.point));
}

}  // namespace

void Curve2::flattenByTolerance(double tolerance, GrowArray<Vector2D>& positions,
                                GrowArray<Vector2D>& normals) const {
    positions.count = 0;
    normals.count = 0;
    if (hasNoSegment()) return;
    auto sampleAt = [this](double t) {
        Sample s;
        s.t = t;
        evaluate(t, s.point, &s.normal);
        return s;
    };
    // Initial samples at the control points' parameters, dropping a middle
    // sample that already lies on the line through its neighbours.
    int n = points_.count;
    std::vector<Sample> samples;
    for (int i = 0; i < n; ++i) {
        // Sample i sits at t = i/(n-1): with four points that is 0, 1/3, 2/3 and 1. The middle of
        // the last three is erased when it lies within tolerance of its neighbours' line, so
        // straight stretches start sparse.
        samples.push_back(sampleAt(static_cast<double>(i) / (n - 1)));
        size_t m = samples.size();
        if (m >= 3 && offLine(samples[m - 3], samples[m - 2], samples[m - 1]) < tolerance)
            samples.erase(samples.end() - 2);
    }
    // Refinement: halve both intervals next to every sample that lies too far
    // from its neighbours' line. Capped, since a cusp or a zero tolerance may
    // never settle; what the last round produced is kept.
    std::vector<char> marked;
    std::vector<Sample> refined;
    for (int round = 0; round < kMaxFlattenRounds; ++round) {
        size_t m = samples.size();
        marked.assign(m, 0);
        bool any = false;
        // A sample is marked when it lies more than tolerance from the line through its
        // neighbours. The first and last samples are never marked.
        for (size_t k = 1; k + 1 < m; ++k)
            if (offLine(samples[k - 1], samples[k], samples[k + 1]) > tolerance) {
                marked[k] = 1;
                any = true;
            }
        if (!any) break;
        refined.clear();
        refined.push_back(samples[0]);
        for (size_t k = 1; k < m; ++k) {
            // Each interval touching a marked sample gains a midpoint. Example: samples at 0, 0.5
            // and 1 with 0.5 marked become 0, 0.25, 0.5, 0.75 and 1.
            if (marked[k - 1] || marked[k])
                refined.push_back(sampleAt((samples[k - 1].t + samples[k].t) / 2.0));
            refined.push_back(samples[k]);
        }
        // A round that would exceed kMaxFlattenSamples is discarded, and the previous round's
        // samples are kept.
        if (refined.size() > static_cast<size_t>(kMaxFlattenSamples)) break;
        samples.swap(refined);
    }
    for (const Sample& s : samples) {
        positions.append(s.point);
        normals.append(s.normal);
    }
    // The closing point reuses the first sample's normal.
    if (hasFlag(kCurveClosed)) appendClosingPoint(positions, normals, normals.data[0]);
}

// Every interior vertex is emitted twice, with the normal of the edge ending there and then of the
// edge starting there. Each consecutive pair thus forms one edge with one normal, and normals are
// not normalised. Example: three points give four positions.
void Curve2::flattenPolyline(GrowArray<Vector2D>& positions, GrowArray<Vector2D>& normals) const {
    positions.count = 0;
    normals.count = 0;
    int n = points_.count;
    if (n < 2) return;
    auto p = [this](int i) { return points_.data[i].position(); };
    positions.append(p(0));
    normals.append(segmentNormal(p(0), p(1)));
    for (int i = 1; i + 1 < n; ++i) {
        positions.append(p(i));
        normals.append(segmentNormal(p(i - 1), p(i)));
        positions.append(p(i));
        normals.append(segmentNormal(p(i), p(i + 1)));
    }
    positions.append(p(n - 1));
    normals.append(segmentNormal(p(n - 2), p(n - 1)));
    if (hasFlag(kCurveClosed))
        appendClosingPoint(positions, normals, segmentNormal(p(n - 1), p(0)));
}

void Curve2::flattenBezierBySteps(int steps, GrowArray<Vector2D>& positions,
                                  GrowArray<Vector2D>& normals) const {
    positions.count = 0;
    normals.count = 0;
    // Step counts come from files and settings: out-of-range counts give
    // a single segment, and huge ones are clipped.
    int s = steps >= 1 ? steps : 1;
    if (s > kMaxFlattenSteps) s = kMaxFlattenSteps;
    // The loop evaluates s + 1 evenly spaced parameters from 0 to 1 inclusive.
    for (int i = 0; i <= s; ++i) {
        Vector2D point, normal;
        evaluate(static_cast<double>(i) / s, point, &normal);
        positions.append(point);
        normals.append(normal);
    }
    if (hasFlag(kCurveClosed)) appendClosingPoint(positions, normals, normals.data[0]);
}

// Each edge is cut into s equal pieces that share one normal, whose length is that of a piece.
// Both ends of every edge are emitted, so an inner vertex appears twice, as in flattenPolyline.
// Example: two edges with s = 2 give six positions.
void Curve2::flattenLinearBySteps(int steps, bool subdivide, GrowArray<Vector2D>& positions,
                                  GrowArray<Vector2D>& normals) const {
    if (!subdivide) {
        flattenPolyline(positions, normals);
        return;
    }
    positions.count = 0;
    normals.count = 0;
    int n = points_.count;
    if (n < 2) return;
    int s = steps >= 1 ? steps : 1;
    if (s > kMaxFlattenSteps) s = kMaxFlattenSteps;
    for (int i = 0; i + 1 < n; ++i) {
        Vector2D a = points_.data[i].position(), b = points_.data[i + 1].position();
        Vector2D piece = (1.0 / s) * (b - a);
        Vector2D normal = segmentNormal(Vector2D(), piece);
        for (int j = 0; j < s; ++j) {
            positions.append(a + (static_cast<double>(j) / s) * (b - a));
            normals.append(normal);
        }
        positions.append(b);
        normals.append(normal);
    }
    Vector2D first = points_.data[0].position(), last = points_.data[n - 1].position();
    if (hasFlag(kCurveClosed)) appendClosingPoint(positions, normals, segmentNormal(last, first));
}

// ---------------------------------------------------------------------------
// Lengths

void Curve2::updateLength() {
    // A Linear run's length is the sum of its edges, a Bezier run's is the last entry of a table
    // built at relative tolerance 0.1, and any other kind's is 0.
    if (kind_ == kCurveLinear) {
        double length = 0.0;
        for (int i = 1; i < points_.count; ++i)
            length +=
                planarPointDistance(points_.data[i - 1].position(), points_.data[i].position());
        length_ = length;
    } else if (kind_ == kCurveBezier) {
        buildLengthTable(0.1);
        length_ = lengthTable_.count > 0 ? lengthTable_.data[lengthTable_.count - 1] : 0.0;
    } else {
        length_ = 0.0;
    }
}

void Curve2::buildLengthTable(double relativeTolerance) {
    std::vector<Vector2D> samples;
    // Sampling starts at 16 segments.
    int n = 16;
    // Three consecutive samples that bend more than the tolerance allows ask
    // for 32 more segments. A cusp bends at every scale, so the restarts are
    // capped; the last sampling is kept.
    for (int restart = 0;; ++restart) {
        samples.clear();
        samples.reserve(static_cast<size_t>(n) + 1);  // one allocation per sampling
        bool fine = true;
        for (int i = 0; i <= n && fine; ++i) {
            Vector2D p;
            evaluate(static_cast<double>(i) / n, p);
            samples.push_back(p);
            // Checks start at i = 3. The final allowed restart skips them and keeps whatever it
            // samples.
            if (i < 3 || restart == kMaxLengthTableRestarts) continue;
            const Vector2D &a = samples[i - 2], &b = samples[i - 1], &c = samples[i];
            double ac = planarPointDistance(a, c);
            double bend = planarPointDistance(a, b) + planarPointDistance(b, c) - ac;
            // bend is how much longer the path through b is than the chord from a to c, and
            // relative to the chord it must stay within tolerance. A zero chord accepts only zero
            // bend. Example: a = (0, 0), b = (1, 1) and c = (2, 0) give a bend of about 0.83 and a
            // ratio of about 0.41, so n grows by 32.
            if (ac > 0.0 ? bend / ac > relativeTolerance : bend > 0.0) fine = false;
        }
        if (fine) break;
        n += 32;
    }
    // Entry k holds the polyline length up to sample k+1, so the table has n entries and the last
    // one is the total.
    lengthTable_.count = 0;
    double length = 0.0;
    for (int k = 0; k < n; ++k) {
        length += planarPointDistance(samples[k], samples[k + 1]);
        lengthTable_.append(length);
    }
}

// Appends each anchor's position as a fraction of total, offset by start, which is this run's
// place in a sequence of runs. A leading 0 is added only when start is 0. A Linear run adds one
// fraction per vertex after the first, and a Bezier run adds only its end.
void Curve2::appendAnchorFractions(double start, double total, GrowArray<double>& out) const {
    // A shape of zero length has every anchor at fraction 0.
    auto fraction = [total](double length) { return total > 0.0 ? length / total : 0.0; };
    if (start == 0.0) out.append(0.0);
    if (kind_ == kCurveLinear) {
        double length = start;
        for (int i = 1; i < points_.count; ++i) {
            length +=
                planarPointDistance(points_.data[i - 1].position(), points_.data[i].position());
            out.append(fraction(length));
        }
    } else if (kind_ == kCurveBezier) {
        out.append(fraction(start + length_));
    }
}

// Finds where the run leaves the circle of radius around centre, walking from the chosen end. If
// the opposite end already lies inside, it is the answer. Otherwise, in a 25-step flattening, the
// first sample outside is interpolated with its predecessor by distance. Example: dP = 2, dS = 6
// and radius 3 give the point a quarter of the way from p to s.
void Curve2::pointAtDistance(Vector2D& out, const Vector2D& centre, double radius,
                             bool fromStart) const {
    int n = points_.count;
    if (n > 0) {
        Vector2D end = points_.data[fromStart ? n - 1 : 0].position();
        if (planarPointDistance(centre, end) <= radius) {
            out = end;
            return;
        }
    }
    GrowArray<Vector2D> samples, normals;
    flattenBySteps(25, samples, normals);
    int m = samples.count;
    for (int step = 0; step < m; ++step) {
        int k = fromStart ? step : m - 1 - step;
        const Vector2D& s = samples.data[k];
        double dS = planarPointDistance(s, centre);
        if (dS <= radius) continue;
        // For the first sample walked, the neighbour wraps around to the opposite end of the
        // sampling.
        int before = fromStart ? (k == 0 ? m - 1 : k - 1) : (k == m - 1 ? 0 : k + 1);
        const Vector2D& p = samples.data[before];
        double dP = planarPointDistance(p, centre);
        out = dS - dP > 0.0 ? p + ((radius - dP) / (dS - dP)) * (s - p) : s;
        return;
    }
    // When no sample lies outside the circle, the result is the centre itself.
    out = centre;
}

// Adds run length into length until a point within tolerance of q is reached, then snaps q to that
// point and returns true; length carries the lengths of earlier runs. Bezier runs test their
// start, only while length is still 0, and then their end after adding the whole cached length.
// Linear runs test each vertex, starting at the second when length is positive.
bool Curve2::lengthToPoint(Vector2D& q, double tolerance, double& length) const {
    int n = points_.count;
    auto near = [&](int i) {
        return planarPointDistance(points_.data[i].position(), q) <= tolerance;
    };
    if (kind_ == kCurveBezier) {
        if (n == 0) return false;
        if (length == 0.0 && near(0)) {
            q = points_.data[0].position();
            return true;
        }
        length += length_;
        if (near(n - 1)) {
            q = points_.data[n - 1].position();
            return true;
        }
        return false;
    }
    if (kind_ != kCurveLinear) return false;
    for (int i = length > 0.0 ? 1 : 0; i < n; ++i) {
        double span =
            i > 0 ? planarPointDistance(points_.data[i - 1].position(), points_.data[i].position())
                  : 0.0;
        length += span;
        if (near(i)) {
            q = points_.data[i].position();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Splitting

bool Curve2::splitAt(double t, bool exact, Curve2& left, Curve2& right, bool brokenHandles) const {
    // h is the type given to the new handles beside the cut point.
    int16_t h = brokenHandles ? kHandleBroken : kHandleFixed;
    auto header = [this](Curve2& piece) {
        piece.points_.count = 0;
        piece.kind_ = kind_;
        piece.flags_ = 0;
    };
    // The inner ends of both pieces are attached to each other, and the outer ends keep this run's
    // attachment flags.
    auto setFlags = [this](Curve2& l, Curve2& r) {
        l.setFlag(kAttachedHead, hasFlag(kAttachedHead));
        l.setFlag(kAttachedTail, true);
        r.setFlag(kAttachedHead, true);
        r.setFlag(kAttachedTail, hasFlag(kAttachedTail));
    };
    int n = points_.count;
    if (kind_ == kCurveBezier) {
        if (!(t >= 0.0 && t <= 1.0)) return false;
        auto mix = [t](const Vector2D& a, const Vector2D& b) { return (1.0 - t) * a + t * b; };
        // A cubic splits by de Casteljau at t: the left piece is P0, m01, m012, s and the right
        // piece is s, m123, m23, P3. When exact is false, or a handle lies within 0.1 of its
        // anchor (squared 0.01), the original P1 or P2 replaces m01 or m23.
        if (n == 4) {
            const CurvePoint* P = points_.data;
            Vector2D p0 = P[0].position(), p1 = P[1].position(), p2 = P[2].position(),
                     p3 = P[3].position();
            Vector2D m01 = mix(p0, p1), m12 = mix(p1, p2), m23 = mix(p2, p3);
            Vector2D m012 = mix(m01, m12), m123 = mix(m12, m23), s = mix(m012, m123);
            header(left);
            header(right);
            bool keepFirst = !exact || dot2D(p1 - p0, p1 - p0) <= 0.01;
            bool keepLast = !exact || dot2D(p3 - p2, p3 - p2) <= 0.01;
            left.points_.append(P[0]);
            left.points_.append(keepFirst ? P[1] : curvePointAt(m01));
            left.points_.append(curvePointAt(m012, h));
            left.points_.append(curvePointAt(s));
            // Keeping an original handle zeroes the outer anchor's tightness. The second point
            // takes P1's type whether or not its position was replaced.
            if (keepFirst) left.points_.data[0].tightness = 0.0;
            left.points_.data[1].pType = P[1].pType;
            right.points_.append(curvePointAt(s));
            right.points_.append(curvePointAt(m123, h));
            right.points_.append(keepLast ? P[2] : curvePointAt(m23));
            right.points_.append(P[3]);
            if (keepLast) right.points_.data[3].tightness = 0.0;
            right.points_.data[2].pType = P[2].pType;
        } else if (n == 3) {
            const CurvePoint* P = points_.data;
            Vector2D p0 = P[0].position(), p1 = P[1].position(), p2 = P[2].position();
            Vector2D m01 = mix(p0, p1), m12 = mix(p1, p2), s = mix(m01, m12);
            header(left);
            header(right);
            left.points_.append(P[0]);
            left.points_.append(curvePointAt(m01));
            left.points_.append(curvePointAt(s));
            right.points_.append(curvePointAt(s));
            right.points_.append(curvePointAt(m12, h));
            right.points_.append(P[2]);
        } else {
            return false;
        }
        setFlags(left, right);
        return true;
    }
    // For a Linear run, t is a fraction of the total polyline length. The cut point ends the left
    // piece and starts the right one. A t above 1 finds no edge, and a zero total returns false.
    if (kind_ != kCurveLinear || !(t >= 0.0) || n < 2) return false;
    double total = 0.0;
    for (int i = 1; i < n; ++i)
        total += planarPointDistance(points_.data[i - 1].position(), points_.data[i].position());
    if (!(total > 0.0)) return false;
    double start = 0.0;
    for (int i = 1; i < n; ++i) {
        Vector2D a = points_.data[i - 1].position(), b = points_.data[i].position();
        double span = planarPointDistance(a, b) / total;
        if (span <= 0.0) continue;
        // A t landing exactly on a vertex cuts at the end of the edge before it, so that vertex
        // appears in the right piece twice.
        if (t <= start + span) {
            double u = (t - start) / span;
            CurvePoint cut = curvePointAt(a + u * (b - a));
            header(left);
            header(right);
            for (int k = 0; k < i; ++k) left.points_.append(points_.data[k]);
            left.points_.append(cut);
            right.points_.append(cut);
            for (int k = i; k < n; ++k) right.points_.append(points_.data[k]);
            setFlags(left, right);
            return true;
        }
        start += span;
    }
    return false;
}

bool Curve2::splitNear(const Vector2D& q, double low, double high, bool exact, Curve2& left,
                       Curve2& right, bool brokenHandles) const {
    // Looks for the nearest 25-step flattened segment within half of (high - low) and turns its
    // position into a split parameter. For Bezier runs, the steps are equal in t. For Linear runs,
    // the length along the flattening over its total gives the fraction that splitAt expects.
    double tolerance = (high - low) / 2.0;
    GrowArray<Vector2D> samples, normals;
    if (flattenBySteps(25, samples, normals) != 0 || samples.count < 2) return false;
    int segments = samples.count - 1;
    int best = -1;
    double bestDistance = 0.0, bestAlong = 0.0;
    for (int i = 0; i < segments; ++i) {
        Vector2D nearest;
        const Vector2D &a = samples.data[i], &b = samples.data[i + 1];
        double d = distanceToSegment(q, a, b, nearest);
        // On a tie the earlier segment is kept.
        if (d > tolerance || (best >= 0 && d >= bestDistance)) continue;
        best = i;
        bestDistance = d;
        double span = planarPointDistance(a, b);
        bestAlong = span > 0.0 ? planarPointDistance(a, nearest) / span : 0.0;
    }
    if (best < 0) return false;
    double t;
    if (kind_ == kCurveBezier) {
        t = (best + bestAlong) / segments;
    } else {
        double before = 0.0, total = 0.0;
        for (int i = 0; i < segments; ++i) {
            double span = planarPointDistance(samples.data[i], samples.data[i + 1]);
            if (i < best) before += span;
            if (i == best) before += bestAlong * span;
            total += span;
        }
        t = total > 0.0 ? before / total : 0.0;
    }
    return splitAt(t, exact, left, right, brokenHandles);
}

bool Curve2::splitAtVertex(int i, Curve2& left, Curve2& right) const {
    int n = points_.count;
    // i must be an inner vertex. Both pieces share that vertex and copy this run's flags
    // unchanged.
    if (kind_ != kCurveLinear || i <= 0 || i >= n - 1) return false;
    for (Curve2* piece : {&left, &right}) {
        piece->flags_ = flags_;
        piece->kind_ = kind_;
        piece->points_.count = 0;
    }
    for (int k = 0; k <= i; ++k) left.points_.append(points_.data[k]);
    for (int k = i; k < n; ++k) right.points_.append(points_.data[k]);
    return true;
}

// ---------------------------------------------------------------------------
// Editing helpers

void Curve2::collapseShortHandles(double minLength) {
    // At the start, whichever of the first two points is a handle moves onto the other when they
    // are closer than minLength. At the end, point 2 moves onto point 3. Only positions change;
    // types stay the same.
    if (kind_ != kCurveBezier) return;
    int n = points_.count;
    CurvePoint* P = points_.data;
    auto moveOnto = [](CurvePoint& p, const CurvePoint& target) {
        p.x = target.x;
        p.y = target.y;
    };
    if (n >= 2 && (P[0].isHandle() || P[1].isHandle()) &&
        planarPointDistance(P[0].position(), P[1].position()) < minLength) {
        if (P[0].isHandle())
            moveOnto(P[0], P[1]);
        else
            moveOnto(P[1], P[0]);
    }
    if (n >= 4 && (P[2].isHandle() || P[3].isHandle()) &&
        planarPointDistance(P[2].position(), P[3].position()) < minLength)
        moveOnto(P[2], P[3]);
}

int Curve2::removeTinySegments() {
    int removed = 0;
    auto gap = [this](int a, int b) {
        return planarPointDistance(points_.data[a].position(), points_.data[b].position());
    };
    // Walking backward, a vertex within 0.1 of the next one is removed, and the later of the pair
    // survives. A run left with one point or none becomes Empty.
    if (kind_ == kCurveLinear) {
        for (int i = points_.count - 1; i > 0; --i) {
            while (i > 0 && gap(i - 1, i) <= 0.1) {
                points_.remove(i - 1);
                --i;
                ++removed;
            }
        }
        if (points_.count <= 1) kind_ = kCurveEmpty;
    } else if (kind_ == kCurveBezier && points_.count >= 2) {
        int n = points_.count;
        // A Bezier run is emptied whole when its ends and its first two points both lie within
        // 0.1, and all its points count as removed.
        if (gap(0, n - 1) <= 0.1 && gap(0, 1) <= 0.1) {
            removed = n;
            points_.count = 0;
            kind_ = kCurveEmpty;
        }
    }
    // Storage is shrunk to the remaining count.
    points_.setCapacity(points_.count);
    return removed;
}

void Curve2::normalizeToUnitSquare() {
    // Maps the bounding box onto [0, 1] in each axis. A side shorter than 0.001 uses the divisor 1
    // instead. Every point is rebuilt by curvePointAt, so types, corners and selection reset to
    // defaults.
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const CurvePoint& p : points_) {
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
    }
    double w = maxX - minX, h = maxY - minY;
    if (w < 0.001) w = 1.0;
    if (h < 0.001) h = 1.0;
    for (CurvePoint& p : points_) p = curvePointAt(Vector2D((p.x - minX) / w, (p.y - minY) / h));
    updateLength();
}

bool Curve2::join(const Curve2& other) {
    // The other run's first point must nearly equal this run's last point. For Linear runs, the
    // other run's vertices after the shared one are appended as anchors. The tail attachment flag
    // follows the other run.
    if (kind_ != other.kind_ || points_.count == 0 || other.points_.count == 0) return false;
    if (!nearlyEqual2D(lastPoint()->position(), other.points_.data[0].position())) return false;
    if (kind_ == kCurveLinear) {
        for (int i = 1; i < other.points_.count; ++i)
            appendAnchor(other.points_.data[i].position());
    } else {
        for (CurvePoint& p : points_) p = curvePointAt(p.position());
    }
    setFlag(kAttachedTail, other.hasFlag(kAttachedTail));
    return true;
}

// ---------------------------------------------------------------------------
// Keyword block

int Curve2::writeCommands(CommandIO& io) {
    // Writes "type", then for each point a "p" line with its type, corner data for anchors, and
    // tightness, then the three flags. Corner types outside the known range are written as NONE
    // with no radius. An Empty run writes only its type, and a kind not listed fails before
    // anything is written.
    const char* word = kindWord(kind_);
    if (word == nullptr) return -1;
    io.writeFormatted("type %s\n", word);
    if (kind_ == kCurveEmpty) return 0;
    for (const CurvePoint& p : points_) {
        io.writeFormatted("p %g %g\n", p.x, p.y);
        if (p.pType == kAnchor) {
            io.writeFormatted("pType ANCHOR\n");
            bool known = p.cornerType > kCornerNone && p.cornerType <= kCornerRound2;
            io.writeFormatted("pCornerType %s\n", kCornerWords[known ? p.cornerType : 0]);
            if (known) io.writeFormatted("pCornerRadius %g\n", p.cornerRadius);
        } else {
            io.writeFormatted("pType %s\n",
                              p.pType == kHandleFixed ? "HANDLE_FIXED" : "HANDLE_BROKEN");
        }
        io.writeFormatted("pPointTightness %g\n", p.tightness);
    }
    io.writeFormatted("attachedHead %d\n", hasFlag(kAttachedHead) ? 1 : 0);
    io.writeFormatted("attachedTail %d\n", hasFlag(kAttachedTail) ? 1 : 0);
    io.writeFormatted("closed %d\n", hasFlag(kCurveClosed) ? 1 : 0);
    return 0;
}

const KeywordTable& Curve2::keywords() {
    // Function-local static, built once on first use.
    static const KeywordTable table({
        {"type", keywordHandler<Curve2, &Curve2::readType>},
        {"p", keywordHandler<Curve2, &Curve2::readPoint>},
        {"pType", keywordHandler<Curve2, &Curve2::readPointType>},
        {"pCornerType", keywordHandler<Curve2, &Curve2::readCornerType>},
        {"pCornerRadius", keywordHandler<Curve2, &Curve2::readCornerRadius>},
        {"pPointTightness", keywordHandler<Curve2, &Curve2::readTightness>},
        {"attachedHead", keywordHandler<Curve2, &Curve2::readAttachedHead>},
        {"attachedTail", keywordHandler<Curve2, &Curve2::readAttachedTail>},
        {"closed", keywordHandler<Curve2, &Curve2::readClosed>},
        {"end", keywordHandler<Curve2, &Curve2::readEnd>},
    });
    return table;
}

int Curve2::readType(CommandIO& io) {
    std::string word;
    if (io.readToken(word) != 0) return -1;
    if (word == "Bezier")
        kind_ = kCurveBezier;
    else if (word == "Linear")
        kind_ = kCurveLinear;
    else if (word == "Empty")
        kind_ = kCurveEmpty;
    else
        return -1;
    return 0;
}

int Curve2::readPoint(CommandIO& io) {
    double xy[2];
    // Each "p" appends a new anchor, and the point keywords after it set fields of this newest
    // point.
    if (io.readDouble(&xy[0]) != 0 || io.readDouble(&xy[1]) != 0) return -1;
    appendAnchor(Vector2D(xy[0], xy[1]));
    return 0;
}

CurvePoint* Curve2::keywordTarget(CommandIO& io, const char* keyword) {
    // A point keyword before the first "p" has no point to set: the value
    // is skipped and the load goes on.
    if (points_.count > 0) return lastPoint();
    setCommandMessage("Warning: <<%s>> before any point for class <<Curve2>> at byte %ld, line %d.",
                      keyword, io.bytePosition(), io.lineNumber());
    return nullptr;
}

int Curve2::readPointType(CommandIO& io) {
    std::string word;
    if (io.readToken(word) != 0) return -1;
    // A word that is not in the list fails the read, while a known word with no point yet only
    // warns.
    int type = wordIndex(kPointTypeWords, word);
    if (type < 0) return -1;
    if (CurvePoint* p = keywordTarget(io, "pType")) p->pType = static_cast<int16_t>(type);
    return 0;
}

int Curve2::readCornerType(CommandIO& io) {
    std::string word;
    if (io.readToken(word) != 0) return -1;
    int type = wordIndex(kCornerWords, word);
    if (type < 0) return -1;
    if (CurvePoint* p = keywordTarget(io, "pCornerType"))
        p->cornerType = static_cast<int16_t>(type);
    return 0;
}

int Curve2::readCornerRadius(CommandIO& io) {
    double value;
    if (io.readDouble(&value) != 0) return -1;
    if (CurvePoint* p = keywordTarget(io, "pCornerRadius")) p->cornerRadius = value;
    return 0;
}

int Curve2::readTightness(CommandIO& io) {
    double value;
    if (io.readDouble(&value) != 0) return -1;
    if (CurvePoint* p = keywordTarget(io, "pPointTightness")) p->tightness = value;
    return 0;
}

int Curve2::readFlag(CommandIO& io, int bit) {
    int value;
    if (io.readSwitch(&value) != 0) return -1;
    // Zero clears the flag: a curve read over one that had it set takes the
    // value read.
    setFlag(bit, value != 0);
    return 0;
}

int Curve2::readAttachedHead(CommandIO& io) {
    return readFlag(io, kAttachedHead);
}
int Curve2::readAttachedTail(CommandIO& io) {
    return readFlag(io, kAttachedTail);
}
int Curve2::readClosed(CommandIO& io) {
    return readFlag(io, kCurveClosed);
}

int Curve2::readEnd(CommandIO& io) {
    std::string name;
    // The block must close with "end Curve2".
    if (io.readToken(name) != 0 || name != "Curve2") return -1;
    // A Bezier run is one curve of degree count - 1, evaluated in quadratic
    // time; the program writes at most cubics, so a long list is bad data.
    // Dropped with a warning: the run ends empty (its shape leaves it out)
    // and the block is closed, so the lines after it go where they belong.
    io.popObject();
    if (kind_ == kCurveBezier && points_.count > kMaxBezierControlPoints) {
        setCommandMessage(
            "Warning: a Bezier run of %d control points (more than %d) was dropped at byte %ld, "
            "line %d.",
            points_.count, kMaxBezierControlPoints, io.bytePosition(), io.lineNumber());
        points_.freeStorage();
        return 0;
    }
    // The length is computed once, after the whole block has been read.
    updateLength();
    return 0;
}
