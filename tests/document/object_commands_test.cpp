// The object creation and editing commands and the object clipboard.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/fake_timeline.h"
#include "animation/track_manager/track_manager.h"
#include "document/object_manager_fixture.h"
#include "document/object_scrap.h"
#include "document/text_manager.h"
#include "document/track_host.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "formats/ai_parser.h"
#include "materials/shaders/shader_grid.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "simulation/flag_cluster.h"
#include "test_support/text_objects.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

// The windows of the creation and editing commands: the timeline's
// playback, the 3D Text dialog, the refresh calls and the frame window's
// clipboard (through a scrap of its own).
class CommandWindows : public RecordingObjectUi {
public:
    // Each refresh, stop and timeline command is appended in call order, so tests can check both
    // that a call happened and which came first.
    std::vector<std::string> log;
    // These three flags are the answers the timeline queries below return; stopTimelinePlayback
    // clears playing, as a real stop would.
    bool playing = false;
    bool workRange = false;
    bool timeline = false;
    // Reported through screenSize; the 3D Text test expects a dialog height of 600 because the
    // requested 900 is cut to this screen height.
    int screenWidth = 800, screenHeight = 600;
    // Each request is copied here before the dialog hook runs, so the stored copy shows what the
    // manager passed in, not what the hook changed.
    std::vector<TextDialogRequest> dialogs;
    std::function<void(TextDialogRequest&)> dialog;
    // Both pointers are set in the fixture's SetUp and are dereferenced without a check by
    // copySelection and pasteSelection.
    ObjectScrap* scrap = nullptr;
    SceneX* scene = nullptr;

    void refreshTrackLayers() override { log.push_back("layers"); }
    void refreshTrackMenus() override { log.push_back("menus"); }
    void refreshTimelineRows() override { log.push_back("rows"); }
    bool timelineExists() override { return timeline; }
    bool timelineIsPlaying() override { return playing; }
    bool timelinePlaysWorkRange() override { return workRange; }
    void stopTimelinePlayback() override {
        log.push_back("stop");
        playing = false;
    }
    // Commands are logged as their decimal text, so a test can look up a specific command number
    // in the log.
    void sendTimelineCommand(int command) override { log.push_back(std::to_string(command)); }
    void screenSize(int& w, int& h) override {
        w = screenWidth;
        h = screenHeight;
    }
    // Returns true whether or not a hook is set.
    bool runTextDialog(TextDialogRequest& request) override {
        dialogs.push_back(request);
        if (dialog) dialog(request);
        return true;
    }
    // The answer to the missing-font report, and whether each report was
    // shown.
    bool fontsAccepted = true;
    std::vector<bool> fontReports;
    // Records whether the message was to be shown and answers with fontsAccepted, so a test can
    // make the user refuse the report.
    bool reportMissingFonts(TextBlock&, bool showMessage) override {
        fontReports.push_back(showMessage);
        return fontsAccepted;
    }
    // Selected members that asObject does not accept are skipped; only objects reach the scrap.
    void copySelection() override {
        GrowArray<Object*> selected;
        for (int i = 0; i < scene->selectionCount(); ++i)
            if (Object* o = asObject(scene->selectedAt(i))) selected.append(o);
        scrap->copySelection(selected);
    }
    // The pasted objects replace the whole selection: it is cleared first, then each one is added.
    void pasteSelection() override {
        GrowArray<Object*> pasted;
        scrap->pasteObjects(pasted, *scene, false);
        scene->clearSelection(true);
        for (Object* o : pasted) scene->addToSelection(o, 0, true, true);
    }
};

// Wires the manager's windows, the clipboard scrap, the scene and the text manager onto the base
// fixture, and offers an optional track manager through useTracks.
class ObjectCommands : public ObjectCommandsTest {
protected:
    // The base SetUp runs first, so the manager and the scene exist before they are wired to these
    // members.
    void SetUp() override {
        ObjectCommandsTest::SetUp();
        manager.setUi(&windows);
        windows.scrap = &scrap;
        windows.scene = &scene();
        scenes.textManager = &texts;
    }
    // The pointers into this fixture's own members are cleared before the base teardown runs.
    void TearDown() override {
        scenes.textManager = nullptr;
        manager.setTrackManager(nullptr);
        ObjectCommandsTest::TearDown();
    }
    // Null when no object has that name or when it is not an ObjectX.
    ObjectX* extruded(const char* name) { return dynamic_cast<ObjectX*>(scene().findObject(name)); }
    std::vector<std::string> selectedNames() {
        std::vector<std::string> out;
        for (int i = 0; i < scene().selectionCount(); ++i)
            out.push_back(scene().selectedAt(i)->name());
        return out;
    }
    // Tests that never call this run the commands with no track manager set.
    void useTracks() { manager.setTrackManager(&tracks); }

    CommandWindows windows;
    ObjectScrap scrap;
    // The text manager and the track host are built on the scenes; tracks is built on host, which
    // is declared above it and so is constructed first.
    VividTextManager texts{&scenes};
    DocumentTrackHost host{&scenes, &manager, nullptr};
    VividTrackManager tracks{&host};
};

// --- Creation ---

TEST_F(ObjectCommands, NullsPrimitivesAndGroupsAreNamedParentedSelectedAndRefreshed) {
    // Objects already in the scene are counted, so the five commands below must each add exactly
    // one.
    const int before = scene().objectCount();
    ASSERT_EQ(0, manager.createNullObject(nullptr, true, false, true));
    ASSERT_EQ(0, manager.createNullObject(nullptr, true, false, true));
    ObjectP* first = nullptr;
    ASSERT_EQ(0, manager.createPrimitive(nullptr, true, kSpherePrimitive, false, true, &first));
    ObjectP* cube = nullptr;
    ASSERT_EQ(0, manager.createPrimitive(nullptr, true, 2, false, true, &cube));
    ASSERT_EQ(0, manager.createGroupObject(nullptr, true, false, true));
    EXPECT_EQ(before + 5, scene().objectCount());

    auto* null1 = dynamic_cast<ObjectP*>(scene().findObject("Null.1"));
    ASSERT_NE(nullptr, null1);
    // The second null is found by position, right after the first new object.
    const std::string secondNull = scene().objectAt(before + 1)->name();
    EXPECT_NE("Null.1", secondNull);
    // rfind with position 0 is a starts-with test: the second null gets a different name that
    // still begins with "Null.".
    EXPECT_EQ(0u, secondNull.rfind("Null.", 0));
    EXPECT_EQ(kNullPrimitive, null1->primitiveType());
    EXPECT_TRUE(null1->parent()->isRoot());

    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("Primitive.1", first->name());
    // The sphere's first value is 50, while the primitive made with type 2 has 0.
    EXPECT_DOUBLE_EQ(50.0, first->primValue1());
    EXPECT_DOUBLE_EQ(0.0, cube->primValue1());
    EXPECT_EQ(kGroupNullPrimitive,
              dynamic_cast<ObjectP*>(scene().findObject("Group.1"))->primitiveType());
    // Without a track manager the last object is still the selection and
    // the panels followed it.
    EXPECT_EQ((std::vector<std::string>{"Group.1"}), selectedNames());
    EXPECT_STREQ("Group.1", manager.currentObject()->name());
    EXPECT_NE(windows.log.end(), std::find(windows.log.begin(), windows.log.end(), "rows"));
    // One undo step per command, five in all.
    EXPECT_EQ(5, undoSteps());
}

