/*
 * Specialises the scene view for editing 2D outline drawings. Mouse presses, drags and releases go
 * through one gesture state: onMouseDown resets the flags and points, onMouseMove records the
 * single undo step and the movement, and onMouseUp runs the tool's release and the follow-up
 * refreshes. Drawing tools go through routeToolEvent; Text and Split have their own branches, and
 * every other tool falls back to the base view. Keys nudge the selection, delete, or pick tools.
 * While the mouse is inside, onIdle polls the modifier keys to swap tools temporarily, keeping the
 * previous tool in savedTool_ and savedSubTool_. onMouseUp and syncToolFromShelf consult or clear
 * that state. Clipboard commands go through the hooks and scrap of the shared DrawingViewDocument,
 * and fitToDrawing frames the camera on the outlines.
 */
#include "ui/views/scene_view_vector.h"

#include <windows.h>

#include <cstdlib>

#include "animation/track_manager/track_manager.h"
#include "core/system_services.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "render/scene/camera.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/alert.h"
#include "toolkit/background_chooser.h"
#include "toolkit/key_state.h"
#include "toolkit/window_procedures.h"
#include "ui/views/tool_shelf.h"

// A function-local static: one document exists per process and is built on first use. Its hooks
// may be null, and each caller here checks them.
DrawingViewDocument& drawingViewDocument() {
    static DrawingViewDocument document;
    return document;
}

namespace {

// Panels by their PanelIndex.
constexpr int kPreviewPanel = 1;
constexpr int kObjectControlsPanel = 4;
constexpr int kMaterialSplitsPanel = 12;
constexpr int kObjectDrawingPanel = 14;
constexpr int kObjectListPanel = 15;

// Backspace is compared as raw character 8. The arrows and Delete are compared as virtual-key
// codes shifted by kTranslatedKeyOffset, matching how keyCode is compared in onKeyDown.
constexpr int kBackspaceKey = 8;
constexpr int kLeftKey = VK_LEFT + kTranslatedKeyOffset;
constexpr int kUpKey = VK_UP + kTranslatedKeyOffset;
constexpr int kRightKey = VK_RIGHT + kTranslatedKeyOffset;
constexpr int kDownKey = VK_DOWN + kTranslatedKeyOffset;
constexpr int kDeleteKey = VK_DELETE + kTranslatedKeyOffset;

// These are exactly the tools routeToolEvent dispatches. Every other tool takes the Text, Split or
// base-view branches of the mouse handlers.
bool isDrawingTool(ToolKind tool) {
    return tool == ToolKind::Arrow || tool == ToolKind::Pen || tool == ToolKind::Pencil ||
           tool == ToolKind::Corner || tool == ToolKind::Shape;
}

// The next sub-tool of a cycle; the first when current is not in it.
ToolKind nextInCycle(std::initializer_list<ToolKind> cycle, ToolKind current) {
    // For the cycle {A, B, C}, current B gives C, current C wraps to A, and a current value that
    // is not in the cycle gives A.
    const ToolKind* first = cycle.begin();
    for (const ToolKind* k = cycle.begin(); k != cycle.end(); ++k)
        if (*k == current) return k + 1 != cycle.end() ? k[1] : *first;
    return *first;
}

}  // namespace

VividSceneViewVector::VividSceneViewVector(const qvRect& rect, qvWindow* parent, int id,
                                           const char* cameraName, bool withOpenGL)
    : VividSceneView(rect, parent, id, cameraName, false, withOpenGL) {
    // The view starts on the Arrow tool with object selection and uses editor visibility.
    for (Vector3D& corner : frameCorners) corner = Vector3D();
    setActiveTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    setUseEditorVisibility(true);
    RenderSettings& s = settings();
    // The two 2D alpha values, 0.5 and 0.25, are also what setToolShelf hands a drawing shelf as
    // the percentages 50 and 25.
    s.drawing2D = true;
    s.singleObjectFrame = true;
    s.pixelAspect = 1.0;
    s.selectedAlpha2D = 0.5;
    s.otherAlpha2D = 0.25;
    s.backgroundTransform = Transform("trs", "xyz");
    // The background image plane sits at z = -2000, behind the drawing, whose points fitToDrawing
    // takes at z = 0.
    s.backgroundTransform.setTranslate(Vector3D(0, 0, -2000));
}

VividSceneViewVector::~VividSceneViewVector() = default;

SceneX* VividSceneViewVector::currentScene() const {
    VividSceneManager* scenes = sceneViewDocument().scenes;
    return scenes ? scenes->currentScene() : nullptr;
}

// viewToScene may revise the scale it is given, and the revised value is stored back as the pixel
// size for later conversions.
Vector3D VividSceneViewVector::sceneAt(const qvPoint& point) {
    double scale = settings().pixelSize;
    Vector3D p = viewToScene(point, &scale);
    settings().pixelSize = scale;
    return p;
}

// Without an updatePanel hook, no panel is updated.
void VividSceneViewVector::updatePanels(std::initializer_list<int> panels, int flag) {
    DrawingViewDocument& doc = drawingViewDocument();
    if (doc.updatePanel == nullptr) return;
    for (int panel : panels) doc.updatePanel(panel, flag);
}

// A drawing shelf given through setToolShelf always takes precedence over the base view's tool
// shelf. With neither shelf, shelfTool and shelfSubTool fall back to the view's active tool.
bool VividSceneViewVector::hasShelf() const {
    return drawingShelf_ != nullptr || toolShelf() != nullptr;
}

ToolKind VividSceneViewVector::shelfTool() const {
    if (drawingShelf_ != nullptr) return drawingShelf_->currentTool();
    return toolShelf() != nullptr ? static_cast<ToolKind>(toolShelf()->currentTool())
                                  : activeTool();
}

