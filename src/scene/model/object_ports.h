// The output ports of every object.
//
// The concrete class builds a level's source mesh in ports of its own;
// Object::ObjectDynPort turns it into the dynamic geometry (displacement,
// warps, spring lattice, rebuilt normals); the five ports of each level read
// that through their input "GeometryInput": the box (BoundsPort), what the
// views and the renderer draw (DisplayGeometryPort), float positions and
// normals carried by a matrix (WorldVertexPort, WorldNormalPort) and the
// texture-space gradients for bump mapping (GradientsPort).
//
// Every compute first takes its input: an unconnected input, or one that
// yields no geometry, makes the compute fail and leaves the output as it
// was.
#pragma once

#include <memory>

#include "core/grow_array.h"
#include "core/matrix4x4.h"
#include "core/vector.h"
#include "geometry/edge_table.h"
#include "geometry/packed_obj_db.h"
#include "scene/model/object.h"
#include "scene/model/output_port.h"

// The world placement that world vertices and normals are computed for.
class Object::WorldCoordinateSettings : public Settings {
public:
    WorldCoordinateSettings() { setIdentity(matrix); }
    // True when the angles differ or the matrices are not exactly equal.
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;

    Matrix4x4 matrix;
    double hardShadingAngle = 0.0;
};

// What the dynamic-geometry step applies to the source mesh.
class Object::ObjectDynSettings : public Settings {
public:
    ObjectDynSettings() { setIdentity(warpFrameMatrix); }
    // True when either side has a displacement image (a displaced object is
    // rebuilt at every request), when the lattices or their change values
    // differ, when the warp lists differ or, with warps, when the warp
    // frames differ.
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;
    bool copyFrom(const Settings& other) override;

    // With an empty source, the source is refilled from the last result.
    bool keepWhenEmpty = false;
    std::shared_ptr<const SampledImage> displacementImage;
    std::shared_ptr<SpringLattice> springLattice;
    Matrix4x4 warpFrameMatrix;
    GrowArray<WarpInstance> warps{0, 10};
    int latticeStamp = 0;
};

// The steps of the display geometry.
enum DisplayStep : int {
    kDisplayCartoon = 0x01,    // cartoon coordinates on the port's own geometry
    kDisplayDice = 0x02,       // the port's own geometry is a diced copy of the input
    kDisplayOutlines = 0x04,   // outline edges per tag
    kDisplayEdgeTable = 0x08,  // the edge table of the input
    kDisplaySort = 0x10,       // the elements sorted by distance
    kDisplayRecompute = 0x40,  // recompute once
};

// What the drawing code asks of the display geometry.
class Object::DisplayGeometrySettings : public Settings {
public:
    DisplayGeometrySettings() { setIdentity(viewMatrix); }
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;

    int flags = 0;
    Vector3D eyeDirection;
    Matrix4x4 viewMatrix;
    Vector3D diceSpacing;
    Vector3D sortPoint;
    // Indexed like the input's packed vertices, for the edge-table step.
    GrowArray<Vector3D> edgeTablePositions{0, 10};
};

// One directed edge of an outline: two packed-vertex indices.
struct OutlineEdge {
    int from = 0;
    int to = 0;
};

// The display-geometry port's own geometry: a packed mesh with the outline
// edges of every tag and an edge table.
class DisplayGeometry : public PackedObjDB {
public:
    // The boundary edges of the tag's region, each directed as in its
    // element; null for a tag without outline.
    const GrowArray<OutlineEdge>* outlineEdges(int tag) const;
    int outlineTagCount() const { return outlines_.count; }
    // Rebuilds the outline lists from the faces of mesh whose tag is not -1.
    void buildOutlines(const PackedObjDB& mesh);
    void clearOutlines() { outlines_.count = 0; }
    EdgeTable& edgeTable() { return edgeTable_; }
    const EdgeTable& edgeTable() const { return edgeTable_; }

private:
    GrowArray<GrowArray<OutlineEdge>> outlines_;
    EdgeTable edgeTable_{0};
};

