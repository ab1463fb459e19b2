/*
 * Tests SceneX: lookup of members filed by kind, unique and duplicate naming, the member factory
 * reached through keyword text, teardown, purge, keyword commands, copies between scenes, and list
 * helpers. Small Object and Material subclasses count their destructions in file-level counters,
 * so tests can show each member was deleted exactly once. SetUp resets only destroyed; the tests
 * that use the other counters reset them themselves. runOnScene feeds text to a MemCmdIO aimed at
 * the scene until the stream closes or a command fails.
 */
#include "scene/model/scene_x.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "core/mem_cmd_io.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/material.h"
#include "scene/model/group.h"
#include "scene/model/member_factory.h"
#include "scene/model/object_p.h"
#include "test_support/member_classes.h"

namespace {

// Counted by MaterialUser and OddMaterial destructors, and reset in SceneXTest::SetUp.
int destroyed = 0;

// An object that references one material, as objects do through their
// material stacks, and counts its destructions.
class MaterialUser : public Object {
public:
    // Holds a name handle in the scene's name table, so it refers to a material by name whether or
    // not one is filed there.
    MaterialUser(Scene* scene, const char* name, const char* material)
        : Object(scene, name), material_(&scene->nameTable(), material) {}
    ~MaterialUser() override { ++destroyed; }
    const char* className() const override { return "MaterialUser"; }
    const KeywordTable& commandTable() const override { return DAGNode::keywords(); }
    // Marking spreads to the referenced member, which is how the purge sees "Used" as in use. When
    // no member bears the name, as with "none", only this object is marked.
    void markForWrite() override {
        setWriteMark(true);
        if (SceneMember* m = memberOf(material_)) m->markForWrite();
    }

private:
    NameHandle material_;
};

// What the deletions of a scene's nodes found left of the lists a deletion
// searches: the most handles the Root still listed, the most members still
// selected, and how many nodes still had a parent or children.
struct TeardownWatch {
    int deleted = 0;
    int rootChildren = 0;
    int selected = 0;
    int linked = 0;
};
TeardownWatch watch;

class WatchedNode : public Object {
public:
    WatchedNode(Scene* scene, const char* name) : Object(scene, name) {}
    // Samples the lists at each deletion and keeps the maxima over all deletions, so a single late
    // deletion that still sees a list shows up.
    ~WatchedNode() override {
        ++watch.deleted;
        watch.rootChildren = std::max(watch.rootChildren, scene()->root()->childCount(false));
        watch.selected = std::max(watch.selected, scene()->selectionCount());
        if (parent() != nullptr || childCount(false) > 0) ++watch.linked;
    }
    const char* className() const override { return "WatchedNode"; }
    const KeywordTable& commandTable() const override { return DAGNode::keywords(); }
    void markForWrite() override { setWriteMark(true); }
};

// A material of a class that the purge does not know by name.
class OddMaterial : public Material {
public:
    OddMaterial(Scene* scene, const char* name) : Material(scene, name) {}
    ~OddMaterial() override { ++destroyed; }
    const char* className() const override { return "GradientX"; }
    const KeywordTable& commandTable() const override { return SceneMember::keywords(); }
    void markForWrite() override { setWriteMark(true); }
};

// Walks the table with first and next and keeps only entries that have a member, so names held
// only by handles are left out.
std::set<std::string> namesWithMembers(NameTable& table) {
    std::set<std::string> names;
    for (NameEntry* e = table.first(); e != nullptr; e = table.next())
        if (e->value != nullptr) names.insert(e->name);
    return names;
}

// Copies the bytes alone, with no terminator.
MemoryBlock blockOf(const std::string& text) {
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    return block;
}

// Runs keyword text with the scene as the stream's target.
int runOnScene(SceneX& scene, const std::string& text, MemoryBlock* output = nullptr) {
    MemoryBlock input = blockOf(text);
    MemCmdIO io(&scene);
    io.setInput(&input, 0);
    // Output is attached only when asked for, so a run without it is a stream that only reads.
    if (output != nullptr) io.setOutput(output, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result;
}

// A time base that counts its destructions.
int timeBasesDeleted = 0;

class CountedTimeBase : public AnimGlobals {
public:
    using AnimGlobals::AnimGlobals;
    ~CountedTimeBase() override { ++timeBasesDeleted; }
};

class SceneXTest : public ::testing::Test {
protected:
    // Only destroyed is reset here; watch and timeBasesDeleted are reset by the tests that read
    // them.
    void SetUp() override { destroyed = 0; }

    // Constructed before the scene and destroyed after it.
    MemberClassesRegistered registered;
    SceneX scene;
};

}  // namespace

// A fresh scene names only its root and time base, lists no members and selects nothing. Its
// content bounds are inverted, with min 1e20 above max -1e20, so the first point added sets both
// ends.
TEST_F(SceneXTest, NewSceneHoldsItsRootAndTimeBaseOnly) {
    EXPECT_STREQ("scene", scene.name());
    EXPECT_EQ((std::set<std::string>{"root", "Animation Globals"}),
              namesWithMembers(scene.nameTable()));
    ASSERT_NE(nullptr, scene.root());
    EXPECT_EQ(MemberType::Root, scene.root()->memberType());
    EXPECT_EQ(0, scene.root()->childCount(false));
    ASSERT_NE(nullptr, scene.timeBase());
    EXPECT_STREQ("Animation Globals", scene.timeBase()->name());
    EXPECT_FALSE(scene.timeBase()->isModified());
    for (int l = 0; l < kMemberListCount; ++l)
        EXPECT_EQ(0, scene.count(static_cast<MemberList>(l))) << "list " << l;
    EXPECT_EQ(0, scene.selectionCount());
    Box3D empty = scene.contentBounds();
    EXPECT_EQ(1e20, empty.minX);
    EXPECT_EQ(-1e20, empty.maxX);
}

// Each find looks only in its own kind's list. Names match case-sensitively, so "cube" is -1.
// Deleting an object removes it from both its list and its name.
TEST_F(SceneXTest, MembersAreFiledByType) {
    auto* object = new ObjectP(&scene, "Cube");
    auto* group = new Group(&scene, "G");
    auto* material = new MaterialX(&scene, "M");
    EXPECT_EQ(object, scene.findObject("Cube"));
    EXPECT_EQ(object, scene.objectAt(0));
    EXPECT_EQ(group, scene.findGroup("G"));
    EXPECT_EQ(material, scene.findMaterial("M"));
    // Finds answer only for their own kind.
    EXPECT_EQ(nullptr, scene.findObject("G"));
    EXPECT_EQ(nullptr, scene.findMaterial("Cube"));
    EXPECT_EQ(nullptr, scene.findObject("nobody"));
    EXPECT_EQ(0, scene.indexOfObject("Cube"));
    EXPECT_EQ(-1, scene.indexOfObject("cube"));
    delete object;
    EXPECT_EQ(0, scene.objectCount());
    EXPECT_EQ(nullptr, scene.findObject("Cube"));
}

// A number is always appended, even to a free name: "Cube" becomes "Cube.1". The new number is one
// past the highest existing number for the same base, compared case-insensitively, so "light" and
// "light.2" both give light.3 after "LIGHT.2". A trailing ".7" is replaced, while digits with no
// dot, as in "Cube7", stay part of the base.
TEST_F(SceneXTest, UniqueNames) {
    new ObjectP(&scene, "light.1");
    new ObjectP(&scene, "LIGHT.2");
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"light", "light.3"},
        {"Cube", "Cube.1"},
        {"Cube7", "Cube7.1"},
        {"Cube.7", "Cube.1"},
        {"", "1"},
        {"123", "123.1"},
        {"x5", "x5.1"},
        {"|hidden", "|hidden.1"},
        {"light.2", "light.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        scene.makeUniqueName(name);
        EXPECT_EQ(c.expected, name);
    }
}

