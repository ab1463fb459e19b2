// The multi-pass OpenGL renderer: final frames, document views and small
// viewers drawn through the scene pass, with antialiasing, depth of field
// and motion blur made by accumulating passes in off-screen targets. Each
// effect is a MultiPassGL that draws the inner passes (or the scene) once
// per sample into its sample target, adds every sample into its
// accumulation target and scales the sum by 1 / (columns x rows). Motion
// blur is outermost, then depth of field, then antialias; antialias is left
// to multisampled targets where framebuffer blits exist.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/random_unit.h"
#include "gl/gl_api.h"
#include "gl/gl_render_target.h"

class Camera;
class LightX;
class ObjectX;
class SplitMarkerEditor;
class ImageBuffer;
class ImageMap;
class RenderSettings;
class Scene;
class TextureCache;

// What the motion-blur pass and the interlaced fields ask of the
// animation's track manager.
class GLFrameClock {
public:
    virtual ~GLFrameClock() = default;
    virtual double currentFrame() = 0;
    virtual double framesPerSecond() = 0;
    // Poses the scene at frame; without force a frame equal to the current
    // one is skipped.
    virtual void setCurrentFrame(double frame, bool force) = 0;
    // Sets the current frame's value only; the scene is not re-evaluated.
    virtual void setCurrentFrameValue(double frame) = 0;
};

// Draws one picture of the scene into the current context: 0 when drawn,
// anything else when nothing was (the caller clears the colour buffer).
using GLSceneDrawer = std::function<int(Scene* scene, RenderSettings& settings)>;

// The target options that the settings ask for.
GLTargetOptions targetOptions(const RenderSettings& settings);

class MultiPassGL {
public:
    // Makes both targets: 16-bit float, without a context of their own.
    // The current context is kept.
    MultiPassGL(const RenderSettings& settings, HGLRC shareContext, HDC shareDC, int width,
                int height, int columns, int rows);
    virtual ~MultiPassGL();
    MultiPassGL(const MultiPassGL&) = delete;
    MultiPassGL& operator=(const MultiPassGL&) = delete;

    virtual void beginPass(Scene* scene, RenderSettings& settings) = 0;
    virtual void prepareSample(Scene* scene, RenderSettings& settings, int column, int row) = 0;
    virtual void endPass(Scene* scene, RenderSettings& settings) = 0;

    std::unique_ptr<GLRenderTarget> sampleTarget;
    std::unique_ptr<GLRenderTarget> accumulationTarget;
    int width;
    int height;
    int columns;
    int rows;
};

// Shifts the view by a sub-pixel offset per sample.
class AntiAliasMultiPassGL : public MultiPassGL {
public:
    using MultiPassGL::MultiPassGL;
    void beginPass(Scene* scene, RenderSettings& settings) override;
    void prepareSample(Scene* scene, RenderSettings& settings, int column, int row) override;
    void endPass(Scene* scene, RenderSettings& settings) override;
};

// Jitters the render camera's two tumble angles per sample, each sample
// building on the previous one's angles, from a generator seeded 12345.
class DepthOfFieldMultiPassGL : public MultiPassGL {
public:
    using MultiPassGL::MultiPassGL;
    void beginPass(Scene* scene, RenderSettings& settings) override;
    void prepareSample(Scene* scene, RenderSettings& settings, int column, int row) override;
    void endPass(Scene* scene, RenderSettings& settings) override;

    double savedTumbleLeftRight = 0.0;
    double savedTumbleUpDown = 0.0;

private:
    Camera* camera_ = nullptr;
    RandomUnitChain random_;
};

// Poses the scene at columns instants spread over the shutter.
class MotionBlurMultiPassGL : public MultiPassGL {
public:
    MotionBlurMultiPassGL(const RenderSettings& settings, HGLRC shareContext, HDC shareDC,
                          int width, int height, int columns, int rows, GLFrameClock* clock);
    void beginPass(Scene* scene, RenderSettings& settings) override;
    void prepareSample(Scene* scene, RenderSettings& settings, int column, int row) override;
    // Puts the animation back at the start frame, re-evaluated, so that the
    // scene is not left posed at the last sample.
    void endPass(Scene* scene, RenderSettings& settings) override;

    double startFrame = 0.0;
    GLFrameClock* clock;
};

