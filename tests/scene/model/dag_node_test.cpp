/*
 * Tests DAGNode parenting in a SceneX. New nodes land under the root, and deleting a group relinks
 * its children to the grandparent with their world placement kept. setParent keeps the world
 * matrix, while linkUnder keeps the local transform, and links that would form a cycle are
 * refused. Also covers visibility and solo queries that skip the root, flag keywords, name
 * cleaning and segmentHitsBox. readInto feeds keyword text straight to a member, the same way a
 * block is read from a file.
 */
#include "scene/model/dag_node.h"

#include <gtest/gtest.h>

#include <string>

#include "core/mem_cmd_io.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

class DAGNodeTest : public ::testing::Test {
protected:
    // The helpers add members straight into the fixture's scene, which puts each new node under
    // the root.
    Group* group(const char* name) { return new Group(&scene, name); }
    ObjectP* object(const char* name) { return new ObjectP(&scene, name); }

    MemberClassesRegistered registered;
    SceneX scene;
};

// Compares all 16 elements within 1e-9 and names the index of any element that differs.
void expectMatrixNear(const Matrix4x4& expected, const Matrix4x4& actual) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-9) << "element " << i;
}

// Feeds keyword text to a member as if it were the block being read.
int readInto(CommandEnabler& target, const std::string& text) {
    MemoryBlock block(text.size());
    std::copy(text.begin(), text.end(), block.data());
    // The reader is aimed at the member, so each command is applied to it.
    MemCmdIO io(&target);
    io.setInput(&block, 0);
    int result = 0;
    while (io.isOpen() && result == 0) result = io.readNextCommand();
    return result;
}

}  // namespace

TEST_F(DAGNodeTest, NewGroupIsTheRootsOnlyChild) {
    Group* g = group("G");
    EXPECT_EQ(1, scene.root()->childCount(false));
    EXPECT_EQ(g, scene.root()->childAt(0));
    EXPECT_EQ(scene.root(), g->parent());
    EXPECT_EQ(0, g->childCount(false));
    EXPECT_EQ(DAGNode::kDefaultFlags, g->nodeFlags());
    EXPECT_EQ(4368u, g->nodeFlags());
}

// G is rotated, scaled and translated under a translated Outer. Deleting it must move A and B
// under Outer with their world matrices unchanged.
TEST_F(DAGNodeTest, DeletingAGroupKeepsItsChildrenInPlace) {
    Group* outer = group("Outer");
    outer->transform().setTranslate(Vector3D(0, 5, 0));
    Group* g = group("G");
    g->transform().setTranslate(Vector3D(10, 0, 0));
    g->transform().setRotate(Vector3D(0, 0, 90));
    g->transform().setScale(Vector3D(2, 2, 2));
    ASSERT_EQ(0, g->setParent(outer->nameHandle()));
    ObjectP* a = object("A");
    ObjectP* b = object("B");
    a->transform().setTranslate(Vector3D(1, 2, 3));
    b->transform().setRotate(Vector3D(30, 0, 0));
    ASSERT_EQ(0, a->setParent(g->nameHandle()));
    ASSERT_EQ(0, b->setParent(g->nameHandle()));
    Matrix4x4 worldA = a->worldMatrix();
    Matrix4x4 worldB = b->worldMatrix();

    delete g;

    EXPECT_EQ(outer, a->parent());
    EXPECT_EQ(outer, b->parent());
    // Re-linked last child first.
    ASSERT_EQ(2, outer->childCount(false));
    EXPECT_EQ(b, outer->childAt(0));
    EXPECT_EQ(a, outer->childAt(1));
    expectMatrixNear(worldA, a->worldMatrix());
    expectMatrixNear(worldB, b->worldMatrix());
    // Only Outer is left in the group count after G is deleted.
    EXPECT_EQ(1, scene.groupCount());
}

// The two parents have identical placement, so moving A between them must keep every transform
// component bit for bit, not just within a tolerance, even with an x of 1/3.
TEST_F(DAGNodeTest, RelinkingBetweenEquallyPlacedParentsKeepsTheComponents) {
    Group* first = group("First");
    Group* second = group("Second");
    first->transform().setTranslate(Vector3D(0.1, 0.2, 0.3));
    second->transform().setTranslate(Vector3D(0.1, 0.2, 0.3));
    ObjectP* a = object("A");
    a->transform().setTranslate(Vector3D(1.0 / 3.0, 0, 0));
    a->transform().setRotate(Vector3D(10, 20, 30));
    ASSERT_EQ(0, a->setParentByName("First"));
    Transform before(a->transform());
    ASSERT_EQ(0, a->setParentByName("Second"));
    EXPECT_EQ(before.translate().x, a->transform().translate().x);
    EXPECT_EQ(before.rotate().z, a->transform().rotate().z);
    EXPECT_TRUE(before.equals(a->transform()));
}

