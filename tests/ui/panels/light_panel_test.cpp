// The Light Editor: the light list's labels, choosing lights, the edits and
// their undo steps, saving a light into the bin, and the lighting ball.
#include "ui/panels/light_panel.h"

#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/swatch/swatch_thumbnails.h"
#include "panels_fixture.h"
#include "render/scene/light.h"
#include "services/builtin_images.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/lighting_viewer.h"
#include "ui/views/drag_rotator.h"

namespace {

// Cuts the scene down to three lights, turns on shadows for light 2 and for the renderer, then
// makes and shows the panel. The queue is drained so the panel has read the scene before a test
// begins.
class LightPanelTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        // The ambient light and two lights, the second casting shadows.
        while (scene().lightCount() > 3) delete scene().lightAt(scene().lightCount() - 1);
        light(2)->setShadow(true);
        renderer().setShadows(true);
        panel = std::make_unique<VividLightPanel>(qvRect(0, 0, 360, 270), top.get());
        panel->show();
        drainQueue();
    }
    void TearDown() override {
        panel.reset();
        PanelsTest::TearDown();
    }
    // Gives nullptr if the light at i is not a LightX.
    LightX* light(int i) { return dynamic_cast<LightX*>(scene().lightAt(i)); }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (int i = 0; i < panel->lightChooser()->itemCount(); ++i) {
            GrowString text;
            panel->lightChooser()->getItemTextString(i, text);
            out.push_back(text.cString());
        }
        return out;
    }
    // Sends command 1 with item id kFirstLightItemId + index, which is how a choice in the chooser
    // reaches the panel.
    void choose(int index) { panel->sendCommand(1, kFirstLightItemId + index, 0); }
    // Tests record this before an action and expect exactly one more after it.
    int undoSteps() { return scene().undoHistory().undoCount(); }
    std::unique_ptr<VividLightPanel> panel;
};

using Names = std::vector<std::string>;

}  // namespace

