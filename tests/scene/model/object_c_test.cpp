/*
 * Tests the cluster object, which holds a list of member objects by name and derives its bounds,
 * staleness, save marks, deletion, renaming and copies from those members. TestCluster is
 * registered as cluster kind 1 through a ClusterClass record, and UnitBox gives members a fixed
 * unit-cube box so that bounds are predictable. readInto feeds command text into a scene through
 * MemCmdIO, and blockText writes a member back out, so tests can round-trip blocks. SetUp
 * registers the cluster class and clears the UI hooks, whose recorded calls reveal any reported
 * error. TearDown clears them again.
 */
#include "scene/model/object_c.h"

#include <gtest/gtest.h>

#include <string>

#include "core/mem_cmd_io.h"
#include "core/ui_hooks.h"
#include "materials/material.h"
#include "scene/files/member_copy.h"
#include "scene/model/member_factory.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "test_support/member_classes.h"

namespace {

// The program's one cluster kind is the flag object of the simulation code;
// these tests use a plain cluster registered in its place.
class TestCluster : public ObjectC {
public:
    using ObjectC::ObjectC;
    TestCluster(Scene* scene, const char* name, const TestCluster& source)
        : ObjectC(scene, name, source) {}
    // This name must match the className in registerTestCluster and the word after begin in the
    // command text, or reading will not find the class.
    const char* className() const override { return "ObjectC-TestCluster"; }
};

SceneMember* createTestCluster(SceneX& scene, const char* name) {
    return new TestCluster(&scene, name);
}

// Both references are cast to TestCluster, so the function relies on being registered only for
// that class. The int argument is not used.
void assignTestCluster(SceneMember& target, const SceneMember& source, int) {
    static_cast<TestCluster&>(target).copyClusterFrom(static_cast<const TestCluster&>(source));
}

// Registers kind 1 under the test class name. The last test shows that a Flag cluster copies
// through this entry, while a cluster of type None copies to nothing.
void registerTestCluster() {
    ClusterClass c;
    c.kind = 1;
    c.className = "ObjectC-TestCluster";
    c.create = createTestCluster;
    c.copyNamed = copyNamedMember<TestCluster>;
    c.copy = copyMember<TestCluster>;
    c.assign = assignTestCluster;
    registerClusterClass(c);
}

// A member object whose box is the unit cube about its origin.
class UnitBox : public Object {
public:
    UnitBox(Scene* scene, const char* name) : Object(scene, name) {}
    const char* className() const override { return "UnitBox"; }
    const KeywordTable& commandTable() const override { return Object::keywords(); }
    // Sets only the box's own mark. The cycle test checks that a cluster reaches it.
    void markForWrite() override { setWriteMark(true); }
    // Ignores the detail level and returns the unit cube about the origin, before any transform is
    // applied.
    Box3D localBounds(DetailLevel) override {
        Box3D box;
        box.extend(Vector3D(-0.5, -0.5, -0.5));
        box.extend(Vector3D(0.5, 0.5, 0.5));
        return box;
    }
};

MemoryBlock blockOf(const std::string& text) {
    // Copies the text's bytes without a terminator, so the block size equals the text length.
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    return block;
}

int readInto(SceneX& scene, const std::string& text) {
    MemoryBlock input = blockOf(text);
    MemCmdIO io(&scene);
    io.setInput(&input, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    // kStreamEnd is the normal end of input, so it counts as success.
    return result == kStreamEnd ? 0 : result;
}

std::string blockText(CommandEnabler& object) {
    MemoryBlock block;
    // Writing needs no scene.
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    object.writeBlock(io);
    io.finishOutput();
    // The block may hold more than was written, so only outputOffset bytes are taken.
    return std::string(block.data(), static_cast<size_t>(io.outputOffset()));
}

class ObjectCTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestCluster();
        // Clears the recorded UI hook calls so that a test sees only the messages it causes.
        defaultUiHooks().reset();
    }
    void TearDown() override { defaultUiHooks().reset(); }

