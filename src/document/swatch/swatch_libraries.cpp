// The swatch libraries of materials, object styles, lights and lighting
// styles: their folders, index files and loading.
#include "document/swatch/swatch_libraries.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/afile.h"
#include "core/busy_cursor.h"
#include "core/command_enabler.h"
#include "core/file_system.h"
#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_names.h"
#include "document/vivid_style.h"
#include "scene/model/scene_member.h"
#include "scene/model/scene_x.h"
#include "services/scene_media.h"

namespace {

// Indexed by the SwatchKind value, so the order must follow the enum; SwatchKind::Light reports as
// "Lighting".
constexpr const char* kReportLabels[kSwatchKindCount] = {"Materials", "Object Styles", "Lighting",
                                                         "Lighting Styles"};

// A registry indexed by kind number that does not own its entries; every slot is null until
// setSwatchLibraryKind fills it.
SwatchLibraryKind* gKinds[kSwatchKindCount] = {};

// Counts a file as present only when it can be opened for reading, and closes it again at once.
bool fileOpens(const char* path) {
    AFile file(path);
    if (file.openRead() != 0) return false;
    file.close();
    return true;
}

// mergeNewSwatches skips any library whose count here is zero.
int placedCount(const StyleLibrary& library) {
    int count = 0;
    for (int i = 0; i < library.count(); ++i) count += library.entry(i)->isPlaced() ? 1 : 0;
    return count;
}

// A null record deletes nothing and reports 0.
int deleteSwatchFileOf(SwatchKind kind, const VividStyle* record) {
    return record != nullptr ? deleteSwatchFile(kind, *record) : 0;
}

// False both for a name that is not plain, which swatchFilePath rejects, and for a file that does
// not open.
bool swatchExists(SwatchKind kind, const char* name) {
    PathName path;
    return swatchFilePath(kind, name, path) && fileOpens(path.c_str());
}

// Turns the loop counter 0 to kSwatchKindCount - 1 back into a kind, relying on the enum values
// being 0 to 3.
SwatchKind kindOf(int number) {
    return static_cast<SwatchKind>(number);
}

}  // namespace

const char* swatchReportLabel(SwatchKind kind) {
    return kReportLabels[static_cast<int>(kind)];
}

// kind must be one of the four enumerators, since the array index is not checked.
void setSwatchLibraryKind(SwatchKind kind, SwatchLibraryKind* library) {
    gKinds[static_cast<int>(kind)] = library;
}

SwatchLibraryKind* swatchLibraryKind(SwatchKind kind) {
    return gKinds[static_cast<int>(kind)];
}

// Every installed kind drops its project records that never joined its library.
void endProjectSwatchRecords() {
    for (SwatchLibraryKind* kind : gKinds)
        if (kind != nullptr) kind->endProjectRecords();
}

bool materialSwatchExists(const char* name) {
    return swatchExists(SwatchKind::Material, name);
}
bool objectStyleSwatchExists(const char* name) {
    return swatchExists(SwatchKind::ObjectStyle, name);
}
bool lightSwatchExists(const char* name) {
    return swatchExists(SwatchKind::Light, name);
}
bool lightingStyleSwatchExists(const char* name) {
    return swatchExists(SwatchKind::LightingStyle, name);
}

int VividSceneManager::deleteMaterialSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(SwatchKind::Material, record);
}
int VividSceneManager::deleteObjectStyleSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(SwatchKind::ObjectStyle, record);
}
int VividSceneManager::deleteLightSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(SwatchKind::Light, record);
}
int VividSceneManager::deleteLightingStyleSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(SwatchKind::LightingStyle, record);
}
int VividSceneManager::renameMaterialSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFile(SwatchKind::Material, oldName, newName);
}
int VividSceneManager::renameObjectStyleSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFile(SwatchKind::ObjectStyle, oldName, newName);
}
int VividSceneManager::renameLightSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFile(SwatchKind::Light, oldName, newName);
}
int VividSceneManager::renameLightingStyleSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFile(SwatchKind::LightingStyle, oldName, newName);
}

// --- Index files ---

int VividSceneManager::writeLibraryIndex(SwatchKind kind, const VividStyle* single,
                                         bool indexOnly) {
    // A kind without a library writes nothing and still reports 0.
    SwatchLibraryKind* library = swatchLibraryKind(kind);
    return library != nullptr ? library->writeIndex(single, indexOnly) : 0;
}

int VividSceneManager::writeMaterialIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(SwatchKind::Material, single, indexOnly);
}
int VividSceneManager::writeObjectStyleIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(SwatchKind::ObjectStyle, single, indexOnly);
}
int VividSceneManager::writeLightIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(SwatchKind::Light, single, indexOnly);
}
int VividSceneManager::writeLightingStyleIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(SwatchKind::LightingStyle, single, indexOnly);
}

