// The port chain of ObjectX: building, linking and pushing settings, the
// level-dependent Object operations and the renderer's element queries.
#include <cmath>
#include <string>

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_ports.h"
#include "extrusion/profiles/level_slots.h"
#include "extrusion/profiles/profile.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_ports.h"
#include "scene/model/surface_sample.h"

namespace {

// Builds the name a port is published and linked under: the name of the detail level at slot in
// kLevelsInPortOrder followed by role. buildPorts and linkPorts both go through it, so a port and
// the links that find it always agree on the name.
std::string portName(int slot, const char* role) {
    return std::string(detailLevelName(kLevelsInPortOrder[slot])) + role;
}

// Tolerance and steps of a smoothness s: 10 / s (10 when s <= 0), and the
// larger of s and 1, truncated.
double toleranceOf(double s) {
    // For example, s = 4 gives 2.5 and s = 0.5 gives 20, so a smoother setting gives a finer
    // tolerance.
    return s > 0.0 ? 10.0 / s : 10.0;
}

int stepsOf(double s) {
    // Written as a negated test so that a NaN smoothness also falls to 1 step; for example, 3.7
    // gives 3.
    if (!(s >= 1.0)) return 1;
    // Clamps before the cast, because converting a double beyond the int range is undefined.
    if (s >= 2147483647.0) return 2147483647;
    return static_cast<int>(s);
}

}  // namespace

// --- Settings ---

bool ObjectX::FaceSettings::differs(const Settings& other) const {
    // The caller must pass a FaceSettings; the static_cast does not check. Each double is compared
    // with !(a == b), so a NaN field always counts as changed and forces a recompute.
    const auto& o = static_cast<const FaceSettings&>(other);
    return !(hardShadingAngle == o.hardShadingAngle) || !(tolerance == o.tolerance) ||
           !(spikeAngle == o.spikeAngle) || !(pullBackDistance == o.pullBackDistance) ||
           !(frontFaceOffset == o.frontFaceOffset) || offsetRepairMode != o.offsetRepairMode ||
           noodle != o.noodle || steps != o.steps || reverseSweep != o.reverseSweep;
}

std::unique_ptr<Settings> ObjectX::FaceSettings::clone() const {
    return std::make_unique<FaceSettings>(*this);
}

// Values of a cap that is not built do not matter; the receiver's flags say
// which caps are wanted.
bool ObjectX::FrontBackGeometrySettings::differs(const Settings& other) const {
    const auto& o = static_cast<const FrontBackGeometrySettings&>(other);
    if (reverseSweep != o.reverseSweep) return true;
    // Once the two cap bits agree here, front and back below mean the same for both records.
    if ((partFlags & 3) != (o.partFlags & 3)) return true;
    bool front = (o.partFlags & 1) != 0, back = (o.partFlags & 2) != 0;
    // Meshing and tile size matter as soon as either cap is built.
    if ((front || back) && (meshingOn != o.meshingOn || !(tileResolution.x == o.tileResolution.x) ||
                            !(tileResolution.y == o.tileResolution.y)))
        return true;
    if (front && (frontMaterialIndex != o.frontMaterialIndex || !(noodleBackZ == o.noodleBackZ)))
        return true;
    if (back && (backMaterialIndex != o.backMaterialIndex || backWanted != o.backWanted ||
                 !(depth == o.depth) || !(noodleFrontZ == o.noodleFrontZ)))
        return true;
    // The build angles and axis are always compared. backHalf, frontHalf and placements take no
    // part.
    return !(buildAngleStart == o.buildAngleStart) || !(buildAngleEnd == o.buildAngleEnd) ||
           buildAxis != o.buildAxis;
}

std::unique_ptr<Settings> ObjectX::FrontBackGeometrySettings::clone() const {
    return std::make_unique<FrontBackGeometrySettings>(*this);
}

