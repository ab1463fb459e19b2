// Animation presets on disk: segment presets saved and applied, the
// listing, deleting and renaming of preset files, and scene presets.
#include "animation/anim_presets.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "animation/anim_block_text.h"
#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/fake_timeline.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_transition.h"
#include "animation/model/anim_version.h"
#include "animation/track_manager/track_manager.h"
#include "core/file_system.h"
#include "core/ui_hooks.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The user's folders point into a fresh temporary home for each test.
class AnimPresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the recorded UI calls so alerts() sees only this test's, then saves HOME and
        // XDG_CONFIG_HOME and points HOME at the temporary folder with XDG_CONFIG_HOME unset, so
        // preset paths resolve under the fresh home.
        defaultUiHooks().reset();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? value : "");
            // had_ tells an unset variable from one set to the empty string, so TearDown can put
            // each back exactly: set again to its old value, or unset.
            had_.push_back(value != nullptr);
        }
        setenv("HOME", home_.path().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (had_[i])
                setenv(saved_[i].first.c_str(), saved_[i].second.c_str(), 1);
            else
                unsetenv(saved_[i].first.c_str());
        }
    }

    // The full path of a named preset in a kind's folder; a failing lookup is reported against the
    // name, but the test goes on with the path that was produced.
    static std::string path(const char* kind, const char* name) {
        PathName out;
        EXPECT_TRUE(animPresetPath(kind, name, out)) << name;
        return out.c_str();
    }

    // The texts of the alert calls recorded since the last reset, in call order.
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        return out;
    }

    // home_ is declared first, so it is destroyed last, after the scene and the class
    // registrations.
    TempFolder home_;
    std::vector<std::pair<std::string, std::string>> saved_;
    std::vector<bool> had_;
    MemberClassesRegistered registered;
    SceneX scene;
};

// Saves a pose preset and applies it to a second pose: settings and action must come through alike
// and the target must be marked dirty.
TEST_F(AnimPresetsTest, PosePresetCarriesSettingsAndAction) {
    AnimPose source(&scene, nullptr), target(&scene, nullptr);
    source.settings().distributeType = kDistributeSquare;
    source.settings().distributeParam2b = 20;
    // Seeds of 0 ask for the clock's when a settings block is copied.
    source.settings().shuffleSeed = 7;
    source.settings().randomizeSeed = 9;
    source.action().actionType = kActionPoseSpin;
    source.action().amount1 = 90;
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::Pose, &source, "Spin square"));
    std::string file = readFile(path(kPosePresetsFolder, "Spin square"));
    // The file holds the settings block, a blank line, then the action's keyword lines, with no
    // AnimPathAction end line of their own.
    EXPECT_NE(std::string::npos, file.find("\nend AnimPoseSettings\n\n actionType"));
    EXPECT_EQ(std::string::npos, file.find("end AnimPathAction"));

    // Cleared first, so the check after the apply shows the apply marked it.
    target.setDirty(false);
    bool applied = false;
    ASSERT_EQ(0, applySegmentPresetFile(SegmentPresetKind::Pose, "Spin square", &target, &applied));
    EXPECT_TRUE(applied);
    EXPECT_TRUE(target.isDirty());
    EXPECT_EQ(writtenLines(source.settings()), writtenLines(target.settings()));
    EXPECT_EQ(writtenLines(source.action()), writtenLines(target.action()));

    // A pose action preset holds the action alone.
    AnimPose other(&scene, nullptr);
    // The action-only kind carries no settings, so the other pose keeps its default settings,
    // which differ from the source's.
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::PoseAction, &source, "spin"));
    ASSERT_EQ(0, applySegmentPresetFile(SegmentPresetKind::PoseAction, "spin", &other, &applied));
    EXPECT_EQ(writtenLines(source.action()), writtenLines(other.action()));
    EXPECT_NE(writtenLines(source.settings()), writtenLines(other.settings()));
}

