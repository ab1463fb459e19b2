/*
 * Tests of VividObjectManager wired to real scene, track and camera managers, with CountingPanels
 * recording every panel notification as "panel:value". SetUp points XDG_DATA_HOME at a temporary
 * folder, opens a new scene and deletes its objects, so each test starts from an empty scene; the
 * helpers set() and object() place the test objects under a top-level "Set" node. The members are
 * built in declaration order, each manager from those before it, so the object manager is
 * destroyed first. The tests cover refresh notifications, group expansion, the selection commands,
 * clearing, camera framing, undo of transform resets, and the release of names kept from a scene
 * before that scene goes.
 */
#include "document/object_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/name_table.h"
#include "core/ui_hooks.h"
#include "document/camera_manager.h"
#include "document/scene_manager.h"
#include "document/track_host.h"
#include "document/vivid_prefs.h"
#include "render/scene/camera.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "test_support/temp_folder.h"

namespace {

class CountingPanels : public ObjectManagerUi {
public:
    void updatePanel(int panel, int value) override {
        // The stored strings let a test compare both the number of calls and their content, e.g.
        // "14:0".
        calls.push_back(std::to_string(panel) + ":" + std::to_string(value));
    }
    std::vector<std::string> calls;
};

class ObjectManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        scenes.openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        scene = scenes.currentScene();
        ASSERT_NE(nullptr, scene);
        // Deletes from the last object down to the first, so removing one never shifts the indices
        // still to be visited.
        for (int i = scene->objectCount() - 1; i >= 0; --i) deleteMember(scene->objectAt(i));
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        // Resets the shared UI hooks so that what one test set up does not reach the next.
        defaultUiHooks().reset();
    }

    // A top-level set node holding the objects, like set mode's "Objects".
    ObjectP* set() {
        // Reuses an existing "Set" node, so repeated calls never create a second node of the same
        // name.
        if (Object* found = scene->findObject("Set")) return static_cast<ObjectP*>(found);
        auto* node = new ObjectP(scene, "Set");
        node->setOption(8u, true);
        return node;
    }
    ObjectP* object(const char* name) {
        set();
        auto* o = new ObjectP(scene, name);
        o->setOption(8u, true);
        o->setParentByName("Set");
        return o;
    }

    TempFolder folder;
    VividPrefs prefs;
    VividSceneManager scenes{&prefs};
    SceneX* scene = nullptr;
    DocumentTrackHost host{&scenes, nullptr, nullptr};
    VividTrackManager tracks{&host};
    VividCameraManager cameras{&scenes};
    CountingPanels panels;
    VividObjectManager objects{&scenes, &tracks, &cameras, &panels};
};

TEST_F(ObjectManagerTest, RefreshNotifiesOnlyOnAChange) {
    ObjectP* a = object("a");
    scene->select(a, 0);
    objects.refreshSelection(false);
    const size_t once = panels.calls.size();
    // A first refresh that finds a new current object sends 8 notifications, beginning with
    // "14:0".
    EXPECT_EQ(8u, once);
    EXPECT_EQ("14:0", panels.calls.front());
    EXPECT_EQ(a, objects.currentObject());
    objects.refreshSelection(false);
    EXPECT_EQ(once, panels.calls.size());
    // Passing true forces the notifications even though the selection has not changed.
    objects.refreshSelection(true);
    EXPECT_EQ(2 * once, panels.calls.size());

    // Emptied, every refresh notifies: the kept list changes only while
    // there is a current object.
    scene->clearSelection(false);
    objects.refreshSelection(false);
    objects.refreshSelection(false);
    EXPECT_EQ(4 * once, panels.calls.size());
    EXPECT_EQ(nullptr, objects.currentObject());

    // A member deleted between refreshes is not taken for a new one.
    ObjectP* b = object("b");
    scene->select(b, 0);
    objects.refreshSelection(false);
    const size_t before = panels.calls.size();
    deleteMember(b);
    ObjectP* again = object("b2");
    scene->select(again, 0);
    objects.refreshSelection(false);
    // The refresh notifies even though b2 takes the place of the deleted b.
    EXPECT_GT(panels.calls.size(), before);
}

TEST_F(ObjectManagerTest, GroupsExpandToTheirChildren) {
    auto* group = new Group(scene, "G");
    ObjectP* c1 = object("c1");
    ObjectP* c2 = object("c2");
    c1->setParentByName("G");
    c2->setParentByName("G");
    GrowArray<SceneMember*> members;
    members.append(group);
    GrowArray<SceneMember*> out;
    // The group itself is not in the output; its children replace it in the order they were
    // parented, c1 then c2.
    objects.expandSelectionToMembers(out, members, true);
    ASSERT_EQ(2, out.count);
    EXPECT_EQ(c1, out[0]);
    EXPECT_EQ(c2, out[1]);
}

TEST_F(ObjectManagerTest, SelectAllSkipsSetsHiddenAndLockedObjects) {
    ObjectP* shown = object("shown");
    ObjectP* hidden = object("hidden");
    hidden->setVisible(false);
    ObjectP* locked = object("locked");
    locked->setLocked(true);
    // With true only the shown object is picked: the Set node, the hidden object and the locked
    // one are all left out.
    objects.selectAll(true, false);
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(shown, scene->selectedAt(0));
    objects.selectAll(false, false);  // the hidden ones only
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(hidden, scene->selectedAt(0));
}

