/*
 * Tests the behaviour of the Object base class, mostly through ObjectP members and a minimal
 * counting subclass in a fresh SceneX. The tests cover default values, the per-level port names,
 * how the hard shading angle is written and read back, which setters push settings, coordinate
 * scaling, and the fragment and animation-unit rules. They also cover material stacks, what
 * copyFrom takes and keeps, shared ownership of the displacement image, warp commits, and the
 * element transforms applied one quad at a time. Members are created with new inside the scene,
 * and deleteMember is used where a test needs to see one go.
 */
#include "scene/model/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geometry/keyword_text.h"
#include "scene/model/group.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/object_ports.h"
#include "scene/model/sampled_image.h"
#include "scene/object_test_support.h"
#include "test_support/member_classes.h"

namespace {

// A plain object that counts its settings pushes.
class CountingObject : public Object {
public:
    // The smallest concrete Object: it answers the class, keyword and write-mark hooks, and
    // replaces pushSettings with a counter so tests can see which setters push.
    CountingObject(Scene* scene, const char* name) : Object(scene, name) {}
    const char* className() const override { return "CountingObject"; }
    const KeywordTable& commandTable() const override { return Object::keywords(); }
    void markForWrite() override { setWriteMark(true); }
    // Counts the calls instead of forwarding settings to the ports, so the ports keep their first
    // settings.
    void pushSettings() override { ++pushes; }

