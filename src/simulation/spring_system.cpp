/*
 * Simulates cloth as particles joined by springs. Each frame's step does a Verlet move, relaxes
 * springs toward a tolerance band around their rest length, then applies collisions, either swept
 * spheres between particles or thickened triangles, as averaged corrections. simulateToFrame
 * advances from lastFrame one step at a time, first loading the nearest cached state. Going
 * backward, forcing, or returning to frame 0 rebuilds the run from the rest state through preRoll.
 * resetState records the rest particles and springs that placement, resetToRest and preRoll start
 * from, so it must run before them.
 */
#include "simulation/spring_system.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/busy_cursor.h"
#include "core/command_io.h"
#include "core/vector.h"

namespace {

double lengthSquared(const Vector3D& v) {
    return dot3D(v, v);
}

// The keyword table of the engine's classes: none is stored, so "end" is all they read.
const KeywordTable& endOnlyTable() {
    static const KeywordTable table({{"end", endBlockHandler}});
    return table;
}

// The foot of the perpendicular from p to the segment p0 -> p1, when it falls on the segment.
bool closestPointOnSegment(const Vector3D& p, const Vector3D& p0, const Vector3D& p1,
                           Vector3D* foot) {
    Vector3D d = p1 - p0;
    double len2 = lengthSquared(d);
    if (len2 <= 0.0) return false;
    // t is the projection of p on the segment in units of its length; 0 and 1 are its ends. A foot
    // past either end, or on a zero-length segment, counts as no foot.
    double t = dot3D(p - p0, d) / len2;
    if (t < 0.0 || t > 1.0) return false;
    *foot = p0 + t * d;
    return true;
}

// Inclusive on every face, so a point on the box surface counts as inside.
bool contains(const Box3D& b, const Vector3D& p) {
    return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY && p.z >= b.minZ &&
           p.z <= b.maxZ;
}

}  // namespace

// --- qvParticle ---

qvParticle::qvParticle(const Vector3D& at, double particleMass)
    : position(at),
      previousPosition(at),
      stepStartPosition(at),
      mass(particleMass),
      inverseMass(particleMass != 0.0 ? 1.0 / particleMass : 0.0) {}

// Copies motion state and resets the correction accumulators, so the copy starts a step with no
// pending push. pinned is not among the copied fields, so the target keeps its own.
void qvParticle::copyFrom(const qvParticle& o) {
    position = o.position;
    previousPosition = o.previousPosition;
    stepStartPosition = o.stepStartPosition;
    mass = o.mass;
    normal = o.normal;
    inverseMass = o.inverseMass;
    velocity = o.velocity;
    acceleration = o.acceleration;
    correctionSum = Vector3D();
    correctionCount = 0;
}

const KeywordTable& qvParticle::commandTable() const {
    return endOnlyTable();
}

// --- qvSpring ---

qvSpring::qvSpring(const GrowArray<qvParticle>& particles, int a, int b, double springTolerance,
                   double rest)
    : particleA(a), particleB(b), restLength(rest), tolerance(springTolerance) {
    // A rest length of 0 means the particles' current distance becomes the rest length.
    if (restLength == 0.0) restLength = length3D(particles[b].position - particles[a].position);
}

const KeywordTable& qvSpring::commandTable() const {
    return endOnlyTable();
}

bool qvSpring::relax(GrowArray<qvParticle>& particles, double timeStep, bool ignorePins) const {
    // A zero time step leaves both particles untouched.
    if (timeStep == 0.0) return false;
    qvParticle& a = particles[particleA];
    qvParticle& b = particles[particleB];
    Vector3D d = b.position - a.position;
    double h = length3D(d);
    // Coincident particles give the spring no direction: it is skipped for this pass.
    if (h <= 0.0) return false;
    double target, buckle = 0.0;
    bool buckling = false;
    // Within rest ± tolerance the spring does nothing; outside, it is pulled to the nearer edge of
    // that band. Example: rest 10, tolerance 1 and h 12 give target 11.
    if (h > restLength + tolerance) {
        target = restLength + tolerance;
    } else if (h < restLength - tolerance) {
        target = restLength - tolerance;
        // A spring squeezed past four tolerances also pushes its ends along their own normals.
        // With rest 10, tolerance 1 and h 5, buckle is (9 - 5) * 0.005 = 0.02.
        if (h < restLength - 4.0 * tolerance) {
            buckling = true;
            buckle = (target - h) * 0.005;
        }
    } else {
        return false;
    }
    // c is half the needed change along d. In the example c = d / 24, so each free end moves 0.5
    // and the distance becomes 11.
    Vector3D c = d * ((h - target) / (2.0 * h));
    bool pinnedA = !ignorePins && a.pinned, pinnedB = !ignorePins && b.pinned;
    // With both ends pinned nothing moves, though the spring still reports that it acted.
    if (pinnedA && pinnedB) return true;
    // A single pinned end stays put, and the other end takes the whole correction: twice c and
    // twice the buckle.
    if (pinnedA) {
        b.moveBy(-2.0 * c, ignorePins);
        if (buckling) b.moveBy(2.0 * buckle * b.normal, ignorePins);
    } else if (pinnedB) {
        a.moveBy(2.0 * c, ignorePins);
        if (buckling) a.moveBy(2.0 * buckle * a.normal, ignorePins);
    } else {
        a.moveBy(c, ignorePins);
        b.moveBy(-c, ignorePins);
        if (buckling) {
            a.moveBy(buckle * a.normal, ignorePins);
            b.moveBy(buckle * b.normal, ignorePins);
        }
    }
    return true;
}

