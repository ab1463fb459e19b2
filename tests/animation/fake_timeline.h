// A recording stand-in for the Animation Timeline and the services the
// track manager asks of the application: one row per track of the scene,
// one segment control per segment, and a log of every call that reaches
// the windows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/anim_transition.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/ui_hooks.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

// Mirrors selection and marking onto its segment, so tests can check either the control or the
// segment; it holds the segment pointer without owning it.
class FakeSegmentControl : public TimelineSegmentControl {
public:
    explicit FakeSegmentControl(AnimTrackSegment* s) : segment_(s) {}
    AnimTrackSegment* segment() const override { return segment_; }
    bool isSelected() const override { return selected_; }
    void setSelected(bool on) override {
        selected_ = on;
        segment_->setSelected(on);
    }
    bool isMarked() const override { return marked_; }
    void setMarked(bool on) override {
        marked_ = on;
        segment_->setMarked(on);
    }
    bool isEditingLabel() const override { return editing; }
    // Commits only while the edit field is open: it copies the edit text into the segment's
    // description and closes the field, so a second call does nothing.
    void commitLabel() override {
        if (!editing) return;
        segment_->setDescription(label.c_str());
        editing = false;
    }
    SegmentDragState& dragState() override { return drag; }
    void onMouseDown(TimelineMouseEvent& e) override { mouse("down", e); }
    void onMouseMove(TimelineMouseEvent& e) override { mouse("move", e); }
    void onMouseUp(TimelineMouseEvent& e) override { mouse("up", e); }

    // The label's edit text, and whether its edit field is open.
    std::string label;
    bool editing = false;
    SegmentDragState drag;
    // The mouse calls the control received: "down x value" and the like.
    std::vector<std::string> events;

private:
    // Records each mouse call as a line of text and does nothing else with it.
    void mouse(const char* kind, const TimelineMouseEvent& e) {
        events.push_back(std::string(kind) + " " + std::to_string(e.x) + " " +
                         std::to_string(e.value));
    }

private:
    AnimTrackSegment* segment_;
    bool selected_ = false;
    bool marked_ = false;
};