// Rewrites each kind's index and every placed swatch file in a fixed order, ignoring the results,
// and then restores the arrow cursor.
int VividSceneManager::writeAllIndexes() {
    BusyCursor busy;
    writeMaterialIndex(nullptr, false);
    busy.step();
    writeObjectStyleIndex(nullptr, false);
    busy.step();
    writeLightIndex(nullptr, false);
    busy.step();
    writeLightingStyleIndex(nullptr, false);
    uiHooks().setCursor(kArrowCursor);
    return 0;
}

// --- Loading ---

int VividSceneManager::loadLibrary(SwatchKind kind, int* newCount, bool emptyFirst,
                                   bool mergeIntoScene) {
    const SwatchKindInfo& names = swatchKindInfo(kind);
    if (newCount != nullptr) *newCount = 0;
    SwatchLibraryKind* access = swatchLibraryKind(kind);
    // With no library, the count stays 0 and nothing is read.
    if (access == nullptr) return 0;
    BusyCursor busy(false);
    // Emptying comes before the snapshot below, so after an empty every loaded name counts as new.
    if (emptyFirst) access->emptyLibrary();
    StyleLibrary& library = access->library();
    std::set<std::string> heldBefore;
    // Example: the library holds "Red" and the folder lists "Red" and "Blue". Both are loaded, but
    // added ends at 1.
    for (int i = 0; i < library.count(); ++i) heldBefore.insert(library.entry(i)->name());

    std::vector<GrowString> swatches;
    listSwatchNames(names.folder, nullptr, names.indexName, names.extension, swatches);
    int added = 0;
    // From the last name to the first: each record goes to the front, so
    // the library ends in the list's order.
    for (int i = static_cast<int>(swatches.size()) - 1; i >= 0; --i) {
        // Steps the busy cursor on every fifth name, such as i = 10, 5 and 0.
        if (i % 5 == 0) busy.step();
        // (cString hands out a scratch buffer that later calls reuse.)
        const std::string nameText = swatches[static_cast<size_t>(i)].cString();
        PathName path;
        if (!swatchFilePath(kind, nameText.c_str(), path) || !fileOpens(path.c_str())) continue;
        // The swatch's item takes the name as a member name is kept (control
        // characters cleaned), so the name is checked for clashes that way.
        const std::string memberName = sanitizeMemberName(nameText.c_str());
        const char* name = memberName.c_str();
        // Each file is read into its own scratch scene, so its items reach the library scene only
        // through copyRecord. record is declared after scratch, so it is destroyed before the
        // scene it was built on.
        auto scratch = std::make_unique<SceneX>("Swatch");
        std::unique_ptr<VividStyle> record = access->newRecord(scratch.get());
        int status = access->readSwatchFile(path.c_str(), *record);
        // The alert does not depend on status. A file that reads but brings no item is reported
        // and then skipped below.
        if (!access->anyItem(*scratch, *record)) {
            char text[600];
            // snprintf cuts the message at 600 bytes.
            std::snprintf(text, sizeof text, names.unableToLoad, name);
            showAlert(text);
        }
        SceneMember* item = nullptr;
        // A file whose item is missing or holds another name than the
        // swatch's is skipped like an unreadable one.
        if (status != 0 || !access->itemNamed(*scratch, *record, name, &item)) continue;
        // The record points at its item in the scratch scene by handle, and copyRecord copies that
        // item from there.
        if (item != nullptr) record->setItem(item->nameHandle());

        SceneX* libraryScene = access->libraryScene();
        // Mode 1 takes an existing member of the name and mode 2 always copies. Lights always
        // copy, lighting styles always take, and the other kinds copy only when merging into the
        // scene.
        int copyMode = kind == SwatchKind::Light           ? 2
                       : kind == SwatchKind::LightingStyle ? 1
                                                           : (mergeIntoScene ? 2 : 1);
        // The clash check runs for materials always, for object styles and lights only when
        // merging, and never for lighting styles.
        if (libraryScene != nullptr && item != nullptr && kind != SwatchKind::LightingStyle &&
            (kind == SwatchKind::Material || mergeIntoScene)) {
            if (SceneMember* existing = memberNamed(*libraryScene, name)) {
                // An equal member of the same class is reused through mode 1. Otherwise the
                // existing member moves to a free name so that the swatch's item can keep the
                // name. For example, a different "Red" already in the scene is renamed and the
                // loaded one becomes "Red".
                if (std::strcmp(existing->className(), item->className()) == 0 &&
                    existing->equals(*item)) {
                    copyMode = 1;
                } else {
                    std::string freeName = name;
                    libraryScene->makeUniqueName(freeName);
                    existing->rename(freeName.c_str());
                }
            }
        }
        std::unique_ptr<VividStyle> built =
            access->copyRecord(libraryScene, *record, name, copyMode);
        // A record that cannot be copied is dropped without an alert.
        if (!built) continue;
        // Clears the material's bin position so that insertAtFront places it on the grid again.
        if (kind == SwatchKind::Material) built->setBinPosition(0, 0);
        // Compared by the cleaned member name, which is also the name the record is built under.
        if (heldBefore.count(name) == 0) ++added;
        access->insertAtFront(std::move(built));
    }
    library.compact();
    bool rendered = false;
    for (int i = 0; i < library.count(); ++i) {
        bool one = false;
        // one reports whether this entry's thumbnail was rendered at the kind's bin size.
        library.entry(i)->thumbnail(names.thumbnailWidth, names.thumbnailHeight, &one);
        rendered = rendered || one;
    }
    // When any thumbnail was rendered, the index and every placed swatch file are rewritten so the
    // new thumbnails are stored.
    if (rendered) access->writeIndex(nullptr, false);
    if (newCount != nullptr) *newCount = added;
    // The panel is refreshed only while swatchPanelsReloaded_ is false.
    if (!swatchPanelsReloaded_) access->refreshPanel();
    uiHooks().setCursor(kArrowCursor);
    return 0;
}

