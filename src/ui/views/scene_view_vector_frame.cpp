// The drawing view's selection frame: rebuilt after every change, and the
// one way of transforming the selection (frame drags, arrow keys, the
// Transform dialog and Duplicate): a matrix applied to a snapshot of the
// selection taken when the transform began, so that rounding does not
// accumulate over a drag.
#include <cmath>
#include <memory>

#include "animation/track_manager/track_manager.h"
#include "document/object_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"
#include "text/text_members.h"
#include "toolkit/message_loop.h"
#include "ui/controls/transform_dialog.h"
#include "ui/views/scene_view_vector.h"

namespace {

// A nonzero result from invert() makes this return the identity instead, so callers never get a
// failed inverse.
Matrix4x4 inverseOf(const Matrix4x4& m) {
    Matrix4x4 inverse = m;
    if (inverse.invert() != 0) inverse = identityMatrix();
    return inverse;
}

// Value-returning wrapper around transformPoint, so points can be mapped inside expressions.
Vector3D mapped(const Matrix4x4& m, const Vector3D& p) {
    Vector3D out;
    transformPoint(out, m, p);
    return out;
}

// The z rotation (degrees) and the x and y scale of a matrix.
struct Decomposed {
    double angle, sx, sy;
};
// Reads the angle and scales back through a Transform built from the matrix, so the result is
// whatever that Transform's decomposition yields, not a value stored elsewhere.
Decomposed decompose(const Matrix4x4& m) {
    Transform t("trs", "xyz");
    t.setMatrix(m);
    return Decomposed{t.rotate().z, t.scale().x, t.scale().y};
}

// Tools that neither use point handles nor are curve tools transform whole outlines; every other
// tool moves individual points and shapes.
bool isObjectTool(ToolKind tool, ToolKind sub) {
    return !usesPointHandles(tool, sub) && !isCurveTool(tool, sub);
}

}  // namespace

// True only while the overlay is on and either the first parameter slot holds a value
// (clearFrameInSettings resets every slot to -1) or the first flag is set.
bool VividSceneViewVector::parameterPanelShown() {
    const RenderSettings& s = settings();
    return s.show2DOverlay && (s.overlayValues[0] != -1.0 || s.overlayFlags[0]);
}

// Called after every change to the frame's matrix, pivot or corners, because the renderer reads
// only these settings. Only the first four of frameCorners are copied.
void VividSceneViewVector::storeFrameInSettings() {
    RenderSettings& s = settings();
    // The renderer takes the corners bottom-left, bottom-right, top-left,
    // top-right.
    for (int k = 0; k < 4; ++k) s.transformBoxCorners[k] = frameCorners[k];
    s.transformBoxMatrix = frameTransform.matrix();
    s.transformBoxPivot = framePivot;
}

void VividSceneViewVector::clearFrameInSettings() {
    RenderSettings& s = settings();
    // -1 marks an empty parameter slot; parameterPanelShown tests the first slot against it.
    for (double& v : s.overlayValues) v = -1.0;
    s.overlayFlags[0] = false;
    s.show2DOverlay = false;
}

