/*
 * Sets fixed-function GL colour, lighting material and texture state for one material-stack layer
 * of an object. prepareMaterialTextures keeps the material's colour and reflection textures in the
 * shared texture cache current: it releases stale ones and bakes new ones at limited sizes, or
 * builds a 1D ramp for cartoon materials. Each texture is owned by its material through setOwner.
 * applyMaterialColor prepares the textures and then sets the lit or unlit colour.
 * bindMaterialTexture binds the colour texture, and applyMaterialState chains both while recording
 * in the context whether a reflection pass is needed. applyReflectionState binds the reflection
 * texture for that pass.
 */
#include "gl/gl_material_state.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gl/gl_api.h"
#include "gl/gl_draw_order.h"
#include "gl/gl_textures.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "materials/media_cache.h"
#include "render/image/image_buffer.h"
#include "render/image/texture_cache.h"
#include "render/render_settings.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"

namespace {

// This file-wide switch is read by bindMaterialTexture: true gives trilinear mipmapped filtering
// and false gives nearest filtering.
bool highQualityTextures = true;

// When the media cache is not a TextureCache this is nullptr, and prepareMaterialTextures then
// does nothing.
TextureCache* textureCache() {
    return dynamic_cast<TextureCache*>(mediaCache());
}

CachedTexture* cached(MediaEntry* entry) {
    return dynamic_cast<CachedTexture*>(entry);
}

// Whether an existing texture must go: stale, animated and made for
// another time, or empty.
bool outOfDate(MediaEntry* entry, bool stale) {
    // An entry that is not a CachedTexture counts as out of date. An animated one is out of date
    // when its load time differs from the current media time by more than 0.001.
    if (entry == nullptr) return false;
    if (stale) return true;
    CachedTexture* texture = cached(entry);
    if (texture == nullptr) return true;
    if (texture->isAnimated() && std::fabs(texture->loadedTime() - mediaCurrentTime()) > 0.001)
        return true;
    return texture->texture() == 0 && !texture->hasImage() && texture->name().empty() &&
           texture->pictureWidth() <= 0;
}

// A size limited by the material's texture size: the smaller of the two,
// then 8 for 7 or less and 2048 above 2047.
int limitedSide(int natural, int limit) {
    // Natural 1000 with limit 256 gives 256, natural 4 gives 8, and natural 4000 with limit 4096
    // gives 2048.
    int side = std::min(natural, limit);
    if (side <= 7) return 8;
    if (side > 2047) return 2048;
    return side;
}

// Bakes the layer's channel (kind 0 colour, 4 reflectivity) at a size into
// a cached texture owned by the material.
CachedTexture* bake(TextureCache& cache, const MaterialStackItem& layer, MaterialX& material,
                    int width, int height, int kind) {
    BakedTexture baked = layer.bakeTexture(width, height, kind);
    // A failed bake returns nullptr, so the material keeps no texture and the bake is tried again
    // on the next call.
    if (baked.width <= 0 || baked.height <= 0) return nullptr;
    auto image = std::make_unique<ImageBuffer>(baked.width, baked.height, PixelType::Float,
                                               baked.pixels.data());
    image->setHasTransparency(baked.hasAlpha);
    auto entry = std::make_unique<CachedTexture>(cache, std::move(image), material.name(),
                                                 material.hasAnimatedMedia(), true);
    entry->setOwner(&material);
    // The raw pointer is taken before the unique_ptr is moved into the cache, which then holds the
    // entry.
    CachedTexture* raw = entry.get();
    cache.add(std::move(entry));
    return raw;
}

void releaseEntry(TextureCache* cache, MediaEntry* entry) {
    if (entry != nullptr && cache != nullptr) cache->releaseOwner(entry);
}

// (1 - t) x o, the alpha of the material's colour.
float layerAlpha(const MaterialX& material, double opacity) {
    // A transparency of 0.25 with an opacity of 0.8 gives 0.75 × 0.8 = 0.6.
    return static_cast<float>((1.0 - material.getTransparencyAmount()) * opacity);
}

}  // namespace

bool highQualityGLTextures() {
    return highQualityTextures;
}

void setHighQualityGLTextures(bool on) {
    highQualityTextures = on;
}

