/*
 * Renders a scene with OpenGL into off-screen targets, builds antialiasing, depth of field and
 * motion blur by nesting sample passes, and then hands the finished picture to an image buffer, a
 * BGRA byte array or a window. A render call rebuilds a pass list of up to three MultiPassGL
 * objects. renderPasses recurses through that list, and each level draws the inner levels, or the
 * scene itself, once per sample. Each level adds every sample into its accumulation target and
 * then scales the sum into the target of the level above. The pass target, the output target and
 * the pass objects persist between calls while size and framebuffer support allow, and picture_
 * names whichever target holds the last result. The read-back and window paths depend on render
 * having run first, and on the right context being current.
 */
#include "gl/gl_renderer.h"

#include <vector>

#include "core/busy_cursor.h"
#include "core/ui_hooks.h"
#include "gl/gl_context.h"
#include "gl/gl_frame_state.h"
#include "gl/gl_lighting_preview.h"
#include "gl/gl_profile_view.h"
#include "gl/gl_scene_pass.h"
#include "gl/gl_textures.h"
#include "materials/image_map.h"
#include "materials/media_cache.h"
#include "render/image/image_buffer.h"
#include "render/image/texture_cache.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/scene.h"

namespace {

// One quad over 0..w by 0..h whose rectangle texture coordinates on unit 0
// are its pixel positions.
void pixelQuad(int w, int h) {
    const GLExtensionFunctions& f = glExt();
    // Rectangle textures are addressed in pixels rather than 0..1, so giving each corner its own
    // position as its texture coordinate maps texel (x, y) onto pixel (x, y). For example, a
    // 640x480 quad samples texels 0..640 by 0..480.
    const float corners[4][2] = {{0, 0}, {float(w), 0}, {float(w), float(h)}, {0, float(h)}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
}

// Adds the sample target's picture into the accumulation target.
void accumulate(GLRenderTarget& sample, GLRenderTarget& sum) {
    // The texture is bound before the destination begins, which binds the
    // destination's framebuffer for drawing.
    sample.bindAsTexture();
    // Unlike clearTarget's begin(true), the sum is opened with false, so the earlier samples stay
    // in it for the blend to add to.
    sum.begin(false);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_BLEND);
    // Additive blending makes destination = sample + destination. A pixel of 0.5 over four samples
    // therefore sums to 2.0, which is why the pass targets are float targets and are scaled
    // afterwards.
    glBlendFunc(GL_ONE, GL_ONE);
    pixelQuad(sum.width(), sum.height());
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    sum.end();
    sample.releaseTexture();
}

// Writes sum x k into target.
void scaleInto(GLRenderTarget& sum, GLRenderTarget& target, float k) {
    const GLExtensionFunctions& f = glExt();
    sum.bindAsTexture();
    target.begin(true);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    // The scale program reads local parameter 0. With a 3x3 pass, k is 1/9, and nine summed
    // samples come back as their average.
    if (target.scaleProgram() != 0) {
        f.glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, k, k, k, k);
    } else {
        // Without fragment programs the colour scales the texture.
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
        // With GL_MODULATE, the texel is multiplied by the current colour, so a colour of (k, k,
        // k, k) does the same scaling in every channel, alpha included.
        glColor4f(k, k, k, k);
    }
    pixelQuad(target.width(), target.height());
    // Fragment programs are switched off on both paths, so nothing is left enabled for the next
    // draw.
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    target.end();
    sum.releaseTexture();
}

// Opening a target with true and closing it without drawing leaves it cleared.
void clearTarget(GLRenderTarget& target) {
    target.begin(true);
    target.end();
}

}  // namespace

GLTargetOptions targetOptions(const RenderSettings& settings) {
    GLTargetOptions options;
    // Only these two settings are carried over; the byte-picture option keeps its default unless
    // render sets it for the output target.
    options.useFramebufferObjects = settings.useFramebufferObjects;
    options.antiAlias = settings.antiAlias;
    return options;
}

bool& glQualityWarningShown() {
    // The function-local static lives for the whole process, so the warning appears at most once
    // per run unless the flag is reset through this reference.
    static bool shown = false;
    return shown;
}

// --- Passes ----------------------------------------------------------------

MultiPassGL::MultiPassGL(const RenderSettings& settings, HGLRC shareContext, HDC shareDC, int width,
                         int height, int columns, int rows)
    : width(width), height(height), columns(columns), rows(rows) {
    GLContextKeeper keep;
    const GLTargetOptions options = targetOptions(settings);
    // Both targets have the pass's full size, so accumulate and scaleInto can each cover them with
    // one pixel-addressed quad.
    sampleTarget = std::make_unique<GLRenderTarget>(options, shareContext, shareDC, width, height,
                                                    16, false, false);
    accumulationTarget = std::make_unique<GLRenderTarget>(options, shareContext, shareDC, width,
                                                          height, 16, false, false);
}

