/*
 * Exercises the light, lighting-style and material swatch managers against FakeSwatchUi, which
 * answers questions from preset fields and records what it was asked and told to do. The
 * SwatchManagers fixture points HOME at a temporary folder so swatch folders, index files and
 * library files land there. It also makes its own scene current and installs the fake, and
 * TearDown undoes each of these steps. Tests fill a library through addSwatch or library().add,
 * then save, load, delete, drag or drop. They check entry order, cells as "column,row" strings,
 * the questions asked and the files written under the kind folder.
 */
#include "document/swatch/swatch_managers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/afile_io.h"
#include "core/ui_hooks.h"
#include "document/swatch/swatch_files.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/scene/light.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/temp_folder.h"

namespace {

// Answers the questions from a queue and records what the managers asked.
class FakeSwatchUi : public SwatchUi {
public:
    // Keeps the question text and its owner in step in two vectors, so a test can check both, then
    // returns answer. Each clash test sets answer before the load.
    int askUser(QuestionOwner owner, const char* text, const char*, const char*,
                const char*) override {
        questions.push_back(text);
        owners.push_back(owner);
        return answer;
    }
    // Records the question like askUser but answers with yes, which starts false, so copy prompts
    // are declined unless a test sets it.
    bool askYesNo(const char* text) override {
        questions.push_back(text);
        return yes;
    }
    // Managers find the light bin through this, so lights that addLights or a library load creates
    // live in the fake's bin. Tests replace bin to count only the lights a load adds.
    SceneX* lightBinScene() override { return bin.get(); }
    bool hasMaterialEditor() override { return true; }
    VividStyle* materialEditorStyle() override { return editor; }
    void setMaterialEditorStyle(VividStyle* style) override { editor = style; }
    bool hasDocksPanel() override { return true; }
    // Indexes docks directly, so dock must lie in 0..5 for the six slots.
    VividStyle* dockStyle(int dock) override { return docks[dock]; }
    void setDockStyle(int dock, VividStyle* style) override { docks[dock] = style; }
    // Searches every dock slot for a style whose member is this material. The delete-everything
    // test relies on this to keep a docked swatch.
    bool isInDock(const SceneMember* material) override {
        for (VividStyle* s : docks)
            if (s != nullptr && s->member() == material) return true;
        return false;
    }
    // Ignores the view, rectangle and pointer and reports the preset picked object with part 2. It
    // fails only when picked is null.
    bool pickObjectPart(const ViewPickSettings*, const int[4], int, int, Camera*, Object** object,
                        int* part) override {
        *object = picked;
        *part = 2;
        return picked != nullptr;
    }
    // Flattens each call into one string such as "object Cube 2 Oak.1", so a test compares whole
    // calls in order.
    bool setObjectMaterial(Object* object, int part, const char* material) override {
        calls.push_back("object " + std::string(object->name()) + " " + std::to_string(part) + " " +
                        material);
        return true;
    }
    // Same flat form for selection drops, e.g. "selection 2 Oak".
    bool applyMaterialToSelection(int part, const char* material) override {
        calls.push_back("selection " + std::to_string(part) + " " + material);
        return true;
    }

    // With the default 3, the clash tests below expect the incoming clashing swatches to stay out.
    int answer = 3;
    bool yes = false;
    std::vector<std::string> questions;
    std::vector<QuestionOwner> owners;
    std::vector<std::string> calls;
    std::unique_ptr<SceneX> bin = std::make_unique<SceneX>("Light Bin");
    VividStyle* editor = nullptr;
    // Six dock slots, each null until a drop or a test fills it.
    VividStyle* docks[6] = {};
    // Null makes pickObjectPart fail, as if the pointer hit no object.
    Object* picked = nullptr;
};

// A fresh HOME (the swatch folders live there), a current scene and the fake
// windows.
class SwatchManagers : public ::testing::Test {
protected:
    // The current scene and the fake UI must be in place before the test body builds a manager.
    // Clearing the drag item and resetting the UI hooks means alerts counted through
    // defaultUiHooks().calls() start from zero in each test.
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // An unset HOME is kept as an empty string, and TearDown sets that value back.
        savedHome_ = home != nullptr ? home : "";
        setenv("HOME", home_.path().c_str(), 1);
        defaultSceneHooks().setCurrentScene(&scene);
        installSwatchUi(&ui);
        setSwatchDragItem(nullptr);
        defaultUiHooks().reset();
    }
    // Reverses SetUp so no drag item, UI or current scene from one test reaches the next.
    void TearDown() override {
        setSwatchDragItem(nullptr);
        installSwatchUi(nullptr);
        defaultSceneHooks().setCurrentScene(nullptr);
        setenv("HOME", savedHome_.c_str(), 1);
        defaultUiHooks().reset();
    }