bool ObjectX::GeometrySettings::differs(const Settings& other) const {
    const auto& o = static_cast<const GeometrySettings&>(other);
    // pushSettings sets structureChanged on shape changes, so the port recomputes even when every
    // value matches.
    if (structureChanged || o.structureChanged) return true;
    if (!(std::fabs(tileResolution.x - o.tileResolution.x) < 0.000001) ||
        !(std::fabs(tileResolution.y - o.tileResolution.y) < 0.000001))
        return true;
    // Placements are compared only by presence and element count. Changed contents with the same
    // count do not count as a difference.
    if ((placements == nullptr) != (o.placements == nullptr)) return true;
    if (placements != nullptr && placements->count != o.placements->count) return true;
    return !(edgeMeshing == o.edgeMeshing) || meshingOn != o.meshingOn ||
           offsetRepairMode != o.offsetRepairMode || !(hardShadingAngle == o.hardShadingAngle) ||
           partFlags != o.partFlags || flat2D != o.flat2D || backWanted != o.backWanted ||
           !(depth == o.depth) || !(perimXScale == o.perimXScale) ||
           !(holeXScale == o.holeXScale) || mitreMethod != o.mitreMethod ||
           !(tolerance == o.tolerance) || backEndCap != o.backEndCap ||
           !(backEndCapSize == o.backEndCapSize) || !(backEndCapAux == o.backEndCapAux) ||
           frontEndCap != o.frontEndCap || !(frontEndCapSize == o.frontEndCapSize) ||
           !(frontEndCapAux == o.frontEndCapAux) || reverseSweep != o.reverseSweep ||
           closedShapes != o.closedShapes || buildAxis != o.buildAxis ||
           !(buildAngleStart == o.buildAngleStart) || !(buildAngleEnd == o.buildAngleEnd) ||
           frontMaterialIndex != o.frontMaterialIndex || backMaterialIndex != o.backMaterialIndex;
}

std::unique_ptr<Settings> ObjectX::GeometrySettings::clone() const {
    return std::make_unique<GeometrySettings>(*this);
}

// --- Ports ---

bool ObjectX::ElementInterpPort::compute(const Settings*) {
    void* mesh = geometryInput.sourceValue();
    void* vertices = worldVerticesInput.sourceValue();
    void* normals = worldNormalsInput.sourceValue();
    void* gradients = gradientsInput.sourceValue();
    // The raw values give mesh, vertices and normals, but the u and v gradient arrays are reached
    // through the source port's own accessors, so that port must be a GradientsPort.
    auto* gradientsPort = dynamic_cast<Object::GradientsPort*>(gradientsInput.sourcePort());
    if (mesh == nullptr || vertices == nullptr || normals == nullptr || gradients == nullptr ||
        gradientsPort == nullptr)
        return false;
    ++computeCount_;
    // data_ holds only pointers into the source ports' outputs. It stays meaningful only while
    // those outputs are kept.
    data_.object = object_;
    data_.mesh = static_cast<const PackedObjDB*>(mesh);
    data_.worldVertices = static_cast<const GrowArray<Vector3F>*>(vertices);
    data_.worldNormals = static_cast<const GrowArray<Vector3F>*>(normals);
    data_.gradientsU = &gradientsPort->uGradients();
    data_.gradientsV = &gradientsPort->vGradients();
    return true;
}

const MaterialStack* ObjectX::ElementInterpData::materialStackFor(int element, bool front,
                                                                  bool useStacks) const {
    // Asked for every element of every tile, on the render threads.
    ObjectXStyle* style = object != nullptr ? object->shadingStyle() : nullptr;
    if (style == nullptr) return nullptr;
    // A back-side request falls back to the front arrays when the back array of the chosen kind is
    // empty.
    if (!front && (useStacks ? style->partStacks(false) : style->partMaterials(false)).count == 0)
        front = true;
    GrowArray<MaterialStack>& stacks =
        useStacks ? style->partStacks(front) : style->partMaterials(front);
    if (stacks.count == 0) return nullptr;
    // An element or part the array does not hold takes the first stack.
    if (mesh == nullptr || element < 0 || element >= mesh->elements().count) return &stacks[0];
    int part = mesh->elements()[element].part;
    // For example, an element of part 3 with only 2 stacks gets stacks[0].
    return part >= 0 && part < stacks.count ? &stacks[part] : &stacks[0];
}

// A triangle index past the element's fan is refused.
int ObjectX::ElementInterpData::query(SurfaceSample& hit, FragmentPlanes& sample) const {
    sample.object = object;
    sample.backFacing = hit.backFacing;
    // The stack is looked up first, so collectTextureNeeds can act on hit before hit.needs is
    // copied into flags and handed to fillTrianglePlanes.
    sample.materialStack = materialStackFor(hit.element, !hit.backFacing, true);
    if (sample.materialStack != nullptr) sample.materialStack->collectTextureNeeds(hit);
    sample.flags = static_cast<int32_t>(hit.needs);
    TriangleSource source;
    source.mesh = mesh;
    source.worldVertices = worldVertices;
    source.worldNormals = worldNormals;
    source.gradientsU = gradientsU;
    source.gradientsV = gradientsV;
    int c[3];
    // On -1, object, backFacing, materialStack and flags of sample are already written, but its
    // planes are not.
    if (!triangleCorners(source, hit.element, hit.triangle, c)) return -1;
    fillTrianglePlanes(source, c, hit.needs, hit.backFacing, sample);
    return 0;
}

