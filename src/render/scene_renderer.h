// VividSceneRenderer: the document's render settings, owned by the scene
// manager and stored with every project (and the Prefs file): the OpenGL
// render mode, the output size and resolution, what and how to render, the
// guides, motion blur, anti-aliasing, the renderer kind, shadows, ambient
// occlusion, the background and the ground plane.
//
// It is also the one entry through which the program renders a scene into
// an image: render takes the software path (renderSceneFrame, driven
// through motion-blur samples and interlaced fields, then the background
// and dithering) or the OpenGL path (the window world's renderer behind
// RenderGLBackend). The presets fill a caller's RenderSettings for each
// kind of picture. Of the settings, rendererKind is the render method (1
// and 3 software, others OpenGL), fieldOrder the field mode (4 full
// frames, 5 even rows and 6 odd rows from the first field),
// compositeOverBackground the opaque background, showRenderProgress the
// Escape abort, keepHoldoutBuffer the image's extra buffer and
// backgroundFromMap the background picture.
//
// Files: scene_renderer.cpp (settings, codes, presets), scene_renderer_render.cpp
// (render and its two paths).
#pragma once

#include <exception>
#include <memory>

#include "scene/model/scene_utilities.h"

class ImageBuffer;
class RenderFrameService;
class RenderGLBackend;
class RenderSettings;
class Scene;
class SceneMember;
class SceneX;

class VividSceneRenderer {
public:
    VividSceneRenderer();
    virtual ~VividSceneRenderer();
    VividSceneRenderer(const VividSceneRenderer&) = delete;
    VividSceneRenderer& operator=(const VividSceneRenderer&) = delete;

    // Codes 1-10 give the pixel aspects 1.0, 0.9, 1.2, 1.07, 1.42, 1.33,
    // 1.5, 2.0, 0.95 and 1.9; other codes leave the aspect as it is. The
    // code of an aspect is the first whose value lies within 0.01, else 1.
    void setPixelAspectCode(int code);
    int pixelAspectCode() const;
    double pixelAspect() const { return pixelAspect_; }
    void setPixelAspect(double aspect) { pixelAspect_ = aspect; }
    // Code 1 is level 1; codes 2-17 are levels 2-5, each with the softness
    // 0, 0.6, 1.0 and 1.5 in turn. Codes outside 2-17 give level 1 without
    // softness. The code of a level and softness (within 0.01) is 1 for
    // level 1, levels outside 2-5 and other softness values.
    void setAntiAliasCode(int code);
    int antiAliasCode() const;
    void setAntiAlias(int level, double softness) {
        antiAliasLevel_ = level;
        antiAliasSoftness_ = softness;
    }
    int antiAliasLevel() const { return antiAliasLevel_; }
    double antiAliasSoftness() const { return antiAliasSoftness_; }

    // The output size, set in both size pairs (the requested and the
    // working one).
    void setOutputSize(double width, double height);
    // Shadows, transparent shadows and ray-traced shadows set the
    // process-wide copies too.
    void setShadows(bool on);
    void setTransparentShadows(bool on);
    void setRayTracedShadows(bool on);
    void setShadowRayCount(int count);

    // The settings of a view's paint, for a view of width x height pixels
    // (the scene is not read): OpenGL, the view's own geometry, one sample,
    // no effects; the draft paint also hides the frame overlays. A render
    // test takes the document's anti-aliasing and motion blur and the
    // render geometry.
    void presetViewFull(RenderSettings& settings, Scene* scene, int width, int height) const;
    void presetViewDraft(RenderSettings& settings, Scene* scene, int width, int height) const;
    // The Material Splits viewer: a plain view of that size, one pass, no guides.
    void presetProfileViewer(RenderSettings& settings, Scene* scene, int width, int height) const;
    void presetViewRenderTest(RenderSettings& settings, Scene* scene, int width, int height,
                              bool handles) const;

    // The settings of the light editors' lighting ball, a view of width x
    // height pixels: OpenGL, one sample, no effects, on the panel's grey.
    void presetLightingViewer(RenderSettings& settings, Scene* scene, int width, int height) const;
    // A style swatch and the direction control's arrow: every setting back
    // to its default, then a final-quality software render of width x
    // height square pixels at anti-alias level 3 with a transparent
    // background; the arrow never stops for Escape.
    void presetSwatch(RenderSettings& settings, Scene* scene, int width, int height) const;
    void presetDirectionBall(RenderSettings& settings, Scene* scene, int width, int height) const;
    // The window whose OpenGL lists the renderer drew last (not owned; any
    // key the window world chooses), and forgetting it when that window
    // goes.
    void setGLWindow(const void* window) { glWindow_ = window; }
    const void* glWindow() const { return glWindow_; }
    // Frees the viewer window's display lists and forgets the window.
    void releaseGLWindow(const void* window);

    // The background media: the scene's background image map, or null.
    SceneMember* backgroundMedia() const { return backgroundMedia_; }
    void setBackgroundMedia(SceneMember* map) { backgroundMedia_ = map; }
    void clearBackgroundMedia() { backgroundMedia_ = nullptr; }

