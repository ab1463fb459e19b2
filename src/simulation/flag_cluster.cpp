/*
 * FlagCluster is a cluster object that owns a FlagUnit of settings and a qvFlag cloth, and keeps
 * up to nine member objects named "cluster|Flag", "|Pole1" to "|Pole4" and "|Cap1" to "|Cap4".
 * Change flags record what is out of date. updateGeometry reads them to rebuild the cloth and
 * members, place them for the locked edge, link them and give them materials. It then re-simulates
 * when asked and copies the particles into the flag plane's mesh. Re-simulation fills the unit's
 * per-frame records from the FlagSimulationHost, which setFlagSimulationHost can replace. Reading
 * goes through the begin and end keywords, and registerSimulationMembers makes the class known to
 * the scene.
 */
#include "simulation/flag_cluster.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "core/command_io.h"
#include "core/matrix4x4.h"
#include "scene/model/member_factory.h"
#include "scene/model/object_p.h"
#include "scene/model/primitive_mesh.h"
#include "scene/model/scene_x.h"
#include "simulation/flag_unit_manager.h"

namespace {

// The separator joins the cluster name to a member suffix. materialPartOf splits names at the last
// one.
constexpr char kSeparator = '|';
// members[i] in updateGeometry follows kMemberSuffixes: 0 is the flag, 1 to 4 are poles and 5 to 8
// are caps, mapped to these three parts.
constexpr int kFlagPart = 0, kPolePart = 1, kCapPart = 2;
// Member suffixes in member-list order.
const char* const kMemberSuffixes[9] = {"Flag", "Pole1", "Pole2", "Pole3", "Pole4",
                                        "Cap1", "Cap2",  "Cap3",  "Cap4"};

FlagSimulationHost& defaultHost() {
    // Created on first use and used whenever no host has been set.
    static FlagSimulationHost host;
    return host;
}

// Passing null to setFlagSimulationHost returns to the default host.
FlagSimulationHost* currentHost = nullptr;

// The values the cloth builds its grid from (see qvFlag::buildGrid), so that an unchanged
// unit never counts as a changed grid.
int builtGridWidth(const FlagUnit& u) {
    // Same result as qvFlag::buildGrid for the same unit. For example, width 64.9 at scale 0.5
    // gives 32.
    double w = std::trunc(u.width) * u.scaleX;
    return static_cast<int>(std::trunc(w < 0.001 ? 0.001 : w));
}

int builtGridHeight(const FlagUnit& u) {
    double h = std::trunc(u.height) * u.scaleY;
    return static_cast<int>(std::trunc(h < 0.001 ? 0.001 : h));
}

int gridCount(int n) {
    return n < 2 ? 2 : n;
}

void setFreshTransform(Object* member, const Vector3D& translate, const Vector3D& rotate) {
    // Replaces the whole transform, so any earlier scale or rotation order on the member is
    // dropped.
    member->transform() = Transform("trs", "xyz");
    member->transform().setTranslate(translate);
    member->transform().setRotate(rotate);
}

void bumpVersion(Object* object) {
    int v = object->geometryVersion();
    // A version of -1 becomes 1; any other version is incremented.
    object->setGeometryVersion(v == -1 ? 1 : v + 1);
}

SceneMember* createFlagForReading(SceneX& scene, const char* name) {
    return new FlagCluster(&scene, name);
}

}  // namespace

FlagSimulationHost& flagSimulationHost() {
    return currentHost != nullptr ? *currentHost : defaultHost();
}

void setFlagSimulationHost(FlagSimulationHost* host) {
    currentHost = host;
}

Object* makeFlagPole(int poleType, Scene* scene, const char* name, double radius, double length) {
    switch (poleType) {
        case kPoleCylinder:
            return createCylinderPrimitive(scene, name, radius, length);
        case kPolePlane:
            // Flat poles and cube poles take the diameter as their width. An unknown type gives
            // null, and updateGeometry skips null members.
            return createPlanePrimitive(scene, name, 2 * radius, length, 0);
        case kPoleCube:
            return createCubePrimitive(scene, name, 2 * radius, length, 2 * radius);
        default:
            return nullptr;
    }
}

