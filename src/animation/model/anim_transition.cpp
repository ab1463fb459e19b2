/*
 * Holds the copying, editing and keyword I/O of a transition segment. Copies run in a fixed order:
 * timing first, then groups and records, then settings. The order matters because the stored
 * launch order is fitted to the record count, and that count is only right once the records are in
 * place. Reading goes through a static keyword table that adds three keywords to the shared
 * segment ones. Nested block names are routed to the five settings blocks. While the keyword lines
 * are read, each launch-order entry is checked against the records already read.
 */
#include "animation/model/anim_transition.h"

#include <algorithm>
#include <cstring>

#include "core/command_io.h"
#include "scene/model/warp_instance.h"

AnimTransition::AnimTransition(Scene* scene, AnimTrack* track) : AnimTrackSegment(scene, track) {
    // pathAction is reset here and in resetSettings, but not in initCommands; the remaining
    // command state comes from initCommands.
    pathAction.reset();
    initCommands();
}

void AnimTransition::initCommands() {
    currentWarp.reset();
    fromWarp.reset();
    toWarp.reset();
    doAutoSmooth = false;
    launchOrder.clear();
}

AnimTransition::~AnimTransition() = default;

// --- Copying ---

namespace {

// Replaces target's groups and records by copies of source's.
void copyGroupsAndRecords(AnimTrackSegment& target, const AnimTrackSegment& source) {
    // In the same scene a group is added with no node name and each record is copied directly.
    // From another scene the group takes the source's node name and each record uses
    // copyFromOtherScene.
    bool sameScene = source.scene() == target.scene();
    // The target's existing elements are dropped first, so the result holds exactly the source's
    // groups and records.
    target.clearElements();
    for (const AnimGroup* group : source.groups())
        target.addGroup(sameScene ? nullptr : group->groupNodeName())->copyFrom(*group);
    for (const AnimElementCache* record : source.elementCaches()) {
        AnimElementCache* copy = target.addElementCache();
        if (sameScene)
            copy->copyFrom(*record);
        else
            copy->copyFromOtherScene(*record);
    }
}

}  // namespace

// Example: order {2,5,2,0} with n=4 keeps 2 and 0 (5 is out of range, the second 2 is a repeat),
// then appends 1 and 3, giving {2,0,1,3}. When n is 0 or below, taken is empty and the result is
// empty.
std::vector<int> AnimTransition::fittedOrder(const std::vector<int>& order, int n) {
    std::vector<int> out;
    // Each flag marks a record index already placed in out, so each index appears once.
    std::vector<char> taken(static_cast<size_t>(std::max(n, 0)), 0);
    for (int value : order) {
        if (value < 0 || value >= n || taken[static_cast<size_t>(value)]) continue;
        taken[static_cast<size_t>(value)] = 1;
        out.push_back(value);
    }
    // Indexes the stored order never named are appended in ascending order, so the result always
    // has exactly n entries.
    for (int i = 0; i < n; ++i)
        if (!taken[static_cast<size_t>(i)]) out.push_back(i);
    return out;
}

// This must run after the records are copied, because the launch order is fitted to cacheCount().
void AnimTransition::copySettingsFrom(const AnimTransition& other) {
    setDescription(other.description());
    setSelected(other.selected());
    setMarked(other.marked());
    doAutoSmooth = other.doAutoSmooth;
    smoothingParams.assign(other.smoothingParams);
    path.assign(other.path);
    sequenceParams.assign(other.sequenceParams);
    pathAction.assign(other.pathAction);
    vis.assign(other.vis);
    copyParentFrom(other);
    // The source's order fitted to this transition's records: entries that
    // name no record here or repeat one are left out, and the records
    // left over follow in ascending order, so every record launches once.
    launchOrder = fittedOrder(other.launchOrder, cacheCount());
}

void AnimTransition::copyTransition(const AnimTransition& other) {
    // Copying onto itself would clear its own records in copyGroupsAndRecords before reading them,
    // so it returns at once.
    if (&other == this) return;
    setDescription(other.description());
    setDirty(other.isDirty());
    setFrames(other.startFrame(), other.frameCount());
    setDirty(other.isDirty());
    // Records come before settings so that copySettingsFrom fits the launch order to the new
    // record count.
    copyGroupsAndRecords(*this, other);
    copySettingsFrom(other);
}

void AnimTransition::copyFrom(const AnimTrackSegment& source) {
    // The base copy brings over the segment-level data. The transition settings are copied only
    // when the source really is a transition.
    AnimTrackSegment::copyFrom(source);
    if (const auto* other = dynamic_cast<const AnimTransition*>(&source)) {
        // The dirty flag as the base copy left it is restored after the settings copy, so copying
        // settings does not change it.
        bool dirty = isDirty();
        copySettingsFrom(*other);
        setDirty(dirty);
    }
}

void AnimTransition::setFromPose(int, AnimTrackSegment* pose) {
    // Only another transition is copied. A pose, or any other segment, just marks this one dirty.
    if (auto* other = dynamic_cast<AnimTransition*>(pose)) copyTransition(*other);
    setDirty(true);
}

