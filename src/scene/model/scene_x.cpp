/*
 * SceneX owns a scene's members in typed lists, plus a time base, a Root, a selection and the name
 * table through which names resolve to members. Members file themselves in and out of the lists
 * through registerMember and unregisterMember by their stored type. Teardown empties each list
 * from its end, using deletingList_ so that each removal stays cheap. Selection maps picked
 * objects to selectable ancestors, and expandSelection then replaces text characters and fragments
 * by what they stand for. Saving first sets write marks (hidden members, chosen lists, named
 * defaults, and whatever markForWrite reaches from them), after which writeCommands writes marked
 * members in kWriteOrder and purgeUnmarkedMembers deletes unmarked ones. Loading dispatches
 * keywords: "begin" creates a member under a temporary name that its own "name" line then
 * replaces.
 */
#include "scene/model/scene_x.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "core/check.h"
#include "scene/model/group.h"
#include "scene/model/material.h"
#include "scene/model/member_factory.h"
#include "scene/model/object.h"
#include "scene/model/text_characters.h"

namespace {

// The list each member type is filed in; -1 for types kept in no list.
int listOfType(MemberType type) {
    // Node, Root and AnimGlobals give -1; registerMember files AnimGlobals separately before
    // asking here.
    switch (type) {
        case MemberType::Camera:
            return static_cast<int>(MemberList::Cameras);
        case MemberType::Object:
            return static_cast<int>(MemberList::Objects);
        case MemberType::Light:
            return static_cast<int>(MemberList::Lights);
        case MemberType::Profile:
            return static_cast<int>(MemberList::Profiles);
        case MemberType::Material:
            return static_cast<int>(MemberList::Materials);
        case MemberType::Group:
            return static_cast<int>(MemberList::Groups);
        case MemberType::ImageMap:
            return static_cast<int>(MemberList::ImageMaps);
        case MemberType::ImageFile:
            return static_cast<int>(MemberList::ImageFiles);
        case MemberType::ObjectStyle:
            return static_cast<int>(MemberList::ObjectStyles);
        case MemberType::AnimTrack:
            return static_cast<int>(MemberList::Tracks);
        case MemberType::TextBlock:
            return static_cast<int>(MemberList::TextBlocks);
        default:
            return -1;
    }
}

// Removes the first occurrence of member; true when there was one.
bool removeFirst(GrowArray<SceneMember*>& list, const SceneMember* member) {
    for (int i = 0; i < list.count; ++i) {
        if (list[i] != member) continue;
        // The tail is shifted down one place, so the order of the others is kept.
        for (int j = i + 1; j < list.count; ++j) list[j - 1] = list[j];
        --list.count;
        return true;
    }
    return false;
}

// Removes the last occurrence of member; true when there was one.
bool removeLast(GrowArray<SceneMember*>& list, const SceneMember* member) {
    // Searching from the end finds a member sitting in the last place at once. Teardown relies on
    // this.
    for (int i = list.count - 1; i >= 0; --i) {
        if (list[i] != member) continue;
        for (int j = i + 1; j < list.count; ++j) list[j - 1] = list[j];
        --list.count;
        return true;
    }
    return false;
}

// Removes every occurrence of member in one pass.
void removeAll(GrowArray<SceneMember*>& list, const SceneMember* member) {
    // Survivors are packed forward in their order, and kept becomes the new count.
    int kept = 0;
    for (int i = 0; i < list.count; ++i)
        if (list[i] != member) list[kept++] = list[i];
    list.count = kept;
}

// Drops repeated entries, keeping each member's last place. A sorted copy
// finds the repeated members with one allocation, none per member (this runs
// on every list when a scene is deleted); a list without repeats is left as
// it is.
void keepLastOccurrence(GrowArray<SceneMember*>& list) {
    std::vector<SceneMember*> repeated(list.begin(), list.end());
    // The copy is sorted by address; std::less gives a total order even for unrelated pointers.
    std::sort(repeated.begin(), repeated.end(), std::less<>());
    auto last = repeated.begin();
    // Each run of equal pointers is scanned, and one copy of every pointer seen more than once is
    // kept at the front. For example, [A,B,A,C,B] sorts to [A,A,B,B,C] and leaves [A,B].
    for (auto it = repeated.begin(); it != repeated.end();) {
        auto next = std::find_if(it, repeated.end(), [&](SceneMember* m) { return m != *it; });
        if (next - it > 1) *last++ = *it;
        it = next;
    }
    repeated.erase(last, repeated.end());
    // Without repeats, the list is not touched.
    if (repeated.empty()) return;
    std::vector<bool> seen(repeated.size(), false);
    int kept = list.count;
    // Walking from the back, the first meeting with a repeated member is its last place, so that
    // copy is kept and earlier ones are skipped. Survivors are packed toward the end: [A,B,A,C,B]
    // keeps B, C and A, giving the tail [A,C,B].
    for (int i = list.count - 1; i >= 0; --i) {
        auto found = std::lower_bound(repeated.begin(), repeated.end(), list[i], std::less<>());
        if (found != repeated.end() && *found == list[i]) {
            const auto index = static_cast<size_t>(found - repeated.begin());
            if (seen[index]) continue;
            seen[index] = true;
        }
        list[--kept] = list[i];
    }
    // The packed tail, starting at kept, moves to the front, and kept leading slots drop off the
    // count.
    for (int i = kept; i < list.count; ++i) list[i - kept] = list[i];
    list.count -= kept;
}

bool isHidden(const SceneMember* member) {
    // A hidden member's name begins with '|'. An empty name reads the terminator and is not
    // hidden.
    return member->name()[0] == '|';
}

// The order in which the scene block holds its members.
constexpr MemberList kWriteOrder[] = {
    MemberList::Cameras,    MemberList::ImageFiles,   MemberList::ImageMaps, MemberList::Materials,
    MemberList::TextBlocks, MemberList::ObjectStyles, MemberList::Groups,    MemberList::Objects,
    MemberList::Lights,     MemberList::Profiles,     MemberList::Tracks,
};

// The lists whose hidden members every save keeps.
constexpr MemberList kHiddenLists[] = {
    MemberList::Cameras,      MemberList::Objects,   MemberList::Lights,     MemberList::Groups,
    MemberList::Profiles,     MemberList::Materials, MemberList::ImageMaps,  MemberList::ImageFiles,
    MemberList::ObjectStyles, MemberList::Tracks,    MemberList::TextBlocks,
};

}  // namespace

