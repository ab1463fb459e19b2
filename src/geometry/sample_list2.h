// Samples of a 2D stroke with their arc lengths, and the resampling, refining
// and smoothing that the curve fitter applies before it fits Bezier segments.
#pragma once

#include <iosfwd>

#include "core/grow_array.h"
#include "core/vector.h"

// A sample and its arc length along the polyline of its list.
struct CurveSample2 {
    double x = 0.0;
    double y = 0.0;
    double s = 0.0;

    Vector2D point() const { return {x, y}; }
};

std::ostream& operator<<(std::ostream& out, const CurveSample2& sample);

// A list of samples whose arc lengths stay consistent: each sample's s is the
// previous sample's s plus the distance between them. Lists made by append or
// extract start at 0; a slice keeps the lengths of the list it was cut from.
class SampleList2 {
public:
    int count() const { return samples_.count; }
    const CurveSample2& operator[](int i) const { return samples_[i]; }
    const CurveSample2* begin() const { return samples_.begin(); }
    const CurveSample2* end() const { return samples_.end(); }
    // The arc length of the last sample; 0 for an empty list.
    double totalLength() const { return count() > 0 ? samples_[count() - 1].s : 0.0; }

    void clear() { samples_.count = 0; }
    // Appends a sample with s = last s + the distance to it (0 for the first).
    void append(const Vector2D& point);
    // Replaces the list by the first point and every later point that lies
    // farther than minSpacing from the last one kept.
    void fromPoints(const GrowArray<Vector2D>& points, double minSpacing);
    // Samples first..last (both included), arc lengths restarted at 0.
    SampleList2 extract(int first, int last) const;
    // Samples first..last with their arc lengths unchanged.
    SampleList2 slice(int first, int last) const;
    // Recomputes every arc length from the positions, starting at 0.
    void recomputeLength();

    // Inserts the straight midpoint between every two neighbouring samples.
    void midpointRefine();
    // Inserts between every two neighbouring samples the point at the middle
    // arc length of the polynomial (of arc length) through the neighbouring
    // samples: quadratic through the first or last three samples at the ends,
    // cubic through the four around the gap elsewhere. Fewer than 3 samples
    // are refined with straight midpoints.
    void smoothRefine();
    // Replaces every inner sample by the mean position of the polyline over the
    // arc-length window of this width centred on it (clipped to the list);
    // the end samples stay.
    void boxFilter(double width);

    // From index, steps to a neighbour while that raises a x + b y, and
    // answers the index where it stops (a local maximum). -1 for an index
    // outside the list.
    int extremeIndex(int index, double a, double b) const;
    // Walking back from index, the first sample farther than distance from
    // the sample at index; -1 when none is (or for an index outside the
    // list).
    int findBackAtDistance(int index, double distance) const;

private:
    GrowArray<CurveSample2> samples_;
};