// A hand-written file with the settings block only; the target's action is set to a spin first to
// show that the apply resets it to the defaults.
TEST_F(AnimPresetsTest, PosePresetWithoutActionGivesTheDefaultAction) {
    AnimPose source(&scene, nullptr);
    source.settings().distributeType = kDistributeSquare;
    std::string file = path(kPosePresetsFolder, "bare");
    {
        std::ofstream out(file);
        out << writtenLines(source.settings());
    }
    AnimPose target(&scene, nullptr);
    target.action().actionType = kActionPoseSpin;
    bool applied = false;
    ASSERT_EQ(0, applySegmentPresetFile(SegmentPresetKind::Pose, "bare", &target, &applied));
    EXPECT_TRUE(applied);
    EXPECT_EQ(kDistributeSquare, target.settings().distributeType);
    AnimPathAction defaults;
    // A freshly reset action is what the apply must leave in the target.
    defaults.reset();
    EXPECT_EQ(writtenLines(defaults), writtenLines(target.action()));
}

TEST_F(AnimPresetsTest, PresetsOfTheOtherKindChangeNothing) {
    AnimPose pose(&scene, nullptr);
    AnimTransition transition(&scene, nullptr);
    transition.sequenceParams.overlap = 60;
    transition.path.bowAmount = 45;
    transition.pathAction.actionType = kActionTwirl;

    // Saving a pose preset from a transition writes nothing.
    EXPECT_EQ(0, saveSegmentPreset(SegmentPresetKind::Pose, &transition, "none"));
    EXPECT_FALSE(pathExists(path(kPosePresetsFolder, "none").c_str()));

    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::Transition, &transition, "sweep"));
    // A transition preset applied to a pose is skipped: applied is cleared and the pose's written
    // lines stay as they were.
    std::string before = writtenLines(pose);
    // Starts true, so the check after proves the call cleared it.
    bool applied = true;
    EXPECT_EQ(0, applySegmentPresetFile(SegmentPresetKind::Transition, "sweep", &pose, &applied));
    EXPECT_FALSE(applied);
    EXPECT_EQ(before, writtenLines(pose));

    AnimTransition target(&scene, nullptr);
    ASSERT_EQ(0, applySegmentPresetFile(SegmentPresetKind::Transition, "sweep", &target, &applied));
    EXPECT_TRUE(applied);
    EXPECT_DOUBLE_EQ(60, target.sequenceParams.overlap);
    EXPECT_DOUBLE_EQ(45, target.path.bowAmount);
    EXPECT_EQ(kActionTwirl, target.pathAction.actionType);

    // A missing preset file gives -1 and leaves applied false.
    EXPECT_EQ(-1,
              applySegmentPresetFile(SegmentPresetKind::PathAction, "missing", &target, &applied));
    EXPECT_FALSE(applied);
}

// Only plain files count: the subfolder and the dot-file are left out, names come sorted, and menu
// ids run on from the given base, 15000 and 15001.
TEST_F(AnimPresetsTest, ListingShowsPlainPresetFilesByName) {
    AnimTransition transition(&scene, nullptr);
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::PathAction, &transition, "b"));
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::PathAction, &transition, "a..b"));
    // The folder is taken from the path of any name in it, here "x".
    std::string folder = std::filesystem::path(path(kPathActionPresetsFolder, "x")).parent_path();
    std::filesystem::create_directory(folder + "/sub");
    std::ofstream(folder + "/.hidden") << "x";

    std::vector<std::string> names, paths;
    std::vector<PresetMenuItem> menu;
    ASSERT_EQ(2, listPresetFiles(kPathActionPresetsFolder, &names, &menu, 15000, &paths));
    EXPECT_EQ((std::vector<std::string>{"a..b", "b"}), names);
    ASSERT_EQ(2u, menu.size());
    EXPECT_EQ(15000, menu[0].id);
    EXPECT_EQ("a..b", menu[0].text);
    EXPECT_EQ(15001, menu[1].id);
    EXPECT_EQ(folder + "/b", paths[1]);
    // With null outputs the call still counts the files.
    EXPECT_EQ(2, listPresetFiles(kPathActionPresetsFolder, nullptr, nullptr, 0, nullptr));

    // Deleting a preset leaves the subfolder in place.
    ASSERT_EQ(0, deletePresetFile(kPathActionPresetsFolder, "b", nullptr));
    ASSERT_EQ(1, listPresetFiles(kPathActionPresetsFolder, &names, nullptr, 0, nullptr));
    EXPECT_EQ("a..b", names[0]);
    EXPECT_TRUE(std::filesystem::exists(folder + "/sub"));
}

