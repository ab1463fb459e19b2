/*
 * Keeps a primitive or imported-mesh object whose geometry flows through a fixed set of ports: a
 * primitive port per detail level (or the custom-geometry port) feeds a dynamics port, which feeds
 * the bounds, display, world-vertex, world-normal, gradient and element-interpolation ports. The
 * parameter setters and keyword handlers change fields and then call pushSettings, which hands the
 * current values to the ports; linkPorts rewires the dynamics output when the primitive type
 * switches between custom and built-in. The front and back assignment lists and the effective
 * stacks hold the materials per part. The keyword block reads and writes all of these, with the
 * custom mesh as an embedded geometry block.
 */
#include "scene/model/object_p.h"

#include <cstring>

#include "core/c_locale.h"
#include "geometry/geometry_cmd.h"
#include "scene/model/custom_geometry.h"
#include "scene/model/material.h"
#include "scene/model/object_ports.h"
#include "scene/model/primitive_mesh.h"
#include "scene/model/scene.h"
#include "scene/model/spring_lattice.h"

namespace {

constexpr const char* kDefaultMaterialName = "defaultMtl";

// Indexed by primitive type code: primitiveTypeName and primitiveTypeFromName both read it by
// position, so its order must match the type constants.
const char* const kPrimitiveNames[] = {"CUSTOM", "SPHERE",     "PLANE",    "CUBE",     "CYLINDER",
                                       "CONE",   "TORUS",      "PYRAMID3", "PYRAMID4", "DISK",
                                       "NULL",   "GROUP_NULL", "SLAB"};
// Must equal the length of kPrimitiveNames; both lookups bound their index by it.
constexpr int kPrimitiveNameCount = 13;

// Indexed by file type code: fileTypeName returns the entry at fileType_, and setFileTypeByName
// matches text against the entries from kModelFACT to kModelFBX.
const char* const kFileTypeNames[] = {"QVO", "FACT", "C4D", "OBJ", "DXF", "LWO", "3DS", "FBX"};

// Kinds whose third value follows the first.
bool keepsThirdValue(int type) {
    // For these kinds the third value is tied to the first, so the setters copy primVal_[0] into
    // primVal_[2] after any change.
    return type == kPrimitiveCylinder || type == kPrimitiveCone || type == kPrimitivePyramid3 ||
           type == kPrimitivePyramid4;
}

// The smoothness a stored "flatness" value stands for. A flatness of 0 (or
// one that rounds to 0, or is not a number) has no smoothness by the rule,
// which divides by it: it takes the level's default like the negative
// results do.
double smoothnessOfFlatness(double f, bool render) {
    // Worked values: f = 0.5 gives (2 - 1) * 2.222222 + 15 = 17.22; f = 2 gives 10; f = 7 gives 3
    // * 1.1111111 = 3.33; f = 12 gives -2.2, which is negative and falls back to 50 for render or
    // 20 for preview.
    const double fallback = render ? 50.0 : 20.0;
    double s;
    // The float rounding catches tiny positive values such as 1e-50, which are not 0 as doubles
    // but become 0 as floats, so 1 / rounded is never a division by zero.
    if (f < 1) {
        float rounded = static_cast<float>(f);
        if (rounded == 0.0f) return fallback;
        s = (1.0 / rounded - 1.0) * 2.222222 + 15.0;
    } else if (f < 5) {
        s = 10.0;
    } else if (f >= 5) {
        s = (10.0 - f) * 1.1111111;
    } else {
        // A NaN fails all three comparisons above and only reaches this branch.
        return fallback;  // not a number
    }
    return s < 0 ? fallback : s;
}

int readName(CommandIO& io, char* buffer, int size) {
    // Any nonzero status from the stream becomes kStreamError; the token is written into buffer,
    // truncated to size by readToken.
    return io.readToken(buffer, size) != 0 ? kStreamError : kStreamOk;
}

// Keywords of old files that are read and ignored.
int ignoreSwitch(CommandIO& io, CommandEnabler&) {
    // The value is read only to move the stream past it, so the next keyword lines up.
    int value = 0;
    return io.readSwitch(&value) != 0 ? kStreamError : kStreamOk;
}

int ignoreToken(CommandIO& io, CommandEnabler&) {
    char text[CommandIO::kTokenSize];
    return io.readToken(text, sizeof text) != 0 ? kStreamError : kStreamOk;
}

int ignoreVector(CommandIO& io, CommandEnabler&) {
    double values[3];
    return io.readVector3(values) != 0 ? kStreamError : kStreamOk;
}

// Checks the stored type, then the object kind, before the downcast; anything that is not a
// primitive object, or null, yields null.
const ObjectP* asObjectP(const SceneMember* member) {
    if (member == nullptr || member->storedType() != MemberType::Object) return nullptr;
    const auto* object = static_cast<const Object*>(member);
    return object->kind() == ObjectKind::Primitive ? static_cast<const ObjectP*>(object) : nullptr;
}

}  // namespace

const char* primitiveTypeName(int type) {
    // Any code outside the table, negative ones included, is written as "CUSTOM".
    if (type < 0 || type >= kPrimitiveNameCount) return "CUSTOM";
    return kPrimitiveNames[type];
}

int primitiveTypeFromName(const char* text) {
    // The search starts at 1, so "CUSTOM" and unknown names both give -1; primitiveTypeCommand
    // then keeps the current type.
    for (int type = 1; type < kPrimitiveNameCount; ++type)
        if (std::strcmp(text, kPrimitiveNames[type]) == 0) return type;
    return -1;
}

bool isNullPrimitiveObject(const SceneMember* member) {
    const ObjectP* object = asObjectP(member);
    return object != nullptr && object->isNullPrimitive();
}

bool isNullPrimitiveObjectOfTypeOne(const SceneMember* member) {
    const ObjectP* object = asObjectP(member);
    return object != nullptr && object->isNullOfTypeOne();
}

bool isTopLevelPrimitive(Object* object) {
    // Null, non-primitive and nested objects all give false.
    return object != nullptr && object->kind() == ObjectKind::Primitive && isTopLevel(object);
}

// --- Construction ---