SceneX::SceneX() : SceneX("scene") {}

// The name table is built with kNameBuckets buckets before any member can register a name.
SceneX::SceneX(const char* name) : names_(kNameBuckets) {
    setName(name);
    // Every typed list grows ten entries at a time.
    for (GrowArray<SceneMember*>& l : lists_) l.step = 10;
    // The time base comes first, then the Root, then every other member.
    MemberClass timeBaseClass;
    // The time base exists only when an "AnimGlobals" class is registered and its product is a
    // TimeBase. Any other product is destroyed by made, and timeBase_ stays null.
    if (findMemberClass("AnimGlobals", &timeBaseClass)) {
        std::unique_ptr<SceneMember> made(timeBaseClass.create(*this, "Animation Globals"));
        if (auto* timeBase = dynamic_cast<TimeBase*>(made.get())) {
            // Ownership leaves made only after the cast succeeded.
            made.release();
            // Its registration filed it with the further time bases.
            removeFirst(extraTimeBases_, timeBase);
            timeBase_.reset(timeBase);
        }
    }
    // The Root is made after the time base, as the comment above requires.
    root_ = std::make_unique<Root>(this);
}

SceneX::~SceneX() {
    // Every member goes, so no selection or link between nodes needs to be
    // kept up to date: dropped first, they leave each deletion nothing to
    // search or move, and emptying the scene takes time linear in its
    // members (a node's deletion would otherwise search its parent's child
    // list and move its children to the parent).
    // The name lock is taken once for the whole teardown: each member's
    // names and links would otherwise take and give it back dozens of times.
    std::lock_guard<NameTableLock> names(nameTableLock());
    // The selection is dropped without deselect notifications.
    selection_.count = 0;
    // Only these four lists hold hierarchy nodes.
    for (MemberList l :
         {MemberList::Cameras, MemberList::Objects, MemberList::Lights, MemberList::Groups})
        for (SceneMember* member : list(l))
            if (DAGNode* node = asDAGNode(member)) node->forgetHierarchyLinks();
    root_->forgetHierarchyLinks();
    undoHistory_.reset();
    timeBase_.reset();
    GrowArray<SceneMember*> extra;
    // The extras are copied and the list is cleared first, so each deleted time base finds nothing
    // to remove when it unregisters. They are deleted newest first.
    extra.assign(extraTimeBases_);
    extraTimeBases_.count = 0;
    for (int i = extra.count - 1; i >= 0; --i) delete extra[i];
    // The order of the lists is fixed here. Extra is emptied last of all, just before the Root.
    for (MemberList l :
         {MemberList::ObjectStyles, MemberList::Cameras, MemberList::Lights, MemberList::Tracks,
          MemberList::TextBlocks, MemberList::Objects, MemberList::Profiles, MemberList::Groups,
          MemberList::Materials, MemberList::ImageMaps, MemberList::ImageFiles, MemberList::Extra})
        deleteListMembers(l);
    // The Root goes last; its links were already forgotten above.
    root_.reset();
}

UndoHistory& SceneX::undoHistory() {
    // The history is created on first use only.
    if (undoHistory_ == nullptr) undoHistory_ = std::make_unique<UndoHistory>();
    return *undoHistory_;
}

// Members go from the last, each once. With every member listed once, the
// one being deleted is found at the end of the list when it unregisters, so
// emptying a list takes time linear in its length.
void SceneX::deleteListMembers(MemberList l) {
    GrowArray<SceneMember*>& members = list(l);
    // Each member is listed once from here on; two copies would otherwise mean two deletes of one
    // pointer.
    keepLastOccurrence(members);
    int previous = deletingList_;
    // The previous value is restored afterwards, so a deletion that empties another list inside
    // this one does not disturb it.
    deletingList_ = static_cast<int>(l);
    while (members.count > 0) {
        SceneMember* member = members[members.count - 1];
        // The address is kept as an integer because the pointer dangles after delete and is only
        // compared.
        auto address = reinterpret_cast<uintptr_t>(member);
        delete member;
        // A member filed here under another type code did not unregister.
        if (members.count > 0 && reinterpret_cast<uintptr_t>(members[members.count - 1]) == address)
            --members.count;
    }
    deletingList_ = previous;
}

void SceneX::setName(const char* name) {
    // strnlen caps the stored name at 255 characters.
    name_.assign(name, strnlen(name, SceneMember::kMaxNameLength));
}

void SceneX::clearWriteMarks() {
    for (GrowArray<SceneMember*>& l : lists_)
        for (SceneMember* member : l) member->setWriteMark(false);
}

// Selection.

namespace {

void notifySelected(SceneMember* member) {
    // Only objects receive selection notifications.
    if (Object* object = asObject(member)) object->onSelected();
}

void notifyDeselected(SceneMember* member) {
    if (Object* object = asObject(member)) object->onDeselected();
}

}  // namespace

