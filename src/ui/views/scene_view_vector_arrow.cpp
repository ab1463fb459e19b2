// The Arrow tool of the drawing view: Object, Path and Point Selection pick
// what lies under the mouse, drag points and handles (with their Shift and
// Ctrl constraints and the snapping of anchors), drag the selection frame's
// parts, select by rubber band, and close or join curves when an end anchor
// is dropped on another open end.
#include <algorithm>
#include <cmath>

#include "document/object_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "scene/model/scene_x.h"
#include "toolkit/question_dialog.h"
#include "ui/views/scene_view_vector.h"

// Wine's headers name select for the sockets; here it is the scene's.
#undef select

namespace {

// Turns the radian difference of two atan2 results into degrees, the unit in which Shift snaps the
// rotation to multiples of 45 in selectionDrag.
constexpr double kDegreesPerRadian = 57.2957786667;
// The reach of anchor snapping, in pixels.
constexpr double kSnapPixels = 5.0;

// Inverts a copy, so the caller's matrix stays untouched; selectionDrag keeps frameMatrixAtPress
// fixed for the whole gesture and only reads it here.
Matrix4x4 inverted(const Matrix4x4& m) {
    Matrix4x4 r = m;
    r.invert();
    return r;
}

// Drops z and gives the planar difference a - b, used as a handle's direction away from its
// anchor.
Vector2D sub2(const Vector3D& a, const Vector3D& b) {
    return Vector2D(a.x - b.x, a.y - b.y);
}

// Treats the corner and edge parts as one contiguous range of the frame part values, from
// kFrameTopLeft through kFrameBottom; the move, rotate and pivot parts are tested by name
// elsewhere.
bool isFrameScalePart(int part) {
    return part >= kFrameTopLeft && part <= kFrameBottom;
}

// The point group of a press, in the order the drag relies on: an anchor,
// its twin and its handles; or a handle, its anchor, the opposite handle
// and the twin.
void appendGroup(GrowArray<CurvePoint*>& out, CurvePoint* point, CurvePoint* anchor,
                 CurvePoint* twin, CurvePoint* in, CurvePoint* handleOut) {
    // appendUnique keeps each point once, so a twin that is also the anchor, or a repeated handle,
    // does not shift the indexes that selectionDrag reads (0 for the lead, 2 for the opposite
    // handle).
    auto add = [&](CurvePoint* p) {
        if (p != nullptr) out.appendUnique(p);
    };
    // A handle press puts the handle first and its anchor second, so the drag finds the opposite
    // handle at index 2 when the anchor is present.
    if (point != nullptr && point->isHandle()) {
        add(point);
        add(anchor);
        // Picks the handle on the other side of the anchor: the out handle when the pressed one is
        // the in handle, otherwise the in handle.
        add(point == in ? handleOut : in);
        add(twin);
    } else {
        // An anchor press leads with the anchor, or with the pressed point when no anchor was hit,
        // so the whole group moves rigidly by the same offset.
        add(anchor != nullptr ? anchor : point);
        add(twin);
        add(in);
        add(handleOut);
    }
}

// The handles on either side of the anchors of a shape at a position.
void setJointHandles(CompositeCurve2& shape, const Vector2D& at, int16_t type) {
    // Only the ends of Bézier runs with at least two points are changed; because n >= 2, point(1)
    // and point(n-2) always exist.
    for (Curve2& run : shape.runs) {
        const int n = run.pointCount();
        if (run.kind() != kCurveBezier || n < 2) continue;
        const CurvePoint* first = run.point(0);
        const CurvePoint* last = run.point(n - 1);
        // An end counts as lying at the joint within 1e-6 units, and its neighbour is retyped only
        // if that neighbour is a handle, so an end followed directly by an anchor is left as it
        // is.
        if (std::hypot(first->x - at.x, first->y - at.y) < 1e-6 && run.point(1)->isHandle())
            run.point(1)->pType = type;
        if (std::hypot(last->x - at.x, last->y - at.y) < 1e-6 && run.point(n - 2)->isHandle())
            run.point(n - 2)->pType = type;
    }
}

}  // namespace

// Routes each phase of a press, drag and release gesture to its handler and always reports the
// event as handled; the unnamed int argument is ignored.
bool VividSceneViewVector::selectionToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool,
                                              bool shift, int, bool ctrl, bool alt) {
    switch (phase) {
        case ToolPhase::Press:
            selectionPress(event, subTool, shift, ctrl, alt);
            break;
        case ToolPhase::Drag:
            selectionDrag(event, subTool, shift, ctrl, alt);
            break;
        case ToolPhase::Release:
            selectionRelease(event, subTool, shift, ctrl, alt);
            break;
    }
    return true;
}

// Touches the scene selection only while the view keeps it in sync. A toggle flips the object;
// otherwise an object that is already selected stays as it is, so a plain press never deselects.
// The Object tool passes 1 to the scene and the other tools pass 0.
void VividSceneViewVector::selectInScene(ObjectX* object, bool toggle, bool objectTool) {
    SceneX* scene = currentScene();
    if (!syncSceneSelection || scene == nullptr || object == nullptr) return;
    if (toggle)
        scene->toggleSelection(object, objectTool ? 1 : 0);
    else if (!object->isSelected())
        scene->select(object, objectTool ? 1 : 0);
    // Set whenever the guard passes, even when select was skipped, so the rest of the gesture
    // treats the scene selection as touched.
    objectsChanged = true;
}

// Starts the drag of a frame part by storing the part, the frame matrix and the four parameter
// values as the baseline that every later drag step measures from, and then applying the identity
// so the running transform starts from nothing.
void VividSceneViewVector::beginFrameDrag(int part, bool alt) {
    dragPart = part;
    // An Alt-drag of the move or rotate part duplicates first and records
    // its own undo step.
    if (!(alt && (part == kFrameMove || part == kFrameRotate))) recordEditUndo();
    // Later steps compose their matrices onto this press-time frame rather than onto the frame as
    // it updates, so transforms never pile up step on step.
    frameMatrixAtPress = frameTransform.matrix();
    // Copying the values last shown lets a parameter drag add its horizontal offset to the value
    // as it was at press.
    for (int i = 0; i < 4; ++i) parameterValuesAtPress[i] = parameterValuesAtUpdate[i];
    applyFrameTransform(identityMatrix(), 0.0, Vector3D(), false, true);
}

