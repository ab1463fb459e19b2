/*
 * Holds the settings side of VividSceneRenderer: it maps pixel aspects and anti-alias settings to
 * and from numbered codes, converts output sizes between units, and keeps the shadow switches in
 * step with process-wide copies. It also fills a caller's RenderSettings for each kind of picture.
 * The presets build on each other, so their order matters. presetViewer resets everything through
 * setDefaults and must come first, a view preset then sets the geometry and sampling, and the
 * caller's own overrides such as the background colour come last.
 */
#include "render/scene_renderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "render/image/image_buffer.h"
#include "render/render_services.h"
#include "render/render_settings.h"
#include "render/scene/light.h"
#include "render/software/shadow_map.h"
#include "render/software/software_renderer.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"

namespace {

// These are the values that rayTracedShadowsEnabled and shadowRayCount read. Their starting values
// match the member defaults of false and 36.
std::atomic<bool> gRayTracedShadows{false};
std::atomic<int> gShadowRays{36};

// Code n is entry n - 1. pixelAspectCode returns the first entry within tolerance, so the order of
// the entries decides which code a value gets.
constexpr double kPixelAspects[10] = {1.0, 0.9, 1.2, 1.07, 1.42, 1.33, 1.5, 2.0, 0.95, 1.9};
constexpr double kSoftnesses[4] = {0.0, 0.6, 1.0, 1.5};
// How near a value must lie to a table's to take its code.
constexpr double kCodeTolerance = 0.01;

}  // namespace

VividSceneRenderer::VividSceneRenderer() = default;

VividSceneRenderer::~VividSceneRenderer() {
    deleteGLRenderer();
}

void VividSceneRenderer::setPixelAspectCode(int code) {
    // An out-of-range code leaves the current aspect untouched. setAntiAliasCode instead resets to
    // level 1.
    if (code < 1 || code > 10) return;
    pixelAspect_ = kPixelAspects[code - 1];
}

int VividSceneRenderer::pixelAspectCode() const {
    // For example, an aspect of 1.335 lies within 0.01 of 1.33, so it gives code 6. An aspect near
    // no entry falls through to code 1, the same code as 1.0.
    for (int i = 0; i < 10; ++i)
        if (std::fabs(pixelAspect_ - kPixelAspects[i]) <= kCodeTolerance) return i + 1;
    return 1;
}

int VividSceneRenderer::antiAliasCode() const {
    if (antiAliasLevel_ < 2 || antiAliasLevel_ > 5) return 1;
    for (int i = 0; i < 4; ++i)
        if (std::fabs(antiAliasSoftness_ - kSoftnesses[i]) <= kCodeTolerance)
            return 2 + 4 * (antiAliasLevel_ - 2) + i;
    return 1;
}

