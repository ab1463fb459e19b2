// The commands that change objects already in the scene: Delete,
// Duplicate, Convert between lathe and vector objects, the object-style
// commands of the swatch panel, the linked text blocks before a render and
// the object statistics.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/track_manager/track_manager.h"
#include "core/box.h"
#include "core/grow_string.h"
#include "core/ui_hooks.h"
#include "core/vector.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/text_block_fonts.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/library_profile.h"
#include "scene/files/builtin_scene.h"
#include "scene/files/member_copy.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "services/default_scene.h"
#include "text/profile_t.h"
#include "text/text_block.h"
#include "text/text_members.h"

namespace {

// Edits what is already in the scene through the selection: each command reads the selected
// objects, records undo, changes members, then tidies tracks and repaints through refreshAfterEdit
// and refreshSelection. Text characters are handled apart: deletes check their blocks' fonts,
// duplicates rebuild whole text blocks instead of copying letters, and conversion and styling skip
// them. Most style commands give objects private copies of an ObjectXStyle so that changing one
// object leaves others that shared the style untouched. The helpers and ensureDefaultObjectStyle
// supply the lookups and the scene's "defaultObjXStyle" these commands fall back on.
constexpr int kObjectControlsPanel = 4;

// Returns the block only when isTextCharacterObject reports the member as a character; any other
// member gives null.
TextBlock* blockOfCharacter(SceneMember* member) {
    TextBlock* block = nullptr;
    return isTextCharacterObject(member, &block) ? block : nullptr;
}

// Null unless the object is an ObjectX whose face profile is a ProfileT.
ProfileT* faceOfCharacter(Object* object) {
    auto* extruded = dynamic_cast<ObjectX*>(object);
    return extruded != nullptr ? dynamic_cast<ProfileT*>(extruded->faceProfile()) : nullptr;
}

// Lathe objects are told apart by long extrusion, the style createLatheOrVectorObject gives them.
bool isLathe(Object* object) {
    auto* extruded = dynamic_cast<ObjectX*>(object);
    return extruded != nullptr && extruded->usesLongExtrusion();
}

// Whether one of the node's ancestors is in the list.
bool hasListedAncestor(DAGNode* node, const std::vector<SceneMember*>& list) {
    // Starts from the parent, so a node never counts as its own ancestor; the cost is the depth
    // times the list length.
    for (DAGNode* p = node != nullptr ? node->parent() : nullptr; p != nullptr; p = p->parent())
        if (std::find(list.begin(), list.end(), p) != list.end()) return true;
    return false;
}

// The scene's "defaultObjXStyle", made again as a new scene has it when it
// is gone.
ObjectXStyle* ensureDefaultStyle(SceneX& scene) {
    // An existing style of that name is returned as is, so repeated calls create it only once.
    if (auto* style = dynamic_cast<ObjectXStyle*>(scene.findObjectStyle("defaultObjXStyle")))
        return style;
    auto* style =
        new ObjectXStyle(&scene, "defaultObjXStyle",
                         kStylePartFront | kStylePartBack | kStylePartPerimeter | kStylePartHole);
    style->setAlwaysWrite(true);
    SceneMember* bevel = nullptr;
    // The bevel is looked up in the scene under its builtin name and copied in from the builtins
    // only when absent. If neither gives a profile, the style keeps no perimeter or hole profile.
    if (int index = findBuiltinProfileIndex("Bevel, Medium"); index >= 0)
        bevel = scene.findProfile(builtinProfileName(index));
    if (bevel == nullptr)
        bevel = copyBuiltinProfileInto(&scene, findBuiltinProfileIndex("Bevel, Medium"));
    if (bevel != nullptr) {
        style->setPerimeterProfileByName(bevel->name());
        style->setHoleProfileByName(bevel->name());
    }
    return style;
}

// Same rule as uniqueName in the create commands: the base is kept unless the scene already holds
// it.
std::string uniqueIn(SceneX& scene, const std::string& base) {
    std::string name = base;
    if (scene.nameTable().contains(name.c_str(), true, true)) scene.makeUniqueName(name);
    return name;
}

}  // namespace