ToolKind VividSceneViewVector::shelfSubTool() const {
    if (drawingShelf_ != nullptr) return drawingShelf_->currentSubTool();
    return toolShelf() != nullptr ? static_cast<ToolKind>(toolShelf()->currentSubTool())
                                  : activeSubTool();
}

bool VividSceneViewVector::selectShelfTool(ToolKind tool, int subTool) {
    if (drawingShelf_ != nullptr) return drawingShelf_->selectTool(tool, subTool, true);
    return toolShelf() != nullptr && toolShelf()->selectTool(static_cast<int>(tool), subTool, true);
}

void VividSceneViewVector::setShelfCursor() {
    if (drawingShelf_ != nullptr)
        drawingShelf_->cursorForTool(activeTool(), activeSubTool());
    else if (toolShelf() != nullptr)
        toolShelf()->cursorForTool(static_cast<int>(activeTool()),
                                   static_cast<int>(activeSubTool()));
}

// Without any shelf, double clicks are allowed.
bool VividSceneViewVector::shelfAllowsDoubleClick() const {
    if (drawingShelf_ != nullptr) return drawingShelf_->allowsDoubleClickOpen();
    return toolShelf() == nullptr || toolShelf()->allowsDoubleClickOpen();
}

// With the tool shelf, the background is editable only when its chooser is checked, not switched
// on, and holds a non-empty image path.
bool VividSceneViewVector::shelfBackgroundEditable() const {
    if (drawingShelf_ != nullptr) return drawingShelf_->backgroundEditable();
    auto* chooser =
        toolShelf() != nullptr
            ? dynamic_cast<qvBackgroundChooser*>(toolShelf()->findToolButton(kShelfBackground))
            : nullptr;
    const char* path = chooser != nullptr ? chooser->getImagePath() : nullptr;
    return chooser != nullptr && chooser->isChecked() && !chooser->isButtonOn() &&
           path != nullptr && path[0] != '\0';
}

void VividSceneViewVector::clearShelfBackground() {
    if (drawingShelf_ != nullptr) {
        drawingShelf_->clearBackgroundImage();
        return;
    }
    auto* chooser =
        toolShelf() != nullptr
            ? dynamic_cast<qvBackgroundChooser*>(toolShelf()->findToolButton(kShelfBackground))
            : nullptr;
    if (chooser != nullptr) chooser->setImage(nullptr, nullptr);
    // The view's image path is emptied, and it stays shown only when the chooser is still checked.
    setBackgroundImage("", nullptr, chooser != nullptr && chooser->isChecked());
}

void VividSceneViewVector::setToolShelf(DrawingToolShelf* shelf) {
    // The 0-1 alpha values are sent as percentages, so 0.5 becomes 50.
    drawingShelf_ = shelf;
    if (drawingShelf_ != nullptr)
        drawingShelf_->setLineOpacities(settings().selectedAlpha2D * 100,
                                        settings().otherAlpha2D * 100);
}

void VividSceneViewVector::setCamera(SceneX* scene, const char* name) {
    VividSceneView::setCamera(scene, name);
    // A new camera resets the edit selections by zeroing their counts.
    editedProfiles.count = 0;
    selectedShapes.count = 0;
    selectedPoints.count = 0;
    pointStartPositions.count = 0;
}

void VividSceneViewVector::setBackgroundColor(float r, float g, float b, float opacity) {
    VividSceneView::setBackgroundColor(r, g, b, opacity);
    DrawingViewDocument& doc = drawingViewDocument();
    if (doc.panelCommand != nullptr) doc.panelCommand(kObjectDrawingPanel, 5, 21);
}

void VividSceneViewVector::setBackgroundImage(const char* path, const Thumbnail* picture,
                                              bool shown, bool locked) {
    VividSceneView::setBackgroundImage(path, picture, shown);
    // Background edit mode ends whenever the image is locked or hidden.
    if (locked || !shown) backgroundEditMode = false;
    updateSelectionFrame(true);
}

// ------------------------------------------------------------ tool handlers

// The handler of a drawing tool (Arrow, Pen, Pencil, Corner, Shape).
bool VividSceneViewVector::routeToolEvent(qvEvent& event, ToolPhase phase, bool shift, bool ctrl,
                                          bool alt) {
    // Every handler receives the active sub-tool and 0 in its fifth argument. A tool that is not a
    // drawing tool is not handled and returns false.
    switch (activeTool()) {
        case ToolKind::Arrow:
            return selectionToolEvent(event, phase, activeSubTool(), shift, 0, ctrl, alt);
        case ToolKind::Pen:
            return penToolEvent(event, phase, activeSubTool(), shift, 0, ctrl, alt);
        case ToolKind::Pencil:
            return pencilToolEvent(event, phase, activeSubTool(), shift, 0, ctrl, alt);
        case ToolKind::Corner:
            return cornerToolEvent(event, phase, activeSubTool(), shift, 0, ctrl, alt);
        case ToolKind::Shape:
            return shapeToolEvent(event, phase, activeSubTool(), shift, 0, ctrl, alt);
        default:
            return false;
    }
}

// ------------------------------------------------------------------ mouse

