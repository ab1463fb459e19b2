// The Material Docks panel: how many docks an object shows, how they flow,
// the Camera View spread, the tiling counts and the mapping questions.
// clang-format off
#include "win32_gtest.h"
#include <windows.h>
#include "ui/editors/palette_panel.h"
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "core/color.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_prefs.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "toolkit/cap_ed.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/picture_frame.h"
#include "ui/controls/swatch_control.h"

namespace {

// Each primitive type gives its own dock count: cone 2, cylinder 3, cube 6, the two pyramids 4 and
// 5. Nulls and group nulls have none, and option bit 0x20 raises a sphere from 1 to 6.
TEST(PaletteDocks, CountsFollowThePrimitiveType) {
    SceneX scene;
    struct Case {
        int type;
        unsigned options;
        int docks;
    } cases[] = {
        {kPrimitiveCone, 0, 2},       {kPrimitiveCylinder, 0, 3},  {kPrimitiveSphere, 0, 1},
        {kPrimitiveNull, 0, 0},       {kPrimitiveGroupNull, 0, 0}, {kPrimitiveCube, 0, 6},
        {kPrimitivePyramid3, 0, 4},   {kPrimitivePyramid4, 0, 5},  {kPrimitiveTorus, 0, 1},
        {kPrimitiveSphere, 0x20u, 6},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each object gets a distinct name, P0, P1 and so on, in the same scene. The type is
        // streamed on failure to identify the case.
        auto* object = new ObjectP(&scene, ("P" + std::to_string(n++)).c_str());
        object->setPrimitiveType(c.type);
        if (c.options != 0) object->setOption(c.options, true);
        EXPECT_EQ(c.docks, paletteDockCount(object)) << c.type;
    }
    // A null object gives no docks rather than failing.
    EXPECT_EQ(0, paletteDockCount(nullptr));
}

// Docks are placed from x 18 and y 30, 90 pixels apart across and 80 down. The return value is the
// top of the last row used.
TEST(PaletteDocks, FlowWrapsWhenTheNextDockDoesNotFit) {
    const bool all[kDockCount] = {true, true, true, true, true, true};
    qvPoint places[kDockCount];
    // Narrower than 178 pixels: each dock on its own row.
    int last = layoutPaletteDocks(177, all, places);
    for (int i = 0; i < kDockCount; ++i) {
        EXPECT_EQ(18, places[i].x) << i;
        EXPECT_EQ(30 + 80 * i, places[i].y) << i;
    }
    EXPECT_EQ(30 + 80 * 5, last);
    // 178 pixels: two a row.
    layoutPaletteDocks(178, all, places);
    EXPECT_EQ(108, places[1].x);
    EXPECT_EQ(30, places[1].y);
    EXPECT_EQ(110, places[2].y);
    // Wide enough for all six on one row; hidden docks take no room.
    EXPECT_EQ(30, layoutPaletteDocks(600, all, places));
    const bool two[kDockCount] = {true, false, false, true, false, false};
    // Only docks 0 and 3 are shown. Dock 3 therefore takes the second place on the first row at x
    // 108, and hidden docks leave no gap.
    EXPECT_EQ(30, layoutPaletteDocks(178, two, places));
    EXPECT_EQ(108, places[3].x);
}

// The y values here match the second argument times width over height: 1 × 640/480, and 2 × 100/50
// = 4. z is 1 for perspective and 0 for orthographic. A zero height makes the call fail.
TEST(PaletteDocks, CameraViewSpreadNeedsACameraAndNonZeroDivisors) {
    SceneX scene;
    Vector3D centre(9, 9, 9);
    EXPECT_FALSE(cameraViewSpread(nullptr, 1.0, 640, 480, centre));
    CameraX camera(&scene, "cam");
    camera.setLens(50);
    ASSERT_TRUE(cameraViewSpread(&camera, 1.0, 640, 480, centre));
    EXPECT_NEAR(50 / camera.aperture(), centre.x, 1e-12);
    EXPECT_NEAR(640.0 / 480.0, centre.y, 1e-12);
    EXPECT_EQ(1, centre.z);
    EXPECT_FALSE(cameraViewSpread(&camera, 1.0, 640, 0, centre));
    camera.setProjection(CameraProjection::Orthographic);
    ASSERT_TRUE(cameraViewSpread(&camera, 2.0, 100, 50, centre));
    EXPECT_NEAR(1 / camera.orthoWidth(), centre.x, 1e-12);
    EXPECT_NEAR(4.0, centre.y, 1e-12);
    EXPECT_EQ(0, centre.z);
}

// The object manager's questions, answered Yes.
struct AskedQuestions : ObjectManagerUi {
    // Answers 1 to every question, which is the Yes the test relies on. Each text is recorded so a
    // test can check which questions were asked.
    int askUser(const char* text, const char*, const char*) override {
        asked.push_back(text);
        return 1;
    }
    std::vector<std::string> asked;
};

class PalettePanelTest : public ControlsTest {
protected:
    // The UI hooks are reset first so questions() sees only this test's calls. The managers are
    // then built and the global paletteDocument points at them before the panel, which reads it,
    // is constructed.
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        // loadBuiltinScene must return at least -1 for the fixture to go on.
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        objects = std::make_unique<VividObjectManager>(scenes.get());
        objects->setUi(&managerQuestions);
        paletteDocument() = PaletteDocument{scenes.get(), objects.get(), nullptr};
        panel = std::make_unique<VividPalettePanel>(qvRect(0, 0, 302, 330), top.get());
        panel->show();
        drainQueue();
    }
    // Teardown runs in reverse: the panel first, then the global is emptied, so it no longer
    // points at the managers being destroyed.
    void TearDown() override {
        panel.reset();
        paletteDocument() = PaletteDocument();
        objects.reset();
        scenes.reset();
        ControlsTest::TearDown();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    // createPrimitive reports the new object through its last argument. made stays null if nothing
    // is created.
    ObjectP* primitive(int type) {
        ObjectP* made = nullptr;
        objects->createPrimitive(&scene(), false, type, false, false, &made);
        return made;
    }
    // Counts only AskUser calls on the default UI hooks. Questions sent to the object manager's UI
    // go to AskedQuestions instead.
    int questions() {
        int n = 0;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::AskUser) ++n;
        return n;
    }
    // Makes dock 0 current with a layer for each selected object.
    void useDockZero() {
        // For every selected Object, dock 0's stack is fetched (the true argument lets it be
        // created) and given a first layer if empty. The mapping and tiling commands then have an
        // item to change.
        panel->currentDock = 0;
        for (int i = 0; i < scene().selectionCount(); ++i)
            if (auto* o = dynamic_cast<Object*>(scene().selectedAt(i)))
                if (MaterialStack* stack = o->materialStack(0, true))
                    if (stack->itemCount() == 0) stack->appendItem();
    }
    void chooseMapping(int style) {
        // The menu selection is set before command 7 is sent, so the panel sees the same state a
        // user's choice would leave.
        panel->mappingMenu->selectIndex(panel->mappingMenu->indexOfId(style));
        panel->sendCommand(7, style, kEventCommand);
    }

