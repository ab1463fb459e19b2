/*
 * Keeps a clipboard of objects in a private scene, next to clipboards of curves and shader blocks.
 * copySelection copies the selected objects, taking whole text blocks for any selected character,
 * and records for each one its parent's position in the copy list, its block's index, and whether
 * it was a top-level object copied in set mode. pasteObjects reads those records back by scrap
 * index to rebuild parents, relink character faces and report sets in the target scene. newScene
 * and setCurveScrap empty the records along with the scene. Each shader setter clears the other
 * two shader clipboards.
 */
#include "document/object_scrap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "animation/model/anim_track_segment.h"
#include "animation/track_manager/track_manager.h"
#include "core/matrix4x4.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "scene/files/member_copy.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "text/profile_t.h"
#include "text/text_block.h"
#include "text/text_members.h"

namespace {

// Null unless the object is an ObjectX whose face profile is a ProfileT.
ProfileT* characterFace(Object* object) {
    auto* extruded = dynamic_cast<ObjectX*>(object);
    return extruded != nullptr ? dynamic_cast<ProfileT*>(extruded->faceProfile()) : nullptr;
}

// Returns base unchanged when the scene's name table lacks it; otherwise the scene makes the name
// unique.
std::string uniqueIn(SceneX& scene, const std::string& base) {
    std::string name = base;
    if (scene.nameTable().contains(name.c_str(), true, true)) scene.makeUniqueName(name);
    return name;
}

// A top-level set node: "Set " and a digit.
bool isSetName(const char* name) {
    // Only the first character after "Set " is checked: "Set 3" and "Set 12" match, while "Set A"
    // and "Setting" do not.
    return std::strncmp(name, "Set ", 4) == 0 && name[4] >= '0' && name[4] <= '9';
}

// Gives -1 for any index outside the list: with three entries, i = 5 gives -1.
int entryOr(const GrowArray<int>& list, int i) {
    return i >= 0 && i < list.count ? list[i] : -1;
}

}  // namespace

// Starts with an empty scrap scene, so hasObjects is false until a copy is made.
ObjectScrap::ObjectScrap(VividObjectManager* objects, VividTrackManager* tracks, VividPrefs* prefs)
    : objects_(objects), tracks_(tracks), prefs_(prefs) {
    newScene();
}

ObjectScrap::~ObjectScrap() {
    parentIndexes_.freeStorage();
    textBlockIndexes_.freeStorage();
}

void ObjectScrap::setSegments(std::vector<std::unique_ptr<AnimTrackSegment>> segments) {
    segments_ = std::move(segments);
}

void ObjectScrap::clearSegments() {
    segments_.clear();
}

AnimTrackSegment* ObjectScrap::segment(int i) const {
    return i >= 0 && i < segmentCount() ? segments_[static_cast<size_t>(i)].get() : nullptr;
}

// Replaces the scene and empties the three records, whose entries follow the scrap's object order.
void ObjectScrap::newScene() {
    scene_ = std::make_unique<SceneX>("Object Scrap");
    parentIndexes_.count = 0;
    textBlockIndexes_.count = 0;
    copiedSets_.clear();
}

bool ObjectScrap::hasObjects() const {
    return scene_ != nullptr && scene_->objectCount() > 0;
}

void ObjectScrap::objects(GrowArray<Object*>& out) const {
    out.count = 0;
    if (scene_ == nullptr) return;
    for (int i = 0; i < scene_->objectCount(); ++i)
        if (Object* o = scene_->objectAt(i)) out.append(o);
}