    TestCluster* cluster(const char* name) { return new TestCluster(&scene, name); }

    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(ObjectCTest, ClusterTypeAndOldSmoothnessKeywords) {
    struct Case {
        const char* lines;
        ClusterType type;
        double preview;
        double render;
    } cases[] = {
        {"clusterType \"Flag\"\n", ClusterType::Flag, 20, 50},
        {"clusterType \"flag\"\n", ClusterType::None, 20, 50},
        {"flatPreview 0.5\n", ClusterType::None, 17.222222, 50},
        {"flatPreview 3\n", ClusterType::None, 10, 50},
        {"flatPreview 12\n", ClusterType::None, 20, 50},
        {"flatRender 12\n", ClusterType::None, 20, 50},
        {"flatRender 6\n", ClusterType::None, 20, 4.4444444},
    };
    // Each case reads into a fresh scene so names never clash. clusterType is case-sensitive, so
    // "flag" leaves None. Without a smoothness keyword, preview stays 20 and render stays 50. The
    // old flat keywords convert to the new values, and 12 gives those same defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SceneX s;
        ASSERT_EQ(0, readInto(s, std::string("begin ObjectC-TestCluster\n name \"F\"\n") + c.lines +
                                     "end ObjectC-TestCluster\n"));
        auto* read = static_cast<ObjectC*>(s.findObject("F"));
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(c.type, read->clusterType());
        EXPECT_NEAR(c.preview, read->smoothness(DetailLevel::Preview), 1e-5);
        EXPECT_NEAR(c.render, read->smoothness(DetailLevel::Render), 1e-5);
    }
    // Another cluster class name creates nothing.
    SceneX s;
    // An unregistered cluster class name makes reading fail and creates no object.
    EXPECT_NE(0, readInto(s, "begin ObjectC-Other\nend ObjectC-Other\n"));
    EXPECT_EQ(0, s.objectCount());
}

TEST_F(ObjectCTest, RenameCarriesTheMembersAlong) {
    TestCluster* flag = cluster("A");
    for (const char* name : {"A flag", "A pole"}) {
        new UnitBox(&scene, name);
        // Member names start with the cluster's name, which rename replaces.
        flag->addMemberByName(name);
    }
    flag->addMemberByName("gone");  // a handle that resolves to nothing
    // The quote and the control byte become underscores, so the name becomes "B_1_" and each
    // member prefixed "A" is renamed "B_1_ …". The unresolved "gone" is skipped without a report.
    EXPECT_EQ(0, flag->rename("B\"1\x01"));
    EXPECT_STREQ("B_1_", flag->name());
    EXPECT_NE(nullptr, scene.findObject("B_1_ flag"));
    EXPECT_NE(nullptr, scene.findObject("B_1_ pole"));
    EXPECT_TRUE(defaultUiHooks().calls().empty());
    // Renaming to the current name succeeds and changes nothing.
    EXPECT_EQ(0, flag->rename("B_1_"));
    EXPECT_STREQ("B_1_", flag->name());
}

TEST_F(ObjectCTest, AMemberNamedOtherwiseIsReportedAndStillGetsAUniqueName) {
    TestCluster* flag = cluster("A");
    new UnitBox(&scene, "Stray");
    new UnitBox(&scene, "B Stray");
    flag->addMemberByName("Stray");
    // The member's name lacks the "A " prefix, so the error is reported through the UI hook. The
    // member still gets the new prefix, and because "B Stray" is taken it becomes "B Stray.1".
    flag->rename("B");
    auto calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("\rSerious error during object rename:\r\rCurr: 'Stray'\rNew Prefix: 'B'",
              calls[0].text);
    Object* member = memberOf(flag->memberHandles()[0]) != nullptr
                         ? static_cast<Object*>(memberOf(flag->memberHandles()[0]))
                         : nullptr;
    ASSERT_NE(nullptr, member);
    EXPECT_STREQ("B Stray.1", member->name());
    EXPECT_NE(nullptr, scene.findObject("B Stray"));
}