// --- SpringTriangle ---

void SpringTriangle::set(const GrowArray<qvParticle>&, int ia, int ib, int ic, int edges,
                         int corners) {
    a = ia;
    b = ib;
    c = ic;
    edgeFlags = edges;
    cornerFlags = corners;
}

void SpringTriangle::updateBounds(const GrowArray<qvParticle>& particles, double t) {
    // The box spans every corner's step-start position moved t along and against its normal,
    // enclosing the slab of thickness 2t around the triangle.
    bounds = Box3D();
    for (int i : {a, b, c}) {
        const qvParticle& p = particles[i];
        bounds.extend(p.stepStartPosition + t * p.normal);
        bounds.extend(p.stepStartPosition - t * p.normal);
    }
}

bool SpringTriangle::constrainPoint(const GrowArray<qvParticle>& particles, int index,
                                    const Vector3D&, Vector3D& out, double t, double r2) const {
    // A triangle never pushes its own corners.
    if (index == a || index == b || index == c) return false;
    // The box only culls triangles with no edge or corner flags; flagged triangles are always
    // tested.
    if (edgeFlags == 0 && cornerFlags == 0 && !contains(bounds, out)) return false;
    const qvParticle* corner[3] = {&particles[a], &particles[b], &particles[c]};
    for (int k = 0; k < 3; ++k) {
        if (!(cornerFlags & (1 << k))) continue;
        // Distance is measured from the corner's current position, but out is placed t from the
        // corner's step-start position, in the direction from that point.
        if (lengthSquared(out - corner[k]->position) < r2) {
            out =
                corner[k]->stepStartPosition + t * normalized3D(out - corner[k]->stepStartPosition);
            return true;
        }
    }
    // Edge k runs from corner k to corner k + 1, with edge 2 closing back to corner 0, on
    // step-start positions.
    for (int k = 0; k < 3; ++k) {
        if (!(edgeFlags & (1 << k))) continue;
        Vector3D foot;
        if (closestPointOnSegment(out, corner[k]->stepStartPosition,
                                  corner[(k + 1) % 3]->stepStartPosition, &foot) &&
            lengthSquared(out - foot) < r2) {
            out = foot + t * normalized3D(out - foot);
            return true;
        }
    }
    // The triangle is offset t along its corner normals. A segment of length t from out along the
    // offset face's normal that crosses it puts out on that face; the same is then tried with the
    // face offset by -t.
    Vector3D ap = corner[0]->stepStartPosition + t * corner[0]->normal;
    Vector3D bp = corner[1]->stepStartPosition + t * corner[1]->normal;
    Vector3D cp = corner[2]->stepStartPosition + t * corner[2]->normal;
    Vector3D n = normalized3D(cross3D(bp - ap, cp - ap));
    Vector3D hit;
    if (segmentHitsTriangle(out, out + t * n, ap, bp, cp, &hit)) {
        out = hit;
        return true;
    }
    Vector3D am = corner[0]->stepStartPosition - t * corner[0]->normal;
    Vector3D bm = corner[1]->stepStartPosition - t * corner[1]->normal;
    Vector3D cm = corner[2]->stepStartPosition - t * corner[2]->normal;
    if (segmentHitsTriangle(out, out - t * n, am, bm, cm, &hit)) {
        out = hit;
        return true;
    }
    return false;
}

