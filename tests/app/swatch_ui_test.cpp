// The application's swatch interface: material swatches dropped on objects
// of a view, the swatch questions in the toolkit's question dialog, and the
// object-style swatches that follow the panels which change a style.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_swatch_ui.h"
#include "app_fixture.h"
#include "document/object_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "materials/material.h"
#include "materials/thumbnail.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/question_dialog.h"
#include "ui/editors/palette_panel.h"
#include "ui/editors/profile_panel.h"
#include "ui/panels/object_panel.h"
#include "ui/panels/object_style_panel.h"

namespace {

// Gives "" when the part has no material stack or the stack has no first material, so parts
// without material compare equal.
std::string materialIn(Object& object, int part) {
    MaterialStack* stack = object.materialStack(part, true);
    Material* material = stack != nullptr ? stack->firstMaterial() : nullptr;
    return material != nullptr ? material->name() : "";
}

// The material names of parts 0 to 5.
std::vector<std::string> materialsOf(Object& object) {
    // Only parts 0 to 5 are looked at; a change on any higher part goes unseen.
    std::vector<std::string> names;
    for (int part = 0; part < 6; ++part) names.push_back(materialIn(object, part));
    return names;
}

// Indexes after by before's size, so both must be the same length, as materialsOf's six always
// are. For example, before {"", "A"} and after {"", "Oak 2"} give {1}.
std::vector<int> changedParts(const std::vector<std::string>& before,
                              const std::vector<std::string>& after) {
    std::vector<int> parts;
    for (size_t part = 0; part < before.size(); ++part)
        if (before[part] != after[part]) parts.push_back(static_cast<int>(part));
    return parts;
}

bool startsWith(const std::string& text, const char* start) {
    // rfind from position 0 can only match at the start, so this is a prefix test; an empty start
    // is always true.
    return text.rfind(start, 0) == 0;
}

class SwatchUiTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        scene = app->sceneManager->currentScene();
        ASSERT_NE(nullptr, scene);
        // Two 10-unit cubes are placed, with Other moved 40 along x, so a drop at the view's
        // centre falls on Hit alone.
        hit = createCubePrimitive(scene, "Hit", 10, 10, 10);
        other = createCubePrimitive(scene, "Other", 10, 10, 10);
        other->transform().setTranslate(Vector3D(40, 0, 0));
        camera = new CameraX(scene, "Drop cam");
        camera->setDistance(100);
        // The view picks among the two cubes only, whatever the new scene
        // holds.
        candidates.append(hit);
        candidates.append(other);
        // The view picks only among the objects in candidates.
        view.filter = &candidates;
        // Oak and Pine live in a separate library scene, so a drop has to bring a copy of the
        // material into the current scene.
        oak = std::make_unique<VividMaterialStyle>(&library, new MaterialX(&library, "Oak"), 1);
        pine = std::make_unique<VividMaterialStyle>(&library, new MaterialX(&library, "Pine"), 1);
    }

    // Drops style on the centre of a 101 x 101 view.
    void drop(VividStyle& style) {
        // The centre of {20, 20, 80, 80} is pixel 50, the middle of a 101 by 101 view.
        const int rect[4] = {20, 20, 80, 80};
        dropMaterialSwatch(&view, &style, rect, 101, 101, false, camera);
    }

    SceneX* scene = nullptr;
    ObjectP* hit = nullptr;
    ObjectP* other = nullptr;
    CameraX* camera = nullptr;
    GrowArray<SceneMember*> candidates;
    ViewPickSettings view;
    SceneX library{"Library"};
    // Declared after library, these styles are destroyed before the scene that holds their
    // materials.
    std::unique_ptr<VividMaterialStyle> oak, pine;
};

}  // namespace

TEST_F(SwatchUiTest, AMaterialDroppedOnAnObjectReachesTheObjectManager) {
    ASSERT_NE(nullptr, dynamic_cast<AppSwatchUi*>(&swatchUi())) << "installed at start-up";

    const std::vector<std::string> hitBefore = materialsOf(*hit);
    const std::vector<std::string> otherBefore = materialsOf(*other);
    drop(*oak);
    const std::vector<std::string> hitAfter = materialsOf(*hit);
    std::vector<int> parts = changedParts(hitBefore, hitAfter);
    // Exactly one part may change: the part under the pointer.
    ASSERT_EQ(1u, parts.size()) << "only the part under the pointer";
    const int part = parts[0];
    // A copy of the swatch's material under a name free in the scene.
    const std::string given = hitAfter[part];
    EXPECT_TRUE(startsWith(given, "Oak")) << given;
    ASSERT_NE(nullptr, scene->findMaterial(given.c_str()));
    EXPECT_TRUE(scene->findMaterial(given.c_str())->alwaysWrite());
    EXPECT_EQ(otherBefore, materialsOf(*other));

    // The select call followed by the toggle leaves both cubes selected, although only Hit is
    // under the pointer.
    scene->select(hit, 0);
    scene->toggleSelection(other, 0);
    ASSERT_TRUE(scene->isSelected(hit) && scene->isSelected(other));
    drop(*pine);
    for (ObjectP* object : {hit, other}) {
        const std::vector<std::string> now = materialsOf(*object);
        const std::vector<std::string>& before = object == hit ? hitAfter : otherBefore;
        // Other changes in the same part as Hit, and only in that part.
        EXPECT_EQ(std::vector<int>{part}, changedParts(before, now)) << object->name();
        EXPECT_TRUE(startsWith(now[part], "Pine")) << "the matching part of every selected object";
    }

    // A drop beside both cubes changes nothing.
    const std::vector<std::string> hitNow = materialsOf(*hit);
    // This corner rectangle lies beside both cubes.
    const int beside[4] = {0, 0, 2, 2};
    dropMaterialSwatch(&view, oak.get(), beside, 101, 101, false, camera);
    EXPECT_EQ(hitNow, materialsOf(*hit));
}

