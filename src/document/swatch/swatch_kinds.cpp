/*
 * Connects the material, object-style, light and lighting-style managers to the SwatchLibraryKind
 * interface that the scene manager's library loads and project reader use. ManagedKind forwards
 * the library, swatch file reading, front insertion, index writing and project records to the
 * shared SwatchManagerBase. Each subclass supplies how its library is emptied, which scene holds
 * its items, which record class it builds or copies, and how a read swatch's item is found by
 * name. installSwatchLibraryKinds registers the four project block readers, unregisters and
 * destroys the old adapters, builds one for each non-null manager and registers those. The
 * adapters are owned by file-level pointers, and the registry holds only raw pointers to them.
 */
#include "document/swatch/swatch_kinds.h"

#include <memory>

#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_libraries.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "scene/model/scene_x.h"

namespace {

// What the three managers share: their library, the swatch file reader and
// the index writer of their kind.
class ManagedKind : public SwatchLibraryKind {
public:
    // Holds references only, so the scene manager and the swatch manager must outlive this
    // adapter.
    ManagedKind(VividSceneManager& scenes, SwatchManagerBase& manager)
        : scenes_(scenes), manager_(manager) {}

    StyleLibrary& library() override { return manager_.library(); }
    // The :: prefix calls the free reader from swatch_files.h rather than this override, which
    // would recurse.
    int readSwatchFile(const char* path, VividStyle& record) override {
        return ::readSwatchFile(path, record);
    }
    void insertAtFront(std::unique_ptr<VividStyle> record) override {
        manager_.library().insertAtFront(std::move(record));
    }
    // The manager's kind picks the folder and index file name that the library is written to.
    int writeIndex(const VividStyle* single, bool indexOnly) override {
        return writeSwatchIndex(manager_.kind(), manager_.library(), single, indexOnly);
    }
    // A null scene skips the project block. Otherwise the empty record of this kind is handed to
    // the manager, which keeps it pending.
    CommandEnabler* beginProjectRecord(SceneX* scene) override {
        if (scene == nullptr) return nullptr;
        return manager_.beginProjectRecord(newRecord(scene));
    }
    // Reached through endProjectSwatchRecords once a project has been read.
    void endProjectRecords() override { manager_.dropPendingRecords(); }

protected:
    VividSceneManager& scenes_;
    SwatchManagerBase& manager_;
};

class MaterialKind : public ManagedKind {
public:
    // materials_ is the same object as manager_, kept with its own type for the deleteSwatches
    // call.
    MaterialKind(VividSceneManager& scenes, VividMaterialManager& manager)
        : ManagedKind(scenes, manager), materials_(manager) {}
    // The swatch shown in the material editor stays.
    void emptyLibrary() override { materials_.deleteSwatches(false, false); }
    SceneX* libraryScene() override { return scenes_.currentScene(); }
    std::unique_ptr<VividStyle> newRecord(SceneX* scene) override {
        return std::make_unique<VividMaterialStyle>(scene);
    }
    // The swatch's name names its material: a material the file holds under
    // another name (a renamed or hand-made file) takes it.
    bool itemNamed(SceneX& scene, VividStyle&, const char* name, SceneMember** item) override {
        *item = scene.findMaterial(name);
        // Example: the swatch is named "Crimson" but its file holds only "Red".
        // findMaterial("Crimson") fails, so the first material is renamed "Crimson" and
        // loadLibrary's check succeeds.
        if (*item == nullptr && scene.materialCount() > 0) {
            *item = scene.materialAt(0);
            (*item)->rename(name);
        }
        return *item != nullptr;
    }
    // Checked on the scratch scene after a read. When it is false, loadLibrary shows the kind's
    // "unable to load" alert.
    bool anyItem(SceneX& scene, VividStyle&) override { return scene.materialCount() > 0; }
    std::unique_ptr<VividStyle> copyRecord(SceneX* scene, VividStyle& source, const char* name,
                                           int copyMode) override {
        // The static_cast relies on source having been built by this kind's newRecord.
        return std::make_unique<VividMaterialStyle>(scene, static_cast<VividMaterialStyle&>(source),
                                                    name, copyMode);
    }
    void refreshPanel() override { swatchUi().refresh(SwatchPanel::MaterialEditor); }

private:
    VividMaterialManager& materials_;
};

class ObjectStyleKind : public ManagedKind {
public:
    ObjectStyleKind(VividSceneManager& scenes, VividObjectStyleManager& manager)
        : ManagedKind(scenes, manager), objectStyles_(manager) {}
    // The load that empties the library refreshes the bin once it is
    // filled again: the bin keeps its tiles, which lose their styles with
    // the entries, instead of hiding them all and showing them again.
    void emptyLibrary() override {
        // After the manager's swatches are deleted, deleteAll also removes the library's entries.
        objectStyles_.deleteSwatches(false, false, false);
        objectStyles_.library().deleteAll();
    }
    SceneX* libraryScene() override { return scenes_.currentScene(); }
    std::unique_ptr<VividStyle> newRecord(SceneX* scene) override {
        return std::make_unique<VividObjectStyle>(scene);
    }
    bool itemNamed(SceneX& scene, VividStyle&, const char* name, SceneMember** item) override {
        *item = scene.findObjectStyle(name);
        return *item != nullptr;
    }
    bool anyItem(SceneX& scene, VividStyle&) override { return scene.objectStyleCount() > 0; }
    std::unique_ptr<VividStyle> copyRecord(SceneX* scene, VividStyle& source, const char* name,
                                           int copyMode) override {
        return std::make_unique<VividObjectStyle>(scene, static_cast<VividObjectStyle&>(source),
                                                  name, copyMode);
    }
    void refreshPanel() override { swatchUi().refresh(SwatchPanel::ObjectStyleBin); }

private:
    VividObjectStyleManager& objectStyles_;
};

class LightKind : public ManagedKind {
public:
    LightKind(VividSceneManager& scenes, VividLightManager& manager)
        : ManagedKind(scenes, manager), lights_(manager) {}
    void emptyLibrary() override { lights_.deleteSwatches(false, false); }
    // The scene the light manager keeps its swatches' lights in.
    SceneX* libraryScene() override { return swatchUi().lightBinScene(); }
    std::unique_ptr<VividStyle> newRecord(SceneX* scene) override {
        return std::make_unique<VividLightStyle>(scene);
    }
    bool itemNamed(SceneX& scene, VividStyle&, const char* name, SceneMember** item) override {
        *item = scene.findLight(name);
        return *item != nullptr;
    }
    bool anyItem(SceneX& scene, VividStyle&) override { return scene.lightCount() > 0; }
    std::unique_ptr<VividStyle> copyRecord(SceneX* scene, VividStyle& source, const char* name,
                                           int copyMode) override {
        return std::make_unique<VividLightStyle>(scene, static_cast<VividLightStyle&>(source), name,
                                                 copyMode);
    }
    void refreshPanel() override { swatchUi().refresh(SwatchPanel::LightBin); }

private:
    VividLightManager& lights_;
};

class LightingStyleKind : public ManagedKind {
public:
    using ManagedKind::ManagedKind;
    // Lighting styles have no manager-specific swatch deletion here, so emptying only removes the
    // library's entries.
    void emptyLibrary() override { manager_.library().deleteAll(); }
    SceneX* libraryScene() override { return scenes_.currentScene(); }
    std::unique_ptr<VividStyle> newRecord(SceneX* scene) override {
        return std::make_unique<VividLightingStyle>(scene);
    }
    // A lighting style holds its scene of lights itself.
    bool itemNamed(SceneX&, VividStyle& record, const char*, SceneMember** item) override {
        *item = nullptr;
        // item stays null, so loadLibrary sets no item and does no name-clash check. The load
        // succeeds only when the record holds a lighting scene.
        return static_cast<VividLightingStyle&>(record).lightingScene() != nullptr;
    }
    bool anyItem(SceneX&, VividStyle& record) override {
        return static_cast<VividLightingStyle&>(record).lightingScene() != nullptr;
    }
    std::unique_ptr<VividStyle> copyRecord(SceneX* scene, VividStyle& source, const char* name,
                                           int copyMode) override {
        return std::make_unique<VividLightingStyle>(scene, static_cast<VividLightingStyle&>(source),
                                                    name, copyMode);
    }
    void refreshPanel() override { swatchUi().refresh(SwatchPanel::LightingStyleBin); }
};

// The adapters live here; setSwatchLibraryKind stores only raw pointers to them.
std::unique_ptr<SwatchLibraryKind> gMaterials;
std::unique_ptr<SwatchLibraryKind> gObjectStyles;
std::unique_ptr<SwatchLibraryKind> gLights;
std::unique_ptr<SwatchLibraryKind> gLightingStyles;

// A swatch block of a project: a record of the current scene (lights: of
// the light-bin scene, which a project's second scene block fills), or null
// (the block is skipped) when the kind has no library.
template <SwatchKind kind>
CommandEnabler* beginSwatchBlock(VividSceneManager& scenes) {
    // The kind is looked up when each block is read, so whichever adapters are installed at that
    // moment receive the records.
    SwatchLibraryKind* library = swatchLibraryKind(kind);
    if (library == nullptr) return nullptr;
    // Lights go to the light-bin scene and every other kind to the current scene, where a null
    // scene makes beginProjectRecord skip the block.
    return library->beginProjectRecord(kind == SwatchKind::Light ? scenes.lightBinScene()
                                                                 : scenes.currentScene());
}

}  // namespace