// A window drawn with OpenGL and its own device context and GL context.
struct GLWindowContext {
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

class GLRenderer {
public:
    explicit GLRenderer(HWND window = nullptr);
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    // What draws the scene (the scene pass, drawScene, unless replaced) and
    // what moves the animation (borrowed).
    void setSceneDrawer(GLSceneDrawer drawer) { drawer_ = std::move(drawer); }
    void setFrameClock(GLFrameClock* clock) { clock_ = clock; }
    // The document's background map and the cache that holds its texture.
    void setBackground(TextureCache* cache, const ImageMap* map) {
        textureCache_ = cache;
        backgroundMap_ = map;
    }

    void initExtensions(HWND window);
    void releaseTargets();
    // Renders into the pass and output targets. 0.
    int render(Scene* scene, RenderSettings& settings);
    // The accumulation of passes[depth..] into target.
    void renderPasses(std::vector<MultiPassGL*>& passes, int depth, Scene* scene,
                      RenderSettings& settings, GLRenderTarget* target);
    // Renders and reads back; the top of the view lands in image row 0
    // unless flip is off on the off-screen path. 0, or -1 without a picture.
    int renderToImage(ImageBuffer& image, Scene* scene, RenderSettings& settings, bool flip);
    // The views' fast path: renders off-screen and reads the picture back
    // as 8-bit BGRA rows, the bottom row of the view first (a bottom-up
    // Windows bitmap's rows), width and height into the pointers. False
    // where only renderToImage's fallback or interlaced fields would do.
    bool renderToBgra(std::vector<unsigned char>& bgra, int* width, int* height, Scene* scene,
                      RenderSettings& settings);
    int renderToWindow(const GLWindowContext& window, Scene* scene, RenderSettings& settings,
                       bool readBack, bool multiPass);
    int drawInCurrentContext(Scene* scene, RenderSettings& settings);
    // The bevel profile view into a visible window, buffers swapped. 0.
    int drawProfileView(const GLWindowContext& window, Scene* scene, RenderSettings& settings,
                        Camera& camera, ObjectX* object, SplitMarkerEditor* editor);
    // The lighting preview of the scene's lights into a visible window,
    // buffers swapped. 0.
    int drawLightPreview(const GLWindowContext& window, Scene* scene, RenderSettings& settings,
                         Camera& camera, LightX* selected);
    // Deletes the preview display lists made in the window's context.
    void releaseWindowLists(const GLWindowContext& window);
    void bindResultTexture(bool withOverProgram);
    void releaseResultTexture();

    GLRenderTarget* outputTarget() const { return outputTarget_.get(); }
    GLRenderTarget* passTarget() const { return passTarget_.get(); }
    MultiPassGL* antiAliasPass() const { return antiAliasPass_.get(); }
    MultiPassGL* depthOfFieldPass() const { return depthOfFieldPass_.get(); }
    MultiPassGL* motionBlurPass() const { return motionBlurPass_.get(); }
    const std::vector<MultiPassGL*>& passList() const { return passList_; }

private:
    // drawScene through the drawer, clearing the colour buffer on failure.
    void drawSceneOrClear(Scene* scene, RenderSettings& settings);
    // Reads the current read buffer into rows of image as the flag says;
    // with fieldRows only the rows of odd (or even) read index.
    void readBack(ImageBuffer& image, int width, int height, bool flip, int fieldRows);
    // One off-screen or fallback picture read back; false without one.
    bool renderOnce(ImageBuffer& image, Scene* scene, RenderSettings& settings, bool flip,
                    bool offScreen, int fieldRows);

    std::unique_ptr<GLRenderTarget> outputTarget_;
    std::unique_ptr<GLRenderTarget> passTarget_;
    std::unique_ptr<MultiPassGL> antiAliasPass_;
    std::unique_ptr<MultiPassGL> depthOfFieldPass_;
    std::unique_ptr<MultiPassGL> motionBlurPass_;
    std::vector<MultiPassGL*> passList_;

    GLSceneDrawer drawer_;
    GLFrameClock* clock_ = nullptr;
    TextureCache* textureCache_ = nullptr;
    const ImageMap* backgroundMap_ = nullptr;
    int targetAntiAlias_ = 0;
    // Set while renderToBgra renders: the output picture is then kept in
    // the bytes it is read back as.
    bool byteOutput_ = false;
    // The target that holds the last render's finished picture: the output
    // target, or the pass target when no composite pass was needed.
    GLRenderTarget* picture_ = nullptr;
};

// Paints a scene view into its window through renderer, made for the
// window when there is none: the scene pass alone, or with multiPass every
// pass of the settings' effects. 0.
int drawGLView(std::unique_ptr<GLRenderer>& renderer, const GLWindowContext& window, Scene* scene,
               RenderSettings& settings, bool multiPass);

// Whether the warning about missing high-quality OpenGL was shown in this
// run; tests reset it.
bool& glQualityWarningShown();
