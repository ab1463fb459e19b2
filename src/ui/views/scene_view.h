// VividSceneView: the OpenGL view through which the user sees the current
// scene through one named camera. It keeps its own render settings, builds
// the list of members it draws and may pick, hands pointer input to its
// ViewInteractor and paints through the OpenGL renderer.
//
// Where the methods of VividSceneView live:
//   scene_view.cpp          construction, camera, colours, display list,
//                           coordinates and the paint
//   scene_view_input.cpp    mouse and keyboard
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "core/name_table.h"
#include "render/render_settings.h"
#include "toolkit/control.h"
#include "ui/views/view_interactor.h"

class Camera;
class GLRenderer;
class Profile;
class SceneMember;
class SceneX;
class Thumbnail;
class VividSceneManager;
class VividSceneViewTopMenu;
class VividToolShelf;
class VividTrackManager;

// What the views reach of the document: the scene manager (its current
// scene and renderer settings) and the track manager, filled in by the
// application; and the rows of the Object List panel's layer list while
// that panel is open (tests fill them). Not owned.
struct SceneViewDocument {
    VividSceneManager* scenes = nullptr;
    VividTrackManager* tracks = nullptr;
    // The members of the Object List's rows, in row order; false while
    // that list is missing or has no row.
    bool (*collectLayerRows)(GrowArray<SceneMember*>& rows) = nullptr;
};
SceneViewDocument& sceneViewDocument();
// Whether a render test was refused for want of high-quality OpenGL in this
// run (the user is told once); tests reset it.
bool& renderTestWarned();

// The direction of a point seen from the centre of a rectangle, in degrees:
// 0 straight up, 90 right, 180 down, 270 left.
double angleOfVector(const qvPoint& point, const qvRect& rect);

// Where the time of one mouse move of a drag went, in milliseconds: the
// interactor's step, and the paint's settings, OpenGL passes (read back
// included) and picture hand-over to the window.
struct SceneViewTimes {
    double interactorStep = 0.0;
    double settings = 0.0;
    double glPasses = 0.0;
    double present = 0.0;
};

class VividSceneView : public qvControl {
public:
    // withOpenGL: the window gets an OpenGL context of its own (every view
    // of the program passes true; tests of the view's model may not).
    VividSceneView(const qvRect& rect, qvWindow* parent, int id, const char* cameraName,
                   bool ignored, bool withOpenGL);
    ~VividSceneView() override;

    void getClassName(char* buffer) override;
    void setBounds(const qvRect& rect) override;
    bool onDraw(qvEvent& event) override;

    // --- Input (scene_view_input.cpp) ---
    bool handleEvent(qvEvent& event) override;
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    void onLoseFocus() override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onMouseEnter(const qvPoint& point) override;
    void onMouseLeave(const qvPoint& point) override;
    bool onKeyDown(qvEvent& event) override;
    bool onKeyUp(qvEvent& event) override;
    void onIdle() override;
    // While the space bar is held the interactor navigates the camera with
    // a tool chosen by Ctrl and Alt; end gives back the interactor's own.
    void beginSpaceNavigation();
    void endSpaceNavigation();
    // Clears the selection, letting every selected object finish its edit,
    // when the view allows selecting.
    void commitEdit();

    // Keys and the space bar are honoured (set after construction).
    void setInteractive(bool on) { interactive_ = on; }
    // Swatches may be dropped on the view (set after construction).
    void setAcceptsDrops(bool on) { acceptsDrops_ = on; }
    // The view takes editing drags, arrow-key nudges and double clicks.
    void setIsMainView(bool on) { isMainView_ = on; }
    bool isMainView() const { return isMainView_; }
    // A click selects, and Escape commits the edit.
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsSelection() const { return allowsSelection_; }
    // 0 none, 1 material, 2 object style, 3 lighting style.
    int dropKind() const { return dropKind_; }
    bool movedFlag() const { return movedFlag_; }
    bool spaceNavActive() const { return spaceNavActive_; }
    void releaseViewCaches() override;

