// Material bands of a bevel profile: per shape of the profile, the outline
// is cut into intervals, each covered by the material of one part of the
// extrusion style.
#pragma once

#include <iosfwd>

#include "core/command_enabler.h"
#include "core/grow_array.h"

// A band between two fractions of a shape's outline and the style part
// whose material covers it.
struct MaterialInterval {
    double start = 0.0;
    double end = 1.0;
    int part = 0;
};

std::ostream& operator<<(std::ostream& out, const MaterialInterval& interval);

// Fractions closer than this are the same boundary.
constexpr double kIntervalMatch = 0.001;
// Editing keeps bands at least this wide.
constexpr double kMinIntervalWidth = 0.003;

// The bands of one shape, in order along the outline: the first starts at 0,
// each starts where the previous one ends, the last ends at 1.
struct ProfilePropertyEntry {
    int shape = 0;
    GrowArray<MaterialInterval> intervals;

    // Whether the boundary after interval i may move to x. x between the
    // start of i and the end of i + 1 is refused within kMinIntervalWidth of
    // either (x is then set back to the current boundary); any other x is
    // refused when it hits or nearly hits an existing boundary.
    bool canPlaceBoundary(int i, double& x) const;
    // Splits the first band that strictly contains x; -1 when none does.
    int splitAt(double x);
    // Joins band i with the next one; with part >= 0 the joined band takes
    // the next band's part. -1 without a next band, or for bands of
    // different parts when part < 0.
    int mergeWithNext(int i, int part);
    // Moves the boundary after band i to x when x lies within its two
    // bands; otherwise drops that boundary (the next band taking part when
    // part >= 0) and splits the band that holds x.
    void moveBoundary(int i, double x, int part);
    // One band 0 to 1 of part 0.
    void resetIntervals();
    // Merges one interval as read from a file (see the .cpp).
    void applyInterval(const MaterialInterval& interval);
};

class ProfileProperty : public CommandEnabler {
public:
    ProfileProperty() = default;

    const char* className() const override { return "ProfileProperty"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // One "mtlInterval" line per band; the enclosing block is the owner's.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // One entry, shape 0, with one band 0 to 1 of part 0.
    void clear();
    ProfilePropertyEntry* findShape(int shape);
    const ProfilePropertyEntry* findShape(int shape) const;
    // Appends an entry for shape with one band 0 to 1 of part 0; -1 when the
    // shape has an entry already.
    int addShape(int shape);
    // Same entry count and, entry by entry, the same bands within
    // kIntervalMatch; parts and shape indices are not compared.
    bool equals(const ProfileProperty& other) const;
    // The first band other than the last that ends exactly at x; -1 when none.
    static int intervalEndingAt(const ProfilePropertyEntry& entry, double x);

    int entryCount() const { return entries_.count; }
    // Drops the entries from index count on.
    void keepEntries(int count) {
        if (count >= 0 && count < entries_.count) entries_.count = count;
    }
    ProfilePropertyEntry& entry(int i) { return entries_[i]; }
    const ProfilePropertyEntry& entry(int i) const { return entries_[i]; }

private:
    int mtlIntervalCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    GrowArray<ProfilePropertyEntry> entries_;
};
