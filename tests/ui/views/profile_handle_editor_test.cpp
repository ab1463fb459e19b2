#include "ui/views/profile_handle_editor.h"

#include "animation/member_classes.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_property.h"
#include "geometry/input_profile2.h"
#include "render/scene/camera.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "win32_gtest.h"

namespace {

class ProfileHandleEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerMemberClasses();
        scene = std::make_unique<SceneX>();
        defaultSceneHooks().reset();
        defaultSceneHooks().setCurrentScene(scene.get());
        camera = new CameraX(scene.get(), "profile_cam");
        camera->setProjection(CameraProjection::Orthographic);
        camera->setOrthoWidth(100.0);
        camera->setAspect(1.0);
        camera->setTarget(Vector3D(-20.0, 50.0, 0.0));
    }
    void TearDown() override { defaultSceneHooks().reset(); }

    std::unique_ptr<SceneX> scene;
    CameraX* camera = nullptr;
};

TEST_F(ProfileHandleEditorTest, ViewPixelsMapToThePlaneAndThePerimeterProfile) {
    double scale = 0.0;
    Vector2D p;
    // A 200 by 200 view of a 100-unit wide plane centred on (-20, 50).
    ASSERT_TRUE(viewToProfilePoint(100, 100, 200, 200, &scale, &p, camera));
    EXPECT_NEAR(-20.0, p.x, 1e-9);
    EXPECT_NEAR(50.0, p.y, 1e-9);
    EXPECT_NEAR(0.5, scale, 1e-9);
    ASSERT_TRUE(viewToProfilePoint(0, 0, 200, 200, &scale, &p, camera));
    EXPECT_NEAR(-70.0, p.x, 1e-9);
    EXPECT_NEAR(100.0, p.y, 1e-9);
    const Vector2D q = perimeterPointOf(Vector2D(-20.0, 7.0));
    EXPECT_NEAR(-13.0, q.x, 1e-9);
    EXPECT_NEAR(7.0, q.y, 1e-9);
    // A view without height maps nothing.
    p = Vector2D(1.0, 2.0);
    EXPECT_FALSE(viewToProfilePoint(10, 0, 200, 0, &scale, &p, camera));
    EXPECT_FALSE(viewToProfilePoint(10, 0, 200, 200, &scale, &p, nullptr));
    EXPECT_NEAR(1.0, p.x, 1e-9);
}

TEST_F(ProfileHandleEditorTest, AnUnknownEditModeKeepsTheModeButClearsThePick) {
    ProfileHandleEditor editor(camera, ViewportRect(0, 200, 200, 0));
    editor.setEditMode(2);
    editor.fraction = 0.4;
    editor.shape = 1;
    editor.boundary = 2;
    editor.dragKind = 2;
    editor.side = 0;
    editor.pickedShape = 1;
    editor.setEditMode(4);
    EXPECT_EQ(2, editor.editMode());
    EXPECT_EQ(-1.0, editor.fraction);
    EXPECT_EQ(-1, editor.shape);
    EXPECT_EQ(-1, editor.boundary);
    EXPECT_EQ(0, editor.dragKind);
    EXPECT_EQ(2, editor.side);
    EXPECT_EQ(-1, editor.pickedShape);
    int index, kind, entry;
    editor.pickedHandle(&index, &kind, &entry);
    EXPECT_EQ(-1, index);
    EXPECT_EQ(0, kind);
}

TEST_F(ProfileHandleEditorTest, FaceHandlesOfLongExtrusionsSitFurtherOut) {
    auto* style = new ObjectXStyle(scene.get(), "Style", 15);
    ProfileHandleEditor editor(camera, ViewportRect(0, 200, 200, 0));
    editor.loadCurves(style, false);
    EXPECT_NEAR(-16.5, editor.faceHandleX(), 1e-12);
    style->setExtrusionStyle(ExtrusionStyle::VividLong);
    EXPECT_NEAR(-32.5, editor.faceHandleX(), 1e-12);
}

