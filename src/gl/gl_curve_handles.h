// The curve points of an edited profile drawn over its outline in the
// plane z = 0: anchor squares, dashed corner-radius circles, Bezier handle
// lines and dots, and the start and end marks of open shapes. Sizes are in
// window pixels (the settings' pixelSize is a pixel in world units).
#pragma once

class InputProfile2;
class RenderSettings;
class Scene;

// Anchor squares and corner circles; without solid the points are faint
// (half alpha) and every circle dashed.
void drawCurvePoints(Scene* scene, const RenderSettings& settings, const InputProfile2* profile,
                     bool solid);
// Anchor squares, handle lines and dots (not with anchorsOnly) and the
// start and end marks; nothing with pointsOnly.
void drawCurveHandles(Scene* scene, const RenderSettings& settings, const InputProfile2* profile,
                      bool anchorsOnly);
