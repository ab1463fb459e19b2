// What the 2D drawing and bevel views do to a profile's outline: hit tests
// of shapes and points, rubber-band selection, the pen and the freehand
// stroke, splitting, deleting and cleaning up.
//
// Every operation works on the profile's outline in place. Hit tests run
// against the Preview2D flattened outline, whose loops carry their shape
// index plus one as part number. Operations
// that change the outline report it through Profile::outlineEdited, except
// where a comment says otherwise.
#pragma once

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/input_profile2.h"

class CompositeCurve2;
class Profile;
class Shape2DB;
struct CurvePoint;

// Whether segments P1-P2 and P3-P4 meet; out receives the meeting point.
// Collinear segments meet only where they overlap; out is then the end of
// the second segment with the smaller x.
bool intersectSegments(const Vector2D& p1, const Vector2D& p2, const Vector2D& p3,
                       const Vector2D& p4, Vector2D* out);

class ProfileEditor {
public:
    explicit ProfileEditor(Profile& profile) : profile_(profile) {}

    // Queries and selection.
    bool hasSelectedShape() const;
    // False when a shape is not selected or a point of a CUSTOM shape is
    // not; parametric shapes count by their shape flag.
    bool allPointsSelected() const;
    bool containsShape(const CompositeCurve2* shape) const;
    void clearSelection();
    bool selectAllPoints(GrowArray<CurvePoint*>& points, bool onlySelectedShapes);
    bool collectSelectedShapes(GrowArray<CurvePoint*>& points, GrowArray<CurvePoint*>& second,
                               GrowArray<CompositeCurve2*>& shapes);

    // Hit testing.
    // The first shape whose outline passes within tolerance of position;
    // fraction receives the length along the shape to the nearest point of
    // that segment over the shape's length (-1 when none).
    bool hitTestOutline(bool allowParametric, const Vector2D& position, double tolerance,
                        CompositeCurve2** shape, int* shapeIndex, double* fraction);
    bool shapesCrossingRect(bool allowParametric, const Vector2D& lower, const Vector2D& upper,
                            GrowArray<CompositeCurve2*>& shapes, GrowArray<int>& indexes,
                            double* fraction, bool firstOnly);
    bool firstShapeCrossingRect(bool allowParametric, const Vector2D& lower, const Vector2D& upper,
                                CompositeCurve2** shape, int* shapeIndex, double* fraction);
    // The innermost shape containing position (by the crossings of a ray
    // towards +x: an edge counts when one end lies above the ray and the
    // other on or below it, horizontal edges never), with the distance to
    // its nearest crossing; null (distance -1) when none contains it.
    CompositeCurve2* innermostShapeAt(const Vector2D& position, double* distance);
    // The first point inside the rectangle, selected shapes first, with its
    // anchor, the point joined to the anchor and the anchor's handles; else
    // the first shape crossing the rectangle.
    bool pickPoint(bool allowParametric, bool skipHandles, const Vector2D& lower,
                   const Vector2D& upper, CurvePoint** point, CurvePoint** anchor,
                   CurvePoint** joined, CurvePoint** inHandle, CurvePoint** outHandle,
                   CompositeCurve2** shape, bool skipSelected);

    // Editing.
    // Rubber-band selection; the index of the first shape with a selected
    // point, the index of a shape selected by crossing, or -1.
    int selectPointsInRect(GrowArray<Profile*>& profiles, GrowArray<CurvePoint*>& points,
                           const Vector2D& lower, const Vector2D& upper, bool select, bool extend);
    // Splits the first shape's run that passes through the box at the point
    // nearest position; newPoint receives the new anchor.
    bool splitOutlineInBox(const Vector2D& position, const Vector2D& lower, const Vector2D& upper,
                           bool exact, bool brokenHandles, CurvePoint** newPoint);
    bool splitOutlineNear(const Vector2D& position, double halfSize, bool exact, bool brokenHandles,
                          CurvePoint** newPoint);
    // A pen click: extends the first selected shape at its open end (false
    // when there is none or it is closed), or starts a selected shape on an
    // empty outline. The caller reports the edit.
    bool addPenPoint(const Vector2D& position, bool closeSharp);
    // A freehand stroke fitted to Bezier runs: a new closed shape when its
    // ends meet, an extension of an open shape it starts or ends at, a
    // section spliced between two anchors of a selected shape, or else a new
    // selected shape. Returns the shape that received it, or null. The
    // caller reports the edit.
    CompositeCurve2* addSketchStroke(const GrowArray<Vector2D>& stroke, double tolerance,
                                     double smoothing);
    bool joinEndPoints(const CurvePoint* a, const CurvePoint* b);
    // Deletes the listed points; shapes left without runs go. True when
    // anything changed.
    bool deletePoints(const GrowArray<CurvePoint*>& points, bool reconnect);
    // Removes the shape (not reported: the caller reports the edit).
    bool removeShape(const CompositeCurve2* shape);
    void transformOutline(const Matrix4x4& m, bool addRotation, bool flipRotation);
    void orientShapes();
    void setAutoHandle(bool on);

    // Clean-up; each reports the edit once when it changed anything.
    bool startShapesAtBreaks();
    bool dropDegenerateRuns();
    bool splitDisjointShapes();

private:
    // The profile's outline; an empty stand-in for a profile without one
    // (an animated sequence between profiles), so every operation finds
    // nothing to do.
    InputProfile2& outline() const;
    // The Preview2D flattened outline, or null.
    const Shape2DB* previewOutline() const;
    int shapeIndexOf(const CompositeCurve2* shape) const;

    Profile& profile_;
    mutable InputProfile2 empty_;
};