bool sweptSphereHit(const Vector3D& s, const Vector3D& p, const Vector3D& q, double r2,
                    SweptHit* hit) {
    // s is the path start, p its end, q the sphere center and r2 the squared radius. The path is
    // rejected when its end lies outside the sphere, or when its start is already inside and the
    // end is no closer. Example: s (0,0,0), p (10,0,0), q (9,0,0) and r2 4 give g 1, along 9, side
    // 0 and entry 9 - 2 = 7, so the hit is at (7,0,0) on a path of length 10.
    double f = lengthSquared(s - q), g = lengthSquared(p - q);
    if (r2 <= g || (r2 >= f && g >= f)) return false;
    double pathLength = length3D(p - s);
    if (pathLength <= 0.0) return false;
    Vector3D u = (1.0 / pathLength) * (p - s);
    Vector3D w = q - s;
    double along = dot3D(w, u);
    // A sphere center behind the start is ignored.
    if (along < 0.0) return false;
    double side = lengthSquared(w) - along * along;
    if (r2 <= side) return false;
    double entry = along - std::sqrt(r2 - side);
    if (pathLength <= entry) return false;
    if (hit) *hit = {u, entry, pathLength, s + entry * u};
    return true;
}

bool segmentHitsTriangle(const Vector3D& s0, const Vector3D& s1, const Vector3D& a,
                         const Vector3D& b, const Vector3D& c, Vector3D* hit) {
    // Intersects the segment with the triangle's plane, then checks barycentric coordinates.
    // Degenerate triangles and segments nearly parallel to the plane give no hit.
    Vector3D e1 = b - a, e2 = c - a;
    Vector3D n = cross3D(e1, e2);
    if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0) return false;
    double denom = dot3D(n, s1 - s0);
    if (std::fabs(denom) < 0.00001) return false;
    double s = -dot3D(n, s0 - a) / denom;
    if (s < 0.0 || s > 1.0) return false;
    Vector3D p = s0 + s * (s1 - s0);
    // Barycentric coordinates along e1 and e2.
    Vector3D v = p - a;
    double d11 = dot3D(e1, e1), d12 = dot3D(e1, e2), d22 = dot3D(e2, e2);
    double dv1 = dot3D(v, e1), dv2 = dot3D(v, e2);
    double det = d11 * d22 - d12 * d12;
    if (det == 0.0) return false;
    double beta = (d22 * dv1 - d12 * dv2) / det;
    double gamma = (d11 * dv2 - d12 * dv1) / det;
    if (beta < 0.0 || beta > 1.0 || gamma < 0.0 || beta + gamma > 1.0) return false;
    if (hit) *hit = p;
    return true;
}

// --- qvSpringSystem ---

const KeywordTable& qvSpringSystem::commandTable() const {
    return endOnlyTable();
}

void qvSpringSystem::resetState() {
    // Setting previousPosition to position zeroes the motion the next Verlet step carries over;
    // the copies become the rest state.
    for (qvParticle& p : particles) p.previousPosition = p.position;
    restParticles.assign(particles);
    restSprings.assign(springs);
}

void qvSpringSystem::setTransform(const Matrix4x4& matrix, const Vector3D& offset) {
    placement = matrix;
    placementOffset = offset;
}

void qvSpringSystem::placeParticles(const Matrix4x4& matrix, const Vector3D& offset) {
    setTransform(matrix, offset);
    // Rest positions are offset, then transformed. Setting previousPosition too means the move
    // adds no velocity. Only indices present in both arrays are placed.
    for (int i = 0; i < particles.count && i < restParticles.count; ++i) {
        Vector3D p;
        transformPoint(p, matrix, restParticles[i].position + offset);
        particles[i].position = p;
        particles[i].previousPosition = p;
    }
}

void qvSpringSystem::placePinnedParticles(const Matrix4x4& matrix, const Vector3D& offset,
                                          bool all) {
    for (int i = 0; i < particles.count && i < restParticles.count; ++i) {
        // With all false, only pinned particles follow the transform; previousPosition is left as
        // it was.
        if (!all && !isPinned(i)) continue;
        transformPoint(particles[i].position, matrix, restParticles[i].position + offset);
    }
}

// Returns to the rest shape at the last placement and restores the rest springs. lastFrame becomes
// -1, so the next simulation starts at frame 0.
void qvSpringSystem::resetToRest() {
    for (int i = 0; i < particles.count && i < restParticles.count; ++i) {
        Vector3D p;
        transformPoint(p, placement, restParticles[i].position + placementOffset);
        particles[i].position = p;
        particles[i].previousPosition = p;
    }
    springs.assign(restSprings);
    afterRelaxation();
    lastFrame = -1;
}