TEST_F(ObjectManagerTest, SelectChildrenTakesEveryDescendant) {
    ObjectP* parent = object("parent");
    ObjectP* child = object("child");
    ObjectP* grandchild = object("grandchild");
    ObjectP* other = object("other");
    child->setParentByName("parent");
    grandchild->setParentByName("child");
    scene->select(other, 0);
    // With false the descendants are added to the existing selection and the parent itself stays
    // unselected.
    objects.selectChildren(parent, false);
    EXPECT_TRUE(scene->isSelected(other));
    EXPECT_TRUE(scene->isSelected(child));
    EXPECT_TRUE(scene->isSelected(grandchild));
    EXPECT_FALSE(scene->isSelected(parent));
    // With true the selection is replaced by the child's only descendant.
    objects.selectChildren(child, true);
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(grandchild, scene->selectedAt(0));
}

TEST_F(ObjectManagerTest, ClearObjectsDeletesEveryObjectInOneUndoStep) {
    object("a");
    ObjectP* b = object("b");
    b->setVisible(false);
    const int before = scene->undoHistory().undoCount();
    // Hidden objects and the Set node are deleted too, and the whole deletion takes a single undo
    // step.
    objects.clearObjects();
    EXPECT_EQ(0, scene->objectCount());
    EXPECT_EQ(0, scene->selectionCount());
    EXPECT_EQ(before + 1, scene->undoHistory().undoCount());
}

TEST_F(ObjectManagerTest, SelectByName) {
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    scene->select(a, 0);
    // An unknown name returns false and leaves the selection as it was.
    EXPECT_FALSE(objects.selectByName("nobody", false));
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(a, scene->selectedAt(0));
    EXPECT_TRUE(objects.selectByName("b", true));
    EXPECT_EQ(2, scene->selectionCount());
    EXPECT_TRUE(objects.selectByName("b", false));  // already selected: moved to the front
    EXPECT_EQ(b, scene->selectedAt(0));
    EXPECT_EQ(2, objects.selectedObjectCount());
}

TEST_F(ObjectManagerTest, NewObjectsFrameTheCameraUnlessItIsKept) {
    Camera* camera = cameras.currentCamera();
    ASSERT_NE(nullptr, camera);
    cameras.setViewPreset(6, false, nullptr);
    camera->setRoll(33);
    scenes.keepCameraView = true;
    // With keepCameraView set, the camera keeps the lens and roll it was given.
    objects.afterObjectsCreated(true, false);
    EXPECT_STREQ("6", camera->lensType());
    scenes.keepCameraView = false;
    // Without it the camera is placed again, which sets lens "3" and clears the roll of 33.
    objects.afterObjectsCreated(true, false);
    EXPECT_STREQ("3", camera->lensType());
    EXPECT_DOUBLE_EQ(0, camera->roll());  // placed by the High Right view
}

TEST_F(ObjectManagerTest, ResettingPlacementsIsOneUndoStep) {
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    a->transform().setTranslate({1, 2, 3});
    b->transform().setScale({2, 2, 2});
    scene->select(a, 0);
    scene->addToSelection(b, 0, false, false);
    // Both resets are a single step, so one undo brings back a's translation and b's scale.
    objects.resetTransformOfSelection();
    EXPECT_DOUBLE_EQ(0, a->transform().translate().x);
    EXPECT_DOUBLE_EQ(1, b->transform().scale().x);
    scenes.undo();
    EXPECT_DOUBLE_EQ(1, static_cast<Object*>(scene->findObject("a"))->transform().translate().x);
    EXPECT_DOUBLE_EQ(2, static_cast<Object*>(scene->findObject("b"))->transform().scale().x);
}

TEST_F(ObjectManagerTest, TheNamesKeptOfASceneGoBeforeTheScene) {
    // The refresh and the walk keep names of the scene's members. Kept past
    // the scene's deletion they point into its freed name table, and the next
    // refresh or walk, assigning over them, corrupts the heap.
    ObjectP* a = object("a");
    ObjectP* b = object("b");
    NameTable& names = scene->nameTable();
    // Baseline use counts; a refresh that keeps the names must raise both above them.
    const int aUses = names.find("a")->useCount;
    const int bUses = names.find("b")->useCount;
    auto keepNames = [&] {
        scene->select(a, 0);
        scene->toggleSelection(b, 0);
        objects.refreshSelection(false);
        EXPECT_EQ(2, objects.selectedObjectCount());
        ASSERT_GT(names.find("a")->useCount, aUses);
        ASSERT_GT(names.find("b")->useCount, bUses);
    };
    keepNames();
    // clearSelection returns both counts to their baselines and drops the current object.
    objects.clearSelection();
    EXPECT_EQ(aUses, names.find("a")->useCount);
    EXPECT_EQ(bUses, names.find("b")->useCount);
    EXPECT_EQ(nullptr, objects.currentObject());
    // What the last refresh saw is forgotten, and the next refresh still
    // tells the panels that the selection went.
    const size_t before = panels.calls.size();
    objects.refreshSelection(false);
    EXPECT_GT(panels.calls.size(), before);

    // What the scene manager calls before it deletes the scene.
    keepNames();
    // Releases the kept names while leaving the scene's own selection as it is.
    objects.clearSelectionSnapshot();
    EXPECT_EQ(aUses, names.find("a")->useCount);
    EXPECT_EQ(bUses, names.find("b")->useCount);
    EXPECT_TRUE(scene->isSelected(a)) << "the scene's selection stays";

    // A scene replaced under a kept selection: the new scene's refresh and
    // walk assign over none of the old names (a sanitizer build sees it).
    keepNames();
    // A new scene is opened while names from the old one are still kept; the refresh then sees
    // only c.
    scenes.openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
    scene = scenes.currentScene();
    ASSERT_NE(nullptr, scene);
    ObjectP* c = object("c");
    scene->select(c, 0);
    objects.refreshSelection(false);
    EXPECT_EQ(c, objects.currentObject());
    EXPECT_EQ(1, objects.selectedObjectCount());
}

}  // namespace
