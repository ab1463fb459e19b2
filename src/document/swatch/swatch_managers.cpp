/*
 * Keeps three swatch bins (lighting styles, lights and materials), each a manager built on a
 * shared base that owns a StyleLibrary of entries and may point at a scene holding their items. A
 * library file is loaded in steps. An empty library and a scratch scene are swapped in, and the
 * file's begin blocks are streamed into pending records that join that library. The old library is
 * then restored, and the read entries are merged into it with shifted cells and name-clash
 * handling. Tile drag-and-drop goes through each manager's dropSwatch, which reorders, places,
 * copies or applies entries, then refreshes panels and rewrites the swatch index. State shared
 * across calls includes the installed SwatchUi, the dragged item, per-kind reader slots used
 * during stream reads, and the last material clash answer.
 */
#include "document/swatch/swatch_managers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/afile_io.h"
#include "core/ui_hooks.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "render/scene/light.h"
#include "scene/files/member_copy.h"
#include "scene/files/scene_files.h"
#include "scene/model/object.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "services/scene_media.h"

namespace {

const char kLightingStyleClash[] =
    "\rDuring this load operation there has been a name conflict! Some incoming (new) lighting "
    "styles have the same name as existing (old) lighting styles.";
const char kMaterialClash[] =
    "\rDuring this load operation there has been a name conflict! Some incoming (new) "
    "materials have the same name as existing (old) materials.";
const char kMakeCopyQuestion[] =
    "\rA swatch of this material (%s) is already in the bin.  Would you like to make a copy?";
const char kKeepMaterialQuestion[] =
    "\rDo you want to save the material (%s) in the editor? If not it will be permanently "
    "removed.";
// Told when a library file gave no swatch at all (the library is kept).
const char kNothingRead[] = "\rNo swatches could be read from the library file:\r  %s";

// Set by installSwatchUi; while it is null, swatchUi falls back to a built-in default instance.
SwatchUi* installedUi = nullptr;
// The entry being dragged; each dropSwatch uses it ahead of the source tile's style when it is
// set.
VividStyle* dragItem = nullptr;
// Indexed by SwatchKind: the manager currently reading a library file of that kind, set only for
// the length of readLibraryFile.
SwatchManagerBase* readingManagers[4] = {};
// The managers holding records of a project's swatch blocks.
SwatchManagerBase* projectReaders[4] = {};
// Set together by registerSwatchManagers and returned unchanged by the three accessors below.
VividMaterialManager* registeredMaterials = nullptr;
VividLightManager* registeredLights = nullptr;
VividLightingStyleManager* registeredLightingStyles = nullptr;
// Written by mergeMaterialChoice; VividMaterialManager::loadLibrary tests its low bit, which only
// the Ignore-new decision 17 has among the three decisions, to skip clashing names.
int lastMaterialAnswer = 0;

// Formats one string argument into a fixed 600-byte buffer; snprintf cuts longer text, so a very
// long name or path is truncated rather than written past the buffer.
std::string formatted(const char* format, const char* name) {
    char text[600];
    std::snprintf(text, sizeof text, format, name);
    return text;
}

// Dock tiles occupy a contiguous command range from kFirstDockCommand, and a tile's dock index is
// its commandId minus that base. A null tile is never a dock, bin or editor tile.
bool isDockTile(const SwatchTile* tile) {
    return tile != nullptr && tile->commandId >= kFirstDockCommand &&
           tile->commandId < kFirstDockCommand + kDockCount;
}
// Any command id at or above the first bin command counts as a bin tile.
bool isBinTile(const SwatchTile* tile) {
    return tile != nullptr && tile->commandId >= kMaterialBinFirstCommand;
}
bool isEditorTile(const SwatchTile* tile) {
    return tile != nullptr && tile->commandId == kMaterialEditorSwatchCommand;
}

// A name for an entry that the library does not hold yet: name, else name
// followed by ".1", ".2" ...
std::string freeLibraryName(const StyleLibrary& library, const char* name) {
    // Example: with "Sun" and "Sun.1" both taken, the loop tries "Sun.1" and then returns "Sun.2";
    // it ends only once a free name is found.
    if (library.findByName(name) == nullptr) return name;
    for (int n = 1;; ++n) {
        std::string candidate = std::string(name) + "." + std::to_string(n);
        if (library.findByName(candidate.c_str()) == nullptr) return candidate;
    }
}

// Hands an entry that the library may already own to StyleLibrary::add,
// which then only gives it the cell.
VividStyle* placeEntry(StyleLibrary& library, VividStyle* entry, int column, int row) {
    return library.add(std::unique_ptr<VividStyle>(entry), column, row);
}

// The cell one place forward: the next row of the column, or row 0 of the
// next column (always the next column with one row per column).
void stepForward(const StyleLibrary& library, int& column, int& row) {
    // Example with five rows per column: column 0 row 2 steps to column 0 row 3, and column 0 row
    // 4 steps to column 1 row 0.
    if (row + 1 < library.rowsPerColumn()) {
        ++row;
    } else {
        ++column;
        row = 0;
    }
}

// Moves the dragged entry onto the target's cell: every placed entry from
// the last one back to the target moves one cell forward, then the dragged
// entry takes the target's former cell, and the bin is compacted.
void moveWithinBin(StyleLibrary& library, VividStyle* dragged, VividStyle* target) {
    // The loop walks indices from last to first, shifting each placed entry one cell forward until
    // it has shifted the target. If the dragged entry moved on the way, its new cell is
    // remembered. When the target is reached, whatever entry stands on the remembered cell is sent
    // to the target's former cell. Unplaced entries are skipped, and the swap is made only when
    // dragged was placed beforehand, so an unplaced dragged entry gets no cell here.
    int rememberedColumn = dragged->binColumn(), rememberedRow = dragged->binRow();
    bool draggedPlaced = dragged->isPlaced();
    for (int i = library.count() - 1; i >= 0; --i) {
        VividStyle* e = library.entry(i);
        if (!e->isPlaced()) continue;
        int formerColumn = e->binColumn(), formerRow = e->binRow();
        int column = formerColumn, row = formerRow;
        stepForward(library, column, row);
        e->setBinPosition(row, column);
        if (e == dragged) {
            rememberedColumn = column;
            rememberedRow = row;
        }
        if (e == target) {
            if (draggedPlaced) {
                if (VividStyle* standing = library.entryAt(rememberedColumn, rememberedRow))
                    standing->setBinPosition(formerRow, formerColumn);
            }
            break;
        }
    }
    // The column count is recomputed from the shifted cells before compact closes the gaps they
    // leave.
    library.updateColumnCount();
    library.compact();
}

void refreshPanel(SwatchPanel panel) {
    swatchUi().refresh(panel);
}

// The clash question of a material library merge: "Replace old" 18, "Rename
// new" 20, anything else ("Ignore new") 17; the answer holds for the rest of
// the merge (16) and is kept as the last answer.
int mergeMaterialChoice(SceneMember*, SceneMember*) {
    // Both scene members are ignored; the decision depends only on the button the user presses.
    int button = swatchUi().askUser(QuestionOwner::MainFrame, kMaterialClash, "Replace old",
                                    "Rename new", "Ignore new");
    int decision = button == 1 ? 18 : button == 2 ? 20 : 17;
    lastMaterialAnswer = decision;
    return decision;
}

}  // namespace