// Public entry to the same find-or-create used by the commands below.
ObjectXStyle* ensureDefaultObjectStyle(SceneX& scene) {
    return ensureDefaultStyle(scene);
}

// --- Delete ---

void VividObjectManager::deleteSelectedObjects(bool withTracks, bool checkFonts, bool recordUndo) {
    // While the scene manager's blockingText is non-empty nothing happens, not even a refresh.
    if (scenes_ != nullptr && scenes_->blockingText.length != 0) return;
    SceneX* s = scene();
    if (s == nullptr) return;
    if (s->primarySelection() != nullptr) {
        std::vector<Object*> selected = selectedObjects();
        bool go = true;
        // Each distinct text block in the selection is checked once for missing fonts; a false
        // result from reportMissingFonts aborts the whole delete before any refresh.
        if (withTracks && checkFonts) {
            std::vector<TextBlock*> blocks;
            for (Object* o : selected) {
                TextBlock* block = blockOfCharacter(o);
                if (block == nullptr ||
                    std::find(blocks.begin(), blocks.end(), block) != blocks.end())
                    continue;
                blocks.push_back(block);
                if (!ui().reportMissingFonts(*block, false)) return;
            }
        }
        if (withTracks && tracks_ != nullptr) {
            GrowArray<SceneMember*> members;
            for (Object* o : selected) members.append(o);
            // A false result from removeTrack cancels the delete, but the refresh below still
            // runs.
            go = tracks_->removeTrack(-1, members, true);
        }
        if (go) {
            // Undo is recorded only once the delete is going ahead, just before members are
            // removed.
            if (recordUndo) recordUndoContentAlternate(*s, true);
            deleteSelectedWithText();
            if (tracks_ != nullptr) tracks_->removeEmptyTracks(withTracks);
        }
    }
    ui().refreshTrackLayers();
    refreshAfterEdit(true);
    refreshSelection(false);
}

// --- Duplicate ---

