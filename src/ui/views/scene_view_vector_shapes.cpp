// The Pencil, Cornering, Shape and Text tools of the drawing view: a
// freehand stroke becomes Bezier runs of the edited outline; a drag away from
// a corner bevels or rounds it, a click gives it the last radius; a drag
// draws a square,
// rectangle, rounded rectangle, circle, ellipse, polygon, star, cross or
// gear into the edited outline (a new object when none is edited); a click
// of the Text tool places 3D text or, with TextOutline, its glyph outlines.
#include <cmath>

#include "core/system_services.h"
#include "document/object_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "scene/model/scene_x.h"
#include "toolkit/alert.h"
#include "toolkit/question_dialog.h"
#include "ui/views/scene_view_vector.h"

// Wine's headers name select for the sockets; here it is the scene's.
#undef select

namespace {

constexpr const char* kNoEditableObjects =
    "\rNo editable objects are selected. Please select an object and try again.";

// The parametric type and parameters (in the type's order, -1 for none) a
// Shape sub-tool draws.
struct ShapeKind {
    ToolKind subTool;
    int type;
    double params[5];
};
constexpr ShapeKind kShapeKinds[] = {
    {ToolKind::SquareShape, kShapeSquare, {-1, -1, -1, -1, -1}},
    {static_cast<ToolKind>(52), kShapeRect, {-1, -1, -1, -1, -1}},
    {static_cast<ToolKind>(53), kShapeRoundRect, {0.1, -1, -1, -1, -1}},
    {static_cast<ToolKind>(54), kShapeCircle, {-1, -1, -1, -1, -1}},
    {static_cast<ToolKind>(55), kShapeEllipse, {-1, -1, -1, -1, -1}},
    {static_cast<ToolKind>(56), kShapePoly, {6, -1, -1, -1, -1}},
    {static_cast<ToolKind>(57), kShapeStar, {5, 0.6666667, 0, 0, -1}},
    {ToolKind::PlusShape, kShapePlus, {0.6666667, 0.6666667, 0.5, 0.5, -1}},
    {ToolKind::ShapeGear, kShapeGear, {6, 0.4, 0.75, 0.3333333, 0.25}},
};

// A press this many pixels from a rounded corner's circle grabs the corner.
constexpr double kCornerGrabPixels = 3.0;
// A corner dragged less than this many pixels keeps no treatment.
constexpr double kCornerMinimumPixels = 5.0;

// Sub-tool 48 gives kCornerBevel, 50 gives kCornerRound2, and any other value gives kCornerRound;
// cornerToolEvent writes the result into each corner it treats.
int16_t cornerTypeOf(ToolKind subTool) {
    switch (static_cast<int>(subTool)) {
        case 48:
            return kCornerBevel;
        case 50:
            return kCornerRound2;
        default:
            return kCornerRound;
    }
}

// The Pencil's tightness: the shelf's slider is not offered to the view, so
// strokes are kept as drawn, thinned by one pixel.
constexpr double kPencilTightness = 1.0;

}  // namespace

