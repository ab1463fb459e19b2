/*
 * Samples the picture of one layer of a material stack from the renderer's media cache, either
 * averaged over the layer's working image or as its nearest pixel, with the cache's proxy picture
 * standing in when the layer has none. The layer is the shader's whole state: setLayerIndex ties
 * it to the kind and both names, and readIndex, copyFrom and clone keep them together. evaluate
 * and naturalSize ask the cache afresh on every call, so nothing is held between calls.
 */
#include "materials/shaders/shader_layer_map.h"

#include <algorithm>
#include <cmath>

#include "materials/media_cache.h"

namespace {

// A pixel coordinate from a fraction of the picture: truncated, then kept
// inside the picture (footprints reach outside the unit square).
double clampedCoordinate(double fraction, int size) {
    // Example: size 100 and fraction 0.5 give 49.5; fraction 1.2 gives 118.8, clamped to 99. For
    // size 1 every fraction gives 0.
    double c = (size - 1) * fraction;
    if (!(c >= 0)) return 0.0;  // negative or not a number
    return std::min(c, double(size - 1));
}

}  // namespace

ShaderLayerMap::ShaderLayerMap() {
    setKind(kShaderLayerMap);
}

void ShaderLayerMap::copyFrom(const Shader& other) {
    Shader::copyFrom(other);
    // Only another layer map carries names and layer; from any other shader only the base part is
    // copied and these fields stay as they were.
    if (auto* o = dynamic_cast<const ShaderLayerMap*>(&other)) {
        displayName_ = o->displayName_;
        shortName_ = o->shortName_;
        layerIndex_ = o->layerIndex_;
    }
}

bool ShaderLayerMap::equals(const Shader& other) const {
    auto* o = dynamic_cast<const ShaderLayerMap*>(&other);
    // Names are not compared, since setLayerIndex derives them from the layer.
    return o != nullptr && equalsBase(other) && layerIndex_ == o->layerIndex_;
}

Shader* ShaderLayerMap::clone() const {
    auto* copy = new ShaderLayerMap();
    copy->copyFrom(*this);
    return copy;
}

void ShaderLayerMap::resetToDefaults() {
    setKind(kShaderLayerMap);
    displayName_ = "Layer Map";
    shortName_ = "Layer Map";
    layerIndex_ = -1;
}

void ShaderLayerMap::setLayerIndex(int layer) {
    layerIndex_ = layer;
    // Each layer gets its own kind: layer 3 gives kShaderLayerMap + 3 and the names "Layer Map 3"
    // and "Layer 3".
    setKind(kShaderLayerMap + layer);
    displayName_ = "Layer Map " + std::to_string(layer);
    shortName_ = "Layer " + std::to_string(layer);
}

ColorRGBA ShaderLayerMap::evaluate(bool grey, double uA, double vA, double uB, double vB, double,
                                   bool pointSample) const {
    ColorRGBA result(0, 0, 0, 0);
    MediaCache* cache = mediaCache();
    if (cache == nullptr) return result;
    MediaEntry* entry = cache->externalMap(layerIndex_, true);
    const MediaPicture* pointPicture = nullptr;
    if (pointSample && entry != nullptr) pointPicture = entry->image(false);
    // In area mode pointPicture is only ever the proxy, used below when the layer has no usable
    // working image.
    if (pointPicture == nullptr) pointPicture = cache->proxyLayerMapPicture();

    // Area sampling averages the working image over the pixel rectangle from (uA, vA) to (uB, vB);
    // grey mode takes channel 4 of that average with alpha 1.
    if (entry != nullptr && !pointSample) {
        const MediaPicture* working = entry->workingImage();
        if (working != nullptr && working->width() > 0 && working->height() > 0) {
            int w = working->width(), h = working->height();
            ColorRGBA average =
                working->averageRect(clampedCoordinate(uA, w), clampedCoordinate(vA, h),
                                     clampedCoordinate(uB, w), clampedCoordinate(vB, h));
            if (grey) {
                float g = working->channelValue(average, 4);
                return ColorRGBA(g, g, g, 1.0f);
            }
            average.unpremultiply();
            return average;
        }
    }
    if (pointPicture != nullptr && pointPicture->width() > 0 && pointPicture->height() > 0) {
        // The cast truncates: 49.5 reads pixel 49.
        int x = static_cast<int>(clampedCoordinate(uA, pointPicture->width()));
        int y = static_cast<int>(clampedCoordinate(vA, pointPicture->height()));
        ColorRGBA pixel;
        // A pixel that cannot be read gives transparent black.
        if (!pointPicture->getPixel(x, y, pixel)) return result;
        if (grey) {
            float g = shaderLuminance(pixel);
            return ColorRGBA(g, g, g, 1.0f);
        }
        pixel.unpremultiply();
        return pixel;
    }
    return result;
}

void ShaderLayerMap::naturalSize(int* width, int* height) const {
    *width = 0;
    *height = 0;
    MediaCache* cache = mediaCache();
    if (cache == nullptr) return;
    MediaEntry* entry = cache->externalMap(layerIndex_, false);
    const MediaPicture* picture = entry != nullptr ? entry->image(false) : nullptr;
    if (picture == nullptr) picture = cache->proxyLayerMapPicture();
    if (picture == nullptr) return;
    *width = picture->width();
    *height = picture->height();
}

int ShaderLayerMap::writeCommands(CommandIO& io) {
    Shader::writeCommands(io);
    // Only the last write's result is returned.
    return io.writeFormatted("index %d\n", layerIndex_);
}

const KeywordTable& ShaderLayerMap::keywords() {
    static const KeywordTable table(
        Shader::baseKeywords(),
        {
            {"index", keywordHandler<ShaderLayerMap, &ShaderLayerMap::readIndex>},
        });
    return table;
}

int ShaderLayerMap::readIndex(CommandIO& io) {
    int layer;
    // A bad number stops reading; a good one goes through setLayerIndex so kind and names follow.
    if (io.readSwitch(&layer) != 0) return kStreamError;
    setLayerIndex(layer);
    return kStreamOk;
}
