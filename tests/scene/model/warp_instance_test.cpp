/*
 * Checks how a WarpInstance is written to and read from keyword text, how its enumerated fields
 * map to and from names, and which fields its equality test compares and how closely. It also
 * checks the ten animatable values it exports as keys and reads back, and what fitWarpToBox resets
 * for each style. sampleWarp gives every field a value that differs from a default-constructed
 * instance, so any field the round trip loses shows up as inequality.
 */
#include "scene/model/warp_instance.h"

#include <gtest/gtest.h>

#include "core/box.h"
#include "test_support/memory_stream.h"

namespace {

WarpInstance sampleWarp() {
    WarpInstance w;
    w.hasTarget = true;
    w.targetFrame = 12;
    double m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
    w.targetMatrix = Matrix4x4(m);
    // The matrix scales by 2 and translates by (10, 20, 30), so its inverse translates by (-5,
    // -10, -15); the round-trip test reads the -5 back at index 12.
    invertMatrix(w.targetInverse, w.targetMatrix);
    w.style = kWarpLinearWave;
    w.axis = kWarpAxisZ;
    w.amount = 12.5;
    w.limits = 250;
    w.smoothing = 0.25;
    w.waveLength = 80;
    w.propagation = 1.5;
    w.center = Vector3D(1, -2, 3.5);
    w.direction = 45;
    w.rotation = -30;
    w.overrideUnitValues = false;
    w.globLoc = kWarpGlobal;
    w.whatToWarp = kWarpPosRot;
    w.useRippleControls = true;
    w.numWaves = 7;
    w.fadeWaves = 2;
    w.spherifyCustomWidth = 640;
    w.spherifyCustomHeight = 480;
    return w;
}

TEST(WarpInstance, RoundTripsThroughAMemoryStream) {
    WarpInstance w = sampleWarp();
    std::string text = memoryBlockText(w);
    WarpInstance back;
    // A non-zero status fails the test at once, and commandMessage() is printed to show what the
    // reader reported.
    ASSERT_EQ(0, readMemoryBlock(text, back)) << commandMessage();
    EXPECT_TRUE(back.equals(w)) << back;
    // Writing the read-back instance must give the same text, so the output depends only on the
    // field values that were read.
    EXPECT_EQ(text, memoryBlockText(back));
    // The inverse is recomputed from the matrix that was read.
    EXPECT_NEAR(-5.0, back.targetInverse[12], 1e-12);
}

TEST(WarpInstance, NamesAndTheirFallbacks) {
    WarpInstance w;
    w.globLoc = kWarpAsUnit;  // written as Local
    // Out-of-range values: whatToWarp 9 is written as "Geo" and axis 7 as "X", the fallbacks
    // checked below.
    w.whatToWarp = 9;
    w.axis = 7;
    std::string text = memoryBlockText(w);
    EXPECT_NE(std::string::npos, text.find("GlobLoc \"Local\""));
    EXPECT_NE(std::string::npos, text.find("WhatToWarp \"Geo\""));
    EXPECT_NE(std::string::npos, text.find("Axis \"X\""));
    EXPECT_EQ(std::string::npos, text.find("WarpTarget"));  // no target, no target lines

    WarpInstance r;
    // Reading runs the other way: an unknown style name leaves kWarpNone, and the unknown axis "W"
    // reads as X.
    ASSERT_EQ(0, readKeywordLines("Style \"bulge\"\nAxis \"W\"\nGlobLoc \"Global\"\n"
                                  "WhatToWarp \"PosRotScale\"\n",
                                  r));
    EXPECT_EQ(kWarpNone, r.style);  // names are exact: "bulge" is no style
    EXPECT_EQ(kWarpAxisX, r.axis);
    EXPECT_EQ(kWarpGlobal, r.globLoc);
    EXPECT_EQ(kWarpPosRotScale, r.whatToWarp);
    // Every style from kWarpNone through kWarpAdventure must survive name and back, so the styles
    // form one unbroken range of integers.
    for (int s = kWarpNone; s <= kWarpAdventure; ++s)
        EXPECT_EQ(s, warpStyleFromName(warpStyleName(s))) << s;
    EXPECT_STREQ("Spherify_800x600", warpStyleName(kWarpSpherify800x600));

    WarpInstance t;
    // A lone WarpTargetMatrix line sets hasTarget and derives the inverse; translating by (5, 6,
    // 7) gives -6 at index 13.
    ASSERT_EQ(0, readKeywordLines("WarpTargetMatrix 1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1\n", t));
    EXPECT_TRUE(t.hasTarget);
    EXPECT_NEAR(-6.0, t.targetInverse[13], 1e-12);
}

// Sizes match within 0.001 but not 0.0011, the centre within 1e-7 but not 1e-6, and the amount not
// even within 1e-9. targetInverse is ignored because it follows from the matrix.
// overrideUnitValues and fadeWaves start at values other than false and 4.
TEST(WarpInstance, EqualityTolerances) {
    struct Case {
        const char* what;
        void (*change)(WarpInstance&);
        bool equal;
    };
    const Case cases[] = {
        {"size by 0.001", [](WarpInstance& w) { w.sizeLeft = 1.001; }, true},
        {"size by 0.0011", [](WarpInstance& w) { w.sizeTop = 1.0011; }, false},
        {"centre by 1e-7", [](WarpInstance& w) { w.center.y += 1e-7; }, true},
        {"centre by 1e-6", [](WarpInstance& w) { w.center.z += 1e-6; }, false},
        {"inverse only", [](WarpInstance& w) { w.targetInverse[0] = 5; }, true},
        {"amount", [](WarpInstance& w) { w.amount += 1e-9; }, false},
        {"override", [](WarpInstance& w) { w.overrideUnitValues = false; }, false},
        {"fade waves", [](WarpInstance& w) { w.fadeWaves = 4; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WarpInstance a, b;
        // Both sides start at size 1.0, so each size case measures its tolerance from the same
        // base.
        a.sizeLeft = b.sizeLeft = 1.0;
        a.sizeTop = b.sizeTop = 1.0;
        c.change(b);
        EXPECT_EQ(c.equal, a.equals(b));
    }
}

TEST(WarpInstance, ValueKeys) {
    WarpInstance w = sampleWarp();
    GrowArray<Vector3D> keys;
    w.appendValueKeys(keys, 4.0);
    // One key for each animatable value; x holds the time passed in (4.0) and y holds the value,
    // in the order of expected.
    ASSERT_EQ(10, keys.count);
    const double expected[10] = {12.5, 250, 0.25, 80, 1.5, 1, -2, 3.5, 45, -30};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(4.0, keys[i].x);
        EXPECT_EQ(expected[i], keys[i].y) << i;
    }
    WarpInstance other;
    // With 9 keys takeValueKeys changes nothing; with all 10 it writes each value back in the same
    // order.
    keys.count = 9;
    other.takeValueKeys(keys);  // too few: nothing changes
    EXPECT_TRUE(other.equals(WarpInstance()));
    keys.count = 10;
    other.takeValueKeys(keys);
    EXPECT_EQ(3.5, other.center.z);
    EXPECT_EQ(-30, other.rotation);
}

TEST(WarpInstance, FitToBox) {
    Box3D box;
    box.extend(Vector3D(-200, -150, -50));
    // Half-extents are 200, 150 and 50. Each row's limits is one of them, chosen by style and
    // axis; for example, twist on Z gets 50.
    box.extend(Vector3D(200, 150, 50));  // 400 x 300 x 100
    struct Case {
        int style, axis;
        double limits, amount, width, height;
    };
    const Case cases[] = {
        {kWarpSpherify, kWarpAxisZ, 50, 100, 400, 100},
        {kWarpSpherifyCustom, kWarpAxisX, 50, 100, 300, 400},
        {kWarpBendFromCenter, kWarpAxisX, 150, 25, 800, 600},
        {kWarpTwistFromCenter, kWarpAxisZ, 50, 25, 800, 600},
        {kWarpHump, kWarpAxisZ, 200, 25, 800, 600},
        {kWarpRadialWave, kWarpAxisX, 150, 25, 800, 600},
        {kWarpAdventure, kWarpAxisY, 200, 25, 800, 600},
        {kWarpBulge, 9, 150, 25, 800, 600},  // an unknown axis counts as Y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(warpStyleName(c.style));
        WarpInstance w;
        w.style = c.style;
        w.axis = c.axis;
        // Adventure starts at 90 so the test sees fitting set its amount to 25. The spherify
        // styles get 100 and set the custom size from the box, while the other styles end at 800 x
        // 600.
        w.amount = c.style == kWarpAdventure ? 90 : 25;
        w.smoothing = 0.5;
        w.center = Vector3D(1, 2, 3);
        w.direction = 10;
        fitWarpToBox(w, box);
        EXPECT_EQ(c.limits, w.limits);
        EXPECT_EQ(c.amount, w.amount);
        EXPECT_EQ(c.width, w.spherifyCustomWidth);
        EXPECT_EQ(c.height, w.spherifyCustomHeight);
        EXPECT_EQ(0.0, w.smoothing);
        // Smoothing, centre and direction end at zero for every style; the centre is checked
        // through the sum of its components.
        EXPECT_EQ(0.0, w.center.x + w.center.y + w.center.z);
        EXPECT_EQ(0.0, w.direction);
    }
}

}  // namespace
