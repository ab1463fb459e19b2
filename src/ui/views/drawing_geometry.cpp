/*
 * Free helpers for the drawing tools: snapping a drag to fixed directions, sliding a handle along
 * its ray, thinning freehand strokes, and duplicating selected shapes. Others gather selected
 * anchor points, move and turn text blocks, build matrices and hit-test the parts of a selection
 * frame. The functions share no state; zRotationAbout composes through matrixAfter, and
 * moveTextBlocks uses zRotationAbout for its turn.
 */
#include "ui/views/drawing_geometry.h"

#include <cmath>

#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "extrusion/profiles/profile_editing.h"
#include "geometry/composite_curve2.h"
#include "text/profile_t.h"
#include "text/text_block.h"
#include "text/text_char.h"
#include "text/text_members.h"

// With ratio 0 the point snaps to horizontal, vertical or 45 degrees by q = |dx/dy|. From ref
// (0,0), (10,3) gives (10,0), (3,10) gives (0,10) and (6,5) gives the diagonal (6,6). A zero dx or
// dy makes q 0 and returns pt as is.
Vector3D constrainDirection(const Vector2D& ref, const Vector3D& pt, double ratio) {
    const double dx = pt.x - ref.x, dy = pt.y - ref.y;
    const double k = ratio != 0.0 ? ratio : 1.0;
    const double dxk = k * dx;
    double q = ratio;
    if (ratio == 0.0) q = dy != 0.0 ? std::fabs(dxk / dy) : 0.0;
    if (q == 0.0) return pt;
    // A nonzero ratio puts the result on the line through ref along (-ratio, 1). With ratio 1 and
    // ref (0,0), (5,2) keeps dy and gives (-2,2), while (-5,2) takes the second branch and gives
    // (-5,5).
    if (ratio != 0.0) {
        if (-dy < dxk) return Vector3D(ref.x - ratio * dy, ref.y + dy, 0.0);
        return Vector3D(ref.x + dxk, ref.y - dxk / ratio, 0.0);
    }
    if (q >= 2.0) return Vector3D(pt.x, ref.y, 0.0);
    if (q < 0.5) return Vector3D(ref.x, pt.y, 0.0);
    // The diagonal: the longer of the two distances decides its length.
    if (std::fabs(dy) > std::fabs(dx))
        return Vector3D(ref.x + std::copysign(std::fabs(dy), dx), pt.y, 0.0);
    return Vector3D(pt.x, ref.y + (dy < 0.0 ? -std::fabs(dx) : std::fabs(dx)), 0.0);
}

qvPoint constrainDirectionPixels(const qvPoint& a, const qvPoint& b, double ratio) {
    Vector3D r = constrainDirection(Vector2D(a.x, a.y), Vector3D(b.x, b.y, 0.0), ratio);
    return qvPoint(static_cast<int32_t>(r.x), static_cast<int32_t>(r.y));
}

// Returns the point on the ray from a through b at the distance of c from a: a (0,0,0), b (2,0,0)
// and c (0,3,0) give (3,0,0).
Vector3D pointAlongRay(const Vector3D& a, const Vector3D& b, const Vector3D& c) {
    const Vector3D ray = b - a;
    const double rayLength = length3D(ray);
    // A handle dragged back onto its anchor gives no direction to keep.
    if (rayLength == 0.0) return a;
    const Vector3D toC = c - a;
    double d = length3D(toC);
    // A c behind a, or nearly on it, still gives a point just ahead of a, never one on the far
    // side.
    if (d < 0.0001 || dot3D(toC, ray) < 0.0) d = 0.0001;
    return a + ray * (d / rayLength);
}

void thinPolyline(GrowArray<Vector2D>& points, double tolerance, double smoothing) {
    if (points.count < 2) return;
    // A smoothing of 1 gives r = tolerance; a smoothing of 0 gives 21 times tolerance.
    const double r = tolerance * ((1.0 - smoothing) * 20.0 + 1.0);
    Vector2D kept = points[points.count - 1];
    // Walks backward from the second-last point, so a removal shifts only points already visited.
    // The first and last points always stay, and each point is measured against the nearest kept
    // point after it.
    for (int i = points.count - 2; i >= 1; --i) {
        const Vector2D d = points[i] - kept;
        if (std::sqrt(d.x * d.x + d.y * d.y) <= r)
            points.remove(i);
        else
            kept = points[i];
    }
}

