// Flat overlays of a view in window pixels, drawn after the scene: the
// view border, the letterbox mask, the safe-area and composition guides,
// the marquee and render-region rectangles, and the offline frame. Each
// sets up its own pixel projection and restores what it touches; an
// overlay with nothing to show touches no GL state.
#pragma once

#include "core/color.h"

class RenderSettings;
class Scene;

// Mask colours by the luminance of the mask colour against 0.13.
ColorRGBA maskEdgeColor(const ColorRGBA& color);
ColorRGBA maskFillColor(const ColorRGBA& color);

void drawLetterboxMask(Scene* scene, const RenderSettings& settings);
void drawViewBorder(Scene* scene, const RenderSettings& settings);
void drawFrameGuides(Scene* scene, const RenderSettings& settings);
void drawMarqueeAndRegion(Scene* scene, const RenderSettings& settings);
// Only while the camera manager keeps the camera view.
void drawOfflineFrame(const RenderSettings& settings);
