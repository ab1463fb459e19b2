// Distribution shapes laying a pose's elements out.
#include "animation/model/distribution_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// n elements of the given half extents, centred on the origin, side by side
// along x in the world.
std::vector<DistributionItem> itemsOf(int n, double halfX, double halfY) {
    // Each of the n items gets the same local box, but its world bounds and placement are shifted
    // 3 units further along x per index, so three items sit at x = 0, 3 and 6.
    std::vector<DistributionItem> items(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        DistributionItem& item = items[static_cast<size_t>(k)];
        item.box = {-halfX, halfX, -halfY, halfY, -0.5, 0.5};
        item.worldBounds = item.box;
        item.worldBounds.minX += 3 * k;
        item.worldBounds.maxX += 3 * k;
        item.placement.setTranslate({3.0 * k, 0, 0});
    }
    return items;
}

AnimPoseSettings shape(int type, double size, double p1, double p2) {
    AnimPoseSettings s;
    s.distributeType = type;
    s.distributeSize = size;
    s.distributeParam1 = p1;
    s.distributeParam2 = p2;
    s.distributeParam2b = p2 + 360;
    return s;
}

TEST(DistributionShapesTest, EllipseDiameterFollowsTheFlattening) {
    for (double p1 : {0.0, 50.0}) {
        auto items = itemsOf(1, 0, 0);
        applyDistribution(shape(kDistributeCircleZ, 50, p1, 0), items, 5);
        // With no flattening the expected diameter stays the full size 50, which puts the lone
        // element at y = 25; a flattening of 50 shrinks it to 50 / 1.02, about 49.02, so y is
        // about 24.51, and x stays 0 in both cases.
        double b = p1 == 0 ? 50 : 50 / 1.02;
        EXPECT_NEAR(b / 2, items[0].placement.translate().y, 1e-9) << p1;
        EXPECT_NEAR(0, items[0].placement.translate().x, 1e-9) << p1;
    }
}

TEST(DistributionShapesTest, LinesJustifyAndCentreASingleMember) {
    auto one = itemsOf(1, 1, 0.5);
    applyDistribution(shape(kDistributeHorizontalLine, 50, 1, 0), one, 5);
    // A lone member of half height 0.5 ends centred at x 0, with y equal to minus its half height.
    EXPECT_NEAR(0, one[0].placement.translate().x, 1e-12);
    EXPECT_NEAR(-0.5, one[0].placement.translate().y, 1e-12);

    // Four members on two lines 10 apart: each line spans the width.
    auto four = itemsOf(4, 1, 0.5);
    applyDistribution(shape(kDistributeHorizontalLine, 50, 2, 10), four, 5);
    // Members of half width 1 are justified to the 50-wide span, so their centres sit 25 - 1 = 24
    // either side; the two lines lie at 4.5 and -5.5, 10 apart, each offset by the same -0.5 as
    // the single member.
    const double expected[4][2] = {{-24, 4.5}, {24, 4.5}, {-24, -5.5}, {24, -5.5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(expected[k][0], four[static_cast<size_t>(k)].placement.translate().x, 1e-9)
            << k;
        EXPECT_NEAR(expected[k][1], four[static_cast<size_t>(k)].placement.translate().y, 1e-9)
            << k;
    }
}

TEST(DistributionShapesTest, DegenerateInputsLeaveElementsInPlace) {
    for (int type : {kDistributeCircleX, kDistributeCircleY, kDistributeCircleZ, kDistributeSquare,
                     kDistributePushOut, kDistributeCylinder}) {
        auto items = itemsOf(3, 1, 1);
        // A size and parameters of 0 must leave each translation at its starting x = 3k and y = 0.
        applyDistribution(shape(type, 0, 0, 0), items, 5);
        for (int k = 0; k < 3; ++k) {
            const Vector3D& t = items[static_cast<size_t>(k)].placement.translate();
            EXPECT_NEAR(3.0 * k, t.x, 1e-9) << type;
            EXPECT_NEAR(0, t.y, 1e-9) << type;
        }
    }
    // Zero-size elements give zero sums: every shape still places finite
    // values.
    for (int type : {kDistributeHorizontalLine, kDistributeVerticalLine, kDistributeDepthLine,
                     kDistributeCircleX, kDistributeCircleZ, kDistributeSquare}) {
        for (int version : {3, 5}) {
            auto items = itemsOf(3, 0, 0);
            // Only finiteness is checked here, under both last-argument values 3 and 5.
            applyDistribution(shape(type, 40, 2, 0), items, version);
            for (const DistributionItem& item : items) {
                const Vector3D& t = item.placement.translate();
                EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z))
                    << type << " " << version;
            }
        }
    }
}

TEST(DistributionShapesTest, PushOutMovesAwayFromTheCommonCentre) {
    auto items = itemsOf(3, 1, 1);
    applyDistribution(shape(kDistributePushOut, 100, 0, 0), items, 5);
    // The items start at 0, 3 and 6, so their common centre is 3; at size 100 each offset from it
    // doubles, sending 0 to -3 and 6 to 9 while the middle item stays at 3.
    EXPECT_NEAR(-3, items[0].placement.translate().x, 1e-9);
    EXPECT_NEAR(3, items[1].placement.translate().x, 1e-9);
    EXPECT_NEAR(9, items[2].placement.translate().x, 1e-9);
}

}  // namespace