ObjectP::ObjectP(Scene* scene, const char* name) : Object(scene, name) {
    // The ports must exist before initDefaults and pushSettings touch them, and linkPorts needs
    // the object's own name handle, so this order holds in every constructor.
    setKind(ObjectKind::Primitive);
    buildPorts();
    initDefaults();
    // Raises change flags 0x01, 0x02 and 0x04 so everything downstream is computed on first use.
    addChangeFlags(0x07);
    transform().setOrder("trs");
    // -1 is the "not set" angle; copyGeometryFrom tests for it.
    setHardShadingAngle(-1.0, false);
    linkPorts();
    pushSettings();
}

ObjectP::ObjectP(Scene* scene, const char* name, const ObjectP& source)
    : Object(scene, name, source) {
    setKind(ObjectKind::Primitive);
    buildPorts();
    copyParametersFrom(source);
    // The plane grid and reserved value are not taken from the template; they start at zero.
    planeColumns_ = planeRows_ = 0;
    reserved_ = 0;
    frontAssignments_.assign(source.frontAssignments_);
    backAssignments_.assign(source.backAssignments_);
    frontStacks_.assign(source.frontStacks_);
    backStacks_.assign(source.backStacks_);
    // Stacks copied across scenes get their member names rebuilt in the new scene, since the names
    // they held belong to the source scene's table.
    if (source.scene() != scene) {
        for (GrowArray<MaterialStack>* stacks :
             {&frontAssignments_, &backAssignments_, &frontStacks_, &backStacks_})
            for (MaterialStack& stack : *stacks) stack.nameMembersIn(scene);
    }
    // Every port mesh is copied, so the new object shows the template's geometry before any port
    // re-evaluates.
    previewPrimitive_->mesh().copyFrom(source.previewPrimitive_->mesh());
    renderPrimitive_->mesh().copyFrom(source.renderPrimitive_->mesh());
    customMesh().copyFrom(source.customMesh());
    previewDyn_->mesh().copyFrom(source.previewDyn_->mesh());
    renderDyn_->mesh().copyFrom(source.renderDyn_->mesh());
    customDyn_->mesh().copyFrom(source.customDyn_->mesh());
    // The flags are replaced, not merged: this object takes exactly the source's flags plus 0x07.
    clearChangeFlags(~0u);
    addChangeFlags(source.changeFlags() | 0x07);
    transform().setOrder("tsr");
    linkPorts();
    pushSettings();
}

ObjectP::ObjectP(Scene* scene, const char* name, const PackedObjDB& mesh) : Object(scene, name) {
    setKind(ObjectKind::Primitive);
    buildPorts();
    // Every value the block writes starts as for an object made by name.
    initDefaults();
    // The mesh goes into both the custom port and its dynamics port; initDefaults left the type as
    // custom, so linkPorts below wires every level to the custom chain.
    customMesh().copyFrom(mesh);
    customDyn_->mesh().copyFrom(mesh);
    clearChangeFlags(~0u);
    addChangeFlags(0x07);
    transform().setOrder("tsr");
    linkPorts();
    pushSettings();
}

ObjectP::ObjectP(Scene* scene, const ObjectP& source, int mode) : Object(scene, source, mode) {
    setKind(ObjectKind::Primitive);
    buildPorts();
    copyParametersFrom(source);
    // The same mode is used for the assignment lists and the effective stacks.
    copyStacksFrom(source, mode, mode);
    customMesh().copyFrom(source.customMesh());
    customDyn_->mesh().copyFrom(source.customDyn_->mesh());
    transform().setOrder("trs");
    linkPorts();
    pushSettings();
}

// The ports as members, in the order they are built.
struct ObjectP::PortBlock {
    // Members are constructed in declaration order and destroyed in reverse, so this list fixes
    // the order in which the ports come and go; each name is the one linkPorts connects to.
    explicit PortBlock(ObjectP* owner)
        : previewPrimitive("PreviewPrimitive", owner),
          renderPrimitive("RenderPrimitive", owner),
          custom("CustomGeometry", owner),
          previewDyn("PreviewPrimitiveDyn", owner),
          renderDyn("RenderPrimitiveDyn", owner),
          customDyn("CustomGeometryDyn", owner),
          previewInterp("PreviewElementInterp", owner),
          renderInterp("RenderElementInterp", owner) {}

    PrimitivePort previewPrimitive;
    PrimitivePort renderPrimitive;
    CustomGeometryPort custom;
    ObjectDynPort previewDyn;
    ObjectDynPort renderDyn;
    ObjectDynPort customDyn;
    ElementInterpPort previewInterp;
    ElementInterpPort renderInterp;
};

ObjectP::~ObjectP() {
    // The ports go in reverse order of construction, before the object's own
    // (whose links to these are cut first, with the links among these).
    detachPortsForTeardown();
    // Destroying the block frees every port at once; the raw pointers set in buildPorts must not
    // be used after this.
    portBlock_.reset();
}

void ObjectP::buildPorts() {
    // The raw port pointers below point into this block and stay valid only while portBlock_ holds
    // it; calling buildPorts again replaces the block and every pointer.
    portBlock_ = std::make_unique<PortBlock>(this);
    previewPrimitive_ = &portBlock_->previewPrimitive;
    renderPrimitive_ = &portBlock_->renderPrimitive;
    customPort_ = &portBlock_->custom;
    previewDyn_ = &portBlock_->previewDyn;
    renderDyn_ = &portBlock_->renderDyn;
    customDyn_ = &portBlock_->customDyn;
    previewInterp_ = &portBlock_->previewInterp;
    renderInterp_ = &portBlock_->renderInterp;
}

void ObjectP::initDefaults() {
    fileName_ = PathName();
    fileType_ = kModelUnknown;
    // origName_ starts as the object's own name.
    origName_ = name();
    primitiveType_ = kPrimitiveCustom;
    // A new object is custom with values (200, 0, 0); every face is on.
    primVal_[0] = 200.0;
    primVal_[1] = primVal_[2] = 0.0;
    meshType_ = 0;
    nullType_ = 0;
    for (bool& face : faceOn_) face = true;
    planeColumns_ = planeRows_ = 0;
    reserved_ = 0;
    // freeStorage drops any earlier stacks, so calling this on a built object leaves exactly one
    // front part.
    frontAssignments_.freeStorage();
    backAssignments_.freeStorage();
    frontStacks_.freeStorage();
    backStacks_.freeStorage();
    // Part 0 of each front list gets one "defaultMtl" layer, made in place
    // with room for that layer alone. The lists take room for every part at
    // once, so that a pointer to one part's stack stays valid while another
    // part's stack is made.
    frontAssignments_.setCapacity(kMaxMaterialPart + 1);
    frontStacks_.setCapacity(kMaxMaterialPart + 1);
    frontAssignments_.append(MaterialStack());
    MaterialStack& stack = frontAssignments_[0];
    // setItemMaterial writes layer 0, so the stack must already hold room for that one layer.
    stack.items.setCapacity(1);
    stack.setItemMaterial(0, NameHandle(&scene()->nameTable(), kDefaultMaterialName));
    // The effective list starts as a copy of the assigned stack for part 0; back lists stay empty.
    frontStacks_.append(stack);
}

