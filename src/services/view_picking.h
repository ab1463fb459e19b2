// Picking objects under a point of a view (swatch drops, style application
// and the view interactor).
#pragma once

#include "core/grow_array.h"
#include "scene/model/scene_utilities.h"

class Camera;
class Object;
class SceneMember;

// The nearest object under pixel (x, y) of a width x height view looking
// through camera. With useOutputAspect the camera takes the aspect of the
// render output for the pick; otherwise, unless the view's first pick
// option is set, a camera wider than the output frame has the point pulled
// towards the centre. A view one pixel wide (or high) is picked at its
// centre line; an empty view hits nothing.
bool pickAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height, int x,
                     int y, Object** object, int* element, bool useOutputAspect,
                     const GrowArray<SceneMember*>* candidates);
Object* objectAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height,
                          int x, int y, bool useOutputAspect,
                          const GrowArray<SceneMember*>* candidates);
// The material part of the element hit, -1 when nothing is hit; the second
// form also gives the object.
int elementPartAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height,
                           int x, int y, const GrowArray<SceneMember*>* candidates);
int objectAndPartAtViewPoint(const ViewPickSettings& view, Camera& camera, int width, int height,
                             int x, int y, const GrowArray<SceneMember*>* candidates,
                             Object** object);
