// The object manager's side of 3D text: the character objects are built by
// TextObjectBuilder (text/text_objects.h); the manager adds the track they
// join, the selection's text blocks and the links between blocks and their
// nulls.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/busy_cursor.h"
#include "core/matrix4x4.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/text_block_fonts.h"
#include "extrusion/objectx/object_x.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/model/text_characters.h"
#include "text/fonts/font.h"
#include "text/profile_t.h"
#include "text/text_block.h"
#include "text/text_objects.h"

namespace {

// Per-axis tolerance that nearlyEqual uses when relinkTextBlocks decides whether a block's
// characters share one rotation and scale.
constexpr double kLinkTolerance = 0.001;

// Compares each axis on its own rather than by distance: (1, 2, 3) and (1.0005, 2, 3) count as
// equal, but (1.002, 2, 3) does not.
bool nearlyEqual(const Vector3D& a, const Vector3D& b) {
    return std::fabs(a.x - b.x) <= kLinkTolerance && std::fabs(a.y - b.y) <= kLinkTolerance &&
           std::fabs(a.z - b.z) <= kLinkTolerance;
}

}  // namespace

// Returns 0 once the characters are built and -1 for a null block or a failed build. The track is
// chosen before building. New objects then join that track or a fresh one, reused objects have
// their positions stored, and bounds are computed before the block is recentred.
int VividObjectManager::buildTextObjects(TextBlock* block, TextBlock* previous,
                                         ObjectXStyle* styleTemplate, bool updateTracks,
                                         bool whitespace, int row, Object* parent,
                                         bool rowOnlyInSetMode, bool rebuildAll, bool select,
                                         bool create, bool replace) {
    if (block == nullptr) return -1;
    BusyCursor busy;
    TextObjectBuilder builder(*block, previous, whitespace);

    // The track of the characters (taken before any object goes): the given
    // one, else the selection's (in set mode, or unless asked to take it in
    // set mode only), else the one that holds the block's first character.
    bool setMode = inSetMode();
    int trackIndex = row;
    if (trackIndex < 0 && tracks_ != nullptr && (setMode || !rowOnlyInSetMode)) {
        trackIndex =
            tracks_->trackIndexOfRow(tracks_->findRowForSelection(nullptr, nullptr, false, false));
    }
    // If firstPresent is null as well, the index stays -1, and when tracks are updated the new
    // objects go on a fresh track below.
    if (trackIndex < 0 && tracks_ != nullptr && builder.firstPresent() != nullptr)
        trackIndex = tracks_->findTrackIndexOfObject(builder.firstPresent());

    TextObjectOptions options{styleTemplate, parent, rebuildAll, select, create, replace};
    options.setMode = setMode;
    if (!builder.build(options, &busy)) {
        restoreArrowCursor();
        return -1;
    }
    const GrowArray<SceneMember*>& newObjects = builder.newObjects();
    const GrowArray<SceneMember*>& reusedObjects = builder.reusedObjects();
    // rebuildAllTextObjects passes updateTracks false, so its rebuilt characters join no track
    // here; the bounds and recentring below still run.
    if (tracks_ != nullptr && (updateTracks || replace)) {
        // New characters that their track refuses go on a track of their
        // own rather than on none.
        if (newObjects.count > 0 &&
            (trackIndex < 0 ||
             tracks_->addObjectsToTrack(trackIndex, newObjects, nullptr, true, true) != 0)) {
            // Only the new objects go on the fresh track; reused objects are handled by the store
            // call below.
            tracks_->createTrack("Object Track.1", newObjects, AnimTrackType::Object, true, false,
                                 true, 0, true, -1);
        }
        if (reusedObjects.count > 0)
            tracks_->storeCurrentPositions(false, true, false, &reusedObjects, -1, false);
    }
    // The alert is shown once per build, however many characters were replaced.
    if (builder.placeholderUsed()) {
        showAlert(
            "\rOne or more objects cannot be created because their characters are missing in "
            "the font file.  Placeholder objects will be substituted.");
    }
    // The new objects' geometry and bounds are built before the track
    // manager reads them: it moves each character's element position to
    // the centre of its bounds and updates the row of the block's null.
    for (SceneMember* made : newObjects) static_cast<Object*>(made)->bounds(DetailLevel::Preview2D);
    // This runs even when the tracks were not updated above, so a rebuild without track updates is
    // still recentred.
    if (tracks_ != nullptr) tracks_->recenterTextBlockInTracks(*block);
    restoreArrowCursor();
    return 0;
}

