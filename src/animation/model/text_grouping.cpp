// Text groups of a segment: the characters of a text member gathered under one
// group node per block, paragraph, line or word, so that each node moves as one
// element and its characters follow it.
#include <memory>
#include <string>

#include "animation/model/anim_track_segment.h"
#include "scene/files/scene_files.h"
#include "scene/model/dag_node.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"

namespace {

// Object option of a fragment child, which its parent animates.
constexpr unsigned kFragmentOption = 0x40u;

// Whether the record hangs below member: its element's parents (or, without an
// element, its recorded parent and that one's parents) reach member.
bool leadsTo(const AnimElementCache& cache, SceneMember* member) {
    // Starts at the element's parent, or at the recorded parent when the element isn't a DAG node,
    // and walks up until the root.
    DAGNode* node = nullptr;
    if (DAGNode* element = asDAGNode(cache.element()))
        node = element->parent();
    else
        node = asDAGNode(cache.parent());
    for (; node != nullptr && !node->isRoot(); node = node->parent())
        if (node == member) return true;
    return false;
}

// Returns −1 when member is not among the scene's objects.
int objectIndex(Scene& scene, const SceneMember* member) {
    for (int i = 0; i < scene.objectCount(); ++i)
        if (scene.objectAt(i) == member) return i;
    return -1;
}

// The next run of the block's characters for an animate-by mode; false when none
// is left. BLOCK gives all characters once.
bool nextRun(const TextBlock& block, int mode, GrowArray<Object*>& run) {
    switch (mode) {
        case kAnimateByBlock:
            // A non-empty run means the one block run was already given.
            if (run.count > 0) return false;
            block.collectCharObjects(run);
            return run.count > 0;
        case kAnimateByParagraph:
            return block.nextParagraphGroup(run);
        case kAnimateByLine:
            return block.nextLineGroup(run);
        case kAnimateByWord:
            return block.nextWordGroup(run);
        default:
            return false;
    }
}

// Names for new group nodes, made unique when already taken.
const char* runGroupName(int mode) {
    switch (mode) {
        case kAnimateByBlock:
            return "Block Group";
        case kAnimateByParagraph:
            return "Paragraph Group";
        case kAnimateByLine:
            return "Line Group";
        default:
            return "Word Group";
    }
}

}  // namespace

