/*
 * Moves members from one scene to another by looking up each class's copy, copyNamed or assign
 * operation by class name, and names are compared only after sanitizeMemberName has cleaned them.
 * copyMemberInto turns a copy mode into reusing, overwriting or adding a member, then passes the
 * result through renameMemberToFit. mergeSceneInto walks the source lists in a fixed order through
 * a ListMerge, which may swap each member for nameSource's member of that name and hands it to
 * mergeMemberInto. mergeMemberInto asks the callback about each clash and carries a remembered
 * decision forward. Source members added under new names are renamed for the rest of the merge
 * through one shared MergeRenames, so later copies that refer to them find the copy; the old names
 * come back when that object is destroyed.
 */
#include "scene/files/member_copy.h"

#include <cctype>
#include <cstring>
#include <string>

#include "scene/model/member_factory.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"

namespace {

// Compares only the prefix's length, so any class name that starts with "ObjectC" counts as a
// cluster.
bool hasClassPrefix(const SceneMember& member, const char* prefix) {
    return std::strncmp(member.className(), prefix, std::strlen(prefix)) == 0;
}

bool isClusterClass(const SceneMember& member) {
    return hasClassPrefix(member, "ObjectC");
}

bool isTimeBase(const SceneMember& member) {
    return std::strcmp(member.className(), "AnimGlobals") == 0;
}

// The scene's time base takes source's values (the time base's assignment).
SceneMember* copyIntoTimeBase(SceneX& scene, const SceneMember& source) {
    // The time base is never added as a new member: the scene's single one is assigned from
    // source, with mode 0, and the result is null when the scene has none or the class offers no
    // assign.
    TimeBase* timeBase = scene.timeBase();
    if (timeBase == nullptr) return nullptr;
    MemberClass c;
    if (!findMemberClass("AnimGlobals", &c) || c.assign == nullptr) return nullptr;
    c.assign(*timeBase, source, 0);
    return timeBase;
}

}  // namespace

// "ProfileL" is matched by class, but the two defaults by name, so a member of any class named
// "defaultMtl" also counts.
bool isNeverDuplicated(const SceneMember& member) {
    return std::strcmp(member.className(), "ProfileL") == 0 ||
           std::strcmp(member.name(), "defaultMtl") == 0 ||
           std::strcmp(member.name(), "defaultObjXStyle") == 0;
}

SceneMember* findOrCopyMember(SceneX& scene, const SceneMember& source, const char* nameText) {
    // The lookup and the new member both use the cleaned name, so a source name that differs only
    // in control characters finds the existing member.
    const std::string clean = sanitizeMemberName(nameText);
    const char* name = clean.c_str();
    // An existing member wins whatever its class, even one unlike source's.
    if (SceneMember* existing = memberNamed(scene, name)) return existing;
    if (isTimeBase(source)) return copyIntoTimeBase(scene, source);
    if (isClusterClass(source)) {
        // Only cluster kind 1 can be created here; any other kind gives null.
        int kind = clusterTypeOf(source);
        return kind == 1 ? createCluster(kind, scene, name, source) : nullptr;
    }
    MemberClass c;
    if (!findMemberClass(source.className(), &c) || c.copyNamed == nullptr) return nullptr;
    return c.copyNamed(scene, name, source);
}

SceneMember* findOrCopyMemberByName(SceneX& scene, const SceneMember& source) {
    return findOrCopyMember(scene, source, source.name());
}

SceneMember* findOrCopyMemberWithFreeName(SceneX& scene, const SceneMember& source) {
    std::string name = source.name();
    // Trailing digits are cut off to get the stem. For "Cube12" the stem is "Cube", and the tries
    // are "Cube0", "Cube1" and so on. For "A5" (end 1) or "7" (end 0) the whole name stays the
    // stem, giving "A50" or "70".
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    // A name whose only non-digit is its first character, or that has none,
    // takes the counter at its end.
    std::string stem = end > 1 ? name.substr(0, end) : name;
    // Runs only while the name is taken, so a free source name is used unchanged.
    for (long counter = 0; memberNamed(scene, name.c_str()) != nullptr; ++counter)
        name = stem + std::to_string(counter);
    return findOrCopyMember(scene, source, name.c_str());
}