TEST_F(SwatchUiTest, TheCopyQuestionIsAskedInTheQuestionDialog) {
    // A material of the current scene, in the bin and dragged from a dock.
    auto* walnut = new MaterialX(scene, "Walnut");
    // The same material is both the dragged swatch and the one already in the bin, which is what
    // raises the question.
    VividMaterialStyle dragged(scene, walnut, 1);
    VividMaterialManager materials;
    materials.library().add(std::make_unique<VividMaterialStyle>(scene, walnut, 1), 0, 0);
    // OK runs first, so the library already holds the copy when the Cancel pass asks again.
    for (int button : {IDOK, IDCANCEL}) {
        std::string question;
        std::vector<int> buttons;
        // The hook reads the message and the visible buttons before it presses the button for this
        // pass.
        DialogHook hook([&](HWND dialog) {
            question = windowText(GetDlgItem(dialog, kQuestionMessage));
            buttons = visibleButtons(dialog);
            pressButton(dialog, button);
        });
        // On No, the dragged style itself comes back.
        VividStyle* answer = materials.copyIfInBin(&dragged);
        EXPECT_EQ(
            "\rA swatch of this material (Walnut) is already in the bin.  Would you like to make "
            "a copy?",
            question);
        EXPECT_EQ(2u, buttons.size()) << "Yes and No";
        if (button == IDOK) {
            ASSERT_NE(&dragged, answer);
            EXPECT_NE(std::string("Walnut"), answer->name()) << "a copy under a new name";
            EXPECT_EQ(2, materials.library().count());
        } else {
            EXPECT_EQ(&dragged, answer);
        }
    }
}

TEST_F(SwatchUiTest, AStyleChangedByAnotherPanelRendersItsObjectStyleSwatchAgain) {
    // A vector object, selected, whose style has a swatch in the bin.
    ObjectX* vector = app->objectManager->createLatheOrVectorObject(false);
    ASSERT_NE(nullptr, vector);
    ASSERT_NE(nullptr, vector->style());
    VividObjectStyleManager* objectStyles = app->objectStyleManager;
    VividStyle* swatch = objectStyles->library().add(
        std::make_unique<VividObjectStyle>(scene, vector->style(), false, 1), -2, -2);
    VividStyle* gold = app->materialManager->addSwatch(new MaterialX(scene, "Gold"));
    ASSERT_NE(nullptr, gold);
    VividFrameManager* frames = app->frameManager;
    // Each cast gives null when a panel is missing or of another type; all four are checked
    // together next.
    auto* bin = dynamic_cast<VividObjectStylePanel*>(frames->panel(kPanelObjectStyleSwatches));
    auto* docks = dynamic_cast<VividPalettePanel*>(frames->panel(kPanelMaterialDocks));
    auto* splits = dynamic_cast<VividProfilePanel*>(frames->panel(kPanelMaterialSplits));
    auto* controls = dynamic_cast<VividObjectPanel*>(frames->panel(kPanelObjectControls));
    ASSERT_TRUE(bin && docks && splits && controls);
    // The library may hold swatches that earlier tests on this desktop saved.
    bin->updateControls(1);
    ASSERT_EQ(objectStyles->library().count(), bin->tileCount());
    splits->showStyle(vector->style());

    struct Change {
        const char* panel;
        std::function<void()> make;
    };
    // Each entry pairs a panel's label, used in the trace, with a change made through that panel.
    const Change changes[] = {
        {"Material Docks", [&] { docks->setDock(0, gold); }},
        {"Material Splits", [&] { splits->sendCommand(1, 0, kEventOther); }},
        {"Object Controls", [&] { controls->sendCommand(0, 0, kEventOther); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.panel);
        // A small picture in place of a render, and no swatch file yet.
        swatch->setThumbnail(std::make_unique<Thumbnail>(10, 10));
        app->sceneManager->deleteObjectStyleSwatchFile(swatch);
        ASSERT_FALSE(objectStyleSwatchExists(swatch->name()));
        change.make();
        Thumbnail* picture = swatch->thumbnail(-1, -1);
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(74, picture->width());
        EXPECT_EQ(83, picture->height());
        EXPECT_TRUE(objectStyleSwatchExists(swatch->name()));
    }
}

TEST_F(SwatchUiTest, AHeldSwatchPanelWaitsForTheHoldToEnd) {
    VividFrameManager* frames = app->frameManager;
    auto* bin = dynamic_cast<VividObjectStylePanel*>(frames->panel(kPanelObjectStyleSwatches));
    ASSERT_NE(nullptr, bin);
    ObjectX* vector = app->objectManager->createLatheOrVectorObject(false);
    ASSERT_NE(nullptr, vector);
    StyleLibrary& library = app->objectStyleManager->library();
    bin->updateControls(0);
    // The count is taken before the style is added, so a held refresh must leave exactly this
    // number.
    const int before = bin->tileCount();
    library.add(std::make_unique<VividObjectStyle>(scene, vector->style(), false, 1), -2, -2);

    // While updates are held, a refresh shows no new tile.
    frames->holdPanelUpdates(true);
    swatchUi().refresh(SwatchPanel::ObjectStyleBin);
    EXPECT_EQ(before, bin->tileCount());
    // Once the hold ends, the next refresh brings the bin level with the library.
    frames->holdPanelUpdates(false);
    swatchUi().refresh(SwatchPanel::ObjectStyleBin);
    EXPECT_EQ(library.count(), bin->tileCount());
}
