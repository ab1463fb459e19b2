/*
 * Simulates flag cloth as a grid of particles joined by springs. buildGrid turns the FlagUnit
 * settings into particles, stretch, bend and shear springs, and (unless collision mode is 1) two
 * collision triangles per cell. On each frame, prepareFrame picks the wind, gravity and placement
 * from the unit's per-frame records. applyForces then pushes each particle along its normal, and
 * afterRelaxation recomputes the normals from the new positions. The unit is kept as settings and
 * read again in applyForces and prepareFrame.
 */
#include "simulation/flag_cloth.h"

#include <algorithm>
#include <cmath>

#include "core/vector.h"

qvFlag::qvFlag(FlagUnit& unitSettings) : settings(&unitSettings) {
    // These defaults are overwritten by buildGrid from the unit.
    windSpeed = 11.0;
    gravity = Vector3D(0.0, -9.8, 0.0);
    windDirection = normalized3D(Vector3D(0.5, 0.1, 0.5));
    buildGrid(unitSettings);
}

void qvFlag::pinParticle(int column, int row) {
    // Any coordinate outside the grid, including one past the last column or row, is ignored.
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    particles[indexOf(column, row)].pinned = true;
}

int qvFlag::cellFlag(int c, int r) const {
    switch (meshType) {
        case 1:
        case 4:
            return 1;
        case 5:
            // Mesh type 5 splits the cells in a checkerboard pattern: cell (1,1) takes 1 and cell
            // (2,1) takes 0.
            return (c + r) % 2 == 0 ? 1 : 0;
        case 3: {
            // This reads column c-1 and row r-1, so it needs c, r >= 1. buildGrid calls it only
            // with those values.
            const Vector3D& tl = particles[indexOf(c - 1, r - 1)].position;
            const Vector3D& tr = particles[indexOf(c, r - 1)].position;
            const Vector3D& bl = particles[indexOf(c - 1, r)].position;
            const Vector3D& br = particles[indexOf(c, r)].position;
            Vector3D n1 = normalized3D(cross3D(tl - tr, br - tr));
            Vector3D n2 = normalized3D(cross3D(br - bl, tl - bl));
            Vector3D n3 = normalized3D(cross3D(bl - tl, tr - tl));
            Vector3D n4 = normalized3D(cross3D(tr - br, bl - br));
            // n1 and n2 are the normals of the two triangles of the TL-BR split; n3 and n4 belong
            // to the TR-BL split. The TL-BR split is chosen when its triangles meet at an angle at
            // least as sharp as the other split's (a smaller or equal dot product).
            return dot3D(n1, n2) <= dot3D(n3, n4) ? 1 : 0;
        }
        default:  // 2, and the 6 that a file's 3 becomes
            return 0;
    }
}