void ObjectP::copyParametersFrom(const ObjectP& other) {
    fileName_ = other.fileName_;
    fileType_ = other.fileType_;
    origName_ = other.origName_;
    primitiveType_ = other.primitiveType_;
    for (int i = 0; i < 3; ++i) primVal_[i] = other.primVal_[i];
    meshType_ = other.meshType_;
    nullType_ = other.nullType_;
    // faceOn_ holds six entries, one per faceOnN keyword.
    for (int i = 0; i < 6; ++i) faceOn_[i] = other.faceOn_[i];
}

void ObjectP::copyStacksFrom(const ObjectP& other, int assignmentMode, int stackMode) {
    auto rebuild = [&](GrowArray<MaterialStack>& to, const GrowArray<MaterialStack>& from,
                       int mode) {
        // Each target list is emptied first; a stack is appended empty and then filled in place
        // through copyFrom with this object's scene.
        to.freeStorage();
        for (const MaterialStack& stack : from) {
            to.append(MaterialStack());
            to[to.count - 1].copyFrom(scene(), stack, mode);
        }
    };
    rebuild(frontAssignments_, other.frontAssignments_, assignmentMode);
    rebuild(backAssignments_, other.backAssignments_, assignmentMode);
    rebuild(frontStacks_, other.frontStacks_, stackMode);
    rebuild(backStacks_, other.backStacks_, stackMode);
}

namespace {

// A new primitive of the type with its three values.
ObjectP* makePrimitive(Scene* scene, const char* name, int type, double v1, double v2, double v3) {
    auto* object = new ObjectP(scene, name);
    // The setters run in order, so their coupling applies: for a sphere, v1 sets all three values
    // and the later v2 and v3 are overridden by it.
    object->setPrimitiveType(type);
    object->setPrimValue1(v1);
    object->setPrimValue2(v2);
    object->setPrimValue3(v3);
    return object;
}

}  // namespace

ObjectP* createSpherePrimitive(Scene* scene, const char* name, double radius) {
    // The radius is passed three times; the sphere coupling would force all three to it anyway.
    return makePrimitive(scene, name, kPrimitiveSphere, radius, radius, radius);
}

ObjectP* createCylinderPrimitive(Scene* scene, const char* name, double radius, double height) {
    // The third value repeats the radius, matching the coupling that keeps a cylinder's third
    // value equal to its first.
    return makePrimitive(scene, name, kPrimitiveCylinder, radius, height, radius);
}

ObjectP* createConePrimitive(Scene* scene, const char* name, double radius, double height) {
    return makePrimitive(scene, name, kPrimitiveCone, radius, height, radius);
}

ObjectP* createCubePrimitive(Scene* scene, const char* name, double x, double y, double z) {
    return makePrimitive(scene, name, kPrimitiveCube, x, y, z);
}

ObjectP* createPlanePrimitive(Scene* scene, const char* name, double width, double height,
                              int meshType) {
    ObjectP* object = makePrimitive(scene, name, kPrimitivePlane, width, height, width);
    object->setMeshType(meshType);
    return object;
}

ObjectP* createNullPrimitive(Scene* scene, const char* name, int nullType) {
    // Null type 1 makes a group null; every other value makes a plain null.
    ObjectP* object =
        makePrimitive(scene, name, nullType == 1 ? kPrimitiveGroupNull : kPrimitiveNull, 0, 0, 0);
    object->setNullType(nullType);
    return object;
}

ObjectP* createObjectP(Scene* scene, const char* name, const ObjectP* templ) {
    // Without a template the result is a plain null of type 0, not a custom object.
    if (templ != nullptr) return new ObjectP(scene, name, *templ);
    return createNullPrimitive(scene, name, 0);
}

// --- Parameters ---

void ObjectP::setPrimitiveType(int type) {
    primitiveType_ = type;
    // The type decides whether the levels read the custom chain or the primitive chain, so the
    // links are rebuilt before the settings are pushed.
    linkPorts();
    pushSettings();
}

void ObjectP::setPrimValue1(double x) {
    primVal_[0] = x;
    // Example: a sphere given 3 ends as (3, 3, 3); a cylinder given 3 with height 8 ends as (3, 8,
    // 3).
    if (primitiveType_ == kPrimitiveSphere) primVal_[1] = primVal_[2] = x;
    if (keepsThirdValue(primitiveType_)) primVal_[2] = x;
    pushSettings();
}

void ObjectP::setPrimValue2(double x) {
    primVal_[1] = x;
    // For a sphere the passed value is discarded; the second radius stays equal to the first.
    if (primitiveType_ == kPrimitiveSphere) primVal_[1] = primVal_[0];
    if (keepsThirdValue(primitiveType_)) primVal_[2] = primVal_[0];
    pushSettings();
}

void ObjectP::setPrimValue3(double x) {
    primVal_[2] = x;
    // A sphere stays round: both other radii follow the first.
    if (primitiveType_ == kPrimitiveSphere) primVal_[1] = primVal_[2] = primVal_[0];
    if (keepsThirdValue(primitiveType_)) primVal_[2] = primVal_[0];
    pushSettings();
}

void ObjectP::couplePrimValues() {
    if (primitiveType_ == kPrimitiveSphere) {
        // Applies the same coupling as the setters without changing a value; types with free
        // values return without pushing settings.
        primVal_[1] = primVal_[2] = primVal_[0];
    } else if (keepsThirdValue(primitiveType_)) {
        primVal_[2] = primVal_[0];
    } else {
        return;
    }
    pushSettings();
}

void ObjectP::setMeshType(int type) {
    meshType_ = type;
    pushSettings();
}