VividStyle* swatchDragItem() {
    return dragItem;
}
void setSwatchDragItem(VividStyle* style) {
    dragItem = style;
}

// Created on first use and owned by the SwatchUi; the light manager saves from this scene and
// merges loaded lights into it.
SceneX* SwatchUi::lightBinScene() {
    if (lightBinScene_ == nullptr) lightBinScene_ = std::make_unique<SceneX>("Light Bin");
    return lightBinScene_.get();
}

// The static default lives for the whole program; installing a UI later redirects every following
// call without touching the default.
SwatchUi& swatchUi() {
    static SwatchUi defaults;
    return installedUi != nullptr ? *installedUi : defaults;
}

// Passing null makes swatchUi return the built-in default again.
void installSwatchUi(SwatchUi* ui) {
    installedUi = ui;
}

void registerSwatchManagers(VividMaterialManager* materials, VividLightManager* lights,
                            VividLightingStyleManager* lightingStyles) {
    registeredMaterials = materials;
    registeredLights = lights;
    registeredLightingStyles = lightingStyles;
}
VividMaterialManager* materialManager() {
    return registeredMaterials;
}
VividLightManager* lightManager() {
    return registeredLights;
}
VividLightingStyleManager* lightingStyleManager() {
    return registeredLightingStyles;
}
// Returns 0 until a material merge has asked the clash question.
int lastMaterialMergeAnswer() {
    return lastMaterialAnswer;
}

// --- SwatchManagerBase ---

SwatchManagerBase::SwatchManagerBase(SwatchKind kind, int rowsPerColumn)
    : kind_(kind), library_(std::make_unique<StyleLibrary>(rowsPerColumn)) {}

SwatchManagerBase::~SwatchManagerBase() {
    // The entries name members of the scenes: they go first.
    dropPendingRecords();
    library_.reset();
    ownedScene_.reset();
}

// A library file being read takes priority. Otherwise the manager holding project records of that
// kind is used, and null comes back when neither is set.
SwatchManagerBase* SwatchManagerBase::readingManager(SwatchKind kind) {
    const int k = static_cast<int>(kind);
    return readingManagers[k] != nullptr ? readingManagers[k] : projectReaders[k];
}

// Makes this manager the project reader of its kind and keeps the record pending. The returned
// pointer stays usable until the record is dropped or moves into the library.
VividStyle* SwatchManagerBase::beginProjectRecord(std::unique_ptr<VividStyle> record) {
    projectReaders[static_cast<int>(kind_)] = this;
    pending_.push_back(std::move(record));
    return pending_.back().get();
}

// Destroys every pending record and gives up the project reader slot only if this manager holds
// it, so another manager's claim is left alone.
void SwatchManagerBase::dropPendingRecords() {
    pending_.clear();
    if (projectReaders[static_cast<int>(kind_)] == this)
        projectReaders[static_cast<int>(kind_)] = nullptr;
}

// Returns false when the record is not pending here. On success, ownership moves from the pending
// list into the library with the -2 cell pair, and the record is flagged as joined.
bool SwatchManagerBase::joinLibrary(VividStyle& record) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&record](const auto& p) { return p.get() == &record; });
    // A name the library holds already would merge the record away while
    // the stream still reads into it: such a record stays outside.
    if (it == pending_.end() || library_->findByName(record.name()) != nullptr) return false;
    std::unique_ptr<VividStyle> owned = std::move(*it);
    pending_.erase(it);
    library_->add(std::move(owned), -2, -2);
    record.setJoinedLibrary(true);
    return true;
}

// The scene block is written first, with write-all set, so the items that entries name come before
// the entries in the stream.
int SwatchManagerBase::writeSceneAndPlacedEntries(CommandIO& io) {
    if (scene_ != nullptr) {
        scene_->setWriteAll(true);
        scene_->writeBlock(io);
    }
    return writePlacedEntries(io);
}

// The class token is consumed even when there is no scene, so a null scene fails with -1 after the
// read. SceneX loads into the current scene, the record class starts a pending record through
// beginRecord, and any other class fails.
int SwatchManagerBase::readSceneOrRecord(CommandIO& io, const char* recordClass,
                                         std::unique_ptr<VividStyle> (*makeRecord)(SceneX*)) {
    char name[256] = {};
    io.readToken(name, sizeof name);
    if (scene_ == nullptr) return -1;
    if (std::strcmp(name, "SceneX") == 0)
        return loadSceneData(io, scene_) != nullptr ? kStreamOk : -1;
    if (std::strcmp(name, recordClass) == 0) return beginRecord(io, makeRecord(scene_));
    return -1;
}

