// The port chain of an extruded object, one chain per detail level: the
// face profile's flattened outline, the face outline (FacePort), the front
// and back caps (FrontBackGeometryPort), the full mesh with sides and bevels
// (GeometryPort), the object's dynamic geometry and per-level ports, and the
// element interpolation the software renderer queries (ElementInterpPort).
//
// The settings records carry what each step needs from the object and its
// style; ObjectX::pushSettings fills them and a port recomputes only when
// the settings it is handed differ from those it holds.
#pragma once

#include <memory>

#include "core/grow_array.h"
#include "core/vector.h"
#include "extrusion/objectx/object_x.h"
#include "geometry/packed_obj_db.h"
#include "geometry/poly_shape2.h"
#include "scene/model/fragment_planes.h"
#include "scene/model/object_ports.h"
#include "scene/model/output_port.h"

class ObjectX::FaceSettings : public Settings {
public:
    // The doubles by value and the four values after them; the placements
    // take no part.
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;

    double hardShadingAngle = 0.0;
    double tolerance = 1.5;
    double spikeAngle = 0.0;
    double pullBackDistance = 0.1;
    double frontFaceOffset = 0.0;
    int offsetRepairMode = 2;
    bool noodle = false;
    int steps = 1;
    bool reverseSweep = false;
    const GrowArray<ShapePlacement>* placements = nullptr;
};

class ObjectX::FrontBackGeometrySettings : public Settings {
public:
    // Only what the wanted caps depend on (see the .cpp).
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;

    bool meshingOn = false;
    Vector2D tileResolution{25, 25};
    int partFlags = 3;  // bit 0 front cap, bit 1 back cap
    bool backWanted = true;
    double depth = 8.0;
    int frontMaterialIndex = 0;
    int backMaterialIndex = 0;
    double backHalf = 0.5;
    double noodleBackZ = 0.0;
    double frontHalf = 0.5;
    double noodleFrontZ = 0.0;
    bool reverseSweep = false;
    double buildAngleStart = 0.0;
    double buildAngleEnd = 360.0;
    int buildAxis = 3;
    const GrowArray<ShapePlacement>* placements = nullptr;
};

class ObjectX::GeometrySettings : public Settings {
public:
    // Always true while either side has structureChanged; tile sizes are
    // compared within 0.000001.
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;

    bool structureChanged = false;
    Vector2D tileResolution{25, 25};
    double edgeMeshing = 10.0;
    bool meshingOn = false;
    int offsetRepairMode = 2;
    double hardShadingAngle = 0.0;
    int partFlags = 15;
    bool flat2D = false;
    bool backWanted = true;
    double depth = 8.0;
    double perimXScale = 1.0;
    double holeXScale = 1.0;
    int mitreMethod = 0;
    double tolerance = 1.5;
    int backEndCap = 2;
    double backEndCapSize = 50.0;
    double backEndCapAux = 0.0;
    int frontEndCap = 2;
    double frontEndCapSize = 50.0;
    double frontEndCapAux = 0.0;
    bool reverseSweep = false;
    bool closedShapes = true;
    int buildAxis = 3;
    double buildAngleStart = 0.0;
    double buildAngleEnd = 360.0;
    int frontMaterialIndex = 0;
    int backMaterialIndex = 0;
    const GrowArray<ShapePlacement>* placements = nullptr;
};

// A port of the chain that counts its computes (for the tests of the
// settings pushes and for profiling).
class ObjectX::ChainPort : public OutputPort {
public:
    ChainPort(const char* name, ObjectX* owner) : OutputPort(name, owner), object_(owner) {}
    int computeCount() const { return computeCount_; }

protected:
    ObjectX* object_;
    int computeCount_ = 0;
};

// The face outline: the oriented polygon sets of the face profile's loops.
class ObjectX::FacePort : public ChainPort {
public:
    FacePort(const char* name, ObjectX* owner) : ChainPort(name, owner) {}
    bool compute(const Settings* settings) override;
    void* output() override { return &loops_; }
    void releaseOutput() override { loops_.count = 0; }
    GrowArray<PolyShape2>& loops() { return loops_; }

    // Appends the loops of outline to face, each rotated to start at its
    // lowest (then leftmost) point, or at start when start >= 0; orients
    // them by nesting, grows them by the front face offset (at least 0.03
    // outwards) and pulls back spikes. Loops of 2 points or fewer are
    // skipped unless the style is a noodle. 0.
    static int buildFaceLoops(const FaceSettings& settings, const Geo2Interface& outline,
                              PolyShape2& face, int start, int* startOut);
    // Offsets every loop of face by distance (oriented by nesting first),
    // cleans coincident points, resolves overlaps and doubles every corner
    // sharper than the hard shading angle. 0.
    static int offsetFaceLoops(PolyShape2& face, double distance, double hardShadingAngle,
                               int repairMode);

    PortLink flattenedProfileInput{"FlattenedProfileInput", this};

private:
    GrowArray<PolyShape2> loops_{0, 10};
};

