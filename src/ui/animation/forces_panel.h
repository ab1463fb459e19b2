// VividForcesPanel: the "Forces" panel, which edits the wind and gravity
// that act on the flags: the wind speed, fixed or generated over the
// animation by one of eight presets, the wind direction as an angle and an
// elevation (with a direction arrow and six direction presets), and
// gravity.
//
// The panel keeps no value of its own: every value lives in the
// application's VividForcesManager (reached through documentUi), and
// showForces reads them all back after each change, after an opened
// project and after an undo. After each change the flags simulate again,
// the scene is evaluated at the current frame and the 3D Preview redraws.
//
// The arrow's first angle is the elevation and its second the heading;
// heading = 180 - windDirAngle, and the angle slider shows -windDirAngle.
#pragma once

#include <memory>

#include "toolkit/panel.h"

class qvCaption;
class qvFill;
class qvMenu;
class qvSlider;
class VividDirectionControl;
class VividForcesManager;
class VividTrackManager;

// The panel's command ids.
enum ForcesCommand {
    kForcesWindPreset = 1,
    kForcesWindSpeed = 2,
    kForcesDirectionPreset = 3,
    kForcesDirection = 4,
    kForcesAngle = 5,
    kForcesElevation = 6,
    kForcesGravity = 7,
};

class VividForcesPanel : public qvPanelChild {
public:
    // The frame manager's call: the holder's rectangle and the holder.
    VividForcesPanel(const qvRect& rect, qvWindow* parent);
    ~VividForcesPanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent&) override { return true; }
    void updateFromDocument(int) override { showForces(); }
    void updateControls(int) override { showForces(); }

    // Shows the forces manager's values in every control.
    void showForces();

    qvMenu* windPresetMenu() const { return windPresetMenu_.get(); }
    qvSlider* windSpeedSlider() const { return windSpeedSlider_.get(); }
    qvMenu* directionMenu() const { return directionMenu_.get(); }
    VividDirectionControl* directionControl() const { return directionControl_.get(); }
    qvSlider* angleSlider() const { return angleSlider_.get(); }
    qvSlider* elevationSlider() const { return elevationSlider_.get(); }
    qvSlider* gravitySlider() const { return gravitySlider_.get(); }

private:
    // The application's managers, or null (tests without them).
    static VividForcesManager* forces();
    static VividTrackManager* tracks();
    // Reads the arrow and stores the direction it shows.
    void directionChanged(VividForcesManager& manager);
    // The flags simulate again, the scene is put at the current frame
    // anew, the panel shows the values and the 3D Preview redraws.
    void forcesChanged();

    std::unique_ptr<qvCaption> windSpeedCaption_;
    std::unique_ptr<qvMenu> windPresetMenu_;
    std::unique_ptr<qvSlider> windSpeedSlider_;
    std::unique_ptr<qvFill> windSpeedBox_;
    std::unique_ptr<qvCaption> directionCaption_;
    std::unique_ptr<qvMenu> directionMenu_;
    std::unique_ptr<VividDirectionControl> directionControl_;
    std::unique_ptr<qvSlider> angleSlider_;
    std::unique_ptr<qvSlider> elevationSlider_;
    std::unique_ptr<qvFill> directionBox_;
    std::unique_ptr<qvCaption> gravityCaption_;
    std::unique_ptr<qvSlider> gravitySlider_;
    std::unique_ptr<qvFill> gravityBox_;
};
