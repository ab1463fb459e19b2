/*
 * Prepares ObjectP's custom mesh and its per-hit samples. CustomGeometryPort::compute works on the
 * stored mesh in place: saved texture coordinates, material mapping, normals when an angle is set,
 * then the spring-lattice fit. evaluateWorldGeometry gives an ElementInterpPort the world matrix
 * and caches the evaluated ElementInterpData; elementMaterialQuery reads that cache, so a query
 * before any evaluation gives -1.
 */
#include "scene/model/custom_geometry.h"

#include <cmath>

#include "geometry/sort_utils.h"
#include "scene/model/fragment_planes.h"
#include "scene/model/material_stack.h"
#include "scene/model/spring_lattice.h"
#include "scene/model/surface_sample.h"

namespace {}  // namespace

// --- CustomGeometrySettings and port ---

bool ObjectP::CustomGeometrySettings::differs(const Settings& other) const {
    const auto& o = static_cast<const CustomGeometrySettings&>(other);
    // A set force flag on either side always reports a difference, so such settings always cause a
    // recompute; otherwise only the hard-shading angle counts.
    return force || o.force || hardShadingAngle != o.hardShadingAngle;
}

std::unique_ptr<Settings> ObjectP::CustomGeometrySettings::clone() const {
    return std::make_unique<CustomGeometrySettings>(*this);
}

bool ObjectP::CustomGeometrySettings::copyFrom(const Settings& other) {
    *this = static_cast<const CustomGeometrySettings&>(other);
    return true;
}

ObjectP::CustomGeometryPort::CustomGeometryPort(const char* name, ObjectP* owner)
    : OutputPort(name, owner), object_(owner) {}
ObjectP::CustomGeometryPort::~CustomGeometryPort() = default;

bool ObjectP::CustomGeometryPort::compute(const Settings* settings) {
    mesh_.setFlags(PackedObjDB::kHasTexCoords | PackedObjDB::kHasNormals);
    const GrowArray<TexCoord2F>& saved = object_->savedTexCoords();
    // Saved coordinates are applied only when their count equals the vertex count; otherwise the
    // mesh keeps the coordinates it has.
    if (saved.count == mesh_.vertices().count)
        for (int i = 0; i < saved.count; ++i) mesh_.setVertexTexCoord(i, saved[i].u, saved[i].v);
    object_->applyMaterialMapping(mesh_);
    // With no settings the angle is -1, and a negative angle skips buildNormals, leaving the
    // normals the mesh already holds.
    double angle = settings != nullptr
                       ? static_cast<const CustomGeometrySettings*>(settings)->hardShadingAngle
                       : -1.0;
    if (angle >= 0) mesh_.buildNormals(angle);
    if (object_->springLattice() != nullptr && mesh_.vertices().count > 0)
        object_->springLattice()->fitToGeometry(mesh_);
    // The shape flag is cleared only after everything that depends on the mesh has run, the
    // lattice fit included.
    object_->clearChangeFlags(kChangeShape);
    return true;
}

// --- ElementInterpPort ---

ObjectP::ElementInterpPort::ElementInterpPort(const char* name, ObjectP* owner)
    : OutputPort(name, owner), object_(owner) {}
ObjectP::ElementInterpPort::~ElementInterpPort() = default;

bool ObjectP::ElementInterpPort::compute(const Settings*) {
    void* mesh = geometryInput.sourceValue();
    void* vertices = worldVerticesInput.sourceValue();
    void* normals = worldNormalsInput.sourceValue();
    void* gradients = gradientsInput.sourceValue();
    // The gradients are taken from the source port itself, because both its U and V arrays are
    // needed; a source that is not a GradientsPort fails the compute.
    auto* gradientsPort = dynamic_cast<Object::GradientsPort*>(gradientsInput.sourcePort());
    if (mesh == nullptr || vertices == nullptr || normals == nullptr || gradients == nullptr ||
        gradientsPort == nullptr)
        return false;
    data_.object = object_;
    data_.mesh = static_cast<const PackedObjDB*>(mesh);
    data_.worldVertices = static_cast<const GrowArray<Vector3F>*>(vertices);
    data_.worldNormals = static_cast<const GrowArray<Vector3F>*>(normals);
    data_.gradientsU = &gradientsPort->uGradients();
    data_.gradientsV = &gradientsPort->vGradients();
    return true;
}

// --- ObjectP: world geometry and samples ---