Object* makeFlagCap(int capStyle, Scene* scene, const char* name, double size) {
    switch (capStyle) {
        case kCapBall:
            return createSpherePrimitive(scene, name, size);
        case kCapCube:
            return createCubePrimitive(scene, name, 2 * size, 2 * size, 2 * size);
        default:
            return nullptr;
    }
}

// --- Construction ---

FlagCluster::FlagCluster(Scene* scene, const char* name) : ObjectC(scene, name) {
    // Every constructor goes through setUp. Copies take a copy of the other cluster's settings,
    // never its cloth.
    setUp(nullptr);
}

FlagCluster::FlagCluster(Scene* scene, const char* name, const FlagUnit* settings)
    : ObjectC(scene, name) {
    setUp(settings);
}

FlagCluster::FlagCluster(Scene* scene, const char* name, const FlagCluster& other)
    : ObjectC(scene, name, other) {
    setUp(other.unit_);
}

FlagCluster::FlagCluster(Scene* scene, const FlagCluster& other, int mode)
    : ObjectC(scene, other, mode) {
    setUp(other.unit_);
}

void FlagCluster::setUp(const FlagUnit* settings) {
    setClusterType(ClusterType::Flag);
    // Each cluster owns its own unit, deleted in the destructor. The cloth is built later, in
    // updateGeometry.
    unit_ = new FlagUnit("FlagCluster", 64, 48, 10);
    if (settings != nullptr) unit_->assign(*settings);
    frameFraction_ = 0.0;
    cloth_ = nullptr;
    // The override below also adds kFlagParticlesMoved.
    addChangeFlags(kFlagResimulate);
}

FlagCluster::~FlagCluster() {
    // Runs before the deletes, so the manager drops its pointers while they are still valid.
    forgetInManager();
    delete cloth_;
    delete unit_;
}

// The flag unit manager holds the unit and cloth of the flag updated last; it must not keep
// pointers to ones deleted here.
void FlagCluster::forgetInManager() {
    if (VividFlagUnitManager* m = flagSimulationHost().flagUnitManager())
        m->forgetFlag(unit_, cloth_);
}

void FlagCluster::copyFrom(const Object& object) {
    Object::copyFrom(object);
    const auto* other = dynamic_cast<const FlagCluster*>(&object);
    if (other == nullptr) return;
    unit_->assign(*other->unit_);
    forgetInManager();
    // Dropping the cloth makes the next updateGeometry rebuild it, since a null cloth forces a
    // rebuild.
    delete cloth_;
    cloth_ = nullptr;
    clearChangeFlags(~0u);
    // The other cluster's flags are taken as they are, through the base call, so the
    // kFlagResimulate rule of the override does not apply.
    Object::addChangeFlags(other->changeFlags() | kFlagGeometryChanged);
    // Front and back material assignments are rebuilt as copies made in this cluster's scene.
    for (bool front : {true, false}) {
        GrowArray<MaterialStack>* mine = materialAssignments(front);
        GrowArray<MaterialStack>* theirs =
            const_cast<FlagCluster*>(other)->materialAssignments(front);
        mine->count = 0;
        for (const MaterialStack& stack : *theirs) {
            MaterialStack copy;
            copy.copyFrom(scene(), stack, 1);
            mine->append(copy);
        }
    }
    setRenderSmoothness(other->smoothness(DetailLevel::Render));
    setPreviewSmoothness(other->smoothness(DetailLevel::Preview));
    setHardShadingAngle(other->hardShadingAngle(), false);
    bumpVersion(this);
}

void FlagCluster::assignFrom(const FlagCluster& other, int) {
    copyFrom(other);
}

// For example, cluster "Banner" with suffix "Cap2" gives "Banner|Cap2".
std::string FlagCluster::memberName(const char* suffix) const {
    std::string n = name();
    n += kSeparator;
    n += suffix;
    return n;
}

// --- Keywords ---

int FlagCluster::writeCommands(CommandIO& io) {
    int result = ObjectC::writeCommands(io);
    if (result != 0) return result;
    // The unit's block is written only after the cluster's own commands succeed.
    return unit_ != nullptr ? unit_->writeBlock(io) : 0;
}

const KeywordTable& FlagCluster::keywords() {
    using C = FlagCluster;
    // Extends the cluster keywords with begin and end; built once on first use.
    static const KeywordTable table(ObjectC::keywords(),
                                    {
                                        {"begin", keywordHandler<C, &C::beginCommand>},
                                        {"end", keywordHandler<C, &C::endCommand>},
                                    });
    return table;
}