bool VividSceneViewVector::onMouseDown(qvEvent& event) {
    // Space is read once at the press. During a space-drag the modifiers are cleared so no tool
    // sees them, and the base view handles navigation.
    const bool space = isSpaceDown();
    bool shift = event.shiftDown != 0, ctrl = event.controlDown != 0, alt = event.altDown != 0;
    if (spaceNavActive) shift = ctrl = alt = false;
    // Each press resets the gesture state that onMouseMove and onMouseUp read. A marquee corner of
    // -1 marks the marquee as unset.
    takeFocus(this);
    captureMouse();
    settings().viewActive = true;

    pressPoint = currentPoint = event.position;
    undoArmed = true;
    fontPaneHasGesture = repeatAvailable = objectsChanged = movedFlag = dragBegun = false;
    mouseIsDown = true;
    pressScenePoint = currentScenePoint = sceneAt(pressPoint);
    dragPart = kFrameNone;
    for (int& corner : settings().marqueeRect) corner = -1;

    qvRect pane;
    // A press inside the font pane goes to the pane in pane coordinates. fontPaneHasGesture then
    // routes the rest of the gesture there.
    if (fontPaneRect(pane) && pane.containsPoint(event.position)) {
        qvEvent inPane = paneEvent(event, pane);
        fontPane()->onMouseDown(inPane);
        fontPaneHasGesture = true;
        return true;
    }
    // Hit testing happens before the tool branches because they, and the Text branch, read
    // hitShape, hitFramePart and the other hit results.
    hitTestAt(pressPoint);
    if (space) {
        spaceNavActive = true;
        return VividSceneView::onMouseDown(event);
    }
    if (isDrawingTool(activeTool())) {
        routeToolEvent(event, ToolPhase::Press, shift, ctrl, alt);
    } else if (activeTool() == ToolKind::Text) {
        setShelfCursor();
        if (bevelEditorMode) {
            // For the Text tool, a press only warns in the bevel editor, beeps when the view has
            // no members (unless the shelf's Text sub-tool is the text block), or acts as an
            // object-select press on a hit shape or frame part. textToolEvent runs on release.
            showAlert("\rThe Text tool is unavailable in the Bevel Editor.", this);
        } else if (viewMembers().count == 0 &&
                   (!hasShelf() || shelfSubTool() != ToolKind::TextBlockSub)) {
            beep();
        } else if (hitShape != nullptr || hitFramePart != kFrameNone) {
            selectionToolEvent(event, ToolPhase::Press, ToolKind::ObjectSelect, shift, 0, ctrl,
                               alt);
        }
    } else if (activeTool() == ToolKind::Split) {
        setShelfCursor();
    } else {
        return VividSceneView::onMouseDown(event);
    }
    invalidate();
    // Only a press handled by this view reaches here. It refreshes the preview and object list
    // panels with flag 1.
    updatePanels({kPreviewPanel, kObjectListPanel}, 1);
    return true;
}

bool VividSceneViewVector::fontPaneRect(qvRect& out) {
    if (fontPane() == nullptr) return false;
    fontPane()->getBounds(out);
    return true;
}

qvEvent VividSceneViewVector::paneEvent(const qvEvent& event, const qvRect& pane) {
    qvEvent inPane = event;
    inPane.position = qvPoint(event.position.x - pane.left, event.position.y - pane.top);
    return inPane;
}

bool VividSceneViewVector::onMouseMove(qvEvent& event) {
    // The qvControl base handling runs first; the VividSceneView handling runs only on the later
    // fallback paths.
    qvControl::onMouseMove(event);
    qvRect pane;
    if (fontPaneRect(pane)) {
        qvWindow* paneWindow = fontPane();
        qvEvent inPane = paneEvent(event, pane);
        const bool paneFocused = focusedWindow() == paneWindow;
        // Moves go to the font pane while it owns a gesture, or while the button is up and the
        // cursor is over it. The pane gets an enter event when it is not focused. Moving off the
        // pane with the button up sends it a leave and enters this view.
        if (fontPaneHasGesture || (!mouseIsDown && pane.containsPoint(event.position))) {
            if (!paneFocused) paneWindow->onMouseEnter(inPane.position);
            paneWindow->onMouseMove(inPane);
            return true;
        }
        if (!mouseIsDown && paneFocused) {
            paneWindow->onMouseLeave(inPane.position);
            onMouseEnter(event.position);
            return true;
        }
    }
    // Hover moves end here. Only the main view handles drags, so any other view returns false.
    if (!mouseIsDown) return true;
    if (!isMainView) return false;
    bool shift = event.shiftDown != 0, ctrl = event.controlDown != 0, alt = event.altDown != 0;
    if (spaceNavActive) shift = ctrl = alt = false;
    currentPoint = event.position;
    currentScenePoint = sceneAt(currentPoint);

    // The one undo step of a gesture is taken before its first change; an
    // Alt-drag of the frame duplicates first and records its own.
    if (!dragBegun && !(alt && (dragPart == kFrameMove || dragPart == kFrameRotate))) {
        // Tool values 4-11 and Pencil record nothing here. Pen records only when the scene has
        // objects, Shape and Text only over a hit object or in the bevel editor, and every other
        // tool always records.
        const int tool = static_cast<int>(activeTool());
        bool records = true;
        if ((tool >= 4 && tool <= 11) || activeTool() == ToolKind::Pencil) {
            records = false;
        } else if (activeTool() == ToolKind::Pen) {
            SceneX* scene = currentScene();
            records = scene != nullptr && scene->objectCount() > 0;
        } else if (activeTool() == ToolKind::Shape || activeTool() == ToolKind::Text) {
            records = hitObject != nullptr || bevelEditorMode;
        }
        if (records) recordEditUndo();
        // dragBegun is set even when nothing was recorded, so the choice is made only once per
        // gesture.
        dragBegun = true;
    }

    if (spaceNavActive) return VividSceneView::onMouseMove(event);
    if (activeTool() == ToolKind::Zoom) {
        if (!alt) {
            // Without Alt, a Zoom drag stretches the marquee's far corner to the cursor, and the
            // base view does the rest.
            settings().marqueeRect[2] = currentPoint.x;
            settings().marqueeRect[3] = currentPoint.y;
        }
        VividSceneView::onMouseMove(event);
    } else if (isDrawingTool(activeTool())) {
        routeToolEvent(event, ToolPhase::Drag, shift, ctrl, alt);
    } else if (activeTool() == ToolKind::Text) {
        setShelfCursor();
        if (!bevelEditorMode && (hitShape != nullptr || hitFramePart != kFrameNone))
            selectionToolEvent(event, ToolPhase::Drag, ToolKind::ObjectSelect, shift, 0, ctrl, alt);
    } else if (activeTool() == ToolKind::Split) {
        setShelfCursor();
    } else {
        return VividSceneView::onMouseMove(event);
    }
    // The threshold is more than 4 pixels on either axis. A press at (10, 10) followed by a move
    // to (15, 12) gives an x difference of 5 and marks a drag. movedFlag then tells a click from a
    // drag in onMouseUp and splitToolClick.
    if (std::abs(currentPoint.x - pressPoint.x) > 4 || std::abs(currentPoint.y - pressPoint.y) > 4)
        movedFlag = true;
    invalidate();
    return true;
}

