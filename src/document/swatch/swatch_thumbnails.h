// Swatch thumbnails drawn with the software renderer: the thumbnail renderer
// that the application installs for the swatch kinds
// (installSwatchThumbnailRenderer).
//
// A material swatch shows the ball of the material preview scene in the
// swatch's material (a matte or shadow-catcher material a fixed picture), a
// light swatch a ball lit by a copy of its light alone, a lighting style the
// ball lit by copies of the style's own lights, and an object style the
// sample object of the object-style preview scene in a copy of the style.
// Material and light pictures are laid over the built-in 50 x 50 swatch
// backgrounds when they have that size; lighting-style and object-style
// pictures over a light grey.
#pragma once

#include "render/render_settings.h"

class ImageBuffer;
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
// material "ballMtl", seen by "dflt_cam"): the one in use (see
// useSwatchPreviewScenes), else one made on first use and kept. The last
// material swatch drawn leaves its settings in "ballMtl".
SceneX* materialPreviewScene();
// The object-style preview scene ("oStyleScene" with the object
// "oStyleObject"), in use or made on first use like the material one.
SceneX* objectStylePreviewScene();
// Draws with these preview scenes (owned by the caller, the user
// resources) from now on; null for either goes back to the scene made here.
void useSwatchPreviewScenes(SceneX* ballScene, SceneX* styleScene);
// Stops drawing with these scenes when they are the ones in use (their
// owner is going away).
void forgetSwatchPreviewScenes(SceneX* ballScene, SceneX* styleScene);
// Frees the preview scenes made here.
void freeMaterialPreviewScene();

// The fixed pictures that matte (1150) and shadow-catcher (1151) material
// swatches show instead of a render, as a new float image; null for another
// number.
ImageBuffer* newFixedSwatchPicture(int id);
constexpr int kMattePictureId = 1150;
constexpr int kShadowCatcherPictureId = 1151;
