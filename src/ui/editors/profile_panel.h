// VividProfilePanel: the Material Splits panel. It shows the bevel profile of the current object
// through the scene camera "profile_cam" in a viewer (VividProfileViewer) below a small tool bar
// (VividProfileToolbar); the tool bar owns the split handle editor and the view interactor that
// the viewer's mouse input drives. The frame manager creates it once, in its holder of the set-up
// window, and shows and hides it from the Panel menu.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/object_manager_ui.h"
#include "toolkit/gl_window.h"
#include "toolkit/panel.h"
#include "toolkit/rect.h"

class GLRenderer;
class Object;
class ObjectXStyle;
class ProfileHandleEditor;
class SceneX;
class ViewInteractor;
class VividPalettePanel;
class VividProfilePanel;
class VividSceneManager;
class qvFill;
class qvPictureButton;

// The tool bar's command ids.
constexpr int kSplitVisibilityId = 10428;
constexpr int kSplitToolId = 10432;
constexpr int kMoveToolId = 10429;
constexpr int kSizeToolId = 10431;
constexpr int kZoomToolId = 10430;

// The document the panel shows (not owned); the application fills it in,
// tests set their own.
struct ProfilePanelDocument {
    VividSceneManager* scenes = nullptr;
    // The Material Docks panel; without one it is the frame manager's.
    VividPalettePanel* docks = nullptr;
};
ProfilePanelDocument& profilePanelDocument();

class VividProfileToolbar : public qvWindow {
public:
    VividProfileToolbar(const qvRect& rect, qvWindow* parent);
    ~VividProfileToolbar() override;

    bool handleEvent(qvEvent& event) override;
    virtual void handleSplitCommand(int commandId, int value);
    // The previously pressed button goes off, this one on.
    virtual void pressToolButton(qvPictureButton* button);
    // New editors for the scene's "profile_cam" and the viewer's size.
    void rebuildEditors(SceneX* scene, const qvRect& viewer);
    void resizeEditors(const qvRect& viewer);
    // Tool codes: 0-2 split edit modes 1-3, 3 size, 4 move, 5 zoom.
    void selectTool(int code);
    bool splitsVisible() const;
    void setSplitsVisible(bool on);

    // 2 before any tool, 0 a split tool, 1 a view tool.
    int mode = 2;
    std::unique_ptr<ViewInteractor> interactor;
    std::unique_ptr<ProfileHandleEditor> editor;
    qvPictureButton* visibilityButton = nullptr;
    qvPictureButton* splitButton = nullptr;
    qvPictureButton* moveButton = nullptr;
    qvPictureButton* sizeButton = nullptr;
    qvPictureButton* zoomButton = nullptr;
    qvPictureButton* pressedButton = nullptr;

private:
    VividProfilePanel* panel() const;
};

class VividProfileViewer : public qvGLWindow {
public:
    VividProfileViewer(const qvRect& rect, qvWindow* parent);
    ~VividProfileViewer() override;

    void requestRedraw() override;
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override { return onMouseUp(event); }
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;

    qvPoint lastPosition;
    qvPoint pressPosition;
    qvPoint spare1, spare2;
    int dragKind = 0;  // 1 while a material is dragged over a split
    int dockIndex = -1;
    int temporaryDock = -1;
    bool moved = false;
    bool buttonDown = false;
    bool temporaryTool = false;
    int rememberedTool = 0;
    bool useOpenGL = true;
    // The number of paints so far.
    int paintCount = 0;

private:
    VividProfilePanel* panel() const;
    VividProfileToolbar* toolbar() const;
    // The picked handle's setting goes onto the selection (no undo step).
    void applyPickedHandle(bool finished);
    std::unique_ptr<GLRenderer> renderer_;
    std::vector<std::uint8_t> pixels_;
    // The swatch being dragged in, and whether the copy rule applies.
    qvWindow* draggedSwatch_ = nullptr;
};

class VividProfilePanel : public qvPanelChild, public SplitAccessor {
public:
    VividProfilePanel(const qvRect& rect, qvWindow* parent);
    ~VividProfilePanel() override;

    bool handleEvent(qvEvent& event) override;
    bool onSize(qvEvent& event) override;
    void updateFromDocument(int kind) override;
    // Redraws the viewer when it is shown.
    void updateControls(int) override;

    // The handle editor takes the object's bevel profiles.
    void showObject(Object* object);
    void showStyle(ObjectXStyle* style);
    ObjectXStyle* shownStyle() const;
    void selectTool(int code);
    int toolCode() const;
    int toolbarMode() const { return toolbar->mode; }
    void redrawViewer();

    // SplitAccessor: the splits of the shown style.
    void setSplitMaterial(int split, const char* material) override;
    const ProfilePropertyEntry* findSplit(int shape, bool perimeter) override;

    VividProfileToolbar* toolbar = nullptr;
    qvFill* topLine = nullptr;
    qvFill* bottomLine = nullptr;
    VividProfileViewer* viewer = nullptr;

private:
    void place();
};