void renameMemberToFit(SceneX& scene, SceneMember& member, const char* wantedText) {
    // The name is looked up as the member will keep it.
    const std::string clean = sanitizeMemberName(wantedText);
    const char* wanted = clean.c_str();
    if (memberNamed(scene, wanted) == nullptr) {
        member.rename(wanted);
        return;
    }
    const char* current = member.name();
    // The member already carries the wanted name, so nothing changes.
    if (std::strcmp(wanted, current) == 0) return;
    // A numbered variant of the wanted name ("Sphere.2" for "Sphere") stays.
    const char* dot = std::strrchr(current, '.');
    // Example: current "Sphere.2" and wanted "Sphere" give a stem of 6, and the first 6 bytes
    // match, so the name stays. This holds only when the scene finds this very member under its
    // current name and the dot is not its first character.
    if (memberNamed(scene, current) == &member && dot != nullptr && dot != current) {
        size_t stem = static_cast<size_t>(dot - current);
        if (std::strncmp(current, wanted, stem) == 0) return;
    }
    std::string name = wanted;
    // makeUniqueName changes name in place.
    scene.makeUniqueName(name);
    member.rename(name.c_str());
}

SceneMember* copyMemberInto(SceneX& scene, const SceneMember& source, int mode,
                            const char* wanted) {
    // This runs before the '|' test, so a never-duplicated member whose name starts with '|' ends
    // up in mode 0.
    if (isNeverDuplicated(source)) mode = 1;
    // A '|' member (a standard view, a system group) is never duplicated
    // by a copy: the scene's own member of that name takes its settings.
    if (source.name()[0] == '|' && mode >= 1 && mode <= 5) mode = 0;
    // A name with control characters (a member made outside a file) is
    // cleaned when the copy takes it: the clash is with the cleaned name.
    const std::string clean = sanitizeMemberName(source.name());
    // wanted points into clean, which lives until the return, so it is still valid for the rename
    // at the end.
    if (wanted == nullptr && clean != source.name()) wanted = clean.c_str();
    SceneMember* existing = memberNamed(scene, clean.c_str());
    SceneMember* result = nullptr;
    // Mode 1 with no existing member falls through to the copy branch below, where it is passed on
    // as mode 1.
    if (mode == 1 && existing != nullptr) {
        result = existing;
    } else if (mode > 5 || mode < 0) {
        return nullptr;
    } else if ((mode == 0 || mode == 4) && existing != nullptr) {
        // The time base is tested before the class comparison, so it is assigned even when the
        // existing member's class differs.
        if (isTimeBase(source)) {
            result = copyIntoTimeBase(scene, source);
        } else if (std::strcmp(existing->className(), source.className()) != 0) {
            // An assignment needs a member of the same class: nothing is
            // overwritten.
            return nullptr;
        } else if (isClusterClass(source)) {
            if (!copyClusterSettings(clusterTypeOf(source), *existing, source)) return nullptr;
            result = existing;
        } else {
            MemberClass c;
            // A "Group" is never assigned here; the result is null.
            if (std::strcmp(source.className(), "Group") == 0 ||
                !findMemberClass(source.className(), &c) || c.assign == nullptr)
                return nullptr;
            // assign gets the mode, 0 or 4.
            c.assign(*existing, source, mode);
            result = existing;
        }
    } else if (isTimeBase(source)) {
        result = copyIntoTimeBase(scene, source);
    } else if (isClusterClass(source)) {
        int kind = clusterTypeOf(source);
        result = kind == 1 ? copyClusterInto(kind, scene, source, mode) : nullptr;
    } else {
        MemberClass c;
        if (std::strcmp(source.className(), "Group") == 0 ||
            !findMemberClass(source.className(), &c) || c.copy == nullptr)
            return nullptr;
        result = c.copy(scene, source, mode);
    }
    // Without a wanted name, the result keeps the name that the copy gave it.
    if (result != nullptr && wanted != nullptr) renameMemberToFit(scene, *result, wanted);
    return result;
}