// Writes only placed entries, in library order, each as a begin/end block of its class with its
// name and a row-then-column position; the return is always 0.
int SwatchManagerBase::writePlacedEntries(CommandIO& io) {
    for (int i = 0; i < library_->count(); ++i) {
        VividStyle* e = library_->entry(i);
        if (!e->isPlaced()) continue;
        io.writeFormatted("begin %s\n", e->className());
        io.pushObject(e);
        // Quotes in the name are escaped so the quoted Name value reads back whole.
        io.writeFormatted("Name \"%s\"\n", escapeQuotes(e->name()).c_str());
        io.writeFormatted("BinPosition %d %d\n", e->binRow(), e->binColumn());
        // The items of lights and materials travel once, in the manager's
        // scene block; a lighting style's lights are its own.
        if (kind_ == SwatchKind::LightingStyle)
            e->writeCommands(io);
        else
            e->VividStyle::writeCommands(io);
        io.popObject();
        io.writeFormatted("end %s\n", e->className());
    }
    return 0;
}

// Opens the file against the given scene, and a file that fails to open leaves everything
// untouched. This manager is pushed as the root object, and commands are read until the object
// stack empties, the stream closes or a command returns nonzero. The reader slot is cleared
// afterwards whatever the outcome.
void SwatchManagerBase::readLibraryFile(const char* path, SceneX& scene) {
    AFileIO io(&scene, false);
    if (io.openInput(path) != 0) return;
    readingManagers[static_cast<int>(kind_)] = this;
    io.pushObject(this);
    while (io.depth() > 0 && io.isOpen()) {
        int result = io.readNextCommand();
        if (result != 0) break;
    }
    readingManagers[static_cast<int>(kind_)] = nullptr;
}

// The record is pushed before it moves into pending_, so the following commands go to it while the
// pending list keeps it alive.
int SwatchManagerBase::beginRecord(CommandIO& io, std::unique_ptr<VividStyle> record) {
    io.pushObject(record.get());
    pending_.push_back(std::move(record));
    return kStreamOk;
}

// Leaves an empty library with the same rows per column in place, so reads land in it; the caller
// must hand the kept one back through restoreLibrary.
std::unique_ptr<StyleLibrary> SwatchManagerBase::takeLibrary() {
    auto kept = std::move(library_);
    library_ = std::make_unique<StyleLibrary>(kept->rowsPerColumn());
    return kept;
}

void SwatchManagerBase::restoreLibrary(std::unique_ptr<StyleLibrary> kept) {
    library_ = std::move(kept);
}

// A non-owned scene drops any owned one first. An owned scene is adopted and freed when it is
// replaced or when the manager is destroyed.
void SwatchManagerBase::setScene(SceneX* scene, bool owned) {
    if (!owned) ownedScene_.reset();
    scene_ = scene;
    if (owned) ownedScene_.reset(scene);
}

void SwatchManagerBase::writeIndex(const VividStyle* single, bool indexOnly) {
    writeSwatchIndex(kind_, *library_, single, indexOnly);
}

namespace {

// The common frame of a library load: the file is read into a fresh library
// and a scratch scene; nothing read keeps the library as it was.
struct LoadFrame {
    std::unique_ptr<StyleLibrary> read;
    std::unique_ptr<SceneX> scratch;
};

}  // namespace

// --- VividLightingStyleManager ---

VividLightingStyleManager::VividLightingStyleManager()
    : SwatchManagerBase(SwatchKind::LightingStyle, 1) {}

// The only keyword accepted is begin, and each nested block it opens is handed to readBegin.
const KeywordTable& VividLightingStyleManager::keywords() {
    static const KeywordTable table({
        {"begin", keywordHandler<VividLightingStyleManager, &VividLightingStyleManager::readBegin>},
    });
    return table;
}

// Lighting styles carry their own lights, so no scene block is written ahead of the entries.
int VividLightingStyleManager::writeCommands(CommandIO& io) {
    return writePlacedEntries(io);
}

// Only a VividLightingStyle block is accepted, and only while a scene is set; the record is built
// against that scene.
int VividLightingStyleManager::readBegin(CommandIO& io) {
    char name[256] = {};
    io.readToken(name, sizeof name);
    if (scene_ == nullptr || std::string(name) != "VividLightingStyle") return -1;
    auto record = std::make_unique<VividLightingStyle>(scene_);
    return beginRecord(io, std::move(record));
}

// Any nonzero result from writeFileReplacing is reported as -1.
int VividLightingStyleManager::saveLibrary(const char* path) {
    return writeFileReplacing(path, [this](CommandIO& io) { return writeCommands(io); }) == 0 ? 0
                                                                                              : -1;
}

