// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/animation/forces_panel.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim_controls_fixture.h"
#include "animation/track_manager/track_manager.h"
#include "core/scene_time.h"
#include "document/document_ui.h"
#include "document/track_host.h"
#include "scene/model/scene_x.h"
#include "simulation/flag_cluster.h"
#include "simulation/forces_manager.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "ui/animation/direction_control.h"
#include "ui/controls/panel_link.h"
#include "win32_gtest.h"

namespace {

// The application's forces manager, as the document interface hands it out.
class ForcesDocumentUi : public DocumentUi {
public:
    // The manager is a member, so the tests read and change through forces() the same object that
    // the panel edits.
    CommandEnabler* forcesManager() override { return &forces; }
    VividForcesManager forces;
};

// A program whose 3D Preview exists and records its refreshes.
class PreviewLink : public PanelLink {
public:
    // Only the 3D Preview slot reports a panel, so only refreshes for that slot are expected in
    // calls.
    bool hasPanel(int slot) override { return slot == kPanel3DPreview; }
    void updateControls(int slot, int value) override {
        // Each refresh is kept as the text "slot value"; the tests compare every entry with "1 1".
        calls.push_back(std::to_string(slot) + " " + std::to_string(value));
    }
    std::vector<std::string> calls;
};

class ForcesPanelTest : public AnimControlsTest {
protected:
    void SetUp() override {
        AnimControlsTest::SetUp();
        // Room for the whole panel, and to the left of it for long drags
        // of the arrow.
        SetWindowPos(topHwnd(), nullptr, 400, 0, 260, 420, SWP_NOZORDER);
        // Both hooks are installed before the panel is built, and TearDown removes them only after
        // the panel is destroyed.
        installDocumentUi(&ui);
        installPanelLink(&link);
        // The document's track host and track manager are built on this scene, so setup stops at
        // once if none was opened.
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        host = std::make_unique<DocumentTrackHost>(scenes.get(), nullptr, nullptr);
        tracks = std::make_unique<VividTrackManager>(host.get());
        // The scene points at the track manager; TearDown clears this pointer before resetting
        // tracks, so the scene never holds a destroyed manager.
        scenes->trackManager = tracks.get();
        panel = std::make_unique<VividForcesPanel>(qvRect(0, 0, 180, 360), top.get());
        panel->show();
        // showForces loads the manager's values into the controls; tests that change forces()
        // directly call it again so the controls show the new values.
        panel->showForces();
        drainQueue();
    }
    void TearDown() override {
        // Teardown runs in the reverse order of SetUp: panel, scene pointer, tracks, host, then
        // the link and document hooks.
        panel.reset();
        scenes->trackManager = nullptr;
        tracks.reset();
        host.reset();
        installPanelLink(nullptr);
        installDocumentUi(nullptr);
        AnimControlsTest::TearDown();
    }

    VividForcesManager& forces() { return ui.forces; }
    // getAngles fills elevation first and heading second; heading() returns the second and
    // arrowElevation() returns the first.
    double heading() {
        double elevation = 0, h = 0;
        panel->directionControl()->getAngles(&elevation, &h);
        return h;
    }
    double arrowElevation() {
        double elevation = 0, h = 0;
        panel->directionControl()->getAngles(&elevation, &h);
        return elevation;
    }
    // Opens a menu with the mouse and picks its item at a position among
    // the items that are not separators. Presses alternate between two
    // points, so that no two make a double click.
    void choose(qvMenu* menu, int position) {
        // The x coordinate alternates between 10 and 30 with the parity of presses, so two presses
        // in a row never land on the same point.
        mouseTo(menu->getHwnd(), 10 + 20 * (presses++ % 2), 8);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
        // Home selects the first item and each Down moves one item further; every key is sent as a
        // press and then a release.
        sendKey(VK_HOME, false);
        sendKey(VK_HOME, true);
        for (int i = 0; i < position; ++i) {
            sendKey(VK_DOWN, false);
            sendKey(VK_DOWN, true);
        }
        sendKey(VK_RETURN, false);
        sendKey(VK_RETURN, true);
        drainQueue();
    }
    // Types a value into a slider's field and commits it with Enter.
    void typeInto(qvSlider* slider, const char* text) {
        HWND field = slider->getValueField()->getHwnd();
        clickAt(field, 5, 5);
        // End followed by eight Backspaces erases up to eight characters of the old text before
        // the new value is typed.
        tapKey(VK_END);
        for (int i = 0; i < 8; ++i) tapKey(VK_BACK);
        typeText(text);
        tapKey(VK_RETURN);
    }
    // Drags across the arrow from (x, 22): dx pixels to the right (left
    // when negative). Presses of one test start at different points, so
    // that no two make a double click.
    void dragArrow(int x, int dx) {
        HWND arrow = panel->directionControl()->getHwnd();
        mouseTo(arrow, x, 22);
        mouseDown();
        // The drag passes through its midpoint before reaching its end, all at the fixed height of
        // 22.
        mouseTo(arrow, x + dx / 2, 22);
        mouseTo(arrow, x + dx, 22);
        mouseUp();
    }

