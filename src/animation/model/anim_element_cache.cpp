/*
 * Keeps a per-element record of an animation segment. It names its element, parent, group and
 * camera by name handles rather than pointers, resolving them through memberOf on each access, and
 * holds a start transform, a tweak, per-step local transforms, camera caches and flags. It is read
 * and written as keyword commands, and some handlers convert older files: before version 4, half
 * the extrusion depth moves into the start, and tweak origins before version 5 are dropped.
 * copyFrom copies within a scene, copyFromOtherScene re-resolves names in this scene, and
 * remapHandles redirects handles after members are replaced. isAnimatedAt and setInherited walk
 * segments and groups to settle inherited flags.
 */
#include "animation/model/anim_element_cache.h"

#include <cmath>
#include <cstring>

#include "animation/model/anim_group.h"
#include "animation/model/anim_track_segment.h"
#include "animation/model/keyword_members.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"

namespace {

// Index 0 is blank so that animateBy 0 writes nothing; indices 1 to 5 match the values
// animateByCommand stores.
const char* const kAnimateByWords[] = {"", "BLOCK", "PARAGRAPH", "LINE", "WORD", "CHARACTER"};

// Bit of an object's option word that marks it animated in the current
// segment.
constexpr unsigned kObjectOptionAnimated = 0x10u;

// A linear search by name handle that skips null entries and gives -1 when there is no match.
int indexIn(const GrowArray<SceneMember*>& members, const NameHandle& handle) {
    for (int i = 0; i < members.count; ++i)
        if (members[i] != nullptr && members[i]->nameHandle().equals(handle)) return i;
    return -1;
}

void writeVector(CommandIO& io, const char* keyword, const Vector3D& v) {
    io.writeFormatted("%s %g %g %g\n", keyword, v.x, v.y, v.z);
}

void writeCameraValues(CommandIO& io, const char* keyword, const AnimCameraValues& c) {
    // Ten numbers: eye, target, distance, the two tumbles and roll, in the order
    // cameraValuesCommand reads them back.
    io.writeFormatted("%s  %g %g %g  %g %g %g  %g %g %g %g\n", keyword, c.eye.x, c.eye.y, c.eye.z,
                      c.target.x, c.target.y, c.target.z, c.distance, c.tumbleLeftRight,
                      c.tumbleUpDown, c.roll);
}

}  // namespace

AnimElementCache::AnimElementCache(Scene* scene, int versionMajor, int versionMinor)
    : scene_(scene), versionMajor_(versionMajor), versionMinor_(versionMinor) {}

NameHandle AnimElementCache::handleOf(SceneMember* member) const {
    if (member == nullptr) return NameHandle();
    return member->nameHandle();
}

SceneMember* AnimElementCache::element() const {
    return memberOf(element_);
}
SceneMember* AnimElementCache::parent() const {
    return memberOf(parent_);
}
SceneMember* AnimElementCache::group() const {
    return memberOf(group_);
}
SceneMember* AnimElementCache::camera() const {
    return memberOf(camera_);
}

void AnimElementCache::setParent(SceneMember* member) {
    // An element cannot be its own parent: a member equal to the element is replaced by the scene
    // root, when there is one.
    if (member != nullptr && member == element() && scene_->root() != nullptr)
        member = scene_->root();
    parent_ = handleOf(member);
}

void AnimElementCache::setGroup(SceneMember* member) {
    group_ = handleOf(member);
}
void AnimElementCache::setElement(SceneMember* member) {
    element_ = handleOf(member);
}
void AnimElementCache::setCamera(SceneMember* member) {
    camera_ = handleOf(member);
}

// Only objects count, so a record for a camera or a group gives false.
bool AnimElementCache::isTopLevelUnit() const {
    auto* object = dynamic_cast<Object*>(element());
    return object != nullptr && object->isAnimationUnit();
}

