// The Material Splits panel: its tools, the viewer's place, the Space tools
// with real input, and a dock's material dragged over the viewer.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/profile_panel.h"
// clang-format on

#include <memory>

#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "materials/material.h"
#include "render/render_fixtures.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "text/fonts/font.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/picture_button.h"
#include "ui/controls/swatch_control.h"
#include "ui/editors/palette_panel.h"
#include "ui/views/profile_handle_editor.h"

namespace {

// Fixture that selects a single 'S' glyph in a fresh scene and shows it in a 300 by 240 profile
// panel; each test starts from that selection and that panel.
class ProfilePanelTest : public ControlsTest {
protected:
    // Order matters: the object and camera managers take the scene manager, the camera manager is
    // hooked onto the scenes, and the shared profile panel document is pointed at them before the
    // panel is built and shown.
    void SetUp() override {
        ControlsTest::SetUp();
        // Any result of -1 or more passes, so a result of -1 does not stop the test.
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        // Opens a scene with all-zero arguments; the next assertion stops the test if no current
        // scene came of it.
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        objects = std::make_unique<VividObjectManager>(scenes.get());
        cameras = std::make_unique<VividCameraManager>(scenes.get());
        scenes->cameraManager = cameras.get();
        // The document is a shared global slot; TearDown assigns it a default ProfilePanelDocument
        // again so the next test does not see this scene manager.
        profilePanelDocument().scenes = scenes.get();
        SceneX& s = *scenes->currentScene();
        render_fixtures::addRoundBevelStyle(s);
        glyph = render_fixtures::addGlyph(s, font, 'S', 0, 40.0);
        // Clears the selection first, so the glyph is the only selected object when the panel is
        // told to show it.
        s.clearSelection(true);
        s.addToSelection(glyph, 0, true, true);
        panel = std::make_unique<VividProfilePanel>(qvRect(0, 0, 300, 240), top.get());
        panel->show();
        panel->updateFromDocument(0);
        panel->showObject(glyph);
        // Handles the queued window messages so the tests see the panel after its layout and first
        // updates.
        drainQueue();
    }
    // Tears down in reverse: the panel first, then the shared document, then the scenes' camera
    // pointer is cleared before the camera manager it points to is destroyed.
    void TearDown() override {
        panel.reset();
        profilePanelDocument() = ProfilePanelDocument();
        scenes->cameraManager = nullptr;
        cameras.reset();
        objects.reset();
        scenes.reset();
        ControlsTest::TearDown();
    }
    // Looks the viewer's camera up by the name "profile_cam"; the dynamic_cast yields null when no
    // such object exists or it is not a Camera.
    Camera* camera() {
        return dynamic_cast<Camera*>(scenes->currentScene()->findCamera("profile_cam"));
    }
    // Sends the button's command id through the toolbar as a command event; the zoom test passes 1
    // as the value.
    void press(qvPictureButton* button, int value = 0) {
        panel->toolbar->sendCommand(button->getCommandId(), value, kEventCommand);
    }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    std::unique_ptr<VividCameraManager> cameras;
    std::unique_ptr<VividProfilePanel> panel;
    // Bold TrueType font from the render fixtures, used by SetUp to build the glyph.
    quorvane::Font font{false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr};
    ObjectX* glyph = nullptr;
};

TEST_F(ProfilePanelTest, ToolsAndSplitVisibility) {
    ASSERT_NE(nullptr, camera());
    ASSERT_TRUE(panel->toolbar->editor);
    EXPECT_EQ(glyph->style(), panel->shownStyle());
    MoveWindow(topHwnd(), 0, 0, 360, 300, TRUE);
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "material_splits.bmp"));
    // Codes 0 to 2 put the toolbar in mode 0 and codes 3 to 5 in mode 1; in each case toolCode
    // reports back the code that was chosen.
    struct Case {
        int code, mode, reported;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {3, 1, 3}, {4, 1, 4}, {5, 1, 5}};
    for (const Case& c : cases) {
        panel->selectTool(c.code);
        EXPECT_EQ(c.mode, panel->toolbarMode()) << c.code;
        EXPECT_EQ(c.reported, panel->toolCode()) << c.code;
    }
    // Splits hidden, then the split tool: shown again.
    press(panel->toolbar->visibilityButton);
    // The low two bits of the editor's flags are both clear while the splits are hidden.
    EXPECT_FALSE(panel->toolbar->splitsVisible());
    EXPECT_EQ(0, panel->toolbar->editor->flags & 3);
    // The split tool both shows the splits again (flags & 3 back to 3) and returns the toolbar to
    // mode 0.
    press(panel->toolbar->splitButton);
    EXPECT_TRUE(panel->toolbar->splitsVisible());
    EXPECT_EQ(3, panel->toolbar->editor->flags & 3);
    EXPECT_EQ(0, panel->toolbarMode());
    // A double click on the zoom button frames the whole profile again.
    Camera* cam = camera();
    // The width set up by the panel is taken as the framed width; it is widened sevenfold, and a
    // press with value 1 must bring it back to within a millionth of itself and leave tool 5
    // chosen.
    const double framed = cam->orthoWidth();
    cam->setOrthoWidth(framed * 7);
    press(panel->toolbar->zoomButton, 1);
    EXPECT_NEAR(framed, cam->orthoWidth(), framed * 1e-6);
    EXPECT_EQ(5, panel->toolCode());
}