void VividObjectManager::duplicateSelection(const double* offsetIn) {
    SceneX* s = scene();
    Object* current = currentObject();
    if (s == nullptr || current == nullptr) return;
    // With grouping on, a selected top-level current object is refused with an alert and nothing
    // changes.
    if (tracks_ != nullptr && tracks_->grouping && isTopLevel(current)) {
        showAlert("\rSets cannot be duplicated.");
        return;
    }
    double offset[3] = {0, 0, 0};
    VividPrefs* prefs = scenes_ != nullptr ? scenes_->prefs() : nullptr;
    // Each component comes from offsetIn if given, otherwise from the preferences' duplication
    // offset, otherwise 0.
    for (int i = 0; i < 3; ++i)
        offset[i] = offsetIn != nullptr ? offsetIn[i]
                                        : (prefs != nullptr ? prefs->duplicationOffset[i] : 0.0);

    // A selected character brings its whole block.
    selectWholeTextBlocks();

    std::vector<SceneMember*> selection;
    for (int i = 0; i < s->selectionCount(); ++i) selection.push_back(s->selectedAt(i));
    std::vector<SceneMember*> roots;
    // Only members with no selected ancestor become roots, so a child of a selected parent is not
    // handled a second time.
    for (SceneMember* m : selection)
        if (!hasListedAncestor(dynamic_cast<DAGNode*>(m), selection)) roots.push_back(m);
    // An empty root list returns before undo is recorded.
    if (roots.empty()) return;
    recordUndoContent(*s, true);

    int row = -1;
    SceneMember* rowObject = nullptr;
    // The row is read from the selection, so it must come before the selection is cleared below.
    if (tracks_ != nullptr) {
        TimelineRowControl* control = tracks_->findRowForSelection(&row, &rowObject, false, false);
        row = control != nullptr ? tracks_->trackIndexOfRow(control) : -1;
    }
    s->clearSelection(true);
    current_.reset();
    currentStyle_.reset();

    std::vector<TextBlock*> blocks;
    bool trackDuplicated = false;
    for (SceneMember* root : roots) {
        auto* node = dynamic_cast<DAGNode*>(root);
        // Top-level nodes are not copied as members: without grouping the selected track is
        // duplicated once, however many are selected, and with grouping they are skipped.
        if (node != nullptr && isTopLevel(node)) {
            if (tracks_ != nullptr && !tracks_->grouping && !trackDuplicated) {
                tracks_->duplicateSelectedTrack();
                trackDuplicated = true;
            }
            continue;
        }
        // Text characters are gathered by block, each block once, and rebuilt below instead of
        // going through the clipboard.
        if (TextBlock* block = blockOfCharacter(root)) {
            if (std::find(blocks.begin(), blocks.end(), block) == blocks.end())
                blocks.push_back(block);
            continue;
        }
        // Each remaining root is selected together with the members it references, then copied and
        // pasted through the UI clipboard, one round per root.
        s->select(root, 0);
        if (Object* object = asObject(root)) {
            GrowArray<NameHandle> referenced;
            object->collectReferencedMembers(referenced, false);
            for (const NameHandle& h : referenced)
                if (SceneMember* m = memberOf(h); m != nullptr && m != root)
                    s->addToSelection(m, 0, true, true);
        }
        ui().copySelection();
        ui().pasteSelection();
    }

    GrowArray<SceneMember*> newChars;
    std::vector<std::pair<ObjectX*, ObjectX*>> pairs;
    for (TextBlock* source : blocks) {
        ObjectXStyle* defaultStyle = ensureDefaultStyle(*s);
        bool whitespace = source->CreateWhitespaces && !(tracks_ != nullptr && tracks_->grouping);
        GrowArray<ObjectX*> sourceChars;
        collectAllCharObjects(source, sourceChars);
        TextBlock* copy = nullptr;
        GrowArray<ObjectX*> copyChars;
        // At most two builds. If the copy yields a different number of character objects than the
        // source, it is deleted with its characters and rebuilt with the whitespace setting
        // flipped. Example: a source with 6 character objects and a first copy with 5 triggers the
        // second build, which is kept whatever its count.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string blockName = uniqueIn(*s, "TextBlock");
            std::string memberName = uniqueIn(*s, blockName + " Block");
            copy = new TextBlock(s, memberName.c_str(), *source);
            copy->setOfficialName(blockName.c_str());
            copy->Origin[0] = source->Origin[0] + offset[0];
            copy->Origin[1] = source->Origin[1] + offset[1];
            for (int i = 0; i < copy->charCount(); ++i) copy->charAt(i)->origIndex = -1;
            reloadTextBlockFonts(*copy);
            copy->CreateWhitespaces = whitespace;
            buildTextObjects(copy, nullptr, defaultStyle, false, whitespace, row, nullptr, false,
                             false, false, true, false);
            copyChars.count = 0;
            collectAllCharObjects(copy, copyChars);
            if (copyChars.count == sourceChars.count || attempt == 1) break;
            for (ObjectX* c : copyChars) deleteMember(c);
            deleteMember(copy);
            s->clearSelection(true);
            whitespace = !whitespace;
        }
        // Characters are paired by index up to the shorter list, so extra objects on either side
        // get no copied style or face.
        const int n = std::min(sourceChars.count, copyChars.count);
        for (int i = 0; i < n; ++i) {
            ObjectX* from = sourceChars[i];
            ObjectX* to = copyChars[i];
            // Each copied character gets its own copy of its source's style, so the copies and the
            // originals never share one.
            if (ObjectXStyle* style = from->style()) {
                std::string styleName = uniqueIn(*s, style->name());
                auto* own = new ObjectXStyle(s, styleName.c_str(), *style);
                to->setStyleByName(own->name());
            }
            ProfileT* fromFace = faceOfCharacter(from);
            ProfileT* toFace = faceOfCharacter(to);
            if (fromFace != nullptr && toFace != nullptr) {
                // The face outline is copied from the source character and then pointed at the new
                // block.
                toFace->assign(*fromFace);
                toFace->setTextBlock(copy);
                toFace->outlineEdited();
            }
            pairs.emplace_back(from, to);
        }
        for (ObjectX* c : copyChars) newChars.append(c);
    }
    for (SceneMember* c : newChars) s->addToSelection(c, 0, true, true);

    // Track work runs only when at least one text character was copied; clipboard-copied roots are
    // not placed here.
    if (tracks_ != nullptr && !pairs.empty()) {
        tracks_->setCurrentFrame(tracks_->getCurrentFrame(), false, 0, true);
        // Copies that the row's track refuses go on a track of their own
        // rather than on none.
        if (row >= 0 && tracks_->addObjectsToTrack(row, newChars, rowObject, true, true) != 0) {
            tracks_->createTrack("Object Track.1", newChars, AnimTrackType::Object, true, false,
                                 true, 0, true, -1);
        }
        // Transforms are set after the copies are on a track. Each copy takes its source's
        // transform moved by the offset: a translate of (10, 0, 5) with offset (20, 20, 0) gives
        // (30, 20, 5). storeCurrentPositions then records these positions for the new characters.
        for (auto& [from, to] : pairs) {
            Transform placed = from->transform();
            Vector3D t = placed.translate();
            placed.setTranslate(Vector3D(t.x + offset[0], t.y + offset[1], t.z + offset[2]));
            to->transform() = placed;
        }
        tracks_->storeCurrentPositions(false, true, false, &newChars, -1, false);
        tracks_->refreshTracks(nullptr);
        tracks_->removeEmptyTracks(false);
        tracks_->setCurrentFrame(tracks_->getCurrentFrame(), false, 0, true);
        // The selection is rebuilt to just the new characters before segments are relinked.
        s->clearSelection(true);
        for (SceneMember* c : newChars) s->addToSelection(c, 0, true, true);
        tracks_->relinkAllSegments();
        tracks_->removeEmptyTracks(true);
        tracks_->refreshTracks(nullptr);
    }
    refreshAfterEdit(true);
    refreshSelection(false);
}

