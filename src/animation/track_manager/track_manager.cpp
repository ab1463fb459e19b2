// The track manager's object, its forwarding of the time base, the queries
// over the scene's tracks, the visibility, solo and lock rules, the
// simulation switch, set mode, one track at a frame, the evaluation order
// and the removal of tracks.
#include "animation/track_manager/track_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "animation/anim_globals.h"
#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager_host.h"
#include "animation/track_timeline.h"
#include "core/scene_time.h"
#include "core/ui_hooks.h"
#include "extrusion/profiles/profile_sequence.h"
#include "render/render_settings.h"
#include "render/scene/camera.h"
#include "scene/model/dag_node.h"
#include "scene/model/group.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"

namespace {

// Solo states as solo() returns them; kSoloOff and kStateOff share the value 1, so an off solo,
// lock and visibility read the same.
constexpr int kSoloOn = 0;
constexpr int kSoloOff = 1;
constexpr int kSoloGhost = 2;
// The off value for lock and visibility, also returned by the lock and solo queries when no track
// is found.
constexpr int kStateOff = 1;
// Change flag that rebuilds a flag object's simulation.
constexpr unsigned kRebuildSimulation = 32u;

// A function-local static host, built on first use and used by every manager created without a
// host.
TrackManagerHost& defaultHost() {
    static TrackManagerHost host;
    return host;
}

// Null is never of any type, so results of getTrack and dynamic_cast can be passed straight in.
bool isType(const AnimTrack* track, AnimTrackType type) {
    return track != nullptr && track->trackType() == type;
}

}  // namespace

VividTrackManager::VividTrackManager(TrackManagerHost* host) : host_(host) {}

VividTrackManager::~VividTrackManager() = default;

const KeywordTable& VividTrackManager::keywords() {
    // No keyword is ever registered: the manager is not stored.
    static const KeywordTable table({});
    return table;
}

TrackManagerHost& VividTrackManager::host() const {
    // host_ may be null; every host call then goes to the shared default host.
    return host_ != nullptr ? *host_ : defaultHost();
}

SceneX* VividTrackManager::scene() const {
    return host().currentScene();
}

AnimGlobals* VividTrackManager::globals() const {
    SceneX* s = scene();
    // Null without a scene or when its time base is not AnimGlobals; every time base forwarder
    // below then falls back.
    return s != nullptr ? dynamic_cast<AnimGlobals*>(s->timeBase()) : nullptr;
}

Camera* VividTrackManager::currentCamera() const {
    SceneX* s = scene();
    if (s == nullptr || s->cameraCount() == 0) return nullptr;
    // Only the scene's first camera is considered.
    return dynamic_cast<Camera*>(s->cameraAt(0));
}

// --- Time base ---

#define FORWARD_GET(type, name, fallback)                 \
    type VividTrackManager::name() const {                \
        AnimGlobals* g = globals();                       \
        return g != nullptr ? type(g->name()) : fallback; \
    }
// Without globals a setter drops its value, and a getter returns its fallback (30 fps, one motion
// blur pass, 0 for the rest).
#define FORWARD_SET(type, name)                         \
    void VividTrackManager::name(type value) {          \
        if (AnimGlobals* g = globals()) g->name(value); \
    }

FORWARD_GET(int, getFrameStart, 0)
FORWARD_SET(int, setFrameStart)
FORWARD_GET(int, getFrameEnd, 0)
FORWARD_SET(int, setFrameEnd)
FORWARD_GET(double, getCurrentFrame, 0.0)
FORWARD_GET(int, getWorkFrameStart, 0)
FORWARD_SET(int, setWorkFrameStart)
FORWARD_GET(int, getWorkFrameEnd, 0)
FORWARD_SET(int, setWorkFrameEnd)
FORWARD_GET(int, getVisibleFrameStart, 0)
FORWARD_SET(int, setVisibleFrameStart)
FORWARD_GET(int, getVisibleFrameEnd, 0)
FORWARD_SET(int, setVisibleFrameEnd)
FORWARD_GET(double, getFramesPerSecond, 30.0)
FORWARD_GET(bool, getDisplayAsFrames, false)
FORWARD_SET(bool, setDisplayAsFrames)
FORWARD_GET(int, getMotionBlurPasses, 1)
FORWARD_SET(int, setMotionBlurPasses)
FORWARD_GET(double, getMotionBlurShutter, 0.0)
FORWARD_SET(double, setMotionBlurShutter)