void duplicateSelectedShapes(const GrowArray<Profile*>& profiles) {
    for (Profile* profile : profiles) {
        InputProfile2* outline = profile != nullptr ? profile->inputProfile() : nullptr;
        if (outline == nullptr) continue;
        // Counted before appending, so the new copies are not visited and copied again; the copies
        // lose their selection while the originals keep it.
        const int present = outline->shapes.count;
        for (int i = 0; i < present; ++i) {
            if (!outline->shapes[i].selected) continue;
            CompositeCurve2 copy(outline->shapes[i]);
            copy.clearSelection();
            outline->shapes.append(std::move(copy));
        }
    }
}

bool sameParametricType(const GrowArray<CompositeCurve2*>& shapes) {
    // An empty list or a custom first shape gives false; otherwise every shape must share the
    // first one's type.
    if (shapes.count == 0 || shapes[0]->shapeType == kShapeCustom) return false;
    for (const CompositeCurve2* shape : shapes)
        if (shape->shapeType != shapes[0]->shapeType) return false;
    return true;
}

void copySelectedPoints(const GrowArray<Profile*>& profiles, GrowArray<CurvePoint>& out) {
    out.count = 0;
    GrowArray<CurvePoint*> anchors(0, 10), withHandles(0, 10);
    GrowArray<CompositeCurve2*> shapes(0, 10);
    for (Profile* profile : profiles) {
        if (profile == nullptr) continue;
        // Reset for each profile so no anchor is appended twice; handles are skipped, and anchor
        // points are copied by value.
        anchors.count = 0;
        ProfileEditor(*profile).collectSelectedShapes(anchors, withHandles, shapes);
        for (const CurvePoint* point : anchors)
            if (!point->isHandle()) out.append(*point);
    }
}