SceneMember* selectableAncestor(SceneMember* member) {
    Object* object = asObject(member);
    if (object == nullptr) return member;
    // The walk goes up from the object to the first one with kObjectOptionNew. It stops at a
    // parent that is not an object and then answers the starting object; a member that is not an
    // object is answered unchanged.
    for (Object* o = object; o != nullptr;) {
        if (o->hasOption(kObjectOptionNew)) return o;
        DAGNode* parent = o->parent();
        o = parent != nullptr ? asObject(parent) : nullptr;
    }
    return object;
}

void SceneX::select(SceneMember* member, int) {
    // Everything selected is told it was deselected before the list is cleared, and only then is
    // the mapped member added.
    for (SceneMember* selected : selection_) notifyDeselected(selected);
    selection_.count = 0;
    SceneMember* mapped = selectableAncestor(member);
    if (mapped != nullptr) {
        selection_.append(mapped);
        notifySelected(mapped);
    }
    expandSelection();
}

void SceneX::toggleSelection(SceneMember* member, int) {
    SceneMember* mapped = selectableAncestor(member);
    if (mapped == nullptr) return;
    // Removing does not call expandSelection; only adding does.
    if (isSelected(mapped)) {
        notifyDeselected(mapped);
        removeFirst(selection_, mapped);
        return;
    }
    selection_.append(mapped);
    notifySelected(mapped);
    expandSelection();
}

void SceneX::addToSelection(SceneMember* member, int, bool map, bool expand) {
    // With map false, the member is used as given. Callers adding many members can pass expand
    // false and expand once at the end.
    SceneMember* target = map ? selectableAncestor(member) : member;
    if (target == nullptr) return;
    if (!isSelected(target)) {
        selection_.append(target);
        notifySelected(target);
    }
    if (expand) expandSelection();
}

void SceneX::makePrimarySelection(SceneMember* member) {
    SceneMember* mapped = selectableAncestor(member);
    if (mapped == nullptr) return;
    // An unselected member, or an empty selection, falls back to select, which drops everything
    // else.
    if (selection_.count == 0 || !isSelected(mapped)) {
        select(member, 1);
        return;
    }
    removeFirst(selection_, mapped);
    // insertAfter with -1 puts the member first, and the first entry is what expandSelection
    // treats as primary.
    selection_.insertAfter(mapped, -1);
    expandSelection();
}

void SceneX::clearSelection(bool notify) {
    // notify false clears without calling onDeselected.
    if (notify)
        for (SceneMember* selected : selection_) notifyDeselected(selected);
    selection_.count = 0;
}

bool SceneX::isSelected(const SceneMember* member) const {
    for (const SceneMember* selected : selection_)
        if (selected == member) return true;
    return false;
}

void SceneX::bringToFrontOfSelection(SceneMember* member) {
    if (member == nullptr) return;
    // A selected member moves to the front as it is.
    if (isSelected(member)) {
        removeFirst(selection_, member);
        selection_.insertAfter(member, -1);
        return;
    }
    // An unselected member's ancestor is moved to the front, and it is added there if it was not
    // selected.
    if (SceneMember* mapped = selectableAncestor(member)) {
        removeFirst(selection_, mapped);
        selection_.insertAfter(mapped, -1);
    }
}

namespace {

// What selecting member stands for: a character of a (linked, unless
// anyBlock) text block stands for the text's object, a fragment for its
// parent (only a parent that links its children, unless anyParent). Null
// when member stands for itself.
SceneMember* expansionOf(Scene& scene, SceneMember* member, bool primary) {
    Object* object = asObject(member);
    if (object == nullptr) return nullptr;
    if (SceneMember* block = textBlockOfCharacter(object)) {
        // Non-primary characters expand only when their block is linked; the primary one always
        // does.
        if (!primary && !isTextBlockLinked(block)) return nullptr;
        // The block's text object is found by the block's display name, and null results when no
        // object has that name.
        return scene.findObject(textBlockDisplayName(block).c_str());
    }
    if (object->hasOption(kObjectIsFragment)) {
        DAGNode* parent = object->parent();
        // A fragment under the Root, or without a parent, stands for itself.
        if (parent == nullptr || parent->isRoot()) return nullptr;
        if (!primary && !parent->hasNodeFlags(kNodeLinkChildren)) return nullptr;
        return parent;
    }
    return nullptr;
}

}  // namespace

void SceneX::expandSelection() {
    if (selection_.count == 0) return;
    SceneMember* first = selection_[0];
    // Both are taken from the first entry before the loop, which may replace that entry.
    SceneMember* primary = expansionOf(*this, first, true);
    SceneMember* primaryBlock = textBlockOfCharacter(first);
    // Each member is examined once, also one that moves into the place of
    // a member removed here; appended members are examined in their turn.
    int examined = 0;
    // The examined counter caps the work at 100000 steps, even if expansions keep appending.
    for (int i = 0; i < selection_.count && examined < 100000; ++examined) {
        SceneMember* member = selection_[i];
        SceneMember* mapped = expansionOf(*this, member, false);
        // The index advances only when the member stays.
        if (mapped == nullptr || mapped == member || isSelected(mapped)) {
            ++i;
            continue;
        }
        // Removal shifts later entries down, so the entry now at i is examined next. The mapped
        // member is appended and examined in its turn, which lets a fragment's parent expand
        // again.
        removeFirst(selection_, member);
        selection_.append(mapped);
        if (Object* object = asObject(mapped)) {
            GrowArray<NameHandle> referenced;
            // The expanded object's referenced members join the selection too.
            object->collectReferencedMembers(referenced, false);
            for (const NameHandle& handle : referenced) {
                SceneMember* r = memberOf(handle);
                if (r != nullptr && !isSelected(r)) selection_.append(r);
            }
        }
    }
    // Only when the first entry was a character of a linked block does its text object move to the
    // front.
    if (primary != nullptr && primaryBlock != nullptr && isTextBlockLinked(primaryBlock))
        bringToFrontOfSelection(primary);
}

