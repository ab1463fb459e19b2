// The drawing view's edit selection: the hit test, the three edit lists and
// how they follow the tool, deletion, the one undo step of a gesture and
// the notice that an outline changed.
#include <algorithm>
#include <cmath>

#include "document/object_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "gl/gl_profile_outlines.h"
#include "gl/gl_transform_box.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "ui/views/scene_view_vector.h"

namespace {

ObjectX* drawnObjectOf(const NameHandle& handle) {
    // Only extruded objects are drawn outlines; any other member, or one that is not an ObjectX,
    // gives null.
    auto* object = dynamic_cast<ObjectX*>(static_cast<SceneMember*>(handle.member()));
    return object != nullptr && object->kind() == ObjectKind::Extruded ? object : nullptr;
}

bool inside(const OverlayRect& r, const Vector2D& p) {
    // Edges count as inside.
    return p.x >= r.minX && p.x <= r.maxX && p.y >= r.minY && p.y <= r.maxY;
}

}  // namespace

bool VividSceneViewVector::isMemberEditable(int i) const {
    // The bevel view edits a hole bevel only when it is edited separately;
    // this view edits every outline.
    return !bevelEditorMode || i != 1;
}

void VividSceneViewVector::clearHitRecord() {
    // hitPointShape is not cleared here; hitTestAt sets it after the first pass.
    hitObject = nullptr;
    hitProfile = nullptr;
    hitShape = nullptr;
    hitPoint = hitAnchor = hitTwinAnchor = hitInHandle = hitOutHandle = nullptr;
    hitFramePart = kFrameNone;
    backgroundHit = false;
}