    // Reads a file from this kind's folder under the temporary HOME, e.g. the light index "_Light
    // Swatches.idx". The tests treat an empty result as a file that holds nothing.
    std::string kindFile(SwatchKind kind, const std::string& file) const {
        return readTestFile(home_ / ("Documents/Quorvane/Quorvane Swatches 5/" +
                                     std::string(swatchKindInfo(kind).folder) + "/" + file));
    }
    std::string libraryFile(const char* name) const { return home_ / name; }

    // Light swatches named L0, L1 ... in the bin scene, placed densely.
    void addLights(VividLightManager& lights, int count) {
        // Lights are created in the fake's bin scene before they are handed to the manager. The
        // names L0, L1 ... let tests look them up later.
        for (int i = 0; i < count; ++i) {
            auto* light = new LightX(ui.bin.get(), ("L" + std::to_string(i)).c_str());
            lights.addSwatch(light, -2, -2);
        }
    }
    // Formats a cell as column then row, so column 2, row 0 reads "2,0" and a swatch with no cell
    // reads "-1,-1".
    static std::string cellOf(const VividStyle* s) {
        return std::to_string(s->binColumn()) + "," + std::to_string(s->binRow());
    }

    // Members are built in declaration order, so classes_ is registered before scene and ui make
    // scenes, and it is destroyed after them.
    MemberClassesRegistered classes_;
    TempFolder home_;
    std::string savedHome_;
    SceneX scene{"scene"};
    FakeSwatchUi ui;
};

// Builds a throwaway light source with one light per name, in order. The lighting-style tests use
// it to set a style's light count.
std::unique_ptr<SceneX> sceneWithLights(const char* name, std::vector<const char*> lights) {
    auto scene = std::make_unique<SceneX>(name);
    for (const char* light : lights) new LightX(scene.get(), light);
    return scene;
}

