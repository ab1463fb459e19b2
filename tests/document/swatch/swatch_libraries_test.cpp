/*
 * Drives the scene manager's swatch loading through TestMaterialKind, a material kind whose swatch
 * files are plain text holding a name and a transparency. The kind records the order of inserts,
 * each copy mode asked for, index writes and panel refreshes. The manager reads each file into a
 * record with readSwatchFile, then makes the library's copy with copyRecord and adds it with
 * insertAtFront, so order ends up front to back. KeysUi supplies the Shift and Control state that
 * mergeNewSwatches and loadSwatchLibraries check. The last two tests install the real material
 * manager to follow a write, a load, a rename by hand and a close.
 */
#include "document/swatch/swatch_libraries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/document_ui.h"
#include "document/scene_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_folders.h"
#include "document/swatch/swatch_kinds.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_prefs.h"
#include "document/vivid_style.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// A material swatch as the tests store it: the file holds the material's
// name and its transparency, or "broken" for a file that fails to read.
class TestSwatch : public VividStyle {
public:
    using VividStyle::VividStyle;
    const char* className() const override { return "TestSwatch"; }
    const KeywordTable& commandTable() const override { return thumbnailKeywords(); }
    // Gives a blank thumbnail of the requested size, so no real rendering happens.
    Thumbnail* renderThumbnail(int width, int height) override {
        setThumbnail(std::make_unique<Thumbnail>(width, height));
        return thumbnail_.get();
    }
};

// Implements the per-kind hooks the manager calls. order mirrors the library's names front to
// back, modes logs each copyMode, and indexWrites and refreshes count calls.
class TestMaterialKind : public SwatchLibraryKind {
public:
    explicit TestMaterialKind(VividSceneManager& manager) : manager_(manager) {}
    StyleLibrary& library() override { return library_; }
    // Clears order along with the library so the two stay in step across reloads that empty first.
    void emptyLibrary() override {
        library_.clear();
        order.clear();
    }
    // The library's scene is always the manager's current scene, so it follows each openScene.
    SceneX* libraryScene() override { return manager_.currentScene(); }
    std::unique_ptr<VividStyle> newRecord(SceneX* scene) override {
        return std::make_unique<TestSwatch>(scene);
    }
    // Reads "name transparency". "broken" fails with -1, and "empty" succeeds without making a
    // material, so its record has no item. Any other name makes a material in the record's own
    // scene with the given transparency.
    int readSwatchFile(const char* path, VividStyle& record) override {
        std::ifstream in(path);
        std::string name;
        double transparency = 0;
        in >> name >> transparency;
        if (name == "broken") return -1;
        if (name != "empty") {
            auto* material = new MaterialX(record.owner(), name.c_str());
            material->setTransparencyAmount(transparency);
        }
        return 0;
    }
    // Succeeds only when the scene has a material of that name, storing it in item.
    bool itemNamed(SceneX& scene, VividStyle&, const char* name, SceneMember** item) override {
        *item = scene.findMaterial(name);
        return *item != nullptr;
    }
    // True when the scene holds any material at all, which sets the Empty file apart from a
    // readable one.
    bool anyItem(SceneX& scene, VividStyle&) override { return scene.materialCount() > 0; }
    // Mode 1 reuses a material of that name already in the target scene. Any other mode, or no
    // such material, copies the source scene's material into a new one of that name in the target
    // scene.
    std::unique_ptr<VividStyle> copyRecord(SceneX* scene, VividStyle& source, const char* name,
                                           int copyMode) override {
        modes.push_back(copyMode);
        SceneMember* item = scene->findMaterial(name);
        if (copyMode != 1 || item == nullptr) {
            auto* copy = new MaterialX(scene, name);
            copy->assignFrom(*dynamic_cast<MaterialX*>(memberNamed(*source.owner(), name)), 0);
            item = copy;
        }
        auto record = std::make_unique<TestSwatch>(scene);
        record->setItem(item->nameHandle());
        return record;
    }
    // Drops any entry and order slot of the same name before putting the name at the front, so a
    // reload without emptying keeps one entry per name. The -2,-2 position lets the library pick
    // the first free cell.
    void insertAtFront(std::unique_ptr<VividStyle> record) override {
        std::string name = record->name();
        if (VividStyle* same = library_.findByName(name.c_str())) library_.remove(same);
        order.erase(std::remove(order.begin(), order.end(), name), order.end());
        order.insert(order.begin(), name);
        library_.add(std::move(record), -2, -2);
    }
    // Counts index writes without touching the index file, so tests can see that the manager asked
    // for one.
    int writeIndex(const VividStyle*, bool) override {
        ++indexWrites;
        return 0;
    }
    void refreshPanel() override { ++refreshes; }