MultiPassGL::~MultiPassGL() {
    GLContextKeeper keep;
    // The targets are reset inside the body while the keeper is still alive. Members are only
    // destroyed after the body ends, by which time the keeper would already have restored the
    // earlier context.
    sampleTarget.reset();
    accumulationTarget.reset();
}

void AntiAliasMultiPassGL::beginPass(Scene*, RenderSettings&) {}

void AntiAliasMultiPassGL::prepareSample(Scene*, RenderSettings& settings, int column, int row) {
    // For example, with 4 columns the offsets are -0.5, -0.25, 0 and 0.25, so the samples cover
    // one pixel width starting half a pixel to the left.
    settings.subPixelX = double(column) / columns - 0.5;
    settings.subPixelY = double(row) / rows - 0.5;
}

void AntiAliasMultiPassGL::endPass(Scene*, RenderSettings& settings) {
    // Zeroing the offsets means that later renders without this pass are not left shifted by the
    // last sample.
    settings.subPixelX = 0.0;
    settings.subPixelY = 0.0;
}

void DepthOfFieldMultiPassGL::beginPass(Scene* scene, RenderSettings& settings) {
    // The camera drawn through is the one jittered.
    camera_ = renderCamera(scene, settings);
    if (camera_ != nullptr) {
        // The angles are saved before any jitter, because each sample adds to the previous
        // sample's angles and only endPass puts them back.
        savedTumbleLeftRight = camera_->tumbleLeftRight();
        savedTumbleUpDown = camera_->tumbleUpDown();
    }
    // Seeded 12345; the pass's own chain is not disturbed by numbers drawn
    // by the scene pass between samples.
    random_ = RandomUnitChain(12345);
    random_.next();
}

void DepthOfFieldMultiPassGL::prepareSample(Scene*, RenderSettings&, int, int) {
    // Both numbers are drawn before the camera check, so the sequence advances the same way
    // whether or not there is a camera.
    const double a = random_.next(), b = random_.next();
    if (camera_ == nullptr) return;
    // Each draw becomes a step of a * 0.5 - 0.25. For example, a draw of 0.9 adds 0.2 and a draw
    // of 0.1 takes 0.2 away.
    camera_->setTumbleLeftRight(camera_->tumbleLeftRight() + (a * 0.5 - 0.25));
    camera_->setTumbleUpDown(camera_->tumbleUpDown() + (b * 0.5 - 0.25));
}

void DepthOfFieldMultiPassGL::endPass(Scene*, RenderSettings&) {
    if (camera_ == nullptr) return;
    camera_->setTumbleLeftRight(savedTumbleLeftRight);
    camera_->setTumbleUpDown(savedTumbleUpDown);
    // Clearing the camera makes a second endPass without a new beginPass do nothing.
    camera_ = nullptr;
}

MotionBlurMultiPassGL::MotionBlurMultiPassGL(const RenderSettings& settings, HGLRC shareContext,
                                             HDC shareDC, int width, int height, int columns,
                                             int rows, GLFrameClock* clock)
    : MultiPassGL(settings, shareContext, shareDC, width, height, columns, rows), clock(clock) {}

void MotionBlurMultiPassGL::beginPass(Scene*, RenderSettings& settings) {
    // Without a clock the pass starts at frame 0. When both callbacks are set, the current-time
    // callback replaces the clock's frame.
    startFrame = clock != nullptr ? clock->currentFrame() : 0.0;
    if (settings.timeProgressCallback != nullptr && settings.currentTimeCallback != nullptr)
        startFrame = settings.currentTimeCallback(settings.callbackData);
}

void MotionBlurMultiPassGL::prepareSample(Scene*, RenderSettings& settings, int column, int) {
    // The samples spread over the shutter starting at the offset. For example, with 4 columns, a
    // shutter of 0.5, an offset of 0 and a start of frame 10, t is 10, 10.125, 10.25 and 10.375.
    const double t =
        double(column) / columns * settings.shutter + settings.shutterOffset + startFrame;
    // Without a clock, 30 frames per second converts frames to seconds for the media time and the
    // progress callback.
    const double fps = clock != nullptr ? clock->framesPerSecond() : 30.0;
    setMediaCurrentTime(t / fps);
    // Force is off here because each sample's t differs from the last, so the pose is evaluated
    // anyway.
    if (clock != nullptr) clock->setCurrentFrame(t, false);
    if (settings.timeProgressCallback != nullptr)
        settings.timeProgressCallback(t / fps, settings.callbackData);
}

