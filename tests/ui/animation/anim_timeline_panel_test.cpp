// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/animation/anim_timeline_panel.h"
// clang-format off
#include "win32_gtest.h"
// clang-format on

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_presets.h"
#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "render/scene/camera.h"
#include "scene/model/undo_history.h"
#include "timeline_rows_fixture.h"
#include "toolkit/button.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_cache.h"
#include "toolkit/string_table.h"
#include "toolkit/timeline.h"
#include "toolkit/value_prompts.h"
#include "ui/animation/anim_document.h"
#include "ui/controls/ui_strings.h"
#include "ui/output/test_files.h"

namespace {

uint32_t clockNow = 0;
uint32_t testClock() {
    return clockNow;
}

// The controller's requests of the timeline go to the panel under test.
class PanelHost : public TrackManagerHost {
public:
    SceneX* currentScene() override { return scenes ? scenes->currentScene() : nullptr; }
    bool sendTimelineCommand(int id, int value, int kind) override {
        if (panel == nullptr) return false;
        panel->sendCommand(id, value, kind);
        return true;
    }
    void showTimelineFrame() override {
        if (panel && panel->ruler()) panel->setCurrentFrame(panel->ruler()->currentFrame(), false);
    }
    int timelineMarkerFrame() override {
        return panel && panel->ruler() ? panel->ruler()->currentFrame() : 0;
    }
    void rebuildTimelineTrackMenu() override {
        if (panel) panel->rebuildTrackMenu();
    }
    VividSceneManager* scenes = nullptr;
    VividAnimTimelinePanel* panel = nullptr;
};

// The panel with its TRY orders open to the tests.
class TestPanel : public VividAnimTimelinePanel {
public:
    using VividAnimTimelinePanel::VividAnimTimelinePanel;
    void setTryOrder(int kind, std::vector<int> order, int position) {
        GrowArray<int>& o = kind == 0 ? objectTryOrder : cameraTryOrder;
        o.count = 0;
        for (int i : order) o.append(i);
        (kind == 0 ? objectTryPosition : cameraTryPosition) = position;
    }
};

// Every dialog that comes up is answered: its texts are kept, the entry of
// a prompt gets the next typed answer, and the next button is pressed.
class Answers {
public:
    Answers() : hook(nullptr) { arm(); }
    std::vector<std::string> texts;
    std::vector<std::string> typed;
    std::vector<int> buttons;

private:
    void arm() {
        DialogHook::then([this](HWND dialog) {
            std::string text;
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                char className[32] = {};
                GetClassNameA(c, className, sizeof className);
                if (std::string(className) == "Static") text += windowText(c);
            }
            texts.push_back(text);
            HWND entry = GetDlgItem(dialog, kValuePromptEntryItem);
            if (entry != nullptr && !typed.empty()) {
                SetWindowTextA(entry, typed.front().c_str());
                typed.erase(typed.begin());
            }
            int button = IDOK;
            if (!buttons.empty()) {
                button = buttons.front();
                buttons.erase(buttons.begin());
            }
            arm();
            pressButton(dialog, button);
        });
    }
    DialogHook hook;
};

std::string alertText(const char* message) {
    // A message box shows the text without its leading return.
    std::string text = message;
    return text[0] == '\r' ? text.substr(1) : text;
}

bool shows(const Answers& a, const char* message) {
    const std::string wanted = alertText(message);
    for (const std::string& t : a.texts)
        if (t.find(wanted.substr(0, 20)) != std::string::npos) return true;
    return false;
}

qvRect placeOf(qvWindow* window) {
    RECT r;
    GetWindowRect(window->getHwnd(), &r);
    MapWindowPoints(nullptr, GetParent(window->getHwnd()), reinterpret_cast<POINT*>(&r), 2);
    return qvRect(r.left, r.top, r.right, r.bottom);
}

struct MenuEntry {
    std::string text;
    int id;
    bool operator==(const MenuEntry& o) const { return text == o.text && id == o.id; }
};
std::ostream& operator<<(std::ostream& out, const MenuEntry& e) {
    return out << "{\"" << e.text << "\", " << e.id << "}";
}
using Entries = std::vector<MenuEntry>;