void SceneX::deleteSelection(bool all) {
    // By name, so that a member deleted on the way (an object of a selected
    // group that is itself selected) is not met again, and each name once.
    std::vector<NameHandle> doomed;
    // Duplicates are found by a linear scan with NameHandle::equals.
    auto add = [&doomed](const NameHandle& handle) {
        for (const NameHandle& d : doomed)
            if (d.equals(handle)) return;
        doomed.push_back(handle);
    };
    for (SceneMember* member : selection_) {
        Object* object = asObject(member);
        DAGNode* parent = object != nullptr ? object->parent() : nullptr;
        // Referenced members are gathered only for top-level objects, unless all is set.
        if (object != nullptr && (all || parent == nullptr || parent->isRoot())) {
            GrowArray<NameHandle> referenced;
            object->collectReferencedMembers(referenced, false);
            for (const NameHandle& handle : referenced) {
                SceneMember* r = memberOf(handle);
                // Referenced members that are themselves selected join through their own entry.
                if (r != nullptr && !isSelected(r)) add(handle);
            }
        }
        // Each selected member follows the members it references, so the reverse walk below
        // deletes it before them.
        add(member->nameHandle());
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        SceneMember* member = memberOf(*it);
        // A handle whose member is already gone resolves to null and is skipped.
        if (member == nullptr) continue;
        // A selected group is not deleted itself. Its child handles are copied first because each
        // child's deletion changes the group, and the children go last first.
        if (member->memberType() == MemberType::Group) {
            auto* group = static_cast<Group*>(member);
            std::vector<NameHandle> children;
            for (int i = 0; i < group->childCount(false); ++i)
                children.push_back(group->childHandleAt(i));
            for (auto c = children.rbegin(); c != children.rend(); ++c)
                if (SceneMember* child = memberOf(*c)) deleteMember(child);
        } else if (member->memberType() == MemberType::Object) {
            deleteMember(member);
        }
    }
    // The selection's storage is released, not just its count.
    selection_.freeStorage();
}

void SceneX::keepOnlyObjects(const GrowArray<SceneMember*>& keep) {
    // Members are kept by name, compared case-sensitively with strcmp.
    auto kept = [&keep](const char* name) {
        for (SceneMember* member : keep)
            if (member != nullptr && std::strcmp(member->name(), name) == 0) return true;
        return false;
    };
    for (int i = objectCount() - 1; i >= 0; --i) {
        // A deletion can take several objects and leave i past the new end.
        if (i >= objectCount()) continue;  // a deletion took more than one object
        Object* object = objectAt(i);
        if (kept(object->name())) continue;
        int index = 0;
        // When the object is a text character, its block is updated first. Either the whole block
        // goes, when deleteTextChar answers true, or later characters move down by one: deleting
        // index 2 of 5 renumbers 3 and 4 to 2 and 3.
        if (SceneMember* block = textBlockOfCharacter(object, &index)) {
            if (deleteTextChar(block, index)) {
                deleteMember(block);
            } else {
                for (int k = 0; k < objectCount(); ++k) {
                    Object* other = objectAt(k);
                    int otherIndex = 0;
                    if (other != object && textBlockOfCharacter(other, &otherIndex) == block &&
                        otherIndex > index)
                        setTextCharIndex(other, otherIndex - 1);
                }
            }
        }
        deleteMember(object);
    }
    // The purge with flags 1 marks objects and tracks, then deletes unmarked members of the
    // purgeable lists; the default marks are then set for the next save.
    purgeUnmarkedMembers(1, true);
    markDefaultsForWrite(1);
}

void SceneX::memberDeleted(SceneMember* member) {
    // Every copy is removed, since the selection may hold a member more than once.
    removeAll(selection_, member);
    Scene::memberDeleted(member);
}

// Lists.

void SceneX::registerMember(SceneMember* member) {
    // Time bases are kept apart from the typed lists.
    if (member->storedType() == MemberType::AnimGlobals) {
        extraTimeBases_.append(member);
        return;
    }
    int l = listOfType(member->storedType());
    // Types without a list are not recorded anywhere.
    if (l >= 0) lists_[l].append(member);
}

void SceneX::insertMember(SceneMember* member, int index) {
    int l = listOfType(member->storedType());
    if (l < 0) return;
    // The index is clamped to -1..count-1, with -1 meaning the front. For example, with 3 members,
    // index 7 becomes 2 and the member is appended.
    if (index < -1) index = -1;
    if (index > lists_[l].count - 1) index = lists_[l].count - 1;
    lists_[l].insertAfter(member, index);
}

void SceneX::unregisterMember(SceneMember* member, MemberType type) {
    if (type == MemberType::AnimGlobals) {
        removeFirst(extraTimeBases_, member);
        return;
    }
    int l = listOfType(type);
    if (l < 0) return;
    // A list being emptied holds each member once: its last place is its
    // only one, and the member being deleted sits at the end.
    if (l == deletingList_)
        removeLast(lists_[l], member);
    else
        removeFirst(lists_[l], member);
}

Box3D SceneX::contentBounds() {
    Box3D box;
    // Objects are cast directly. Lights go through asDAGNode and are skipped when that gives null.
    for (SceneMember* member : list(MemberList::Objects))
        box.unite(static_cast<DAGNode*>(member)->worldBounds());
    for (SceneMember* member : list(MemberList::Lights))
        if (DAGNode* node = asDAGNode(member)) box.unite(node->worldBounds());
    return box;
}

