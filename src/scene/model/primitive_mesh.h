// The meshes of parametric primitives.
//
// The PreviewPrimitive and RenderPrimitive ports of an ObjectP build the
// mesh of a sphere, plane, box, cylinder, cone, torus or pyramid from a
// PrimitiveSettings value, at the segment count of their level, with texture
// coordinates, normals and a material part on every face group. The mesh is
// centred on the object's origin with y up. Vertices are appended without
// merging and each grid is indexed arithmetically.
#pragma once

#include <memory>

#include "scene/model/object_p.h"
#include "scene/model/output_port.h"

class ObjectP::PrimitiveSettings : public Settings {
public:
    // True when force is set on either side or any value differs.
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;

    int type = kPrimitiveSphere;
    double primVal1 = 0.0;
    double primVal2 = 0.0;
    double primVal3 = 0.0;
    // n: the level's smoothness truncated, 1 to kMaxPrimitiveSegments.
    int segments = 1;
    // A plane's column and row counts; 0 uses n.
    int columns = 0;
    int rows = 0;
    // Mirror the v texture coordinate.
    bool flipV = false;
    int meshType = 0;
    bool faceOn[6] = {true, true, true, true, true, true};
    double hardShadingAngle = -1.0;
    // The shape changed: rebuild even when the values are the same.
    bool force = false;
};

class ObjectP::PrimitivePort : public OutputPort {
public:
    PrimitivePort(const char* name, ObjectP* owner);
    ~PrimitivePort() override;
    // Rebuilds the mesh, maps its texture coordinates through the owner's
    // materials and, for a hard shading angle of 0 or more, rebuilds its
    // normals. Always succeeds.
    bool compute(const Settings* settings) override;
    void* output() override { return &mesh_; }
    void releaseOutput() override {
        mesh_.clear();
        markDirty();
    }
    PackedObjDB& mesh() { return mesh_; }

private:
    ObjectP* object_;
    PackedObjDB mesh_;
};

// Clears mesh and builds the vertices and faces of the primitive (the
// geometry step of the port, without mapping or normal rebuilding). Types
// without geometry (disk, nulls) leave it empty; any other unknown type
// builds a sphere.
void buildPrimitiveMesh(const ObjectP::PrimitiveSettings& settings, PackedObjDB& mesh);
