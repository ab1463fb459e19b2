/*
 * Exercises ProfileProperty, which keeps a list of material bands over 0 to 1 for each shape, and
 * the band edits of ProfilePropertyEntry. Text goes in through readLines, which feeds "mtlInterval
 * shape start end part" commands to a MemCmdIO bound to the set. It comes back out through
 * written, which captures the output of writeCommands, and the round-trip tests compare the two.
 * The entry-level tests build bands directly with entryOf, so boundary placement, splitting,
 * merging and moving are checked without any parsing.
 */
#include "extrusion/profiles/profile_property.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"

namespace {

// Reads lines into the set as the style's "perimProperties" block does.
int readLines(ProfileProperty& set, const std::string& text) {
    // The block is sized to the text and filled byte for byte; no terminator is copied, so it
    // holds exactly the text's bytes.
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    MemCmdIO io(&set);
    io.setInput(&block, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result;
}

// The written text is the bytes up to outputOffset. Runs of newlines are then collapsed to one, so
// blank lines never affect the text comparisons.
std::string written(ProfileProperty& set) {
    MemoryBlock block(0);
    MemCmdIO io(&set);
    io.setOutput(&block, 0);
    set.writeCommands(io);
    std::string text(block.data(), static_cast<size_t>(io.outputOffset()));
    std::string lines;
    for (char c : text)
        if (!(c == '\n' && !lines.empty() && lines.back() == '\n')) lines += c;
    return lines;
}

struct Band {
    double start, end;
    int part;
};

void expectBands(const std::vector<Band>& expected, const ProfilePropertyEntry& entry) {
    // The count is asserted first, so the loop below never indexes past the expected vector.
    ASSERT_EQ(static_cast<int>(expected.size()), entry.intervals.count);
    for (int i = 0; i < entry.intervals.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(expected[static_cast<size_t>(i)].start, entry.intervals[i].start);
        EXPECT_DOUBLE_EQ(expected[static_cast<size_t>(i)].end, entry.intervals[i].end);
        EXPECT_EQ(expected[static_cast<size_t>(i)].part, entry.intervals[i].part);
    }
}

ProfilePropertyEntry entryOf(std::vector<Band> bands) {
    ProfilePropertyEntry entry;
    // Bands are appended exactly as given, without checks, so a test can start from any layout.
    for (const Band& b : bands) entry.intervals.append(MaterialInterval{b.start, b.end, b.part});
    return entry;
}

}  // namespace

TEST(ProfileProperty, IntervalsRoundTrip) {
    ProfileProperty set;
    ASSERT_EQ(0, readLines(set,
                           "mtlInterval 0 0.0 0.3 2\nmtlInterval 0 0.3 1.0 1\n"
                           "mtlInterval 2 0 0.25 1\nmtlInterval 2 0.25 0.5 0\n"
                           "mtlInterval 2 0.5 1 3\n"));
    // The five lines name only shapes 0 and 2. Lines that share a shape number gather into one
    // entry, and no entry is made for shape 1.
    ASSERT_EQ(2, set.entryCount());
    expectBands({{0.0, 0.3, 2}, {0.3, 1.0, 1}}, *set.findShape(0));
    expectBands({{0.0, 0.25, 1}, {0.25, 0.5, 0}, {0.5, 1.0, 3}}, *set.findShape(2));
    std::string text = written(set);
    // Bounds are written with six decimals, so 0.3 comes back as 0.300000.
    EXPECT_NE(std::string::npos, text.find("mtlInterval 0 0.000000 0.300000 2\n"));
    EXPECT_NE(std::string::npos, text.find("mtlInterval 0 0.300000 1.000000 1\n"));

    ProfileProperty again;
    ASSERT_EQ(0, readLines(again, text));
    // Text that was read from written output writes back identically, so the format is stable
    // after one pass.
    EXPECT_EQ(text, written(again));
    for (int shape : {0, 2}) {
        const GrowArray<MaterialInterval>& a = set.findShape(shape)->intervals;
        const GrowArray<MaterialInterval>& b = again.findShape(shape)->intervals;
        ASSERT_EQ(a.count, b.count);
        for (int i = 0; i < a.count; ++i) EXPECT_EQ(a[i].part, b[i].part);
    }
}

TEST(ProfileProperty, MatchingIntervalOnlyChangesItsPart) {
    ProfileProperty set;
    ASSERT_EQ(0, readLines(set,
                           "mtlInterval 0 0 0.3 2\nmtlInterval 0 0.3 1 1\n"
                           "mtlInterval 0 0.3005 0.9995 4\n"));
    // The band 0.3005 to 0.9995 lies within the tolerance of the existing band 0.3 to 1.0. Instead
    // of adding bands, the read only replaces that band's part, from 1 to 4.
    expectBands({{0.0, 0.3, 2}, {0.3, 1.0, 4}}, *set.findShape(0));
}

TEST(ProfileProperty, InvalidIntervalsFailTheLine) {
    // In order, the lines have zero length, an end above 1, a start below 0, a start after the
    // end, a negative shape, a missing part and a NaN bound.
    for (const char* line :
         {"mtlInterval 0 0.5 0.5 1", "mtlInterval 0 0.2 1.1 1", "mtlInterval 0 -0.1 0.5 1",
          "mtlInterval 0 0.6 0.5 1", "mtlInterval -1 0 0.5 1", "mtlInterval 0 0 0.5",
          "mtlInterval 0 nan 0.5 1"}) {
        SCOPED_TRACE(line);
        ProfileProperty set;
        EXPECT_EQ(-1, readLines(set, line));
        EXPECT_EQ(0, set.entryCount());
    }
}

TEST(ProfileProperty, AddShapeRefusesARepeatAndClearLeavesOneBand) {
    ProfileProperty set;
    // A new shape starts with one band from 0 to 1 with part 0. Adding the same shape again
    // returns -1 and leaves that band as it is.
    EXPECT_EQ(0, set.addShape(3));
    EXPECT_EQ(-1, set.addShape(3));
    expectBands({{0.0, 1.0, 0}}, *set.findShape(3));
    // clear does not empty the set; it leaves a single entry for shape 0 that holds the default
    // band.
    set.clear();
    ASSERT_EQ(1, set.entryCount());
    EXPECT_EQ(0, set.entry(0).shape);
    expectBands({{0.0, 1.0, 0}}, set.entry(0));
}

TEST(ProfileProperty, EqualsComparesBoundsNotParts) {
    ProfileProperty a, b, c;
    ASSERT_EQ(0, readLines(a, "mtlInterval 0 0 0.3 2\nmtlInterval 0 0.3 1 1\n"));
    ASSERT_EQ(0, readLines(b, "mtlInterval 0 0 0.3005 5\nmtlInterval 0 0.3005 1 6\n"));
    ASSERT_EQ(0, readLines(c, "mtlInterval 0 0 0.302 2\nmtlInterval 0 0.302 1 1\n"));
    // b's boundary at 0.3005 is within tolerance of a's 0.3, and the differing parts are ignored.
    // c's boundary at 0.302 is far enough off to count as different.
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
    ProfileProperty copy = a;
    EXPECT_TRUE(copy.equals(a));
}

TEST(ProfilePropertyEntry, PlacingBoundaries) {
    ProfilePropertyEntry entry = entryOf({{0, 0.3, 1}, {0.3, 0.6, 2}, {0.6, 1, 3}});
    // Boundary 1 is the one at 0.6, between bands 1 and 2, and index -1 asks about placing a new
    // boundary. When a move of an existing boundary is refused, x is set back to that boundary's
    // position, so 0.302 and 0.998 both come back as 0.6; in the other refusals x is left as
    // passed.
    struct Case {
        int index;
        double x;
        bool allowed;
        double xAfter;
    } cases[] = {
        {1, 0.45, true, 0.45},  {1, 0.302, false, 0.6},  // too close to the start of band 1
        {1, 0.998, false, 0.6},                          // too close to the end of band 2
        {2, 0.5, false, 0.5},                            // past the last boundary
        {-1, 0.6, false, 0.6},                           // on a boundary
        {-1, 0.45, true, 0.45}, {-1, 0.601, false, 0.601},
        {0, 1.5, true, 1.5},  // outside every band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.x);
        double x = c.x;
        EXPECT_EQ(c.allowed, entry.canPlaceBoundary(c.index, x));
        EXPECT_DOUBLE_EQ(c.xAfter, x);
    }
}

TEST(ProfilePropertyEntry, SplitMergeAndMove) {
    ProfilePropertyEntry entry = entryOf({{0, 0.5, 1}, {0.5, 1, 2}});
    // 0.5 is already a boundary, so splitting there fails. Splitting at 0.25 cuts band 0 into two
    // bands that both keep part 1.
    EXPECT_EQ(-1, entry.splitAt(0.5));
    EXPECT_EQ(0, entry.splitAt(0.25));
    expectBands({{0, 0.25, 1}, {0.25, 0.5, 1}, {0.5, 1, 2}}, entry);

    // With -1 a merge needs equal parts. Bands 1 and 2 hold parts 1 and 2 and are refused, while
    // bands 0 and 1 both hold part 1 and merge.
    EXPECT_EQ(-1, entry.mergeWithNext(1, -1));  // parts differ
    EXPECT_EQ(-1, entry.mergeWithNext(2, 0));   // no next band
    EXPECT_EQ(0, entry.mergeWithNext(0, -1));
    expectBands({{0, 0.5, 1}, {0.5, 1, 2}}, entry);
    // With 0 the merge goes ahead even though parts 1 and 2 differ, and the single band that
    // results carries part 2.
    EXPECT_EQ(0, entry.mergeWithNext(0, 0));
    expectBands({{0, 1, 2}}, entry);

    entry = entryOf({{0, 0.3, 1}, {0.3, 0.6, 2}, {0.6, 1, 3}});
    // Moving boundary 0 from 0.3 to 0.4 stays inside its neighbouring bands, so every part is left
    // untouched.
    entry.moveBoundary(0, 0.4, -1);
    expectBands({{0, 0.4, 1}, {0.4, 0.6, 2}, {0.6, 1, 3}}, entry);
    // Beyond its two bands the boundary goes, and the band holding x splits.
    entry.moveBoundary(0, 0.8, 5);
    // Traced: boundary 0 at 0.4 jumps past 0.6, so bands 0 and 1 become one band from 0 to 0.6
    // with the new part 5. The band from 0.6 to 1 then splits at 0.8 into two bands that keep part
    // 3.
    expectBands({{0, 0.6, 5}, {0.6, 0.8, 3}, {0.8, 1, 3}}, entry);

    entry.resetIntervals();
    expectBands({{0, 1, 0}}, entry);
    // The only band ends at 1.0, yet intervalEndingAt returns -1 for it. With a split at 0.3 it
    // returns 0, the first band.
    EXPECT_EQ(-1, ProfileProperty::intervalEndingAt(entry, 1.0));
    entry = entryOf({{0, 0.3, 1}, {0.3, 1, 2}});
    EXPECT_EQ(0, ProfileProperty::intervalEndingAt(entry, 0.3));
}
