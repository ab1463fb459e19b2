// Windows headers first: Winelib's must precede the C library's.
// clang-format off
#include <windows.h>
#include "ui/panels/lighting_viewer.h"
// clang-format on

#include <cstring>
#include <vector>

#include "document/camera_manager.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_styles.h"
#include "gl/gl_lighting_preview.h"
#include "gl/gl_renderer.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "render/scene/light.h"
#include "render/scene_renderer.h"
#include "scene/model/scene_x.h"
#include "toolkit/device.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/light_panel.h"
#include "ui/panels/panel_access.h"
#include "ui/panels/preview_panel.h"
#include "ui/views/drag_rotator.h"

namespace {

// The camera is looked up by this name in the document scene on every use. A scene change
// therefore picks up that scene's camera without any reset here.
const char* const kLightingCamera = "lighting_cam";
// The 3D Preview's slot, told to re-enable view hover after a light turns.
constexpr int kPreviewPanelSlot = 1;

// One viewer draws at a time: a draw that the drawing itself sets off is
// dropped.
bool gViewerDrawing = false;

Camera* lightingCamera() {
    SceneX* scene = documentScene();
    // Null when there is no document scene, or when the member with this name is not a Camera.
    return scene != nullptr ? dynamic_cast<Camera*>(scene->findCamera(kLightingCamera)) : nullptr;
}

}  // namespace

VividLightingViewer::VividLightingViewer(const qvRect& rect, qvWindow* parentWindow)
    : qvGLWindow(rect, parentWindow, "VividLightingViewer", 0, false) {}

VividLightingViewer::~VividLightingViewer() {
    // The renderer is told to let go of this window, which onDraw hands it through setGLWindow.
    if (VividSceneRenderer* renderer = documentRenderer()) renderer->releaseGLWindow(this);
}

void VividLightingViewer::getClassName(char* buffer) {
    std::strcpy(buffer, "VividLightingViewer");
}

void VividLightingViewer::requestRedraw() {
    setNeedsRedraw();
}

void VividLightingViewer::setUp() {
    // The old rotator goes first. The new one is built even when the camera is null.
    rotator_.reset();
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    Camera* camera = lightingCamera();
    // Aspect is width over height. For example, 120 by 60 gives 2.0, and a zero height gives 1.0
    // instead of a division by zero.
    if (camera != nullptr) camera->setAspect(h == 0 ? 1.0 : static_cast<double>(w) / h);
    rotator_ = std::make_unique<DragRotator>(camera, ViewportRect(0, w - 1, h - 1, 0));
}

bool VividLightingViewer::onDraw(qvEvent&) {
    // The flag is set only after the null checks below, so an early return never leaves it stuck
    // on.
    if (isHidden() || gViewerDrawing) return true;
    SceneX* scene = documentScene();
    Camera* camera = lightingCamera();
    VividSceneManager* scenes = documentScenes();
    VividSceneRenderer* renderer = documentRenderer();
    if (scene == nullptr || camera == nullptr || renderer == nullptr) return true;
    gViewerDrawing = true;
    qvRect client;
    getClientRect(client);
    const int w = client.getWidth(), h = client.getHeight();
    // The aspect is recomputed each draw, so it follows the current client size even when setUp
    // has not run since a resize.
    camera->setAspect(h == 0 ? 1.0 : static_cast<double>(w) / h);
    if (rotator_ != nullptr && scenes != nullptr && scenes->cameraManager != nullptr)
        rotator_->matchCamera(scenes->cameraManager->currentCamera());
    RenderSettings settings;
    renderer->presetLightingViewer(settings, scene, w, h);
    renderer->setGLWindow(this);
    // The light being dragged, if the rotator's target is a light. The preview draws it as the
    // selected light, and null means none.
    auto* selected = rotator_ != nullptr ? dynamic_cast<LightX*>(rotator_->target()) : nullptr;
    // Drawn off-screen and handed to the window through GDI, as the scene
    // views are: under Wine a child window's own OpenGL surface stays off
    // the screen.
    if (renderer_ == nullptr) renderer_ = std::make_unique<GLRenderer>();
    // The drawer is replaced on every draw, so the captured camera and light pointers are always
    // those of this draw.
    renderer_->setSceneDrawer([camera, selected](Scene* s, RenderSettings& r) {
        return drawLightingPreview(s, r, *camera, selected);
    });
    std::vector<unsigned char> pixels;
    int pw = w, ph = h;
    // A zero-sized client area skips rendering. The renderer may change pw and ph, and the blit
    // uses the size it returns.
    const bool drawn = w > 0 && h > 0 && renderer_->renderToBgra(pixels, &pw, &ph, scene, settings);
    {
        // The paint device lives only inside this block, so it is closed before the draw counter
        // and flag change.
        qvPaintDevice device(this);
        if (drawn) {
            BITMAPINFO info = {};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = pw;
            info.bmiHeader.biHeight = ph;  // bottom-up rows, as OpenGL reads them
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            // Copies all ph rows of 32-bit pixels to the window's top-left corner.
            SetDIBitsToDevice(device.getHdc(), 0, 0, pw, ph, 0, 0, 0, ph, pixels.data(), &info,
                              DIB_RGB_COLORS);
        }
    }
    // The counter rises on every draw that passed the checks above, even when nothing was blitted.
    ++drawCount_;
    gViewerDrawing = false;
    return true;
}

bool VividLightingViewer::onMouseDown(qvEvent& event) {
    // A disabled viewer or one without a rotator ignores the click, and no drag starts.
    if (!enabled_ || rotator_ == nullptr) return false;
    dragging_ = true;
    rotator_->beginDrag(event.position.x, event.position.y);
    // With the mouse captured, moves and the release outside the ball still reach this window.
    captureMouse();
    requestRedraw();
    return false;
}

bool VividLightingViewer::onMouseMove(qvEvent& event) {
    if (!dragging_ || rotator_ == nullptr) return false;
    rotator_->drag(event.position.x, event.position.y);
    requestRedraw();
    // The preview and swatch follow each step of the drag unless Shift is held.
    afterTurn(event.shiftDown != 0);
    return false;
}

bool VividLightingViewer::onMouseUp(qvEvent& event) {
    // The release always frees the mouse and runs afterTurn, even when no drag was in progress.
    if (dragging_) requestRedraw();
    dragging_ = false;
    releaseMouse();
    afterTurn(event.shiftDown != 0);
    return false;
}

void VividLightingViewer::afterTurn(bool shift) {
    // Shift skips every follow-up, leaving the preview and swatch as they were.
    if (shift) return;
    if (auto* preview = dynamic_cast<Vivid3DPanel*>(panelOfSlot(kPreviewPanelSlot)))
        preview->enableViewHover();
    auto* editor = dynamic_cast<VividLightPanel*>(getParent());
    // Only a parent Light Editor that holds a light style gets its thumbnail marked stale and its
    // swatch redrawn.
    if (editor != nullptr && editor->lightStyle() != nullptr) {
        editor->lightStyle()->setThumbnailStale(true);
        if (editor->swatch() != nullptr) editor->swatch()->setNeedsRedraw();
    }
}
