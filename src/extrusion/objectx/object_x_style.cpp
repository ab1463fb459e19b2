/*
 * Holds the extrusion settings that ObjectX objects share through a style: perimeter and hole
 * bevel profile references, per-shape material interval properties, front and back part material
 * stacks, end caps, and build axis and angles. For each detail level the style owns a perimeter
 * port and a hole FlattenedProfilePort. linkPorts connects them to the current profile handles,
 * and they flatten the profile outline into loop geometry when computed. Most setters store a
 * value and then call pushSettings, which on its first call lists the scene objects using this
 * style and then pushes the new settings to each of them. Constructors and assign copy the scalar
 * values, settle the profile references into the target scene and copy the stacks, and initPorts
 * must run before linkPorts. writeCommands writes the style as keyword lines that the keywords
 * table reads back, and endCommand rebuilds the part stacks from the part materials just read.
 */
#include "extrusion/objectx/object_x_style.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/level_slots.h"
#include "extrusion/profiles/profile.h"
#include "materials/material.h"
#include "scene/files/member_copy.h"
#include "scene/model/scene_x.h"

namespace {

// Indexed by the integer value of ExtrusionStyle. writeCommands writes index 0 for any value other
// than 1 and 2, and extrusionStyleCommand matches only indices 1 and 2.
const char* const kExtrusionWords[] = {"ExtrusionVivid", "ExtrusionNoodle", "ExtrusionVividLong"};
// A one-item stack whose item 0 names "defaultMtl" in the scene's name table. It is the filler
// grownStack uses and the first front stack of a new style.
MaterialStack defaultStack(Scene* scene) {
    MaterialStack stack;
    stack.setItemMaterial(0, NameHandle(&scene->nameTable(), "defaultMtl"));
    return stack;
}

// The valid range of part indices for every part stack lookup and store. An index outside it is
// rejected before any array grows.
bool isPart(int part) {
    return part >= 0 && part < kStylePartCount;
}

// The stack of part in stacks, grown with "defaultMtl" stacks up to it.
MaterialStack* grownStack(Scene* scene, GrowArray<MaterialStack>& stacks, int part) {
    // An invalid part returns null and grows nothing. Example: with 1 stack and part 3, the loop
    // appends 3 default stacks, giving a count of 4, and returns &stacks[3].
    if (!isPart(part)) return nullptr;
    while (stacks.count <= part) stacks.append(defaultStack(scene));
    return &stacks[part];
}

// Unlike grownStack, the padding here is empty MaterialStack values, not default ones. Example:
// count 0 and part 2 appends 3 empty stacks, then overwrites index 2. Returns -1 for a bad part
// and 0 otherwise.
int storeStack(GrowArray<MaterialStack>& stacks, int part, const MaterialStack& stack) {
    if (!isPart(part)) return -1;
    while (stacks.count <= part) stacks.append(MaterialStack());
    stacks[part] = stack;
    return 0;
}

// The profile of the kind a bevel or face reference names, copied or found
// in target (see settleProfiles).
SceneMember* settleProfile(SceneX& target, const NameHandle& ref, int mode, bool assigning) {
    // The reference resolves to a member of whatever scene it was bound in, which may differ from
    // target.
    auto* source = static_cast<SceneMember*>(ref.member());
    // Mode 5 returns null here only when constructing; when assigning, mode 5 falls through to the
    // reuse path below.
    if (mode == 5 && !assigning) return nullptr;
    // A dangling reference settles to nothing, and the caller then stores an empty handle.
    if (source == nullptr) return nullptr;
    SceneMember* found = target.findProfile(source->name());
    bool sameScene = source->scene() == &target;
    // A profile of the same name already in target is reused in modes 1, 3, 4 and assigning 5.
    // Mode 2 always goes on to copy.
    if (found != nullptr && mode != 2) {
        if (mode != 0) return found;
        // Mode 0 within one scene keeps the source profile itself. Across scenes it copies with
        // mode 0 when the classes match and with mode 3 when they differ.
        if (sameScene) return source;
        if (std::strcmp(found->className(), source->className()) == 0)
            return copyMemberInto(target, *source, 0);
        return copyMemberInto(target, *source, 3);
    }
    // Example: assigning with mode 4 copies with mode 1, and assigning with modes 0 to 3 copies
    // with mode 0. A constructor passes its own mode through.
    int copyMode = assigning ? (mode == 4 ? 1 : 0) : mode;
    // Library profiles are shared by name.
    if (auto* profile = dynamic_cast<Profile*>(source);
        profile != nullptr && profile->profileKind() == ProfileKind::Library && found != nullptr)
        return found;
    // Reached when no same-named profile exists in target, or in mode 2 for a profile that is not
    // a found library profile.
    return copyMemberInto(target, *source, copyMode);
}

}  // namespace

bool ObjectXStyle::FlattenedProfileSettings::differs(const Settings& other) const {
    // The other settings must be a FlattenedProfileSettings, because the cast is unchecked.
    const auto& o = static_cast<const FlattenedProfileSettings&>(other);
    // Exactly the five fields that compute reads are compared, so any change that affects
    // flattening counts as a difference.
    return !(tolerance == o.tolerance) || !(cornerAngle == o.cornerAngle) ||
           applyPointModifications != o.applyPointModifications || applyMirror != o.applyMirror ||
           orientBottomToTop != o.orientBottomToTop;
}

std::unique_ptr<Settings> ObjectXStyle::FlattenedProfileSettings::clone() const {
    // Copies all five fields, so the clone compares equal under differs.
    return std::make_unique<FlattenedProfileSettings>(*this);
}

ObjectXStyle::FlattenedProfilePort::FlattenedProfilePort(const char* name, ObjectXStyle* owner)
    : OutputPort(name, owner), style_(owner) {}

bool ObjectXStyle::FlattenedProfilePort::compute(const Settings* settings) {
    // The linked source value is the profile outline the owning style connected in linkPorts; null
    // means nothing resolved.
    auto* outline = static_cast<InputProfile2*>(profileInput_.sourceValue());
    if (outline == nullptr) {
        // The profile may have come into the scene since the last link.
        style_->linkPorts();
        // Evaluates the newly linked source port if one is connected now, yet still reports false
        // for this pass.
        if (OutputPort* again = profileInput_.sourcePort()) again->evaluate();
        return false;
    }
    FlattenedProfileSettings defaults;
    // With no settings given, a default-constructed settings object supplies all five values.
    const auto& s =
        settings != nullptr ? static_cast<const FlattenedProfileSettings&>(*settings) : defaults;
    // The outline is flattened from a copy, so bottom-to-top orientation never alters the profile
    // held in the scene.
    InputProfile2 work(*outline);
    if (s.orientBottomToTop) work.orientBottomToTop();
    // geometry_ is cleared first so that loops from an earlier compute never remain. When flatten
    // fails, whatever it has written stays in geometry_ and false is returned.
    geometry_.clear();
    if (work.flatten(s.applyPointModifications, s.applyMirror, s.tolerance, s.cornerAngle,
                     geometry_) != 0)
        return false;
    // Loop lengths are refreshed for each flattened loop before success is reported.
    for (int i = 0; i < geometry_.loopCount(); ++i) geometry_.updateLoopLength(i);
    return true;
}

