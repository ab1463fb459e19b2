// Drawings of the bevel and profile editors: a bevel profile's flattened
// outline placed for the side it stands for, and the grid, region lines
// and labels of the profile-edit view.
#pragma once

class Camera;
class Profile;
class Scene;
class RenderSettings;

// Part code bits: 2 unchanged (hole side), 16 shifted left by 33 (long
// extrusion), neither mirrored about x = -16.5 (perimeter side); 4 full
// colour, else half; 8 dashed.
constexpr int kBevelPartUnchanged = 2;
constexpr int kBevelPartFullColour = 4;
constexpr int kBevelPartDashed = 8;
constexpr int kBevelPartShifted = 16;

void drawBevelProfileOutline(Profile* profile, double margin, int partCode,
                             const RenderSettings& settings);
// The profile-edit guides; the ordinary orthographic grid while no second
// profile is shown.
void drawProfileEditGuides(Scene* scene, const RenderSettings& settings, Camera& camera);
