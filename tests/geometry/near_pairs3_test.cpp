#include "geometry/near_pairs3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

TEST(NearCandidatePairs, HoldEveryPairWithinTheDistanceInAnyPlane) {
    // Points on a coarse lattice in each axis plane, some doubled and some
    // nudged just under or over the distance: every pair within it must be
    // among the candidates, listed once and in order.
    std::mt19937 engine(11);
    const double distance = 0.0001;
    for (int plane = 0; plane < 3; ++plane) {
        SCOPED_TRACE(plane);
        GrowArray<Vector3D> points;
        for (int k = 0; k < 2000; ++k) {
            double a = 0.0001 * (engine() % 40), b = 0.0001 * (engine() % 40);
            double nudge = (engine() % 3) * 0.4e-4;
            Vector3D p = plane == 0 ? Vector3D(a + nudge, b, 5)
                                    : (plane == 1 ? Vector3D(-3, a, b + nudge) : Vector3D(a, 7, b));
            points.append(p);
        }
        points.append(Vector3D(NAN, 0, 0));
        std::vector<std::pair<int, int>> pairs;
        GrowArray<int> sameAs;
        nearCandidatePairs(points, distance, pairs, sameAs);
        std::set<std::pair<int, int>> found(pairs.begin(), pairs.end());
        EXPECT_EQ(found.size(), pairs.size());
        EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end()));
        // Equal points name the first of them; only first points pair.
        int within = 0, copies = 0;
        for (int i = 0; i < points.count; ++i) {
            for (int j = i + 1; j < points.count; ++j) {
                Vector3D d = points[i] - points[j];
                bool equal = d.x == 0 && d.y == 0 && d.z == 0;
                if (equal && sameAs[j] == j) ADD_FAILURE() << i << " " << j << " not grouped";
                if (equal) continue;
                if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= distance)) continue;
                ++within;
                EXPECT_TRUE(found.count({sameAs[i], sameAs[j]}) ||
                            found.count({sameAs[j], sameAs[i]}))
                    << i << " " << j;
            }
            if (sameAs[i] != i) ++copies;
            EXPECT_LE(sameAs[i], i);
        }
        EXPECT_GT(within, 1000);
        EXPECT_GT(copies, 100);
        for (const auto& pair : pairs) {
            EXPECT_EQ(pair.first, sameAs[pair.first]);
            EXPECT_EQ(pair.second, sameAs[pair.second]);
        }
        for (const auto& pair : pairs) EXPECT_NE(points.count - 1, pair.second);
    }
}

}  // namespace
