/*
 * Builds the Forces panel's controls at fixed pixel positions and routes their commands to the
 * forces manager. handleEvent writes the changed value to the manager, then forcesChanged
 * invalidates the simulations and reads every value back through showForces. It then re-evaluates
 * the current frame and updates the 3D Preview. The direction arrow and the angle and elevation
 * sliders show one direction. A change to any of them sets the others, converting between the
 * arrow's heading and the stored angle.
 */
#include "ui/animation/forces_panel.h"

#include <windows.h>

#include "animation/track_manager/track_manager.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "simulation/forces_manager.h"
#include "toolkit/caption.h"
#include "toolkit/color.h"
#include "toolkit/fill.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"
#include "ui/animation/anim_document.h"
#include "ui/animation/direction_control.h"
#include "ui/controls/panel_link.h"

namespace {

// The notice a control sends before it changes.
constexpr int kPreClick = -12345;
// The sliders draw their label, a colon and the value above the track.
constexpr int kLabelAbove = 1;

// The direction presets as arrow angles.
struct DirectionPreset {
    int id;
    const char* name;
    double elevation;
    double heading;
};
// The ids are the direction menu's item ids, matched against its selection in handleEvent. For
// example, Left (heading 95) is stored as windDirAngle 180 - 95 = 85, which the angle slider shows
// as -85.
constexpr DirectionPreset kDirectionPresets[] = {
    {1, "Left", 5, 95},  {2, "Right", 5, 265}, {3, "Forward", 5, 5},
    {4, "Back", 5, 185}, {5, "Up", 90, 185},   {6, "Down", -90, 185},
};

// Turns x, y, width and height into the rect's left, top, right and bottom.
qvRect place(int x, int y, int w, int h) {
    return qvRect(x, y, x + w, y + h);
}

std::unique_ptr<qvCaption> caption(qvWindow* parent, int x, int y, const char* text) {
    return std::make_unique<qvCaption>(place(x, y, 100, 15), parent, text, 0,
                                       kCaptionLeft | kCaptionVerticallyCentred, nullptr, false, 0,
                                       0, nullptr, 0);
}

std::unique_ptr<qvSlider> slider(qvWindow* parent, int y, int id, const char* label, double minimum,
                                 double maximum, double value) {
    return std::make_unique<qvSlider>(label, place(27, y, 135, 28), parent, id, minimum, maximum,
                                      value, 1, kLabelAbove, true, false, 0, false, false, 0,
                                      false);
}

std::unique_ptr<qvFill> outline(qvWindow* parent, int x, int y, int w, int h) {
    return std::make_unique<qvFill>(place(x, y, w, h), parent,
                                    qvColor(0x6666, 0x6666, 0x6666, qvColor::kModelRgb), true);
}

}  // namespace

VividForcesPanel::VividForcesPanel(const qvRect& rect, qvWindow* parentWindow)
    : qvPanelChild(rect, parentWindow, "VividForcesPanel") {
    // The name is set before create builds the window.
    setName("Forces");
    create();

    windSpeedCaption_ = caption(this, 5, 5, "Wind Speed");
    windPresetMenu_ = std::make_unique<qvMenu>(place(27, 30, 135, 16), this, kForcesWindPreset,
                                               false, false, nullptr);
    windPresetMenu_->addItem("Use Wind Speed Slider", kWindUseSlider);
    windPresetMenu_->addSeparator();
    // The item ids run from kWindLazyVariable through kWindGustySteady inclusive, and the selected
    // id is passed as the preset to generateWindSpeeds.
    for (int preset = kWindLazyVariable; preset <= kWindGustySteady; ++preset)
        windPresetMenu_->addItem(windSpeedPresetName(preset), preset);
    windSpeedSlider_ = slider(this, 55, kForcesWindSpeed, "Wind Speed", 0, 20, 11);
    windSpeedBox_ = outline(this, 15, 20, 160, 70);

    directionCaption_ = caption(this, 5, 100, "Wind Direction");
    directionMenu_ = std::make_unique<qvMenu>(place(27, 125, 135, 16), this, kForcesDirectionPreset,
                                              false, false, nullptr);
    for (const DirectionPreset& preset : kDirectionPresets)
        directionMenu_->addItem(preset.name, preset.id);
    // Two angles: elevation first, then heading.
    directionControl_ = std::make_unique<VividDirectionControl>("", place(70, 145, 45, 45), this,
                                                                kForcesDirection, 0, 0, true);
    angleSlider_ = slider(this, 205, kForcesAngle, "Wind Dir Angle", -180, 180, 0);
    elevationSlider_ = slider(this, 240, kForcesElevation, "Wind Dir Elevation", -90, 90, 0);
    directionBox_ = outline(this, 15, 115, 160, 165);

    gravityCaption_ = caption(this, 5, 285, "Gravity");
    gravitySlider_ = slider(this, 310, kForcesGravity, "Gravity", 0, 15, 9.8);
    gravityBox_ = outline(this, 15, 300, 160, 50);

    // Only the four sliders join the tab order.
    for (qvSlider* s :
         {windSpeedSlider_.get(), angleSlider_.get(), elevationSlider_.get(), gravitySlider_.get()})
        addToTabOrder(s);
}

VividForcesPanel::~VividForcesPanel() = default;

VividForcesManager* VividForcesPanel::forces() {
    // Null when documentUi has no forces manager or has one of another type; every caller checks
    // for null.
    return dynamic_cast<VividForcesManager*>(documentUi().forcesManager());
}

