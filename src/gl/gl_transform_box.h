// The transform box of selected objects: a wire box in 3D views; in the 2D
// drawing view a flat box with handles, a pivot cross and, beside its
// top-right corner, a panel of up to four on-canvas sliders and a
// " Convert To Paths" button.
#pragma once

#include "core/box.h"
#include "core/matrix4x4.h"
#include "core/vector.h"

class RenderSettings;
class Scene;

// A rectangle in world units.
struct OverlayRect {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The panel's title strip, frame line and body, for hit tests too.
void overlayPanelRects(const RenderSettings& settings, OverlayRect& title, OverlayRect& frame,
                       OverlayRect& body);
// The number of sliders present (a value other than -1).
int overlaySliderCount(const RenderSettings& settings);

void drawTransformOverlay(const RenderSettings& settings, const Vector3D corners[8],
                          const Vector3D& pivot, const Matrix4x4* orientation);
void drawStoredTransformOverlay(Scene* scene, const RenderSettings& settings);
void drawObjectTransformBox(const RenderSettings& settings, const Box3D& bounds,
                            const Vector3D& pivot, const Matrix4x4* orientation);
void drawOverlaySlider(const RenderSettings& settings, double angle, const char* label,
                       const Vector3D& trackStart, const Vector3D& trackEnd, const Vector3D& thumb,
                       const Vector3D& labelAt);
void drawOverlayButton(const RenderSettings& settings, double angle, const char* text,
                       const Vector3D& position, bool pressed);