// For each parent rotation, linking keeps the child's world matrix, and linking back under the
// root restores zero angles within 1e-9.
TEST_F(DAGNodeTest, ReparentingUnderATurnedParentStoresTheExactCounterTurn) {
    // The fitted angles stopped 0.026 degrees short of -90.
    const Vector3D turns[] = {{0, 0, 90}, {90, 0, 0}, {0, 90, 0}, {30, 89.9, -120}};
    for (const Vector3D& turn : turns) {
        SCOPED_TRACE(testing::Message() << turn);
        Group* parent = group("Turned");
        parent->transform().setRotate(turn);
        parent->transform().setTranslate(Vector3D(3, -4, 5));
        ObjectP* child = object("Child");
        child->transform().setTranslate(Vector3D(1, 2, 3));
        Matrix4x4 world = child->worldMatrix();
        ASSERT_EQ(0, child->setParent(parent->nameHandle()));
        expectMatrixNear(world, child->worldMatrix());
        // Placed back under the root, it is where it started, angles too.
        ASSERT_EQ(0, child->setParent(scene.root()->nameHandle()));
        expectMatrixNear(world, child->worldMatrix());
        EXPECT_NEAR(0.0, child->transform().rotate().x, 1e-9);
        EXPECT_NEAR(0.0, child->transform().rotate().y, 1e-9);
        EXPECT_NEAR(0.0, child->transform().rotate().z, 1e-9);
        // Both members are deleted at the end of each pass, so the next pass can create Turned and
        // Child again.
        deleteMember(child);
        deleteMember(parent);
    }
    Group* parent = group("Quarter");
    parent->transform().setRotate(Vector3D(0, 0, 90));
    ObjectP* child = object("Child");
    ASSERT_EQ(0, child->setParent(parent->nameHandle()));
    // Under a parent turned 90 degrees about z, the child stores a counter-turn of -90 within
    // 1e-9.
    EXPECT_NEAR(-90.0, child->transform().rotate().z, 1e-9);
}

TEST_F(DAGNodeTest, CentringTheOriginOnTheChildrenKeepsThePlacement) {
    Group* g = group("G");
    g->transform().setTranslate(Vector3D(10, 0, 0));
    // A group with no children has nothing to centre on and returns -1.
    EXPECT_EQ(-1, g->centerOriginOnChildren(false));
    // A child whose null box is its placed origin, at world (14, 6, 8).
    ObjectP* child = createNullPrimitive(&scene, "Child", 0);
    child->setParentByName("G");
    child->transform().setTranslate(Vector3D(4, 6, 8));
    Matrix4x4 before = g->worldMatrix();
    Box3D box = child->worldBounds(DetailLevel::Preview);
    ASSERT_EQ(0, g->centerOriginOnChildren(false));
    expectMatrixNear(before, g->worldMatrix());
    // The centre of the child's box, in the group's frame.
    EXPECT_NEAR((box.minX + box.maxX) / 2 - 10, g->transform().origin().x, 1e-9);
    EXPECT_NEAR((box.minY + box.maxY) / 2, g->transform().origin().y, 1e-9);
    EXPECT_NEAR((box.minZ + box.maxZ) / 2, g->transform().origin().z, 1e-9);
    // With true, the origin's z comes out 0 instead of the child's 8, while the world matrix still
    // matches.
    ASSERT_EQ(0, g->centerOriginOnChildren(true));
    EXPECT_NEAR(0.0, g->transform().origin().z, 1e-9);
    expectMatrixNear(before, g->worldMatrix());
}

// A node cannot be its own parent or be placed under any of its descendants, through setParent or
// linkUnder. Failed calls leave the links as they were.
TEST_F(DAGNodeTest, ParentThatWouldMakeACycleIsRefused) {
    Group* a = group("A");
    Group* b = group("B");
    Group* c = group("C");
    ASSERT_EQ(0, b->setParent(a->nameHandle()));
    ASSERT_EQ(0, c->setParent(b->nameHandle()));
    EXPECT_EQ(-1, a->setParent(a->nameHandle()));
    EXPECT_EQ(-1, a->setParent(b->nameHandle()));
    EXPECT_EQ(-1, a->setParent(c->nameHandle()));
    EXPECT_EQ(-1, a->linkUnder(c));
    EXPECT_EQ(scene.root(), a->parent());
    EXPECT_EQ(a, b->parent());
    // A node that is no DAG node is no parent either.
    EXPECT_EQ(-1, a->setParentByName("Animation Globals"));
    EXPECT_EQ(-1, a->setParentByName("nobody"));
}

