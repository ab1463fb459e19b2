/*
 * Hands out pairs of ranges (x start, y end) that rangesOverlap accepts, one pair per call,
 * sweeping over indices sorted by start. Each range in turn is tested against the active list of
 * earlier ranges. cursor_ and scan_ hold the place between calls, and restart begins the sweep
 * again.
 */
#include "geometry/interval_sweep.h"

#include "geometry/sort_utils.h"

IntervalSweep::IntervalSweep(const GrowArray<Vector2D>& ranges) : ranges_(ranges) {
    for (int i = 0; i < ranges_.count; ++i) order_.append(i);
    const Vector2D* r = ranges_.data;
    sortIndicesBy(order_.data, order_.count,
                  [r](int a, int b) { return r[a].x < r[b].x ? -1 : (r[a].x > r[b].x ? 1 : 0); });
}

void IntervalSweep::restart() {
    cursor_ = 0;
    scan_ = 0;
    active_.count = 0;
}

int IntervalSweep::nextPair(int& a, int& b) {
    while (cursor_ < order_.count) {
        int current = order_.data[cursor_];
        const Vector2D& range = ranges_.data[current];
        while (scan_ < active_.count) {
            int candidate = active_.data[scan_];
            const Vector2D& other = ranges_.data[candidate];
            if (other.y < range.x) {
                // It ends before the current range starts, and so before
                // every later one: it leaves the active list.
                for (int k = scan_; k + 1 < active_.count; ++k)
                    active_.data[k] = active_.data[k + 1];
                --active_.count;
                continue;
            }
            // scan_ moves past the candidate before returning, so the next call resumes with the
            // following one.
            ++scan_;
            if (rangesOverlap(other, range)) {
                a = candidate;
                b = current;
                return 1;
            }
        }
        // Once every active candidate has been tried, the current range joins the list and the
        // next range in order starts a fresh scan.
        active_.append(current);
        ++cursor_;
        scan_ = 0;
    }
    return 0;
}