void qvFlag::buildGrid(FlagUnit& u) {
    settings = &u;
    timeStep = u.timeStep;
    // At least one pass, and at least 2 x 2 particles, so that columns - 1 and rows - 1 below are
    // never zero.
    relaxationPasses = std::max(1, u.accuracySteps);
    meshType = u.meshType;
    columns = std::max(2, u.nu);
    rows = std::max(2, u.nv);
    // The width is truncated before scaling and floored at 0.001. For example, width 64.7 with
    // scale 1 gives 64; gridWidth then takes the int part, which is 0 for a tiny flag.
    double w = std::max(std::trunc(u.width) * u.scaleX, 0.001);
    double h = std::max(std::trunc(u.height) * u.scaleY, 0.001);
    gridWidth = static_cast<int>(w);
    gridHeight = static_cast<int>(h);
    gravity = u.localGravity;
    windDirection = normalized3D(u.localWindDirection);
    windSpeed = u.localWindSpeed;
    // Rest spacing, for example w = 64 with 11 columns gives dx = 6.4.
    double dx = w / (columns - 1), dy = h / (rows - 1);
    // Each tolerance is a percentage of the rest length; bend springs span two spacings, hence the
    // 0.02. For example, stretch 10 with dx 6.4 gives 0.64.
    double acrossStretch = u.stretch * 0.01 * dx, acrossBend = u.bend * 0.02 * dx;
    double downStretch = u.stretch * 0.01 * dy, downBend = u.bend * 0.02 * dy;
    double shearTolerance = u.shear * 0.01 * std::sqrt(dx * dx + dy * dy);
    damping = u.airFriction * 0.01;
    collisionMode = u.selfCollision;
    collisionThickness = std::max(dx, dy);
    collisionRadiusSquared = collisionThickness * collisionThickness;

    particles.setCapacity(columns * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            bool border = c == 0 || r == 0 || c == columns - 1 || r == rows - 1;
            // Border particles carry edgeMassPercent of the mass; for example, mass 1 at 50 gives
            // 0.5.
            double mass = border ? u.mass * u.edgeMassPercent * 0.01 : u.mass;
            // Row-major, with row 0 at the top (y = h/2) and the grid centred on the origin at z =
            // 0. This matches indexOf.
            particles.append(qvParticle(Vector3D(-w / 2 + c * dx, h / 2 - r * dy, 0.0), mass));
        }
    }

    // The counts match the loops below exactly. For example, 11 columns and 9 rows give 178
    // stretch, 158 bend and 160 shear springs.
    int stretchCount = rows * (columns - 1) + (rows - 1) * columns;
    int bendCount = rows * (columns - 2) + (rows - 2) * columns;
    int shearCount = 2 * (rows - 1) * (columns - 1);
    springs.setCapacity(stretchCount + bendCount + shearCount);
    auto spring = [&](int c0, int r0, int c1, int r1, double tolerance) {
        springs.append(qvSpring(particles, indexOf(c0, r0), indexOf(c1, r1), tolerance));
    };
    // Horizontal stretch springs are added from the bottom row upward; every other group runs
    // top-down.
    for (int r = rows - 1; r >= 0; --r)
        for (int c = 1; c < columns; ++c) spring(c - 1, r, c, r, acrossStretch);
    for (int r = 0; r < rows; ++r)
        for (int c = 2; c < columns; ++c) spring(c - 2, r, c, r, acrossBend);
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < columns; ++c) spring(c, r - 1, c, r, downStretch);
    for (int r = 2; r < rows; ++r)
        for (int c = 0; c < columns; ++c) spring(c, r - 2, c, r, downBend);
    for (int r = 1; r < rows; ++r) {
        for (int c = 1; c < columns; ++c) {
            // Both diagonals are always added; the cell's split only decides which of them comes
            // first.
            if (cellFlag(c, r) == 1) {
                spring(c - 1, r - 1, c, r, shearTolerance);
                spring(c, r - 1, c - 1, r, shearTolerance);
            } else {
                spring(c, r - 1, c - 1, r, shearTolerance);
                spring(c - 1, r - 1, c, r, shearTolerance);
            }
        }
    }

    triangles.setCapacity(shearCount);
    // There are always two slots per cell. With collision mode 1 they stay default-constructed.
    for (int i = 0; i < shearCount; ++i) triangles.append(SpringTriangle());
    if (collisionMode != 1) {
        // An edge lies on the flag's outline when both ends share the first or last row or column.
        // The row is index / columns.
        auto onBorder = [&](int a, int b) {
            int ca = a % columns, ra = a / columns, cb = b % columns, rb = b / columns;
            return (ra == 0 && rb == 0) || (ra == rows - 1 && rb == rows - 1) ||
                   (ca == 0 && cb == 0) || (ca == columns - 1 && cb == columns - 1);
        };
        auto isCorner = [&](int i) {
            int c = i % columns, r = i / columns;
            return (c == 0 || c == columns - 1) && (r == 0 || r == rows - 1);
        };
        auto setTriangle = [&](int slot, int a, int b, int c) {
            int edges = (onBorder(a, b) ? SpringTriangle::kEdgeAB : 0) |
                        (onBorder(b, c) ? SpringTriangle::kEdgeBC : 0) |
                        (onBorder(c, a) ? SpringTriangle::kEdgeCA : 0);
            int corners = (isCorner(a) ? SpringTriangle::kCornerA : 0) |
                          (isCorner(b) ? SpringTriangle::kCornerB : 0) |
                          (isCorner(c) ? SpringTriangle::kCornerC : 0);
            triangles[slot].set(particles, a, b, c, edges, corners);
        };
        int slot = 0;
        for (int r = 1; r < rows; ++r) {
            for (int c = 1; c < columns; ++c) {
                int tl = indexOf(c - 1, r - 1), tr = indexOf(c, r - 1);
                int bl = indexOf(c - 1, r), br = indexOf(c, r);
                if (cellFlag(c, r) == 1) {
                    // Two slots per cell, so slot ends at shearCount. The winding follows the
                    // cell's split diagonal.
                    setTriangle(slot++, tl, tr, br);
                    setTriangle(slot++, br, bl, tl);
                } else {
                    setTriangle(slot++, tr, tl, bl);
                    setTriangle(slot++, bl, br, tr);
                }
            }
        }
    }
    // Normals exist for the flat grid before the first step, so applyForces has them to use.
    afterRelaxation();
}