// Lays the block out again and reloads its fonts, then rebuilds its characters. A copy of the
// block taken before those changes is passed as the previous block, and buildTextObjects' result
// is returned.
int VividObjectManager::rebuildTextObjects(TextBlock* block, bool updateTracks, bool create) {
    if (block == nullptr) return -1;
    auto* scene = static_cast<SceneX*>(block->scene());
    // The copy lives in a scratch scene: its own editor copy must not take
    // (and so steal) the name of the block's editor block.
    SceneX scratch("TextScratch");
    // Copied before layoutTextBlock and reloadTextBlockFonts change the block.
    TextBlock before(&scratch, *block, 2);
    ui().layoutTextBlock(*block);
    GrowArray<ObjectX*> objects;
    collectAllCharObjects(block, objects);
    // True only when every character, whitespace included, has an object and there is at least one
    // break or space. For "A B", three objects give true and two give false.
    bool whitespace = objects.count == block->charCount() && block->countBreaksAndSpaces() > 0;
    reloadTextBlockFonts(*block);
    auto* styleTemplate = dynamic_cast<ObjectXStyle*>(scene->findObjectStyle("defaultObjXStyle"));
    // The track of the current object.
    int row = -1;
    // A result of -1 (no current object, or one on no track) lets buildTextObjects pick the track
    // itself.
    if (tracks_ != nullptr && currentObject() != nullptr)
        row = tracks_->findTrackIndexOfObject(currentObject());
    int result = buildTextObjects(block, &before, styleTemplate, updateTracks, whitespace, row,
                                  nullptr, false, false, false, create, false);
    return result;
}

void VividObjectManager::rebuildAllTextObjects() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    // Blocks are gathered before any rebuild, so the set rebuilt depends only on the block list as
    // it stood on entry.
    std::vector<TextBlock*> blocks;
    for (int i = 0; i < scene->textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(i));
        if (block->hasEditorBlock()) blocks.push_back(block);
    }
    for (TextBlock* block : blocks) {
        block->renumberChars();
        rebuildTextObjects(block, false, true);
    }
}

// Appends to out without clearing it. Objects are looked up by index over reference's character
// count, so a block can be read with another block's length; null entries are skipped, which can
// leave fewer entries than characters.
void VividObjectManager::collectTextBlockObjects(TextBlock* block, const TextBlock* reference,
                                                 GrowArray<ObjectX*>& out) {
    if (block == nullptr || reference == nullptr) return;
    for (ObjectX* object :
         charObjectsByIndex(*static_cast<SceneX*>(block->scene()), block, reference->charCount())) {
        if (object != nullptr) out.append(object);
    }
}

// Matches by name rather than by pointer: every character whose face's block bears member's name
// is appended, so member need not be the block itself. Appends to out without clearing it.
void VividObjectManager::collectCharObjectsByBlockName(GrowArray<ObjectX*>& out,
                                                       const SceneMember* member) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || member == nullptr) return;
    std::string name = member->name();
    for (int i = 0; i < scene->objectCount(); ++i) {
        ProfileT* face = characterFace(scene->objectAt(i));
        TextBlock* block = face != nullptr ? face->textBlock() : nullptr;
        if (block != nullptr && name == block->name())
            out.append(static_cast<ObjectX*>(scene->objectAt(i)));
    }
}

// Matches the block by pointer and skips faces with charIndex -1, the mark deleteSelectedWithText
// leaves on detached characters.
void VividObjectManager::collectAllCharObjects(TextBlock* block, GrowArray<ObjectX*>& out) {
    if (block == nullptr) return;
    Scene* scene = block->scene();
    for (int i = 0; i < scene->objectCount(); ++i) {
        ProfileT* face = characterFace(scene->objectAt(i));
        if (face != nullptr && face->textBlock() == block && face->charIndex() >= 0)
            out.append(static_cast<ObjectX*>(scene->objectAt(i)));
    }
}

