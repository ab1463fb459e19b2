/*
 * Drives a ViewInteractor by hand-built pointer states over a 200 by 100 pixel viewport and checks
 * the scene, the camera and the undo history afterwards. The fixture builds a scene with one cube
 * at the origin and an orbit camera 20 units away, and the gesture helpers feed mouseDown, one
 * mouseDrag and mouseUp in that order. A second fixture adds a track manager with a camera track,
 * so camera edits can be refused by a lock or written into a pose's cache. The last tests use a
 * fake timeline and drawing-view render settings to check notifying clicks and one-pixel selection
 * rectangles.
 */
#include "ui/views/view_interactor.h"

#include <cmath>

#include "animation/anim_track.h"
#include "animation/member_classes.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "core/ui_hooks.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "win32_gtest.h"
// After the test header, so that the fake sees GoogleTest through it.
#include "animation/fake_timeline.h"

namespace {

// A view of 201 by 101 pixels (width 200, height -100) looking down -z at
// the origin from 20 units away.
class ViewInteractorTest : public ::testing::Test {
protected:
    // Member classes are registered before the scene is built, and the hooks are reset and then
    // pointed at this scene, since the interactor itself is handed no scene.
    void SetUp() override {
        registerMemberClasses();
        scene = std::make_unique<SceneX>();
        defaultSceneHooks().reset();
        defaultSceneHooks().setCurrentScene(scene.get());
        // Orbit with no tumble or roll keeps the camera on +z looking at the origin; aspect 2
        // matches the 200 by 100 viewport, and transform() makes the matrices hold these values
        // before the first pick.
        camera = new CameraX(scene.get(), "cam");
        camera->setMode(CameraMode::Orbit);
        camera->setProjection(CameraProjection::Perspective);
        camera->setTarget(Vector3D());
        camera->setDistance(20.0);
        camera->setTumbleLeftRight(0.0);
        camera->setTumbleUpDown(0.0);
        camera->setRoll(0.0);
        camera->setAspect(2.0);
        camera->transform();
        // The 2 by 2 by 2 cube sits at the origin, so it covers the centre pixel (100, 50) that
        // most clicks use.
        a = createCubePrimitive(scene.get(), "A", 2, 2, 2);
        // Plain members: the selected top-level cubes are edited themselves.
        interactor = std::make_unique<ViewInteractor>(nullptr, camera, viewport, true);
    }
    // The hooks are reset before the scene owned by the fixture is destroyed, so no later test
    // finds it as the current scene.
    void TearDown() override { defaultSceneHooks().reset(); }

    // Only the undo count is returned; the redo count is read and dropped.
    int undoCount() {
        int undo = 0, redo = 0;
        undoRedoCounts(*scene, &undo, &redo);
        return undo;
    }
    // Modifier flags are ints where zero means the key is up; the defaults give a plain press.
    static PointerState at(double x, double y, int shift = 0, int alternate = 0, int alt = 0) {
        PointerState state;
        state.x = x;
        state.y = y;
        state.shift = shift;
        state.alternate = alternate;
        state.alt = alt;
        return state;
    }
    // A press, one drag step and a release.
    void drag(double x0, double y0, double x1, double y1, int shift = 0, int alternate = 0,
              int alt = 0) {
        // The mouseUp arguments switch off group select, the counter and notify, which later tests
        // pass explicitly.
        interactor->mouseDown(at(x0, y0, shift, alternate, alt));
        interactor->mouseDrag(at(x1, y1, shift, alternate, alt));
        interactor->mouseUp(false, nullptr, false, false, false);
    }
    // A click is a drag whose single step stays on the press pixel.
    void click(double x, double y, int shift = 0) { drag(x, y, x, y, shift); }
    // The world point the view shows at a pixel, on the camera's near plane.
    Vector3D pointAt(double x, double y) {
        // The camera is transformed again first, because zoom clicks change it between calls;
        // pixel offsets are divided by the viewport's width and height, and the first three values
        // of the ray are returned as the point.
        double ray[6];
        camera->transform();
        camera->worldRayAt(ray, (x - viewport.left) / viewport.width(),
                           (y - viewport.bottom) / viewport.height());
        return Vector3D(ray[0], ray[1], ray[2]);
    }
    // The length of a world-matrix axis, which for the untouched cube is 1 on every axis.
    double axisLength(DAGNode* node, int k) {
        Vector3D v = node->worldMatrix().getAxis(k);
        return std::sqrt(dot3D(v, v));
    }

