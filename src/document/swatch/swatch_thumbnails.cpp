#include "document/swatch/swatch_thumbnails.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "geometry/part_material_styles.h"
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
#include "services/builtin_pictures.h"
#include "services/default_scene.h"

namespace {

std::mutex previewMutex;
// The preview scenes made here, and those of the user resources in use.
std::unique_ptr<SceneX> ownBallScene;
std::unique_ptr<SceneX> ownStyleScene;
SceneX* usedBallScene = nullptr;
SceneX* usedStyleScene = nullptr;

// The background colours that lighting-style and object-style pictures are
// laid over.
const ColorRGBA kLightingStyleBackground(0.9f, 0.9f, 0.9f, 1.0f);
const ColorRGBA kObjectStyleBackground(0.902f, 0.902f, 0.902f, 1.0f);

SceneX* ballSceneLocked() {
    if (usedBallScene != nullptr) return usedBallScene;
    if (ownBallScene == nullptr) ownBallScene = buildBallPreviewScene("renderBalls", nullptr);
    return ownBallScene.get();
}

SceneX* styleSceneLocked() {
    if (usedStyleScene != nullptr) return usedStyleScene;
    if (ownStyleScene == nullptr) ownStyleScene = buildStylePreviewScene("oStyleScene", nullptr);
    return ownStyleScene.get();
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
// 255, truncated and held within a byte. Where the picture is larger than
// the image, the image's edge pixels repeat.
void copyIntoPicture(const ImageBuffer& image, Thumbnail& picture) {
    const int lastX = image.width() - 1, lastY = image.height() - 1;
    if (lastX < 0 || lastY < 0) return;
    auto toByte = [](float value) {
        return static_cast<std::uint8_t>(std::clamp(value * 255.0f, 0.0f, 255.0f));
    };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            ColorRGBA c;
            image.getPixel(std::min(x, lastX), std::min(y, lastY), c);
            std::uint8_t* pixel = picture.pixelAddress(x, y);
            pixel[0] = toByte(c.r);
            pixel[1] = toByte(c.g);
            pixel[2] = toByte(c.b);
        }
}

// The ball lit by copies of the style's own lights (visible ones), so that
// the picture shows the style whatever scene is current when it is drawn.
std::unique_ptr<ImageBuffer> renderLightingStyle(VividLightingStyle& style, int width, int height) {
    SceneX* lights = style.lightingScene();
    if (lights == nullptr) return nullptr;
    std::unique_ptr<SceneX> balls = buildBallPreviewScene("renderBalls", lights);
    if (balls == nullptr) throw std::bad_alloc();
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*balls, width, height);
    if (image != nullptr) image->compositeOverColor(kLightingStyleBackground, false);
    return image;
}

std::unique_ptr<ImageBuffer> renderLight(VividLightStyle& style, int width, int height) {
    LightX* light = style.light();
    if (light == nullptr) return nullptr;
    SceneX lights("tempLightScene");
    if (copyMemberInto(lights, *light, 2, "renderlight") == nullptr) return nullptr;
    std::unique_ptr<SceneX> balls = buildBallPreviewScene("renderBalls", &lights);
    if (balls == nullptr) throw std::bad_alloc();
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*balls, width, height);
    if (image != nullptr) layOverBuiltinBackground(*image, false);
    return image;
}

std::unique_ptr<ImageBuffer> renderMaterial(VividMaterialStyle& style, int width, int height) {
    MaterialX* held = style.material();
    if (held == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(previewMutex);
    SceneX* scene = ballSceneLocked();
    if (scene == nullptr) return nullptr;
    scene->markMembersForWrite(true, 1);
    auto* ball = dynamic_cast<MaterialX*>(scene->findMaterial("ballMtl"));
    if (ball == nullptr) ball = new MaterialX(scene, "ballMtl");
    ball->copySettingsFrom(*held);
    // Matte and shadow-catcher materials show what they do in a fixed
    // picture: a render would show nothing of them.
    if (ball->materialStyle() == kMaterialMatte)
        return std::unique_ptr<ImageBuffer>(newFixedSwatchPicture(kMattePictureId));
    if (ball->materialStyle() == kMaterialShadowCatcher)
        return std::unique_ptr<ImageBuffer>(newFixedSwatchPicture(kShadowCatcherPictureId));
    // Cartoon shading leaves out the third light; every other kind shows it,
    // so that no picture depends on the swatch drawn before it.
    if (scene->lightCount() > 2)
        scene->lightAt(2)->setVisible(ball->materialStyle() != kMaterialCartoon);
    if (ball->materialStyle() == kMaterialWireframe || ball->materialStyle() == kMaterialHiddenLine)
        ball->lineWidth = 1.0;
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*scene, width, height);
    if (image != nullptr) layOverBuiltinBackground(*image, true);
    return image;
}