// Extends the selection to every character of each block that has a selected character. Returns
// true when at least one object was added, and false when none was or there is no scene.
bool VividObjectManager::selectWholeTextBlocks() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return false;
    // Blocks are gathered first, in order of first appearance, because adding to the selection
    // changes what selectedAt walks.
    std::vector<TextBlock*> blocks;
    for (int i = 0; i < scene->selectionCount(); ++i) {
        ProfileT* face = characterFace(asObject(scene->selectedAt(i)));
        TextBlock* block = face != nullptr ? face->textBlock() : nullptr;
        if (block != nullptr && std::find(blocks.begin(), blocks.end(), block) == blocks.end())
            blocks.push_back(block);
    }
    bool added = false;
    for (TextBlock* block : blocks) {
        GrowArray<ObjectX*> objects;
        collectAllCharObjects(block, objects);
        for (ObjectX* object : objects) {
            if (scene->isSelected(object)) continue;
            scene->addToSelection(object, 1, true, false);
            added = true;
        }
    }
    return added;
}

// When the current object is a type-one null named after a text block, returns that block's first
// character object. Otherwise it returns the current object itself, which may be null; this also
// happens when the block has no objects.
Object* VividObjectManager::currentTextBlock() {
    Object* current = currentObject();
    if (current == nullptr || !isNullPrimitiveObjectOfTypeOne(current)) return current;
    TextBlock* block = findTextBlockByLabel(*current->scene(), current->name());
    if (block == nullptr) return current;
    GrowArray<ObjectX*> objects;
    collectTextBlockObjects(block, block, objects);
    return objects.count > 0 ? objects[0] : current;
}

void VividObjectManager::redrawEditorTextBlocks() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    for (int i = 0; i < scene->textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(i));
        if (block->hasEditorBlock()) ui().layoutTextBlock(*block);
    }
}

// For each block with an editor block: deletes the block when no character bears its name.
// Otherwise it makes sure a type-one null sits above the characters at the block's origin. On the
// first visit it also decides whether that null can carry the characters' shared rotation and
// scale.
void VividObjectManager::relinkTextBlocks() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    bool someNotLinkable = false;
    // Walks backwards, so deleting block b leaves the indices still to be visited in place.
    for (int b = scene->textBlockCount() - 1; b >= 0; --b) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(b));
        if (block == nullptr || !block->hasEditorBlock()) continue;
        GrowArray<ObjectX*> chars;
        collectCharObjectsByBlockName(chars, block);
        if (chars.count == 0) {
            deleteMember(block);
            continue;
        }
        // Up from the first character: a text null on the way, and the
        // top-most node below the root.
        bool nullAbove = false;
        DAGNode* top = scene->root();
        for (DAGNode* up = chars[0]->parent(); up != nullptr && !up->isRoot(); up = up->parent()) {
            nullAbove = nullAbove || isNullPrimitiveObjectOfTypeOne(up);
            top = up;
        }
        ObjectP* null = blockNull(*scene, *block);
        // A found null is kept and only renamed; a missing one is created. Either way it gets the
        // block's origin and is linked under top.
        if (null == nullptr || !nullAbove) {
            std::string name = block->displayName(false);
            // With no display name, the block's member name becomes its official name, the member
            // moves to a unique "<name> Block", and the null takes the freed name, made unique. A
            // block "Hello" thus gives member "Hello Block" and null "Hello".
            if (name.empty()) {
                name = block->name();
                block->setOfficialName(name.c_str());
                block->rename(unusedMemberName(*scene, name + " Block").c_str());
                name = unusedMemberName(*scene, name);
            }
            if (null != nullptr) {
                null->rename(name.c_str());
            } else {
                null = createObjectP(scene, unusedMemberName(*scene, name).c_str(), nullptr);
                null->setNullType(1);
            }
            null->setOpenHierarchy(false);
            null->transform().setOrigin(
                Vector3D(block->Origin[0], block->Origin[1], block->Origin[2]));
            // When the characters hang on the root, the first character is the anchor; otherwise
            // the top node is. The null is placed just before the anchor in the object order, and
            // left where it is when the anchor comes first.
            DAGNode* anchor = top->isRoot() ? static_cast<DAGNode*>(chars[0]) : top;
            if (auto* anchorObject = asObject(anchor)) {
                int at = scene->objectIndex(anchorObject);
                if (at > 0) {
                    std::unique_ptr<Object> taken = scene->takeObject(null->name());
                    scene->insertObject(std::move(taken), at - 1);
                }
            }
            null->linkUnder(top);
        }
        // Only a null that had no text null above the characters is hung on the tracks, whatever
        // the link decision below.
        bool madeNull = !nullAbove;
        // The decision is made once: a block already marked linked or not linked skips this step
        // on later calls.
        if (block->linkState() == TextBlock::kLinkUndecided) {
            const Transform& first = chars[0]->transform();
            bool same = true;
            // Every character is compared with the first on rotation and scale, within
            // kLinkTolerance per axis; positions are not compared.
            for (ObjectX* c : chars) {
                same = same && nearlyEqual(c->transform().rotate(), first.rotate()) &&
                       nearlyEqual(c->transform().scale(), first.scale());
            }
            // The characters go under the null in both cases; only the transfer of the transform
            // depends on the comparison.
            for (ObjectX* c : chars) c->setParentByName(null->name());
            block->setLinkState(same ? TextBlock::kLinked : TextBlock::kNotLinked);
            if (same) {
                // The null takes the first character's world rotation and scale, decomposed about
                // the null's origin, and keeps that origin. Each character then gets a fresh
                // transform that keeps only its own origin.
                Transform placed("trs", "xyz");
                placed.decompose(chars[0]->worldMatrix(), null->transform().origin(), "trs", "xyz");
                placed.setOrigin(null->transform().origin());
                null->transform() = placed;
                for (ObjectX* c : chars) {
                    Transform reset("trs", "xyz");
                    reset.setOrigin(c->transform().origin());
                    c->transform() = reset;
                }
            } else {
                // Unlinked blocks keep their characters' own transforms; one alert after the loop
                // covers all of them.
                someNotLinkable = true;
            }
        }
        if (madeNull) hangNullOnTracks(null, chars);
    }
    if (someNotLinkable) {
        showAlert(
            "Some Quorvane Text Blocks could not be linked.\r\rEditing these text blocks may "
            "change their positions.");
    }
}

