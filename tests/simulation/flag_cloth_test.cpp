/*
 * Checks qvFlag, the particle-and-spring cloth built from a FlagUnit. The tests cover its grid,
 * spring and triangle counts, its geometry, per-cell diagonal splits, forces, the self-collision
 * filter and recorded-frame lookup, and whole simulation runs. The later tests share windyFlag,
 * which configures a pinned, placed and rotated 21 x 21 flag and has VividFlagUnitManager build
 * it. Those runs check that positions stay finite, that pinned particles sit exactly on their
 * transformed rest positions, and that seeking back reproduces a direct run bit for bit.
 */
#include "simulation/flag_cloth.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simulation/flag_unit_manager.h"

namespace {

struct SpringCounts {
    int stretch, bend, shear, triangles;
};

TEST(FlagCloth, GridSpringsAndTriangles) {
    struct Case {
        int nu, nv, columns, rows;
        int springs, triangles;
    };
    // Springs are tallied as stretch + bend + shear. For 3 x 3, stretch is 2 per line over 3 rows
    // and 3 columns, giving 12, bend is 1 per line, giving 6, and each of the 4 cells adds 2 shear
    // springs and 2 triangles. For 21 x 21 the same rule gives 20 x 21 x 2 = 840, 19 x 21 x 2 =
    // 798 and 400 x 2 = 800.
    const Case cases[] = {
        {1, 0, 2, 2, 4 + 0 + 2, 2},              // clamped to 2 x 2
        {3, 3, 3, 3, 12 + 6 + 8, 8},             // 3 x 3
        {21, 21, 21, 21, 840 + 798 + 800, 800},  // 21 x 21
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nu << " x " << c.nv);
        FlagUnit unit;
        unit.nu = c.nu;
        unit.nv = c.nv;
        // The grid size is read from nu and nv at construction; the first case shows values below
        // 2 raised to 2 in both directions.
        qvFlag flag(unit);
        EXPECT_EQ(c.columns, flag.columns);
        EXPECT_EQ(c.rows, flag.rows);
        EXPECT_EQ(c.columns * c.rows, flag.particles.count);
        EXPECT_EQ(c.springs, flag.springs.count);
        EXPECT_EQ(c.triangles, flag.triangles.count);
    }
}

TEST(FlagCloth, GeometryMassesAndNormals) {
    // The width 64.9 is truncated to 64 and, with the scale of 10, spans 640 units, so the corner
    // particles lie at plus or minus 320 and 240.
    FlagUnit unit("Flag", 64.9, 48, 10);
    unit.nu = unit.nv = 3;
    qvFlag flag(unit);
    // 640 x 480 units, centred, row 0 at the top.
    EXPECT_EQ(-320.0, flag.particles[0].position.x);
    EXPECT_EQ(240.0, flag.particles[0].position.y);
    EXPECT_EQ(320.0, flag.particles[8].position.x);
    EXPECT_EQ(-240.0, flag.particles[8].position.y);
    for (int i = 0; i < 9; ++i) {
        // Only the centre particle 4 of the 3 x 3 grid has mass 1.0; every border particle has
        // 0.9, and all normals start facing -z.
        EXPECT_NEAR(i == 4 ? 1.0 : 0.9, flag.particles[i].mass, 1e-12) << i;
        EXPECT_EQ(-1.0, flag.particles[i].normal.z) << i;
    }
    // The first spring is the bottom row's first across-stretch spring, at rest.
    EXPECT_EQ(flag.indexOf(0, 2), flag.springs[0].particleA);
    EXPECT_EQ(flag.indexOf(1, 2), flag.springs[0].particleB);
    // Rest length is one column gap: 640 units over two gaps is 320.
    EXPECT_EQ(320.0, flag.springs[0].restLength);
}

