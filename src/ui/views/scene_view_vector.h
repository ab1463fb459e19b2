// VividSceneViewVector: the 2D drawing view of the Object Drawing panel, in
// which the drawing tools create and reshape the outlines of drawn objects.
// It keeps the edit selection (the profiles, shapes and points being
// edited), tells the tools what lies under the mouse, surrounds the
// selection with a frame whose handles move, scale and rotate it, and
// routes every phase of a mouse gesture to the current tool's handler.
//
// Where the methods of VividSceneViewVector live:
//   scene_view_vector.cpp            construction, mouse and key routing,
//                                    modifier-held tools, edit commands
//   scene_view_vector_selection.cpp  hit test, edit lists, deletion, undo
//   scene_view_vector_frame.cpp      selection frame, transforms, nudges,
//                                    duplicate-in-place and its repeat
//   scene_view_vector_arrow.cpp      the Arrow tool: picking, dragging points
//                                    and frame parts, rubber bands, closing
//                                    and joining curves
//   scene_view_vector_pen.cpp        the Pen tool
//   scene_view_vector_shapes.cpp     the Pencil, Cornering, Shape and Text
//                                    tools
#pragma once

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "geometry/composite_curve2.h"
#include "geometry/input_profile2.h"
#include "geometry/transform.h"
#include "ui/controls/tool_kind.h"
#include "ui/views/drawing_geometry.h"
#include "ui/views/scene_view.h"

class ObjectScrap;
class ObjectX;
class VividObjectManager;

// The phase of a gesture that a tool handler is called for.
enum class ToolPhase : int { Press = 0, Drag = 1, Release = 2 };

// What the drawing view asks of the tool shelf above it. Without one the
// view asks the scene views' own shelf (VividToolShelf) where it is attached.
class DrawingToolShelf {
public:
    virtual ~DrawingToolShelf() = default;
    virtual ToolKind currentTool() = 0;
    virtual ToolKind currentSubTool() = 0;
    // subTool -1 selects the tool's last sub-tool; false when the shelf
    // does not offer the tool.
    virtual bool selectTool(ToolKind tool, int subTool, bool notify) = 0;
    virtual void cursorForTool(ToolKind tool, ToolKind subTool) = 0;
    virtual bool allowsDoubleClickOpen() = 0;
    // Whether the background chooser shows an image that may be edited: its
    // check box on, its lock off and a path set.
    virtual bool backgroundEditable() = 0;
    virtual void clearBackgroundImage() = 0;
    // The two sliders of "Set Color of Lines and Paths": the opacity of the
    // selected and of the other objects' lines, in percent.
    virtual void setLineOpacities(double selected, double others) = 0;
};

// What the drawing view reaches of the main set-up window and the panels,
// filled in by the application (tests record through it). Not owned.
struct DrawingViewDocument {
    ObjectScrap* scrap = nullptr;
    VividObjectManager* objects = nullptr;
    // The main set-up window's copy, paste and duplicate of objects.
    bool (*copyObjects)() = nullptr;
    bool (*pasteObjects)(bool a, bool b) = nullptr;
    bool (*duplicateObjects)(int mode) = nullptr;
    // updateControls (flag) on the panel of a PanelIndex, when it exists.
    void (*updatePanel)(int panel, int flag) = nullptr;
    // A command (value, kind) sent to the panel of a PanelIndex.
    void (*panelCommand)(int panel, int value, int kind) = nullptr;
};
DrawingViewDocument& drawingViewDocument();