ObjectXStyle::ObjectXStyle(Scene* scene, const char* name, unsigned partFlags)
    : SceneMember(scene, MemberType::ObjectStyle, name), partFlags_(partFlags) {
    // A new style starts with no per-shape properties, one default front part material stack and
    // one default front part stack. The back arrays get nothing here.
    perimProperties_.clear();
    holeProperties_.clear();
    frontPartMaterials_.append(defaultStack(scene));
    frontPartStacks_.append(defaultStack(scene));
    // linkPorts dereferences every port pointer, so the ports must exist before it runs.
    initPorts();
    ObjectXStyle::linkPorts();
}

ObjectXStyle::ObjectXStyle(Scene* scene, const char* name, const ObjectXStyle& source)
    : SceneMember(scene, MemberType::ObjectStyle, name), partFlags_(source.partFlags_) {
    // The scalar values come from source, but the profile handles are rebound by name in this
    // scene's table instead of being settled, so no profile is copied or looked up.
    copyValues(source);
    perim_ = NameHandle(&scene->nameTable(), source.perim_.name());
    hole_ = NameHandle(&scene->nameTable(), source.hole_.name());
    perimProperties_ = source.perimProperties_;
    holeProperties_ = source.holeProperties_;
    // The four stack arrays are copied by plain assignment, not through copyStacks.
    frontPartMaterials_ = source.frontPartMaterials_;
    backPartMaterials_ = source.backPartMaterials_;
    frontPartStacks_ = source.frontPartStacks_;
    backPartStacks_ = source.backPartStacks_;
    initPorts();
    ObjectXStyle::linkPorts();
}

ObjectXStyle::ObjectXStyle(Scene* scene, const ObjectXStyle& source, int mode)
    : SceneMember(scene, source, mode), partFlags_(source.partFlags_) {
    // The cross-scene copy settles each profile reference into this scene under mode, then copies
    // both material arrays and both part-stack arrays with that same mode.
    copyValues(source);
    settleProfiles(source, mode, false);
    perimProperties_ = source.perimProperties_;
    holeProperties_ = source.holeProperties_;
    copyStacks(source, mode, mode);
    initPorts();
    ObjectXStyle::linkPorts();
}

void ObjectXStyle::assign(const ObjectXStyle& source, int mode) {
    // Self-assignment is a no-op. Without this check, copyStacks would reset the arrays it is
    // reading from.
    if (this == &source) return;
    copyValues(source);
    // Assigning settles profiles with assigning set, which changes how mode 5 and the copy mode
    // behave in settleProfile.
    settleProfiles(source, mode, true);
    perimProperties_ = source.perimProperties_;
    holeProperties_ = source.holeProperties_;
    // When assigning, part materials copy with mode 1 for mode 4 and with mode 0 otherwise, and
    // part stacks always copy with mode 0. No push follows, and the existing ports are only
    // relinked.
    copyStacks(source, mode == 4 ? 1 : 0, 0);
    linkPorts();
}

void ObjectXStyle::initPorts() {
    // Port slot i serves the level kLevelsInPortOrder[i], and each name is that level's name plus
    // a suffix, so each port of a style has a distinct name. A second call replaces the ports.
    for (int i = 0; i < kDetailLevelCount; ++i) {
        std::string name =
            std::string(detailLevelName(kLevelsInPortOrder[i])) + "FlattenedPerimeterProfile";
        perimPorts_[i] = std::make_unique<FlattenedProfilePort>(name.c_str(), this);
    }
    for (int i = 0; i < kDetailLevelCount; ++i) {
        std::string name =
            std::string(detailLevelName(kLevelsInPortOrder[i])) + "FlattenedHoleProfile";
        holePorts_[i] = std::make_unique<FlattenedProfilePort>(name.c_str(), this);
    }
}

void ObjectXStyle::copyValues(const ObjectXStyle& s) {
    // Only scalar settings are copied here. Profile handles, properties, stacks, users and ports
    // are handled by each caller.
    extrusionStyle_ = s.extrusionStyle_;
    partFlags_ = s.partFlags_;
    frontMtlidx_ = s.frontMtlidx_;
    backMtlidx_ = s.backMtlidx_;
    mitreMethod_ = s.mitreMethod_;
    spikeAngle_ = s.spikeAngle_;
    pullBackDistance_ = s.pullBackDistance_;
    frontFaceOffset_ = s.frontFaceOffset_;
    perimXScale_ = s.perimXScale_;
    holeXScale_ = s.holeXScale_;
    depth_ = s.depth_;
    trackProfile_ = s.trackProfile_;
    trackProperties_ = s.trackProperties_;
    trackXScale_ = s.trackXScale_;
    backEndCap_ = s.backEndCap_;
    backEndCapSize_ = s.backEndCapSize_;
    backEndCapAux_ = s.backEndCapAux_;
    frontEndCap_ = s.frontEndCap_;
    frontEndCapSize_ = s.frontEndCapSize_;
    frontEndCapAux_ = s.frontEndCapAux_;
    buildAxis_ = s.buildAxis_;
    buildAngleStart_ = s.buildAngleStart_;
    buildAngleEnd_ = s.buildAngleEnd_;
}

// Each reference is settled on its own (the hole one too while it tracks the
// perimeter): mode 5 keeps the name, a dangling one stays empty, a profile of
// that name in the target is reused (modes 1, 3, 4) or overwritten (mode 0
// across scenes, same class), otherwise the profile is copied in.
void ObjectXStyle::settleProfiles(const ObjectXStyle& source, int mode, bool assigning) {
    // The owning scene is taken to be a SceneX without a check.
    auto& target = *static_cast<SceneX*>(scene());
    const NameHandle* refs[2] = {&source.perim_, &source.hole_};
    NameHandle* slots[2] = {&perim_, &hole_};
    for (int i = 0; i < 2; ++i) {
        // A mode 5 construction keeps only the name, rebound in the target table without resolving
        // a member. A null or empty name gives an empty handle.
        if (mode == 5 && !assigning) {
            *slots[i] = refs[i]->name() != nullptr && refs[i]->name()[0] != '\0'
                            ? NameHandle(&target.nameTable(), refs[i]->name())
                            : NameHandle();
            continue;
        }
        // Other modes store the handle of the settled member, or an empty handle when nothing
        // settles.
        SceneMember* settled = settleProfile(target, *refs[i], mode, assigning);
        *slots[i] = settled != nullptr ? settled->nameHandle() : NameHandle();
    }
}