TEST_F(ObjectCommands, ANewTrackGivesTheObjectItsOwnTrackAndTheEmptyOneGoes) {
    useTracks();
    tracks.grouping = false;
    ObjectP* sphere = nullptr;
    ASSERT_EQ(0, manager.createPrimitive(nullptr, true, kSpherePrimitive, true, true, &sphere));
    ASSERT_NE(nullptr, sphere);
    // With grouping off, exactly one track is left after creation, and it is the sphere's.
    EXPECT_EQ(1, tracks.trackCount());
    AnimTrack* track = tracks.findTrackOfObject(sphere, nullptr);
    ASSERT_NE(nullptr, track);
    GrowArray<SceneMember*> held;
    track->collectObjects(held, -1, false);
    EXPECT_NE(held.end(), std::find(held.begin(), held.end(), sphere));
}

// A track manager that refuses every placement on a track.
class RefusingTracks : public VividTrackManager {
public:
    using VividTrackManager::VividTrackManager;
    // Every placement fails with -1, whatever track or objects are passed.
    int addObjectsToTrack(int, const GrowArray<SceneMember*>&, SceneMember*, bool, bool) override {
        return -1;
    }
};

TEST_F(ObjectCommands, ARefusedTrackPlacementDeletesWhatTheCommandMade) {
    RefusingTracks refusing{&host};
    refusing.grouping = true;
    manager.setTrackManager(&refusing);
    const int before = scene().objectCount();
    ObjectP* sphere = nullptr;
    // Each creation command reports the refusal with -1 or a null result and hands back no object.
    EXPECT_EQ(-1, manager.createPrimitive(nullptr, true, kSpherePrimitive, true, true, &sphere));
    EXPECT_EQ(nullptr, sphere);
    EXPECT_EQ(-1, manager.createFlag(nullptr, true, true));
    EXPECT_EQ(nullptr, manager.createLatheOrVectorObject(true, nullptr, true, nullptr, true, true));
    for (const char* name : {"Primitive.1", "Flag.1", "Lathe Object.1"})
        EXPECT_EQ(nullptr, scene().findObject(name)) << name;
    // The lathe command's style and two profiles are removed from the name table too, not only the
    // object.
    for (const char* name :
         {"Lathe Object.1-style", "Lathe Object.1-faceProfile", "Lathe Object.1-perimProfile"})
        EXPECT_EQ(nullptr, scene().nameTable().find(name)) << name;
    // Only the empty track nodes each command made first are left.
    EXPECT_EQ(before + refusing.trackCount(), scene().objectCount());
}

// Two cubes below the parent, as a model file of two objects gives them.
int twoCubes(const char*, SceneMember* parent, GrowArray<Object*>& created, const float*) {
    // Stands in for a model reader: it makes two 10-unit cubes under the given parent, records
    // both in created and reports success with 0.
    for (int i = 0; i < 2; ++i) {
        // Each name is made unique against the scene, so the second cube's name differs from the
        // first's.
        std::string name = makeUniqueMemberName(*parent->scene(), "Imported Cube", nullptr);
        ObjectP* cube = createCubePrimitive(parent->scene(), name.c_str(), 10, 10, 10);
        cube->linkUnder(asDAGNode(parent));
        created.append(cube);
    }
    return 0;
}

// Two rectangles as Illustrator paths.
bool twoPaths(AIParser& parser, const AIParseRequest& request) {
    // Stands in for the Illustrator parser: it makes two profiles named "Path 0" and "Path 1", 20
    // and 30 wide and 10 high, and adds each as a result named "Art 0" and "Art 1".
    for (int i = 0; i < 2; ++i) {
        auto* profile = new ProfileI(parser.scene(), ("Path " + std::to_string(i)).c_str());
        profile->setFilename(request.path.c_str());
        profile->setPrimitiveShape(4, 20 + 10 * i, 10);
        // The outline is marked edited after its shape is set.
        profile->outlineEdited();
        parser.addResult(AIPathEntry{profile, "Art " + std::to_string(i), {}, {}, {}});
    }
    return true;
}

TEST_F(ObjectCommands, ImportsGoOnOneNewTrackOrWithShiftOneTrackEach) {
    useTracks();
    tracks.grouping = false;
    // Both fake readers are installed, so the commands below read no real file.
    setModelReader(ModelFormat::OBJ, twoCubes);
    setIllustratorReader(twoPaths);
    // Both commands, with a new track asked for, each with and without Shift.
    struct Case {
        // One case per command, with and without Shift.
        const char* command;
        bool shift;
    } cases[] = {{"model", false}, {"model", true}, {"artwork", false}, {"artwork", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.shift ? " with Shift" : ""));
        // The shift state and the next path the windows hand out decide which command reads which
        // fake file.
        windows.shift = c.shift;
        windows.nextPath = c.command == std::string("model") ? "/models/two.obj" : "/art/two.ai";
        int tracksBefore = tracks.trackCount();
        int result = c.command == std::string("model")
                         ? manager.import3DModel(nullptr, nullptr, nullptr, true)
                         : manager.openIllustratorFile(0, false, false, nullptr, true);
        ASSERT_EQ(0, result);
        // Both new objects end up selected, in the order the readers made them.
        ASSERT_EQ(2, scene().selectionCount());
        AnimTrack* first = tracks.findTrackOfObject(scene().selectedAt(0), nullptr);
        AnimTrack* second = tracks.findTrackOfObject(scene().selectedAt(1), nullptr);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        // With Shift each object gets its own track; without it, both share one.
        EXPECT_EQ(c.shift, first != second);
        // The empty track made first is gone again.
        EXPECT_EQ(tracksBefore + (c.shift ? 2 : 1), tracks.trackCount());
    }
    // The Illustrator reader is set back to null so later tests do not use the fake one.
    setIllustratorReader(nullptr);
}

TEST_F(ObjectCommands, ARefusedImportPlacementDeletesTheNewObjects) {
    RefusingTracks refusing{&host};
    refusing.grouping = true;
    manager.setTrackManager(&refusing);
    setModelReader(ModelFormat::OBJ, twoCubes);
    setIllustratorReader(twoPaths);
    const int before = scene().objectCount();
    windows.nextPath = "/models/two.obj";
    // Both imports fail with -1 once the refusing manager turns the placement down.
    EXPECT_EQ(-1, manager.import3DModel());
    windows.nextPath = "/art/two.ai";
    EXPECT_EQ(-1, manager.openIllustratorFile());
    setIllustratorReader(nullptr);
    // None of the imported objects stay behind.
    for (const char* name : {"Imported Cube", "Art 0", "Art 1"})
        EXPECT_EQ(nullptr, scene().findObject(name)) << name;
    // Only the empty track nodes each command made first are left.
    EXPECT_EQ(before + refusing.trackCount(), scene().objectCount());
}