TEST_F(ObjectCTest, UpdatesRecordTheirLevel) {
    TestCluster* flag = cluster("F");
    // Each update clears staleness only for its own level and leaves the other level stale.
    flag->updateGeometry(DetailLevel::Render);
    EXPECT_FALSE(flag->geometryIsStale(DetailLevel::Render));
    EXPECT_TRUE(flag->geometryIsStale(DetailLevel::Preview));
    flag->updateGeometry(DetailLevel::Preview);
    EXPECT_FALSE(flag->geometryIsStale(DetailLevel::Preview));
    EXPECT_TRUE(flag->geometryIsStale(DetailLevel::Render));
    // Preview2D stays stale even right after its own update.
    flag->updateGeometry(DetailLevel::Preview2D);
    EXPECT_TRUE(flag->geometryIsStale(DetailLevel::Preview2D));
    // An unresolved member makes the cluster stale.
    flag->updateGeometry(DetailLevel::Render);
    // Adding an unresolved member name makes the cluster stale at once.
    flag->addMemberByName("missing");
    EXPECT_TRUE(flag->geometryIsStale(DetailLevel::Render));
}

TEST_F(ObjectCTest, BoundsUniteTheMembersInTheClustersFrame) {
    TestCluster* flag = cluster("F");
    auto* left = new UnitBox(&scene, "F left");
    auto* right = new UnitBox(&scene, "F right");
    right->transform().setTranslate(Vector3D(10, 0, 0));
    flag->addMemberByName("F left");
    flag->addMemberByName("F right");
    flag->addMemberByName("F missing");
    // The boxes are united in the cluster's frame: left gives -0.5..0.5 and right, moved by 10,
    // gives 9.5..10.5. The missing name adds nothing.
    Box3D box = flag->localBounds(DetailLevel::Preview);
    EXPECT_DOUBLE_EQ(-0.5, box.minX);
    EXPECT_DOUBLE_EQ(10.5, box.maxX);
    EXPECT_DOUBLE_EQ(0.5, box.maxY);
    // Moving a member changes nothing until the bounds are marked stale.
    left->transform().setTranslate(Vector3D(-5, 0, 0));
    // The bounds are cached, so the old -0.5 comes back.
    EXPECT_DOUBLE_EQ(-0.5, flag->localBounds(DetailLevel::Preview).minX);
    flag->addChangeFlags(kChangeClusterBounds);
    // Once the flag is set, the left box at -5 gives -5.5.
    EXPECT_DOUBLE_EQ(-5.5, flag->localBounds(DetailLevel::Preview).minX);
}

TEST_F(ObjectCTest, SameMaterialsTreatsMissingStacksAsTheDefault) {
    new MaterialX(&scene, "defaultMtl");
    new MaterialX(&scene, "A");
    new MaterialX(&scene, "B");
    TestCluster* one = cluster("One");
    TestCluster* two = cluster("Two");
    TestCluster* three = cluster("Three");
    one->setMaterial(0, "A", true);
    two->setMaterial(0, "A", true);
    two->setMaterial(1, "defaultMtl", true);
    three->setMaterial(0, "A", true);
    three->setMaterial(1, "B", true);
    // two has the default material in layer 1 and one has no layer 1, and these compare equal both
    // ways, whereas three's B in layer 1 does not. The last check shows the same pair comparing
    // unequal when the first argument is 0.
    EXPECT_TRUE(one->sameMaterialsAs(1, *two));
    EXPECT_TRUE(two->sameMaterialsAs(1, *one));
    EXPECT_FALSE(one->sameMaterialsAs(1, *three));
    EXPECT_FALSE(three->sameMaterialsAs(1, *one));
    EXPECT_FALSE(one->sameMaterialsAs(0, *two));
}

TEST_F(ObjectCTest, DeletingAClusterDeletesItsMembers) {
    TestCluster* flag = cluster("F");
    new UnitBox(&scene, "F cloth");
    new UnitBox(&scene, "Other");
    flag->addMemberByName("F cloth");
    // Deleting the cluster removes its listed member and leaves the unlisted object in place.
    deleteMember(flag);
    EXPECT_EQ(nullptr, scene.findObject("F cloth"));
    EXPECT_NE(nullptr, scene.findObject("Other"));
}