// Visibility and solo with true take ancestors into account and with false look only at the node's
// own flag. A hidden or solo root is never counted.
TEST_F(DAGNodeTest, HierarchyQueriesIgnoreTheRoot) {
    Group* g = group("G");
    ObjectP* child = object("Child");
    ASSERT_EQ(0, child->setParent(g->nameHandle()));
    g->setSolo(true);
    EXPECT_FALSE(child->isSolo(false));
    EXPECT_TRUE(child->isSolo(true));
    g->setVisible(false);
    EXPECT_TRUE(child->isVisible(false));
    EXPECT_FALSE(child->isVisible(true));
    EXPECT_FALSE(child->isDrawable());
    g->setVisible(true);
    scene.root()->setVisible(false);
    scene.root()->setSolo(true);
    EXPECT_TRUE(child->isVisible(true));
    EXPECT_TRUE(child->isDrawable());
    g->setSolo(false);
    EXPECT_FALSE(child->isSolo(true));
    // Suppressing the node is enough to make it not drawable, even with every ancestor visible.
    child->setNodeFlags(kNodeSuppressed, true);
    EXPECT_FALSE(child->isDrawable());
}

// linkUnder keeps A's local x of 1, so after G is scaled by 2 and moved to z = 5, A's origin lands
// at world (2, 0, 5).
TEST_F(DAGNodeTest, WorldMatrixComposesParentsFirst) {
    Group* g = group("G");
    g->transform().setScale(Vector3D(2, 2, 2));
    ObjectP* a = object("A");
    a->transform().setTranslate(Vector3D(1, 0, 0));
    // Linked by the file's rule: the local placement stays as it is.
    ASSERT_EQ(0, a->linkUnder(g));
    g->transform().setTranslate(Vector3D(0, 0, 5));
    Vector3D p;
    transformPoint(p, a->worldMatrix(), Vector3D());
    EXPECT_NEAR(2.0, p.x, 1e-12);
    EXPECT_NEAR(5.0, p.z, 1e-12);
    EXPECT_TRUE(a->changeFlags() & 8);
}

// The tab, both quotes and the backslash each become an underscore, while the space is kept. The
// cleaned name is the one the scene looks up.
TEST_F(DAGNodeTest, NameWithControlCharactersIsCleaned) {
    ObjectP* a = object("A");
    a->rename("Tab\there \"quoted\"\\");
    EXPECT_STREQ("Tab_here _quoted__", a->name());
    EXPECT_EQ(a, scene.findObject("Tab_here _quoted__"));
}

// "enabled" sets the same bit as "vis", and "on" and "off" are read the same as 1 and 0. The
// trailing space ends each value.
TEST_F(DAGNodeTest, FlagKeywordsSetAndClearTheirBits) {
    ObjectP* a = object("A");
    struct Case {
        const char* text;
        unsigned bit;
        bool on;
    };
    const Case cases[] = {
        {"vis 0 ", kNodeVis, false},
        {"vis 1 ", kNodeVis, true},
        {"enabled 0 ", kNodeVis, false},
        {"enabled on ", kNodeVis, true},
        {"locked 1 ", kNodeLocked, true},
        {"link_children 1 ", kNodeLinkChildren, true},
        {"solo_ghost on ", kNodeSoloGhost, true},
        {"open_hierarchy off ", kNodeOpenHierarchy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(0, readInto(*a, c.text));
        EXPECT_EQ(c.on, a->hasNodeFlags(c.bit));
    }
}

// A segment that lies in a face plane counts as a hit. The diagonal from (-3, 0, 0) to (0, 3, 0)
// is at y = 2 when x = -1, so it misses. The one from (-2, 0, 0) to (0, 2, 0) passes the corner at
// (-1, 1, 0), so it hits.
TEST(SegmentHitsBox, ClipsAgainstTheSlabs) {
    Box3D box;
    box.extend(Vector3D(-1, -1, -1));
    box.extend(Vector3D(1, 1, 1));
    struct Case {
        const char* what;
        Vector3D p0, p1;
        bool hit;
    };
    const Case cases[] = {
        {"through the middle", {-5, 0, 0}, {5, 0, 0}, true},
        {"in the plane x = min", {-1, -5, 0}, {-1, 5, 0}, true},
        {"ends just before", {-5, 0, 0}, {-1.001, 0, 0}, false},
        {"starts inside", {0, 0, 0}, {0, 0, 9}, true},
        {"passes beside", {-5, 2, 0}, {5, 2, 0}, false},
        {"diagonal miss", {-3, 0, 0}, {0, 3, 0}, false},
        {"diagonal hit", {-2, 0, 0}, {0, 2, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.hit, segmentHitsBox(c.p0, c.p1, box));
    }
}