void ObjectP::setNullType(int type) {
    nullType_ = type;
    pushSettings();
}

bool ObjectP::faceOn(int index) const {
    // Negative indexes read as off; indexes above 5 read as on, since only six faces are stored.
    if (index < 0) return false;
    return index > 5 ? true : faceOn_[index];
}

void ObjectP::setFaceOn(int index, bool on) {
    // Indexes outside 0 to 5 are ignored, but the settings are still pushed.
    if (index >= 0 && index <= 5) faceOn_[index] = on;
    pushSettings();
}

void ObjectP::setPlaneCounts(int columns, int rows) {
    planeColumns_ = columns;
    planeRows_ = rows;
    pushSettings();
}

void ObjectP::setFileTypeByName(const char* text) {
    // "Unknown" is what the writer gives every other code: it reads back as
    // the unknown format, so a save and a load keep the type.
    if (std::strcmp(text, "Unknown") == 0) {
        fileType_ = kModelUnknown;
        return;
    }
    // Any text other than "Unknown" that matches no entry from kModelFACT to kModelFBX leaves the
    // type at kModelQVO; when several match, the last one wins.
    fileType_ = kModelQVO;
    for (int type = kModelFACT; type <= kModelFBX; ++type)
        if (std::strcmp(text, kFileTypeNames[type]) == 0) fileType_ = type;
}

const char* ObjectP::fileTypeName() const {
    // Codes outside the known range, kModelUnknown included, are written as "Unknown", which
    // setFileTypeByName reads back as kModelUnknown.
    if (fileType_ < kModelQVO || fileType_ > kModelFBX) return "Unknown";
    return kFileTypeNames[fileType_];
}

void ObjectP::setOriginalName(const char* text) {
    origName_ = text;
}

// --- Ports ---

ObjectP::ObjectDynPort* ObjectP::dynamicPort(DetailLevel level) const {
    // A custom object uses its one dynamics port for both levels; otherwise every level other than
    // Preview uses the render chain.
    if (primitiveType_ == kPrimitiveCustom) return customDyn_;
    return level != DetailLevel::Preview ? renderDyn_ : previewDyn_;
}

ObjectP::PrimitivePort* ObjectP::primitivePort(DetailLevel level) const {
    // Only Render picks the render port; any other level gets the preview one.
    return level == DetailLevel::Render ? renderPrimitive_ : previewPrimitive_;
}

ObjectP::ElementInterpPort* ObjectP::elementInterpPort(DetailLevel level) const {
    return level == DetailLevel::Render ? renderInterp_ : previewInterp_;
}

PackedObjDB& ObjectP::customMesh() {
    return customPort_->mesh();
}

const PackedObjDB& ObjectP::customMesh() const {
    return customPort_->mesh();
}

void ObjectP::linkPorts() {
    // The dynamics inputs are named after the ports declared in PortBlock; the outputs below are
    // also looked up by port name on this same object.
    const NameHandle& self = nameHandle();
    previewDyn_->input.connect(self, "PreviewPrimitive");
    renderDyn_->input.connect(self, "RenderPrimitive");
    customDyn_->input.connect(self, "CustomGeometry");
    const bool custom = primitiveType_ == kPrimitiveCustom;
    for (DetailLevel level : {DetailLevel::Preview, DetailLevel::Render}) {
        // Example: a cube at Preview wires bounds, display and the rest to "PreviewPrimitiveDyn";
        // once the type becomes custom, both levels wire to "CustomGeometryDyn".
        const char* source = custom                         ? "CustomGeometryDyn"
                             : level == DetailLevel::Render ? "RenderPrimitiveDyn"
                                                            : "PreviewPrimitiveDyn";
        boundsPort(level)->input.connect(self, source);
        displayGeometryPort(level)->input.connect(self, source);
        worldVertexPort(level)->input.connect(self, source);
        worldNormalPort(level)->input.connect(self, source);
        gradientsPort(level)->input.connect(self, source);
        ElementInterpPort* interp = elementInterpPort(level);
        interp->geometryInput.connect(self, source);
        const bool render = level == DetailLevel::Render;
        // The interpolation inputs read the world vertex, world normal and gradient ports of the
        // same level, so they chain after the ports connected just above.
        interp->worldVerticesInput.connect(self,
                                           render ? "RenderWorldVertex" : "PreviewWorldVertex");
        interp->worldNormalsInput.connect(self,
                                          render ? "RenderWorldNormal" : "PreviewWorldNormal");
        interp->gradientsInput.connect(self, render ? "RenderGradients" : "PreviewGradients");
    }
}

int ObjectP::segmentsFor(DetailLevel level) const {
    double s = smoothness(level);
    // Written as !(s >= 1) so NaN also gives 1; example: 12.7 gives 12, 0.5 gives 1, and any value
    // at or above kMaxPrimitiveSegments is capped to it.
    if (!(s >= 1)) return 1;
    if (s >= kMaxPrimitiveSegments) return kMaxPrimitiveSegments;
    return static_cast<int>(s);
}

void ObjectP::pushSettings() {
    ObjectDynSettings dyn;
    dyn.displacementImage = displacementImage();
    dyn.springLattice = springLattice();
    // The lattice's change value is passed along, presumably so the dynamics ports see a lattice
    // change as a settings change; it is 0 without a lattice.
    dyn.latticeStamp = springLattice() != nullptr ? springLattice()->changeValue() : 0;
    dyn.warpFrameMatrix = warpFrameMatrix();
    dyn.warps.assign(warpInstances());
    previewDyn_->setSettings(dyn);
    renderDyn_->setSettings(dyn);
    // Only the custom chain gets keepWhenEmpty; the preview and render chains get the same
    // settings without it.
    dyn.keepWhenEmpty = true;
    customDyn_->setSettings(dyn);

    if (primitiveType_ != kPrimitiveCustom) {
        PrimitiveSettings s;
        // force carries the shape-change flag, so a raised kChangeShape makes the primitive ports
        // rebuild.
        s.force = hasChangeFlags(kChangeShape);
        s.type = primitiveType_;
        s.primVal1 = primVal_[0];
        s.primVal2 = primVal_[1];
        s.primVal3 = primVal_[2];
        s.columns = planeColumns_;
        s.rows = planeRows_;
        // switches[3] of the carried settings flips v on the generated primitive.
        s.flipV = carried().switches[3] != 0;
        s.meshType = meshType_;
        for (int i = 0; i < 6; ++i) s.faceOn[i] = faceOn_[i];
        s.hardShadingAngle = hardShadingAngle();
        // The same settings go to both levels; only the segment count differs, taken from each
        // level's smoothness.
        s.segments = segmentsFor(DetailLevel::Preview);
        previewPrimitive_->setSettings(s);
        s.segments = segmentsFor(DetailLevel::Render);
        renderPrimitive_->setSettings(s);
    } else {
        PackedObjDB& mesh = customMesh();
        // The texture coordinates are captured once, the first time settings are pushed while
        // saved is empty; later pushes keep that first copy.
        if (savedTexCoords_.count == 0)
            for (const PackedVertex& v : mesh.vertices())
                savedTexCoords_.append(TexCoord2F{v.u, v.v});
        CustomGeometrySettings s;
        // force is true from then on whenever any coordinates were saved, so an empty mesh pushes
        // without it.
        s.force = savedTexCoords_.count > 0;
        s.hardShadingAngle = hardShadingAngle();
        customPort_->setSettings(s);
    }
}

