#include "document/swatch/swatch_thumbnails.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/image/image_buffer.h"
#include "render/scene/light.h"
#include "render/software/software_renderer.h"
#include "scene/files/member_copy.h"
#include "scene/model/dag_node.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "services/builtin_images.h"
#include "services/default_scene.h"

namespace {

std::mutex previewMutex;
std::unique_ptr<SceneX> previewScene;

// The background colour that a lighting style's picture is laid over.
const ColorRGBA kSwatchBackground(0.9f, 0.9f, 0.9f, 1.0f);

SceneX* materialPreviewSceneLocked() {
    if (previewScene == nullptr) previewScene = buildBallPreviewScene("renderBalls", nullptr);
    return previewScene.get();
}

// Renders scene into a new float image of the settings' size; null when the
// render failed (no camera, cancelled).
std::unique_ptr<ImageBuffer> renderSwatchScene(SceneX& scene, int width, int height) {
    RenderSettings settings = swatchRenderSettings(width, height);
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    if (renderSceneFrame(image.get(), &scene, &settings) != 0) return nullptr;
    return image;
}

// Lays the (premultiplied) image over the built-in background of that kind;
// a background of another size leaves the image as it is.
void layOverBuiltinBackground(ImageBuffer& image, bool material) {
    ImageBuffer* materialBackground = nullptr;
    ImageBuffer* lightBackground = nullptr;
    builtinImages(&materialBackground, &lightBackground);
    image.compositeOver(material ? materialBackground : lightBackground, false, true);
}

// Copies the image into the picture, row i to row i; each channel scaled by
// 255, truncated and held within a byte.
void copyIntoPicture(const ImageBuffer& image, Thumbnail& picture) {
    const int width = std::min(picture.width(), image.width());
    const int height = std::min(picture.height(), image.height());
    auto toByte = [](float value) {
        return static_cast<std::uint8_t>(std::clamp(value * 255.0f, 0.0f, 255.0f));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ColorRGBA c;
            image.getPixel(x, y, c);
            std::uint8_t* pixel = picture.pixelAddress(x, y);
            pixel[0] = toByte(c.r);
            pixel[1] = toByte(c.g);
            pixel[2] = toByte(c.b);
        }
}

std::unique_ptr<ImageBuffer> renderLightingStyle(int width, int height) {
    SceneX* scene = currentScene();
    if (scene == nullptr) return nullptr;
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*scene, width, height);
    if (image != nullptr) image->compositeOverColor(kSwatchBackground, false);
    return image;
}

std::unique_ptr<ImageBuffer> renderLight(VividLightStyle& style, int width, int height) {
    LightX* light = style.light();
    if (light == nullptr) return nullptr;
    SceneX lights("tempLightScene");
    if (copyMemberInto(lights, *light, 2, "renderlight") == nullptr) return nullptr;
    std::unique_ptr<SceneX> balls = buildBallPreviewScene("renderBalls", &lights);
    if (balls == nullptr) return nullptr;
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*balls, width, height);
    if (image != nullptr) layOverBuiltinBackground(*image, false);
    return image;
}

std::unique_ptr<ImageBuffer> renderMaterial(VividMaterialStyle& style, int width, int height) {
    MaterialX* held = style.material();
    if (held == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(previewMutex);
    SceneX* scene = materialPreviewSceneLocked();
    if (scene == nullptr) return nullptr;
    scene->markMembersForWrite(true, 1);
    auto* ball = dynamic_cast<MaterialX*>(scene->findMaterial("ballMtl"));
    if (ball == nullptr) ball = new MaterialX(scene, "ballMtl");
    ball->copySettingsFrom(*held);
    // Cartoon shading leaves out the third light and the shaded styles bring
    // it back; the line styles (and matte and shadow-catcher materials, drawn
    // like the others here) keep it as the last swatch left it.
    DAGNode* third = scene->lightCount() > 2 ? scene->lightAt(2) : nullptr;
    switch (ball->materialStyle()) {
        case kMaterialCartoon:
            if (third != nullptr) third->setVisible(false);
            break;
        case kMaterialWireframe:
        case kMaterialHiddenLine:
            ball->lineWidth = 1.0;
            break;
        case kMaterialStandard:
        case kMaterialAbsolute:
        case kMaterialFresnel:
            if (third != nullptr) third->setVisible(true);
            break;
        default:
            break;
    }
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*scene, width, height);
    if (image != nullptr) layOverBuiltinBackground(*image, true);
    return image;
}

}  // namespace

RenderSettings swatchRenderSettings(int width, int height) {
    RenderSettings settings;
    settings.rendererKind = 1;
    settings.width = settings.outputWidth = width;
    settings.height = settings.outputHeight = height;
    settings.pixelAspect = 1.0;
    settings.antiAlias = 3;
    return settings;
}

void renderSwatchThumbnail(VividStyle& style, Thumbnail& picture) {
    const int width = picture.width(), height = picture.height();
    if (picture.empty() || width <= 0 || height <= 0) return;
    std::unique_ptr<ImageBuffer> image;
    if (auto* material = dynamic_cast<VividMaterialStyle*>(&style))
        image = renderMaterial(*material, width, height);
    else if (auto* light = dynamic_cast<VividLightStyle*>(&style))
        image = renderLight(*light, width, height);
    else if (dynamic_cast<VividLightingStyle*>(&style) != nullptr)
        image = renderLightingStyle(width, height);
    if (image != nullptr) copyIntoPicture(*image, picture);
}

SceneX* materialPreviewScene() {
    std::lock_guard<std::mutex> lock(previewMutex);
    return materialPreviewSceneLocked();
}

void freeMaterialPreviewScene() {
    std::lock_guard<std::mutex> lock(previewMutex);
    previewScene.reset();
}