// Rebuilds the frame from the current selection and takes the snapshots that applyFrameTransform
// later maps, so it must run after every selection or geometry change and before a drag starts;
// recentre, or any change in the selected anchors, moves the pivot to the centre of the new frame.
void VividSceneViewVector::updateSelectionFrame(bool recentre) {
    repeatAvailable = false;
    rebuild();

    // The outlines of the selected, visible drawn objects are edited.
    editedProfiles.count = 0;
    const GrowArray<NameHandle>& members = viewMembers();
    for (const NameHandle& handle : members) {
        auto* object = dynamic_cast<ObjectX*>(static_cast<SceneMember*>(handle.member()));
        if (object == nullptr || object->kind() != ObjectKind::Extruded || !object->isSelected() ||
            !isDisplayed(object) || !object->isVisible(true) || !object->isEditorVisible(true) ||
            object->outlineProfile() == nullptr)
            continue;
        // appendUnique keeps an outline shared by several objects from being edited twice.
        editedProfiles.appendUnique(object->outlineProfile());
    }
    // Editing object outlines takes precedence over editing the background image.
    if (editedProfiles.count > 0) backgroundEditMode = false;
    refreshHandles();

    // Moved test: the selected anchors against the last snapshot.
    GrowArray<CurvePoint> anchors(0, 10);
    copySelectedPoints(editedProfiles, anchors);
    // A change in the number of selected anchors counts as moved. Otherwise a shift of 1e-6 or
    // more in x or y of any anchor does, e.g. x going from 10.0 to 10.000002 does not.
    bool moved = anchors.count != selectionSnapshot.count;
    for (int i = 0; !moved && i < anchors.count; ++i)
        moved = std::fabs(anchors[i].x - selectionSnapshot[i].x) >= 1e-6 ||
                std::fabs(anchors[i].y - selectionSnapshot[i].y) >= 1e-6;

    splitSelection(selectedShapes, selectedPoints);
    if (editedProfiles.count == 0) clearEditSelection(false);
    // The snapshot is replaced only after the comparison, so the next call compares against this
    // one.
    selectionSnapshot.assign(anchors);
    clearFrameInSettings();
    RenderSettings& s = settings();

    Box3D box;
    Matrix4x4 frame = identityMatrix();
    // Shared tail of every branch. frameCorners come from the unrotated box, so corner 0 to 1 is
    // the width and 0 to 2 the height: a box from -50..50 by -25..25 gives 100 by 50.
    auto finish = [&](bool shown) {
        s.show2DOverlay = shown;
        framePivotAtPress = framePivot;
        box.corners(frameCorners);
        frameWidth = length3D(frameCorners[1] - frameCorners[0]);
        frameHeight = length3D(frameCorners[2] - frameCorners[0]);
        frameTransform.setMatrix(frame);
        storeFrameInSettings();
    };
    // Runs only when every selected shape has the same parametric type. Five values are read but
    // only the first four go to the overlay; a missing label becomes an empty string, and
    // parameterValuesAtUpdate keeps a copy of the values.
    auto showParameters = [&]() {
        if (!sameParametricType(selectedShapes)) return;
        double values[5];
        const char* labels[5] = {};
        selectedShapes[0]->shapeParameters(values, labels);
        for (int n = 0; n < 4; ++n) {
            s.overlayValues[n] = values[n];
            s.overlayLabels[n] = labels[n] != nullptr ? labels[n] : "";
            parameterValuesAtUpdate[n] = values[n];
        }
    };

    // The frame takes the background's own matrix, and its box is the image centred on the origin:
    // a 640 by 480 image gives -320..320 by -240..240. The frame is always shown here.
    if (backgroundEditMode) {
        frame = s.backgroundTransform.matrix();
        framePivot = s.backgroundTransform.origin() + s.backgroundTransform.translate();
        const double w = s.backgroundImageWidth / 2.0, h = s.backgroundImageHeight / 2.0;
        box = Box3D(-w, w, -h, h, 0, 0);
        finish(true);
        frameTransform.setMatrix(frame);
        return;
    }

    if (!isObjectTool(activeTool(), activeSubTool())) {
        GrowArray<CurvePoint*> anchorsOnly(0, 10), withHandles(0, 10);
        GrowArray<CompositeCurve2*> shapes(0, 10);
        // An outline is snapshotted only when collectSelectedShapes added a point with handles or
        // a whole shape from it.
        profileSnapshots.count = 0;
        for (Profile* profile : editedProfiles) {
            const int before = withHandles.count + shapes.count;
            ProfileEditor(*profile).collectSelectedShapes(withHandles, anchorsOnly, shapes);
            if (withHandles.count + shapes.count > before && profile->inputProfile() != nullptr)
                profileSnapshots.append(*profile->inputProfile());
        }
        // Counts anchors only (handles skipped) and keeps the first two for the coincidence test
        // below.
        int anchorCount = 0;
        const CurvePoint* firstTwo[2] = {nullptr, nullptr};
        for (const CurvePoint* p : selectedPoints) {
            if (p->isHandle()) continue;
            if (anchorCount < 2) firstTwo[anchorCount] = p;
            ++anchorCount;
        }
        const bool pointTool = usesPointHandles(activeTool(), activeSubTool());
        bool buildFrame = true;
        // A point tool needs at least two separate anchors: one anchor, or two within 1e-6 of each
        // other in both x and y, leaves the frame unbuilt.
        if (pointTool) {
            // Two coincident anchors make no frame either.
            buildFrame = anchorCount >= 2 &&
                         !(anchorCount == 2 && std::fabs(firstTwo[0]->x - firstTwo[1]->x) < 1e-6 &&
                           std::fabs(firstTwo[0]->y - firstTwo[1]->y) < 1e-6);
        }
        if (buildFrame) {
            Box3D bounds;
            // The bounds include handles as well as anchors.
            for (const CurvePoint* p : selectedPoints) bounds.extend(Vector3D(p->x, p->y, 0));
            Vector2D c(bounds.center().x, bounds.center().y);
            // A lone shape gets a frame turned by its own angle (zero under a point tool). A
            // parametric shape's box comes straight from its stored centre and size; a custom
            // shape's points are mapped back into the unturned frame so the box fits the turned
            // shape.
            if (selectedShapes.count == 1) {
                const CompositeCurve2* shape = selectedShapes[0];
                const bool parametric = shape->shapeType != kShapeCustom;
                const double angle = pointTool ? 0.0 : shape->rotAngle;
                if (parametric) c = Vector2D(shape->shapeX, shape->shapeY);
                frame = zRotationAbout(angle, c);
                if (parametric) {
                    box = Box3D(c.x - shape->shapeWidth / 2, c.x + shape->shapeWidth / 2,
                                c.y - shape->shapeHeight / 2, c.y + shape->shapeHeight / 2, 0, 0);
                } else {
                    const Matrix4x4 inverse = inverseOf(frame);
                    for (const CurvePoint* p : selectedPoints)
                        box.extend(mapped(inverse, Vector3D(p->x, p->y, 0)));
                }
            } else {
                box = bounds;
            }
            if (anchorCount > 0) box = selectionFrameBox(box);
            // The frame needs some extent in x or y: points all at one spot give none, while
            // points on one horizontal line still give a flat frame.
            const bool shown = !box.empty() && (box.maxX > box.minX || box.maxY > box.minY);
            if (shown) showParameters();
            // Without recentre or a moved selection, a pivot the user placed stays where it was.
            // The box centre is in frame space, so it goes through the frame matrix to reach
            // drawing coordinates.
            if (recentre || moved) framePivot = mapped(frame, box.center());
            // An empty box is swapped for a zero-size one before finish computes corners and sizes
            // from it.
            if (box.empty()) box = Box3D(0, 0, 0, 0, 0, 0);
            finish(shown);
            // Start positions are kept in frame-local coordinates, with z dropped, which is the
            // form applyFrameTransform maps through its combined matrix when it takes no new
            // snapshot.
            const Matrix4x4 inverse = inverseOf(frame);
            pointStartPositions.count = 0;
            for (const CurvePoint* p : selectedPoints) {
                Vector3D q = mapped(inverse, Vector3D(p->x, p->y, 0));
                pointStartPositions.append(Vector3D(q.x, q.y, 0));
            }
        }
        // Shape snapshots keep drawing-space values and are taken whether or not a frame was
        // built.
        shapeSnapshots.count = 0;
        for (const CompositeCurve2* shape : selectedShapes) shapeSnapshots.append(*shape);
        return;
    }

    // Object tools: the frame surrounds the whole outlines.
    gatherTextProfiles();
    profileSnapshotPending = true;
    // The frame turns with the outlines only when every outline shares its angle to within 0.01
    // degrees: 10 and 10.005 share, but 10 and 10.02 give an axis-aligned frame.
    bool sharedAngle = editedProfiles.count > 0;
    double angle = 0.0;
    profileSnapshots.count = 0;
    GrowArray<Vector2D> positions(0, 64);
    for (int i = 0; i < editedProfiles.count; ++i) {
        InputProfile2* outline = editedProfiles[i]->inputProfile();
        if (outline == nullptr) continue;
        if (i == 0) angle = outline->rotAngle;
        if (std::fabs(outline->rotAngle - angle) > 0.01) sharedAngle = false;
        profileSnapshots.append(*outline);
        // Bounds come from the flattened preview geometry, so curves count as drawn rather than by
        // their control points.
        if (ProfileGeometry* g = editedProfiles[i]->flattenedGeometry(DetailLevel::Preview2D))
            for (int k = 0; k < g->positionCount(); ++k) positions.append(*g->position(k));
    }
    for (const Vector2D& p : positions) box.extend(Vector3D(p.x, p.y, 0));
    // The z range is stretched to include 0, so the box always contains the drawing plane.
    if (!box.empty()) {
        box.minZ = std::min(box.minZ, 0.0);
        box.maxZ = std::max(box.maxZ, 0.0);
    }
    // Rebuilds the box in the turned frame's space so it fits the turned outlines.
    if (sharedAngle && !box.empty()) {
        const Vector3D c = box.center();
        frame = zRotationAbout(angle, Vector2D(c.x, c.y));
        const Matrix4x4 inverse = inverseOf(frame);
        box = Box3D();
        for (const Vector2D& p : positions) box.extend(mapped(inverse, Vector3D(p.x, p.y, 0)));
        box.minZ = std::min(box.minZ, 0.0);
        box.maxZ = std::max(box.maxZ, 0.0);
    }
    const bool shown = !box.empty();
    if (shown) showParameters();
    if ((recentre || moved) && shown) framePivot = mapped(frame, box.center());
    if (!shown) box = Box3D(0, 0, 0, 0, 0, 0);
    finish(shown);
    // Converts the outline snapshots to frame-local form, like the point start positions above, so
    // a drag can map them back through the frame.
    inverseFrameMatrix = inverseOf(frame);
    for (InputProfile2& snapshot : profileSnapshots)
        snapshot.transform(inverseFrameMatrix, false, false);
}