VividTrackManager* VividForcesPanel::tracks() {
    VividSceneManager* scenes = animControlsDocument().scenes;
    return scenes != nullptr ? scenes->trackManager : nullptr;
}

void VividForcesPanel::showForces() {
    VividForcesManager* manager = forces();
    if (manager == nullptr) return;
    // A stored preset that the menu lacks selects item 0, the slider choice.
    if (windPresetMenu_->indexOfId(manager->currentWindSpeedPreset) >= 0)
        windPresetMenu_->selectId(manager->currentWindSpeedPreset);
    else
        windPresetMenu_->selectIndex(0);
    // A generated wind leaves the fixed speed shown but not editable.
    if (manager->keyFrames.count > 0) {
        windSpeedSlider_->disable();
        windSpeedSlider_->setValue(manager->windSpeedAtFrame(-1));
    } else {
        windSpeedSlider_->enable();
        windSpeedSlider_->setValue(manager->windSpeedAtFrame(0));
    }
    // The menu always reads Presets afterwards, so a preset choice is not kept as its selection.
    directionMenu_->setLabel("Presets", false, false);
    // An angle of 30 puts the arrow at heading 150 and the slider at -30.
    directionControl_->setAngles(manager->windDirElevation, 180 - manager->windDirAngle);
    angleSlider_->setValue(-manager->windDirAngle);
    elevationSlider_->setValue(manager->windDirElevation);
    gravitySlider_->setValue(manager->gravity);
}

void VividForcesPanel::directionChanged(VividForcesManager& manager) {
    double elevation = 0, heading = 0;
    directionControl_->getAngles(&elevation, &heading);
    // The result is kept in [-180, 180]. Heading 350 gives -170 directly; heading -90 gives 270,
    // which wraps to -90.
    double angle = 180 - heading;
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    angleSlider_->setValue(-angle);
    elevationSlider_->setValue(elevation);
    manager.windDirAngle = angle;
    manager.windDirElevation = elevation;
}

void VividForcesPanel::forcesChanged() {
    VividTrackManager* trackManager = tracks();
    // Invalidated before the frame is re-evaluated below, so that the flags simulate with the new
    // values.
    if (trackManager != nullptr) trackManager->invalidateSimulations();
    showForces();
    // Forced: the frame has not changed, and an unforced call would leave
    // the flags blowing in the old wind until it did.
    if (trackManager != nullptr)
        trackManager->setCurrentFrame(trackManager->getCurrentFrame(), true, 0, true);
    // The preview is asked to update only when that panel exists.
    if (panelLink().hasPanel(kPanel3DPreview)) panelLink().updateControls(kPanel3DPreview, 1);
}

bool VividForcesPanel::handleEvent(qvEvent& event) {
    // Non-command events, and commands that carry a window message, go straight to the base.
    if (event.kind != kEventCommand || event.message != WM_NULL)
        return qvPanelChild::handleEvent(event);
    // The base sees the command first; if it consumes it, the panel does nothing more.
    if (qvPanelChild::handleEvent(event)) return true;
    const int id = event.sourceId;
    // Pre-change notices and ids outside kForcesWindPreset..kForcesGravity are consumed with no
    // effect.
    if (event.value == kPreClick || id < kForcesWindPreset || id > kForcesGravity) return true;
    VividForcesManager* manager = forces();
    if (manager == nullptr) return true;
    switch (id) {
        case kForcesWindPreset: {
            // Each preset choice gives the generator a new seed from the tick count.
            manager->windGeneratorSeed = GetTickCount();
            VividTrackManager* trackManager = tracks();
            // Without a track manager, the speeds are generated for frame end 0 at 0 fps.
            const int frameEnd = trackManager != nullptr ? trackManager->getFrameEnd() : 0;
            const double fps = trackManager != nullptr ? trackManager->getFramesPerSecond() : 0;
            manager->generateWindSpeeds(windPresetMenu_->getSelectedId(), frameEnd, fps);
            break;
        }
        case kForcesWindSpeed:
            manager->windSpeed = windSpeedSlider_->getValue();
            break;
        case kForcesDirectionPreset: {
            const int chosen = directionMenu_->getSelectedId();
            for (const DirectionPreset& preset : kDirectionPresets) {
                if (preset.id == chosen)
                    directionControl_->setAngles(preset.elevation, preset.heading);
            }
            // The arrow's new angles are stored by the kForcesDirection command, not here. An id
            // missing from the table leaves the arrow as it was.
            sendCommand(kForcesDirection, 0, kEventOther);
            return true;
        }
        case kForcesDirection:
            directionChanged(*manager);
            break;
        case kForcesAngle: {
            const double angle = angleSlider_->getValue();
            const double elevation = elevationSlider_->getValue();
            // A slider value of 40 puts the arrow at heading 220 and stores windDirAngle -40,
            // matching heading = 180 - windDirAngle.
            directionControl_->setAngles(elevation, angle + 180);
            manager->windDirAngle = -angle;
            break;
        }
        case kForcesElevation: {
            const double angle = angleSlider_->getValue();
            const double elevation = elevationSlider_->getValue();
            directionControl_->setAngles(elevation, angle + 180);
            // The elevation is stored as the slider shows it; the angle is left alone.
            manager->windDirElevation = elevation;
            break;
        }
        case kForcesGravity:
            manager->gravity = gravitySlider_->getValue();
            break;
        default:
            return true;
    }
    forcesChanged();
    return true;
}