SceneMember* copyReferencedMember(SceneX& target, SceneMember* ref, int mode) {
    if (ref == nullptr) return nullptr;
    // Within its own scene ref is returned as it is, even in mode 5.
    if (ref->scene() == &target) return ref;
    if (mode == 5) return nullptr;
    SceneMember* existing = memberNamed(target, ref->name());
    // Mode 2 always makes a fresh copy. Any other mode reuses the existing member, and mode 0
    // first overwrites it from ref.
    if (existing != nullptr && mode != 2) {
        if (mode == 0) copyMemberInto(target, *ref, 0);
        return existing;
    }
    return copyMemberInto(target, *ref, mode);
}

void MergeRenames::rename(SceneMember& member, const char* name) {
    // The member's pointer is kept until restore, so the member must outlive this object.
    entries_.push_back({&member, member.name()});
    member.rename(name);
}

void MergeRenames::restore() {
    // Going newest first leaves a member that was renamed twice with its first name.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        it->member->rename(it->oldName.c_str());
    entries_.clear();
}

int mergeMemberInto(SceneX& target, SceneX& source, SceneX*, const MergeCallback& callback,
                    SceneMember& member, int decisionSoFar, bool keep, MergeRenames* renames) {
    // The target's own member is reused; no callback is asked and the decision carries on
    // unchanged.
    if (isNeverDuplicated(member)) {
        copyMemberInto(target, member, 1);
        return decisionSoFar;
    }
    int copyMode = keep ? 5 : 3;
    SceneMember* existing = memberNamed(target, sanitizeMemberName(member.name()).c_str());
    if (existing == nullptr) {
        copyMemberInto(target, member, copyMode);
        return decisionSoFar;
    }
    int decision;
    // The callback is asked only for a clash within the same class, when no remembered decision
    // exists. A remembered decision applies across classes too. A clash with another class, with
    // nothing remembered, adds a new member.
    if (std::strcmp(existing->className(), member.className()) == 0 &&
        (decisionSoFar & kMergeRemember) == 0 && callback)
        decision = callback(existing, &member);
    else if ((decisionSoFar & kMergeRemember) != 0)
        decision = decisionSoFar;
    else
        decision = kMergeAddNew;

    // kMergeKeep and kMergeStop fall to default, so nothing is copied.
    switch (decision) {
        case kMergeReplace:
        case kMergeReplace | kMergeRemember:
            copyMemberInto(target, member, 4);
            break;
        case kMergeAddNew:
        case kMergeAddNew | kMergeRemember: {
            // The incoming member takes a name free in both scenes while the
            // merge runs, so that members copied after it that refer to it
            // refer to the copy; its scene gets the old name back afterwards.
            std::string name = sanitizeMemberName(member.name());
            // The name must be free in both target and source, so the temporary rename clashes
            // with neither.
            target.makeUniqueNameWith(&source, name);
            // Without a shared MergeRenames, local gives the name back as soon as this case ends,
            // right after the copy.
            MergeRenames local;
            (renames != nullptr ? *renames : local).rename(member, name.c_str());
            copyMemberInto(target, member, copyMode);
            break;
        }
        default:
            break;
    }
    // Example: with decisionSoFar 0, an answer of 20 (kMergeAddNew | kMergeRemember) returns 20,
    // and later clashes skip the callback. An answer of 4 returns 0.
    if ((decision & kMergeRemember) != 0 || decision == kMergeStop) return decision;
    return decisionSoFar;
}

namespace {

// Merges one typed list of source; false when it was stopped.
struct ListMerge {
    SceneX& target;
    SceneX& source;
    SceneX* nameSource;
    const MergeCallback& callback;
    bool keep;
    MergeRenames& renames;
    int decision = 0;

    // A non-null value in nameSource's name-table entry is used as the member to merge in place of
    // source's.
    SceneMember& pick(SceneMember& member) {
        if (nameSource != nullptr) {
            NameEntry* entry = nameSource->nameTable().find(member.name());
            if (entry != nullptr && entry->value != nullptr)
                return *static_cast<SceneMember*>(entry->value);
        }
        return member;
    }

    bool merge(SceneMember& member) {
        // A stop ends one list only; it is not carried into the next.
        if (decision == kMergeStop) decision = 0;
        // Each result becomes the decisionSoFar of the next member, which is how a remembered
        // decision spreads.
        decision = mergeMemberInto(target, source, nameSource, callback, pick(member), decision,
                                   keep, &renames);
        return decision != kMergeStop;
    }
};

}  // namespace