// Creates a flag with no track manager and checks its size and that it becomes the selection and
// the current object.
TEST_F(ObjectCommands, AFlagIsMadeOfTheGivenSize) {
    ASSERT_EQ(0, manager.createFlag(nullptr, true));
    auto* flag = dynamic_cast<FlagCluster*>(scene().findObject("Flag.1"));
    ASSERT_NE(nullptr, flag);
    // The flag's unit is scaled by 10 in both x and y.
    EXPECT_DOUBLE_EQ(10.0, flag->unit().scaleX);
    EXPECT_DOUBLE_EQ(10.0, flag->unit().scaleY);
    ASSERT_FALSE(selectedNames().empty());
    EXPECT_EQ("Flag.1", selectedNames()[0]);
    EXPECT_STREQ("Flag.1", manager.currentObject()->name());
}

TEST_F(ObjectCommands, AFlagOnANewTrackHangsUnderThatTracksNodeNotTheSelectionsTrack) {
    useTracks();
    tracks.grouping = true;
    // The fake timeline is hooked up so the track manager can build tracks with it.
    FakeTimeline timeline(scene());
    tracks.timeline = &timeline;
    GrowArray<SceneMember*> one;
    one.append(new ObjectP(&scene(), "logo"));
    // A first track holding "logo" is made and "logo" is selected, so the selection already has a
    // track the flag could join.
    ASSERT_EQ(0, tracks.addObjectsToTrack(-1, one, nullptr, true, false));
    scene().select(one[0], 0);

    ASSERT_EQ(0, manager.createFlag(nullptr, true, true));
    auto* flag = dynamic_cast<FlagCluster*>(scene().findObject("Flag.1"));
    ASSERT_NE(nullptr, flag);
    // The track made last is the flag's new one, distinct from track 0.
    AnimTrack* made = tracks.getTrack(tracks.trackCount() - 1);
    ASSERT_NE(tracks.getTrack(0), made);
    // The flag hangs under the new track's node and belongs to that track only.
    EXPECT_EQ(made->trackNode(), flag->parent());
    EXPECT_TRUE(made->containsObject(flag, nullptr, -1));
    EXPECT_FALSE(tracks.getTrack(0)->containsObject(flag, nullptr, -1));
    tracks.timeline = nullptr;
}

TEST_F(ObjectCommands, ALatheObjectHasItsEllipseFaceLongStyleAndMirroredSide) {
    ObjectX* lathe = manager.createLatheOrVectorObject(true);
    ASSERT_NE(nullptr, lathe);
    EXPECT_STREQ("Lathe Object.1", lathe->name());
    auto* face = dynamic_cast<ProfileI*>(scene().findProfile("Lathe Object.1-faceProfile"));
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(face, lathe->faceProfile());
    // The face is one shape, 50 wide.
    ASSERT_EQ(1, face->outline().shapes.count);
    EXPECT_DOUBLE_EQ(50.0, face->outline().shapes[0].shapeWidth);

    ObjectXStyle* style = lathe->style();
    ASSERT_NE(nullptr, style);
    EXPECT_STREQ("Lathe Object.1-style", style->name());
    // A lathe uses the long extrusion style built along Z.
    EXPECT_EQ(ExtrusionStyle::VividLong, style->extrusionStyle());
    EXPECT_EQ(BuildAxis::Z, style->buildAxis());
    EXPECT_TRUE(lathe->usesLongExtrusion());

    auto* side = dynamic_cast<ProfileI*>(style->perimeterProfile());
    ASSERT_NE(nullptr, side);
    EXPECT_STREQ("Lathe Object.1-perimProfile", side->name());
    InputProfile2& outline = side->outline();
    // The side profile is mirrored; its one run has four points.
    EXPECT_TRUE(outline.mirror());
    ASSERT_EQ(1, outline.shapes.count);
    const Curve2& run = outline.shapes[0].runs[0];
    ASSERT_EQ(4, run.pointCount());
    // From (0, 0) to (0, 100) bulging to 20, moved 10 along x.
    EXPECT_NEAR(10.0, run.point(0)->x, 1e-9);
    EXPECT_NEAR(0.0, run.point(0)->y, 1e-9);
    // The second of the four points sits a third of the way up, at y = 100/3, and at x = 20 + 10 =
    // 30, the bulge plus the shift.
    EXPECT_NEAR(30.0, run.point(1)->x, 1e-9);
    EXPECT_NEAR(100.0 / 3, run.point(1)->y, 1e-9);
    EXPECT_NEAR(10.0, run.point(3)->x, 1e-9);
    EXPECT_NEAR(100.0, run.point(3)->y, 1e-9);
}

// Compares the two ways a vector object is made: from the profile view, and from the menu command.
TEST_F(ObjectCommands, AVectorObjectOfTheProfileViewStartsEmptyAndOfTheMenuWithAnEllipse) {
    const int steps = undoSteps();
    ObjectX* drawn = manager.createObjectFromProfile(false, false);
    ASSERT_NE(nullptr, drawn);
    // Creating from the profile view adds one undo step.
    EXPECT_EQ(steps + 1, undoSteps());
    EXPECT_STREQ("Vector Object.1", drawn->name());
    // The face starts with no shapes, and the object does not use the long extrusion.
    EXPECT_EQ(0, drawn->faceProfile()->inputProfile()->shapes.count);
    EXPECT_FALSE(drawn->usesLongExtrusion());

    ObjectX* made = manager.createLatheOrVectorObject(false);
    ASSERT_NE(nullptr, made);
    auto* face = dynamic_cast<ProfileI*>(made->faceProfile());
    ASSERT_EQ(1, face->outline().shapes.count);
    // The menu's vector object gets a 100 by 100 face shape and a style named after the object
    // with "-style".
    EXPECT_DOUBLE_EQ(100.0, face->outline().shapes[0].shapeWidth);
    EXPECT_DOUBLE_EQ(100.0, face->outline().shapes[0].shapeHeight);
    EXPECT_EQ(std::string(made->name()) + "-style", made->style()->name());
}

