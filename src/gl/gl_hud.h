// Bitmap-font text of the OpenGL views (one texture of 16 x 16 glyph cells
// with a width per character) in window pixels or placed in the scene, and
// the heads-up display of a view: a title line at the top of the output
// frame and the time, frame and wind lines at its bottom.
#pragma once

#include <string>

#include "core/color.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

class RenderSettings;
class Scene;

// Text from (x, y) pixels right of and below the viewport's top-left
// corner; vertical text steps down 12.8 pixels a character. White without a
// colour.
void drawScreenText(const RenderSettings& settings, const char* text, double x, double y,
                    bool vertical, const ColorRGBA* color);
// The advance widths plus 2 pixels between neighbours; times the settings'
// pixelSize with inWorldUnits.
double textWidth(const RenderSettings& settings, const char* text, bool inWorldUnits);
// Text as flat quads in the scene from pen, turned with the orientation's
// rotation (when given) and scaled.
void drawWorldText(const RenderSettings& settings, const char* text, const Vector3D& pen,
                   const Matrix4x4* orientation, bool vertical, double scale,
                   const ColorRGBA* color);
// The four lines of the heads-up display, as drawHud shows them.
struct HudLines {
    std::string title, time, frame, wind;
};
HudLines hudLines(Scene* scene, const RenderSettings& settings);
void drawHud(Scene* scene, const RenderSettings& settings);