Transform& AnimElementCache::currentTransform() const {
    // Checked in the order element, camera, group. The first handle that resolves to a DAG node
    // supplies the transform by reference, so callers may change it in place.
    for (const NameHandle* handle : {&element_, &camera_, &group_})
        if (DAGNode* node = asDAGNode(memberOf(*handle))) return node->transform();
    static Transform identity("trs", "xyz");
    // The shared identity is reset on every call, so a change a caller makes to it lasts only
    // until the next call.
    identity = Transform("trs", "xyz");
    return identity;
}

void AnimElementCache::setStart(const Transform& transform) {
    start_ = transform;
    // A new start drops the per-step locals, which transformForStep would otherwise still return.
    locals_.clear();
}

const Vector3D* AnimElementCache::pointAt(int i) const {
    // An index out of range gives null.
    if (i < 0 || i >= static_cast<int>(pathPoints_.size())) return nullptr;
    return &pathPoints_[static_cast<size_t>(i)];
}

// The components change together, so the matrix is built once.
Transform& AnimElementCache::applyTweak(Transform& transform) const {
    // The tweak origin is added only for version 5 and later files. Translate and rotate add, and
    // scale multiplies per axis; for example, scale (2,1,1) with tweak scale (0.5,1,1) gives
    // (1,1,1).
    const Vector3D origin =
        versionMajor_ >= 5 ? transform.origin() + tweak_.origin() : transform.origin();
    const Vector3D& s = tweak_.scale();
    const Vector3D& t = transform.scale();
    transform.setComponents(origin, transform.translate() + tweak_.translate(),
                            transform.rotate() + tweak_.rotate(),
                            {t.x * s.x, t.y * s.y, t.z * s.z});
    return transform;
}

Transform& AnimElementCache::removeTweak(Transform& transform) const {
    const Vector3D& s = tweak_.scale();
    const Vector3D& t = transform.scale();
    // The scale is divided back out only when every tweak scale component is at least 0.00001 in
    // size; otherwise it is left as it is.
    const bool scaled =
        std::fabs(s.x) >= 0.00001 && std::fabs(s.y) >= 0.00001 && std::fabs(s.z) >= 0.00001;
    transform.setComponents(transform.origin() - tweak_.origin(),
                            transform.translate() - tweak_.translate(),
                            transform.rotate() - tweak_.rotate(),
                            scaled ? Vector3D(t.x / s.x, t.y / s.y, t.z / s.z) : t);
    return transform;
}

void AnimElementCache::restoreGroupType() const {
    SceneMember* member = element();
    if (member == nullptr) return;
    auto* object = dynamic_cast<Object*>(member);
    // A text block labelled with the element's name takes animateBy; failing that, an object takes
    // groupType.
    if (TextBlock* block = findTextBlockByLabel(*member->scene(), member->name()))
        block->animateBy = animateBy_;
    else if (object != nullptr)
        object->setGroupType(groupType_);
    // The animated bit follows isAnimated_ for any object element, text or not.
    if (object != nullptr) object->setOption(kObjectOptionAnimated, isAnimated_);
}

const Transform& AnimElementCache::transformForStep(int i) const {
    // Called for its effect on the element every time a step transform is asked for.
    restoreGroupType();
    if (i >= 0 && !locals_.empty())
        return locals_[static_cast<size_t>(std::min(i, static_cast<int>(locals_.size()) - 1))];
    return start_;
}

bool AnimElementCache::takeAnimatedFlag(const AnimElementCache& other) {
    // Returns whether the flag changed.
    bool changed = isAnimated_ != other.isAnimated_;
    isAnimated_ = other.isAnimated_;
    return changed;
}

// Sets the flag here and then, when the group is one the segment owns, on each other member record
// of that group, which in turn passes it on through its own group.
void AnimElementCache::setInherited(AnimTrackSegment* segment, bool flag) {
    isInherited_ = flag;
    SceneMember* node = group();
    if (node == nullptr || segment == nullptr) return;
    AnimGroup* owned = segment->findGroupByNode(node);
    if (owned == nullptr) return;
    for (int i = 0; i < owned->elementCount(); ++i) {
        SceneMember* member = memberOf(owned->elementHandle(i));
        AnimElementCache* record = segment->findCacheByElement(member);
        // Skipping this record keeps the call from returning to itself.
        if (record != nullptr && record != this) record->setInherited(segment, flag);
    }
}

