// CompositeCurve2: one 2D shape of a profile.
//
// A shape is an ordered list of runs that was drawn or read (CUSTOM), or that
// is generated from a parametric type (square, rectangle, rounded rectangle,
// circle, ellipse, polygon, star, plus, gear) with a centre, a size, a
// rotation and up to five parameters. Two derived run lists go with it: the
// runs with corner treatments applied (modifiedRuns) and the runs with their
// mirror image (mirroredRuns), both rebuilt when a flattening asks for them.
//
// Where the methods of CompositeCurve2 live:
//   composite_curve2.cpp          runs, points, bounds, transforms and keywords
//   composite_curve2_outline.cpp  outline preparation: cubics, automatic handles, corners,
//                                 mirroring, flattening
//   composite_curve2_shapes.cpp   parametric shape outlines and library profile builders
//   shape_editing.cpp             point editing: picking, pen, insert, convert, delete, join,
//                                 replace a section

#pragma once

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/curve2.h"

class Geo2Interface;

enum ShapeType : int {
    kShapeCustom = 0,
    kShapeSquare = 1,
    kShapeRect = 2,
    kShapeRoundRect = 3,
    kShapeCircle = 4,
    kShapeEllipse = 5,
    kShapePoly = 6,
    kShapeStar = 7,
    kShapePlus = 8,
    kShapeGear = 9,
};

// The word of a shape type ("CUSTOM" for a value outside the list), and the
// type of a word (CUSTOM for a word outside the list).
const char* shapeTypeWord(int type);
int shapeTypeFromWord(const char* word);

// The bit of CompositeCurve2::closed that marks a closed shape.
constexpr int kShapeClosed = 1;

class CompositeCurve2 : public CommandEnabler {
public:
    // The counts of the parametric types, taken from p0, are held to the
    // ranges their sliders offer when a shape is generated; the stored value
    // is kept as read.
    static constexpr int kMinPolySides = 3, kMaxPolySides = 18;
    static constexpr int kMinStarPoints = 3, kMaxStarPoints = 38;
    static constexpr int kMinGearTeeth = 2, kMaxGearTeeth = 37;

    CompositeCurve2();
    CompositeCurve2(const CompositeCurve2& other);
    CompositeCurve2& operator=(const CompositeCurve2& other) {
        assign(other);
        return *this;
    }
    // Moves keep every run and point at its address.
    CompositeCurve2(CompositeCurve2&& other) noexcept;
    CompositeCurve2& operator=(CompositeCurve2&& other) noexcept;
    ~CompositeCurve2() override;