TEST_F(SwatchManagers, ALightLibrarySavedAndLoadedKeepsItsCells) {
    std::map<std::string, std::string> cells;
    {
        VividLightManager lights;
        addLights(lights, 7);
        // The cell is set by hand, so the column count is recomputed before saving.
        lights.library().entry(6)->setBinPosition(3, 2);  // L6 at (2, 3)
        lights.library().updateColumnCount();
        ASSERT_EQ(0, lights.saveLibrary(libraryFile("lights.qvl").c_str()));
        // Cells are stored by name, so the check after loading does not depend on the order in
        // which entries come back.
        for (int i = 0; i < 7; ++i)
            cells[lights.library().entry(i)->name()] = cellOf(lights.library().entry(i));
    }
    // Starts from an empty bin, so the seven lights counted afterwards are exactly the ones the
    // load created.
    ui.bin = std::make_unique<SceneX>("Light Bin");
    VividLightManager loaded;
    ASSERT_EQ(0, loaded.loadLibrary(libraryFile("lights.qvl").c_str(), false));
    ASSERT_EQ(7, loaded.library().count());
    for (const auto& [name, cell] : cells) {
        VividStyle* e = loaded.library().findByName(name.c_str());
        ASSERT_NE(nullptr, e) << name;
        EXPECT_EQ(cell, cellOf(e)) << name;
        EXPECT_NE(nullptr, ui.bin->findLight(e->name()));
    }
    EXPECT_EQ(7, ui.bin->lightCount());
    // Nothing in the empty bin clashes, so the load asks no question.
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(SwatchManagers, AFileWithoutSwatchesLeavesTheLibraryAndSaysSo) {
    VividLightManager lights;
    addLights(lights, 2);
    { std::ofstream(libraryFile("bad.qvl")) << "nonsense 1 2 3\n"; }
    EXPECT_EQ(-1, lights.loadLibrary(libraryFile("bad.qvl").c_str(), true));
    EXPECT_EQ(2, lights.library().count());
    EXPECT_EQ(1u, defaultUiHooks().calls().size());
}

// Saved styles are lit by two lights (Key, Fill) and bin styles by one (Key). A style's light
// count therefore tells whether the file's version or the bin's version survived a clash.
class LightingStyleLoad : public SwatchManagers {
protected:
    // A library of lighting styles named names, saved to a file.
    std::string savedLibrary(std::vector<const char*> names) {
        VividLightingStyleManager source;
        auto lights = sceneWithLights("lights", {"Key", "Fill"});
        for (const char* name : names) {
            auto style = std::make_unique<VividLightingStyle>(&scene, lights.get());
            EXPECT_TRUE(style->rename(name));
            source.library().add(std::move(style), -2, -2);
        }
        std::string path = libraryFile("styles.qvi");
        EXPECT_EQ(0, source.saveLibrary(path.c_str()));
        return path;
    }
    void fillBin(VividLightingStyleManager& manager, std::vector<const char*> names) {
        auto lights = sceneWithLights("lights", {"Key"});
        for (const char* name : names) {
            auto style = std::make_unique<VividLightingStyle>(&scene, lights.get());
            style->rename(name);
            manager.library().add(std::move(style), -2, -2);
        }
    }
};

// A, B and C fill columns 0, 1 and 2 of row 0. The two incoming styles continue in that row: Dawn
// in column 3 and Dusk in column 4. Dawn also keeps both lights from its file.
TEST_F(LightingStyleLoad, NewStylesGoIntoColumnsBehindTheBin) {
    std::string path = savedLibrary({"Dawn", "Dusk"});
    VividLightingStyleManager manager;
    fillBin(manager, {"A", "B", "C"});
    ASSERT_EQ(0, manager.loadLibrary(path.c_str(), false));
    ASSERT_EQ(5, manager.library().count());
    EXPECT_EQ("3,0", cellOf(manager.library().findByName("Dawn")));
    EXPECT_EQ("4,0", cellOf(manager.library().findByName("Dusk")));
    auto* dawn = dynamic_cast<VividLightingStyle*>(manager.library().findByName("Dawn"));
    ASSERT_NE(nullptr, dawn->lightingScene());
    EXPECT_EQ(2, dawn->lightingScene()->lightCount());
    EXPECT_TRUE(ui.questions.empty());
}

// The file's A and C both clash, but one question covers the whole load. With 3 the bin stays at
// three styles and keeps the old A. With 1 the incoming styles take the old cells, so C stays at
// 2,0. With 2 both incoming styles are added beside the old ones, giving five.
TEST_F(LightingStyleLoad, ClashesAskOnceAndTheAnswerHolds) {
    std::string path = savedLibrary({"A", "C"});
    struct Case {
        int answer;
        int count;
        const char* cellOfA;
    } cases[] = {{3, 3, "0,0"}, {1, 3, "0,0"}, {2, 5, "0,0"}};
    for (const Case& c : cases) {
        ui.questions.clear();
        ui.owners.clear();
        ui.answer = c.answer;
        // A new manager and bin for each case, so every answer starts from the same three styles.
        VividLightingStyleManager manager;
        fillBin(manager, {"A", "B", "C"});
        VividStyle* oldA = manager.library().findByName("A");
        ASSERT_EQ(0, manager.loadLibrary(path.c_str(), false));
        EXPECT_EQ(1u, ui.questions.size()) << c.answer;
        EXPECT_EQ(QuestionOwner::LightingStyleBin, ui.owners[0]);
        EXPECT_EQ(c.count, manager.library().count()) << c.answer;
        VividStyle* a = manager.library().findByName("A");
        EXPECT_EQ(c.cellOfA, cellOf(a));
        auto* style = dynamic_cast<VividLightingStyle*>(a);
        int lightsOfA = style->lightingScene()->lightCount();
        if (c.answer == 1) {
            EXPECT_EQ(2, lightsOfA);  // the incoming style, in the old cell
            EXPECT_EQ("2,0", cellOf(manager.library().findByName("C")));
        } else {
            EXPECT_EQ(oldA, a);
            EXPECT_EQ(1, lightsOfA);
        }
    }
}

TEST_F(SwatchManagers, AClashingMaterialLibraryIgnoredAddsNoSwatchAtAll) {
    auto* oak = new MaterialX(&scene, "Oak");
    VividMaterialManager materials;
    materials.library().add(std::make_unique<VividMaterialStyle>(&scene, oak, 1), -2, -2);
    {
        SceneX other("other");
        VividMaterialManager source;
        for (const char* name : {"Oak", "Pine"}) {
            auto* m = new MaterialX(&other, name);
            source.library().add(std::make_unique<VividMaterialStyle>(&other, m, 1), -2, -2);
        }
        ASSERT_EQ(0, source.saveLibrary(libraryFile("materials.qvm").c_str()));
    }
    ui.answer = 3;
    // Only Oak clashes, yet with answer 3 the test expects Pine to stay out as well. One question
    // and one answer settle the whole file.
    ASSERT_EQ(0, materials.loadLibrary(libraryFile("materials.qvm").c_str(), false));
    EXPECT_EQ(1u, ui.questions.size());
    EXPECT_EQ(1, materials.library().count());
    EXPECT_EQ(17, lastMaterialMergeAnswer());

    ui.answer = 2;  // rename new: both come in
    ASSERT_EQ(0, materials.loadLibrary(libraryFile("materials.qvm").c_str(), false));
    EXPECT_NE(nullptr, materials.library().findByName("Pine"));
    EXPECT_EQ("1,1", cellOf(materials.library().findByName("Pine")));  // rows as read
}

// Lights fill column 0 downward, so L0 to L3 sit at rows 0 to 3.
TEST_F(SwatchManagers, DeletingHighlightedLightsKeepsTheOthersUntilCompacted) {
    VividLightManager lights;
    addLights(lights, 4);
    StyleLibrary& lib = lights.library();
    lib.setHighlight(lib.findByName("L0"), true);
    lib.setHighlight(lib.findByName("L2"), true);
    // With the second flag false, the survivors keep their cells, leaving gaps at rows 0 and 2.
    // The deleted L0 is also removed from the bin scene, and the highlights are cleared.
    lights.deleteSwatches(true, false);
    ASSERT_EQ(2, lib.count());
    EXPECT_EQ("0,1", cellOf(lib.findByName("L1")));
    EXPECT_EQ("0,3", cellOf(lib.findByName("L3")));
    EXPECT_EQ(nullptr, ui.bin->findLight("L0"));
    EXPECT_EQ(0, lib.highlightCount());

    lib.setHighlight(lib.findByName("L1"), true);
    // With the second flag true, the only survivor L3 moves from 0,3 up to 0,0, and the light
    // index is rewritten to list just L3.
    lights.deleteSwatches(true, true);
    EXPECT_EQ("0,0", cellOf(lib.findByName("L3")));
    EXPECT_EQ("L3\n", kindFile(SwatchKind::Light, "_Light Swatches.idx"));
}

TEST_F(SwatchManagers, AMaterialInADockSurvivesDeletingEverySwatch) {
    VividMaterialManager materials;
    auto* oak = new MaterialX(&scene, "Oak");
    auto* pine = new MaterialX(&scene, "Pine");
    VividStyle* oakStyle =
        materials.library().add(std::make_unique<VividMaterialStyle>(&scene, oak, 1), -2, -2);
    materials.library().add(std::make_unique<VividMaterialStyle>(&scene, pine, 1), -2, -2);
    // Putting Oak's swatch in dock slot 2 makes isInDock report it, so deleting every swatch keeps
    // Oak in the library but takes it out of the grid.
    ui.docks[2] = oakStyle;
    materials.deleteSwatches(false, false);
    ASSERT_EQ(1, materials.library().count());
    EXPECT_EQ(oakStyle, materials.library().entry(0));
    EXPECT_EQ("-1,-1", cellOf(oakStyle));
    EXPECT_EQ(0, materials.library().columnCount());
    // The scene's members are marked for the next save.
    EXPECT_TRUE(oak->writeMark());
}

TEST_F(SwatchManagers, DraggingALightForwardClosesTheGapBehindIt) {
    VividLightManager lights;
    // Five rows per column: a light at index i sits at column i/5, row i%5.
    addLights(lights, 13);  // L0 (0,0) ... L10 (2,0), L11 (2,1), L12 (2,2)
    StyleLibrary& lib = lights.library();
    VividStyle* dragged = lib.findByName("L0");
    VividStyle* target = lib.findByName("L10");
    // dropSwatch reads the dragged style from here, so it must be set before each drop, as is done
    // again for L12.
    setSwatchDragItem(dragged);
    // Each tile's column and row match its swatch's cell: L0 at 0,0 and the target L10 at 2,0.
    SwatchTile source{kLightTileKind, true, 0, 0, 0, dragged, false};
    SwatchTile onto{kLightTileKind, true, 2, 0, 0, target, false};
    ASSERT_TRUE(lights.dropSwatch(source, &onto));
    // The dragged light stands right before the target, the ones from the
    // target on follow it, and the bin has no gap.
    std::vector<std::string> order;
    for (int i = 0; i < lib.count(); ++i) order.push_back(lib.entry(i)->name());
    std::vector<std::string> expected = {"L1", "L2", "L3", "L4",  "L5",  "L6", "L7",
                                         "L8", "L9", "L0", "L10", "L11", "L12"};
    EXPECT_EQ(expected, order);
    for (int i = 0; i < lib.count(); ++i)
        EXPECT_EQ(std::to_string(i / 5) + "," + std::to_string(i % 5), cellOf(lib.entry(i)));
    EXPECT_EQ(1, lib.highlightCount());
    EXPECT_EQ("L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL0\nL10\nL11\nL12\n",
              kindFile(SwatchKind::Light, "_Light Swatches.idx"));

    // Dragging backward puts L12 first, in L1's cell at 0,0, and L1 moves to second place.
    SwatchTile back{kLightTileKind, true, 0, 0, 0, lib.findByName("L1"), false};
    setSwatchDragItem(lib.findByName("L12"));
    source.style = lib.findByName("L12");
    ASSERT_TRUE(lights.dropSwatch(source, &back));
    EXPECT_STREQ("L12", lib.entry(0)->name());
    EXPECT_STREQ("L1", lib.entry(1)->name());

    // A material tile dropped on the light manager is refused, even though it carries a light
    // style.
    SwatchTile material{kMaterialTileKind, false, -1, -1, 0, dragged, false};
    EXPECT_FALSE(lights.dropSwatch(material, &onto));
}

TEST_F(SwatchManagers, ALightingStyleDroppedOutsideReplacesTheScenesLights) {
    VividLightingStyleManager manager;
    auto twoLights = sceneWithLights("two", {"Sun", "Sky"});
    auto threeLights = sceneWithLights("three", {"A", "B", "C"});
    VividStyle* two = manager.library().add(
        std::make_unique<VividLightingStyle>(&scene, twoLights.get()), -2, -2);
    VividStyle* three = manager.library().add(
        std::make_unique<VividLightingStyle>(&scene, threeLights.get()), -2, -2);
    // Three scene lights: the two-light style has too few, and the three-light style matches one
    // to one.
    new LightX(&scene, "Key");
    new LightX(&scene, "Fill");
    new LightX(&scene, "Back");
    auto* styleTwo = dynamic_cast<VividLightingStyle*>(two);

    setSwatchDragItem(two);
    SwatchTile source{kLightingStyleTileKind, true, 0, 0, 0, two, false};
    // A drop outside any tile still returns true, but the following checks show the two-light
    // style was not applied.
    EXPECT_TRUE(manager.dropSwatch(source, nullptr));
    // Too few lights: nothing applied, and the style keeps its light names.
    EXPECT_STREQ("Sun", styleTwo->lightingScene()->lightAt(0)->name());
    EXPECT_EQ(3, scene.lightCount());
    EXPECT_FALSE(manager.applyStyle(styleTwo, &scene));

    auto* styleThree = dynamic_cast<VividLightingStyle*>(three);
    auto* a = dynamic_cast<LightX*>(styleThree->lightingScene()->lightAt(0));
    // Hiding the style's first light lets the test see that visibility carried over to the scene's
    // Key.
    a->setVisible(false);
    EXPECT_TRUE(manager.applyStyle(styleThree, &scene));
    // After applying, the style's lights take the scene's names, so A becomes Key.
    EXPECT_STREQ("Key", styleThree->lightingScene()->lightAt(0)->name());
    EXPECT_EQ(3, scene.lightCount());
    EXPECT_FALSE(scene.findLight("Key")->isVisible(false));
}

TEST_F(SwatchManagers, MaterialsMoveBetweenBinAndDocks) {
    VividMaterialManager materials;
    auto* oak = new MaterialX(&scene, "Oak");
    VividStyle* oakStyle =
        materials.library().add(std::make_unique<VividMaterialStyle>(&scene, oak, 1), -2, -2);
    setSwatchDragItem(oakStyle);
    // Dropping on the command kFirstDockCommand + 1 targets docks[1]. The test expects a copy
    // named Oak.1, both in the dock and as a scene material, and paletteDockStyle(1) must report
    // the same style.
    SwatchTile bin{kMaterialTileKind, true, 0, 0, kMaterialBinFirstCommand, oakStyle, false};
    SwatchTile dock{kMaterialTileKind, false, -1, -1, kFirstDockCommand + 1, nullptr, false};
    ASSERT_TRUE(materials.dropSwatch(bin, &dock));
    ASSERT_NE(nullptr, ui.docks[1]);
    EXPECT_STREQ("Oak.1", ui.docks[1]->name());
    EXPECT_NE(nullptr, scene.findMaterial("Oak.1"));
    EXPECT_EQ(ui.docks[1], paletteDockStyle(1));

    // The dock's material back onto an empty bin tile: its name is in the
    // bin, so the user is asked first.
    auto* dockStyle = dynamic_cast<VividMaterialStyle*>(ui.docks[1]);
    // Renaming the dock style renames its scene material, so "Pine" can be looked up in the scene
    // next.
    ASSERT_TRUE(dockStyle->rename("Pine"));
    auto* pine = dynamic_cast<MaterialX*>(scene.findMaterial("Pine"));
    ASSERT_NE(nullptr, pine);
    VividStyle* pineInBin =
        materials.library().add(std::make_unique<VividMaterialStyle>(&scene, pine, 1), -2, -2);
    ASSERT_EQ("0,1", cellOf(pineInBin));
    setSwatchDragItem(dockStyle);
    SwatchTile fromDock{kMaterialTileKind, false, -1, -1, kFirstDockCommand + 1, dockStyle, false};
    // Column 0, row 2 is free: Oak was never placed in the bin, and the Pine swatch added above
    // took 0,1.
    SwatchTile empty{kMaterialTileKind, true, 0, 2, kMaterialBinFirstCommand + 2, nullptr, false};
    // Accepting the copy prompt places a copy, Pine.1, at 0,2, and the dock switches to that copy.
    ui.yes = true;
    ASSERT_TRUE(materials.dropSwatch(fromDock, &empty));
    ASSERT_EQ(1u, ui.questions.size());
    EXPECT_EQ(
        "\rA swatch of this material (Pine) is already in the bin.  Would you like to make "
        "a copy?",
        ui.questions[0]);
    VividStyle* placed = materials.library().entryAt(0, 2);
    ASSERT_NE(nullptr, placed);
    EXPECT_STREQ("Pine.1", placed->name());
    EXPECT_EQ(placed, ui.docks[1]);
}

TEST_F(SwatchManagers, AMaterialDroppedOnAnObjectGoesToThePartUnderThePointer) {
    auto* oak = new MaterialX(&scene, "Oak");
    VividMaterialStyle style(&scene, oak, 1);
    auto* cube = new ObjectP(&scene, "Cube");
    ui.picked = cube;
    // The fake picker ignores the rectangle and the 640 by 480 size, so only the preset Cube
    // decides the target.
    const int rect[4] = {10, 10, 20, 20};
    // With the selection flag false, the drop goes to the picked Cube, part 2, as a new material
    // copy Oak.1 that is marked to be written.
    dropMaterialSwatch(nullptr, &style, rect, 640, 480, false, nullptr);
    ASSERT_EQ(1u, ui.calls.size());
    EXPECT_EQ("object Cube 2 Oak.1", ui.calls[0]);
    ASSERT_NE(nullptr, scene.findMaterial("Oak.1"));
    EXPECT_TRUE(scene.findMaterial("Oak.1")->alwaysWrite());

    scene.select(cube, 0);
    // With the flag true and Cube selected, the call goes to the selection with Oak itself, not a
    // copy.
    dropMaterialSwatch(nullptr, &style, rect, 640, 480, true, nullptr);
    ASSERT_EQ(2u, ui.calls.size());
    EXPECT_EQ("selection 2 Oak", ui.calls[1]);
}

TEST_F(SwatchManagers, SwatchFilesAndTheIndexHoldThePlacedSwatchesOnly) {
    VividMaterialManager materials;
    auto* oak = new MaterialX(&scene, "Oak");
    oak->setBaseColor(ColorRGBA(0.25, 0.5, 0.75, 1));
    auto* pine = new MaterialX(&scene, "Pine");
    VividStyle* oakStyle =
        materials.library().add(std::make_unique<VividMaterialStyle>(&scene, oak, 1), -2, -2);
    // Pine is given no cell, unlike Oak, so the test expects the index and the written files to
    // cover Oak only.
    materials.library().add(std::make_unique<VividMaterialStyle>(&scene, pine, 1), -1, -1);
    oakStyle->setThumbnail(std::make_unique<Thumbnail>(50, 50));
    // The switch is turned back off right after the write, so no later test inherits it.
    setHexThumbnails(true);
    ASSERT_EQ(0, writeSwatchIndex(SwatchKind::Material, materials.library(), nullptr, false));
    setHexThumbnails(false);
    EXPECT_EQ("Oak\n", kindFile(SwatchKind::Material, "_Material Swatches.idx"));
    std::string text = kindFile(SwatchKind::Material, "Oak.qvm");
    EXPECT_NE(std::string::npos, text.find("JPEGBinaryThumbnail"));
    EXPECT_NE(std::string::npos, text.find("begin SceneX"));
    EXPECT_EQ("", kindFile(SwatchKind::Material, "Pine.qvm"));

    SceneX scratch("scratch");
    VividMaterialStyle record(&scratch);
    PathName path;
    ASSERT_TRUE(swatchFilePath(SwatchKind::Material, "Oak", path));
    // Reading into a scratch scene recreates the material Oak with its base colour and the
    // 50-pixel-wide thumbnail.
    ASSERT_EQ(0, readSwatchFile(path.c_str(), record));
    auto* read = dynamic_cast<MaterialX*>(scratch.findMaterial("Oak"));
    ASSERT_NE(nullptr, read);
    EXPECT_FLOAT_EQ(0.5f, read->getBaseColor().g);
    ASSERT_NE(nullptr, record.thumbnail(-1, -1));
    EXPECT_EQ(50, record.thumbnail(-1, -1)->width());

    // Names that would leave the kind folder are refused.
    EXPECT_FALSE(swatchFilePath(SwatchKind::Material, "../Oak", path));
    EXPECT_FALSE(swatchFilePath(SwatchKind::Material, "..", path));
    // A name with a slash is refused with -1, while a plain new name renames the file, so Elm.qvm
    // then has content.
    EXPECT_EQ(-1, renameSwatchFile(SwatchKind::Material, "Oak", "a/b"));
    EXPECT_EQ(0, renameSwatchFile(SwatchKind::Material, "Oak", "Elm"));
    EXPECT_NE("", kindFile(SwatchKind::Material, "Elm.qvm"));
}

TEST_F(SwatchManagers, ALightingStyleFileKeepsItsDescriptionAndLights) {
    auto lights = sceneWithLights("lights", {"Key", "Fill"});
    VividLightingStyle style(&scene, lights.get());
    style.setDescription("a \"warm\" set-up");
    ASSERT_TRUE(style.rename("Warm"));
    ASSERT_EQ(0, writeSwatchFile(SwatchKind::LightingStyle, style));

    SceneX scratch("scratch");
    VividLightingStyle read(&scratch);
    PathName path;
    ASSERT_TRUE(swatchFilePath(SwatchKind::LightingStyle, "Warm", path));
    ASSERT_EQ(0, readSwatchFile(path.c_str(), read));
    EXPECT_EQ("a \"warm\" set-up", read.description());
    ASSERT_NE(nullptr, read.lightingScene());
    EXPECT_EQ(2, read.lightingScene()->lightCount());
    EXPECT_STREQ("Warm", read.name());

    // A lighting style with no lights writes no file and returns -1.
    VividLightingStyle empty(&scene);
    EXPECT_EQ(-1, writeSwatchFile(SwatchKind::LightingStyle, empty));
}

TEST_F(SwatchManagers, RenamingASwatchRefusesATakenName) {
    auto* oak = new MaterialX(&scene, "Oak");
    new MaterialX(&scene, "Pine");
    VividMaterialStyle style(&scene, oak, 1);
    // Pine is already a material in the scene, so the rename fails and the name stays Oak.
    EXPECT_FALSE(style.rename("Pine"));
    EXPECT_STREQ("Oak", style.name());
    // A successful rename renames the underlying material and marks it to be written.
    EXPECT_TRUE(style.rename("Elm"));
    EXPECT_STREQ("Elm", oak->name());
    EXPECT_TRUE(oak->alwaysWrite());
}

TEST_F(SwatchManagers, CopiesAndInsertionAtTheFront) {
    VividLightManager lights;
    addLights(lights, 2);
    StyleLibrary& lib = lights.library();
    // With placement on, the copy gets a new name and the next free cell: L0 is at 0,0 and L1 at
    // 0,1, so the copy goes to 0,2.
    VividStyle* copy = lib.addLightCopy(lib.entry(0), true);
    ASSERT_NE(nullptr, copy);
    EXPECT_STRNE("L0", copy->name());
    EXPECT_EQ("0,2", cellOf(copy));
    VividStyle* hidden = lib.addLightCopy(lib.entry(0), false);
    EXPECT_EQ("-1,-1", cellOf(hidden));
    // A material copy of a light swatch returns null.
    EXPECT_EQ(nullptr, lib.addMaterialCopy(lib.entry(0), true));

    auto* fresh = new LightX(ui.bin.get(), "Front");
    // Front takes 0,0, and L0 and L1 each move down one row.
    lib.insertAtFront(std::make_unique<VividLightStyle>(ui.bin.get(), fresh, 1));
    EXPECT_STREQ("Front", lib.entry(0)->name());
    EXPECT_EQ("0,0", cellOf(lib.entry(0)));
    EXPECT_EQ("0,1", cellOf(lib.findByName("L0")));
    EXPECT_EQ("0,2", cellOf(lib.findByName("L1")));
}

}  // namespace

TEST_F(SwatchManagers, ALibraryFileErrorNamesItsLine) {
    // A block of a class no one knows, on line 3: reading stops there and
    // the alert says so.
    std::string path = home_ / "bad.qvm";
    writeTestFile(path, "# a swatch\n\nbegin NoSuchClass\nend NoSuchClass\n");
    SceneX scratch("scratch");
    VividMaterialStyle record(&scratch);
    EXPECT_EQ(-1, readSwatchFile(path.c_str(), record));
    // SetUp reset the hooks, so the last alert is the one from this read.
    auto calls = defaultUiHooks().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(std::string::npos, calls.back().text.find("<<begin>>")) << calls.back().text;
    EXPECT_NE(std::string::npos, calls.back().text.find(", line 3.")) << calls.back().text;
}
