// The transition segment between two poses of a track.
//
// A transition moves every element of its track (objects, text groups, the
// camera, or a warp's values) from where the previous pose leaves it to where
// the next pose takes it up: each element in its turn (the launch order),
// inside its own time window (overlap, gaps, clumps), eased, along a path
// (the path shape, or smooth curves through the neighbouring poses), turned
// by a path action and faded by a visibility block.
//
// The settings are the five blocks, the auto-smooth switch and the stored
// launch order; rebuild (transition_rebuild.cpp) turns the neighbouring poses
// into the per-element arrays below, and evaluate (transition_evaluation.cpp)
// places the elements at a frame from them.
#pragma once

#include <memory>
#include <vector>

#include "animation/anim_vis.h"
#include "animation/model/anim_path.h"
#include "animation/model/anim_path_action.h"
#include "animation/model/anim_sequence_params.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/path_action_eval.h"
#include "animation/model/path_curve.h"
#include "geometry/curve2.h"

// One element's smooth path: one curve per channel (4 for an object:
// origin, translate, rotate, scale; 6 for a camera; 10 for a warp's values).
using SmoothPath = std::vector<SmoothPathSegment>;

class AnimTransition : public AnimTrackSegment {
public:
    AnimTransition(Scene* scene, AnimTrack* track);
    ~AnimTransition() override;

    // The shared segment lines, the path block, the launch order, the
    // auto-smooth switch, the smoothing and sequence blocks, and (except on
    // warp transitions) the path action and visibility blocks.
    int writeCommands(CommandIO& io) override;
    const char* className() const override { return "AnimTransition"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    static const KeywordTable& keywords();

    bool isTransition() const override { return true; }
    // Transitions take their warps from the poses around them.
    void setWarpInstance(const WarpInstance*) override {}
    WarpInstance* getWarpInstance() override { return currentWarp.get(); }
    void captureObjects(const GrowArray<SceneMember*>& objects) override {
        captureObjectCaches(objects);
    }
    void captureElements(const GrowArray<SceneMember*>& members) override {
        captureCameraCaches(members);
    }
    // Builds the per-element data from the poses before and after segment
    // index of segments. -1 when the transition is first or last or a
    // neighbour is no pose; 0 otherwise (also when nothing was to do).
    int rebuild(const std::vector<AnimTrackSegment*>& segments, int index, int flag) override;
    // Copies another transition; a pose as source only marks the transition.
    void setFromPose(int trackType, AnimTrackSegment* pose) override;
    // Groups and records of the segment; the settings too when it is a
    // transition. Clears the timeline flags and marks the transition dirty.
    void copyElementsFrom(AnimTrackSegment* segment) override;
    // Places every element at frame t.
    void evaluate(double t, int holdStart, int applyTweaks) override;
    // Copies a segment, possibly of another scene (the track's copy).
    void copyFrom(const AnimTrackSegment& source) override;

    // The state a new transition starts from: no warps, no auto-smooth, no
    // stored launch order (the keyword table is shared by all transitions).
    void initCommands();

    // --- Copying and editing ---
    void copyTransition(const AnimTransition& other);
    // Description, timeline flags, auto-smooth, the five blocks, the parent
    // and the launch order fitted to this transition's record count.
    void copySettingsFrom(const AnimTransition& other);
    void resetSettings();
    void setPath(const AnimPath& value) { path.assign(value); }
    void setPathAction(const AnimPathAction& value) { pathAction.assign(value); }
    void setVis(const AnimVis& value) { vis.assign(value); }
    void setSmoothingParams(const AnimSmoothingParams& value) { smoothingParams.assign(value); }
    void setSequenceParams(const AnimSequenceParams& value) { sequenceParams.assign(value); }
    void clearLaunchOrder() { launchOrder.clear(); }
    void reverseLaunchOrder();
    // Flips reverseArch of every record whose element is one of members;
    // whether any flipped.
    bool toggleReverseArch(const GrowArray<SceneMember*>& members);

    // --- Rebuild steps ---
    void computeLaunchOrder();
    void buildSmoothPaths(const std::vector<AnimTrackSegment*>& segments, int index);
    void buildEaseCurve();

    // --- Evaluation ---
    void evaluateElement(Transform& xf, double t, AnimElementCache& cache, int z, bool holdStart,
                         bool applyTweaks, bool applyFade);
    int evaluateWarp(double t);
    // The segment fraction b and element z's progress, action and
    // visibility fractions at frame t; with givenProgress, progress is read
    // as the eased progress to time b from.
    void elementTiming(double t, int z, double& b, double& progress, double& actionFraction,
                       double& visFraction, bool givenProgress) const;
    // The element's path point at fraction f as out's translation (out is
    // reset first), with the tangent and normal in the transition's frame.
    void pathPoint(Transform& out, const AnimPath& elementPath, const SmoothPath& smoothPath,
                   double f, Vector3D& tangent, Vector3D& normal, bool follow2D, double scale,
                   bool moves, int rank, int moving, bool ahead) const;
    // Whether the arrays hold data built for the current record count.
    bool isBuilt() const;
    // Forgets what the last rebuild computed (after records were removed),
    // so that nothing is placed until the next rebuild.
    void clearWorkingList();

    // --- Settings ---
    Curve2 easeCurve;
    bool doAutoSmooth = false;
    AnimSmoothingParams smoothingParams;
    std::vector<SmoothPath> smoothPaths;
    std::unique_ptr<WarpInstance> currentWarp;
    std::unique_ptr<WarpInstance> fromWarp;
    std::unique_ptr<WarpInstance> toWarp;
    AnimPath path;
    AnimSequenceParams sequenceParams;
    AnimPathAction pathAction;
    AnimVis vis;
    std::vector<int> launchOrder;

    // --- Built by rebuild, indexed by record ---
    double actionScale = 1.0;
    int movingCount = 0;
    std::vector<AnimPath> elementPaths;
    std::vector<int> launchSequence;
    std::vector<double> startFractions;
    std::vector<double> endFractions;
    std::vector<Transform> fromTransforms;
    std::vector<Transform> toTransforms;
    std::vector<char> movesFlags;
    std::vector<int> pathRanks;
    std::vector<Transform> aimScaledTransforms;
    std::vector<Transform> aimTransforms;
    // The path action's working state per element; its blend-in angles are
    // the follow start angles.
    std::vector<PathActionBlendState> actionState;
    std::vector<Vector3D> followStartAngles;
    std::vector<Vector3D> followEndAngles;
    std::vector<char> actionPrimed;

protected:
    int beginNested(CommandIO& io, const char* name) override;

private:
    // The launch order as n entries: the valid entries below n in order,
    // then the missing indexes ascending.
    static std::vector<int> fittedOrder(const std::vector<int>& order, int n);
    // The launch sequence: launchable records take the stored order's
    // launchable entries in turn, then the launchable records not yet taken
    // in element order; the others keep their own index.
    void buildLaunchSequence();
    bool isLaunchable(const AnimElementCache& cache) const;
    bool isHidden(const AnimElementCache& cache) const;
    // Applies the path action to u for element z (mode 1: about the common
    // centre).
    void applyAction(Transform& u, int z, double progress, double actionFraction,
                     const Vector3D& tangent, const Vector3D& normal, int mode);
    void precomputeFollowAngles(int z, int rank);

    int launchOrderCommand(CommandIO& io);
    int doAutoSmoothCommand(CommandIO& io);
    int animateTextByCommand(CommandIO& io);
};

// Whether the record's element rides on a hard-grouped animation unit above
// it (and so moves with it rather than on its own).
bool ridesOnHardAncestor(const AnimElementCache& cache);