// Centres the object on its local bounds, then moves it back by half its
// depth, so that its front face sits where the camera looks.
void centreStyleObject(Object& object) {
    Box3D box = object.localBounds(DetailLevel::Preview);
    if (box.minX > box.maxX) return;
    Vector3D centre((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2,
                    (box.minZ + box.maxZ) / 2);
    object.transform().setOrigin(centre);
    object.transform().setTranslate(
        Vector3D(-centre.x, -centre.y, -centre.z - 0.5 * (box.maxZ - box.minZ)));
}

constexpr char kTemporaryStyleName[] = "tempStyle";

// The sample object of the object-style preview scene in a copy of the
// style. A swatch with UseDefaultScene off, or without a style, shows the
// preview scene as it is.
std::unique_ptr<ImageBuffer> renderObjectStyle(VividObjectStyle& style, int width, int height) {
    std::lock_guard<std::mutex> lock(previewMutex);
    SceneX* scene = styleSceneLocked();
    if (scene == nullptr) return nullptr;
    SceneMember* temporary = nullptr;
    ObjectXStyle* held = style.objectStyle();
    if (style.useDefaultScene() && held != nullptr) {
        // A scene owns its members: deleting one takes it out of the scene.
        delete scene->findObjectStyle(kTemporaryStyleName);
        auto* object = dynamic_cast<ObjectX*>(scene->findObject("oStyleObject"));
        temporary = copyMemberInto(*scene, *held, 2, kTemporaryStyleName);
        if (temporary == nullptr) throw std::bad_alloc();
        if (object != nullptr) {
            object->setStyleByName(temporary->name());
            centreStyleObject(*object);
        }
    }
    std::unique_ptr<ImageBuffer> image = renderSwatchScene(*scene, width, height);
    if (image != nullptr) image->compositeOverColor(kObjectStyleBackground, false);
    if (temporary != nullptr) {
        delete temporary;
        scene->markMembersForWrite(true, 1);
    }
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
    else if (auto* lighting = dynamic_cast<VividLightingStyle*>(&style))
        image = renderLightingStyle(*lighting, width, height);
    else if (auto* object = dynamic_cast<VividObjectStyle*>(&style))
        image = renderObjectStyle(*object, width, height);
    if (image != nullptr) copyIntoPicture(*image, picture);
}

SceneX* materialPreviewScene() {
    std::lock_guard<std::mutex> lock(previewMutex);
    return ballSceneLocked();
}

SceneX* objectStylePreviewScene() {
    std::lock_guard<std::mutex> lock(previewMutex);
    return styleSceneLocked();
}

void useSwatchPreviewScenes(SceneX* ballScene, SceneX* styleScene) {
    std::lock_guard<std::mutex> lock(previewMutex);
    usedBallScene = ballScene;
    usedStyleScene = styleScene;
}

void forgetSwatchPreviewScenes(SceneX* ballScene, SceneX* styleScene) {
    std::lock_guard<std::mutex> lock(previewMutex);
    if (ballScene != nullptr && usedBallScene == ballScene) usedBallScene = nullptr;
    if (styleScene != nullptr && usedStyleScene == styleScene) usedStyleScene = nullptr;
}

void freeMaterialPreviewScene() {
    std::lock_guard<std::mutex> lock(previewMutex);
    ownBallScene.reset();
    ownStyleScene.reset();
}

ImageBuffer* newFixedSwatchPicture(int id) {
    const std::uint8_t* levels = id == kMattePictureId           ? kMattePicturePixels
                                 : id == kShadowCatcherPictureId ? kShadowCatcherPicturePixels
                                                                 : nullptr;
    if (levels == nullptr) return nullptr;
    const int size = kFixedSwatchPictureSize;
    auto* image = new ImageBuffer(size, size, PixelType::Float);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            float grey = levels[row * size + column] / 255.0f;
            image->setPixel(column, row, ColorRGBA(grey, grey, grey, 1.0f));
        }
    return image;
}