void MotionBlurMultiPassGL::endPass(Scene*, RenderSettings& settings) {
    // The same 30 fps fallback as in prepareSample keeps the restored time in the same seconds as
    // the samples.
    const double fps = clock != nullptr ? clock->framesPerSecond() : 30.0;
    setMediaCurrentTime(startFrame / fps);
    // Restoring the frame value alone would leave the scene posed at the
    // last sample, and the next render of this frame would skip the
    // evaluation: pose it again, forced.
    if (clock != nullptr) clock->setCurrentFrame(startFrame, true);
    if (settings.timeProgressCallback != nullptr)
        settings.timeProgressCallback(startFrame / fps, settings.callbackData);
}

// --- Renderer --------------------------------------------------------------

GLRenderer::GLRenderer(HWND window) : drawer_(drawScene) {
    // The drawer starts out as drawScene, and the extensions, shared contexts and framebuffer
    // support are set up at construction.
    initExtensions(window);
}

GLRenderer::~GLRenderer() {
    // Targets go before the shared GL textures, while the contexts that releaseTargets makes
    // current still exist.
    releaseTargets();
    releaseGLTextures();
}

void GLRenderer::initExtensions(HWND) {
    fontGlyphWidthTable();
    initGLExtensions();
    ensureSharedContexts();
    // Any targets made under the earlier extension state are dropped before framebuffer support is
    // probed again.
    releaseTargets();
    GLContextKeeper keep;
    // The probe runs in the second shared context, and the keeper puts back whichever context was
    // current before.
    makeSharedContextCurrent(false);
    probeFramebufferSupport();
}

void GLRenderer::releaseTargets() {
    GLContextKeeper keep;
    makeSharedContextCurrent(false);
    // Targets are deleted in the pass target's own context when it has one, otherwise in the
    // second shared context.
    if (passTarget_ != nullptr && passTarget_->context() != nullptr)
        wglMakeCurrent(passTarget_->dc(), passTarget_->context());
    // picture_ and the raw pointers in passList_ point into the objects reset here, so both are
    // cleared in the same step.
    picture_ = nullptr;
    outputTarget_.reset();
    motionBlurPass_.reset();
    depthOfFieldPass_.reset();
    antiAliasPass_.reset();
    // The pass target goes last because its context is the one current while the others are
    // deleted.
    passTarget_.reset();
    passList_.clear();
}