    const char* className() const override { return "CompositeCurve2"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Copies every field and the three run lists.
    void assign(const CompositeCurve2& other);
    // Frees the runs and makes the shape CUSTOM; the derived lists stay.
    void clearRuns();

    // The runs that corner treatments apply to, and the runs shown.
    GrowArray<Curve2>& effectiveRuns() { return pointModification ? modifiedRuns : runs; }
    const GrowArray<Curve2>& effectiveRuns() const {
        return pointModification ? modifiedRuns : runs;
    }
    GrowArray<Curve2>& displayRuns() {
        return mirror && mirroredRuns.count > 0 ? mirroredRuns : effectiveRuns();
    }
    const GrowArray<Curve2>& displayRuns() const {
        return mirror && mirroredRuns.count > 0 ? mirroredRuns : effectiveRuns();
    }
    bool isClosed() const { return (closed & kShapeClosed) != 0; }

    // Parametric shapes.
    // Stores the parameters of the current type from slider values in 0..1;
    // -1 leaves a parameter unchanged.
    void setShapeParameters(double s0, double s1, double s2, double s3, double s4);
    // The slider values and labels of the current type's parameters, in the
    // order setShapeParameters takes them; -1 and null for unused ones.
    void shapeParameters(double values[5], const char* labels[5]) const;
    // Rebuilds the runs from the type, size, rotation and parameters.
    void generateShape();
    // A parametric shape becomes CUSTOM, keeping its runs.
    void makeCustom();

    // Recomputes the run flags and (for the shape's own runs) the closed
    // bit from where the runs' ends meet.
    void updateClosure(GrowArray<Curve2>* list = nullptr);

    // Queries.
    CurvePoint* firstAnchor();
    CurvePoint* lastAnchor();
    CurvePoint* lastPoint();
    bool hasLinearRun() const;
    bool hasSegment() const;
    // The handle before (after) a point given by either of two addresses,
    // when it ends (starts) a Bezier run of the list; null otherwise.
    CurvePoint* inHandleOf(const CurvePoint* a, const CurvePoint* b,
                           GrowArray<Curve2>* list = nullptr);
    CurvePoint* outHandleOf(const CurvePoint* a, const CurvePoint* b,
                            GrowArray<Curve2>* list = nullptr);
    // The point of the neighbouring run that meets a run's first or last
    // point (within 1e-6), wrapping around the list; null when none.
    CurvePoint* joinedPoint(const CurvePoint* point, GrowArray<Curve2>* list = nullptr);
    // The anchor before (after) the point at position, wrapping around the
    // list; null when none.
    CurvePoint* previousAnchor(const Vector2D& position, GrowArray<Curve2>* list = nullptr);
    CurvePoint* nextAnchor(const Vector2D& position, GrowArray<Curve2>* list = nullptr);
    // The point and normal at a fraction t of the shape's length.
    void pointAt(bool useMirror, double t, Vector2D& point, Vector2D& normal) const;
    // The shape as a function graph: y at x from the run that spans x.
    double yAtX(bool useMirror, double x, Vector2D& normal) const;
    // Finds the anchor within tolerance of point (which snaps to it) and its
    // length fraction along the shape; false when none.
    bool nearestOnRuns(Vector2D& point, double tolerance, double& fraction) const;
    void appendAnchorFractions(GrowArray<double>& out) const;
    bool equals(const CompositeCurve2& other) const;

    // Whole-shape operations.
    void translate(double dx, double dy);
    // Applies a placement: a parametric shape moves its centre, scales its
    // size, optionally adds (or negates) its rotation and is regenerated; a
    // CUSTOM shape transforms its points.
    void transform(const Matrix4x4& m, bool addRotation, bool flipRotation);
    void reverse(GrowArray<Curve2>* list = nullptr);
    void orientBottomToTop();
    void collapseShortHandles(double minLength);
    void clearSelection();
    void selectAllPoints(GrowArray<CurvePoint*>& list, bool on);
    // Removes from list every address of a point of this shape's runs.
    void dropListedPoints(GrowArray<CurvePoint*>& list) const;
    bool startAtBreak();
    bool splitAtGap(CompositeCurve2& other);
    bool dropDegenerateEnds();
    void cleanUpImported();
    void appendTranslatedRuns(const CompositeCurve2& other, double dx, double dy);
    void normalizeToUnitBox();

    // Builders of the library profiles; each replaces the runs by one run.
    void buildBulge(double a, double b);
    void buildLine(double a, double b, bool curved);
    void buildTriangle(double a, double b);

    // Outline preparation and flattening (profile flattening drives these).
    // Linear runs become cubic runs, one per segment.
    void convertToBezier();
    // Places every handle automatically from the anchors' tightness.
    bool autoSmooth();
    // Rebuilds modifiedRuns with the anchors' corner treatments applied.
    bool buildModifiedRuns();
    // Rebuilds mirroredRuns: the runs (or modified runs) and their mirror
    // image across x = 0, bridged into one outline when the shape is open.
    void buildMirroredRuns(bool useModified);
    // Appends the shape's loops to g with part number part + 1: runs are
    // flattened to a tolerance, and joins that turn by cornerAngle degrees or
    // more keep their point twice. 0, or -1 for a run of an unknown kind.
    int flatten(bool useMirror, double tolerance, double cornerAngle, int part,
                Geo2Interface& g) const;
    // The same with a fixed number of steps per run; with shareNormals the
    // smooth joins keep their point twice with one normal.
    int flattenBySteps(bool useMirror, int steps, double cornerAngle, bool shareNormals, int part,
                       Geo2Interface& g) const;

    // Point editing (shape_editing.cpp). Each operation that changes a
    // parametric shape's points makes the shape CUSTOM first, and every one
    // that adds or removes points or runs updates closure. Point addresses
    // handed out before such an edit are stale after it: lists of them are
    // rebuilt (collectDragPoints, selectAllPoints) from the points' selected
    // flags, which stay with the points.

    // Collects the points that a drag moves: every selected point (every
    // point of a selected parametric shape), in Bezier runs only the runs'
    // first anchors and the shape's very last point, each with the point
    // joined to it; the moving list also gets a CUSTOM shape's handles of
    // those points. True when any point qualified.
    bool collectDragPoints(GrowArray<CurvePoint*>& anchors, GrowArray<CurvePoint*>& moving);
    // The pen tool's click at position: starts, extends or closes the
    // outline (bezier: with cubic runs whose new handles sit on the clicked
    // points). Always true.
    bool addPoint(const Vector2D& position, bool closeSharp, bool bezier);
    // Splits the first run that passes within (high - low) / 2 of position;
    // point receives the new point (the right piece's first point when
    // returnRightStart, else the left piece's last). False when no run is
    // near.
    bool insertPointNear(const Vector2D& position, double low, double high, bool exact,
                         bool returnRightStart, CurvePoint** point, bool brokenHandles);
    // Replaces Linear run i by one cubic run per segment (a one-point run by
    // [p, p as handle]), handles on their anchors. Returns the new anchor at
    // exactly point's position when point is given, else null; null for a
    // run that is not Linear or an index out of range.
    CurvePoint* runToBezier(int i, const CurvePoint* point);
    // Deletes the points at position (within 1e-6) or, without a position,
    // the selected points (with invert, the unselected ones); Bezier runs
    // lose anchors only, with their handles. With reconnect the gaps left are
    // bridged. True when anything was deleted.
    bool deletePoints(const Vector2D* position, bool reconnect, bool invert);
    // Joins the open end of this shape to the start of other (other may be
    // this shape, which closes it). appended tells whether other's runs were
    // appended. False when either shape is closed or has no runs.
    bool joinWith(CompositeCurve2& other, const Vector2D& grab, bool sharp, bool* appended);

    int closed = 0;
    int shapeType = kShapeCustom;
    double shapeX = 0.0, shapeY = 0.0;
    double shapeWidth = 0.0, shapeHeight = 0.0;
    double params[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    uint8_t pointModification = 0;
    uint8_t mirror = 0;
    double rotAngle = 0.0;
    uint8_t selected = 0;
    GrowArray<Curve2> runs{0, 2};
    GrowArray<Curve2> modifiedRuns{0, 10};
    GrowArray<Curve2> mirroredRuns{0, 10};

private:
    int readBegin(CommandIO& io);
    int readClosed(CommandIO& io);
    int readEnd(CommandIO& io);
    int readShapeType(CommandIO& io);
    int readPointModification(CommandIO& io);
    int readMirror(CommandIO& io);
    template <double CompositeCurve2::*Field>
    int readDouble(CommandIO& io);
    template <int Index>
    int readParam(CommandIO& io);

    GrowArray<Curve2>& listOr(GrowArray<Curve2>* list) { return list ? *list : runs; }
    int flattenRuns(bool useMirror, bool bySteps, double tolerance, int steps, double cornerAngle,
                    bool shareNormals, int part, Geo2Interface& g) const;
};