#undef FORWARD_GET
#undef FORWARD_SET

void VividTrackManager::setCurrentFrameValue(double frame) {
    // The current frame is set by this name because the getter above has no matching forwarded
    // setter.
    if (AnimGlobals* g = globals()) g->setCurrentFrame(frame);
}

void VividTrackManager::setFramesPerSecond(double fps) {
    // Frames per second is narrowed to float on the way to the time base.
    if (AnimGlobals* g = globals()) g->setFramesPerSecond(static_cast<float>(fps));
}

int VividTrackManager::parseTimecode(const char* text) const {
    AnimGlobals* g = globals();
    // -1 without globals, and -1.0 for the seconds parser below; the formatters leave out
    // untouched then.
    return g != nullptr ? g->parseTimecode(text) : -1;
}

void VividTrackManager::formatTimecode(int frames, char* out, bool longForm) const {
    if (AnimGlobals* g = globals()) g->formatTimecode(frames, out, longForm);
}

double VividTrackManager::parseTimecodeSeconds(const char* text) const {
    AnimGlobals* g = globals();
    return g != nullptr ? g->parseTimecodeSeconds(text) : -1.0;
}

void VividTrackManager::formatSeconds(double seconds, char* out, bool longForm) const {
    if (AnimGlobals* g = globals()) g->formatSeconds(seconds, out, longForm);
}

// --- Track queries ---

int VividTrackManager::trackCount() const {
    SceneX* s = scene();
    return s != nullptr ? s->trackCount() : 0;
}

AnimTrack* VividTrackManager::getTrack(int i) const {
    // i < trackCount() can only hold while scene() is non-null, since the count is 0 without a
    // scene.
    if (i < 0 || i >= trackCount()) return nullptr;
    return dynamic_cast<AnimTrack*>(scene()->trackAt(i));
}

AnimTrack* VividTrackManager::getCameraTrack() const {
    AnimTrack* first = getTrack(0);
    // A camera track is recognized only in the first place; a camera track elsewhere is not found.
    return isType(first, AnimTrackType::Camera) ? first : nullptr;
}

bool VividTrackManager::isCameraTrackLocked() const {
    AnimTrack* camera = getCameraTrack();
    // Any lock value other than off counts as locked.
    return camera != nullptr && camera->lock() != kStateOff;
}

// For a warp track found in the scene: the nearest object track before it, with its index.
// Otherwise (null, not a warp, not in the scene): the last object track, with index left unset.
// Example: tracks Camera, A, W, B, X (W and X warps): W gives A (index 1), X gives B.
AnimTrack* VividTrackManager::getObjectTrackBefore(const AnimTrack* warp, int* index) const {
    int n = trackCount();
    int warpIndex = -1;
    if (isType(warp, AnimTrackType::Warp))
        for (int i = 0; i < n; ++i)
            if (getTrack(i) == warp) warpIndex = i;
    if (warpIndex >= 0) {
        for (int i = warpIndex - 1; i >= 0; --i)
            if (isType(getTrack(i), AnimTrackType::Object)) {
                if (index != nullptr) *index = i;
                return getTrack(i);
            }
        return nullptr;
    }
    for (int i = n - 1; i >= 0; --i)
        if (isType(getTrack(i), AnimTrackType::Object)) return getTrack(i);
    return nullptr;
}

bool VividTrackManager::hasPerSegmentTrack() const {
    for (int i = 0; i < trackCount(); ++i)
        if (getTrack(i) != nullptr && getTrack(i)->animType() == kPerSegment) return true;
    return false;
}

void VividTrackManager::collectTracks(GrowArray<AnimTrack*>& out) const {
    // A scene track that is not an AnimTrack is appended as null.
    for (int i = 0; i < trackCount(); ++i) out.append(getTrack(i));
}

void VividTrackManager::collectTracksAndNodes(GrowArray<SceneMember*>& out, bool withNodes) const {
    for (int i = 0; i < trackCount(); ++i) out.append(getTrack(i));
    if (!withNodes) return;
    // Nodes come after all the tracks, not next to their own tracks.
    for (int i = 0; i < trackCount(); ++i)
        if (AnimTrack* t = getTrack(i); t != nullptr && t->trackNode() != nullptr)
            out.append(t->trackNode());
}