void GLRenderer::drawSceneOrClear(Scene* scene, RenderSettings& settings) {
    // An empty drawer counts as a failure (-1), so the colour buffer is cleared to transparent
    // black instead of left stale.
    const int result = drawer_ ? drawer_(scene, settings) : -1;
    if (result != 0) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

int GLRenderer::render(Scene* scene, RenderSettings& settings) {
    const GLGlobalState& g = glGlobals();
    const int w = static_cast<int>(settings.width), h = static_cast<int>(settings.height);
    std::unique_ptr<BusyCursor> cursor;
    // The busy cursor is advanced once for a plain draw and once for the composite pass; the
    // nested samples do not step it.
    if (settings.showBusyCursor) cursor = std::make_unique<BusyCursor>();
    auto step = [&] {
        if (cursor) cursor->step();
    };

    // Targets are kept while framebuffers are used and the size and the
    // multisample count stay the same.
    const bool keep = g.fboSupported && passTarget_ != nullptr && passTarget_->width() == w &&
                      passTarget_->height() == h &&
                      (!g.blitSupported || targetAntiAlias_ == settings.antiAlias);
    if (!keep) releaseTargets();
    // Targets without a context of their own are made and drawn in the
    // second shared context, or in the pass target's once it exists.
    makeSharedContextCurrent(false);
    if (passTarget_ != nullptr && passTarget_->context() != nullptr)
        wglMakeCurrent(passTarget_->dc(), passTarget_->context());
    // An output picture of the other kind (bytes or half floats) is made
    // anew.
    if (outputTarget_ != nullptr && outputTarget_->bytePicture() != byteOutput_)
        outputTarget_.reset();

    // A disabled effect's pass and its two targets are freed. A pass that survives was made at the
    // current size, because any size change already released all passes above.
    if (settings.motionBlurSamples < 2 || settings.shutter <= 0) motionBlurPass_.reset();
    if (settings.dofSamples <= 1) depthOfFieldPass_.reset();
    if (settings.antiAlias <= 1) antiAliasPass_.reset();

    // The caller's share context and DC win. Otherwise the second global context and the query
    // window's DC are used.
    HGLRC shareContext = settings.glShareContext != nullptr
                             ? static_cast<HGLRC>(settings.glShareContext)
                             : g.secondContext;
    HDC shareDC = settings.glShareDC != nullptr
                      ? static_cast<HDC>(settings.glShareDC)
                      : (g.queryWindow != nullptr ? g.queryWindow->dc() : nullptr);
    const GLTargetOptions options = targetOptions(settings);
    if (passTarget_ == nullptr) {
        passTarget_ =
            std::make_unique<GLRenderTarget>(options, shareContext, shareDC, w, h, 8, false, true);
        // The antialias count the pass target was made with is recorded for the keep test on the
        // next render.
        targetAntiAlias_ = settings.antiAlias;
        if (passTarget_->context() != nullptr)
            wglMakeCurrent(passTarget_->dc(), passTarget_->context());
    }

    // The list is rebuilt on every call in a fixed order: motion blur, then depth of field, then
    // antialias. A pass earlier in the list encloses the later ones.
    passList_.clear();
    if (settings.motionBlurSamples > 1 && settings.shutter > 0) {
        if (motionBlurPass_ == nullptr)
            motionBlurPass_ = std::make_unique<MotionBlurMultiPassGL>(
                settings, shareContext, shareDC, w, h, settings.motionBlurSamples, 1, clock_);
        // A reused pass takes the new sample counts. For example, 5 motion samples give 5 columns
        // by 1 row.
        motionBlurPass_->columns = settings.motionBlurSamples;
        motionBlurPass_->rows = 1;
        // The clock is refreshed because setFrameClock may have changed it since the pass was
        // made.
        static_cast<MotionBlurMultiPassGL*>(motionBlurPass_.get())->clock = clock_;
        passList_.push_back(motionBlurPass_.get());
    }
    if (settings.dofSamples > 1) {
        if (depthOfFieldPass_ == nullptr)
            depthOfFieldPass_ = std::make_unique<DepthOfFieldMultiPassGL>(
                settings, shareContext, shareDC, w, h, settings.dofSamples, settings.dofSamples);
        // Depth of field samples a square grid, so a dofSamples of 3 means 9 samples.
        depthOfFieldPass_->columns = depthOfFieldPass_->rows = settings.dofSamples;
        passList_.push_back(depthOfFieldPass_.get());
    }
    // Where blits exist, antialiasing comes from the multisampled pass target, so no antialias
    // pass is added. Without blits, 5 motion samples, a depth of field of 3 and antialias 4 draw
    // the scene 5 x 9 x 16 = 720 times.
    if (!g.blitSupported && settings.antiAlias > 1) {
        if (antiAliasPass_ == nullptr)
            antiAliasPass_ = std::make_unique<AntiAliasMultiPassGL>(
                settings, shareContext, shareDC, w, h, settings.antiAlias, settings.antiAlias);
        antiAliasPass_->columns = antiAliasPass_->rows = settings.antiAlias;
        passList_.push_back(antiAliasPass_.get());
    }

    if (passList_.empty()) {
        step();
        passTarget_->begin(true);
        drawSceneOrClear(scene, settings);
        passTarget_->end();
    } else {
        // The outermost pass scales its result into the pass target.
        clearTarget(*passTarget_);
        clearTarget(*passList_[0]->accumulationTarget);
        renderPasses(passList_, 0, scene, settings, passTarget_.get());
    }

    picture_ = passTarget_.get();
    // Without clearAndProject, the pass target is the finished picture and no composite runs.
    if (!settings.clearAndProject) return 0;

    // The background map on unit 2.
    const GLExtensionFunctions& f = glExt();
    float present = 0.0f;
    GLuint background = 0;
    if (settings.backgroundFromMap && !settings.showOfflineFrame && textureCache_ != nullptr &&
        backgroundMap_ != nullptr) {
        CachedTexture* entry =
            textureCache_->textureFor(backgroundMap_, mediaCurrentTime(), true, true);
        int mw = 0, mh = 0;
        // A texture is bound only when the cache returns an entry and the map reports a size.
        // bind() returns 0 when there is nothing to use.
        if (entry != nullptr && backgroundMap_->imageSizeAt(&mw, &mh, true) && (mw > 0 || mh > 0))
            background = entry->bind();
    }
    // A byte picture with no background map under it is the pass target's
    // picture as it stands: it is read from there, with no composite pass.
    if (byteOutput_ && background == 0) {
        outputTarget_.reset();
        return 0;
    }
    if (outputTarget_ == nullptr) {
        // The output target copies the pass options but stores bytes or half floats, as
        // byteOutput_ asks. It is then reused until that kind changes.
        GLTargetOptions outputOptions = options;
        outputOptions.bytePicture = byteOutput_;
        outputTarget_ = std::make_unique<GLRenderTarget>(outputOptions, shareContext, shareDC, w, h,
                                                         8, false, false);
    }
    picture_ = outputTarget_.get();
    step();
    // The source is bound before the destination begins, as in accumulate.
    passTarget_->bindAsTexture();
    outputTarget_->begin(true);
    f.glActiveTextureARB(GL_TEXTURE2_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (background != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, background);
        // Clamping keeps the map's border texels from wrapping round to the opposite edge where it
        // is stretched over the view.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        present = 1.0f;
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    f.glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_FRAGMENT_PROGRAM_ARB);
    if (outputTarget_->backgroundProgram() != 0)
        f.glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, present, present, present,
                                       present);
    // A float picture is turned upside down, pass-target row 0 (the bottom
    // of the view) landing in the output's top row, as the image readers
    // expect; a byte picture keeps the pass target's row order, the order
    // of a bottom-up Windows bitmap.
    const float fw = float(w), fh = float(h);
    const float bottom = byteOutput_ ? 0 : fh, top = byteOutput_ ? fh : 0;
    glBegin(GL_QUADS);
    // Unit 0 takes the pass target's pixel coordinates 0..w by 0..h, while unit 2 takes 0..1 over
    // the map. The background is therefore stretched over the whole view whatever its own size.
    f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0, 0);
    f.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, 0, 0);
    // For a float picture with h = 480, this vertex sits at y = 480 and samples pass-target row 0,
    // which turns the picture upside down.
    glVertex2f(0, bottom);
    f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, fw, 0);
    f.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, 1, 0);
    glVertex2f(fw, bottom);
    f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, fw, fh);
    f.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, 1, 1);
    glVertex2f(fw, top);
    f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0, fh);
    f.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, 0, 1);
    glVertex2f(0, top);
    glEnd();
    // The state is turned off unit by unit, ending with unit 0 active, as the other draws expect.
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    f.glActiveTextureARB(GL_TEXTURE2_ARB);
    glDisable(GL_TEXTURE_2D);
    f.glActiveTextureARB(GL_TEXTURE0_ARB);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    outputTarget_->end();
    passTarget_->releaseTexture();
    return 0;
}