TEST_F(AnimPresetsTest, NamesThatLeaveTheFolderAreRefused) {
    AnimTransition transition(&scene, nullptr);
    // Each of these names is refused by the check, by save (with one alert each) and by delete;
    // the empty name is among them.
    for (const char* name : {"../up", "a/b", "a\\b", "..", ".", ""}) {
        SCOPED_TRACE(name);
        defaultUiHooks().reset();
        EXPECT_FALSE(isValidPresetName(name));
        EXPECT_EQ(-1, saveSegmentPreset(SegmentPresetKind::PathAction, &transition, name));
        EXPECT_EQ(1u, alerts().size());
        EXPECT_EQ(-1, deletePresetFile(kPathActionPresetsFolder, name, nullptr));
    }
    // Two dots inside a name are allowed, unlike the bare "..".
    EXPECT_TRUE(isValidPresetName("a..b"));
    // The folder itself survives an attempt to delete "..".
    EXPECT_EQ(0, listPresetFiles(kPathActionPresetsFolder, nullptr, nullptr, 0, nullptr));
    EXPECT_TRUE(std::filesystem::exists(
        std::filesystem::path(path(kPathActionPresetsFolder, "x")).parent_path()));
}

TEST_F(AnimPresetsTest, RenamingReplacesOnlyOnceTheMoveSucceeded) {
    AnimTransition one(&scene, nullptr), two(&scene, nullptr);
    one.pathAction.amount1 = 1;
    two.pathAction.amount1 = 2;
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::PathAction, &one, "one"));
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::PathAction, &two, "two"));
    std::string oneText = readFile(path(kPathActionPresetsFolder, "one"));

    // Renaming a preset onto its own name succeeds and leaves its text as it was.
    EXPECT_EQ(0, renamePresetFile(kPathActionPresetsFolder, "one", "one", nullptr));
    EXPECT_EQ(oneText, readFile(path(kPathActionPresetsFolder, "one")));

    // A move that fails (no such preset) keeps the preset of the new name.
    std::string twoText = readFile(path(kPathActionPresetsFolder, "two"));
    EXPECT_EQ(-1, renamePresetFile(kPathActionPresetsFolder, "gone", "two", nullptr));
    EXPECT_EQ(twoText, readFile(path(kPathActionPresetsFolder, "two")));

    // A move onto an existing name replaces that preset with the moved one's text, leaving one
    // file in the folder.
    EXPECT_EQ(0, renamePresetFile(kPathActionPresetsFolder, "one", "two", nullptr));
    EXPECT_EQ(oneText, readFile(path(kPathActionPresetsFolder, "two")));
    std::vector<std::string> names;
    ASSERT_EQ(1, listPresetFiles(kPathActionPresetsFolder, &names, nullptr, 0, nullptr));
    EXPECT_EQ("two", names[0]);
}

// A directory standing at the preset's path makes the save fail, with one alert naming the preset.
TEST_F(AnimPresetsTest, FailedSaveIsReported) {
    AnimTransition transition(&scene, nullptr);
    std::string blocker = path(kTransitionPresetsFolder, "taken");
    std::filesystem::create_directory(blocker);
    EXPECT_EQ(-1, saveSegmentPreset(SegmentPresetKind::Transition, &transition, "taken"));
    EXPECT_EQ((std::vector<std::string>{"\rThe preset 'taken' could not be saved."}), alerts());
}

