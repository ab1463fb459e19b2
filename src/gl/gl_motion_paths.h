// Motion paths in editing views: for the animation segments whose timeline
// bars ask for them, the path each animated element follows, as points, a
// line or both. Missing paths are sampled once by stepping the scene
// through the segment's frames and kept in the segments' element caches;
// later pictures only draw them.
#pragma once

#include <vector>

#include "core/grow_array.h"
#include "core/vector.h"

class Object;
class RenderSettings;
class Scene;

// One animation segment as the motion paths see it; the animation's track
// manager provides them.
class MotionPathSegment {
public:
    virtual ~MotionPathSegment() = default;
    virtual int startFrame() const = 0;
    virtual int frameCount() const = 0;
    virtual int elementCount() const = 0;
    // Whether element k's handle resolves, and whether it is a top-level
    // unit of the animation.
    virtual bool elementResolves(int k) const = 0;
    virtual bool isTopLevelUnit(int k) const = 0;
    // The element's object, or null.
    virtual Object* elementObject(int k) const = 0;
    virtual const GrowArray<Vector3D>& pathPoints(int k) const = 0;
    // Samples frame: appends a point for every element with compute set;
    // at the start frame empties the points of those with clear set.
    virtual void appendPathPoints(int frame, const std::vector<bool>& compute,
                                  const std::vector<bool>& clear) = 0;
};

// The segments that show motion paths, of the timeline's rows in order
// whose tracks are not hidden; with soloOnly only of solo (or ghost)
// tracks.
class MotionPathSource {
public:
    virtual ~MotionPathSource() = default;
    virtual void collectSegments(bool soloOnly, std::vector<MotionPathSegment*>& out) = 0;
};
// Null uninstalls; borrowed.
void setMotionPathSource(MotionPathSource* source);

// Samples the missing paths (putting the exact current frame and the
// camera back afterwards) and draws every path. 0.
int drawMotionPaths(Scene* scene, const RenderSettings& settings);