AnimTrack* VividTrackManager::findTrackOfObject(SceneMember* member, int* index) const {
    if (index != nullptr) *index = -1;
    if (member == nullptr) return nullptr;
    // A member counts through its selectable ancestor, and only when that is an object.
    SceneMember* object = selectableAncestor(member);
    if (object == nullptr || object->memberType() != MemberType::Object) return nullptr;
    // The cache maps an object to its first track but holds no position within it, so it is used
    // only when index is not wanted; an object missing from it gives null with no scan.
    if (firstTrackOf_ != nullptr && index == nullptr) {
        auto found = firstTrackOf_->find(object);
        return found != firstTrackOf_->end() ? found->second : nullptr;
    }
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* t = getTrack(i);
        int at = -1;
        // The first track in scene order that holds the object wins.
        if (t != nullptr && t->containsObject(object, &at, -1)) {
            if (index != nullptr) *index = at;
            return t;
        }
    }
    return nullptr;
}

int VividTrackManager::findTrackIndexOfObject(SceneMember* member) const {
    AnimTrack* found = findTrackOfObject(member, nullptr);
    // A second scan turns the found track into its scene index.
    for (int i = 0; found != nullptr && i < trackCount(); ++i)
        if (getTrack(i) == found) return i;
    return -1;
}

int VividTrackManager::getTrackLockState(const TimelineRowControl* row) const {
    return row != nullptr && row->track() != nullptr ? row->track()->lock() : kStateOff;
}

int VividTrackManager::getObjectSolo(SceneMember* member) const {
    AnimTrack* t = findTrackOfObject(member, nullptr);
    return t != nullptr ? t->solo() : kStateOff;
}

int VividTrackManager::getObjectLock(SceneMember* member) const {
    AnimTrack* t = findTrackOfObject(member, nullptr);
    return t != nullptr ? t->lock() : kStateOff;
}

int VividTrackManager::getLastAnimatedFrame() const {
    // At least the range's end (never below 0); without a timeline nothing else is looked at.
    int last = std::max(0, getFrameEnd());
    if (timeline == nullptr) return last;
    for (int i = 0; i < timeline->rowCount(); ++i) {
        AnimTrack* t = getTrack(i);
        if (t == nullptr || t->segmentCount() == 0) continue;
        // Each track's last segment by index gives its end.
        last = std::max(last, t->segment(t->segmentCount() - 1)->endFrame());
    }
    return last;
}

// --- Visibility, solo and lock ---

bool VividTrackManager::hasSoloTrack(bool* ghost) const {
    // Every track is scanned, so ghost reports whether any track is a ghost solo, not only the
    // first solo.
    if (ghost != nullptr) *ghost = false;
    bool solo = false;
    for (int i = trackCount() - 1; i >= 0; --i) {
        AnimTrack* t = getTrack(i);
        if (t == nullptr) continue;
        if (t->solo() == kSoloOn || t->solo() == kSoloGhost) solo = true;
        if (t->solo() == kSoloGhost && ghost != nullptr) *ghost = true;
    }
    return solo;
}

bool VividTrackManager::isObjectVisible(SceneMember* member) const {
    DAGNode* node = asDAGNode(member);
    if (node == nullptr || !node->isVisible(true)) return false;
    AnimTrack* t = findTrackOfObject(member, nullptr);
    if (t != nullptr && t->visibility() == kStateOff) return false;
    bool ghost = false;
    // A ghost solo leaves non-solo objects visible here, while isObjectRenderable below hides them
    // for any solo.
    if (hasSoloTrack(&ghost) && !ghost && getObjectSolo(member) == kSoloOff) return false;
    return true;
}

bool VividTrackManager::isObjectRenderable(Object* object) const {
    if (object == nullptr) return false;
    AnimTrack* t = findTrackOfObject(object, nullptr);
    if (t != nullptr && t->visibility() == kStateOff) return false;
    // A fully transparent object is never rendered.
    if (object->opacity() <= 0.0) return false;
    if (hasSoloTrack(nullptr) && getObjectSolo(object) == kSoloOff) return false;
    return true;
}

