/*
 * ObjectC is a cluster object with no geometry of its own. It keeps name handles to member
 * objects, four lists of material stacks (assigned and effective, front and back) and a cluster
 * type. Its local bounds come from the members' boxes under their own transforms. Staleness lives
 * in change flags: updateGeometry records the level and bumps the version, and localBounds
 * recomputes the box lazily through updateHierarchyGeometry. Each walk over members sets walking_
 * through WalkGuard, so a cluster reached again through nested membership is not re-entered.
 * Loading runs through the keyword table and ends in endCommand, which relinks materials;
 * writeCommands emits those same keywords.
 */
#include "scene/model/object_c.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/ui_hooks.h"
#include "scene/model/member_factory.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

// Every geometry update adds these, so the next localBounds recomputes the cluster box.
constexpr unsigned kLevelFlags = kChangeClusterBounds | kChangeClusterUpdated;

void copyStacks(Scene* scene, GrowArray<MaterialStack>& to, const GrowArray<MaterialStack>& from,
                int mode) {
    // The target is emptied first, so it ends with exactly one copy per source stack, in order.
    // mode is passed to each copyFrom unchanged.
    to.freeStorage();
    for (const MaterialStack& stack : from) {
        to.append(MaterialStack());
        to[to.count - 1].copyFrom(scene, stack, mode);
    }
}

// The stack at index, or null.
const MaterialStack* stackAt(const GrowArray<MaterialStack>& stacks, int i) {
    return i < stacks.count ? &stacks[i] : nullptr;
}

// Stacks of the two lists match where both have one; where only one has a
// stack it must apply "defaultMtl".
bool sameStacks(const GrowArray<MaterialStack>& a, const GrowArray<MaterialStack>& b) {
    // Walks up to the longer list's length. For example, with two stacks in a and one in b, index
    // 1 passes only if a's second stack uses the default material.
    int count = a.count > b.count ? a.count : b.count;
    for (int i = 0; i < count; ++i) {
        const MaterialStack* x = stackAt(a, i);
        const MaterialStack* y = stackAt(b, i);
        if (x != nullptr && y != nullptr) {
            if (!x->equals(*y)) return false;
        } else if (!(x != nullptr ? x : y)->usesDefaultMaterial()) {
            return false;
        }
    }
    return true;
}

// Returns null for a handle that no longer resolves or that names a member which is not an object.
Object* memberObject(const NameHandle& handle) {
    SceneMember* member = memberOf(handle);
    return member != nullptr && member->memberType() == MemberType::Object
               ? static_cast<Object*>(member)
               : nullptr;
}

// A member that a walk of a cluster can enter: an object that is not a
// cluster already inside a walk.
bool canEnter(const Object* member) {
    return member != nullptr && !(member->kind() == ObjectKind::Cluster &&
                                  static_cast<const ObjectC*>(member)->isWalking());
}

// Marks a cluster as inside a walk for the guard's lifetime.
class WalkGuard {
public:
    // The flag is cleared on destruction, so every return from a walk releases the cluster.
    // Callers create a guard only after checking that the flag is clear, so clearing restores its
    // earlier state.
    explicit WalkGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~WalkGuard() { flag_ = false; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    bool& flag_;
};

// There is one instantiation per option bit: any nonzero switch sets the bit, and zero clears it.
template <unsigned Bit>
int optionSwitch(CommandIO& io, CommandEnabler& target) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    static_cast<ObjectC&>(target).setOption(Bit, value != 0);
    return kStreamOk;
}

// These handlers consume the value so the stream stays aligned, and return the read status
// unchanged.
int ignoreSwitch(CommandIO& io, CommandEnabler&) {
    int value = 0;
    return io.readSwitch(&value);
}

int ignoreToken(CommandIO& io, CommandEnabler&) {
    char word[256];
    return io.readToken(word, sizeof word);
}

int ignoreVector(CommandIO& io, CommandEnabler&) {
    double v[3];
    return io.readVector3(v);
}

}  // namespace

// Returns 0 for members that are not objects or not clusters; otherwise the cluster type as its
// integer.
int clusterTypeOf(const SceneMember& member) {
    if (member.memberType() != MemberType::Object) return 0;
    const auto& object = static_cast<const Object&>(member);
    if (object.kind() != ObjectKind::Cluster) return 0;
    return static_cast<int>(static_cast<const ObjectC&>(object).clusterType());
}

