// The transition segment between two poses of a track.
//
// This holds what tracks and poses need of a transition so far: its kind,
// its keyword block (the shared segment lines) and its element lists. The
// motion between the poses, its path, launch order and smoothing settings
// come with the transition's own evaluation.
#pragma once

#include "animation/model/anim_track_segment.h"

class AnimTransition : public AnimTrackSegment {
public:
    AnimTransition(Scene* scene, AnimTrack* track) : AnimTrackSegment(scene, track) {}

    const char* className() const override { return "AnimTransition"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    bool isTransition() const override { return true; }
    // Transitions move the warp of the poses around them; they keep none.
    void setWarpInstance(const WarpInstance*) override {}
    WarpInstance* getWarpInstance() override { return nullptr; }
    void captureObjects(const GrowArray<SceneMember*>& objects) override {
        captureObjectCaches(objects);
    }
    void captureElements(const GrowArray<SceneMember*>& members) override {
        captureCameraCaches(members);
    }
    void rebuild(const std::vector<AnimTrackSegment*>&, int, int) override { setDirty(false); }
    void setFromPose(int, AnimTrackSegment*) override { setDirty(true); }
    void copyElementsFrom(AnimTrackSegment* pose) override {
        if (pose != nullptr) copyElementLists(*pose);
        clearWorkingList();
    }
    void evaluate(double, int, int) override {}
    // Copies a segment, possibly of another scene.
    void copyFrom(const AnimTrackSegment& source) override;
    // Forgets the elements the transition worked on; called after elements
    // were removed.
    void clearWorkingList() { workingList_.count = 0; }
    const GrowArray<SceneMember*>& workingList() const { return workingList_; }

private:
    GrowArray<SceneMember*> workingList_;
};