bool vectorsCoincide(const Vector3D& a, const Vector3D& b) {
    auto near = [](double x, double y) {
        // Both values are rounded to float before subtracting, so differences lost in single
        // precision count as equal.
        return std::fabs(static_cast<double>(static_cast<float>(x)) -
                         static_cast<double>(static_cast<float>(y))) < 0.000001;
    };
    return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z);
}

// --- The chain ---

void ObjectX::buildPorts() {
    // Each kind of port gets one instance per detail level, stored at the slot of that level in
    // kLevelsInPortOrder. This must run before linkPorts, pushSettings or any port accessor,
    // because those dereference these pointers unchecked.
    for (int i = 0; i < kDetailLevelCount; ++i)
        facePorts_[i] = std::make_unique<FacePort>(portName(i, "Face").c_str(), this);
    for (int i = 0; i < kDetailLevelCount; ++i)
        capsPorts_[i] =
            std::make_unique<FrontBackGeometryPort>(portName(i, "FrontBackGeometry").c_str(), this);
    for (int i = 0; i < kDetailLevelCount; ++i)
        geometryPorts_[i] = std::make_unique<GeometryPort>(portName(i, "Geometry").c_str(), this);
    for (int i = 0; i < kDetailLevelCount; ++i)
        dynPorts_[i] = std::make_unique<ObjectDynPort>(portName(i, "DynGeometry").c_str(), this);
    for (int i = 0; i < kDetailLevelCount; ++i)
        interpPorts_[i] =
            std::make_unique<ElementInterpPort>(portName(i, "ElementInterp").c_str(), this);
}

ObjectX::FacePort& ObjectX::facePort(DetailLevel level) const {
    // levelSlot maps a level to the slot buildPorts used for it.
    return *facePorts_[levelSlot(level)];
}

ObjectX::FrontBackGeometryPort& ObjectX::capsPort(DetailLevel level) const {
    return *capsPorts_[levelSlot(level)];
}

ObjectX::GeometryPort& ObjectX::geometryPort(DetailLevel level) const {
    return *geometryPorts_[levelSlot(level)];
}

Object::ObjectDynPort& ObjectX::dynamicPort(DetailLevel level) const {
    return *dynPorts_[levelSlot(level)];
}

ObjectX::ElementInterpPort& ObjectX::elementInterpPort(DetailLevel level) const {
    return *interpPorts_[levelSlot(level)];
}

void ObjectX::linkPorts() {
    // Every link below is resolved by owner handle and port name. The chain per level runs
    // FlattenedProfile, Face, FrontBackGeometry, Geometry, DynGeometry, the object's per-level
    // ports, and ElementInterp.
    const NameHandle& self = nameHandle();
    for (int i = 0; i < kDetailLevelCount; ++i)
        dynPorts_[i]->input.connect(self, portName(i, "Geometry").c_str());
    ObjectXStyle* s = style();
    // When the style object cannot be resolved, the stored style_ handle is linked instead.
    NameHandle styleName = s != nullptr ? s->nameHandle() : style_;
    for (int i = 0; i < kDetailLevelCount; ++i) {
        DetailLevel level = kLevelsInPortOrder[i];
        // The 2D views of a lathe show its silhouette.
        NameHandle faceSource = face_;
        if (level == DetailLevel::Preview2D && usesLongExtrusion() && s->perimeterProfile())
            faceSource = s->perimeterProfile()->nameHandle();
        facePorts_[i]->flattenedProfileInput.connect(faceSource,
                                                     portName(i, "FlattenedProfile").c_str());
        capsPorts_[i]->faceInput.connect(self, portName(i, "Face").c_str());
        GeometryPort& g = *geometryPorts_[i];
        g.frontBackGeometryInput.connect(self, portName(i, "FrontBackGeometry").c_str());
        g.faceInput.connect(self, portName(i, "Face").c_str());
        g.flattenedPerimeterProfileInput.connect(styleName,
                                                 portName(i, "FlattenedPerimeterProfile").c_str());
        g.flattenedHoleProfileInput.connect(styleName, portName(i, "FlattenedHoleProfile").c_str());
        std::string dyn = portName(i, "DynGeometry");
        // The object's bounds, display, world vertex, world normal and gradients ports for this
        // level all read DynGeometry.
        boundsPort(level)->input.connect(self, dyn.c_str());
        displayGeometryPort(level)->input.connect(self, dyn.c_str());
        worldVertexPort(level)->input.connect(self, dyn.c_str());
        worldNormalPort(level)->input.connect(self, dyn.c_str());
        gradientsPort(level)->input.connect(self, dyn.c_str());
    }
    for (int i = 0; i < kDetailLevelCount; ++i) {
        ElementInterpPort& e = *interpPorts_[i];
        // The interpolation port reads the mesh and the world-space ports wired just above for the
        // same level.
        e.geometryInput.connect(self, portName(i, "DynGeometry").c_str());
        e.worldVerticesInput.connect(self, portName(i, "WorldVertex").c_str());
        e.worldNormalsInput.connect(self, portName(i, "WorldNormal").c_str());
        e.gradientsInput.connect(self, portName(i, "Gradients").c_str());
    }
}