// The base is cut to keep names within 255 characters. 253 a's plus ".2" makes 255. For the
// duplicate, the trailing digits go and the b's are cut to 237, so 237 + 16 + 2 = 255.
TEST_F(SceneXTest, UniqueNamesOfLongNamesKeepToTheLimit) {
    std::string longName(255, 'a');
    new ObjectP(&scene, (std::string(253, 'a') + ".1").c_str());
    std::string name = longName;
    scene.makeUniqueName(name);
    EXPECT_EQ(std::string(253, 'a') + ".2", name);

    std::string duplicate = std::string(250, 'b') + "12345";
    scene.makeDuplicateName(duplicate);
    EXPECT_EQ(255u, duplicate.size());
    EXPECT_EQ(std::string(237, 'b') + "_DUPLICATE_FOUND.1", duplicate);
}

// Both objects get temporary names "object" followed by a number from one shared counter, the
// second higher than the first; substr(6) skips "object".
TEST_F(SceneXTest, FactoryNumbersTemporaryNamesFromOneCounter) {
    ASSERT_EQ(0, runOnScene(scene, "begin ObjectP end ObjectP begin ObjectP end ObjectP"));
    ASSERT_EQ(2, scene.objectCount());
    std::string first = scene.objectAt(0)->name();
    std::string second = scene.objectAt(1)->name();
    ASSERT_EQ(0u, first.rfind("object", 0));
    ASSERT_EQ(0u, second.rfind("object", 0));
    EXPECT_LT(std::stoi(first.substr(6)), std::stoi(second.substr(6)));
}