// --- Overrides ---

void ObjectP::markForWrite() {
    // Unlike ObjectC, only the object and its stack materials are marked; no children are walked.
    setWriteMark(true);
    for (GrowArray<MaterialStack>* stacks :
         {&frontAssignments_, &backAssignments_, &frontStacks_, &backStacks_})
        for (MaterialStack& stack : *stacks) stack.markMaterialsForWrite();
}

int ObjectP::rename(const char* name) {
    int result = Object::rename(name);
    // Only a type-one null (a text block) with children does more than the base rename.
    if (!isNullOfTypeOne() || childCount(false) == 0) return result;
    // The characters of a text block take the group's new name as their
    // text.
    const std::string text = this->name();
    for (int i = 0; i < childCount(false); ++i) {
        DAGNode* child = childAt(i);
        if (child != nullptr && child->storedType() == MemberType::Object)
            static_cast<Object*>(child)->setText(text.c_str());
    }
    return result;
}

Box3D ObjectP::localBounds(DetailLevel level) {
    // A custom object always reads the preview bounds port; it and the render port share the
    // custom chain.
    DetailLevel port =
        effectiveLevel(level) == DetailLevel::Render ? DetailLevel::Render : DetailLevel::Preview;
    auto* box = static_cast<Box3D*>(boundsPort(port)->evaluate());
    if (box != nullptr) return *box;
    // When the bounds port yields nothing, the box is the single point at the translation, so
    // callers still get a position.
    Box3D at;
    at.extend(transform().translate());
    return at;
}

void* ObjectP::gradients(DetailLevel level) {
    DetailLevel port =
        effectiveLevel(level) == DetailLevel::Render ? DetailLevel::Render : DetailLevel::Preview;
    return gradientsPort(port)->evaluate();
}

void ObjectP::simulateSpringSystem(double frame, bool useFrame) {
    Object::simulateSpringSystem(frame, useFrame);
    pushSettings();
}

bool ObjectP::isClosedSolid() {
    // Checks that every face from first to last, inclusive, is on.
    auto all = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            if (!faceOn_[i]) return false;
        return true;
    };
    switch (primitiveType_) {
        case kPrimitiveCube:
        case kPrimitiveSlab:
            // Cube and slab need all six faces; cylinder three, cone two, three-sided pyramid
            // four, four-sided pyramid five. Other kinds count as closed.
            return all(0, 5);
        case kPrimitiveCylinder:
            return all(0, 2);
        case kPrimitiveCone:
            return all(0, 1);
        case kPrimitivePyramid3:
            return all(0, 3);
        case kPrimitivePyramid4:
            return all(0, 4);
        default:
            return true;
    }
}

DetailLevel ObjectP::upToDateLevel(DetailLevel level) {
    // Example: Preview stale but Render fresh returns Render; if both are stale, or Render is
    // asked for and stale, the answer is Preview.
    if (!geometryIsStale(level)) return level;
    if (level == DetailLevel::Preview && !geometryIsStale(DetailLevel::Render))
        return DetailLevel::Render;
    return DetailLevel::Preview;
}

PackedObjDB* ObjectP::baseGeometry(DetailLevel level, uint64_t* stamp) {
    // Null primitives have no geometry; stamp is then left untouched.
    if (isNullPrimitive()) return nullptr;
    ObjectDynPort* port = dynamicPort(effectiveLevel(level));
    // Evaluating the dynamics port brings the geometry up to date; stamp gets the port's stamp
    // from after that evaluation.
    auto* mesh = static_cast<PackedObjDB*>(port->evaluate());
    if (stamp != nullptr) *stamp = port->stamp();
    return mesh;
}

void ObjectP::collectMaterialNames(GrowArray<NameHandle>& out, bool front) {
    // Reads the assignment lists, not the effective stacks.
    for (const MaterialStack& stack : front ? frontAssignments_ : backAssignments_)
        stack.collectMaterials(out);
}

bool ObjectP::sameMaterialsAs(int mode, const Object& other) {
    // Only mode 1 compares; any other mode, or a non-primitive other, reports a difference.
    if (mode != 1 || other.kind() != ObjectKind::Primitive) return false;
    const auto& o = static_cast<const ObjectP&>(other);
    for (bool front : {true, false}) {
        const GrowArray<MaterialStack>& mine = front ? frontAssignments_ : backAssignments_;
        const GrowArray<MaterialStack>& theirs = front ? o.frontAssignments_ : o.backAssignments_;
        // Lists of different lengths can still match: example, with 2 stacks here and 1 there,
        // part 1 here must use the default material.
        int n = mine.count > theirs.count ? mine.count : theirs.count;
        for (int i = 0; i < n; ++i) {
            bool a = i < mine.count, b = i < theirs.count;
            if (a && b) {
                if (!mine[i].equals(theirs[i])) return false;
            } else if (!(a ? mine[i] : theirs[i]).usesDefaultMaterial()) {
                return false;
            }
        }
    }
    return true;
}

