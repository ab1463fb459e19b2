/*
 * Keeps a 2D polyline's samples with cumulative arc lengths and rebuilds the list in place to
 * refine or smooth it. The builders go through append, which sets each sample's s from the
 * previous one, so lists rebuilt by midpointRefine, smoothRefine and boxFilter start at 0 again,
 * while slice copies samples and keeps their lengths. smoothRefine fits a local polynomial in arc
 * length through interpolateAt and falls back to the straight midpoint when that fit fails.
 * extremeIndex and findBackAtDistance only read positions.
 */
#include "geometry/sample_list2.h"

#include <algorithm>
#include <ostream>

#include "core/matrix4x4.h"

namespace {

// The point at arc length s on the interpolating polynomial x(s), y(s)
// through the samples [first, first + n), n being 3 or 4. Arc lengths are
// taken relative to the first of them, which gives the same polynomial with
// a far better conditioned matrix. False when the matrix is singular.
bool interpolateAt(const SampleList2& list, int first, int n, double s, Vector2D& out) {
    double origin = list[first].s;
    Matrix4x4 m;
    for (int row = 0; row < 4; ++row) {
        if (row >= n) {
            m[row * 4 + 3] = 1.0;  // the identity's row for a quadratic
            continue;
        }
        // Row r holds the powers of sample r's relative arc length, highest first; e.g. n = 3 with
        // relative lengths 0, 1, 2 gives rows (0,0,1), (1,1,1), (4,2,1).
        double d = list[first + row].s - origin;
        if (n == 4) {
            m[row * 4 + 0] = d * d * d;
            m[row * 4 + 1] = d * d;
            m[row * 4 + 2] = d;
            m[row * 4 + 3] = 1.0;
        } else {
            m[row * 4 + 0] = d * d;
            m[row * 4 + 1] = d;
            m[row * 4 + 2] = 1.0;
        }
    }
    // A nonzero result from invert counts as failure; two samples with the same arc length make
    // two rows equal.
    if (m.invert() != 0) return false;
    // The inverse times the sample coordinates gives the coefficients in the same order as the
    // matrix columns; only the first n columns carry samples.
    double cx[4] = {}, cy[4] = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < n; ++j) {
            cx[i] += m[i * 4 + j] * list[first + j].x;
            cy[i] += m[i * 4 + j] * list[first + j].y;
        }
    }
    // Horner's rule on the relative arc length of the wanted point.
    double d = s - origin;
    if (n == 4) {
        out.x = ((cx[0] * d + cx[1]) * d + cx[2]) * d + cx[3];
        out.y = ((cy[0] * d + cy[1]) * d + cy[2]) * d + cy[3];
    } else {
        out.x = (cx[0] * d + cx[1]) * d + cx[2];
        out.y = (cy[0] * d + cy[1]) * d + cy[2];
    }
    return true;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CurveSample2& sample) {
    return out << "(" << sample.x << ", " << sample.y << " @ " << sample.s << ")";
}

void SampleList2::append(const Vector2D& point) {
    CurveSample2 sample{point.x, point.y, 0.0};
    if (count() > 0) {
        const CurveSample2& last = samples_[count() - 1];
        // For points (0,0), (3,4), (3,5) the lengths are 0, 5, 6.
        sample.s = last.s + (point - last.point()).length();
    }
    samples_.append(sample);
}

void SampleList2::fromPoints(const GrowArray<Vector2D>& points, double minSpacing) {
    clear();
    for (const Vector2D& p : points) {
        // Spacing is measured from the last kept point, not the last one read: with minSpacing 1,
        // points at x = 0, 0.6, 1.2 keep 0 and 1.2.
        if (count() > 0 && (p - samples_[count() - 1].point()).length() <= minSpacing) continue;
        append(p);
    }
}

SampleList2 SampleList2::extract(int first, int last) const {
    SampleList2 out;
    // A first below 0 is raised to 0 and last is cut at the end; first > last gives an empty list.
    for (int i = std::max(first, 0); i <= last && i < count(); ++i) out.append(samples_[i].point());
    return out;
}

SampleList2 SampleList2::slice(int first, int last) const {
    SampleList2 out;
    for (int i = std::max(first, 0); i <= last && i < count(); ++i)
        out.samples_.append(samples_[i]);
    return out;
}

void SampleList2::recomputeLength() {
    for (int i = 0; i < count(); ++i) {
        samples_[i].s =
            i == 0 ? 0.0
                   : samples_[i - 1].s + (samples_[i].point() - samples_[i - 1].point()).length();
    }
}