    int pushes = 0;
};

class ObjectTest : public ::testing::Test {
protected:
    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(ObjectTest, NewObjectHasTheDefaults) {
    CountingObject object(&scene, "Plain");
    // Every level has its own smoothness default, and every port named below exists as soon as the
    // object is built.
    EXPECT_EQ(0x88u, object.optionWord());
    EXPECT_DOUBLE_EQ(40.0, object.hardShadingAngle());
    EXPECT_DOUBLE_EQ(100.0, object.smoothness(DetailLevel::Preview2D));
    EXPECT_DOUBLE_EQ(20.0, object.smoothness(DetailLevel::Preview));
    EXPECT_DOUBLE_EQ(50.0, object.smoothness(DetailLevel::Render));
    EXPECT_DOUBLE_EQ(1.0, object.visibility());
    EXPECT_EQ(0u, object.changeFlags());
    EXPECT_EQ(ObjectKind::Plain, object.kind());
    for (const char* port :
         {"Preview2DBounds", "PreviewBounds", "RenderBounds", "RenderDisplayGeometry",
          "PreviewWorldVertex", "RenderWorldNormal", "Preview2DGradients"})
        EXPECT_NE(nullptr, object.findPort(port)) << port;
}

TEST_F(ObjectTest, EachLevelsPortIsTheOneItsNameFinds) {
    CountingObject object(&scene, "Plain");
    // 15 ports: 3 detail levels times 5 port kinds, each named as the level prefix followed by the
    // kind.
    EXPECT_EQ(15, object.portCount());
    const struct {
        DetailLevel level;
        const char* prefix;
    } levels[] = {{DetailLevel::Preview, "Preview"},
                  {DetailLevel::Render, "Render"},
                  {DetailLevel::Preview2D, "Preview2D"}};
    for (const auto& row : levels) {
        SCOPED_TRACE(row.prefix);
        const std::string p = row.prefix;
        const std::pair<OutputPort*, std::string> ports[] = {
            {object.boundsPort(row.level), p + "Bounds"},
            {object.displayGeometryPort(row.level), p + "DisplayGeometry"},
            {object.worldVertexPort(row.level), p + "WorldVertex"},
            {object.worldNormalPort(row.level), p + "WorldNormal"},
            {object.gradientsPort(row.level), p + "Gradients"}};
        for (const auto& [port, name] : ports) {
            ASSERT_NE(nullptr, port) << name;
            EXPECT_EQ(name, port->name());
            EXPECT_EQ(port, object.findPort(name.c_str()));
        }
    }
}

TEST_F(ObjectTest, WritesTheHardShadingAngleAfterTheNodeLines) {
    CountingObject object(&scene, "Plain");
    // The line right after the node's last line ("parent"), indented alike.
    auto lineAfterParent = [](const std::string& text) {
        // The searched text `parent "root"` plus its newline is 14 characters, which is why the
        // search skips 14 past the match before it skips the indentation. Missing text yields an
        // empty string.
        size_t start = text.find("parent \"root\"\n");
        if (start == std::string::npos) return std::string();
        start = text.find_first_not_of(' ', start + 14);
        return text.substr(start, text.find('\n', start) - start);
    };
    EXPECT_EQ("hardShadingAngle 40.000000", lineAfterParent(blockText(object)));
    object.setHardShadingAngle(-3, false);
    // A negative angle is written back as -1.0, in a format other than the one used for positive
    // angles.
    EXPECT_EQ("hardShadingAngle -1.0", lineAfterParent(blockText(object)));
}

TEST_F(ObjectTest, EveryObjectReadsItsAngleBack) {
    // readSceneText returns 0 on success; both object classes accept the hardShadingAngle keyword.
    ASSERT_EQ(0, readSceneText(scene,
                               "begin ObjectX name \"X\" hardShadingAngle 12.5 end ObjectX "
                               "begin ObjectP name \"P\" hardShadingAngle 7 end ObjectP"));
    ASSERT_NE(nullptr, scene.findObject("X"));
    EXPECT_DOUBLE_EQ(12.5, scene.findObject("X")->hardShadingAngle());
    EXPECT_DOUBLE_EQ(7, scene.findObject("P")->hardShadingAngle());
}

TEST_F(ObjectTest, NewObjectsTakeTheDefaultAngle) {
    // The default is a global read when an object is built, so the test restores 40 right away.
    // The object built in between keeps 25.
    setDefaultHardShadingAngle(25.0);
    CountingObject object(&scene, "Plain");
    setDefaultHardShadingAngle(40.0);
    EXPECT_DOUBLE_EQ(25.0, object.hardShadingAngle());
}

TEST_F(ObjectTest, PreviewSmoothnessCarriesPreview2D) {
    CountingObject object(&scene, "Plain");
    // The Preview setter also sets Preview2D, and it pushes only when the value changes, so the
    // second call with 30 adds no push.
    object.setPreviewSmoothness(30);
    EXPECT_DOUBLE_EQ(30, object.smoothness(DetailLevel::Preview));
    EXPECT_DOUBLE_EQ(30, object.smoothness(DetailLevel::Preview2D));
    EXPECT_EQ(1, object.pushes);
    object.setPreviewSmoothness(30);
    EXPECT_EQ(1, object.pushes);
    // The test expects Preview2D to stay at 30 here and expects no push from this call: the count
    // reaches 2 only with the Render setter.
    object.setPreview2DSmoothness(70);
    EXPECT_DOUBLE_EQ(30, object.smoothness(DetailLevel::Preview2D));
    object.setRenderSmoothness(60);
    EXPECT_EQ(2, object.pushes);
}

TEST_F(ObjectTest, ScaledCoordinates) {
    CountingObject object(&scene, "Plain");
    // Without the coordinate scale in use, coordinates pass through unchanged.
    EXPECT_DOUBLE_EQ(5, object.toScaledX(5));
    object.setUsesCoordinateScale(true);
    object.setCoordinateOffset(Vector3D(1, 1, 0));
    object.setCoordinateScale(Vector3D(2, 4, 1));
    // Traced values: 5 / 2 - 1 = 1.5 for x and 8 / 4 - 1 = 1 for y.
    EXPECT_DOUBLE_EQ(1.5, object.toScaledX(5));
    EXPECT_DOUBLE_EQ(1.0, object.toScaledY(8));
    object.setCoordinateScale(Vector3D(0.000001, 1, 1));
    // A scale as small as 1e-6 acts as 1, giving 5 / 1 - 1 = 4.
    EXPECT_DOUBLE_EQ(4, object.toScaledX(5));
}

TEST_F(ObjectTest, FragmentOptionsAreReadNotWritten) {
    ASSERT_EQ(0, readSceneText(scene,
                               "begin ObjectP name \"F\" is_fragment 1 "
                               "animate_fragments off has_fragments on end ObjectP"));
    Object* object = scene.findObject("F");
    ASSERT_NE(nullptr, object);
    // The fragment options are set from the text, but the written block contains no fragment
    // keyword, so they do not survive a write and read.
    EXPECT_EQ(0x08u | kObjectIsFragment | kObjectHasFragments, object->optionWord());
    EXPECT_EQ(std::string::npos, blockText(*object).find("fragment"));
}

TEST_F(ObjectTest, ShownAsUnitFollowsTheFragmentRules) {
    auto* parent = new ObjectP(&scene, "Parent");
    auto* fragment = new ObjectP(&scene, "Fragment");
    fragment->setParentByName("Parent");
    fragment->setOption(kObjectIsFragment, true);
    // A fragment counts as shown as a unit while its parent animates fragments. Turning that off
    // moves the unit status to the parent.
    EXPECT_TRUE(fragment->isShownAsUnit());  // the parent animates fragments
    parent->setOption(kObjectAnimateFragments, false);
    EXPECT_FALSE(fragment->isShownAsUnit());
    EXPECT_TRUE(parent->isShownAsUnit());
    parent->setOption(kObjectHasFragments, true);
    EXPECT_TRUE(parent->isShownAsUnit());
    parent->setOption(kObjectAnimateFragments, true);
    // A parent that has fragments and animates them is not shown as a unit.
    EXPECT_FALSE(parent->isShownAsUnit());
}

TEST_F(ObjectTest, AnimationUnits) {
    auto* top = new ObjectP(&scene, "Top");
    auto* child = new ObjectP(&scene, "Child");
    child->setParentByName("Top");
    // A top-level object is an animation unit and its plain child is not.
    EXPECT_TRUE(top->isAnimationUnit());
    EXPECT_FALSE(child->isAnimationUnit());

    // The characters of a text block move as units under their group.
    auto* group = createNullPrimitive(&scene, "Group", 1);
    auto* letter = new ObjectP(&scene, "Letter");
    letter->setParentByName("Group");
    EXPECT_FALSE(group->isAnimationUnit());
    EXPECT_TRUE(letter->isAnimationUnit());

    // The fragments of an object that animates them.
    top->setOption(kObjectHasFragments, true);
    child->setOption(kObjectIsFragment, true);
    EXPECT_FALSE(top->isAnimationUnit());
    // Once Top has fragments and Child is a fragment, the status flips: the fragment is the unit
    // and its parent is not.
    EXPECT_TRUE(child->isAnimationUnit());
}

TEST_F(ObjectTest, TopAncestors) {
    auto* top = new ObjectP(&scene, "Top");
    auto* child = new ObjectP(&scene, "Child");
    child->setParentByName("Top");
    EXPECT_EQ(top, topAncestor(child));
    // The root is its own top ancestor.
    EXPECT_EQ(scene.root(), topAncestor(scene.root()));
    EXPECT_TRUE(isTopLevelPrimitive(top));
    EXPECT_FALSE(isTopLevelPrimitive(child));
}

TEST_F(ObjectTest, MaterialStacksAreCreatedUpToThePart) {
    auto* object = new ObjectP(&scene, "Cube");
    // Parts 6 and -1 are out of range for this object, and asking for them with creation on gives
    // null.
    EXPECT_EQ(nullptr, object->materialStack(6, true));
    EXPECT_EQ(nullptr, object->materialStack(-1, true));
    MaterialStack* third = object->materialStack(3, true);
    ASSERT_NE(nullptr, third);
    // Asking for part 3 fills the list up to and including it, so it holds entries 0 to 3. Each of
    // parts 1 to 3 gets one default item.
    ASSERT_EQ(4, object->materialAssignments(true)->count);
    for (int part = 1; part <= 3; ++part) {
        const MaterialStack& stack = (*object->materialAssignments(true))[part];
        ASSERT_EQ(1, stack.itemCount());
        EXPECT_STREQ("defaultMtl", stack.getItem(0)->materialHandle.name());
    }
    // The list chosen by false is separate and still empty.
    EXPECT_EQ(0, object->materialAssignments(false)->count);
    object->materialStack(0, false)->appendItem();
    // After one item is appended to that stack, the largest layer count is 2.
    EXPECT_EQ(2, object->maxLayerCount());
}

TEST_F(ObjectTest, CopyFromKeepsTheTargetsOwnState) {
    auto* source = new ObjectP(&scene, "Source");
    source->setPreviewSmoothness(33);
    source->setOption(kObjectHasFragments, true);
    source->setDisplacementAmount(2);
    source->transform().setTranslate(Vector3D(1, 2, 3));
    auto* target = new ObjectP(&scene, "Target");
    target->setUsesCoordinateScale(true);
    WarpInstance warp;
    target->addWarpInstance(warp);
    target->clearChangeFlags(~0u);
    target->addChangeFlags(0x40);
    // copyFrom takes smoothness, options, displacement and transform from the source. It keeps the
    // target's coordinate-scale use, its warp list and its change flags.
    target->copyFrom(*source);
    EXPECT_DOUBLE_EQ(33, target->smoothness(DetailLevel::Preview));
    EXPECT_TRUE(target->hasOption(kObjectHasFragments));
    EXPECT_DOUBLE_EQ(2, target->displacementAmount());
    EXPECT_DOUBLE_EQ(2, target->transform().translate().y);
    EXPECT_TRUE(target->usesCoordinateScale());
    EXPECT_EQ(1, target->warpInstances().count);
    EXPECT_EQ(0x40u, target->changeFlags());
}

TEST_F(ObjectTest, DisplacementImageOutlivesTheObjectThatSetIt) {
    auto image = std::make_shared<FlatImage>(1, 1, 1, 1);
    std::weak_ptr<FlatImage> watch = image;
    auto* source = new ObjectP(&scene, "Source");
    source->setDisplacementImage(image);
    image.reset();
    auto* copy = new ObjectP(&scene, "Copy");
    copy->copyFrom(*source);
    // copyFrom shares the image rather than dropping it: it lives on after its setter and the
    // caller's pointer are gone, and is released only when the last holder, the copy, is deleted.
    deleteMember(source);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(4, copy->displacementImage()->width());
    deleteMember(copy);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ObjectTest, WarpCommitRaisesItsFlagOnlyWithWarps) {
    CountingObject object(&scene, "Plain");
    // Committing an empty warp list still pushes settings but raises no warp flag. Both commits
    // count as pushes, hence 2.
    object.commitWarpInstances();
    EXPECT_FALSE(object.hasChangeFlags(kChangeWarps));
    object.addWarpInstance(WarpInstance());
    object.commitWarpInstances();
    EXPECT_TRUE(object.hasChangeFlags(kChangeWarps));
    EXPECT_EQ(2, object.pushes);
}

TEST_F(ObjectTest, ReferencedMembersInBothOrders) {
    new ObjectP(&scene, "A");
    new ObjectP(&scene, "B");
    new ObjectP(&scene, "C");
    scene.findObject("B")->setParentByName("A");
    scene.findObject("C")->setParentByName("B");
    auto names = [&](bool childrenFirst) {
        GrowArray<NameHandle> list;
        scene.findObject("A")->collectReferencedMembers(list, childrenFirst);
        std::string out;
        for (const NameHandle& h : list) out += h.name();
        return out;
    };
    // Only the members below A are listed, not A itself. childrenFirst puts the deepest one first.
    EXPECT_EQ("BC", names(false));
    EXPECT_EQ("CB", names(true));
}

}  // namespace

TEST_F(ObjectTest, ElementTransformMovesEveryVertexOnce) {
    // Two flat quads sharing the corners 1 and 4; a third sharing 2 and 3 with the second.
    PackedObjDB strip = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {3, 0, 0}, {3, 1, 0}},
        {{0, 1, 4, 5}, {1, 2, 3, 4}, {2, 6, 7, 3}});
    auto* object = new ObjectP(&scene, "Strip", strip);
    Matrix4x4 move, turn;
    setTranslation(move, 10, 0, 0);
    // The 90-degree turn moves a +z normal onto the y axis. A vertex shared by two quads must be
    // turned once, or its normal would be turned twice.
    turn.setEulerRotation(90, 0, 0);  // +z normals turn to a y axis once; twice would flip them
    object->setElementMatrix(move);
    object->setElementNormalMatrix(turn);
    // Shared corners move once, so every x lands in [10, 13]. The bounds of quad 0 go from 0–1 to
    // 10–11, and those of quad 2 end at 13.
    ASSERT_TRUE(object->transformElements());
    PackedObjDB* mesh = object->baseGeometry(DetailLevel::Render);
    ASSERT_EQ(8, mesh->vertices().count);
    for (const PackedVertex& v : mesh->vertices()) {
        EXPECT_GE(v.px, 10.0f);
        EXPECT_LE(v.px, 13.0f);
        EXPECT_NEAR(0.0, v.nz, 1e-6);
        EXPECT_NEAR(1.0, std::abs(v.ny), 1e-6);
    }
    ASSERT_EQ(3, object->elementBounds().count);
    EXPECT_EQ(10.0, object->elementBounds()[0].minX);
    EXPECT_EQ(11.0, object->elementBounds()[0].maxX);
    EXPECT_EQ(13.0, object->elementBounds()[2].maxX);

    // Step by step, with the caller's marks: a marked corner stays, the other corners of the
    // first quad (0, 1, 4, 5) move again and are marked.
    GrowArray<uint8_t> moved;
    // Only vertex 1 is marked beforehand.
    for (int i = 0; i < mesh->vertices().count; ++i) moved.append(i == 1 ? 1 : 0);
    // Transforming quad 0 again skips the marked vertex 1 (it stays at 11) and moves 0 and 4 by
    // another 10, to 20 and 21. Vertex 5 is marked as moved, while vertex 2 lies outside quad 0
    // and stays unmarked.
    object->transformElement(*mesh, 0, moved);
    EXPECT_EQ(11.0f, mesh->vertices()[1].px);
    EXPECT_EQ(20.0f, mesh->vertices()[0].px);
    EXPECT_EQ(21.0f, mesh->vertices()[4].px);
    EXPECT_EQ(1, moved[5]);
    EXPECT_EQ(0, moved[2]);
    // The bounds of quad 0 are recomputed from its current corners, so the max x is 21.
    EXPECT_EQ(21.0, object->elementBounds()[0].maxX);
    mesh->clearTriangles();
    mesh->appendTriangle(TriangleRecord{{2, 6, 7}, 2});
    // The triangle 2, 6, 7 sits at x = 12, 13 and 13 after the first pass, so its single stored
    // bound spans 12 to 13.
    object->storeTriangleBounds(*mesh, 0);
    ASSERT_EQ(1, object->triangleBounds().count);
    EXPECT_EQ(12.0, object->triangleBounds()[0].minX);
    EXPECT_EQ(13.0, object->triangleBounds()[0].maxX);

    // The placement travels with a copy.
    auto* copy = new ObjectP(&scene, "Copy", *object);
    // Element 12 of the copied matrix holds the x translation of 10.
    EXPECT_EQ(10.0, copy->elementMatrix()[12]);
    EXPECT_EQ(3, copy->elementBounds().count);
}