void ObjectXStyle::copyStacks(const ObjectXStyle& source, int materialsMode, int stacksMode) {
    // Each pair names the destination array, the source array and the copy mode. Part materials
    // use materialsMode and part stacks use stacksMode.
    struct Pair {
        GrowArray<MaterialStack>* into;
        const GrowArray<MaterialStack>* from;
        int mode;
    } pairs[] = {
        {&frontPartMaterials_, &source.frontPartMaterials_, materialsMode},
        {&backPartMaterials_, &source.backPartMaterials_, materialsMode},
        {&frontPartStacks_, &source.frontPartStacks_, stacksMode},
        {&backPartStacks_, &source.backPartStacks_, stacksMode},
    };
    for (Pair& p : pairs) {
        // Setting the count to 0 empties the destination, so afterwards it has exactly as many
        // stacks as the source.
        p.into->count = 0;
        for (const MaterialStack& stack : *p.from) {
            MaterialStack copy;
            // Each stack is copied into this style's scene under the pair's mode, so its material
            // references follow the copy rules of that mode.
            copy.copyFrom(scene(), stack, p.mode);
            p.into->append(copy);
        }
    }
}

// --- Setters ---

void ObjectXStyle::setPartEnabled(bool on, unsigned part) {
    // part is a bit mask. Example: flags 0101 with part 0100 switched off gives 0001, and
    // switching part 0010 on gives 0111.
    partFlags_ = on ? (partFlags_ | part) : (partFlags_ & ~part);
    pushSettings();
}

void ObjectXStyle::setMitreMethod(MitreMethod method) {
    // Only this setter skips the push when the value is unchanged.
    if (method == mitreMethod_) return;
    mitreMethod_ = method;
    pushSettings();
}

void ObjectXStyle::setSpikeAngle(double angle) {
    spikeAngle_ = angle;
    pushSettings();
}

void ObjectXStyle::setPullBackDistance(double distance) {
    pullBackDistance_ = distance;
    pushSettings();
}

void ObjectXStyle::setFrontFaceOffset(double offset) {
    frontFaceOffset_ = offset;
    pushSettings();
}

void ObjectXStyle::setDepth(double depth) {
    depth_ = depth;
    pushSettings();
}

void ObjectXStyle::setPerimeterXScale(double scale) {
    perimXScale_ = scale;
    // While tracking, the hole scale follows every perimeter change.
    if (trackXScale_) holeXScale_ = scale;
    pushSettings();
}

void ObjectXStyle::setHoleXScale(double scale) {
    // While tracking, a hole scale is dropped, yet objects are still pushed.
    if (!trackXScale_) holeXScale_ = scale;
    pushSettings();
}

void ObjectXStyle::setTrackXScale(bool on) {
    // The hole scale is copied before the flag changes, whether tracking turns on or off. Turning
    // tracking off therefore starts the hole at the perimeter's scale.
    holeXScale_ = perimXScale_;
    trackXScale_ = on;
    pushSettings();
}

void ObjectXStyle::setTrackProfile(bool on) {
    trackProfile_ = on;
    // The hole handle takes the perimeter handle whether tracking turns on or off.
    hole_ = perim_;
    // Turning profile tracking off also turns property tracking off. That copies the perimeter
    // properties into the hole and pushes, so this path pushes twice.
    if (!on && trackProperties_) setTrackProperties(false);
    pushSettings();
}

void ObjectXStyle::setTrackProperties(bool on) {
    trackProperties_ = on;
    // The copy happens on both on and off. Turning tracking off therefore leaves the hole with the
    // perimeter's properties as a starting point.
    holeProperties_ = perimProperties_;
    pushSettings();
}

void ObjectXStyle::setFrontMaterialIndex(int part) {
    frontMtlidx_ = part;
    pushSettings();
}

void ObjectXStyle::setBackMaterialIndex(int part) {
    backMtlidx_ = part;
    pushSettings();
}

void ObjectXStyle::bumpChangeCount(int kind) {
    // Only kinds 0 and 1 are counted, and any other kind is ignored. No settings are pushed.
    if (kind != 0 && kind != 1) return;
    int& count = changeCounts_[kind];
    // -1 is treated as unset and jumps to 1, so the count never becomes 0 this way. Example: -1
    // becomes 1, and 1 becomes 2.
    count = count == -1 ? 1 : count + 1;
}

void ObjectXStyle::setBuildAxis(BuildAxis axis) {
    buildAxis_ = axis;
    pushSettings();
}

void ObjectXStyle::setBuildAngleStart(double degrees) {
    buildAngleStart_ = degrees;
    pushSettings();
}

void ObjectXStyle::setBuildAngleEnd(double degrees) {
    buildAngleEnd_ = degrees;
    pushSettings();
}

void ObjectXStyle::setBackEndCap(EndCapKind kind) {
    backEndCap_ = kind;
    pushSettings();
}

void ObjectXStyle::setBackEndCapSize(double size) {
    backEndCapSize_ = size;
    pushSettings();
}

void ObjectXStyle::setFrontEndCap(EndCapKind kind) {
    frontEndCap_ = kind;
    pushSettings();
}

void ObjectXStyle::setFrontEndCapSize(double size) {
    frontEndCapSize_ = size;
    pushSettings();
}

// --- Bevel profiles ---

Profile* ObjectXStyle::perimeterProfile() const {
    // Null when the handle resolves to nothing or to a member that is not a Profile.
    auto* member = static_cast<SceneMember*>(perim_.member());
    return member != nullptr && member->memberType() == MemberType::Profile
               ? static_cast<Profile*>(member)
               : nullptr;
}

Profile* ObjectXStyle::holeProfile() const {
    // The hole is resolved through effectiveHole() rather than hole_, and is typed in the same way
    // as the perimeter.
    auto* member = static_cast<SceneMember*>(effectiveHole().member());
    return member != nullptr && member->memberType() == MemberType::Profile
               ? static_cast<Profile*>(member)
               : nullptr;
}

int ObjectXStyle::setPerimeterProfileByName(const char* name) {
    // The name is bound even if no member of that name exists yet, and 0 is always returned.
    perim_ = NameHandle(&scene()->nameTable(), name);
    if (trackProfile_) hole_ = perim_;
    // Ports are relinked before the push, so objects pulling flattened profiles see the new
    // profile.
    linkPorts();
    pushSettings();
    return 0;
}