// The current library is taken out, and the file is read into an empty one with a scratch scene.
// The read library is then moved aside and the old one restored before merging. Pending records
// that never joined are discarded. When nothing was read or there is no current scene, the alert
// is shown and -1 returned.
int VividLightingStyleManager::loadLibrary(const char* path, bool replace) {
    SceneX* current = currentScene();
    auto kept = takeLibrary();
    auto scratch = std::make_unique<SceneX>("LightingStyleLib");
    setScene(scratch.get(), false);
    readLibraryFile(path, *scratch);
    auto read = std::move(library_);
    restoreLibrary(std::move(kept));
    pending_.clear();
    if (read->count() == 0 || current == nullptr) {
        read.reset();
        setScene(nullptr, false);
        showAlert(formatted(kNothingRead, path).c_str());
        return -1;
    }
    // Replacing first deletes every existing swatch and its file, so no incoming name can clash
    // below.
    if (replace) deleteSwatches(false, true);
    // Incoming cells are shifted past the existing columns, with the count cast through 16 bits.
    // Example: with 3 columns already, an entry read at column 0 row 1 lands at column 3 row 1. An
    // entry with a negative column gets -2 for both column and row.
    const int shift = static_cast<std::int16_t>(library_->columnCount());
    int answer = 0;
    for (int i = 0; i < read->count(); ++i) {
        auto* incoming = dynamic_cast<VividLightingStyle*>(read->entry(i));
        if (incoming == nullptr) continue;
        int column = incoming->binColumn() >= 0 ? incoming->binColumn() + shift : -2;
        int row = incoming->binColumn() >= 0 ? incoming->binRow() : -2;
        std::string name = incoming->name();
        if (VividStyle* old = library_->findByName(name.c_str())) {
            // The question is asked at the first clash only, and its answer covers every later
            // clash in this load. Replace takes over the old entry's cell and removes it. Rename
            // picks a free dotted name. Any other answer skips the incoming entry.
            if (answer == 0)
                answer = swatchUi().askUser(QuestionOwner::LightingStyleBin, kLightingStyleClash,
                                            "Replace old", "Rename new", "Ignore new");
            if (answer == 1) {
                column = old->binColumn();
                row = old->binRow();
                library_->remove(old);
            } else if (answer == 2) {
                name = freeLibraryName(*library_, name.c_str());
            } else {
                continue;
            }
        }
        // Each kept entry is rebuilt against the current scene under its final name; the read
        // entries themselves are freed with the read library.
        library_->add(std::make_unique<VividLightingStyle>(current, *incoming, name.c_str(), 2),
                      column, row);
    }
    read.reset();
    scratch.reset();
    setScene(nullptr, false);
    refreshPanel(SwatchPanel::LightingStyleBin);
    return 0;
}

// Walks backwards so removals don't shift entries still to be visited. Swatch files, compaction
// and the index are touched only when deleteFiles is set.
void VividLightingStyleManager::deleteSwatches(bool onlyHighlighted, bool deleteFiles) {
    for (int i = library_->count() - 1; i >= 0; --i) {
        VividStyle* e = library_->entry(i);
        if (onlyHighlighted && e->highlight() == 0) continue;
        if (deleteFiles) deleteSwatchFile(kind_, *e);
        library_->remove(e);
    }
    library_->updateColumnCount();
    if (deleteFiles) {
        library_->compact();
        writeIndex(nullptr, true);
    }
    refreshPanel(SwatchPanel::LightingStyleBin);
}

// Style lights are matched to scene lights by index, and style lights beyond the scene's count are
// ignored. Example: take scene lights Key and Fill and style lights A, Key and B. A wants Key, so
// the style's Key is first renamed to a unique name and A becomes Key; then the renamed light at
// index 1 becomes Fill.
bool VividLightingStyleManager::applyStyle(VividLightingStyle* style, SceneX* scene) {
    if (style == nullptr || scene == nullptr || style->lightingScene() == nullptr) return false;
    SceneX& lights = *style->lightingScene();
    const int count = scene->lightCount();
    // The counts are checked before anything is renamed, so that a style
    // that cannot be applied comes out unchanged.
    if (lights.lightCount() < count) return false;
    for (int i = 0; i < count; ++i) {
        DAGNode* sceneLight = scene->lightAt(i);
        DAGNode* styleLight = lights.lightAt(i);
        const char* wanted = sceneLight->name();
        if (std::string(styleLight->name()) == wanted) continue;
        if (SceneMember* other = memberNamed(lights, wanted); other != nullptr) {
            std::string unique = makeUniqueMemberName(lights, wanted, nullptr);
            other->rename(unique.c_str());
        }
        styleLight->rename(wanted);
    }
    // Undo is recorded for the scene's lights before the style's lights are copied into the scene
    // with copyMemberInto.
    GrowArray<SceneMember*> sceneLights;
    for (int i = 0; i < count; ++i) sceneLights.append(scene->lightAt(i));
    recordUndoForMembers(sceneLights, 0);
    for (int i = 0; i < count; ++i) copyMemberInto(*scene, *lights.lightAt(i), 0);
    refreshPanel(SwatchPanel::LightEditor);
    refreshPanel(SwatchPanel::Preview3D);
    return true;
}

// Dropping onto a style reorders the bin. Dropping onto an empty tile places the dragged entry
// there, first copying it under a free name when the copy flag is set. With no target, the style
// is applied to the current scene. Dropping an entry onto itself is refused.
bool VividLightingStyleManager::dropSwatch(const SwatchTile& source, const SwatchTile* target) {
    if (source.kind != kLightingStyleTileKind) return false;
    VividStyle* dragged = swatchDragItem() != nullptr ? swatchDragItem() : source.style;
    if (dragged == nullptr || (target != nullptr && target->style == dragged)) return false;
    VividStyle* copy = nullptr;
    if (target != nullptr && target->kind == kLightingStyleTileKind && target->style != nullptr) {
        moveWithinBin(*library_, dragged, target->style);
        refreshPanel(SwatchPanel::LightingStyleBin);
        writeIndex(nullptr, true);
        return true;
    }
    if (target != nullptr) {
        if (source.copyFlag) {
            auto* style = dynamic_cast<VividLightingStyle*>(dragged);
            if (style == nullptr) return false;
            std::string name = freeLibraryName(*library_, style->name());
            copy = library_->add(
                std::make_unique<VividLightingStyle>(style->owner(), *style, name.c_str(), 2), -2,
                -2);
            dragged = copy;
        }
        placeEntry(*library_, dragged, target->column, target->row);
        // The highlight moves to the entry now on the target cell.
        library_->setHighlight(library_->entryAt(target->column, target->row), false);
    } else {
        applyStyle(dynamic_cast<VividLightingStyle*>(dragged), currentScene());
        library_->setHighlight(nullptr, false);
    }
    refreshPanel(SwatchPanel::LightingStyleBin);
    library_->compact();
    refreshPanel(SwatchPanel::LightingStyleBin);
    writeIndex(copy, copy == nullptr);
    return true;
}

// --- VividLightManager ---

VividLightManager::VividLightManager() : SwatchManagerBase(SwatchKind::Light, 5) {}