TEST(TextDialogRect, NeverNarrowerThan970NorTallerThanTheScreen) {
    // Worked cases: a 990-wide dialog is kept; 300 is widened to 970; at (900, 900) with 990 by
    // 500 on 1280 by 1024 it moves back to 1280 - 990 = 290 and 1024 - 500 = 524.
    struct Case {
        int left, top, width, height, screenW, screenH;
        int wantLeft, wantTop, wantWidth, wantHeight;
    } cases[] = {
        {100, 100, 990, 500, 1280, 1024, 100, 100, 990, 500},
        {100, 100, 300, 200, 1280, 1024, 100, 100, 970, 200},
        {900, 900, 990, 500, 1280, 1024, 290, 524, 990, 500},
        {-50, -20, 990, 2000, 1280, 1024, 0, 0, 990, 1024},
        {10, 10, 990, 500, 800, 600, 0, 10, 970, 500},
    };
    for (const Case& c : cases) {
        int l = c.left, t = c.top, w = c.width, h = c.height;
        // Negative corners clamp to 0 and a height of 2000 is cut to 1024. On an 800 by 600 screen
        // a 990 width becomes 970, not 800: the 970 floor wins over the screen width; the top
        // stays at 10 since 10 + 500 fits in 600.
        VividObjectManager::fitTextDialogRect(l, t, w, h, c.screenW, c.screenH);
        EXPECT_EQ(c.wantWidth, w) << c.width;
        EXPECT_EQ(c.wantHeight, h) << c.height;
        EXPECT_EQ(c.wantLeft, l) << c.left;
        EXPECT_EQ(c.wantTop, t) << c.top;
    }
}

TEST_F(ObjectCommands, TheTextDialogStopsAPlayingTimelineAndRestartsIt) {
    windows.timeline = true;
    // A stored size of 300 by 900 comes out as 970 by 600: widened to the floor and cut to the
    // screen height.
    texts.setTextDialogSize(300, 900);
    for (bool workRange : {false, true}) {
        windows.log.clear();
        windows.playing = true;
        windows.workRange = workRange;
        EXPECT_EQ(0, manager.create3DText());
        ASSERT_FALSE(windows.dialogs.empty());
        const TextDialogRequest& shown = windows.dialogs.back();
        EXPECT_EQ(970, shown.width);
        EXPECT_EQ(600, shown.height);
        ASSERT_NE(nullptr, shown.block);
        // The stop must come before the restart; which command restarts depends on whether the
        // work range was playing.
        auto stop = std::find(windows.log.begin(), windows.log.end(), "stop");
        auto restart =
            std::find(windows.log.begin(), windows.log.end(), workRange ? "10089" : "10084");
        EXPECT_NE(windows.log.end(), stop);
        EXPECT_NE(windows.log.end(), restart);
        EXPECT_LT(stop - windows.log.begin(), restart - windows.log.begin());
        // The stored size is set again before the next round, so each round starts from 300 by
        // 900.
        texts.setTextDialogSize(300, 900);
    }
    // Without windows no dialog opens, and the new block goes again.
    const int blocks = scene().textBlockCount();
    // A manager with no windows opens no dialog, and the block it made is removed, so the block
    // count is unchanged.
    VividObjectManager windowless(&scenes);
    EXPECT_EQ(0, windowless.create3DText());
    EXPECT_EQ(blocks, scene().textBlockCount());
    // The new block was named from "TextBlock" with " Block".
    EXPECT_STREQ("TextBlock", windows.dialogs[0].block->officialName().c_str());
    // The dialog is no longer marked open once the commands return.
    EXPECT_FALSE(manager.textDialogOpen());
}

TEST_F(ObjectCommands, TheTextEditsBlockIsKeptBetweenUsesOfTheDialog) {
    SceneX edits("Edits");
    TextBlock edited(&edits, "Edited");
    edited.appendChar('Q');
    windows.dialog = [&](TextDialogRequest& request) {
        // On the first use the hook hands back a kept block and two kept values.
        request.keptBlock = &edited;
        request.keptFirst = 4;
        request.keptSecond = 9;
    };
    EXPECT_EQ(0, manager.create3DText());
    // The dialog's own block goes: the manager kept a copy.
    edited.appendChar('R');
    // The second use changes only the second kept value; the kept block and the first value stay
    // as kept before.
    windows.dialog = [](TextDialogRequest& request) { request.keptSecond = 11; };
    EXPECT_EQ(0, manager.create3DText());
    windows.dialog = nullptr;
    EXPECT_EQ(0, manager.create3DText());

    ASSERT_EQ(3u, windows.dialogs.size());
    // The first request carries the defaults: no kept block, -1 and 0; the stored copy is taken
    // before the hook runs.
    EXPECT_EQ(nullptr, windows.dialogs[0].keptBlock);
    EXPECT_EQ(-1, windows.dialogs[0].keptFirst);
    EXPECT_EQ(0, windows.dialogs[0].keptSecond);
    for (size_t use : {1u, 2u}) {
        const TextDialogRequest& shown = windows.dialogs[use];
        ASSERT_NE(nullptr, shown.keptBlock);
        EXPECT_NE(&edited, shown.keptBlock);
        EXPECT_EQ(1, shown.keptBlock->charCount());
        EXPECT_EQ(4, shown.keptFirst);
    }
    EXPECT_EQ(9, windows.dialogs[1].keptSecond);
    // The third use, with no hook, is shown the 11 the second use handed back.
    EXPECT_EQ(11, windows.dialogs[2].keptSecond);
}

TEST_F(ObjectCommands, MissingFontsRefusedStopTheTextCommandOfAnOpenDialog) {
    // While the dialog is open it is asked to edit its block again; the
    // user refuses the missing-font report.
    windows.fontsAccepted = false;
    windows.dialog = [&](TextDialogRequest& request) {
        // The guard keeps the hook from re-entering once a second dialog is recorded.
        if (windows.dialogs.size() > 1) return;
        // The nested call on the open dialog's block still returns 0 when the fonts are refused.
        EXPECT_EQ(0, manager.create3DText(request.block, nullptr, false, 0, 0));
    };
    EXPECT_EQ(0, manager.create3DText());
    // Only the nested command reported, with its message, and it opened
    // nothing.
    EXPECT_EQ(std::vector<bool>{true}, windows.fontReports);
    EXPECT_EQ(1u, windows.dialogs.size());
    EXPECT_FALSE(manager.textDialogOpen());
}