int ObjectXStyle::setHoleProfileByName(const char* name) {
    // While the hole tracks the perimeter, a hole name is ignored, and nothing is relinked or
    // pushed.
    if (trackProfile_) return 0;
    hole_ = NameHandle(&scene()->nameTable(), name);
    linkPorts();
    pushSettings();
    return 0;
}

ObjectXStyle::FlattenedProfilePort& ObjectXStyle::perimeterPort(DetailLevel level) {
    // levelSlot maps a detail level to the port slot that initPorts laid out in
    // kLevelsInPortOrder.
    return *perimPorts_[levelSlot(level)];
}

ObjectXStyle::FlattenedProfilePort& ObjectXStyle::holePort(DetailLevel level) {
    return *holePorts_[levelSlot(level)];
}

void ObjectXStyle::linkPorts() {
    // Every perimeter port connects to perim_, and every hole port connects to effectiveHole(), so
    // both sides follow the handles as they are now.
    for (int i = 0; i < kDetailLevelCount; ++i)
        perimPorts_[i]->profileInput().connect(perim_, "Profile");
    for (int i = 0; i < kDetailLevelCount; ++i)
        holePorts_[i]->profileInput().connect(effectiveHole(), "Profile");
    // A lathe revolves the mirrored silhouette.
    if (isLongExtrusion())
        if (Profile* profile = perimeterProfile())
            if (InputProfile2* outline = profile->inputProfile()) outline->setMirror(true);
}

ObjectXStyle::~ObjectXStyle() {
    // Each object still listed is told to drop this style, so none keeps a pointer to a destroyed
    // style.
    for (ObjectX* object : users_) object->forgetListedStyle(this);
}

void ObjectXStyle::addUser(ObjectX* object) {
    // Duplicates are not checked here; pushSettings relies on style() to skip stale entries.
    users_.push_back(object);
}

void ObjectXStyle::removeUser(ObjectX* object) {
    // Only the first occurrence is removed, and an absent object is a no-op.
    auto at = std::find(users_.begin(), users_.end(), object);
    if (at == users_.end()) return;
    *at = users_.back();
    users_.pop_back();
}

void ObjectXStyle::pushSettings() {
    // The scene is scanned only once per style. The flag is set before the scan, so calls made
    // while listing do not scan again.
    if (!usersComplete_) {
        usersComplete_ = true;
        Scene* owner = scene();
        for (int i = 0; i < owner->objectCount(); ++i) {
            auto* object = dynamic_cast<ObjectX*>(owner->objectAt(i));
            // Only objects whose style() is this style are listed.
            if (object != nullptr && object->style() == this) object->listWithStyle(this);
        }
    }
    // A copy: each push may list or unlist its object.
    std::vector<ObjectX*> users = users_;
    for (ObjectX* object : users)
        if (object->style() == this) object->pushSettings();
}

// --- Material intervals ---

const ProfilePropertyEntry* ObjectXStyle::perimeterProperty(int shape) const {
    // Returns null when no entry exists for the shape.
    return perimProperties_.findShape(shape);
}

const ProfilePropertyEntry* ObjectXStyle::holeProperty(int shape) const {
    // While the hole tracks the perimeter properties, hole lookups read the perimeter set.
    return trackProperties_ ? perimProperties_.findShape(shape) : holeProperties_.findShape(shape);
}

namespace {

int shapeCount(Profile* profile) {
    // A null profile or a profile without an input outline counts as 0 shapes.
    InputProfile2* outline = profile != nullptr ? profile->inputProfile() : nullptr;
    return outline != nullptr ? outline->shapes.count : 0;
}

}  // namespace

int ObjectXStyle::setIntervals(ProfileProperty& set, int shape,
                               const GrowArray<MaterialInterval>& bands, Profile* profile) {
    // A negative shape means every shape of profile. Example: a profile with 3 shapes sets shapes
    // 0 to 2. With a null profile last is -1, so nothing is set.
    int first = shape, last = shape;
    if (shape < 0) {
        first = 0;
        last = shapeCount(profile) - 1;
    }
    for (int s = first; s <= last; ++s) {
        // A missing entry is added before its intervals are replaced, so each shape in range gets
        // its own copy of bands.
        if (set.findShape(s) == nullptr) set.addShape(s);
        set.findShape(s)->intervals = bands;
    }
    return 0;
}

int ObjectXStyle::setPerimeterInterval(int shape, const GrowArray<MaterialInterval>& bands) {
    // The result is ignored and 0 is always returned, after the perimeter ports are restamped and
    // settings are pushed.
    setIntervals(perimProperties_, shape, bands, perimeterProfile());
    for (auto& port : perimPorts_) port->restamp();
    pushSettings();
    return 0;
}

int ObjectXStyle::setHoleInterval(int shape, const GrowArray<MaterialInterval>& bands) {
    // While tracking properties, the hole set is left untouched, but the ports are still restamped
    // and objects are still pushed.
    if (!trackProperties_) setIntervals(holeProperties_, shape, bands, holeProfile());
    for (auto& port : holePorts_) port->restamp();
    pushSettings();
    return 0;
}

void ObjectXStyle::extendPerimeterProperties() {
    // Entries are added for shape indices from the current entry count up to the profile's shape
    // count. Example: 2 entries and 5 shapes add shapes 2, 3 and 4.
    int n = shapeCount(perimeterProfile());
    for (int s = perimProperties_.entryCount(); s < n; ++s) perimProperties_.addShape(s);
}

void ObjectXStyle::trimPerimeterProperties() {
    // Keeps only as many entries as the perimeter profile has shapes, and keeps none when there is
    // no profile.
    perimProperties_.keepEntries(shapeCount(perimeterProfile()));
}

// Without a last entry to copy, new entries take one band 0 to 1 of part 0.
void ObjectXStyle::extendHoleProperties() {
    int n = shapeCount(holeProfile());
    int c = holeProperties_.entryCount();
    for (int s = c; s < n; ++s) {
        // A shape that addShape fails to add is skipped.
        if (holeProperties_.addShape(s) != 0) continue;
        // New entries copy the intervals of the last entry that existed before extending, at index
        // c-1, not those of the previous new entry.
        if (c > 0) holeProperties_.findShape(s)->intervals = holeProperties_.entry(c - 1).intervals;
    }
}

// --- Part materials ---