// For each track holding the first character, hangs the null under the track's node and adds it to
// the track. It then moves the branches between that node and the characters below the null, adds
// the characters and moved nodes to the track under the null, and stores their positions.
void VividObjectManager::hangNullOnTracks(ObjectP* null, GrowArray<ObjectX*>& chars) {
    if (tracks_ == nullptr || chars.count == 0) return;
    for (int t = 0; t < tracks_->trackCount(); ++t) {
        AnimTrack* track = tracks_->getTrack(t);
        if (track == nullptr || !track->containsObject(chars[0], nullptr, -1)) continue;
        DAGNode* node = asDAGNode(track->trackNode());
        if (node != nullptr) null->setParentByName(node->name());
        GrowArray<SceneMember*> one;
        one.append(null);
        // A null the track refuses takes no characters below it.
        if (tracks_->addObjectsToTrack(t, one, nullptr, true, true) != 0) continue;
        // What lies between the track's node and a character goes below
        // the null, and so do characters hung on the node itself.
        GrowArray<SceneMember*> moved;
        // Climbs from each character until it reaches the root, the node, the null, or
        // kMaxHierarchyDepth steps. below ends as the ancestor just under the point where the
        // climb stopped.
        for (ObjectX* c : chars) {
            DAGNode* up = c->parent();
            DAGNode* below = c;
            for (int depth = 0; up != nullptr && !up->isRoot() && up != node && up != null &&
                                depth < kMaxHierarchyDepth;
                 ++depth) {
                below = up;
                up = up->parent();
            }
            // Only a climb that ended at the node moves anything. With node N, group G and
            // character C in N > G > C, G goes under the null; with C directly under N, C goes; a
            // character already under the null moves nothing.
            if (up == node && below != null) {
                below->setParentByName(null->name());
                // Several characters can share one group, so each moved node is listed only once.
                if (std::find(moved.begin(), moved.end(), below) == moved.end())
                    moved.append(below);
            }
        }
        GrowArray<SceneMember*> members;
        for (ObjectX* c : chars) members.append(c);
        for (SceneMember* m : moved)
            if (std::find(members.begin(), members.end(), m) == members.end()) members.append(m);
        tracks_->addObjectsToTrack(t, members, null, true, true);
        tracks_->storeCurrentPositions(false, true, false, &members, -1, false);
    }
}