    // scenes keeps a pointer to prefs, so prefs is declared earlier and outlives it.
    MemberClassesRegistered registered;
    VividPrefs prefs;
    AskedQuestions managerQuestions;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    std::unique_ptr<VividPalettePanel> panel;
};

TEST_F(PalettePanelTest, ShownDocksFollowThePrimaryObject) {
    ObjectP* cone = primitive(kPrimitiveCone);
    scene().clearSelection(true);
    scene().addToSelection(cone, 0, true, true);
    objects->refreshSelection(true);
    panel->updateControls(0);
    // A cone has two docks, so dock 1 is shown and dock 2 hidden.
    EXPECT_EQ(2, panel->shownDocks);
    EXPECT_FALSE(panel->docks[1]->isHidden());
    EXPECT_TRUE(panel->docks[2]->isHidden());
    MoveWindow(topHwnd(), 0, 0, 360, 400, TRUE);
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_TRUE(shot);
    // The window is enlarged first so the capture written to material_docks.bmp shows the whole
    // panel.
    EXPECT_TRUE(writeBmp(*shot, "material_docks.bmp"));
    scene().clearSelection(true);
    objects->refreshSelection(true);
    panel->updateControls(0);
    // With nothing selected, even dock 0 is hidden.
    EXPECT_TRUE(panel->docks[0]->isHidden());
}

