// The object-style swatch library: its entries, deleting them and the block
// of a library file.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/command_io.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "render/scene/camera.h"
#include "scene/files/member_copy.h"
#include "scene/model/object.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "services/scene_media.h"

namespace {

// Factory handed to readSceneOrRecord. Each "begin VividObjectStyle" gets a fresh record built on
// the scene being read into.
std::unique_ptr<VividStyle> newObjectStyleRecord(SceneX* scene) {
    return std::make_unique<VividObjectStyle>(scene);
}

}  // namespace

VividObjectStyleManager::VividObjectStyleManager()
    : SwatchManagerBase(SwatchKind::ObjectStyle, 1) {}

// The manager's own level answers only to "begin"; readBegin decides what that block holds.
const KeywordTable& VividObjectStyleManager::keywords() {
    static const KeywordTable table({
        {"begin", keywordHandler<VividObjectStyleManager, &VividObjectStyleManager::readBegin>},
    });
    return table;
}

int VividObjectStyleManager::writeCommands(CommandIO& io) {
    // saveLibrary points the manager at a scratch scene before calling this, so the file carries
    // the copied members.
    return writeSceneAndPlacedEntries(io);
}

// "SceneX" reads into the manager's scene, "VividObjectStyle" begins a
// record on it; anything else, or no scene, fails.
int VividObjectStyleManager::readBegin(CommandIO& io) {
    return readSceneOrRecord(io, "VividObjectStyle", &newObjectStyleRecord);
}

void VividObjectStyleManager::deleteSwatches(bool onlyHighlighted, bool deleteFiles,
                                             bool refreshBin) {
    // Walks from the last entry backward, so each removal only touches positions already visited.
    // With onlyHighlighted, entries whose highlight is 0 stay.
    for (int i = library_->count() - 1; i >= 0; --i) {
        VividStyle* e = library_->entry(i);
        if (onlyHighlighted && e->highlight() == 0) continue;
        if (deleteFiles) deleteSwatchFile(kind_, *e);
        library_->remove(e);
    }
    if (SceneX* current = currentScene()) {
        clearUndoHistory(*current);
        current->markMembersForWrite(true, 7);
    }
    library_->updateColumnCount();
    // Only when files were deleted too is the bin compacted and the index rewritten.
    if (deleteFiles) {
        library_->compact();
        writeIndex(nullptr, true);
    }
    if (refreshBin) swatchUi().refresh(SwatchPanel::ObjectStyleBin);
}

// Returns the first entry whose name matches exactly, case included, or null when none does.
VividStyle* VividObjectStyleManager::findStyleByName(const char* name) const {
    for (int i = 0; i < library_->count(); ++i) {
        VividStyle* e = library_->entry(i);
        if (std::strcmp(e->name(), name) == 0) return e;
    }
    return nullptr;
}

void VividObjectStyleManager::markStyleNeedsUpdate(const char* name) {
    // A name with no entry, or whose entry is not a VividObjectStyle record, changes nothing.
    if (auto* style = dynamic_cast<VividObjectStyle*>(findStyleByName(name)))
        style->setNeedsUpdate(true);
}

// --- Applying a swatch on a view ---

namespace {

// The remembered answers of the clash question during one load.
int objectStyleAnswer = 0;
int materialAnswer = 0;

const char kObjectStyleClash[] =
    "\rDuring this load operation there has been a name conflict! Some incoming (new) object "
    "styles have the same name as existing (old) object styles.";
const char kMaterialInStyleClash[] =
    "\rName conflicts! Some of the materials in the incoming object style have the same name as "
    "existing materials.";
const char kLatheStyleMessage[] =
    "\rObject Styles cannot be applied to Lathe Objects. Only materials can be applied to Lathe "
    "Objects.";

Camera* cameraOf(const ObjectStyleDrop& drop, SceneX* scene) {
    // The drop's own camera wins. Otherwise the current scene's camera named "dflt_cam" is used,
    // or null when there is no scene.
    if (drop.camera != nullptr) return drop.camera;
    return scene != nullptr ? dynamic_cast<Camera*>(scene->findCamera("dflt_cam")) : nullptr;
}

// The object under the drop point, or null.
Object* objectAtPoint(const ObjectStyleDrop& drop, Camera* camera) {
    // A one-pixel rectangle at the drop point, so picking finds only what lies exactly under it.
    const int rect[4] = {drop.x, drop.y, drop.x, drop.y};
    Object* hit = nullptr;
    int part = 0;
    if (!swatchUi().pickObjectPart(drop.view, rect, drop.viewWidth, drop.viewHeight, camera, &hit,
                                   &part))
        return nullptr;
    return hit;
}

int answerOfButton(int button) {
    // Turns the pressed button of the three-way clash question into the stored answer: button 1
    // gives 2, button 2 gives 4, and any other gives 1.
    return button == 1 ? 2 : button == 2 ? 4 : 1;
}

}  // namespace

