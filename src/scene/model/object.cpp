/*
 * Implements the behaviour every object shares: process-wide defaults held in atomics,
 * construction, the option and hard-shading-angle keywords, smoothness and 2D coordinate scaling,
 * material-stack access and hierarchy queries. Each constructor runs buildPorts, then
 * initDefaults, then (for copies) copyFrom, so copied values overwrite the defaults and uncopied
 * ones keep them. The fifteen output ports live in one block owned by the object, and per-level
 * pointer arrays reach them by DetailLevel index. Material stacks belong to the subclass through
 * the virtual materialAssignments and materialStacks; here they are only grown and indexed.
 * Setters that affect geometry raise change flags and call pushSettings so the ports see the new
 * values.
 */
#include "scene/model/object.h"

#include <atomic>
#include <cmath>

#include "geometry/packed_obj_db.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_ports.h"
#include "scene/model/object_warps.h"
#include "scene/model/scene.h"
#include "scene/model/spring_lattice.h"

namespace {

// Process-wide defaults that initDefaults reads when an object is built; they are atomic so
// setters and readers on different threads need no lock.
std::atomic<double> hardShadingAngleDefault{40.0};
std::atomic<double> auxiliaryFactorDefault{1.0};
// Null until setWarpFunction stores one; this file only stores and loads it.
std::atomic<WarpFunction> registeredWarpFunction{nullptr};

constexpr const char* kDefaultMaterialName = "defaultMtl";

// The level of each PortBlock array position: entry k of every array in the block belongs to
// kBuildOrder[k], which buildPorts turns into a DetailLevel index.
const DetailLevel kBuildOrder[kDetailLevelCount] = {DetailLevel::Preview2D, DetailLevel::Preview,
                                                    DetailLevel::Render};

int levelIndex(DetailLevel level) {
    int i = static_cast<int>(level);
    // An out-of-range level maps to slot 0, so the port lookups never index outside the per-level
    // arrays.
    return i >= 0 && i < kDetailLevelCount ? i : 0;
}

}  // namespace

double defaultHardShadingAngle() {
    return hardShadingAngleDefault.load();
}

void setDefaultHardShadingAngle(double angle) {
    hardShadingAngleDefault.store(angle);
}

double defaultAuxiliaryFactor() {
    return auxiliaryFactorDefault.load();
}

void setDefaultAuxiliaryFactor(double factor) {
    auxiliaryFactorDefault.store(factor);
}

void setWarpFunction(WarpFunction function) {
    registeredWarpFunction.store(function);
}

WarpFunction warpFunction() {
    return registeredWarpFunction.load();
}

// --- Construction ---

Object::Object(Scene* scene, const char* name) : DAGNode(scene, MemberType::Object, name) {
    buildPorts();
    initDefaults();
}

Object::Object(Scene* scene, const char* name, const Object& templateObject)
    : DAGNode(scene, MemberType::Object, name, templateObject) {
    buildPorts();
    initDefaults();
    // copyFrom comes after initDefaults, so the values it does not copy (kind, absolute-material
    // flag, scale switch, warps, change flags) keep their defaults.
    copyFrom(templateObject);
}

Object::Object(Scene* scene, const Object& other, int mode)
    : DAGNode(scene, MemberType::Object, other, mode) {
    buildPorts();
    initDefaults();
    copyFrom(other);
}

Object::~Object() {
    // The ports go in reverse order of construction, their links to each
    // other cut first.
    detachPortsForTeardown();
    portBlock_.reset();
}

Object::PortBlock::PortBlock(Object* owner)
    : bounds{{"Preview2DBounds", owner}, {"PreviewBounds", owner}, {"RenderBounds", owner}},
      display{{"Preview2DDisplayGeometry", owner},
              {"PreviewDisplayGeometry", owner},
              {"RenderDisplayGeometry", owner}},
      vertices{{"Preview2DWorldVertex", owner},
               {"PreviewWorldVertex", owner},
               {"RenderWorldVertex", owner}},
      normals{{"Preview2DWorldNormal", owner},
              {"PreviewWorldNormal", owner},
              {"RenderWorldNormal", owner}},
      gradients{
          {"Preview2DGradients", owner}, {"PreviewGradients", owner}, {"RenderGradients", owner}} {}

