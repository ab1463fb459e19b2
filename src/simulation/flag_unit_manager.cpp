/*
 * Pins a cloth's particles from the lock settings and runs the unit manager's build and forget
 * steps. buildFlag replaces the held cloth, pins the chosen edges at the chosen points, resets the
 * cloth and places it with the unit's transform and nudge. forgetFlag drops the held unit or cloth
 * only when it matches what is going away.
 */
#include "simulation/flag_unit_manager.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/command_io.h"

namespace {

// The positions along an edge of n particles that a lock-points setting pins.
std::vector<int> edgePositions(int lockPoints, int n) {
    // Example with n = 21: Corners gives {0, 20}, CornersOneCenter gives {0, 10, 20},
    // CornersTwoCenters gives {0, 7, 14, 20} and TwoCenters gives {5, 15}. None and unknown values
    // pin nothing.
    switch (lockPoints) {
        case kLockPointsEdge: {
            std::vector<int> all;
            for (int p = 0; p < n; ++p) all.push_back(p);
            return all;
        }
        case kLockPointsCorners:
            return {0, n - 1};
        case kLockPointsCornersOneCenter:
            return {0, n / 2, n - 1};
        case kLockPointsCornersTwoCenters:
            return {0, n / 3, (2 * n) / 3, n - 1};
        case kLockPointsTwoCenters:
            return {static_cast<int>(std::trunc(0.25 * n)), static_cast<int>(std::trunc(0.75 * n))};
        default:
            return {};
    }
}

}  // namespace

const KeywordTable& VividFlagUnitManager::commandTable() const {
    static const KeywordTable table({{"end", endBlockHandler}});
    return table;
}

void pinFlagParticles(qvFlag& flag, int c, int r, int lockEdge, int lockPoints) {
    // The single centre particle of the unnamed lock value 9.
    if (lockEdge == 9) {
        flag.pinParticle(c / 2, r / 2);
        return;
    }
    // Left and right edges are columns 0 and c-1, pinned at positions along the rows; top and
    // bottom are rows 0 and r-1, pinned at positions along the columns. All sets all four flags.
    bool left =
        lockEdge == kLockEdgeLeft || lockEdge == kLockEdgeLeftRight || lockEdge == kLockEdgeAll;
    bool right =
        lockEdge == kLockEdgeRight || lockEdge == kLockEdgeLeftRight || lockEdge == kLockEdgeAll;
    bool top =
        lockEdge == kLockEdgeTop || lockEdge == kLockEdgeTopBottom || lockEdge == kLockEdgeAll;
    bool bottom =
        lockEdge == kLockEdgeBottom || lockEdge == kLockEdgeTopBottom || lockEdge == kLockEdgeAll;
    if (left)
        for (int p : edgePositions(lockPoints, r)) flag.pinParticle(0, p);
    if (right)
        for (int p : edgePositions(lockPoints, r)) flag.pinParticle(c - 1, p);
    if (top)
        for (int p : edgePositions(lockPoints, c)) flag.pinParticle(p, 0);
    if (bottom)
        for (int p : edgePositions(lockPoints, c)) flag.pinParticle(p, r - 1);
}

qvFlag* VividFlagUnitManager::buildFlag(FlagUnit* settings) {
    // The held cloth is deleted even when the build then returns null for lack of a unit.
    delete flag;
    flag = nullptr;
    FlagUnit* u = settings ? settings : unit;
    if (!u) return nullptr;
    flag = new qvFlag(*u);
    flag->abortTest = abortCallback;
    // Pinning happens on the new cloth before its state is reset and its particles are placed.
    pinFlagParticles(*flag, u->nu, u->nv, u->lockEdge, u->lockPoints);
    flag->resetState();
    flag->placeParticles(u->transform.matrix(), u->flagNudge);
    return flag;
}

void VividFlagUnitManager::forgetFlag(const FlagUnit* gone, const qvFlag* goneFlag) {
    // Each pointer is cleared only on a match, so news of another flag going away leaves the held
    // ones in place.
    if (gone && unit == gone) unit = nullptr;
    if (goneFlag && flag == goneFlag) flag = nullptr;
}