void VividSceneViewVector::hitTestAt(const qvPoint& point) {
    clearHitRecord();
    // The pick box is kPickHalfSize pixels each way around the press; taking min and max of the
    // converted corners keeps the box ordered whichever way the scene axes run.
    const qvPoint low(static_cast<int>(point.x - kPickHalfSize),
                      static_cast<int>(point.y - kPickHalfSize));
    const qvPoint high(static_cast<int>(point.x + kPickHalfSize),
                       static_cast<int>(point.y + kPickHalfSize));
    const Vector3D at = sceneAt(point), a = sceneAt(low), b = sceneAt(high);
    pickPosition = Vector2D(at.x, at.y);
    pickBoxMin = Vector2D(std::min(a.x, b.x), std::min(a.y, b.y));
    pickBoxMax = Vector2D(std::max(a.x, b.x), std::max(a.y, b.y));
    const Box3D pickBox(pickBoxMin.x, pickBoxMax.x, pickBoxMin.y, pickBoxMax.y, 0, 0);

    // First pass: points and paths, the selected objects first.
    auto pick = [&](Profile* profile) {
        InputProfile2* outline = profile->inputProfile();
        // Auto-handle outlines and the Corner tool ignore handles, so only anchors and paths can
        // be hit.
        const bool skipHandles =
            (outline != nullptr && outline->autoHandle()) || activeTool() == ToolKind::Corner;
        return ProfileEditor(*profile).pickPoint(true, skipHandles, pickBoxMin, pickBoxMax,
                                                 &hitPoint, &hitAnchor, &hitTwinAnchor,
                                                 &hitInHandle, &hitOutHandle, &hitShape, false);
    };
    const GrowArray<Profile*>& outlines = outlineProfiles();
    const GrowArray<NameHandle>& members = viewMembers();
    if (bevelEditorMode) {
        // In the bevel view the first editable outline with a hit wins, and no object is recorded.
        for (int i = 0; i < outlines.count && hitProfile == nullptr; ++i)
            if (outlines[i] != nullptr && isMemberEditable(i) && pick(outlines[i]))
                hitProfile = outlines[i];
    } else {
        // Selected objects are tried first, then the rest. A selected object whose 2D bounds are
        // flat in any axis is tried even outside the pick box; for example, bounds with minZ equal
        // to maxZ are not solid, so the overlap test is skipped.
        for (int selectedPass = 1; selectedPass >= 0 && hitProfile == nullptr; --selectedPass) {
            for (int i = 0; i < members.count && i < outlines.count; ++i) {
                ObjectX* object = drawnObjectOf(members[i]);
                if (object == nullptr || object->isSelected() != (selectedPass == 1) ||
                    !isDisplayed(object) || object->outlineProfile() == nullptr)
                    continue;
                const Box3D bounds = object->localBounds(DetailLevel::Preview2D);
                const bool solid = bounds.maxX > bounds.minX && bounds.maxY > bounds.minY &&
                                   bounds.maxZ > bounds.minZ;
                if (selectedPass == 1 ? solid && !boxesOverlap(bounds, pickBox)
                                      : !boxesOverlap(bounds, pickBox))
                    continue;
                if (pick(object->outlineProfile())) {
                    hitObject = object;
                    hitProfile = object->outlineProfile();
                    break;
                }
            }
        }
    }
    // Only a point or path from the first pass is kept here, so later code can tell it from a
    // press inside a shape.
    hitPointShape = hitShape;

    // Second pass: the inside of a shape.
    if (hitProfile == nullptr) {
        // The first editable outline with a shape around the press wins, and its innermost shape
        // is taken; the object comes from the member at the same index, and there is none in the
        // bevel view.
        for (int i = 0; i < outlines.count; ++i) {
            if (outlines[i] == nullptr || !isMemberEditable(i)) continue;
            double distance = 0;
            CompositeCurve2* shape =
                ProfileEditor(*outlines[i]).innermostShapeAt(pickPosition, &distance);
            if (shape == nullptr) continue;
            hitShape = shape;
            hitProfile = outlines[i];
            hitObject = bevelEditorMode || i >= members.count ? nullptr : drawnObjectOf(members[i]);
            break;
        }
    }

    // The selection frame.
    int part = kFrameNone;
    RenderSettings& s = settings();
    if (frameShown()) {
        const double px = s.pixelSize;
        // The frame and pivot are kept as they were at the press, so a drag can be measured from
        // them.
        frameAtPress = frameTransform;
        framePivotAtPress = framePivot;
        if (parameterPanelShown()) {
            OverlayRect title, line, body;
            overlayPanelRects(s, title, line, body);
            if (inside(title, pickPosition)) {
                part = kFramePanelTitle;
                panelPositionAtPress = Vector3D(s.overlayPosition[0], s.overlayPosition[1], 0);
            }
            int row = 0;
            // Up to four parameters; a value of -1 has no slider and takes no row, so the rows
            // count only the shown ones. A handle is hit within kParameterHandleRadius pixels of
            // its centre.
            for (int n = 0; n < 4 && part == kFrameNone; ++n) {
                if (s.overlayValues[n] == -1.0) continue;
                ++row;
                const Vector3D handle = overlaySliderAnchor(row, s, s.overlayValues[n], false);
                if (std::hypot(pickPosition.x - handle.x, pickPosition.y - handle.y) <=
                    kParameterHandleRadius * px)
                    part = kFrameParameter1 + n;
            }
            if (part == kFrameNone) {
                // The toggle box sits at the row after the last slider and reaches 21 pixels
                // across and down from there.
                const Vector3D p = overlaySliderAnchor(row + 1, s, 0.0, false);
                if (pickPosition.x >= p.x && pickPosition.x <= p.x + 21 * px &&
                    pickPosition.y >= p.y + kParameterHandleRadius * px &&
                    pickPosition.y <= p.y + 21 * px)
                    part = kFramePanelToggle;
                else if (inside(body, pickPosition))
                    part = kFramePanelBody;
            }
        }
        Vector2D offset(0, 0);
        if (part == kFrameNone) {
            FrameShape frame;
            frame.matrix = frameTransform.matrix();
            // Corners 0 and 7 are taken as the opposite corners of the frame box.
            frame.box = Box3D(frameCorners[0], frameCorners[7]);
            frame.pivot = framePivotAtPress;
            frame.pixelSize = px;
            part = framePartAt(frame, pickPosition, Vector2D(pressScenePoint.x, pressScenePoint.y),
                               &offset);
        }
        handleOffset = offset;
    }
    hitFramePart = part;

    // The background image.
    if (part != kFrameNone && part != kFrameMove && backgroundEditMode) {
        backgroundHit = true;
    } else if (activeTool() == ToolKind::Arrow &&
               (backgroundEditMode || (part == kFrameNone && hitObject == nullptr)) &&
               shelfBackgroundEditable()) {
        Matrix4x4 inverse = s.backgroundTransform.matrix();
        // A result of 0 from invert is taken as success; otherwise the background is not tested.
        if (inverse.invert() == 0) {
            Vector3D p;
            transformPoint(p, inverse, pressScenePoint);
            const double w = s.backgroundImageWidth / 2.0, h = s.backgroundImageHeight / 2.0;
            backgroundHit = p.x >= -w && p.x <= w && p.y >= -h && p.y <= h;
        }
    }
    // The background wins only when no point or path was hit; its hit record is cleared and a
    // press off its frame becomes a Move.
    if (backgroundHit && hitPointShape == nullptr) {
        clearHitRecord();
        backgroundHit = true;
        hitFramePart = part == kFrameNone ? kFrameMove : part;
        s.show2DOverlay = true;
        backgroundEditMode = true;
    } else if (part == kFrameNone && !spaceNavActive &&
               !isNavigationTool(activeTool(), activeSubTool())) {
        s.show2DOverlay = false;
        backgroundEditMode = false;
    }
}

