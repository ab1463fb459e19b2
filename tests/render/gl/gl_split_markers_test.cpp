/*
 * Checks the split-marker helpers against hand-worked values. The tests cover the corners of a
 * profile arrow for a given direction and scale, the x position of markers (mirrored on the
 * perimeter side and left alone for holes), and which material icon an index selects. Each test
 * uses only the functions' return values.
 */
#include "render/gl/gl_split_markers.h"

#include <cstring>

#include "win32_gtest.h"

TEST(SplitMarkers, ArrowCornersFollowTheDirectionAndScale) {
    // Pointing back along +x at scale 2 from (5, 1): worked by hand.
    ProfileArrowPoints a = profileArrowPoints(Vector2D(5, 1), Vector2D(1, 0), 2);
    // Each row pairs a named corner with its expected point, and SCOPED_TRACE names the corner
    // that fails.
    struct Row {
        const char* name;
        Vector2D got, expected;
    } rows[] = {{"tip", a.tip, {5, 1}},         {"notch", a.notch, {25, 1}},
                {"left", a.barbLeft, {33, 10}}, {"right", a.barbRight, {33, -8}},
                {"reach", a.reach, {41, 1}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(r.expected.x, r.got.x);
        EXPECT_DOUBLE_EQ(r.expected.y, r.got.y);
    }
    // Along +y the barbs swap to the x axis: n = (-1, 0).
    ProfileArrowPoints b = profileArrowPoints(Vector2D(0, 0), Vector2D(0, 1), 1);
    EXPECT_DOUBLE_EQ(-4.5, b.barbLeft.x);
    EXPECT_DOUBLE_EQ(14, b.barbLeft.y);
    EXPECT_DOUBLE_EQ(4.5, b.barbRight.x);
}

TEST(SplitMarkers, PerimeterSideIsMirrored) {
    // With the perimeter flag, x 10 gives -43 and x 0 gives -33, so the result is -33 - x. With
    // the hole flag, x is returned unchanged.
    EXPECT_DOUBLE_EQ(-43.0, markerX(10, kMarkerPerimeter | kMarkerProfileView));
    EXPECT_DOUBLE_EQ(-33.0, markerX(0, kMarkerPerimeter));
    EXPECT_DOUBLE_EQ(10.0, markerX(10, kMarkerHole | kMarkerProfileView));
}

TEST(SplitMarkers, EveryIndexPastFiveShowsTheSeventhIcon) {
    const size_t bytes = kMaterialIconSize * kMaterialIconSize * 3;
    // The six icons for indices 0..5 must differ pairwise byte for byte.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_NE(0, std::memcmp(materialIconPixels(i), materialIconPixels(j), bytes)) << i << j;
    // Indices 7, 100 and -1 return the same pointer as index 6, compared as addresses rather than
    // contents.
    EXPECT_EQ(materialIconPixels(6), materialIconPixels(7));
    EXPECT_EQ(materialIconPixels(6), materialIconPixels(100));
    EXPECT_EQ(materialIconPixels(6), materialIconPixels(-1));
    EXPECT_NE(0, std::memcmp(materialIconPixels(5), materialIconPixels(6), bytes));
}