// Any type other than Flag is written as "None". isFlagTypeName maps anything but an exact,
// case-sensitive "Flag" back to None.
const char* clusterTypeName(ClusterType type) {
    return type == ClusterType::Flag ? "Flag" : "None";
}

bool isFlagTypeName(const char* text) {
    return text != nullptr && std::strcmp(text, "Flag") == 0;
}

// Gives the offset of the last '|', for example 3 for "a|b|c", and -1 for a null name or one with
// no bar.
int lastBarIndex(const char* name) {
    const char* bar = name != nullptr ? std::strrchr(name, '|') : nullptr;
    return bar != nullptr ? static_cast<int>(bar - name) : -1;
}

double smoothnessFromFlatness(double flatness, bool preview) {
    double s;
    // Flatness below 1 maps above 15; for example, 0.5 gives (2 - 1) * 2.222222 + 15 = 17.22. From
    // 1 up to 5 the result is 10. From 5 it falls linearly, so 7 gives 3.33, and past 10 it turns
    // negative and takes the default.
    if (flatness < 1.0)
        s = (1.0 / static_cast<float>(flatness) - 1.0) * 2.222222 + 15.0;
    else if (flatness >= 5.0)
        s = (10.0 - flatness) * 1.1111111;
    else
        s = 10.0;
    // A flatness of 0 (or a value that is no number) stands for nothing
    // finer than the default.
    if (s < 0.0 || !std::isfinite(s)) s = preview ? 20.0 : 50.0;
    return s;
}

ObjectC::ObjectC(Scene* scene, const char* name, const ObjectC& templateCluster)
    : Object(scene, name, templateCluster) {
    // Copies the template's material stacks with mode 1 and its change flags, always marking the
    // bounds stale. Member handles are not copied, so the new cluster starts with no members.
    setKind(ObjectKind::Cluster);
    copyStacks(scene, assignedFront_, templateCluster.assignedFront_, 1);
    copyStacks(scene, assignedBack_, templateCluster.assignedBack_, 1);
    copyStacks(scene, effectiveFront_, templateCluster.effectiveFront_, 1);
    copyStacks(scene, effectiveBack_, templateCluster.effectiveBack_, 1);
    clearChangeFlags(~0u);
    addChangeFlags(templateCluster.changeFlags() | kChangeClusterBounds);
    setGeometryVersion(1);
    transform().setOrder("trs");
}

ObjectC::ObjectC(Scene* scene, const ObjectC& other, int mode) : Object(scene, other, mode) {
    setKind(ObjectKind::Cluster);
    clearChangeFlags(~0u);
    // This constructor also marks geometry as changed. Member names are re-registered in this
    // scene's name table, so the copy keeps its members by name.
    addChangeFlags(other.changeFlags() | kChangeGeometry | kChangeClusterBounds);
    setGeometryVersion(1);
    copyStacks(scene, assignedFront_, other.assignedFront_, mode);
    copyStacks(scene, assignedBack_, other.assignedBack_, mode);
    copyStacks(scene, effectiveFront_, other.effectiveFront_, mode);
    copyStacks(scene, effectiveBack_, other.effectiveBack_, mode);
    clusterType_ = other.clusterType_;
    for (const NameHandle& handle : other.members_)
        members_.emplace_back(&scene->nameTable(), handle.name());
    transform().setOrder("trs");
}

ObjectC::ObjectC(Scene* scene, const char* name) : Object(scene, name) {
    setKind(ObjectKind::Cluster);
    setHardShadingAngle(-1.0, false);
    clearChangeFlags(~0u);
    addChangeFlags(kChangeGeometry | kChangeClusterBounds);
    // A new cluster starts with one "defaultMtl" front stack in both the assigned and effective
    // lists, no back stacks, and a hard shading angle of -1.
    NameHandle defaultMaterial(&scene->nameTable(), "defaultMtl");
    assignedFront_.append(materialStackForMaterial(defaultMaterial));
    effectiveFront_.append(materialStackForMaterial(defaultMaterial));
    setGeometryVersion(1);
    transform().setOrder("trs");
}

