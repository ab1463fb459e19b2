/*
 * Checks a tree of tagged 2D segments that answers which tag lies nearest a point within a
 * distance limit. A seeded random test compares each answer with a brute-force search over all
 * segments, and a second test covers an empty tree and a root segment too short to split others.
 */
#include "geometry/segment_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/shape2_db.h"

namespace {

TEST(SegmentTree, FindsTheNearestSegmentLikeASearchOfAll) {
    // A fixed seed makes the segments and query points repeat on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    struct Segment {
        Vector2D p, q;
    };
    std::vector<Segment> segments;
    SegmentTree tree;
    for (int tag = 0; tag < 60; ++tag) {
        Segment s{{coordinate(random), coordinate(random)},
                  {coordinate(random), coordinate(random)}};
        segments.push_back(s);
        tree.insert(s.p, s.q, tag);
    }
    // Crossing segments were split: more nodes than segments.
    EXPECT_GT(tree.nodeCount(), 60);
    for (int n = 0; n < 500; ++n) {
        Vector2D p(coordinate(random), coordinate(random));
        double best = 1e300;
        for (const Segment& s : segments) {
            double t = 0;
            best = std::min(best, pointSegmentDistance2D(p, s.p, s.q, t));
        }
        SCOPED_TRACE(testing::Message() << p);
        // The limit of 100 exceeds any distance inside the square from -10 to 10 (diagonal about
        // 28.3), so a tag must be found.
        int tag = tree.nearestTag(p, 100);
        ASSERT_GE(tag, 0);
        double t = 0;
        // Distances are compared rather than tags, since two segments may lie equally near.
        EXPECT_NEAR(best, pointSegmentDistance2D(p, segments[tag].p, segments[tag].q, t), 1e-9);
        // Nothing within a distance shorter than the nearest.
        EXPECT_EQ(-1, tree.nearestTag(p, best * 0.999));
    }
}

TEST(SegmentTree, EmptyTreesAndShortNodes) {
    SegmentTree tree;
    // With no segments inserted, the query finds nothing and returns -1.
    EXPECT_EQ(-1, tree.nearestTag(Vector2D(0, 0), 100));
    // A root shorter than sqrt(0.001) splits nothing, and what lies below
    // it is still found on either side.
    tree.insert(Vector2D(0, 0), Vector2D(0.01, 0), 1);
    tree.insert(Vector2D(5, 5), Vector2D(6, 5), 2);
    tree.insert(Vector2D(-5, -5), Vector2D(-6, -5), 3);
    EXPECT_EQ(3, tree.nodeCount());
    EXPECT_EQ(2, tree.nearestTag(Vector2D(5, 5.5), 100));
    EXPECT_EQ(3, tree.nearestTag(Vector2D(-5, -5.5), 100));
    EXPECT_EQ(1, tree.nearestTag(Vector2D(0, 0.1), 100));
}

}  // namespace
