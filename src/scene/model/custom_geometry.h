// Custom geometry and the per-element interpolation data of ObjectP.
//
// A custom ObjectP carries a mesh that no parameter can rebuild (imported,
// converted or stored). The CustomGeometry port keeps that mesh and prepares
// it in place (texture coordinates, material mapping, normals); the
// texture coordinates it had when first pushed are saved, and object files
// always store those.
//
// For the software renderer, the element-interpolation ports gather a
// level's mesh with its world vertices, world normals and texture gradients;
// Object::elementMaterialQuery turns one hit on one triangle into a
// FragmentPlanes record from them.
#pragma once

#include <memory>

#include "scene/model/object_p.h"
#include "scene/model/object_ports.h"
#include "scene/model/output_port.h"

class ObjectP::CustomGeometrySettings : public Settings {
public:
    // True when force is set on either side or the angles differ.
    bool differs(const Settings& other) const override;
    std::unique_ptr<Settings> clone() const override;
    bool copyFrom(const Settings& other) override;

    // Set when the object has saved texture coordinates.
    bool force = false;
    double hardShadingAngle = -1.0;
};

class ObjectP::CustomGeometryPort : public OutputPort {
public:
    CustomGeometryPort(const char* name, ObjectP* owner);
    ~CustomGeometryPort() override;
    // Prepares the stored mesh in place. Always succeeds.
    bool compute(const Settings* settings) override;
    void* output() override { return &mesh_; }
    void releaseOutput() override {
        mesh_.clear();
        markDirty();
    }
    Settings* settingsRoom() override { return &settingsRoom_; }
    PackedObjDB& mesh() { return mesh_; }

private:
    ObjectP* object_;
    PackedObjDB mesh_;
    CustomGeometrySettings settingsRoom_;
};

struct ObjectP::ElementInterpData {
    const ObjectP* object = nullptr;
    const PackedObjDB* mesh = nullptr;
    const GrowArray<Vector3F>* worldVertices = nullptr;
    const GrowArray<Vector3F>* worldNormals = nullptr;
    // The first and second tangent of every texture coordinate.
    const GrowArray<Vector3F>* gradientsU = nullptr;
    const GrowArray<Vector3F>* gradientsV = nullptr;
};

class ObjectP::ElementInterpPort : public OutputPort {
public:
    ElementInterpPort(const char* name, ObjectP* owner);
    ~ElementInterpPort() override;
    // The four inputs' values and the owner; fails when one has none.
    bool compute(const Settings* settings) override;
    void* output() override { return &data_; }

    PortLink geometryInput{"GeometryInput", this};
    PortLink worldVerticesInput{"WorldVerticesInput", this};
    PortLink worldNormalsInput{"WorldNormalsInput", this};
    PortLink gradientsInput{"GradientsInput", this};

private:
    ObjectP* object_;
    ElementInterpData data_;
};