ObjectC::~ObjectC() {
    // Deleting a cluster deletes its members.
    walking_ = true;
    // walking_ is set and never cleared, so any walk that reaches this cluster while its members
    // are deleted stops at it. Each member is moved under the scene root, when there is one,
    // before it is deleted.
    for (NameHandle& handle : members_) {
        Object* member = memberObject(handle);
        if (member == this || !canEnter(member)) continue;
        if (DAGNode* root = scene()->root()) member->setParentByName(root->name());
        deleteMember(member);
    }
}

void ObjectC::addMemberByName(const char* name) {
    // Appends without checking for duplicates or whether the name resolves.
    members_.emplace_back(&scene()->nameTable(), name);
}

void ObjectC::copyClusterFrom(const ObjectC& other) {
    // Copying onto itself does nothing. Member handles are not copied here;
    // copyClusterWithMembersFrom adds them.
    if (this == &other) return;
    copyFrom(other);
    clusterType_ = other.clusterType_;
    clearChangeFlags(~0u);
    addChangeFlags(other.changeFlags() | kChangeClusterBounds);
    copyStacks(scene(), assignedFront_, other.assignedFront_, 1);
    copyStacks(scene(), assignedBack_, other.assignedBack_, 1);
    copyStacks(scene(), effectiveFront_, other.effectiveFront_, 1);
    copyStacks(scene(), effectiveBack_, other.effectiveBack_, 1);
    setHardShadingAngle(other.hardShadingAngle(), false);
    // A version of -1 restarts at 1; any other version is incremented.
    setGeometryVersion(geometryVersion() == -1 ? 1 : geometryVersion() + 1);
}

void ObjectC::copyClusterWithMembersFrom(const ObjectC& other) {
    if (this == &other) return;
    copyClusterFrom(other);
    // The member list is replaced, not merged.
    members_.clear();
    for (const NameHandle& handle : other.members_)
        members_.emplace_back(&scene()->nameTable(), handle.name());
}

void ObjectC::collectMemberObjects(GrowArray<Object*>& out) const {
    // Appends to out without clearing it, skipping unresolved handles and non-object members.
    for (const NameHandle& handle : members_)
        if (Object* member = memberObject(handle)) out.append(member);
}

// Staleness: the last update's level is kept in change flag 0x10 (set for
// Render, clear for the previews).
bool ObjectC::levelIsStale(DetailLevel level) const {
    bool renderUpdate = hasChangeFlags(kChangeRenderUpdate);
    return level == DetailLevel::Render ? !renderUpdate : renderUpdate;
}

bool ObjectC::geometryIsStale(DetailLevel level) {
    if (hasChangeFlags(kChangeGeometry) || levelIsStale(level)) return true;
    // Inside a walk the cluster reports itself fresh, which ends a cycle. An unresolved member
    // counts as stale.
    if (walking_) return false;
    WalkGuard guard(walking_);
    for (NameHandle& handle : members_) {
        Object* member = memberObject(handle);
        if (member == nullptr) return true;
        if (canEnter(member) && member->geometryIsStale(level)) return true;
    }
    return false;
}

int ObjectC::updateGeometry(DetailLevel level) {
    // A cluster builds no geometry. Updating only clears the geometry flag, marks the bounds
    // stale, records the level, bumps the version and returns 0.
    clearChangeFlags(kChangeGeometry);
    addChangeFlags(kLevelFlags);
    // Preview clears the render flag, and any other level, Preview2D included, sets it;
    // levelIsStale then treats Render as fresh.
    if (level == DetailLevel::Preview)
        clearChangeFlags(kChangeRenderUpdate);
    else
        addChangeFlags(kChangeRenderUpdate);
    setGeometryVersion(geometryVersion() == -1 ? 1 : geometryVersion() + 1);
    return 0;
}

