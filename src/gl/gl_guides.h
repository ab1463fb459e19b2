// The guides of the scene pass that live in the scene's 3D space: the
// background picture, the orthographic grid, the ground grid, wire icons of
// the lights and the default camera, the wind arrow and pivot crosses; and
// the view test that keeps objects outside the camera's frustum out of the
// draw list. Immediate-mode GL in the current (camera) modelview.
#pragma once

#include "core/box.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "scene/model/output_port.h"

class Camera;
class ImageMap;
class Object;
class RenderSettings;
class Scene;

void drawBackgroundImage(Scene* scene, const RenderSettings& settings);
// Binds the map's cached texture of the current time as GL_TEXTURE_2D;
// false when it has none.
bool bindImageMapTexture(const ImageMap* imageMap);
void drawOrthoGrid(Scene* scene, const RenderSettings& settings);
void drawGroundGrid(Scene* scene, const RenderSettings& settings);
// The default camera "dflt_cam" as a wire camera, unless it is the camera
// drawn through.
void drawDefaultCameraIcon(Scene* scene, const RenderSettings& settings, Camera* drawnThrough);
void drawLightIcons(Scene* scene, const RenderSettings& settings);
void drawWindArrow(const RenderSettings& settings, const Vector3D& direction);
// A frame whose third axis is the unit direction.
Matrix4x4 frameAlongDirection(const Vector3D& direction);
void drawPivotCross(const RenderSettings& settings, const Matrix4x4& matrix, const Vector3D& point,
                    bool large, bool thick, bool parentSelected);
// True when the object (with its pivot) lies wholly outside the camera's
// frustum; flat or empty boxes in the 2D view's local coordinates never
// are. bounds, when given, receives the object's bounds that were tested
// (world bounds, local ones in local coordinates), without the pivot.
bool isOutsideView(Camera& camera, Object& object, const RenderSettings& settings,
                   DetailLevel level, Box3D* bounds = nullptr);