    std::unique_ptr<SceneX> scene;
    CameraX* camera = nullptr;
    ObjectP* a = nullptr;
    // Matches the 201 by 101 view the class comment describes; a zero-height version is built in
    // the last test of this block.
    ViewportRect viewport{0, 200, 100, 0};
    std::unique_ptr<ViewInteractor> interactor;
};

// The centre pixel hits A; (5, 5) lies outside the cube's image, so that click clears the
// selection.
TEST_F(ViewInteractorTest, AClickSelectsTheHitAndClearsOnEmptySpace) {
    interactor->setMode(kModeObjects);
    click(100, 50);
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(a, scene->selectedAt(0));
    // Shift toggles the hit off again.
    click(100, 50, 1);
    EXPECT_EQ(0, scene->selectionCount());
    click(100, 50);
    click(5, 5);
    EXPECT_EQ(0, scene->selectionCount());
}

// A's translate of (-30, -30, 0) cancels its parents' (30, 0, 0) and (0, 30, 0), so A alone sits
// under the centre pixel while Top and Middle lie away from it.
TEST_F(ViewInteractorTest, AClickOnAChildOfASelectedChainSelectsItsTop) {
    ObjectP* top = createCubePrimitive(scene.get(), "Top", 2, 2, 2);
    ObjectP* middle = createCubePrimitive(scene.get(), "Middle", 2, 2, 2);
    top->transform().setTranslate(Vector3D(30, 0, 0));
    middle->transform().setTranslate(Vector3D(0, 30, 0));
    middle->linkUnder(top);
    a->linkUnder(middle);
    a->transform().setTranslate(Vector3D(-30, -30, 0));
    scene->select(top, 1);
    scene->addToSelection(middle, 1, false, false);
    interactor->setMode(kModeObjects);
    click(100, 50);
    // The top of the chain is the primary selection.
    ASSERT_EQ(2, scene->selectionCount());
    EXPECT_EQ(top, scene->selectedAt(0));
    // Without a selected parent the hit itself is taken.
    scene->clearSelection(false);
    click(100, 50);
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(a, scene->selectedAt(0));
}

// A at x -5 and B at x +5; the rectangle from pixel 110 to 199 spans only the right half, so only
// B meets it, and mouseDrag reports 1 for the drag step.
TEST_F(ViewInteractorTest, ASelectDragSelectsWhatMeetsTheRectangle) {
    a->transform().setTranslate(Vector3D(-5, 0, 0));
    ObjectP* b = createCubePrimitive(scene.get(), "B", 2, 2, 2);
    b->transform().setTranslate(Vector3D(5, 0, 0));
    interactor->setMode(kModeObjects);
    interactor->setNavigationTool(kToolSelectDrag);
    interactor->mouseDown(at(110, 10));
    EXPECT_EQ(1, interactor->mouseDrag(at(199, 90)));
    interactor->mouseUp(false, nullptr, false, false, false);
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(b, scene->selectedAt(0));

    // With group select, an object under "|VIVID_GROUP3" selects the group.
    auto* group = new Group(scene.get(), "|VIVID_GROUP3");
    // The same rectangle again with group select on; the counter comes back as 3 and the group
    // replaces B as the selection.
    b->linkUnder(group);
    int count = 0;
    interactor->mouseDown(at(110, 10));
    interactor->mouseDrag(at(199, 90));
    interactor->mouseUp(true, &count, false, false, false);
    EXPECT_EQ(3, count);
    ASSERT_EQ(1, scene->selectionCount());
    EXPECT_EQ(group, scene->selectedAt(0));
}

// Shift with a drag of +30 and -30 pixels scales x and y by one factor and leaves z at 1.
TEST_F(ViewInteractorTest, ShiftScaleSnapsToTheDiagonal) {
    scene->select(a, 1);
    interactor->setMode(kModeObjects);
    interactor->setNavigationTool(kToolScaleDrag);
    // Up and to the right: x and y grow by one factor, z stays.
    drag(100, 50, 130, 20, 1);
    EXPECT_GT(axisLength(a, 0), 1.5);
    EXPECT_NEAR(axisLength(a, 0), axisLength(a, 1), 1e-6);
    EXPECT_NEAR(1.0, axisLength(a, 2), 1e-6);
    // The matrix is reset to identity so the shrinking drag starts again from unit scale.
    a->transform().setMatrix(Matrix4x4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    drag(100, 50, 70, 80, 1);
    EXPECT_LT(axisLength(a, 0), 0.7);
    EXPECT_NEAR(axisLength(a, 0), axisLength(a, 1), 1e-6);
}

// Default navigation moves the selection: the shift drag of +30, -25 pixels is mostly rightward
// and snaps to x, and the plain 20-pixel rise moves only along y.
TEST_F(ViewInteractorTest, TrackAndDollyMoveInTheViewPlaneAndDepth) {
    scene->select(a, 1);
    interactor->setMode(kModeObjects);
    // Shift snaps the mostly rightward drag to the x axis.
    drag(100, 50, 130, 25, 1);
    EXPECT_GT(a->transform().translate().x, 0.0);
    EXPECT_NEAR(0.0, a->transform().translate().y, 1e-9);
    a->transform().setTranslate(Vector3D());
    drag(100, 50, 100, 30);
    EXPECT_GT(a->transform().translate().y, 0.0);
    EXPECT_NEAR(0.0, a->transform().translate().x, 1e-9);
    a->transform().setTranslate(Vector3D());
    // A dolly rise moves the cube to negative z, away from the camera on +z.
    interactor->setNavigationTool(kToolDollyDrag);
    drag(100, 50, 100, 30);
    EXPECT_LT(a->transform().translate().z, 0.0);
    // A drag across the full width moves by the visible width at the depth.
    a->transform().setTranslate(Vector3D());
    interactor->setNavigationTool(kToolTrackDrag);
    // Aperture over lens times the distance of 20 is the visible width at the cube's depth, which
    // a drag over all 200 pixels must equal.
    drag(0, 50, 200, 50);
    EXPECT_NEAR(camera->aperture() * 20.0 / camera->lens(), a->transform().translate().x, 1e-6);
}

// A drag of the full 200 pixels turns the cube 3 radians about y, so its x axis ends as (cos 3, 0,
// plus or minus sin 3).
TEST_F(ViewInteractorTest, ATumbleAcrossTheFullWidthTurnsThreeRadians) {
    scene->select(a, 1);
    interactor->setMode(kModeObjects);
    interactor->setNavigationTool(kToolTumbleDrag);
    drag(0, 50, 200, 50);
    Vector3D x = a->worldMatrix().getAxis(0);
    EXPECT_NEAR(std::cos(3.0), x.x, 1e-6);
    EXPECT_NEAR(0.0, x.y, 1e-6);
    EXPECT_NEAR(3.0, std::fabs(std::atan2(x.z, x.x)), 1e-6);
}

// Five steps on the press pixel come before the real motion, and the whole gesture still adds
// exactly one undo step.
TEST_F(ViewInteractorTest, AGestureIsOneUndoStepEvenWhenStepsStayOnThePressPixel) {
    scene->select(a, 1);
    interactor->setMode(kModeObjects);
    const int before = undoCount();
    interactor->mouseDown(at(100, 50));
    for (int i = 0; i < 5; ++i) interactor->mouseDrag(at(100, 50));
    interactor->mouseDrag(at(120, 40));
    interactor->mouseDrag(at(140, 30));
    interactor->mouseUp(false, nullptr, false, false, false);
    EXPECT_EQ(before + 1, undoCount());
    EXPECT_GT(a->transform().translate().x, 0.0);
}

// With nothing selected the dolly moves the camera: a 25-pixel rise multiplies the distance of 20
// by e to the 0.5.
TEST_F(ViewInteractorTest, DollyOfAnOrbitCameraFollowsTheExponentWithinItsLimits) {
    interactor->setNavigationTool(kToolDollyDrag);
    drag(100, 50, 100, 25);
    EXPECT_NEAR(20.0 * std::exp(0.5), camera->distance(), 1e-9);
    // Two full-height downward drags from ortho width 3 end at distance 1 and ortho width 2, which
    // the test expects as the limits.
    camera->setOrthoWidth(3.0);
    drag(100, 0, 100, 100);
    drag(100, 0, 100, 100);
    EXPECT_NEAR(1.0, camera->distance(), 1e-9);
    EXPECT_NEAR(2.0, camera->orthoWidth(), 1e-9);
}

// An orthographic zoom click multiplies the ortho width by 0.6, 40 to 24; on the centre pixel the
// target stays at the origin.
TEST_F(ViewInteractorTest, ZoomClicksKeepThePointUnderThePointer) {
    camera->setProjection(CameraProjection::Orthographic);
    camera->setOrthoWidth(40.0);
    interactor->setNavigationTool(kToolZoomDrag);
    click(100, 50);
    EXPECT_NEAR(24.0, camera->orthoWidth(), 1e-9);
    EXPECT_NEAR(0.0, camera->target().x, 1e-9);
    EXPECT_NEAR(0.0, camera->target().y, 1e-9);
    Vector3D before = pointAt(20, 80);
    // An off-centre click scales again by 0.6 while the world point under pixel (20, 80) stays
    // put.
    click(20, 80);
    EXPECT_NEAR(24.0 * 0.6, camera->orthoWidth(), 1e-9);
    Vector3D after = pointAt(20, 80);
    EXPECT_NEAR(before.x, after.x, 1e-6);
    EXPECT_NEAR(before.y, after.y, 1e-6);

    // A perspective click halves the distance; Alt doubles it.
    camera->setProjection(CameraProjection::Perspective);
    camera->setLens(35.0);
    camera->setDistance(80.0);
    // In perspective the click halves the distance from 80 to 40; the Alt press and release alone,
    // without a drag step, restore 80.
    click(100, 50);
    EXPECT_NEAR(40.0, camera->distance(), 1e-6);
    interactor->mouseDown(at(100, 50, 0, 0, 1));
    interactor->mouseUp(false, nullptr, false, false, false);
    EXPECT_NEAR(80.0, camera->distance(), 1e-6);
}

// With a fixed orthographic view, tumble and roll leave the camera's angles at zero and pan
// instead; the target is reset each pass so both tools start from the origin.
TEST_F(ViewInteractorTest, AFixedOrthographicViewPansForTumbleAndRoll) {
    camera->setProjection(CameraProjection::Orthographic);
    camera->setOrthoWidth(40.0);
    interactor->setFixedOrthoView(true);
    for (int tool : {kToolTumbleDrag, kToolRollDrag}) {
        camera->setTarget(Vector3D());
        interactor->setNavigationTool(tool);
        // 50 of 200 pixels at an ortho width of 40 gives the 10-unit move the checks below expect.
        drag(100, 50, 150, 50);
        EXPECT_NEAR(0.0, camera->tumbleLeftRight(), 1e-9);
        EXPECT_NEAR(0.0, camera->roll(), 1e-9);
        // Half the width to the right: the scene follows, the target moves
        // left by half the visible width.
        EXPECT_NEAR(-10.0, camera->target().x, 1e-9);
    }
}

// A nudge moves the selected member 10 along y, and in camera mode moves the target by -10
// instead.
TEST_F(ViewInteractorTest, NudgesStepMembersAndTheCamera) {
    scene->select(a, 1);
    interactor->setMode(kModeObjects);
    interactor->nudge(2, true, false);
    EXPECT_NEAR(10.0, a->transform().translate().y, 1e-9);
    EXPECT_NEAR(0.0, a->transform().translate().x, 1e-9);
    interactor->setMode(kModeCamera);
    interactor->nudge(2, true, false);
    EXPECT_NEAR(-10.0, camera->target().y, 1e-9);
    // With the tumble tool the nudge turns the camera: 5 degrees with the second argument false,
    // and another 15 with it true, from -5 to -20.
    interactor->setNavigationTool(kToolTumbleDrag);
    interactor->nudge(1, false, false);
    EXPECT_NEAR(-5.0, camera->tumbleLeftRight(), 1e-9);
    interactor->nudge(1, true, false);
    EXPECT_NEAR(-20.0, camera->tumbleLeftRight(), 1e-9);
}

// The interactor built with false as its last argument edits what lies under a selected null: A is
// the only edit member, while the null and the selected Top stay in place.
TEST_F(ViewInteractorTest, AGroupNullEditsTheMembersBelowIt) {
    ObjectP* group = createNullPrimitive(scene.get(), "Group", 1);
    a->linkUnder(group);
    ObjectP* top = createCubePrimitive(scene.get(), "Top", 2, 2, 2);
    ViewInteractor grouped(nullptr, camera, viewport, false);
    grouped.setMode(kModeObjects);
    scene->select(group, 1);
    scene->addToSelection(top, 1, false, false);
    grouped.mouseDown(at(100, 50));
    ASSERT_EQ(1, grouped.editMembers().count);
    EXPECT_EQ(a, grouped.editMembers()[0]);
    grouped.mouseDrag(at(100, 30));
    grouped.mouseUp(false, nullptr, false, false, false);
    EXPECT_GT(a->transform().translate().y, 0.0);
    EXPECT_NEAR(0.0, group->transform().translate().y, 1e-9);
    EXPECT_NEAR(0.0, top->transform().translate().y, 1e-9);
}

// Only the second light, Fill, is made directional; attachCamera runs after both lights exist, and
// light rotation switches the tool to tumble.
TEST_F(ViewInteractorTest, LightRotationTurnsTheSecondLight) {
    new LightX(scene.get(), "Key");
    auto* fill = new LightX(scene.get(), "Fill");
    fill->setLightType(static_cast<int>(LightType::Directional));
    interactor->attachCamera(camera, viewport);
    interactor->setMode(kModeLightRotation);
    EXPECT_EQ(kToolTumbleDrag, interactor->navigationTool());
    // A quarter of the width to the right: 90 degrees about Y.
    drag(100, 50, 150, 50);
    EXPECT_NEAR(90.0, fill->transform().rotate().y, 1e-9);
    // A nudge steps the rotator by its step in pixels.
    interactor->nudge(1, false, false);
    // The nudge adds the rotator's step, given in pixels, times 360/200 degrees per pixel.
    EXPECT_NEAR(90.0 + 0.0872664638888889 * 360.0 / 200.0, fill->transform().rotate().y, 1e-9);
}

// A viewport with zero height picks nothing, and a drag there leaves the selected cube at the
// origin.
TEST_F(ViewInteractorTest, AViewWithoutHeightPicksAndEditsNothing) {
    ViewInteractor flat(nullptr, camera, ViewportRect(0, 200, 0, 0), false);
    EXPECT_EQ(nullptr, flat.pickAt(100, 0));
    scene->select(a, 1);
    flat.setMode(kModeObjects);
    flat.mouseDown(at(100, 0));
    flat.mouseDrag(at(150, 0));
    flat.mouseUp(false, nullptr, false, false, false);
    EXPECT_NEAR(0.0, a->transform().translate().x, 1e-9);
}

}  // namespace

namespace {

// A host that hands the track manager the test's scene.
class SceneTrackHost : public TrackManagerHost {
public:
    // Hands the track manager the test's scene; the test flips keepCamera to change what the
    // manager is told.
    explicit SceneTrackHost(SceneX* scene) : scene(scene) {}
    SceneX* currentScene() override { return scene; }
    bool keepCameraView() override { return keepCamera; }
    SceneX* scene;
    bool keepCamera = false;
};

class ViewInteractorTracksTest : public ViewInteractorTest {
protected:
    // A camera track with one pose over frames 0 to 9 is taken out of the scene and put back with
    // index -1 before the interactor gets the manager; dolly is the tool for both tests.
    void SetUp() override {
        ViewInteractorTest::SetUp();
        host = std::make_unique<SceneTrackHost>(scene.get());
        tracks = std::make_unique<VividTrackManager>(host.get());
        cameraTrack = new AnimTrack(scene.get(), "Camera Track", AnimTrackType::Camera);
        cameraTrack->appendPose()->setFrames(0, 9);
        scene->insertTrack(scene->takeTrack("Camera Track"), -1);
        interactor->setManagers(nullptr, tracks.get());
        interactor->setNavigationTool(kToolDollyDrag);
    }
    // UI hooks are reset before the base fixture resets the scene hooks, so recorded calls do not
    // reach the next test.
    void TearDown() override {
        defaultUiHooks().reset();
        ViewInteractorTest::TearDown();
    }
    // Counts only the Beep calls among the recorded UI hook calls.
    int beeps() {
        int n = 0;
        for (const UiHookCall& call : defaultUiHooks().calls()) n += call.kind == UiHookKind::Beep;
        return n;
    }

