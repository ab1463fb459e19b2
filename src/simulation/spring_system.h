// The spring-mass cloth engine: particles joined by length-keeping springs, advanced one frame
// per step by a damped Verlet integrator, iterative spring relaxation and an optional
// self-collision pass, with a cache of states every few frames for random access to frames.
//
// Subclasses supply the forces, the motion of pinned particles, the normals and a collision
// filter. Results depend only on the inputs and the order of the arrays, so seeking back to a
// frame gives the same particles as a fresh run to it.
#pragma once

#include "core/box.h"
#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

class qvParticle : public CommandEnabler {
public:
    qvParticle() = default;
    qvParticle(const Vector3D& at, double particleMass);
    // Copies keep their own pinned flag and start without corrections; relocation inside an
    // array (moves) keeps everything.
    qvParticle(const qvParticle& other) { copyFrom(other); }
    qvParticle& operator=(const qvParticle& other) {
        copyFrom(other);
        return *this;
    }
    qvParticle(qvParticle&& other) noexcept = default;
    qvParticle& operator=(qvParticle&& other) noexcept = default;
    ~qvParticle() override = default;

    const char* className() const override { return "qvParticle"; }
    const KeywordTable& commandTable() const override;
    int writeCommands(CommandIO&) override { return 0; }

    void moveBy(const Vector3D& v, bool ignorePins) {
        if (ignorePins || !pinned) position = position + v;
    }
    void addCorrection(const Vector3D& v) {
        correctionSum = correctionSum + v;
        ++correctionCount;
    }

    Vector3D position;
    Vector3D previousPosition;
    Vector3D stepStartPosition;
    bool pinned = false;
    double mass = 1.0;
    Vector3D normal{0.0, 0.0, 1.0};
    double inverseMass = 1.0;
    Vector3D velocity;
    Vector3D acceleration;
    Vector3D correctionSum;
    int correctionCount = 0;

private:
    void copyFrom(const qvParticle& o);
};

class qvSpring : public CommandEnabler {
public:
    qvSpring() = default;
    // A rest length of 0 takes the particles' current distance.
    qvSpring(const GrowArray<qvParticle>& particles, int a, int b, double tolerance,
             double restLength = 0.0);
    qvSpring(const qvSpring&) = default;
    qvSpring& operator=(const qvSpring&) = default;
    ~qvSpring() override = default;

    const char* className() const override { return "qvSpring"; }
    const KeywordTable& commandTable() const override;
    int writeCommands(CommandIO&) override { return 0; }

    // Pulls the two particles towards the tolerance band around the rest length; a spring
    // compressed far below it also pushes them out of the cloth along their normals. False
    // when nothing moved (within the band, a zero time step, or coincident particles, which
    // give no direction).
    bool relax(GrowArray<qvParticle>& particles, double timeStep, bool ignorePins) const;

    int particleA = 0;
    int particleB = 0;
    double restLength = 0.0;
    double tolerance = 0.1;
};

// A triangle of the cloth for the accurate collision test.
struct SpringTriangle {
    enum EdgeFlag { kEdgeAB = 1, kEdgeBC = 2, kEdgeCA = 4 };
    enum CornerFlag { kCornerA = 1, kCornerB = 2, kCornerC = 4 };

    void set(const GrowArray<qvParticle>& particles, int a, int b, int c, int edgeFlags,
             int cornerFlags);
    // The box of the corners' step-start positions pushed out by t along their normals.
    void updateBounds(const GrowArray<qvParticle>& particles, double thickness);
    // Moves the point out of a free particle off this triangle's corners, edges or faces;
    // true on a hit.
    bool constrainPoint(const GrowArray<qvParticle>& particles, int index,
                        const Vector3D& stepStart, Vector3D& out, double thickness,
                        double radiusSquared) const;

    int a = 0, b = 0, c = 0;
    Box3D bounds;
    int edgeFlags = 0;
    int cornerFlags = 0;
};