// Its controls are made from the track's segments at construction, in the same order. Each removal
// takes out the control and the segment at the same index, so the two lists must stay aligned;
// after segments are added to the track directly, rebuildSegments has to run.
class FakeRowControl : public TimelineRowControl {
public:
    FakeRowControl(AnimTrack* track, std::vector<std::string>* log) : track_(track), log_(log) {
        for (AnimTrackSegment* s : track->segments())
            segments_.push_back(std::make_unique<FakeSegmentControl>(s));
    }
    AnimTrack* track() const override { return track_; }
    int segmentControlCount() const override { return static_cast<int>(segments_.size()); }
    FakeSegmentControl* segmentControl(int i) const override {
        if (i < 0 || i >= segmentControlCount()) return nullptr;
        return segments_[static_cast<size_t>(i)].get();
    }
    bool hasSelection() const override {
        // True if any segment control is selected, or else if the track itself is.
        for (const auto& s : segments_)
            if (s->isSelected()) return true;
        return track_->isSelected();
    }
    void setTrackSelected(bool on) override {
        track_->setSelected(on);
        // Deselecting the track clears every segment too; selecting it leaves the segments as they
        // are.
        if (!on)
            for (auto& s : segments_) s->setSelected(false);
    }
    void selectSegment(int index, bool select, bool extend) override {
        // With extend, the range runs from the first selected control to index: with 1 selected
        // and index 4, controls 1 to 4 are set. With none selected, only index is set. Without
        // extend every control is cleared first.
        int from = index;
        if (extend) {
            for (int i = 0; i < segmentControlCount(); ++i)
                if (segments_[static_cast<size_t>(i)]->isSelected()) {
                    from = i;
                    break;
                }
        } else {
            for (auto& s : segments_) s->setSelected(false);
        }
        for (int i = std::min(from, index); i <= std::max(from, index); ++i)
            if (FakeSegmentControl* s = segmentControl(i)) s->setSelected(select);
    }
    void moveSegmentStart(int index, int frame) override {
        log_->push_back("moveStart " + std::to_string(index) + " " + std::to_string(frame));
        if (FakeSegmentControl* c = segmentControl(index)) {
            AnimTrackSegment* s = c->segment();
            // Keeps the end in place: a segment over 10-19 moved to start 5 gets 19 − 5 + 1 = 15
            // frames and still ends at 19.
            s->setFrames(frame, s->endFrame() - frame + 1);
        }
    }
    void moveSegmentEnd(int index, int frame) override {
        log_->push_back("moveEnd " + std::to_string(index) + " " + std::to_string(frame));
        if (FakeSegmentControl* c = segmentControl(index))
            c->segment()->setFrames(c->segment()->startFrame(), frame - c->segment()->startFrame());
    }
    void refreshSegmentLabels() override { log_->push_back("rowLabels"); }
    void layoutSegments(int vs, int ve, int fs, int fe) override {
        log_->push_back("layout " + std::to_string(vs) + " " + std::to_string(ve) + " " +
                        std::to_string(fs) + " " + std::to_string(fe));
    }
    void removeSegment(int index) override {
        // An index out of range is ignored.
        if (index < 0 || index >= segmentControlCount()) return;
        segments_.erase(segments_.begin() + index);
        track_->removeSegment(index);
    }
    void removeSelectedSegments() override {
        // Runs backward, so each removal shifts only controls already visited.
        for (int i = segmentControlCount() - 1; i >= 0; --i)
            if (segments_[static_cast<size_t>(i)]->isSelected()) removeSegment(i);
    }
    void rebuildSegments() override {
        segments_.clear();
        for (AnimTrackSegment* s : track_->segments())
            segments_.push_back(std::make_unique<FakeSegmentControl>(s));
    }
    // Every frame is pixelsPerFrame wide, from x 0 at the visible start.
    int frameAtX(int x, int vs, int, int, int) const override {
        // Rounds toward negative infinity: at 10 pixels a frame, x 25 is 2 frames in, x -1 and x
        // -10 are -1, and x -11 is -2.
        int d = x >= 0 ? x / pixelsPerFrame : -((-x + pixelsPerFrame - 1) / pixelsPerFrame);
        return vs + d;
    }
    TimelineRect frameRangeRect(int first, int last, int vs, int, int, int) const override {
        TimelineRect r;
        // Covers first to last inclusive: frames 2 to 4, with a visible start of 0, run from x 20
        // to x 50.
        r.left = (first - vs) * pixelsPerFrame;
        r.right = (last + 1 - vs) * pixelsPerFrame;
        r.bottom = 20;
        return r;
    }
    void sortSegments() override {
        log_->push_back("sort");
        // A stable sort keeps segments with equal starts in their current order. The track is
        // sorted afterward, so the two lists agree as long as its sort gives the same order.
        std::stable_sort(segments_.begin(), segments_.end(), [](const auto& a, const auto& b) {
            return a->segment()->startFrame() < b->segment()->startFrame();
        });
        track_->sortSegmentsByStart();
    }
    void placeMovedTransitions() override { log_->push_back("placeMoved"); }
    void removeSegmentsInRange(int first, int last) override {
        // Removes every segment whose start lies within first..last, working backward so the
        // indexes still to visit stay valid.
        for (int i = segmentControlCount() - 1; i >= 0; --i) {
            int start = segments_[static_cast<size_t>(i)]->segment()->startFrame();
            if (start < first || start > last) continue;
            segments_.erase(segments_.begin() + i);
            track_->removeSegment(i);
        }
    }

    int pixelsPerFrame = 10;

private:
    AnimTrack* track_;
    std::vector<std::string>* log_;
    std::vector<std::unique_ptr<FakeSegmentControl>> segments_;
};