    // Counts the calls to choose, which alternate between two points by its parity.
    int presses = 0;
    ForcesDocumentUi ui;
    PreviewLink link;
    std::unique_ptr<DocumentTrackHost> host;
    std::unique_ptr<VividTrackManager> tracks;
    std::unique_ptr<VividForcesPanel> panel;
};

TEST_F(ForcesPanelTest, DefaultsShowTheArrowOppositeTheStoredAngle) {
    // With the stored angle at its default of -85, the heading is 180 - (-85) = 265, and the angle
    // slider shows the negated angle, 85.
    EXPECT_EQ(265, heading());
    EXPECT_EQ(5, arrowElevation());
    EXPECT_EQ(85, panel->angleSlider()->getValue());
    EXPECT_EQ(5, panel->elevationSlider()->getValue());
    EXPECT_DOUBLE_EQ(9.8, panel->gravitySlider()->getValue());
    EXPECT_EQ(11, panel->windSpeedSlider()->getValue());
    EXPECT_FALSE(panel->windSpeedSlider()->isDisabled());
    EXPECT_EQ("Use Wind Speed Slider", panel->windPresetMenu()->shownText());
    EXPECT_EQ("Presets", panel->directionMenu()->shownText());
    EXPECT_STREQ("Forces", panel->getName());
    const GrowArray<qvControl*>& order = panel->getTabOrder();
    ASSERT_EQ(4, order.count);
    EXPECT_EQ(panel->windSpeedSlider(), order[0]);
    EXPECT_EQ(panel->angleSlider(), order[1]);
    EXPECT_EQ(panel->elevationSlider(), order[2]);
    EXPECT_EQ(panel->gravitySlider(), order[3]);
}

TEST_F(ForcesPanelTest, DraggingTheArrowStoresTheAngleOppositeItsHeading) {
    // From the default heading 265 a drag to the right turns the arrow on.
    struct Case {
        int x, dx;
        double heading, stored, slider;
    } cases[] = {{10, 94, 359, -179, 179}, {22, -265, 0, 180, -180}, {34, -85, 180, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        // Every case restarts from the default angle, so every drag begins at heading 265.
        forces().windDirAngle = -85;
        forces().windDirElevation = 5;
        panel->showForces();
        dragArrow(c.x, c.dx);
        EXPECT_DOUBLE_EQ(c.stored, forces().windDirAngle);
        // A horizontal drag leaves the elevation at 5.
        EXPECT_DOUBLE_EQ(5, forces().windDirElevation);
        EXPECT_DOUBLE_EQ(c.heading, heading());
        EXPECT_DOUBLE_EQ(c.slider, panel->angleSlider()->getValue());
        EXPECT_DOUBLE_EQ(5, panel->elevationSlider()->getValue());
    }
}

TEST_F(ForcesPanelTest, TypedSliderValuesReachTheManagerAndTheArrow) {
    struct Case {
        std::function<qvSlider*()> slider;
        const char* text;
        std::function<void()> check;
    } cases[] = {
        {[&] { return panel->windSpeedSlider(); }, "6.5",
         [&] { EXPECT_DOUBLE_EQ(6.5, forces().windSpeed); }},
        {[&] { return panel->angleSlider(); }, "-30",
         [&] {
             // The angle slider's -30 is stored negated as 30, so the heading is 180 - 30 = 150.
             EXPECT_DOUBLE_EQ(30, forces().windDirAngle);
             EXPECT_DOUBLE_EQ(150, heading());
             EXPECT_DOUBLE_EQ(5, arrowElevation());
         }},
        {[&] { return panel->elevationSlider(); }, "40",
         [&] {
             // The cases run in order and share state: after the elevation is set to 40, the angle
             // of 30 and the heading of 150 left by the previous case must remain.
             EXPECT_DOUBLE_EQ(40, forces().windDirElevation);
             EXPECT_DOUBLE_EQ(40, arrowElevation());
             EXPECT_DOUBLE_EQ(150, heading());
             EXPECT_DOUBLE_EQ(30, forces().windDirAngle);
         }},
        {[&] { return panel->gravitySlider(); }, "3.2",
         [&] { EXPECT_NEAR(3.2, forces().gravity, 1e-6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Refreshes are cleared for each case, so each check sees only those caused by its own
        // commit.
        link.calls.clear();
        typeInto(c.slider(), c.text);
        c.check();
        // The 3D Preview redraws after the change (once for each notice
        // of the commit).
        ASSERT_FALSE(link.calls.empty());
        for (const std::string& call : link.calls) EXPECT_EQ("1 1", call);
    }
}

TEST_F(ForcesPanelTest, WindPresetsDisableTheSpeedSliderUntilTheSliderItemIsChosenAgain) {
    // A value other than the default, to show that presets leave the slider's value untouched.
    forces().windSpeed = 7.5;
    panel->showForces();
    for (int preset = kWindLazyVariable; preset <= kWindGustySteady; ++preset) {
        SCOPED_TRACE(preset);
        // The menu item at position preset - 1 is chosen; position 0 is the slider item, which is
        // chosen after the loop.
        choose(panel->windPresetMenu(), preset - 1);
        ASSERT_TRUE(runUntil([&] { return forces().currentWindSpeedPreset == preset; }));
        // A preset fills the key frames; choosing the slider item again empties them.
        EXPECT_GT(forces().keyFrames.count, 0);
        EXPECT_TRUE(panel->windSpeedSlider()->isDisabled());
        EXPECT_EQ(7.5, panel->windSpeedSlider()->getValue());
        EXPECT_EQ(windSpeedPresetName(preset), panel->windPresetMenu()->shownText());
    }
    choose(panel->windPresetMenu(), 0);
    ASSERT_TRUE(runUntil([&] { return forces().currentWindSpeedPreset == kWindUseSlider; }));
    EXPECT_EQ(0, forces().keyFrames.count);
    EXPECT_FALSE(panel->windSpeedSlider()->isDisabled());
    EXPECT_EQ(7.5, panel->windSpeedSlider()->getValue());

    // The same preset twice: a new seed from the clock, another wind. The
    // gusts' lengths are drawn, so over a long animation (some fifty gusts)
    // two seeds give the same keys at no real chance.
    tracks->setFrameEnd(9000);
    // Interleaves each key frame with its speed, so two winds compare as whole sequences.
    auto wind = [&] {
        std::vector<double> keys;
        for (int i = 0; i < forces().keyFrames.count; ++i) {
            keys.push_back(forces().keyFrames[i]);
            keys.push_back(forces().keySpeeds[i]);
        }
        return keys;
    };
    choose(panel->windPresetMenu(), kWindBreezySteady - 1);
    ASSERT_TRUE(runUntil([&] { return forces().currentWindSpeedPreset == kWindBreezySteady; }));
    const uint32_t firstSeed = forces().windGeneratorSeed;
    std::vector<double> firstWind = wind();
    // More than 40 values means more than twenty keys over the 9000-frame animation.
    EXPECT_GT(firstWind.size(), 40u);
    // Waits for the clock to move past the first seed's value, so the repeated choice cannot take
    // the same seed.
    ASSERT_TRUE(runUntil([&] { return GetTickCount() != firstSeed; }));
    choose(panel->windPresetMenu(), kWindBreezySteady - 1);
    ASSERT_TRUE(runUntil([&] { return forces().windGeneratorSeed != firstSeed; }));
    EXPECT_EQ(kWindBreezySteady, forces().currentWindSpeedPreset);
    EXPECT_NE(firstWind, wind());
}

TEST_F(ForcesPanelTest, DirectionPresetsSetTheArrowAndTheStoredDirection) {
    struct Case {
        const char* item;
        double elevation, heading, stored;
    } cases[] = {
        {"Left", 5, 95, 85},  {"Right", 5, 265, -85}, {"Forward", 5, 5, 175},
        {"Back", 5, 185, -5}, {"Up", 90, 185, -5},    {"Down", -90, 185, -5},
    };
    // Menu positions follow the table's order: Left, Right, Forward, Back, Up, Down.
    int position = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Both are reset to 33, which no case's elevation equals, so the wait below ends exactly
        // when the preset has reached the manager.
        forces().windDirAngle = 33;
        forces().windDirElevation = 33;
        panel->showForces();
        choose(panel->directionMenu(), position++);
        ASSERT_TRUE(runUntil([&] { return forces().windDirElevation != 33; }));
        EXPECT_DOUBLE_EQ(c.elevation, forces().windDirElevation);
        // Up and Down store the same angle as Back, -5 (heading 180 - (-5) = 185), and differ only
        // in an elevation of 90 or -90.
        EXPECT_DOUBLE_EQ(c.stored, forces().windDirAngle);
        EXPECT_DOUBLE_EQ(c.elevation, arrowElevation());
        EXPECT_DOUBLE_EQ(c.heading, heading());
        // The slider shows the negated stored angle, as with a typed value.
        EXPECT_DOUBLE_EQ(-c.stored, panel->angleSlider()->getValue());
        EXPECT_DOUBLE_EQ(c.elevation, panel->elevationSlider()->getValue());
        EXPECT_EQ("Presets", panel->directionMenu()->shownText());
    }
}

TEST_F(ForcesPanelTest, PreClickChangesNothingAndAChangeSimulatesTheCurrentFrameAgain) {
    // A flag in the scene shows whether a change asks for the simulation to run again.
    auto* flag = new FlagCluster(scenes->currentScene(), "Banner");
    tracks->setCurrentFrameValue(12);
    const double fps = tracks->getFramesPerSecond();
    ASSERT_GT(fps, 0);
    // All change flags are cleared so that only flags raised by this test are seen.
    flag->clearChangeFlags(~0u);
    // A marker value: a real change would set the time to 12 / fps.
    setSceneTimeSeconds(-1);
    for (int id = kForcesWindPreset; id <= kForcesGravity; ++id) {
        SCOPED_TRACE(id);
        // The menu and the gravity slider are changed without the manager being told; the command
        // sent for each id must leave every manager value at its default.
        panel->windPresetMenu()->selectId(kWindGustyVariable);
        panel->gravitySlider()->setValue(1);
        panel->sendCommand(id, -12345, kEventOther);
        EXPECT_EQ(kWindUseSlider, forces().currentWindSpeedPreset);
        EXPECT_EQ(0, forces().keyFrames.count);
        EXPECT_DOUBLE_EQ(9.8, forces().gravity);
        EXPECT_DOUBLE_EQ(-85, forces().windDirAngle);
        EXPECT_DOUBLE_EQ(5, forces().windDirElevation);
        EXPECT_DOUBLE_EQ(11, forces().windSpeed);
    }
    // No command resimulated, moved the scene time or refreshed the preview.
    EXPECT_FALSE(flag->hasChangeFlags(kFlagResimulate));
    EXPECT_EQ(-1, sceneTimeSeconds());
    EXPECT_TRUE(link.calls.empty());

    // A real change: the flag will simulate again, and the scene is put
    // at frame 12 anew though the frame did not move.
    panel->showForces();
    // Typing and committing gravity 4 is a real change.
    typeInto(panel->gravitySlider(), "4");
    EXPECT_DOUBLE_EQ(4, forces().gravity);
    EXPECT_TRUE(flag->hasChangeFlags(kFlagResimulate));
    // The scene time is set anew to frame 12 in seconds, replacing the -1 marker, though the
    // current frame never moved.
    EXPECT_DOUBLE_EQ(12 / fps, sceneTimeSeconds());
    EXPECT_EQ(12, tracks->getCurrentFrame());
    ASSERT_FALSE(link.calls.empty());
    for (const std::string& call : link.calls) EXPECT_EQ("1 1", call);
}

TEST_F(ForcesPanelTest, LooksAsBuilt) {
    // The captured panel is also written out as a bitmap to look at.
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "forces_panel.bmp"));
    // The three boxes are outlined in grey.
    HWND p = panel->getHwnd();
    // All three points lie at x = 15, one on each box's grey outline, at heights 60, 200 and 330.
    for (POINT at : {POINT{15, 60}, POINT{15, 200}, POINT{15, 330}}) {
        SCOPED_TRACE(at.y);
        EXPECT_EQ(RGB(0x66, 0x66, 0x66), pixelIn(*shot, topHwnd(), p, at.x, at.y));
    }
}

}  // namespace