// Handles one phase of a Shape tool gesture. Press only resets scratchShape, so nothing is created
// until the drag leaves the click threshold. Each later Drag rewrites the last shape of the first
// edited profile's outline from the press and current scene points. Release either turns the drawn
// shape into the selection or replays a click as a Path Selection click. reserved is only passed
// on to selectionToolEvent.
bool VividSceneViewVector::shapeToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool,
                                          bool shift, int reserved, bool ctrl, bool alt) {
    setShelfCursor();
    // A framed selection is moved as with Object Selection.
    if (hitFramePart != kFrameNone) {
        return selectionToolEvent(event, phase, ToolKind::ObjectSelect, shift, reserved, ctrl, alt);
    }
    if (phase == ToolPhase::Press) {
        // After the reset nothing counts as started: Drag and Release test shapeType against
        // kShapeCustom to tell whether beginScratchShape has run for this gesture.
        scratchShape = CompositeCurve2();
        return true;
    }
    if (phase == ToolPhase::Drag) {
        // Until movedFlag is set and the pointer is more than 4 pixels from the press on an axis,
        // a drag draws nothing, so a shaky click makes no object.
        if (!movedFlag && std::abs(currentPoint.x - pressPoint.x) <= 4 &&
            std::abs(currentPoint.y - pressPoint.y) <= 4)
            return true;
        // The first real drag starts the shape, possibly creating an object, and later drags find
        // shapeType already set. A failed start leaves scratchShape custom, so the next drag tries
        // again.
        if (scratchShape.shapeType == kShapeCustom && !beginScratchShape(subTool)) return true;
        if (editedProfiles.count == 0) return true;
        Profile* profile = editedProfiles[0];
        InputProfile2* outline = profile->inputProfile();
        if (outline == nullptr || outline->shapes.count == 0) return true;
        // Sizes come from scene coordinates, so they do not depend on zoom. Alt doubles both
        // because the press point then becomes the centre instead of a corner.
        double w = std::fabs(currentScenePoint.x - pressScenePoint.x);
        double h = std::fabs(currentScenePoint.y - pressScenePoint.y);
        if (shift) h = w;
        if (alt) {
            w *= 2;
            h *= 2;
        }
        // Squares and circles always take the width, whatever Shift says. A drag 40 wide and 10
        // high gives a 40 by 40 square.
        if (scratchShape.shapeType == kShapeSquare || scratchShape.shapeType == kShapeCircle) h = w;
        // Towards the mouse: level with the press counts as +x and -y.
        const double sx = currentScenePoint.x >= pressScenePoint.x ? 1.0 : -1.0;
        const double sy = currentScenePoint.y > pressScenePoint.y ? 1.0 : -1.0;
        // Without Alt the centre sits half the size from the press towards the pointer. With the
        // press at (0,0), the pointer at (-30,20) and no keys, w is 30, h is 20, sx is -1, sy is 1
        // and the centre is (-15,10). Alt alone keeps the press as the centre, and Ctrl with Alt
        // moves it back to the corner placement while keeping the doubled size.
        double cx = pressScenePoint.x, cy = pressScenePoint.y;
        if (!alt || ctrl) {
            cx += sx * w / 2;
            cy += sy * h / 2;
        }
        scratchShape.shapeX = cx;
        scratchShape.shapeY = cy;
        scratchShape.shapeWidth = w;
        scratchShape.shapeHeight = h;
        scratchShape.generateShape();
        // The last shape of the outline is the one beginScratchShape appended. It is overwritten
        // on each drag, and selectedShapes is refilled with its address alone.
        outline->shapes[outline->shapes.count - 1] = scratchShape;
        selectedShapes.count = 0;
        selectedShapes.append(&outline->shapes[outline->shapes.count - 1]);
        profileEdited(profile);
        invalidate();
        return true;
    }

    // Release.
    const bool drew = scratchShape.shapeType != kShapeCustom;
    scratchShape = CompositeCurve2();
    // A drag that never started a shape, for example because beginScratchShape failed, ends here
    // with the selection untouched.
    if (!movedFlag || !drew) {
        if (!movedFlag) {
            // A click selects as a Path Selection click.
            setActiveTool(ToolKind::Arrow, ToolKind::CurveSelect);
            qvEvent plain = event;
            onMouseDown(plain);
            onMouseUp(plain);
        }
        return true;
    }
    if (editedProfiles.count == 0) return true;
    Profile* profile = editedProfiles[0];
    InputProfile2* outline = profile->inputProfile();
    // The profile is appended again after clearEditSelection so the drawn outline stays the edited
    // one.
    clearEditSelection(true);
    editedProfiles.append(profile);
    if (outline != nullptr && outline->shapes.count > 0) {
        CompositeCurve2& last = outline->shapes[outline->shapes.count - 1];
        last.selected = 1;
        // The simple shapes are drawn outlines at once; the others keep their
        // parameters.
        if (last.shapeType == kShapeSquare || last.shapeType == kShapeRect ||
            last.shapeType == kShapeCircle || last.shapeType == kShapeEllipse)
            last.makeCustom();
        // The list filled by selectAllPoints is not read afterwards; only the call's effect on the
        // profile's points is kept.
        GrowArray<CurvePoint*> unused(0, 10);
        ProfileEditor(*profile).selectAllPoints(unused, false);
    }
    profileEdited(profile);
    collectSelection();
    updateSelectionFrame(true);
    invalidate();
    return true;
}