MaterialStack* ObjectXStyle::partMaterialStack(int part, bool front) {
    // partMaterials(front) picks the front or back array. The array grows with default stacks up
    // to part, and an invalid part gives null.
    return grownStack(scene(), partMaterials(front), part);
}

MaterialStack* ObjectXStyle::partStack(int part, bool front) {
    return grownStack(scene(), partStacks(front), part);
}

int ObjectXStyle::setPartMaterialStack(int part, const MaterialStack& stack, bool front) {
    // Returns -1 for an invalid part and 0 otherwise.
    return storeStack(partMaterials(front), part, stack);
}

int ObjectXStyle::setPartStack(int part, const MaterialStack& stack, bool front) {
    return storeStack(partStacks(front), part, stack);
}

void ObjectXStyle::setPartMaterial(int part, const char* material, bool front) {
    // Only item 0 is changed, in both the part material stack and the part stack, and each of them
    // grows as needed.
    SceneMember* found = scene()->findMaterial(material);
    // An unknown material or an invalid part changes nothing, but objects are still pushed.
    if (found != nullptr && isPart(part)) {
        partMaterialStack(part, front)->setItemMaterial(0, found->nameHandle());
        partStack(part, front)->setItemMaterial(0, found->nameHandle());
        if (auto* m = dynamic_cast<Material*>(found)) m->setMediaFlags(true);
    }
    pushSettings();
}

void ObjectXStyle::resetPartMaterials() {
    // Only the parts already present on each side are reset. Each reset pushes once and one more
    // push follows, and if "defaultMtl" cannot be found nothing changes.
    for (bool front : {true, false})
        for (int part = 0; part < partMaterials(front).count; ++part)
            setPartMaterial(part, "defaultMtl", front);
    pushSettings();
}

void ObjectXStyle::collectMaterials(bool front, GrowArray<NameHandle>& out) const {
    // out is emptied first, so it holds only the materials of the chosen side.
    out.count = 0;
    for (const MaterialStack& stack : front ? frontPartMaterials_ : backPartMaterials_)
        stack.collectMaterials(out);
}

namespace {

// Sets cache mark `mark` of every material of the front part materials.
void markFrontMaterials(const GrowArray<MaterialStack>& front, int mark, bool on) {
    for (const MaterialStack& stack : front)
        for (const MaterialStackItem& item : stack.items)
            if (auto* m = dynamic_cast<Material*>(
                    static_cast<SceneMember*>(item.materialHandle.member())))
                m->setMediaFlag(mark, on);
}

}  // namespace

void ObjectXStyle::markMaterialsUsed(bool on) {
    // Only the front part materials are marked, and the back ones are never touched. This method
    // uses mark 0 and markMaterialsUsedSecond uses mark 1.
    markFrontMaterials(frontPartMaterials_, 0, on);
}

void ObjectXStyle::markMaterialsUsedSecond(bool on) {
    markFrontMaterials(frontPartMaterials_, 1, on);
}

namespace {

// Calls visit on the material of every item of the front and back part materials.
template <typename Visit>
void forEachPartMaterial(const GrowArray<MaterialStack>& front,
                         const GrowArray<MaterialStack>& back, Visit visit) {
    // Front stacks are visited before back stacks. Items whose member is not a MaterialX are
    // skipped, and a visit returning true ends the whole walk.
    for (const GrowArray<MaterialStack>* side : {&front, &back})
        for (const MaterialStack& stack : *side)
            for (const MaterialStackItem& item : stack.items)
                if (auto* m = dynamic_cast<MaterialX*>(
                        static_cast<SceneMember*>(item.materialHandle.member())))
                    if (visit(*m)) return;
}

}  // namespace

bool ObjectXStyle::hasAnimatedMedia() const {
    bool animated = false;
    forEachPartMaterial(frontPartMaterials_, backPartMaterials_, [&](const MaterialX& m) {
        // The walk stops at the first animated material, so a false result means no visited
        // material has animated media.
        animated = m.hasAnimatedMedia();
        return animated;
    });
    return animated;
}

void ObjectXStyle::collectMedia(std::vector<ImageFile*>& list) const {
    forEachPartMaterial(frontPartMaterials_, backPartMaterials_, [&](const MaterialX& m) {
        // Returning false keeps the walk going, so every material adds its media to list.
        m.collectMedia(list);
        return false;
    });
}

// --- Comparison ---

namespace {

// Pairs equal up to the shorter list; the surplus of the longer one on
// "defaultMtl".
bool sameStacks(const GrowArray<MaterialStack>& a, const GrowArray<MaterialStack>& b) {
    // Example: a with 3 stacks and b with 5 compares stacks 0 to 2 pairwise. Then b[3] and b[4]
    // must each use the default material.
    const GrowArray<MaterialStack>& longer = a.count >= b.count ? a : b;
    int shorter = a.count < b.count ? a.count : b.count;
    for (int i = 0; i < shorter; ++i)
        if (!a[i].equals(b[i])) return false;
    for (int i = shorter; i < longer.count; ++i)
        if (!longer[i].usesDefaultMaterial()) return false;
    return true;
}

bool sameMaterialNames(const GrowArray<MaterialStack>& a, const GrowArray<MaterialStack>& b) {
    // Unlike sameStacks, the counts must match exactly, and so must the item counts of each stack.
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; ++i) {
        if (a[i].itemCount() != b[i].itemCount()) return false;
        for (int k = 0; k < a[i].itemCount(); ++k) {
            const char* x = a[i].items[k].materialHandle.name();
            const char* y = b[i].items[k].materialHandle.name();
            // A null name compares equal to an empty name.
            if (std::strcmp(x != nullptr ? x : "", y != nullptr ? y : "") != 0) return false;
        }
    }
    return true;
}

const char* nameOf(const NameHandle& handle) {
    // Maps a null name to "" so that strcmp and the written lines never see null.
    return handle.name() != nullptr ? handle.name() : "";
}

}  // namespace

bool ObjectXStyle::sameSetting(Aspect aspect, const ObjectXStyle& other) const {
    switch (aspect) {
        case Aspect::Perimeter:
            // Compares the raw perimeter handles.
            return perim_.equals(other.perim_);
        case Aspect::Hole:
            // Both sides compare their effective hole, so a tracking hole counts as the perimeter.
            return effectiveHole().equals(other.effectiveHole());
        case Aspect::PerimeterProperties:
            return perimProperties_.equals(other.perimProperties_);
        case Aspect::HoleProperties:
            // Each side uses its own tracking flag to choose which property set stands for its
            // hole.
            return (trackProperties_ ? perimProperties_ : holeProperties_)
                .equals(other.trackProperties_ ? other.perimProperties_ : other.holeProperties_);
        case Aspect::Materials:
            // Only the part materials are compared, not the part stacks, and surplus stacks on the
            // default material are allowed.
            return sameStacks(frontPartMaterials_, other.frontPartMaterials_) &&
                   sameStacks(backPartMaterials_, other.backPartMaterials_);
    }
    // Reached only for an aspect value outside the cases, which counts as different.
    return false;
}