class Object::BoundsPort : public OutputPort {
public:
    BoundsPort(const char* name, Object* owner);
    ~BoundsPort() override;
    // The box of the input's positions; the point box at the origin when
    // it has none.
    bool compute(const Settings* settings) override;
    void* output() override { return &box_; }
    const Box3D& box() const { return box_; }

    PortLink input{"GeometryInput", this};

private:
    Box3D box_;
};

class Object::WorldVertexPort : public OutputPort {
public:
    WorldVertexPort(const char* name, Object* owner);
    ~WorldVertexPort() override;
    // The input's positions carried by the settings' matrix, as floats.
    bool compute(const Settings* settings) override;
    void* output() override { return &vertices_; }
    void releaseOutput() override {
        vertices_.freeStorage();
        markDirty();
    }

    PortLink input{"GeometryInput", this};

private:
    GrowArray<Vector3F> vertices_{0, 10};
};

class Object::WorldNormalPort : public OutputPort {
public:
    WorldNormalPort(const char* name, Object* owner);
    ~WorldNormalPort() override;
    // The input's normals multiplied by the transpose of the inverse of the
    // settings' matrix, as floats, not renormalised.
    bool compute(const Settings* settings) override;
    void* output() override { return &normals_; }
    void releaseOutput() override {
        normals_.freeStorage();
        markDirty();
    }

    PortLink input{"GeometryInput", this};

private:
    GrowArray<Vector3F> normals_{0, 10};
};

class Object::GradientsPort : public OutputPort {
public:
    GradientsPort(const char* name, Object* owner);
    ~GradientsPort() override;
    // Per texture coordinate, the normalised sums of the u and v gradients
    // of the fan triangles that use it.
    bool compute(const Settings* settings) override;
    // The u gradients; the v gradients follow through vGradients.
    void* output() override { return &uGradients_; }
    void releaseOutput() override;
    const GrowArray<Vector3F>& uGradients() const { return uGradients_; }
    const GrowArray<Vector3F>& vGradients() const { return vGradients_; }

    PortLink input{"GeometryInput", this};

private:
    GrowArray<Vector3F> uGradients_{0, 10};
    GrowArray<Vector3F> vGradients_{0, 10};
};

class Object::DisplayGeometryPort : public OutputPort {
public:
    DisplayGeometryPort(const char* name, Object* owner);
    ~DisplayGeometryPort() override;
    // The input itself when no step is asked for, else the port's own
    // geometry after the steps.
    bool compute(const Settings* settings) override;
    // The PackedObjDB to draw.
    void* output() override { return result_; }
    void releaseOutput() override;
    DisplayGeometry& ownGeometry() { return own_; }

    PortLink input{"GeometryInput", this};

private:
    Object* object_;
    DisplayGeometry own_;
    PackedObjDB* result_ = nullptr;
};

class Object::ObjectDynPort : public OutputPort {
public:
    ObjectDynPort(const char* name, Object* owner);
    ~ObjectDynPort() override;
    // The source mesh after displacement, warps and the lattice, with its
    // normals rebuilt when anything moved.
    bool compute(const Settings* settings) override;
    void* output() override { return &own_; }
    void releaseOutput() override {}
    Settings* settingsRoom() override { return &settingsRoom_; }
    PackedObjDB& mesh() { return own_; }

    PortLink input{"GeometryInput", this};

private:
    Object* object_;
    PackedObjDB own_;
    ObjectDynSettings settingsRoom_;
};

// The object's fifteen ports, members in the order they are built (and so
// entered in the port table); they go in reverse order, as members do. Each
// array holds the levels Preview2D, Preview, Render in that order.
struct Object::PortBlock {
    explicit PortBlock(Object* owner);

    BoundsPort bounds[kDetailLevelCount];
    DisplayGeometryPort display[kDetailLevelCount];
    WorldVertexPort vertices[kDetailLevelCount];
    WorldNormalPort normals[kDetailLevelCount];
    GradientsPort gradients[kDetailLevelCount];
};

// The gradients of u and of v over a triangle: the vectors g in the
// triangle's plane with g.(p1 - p0) = t1 - t0 and g.(p2 - p0) = t2 - t0.
// False for a degenerate triangle.
bool textureGradients(const Vector3D p[3], const Vector3D t[3], Vector3D* gradientU,
                      Vector3D* gradientV);