TEST_F(PalettePanelTest, TheMappingPaneShowsTheHighlightedDocksThumbnailAtFiftyPixels) {
    ObjectP* ball = primitive(kPrimitiveSphere);
    scene().clearSelection(true);
    scene().addToSelection(ball, 0, true, true);
    objects->refreshSelection(true);
    useDockZero();
    VividMaterialStyle style(&scene(), new MaterialX(&scene(), "Red"), 0);
    panel->docks[0]->setStyle(&style, false);
    style.setHighlightFirst();
    // A thumbnail of another size: red left half, blue right half.
    auto thumbnail = std::make_unique<Thumbnail>(20, 10);
    // Byte 0 is set on the left half and byte 2 on the right. The checks below read them back as
    // red and blue.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* p = thumbnail->pixelAddress(x, y);
            p[0] = x < 10 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 10 ? 0 : 255;
        }
    style.setThumbnail(std::move(thumbnail));
    panel->refreshMappingPane(false);
    ASSERT_EQ(0, panel->currentDock);
    qvPicture* shown = panel->pictureFrame->getPicture();
    ASSERT_NE(nullptr, shown);
    // The 20-pixel-wide thumbnail is scaled to 50. Columns 0 to 24 come from its left half and 25
    // to 49 from the right, so samples at x 24 and 25 straddle the seam.
    EXPECT_EQ(50, shown->getWidth());
    EXPECT_EQ(50, shown->getHeight());
    struct Sample {
        int x, y;
        double red, blue;
    };
    for (const Sample& c :
         {Sample{2, 2, 1, 0}, Sample{24, 47, 1, 0}, Sample{25, 2, 0, 1}, Sample{47, 47, 0, 1}}) {
        SCOPED_TRACE(c.x);
        ColorRGBA colour;
        shown->getPixel(c.x, c.y, colour);
        EXPECT_NEAR(c.red, colour.r, 1e-6);
        EXPECT_NEAR(c.blue, colour.b, 1e-6);
    }
    // The style lives on the stack, so it is detached from the dock before it goes out of scope.
    panel->docks[0]->setStyle(nullptr, false);
}

TEST_F(PalettePanelTest, NoTilingDisablesTheCountsAndRepeatEnablesThemAgain) {
    ObjectP* ball = primitive(kPrimitiveSphere);
    scene().addToSelection(ball, 0, true, true);
    useDockZero();
    panel->tilingMenu->selectIndex(panel->tilingMenu->indexOfId(1));
    // Command 9 carries the tiling id. Id 1 disables both repeat entries and stores tiling style 1
    // on the layer; id 2 enables them again.
    panel->sendCommand(9, 1, kEventCommand);
    EXPECT_FALSE(IsWindowEnabled(panel->repeatX->getEntry()->getHwnd()));
    EXPECT_FALSE(IsWindowEnabled(panel->repeatY->getEntry()->getHwnd()));
    EXPECT_EQ(1, ball->materialStack(0, true)->getItem(0)->tilingStyle);
    panel->tilingMenu->selectIndex(panel->tilingMenu->indexOfId(2));
    panel->sendCommand(9, 2, kEventCommand);
    EXPECT_TRUE(IsWindowEnabled(panel->repeatX->getEntry()->getHwnd()));
    EXPECT_TRUE(IsWindowEnabled(panel->repeatY->getEntry()->getHwnd()));
}