const KeywordTable& VividLightManager::keywords() {
    static const KeywordTable table({
        {"begin", keywordHandler<VividLightManager, &VividLightManager::readBegin>},
    });
    return table;
}

int VividLightManager::writeCommands(CommandIO& io) {
    return writeSceneAndPlacedEntries(io);
}

// Accepts either the manager's scene block or a VividLightStyle record.
int VividLightManager::readBegin(CommandIO& io) {
    auto make = [](SceneX* scene) -> std::unique_ptr<VividStyle> {
        return std::make_unique<VividLightStyle>(scene);
    };
    return readSceneOrRecord(io, "VividLightStyle", make);
}

// The light bin scene is attached only for the write, so the scene block holds the bin's lights;
// it is detached afterwards without being freed.
int VividLightManager::saveLibrary(const char* path) {
    setScene(swatchUi().lightBinScene(), false);
    int result = writeFileReplacing(path, [this](CommandIO& io) { return writeCommands(io); });
    setScene(nullptr, false);
    return result == 0 ? 0 : -1;
}

// Unlike lighting styles, this load needs no current scene, because lights are merged into the
// light bin scene. Every clash is settled by the merge callback with add-new plus remember, so the
// user is not asked.
int VividLightManager::loadLibrary(const char* path, bool replace) {
    auto kept = takeLibrary();
    auto scratch = std::make_unique<SceneX>("LightLib");
    setScene(scratch.get(), false);
    readLibraryFile(path, *scratch);
    auto read = std::move(library_);
    restoreLibrary(std::move(kept));
    pending_.clear();
    if (read->count() == 0) {
        read.reset();
        setScene(nullptr, false);
        showAlert(formatted(kNothingRead, path).c_str());
        return -1;
    }
    if (replace) deleteSwatches(false, true);
    const int shift = static_cast<std::int16_t>(library_->columnCount());
    SceneX* bin = swatchUi().lightBinScene();
    mergeSceneInto(
        *bin, *scratch, [](SceneMember*, SceneMember*) { return kMergeAddNew | kMergeRemember; },
        nullptr, false);
    // Entries are created only for scratch lights that have a record of the same name and a
    // same-named light in the bin after the merge.
    for (int i = 0; i < scratch->lightCount(); ++i) {
        const char* name = scratch->lightAt(i)->name();
        auto* incoming = dynamic_cast<VividLightStyle*>(read->findByName(name));
        if (incoming == nullptr || bin->findLight(name) == nullptr) continue;
        int column = incoming->binColumn() >= 0 ? incoming->binColumn() + shift : -2;
        int row = incoming->binColumn() >= 0 ? incoming->binRow() : -2;
        library_->add(std::make_unique<VividLightStyle>(bin, *incoming, name, 1), column, row);
    }
    read.reset();
    scratch.reset();
    setScene(nullptr, false);
    refreshPanel(SwatchPanel::LightBin);
    return 0;
}

// The member is fetched before the entry is removed, and it is deleted only when it lives in the
// light bin scene, so lights of other scenes survive.
void VividLightManager::deleteSwatches(bool onlyHighlighted, bool deleteFiles) {
    SceneX* bin = swatchUi().lightBinScene();
    for (int i = library_->count() - 1; i >= 0; --i) {
        VividStyle* e = library_->entry(i);
        if (onlyHighlighted && e->highlight() == 0) continue;
        if (deleteFiles) deleteSwatchFile(kind_, *e);
        SceneMember* held = e->member();
        library_->remove(e);
        if (held != nullptr && held->scene() == bin) deleteMember(held);
    }
    library_->updateColumnCount();
    if (deleteFiles) {
        library_->compact();
        writeIndex(nullptr, true);
    }
    refreshPanel(SwatchPanel::LightBin);
}

// A null light adds nothing; otherwise the entry is built in the light bin scene at the given
// cell.
VividStyle* VividLightManager::addSwatch(LightX* light, int column, int row) {
    if (light == nullptr) return nullptr;
    return library_->add(std::make_unique<VividLightStyle>(swatchUi().lightBinScene(), light, 2),
                         column, row);
}

// There are three outcomes. Onto a light tile with a style, the entry is reordered, and an
// unplaced editor light is first turned into a new swatch. Onto an empty tile, a new swatch from
// the editor light, a copy or the entry itself is placed. Onto the editor or nothing, the dragged
// light's settings are copied into the editor light. Self-drops are refused.
bool VividLightManager::dropSwatch(const SwatchTile& source, const SwatchTile* target) {
    if (source.kind != kLightTileKind) return false;
    VividStyle* dragged = swatchDragItem() != nullptr ? swatchDragItem() : source.style;
    if (dragged == nullptr || (target != nullptr && target->style == dragged)) return false;
    SwatchUi& ui = swatchUi();
    const bool editorTarget = target != nullptr && target->commandId == kLightEditorSwatchCommand;
    VividStyle* made = nullptr;
    bool placed = false;
    if (target != nullptr && !editorTarget && target->kind == kLightTileKind &&
        target->style != nullptr) {
        if (dragged == ui.lightEditorStyle() && !dragged->isPlaced()) {
            made = addSwatch(ui.lightEditorLight(), -2, -2);
            if (made == nullptr) return false;
            dragged = made;
        }
        if (dragged->isPlaced()) {
            moveWithinBin(*library_, dragged, target->style);
        } else {
            library_->updateColumnCount();
            refreshPanel(SwatchPanel::LightBin);
        }
        // Only a swatch made here counts as placed, which decides how the index is written below.
        placed = made != nullptr;
    } else if (target != nullptr && !editorTarget) {
        if (dragged == ui.lightEditorStyle()) {
            made = addSwatch(ui.lightEditorLight(), target->column, target->row);
        } else {
            if (source.copyFlag) {
                made = library_->addLightCopy(dragged, true);
                if (made != nullptr) dragged = made;
            }
            placeEntry(*library_, dragged, target->column, target->row);
        }
        placed = true;
        refreshPanel(SwatchPanel::LightBin);
    } else {
        auto* style = dynamic_cast<VividLightStyle*>(dragged);
        LightX* editorLight = ui.lightEditorLight();
        if (style != nullptr && style->light() != nullptr && editorLight != nullptr &&
            editorLight != style->light()) {
            editorLight->copyLightFrom(*style->light());
            refreshPanel(SwatchPanel::LightEditor);
        }
        refreshPanel(SwatchPanel::Preview3D);
    }
    // Drops into the bin highlight the entry on the target cell, or the target's style when the
    // tile has no cell; other drops clear the highlight.
    if (target != nullptr && !editorTarget)
        library_->setHighlight(
            target->hasCell ? library_->entryAt(target->column, target->row) : target->style,
            false);
    else
        library_->setHighlight(nullptr, false);
    library_->compact();
    refreshPanel(SwatchPanel::LightBin);
    refreshPanel(SwatchPanel::LightEditor);
    // A placed drop hands the made entry to writeIndex with indexOnly false; every other drop
    // rewrites only the index.
    if (placed)
        writeIndex(made, false);
    else
        writeIndex(nullptr, true);
    return true;
}

