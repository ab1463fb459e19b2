/*
 * Exercises FlagCluster, the scene object that turns a FlagUnit into a cloth plane plus pole and
 * cap members. It runs against FakeHost, a timeline stub that the fixture installs before each
 * test and removes after. Each test makes a cluster in the fixture's scene, changes unit settings
 * or change flags, and calls updateGeometry or simulateSpringSystem. It then inspects the scene
 * members, the cloth particles, the mesh vertices and what the host was asked to pose or show. The
 * cluster's cloth appears in the host's VividFlagUnitManager after an update and leaves it when
 * the cluster is deleted.
 */
#include "simulation/flag_cluster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/mem_cmd_io.h"
#include "scene/model/object_p.h"
#include "scene/model/primitive_mesh.h"
#include "scene/model/scene_x.h"
#include "simulation/flag_unit_manager.h"

namespace {

// A timeline with one row holding every flag, frames 0 to 10, that records what it is asked.
class FakeHost : public FlagSimulationHost {
public:
    // Without hasRow the flag has no timeline row, which the resimulation test uses to show that
    // nothing is recorded; with it every flag maps to row 2.
    bool findRow(SceneMember*, int* rowIndex) override {
        if (!hasRow) return false;
        *rowIndex = 2;
        return true;
    }
    int frameStart() override { return 0; }
    int frameEnd() override { return 10; }
    // The resimulation test expects the cluster to show this frame after posing, which is why
    // shown ends up holding only 3.0.
    double currentFrame() override { return 3.0; }
    // Each pose is logged as frame * 10 + row, so frame 4 on row 2 is stored as 42.
    void poseTrackAtFrame(int frame, int row) override { posed.push_back(frame * 10 + row); }
    void showFrame(double frame) override { shown.push_back(frame); }
    bool simulationOn() override { return simulation; }
    VividFlagUnitManager* flagUnitManager() override { return &manager; }

    bool hasRow = false;
    bool simulation = true;
    std::vector<int> posed;
    std::vector<double> shown;
    VividFlagUnitManager manager;
};

bool near(const Vector3D& a, const Vector3D& b) {
    return std::fabs(a.x - b.x) < 1e-9 && std::fabs(a.y - b.y) < 1e-9 &&
           std::fabs(a.z - b.z) < 1e-9;
}

class FlagClusterTest : public ::testing::Test {
protected:
    // Members must be registered and the host installed before any FlagCluster is made; TearDown
    // clears the pointer because host dies with the fixture.
    void SetUp() override {
        registerSimulationMembers();
        setFlagSimulationHost(&host);
    }
    void TearDown() override { setFlagSimulationHost(nullptr); }

    // A pre-roll of 5 frames is what makes simulateSpringSystem(4) reach frame 10 in the stepping
    // test.
    FlagCluster* flag(const char* name = "F") {
        FlagUnit settings;
        settings.preRollFrames = 5;
        return new FlagCluster(&scene, name, &settings);
    }
    // Returns null both for a missing name and for an object that is not an ObjectP.
    ObjectP* member(const char* name) { return dynamic_cast<ObjectP*>(scene.findObject(name)); }
    std::vector<std::string> memberNames(FlagCluster* f) {
        std::vector<std::string> names;
        for (NameHandle& h : f->memberHandles()) names.push_back(h.name());
        return names;
    }