void SceneX::linkAllPorts() {
    for (GrowArray<SceneMember*>& l : lists_)
        for (int i = 0; i < l.count; ++i) l[i]->linkPorts();
}

SceneMember* SceneX::findOfType(const char* name, MemberType type) {
    // The type test uses the class's own code, not the stored filing type. A name held by another
    // type, or by no member, gives null.
    NameEntry* entry = names_.find(name);
    auto* member = entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr;
    return member != nullptr && member->memberType() == type ? member : nullptr;
}

DAGNode* SceneX::findCamera(const char* name) {
    return asDAGNode(findOfType(name, MemberType::Camera));
}

DAGNode* SceneX::cameraAt(int i) const {
    return asDAGNode(at(MemberList::Cameras, i));
}

Object* SceneX::findObject(const char* name) {
    return static_cast<Object*>(findOfType(name, MemberType::Object));
}

Object* SceneX::objectAt(int i) const {
    return static_cast<Object*>(at(MemberList::Objects, i));
}

DAGNode* SceneX::findLight(const char* name) {
    return asDAGNode(findOfType(name, MemberType::Light));
}

DAGNode* SceneX::lightAt(int i) const {
    return asDAGNode(at(MemberList::Lights, i));
}

Group* SceneX::findGroup(const char* name) {
    return static_cast<Group*>(findOfType(name, MemberType::Group));
}

Group* SceneX::groupAt(int i) const {
    return static_cast<Group*>(at(MemberList::Groups, i));
}

SceneMember* SceneX::findProfile(const char* name) {
    return findOfType(name, MemberType::Profile);
}

SceneMember* SceneX::findMaterial(const char* name) {
    return findOfType(name, MemberType::Material);
}

SceneMember* SceneX::findImageMap(const char* name) {
    return findOfType(name, MemberType::ImageMap);
}

SceneMember* SceneX::findImageFile(const char* name) {
    return findOfType(name, MemberType::ImageFile);
}

SceneMember* SceneX::findTrack(const char* name) {
    return findOfType(name, MemberType::AnimTrack);
}

SceneMember* SceneX::findTextBlock(const char* name) {
    return findOfType(name, MemberType::TextBlock);
}

SceneMember* SceneX::findObjectStyle(const char* name) {
    return findOfType(name, MemberType::ObjectStyle);
}

std::unique_ptr<Object> SceneX::takeObject(const char* name) {
    Object* object = findObject(name);
    // The object leaves only the Objects list. Its name entry stays, and the caller now owns it.
    if (object == nullptr || !removeFirst(list(MemberList::Objects), object)) return nullptr;
    return std::unique_ptr<Object>(object);
}

void SceneX::insertObject(std::unique_ptr<Object> object, int index) {
    // The object is filed again by its stored type at the clamped index.
    if (object != nullptr) insertMember(object.release(), index);
}

std::unique_ptr<SceneMember> SceneX::takeTrack(const char* name) {
    SceneMember* track = findTrack(name);
    if (track == nullptr || !removeFirst(list(MemberList::Tracks), track)) return nullptr;
    return std::unique_ptr<SceneMember>(track);
}

void SceneX::insertTrack(std::unique_ptr<SceneMember> track, int index) {
    if (track != nullptr) insertMember(track.release(), index);
}

int SceneX::indexByName(MemberList l, const char* name) const {
    const GrowArray<SceneMember*>& members = list(l);
    // The first case-sensitive match wins, and -1 means none.
    for (int i = 0; i < members.count; ++i)
        if (std::strcmp(members[i]->name(), name) == 0) return i;
    return -1;
}

int SceneX::indexOfObject(const char* name) const {
    return indexByName(MemberList::Objects, name);
}

int SceneX::objectIndex(const Object* object) const {
    const GrowArray<SceneMember*>& objects = list(MemberList::Objects);
    for (int i = 0; i < objects.count; ++i)
        if (objects[i] == object) return i;
    return -1;
}

int SceneX::indexOfCamera(const char* name) const {
    return indexByName(MemberList::Cameras, name);
}

int SceneX::indexOfTrack(const char* name) const {
    return indexByName(MemberList::Tracks, name);
}

void SceneX::appendTextBlocks(GrowArray<SceneMember*>& out) const {
    for (SceneMember* member : list(MemberList::TextBlocks)) out.append(member);
}

void SceneX::appendSavableMembers(GrowArray<SceneMember*>& out) const {
    // These lists are appended without clearing out first.
    for (MemberList l :
         {MemberList::Tracks, MemberList::Objects, MemberList::ObjectStyles, MemberList::Materials})
        for (SceneMember* member : list(l)) out.append(member);
}

int SceneX::highestNameNumber(const char* prefix) {
    size_t prefixLength = std::strlen(prefix);
    int highest = 0;
    // The walk uses the name table's own iteration state through first and next.
    for (NameEntry* entry = names_.first(); entry != nullptr; entry = names_.next()) {
        const char* name = entry->name;
        if (std::strncmp(name, prefix, prefixLength) != 0) continue;
        const char* digits = name + prefixLength;
        // A name equal to the bare prefix has no number and is skipped.
        if (*digits == '\0') continue;
        long value = 0;
        bool ok = true;
        // For example, with the prefix "Light", the names "Light3", "Light12" and "Lightx" give
        // 12.
        for (const char* p = digits; *p != '\0'; ++p) {
            if (*p < '0' || *p > '9') {
                ok = false;
                break;
            }
            value = value * 10 + (*p - '0');
            // Numbers past the int range are not numbering anything.
            if (value > INT_MAX) {
                ok = false;
                break;
            }
        }
        if (ok && value > highest) highest = static_cast<int>(value);
    }
    return highest;
}