void Object::buildPorts() {
    // These 15 and those of the concrete kind (an extruded object 15 more,
    // a primitive 8) fit in 32 entries: the table is made once.
    reservePorts(32);
    // The per-level pointers set below point into this block and stay valid as long as portBlock_
    // holds it.
    portBlock_ = std::make_unique<PortBlock>(this);
    for (int k = 0; k < kDetailLevelCount; ++k) {
        // Translates block position to level slot, e.g. k = 0 (the Preview2D ports) goes to slot
        // levelIndex(Preview2D).
        const int i = levelIndex(kBuildOrder[k]);
        boundsPorts_[i] = &portBlock_->bounds[k];
        displayPorts_[i] = &portBlock_->display[k];
        vertexPorts_[i] = &portBlock_->vertices[k];
        normalPorts_[i] = &portBlock_->normals[k];
        gradientsPorts_[i] = &portBlock_->gradients[k];
    }
}

void Object::initDefaults() {
    kind_ = ObjectKind::Plain;
    setIdentity(elementMatrix_);
    setIdentity(elementNormalMatrix_);
    for (Matrix4x4& m : placementMatrices_) setIdentity(m);
    displacementImage_.reset();
    displacementAmount_ = 0.0;
    // New objects start with the new-object bit and with fragments animated.
    optionWord_ = kObjectOptionNew | kObjectAnimateFragments;
    springLattice_.reset();
    warpInstances_.count = 0;
    setIdentity(warpFrameMatrix_);
    inheritMaterial_ = false;
    hasAbsoluteMaterial_ = false;
    // The defaults are read once, at creation; changing them later leaves existing objects
    // unchanged.
    hardShadingAngle_ = defaultHardShadingAngle();
    auxiliaryFactor_ = defaultAuxiliaryFactor();
    smoothnessPreview2D_ = 100.0;
    smoothnessPreview_ = 20.0;
    smoothnessRender_ = 50.0;
    usesCoordinateScale_ = false;
    coordinateScale_ = Vector3D(1.0, 1.0, 1.0);
    coordinateOffset_ = Vector3D();
    carried_ = CarriedValues();
    visibility_ = 1.0;
    changeFlags_ = 0;
}

Object::BoundsPort* Object::boundsPort(DetailLevel level) const {
    return boundsPorts_[levelIndex(level)];
}

Object::DisplayGeometryPort* Object::displayGeometryPort(DetailLevel level) const {
    return displayPorts_[levelIndex(level)];
}

Object::WorldVertexPort* Object::worldVertexPort(DetailLevel level) const {
    return vertexPorts_[levelIndex(level)];
}

Object::WorldNormalPort* Object::worldNormalPort(DetailLevel level) const {
    return normalPorts_[levelIndex(level)];
}

Object::GradientsPort* Object::gradientsPort(DetailLevel level) const {
    return gradientsPorts_[levelIndex(level)];
}

// --- Keyword block ---

int Object::writeCommands(CommandIO& io) {
    int result = DAGNode::writeCommands(io);
    if (result != 0) return result;
    // Any negative angle is written as -1.0, e.g. -5 is written as -1.0.
    if (hardShadingAngle_ < 0) return io.writeFormatted("hardShadingAngle -1.0\n");
    return io.writeFormatted("hardShadingAngle %lf\n", hardShadingAngle_);
}

template <unsigned Bit>
int Object::optionCommand(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // The target is treated as an Object; this handler is registered only in Object's keyword
    // table. A nonzero switch sets the bit and zero clears it.
    static_cast<Object&>(target).setOption(Bit, value != 0);
    return kStreamOk;
}

const KeywordTable& Object::keywords() {
    // Built on the first call by extending the node's table; a function-local static is
    // initialised once, even with concurrent callers.
    static const KeywordTable table(
        DAGNode::keywords(),
        {
            {"has_fragments", optionCommand<kObjectHasFragments>},
            {"is_fragment", optionCommand<kObjectIsFragment>},
            {"animate_fragments", optionCommand<kObjectAnimateFragments>},
            {"hardShadingAngle", keywordHandler<Object, &Object::hardShadingAngleCommand>},
        });
    return table;
}

