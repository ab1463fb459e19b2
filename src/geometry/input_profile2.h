// InputProfile2: the editable 2D outline of a profile or a font glyph.
//
// A list of shapes with profile-wide switches for automatic handles, corner
// treatments (point modification) and mirroring. Every read ends with the
// Bezier normalisation: quadratic runs become cubics and each handle is
// typed smooth or corner from the geometry. Flattening appends each shape's
// loops to a Geo2Interface with the part numbers 1, 2, 3 ... in shape order.
//
// Where the methods of InputProfile2 live:
//   input_profile2.cpp  shapes, switches, bounds and keywords
//   shape_editing.cpp   point editing shared with CompositeCurve2

#pragma once

#include <cstdint>

#include "core/command_enabler.h"
#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/composite_curve2.h"

class Geo2Interface;

// Where a point of a profile sits: shape, run and point index. Unlike an
// address, it can be checked against the profile (InputProfile2::pointAt).
struct CurvePointRef {
    int shape = -1;
    int run = -1;
    int index = -1;
    bool found() const { return shape >= 0; }
};

class InputProfile2 : public CommandEnabler {
public:
    // The largest OBJ file that the "infileObj" keyword reads.
    static constexpr long kMaxOutlineFileBytes = 1L << 20;

    InputProfile2();
    InputProfile2(const InputProfile2& other);
    InputProfile2& operator=(const InputProfile2& other) {
        assign(other);
        return *this;
    }
    ~InputProfile2() override;
    // The sample outline: one shape of two nested squares, (0, 0) to
    // (0.9, 0.9) and (0.1, 0.1) to (0.8, 0.8).
    static InputProfile2 sample();