int ObjectC::updateHierarchyGeometry(DetailLevel level) {
    if (geometryIsStale(level)) {
        int result = updateGeometry(level);
        if (result != 0) return result;
    }
    // A nested call on a cluster already being walked returns before recomputing, which leaves its
    // bounds flag set and its box unchanged.
    if (walking_) return 0;
    WalkGuard guard(walking_);
    Box3D box;
    for (NameHandle& handle : members_) {
        // A member that no longer resolves is left out, and so is a cluster
        // that this update is already inside.
        Object* member = memberObject(handle);
        if (member == this || !canEnter(member)) continue;
        // Each member is updated before it is measured: clusters at the requested level, other
        // objects with their own default.
        if (member->kind() == ObjectKind::Cluster)
            static_cast<ObjectC*>(member)->updateHierarchyGeometry(level);
        else
            member->updateHierarchyGeometry();
        Box3D local = member->localBounds(level);
        // An empty box, where minX exceeds maxX, adds nothing.
        if (local.minX > local.maxX) continue;
        const Matrix4x4& m = member->transform().matrix();
        // Bits 0, 1 and 2 of k pick the maximum in X, Y and Z, so the eight values cover every
        // corner; for example, k=5 gives (maxX, minY, maxZ). Each corner goes through the member's
        // own matrix into the cluster's space.
        for (int k = 0; k < 8; ++k) {
            Vector3D corner((k & 1) ? local.maxX : local.minX, (k & 2) ? local.maxY : local.minY,
                            (k & 4) ? local.maxZ : local.minZ);
            transformPoint(corner, m, corner);
            box.extend(corner);
        }
    }
    // The new box replaces the old one rather than growing it.
    clusterBounds_ = box;
    clearChangeFlags(kChangeClusterBounds);
    return 0;
}

Box3D ObjectC::localBounds(DetailLevel level) {
    // The box is recomputed only while the bounds flag is set.
    if (hasChangeFlags(kChangeClusterBounds)) updateHierarchyGeometry(level);
    return clusterBounds_;
}

DetailLevel ObjectC::upToDateLevel(DetailLevel level) {
    // Returns the requested level if it is fresh, otherwise Render if that is fresh, otherwise
    // Preview even when Preview is stale. For example, a stale Preview request with fresh Render
    // gives Render.
    if (!geometryIsStale(level)) return level;
    if (level != DetailLevel::Render && !geometryIsStale(DetailLevel::Render))
        return DetailLevel::Render;
    return DetailLevel::Preview;
}

PackedObjDB* ObjectC::baseGeometry(DetailLevel level, uint64_t* stamp) {
    // Always returns null. The call only refreshes the flags, and because updateGeometry returns
    // 0, it always writes the version to stamp when one is given.
    int result = geometryIsStale(level) ? updateGeometry(level) : 0;
    if (result == 0 && stamp != nullptr) *stamp = static_cast<uint64_t>(geometryVersion());
    return nullptr;
}

void ObjectC::collectMaterialNames(GrowArray<NameHandle>& out, bool front) {
    // out is cleared first and filled from the assigned stacks of the chosen side only, never the
    // effective ones.
    out.freeStorage();
    for (const MaterialStack& stack : front ? assignedFront_ : assignedBack_)
        stack.collectMaterials(out);
}

bool ObjectC::sameMaterialsAs(int flag, const Object& other) {
    // Only flag 1 against another cluster is compared. sameStacks lets extra default-material
    // stacks on either side count as matching.
    if (flag != 1 || other.kind() != ObjectKind::Cluster) return false;
    const auto& cluster = static_cast<const ObjectC&>(other);
    return sameStacks(assignedFront_, cluster.assignedFront_) &&
           sameStacks(assignedBack_, cluster.assignedBack_);
}

void ObjectC::resetMaterials() {
    // Each existing part on each side is reset. The count is read before the loop, and no parts
    // are added.
    for (bool front : {true, false}) {
        int count = (front ? assignedFront_ : assignedBack_).count;
        for (int part = 0; part < count; ++part) setMaterial(part, "defaultMtl", front);
    }
}

void ObjectC::setMaterial(int part, const char* name, bool front) {
    // An unknown material name leaves the part's stack unchanged, but ports are still linked and
    // settings pushed.
    if (SceneMember* material = scene()->findMaterial(name))
        setMaterialStack(part, materialStackForMaterial(material->nameHandle()), front);
    linkPorts();
    pushSettings();
}

MaterialStack* ObjectC::materialForElement(int element, bool front, DetailLevel level) {
    GrowArray<MaterialStack>& stacks = front ? assignedFront_ : assignedBack_;
    // Returns null when there are no stacks or when elementPart gives a part outside the list.
    if (stacks.count == 0) return nullptr;
    int part = elementPart(element, front, level);
    return part >= 0 && part < stacks.count ? &stacks[part] : nullptr;
}