// The extrusion kind, pull-back distance, mitre method, track flags, build
// angles, intervals and part stacks take no part.
bool ObjectXStyle::equals(const SceneMember& member) const {
    const auto* other = dynamic_cast<const ObjectXStyle*>(&member);
    // A member of any other type is never equal.
    if (other == nullptr) return false;
    // Profiles are compared by name, and hole_ is used raw rather than effectively. Material
    // stacks are compared by the names of their items only.
    return std::strcmp(nameOf(perim_), nameOf(other->perim_)) == 0 &&
           std::strcmp(nameOf(hole_), nameOf(other->hole_)) == 0 &&
           frontMtlidx_ == other->frontMtlidx_ && backMtlidx_ == other->backMtlidx_ &&
           partFlags_ == other->partFlags_ && depth_ == other->depth_ &&
           spikeAngle_ == other->spikeAngle_ && frontFaceOffset_ == other->frontFaceOffset_ &&
           perimXScale_ == other->perimXScale_ && holeXScale_ == other->holeXScale_ &&
           backEndCap_ == other->backEndCap_ && backEndCapSize_ == other->backEndCapSize_ &&
           backEndCapAux_ == other->backEndCapAux_ && frontEndCap_ == other->frontEndCap_ &&
           frontEndCapSize_ == other->frontEndCapSize_ &&
           frontEndCapAux_ == other->frontEndCapAux_ && buildAxis_ == other->buildAxis_ &&
           sameMaterialNames(frontPartMaterials_, other->frontPartMaterials_) &&
           sameMaterialNames(backPartMaterials_, other->backPartMaterials_);
}

void ObjectXStyle::markForWrite() {
    // The style itself is marked first, then the profiles and materials it names, so that they are
    // written with it.
    setWriteMark(true);
    if (Profile* profile = perimeterProfile()) profile->markForWrite();
    // The raw hole_ handle is marked, not the effective hole, and only when it resolves to a
    // Profile.
    if (auto* hole = static_cast<SceneMember*>(hole_.member());
        hole != nullptr && hole->memberType() == MemberType::Profile)
        hole->markForWrite();
    // All four arrays are marked, including the part stacks, which are never written themselves.
    for (auto* stacks :
         {&frontPartMaterials_, &backPartMaterials_, &frontPartStacks_, &backPartStacks_})
        for (MaterialStack& stack : *stacks) stack.markMaterialsForWrite();
}

// --- Keyword block ---

namespace {

const char* buildAxisWord(BuildAxis axis) {
    switch (axis) {
        case BuildAxis::X:
            return "X";
        case BuildAxis::Y:
            return "Y";
        case BuildAxis::Z:
            return "Z";
    }
    // Axis values outside X, Y and Z return null, and writeCommands then omits the buildAxis line.
    return nullptr;
}

}  // namespace

// The back part materials are written as "backMaterial" lines with the
// material of each stack's first layer, and the lathe end caps as
// "endCap" lines only when they differ from flat caps of size 50, so files
// of styles without them are unchanged. The part stacks are rebuilt from the
// part materials when read.
int ObjectXStyle::writeCommands(CommandIO& io) {
    // The base class lines come first, and their nonzero result aborts the write.
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    int style = static_cast<int>(extrusionStyle_);
    io.writeFormatted("extrusionStyle \"%s\"\n",
                      kExtrusionWords[style == 1 || style == 2 ? style : 0]);
    // The tracking flags are written before perim, hole, the x scales and the properties. When
    // read back, their handlers then see each flag before the values it governs, and holeCommand
    // ignores names while trackProfile is on.
    io.writeFormatted("trackProfile %d\n", trackProfile_ ? 1 : 0);
    io.writeFormatted("trackProperties %d\n", trackProperties_ ? 1 : 0);
    io.writeFormatted("trackXScale %d\n", trackXScale_ ? 1 : 0);
    io.writeFormatted("perim \"%s\"\n", escapeQuotes(nameOf(perim_)).c_str());
    // While tracking, the hole line is omitted, because perimCommand sets the hole on reading.
    if (!trackProfile_) io.writeFormatted("hole \"%s\"\n", escapeQuotes(nameOf(hole_)).c_str());
    io.writeFormatted("perimXScale %f\n", perimXScale_);
    // While tracking the x scale, the hole scale is omitted, because setPerimeterXScale copies it
    // on reading.
    if (!trackXScale_) io.writeFormatted("holeXScale %f\n", holeXScale_);
    io.writeFormatted("frontFaceOffset %f\n", frontFaceOffset_);
    io.writeFormatted("spikeAngle %f\n", spikeAngle_);
    io.writeFormatted("pullBackDistance %f\n", pullBackDistance_);
    io.writeFormatted("depth %f\n", depth_);
    io.writeFormatted("frontPart %d\n", (partFlags_ & kStylePartFront) != 0 ? 1 : 0);
    io.writeFormatted("backPart %d\n", (partFlags_ & kStylePartBack) != 0 ? 1 : 0);
    io.writeFormatted("perimPart %d\n", (partFlags_ & kStylePartPerimeter) != 0 ? 1 : 0);
    io.writeFormatted("holePart %d\n", (partFlags_ & kStylePartHole) != 0 ? 1 : 0);
    io.writeFormatted("frontMtlidx %d\n", frontMtlidx_);
    io.writeFormatted("backMtlidx %d\n", backMtlidx_);
    if (const char* axis = buildAxisWord(buildAxis_)) io.writeFormatted("buildAxis %s\n", axis);
    io.writeFormatted("buildAngleStart %f\n", buildAngleStart_);
    io.writeFormatted("buildAngleEnd %f\n", buildAngleEnd_);
    io.writeFormatted("begin perimProperties\n");
    io.pushObject(&perimProperties_);
    perimProperties_.writeCommands(io);
    io.popObject();
    io.writeFormatted("end perimProperties\n");
    // While tracking, no hole properties are written, because holeProperty reads the perimeter
    // set.
    if (!trackProperties_) {
        io.writeFormatted("begin holeProperties\n");
        io.pushObject(&holeProperties_);
        holeProperties_.writeCommands(io);
        io.popObject();
        io.writeFormatted("end holeProperties\n");
    }
    // Every front stack is written as an indexed block, which beginCommand reads back by part
    // index.
    for (int i = 0; i < frontPartMaterials_.count; ++i)
        frontPartMaterials_[i].writeIndexedBlock(io, i);
    for (int i = 0; i < backPartMaterials_.count; ++i) {
        const MaterialStackItem* item = backPartMaterials_[i].getItem(0);
        // A back stack with no first item, or with an unnamed one, is skipped, so its part keeps
        // whatever a load gives it.
        if (item == nullptr || item->materialHandle.name() == nullptr) continue;
        io.writeFormatted("backMaterial %d \"%s\"\n", i,
                          escapeQuotes(item->materialHandle.name()).c_str());
    }
    // Example: a Flat back cap of size 50 writes nothing, while a Flat cap of size 40 writes
    // "endCap back" with the kind's integer and 40.
    if (backEndCap_ != EndCapKind::Flat || backEndCapSize_ != 50.0)
        io.writeFormatted("endCap back %d %f\n", static_cast<int>(backEndCap_), backEndCapSize_);
    if (frontEndCap_ != EndCapKind::Flat || frontEndCapSize_ != 50.0)
        io.writeFormatted("endCap front %d %f\n", static_cast<int>(frontEndCap_), frontEndCapSize_);
    // Only Fast and Complex are written, and the result of that last write becomes the method's
    // result. Other mitre methods leave the line out.
    if (mitreMethod_ == MitreMethod::Fast) return io.writeFormatted("mitreMethod fast\n");
    if (mitreMethod_ == MitreMethod::Complex) return io.writeFormatted("mitreMethod complex\n");
    return 0;
}