TEST_F(ProfilePanelTest, ALowPanelHidesTheViewerAndKeepsTheToolBar) {
    // At 40 pixels high only the tool bar stays visible; growing back to 200 shows the viewer
    // again.
    panel->setBounds(qvRect(0, 0, 300, 40));
    drainQueue();
    EXPECT_TRUE(panel->viewer->isHidden());
    EXPECT_FALSE(panel->toolbar->isHidden());
    panel->setBounds(qvRect(0, 0, 300, 200));
    drainQueue();
    EXPECT_FALSE(panel->viewer->isHidden());
}

TEST_F(ProfilePanelTest, SpaceDragPansAndCtrlSpaceSizesThenThePreviousToolReturns) {
    HWND view = panel->viewer->getHwnd();
    Camera* cam = camera();
    const Vector3D before = cam->transform().translate();
    const double width = cam->orthoWidth();
    // While Space is held the mouse-down switches to tool 4, and releasing Space after the
    // 60-pixel horizontal drag returns to tool 0, the tool chosen before.
    mouseTo(view, 100, 80);
    holdKey(VK_SPACE);
    mouseDown();
    EXPECT_EQ(4, panel->toolCode());
    mouseTo(view, 160, 80);
    mouseUp();
    releaseKey(VK_SPACE);
    EXPECT_EQ(0, panel->toolCode());
    EXPECT_GT(std::fabs(cam->transform().translate().x - before.x), 1e-6);

    // With Ctrl too the drag sizes the profile.
    DisplayKeys::get().set(VK_CONTROL, false);
    // Ctrl's tracked state is set to up and then a real Ctrl key-down is sent before the drag, so
    // the press starts with Ctrl down.
    sendKey(VK_CONTROL, true);
    mouseTo(view, 100, 80);
    holdKey(VK_CONTROL);
    holdKey(VK_SPACE);
    mouseDown();
    // Ctrl with Space gives tool 3; the 60-pixel vertical drag must change either the ortho width
    // or the camera's z, so the test checks the sum of both changes.
    EXPECT_EQ(3, panel->toolCode());
    mouseTo(view, 100, 140);
    mouseUp();
    releaseKey(VK_SPACE);
    releaseKey(VK_CONTROL);
    EXPECT_EQ(0, panel->toolCode());
    EXPECT_GT(
        std::fabs(cam->orthoWidth() - width) + std::fabs(cam->transform().translate().z - before.z),
        1e-6);
}

TEST_F(ProfilePanelTest, ADockButtonDraggedOverAndAwayLeavesTheSplitsAlone) {
    // Its command id is two past the first dock id, so the viewer reads it as dock index 2.
    qvPictureButton dockButton(qvRect(0, 0, 13, 13), top.get(), kFirstDockNumberId + 2, true, 0, 0,
                               13, 13);
    ProfileHandleEditor& editor = *panel->toolbar->editor;
    const int splits = editor.splitCount();
    EXPECT_TRUE(panel->viewer->dragEnter(&dockButton, qvPoint(120, 90)));
    EXPECT_EQ(1, panel->viewer->dragKind);
    EXPECT_EQ(2, panel->viewer->dockIndex);
    bool feedback = true;
    // feedback starts true, so the check proves dragOver cleared it.
    panel->viewer->dragOver(&dockButton, qvPoint(130, 95), feedback);
    EXPECT_FALSE(feedback);
    // Leaving at a point outside the viewer resets the drag kind to 0 and keeps the split count
    // from before the drag.
    panel->viewer->dragLeave(&dockButton, qvPoint(400, 400));
    EXPECT_EQ(0, panel->viewer->dragKind);
    EXPECT_EQ(splits, editor.splitCount());
    // A button outside the six docks is refused.
    qvPictureButton other(qvRect(0, 0, 13, 13), top.get(), kFirstDockNumberId + 6, true, 0, 0, 13,
                          13);
    EXPECT_FALSE(panel->viewer->dragEnter(&other, qvPoint(120, 90)));
}

TEST_F(ProfilePanelTest, ABinSwatchPassingOverTheViewerMakesNoMaterial) {
    VividMaterialManager materials;
    // Shared palette document set for this test only; it and the panel's docks pointer are reset
    // at the end of the test.
    paletteDocument() = PaletteDocument{scenes.get(), objects.get(), &materials};
    VividPalettePanel docks(qvRect(0, 0, 302, 300), top.get());
    profilePanelDocument().docks = &docks;
    SceneX& s = *scenes->currentScene();
    auto* gold = new MaterialX(&s, "Gold");
    VividMaterialStyle style(&s, gold, 0);
    // A material swatch tile with command id 11200, given the Gold style and placed at grid
    // position 0, 0.
    VividSwatchControl tile(qvRect(0, 0, 60, 60), top.get(), 11200, kSwatchMaterial, true, true,
                            false, false);
    tile.setStyle(&style, false);
    tile.setGridPosition(0, 0);
    // Counts taken before the drag so the checks below can show that no material and no library
    // entry was added.
    const int before = s.materialCount();
    const int entries = materials.library().count();
    // The first empty dock is kept for a drop; passing over and leaving
    // makes nothing and leaves the docks as they were.
    EXPECT_TRUE(panel->viewer->dragEnter(&tile, qvPoint(120, 90)));
    EXPECT_EQ(0, panel->viewer->dockIndex);
    panel->viewer->dragLeave(&tile, qvPoint(400, 400));
    EXPECT_EQ(before, s.materialCount());
    EXPECT_EQ(entries, materials.library().count());
    // Each dock of the palette panel must still have no style after the swatch has left.
    for (VividSwatchControl* dock : docks.docks) EXPECT_EQ(nullptr, dock->style());
    profilePanelDocument().docks = nullptr;
    paletteDocument() = PaletteDocument();
}

}  // namespace