void ObjectP::resetMaterials() {
    // Each part that already has an assignment is set to "defaultMtl"; no part is added or
    // removed.
    for (int part = 0; part < frontAssignments_.count; ++part)
        setMaterial(part, kDefaultMaterialName, true);
    for (int part = 0; part < backAssignments_.count; ++part)
        setMaterial(part, kDefaultMaterialName, false);
}

void ObjectP::setMaterial(int part, const char* name, bool front) {
    // Nothing about the stacks changes when the name finds no material; the change flag, links and
    // settings below are still refreshed.
    SceneMember* found = scene()->findMaterial(name);
    if (found != nullptr && found->storedType() == MemberType::Material) {
        NameHandle handle = found->nameHandle();
        MaterialStack* stack = materialStack(part, front);
        if (stack != nullptr) {
            // An existing stack keeps its other layers; only layer 0 takes the new material.
            stack->setItemMaterial(0, handle);
        } else {
            setMaterialStack(part, materialStackForMaterial(handle), front);
            // The stack is looked up again after it is set, so the pointer refers to the stored
            // stack and not the one passed in.
            stack = materialStack(part, front);
        }
        static_cast<Material*>(found)->setMediaFlags(true);
        if (stack != nullptr) setEffectiveMaterialStack(part, *stack, front);
    }
    addChangeFlags(kChangeShape);
    linkPorts();
    pushSettings();
    // Fragments skip this step; other objects re-apply their own angle with the second argument
    // true after each material change.
    if (!hasOption(kObjectIsFragment)) setHardShadingAngle(hardShadingAngle(), true);
}

GrowArray<MaterialStack>* ObjectP::materialStacks(bool front) {
    return front ? &frontStacks_ : &backStacks_;
}

GrowArray<MaterialStack>* ObjectP::materialAssignments(bool front) {
    return front ? &frontAssignments_ : &backAssignments_;
}

MaterialStack* ObjectP::materialForElement(int element, bool front, DetailLevel level) {
    // The part comes from the mesh the dynamics port holds; this reads the assignment list, not
    // the effective stacks.
    int part = elementPart(element, front, level);
    GrowArray<MaterialStack>& stacks = front ? frontAssignments_ : backAssignments_;
    // A part of -1 (element out of range) or a part with no assignment yields null.
    return part >= 0 && part < stacks.count ? &stacks[part] : nullptr;
}

int ObjectP::elementPart(int element, bool front, DetailLevel level) const {
    // Reads the port's stored mesh without evaluating it, so the answer follows the last computed
    // geometry.
    const PackedObjDB& mesh = dynamicPort(level)->mesh();
    if (element < 0 || element >= mesh.elements().count) return -1;
    const PackedElement& e = mesh.elements()[element];
    return front ? e.part : e.secondPart;
}

bool ObjectP::geometryIsStale(DetailLevel level) {
    // Custom geometry is never reported stale here; only built-in primitives ask their dynamics
    // port.
    if (primitiveType_ == kPrimitiveCustom) return false;
    return !dynamicPort(level)->isValid();
}

int ObjectP::updateGeometry(DetailLevel level) {
    // Evaluating the port does the update; 0 means nothing to report.
    dynamicPort(level)->evaluate();
    return 0;
}

DetailLevel ObjectP::effectiveLevel(DetailLevel level) const {
    // Custom objects have one geometry for every level, so every level maps to Preview.
    return primitiveType_ == kPrimitiveCustom ? DetailLevel::Preview : level;
}

// --- Geometry copies ---

void ObjectP::commitImportedGeometry() {
    // Copies the dynamics output back into the custom input, so the processed mesh becomes the
    // base geometry.
    customMesh().copyFrom(customDyn_->mesh());
}

void ObjectP::copyGeometryFrom(const ObjectP& other) {
    clearChangeFlags(~0u);
    // Takes the other object's flags and adds the cluster-bounds flag, so bounds are recomputed.
    addChangeFlags(other.changeFlags() | kChangeClusterBounds);
    previewPrimitive_->mesh().copyFrom(other.previewPrimitive_->mesh());
    renderPrimitive_->mesh().copyFrom(other.renderPrimitive_->mesh());
    customMesh().copyFrom(other.customMesh());
    previewDyn_->mesh().copyFrom(other.previewDyn_->mesh());
    renderDyn_->mesh().copyFrom(other.renderDyn_->mesh());
    customDyn_->mesh().copyFrom(other.customDyn_->mesh());
    // A reader in progress would write into customMesh, which was just replaced; it is dropped.
    geometryReader_.reset();
    // The angle stays this object's own unless the other's is -1, in which case -1 is taken.
    setHardShadingAngle(other.hardShadingAngle() == -1.0 ? -1.0 : hardShadingAngle(), true);
    linkPorts();
    pushSettings();
}

// What every full copy takes: the object's own settings, its parameters, the
// stacks (assigned by assignmentMode) and the plane grid; the geometry reader
// is not shared.
void ObjectP::copyObjectAndParametersFrom(const ObjectP& other, int assignmentMode) {
    // The base settings are copied before the flags are reset below, so the flags end as the
    // other's plus 0x07 whatever the base copy set.
    Object::copyFrom(other);
    copyParametersFrom(other);
    clearChangeFlags(~0u);
    addChangeFlags(other.changeFlags() | 0x07);
    // The effective stacks always copy with mode 0; only the assignment lists take assignmentMode.
    copyStacksFrom(other, assignmentMode, 0);
    planeColumns_ = other.planeColumns_;
    planeRows_ = other.planeRows_;
    reserved_ = other.reserved_;
    geometryReader_.reset();
}

void ObjectP::copyAllFrom(const ObjectP& other) {
    // Copying onto itself would free the stacks before reading them, so a self copy does nothing.
    if (this == &other) return;
    copyObjectAndParametersFrom(other, 0);
    previewPrimitive_->mesh().copyFrom(other.previewPrimitive_->mesh());
    renderPrimitive_->mesh().copyFrom(other.renderPrimitive_->mesh());
    customMesh().copyFrom(other.customMesh());
    previewDyn_->mesh().copyFrom(other.previewDyn_->mesh());
    renderDyn_->mesh().copyFrom(other.renderDyn_->mesh());
    customDyn_->mesh().copyFrom(other.customDyn_->mesh());
    linkPorts();
    pushSettings();
}