// Re-arming undo lets the next gesture record its own step.
void VividSceneViewVector::releaseGesture() {
    releaseMouse();
    undoArmed = true;
}

bool VividSceneViewVector::onMouseUp(qvEvent& event) {
    bool shift = event.shiftDown != 0, ctrl = event.controlDown != 0, alt = event.altDown != 0;
    if (spaceNavActive) shift = ctrl = alt = false;
    mouseIsDown = false;
    penClosing = penClosingAlt = false;
    // A view that is not the main view and was not dragged stops here, before any tool sees the
    // release.
    if (!isMainView && !movedFlag) {
        releaseGesture();
        invalidate();
        return false;
    }
    // A font-pane gesture ends in the pane and skips all of the edit follow-up below.
    if (fontPaneHasGesture) {
        qvRect pane;
        if (fontPaneRect(pane)) {
            qvEvent inPane = paneEvent(event, pane);
            fontPane()->onMouseUp(inPane);
        }
        fontPaneHasGesture = false;
        undoArmed = true;
        return true;
    }
    currentPoint = event.position;
    currentScenePoint = sceneAt(currentPoint);
    if (spaceNavActive) {
        spaceNavActive = false;
        releaseGesture();
        return VividSceneView::onMouseUp(event);
    }
    if (isDrawingTool(activeTool())) {
        routeToolEvent(event, ToolPhase::Release, shift, ctrl, alt);
    } else if (activeTool() == ToolKind::Text) {
        textToolEvent(event, ToolPhase::Release, activeSubTool(), shift, 0, ctrl, alt);
    } else if (activeTool() == ToolKind::Split) {
        splitToolClick(event);
    } else {
        releaseGesture();
        return VividSceneView::onMouseUp(event);
    }

    // Outlines that lost shapes drop their surplus perimeter materials.
    if (SceneX* scene = currentScene()) {
        for (int i = 0; i < scene->selectionCount(); ++i) {
            auto* object = dynamic_cast<ObjectX*>(scene->selectedAt(i));
            if (object != nullptr && object->kind() == ObjectKind::Extruded &&
                object->style() != nullptr)
                object->style()->trimPerimeterProperties();
        }
    }
    // When the gesture changed objects, the object manager's selection and the track segments are
    // brought in line with the scene selection. The flag is then cleared.
    if (objectsChanged) {
        if (VividObjectManager* objects = drawingViewDocument().objects)
            objects->refreshSelection(false);
        if (VividTrackManager* tracks = sceneViewDocument().tracks)
            tracks->selectSegmentsOfSelection();
        objectsChanged = false;
    }
    afterEdit();
    updatePanels({kPreviewPanel, kObjectListPanel}, 1);
    updatePanels({kMaterialSplitsPanel}, 0);
    // While a modifier switch holds a saved sub-tool, the temporary tool stays. Otherwise the view
    // takes up whatever tool the shelf shows.
    if (savedSubTool_ == -1 && hasShelf()) {
        setActiveTool(shelfTool(), shelfSubTool());
        setShelfCursor();
    }
    releaseGesture();
    return true;
}

// A drag with the Split tool only updates the cursor. A plain click replays a press and release as
// an Arrow object select without modifiers. The nested onMouseUp then re-reads the shelf's tool
// when a shelf exists.
bool VividSceneViewVector::splitToolClick(qvEvent& event) {
    setShelfCursor();
    if (movedFlag) return true;
    // A click that did not move selects like an Arrow click on objects.
    setActiveTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    qvEvent plain = event;
    plain.shiftDown = plain.controlDown = plain.altDown = 0;
    onMouseDown(plain);
    onMouseUp(plain);
    return true;
}

