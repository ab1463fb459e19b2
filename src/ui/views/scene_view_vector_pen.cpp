// The Pen tool of the drawing view: the Bezier and Auto-Curve pens add
// anchors to the selected open shape (starting a shape or a new object when
// there is none) and pull out their handles; Add, Subtract and Convert Point
// insert, delete and convert anchors. Presses on existing points go on to
// Point Selection, which moves them.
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

namespace {

// How near a hit point must lie to an end anchor to count as that end.
constexpr double kEndTolerance = 0.001;

// True only when both points exist and lie less than kEndTolerance apart, so a null on either side
// never counts as a match; for example, points at (1, 1) and (1.0004, 1.0003) are 0.0005 apart and
// match.
bool within(const CurvePoint* a, const CurvePoint* b) {
    return a != nullptr && b != nullptr && std::hypot(a->x - b->x, a->y - b->y) < kEndTolerance;
}

// Whether the shape holds a whole segment: a Linear run of 2 points or a
// Bezier run of 4.
bool hasSegment(const CompositeCurve2& shape) {
    // An empty shape, or one whose runs are all too short (a lone Linear point or a Bezier run of
    // fewer than 4 points), gives false, so a one-anchor path cannot be closed onto itself.
    for (const Curve2& run : shape.runs)
        if ((run.kind() == kCurveLinear && run.pointCount() >= 2) ||
            (run.kind() == kCurveBezier && run.pointCount() >= 4))
            return true;
    return false;
}

}  // namespace

bool VividSceneViewVector::penToolEvent(qvEvent& event, ToolPhase phase, ToolKind subTool,
                                        bool shift, int reserved, bool ctrl, bool alt) {
    // A first-anchor flag left from an earlier press is dropped once the point under the cursor is
    // gone or no longer selected, so it cannot reach a later convertAnchor call.
    if (penAtFirstAnchor && (hitPoint == nullptr || !hitPoint->selected)) penAtFirstAnchor = false;
    setShelfCursor();
    // A framed selection moves, scales and turns as with the Arrow tool.
    if (hitFramePart != kFrameNone)
        return selectionToolEvent(event, phase, ToolKind::PointSelect, shift, reserved, ctrl, alt);
    // The three phases are split into penPress, penDrag and penRelease; the release needs no
    // sub-tool, and the event always counts as handled.
    switch (phase) {
        case ToolPhase::Press:
            penPress(event, subTool, shift, ctrl, alt);
            break;
        case ToolPhase::Drag:
            penDrag(event, subTool, shift, ctrl, alt);
            break;
        case ToolPhase::Release:
            penRelease(event, shift, ctrl, alt);
            break;
    }
    return true;
}

// Returns true only when a dialog handled the press; false lets penPress go on. Only a selected
// custom shape, or a press off every shape, on a profile with an outline can prompt. The prompt
// appears only when the pen does not match the outline: the Bezier pen on an auto-handle outline,
// or the Auto pen on a Bezier one.
bool VividSceneViewVector::penConversionPrompt(qvEvent& event, ToolKind subTool) {
    InputProfile2* outline = hitProfile != nullptr ? hitProfile->inputProfile() : nullptr;
    if (outline == nullptr) return false;
    if (hitShape != nullptr && (!hitShape->selected || hitShape->shapeType != kShapeCustom))
        return false;
    const bool toBezier = subTool == ToolKind::PenSub && outline->autoHandle();
    const bool toAuto = subTool == ToolKind::PenAuto && !outline->autoHandle();
    if (!toBezier && !toAuto) return false;
    const int answer =
        askUser(this,
                toBezier ? "\rWould you like to convert this Auto Curve into a Bezier "
                           "Curve?\r\rYour path will not change shape."
                         : "\rWould you like to convert this Bezier Curve into an Auto "
                           "Curve?\r\rThis may change the shape of your path.",
                "Yes", "No", nullptr, 4, "");
    // Answer 1 is the first button, "Yes". Turning Bezier into Auto records the undo step before
    // the editor recomputes handles; turning Auto into Bezier only clears the flag.
    if (answer == 1) {
        if (toAuto) {
            recordEditUndo();
            ProfileEditor(*hitProfile).setAutoHandle(true);
        } else {
            outline->setAutoHandle(false);
        }
        profileEdited(hitProfile);
    } else {
        // The pen that fits the profile takes over; the profile stays.
        selectShelfTool(ToolKind::Pen,
                        static_cast<int>(toBezier ? ToolKind::PenAuto : ToolKind::PenSub));
    }
    // The dialog took the real release.
    onMouseUp(event);
    updateSelectionFrame(true);
    return true;
}