int FlagCluster::beginCommand(CommandIO& io) {
    char word[64];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    if (std::strcmp(word, "FlagUnit") == 0) {
        // The keywords that follow are read into the unit.
        io.pushObject(unit_);
        return kStreamOk;
    }
    // Stacks read here go into the front assignments.
    if (std::strcmp(word, "MaterialStack") == 0)
        return beginIndexedMaterialStack(io, *materialAssignments(true));
    return kStreamError;
}

int FlagCluster::endCommand(CommandIO& io) {
    // The cluster's own end (class name check, pop, relinking the stacks), then a full rebuild.
    CommandHandler end = ObjectC::keywords().find("end");
    int result = end(io, *this);
    if (result != kStreamOk) return result;
    // A freshly read flag has no valid members or cloth placement yet, so everything is marked for
    // rebuild.
    addChangeFlags(kFlagRebuildMembers | kFlagGeometryChanged | kFlagParticlesMoved |
                   kFlagPoleChanged);
    return kStreamOk;
}

// --- Change flags and materials ---

void FlagCluster::addChangeFlags(unsigned bits) {
    // Only an exact kFlagResimulate gains kFlagParticlesMoved; masks with other bits pass
    // unchanged.
    if (bits == kFlagResimulate) bits |= kFlagParticlesMoved;
    ObjectC::addChangeFlags(bits);
}

bool FlagCluster::geometryIsStale(DetailLevel level) {
    return ObjectC::geometryIsStale(level) ||
           hasChangeFlags(kFlagParticlesMoved | kFlagClothChanged | kFlagPoleChanged);
}

int FlagCluster::materialPartOf(SceneMember* member, int fallbackPart) {
    if (member == nullptr) return fallbackPart;
    const char* n = member->name();
    int bar = lastBarIndex(n);
    // For example, "Banner|Pole3" gives "Pole3", which is the pole part. A name without a bar is
    // tested whole.
    const char* suffix = bar >= 0 ? n + bar + 1 : n;
    if (std::strcmp(suffix, "Flag") == 0) return kFlagPart;
    if (std::strncmp(suffix, "Pole", 4) == 0) return kPolePart;
    if (std::strncmp(suffix, "Cap", 3) == 0) return kCapPart;
    return fallbackPart;
}

void FlagCluster::setMaterialFor(SceneMember*, int part, const char* material, bool front) {
    Scene* s = scene();
    if (s == nullptr) return;
    auto apply = [&](const char* suffix, int clusterPart, int firstPart, int lastPart) {
        Object* member = s->findObject(memberName(suffix).c_str());
        if (member == nullptr) return;
        // The cluster's own part is always set on the front, whatever front says. A missing member
        // leaves both unchanged.
        ObjectC::setMaterial(clusterPart, material, true);
        for (int p = firstPart; p <= lastPart; ++p) member->setMaterial(p, material, front);
    };
    if (part == kPolePart) {
        for (const char* pole : {"Pole1", "Pole2", "Pole3", "Pole4"})
            apply(pole, kPolePart, kPolePart, kPolePart);
    } else if (part == kCapPart) {
        // Caps take the material on parts 0 to 5; poles take it only on part 1.
        for (const char* cap : {"Cap1", "Cap2", "Cap3", "Cap4"}) apply(cap, kCapPart, 0, 5);
    } else {
        // Any other part sets the cluster part given and the flag plane's part 0.
        apply("Flag", part, 0, 0);
    }
}

// --- Simulation ---

void FlagCluster::simulateSpringSystem(double frame, bool simulate) {
    if (cloth_ == nullptr) return;
    // For example, sloMo 0.5, frame 7 and 10 pre-roll frames give f = 14.5, n = 14 and a fraction
    // of 0.5. copyParticlesToMesh later blends by that fraction.
    double f = unit_->sloMo * frame + unit_->preRollFrames + 1;
    int n = static_cast<int>(std::trunc(f));
    frameFraction_ = f - n;
    if (simulate) {
        // The last frame can equal f only when f is whole, so a fractional f always calls
        // simulateToFrame.
        if (static_cast<double>(cloth_->getLastFrame()) == f) return;
        cloth_->simulateToFrame(n, false, true);
    } else {
        // With simulate off, the cloth is rewound to frame 0 unless it is already there.
        if (cloth_->getLastFrame() == 0) return;
        cloth_->simulateToFrame(0, false, false);
    }
    addChangeFlags(kFlagParticlesMoved);
}