void GLRenderer::renderPasses(std::vector<MultiPassGL*>& passes, int depth, Scene* scene,
                              RenderSettings& settings, GLRenderTarget* target) {
    // Past the last pass there is nothing left to accumulate.
    if (depth >= static_cast<int>(passes.size())) return;
    MultiPassGL& pass = *passes[depth];
    // Each depth owns its own sample and sum targets. The inner recursion writes into this level's
    // sample target and never touches this level's sum.
    GLRenderTarget& sample = *pass.sampleTarget;
    GLRenderTarget& sum = *pass.accumulationTarget;
    pass.beginPass(scene, settings);
    // The sum is cleared at the start of every pass, because an outer pass runs this level once
    // per outer sample.
    clearTarget(sum);
    const bool last = depth + 1 == static_cast<int>(passes.size());
    for (int j = 0; j < pass.rows; ++j) {
        for (int i = 0; i < pass.columns; ++i) {
            pass.prepareSample(scene, settings, i, j);
            if (!last) {
                // For example, with motion blur 5x1 over depth of field 3x3, each motion sample
                // draws nine scenes, averages them into this sample target, and is then added into
                // the motion-blur sum.
                renderPasses(passes, depth + 1, scene, settings, &sample);
            } else {
                sample.begin(true);
                drawSceneOrClear(scene, settings);
                sample.end();
            }
            accumulate(sample, sum);
        }
    }
    // The pass restores the camera, time or offsets before the average is written out, so the
    // caller sees the unjittered state.
    pass.endPass(scene, settings);
    // The divisor is the sample count. For the passes render builds, every effect has more than
    // one sample, so the divisor is at least 2.
    scaleInto(sum, *target, 1.0f / float(pass.columns * pass.rows));
}