// The member's earlier groups are dissolved, then one group node is built per run. The first
// segment creates the nodes and fills prepared; later segments copy those records in order.
void AnimTrackSegment::buildTextGroups(SceneMember* member, GrowArray<AnimElementCache*>& prepared,
                                       GrowArray<SceneMember*>& replaced, bool first) {
    if (member == nullptr) return;
    TextBlock* block = findTextBlockByLabel(*scene_, member->name());
    if (block == nullptr) return;
    evaluate(startFrame_, 1, 0);
    int mode = block->animateBy;
    // prepared is emptied only on the first call, so later segments read what the first one built.
    if (first) prepared.count = 0;
    int m = -1;
    if (findCacheByElement(member, &m) == nullptr) return;

    // Dissolve the earlier groups: their characters go back under the member.
    int end = m + 1;
    // Records right after the member's that lead to it form its subtree, and the scan stops at the
    // first one that doesn't. Fragment records are skipped. Former group nodes hand their children
    // to the member and lose their element; on the first call they are also listed in replaced.
    for (; end < caches_.count; ++end) {
        AnimElementCache* cache = caches_[end];
        auto* object = dynamic_cast<Object*>(cache->element());
        if (object != nullptr && object->hasOption(kFragmentOption)) continue;
        if (!leadsTo(*cache, member)) break;
        cache->clearLocals();
        if (!isNullPrimitiveObject(object)) {
            cache->setParent(member);
            continue;
        }
        GrowArray<DAGNode*> children;
        for (int c = 0; c < object->childCount(false); ++c)
            if (DAGNode* child = object->childAt(c)) children.append(child);
        for (DAGNode* child : children) {
            child->setParentByName(member->name());
            if (AnimElementCache* childCache = findCacheByElement(child))
                childCache->setParent(member);
        }
        if (first) replaced.append(object);
        cache->setElement(nullptr);
    }
    // Records left without element, group or camera in that range are removed, going backward.
    for (int i = end - 1; i > m; --i) {
        AnimElementCache* cache = caches_[i];
        if (cache->element() == nullptr && cache->group() == nullptr && cache->camera() == nullptr)
            removeCacheAt(i);
    }

    // Any other mode leaves the characters directly under the member.
    if (mode == kAnimateByBlock || mode == kAnimateByParagraph || mode == kAnimateByLine ||
        mode == kAnimateByWord) {
        GrowArray<Object*> run;
        int nextPrepared = 0;
        while (nextRun(*block, mode, run)) {
            GrowArray<SceneMember*> members;
            for (Object* object : run) members.append(object);
            AnimElementCache* cache = nullptr;
            DAGNode* node = nullptr;
            if (first) {
                std::string name = runGroupName(mode);
                if (scene_->nameTable().contains(name.c_str(), false, true))
                    scene_->makeUniqueName(name);
                node = createObjectP(scene_, name.c_str(), nullptr);
                node->setParentByName(member->name());
                cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
                cache->setElement(node);
                cache->setParent(member);
                cache->setIsAnimated(true);
                cache->setIsInherited(true);
                prepared.append(cache);
            } else {
                // Later segments reuse the first one's nodes, in order; runs past them
                // (the text changed in between) stay ungrouped.
                if (nextPrepared >= prepared.count) break;
                const AnimElementCache* source = prepared[nextPrepared++];
                node = asDAGNode(source->element());
                if (node == nullptr) continue;
                cache = new AnimElementCache(scene_, versionMajor_, versionMinor_);
                cache->copyFrom(*source);
            }
            // The node's origin is set from the run's bounds before the start is stored, so the
            // start holds that origin.
            node->transform().setOrigin(boundsOfMembers(members));
            cache->setStart(node->transform());

            // The group record goes before the first record of the run's objects or of
            // the members they refer to.
            SceneMember* entry = nullptr;
            // k receives the index of the first record found among the run's objects and the
            // members they reference.
            int k = -1;
            for (Object* object : run) {
                GrowArray<SceneMember*> candidates;
                candidates.append(object);
                GrowArray<NameHandle> referenced;
                object->collectReferencedMembers(referenced, false);
                for (const NameHandle& handle : referenced)
                    if (SceneMember* referencedMember = memberOf(handle))
                        candidates.append(referencedMember);
                for (SceneMember* candidate : candidates)
                    if (findCacheByElement(candidate, &k) != nullptr) {
                        entry = candidate;
                        break;
                    }
                if (entry != nullptr) break;
            }
            // With no record found, the group record is appended at the end.
            int at = entry != nullptr ? k : caches_.count;
            caches_.append(nullptr);
            for (int i = caches_.count - 1; i > at; --i) caches_[i] = caches_[i - 1];
            caches_[at] = cache;
            // On the first segment, the new node is moved in the scene's object list to one before
            // the entry's index, measured after the node has been taken out.
            if (first && entry != nullptr && entry != node) {
                std::unique_ptr<Object> taken = scene_->takeObject(node->name());
                if (taken != nullptr)
                    scene_->insertObject(std::move(taken), objectIndex(*scene_, entry) - 1);
            }
            // Each character is reparented by name to the group node, and its record's parent
            // follows.
            for (Object* object : run) {
                object->setParentByName(node->name());
                if (AnimElementCache* objectCache = findCacheByElement(object))
                    objectCache->setParent(node);
            }
        }
    }
    dirty_ = 1;
}

// Every segment's record of member takes the block's animate-by mode. With rebuild, the groups are
// rebuilt segment by segment, and only the first segment creates nodes.
void AnimTrackSegment::regroupTextMember(SceneMember* member,
                                         const std::vector<AnimTrackSegment*>& segments,
                                         bool rebuild) {
    if (member == nullptr) return;
    TextBlock* block = findTextBlockByLabel(*member->scene(), member->name());
    if (block == nullptr) return;
    GrowArray<AnimElementCache*> prepared;
    GrowArray<SceneMember*> replaced;
    bool first = true;
    for (AnimTrackSegment* segment : segments) {
        if (AnimElementCache* cache = segment->findCacheByElement(member))
            cache->setAnimateBy(block->animateBy);
        if (!rebuild) continue;
        segment->buildTextGroups(member, prepared, replaced, first);
        first = false;
    }
    // Old group nodes are deleted only after all segments have run, since each segment's dissolve
    // pass still moves their children.
    for (SceneMember* node : replaced) deleteMember(node);
}