// --- VividMaterialManager ---

VividMaterialManager::VividMaterialManager() : SwatchManagerBase(SwatchKind::Material, 5) {}

const KeywordTable& VividMaterialManager::keywords() {
    static const KeywordTable table({
        {"begin", keywordHandler<VividMaterialManager, &VividMaterialManager::readBegin>},
    });
    return table;
}

int VividMaterialManager::writeCommands(CommandIO& io) {
    return writeSceneAndPlacedEntries(io);
}

int VividMaterialManager::readBegin(CommandIO& io) {
    auto make = [](SceneX* scene) -> std::unique_ptr<VividStyle> {
        return std::make_unique<VividMaterialStyle>(scene);
    };
    return readSceneOrRecord(io, "VividMaterialStyle", make);
}

// Copies the member of each placed entry into a scene that exists only for this save, so the scene
// block holds just those materials. Unplaced entries and entries without a member are left out.
int VividMaterialManager::saveLibrary(const char* path) {
    auto scene = std::make_unique<SceneX>("MaterialLib");
    for (int i = 0; i < library_->count(); ++i) {
        VividStyle* e = library_->entry(i);
        if (e->isPlaced() && e->member() != nullptr) copyMemberInto(*scene, *e->member(), 1);
    }
    setScene(scene.get(), false);
    int result = writeFileReplacing(path, [this](CommandIO& io) { return writeCommands(io); });
    setScene(nullptr, false);
    return result == 0 ? 0 : -1;
}

// Needs a current scene, since materials merge into it. The editor material's always-write flag is
// cleared for the load, and finish restores it for whichever style the editor shows at the end.
int VividMaterialManager::loadLibrary(const char* path, bool replace) {
    SceneX* current = currentScene();
    if (current == nullptr) return -1;
    SwatchUi& ui = swatchUi();
    VividStyle* editor = ui.materialEditorStyle();
    if (editor != nullptr && editor->member() != nullptr) editor->member()->setAlwaysWrite(false);
    auto kept = takeLibrary();
    auto scratch = std::make_unique<SceneX>("MaterialLib");
    setScene(scratch.get(), false);
    readLibraryFile(path, *scratch);
    auto read = std::move(library_);
    restoreLibrary(std::move(kept));
    pending_.clear();
    // Cleanup shared by both exits: frees the read library and scratch scene, and detaches the
    // scene before restoring the flag.
    auto finish = [&]() {
        read.reset();
        scratch.reset();
        setScene(nullptr, false);
        VividStyle* shown = ui.materialEditorStyle();
        if (shown != nullptr && shown->member() != nullptr) shown->member()->setAlwaysWrite(true);
    };
    if (read->count() == 0) {
        finish();
        showAlert(formatted(kNothingRead, path).c_str());
        return -1;
    }
    if (replace) deleteSwatches(false, true);
    const int shift = static_cast<std::int16_t>(library_->columnCount());
    // Media referenced by the scratch scene are located before the merge moves its materials into
    // the current scene.
    locateSceneMedia(*scratch, sceneHooks().mediaSearch(), nullptr, true, false);
    // mergeMaterialChoice answers each clash; a merge result of 1 or 17 adds no new entries to the
    // library.
    int answer = mergeSceneInto(*current, *scratch, mergeMaterialChoice, nullptr, false);
    if (answer != 1 && answer != 17) {
        for (int i = 0; i < scratch->materialCount(); ++i) {
            const char* name = scratch->materialAt(i)->name();
            auto* incoming = dynamic_cast<VividMaterialStyle*>(read->findByName(name));
            if (incoming == nullptr || current->findMaterial(name) == nullptr) continue;
            int column = incoming->binColumn() >= 0 ? incoming->binColumn() + shift : -2;
            int row = incoming->binColumn() >= 0 ? incoming->binRow() : -2;
            bool editorReplaced = false;
            if (VividStyle* old = library_->findByName(name)) {
                // A set low bit means Ignore new was the last answer, so the clashing entry stays
                // as it is. Otherwise the old entry is removed, lending its cell if it was placed,
                // and the editor follows the replacement when it showed the old entry.
                if ((lastMaterialAnswer & 1) != 0) continue;
                if (old->isPlaced()) {
                    column = old->binColumn();
                    row = old->binRow();
                }
                editorReplaced = old == ui.materialEditorStyle();
                library_->remove(old);
            }
            VividStyle* added = library_->add(
                std::make_unique<VividMaterialStyle>(current, *incoming, name, 1), column, row);
            if (editorReplaced) ui.setMaterialEditorStyle(added);
        }
    }
    finish();
    refreshPanel(SwatchPanel::MaterialEditor);
    refreshPanel(SwatchPanel::MaterialBin);
    return 0;
}