// The text-outline tool's use of the dialog: a new block in outline mode
// whose accepted text comes back as its glyph outlines at the position, in
// scene units, while the block and every object stay out of the scene.
TEST_F(ObjectCommands, TheOutlineModeHandsBackTheTextsGlyphOutlinesAtThePosition) {
    std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    ASSERT_FALSE(font->failed());
    // What the dialog leaves on OK: "o i" at 100 points in DejaVu Sans, laid
    // out on one line from the block's origin, and the change reported.
    bool accept = true;
    bool centred = false;
    // The hook fills the request's block with "o i" and places each character at the running sum
    // of the advances scaled by the size.
    windows.dialog = [&](TextDialogRequest& request) {
        EXPECT_TRUE(request.outline);
        request.centering = centred;
        request.block->addFont()->assign(*font);
        TextAttr style;
        style.Size = 100;
        style.Alignment = 0;
        double x = 0;
        for (char code : std::string("o i")) {
            request.block->insertChar(request.block->charCount(), code, style, false);
            TextChar* c = request.block->charAt(request.block->charCount() - 1);
            c->charPosX = x;
            // The glyph advance is per em, so times the 100-point size it is in scene units.
            c->charWidth = font->glyphAdvance(code) * 100;
            x += c->charWidth;
        }
        // Whether the block counts as changed follows accept, which the cancel case below turns
        // off.
        request.changed = accept;
    };
    const int blocks = scene().textBlockCount();
    const int objectsBefore = scene().objectCount();
    const Vector3D at(30, -40, 0);
    GrowArray<CompositeCurve2> outlines(0, 10);
    EXPECT_EQ(0, manager.create3DText(nullptr, &at, true, &outlines));

    // "o" and "i" have two contours each; the blank has none.
    ASSERT_EQ(4, outlines.count);
    struct Span {
        double minX, maxX, minY, maxY;
    };
    // By DejaVu's metrics: "o" spans 0.61 em from the position with its
    // bowl from -0.01 to 0.56 em about the base line; "i" starts after the
    // advances of "o" and the blank (0.92 em) and rises to 0.76 em.
    const Span expected[4] = {{30, 92, -42, -40 + 57},
                              {30, 92, -42, -40 + 57},
                              {123, 150, -41, -40 + 77},
                              {123, 150, -41, -40 + 77}};
    // At 100 points an em is 100 units, so "o" runs from x = 30 to 91 and y = -41 to 16, and each
    // expected box is a unit wider than that.
    for (int i = 0; i < outlines.count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(outlines[i].runs.count, 0);
        for (Curve2& run : outlines[i].runs) {
            for (int k = 0; k < run.pointCount(); ++k) {
                const CurvePoint* p = run.point(k);
                EXPECT_GT(p->x, expected[i].minX);
                EXPECT_LT(p->x, expected[i].maxX);
                EXPECT_GT(p->y, expected[i].minY);
                EXPECT_LT(p->y, expected[i].maxY);
            }
        }
    }
    // Neither a text block nor an object is left in the scene.
    EXPECT_EQ(blocks, scene().textBlockCount());
    EXPECT_EQ(objectsBefore, scene().objectCount());
    ASSERT_EQ(1u, windows.dialogs.size());
    EXPECT_TRUE(windows.dialogs[0].outline);

    // With "Center Text Block" the same outlines come back moved as one, so
    // that the middle of their bounds is the position.
    auto boundsOf = [](GrowArray<CompositeCurve2>& shapes) {
        // The bounds take every point of every run of every shape.
        Box2D box;
        for (CompositeCurve2& shape : shapes)
            for (Curve2& run : shape.runs)
                for (int k = 0; k < run.pointCount(); ++k)
                    box.extend(run.point(k)->x, run.point(k)->y);
        return box;
    };
    const Box2D plain = boundsOf(outlines);
    centred = true;
    GrowArray<CompositeCurve2> centredOutlines(0, 10);
    EXPECT_EQ(0, manager.create3DText(nullptr, &at, true, &centredOutlines));
    ASSERT_EQ(4, centredOutlines.count);
    const Box2D box = boundsOf(centredOutlines);
    // With centring on, the middle of the bounds is the position (30, -40).
    EXPECT_NEAR(30.0, (box.minX + box.maxX) / 2, 1e-9);
    EXPECT_NEAR(-40.0, (box.minY + box.maxY) / 2, 1e-9);
    // The shift is measured on the lower-left corners of the two bounds.
    const double dx = box.minX - plain.minX, dy = box.minY - plain.minY;
    EXPECT_LT(dx, -50.0);  // "o i" is some 120 wide and 78 high
    EXPECT_LT(dy, -10.0);
    // The first point of every shape moves by the same dx and dy, so the outlines move as one.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(outlines[i].runs.count, centredOutlines[i].runs.count);
        const CurvePoint* was = outlines[i].runs[0].point(0);
        const CurvePoint* now = centredOutlines[i].runs[0].point(0);
        EXPECT_NEAR(was->x + dx, now->x, 1e-9);
        EXPECT_NEAR(was->y + dy, now->y, 1e-9);
    }
    centred = false;

    // Cancelled, the dialog hands nothing back; the normal mode never asks
    // for outlines.
    accept = false;
    // The cancelled dialog still returns 0 but adds nothing, so the array keeps its four shapes.
    EXPECT_EQ(0, manager.create3DText(nullptr, &at, true, &outlines));
    EXPECT_EQ(4, outlines.count);
    EXPECT_EQ(blocks, scene().textBlockCount());
    windows.dialog = nullptr;
    // Called without an outline array, the command asks the dialog for the normal mode.
    EXPECT_EQ(0, manager.create3DText(nullptr, &at));
    EXPECT_FALSE(windows.dialogs.back().outline);
}

// --- Editing ---

class EditingCommands : public ObjectCommands {
protected:
    void SetUp() override {
        ObjectCommands::SetUp();
        // A failed font load stops the test in SetUp, before its body.
        font = loadDejaVuSans();
        ASSERT_FALSE(font->failed());
    }
    // A 3D text of text with its objects; the objects in order.
    TextBlock* makeText(const std::string& text, std::vector<ObjectX*>* objects) {
        TextAttr style;
        style.Size = 72;
        TextBlock* block =
            buildText(scene(), *font, text, style, "defaultObjXStyle", objects, text.c_str());
        // The editor copy is made here, so objectBlocks counts this block.
        block->ensureEditorBlock(nullptr);
        return block;
    }
    // Only blocks with an editor copy are gathered, which leaves out blocks without one.
    std::vector<TextBlock*> objectBlocks() {
        std::vector<TextBlock*> out;
        for (int i = 0; i < scene().textBlockCount(); ++i) {
            auto* b = static_cast<TextBlock*>(scene().textBlockAt(i));
            if (b->hasEditorBlock()) out.push_back(b);
        }
        return out;
    }
    // A top-level set node, as tracks hold their objects under one.
    ObjectP* setNode() {
        // The node is found by its name "Set 1" and reused; otherwise a null primitive is created
        // and renamed.
        if (Object* found = scene().findObject("Set 1")) return static_cast<ObjectP*>(found);
        ObjectP* node = nullptr;
        manager.createPrimitive(nullptr, false, kNullPrimitive, false, false, &node);
        node->rename("Set 1");
        return node;
    }
    // Parents the object under the set node by its name.
    void underSet(Object* object) { object->setParentByName(setNode()->name()); }
    std::unique_ptr<quorvane::Font> font;
};

TEST_F(EditingCommands, DeleteWithNothingSelectedOnlyRefreshes) {
    // The null is created without being selected, so the delete below has nothing to act on.
    manager.createNullObject(nullptr, false, false, false);
    scene().clearSelection(true);
    const int objects = scene().objectCount();
    const int steps = undoSteps();
    windows.log.clear();
    manager.deleteSelectedObjects(true, true, true);
    EXPECT_EQ(objects, scene().objectCount());
    // Neither an object nor an undo step is added or removed, yet the log shows a refresh was
    // sent.
    EXPECT_EQ(steps, undoSteps());
    EXPECT_FALSE(windows.log.empty());

    // This null is created selected, so the delete removes it and the count falls back.
    manager.createNullObject(nullptr, true, false, false);
    manager.deleteSelectedObjects(true, true, true);
    EXPECT_EQ(objects, scene().objectCount());
}