void VividObjectManager::duplicateViaClipboard(int, const GrowArray<SceneMember*>& sources,
                                               GrowArray<SceneMember*>& result, bool refresh) {
    // result is emptied, and an empty source list returns at once; the copy itself takes whatever
    // the scene has selected through the UI clipboard.
    result.count = 0;
    if (sources.count == 0) return;
    ui().copySelection();
    ui().pasteSelection();
    if (tracks_ != nullptr) {
        tracks_->selectSegmentControl(nullptr, false, false, false);
        tracks_->setCurrentFrame(tracks_->getCurrentFrame(), false, 0, true);
    }
    // With refresh false, relinking segments, removing empty tracks and repainting are left to the
    // caller.
    if (!refresh) return;
    if (tracks_ != nullptr) {
        tracks_->relinkAllSegments();
        tracks_->removeEmptyTracks(true);
        tracks_->refreshTracks(nullptr);
    }
    refreshAfterEdit(true);
    refreshSelection(false);
}

// --- Convert ---

int VividObjectManager::convertObject() {
    SceneX* s = scene();
    if (s == nullptr || currentObject() == nullptr) {
        showAlert("\rNothing to convert.\r\rSelect a Vector or Lathe object and try again.");
        return 0;
    }
    bool textSeen = false;
    std::vector<ObjectX*> listed;
    // Text characters are only noted and left out of the conversion; other ObjectX members are
    // collected.
    for (Object* o : selectedObjects()) {
        if (isTextCharacterObject(o)) {
            textSeen = true;
        } else if (auto* extruded = dynamic_cast<ObjectX*>(o)) {
            listed.push_back(extruded);
        }
    }
    if (listed.empty()) {
        showAlert(textSeen ? "\rText objects cannot be converted.\r\rSelect a Vector or Lathe "
                             "object and try again."
                           : "\rOnly Vector and Lathe objects can be converted.\r\rSelect a Vector "
                             "or Lathe object and try again.");
        return 0;
    }
    int answer = ui().askUser(
        "\rConverting to a different object type may cause the loss of some of your settings for "
        "the selected objects.\r\rContinue?",
        "Yes", "No");
    // Any answer but 1 cancels and is returned as is; a completed conversion returns 1, and the
    // earlier refusals return 0.
    if (answer != 1) return answer;

    GrowArray<SceneMember*> members;
    // Undo covers the track and node members as well as the objects being converted.
    if (tracks_ != nullptr) tracks_->collectTracksAndNodes(members, true);
    for (ObjectX* o : listed) members.append(o);
    recordUndoForMembers(members, 0);

    // The bevel is found by name and copied from the builtins when absent, then handed to every
    // conversion.
    Profile* bevel = dynamic_cast<Profile*>(s->findProfile("Bevel, Medium"));
    if (bevel == nullptr)
        bevel = dynamic_cast<Profile*>(
            copyBuiltinProfileInto(s, findBuiltinProfileIndex("Bevel, Medium")));
    // The conversion changes the object's style: a style that other objects
    // use too (a pasted copy shares the original's) is first copied for the
    // object alone, so that only the converted objects change.
    for (ObjectX* o : listed) {
        ObjectXStyle* style = o->style();
        if (style == nullptr) continue;
        bool shared = false;
        // A style counts as shared when any other ObjectX in the scene holds the same pointer; the
        // scan stops at the first match.
        for (int i = 0; i < s->objectCount() && !shared; ++i) {
            auto* other = dynamic_cast<ObjectX*>(s->objectAt(i));
            shared = other != nullptr && other != o && other->style() == style;
        }
        if (!shared) continue;
        std::string name = uniqueIn(*s, std::string(o->name()) + "-style.1");
        auto* own = new ObjectXStyle(s, name.c_str(), *style);
        o->setStyleByName(own->name());
    }
    // Conversion runs only after every shared style has been split off.
    for (ObjectX* o : listed) o->convertLatheVector(bevel);

    refreshSelection(false);
    ui().updatePanel(kObjectControlsPanel, 0);
    if (textSeen)
        showAlert(
            "\rText objects cannot be converted. The other non-text selected objects were "
            "converted.");
    return answer;
}