// Each refusal returns -1 and leaves an error message naming SceneX, and creates no object.
TEST_F(SceneXTest, FactoryRefusesUnknownClasses) {
    const char* const refused[] = {"begin Nonsense", "begin ObjectC-Other", "begin SceneX"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(-1, runOnScene(scene, text));
        EXPECT_EQ(0u,
                  std::string(commandMessage())
                      .rfind("Error processing scene command <<begin>> for class <<SceneX>>", 0));
    }
    EXPECT_EQ(0, scene.objectCount());
}

TEST_F(SceneXTest, TemporaryNameNeverTakesAMembersName) {
    // Takes the name the next temporary name would have. Reading must neither rename nor replace
    // the member that already holds it.
    int next = nextCreationNumber() + 1;
    std::string taken = "object" + std::to_string(next);
    auto* existing = new ObjectP(&scene, taken.c_str());
    ASSERT_EQ(0, runOnScene(scene, "begin ObjectP name \"Read\" end ObjectP"));
    EXPECT_STREQ(taken.c_str(), existing->name());
    EXPECT_EQ(existing, scene.findObject(taken.c_str()));
    EXPECT_NE(nullptr, scene.findObject("Read"));
}

// A factory material gets a "material" name made unique with a dot suffix.
TEST_F(SceneXTest, FactoryMakesProfileAndMaterialNamesUnique) {
    ASSERT_EQ(0, runOnScene(scene, "begin MaterialX end MaterialX begin ProfileI end ProfileI"));
    ASSERT_EQ(1, scene.materialCount());
    ASSERT_EQ(1, scene.profileCount());
    std::string material = scene.materialAt(0)->name();
    EXPECT_EQ(0u, material.rfind("material", 0));
    EXPECT_NE(std::string::npos, material.find('.'));
    EXPECT_STREQ("ProfileI", scene.profileAt(0)->className());
}

// The same pointer is listed three times, yet the destructor runs once.
TEST_F(SceneXTest, DestroyingDeletesAnObjectListedSeveralTimesOnce) {
    {
        SceneX doomed;
        auto* user = new MaterialUser(&doomed, "Twice", "none");
        doomed.insertMember(user, 0);
        doomed.insertMember(user, -1);
        EXPECT_EQ(3, doomed.objectCount());
    }
    EXPECT_EQ(1, destroyed);
}

// Four members plus four extra listings make 8 entries, and exactly 4 deletions.
TEST_F(SceneXTest, DestroyingDeletesEachOfSeveralRepeatedObjectsOnce) {
    // Two members repeated among members listed once: every member goes
    // exactly once (a double delete crashes or is caught by the memory
    // checker; a single member dropped with the repeats leaks).
    {
        SceneX doomed;
        auto* first = new MaterialUser(&doomed, "First", "none");
        new MaterialUser(&doomed, "Once", "none");
        auto* second = new MaterialUser(&doomed, "Second", "none");
        new MaterialUser(&doomed, "Last", "none");
        doomed.insertMember(second, 0);
        doomed.insertMember(first, 1);
        doomed.insertMember(second, -1);
        doomed.insertMember(first, 3);
        ASSERT_EQ(8, doomed.objectCount());
    }
    EXPECT_EQ(4, destroyed);
}