void qvSpringSystem::storeState(int frame) {
    // A negative maxCachedStates means no limit. A full cache ignores new states rather than
    // replacing old ones.
    if (maxCachedStates >= 0 && cache.count >= maxCachedStates) return;
    CachedState state;
    state.frame = frame;
    state.particles.assign(particles);
    cache.append(std::move(state));
}

bool qvSpringSystem::restoreCachedState(int frame) {
    // Picks the latest cached frame at or before frame and loads it unless the live state is
    // already a closer start. With states at 0, 10 and 20, lastFrame 25 and frame 15 load frame 10
    // and set lastFrame to 10. lastFrame 25 and frame 27 return false, since 25 lies past the last
    // cached frame.
    int first = cache.count > 0 ? cache[0].frame : -1;
    int lastCached = cache.count > 0 ? cache[cache.count - 1].frame : 0;
    if (frame < first) return false;
    if (frame >= lastFrame && lastFrame > lastCached) return false;
    if (cache.count == 0) return false;
    int best = -1;
    for (int i = 0; i < cache.count && cache[i].frame <= frame; ++i) best = i;
    if (best < 0 || cache[best].frame > frame) return false;
    const CachedState& state = cache[best];
    // The live particles are kept when lastFrame already lies between the cached frame and the
    // target; true is returned either way.
    if (lastFrame < state.frame || lastFrame > frame) {
        // Element-wise copies keep every live particle's pinned flag.
        for (int i = 0; i < particles.count && i < state.particles.count; ++i)
            particles[i] = state.particles[i];
        lastFrame = state.frame;
    }
    return true;
}

int qvSpringSystem::preRoll(int frames) {
    // Rebuilds the run from rest. The cache is cleared, and frames 0 through frames are stepped
    // with preRolling set, which skips collisions and interval caching; one state is stored at the
    // end.
    resetToRest();
    clearCache();
    preRolling = true;
    if (frames >= 0) {
        std::unique_ptr<BusyCursor> cursor;
        // A busy cursor is shown only for long runs and is stepped every tenth frame.
        if (frames > kBusyCursorFrames) cursor = std::make_unique<BusyCursor>(false, true);
        for (int i = 0; i <= frames; ++i) {
            if (cursor && i % 10 == 0) cursor->step(0);
            simulateToFrame(i, false, true);
        }
        storeState(lastFrame);
        if (cursor) restoreArrowCursor();
    }
    // A negative count steps nothing and leaves lastFrame at that value.
    lastFrame = frames;
    preRolling = false;
    return frames;
}

Vector3D qvSpringSystem::constrainParticle(int index, const Vector3D&, const Vector3D& position,
                                           bool& anyHit) {
    Vector3D out = position;
    // Pinned particles and pre-roll steps are never constrained.
    if (preRolling || isPinned(index)) return out;
    qvParticle& self = particles[index];
    // Mode 2 tests each particle's path from its step start against every other particle's
    // step-start sphere. Each side takes half the penetration as a correction, 0.5 * (10 - 7) =
    // 1.5 in the sweptSphereHit example, and pinned partners take none. out is returned unchanged.
    if (collisionMode == 2) {
        for (int j = 0; j < particles.count; ++j) {
            if (!mayCollide(index, j)) continue;
            SweptHit hit;
            if (!sweptSphereHit(self.stepStartPosition, self.position,
                                particles[j].stepStartPosition, collisionRadiusSquared, &hit))
                continue;
            double push = 0.5 * (hit.pathLength - hit.entry);
            self.addCorrection(-push * hit.direction);
            if (!isPinned(j)) particles[j].addCorrection(push * hit.direction);
        }
    } else if (collisionMode == 3) {
        bool hitInPass = true;
        // Mode 3 passes over all triangles again while any moved the point, at most five times.
        for (int pass = 0; pass < 5 && hitInPass; ++pass) {
            hitInPass = false;
            for (const SpringTriangle& t : triangles) {
                if (t.constrainPoint(particles, index, self.stepStartPosition, out,
                                     collisionThickness, collisionRadiusSquared)) {
                    hitInPass = true;
                    anyHit = true;
                }
            }
        }
    }
    return out;
}