bool AnimElementCache::isAnimatedAt(const std::vector<AnimTrackSegment*>& segments,
                                    int index) const {
    const AnimElementCache* found = nullptr;
    SceneMember* groupNode = group();
    // Only one key is used: the group if set, else the camera, else the element.
    SceneMember* cameraMember = groupNode == nullptr ? camera() : nullptr;
    SceneMember* elementMember =
        groupNode == nullptr && cameraMember == nullptr ? element() : nullptr;
    // With no handle resolving, the element counts as animated.
    if (groupNode == nullptr && cameraMember == nullptr && elementMember == nullptr) return true;
    // Walks from index, clamped to the last segment, back to the first; with index 5 and three
    // segments it starts at 2. An empty list skips the loop and gives true.
    for (int k = std::min(index, static_cast<int>(segments.size()) - 1); k >= 0; --k) {
        AnimTrackSegment* segment = segments[static_cast<size_t>(k)];
        const AnimElementCache* record =
            groupNode != nullptr      ? segment->findCacheByGroupNode(groupNode)
            : cameraMember != nullptr ? segment->findCacheByCamera(cameraMember)
                                      : segment->findCacheByElement(elementMember);
        // A segment without a record for the key ends the walk with true.
        if (record == nullptr) return true;
        found = record;
        // The first record that is not inherited ends the walk with this record's own flag.
        if (!record->isInherited_) return isAnimated_;
    }
    // When every record found is inherited, the earliest one's flag decides.
    return found != nullptr ? found->isAnimated_ : true;
}

// Copies everything except the handles, versions and locals; copyLists copies the locals.
void AnimElementCache::copyValues(const AnimElementCache& other) {
    isInherited_ = other.isInherited_;
    isAnimated_ = other.isAnimated_;
    cameraCache_ = other.cameraCache_;
    tweakCameraCache_ = other.tweakCameraCache_;
    tweakCameraCacheUsed_ = other.tweakCameraCacheUsed_;
    reverseArch_ = other.reverseArch_;
    groupType_ = other.groupType_;
    animateBy_ = other.animateBy_;
    start_ = other.start_;
    tweak_ = other.tweak_;
}

void AnimElementCache::copyLists(const AnimElementCache& other) {
    locals_ = other.locals_;
}

void AnimElementCache::copyFrom(const AnimElementCache& other) {
    versionMajor_ = other.versionMajor_;
    versionMinor_ = other.versionMinor_;
    // Within one scene, the handles are copied as they stand.
    parent_.assign(other.parent_);
    group_.assign(other.group_);
    element_.assign(other.element_);
    camera_.assign(other.camera_);
    copyValues(other);
    copyLists(other);
}

void AnimElementCache::copyFromOtherScene(const AnimElementCache& other) {
    versionMajor_ = other.versionMajor_;
    versionMinor_ = other.versionMinor_;
    NameTable& table = scene_->nameTable();
    // Each name is looked up again in this scene's table, so the handles point into this scene; an
    // empty source handle stays empty.
    auto lookUp = [&table](const NameHandle& source) {
        return source.entry() != nullptr ? NameHandle(&table, source.name()) : NameHandle();
    };
    parent_ = lookUp(other.parent_);
    group_ = lookUp(other.group_);
    element_ = lookUp(other.element_);
    camera_ = lookUp(other.camera_);
    copyValues(other);
    copyLists(other);
}