// A style whose perimeter bevel is one straight run from (0, 0) to (0, 100),
// cut into bands 0-0.3, 0.3-0.7 and 0.7-1 of parts 1, 2 and 3, used by one
// extruded object. In the 200 x 200 view of the fixture's camera (0.5 plane
// units per pixel, the plane's (-70, 100) at the top left) the bevel is the
// pixel column x = 74, and its fraction f is at row 200 - 200 f.
class SplitGestureTest : public ProfileHandleEditorTest {
protected:
    void SetUp() override {
        ProfileHandleEditorTest::SetUp();
        straightBevel("Bevel", true);
        style = new ObjectXStyle(scene.get(), "S", 15);
        style->setPerimeterProfileByName("Bevel");
        style->setPerimeterInterval(0, bands({0.0, 0.3, 0.7}, {1, 2, 3}));
        auto* object = new ObjectX(scene.get(), "Extruded");
        object->setStyleByName("S");
        editor = std::make_unique<ProfileHandleEditor>(camera, ViewportRect(0, 200, 200, 0));
        editor->setEditMode(1);
        editor->loadCurves(style, false);
    }

    // A bevel profile of one straight run from (0, 0) to (0, 100); its run
    // is measured only when measured is set, as a profile read from a file
    // has none.
    ProfileI* straightBevel(const char* name, bool measured) {
        auto* bevel = new ProfileI(scene.get(), name);
        InputProfile2 side;
        side.shapes.append(CompositeCurve2());
        Curve2 run;
        run.setKind(kCurveLinear);
        run.appendAnchor(Vector2D(0, 0));
        run.appendAnchor(Vector2D(0, 100));
        if (measured) run.updateLength();
        side.shapes[0].runs.append(run);
        side.shapes[0].updateClosure();
        bevel->setInputProfile(side);
        return bevel;
    }

    static GrowArray<MaterialInterval> bands(std::initializer_list<double> starts,
                                             std::initializer_list<int> parts) {
        GrowArray<MaterialInterval> out;
        auto part = parts.begin();
        for (double start : starts) {
            if (out.count > 0) out[out.count - 1].end = start;
            MaterialInterval band;
            band.start = start;
            band.part = *part++;
            out.append(band);
        }
        return out;
    }
    static double row(double fraction) { return 200.0 - 200.0 * fraction; }

    void expectBands(const GrowArray<MaterialInterval>& expected) {
        const ProfilePropertyEntry* entry = style->perimeterProperty(0);
        ASSERT_NE(nullptr, entry);
        ASSERT_EQ(expected.count, entry->intervals.count);
        for (int i = 0; i < expected.count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(expected[i].start, entry->intervals[i].start, 1e-6);
            EXPECT_NEAR(expected[i].end, entry->intervals[i].end, 1e-6);
            EXPECT_EQ(expected[i].part, entry->intervals[i].part);
        }
    }
    int undoSteps() { return scene->undoHistory().undoCount(); }

    ObjectXStyle* style = nullptr;
    std::unique_ptr<ProfileHandleEditor> editor;
};

TEST_F(SplitGestureTest, AClickOnTheBevelAddsASplitOfTheBandItFallsInto) {
    editor->mouseDown(74, row(0.5), false);
    EXPECT_EQ(1, editor->dragKind);
    EXPECT_NEAR(0.5, editor->fraction, 1e-6);
    EXPECT_TRUE(editor->finishDrag());
    expectBands(bands({0.0, 0.3, 0.5, 0.7}, {1, 2, 2, 3}));
    EXPECT_EQ(1, undoSteps());
    EXPECT_EQ(1, style->changeCount(1));
    // A click far off the bevel changes nothing and records nothing.
    editor->mouseDown(150, row(0.5), false);
    EXPECT_EQ(-1.0, editor->fraction);
    editor->finishDrag();
    expectBands(bands({0.0, 0.3, 0.5, 0.7}, {1, 2, 2, 3}));
    EXPECT_EQ(1, undoSteps());
}