// Saves once, then saves again under a file size limit so the second write fails midway; the first
// save's file must survive unchanged.
TEST_F(AnimPresetsTest, WriteThatFailsPartWayKeepsThePresetTheUserHad) {
    AnimPose pose(&scene, nullptr);
    pose.settings().spread = 42;
    ASSERT_EQ(0, saveSegmentPreset(SegmentPresetKind::Pose, &pose, "kept"));
    const std::string before = readFile(path(kPosePresetsFolder, "kept"));
    // The first file is above 200 bytes, so a 100-byte limit is sure to cut the second write
    // short.
    ASSERT_GT(before.size(), 200u);

    // Files may grow to 100 bytes only: the second save fails part-way.
    pose.settings().spread = 7;
    struct rlimit saved {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of ending the test
    // process; the old limit and handler are restored right after the save, before any assertion
    // could return early.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const int result = saveSegmentPreset(SegmentPresetKind::Pose, &pose, "kept");
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(-1, result);
    EXPECT_EQ((std::vector<std::string>{"\rThe preset 'kept' could not be saved."}), alerts());
    EXPECT_EQ(before, readFile(path(kPosePresetsFolder, "kept")));
    // No half-written file is left beside it, listed or not.
    size_t files = 0;
    // Counts every entry in the pose folder, whether the preset listing would show it or not.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(path(kPosePresetsFolder, "kept")).parent_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(1u, files);
}

// Writes a scene preset from a camera, a time base and a track whose middle segment is unselected,
// then reads it into a separate scene: only the first and last segments come back, in their order,
// with their frames.
TEST_F(AnimPresetsTest, ScenePresetHoldsTheSelectedSegmentsInRowOrder) {
    auto* camera = new CameraX(&scene, "Camera");
    auto* globals = new AnimGlobals(&scene, "globals");
    auto* track = new AnimTrack(&scene, "Logo", AnimTrackType::Object);
    for (int i = 0; i < 3; ++i) {
        AnimTrackSegment* s = i % 2 == 0 ? static_cast<AnimTrackSegment*>(track->appendPose())
                                         : track->appendTransition();
        s->setFrames(10 * i, 10);
        s->setSelected(i != 1);
        s->setDescription(i == 0 ? "first" : i == 1 ? "middle" : "last");
    }
    std::string file = home_ / "scene preset";
    // The "3" is written as the lensType line, right after the animVersion line at the start of
    // the file.
    ASSERT_EQ(0, writeScenePreset(file.c_str(), "3", *camera, *globals, *track, true));
    std::string text = readFile(file);
    EXPECT_EQ(0u, text.find(" animVersion \"5.0\"\n lensType \"3\"\n"));
    EXPECT_EQ(std::string::npos, text.find("middle"));
    EXPECT_LT(text.find("first"), text.find("last"));

    SceneX temporary;
    auto* cam = new CameraX(&temporary, "cam");
    auto* times = new AnimGlobals(&temporary, "aGlobals");
    auto* read = new AnimTrack(&temporary, "track", AnimTrackType::Object);
    ASSERT_EQ(0, readScenePreset(file.c_str(), *cam, *times, *read));
    ASSERT_EQ(2, read->segmentCount());
    EXPECT_STREQ("first", read->segment(0)->description());
    EXPECT_STREQ("last", read->segment(1)->description());
    // The last segment keeps its start frame of 20.
    EXPECT_EQ(20, read->segment(1)->startFrame());

    struct Case {
        const char* version;
        int result;
    };
    // Only version 5.0 reads; 5.1 and 6 are refused with the incompatible-version alert. The first
    // "5.0" in the text is the animVersion value, so that is the one replaced.
    for (const Case& c : {Case{"5.0", 0}, Case{"5.1", -1}, Case{"6", -1}}) {
        SCOPED_TRACE(c.version);
        defaultUiHooks().reset();
        std::string changed = text;
        changed.replace(changed.find("5.0"), 3, c.version);
        std::ofstream(file, std::ios::trunc) << changed;
        AnimTrack* again = new AnimTrack(&temporary, "again", AnimTrackType::Object);
        EXPECT_EQ(c.result, readScenePreset(file.c_str(), *cam, *times, *again));
        std::vector<std::string> shown = alerts();
        if (c.result == 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_EQ((std::vector<std::string>{kAnimVersionIncompatible}), shown);
        }
    }
}

// The preset's segments sit at 5-14, 15-34 and 40-44; applied at frame 100.6 they start at 100 and
// keep their offsets from the first start, 0, 10 and 35, giving 100-109, 110-129 and 135-139.
TEST_F(AnimPresetsTest, AppliedPresetKeepsItsSpacingFromTheCurrentFrame) {
    SceneX presetScene;
    AnimTrack* preset = new AnimTrack(&presetScene, "track", AnimTrackType::Object);
    AnimPose* a = preset->appendPose();
    a->setFrames(5, 10);
    a->setDescription("in");
    AnimTransition* b = preset->appendTransition();
    b->setFrames(15, 20);
    b->sequenceParams.overlap = 70;
    AnimPose* c = preset->appendPose();
    c->setFrames(40, 5);

    AnimTrack* target = new AnimTrack(&scene, "Logo", AnimTrackType::Object);
    int asked = 0;
    // The callback would cancel on an overlap, but the empty target raises no question, so it is
    // never called.
    ASSERT_EQ(0, applyPresetTrack(*target, *preset, 100.6, [&](const char*) {
                  ++asked;
                  return int{kOverlapCancel};
              }));
    EXPECT_EQ(0, asked);
    ASSERT_EQ(3, target->segmentCount());
    const int frames[3][2] = {{100, 109}, {110, 129}, {135, 139}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[i][0], target->segment(i)->startFrame()) << i;
        EXPECT_EQ(frames[i][1], target->segment(i)->endFrame()) << i;
    }
    EXPECT_TRUE(target->segment(1)->isTransition());
    EXPECT_DOUBLE_EQ(70, static_cast<AnimTransition*>(target->segment(1))->sequenceParams.overlap);
    EXPECT_STREQ("in", target->segment(0)->description());
}