TEST_F(PalettePanelTest, MappingStylesAskToSpreadOnlyForSeveralObjectsAndNotForUV) {
    ObjectP* a = primitive(kPrimitiveSphere);
    a->transform().setTranslate(Vector3D(10, 0, 0));
    scene().clearSelection(true);
    scene().addToSelection(a, 0, true, true);
    useDockZero();
    // With one object selected, style 5 asks nothing, sets the spread and takes the centre from
    // the object's translation, x 10.
    chooseMapping(5);
    EXPECT_EQ(0, questions());
    MaterialStackItem* layer = a->materialStack(0, true)->getItem(0);
    EXPECT_TRUE(layer->applySpread);
    EXPECT_EQ(5, layer->mappingStyle);
    EXPECT_NEAR(10, layer->applyCenter.x, 1e-6);

    // Making an object empties the selection.
    ObjectP* b = primitive(kPrimitiveSphere);
    scene().clearSelection(true);
    scene().addToSelection(a, 0, true, true);
    scene().addToSelection(b, 0, true, true);
    useDockZero();
    chooseMapping(1);
    EXPECT_EQ(0, questions());
    defaultUiHooks().queueButtonAnswer(2);
    // With two objects, style 1 still asks nothing, but style 2 asks once. The queued answer 2
    // leaves applySpread false.
    chooseMapping(2);
    ASSERT_EQ(1, questions());
    // Only the first 67 characters are compared, the leading carriage return included.
    EXPECT_EQ("\rWould you like to spread this mapping across all selected objects?",
              defaultUiHooks().calls().back().text.substr(0, 67));
    EXPECT_FALSE(a->materialStack(0, true)->getItem(0)->applySpread);
    // Camera View without a current camera spreads nothing.
    defaultUiHooks().queueButtonAnswer(1);
    // Style 13 gets answer 1, but with no current camera the spread is still not applied.
    chooseMapping(13);
    EXPECT_FALSE(b->materialStack(0, true)->getItem(0)->applySpread);
}

TEST_F(PalettePanelTest, ADockMaterialGoesOntoEverySelectedObjectAndOneUndoTakesItBack) {
    auto* red = new MaterialX(&scene(), "Red");
    new MaterialX(&scene(), "Blue");
    auto* green = new MaterialX(&scene(), "Green");
    (void)red;
    ObjectP* a = primitive(kPrimitiveSphere);
    ObjectP* b = primitive(kPrimitiveSphere);
    a->setMaterialFor(a, 0, "Red", true);
    b->setMaterialFor(b, 0, "Blue", true);
    scene().clearSelection(true);
    scene().addToSelection(a, 0, true, true);
    scene().addToSelection(b, 0, true, true);
    auto partMaterial = [](Object* o) {
        Material* m = o->materialStack(0, true)->firstMaterial();
        return std::string(m != nullptr ? m->name() : "");
    };
    VividMaterialStyle style(&scene(), green, 0);
    ASSERT_STREQ("Green", style.name());
    // The two objects' materials differ, so the object manager asks once (answered Yes) before
    // both get Green. A single undo restores both Red and Blue.
    panel->setDock(0, &style);
    // The objects' materials differ: the user is asked first.
    ASSERT_EQ(1u, managerQuestions.asked.size());
    EXPECT_EQ("\rReplace the material in dock number 1 for all selected objects?",
              managerQuestions.asked[0]);
    EXPECT_EQ("Green", partMaterial(a));
    EXPECT_EQ("Green", partMaterial(b));
    scenes->undo();
    EXPECT_EQ("Red", partMaterial(a));
    EXPECT_EQ("Blue", partMaterial(b));
    // The dock is cleared before the stack-local style is destroyed.
    panel->docks[0]->setStyle(nullptr, false);
}

TEST_F(PalettePanelTest, SwapWithoutTwoHighlightedDocksWarns) {
    // With no docks highlighted, the swap only raises the warning through the UI hooks.
    panel->swapMaterials();
    bool warned = false;
    for (const UiHookCall& call : defaultUiHooks().calls())
        warned =
            warned || call.text ==
                          "\rPrimary and secondary materials must be selected in the palette for "
                          "swapping.";
    EXPECT_TRUE(warned);
}

}  // namespace