TEST_F(SceneXTest, DestroyingDeletesEveryNodeWithoutListsLeftToSearch) {
    // A node deleted on its own searches its parent's child list and the
    // selection, and moves its children to its parent: for a whole scene
    // that made the time grow with the square of the member count. Here
    // every node's deletion finds those lists empty, whatever the scene
    // holds: 600 nodes under the Root, chains three deep under a group,
    // every node selected.
    watch = TeardownWatch();
    int made = 0;
    {
        SceneX doomed;
        new Group(&doomed, "Rig");
        for (int i = 0; i < 600; ++i) {
            const std::string name = "Node" + std::to_string(i);
            auto* node = new WatchedNode(&doomed, name.c_str());
            ++made;
            // Every third node goes under Rig and the node after it under that one, giving chains
            // Rig, Node(i-1), Node(i): 200 under Rig, 200 one level lower, and 200 directly under
            // the Root.
            if (i % 3 == 1) node->setParentByName("Rig");
            if (i % 3 == 2) node->setParentByName(("Node" + std::to_string(i - 1)).c_str());
            doomed.addToSelection(node, 1, false, false);
        }
        ASSERT_EQ(600, doomed.selectionCount());
        // The Root holds Rig plus 200 nodes, hence the minus 1.
        ASSERT_EQ(200, doomed.root()->childCount(false) - 1);
        ASSERT_EQ(1, doomed.findObject("Node1")->childCount(false));
    }
    EXPECT_EQ(made, watch.deleted);
    EXPECT_EQ(0, watch.rootChildren);
    EXPECT_EQ(0, watch.selected);
    EXPECT_EQ(0, watch.linked);
}

// The purge keeps members that are referenced, '|' names, and members set to always write. It
// deletes the rest, OddMaterial included, which is why destroyed becomes 1. A style used by an
// extruded object is kept, and so is its bevel profile, while the unreferenced profile goes.
TEST_F(SceneXTest, PurgeDeletesWhatNothingReferences) {
    new MaterialX(&scene, "Used");
    new MaterialX(&scene, "Unused");
    new MaterialX(&scene, "|Hidden");
    auto* always = new MaterialX(&scene, "Always");
    always->setAlwaysWrite(true);
    new OddMaterial(&scene, "Odd");
    new MaterialUser(&scene, "User", "Used");
    // A style referenced by an extruded object keeps its bevel profile.
    auto* style = new ObjectXStyle(&scene, "Style", 15);
    new ProfileL(&scene, "Bevel");
    new ProfileL(&scene, "Spare");
    style->setPerimeterProfileByName("Bevel");
    auto* extruded = new ObjectX(&scene, "Ext");
    extruded->setStyleByName("Style");

    EXPECT_TRUE(scene.isMemberInUse(scene.findMaterial("Used")));
    EXPECT_FALSE(scene.isMemberInUse(scene.findMaterial("Unused")));

    scene.purgeUnmarkedMembers(1, true);

    EXPECT_NE(nullptr, scene.findMaterial("Used"));
    EXPECT_NE(nullptr, scene.findMaterial("|Hidden"));
    EXPECT_NE(nullptr, scene.findMaterial("Always"));
    EXPECT_EQ(nullptr, scene.findMaterial("Unused"));
    // A member of an unexpected class is deleted too, not just dropped.
    EXPECT_EQ(nullptr, scene.findMaterial("Odd"));
    EXPECT_EQ(1, destroyed);
    // Used, |Hidden and Always remain; the objects left are User and Ext.
    EXPECT_EQ(3, scene.materialCount());
    EXPECT_NE(nullptr, scene.findObjectStyle("Style"));
    EXPECT_NE(nullptr, scene.findProfile("Bevel"));
    EXPECT_EQ(nullptr, scene.findProfile("Spare"));
    EXPECT_EQ(2, scene.objectCount());
}

