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

class AnimPathAction;
class AnimPose;
class AnimPoseSettings;
class AnimTrackSegment;
class AnimTransition;
class AnimVis;
class TimelineRowControl;
class VividAnimPane;
class VividTrackManager;
class WarpInstance;
class qvCaption;
class qvCheckbox;
class qvMenu;
class qvSlider;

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

// What the panel shows: nothing, a conversion notice, or the editor of one
// kind of segment.
enum class AnimEditorKind {
    None,
    Conversion,
    ObjectPose,
    CameraPose,
    WarpPose,
    ObjectTransition,
    CameraTransition,
    WarpTransition,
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

    // Shows no editor: the header reads "Segment\rTime" and every page and
    // strip is hidden.
    virtual void showNoSegment();
    virtual void showPoseConversionNotice(AnimPose* pose);
    virtual void showPoseControls(AnimPose* pose);
    virtual void showTransitionConversionNotice(AnimTransition* transition);
    virtual void showTransitionControls(TimelineRowControl* row, AnimTransition* transition);
    virtual void loadTransitionControls(TimelineRowControl* row, AnimTransition* transition);
    // Relabels, re-ranges, enables and shows the path-action controls for
    // the chosen action; with actionChanged also puts in its first values.
    virtual void configurePathActionControls(bool actionChanged);
    virtual void resetControls() {}
    virtual void loadPoseControls(AnimPose* pose);
    virtual void configurePoseControls(bool distributionChanged, bool actionChanged);
    // 220 in Advanced mode, 65 in Easy mode.
    virtual int preferredHeight();
    virtual void layoutControls();
    virtual void showSegmentTimes();
    // Shows and loads the primary selected segment, or with a frame the
    // segment of its track at that frame (proposing the free range when no
    // segment holds it).
    virtual void showSegment(int frame);
    virtual void refreshPresetMenus();
    virtual void refreshTrackMenus();
    // Asks for a preset name (name is the proposal and the answer, 256
    // characters); true for a confirmed, non-empty name.
    virtual bool askPresetName(char* name);
    virtual bool handleModeAndTimeCommand(qvEvent& event);
    virtual bool handlePoseCommand(qvEvent& event);
    virtual bool handleTransitionCommand(qvEvent& event);
    virtual bool forwardEasyControl(qvEvent& event);
    virtual bool forwardCameraControl(qvEvent& event);
    // Every item of one preset menu: save, apply, rename and delete.
    virtual void savePosePreset(qvEvent& event);
    virtual void savePoseActionPreset(qvEvent& event);
    virtual void saveTransitionPreset(qvEvent& event);
    virtual void savePathActionPreset(qvEvent& event);
    virtual void emptyHook149() {}

    // The timeline's time display changed: the "Start" and "End" fields
    // follow it.
    void showTimesAsTimecode();
    void showTimesAsFrames();

    // Fresh blocks filled from the controls (command: the control that
    // changed, which decides which seeds are drawn anew).
    void readPoseSettingsControls(AnimPoseSettings& block, int command);
    void readPoseActionControls(AnimPathAction& block, int command);
    void readPoseVisibilityControls(AnimVis& block);
    void readWarpControls(WarpInstance& warp);
    void readPathActionControls(AnimPathAction& block, int command);
    void readTransitionVisibilityControls(AnimVis& block);

    // What the panel shows now.
    AnimEditorKind shownKind() const { return shown_; }
    qvCaption* headerCaption() const { return header_; }

    VividAnimPane* pane(int which) const;
    // The first control of that command id built in the pane, or null (the
    // two mode check boxes belong to no pane: pane -1).
    qvWindow* control(int pane, int commandId) const;
    qvCheckbox* easyCheckbox() const { return easyBox_.get(); }
    qvCheckbox* advancedCheckbox() const { return advancedBox_.get(); }

private:
    void build();
    // The first control of that id in any pane (the Easy strips' twins of
    // the main pane's buttons come first), or null.
    qvWindow* find(int commandId) const;
    template <class T>
    T* get(int commandId) const {
        return dynamic_cast<T*>(find(commandId));
    }
    template <class T>
    T* get(int paneId, int commandId) const {
        return dynamic_cast<T*>(control(paneId, commandId));
    }
    // The n-th caption (0-based) built in a pane.
    qvCaption* caption(int paneId, int n) const;
    qvWindow* spinOf(int commandId) const;
    void showPane(int paneId, bool on);
    void showControl(int commandId, bool on);
    void showControl(qvWindow* window, bool on);
    void enableControl(int commandId, bool on);
    void setHeader(const char* text, AnimEditorKind colorKind);
    bool easyMode() const;
    void hideAllEditors();
    // The parent menu shows the segment's parent.
    void showParent(qvMenu* menu, AnimTrackSegment* segment);
    // The primary selected segment: its row and index; null when none.
    AnimTrackSegment* primarySegment(TimelineRowControl** row, int* index) const;
    void recordUndo();
    void reevaluate();
    void refreshTimeline();
    void refreshPreview();
    void writeFrameField(int commandId, int frame);
    int readFrameField(int commandId);
    void changeParent(qvEvent& event);
    void setEasyArrows(double a, double b);
    // A command of preset menu which (0 pose, 1 pose action, 2 transition,
    // 3 path action).
    void presetCommand(qvEvent& event, int which);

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
    // Every caption and spin button with its pane, in the order of building.
    std::vector<Built> captions_;
    std::vector<Built> spins_;
    qvCaption* header_ = nullptr;
    AnimEditorKind shown_ = AnimEditorKind::None;
};

// The header colour of a kind, as 16-bit red, green and blue.
void animEditorColor(AnimEditorKind kind, int& red, int& green, int& blue);