// Starts a Shape drag. Outside the bevel editor it always makes a new object from a profile and
// edits that object's outline. In the bevel editor it takes the first outline profile only when
// nothing is edited yet. It then appends a fresh parametric shape of the sub-tool's kind to the
// first edited profile's outline and selects it. It returns false, usually with a beep, when there
// is nowhere to draw, and shapeToolEvent then ignores that drag.
bool VividSceneViewVector::beginScratchShape(ToolKind subTool) {
    if (!bevelEditorMode) {
        VividObjectManager* objects = drawingViewDocument().objects;
        ObjectX* made =
            objects != nullptr ? objects->createObjectFromProfile(false, false) : nullptr;
        if (made == nullptr || made->outlineProfile() == nullptr) {
            beep();
            return false;
        }
        rebuild();
        clearEditSelection(true);
        editedProfiles.append(made->outlineProfile());
    } else if (editedProfiles.count == 0) {
        const GrowArray<Profile*>& outlines = outlineProfiles();
        if (outlines.count == 0 || outlines[0] == nullptr) {
            beep();
            showAlert(kNoEditableObjects, this);
            return false;
        }
        editedProfiles.append(outlines[0]);
    }
    // If no entry matches subTool, the first entry, the square, is used; if several matched, the
    // last one would win because the loop does not stop.
    const ShapeKind* kind = &kShapeKinds[0];
    for (const ShapeKind& k : kShapeKinds)
        if (k.subTool == subTool) kind = &k;
    scratchShape = CompositeCurve2();
    scratchShape.shapeType = kind->type;
    // The parameters themselves, in the type's order (not the sliders'
    // values, which setShapeParameters would scale and reorder).
    for (int i = 0; i < 5; ++i)
        if (kind->params[i] != -1.0) scratchShape.params[i] = kind->params[i];
    scratchShape.selected = 1;
    // The first edited profile survives clearEditSelection and is put back, so the new shape goes
    // into that profile alone.
    Profile* profile = editedProfiles[0];
    clearEditSelection(true);
    editedProfiles.append(profile);
    InputProfile2* outline = profile->inputProfile();
    if (outline == nullptr) return false;
    // The address is taken from the list after the append, so selectedShapes points at the stored
    // copy and not at scratchShape.
    outline->shapes.append(scratchShape);
    selectedShapes.append(&outline->shapes[outline->shapes.count - 1]);
    return true;
}

// Acts only on Release outside the bevel editor. A release over a shape or the selection frame
// goes to Object Selection, and a dragged release does nothing. A click with TextBlockSub creates
// 3D text at the press point, and any other sub-tool adds glyph outlines to the single edited
// profile.
bool VividSceneViewVector::textToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool,
                                         bool shift, int reserved, bool ctrl, bool alt) {
    if (phase != ToolPhase::Release || bevelEditorMode) return true;
    if (hitShape != nullptr || hitFramePart != kFrameNone)
        return selectionToolEvent(event, phase, ToolKind::ObjectSelect, shift, reserved, ctrl, alt);
    if (movedFlag) return true;
    VividObjectManager* objects = drawingViewDocument().objects;
    if (subTool == ToolKind::TextBlockSub) {
        if (objects != nullptr) objects->create3DText(nullptr, &pressScenePoint);
        updateSelectionFrame(true);
        takeFocus(this);
        return true;
    }
    // Glyph outlines need exactly one target profile; none and more than one are each refused with
    // their own alert.
    if (editedProfiles.count == 0) {
        beep();
        showAlert("\rNo editable objects are selected. Select an object and try again.", this);
        return true;
    }
    if (editedProfiles.count > 1) {
        showAlert("\rToo many objects are selected. Select a single object and try again.", this);
        return true;
    }
    addTextOutlines();
    return true;
}