void qvSpringSystem::step(int f) {
    beginStep(f);
    for (qvParticle& p : particles) p.stepStartPosition = p.position;
    prepareFrame(f, true);
    for (qvParticle& p : particles) applyForces(p, f);
    if (!preRolling && collisionMode == 3)
        for (SpringTriangle& t : triangles) t.updateBounds(particles, collisionThickness);
    // Verlet step: the move since the previous frame scaled by 1 - damping, plus velocity times dt
    // and acceleration times dt squared. With damping 0 the full previous motion carries over.
    const double keep = 1.0 - damping, dt2 = timeStep * timeStep;
    for (int i = 0; i < particles.count; ++i) {
        if (isPinned(i)) continue;
        qvParticle& p = particles[i];
        p.position = p.position + keep * (p.position - p.previousPosition) + timeStep * p.velocity +
                     dt2 * p.acceleration;
    }
    // At least one relaxation pass runs even when relaxationPasses is 0 or negative.
    int passes = relaxationPasses > 1 ? relaxationPasses : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (const qvSpring& s : springs) s.relax(particles, timeStep, ignorePins);
    afterRelaxation();
    // The accumulators are cleared after relaxation, so only corrections added from here on are
    // averaged.
    for (qvParticle& p : particles) {
        p.correctionSum = Vector3D();
        p.correctionCount = 0;
    }
    bool anyHit = false;
    // The accurate test yields a constrained point per particle; it is gathered as a
    // correction, so every particle moves by the mean of what pushed it.
    for (int i = 0; i < particles.count; ++i) {
        Vector3D out =
            constrainParticle(i, particles[i].stepStartPosition, particles[i].position, anyHit);
        if (collisionMode == 3 &&
            (out.x != particles[i].position.x || out.y != particles[i].position.y ||
             out.z != particles[i].position.z))
            particles[i].addCorrection(out - particles[i].position);
    }
    // Averaging means two pushes in the same direction of 1.5 and 0.5 move the particle by 1.
    for (qvParticle& p : particles)
        if (p.correctionCount > 0)
            p.position = p.position + (1.0 / p.correctionCount) * p.correctionSum;
    // afterRelaxation runs again only when a triangle collision set anyHit.
    if (anyHit) afterRelaxation();
    // Settings far outside what a cloth can follow (a gale of 1e300) must not leave a
    // non-finite position behind: such a particle stays where the step started.
    for (qvParticle& p : particles) {
        if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) ||
            !std::isfinite(p.position.z))
            p.position = p.stepStartPosition;
        // previousPosition becomes the step's start, so the next step's Verlet term is this step's
        // motion.
        p.previousPosition = p.stepStartPosition;
    }
    // Caches every cacheInterval-th frame outside pre-roll, and only when it is newer than the
    // last cached state, keeping cached frames ascending as restoreCachedState expects.
    if (!preRolling && cacheInterval > 0 && f % cacheInterval == 0 &&
        (cache.count == 0 || f > cache[cache.count - 1].frame))
        storeState(f);
}

int qvSpringSystem::simulateToFrame(int frame, bool force, bool simulate) {
    if (!simulate) {
        // Without simulation, the system only runs to frame 0, frame is prepared, and 0 is
        // returned.
        simulateToFrame(0, false, true);
        prepareFrame(frame, false);
        return 0;
    }
    restoreCachedState(frame);
    int n = frame - lastFrame;
    if (!preRolling) {
        // A forced run, a jump back to frame 0 or any backward move rebuilds from rest through
        // preRoll. During pre-roll, the same call just steps forward.
        if (force || (frame == 0 && lastFrame != 0) || n < 0) {
            preRoll(frame);
            return 0;
        }
        if (n == 0) return 0;
    } else if (n == 0) {
        return 0;
    }
    std::unique_ptr<BusyCursor> cursor;
    if (n > kBusyCursorFrames) cursor = std::make_unique<BusyCursor>(false, true);
    beginSimulation(lastFrame);
    int k = 0;
    for (int f = lastFrame + 1; f <= frame; ++f, ++k) {
        // An abort returns -1 with lastFrame at the last completed frame.
        if (abortTest && abortTest(0, n, 0)) {
            endSimulation(f);
            if (cursor) restoreArrowCursor();
            return -1;
        }
        if (cursor && k % 10 == 0) cursor->step(0);
        step(f);
        // The particles hold this frame now, whatever stops the run later.
        lastFrame = f;
    }
    lastFrame = frame;
    endSimulation(frame);
    if (cursor) restoreArrowCursor();
    return 0;
}