bool VividSceneViewVector::openEndAt(const qvPoint& point, CompositeCurve2** shape, bool* isFirst) {
    if (hitObject == nullptr || hitProfile == nullptr) return false;
    // The box reaches one pixel beyond a drawing handle on each side, and only anchors are picked.
    const double half = kDrawingHandleSize + 1;
    const Vector3D a =
        sceneAt(qvPoint(static_cast<int>(point.x - half), static_cast<int>(point.y - half)));
    const Vector3D b =
        sceneAt(qvPoint(static_cast<int>(point.x + half), static_cast<int>(point.y + half)));
    CurvePoint *anchor = nullptr, *twin = nullptr;
    CompositeCurve2* hit = nullptr;
    if (!ProfileEditor(*hitProfile)
             .pickPoint(false, true, Vector2D(std::min(a.x, b.x), std::min(a.y, b.y)),
                        Vector2D(std::max(a.x, b.x), std::max(a.y, b.y)), nullptr, &anchor, &twin,
                        nullptr, nullptr, &hit, true) ||
        anchor == nullptr || hit == nullptr)
        return false;
    CurvePoint* first = hit->firstAnchor();
    CurvePoint* last = hit->lastAnchor();
    // The anchor or its twin must be the first or last anchor of the hit shape; on false the
    // outputs are left unchanged.
    if (first != nullptr && (first == anchor || first == twin)) {
        *shape = hit;
        *isFirst = true;
        return true;
    }
    if (last != nullptr && (last == anchor || last == twin)) {
        *shape = hit;
        *isFirst = false;
        return true;
    }
    return false;
}

void VividSceneViewVector::releaseViewCaches() {
    hitObject = nullptr;
    hitProfile = nullptr;
    hitShape = hitPointShape = nullptr;
    hitPoint = hitAnchor = hitTwinAnchor = hitInHandle = hitOutHandle = nullptr;
    // All hit pointers are dropped and the lists emptied before the base class releases its own
    // caches.
    editedProfiles.count = selectedShapes.count = selectedPoints.count = 0;
    VividSceneView::releaseViewCaches();
}

void VividSceneViewVector::collectSelection() {
    // The lists are rebuilt from the selected flags alone: each profile once, one entry per
    // selected shape, and each selected point once.
    editedProfiles.count = selectedShapes.count = selectedPoints.count = 0;
    const GrowArray<Profile*>& outlines = outlineProfiles();
    for (int i = 0; i < outlines.count; ++i) {
        if (outlines[i] == nullptr || !isMemberEditable(i)) continue;
        InputProfile2* outline = outlines[i]->inputProfile();
        if (outline == nullptr) continue;
        for (CompositeCurve2& shape : outline->shapes) {
            if (!shape.selected) continue;
            editedProfiles.appendUnique(outlines[i]);
            selectedShapes.append(&shape);
            for (Curve2& run : shape.runs)
                for (int k = 0; k < run.pointCount(); ++k)
                    if (run.point(k)->selected) selectedPoints.appendUnique(run.point(k));
        }
    }
}