// Relies on editedProfiles holding the target profile first, as textToolEvent checks. create3DText
// is asked for glyph outlines instead of an object. Each glyph is marked selected with all its
// points and appended to that profile's outline. The scene's first selected member is remembered
// by name before the call and reselected after it.
void VividSceneViewVector::addTextOutlines() {
    VividObjectManager* objects = drawingViewDocument().objects;
    Profile* profile = editedProfiles[0];
    SceneX* scene = currentScene();
    // The dialog clears the scene's selection; its first object comes back.
    NameHandle first;
    if (scene != nullptr && scene->selectionCount() > 0)
        first = NameHandle(&scene->nameTable(), scene->selectedAt(0)->name());
    GrowArray<CompositeCurve2> glyphs(0, 10);
    // true asks for outlines written into glyphs; an empty result adds no shapes, but the edit
    // state below is still refreshed.
    if (objects != nullptr) objects->create3DText(nullptr, &pressScenePoint, true, &glyphs);
    if (scene != nullptr) {
        if (auto* again = static_cast<SceneMember*>(first.member())) scene->select(again, 0);
    }
    clearEditSelection(true);
    editedProfiles.append(profile);
    InputProfile2* outline = profile->inputProfile();
    if (outline != nullptr && glyphs.count > 0) {
        // firstNew marks where the appended glyphs begin, so only they are added to
        // selectedShapes.
        const int firstNew = outline->shapes.count;
        GrowArray<CurvePoint*> unlisted(0, 10);
        for (CompositeCurve2& glyph : glyphs) {
            glyph.selected = 1;
            glyph.selectAllPoints(unlisted, true);
            outline->shapes.append(glyph);
        }
        // Addresses into the shape list only once it has stopped growing.
        for (int i = firstNew; i < outline->shapes.count; ++i)
            selectedShapes.append(&outline->shapes[i]);
    }
    profileEdited(profile);
    collectSelection();
    updateSelectionFrame(true);
    invalidate();
    takeFocus(this);
}

// Press empties the stroke, and each Drag appends a scene point, with the press point first.
// Release thins the stroke and hands it to ProfileEditor::addSketchStroke, which returns the
// resulting shape or null. The stroke goes into a new object unless the bevel editor is on or
// hitShape is already selected. A click, or a stroke of fewer than two points, becomes a Point
// Selection click.
bool VividSceneViewVector::pencilToolEvent(qvEvent& event, ToolPhase phase, ToolKind, bool shift,
                                           int reserved, bool ctrl, bool alt) {
    setShelfCursor();
    // Over the selection frame, with no hit shape or a non-parametric one, the event goes to
    // Object Selection. Only a release without a drag falls through, to be replayed below as a
    // Point Selection click.
    if (hitFramePart != kFrameNone &&
        (hitShape == nullptr || hitShape->shapeType == kShapeCustom)) {
        selectionToolEvent(event, phase, ToolKind::ObjectSelect, shift, reserved, ctrl, alt);
        if (!(phase == ToolPhase::Release && !movedFlag)) return true;
    }
    if (phase == ToolPhase::Press) {
        pencilStroke.count = 0;
        return true;
    }
    if (phase == ToolPhase::Drag) {
        // The press point starts the stroke lazily, so a press without a drag leaves it empty.
        if (pencilStroke.count == 0)
            pencilStroke.append(Vector2D(pressScenePoint.x, pressScenePoint.y));
        Vector3D at = currentScenePoint;
        // Shift keeps the stroke on a line from its start.
        if (shift) at = constrainDirection(pencilStroke[0], at, 0);
        pencilStroke.append(Vector2D(at.x, at.y));
        invalidate();
        return true;
    }
    if (!movedFlag || pencilStroke.count < 2) {
        // A click acts as a Point Selection click.
        pencilStroke.count = 0;
        settings().show2DOverlay = false;
        clearEditSelection(false);
        setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
        qvEvent plain = event;
        onMouseDown(plain);
        onMouseUp(plain);
        return true;
    }
    bool created = false;
    if (!bevelEditorMode && (hitShape == nullptr || !hitShape->selected)) {
        VividObjectManager* objects = drawingViewDocument().objects;
        ObjectX* made =
            objects != nullptr ? objects->createObjectFromProfile(false, false) : nullptr;
        if (made == nullptr || made->outlineProfile() == nullptr) {
            pencilStroke.count = 0;
            beep();
            return true;
        }
        rebuild();
        clearEditSelection(true);
        editedProfiles.append(made->outlineProfile());
        created = true;
    }
    if (editedProfiles.count == 0) {
        pencilStroke.count = 0;
        beep();
        showAlert(kNoEditableObjects, this);
        return true;
    }
    // An undo step is recorded only when no object was just created for the stroke.
    if (!created) recordEditUndo();
    const double tightness = kPencilTightness;
    // Both the thinning and the distance passed to addSketchStroke scale with pixelSize, so the
    // result does not depend on zoom: at pixelSize 0.5 the distance is 5 scene units.
    thinPolyline(pencilStroke, settings().pixelSize, tightness);
    Profile* profile = editedProfiles[0];
    CompositeCurve2* shape = ProfileEditor(*profile).addSketchStroke(
        pencilStroke, 10.0 * settings().pixelSize, tightness);
    pencilStroke.count = 0;
    clearEditSelection(true);
    editedProfiles.append(profile);
    // A null result still refreshes the profile and frame but leaves nothing selected.
    if (shape != nullptr) {
        shape->updateClosure();
        shape->selected = 1;
        selectedShapes.append(shape);
    }
    profileEdited(profile);
    updateSelectionFrame(true);
    invalidate();
    return true;
}