// Maps the snapshots through the press frame combined with m, so each call replaces the previous
// result and rounding never builds up over a drag. With takeSnapshot the current geometry is
// snapshotted in drawing space under an identity frame, so m alone is applied once, and the frame
// and pivot are then set to m applied to their saved values.
void VividSceneViewVector::applyFrameTransform(const Matrix4x4& m, double angle,
                                               const Vector3D& translation, bool keepPivot,
                                               bool takeSnapshot) {
    Matrix4x4 savedMatrix = frameTransform.matrix();
    const Vector3D savedPivot = framePivot;
    if (takeSnapshot) {
        frameTransform.setMatrix(identityMatrix());
        frameAtPress.setMatrix(identityMatrix());
        pointStartPositions.count = 0;
        for (const CurvePoint* p : selectedPoints)
            pointStartPositions.append(Vector3D(p->x, p->y, 0));
        shapeSnapshots.count = 0;
        for (const CompositeCurve2* shape : selectedShapes) shapeSnapshots.append(*shape);
        profileSnapshots.count = 0;
        for (Profile* profile : editedProfiles) {
            if (profile->inputProfile() != nullptr)
                profileSnapshots.append(*profile->inputProfile());
            profileEdited(profile);
        }
        framePivotAtPress = framePivot;
    }
    const Matrix4x4 f = frameAtPress.matrix();
    // For a rotation drag m is composed on the other side of the press frame than for moves and
    // scales.
    const Matrix4x4 c = dragPart == kFrameRotate ? matrixAfter(m, f) : matrixAfter(f, m);
    const Decomposed g = decompose(c);

    if (!isObjectTool(activeTool(), activeSubTool())) {
        const bool curveTool = isCurveTool(activeTool(), activeSubTool());
        // Both counts bound the loop, so a selection that changed size since the snapshot is never
        // overrun.
        for (int i = 0; i < selectedPoints.count && i < pointStartPositions.count; ++i) {
            const Vector3D p = mapped(c, pointStartPositions[i]);
            selectedPoints[i]->x = p.x;
            selectedPoints[i]->y = p.y;
        }
        for (int i = 0; i < selectedShapes.count && i < shapeSnapshots.count; ++i) {
            CompositeCurve2* shape = selectedShapes[i];
            const CompositeCurve2& snapshot = shapeSnapshots[i];
            // The frame already carries the rotation of a lone shape.
            const double turn = selectedShapes.count == 1 ? snapshot.rotAngle : 0.0;
            if (shape->shapeType != kShapeCustom) {
                shape->dropListedPoints(selectedPoints);
                const Vector3D centre = mapped(c, Vector3D(snapshot.shapeX, snapshot.shapeY, 0));
                shape->shapeX = centre.x;
                shape->shapeY = centre.y;
                // Sizes are scaled from the snapshot, not from the live shape: a width of 40 under
                // a scale of 1.5 gives 60 however many drag events arrive.
                shape->shapeWidth = snapshot.shapeWidth * g.sx;
                shape->shapeHeight = snapshot.shapeHeight * g.sy;
                // Example: a lone shape at 30 degrees under a frame angle of 45 gets 45 + 30 - 30
                // = 45. With several shapes, one at 30 under a 15 degree turn gets 45.
                if (curveTool) shape->rotAngle = g.angle + snapshot.rotAngle - turn;
                shape->generateShape();
            } else if (curveTool) {
                shape->rotAngle = g.angle + snapshot.rotAngle - turn;
            }
        }
        for (Profile* profile : editedProfiles) profileEdited(profile);
    } else {
        for (int i = 0; i < editedProfiles.count && i < profileSnapshots.count; ++i) {
            InputProfile2* outline = editedProfiles[i]->inputProfile();
            if (outline == nullptr) continue;
            // Each outline is rebuilt from a transformed copy of its snapshot, and its angle is
            // the snapshot's angle plus the angle argument.
            InputProfile2 moved(profileSnapshots[i]);
            moved.transform(c, false, false);
            outline->assign(moved);
            outline->rotAngle = profileSnapshots[i].rotAngle + angle;
            profileEdited(editedProfiles[i]);
        }
        // The outlines were replaced: the lists would point into the old ones.
        splitSelection(selectedShapes, selectedPoints);
    }

    // The frame follows.
    const Matrix4x4 current = frameTransform.matrix();
    // A move puts the pivot at its press position plus the whole translation, which makes the drag
    // absolute rather than incremental.
    if (dragPart == kFrameMove) {
        frameTransform.setMatrix(matrixAfter(current, m));
        framePivot = framePivotAtPress + Vector3D(translation.x, translation.y, 0);
    } else if (dragPart == kFrameRotate) {
        frameTransform.setMatrix(matrixAfter(m, current));
    } else {
        frameTransform.setMatrix(matrixAfter(current, m));
        // Unless the pivot is kept, it is moved by m expressed in the press frame's own axes
        // (frame, then m, then the inverse frame), so it scales along with the frame.
        if (!keepPivot)
            framePivot = mapped(matrixAfter(f, matrixAfter(m, inverseOf(f))), framePivotAtPress);
    }
    if (takeSnapshot) {
        frameTransform.setMatrix(matrixAfter(m, savedMatrix));
        framePivot = mapped(m, savedPivot);
    }
    storeFrameInSettings();
    // In background mode the background's transform follows the frame exactly.
    if (backgroundEditMode) settings().backgroundTransform = frameTransform;
}

