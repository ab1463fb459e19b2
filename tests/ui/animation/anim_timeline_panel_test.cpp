// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/animation/anim_timeline_panel.h"
// clang-format off
#include "win32_gtest.h"
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_presets.h"
#include "animation/model/anim_version.h"
#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/undo_history.h"
#include "scene/model/warp_instance.h"
#include "test_support/text_objects.h"
#include "timeline_rows_fixture.h"
#include "toolkit/button.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_cache.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/string_table.h"
#include "toolkit/timeline.h"
#include "toolkit/value_prompts.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/multi_track_control.h"
#include "ui/controls/panel_link.h"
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
    // The preset tests start playback of the work area on the real timer;
    // with their ticks held back, a test that drains the queue is not kept
    // busy repainting the same frame on every tick.
    bool playbackTick() override {
        if (holdTicks) return isPlaying();
        const bool playing = VividAnimTimelinePanel::playbackTick();
        ticksShown.push_back(ruler()->currentFrame());
        return playing;
    }
    bool holdTicks = false;
    std::vector<int> ticksShown;
    qvPictureButton* previousButton() const { return previousFrameButton; }
    qvPictureButton* nextButton() const { return nextFrameButton; }
};

// The frame manager's panels as the timeline sees them: every slot has a
// panel, and each refresh is counted by slot.
class RefreshCounter : public PanelLink {
public:
    bool hasPanel(int) override { return true; }
    void updateControls(int slot, int) override { ++refreshes[slot]; }
    std::map<int, int> refreshes;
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
        SetWindowPos(topHwnd(), nullptr, 0, 0, 1000, 340, SWP_NOZORDER);
    }
    void TearDown() override {
        panel.reset();
        host.panel = nullptr;
        animControlsDocument() = AnimControlsDocument();
        tracks.reset();
        scenes.reset();
        prefs.reset();
        setPlaybackClock(nullptr);
        installPanelLink(nullptr);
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

    // A track over the segments of layout, with its row added to the track
    // area the way the controller adds the rows of a scene's tracks.
    VividTrackControl* addTrack(const char* name, const std::string& layout,
                                AnimTrackType type = AnimTrackType::Object) {
        AnimTrack* t = trackFromText(&scene(), name, layout, type);
        if (type == AnimTrackType::Warp) t->setWarpInstance(new WarpInstance());
        auto* row = static_cast<VividTrackControl*>(panel->multiTrackControl()->addTrackRow(t, -1));
        panel->rebuildTrackMenu();
        drainQueue();
        return row;
    }
    // The camera track as "Add Camera Track" makes it, without its first pose.
    VividTrackControl* addCameraTrack() {
        GrowArray<SceneMember*> cameras;
        cameras.append(scene().cameraAt(0));
        tracks->createTrack("Camera Track", cameras, AnimTrackType::Camera, true, false, false, 0,
                            true, -1);
        panel->rebuildTrackMenu();
        drainQueue();
        return rowAt(0);
    }
    VividTrackControl* rowAt(int i) { return panel->multiTrackControl()->trackRowAt(i); }
    void selectRow(VividTrackControl* row) { tracks->selectRow(row, true, false, true); }
    int frame() { return panel->ruler()->currentFrame(); }
    void goTo(int f) {
        panel->setCurrentFrame(f, false);
        drainQueue();
    }
    void click(qvWindow* w) {
        qvRect r;
        w->getClientRect(r);
        clickAt(w->getHwnd(), r.getWidth() / 2, r.getHeight() / 2);
    }
    // Opens a menu by a click and walks its pop-up with the keys, from its
    // first item (Home), whichever item the pop-up opened on.
    void choose(qvMenu* menu, std::initializer_list<WORD> keys) {
        mouseTo(menu->getHwnd(), 10, 8);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
        for (WORD k : std::initializer_list<WORD>{VK_HOME}) {
            sendKey(k, false);
            sendKey(k, true);
        }
        for (WORD k : keys) {
            sendKey(k, false);
            sendKey(k, true);
        }
        drainQueue();
    }
    // Keys to the panel, with the modifiers held on the display too.
    void pressKey(WORD key, std::initializer_list<WORD> held = {}) {
        SetFocus(panel->getHwnd());
        drainQueue();
        for (WORD m : held) holdKey(m);
        tapKey(key);
        for (WORD m : held) releaseKey(m);
    }
    // The messages shown by the panel's alerts and the controller's.
    std::vector<std::string> alerts(const Answers& a) {
        std::vector<std::string> out = a.texts;
        for (const UiHookCall& c : defaultUiHooks().calls())
            if (c.kind == UiHookKind::Alert || c.kind == UiHookKind::AskUser)
                out.push_back(alertText(c.text.c_str()));
        return out;
    }
    bool saw(const Answers& a, const char* message) {
        const std::string wanted = alertText(message);
        for (const std::string& t : alerts(a))
            if (t.find(wanted.substr(0, 30)) != std::string::npos) return true;
        return false;
    }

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

TEST_F(TimelinePanelTest, PlaybackTakesItsFrameFromTheClock) {
    TestPanel& p = makePanel();
    qvTimeline* r = p.ruler();
    auto tickAfter = [&](uint32_t ms) {
        clockNow += ms;
        p.playbackTick();
        return frame();
    };
    auto restart = [&](int from) {
        p.stopPlayback();
        goTo(from);
        command(kTimelinePlayStop, 0);
    };
    auto idle = [&] {
        return p.getPlayStopButton()->getPicture() == pictureCache(1042) &&
               p.getPlayStopButton()->getOnPicture() == pictureCache(1031) &&
               p.getPlayWorkAreaButton()->getPicture() == pictureCache(1040) &&
               p.getPlayWorkAreaButton()->getOnPicture() == pictureCache(1041);
    };

    // One second at 30 and at 29.97 frames per second.
    restart(0);
    ASSERT_TRUE(p.isPlaying());
    EXPECT_EQ(pictureCache(1053), p.getPlayStopButton()->getPicture());
    EXPECT_EQ(30, tickAfter(1000));
    EXPECT_EQ(30, static_cast<int>(time().getCurrentFrame()));
    time().setFramesPerSecond(29.97);
    restart(0);
    EXPECT_EQ(29, tickAfter(1000));
    time().setFramesPerSecond(30);

    // Without a loop button playback ends at the range end.
    command(kTimelineLoop, 0);
    ASSERT_FALSE(p.getLoopButton()->isOn());
    restart(0);
    EXPECT_EQ(300, tickAfter(10000));
    EXPECT_TRUE(p.isPlaying());
    tickAfter(100);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(300, frame());
    EXPECT_EQ(300, static_cast<int>(time().getCurrentFrame()));
    EXPECT_TRUE(idle());

    // The loop button starts again at the range start.
    command(kTimelineLoop, 0);
    restart(0);
    EXPECT_EQ(300, tickAfter(10000));
    EXPECT_EQ(0, tickAfter(100));
    EXPECT_EQ(30, tickAfter(1000));

    // Looping with a pause shows nothing for two seconds past the end.
    command(kTimelineLoopPause, 0);
    restart(0);
    EXPECT_EQ(300, tickAfter(10000));
    EXPECT_EQ(300, tickAfter(34));  // 301
    EXPECT_TRUE(p.isPausing());
    EXPECT_EQ(300, tickAfter(1965));  // 359.97
    EXPECT_EQ(0, tickAfter(1));       // 360
    EXPECT_FALSE(p.isPausing());
    EXPECT_EQ(30, tickAfter(1000));
    command(kTimelineLoop, 0);

    // A current frame at or past the range end, or before its start, starts
    // at the range start.
    restart(300);
    EXPECT_EQ(0, frame());
    time().setFrameStart(50);
    p.updateControls(0);
    restart(10);
    EXPECT_EQ(50, frame());
    EXPECT_EQ(80, tickAfter(1000));
    time().setFrameStart(0);
    p.updateControls(0);

    // "Play / Stop" while the work area plays plays the whole range.
    p.stopPlayback();
    time().setWorkFrameStart(100);
    time().setWorkFrameEnd(200);
    p.updateControls(0);
    goTo(150);
    command(kTimelinePlayWorkArea, 0);
    EXPECT_TRUE(p.playsWorkRange());
    EXPECT_EQ(pictureCache(1060), p.getPlayWorkAreaButton()->getPicture());
    command(kTimelinePlayStop, 0);
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.playsWorkRange());
    EXPECT_EQ(210, tickAfter(2000));
    EXPECT_EQ(270, tickAfter(2000));

    // A click on the ruler moves the marker; the next tick goes on from it.
    restart(0);
    EXPECT_EQ(30, tickAfter(1000));
    const int left = r->rulerBand().left;
    mouseTo(r->getHwnd(), left + r->xForFrame(99), 12);
    mouseDown();
    mouseTo(r->getHwnd(), left + r->xForFrame(100), 12);
    mouseUp();
    ASSERT_EQ(100, frame());
    EXPECT_EQ(100, tickAfter(0));
    EXPECT_EQ(130, tickAfter(1000));

    // While a control is dragged no frame is shown.
    p.beginControlDrag();
    EXPECT_FALSE(p.isPlaying());
    clockNow += 1000;
    VividAnimTimelinePanel::playbackTimerProc(p.getHwnd(), WM_TIMER, 0, 0);
    EXPECT_EQ(130, frame());
    p.endControlDrag();
    EXPECT_TRUE(p.isPlaying());
    // "Play / Stop" again stops.
    command(kTimelinePlayStop, 0);
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(idle());
}