    const char* className() const override { return "InputProfile2"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    bool autoHandle() const { return autoHandle_ != 0; }
    bool pointModification() const { return pointModification_ != 0; }
    bool mirror() const { return mirror_ != 0; }
    void setAutoHandle(bool on) { autoHandle_ = on; }
    void setPointModification(bool on) { pointModification_ = on; }
    void setMirror(bool on) { mirror_ = on; }

    void assign(const InputProfile2& other);
    bool equals(const InputProfile2& other) const;
    // Empties every shape and the shape list.
    void clear();

    void translate(double dx, double dy);
    void transform(const Matrix4x4& m, bool addRotation, bool flipRotation);
    // Scale every run's points (parametric data is not touched).
    void scale(double sx, double sy);
    void scaleUniform(double s) { scale(s, s); }
    void scaleAbout(double sx, double sy, const Vector2D& centre);
    void makeCustom();
    // Appends a shape holding offset copies of the runs of each of other's
    // shapes.
    void appendTranslatedShapes(const InputProfile2& other, double dx, double dy);
    void orientBottomToTop();
    // Reverses every shape when the first open shape runs downwards above
    // the x axis, then snaps to the frame.
    void orientOpenShapes();
    // Points on x = 0 near y = 0 or y = 100 move onto those frame points.
    // Each run's length is measured again; with lengthsCurrent (the caller
    // knows every run's length matches its points) only the runs whose
    // points moved are measured again.
    void snapToFrame(bool lengthsCurrent = false);
    // The first and last anchors of every open shape, the lower of each pair
    // in lower. -1 when the first shape has no run of two points or more.
    int collectOpenEnds(GrowArray<CurvePoint*>& lower, GrowArray<CurvePoint*>& upper);
    CurvePoint* lastPointOfLastShape();

    // Quadratics become cubics, handles are typed from the geometry and
    // closure is recomputed.
    void normalizeBezierRuns();
    bool applyAutoHandles();
    // Turns point modification on for the profile and its drawn shapes when
    // an anchor of a drawn shape has a corner type and a radius above 0, and
    // off when none has; answers whether it is on.
    bool markCornerModifications();
    // Rebuild the derived run lists of every shape when the profile's switch
    // asks for them; true when any shape built corner-treated runs.
    bool updateModifiedShapes();
    void updateMirroredShapes();
    void refreshOutline();

    // Appends the loops of every shape to g. 0, or the first error.
    int flatten(bool applyModifications, bool applyMirror, double tolerance, double cornerAngle,
                Geo2Interface& g);
    int flattenBySteps(bool applyModifications, bool applyMirror, int steps, double cornerAngle,
                       bool shareNormals, Geo2Interface& g);

    // Point editing (shape_editing.cpp). Operations that take point
    // addresses look them up in the profile first and answer false or null
    // for an address that is not one of its points (a stale one, say);
    // addresses they hand out stay valid until the next edit that adds or
    // removes points or runs.

    // Where the point is in the profile; not found for any other address.
    CurvePointRef locate(const CurvePoint* point) const;
    // The point at ref, or null when ref lies outside the profile.
    CurvePoint* pointAt(const CurvePointRef& ref);

    // The first point (over the shapes, or only the selected ones, then runs
    // and points in order) within tolerance of position in x and in y, an
    // anchor when anchorsOnly; failing that, with nearestFallback, the
    // nearest such point other than exclude. shapeIndex receives its shape,
    // -1 when none.
    CurvePoint* findPoint(const Vector2D& position, double tolerance, bool selectedOnly,
                          bool anchorsOnly, bool nearestFallback, const CurvePoint* exclude,
                          int* shapeIndex);
    CurvePoint* findInHandle(const CurvePoint* a, const CurvePoint* b);
    CurvePoint* findOutHandle(const CurvePoint* a, const CurvePoint* b);
    CurvePoint* joinedPoint(const CurvePoint* point);
    CurvePoint* previousAnchor(const Vector2D& position);
    CurvePoint* nextAnchor(const Vector2D& position);
    CompositeCurve2* firstSelectedShape();
    // Whether shape i is selected, and in isParametric whether it is
    // parametric; false and false for an index out of range.
    bool shapeSelection(int i, bool* isParametric) const;
    // Sets the point-modification switches of the profile and of every
    // CUSTOM shape that has an anchor with a corner treatment; the derived
    // corner runs are dropped. Returns the profile's switch.
    bool detectPointModifications();
    // Selects the end anchor of every open shape, the shape, and the point
    // joined to that anchor.
    void selectOpenEnds();
    // Gives the anchor handles (HANDLE_BROKEN when broken, else HANDLE_FIXED),
    // converting a Linear run to cubic runs first. Returns the anchor's new
    // address, or null when point is not an anchor of the profile.
    CurvePoint* giveAnchorHandles(const CurvePoint* point, bool broken, bool keepPositions);
    // The pen's conversion: giveAnchorHandles, and the last anchor of an open
    // shape also gets its out-handle run, the handle lying on the anchor.
    // closing keeps the handles' positions. The anchor's new address, or null.
    CurvePoint* convertAnchor(const CurvePoint* anchor, bool broken, bool closing);
    // Joins two open ends (a shape's first or last point): from the end of
    // a's shape to the start of b's shape, with a connecting run when they
    // lie more than 1 apart; b's shape merges into a's. False when a or b is
    // not an open end.
    bool joinOpenEnds(const CurvePoint* a, const CurvePoint* b);
    // Replaces the section of the last selected shape from anchor a to
    // anchor b (found by position) by the replacement's runs. Returns the
    // edited shape, or null.
    CompositeCurve2* replaceSection(const CompositeCurve2& replacement, const CurvePoint* a,
                                    const CurvePoint* b);

    double rotAngle = 0.0;
    Vector2D originalOffset;
    GrowArray<CompositeCurve2> shapes{0, 2};

private:
    int readBegin(CommandIO& io);
    int readEnd(CommandIO& io);
    int readAutoHandle(CommandIO& io);
    int readPointModification(CommandIO& io);
    int readMirror(CommandIO& io);
    int readRotAngle(CommandIO& io);
    int readOriginalOffset(CommandIO& io);
    int readObjFile(CommandIO& io);
    int readIllustratorFile(CommandIO& io);

    uint8_t autoHandle_ = 0;
    uint8_t pointModification_ = 0;
    uint8_t mirror_ = 0;
};

// Reads the faces of an OBJ file as shapes of profile, one closed Linear run
// through the (x, y) of each element's positions and back to the first. Only a regular file of at
// most InputProfile2::kMaxOutlineFileBytes is read. 0, or -1 with a reason.
int appendObjOutlines(InputProfile2& profile, const char* path, const char** reason);