// --- Object styles of the selection ---

void VividObjectManager::unlinkObjectStyle() {
    SceneX* s = scene();
    if (s == nullptr || currentObject() == nullptr) return;
    std::vector<Object*> selected = selectedObjects();
    GrowArray<SceneMember*> members;
    for (Object* o : selected) members.append(o);
    // Undo is recorded for every selected object, including those that have no style.
    recordUndoForMembers(members, 0);
    for (Object* o : selected) {
        auto* extruded = dynamic_cast<ObjectX*>(o);
        if (extruded == nullptr || extruded->style() == nullptr) continue;
        // Every extruded object with a style gets its own copy named after it, even when that
        // style was not shared. Example: an object "Box" gets "Box-style.1", or a varied name if
        // that is taken.
        std::string name = std::string(extruded->name()) + "-style.1";
        name = uniqueIn(*s, name);
        auto* own = new ObjectXStyle(s, name.c_str(), *extruded->style());
        extruded->setStyleByName(own->name());
        // The selection is refreshed after each object rather than once at the end.
        refreshSelection(false);
    }
}

void VividObjectManager::removeObjectStyle() {
    SceneX* s = scene();
    if (s == nullptr || currentObject() == nullptr) return;
    std::vector<Object*> selected = selectedObjects();
    GrowArray<SceneMember*> members;
    for (Object* o : selected) members.append(o);
    recordUndoForMembers(members, 0);
    // The defaults are found or created once before the loop. Each extruded object, lathe or
    // vector, then gets a fresh private copy of them, never the default itself.
    ObjectXStyle* defaults = ensureDefaultStyle(*s);
    for (Object* o : selected) {
        auto* extruded = dynamic_cast<ObjectX*>(o);
        if (extruded == nullptr) continue;
        std::string name = uniqueIn(*s, std::string(extruded->name()) + "-style.1");
        auto* fresh = new ObjectXStyle(s, name.c_str(), *defaults);
        extruded->setStyleByName(fresh->name());
    }
    refreshSelection(false);
}

