/*
 * Tests the scene undo history. Member steps save members' state before an edit, and there are
 * also selection steps, name-change steps and content steps that cover creations and deletions.
 * undoLastStep and redoLastStep return a step's member type as an int, or -1 when there is nothing
 * to do. The ring keeps the last 30 steps, and recording after an undo drops the redo steps.
 * sceneBlock renders the whole scene to text, so a state can be compared byte for byte. The
 * fixture points the default scene hooks at its scene before each test and resets them after.
 */
#include <gtest/gtest.h>

#include <string>

#include "animation/anim_track.h"
#include "core/mem_cmd_io.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "test_support/member_classes.h"

namespace {

// The scene block as a save writes it (every member).
std::string sceneBlock(SceneX& scene) {
    // writeAll is switched on only for this write and off again, so the helper leaves the flag as
    // the tests expect it.
    scene.setWriteAll(true);
    MemoryBlock block;
    // No file is bound, so the io writes only into the memory block.
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    scene.writeBlock(io);
    // Output is finished before outputOffset is read, and that offset bounds the string taken from
    // the block.
    io.finishOutput();
    scene.setWriteAll(false);
    return std::string(block.data(), static_cast<size_t>(io.outputOffset()));
}

class UndoTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaultSceneHooks().reset();
        defaultSceneHooks().setCurrentScene(&scene);
    }
    void TearDown() override { defaultSceneHooks().reset(); }

    // A light edit recorded as a member step.
    void editLight(LightX* light, double intensity) {
        // The light's state is recorded before the change, so undoing this step brings back the
        // intensity it had before.
        recordUndoForMember(light, 0);
        light->setIntensity(intensity);
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(UndoTest, TheRingKeepsTheLastThirtySteps) {
    auto* light = new LightX(&scene, "Key");
    // Edit i records the intensity left by edit i-1. With 31 edits the ring drops the oldest step,
    // which held the initial state. The oldest step kept holds 1.0, the value set by the first
    // edit.
    for (int i = 1; i <= 31; ++i) editLight(light, i);
    int undo = 0, redo = 0;
    undoRedoCounts(scene, &undo, &redo);
    EXPECT_EQ(30, undo);
    EXPECT_EQ(0, redo);
    // Undoing everything goes back to the state before the second edit.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(static_cast<int>(MemberType::Light), undoLastStep(scene));
    // With every step undone, the next undo returns -1.
    EXPECT_EQ(-1, undoLastStep(scene));
    EXPECT_DOUBLE_EQ(1.0, light->intensity());
    undoRedoCounts(scene, &undo, &redo);
    EXPECT_EQ(0, undo);
    EXPECT_EQ(30, redo);
}

TEST_F(UndoTest, UndoThenRedoRestoresTheSceneBlockByteForByte) {
    auto* light = new LightX(&scene, "Key");
    auto* camera = new CameraX(&scene, "Cam");
    auto* group = new Group(&scene, "Rig");
    light->linkUnder(group);
    std::string before = sceneBlock(scene);

    GrowArray<SceneMember*> members;
    members.append(light);
    members.append(camera);
    // One step holds both the light and the camera, and all the edits below fall inside it.
    recordUndoForMembers(members, 0);
    light->setIntensity(0.25);
    light->setColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    light->transform().setRotate(Vector3D(10, 20, 30));
    camera->setEye(Vector3D(1, 2, 3));
    camera->setTumbleLeftRight(15);
    std::string edited = sceneBlock(scene);
    ASSERT_NE(before, edited);

    // Undoing the step brings back the exact text from before the edits, and redo brings back the
    // edited text.
    EXPECT_EQ(static_cast<int>(MemberType::Light), undoLastStep(scene));
    EXPECT_EQ(before, sceneBlock(scene));
    EXPECT_EQ(static_cast<int>(MemberType::Light), redoLastStep(scene));
    EXPECT_EQ(edited, sceneBlock(scene));
    // Back and forth any number of times.
    undoLastStep(scene);
    redoLastStep(scene);
    EXPECT_EQ(edited, sceneBlock(scene));
    EXPECT_EQ(1, scene.lightCount());
    // Undo and redo of the step neither duplicate the light nor move it out of its group.
    EXPECT_EQ(group, light->parent());
}

TEST_F(UndoTest, RecordingAfterUndoDropsTheRedoSteps) {
    auto* light = new LightX(&scene, "Key");
    for (int i = 1; i <= 3; ++i) editLight(light, i);
    undoLastStep(scene);
    undoLastStep(scene);
    int undo = 0, redo = 0;
    undoRedoCounts(scene, &undo, &redo);
    // Three steps with two undone leave one to undo and two to redo.
    EXPECT_EQ(1, undo);
    EXPECT_EQ(2, redo);
    // A new step discards both redo steps and leaves two steps to undo.
    editLight(light, 9);
    undoRedoCounts(scene, &undo, &redo);
    EXPECT_EQ(2, undo);
    EXPECT_EQ(0, redo);
    EXPECT_EQ(-1, redoLastStep(scene));
}

TEST_F(UndoTest, ASceneThatNeverRecordedHasNoHistory) {
    // The counts start at 7, so the zeros prove undoRedoCounts wrote them.
    int undo = 7, redo = 7;
    undoRedoCounts(scene, &undo, &redo);
    EXPECT_EQ(0, undo);
    EXPECT_EQ(0, redo);
    EXPECT_EQ(nullptr, scene.existingUndoHistory());
    clearUndoHistory(scene);
    // Clearing a scene that has no history does not create one.
    EXPECT_EQ(nullptr, scene.existingUndoHistory());
    EXPECT_EQ(-1, undoLastStep(scene));
    // Undo stops the timeline's playback first.
    EXPECT_EQ(1, defaultSceneHooks().stopPlaybackCalls());
}

TEST_F(UndoTest, ALimitOfZeroRecordsNothing) {
    setUndoLimit(scene, 0);
    auto* light = new LightX(&scene, "Key");
    editLight(light, 2);
    recordUndoSelectionStep(scene);
    recordUndoNameChange(scene, "Key", "Fill");
    int undo = 7, redo = 7;
    undoRedoCounts(scene, &undo, &redo);
    EXPECT_EQ(0, undo);
    // Member, selection and name steps are all ignored at limit 0, and nextSlot reports -1.
    EXPECT_EQ(-1, scene.undoHistory().nextSlot());
}

TEST_F(UndoTest, SelectionStepsRestoreTheSelection) {
    auto* a = new LightX(&scene, "A");
    auto* b = new LightX(&scene, "B");
    scene.select(a, 1);
    recordUndoSelectionStep(scene);
    scene.select(b, 1);
    // A selection step is reported as 1 and brings back the selection of A alone.
    EXPECT_EQ(1, undoLastStep(scene));
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_EQ(a, scene.selectedAt(0));
    EXPECT_EQ(1, redoLastStep(scene));
    EXPECT_EQ(b, scene.selectedAt(0));
}

TEST_F(UndoTest, UndoingARenameOfATopLevelPrimitiveRenamesItsTrack) {
    auto* ball = new ObjectP(&scene, "Ball");
    auto* track = new AnimTrack(&scene, "Ball_AnimTrack", AnimTrackType::Object);
    track->setTrackNodeByName("Ball");
    recordUndoNameChange(scene, "Ball", "Sphere");
    // Renaming the track to "Sphere" also renames its node. The track itself becomes
    // "Sphere_AnimTrack".
    track->rename("Sphere");
    ASSERT_STREQ("Sphere", ball->name());
    ASSERT_STREQ("Sphere_AnimTrack", track->name());

    // Undoing the name step restores the primitive's name and its track's name together.
    EXPECT_EQ(static_cast<int>(MemberType::Object), undoLastStep(scene));
    EXPECT_STREQ("Ball", ball->name());
    EXPECT_STREQ("Ball_AnimTrack", track->name());
    redoLastStep(scene);
    EXPECT_STREQ("Sphere", ball->name());
    EXPECT_STREQ("Sphere_AnimTrack", track->name());
}

TEST_F(UndoTest, ARenameOfAnyOtherMemberRenamesOnlyIt) {
    auto* light = new LightX(&scene, "Key");
    recordUndoNameChange(scene, "Key", "Fill");
    light->rename("Fill");
    // The light's name step restores "Key".
    undoLastStep(scene);
    EXPECT_STREQ("Key", light->name());
}

TEST_F(UndoTest, AMemberStepUndoneAfterReparentingRestoresTheParentToo) {
    auto* turned = new Group(&scene, "Turned");
    turned->transform().setRotate(Vector3D(0, 0, 90));
    turned->transform().setTranslate(Vector3D(5, 0, 0));
    auto* cube = new ObjectP(&scene, "Cube");
    cube->transform().setTranslate(Vector3D(1, 2, 3));
    // The world matrix before reparenting, to which both undo and redo must keep the cube.
    Matrix4x4 world = cube->worldMatrix();
    recordUndoForMember(cube, 0);
    // setParent returns 0 on success. The world matrices checked after redo show that it keeps the
    // cube's world placement under the turned group.
    ASSERT_EQ(0, cube->setParent(turned->nameHandle()));
    undoLastStep(scene);
    EXPECT_EQ(scene.root(), cube->parent());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(world[i], cube->worldMatrix()[i], 1e-9) << i;
    // Redone, it is under the turned group again, where it was put.
    redoLastStep(scene);
    EXPECT_EQ(turned, cube->parent());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(world[i], cube->worldMatrix()[i], 1e-9) << i;
}

TEST_F(UndoTest, ContentStepsUndoCreationsAndDeletions) {
    auto* group = new Group(&scene, "Rig");
    auto* cube = new ObjectP(&scene, "Cube");
    cube->linkUnder(group);
    cube->transform().setTranslate(Vector3D(1, 2, 3));
    new ObjectP(&scene, "Ball");
    scene.select(cube, 1);
    std::string before = sceneBlock(scene);

    // A deletion, undone: the object is back in its place and selected.
    recordUndoContent(scene, true);
    scene.deleteSelection(false);
    ASSERT_EQ(nullptr, scene.findObject("Cube"));
    // Undo returns kUndoContentRestored and puts Cube back under Rig. The text matches the earlier
    // state, and Cube is selected again.
    EXPECT_EQ(kUndoContentRestored, undoLastStep(scene));
    Object* restored = scene.findObject("Cube");
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(group, restored->parent());
    EXPECT_EQ(before, sceneBlock(scene));
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_EQ(restored, scene.selectedAt(0));
    EXPECT_EQ(kUndoContentRestored, redoLastStep(scene));
    EXPECT_EQ(nullptr, scene.findObject("Cube"));
    // The deletion is undone again so that Cube and Ball remain for the creation step.
    undoLastStep(scene);

    // A creation, undone: the new object goes.
    recordUndoContent(scene, true);
    new ObjectP(&scene, "Cone");
    undoLastStep(scene);
    EXPECT_EQ(nullptr, scene.findObject("Cone"));
    // Two objects remain after the undo, Cube and Ball.
    EXPECT_EQ(2, scene.objectCount());
    redoLastStep(scene);
    EXPECT_NE(nullptr, scene.findObject("Cone"));
}

}  // namespace
