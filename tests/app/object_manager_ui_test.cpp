// The object manager's windows in the program: the application gives its
// object manager the toolkit's question and file dialogs.
#include <memory>
#include <string>

#include "app_fixture.h"
#include "core/file_dialogs.h"
#include "document/object_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "toolkit/dialog_hook.h"

namespace {

TEST_F(AppTest, ObjectManagerAsksItsQuestionWithTheQuestionDialog) {
    SceneX& scene = *app->sceneManager->currentScene();
    new MaterialX(&scene, "Red");
    new MaterialX(&scene, "Blue");
    ObjectP* a = createCubePrimitive(&scene, "A", 10, 10, 10);
    ObjectP* b = createCubePrimitive(&scene, "B", 10, 10, 10);
    a->setMaterial(2, "Red", true);
    b->setMaterial(2, "Blue", true);
    scene.select(a, 1);
    scene.addToSelection(b, 1, false, false);

    struct Case {
        int button;
        bool applied;
    };
    for (const Case& c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
        SCOPED_TRACE(c.button);
        std::string question;
        DialogHook hook([&](HWND dialog) {
            question = windowText(GetDlgItem(dialog, 11));
            pressButton(dialog, c.button);
        });
        EXPECT_EQ(c.applied, app->objectManager->applyMaterialToSelection(2, "Red", false, true));
        EXPECT_EQ("\rReplace the material in dock number 3 for all selected objects?", question);
    }
}

TEST_F(AppTest, ObjectManagerOpensIllustratorFilesThroughTheFileDialogs) {
    // The recording dialogs stand in for the system's.
    installFileDialogs(nullptr);
    RecordingFileDialogs& dialogs = defaultFileDialogs();
    dialogs.reset();
    EXPECT_EQ(209, app->objectManager->openIllustratorFile(true, false));
    ASSERT_EQ(1u, dialogs.requests().size());
    const FileDialogRequest& request = dialogs.requests()[0];
    EXPECT_EQ(FileDialogKind::Illustrator, request.kind);
    EXPECT_EQ(std::optional<std::string>("\rSelect an Illustrator format vector file."),
              request.title);
    EXPECT_TRUE(request.illustrator.layerCycleAllowed);
    EXPECT_TRUE(request.illustrator.openAsLayers);
    EXPECT_FALSE(request.illustrator.optionsDisabled);
    dialogs.reset();
}

TEST_F(AppTest, ObjectManagerMarksTheSwatchOfAStyleItChanged) {
    VividObjectStyleManager& swatches = *app->objectStyleManager;
    StyleLibrary& library = swatches.library();
    auto* entry = static_cast<VividObjectStyle*>(
        library.add(std::make_unique<VividObjectStyle>(swatches.scene()), -1, -1));
    ASSERT_FALSE(entry->needsUpdate());

    SceneX& scene = *app->sceneManager->currentScene();
    auto* style = new ObjectXStyle(&scene, entry->name(), 15u);
    auto* object = new ObjectX(&scene, "Letter");
    object->setStyleByName(style->name());
    scene.select(object, 1);
    app->objectManager->refreshSelection(false);
    app->objectManager->resetMaterialsOfSelection();
    EXPECT_TRUE(entry->needsUpdate());
    library.remove(entry);
}

}  // namespace