// The preset spans 0-99 and the target already has a segment from 150; the callback's answer
// chooses between scaling into the free frames and clearing the track.
TEST_F(AnimPresetsTest, OverlappingPresetIsScaledIntoTheOpenSpaceOrRefused) {
    SceneX presetScene;
    AnimTrack* preset = new AnimTrack(&presetScene, "track", AnimTrackType::Object);
    preset->appendPose()->setFrames(0, 50);
    preset->appendPose()->setFrames(50, 50);

    AnimTrack* target = new AnimTrack(&scene, "Logo", AnimTrackType::Object);
    target->appendPose()->setFrames(150, 11);
    std::vector<std::string> questions;
    auto scale = [&](const char* q) {
        questions.push_back(q);
        return int{kOverlapScale};
    };
    // The incoming animation would end at 199; the open space runs from 100
    // to 149, so the segments are scaled by 49 / 99.
    ASSERT_EQ(0, applyPresetTrack(*target, *preset, 100, scale));
    EXPECT_EQ((std::vector<std::string>{kPresetOverlapQuestion}), questions);
    ASSERT_EQ(3, target->segmentCount());
    EXPECT_EQ(100, target->segment(0)->startFrame());
    EXPECT_EQ(124, target->segment(0)->endFrame());  // 100 + trunc(49 * 49 / 99)
    EXPECT_EQ(125, target->segment(1)->startFrame());
    EXPECT_EQ(149, target->segment(1)->endFrame());  // 100 + trunc(99 * 49 / 99)
    EXPECT_EQ(150, target->segment(2)->startFrame());

    // One free frame for two segments is not enough.
    AnimTrack* tight = new AnimTrack(&scene, "Tight", AnimTrackType::Object);
    // A segment at 102 leaves too few frames before it for the two incoming segments: the alert is
    // shown and the track keeps its one segment.
    tight->appendPose()->setFrames(102, 5);
    ASSERT_EQ(0, applyPresetTrack(*tight, *preset, 100, scale));
    EXPECT_EQ(1, tight->segmentCount());
    EXPECT_EQ("\rSorry. Not enough space to scale all incoming segments.", alerts().back());

    // "Clear" replaces the target's segments.
    ASSERT_EQ(
        0, applyPresetTrack(*tight, *preset, 100, [](const char*) { return int{kOverlapClear}; }));
    // Clearing removes the segment at 102, and the preset lands whole from 100 to 199.
    ASSERT_EQ(2, tight->segmentCount());
    EXPECT_EQ(100, tight->segment(0)->startFrame());
    EXPECT_EQ(199, tight->segment(1)->endFrame());
}