// The merge callback of loadLibrary. The object-style and material questions are each asked at
// most once, and the first answer is reused until resetObjectStyleMergeAnswers. Profile clashes
// always get 2. Other types and a null incoming member get 4.
int mergeSwatchChoice(SceneMember* incoming) {
    if (incoming == nullptr) return 4;
    switch (incoming->memberType()) {
        case MemberType::ObjectStyle:
            if (objectStyleAnswer == 0)
                objectStyleAnswer =
                    answerOfButton(swatchUi().askUser(QuestionOwner::MainFrame, kObjectStyleClash,
                                                      "Replace old", "Rename new", "Ignore new"));
            return objectStyleAnswer;
        case MemberType::Material:
            if (materialAnswer == 0)
                materialAnswer = answerOfButton(
                    swatchUi().askUser(QuestionOwner::MainFrame, kMaterialInStyleClash,
                                       "Replace old", "Rename new", "Ignore new"));
            return materialAnswer;
        case MemberType::Profile:
            return 2;
        default:
            return 4;
    }
}

void resetObjectStyleMergeAnswers() {
    objectStyleAnswer = 0;
    materialAnswer = 0;
}

int objectStyleMergeAnswer(int memberType) {
    // Reads back a remembered answer: type code 2 gives the object-style answer, 8 the material
    // answer, anything else 0. 0 is also what an unasked question holds.
    return memberType == 2 ? objectStyleAnswer : memberType == 8 ? materialAnswer : 0;
}

// Applies the record's style to the whole selection. With a view, a drop over an object outside
// the selection is refused, while a drop over empty space or over a selected object goes through.
// Fails without a record, a member or an object manager.
bool VividObjectStyleManager::applyStyleToSelectionAtPoint(const ObjectStyleDrop& drop) {
    if (drop.record == nullptr) return false;
    SceneX* current = currentScene();
    Camera* camera = cameraOf(drop, current);
    if (drop.view != nullptr) {
        Object* hit = objectAtPoint(drop, camera);
        if (hit != nullptr && current != nullptr && !current->isSelected(hit)) return false;
    }
    SceneMember* item = drop.record->member();
    if (item == nullptr || objects_ == nullptr) return false;
    return objects_->applyObjectStyle(item, false);
}

void VividObjectStyleManager::applyStyleAtPoint(const ObjectStyleDrop& drop) {
    SceneX* current = currentScene();
    Camera* camera = cameraOf(drop, current);
    if (drop.record == nullptr || current == nullptr) return;
    Object* hit = objectAtPoint(drop, camera);
    if (hit == nullptr) return;
    // An object that takes styles gets the style's copy in the current scene, found or copied by
    // name, after an undo step for it is recorded.
    if (acceptsObjectStyle(hit)) {
        SceneMember* item = drop.record->member();
        if (item == nullptr) return;
        auto* style = dynamic_cast<ObjectXStyle*>(findOrCopyMember(*current, *item, item->name()));
        if (style == nullptr) return;
        recordUndoForMember(hit, 0);
        // Unless the drop keeps the style shared, a new copy is made and the extruded object is
        // set to that copy's name.
        if (!drop.keepShared) style = new ObjectXStyle(current, *style, 3);
        if (auto* extruded = dynamic_cast<ObjectX*>(hit)) extruded->setStyleByName(style->name());
        return;
    }
    // An object that refuses styles only gets the lathe explanation, and only when it is an
    // extruded object using the long extrusion.
    auto* extruded = dynamic_cast<ObjectX*>(hit);
    if (extruded != nullptr && extruded->usesLongExtrusion()) showAlert(kLatheStyleMessage);
}