void VividTrackManager::markSoloHiddenNodes() {
    SceneX* s = scene();
    if (s == nullptr) return;
    // Every object is cleared first, so objects whose track left solo or turned visible again lose
    // the flag.
    for (int i = 0; i < s->objectCount(); ++i)
        if (Object* o = s->objectAt(i)) o->setNodeFlags(kNodeSuppressed, false);
    bool solo = hasSoloTrack(nullptr);
    for (int i = 0; i < s->objectCount(); ++i) {
        Object* o = s->objectAt(i);
        AnimTrack* t = o != nullptr ? findTrackOfObject(o, nullptr) : nullptr;
        if (t == nullptr) continue;
        // Objects without a track are never suppressed.
        if (t->visibility() == kStateOff || (solo && t->solo() == kSoloOff))
            o->setNodeFlags(kNodeSuppressed, true);
    }
}

// --- Simulation ---

void VividTrackManager::setSimulationOn(bool on) {
    // Setting the same value again changes nothing and rebuilds no simulation.
    if (simulationOn == on) return;
    simulationOn = on;
    invalidateSimulations();
}

void VividTrackManager::invalidateSimulations() {
    SceneX* s = scene();
    if (s == nullptr) return;
    for (int i = 0; i < s->objectCount(); ++i)
        if (Object* o = s->objectAt(i); o != nullptr && o->kind() == ObjectKind::Cluster)
            o->addChangeFlags(kRebuildSimulation);
}

// --- Set mode ---

void VividTrackManager::enterSetMode(bool on, SceneX* target) {
    setMode = on;
    // The flag and the renderer follow on and off; the track setup below runs only when turning on
    // with a target.
    if (RenderSettings* settings = host().rendererSettings()) settings->setMode = on;
    if (!on || target == nullptr) return;
    host().resetCurrentSetIndex();
    const std::string nodeName = "Objects";
    const std::string trackName = nodeName + "_AnimTrack";
    auto* time = dynamic_cast<AnimGlobals*>(target->timeBase());
    AnimTrack* track = nullptr;
    // An empty target gets a new object track with one pose.
    if (target->trackCount() == 0) {
        track = new AnimTrack(target, trackName.c_str(), AnimTrackType::Object);
        int start = time != nullptr ? time->getFrameStart() : 0;
        int end = time != nullptr ? time->getFrameEnd() : 300;
        double fps = time != nullptr ? time->getFramesPerSecond() : 30.0;
        // One second of pose, cut at the end of the range.
        int last = static_cast<int>(start + fps + 0.5 - 1.0);
        if (last >= end) last = end;
        track->appendPose()->setFrames(start, last - start + 1);
    } else {
        // An existing first track is used and renamed; anything but an AnimTrack there stops the
        // setup.
        track = dynamic_cast<AnimTrack*>(target->trackAt(0));
        if (track == nullptr) return;
        track->SceneMember::rename(trackName.c_str());
    }
    // A track that already has a node is left with it; only a new node is created, named and
    // linked.
    if (track->trackNode() != nullptr) return;
    track->SceneMember::rename(trackName.c_str());
    ObjectP* node = createObjectP(target, nodeName.c_str(), nullptr);
    if (node == nullptr) return;
    node->setOpenHierarchy(true);
    // The node is linked to the track by its name.
    track->setTrackNodeByName(node->name());
    if (target->groupCount() > 0 && target->groupAt(0) != nullptr)
        node->transform().setOrigin(target->groupAt(0)->transform().origin());
    // The first segment gets an element cache holding the node.
    if (track->segmentCount() > 0) track->segment(0)->addElementCache()->setElement(node);
}

// --- One track at a frame ---

int VividTrackManager::setFrameForTrack(double frame, int trackIndex) {
    // Clamping happens only when clampToRange is set; otherwise any frame is passed on.
    if (clampToRange) {
        if (frame < getFrameStart()) frame = getFrameStart();
        if (frame > getFrameEnd()) frame = getFrameEnd();
    }
    setCurrentFrameValue(frame);
    // Profiles get the frame truncated to an integer.
    ProfileM::setCurrentFrame(static_cast<int>(frame));
    double fps = getFramesPerSecond();
    // Scene time is frame over fps, 0 when fps is not positive.
    setSceneTimeSeconds(fps > 0 ? frame / fps : 0.0);
    // The camera is switched to orbit mode on every call, before the track is checked.
    if (Camera* camera = currentCamera()) camera->setMode(CameraMode::Orbit);
    AnimTrack* track = getTrack(trackIndex);
    if (track == nullptr) return 0;
    // The camera track is left unposed while the host keeps the camera view; every path returns 0.
    if (track == getCameraTrack() && host().keepCameraView()) return 0;
    track->evaluateAtTime(frame, 0, 0, false, false);
    return 0;
}