// --- Cornering tool ---

bool VividSceneViewVector::cornerToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool,
                                           bool shift, int reserved, bool ctrl, bool alt) {
    // A press grabs an anchor through Point Selection, or the circle of an already treated corner,
    // or else falls back to Point Selection. Drags give every selected point a radius equal to the
    // distance from cornerPoint to the pointer. Release reapplies the last radius on a click and
    // rebuilds the changed shapes. cornerGestureDone keeps a press answered by the conversion
    // question from doing anything more.
    setShelfCursor();
    const int16_t type = cornerTypeOf(subTool);
    const double pixel = settings().pixelSize;
    if (phase == ToolPhase::Press) {
        grabbedCorner = nullptr;
        grabbedCornerShape = nullptr;
        cornerGestureDone = false;
        settings().show2DOverlay = false;
        hitFramePart = kFrameNone;
        if (hitShape != nullptr && hitShape->shapeType != kShapeCustom) {
            // Corners belong to drawn outlines only; the rest of the gesture
            // does nothing, whatever the answer.
            cornerGestureDone = true;
            const int answer = askUser(nullptr,
                                       "\rBefore you can use the Corner Tool on a parametric shape "
                                       "you must first convert it to outlines. Would you like to "
                                       "do this now?",
                                       "Yes", "No", nullptr, 0, "");
            // Every selected shape that is still parametric is converted, not only the hit one,
            // inside one undo step closed by commitEdit.
            if (answer == 1) {
                recordEditUndo();
                for (CompositeCurve2* shape : selectedShapes)
                    if (shape->shapeType != kShapeCustom) shape->makeCustom();
                commitEdit();
            }
            return true;
        }
        if (hitAnchor != nullptr) {
            // cornerPoint holds the anchor as it was at the press, so every drag measures from
            // that fixed position.
            cornerPoint = *hitAnchor;
            return selectionToolEvent(event, phase, ToolKind::PointSelect, shift, reserved, ctrl,
                                      alt);
        }
        // A press on the circle of a treated corner grabs that corner again.
        for (Profile* profile : editedProfiles) {
            InputProfile2* outline = profile->inputProfile();
            if (outline == nullptr) continue;
            for (CompositeCurve2& shape : outline->shapes) {
                if (shape.shapeType != kShapeCustom) continue;
                for (Curve2& run : shape.runs) {
                    // The search stops at the first non-handle point whose press distance is
                    // within 3 pixels of its corner radius. With pixelSize 0.5 and a radius of 10,
                    // a press strictly between 8.5 and 11.5 units away grabs it, and a point with
                    // radius 0 is grabbed within 1.5 units.
                    for (int k = 0; k < run.pointCount() && grabbedCorner == nullptr; ++k) {
                        CurvePoint* p = run.point(k);
                        if (p->isHandle()) continue;
                        const double distance =
                            (p->position() - Vector2D(pressScenePoint.x, pressScenePoint.y))
                                .length();
                        if (std::abs(distance - p->cornerRadius) < kCornerGrabPixels * pixel) {
                            grabbedCorner = p;
                            grabbedCornerShape = &shape;
                        }
                    }
                }
                if (grabbedCorner != nullptr) break;
            }
            if (grabbedCorner != nullptr) {
                // The grabbed corner takes the current sub-tool's treatment at once, before any
                // drag.
                grabbedCorner->cornerType = type;
                cornerPoint = *grabbedCorner;
                selectGrabbedCorner(profile, shift);
                return true;
            }
        }
        // Elsewhere the gesture is a Point Selection gesture.
        setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
        qvEvent replayed = event;
        onMouseDown(replayed);
        return true;
    }
    if (cornerGestureDone) return true;
    if (phase == ToolPhase::Drag) {
        if (!movedFlag) return true;
        // Under 5 pixels the radius becomes 0 and the corners lose their treatment. With pixelSize
        // 2, a pointer 8 units away is under 10, so the radius is 0 and the type is kCornerNone.
        double radius =
            (cornerPoint.position() - Vector2D(currentScenePoint.x, currentScenePoint.y)).length();
        if (radius < kCornerMinimumPixels * pixel) radius = 0.0;
        for (CurvePoint* p : selectedPoints) {
            p->cornerRadius = radius;
            p->cornerType = radius > 0.0 ? type : int16_t{kCornerNone};
        }
        // Kept so that a later click on selected corners gives them this radius.
        lastCornerRadius = radius;
        for (Profile* profile : editedProfiles) {
            profileEdited(profile);
            if (InputProfile2* outline = profile->inputProfile())
                outline->markCornerModifications();
        }
        invalidate();
        return true;
    }
    if (!movedFlag) {
        // A click on a grabbed corner reruns selectGrabbedCorner for the profile whose outline
        // contains the grabbed shape.
        if (grabbedCorner != nullptr) {
            for (Profile* profile : editedProfiles) {
                if (!ProfileEditor(*profile).containsShape(grabbedCornerShape)) continue;
                selectGrabbedCorner(profile, shift);
                break;
            }
        } else if (selectedPoints.count > 0) {
            // A click gives the selected corners the radius of the last drag.
            recordEditUndo();
            for (CurvePoint* p : selectedPoints) {
                if (p->isHandle()) continue;
                p->cornerType = type;
                p->cornerRadius = lastCornerRadius;
            }
        }
    }
    // Every edited profile is reported as edited on release, but updateModifiedShapes runs only
    // where markCornerModifications returns true.
    for (Profile* profile : editedProfiles) {
        profileEdited(profile);
        InputProfile2* outline = profile->inputProfile();
        if (outline != nullptr && outline->markCornerModifications())
            outline->updateModifiedShapes();
    }
    grabbedCorner = nullptr;
    grabbedCornerShape = nullptr;
    invalidate();
    return true;
}

