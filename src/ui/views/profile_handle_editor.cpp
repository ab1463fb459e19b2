/*
 * Edits the material bands along an extrusion profile's shapes, and the front and back face
 * materials, through presses and drags in an orthographic view. toPlane maps view pixels into the
 * profile plane, where the perimeter is shown mirrored and shifted and the hole is shown as is. In
 * mode 1, splitPick finds the nearest outline and either grabs an existing band boundary or places
 * a new split. In mode 2, facePick finds a band's material handle or a face handle. drag repeats
 * the pick and moves a held boundary live; finishDrag commits the split, boundary move or removal,
 * or material, and records at most one undo step per gesture.
 */
#include "ui/views/profile_handle_editor.h"

#include <cmath>

#include "core/box.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_geometry.h"
#include "extrusion/profiles/profile_property.h"
#include "geometry/composite_curve2.h"
#include "geometry/input_profile2.h"
#include "gl/gl_split_markers.h"
#include "render/scene/camera.h"
#include "scene/model/material_stack.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"

namespace {

// A copied shape measured afresh: the runs of a profile read from a file
// carry no lengths until they are edited, and the fractions at which
// splits are found and drawn are fractions of those lengths.
void measureRuns(CompositeCurve2& shape) {
    for (GrowArray<Curve2>* list : {&shape.runs, &shape.modifiedRuns, &shape.mirroredRuns})
        for (Curve2& run : *list) run.updateLength();
}

// Pixels within which a press grabs a split or a handle, and beyond which a
// point is off the profile.
constexpr double kGrabPixels = 5.0;
// Both are pixel counts. The code divides plane distances by scale_ or multiplies these by scale_,
// the plane units of one pixel.
constexpr double kOffProfilePixels = 30.0;

// A side's point in the plane of the view and back (the perimeter mapping is
// its own inverse).
Vector2D sidePoint(const Vector2D& planePoint, int side) {
    return side == 0 ? perimeterPointOf(planePoint) : planePoint;
}

double distance2D(const Vector2D& a, const Vector2D& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The direction of a curve from the normal its evaluation gives.
Vector2D directionOfNormal(const Vector2D& n) {
    // The normal turned a quarter turn: normal (0, 1) gives direction (1, 0).
    return Vector2D(n.y, -n.x);
}

}  // namespace

Vector2D perimeterPointOf(const Vector2D& planePoint) {
    // The mapping mirrors x about -16.5, so it is its own inverse. x 10 becomes -(10 + 33) = -43,
    // and -43 becomes 10; y is kept.
    return Vector2D(-(planePoint.x + 33.0), planePoint.y);
}

bool viewToProfilePoint(double x, double y, double width, double height, double* scale,
                        Vector2D* point, Camera* camera) {
    // No camera or an empty view gives no point, and the press then fails.
    if (!camera || width == 0.0 || height == 0.0) return false;
    const double w = camera->orthoWidth();
    double e1, e2, e3, e4;
    camera->orthoExtents(&e1, &e2, &e3, &e4);
    const Vector3D& target = camera->target();
    // x is scaled by the ortho width, offset by the first extent, multiplied by the aspect and
    // shifted by the target. y starts at the target plus the second extent and falls as the pixel
    // row grows. Example: an ortho width of 100 over 400 rows gives a scale of 0.25.
    point->x = (x / width * w + e1) * camera->aspect() + target.x;
    point->y = target.y + e2 - w * (y / height);
    *scale = w / height;
    return true;
}

ProfileHandleEditor::ProfileHandleEditor(Camera* camera, const ViewportRect& viewport) {
    setCamera(camera, viewport.left, viewport.right, viewport.bottom, viewport.top);
}

void ProfileHandleEditor::setCamera(Camera* camera, int left, int right, int bottom, int top) {
    editorCamera_ = camera;
    viewport_[0] = left;
    viewport_[1] = right;
    viewport_[2] = bottom;
    viewport_[3] = top;
    // The width and height come from the viewport edges; toPlane measures each press from the left
    // and top edges.
    viewWidth_ = static_cast<double>(right) - left;
    viewHeight_ = static_cast<double>(bottom) - top;
    // A new camera or viewport clears the picked shape.
    pickedShape = -1;
}

void ProfileHandleEditor::setEditMode(int mode) {
    // An out-of-range mode keeps the current one, but the gesture state is reset either way.
    if (mode >= 1 && mode <= 3) editMode_ = mode;
    fraction = -1.0;
    grabbedFraction = -1.0;
    pickedShape = -1;
    shape = -1;
    boundary = -1;
    dragKind = 0;
    // side 2 is neither perimeter (0) nor hole (1): sideProfile returns null for it.
    side = 2;
}

void ProfileHandleEditor::pickedHandle(int* index, int* kind, int* entry) const {
    *index = -1;
    *kind = 0;
    *entry = -1;
    if (!style_) return;
    // In mode 1, kind is 8 for the hole and 4 for the perimeter, and entry is the shape stored in
    // the split's property. In mode 2, face handles report index 0 and the handle number, and a
    // band handle reports like mode 1 with entry -1.
    if (editMode_ == 1 && pickedShape >= 0) {
        *index = pickedShape;
        *kind = side == 1 ? 8 : 4;
        const ProfilePropertyEntry* e = findSplit(side != 1, pickedShape);
        if (e) *entry = e->shape;
    } else if (editMode_ == 2) {
        if (faceHandle == 1 || faceHandle == 2) {
            *index = 0;
            *kind = faceHandle;
        } else if (faceHandle == 3) {
            *index = pickedShape;
            *kind = side == 1 ? 8 : 4;
        }
    }
}

int ProfileHandleEditor::splitCount() const {
    return style_ ? style_->partMaterials(true).count : 0;
}

void ProfileHandleEditor::setCurrentSplit(int n) {
    // An index outside 0 .. splitCount() - 1 leaves currentMaterial unchanged.
    if (n >= 0 && n < splitCount()) currentMaterial = n;
}

void ProfileHandleEditor::setSplitMaterial(int n, const char* name) {
    if (style_) style_->setPartMaterial(n, name, true);
}

void ProfileHandleEditor::resetSplitMaterial(int n) {
    setSplitMaterial(n, "defaultMtl");
}

const ProfilePropertyEntry* ProfileHandleEditor::findSplit(bool perimeter, int n) const {
    if (!style_) return nullptr;
    return perimeter ? style_->perimeterProperty(n) : style_->holeProperty(n);
}

double ProfileHandleEditor::faceHandleX() const {
    // These are plane x positions; facePick places both the front and the back face handle at this
    // x.
    return style_ && style_->isLongExtrusion() ? -32.5 : -16.5;
}

void ProfileHandleEditor::fillSplitMarkers(SplitMarkerEditor& out) const {
    // A snapshot of the gesture: the last pick's handle and tangent, and a fraction flagged only
    // when it is 0 or more. The drag mode is the face handle in mode 2 and 0 otherwise.
    out.style = style_;
    out.flags = flags;
    out.side = side;
    out.dragPoint = Vector2D(handleX, handleY);
    out.dragDirection = Vector2D(tangentX, tangentY);
    out.hasDragFraction = fraction >= 0.0;
    out.dragFraction = fraction;
    out.shapeIndex = shape;
    out.splitIndex = boundary;
    out.draggedMaterial = currentMaterial;
    out.dragMode = editMode_ == 2 ? faceHandle : 0;
    out.margin = flattenTolerance;
    out.verticalRange[0] = faceLow;
    out.verticalRange[1] = faceHigh;
}

// --- Loading ---------------------------------------------------------------

bool ProfileHandleEditor::hasSeparateHole() const {
    // A hole profile that is the perimeter itself is no separate hole, and the picks then skip
    // side 1.
    Profile* hole = style_ ? style_->holeProfile() : nullptr;
    return hole && hole != style_->perimeterProfile();
}

Profile* ProfileHandleEditor::sideProfile(int side) const {
    if (!style_) return nullptr;
    if (side == 0) return style_->perimeterProfile();
    if (side == 1) return style_->holeProfile();
    return nullptr;
}

ProfileGeometry* ProfileHandleEditor::flattened(int side) const {
    Profile* profile = sideProfile(side);
    return profile ? profile->flattenedOutline(false, false, true, flattenTolerance,
                                               defaultHardShadingAngle(), nullptr)
                   : nullptr;
}

bool ProfileHandleEditor::orientedShape(int side, int index, CompositeCurve2* out) const {
    Profile* profile = sideProfile(side);
    InputProfile2* input = profile ? profile->inputProfile() : nullptr;
    // The copy is measured and oriented bottom to top the same way loadCurves does, so fractions
    // from both agree.
    if (!input || index < 0 || index >= input->shapes.count) return false;
    *out = input->shapes[index];
    measureRuns(*out);
    out->orientBottomToTop();
    return true;
}

void ProfileHandleEditor::loadCurves(ObjectXStyle* style, bool fit) {
    // Loading the same style again does nothing: the camera is not refitted and the curves are not
    // rebuilt.
    if (style == style_) return;
    style_ = style;
    if (style_ && editorCamera_ && fit) fitCameraToProfile();
    perimeterCurves.clear();
    holeCurves.clear();
    if (!style_) return;
    for (int side = 0; side < 2; ++side) {
        Profile* profile = sideProfile(side);
        InputProfile2* input = profile ? profile->inputProfile() : nullptr;
        if (!input) continue;
        std::vector<ShapeCurve>& list = side == 0 ? perimeterCurves : holeCurves;
        for (int i = 0; i < input->shapes.count; ++i) {
            CompositeCurve2 shape = input->shapes[i];
            measureRuns(shape);
            shape.orientBottomToTop();
            ShapeCurve record;
            record.shape = i;
            // Each record keeps its shape index and the anchor fractions along the oriented shape.
            shape.appendAnchorFractions(record.joints);
            list.push_back(std::move(record));
        }
    }
}

void ProfileHandleEditor::fitCameraToProfile() {
    if (!editorCamera_ || !style_) return;
    Profile* perimeter = style_->perimeterProfile();
    Profile* hole = style_->holeProfile();
    // Both profiles must exist for a fit, even when only one has extent.
    if (!perimeter || !hole) return;
    const Box2D outer = perimeter->bounds2D();
    const Box2D inner = hole->bounds2D();
    if (outer.empty() && inner.empty()) return;
    Box2D both;
    if (!outer.empty()) {
        // The perimeter is shown mirrored and shifted: x -> -x - 33.
        both.extend(-outer.maxX - 33.0, outer.minY);
        both.extend(-outer.minX - 33.0, outer.maxY);
    }
    if (!inner.empty()) {
        both.extend(inner.minX, inner.minY);
        both.extend(inner.maxX, inner.maxY);
    }
    // The box is widened only in y, by 30 plane units above and below for a long extrusion and 15
    // otherwise. Its z range is 0.
    const double widen = style_->isLongExtrusion() ? 30.0 : 15.0;
    Box3D box(both.minX, both.maxX, both.minY - widen, both.maxY + widen, 0.0, 0.0);
    Vector3D corners[8];
    box.corners(corners);
    GrowArray<Vector3D> points(0, 8);
    for (const Vector3D& c : corners) points.append(c);
    // The camera orbits about the box's eight corners; with z 0 they coincide in pairs.
    editorCamera_->orbitAbout(box, points, 0.2, true);
}

// --- The gesture -----------------------------------------------------------

bool ProfileHandleEditor::toPlane(double x, double y, Vector2D* p) {
    // A custom mapping, when set, replaces the camera mapping. Either way a scale of 0 or less
    // fails the press, because later steps divide by scale_.
    if (planeMapping_) return planeMapping_(x, y, p, &scale_) && scale_ > 0.0;
    return viewToProfilePoint(x - viewport_[0], y - viewport_[3], viewWidth_, viewHeight_, &scale_,
                              p, editorCamera_) &&
           scale_ > 0.0;
}

bool ProfileHandleEditor::bandsOf(int side, int index, GrowArray<MaterialInterval>* bands) const {
    // A negative shape index, a missing entry or an entry with no intervals has no bands.
    const ProfilePropertyEntry* entry = index >= 0 ? findSplit(side != 1, index) : nullptr;
    if (!entry || entry->intervals.count == 0) return false;
    *bands = entry->intervals;
    return true;
}

void ProfileHandleEditor::writeBands(int side, int index,
                                     const GrowArray<MaterialInterval>& bands) {
    // While the hole tracks the perimeter's intervals, they are the hole's.
    if (side == 0 || style_->tracksProperties())
        style_->setPerimeterInterval(index, bands);
    else
        style_->setHoleInterval(index, bands);
}

void ProfileHandleEditor::recordUndoOnce(int mergeMode) {
    if (undoRecorded_ || !style_) return;
    // The step covers every extruded object of the scene plus the style. Without such a scene
    // nothing is recorded and the flag stays 0, so a later change tries again.
    auto* scene = dynamic_cast<SceneX*>(style_->scene());
    if (!scene) return;
    // The extruded objects, and the style whose bands or faces change.
    GrowArray<SceneMember*> extruded(0, 10);
    for (int i = 0; i < scene->objectCount(); ++i)
        if (auto* object = dynamic_cast<ObjectX*>(scene->objectAt(i))) extruded.append(object);
    extruded.append(style_);
    recordUndoForMembers(extruded, mergeMode);
    // Set once per gesture; mouseDown clears it, so each press records at most one step.
    undoRecorded_ = 1;
}

void ProfileHandleEditor::undoGesture() {
    if (!undoRecorded_ || !style_) return;
    // The scene steps back once and the flag clears, so a later change in the same gesture would
    // record again.
    if (auto* scene = dynamic_cast<SceneX*>(style_->scene())) undoLastStep(*scene);
    undoRecorded_ = 0;
}

void ProfileHandleEditor::mouseDown(double x, double y, bool shift) {
    pressX_ = x;
    pressY_ = y;
    shiftHeld_ = shift ? 1 : 0;
    pickedShape = -1;
    // Every press starts a fresh gesture: these fields clear before the mapping can fail.
    undoRecorded_ = 0;
    moved_ = 0;
    dragKind = 0;
    if (!style_) return;
    Vector2D p;
    if (!toPlane(x, y, &p)) return;
    fraction = -1.0;
    shape = -1;
    grabbedFraction = -1.0;
    boundary = -1;
    side = 2;
    if (editMode_ == 1) {
        // -2 means the drag has chosen no material yet; drag and finishDrag test for it.
        currentMaterial = -2;
        splitPick(p);
    } else if (editMode_ == 2) {
        // Flag 8 marks a face gesture and is cleared in finishDrag.
        flags |= 8;
        facePick(p);
    }
}

void ProfileHandleEditor::splitPick(const Vector2D& p) {
    Vector2D nearest;
    double best = 0.0;
    // While a boundary is held (dragKind 2), only its side and shape are searched. Otherwise every
    // loop of the perimeter, and of a separate hole, is searched and the nearest wins.
    if (dragKind == 2) {
        ProfileGeometry* g = flattened(side);
        Vector2D normal;
        const Vector2D q = sidePoint(p, side);
        // Losing the held loop clears flag 4 and the side.
        if (!g || g->nearestOnLoop(shape, q, nearest, normal) != 0) {
            flags &= ~4;
            side = 2;
            return;
        }
        best = distance2D(nearest, q);
    } else {
        int found = 0;
        for (int s = 0; s < 2; ++s) {
            if (s == 1 && !hasSeparateHole()) continue;
            ProfileGeometry* g = flattened(s);
            if (!g) continue;
            const Vector2D q = sidePoint(p, s);
            for (int loop = 0; loop < g->loopCount(); ++loop) {
                Vector2D at, normal;
                if (g->nearestOnLoop(loop, q, at, normal) != 0) continue;
                const double d = distance2D(at, q);
                // Ties keep the first loop found, perimeter before hole.
                if (!found || d < best) {
                    found = 1;
                    best = d;
                    nearest = at;
                    side = s;
                    shape = loop;
                }
            }
        }
        if (!found) {
            flags &= ~4;
            side = 2;
            return;
        }
    }
    flags |= 4;
    // best is in plane units, and dividing by scale_ gives pixels. Example: 12 at scale 0.25 is 48
    // pixels, beyond 30, so the handle follows the pointer with no fraction.
    if (best / scale_ > kOffProfilePixels) {
        fraction = -1.0;
        handleX = p.x;
        handleY = p.y;
        // Only a fresh press off the profile becomes a free drag pointing straight down. A held
        // drag keeps its kind and shape.
        if (dragKind == 0) {
            dragKind = 1;
            shape = -1;
            tangentX = 0.0;
            tangentY = -1.0;
            grabbedFraction = -1.0;
        }
        return;
    }
    CompositeCurve2 curve;
    if (!orientedShape(side, shape, &curve)) return;
    Vector2D handle = nearest, normal(0.0, 1.0);
    // With flag 1 and an anchor run within 5 pixels, the fraction snaps there and the handle sits
    // at the snapped point. Otherwise the fraction is the nearest one on the flattened loop, and
    // the handle and normal come from the curve at that fraction.
    auto placeOnShape = [&]() {
        double snapped = 0.0;
        Vector2D at = nearest;
        if ((flags & 1) && curve.nearestOnRuns(at, kGrabPixels * scale_, snapped)) {
            fraction = snapped;
            curve.pointAt(false, fraction, handle, normal);
            handle = at;
            return;
        }
        double f = 0.0;
        ProfileGeometry* g = flattened(side);
        if (g && g->nearestFractionOnLoop(shape, sidePoint(p, side), f) == 0) fraction = f;
        curve.pointAt(false, fraction, handle, normal);
    };
    if (dragKind == 1 || dragKind == 2) {
        placeOnShape();
    } else {
        // A fresh press near the profile first looks for an existing boundary within 5 pixels.
        // Boundaries are tested from band 1's start onward, so band 0's start is never grabbed.
        GrowArray<MaterialInterval> bands;
        bool grabbed = false;
        if (bandsOf(side, shape, &bands)) {
            for (int i = 1; i < bands.count && !grabbed; ++i) {
                Vector2D at, n;
                curve.pointAt(false, bands[i].start, at, n);
                if (distance2D(at, nearest) > kGrabPixels * scale_) continue;
                grabbed = true;
                dragKind = 2;
                // grabbedStart_ keeps the grab fraction. drag compares later fractions with it to
                // choose which neighbour's part to offer.
                grabbedStart_ = grabbedFraction = fraction = bands[i].start;
                boundary = i;
                flags &= ~4;
                handle = at;
                normal = n;
            }
        }
        if (!grabbed) {
            dragKind = 1;
            grabbedFraction = -1.0;
            placeOnShape();
        }
    }
    // The handle point and the tangent from the normal are stored for fillSplitMarkers.
    handleX = handle.x;
    handleY = handle.y;
    const Vector2D d = directionOfNormal(normal);
    tangentX = d.x;
    tangentY = d.y;
}

void ProfileHandleEditor::facePick(const Vector2D& p) {
    const double s = scale_;
    boundary = -1;
    // With no hit, the handle sits offset by -6.5 pixels in x and y from the pointer.
    handleX = p.x - 6.5 * s;
    handleY = p.y - 6.5 * s;
    shape = -1;
    faceHandle = 0;
    side = 2;
    for (int sd = 0; sd < 2; ++sd) {
        if (sd == 1 && !hasSeparateHole()) continue;
        Profile* profile = sideProfile(sd);
        InputProfile2* input = profile ? profile->inputProfile() : nullptr;
        if (!input) continue;
        const Vector2D q = sidePoint(p, sd);
        bool picked = false;
        for (int i = 0; i < input->shapes.count; ++i) {
            GrowArray<MaterialInterval> bands;
            CompositeCurve2 curve;
            if (!bandsOf(sd, i, &bands) || !orientedShape(sd, i, &curve)) continue;
            for (int k = 0; k < bands.count; ++k) {
                Vector2D at, n;
                // Each band's handle is 9.5 pixels back along the curve direction from the band's
                // midpoint, and 8 pixels lower in y. Example: at scale 0.5, midpoint (10, 20) with
                // direction (1, 0) gives (5.25, 16).
                curve.pointAt(false, bands[k].start + (bands[k].end - bands[k].start) / 2, at, n);
                const Vector2D d = directionOfNormal(n);
                const Vector2D handle(at.x - 9.5 * s * d.x, at.y - 9.5 * s * d.y - 8.0 * s);
                if (distance2D(handle, q) > kGrabPixels * s) continue;
                // A later band within reach replaces an earlier one, so the last hit on a side
                // wins. The hole is searched only when no perimeter band was hit.
                picked = true;
                handleX = handle.x;
                handleY = handle.y + 8.0 * s;
                shape = i;
                boundary = k;
                faceHandle = 3;
                side = sd;
            }
        }
        if (picked) return;
    }
    // With no band hit, the face handles at faceHandleX are tried: front 17.5 pixels below
    // faceLow, back 1.5 pixels above faceHigh. Front wins when both are in reach.
    const double x = faceHandleX();
    const Vector2D front(x, faceLow - 9.5 * s - 8.0 * s);
    const Vector2D back(x, faceHigh + 9.5 * s - 8.0 * s);
    const Vector2D* hit = nullptr;
    if (distance2D(front, p) < kGrabPixels * s) {
        hit = &front;
        faceHandle = 1;
    } else if (distance2D(back, p) < kGrabPixels * s) {
        hit = &back;
        faceHandle = 2;
    }
    if (!hit) return;
    // shape 0 marks a held face handle; finishDrag requires shape >= 0 before it gives a material.
    shape = 0;
    handleX = hit->x - 6.5 * s;
    handleY = hit->y + 8.0 * s - 6.5 * s;
}

bool ProfileHandleEditor::drag(double x, double y) {
    if (!style_) return false;
    Vector2D p;
    if (!toPlane(x, y, &p)) return false;
    // A mode 2 drag only repeats the face pick and returns false; materials are set at finishDrag.
    if (editMode_ == 2) {
        facePick(p);
        moved_ = 1;
        return false;
    }
    if (editMode_ != 1) return false;
    splitPick(p);
    GrowArray<MaterialInterval> bands;
    // A held boundary is moved live only when boundary is at least 1, so a band exists before it.
    if (dragKind == 2 && boundary >= 1 && bandsOf(side, shape, &bands) && boundary < bands.count) {
        currentMaterial = -2;
        const MaterialInterval& before = bands[boundary - 1];
        const MaterialInterval& after = bands[boundary];
        // Off the profile, nothing moves: after's part is offered when the boundary was last at a
        // larger fraction than its grab, and before's part otherwise.
        if (fraction < 0.0) {
            currentMaterial = grabbedFraction > grabbedStart_ ? after.part : before.part;
            flags |= 4;
        } else if (fraction > before.start && fraction < after.end) {
            GrowArray<MaterialInterval> edited;
            bandsOf(side, shape, &edited);
            ProfilePropertyEntry entry;
            entry.shape = shape;
            entry.intervals = edited;
            const int i = ProfileProperty::intervalEndingAt(entry, grabbedFraction);
            // No interval ending at that fraction ends this step without a change.
            if (i < 0) {
                moved_ = 1;
                return true;
            }
            double at = fraction;
            if (entry.canPlaceBoundary(i, at)) {
                // One undo step for the gesture, before its first change.
                recordUndoOnce(1);
                entry.moveBoundary(i, at, -1);
                writeBands(side, shape, entry.intervals);
                grabbedFraction = at;
                flags &= ~4;
            }
        } else {
            // Past either neighbour, the boundary stays; the part on the side of the new fraction
            // is offered instead.
            currentMaterial = fraction > grabbedStart_ ? after.part : before.part;
            flags |= 4;
        }
        // The change count rises on every step of a held-boundary drag, moved or not.
        style_->bumpChangeCount(1);
        pickedShape = shape;
    }
    moved_ = 1;
    return true;
}

bool ProfileHandleEditor::finishDrag() {
    pickedShape = -1;
    if (!style_) return false;
    ProfilePropertyEntry entry;
    entry.shape = shape;
    // The bands are read afresh from the style, so they include the moves made during the drag.
    const bool hasEntry = bandsOf(side, shape, &entry.intervals);
    if (editMode_ == 1 && hasEntry) {
        const int i = ProfileProperty::intervalEndingAt(entry, grabbedFraction);
        // A boundary released off the profile is removed: its interval merges with the next one.
        // The merged band takes the drag's chosen material, or keeps the interval's own part if
        // none was chosen.
        if (fraction < 0.0 && dragKind == 2) {
            if (i >= 0) {
                recordUndoOnce(1);
                const int part = currentMaterial >= 0 ? currentMaterial : entry.intervals[i].part;
                entry.mergeWithNext(i, 0);
                entry.intervals[i].part = part;
                writeBands(side, shape, entry.intervals);
                style_->bumpChangeCount(1);
                pickedShape = shape;
            }
        } else if (dragKind == 1) {
            double at = fraction;
            if (fraction >= 0.0 && entry.canPlaceBoundary(-1, at)) {
                recordUndoOnce(1);
                entry.splitAt(at);
                writeBands(side, shape, entry.intervals);
                style_->bumpChangeCount(1);
                pickedShape = shape;
            } else {
                undoGesture();
            }
        } else if (dragKind == 2) {
            // With a material chosen, the boundary moves to the final fraction and gives that
            // material. With none chosen (-2), the moves made during the drag stand.
            if (currentMaterial != -2 && i >= 0) {
                double at = fraction;
                if (entry.canPlaceBoundary(i, at)) {
                    recordUndoOnce(1);
                    entry.moveBoundary(i, at, currentMaterial);
                    writeBands(side, shape, entry.intervals);
                    style_->bumpChangeCount(1);
                    pickedShape = shape;
                } else {
                    undoGesture();
                }
            } else {
                pickedShape = shape;
            }
        }
    } else if (editMode_ == 2) {
        // A material index below 0 is no material: nothing is given.
        if (shape >= 0 && currentMaterial >= 0) {
            // Face handles set the style's front or back material index; a band handle sets that
            // band's part.
            if (faceHandle == 1 || faceHandle == 2) {
                recordUndoOnce(0);
                if (faceHandle == 1)
                    style_->setFrontMaterialIndex(currentMaterial);
                else
                    style_->setBackMaterialIndex(currentMaterial);
                style_->bumpChangeCount(0);
            } else if (faceHandle == 3 && hasEntry && boundary >= 0 &&
                       boundary < entry.intervals.count) {
                recordUndoOnce(0);
                entry.intervals[boundary].part = currentMaterial;
                writeBands(side, shape, entry.intervals);
                style_->bumpChangeCount(1);
                pickedShape = shape;
            }
        }
        flags &= ~8;
    }
    // Gesture flags 4, 8 and 16 clear on every finish that has a style.
    flags &= ~(4 | 8 | 16);
    return true;
}
