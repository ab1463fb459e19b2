// The base state of a fresh OpenGL picture (clear colour, depth test,
// shading and light model) and the scene's lights as fixed-function GL
// lights, for the scene pass and the lighting preview ball.
#pragma once

#include "render/gl_limits.h"

class LightX;
class RenderSettings;
class Scene;

// GL has eight lights: a light's scene index is its GL light number, and
// lights from this index on are never issued.
constexpr int kGLLightCount = 8;

// Clears colour and depth and sets the base state. The clear colour is the
// background (shifted for contrast in the profile-edit view), or
// transparent black when clearAndProject is off.
void setupFrameState(Scene* scene, const RenderSettings& settings);
// One GL light (GL_LIGHT0 + index) for the scene pass; nothing for a null,
// hidden or ambient light, with shadingMode 0, or for an index of 8 or
// more.
void setupSceneLight(LightX* light, int index, const RenderSettings& settings);
// The position, spot, colour and enabling of a point, directional or spot
// light under the current matrix (the caller has applied the light's);
// nothing for an ambient light or an index of 8 or more.
void setupPreviewLight(LightX* light, int index);
// One light of the preview ball: a light after the first counts as
// directional unless ambient; only visible directional lights below index
// 8 take part. Without drawIcon the light is set up; with it the light's
// icon is drawn (and its enlarged box with drawOutline).
void drawPreviewLight(const RenderSettings& settings, LightX* light, int index, bool drawIcon,
                      bool drawOutline);

// The display lists of the lighting preview, process-wide, 0 while not
// built (buildPreviewIconLists makes them in the current context).
struct PreviewLightLists {
    unsigned lightIcon = 0;
    unsigned iconBox = 0;
    unsigned sphere = 0;
};
PreviewLightLists& previewLightLists();
// Deletes the three lists and sets their names to 0.
void deletePreviewLightLists();
