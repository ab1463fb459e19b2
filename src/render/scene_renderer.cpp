#include "render/scene_renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "render/image/image_buffer.h"
#include "render/render_settings.h"
#include "render/scene/light.h"
#include "render/software/shadow_map.h"
#include "render/software/software_renderer.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"

namespace {

std::atomic<bool> gRayTracedShadows{false};
std::atomic<int> gShadowRays{36};

constexpr double kPixelAspects[10] = {1.0, 0.9, 1.2, 1.07, 1.42, 1.33, 1.5, 2.0, 0.95, 1.9};
constexpr double kSoftnesses[4] = {0.0, 0.6, 1.0, 1.5};

}  // namespace

void VividSceneRenderer::setPixelAspectCode(int code) {
    if (code < 1 || code > 10) code = 1;
    pixelAspectCode_ = code;
    pixelAspect_ = kPixelAspects[code - 1];
}

void VividSceneRenderer::setAntiAliasCode(int code) {
    if (code < 1 || code > 17) code = 1;
    antiAliasCode_ = code;
    if (code == 1) {
        antiAliasLevel_ = 1;
        antiAliasSoftness_ = 0.0;
        return;
    }
    antiAliasLevel_ = 2 + (code - 2) / 4;
    antiAliasSoftness_ = kSoftnesses[(code - 2) % 4];
}

void VividSceneRenderer::setOutputSize(double width, double height) {
    outputWidth = workingWidth = width;
    outputHeight = workingHeight = height;
}

void VividSceneRenderer::setShadows(bool on) {
    shadows = on;
    setRenderShadowsEnabled(on);
}

void VividSceneRenderer::setTransparentShadows(bool on) {
    transparentShadows = on;
    setShadowsHaveTransparency(on);
}

void VividSceneRenderer::setRayTracedShadows(bool on) {
    rayTracedShadows = on;
    gRayTracedShadows = on;
}

void VividSceneRenderer::setShadowRayCount(int count) {
    shadowRays = count;
    gShadowRays = count;
}

void VividSceneRenderer::presetFinalOutput(RenderSettings& settings, SceneX*, int width, int height,
                                           double pixelAspect) const {
    settings.rendererKind = 1;
    settings.width = settings.outputWidth = width;
    settings.height = settings.outputHeight = height;
    settings.pixelAspect = pixelAspect;
    settings.antiAlias = antiAliasLevel_;
    settings.motionBlurSamples = motionBlurSamples;
    settings.shutter = shutter;
    settings.renderShadows = shadows;
    settings.shadowTransparency = transparentShadows;
    settings.shadowMapSize = shadowMapSize;
    settings.backgroundColor =
        ColorRGBA(backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
    settings.finalRender = true;
    settings.showBusyCursor = false;
}

void VividSceneRenderer::presetFinalFrame(RenderSettings& settings, SceneX* scene, int width,
                                          int height) const {
    presetFinalOutput(settings, scene, width, height, 1.0);
}

double pixelsPerUnit(int unit, double resolution) {
    switch (unit) {
        case kUnitPoints:
            return resolution / 72.0;
        case kUnitInches:
            return resolution;
        case kUnitMillimetres:
            return resolution / 25.4;
        default:
            return 1.0;
    }
}

void convertSizeUnits(int fromUnit, int toUnit, double resolution, double& width, double& height,
                      double& pixelWidth, double& pixelHeight) {
    if (fromUnit == toUnit) {
        pixelWidth = width;
        pixelHeight = height;
        return;
    }
    const double from = pixelsPerUnit(fromUnit, resolution);
    const double to = pixelsPerUnit(toUnit, resolution);
    pixelWidth = width * from;
    pixelHeight = height * from;
    width = to > 0.0 ? std::max(1.0, pixelWidth / to) : 1.0;
    height = to > 0.0 ? std::max(1.0, pixelHeight / to) : 1.0;
}

std::unique_ptr<ImageBuffer> VividSceneRenderer::render(SceneX* scene, RenderSettings& settings,
                                                        double* elapsedMs) const {
    const auto start = std::chrono::steady_clock::now();
    const int width = static_cast<int>(settings.width);
    const int height = static_cast<int>(settings.height);
    if (scene == nullptr || width <= 0 || height <= 0) return nullptr;
    auto image = std::make_unique<ImageBuffer>(width, height, PixelType::Float);
    const int result = renderSceneFrame(image.get(), scene, &settings);
    if (elapsedMs != nullptr)
        *elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    if (reportRenderProgress(0, 0) != 0) throw RenderCancelled();
    if (result != 0) return nullptr;
    return image;
}

bool rayTracedShadowsEnabled() {
    return gRayTracedShadows;
}
int shadowRayCount() {
    return gShadowRays;
}

namespace {

// What every view preset sets: OpenGL at the view's size, no sub-pixel
// offset.
void presetView(RenderSettings& s, int width, int height) {
    s.rendererKind = 2;
    s.width = width;
    s.height = height;
    s.subPixelX = s.subPixelY = 0.0;
}

}  // namespace

void VividSceneRenderer::presetViewFull(RenderSettings& s, Scene*, int width, int height) const {
    presetView(s, width, height);
    s.renderLevel = false;
    s.antiAlias = 1;
    s.motionBlurSamples = 1;
    s.dofSamples = 1;
    s.fieldOrder = 4;
}

void VividSceneRenderer::presetLightingViewer(RenderSettings& s, Scene* scene, int width,
                                              int height) const {
    presetViewFull(s, scene, width, height);
    s.backgroundColor = ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f};
}

void VividSceneRenderer::presetViewDraft(RenderSettings& s, Scene* scene, int width,
                                         int height) const {
    presetViewFull(s, scene, width, height);
    s.showActionSafe = s.showTitleSafe = false;
    s.showThirdLine = s.showTwoThirdsLine = false;
    s.showTwelfthsGrid = s.showCenterCut = false;
}

void VividSceneRenderer::presetProfileViewer(RenderSettings& s, Scene* scene, int width,
                                             int height) const {
    presetViewDraft(s, scene, width, height);
    s.outputWidth = width;
    s.outputHeight = height;
}

void VividSceneRenderer::presetViewRenderTest(RenderSettings& s, Scene*, int width, int height,
                                              bool) const {
    presetView(s, width, height);
    s.renderLevel = true;
    s.antiAlias = antiAliasLevel_;
    s.motionBlurSamples = motionBlurSamples;
    s.shutter = shutter;
}

void VividSceneRenderer::presetSwatch(RenderSettings& s, Scene*, int width, int height) const {
    s.setDefaults();
    s.rendererKind = 1;
    s.renderLevel = true;
    s.antiAlias = 3;
    s.width = s.outputWidth = width;
    s.height = s.outputHeight = height;
    s.pixelAspect = 1.0;
    s.compositeOverBackground = false;
    s.finalRender = true;
}

void VividSceneRenderer::presetDirectionBall(RenderSettings& s, Scene* scene, int width,
                                             int height) const {
    presetSwatch(s, scene, width, height);
    s.showRenderProgress = false;
}
