// The swatch libraries of materials, object styles, lights and lighting
// styles: their folders, index files and loading.
#include "document/swatch_libraries.h"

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
#include "document/swatch_folders.h"
#include "document/swatch_names.h"
#include "document/vivid_style.h"
#include "scene/container/scene_x.h"
#include "scene/members/scene_member.h"
#include "services/scene_media.h"

namespace {

// There is one row per kind, read as kNames[kind], so each row's position has to match its
// SwatchLibraryIndex value. The last two numbers are the thumbnail width and height that
// loadLibrary asks of every record, for example 110 x 73 for lighting styles.
constexpr SwatchLibraryNames kNames[kSwatchLibraryCount] = {
    {"Material Swatches", "_Material Swatches.idx", ".qvm", "\rUnable to load Material swatch: %s",
     "Materials", 50, 50},
    {"Object Style Swatches", "_Object Style Swatches.idx", ".qvs",
     "\rUnable to load Object Style swatch: %s", "Object Styles", 64, 73},
    {"Light Swatches", "_Light Swatches.idx", ".qvl", "\rUnable to load Light swatch: %s",
     "Lighting", 50, 50},
    {"Lighting Style Swatches", "_Lighting Style Swatches.idx", ".qvi",
     "\rUnable to load Lighting Style swatch: %s", "Lighting Styles", 110, 73},
};

// These pointers are not owned here. An entry stays null until setSwatchLibraryKind fills it, and
// every user treats null as no library: index writes return 0, loadLibrary returns 0 and
// mergeNewSwatches skips the kind.
SwatchLibraryKind* gKinds[kSwatchLibraryCount] = {};

// The path of the swatch file of name in the kind folder; false for a name
// that is not a plain file name or a path too long for its buffer.
bool swatchPath(SwatchLibraryIndex kind, const char* name, PathName& out) {
    // The name is checked before the extension is added. A name that fails isPlainSwatchFileName
    // never becomes a path, and callers see it like a missing file.
    if (!isPlainSwatchFileName(name)) return false;
    std::string file = std::string(name) + kNames[kind].extension;
    return swatchFolderPath(kNames[kind].kindFolder, nullptr, file.c_str(), out);
}

// Tests for an existing, readable file by opening it for reading; a nonzero openRead status counts
// as not there.
bool fileOpens(const char* path) {
    AFile file(path);
    if (file.openRead() != 0) return false;
    file.close();
    return true;
}

int placedCount(const StyleLibrary& library) {
    int count = 0;
    for (int i = 0; i < library.count(); ++i) count += library.entry(i)->isPlaced() ? 1 : 0;
    return count;
}

// Always returns 0: a null record, an unusable name or a failed delete is not reported to the
// caller.
int deleteSwatchFileOf(SwatchLibraryIndex kind, const VividStyle* record) {
    PathName path;
    if (record != nullptr && swatchPath(kind, record->name(), path)) deletePath(path.c_str());
    return 0;
}

// Moves only the file on disk, keeping the kind's extension. Returns -1 when either name gives no
// path or std::rename fails, and 0 otherwise.
int renameSwatchFileOf(SwatchLibraryIndex kind, const char* oldName, const char* newName) {
    PathName from, to;
    if (!swatchPath(kind, oldName, from) || !swatchPath(kind, newName, to)) return -1;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

bool swatchExists(SwatchLibraryIndex kind, const char* name) {
    PathName path;
    return swatchPath(kind, name, path) && fileOpens(path.c_str());
}

}  // namespace

const SwatchLibraryNames& swatchLibraryNames(SwatchLibraryIndex kind) {
    return kNames[kind];
}

void setSwatchLibraryKind(SwatchLibraryIndex kind, SwatchLibraryKind* library) {
    gKinds[kind] = library;
}

SwatchLibraryKind* swatchLibraryKind(SwatchLibraryIndex kind) {
    return gKinds[kind];
}

bool materialSwatchExists(const char* name) {
    return swatchExists(kMaterialLibrary, name);
}
bool objectStyleSwatchExists(const char* name) {
    return swatchExists(kObjectStyleLibrary, name);
}
bool lightSwatchExists(const char* name) {
    return swatchExists(kLightLibrary, name);
}
bool lightingStyleSwatchExists(const char* name) {
    return swatchExists(kLightingStyleLibrary, name);
}

int VividSceneManager::deleteMaterialSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(kMaterialLibrary, record);
}
int VividSceneManager::deleteObjectStyleSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(kObjectStyleLibrary, record);
}
int VividSceneManager::deleteLightSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(kLightLibrary, record);
}
int VividSceneManager::deleteLightingStyleSwatchFile(const VividStyle* record) {
    return deleteSwatchFileOf(kLightingStyleLibrary, record);
}
int VividSceneManager::renameMaterialSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFileOf(kMaterialLibrary, oldName, newName);
}
int VividSceneManager::renameObjectStyleSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFileOf(kObjectStyleLibrary, oldName, newName);
}
int VividSceneManager::renameLightSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFileOf(kLightLibrary, oldName, newName);
}
int VividSceneManager::renameLightingStyleSwatchFile(const char* oldName, const char* newName) {
    return renameSwatchFileOf(kLightingStyleLibrary, oldName, newName);
}