// The manager works on the first selected segment of a timeline row: a pose preset is saved only
// from a pose and applied only to one.
TEST_F(AnimPresetsTest, TrackManagerAppliesToTheFirstSelectedSegmentOnly) {
    FakeTrackHost host(&scene);
    VividTrackManager manager(&host);
    auto* track = new AnimTrack(&scene, "t", AnimTrackType::Object);
    AnimPose* a = track->appendPose();
    a->setFrames(0, 10);
    AnimTransition* between = track->appendTransition();
    between->setFrames(10, 10);
    AnimPose* b = track->appendPose();
    b->setFrames(20, 10);
    FakeTimeline timeline(scene);
    manager.timeline = &timeline;
    FakeRowControl* row = timeline.row(0);
    // Without a row there is nothing to save from, so the call gives -1.
    EXPECT_EQ(-1, manager.savePosePreset(nullptr, "p"));

    a->settings().spread = 25;
    a->settings().shuffleSeed = 3;
    a->settings().randomizeSeed = 4;
    row->segmentControl(0)->setSelected(true);
    ASSERT_EQ(0, manager.savePosePreset(row, "p"));
    row->segmentControl(0)->setSelected(false);
    // With the transition selected no pose preset is written.
    row->segmentControl(1)->setSelected(true);
    ASSERT_EQ(0, manager.savePosePreset(row, "q"));
    EXPECT_FALSE(pathExists(path(kPosePresetsFolder, "q").c_str()));
    // A pose preset while the transition is the first selected changes nothing.
    row->segmentControl(2)->setSelected(true);
    // Segments 1 and 2 are selected; the first of them is the transition, so b keeps its spread of
    // 0.
    ASSERT_EQ(0, manager.applyPosePresetFile(row, "p"));
    EXPECT_DOUBLE_EQ(0, b->settings().spread);
    row->segmentControl(1)->setSelected(false);
    ASSERT_EQ(0, manager.applyPosePresetFile(row, "p"));
    EXPECT_DOUBLE_EQ(25, b->settings().spread);
    EXPECT_EQ(-1, manager.applyPosePresetFile(row, "missing"));

    std::vector<std::string> names;
    ASSERT_EQ(1, manager.listPresets(kPosePresetsFolder, &names, nullptr, 15000, nullptr));
    // With true, the queued answer 2 leaves the file in place; with false the file is deleted.
    defaultUiHooks().queueButtonAnswer(2);
    EXPECT_EQ(0, manager.deletePreset(kPosePresetsFolder, "p", true, nullptr));
    EXPECT_TRUE(pathExists(path(kPosePresetsFolder, "p").c_str()));
    EXPECT_EQ(0, manager.deletePreset(kPosePresetsFolder, "p", false, nullptr));
    EXPECT_EQ(0, manager.listPresets(kPosePresetsFolder, nullptr, nullptr, 0, nullptr));
    // Cleared because the timeline, declared after the manager, is destroyed before it.
    manager.timeline = nullptr;
}

// The host's calls about the kept view and the camera state.
std::vector<std::string> keepLog(const FakeTrackHost& host) {
    std::vector<std::string> out;
    for (const std::string& entry : host.log)
        if (entry.rfind("keepCamera", 0) == 0 || entry.rfind("cameraState", 0) == 0)
            out.push_back(entry);
    return out;
}