int mergeSceneInto(SceneX& target, SceneX& source, const MergeCallback& callback,
                   SceneX* nameSource, bool keep) {
    // When renames is destroyed at the end of this function, every source member renamed during
    // the merge gets its name back.
    MergeRenames renames;
    ListMerge merge{target, source, nameSource, callback, keep, renames};

    TimeBase* timeBase = source.timeBase();
    // The time base is copied with mode 4 only when it was changed; it bypasses the callback.
    if (timeBase != nullptr && timeBase->isModified()) copyMemberInto(target, *timeBase, 4);

    for (int i = 0; i < source.textBlockCount(); ++i) {
        SceneMember* block = source.textBlockAt(i);
        target.clearSelection(true);
        // Without a callback, the target's characters of a block with this name are always
        // deleted.
        if (!callback || callback(nullptr, nullptr) != kMergeAddNew) {
            // Walks backward because deleteMember shrinks the list; the check below skips an index
            // that a deletion pushed past the end.
            for (int k = target.objectCount() - 1; k >= 0; --k) {
                if (k >= target.objectCount()) continue;
                SceneMember* owner = textBlockOfCharacter(target.objectAt(k));
                if (owner != nullptr && std::strcmp(owner->name(), block->name()) == 0)
                    deleteMember(target.objectAt(k));
            }
        }
        // A stop ends only the text-block loop; the lists below still run.
        if (!merge.merge(*block)) break;
    }
    for (MemberList l : {MemberList::Cameras, MemberList::Lights, MemberList::ImageFiles,
                         MemberList::ImageMaps, MemberList::Materials, MemberList::Profiles,
                         MemberList::ObjectStyles, MemberList::Objects}) {
        // Indexed: a merge may add members to the source's lists only when
        // source and target are one scene, which callers never do.
        for (int i = 0; i < source.count(l); ++i)
            if (!merge.merge(*source.at(l, i))) break;
    }
    // The target's tracks are cleared, last first, only when the source has tracks to replace
    // them.
    if (source.trackCount() > 0) {
        while (target.trackCount() > 0) deleteMember(target.trackAt(target.trackCount() - 1));
        for (int i = 0; i < source.trackCount(); ++i)
            if (!merge.merge(*source.trackAt(i))) break;
    }
    // The result can be a remembered decision, or kMergeStop from the last list.
    return merge.decision;
}

void renameClashingMembers(SceneX& incoming, SceneX& target) {
    auto held = [&target](const char* name) {
        return target.nameTable().contains(name, true, true);
    };
    GrowArray<SceneMember*> blocks;
    incoming.appendTextBlocks(blocks);
    for (SceneMember* block : blocks) {
        std::string label = textBlockDisplayName(block);
        // A block without a display label, or with a free one, keeps its label.
        if (label.empty() || !held(label.c_str())) continue;
        // The new label must be free in both scenes.
        target.makeUniqueNameWith(&incoming, label);
        setTextBlockDisplayName(block, label.c_str());
    }
    GrowArray<SceneMember*> members;
    incoming.appendSavableMembers(members);
    for (SceneMember* member : members) {
        // A character takes its block's name plus its own text from the first blank on. For block
        // "Title" and character "Old 3" the new name is "Title 3"; with no blank it is "Title?".
        if (std::strcmp(member->className(), "ObjectX") == 0 && isTextCharacter(member)) {
            SceneMember* block = textBlockOfCharacter(member);
            std::string name = block != nullptr ? block->name() : "";
            const char* blank = std::strchr(member->name(), ' ');
            name += blank != nullptr ? blank : "?";
            member->rename(name.c_str());
            continue;
        }
        // Never-duplicated members keep their names, since a merge reuses the target's own member
        // of that name.
        if (isNeverDuplicated(*member) || !held(member->name())) continue;
        std::string name = member->name();
        target.makeUniqueNameWith(&incoming, name);
        member->rename(name.c_str());
    }
}

// The two-null question before each text block also gets kMergeAddNew, so the target's character
// objects are kept.
int alwaysAddNew(SceneMember*, SceneMember*) {
    return kMergeAddNew;
}