    // Prepares settings for a final render of scene at width x height
    // pixels of the pixel aspect, with the document's quality settings.
    void presetFinalOutput(RenderSettings& settings, SceneX* scene, int width, int height,
                           double pixelAspect) const;
    // The same for a region of a view, width x height screen pixels (square
    // pixels).
    void presetFinalFrame(RenderSettings& settings, SceneX* scene, int width, int height) const;
    // Renders scene at its current frame with settings into a new float
    // image; elapsedMs, when given, gets the milliseconds it took. Null,
    // with the time still written, when the render was cancelled (see
    // renderCancelReason: 0 a key, -10000 a closed window) or made no
    // image (no camera), and at once when another render is in progress
    // (that one's progress callback and cancel flag are left alone). An
    // error raised inside a path leaves as itself after the path's
    // clean-up; an image that cannot be allocated throws std::bad_alloc.
    std::unique_ptr<ImageBuffer> render(SceneX* scene, RenderSettings& settings,
                                        double* elapsedMs = nullptr);
    // The two paths: 0, -1 failed or cancelled, -4 an error was raised
    // inside the tile renderer (render then raises it).
    int renderSoftware(ImageBuffer& image, SceneX* scene, RenderSettings& settings);
    int renderOpenGL(ImageBuffer& image, SceneX* scene, RenderSettings& settings);
    // The software path's last step on a finished image (float, in memory):
    // with the opaque background or the background picture each pixel is
    // put over the background colour (or the picture's colour there), then
    // dithered when the settings ask. True when it ran: the colours are
    // then straight (not premultiplied).
    bool composeBackground(ImageBuffer& image, const RenderSettings& settings);
    // Whether a render is in progress anywhere in the process.
    static bool renderInProgress();

    // What the software path needs of the animation and the document (not
    // owned; null renders at frame 0 without evaluating), and the OpenGL
    // renderer (owned; without one the OpenGL path makes no picture).
    void setFrameService(RenderFrameService* service) { frameService_ = service; }
    RenderFrameService* frameService() const { return frameService_; }
    void setGLBackend(std::unique_ptr<RenderGLBackend> backend);
    RenderGLBackend* glBackend() const { return glBackend_.get(); }
    // The progress callback that a render with the Escape abort registers
    // for its passes (the window world's renderProgressAbort), and its user
    // data. Process-wide.
    static void setEscapeAbortCallback(RenderProgressCallback callback, void* userData);

    // The OpenGL paints: a view into its window (or off-screen for null);
    // the shared context made current; the renderer deleted (it is made
    // again on first use).
    int drawGLView(void* window, Scene* scene, RenderSettings& settings, bool multiPass);
    void makeGLCurrent();
    void deleteGLRenderer();

    // Set while batch items render to files: frame evaluation then skips
    // the panel updates.
    bool renderingToFiles = false;

    int glRenderMode = 2;
    double outputWidth = 512.0, outputHeight = 512.0;
    double workingWidth = 512.0, workingHeight = 512.0;
    int resolutionMode = 0;
    int renderWhat = 1;
    int renderFields = 4;
    bool alphaCheckers = false;
    bool actionSafe = false;
    bool titleSafe = false;
    bool lowerThird = false;
    bool upperThird = false;
    bool twelveFieldGrid = false;
    bool fourByThreeInside16x9 = false;
    int pathDisplayType = 3;
    int motionBlurSamples = 1;
    double shutter = 0.5;  // a fraction of a frame
    double dpi = 72.0;
    int rendererKind = 1;  // 1 and 3 render in software, others through OpenGL
    bool noAlphaMask = false;
    bool shadows = true;
    bool transparentShadows = false;
    bool rayTracedShadows = false;
    int shadowRays = 36;
    int ambientOcclusion = 1;
    int ambientRays = 16;
    double ambientDistance = 20.0;
    double ambientDarkness = 0.8;
    float backgroundColor[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    double backgroundMediaOpacity = 1.0;
    bool useBackgroundMedia = false;
    bool groundPlane = true;
    double groundPlaneValue = 0.0;
    int shadowMapSize = 512;
    bool highQualityTextures = true;

private:
    // One motion-blur loop from the current image (the pass at baseTime):
    // samples 1.. posed at baseTime + i x shutter / samples, summed with
    // the first and resolved into image. False when a pass failed.
    bool motionBlurLoop(ImageBuffer& image, SceneX* scene, RenderSettings& settings,
                        double baseTime, bool& errorRaised);
    // One pass of the tile renderer; an error raised in it is kept for
    // render and sets errorRaised.
    int renderPass(ImageBuffer& image, SceneX* scene, RenderSettings& settings, bool& errorRaised);

    double pixelAspect_ = 1.0;
    int antiAliasLevel_ = 1;
    double antiAliasSoftness_ = 0.0;
    SceneMember* backgroundMedia_ = nullptr;
    const void* glWindow_ = nullptr;
    RenderFrameService* frameService_ = nullptr;
    std::unique_ptr<RenderGLBackend> glBackend_;
    std::exception_ptr passError_;
    bool straightColours_ = false;
};

// Size units of the output: pixels, points (72 an inch), inches and
// millimetres (25.4 an inch).
enum SizeUnit : int { kUnitPixels = 0, kUnitPoints = 1, kUnitInches = 2, kUnitMillimetres = 3 };
// How many pixels one unit holds at resolution dots per inch (1 for pixels
// and for units outside 0-3).
double pixelsPerUnit(int unit, double resolution);
// Converts width and height in place from one unit to another (each then
// at least 1) and gives the size in pixels in pixelWidth and pixelHeight.
// Equal units change nothing and copy the size to the out values.
void convertSizeUnits(int fromUnit, int toUnit, double resolution, double& width, double& height,
                      double& pixelWidth, double& pixelHeight);

// The process-wide copies of the ray-traced shadow switch and the shadow
// ray count (the shadow and transparent-shadow switches live with the
// lights and shadow maps).
bool rayTracedShadowsEnabled();
int shadowRayCount();