void ObjectC::markForWrite() {
    setWriteMark(true);
    // The write mark is set even inside a walk, but stacks and members are visited only once per
    // walk.
    if (walking_) return;
    WalkGuard guard(walking_);
    for (GrowArray<MaterialStack>* stacks :
         {&assignedFront_, &assignedBack_, &effectiveFront_, &effectiveBack_})
        for (MaterialStack& stack : *stacks) stack.markMaterialsForWrite();
    for (NameHandle& handle : members_)
        if (Object* member = memberObject(handle); canEnter(member)) member->markForWrite();
}

// Members are named after the cluster (the flag object names its flag, pole
// and cap that way), so they follow its name: each takes the new name
// followed by the rest of its own. A member named otherwise is reported and
// still takes a name made from the new one; every new name is kept unique.
int ObjectC::rename(const char* name) {
    std::string current = this->name();
    std::string clean = sanitizeMemberName(name);
    // A sanitized name equal to the current one returns 0 without touching any member.
    if (clean == current) return 0;
    for (NameHandle& handle : members_) {
        SceneMember* member = memberOf(handle);
        // Skips handles that do not resolve, this cluster itself, and members the scene no longer
        // finds under their own name.
        if (member == nullptr || member == this || scene()->findObject(member->name()) != member)
            continue;
        std::string old = member->name();
        std::string renamed;
        // For example, renaming "Flag1" to "Banner" turns member "Flag1|pole" into "Banner|pole".
        if (old.compare(0, current.size(), current) == 0) {
            renamed = clean + old.substr(current.size());
        } else {
            std::string text = "\rSerious error during object rename:\r\rCurr: '" + old +
                               "'\rNew Prefix: '" + clean + "'";
            showAlert(text.c_str());
            renamed = clean + " " + old;
        }
        renamed = sanitizeMemberName(renamed.c_str());
        // The name is made unique only when a different member already holds it.
        NameEntry* taken = scene()->nameTable().find(renamed.c_str());
        if (taken != nullptr && taken->value != nullptr && taken->value != member)
            scene()->makeUniqueName(renamed);
        scene()->nameTable().rename(member->nameHandle().entry(), renamed.c_str());
    }
    // The cluster is renamed last, after its members, and the name table's result is returned.
    return scene()->nameTable().rename(nameHandle().entry(), clean.c_str());
}

int ObjectC::writeCommands(CommandIO& io) {
    int result = Object::writeCommands(io);
    if (result != 0) return result;
    // Writes clusterType, selected and both smoothness lines, then indexed blocks for the assigned
    // front stacks, then one object line per member with its quotes escaped. Back and effective
    // stacks are not written.
    io.writeFormatted("clusterType \"%s\"\n", clusterTypeName(clusterType_));
    io.writeFormatted("selected %d\n", isSelected() ? 1 : 0);
    io.writeFormatted("smoothnessPreview %f\n", smoothness(DetailLevel::Preview));
    io.writeFormatted("smoothnessRender %f\n", smoothness(DetailLevel::Render));
    for (int i = 0; i < assignedFront_.count; ++i) {
        result = assignedFront_[i].writeIndexedBlock(io, i);
        if (result != 0) return result;
    }
    for (NameHandle& handle : members_)
        result = io.writeFormatted("object \"%s\"\n", escapeQuotes(handle.name()).c_str());
    return result;
}

const KeywordTable& ObjectC::keywords() {
    using C = ObjectC;
    // The table is built once, on the first call, and extends Object's table. The older mapping
    // keywords consume their values so the rest of the stream reads correctly.
    static const KeywordTable table(
        Object::keywords(),
        {
            {"clusterType", keywordHandler<C, &C::clusterTypeCommand>},
            {"hardShadingAngle", keywordHandler<C, &C::hardShadingAngleCommand>},
            {"hasFragments", optionSwitch<kObjectHasFragments>},
            {"isFragment", optionSwitch<kObjectIsFragment>},
            {"animateFragments", optionSwitch<kObjectAnimateFragments>},
            {"selected", keywordHandler<C, &C::selectedCommand>},
            {"material", keywordHandler<C, &C::materialCommand>},
            {"flatPreview", keywordHandler<C, &C::flatPreviewCommand>},
            {"flatRender", keywordHandler<C, &C::flatRenderCommand>},
            {"smoothnessPreview", keywordHandler<C, &C::smoothnessPreviewCommand>},
            {"smoothnessRender", keywordHandler<C, &C::smoothnessRenderCommand>},
            // Mapping settings of older files: read and ignored.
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
            {"object", keywordHandler<C, &C::objectCommand>},
            {"begin", keywordHandler<C, &C::beginCommand>},
            {"end", keywordHandler<C, &C::endCommand>},
        });
    return table;
}