TEST_F(EditingCommands, DuplicatingCharactersDuplicatesTheirBlockOnceOffsetInXAndY) {
    std::vector<ObjectX*> chars;
    TextBlock* source = makeText("AB", &chars);
    ASSERT_EQ(2u, chars.size());
    for (ObjectX* c : chars) underSet(c);
    // A nonzero z on the origin shows whether the duplicate changes it.
    source->Origin[2] = 7;
    scene().select(chars[0], 0);
    scene().addToSelection(chars[1], 0, true, true);
    manager.refreshSelection(true);
    const double offset[3] = {10, 20, 30};
    manager.duplicateSelection(offset);

    std::vector<TextBlock*> blocks = objectBlocks();
    ASSERT_EQ(2u, blocks.size());
    TextBlock* copy = blocks[0] == source ? blocks[1] : blocks[0];
    // The block's origin moves by 10 and 20 but keeps z = 7: the z offset of 30 is not applied to
    // it.
    EXPECT_DOUBLE_EQ(source->Origin[0] + 10, copy->Origin[0]);
    EXPECT_DOUBLE_EQ(source->Origin[1] + 20, copy->Origin[1]);
    EXPECT_DOUBLE_EQ(7, copy->Origin[2]);
    EXPECT_NE(std::string(source->name()), copy->name());
    GrowArray<Object*> copied;
    copy->collectCharObjects(copied);
    // Both characters are copied, though only their block is duplicated once.
    EXPECT_EQ(2, copied.count);
    for (Object* c : copied) {
        EXPECT_TRUE(scene().isSelected(c));
        auto* x = static_cast<ObjectX*>(c);
        // Each character has a style of its own.
        EXPECT_STRNE("defaultObjXStyle", x->style()->name());
    }
}

TEST_F(EditingCommands, OnTracksDuplicatedCharactersMoveByTheWholeOffset) {
    useTracks();
    std::vector<ObjectX*> chars;
    makeText("AB", &chars);
    GrowArray<SceneMember*> members;
    for (ObjectX* c : chars) members.append(c);
    tracks.createTrack("Text Track", members, AnimTrackType::Object, true, false, true, 0, true,
                       -1);
    for (ObjectX* c : chars) underSet(c);
    ASSERT_FALSE(isTopLevel(chars[0]));
    // The character starts at (1, 2, 3).
    chars[0]->transform().setTranslate(Vector3D(1, 2, 3));
    scene().select(chars[0], 0);
    manager.refreshSelection(true);
    const double offset[3] = {10, 20, 30};
    manager.duplicateSelection(offset);
    std::vector<TextBlock*> blocks = objectBlocks();
    ASSERT_EQ(2u, blocks.size());
    GrowArray<Object*> copied;
    blocks[1]->collectCharObjects(copied);
    ASSERT_EQ(2, copied.count);
    Vector3D t = copied[0]->transform().translate();
    // On a track the copy moves by the whole offset, z included: (1, 2, 3) + (10, 20, 30) = (11,
    // 22, 33).
    EXPECT_NEAR(11, t.x, 1e-9);
    EXPECT_NEAR(22, t.y, 1e-9);
    EXPECT_NEAR(33, t.z, 1e-9);
}

// A track manager whose existing tracks refuse new objects.
class FullTracks : public VividTrackManager {
public:
    using VividTrackManager::VividTrackManager;
    // Placements on an existing track, index 0 or above, fail with -1; a request for a new track,
    // -1, goes on to the base manager.
    int addObjectsToTrack(int track, const GrowArray<SceneMember*>& objects, SceneMember* anchor,
                          bool after, bool keep) override {
        if (track >= 0) return -1;
        return VividTrackManager::addObjectsToTrack(track, objects, anchor, after, keep);
    }
};

TEST_F(EditingCommands, CopiesThatTheirTrackRefusesGoOnATrackOfTheirOwn) {
    FullTracks full{&host};
    FakeTimeline timeline(scene());
    full.timeline = &timeline;
    manager.setTrackManager(&full);
    std::vector<ObjectX*> chars;
    makeText("AB", &chars);
    GrowArray<SceneMember*> members;
    for (ObjectX* c : chars) members.append(c);
    full.createTrack("Text Track", members, AnimTrackType::Object, true, false, true, 0, true, -1);
    for (ObjectX* c : chars) underSet(c);
    scene().select(chars[0], 0);
    manager.refreshSelection(true);
    manager.duplicateSelection(nullptr);
    std::vector<TextBlock*> blocks = objectBlocks();
    ASSERT_EQ(2u, blocks.size());
    GrowArray<Object*> copied;
    blocks[1]->collectCharObjects(copied);
    ASSERT_EQ(2, copied.count);
    for (Object* c : copied) {
        // Each copy lands on a track, and never on the original character's track.
        AnimTrack* track = full.findTrackOfObject(c, nullptr);
        ASSERT_NE(nullptr, track) << c->name();
        EXPECT_NE(full.findTrackOfObject(chars[0], nullptr), track);
    }
    manager.setTrackManager(nullptr);
    full.timeline = nullptr;
}

TEST_F(EditingCommands, DuplicateGivesTheSceneItsDefaultStyleAgainWhenItIsGone) {
    new ObjectXStyle(&scene(), "Plain", 15);
    std::vector<ObjectX*> chars;
    TextAttr style;
    style.Size = 72;
    // The text uses "Plain", so the default style can be deleted while the text still has a style.
    TextBlock* source = buildText(scene(), *font, "A", style, "Plain", &chars, "A");
    source->ensureEditorBlock(nullptr);
    underSet(chars[0]);
    SceneMember* defaults = scene().findObjectStyle("defaultObjXStyle");
    ASSERT_NE(nullptr, defaults);
    delete defaults;
    ASSERT_EQ(nullptr, scene().findObjectStyle("defaultObjXStyle"));
    scene().select(chars[0], 0);
    manager.refreshSelection(true);
    manager.duplicateSelection();
    // Duplicating brings the default style back and makes a second block.
    EXPECT_NE(nullptr, scene().findObjectStyle("defaultObjXStyle"));
    EXPECT_EQ(2u, objectBlocks().size());
}

TEST_F(EditingCommands, SetsCannotBeDuplicated) {
    useTracks();
    tracks.grouping = true;
    ObjectP* set = nullptr;
    manager.createPrimitive(nullptr, false, kNullPrimitive, false, false, &set);
    // Option 8 is set on the null before it is selected.
    set->setOption(8u, true);
    scene().select(set, 0);
    manager.refreshSelection(true);
    ASSERT_NE(nullptr, manager.currentObject());
    const int objects = scene().objectCount();
    manager.duplicateSelection();
    // Duplicate gives this one alert and adds no object.
    EXPECT_EQ(std::vector<std::string>{"\rSets cannot be duplicated."}, alerts());
    EXPECT_EQ(objects, scene().objectCount());
}