void* ObjectP::evaluateWorldGeometry(DetailLevel level) {
    WorldCoordinateSettings world;
    world.matrix = worldMatrix();
    world.hardShadingAngle = hardShadingAngle();
    // The settings go to the port of the level that effectiveLevel gives, which may differ from
    // the level asked for.
    ElementInterpPort* port = elementInterpPort(effectiveLevel(level));
    port->worldVerticesInput.setSettings(world);
    port->worldNormalsInput.setSettings(world);
    // The cached pointer is the port's output, which elementMaterialQuery reads on later calls.
    elementInterpData_ = static_cast<const ElementInterpData*>(port->evaluate());
    return const_cast<ElementInterpData*>(elementInterpData_);
}

int ObjectP::elementMaterialQuery(SurfaceSample& hit, FragmentPlanes& sample) const {
    const ElementInterpData* data = elementInterpData_;
    if (data == nullptr || data->worldVertices == nullptr || data->mesh == nullptr) return -1;
    TriangleSource source;
    source.mesh = data->mesh;
    source.worldVertices = data->worldVertices;
    source.worldNormals = data->worldNormals;
    source.gradientsU = data->gradientsU;
    source.gradientsV = data->gradientsV;
    // A hit the data does not hold (another frame's element or triangle)
    // has no sample.
    int c[3];
    if (!triangleCorners(source, hit.element, hit.triangle, c)) return -1;

    // A back-facing hit uses the back stacks only when the object has some; otherwise it falls
    // back to the front stacks.
    const bool back = hit.backFacing && backStacks_.count > 0;
    const GrowArray<MaterialStack>& stacks = back ? backStacks_ : frontStacks_;
    // elementPart takes a front-facing flag, hence the negation.
    int part = elementPart(hit.element, !hit.backFacing, DetailLevel::Render);
    sample.materialStack = nullptr;
    // A part outside the stack list leaves materialStack null, yet the sample is still filled and
    // 0 returned.
    if (part >= 0 && part < stacks.count) {
        sample.materialStack = &stacks[part];
        stacks[part].collectTextureNeeds(hit);
    }
    sample.flags = static_cast<int32_t>(hit.needs);
    sample.object = this;
    fillTrianglePlanes(source, c, hit.needs, hit.backFacing, sample);
    return 0;
}

// --- Saved and spherical texture coordinates ---

void ObjectP::applySavedTexCoords(GrowArray<TexCoord2F>* list, bool capture) {
    PackedObjDB& mesh = customMesh();
    const int n = mesh.vertices().count;
    // When no coordinates were saved, or their count does not match the mesh, nothing happens, not
    // even the capture.
    if (savedTexCoords_.count == 0 || savedTexCoords_.count != n) return;
    if (list != nullptr && capture) {
        list->count = 0;
        for (const PackedVertex& v : mesh.vertices()) list->append(TexCoord2F{v.u, v.v});
    }
    // Without capture, a list of exactly n entries replaces the saved coordinates as the source.
    // Example: n = 4 with a 4-entry list gives the list's coordinates; a 3-entry list falls back
    // to the saved ones.
    const bool fromList = list != nullptr && !capture && list->count == n;
    const GrowArray<TexCoord2F>& source = fromList ? *list : savedTexCoords_;
    for (int i = 0; i < n; ++i) mesh.setVertexTexCoord(i, source[i].u, source[i].v);
}

void ObjectP::assignSphericalTexCoords() {
    PackedObjDB& mesh = customMesh();
    // A mesh that already has texture coordinates keeps them.
    if (mesh.flags() & PackedObjDB::kHasTexCoords) return;
    for (int i = 0; i < mesh.vertices().count; ++i) {
        Vector3F p;
        normalize3F(p, mesh.vertices()[i].positionF());
        Vector3F h(p.x, 0, p.z);
        float length = 0;
        Vector3F unit;
        normalize3F(unit, h, &length);
        if (length != 0) h = unit;
        // u comes from the angle of the vertex direction around the y axis, and v = (1 + p.y) / 2.
        // Example: direction (1, 0, 0) gives z = 0, a = 0.25, u = 0.75, v = 0.5; direction (0, 1,
        // 0) has a zero projection, so h stays zero, a = 0.25, u = 0.25 (x is not positive) and v
        // = 1.
        double z = h.z > 1.0f ? 1.0 : (h.z < -1.0f ? -1.0 : h.z);
        double a = std::acos(z) / 3.1415927 / 2;
        double u = p.x > 0 ? 0.5 + a : 0.5 - a;
        double v = 1 - (1 - p.y) * 0.5;
        mesh.setVertexTexCoord(i, static_cast<float>(u), static_cast<float>(v));
    }
    mesh.setFlags(mesh.flags() | PackedObjDB::kHasTexCoords);
    // A new stamp for the port, which is also rebuilt on its next use.
    customPort_->touch();
    customPort_->markDirty();
}