void FlagCluster::resimulate() {
    FlagSimulationHost& host = flagSimulationHost();
    int rowIndex = -1;
    bool hasRow = host.findRow(this, &rowIndex);
    double current = std::trunc(host.currentFrame());
    if (hasRow) {
        // The records are rebuilt from the host on each call: one entry per frame from frameStart
        // up to frameEnd - 1, in every array.
        unit_->clearFrameRecords();
        cloth_->clearCache();
        // Set around the loop because posing the animation can call updateGeometry again, which
        // returns at once while this is set.
        resimulating_ = true;
        const int end = host.frameEnd();
        bool first = true;
        for (int f = host.frameStart(); f < end; ++f) {
            host.poseTrackAtFrame(f, rowIndex);
            Transform t = transform();
            Vector3D nudge = unit_->flagNudge * unit_->scaleX;
            if (first) {
                // The first frame sets the cloth's placement. With local forces the cloth stays at
                // identity and prepareFrame uses the unit's own transform; otherwise it follows
                // the recorded transforms.
                if (unit_->useLocalForces) {
                    cloth_->setTransform(identityMatrix(), nudge);
                    unit_->useFrameTransforms = false;
                } else {
                    cloth_->setTransform(t.matrix(), nudge);
                    unit_->useFrameTransforms = true;
                }
                first = false;
            }
            // The wind is turned 180 degrees from the host's angle and its z flipped into the
            // cloth's axes.
            Vector3D wind = directionFromAngles(host.windDirAngle() + 180, host.windDirElevation());
            wind = Vector3D(wind.x, wind.y, -wind.z);
            unit_->frameWindSpeeds.append(host.windSpeedAtFrame(f));
            unit_->frameWindDirections.append(wind);
            unit_->frameGravities.append(Vector3D(0, -host.gravity(), 0));
            unit_->frameTransforms.append(t);
            unit_->frameNudges.append(nudge);
            unit_->frameOffsets.append(unit_->flagOffset * unit_->scaleX);
            unit_->frameSpare.append(0.0);
        }
        // With the simulation off there is no pre-roll.
        cloth_->preRoll(host.simulationOn() ? unit_->preRollFrames : 0);
        // Posing the tracks moved the host's frame; this puts the frame that was current back.
        host.showFrame(current);
        resimulating_ = false;
    } else {
        cloth_->clearCache();
        // Without a track row, the cloth is simply placed at the unit's transform.
        cloth_->setTransform(unit_->transform.matrix(), unit_->flagNudge);
    }
    clearChangeFlags(kFlagResimulate);
}

void FlagCluster::copyParticlesToMesh(DetailLevel level, const Matrix4x4& saved) {
    auto* plane = dynamic_cast<ObjectP*>(scene()->findObject(memberName("Flag").c_str()));
    if (plane == nullptr || cloth_ == nullptr) return;
    Matrix4x4 inverse;
    // A placement without an inverse leaves the mesh as it was: no vertex turns non-finite.
    const bool local = unit_->useLocalForces;
    // A non-zero result from invertMatrix means no inverse. Local mode keeps particle positions
    // unchanged.
    if (!local && invertMatrix(inverse, saved) != 0) return;
    ObjectP::PrimitivePort* port = plane->primitivePort(plane->effectiveLevel(level));
    if (port == nullptr || port->evaluate() == nullptr) return;
    PackedObjDB& mesh = port->mesh();
    const double t = frameFraction_;
    // A zero scale is treated as 1, so the division below never divides by zero.
    const double scale = unit_->scaleX != 0.0 ? unit_->scaleX : 1.0;
    // One vertex per particle, never beyond the plane's own vertices.
    const int count = std::min(mesh.vertices().count, cloth_->particles.count);
    for (int k = 0; k < count; ++k) {
        const qvParticle& particle = cloth_->particles[k];
        Vector3D p;
        // The previous and current positions are blended by the frame fraction. For example, t =
        // 0.25 gives 0.25 * position + 0.75 * previousPosition.
        if (t <= 0)
            p = particle.previousPosition;
        else if (t < 1)
            p = particle.position * t + particle.previousPosition * (1 - t);
        else
            p = particle.position;
        if (!local) {
            Vector3D q;
            transformPoint(q, inverse, p);
            p = q;
        }
        PackedVertex v = mesh.vertices()[k];
        // scaleX undoes the scale on all three axes.
        v.px = static_cast<float>(p.x / scale);
        v.py = static_cast<float>(p.y / scale);
        v.pz = static_cast<float>(p.z / scale);
        mesh.setVertex(k, v);
    }
    mesh.buildNormals(180.0);
    port->touch();
    clearChangeFlags(kFlagResimulate);
    // The base call is used so that the override's kFlagResimulate rule is not applied.
    ObjectC::addChangeFlags(kFlagGeometryChanged);
    bumpVersion(plane);
}