// oldMembers and newMembers are parallel: a member found at index i of the old list is replaced by
// newMembers[i]. groups and newGroupNames are parallel in the same way.
void AnimElementCache::remapHandles(const GrowArray<SceneMember*>& oldMembers,
                                    const GrowArray<SceneMember*>& newMembers,
                                    const GrowArray<AnimGroup*>& groups,
                                    const std::vector<const char*>& newGroupNames,
                                    const AnimElementCache* oldParentCache,
                                    const AnimElementCache* newParentCache) {
    if (element() != nullptr) {
        int i = indexIn(oldMembers, element_);
        // An element not in the old list, or whose new entry is null or out of range, keeps its
        // handle.
        if (i >= 0 && i < newMembers.count && newMembers[i] != nullptr)
            element_ = newMembers[i]->nameHandle();
    } else if (group() != nullptr) {
        for (int i = 0; i < groups.count; ++i) {
            if (groups[i] == nullptr || !groups[i]->groupNodeHandle().equals(group_)) continue;
            // A null or missing new name leaves the group handle as it was.
            if (static_cast<size_t>(i) < newGroupNames.size() &&
                newGroupNames[static_cast<size_t>(i)])
                group_ = NameHandle(&scene_->nameTable(), newGroupNames[static_cast<size_t>(i)]);
            break;
        }
    }
    // A parent handle with no name entry is reset to empty.
    if (parent_.entry() == nullptr) {
        parent_.reset();
        return;
    }
    // A parent that was the old parent record's element follows the new record's element, or is
    // left unchanged when there is no new record.
    if (oldParentCache != nullptr && parent_.equals(oldParentCache->element_)) {
        if (newParentCache != nullptr) parent_.assign(newParentCache->element_);
        return;
    }
    int k = indexIn(oldMembers, parent_);
    if (k >= 0 && k < newMembers.count && newMembers[k] != nullptr)
        parent_ = newMembers[k]->nameHandle();
}

void AnimElementCache::appendStateVectors(GrowArray<Vector3D>& list) const {
    if (auto* cam = dynamic_cast<Camera*>(camera())) {
        list.append(cam->eye());
        list.append(cam->target());
        // The four camera scalars each go in the x of their own vector, so a camera appends six
        // entries and any other element four.
        list.append({cam->distance(), 0.0, 0.0});
        list.append({cam->tumbleLeftRight(), 0.0, 0.0});
        list.append({cam->tumbleUpDown(), 0.0, 0.0});
        list.append({cam->roll(), 0.0, 0.0});
        return;
    }
    const Transform& t = currentTransform();
    list.append(t.origin());
    list.append(t.translate());
    list.append(t.rotate());
    list.append(t.scale());
}

int AnimElementCache::writeCommands(CommandIO& io) {
    // Flags are written as quoted words; boolCommand reads any word but "false" back as true.
    io.writeFormatted("isInherited \"%s\"\n", isInherited_ ? "true" : "false");
    io.writeFormatted("isAnimated \"%s\"\n", isAnimated_ ? "true" : "false");
    // groupType 0 and animateBy 0 write nothing, so reading such a record leaves those fields at
    // their defaults.
    if (groupType_ == 1) io.writeFormatted("groupType HARD\n");
    if (groupType_ == 2) io.writeFormatted("groupType SOFT\n");
    if (animateBy_ >= 1 && animateBy_ <= 5)
        io.writeFormatted("animateBy %s\n", kAnimateByWords[animateBy_]);
    if (SceneMember* node = group())
        io.writeFormatted("group \"%s\"\n", escapeQuotes(node->name()).c_str());
    auto* sceneX = dynamic_cast<SceneX*>(scene_);
    auto writeReference = [&](const char* keyword, SceneMember* member, bool camera) {
        if (member == nullptr) return;
        // With createMissing, references are written as indexes into the scene's camera or object
        // list instead of names, and as -1 when the scene is not a SceneX.
        if (io.createMissing()) {
            int index = -1;
            if (sceneX != nullptr)
                index = camera ? sceneX->indexOfCamera(member->name())
                               : sceneX->indexOfObject(member->name());
            io.writeFormatted("%s \"%d\"\n", keyword, index);
        } else {
            io.writeFormatted("%s \"%s\"\n", keyword, escapeQuotes(member->name()).c_str());
        }
    };
    writeReference("object", element(), false);
    writeReference("camera", camera(), true);
    // The object line is written before startOrigin, which startOriginCommand needs in order to
    // find the extruded element.
    writeReference("parent", parent(), false);
    writeVector(io, "startTranslate", start_.translate());
    writeVector(io, "startRotate", start_.rotate());
    io.writeFormatted("startRotateOrder %s\n", start_.rotationOrder());
    writeVector(io, "startScale", start_.scale());
    writeVector(io, "startOrigin", start_.origin());
    writeVector(io, "tweakTranslate", tweak_.translate());
    writeVector(io, "tweakRotate", tweak_.rotate());
    writeVector(io, "tweakScale", tweak_.scale());
    writeVector(io, "tweakOrigin", tweak_.origin());
    writeCameraValues(io, "cameraCache", cameraCache_);
    io.writeFormatted("tweakCameraCacheUsed %d\n", tweakCameraCacheUsed_ ? 1 : 0);
    writeCameraValues(io, "tweakCameraCache", tweakCameraCache_);
    io.writeFormatted("reverseArch %d\n", reverseArch_ ? 1 : 0);
    // Every line is attempted, and only the final writeFailed check decides the status.
    return io.writeFailed() ? kStreamError : kStreamOk;
}