// --- Evaluation order ---

AnimTrack* VividTrackManager::parentTrackAt(const AnimTrack* track, int frame) const {
    // Only object tracks have a parent track, taken from the segment found at the frame.
    if (!isType(track, AnimTrackType::Object)) return nullptr;
    AnimTrackSegment* s = track->findSegment(frame, true, nullptr);
    if (s == nullptr || s->parentNode() == nullptr) return nullptr;
    return findTrackOfObject(s->parentNode(), nullptr);
}

void VividTrackManager::orderTracksByParent(double frame, std::vector<AnimTrack*>& remaining,
                                            std::vector<AnimTrack*>& ordered,
                                            std::vector<AnimTrack*>& parents) const {
    const int integerFrame = static_cast<int>(frame);
    // Places tracks in layers: each pass moves to ordered the tracks whose parent track was placed
    // in the pass before (the first pass uses the null parent), and stops when a pass places
    // nothing or nothing remains. Example: tracks Cam, A, W, B with B parented to A: pass one
    // gives A, W, Cam (backward scan, W following A); pass two gives B.
    while (!parents.empty() && !remaining.empty()) {
        std::vector<AnimTrack*> placed;
        for (int i = static_cast<int>(remaining.size()) - 1; i >= 0; --i) {
            AnimTrack* t = remaining[static_cast<size_t>(i)];
            // Lights and warps are never placed on their own; they are carried only by following
            // an object track.
            if (t == nullptr || isType(t, AnimTrackType::Light) || isType(t, AnimTrackType::Warp))
                continue;
            AnimTrack* parent = parentTrackAt(t, integerFrame);
            if (std::find(parents.begin(), parents.end(), parent) == parents.end()) continue;
            placed.push_back(t);
            ordered.push_back(t);
            remaining.erase(remaining.begin() + i);
            // The warp (and other non-object) tracks that follow go with it.
            while (static_cast<size_t>(i) < remaining.size() &&
                   !isType(remaining[static_cast<size_t>(i)], AnimTrackType::Object)) {
                ordered.push_back(remaining[static_cast<size_t>(i)]);
                remaining.erase(remaining.begin() + i);
            }
        }
        parents = std::move(placed);
    }
}

std::vector<AnimTrack*> VividTrackManager::evaluationOrder(double frame, bool* parented,
                                                           bool* hasWarp) const {
    std::vector<AnimTrack*> list;
    bool anyParented = false;
    bool anyWarp = false;
    const int integerFrame = static_cast<int>(frame);
    for (int i = 0; i < trackCount(); ++i) {
        AnimTrack* t = getTrack(i);
        if (t == nullptr) continue;
        list.push_back(t);
        anyWarp = anyWarp || isType(t, AnimTrackType::Warp);
        if (isType(t, AnimTrackType::Object)) {
            AnimTrackSegment* s = t->findSegment(integerFrame, true, nullptr);
            anyParented = anyParented || (s != nullptr && s->parentNode() != nullptr);
        }
    }
    if (parented != nullptr) *parented = anyParented;
    if (hasWarp != nullptr) *hasWarp = anyWarp;
    // Without any parented object segment at the frame, scene order is kept.
    if (!anyParented) return list;
    std::vector<AnimTrack*> ordered;
    // The null entry lets the first pass place every track whose parent track is null.
    std::vector<AnimTrack*> parents{nullptr};
    orderTracksByParent(frame, list, ordered, parents);
    // Tracks that ordering cannot place (a parent cycle, a parent that is
    // never placed) are still posed, after the others, in scene order.
    ordered.insert(ordered.end(), list.begin(), list.end());
    return ordered;
}

// --- Removing and deleting tracks ---