void VividSceneViewVector::penPress(qvEvent& event, ToolKind subTool, bool shift, bool ctrl,
                                    bool alt) {
    const bool drawing = subTool == ToolKind::PenSub || subTool == ToolKind::PenAuto;
    if (drawing && penConversionPrompt(event, subTool)) return;
    // With nothing being edited, the press itself picks the profile and shape under the cursor and
    // marks that shape selected.
    if (editedProfiles.count == 0) {
        hitTestAt(pressPoint);
        if (hitProfile != nullptr) editedProfiles.append(hitProfile);
        if (hitShape != nullptr) hitShape->selected = 1;
    }

    // A new object when nothing open is being drawn.
    if (drawing && (editedProfiles.count == 0 || hitShape == nullptr)) {
        // A new object is started when no shape is selected, or when the first selected shape is
        // closed and is not the one pressed; in the bevel editor no object is ever created.
        CompositeCurve2* first = selectedShapes.count > 0 ? selectedShapes[0] : nullptr;
        const bool start = first == nullptr || (first->isClosed() && first != hitShape);
        if (!bevelEditorMode && start) {
            clearHitRecord();
            clearEditSelection(true);
            VividObjectManager* objects = drawingViewDocument().objects;
            ObjectX* made =
                objects != nullptr ? objects->createObjectFromProfile(false, false) : nullptr;
            // Object creation can fail, for example with no object manager; the press then ends
            // with a beep and nothing changes.
            if (made == nullptr) {
                beep();
                return;
            }
            // Once the view is rebuilt, the new object's outline becomes the edited profile, and
            // the Auto pen gives it auto handles before the first anchor goes in.
            rebuild();
            if (Profile* outline = made->outlineProfile()) {
                if (subTool == ToolKind::PenAuto && outline->inputProfile() != nullptr)
                    outline->inputProfile()->setAutoHandle(true);
                editedProfiles.append(outline);
            }
        } else if (editedProfiles.count == 0) {
            beep();
            showAlert("\rNo editable objects are selected. Please select an object and try again.",
                      this);
            return;
        }
    }
    if (editedProfiles.count == 0) return;
    // Only the first edited profile receives new anchors, even when several are edited.
    Profile* profile = editedProfiles[0];
    InputProfile2* outline = profile->inputProfile();
    if (outline == nullptr) return;

    // Where the press lands on the selected open shape.
    CompositeCurve2* open = outline->firstSelectedShape();
    // Only an open selected shape can be extended; a closed one is treated as no shape.
    if (open != nullptr && open->isClosed()) open = nullptr;
    bool atFirst = false, atLast = false;
    // The ends are found only when the press hit a point on the open shape itself. On a one-anchor
    // shape the first and last anchors coincide, so atFirst is false and atLast is true; atFirst
    // also needs a whole segment.
    if (open != nullptr && hitShape == open && hitPoint != nullptr) {
        CurvePoint* last = open->lastAnchor();
        atFirst =
            hasSegment(*open) && !within(hitPoint, last) && within(hitPoint, open->firstAnchor());
        atLast = within(hitPoint, last);
    }
    // The Convert pen on the first anchor acts as the Bezier pen, so the press closes the path
    // instead of converting the anchor.
    if (atFirst && subTool == ToolKind::PenConvert) subTool = ToolKind::PenSub;
    const bool oneOpenShape = open != nullptr && selectedShapes.count <= 1;
    // With several shapes selected, or none open, the hit record is narrowed: a hit in another
    // profile keeps only the object; a point on an unselected shape makes that shape and point the
    // only selection; a press inside an unselected shape drops the point hits and aims at the
    // profile's first selected shape.
    if (!oneOpenShape) {
        // The press counts on the first edited profile only.
        if (hitPointShape != nullptr && hitProfile != profile) {
            ObjectX* object = hitObject;
            clearHitRecord();
            hitObject = object;
        } else if (hitPointShape != nullptr && !hitPointShape->selected) {
            ProfileEditor(*hitProfile).clearSelection();
            hitPointShape->selected = 1;
            if (hitPoint != nullptr) hitPoint->selected = 1;
        } else if (hitShape != nullptr && !hitShape->selected) {
            hitPoint = hitAnchor = hitTwinAnchor = hitInHandle = hitOutHandle = nullptr;
            hitPointShape = nullptr;
            hitShape = outline->firstSelectedShape();
        }
    }

    // Forwards the press to Point Selection with the given modifiers and a reserved value of 0.
    auto pointSelect = [&](bool withShift, bool withCtrl, bool withAlt) {
        selectionToolEvent(event, ToolPhase::Press, ToolKind::PointSelect, withShift, 0, withCtrl,
                           withAlt);
    };
    switch (subTool) {
        case ToolKind::PenSub:
        case ToolKind::PenAuto: {
            // A press on an existing point other than the two ends, or on a selected shape, moves
            // points instead of adding one, and the tool switches to the Arrow so the drag goes to
            // Point Selection. A press on a different shape while one open shape is selected still
            // adds an anchor.
            const bool otherShape = oneOpenShape && hitShape != nullptr && hitShape != open;
            if (!otherShape && !atLast &&
                ((hitPoint != nullptr && !atFirst) ||
                 (hitPointShape != nullptr && hitPointShape->selected && !atFirst))) {
                pointSelect(shift, ctrl, alt);
                setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
                return;
            }
            // By default the anchor goes exactly at the press position in the scene.
            Vector2D at(pressScenePoint.x, pressScenePoint.y);
            if (hitPoint != nullptr) {
                // The press snaps to the point under it.
                at = Vector2D(hitPoint->x, hitPoint->y);
                pressScenePoint = Vector3D(at.x, at.y, 0);
            }
            bool added = false;
            // A press on the last anchor adds nothing; it only goes on to pull that anchor's
            // handles out.
            if (!atLast || atFirst) {
                recordEditUndo();
                // Set before the point is added, because the Convert step reads it when it shapes
                // the closing anchor.
                penAtFirstAnchor = atFirst;
                added = ProfileEditor(*profile).addPenPoint(at, false);
                // When the profile will not take the point, an empty selected shape is appended
                // and the point is tried again; if that also fails the shape is removed and the
                // press ends with a beep. The second recordEditUndo records nothing once the
                // gesture's step is taken.
                if (!added) {
                    clearEditSelection(false);
                    editedProfiles.append(profile);
                    CompositeCurve2 fresh;
                    fresh.selected = 1;
                    outline->shapes.append(fresh);
                    recordEditUndo();
                    if (!ProfileEditor(*profile).addPenPoint(at, false)) {
                        outline->shapes.remove(outline->shapes.count - 1);
                        beep();
                        return;
                    }
                }
            }
            // The lists are rebuilt and the hit test is repeated so that hitPoint refers to the
            // anchor just added; with no point there the press ends.
            profileEdited(profile);
            collectSelection();
            hitTestAt(pressPoint);
            if (hitPoint == nullptr) return;
            // Remembered for the drag, so Alt held at the press keeps the handles broken even if
            // it is let go.
            penBreakHandles = alt;
            // On the first anchor the Auto pen just goes to Point Selection, since its handles are
            // computed; the Bezier pen marks the path as closing, with Alt kept for the convert
            // step.
            if (atFirst) {
                if (subTool == ToolKind::PenAuto) {
                    pointSelect(shift, ctrl, alt);
                    setActiveTool(ToolKind::Pen, ToolKind::PointSelect);
                    return;
                }
                penClosing = true;
                penClosingAlt = alt;
            }
            // The recursive call runs with Shift and Ctrl off; it skips the prompt and the
            // new-object step because it is not a drawing sub-tool and a profile is already being
            // edited.
            if (subTool == ToolKind::PenSub) {
                // The new anchor's handles follow the drag.
                setActiveTool(ToolKind::Pen, ToolKind::PenConvert);
                penPress(event, ToolKind::PenConvert, false, false, alt);
            } else {
                pointSelect(false, false, false);
            }
            return;
        }
        case ToolKind::PenConvert: {
            // Auto-handle outlines have no handles to convert, so the press only selects, with
            // Ctrl held.
            if (hitPoint == nullptr) return;
            if (hitProfile != nullptr && hitProfile->inputProfile() != nullptr &&
                hitProfile->inputProfile()->autoHandle()) {
                pointSelect(false, true, false);
                return;
            }
            if (hitPoint->isHandle()) {
                // Alt breaks the pair: the handle becomes a corner's.
                pointSelect(shift, ctrl, true);
                return;
            }
            // Converting an anchor rebuilds its handles, so the hit test is repeated before the
            // out handle is looked up; the third argument is true while closing or on the first
            // anchor.
            recordEditUndo();
            InputProfile2* hitOutline = hitProfile->inputProfile();
            hitOutline->convertAnchor(hitAnchor, alt, penAtFirstAnchor || penClosing);
            hitTestAt(pressPoint);
            CurvePoint* handle = hitAnchor != nullptr
                                     ? hitOutline->findOutHandle(hitAnchor, hitTwinAnchor)
                                     : nullptr;
            // The out handle becomes the dragged point, and the collapse flag lets a release
            // without a drag make the anchor a corner again.
            if (handle != nullptr) {
                penCollapseHandles = true;
                hitPoint = handle;
                hitInHandle = hitOutline->findInHandle(hitAnchor, hitTwinAnchor);
                hitOutHandle = handle;
                pointSelect(false, ctrl, alt);
            }
            for (Profile* p : editedProfiles) profileEdited(p);
            return;
        }
        case ToolKind::PenAdd:
            // A press on a point only selects it. A press on a path splits it at the press
            // position inside the pick box, and the inserted anchor is hit again and selected.
            if (hitPoint != nullptr) {
                pointSelect(false, ctrl, alt);
            } else if (hitPointShape != nullptr && hitProfile != nullptr) {
                recordEditUndo();
                CurvePoint* inserted = nullptr;
                if (ProfileEditor(*hitProfile)
                        .splitOutlineInBox(pickPosition, pickBoxMin, pickBoxMax, false, false,
                                           &inserted)) {
                    profileEdited(hitProfile);
                    hitTestAt(pressPoint);
                    pointSelect(false, false, alt);
                }
            }
            return;
        case ToolKind::PenSubtract:
            // With no point under the cursor there is nothing to delete, so the press ends with a
            // beep.
            if (hitPoint == nullptr) {
                beep();
                return;
            }
            recordEditUndo();
            // The anchor is removed and its neighbours joined; movedFlag stops the release from
            // acting as a click on nothing.
            deletePoint(hitAnchor, true);
            hitPoint = nullptr;
            movedFlag = true;
            return;
        default:
            return;
    }
}