TEST_F(ObjectCTest, ClustersListingEachOtherEndEveryWalk) {
    // Read from a file: A lists B and itself, B lists A. Bounds, staleness,
    // marking for a save and deletion once recursed without end.
    ASSERT_EQ(0, readInto(scene,
                          "begin ObjectC-TestCluster\n name \"A\"\n object \"B\"\n"
                          " object \"A\"\n object \"Box\"\nend ObjectC-TestCluster\n"
                          "begin ObjectC-TestCluster\n name \"B\"\n object \"A\"\n"
                          "end ObjectC-TestCluster\n"));
    // Box is created after reading, so A's entry for it resolves only from this point on.
    auto* box = new UnitBox(&scene, "Box");
    box->transform().setTranslate(Vector3D(3, 0, 0));
    auto* a = static_cast<ObjectC*>(scene.findObject("A"));
    auto* b = static_cast<ObjectC*>(scene.findObject("B"));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // Only Box contributes, and its unit box moved to x 3 gives 2.5..3.5. The entries for A and B
    // add nothing, and the walk through them ends.
    Box3D bounds = a->localBounds(DetailLevel::Preview);
    EXPECT_DOUBLE_EQ(2.5, bounds.minX);
    EXPECT_DOUBLE_EQ(3.5, bounds.maxX);
    EXPECT_FALSE(a->geometryIsStale(DetailLevel::Preview));
    b->localBounds(DetailLevel::Preview);
    // The save mark spreads to B and Box, even though A and B name each other.
    a->markForWrite();
    EXPECT_TRUE(b->writeMark());
    EXPECT_TRUE(box->writeMark());
    // No walk is left open after the calls above.
    EXPECT_FALSE(a->isWalking());
    // Deleting A also removes B and Box through the member lists.
    deleteMember(a);
    EXPECT_EQ(nullptr, scene.findObject("A"));
    EXPECT_EQ(nullptr, scene.findObject("B"));
    EXPECT_EQ(nullptr, scene.findObject("Box"));
}

TEST_F(ObjectCTest, ACopyOfAClusterListsItsMembers) {
    // Undoing the deletion of a cluster restores copies: the cluster's copy
    // must name its members again.
    TestCluster* flag = cluster("F");
    new UnitBox(&scene, "F cloth");
    new UnitBox(&scene, "F pole");
    flag->addMemberByName("F cloth");
    flag->addMemberByName("F pole");
    flag->setClusterType(ClusterType::Flag);
    SceneX target;
    // The copy keeps the cluster type and the member names in order, and its handles point into
    // the target scene's name table rather than the source's.
    auto* copy = static_cast<ObjectC*>(copyMemberInto(target, *flag, 3));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(ClusterType::Flag, copy->clusterType());
    ASSERT_EQ(2u, copy->memberHandles().size());
    EXPECT_STREQ("F cloth", copy->memberHandles()[0].name());
    EXPECT_STREQ("F pole", copy->memberHandles()[1].name());
    EXPECT_EQ(&target.nameTable(), copy->memberHandles()[0].table());
    // The members' copies, made beside it, resolve.
    auto* cloth = new UnitBox(&target, "F cloth");
    EXPECT_EQ(cloth, memberOf(copy->memberHandles()[0]));
}

TEST_F(ObjectCTest, UndoingTheDeletionOfAClusterBringsBackItsMembers) {
    defaultSceneHooks().reset();
    // The hooks point at this scene for the undo step and are reset at the end, so later tests
    // start clean.
    defaultSceneHooks().setCurrentScene(&scene);
    TestCluster* flag = cluster("F");
    flag->setClusterType(ClusterType::Flag);
    new ObjectP(&scene, "F cloth");
    flag->addMemberByName("F cloth");
    scene.select(flag, 1);
    // The content is recorded before the selection is deleted, and the deletion removes both the
    // cluster and its member.
    recordUndoContent(scene, true);
    scene.deleteSelection(false);
    ASSERT_EQ(nullptr, scene.findObject("F"));
    ASSERT_EQ(nullptr, scene.findObject("F cloth"));
    // Undo restores both, and the restored cluster's handle resolves to the restored member.
    EXPECT_EQ(kUndoContentRestored, undoLastStep(scene));
    auto* restored = static_cast<ObjectC*>(scene.findObject("F"));
    ASSERT_NE(nullptr, restored);
    ASSERT_EQ(1u, restored->memberHandles().size());
    EXPECT_NE(nullptr, memberOf(restored->memberHandles()[0]));
    EXPECT_EQ(scene.findObject("F cloth"), memberOf(restored->memberHandles()[0]));
    defaultSceneHooks().reset();
}