// Double clicks act only in the main view, and only when the shelf allows them. Every path except
// the text-edit one ends in onMouseUp.
bool VividSceneViewVector::onDoubleClick(qvEvent& event) {
    const bool open = isMainView && shelfAllowsDoubleClick();
    qvRect pane;
    // fontPaneHasGesture is cleared before onMouseUp so that the release is not routed to the pane
    // a second time.
    if (open && fontPaneRect(pane) && pane.containsPoint(event.position)) {
        qvEvent inPane = paneEvent(event, pane);
        fontPane()->onDoubleClick(inPane);
        fontPaneHasGesture = false;
        onMouseUp(event);
        return true;
    }
    if (open) {
        // Whether the double click landed on an end of the selected shape.
        CompositeCurve2* shape = nullptr;
        bool atFirst = false, atLast = false;
        if (editedProfiles.count > 0 && editedProfiles[0]->inputProfile() != nullptr)
            shape = editedProfiles[0]->inputProfile()->firstSelectedShape();
        // closeTo treats an anchor within 0.001 scene units of the hit point as hit. A null anchor
        // or a null hit point never matches.
        auto closeTo = [&](CurvePoint* anchor) {
            return anchor != nullptr && hitPoint != nullptr &&
                   std::hypot(hitPoint->x - anchor->x, hitPoint->y - anchor->y) <= 0.001;
        };
        if (shape != nullptr && hitPoint != nullptr && !shape->isClosed()) {
            atFirst = closeTo(shape->firstAnchor());
            atLast = closeTo(shape->lastAnchor());
        }
        // With object handles shown, a double click opens text editing on the primary selection
        // when the object manager accepts it. The gesture then ends through qvControl alone,
        // skipping this view's onMouseUp.
        if (showsSelectionHandles(activeTool(), activeSubTool())) {
            SceneX* scene = currentScene();
            VividObjectManager* objects = drawingViewDocument().objects;
            Object* primary = scene ? asObject(scene->primarySelection()) : nullptr;
            if (primary != nullptr && objects != nullptr && objects->editTextOfObject(primary)) {
                mouseIsDown = penClosing = penClosingAlt = false;
                qvControl::onMouseUp(event);
                return true;
            }
        }
        // A double click on a frame handle opens the transform dialog for that part.
        if (frameShown() && hitFramePart >= kFrameTopLeft && hitFramePart <= kFrameRotate) {
            runTransformDialogFor(hitFramePart);
        } else if (usesPointHandles(activeTool(), activeSubTool())) {
            const bool selectedShapeHit = hitPointShape != nullptr && hitPointShape->selected;
            const bool pen =
                activeSubTool() == ToolKind::PenSub || activeSubTool() == ToolKind::PenAuto;
            bool edited = false;
            // The Arrow tool, or Pen and Pen Auto on a selected shape away from its open ends,
            // delete a hit anchor (removing any objects left empty) or split the outline inside
            // the pick box at a hit segment. Either way one undo step is recorded first.
            if (activeTool() == ToolKind::Arrow ||
                (selectedShapeHit && !atFirst && !atLast && pen)) {
                penAtFirstAnchor = false;
                if (hitPoint != nullptr && !hitPoint->isHandle()) {
                    recordEditUndo();
                    deletePoint(hitPoint, true);
                    hitPoint = nullptr;
                    removeEmptiedObjects();
                    edited = true;
                } else if (hitPointShape != nullptr && hitProfile != nullptr) {
                    recordEditUndo();
                    ProfileEditor(*hitProfile)
                        .splitOutlineInBox(pickPosition, pickBoxMin, pickBoxMax, false, false,
                                           nullptr);
                    profileEdited(hitProfile);
                    edited = true;
                }
                invalidate();
            }
            if (!edited && activeTool() == ToolKind::Pen && !penAtFirstAnchor &&
                hitPoint != nullptr && shape != nullptr && !shape->isClosed() &&
                shape->runs.count > 0 && closeTo(shape->lastAnchor())) {
                // The last anchor of the open shape: close it at its first.
                recordEditUndo();
                Profile* profile = editedProfiles[0];
                CurvePoint* first = shape->firstAnchor();
                if (first != nullptr &&
                    ProfileEditor(*profile).addPenPoint(first->position(), false)) {
                    profileEdited(profile);
                    // After closing, the selection is cleared and a synthetic point-select press
                    // and release at the double-click position reselect the hit point.
                    // syncToolFromShelf then restores the shelf's tool and drops any modifier
                    // switch.
                    ProfileEditor(*profile).clearSelection();
                    hitTestAt(event.position);
                    selectionToolEvent(event, ToolPhase::Press, ToolKind::PointSelect, false, 0,
                                       false, false);
                    selectionToolEvent(event, ToolPhase::Release, ToolKind::PointSelect, false, 0,
                                       false, false);
                    syncToolFromShelf(true, true, true);
                    invalidate();
                }
            }
            afterEdit();
            updatePanels({kPreviewPanel, kObjectListPanel}, 1);
            updatePanels({kMaterialSplitsPanel}, 0);
        }
    }
    // The gesture always ends with a release, so the follow-up refreshes and re-arming in
    // onMouseUp still happen.
    onMouseUp(event);
    return false;
}

// ------------------------------------------------------------------- keys

bool VividSceneViewVector::onKeyDown(qvEvent& event) {
    // Control combinations go straight to the base view.
    if (event.controlDown) return VividSceneView::onKeyDown(event);
    // Any other key cancels the duplicate-repeats-transform state.
    repeatAvailable = false;
    const int key = event.keyCode;
    const bool alt = event.altDown != 0, shift = event.shiftDown != 0;
    switch (key) {
        case kBackspaceKey:
        case kDeleteKey:
            // With the Corner tool, Delete removes the corners of the selected points by setting
            // the corner type to none and the radius to 0. It does not delete the points.
            if (activeTool() == ToolKind::Corner) {
                recordEditUndo();
                for (CurvePoint* point : selectedPoints) {
                    point->cornerType = kCornerNone;
                    point->cornerRadius = 0.0;
                }
                for (Profile* profile : editedProfiles) profileEdited(profile);
                invalidate();
                afterEdit();
                updatePanels({kPreviewPanel, kObjectListPanel}, 1);
            } else {
                deleteSelection(!alt);
            }
            return true;
        case kLeftKey:
        case kUpKey:
        case kRightKey:
        case kDownKey: {
            // One undo step covers the whole selection before the nudge. Directions are 0 left, 1
            // right, 2 up and 3 down.
            if (SceneX* scene = currentScene()) {
                GrowArray<SceneMember*> members(0, 10);
                for (int i = 0; i < scene->selectionCount(); ++i)
                    members.append(scene->selectedAt(i));
                if (members.count > 0) recordUndoForMembers(members, 0);
            }
            const int direction = key == kLeftKey    ? 0
                                  : key == kRightKey ? 1
                                  : key == kUpKey    ? 2
                                                     : 3;
            nudgeSelection(direction, shift, alt);
            return true;
        }
        default:
            break;
    }
    // Keys not handled above try the tool keys, then the base view.
    if (selectToolForKey(key, alt, shift)) return true;
    return VividSceneView::onKeyDown(event);
}