// Writing, marking and purging.

int SceneX::writeCommands(CommandIO& io) {
    io.writeFormatted("name \"%s\"\n", escapeQuotes(name_.c_str()).c_str());
    // The time base block is written only when it has been changed.
    if (timeBase_ != nullptr && timeBase_->isModified()) timeBase_->writeBlock(io);
    for (MemberList l : kWriteOrder) {
        for (SceneMember* member : list(l)) {
            // writeAll_ writes every member regardless of its mark.
            if (!writeAll_ && !member->writeMark()) continue;
            // Names starting with "__" are never written by this method, marked or not.
            if (std::strncmp(member->name(), "__", 2) == 0) continue;  // temporary members
            member->writeBlock(io);
        }
    }
    return 0;
}

int SceneX::writeMarkedMembers(CommandIO& io) {
    // This writes without the scene's name line and without cameras, lights, groups and tracks.
    for (MemberList l : {MemberList::ImageFiles, MemberList::ImageMaps, MemberList::Materials,
                         MemberList::TextBlocks, MemberList::ObjectStyles, MemberList::Objects,
                         MemberList::Profiles})
        for (SceneMember* member : list(l))
            if (writeAll_ || member->writeMark()) member->writeBlock(io);
    return 0;
}

void SceneX::markList(MemberList l) {
    // Marking may not add or remove members, but index anyway.
    GrowArray<SceneMember*>& members = list(l);
    for (int i = 0; i < members.count; ++i) members[i]->markForWrite();
}

void SceneX::markHiddenMembers() {
    // Hidden or always-write members of every typed list are marked; the Extra list is not
    // covered.
    for (MemberList l : kHiddenLists) {
        GrowArray<SceneMember*>& members = list(l);
        for (int i = 0; i < members.count; ++i)
            if (isHidden(members[i]) || members[i]->alwaysWrite()) members[i]->markForWrite();
    }
}

void SceneX::markDefaultsForWrite(int flags) {
    clearWriteMarks();
    markHiddenMembers();
    // Bit 1 adds objects, profiles, tracks and text blocks. Groups, cameras and lights are always
    // marked.
    if (flags & 1) {
        markList(MemberList::Objects);
        markList(MemberList::Profiles);
        markList(MemberList::Tracks);
        markList(MemberList::TextBlocks);
    }
    markList(MemberList::Groups);
    markList(MemberList::Cameras);
    markList(MemberList::Lights);
    // The three defaults are found by name, type-checked, and kept when present.
    if (SceneMember* m = findMaterial("defaultMtl")) m->markForWrite();
    if (SceneMember* s = findObjectStyle("defaultObjXStyle")) s->markForWrite();
    if (SceneMember* i = findImageMap("defaultBGImageMap")) i->markForWrite();
}

void SceneX::markMembersForWrite(bool hidden, int kinds) {
    clearWriteMarks();
    if (hidden) markHiddenMembers();
    // The kinds bits are 4 for materials, 2 for object styles and 1 for objects with tracks.
    // Whatever these reference is marked by their markForWrite.
    if (kinds & 4) markList(MemberList::Materials);
    if (kinds & 2) markList(MemberList::ObjectStyles);
    if (kinds & 1) {
        markList(MemberList::Objects);
        markList(MemberList::Tracks);
    }
}

void SceneX::purgeUnmarkedMembers(int flags, bool markHidden) {
    // Cameras, lights, groups, tracks and text blocks are not among the purged lists.
    markMembersForWrite(markHidden, flags);
    for (MemberList l : {MemberList::Objects, MemberList::ObjectStyles, MemberList::Materials,
                         MemberList::ImageFiles, MemberList::ImageMaps, MemberList::Profiles})
        purgeList(l);
}

void SceneX::purgeList(MemberList l) {
    GrowArray<SceneMember*>& members = list(l);
    for (int i = members.count - 1; i >= 0; --i) {
        // A member's deletion may take others out of this list.
        if (i >= members.count) continue;  // a deletion took more than one entry
        SceneMember* member = members[i];
        if (isHidden(member) || member->writeMark()) continue;
        // All copies leave the list before delete, so the member's own unregister finds none and
        // no copy is deleted twice.
        removeAll(members, member);
        delete member;
    }
    // The storage shrinks to the surviving count.
    members.setCapacity(members.count);
}

bool SceneX::isMemberInUse(SceneMember* member) {
    // The write marks are left as this marking set them, so a save must set its own marks
    // afterwards.
    clearWriteMarks();
    markHiddenMembers();
    const char* cls = member->className();
    // The choice depends on the class name's first letter. 'I' classes count as used when a
    // material marks them, and 'M' and 'P' classes when an object or object style does; 'C', 'G',
    // 'L', 'T', other 'O' classes and "AnimTrack" always count.
    switch (cls[0]) {
        case 'I':
            markList(MemberList::Materials);
            return member->writeMark();
        case 'M':
        case 'P':
            markList(MemberList::Objects);
            markList(MemberList::ObjectStyles);
            return member->writeMark();
        case 'O':
            if (std::strcmp(cls, "ObjectXStyle") == 0) {
                markList(MemberList::Objects);
                return member->writeMark();
            }
            return true;
        case 'C':
        case 'G':
        case 'L':
        case 'T':
            return true;
        default:
            return std::strcmp(cls, "AnimTrack") == 0;
    }
}

void SceneX::markObjects(int value) {
    for (SceneMember* member : list(MemberList::Objects)) {
        member->setPropagatedValue(value);
        // A value of 0 clears the mark, and any other value sets it.
        member->setWriteMark(value != 0);
    }
}