// A one-row scene preset saved from the source row and loaded onto the target row at frame 100; a
// save needs a single selected track, and of the queued button answers 3 stops the save while 1
// lets it write the file.
TEST_F(AnimPresetsTest, ScenePresetOfOneRowLandsOnAnotherAtTheCurrentFrame) {
    FakeTrackHost host(&scene);
    VividTrackManager manager(&host);
    auto* camera = new CameraX(&scene, "Camera");
    camera->setTumbleLeftRight(30);
    auto* source = new AnimTrack(&scene, "source", AnimTrackType::Object);
    source->appendPose()->setFrames(0, 10);
    source->appendTransition()->setFrames(10, 10);
    source->appendPose()->setFrames(20, 10);
    auto* target = new AnimTrack(&scene, "target", AnimTrackType::Object);
    FakeTimeline timeline(scene);
    manager.timeline = &timeline;

    EXPECT_EQ(-1, manager.saveScenePreset("walk", kObjectAnimationsFolder));
    EXPECT_EQ((std::vector<std::string>{"\rPlease select a single track first."}), alerts());
    timeline.row(0)->setTrackSelected(true);
    defaultUiHooks().queueButtonAnswer(3);
    EXPECT_EQ(-1, manager.saveScenePreset("walk", kObjectAnimationsFolder));
    EXPECT_FALSE(pathExists(path(kObjectAnimationsFolder, "walk").c_str()));
    defaultUiHooks().queueButtonAnswer(1);
    ASSERT_EQ(0, manager.saveScenePreset("walk", kObjectAnimationsFolder));

    // Without a single row, or without the file, the camera is handed back
    // its stored state, and a kept view stays kept.
    host.keepCamera = true;
    // No row is selected for this load, and for the next row 1 is but "run" has no file; each
    // failed load turns the kept view off, hands back the camera state and turns it on again.
    timeline.row(0)->setTrackSelected(false);
    EXPECT_EQ(-1, manager.loadPresetScene("walk", kObjectAnimationsFolder, nullptr));
    timeline.row(1)->setTrackSelected(true);
    EXPECT_EQ(-1, manager.loadPresetScene("run", kObjectAnimationsFolder, nullptr));
    EXPECT_EQ((std::vector<std::string>{"keepCamera off", "cameraState Camera", "keepCamera on",
                                        "keepCamera off", "cameraState Camera", "keepCamera on"}),
              keepLog(host));

    // The preset's camera replaces the scene's, which keeps its clipping.
    camera->setTumbleLeftRight(75);
    camera->setClip(2, 900);
    host.log.clear();
    // Segments land from the current frame: the source's starts 0, 10 and 20 become 100, 110 and
    // 120.
    manager.setCurrentFrameValue(100);
    ASSERT_EQ(0, manager.loadPresetScene("walk", kObjectAnimationsFolder, nullptr));
    EXPECT_EQ((std::vector<std::string>{"keepCamera off", "keepCamera on"}), keepLog(host));
    // The camera takes the preset's tumble of 30 over the 75 set since the save, but keeps the
    // clipping set after it.
    EXPECT_DOUBLE_EQ(30, camera->tumbleLeftRight());
    EXPECT_DOUBLE_EQ(2, camera->clipNear());
    EXPECT_DOUBLE_EQ(900, camera->clipFar());
    ASSERT_EQ(3, target->segmentCount());
    EXPECT_EQ(100, target->segment(0)->startFrame());
    EXPECT_TRUE(target->segment(1)->isTransition());
    EXPECT_EQ(120, target->segment(2)->startFrame());
    EXPECT_EQ(129, target->segment(2)->endFrame());
    // The target row now shows a control for each of the three segments.
    EXPECT_EQ(3, timeline.row(1)->segmentControlCount());
    manager.timeline = nullptr;
}

}  // namespace