    FakeHost host;
    SceneX scene;
};

TEST_F(FlagClusterTest, NewFlagMakesClothPlanePoleAndBallCap) {
    FlagCluster* f = flag();
    f->transform().setTranslate(Vector3D(5, 0, 0));
    f->updateGeometry(DetailLevel::Preview);
    // Members are named after the cluster with a bar, the plane first, then the pole, then the
    // cap.
    EXPECT_EQ((std::vector<std::string>{"F|Flag", "F|Pole1", "F|Cap1"}), memberNames(f));
    ObjectP* plane = member("F|Flag");
    ASSERT_NE(nullptr, plane);
    EXPECT_EQ(kPrimitivePlane, plane->primitiveType());
    // The plane takes the unit's width and height, 64 and 48 here.
    EXPECT_EQ(64, plane->primValue1());
    EXPECT_EQ(48, plane->primValue2());
    // Locked left: the plane sits right of the pole, raised by the flag offset.
    EXPECT_TRUE(near(Vector3D(32 + f->unit().flagpoleRadius, f->unit().flagOffset.y, 0),
                     plane->transform().translate()));
    EXPECT_EQ(kPrimitiveCylinder, member("F|Pole1")->primitiveType());
    EXPECT_EQ(kPrimitiveSphere, member("F|Cap1")->primitiveType());
    EXPECT_EQ(nullptr, scene.findObject("F|Cap3"));  // the bottom style is None

    // 21 x 21 vertices, each the particle brought into the flag's frame and unscaled.
    ASSERT_NE(nullptr, f->cloth());
    PackedObjDB& mesh = plane->primitivePort(DetailLevel::Preview)->mesh();
    ASSERT_EQ(21 * 21, mesh.vertices().count);
    ASSERT_EQ(21 * 21, f->cloth()->particles.count);
    // 0 and 20 are the ends of the top row, 220 is the centre (10 x 21 + 10) and 440 the last
    // vertex.
    for (int k : {0, 20, 220, 440}) {
        Vector3D p = f->cloth()->particles[k].previousPosition;
        // A vertex is the particle's previousPosition with the flag's x translation of 5 removed
        // and divided by 10.
        EXPECT_NEAR((p.x - 5) / 10, mesh.vertices()[k].px, 1e-4);
        EXPECT_NEAR(p.y / 10, mesh.vertices()[k].py, 1e-4);
    }
    // The manager holds this flag after the update; deleting the flag lets it go.
    EXPECT_EQ(f->cloth(), host.manager.flag);
    // A full update leaves none of the particle, cloth or pole change flags set and does not alter
    // the cluster's own placement.
    EXPECT_FALSE(f->hasChangeFlags(kFlagParticlesMoved | kFlagClothChanged | kFlagPoleChanged));
    EXPECT_TRUE(near(Vector3D(5, 0, 0), f->transform().translate()));
}

TEST_F(FlagClusterTest, LockAllMakesFourPolesAndFourTopCaps) {
    FlagCluster* f = flag();
    f->unit().lockEdge = kLockEdgeAll;
    f->updateGeometry(DetailLevel::Preview);
    const double r = f->unit().flagpoleRadius;
    // With every edge locked, Pole1 and Pole2 stand along the 48 unit height, and Pole3 and Pole4
    // run along the 64 unit width, turned 90 degrees about z.
    for (const char* pole : {"F|Pole1", "F|Pole2"}) EXPECT_EQ(48, member(pole)->primValue2());
    for (const char* pole : {"F|Pole3", "F|Pole4"}) {
        EXPECT_EQ(64, member(pole)->primValue2());
        EXPECT_TRUE(near(Vector3D(0, 0, 90), member(pole)->transform().rotate()));
    }
    for (const char* cap : {"F|Cap1", "F|Cap2", "F|Cap3", "F|Cap4"}) {
        ASSERT_NE(nullptr, member(cap)) << cap;
        EXPECT_EQ(kPrimitiveSphere, member(cap)->primitiveType());
        EXPECT_DOUBLE_EQ(r * f->unit().flagpoleTopCapScale, member(cap)->primValue1());
    }
    // Cap1 sits outside the top-left corner: half the width plus the radius to the left, half the
    // height plus the radius up.
    EXPECT_TRUE(near(Vector3D(-32 - r, 24 + r, 0), member("F|Cap1")->transform().translate()));
    // One plane, four poles and four caps make 9 members.
    EXPECT_EQ(9u, f->memberHandles().size());
}

TEST_F(FlagClusterTest, PoleSettingsRemakeOrDropThePoles) {
    FlagCluster* f = flag();
    f->updateGeometry(DetailLevel::Preview);
    Object* pole = scene.findObject("F|Pole1");
    const double r = f->unit().flagpoleRadius;

    // A radius of 0 deletes the poles and caps, and the same update makes them again.
    f->unit().flagpoleRadius = 0;
    // No change flag is added here, yet the update still rebuilds Pole1, whose first value then
    // reads 0.
    f->updateGeometry(DetailLevel::Preview);
    EXPECT_NE(nullptr, member("F|Pole1"));
    EXPECT_EQ(0, member("F|Pole1")->primValue1());
    (void)pole;

    // No pole type: no pole, the caps stay.
    f->unit().flagpoleRadius = r;
    f->unit().flagpoleType = kPoleNone;
    f->addChangeFlags(kFlagPoleChanged);
    f->updateGeometry(DetailLevel::Preview);
    EXPECT_EQ(nullptr, scene.findObject("F|Pole1"));
    EXPECT_NE(nullptr, scene.findObject("F|Cap1"));
    // The member handles drop the pole too, leaving the plane and the top cap.
    EXPECT_EQ((std::vector<std::string>{"F|Flag", "F|Cap1"}), memberNames(f));
}

TEST_F(FlagClusterTest, ResimulationRecordsEveryFrameOfTheRow) {
    FlagCluster* f = flag();
    f->updateGeometry(DetailLevel::Preview);
    // With hasRow false the first update records nothing and poses nothing.
    EXPECT_EQ(0, f->unit().frameWindSpeeds.count);  // no row, no frame records
    EXPECT_TRUE(host.posed.empty());

    host.hasRow = true;
    f->addChangeFlags(kFlagResimulate);
    // Adding kFlagResimulate alone marks the Preview geometry stale.
    EXPECT_TRUE(f->geometryIsStale(DetailLevel::Preview));  // 32 brings 1024 along
    f->updateGeometry(DetailLevel::Preview);
    // Frames 0 through 9 are posed on row 2, one per frame record; frame 10, the host's frameEnd,
    // is not posed.
    EXPECT_EQ((std::vector<int>{2, 12, 22, 32, 42, 52, 62, 72, 82, 92}), host.posed);
    // Afterwards the host is shown its current frame 3.0 once.
    EXPECT_EQ(std::vector<double>{3.0}, host.shown);
    const FlagUnit& u = f->unit();
    ASSERT_EQ(10, u.frameWindSpeeds.count);
    EXPECT_EQ(10, u.frameTransforms.count);
    // The last gravity record is (0, -9.8, 0), and useFrameTransforms is switched on.
    EXPECT_TRUE(near(Vector3D(0, -9.8, 0), u.frameGravities[9]));
    EXPECT_TRUE(u.useFrameTransforms);
    EXPECT_FALSE(f->hasChangeFlags(kFlagResimulate));
    // Updated again without a change: no new posing.
    host.posed.clear();
    f->updateGeometry(DetailLevel::Preview);
    EXPECT_TRUE(host.posed.empty());
}

TEST_F(FlagClusterTest, FrameStepsOnlyWhenTheSimulationFrameChanges) {
    FlagCluster* f = flag();
    f->updateGeometry(DetailLevel::Preview);
    f->simulateSpringSystem(4, true);
    // Frame 4 plus the 5 pre-roll frames plus 1 is simulation frame 10.
    EXPECT_EQ(4 + 5 + 1, f->cloth()->getLastFrame());
    EXPECT_TRUE(f->hasChangeFlags(kFlagParticlesMoved));
    f->updateGeometry(DetailLevel::Preview);
    f->simulateSpringSystem(4, true);  // the same whole frame: nothing
    EXPECT_FALSE(f->hasChangeFlags(kFlagParticlesMoved));

    // With sloMo 0.5, frame 3 maps to 3 x 0.5 + 5 pre-roll = 6.5; the fractional part is kept as
    // frameFraction.
    f->unit().sloMo = 0.5;
    f->simulateSpringSystem(3, true);  // 6.5 + 1 = 7.5: frame 7, blended half way
    EXPECT_EQ(7, f->cloth()->getLastFrame());
    EXPECT_DOUBLE_EQ(0.5, f->frameFraction());
    EXPECT_TRUE(f->hasChangeFlags(kFlagParticlesMoved));

    // Simulation off: the cloth goes to rest once, then stays.
    f->simulateSpringSystem(3, false);
    // Turning the simulation off puts the cloth back to frame 0; the next call with it still off
    // reports no movement.
    EXPECT_EQ(0, f->cloth()->getLastFrame());
    f->updateGeometry(DetailLevel::Preview);
    f->simulateSpringSystem(8, false);
    EXPECT_FALSE(f->hasChangeFlags(kFlagParticlesMoved));
}

TEST_F(FlagClusterTest, LocalForcesSkipTheInversePlacement) {
    FlagCluster* f = flag();
    f->unit().useLocalForces = true;
    f->transform().setTranslate(Vector3D(100, 0, 0));
    f->updateGeometry(DetailLevel::Preview);
    PackedObjDB& mesh = member("F|Flag")->primitivePort(DetailLevel::Preview)->mesh();
    Vector3D p = f->cloth()->particles[0].previousPosition;
    // With useLocalForces the 100 unit x translation is not taken off, so the vertex is just the
    // particle's x divided by 10.
    EXPECT_NEAR(p.x / 10, mesh.vertices()[0].px, 1e-4);

    // A placement without an inverse leaves the mesh as it was, finite.
    f->unit().useLocalForces = false;
    // A zero scale makes the placement matrix singular; the test then only asks that every vertex
    // stays finite.
    f->transform().setScale(Vector3D(0, 0, 0));
    f->addChangeFlags(kFlagParticlesMoved);
    f->updateGeometry(DetailLevel::Preview);
    for (const PackedVertex& v : mesh.vertices()) ASSERT_TRUE(std::isfinite(v.px));
}

TEST_F(FlagClusterTest, BlockRoundTripAndForeignEnd) {
    FlagCluster* f = flag();
    f->unit().width = 80;
    MemoryBlock block;
    MemCmdIO out(nullptr);
    out.setOutput(&block, 0);
    f->writeBlock(out);
    out.finishOutput();
    // Only the first outputOffset bytes of the block hold the written text.
    std::string text(block.data(), static_cast<size_t>(out.outputOffset()));
    ASSERT_NE(std::string::npos, text.find("begin ObjectC-FlagCluster"));
    ASSERT_NE(std::string::npos, text.find("begin FlagUnit"));

    // Reads command by command until the stream closes or a command returns nonzero; reaching
    // kStreamEnd counts as success.
    auto read = [](SceneX& s, const std::string& input) {
        MemoryBlock in(input.size());
        std::copy(input.begin(), input.end(), in.data());
        MemCmdIO io(&s);
        io.setInput(&in, 0);
        int result = 0;
        while (io.isOpen() && result == 0) result = io.readNextCommand();
        return result == kStreamEnd ? 0 : result;
    };
    SceneX other;
    ASSERT_EQ(0, read(other, text));
    auto* copy = dynamic_cast<FlagCluster*>(other.findObject("F"));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(80, copy->unit().width);
    EXPECT_EQ(ClusterType::Flag, copy->clusterType());
    EXPECT_TRUE(copy->hasChangeFlags(kFlagRebuildMembers | kFlagPoleChanged));

    FlagCluster* g = flag("G");
    // The input holds only the line ObjectC, not the ObjectC-FlagCluster header written above;
    // running g's end command directly on it returns -1.
    MemoryBlock end(12);
    std::string line = "ObjectC\n";
    std::copy(line.begin(), line.end(), end.data());
    MemCmdIO io(&scene);
    io.setInput(&end, 0);
    io.pushObject(g);
    EXPECT_EQ(-1, g->commandTable().find("end")(io, *g));
}

TEST_F(FlagClusterTest, DeletingTheFlagClearsTheManager) {
    FlagCluster* f = flag();
    f->updateGeometry(DetailLevel::Preview);
    ASSERT_NE(nullptr, host.manager.flag);
    // deleteMember must release both the cloth and the unit the manager was holding for this
    // cluster.
    deleteMember(f);
    EXPECT_EQ(nullptr, host.manager.flag);
    EXPECT_EQ(nullptr, host.manager.unit);
}

}  // namespace