void AnimTransition::copyElementsFrom(AnimTrackSegment* segment) {
    // A null source or a copy onto itself does nothing at all, not even marking dirty.
    if (segment == nullptr || segment == this) return;
    copyGroupsAndRecords(*this, *segment);
    if (const auto* other = dynamic_cast<const AnimTransition*>(segment))
        copySettingsFrom(*other);
    else
        // A pose carries no transition settings: this transition keeps its
        // own, its launch order fitted to the new records.
        launchOrder = fittedOrder(launchOrder, cacheCount());
    // The copied timeline flags are cleared and the transition is marked changed, whatever the
    // source.
    setSelected(false);
    setMarked(false);
    setDirty(true);
}

// --- Editing ---

void AnimTransition::resetSettings() {
    smoothingParams.initDefaults();
    path.resetToDefaults();
    sequenceParams.resetToDefaults();
    pathAction.reset();
    vis.reset();
    smoothPaths.clear();
    launchOrder.clear();
    // Clearing reverseArch on every record is part of the reset, alongside the block defaults.
    for (AnimElementCache* cache : elementCaches()) cache->setReverseArch(false);
}

void AnimTransition::reverseLaunchOrder() {
    // Only the stored entries are reversed; an empty order stays empty, and records missing from
    // it are not added here.
    std::reverse(launchOrder.begin(), launchOrder.end());
}

bool AnimTransition::toggleReverseArch(const GrowArray<SceneMember*>& members) {
    bool flipped = false;
    for (AnimElementCache* cache : elementCaches()) {
        SceneMember* element = cache->element();
        // A record with no element can never match a member and is skipped.
        if (element == nullptr) continue;
        for (SceneMember* member : members)
            if (member == element) {
                cache->setReverseArch(!cache->reverseArch());
                flipped = true;
                // Stops at the first matching member, so a member listed twice still flips the
                // record only once.
                break;
            }
    }
    return flipped;
}

// --- Keyword block ---

int AnimTransition::writeCommands(CommandIO& io) {
    int result = AnimTrackSegment::writeCommands(io);
    // Each nested block's nonzero status replaces result, so the last failing block's code is what
    // is returned.
    if (int r = path.writeBlock(io); r != 0) result = r;
    for (int value : launchOrder) io.writeFormatted("launchOrder %d\n", value);
    io.writeFormatted("doAutoSmooth %d\n", doAutoSmooth ? 1 : 0);
    if (int r = smoothingParams.writeBlock(io); r != 0) result = r;
    if (int r = sequenceParams.writeBlock(io); r != 0) result = r;
    // With a current warp set, the path action and visibility blocks are not written at all.
    if (!currentWarp) {
        if (int r = pathAction.writeBlock(io); r != 0) result = r;
        if (int r = vis.writeBlock(io); r != 0) result = r;
    }
    // A failed stream overrides every block status with kStreamError.
    return io.writeFailed() ? kStreamError : result;
}

const KeywordTable& AnimTransition::keywords() {
    using T = AnimTransition;
    // Built once on first call and shared by every transition: the shared segment keywords plus
    // three of its own.
    static const KeywordTable table(
        AnimTrackSegment::sharedKeywords(),
        {
            {"animateTextBy", keywordHandler<T, &T::animateTextByCommand>},
            {"launchOrder", keywordHandler<T, &T::launchOrderCommand>},
            {"doAutoSmooth", keywordHandler<T, &T::doAutoSmoothCommand>},
        });
    return table;
}

int AnimTransition::beginNested(CommandIO& io, const char* name) {
    CommandEnabler* block = nullptr;
    // The comparisons are exclusive, so at most one block is chosen. Any other name goes to the
    // base segment's handler.
    if (std::strcmp(name, "AnimPath") == 0) block = &path;
    if (std::strcmp(name, "AnimSequenceParams") == 0) block = &sequenceParams;
    if (std::strcmp(name, "AnimSmoothingParams") == 0) block = &smoothingParams;
    if (std::strcmp(name, "AnimPathAction") == 0) block = &pathAction;
    if (std::strcmp(name, "AnimVis") == 0) block = &vis;
    if (block == nullptr) return AnimTrackSegment::beginNested(io, name);
    // Pushing the block sends the lines that follow to it until its block ends.
    io.pushObject(block);
    return kStreamOk;
}

int AnimTransition::animateTextByCommand(CommandIO& io) {
    int ignored = 0;
    // The value is read only to consume the line; it is discarded and the transition is just
    // marked dirty.
    if (io.readSwitch(&ignored) != 0) return kStreamError;
    setDirty(true);
    return kStreamOk;
}

// The records come before the launch order in a block, so each entry is
// checked against them as it is read: an entry that names no record or
// repeats an earlier one is skipped (the rebuild completes the order).
int AnimTransition::launchOrderCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // The transition is marked dirty even when the entry is then skipped.
    setDirty(true);
    if (value < 0 || value >= cacheCount()) return kStreamOk;
    // This linear search is what rejects repeats; the vector grows only with distinct in-range
    // indexes.
    if (std::find(launchOrder.begin(), launchOrder.end(), value) != launchOrder.end())
        return kStreamOk;
    launchOrder.push_back(value);
    return kStreamOk;
}

int AnimTransition::doAutoSmoothCommand(CommandIO& io) {
    int value = 0;
    if (io.readSwitch(&value) != 0) return kStreamError;
    // Any nonzero value turns auto-smooth on.
    doAutoSmooth = value != 0;
    setDirty(true);
    return kStreamOk;
}