void installSwatchLibraryKinds(VividSceneManager* scenes, VividMaterialManager* materials,
                               VividObjectStyleManager* objectStyles, VividLightManager* lights,
                               VividLightingStyleManager* lightingStyles) {
    // The block readers are registered on every call, even with null scenes; a kind without an
    // adapter then returns null and its blocks are skipped.
    registerSceneManagerBlock("VividMaterialStyle", &beginSwatchBlock<SwatchKind::Material>);
    registerSceneManagerBlock("VividObjectStyle", &beginSwatchBlock<SwatchKind::ObjectStyle>);
    registerSceneManagerBlock("VividLightStyle", &beginSwatchBlock<SwatchKind::Light>);
    registerSceneManagerBlock("VividLightingStyle", &beginSwatchBlock<SwatchKind::LightingStyle>);
    // The registry is cleared before the adapters are reset, so it never points at a destroyed
    // adapter.
    for (SwatchKind kind : {SwatchKind::Material, SwatchKind::ObjectStyle, SwatchKind::Light,
                            SwatchKind::LightingStyle})
        setSwatchLibraryKind(kind, nullptr);
    gMaterials.reset();
    gObjectStyles.reset();
    gLights.reset();
    gLightingStyles.reset();
    // With no scene manager, every kind stays without a library.
    if (scenes == nullptr) return;
    if (materials != nullptr) gMaterials = std::make_unique<MaterialKind>(*scenes, *materials);
    if (objectStyles != nullptr)
        gObjectStyles = std::make_unique<ObjectStyleKind>(*scenes, *objectStyles);
    if (lights != nullptr) gLights = std::make_unique<LightKind>(*scenes, *lights);
    if (lightingStyles != nullptr) {
        gLightingStyles = std::make_unique<LightingStyleKind>(*scenes, *lightingStyles);
    }
    // A null pointer is stored for a kind whose manager was not given.
    setSwatchLibraryKind(SwatchKind::Material, gMaterials.get());
    setSwatchLibraryKind(SwatchKind::ObjectStyle, gObjectStyles.get());
    setSwatchLibraryKind(SwatchKind::Light, gLights.get());
    setSwatchLibraryKind(SwatchKind::LightingStyle, gLightingStyles.get());
}