    // --- Camera ---
    // Makes name the view camera; a name the scene does not hold is kept,
    // with the alert "Missing Camera: " and the name, and is not used.
    virtual void setCamera(SceneX* scene, const char* name);
    // Menu codes 1-9: "dflt_cam", the two user cameras and the six fixed
    // ones; other codes keep the camera.
    virtual void selectCamera(int code);
    const std::string& cameraName() const { return cameraName_; }
    Camera* findCamera() const;
    bool isSceneCamera() const { return cameraName_ == "dflt_cam"; }
    void setViewport(Camera* camera, const qvRect& rect);

    // --- Menu strip and tool shelf ---
    // The strip above the view (owned from now on).
    virtual void setTopMenu(VividSceneViewTopMenu* menu);
    VividSceneViewTopMenu* topMenu() const { return topMenu_.get(); }
    // The shelf whose mode and tools the view follows (not owned); its
    // background control takes the view's background colour.
    void setToolShelf(VividToolShelf* shelf);
    VividToolShelf* toolShelf() const { return toolShelf_; }
    // copy: the view takes the shelf's tool and sub-tool; setCursor: the
    // shelf shows that tool's cursor. changed (the shelf's tool changed what
    // the views show) is for the drawing views.
    virtual void syncToolFromShelf(bool changed, bool copy, bool setCursor);
    int currentTool() const { return currentTool_; }
    int currentSubTool() const { return currentSubTool_; }
    void setCurrentTool(int tool, int subTool) {
        currentTool_ = tool;
        currentSubTool_ = subTool;
    }
    // The tool to return to after a modifier-held tool; -1 when none.
    int savedTool() const { return savedTool_; }
    int savedSubTool() const { return savedSubTool_; }
    // Follows the camera's projection: the shelf's Tumble and Roll and the
    // interactor's fixed orthographic view.
    void refreshCamera();
    // Tells the shelf (through its parent) that the strip changed the view.
    void notifyShelfOfView();
    // Asks a name and stores the view camera as a saved view.
    void saveCurrentView();
    void setOverlayMode(bool on) { overlayMode_ = on; }
    bool overlayMode() const { return overlayMode_; }
    void setCompCameraView(bool on);
    void setShowGrid(bool on);
    bool autoFit() const { return autoFit_; }
    void setAutoFit(bool on) { autoFit_ = on; }

    // --- Colours and background ---
    int colorScheme() const { return colorScheme_; }
    // Codes other than 2 (light) and 3 (dark) write the medium scheme.
    void setColorScheme(int code);
    const ColorRGBA& backgroundColor() const { return settings_.backgroundColor; }
    virtual void setBackgroundColor(float r, float g, float b, float opacity);
    // The image behind the scene, kept in the scene as the image map
    // "<camera>_BKGDIMG"; an empty path clears the view's reference (the
    // map stays in the scene).
    void setBackgroundImage(const char* path, const Thumbnail* thumbnail, bool shown);
    const char* backgroundImagePath() const;
    const Thumbnail* backgroundImageThumbnail() const;

    // --- What the view shows ---
    virtual void setViewMembers(const GrowArray<NameHandle>& handles, bool frame);
    const GrowArray<NameHandle>& viewMembers() const { return viewMembers_; }
    // One outline profile (or null) per member of viewMembers.
    const GrowArray<Profile*>& outlineProfiles() const { return outlineProfiles_; }
    // The bevel view edits profiles that are no member's outline.
    void setOutlineProfiles(const GrowArray<Profile*>& profiles) { outlineProfiles_ = profiles; }
    void rebuildDisplayList();
    void rebuild() { rebuildDisplayList(); }
    bool isDisplayed(SceneMember* member) const;
    bool isLocked(SceneMember* member) const;
    // Fits the camera around the view's members (only the selected ones
    // with selectedOnly); with storeSingle the settings' single-object
    // frame takes whether they are the characters of one text block.
    void frameMembers(bool selectedOnly, bool fitFlag, bool storeSingle);
    void setShowSelectedOnly(bool on) { showSelectedOnly_ = on; }
    void setDrawHidden(bool on) { drawHidden_ = on; }
    void setSkipNullObjects(bool on) { skipNullObjects_ = on; }
    void setUseEditorVisibility(bool on) { useEditorVisibility_ = on; }
    // With the option on the view draws only its display list (the members
    // the Object List's rows or setViewMembers give it); off, it draws every
    // object of the scene and keeps the list for picking.
    void setDisplayListOption(bool on) {
        useMemberList_ = on;
        settings_.drawListedMembersOnly = on;
    }
    bool displayListOption() const { return useMemberList_; }

