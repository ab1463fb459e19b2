/*
 * Exercises the camera manager's saved views through three test doubles: ViewReader feeds "begin
 * VividCameraView" blocks through MemCmdIO into views that beginReadView hands out, writtenViews
 * captures what writeViews emits, and RecordingMenu logs each menu call as text. Round trips pair
 * them, so views written by one manager are read into a second manager built on the same scene
 * manager. The fixture builds prefs, scene manager and camera manager in that order, opens an
 * empty scene so a current camera exists, and points XDG_DATA_HOME at a temporary folder.
 */
#include "document/camera_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "core/ui_hooks.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "test_support/temp_folder.h"

namespace {

// The root of a project-like read: "begin VividCameraView" opens a view
// the camera manager hands out, as the scene manager's handler does.
class ViewReader : public CommandEnabler {
public:
    explicit ViewReader(VividCameraManager& cameras) : cameras_(cameras) {}
    const char* className() const override { return "ViewReader"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table(
            {{"begin", keywordHandler<ViewReader, &ViewReader::begin>}});
        return table;
    }
    int writeCommands(CommandIO&) override { return 0; }

    // Reads until the stream ends (kStreamEnd becomes 0), a handler fails (its status is returned)
    // or a command leaves the position unmoved; -1 means 10000 rounds passed without any of these.
    int read(const std::string& text) {
        MemoryBlock block(text.size());
        std::memcpy(block.data(), text.data(), text.size());
        MemCmdIO io(this);
        io.setInput(&block, 0);
        for (int round = 0; round < 10000; ++round) {
            long before = io.bytePosition();
            int status = io.readNextCommand();
            if (status != 0) return status == kStreamEnd ? 0 : status;
            // An unmoved position would repeat the same command forever, so the read stops here
            // and counts as a success.
            if (io.bytePosition() == before) return 0;
        }
        return -1;
    }

private:
    int begin(CommandIO& io) {
        std::string name;
        // Only "begin VividCameraView" is accepted; any other object name, or a failed token read,
        // makes the read return -1.
        if (io.readToken(name) != 0 || name != "VividCameraView") return -1;
        // Pushing the new view makes the commands that follow, up to the matching end, land on
        // that view.
        io.pushObject(cameras_.beginReadView());
        return 0;
    }
    VividCameraManager& cameras_;
};

std::string writtenViews(VividCameraManager& cameras) {
    MemoryBlock block(16);
    MemCmdIO io(nullptr);
    io.setOutput(&block, 0);
    cameras.writeViews(io);
    io.finishOutput();
    return std::string(block.data());
}

class RecordingMenu : public ViewMenuBuilder {
public:
    void clear() override { items.clear(); }
    void addItem(int, const char* text, int id) override {
        items.push_back(std::string(text) + " " + std::to_string(id));
    }
    void addSeparator() override { items.push_back("-"); }
    std::vector<std::string> items;
};

class CameraManagerTest : public testing::Test {
protected:
    // Opening a scene is what gives the manager a current camera; every test dereferences it
    // through camera(), and a fatal failure in SetUp skips the test body.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        scenes.openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, cameras.currentCamera());
    }
    void TearDown() override {
        ::unsetenv("XDG_DATA_HOME");
        defaultUiHooks().reset();
    }
    Camera& camera() { return *cameras.currentCamera(); }

    TempFolder folder;
    VividPrefs prefs;
    // Declaration order is construction order: scenes takes &prefs and cameras takes &scenes, so
    // these three must stay in this order.
    VividSceneManager scenes{&prefs};
    VividCameraManager cameras{&scenes};
};