// Duplicates the selection and leaves the copies under the frame the originals had, with fresh
// frame-local snapshots, so a drag or a repeat that follows moves the copies. updateSelectionFrame
// is called to pick up the new selection, and its frame is then overwritten by the saved one.
void VividSceneViewVector::duplicateInPlace() {
    const bool objectTool = isObjectTool(activeTool(), activeSubTool());
    if (!objectTool) recordEditUndo();
    const Transform savedFrame = frameTransform;
    const Vector3D savedPivot = framePivot;
    const double savedWidth = frameWidth, savedHeight = frameHeight;
    Vector3D savedCorners[8];
    for (int k = 0; k < 8; ++k) savedCorners[k] = frameCorners[k];
    if (!objectTool) {
        // Under a point tool the tool is briefly switched to curve selection and synced, so that
        // whole shapes are duplicated, and then the original tool is restored.
        if (usesPointHandles(activeTool(), activeSubTool())) {
            // Whole shapes are duplicated.
            const ToolKind tool = activeTool(), sub = activeSubTool();
            setActiveTool(ToolKind::Arrow, ToolKind::CurveSelect);
            syncToolFromShelf(true, false, true);
            setActiveTool(tool, sub);
        }
        duplicateSelectedShapes(editedProfiles);
        splitSelection(selectedShapes, selectedPoints);
        updateSelectionFrame(true);
    } else {
        DrawingViewDocument& doc = drawingViewDocument();
        // Object duplication runs only if the document provides the callback; the new outlines
        // then have all their points selected.
        if (doc.duplicateObjects != nullptr) doc.duplicateObjects(0);
        if (SceneX* scene = currentScene()) {
            GrowArray<CurvePoint*> unused(0, 10);
            for (int i = 0; i < scene->selectionCount(); ++i) {
                auto* object = dynamic_cast<ObjectX*>(scene->selectedAt(i));
                if (object != nullptr && object->kind() == ObjectKind::Extruded &&
                    object->outlineProfile() != nullptr)
                    ProfileEditor(*object->outlineProfile()).selectAllPoints(unused, false);
            }
        }
        updateSelectionFrame(true);
    }
    frameTransform = savedFrame;
    frameAtPress = savedFrame;
    framePivot = framePivotAtPress = savedPivot;
    frameWidth = savedWidth;
    frameHeight = savedHeight;
    for (int k = 0; k < 8; ++k) frameCorners[k] = savedCorners[k];
    storeFrameInSettings();
    // The frame's angle is removed from the snapshots because applyFrameTransform adds the frame's
    // decomposed angle back, which would otherwise count it twice.
    const double frameAngle = decompose(frameTransform.matrix()).angle;
    const Matrix4x4 inverse = inverseOf(frameTransform.matrix());
    if (!objectTool) {
        for (CompositeCurve2& snapshot : shapeSnapshots) snapshot.rotAngle -= frameAngle;
    } else {
        profileSnapshots.count = 0;
        for (Profile* profile : editedProfiles) {
            if (profile->inputProfile() == nullptr) continue;
            InputProfile2 snapshot(*profile->inputProfile());
            snapshot.transform(inverse, false, false);
            snapshot.rotAngle -= frameAngle;
            profileSnapshots.append(snapshot);
        }
    }
    pointStartPositions.count = 0;
    for (const CurvePoint* p : selectedPoints) {
        const Vector3D q = mapped(inverse, Vector3D(p->x, p->y, 0));
        pointStartPositions.append(Vector3D(q.x, q.y, 0));
    }
    movedFlag = dragBegun = true;
}