// The front and back caps.
class ObjectX::FrontBackGeometryPort : public ChainPort {
public:
    FrontBackGeometryPort(const char* name, ObjectX* owner) : ChainPort(name, owner) {}
    bool compute(const Settings* settings) override;
    void* output() override { return &mesh_; }
    void releaseOutput() override { mesh_.clear(); }
    PackedObjDB& mesh() { return mesh_; }
    // Lays the front set at +depth/2 and the back set at -depth/2 as the
    // settings ask. 0.
    int buildCaps(const FrontBackGeometrySettings& settings, PolyShape2& front, PolyShape2& back,
                  PackedObjDB& mesh);

    PortLink faceInput{"FaceInput", this};

private:
    PackedObjDB mesh_;
};

// One shape of a bevel profile ready for sweeping: per position how far
// the outline moves (x) and how deep the ring lies (y), the v of its ring
// and the material part of the side faces that end at it.
struct SweepShape {
    GrowArray<Vector2D> positions;
    GrowArray<double> v;
    GrowArray<int> parts;
};

// The caps with the sides and bevel rings.
class ObjectX::GeometryPort : public ChainPort {
public:
    GeometryPort(const char* name, ObjectX* owner) : ChainPort(name, owner) {}
    bool compute(const Settings* settings) override;
    void* output() override { return &mesh_; }
    void releaseOutput() override { mesh_.clear(); }
    PackedObjDB& mesh() { return mesh_; }

    // The bevel a style falls back to when the profile it names is missing.
    static constexpr const char* kFallbackBevelName = "Basic, Flat Sides";
    // Points the style's perimeter (and hole) bevel at the fallback bevel
    // when the sides that settings build need it and it is missing.
    void fallBackFromMissingBevels(const GeometrySettings& settings);
    // Appends the sides of every face loop swept along the style's bevel
    // profiles. Lathes and noodles make no sides here.
    bool buildSides(const GeometrySettings& settings, const GrowArray<PolyShape2>& faces);
    // Shape k of the perimeter (or hole) bevel profile as a sweep shape, in
    // the depth's units. 0, or -1 without that shape.
    int prepareSweepShape(const GeometrySettings& settings, bool perimeter, int k, double xScale,
                          bool lathe, SweepShape& out);
    // Joins the ring that starts at vertex previous to the ring that starts
    // at vertex current with faces of part. 0.
    static int emitRingFaces(const GrowArray<Vector2D>& ring, int part, int previous, int current,
                             PackedObjDB& mesh);
    // A lathe's generated end cap at the upper (end 0) or lower (end 1) end
    // of its silhouette: the face swept along a small cap profile, placed by
    // the end's centre, height and radius.
    void buildEndCap(const GeometrySettings& settings, const PolyShape2& face, int end,
                     const Vector3D& endPlace, double endRadius);

    PortLink flattenedHoleProfileInput{"FlattenedHoleProfileInput", this};
    PortLink flattenedPerimeterProfileInput{"FlattenedPerimeterProfileInput", this};
    PortLink faceInput{"FaceInput", this};
    PortLink frontBackGeometryInput{"FrontBackGeometryInput", this};

private:
    // The face centre a lathe's end caps are placed about (the face's
    // bounding-box centre, found whether or not sides are built).
    Vector2D latheCentre_;
    PackedObjDB mesh_;
};

// The rotation that stands a lathe on its build axis: (0, 90, 0) degrees
// for X (1), (-90, 0, 0) for Y (2), none for Z.
Matrix4x4 latheAxisMatrix(int buildAxis);

// What a renderer hit on the object is sampled from.
struct ObjectX::ElementInterpData {
    const ObjectX* object = nullptr;
    const PackedObjDB* mesh = nullptr;
    const GrowArray<Vector3F>* worldVertices = nullptr;
    const GrowArray<Vector3F>* worldNormals = nullptr;
    const GrowArray<Vector3F>* gradientsU = nullptr;
    const GrowArray<Vector3F>* gradientsV = nullptr;

    // The stack of element e: the style's part stacks (useStacks) or part
    // materials, the back side unless front is set or the back array is
    // empty; the entry of the element's part, or the first entry for an
    // element or part the array does not hold. Null without a style or
    // stacks.
    const MaterialStack* materialStackFor(int element, bool front, bool useStacks) const;
    // Fills sample for hit's triangle; -1 when the data cannot sample it.
    int query(SurfaceSample& hit, FragmentPlanes& sample) const;
};

class ObjectX::ElementInterpPort : public ChainPort {
public:
    ElementInterpPort(const char* name, ObjectX* owner) : ChainPort(name, owner) {}
    // The four inputs' values and the owner; fails when one has none.
    bool compute(const Settings* settings) override;
    void* output() override { return &data_; }

    PortLink geometryInput{"GeometryInput", this};
    PortLink worldVerticesInput{"WorldVerticesInput", this};
    PortLink worldNormalsInput{"WorldNormalsInput", this};
    PortLink gradientsInput{"GradientsInput", this};

private:
    ElementInterpData data_;
};

// Whether each pair of components, both rounded to single precision,
// differs by less than 0.000001.
bool vectorsCoincide(const Vector3D& a, const Vector3D& b);