const KeywordTable& ObjectXStyle::keywords() {
    using S = ObjectXStyle;
    // Built once on first use, extending the base keyword table with this style's words.
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"extrusionStyle", keywordHandler<S, &S::extrusionStyleCommand>},
            {"perim", keywordHandler<S, &S::perimCommand>},
            {"hole", keywordHandler<S, &S::holeCommand>},
            {"frontPart", keywordHandler<S, &S::partCommand<kStylePartFront>>},
            {"backPart", keywordHandler<S, &S::partCommand<kStylePartBack>>},
            {"perimPart", keywordHandler<S, &S::partCommand<kStylePartPerimeter>>},
            {"holePart", keywordHandler<S, &S::partCommand<kStylePartHole>>},
            {"perimXScale", keywordHandler<S, &S::perimXScaleCommand>},
            {"holeXScale", keywordHandler<S, &S::holeXScaleCommand>},
            {"frontFaceOffset", keywordHandler<S, &S::doubleCommand<&S::frontFaceOffset_>>},
            {"spikeAngle", keywordHandler<S, &S::doubleCommand<&S::spikeAngle_>>},
            {"pullBackDistance", keywordHandler<S, &S::doubleCommand<&S::pullBackDistance_>>},
            {"depth", keywordHandler<S, &S::doubleCommand<&S::depth_>>},
            {"frontMtlidx", keywordHandler<S, &S::frontMtlidxCommand>},
            {"backMtlidx", keywordHandler<S, &S::backMtlidxCommand>},
            {"mitreMethod", keywordHandler<S, &S::mitreMethodCommand>},
            {"material", keywordHandler<S, &S::materialCommand>},
            {"backMaterial", keywordHandler<S, &S::backMaterialCommand>},
            {"trackProfile", keywordHandler<S, &S::trackProfileCommand>},
            {"trackProperties", keywordHandler<S, &S::trackPropertiesCommand>},
            {"trackXScale", keywordHandler<S, &S::trackXScaleCommand>},
            {"buildAngleStart", keywordHandler<S, &S::buildAngleStartCommand>},
            {"buildAngleEnd", keywordHandler<S, &S::buildAngleEndCommand>},
            {"buildAxis", keywordHandler<S, &S::buildAxisCommand>},
            {"endCap", keywordHandler<S, &S::endCapCommand>},
            {"begin", keywordHandler<S, &S::beginCommand>},
            {"end", keywordHandler<S, &S::endCommand>},
        });
    return table;
}

// A numbered copy of a library profile ("Arch.2") reads as the library
// profile itself when the scene holds it as one.
std::string ObjectXStyle::resolveLibraryName(const char* name) const {
    std::string text = name;
    size_t n = text.size();
    auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    std::string shortened;
    // Example: "Arch.2" and "Arch.12" shorten to "Arch", while "Arch.123", ".5" and "Arch" stay as
    // they are.
    if (n > 2 && text[n - 2] == '.' && digit(n - 1))
        shortened = text.substr(0, n - 2);
    else if (n > 3 && text[n - 3] == '.' && digit(n - 2) && digit(n - 1))
        shortened = text.substr(0, n - 3);
    if (shortened.empty()) return text;
    auto* found = dynamic_cast<Profile*>(scene()->findProfile(shortened.c_str()));
    // The shortened name is used only when the scene holds a profile of that name whose kind is
    // Library. Otherwise the name read is kept.
    return found != nullptr && found->profileKind() == ProfileKind::Library ? shortened : text;
}

// Bevel profiles are written after the styles, so the names are bound as
// read and follow a rename that the same load gives the profiles.
int ObjectXStyle::perimCommand(CommandIO& io) {
    char name[kMaxNameLength + 1];
    // A read failure returns kStreamError and changes nothing.
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    scene()->bindLoadedName(io, this, perim_, resolveLibraryName(name).c_str());
    // Tracking makes the hole follow the bound perimeter handle.
    if (trackProfile_) hole_ = perim_;
    linkPorts();
    pushSettings();
    return kStreamOk;
}

int ObjectXStyle::holeCommand(CommandIO& io) {
    char name[kMaxNameLength + 1];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // The token is read even while tracking, so the stream stays aligned, and the name is then
    // dropped.
    if (trackProfile_) return kStreamOk;
    scene()->bindLoadedName(io, this, hole_, resolveLibraryName(name).c_str());
    linkPorts();
    pushSettings();
    return kStreamOk;
}

// Other words give an ordinary extrusion.
int ObjectXStyle::extrusionStyleCommand(CommandIO& io) {
    char word[257];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // The style is reset to Vivid before matching, so each unmatched word leaves Vivid.
    extrusionStyle_ = ExtrusionStyle::Vivid;
    for (int style = 1; style <= 2; ++style)
        if (std::strcmp(word, kExtrusionWords[style]) == 0)
            extrusionStyle_ = static_cast<ExtrusionStyle>(style);
    return kStreamOk;
}

template <unsigned Bit>
int ObjectXStyle::partCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    // Any nonzero switch value turns the bit on.
    setPartEnabled(on != 0, Bit);
    return kStreamOk;
}