// An entry is kept when there is no docks panel, when its material sits in a dock, or when the
// editor shows it. Kept entries leave the bin (cell -1,-1) and keep their highlight. Files are
// deleted for removed entries, and for kept ones that are the editor's or when no material editor
// exists.
void VividMaterialManager::deleteSwatches(bool onlyHighlighted, bool deleteFiles) {
    SwatchUi& ui = swatchUi();
    VividStyle* editor = ui.materialEditorStyle();
    for (int i = library_->count() - 1; i >= 0; --i) {
        VividStyle* e = library_->entry(i);
        if (onlyHighlighted && e->highlight() == 0) continue;
        bool isEditors = e == editor;
        bool retained = !ui.hasDocksPanel() || ui.isInDock(e->member()) || isEditors;
        if (retained) {
            e->setBinPosition(-1, -1);
            if (e->highlight() != 0) library_->setHighlight(e, true);
            if (isEditors || !ui.hasMaterialEditor()) {
                if (e->member() != nullptr) e->member()->setAlwaysWrite(true);
                if (deleteFiles) deleteSwatchFile(kind_, *e);
            }
        } else {
            if (deleteFiles) deleteSwatchFile(kind_, *e);
            library_->remove(e);
        }
    }
    if (SceneX* current = currentScene()) {
        clearUndoHistory(*current);
        // Retained materials now marked always-write go with the next save.
        current->markMembersForWrite(true, 7);
    }
    library_->updateColumnCount();
    if (deleteFiles) {
        library_->compact();
        writeIndex(nullptr, true);
    }
    refreshPanel(SwatchPanel::MaterialEditor);
    refreshPanel(SwatchPanel::MaterialBin);
    refreshPanel(SwatchPanel::MaterialDocks);
}

// Added at -1,-1, the same cell deleteSwatches gives kept entries off the bin; a null material
// adds nothing.
VividStyle* VividMaterialManager::addSwatch(MaterialX* material) {
    if (material == nullptr) return nullptr;
    return library_->add(std::make_unique<VividMaterialStyle>(currentScene(), material, 1), -1, -1);
}

// Returns the style unchanged unless it is a material style whose name matches a placed bin entry
// and the user accepts a copy; the copy is added at -1,-1.
VividStyle* VividMaterialManager::copyIfInBin(VividStyle* style) {
    auto* material = dynamic_cast<VividMaterialStyle*>(style);
    if (material == nullptr) return style;
    VividStyle* inBin = library_->findByName(style->name());
    if (inBin == nullptr || !inBin->isPlaced()) return style;
    if (!swatchUi().askYesNo(formatted(kMakeCopyQuestion, style->name()).c_str())) return style;
    return library_->add(
        std::make_unique<VividMaterialStyle>(currentScene(), *material, style->name(), 2), -1, -1);
}

// Applies only to an entry at column -1 whose member the current scene does not use. If the user
// accepts, it is placed with the -2 pair and written to the index as a single entry.
bool VividMaterialManager::offerToKeepEditedMaterial(VividStyle* entry) {
    SceneX* current = currentScene();
    if (entry == nullptr || current == nullptr || entry->member() == nullptr ||
        entry->binColumn() != -1 || current->isMemberInUse(entry->member()))
        return false;
    if (!swatchUi().askYesNo(formatted(kKeepMaterialQuestion, entry->name()).c_str())) return false;
    placeEntry(*library_, entry, -2, -2);
    refreshPanel(SwatchPanel::MaterialBin);
    writeIndex(entry, false);
    return true;
}

// Clears all highlights, then highlights each entry that is not docked, not the editor's and not
// used by the current scene. Without a current scene or a member, the use test is skipped and the
// entry is highlighted.
void VividMaterialManager::highlightUnused() {
    SwatchUi& ui = swatchUi();
    SceneX* current = currentScene();
    VividStyle* editor = ui.materialEditorStyle();
    library_->setHighlight(nullptr, false);
    for (int i = 0; i < library_->count(); ++i) {
        VividStyle* e = library_->entry(i);
        SceneMember* material = e->member();
        if (ui.isInDock(material) || e == editor) continue;
        if (current != nullptr && material != nullptr && current->isMemberInUse(material)) continue;
        library_->setHighlight(e, true);
    }
}

// Linear search that returns the first entry whose member is this material, or null.
VividStyle* VividMaterialManager::findStyleForMaterial(const SceneMember* material) const {
    for (int i = 0; i < library_->count(); ++i)
        if (library_->entry(i)->member() == material) return library_->entry(i);
    return nullptr;
}

