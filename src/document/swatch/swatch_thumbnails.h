// Swatch thumbnails drawn with the software renderer: the thumbnail renderer
// that the application installs for the swatch kinds
// (installSwatchThumbnailRenderer).
//
// A material swatch shows the ball of the material preview scene in the
// swatch's material, a light swatch a ball lit by a copy of its light alone,
// and a lighting style the current scene. Material and light pictures are
// laid over the built-in 50 x 50 swatch backgrounds when they have that
// size; a lighting style's picture over the 0.9 grey background colour.
#pragma once

#include "render/render_settings.h"

class SceneX;
class Thumbnail;
class VividStyle;

// The settings of a swatch picture: every field at its default, the
// software renderer, an output of width x height, pixel aspect 1 and
// anti-alias level 3.
RenderSettings swatchRenderSettings(int width, int height);

// Draws the style's picture into picture (of the asked size). A style of
// another kind, a swatch without its item, or a failed render leave the
// picture as it is.
void renderSwatchThumbnail(VividStyle& style, Thumbnail& picture);

// The material preview scene ("renderBalls": the ball "ball" in the
// material "ballMtl", seen by "dflt_cam"), made on first use and kept; the
// last material swatch drawn leaves its settings in "ballMtl".
SceneX* materialPreviewScene();
// Frees the material preview scene.
void freeMaterialPreviewScene();