// Deletes every scene object that no track holds, then every editor-linked block that has no
// character objects left.
void VividObjectManager::purgeOrphans() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    // Objects go when no track holds them. Without a track manager no
    // track holds anything, so nothing counts as an orphan.
    if (tracks_ != nullptr) {
        for (int i = scene->objectCount() - 1; i >= 0; --i) {
            Object* object = scene->objectAt(i);
            if (object != nullptr && tracks_->findTrackOfObject(object, nullptr) == nullptr)
                deleteMember(object);
        }
    }
    for (int b = scene->textBlockCount() - 1; b >= 0; --b) {
        auto* block = static_cast<TextBlock*>(scene->textBlockAt(b));
        if (block == nullptr || !block->hasEditorBlock()) continue;
        GrowArray<ObjectX*> objects;
        collectTextBlockObjects(block, block, objects);
        if (objects.count == 0) deleteMember(block);
    }
}

// Deletes the selection after unhooking each selected character from its block. Later characters'
// indices shift down, and a block is deleted outright when deleteChar returns true. Each block
// that lost a character is afterwards deleted if blank and not creating whitespace, and rebuilt
// otherwise.
void VividObjectManager::deleteSelectedWithText() {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr) return;
    std::vector<Object*> members = selectedObjects();
    std::vector<TextBlock*> touched;
    for (Object* object : members) {
        ProfileT* face = characterFace(object);
        if (face == nullptr) continue;
        TextBlock* block = face->textBlock();
        if (block == nullptr) {
            face->setCharIndex(-1);
            continue;
        }
        int index = face->charIndex();
        if (index < 0) continue;
        // An index past the block's end is reported, and the character is left as it is.
        if (index >= block->charCount()) {
            std::string text = "\rINTERNAL TEXT ERROR: '" + std::string(block->name()) +
                               " tried to access char index " + std::to_string(index) +
                               " when text is only " + std::to_string(block->charCount()) +
                               " chars long.";
            showAlert(text.c_str());
            continue;
        }
        GrowArray<ObjectX*> others;
        collectAllCharObjects(block, others);
        // When deleteChar returns true, every character of the block is unhooked and the block
        // deleted. It is dropped from touched so it is not rebuilt later.
        if (block->deleteChar(index)) {
            touched.erase(std::remove(touched.begin(), touched.end(), block), touched.end());
            for (ObjectX* other : others) {
                if (ProfileT* f = characterFace(other)) f->setTextBlock(nullptr);
            }
            deleteMember(block);
            continue;
        }
        for (ObjectX* other : others) {
            ProfileT* f = characterFace(other);
            // Only indices above the deleted one shift: removing index 2 from five characters
            // turns 3 and 4 into 2 and 3.
            if (f == face || f->charIndex() <= index) continue;
            f->setCharIndex(f->charIndex() - 1);
        }
        for (int i = 0; i < block->charCount(); ++i) {
            TextChar* c = block->charAt(i);
            if (c->origIndex > index) --c->origIndex;
        }
        face->setCharIndex(-1);
        if (std::find(touched.begin(), touched.end(), block) == touched.end())
            touched.push_back(block);
    }
    // Selected objects leave their tracks before purgeOrphans, which deletes objects that no track
    // holds.
    if (tracks_ != nullptr) {
        GrowArray<SceneMember*> leaving;
        for (Object* object : members) leaving.append(object);
        tracks_->detachObjectsFromTracks(leaving);
    }
    purgeOrphans();
    if (tracks_ != nullptr) {
        tracks_->refreshTracks(nullptr);
        tracks_->setCurrentFrame(-1, true, 0, true);
    }
    scene->deleteSelection(false);
    // Touched blocks are handled after the selection is gone, so a rebuild sees only the remaining
    // characters.
    for (TextBlock* block : touched) {
        if (!block->CreateWhitespaces && block->isBlank()) {
            deleteMember(block);
        } else {
            rebuildTextObjects(block, true, true);
        }
    }
    if (tracks_ != nullptr) {
        tracks_->refreshTracks(nullptr);
        tracks_->setCurrentFrame(-1, true, 0, true);
        tracks_->removeEmptyTracks(false);
    }
}