void VividSceneViewVector::penDrag(qvEvent& event, ToolKind subTool, bool shift, bool ctrl,
                                   bool alt) {
    // Drags go to Point Selection only when a point was hit at the press; otherwise the drag has
    // no effect.
    auto pointDrag = [&](bool s, bool c, bool a) {
        selectionToolEvent(event, ToolPhase::Drag, ToolKind::PointSelect, s, 0, c, a);
    };
    InputProfile2* outline = hitProfile != nullptr ? hitProfile->inputProfile() : nullptr;
    switch (subTool) {
        case ToolKind::PenSub:
            if (hitPoint != nullptr) pointDrag(shift, ctrl, alt);
            break;
        case ToolKind::PenAdd:
        case ToolKind::PointSelect:
            if (hitPoint != nullptr) pointDrag(shift, ctrl, alt);
            break;
        case ToolKind::PenConvert:
            if (hitPoint == nullptr) break;
            // On an auto-handle outline the drag is forced to Ctrl. For fixed and broken handles
            // the Alt held at the press, or held now, breaks the pair; other points use the
            // modifiers as they are.
            if (outline != nullptr && outline->autoHandle())
                pointDrag(false, true, false);
            else if (hitPoint->pType == kHandleFixed)
                pointDrag(shift, ctrl, penBreakHandles || alt);
            else if (hitPoint->pType == kHandleBroken)
                pointDrag(shift, ctrl, penBreakHandles || alt);
            else
                pointDrag(shift, ctrl, alt);
            break;
        case ToolKind::PenAuto:
            if (hitPoint != nullptr) pointDrag(shift, ctrl, alt);
            break;
        default:
            break;
    }
}

