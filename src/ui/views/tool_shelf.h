// VividToolShelf: the tool bar above the scene views of a panel. It holds
// the mode buttons (Camera, Object, Light), the navigation and drawing tool
// buttons with a second row for their sub-tools, and the panel's view
// controls (shading, background, grid colour and object opacities, the
// camera view menu, option check boxes). It owns the current mode, tool and
// sub-tool, keeps the attached views and their interactors in step, and
// chooses the mouse cursor of a tool.
#pragma once

#include "core/grow_array.h"
#include "toolkit/control.h"
#include "ui/controls/tool_kind.h"

class VividMultiSceneView;
class VividSceneView;

// The ids of the shelf's controls that are no tool: a ToolKind or one of
// these is what addToolButton takes and what a control's command id is.
enum ShelfItem : int {
    kShelfShading = 20,
    kShelfBackground = 25,
    // The background chooser without its lock button; its command id is 25
    // too.
    kShelfBackgroundAlt = 26,
    kShelfChangeCameraView = 28,
    kShelfLineColor = 29,
    kShelfObjectAxes = 32,
    kShelfAutoFit = 34,
};

class VividToolShelf : public qvControl {
public:
    // The row the bottoms of the controls stand on, and that of the
    // sub-tool row.
    static constexpr int kControlRow = 29;
    static constexpr int kSubToolRow = 65;

    // showSubTools: the drawing tools get their row of sub-tool buttons;
    // fitFlag1 and fitFlag2 go with the camera view menu's framing.
    VividToolShelf(const qvRect& rect, qvWindow* parent, int id, bool showSubTools, bool fitFlag1,
                   bool fitFlag2);
    ~VividToolShelf() override;

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    // The camera view menu's commands (Front to Bottom, Fit All) on every
    // attached view's camera; negative values are ignored.
    virtual void applyCameraViewCommand(int value, int fitAll, bool fitFlag1, bool fitFlag2);

    // Appends the control of a ToolKind or a ShelfItem (with its sub-tool
    // buttons when the shelf shows them).
    void addToolButton(int kind);
    // A gap of that many pixels after the last added control.
    void addSpace(int pixels);
    void attachView(VividSceneView* view);
    void setMainView(VividMultiSceneView* view) { mainView_ = view; }
    const GrowArray<VividSceneView*>& views() const { return views_; }
    void relayout();

    int currentMode() const { return currentMode_; }
    int currentTool() const { return currentTool_; }
    int currentSubTool() const { return currentSubTool_; }
    // Each answers true when it selected the item: its button exists and is
    // enabled.
    bool selectMode(int mode);
    bool selectTool(int tool, int subTool, bool notify);
    bool selectSubTool(int subTool, bool notify);
    // The sub-tool a tool button returns to (saved interface state).
    void rememberSubTool(int buttonIndex, int subTool);
    int rememberedSubTool(int buttonIndex) const;

    qvControl* findToolButton(int id);
    qvControl* findSubToolButton(int id);
    // Enables a disabled control; true when it changed.
    bool enableToolButton(int id);

    // The classification of the tool; -1 means the current tool or sub-tool.
    bool isNavigationTool(int tool = -1, int subTool = -1) const;
    bool usesPointHandles(int tool = -1, int subTool = -1) const;
    bool isCurveTool(int tool = -1, int subTool = -1) const;
    bool showsSelectionHandles(int tool = -1, int subTool = -1) const;
    // False in Light mode and while Zoom or ZoomOut is the tool.
    bool allowsDoubleClickOpen() const;
    // Shows the cursor of the tool (-1: the current one); nothing while the
    // shelf is hidden.
    void cursorForTool(int tool = -1, int subTool = -1);

    int toolButtonCount() const { return toolButtons_.count; }
    qvControl* toolButtonAt(int i) const { return toolButtons_[i]; }
    int subToolButtonCount() const { return subToolButtons_.count; }
    // The owner (an index into the tool buttons) of sub-tool entry i.
    int subToolOwnerAt(int i) const { return subToolOwners_[i]; }
    qvControl* subToolButtonAt(int i) const { return subToolButtons_[i]; }

private:
    int indexOfToolButton(int id) const;
    void addSubToolButtons(int tool, int owner);
    void tellViews(bool changed);
    void selectAllObjects();
    void handleLineColor(int part);
    void handleBackground();

    VividMultiSceneView* mainView_ = nullptr;
    GrowArray<VividSceneView*> views_{0, 10};
    GrowArray<qvControl*> toolButtons_{0, 10};
    GrowArray<int> lastSubTools_{0, 10};
    // Null entries are 7-pixel gaps.
    GrowArray<qvControl*> subToolButtons_{0, 10};
    GrowArray<int> subToolOwners_{0, 10};
    struct Space {
        int button;
        int width;
    };
    GrowArray<Space> spaces_{0, 10};
    int currentMode_ = static_cast<int>(ToolKind::Camera);
    int currentTool_ = static_cast<int>(ToolKind::Tumble);
    int currentSubTool_ = static_cast<int>(ToolKind::ObjectSelect);
    bool showSubTools_ = false;
    bool fitFlags_[2] = {false, false};
};