void qvFlag::applyForces(qvParticle& p, int) {
    if (p.mass == 0.0) return;
    // Only the part of the wind along the normal acts. The velocity is replaced, not added to. For
    // example, s = 0.5 with speed 11 and no variation gives k = 110, a push of 55 * inverseMass
    // along the normal.
    double s = dot3D(windDirection, p.normal);
    double k = (settings->windVariation + windSpeed) * 10.0;
    p.velocity = (s * k * p.inverseMass) * p.normal;
    p.acceleration = 100.0 * gravity;
}

void qvFlag::afterRelaxation() {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Neighbours are clamped at the border, giving a one-sided difference there and a
            // central difference inside.
            const Vector3D& up = particles[indexOf(c, std::max(r - 1, 0))].position;
            const Vector3D& down = particles[indexOf(c, std::min(r + 1, rows - 1))].position;
            const Vector3D& left = particles[indexOf(std::max(c - 1, 0), r)].position;
            const Vector3D& right = particles[indexOf(std::min(c + 1, columns - 1), r)].position;
            particles[indexOf(c, r)].normal = normalized3D(cross3D(left - right, up - down));
        }
    }
}

bool qvFlag::mayCollide(int a, int b) const {
    if (a == b) return false;
    int dr = std::abs(a / columns - b / columns), dc = std::abs(a % columns - b % columns);
    // Particles less than four rows and four columns apart are never tested against each other.
    // For example, (0,0) and (3,3) are skipped, while (0,0) and (4,0) are tested.
    return !(dr < 4 && dc < 4);
}

void qvFlag::prepareFrame(int frame, bool movePinned) {
    FlagUnit& u = *settings;
    int count = u.frameTransforms.count;
    // Without per-frame records, the local settings apply and only the pinned particles are moved.
    if (count == 0) {
        windSpeed = u.localWindSpeed;
        windDirection = normalized3D(u.localWindDirection);
        gravity = u.localGravity;
        placePinnedParticles(u.transform.matrix(), u.flagNudge, false);
        return;
    }
    // Pre-roll frames use record 0; after that the index is frame - preRollFrames, clamped to the
    // last record. For example, preRoll 10, frame 15 and 100 records give 5, while frame 200 gives
    // 99.
    int i = frame <= u.preRollFrames ? 0 : std::min(frame - u.preRollFrames, count - 1);
    u.frameIndex = i;
    // Records may be shorter than frameTransforms; a missing entry keeps the previous value.
    if (i < u.frameWindSpeeds.count) windSpeed = u.frameWindSpeeds[i];
    if (i < u.frameWindDirections.count) windDirection = u.frameWindDirections[i];
    if (i < u.frameGravities.count) gravity = u.frameGravities[i];
    auto frameNudge = [&u](int k) {
        return k < u.frameNudges.count ? u.frameNudges[k] : Vector3D();
    };
    if (frame <= u.preRollFrames) {
        // Within pre-roll, only frame 0 places the whole grid; the other pre-roll frames leave the
        // particles where the simulation put them.
        if (frame != 0) return;
        if (u.useFrameTransforms)
            placeParticles(u.frameTransforms[0].matrix(), frameNudge(0));
        else
            placeParticles(u.transform.matrix(), u.flagNudge);
        return;
    }
    Matrix4x4 m;
    Vector3D o;
    if (u.useFrameTransforms) {
        m = u.frameTransforms[i].matrix();
        o = frameNudge(i);
    } else {
        m = u.transform.matrix();
        o = u.scaleX * u.flagNudge;
    }
    // movePinned moves only the pinned particles; otherwise every particle is placed again.
    if (movePinned)
        placePinnedParticles(m, o, false);
    else
        placeParticles(m, o);
}