TEST_F(ObjectTest, SmallQueries) {
    new Group(&scene, "|VIVID_GROUP7");
    auto* parent = new ObjectP(&scene, "Parent", boxMesh({-1, -1, -1}, {1, 1, 1}));
    auto* plain = new ObjectP(&scene, "Plain");
    auto* fragment = new ObjectP(&scene, "Fragment");
    plain->setParentByName("Parent");
    fragment->setParentByName("Parent");
    fragment->setOption(kObjectIsFragment, true);
    parent->setParentByName("|VIVID_GROUP7");
    // The group number is taken from the end of the parent group's name, giving 7. It is 0 when
    // the parent is an object rather than such a group.
    EXPECT_EQ(7, parent->parentGroupNumber());
    EXPECT_EQ(0, plain->parentGroupNumber());

    // Only children marked as fragments are removed, so the plain child stays at index 0.
    parent->removeFragmentChildren();
    ASSERT_EQ(1, parent->childCount(false));
    EXPECT_EQ(plain, parent->childAt(0));

    // A segment along z at x = 0 passes through the box from -1 to 1, while the segment at x = 3
    // misses it.
    EXPECT_TRUE(parent->hitsSegment({0, 0, 5}, {0, 0, -5}));
    EXPECT_FALSE(parent->hitsSegment({3, 0, 5}, {3, 0, -5}));

    GrowArray<WarpInstance> warps;
    warps.append(WarpInstance());
    warps.append(WarpInstance());
    // The list is replaced as a whole, so the count is that of the new list.
    parent->replaceWarpInstances(warps);
    EXPECT_EQ(2, parent->warpInstances().count);
    EXPECT_EQ(0, parent->allMappingFlags());
}