TEST(FlagCloth, CellSplitsByMeshType) {
    struct Case {
        int meshType;
        int flags[4];  // cells (1,1), (2,1), (1,2), (2,2)
    };
    // Mesh types 1, 3 and 4 split every cell one way, 2 and 6 the other way, and 5 alternates in a
    // checkerboard.
    const Case cases[] = {
        {1, {1, 1, 1, 1}}, {2, {0, 0, 0, 0}}, {6, {0, 0, 0, 0}},
        {5, {1, 0, 0, 1}}, {3, {1, 1, 1, 1}}, {4, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meshType);
        FlagUnit unit;
        unit.nu = unit.nv = 3;
        unit.meshType = c.meshType;
        qvFlag flag(unit);
        EXPECT_EQ(c.flags[0], flag.cellFlag(1, 1));
        EXPECT_EQ(c.flags[1], flag.cellFlag(2, 1));
        EXPECT_EQ(c.flags[2], flag.cellFlag(1, 2));
        EXPECT_EQ(c.flags[3], flag.cellFlag(2, 2));
        // The first shear spring of cell (1, 1) follows its split.
        const qvSpring& shear = flag.springs[12 + 6];
        // Index 18 skips the 12 stretch and 6 bend springs of a 3 x 3 grid; the diagonal starts at
        // particle (0, 0) for a cell flagged 1 and at (1, 0) otherwise.
        EXPECT_EQ(c.flags[0] ? flag.indexOf(0, 0) : flag.indexOf(1, 0), shear.particleA);
    }
}

TEST(FlagCloth, ForcesAndCollisionFilter) {
    FlagUnit unit;
    unit.nu = unit.nv = 21;
    qvFlag flag(unit);
    // p and q are copies, so applyForces never touches the flag's own particles here.
    qvParticle p = flag.particles[0];
    p.mass = 0.0;
    p.velocity = Vector3D(1, 2, 3);
    flag.applyForces(p, 0);
    EXPECT_EQ(2.0, p.velocity.y);  // a particle without mass gets nothing
    qvParticle q = flag.particles[0];
    flag.windDirection = Vector3D(1, 0, 0);  // in the plane of the flat cloth
    flag.applyForces(q, 0);
    // The cloth's normals are -z, so wind along x leaves the velocity at zero, and the expected
    // acceleration.y is -980.
    EXPECT_EQ(0.0, q.velocity.x + q.velocity.y + q.velocity.z);
    EXPECT_NEAR(-980.0, q.acceleration.y, 1e-12);

    // A particle never collides with itself, and (0, 0) is still filtered against (3, 3), three
    // steps away on both axes; four steps along a row or a column is far enough.
    EXPECT_FALSE(flag.mayCollide(5, 5));
    EXPECT_FALSE(flag.mayCollide(flag.indexOf(0, 0), flag.indexOf(3, 3)));
    EXPECT_TRUE(flag.mayCollide(flag.indexOf(0, 0), flag.indexOf(4, 0)));
    EXPECT_TRUE(flag.mayCollide(flag.indexOf(0, 0), flag.indexOf(0, 4)));
}

TEST(FlagCloth, PreparedFramesUseTheRecordedFrame) {
    FlagUnit unit;
    unit.preRollFrames = 120;
    for (int i = 0; i < 100; ++i) {
        unit.frameWindSpeeds.append(i);
        unit.frameWindDirections.append(Vector3D(0, 0, 1));
        unit.frameGravities.append(Vector3D(0, -1, 0));
        unit.frameTransforms.append(Transform());
        unit.frameNudges.append(Vector3D());
    }
    qvFlag flag(unit);
    // Frame 500 lies beyond the 100 records and frame 60 falls inside the 120 pre-roll frames, so
    // the index clamps to 99 and to 0; the flag writes frameIndex back into the unit it was built
    // from.
    flag.prepareFrame(500, true);
    EXPECT_EQ(99, unit.frameIndex);
    EXPECT_EQ(99.0, flag.windSpeed);
    flag.prepareFrame(60, true);
    EXPECT_EQ(0, unit.frameIndex);
}

