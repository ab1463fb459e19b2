/*
 * Gives a qvDirection a face made from a 3D render. The constructor loads the background bitmap
 * once. Each renderBall turns the first group of the preferences' direction scene to the control's
 * angles and renders it at the client size. It lays the render over the background and copies the
 * pixels into a fresh 24-bit qvPicture. onDraw paints that picture through an offscreen buffer.
 * Presses and releases also drive the timeline's control drag.
 */
#include "ui/animation/direction_control.h"

#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "core/matrix4x4.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "gl/gl_bitmap_image.h"
#include "render/image/image_buffer.h"
#include "render/render_settings.h"
#include "render/scene_renderer.h"
#include "scene/model/group.h"
#include "scene/model/scene_x.h"
#include "toolkit/alert.h"
#include "toolkit/device.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/control_drag.h"

namespace {

// Clamps a 0..1 channel to a byte. NaN and values at or below 0 give 0 (the negated test is true
// for NaN), 1 and above give 255, and the rest truncate, so 0.5 gives 127.
uint8_t toByte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<uint8_t>(channel * 255.0f);
}

// The arrow rendered over the background, or null when the render gives no
// picture: no document, no scene, or a render that was refused, cancelled
// or failed.
std::unique_ptr<ImageBuffer> renderArrow(SceneX* scene, int width, int height) {
    // A missing scene manager, renderer or scene gives no render.
    VividSceneManager* scenes = animControlsDocument().scenes;
    VividSceneRenderer* renderer = scenes != nullptr ? scenes->renderer() : nullptr;
    if (renderer == nullptr || scene == nullptr) return nullptr;
    RenderSettings settings;
    renderer->presetDirectionBall(settings, scene, width, height);
    try {
        return renderer->render(scene, settings);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

// One shared instance, built on first use; its scenes pointer may be null, and every reader checks
// it.
AnimControlsDocument& animControlsDocument() {
    static AnimControlsDocument document;
    return document;
}

VividDirectionControl::VividDirectionControl(const char* label, const qvRect& rect,
                                             qvWindow* parentWindow, int commandId, double angle1,
                                             double angle2, bool threeD)
    : qvDirection(label, rect, parentWindow, commandId, angle1, angle2, threeD) {
    // Without its bitmap the control says so and shows the arrow alone.
    std::unique_ptr<ImageBuffer> background;
    // A result of 0 means the bitmap was read; only then does the control keep it.
    if (imageFromResourceBitmap(kDirectionBackgroundPicture, nullptr, background) == 0)
        backgroundImage = std::move(background);
    else
        showAlert(
            ("ERROR: Missing resource #" + std::to_string(kDirectionBackgroundPicture)).c_str(),
            nullptr);
}

VividDirectionControl::~VividDirectionControl() = default;

qvPicture* VividDirectionControl::renderBall() {
    ballPicture.reset();
    qvRect client;
    getClientRect(client);
    const int width = client.getWidth(), height = client.getHeight();
    try {
        ballPicture = std::make_unique<qvPicture>(width, height, 24);
    } catch (int) {
        throw std::bad_alloc();
    }

    VividSceneManager* scenes = animControlsDocument().scenes;
    VividPrefs* prefs = scenes != nullptr ? scenes->prefs() : nullptr;
    SceneX* scene = prefs != nullptr ? prefs->directionScene() : nullptr;
    // Only the scene's first group is turned. With no scene or no group, the render shows the
    // scene unturned.
    if (Group* group = scene != nullptr && scene->groupCount() > 0 ? scene->groupAt(0) : nullptr) {
        double first = 0, second = 0;
        getAngles(&first, &second);
        Matrix4x4 rotation;
        // Two-angle controls rotate by both angles negated, in zyx order. A one-angle control uses
        // a fixed -90 as the first Euler angle and its single angle as the second.
        if (isTwoAngle())
            rotation.setEulerRotation(-first, -second, 0, "zyx");
        else
            rotation.setEulerRotation(-90, first, 0, "zyx");
        group->transform().setMatrix(rotation);
    }

    std::unique_ptr<ImageBuffer> image = renderArrow(scene, width, height);
    // Sizes that differ leave the render as it is.
    if (image != nullptr) image->compositeOver(backgroundImage.get(), false, false);
    // Without a render the background is shown alone; with neither, the new picture is returned as
    // allocated.
    const ImageBuffer* shown = image != nullptr ? image.get() : backgroundImage.get();
    if (shown == nullptr) return ballPicture.get();
    // Only the overlap is copied: a 60 x 40 client over a 45 x 45 image copies 45 columns and 40
    // rows.
    const int rows = std::min(height, shown->height()), columns = std::min(width, shown->width());
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            ColorRGBA c;
            shown->getPixel(x, y, c);
            uint8_t* p = ballPicture->pixelAddress(x, y);
            // The picture's bytes are ordered blue, green, red.
            p[0] = toByte(c.b);
            p[1] = toByte(c.g);
            p[2] = toByte(c.r);
        }
    }
    return ballPicture.get();
}

bool VividDirectionControl::onDraw(qvEvent& event) {
    renderBall();
    // A paint message paints its update region; a command event draws the
    // whole control at once.
    std::unique_ptr<qvDevice> target;
    if (event.message == WM_PAINT)
        target = std::make_unique<qvPaintDevice>(this);
    else
        target = std::make_unique<qvDevice>(this, true);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    ballPicture->draw(buffer, 0, 0, 0, 0, 1.0);
    buffer.copyTo(*target);
    return false;
}

bool VividDirectionControl::handleEvent(qvEvent& event) {
    renderBall();
    onDraw(event);
    return true;
}

bool VividDirectionControl::onMouseDown(qvEvent& event) {
    qvDirection::onMouseDown(event);
    beginTimelineControlDrag();
    return true;
}

bool VividDirectionControl::onMouseUp(qvEvent& event) {
    qvDirection::onMouseUp(event);
    endTimelineControlDrag();
    return true;
}

bool VividDirectionControl::onMouseMove(qvEvent& event) {
    qvDirection::onMouseMove(event);
    if (isButtonDown()) redraw();
    return true;
}