// With no output, the name is still set and the other commands still run, but the query is skipped
// with a warning. With output and write-all set, the whole scene is written, its objects included.
TEST_F(SceneXTest, QueryWritesOnlyToAStreamWithOutput) {
    new ObjectP(&scene, "Cube");
    scene.setWriteAll(true);
    // A stream that only reads: the query is skipped, nothing is written.
    EXPECT_EQ(0, runOnScene(scene, "name \"After\" dump ? query"));
    EXPECT_STREQ("After", scene.name());
    EXPECT_EQ(0u, std::string(commandMessage()).rfind("Warning: scene query ignored", 0));

    MemoryBlock output;
    EXPECT_EQ(0, runOnScene(scene, "query", &output));
    std::string written(output.data(), output.size());
    EXPECT_NE(std::string::npos, written.find("begin SceneX"));
    EXPECT_NE(std::string::npos, written.find("begin ObjectP"));
}

TEST_F(SceneXTest, SelectAndDeleteKeywords) {
    auto* group = new Group(&scene, "G");
    auto* a = new ObjectP(&scene, "A");
    auto* b = new ObjectP(&scene, "B");
    a->setParent(group->nameHandle());
    b->setParent(group->nameHandle());
    new ObjectP(&scene, "Other");
    // The primary selection is the first member selected. Selecting an unknown name fails with -1.
    EXPECT_EQ(0, runOnScene(scene, "select G selectToggle Other"));
    ASSERT_EQ(2, scene.selectionCount());
    EXPECT_EQ(group, scene.primarySelection());
    EXPECT_EQ(-1, runOnScene(scene, "select nobody"));
    // Deleting the selected group removes its children A and B, but G itself stays, now childless.
    EXPECT_EQ(0, runOnScene(scene, "select G delete"));
    EXPECT_EQ(0, scene.selectionCount());
    EXPECT_EQ(1, scene.objectCount());
    EXPECT_NE(nullptr, scene.findObject("Other"));
    EXPECT_EQ(group, scene.findGroup("G"));
    EXPECT_EQ(0, group->childCount(false));

    // The alternate table differs only in naming the toggle "toggle".
    const KeywordTable& alternate = SceneX::alternateKeywords();
    // Same count, and "toggle" maps to the same entry as "selectToggle", so only that one name
    // differs.
    EXPECT_EQ(SceneX::keywords().count(), alternate.count());
    EXPECT_EQ(nullptr, alternate.find("selectToggle"));
    ASSERT_NE(nullptr, alternate.find("toggle"));
    EXPECT_EQ(SceneX::keywords().find("selectToggle"), alternate.find("toggle"));
    for (const char* keyword : {"name", "select", "begin", "end", "delete", "query", "?", "dump"})
        EXPECT_EQ(SceneX::keywords().find(keyword), alternate.find(keyword)) << keyword;
}

// Deleting a selected member removes it from the selection, leaving b at index 0.
TEST_F(SceneXTest, DeletedMemberLeavesTheSelection) {
    auto* a = new ObjectP(&scene, "A");
    auto* b = new ObjectP(&scene, "B");
    scene.select(a, 1);
    scene.addToSelection(b, 1, true, true);
    delete a;
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_EQ(b, scene.selectedAt(0));
}

// Only names that are the prefix followed by digits alone count. Path3x and the eleven-digit name
// are not counted, so 12 is the answer; a prefix no name has gives 0.
TEST_F(SceneXTest, HighestNameNumber) {
    new ObjectP(&scene, "Path7");
    new ObjectP(&scene, "Path12");
    new ObjectP(&scene, "Path3x");
    new ObjectP(&scene, "Path99999999999");
    EXPECT_EQ(12, scene.highestNameNumber("Path"));
    EXPECT_EQ(0, scene.highestNameNumber("Nothing"));
}

namespace {

// A material that can be copied into another scene.
class CopiedMaterial : public Material {
public:
    CopiedMaterial(Scene* scene, const char* name) : Material(scene, name) {}
    CopiedMaterial(Scene* scene, const CopiedMaterial& source, int mode)
        : Material(scene, source, mode) {}
    const char* className() const override { return "CopiedMaterial"; }
    const KeywordTable& commandTable() const override { return SceneMember::keywords(); }
    void markForWrite() override { setWriteMark(true); }
};

// A material with one channel that takes the layer map of layer 2.
class LayeredMaterial : public CopiedMaterial {
public:
    using CopiedMaterial::CopiedMaterial;
    // Reports a layer map and uses layer 2 and no other.
    bool hasLayerMap() const override { return true; }
    bool usesLayer(int layer) const override { return layer == 2; }
};

}  // namespace