int VividObjectStyleManager::dropSwatch(const SwatchTile* source, const SwatchTile* target, int) {
    // Returns -256 without a source and 0 when either tile is not an object-style tile. Every
    // other path returns 1.
    if (source == nullptr) return -256;
    if (source->kind != kObjectStyleTileKind) return 0;
    if (target != nullptr && target->kind != kObjectStyleTileKind) return 0;
    StyleLibrary& lib = *library_;
    VividStyle* dragged = swatchDragItem();
    VividStyle* copy = nullptr;
    // A move is a drag of this library's own entry, found under its name, from a bin that is not
    // foreign, onto a tile that holds a style.
    if (target != nullptr && target->style != nullptr && dragged != nullptr &&
        lib.findByName(dragged->name()) == dragged && !source->foreign) {
        // A move inside the bin.
        VividStyle* onTarget = target->style;
        // Dropping onto a style in the same column changes nothing.
        if (dragged->binColumn() == onTarget->binColumn()) return 1;
        const int targetColumn = onTarget->binColumn();
        // From the last entry in library order back to the target's entry, each placed entry moves
        // one column right. This frees targetColumn for the dragged entry, and compact then closes
        // any gap it left.
        for (int i = lib.count() - 1; i >= 0; --i) {
            VividStyle* e = lib.entry(i);
            if (!e->isPlaced()) continue;
            e->setBinPosition(0, e->binColumn() + 1);
            if (e == onTarget) break;
        }
        dragged->setBinPosition(0, targetColumn);
        lib.updateColumnCount();
        lib.compact();
        swatchUi().refresh(SwatchPanel::ObjectStyleBin);
        swatchUi().refresh(SwatchPanel::Preview3D);
        writeIndex(nullptr, true);
        return 1;
    }
    if (target != nullptr) {
        if (!(source == target && dragged == target->style) && dragged != nullptr) {
            // A style dragged from a foreign bin is first copied into this library unplaced at
            // (-1, -1), and from then on the copy is what gets placed.
            if (source->foreign) {
                auto* style = dynamic_cast<VividObjectStyle*>(dragged);
                if (style != nullptr) {
                    copy = lib.add(std::make_unique<VividObjectStyle>(style->owner(), *style,
                                                                      style->name(), 2),
                                   -1, -1);
                    dragged = copy;
                }
            }
            if (target->hasCell)
                lib.add(std::unique_ptr<VividStyle>(dragged), target->column, target->row);
        }
        lib.setHighlight(target->style != nullptr ? target->style : nullptr, false);
    } else {
        // A drop outside the bin applies the dragged style to the selection.
        if (dragged != nullptr && dragged->member() != nullptr && objects_ != nullptr)
            objects_->applyObjectStyle(dragged->member(), false);
        lib.setHighlight(nullptr, false);
    }
    lib.compact();
    swatchUi().refresh(SwatchPanel::ObjectStyleBin);
    swatchUi().refresh(SwatchPanel::Preview3D);
    writeIndex(copy, copy == nullptr);
    return 1;
}

// --- Library files ---

int VividObjectStyleManager::saveLibrary(const char* path) {
    // The members of all entries are copied into a scratch scene. It is the manager's scene only
    // while the file is written, and it is unset again before the scratch scene is destroyed on
    // return.
    auto scene = std::make_unique<SceneX>("ObjectStyleLib");
    for (int i = 0; i < library_->count(); ++i) {
        VividStyle* e = library_->entry(i);
        if (e->member() != nullptr) copyMemberInto(*scene, *e->member(), 1);
    }
    setScene(scene.get(), false);
    int result = writeFileReplacing(path, [this](CommandIO& io) { return writeCommands(io); });
    setScene(nullptr, false);
    // Any nonzero write result becomes -1.
    return result == 0 ? 0 : -1;
}

// Fails with -1 without a current scene. With replace, every swatch and its file is deleted first.
int VividObjectStyleManager::loadLibrary(const char* path, bool replace) {
    SceneX* current = currentScene();
    if (current == nullptr) return -1;
    if (replace) deleteSwatches(false, true);
    // Incoming entries are pushed past the bin's present columns, so with 3 columns an entry read
    // at column 0 lands in column 3. The count is cut to 16 bits first.
    const int shift = static_cast<std::int16_t>(library_->columnCount());
    // The file is read into a fresh library, so its records can be found by name, and the kept
    // library is put back right after.
    auto kept = takeLibrary();
    auto scratch = std::make_unique<SceneX>("ObjectStyleLib");
    setScene(scratch.get(), false);
    readLibraryFile(path, *scratch);
    auto read = std::move(library_);
    restoreLibrary(std::move(kept));
    pending_.clear();
    locateSceneMedia(*scratch, sceneHooks().mediaSearch(), nullptr, true, false);
    // Answers from an earlier load must not carry over into this merge.
    resetObjectStyleMergeAnswers();
    mergeSceneInto(
        *current, *scratch,
        [](SceneMember*, SceneMember* incoming) { return mergeSwatchChoice(incoming); }, nullptr,
        false);
    // Only styles that are in the current scene after the merge, and that have a record in the
    // file, get an entry.
    for (int i = 0; i < scratch->objectStyleCount(); ++i) {
        const std::string name = scratch->objectStyleAt(i)->name();
        auto* merged = dynamic_cast<ObjectXStyle*>(current->findObjectStyle(name.c_str()));
        auto* incoming = dynamic_cast<VividObjectStyle*>(read->findByName(name.c_str()));
        if (merged == nullptr || incoming == nullptr) continue;
        int column = incoming->binColumn() + shift;
        int row = incoming->binRow();
        // A clash with an existing entry keeps the old entry when the answer was 1. Otherwise the
        // new record takes the old entry's column and row.
        if (VividStyle* existing = library_->findByName(name.c_str())) {
            if (objectStyleAnswer == 1) continue;
            column = existing->binColumn();
            row = existing->binRow();
            library_->remove(existing);
        }
        library_->add(std::make_unique<VividObjectStyle>(current, *incoming, name.c_str(), 1),
                      column, row);
    }
    // The read records go first, then the manager lets go of the scratch scene, and only then is
    // that scene destroyed.
    read.reset();
    setScene(nullptr, false);
    scratch.reset();
    swatchUi().refresh(SwatchPanel::ObjectStyleBin);
    return 0;
}