int ObjectXStyle::perimXScaleCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    setPerimeterXScale(value);
    return kStreamOk;
}

int ObjectXStyle::holeXScaleCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    setHoleXScale(value);
    return kStreamOk;
}

template <double ObjectXStyle::*Field>
int ObjectXStyle::doubleCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    // The read value is stored as is, with no tracking or range check, before objects are pushed.
    this->*Field = value;
    pushSettings();
    return kStreamOk;
}

int ObjectXStyle::frontMtlidxCommand(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) != 0) return kStreamError;
    setFrontMaterialIndex(value);
    return kStreamOk;
}

int ObjectXStyle::backMtlidxCommand(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) != 0) return kStreamError;
    setBackMaterialIndex(value);
    return kStreamOk;
}

int ObjectXStyle::mitreMethodCommand(CommandIO& io) {
    char word[257];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Every word other than "complex" selects Fast.
    setMitreMethod(std::strcmp(word, "complex") == 0 ? MitreMethod::Complex : MitreMethod::Fast);
    return kStreamOk;
}

int ObjectXStyle::materialCommand(CommandIO& io) {
    return readPartMaterial(io, true);
}

int ObjectXStyle::backMaterialCommand(CommandIO& io) {
    return readPartMaterial(io, false);
}

// A part outside 0..5 would grow the arrays without bound: refused.
int ObjectXStyle::readPartMaterial(CommandIO& io, bool front) {
    int part = 0;
    char name[kMaxNameLength + 1];
    // A failed read of either the part or the name returns an error before anything changes.
    if (io.readInt(&part) != 0 || io.readToken(name, sizeof name) != 0) return kStreamError;
    if (!isPart(part)) {
        setCommandMessage("material part %d is not one of the parts 0 to 5", part);
        return kStreamError;
    }
    // The material name is taken as scene()->loadedName gives it for this load.
    std::string material = scene()->loadedName(io, name);
    // setPartMaterial sets item 0 of both the part material stack and the part stack.
    setPartMaterial(part, material.c_str(), front);
    if (SceneMember* found = scene()->findMaterial(material.c_str())) {
        MaterialStack stack;
        stack.setItemMaterial(0, found->nameHandle());
        // When the material exists, the part material stack is then replaced by a single-item
        // stack, which drops any other items.
        setPartMaterialStack(part, stack, front);
    }
    return kStreamOk;
}

int ObjectXStyle::trackProfileCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    setTrackProfile(on != 0);
    return kStreamOk;
}

int ObjectXStyle::trackPropertiesCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    setTrackProperties(on != 0);
    return kStreamOk;
}

int ObjectXStyle::trackXScaleCommand(CommandIO& io) {
    int on = 0;
    if (io.readSwitch(&on) != 0) return kStreamError;
    setTrackXScale(on != 0);
    return kStreamOk;
}

int ObjectXStyle::buildAngleStartCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    setBuildAngleStart(value);
    return kStreamOk;
}

int ObjectXStyle::buildAngleEndCommand(CommandIO& io) {
    double value = 0.0;
    if (io.readDouble(&value) != 0) return kStreamError;
    setBuildAngleEnd(value);
    return kStreamOk;
}

// "Y" and every word other than "X" and "Z" give the Y axis.
int ObjectXStyle::buildAxisCommand(CommandIO& io) {
    char word[257];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    BuildAxis axis = BuildAxis::Y;
    if (std::strcmp(word, "X") == 0) axis = BuildAxis::X;
    if (std::strcmp(word, "Z") == 0) axis = BuildAxis::Z;
    setBuildAxis(axis);
    return kStreamOk;
}

// "endCap back|front <kind> <size>"; a kind outside None..Domed fails.
int ObjectXStyle::endCapCommand(CommandIO& io) {
    char end[16];
    int kind = 0;
    double size = 0.0;
    // A missing end word, kind or size fails before any field changes.
    if (io.readToken(end, sizeof end) != 0 || io.readInt(&kind) != 0 || io.readDouble(&size) != 0)
        return kStreamError;
    // A kind outside None..Domed is rejected before either end is touched.
    if (kind < static_cast<int>(EndCapKind::None) || kind > static_cast<int>(EndCapKind::Domed))
        return kStreamError;
    if (std::strcmp(end, "back") == 0) {
        backEndCap_ = static_cast<EndCapKind>(kind);
        backEndCapSize_ = size;
    } else if (std::strcmp(end, "front") == 0) {
        frontEndCap_ = static_cast<EndCapKind>(kind);
        frontEndCapSize_ = size;
    } else {
        return kStreamError;
    }
    // Kind and size are stored together before a single push.
    pushSettings();
    return kStreamOk;
}

// Part material stacks are addressed by part (0..5); an index outside that
// range would grow the array without bound and is refused.
int ObjectXStyle::beginCommand(CommandIO& io) {
    char word[64];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // A property block sends the lines that follow to the chosen property set until the block
    // ends.
    if (std::strcmp(word, "perimProperties") == 0) {
        io.pushObject(&perimProperties_);
        return kStreamOk;
    }
    if (std::strcmp(word, "holeProperties") == 0) {
        io.pushObject(&holeProperties_);
        return kStreamOk;
    }
    // Any other block word than the three handled here fails.
    if (std::strcmp(word, "MaterialStack") != 0) return kStreamError;
    int index = 0;
    if (io.readInt(&index) != 0) return kStreamError;
    if (!isPart(index)) {
        setCommandMessage("material stack %d is not one of the parts 0 to 5", index);
        return kStreamError;
    }
    while (frontPartMaterials_.count <= index) frontPartMaterials_.append(MaterialStack());
    frontPartMaterials_[index].clear();
    io.pushObject(&frontPartMaterials_[index]);
    return kStreamOk;
}

// The part stacks follow the part materials just read, so what is rendered
// is what was saved.
int ObjectXStyle::endCommand(CommandIO& io) {
    // When the base end handling fails, its result is returned, and the stacks are neither
    // relinked nor copied.
    int result = endBlockHandler(io, *this);
    if (result != kStreamOk) return result;
    // Both sides are relinked to this scene before being copied, so the part stacks get the linked
    // materials.
    for (MaterialStack& stack : frontPartMaterials_) stack.relinkMaterials(scene());
    for (MaterialStack& stack : backPartMaterials_) stack.relinkMaterials(scene());
    // The part stacks are replaced outright by the part materials, dropping anything they held.
    frontPartStacks_ = frontPartMaterials_;
    backPartStacks_ = backPartMaterials_;
    // Relinking after the load lets the ports pick up profiles bound while reading.
    linkPorts();
    return kStreamOk;
}