void ObjectP::copyImportedFrom(const ObjectP& other) {
    if (this == &other) return;
    // Unlike copyAllFrom, assignments copy with mode 1 and only the custom meshes are copied; the
    // primitive port meshes stay as they were.
    copyObjectAndParametersFrom(other, 1);
    customMesh().copyFrom(other.customMesh());
    customDyn_->mesh().copyFrom(other.customDyn_->mesh());
    linkPorts();
    pushSettings();
}

// --- Keyword block ---

int ObjectP::writeCommands(CommandIO& io) {
    // When the base lines fail nothing more is written; after that, every line is still written,
    // and result keeps the status of the last one that failed.
    int result = Object::writeCommands(io);
    if (result != 0) return result;
    auto write = [&](int r) {
        // Keeps the most recent nonzero status; a later success does not clear it.
        if (r != 0) result = r;
    };
    write(io.writeFormatted("filename \"%s\"\n", escapeQuotes(fileName_.c_str()).c_str()));
    write(io.writeFormatted("fileType \"%s\"\n", fileTypeName()));
    write(io.writeFormatted("origName \"%s\"\n", escapeQuotes(origName_.c_str()).c_str()));
    write(io.writeFormatted("selected %d\n", isSelected() ? 1 : 0));
    write(io.writeFormatted("primitiveType %s\n", primitiveTypeName(primitiveType_)));
    // Only a group null writes its null type, and only for 0 ("3D") or 1 ("TEXTBLOCK");
    // nullTypeCommand reads the same two words.
    if (primitiveType_ == kPrimitiveGroupNull && (nullType_ == 0 || nullType_ == 1))
        write(io.writeFormatted("nullType %s\n", nullType_ == 0 ? "3D" : "TEXTBLOCK"));
    write(io.writeFormatted("primVal1 %f\n", primVal_[0]));
    write(io.writeFormatted("primVal2 %f\n", primVal_[1]));
    write(io.writeFormatted("primVal3 %f\n", primVal_[2]));
    for (int i = 0; i < 6; ++i)
        write(io.writeFormatted("faceOn%d %d\n", i + 1, faceOn_[i] ? 1 : 0));
    // Smoothness is written in the current form; flatPreview and flatRender are only read, from
    // older files.
    write(io.writeFormatted("smoothnessPreview %f\n", smoothness(DetailLevel::Preview)));
    write(io.writeFormatted("smoothnessRender %f\n", smoothness(DetailLevel::Render)));
    // A plane's face pattern is part of its shape.
    if (primitiveType_ == kPrimitivePlane) write(io.writeFormatted("meshType %d\n", meshType_));
    // Only front assignments are written; backMaterial lines are read but no back stacks are
    // written here.
    for (int i = 0; i < frontAssignments_.count; ++i)
        write(frontAssignments_[i].writeIndexedBlock(io, i));
    if (primitiveType_ == kPrimitiveCustom) {
        // The file keeps the texture coordinates the mesh had when first
        // pushed, whatever the materials have mapped since.
        GrowArray<TexCoord2F> current(0, 10);
        applySavedTexCoords(&current, true);
        // The block writes the custom mesh as it stands between the two applySavedTexCoords calls.
        GeometryCmd geometry(&customMesh());
        write(geometry.writeBlock(io));
        applySavedTexCoords(&current, false);
    }
    return result;
}

const KeywordTable& ObjectP::keywords() {
    using P = ObjectP;
    // The table is built once on first call and extends Object's table; the camelCase fragment
    // names reuse the handlers found under Object's own names.
    static const KeywordTable table(
        Object::keywords(),
        {
            {"begin", keywordHandler<P, &P::beginCommand>},
            {"end", keywordHandler<P, &P::endCommand>},
            {"selected", keywordHandler<P, &P::selectedCommand>},
            {"material", keywordHandler<P, &P::frontMaterialCommand>},
            {"backMaterial", keywordHandler<P, &P::backMaterialCommand>},
            {"filename", keywordHandler<P, &P::filenameCommand>},
            {"fileType", keywordHandler<P, &P::fileTypeCommand>},
            {"origName", keywordHandler<P, &P::origNameCommand>},
            {"hardShadingAngle", keywordHandler<P, &P::hardShadingAngleCommand>},
            {"hasFragments", Object::keywords().find("has_fragments")},
            {"isFragment", Object::keywords().find("is_fragment")},
            {"animateFragments", Object::keywords().find("animate_fragments")},
            {"mapAutoFit", ignoreSwitch},
            {"mapRepeatX", ignoreSwitch},
            {"mapRepeatY", ignoreSwitch},
            {"mapMirrorX", ignoreSwitch},
            {"mapMirrorY", ignoreSwitch},
            {"mapProportional", ignoreSwitch},
            {"mapType", ignoreToken},
            {"mapScale", ignoreVector},
            {"mapPosition", ignoreVector},
            {"mapRotation", ignoreVector},
            {"primitiveType", keywordHandler<P, &P::primitiveTypeCommand>},
            {"nullType", keywordHandler<P, &P::nullTypeCommand>},
            {"primVal1", keywordHandler<P, &P::primValueCommand<0>>},
            {"primVal2", keywordHandler<P, &P::primValueCommand<1>>},
            {"primVal3", keywordHandler<P, &P::primValueCommand<2>>},
            {"faceOn1", keywordHandler<P, &P::faceOnCommand<0>>},
            {"faceOn2", keywordHandler<P, &P::faceOnCommand<1>>},
            {"faceOn3", keywordHandler<P, &P::faceOnCommand<2>>},
            {"faceOn4", keywordHandler<P, &P::faceOnCommand<3>>},
            {"faceOn5", keywordHandler<P, &P::faceOnCommand<4>>},
            {"faceOn6", keywordHandler<P, &P::faceOnCommand<5>>},
            {"flatPreview", keywordHandler<P, &P::flatCommand<false>>},
            {"flatRender", keywordHandler<P, &P::flatCommand<true>>},
            {"smoothnessPreview", keywordHandler<P, &P::smoothnessCommand<false>>},
            {"smoothnessRender", keywordHandler<P, &P::smoothnessCommand<true>>},
            {"meshType", keywordHandler<P, &P::meshTypeCommand>},
        });
    return table;
}

