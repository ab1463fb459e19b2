// VividAnimControlPanel: the "Animation Controls" panel, which edits the
// segment selected on the timeline: an object pose with its pose action, an
// object transition with its timing, path and path action, a camera pose or
// transition, or a warp pose. Two check boxes at its top choose the display
// mode: "Easy" shows one strip of the most used controls, "Advanced" the
// full editors right of the left column.
//
// The panel is built from the rows of anim_control_rows.h: panes first,
// then every control, caption and decoration in order, then the Tab orders.
// Its event handler routes each control's notification by command id to
// the handler of its group; what the handlers do to the animation, which
// pane is shown for which segment, the layout and the presets come with
// the segment-editing work.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/panel.h"

class AnimPose;
class AnimTransition;
class qvCheckbox;
class VividAnimPane;

// The panes, in the order they are made.
enum AnimPaneId {
    kMainPane,
    kEasyConvertPane,
    kEasyPosePane,
    kEasyCameraPosePane,
    kEasyWarpPane,
    kEasyTransitionPane,
    kConvertPane,
    kPosePane,
    kPoseMotionActionPane,
    kPoseVisibilityActionPane,
    kCameraPosePane,
    kWarpPane,
    kTransitionPane,
    kPathMotionActionPane,
    kPathVisibilityActionPane,
    kCameraTransitionPane,
    kAnimPaneCount,
};

// The two mode check boxes.
constexpr int kEasyModeCommand = 1;
constexpr int kAdvancedModeCommand = 2;

class VividAnimControlPanel : public qvPanelChild {
public:
    // Builds the whole panel in the holder at rect (the frame manager's
    // call) and leaves it laid out.
    VividAnimControlPanel(const qvRect& rect, qvWindow* parent);
    ~VividAnimControlPanel() override;

    void getClassName(char* buffer) override;
    // Routes a command by its source id: 1, 2, 10069 and 10071 to
    // handleModeAndTimeCommand, the pose, pose-action and warp commands to
    // handlePoseCommand, the transition and path-action commands to
    // handleTransitionCommand, the Easy strips' to forwardEasyControl and
    // the camera transition sliders' to forwardCameraControl. True when
    // routed.
    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    void initFields() override {}
    void updateFromDocument(int kind) override;
    void updateControls(int kind) override;

    virtual void showNoSegment();
    virtual void showPoseConversionNotice();
    virtual void showPoseControls();
    virtual void showTransitionConversionNotice();
    virtual void showTransitionControls();
    virtual void loadTransitionControls(AnimTransition* transition);
    virtual void configurePathActionControls();
    virtual void resetControls();
    virtual void loadPoseControls(AnimPose* pose);
    virtual void configurePoseControls(bool distributionChanged, bool actionChanged);
    virtual int preferredHeight();
    virtual void layoutControls();
    virtual void showSegmentTimes();
    virtual void showSegment();
    virtual void refreshPresetMenus();
    virtual void refreshTrackMenus();
    virtual bool askPresetName(char* name);
    virtual bool handleModeAndTimeCommand(qvEvent& event);
    virtual bool handlePoseCommand(qvEvent& event);
    virtual bool handleTransitionCommand(qvEvent& event);
    virtual bool forwardEasyControl(qvEvent& event);
    virtual bool forwardCameraControl(qvEvent& event);
    virtual void savePosePreset();
    virtual void savePoseActionPreset();
    virtual void saveTransitionPreset();
    virtual void savePathActionPreset();
    virtual void emptyHook149() {}

    // The timeline's time display changed: the "Start" and "End" fields
    // follow it.
    void showTimesAsTimecode();
    void showTimesAsFrames();

    VividAnimPane* pane(int which) const;
    // The first control of that command id built in the pane, or null (the
    // two mode check boxes belong to no pane: pane -1).
    qvWindow* control(int pane, int commandId) const;
    qvCheckbox* easyCheckbox() const { return easyBox_.get(); }
    qvCheckbox* advancedCheckbox() const { return advancedBox_.get(); }

private:
    void build();

    struct Built {
        int pane;
        int id;
        qvWindow* window;
    };
    std::unique_ptr<VividAnimPane> panes_[kAnimPaneCount];
    std::unique_ptr<qvCheckbox> easyBox_;
    std::unique_ptr<qvCheckbox> advancedBox_;
    // Every control, caption and decoration, in the order of building.
    std::vector<std::unique_ptr<qvWindow>> owned_;
    std::vector<Built> controls_;
};
