// VividOutputPanel::renderOutput: one frame of the current scene with the
// document's output settings, into a new render window (Render Frame) or
// through a 3D Preview view and laid over it (Render Test).
//
// The render runs on the user-interface thread; its progress calls pump
// the window messages, so that Stop (a second Render Frame), Escape and a
// render window's close box reach the render, while whatever would change
// the scene is refused for as long as the render is in progress.

// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/output_panel.h"
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "core/scene_time.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/media_cache.h"
#include "render/image/image_buffer.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "toolkit/button.h"
#include "toolkit/device.h"
#include "toolkit/frame/frame_manager_link.h"
#include "toolkit/key_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/picture.h"
#include "toolkit/render_state.h"
#include "ui/controls/ui_strings.h"
#include "ui/output/render_progress.h"
#include "ui/output/render_window.h"
#include "ui/panels/panel_access.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/scene_view.h"

namespace {

constexpr int kNameSize = 256;

Vivid3DPanel* previewPanel() {
    return dynamic_cast<Vivid3DPanel*>(panelOfSlot(kPanel3DPreview));
}

const char* currentCameraName(VividSceneManager* scenes) {
    VividCameraManager* cameras = scenes != nullptr ? scenes->cameraManager : nullptr;
    Camera* camera = cameras != nullptr ? cameras->currentCamera() : nullptr;
    return camera != nullptr ? camera->name() : "dflt_cam";
}

// Renders with the program's progress calls (the renderer registers them
// for a render with the Escape abort); null when the render was cancelled
// or failed, or when an error was raised in it.
std::unique_ptr<ImageBuffer> renderWithProgress(VividSceneRenderer& renderer, SceneX* scene,
                                                RenderSettings& settings) {
    installRenderProgressAbort();
    try {
        return renderer.render(scene, settings);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A Render Test's picture over its view: a child window at the region that
// shows the image laid over the render's background. A press on it puts it
// away, and the view shows through again.
class RenderTestOverlay : public qvWindow {
public:
    RenderTestOverlay(const qvRect& rect, qvWindow* view, const ImageBuffer& image,
                      const ColorRGBA& background)
        : qvWindow(rect, view, "", true, false, false, false),
          width_(image.width()),
          height_(image.height()),
          pixels_(static_cast<size_t>(width_) * height_ * 4) {
        std::uint8_t* out = pixels_.data();
        // The image is premultiplied: over the background it is c + bg (1 - a).
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x, out += 4) {
                ColorRGBA c;
                image.getPixel(x, y, c);
                const float k = 1.0f - c.a;
                out[0] = toByte(c.b + background.b * k);
                out[1] = toByte(c.g + background.g * k);
                out[2] = toByte(c.r + background.r * k);
                out[3] = 255;
            }
        create();
        show();
    }
    bool onDraw(qvEvent&) override {
        qvPaintDevice device(this);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(device.getHdc(), 0, 0, static_cast<DWORD>(width_),
                          static_cast<DWORD>(height_), 0, 0, 0, static_cast<UINT>(height_),
                          pixels_.data(), &info, DIB_RGB_COLORS);
        return false;
    }
    bool onMouseDown(qvEvent&) override {
        hide();
        return false;
    }

private:
    static std::uint8_t toByte(float v) {
        if (!(v > 0.0f)) return 0;
        return static_cast<std::uint8_t>(std::min(255.0f, v * 255.0f));
    }
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace

RenderTestRegion renderTestRegion(int viewWidth, int viewHeight, double wantedAspect) {
    RenderTestRegion region;
    if (viewWidth <= 0 || viewHeight <= 0 || !(wantedAspect > 0.0)) return region;
    const double viewAspect = static_cast<double>(viewWidth) / viewHeight;
    if (wantedAspect <= viewAspect) {
        region.width = static_cast<int>(wantedAspect * viewHeight);
        region.height = viewHeight;
        region.x = static_cast<int>((viewWidth - region.width) * 0.5);
    } else {
        region.width = viewWidth;
        region.height = static_cast<int>(viewWidth / wantedAspect);
        region.y = static_cast<int>((viewHeight - region.height) * 0.5);
    }
    return region;
}

void VividOutputPanel::renderOutput(int target, bool, VividSceneView* view) {
    // Set for the whole routine: whatever would change the scene waits, and
    // a close asked for meanwhile is carried out once the routine is done.
    RenderInProgressScope inProgress;
    VividTrackManager* tracks = documentTracks();
    const double startFrame = tracks != nullptr ? tracks->getCurrentFrame() : 0.0;
    if (target == 0 && view != nullptr)
        renderTest(view, startFrame);
    else
        renderFrame(startFrame);
    commonEnd(target, startFrame);
}

void VividOutputPanel::renderFrame(double startFrame) {
    VividSceneManager* scenes = documentScenes();
    SceneX* scene = documentScene();
    VividSceneRenderer* renderer = documentRenderer();
    VividTrackManager* tracks = documentTracks();
    if (scenes == nullptr || scene == nullptr || renderer == nullptr) return;

    // The render's name: the set-up window's title, which shows the scene's.
    char name[kNameSize] = {};
    qvWindow* setUp = frameManagerLink() != nullptr ? frameManagerLink()->setupWindow() : nullptr;
    std::snprintf(
        name, sizeof name, "%s",
        setUp != nullptr && setUp->getTitle()[0] != '\0' ? setUp->getTitle() : scene->name());
    const int frame = static_cast<int>(startFrame);

    char clientText[kNameSize] = {};
    HWND client = mdiClientHandle();
    if (client != nullptr) GetWindowTextA(client, clientText, sizeof clientText);
    Vivid3DPanel* preview = previewPanel();
    VividSceneView* mainView = preview != nullptr ? preview->mainCameraView() : nullptr;
    if (mainView != nullptr) mainView->setDrawsScene(false);
    setRenderCancel(false, 0);

    std::unique_ptr<ImageBuffer> image;
    RenderSettings settings;
    if (rendering != 0) {
        settings.cameraName = currentCameraName(scenes);
        renderer->presetFinalOutput(settings, scene, static_cast<int>(renderer->outputWidth),
                                    static_cast<int>(renderer->outputHeight),
                                    renderer->pixelAspect());
        if (tracks != nullptr) tracks->setCurrentFrame(frame, false, 0, true);
        if (rendering != 0 && !isEscapeDown()) {
            const int first = tracks != nullptr ? tracks->getFrameStart() : 0;
            const double fps = tracks != nullptr ? tracks->getFramesPerSecond() : 30.0;
            ProfileM::setCurrentFrame(frame - first);
            setSceneTimeSeconds(fps > 0.0 ? frame / fps : 0.0);
            image = renderWithProgress(*renderer, scene, settings);
            // Stopped, cancelled or nothing made: the image is not shown.
            if (rendering == 0 || reportRenderProgress(0, 0) != 0) image.reset();
        }
    }

    if (image != nullptr) {
        char title[kNameSize + 32];
        std::snprintf(title, sizeof title, "%s - Render %d", name,
                      documentUi().documentWindowCount() + 1);
        const qvRect rect(0, 0, static_cast<int>(renderer->outputWidth),
                          static_cast<int>(renderer->outputHeight));
        ColorRGBA background(renderer->backgroundColor[0], renderer->backgroundColor[1],
                             renderer->backgroundColor[2], renderer->backgroundColor[3]);
        if (renderer->useBackgroundMedia) {
            ImageMap* map = scenes->defaultBackgroundMap();
            MediaCache* cache = mediaCache();
            const double fps = tracks != nullptr ? tracks->getFramesPerSecond() : 30.0;
            if (map != nullptr && cache != nullptr &&
                cache->textureFor(*map, fps > 0.0 ? frame / fps : 0.0, true, true) != nullptr)
                background = ColorRGBA(0, 0, 0, 0);
        }
        auto* window = new VividRenderWindow(rect, title, std::move(image), background);
        documentUi().openRenderWindow(reinterpret_cast<RenderWindowHandle*>(window));
    }

    if (preview != nullptr) preview->updateControls(0);
    if (mainView != nullptr) mainView->setDrawsScene(true);
    if (client != nullptr) SetWindowTextA(client, clientText);
    if (tracks != nullptr) tracks->setCurrentFrame(frame, false, 0, true);
}

void VividOutputPanel::renderTest(VividSceneView* view, double startFrame) {
    VividSceneManager* scenes = documentScenes();
    SceneX* scene = documentScene();
    VividSceneRenderer* renderer = documentRenderer();
    VividTrackManager* tracks = documentTracks();
    if (scene == nullptr || renderer == nullptr) return;
    Camera* camera = view->findCamera();
    qvRect client;
    view->getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // A collapsed view or an empty output has no region to render.
    std::unique_ptr<ImageBuffer> image;
    RenderTestRegion region;
    if (camera != nullptr && w > 0 && h > 0 && renderer->outputWidth >= 1 &&
        renderer->outputHeight >= 1) {
        VividCameraManager* cameras = scenes != nullptr ? scenes->cameraManager : nullptr;
        const bool current = cameras != nullptr && cameras->currentCamera() == camera;
        const double wanted =
            current ? renderer->pixelAspect() * renderer->outputWidth / renderer->outputHeight
                    : static_cast<double>(w) / h;
        region = renderTestRegion(w, h, wanted);
        if (region.width > 0 && region.height > 0) {
            RenderSettings settings;
            settings.cameraName = camera->name();
            renderer->presetFinalFrame(settings, scene, region.width, region.height);
            setRenderCancel(false, 0);
            image = renderWithProgress(*renderer, scene, settings);
            if (reportRenderProgress(0, 0) != 0) image.reset();
        }
    }
    if (tracks != nullptr) tracks->setCurrentFrame(startFrame, true, 0, true);
    if (panelOfSlot(kPanelObjectList) != nullptr && scenes != nullptr &&
        scenes->objectManager != nullptr)
        scenes->objectManager->buildAllGeometry(DetailLevel::Preview);
    if (Vivid3DPanel* preview = previewPanel()) preview->updateControls(0);
    if (image != nullptr) {
        if (qvPanelChild* list = panelOfSlot(kPanelObjectList)) list->updateControls(0);
        lastRenderTestRegion_ = region;
        const ColorRGBA background(renderer->backgroundColor[0], renderer->backgroundColor[1],
                                   renderer->backgroundColor[2], 1.0f);
        renderTestOverlay_.reset();
        renderTestOverlay_ = std::make_unique<RenderTestOverlay>(
            qvRect(region.x, region.y, region.x + image->width(), region.y + image->height()), view,
            *image, background);
    }
}

void VividOutputPanel::commonEnd(int target, double startFrame) {
    if (VividTrackManager* tracks = documentTracks())
        tracks->setCurrentFrame(startFrame, true, 0, true);
    rendering = 0;
    setButtonText(4, "Render Frame");
    if (target != 0) {
        markForRedraw();
        requestRedraw();
    }
}