// Applies k directly to the live geometry with no snapshot, so every call adds to the previous
// one; parametric shapes scale their stored size by sx and sy and regenerate.
void VividSceneViewVector::applyToSelection(const Matrix4x4& k, double rotation, double sx,
                                            double sy) {
    if (!isObjectTool(activeTool(), activeSubTool())) {
        const bool curveTool = isCurveTool(activeTool(), activeSubTool());
        for (CurvePoint* p : selectedPoints) {
            const Vector3D q = mapped(k, Vector3D(p->x, p->y, 0));
            p->x = q.x;
            p->y = q.y;
        }
        for (CompositeCurve2* shape : selectedShapes) {
            if (shape->shapeType != kShapeCustom) {
                const Vector3D centre = mapped(k, Vector3D(shape->shapeX, shape->shapeY, 0));
                shape->shapeX = centre.x;
                shape->shapeY = centre.y;
                shape->shapeWidth *= sx;
                shape->shapeHeight *= sy;
                if (curveTool) shape->rotAngle += rotation;
                shape->generateShape();
            } else if (curveTool) {
                shape->rotAngle += rotation;
            }
        }
    } else {
        for (Profile* profile : editedProfiles) {
            InputProfile2* outline = profile->inputProfile();
            if (outline == nullptr) continue;
            outline->transform(k, false, false);
            outline->rotAngle += rotation;
            profileEdited(profile);
        }
    }
}

