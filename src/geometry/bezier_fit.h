// Fitting of cubic Bezier runs to a densely sampled 2D stroke.
//
// The stroke is cut at sharp corners into runs. Each run is refined and
// optionally smoothed, cut into segments that meet with a common tangent
// direction, and the knots' tangent angles and the handle lengths are found by
// downhill-simplex minimisation of the squared distance between the samples
// and the curve. Segments whose worst sample stays farther than the tolerance
// from the curve are halved until every segment fits or is too short to split.
#pragma once

#include <iosfwd>

#include "core/grow_array.h"
#include "core/vector.h"
#include "geometry/cubic_segment2.h"
#include "geometry/sample_list2.h"

// The turning angle at b of the path a, b, c in degrees; -1 when rounding
// pushes the cosine out of [-1, 1] (no angle: above no threshold).
double turningAngle(const Vector2D& a, const Vector2D& b, const Vector2D& c);

// A knot: one of the run's samples and the tangent direction there.
struct FitKnot {
    double x = 0.0;
    double y = 0.0;
    double s = 0.0;      // the sample's arc length
    double angle = 0.0;  // radians
};

std::ostream& operator<<(std::ostream& out, const FitKnot& knot);

// One Bezier segment between two neighbouring knots.
struct FitSegment {
    SampleList2 samples;  // from its start knot to its end knot, lengths from the run's start
    int startKnot = 0;
    int endKnot = 0;
    double startLength = 0.0;  // handle lengths
    double endLength = 0.0;
};

// One run of the fit: its samples and the segments fitted to them. Segment i
// has the control points P0 = its start knot, P1 = P0 + startLength * (cos,
// sin)(start angle), P3 = its end knot, P2 = P3 - endLength * (cos, sin)(end
// angle), so neighbours share their end point and tangent direction.
class FittedBezierRun {
public:
    SampleList2 samples;          // the run after refinement and smoothing
    GrowArray<int> segmentSizes;  // samples per segment; neighbours share one
    GrowArray<FitKnot> knots{0, 1024};
    GrowArray<FitSegment> segments;
    // The total error below which the fit counts as exact (a share of the
    // tolerance, set by fitSamples).
    double errorFloor = 0.0;

    // Fits the samples: refines them twice, box-filters them when
    // smoothingWidth is not 0, fits segments of at most 500 samples and
    // halves the segments that stay farther than tolerance from their samples.
    void fitSamples(const SampleList2& input, double tolerance, double smoothingWidth);

    int segmentCount() const { return segments.count; }
    CubicSegment2 segmentCurve(int i) const;

    // Rebuilds knots and segments from the segment sizes.
    void setup();
    // Appends the segment over samples first..last, finding or adding its knots.
    void addSegment(int first, int last);
    // Minimises the error once with the downhill simplex; the run keeps the
    // best vertex found.
    void optimise();
    // Optimises until a round gains no more than 10 percent.
    void solve();
    // Set up and solve with the current segment sizes.
    void refit();
    // Halves every segment of at least 10 samples whose largest distance from
    // its samples exceeds tolerance; true when any was split.
    bool splitPass(double tolerance);
    // Moves single samples across segment boundaries towards the segment with
    // the smaller error while the total error decreases.
    void shiftBoundaries();

    // The square root of the summed squared distances between every sample and
    // its curve point at the sample's arc-length parameter.
    double totalError() const;
    // The root mean squared distance of the samples of segment i.
    double segmentError(int i) const;
    // The largest nearest-point distance of a sample of segment i from it.
    double segmentMaxDistance(int i) const;
    // The largest nearest-point distance over all segments.
    double maxError() const;

    // The optimisation's parameters: every knot's angle, then the two handle
    // lengths of every segment.
    int parameterCount() const { return knots.count + 2 * segments.count; }
    void getParameters(GrowArray<float>& out) const;
    // Sets angles and lengths (as absolute values) from the parameters.
    void setParameters(const float* parameters);
    void setParameters(const double* parameters);

private:
    double segmentSquaredError(int i) const;
};

// The samples of every segment of the run, segment after segment, as one point list (the
// sample a segment shares with the next comes once for each).
GrowArray<Vector2D> collectSegmentSamples(const FittedBezierRun& run);

// The runs fitted to one outline, in outline order.
class BezierFit {
public:
    BezierFit() = default;
    BezierFit(const GrowArray<Vector2D>& points, double tolerance, double smoothingWidth);

    // Samples the points (spacing above 0.01), cuts them at corners into runs
    // and appends one fitted run per piece. Outlines of 5 samples or fewer
    // give no run.
    void fitOutline(const GrowArray<Vector2D>& points, double tolerance, double smoothingWidth);

    int runCount() const { return runs_.count; }
    const FittedBezierRun& run(int i) const { return runs_[i]; }

private:
    GrowArray<FittedBezierRun> runs_;
};