int ObjectC::clusterTypeCommand(CommandIO& io) {
    char word[256];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Any word but "Flag" gives None.
    clusterType_ = isFlagTypeName(word) ? ClusterType::Flag : ClusterType::None;
    return kStreamOk;
}

int ObjectC::hardShadingAngleCommand(CommandIO& io) {
    double angle = 0.0;
    if (io.readDouble(&angle) != 0) return kStreamError;
    setHardShadingAngle(angle, false);
    return kStreamOk;
}

int ObjectC::selectedCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // Only a nonzero switch does anything, adding the cluster to the selection; zero never removes
    // it.
    if (value != 0) scene()->addToSelection(this, 1, false, false);
    return kStreamOk;
}

int ObjectC::materialCommand(CommandIO& io) {
    int part = 0;
    char name[kMaxNameLength + 1];
    if (io.readInt(&part) != 0 || io.readToken(name, sizeof name) != 0) return kStreamError;
    // A part outside 0 to kMaxMaterialPart is reported and skipped. Reading continues, since
    // kStreamOk is returned.
    if (part < 0 || part > kMaxMaterialPart) {
        setCommandMessage(
            "Warning: material part %d of <<%s>> is outside 0 to %d at byte %ld, line %d.", part,
            this->name(), kMaxMaterialPart, io.bytePosition(), io.lineNumber());
        return kStreamOk;
    }
    // The name passes through the load's renaming and then sanitizing before lookup, and is always
    // applied to the front side.
    std::string clean = sanitizeMemberName(scene()->loadedName(io, name).c_str());
    setMaterial(part, clean.c_str(), true);
    return kStreamOk;
}

int ObjectC::flatPreviewCommand(CommandIO& io) {
    double f = 0.0;
    if (io.readDouble(&f) != 0) return kStreamError;
    // Converts the older flatness value to a smoothness, with the preview default for values that
    // give none.
    setPreviewSmoothness(smoothnessFromFlatness(f, true));
    return kStreamOk;
}

int ObjectC::flatRenderCommand(CommandIO& io) {
    double f = 0.0;
    if (io.readDouble(&f) != 0) return kStreamError;
    setRenderSmoothness(smoothnessFromFlatness(f, false));
    return kStreamOk;
}

int ObjectC::smoothnessPreviewCommand(CommandIO& io) {
    double s = 0.0;
    if (io.readDouble(&s) != 0) return kStreamError;
    setPreviewSmoothness(s);
    return kStreamOk;
}

int ObjectC::smoothnessRenderCommand(CommandIO& io) {
    double s = 0.0;
    if (io.readDouble(&s) != 0) return kStreamError;
    setRenderSmoothness(s);
    return kStreamOk;
}

// A member written later in the file may be renamed by the load: the
// handle follows that rename.
int ObjectC::objectCommand(CommandIO& io) {
    char name[kMaxNameLength + 1];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The handle is appended empty and bound in place, so the binding refers to the handle held in
    // members_.
    members_.emplace_back();
    scene()->bindLoadedName(io, this, members_.back(), name);
    return kStreamOk;
}

int ObjectC::beginCommand(CommandIO& io) {
    char name[64];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // Accepts only MaterialStack blocks, which are read into assignedFront_.
    if (std::strcmp(name, "MaterialStack") != 0) return kStreamError;
    return beginIndexedMaterialStack(io, assignedFront_);
}

int ObjectC::endCommand(CommandIO& io) {
    char name[256];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The end token must name this class. After the pop, pending material names in the front
    // stacks are mapped through the load's renames before relinking, and then settings are pushed.
    if (std::strcmp(name, className()) != 0) return kStreamError;
    io.popObject();
    for (MaterialStack& stack : assignedFront_) {
        for (MaterialStackItem& item : stack.items)
            if (!item.pendingName.empty())
                item.pendingName = scene()->loadedName(io, item.pendingName.c_str());
        stack.relinkMaterials(scene());
    }
    pushSettings();
    return kStreamOk;
}