// The tool keys; false for a key that selects no tool.
bool VividSceneViewVector::selectToolForKey(int key, bool, bool) {
    // With a shelf, the current tool is read from the shelf, so repeating a key cycles from what
    // the shelf shows.
    const ToolKind tool = hasShelf() ? shelfTool() : activeTool();
    const ToolKind sub = hasShelf() ? shelfSubTool() : activeSubTool();
    switch (key) {
        case 'a':
        case 'A':
            selectShelfTool(ToolKind::Arrow, static_cast<int>(ToolKind::PointSelect));
            break;
        case 'o':
        case 'O':
            selectShelfTool(ToolKind::Arrow, static_cast<int>(ToolKind::CurveSelect));
            break;
        // Only lowercase 'v', 'p', 'c', 's' and 't' cycle. On its own tool, each steps to the next
        // sub-tool; from another tool, it picks that tool with sub-tool -1.
        case 'v':
            if (tool == ToolKind::Arrow)
                selectShelfTool(
                    tool,
                    static_cast<int>(nextInCycle(
                        {ToolKind::ObjectSelect, ToolKind::CurveSelect, ToolKind::PointSelect},
                        sub)));
            else
                selectShelfTool(ToolKind::Arrow, -1);
            break;
        case 'p':
            if (tool == ToolKind::Pen)
                selectShelfTool(tool, static_cast<int>(nextInCycle(
                                          {ToolKind::PenSub, ToolKind::PenAuto, ToolKind::PenAdd,
                                           ToolKind::PenSubtract, ToolKind::PenConvert},
                                          sub)));
            else
                selectShelfTool(ToolKind::Pen, -1);
            break;
        case 'n':
        case 'N':
            selectShelfTool(ToolKind::Pencil, static_cast<int>(ToolKind::PencilSub));
            break;
        case 'c':
            if (tool == ToolKind::Corner)
                selectShelfTool(
                    tool,
                    static_cast<int>(nextInCycle(
                        {ToolKind::BevelCorner, ToolKind::RoundCorner, ToolKind::RoundCorner2},
                        sub)));
            else
                selectShelfTool(ToolKind::Corner, -1);
            break;
        case 's':
            if (tool == ToolKind::Shape) {
                // Shape sub-tools cycle by enum value. A value past ShapeGear, or below
                // SquareShape, wraps to SquareShape.
                int next = static_cast<int>(sub) + 1;
                if (next < static_cast<int>(ToolKind::SquareShape) ||
                    next > static_cast<int>(ToolKind::ShapeGear))
                    next = static_cast<int>(ToolKind::SquareShape);
                selectShelfTool(tool, next);
            } else {
                selectShelfTool(ToolKind::Shape, -1);
            }
            break;
        case 't':
            if (tool != ToolKind::Text) selectShelfTool(ToolKind::Text, -1);
            break;
        case 'r':
        case 'R':
            selectShelfTool(ToolKind::Roll, -1);
            break;
        case 'm':
        case 'M':
            // 'm' tries Track and falls back to Hand when the shelf refuses it. Without a shelf
            // nothing is selected, yet the key still counts as handled.
            if (hasShelf() && !selectShelfTool(ToolKind::Track, -1))
                selectShelfTool(ToolKind::Hand, -1);
            break;
        case 'd':
        case 'D':
            selectShelfTool(ToolKind::Dolly, -1);
            break;
        case 'z':
        case 'Z':
            selectShelfTool(ToolKind::Zoom, -1);
            break;
        default:
            return false;
    }
    return true;
}

// -------------------------------------------------- modifier-held tools

void VividSceneViewVector::onIdle() {
    VividSceneView::onIdle();
    // Modifier tools are polled only while the mouse is inside the view.
    if (isMouseInside()) pollModifierTools();
}