void ObjectX::pushSettings() {
    ObjectXStyle* s = style();
    // listWithStyle is called even when there is no style, and only then does the function stop.
    listWithStyle(s);
    if (s == nullptr) return;

    // Warps need a fine mesh to bend smoothly: without meshing of its own a
    // warped object is meshed with capped steps. The stored values stay.
    bool meshing = meshingOn_;
    // Copies are adjusted so that the warp override below never overwrites the stored member
    // values.
    Vector2D draft = draftTileResolution_, best = bestTileResolution_;
    double draftEdge = draftEdgeMeshing_, bestEdge = bestEdgeMeshing_;
    if (!meshing && warpInstances().count > 0) {
        meshing = true;
        // For example, a draft tile size of (25, 25) becomes (10, 10), and a best size of (25, 25)
        // becomes (5, 5).
        draft.x = std::fmin(draft.x, 10.0);
        draft.y = std::fmin(draft.y, 10.0);
        best.x = std::fmin(best.x, 5.0);
        best.y = std::fmin(best.y, 5.0);
        draftEdge = std::fmin(draftEdge, 5.0);
        bestEdge = std::fmin(bestEdge, 2.0);
    }
    const double sp = smoothness(DetailLevel::Preview);
    const double sr = smoothness(DetailLevel::Render);
    const bool lathe = s->isLongExtrusion();
    const bool noodle = s->extrusionStyle() == ExtrusionStyle::Noodle;
    const bool backWanted = lathe || noodle || s->depth() > 0.0;
    // Bit 0 is the front cap and bit 1 is the back cap. Both ends flat gives mask 3, a non-flat
    // back end gives 1, a non-flat front end gives 2, and both non-flat gives 0.
    unsigned capMask = 3;
    if (s->backEndCap() != EndCapKind::Flat) capMask = 1;
    if (s->frontEndCap() != EndCapKind::Flat) capMask -= 1;

    for (int i = 0; i < kDetailLevelCount; ++i) {
        const DetailLevel level = kLevelsInPortOrder[i];
        const bool flat = level == DetailLevel::Preview2D;
        const bool render = level == DetailLevel::Render;
        // Preview2D uses a fixed tolerance of 0.1. Render uses the render smoothness, and every
        // other level uses the preview smoothness.
        const double tolerance = flat ? 0.1 : toleranceOf(render ? sr : sp);
        const int steps = stepsOf(render ? sr : sp);
        const GrowArray<ShapePlacement>* placements =
            render ? &renderPlacements_ : &previewPlacements_;

        FaceSettings face;
        face.hardShadingAngle = hardShadingAngle();
        face.tolerance = tolerance;
        face.spikeAngle = s->spikeAngle();
        face.pullBackDistance = s->pullBackDistance();
        // The 2D view ignores the front face offset.
        face.frontFaceOffset = flat ? 0.0 : s->frontFaceOffset();
        face.offsetRepairMode = offsetRepairMode_;
        face.noodle = noodle;
        face.steps = steps;
        face.reverseSweep = reverseSweep_;
        face.placements = placements;
        facePorts_[i]->setSettings(face);

        Profile::FlattenedProfileSettings outline;
        outline.tolerance = tolerance;
        outline.cornerAngle = hardShadingAngle();
        outline.applyPointModifications = true;
        // Only the 2D view of a lathe mirrors its outline.
        outline.applyMirror = flat && lathe;
        outline.orientBottomToTop = false;
        outline.minLoopArea = 0.0;
        outline.bySteps = noodle;
        outline.steps = steps;
        outline.keepStepJoins = false;
        outline.addFrame = false;
        facePorts_[i]->flattenedProfileInput.setSettings(outline);

        FrontBackGeometrySettings caps;
        caps.meshingOn = meshing;
        caps.tileResolution = render ? best : draft;
        // The 2D view builds only the front cap. Other levels keep the style's cap bits allowed by
        // capMask.
        caps.partFlags = flat ? 1 : static_cast<int>(s->partFlags() & capMask);
        caps.backWanted = !flat && backWanted;
        caps.depth = flat ? 0.0 : s->depth();
        caps.frontMaterialIndex = s->frontMaterialIndex();
        caps.backMaterialIndex = s->backMaterialIndex();
        caps.noodleBackZ = s->backEndCapAux();
        caps.noodleFrontZ = s->frontEndCapAux();
        caps.reverseSweep = reverseSweep_;
        caps.buildAngleStart = flat ? 0.0 : s->buildAngleStart();
        // In 2D the caps always cover a full 0 to 360 degree sweep about axis 3, whatever the
        // style sets.
        caps.buildAngleEnd = flat ? 360.0 : s->buildAngleEnd();
        caps.buildAxis = flat ? 3 : static_cast<int>(s->buildAxis());
        caps.placements = placements;
        capsPorts_[i]->setSettings(caps);

        GeometrySettings g;
        // Through GeometrySettings::differs, a pending shape change forces every level except 2D
        // to rebuild.
        g.structureChanged = !flat && hasChangeFlags(kChangeShape);
        g.tileResolution = render ? best : draft;
        g.edgeMeshing = render ? bestEdge : draftEdge;
        g.meshingOn = meshing;
        g.offsetRepairMode = offsetRepairMode_;
        g.hardShadingAngle = hardShadingAngle();
        // Unlike the caps, the style's part flags go through here without capMask.
        g.partFlags = flat ? 1 : static_cast<int>(s->partFlags());
        g.flat2D = flat;
        g.backWanted = !flat && backWanted;
        g.depth = flat ? 0.0 : s->depth();
        g.perimXScale = s->perimeterXScale();
        g.holeXScale = s->holeXScale();
        g.mitreMethod = static_cast<int>(s->mitreMethod());
        g.tolerance = tolerance;
        g.backEndCap = static_cast<int>(s->backEndCap());
        g.backEndCapSize = s->backEndCapSize();
        g.backEndCapAux = s->backEndCapAux();
        g.frontEndCap = static_cast<int>(s->frontEndCap());
        g.frontEndCapSize = s->frontEndCapSize();
        g.frontEndCapAux = s->frontEndCapAux();
        g.reverseSweep = reverseSweep_;
        g.closedShapes = true;
        g.buildAxis = flat ? 3 : static_cast<int>(s->buildAxis());
        // The build angles here are the style's own values even in 2D.
        g.buildAngleStart = s->buildAngleStart();
        g.buildAngleEnd = s->buildAngleEnd();
        g.frontMaterialIndex = s->frontMaterialIndex();
        g.backMaterialIndex = s->backMaterialIndex();
        g.placements = placements;
        geometryPorts_[i]->setSettings(g);
    }

    ObjectDynSettings dyn;
    dyn.displacementImage = displacementImage();
    dyn.springLattice = springLattice();
    dyn.warpFrameMatrix = warpFrameMatrix();
    dyn.warps.assign(warpInstances());
    // Preview and Render get the same record, warps included.
    dynPorts_[levelSlot(DetailLevel::Preview)]->setSettings(dyn);
    dynPorts_[levelSlot(DetailLevel::Render)]->setSettings(dyn);
    // No warps in the 2D views.
    dyn.warps.count = 0;
    dynPorts_[levelSlot(DetailLevel::Preview2D)]->setSettings(dyn);
}