const KeywordTable& AnimElementCache::keywords() {
    using C = AnimElementCache;
    // "begin" is refused, so no block can be nested inside a record.
    static const KeywordTable table({
        {"isAnimated", keywordHandler<C, &C::isAnimatedCommand>},
        {"isInherited", keywordHandler<C, &C::isInheritedCommand>},
        {"groupType", keywordHandler<C, &C::groupTypeCommand>},
        {"animateBy", keywordHandler<C, &C::animateByCommand>},
        {"group", keywordHandler<C, &C::groupCommand>},
        {"object", keywordHandler<C, &C::objectCommand>},
        {"camera", keywordHandler<C, &C::cameraCommand>},
        {"parent", keywordHandler<C, &C::parentCommand>},
        {"startTranslate", keywordHandler<C, &C::startTranslateCommand>},
        {"startRotate", keywordHandler<C, &C::startRotateCommand>},
        {"startRotateOrder", keywordHandler<C, &C::startRotateOrderCommand>},
        {"startScale", keywordHandler<C, &C::startScaleCommand>},
        {"startOrigin", keywordHandler<C, &C::startOriginCommand>},
        {"tweakTranslate", keywordHandler<C, &C::tweakTranslateCommand>},
        {"tweakRotate", keywordHandler<C, &C::tweakRotateCommand>},
        {"tweakScale", keywordHandler<C, &C::tweakScaleCommand>},
        {"tweakOrigin", keywordHandler<C, &C::tweakOriginCommand>},
        {"cameraCache", keywordHandler<C, &C::cameraCacheCommand>},
        {"tweakCameraCacheUsed", keywordHandler<C, &C::tweakCameraCacheUsedCommand>},
        {"tweakCameraCache", keywordHandler<C, &C::tweakCameraCacheCommand>},
        {"reverseArch", keywordHandler<C, &C::reverseArchCommand>},
        {"begin", refuseBlockHandler},
        {"end", endBlockHandler},
    });
    return table;
}

int AnimElementCache::boolCommand(CommandIO& io, bool& flag) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // Any word but "false" counts as true; for example, "0" gives true.
    flag = std::strcmp(word, "false") != 0;
    return kStreamOk;
}

int AnimElementCache::switchCommand(CommandIO& io, bool& flag) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    flag = value != 0;
    return kStreamOk;
}

int AnimElementCache::groupTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // SOFT gives 2, HARD gives 1 and any other word 0, the reverse of writeCommands.
    groupType_ = std::strcmp(word, "SOFT") == 0 ? 2 : std::strcmp(word, "HARD") == 0 ? 1 : 0;
    return kStreamOk;
}