int VividSceneManager::loadMaterialLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene) {
    return loadLibrary(SwatchKind::Material, newCount, emptyFirst, mergeIntoScene);
}
int VividSceneManager::loadObjectStyleLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene) {
    return loadLibrary(SwatchKind::ObjectStyle, newCount, emptyFirst, mergeIntoScene);
}
int VividSceneManager::loadLightLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene) {
    return loadLibrary(SwatchKind::Light, newCount, emptyFirst, mergeIntoScene);
}
int VividSceneManager::loadLightingStyleLibrary(int* newCount, bool emptyFirst,
                                                bool mergeIntoScene) {
    return loadLibrary(SwatchKind::LightingStyle, newCount, emptyFirst, mergeIntoScene);
}

int VividSceneManager::loadSwatchLibraries(bool emptyFirst) {
    DocumentUi& ui = documentUi();
    // Holding Control and Shift without Alt skips loading all four libraries.
    if (ui.isControlDown() && ui.isShiftDown() && !ui.isAltDown()) return 0;
    // Object styles load first, then materials, lights and lighting styles, all without merging
    // into the scene.
    loadObjectStyleLibrary(nullptr, emptyFirst, false);
    loadMaterialLibrary(nullptr, emptyFirst, false);
    loadLightLibrary(nullptr, emptyFirst, false);
    loadLightingStyleLibrary(nullptr, emptyFirst, false);
    // Media repair runs only with a current scene. When it reports missing media, every index and
    // swatch file is rewritten.
    if (!currentScene_) return 0;
    bool missing = false;
    repairSceneMedia(false, !noMediaPrompts, &missing);
    if (missing) writeAllIndexes();
    return 0;
}

int VividSceneManager::mergeNewSwatches() {
    // Holding Shift skips the merge entirely.
    if (documentUi().isShiftDown()) return 0;
    std::string report = "\rNew swatches have been found and added:\r";
    bool anyLine = false;
    bool reloaded = false;
    BusyCursor busy;
    for (int kind = 0; kind < kSwatchKindCount; ++kind) {
        SwatchLibraryKind* access = swatchLibraryKind(kindOf(kind));
        if (access == nullptr) continue;
        StyleLibrary& library = access->library();
        for (int i = 0; i < library.count(); ++i) {
            // Marking placed thumbnails stale makes the thumbnail pass in loadLibrary render them
            // again.
            if (library.entry(i)->isPlaced()) library.entry(i)->setThumbnailStale(true);
        }
        if (placedCount(library) == 0) continue;
        int count = 0;
        // Loads without emptying and merges into the scene, so names already held count as not
        // new.
        loadLibrary(kindOf(kind), &count, false, true);
        busy.step();
        // Each kind's index is written right after its load, and once any kind was reloaded, all
        // indexes are written again at the end.
        access->writeIndex(nullptr, false);
        busy.step();
        reloaded = true;
        if (count > 0) {
            // Adds a line such as "- Materials (2)" for each kind with new swatches, using \r as
            // the line break.
            report +=
                std::string("- ") + kReportLabels[kind] + " (" + std::to_string(count) + ")\r";
            anyLine = true;
        }
    }
    if (anyLine) showAlert(report.c_str());
    if (reloaded) writeAllIndexes();
    uiHooks().setCursor(kArrowCursor);
    return 0;
}