// lightItemText takes its number from the index argument, not the light, so one light can stand
// for Light 3 and Light 12. Index 0 always reads "Ambient". "Shadows" appears only beside ON: an
// off light that casts shadows shows just "(OFF)".
TEST_F(PanelsTest, LightLabelsTellOnOffAndShadows) {
    auto* a = dynamic_cast<LightX*>(scene().lightAt(1));
    ASSERT_NE(nullptr, a);
    struct Case {
        int index;
        bool visible, shadow;
        const char* text;
    } cases[] = {
        {0, true, true, "Ambient"},          {0, false, false, "Ambient"},
        {1, true, false, "Light 1 (ON)"},    {2, true, true, "Light 2 (ON, Shadows)"},
        {12, false, true, "Light 12 (OFF)"}, {3, false, false, "Light 3 (OFF)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        a->setVisible(c.visible);
        a->setShadow(c.shadow);
        EXPECT_EQ(c.text, lightItemText(c.index, *a));
    }
}

// The panel starts on index 1, not on Ambient. The label changes only after renameLightItems, and
// command 4 applies the On box's new state.
TEST_F(LightPanelTest, TheChooserListsTheLightsAndFollowsThem) {
    EXPECT_EQ((Names{"Ambient", "Light 1 (ON)", "Light 2 (ON, Shadows)"}), items());
    EXPECT_EQ(1, panel->selectedIndex());
    EXPECT_EQ(light(1), panel->selectedLight());
    light(1)->setVisible(false);
    panel->renameLightItems();
    EXPECT_EQ("Light 1 (OFF)", items()[1]);
    // Turning light 2 off from the panel's box, with one undo step.
    choose(2);
    const int before = undoSteps();
    panel->onBox()->uncheck();
    panel->sendCommand(4, 0, 0);
    EXPECT_FALSE(light(2)->isVisibleInHierarchy());
    EXPECT_EQ(before + 1, undoSteps());
    EXPECT_EQ("Light 2 (OFF)", items()[2]);
}

// The "disable shadows" box shows the opposite of the renderer's shadows setting: once
// setShadows(false) is picked up by updateControls, the box is checked. Choosing Ambient disables
// the viewer, rotator, shadow box and sliders and shows the disable box unchecked.
TEST_F(LightPanelTest, AmbientDisablesWhatItCannotDo) {
    choose(2);
    EXPECT_TRUE(panel->viewer()->isEnabled());
    EXPECT_EQ(light(2), panel->viewer()->rotator()->target());
    EXPECT_TRUE(panel->shadowBox()->isChecked());
    EXPECT_FALSE(panel->darknessSlider()->isDisabled());
    EXPECT_FALSE(panel->disableShadowsBox()->isChecked());
    renderer().setShadows(false);
    panel->updateControls(0);
    EXPECT_TRUE(panel->disableShadowsBox()->isChecked());

    choose(0);
    EXPECT_FALSE(panel->viewer()->isEnabled());
    EXPECT_EQ(nullptr, panel->viewer()->rotator()->target());
    EXPECT_TRUE(panel->shadowBox()->isDisabled());
    EXPECT_FALSE(panel->shadowBox()->isChecked());
    EXPECT_TRUE(panel->darknessSlider()->isDisabled());
    EXPECT_TRUE(panel->softnessSlider()->isDisabled());
    EXPECT_TRUE(panel->disableShadowsBox()->isDisabled());
    EXPECT_FALSE(panel->disableShadowsBox()->isChecked());
    EXPECT_FALSE(renderer().shadows);  // the setting itself is unchanged
    // Another light shows the setting again.
    choose(1);
    EXPECT_FALSE(panel->disableShadowsBox()->isDisabled());
    EXPECT_TRUE(panel->disableShadowsBox()->isChecked());
    // The disable box is back, but light 1 casts no shadow, so its darkness slider stays off.
    EXPECT_TRUE(panel->darknessSlider()->isDisabled());  // light 1 casts no shadow
}

TEST_F(LightPanelTest, ValuesShowAndEditTheLight) {
    light(1)->setColor(ColorRGBA{1.0f, 0.5f, 0.0f, 1.0f});
    light(1)->setIntensity(0.4);
    light(1)->setShadowDarkness(0.25);
    light(1)->setShadowSoftness(3);
    choose(1);
    const qvColor& c = panel->colorWell()->getColor();
    EXPECT_EQ(65535, c.red);
    EXPECT_EQ(32767, c.green);
    EXPECT_EQ(0, c.blue);
    EXPECT_DOUBLE_EQ(40, panel->intensitySlider()->getValue());
    EXPECT_DOUBLE_EQ(25, panel->darknessSlider()->getValue());
    EXPECT_DOUBLE_EQ(3, panel->softnessSlider()->getValue());
    ASSERT_NE(nullptr, panel->lightStyle());
    // A colour chosen in the well becomes the light's.
    panel->colorWell()->setColorRGB(qvColor(0, 65535, 13107, qvColor::kModelRgb));
    panel->sendCommand(6, 0, 0);
    EXPECT_FLOAT_EQ(0.0f, light(1)->color().r);
    EXPECT_FLOAT_EQ(1.0f, light(1)->color().g);
    EXPECT_NEAR(0.2f, light(1)->color().b, 1e-6);
    // Shadow casting turned on enables its sliders.
    panel->shadowBox()->check();
    panel->sendCommand(9, 1, 0);
    EXPECT_TRUE(light(1)->castsShadow());
    EXPECT_FALSE(panel->softnessSlider()->isDisabled());
    EXPECT_EQ("Light 1 (ON, Shadows)", items()[1]);
}

// A drag from x 100 to 30, stopping at 90, 75, 60, 45 and 30, must lower the intensity, leave it
// equal to the slider value over 100, and add a single undo step.
TEST_F(LightPanelTest, DraggingTheIntensityRecordsOneUndoStep) {
    choose(1);
    qvSlider* slider = panel->intensitySlider();
    qvRect bounds;
    slider->getBounds(bounds);
    const HWND hwnd = slider->getHwnd();
    const int before = undoSteps();
    const double start = light(1)->intensity();
    // Along the track, from its right end to the left in steps.
    const int y = bounds.getHeight() - 6;
    mouseTo(hwnd, 100, y);
    mouseDown();
    for (int x = 90; x >= 30; x -= 15) {
        mouseTo(hwnd, x, y);
        drainQueue();
    }
    mouseUp();
    EXPECT_LT(light(1)->intensity(), start);
    EXPECT_NEAR(slider->getValue() / 100.0, light(1)->intensity(), 1e-9);
    EXPECT_EQ(before + 1, undoSteps());
}

// Once only Ambient is left, updateFromDocument moves the selection to index 0. With no light at
// all, commands 8 and 4 have nothing to act on, and the test passes as long as they return.
TEST_F(LightPanelTest, ANewSceneWithOnlyAmbientSelectsIt) {
    choose(2);
    while (scene().lightCount() > 1) delete scene().lightAt(scene().lightCount() - 1);
    panel->updateFromDocument(0);
    EXPECT_EQ(light(0), panel->selectedLight());
    EXPECT_EQ(0, panel->selectedIndex());
    EXPECT_EQ((Names{"Ambient"}), items());
    // With no light at all, nothing is selected and edits change nothing.
    delete scene().lightAt(0);
    panel->updateFromDocument(0);
    EXPECT_EQ(nullptr, panel->selectedLight());
    panel->sendCommand(8, 50, 0);
    panel->sendCommand(4, 0, 0);
}

// The global lights manager points at the local manager only while the save command runs, then
// goes back to null so it never outlives the local. The first save fills cell (0, 0) and the next
// fills (0, 1).
TEST_F(LightPanelTest, SaveLightToBinTakesTheFirstFreeCell) {
    VividLightManager lights;
    swatchTileManagers().lights = &lights;
    choose(2);
    panel->sendCommand(2, 1, 0);
    swatchTileManagers().lights = nullptr;
    ASSERT_EQ(1, lights.library().count());
    EXPECT_NE(nullptr, lights.library().entryAt(0, 0));
    // The next goes into the next free cell.
    swatchTileManagers().lights = &lights;
    choose(1);
    panel->sendCommand(2, 1, 0);
    swatchTileManagers().lights = nullptr;
    ASSERT_EQ(2, lights.library().count());
    EXPECT_NE(nullptr, lights.library().entryAt(0, 1));
}

// The drag starts only after the viewer has drawn once. Four moves of (+8, -6) must turn light 2
// by more than 1 in x and y together, with one undo step.
TEST_F(LightPanelTest, DraggingOnTheBallTurnsTheLight) {
    choose(2);
    VividLightingViewer* viewer = panel->viewer();
    ASSERT_TRUE(runUntil([&] { return viewer->drawCount() > 0; }));
    const Vector3D before = light(2)->transform().rotate();
    const int steps = undoSteps();
    const HWND hwnd = viewer->getHwnd();
    mouseTo(hwnd, 60, 60);
    mouseDown();
    for (int k = 1; k <= 4; ++k) {
        mouseTo(hwnd, 60 + 8 * k, 60 - 6 * k);
        drainQueue();
    }
    mouseUp();
    const Vector3D after = light(2)->transform().rotate();
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 1.0);
    EXPECT_EQ(steps + 1, undoSteps());
    // Ambient cannot be turned.
    choose(0);
    const Vector3D still = light(2)->transform().rotate();
    mouseTo(hwnd, 60, 60);
    mouseDown();
    mouseTo(hwnd, 90, 40);
    drainQueue();
    mouseUp();
    EXPECT_NEAR(still.x, light(2)->transform().rotate().x, 1e-9);
    EXPECT_NEAR(still.y, light(2)->transform().rotate().y, 1e-9);
}