// --- Level-dependent object operations ---

Box3D ObjectX::localBounds(DetailLevel level) {
    auto* box = static_cast<Box3D*>(boundsPort(level)->value());
    // Without a computed bounds value, the result is a zero-size box at the object's translation.
    if (box != nullptr) return *box;
    Vector3D t = transform().translate();
    Box3D point;
    point.minX = point.maxX = t.x;
    point.minY = point.maxY = t.y;
    point.minZ = point.maxZ = t.z;
    return point;
}

void* ObjectX::gradients(DetailLevel level) {
    // The pointer goes straight from the port for this level; it is null whenever the port has no
    // value.
    return gradientsPort(level)->value();
}

void* ObjectX::evaluateWorldGeometry(DetailLevel level) {
    WorldCoordinateSettings world;
    world.matrix = worldMatrix();
    world.hardShadingAngle = hardShadingAngle();
    ElementInterpPort& port = elementInterpPort(level);
    // The world matrix and hard shading angle go onto the vertex and normal links before
    // evaluating, so the ports they feed compute in world space for this object.
    port.worldVerticesInput.setSettings(world);
    port.worldNormalsInput.setSettings(world);
    // The result is cached for elementMaterialQuery, which therefore always answers for the level
    // evaluated last.
    lastElementInterp_ = static_cast<const ElementInterpData*>(port.evaluate());
    return const_cast<ElementInterpData*>(lastElementInterp_);
}