// Every object writes its angle, so every object reads it back.
int Object::hardShadingAngleCommand(CommandIO& io) {
    double angle = 0;
    if (io.readDouble(&angle) != 0) return kStreamError;
    // applyNow is false, so reading the keyword stores the angle without rebuilding any normals.
    setHardShadingAngle(angle, false);
    pushSettings();
    return kStreamOk;
}

const Matrix4x4& Object::worldMatrix() {
    if (springLattice_ != nullptr) {
        // One identity shared by every object with a lattice, built on first use.
        static const Matrix4x4 identity = [] {
            Matrix4x4 m;
            setIdentity(m);
            return m;
        }();
        return identity;
    }
    return DAGNode::worldMatrix();
}

// --- Geometry ---

void Object::simulateSpringSystem(double frame, bool useFrame) {
    if (springLattice_ == nullptr) return;
    int f = 0;
    // Frames beyond the int range are clipped.
    if (useFrame)
        f = frame >= 2147483647.0
                ? 2147483647
                : (frame <= -2147483647.0 ? -2147483647 : static_cast<int>(frame));
    // Without useFrame, f stays 0. With it, values are clipped and then truncated toward zero:
    // 12.7 gives 12, -12.7 gives -12, and 3e9 gives 2147483647.
    springLattice_->simulateToFrame(f, 0, 1);
}

void Object::copyFrom(const Object& other) {
    // Guards against copying an object onto itself.
    if (this == &other) return;
    copyTransformFrom(other);
    displacementImage_ = other.displacementImage_;
    displacementAmount_ = other.displacementAmount_;
    displacementOffset_ = other.displacementOffset_;
    displacementChannel_ = other.displacementChannel_;
    // The displacement state is reset instead of copied.
    displacementState_ = 0;
    // The shared_ptr is copied, so both objects share the same lattice.
    springLattice_ = other.springLattice_;
    inheritMaterial_ = other.inheritMaterial_;
    hardShadingAngle_ = other.hardShadingAngle_;
    groupType_ = other.groupType_;
    auxiliaryFactor_ = other.auxiliaryFactor_;
    smoothnessPreview2D_ = other.smoothnessPreview2D_;
    smoothnessPreview_ = other.smoothnessPreview_;
    smoothnessRender_ = other.smoothnessRender_;
    coordinateScale_ = other.coordinateScale_;
    coordinateOffset_ = other.coordinateOffset_;
    carried_ = other.carried_;
    elementMatrix_ = other.elementMatrix_;
    elementNormalMatrix_ = other.elementNormalMatrix_;
    for (int i = 0; i < 3; ++i) placementMatrices_[i] = other.placementMatrices_[i];
    elementBounds_ = other.elementBounds_;
    triangleBounds_ = other.triangleBounds_;
    optionWord_ = other.optionWord_;
    visibility_ = other.visibility_;
}

PackedObjDB* Object::setHardShadingAngle(double angle, bool applyNow) {
    hardShadingAngle_ = angle;
    PackedObjDB* geometry = nullptr;
    if (applyNow) {
        // Only the Preview base geometry is rebuilt. On a plain object baseGeometry returns null,
        // so nothing is rebuilt and null is returned.
        geometry = baseGeometry(DetailLevel::Preview);
        if (geometry != nullptr) geometry->buildNormals(angle);
    }
    pushSettings();
    addChangeFlags(kChangeGeometry);
    return geometry;
}

// The default answer for an object without geometry; concrete classes override it.
PackedObjDB* Object::baseGeometry(DetailLevel, uint64_t*) {
    return nullptr;
}

PackedObjDB* Object::displayGeometry(DetailLevel level, DisplayGeometrySettings* settings) {
    // effectiveLevel may redirect the request to another level's port.
    DisplayGeometryPort* port = displayGeometryPort(effectiveLevel(level));
    if (settings != nullptr) {
        port->setSettings(*settings);
        // The recompute request is cleared in the caller's settings once the port has them, so
        // passing the same settings again does not request another recompute.
        settings->flags &= ~kDisplayRecompute;
    }
    return static_cast<PackedObjDB*>(port->evaluate());
}

// --- Options and values ---

void Object::markGeometryChanged() {
    addChangeFlags(kChangeShape | kChangeGeometry);
    pushSettings();
    linkPorts();
}