int AnimElementCache::animateByCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    animateBy_ = 0;
    // The loop starts at 1, so the blank entry never matches, and an unknown word leaves 0.
    for (int i = 1; i <= 5; ++i)
        if (std::strcmp(word, kAnimateByWords[i]) == 0) animateBy_ = i;
    return kStreamOk;
}

int AnimElementCache::groupCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // An unknown group name leaves the handle unchanged and is not an error.
    if (SceneMember* node = scene_->findGroup(name)) setGroup(node);
    return kStreamOk;
}

int AnimElementCache::objectCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    if (SceneMember* object = objectForKeyword(*scene_, io, name)) setElement(object);
    return kStreamOk;
}

int AnimElementCache::cameraCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    SceneMember* cam = scene_->findCamera(name);
    if (cam == nullptr) {
        // A missing camera is ignored unless createMissing is set, in which case the scene's first
        // camera, if there is one, is used instead.
        if (!io.createMissing()) return kStreamOk;
        cam = scene_->cameraAt(0);
    }
    if (cam != nullptr) setCamera(cam);
    return kStreamOk;
}

int AnimElementCache::parentCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    // setParent turns a parent that names the element itself into the scene root.
    if (SceneMember* object = scene_->findObject(name)) setParent(object);
    return kStreamOk;
}

// component 0 sets translate, 1 rotate and 2 scale; any other value reads the vector and drops it.
int AnimElementCache::vectorCommand(CommandIO& io, Transform& target, int component) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    Vector3D value(v[0], v[1], v[2]);
    if (component == 0) target.setTranslate(value);
    if (component == 1) target.setRotate(value);
    if (component == 2) target.setScale(value);
    return kStreamOk;
}

int AnimElementCache::startRotateOrderCommand(CommandIO& io) {
    char word[8];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    // An empty token keeps the current rotation order.
    if (word[0] != '\0') start_.setRotationOrder(word);
    return kStreamOk;
}

// Old files kept half the extrusion depth of an extruded object in its own
// placement: it moves into the record's start, and the object's placement
// is cleared.
int AnimElementCache::startOriginCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    start_.setOrigin({v[0], v[1], v[2]});
    auto* extruded = dynamic_cast<ObjectX*>(element());
    // The conversion applies only to files before version 4 whose element is already read and is
    // an extruded object with a style.
    if (versionMajor_ > 3 || extruded == nullptr || extruded->style() == nullptr) return kStreamOk;
    // Example: depth 7.6 truncates to 7, so d is 3.5; the start translate z drops by 3.5 and the
    // start origin z rises by 3.5.
    double d = std::trunc(extruded->style()->depth()) * 0.5;
    extruded->transform().setOrigin({0, 0, 0});
    extruded->transform().setTranslate({0, 0, 0});
    Vector3D t = start_.translate();
    start_.setTranslate({t.x, t.y, t.z - d});
    start_.setOrigin({v[0], v[1], v[2] + d});
    return kStreamOk;
}

int AnimElementCache::tweakOriginCommand(CommandIO& io) {
    double v[3];
    if (io.readVector3(v) != 0) return kStreamError;
    // Version 4 and earlier tweak origins are zeroed, to match applyTweak, which adds the origin
    // only for version 5 on.
    tweak_.setOrigin(versionMajor_ <= 4 ? Vector3D() : Vector3D(v[0], v[1], v[2]));
    return kStreamOk;
}

int AnimElementCache::cameraValuesCommand(CommandIO& io, AnimCameraValues& values) {
    double v[10];
    // A failed read leaves every camera value unchanged.
    if (io.readDoubles(v, 10) != 0) return kStreamError;
    values.eye = {v[0], v[1], v[2]};
    values.target = {v[3], v[4], v[5]};
    values.distance = v[6];
    values.tumbleLeftRight = v[7];
    values.tumbleUpDown = v[8];
    values.roll = v[9];
    return kStreamOk;
}
