/*
 * Edits and stores the material bands of a bevel profile: one entry per shape, each holding an
 * ordered list of bands. The editing methods split bands, merge them and shift the boundaries
 * between neighbours. Reading goes through the keyword table, where each "mtlInterval" line finds
 * or creates its shape's entry and merges one band into it. Writing emits one such line per band
 * of every entry.
 */
#include "extrusion/profiles/profile_property.h"

#include <cmath>
#include <ostream>

namespace {

// Boundaries compare with a tolerance: 0.3335 and 0.334 agree, while 0.333 and 0.3345 do not.
bool agrees(double a, double b) {
    return std::fabs(a - b) <= kIntervalMatch;
}

MaterialInterval interval(double start, double end, int part) {
    MaterialInterval band;
    band.start = start;
    band.end = end;
    band.part = part;
    return band;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const MaterialInterval& band) {
    return out << "[" << band.start << ", " << band.end << "] part " << band.part;
}

bool ProfilePropertyEntry::canPlaceBoundary(int i, double& x) const {
    int n = intervals.count;
    // An i with no band after it is refused. A negative i (when there is at least one band) skips
    // to the general scan below.
    if (i > n - 2) return false;
    if (i >= 0 && x >= intervals[i].start && x <= intervals[i + 1].end) {
        // Example: with bands [0,0.5] and [0.5,1], i 0 and x 0.002, x is within kMinIntervalWidth
        // of 0. x is set back to 0.5 and the move is refused.
        if (x < intervals[i].start + kMinIntervalWidth ||
            x > intervals[i + 1].end - kMinIntervalWidth) {
            x = intervals[i].end;
            return false;
        }
        return true;
    }
    // Reached for x outside the two bands, or for a negative i. Exact equality with a boundary
    // refuses; an x that lies in no band is allowed.
    for (const MaterialInterval& band : intervals) {
        if (x == band.start || x == band.end) return false;
        if (x > band.start && x < band.end)
            return !(x - band.start < kMinIntervalWidth || band.end - x < kMinIntervalWidth);
    }
    return true;
}

int ProfilePropertyEntry::splitAt(double x) {
    for (int i = 0; i < intervals.count; ++i) {
        MaterialInterval& band = intervals[i];
        // The tests are strict, so an x that already sits on a boundary splits nothing and no
        // zero-width band is made.
        if (band.start < x && x < band.end) {
            MaterialInterval tail = interval(x, band.end, band.part);
            band.end = x;
            // The tail keeps the band's part, so both halves start with the same material.
            intervals.insertAfter(tail, i);
            return 0;
        }
    }
    return -1;
}

int ProfilePropertyEntry::mergeWithNext(int i, int part) {
    if (i < 0 || i > intervals.count - 2) return -1;
    if (intervals[i].part != intervals[i + 1].part && part < 0) return -1;
    intervals[i].end = intervals[i + 1].end;
    if (part >= 0) intervals[i].part = intervals[i + 1].part;
    intervals.remove(i + 1);
    return 0;
}

void ProfilePropertyEntry::moveBoundary(int i, double x, int part) {
    if (i < 0 || i > intervals.count - 2) return;
    // Inside its two bands the boundary just slides, and both bands keep their parts.
    if (x >= intervals[i].start && x <= intervals[i + 1].end) {
        intervals[i].end = x;
        intervals[i + 1].start = x;
        return;
    }
    // Band i + 1 swallows band i, and then x splits whichever band holds it. With bands [0,0.4],
    // [0.4,0.7], [0.7,1], i 0 and x 0.8, the bands become [0,0.7], [0.7,0.8] and [0.8,1].
    intervals[i + 1].start = intervals[i].start;
    if (part >= 0) intervals[i + 1].part = part;
    intervals.remove(i);
    splitAt(x);
}

void ProfilePropertyEntry::resetIntervals() {
    intervals.count = 0;
    intervals.append(MaterialInterval());
}

// Reading a written set into a fresh entry rebuilds it exactly: the first
// line splits the initial band at its end, each later line starts at the
// previous end and either sets the part of the remaining tail or splits it.
// An interval that fits none of the rules is dropped.
void ProfilePropertyEntry::applyInterval(const MaterialInterval& in) {
    // Example: reading [0,0.4] of part 2 into a fresh entry fails the first test. Because i is 0
    // and the start is at 0, the band shrinks to 0.4..1 and the read band is added. Reading
    // [0.4,1] of part 3 next matches the third test at band 0, whose end is 0.4. Since the next
    // band ends at 1, that band takes part 3.
    for (int i = 0; i < intervals.count; ++i) {
        MaterialInterval& band = intervals[i];
        if (agrees(band.start, in.start) && agrees(band.end, in.end)) {
            band.part = in.part;
            return;
        }
        if (i == 0 && in.start <= kIntervalMatch) {
            band.start = in.end;
            intervals.insertAfter(in, -1);
            return;
        }
        if (agrees(band.end, in.start)) {
            if (i == intervals.count - 1) {
                intervals.append(in);
            } else if (agrees(intervals[i + 1].end, in.end)) {
                intervals[i + 1].part = in.part;
            } else if (in.end < intervals[i + 1].end) {
                intervals[i + 1].start = in.end;
                intervals.insertAfter(in, i);
            }
            return;
        }
    }
}

void ProfileProperty::clear() {
    entries_.count = 0;
    // Clearing leaves the default entry for shape 0 rather than no entries.
    addShape(0);
}

ProfilePropertyEntry* ProfileProperty::findShape(int shape) {
    for (ProfilePropertyEntry& entry : entries_)
        if (entry.shape == shape) return &entry;
    return nullptr;
}

const ProfilePropertyEntry* ProfileProperty::findShape(int shape) const {
    // The const overload reuses the mutable search, which writes nothing.
    return const_cast<ProfileProperty*>(this)->findShape(shape);
}

int ProfileProperty::addShape(int shape) {
    if (findShape(shape) != nullptr) return -1;
    ProfilePropertyEntry entry;
    entry.shape = shape;
    entry.resetIntervals();
    entries_.append(entry);
    return 0;
}

bool ProfileProperty::equals(const ProfileProperty& other) const {
    if (entries_.count != other.entries_.count) return false;
    for (int e = 0; e < entries_.count; ++e) {
        const GrowArray<MaterialInterval>& a = entries_[e].intervals;
        const GrowArray<MaterialInterval>& b = other.entries_[e].intervals;
        if (a.count != b.count) return false;
        for (int i = 0; i < a.count; ++i)
            if (!agrees(a[i].start, b[i].start) || !agrees(a[i].end, b[i].end)) return false;
    }
    return true;
}

int ProfileProperty::intervalEndingAt(const ProfilePropertyEntry& entry, double x) {
    // The comparison is exact. The last band is skipped, so any index returned has a following
    // band, as the boundary operations require.
    for (int i = 0; i + 1 < entry.intervals.count; ++i)
        if (entry.intervals[i].end == x) return i;
    return -1;
}

int ProfileProperty::writeCommands(CommandIO& io) {
    int result = 0;
    // The value returned is the status of the last line written.
    for (const ProfilePropertyEntry& entry : entries_)
        for (const MaterialInterval& band : entry.intervals)
            result = io.writeFormatted("mtlInterval %d %f %f %d\n", entry.shape, band.start,
                                       band.end, band.part);
    return result;
}

const KeywordTable& ProfileProperty::keywords() {
    static const KeywordTable table({
        {"mtlInterval", keywordHandler<ProfileProperty, &ProfileProperty::mtlIntervalCommand>},
        {"end", keywordHandler<ProfileProperty, &ProfileProperty::endCommand>},
    });
    return table;
}

// A band outside 0..1, an empty or reversed band and a negative shape index
// fail the line (an index creates an entry, so it must name a shape).
int ProfileProperty::mtlIntervalCommand(CommandIO& io) {
    int shape = 0, part = 0;
    double start = 0.0, end = 0.0;
    if (io.readInt(&shape) != 0 || io.readDouble(&start) != 0 || io.readDouble(&end) != 0 ||
        io.readInt(&part) != 0)
        return kStreamError;
    // The negated tests also refuse NaN bounds.
    if (shape < 0 || !(start >= 0.0) || !(end <= 1.0) || !(start < end)) return kStreamError;
    ProfilePropertyEntry* entry = findShape(shape);
    if (entry == nullptr) {
        // A new shape gets the default band 0 to 1 first; the read band then splits or relabels
        // it.
        addShape(shape);
        entry = findShape(shape);
    }
    entry->applyInterval(interval(start, end, part));
    return kStreamOk;
}

// The block is the owner's, named after its field: any word closes it.
int ProfileProperty::endCommand(CommandIO& io) {
    char word[64];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    io.popObject();
    return kStreamOk;
}
