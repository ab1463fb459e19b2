/*
 * Fits chains of cubic Bezier segments to a 2D point outline. fitOutline samples the points, cuts
 * them at sharp corners and hands each piece to a FittedBezierRun. The run splits its samples into
 * segments and turns the segment sizes into knots and segments with setup. It then tunes the knot
 * angles and handle lengths by downhill simplex through runObjective, which writes a parameter
 * vector into the run and reads back totalError. Segments that miss the tolerance are halved and
 * the run refitted, until no segment splits.
 */
#include "geometry/bezier_fit.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/check.h"
#include "geometry/simplex_minimizer.h"

namespace {

constexpr double kRadiansToDegrees = 57.2957786667;
// Sample spacing passed to SampleList2::fromPoints.
constexpr double kSampleSpacing = 0.01;
constexpr int kMinimumSamples = 6;         // fewer give no run
constexpr double kCornerWideAngle = 60.0;  // degrees
constexpr int kUniformSegmentSize = 500;
constexpr float kSimplexTolerance = 0.00001f;
constexpr int kSimplexIterations = 50000;
// The fit stops improving once its error (the root of the summed squared
// distances) changes by less than this share of the tolerance: an absolute
// floor, so that a nearly exact fit does not chase a relative spread of
// rounding noise.
constexpr double kErrorFloorShare = 1e-4;
// Starting simplex step for each knot angle, in radians; kLengthStep is the starting step for each
// handle length.
constexpr float kAngleStep = 0.1f;
constexpr float kLengthStep = 3.0f;

// context must be the FittedBezierRun being optimised. Each evaluation overwrites that run's knots
// and segments.
float runObjective(void* context, const float* parameters) {
    FittedBezierRun* run = static_cast<FittedBezierRun*>(context);
    run->setParameters(parameters);
    return static_cast<float>(run->totalError());
}

Vector2D direction(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

}  // namespace

// A straight path gives 0 and a full reversal gives 180. For a (0,0), b (1,0), c (1,1), the unit
// directions (1,0) and (0,1) have cosine 0, giving 90.
double turningAngle(const Vector2D& a, const Vector2D& b, const Vector2D& c) {
    Vector2D u, v;
    normalize2D(u, b - a);
    normalize2D(v, c - b);
    double cosine = dot2D(u, v);
    if (cosine > 1.0 || cosine < -1.0) return -1.0;
    return std::acos(cosine) * kRadiansToDegrees;
}

std::ostream& operator<<(std::ostream& out, const FitKnot& knot) {
    return out << "FitKnot(" << knot.x << ", " << knot.y << " @ " << knot.s << ", angle "
               << knot.angle << ")";
}

CubicSegment2 FittedBezierRun::segmentCurve(int i) const {
    const FitSegment& seg = segments[i];
    const FitKnot& a = knots[seg.startKnot];
    const FitKnot& b = knots[seg.endKnot];
    Vector2D p0(a.x, a.y), p3(b.x, b.y);
    CubicSegment2 curve;
    curve.set(p0, p0 + seg.startLength * direction(a.angle),
              p3 - seg.endLength * direction(b.angle), p3);
    return curve;
}

// Neighbouring segments share their boundary sample. knotAt reuses a knot that has the same
// position within 1e-6 and the same arc length, so the shared sample yields one knot whose angle
// serves both segments. A new knot starts at this segment's chord direction. Both handles start at
// a quarter of the chord: a chord of 8 gives handles of 2.
void FittedBezierRun::addSegment(int first, int last) {
    DCHECK_GE(first, 0);
    DCHECK_LT(last, samples.count());
    const CurveSample2& a = samples[first];
    const CurveSample2& b = samples[last];
    double chordAngle = std::atan2(b.y - a.y, b.x - a.x);
    auto knotAt = [&](const CurveSample2& sample) {
        for (int k = 0; k < knots.count; ++k) {
            const FitKnot& knot = knots[k];
            if (std::fabs(knot.x - sample.x) <= 1e-6 && std::fabs(knot.y - sample.y) <= 1e-6 &&
                knot.s == sample.s) {
                return k;
            }
        }
        return knots.append(FitKnot{sample.x, sample.y, sample.s, chordAngle});
    };
    FitSegment seg;
    seg.startKnot = knotAt(a);
    seg.endKnot = knotAt(b);
    seg.samples = samples.slice(first, last);
    seg.startLength = seg.endLength = (b.point() - a.point()).length() / 4.0;
    segments.append(seg);
}

// Sizes of 1 or less make no segment. The start index advances by size - 1 because consecutive
// segments share a sample: sizes 500 and 120 cover samples 0..499 and 499..618.
void FittedBezierRun::setup() {
    knots.count = 0;
    segments.count = 0;
    int r = 0;
    for (int size : segmentSizes) {
        if (size <= 1) continue;
        addSegment(r, r + size - 1);
        r += size - 1;
    }
}

// The order is every knot angle, then the start and end length of every segment; both
// setParameters overloads read this same layout.
void FittedBezierRun::getParameters(GrowArray<float>& out) const {
    out.count = 0;
    for (const FitKnot& k : knots) out.append(static_cast<float>(k.angle));
    for (const FitSegment& s : segments) {
        out.append(static_cast<float>(s.startLength));
        out.append(static_cast<float>(s.endLength));
    }
}

void FittedBezierRun::setParameters(const float* p) {
    for (int k = 0; k < knots.count; ++k) knots[k].angle = *p++;
    for (int i = 0; i < segments.count; ++i) {
        // The simplex may wander to negative lengths, but the curve always uses their magnitude.
        segments[i].startLength = std::fabs(*p++);
        segments[i].endLength = std::fabs(*p++);
    }
}

void FittedBezierRun::setParameters(const double* p) {
    for (int k = 0; k < knots.count; ++k) knots[k].angle = *p++;
    for (int i = 0; i < segments.count; ++i) {
        segments[i].startLength = std::fabs(*p++);
        segments[i].endLength = std::fabs(*p++);
    }
}

GrowArray<Vector2D> collectSegmentSamples(const FittedBezierRun& run) {
    GrowArray<Vector2D> points;
    for (const FitSegment& segment : run.segments)
        for (const CurveSample2& sample : segment.samples) points.append(sample.point());
    return points;
}

double FittedBezierRun::segmentSquaredError(int i) const {
    const FitSegment& seg = segments[i];
    double s0 = knots[seg.startKnot].s;
    double s1 = knots[seg.endKnot].s;
    // A segment whose knots have the same arc length has no parameter range and contributes 0.
    if (s1 == s0) return 0.0;
    CubicSegment2 curve = segmentCurve(i);
    double sum = 0.0;
    for (const CurveSample2& sample : seg.samples) {
        Vector2D point;
        // Arc length maps linearly onto the curve parameter, so a sample a quarter of the way from
        // s0 to s1 is compared with the point at t = 0.25.
        evaluateCubic2D(curve, (sample.s - s0) / (s1 - s0), point);
        Vector2D d = sample.point() - point;
        sum += dot2D(d, d);
    }
    return sum;
}

double FittedBezierRun::totalError() const {
    double sum = 0.0;
    for (int i = 0; i < segments.count; ++i) sum += segmentSquaredError(i);
    // A sample shared by two segments counts once in each.
    return std::sqrt(sum);
}

double FittedBezierRun::segmentError(int i) const {
    int n = segments[i].samples.count();
    return n > 0 ? std::sqrt(segmentSquaredError(i) / n) : 0.0;
}

// This uses the true nearest distance to the curve rather than the arc-length parameter used by
// totalError, so it can be smaller than that error suggests.
double FittedBezierRun::segmentMaxDistance(int i) const {
    CubicSegment2 curve = segmentCurve(i);
    double worst = 0.0;
    for (const CurveSample2& sample : segments[i].samples) {
        double distance = 0.0;
        curve.closestParameter(sample.x, sample.y, &distance);
        worst = std::max(worst, distance);
    }
    return worst;
}

double FittedBezierRun::maxError() const {
    double worst = 0.0;
    for (int i = 0; i < segments.count; ++i) worst = std::max(worst, segmentMaxDistance(i));
    return worst;
}

// Every run of the minimiser starts from the current parameters, so repeated calls continue from
// the last result.
void FittedBezierRun::optimise() {
    GrowArray<float> start, steps;
    getParameters(start);
    for (int k = 0; k < knots.count; ++k) steps.append(kAngleStep);
    for (int i = 0; i < 2 * segments.count; ++i) steps.append(kLengthStep);
    SimplexMinimizer minimizer(this, runObjective, start, steps);
    minimizer.minimize(kSimplexTolerance, kSimplexIterations, SimplexCoefficients(),
                       static_cast<float>(errorFloor));
    // The objective leaves the last vector it evaluated in the knots and
    // segments; the run keeps the best one instead.
    setParameters(minimizer.best().parameters.data);
}

// One round that already reaches errorFloor ends the solve. Otherwise rounds repeat while each
// cuts the error by more than 10 percent. Going from 1.0 to 0.95 stops the loop, and the run keeps
// the 0.95 parameters, since optimise already stored them. A NaN error also stops the loop because
// of the negated comparison.
void FittedBezierRun::solve() {
    optimise();
    double error = totalError();
    if (error <= errorFloor) return;
    for (;;) {
        optimise();
        double next = totalError();
        if (!(next < 0.9 * error) || next <= errorFloor) break;
        error = next;
    }
}

void FittedBezierRun::refit() {
    setup();
    solve();
}

bool FittedBezierRun::splitPass(double tolerance) {
    GrowArray<int> sizes;
    bool split = false;
    int segment = 0;
    for (int size : segmentSizes) {
        // segment advances only for sizes above 1, which keeps it in step with setup's segment
        // numbering. A size of 21 becomes 11 and 11, and 20 becomes 11 and 10: the two halves
        // share one sample.
        if (size > 1 && segmentMaxDistance(segment++) > tolerance && size / 2 > 4) {
            sizes.append(size / 2 + 1);
            sizes.append(size - size / 2);
            split = true;
        } else {
            sizes.append(size);
        }
    }
    segmentSizes = sizes;
    return split;
}

// Keeps a snapshot of the best sizes, knots and segments. A round that does not lower totalError
// is undone by restoring that snapshot.
void FittedBezierRun::shiftBoundaries() {
    double bestError = totalError();
    GrowArray<int> bestSizes = segmentSizes;
    GrowArray<FitKnot> bestKnots = knots;
    GrowArray<FitSegment> bestSegments = segments;
    for (;;) {
        GrowArray<double> errors;
        for (int i = 0; i < segments.count; ++i) errors.append(segmentError(i));
        // Segment i belongs to the i-th size above 1.
        GrowArray<int> sizeOf;
        for (int j = 0; j < segmentSizes.count; ++j) {
            if (segmentSizes[j] > 1) sizeOf.append(j);
        }
        // Boundaries are adjusted left to right within one round, so a middle segment can lose a
        // sample on one side and gain one on the other. A segment gives up a sample only while it
        // holds more than 4.
        for (int i = 1; i < segments.count; ++i) {
            int& before = segmentSizes[sizeOf[i - 1]];
            int& after = segmentSizes[sizeOf[i]];
            if (errors[i - 1] > errors[i] && before > 4) {
                --before;
                ++after;
            } else if (errors[i] > errors[i - 1] && after > 4) {
                --after;
                ++before;
            }
        }
        refit();
        double error = totalError();
        if (!(error < bestError)) break;
        bestError = error;
        bestSizes = segmentSizes;
        bestKnots = knots;
        bestSegments = segments;
    }
    segmentSizes = bestSizes;
    knots = bestKnots;
    segments = bestSegments;
}

void FittedBezierRun::fitSamples(const SampleList2& input, double tolerance,
                                 double smoothingWidth) {
    // errorFloor is set first because refit and solve read it.
    errorFloor = kErrorFloorShare * tolerance;
    samples = input;
    samples.smoothRefine();
    samples.smoothRefine();
    if (smoothingWidth != 0.0) samples.boxFilter(smoothingWidth);

    // Segments of 500 samples, each sharing its last sample with the next,
    // while more than 502 samples remain; the rest forms the last segment.
    segmentSizes.count = 0;
    int remaining = samples.count();
    // With 1,200 samples the sizes become 500, 500 and 202: two boundary samples are shared, and
    // 500 + 500 + 202 - 2 = 1200.
    while (remaining > kUniformSegmentSize + 2) {
        segmentSizes.append(kUniformSegmentSize);
        remaining -= kUniformSegmentSize - 1;
    }
    segmentSizes.append(remaining);
    refit();
    while (splitPass(tolerance)) refit();
}

BezierFit::BezierFit(const GrowArray<Vector2D>& points, double tolerance, double smoothingWidth) {
    fitOutline(points, tolerance, smoothingWidth);
}

void BezierFit::fitOutline(const GrowArray<Vector2D>& points, double tolerance,
                           double smoothingWidth) {
    SampleList2 all;
    all.fromPoints(points, kSampleSpacing);
    int n = all.count();
    // Fewer than 6 samples leave runs_ unchanged.
    if (n < kMinimumSamples) return;
    auto at = [&all](int i) { return all[i].point(); };

    int start = 0;
    while (start < n - 1) {
        // A corner is where the path turns by more than 60 degrees over five
        // samples either side; among neighbouring candidates the one that
        // turns most sharply over two samples wins. Corners closer than six
        // samples to the end are not split off.
        int end = n - 1;
        int best = -1;
        double bestTight = -1.0;
        for (int i = start + 5; i < n - 1; ++i) {
            if (i >= n - 6) continue;
            double wide = turningAngle(at(i - 5), at(i), at(i + 5));
            if (wide > kCornerWideAngle) {
                double tight = turningAngle(at(i - 2), at(i), at(i + 2));
                // A wide corner is kept only when the tight turn is within 10 degrees of it or
                // sharper, and the sharpest tight turn in a cluster of candidates is chosen.
                if (tight > wide - 10.0 && tight > bestTight) {
                    best = i;
                    bestTight = tight;
                }
            } else if (best >= 0) {
                end = best;
                break;
            }
        }
        int k = runs_.append(FittedBezierRun());
        runs_[k].fitSamples(all.extract(start, end), tolerance, smoothingWidth);
        // The next run begins at the corner sample itself, so the cut is at that sample.
        start = end;
    }
}