void VividSceneViewVector::nudgeSelection(int direction, bool bigStep, bool smallStep) {
    const double step = nudgeStep(bigStep, smallStep);
    const Vector3D offsets[4] = {{-step, 0, 0}, {step, 0, 0}, {0, step, 0}, {0, -step, 0}};
    // direction & 3 picks left, right, up (+y) or down, so direction 5 acts as 1 and moves +step
    // in x.
    const Vector3D d = offsets[direction & 3];
    const Matrix4x4 t = translationMatrix(d);
    // With a frame shown, the selection and the frame move together through the same translation.
    if (frameShown()) {
        applyToSelection(t, 0.0, 1.0, 1.0);
        frameTransform.setMatrix(matrixAfter(t, frameTransform.matrix()));
        // A fine step leaves the pivot where it was.
        if (!smallStep) framePivot = framePivot + d;
        storeFrameInSettings();
    } else if (pointStartPositions.count == selectedPoints.count && selectedPoints.count > 0) {
        for (int i = 0; i < selectedPoints.count; ++i) {
            selectedPoints[i]->x += d.x;
            selectedPoints[i]->y += d.y;
            pointStartPositions[i] = pointStartPositions[i] + d;
        }
    }
    for (Profile* profile : editedProfiles) profileEdited(profile);
    afterEdit();
    invalidate();
    updatePanels({1, 15}, 1);
}