TEST_F(SceneXTest, CopiedMemberTakesItsNameByCopyMode) {
    SceneX source;
    auto* red = new CopiedMaterial(&source, "Red");
    auto* hidden = new CopiedMaterial(&source, "|Hidden");
    red->setPropagatedValue(0);
    auto* existingRed = new CopiedMaterial(&scene, "Red");

    // Modes 1, 2, 3 and 5 make a taken name unique and file the copy.
    auto* unique = new CopiedMaterial(&scene, *red, 1);
    EXPECT_STREQ("Red.1", unique->name());
    EXPECT_EQ(unique, scene.findMaterial("Red.1"));
    EXPECT_EQ(existingRed, scene.findMaterial("Red"));
    EXPECT_EQ(2, scene.materialCount());
    EXPECT_EQ(0, unique->propagatedValue());

    // Modes 0 and 4 take the name over; the copy is filed only when the name
    // was free.
    {
        // With the name taken, the lookup of "Red" finds the takeover but the count stays 2, so it
        // is not filed. It is deleted inside the block.
        auto* takeover = new CopiedMaterial(&scene, *red, 0);
        EXPECT_EQ(takeover, scene.findMaterial("Red"));
        EXPECT_EQ(2, scene.materialCount());
        delete takeover;
    }
    // A free '|' name is kept.
    auto* hiddenCopy = new CopiedMaterial(&scene, *hidden, 1);
    EXPECT_STREQ("|Hidden", hiddenCopy->name());
    EXPECT_EQ(hiddenCopy, scene.findMaterial("|Hidden"));
    EXPECT_EQ(3, scene.materialCount());
    // A taken '|' name is numbered like any other: two members never share
    // a name entry.
    auto* second = new CopiedMaterial(&scene, *hidden, 2);
    EXPECT_STREQ("|Hidden.1", second->name());
    EXPECT_EQ(hiddenCopy, scene.findMaterial("|Hidden"));
    EXPECT_EQ(4, scene.materialCount());

    // Above 5 only the name is kept: no value, no list.
    SceneX empty;
    // Made in an empty scene: the name is kept but no list holds the copy, so the test deletes it
    // itself.
    auto* nameOnly = new CopiedMaterial(&empty, *red, 6);
    EXPECT_STREQ("Red", nameOnly->name());
    EXPECT_EQ(nullptr, empty.findMaterial("Red"));
    EXPECT_EQ(0, empty.materialCount());
    delete nameOnly;
}

// Names in both scenes count, compared case-insensitively, so ball.2 in the other scene pushes
// this one to Ball.3. With nullptr only this scene counts, giving Ball.2.
TEST_F(SceneXTest, UniqueNameWithAnotherScene) {
    SceneX other;
    new ObjectP(&scene, "Ball.1");
    new ObjectP(&other, "ball.2");
    std::string name = "Ball";
    scene.makeUniqueNameWith(&other, name);
    EXPECT_EQ("Ball.3", name);
    name = "Ball";
    scene.makeUniqueNameWith(nullptr, name);
    EXPECT_EQ("Ball.2", name);
}

// B lies at (3, 0, 1) inside G at (0, 0, 10), so its world point is (3, 0, 11). With A at (-1, 2,
// 0), that gives x from -1 to 3, y from 0 to 2 and z from 0 to 11.
TEST_F(SceneXTest, ContentBoundsUniteObjectsAndLights) {
    auto* a = new ObjectP(&scene, "A");
    a->transform().setTranslate(Vector3D(-1, 2, 0));
    auto* g = new Group(&scene, "G");
    g->transform().setTranslate(Vector3D(0, 0, 10));
    auto* b = new ObjectP(&scene, "B");
    b->transform().setTranslate(Vector3D(3, 0, 1));
    b->linkUnder(g);
    Box3D box = scene.contentBounds();
    EXPECT_DOUBLE_EQ(-1, box.minX);
    EXPECT_DOUBLE_EQ(3, box.maxX);
    EXPECT_DOUBLE_EQ(0, box.minY);
    EXPECT_DOUBLE_EQ(2, box.maxY);
    EXPECT_DOUBLE_EQ(0, box.minZ);
    EXPECT_DOUBLE_EQ(11, box.maxZ);
}