TEST_F(CameraManagerTest, FourViewsWriteAndReadBackInOrderWithEntryZeroMirroringTheCamera) {
    cameras.setStandardView(5, false, nullptr, false);  // remembers entry 0
    ASSERT_EQ(1, cameras.viewCount());
    EXPECT_EQ(VividCameraManager::kCurrentViewName, cameras.viewAt(0)->name);
    // These changes come after entry 0 was remembered, yet the checks below find them on entry 0,
    // which follows the current camera.
    camera().setEye(Vector3D(1, 2, 3));
    camera().setTumbleUpDown(17.5);
    cameras.setCustomLens(135, false, nullptr);
    EXPECT_EQ("#135", cameras.viewAt(0)->lensType);
    EXPECT_DOUBLE_EQ(135, cameras.focalLength(&camera()));
    EXPECT_DOUBLE_EQ(17.5, cameras.viewAt(0)->tumbleUpDown);
    cameras.addView("Wide \"hero\" shot", nullptr);
    cameras.addView("Top", nullptr)->roll = 45;
    cameras.addView("Back", nullptr)->orthoWidth = 321.5;

    const std::string text = writtenViews(cameras);
    VividCameraManager back(&scenes);
    ViewReader reader(back);
    ASSERT_EQ(0, reader.read(text)) << commandMessage();
    ASSERT_EQ(4, back.viewCount());
    const char* names[] = {VividCameraManager::kCurrentViewName, "Wide \"hero\" shot", "Top",
                           "Back"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(names[i], back.viewAt(i)->name) << i;
    EXPECT_EQ("#135", back.viewAt(0)->lensType);
    EXPECT_DOUBLE_EQ(2, back.viewAt(0)->eye.y);
    EXPECT_DOUBLE_EQ(45, back.viewAt(2)->roll);
    EXPECT_DOUBLE_EQ(321.5, back.viewAt(3)->orthoWidth);
    // Writing the views that were read back must reproduce the original text byte for byte.
    EXPECT_EQ(text, writtenViews(back));
}

TEST_F(CameraManagerTest, ReadViewsJoinOnceAndViewsWithoutANameAreDropped) {
    // The first block names its view twice and the later Name wins, the second has no Name and is
    // dropped, and the third gives an unquoted name and a 16-character lens type.
    const std::string text =
        "begin VividCameraView\n Name \"one\"\n Name \"renamed\"\n Roll 3\nend VividCameraView\n"
        "begin VividCameraView\n Roll 9\nend VividCameraView\n"
        "begin VividCameraView\n Name two\n Lens-type \"#123456789012345\"\nend VividCameraView\n";
    ViewReader reader(cameras);
    ASSERT_EQ(0, reader.read(text)) << commandMessage();
    ASSERT_EQ(2, cameras.viewCount());
    EXPECT_EQ("renamed", cameras.viewAt(0)->name);
    EXPECT_DOUBLE_EQ(3, cameras.viewAt(0)->roll);
    EXPECT_EQ("two", cameras.viewAt(1)->name);
    EXPECT_EQ("#1234567890", cameras.viewAt(1)->lensType);  // cut to 11 characters

    ViewReader wrong(cameras);
    EXPECT_NE(0, wrong.read("begin VividCameraView\n Name x\nend Other\n"));
}

TEST_F(CameraManagerTest, SavedViewsAreAppliedByKindAndDeletedByName) {
    // Entry 0 is the remembered current view; the two views both named "A" are kept side by side,
    // with rolls 30 and 60.
    cameras.rememberCurrentView();
    camera().setRoll(30);
    cameras.addView("A", nullptr);
    camera().setRoll(60);
    cameras.addView("A", nullptr);
    camera().setRoll(0);
    cameras.setStandardView(11, false, nullptr, false);  // entry 0 is never applied
    EXPECT_DOUBLE_EQ(0, camera().roll());
    // As these checks trace it, 11 plus an index picks a view: 11 is entry 0 and leaves the roll
    // at 0, 12 is the first "A" (roll 30), and 14 would be entry 3 of three.
    cameras.setStandardView(12, false, nullptr, false);
    EXPECT_DOUBLE_EQ(30, camera().roll());
    EXPECT_DOUBLE_EQ(30, cameras.viewAt(0)->roll);       // remembered after applying
    cameras.setStandardView(14, false, nullptr, false);  // out of range
    EXPECT_DOUBLE_EQ(30, camera().roll());

    // With two views of the same name only the first is deleted, so the survivor at index 1 has
    // roll 60.
    cameras.deleteView("A");
    ASSERT_EQ(2, cameras.viewCount());
    EXPECT_DOUBLE_EQ(60, cameras.viewAt(1)->roll);
    EXPECT_EQ(nullptr, cameras.findView("a"));  // case-sensitive
}

TEST_F(CameraManagerTest, ViewsMenuListsSavedViewsOnlyWhenAsked) {
    RecordingMenu menu;
    cameras.rememberCurrentView();
    // Each fill starts by calling clear(), so the counts below are 14, 16 and 12 rather than
    // running totals; the first ten items run from Front (10512) to Bottom (10521).
    cameras.fillCameraViewMenu(menu, true);
    ASSERT_EQ(14u, menu.items.size());
    EXPECT_EQ("Front 10512", menu.items[0]);
    EXPECT_EQ("High Right 10514", menu.items[2]);
    EXPECT_EQ("Bottom 10521", menu.items[9]);
    EXPECT_EQ("-", menu.items[10]);
    EXPECT_EQ("Save View... 10524", menu.items[13]);

    cameras.addView("Hero", nullptr);
    cameras.fillCameraViewMenu(menu, true);
    ASSERT_EQ(16u, menu.items.size());
    EXPECT_EQ("-", menu.items[10]);
    EXPECT_EQ("Hero 10526", menu.items[11]);

    // With false, only twelve items come back, ending in a separator and Fit All.
    cameras.fillCameraViewMenu(menu, false);
    EXPECT_EQ((std::vector<std::string>{"-", "Fit All 10522"}),
              std::vector<std::string>(menu.items.end() - 2, menu.items.end()));
    EXPECT_EQ(12u, menu.items.size());
}

TEST_F(CameraManagerTest, PresetsResetAndKeepFlag) {
    cameras.setViewPreset(5, false, nullptr);
    EXPECT_STREQ("5", camera().lensType());
    EXPECT_DOUBLE_EQ(200, camera().lens());
    cameras.setViewPreset(9, false, nullptr);  // ignored
    EXPECT_STREQ("5", camera().lensType());

    cameras.setKeepCameraView(true);
    EXPECT_TRUE(scenes.keepCameraView);

    cameras.addView("Saved", nullptr);
    // resetViews drops every view, entry 0 included, and puts the lens type back to "3";
    // syncCurrentView then recreates entry 0 from the camera.
    cameras.resetViews();
    EXPECT_EQ(0, cameras.viewCount());
    EXPECT_STREQ("3", camera().lensType());

    cameras.syncCurrentView();
    ASSERT_EQ(1, cameras.viewCount());
    EXPECT_EQ("3", cameras.viewAt(0)->lensType);
}

TEST_F(CameraManagerTest, ProfileAspectUsesTheGivenSizeOrASquare) {
    SceneX* scene = scenes.currentScene();
    auto* profile = new CameraX(scene, "profile_cam");
    cameras.setProfileAspect(200, 100, false);
    EXPECT_DOUBLE_EQ(2, profile->aspect());
    cameras.setProfileAspect(0, 50, false);
    EXPECT_DOUBLE_EQ(1, profile->aspect());

    struct Viewer : CameraManagerUi {
        bool profileViewerSize(int& w, int& h) override {
            w = 300;
            h = 100;
            return true;
        }
        bool fitCameraToProfile(Camera*) override {
            ++fitted;
            return true;
        }
        int fitted = 0;
    } viewer;
    VividCameraManager withPanel(&scenes, &viewer);
    // Here the zero arguments give way to the UI: profileViewerSize reports 300 by 100, so the
    // aspect is 3, and fitCameraToProfile runs once.
    withPanel.setProfileAspect(0, 0, true);
    EXPECT_DOUBLE_EQ(3, profile->aspect());
    EXPECT_EQ(1, viewer.fitted);
}

}  // namespace