// unit is taken by reference because the callers later read its transform and flagNudge to compute
// rest positions; the returned flag is owned by the unique_ptr.
std::unique_ptr<qvFlag> windyFlag(FlagUnit& unit) {
    unit.nu = unit.nv = 21;
    unit.lockEdge = kLockEdgeLeft;
    unit.lockPoints = kLockPointsCornersOneCenter;
    unit.localWindSpeed = 11.0;
    unit.transform.setTranslate(Vector3D(10, 500, -20));
    unit.transform.setRotate(Vector3D(0, 30, 0));
    VividFlagUnitManager manager;
    return std::unique_ptr<qvFlag>(manager.buildFlag(&unit));
}

bool finite(const Vector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(FlagCloth, WindyFlagStaysFiniteAndPinned) {
    FlagUnit unit;
    std::unique_ptr<qvFlag> flag = windyFlag(unit);
    int pinned = 0;
    for (const qvParticle& p : flag->particles) pinned += p.pinned;
    // Locking the left edge with corners and one centre pins exactly three particles.
    ASSERT_EQ(3, pinned);
    ASSERT_EQ(0, flag->simulateToFrame(60, false, true));
    EXPECT_EQ(60, flag->lastFrame);
    const Matrix4x4& m = unit.transform.matrix();
    bool moved = false;
    for (int i = 0; i < flag->particles.count; ++i) {
        const qvParticle& p = flag->particles[i];
        ASSERT_TRUE(finite(p.position)) << i;
        Vector3D rest;
        // A pinned particle's expected place is its rest position plus flagNudge, carried through
        // the unit's placement matrix; it must match exactly, not within a tolerance.
        transformPoint(rest, m, flag->restParticles[i].position + unit.flagNudge);
        if (p.pinned) {
            EXPECT_EQ(rest.x, p.position.x) << i;
            EXPECT_EQ(rest.y, p.position.y) << i;
            EXPECT_EQ(rest.z, p.position.z) << i;
        } else if (std::fabs(p.position.y - rest.y) > 1.0) {
            moved = true;
        }
    }
    EXPECT_TRUE(moved);  // the free cloth hangs and waves
}

TEST(FlagCloth, SeekingBackGivesTheSameParticles) {
    FlagUnit unitA, unitB;
    std::unique_ptr<qvFlag> a = windyFlag(unitA), b = windyFlag(unitB);
    // The position reached by going back from 200 to 95 is compared with a flag simulated straight
    // to 95.
    ASSERT_EQ(0, a->simulateToFrame(200, false, true));
    ASSERT_EQ(0, a->simulateToFrame(95, false, true));  // from the state cached at 90
    ASSERT_EQ(0, b->simulateToFrame(95, false, true));
    ASSERT_EQ(a->particles.count, b->particles.count);
    for (int i = 0; i < a->particles.count; ++i) {
        EXPECT_EQ(b->particles[i].position.x, a->particles[i].position.x) << i;
        EXPECT_EQ(b->particles[i].position.y, a->particles[i].position.y) << i;
        EXPECT_EQ(b->particles[i].position.z, a->particles[i].position.z) << i;
    }
}

TEST(FlagCloth, ExtremeSettingsNeverGiveNonFinitePositions) {
    FlagUnit unit;
    unit.nu = unit.nv = 5;
    // Huge wind, a tiny mass, negative air friction and no pins together stress the simulation;
    // only finite positions are required after 10 frames.
    unit.localWindSpeed = 1e300;
    unit.mass = 1e-300;
    unit.airFriction = -1e6;
    unit.lockEdge = kLockEdgeNone;
    qvFlag flag(unit);
    flag.resetState();
    flag.collisionMode = 2;  // the fast self-collision test too
    ASSERT_EQ(0, flag.simulateToFrame(10, false, true));
    for (const qvParticle& p : flag.particles) ASSERT_TRUE(finite(p.position));
}

}  // namespace