bool boxesOverlap(const Box3D& a, const Box3D& b) {
    // Bounds are inclusive, so boxes that only touch count as overlapping.
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY &&
           a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

void moveTextBlocks(const GrowArray<NameHandle>& members, const Vector3D& from, const Vector3D& to,
                    const Vector3D& centre, bool move, bool turn) {
    const Vector3D d(to.x - from.x, to.y - from.y, to.z - from.z);
    for (const NameHandle& handle : members) {
        auto* member = static_cast<SceneMember*>(handle.member());
        TextBlock* block = nullptr;
        if (member == nullptr || !member->isSelected() || !isTextCharacterObject(member, &block) ||
            block == nullptr)
            continue;
        auto* face = static_cast<ProfileT*>(static_cast<ObjectX*>(member)->faceProfile());
        // Only the member whose face profile has charIndex 0 acts for its block.
        if (face == nullptr || face->charIndex() != 0) continue;
        const InputProfile2* outline = face->inputProfile();
        const double angle = outline != nullptr ? outline->rotAngle : 0.0;
        Vector3D p(block->Origin[0], block->Origin[1], block->Origin[2]);
        // The origin turns in XY about centre by the change since the stored outlineAngle, which
        // is then updated, so repeated calls turn only by any new change.
        if (turn) {
            Vector3D q;
            transformPoint(
                q, zRotationAbout(angle - block->outlineAngle, Vector2D(centre.x, centre.y)),
                Vector3D(p.x, p.y, 0.0));
            p = Vector3D(q.x, q.y, p.z);
        }
        // The block and its characters move once, and only with a move.
        if (move) {
            p = Vector3D(p.x + d.x, p.y + d.y, p.z + d.z);
            for (int i = 0; i < block->charCount(); ++i) {
                TextChar* c = block->charAt(i);
                c->profileOffset[0] += d.x;
                c->profileOffset[1] += d.y;
                c->profileOffset[2] += d.z;
            }
        }
        block->Origin[0] = p.x;
        block->Origin[1] = p.y;
        block->Origin[2] = p.z;
        if (turn) block->outlineAngle = angle;
    }
}

Matrix4x4 matrixAfter(const Matrix4x4& a, const Matrix4x4& b) {
    // Storage is row-vector order: p b a applies b first.
    Matrix4x4 out;
    multiplyMatrices(out, b, a);
    return out;
}

// Moves centre to the origin, rotates about Z, then moves back; by matrixAfter's order the
// innermost translation applies first.
Matrix4x4 zRotationAbout(double degrees, const Vector2D& centre) {
    Matrix4x4 rotation;
    setIdentity(rotation);
    rotation.setEulerRotation(0.0, 0.0, degrees, "xyz");
    return matrixAfter(
        translationMatrix(Vector3D(centre.x, centre.y, 0.0)),
        matrixAfter(rotation, translationMatrix(Vector3D(-centre.x, -centre.y, 0.0))));
}

double nudgeStep(bool bigStep, bool smallStep) {
    double step = 1.0;
    if (bigStep) step *= 10.0;
    if (smallStep) step *= 0.1;
    return step;
}

namespace {

double axisLength(const Matrix4x4& m, int axis) {
    return length3D(m.getAxis(axis));
}

Vector2D through(const Matrix4x4& m, double x, double y) {
    Vector3D out;
    transformPoint(out, m, Vector3D(x, y, 0.0));
    return Vector2D(out.x, out.y);
}

Vector2D middle(const Vector2D& a, const Vector2D& b) {
    return Vector2D((a.x + b.x) / 2, (a.y + b.y) / 2);
}

}  // namespace

// Tests run in priority order: handles near the pick in screen space, the pivot near the press,
// the inside of the box in frame-local space, a strip above the top edge, and then the rotate
// knob.
int framePartAt(const FrameShape& frame, const Vector2D& pick, const Vector2D& press,
                Vector2D* handleOffset) {
    const double px = frame.pixelSize;
    const double tol = kFrameHandleTolerance * px;
    const Box3D& box = frame.box;
    if (handleOffset != nullptr) *handleOffset = Vector2D(0, 0);

    Matrix4x4 inverse = frame.matrix;
    // A nonzero result from invert() falls back to the identity, so the local tests then use the
    // pick as it is.
    if (inverse.invert() != 0) inverse = identityMatrix();
    Vector3D m;
    transformPoint(m, inverse, Vector3D(pick.x, pick.y, 0.0));
    // Axis lengths convert pixel distances into local units; a zero axis gives a zero factor
    // instead of a division by zero.
    const double sx = axisLength(frame.matrix, 0), sy = axisLength(frame.matrix, 1);
    const double sxInv = sx != 0.0 ? 1.0 / sx : 0.0, syInv = sy != 0.0 ? 1.0 / sy : 0.0;

    const double width = box.maxX - box.minX, height = box.maxY - box.minY;
    // Handles exist only for a box with width and height. Corners come before edge midpoints, so a
    // corner wins where both are in reach, and handleOffset gets the truncated distance from the
    // handle's centre.
    if (width > 0.00001 && height > 0.00001) {
        const Vector2D tl = through(frame.matrix, box.minX, box.maxY);
        const Vector2D tr = through(frame.matrix, box.maxX, box.maxY);
        const Vector2D bl = through(frame.matrix, box.minX, box.minY);
        const Vector2D br = through(frame.matrix, box.maxX, box.minY);
        const struct {
            int part;
            Vector2D at;
        } handles[] = {{kFrameTopLeft, tl},           {kFrameTopRight, tr},
                       {kFrameBottomLeft, bl},        {kFrameBottomRight, br},
                       {kFrameTop, middle(tl, tr)},   {kFrameLeft, middle(tl, bl)},
                       {kFrameRight, middle(tr, br)}, {kFrameBottom, middle(bl, br)}};
        for (const auto& h : handles) {
            if (std::fabs(pick.x - h.at.x) <= tol && std::fabs(pick.y - h.at.y) <= tol) {
                if (handleOffset != nullptr)
                    *handleOffset =
                        Vector2D(std::trunc(pick.x - h.at.x), std::trunc(pick.y - h.at.y));
                return h.part;
            }
        }
    }
    // The pivot is tested against press, not pick, with twice the tolerance.
    if (std::fabs(press.x - frame.pivot.x) <= 2 * tol &&
        std::fabs(press.y - frame.pivot.y) <= 2 * tol)
        return kFramePivot;
    if (m.x >= box.minX && m.x <= box.maxX && m.y >= box.minY && m.y <= box.maxY) return kFrameMove;
    const double c = (box.minX + box.maxX) / 2, top = box.maxY;
    if (std::fabs(m.x - c) <= 17 * px * sxInv && m.y >= top && m.y <= top + 8.5 * px * syInv)
        return kFrameMove;
    // The knob is a circle of radius sqrt(17) times tol, centred 7.5 pixels above the top middle;
    // the vertical offset is scaled back into pixels by sy.
    const double knobY = (m.y - top) * sy - 7.5 * px;
    if ((m.x - c) * (m.x - c) + knobY * knobY <= 17 * tol * tol) return kFrameRotate;
    return kFrameNone;
}

Box3D selectionFrameBox(const Box3D& bounds) {
    Box3D box = bounds;
    // A non-empty box with neither width nor height becomes a cube 4 units wide around its centre,
    // so a point at (5,5,0) gives 3..7, 3..7, -2..2 and framePartAt gets a box with area.
    if (!box.empty() && box.maxX - box.minX == 0.0 && box.maxY - box.minY == 0.0) {
        const Vector3D c = box.center();
        box = Box3D(c.x - 2, c.x + 2, c.y - 2, c.y + 2, c.z - 2, c.z + 2);
    }
    return box;
}