// Holds a row for each of the scene's tracks that is an AnimTrack, built at construction and again
// on rebuildRows. The rows get the address of log, so their entries interleave with the timeline's
// own entries in one list.
class FakeTimeline : public TimelineControl {
public:
    explicit FakeTimeline(SceneX& scene) : scene_(scene) { rebuildRows(); }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    FakeRowControl* row(int i) const override {
        if (i < 0 || i >= rowCount()) return nullptr;
        return rows_[static_cast<size_t>(i)].get();
    }
    void sendCommand(int id) override { log.push_back("command " + std::to_string(id)); }
    void refreshSegmentLabels() override { log.push_back("labels"); }
    void redrawRows() override { log.push_back("redraw"); }
    void setVisibleRange(int vs, int ve, int fs, int fe) override {
        log.push_back("range " + std::to_string(vs) + " " + std::to_string(ve) + " " +
                      std::to_string(fs) + " " + std::to_string(fe));
    }
    void rebuildRows() override {
        rows_.clear();
        for (int i = 0; i < scene_.trackCount(); ++i)
            if (auto* t = dynamic_cast<AnimTrack*>(scene_.trackAt(i)))
                rows_.push_back(std::make_unique<FakeRowControl>(t, &log));
    }
    void moveTrackRow(int a, int b, int c, int d) override {
        log.push_back("moveRow " + std::to_string(a) + " " + std::to_string(b) + " " +
                      std::to_string(c) + " " + std::to_string(d));
    }
    void clearTrackRows(bool deleteTracks) override {
        // Only the rows are dropped; deleteTracks changes nothing but the log entry.
        log.push_back(deleteTracks ? "clearRows delete" : "clearRows");
        rows_.clear();
    }
    TimelineRowControl* addTrackRow(AnimTrack* track, int position) override {
        auto row = std::make_unique<FakeRowControl>(track, &log);
        FakeRowControl* made = row.get();
        // A position outside 0..rowCount appends the row; the row is returned so the caller can
        // use it.
        if (position < 0 || position > rowCount())
            rows_.push_back(std::move(row));
        else
            rows_.insert(rows_.begin() + position, std::move(row));
        return made;
    }
    void removeTrackRow(TimelineRowControl* row) override {
        for (auto it = rows_.begin(); it != rows_.end(); ++it)
            if (it->get() == row) {
                // The name is copied before the erase destroys the row. The track is then taken
                // out of the scene under that name and released at once by reset. A row that is
                // not held here is ignored.
                std::string name = row->track()->name();
                log.push_back("removeRow " + name);
                rows_.erase(it);
                scene_.takeTrack(name.c_str()).reset();
                return;
            }
    }

    std::vector<std::string> log;

private:
    SceneX& scene_;
    std::vector<std::unique_ptr<FakeRowControl>> rows_;
};