void SceneX::markTracks(int value) {
    for (SceneMember* member : list(MemberList::Tracks)) {
        member->setPropagatedValue(value);
        member->setWriteMark(value != 0);
    }
}

void SceneX::markTextBlocks(int value) {
    for (SceneMember* member : list(MemberList::TextBlocks)) {
        member->setPropagatedValue(value);
        member->setWriteMark(value != 0);
    }
}

void SceneX::setAllWriteMarks(bool on) {
    for (GrowArray<SceneMember*>& l : lists_)
        for (SceneMember* member : l) member->setWriteMark(on);
}

// Keyword handlers.

const KeywordTable& SceneX::keywords() {
    // The table is built once, on the first call. alternateKeywords differs only in "toggle"
    // standing for "selectToggle".
    static const KeywordTable table({
        {"name", keywordHandler<SceneX, &SceneX::nameCommand>},
        {"select", keywordHandler<SceneX, &SceneX::selectCommand>},
        {"selectToggle", keywordHandler<SceneX, &SceneX::selectToggleCommand>},
        {"begin", keywordHandler<SceneX, &SceneX::createMemberCommand>},
        {"end", keywordHandler<SceneX, &SceneX::endCommand>},
        {"delete", keywordHandler<SceneX, &SceneX::deleteCommand>},
        {"query", keywordHandler<SceneX, &SceneX::queryCommand>},
        {"?", keywordHandler<SceneX, &SceneX::queryCommand>},
        {"dump", keywordHandler<SceneX, &SceneX::dumpCommand>},
    });
    return table;
}

const KeywordTable& SceneX::alternateKeywords() {
    static const KeywordTable table({
        {"name", keywordHandler<SceneX, &SceneX::nameCommand>},
        {"select", keywordHandler<SceneX, &SceneX::selectCommand>},
        {"toggle", keywordHandler<SceneX, &SceneX::selectToggleCommand>},
        {"begin", keywordHandler<SceneX, &SceneX::createMemberCommand>},
        {"end", keywordHandler<SceneX, &SceneX::endCommand>},
        {"delete", keywordHandler<SceneX, &SceneX::deleteCommand>},
        {"query", keywordHandler<SceneX, &SceneX::queryCommand>},
        {"?", keywordHandler<SceneX, &SceneX::queryCommand>},
        {"dump", keywordHandler<SceneX, &SceneX::dumpCommand>},
    });
    return table;
}

