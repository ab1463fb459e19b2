// The lighting preview of the light editors: a grey sphere lit by the
// scene's lights, with an icon for each light, drawn from display lists
// compiled once from the built-in "lightIcon" and "sphere" objects.
#pragma once

class Camera;
class LightX;
class RenderSettings;
class Scene;

// Compiles the light-icon, icon-box and sphere lists in the current
// context (see previewLightLists).
void buildPreviewIconLists();
// Draws the preview of the scene's lights through the camera, the
// selected light's icon outlined. 0.
int drawLightingPreview(Scene* scene, RenderSettings& settings, Camera& camera, LightX* selected);