    std::vector<std::string> order;
    std::vector<int> modes;
    int indexWrites = 0;
    int refreshes = 0;

private:
    VividSceneManager& manager_;
    StyleLibrary library_{5};
};

// Lets a test hold Shift or Control for the manager's key checks.
class KeysUi : public DocumentUi {
public:
    bool isShiftDown() override { return shift; }
    bool isControlDown() override { return control; }
    bool shift = false, control = false;
};

class SwatchLibrariesTest : public testing::Test {
protected:
    void SetUp() override {
        registerAllMemberClasses();
        loadBuiltinScene();
        setModuleFolder(folder.path().c_str());
        defaultUiHooks().reset();
        installDocumentUi(&keys);
        manager = std::make_unique<VividSceneManager>(&prefs);
        manager->openScene(nullptr, 1, 0, 0, 1, 1, 0, 0);
        kind = std::make_unique<TestMaterialKind>(*manager);
        // Registers the test kind for materials, and TearDown unregisters it before the kind is
        // destroyed.
        setSwatchLibraryKind(SwatchKind::Material, kind.get());
        PathName path;
        ASSERT_TRUE(swatchFolderPath("Material Swatches", nullptr, nullptr, path));
        kindFolder = path.c_str();
        std::filesystem::create_directories(kindFolder);
    }
    void TearDown() override {
        setSwatchLibraryKind(SwatchKind::Material, nullptr);
        kind.reset();  // its records name members of the manager's scene
        manager.reset();
        installDocumentUi(nullptr);
        resetModuleFolder();
        defaultUiHooks().reset();
    }
    void swatchFile(const std::string& file, const std::string& content) {
        writeTestFile(kindFolder + "/" + file, content);
    }
    // Collects the alert texts from the UI hook calls recorded since SetUp reset them.
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls()) {
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        }
        return out;
    }

    // The user's folders lie in folder for the whole test.
    TemporaryUserFolders folders;
    const TempFolder& folder = folders.folder;
    KeysUi keys;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> manager;
    std::unique_ptr<TestMaterialKind> kind;
    std::string kindFolder;
};

}  // namespace

TEST_F(SwatchLibrariesTest, AReloadOrdersTheBinByTheIndexThenTheUnindexedFiles) {
    swatchFile("Aqua.qvm", "Aqua 0.1");
    swatchFile("Brass.qvm", "Brass 0.2");
    swatchFile("Copper.qvm", "Copper 0.3");
    // Dull.QVM has an upper-case extension and is not read, so no Dull material exists. Copper,
    // not in the index, follows the indexed Brass and Aqua.
    swatchFile("Dull.QVM", "Dull 0.4");
    swatchFile("_Material Swatches.idx", "Brass\nAqua\n");
    int added = -1;
    EXPECT_EQ(0, manager->loadMaterialLibrary(&added, true, false));
    EXPECT_EQ((std::vector<std::string>{"Brass", "Aqua", "Copper"}), kind->order);
    EXPECT_EQ(3, added);
    EXPECT_NE(nullptr, manager->currentScene()->findMaterial("Copper"));
    EXPECT_EQ(nullptr, manager->currentScene()->findMaterial("Dull"));
    // Read again without emptying: nothing counts as new.
    manager->loadMaterialLibrary(&added, false, false);
    EXPECT_EQ(0, added);
}

TEST_F(SwatchLibrariesTest, ClashingSceneMembersAreReusedWhenEqualElseRenamed) {
    SceneX& scene = *manager->currentScene();
    auto* same = new MaterialX(&scene, "Same");
    same->setTransparencyAmount(0.5);
    auto* other = new MaterialX(&scene, "Other");
    other->setTransparencyAmount(0.9);
    swatchFile("Same.qvm", "Same 0.5");
    swatchFile("Other.qvm", "Other 0.1");
    swatchFile("_Material Swatches.idx", "Same\nOther\n");
    manager->loadMaterialLibrary(nullptr, true, false);
    // Other is read first (last name first), then Same.
    EXPECT_EQ((std::vector<int>{1, 1}), kind->modes);
    // Same's file matches the scene's 0.5, so the scene's own material is kept.
    EXPECT_EQ(same, scene.findMaterial("Same"));
    // Other's file says 0.1 against the scene's 0.9, so a new Other is made from the file and the
    // scene's material is renamed.
    EXPECT_NE(other, scene.findMaterial("Other"));
    EXPECT_STREQ("Other", scene.findMaterial("Other")->name());
    EXPECT_NE(std::string("Other"), other->name());  // the scene's own material moved aside
}