// --- Index files ---

int VividSceneManager::writeLibraryIndex(int kind, const VividStyle* single, bool indexOnly) {
    SwatchLibraryKind* library = swatchLibraryKind(static_cast<SwatchLibraryIndex>(kind));
    return library != nullptr ? library->writeIndex(single, indexOnly) : 0;
}

int VividSceneManager::writeMaterialIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(kMaterialLibrary, single, indexOnly);
}
int VividSceneManager::writeObjectStyleIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(kObjectStyleLibrary, single, indexOnly);
}
int VividSceneManager::writeLightIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(kLightLibrary, single, indexOnly);
}
int VividSceneManager::writeLightingStyleIndex(const VividStyle* single, bool indexOnly) {
    return writeLibraryIndex(kLightingStyleLibrary, single, indexOnly);
}

int VividSceneManager::writeAllIndexes() {
    // Writes every kind's full index (no single record, indexOnly false) in a fixed order and
    // ignores each result. The busy cursor steps between kinds, and the arrow cursor is set at the
    // end.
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

int VividSceneManager::loadLibrary(int kindNumber, int* newCount, bool emptyFirst,
                                   bool mergeIntoScene) {
    auto kind = static_cast<SwatchLibraryIndex>(kindNumber);
    const SwatchLibraryNames& names = kNames[kind];
    // newCount is zeroed first, so a kind with no installed library still reports no additions.
    if (newCount != nullptr) *newCount = 0;
    SwatchLibraryKind* access = swatchLibraryKind(kind);
    if (access == nullptr) return 0;
    BusyCursor busy(false);
    if (emptyFirst) access->emptyLibrary();
    StyleLibrary& library = access->library();
    // These are the names held before the load, taken after any emptying. With emptyFirst the set
    // is empty and every loaded swatch counts as added; otherwise only names new to the library
    // do. For example, 3 held and 5 loaded, 2 of them new, gives 2.
    std::set<std::string> heldBefore;
    for (int i = 0; i < library.count(); ++i) heldBefore.insert(library.entry(i)->name());

    std::vector<GrowString> swatches;
    listSwatchNames(names.kindFolder, nullptr, names.indexName, names.extension, swatches);
    int added = 0;
    // From the last name to the first: each record goes to the front, so
    // the library ends in the list's order.
    for (int i = static_cast<int>(swatches.size()) - 1; i >= 0; --i) {
        // For eleven names the busy cursor turns at i = 10, 5 and 0.
        if (i % 5 == 0) busy.step();
        // (cString hands out a scratch buffer that later calls reuse.)
        const std::string nameText = swatches[static_cast<size_t>(i)].cString();
        const char* name = nameText.c_str();
        PathName path;
        // Names that give no path, or whose file will not open, are skipped without an alert.
        if (!swatchPath(kind, name, path) || !fileOpens(path.c_str())) continue;
        auto scratch = std::make_unique<SceneX>("Swatch");
        std::unique_ptr<VividStyle> record = access->newRecord(scratch.get());
        int status = access->readSwatchFile(path.c_str(), *record);
        // The alert fills the kind's message with the name in 600 bytes; snprintf cuts a longer
        // text. The alert does not itself drop the record: that happens below only if status is
        // nonzero or itemNamed fails.
        if (!access->anyItem(*scratch, *record)) {
            char text[600];
            std::snprintf(text, sizeof text, names.unableToLoad, name);
            showAlert(text);
        }
        SceneMember* item = nullptr;
        // A file whose item is missing or holds another name than the
        // swatch's is skipped like an unreadable one.
        if (status != 0 || !access->itemNamed(*scratch, *record, name, &item)) continue;
        if (item != nullptr) record->setItem(item->nameHandle());

        SceneX* libraryScene = access->libraryScene();
        // Copy mode is 2 for lights and 1 for lighting styles. For materials and object styles it
        // is 2 when merging into the scene, else 1. The name check below can lower it to 1.
        int copyMode = kind == kLightLibrary           ? 2
                       : kind == kLightingStyleLibrary ? 1
                                                       : (mergeIntoScene ? 2 : 1);
        // A library-scene member already holding the swatch's name is handled for materials
        // always, for lights and object styles only when merging, and never for lighting styles.
        // An equal member of the same class switches the copy to mode 1. A different member is
        // renamed to a free name, so the incoming item can take the name.
        if (libraryScene != nullptr && item != nullptr && kind != kLightingStyleLibrary &&
            (kind == kMaterialLibrary || mergeIntoScene)) {
            if (SceneMember* existing = memberNamed(*libraryScene, name)) {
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
        // A failed copy drops the swatch without an alert and without counting it.
        if (!built) continue;
        if (kind == kMaterialLibrary) built->setBinPosition(0, 0);
        if (heldBefore.count(name) == 0) ++added;
        // Records held before the load end up after all the loaded ones.
        access->insertAtFront(std::move(built));
    }
    library.compact();
    bool rendered = false;
    // Every record, old or new, is asked for a thumbnail at the kind's size. one reports whether
    // that call rendered, and any render leads to a single full index write afterwards.
    for (int i = 0; i < library.count(); ++i) {
        bool one = false;
        library.entry(i)->thumbnail(names.thumbnailWidth, names.thumbnailHeight, &one);
        rendered = rendered || one;
    }
    if (rendered) access->writeIndex(nullptr, false);
    if (newCount != nullptr) *newCount = added;
    access->refreshPanel();
    uiHooks().setCursor(kArrowCursor);
    return 0;
}

int VividSceneManager::loadMaterialLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene) {
    return loadLibrary(kMaterialLibrary, newCount, emptyFirst, mergeIntoScene);
}
int VividSceneManager::loadObjectStyleLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene) {
    return loadLibrary(kObjectStyleLibrary, newCount, emptyFirst, mergeIntoScene);
}
int VividSceneManager::loadLightLibrary(int* newCount, bool emptyFirst, bool mergeIntoScene) {
    return loadLibrary(kLightLibrary, newCount, emptyFirst, mergeIntoScene);
}
int VividSceneManager::loadLightingStyleLibrary(int* newCount, bool emptyFirst,
                                                bool mergeIntoScene) {
    return loadLibrary(kLightingStyleLibrary, newCount, emptyFirst, mergeIntoScene);
}

int VividSceneManager::loadSwatchLibraries(bool emptyFirst) {
    DocumentUi& ui = documentUi();
    // Holding Control and Shift without Alt skips loading every library.
    if (ui.isControlDown() && ui.isShiftDown() && !ui.isAltDown()) return 0;
    // Each kind loads with the same emptyFirst and without merging into the scene; object styles
    // come first.
    loadObjectStyleLibrary(nullptr, emptyFirst, false);
    loadMaterialLibrary(nullptr, emptyFirst, false);
    loadLightLibrary(nullptr, emptyFirst, false);
    loadLightingStyleLibrary(nullptr, emptyFirst, false);
    // Without a current scene only the libraries are loaded, and the scene's media is not
    // searched.
    if (!currentScene_) return 0;
    bool missing = false;
    // Each media name goes to repairMissingMap, and a 0 result fills path with the file it found.
    // Prompts are allowed unless noMediaPrompts is set. A missing file sets missing, which leads
    // to rewriting all indexes.
    locateSceneMedia(
        *currentScene_,
        [this](const char* name, std::string& path, bool ask) {
            PathName found;
            int result = repairMissingMap(name, &found, nullptr, ask);
            if (result == 0) path = found.c_str();
            return result;
        },
        &missing, !noMediaPrompts, false);
    if (missing) writeAllIndexes();
    return 0;
}

int VividSceneManager::mergeNewSwatches() {
    // Holding Shift skips the merge.
    if (documentUi().isShiftDown()) return 0;
    std::string report = "\rNew swatches have been found and added:\r";
    bool anyLine = false;
    bool reloaded = false;
    BusyCursor busy;
    for (int kind = 0; kind < kSwatchLibraryCount; ++kind) {
        SwatchLibraryKind* access = swatchLibraryKind(static_cast<SwatchLibraryIndex>(kind));
        if (access == nullptr) continue;
        StyleLibrary& library = access->library();
        for (int i = 0; i < library.count(); ++i) {
            // Placed entries get a stale thumbnail before the reload asks every record for its
            // thumbnail.
            if (library.entry(i)->isPlaced()) library.entry(i)->setThumbnailStale(true);
        }
        // Kinds with no placed entry are neither reloaded nor written.
        if (placedCount(library) == 0) continue;
        int count = 0;
        // Reloads without emptying and merges into the scene; count receives the number of names
        // new to the library.
        loadLibrary(kind, &count, false, true);
        busy.step();
        access->writeIndex(nullptr, false);
        busy.step();
        reloaded = true;
        if (count > 0) {
            // Adds one line per kind that gained swatches, such as "- Materials (3)" followed by a
            // carriage return.
            report +=
                std::string("- ") + kNames[kind].reportLabel + " (" + std::to_string(count) + ")\r";
            anyLine = true;
        }
    }
    if (anyLine) showAlert(report.c_str());
    // After any reload every kind's index is written again, including those already written inside
    // the loop.
    if (reloaded) writeAllIndexes();
    uiHooks().setCursor(kArrowCursor);
    return 0;
}