void VividTrackManager::removeAllTracks(bool deleteTracks) {
    if (timeline != nullptr) {
        // With a timeline the timeline clears its rows and tracks; without one nothing happens
        // unless deleteTracks.
        timeline->clearTrackRows(deleteTracks);
        return;
    }
    SceneX* s = scene();
    if (!deleteTracks || s == nullptr) return;
    // Backward, because each take removes the track from the scene's list; the track's node is
    // deleted first.
    for (int i = s->trackCount() - 1; i >= 0; --i) {
        auto* t = dynamic_cast<AnimTrack*>(s->trackAt(i));
        if (t == nullptr) continue;
        if (SceneMember* node = t->trackNode()) deleteMember(node);
        std::string name = t->name();
        s->takeTrack(name.c_str()).reset();
    }
}

void VividTrackManager::removeAllTracksKeepingSelection(bool deleteTracks) {
    SceneX* s = scene();
    if (s == nullptr) return;
    // The selection is kept as name handles, and only members still found by name afterwards are
    // selected again.
    std::vector<NameHandle> kept;
    for (int i = 0; i < s->selectionCount(); ++i)
        if (SceneMember* m = s->selectedAt(i)) kept.emplace_back(&s->nameTable(), m->name());
    s->clearSelection(false);
    removeAllTracks(deleteTracks);
    for (const NameHandle& handle : kept)
        if (SceneMember* m = memberOf(handle)) s->addToSelection(m, 0, false, true);
}

namespace {

// An object track holds nothing of its own: only null objects, its node
// or group nulls.
bool objectTrackIsEmpty(const AnimTrack* t) {
    // A track with no objects at all counts as empty.
    GrowArray<SceneMember*> objects;
    t->collectObjects(objects, -1, false);
    for (SceneMember* m : objects) {
        if (m == nullptr || m == t->trackNode()) continue;
        auto* p = dynamic_cast<ObjectP*>(m);
        if (p != nullptr && p->primitiveType() == kPrimitiveGroupNull) continue;
        return false;
    }
    return true;
}

bool askYesNo(const char* question) {
    // Only answer 1, the first button, counts as yes.
    return uiHooks().askUser(question, "Yes", "No", nullptr) == 1;
}

}  // namespace

bool VividTrackManager::removeEmptyTracks(bool ask) {
    // Nothing is removed in set mode; every path returns false.
    if (setMode) return false;
    if (timeline != nullptr) {
        std::vector<TimelineRowControl*> listed;
        bool lastObjectRemoved = false;
        for (int i = 0; i < timeline->rowCount(); ++i) {
            TimelineRowControl* row = timeline->row(i);
            AnimTrack* t = row != nullptr ? row->track() : nullptr;
            if (t == nullptr) continue;
            // Warp rows right after a removed empty object track go with it; any other row in
            // between ends that, while a warp without a node is listed anyway.
            if (!isType(t, AnimTrackType::Warp)) lastObjectRemoved = false;
            if (isType(t, AnimTrackType::Object) && objectTrackIsEmpty(t)) {
                listed.push_back(row);
                lastObjectRemoved = true;
            } else if (isType(t, AnimTrackType::Warp) &&
                       (lastObjectRemoved || t->trackNode() == nullptr)) {
                listed.push_back(row);
            }
        }
        // Rows are deleted from the bottom up, one forced call each; with a given row only that
        // row's timeline row is removed.
        for (auto it = listed.rbegin(); it != listed.rend(); ++it)
            deleteSelectedTracks(*it, true, ask);
        return false;
    }
    SceneX* s = scene();
    if (s == nullptr) return false;
    // Without a timeline the test is stricter than objectTrackIsEmpty: only all-null objects (or
    // none) or the node alone, with group nulls counting as content.
    for (int i = s->trackCount() - 1; i >= 0; --i) {
        auto* t = dynamic_cast<AnimTrack*>(s->trackAt(i));
        if (!isType(t, AnimTrackType::Object)) continue;
        GrowArray<SceneMember*> objects;
        t->collectObjects(objects, -1, false);
        bool allNull = true;
        for (SceneMember* m : objects) allNull = allNull && m == nullptr;
        bool onlyNode = objects.count == 1 && objects[0] != nullptr && objects[0] == t->trackNode();
        if (allNull || onlyNode) {
            std::string name = t->name();
            s->takeTrack(name.c_str()).reset();
        }
    }
    return false;
}

