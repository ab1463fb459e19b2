// The fixture of the animation controls' tests: the basic controls' top
// window, a timeline panel that records what the controls tell it (and,
// when it records, which command the top window had heard last), the
// interface texts, and the document whose scene manager holds the display
// mode and the built-in "direction" scene.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/files/builtin_scene.h"
#include "test_support/member_classes.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/string_table.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/ui_strings.h"

class RecordingTimeline : public VividAnimTimelinePanel {
public:
    RecordingTimeline(qvWindow* parent, const std::vector<std::string>* heard)
        : VividAnimTimelinePanel(qvRect(0, 0, 975, 400), parent), heard(heard) {}
    void beginControlDrag() override {
        calls.push_back("begin");
        VividAnimTimelinePanel::beginControlDrag();
    }
    void endControlDrag() override {
        calls.push_back("end");
        VividAnimTimelinePanel::endControlDrag();
    }
    void showSelectedSegmentStart() override {
        calls.push_back("segment start");
        lastHeardAtSegmentStart = heard->empty() ? "" : heard->back();
    }
    void setPlaying(bool on) { playing_ = on; }
    std::vector<std::string> calls;
    std::string lastHeardAtSegmentStart;
    const std::vector<std::string>* heard;
};

inline RecordingTimeline*& recordingTimeline() {
    static RecordingTimeline* timeline = nullptr;
    return timeline;
}

class AnimControlsTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        fillUiStringTable(strings, true);
        setUiStringTable(&strings);
        // The preferences build the "direction" scene from the built-in
        // arrow.
        registerAllMemberClasses();
        ASSERT_GE(loadBuiltinScene(), -1);
        prefs = std::make_unique<VividPrefs>();
        prefs->buildBuiltinScenes();
        scenes = std::make_unique<VividSceneManager>(prefs.get());
        animControlsDocument().scenes = scenes.get();
        setAnimTimelinePanelFinder([]() -> VividAnimTimelinePanel* { return recordingTimeline(); });
    }
    void TearDown() override {
        setAnimTimelinePanelFinder(nullptr);
        recordingTimeline() = nullptr;
        timeline.reset();
        animControlsDocument() = AnimControlsDocument();
        scenes.reset();
        prefs.reset();
        setUiStringTable(nullptr);
        ControlsTest::TearDown();
    }
    // A timeline panel that the controls find from now on.
    RecordingTimeline& useTimeline() {
        timeline = std::make_unique<RecordingTimeline>(top.get(), &top->commands);
        recordingTimeline() = timeline.get();
        return *timeline;
    }

    qvStringTable strings;
    std::unique_ptr<VividPrefs> prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<RecordingTimeline> timeline;
};