TEST_F(LightPanelTest, TheLightEditorLooksRight) {
    // The program draws swatches with the software renderer.
    ASSERT_EQ(0, createBuiltinImages());
    installSwatchThumbnailRenderer(renderSwatchThumbnail);
    choose(2);
    panel->viewer()->invalidate();
    ASSERT_TRUE(runUntil([&] { return panel->viewer()->drawCount() > 0; }));
    paintAndCapture();
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "light_panel.bmp"));
    // The lit ball stands out from the viewer's corner.
    const HWND ball = panel->viewer()->getHwnd();
    // Pixels are read at client points of the viewer: (59, 60) near the ball's centre and (2, 2)
    // in its corner.
    const COLORREF centre = pixelIn(*shot, top->getHwnd(), ball, 59, 60);
    const COLORREF corner = pixelIn(*shot, top->getHwnd(), ball, 2, 2);
    EXPECT_NE(corner, centre);
    // The ball lies whole in the view: all four corners show the background.
    RECT client;
    GetClientRect(ball, &client);
    // The other three corners, inset from the right and bottom edges, must match the first
    // corner's colour.
    EXPECT_EQ(corner, pixelIn(*shot, top->getHwnd(), ball, client.right - 3, 2));
    EXPECT_EQ(corner, pixelIn(*shot, top->getHwnd(), ball, 2, client.bottom - 3));
    EXPECT_EQ(corner, pixelIn(*shot, top->getHwnd(), ball, client.right - 3, client.bottom - 3));
    // The swatch shows the light on its ball, not a black square.
    const HWND swatch = panel->swatch()->getHwnd();
    EXPECT_NE(RGB(0, 0, 0), pixelIn(*shot, top->getHwnd(), swatch, 30, 30));
    // The swatch renderer installed above is removed, so later tests do not draw with it.
    installSwatchThumbnailRenderer(nullptr);
}