// A plain object is listed once. A character pulls in all characters of its block, with each block
// taken once in order of first appearance; that order's index is recorded per character, and -1
// per plain object.
void ObjectScrap::copySelection(const GrowArray<Object*>& selected) {
    newScene();
    GrowArray<Object*> list;
    std::vector<TextBlock*> blocks;
    for (Object* object : selected) {
        if (object == nullptr) continue;
        ProfileT* face = characterFace(object);
        TextBlock* block = face != nullptr ? face->textBlock() : nullptr;
        if (block == nullptr) {
            if (std::find(list.begin(), list.end(), object) != list.end()) continue;
            list.append(object);
            textBlockIndexes_.append(-1);
            continue;
        }
        if (std::find(blocks.begin(), blocks.end(), block) != blocks.end()) continue;
        blocks.push_back(block);
        GrowArray<Object*> chars;
        block->collectCharObjects(chars);
        for (Object* c : chars) {
            list.append(c);
            textBlockIndexes_.append(static_cast<int>(blocks.size()) - 1);
        }
    }

    SceneX& scrap = *scene_;
    for (TextBlock* block : blocks) {
        const int before = scrap.textBlockCount();
        // When copying the block brought a second block along, the second one is deleted. The
        // editor block is then copied on its own, and the two are linked both ways.
        auto* copy = dynamic_cast<TextBlock*>(copyMemberInto(scrap, *block, 2));
        if (copy == nullptr) continue;
        if (scrap.textBlockCount() - before == 2)
            deleteMember(scrap.textBlockAt(scrap.textBlockCount() - 1));
        if (TextBlock* editor = block->editorBlock()) {
            auto* editorCopy = dynamic_cast<TextBlock*>(copyMemberInto(scrap, *editor, 2));
            if (editorCopy != nullptr) {
                copy->linkEditorBlock(editorCopy, false);
                editorCopy->linkObjectBlock(copy, false);
            }
        }
    }

    const bool setsMode = tracks_ != nullptr && tracks_->setMode;
    for (int i = 0; i < list.count; ++i) {
        Object* object = list[i];
        DAGNode* parent = object->parent();
        int parentIndex = -1;
        // Gives the parent's position in the list, or -1 when the parent was not copied.
        for (int j = 0; parent != nullptr && j < list.count; ++j)
            if (list[j] == parent) parentIndex = j;
        parentIndexes_.append(parentIndex);
        const int before = scrap.objectCount();
        copyMemberInto(scrap, *object, 3);
        if (scrap.objectCount() == before) continue;
        if (tracks_ != nullptr) {
            // The record stays in step with the scrap's objects.
            copiedSets_.resize(static_cast<size_t>(before), false);
            copiedSets_.push_back(setsMode && isTopLevel(object));
        }
        Object* copy = scrap.objectAt(scrap.objectCount() - 1);
        // A copy whose parent was not copied goes to the scrap's root with the original's world
        // matrix, so its placement does not change.
        if (parent != nullptr && !parent->isRoot() && parentIndex < 0 && copy != nullptr) {
            Matrix4x4 world = object->worldMatrix();
            copy->setParentByName(scrap.root()->name());
            copy->transform().setMatrix(world);
        }
    }
    curves_.clear();
}

// Recorded flags decide when there are any, and indices past them are false. Otherwise a top-level
// object with a set name counts as a set.
bool ObjectScrap::isCopiedSet(int i) const {
    if (scene_ == nullptr || i < 0 || i >= scene_->objectCount()) return false;
    if (!copiedSets_.empty())
        return i < static_cast<int>(copiedSets_.size()) && copiedSets_[static_cast<size_t>(i)];
    Object* object = scene_->objectAt(i);
    return object != nullptr && isTopLevel(object) && isSetName(object->name());
}