int VividTrackManager::deleteSelectedTracks(TimelineRowControl* given, bool force, bool ask) {
    if (timeline == nullptr) return 0;
    SceneX* s = scene();
    std::vector<TimelineRowControl*> listed;
    bool lastObjectSelected = false;
    bool anySelected = false;
    TimelineRowControl* questionRow = nullptr;
    for (int i = 0; i < timeline->rowCount(); ++i) {
        TimelineRowControl* row = timeline->row(i);
        AnimTrack* t = row != nullptr ? row->track() : nullptr;
        if (t == nullptr) continue;
        bool selected = row->hasSelection();
        anySelected = anySelected || selected;
        // A given row is the only chosen one; otherwise every row with a selection is.
        bool chosen = given != nullptr ? row == given : selected;
        if (!isType(t, AnimTrackType::Warp)) lastObjectSelected = false;
        if (isType(t, AnimTrackType::Object) && chosen) lastObjectSelected = true;
        // Warp rows after a chosen object track are listed too, and each row at most once.
        bool list = chosen || (isType(t, AnimTrackType::Warp) && lastObjectSelected);
        if (list && std::find(listed.begin(), listed.end(), row) == listed.end())
            listed.push_back(row);
        // The question is asked for the first chosen non-light row; an explicitly given object row
        // asks only when it holds objects.
        if (chosen && questionRow == nullptr && !isType(t, AnimTrackType::Light)) {
            bool needs = true;
            if (isType(t, AnimTrackType::Object) && given != nullptr) {
                GrowArray<SceneMember*> objects;
                t->collectObjects(objects, -1, false);
                needs = objects.count > 0;
            }
            if (needs) questionRow = row;
        }
    }
    if (ask && questionRow != nullptr) {
        AnimTrack* t = questionRow->track();
        const char* question =
            isType(t, AnimTrackType::Camera)
                ? "\rAre you sure you want to delete this camera track?"
            : isType(t, AnimTrackType::Warp)
                ? "\rAre you sure you want to delete this warp track?"
                : "\rAre you sure you want to delete the selected tracks and the objects in them?";
        // Declining stops everything, the menu rebuild included.
        if (!askYesNo(question)) return 0;
    }
    // Nothing is removed unless some row is selected or force is set, even for a given row.
    if (anySelected || force) {
        host().clearObjectSelection();
        if (given != nullptr) {
            timeline->removeTrackRow(given);
        } else {
            // Each listed track's node and objects are selected, rows are removed from the bottom
            // up, and then the host deletes the whole selection at once.
            for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
                AnimTrack* t = (*it)->track();
                if (s != nullptr && t != nullptr) {
                    if (SceneMember* node = t->trackNode())
                        s->addToSelection(node, 0, false, false);
                    GrowArray<SceneMember*> objects;
                    t->collectObjects(objects, -1, false);
                    for (SceneMember* m : objects)
                        if (m != nullptr) s->addToSelection(m, 0, false, false);
                }
                timeline->removeTrackRow(*it);
            }
            host().deleteSelectedObjects();
        }
    }
    // The track menu is rebuilt whenever the question was not declined, even when nothing was
    // removed.
    host().rebuildTimelineTrackMenu();
    return 0;
}

// Removes nothing itself: asks about each other row holding only the given members at the current
// frame, or whose node is among them. False on the first no, true otherwise, and always true
// without ask, in set mode or without a timeline.
bool VividTrackManager::removeTrack(int skipRow, const GrowArray<SceneMember*>& members, bool ask) {
    if (setMode || timeline == nullptr) return true;
    double now = getCurrentFrame();
    for (int i = 0; i < timeline->rowCount(); ++i) {
        if (i == skipRow) continue;
        TimelineRowControl* row = timeline->row(i);
        if (row == nullptr || row->track() == nullptr) continue;
        bool concerned = (isType(row->track(), AnimTrackType::Object) &&
                          rowHoldsOnlyObjects(row, members, now)) ||
                         rowNodeIsAmong(row, members);
        if (!concerned || !ask) continue;
        char question[512];
        // A longer node name is cut to fit the 512-byte question.
        std::snprintf(question, sizeof question,
                      "\rThis operation will remove the track:\r'%s'\r\rContinue?",
                      row->track()->trackNodeName());
        if (!askYesNo(question)) return false;
    }
    return true;
}