// The items of a menu as text and id; a separator is {"-", 0}, a sub-menu
// {text, -1}.
Entries entriesOf(qvMenu* menu) {
    Entries out;
    for (int i = 0; i < menu->itemCount(); ++i) {
        char text[300] = {};
        menu->getItemText(i, text);
        const std::string shown = text;
        if (shown == "---" || shown.empty())
            out.push_back({"-", 0});
        else if (menu->getSubmenu(i) != nullptr)
            out.push_back({shown, -1});
        else {
            bool found = false;
            const int id = menu->findItemIdByText(text, found);
            out.push_back({shown, found ? id : 0});
        }
    }
    return out;
}

class TimelinePanelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        fillUiStringTable(strings, true);
        setUiStringTable(&strings);
        registerAllMemberClasses();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value != nullptr ? value : "");
        }
        setenv("HOME", home.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        prefs = std::make_unique<VividPrefs>();
        scenes = std::make_unique<VividSceneManager>(prefs.get());
        scenes->buildLightBinDefaults();
        if (scene().timeBase() == nullptr) new AnimGlobals(&scene(), "aGlobals");
        if (scene().cameraCount() == 0) new CameraX(&scene(), "Camera");
        host.scenes = scenes.get();
        tracks = std::make_unique<VividTrackManager>(&host);
        scenes->trackManager = tracks.get();
        animControlsDocument().scenes = scenes.get();
        setPlaybackClock(testClock);
        clockNow = 100000;
        AnimGlobals& time = *tracks->globals();
        time.setFramesPerSecond(30);
        time.setFrameStart(0);
        time.setFrameEnd(300);
        time.setWorkFrameStart(0);
        time.setWorkFrameEnd(300);
        time.setVisibleFrameStart(0);
        time.setVisibleFrameEnd(300);
        time.setCurrentFrame(0);
        time.setDisplayAsFrames(true);
        SetWindowPos(topHwnd(), nullptr, 0, 0, 1000, 340, SWP_NOMOVE | SWP_NOZORDER);
    }
    void TearDown() override {
        panel.reset();
        host.panel = nullptr;
        animControlsDocument() = AnimControlsDocument();
        tracks.reset();
        scenes.reset();
        prefs.reset();
        setPlaybackClock(nullptr);
        for (auto& [name, value] : saved) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        setUiStringTable(nullptr);
        ControlsTest::TearDown();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    AnimGlobals& time() { return *tracks->globals(); }
    TestPanel& makePanel() {
        panel = std::make_unique<TestPanel>(qvRect(0, 0, 975, 200), top.get());
        host.panel = panel.get();
        panel->show();
        panel->updateControls(0);
        drainQueue();
        return *panel;
    }
    void command(int id, int value) {
        panel->sendCommand(id, value, kEventOther);
        drainQueue();
    }
    // Writes preset name of the kind holding a track of the layout.
    void writePreset(const char* kind, const char* name, const std::string& layout) {
        SceneX presetScene;
        auto* camera = new CameraX(&presetScene, "cam");
        auto* times = new AnimGlobals(&presetScene, "aGlobals");
        AnimTrack* track = trackFromText(&presetScene, "track", layout);
        PathName path;
        ASSERT_TRUE(animPresetPath(kind, name, path));
        ASSERT_EQ(0, writeScenePreset(path.c_str(), "3", *camera, *times, *track, false));
    }
    int undoCount() { return scene().undoHistory().undoCount(); }

    MemberClassesRegistered registered;
    ScratchFolder home;
    std::vector<std::pair<std::string, std::string>> saved;
    qvStringTable strings;
    std::unique_ptr<VividPrefs> prefs;
    std::unique_ptr<VividSceneManager> scenes;
    PanelHost host;
    std::unique_ptr<VividTrackManager> tracks;
    std::unique_ptr<TestPanel> panel;
};

}  // namespace