    std::unique_ptr<SceneTrackHost> host;
    std::unique_ptr<VividTrackManager> tracks;
    AnimTrack* cameraTrack = nullptr;
};

TEST_F(ViewInteractorTracksTest, ALockedCameraTrackRefusesPressAndZoom) {
    // The hooks are reset after the lock is set, so the count below holds only beeps from the
    // gestures.
    cameraTrack->setLock(2);
    defaultUiHooks().reset();
    drag(100, 50, 100, 25);
    EXPECT_NEAR(20.0, camera->distance(), 1e-9);
    interactor->setNavigationTool(kToolZoomDrag);
    click(100, 50);
    EXPECT_NEAR(20.0, camera->distance(), 1e-9);
    // The dolly press, then the zoom's press and its release.
    EXPECT_EQ(3, beeps());
    // With the keep-camera-view flag on the camera moves.
    host->keepCamera = true;
    // A lens of 10 keeps the check apart from the locked case: the zoom click now halves the
    // distance of 20 to 10.
    camera->setLens(10.0);
    click(100, 50);
    EXPECT_NEAR(10.0, camera->distance(), 1e-9);
}

TEST_F(ViewInteractorTracksTest, OnlyTheDefaultCameraIsStoredIntoTheAnimation) {
    // The camera track's pose records the view camera.
    AnimElementCache* record = cameraTrack->segment(0)->addElementCache();
    record->setCamera(camera);
    drag(100, 50, 100, 25);
    EXPECT_NEAR(20.0 * std::exp(0.5), camera->distance(), 1e-9);
    EXPECT_FALSE(record->tweakCameraCacheUsed());

    // Once the cache records a camera named "dflt_cam" and the interactor views it, the same dolly
    // lands in the tweak cache, distance 20 times e to the 0.5.
    auto* defaultCamera = new CameraX(scene.get(), "dflt_cam");
    defaultCamera->setMode(CameraMode::Orbit);
    defaultCamera->setDistance(20.0);
    record->setCamera(defaultCamera);
    interactor->attachCamera(defaultCamera, viewport);
    interactor->setNavigationTool(kToolDollyDrag);
    drag(100, 50, 100, 25);
    EXPECT_TRUE(record->tweakCameraCacheUsed());
    EXPECT_NEAR(20.0 * std::exp(0.5), record->tweakCameraCache().distance, 1e-9);
}

}  // namespace

namespace {

// A click with notify selects the hit's timeline row and the objects of the
// selected rows, lets the Animation Controls panel update, and marks the
// segment at the current frame.
TEST_F(ViewInteractorTest, ANotifyingClickSelectsTheTimelineRowOfTheHit) {
    // The fake host keeps a back-pointer to the manager, and the timeline is set on both, so the
    // click can reach rows and the panel.
    FakeTrackHost host(scene.get());
    VividTrackManager tracks(&host);
    host.manager = &tracks;
    GrowArray<SceneMember*> members;
    members.append(a);
    tracks.createTrack("Object Track.1", members, AnimTrackType::Object, true, false, true, 0, true,
                       -1);
    FakeTimeline timeline(*scene);
    tracks.timeline = &timeline;
    host.timeline = &timeline;
    interactor->setManagers(nullptr, &tracks);
    interactor->setMode(kModeObjects);
    // The log is cleared after setup, so "panel 3" must come from the click itself.
    host.log.clear();
    interactor->mouseDown(at(100, 50));
    interactor->mouseUp(false, nullptr, true, false, false);
    // The objects of the row, the hit first.
    ASSERT_LE(1, scene->selectionCount());
    EXPECT_EQ(a, scene->selectedAt(0));
    // The last row is taken as the row of the track just created for A.
    FakeRowControl* row = timeline.row(timeline.rowCount() - 1);
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(row->track()->isSelected());
    ASSERT_LT(0, row->segmentControlCount());
    EXPECT_TRUE(row->segmentControl(0)->isSelected());
    EXPECT_TRUE(row->segmentControl(0)->isMarked());
    EXPECT_TRUE(host.logged("panel 3"));
    EXPECT_NE(timeline.log.end(), std::find(timeline.log.begin(), timeline.log.end(), "redraw"));
    // Without notify the row stays as the click found it; a click on empty
    // space clears the selection and the segments.
    interactor->mouseDown(at(5, 5));
    interactor->mouseUp(false, nullptr, false, false, false);
    EXPECT_EQ(0, scene->selectionCount());
    EXPECT_FALSE(row->segmentControl(0)->isSelected());
    // The timeline is a later local than the manager, so it is destroyed first; the manager is
    // detached from it here.
    tracks.timeline = nullptr;
}

}  // namespace

namespace {

// In a drawing view a Select click is a one-pixel rectangle that takes only
// the first hit, unless Shift adds every hit.
TEST_F(ViewInteractorTest, ADrawingViewClickTakesTheFirstHitUnlessShiftAdds) {
    // B is placed at the origin too, so A and B lie under the same pixel.
    createCubePrimitive(scene.get(), "B", 2, 2, 2);
    RenderSettings flatSettings;
    flatSettings.drawing2D = true;
    // drawing2D in the render settings makes this a drawing view; a plain Select click takes one
    // of the two hits, and with Shift it takes both.
    ViewInteractor flat(&flatSettings, camera, viewport, true);
    flat.setMode(kModeObjects);
    flat.setNavigationTool(kToolSelectDrag);
    flat.mouseDown(at(100, 50));
    flat.mouseUp(false, nullptr, false, false, false);
    EXPECT_EQ(1, scene->selectionCount());
    scene->clearSelection(false);
    flat.mouseDown(at(100, 50, 1));
    flat.mouseUp(false, nullptr, false, false, false);
    EXPECT_EQ(2, scene->selectionCount());
}

}  // namespace