// modifierSwitch drives a small state machine. With no switch active and the view focused, Ctrl
// over Pen or Pencil, Alt over point select, Pen or Pencil, or Shift over Pen Add or Subtract
// starts a switch. Releasing the key that started it ends the switch.
void VividSceneViewVector::pollModifierTools() {
    const bool shift = isShiftDown(), ctrl = isControlDown(), alt = isAltDown();
    const ToolKind before = activeTool(), beforeSub = activeSubTool();
    const bool focused = focusedWindow() == this;
    // begin saves the current tool first. A saved sub-tool other than -1 is what stops onMouseUp
    // from re-reading the shelf.
    auto begin = [&](ModifierSwitch which, ToolKind tool, ToolKind sub) {
        savedTool_ = static_cast<int>(activeTool());
        savedSubTool_ = static_cast<int>(activeSubTool());
        modifierSwitch = which;
        setActiveTool(tool, sub);
    };
    auto restore = [&]() {
        // A switch is undone only where it can have begun.
        if (savedSubTool_ == static_cast<int>(ToolKind::PointSelect) ||
            savedTool_ == static_cast<int>(ToolKind::Pen) ||
            savedTool_ == static_cast<int>(ToolKind::Pencil)) {
            setActiveTool(static_cast<ToolKind>(savedTool_), static_cast<ToolKind>(savedSubTool_));
            savedTool_ = savedSubTool_ = -1;
        }
        modifierSwitch = kNoSwitch;
    };

    if (modifierSwitch == kCtrlSwitch) {
        if (!ctrl) {
            restore();
        } else {
            // While Ctrl is held, Shift toggles within the switch. From Pen, Shift gives Pen
            // Subtract, and releasing it returns to point select unless the saved sub-tool was Pen
            // Add. From Pencil, Shift gives curve select and no Shift gives point select.
            const bool fromPencil = savedTool_ == static_cast<int>(ToolKind::Pencil);
            if (shift && activeSubTool() != ToolKind::PenSubtract && !fromPencil &&
                savedSubTool_ != static_cast<int>(ToolKind::PenSubtract)) {
                setActiveTool(ToolKind::Pen, ToolKind::PenSubtract);
            } else if (shift && fromPencil) {
                setActiveTool(ToolKind::Arrow, ToolKind::CurveSelect);
            } else if (!shift && !fromPencil && activeSubTool() == ToolKind::PenSubtract &&
                       savedSubTool_ != static_cast<int>(ToolKind::PenAdd)) {
                setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
            } else if (!shift && fromPencil) {
                setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
            }
        }
    } else if (modifierSwitch == kShiftSwitch) {
        if (!shift) {
            // A Shift switch restores only the saved sub-tool and keeps the current tool.
            setActiveTool(activeTool(), static_cast<ToolKind>(savedSubTool_));
            savedTool_ = savedSubTool_ = -1;
            modifierSwitch = kNoSwitch;
        }
    } else if (modifierSwitch == kAltSwitch) {
        if (!alt) restore();
    } else if (focused) {
        if (ctrl && (activeTool() == ToolKind::Pen || activeTool() == ToolKind::Pencil)) {
            if (activeTool() == ToolKind::Pen)
                begin(kCtrlSwitch, shift ? ToolKind::Pen : ToolKind::Arrow,
                      shift ? ToolKind::PenSubtract : ToolKind::PointSelect);
            else
                begin(kCtrlSwitch, ToolKind::Arrow,
                      shift ? ToolKind::CurveSelect : ToolKind::PointSelect);
        } else if (!ctrl && alt &&
                   ((activeTool() == ToolKind::Arrow && activeSubTool() == ToolKind::PointSelect) ||
                    activeTool() == ToolKind::Pen || activeTool() == ToolKind::Pencil)) {
            begin(kAltSwitch, ToolKind::Pen, ToolKind::PenConvert);
        } else if (!ctrl && shift && activeTool() == ToolKind::Pen &&
                   (activeSubTool() == ToolKind::PenAdd ||
                    activeSubTool() == ToolKind::PenSubtract)) {
            begin(kShiftSwitch, ToolKind::Pen,
                  activeSubTool() == ToolKind::PenAdd ? ToolKind::PenSubtract : ToolKind::PenAdd);
        }
    }
    // The cursor changes only when the tool or sub-tool actually changed.
    if (activeTool() != before || activeSubTool() != beforeSub) setShelfCursor();
}

// Any modifier switch is dropped whether or not the shelf is read, so later releases of the
// modifier keys do nothing.
void VividSceneViewVector::syncToolFromShelf(bool updateFrame, bool readShelf, bool) {
    if (readShelf && hasShelf()) {
        setActiveTool(shelfTool(), shelfSubTool());
    }
    modifierSwitch = kNoSwitch;
    savedSubTool_ = -1;
    setShelfCursor();
    const bool shrinks = activeTool() == ToolKind::Pen || activeTool() == ToolKind::Pencil ||
                         activeTool() == ToolKind::Corner;
    // Pen, Pencil and Corner edit a single shape, so a shown frame is cut down to the first edited
    // profile and the first selected shape.
    if (shrinks && frameShown()) {
        // These tools edit one shape: keep the first selected one.
        Profile* profile = editedProfiles.count > 0 ? editedProfiles[0] : nullptr;
        CompositeCurve2* shape = selectedShapes.count > 0 ? selectedShapes[0] : nullptr;
        clearEditSelection(true);
        settings().show2DOverlay = false;
        if (profile != nullptr) editedProfiles.append(profile);
        if (shape != nullptr) {
            shape->selected = 1;
            selectedShapes.append(shape);
        }
        updateSelectionFrame(true);
    } else if (updateFrame) {
        updateSelectionFrame(false);
    }
    RenderSettings& s = settings();
    // Corner tool sub-tools map to 2 for Round Corner, 3 for Round Corner 2 and 1 for any other
    // sub-tool. Every other tool gives -1.
    s.cornerTypeShownSolid = activeTool() != ToolKind::Corner            ? -1
                             : activeSubTool() == ToolKind::RoundCorner  ? 2
                             : activeSubTool() == ToolKind::RoundCorner2 ? 3
                                                                         : 1;
    invalidate();
}

// ------------------------------------------------------------ edit commands

bool VividSceneViewVector::canPaste() {
    // Paste is possible when the scrap holds objects or curves.
    ObjectScrap* scrap = drawingViewDocument().scrap;
    return scrap != nullptr && (scrap->hasObjects() || !scrap->curveScrap().empty());
}

bool VividSceneViewVector::cut() {
    copy();
    deleteSelection(false);
    return true;
}

bool VividSceneViewVector::copy() {
    DrawingViewDocument& doc = drawingViewDocument();
    // With object handles shown, copying goes through the document's object hook. Otherwise the
    // selected shapes replace the scrap's curve scrap.
    if (showsSelectionHandles(activeTool(), activeSubTool()))
        return doc.copyObjects != nullptr && doc.copyObjects();
    GrowArray<CompositeCurve2> copies(0, 10);
    // With no shape selected the clipboard keeps what it holds.
    if (!copySelectedCurves(copies) || doc.scrap == nullptr) {
        beep();
        return false;
    }
    std::vector<CompositeCurve2> curves(copies.begin(), copies.end());
    doc.scrap->setCurveScrap(curves);
    return true;
}