void Object::setOption(unsigned bits, bool on) {
    if (on)
        optionWord_ |= bits;
    else
        optionWord_ &= ~bits;
}

double Object::smoothness(DetailLevel level) const {
    switch (level) {
        case DetailLevel::Preview:
            return smoothnessPreview_;
        case DetailLevel::Render:
            return smoothnessRender_;
        case DetailLevel::Preview2D:
            return smoothnessPreview2D_;
    }
    // Reached only for a value outside the three enumerators.
    return smoothnessPreview_;
}

// The argument is ignored; Preview2D follows the Preview value.
void Object::setPreview2DSmoothness(double) {
    smoothnessPreview2D_ = smoothnessPreview_;
}

void Object::setPreviewSmoothness(double value) {
    // Setting the same value again returns early without pushing settings.
    if (value == smoothnessPreview_) return;
    smoothnessPreview_ = value;
    // Preview2D smoothness follows Preview, as setPreview2DSmoothness also does.
    smoothnessPreview2D_ = value;
    pushSettings();
}

void Object::setRenderSmoothness(double value) {
    if (value == smoothnessRender_) return;
    smoothnessRender_ = value;
    pushSettings();
}

double Object::toScaledX(double x) const {
    if (!usesCoordinateScale_) return x;
    // With scale 2 and offset 1, x = 10 gives 10 / 2 - 1 = 4. With a scale of size below 0.00001
    // the division is skipped but the offset still applies: 10 - 1 = 9.
    if (std::fabs(coordinateScale_.x) >= 0.00001) x /= coordinateScale_.x;
    return x - coordinateOffset_.x;
}

double Object::toScaledY(double y) const {
    if (!usesCoordinateScale_) return y;
    if (std::fabs(coordinateScale_.y) >= 0.00001) y /= coordinateScale_.y;
    return y - coordinateOffset_.y;
}

void Object::commitWarpInstances() {
    // The flag is raised only when warps are present; settings are pushed and ports relinked
    // either way.
    if (warpInstances_.count > 0) addChangeFlags(kChangeWarps);
    pushSettings();
    linkPorts();
}

// --- Materials ---

MaterialStack* Object::stackIn(GrowArray<MaterialStack>* stacks, int part) {
    // Returns null when the subclass keeps no stacks or the part is outside 0..kMaxMaterialPart.
    if (stacks == nullptr || part < 0 || part > kMaxMaterialPart) return nullptr;
    // Fills gaps up to the part, e.g. count 1 and part 3 append three stacks, each one
    // "defaultMtl" layer.
    while (stacks->count <= part) {
        MaterialStack stack;
        stack.setItemMaterial(0, NameHandle(&scene()->nameTable(), kDefaultMaterialName));
        stacks->append(stack);
    }
    return &(*stacks)[part];
}

MaterialStack* Object::materialStack(int part, bool front) {
    return stackIn(materialAssignments(front), part);
}

void Object::setMaterialStack(int part, const MaterialStack& stack, bool front) {
    // Creates any missing stacks up to part before assigning, as materialStack does.
    if (MaterialStack* target = stackIn(materialAssignments(front), part)) target->assign(stack);
}

MaterialStack* Object::effectiveMaterialStack(int part, bool front) {
    return stackIn(materialStacks(front), part);
}

void Object::setEffectiveMaterialStack(int part, const MaterialStack& stack, bool front) {
    if (MaterialStack* target = stackIn(materialStacks(front), part)) target->assign(stack);
}

MaterialStack Object::materialStackForMaterial(const NameHandle& material) const {
    MaterialStack stack;
    stack.setItemMaterial(0, material);
    return stack;
}

int Object::maxLayerCount() const {
    // Starts at 1, so an object without stacks, or with only empty ones, still reports one layer.
    int most = 1;
    for (bool front : {true, false}) {
        const GrowArray<MaterialStack>* stacks = materialAssignments(front);
        if (stacks == nullptr) continue;
        for (const MaterialStack& stack : *stacks)
            if (stack.itemCount() > most) most = stack.itemCount();
    }
    return most;
}

int Object::materialPartCount() const {
    // Only the front assignments are counted.
    const GrowArray<MaterialStack>* stacks = materialAssignments(true);
    return stacks != nullptr ? stacks->count : 0;
}

