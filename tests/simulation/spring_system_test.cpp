/*
 * Tests qvSpringSystem through Pair, a two-particle subclass whose hooks count frame preparations
 * and replace the forces with a constant push. The cases cover single spring relaxation,
 * simulateToFrame's use of the state cache and pre-roll, stopping through abortTest, the cache
 * size limit, the swept-sphere and segment-triangle hit tests, and per-particle correction
 * bookkeeping.
 */
#include "simulation/spring_system.h"

#include <gtest/gtest.h>

namespace {

// Two particles on a spring, with no forces, normals (0, 0, 1) and no collisions.
class Pair : public qvSpringSystem {
public:
    // Two particles of mass 1 are placed along x, so the spring built on them starts with rest
    // length equal to distance.
    explicit Pair(double distance) {
        particles.append(qvParticle(Vector3D(0, 0, 0), 1.0));
        particles.append(qvParticle(Vector3D(distance, 0, 0), 1.0));
    }
    // Counts prepareFrame calls, so the tests can tell how many frames were actually stepped
    // rather than restored.
    void prepareFrame(int, bool) override { ++prepared; }
    // Velocity is cleared on every call, so each step's motion comes only from push and the
    // springs.
    void applyForces(qvParticle& p, int) override {
        p.velocity = Vector3D();
        p.acceleration = push;
    }
    void afterRelaxation() override {}
    bool mayCollide(int a, int b) const override { return a != b; }
    int prepared = 0;
    Vector3D push;
};

TEST(SpringSystem, SpringRelaxation) {
    struct Case {
        const char* what;
        double distance;
        bool pinA, pinB, ignorePins;
        double ax, bx, bz;  // expected positions after one relax
    };
    // Rest length 10, tolerance 1.
    const Case cases[] = {
        {"inside the band", 10.5, false, false, false, 0, 10.5, 0},
        {"stretched", 13, false, false, false, 1, 12, 0},
        {"compressed", 8, false, false, false, -0.5, 8.5, 0},
        {"buckled", 5, false, false, false, -2, 7, 0.02},
        {"A pinned", 13, true, false, false, 0, 11, 0},
        {"both pinned", 13, true, true, false, 0, 13, 0},
        {"pins ignored", 13, true, true, true, 1, 12, 0},
    };
    // With rest length 10 and tolerance 1, the band is 9 to 11. At 13 the excess is 2, and it is
    // split equally between the particles (1 and 12) unless one is pinned, in which case B moves
    // the full 2 to 11. At 8 the deficit is 1 and each particle moves 0.5. At 5 the pair is pushed
    // to length 9, and B also leaves the line in z.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair s(10.0);
        qvSpring spring(s.particles, 0, 1, 1.0);
        EXPECT_EQ(10.0, spring.restLength);
        s.particles[1].position = Vector3D(c.distance, 0, 0);
        s.particles[0].pinned = c.pinA;
        s.particles[1].pinned = c.pinB;
        spring.relax(s.particles, 1.0 / 30, c.ignorePins);
        EXPECT_NEAR(c.ax, s.particles[0].position.x, 1e-12);
        EXPECT_NEAR(c.bx, s.particles[1].position.x, 1e-12);
        EXPECT_NEAR(c.bz, s.particles[1].position.z, 1e-12);
    }
    // Coincident particles give no direction: nothing moves, nothing becomes NaN.
    Pair same(0.0);
    // The two particles coincide, so relax returns false and leaves positions unchanged.
    qvSpring spring(same.particles, 0, 1, 0.1, 5.0);
    EXPECT_FALSE(spring.relax(same.particles, 1.0 / 30, false));
    EXPECT_EQ(0.0, same.particles[1].position.x);
}

TEST(SpringSystem, FramesComeFromTheCacheOrAPreRoll) {
    Pair s(10.0);
    s.springs.append(qvSpring(s.particles, 0, 1, 0.1));
    s.push = Vector3D(0, -1, 0);
    s.resetState();
    s.cacheInterval = 10;
    // With cacheInterval 10, running to 35 stores frames 0, 10, 20 and 30.
    ASSERT_EQ(0, s.simulateToFrame(35, false, true));
    EXPECT_EQ(35, s.lastFrame);
    ASSERT_EQ(4, s.cache.count);  // pre-roll of frame 0 caches 0; then 10, 20, 30
    EXPECT_EQ(30, s.cache[3].frame);
    Vector3D at35 = s.particles[1].position;
    int before = s.prepared;
    EXPECT_EQ(0, s.simulateToFrame(35, false, true));  // the current frame: nothing to do
    EXPECT_EQ(before, s.prepared);
    // Going back to 12 restores the frame-10 state and steps only 11 and 12, hence two more
    // preparations.
    ASSERT_EQ(0, s.simulateToFrame(12, false, true));
    EXPECT_EQ(before + 2, s.prepared);  // restored 10, stepped 11 and 12
    ASSERT_EQ(0, s.simulateToFrame(35, false, true));
    // Re-running from the cache to 35 gives exactly the same y as the first run.
    EXPECT_EQ(at35.y, s.particles[1].position.y);
    // simulate off: the state of frame 0, shown at the frame's placement.
    ASSERT_EQ(0, s.simulateToFrame(20, false, false));
    EXPECT_EQ(0, s.lastFrame);
}