// Decides at press what the gesture will do, from the hit-test results the view already holds
// (hitObject, hitProfile, hitShape, hitPoint with its anchor, twin and handles, and hitFramePart).
// The cases are tried in order and each returns once it has chosen: a background press, then the
// Shift toggles of each tool, then Point Selection presses, then Object and Path Selection presses
// on the frame, on an object, or on nothing.
void VividSceneViewVector::selectionPress(qvEvent& event, ToolKind subTool, bool shift, bool ctrl,
                                          bool alt) {
    const bool pointTool = subTool == ToolKind::PointSelect;
    const bool curveTool = subTool == ToolKind::CurveSelect;
    // Any sub-tool other than the two selection kinds behaves as Object Selection.
    const bool objectTool = !pointTool && !curveTool;
    SceneX* scene = currentScene();
    // Cleared here so that release can tell a click from a drag.
    movedFlag = false;
    RenderSettings& s = settings();
    // The rubber band starts collapsed at the press; marqueeRect holds x and y of the press corner
    // in 0 and 1 and of the moving corner in 2 and 3, and only the latter pair follows the drag.
    s.marqueeRect[0] = s.marqueeRect[2] = pressPoint.x;
    s.marqueeRect[1] = s.marqueeRect[3] = pressPoint.y;

    InputProfile2* hitOutline = hitProfile != nullptr ? hitProfile->inputProfile() : nullptr;
    // Ctrl on an anchor of an auto-handle outline starts a tightness drag, so the anchor's current
    // tightness is kept as the base that the drag offsets.
    if (pointTool && ctrl && hitAnchor != nullptr && hitOutline != nullptr &&
        hitOutline->autoHandle())
        selectionScratch = hitAnchor->tightness;

    // A press on the background with no profile or point shape under it ends the edit and rebuilds
    // the frame; the hit test is then rerun against the new frame, so a press that lands on one of
    // its parts starts dragging that part at once.
    if (backgroundHit && hitProfile == nullptr && hitPointShape == nullptr) {
        if (syncSceneSelection) VividSceneView::commitEdit();
        clearEditSelection(false);
        backgroundEditMode = true;
        updateSelectionFrame(true);
        hitTestAt(pressPoint);
        if (hitFramePart != kFrameNone) beginFrameDrag(hitFramePart, false);
        return;
    }
    // The Shift toggles below act only off the frame or on its move area; a press on a scale,
    // rotate or pivot part falls through to a frame drag.
    const bool framePartOrMove = hitFramePart == kFrameNone || hitFramePart == kFrameMove;

    if (pointTool && shift && hitAnchor != nullptr && framePartOrMove) {
        // Shift toggles the anchor with its twin and handles.
        if (hitObject != nullptr && !hitObject->isSelected() && isDisplayed(hitObject))
            selectInScene(hitObject, true, false);
        if (hitProfile != nullptr) editedProfiles.appendUnique(hitProfile);
        recordEditUndo();
        // The pressed anchor decides for the whole group: if it is selected, the anchor, twin and
        // handles are all deselected, otherwise all are selected.
        const uint8_t state = hitAnchor->selected ? 0 : 1;
        for (CurvePoint* p : {hitAnchor, hitTwinAnchor, hitInHandle, hitOutHandle})
            if (p != nullptr) p->selected = state;
        // The shape is marked selected even when the toggle has just deselected its points.
        if (hitShape != nullptr) hitShape->selected = 1;
        collectSelection();
        updateSelectionFrame(false);
        // If a frame now shows, the press goes on as a move of the new selection.
        if (frameShown()) beginFrameDrag(kFrameMove, false);
        return;
    }
    if (curveTool && shift && hitShape != nullptr && framePartOrMove) {
        // Flips the shape and sets all its points to match; selectAllPoints needs a list to fill,
        // and that list is thrown away.
        hitShape->selected = hitShape->selected ? 0 : 1;
        GrowArray<CurvePoint*> unused(0, 10);
        hitShape->selectAllPoints(unused, hitShape->selected != 0);
        bool others = false;
        if (hitOutline != nullptr)
            for (const CompositeCurve2& shape : hitOutline->shapes)
                others |= &shape != hitShape && shape.selected;
        // The object follows the shape only while no other shape of the same outline is selected:
        // toggling the last selected shape off deselects the object, but a selected sibling keeps
        // it selected.
        if (!others && hitObject != nullptr && hitObject->isSelected() != (hitShape->selected != 0))
            selectInScene(hitObject, true, false);
        if (hitProfile != nullptr) editedProfiles.appendUnique(hitProfile);
        collectSelection();
        updateSelectionFrame(false);
        return;
    }
    if (objectTool && shift && hitObject != nullptr && framePartOrMove) {
        selectInScene(hitObject, true, true);
        // The object manager re-reads the selection after the toggle, and the frame is rebuilt for
        // the new set of objects.
        if (VividObjectManager* objects = drawingViewDocument().objects)
            objects->refreshSelection(false);
        updateSelectionFrame(true);
        return;
    }

    if (pointTool) {
        // A press on a point, on a point shape, or off the frame first reselects the hit object;
        // without Shift the edit selection is cleared so that object becomes the only one.
        if (hitPoint != nullptr || hitPointShape != nullptr || hitFramePart == kFrameNone) {
            if (hitObject != nullptr) {
                if (!shift) clearEditSelection(false);
                selectInScene(hitObject, shift, false);
                if (hitShape != nullptr && hitObject->isSelected()) hitShape->selected = 1;
            }
            collectSelection();
            updateSelectionFrame(false);
        }
        if (hitPoint != nullptr && framePartOrMove) {
            settings().show2DOverlay = false;
            if (hitShape != nullptr) hitShape->selected = 1;
            // A press on the first anchor of an open shape turns the shape
            // round, so that the drag and the pen go on from that end.
            CurvePoint* first = hitShape != nullptr ? hitShape->firstAnchor() : nullptr;
            if (!penCollapseHandles && hitShape != nullptr && !hitShape->isClosed() &&
                first != nullptr && (hitAnchor == first || hitTwinAnchor == first)) {
                hitShape->reverse();
                profileEdited(hitProfile);
                // Reversing reorders the shape's points, so the stored hits are refreshed by a new
                // hit test before they are used.
                hitTestAt(event.position);
                if (hitShape != nullptr) hitShape->selected = 1;
            }
            // The new hit test can find no point, and then the press does nothing more.
            if (hitPoint == nullptr) return;
            // A press on an unselected point, or on any handle, starts a fresh selection, and
            // Shift keeps the others only for anchors; a press on an anchor that is already
            // selected keeps the whole selection, so all of it moves together.
            if (!hitPoint->selected || hitPoint->isHandle()) {
                if (!shift || hitPoint->isHandle()) clearEditSelection(false);
                if (hitShape != nullptr) hitShape->selected = 1;
            }
            GrowArray<CurvePoint*> group(0, 4);
            appendGroup(group, hitPoint, hitAnchor, hitTwinAnchor, hitInHandle, hitOutHandle);
            for (CurvePoint* p : group) p->selected = 1;
            if (hitProfile != nullptr) editedProfiles.appendUnique(hitProfile);
            collectSelection();
            // The pressed group leads the list.
            GrowArray<CurvePoint*> ordered(0, 10);
            for (CurvePoint* p : group) ordered.append(p);
            // appendUnique drops the group's points from the rest, so each point appears once and
            // indexes 0 to 3 keep appendGroup's order.
            for (CurvePoint* p : selectedPoints) ordered.appendUnique(p);
            selectedPoints.assign(ordered);

            // Alt converts: the handles break into a corner; a broken handle
            // takes its selected partners with it.
            const bool altConverts = alt && !(ctrl && savedSubTool_ != -1 &&
                                              savedSubTool_ != static_cast<int>(ToolKind::PenSub));
            CurvePoint* lead = selectedPoints[0];
            // Once the pressed handle is broken, whether by Alt or already, every selected handle
            // becomes broken, so no pair mirrors during this drag.
            if (lead->isHandle() && (altConverts || lead->pType == kHandleBroken)) {
                for (CurvePoint* p : selectedPoints)
                    if (p->isHandle()) p->pType = kHandleBroken;
            }
            // A point drag runs as a move part, so the drag never treats it as a rubber band and
            // release never treats it as one either.
            dragPart = kFrameMove;
            pointStartPositions.count = 0;
            // Start positions are stored in selectedPoints order, and the drag pairs them by
            // index, adding the scene offset to each.
            for (const CurvePoint* p : selectedPoints)
                pointStartPositions.append(Vector3D(p->x, p->y, 0));
            // The undo step is recorded after the selection changes and before any point moves.
            recordEditUndo();
            return;
        }
        // A press that hits no point but lands on a selected point shape, on a frame part, or with
        // Shift held only prepares a frame drag or an undo step.
        const bool onSelectedShape = hitPointShape != nullptr && hitPointShape->selected;
        if (onSelectedShape || hitFramePart != kFrameNone || shift) {
            if (hitFramePart != kFrameNone)
                beginFrameDrag(hitFramePart, alt);
            else
                recordEditUndo();
        } else {
            recordEditUndo();
            // Alt on a shape selects all its points, a press away from every shape clears the edit
            // selection, and otherwise the selection stays as it is.
            if (alt && hitShape != nullptr) {
                GrowArray<CurvePoint*> unused(0, 10);
                hitShape->selectAllPoints(unused, true);
                collectSelection();
            } else if (hitShape == nullptr) {
                clearEditSelection(false);
            }
            updateSelectionFrame(false);
        }
        return;
    }

    // Object and Path Selection.
    if (hitFramePart != kFrameNone) {
        if (curveTool && hitShape != nullptr && !hitShape->selected && hitFramePart == kFrameMove) {
            // A press inside the frame on a shape that is not selected picks
            // that shape instead.
        } else {
            // The Alt flag is passed through, so an Alt-drag of the move or rotate part can
            // duplicate the selection on its first drag step.
            beginFrameDrag(hitFramePart, alt);
            return;
        }
    }
    // A press on an unselected object, or with Path Selection on an unselected shape of a selected
    // object, picks it and then starts a move, so one press and drag both selects and moves.
    if (hitObject != nullptr &&
        (!hitObject->isSelected() || (curveTool && hitShape != nullptr && !hitShape->selected))) {
        if (curveTool) clearEditSelection(false);
        if (!hitObject->isSelected()) {
            // A plain press replaces the scene selection rather than adding to it.
            if (syncSceneSelection && scene != nullptr) scene->clearSelection(false);
            selectInScene(hitObject, false, objectTool);
        }
        if (curveTool && hitShape != nullptr) {
            hitShape->selected = 1;
            GrowArray<CurvePoint*> unused(0, 10);
            hitShape->selectAllPoints(unused, true);
        }
        if (VividObjectManager* objects = drawingViewDocument().objects)
            objects->refreshSelection(false);
        collectSelection();
        updateSelectionFrame(true);
        // The selection and its frame have just changed, so the hit test is rerun before the move
        // begins on the new frame.
        hitTestAt(pressPoint);
        if (frameShown()) beginFrameDrag(kFrameMove, alt);
        return;
    }
    // A press on nothing commits any open edit of a scene selection and clears the edit selection;
    // in bevel editor mode the hit profile's points are also deselected.
    if (hitObject == nullptr && hitShape == nullptr) {
        if (syncSceneSelection && scene != nullptr && scene->selectionCount() > 0) {
            VividSceneView::commitEdit();
            objectsChanged = true;
        }
        clearEditSelection(false);
        if (bevelEditorMode && hitProfile != nullptr) {
            GrowArray<CurvePoint*> unused(0, 10);
            ProfileEditor(*hitProfile).selectAllPoints(unused, false);
            collectSelection();
        }
        updateSelectionFrame(true);
    }
}