class VividSceneViewVector : public VividSceneView {
public:
    VividSceneViewVector(const qvRect& rect, qvWindow* parent, int id, const char* cameraName,
                         bool withOpenGL = true);
    ~VividSceneViewVector() override;

    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onKeyDown(qvEvent& event) override;
    bool handlesEditCommands() override { return true; }
    // Forgets the closing scene's objects, outlines and points it picked.
    void releaseViewCaches() override;
    bool canCopy() override { return editedProfiles.count > 0; }
    bool canPaste() override;
    bool cut() override;
    bool copy() override;
    bool paste(bool asNewLayer) override;
    bool duplicate() override;
    void onIdle() override;
    void setCamera(SceneX* scene, const char* name) override;
    // The base's, then the Object Drawing panel learns of the new colour.
    void setBackgroundColor(float r, float g, float b, float opacity) override;
    // The base's; a locked or hidden image leaves background editing, and
    // the frame follows.
    using VividSceneView::setBackgroundImage;
    void setBackgroundImage(const char* path, const Thumbnail* picture, bool shown, bool locked);

    // --- Tools ---
    using VividSceneView::setToolShelf;
    void setToolShelf(DrawingToolShelf* shelf);
    void syncToolFromShelf(bool updateFrame, bool readShelf, bool setCursor) override;
    // The tool handlers, one per drawing tool: (event, phase, sub-tool,
    // shift, 0, ctrl, alt).
    virtual bool selectionToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool, bool shift,
                                    int unused, bool ctrl, bool alt);
    virtual bool penToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool, bool shift,
                              int unused, bool ctrl, bool alt);
    virtual bool pencilToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool, bool shift,
                                 int unused, bool ctrl, bool alt);
    virtual bool cornerToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool, bool shift,
                                 int unused, bool ctrl, bool alt);
    virtual bool shapeToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool, bool shift,
                                int unused, bool ctrl, bool alt);
    virtual bool textToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool, bool shift,
                               int unused, bool ctrl, bool alt);
    bool splitToolClick(qvEvent& event);

    // --- Edit selection and hit test ---
    virtual bool pasteCurves();
    virtual void collectSelection();
    virtual void refreshHandles();
    virtual void updateSelectionFrame(bool recentre);
    virtual void splitSelection(GrowArray<CompositeCurve2*>& shapes,
                                GrowArray<CurvePoint*>& points);
    virtual void deleteSelection(bool joinNeighbours);
    virtual bool copySelectedCurves(GrowArray<CompositeCurve2>& out);
    virtual void recordEditUndo();
    virtual bool openEndAt(const qvPoint& point, CompositeCurve2** shape, bool* isFirst);
    virtual void clearHitRecord();
    virtual void hitTestAt(const qvPoint& point);
    virtual void profileEdited(Profile* profile);
    virtual void afterEdit() {}
    bool deletePoint(CurvePoint* point, bool joinNeighbours);
    void clearEditSelection(bool leaveBackgroundEdit);
    // Ends editing: no outline keeps a selection and the frame leaves the
    // background image.
    void commitEdit() { clearEditSelection(true); }
    void removeEmptiedObjects();
    // Whether displayed outline i may be edited.
    virtual bool isMemberEditable(int i) const;

    // --- Selection frame ---
    void applyFrameTransform(const Matrix4x4& m, double angle, const Vector3D& translation,
                             bool keepPivot, bool takeSnapshot);
    void duplicateInPlace();
    // direction 0 left, 1 right, 2 up, 3 down.
    void nudgeSelection(int direction, bool bigStep, bool smallStep);
    void fitToDrawing(bool selectedOnly, const GrowArray<Vector3D>* extraPoints);
    bool frameShown() { return settings().show2DOverlay; }
    bool parameterPanelShown();
    // With a selected character of linked text, the edited profiles become
    // the faces of whole text blocks and of the other selected drawn objects.
    void gatherTextProfiles();

    // Scene position of a view point; writes the settings' pixel size.
    Vector3D sceneAt(const qvPoint& point);

    // The fields below are the view's state, read and changed by the tool
    // handlers.
    bool syncSceneSelection = true;
    ObjectX* hitObject = nullptr;
    Profile* hitProfile = nullptr;
    CompositeCurve2* hitShape = nullptr;
    CompositeCurve2* hitPointShape = nullptr;
    CurvePoint* hitPoint = nullptr;
    CurvePoint* hitAnchor = nullptr;
    CurvePoint* hitTwinAnchor = nullptr;
    CurvePoint* hitInHandle = nullptr;
    CurvePoint* hitOutHandle = nullptr;
    int hitFramePart = kFrameNone;
    Vector2D pickPosition;
    Vector2D pickBoxMin, pickBoxMax;
    bool backgroundHit = false;
    int dragPart = kFrameNone;
    Transform frameTransform{"trs", "xyz"};
    Vector3D framePivotAtPress;
    Vector3D framePivot;
    Vector3D panelPositionAtPress;
    Vector3D frameCorners[8];
    double frameWidth = 0.0, frameHeight = 0.0;
    double parameterValuesAtUpdate[4] = {0, 0, 0, 0};
    bool backgroundEditMode = false;
    bool undoArmed = true;
    bool penAtFirstAnchor = false;
    GrowArray<Profile*> editedProfiles{0, 10};
    GrowArray<CompositeCurve2*> selectedShapes{0, 10};
    GrowArray<CurvePoint*> selectedPoints{0, 10};
    Vector3D pressScenePoint;
    Vector3D currentScenePoint;
    bool objectsChanged = false;
    // The Cornering tool: a copy of the corner being dragged, the anchor a
    // press grabbed on its rounding circle with its shape, the radius of the
    // last drag (which clicks give other corners), and whether the gesture
    // ended at its press (the question about a parametric shape).
    CurvePoint cornerPoint;
    CurvePoint* grabbedCorner = nullptr;
    CompositeCurve2* grabbedCornerShape = nullptr;
    double lastCornerRadius = 0.0;
    bool cornerGestureDone = false;
    // Scratch of the selection tools.
    double selectionScratch = 0.0;
    GrowArray<CurvePoint> selectionSnapshot{0, 10};
    CompositeCurve2 scratchShape;
    // The Pencil's stroke in scene units, from the press to the release.
    GrowArray<Vector2D> pencilStroke{0, 64};
    bool repeatAvailable = false;
    Matrix4x4 lastTransform = identityMatrix();
    bool lastWasRotation = false;
    bool penCollapseHandles = false, penBreakHandles = false;
    bool penClosing = false, penClosingAlt = false;
    GrowArray<Vector3D> pointStartPositions{0, 10};
    GrowArray<InputProfile2> profileSnapshots{0, 10};
    GrowArray<CompositeCurve2> shapeSnapshots{0, 10};
    Transform frameAtPress{"trs", "xyz"};
    Transform dialogTransform{"trs", "xyz"};
    bool profileSnapshotPending = true;
    Matrix4x4 inverseFrameMatrix = identityMatrix();
    // The first four shape parameters at the press of a parameter drag.
    double parameterValuesAtPress[4] = {0, 0, 0, 0};
    bool fontPaneHasGesture = false;
    bool dragBegun = false;

    // The tool the view acts with (normally the shelf's; the base view keeps
    // it with the tool to return to after a modifier-held tool), which
    // modifier holds such a tool, and the gesture in view pixels.
    ToolKind activeTool() const { return static_cast<ToolKind>(currentTool()); }
    ToolKind activeSubTool() const { return static_cast<ToolKind>(currentSubTool()); }
    void setActiveTool(ToolKind tool, ToolKind subTool) {
        setCurrentTool(static_cast<int>(tool), static_cast<int>(subTool));
    }
    enum ModifierSwitch { kNoSwitch, kShiftSwitch, kAltSwitch, kCtrlSwitch };
    ModifierSwitch modifierSwitch = kNoSwitch;
    qvPoint pressPoint, currentPoint;
    Vector2D handleOffset;
    bool mouseIsDown = false;
    bool movedFlag = false;
    bool spaceNavActive = false;
    bool isMainView = true;
    bool bevelEditorMode = false;