int ObjectP::beginCommand(CommandIO& io) {
    char name[64];
    // The name after "begin" chooses the nested block; anything other than the two known names is
    // an error.
    if (readName(io, name, sizeof name) != 0) return kStreamError;
    if (std::strcmp(name, "GeometryCmd") == 0) {
        // The reader writes into customMesh, is owned by geometryReader_ until endCommand and is
        // pushed so that the following lines go to it.
        geometryReader_ = std::make_unique<GeometryCmd>(&customMesh());
        io.pushObject(geometryReader_.get());
        return kStreamOk;
    }
    if (std::strcmp(name, "MaterialStack") == 0)
        return beginIndexedMaterialStack(io, frontAssignments_);
    return kStreamError;
}

int ObjectP::endCommand(CommandIO& io) {
    char name[64];
    if (readName(io, name, sizeof name) != 0) return kStreamError;
    // The block must close with this class's name; any other name is an error and leaves the
    // object pushed.
    if (std::strcmp(name, className()) != 0) return kStreamError;
    geometryReader_.reset();
    io.popObject();
    // The custom port is touched so the ports that depend on it recompute from the mesh just read.
    customPort_->touch();
    for (MaterialStack& stack : frontAssignments_) {
        // Materials read earlier in the same load may have been renamed.
        for (MaterialStackItem& item : stack.items)
            if (!item.pendingName.empty())
                item.pendingName = scene()->loadedName(io, item.pendingName.c_str());
        // Relinks each stack after its pending names are resolved, so it binds to the materials
        // under their current names.
        stack.relinkMaterials(scene());
    }
    // Settings are pushed once more at block end, after the mesh and materials are final.
    pushSettings();
    return kStreamOk;
}

int ObjectP::selectedCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // A value of 0 leaves any existing selection as it is.
    if (value != 0) scene()->addToSelection(this, 1, true, true);
    return kStreamOk;
}

int ObjectP::materialCommand(CommandIO& io, bool front) {
    int part = 0;
    if (io.readSwitch(&part) != 0) return kStreamError;
    char name[kMaxNameLength + 1];
    if (readName(io, name, sizeof name) != 0) return kStreamError;
    // Parts run from 0 to kMaxMaterialPart inclusive; the line's values are already consumed, so
    // reading continues.
    if (part < 0 || part > kMaxMaterialPart) {
        // Skipped, but not silently: a part outside the object's parts
        // points at a damaged or foreign file.
        setCommandMessage(
            "Warning: material part %d of <<%s>> is outside 0 to %d at byte %ld, line %d.", part,
            this->name(), kMaxMaterialPart, io.bytePosition(), io.lineNumber());
        return kStreamOk;
    }
    // setMaterial looks up the sanitized name; a name that finds no material leaves the stacks
    // unchanged, while the object is still refreshed.
    std::string clean = sanitizeMemberName(name);
    setMaterial(part, clean.c_str(), front);
    SceneMember* found = scene()->findMaterial(clean.c_str());
    if (found != nullptr)
        setMaterialStack(part, materialStackForMaterial(found->nameHandle()), front);
    return kStreamOk;
}

int ObjectP::filenameCommand(CommandIO& io) {
    char text[kPathCapacity];
    if (readName(io, text, sizeof text) != 0) return kStreamError;
    // The second argument is passed as true; its effect lies in PathName.
    fileName_ = PathName(text, true);
    return kStreamOk;
}

int ObjectP::fileTypeCommand(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    // Unknown texts fall under setFileTypeByName's rules and never fail the read.
    if (readName(io, text, sizeof text) != 0) return kStreamError;
    setFileTypeByName(text);
    return kStreamOk;
}

int ObjectP::origNameCommand(CommandIO& io) {
    char text[kMaxNameLength + 1];
    if (readName(io, text, sizeof text) != 0) return kStreamError;
    origName_ = text;
    return kStreamOk;
}

int ObjectP::hardShadingAngleCommand(CommandIO& io) {
    double angle = 0;
    if (io.readDouble(&angle) != 0) return kStreamError;
    // The angle is stored with the second argument false, as in the name constructor, and then
    // pushed to the ports.
    setHardShadingAngle(angle, false);
    pushSettings();
    return kStreamOk;
}

int ObjectP::primitiveTypeCommand(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (readName(io, text, sizeof text) != 0) return kStreamError;
    int type = primitiveTypeFromName(text);
    // An unknown name or "CUSTOM" keeps the current type; the settings are pushed either way.
    if (type >= 0) setPrimitiveType(type);
    pushSettings();
    return kStreamOk;
}

int ObjectP::nullTypeCommand(CommandIO& io) {
    char text[CommandIO::kTokenSize];
    if (readName(io, text, sizeof text) != 0) return kStreamError;
    // Only "3D" and "TEXTBLOCK" change the null type; any other word keeps it.
    if (std::strcmp(text, "3D") == 0) nullType_ = 0;
    if (std::strcmp(text, "TEXTBLOCK") == 0) nullType_ = 1;
    pushSettings();
    return kStreamOk;
}

template <int Index>
int ObjectP::primValueCommand(CommandIO& io) {
    double value = 0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // The setters apply the coupling, so for a cylinder a primVal3 line is replaced by primVal1
    // when read.
    if (Index == 0) setPrimValue1(value);
    if (Index == 1) setPrimValue2(value);
    if (Index == 2) setPrimValue3(value);
    return kStreamOk;
}

template <int Index>
int ObjectP::faceOnCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // Writes the face directly: Index is a template constant from 0 to 5, so no range check is
    // needed.
    faceOn_[Index] = value != 0;
    pushSettings();
    return kStreamOk;
}

template <bool Render>
int ObjectP::flatCommand(CommandIO& io) {
    double value = 0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // Old flatness values become smoothness, so flatPreview and smoothnessPreview lines set the
    // same value.
    double s = smoothnessOfFlatness(value, Render);
    if (Render)
        setRenderSmoothness(s);
    else
        setPreviewSmoothness(s);
    pushSettings();
    return kStreamOk;
}

template <bool Render>
int ObjectP::smoothnessCommand(CommandIO& io) {
    double value = 0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // The value is stored as read; segmentsFor clamps it when the segment count is taken.
    if (Render)
        setRenderSmoothness(value);
    else
        setPreviewSmoothness(value);
    pushSettings();
    return kStreamOk;
}

int ObjectP::meshTypeCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // Stored as read for any primitive type, although only planes write this keyword.
    meshType_ = value;
    pushSettings();
    return kStreamOk;
}