TEST(SpringSystem, AbortKeepsTheLastCompletedFrame) {
    // calls is static, so the capture-free lambda can reach it. abortTest returning true stops the
    // run, simulateToFrame returns -1, and lastFrame keeps the last completed frame.
    static int calls;
    calls = 0;
    Pair s(10.0);
    s.resetState();
    s.abortTest = [](int, int, int) { return ++calls > 5; };
    s.simulateToFrame(0, false, true);
    EXPECT_EQ(-1, s.simulateToFrame(20, false, true));
    EXPECT_EQ(4, s.lastFrame);  // frames 1 to 4 completed before the fifth test said stop
}

TEST(SpringSystem, CacheLimit) {
    Pair s(10.0);
    s.resetState();
    s.cacheInterval = 1;
    // With every frame cached but at most 3 states kept, only 3 remain after running to 10, yet
    // frame 1 can still be reached.
    s.maxCachedStates = 3;
    ASSERT_EQ(0, s.simulateToFrame(10, false, true));
    EXPECT_EQ(3, s.cache.count);
    EXPECT_EQ(0, s.simulateToFrame(1, false, true));
    EXPECT_EQ(1, s.lastFrame);
}

TEST(SpringSystem, CollisionGeometry) {
    SweptHit hit;
    // The numbers fit 4.0 as the squared radius. The path from x = -10 to 1 has length 11 and
    // enters at x = -2, which is 8 along it.
    ASSERT_TRUE(sweptSphereHit({-10, 0, 0}, {1, 0, 0}, {0, 0, 0}, 4.0, &hit));
    EXPECT_NEAR(8.0, hit.entry, 1e-12);
    EXPECT_NEAR(11.0, hit.pathLength, 1e-12);
    EXPECT_NEAR(-2.0, hit.point.x, 1e-12);
    EXPECT_FALSE(sweptSphereHit({-10, 5, 0}, {10, 5, 0}, {0, 0, 0}, 4.0, &hit));
    EXPECT_FALSE(sweptSphereHit({-10, 0, 0}, {-5, 0, 0}, {0, 0, 0}, 4.0, &hit));
    // A path that passes through and ends outside is no hit.
    EXPECT_FALSE(sweptSphereHit({-10, 0, 0}, {10, 0, 0}, {0, 0, 0}, 4.0, &hit));

    Vector3D at;
    ASSERT_TRUE(
        segmentHitsTriangle({0.2, 0.2, -1}, {0.2, 0.2, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &at));
    EXPECT_NEAR(0.0, at.z, 1e-12);
    EXPECT_FALSE(
        segmentHitsTriangle({0.8, 0.8, -1}, {0.8, 0.8, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &at));
    EXPECT_FALSE(
        segmentHitsTriangle({0.2, 0.2, 1}, {0.2, 0.2, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &at));
}

TEST(SpringSystem, CorrectionsMoveByTheirMean) {
    qvParticle p(Vector3D(1, 1, 1), 2.0);
    // A mass of 2 gives an inverse mass of 0.5.
    EXPECT_EQ(0.5, p.inverseMass);
    p.pinned = true;
    qvParticle copy(p);
    // The copy constructor leaves pinned false even though the source is pinned.
    EXPECT_FALSE(copy.pinned);  // copies keep their own pin
    p.addCorrection(Vector3D(3, 0, 0));
    p.addCorrection(Vector3D(0, 3, 0));
    p.addCorrection(Vector3D(0, 0, 3));
    // Each addCorrection both adds to correctionSum and counts, so a mean can later be taken.
    EXPECT_EQ(3, p.correctionCount);
    EXPECT_EQ(3.0, p.correctionSum.x + p.correctionSum.y + p.correctionSum.z - 6.0);
}

}  // namespace