TEST_F(EditingCommands, DuplicateOfAnObjectGoesThroughTheClipboard) {
    ObjectP* sphere = nullptr;
    manager.createPrimitive(nullptr, true, kSpherePrimitive, false, false, &sphere);
    underSet(sphere);
    scene().select(sphere, 0);
    manager.refreshSelection(true);
    const int objects = scene().objectCount();
    manager.duplicateSelection();
    // Exactly one copy is made, and it alone is selected, under a name other than the original's.
    EXPECT_EQ(objects + 1, scene().objectCount());
    ASSERT_EQ(1u, selectedNames().size());
    EXPECT_NE("Primitive.1", selectedNames()[0]);
}

TEST_F(EditingCommands, ConvertRefusesTextAndConvertsTheOthersAfterTheQuestion) {
    std::vector<ObjectX*> chars;
    makeText("A", &chars);
    scene().select(chars[0], 0);
    manager.refreshSelection(true);
    manager.convertObject();
    // Text alone: the command gives one alert and asks no question.
    EXPECT_EQ(std::vector<std::string>{"\rText objects cannot be converted.\r\rSelect a Vector or "
                                       "Lathe object and try again."},
              alerts());
    EXPECT_TRUE(windows.questions.empty());
    EXPECT_FALSE(chars[0]->usesLongExtrusion());

    // The hooks are reset, so the alerts checked below are only the second command's.
    defaultUiHooks().reset();
    ObjectX* vector = manager.createLatheOrVectorObject(false);
    scene().addToSelection(chars[0], 0, true, true);
    manager.refreshSelection(true);
    // Button 1 answers the question with yes and the conversion goes on.
    windows.buttonAnswers = {1};
    manager.convertObject();
    ASSERT_EQ(1u, windows.questions.size());
    EXPECT_EQ(
        "\rConverting to a different object type may cause the loss of some of your settings "
        "for the selected objects.\r\rContinue?",
        windows.questions[0]);
    EXPECT_TRUE(vector->usesLongExtrusion());
    EXPECT_FALSE(chars[0]->usesLongExtrusion());
    // The conversion adds the "Bevel, Medium" profile to the scene.
    EXPECT_NE(nullptr, scene().findProfile("Bevel, Medium"));
    EXPECT_EQ(std::vector<std::string>{"\rText objects cannot be converted. The other non-text "
                                       "selected objects were converted."},
              alerts());

    // "No" leaves the object as it is; a lathe converts back.
    windows.buttonAnswers = {2};
    manager.convertObject();
    EXPECT_TRUE(vector->usesLongExtrusion());
    windows.buttonAnswers = {1};
    manager.convertObject();
    EXPECT_FALSE(vector->usesLongExtrusion());
}

TEST_F(EditingCommands, ConvertingAPasteLeavesTheOriginalThatSharedItsStyle) {
    ObjectX* original = manager.createLatheOrVectorObject(false);
    windows.copySelection();
    windows.pasteSelection();
    ASSERT_EQ(1, scene().selectionCount());
    auto* pasted = dynamic_cast<ObjectX*>(scene().selectedAt(0));
    ASSERT_NE(nullptr, pasted);
    ASSERT_NE(original, pasted);
    // The paste starts out sharing the original's style.
    ASSERT_EQ(original->style(), pasted->style());
    manager.refreshSelection(true);
    windows.buttonAnswers = {1};
    manager.convertObject();
    EXPECT_TRUE(pasted->usesLongExtrusion());
    EXPECT_FALSE(original->usesLongExtrusion());
    // Converting the paste gives it a style of its own and leaves the original unconverted.
    EXPECT_NE(original->style(), pasted->style());

    // Both selected with one style: each converts once, not back and forth.
    ObjectX* third = manager.createLatheOrVectorObject(false);
    // A third object takes the original's style, so both selected objects share one style.
    third->setStyleByName(original->style()->name());
    scene().select(original, 0);
    scene().addToSelection(third, 0, true, true);
    manager.refreshSelection(true);
    windows.buttonAnswers = {1};
    manager.convertObject();
    // Each object converts once: both end up long, rather than the shared style flipping twice.
    EXPECT_TRUE(original->usesLongExtrusion());
    EXPECT_TRUE(third->usesLongExtrusion());
}

TEST_F(EditingCommands, LinkedTextTakesTheCurrentRowsValuesAndRebuildsItsObjects) {
    // Blocks whose editor copies hold the typed text, references and all.
    auto linkedText = [&](const std::string& text, std::vector<ObjectX*>* objects) {
        TextAttr style;
        style.Size = 72;
        TextBlock* block =
            buildText(scene(), *font, text, style, "defaultObjXStyle", objects, text.c_str());
        // The editor block is deleted and made again, so it holds the six typed characters,
        // reference and all.
        delete block->editorBlock();
        block->ensureEditorBlock(nullptr);
        return block;
    };
    std::vector<ObjectX*> chars;
    TextBlock* linked = linkedText("<<1>>!", &chars);
    ASSERT_EQ(6, linked->editorBlock()->charCount());
    std::vector<ObjectX*> plainChars;
    TextBlock* plain = linkedText("A", &plainChars);
    scenes.textVariableRows = {{"Hi"}, {"Bye"}};
    // The reference takes the second row's value, so "<<1>>!" becomes "Bye!".
    scenes.textVariableBatch = 2;
    manager.updateLinkedTextBlocks();

    std::string text;
    for (int i = 0; i < linked->charCount(); ++i)
        text += static_cast<char>(linked->charAt(i)->code);
    EXPECT_EQ("Bye!", text);
    // One object per new character in place of the six of the reference;
    // the block without references keeps its object.
    std::vector<std::string> names;
    for (int i = 0; i < scene().objectCount(); ++i) names.push_back(scene().objectAt(i)->name());
    // Objects are named from the block's text and the character: "A A" is untouched, while the
    // reference's six objects give way to one for each of "B", "y", "e" and "!".
    EXPECT_EQ((std::vector<std::string>{"A A", "<<1>>! B", "<<1>>! y", "<<1>>! e", "<<1>>! !"}),
              names);
    // The editor block keeps the reference for the next row.
    EXPECT_EQ(6, linked->editorBlock()->charCount());
    EXPECT_EQ(1, plain->charCount());
    EXPECT_EQ(plainChars[0], scene().findObject("A A"));
}

