// The track segment during which a track's elements hold one arrangement.
//
// A pose records where each element starts (its element record), how the
// pose rearranges its elements when rebuilt (its settings, applied by the
// arrangement in pose_arrangement.cpp), a motion that plays while the pose
// lasts (its path action), a visibility fade, and on warp tracks the warp
// applied during the pose.
#pragma once

#include <memory>

#include "animation/anim_vis.h"
#include "animation/model/anim_path_action.h"
#include "animation/model/anim_pose_settings.h"
#include "animation/model/anim_track_segment.h"
#include "core/box.h"

class AnimPose : public AnimTrackSegment {
public:
    AnimPose(Scene* scene, AnimTrack* track);
    ~AnimPose() override;

    int writeCommands(CommandIO& io) override;
    const char* className() const override { return "AnimPose"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    bool isTransition() const override { return false; }
    // Keeps a copy of the warp, made on first use.
    void setWarpInstance(const WarpInstance* warp) override;
    WarpInstance* getWarpInstance() override { return warp_.get(); }
    void captureObjects(const GrowArray<SceneMember*>& objects) override {
        captureObjectCaches(objects);
    }
    void captureElements(const GrowArray<SceneMember*>& members) override {
        captureCameraCaches(members);
    }
    // Recomputes each element's arranged placement when dirty.
    int rebuild(const std::vector<AnimTrackSegment*>& segments, int index, int flag) override;
    // Copies another pose: by handle for camera and warp tracks, by name
    // for the others.
    void setFromPose(int trackType, AnimTrackSegment* pose) override;
    void copyElementsFrom(AnimTrackSegment* pose) override;
    // Takes the members' current placements as starts, or as tweaks.
    void applyToElements(double frame, const GrowArray<SceneMember*>& members,
                         const std::vector<Transform>& transforms, bool asTweak) override;
    // Puts every element where the pose holds it at a fractional frame.
    void evaluate(double frame, int toStart, int withTweak) override;

    // The placement of record's element at a frame.
    void placeElement(Transform& out, double frame, AnimElementCache& record, int index,
                      bool toStart, bool withTweak, bool withVisibility);
    // The progress of the pose at a frame, 0..1.
    double progressAt(double frame) const;

    void copySettingsFrom(const AnimPose& other);
    void copyPoseFrom(const AnimPose& other);
    void copyPoseFromSameScene(const AnimPose& other);
    void copyElementListsFrom(const AnimTrackSegment& other) { copyElementLists(other); }
    void resetSettings();
    void setAction(const AnimPathAction& action) { action_.assign(action); }
    void setVis(const AnimVis& vis) { vis_.assign(vis); }
    void setSettings(const AnimPoseSettings& settings) { settings_.assign(settings); }
    // The names the preset operations use.
    void setPoseSettings(const AnimPoseSettings& settings) { setSettings(settings); }
    void setPathAction(const AnimPathAction& action) { setAction(action); }
    void takeWarpValues(const WarpInstance& warp, bool boundsOnly);

    void captureCurrentState();
    void restartFromCurrent();
    void resetElementsToBoundsCentres();
    void moveTextStartsToTweaks();
    void setElementPlacement(SceneMember* member, const Transform& transform, bool asStart,
                             bool centerGroup, bool asTweak, bool clearTweak);

    AnimPoseSettings& settings() { return settings_; }
    AnimPathAction& action() { return action_; }
    AnimVis& vis() { return vis_; }
    const Vector3D& startCenter() const { return startCenter_; }
    const Box3D& startBounds() const { return startBounds_; }
    const Vector3D& arrangementCenter() const { return arrangementCenter_; }

protected:
    int beginNested(CommandIO& io, const char* name) override;

private:
    // Gives the record's element (or every child of its group node) the opacity of the
    // vis block at pose progress t.
    void applyFade(const AnimElementCache& record, double t) const;
    // The arrangement passes over the members (settings order).
    void arrange(GrowArray<SceneMember*>& members);
    void copyGroupsAndRecords(const AnimPose& other, bool sameScene);

    int animateTextByCommand(CommandIO& io);
    int startCenterCommand(CommandIO& io);
    int startBoundsCommand(CommandIO& io);

    Vector3D startCenter_;
    Box3D startBounds_;
    AnimPoseSettings settings_;
    AnimPathAction action_;
    AnimVis vis_;
    Vector3D arrangementCenter_;
    std::unique_ptr<WarpInstance> warp_;
};
