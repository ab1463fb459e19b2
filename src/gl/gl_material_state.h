// A material layer in OpenGL for the mesh drawing: the fixed-function
// material or flat colour, the colour texture (a 2D bake of the colour
// channel, or a 1D ramp for cartoon materials) and the reflection texture.
// Textures are baked from the material, kept in the texture cache and
// rebuilt when the material marks them stale or animated media move on.
#pragma once

#include "core/color.h"

class MaterialStackItem;
class Object;
class RenderSettings;

// What the mesh drawing hands the material callbacks.
struct MaterialCallbackContext {
    const RenderSettings* settings = nullptr;
    // The sum of the scene's ambient lights, null when it has none.
    const ColorRGBA* ambient = nullptr;
    // Set by a callback when a material asks for the reflection pass.
    bool reflectionNeeded = false;
};

// A material callback: sets up the layer and says whether its groups are
// drawn.
using MaterialCallback = bool (*)(Object& object, const MaterialStackItem& layer,
                                  MaterialCallbackContext& context);

// The HighQualityGLTextures preference: mipmapped linear filtering of
// material textures (on), else nearest.
bool highQualityGLTextures();
void setHighQualityGLTextures(bool on);

// Brings the colour and reflection textures of the layer's material up to
// date.
void prepareMaterialTextures(const MaterialStackItem& layer);
// The GL material (lit) or flat colour (unlit) of the layer.
void applyMaterialColor(Object& object, const MaterialStackItem& layer, const ColorRGBA* ambient,
                        const RenderSettings& settings);
// Binds the layer's colour texture when the shading shows it; false (every
// texture target off) otherwise.
bool bindMaterialTexture(Object& object, const MaterialStackItem& layer,
                         const RenderSettings& settings);

// The callbacks: colour passes, reflection pass, depth pass.
bool applyMaterialState(Object& object, const MaterialStackItem& layer,
                        MaterialCallbackContext& context);
bool applyReflectionState(Object& object, const MaterialStackItem& layer,
                          MaterialCallbackContext& context);
bool acceptMaterial(Object& object, const MaterialStackItem& layer,
                    MaterialCallbackContext& context);

// glDrawElements with GL_POLYGON for kind 0 and GL_LINE_LOOP for kind 1.
void drawElementsOfKind(int kind, int count, unsigned indexType, const void* indices);