int ObjectX::elementMaterialQuery(SurfaceSample& hit, FragmentPlanes& sample) const {
    // Before any evaluateWorldGeometry, every query is refused.
    if (lastElementInterp_ == nullptr) return -1;
    return lastElementInterp_->query(hit, sample);
}

DetailLevel ObjectX::upToDateLevel(DetailLevel level) {
    if (dynamicPort(level).isValid()) return level;
    // A stale Render falls back to Preview. Any other stale level tries Render, then Preview, so
    // Preview is returned even when it is itself stale.
    if (level == DetailLevel::Render) return DetailLevel::Preview;
    return dynamicPort(DetailLevel::Render).isValid() ? DetailLevel::Render : DetailLevel::Preview;
}

PackedObjDB* ObjectX::baseGeometry(DetailLevel level, uint64_t* stamp) {
    ObjectDynPort& port = dynamicPort(level);
    auto* mesh = static_cast<PackedObjDB*>(port.value());
    // The stamp is written even when the port has no mesh.
    if (stamp != nullptr) *stamp = port.stamp();
    return mesh;
}

int ObjectX::elementPart(int element, bool front, DetailLevel level) const {
    const PackedObjDB& mesh = dynamicPort(level).mesh();
    if (element < 0 || element >= mesh.elements().count) return -1;
    const PackedElement& e = mesh.elements()[element];
    // The element's first part is returned for the front side, and secondPart for the back.
    return front ? e.part : e.secondPart;
}

bool ObjectX::geometryIsStale(DetailLevel level) {
    return !dynamicPort(level).isValid();
}

ProfileGeometry* ObjectX::flattened2DOutline(bool applyModifications, bool applyMirror) {
    // A lathe's 2D outline comes from the style's perimeter profile. It is evaluated with settings
    // built here, for example a smoothness of 2 gives a tolerance of 5.
    if (usesLongExtrusion()) {
        double s = smoothness(DetailLevel::Preview2D);
        // The style's bevel ports take the style's own settings record.
        ObjectXStyle::FlattenedProfileSettings settings;
        settings.tolerance = toleranceOf(s);
        settings.cornerAngle = hardShadingAngle();
        settings.applyPointModifications = applyModifications;
        settings.applyMirror = applyMirror;
        settings.orientBottomToTop = true;
        PortLink& link = geometryPort(DetailLevel::Preview2D).flattenedPerimeterProfileInput;
        // The same record goes on the link and on its source port, so the evaluation below uses
        // the caller's modification and mirror choices.
        link.setSettings(settings);
        OutputPort* source = link.sourcePort();
        if (source == nullptr) return nullptr;
        source->setSettings(settings);
        return static_cast<ProfileGeometry*>(source->evaluate());
    }
    // Other styles return the face profile's flattened outline for the 2D level, computed with the
    // settings pushSettings gave that port; the two flags are not used.
    OutputPort* source = facePort(DetailLevel::Preview2D).flattenedProfileInput.sourcePort();
    return source != nullptr ? static_cast<ProfileGeometry*>(source->evaluate()) : nullptr;
}