TEST_F(ObjectCTest, MemberListsNamesAndFlags) {
    TestCluster* flag = cluster("F");
    auto* cloth = new UnitBox(&scene, "F cloth");
    flag->addMemberByName("F cloth");
    flag->addMemberByName("gone");
    GrowArray<Object*> members;
    // Only resolved members are collected, so "gone" is skipped.
    flag->collectMemberObjects(members);
    ASSERT_EQ(1, members.count);
    EXPECT_EQ(cloth, members[0]);

    TestCluster* other = cluster("G");
    // Copying with members keeps every name, including the unresolved one.
    other->copyClusterWithMembersFrom(*flag);
    ASSERT_EQ(2u, other->memberHandles().size());
    EXPECT_STREQ("gone", other->memberHandles()[1].name());

    // Computing the bounds clears the bounds flag, and markBoundsStale sets it again.
    flag->localBounds(DetailLevel::Preview);
    EXPECT_FALSE(flag->hasChangeFlags(kChangeClusterBounds));
    flag->markBoundsStale();
    EXPECT_TRUE(flag->hasChangeFlags(kChangeClusterBounds));

    // The type word match is case-sensitive, and a null name gives false.
    EXPECT_TRUE(isFlagTypeName("Flag"));
    EXPECT_FALSE(isFlagTypeName("flag"));
    EXPECT_FALSE(isFlagTypeName(nullptr));
    // Returns the index of the last '|', or -1 when there is none, so "|a|b|c" gives 4.
    EXPECT_EQ(4, lastBarIndex("|a|b|c"));
    EXPECT_EQ(0, lastBarIndex("|G"));
    EXPECT_EQ(-1, lastBarIndex("plain"));
}

TEST_F(ObjectCTest, BlockRoundTripAndCopiesByClusterKind) {
    new MaterialX(&scene, "defaultMtl");
    new MaterialX(&scene, "Cloth");
    TestCluster* flag = cluster("Banner");
    flag->setClusterType(ClusterType::Flag);
    flag->setMaterial(0, "Cloth", true);
    flag->setPreviewSmoothness(30);
    new UnitBox(&scene, "Banner cloth");
    flag->addMemberByName("Banner cloth");
    // The written block carries the cluster type, the smoothness with six decimals, the material
    // stack and one object line per member.
    std::string text = blockText(*flag);
    EXPECT_NE(std::string::npos, text.find("clusterType \"Flag\"\n"));
    EXPECT_NE(std::string::npos, text.find("smoothnessPreview 30.000000\n"));
    EXPECT_NE(std::string::npos, text.find("begin MaterialStack 0"));
    EXPECT_NE(std::string::npos, text.find("object \"Banner cloth\"\n"));

    SceneX other;
    new MaterialX(&other, "Cloth");
    // Reading into a scene that has Cloth but no defaultMtl still writes back identical text.
    ASSERT_EQ(0, readInto(other, text));
    auto* read = static_cast<ObjectC*>(other.findObject("Banner"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(text, blockText(*read));

    // Clusters of kind 1 copy through the cluster factory.
    SceneX target;
    // The copy goes through the registered factory and also brings Cloth into the target scene.
    SceneMember* copy = copyMemberInto(target, *flag, 3);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("ObjectC-TestCluster", copy->className());
    EXPECT_NE(nullptr, target.findMaterial("Cloth"));
    flag->setClusterType(ClusterType::None);
    SceneX none;
    // With type None no cluster class applies, and no copy is made.
    EXPECT_EQ(nullptr, copyMemberInto(none, *flag, 3));
}

}  // namespace