namespace {

// Where the Transform dialog stood when it last closed, for the whole run;
// -10000 until it first opened.
int transformDialogX = -10000, transformDialogY = -10000;

}  // namespace

// Reopens where the dialog last closed, or centred the first time. The position is saved even on
// Cancel, but shown and ticks are changed only on OK; the ticks are the move, rotate and scale
// switches.
bool VividSceneViewVector::runTransformDialog(Transform& shown, bool ticks[3]) {
    qvRect bounds(0, 0, 300, 167);
    if (transformDialogX == -10000 && transformDialogY == -10000)
        centerRectOnScreen(bounds);
    else
        bounds.moveTo(transformDialogX, transformDialogY);
    auto dialog =
        std::make_unique<VividTransformDialog>(bounds, "Transform", false, true, nullptr, 0, false);
    dialog->showTransform(shown, ticks[0], ticks[1], ticks[2]);
    runModalLoop(dialog.get());
    dialog->getScreenPosition(transformDialogX, transformDialogY);
    if (!dialog->okPressed) return false;
    dialog->readTransform(shown, ticks[0], ticks[1], ticks[2], false);
    return true;
}

void VividSceneViewVector::runTransformDialogFor(int part) {
    // The clicked frame part presets the switches: the move switch for the move or pivot part,
    // rotation for the move or rotate part, scale for parts from kFrameTopLeft to kFrameMove.
    bool ticks[3] = {part == kFrameMove || part == kFramePivot,
                     part == kFrameMove || part == kFrameRotate,
                     part >= kFrameTopLeft && part <= kFrameMove};
    Transform entered = dialogTransform;
    if (!runTransformDialog(entered, ticks)) return;
    dialogTransform = entered;
    // Rotation is taken from rotate().x with its sign flipped.
    const double r = ticks[1] ? -entered.rotate().x : 0.0;
    const double sx = ticks[2] ? entered.scale().x : 1.0, sy = ticks[2] ? entered.scale().y : 1.0;
    const Vector2D p(framePivot.x, framePivot.y);
    // k applies the rotation about the pivot, then the scale, then the translation, each composed
    // after the previous.
    Matrix4x4 k = identityMatrix();
    if (ticks[1]) k = matrixAfter(zRotationAbout(r, p), k);
    if (ticks[2]) {
        // Along the frame's own axes, the rotation just applied included.
        const double frameAngle = decompose(frameTransform.matrix()).angle + r;
        Matrix4x4 scale;
        setScale(scale, sx, sy, 1.0);
        const Matrix4x4 along = matrixAfter(
            zRotationAbout(frameAngle, p),
            matrixAfter(translationMatrix(Vector3D(p.x, p.y, 0)),
                        matrixAfter(scale, matrixAfter(translationMatrix(Vector3D(-p.x, -p.y, 0)),
                                                       zRotationAbout(-frameAngle, p)))));
        k = matrixAfter(along, k);
    }
    if (ticks[0])
        k = matrixAfter(
            translationMatrix(Vector3D(entered.translate().x, entered.translate().y, 0)), k);
    applyToSelection(k, r, sx, sy);
    frameTransform.setMatrix(matrixAfter(k, frameTransform.matrix()));
    // The frame and the pivot follow the same matrix as the geometry, so the frame stays around
    // the selection.
    framePivot = mapped(k, framePivot);
    storeFrameInSettings();
    for (Profile* profile : editedProfiles) profileEdited(profile);
    afterEdit();
    invalidate();
    updatePanels({1, 15}, 1);
}