// Selects the grabbed corner, the point its shape joins to it (joinedPoint may give none), its
// profile and its shape. Without Shift the previous point selection is cleared first and the
// selection frame updated. With Shift on an already selected corner, both points are deselected
// and removed from selectedPoints instead, and the profile and shape selections are left as they
// were. Nothing happens without a grabbed corner, its shape or an outline.
void VividSceneViewVector::selectGrabbedCorner(Profile* profile, bool shift) {
    InputProfile2* outline = profile->inputProfile();
    if (grabbedCorner == nullptr || grabbedCornerShape == nullptr || outline == nullptr) return;
    CurvePoint* twin = grabbedCornerShape->joinedPoint(grabbedCorner);
    if (grabbedCorner->selected) {
        // Shift on a selected corner takes it and its twin out again.
        if (shift) {
            for (CurvePoint* p : {grabbedCorner, twin}) {
                if (p == nullptr) continue;
                p->selected = 0;
                // The walk goes backwards so removals do not skip entries, and it removes every
                // copy of the point.
                for (int i = selectedPoints.count - 1; i >= 0; --i)
                    if (selectedPoints[i] == p) selectedPoints.remove(i);
            }
        }
        return;
    }
    if (!shift) clearEditSelection(false);
    for (CurvePoint* p : {grabbedCorner, twin}) {
        if (p == nullptr) continue;
        p->selected = 1;
        selectedPoints.appendUnique(p);
    }
    editedProfiles.appendUnique(profile);
    grabbedCornerShape->selected = 1;
    selectedShapes.appendUnique(grabbedCornerShape);
    if (!shift) updateSelectionFrame(false);
}