TEST_F(TimelinePanelTest, PlaybackOnTheRealTimerEndsAtTheRangeEnd) {
    setPlaybackClock(nullptr);
    time().setFrameEnd(10);
    TestPanel& p = makePanel();
    command(kTimelineLoop, 0);
    click(p.getPlayStopButton());
    while (p.isPlaying()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        drainQueue();
    }
    EXPECT_EQ(10, frame());
    EXPECT_EQ(10, static_cast<int>(time().getCurrentFrame()));
    // The ticks showed frames that went up to the end.
    ASSERT_GE(p.ticksShown.size(), 2u);
    EXPECT_TRUE(std::is_sorted(p.ticksShown.begin(), p.ticksShown.end()));
    EXPECT_LT(p.ticksShown.front(), 10);
    EXPECT_EQ(10, p.ticksShown.back());
    EXPECT_EQ(pictureCache(1042), p.getPlayStopButton()->getPicture());
}

TEST_F(TimelinePanelTest, FrameButtonsAndKeys) {
    TestPanel& p = makePanel();
    VividTrackControl* row = addTrack("Obj", "P40-59 T60-69 P70-89");
    goTo(0);
    click(p.previousButton());
    EXPECT_EQ(0, frame());
    goTo(300);
    click(p.nextButton());
    EXPECT_EQ(301, frame());
    EXPECT_EQ(301, static_cast<int>(time().getCurrentFrame()));

    time().setFrameStart(20);
    time().setWorkFrameStart(35);
    p.updateControls(0);
    goTo(23);
    pressKey(VK_UP, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(20, frame());
    pressKey(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(21, frame());
    goTo(100);
    pressKey(VK_HOME);
    EXPECT_EQ(20, frame());
    pressKey(VK_HOME, {VK_SHIFT});
    EXPECT_EQ(35, frame());

    // Up without Ctrl goes to the selected segment; the time stays.
    row->segmentAt(0)->setSelected(true);
    goTo(100);
    pressKey(VK_UP);
    EXPECT_EQ(100, frame());
    EXPECT_EQ(100, static_cast<int>(time().getCurrentFrame()));
    pressKey(VK_DELETE);
    EXPECT_EQ("P70-89", rowLayout(row->track()));
}

TEST_F(TimelinePanelTest, FrameRateAndTimeBase) {
    TestPanel& p = makePanel();
    qvMenu* fps = p.getFpsMenu();
    // "Custom..." is chosen as the menu notifies it: a key-driven choice of
    // the last item did not register in the pop-up under the harness.
    auto custom = [&] {
        fps->selectIndex(8);
        command(kTimelineFpsMenu, kFpsCustom);
    };
    {
        Answers answers;
        answers.typed = {"0.5"};
        custom();
        ASSERT_EQ(1u, answers.texts.size());
        EXPECT_EQ(1.0, time().getFramesPerSecond());
        EXPECT_EQ("1.00 FPS", fps->shownText());
    }
    {
        Answers answers;
        answers.typed = {"29.975"};
        custom();
        EXPECT_FLOAT_EQ(29.975f, time().getFramesPerSecond());
        EXPECT_EQ("29.97 FPS", fps->shownText());
        int rate = 0;
        fps->getSelectedId(&rate);
        EXPECT_EQ(kFps2997, rate);
    }

    // 30 to 15 frames per second halves every number, truncating.
    time().setFramesPerSecond(30);
    time().setFrameStart(11);
    time().setFrameEnd(311);
    time().setWorkFrameStart(21);
    time().setWorkFrameEnd(251);
    VividTrackControl* row = addTrack("Obj", "P0-29 T30-59 P60-89");
    p.updateControls(0);
    ASSERT_EQ("30 FPS", fps->shownText());
    // The first press on this menu in a test may open no pop-up under the
    // harness: one that is opened and closed first.
    choose(fps, {VK_ESCAPE});
    choose(fps, {VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(15, time().getFramesPerSecond());
    EXPECT_EQ("15 FPS", fps->shownText());
    EXPECT_EQ(5, time().getFrameStart());
    EXPECT_EQ(155, time().getFrameEnd());
    EXPECT_EQ(10, time().getWorkFrameStart());
    EXPECT_EQ(125, time().getWorkFrameEnd());
    // Each segment's edges are halved: a second stays a second, and the
    // segments still touch without sharing a frame.
    EXPECT_EQ("P0-14 T15-29 P30-44", rowLayout(row->track()));
    EXPECT_EQ(5, p.getStartField()->getInt());
    EXPECT_EQ(150, p.getDurationField()->getInt());

    // "Show Time Code" and "Show Frames" change no number.
    const std::string layout = rowLayout(row->track());
    for (bool timecode : {true, false}) {
        SCOPED_TRACE(timecode);
        if (timecode)
            choose(fps, {VK_RETURN});
        else
            choose(fps, {VK_DOWN, VK_RETURN});
        EXPECT_EQ(!timecode, time().getDisplayAsFrames());
        EXPECT_EQ(15, time().getFramesPerSecond());
        EXPECT_EQ(5, time().getFrameStart());
        EXPECT_EQ(155, time().getFrameEnd());
        EXPECT_EQ(10, time().getWorkFrameStart());
        EXPECT_EQ(125, time().getWorkFrameEnd());
        EXPECT_EQ(layout, rowLayout(row->track()));
    }
    EXPECT_EQ("5", windowText(p.getStartField()->getHwnd()));

    // Typing Start and Duration keeps the visible range.
    time().setVisibleFrameStart(20);
    time().setVisibleFrameEnd(80);
    p.updateControls(0);
    click(p.getStartField());
    typeText("40");
    tapKey(VK_RETURN);
    click(p.getDurationField());
    typeText("200");
    tapKey(VK_RETURN);
    EXPECT_EQ(40, time().getFrameStart());
    EXPECT_EQ(240, time().getFrameEnd());
    EXPECT_EQ(20, time().getVisibleFrameStart());
    EXPECT_EQ(80, time().getVisibleFrameEnd());
}

TEST_F(TimelinePanelTest, ZoomToFitAndScrollingAcross) {
    TestPanel& p = makePanel();
    VividMultiTrackControl* area = p.multiTrackControl();
    time().setVisibleFrameStart(50);
    time().setVisibleFrameEnd(100);
    p.updateControls(0);
    click(area->zoomFitButton());
    EXPECT_EQ(0, time().getVisibleFrameStart());
    EXPECT_EQ(300, time().getVisibleFrameEnd());

    // Lines to the right stop two seconds past the last animated frame,
    // here a pose that ends past the frame range.
    time().setFrameEnd(100);
    addTrack("Obj", "P0-119");
    time().setVisibleFrameStart(0);
    time().setVisibleFrameEnd(60);
    p.updateControls(0);
    ASSERT_EQ(119, tracks->getLastAnimatedFrame());
    for (int i = 0; i < 150; ++i) {
        qvEvent line;
        line.kind = kEventScrollLineDown;
        line.sourceId = kTimelineScrollAcross;
        p.handleEvent(line);
    }
    EXPECT_EQ(179, time().getVisibleFrameEnd());
    EXPECT_EQ(119, time().getVisibleFrameStart());
}

TEST_F(TimelinePanelTest, AddPoseAtTheMarker) {
    makePanel();
    struct Case {
        const char* what;
        AnimTrackType type;
        const char* layout;
        int frame;
        const char* after;
        bool refused;
        bool clamp;
    } cases[] = {
        {"empty object track", AnimTrackType::Object, "", 10, "P10-39", false, false},
        {"inside a pose", AnimTrackType::Object, "P0-29", 10, "P0-29", true, false},
        {"past the end", AnimTrackType::Object, "", 295, "P295-324", false, false},
        {"clamped at the end", AnimTrackType::Object, "", 295, "P295-299", false, true},
        {"camera track", AnimTrackType::Camera, "", 10, "P10-10", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tracks->clampToRange = c.clamp;
        VividTrackControl* row =
            c.type == AnimTrackType::Camera ? addCameraTrack() : addTrack(c.what, c.layout, c.type);
        selectRow(row);
        goTo(c.frame);
        Answers answers;
        command(kTimelineAddPose, 0);
        EXPECT_EQ(c.after, rowLayout(row->track()));
        EXPECT_EQ(c.refused, shows(answers, "\rYou cannot place a pose here."));
    }
}

TEST_F(TimelinePanelTest, TrackMenuCommands) {
    TestPanel& p = makePanel();
    RefreshCounter link;
    installPanelLink(&link);
    qvMenu* menu = p.getTrackMenu();
    VividTrackControl* objects = addTrack("Obj", "P0-29");

    // "Add Camera Track" once; the second is refused, records no undo step
    // and still refreshes the panels.
    choose(menu, {VK_RETURN});
    ASSERT_NE(nullptr, tracks->getCameraTrack());
    const int undo = undoCount();
    link.refreshes.clear();
    {
        Answers answers;
        choose(menu, {VK_RETURN});
        EXPECT_TRUE(shows(answers, "\rOnly one camera track is allowed."));
    }
    EXPECT_EQ(undo, undoCount());
    EXPECT_GT(link.refreshes[kPanel3DPreview], 0);
    EXPECT_GT(link.refreshes[kPanelAnimationControls], 0);

    // "Add Warp Track" with the object track selected goes after the warp
    // tracks below it and takes its target at the current frame.
    for (int i = 0; i < 3; ++i) {
        selectRow(objects);
        goTo(40 + i);
        choose(menu, {VK_DOWN, VK_RETURN});
    }
    ASSERT_EQ(5, tracks->rowCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        AnimTrack* warp = rowAt(2 + i)->track();
        ASSERT_EQ(AnimTrackType::Warp, warp->trackType());
        EXPECT_EQ(40 + i, static_cast<int>(warp->warpInstance()->targetFrame));
    }

    // The sub-menus list the object tracks, and every track.
    EXPECT_EQ((Entries{{"Obj", kTrackItemMoveTo + 1}, {"-", 0}, {"New Object Track", 10036}}),
              entriesOf(menu->getSubmenu(6)));
    Entries all;
    for (int i = 0; i < 5; ++i)
        all.push_back({rowAt(i)->track()->trackNodeName(), kTrackItemSelectRow + i});
    all.push_back({"-", 0});
    all.push_back({"All Tracks", kTrackItemAllTracks});
    EXPECT_EQ(all, entriesOf(menu->getSubmenu(7)));

    // "Move Objects To Track" with only track nodes selected.
    scene().clearSelection(false);
    scene().toggleSelection(objects->track()->trackNode(), 0);
    {
        Answers answers;
        choose(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});
        EXPECT_TRUE(
            shows(answers, "\rFirst select some (non-track) objects, then use this command."));
    }
    scene().clearSelection(false);
}

// "Move Objects To Track" with one character of a 3D text selected, the
// text object itself not: refused, and nothing moves. With the text object
// selected too, the character goes with its text and is no reason to refuse.
TEST_F(TimelinePanelTest, MovingOneCharacterOfAnUnselectedTextRefuses) {
    TestPanel& p = makePanel();
    qvMenu* menu = p.getTrackMenu();
    VividTrackControl* letters = addTrack("Letters", "P0-29");
    addTrack("Other", "P0-29");
    std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    TextAttr style;
    style.Size = 72;
    std::vector<ObjectX*> characters;
    buildText(scene(), *font, "Hi", style, "defaultObjXStyle", &characters, "Hi");
    ASSERT_EQ(2u, characters.size());
    ObjectP* text = createNullPrimitive(&scene(), "Hi", 1);
    text->setParent(letters->track()->trackNode()->nameHandle());
    for (ObjectX* c : characters) c->setParent(text->nameHandle());
    ASSERT_NE(nullptr, scene().findObject("Hi"));
    const int undo = undoCount();
    // The second entry of "Move Objects To Track": the track "Other".
    const std::initializer_list<WORD> moveToOther = {VK_DOWN, VK_DOWN,  VK_DOWN, VK_DOWN,
                                                     VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN};

    // The character alone, as the text tools select it (a click would take
    // the whole text).
    scene().clearSelection(false);
    scene().addToSelection(characters[1], 0, false, false);
    ASSERT_EQ(1, scene().selectionCount());
    {
        Answers answers;
        choose(menu, moveToOther);
        EXPECT_TRUE(shows(answers, "\rIndividual text objects cannot be moved to other tracks."));
    }
    EXPECT_EQ(undo, undoCount());
    EXPECT_EQ(text, characters[1]->parent());
    EXPECT_EQ(letters->track()->trackNode(), text->parent());
    EXPECT_TRUE(scene().isSelected(characters[1]));

    scene().addToSelection(text, 0, false, false);
    {
        Answers answers;
        choose(menu, moveToOther);
        EXPECT_FALSE(shows(answers, "\rIndividual text objects cannot be moved to other tracks."));
    }
    EXPECT_EQ(text, characters[1]->parent());
    EXPECT_GT(undoCount(), undo);
    scene().clearSelection(false);
}

TEST_F(TimelinePanelTest, WarpTargetWithoutAnObjectTrackAboveAndConvertAsksFirst) {
    TestPanel& p = makePanel();
    VividTrackControl* warp = addTrack("Warp", "P0-29", AnimTrackType::Warp);
    VividTrackControl* objects = addTrack("Obj", "P0-29 T30-39 P40-59");
    ASSERT_EQ(warp, rowAt(0));
    selectRow(warp);
    p.updateControls(0);
    ASSERT_FALSE(p.getWarpTargetButton()->isDisabled());
    goTo(25);
    click(p.getWarpTargetButton());
    EXPECT_EQ(0.0, warp->track()->warpInstance()->targetFrame);

    selectRow(objects);
    Answers answers;
    answers.buttons = {IDCANCEL};
    command(kTimelineConvertTrack, 0);
    EXPECT_TRUE(
        shows(answers, "\rAre you sure you want to convert this track?\rThis cannot be undone."));
    EXPECT_EQ("P0-29 T30-39 P40-59", rowLayout(objects->track()));
}

TEST_F(TimelinePanelTest, TryButtonsWithoutPresetsRefuse) {
    TestPanel& p = makePanel();
    addTrack("Obj", "");
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Answers answers;
        click(kind == 0 ? p.getObjectTryButton() : p.getCameraTryButton());
        EXPECT_TRUE(shows(answers, kind == 0 ? "\rThere are no animation presets."
                                             : "\rThere are no camera presets."));
        qvMenu* menu = kind == 0 ? p.getObjectPresetMenu() : p.getCameraPresetMenu();
        const int first = kind == 0 ? 5 : 3;
        for (int i = first; i < first + 3; ++i) EXPECT_EQ(0, menu->getSubmenu(i)->itemCount());
    }
    EXPECT_EQ(0, p.tryOrder(0).count);
    EXPECT_EQ(1, tracks->rowCount());
}

TEST_F(TimelinePanelTest, TryWalksTheShuffledOrderAndAltStepsBack) {
    const char* objectsFolder = "Object Animations";
    writePreset(objectsFolder, "A", "P0-9");
    writePreset(objectsFolder, "B", "P0-19");
    writePreset(objectsFolder, "C", "P0-9 T10-19 P20-29");
    TestPanel& p = makePanel();
    p.holdTicks = true;
    p.rebuildPresetMenu();
    VividTrackControl* row = addTrack("Obj", "");
    ASSERT_EQ(3, p.tryOrder(0).count);
    p.setTryOrder(0, {1, 2, 0}, 0);
    const std::string layoutOf[] = {"P0-9", "P0-19", "P0-9 T10-19 P20-29"};
    ASSERT_FALSE(row->hasSelection());

    // With one object track and nothing selected TRY applies to it.
    for (int expected : {1, 2, 0, 1, 2}) {
        SCOPED_TRACE(expected);
        click(p.getObjectTryButton());
        EXPECT_EQ(layoutOf[expected], rowLayout(row->track()));
    }
    // After it applied C, Alt+TRY applies B again.
    altClick(p.getObjectTryButton()->getHwnd(), 10, 10);
    EXPECT_EQ(layoutOf[1], rowLayout(row->track()));

    // The work range is the new segments' span and the work area plays.
    EXPECT_EQ(0, time().getWorkFrameStart());
    EXPECT_EQ(19, time().getWorkFrameEnd());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_TRUE(p.playsWorkRange());

    // The preset chosen last stands a second time at the top of the list.
    Entries entries = entriesOf(p.getObjectPresetMenu());
    ASSERT_EQ(14u, entries.size());
    EXPECT_EQ((Entries{{"B", kPresetItemApply + 1},
                       {"-", 0},
                       {"A", kPresetItemApply},
                       {"B", kPresetItemApply + 1},
                       {"C", kPresetItemApply + 2}}),
              Entries(entries.begin() + 9, entries.end()));

    // Deleting C, the highest index, takes only it out of the order.
    choose(p.getObjectPresetMenu(),
           {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_EQ(2, p.tryOrder(0).count);
    EXPECT_EQ(1, p.tryOrder(0)[0]);
    EXPECT_EQ(0, p.tryOrder(0)[1]);

    // The menu applies the preset too: A, after the fixed items and the
    // repeated B.
    p.stopPlayback();
    row->selectAllSegments(false);
    row->setTrackSelected(false);
    ASSERT_FALSE(row->hasSelection());
    choose(p.getObjectPresetMenu(),
           {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(layoutOf[0], rowLayout(row->track()));
}

TEST_F(TimelinePanelTest, CameraPresetMakesTheCameraTrackFirst) {
    writePreset("Camera Animations", "Fly", "P0-0 T1-29 P30-30");
    TestPanel& p = makePanel();
    p.holdTicks = true;
    p.rebuildPresetMenu();
    addTrack("Obj", "P0-29");
    ASSERT_EQ(nullptr, tracks->getCameraTrack());
    click(p.getCameraTryButton());
    ASSERT_NE(nullptr, tracks->getCameraTrack());
    EXPECT_EQ(tracks->getCameraTrack(), rowAt(0)->track());
    EXPECT_EQ("P0-0 T1-29 P30-30", rowLayout(rowAt(0)->track()));
    EXPECT_EQ("P0-29", rowLayout(rowAt(1)->track()));
}

TEST_F(TimelinePanelTest, SavingOrRenamingOntoAPresetAsksFirst) {
    writePreset("Object Animations", "A", "P0-9");
    writePreset("Object Animations", "B", "P0-19");
    TestPanel& p = makePanel();
    p.holdTicks = true;
    p.rebuildPresetMenu();
    VividTrackControl* row = addTrack("Obj", "P0-29");
    selectRow(row);
    qvMenu* menu = p.getObjectPresetMenu();
    const char* replace = "\rA preset with this name already exists. Replace?";
    {
        Answers answers;
        answers.typed = {"A"};
        answers.buttons = {IDOK, IDCANCEL};
        choose(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});  // "Save Preset..."
        ASSERT_EQ(2u, answers.texts.size());
        EXPECT_TRUE(shows(answers, replace));
    }
    {
        Answers answers;
        answers.typed = {"B"};
        answers.buttons = {IDOK, IDCANCEL};
        choose(menu, {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});  // rename A
        ASSERT_EQ(2u, answers.texts.size());
        EXPECT_TRUE(shows(answers, replace));
    }
    std::vector<std::string> names;
    tracks->listPresets("Object Animations", &names, nullptr, kPresetItemApply, nullptr);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), names);
}

TEST_F(TimelinePanelTest, APresetThatCannotBeReadLeavesTheTrackAlone) {
    writePreset("Object Animations", "A", "P0-9");
    PathName bad;
    ASSERT_TRUE(animPresetPath("Object Animations", "Bad", bad));
    {
        FILE* f = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fputs("this is no preset\n", f);
        std::fclose(f);
    }
    TestPanel& p = makePanel();
    p.holdTicks = true;
    p.rebuildPresetMenu();
    VividTrackControl* row = addTrack("Obj", "P0-9 T10-19 P20-29");
    selectRow(row);
    Answers answers;
    // "Bad" is the second preset, after the fixed items.
    choose(p.getObjectPresetMenu(),
           {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ("P0-9 T10-19 P20-29", rowLayout(row->track()));
    EXPECT_TRUE(saw(answers, kAnimVersionIncompatible));
    EXPECT_FALSE(p.isPlaying());
}

// "Add Object Pose" inside a transition of an object track makes a pose of
// one second, or up to the transition's end; the transition keeps its
// frames before the pose and the rest after it.
TEST_F(TimelinePanelTest, AddPoseInsideATransition) {
    TestPanel& p = makePanel();
    tracks->clampToRange = false;
    struct Case {
        const char* layout;
        int poseEnd;
        const char* after;
    } cases[] = {
        {"P0-89 T90-200 P201-230", 131, "P0-89 T90-99 P100-131 T132-200 P201-230"},
        {"P0-89 T90-110 P111-140", 110, "P0-89 T90-99 P100-110 P111-140"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        VividTrackControl* row = addTrack(c.layout, c.layout);
        selectRow(row);
        goTo(100);
        choose(p.getObjectPresetMenu(), {VK_RETURN});
        AnimTrackSegment* pose = row->track()->findSegment(100, false, nullptr);
        ASSERT_NE(nullptr, pose);
        EXPECT_FALSE(pose->isTransition());
        EXPECT_EQ(100, pose->startFrame());
        EXPECT_EQ(c.poseEnd, pose->endFrame()) << rowLayout(row->track());
        EXPECT_EQ(c.after, rowLayout(row->track()));
    }
}