void prepareMaterialTextures(const MaterialStackItem& layer) {
    auto* material = dynamic_cast<MaterialX*>(layer.material());
    TextureCache* cache = textureCache();
    if (material == nullptr || cache == nullptr) return;
    int style = material->materialStyle();

    // With the stale flag set, outOfDate is true whenever a texture exists, so the else branch is
    // reached only with no texture. The stale flags are never cleared here.
    if (outOfDate(material->colorTexture(), material->colorTextureStale)) {
        releaseEntry(cache, material->colorTexture());
        material->setColorTexture(nullptr);
    } else if (material->colorTextureStale) {
        material->setColorTexture(nullptr);
    }
    if (material->colorTexture() == nullptr) {
        if (style == kMaterialStandard || style == kMaterialAbsolute || style == kMaterialFresnel) {
            int w = 0, h = 0;
            material->naturalTextureSize(&w, &h, 0);
            // Without a size limit, each side is clamped to 8..512: 300 × 1000 becomes 300 × 512,
            // and 4 becomes 8.
            if (material->shaderTextureWidth < 1) {
                w = w > 511 ? 512 : std::max(w, 8);
                h = h > 511 ? 512 : std::max(h, 8);
            } else {
                w = limitedSide(w, material->shaderTextureWidth);
                h = limitedSide(h, material->shaderTextureHeight);
            }
            material->setColorTexture(bake(*cache, layer, *material, w, h, 0));
        } else if (style == kMaterialCartoon) {
            // A 64-entry RGB ramp from the base colour is uploaded as a 1D texture. Nearest
            // filtering keeps neighbouring entries from blending.
            float ramp[64 * 3];
            buildCartoonRamp(material->getBaseColor(), 64, ramp);
            GLuint name = 0;
            genTexturesCounted(1, &name);
            glBindTexture(GL_TEXTURE_1D, name);
            glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexImage1D(GL_TEXTURE_1D, 0, 3, 64, 0, GL_RGB, GL_FLOAT, ramp);
            auto entry = std::make_unique<CachedTexture>(*cache, name, 64, 1, false, true);
            entry->setOwner(material);
            material->setColorTexture(entry.get());
            cache->add(std::move(entry));
        }
    }

    if (outOfDate(material->reflectionTexture(), material->reflectionTextureStale)) {
        releaseEntry(cache, material->reflectionTexture());
        material->setReflectionTexture(nullptr);
    }
    // Only standard, cartoon and fresnel materials keep a reflection texture. Any other style
    // releases one it still has.
    bool reflects =
        style == kMaterialStandard || style == kMaterialCartoon || style == kMaterialFresnel;
    if (!reflects) {
        releaseEntry(cache, material->reflectionTexture());
        material->setReflectionTexture(nullptr);
        return;
    }
    if (material->reflectionTexture() != nullptr) return;
    int w = 0, h = 0;
    material->naturalTextureSize(&w, &h, 4);
    // A zero width means nothing is baked, and the bake is retried on the next call.
    if (w == 0) return;
    // The material's limit applies only with a nonzero height and a set limit. Both sides are then
    // clamped to 8..2048 in any case: 5000 × 100 with no limit becomes 2048 × 100.
    if (h != 0 && material->shaderTextureWidth > 0) {
        w = limitedSide(w, material->shaderTextureWidth);
        h = limitedSide(h, material->shaderTextureHeight);
    }
    if (w == 0 || h == 0) return;
    w = std::clamp(w, 8, 2048);
    h = std::clamp(h, 8, 2048);
    material->setReflectionTexture(bake(*cache, layer, *material, w, h, 4));
}

void applyMaterialColor(Object& object, const MaterialStackItem& layer, const ColorRGBA* ambient,
                        const RenderSettings& settings) {
    auto* material = dynamic_cast<MaterialX*>(layer.material());
    if (material == nullptr) return;
    prepareMaterialTextures(layer);
    int style = material->materialStyle();
    double opacity = drawingOpacity(object, settings);
    float alpha = layerAlpha(*material, opacity);
    ColorRGBA base = material->getBaseColor();
    // The lit path needs 3D drawing, a material that responds to lighting, and a style other than
    // absolute, matte, shadow catcher or cartoon. Everything else is drawn unlit with glColor.
    bool lit = material->respondToLighting && style != kMaterialAbsolute && style != kMaterialMatte;
    if (!settings.drawing2D && lit && style != kMaterialShadowCatcher &&
        style != kMaterialCartoon) {
        glEnable(GL_LIGHTING);
        // The ambient term carries the layer alpha even when no ambient colour is given.
        GLfloat ambientTerm[4] = {0, 0, 0, alpha};
        if (ambient != nullptr) {
            ambientTerm[0] = ambient->r;
            ambientTerm[1] = ambient->g;
            ambientTerm[2] = ambient->b;
        }
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientTerm);
        GLfloat diffuse[4] = {1, 1, 1, 1};
        // Wireframe and hidden-line materials take their diffuse from the base colour
        // premultiplied by base.a. Other lit styles use white, presumably for the bound texture to
        // colour.
        if (style == kMaterialWireframe || style == kMaterialHiddenLine) {
            diffuse[0] = base.r * base.a;
            diffuse[1] = base.g * base.a;
            diffuse[2] = base.b * base.a;
            diffuse[3] = alpha;
        }
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        double sharpness = 0, brightness = 0;
        material->getSpecular(&sharpness, &brightness);
        float b = static_cast<float>(brightness);
        const GLfloat specular[4] = {b, b, b, b};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        // The sharpness is clamped to 0..128, the range GL accepts for shininess.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                    static_cast<float>(std::clamp(sharpness, 0.0, 128.0)));
        return;
    }
    glDisable(GL_LIGHTING);
    const GLfloat black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    if (style == kMaterialMatte) {
        glColor4f(1, 1, 1, 1);
    } else if (style == kMaterialShadowCatcher) {
        glColor4f(0, 0, 0, 1);
    } else if (style == kMaterialWireframe || style == kMaterialHiddenLine) {
        glColor4f(base.r, base.g, base.b, alpha);
    } else if (style == kMaterialCartoon || settings.shadingMode == 2) {
        glColor4f(base.a, base.a, base.a, alpha);
    } else {
        glColor4f(base.r * base.a, base.g * base.a, base.b * base.a, static_cast<float>(opacity));
    }
}