// Works out how far the dragged anchors overshoot the nearest guide, so that selectionDrag can
// subtract it. The guides are reference points at (pX,0), at (pX,100) with the perimeter bevel,
// and at (hX,0) and (hX,100) with the hole bevel, the lines x = pX, x = hX, x = 0 and y = 0, and y
// = 0 and y = 100 when the hole bevel shows. Since the reach is kSnapPixels times the pixel size,
// it stays 5 pixels at any zoom. Example: with a pixel size of 0.2 the reach is 1, and an anchor
// landing at (-19.4, 50) with the perimeter bevel shown gives an offset of (0.6, 0), so it ends at
// x = -20.
void VividSceneViewVector::snapOffset(Vector2D& offset) {
    const double tol = kSnapPixels * settings().pixelSize;
    const bool perim = perimeterBevelShown(), hole = holeBevelShown();
    const double pX = perim ? -20.0 : 0.0, hX = hole ? 20.0 : 0.0;
    const Vector3D d = currentScenePoint - pressScenePoint;
    offset = Vector2D(0, 0);
    // Handles never snap. Anchors are checked in selection order, and a later anchor's point or
    // hole-edge snap overwrites an earlier one, while any line snap returns at once.
    for (int i = 0; i < selectedPoints.count && i < pointStartPositions.count; ++i) {
        if (selectedPoints[i]->isHandle()) continue;
        const double x = pointStartPositions[i].x + d.x, y = pointStartPositions[i].y + d.y;
        // With the hole bevel shown, y near 0 or 100 sets a vertical offset, which a point or line
        // snap of the same anchor may still replace.
        if (hole) {
            if (std::fabs(y) < tol) offset = Vector2D(0, y);
            if (std::fabs(y - 100) < tol) offset = Vector2D(0, y - 100);
        }
        Vector2D refs[4];
        int n = 0;
        refs[n++] = Vector2D(pX, 0);
        if (perim) refs[n++] = Vector2D(pX, 100);
        if (hole) {
            refs[n++] = Vector2D(hX, 0);
            refs[n++] = Vector2D(hX, 100);
        }
        bool nearPoint = false;
        // The first reference point in reach wins, and a point snap skips the line checks for that
        // anchor.
        for (int k = 0; k < n && !nearPoint; ++k) {
            if (std::hypot(x - refs[k].x, y - refs[k].y) < tol) {
                offset = Vector2D(x - refs[k].x, y - refs[k].y);
                nearPoint = true;
            }
        }
        if (nearPoint) continue;
        // A line ends the search at once.
        if (std::fabs(x - pX) < tol) {
            offset = Vector2D(x - pX, 0);
            return;
        }
        if (hole && std::fabs(x - hX) < tol) {
            offset = Vector2D(x - hX, 0);
            return;
        }
        // The x = 0 and y = 0 lines are checked whether or not any bevel is shown.
        if (std::fabs(x) < tol) {
            offset = Vector2D(x, 0);
            return;
        }
        if (std::fabs(y) < tol) {
            offset = Vector2D(0, y);
            return;
        }
    }
}