void VividSceneViewVector::refreshHandles() {
    GrowArray<CurvePoint*> unlisted(0, 10);
    // For point-handle tools the lists stay as they are; only non-custom selected shapes get all
    // their points selected, into a list that is then thrown away.
    if (usesPointHandles(activeTool(), activeSubTool())) {
        // A parametric shape cannot be edited point by point.
        for (Profile* profile : editedProfiles) {
            InputProfile2* outline = profile->inputProfile();
            if (outline == nullptr) continue;
            for (CompositeCurve2& shape : outline->shapes)
                if (shape.selected && shape.shapeType != kShapeCustom)
                    shape.selectAllPoints(unlisted, true);
        }
        return;
    }
    const bool curveTool = isCurveTool(activeTool(), activeSubTool());
    editedProfiles.count = selectedShapes.count = selectedPoints.count = 0;
    const GrowArray<Profile*>& outlines = outlineProfiles();
    const GrowArray<NameHandle>& members = viewMembers();
    for (int i = 0; i < outlines.count; ++i) {
        if (outlines[i] == nullptr || !isMemberEditable(i)) continue;
        InputProfile2* outline = outlines[i]->inputProfile();
        if (outline == nullptr) continue;
        bool anySelected = false;
        for (const CompositeCurve2& shape : outline->shapes) anySelected |= shape.selected != 0;
        SceneMember* member =
            i < members.count ? static_cast<SceneMember*>(members[i].member()) : nullptr;
        // A profile takes part when its member is selected; with no member, or in the bevel view,
        // it takes part when one of its shapes is selected.
        const bool takesPart =
            bevelEditorMode || member == nullptr ? anySelected : member->isSelected();
        if (!takesPart) continue;
        // A curve tool with some shapes selected keeps just those; otherwise every shape of the
        // profile is selected. Only custom shapes list their points.
        const bool wholeProfile = !curveTool || !anySelected;
        for (CompositeCurve2& shape : outline->shapes) {
            if (!wholeProfile && !shape.selected) continue;
            shape.selected = 1;
            selectedShapes.append(&shape);
            GrowArray<CurvePoint*>& points =
                shape.shapeType == kShapeCustom ? selectedPoints : unlisted;
            shape.selectAllPoints(points, true);
        }
        editedProfiles.appendUnique(outlines[i]);
    }
}

void VividSceneViewVector::splitSelection(GrowArray<CompositeCurve2*>& shapes,
                                          GrowArray<CurvePoint*>& points) {
    // Both outputs are emptied first; the middle list the editor fills is not used.
    shapes.count = points.count = 0;
    GrowArray<CurvePoint*> unused(0, 10);
    for (Profile* profile : editedProfiles)
        ProfileEditor(*profile).collectSelectedShapes(points, unused, shapes);
}

void VividSceneViewVector::deleteSelection(bool joinNeighbours) {
    VividObjectManager* objects = drawingViewDocument().objects;
    SceneX* scene = currentScene();
    RenderSettings& s = settings();
    // Deleting in background mode removes the image, zeroes its size and resets its transform.
    if (backgroundEditMode) {
        clearShelfBackground();
        s.backgroundImageWidth = s.backgroundImageHeight = 0;
        backgroundEditMode = false;
        s.backgroundTransform = Transform("trs", "xyz");
    } else if (usesPointHandles(activeTool(), activeSubTool()) ||
               isCurveTool(activeTool(), activeSubTool())) {
        // A profile goes to the whole list when it has a selected shape and every point is
        // selected, so its object is deleted; otherwise only its selected points are.
        GrowArray<Profile*> whole(0, 10), partly(0, 10);
        for (Profile* profile : editedProfiles) {
            ProfileEditor editor(*profile);
            (editor.hasSelectedShape() && editor.allPointsSelected() ? whole : partly)
                .append(profile);
        }
        GrowArray<SceneMember*> remembered(0, 10);
        if (partly.count > 0) {
            editedProfiles.assign(partly);
            recordEditUndo();
            deletePoint(nullptr, joinNeighbours);
            // Objects only partly deleted must survive the deletion of the
            // whole ones: they leave the scene selection for it.
            if (whole.count > 0 && scene != nullptr) {
                // Each partly edited object still holding shapes is deselected so
                // deleteSelectedObjects leaves it; after the whole ones go, it is selected again
                // with its open ends selected so the pen can go on from them.
                for (int p = partly.count - 1; p >= 0; --p) {
                    for (int i = 0; i < scene->selectionCount(); ++i) {
                        auto* object = dynamic_cast<ObjectX*>(scene->selectedAt(i));
                        InputProfile2* outline =
                            object != nullptr && object->outlineProfile() == partly[p]
                                ? partly[p]->inputProfile()
                                : nullptr;
                        if (outline == nullptr || outline->shapes.count == 0) continue;
                        remembered.append(object);
                        scene->toggleSelection(object, 0);
                        break;
                    }
                }
            }
        }
        if (whole.count > 0) {
            editedProfiles.assign(whole);
            if (objects != nullptr) objects->deleteSelectedObjects(true, true, true);
        }
        removeEmptiedObjects();
        if (whole.count > 0 && scene != nullptr) {
            for (SceneMember* member : remembered) {
                scene->toggleSelection(
                    member, showsSelectionHandles(activeTool(), activeSubTool()) ? 1 : 0);
                auto* object = dynamic_cast<ObjectX*>(member);
                if (object != nullptr && object->outlineProfile() != nullptr &&
                    object->outlineProfile()->inputProfile() != nullptr)
                    object->outlineProfile()->inputProfile()->selectOpenEnds();
            }
        }
    } else if (!bevelEditorMode) {
        DrawingViewDocument& doc = drawingViewDocument();
        if (doc.panelCommand != nullptr) doc.panelCommand(4, 10, 21);
    }
    updateSelectionFrame(true);
    if (objects != nullptr) objects->refreshSelection(false);
    invalidate();
}