bool bindMaterialTexture(Object& object, const MaterialStackItem& layer,
                         const RenderSettings& settings) {
    auto* material = dynamic_cast<MaterialX*>(layer.material());
    int style = material != nullptr ? material->materialStyle() : -1;
    // A texture is bound only in shading mode 2, or for a cartoon material in any mode but 0.
    // Otherwise texturing is turned off. A missing texture or a bind that gives 0 returns false
    // without turning texturing off.
    if (material == nullptr ||
        !(settings.shadingMode == 2 || (style == kMaterialCartoon && settings.shadingMode != 0))) {
        disableTexturing();
        return false;
    }
    CachedTexture* texture = cached(material->colorTexture());
    if (texture == nullptr) return false;
    GLuint name = texture->bind();
    if (name == 0) return false;
    double opacity = drawingOpacity(object, settings);
    if (style == kMaterialCartoon) {
        // Cartoon shading uses the 1D ramp: a white colour with the layer alpha, and nearest
        // filtering so the bands stay hard.
        setTextureTarget(1);
        float alpha = layerAlpha(*material, opacity);
        glColor4f(1, 1, 1, alpha);
        glBindTexture(GL_TEXTURE_1D, name);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const GLfloat diffuse[4] = {1, 1, 1, alpha};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        return true;
    }
    setTextureTarget(2);
    glColor4f(1, 1, 1, static_cast<float>(opacity));
    glBindTexture(GL_TEXTURE_2D, name);
    bool smooth = highQualityGLTextures();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLfloat diffuse[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    // Each tiling style picks its wrap mode; any other style clamps to the edge.
    GLint wrap = GL_CLAMP_TO_EDGE;
    if (layer.tilingStyle == kTilingRepeat) wrap = GL_REPEAT;
    if (layer.tilingStyle == kTilingMirror) wrap = GL_MIRRORED_REPEAT;
    if (layer.tilingStyle == kTilingNoneClip) wrap = GL_CLAMP_TO_BORDER;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return true;
}

bool applyMaterialState(Object& object, const MaterialStackItem& layer,
                        MaterialCallbackContext& context) {
    applyMaterialColor(object, layer, context.ambient, *context.settings);
    bindMaterialTexture(object, layer, *context.settings);
    auto* material = dynamic_cast<MaterialX*>(layer.material());
    // reflectionNeeded is only ever set here while it is false, so once one layer needs reflection
    // it stays true for the rest of the context. The result of bindMaterialTexture is not used,
    // and this always returns true.
    if (!context.reflectionNeeded && material != nullptr && context.settings->shadingMode == 2) {
        int style = material->materialStyle();
        MaterialChannel* reflectivity = material->channel(MaterialX::kReflectivity);
        context.reflectionNeeded = style != kMaterialAbsolute && style != kMaterialMatte &&
                                   style != kMaterialShadowCatcher && reflectivity != nullptr &&
                                   !reflectivity->isEmpty();
    }
    return true;
}

bool applyReflectionState(Object& object, const MaterialStackItem& layer,
                          MaterialCallbackContext& context) {
    auto* material = dynamic_cast<MaterialX*>(layer.material());
    CachedTexture* texture = material != nullptr ? cached(material->reflectionTexture()) : nullptr;
    // Returns false only when there is no reflection texture. A bind that gives 0 still returns
    // true but changes no GL state.
    if (texture == nullptr) return false;
    GLuint name = texture->bind();
    if (name != 0) {
        setTextureTarget(2);
        // All four channels get the reflectivity times the opacity: 0.5 × 0.8 gives 0.4.
        float k = static_cast<float>(material->getReflectivityAmount() *
                                     drawingOpacity(object, *context.settings));
        glColor4f(k, k, k, k);
        glBindTexture(GL_TEXTURE_2D, name);
    }
    return true;
}

bool acceptMaterial(Object&, const MaterialStackItem&, MaterialCallbackContext&) {
    return true;
}

void drawElementsOfKind(int kind, int count, unsigned indexType, const void* indices) {
    // Kind 0 draws a filled polygon; any other kind draws an outline loop.
    glDrawElements(kind == 0 ? GL_POLYGON : GL_LINE_LOOP, count, indexType, indices);
}