    // --- Coordinates of an orthographic view (the origin otherwise) ---
    Vector3D viewToScene(const qvPoint& point, double* scaleOut) const;
    qvPoint sceneToView(const Vector3D& scenePoint, double* scaleOut) const;

    // --- Layout and insets ---
    int profileLayout() const { return settings_.profileLayout; }
    virtual void setProfileLayout(int flag) { settings_.profileLayout = flag; }
    double insetLeft() const { return insetLeft_; }
    double insetRight() const { return insetRight_; }
    double insetTop() const { return insetTop_; }
    double insetBottom() const { return insetBottom_; }
    void setInsetLeft(double v) { insetLeft_ = v; }
    void setInsetRight(double v) { insetRight_ = v; }
    void setInsetTop(double v) { insetTop_ = v; }
    void setInsetBottom(double v) { insetBottom_ = v; }

    // The font pane of the in-view text tool, a child of the view (not
    // owned; null for none).
    void setFontPane(qvWindow* pane) { fontPane_ = pane; }
    qvWindow* fontPane() const { return fontPane_; }

    void setDrawsScene(bool on) { drawsScene_ = on; }
    // The tool shelf's render-test button.
    void setRenderTest(bool request, bool option) {
        renderTestRequest_ = request;
        renderTestOption_ = option;
    }
    // The full preview instead of the draft one.
    void setFullPreview(bool on) { fullPreview_ = on; }
    RenderSettings& settings() { return settings_; }
    ViewInteractor* interactor() const { return interactor_.get(); }
    // Paints counted since construction (tests wait for a paint).
    int paintCount() const { return paintCount_; }
    const SceneViewTimes& lastTimes() const { return times_; }

protected:
    int currentTool_ = -1;
    int currentSubTool_ = -1;
    int savedTool_ = -1;
    int savedSubTool_ = -1;

private:
    SceneX* scene() const;
    void clientSize(int* w, int* h);
    void applyDocumentFrame();
    PointerState pointerOf(const qvEvent& event) const;

    std::string cameraName_;
    RenderSettings settings_;
    std::unique_ptr<ViewInteractor> interactor_;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<VividSceneViewTopMenu> topMenu_;
    VividToolShelf* toolShelf_ = nullptr;
    qvWindow* fontPane_ = nullptr;
    bool overlayMode_ = false;
    bool autoFit_ = false;
    bool withOpenGL_ = false;
    int colorScheme_ = 1;
    double insetLeft_ = 0.65, insetRight_ = 1.0, insetTop_ = 0.65, insetBottom_ = 1.0;
    GrowArray<NameHandle> viewMembers_{0, 10};
    GrowArray<Profile*> outlineProfiles_{0, 10};
    bool useMemberList_ = true;
    bool showSelectedOnly_ = false;
    bool useEditorVisibility_ = false;
    bool drawHidden_ = false;
    bool skipNullObjects_ = false;
    bool showAllMembers_ = false;
    bool drawsScene_ = true;
    bool renderTestRequest_ = false;
    bool renderTestOption_ = false;
    bool fullPreview_ = false;
    bool mouseIsDown_ = false;
    // Input state (scene_view_input.cpp).
    int dropKind_ = 0;
    int savedInteractorMode_ = 0;
    int savedInteractorTool_ = 0;
    bool interactive_ = true;
    bool acceptsDrops_ = true;
    bool isMainView_ = true;
    bool allowsSelection_ = true;
    bool pickOption_ = false;
    bool movedFlag_ = false;
    bool spaceNavActive_ = false;
    bool draggedSinceKey_ = false;
    bool idleCheckPending_ = false;
    bool spaceNavFromIdle_ = false;
    bool altZoom_ = false;
    qvPoint pressPoint_;
    qvPoint currentPoint_;
    bool singleObjectFrameAuto_ = false;
    int paintCount_ = 0;
    SceneViewTimes times_;
    // The last picture painted, as the window takes it.
    std::vector<std::uint8_t> pixels_;
};