bool VividSceneViewVector::deletePoint(CurvePoint* point, bool joinNeighbours) {
    // Either one point is deleted, skipping profiles that do not hold it, or all selected points
    // of each profile are; the result is true when any profile lost points.
    bool any = false;
    for (Profile* profile : editedProfiles) {
        InputProfile2* outline = profile->inputProfile();
        if (outline == nullptr) continue;
        GrowArray<CurvePoint*> doomed(0, 10);
        if (point != nullptr) {
            if (!outline->locate(point).found()) continue;
            doomed.append(point);
        } else {
            for (CompositeCurve2& shape : outline->shapes)
                for (Curve2& run : shape.runs)
                    for (int k = 0; k < run.pointCount(); ++k)
                        if (run.point(k)->selected) doomed.append(run.point(k));
        }
        ProfileEditor editor(*profile);
        if (doomed.count == 0 || !editor.deletePoints(doomed, joinNeighbours)) continue;
        any = true;
        // With the Pen tool the open ends are selected again, so drawing can go on from an end of
        // the cut path.
        if (editor.hasSelectedShape() && activeTool() == ToolKind::Pen) {
            outline->selectOpenEnds();
            profileEdited(profile);
        }
    }
    return any;
}

void VividSceneViewVector::clearEditSelection(bool leaveBackgroundEdit) {
    // Every outline in the view is cleared, not only the edited ones.
    for (Profile* profile : outlineProfiles())
        if (profile != nullptr) ProfileEditor(*profile).clearSelection();
    editedProfiles.count = selectedShapes.count = selectedPoints.count = 0;
    if (leaveBackgroundEdit) backgroundEditMode = false;
}

void VividSceneViewVector::recordEditUndo() {
    // Pressing the parameter panel is no edit.
    if (!undoArmed || bevelEditorMode || hitFramePart == kFramePanelTitle ||
        hitFramePart == kFramePanelBody)
        return;
    // The flag is dropped even when no profile is edited, so a gesture records at most one step,
    // on the first call.
    undoArmed = false;
    if (editedProfiles.count == 0) return;
    GrowArray<SceneMember*> members(0, 10);
    for (Profile* profile : editedProfiles) members.append(profile);
    recordUndoForMembers(members, 0);
}

void VividSceneViewVector::profileEdited(Profile* profile) {
    if (profile == nullptr) return;
    // The profile is told first; then each selected object with option 0x20 gets change flag 0x40
    // added.
    profile->outlineEdited();
    SceneX* scene = currentScene();
    if (scene == nullptr) return;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        Object* object = asObject(scene->selectedAt(i));
        if (object != nullptr && object->hasOption(0x20)) object->addChangeFlags(0x40);
    }
}