// Pastes every scrap object into target and returns the copies in out, with the sets in sets.
// Target's selection is left as it was before the paste.
GrowArray<Object*>& ObjectScrap::pasteObjects(GrowArray<Object*>& out, SceneX& target,
                                              bool offsetTextBlocks, std::vector<Object*>* sets) {
    out.count = 0;
    if (sets != nullptr) sets->clear();
    std::vector<SceneMember*> remembered;
    for (int i = 0; i < target.selectionCount(); ++i) remembered.push_back(target.selectedAt(i));
    if (scene_ == nullptr) return out;
    SceneX& scrap = *scene_;

    // The text blocks: each object block with its editor block after it.
    // They keep the scrap's names while the objects are pasted (so that the
    // characters' faces find them), and take fresh names afterwards.
    std::vector<TextBlock*> pasted;
    // Editor blocks link to the last object block pasted before them, so an editor block met
    // before any object block is skipped.
    for (int i = 0; i < scrap.textBlockCount(); ++i) {
        auto* block = dynamic_cast<TextBlock*>(scrap.textBlockAt(i));
        if (block == nullptr) continue;
        if (block->hasEditorBlock()) {
            const int before = target.textBlockCount();
            auto* copy = dynamic_cast<TextBlock*>(copyMemberInto(target, *block, 2));
            if (copy == nullptr) continue;
            for (int k = target.textBlockCount() - 1; k >= before; --k)
                if (target.textBlockAt(k) != copy) deleteMember(target.textBlockAt(k));
            pasted.push_back(copy);
        } else if (block->objectBlock() != nullptr && !pasted.empty()) {
            auto* editor = dynamic_cast<TextBlock*>(copyMemberInto(target, *block, 2));
            if (editor == nullptr) continue;
            TextBlock* owner = pasted.back();
            owner->linkEditorBlock(editor, false);
            editor->linkObjectBlock(owner, false);
        }
    }

    const bool setsMode = tracks_ != nullptr && tracks_->setMode;
    for (int i = 0; i < scrap.objectCount(); ++i) {
        Object* source = scrap.objectAt(i);
        if (source == nullptr) continue;
        const bool set = isCopiedSet(i);
        auto* copy = asObject(copyMemberInto(target, *source, setsMode && set ? 2 : 3));
        if (copy == nullptr) continue;
        out.append(copy);
        if (set && sets != nullptr) sets->push_back(copy);
        if (ProfileT* face = characterFace(copy)) {
            // An entry the copy's lists lack (more objects than listed) is no
            // block and no parent.
            const int j = entryOr(textBlockIndexes_, i);
            // An index past the pasted blocks is reported instead of linked.
            if (j >= 0 && j < static_cast<int>(pasted.size())) {
                face->setTextBlock(pasted[j]);
            } else {
                showAlert("\rText Block paste linkup error.");
            }
        }
        const int p = entryOr(parentIndexes_, i);
        // Only a parent that is already pasted counts, since out.count - 1 is the copy itself. The
        // copy's matrix is multiplied with the parent's before the copy is parented.
        if (p >= 0 && p < out.count - 1) {
            Object* parent = out[p];
            Matrix4x4 product;
            multiplyMatrices(product, copy->transform().matrix(), parent->transform().matrix());
            copy->transform().setMatrix(product);
            copy->setParent(parent->nameHandle());
        }
    }

    // Fresh names: the block's displayed name made unique, its member that
    // name with " Block", and its characters named after it.
    for (TextBlock* block : pasted) {
        std::string display = uniqueIn(target, block->displayName(false));
        block->setOfficialName(display.c_str());
        std::string member = uniqueIn(target, display + " Block");
        block->SceneMember::rename(member.c_str());
        // Each axis moves by the duplication offset: an origin of (0, 0, 0) with offset (10, 10,
        // 0) becomes (10, 10, 0).
        if (offsetTextBlocks && prefs_ != nullptr)
            for (int k = 0; k < 3; ++k) block->Origin[k] += prefs_->duplicationOffset[k];
    }
    for (Object* copy : out) {
        ProfileT* face = characterFace(copy);
        TextBlock* block = face != nullptr ? face->textBlock() : nullptr;
        if (block == nullptr || std::find(pasted.begin(), pasted.end(), block) == pasted.end())
            continue;
        const int index = face->charIndex();
        // Characters with an out-of-range index keep their pasted names; a copy is renamed only
        // when charMemberName succeeds.
        if (index < 0 || index >= block->charCount()) continue;
        std::string name = copy->name();
        if (block->charMemberName(block->charAt(index)->code, name)) copy->rename(name.c_str());
    }

    // The selection is cleared, through the object manager when there is one, and the remembered
    // members are re-added, so the pasted objects end up unselected.
    if (objects_ != nullptr)
        objects_->clearSelection();
    else
        target.clearSelection(true);
    for (SceneMember* m : remembered) target.addToSelection(m, 0, true, true);
    return out;
}

// Dropping the scene makes hasObjects false, and the records are emptied with it.
void ObjectScrap::setCurveScrap(const std::vector<CompositeCurve2>& curves) {
    curves_ = curves;
    scene_.reset();
    parentIndexes_.count = 0;
    textBlockIndexes_.count = 0;
    copiedSets_.clear();
}

// Only one of the three shader clipboards holds data at a time, because each setter clears the
// other two.
void ObjectScrap::setShaderBlocks(const std::vector<ShaderBlock>& blocks) {
    shaderBlocks_ = blocks;
    shaderBlock_.reset();
    shader_.reset();
}

void ObjectScrap::shaderBlocks(std::vector<ShaderBlock>& out) const {
    out = shaderBlocks_;
}

void ObjectScrap::setShaderBlock(const ShaderBlock* block) {
    shaderBlocks_.clear();
    // Holds its own copy of the block; a null argument empties this clipboard.
    shaderBlock_ = block != nullptr ? std::make_unique<ShaderBlock>(*block) : nullptr;
    shader_.reset();
}

void ObjectScrap::setShader(const Shader* shader) {
    shaderBlocks_.clear();
    shaderBlock_.reset();
    // Holds a clone; a null argument empties this clipboard.
    shader_.reset(shader != nullptr ? shader->clone() : nullptr);
}