// Broken fails to read and Empty reads with no material, so neither joins the library and only
// Good is inserted.
TEST_F(SwatchLibrariesTest, UnreadableAndEmptySwatchesAreSkipped) {
    swatchFile("Broken.qvm", "broken");
    swatchFile("Empty.qvm", "empty");
    swatchFile("Good.qvm", "Good 0");
    manager->loadMaterialLibrary(nullptr, true, false);
    EXPECT_EQ((std::vector<std::string>{"Good"}), kind->order);
    std::vector<std::string> shown = alerts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "\rUnable to load Material swatch: Empty"),
              shown.end());
}

TEST_F(SwatchLibrariesTest, NewSwatchFilesAreMergedReportedAndIndexed) {
    swatchFile("Aqua.qvm", "Aqua 0.1");
    swatchFile("_Material Swatches.idx", "Aqua\n");
    manager->loadMaterialLibrary(nullptr, true, false);
    int writesBefore = kind->indexWrites;
    swatchFile("Dropped.qvm", "Dropped 0.7");
    // With Shift held, mergeNewSwatches adds nothing. Without it, Dropped is added after Aqua, one
    // alert counts one new material, and the index is written again.
    keys.shift = true;
    manager->mergeNewSwatches();
    EXPECT_EQ(1, kind->library().count());
    keys.shift = false;
    manager->mergeNewSwatches();
    EXPECT_EQ((std::vector<std::string>{"Aqua", "Dropped"}), kind->order);
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ("\rNew swatches have been found and added:\r- Materials (1)\r", alerts().back());
    EXPECT_GT(kind->indexWrites, writesBefore);

    // Ctrl+Shift skips the reload of an open.
    keys.control = keys.shift = true;
    kind->order.clear();
    manager->loadSwatchLibraries(true);
    EXPECT_TRUE(kind->order.empty());
}

// With refreshViews at 1, the open leaves the panel to the general reload, so the kind's panel is
// not refreshed. With 0, the swatch load refreshes it once.
TEST_F(SwatchLibrariesTest, AnOpenThatReloadsEveryPanelLeavesTheSwatchPanelToThatReload) {
    swatchFile("Aqua.qvm", "Aqua 0.1");
    struct Case {
        const char* what;
        int refreshViews;
        int refreshes;
    };
    for (const Case& c : {Case{"an open that reloads every panel", 1, 0},
                          Case{"an open that reloads no panel", 0, 1}}) {
        SCOPED_TRACE(c.what);
        kind->refreshes = 0;
        manager->openScene(nullptr, c.refreshViews, 1, 0, 1, 1, 0, 0);
        EXPECT_EQ((std::vector<std::string>{"Aqua"}), kind->order);
        EXPECT_EQ(c.refreshes, kind->refreshes);
        // A load of its own after the open refreshes the panel again.
        manager->loadMaterialLibrary(nullptr, true, false);
        EXPECT_EQ(c.refreshes + 1, kind->refreshes);
    }
}

TEST_F(SwatchLibrariesTest, NamesThatLeaveTheKindFolderTouchNoFile) {
    // The file one level above the kind folder must keep its "keep" text through every call below.
    std::string outside = std::filesystem::path(kindFolder).parent_path().string() + "/victim.qvm";
    writeTestFile(outside, "keep");
    swatchFile("Plain.qvm", "Plain 0");
    // A name holding "../" is refused with -1 as either source or target, and Plain.qvm stays
    // where it was.
    EXPECT_EQ(-1, manager->renameMaterialSwatchFile("../victim", "Plain"));
    EXPECT_EQ(-1, manager->renameMaterialSwatchFile("Plain", "../moved"));
    EXPECT_TRUE(std::filesystem::exists(kindFolder + "/Plain.qvm"));
    // An ordinary rename moves Plain.qvm to Renamed.qvm.
    EXPECT_EQ(0, manager->renameMaterialSwatchFile("Plain", "Renamed"));
    EXPECT_TRUE(std::filesystem::exists(kindFolder + "/Renamed.qvm"));
    EXPECT_TRUE(materialSwatchExists("Renamed"));
    EXPECT_FALSE(materialSwatchExists("../victim"));

    // The material is renamed to "../victim" after the record took its name. Deleting that
    // record's swatch file must still leave the outside file intact.
    SceneX& scene = *manager->currentScene();
    new MaterialX(&scene, "victim");
    TestSwatch record(&scene);
    record.setItem(scene.findMaterial("victim")->nameHandle());
    scene.findMaterial("victim")->rename("../victim");
    manager->deleteMaterialSwatchFile(&record);
    EXPECT_EQ("keep", readTestFile(outside));
}

