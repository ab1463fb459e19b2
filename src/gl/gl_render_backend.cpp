// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "gl/gl_render_backend.h"
// clang-format on

#include "gl/gl_context.h"
#include "gl/gl_renderer.h"
#include "render/image/image_buffer.h"
#include "render/render_settings.h"

// The animation's frames as the OpenGL passes move them.
class GLRenderBackend::Clock : public GLFrameClock {
public:
    // frames may be null. Each method then falls back to frame 0 and 30 frames a second, and the
    // setters do nothing.
    explicit Clock(RenderFrameService* frames) : frames_(frames) {}
    double currentFrame() override { return frames_ != nullptr ? frames_->currentFrame() : 0.0; }
    double framesPerSecond() override {
        return frames_ != nullptr ? frames_->framesPerSecond() : 30.0;
    }
    void setCurrentFrame(double frame, bool force) override {
        // Without force, a frame equal to the current one causes no call into the service.
        if (frames_ == nullptr || (!force && frame == frames_->currentFrame())) return;
        frames_->setCurrentFrame(frame);
    }
    void setCurrentFrameValue(double frame) override {
        if (frames_ != nullptr) frames_->setCurrentFrameValue(frame);
    }

private:
    RenderFrameService* frames_;
};

// clock_ is declared before renderer_, so the clock is destroyed after any renderer it was handed
// to.
GLRenderBackend::GLRenderBackend(RenderFrameService* frames)
    : clock_(std::make_unique<Clock>(frames)) {}

GLRenderBackend::~GLRenderBackend() = default;

GLRenderer& GLRenderBackend::ensureRenderer() {
    // Made on first use, with the clock handed over before any drawing.
    if (renderer_ == nullptr) {
        renderer_ = std::make_unique<GLRenderer>();
        renderer_->setFrameClock(clock_.get());
    }
    return *renderer_;
}

int GLRenderBackend::renderToImage(ImageBuffer& image, Scene* scene, RenderSettings& settings,
                                   bool) {
    // Off-screen through framebuffer objects; the top of the picture goes to
    // row 0, as the software path writes it.
    settings.useFramebufferObjects = true;
    return ensureRenderer().renderToImage(image, scene, settings, true);
}

int GLRenderBackend::drawView(void* window, Scene* scene, RenderSettings& settings, bool multiPass,
                              bool) {
    GLRenderer& renderer = ensureRenderer();
    // No window: the renderer's own render path, with no context made here.
    if (window == nullptr) return renderer.render(scene, settings);
    // Each windowed draw makes a context for the window and, after drawing, deletes it and
    // releases the DC. If no context can be made, it returns -1 without drawing.
    GLWindowContext context;
    context.window = static_cast<HWND>(window);
    if (!createWindowContext(context.window, context.dc, context.context)) return -1;
    const int result = renderer.renderToWindow(context, scene, settings, false, multiPass);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context.context);
    ReleaseDC(context.window, context.dc);
    return result;
}

void GLRenderBackend::releaseWindow(const void* window) {
    // Nothing to release before a renderer exists.
    if (renderer_ == nullptr || window == nullptr) return;
    renderer_->releaseWindowLists(*static_cast<const GLWindowContext*>(window));
}

void GLRenderBackend::makeCurrent() {
    // The shared context is made current only once a renderer exists.
    if (renderer_ != nullptr) makeSharedContextCurrent(false);
}

void GLRenderBackend::deleteRenderer() {
    renderer_.reset();
}