// --- Update ---

int FlagCluster::updateGeometry(DetailLevel level) {
    // The re-simulation poses the animation, which may ask this flag to update again.
    if (resimulating_) return 0;
    Scene* s = scene();
    if (s == nullptr) return 0;
    FlagSimulationHost& host = flagSimulationHost();
    VividFlagUnitManager* manager = host.flagUnitManager();
    if (manager != nullptr) manager->setFlag(nullptr, nullptr);

    // The members were last built for the other detail level.
    const bool levelMismatch =
        hasChangeFlags(kChangeClusterUpdated) &&
        (level == DetailLevel::Render) != hasChangeFlags(kChangeRenderUpdate);
    const bool rebuildMembers =
        hasChangeFlags(kFlagRebuildMembers) || levelMismatch || hasChangeFlags(kFlagPoleChanged);
    bool rebuildCloth = false;
    if (hasChangeFlags(kFlagClothChanged) || cloth_ == nullptr) {
        rebuildCloth = true;
        addChangeFlags(kFlagResimulate);
    }
    const Transform saved = transform();

    Object* members[9];
    for (int i = 0; i < 9; ++i) members[i] = s->findObject(memberName(kMemberSuffixes[i]).c_str());

    // A rebuilt cloth also recreates the flag plane, so the plane takes the current mesh type and
    // counts.
    if (rebuildCloth && members[0] != nullptr) {
        deleteMember(members[0]);
        members[0] = nullptr;
    }
    // A radius of zero or less removes every pole and cap; they come back below only if shown.
    if (rebuildMembers || unit_->flagpoleRadius <= 0) {
        for (int i = 1; i < 9; ++i) {
            if (members[i] != nullptr) deleteMember(members[i]);
            members[i] = nullptr;
        }
    }

    FlagUnit& u = *unit_;
    const double W = std::trunc(u.width), H = std::trunc(u.height), r = u.flagpoleRadius;
    double ox = 0, oy = 0, oz = 0;
    // Offsets put the locked edge against the pole. For example, a left lock with W = 64 and r = 2
    // gives ox = 34, which puts the pole at -32 - 2 + 34 = 0.
    switch (u.lockEdge) {
        case kLockEdgeLeft:
            ox = W / 2 + r;
            break;
        case kLockEdgeRight:
            ox = -(W / 2 + r);
            break;
        case kLockEdgeTop:
            oy = -H / 2 - r;
            break;
        case kLockEdgeBottom:
            oy = H / 2 + r;
            break;
        default:
            break;
    }
    // flagOffset.y slides the flag along the locked edge: vertically for left and right locks,
    // horizontally for top and bottom locks.
    switch (u.lockEdge) {
        case kLockEdgeLeft:
        case kLockEdgeRight:
        case kLockEdgeLeftRight:
            oy += u.flagOffset.y;
            break;
        case kLockEdgeTop:
        case kLockEdgeBottom:
        case kLockEdgeTopBottom:
            ox += u.flagOffset.y;
            break;
        default:
            break;
    }

    if (members[0] == nullptr) {
        ObjectP* plane = createPlanePrimitive(s, memberName("Flag").c_str(), W, H, u.meshType);
        // Cells are grid counts minus one, so the plane has one vertex per particle. For example,
        // nu = 11 gives 10 cells and 11 vertices.
        plane->setPlaneCounts(gridCount(u.nu) - 1, gridCount(u.nv) - 1);
        plane->pushSettings();
        members[0] = plane;
    }
    // Uses the same rules as buildGrid, so the cloth is rebuilt only when the grid it would build
    // differs.
    if (rebuildCloth || cloth_ == nullptr || builtGridWidth(u) != cloth_->gridWidth ||
        builtGridHeight(u) != cloth_->gridHeight || gridCount(u.nu) != cloth_->columns ||
        gridCount(u.nv) != cloth_->rows) {
        VividFlagUnitManager local;
        // A local manager builds the cloth when the host has none.
        VividFlagUnitManager& builder = manager != nullptr ? *manager : local;
        builder.setFlag(nullptr, nullptr);
        delete cloth_;
        cloth_ = nullptr;
        builder.setFlag(unit_, nullptr);
        cloth_ = builder.buildFlag(unit_);
        builder.setFlag(nullptr, nullptr);
        addChangeFlags(kFlagResimulate);
    }
    setFreshTransform(members[0], Vector3D(ox, oy, oz), Vector3D());

    // With all edges locked, each pole spans the flag's height or width instead of flagpoleLength.
    const bool all = u.lockEdge == kLockEdgeAll;
    auto edge = [&](int a, int b) { return u.lockEdge == a || u.lockEdge == b; };
    if (u.showFlagpole) {
        struct Pole {
            bool on;
            double length;
            Vector3D at;
            bool turned;
        };
        const double L = u.flagpoleLength;
        // Left and right poles stand upright beside the flag. Top and bottom poles are turned 90
        // degrees about z so they lie along the edge.
        const Pole poles[4] = {
            {edge(kLockEdgeLeft, kLockEdgeLeftRight) || all, all ? H : L,
             Vector3D(-W / 2 - r + ox, oy, oz), false},
            {edge(kLockEdgeRight, kLockEdgeLeftRight) || all, all ? H : L,
             Vector3D(W / 2 + r + ox, oy, oz), false},
            {edge(kLockEdgeTop, kLockEdgeTopBottom) || all, all ? W : L,
             Vector3D(ox, H / 2 + r + oy, oz), true},
            {edge(kLockEdgeBottom, kLockEdgeTopBottom) || all, all ? W : L,
             Vector3D(ox, -H / 2 - r + oy, oz), true},
        };
        for (int i = 0; i < 4; ++i) {
            if (!poles[i].on) continue;
            Object*& pole = members[1 + i];
            // An existing pole is kept and only moved; a new length needs a member rebuild.
            if (pole == nullptr)
                pole = makeFlagPole(u.flagpoleType, s, memberName(kMemberSuffixes[1 + i]).c_str(),
                                    r, poles[i].length);
            if (pole != nullptr)
                setFreshTransform(pole, poles[i].at,
                                  poles[i].turned ? Vector3D(0, 0, 90) : Vector3D());
        }
    }
    if (u.showFlagpoleCap) {
        const double L = u.flagpoleLength;
        // Cap sizes are multiples of the pole radius.
        const double top = r * u.flagpoleTopCapScale, bottom = r * u.flagpoleBottomCapScale;
        struct Cap {
            bool on;
            bool topStyle;
            Vector3D at;
        };
        const bool lr = edge(kLockEdgeLeft, kLockEdgeLeftRight);
        const bool rr = edge(kLockEdgeRight, kLockEdgeLeftRight);
        const bool tt = edge(kLockEdgeTop, kLockEdgeTopBottom);
        const bool bb = edge(kLockEdgeBottom, kLockEdgeTopBottom);
        Cap caps[4];
        // Cap1: upper left; Cap2: upper right; Cap3: lower left; Cap4: lower right.
        if (all) {
            caps[0] = {true, true, Vector3D(-W / 2 - r + ox, H / 2 + r + oy, oz)};
            caps[1] = {true, true, Vector3D(W / 2 + r + ox, H / 2 + r + oy, oz)};
            caps[2] = {true, true, Vector3D(-W / 2 - r + ox, -H / 2 - r + oy, oz)};
            caps[3] = {true, true, Vector3D(W / 2 + r + ox, -H / 2 - r + oy, oz)};
        } else {
            // Without the all lock, caps sit at the pole ends. topStyle selects the top or bottom
            // cap style and size.
            caps[0] = lr   ? Cap{true, true, Vector3D(-W / 2 - r + ox, L / 2 + oy, oz)}
                      : tt ? Cap{true, true, Vector3D(-L / 2 + ox, H / 2 + r + oy, oz)}
                           : Cap{false, true, Vector3D()};
            caps[1] = rr   ? Cap{true, true, Vector3D(W / 2 + r + ox, L / 2 + oy, oz)}
                      : tt ? Cap{true, false, Vector3D(L / 2 + ox, H / 2 + r + oy, oz)}
                           : Cap{false, true, Vector3D()};
            caps[2] = lr   ? Cap{true, false, Vector3D(-W / 2 - r + ox, -L / 2 + oy, oz)}
                      : bb ? Cap{true, true, Vector3D(-L / 2 + ox, -H / 2 - r + oy, oz)}
                           : Cap{false, true, Vector3D()};
            caps[3] = rr   ? Cap{true, false, Vector3D(W / 2 + r + ox, -L / 2 + oy, oz)}
                      : bb ? Cap{true, false, Vector3D(L / 2 + ox, -H / 2 - r + oy, oz)}
                           : Cap{false, true, Vector3D()};
        }
        for (int i = 0; i < 4; ++i) {
            if (!caps[i].on) continue;
            const int style = caps[i].topStyle ? u.flagpoleTopCapStyle : u.flagpoleBottomCapStyle;
            if (style == kCapNone) continue;
            Object*& cap = members[5 + i];
            if (cap == nullptr)
                cap = makeFlagCap(style, s, memberName(kMemberSuffixes[5 + i]).c_str(),
                                  caps[i].topStyle ? top : bottom);
            if (cap != nullptr) setFreshTransform(cap, caps[i].at, Vector3D());
        }
    }

    // Member handles are rebuilt in member-list order from what exists now.
    memberHandles().clear();
    for (int i = 0; i < 9; ++i) {
        Object* m = members[i];
        if (m == nullptr) continue;
        m->linkUnder(this);
        m->setOption(kObjectOptionNew, false);
        addMemberByName(m->name());
        const int part = i == 0 ? kFlagPart : i < 5 ? kPolePart : kCapPart;
        MaterialStack* stack = materialStack(part, true);
        if (stack == nullptr) continue;
        // A copy is taken before the stack is handed to the member.
        const MaterialStack copy = *stack;
        if (part == kCapPart) {
            // Caps get the stack on every part up to kMaxMaterialPart; the flag and poles get it
            // only on part 0.
            for (int p = 0; p <= kMaxMaterialPart; ++p) m->setMaterialStack(p, copy, true);
        } else {
            m->setMaterialStack(0, copy, true);
        }
    }
    clearChangeFlags(kFlagClothChanged | kFlagParticlesMoved | kFlagPoleChanged);

    if (auto* sx = dynamic_cast<SceneX*>(s)) {
        const int index = sx->indexOfObject(name());
        int k = 0;
        for (int i = 0; i < 9; ++i) {
            Object* m = members[i];
            if (m == nullptr) continue;
            m->setRenderSmoothness(smoothness(DetailLevel::Render));
            m->setPreviewSmoothness(smoothness(DetailLevel::Preview));
            m->updateGeometry(level);
            if (index >= 0) {
                std::unique_ptr<Object> taken = sx->takeObject(m->name());
                // Members are moved to just after the cluster in the scene list, in member order;
                // k counts only members that exist.
                if (taken) sx->insertObject(std::move(taken), index + k);
            }
            m->linkUnder(this);
            ++k;
        }
    }

    ObjectC::updateGeometry(level);

    // Runs after the members and cloth exist, since resimulate uses cloth_.
    if (hasChangeFlags(kFlagResimulate)) resimulate();

    // The transform taken before the update is used to bring the particles into the plane's space,
    // and is then restored.
    copyParticlesToMesh(level, saved.matrix());

    transform() = saved;
    bumpVersion(this);
    // Until forgetInManager clears it, the manager refers to this flag.
    if (manager != nullptr) manager->setFlag(unit_, cloth_);
    return 0;
}

void registerSimulationMembers() {
    ClusterClass c;
    // Registers the class under this name, with create, copy and assign handlers for the scene.
    c.kind = static_cast<int>(ClusterType::Flag);
    c.className = "ObjectC-FlagCluster";
    c.create = createFlagForReading;
    c.copyNamed = copyNamedMember<FlagCluster>;
    c.copy = copyMember<FlagCluster>;
    c.assign = assignMember<FlagCluster>;
    registerClusterClass(c);
}