// Uses the real material manager. Loading Gold's written swatch with its index reuses the scene's
// equal Gold, counts one new swatch, and the index written afterwards lists Gold.
TEST_F(SwatchLibrariesTest, MaterialSwatchFilesLoadIntoTheMaterialManagersLibrary) {
    VividMaterialManager materials;
    installSwatchLibraryKinds(manager.get(), &materials, nullptr, nullptr, nullptr);
    SceneX& scene = *manager->currentScene();
    auto* gold = new MaterialX(&scene, "Gold");
    gold->setTransparencyAmount(0.25);
    {
        VividMaterialStyle record(&scene, gold, 1);
        ASSERT_EQ(0, writeSwatchFile(SwatchKind::Material, record));
    }
    swatchFile("_Material Swatches.idx", "Gold\n");
    int added = 0;
    manager->loadMaterialLibrary(&added, true, false);
    ASSERT_EQ(1, materials.library().count());
    EXPECT_STREQ("Gold", materials.library().entry(0)->name());
    EXPECT_EQ(gold, scene.findMaterial("Gold"));  // an equal material is reused
    EXPECT_EQ(1, added);
    EXPECT_EQ(0, manager->writeMaterialIndex(nullptr, true));
    EXPECT_EQ("Gold\n", readTestFile(kindFolder + "/_Material Swatches.idx"));

    // A file renamed by hand: its material takes the swatch's name.
    std::filesystem::rename(kindFolder + "/Gold.qvm", kindFolder + "/Sunset.qvm");
    swatchFile("_Material Swatches.idx", "Sunset\n");
    // The reload empties the library first. The Sunset swatch's material keeps Gold's 0.25
    // transparency under its new name.
    manager->loadMaterialLibrary(nullptr, true, false);
    ASSERT_NE(nullptr, materials.library().findByName("Sunset"));
    auto* sunset = dynamic_cast<MaterialX*>(scene.findMaterial("Sunset"));
    ASSERT_NE(nullptr, sunset);
    EXPECT_DOUBLE_EQ(0.25, sunset->getTransparencyAmount());
    // Closing the scene empties the material library.
    manager->closeScene(true, false);
    EXPECT_EQ(0, materials.library().count());
    installSwatchLibraryKinds(nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The swatch file keeps the return in its name. Each load, including a second one over the first,
// yields exactly one material named Suns_t, with the return turned into an underscore, and none
// under the raw name.
TEST_F(SwatchLibrariesTest, ASwatchNameWithAControlCharacterMergesIntoOneMaterial) {
    VividMaterialManager materials;
    installSwatchLibraryKinds(manager.get(), &materials, nullptr, nullptr, nullptr);
    SceneX& scene = *manager->currentScene();
    {
        // A swatch file whose name holds a return: its material is read under the cleaned name.
        SceneX other("other");
        auto* sunset = new MaterialX(&other, "Suns\rt");
        sunset->setTransparencyAmount(0.25);
        VividMaterialStyle record(&other, sunset, 1);
        ASSERT_EQ(0, writeSwatchFile(SwatchKind::Material, record));
    }
    ASSERT_TRUE(std::filesystem::exists(kindFolder + "/Suns\rt.qvm"));
    // Counts exact name matches among the scene's materials, so a duplicate from the second load
    // would show as 2.
    auto count = [&scene](const char* name) {
        int n = 0;
        for (int i = 0; i < scene.materialCount(); ++i)
            n += std::strcmp(scene.materialAt(i)->name(), name) == 0;
        return n;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        manager->loadMaterialLibrary(nullptr, true, true);
        EXPECT_EQ(1, count("Suns_t"));
        EXPECT_EQ(0, count("Suns\rt"));
        ASSERT_NE(nullptr, scene.findMaterial("Suns_t"));
        EXPECT_DOUBLE_EQ(
            0.25, static_cast<MaterialX*>(scene.findMaterial("Suns_t"))->getTransparencyAmount());
    }
    manager->closeScene(true, false);
    installSwatchLibraryKinds(nullptr, nullptr, nullptr, nullptr, nullptr);
}