// Logs each call as text in log. Selection and deletion are passed on to the scene, and the
// timeline commands and copy-paste act only once timeline and manager are set.
class FakeTrackHost : public TrackManagerHost {
public:
    explicit FakeTrackHost(SceneX* scene) : scene(scene) {}
    SceneX* currentScene() override { return scene; }
    bool keepCameraView() override { return keepCamera; }
    void setKeepCameraView(bool keep) override {
        log.push_back(keep ? "keepCamera on" : "keepCamera off");
        keepCamera = keep;
    }
    void enterCameraState(Camera* camera) override {
        log.push_back(std::string("cameraState ") + (camera != nullptr ? camera->name() : "-"));
    }
    bool layerListContains(SceneMember* m) override {
        return std::find(layerMembers.begin(), layerMembers.end(), m) != layerMembers.end();
    }
    void storeInnerCameraState(Camera* c) override {
        log.push_back(std::string("storeCamera ") + (c != nullptr ? c->name() : "-"));
    }
    void applyInnerCameraState(Camera* c) override {
        log.push_back(std::string("applyCamera ") + (c != nullptr ? c->name() : "-"));
    }
    RenderSettings* rendererSettings() override { return &settings; }
    VividFlagUnitManager* flagUnitManager() override { return flags; }
    void refreshPanel(AnimPanel panel) override {
        log.push_back("panel " + std::to_string(static_cast<int>(panel)));
    }
    void showTimelineFrame() override { log.push_back("timelineFrame"); }
    void rebuildTimelineTrackMenu() override { log.push_back("trackMenu"); }
    void resetCurrentSetIndex() override { log.push_back("setIndex 0"); }
    void clearObjectSelection() override {
        log.push_back("clearSelection");
        scene->clearSelection(false);
    }
    bool selectObjectByName(const char* name, bool add) override {
        log.push_back(std::string("select ") + name);
        Object* o = scene->findObject(name);
        if (o == nullptr) return false;
        if (add)
            scene->addToSelection(o, 0, true, false);
        else
            scene->select(o, 0);
        return true;
    }
    void refreshObjectSelection() override { log.push_back("refreshSelection"); }
    void deleteSelectedObjects() override {
        log.push_back("deleteSelected");
        scene->deleteSelection(false);
    }
    void setCurrentObject(SceneMember* m) override {
        log.push_back(std::string("current ") + (m != nullptr ? m->name() : "-"));
    }
    // The timeline panel: 10049 puts a ten-frame pose at the current frame
    // into the selected row, 10050 a transition from the current frame to
    // the next segment.
    bool sendTimelineCommand(int id, int a, int b) override {
        log.push_back("timeline " + std::to_string(id) + " " + std::to_string(a) + " " +
                      std::to_string(b));
        // Returns false only when there is no panel or no timeline; with no selected row it
        // reports the command handled and changes nothing.
        if (!panel || timeline == nullptr) return false;
        FakeRowControl* row = nullptr;
        for (int i = 0; i < timeline->rowCount() && row == nullptr; ++i)
            if (timeline->row(i)->track()->isSelected()) row = timeline->row(i);
        if (row == nullptr) return true;
        AnimTrack* t = row->track();
        // Without a time base the current frame counts as 0.
        int frame = static_cast<int>(scene->timeBase() != nullptr ? currentFrame() : 0);
        int at = t->segmentCount();
        // at is the first segment starting at or after frame. With 0-9 and 20-29 at frame 12, at
        // is 1: 10049 inserts a pose over 12-21, and 10050 inserts a transition of 20 − 12 = 8
        // frames, 12-19. When no segment lies later, 10050 inserts nothing.
        for (int i = 0; i < t->segmentCount(); ++i)
            if (t->segment(i)->startFrame() >= frame) {
                at = i;
                break;
            }
        AnimTrackSegment* made = nullptr;
        if (id == 10049) {
            made = new AnimPose(scene, t);
            made->setFrames(frame, 10);
        } else if (id == 10050 && at < t->segmentCount()) {
            made = new AnimTransition(scene, t);
            made->setFrames(frame, t->segment(at)->startFrame() - frame);
        }
        if (made != nullptr) {
            t->insertSegment(made, at);
            // The controls are rebuilt so the row matches the changed track.
            row->rebuildSegments();
        }
        return true;
    }
    // Copies the selected objects as new objects on a new track at the end.
    void copyAndPasteSelection() override {
        log.push_back("copyPaste");
        if (manager == nullptr) return;
        GrowArray<SceneMember*> copies;
        for (int i = 0; i < scene->selectionCount(); ++i) {
            std::string name = scene->selectedAt(i)->name();
            // Each copy gets a unique name, so it cannot clash with the object it copies.
            scene->makeUniqueName(name);
            copies.append(new ObjectP(scene, name.c_str()));
        }
        manager->createTrack("Object Track.1", copies, AnimTrackType::Object, true, false, true, 0,
                             true, -1);
    }
    void recordUndoContent() override { log.push_back("undo"); }
    bool isShiftDown() override { return shift; }
    double currentFrame() const;
    bool logged(const std::string& entry) const {
        // Only an entry matching the whole string counts.
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    SceneX* scene;
    RenderSettings settings;
    VividFlagUnitManager* flags = nullptr;
    bool keepCamera = false;
    // Members the Object List panel's layer list holds.
    std::vector<SceneMember*> layerMembers;
    bool shift = false;
    // Whether the timeline panel exists (it answers the timeline commands).
    bool panel = true;
    FakeTimeline* timeline = nullptr;
    VividTrackManager* manager = nullptr;
    std::vector<std::string> log;
};

inline double FakeTrackHost::currentFrame() const {
    // The frame comes from the scene's time base only when that base is an AnimGlobals; otherwise
    // it is 0.
    auto* time = dynamic_cast<AnimGlobals*>(scene->timeBase());
    return time != nullptr ? time->getCurrentFrame() : 0.0;
}

// A track with a node of its own over the segments of text like
// "P0-9 T10-19 P20-29" (P a pose, T a transition, first and last frame).
inline AnimTrack* trackFromLayout(SceneX* scene, const char* name, const std::string& layout) {
    // Items must be separated by single spaces, and any item not led by T becomes a pose.
    auto* t = new AnimTrack(scene, name, AnimTrackType::Object);
    auto* node = new ObjectP(scene, (std::string(name) + " node").c_str());
    t->setTrackNodeByName(node->name());
    size_t at = 0;
    while (at < layout.size()) {
        size_t end = layout.find(' ', at);
        if (end == std::string::npos) end = layout.size();
        std::string item = layout.substr(at, end - at);
        // stoi stops at the dash, so "P20-29" gives a first frame of 20 and a last of 29, which is
        // 10 frames.
        int first = std::stoi(item.substr(1));
        int last = std::stoi(item.substr(item.find('-') + 1));
        AnimTrackSegment* s = item[0] == 'T' ? static_cast<AnimTrackSegment*>(t->appendTransition())
                                             : t->appendPose();
        s->setFrames(first, last - first + 1);
        at = end + 1;
    }
    return t;
}

// A row as text: "P0-9 T10-19 P20-29".
inline std::string rowText(const AnimTrack* t) {
    // Writes each segment's end frame, which makes the text match the layout form trackFromLayout
    // reads.
    std::string out;
    for (const AnimTrackSegment* s : t->segments()) {
        if (!out.empty()) out += " ";
        out += (s->isTransition() ? "T" : "P") + std::to_string(s->startFrame()) + "-" +
               std::to_string(s->endFrame());
    }
    return out;
}

// A track manager over a scene of its own with the recording host; the
// timeline appears when a test asks for it.
class TrackManagerFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scene exists before host takes its address,
    // and host exists before manager. The host then gets the manager, which copy-paste needs.
    TrackManagerFixture() : host(&scene), manager(&host) { host.manager = &manager; }
    ~TrackManagerFixture() override {
        // timeline is declared last and so destroyed first; clearing the manager's pointer keeps
        // the manager from holding a destroyed timeline. Resetting the UI hooks keeps recorded
        // calls from carrying into the next test.
        manager.timeline = nullptr;
        defaultUiHooks().reset();
    }

    // The globals pointer is dereferenced without a check.
    AnimGlobals& time() { return *manager.globals(); }

    // A track over the segments of text like "P0-9 T10-19 P20-29".
    AnimTrack* track(const char* name, const std::string& layout) {
        return trackFromLayout(&scene, name, layout);
    }

    void showTimeline() {
        // Rows are built from the tracks present now, so tracks made later need rebuildRows.
        // Calling this again replaces, and so destroys, the previous timeline.
        timeline = std::make_unique<FakeTimeline>(scene);
        manager.timeline = timeline.get();
        host.timeline = timeline.get();
    }

    MemberClassesRegistered registered;
    SceneX scene;
    FakeTrackHost host;
    VividTrackManager manager;
    std::unique_ptr<FakeTimeline> timeline;
};