// Applies the current mouse position to the gesture that selectionPress set up: a rubber band, a
// point or handle drag, or a transform through a frame part. Each step measures from press-time
// state (pointStartPositions, frameMatrixAtPress, framePivotAtPress, parameterValuesAtPress), so
// the result depends only on where the pointer is now, not on the steps before it.
void VividSceneViewVector::selectionDrag(qvEvent&, ToolKind subTool, bool shift, bool ctrl,
                                         bool alt) {
    const bool pointTool = subTool == ToolKind::PointSelect;
    // The first drag of an Alt gesture on the move or rotate part works on
    // copies, and Duplicate may repeat it.
    if (alt && (dragPart == kFrameMove || dragPart == kFrameRotate) && !repeatAvailable &&
        !(pointTool && hitPoint != nullptr)) {
        duplicateInPlace();
        frameMatrixAtPress = frameTransform.matrix();
        applyFrameTransform(identityMatrix(), 0.0, Vector3D(), false, true);
        repeatAvailable = true;
        // Records which kind of transform lastTransform will hold for a repeated Duplicate.
        lastWasRotation = dragPart == kFrameRotate;
    }
    const bool pointDrag = pointTool && hitPoint != nullptr && selectedPoints.count > 0;
    // Shift constrains the pointer's direction from the press for moves, the pivot, the panel
    // parts and anchor drags, and the scene point is then recomputed from the constrained pixel
    // point; handles get their own constraint about the anchor below.
    if (shift && (dragPart == kFrameMove || dragPart == kFramePivot ||
                  (dragPart >= kFramePanelTitle && dragPart <= kFramePanelBody) ||
                  (pointDrag && !selectedPoints[0]->isHandle()))) {
        currentPoint = constrainDirectionPixels(pressPoint, currentPoint, 0);
        currentScenePoint = sceneAt(currentPoint);
    }
    RenderSettings& s = settings();
    if (!pointDrag && (dragPart == kFrameNone)) {
        // Only the rubber band follows.
        s.marqueeRect[2] = currentPoint.x;
        s.marqueeRect[3] = currentPoint.y;
        return;
    }
    // The scene offset since the press, shared by every branch below.
    const Vector3D d = currentScenePoint - pressScenePoint;

    if (pointDrag) {
        InputProfile2* outline = hitProfile != nullptr ? hitProfile->inputProfile() : nullptr;
        CurvePoint* lead = selectedPoints[0];
        if (ctrl && !alt && modifierSwitch == kNoSwitch && outline != nullptr &&
            outline->autoHandle()) {
            // Tightness: the drag turned by -45 degrees, its second part.
            const double dx = currentPoint.x - pressPoint.x, dy = currentPoint.y - pressPoint.y;
            // Projects the pixel drag onto a diagonal. Example: a base of 1.0 dragged by dx = -50,
            // dy = 50 gives turned = 70.7 and t = 0.29, while dx = 50, dy = -50 gives t = 1.71;
            // anything below 0.05 becomes 0 and anything from 2 up is held at 2.
            const double turned = (dy - dx) * std::sqrt(0.5);
            double t = selectionScratch - 0.01 * turned;
            if (t < 0.05) t = 0.0;
            if (t >= 2.0) t = 2.0;
            for (CurvePoint* p : selectedPoints) p->tightness = t;
        } else if (lead->isHandle() && hitAnchor != nullptr) {
            const Vector3D anchor(hitAnchor->x, hitAnchor->y, 0);
            Vector3D at = pointStartPositions[0] + d;
            // Shift constrains the handle's direction about its own anchor rather than about the
            // press point.
            if (shift) at = constrainDirection(Vector2D(anchor.x, anchor.y), at, 0);
            if (ctrl && !alt && modifierSwitch == kNoSwitch) {
                // Only the length changes, and the handle stops short of its
                // anchor.
                const Vector2D dir = sub2(pointStartPositions[0], anchor);
                const double len = dir.length();
                // A handle that started on its anchor has no direction, so it moves freely.
                if (len > 0) {
                    const Vector2D u(dir.x / len, dir.y / len);
                    // The projection of the new position on the original direction. Example:
                    // anchor (0,0) and start (10,0) dragged to (6,3) gives t = 6 and a handle at
                    // (6,0); dragged to (-4,2), t is held at 0.0001, just short of the anchor.
                    double t = (at.x - anchor.x) * u.x + (at.y - anchor.y) * u.y;
                    if (t < 0.0001) t = 0.0001;
                    at = Vector3D(anchor.x + u.x * t, anchor.y + u.y * t, 0);
                }
            }
            lead->x = at.x;
            lead->y = at.y;
            // In appendGroup's order the opposite handle sits at index 2; if that slot holds an
            // anchor, there is no opposite handle to move.
            CurvePoint* opposite = selectedPoints.count > 2 ? selectedPoints[2] : nullptr;
            if (opposite != nullptr && !opposite->isHandle()) opposite = nullptr;
            // A smooth pair keeps the opposite handle in line (its own length,
            // or the pulled one's for a pair the pen just made); a broken
            // handle moves alone, unless the pen just made the pair and Alt
            // is up.
            const bool smooth = lead->pType == kHandleFixed || penClosing;
            if (opposite != nullptr && (smooth || (penCollapseHandles && !alt))) {
                // The lead reflected through the anchor: anchor (0,0) and lead (3,4) give (-3,-4).
                // The opposite handle is placed along that ray, measured by its own start position
                // for a smooth pair the pen did not just make, and by the reflection itself
                // otherwise.
                const Vector3D mirrorDir(2 * anchor.x - at.x, 2 * anchor.y - at.y, 0);
                const Vector3D length =
                    penCollapseHandles || !smooth ? mirrorDir : pointStartPositions[2];
                const Vector3D o = pointAlongRay(anchor, mirrorDir, length);
                opposite->x = o.x;
                opposite->y = o.y;
                // Both handles become fixed after mirroring, so a broken pair moved this way turns
                // smooth.
                lead->pType = opposite->pType = kHandleFixed;
            }
        } else {
            // Anchors, and any handles selected with them, all move by the same offset less the
            // snap overshoot, so the selection keeps its shape.
            Vector2D offset;
            snapOffset(offset);
            for (int i = 0; i < selectedPoints.count && i < pointStartPositions.count; ++i) {
                selectedPoints[i]->x = pointStartPositions[i].x + d.x - offset.x;
                selectedPoints[i]->y = pointStartPositions[i].y + d.y - offset.y;
            }
        }
        // Every edited profile is refreshed after each step, not only at release.
        for (Profile* profile : editedProfiles) profileEdited(profile);
        return;
    }

    // A frame part: the drag as a transform of the selection.
    const Matrix4x4& frame = frameMatrixAtPress;
    const Matrix4x4 inverse = inverted(frame);
    // A move is a plain translation by the offset; it is kept as lastTransform once a duplicate
    // exists, so Duplicate can repeat it.
    if (dragPart == kFrameMove) {
        const Matrix4x4 m = translationMatrix(Vector3D(d.x, d.y, 0));
        applyFrameTransform(m, 0.0, Vector3D(d.x, d.y, 0), false, false);
        if (repeatAvailable) lastTransform = m;
    } else if (dragPart == kFrameRotate) {
        const Vector3D pivot = framePivotAtPress;
        // The angle swept about the press-time pivot. Shift rounds it to the nearest 45 degrees:
        // 30 gives floor(52.5/45) = 1, so 45, and 20 gives floor(42.5/45) = 0, so 0.
        double angle = (std::atan2(currentScenePoint.y - pivot.y, currentScenePoint.x - pivot.x) -
                        std::atan2(pressScenePoint.y - pivot.y, pressScenePoint.x - pivot.x)) *
                       kDegreesPerRadian;
        if (shift) angle = 45.0 * std::floor((angle + 22.5) / 45.0);
        const Matrix4x4 m = zRotationAbout(angle, Vector2D(pivot.x, pivot.y));
        applyFrameTransform(m, angle, Vector3D(), false, false);
        if (repeatAvailable) lastTransform = m;
    } else if (dragPart == kFramePivot) {
        // A pivot drag moves only the pivot and stores it in the settings; nothing is transformed.
        framePivot = framePivotAtPress + Vector3D(d.x, d.y, 0);
        storeFrameInSettings();
    } else if (isFrameScalePart(dragPart)) {
        // The drag in the frame's own axes.
        Vector3D a, b;
        // Press and current points are mapped into the frame's own axes, so a rotated frame scales
        // along its own sides.
        transformPoint(a, inverse, pressScenePoint);
        transformPoint(b, inverse, currentScenePoint);
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double w = frameWidth, h = frameHeight;
        const int p = dragPart;
        const bool left = p == kFrameTopLeft || p == kFrameBottomLeft || p == kFrameLeft;
        const bool right = p == kFrameTopRight || p == kFrameBottomRight || p == kFrameRight;
        const bool top = p == kFrameTopLeft || p == kFrameTopRight || p == kFrameTop;
        const bool bottom = p == kFrameBottomLeft || p == kFrameBottomRight || p == kFrameBottom;
        double sx = 1.0, sy = 1.0;
        // The factors are relative to the frame's size: with w = 100, dragging a right part by dx
        // = 25 gives sx = 1.25, and a left part by dx = 25 gives 0.75. A zero width or height
        // keeps that factor at 1.
        if (w > 0 && left) sx = 1.0 - dx / w;
        if (w > 0 && right) sx = 1.0 + dx / w;
        if (h > 0 && top) sy = 1.0 + dy / h;
        if (h > 0 && bottom) sy = 1.0 - dy / h;
        // Shift on the parts up to kFrameBottomRight makes the scale uniform by copying sx into
        // sy.
        if (shift && p <= kFrameBottomRight) sy = sx;
        // The fixed point: the opposite corner or edge, or the pivot with Alt.
        const Box3D box(frameCorners[0].x, frameCorners[7].x, frameCorners[0].y, frameCorners[7].y,
                        0, 0);
        // The fixed point starts at the centre of the box spanned by frameCorners[0] and [7]; an
        // edge part pins only its own axis, and the other axis stays at the centre, where its
        // factor is 1 anyway.
        Vector3D fixed((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, 0);
        if (left) fixed.x = box.maxX;
        if (right) fixed.x = box.minX;
        if (top) fixed.y = box.minY;
        if (bottom) fixed.y = box.maxY;
        // With Alt the press-time pivot, mapped into frame axes, replaces the opposite side as the
        // fixed point.
        if (alt) transformPoint(fixed, inverse, framePivotAtPress);
        Matrix4x4 scale = identityMatrix();
        // Entries 0 and 5 are the x and y entries of the 4x4 diagonal.
        scale[0] = sx;
        scale[5] = sy;
        // Translations by -fixed and fixed around the scale keep the fixed point in place, and
        // wrapping the result in the frame matrix and its inverse applies the change in frame
        // axes, measured against the press-time frame.
        const Matrix4x4 local =
            matrixAfter(translationMatrix(fixed),
                        matrixAfter(scale, translationMatrix(Vector3D(-fixed.x, -fixed.y, 0))));
        applyFrameTransform(matrixAfter(frame, matrixAfter(local, inverse)), 0.0, Vector3D(), alt,
                            false);
    } else if (dragPart >= kFrameParameter1 && dragPart <= kFrameParameter4) {
        const int row = dragPart - kFrameParameter1;
        // 150 pixels of horizontal drag span the whole range: a value of 0.2 at press dragged 30
        // pixels right gives 0.4, and the result is kept within 0 to 1.
        double value = parameterValuesAtPress[row] + (currentPoint.x - pressPoint.x) / 150.0;
        value = std::min(1.0, std::max(0.0, value));
        // Only the dragged row gets a value; the four other slots go to setShapeParameters as -1.
        double values[5] = {-1, -1, -1, -1, -1};
        values[row] = value;
        for (CompositeCurve2* shape : selectedShapes) {
            // Custom shapes are skipped; each other shape drops its points from selectedPoints and
            // is then rebuilt by generateShape.
            if (shape->shapeType == kShapeCustom) continue;
            shape->setShapeParameters(values[0], values[1], values[2], values[3], values[4]);
            shape->dropListedPoints(selectedPoints);
            shape->generateShape();
        }
        for (Profile* profile : editedProfiles) profileEdited(profile);
    }
}

// Ends the gesture, sorting click from drag by movedFlag and acting for each tool: Alt-clicks
// select whole shapes or refresh the object list, anchor drags may close or join curves, rubber
// bands select points, shapes or objects, and frame drags move text blocks. finish runs at the end
// on every path.
void VividSceneViewVector::selectionRelease(qvEvent& event, ToolKind subTool, bool shift, bool,
                                            bool alt) {
    const bool pointTool = subTool == ToolKind::PointSelect;
    const bool curveTool = subTool == ToolKind::CurveSelect;
    const bool objectTool = !pointTool && !curveTool;
    SceneX* scene = currentScene();
    RenderSettings& s = settings();
    auto finish = [&]() {
        movedFlag = false;
        // Setting every marquee corner to -1 hides the rubber band.
        for (int& corner : s.marqueeRect) corner = -1;
        invalidate();
    };
    // The rubber band, grown by 4 pixels on every side, in scene units.
    auto band = [&](Vector2D& low, Vector2D& high) {
        // Corners are ordered before and after sceneAt, so a band dragged in any direction, and
        // scene axes that run opposite to the pixel axes, both give low below high.
        const int grow = static_cast<int>(kDrawingHandleSize + 1);
        const Vector3D a = sceneAt(qvPoint(std::min(pressPoint.x, currentPoint.x) - grow,
                                           std::min(pressPoint.y, currentPoint.y) - grow));
        const Vector3D b = sceneAt(qvPoint(std::max(pressPoint.x, currentPoint.x) + grow,
                                           std::max(pressPoint.y, currentPoint.y) + grow));
        low = Vector2D(std::min(a.x, b.x), std::min(a.y, b.y));
        high = Vector2D(std::max(a.x, b.x), std::max(a.y, b.y));
    };
    // The Alt-click case: selects every point of the hit shape, adds its object to the scene
    // selection if needed, and marks the profile as edited.
    auto wholeShape = [&]() {
        if (hitShape == nullptr) return;
        hitShape->selected = 1;
        GrowArray<CurvePoint*> unused(0, 10);
        hitShape->selectAllPoints(unused, true);
        if (hitObject != nullptr && !hitObject->isSelected()) selectInScene(hitObject, true, false);
        if (hitProfile != nullptr) editedProfiles.appendUnique(hitProfile);
        collectSelection();
        updateSelectionFrame(false);
    };

    if (pointTool) {
        // Point Selection cases, in order: an Alt-click selects the whole shape, a plain click on
        // nothing off the frame ends the edit, a dragged anchor may close or join, a drag from
        // empty space selects points in the band, and anything else just refreshes the frame.
        if (!movedFlag && alt && (hitPoint != nullptr || hitShape != nullptr)) {
            wholeShape();
        } else if (!movedFlag && !shift && hitShape == nullptr && hitFramePart == kFrameNone) {
            if (syncSceneSelection && scene != nullptr && scene->selectionCount() > 0)
                VividSceneView::commitEdit();
            // The edit selection is cleared only when the scene selection was touched during the
            // gesture.
            if (objectsChanged) clearEditSelection(false);
            updateSelectionFrame(false);
        } else if (movedFlag && selectedPoints.count > 0 && hitPoint != nullptr &&
                   !hitPoint->isHandle()) {
            closeOrJoin(event);
        } else if (movedFlag && hitPoint == nullptr && dragPart == kFrameNone) {
            // Without Shift the band replaces the selection: a synced view ends the edit through
            // commitEdit, and an unsynced one clears the edit selection.
            if (!shift) {
                if (syncSceneSelection)
                    VividSceneView::commitEdit();
                else
                    clearEditSelection(false);
            }
            Vector2D low, high;
            band(low, high);
            const GrowArray<Profile*>& outlines = outlineProfiles();
            const GrowArray<NameHandle>& members = viewMembers();
            // Each editable outline is tested on its own, and index i pairs it with viewMembers
            // entry i; an outline past the end of members has no object to select.
            for (int i = 0; i < outlines.count; ++i) {
                if (outlines[i] == nullptr || !isMemberEditable(i)) continue;
                GrowArray<Profile*> one(0, 1);
                one.append(outlines[i]);
                GrowArray<CurvePoint*> found(0, 10);
                // The result serves as the index of the shape to mark; a negative result, or a
                // band that found no points, skips this outline.
                const int shape = ProfileEditor(*outlines[i])
                                      .selectPointsInRect(one, found, low, high, true, shift);
                if (shape < 0 || found.count == 0) continue;
                auto* object =
                    i < members.count
                        ? dynamic_cast<ObjectX*>(static_cast<SceneMember*>(members[i].member()))
                        : nullptr;
                if (object != nullptr && syncSceneSelection && scene != nullptr &&
                    !object->isSelected()) {
                    scene->addToSelection(object, 0, false, false);
                    objectsChanged = true;
                }
                InputProfile2* outline = outlines[i]->inputProfile();
                if (outline != nullptr && shape < outline->shapes.count)
                    outline->shapes[shape].selected = 1;
            }
            collectSelection();
            updateSelectionFrame(true);
        } else {
            updateSelectionFrame(false);
        }
    } else if (curveTool) {
        if (!movedFlag && alt && hitShape != nullptr) {
            wholeShape();
        } else if (movedFlag && dragPart == kFrameNone) {
            if (!shift) clearEditSelection(false);
            Vector2D low, high;
            band(low, high);
            const GrowArray<Profile*>& outlines = outlineProfiles();
            const GrowArray<NameHandle>& members = viewMembers();
            for (int i = 0; i < outlines.count; ++i) {
                InputProfile2* outline = outlines[i] != nullptr && isMemberEditable(i)
                                             ? outlines[i]->inputProfile()
                                             : nullptr;
                // Outlines that are missing or not editable are skipped.
                if (outline == nullptr) continue;
                for (CompositeCurve2& shape : outline->shapes) {
                    // A shape is inside when all its points are.
                    bool inside = shape.runs.count > 0;
                    for (Curve2& run : shape.runs)
                        for (int k = 0; k < run.pointCount() && inside; ++k) {
                            const CurvePoint* p = run.point(k);
                            inside =
                                p->x >= low.x && p->x <= high.x && p->y >= low.y && p->y <= high.y;
                        }
                    // A shape partly in the band is left alone; one wholly inside is selected with
                    // all its points, and its object joins the scene selection.
                    if (!inside) continue;
                    shape.selected = 1;
                    GrowArray<CurvePoint*> unused(0, 10);
                    shape.selectAllPoints(unused, true);
                    auto* object =
                        i < members.count
                            ? dynamic_cast<ObjectX*>(static_cast<SceneMember*>(members[i].member()))
                            : nullptr;
                    if (object != nullptr && syncSceneSelection && scene != nullptr &&
                        !object->isSelected()) {
                        scene->addToSelection(object, 0, false, false);
                        objectsChanged = true;
                    }
                }
            }
            collectSelection();
            updateSelectionFrame(true);
        } else {
            updateSelectionFrame(false);
        }
    } else if (objectTool) {
        // Object Selection cases: an Alt-click only refreshes the object list, a frame drag moves
        // text blocks, and a band selects whole objects.
        if (!movedFlag && alt && hitObject != nullptr) {
            if (VividObjectManager* objects = drawingViewDocument().objects)
                objects->refreshSelection(false);
        } else if (movedFlag && dragPart != kFrameNone) {
            // After a move, rotation or scale through the frame, text blocks follow from the press
            // point to the current point about framePivot; this is skipped in bevel editor mode.
            if (!bevelEditorMode &&
                (dragPart == kFrameMove || dragPart == kFrameRotate || isFrameScalePart(dragPart)))
                moveTextBlocks(viewMembers(), pressScenePoint, currentScenePoint, framePivot,
                               dragPart == kFrameMove, dragPart == kFrameRotate);
            updateSelectionFrame(false);
        } else if (movedFlag) {
            Vector2D low, high;
            band(low, high);
            // The scene selection is replaced unless Shift is held, but the edit selection is
            // always cleared before the band is applied.
            if (!shift && syncSceneSelection && scene != nullptr) scene->clearSelection(false);
            clearEditSelection(false);
            const GrowArray<Profile*>& outlines = outlineProfiles();
            const GrowArray<NameHandle>& members = viewMembers();
            for (int i = 0; i < outlines.count; ++i) {
                if (outlines[i] == nullptr || !isMemberEditable(i)) continue;
                GrowArray<Profile*> one(0, 1);
                one.append(outlines[i]);
                GrowArray<CurvePoint*> found(0, 10);
                if (ProfileEditor(*outlines[i])
                            .selectPointsInRect(one, found, low, high, true, false) < 0 &&
                    found.count == 0)
                    continue;
                auto* object =
                    i < members.count
                        ? dynamic_cast<ObjectX*>(static_cast<SceneMember*>(members[i].member()))
                        : nullptr;
                // In bevel editor mode a hit outline has its points deselected instead of its
                // object being added.
                if (bevelEditorMode) {
                    GrowArray<CurvePoint*> unused(0, 10);
                    ProfileEditor(*outlines[i]).selectAllPoints(unused, false);
                } else if (object != nullptr && syncSceneSelection && scene != nullptr &&
                           !object->isSelected()) {
                    scene->addToSelection(object, 1, false, false);
                    objectsChanged = true;
                }
            }
            // The point picks the band test made are cleared again, so only whole objects stay
            // selected.
            if (!bevelEditorMode)
                for (Profile* profile : outlines)
                    if (profile != nullptr) ProfileEditor(*profile).clearSelection();
            collectSelection();
            updateSelectionFrame(true);
        } else {
            updateSelectionFrame(false);
        }
    }
    finish();
}

// Runs after an anchor drag ends. If the release lands on an open end, it asks whether to close
// the curve (same shape) or join the two; on a yes it moves the dropped group onto that end, joins
// the ends, sets the handles at the joint to smooth or corner, and replays a Point Selection press
// and release to pick the joint. Every early exit only refreshes the frame.
void VividSceneViewVector::closeOrJoin(qvEvent& event) {
    CompositeCurve2* target = nullptr;
    bool targetIsFirst = false;
    CompositeCurve2* dragged = hitShape;
    // Needs a dragged shape with its anchor and profile, an open end under the release, and both
    // shapes open.
    if (dragged == nullptr || hitAnchor == nullptr || hitProfile == nullptr ||
        !openEndAt(event.position, &target, &targetIsFirst) || target == nullptr ||
        dragged->isClosed() || target->isClosed()) {
        updateSelectionFrame(false);
        return;
    }
    const bool closing = target == dragged;
    auto bezier = [](const CompositeCurve2* shape) {
        return shape->runs.count > 0 && shape->runs[0].kind() == kCurveBezier;
    };
    // The Smooth and Corner choice appears only when a Bézier run is involved: closing checks the
    // shape's first run, and joining checks both shapes' first runs.
    const bool threeButtons = closing ? bezier(dragged) : bezier(dragged) || bezier(target);
    const char* message = closing ? "\rWould you like to close this curve?"
                                  : "\rWould you like to join these curves?";
    const char* refuse = closing ? "Don't Close" : "Don't Join";
    int answer;
    if (threeButtons)
        answer = askUser(nullptr, message, "Smooth Point", "Corner Point", refuse, 0, "");
    else
        answer = askUser(nullptr, message, closing ? "Close Curve" : "Join Curves", refuse, nullptr,
                         0, "");
    // Only an answer the user gave closes or joins: a question that could
    // not be shown (-1, or the dialog's failure) changes nothing.
    const bool confirmed = threeButtons ? answer == 1 || answer == 2 : answer == 1;
    if (!confirmed) {
        updateSelectionFrame(false);
        return;
    }
    // Smooth Point (answer 1) gives fixed handles; Corner Point, or the single Close or Join
    // button, gives broken ones.
    const int16_t jointType = threeButtons && answer == 1 ? kHandleFixed : kHandleBroken;
    CurvePoint* targetEnd = targetIsFirst ? target->firstAnchor() : target->lastAnchor();
    if (targetEnd == nullptr) {
        updateSelectionFrame(false);
        return;
    }
    // The dropped end lands exactly on the end it joins, its handle with it.
    const Vector2D at(targetEnd->x, targetEnd->y);
    // Anchor, twin and handles shift together, so the handle keeps its shape: an anchor at (98,50)
    // joining an end at (100,50) moves the whole group by (2,0).
    const double dx = at.x - hitAnchor->x, dy = at.y - hitAnchor->y;
    for (CurvePoint* p : {hitAnchor, hitTwinAnchor, hitInHandle, hitOutHandle}) {
        if (p == nullptr) continue;
        p->x += dx;
        p->y += dy;
    }
    // Both indexes are taken before joining, because the join can remove the target shape from the
    // list.
    const int draggedIndex = static_cast<int>(dragged - hitProfile->inputProfile()->shapes.begin());
    const int targetIndex = static_cast<int>(target - hitProfile->inputProfile()->shapes.begin());
    const bool joined = ProfileEditor(*hitProfile).joinEndPoints(hitAnchor, targetEnd);
    if (!joined) {
        profileEdited(hitProfile);
        updateSelectionFrame(false);
        return;
    }
    InputProfile2* outline = hitProfile->inputProfile();
    // The dragged shape stays; a joined target before it leaves a gap.
    const int kept = closing || draggedIndex < targetIndex ? draggedIndex : draggedIndex - 1;
    if (kept >= 0 && kept < outline->shapes.count)
        setJointHandles(outline->shapes[kept], at, jointType);
    profileEdited(hitProfile);
    // The selection is cleared and the hit test rerun at the release point, so the replayed press
    // lands on the joint.
    ProfileEditor(*hitProfile).clearSelection();
    hitTestAt(event.position);
    // The joint is picked as by a Point Selection click.
    movedFlag = false;
    // A modifier-free Point Selection click through the normal handlers selects the joined point.
    selectionToolEvent(event, ToolPhase::Press, ToolKind::PointSelect, false, 0, false, false);
    selectionToolEvent(event, ToolPhase::Release, ToolKind::PointSelect, false, 0, false, false);
    syncToolFromShelf(true, true, true);
    invalidate();
    updateSelectionFrame(false);
}