protected:
    // Whether the view shows the perimeter and the hole bevel side by side
    // (the bevel view); their ends and base lines catch dragged anchors.
    virtual bool perimeterBevelShown() const { return false; }
    virtual bool holeBevelShown() const { return false; }
    // Opens the Transform dialog on shown with its three check boxes
    // (translate, rotate, scale); true when the user confirmed, with shown
    // and ticks as the user left them.
    virtual bool runTransformDialog(Transform& shown, bool ticks[3]);
    void runTransformDialogFor(int part);
    void repeatLastTransform();

private:
    void releaseGesture();
    // The Arrow tool's phases (scene_view_vector_arrow.cpp).
    void selectionPress(qvEvent& event, ToolKind subTool, bool shift, bool ctrl, bool alt);
    void selectionDrag(qvEvent& event, ToolKind subTool, bool shift, bool ctrl, bool alt);
    void selectionRelease(qvEvent& event, ToolKind subTool, bool shift, bool ctrl, bool alt);
    // Selects object in the scene (toggles it), when this view follows the
    // scene selection.
    void selectInScene(ObjectX* object, bool toggle, bool objectTool);
    // A press on a frame part: the undo step and the snapshots of the drag.
    void beginFrameDrag(int part, bool alt);
    // How far the dragged anchors are from what catches them.
    void snapOffset(Vector2D& offset);
    // The release of a dragged end anchor on an open end.
    void closeOrJoin(qvEvent& event);
    // The Pen tool's phases (scene_view_vector_pen.cpp).
    void penPress(qvEvent& event, ToolKind subTool, bool shift, bool ctrl, bool alt);
    void penDrag(qvEvent& event, ToolKind subTool, bool shift, bool ctrl, bool alt);
    void penRelease(qvEvent& event, bool shift, bool ctrl, bool alt);
    // Asks to convert between Auto Curve and Bezier curve when the pen does
    // not fit the pressed profile; true when it asked (the gesture ends).
    bool penConversionPrompt(qvEvent& event, ToolKind subTool);
    // The Shape tool's first drag: the profile to draw into (a new object
    // in this view) and the scratch shape of the sub-tool's type, appended
    // to it (scene_view_vector_shapes.cpp). False when there is none.
    bool beginScratchShape(ToolKind subTool);
    // The Text tool's outline click with one edited profile: the text typed
    // in the 3D Text dialog comes back as glyph outlines at the press point,
    // appended to the profile and selected with all their points.
    void addTextOutlines();
    // Selects the corner the Cornering tool grabbed, with its twin at a run
    // joint, in profile (the selection restarted unless Shift is held); with
    // Shift on a selected corner, deselects both.
    void selectGrabbedCorner(Profile* profile, bool shift);
    // The font pane's rectangle in view pixels, when a pane is attached.
    bool fontPaneRect(qvRect& out);
    // The event moved into the font pane's coordinates.
    qvEvent paneEvent(const qvEvent& event, const qvRect& pane);
    void updatePanels(std::initializer_list<int> panels, int flag);
    // The shelf: the drawing shelf given, else the scene views' shelf.
    bool hasShelf() const;
    ToolKind shelfTool() const;
    ToolKind shelfSubTool() const;
    bool selectShelfTool(ToolKind tool, int subTool);
    void setShelfCursor();
    bool shelfAllowsDoubleClick() const;
    bool shelfBackgroundEditable() const;
    void clearShelfBackground();
    bool selectToolForKey(int key, bool alt, bool shift);
    void pollModifierTools();
    bool routeToolEvent(qvEvent& event, ToolPhase phase, bool shift, bool ctrl, bool alt);
    void applyToSelection(const Matrix4x4& k, double rotation, double sx, double sy);
    void storeFrameInSettings();
    void clearFrameInSettings();
    SceneX* currentScene() const;

    DrawingToolShelf* drawingShelf_ = nullptr;
    // The frame's matrix at the press of a frame drag.
    Matrix4x4 frameMatrixAtPress = identityMatrix();
};
