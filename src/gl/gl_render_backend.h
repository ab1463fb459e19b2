// The scene renderer's OpenGL back end: one GLRenderer for no window, made
// on first use and kept until deleteRenderer, drawing off-screen through
// framebuffer objects, posed through the renderer's frame service.
#pragma once

#include <memory>

#include "render/render_services.h"

class GLRenderer;

class GLRenderBackend : public RenderGLBackend {
public:
    // frames may be null (the scene is not posed for samples).
    explicit GLRenderBackend(RenderFrameService* frames);
    ~GLRenderBackend() override;

    int renderToImage(ImageBuffer& image, Scene* scene, RenderSettings& settings,
                      bool dither) override;
    int drawView(void* window, Scene* scene, RenderSettings& settings, bool multiPass,
                 bool dither) override;
    // window is the viewer's GLWindowContext, whose display lists go.
    void releaseWindow(const void* window) override;
    void makeCurrent() override;
    void deleteRenderer() override;

    GLRenderer* renderer() const { return renderer_.get(); }

private:
    GLRenderer& ensureRenderer();

    class Clock;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<GLRenderer> renderer_;
};
