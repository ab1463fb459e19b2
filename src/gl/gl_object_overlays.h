// Small drawings of the scene pass: the overlay that frames a selected
// object with its transform box and shows its spring lattice, the lattice
// itself, the coloured overlay segments of the settings, and the polyline
// being drawn in the 2D view.
#pragma once

class Object;
class RenderSettings;
class Scene;

void drawObjectOverlay(Object& object, const RenderSettings& settings);
void drawSpringLattice(const RenderSettings& settings, Object& object);
void drawOverlaySegments(const RenderSettings& settings);
void drawOverlayPolyline(const RenderSettings& settings);