bool Object::hasMaterialStack(int part) const {
    return part >= 0 && part < materialPartCount();
}

bool Object::partUsesMaterialStyle(int part, int style) const {
    if (!hasMaterialStack(part)) return false;
    // hasMaterialStack returned true, so the count is above zero and the front assignments are not
    // null.
    return (*materialAssignments(true))[part].usesMaterialStyle(style);
}

// --- Hierarchy ---

namespace {

void collectBelow(const DAGNode* node, GrowArray<NameHandle>& out, bool childrenFirst, int depth) {
    // Recursion stops at kMaxHierarchyDepth, so children deeper than that are not collected.
    if (depth >= kMaxHierarchyDepth) return;
    for (int i = 0; i < node->childCount(false); ++i) {
        DAGNode* child = node->childAt(i);
        // Null child slots are skipped.
        if (child == nullptr) continue;
        if (!childrenFirst) out.append(child->nameHandle());
        collectBelow(child, out, childrenFirst, depth + 1);
        if (childrenFirst) out.append(child->nameHandle());
    }
}

}  // namespace

void Object::collectReferencedMembers(GrowArray<NameHandle>& out, bool childrenFirst) const {
    collectBelow(this, out, childrenFirst, 0);
}

bool Object::isShownAsUnit() const {
    // A fragment counts as a unit only when its parent is an object that animates fragments.
    if (hasOption(kObjectIsFragment)) {
        const Object* up = asObject(parent());
        return up != nullptr && up->hasOption(kObjectAnimateFragments);
    }
    return !(hasOption(kObjectAnimateFragments) && hasOption(kObjectHasFragments));
}

bool Object::isAnimationUnit() const {
    if (isNullPrimitiveObjectOfTypeOne(this)) return false;
    const Object* up = asObject(parent());
    bool upAnimatesFragments = up != nullptr && up->hasOption(kObjectAnimateFragments);
    // Past this test, a fragment's parent is a non-null object, so up is safe to dereference
    // below.
    if (hasOption(kObjectIsFragment) && !upAnimatesFragments) return false;
    if (hasOption(kObjectHasFragments) && hasOption(kObjectAnimateFragments)) return false;
    int n = 1;
    if (hasOption(kObjectIsFragment) && up->hasOption(kObjectHasFragments)) {
        n = 2;
        DAGNode* grand = up->parent();
        if (grand != nullptr && isNullPrimitiveObjectOfTypeOne(grand)) n = 3;
    }
    // Trace: a plain object directly under Root keeps n = 1, so its parent must be Root. Under a
    // type-one null primitive that sits below Root, n = 2.
    if (isNullPrimitiveObjectOfTypeOne(parent())) n += 1;
    // The unit is the node n levels up from the object: it must be the Root,
    // that is, the object is its n-th generation.
    const DAGNode* node = this;
    for (int i = 0; i < n; ++i) {
        node = node->parent();
        if (node == nullptr) return false;
    }
    return node->isRoot();
}

DAGNode* topAncestor(DAGNode* node) {
    if (node == nullptr) return nullptr;
    if (node->isRoot()) return node;
    // The walk is bounded, so a chain longer than kMaxHierarchyDepth yields null. Example: for
    // Root→A→B, B's parent A is not Root, so node becomes A; A's parent is Root, so A is returned.
    for (int steps = 0; steps < kMaxHierarchyDepth; ++steps) {
        DAGNode* up = node->parent();
        if (up == nullptr) return nullptr;
        if (up->isRoot()) return node;
        node = up;
    }
    return nullptr;
}

bool isTopLevel(DAGNode* node) {
    // Also true for the Root itself, since topAncestor returns the Root for it.
    return node != nullptr && topAncestor(node) == node;
}

bool Object::isRendered() const {
    // 0x40 is the fragment bit, 0x80 animate-fragments, and 0xA0 is animate-fragments together
    // with has-fragments.
    if ((optionWord_ & 0x40u) != 0) {
        auto* parentObject = dynamic_cast<const Object*>(parent());
        return parentObject != nullptr && parentObject->hasOption(0x80u);
    }
    return (optionWord_ & 0xA0u) != 0xA0u;
}