void SampleList2::midpointRefine() {
    if (count() < 2) return;
    SampleList2 out;
    out.append(samples_[0].point());
    // n samples become 2n - 1, e.g. 3 become 5.
    for (int k = 0; k + 1 < count(); ++k) {
        out.append(0.5 * (samples_[k].point() + samples_[k + 1].point()));
        out.append(samples_[k + 1].point());
    }
    *this = out;
}

void SampleList2::smoothRefine() {
    int n = count();
    if (n < 3) {
        midpointRefine();
        return;
    }
    SampleList2 out;
    out.append(samples_[0].point());
    for (int k = 0; k + 1 < n; ++k) {
        double middle = (samples_[k].s + samples_[k + 1].s) / 2.0;
        // The cubic uses samples k-1..k+2; the first and last gaps lack a neighbour and use the
        // three end samples, so with n = 3 both gaps use samples 0..2.
        int first = k - 1, through = 4;
        if (k == 0) {
            first = 0;
            through = 3;
        } else if (k == n - 2) {
            first = n - 3;
            through = 3;
        }
        Vector2D point;
        if (!interpolateAt(*this, first, through, middle, point)) {
            // Coincident arc lengths: no polynomial, take the straight midpoint.
            point = 0.5 * (samples_[k].point() + samples_[k + 1].point());
        }
        out.append(point);
        out.append(samples_[k + 1].point());
    }
    *this = out;
}

void SampleList2::boxFilter(double width) {
    int n = count();
    if (n < 2) return;
    double total = totalLength();
    SampleList2 out;
    out.append(samples_[0].point());
    // The integral of the polyline piece (k, k + 1) over [low, high] of the
    // window: the point at the middle of the overlap times its length. False
    // when the piece does not overlap the window.
    auto addPiece = [this](int k, double windowLow, double windowHigh, Vector2D& sum) {
        const CurveSample2& a = samples_[k];
        const CurveSample2& b = samples_[k + 1];
        double low = std::max(a.s, windowLow);
        double high = std::min(b.s, windowHigh);
        if (high <= low) return false;
        double span = b.s - a.s;
        double f = span > 0.0 ? ((low + high) / 2.0 - a.s) / span : 0.0;
        sum = sum + (high - low) * (a.point() + f * (b.point() - a.point()));
        return true;
    };
    for (int i = 1; i + 1 < n; ++i) {
        // With width 2 and samples at s = 0, 1, 2, 3, sample 1 gets window [0, 2]; pieces (1,2)
        // and (0,1) each add their midpoint times 1, and the sum over 2 is their mean.
        double windowLow = std::max(0.0, samples_[i].s - width / 2.0);
        double windowHigh = std::min(total, samples_[i].s + width / 2.0);
        double window = windowHigh - windowLow;
        if (window <= 0.0) {
            out.append(samples_[0].point());
            continue;
        }
        Vector2D sum;
        // Each walk stops at the first piece outside the window; arc lengths only grow along the
        // list, so no farther piece can overlap.
        for (int k = i; k + 1 < n && addPiece(k, windowLow, windowHigh, sum); ++k) {
        }
        for (int k = i - 1; k >= 0 && addPiece(k, windowLow, windowHigh, sum); --k) {
        }
        out.append((1.0 / window) * sum);
    }
    out.append(samples_[n - 1].point());
    *this = out;
}

int SampleList2::extremeIndex(int index, double a, double b) const {
    if (index < 0 || index >= count()) return -1;
    auto value = [&](int i) { return a * samples_[i].x + b * samples_[i].y; };
    // Each step raises the value strictly, so the walk ends.
    for (;;) {
        int next = index;
        // When both neighbours are higher the larger wins, a tie between them goes to index + 1,
        // and a tie with the current value stops the walk.
        if (index + 1 < count() && value(index + 1) > value(next)) next = index + 1;
        if (index > 0 && value(index - 1) > value(next)) next = index - 1;
        if (next == index) return index;
        index = next;
    }
}

int SampleList2::findBackAtDistance(int index, double distance) const {
    if (index < 0 || index >= count()) return -1;
    const Vector2D from = samples_[index].point();
    for (int i = index - 1; i >= 0; --i) {
        Vector2D d = samples_[i].point() - from;
        // Compares squared straight-line distance, not arc length.
        if (d.x * d.x + d.y * d.y > distance * distance) return i;
    }
    return -1;
}