struct CachedState {
    int frame = 0;
    GrowArray<qvParticle> particles;
};

// Where the straight path s -> p first enters the sphere of squared radius r2 around q.
struct SweptHit {
    Vector3D direction;
    double entry = 0.0;
    double pathLength = 0.0;
    Vector3D point;
};
bool sweptSphereHit(const Vector3D& s, const Vector3D& p, const Vector3D& q, double r2,
                    SweptHit* hit);
// Whether the segment s0 -> s1 crosses triangle (a, b, c); the crossing point in hit.
bool segmentHitsTriangle(const Vector3D& s0, const Vector3D& s1, const Vector3D& a,
                         const Vector3D& b, const Vector3D& c, Vector3D* hit);

using SpringAbortTest = bool (*)(int, int, int);

class qvSpringSystem : public CommandEnabler {
public:
    // Runs of more frames than this show the busy cursor.
    static constexpr int kBusyCursorFrames = 200;

    qvSpringSystem() = default;
    qvSpringSystem(const qvSpringSystem&) = delete;
    qvSpringSystem& operator=(const qvSpringSystem&) = delete;
    ~qvSpringSystem() override = default;

    int writeCommands(CommandIO&) override { return 0; }
    const KeywordTable& commandTable() const override;
    const char* className() const override { return "qvSpringSystem"; }

    virtual Vector3D constrainParticle(int index, const Vector3D& stepStart,
                                       const Vector3D& position, bool& anyHit);
    virtual void prepareFrame(int frame, bool movePinned) = 0;
    virtual void applyForces(qvParticle& particle, int frame) = 0;
    virtual void afterRelaxation() = 0;
    virtual bool mayCollide(int a, int b) const = 0;
    // Records the current particles and springs as the rest state.
    virtual void resetState();
    virtual int getLastFrame() const { return lastFrame; }
    virtual void setLastFrame(int frame) { lastFrame = frame; }
    virtual void beginSimulation(int) {}
    virtual void beginStep(int) {}
    virtual void endSimulation(int) {}
    // Brings the particles to frame (from the cache, by stepping on, or by a pre-roll); 0, or
    // -1 when the abort test stopped the run (the particles then hold the last completed
    // frame, which lastFrame names).
    virtual int simulateToFrame(int frame, bool force, bool simulate);
    virtual void applyPins() {}
    virtual void fitToGeometry(void*) {}
    virtual void deformGeometry(void*) {}

    void setTransform(const Matrix4x4& matrix, const Vector3D& offset);
    void placeParticles(const Matrix4x4& matrix, const Vector3D& offset);
    void placePinnedParticles(const Matrix4x4& matrix, const Vector3D& offset, bool all);
    void resetToRest();
    void clearCache() { cache.freeStorage(); }
    void storeState(int frame);
    bool restoreCachedState(int frame);
    int preRoll(int frames);
    bool isPinned(int index) const { return particles[index].pinned && !ignorePins; }

    GrowArray<qvParticle> restParticles;
    GrowArray<qvSpring> restSprings;
    GrowArray<qvParticle> particles;
    GrowArray<qvSpring> springs;
    GrowArray<CachedState> cache;
    int cacheInterval = 30;
    int maxCachedStates = 200;
    GrowArray<SpringTriangle> triangles;
    Vector3D gravity{0.0, -9.8, 0.0};
    Vector3D windDirection = normalized3D(Vector3D(0.5, 0.1, 0.5));
    double windSpeed = 0.0;
    double damping = 0.0;
    Matrix4x4 placement = identityMatrix();
    Vector3D placementOffset;
    int lastFrame = -1;
    double timeStep = 1.0 / 30.0;
    int relaxationPasses = 1;
    int collisionMode = 0;
    double collisionThickness = 0.0;
    double collisionRadiusSquared = 0.0;
    bool preRolling = false;
    bool ignorePins = false;
    SpringAbortTest abortTest = nullptr;

private:
    void step(int frame);
};