// Duplicates the selection and applies the last transform to the copies, through a fresh snapshot
// so that it is applied exactly once. dragPart is set first because applyFrameTransform composes
// the matrix by it.
void VividSceneViewVector::repeatLastTransform() {
    duplicateInPlace();
    undoArmed = true;
    dragPart = lastWasRotation ? kFrameRotate : kFrameMove;
    const double angle = decompose(lastTransform).angle;
    // Elements 12 to 14 of the matrix are taken as the translation; a rotation passes none.
    const Vector3D translation =
        lastWasRotation ? Vector3D()
                        : Vector3D(lastTransform[12], lastTransform[13], lastTransform[14]);
    applyFrameTransform(lastTransform, angle, translation, false, true);
    if (isObjectTool(activeTool(), activeSubTool())) {
        if (SceneX* scene = currentScene()) {
            GrowArray<SceneMember*> selection(0, 10);
            for (int i = 0; i < scene->selectionCount(); ++i) {
                selection.append(scene->selectedAt(i));
                // Under object tools each selected node's origin is moved by the same transform
                // with its z kept, and the track manager then records the new positions of the
                // selection.
                auto* node = dynamic_cast<DAGNode*>(scene->selectedAt(i));
                if (node == nullptr) continue;
                const Vector3D origin = node->transform().origin();
                const Vector3D moved = mapped(lastTransform, origin);
                node->transform().setOrigin(Vector3D(moved.x, moved.y, origin.z));
            }
            if (VividTrackManager* tracks = sceneViewDocument().tracks)
                tracks->storeCurrentPositions(false, true, true, &selection, 0, true);
        }
    }
    updateSelectionFrame(true);
    afterEdit();
    updatePanels({14, 1}, 0);
}

// Acts only when the selection holds a character of linked text. It then replaces editedProfiles
// with the face profiles of the selected extruded objects, where a text character brings in every
// character under the same parent. With profileSnapshotPending raised, it rebuilds the snapshots
// once, in frame-local form through inverseFrameMatrix.
void VividSceneViewVector::gatherTextProfiles() {
    SceneX* scene = currentScene();
    if (bevelEditorMode || scene == nullptr) return;
    bool linkedText = false;
    for (int i = 0; i < scene->selectionCount() && !linkedText; ++i) {
        TextBlock* block = nullptr;
        linkedText = isTextCharacterObject(scene->selectedAt(i), &block) && block != nullptr &&
                     block->linkState() != TextBlock::kNotLinked;
    }
    if (!linkedText) return;
    editedProfiles.count = 0;
    // Drops null profiles and ones already listed, so a character reached through both itself and
    // its parent is added once.
    auto addOnce = [&](Profile* profile) {
        if (profile == nullptr) return;
        for (Profile* p : editedProfiles)
            if (p == profile) return;
        editedProfiles.append(profile);
    };
    for (int i = 0; i < scene->selectionCount(); ++i) {
        SceneMember* member = scene->selectedAt(i);
        auto* object = dynamic_cast<ObjectX*>(member);
        if (object == nullptr || object->kind() != ObjectKind::Extruded) continue;
        DAGNode* parent = object->parent();
        if (isTextCharacterObject(member) && parent != nullptr) {
            // The whole text block: every character under the same node.
            for (int k = 0; k < parent->childCount(false); ++k)
                if (auto* character = dynamic_cast<ObjectX*>(parent->childAt(k)))
                    addOnce(character->faceProfile());
        } else {
            addOnce(object->faceProfile());
        }
    }
    if (profileSnapshotPending) {
        profileSnapshotPending = false;
        profileSnapshots.count = 0;
        for (Profile* profile : editedProfiles) {
            if (profile->inputProfile() == nullptr) continue;
            profileSnapshots.append(*profile->inputProfile());
            profileSnapshots[profileSnapshots.count - 1].transform(inverseFrameMatrix, false,
                                                                   false);
        }
    }
}