TEST_F(TimelinePanelTest, HeaderStripControlsMenusAndScreenshot) {
    TestPanel& p = makePanel();
    char name[64];
    p.getClassName(name);
    EXPECT_STREQ("VividAnimTimelinePanel", name);
    EXPECT_STREQ("This is where you set the timing\rof the animation", p.getName());
    // The right-hand controls keep their places from the right edge of a
    // panel 975 pixels wide.
    struct Place {
        const char* what;
        qvWindow* window;
        qvRect rect;
    };
    for (const Place& c : {Place{"fps", p.getFpsMenu(), qvRect(875, 37, 957, 54)},
                           Place{"start", p.getStartField(), qvRect(680, 37, 750, 54)},
                           Place{"duration", p.getDurationField(), qvRect(801, 37, 871, 54)},
                           Place{"play", p.getPlayStopButton(), qvRect(308, 37, 344, 59)},
                           Place{"work", p.getPlayWorkAreaButton(), qvRect(272, 37, 308, 59)},
                           Place{"try", p.getObjectTryButton(), qvRect(370, 7, 405, 32)},
                           Place{"camera try", p.getCameraTryButton(), qvRect(599, 7, 634, 32)},
                           Place{"warp", p.getWarpTargetButton(), qvRect(658, 7, 818, 32)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rect, placeOf(c.window));
    }
    EXPECT_EQ(143, p.getPreferredHeight());
    // The time base's rate and mode, and the range in the fields.
    EXPECT_EQ("30 FPS", p.getFpsMenu()->shownText());
    int rate = 0;
    EXPECT_EQ(kShowFrames, p.getFpsMenu()->getSelectedId(&rate));
    EXPECT_EQ(kFps30, rate);
    EXPECT_EQ(0, p.getStartField()->getInt());
    EXPECT_EQ(300, p.getDurationField()->getInt());
    EXPECT_TRUE(p.getLoopButton()->isOn());
    EXPECT_FALSE(p.getLoopPauseButton()->isOn());
    EXPECT_TRUE(p.getMotionPathButton()->isOn());
    EXPECT_TRUE(p.getWarpTargetButton()->isDisabled());
    EXPECT_EQ(pictureCache(1042), p.getPlayStopButton()->getPicture());
    EXPECT_EQ(pictureCache(1031), p.getPlayStopButton()->getOnPicture());

    EXPECT_EQ((Entries{{"Show Time Code", kShowTimecode},
                       {"Show Frames", kShowFrames},
                       {"-", 0},
                       {"15 FPS", kFps15},
                       {"24 FPS", kFps24},
                       {"25 FPS", kFps25},
                       {"29.97 FPS", kFps2997},
                       {"30 FPS", kFps30},
                       {"Custom...", kFpsCustom}}),
              entriesOf(p.getFpsMenu()));
    qvMenu* track = p.getTrackMenu();
    EXPECT_EQ((Entries{{"Add Camera Track", kTrackItemAddCamera},
                       {"Add Warp Track", kTrackItemAddWarp},
                       {"Duplicate Track", kTrackItemDuplicate},
                       {"Delete Track", kTrackItemDelete},
                       {"-", 0},
                       {"Reset Track", kTrackItemReset},
                       {"Move Objects To Track", -1},
                       {"Select All Segments", -1},
                       {"Flip Selected Segments", kTrackItemFlip}}),
              entriesOf(track));
    // No presets: the fixed items and empty sub-menus.
    qvMenu* objects = p.getObjectPresetMenu();
    EXPECT_EQ((Entries{{"Add Object Pose", 10049},
                       {"Set As Starting Position", 10053},
                       {"Reverse Arch Direction", 10054},
                       {"-", 0},
                       {"Save Preset...", 10290},
                       {"Rename Preset...", -1},
                       {"Delete Preset", -1},
                       {"Append Preset", -1},
                       {"-", 0}}),
              entriesOf(objects));
    for (int i = 5; i <= 7; ++i) EXPECT_EQ(0, objects->getSubmenu(i)->itemCount());
    EXPECT_EQ((Entries{{"Add Camera Pose", 10049},
                       {"-", 0},
                       {"Save Preset...", 10290},
                       {"Rename Preset...", -1},
                       {"Delete Preset", -1},
                       {"Append Preset", -1},
                       {"-", 0}}),
              entriesOf(p.getCameraPresetMenu()));
    {
        // No camera presets: TRY refuses.
        Answers answers;
        command(kTimelineCameraTry, 0);
        EXPECT_TRUE(shows(answers, "\rThere are no camera presets."));
    }
    // The loop buttons are never both on.
    command(kTimelineLoopPause, 0);
    EXPECT_TRUE(p.getLoopPauseButton()->isOn());
    EXPECT_FALSE(p.getLoopButton()->isOn());
    command(kTimelineLoop, 0);
    EXPECT_TRUE(p.getLoopButton()->isOn());
    EXPECT_FALSE(p.getLoopPauseButton()->isOn());

    std::unique_ptr<qvPicture> shot = paintAndCapture();
    EXPECT_TRUE(writeBmp(*shot, "timeline_panel.bmp"));
}