void GLRenderer::readBack(ImageBuffer& image, int width, int height, bool flip, int fieldRows) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // With an alignment of 1, rows are packed tightly at width x 4 bytes, which the row offset
    // below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL returns the bottom row of the view first.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    bool transparent = false;
    for (int r = 0; r < height; ++r) {
        // Interlaced fields write only the odd (fieldRows 1) or even (2)
        // rows of read index.
        if (fieldRows == 1 && r % 2 == 0) continue;
        if (fieldRows == 2 && r % 2 == 1) continue;
        // With flip, read row 0 (the bottom of the view) goes to the image's last row, so the top
        // of the view lands in row 0.
        const int y = flip ? height - 1 - r : r;
        const unsigned char* row = pixels.data() + static_cast<size_t>(r) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            ColorRGBA c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
            if (c.a < 1.0f) transparent = true;
            image.setPixel(x, y, c);
        }
    }
    // The flag is only ever set here, never cleared, so an image that already had transparency
    // keeps it.
    if (transparent) image.setHasTransparency(true);
}

bool GLRenderer::renderOnce(ImageBuffer& image, Scene* scene, RenderSettings& settings, bool flip,
                            bool offScreen, int fieldRows) {
    const int w = static_cast<int>(settings.width), h = static_cast<int>(settings.height);
    if (offScreen) {
        render(scene, settings);
        // The picture is read from the output target. When there is none, there is nothing to read
        // and the call reports false.
        GLRenderTarget* out = outputTarget_.get();
        if (out == nullptr) return false;
        // The output target is read in its own context when it has one.
        if (out->context() != nullptr) wglMakeCurrent(out->dc(), out->context());
        // The image is reallocated as float pixels only when its size differs.
        if (image.width() != out->width() || image.height() != out->height())
            image.allocate(out->width(), out->height(), PixelType::Float, nullptr, 0);
        // The target is opened without clearing, as in accumulate, so that its picture can be
        // read.
        out->begin(false);
        readBack(image, out->width(), out->height(), flip, fieldRows);
        out->end();
        return true;
    }
    // Fallback: a DIB section drawn by a context of its own; GL rows count
    // from the bottom, so the rows are always flipped.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes the DIB bottom-up.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The previous object is remembered so it can be selected back before the bitmap is deleted.
    HGDIOBJ old = bitmap != nullptr ? SelectObject(dc, bitmap) : nullptr;
    HGLRC context = nullptr;
    bool drawn = false;
    // A context is created only when the bitmap exists and its DC takes a pixel format.
    if (bitmap != nullptr && setBitmapPixelFormat(dc)) {
        context = wglCreateContext(dc);
        if (context != nullptr) {
            // Lists are shared with the second shared context.
            if (!wglShareLists(glGlobals().secondContext, context))
                glGlobals().sharingWorked = false;
            wglMakeCurrent(dc, context);
            glViewport(0, 0, w, h);
            drawSceneOrClear(scene, settings);
            // glFinish waits until drawing is complete before the front buffer, where this context
            // drew, is read.
            glFinish();
            glReadBuffer(GL_FRONT);
            if (image.width() != w || image.height() != h)
                image.allocate(w, h, PixelType::Float, nullptr, 0);
            readBack(image, w, h, true, fieldRows);
            drawn = true;
        }
    }
    // The cleanup runs on every path, in reverse order of creation, and releases only what was
    // actually made.
    wglMakeCurrent(nullptr, nullptr);
    if (context != nullptr) wglDeleteContext(context);
    if (old != nullptr) SelectObject(dc, old);
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

int GLRenderer::renderToImage(ImageBuffer& image, Scene* scene, RenderSettings& settings,
                              bool flip) {
    // A view without pixels has no picture to read back.
    if (static_cast<int>(settings.width) <= 0 || static_cast<int>(settings.height) <= 0) return -1;
    const GLGlobalState& g = glGlobals();
    // For example, usable pbuffers with highQualityGL go off-screen even without framebuffer
    // objects. Without pbuffers, both framebuffer support and the setting are needed.
    const bool offScreen =
        (g.pbuffersUsable &&
         (settings.highQualityGL || (g.fboSupported && settings.useFramebufferObjects))) ||
        (!g.pbuffersUsable && g.fboSupported && settings.useFramebufferObjects);
    // The warning is shown at most once per run, and only when neither off-screen route exists and
    // a multi-sample effect is asked for.
    if (!glQualityWarningShown() && settings.highQualityGL && !g.pbuffersUsable &&
        !g.fboSupported && settings.renderLevel &&
        (settings.motionBlurSamples > 1 || settings.antiAlias >= 2)) {
        glQualityWarningShown() = true;
        showAlert(
            "High Quality OpenGL Rendering is not supported.\rSome OpenGL rendering may not look "
            "right.\rUse the Vividcaster Renderer for final output.");
    }
    // The first picture uses fieldRows 0 and fills every row.
    int result = renderOnce(image, scene, settings, flip, offScreen, 0) ? 0 : -1;

    // For any fieldOrder other than 4, a second picture overwrites half the rows: the even read
    // rows when fieldOrder is 6, the odd ones otherwise. The second result does not change the
    // return value.
    if (result == 0 && settings.fieldOrder != 4) {
        // The second field, half a frame later, into the rows of the other
        // read parity.
        const double frame = clock_ != nullptr ? clock_->currentFrame() : 0.0;
        if (clock_ != nullptr) clock_->setCurrentFrame(frame + 0.5, false);
        // The second field goes off-screen only with high quality and pbuffer or framebuffer
        // support; otherwise it takes the fallback path, which always flips.
        const bool second = settings.highQualityGL && (g.pbuffersUsable || g.fboSupported);
        renderOnce(image, scene, settings, flip, second, settings.fieldOrder == 6 ? 2 : 1);
        // Pose the scene at its own frame again, not half a frame later.
        if (clock_ != nullptr) clock_->setCurrentFrame(frame, true);
    }

    // Without framebuffer support, the targets never outlive a call.
    if (!g.fboSupported) releaseTargets();
    const GLExtensionFunctions& f = glExt();
    // Framebuffer 0 is bound again so the next drawer in this context targets the default buffers.
    // This needs both the loaded entry point and a current context.
    if (f.glBindFramebufferEXT != nullptr && wglGetCurrentContext() != nullptr) {
        f.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
        f.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    // The call leaves no context current.
    wglMakeCurrent(nullptr, nullptr);
    return result;
}

bool GLRenderer::renderToBgra(std::vector<unsigned char>& bgra, int* width, int* height,
                              Scene* scene, RenderSettings& settings) {
    if (static_cast<int>(settings.width) <= 0 || static_cast<int>(settings.height) <= 0)
        return false;
    const GLGlobalState& g = glGlobals();
    const bool offScreen =
        (g.pbuffersUsable &&
         (settings.highQualityGL || (g.fboSupported && settings.useFramebufferObjects))) ||
        (!g.pbuffersUsable && g.fboSupported && settings.useFramebufferObjects);
    // Only a single full-frame, off-screen picture is served here; the fallback and interlaced
    // fields are left to renderToImage.
    if (!offScreen || settings.fieldOrder != 4) return false;
    // byteOutput_ is set only around this render, so other entry points still get float output
    // targets.
    byteOutput_ = true;
    render(scene, settings);
    byteOutput_ = false;
    bool read = false;
    // picture_ is either the output target or, with no background and no composite, the pass
    // target itself.
    if (GLRenderTarget* out = picture_) {
        *width = out->width();
        *height = out->height();
        bgra.resize(static_cast<size_t>(*width) * *height * 4);
        out->readBgraRows(bgra.data());
        read = true;
    }
    // picture_ is cleared so that it does not outlive this read.
    picture_ = nullptr;
    if (!g.fboSupported) releaseTargets();
    const GLExtensionFunctions& f = glExt();
    if (f.glBindFramebufferEXT != nullptr && wglGetCurrentContext() != nullptr) {
        f.glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
        f.glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, 0);
        f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
    wglMakeCurrent(nullptr, nullptr);
    return read;
}

int GLRenderer::renderToWindow(const GLWindowContext& window, Scene* scene,
                               RenderSettings& settings, bool readBack, bool multiPass) {
    // A missing or hidden window returns 0 with nothing drawn.
    if (window.window == nullptr || !IsWindowVisible(window.window)) return 0;
    GLContextKeeper keep;
    wglMakeCurrent(window.dc, window.context);
    RECT client;
    GetClientRect(window.window, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    glViewport(0, 0, w, h);
    // The settings take the client size, so render builds its targets at the window's size.
    settings.width = w;
    settings.height = h;
    if (readBack) glReadBuffer(GL_BACK);
    if (!multiPass) {
        drawSceneOrClear(scene, settings);
    } else {
        glEnable(GL_BLEND);
        render(scene, settings);
        // render may leave a target's context current, so the window's context is made current
        // again before drawing into it.
        wglMakeCurrent(window.dc, window.context);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_FRAGMENT_PROGRAM_ARB);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The projection is in pixel units, with the origin at the bottom left, matching the
        // rectangle texture coordinates.
        glOrtho(0, w, 0, h, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glColor4f(1, 1, 1, 1);
        const GLExtensionFunctions& f = glExt();
        f.glActiveTextureARB(GL_TEXTURE0_ARB);
        // The output target is shown only when it has a context of its own; otherwise the pass
        // target is shown.
        const bool output = outputTarget_ != nullptr && outputTarget_->context() != nullptr;
        GLRenderTarget* shown = output ? outputTarget_.get() : passTarget_.get();
        if (shown != nullptr) {
            shown->bindAsTexture();
            // Framebuffer 0 is bound so the quad lands in the window's own buffers.
            f.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
            const float fw = float(w), fh = float(h);
            const float vertices[4][2] = {{0, fh}, {fw, fh}, {fw, 0}, {0, 0}};
            // The pass target is shown as it is; the output target's
            // picture was turned upside down by the composite.
            const float passCoords[4][2] = {{0, fh}, {fw, fh}, {fw, 0}, {0, 0}};
            const float outputCoords[4][2] = {{0, 0}, {fw, 0}, {fw, fh}, {0, fh}};
            glBegin(GL_QUADS);
            for (int k = 0; k < 4; ++k) {
                const float* c = output ? outputCoords[k] : passCoords[k];
                f.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
                glVertex2f(vertices[k][0], vertices[k][1]);
            }
            glEnd();
            glDisable(GL_TEXTURE_RECTANGLE_ARB);
            shown->releaseTexture();
        }
    }
    SwapBuffers(window.dc);
    // Without framebuffer support, the targets are released after every window draw.
    if (!glGlobals().fboSupported) releaseTargets();
    return 0;
}

int GLRenderer::drawInCurrentContext(Scene* scene, RenderSettings& settings) {
    // Draws into whichever context is current, with no viewport, swap or context change.
    drawSceneOrClear(scene, settings);
    return 0;
}

namespace {

// Makes the window's context current with a viewport (and settings size)
// of its client area, runs draw, clears the picture when draw fails, swaps
// the buffers and restores the previous context. Hidden windows are left
// alone.
template <class Draw>
int drawIntoWindow(const GLWindowContext& window, RenderSettings& settings, Draw draw) {
    if (window.window == nullptr || !IsWindowVisible(window.window)) return 0;
    // The keeper puts back the context that was current before this window's context.
    GLContextKeeper keep;
    wglMakeCurrent(window.dc, window.context);
    RECT client;
    GetClientRect(window.window, &client);
    const int w = client.right - client.left, h = client.bottom - client.top;
    glViewport(0, 0, w, h);
    settings.width = w;
    settings.height = h;
    if (draw() != 0) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    SwapBuffers(window.dc);
    return 0;
}

}  // namespace

int GLRenderer::drawProfileView(const GLWindowContext& window, Scene* scene,
                                RenderSettings& settings, Camera& camera, ObjectX* object,
                                SplitMarkerEditor* editor) {
    // The lambda captures by reference, which holds because drawIntoWindow calls it before
    // returning.
    return drawIntoWindow(window, settings, [&] {
        return drawProfileViewScene(scene, settings, camera, object, editor);
    });
}

int GLRenderer::drawLightPreview(const GLWindowContext& window, Scene* scene,
                                 RenderSettings& settings, Camera& camera, LightX* selected) {
    return drawIntoWindow(window, settings,
                          [&] { return drawLightingPreview(scene, settings, camera, selected); });
}

void GLRenderer::releaseWindowLists(const GLWindowContext& window) {
    // Both the DC and the context are required, because the lists live in that window's context.
    if (window.dc == nullptr || window.context == nullptr) return;
    GLContextKeeper keep;
    wglMakeCurrent(window.dc, window.context);
    deletePreviewLightLists();
}

void GLRenderer::bindResultTexture(bool withOverProgram) {
    // With no output target there is nothing to bind.
    if (outputTarget_ == nullptr) return;
    outputTarget_->bindAsTexture();
    if (withOverProgram) {
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
        // The over program is enabled only on request. releaseResultTexture releases the texture
        // only.
        outputTarget_->overProgram();
    }
}

void GLRenderer::releaseResultTexture() {
    if (outputTarget_ != nullptr) outputTarget_->releaseTexture();
}

int drawGLView(std::unique_ptr<GLRenderer>& renderer, const GLWindowContext& window, Scene* scene,
               RenderSettings& settings, bool multiPass) {
    // The renderer is created on the first call for the window and reused afterwards.
    if (!renderer) renderer = std::make_unique<GLRenderer>(window.window);
    // Window views pass false for read-back.
    return renderer->renderToWindow(window, scene, settings, false, multiPass);
}
