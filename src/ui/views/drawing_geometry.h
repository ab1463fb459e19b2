// Geometry of the drawing view and its tools, as plain functions: the
// direction constraint of Shift-drags, keeping a handle on its line,
// thinning a freehand stroke, duplicating and comparing selected shapes,
// copying the selected anchors for change detection, box overlap, and the
// arithmetic of the selection frame (its handle tolerances, which part of
// it lies under a point, the box of a selection and the nudge steps).
#pragma once

#include "core/box.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/name_table.h"
#include "core/vector.h"
#include "geometry/curve2.h"
#include "toolkit/point.h"

class CompositeCurve2;
class Profile;

// The size of the frame's and the outlines' handles in pixels; the renderer
// draws them with the same unit.
constexpr double kDrawingHandleSize = 3.0;
// Half the pick box of points and paths, in pixels (3.2).
constexpr double kPickHalfSize = (kDrawingHandleSize + 1) * 0.8;
// How near a frame handle a press must land, in pixels (4).
constexpr double kFrameHandleTolerance = kDrawingHandleSize + 1;
// The reach of a shape-parameter handle, in pixels (5.25).
constexpr double kParameterHandleRadius = kDrawingHandleSize * 1.75;

// The parts of the selection frame, as the hit test reports them. Top is
// the side of largest y: scene y grows upward.
enum FramePart : int {
    kFrameNone = 0,
    kFrameTopLeft = 1,
    kFrameTopRight = 2,
    kFrameBottomLeft = 3,
    kFrameBottomRight = 4,
    kFrameTop = 5,
    kFrameRight = 6,
    kFrameLeft = 7,
    kFrameBottom = 8,
    kFrameMove = 9,
    kFramePivot = 10,
    kFrameRotate = 11,
    kFramePanelTitle = 12,
    kFrameParameter1 = 13,
    kFrameParameter4 = 16,
    kFramePanelToggle = 17,
    kFramePanelBody = 18,
};

// Snaps a drag from ref to pt. ratio 0 snaps to horizontal, vertical or
// 45 degrees; any other ratio keeps the result on the line through ref of
// slope -1/ratio. A drag that needs no snapping comes back unchanged.
Vector3D constrainDirection(const Vector2D& ref, const Vector3D& pt, double ratio);
// The same in view pixels, the result truncated to whole pixels.
qvPoint constrainDirectionPixels(const qvPoint& a, const qvPoint& b, double ratio);

// The point on the ray from a through b at the distance of c from a (at
// least 0.0001, and 0.0001 when c lies behind a). With b equal to a the ray
// has no direction and the result is a.
Vector3D pointAlongRay(const Vector3D& a, const Vector3D& b, const Vector3D& c);

// Thins a freehand stroke in place: from the second-last point down to the
// second, a point within r = tolerance x ((1 - smoothing) x 20 + 1) of the
// last kept point after it is removed. The two ends always stay.
void thinPolyline(GrowArray<Vector2D>& points, double tolerance, double smoothing);

// Appends to each profile's outline an unselected copy of every shape that
// was selected when the call began; the originals stay selected.
void duplicateSelectedShapes(const GrowArray<Profile*>& profiles);

// Whether shapes is not empty and all its shapes are parametric of the
// first one's shape type.
bool sameParametricType(const GrowArray<CompositeCurve2*>& shapes);

// Copies of the selected anchors of the profiles, profile after profile.
void copySelectedPoints(const GrowArray<Profile*>& profiles, GrowArray<CurvePoint>& out);

// Whether the closed ranges of a and b overlap on all three axes.
bool boxesOverlap(const Box3D& a, const Box3D& b);

// Moves the text blocks of the selected first characters among members
// with a drag from from to to: with turn the block's position turns about
// centre by the angle its character's outline turned since the block last
// followed it; with move the position and every character's offset move by
// to - from.
void moveTextBlocks(const GrowArray<NameHandle>& members, const Vector3D& from, const Vector3D& to,
                    const Vector3D& centre, bool move, bool turn);

// "a after b": the matrix that applies b first and then a (column vectors).
Matrix4x4 matrixAfter(const Matrix4x4& a, const Matrix4x4& b);
// A rotation by degrees about the z axis through centre.
Matrix4x4 zRotationAbout(double degrees, const Vector2D& centre);

// The scene step of an arrow key: 1, 10 with bigStep, 0.1 with smallStep,
// and 1 with both.
double nudgeStep(bool bigStep, bool smallStep);

// The selection frame as the hit test sees it: its matrix (frame space to
// scene units), the box in frame space, the pivot at the press and the
// scene units of one pixel.
struct FrameShape {
    Matrix4x4 matrix = identityMatrix();
    Box3D box;
    Vector3D pivot;
    double pixelSize = 1.0;
};

// The frame part (1 to 11) at pick, or 0: the handles within 4 pixels, the
// pivot within 8 pixels of press, the box and the move tab above it, the
// rotation knob. handleOffset receives the pick's offset from a hit handle
// in whole scene units, (0, 0) otherwise.
int framePartAt(const FrameShape& frame, const Vector2D& pick, const Vector2D& press,
                Vector2D* handleOffset);

// The frame box around bounds (x, y): a box with no extent in x and y
// grows to its centre +- 2 (a lone anchor gets a 4 by 4 frame).
Box3D selectionFrameBox(const Box3D& bounds);