void VividSceneViewVector::penRelease(qvEvent& event, bool shift, bool ctrl, bool alt) {
    InputProfile2* outline = hitProfile != nullptr ? hitProfile->inputProfile() : nullptr;
    // The tolerance is five pixels in scene units: with a pixel size of 0.2, handles shorter than
    // 1.0 are collapsed into the anchor.
    if (penCollapseHandles && outline != nullptr && !outline->autoHandle() && hitPoint != nullptr) {
        // A click without a drag leaves a corner of straight segments.
        const CurvePointRef ref = outline->locate(hitPoint);
        if (ref.found())
            outline->shapes[ref.shape].collapseShortHandles(5.0 * settings().pixelSize);
        profileEdited(hitProfile);
    }
    // movedFlag is read before the state is reset, and the selection release is sent only after a
    // move with a point still hit.
    const bool moved = movedFlag;
    if (moved && hitPoint != nullptr)
        selectionToolEvent(event, ToolPhase::Release, ToolKind::PointSelect, shift, 0, ctrl, alt);
    // Every press starts with these flags off; penClosing is left as it is.
    penCollapseHandles = penBreakHandles = penAtFirstAnchor = false;
    if (!moved && hitPoint == nullptr) {
        // A click on nothing acts as a Point Selection click.
        setActiveTool(ToolKind::Arrow, ToolKind::PointSelect);
        // The event is replayed as a fresh press and release so that the Arrow tool handles the
        // click.
        qvEvent plain = event;
        onMouseDown(plain);
        onMouseUp(plain);
    } else {
        updateSelectionFrame(false);
    }
    invalidate();
}