// Returns true with no change when the selection holds no vector ObjectX. Returns false when there
// is no style member or it does not resolve to an ObjectXStyle. Otherwise it returns whether any
// object was changed.
bool VividObjectManager::applyObjectStyle(SceneMember* styleMember, bool share) {
    SceneX* s = scene();
    if (s == nullptr || currentObject() == nullptr) return false;
    std::vector<Object*> selected = selectedObjects();
    bool latheSeen = false, vectorSeen = false;
    for (Object* o : selected) {
        if (dynamic_cast<ObjectX*>(o) == nullptr) continue;
        if (isLathe(o))
            latheSeen = true;
        else
            vectorSeen = true;
    }
    // The alert appears whenever a lathe is selected, yet vector objects in the same selection are
    // still styled.
    if (latheSeen)
        showAlert(
            "\rObject Styles cannot be applied to Lathe Objects. Only materials can be applied to "
            "Lathe Objects.");
    if (!vectorSeen) return true;
    if (styleMember == nullptr) return false;
    auto* style =
        dynamic_cast<ObjectXStyle*>(findOrCopyMember(*s, *styleMember, styleMember->name()));
    if (style == nullptr) return false;
    // Without share, the selected objects get one new copy between them, not one copy each.
    if (!share) {
        std::string name = uniqueIn(*s, style->name());
        style = new ObjectXStyle(s, name.c_str(), *style);
    }
    GrowArray<SceneMember*> members;
    for (Object* o : selected) members.append(o);
    recordUndoForMembers(members, 0);
    bool changed = false;
    for (Object* o : selected) {
        auto* extruded = dynamic_cast<ObjectX*>(o);
        if (extruded == nullptr || isLathe(o)) continue;
        extruded->setStyleByName(style->name());
        changed = true;
    }
    if (changed) refreshSelection(false);
    return changed;
}

// --- Linked text before a render ---

void VividObjectManager::updateLinkedTextBlocks() {
    SceneX* s = scene();
    if (s == nullptr) return;
    // Only blocks with an editor block are processed, and they are gathered first so that the
    // rebuilds below work through a fixed list.
    std::vector<TextBlock*> blocks;
    for (int i = 0; i < s->textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(s->textBlockAt(i));
        if (block != nullptr && block->hasEditorBlock()) blocks.push_back(block);
    }
    std::vector<std::string> variables;
    if (scenes_ != nullptr && scenes_->textVariableRowCount() > 0) {
        // Fields are copied, with their stored lengths, from row -1 of the scene manager's text
        // variables.
        for (const GrowString& field : scenes_->textVariableRow(-1))
            variables.emplace_back(field.data != nullptr ? field.data : "", field.length);
    }
    for (TextBlock* block : blocks) {
        SceneX scratch("TextScratch");
        // A copy in a throwaway scene keeps the block's state from before the variables are
        // applied and is passed to buildTextObjects as the earlier version.
        TextBlock before(&scratch, *block, 2);
        std::string unresolved;
        block->applyEditorBlock(variables, unresolved);
        // Blocks that turn out to hold no variables are left as they are, with no relayout or
        // rebuild.
        if (!block->HasVariables) continue;
        ui().layoutTextBlock(*block);
        reloadTextBlockFonts(*block);
        s->clearSelection(true);
        // The characters are rebuilt with the scene's default style and the block's own whitespace
        // setting, after the selection is cleared.
        buildTextObjects(block, &before, ensureDefaultStyle(*s), true, block->CreateWhitespaces, -1,
                         nullptr, false, false, false, true, false);
        if (tracks_ != nullptr) {
            tracks_->relinkAllSegments();
            tracks_->removeEmptyTracks(true);
            // A track position is stored only when the scene has an object named by the block's
            // display name.
            if (SceneMember* named = s->findObject(block->displayName(false).c_str()))
                tracks_->storeObjectPosition(named, false);
            tracks_->refreshTracks(nullptr);
            tracks_->setCurrentFrame(tracks_->getCurrentFrame(), false, 0, true);
        }
        // Repainting happens once per rebuilt block, inside the loop.
        refreshAfterEdit(true);
        refreshSelection(false);
    }
}