int SceneX::nameCommand(CommandIO& io) {
    char token[SceneMember::kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    setName(token);
    return kStreamOk;
}

int SceneX::selectCommand(CommandIO& io) {
    char token[SceneMember::kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    NameEntry* entry = names_.find(loadedName(io, token).c_str());
    // A name held by no member is an error, just like a missing one.
    if (entry == nullptr || entry->value == nullptr) return kStreamError;
    select(static_cast<SceneMember*>(entry->value), 1);
    return kStreamOk;
}

int SceneX::selectToggleCommand(CommandIO& io) {
    char token[SceneMember::kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    NameEntry* entry = names_.find(loadedName(io, token).c_str());
    if (entry == nullptr || entry->value == nullptr) return kStreamError;
    toggleSelection(static_cast<SceneMember*>(entry->value), 1);
    return kStreamOk;
}

int SceneX::endCommand(CommandIO& io) {
    char token[CommandIO::kTokenSize];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    // An "end" that names another class is an error, and the stream keeps this scene as its
    // current object.
    if (std::strcmp(token, className()) != 0) return kStreamError;
    // Loading is finished before the stream goes back to the enclosing object.
    finishLoad();
    io.popObject();
    return kStreamOk;
}

int SceneX::deleteCommand(CommandIO&) {
    deleteSelection(false);
    return kStreamOk;
}

// "query" and "?" answer by writing the scene into the stream they came
// from; a stream that only reads (a file opened for input) has nowhere to
// write, so there they are skipped with a warning.
int SceneX::queryCommand(CommandIO& io) {
    if (!io.hasOutput()) {
        setCommandMessage(
            "Warning: scene query ignored on a stream without output at byte %ld, line %d.",
            io.bytePosition(), io.lineNumber());
        return kStreamOk;
    }
    return writeBlock(io);
}

int SceneX::dumpCommand(CommandIO& io) {
    if (!io.hasOutput()) {
        setCommandMessage(
            "Warning: scene dump ignored on a stream without output at byte %ld, line %d.",
            io.bytePosition(), io.lineNumber());
        return kStreamOk;
    }
    return writeCommands(io);
}

int SceneX::createMemberCommand(CommandIO& io) {
    char className[SceneMember::kMaxNameLength + 1];
    if (io.readToken(className, sizeof className) != 0) return kStreamError;
    if (std::strcmp(className, "AnimGlobals") == 0) {
        // "begin AnimGlobals" creates nothing: it hands the existing time base to the stream, and
        // it fails when there is none.
        if (timeBase_ == nullptr) return kStreamError;
        io.pushObject(timeBase_.get());
        return kStreamOk;
    }
    MemberClass memberClass;
    // Class names starting with "ObjectC" are made only by the cluster factory, with the temporary
    // prefix "object" and no forced uniqueness.
    if (std::strncmp(className, "ObjectC", 7) == 0) {
        // Clusters: only a class that the cluster factory knows.
        ClusterClass cluster;
        if (!findClusterClassName(className, &cluster) || cluster.create == nullptr)
            return kStreamError;
        memberClass = {className, "object", false, cluster.create};
    } else if (!findMemberClass(className, &memberClass)) {
        return kStreamError;
    }
    std::string name;
    for (;;) {
        // Each try takes a new creation number; for example, the prefix "object" and number 17
        // give "object17".
        name = memberClass.temporaryPrefix + std::to_string(nextCreationNumber());
        if (memberClass.alwaysUnique) {
            // Classes that must be unique get one adjusted name and no further check.
            makeUniqueName(name);
            break;
        }
        // A temporary name that a member already holds would be shared with
        // it, and the "name" line would then rename both: take the next one.
        NameEntry* entry = names_.find(name.c_str());
        // A name that only an entry without a member holds is free to take.
        if (entry == nullptr || entry->value == nullptr) break;
    }
    SceneMember* member = memberClass.create(*this, name.c_str());
    CHECK(member != nullptr);
    // Lines up to this member's "end" now go to it.
    io.pushObject(member);
    return kStreamOk;
}

bool deleteMember(SceneMember* member) {
    if (member == nullptr) return false;
    // Only these types are deleted. Materials, styles, image maps, image files and other types
    // answer false and stay.
    switch (member->memberType()) {
        case MemberType::Object:
        case MemberType::Light:
        case MemberType::Camera:
        case MemberType::Group:
        case MemberType::AnimTrack:
        case MemberType::TextBlock:
        case MemberType::Profile:
            delete member;
            return true;
        default:
            return false;
    }
}

void SceneX::collectLayerMapMaterials(GrowArray<SceneMember*>& out) const {
    // out is cleared first, unlike in appendSavableMembers.
    out.count = 0;
    for (SceneMember* member : list(MemberList::Materials))
        if (static_cast<Material*>(member)->hasLayerMap()) out.append(member);
}

bool SceneX::anyMaterialUsesLayer(int layer) const {
    for (SceneMember* member : list(MemberList::Materials))
        if (static_cast<Material*>(member)->usesLayer(layer)) return true;
    return false;
}

void SceneX::clearObjectList() {
    // Entries are dropped without deleting or unregistering the objects.
    list(MemberList::Objects).count = 0;
}

SceneMember* SceneX::findTrackOfNode(const char* nodeName) const {
    for (SceneMember* track : list(MemberList::Tracks)) {
        SceneMember* node = track->trackedMember();
        // The first track whose tracked member has that name wins.
        if (node != nullptr && std::strcmp(node->name(), nodeName) == 0) return track;
    }
    return nullptr;
}

void SceneX::clearAllWarps() {
    for (SceneMember* member : list(MemberList::Objects)) {
        auto* object = static_cast<Object*>(member);
        // Warp instances are cleared and then committed, object by object.
        object->clearWarpInstances();
        object->commitWarpInstances();
    }
}

namespace {

// The copy of source named as source in scene, by its class's registered
// copy; null for a class without one.
SceneMember* copyByClass(SceneX& scene, const SceneMember& source) {
    MemberClass c;
    // Clusters of type 1 are copied through createCluster; any other class needs a registered
    // copyNamed.
    if (clusterTypeOf(source) == 1) return createCluster(1, scene, source.name(), source);
    if (!findMemberClass(source.className(), &c) || c.copyNamed == nullptr) return nullptr;
    return c.copyNamed(scene, source.name(), source);
}

}  // namespace

SceneX::SceneX(const char* name, SceneX& source) : SceneX(name) {
    // The copying order is fixed: images, maps and materials first, then profiles in the order
    // ProfileI, ProfileM, ProfileL, ProfileT, then styles and groups, so that every group exists
    // before the nodes are reparented by name.
    for (MemberList l : {MemberList::ImageFiles, MemberList::ImageMaps, MemberList::Materials})
        for (SceneMember* member : source.list(l)) copyByClass(*this, *member);
    for (const char* kind : {"ProfileI", "ProfileM", "ProfileL", "ProfileT"})
        for (SceneMember* member : source.list(MemberList::Profiles))
            if (std::strcmp(member->className(), kind) == 0) copyByClass(*this, *member);
    for (SceneMember* member : source.list(MemberList::ObjectStyles)) copyByClass(*this, *member);
    for (SceneMember* member : source.list(MemberList::Groups))
        new Group(this, member->name(), *static_cast<const DAGNode*>(member));
    auto placed = [this](SceneMember* copy, SceneMember* from) {
        DAGNode* parent = static_cast<DAGNode*>(from)->parent();
        // A copy whose source sat under "root", or had no parent, keeps the default placement.
        if (copy != nullptr && parent != nullptr && std::strcmp(parent->name(), "root") != 0)
            static_cast<DAGNode*>(copy)->setParentByName(parent->name());
    };
    for (MemberList l : {MemberList::Cameras, MemberList::Lights})
        for (SceneMember* member : source.list(l)) placed(copyByClass(*this, *member), member);
    for (SceneMember* member : source.list(MemberList::Objects)) {
        const char* cls = member->className();
        // Only ObjectX, ObjectP and type-1 cluster objects are copied; other object classes are
        // left out.
        bool copyable = std::strcmp(cls, "ObjectX") == 0 || std::strcmp(cls, "ObjectP") == 0 ||
                        (std::strncmp(cls, "ObjectC", 7) == 0 && clusterTypeOf(*member) == 1);
        if (copyable) placed(copyByClass(*this, *member), member);
    }
    // Tracks and text blocks are copied last.
    for (MemberList l : {MemberList::Tracks, MemberList::TextBlocks})
        for (SceneMember* member : source.list(l)) copyByClass(*this, *member);
}

SceneMember* memberNamed(SceneX& scene, const char* name) {
    // Unlike the find methods, this answers whatever member holds the name, of any type, and null
    // for an entry without a member.
    NameEntry* entry = scene.nameTable().find(name);
    return entry != nullptr ? static_cast<SceneMember*>(entry->value) : nullptr;
}