TEST_F(EditingCommands, ObjectStylesGoToVectorObjectsOnly) {
    ObjectX* lathe = manager.createLatheOrVectorObject(true);
    ObjectXStyle* latheStyle = lathe->style();
    auto* source = new ObjectXStyle(&scene(), "Shiny", 0u);
    // For a lathe the command still returns true, but it only alerts and keeps the lathe's style.
    EXPECT_TRUE(manager.applyObjectStyle(source, true));
    EXPECT_EQ(std::vector<std::string>{"\rObject Styles cannot be applied to Lathe Objects. Only "
                                       "materials can be applied to Lathe Objects."},
              alerts());
    EXPECT_EQ(latheStyle, lathe->style());

    ObjectX* vector = manager.createLatheOrVectorObject(false);
    EXPECT_TRUE(manager.applyObjectStyle(source, true));
    EXPECT_EQ(source, vector->style());
    // Applied with false, the vector object no longer has the source style itself.
    EXPECT_TRUE(manager.applyObjectStyle(source, false));
    EXPECT_NE(source, vector->style());

    // Unlinking gives the object a style named with "-style.1"; removing gives one with
    // "-style.2".
    manager.unlinkObjectStyle();
    EXPECT_EQ(std::string(vector->name()) + "-style.1", vector->style()->name());
    manager.removeObjectStyle();
    EXPECT_EQ(std::string(vector->name()) + "-style.2", vector->style()->name());
}

// --- The clipboard ---

TEST_F(EditingCommands, CopyingOneCharacterCopiesItsBlockAndPastesAFreshOne) {
    std::vector<ObjectX*> chars;
    makeText("AB", &chars);
    GrowArray<Object*> selected;
    selected.append(chars[1]);
    scrap.copySelection(selected);
    ASSERT_TRUE(scrap.hasObjects());
    // Copying one character copies its whole block: both characters and both block indexes.
    EXPECT_EQ(2, scrap.scene()->objectCount());
    EXPECT_EQ(2, scrap.textBlockIndexes().count);

    for (int round = 0; round < 2; ++round) {
        GrowArray<Object*> pasted;
        // Each paste makes a fresh block, not "AB Block", with an editor copy, and the object
        // names begin with its display name.
        scrap.pasteObjects(pasted, scene(), false);
        ASSERT_EQ(2, pasted.count);
        auto* face = dynamic_cast<ProfileT*>(static_cast<ObjectX*>(pasted[0])->faceProfile());
        ASSERT_NE(nullptr, face);
        TextBlock* block = face->textBlock();
        ASSERT_NE(nullptr, block);
        const std::string member = block->name();
        EXPECT_NE("AB Block", member);
        EXPECT_NE(std::string::npos, member.find(" Block"));
        EXPECT_TRUE(block->hasEditorBlock());
        const std::string display = block->displayName(false);
        EXPECT_EQ(0u, std::string(pasted[0]->name()).rfind(display, 0)) << pasted[0]->name();
    }
    // The source and the two pasted blocks make three.
    EXPECT_EQ(3u, objectBlocks().size());
    EXPECT_TRUE(alerts().empty());

    // Into another project: the block and its characters come along.
    SceneX other("Other");
    GrowArray<Object*> pasted;
    // Pasting into another scene brings the block along; the second character keeps index 1.
    scrap.pasteObjects(pasted, other, false);
    ASSERT_EQ(2, pasted.count);
    EXPECT_EQ(&other, pasted[0]->scene());
    auto* face = dynamic_cast<ProfileT*>(static_cast<ObjectX*>(pasted[1])->faceProfile());
    ASSERT_NE(nullptr, face);
    ASSERT_NE(nullptr, face->textBlock());
    EXPECT_EQ(&other, face->textBlock()->scene());
    EXPECT_EQ(1, face->charIndex());
}

TEST_F(EditingCommands, ParentsComeBackWithTheirChildrenAndLoneChildrenKeepTheirPlace) {
    ObjectP* group = nullptr;
    ObjectP* child = nullptr;
    manager.createPrimitive(nullptr, false, kGroupNullPrimitive, false, false, &group);
    manager.createPrimitive(nullptr, false, kSpherePrimitive, false, false, &child);
    group->transform().setTranslate(Vector3D(100, 0, 0));
    child->setParentByName(group->name());
    child->transform().setTranslate(Vector3D(5, 0, 0));
    // Element 12 of the world matrix is the x translation here: 100 + 5 = 105.
    const double worldX = child->worldMatrix()[12];
    EXPECT_NEAR(105.0, worldX, 1e-9);

    GrowArray<Object*> lone;
    lone.append(child);
    scrap.copySelection(lone);
    SceneX other("Other");
    GrowArray<Object*> pasted;
    scrap.pasteObjects(pasted, other, false);
    ASSERT_EQ(1, pasted.count);
    // The lone child is pasted at the top, yet keeps its world x of 105.
    EXPECT_TRUE(pasted[0]->parent() == nullptr || pasted[0]->parent()->isRoot());
    const Matrix4x4& m = pasted[0]->worldMatrix();
    EXPECT_NEAR(worldX, m[12], 1e-9);

    GrowArray<Object*> both;
    both.append(group);
    both.append(child);
    scrap.copySelection(both);
    // The group has no parent in the copy (-1), and the child points to the group, the first entry
    // (0).
    EXPECT_EQ(-1, scrap.parentIndexes()[0]);
    EXPECT_EQ(0, scrap.parentIndexes()[1]);
    scrap.pasteObjects(pasted, scene(), false);
    ASSERT_EQ(2, pasted.count);
    // The pasted child hangs under the pasted group and has the same world x.
    EXPECT_EQ(pasted[0], pasted[1]->parent());
    EXPECT_NEAR(worldX, pasted[1]->worldMatrix()[12], 1e-9);
}

TEST(ObjectScrapKinds, CurvesObjectsAndMaterialLayersExcludeEachOther) {
    ObjectScrap scrap;
    SceneX scene("Scene");
    auto* object = new ObjectP(&scene, "Ball");
    GrowArray<Object*> list;
    list.append(object);
    // Object, curve and shader contents of the scrap replace each other: setting one kind clears
    // the others.
    scrap.copySelection(list);
    EXPECT_TRUE(scrap.hasObjects());
    scrap.setCurveScrap({CompositeCurve2()});
    EXPECT_FALSE(scrap.hasObjects());
    EXPECT_EQ(1u, scrap.curveScrap().size());
    scrap.copySelection(list);
    EXPECT_TRUE(scrap.curveScrap().empty());

    // Two shader blocks are held as a list; setting a single block empties it.
    scrap.setShaderBlocks({ShaderBlock(), ShaderBlock()});
    EXPECT_EQ(2, scrap.shaderBlockCount());
    ShaderBlock one;
    scrap.setShaderBlock(&one);
    EXPECT_EQ(0, scrap.shaderBlockCount());
    EXPECT_NE(nullptr, scrap.shaderBlock());
    scrap.setShaderBlocks({ShaderBlock()});
    EXPECT_EQ(nullptr, scrap.shaderBlock());
    EXPECT_EQ(nullptr, scrap.shader());
    ShaderGrid grid;
    scrap.setShader(&grid);
    EXPECT_NE(nullptr, scrap.shader());
    // The scrap holds a shader of its own, not the grid passed in, and setting one clears the
    // block list.
    EXPECT_NE(&grid, scrap.shader());
    EXPECT_EQ(0, scrap.shaderBlockCount());
    scrap.setShaderBlock(&one);
    EXPECT_EQ(nullptr, scrap.shader());
}

}  // namespace