void VividSceneRenderer::setAntiAliasCode(int code) {
    if (code < 2 || code > 17) {
        antiAliasLevel_ = 1;
        antiAliasSoftness_ = 0.0;
        return;
    }
    // This inverts antiAliasCode. Code 8 gives level 2 + 6 / 4 = 3 and softness index 6 % 4 = 2,
    // which is 1.0.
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

// Copies the document's quality settings, then fixes the fields a final render needs. The scene
// argument is not read.
void VividSceneRenderer::presetFinalOutput(RenderSettings& settings, SceneX*, int width, int height,
                                           double pixelAspect) const {
    // The document's own settings first, as a copy of them would carry.
    settings.rendererKind = rendererKind;
    settings.fieldOrder = renderFields;
    settings.antiAlias = antiAliasLevel_;
    settings.antiAliasSoftness = antiAliasSoftness_;
    settings.motionBlurSamples = motionBlurSamples;
    settings.shutter = shutter;
    settings.renderShadows = shadows;
    settings.shadowTransparency = transparentShadows;
    settings.shadowMapSize = shadowMapSize;
    settings.backgroundColor =
        ColorRGBA(backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
    settings.compositeOverBackground = noAlphaMask;
    settings.backgroundFromMap = useBackgroundMedia;
    settings.width = settings.outputWidth = width;
    settings.height = settings.outputHeight = height;
    // Final output: render-level geometry, no view overlays.
    settings.renderLevel = true;
    settings.pixelAspect = pixelAspect;
    settings.subPixelX = settings.subPixelY = 0.0;
    settings.showRenderProgress = true;
    settings.smoothTextures = true;
    settings.glRenderMode = 2;
    settings.checkerBackground = false;
    // Only renderer kind 2 clears to transparent black. Other kinds keep whatever clear colour the
    // caller set.
    if (settings.rendererKind == 2) settings.clearColor = ColorRGBA(0, 0, 0, 0);
    settings.finalRender = true;
    settings.showBusyCursor = false;
}

void VividSceneRenderer::presetFinalFrame(RenderSettings& settings, SceneX* scene, int width,
                                          int height) const {
    // The frame is always rendered with square pixels. It also always gets the opaque background,
    // whatever noAlphaMask says.
    presetFinalOutput(settings, scene, width, height, 1.0);
    settings.outputWidth = width;
    settings.outputHeight = height;
    settings.compositeOverBackground = true;
}

// For example, millimetres at 300 dpi give 300 / 25.4, about 11.81 pixels per millimetre.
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

namespace {

// How many of the unit an inch holds; 0 for an unknown unit.
double unitsPerInch(int unit, double resolution) {
    // Pixels map to the resolution itself, so a zero resolution makes pixels count as unknown.
    switch (unit) {
        case kUnitPixels:
            return resolution;
        case kUnitPoints:
            return 72.0;
        case kUnitInches:
            return 1.0;
        case kUnitMillimetres:
            return 25.4;
        default:
            return 0.0;
    }
}

}  // namespace

void convertSizeUnits(int fromUnit, int toUnit, double resolution, double& width, double& height,
                      double& pixelWidth, double& pixelHeight) {
    pixelWidth = width;
    pixelHeight = height;
    if (fromUnit == toUnit) return;
    const double fromPerInch = unitsPerInch(fromUnit, resolution);
    const double toPerInch = unitsPerInch(toUnit, resolution);
    double factor = 1.0, pixels = 1.0;
    // An unknown unit on either side (or no resolution) keeps both sizes.
    if (fromPerInch > 0.0 && toPerInch > 0.0) {
        factor = toPerInch / fromPerInch;
        pixels = pixelsPerUnit(fromUnit, resolution);
    }
    // Only the converted size is held at 1 or more. The pixel sizes are scaled without a floor.
    width = std::max(1.0, width * factor);
    height = std::max(1.0, height * factor);
    pixelWidth *= pixels;
    pixelHeight *= pixels;
}

bool rayTracedShadowsEnabled() {
    return gRayTracedShadows;
}
int shadowRayCount() {
    return gShadowRays;
}

namespace {

// What every view preset sets: OpenGL at the view's size, no sub-pixel
// offset, the view's background as the clear colour.
void presetView(RenderSettings& s, int width, int height) {
    // The clear colour copies whatever background is set at this moment. A caller that changes the
    // background later must set clearColor again, as presetLightingViewer does.
    s.rendererKind = 2;
    s.width = width;
    s.height = height;
    s.subPixelX = s.subPixelY = 0.0;
    s.clearColor = s.backgroundColor;
}

// A viewer's plain start: every setting at its default, the view's size as
// both size pairs, square pixels, the viewer's own render mode.
void presetViewer(RenderSettings& s, int width, int height) {
    // setDefaults wipes every field, so it must run before any other preset writes to s.
    s.setDefaults();
    s.outputWidth = width;
    s.outputHeight = height;
    s.pixelAspect = 1.0;
    s.glRenderMode = 0;
}

}  // namespace

void VividSceneRenderer::presetViewFull(RenderSettings& s, Scene*, int width, int height) const {
    presetView(s, width, height);
    // Uses the view's own geometry with one sample for anti-aliasing, motion blur and depth of
    // field. Field order 4 renders full frames.
    s.renderLevel = false;
    s.antiAlias = 1;
    s.antiAliasSoftness = 0.0;
    s.motionBlurSamples = 1;
    s.dofSamples = 1;
    s.fieldOrder = 4;
}

void VividSceneRenderer::presetLightingViewer(RenderSettings& s, Scene* scene, int width,
                                              int height) const {
    presetViewer(s, width, height);
    // presetViewFull runs after the reset and sets the size through presetView. Because of that,
    // the grey must be written last, to the clear colour as well.
    presetViewFull(s, scene, width, height);
    // The lighting ball sits on the panel's grey.
    s.backgroundColor = ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f};
    s.clearColor = s.backgroundColor;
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
    presetViewer(s, width, height);
    // The draft preset runs after the reset so that its hidden guides survive. The white
    // background is applied last.
    presetViewDraft(s, scene, width, height);
    s.backgroundColor = s.clearColor = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
}

void VividSceneRenderer::presetViewRenderTest(RenderSettings& s, Scene*, int width, int height,
                                              bool) const {
    // Takes the document's anti-alias level, motion-blur samples and shutter. The softness and the
    // remaining fields keep the caller's values.
    presetView(s, width, height);
    s.renderLevel = true;
    s.antiAlias = antiAliasLevel_;
    s.motionBlurSamples = motionBlurSamples;
    s.shutter = shutter;
}

void VividSceneRenderer::presetSwatch(RenderSettings& s, Scene*, int width, int height) const {
    // Starts from defaults, so none of the document's settings carry over. Kind 1 renders in
    // software.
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
    // This is the swatch preset with the progress display turned off.
    s.showRenderProgress = false;
}
