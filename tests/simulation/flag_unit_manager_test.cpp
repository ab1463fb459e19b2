/*
 * Checks how VividFlagUnitManager builds a qvFlag from a FlagUnit: which particles the lock edge
 * and lock point settings pin, and how the manager places, holds and forgets the flag it built.
 * pinsOf builds a flag and returns the (column, row) of every pinned particle.
 */
#include "simulation/flag_unit_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

std::set<std::pair<int, int>> pinsOf(int nu, int nv, int lockEdge, int lockPoints) {
    FlagUnit unit;
    unit.nu = nu;
    unit.nv = nv;
    unit.lockEdge = lockEdge;
    unit.lockPoints = lockPoints;
    VividFlagUnitManager manager;
    std::unique_ptr<qvFlag> flag(manager.buildFlag(&unit));
    std::set<std::pair<int, int>> pins;
    for (int r = 0; r < flag->rows; ++r)
        for (int c = 0; c < flag->columns; ++c)
            if (flag->particles[flag->indexOf(c, r)].pinned) pins.insert({c, r});
    return pins;
}

TEST(FlagUnitManager, PinsFollowTheLockSettings) {
    using Pins = std::set<std::pair<int, int>>;
    struct Case {
        int nu, nv, lockEdge, lockPoints;
        Pins pins;
    };
    // An out-of-range edge of 9 pins only the centre particle, (5, 3) for 10 x 7, while an edge of
    // None or points of None pin nothing. On a left edge of 7 rows, corners with one centre pin
    // rows 0, 3 and 6.
    const Case cases[] = {
        {10, 7, kLockEdgeLeft, kLockPointsCornersTwoCenters, {{0, 0}, {0, 2}, {0, 4}, {0, 6}}},
        {10, 7, kLockEdgeTop, kLockPointsTwoCenters, {{2, 0}, {7, 0}}},
        {10, 7, kLockEdgeLeft, kLockPointsCornersOneCenter, {{0, 0}, {0, 3}, {0, 6}}},
        {10, 7, 9, kLockPointsNone, {{5, 3}}},
        {10, 7, kLockEdgeNone, kLockPointsEdge, {}},
        {10, 7, kLockEdgeLeft, kLockPointsNone, {}},
        {7, 7, kLockEdgeBottom, kLockPointsTwoCenters, {{1, 6}, {5, 6}}},
        {13, 3, kLockEdgeTop, kLockPointsCornersTwoCenters, {{0, 0}, {4, 0}, {8, 0}, {12, 0}}},
        {1, 3, kLockEdgeRight, kLockPointsCorners, {{0, 0}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lockEdge << "/" << c.lockPoints);
        EXPECT_EQ(c.pins, pinsOf(c.nu, c.nv, c.lockEdge, c.lockPoints));
    }
    // Every edge of a 21 x 21 grid pins its whole border, 4 x 21 - 4 = 80 particles.
    EXPECT_EQ(80u, pinsOf(21, 21, kLockEdgeAll, kLockPointsEdge).size());
}

TEST(FlagUnitManager, BuildsPlacesAndForgets) {
    FlagUnit unit;
    unit.nu = unit.nv = 4;
    unit.transform.setTranslate(Vector3D(0, 100, 0));
    VividFlagUnitManager manager;
    // buildFlag(nullptr) builds from the unit given to setFlag, and the particles come out raised
    // by the unit's 100 unit y translation on top of the rest position and flagNudge.
    manager.setFlag(&unit, nullptr);
    qvFlag* flag = manager.buildFlag(nullptr);
    ASSERT_NE(nullptr, flag);
    EXPECT_EQ(flag, manager.flag);
    EXPECT_NEAR(flag->restParticles[0].position.y + unit.flagNudge.y + 100,
                flag->particles[0].position.y, 1e-9);
    // After forgetFlag the manager holds neither the unit nor the flag, the caller deletes the
    // flag itself, and building with no unit returns null.
    manager.forgetFlag(&unit, flag);
    EXPECT_EQ(nullptr, manager.unit);
    EXPECT_EQ(nullptr, manager.flag);
    delete flag;
    EXPECT_EQ(nullptr, manager.buildFlag(nullptr));
}

}  // namespace