// Onto a bin cell holding a style, a placed entry is reordered, or an unplaced one is placed and
// its swatch file written. Every other drop first records undo for the selection and then branches
// on source and target: dock to dock, editor to editor, onto the editor or nothing, or into a bin
// cell or dock. A target of another tile kind, or the dragged entry itself, is refused.
bool VividMaterialManager::dropSwatch(const SwatchTile& source, const SwatchTile* target) {
    if (source.kind != kMaterialTileKind) return false;
    VividStyle* dragged = swatchDragItem() != nullptr ? swatchDragItem() : source.style;
    if (target != nullptr && (target->kind != kMaterialTileKind || target->style == dragged))
        return false;
    SwatchUi& ui = swatchUi();
    SceneX* current = currentScene();
    VividStyle* newEditorStyle = nullptr;
    if (target != nullptr && isBinTile(target) && target->hasCell && target->style != nullptr &&
        dragged != nullptr) {
        if (dragged->isPlaced()) {
            moveWithinBin(*library_, dragged, target->style);
        } else {
            placeEntry(*library_, dragged, -2, -2);
            writeSwatchFile(kind_, *dragged);
        }
    } else {
        // An unplaced style under the target is remembered so it can be offered for keeping once
        // the drop picks a new editor style.
        VividStyle* remembered = nullptr;
        if (target != nullptr && !isEditorTile(target) && target->style != nullptr &&
            !target->style->isPlaced())
            remembered = target->style;
        if (current != nullptr) {
            GrowArray<SceneMember*> selected;
            for (int i = 0; i < current->selectionCount(); ++i)
                selected.append(current->selectedAt(i));
            if (selected.count > 0) recordUndoForMembers(selected, 0);
        }
        auto* style = dynamic_cast<VividMaterialStyle*>(dragged);
        if (isDockTile(&source) && isDockTile(target)) {
            int from = source.commandId - kFirstDockCommand;
            int to = target->commandId - kFirstDockCommand;
            if (source.copyFlag) {
                // With the copy flag, the destination dock gets a fresh copy and the source dock
                // keeps its style; otherwise the style moves and the source dock is emptied.
                ui.setDockStyle(to, library_->addMaterialCopy(dragged, false));
            } else {
                ui.setDockStyle(to, dragged);
                ui.setDockStyle(from, nullptr);
            }
        } else if (style != nullptr) {
            const bool toEditor = target == nullptr || isEditorTile(target);
            // A copy drop from the editor onto the editor copies the dragged material's settings
            // into the material the editor shows.
            if (isEditorTile(&source) && source.copyFlag && toEditor) {
                auto* shown = dynamic_cast<VividMaterialStyle*>(ui.materialEditorStyle());
                if (shown != nullptr && shown != style && shown->material() != nullptr &&
                    style->material() != nullptr)
                    shown->material()->copySettingsFrom(*style->material());
            } else if (toEditor) {
                ui.showMaterialEditor();
                newEditorStyle = style;
            } else if (isEditorTile(&source) && !target->hasCell) {
                if (isDockTile(target))
                    ui.setDockStyle(target->commandId - kFirstDockCommand, style);
            } else if (isEditorTile(&source)) {
                // Dropping the editor's material onto a cell may place a copy instead, and the
                // editor then switches to that copy.
                VividStyle* chosen = copyIfInBin(style);
                placeEntry(*library_, chosen, target->column, target->row);
                if (chosen != style) newEditorStyle = chosen;
            } else if (target->hasCell) {
                // From a dock, a copy may be placed instead, and the dock is then pointed at that
                // copy.
                VividStyle* chosen = isDockTile(&source) ? copyIfInBin(style) : style;
                placeEntry(*library_, chosen, target->column, target->row);
                refreshPanel(SwatchPanel::MaterialEditor);
                if (chosen != style && isDockTile(&source))
                    ui.setDockStyle(source.commandId - kFirstDockCommand, chosen);
            } else if (isDockTile(target) && !source.copyFlag && current != nullptr) {
                std::string name = makeUniqueMemberName(*current, style->name(), nullptr);
                VividStyle* copy = library_->add(
                    std::make_unique<VividMaterialStyle>(current, *style, name.c_str(), 2), -1, -1);
                ui.setDockStyle(target->commandId - kFirstDockCommand, copy);
            }
        }
        if (remembered != nullptr && newEditorStyle != nullptr)
            offerToKeepEditedMaterial(remembered);
    }
    // With no target the dragged entry is highlighted, and an editor target clears the highlight.
    // Otherwise the entry on the target cell, or the target's style, is highlighted.
    if (target == nullptr)
        library_->setHighlight(dragged, false);
    else if (isEditorTile(target))
        library_->setHighlight(nullptr, false);
    else
        library_->setHighlight(
            target->hasCell ? library_->entryAt(target->column, target->row) : target->style,
            false);
    // The editor switch comes after any offer to keep the remembered material.
    if (newEditorStyle != nullptr) ui.setMaterialEditorStyle(newEditorStyle);
    refreshPanel(SwatchPanel::MaterialEditor);
    refreshPanel(SwatchPanel::MaterialBin);
    refreshPanel(SwatchPanel::MaterialDocks);
    writeIndex(nullptr, true);
    return true;
}

// --- Material drops on views ---

void dropMaterialSwatch(const ViewPickSettings* view, VividStyle* style, const int dropRect[4],
                        int viewWidth, int viewHeight, bool keep, Camera* camera) {
    // Applies the dragged material to the object part picked under the drop rectangle: to the
    // whole selection when the object is selected, else to that object alone. Without keep, a
    // temporary copy with a unique name is applied instead and destroyed afterwards, and its
    // material member is marked always-write.
    SceneX* current = currentScene();
    auto* dragged = dynamic_cast<VividMaterialStyle*>(style);
    if (current == nullptr || dragged == nullptr || dragged->material() == nullptr) return;
    // Falls back to the camera named dflt_cam when none is given.
    if (camera == nullptr) camera = dynamic_cast<Camera*>(current->findCamera("dflt_cam"));
    std::string name = makeUniqueMemberName(*current, dragged->name(), nullptr);
    std::unique_ptr<VividMaterialStyle> temporary;
    if (!keep) temporary = std::make_unique<VividMaterialStyle>(current, *dragged, name.c_str(), 2);
    const char* material = temporary != nullptr ? temporary->name() : dragged->name();
    SwatchUi& ui = swatchUi();
    Object* object = nullptr;
    int part = 0;
    if (ui.pickObjectPart(view, dropRect, viewWidth, viewHeight, camera, &object, &part) &&
        object != nullptr) {
        bool changed = current->isSelected(object) ? ui.applyMaterialToSelection(part, material)
                                                   : ui.setObjectMaterial(object, part, material);
        if (changed) refreshPanel(SwatchPanel::MaterialDocks);
        // The selection is refreshed after any successful pick, whether or not a material changed.
        ui.refreshSelection();
    }
    if (temporary != nullptr) {
        // The member is fetched before the temporary style is destroyed, since the style cannot be
        // reached afterwards.
        SceneMember* held = temporary->member();
        temporary.reset();
        if (held != nullptr) held->setAlwaysWrite(true);
    }
}

void refreshMaterialEditor() {
    if (swatchUi().hasMaterialEditor()) refreshPanel(SwatchPanel::MaterialEditor);
}

// An out-of-range dock index gives null without asking the UI.
VividStyle* paletteDockStyle(int dock) {
    if (dock < 0 || dock >= kDockCount) return nullptr;
    return swatchUi().dockStyle(dock);
}