bool VividSceneViewVector::paste(bool asNewLayer) {
    DrawingViewDocument& doc = drawingViewDocument();
    return doc.pasteObjects != nullptr && doc.pasteObjects(asNewLayer, false);
}

bool VividSceneViewVector::pasteCurves() {
    DrawingViewDocument& doc = drawingViewDocument();
    if (doc.scrap == nullptr || doc.scrap->curveScrap().empty()) {
        beep();
        return false;
    }
    return doc.pasteObjects != nullptr && doc.pasteObjects(false, true);
}

// Shapes are appended by value, in selection order.
bool VividSceneViewVector::copySelectedCurves(GrowArray<CompositeCurve2>& out) {
    bool any = false;
    for (CompositeCurve2* shape : selectedShapes) {
        out.append(*shape);
        any = true;
    }
    return any;
}

// Right after a transform, duplicate repeats that transform. The point and curve tools copy and
// then paste with true as the first argument; otherwise duplicateObjects is asked for one copy.
bool VividSceneViewVector::duplicate() {
    if (repeatAvailable) {
        repeatLastTransform();
        return true;
    }
    repeatAvailable = false;
    if (usesPointHandles(activeTool(), activeSubTool()) ||
        isCurveTool(activeTool(), activeSubTool())) {
        copy();
        DrawingViewDocument& doc = drawingViewDocument();
        return doc.pasteObjects != nullptr && doc.pasteObjects(true, false);
    }
    DrawingViewDocument& doc = drawingViewDocument();
    if (doc.duplicateObjects != nullptr) doc.duplicateObjects(1);
    return true;
}

// ------------------------------------------------------------ the drawing

void VividSceneViewVector::fitToDrawing(bool selectedOnly, const GrowArray<Vector3D>* extraPoints) {
    // The box starts out empty. It grows with any extra points, then with either the selected
    // points alone or the whole drawing.
    Box3D box;
    if (extraPoints != nullptr)
        for (const Vector3D& p : *extraPoints) box.extend(p);
    auto addBounds = [&](Profile* profile, bool mirrored) {
        Box2D b = profile->bounds(false);
        if (b.empty()) return;
        box.extend(Vector3D(b.minX, b.minY, 0));
        box.extend(Vector3D(b.maxX, b.maxY, 0));
        // A long extrusion also counts the outline mirrored across x = 0: x from 2 to 5 also adds
        // -5 to -2.
        if (mirrored) {
            box.extend(Vector3D(-b.maxX, b.minY, 0));
            box.extend(Vector3D(-b.minX, b.maxY, 0));
        }
    };
    const RenderSettings& s = settings();
    if (selectedOnly) {
        for (const CurvePoint* point : selectedPoints) {
            box.extend(Vector3D(point->x, point->y, 0));
        }
    } else {
        // The background image's four corners count only when the comp camera view shows it with
        // some opacity. They pass through its transform, so they land at z = -2000.
        if (s.compCameraView && s.showBackgroundImage && s.backgroundOpacity > 0) {
            const double w = s.backgroundImageWidth / 2.0, h = s.backgroundImageHeight / 2.0;
            for (int k = 0; k < 4; ++k) {
                Vector3D corner;
                transformPoint(corner, s.backgroundTransform.matrix(),
                               Vector3D(k & 1 ? w : -w, k & 2 ? h : -h, 0));
                box.extend(corner);
            }
        }
        const GrowArray<Profile*>& outlines = outlineProfiles();
        for (int i = 0; i < outlines.count; ++i) {
            if (outlines[i] == nullptr) continue;
            // The bevel view's outlines are no view member's.
            auto* object =
                i < viewMembers().count
                    ? dynamic_cast<ObjectX*>(static_cast<SceneMember*>(viewMembers()[i].member()))
                    : nullptr;
            const bool mirrored = object != nullptr && object->style() != nullptr &&
                                  object->style()->isLongExtrusion();
            addBounds(outlines[i], mirrored);
        }
    }
    // A drawing with nothing in it leaves the camera where it is.
    if (box.maxX < box.minX || box.maxY < box.minY) return;
    // An empty z range is treated as the range from 0 to 0.
    if (box.maxZ < box.minZ) box.minZ = box.maxZ = 0;
    GrowArray<Vector3D> corners(0, 10);
    // Bits 0, 1 and 2 of i pick x, y and z: i = 5 gives (minX, maxY, minZ).
    for (int i = 0; i < 8; ++i)
        corners.append(Vector3D(i & 1 ? box.minX : box.maxX, i & 2 ? box.minY : box.maxY,
                                i & 4 ? box.minZ : box.maxZ));
    if (Camera* camera = findCamera()) camera->orbitAbout(box, corners, 0.3, false);
}

// Empty objects are collected before the selection changes. The selection is then replaced by
// exactly those objects before the object controls panel is sent its command.
void VividSceneViewVector::removeEmptiedObjects() {
    SceneX* scene = currentScene();
    if (scene == nullptr) return;
    // A drawn object whose outline lost its last shape is empty.
    GrowArray<Object*> empty(0, 10);
    for (int i = 0; i < scene->objectCount(); ++i) {
        auto* object = dynamic_cast<ObjectX*>(scene->objectAt(i));
        if (object == nullptr || object->kind() != ObjectKind::Extruded) continue;
        Profile* outline = object->outlineProfile();
        InputProfile2* input = outline != nullptr ? outline->inputProfile() : nullptr;
        if (input != nullptr && input->shapes.count == 0) empty.append(object);
    }
    if (empty.count == 0) return;
    scene->clearSelection(false);
    for (Object* object : empty) scene->addToSelection(object, 0, false, false);
    DrawingViewDocument& doc = drawingViewDocument();
    if (doc.panelCommand != nullptr) doc.panelCommand(kObjectControlsPanel, 10, 21);
}