TEST_F(SplitGestureTest, ASplitDraggedOffTheBevelGoesAtTheRelease) {
    // Two pixels from the split at 0.3 grabs it.
    editor->mouseDown(74, row(0.3) + 2, false);
    EXPECT_EQ(2, editor->dragKind);
    EXPECT_EQ(1, editor->boundary);
    editor->drag(74 + 40, row(0.3));
    expectBands(bands({0.0, 0.3, 0.7}, {1, 2, 3}));
    EXPECT_EQ(-1.0, editor->fraction);
    editor->finishDrag();
    expectBands(bands({0.0, 0.7}, {1, 3}));
    EXPECT_EQ(1, undoSteps());
}

TEST_F(SplitGestureTest, ASplitMovesBetweenItsNeighboursAndARefusedReleaseIsTakenBack) {
    editor->mouseDown(74, row(0.3), false);
    editor->drag(74, row(0.5));
    expectBands(bands({0.0, 0.5, 0.7}, {1, 2, 3}));
    EXPECT_EQ(1, undoSteps());
    // Past the neighbour at 0.7 the split stays in the neighbour's band.
    editor->drag(74, row(0.8));
    expectBands(bands({0.0, 0.5, 0.7}, {1, 2, 3}));
    // Released within 0.003 of the neighbour: as before the gesture, and
    // its undo step is gone.
    editor->drag(74, row(0.701));
    editor->finishDrag();
    expectBands(bands({0.0, 0.3, 0.7}, {1, 2, 3}));
    EXPECT_EQ(0, undoSteps());
    EXPECT_EQ(style, scene->findObjectStyle("S"));
}

TEST_F(SplitGestureTest, ASplitOfAProfileWhoseRunsWereNeverMeasuredIsGrabbedAndMoved) {
    // As a profile read from a file: its run has no length until edited.
    ProfileI* read = straightBevel("Read", false);
    ASSERT_EQ(0.0, read->inputProfile()->shapes[0].runs[0].length());
    style->setPerimeterProfileByName("Read");
    editor->loadCurves(nullptr, false);
    editor->loadCurves(style, false);
    editor->mouseDown(74, row(0.3), false);
    EXPECT_EQ(2, editor->dragKind);
    editor->drag(74, row(0.5));
    editor->finishDrag();
    expectBands(bands({0.0, 0.5, 0.7}, {1, 2, 3}));
}

TEST_F(SplitGestureTest, FaceHandlesSitFurtherOutForLongExtrusions) {
    // The front face handle is 17.5 pixels (8.75 units) below the face's
    // height 0, at plane x -16.5 (pixel 107) or, for a long extrusion, -32.5
    // (pixel 75); face mode gives it the current material at the release.
    struct Case {
        bool longExtrusion;
        double pixelX;
        int expectedFront;
    } cases[] = {{false, 107, 4}, {false, 75, 0}, {true, 75, 4}, {true, 107, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelX);
        style->setExtrusionStyle(c.longExtrusion ? ExtrusionStyle::VividLong
                                                 : ExtrusionStyle::Vivid);
        style->setFrontMaterialIndex(0);
        editor->setEditMode(2);
        editor->currentMaterial = 4;
        editor->mouseDown(c.pixelX, row(0.0) + 17.5, false);
        EXPECT_EQ(c.expectedFront ? 1 : 0, editor->faceHandle);
        editor->finishDrag();
        EXPECT_EQ(c.expectedFront, style->frontMaterialIndex());
    }
}

TEST_F(SplitGestureTest, AViewWithoutHeightEditsNothing) {
    editor->setCamera(camera, 0, 200, 0, 0);
    editor->mouseDown(74, 0, false);
    EXPECT_EQ(0, editor->dragKind);
    EXPECT_FALSE(editor->drag(74, 0));
    editor->finishDrag();
    expectBands(bands({0.0, 0.3, 0.7}, {1, 2, 3}));
    EXPECT_EQ(0, undoSteps());
}

}  // namespace