// Parent links in the copy point to the copy's own Rig and root, and transforms are carried over.
TEST_F(SceneXTest, ASceneCopiedFromAnotherKeepsItsMembersAndPlaces) {
    SceneX source("source");
    auto* rig = new Group(&source, "Rig");
    rig->transform().setTranslate(Vector3D(1, 2, 3));
    auto* cube = new ObjectP(&source, "Cube");
    cube->setParentByName("Rig");
    new ObjectP(&source, "Ball");
    SceneX copy("copy", source);
    EXPECT_STREQ("copy", copy.name());
    ASSERT_EQ(2, copy.objectCount());
    ASSERT_NE(nullptr, copy.findGroup("Rig"));
    EXPECT_EQ(copy.findGroup("Rig"), copy.findObject("Cube")->parent());
    EXPECT_EQ(copy.root(), copy.findObject("Ball")->parent());
    EXPECT_DOUBLE_EQ(2, copy.findGroup("Rig")->transform().translate().y);
    // The source is left as it was.
    EXPECT_EQ(rig, cube->parent());
    EXPECT_EQ(2, source.objectCount());
}

TEST_F(SceneXTest, FurtherTimeBasesAreDeletedWithTheScene) {
    // The preset reader reads into a time base of its own in a scratch scene.
    timeBasesDeleted = 0;
    {
        SceneX scratch;
        // More time bases added to the scene leave timeBase() returning the scene's own.
        TimeBase* own = scratch.timeBase();
        new CountedTimeBase(&scratch, "aGlobals");
        // One deleted before the scene leaves the scene's care.
        delete new CountedTimeBase(&scratch, "early");
        EXPECT_EQ(1, timeBasesDeleted);
        EXPECT_EQ(own, scratch.timeBase());
        EXPECT_STREQ("Animation Globals", scratch.timeBase()->name());
    }
    EXPECT_EQ(2, timeBasesDeleted);
}

// The collect call empties found before filling it, so the nullptr put in first is gone. A
// material with no layer map is not collected.
TEST_F(SceneXTest, ListHelpers) {
    // The base material has no channels: no layer maps, no layer in use.
    new CopiedMaterial(&scene, "Plain");
    GrowArray<SceneMember*> found;
    found.append(nullptr);
    scene.collectLayerMapMaterials(found);
    EXPECT_EQ(0, found.count);
    EXPECT_FALSE(scene.anyMaterialUsesLayer(1));
    auto* layered = new LayeredMaterial(&scene, "Layered");
    scene.collectLayerMapMaterials(found);
    ASSERT_EQ(1, found.count);
    EXPECT_EQ(layered, found[0]);
    EXPECT_TRUE(scene.anyMaterialUsesLayer(2));
    EXPECT_FALSE(scene.anyMaterialUsesLayer(1));

    // Tracks are found by the member they animate; warps are cleared.
    auto* cube = new ObjectP(&scene, "Cube");
    auto* track = new AnimTrack(&scene, "Cube_AnimTrack", AnimTrackType::Object);
    track->setTrackNodeByName("Cube");
    // A track is found by the node it animates, not by its own name.
    EXPECT_EQ(track, scene.findTrackOfNode("Cube"));
    EXPECT_EQ(nullptr, scene.findTrackOfNode("Cube_AnimTrack"));
    cube->addWarpInstance(WarpInstance());
    scene.clearAllWarps();
    EXPECT_EQ(0, cube->warpInstances().count);

    // The object list can be emptied without deleting its objects.
    auto* held = new ObjectP(&scene, "Held");
    std::unique_ptr<Object> owner(held);
    std::unique_ptr<Object> cubeOwner(cube);
    // Emptying the list deletes nothing: the unique_ptrs own held and cube from here on and delete
    // them at the end.
    scene.clearObjectList();
    EXPECT_EQ(0, scene.objectCount());
    EXPECT_STREQ("Held", owner->name());

    EXPECT_EQ(0, scene.extraMemberCount());
    EXPECT_EQ(nullptr, scene.findExtraMember("Held"));
}
