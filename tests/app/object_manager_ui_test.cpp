// The object manager's windows in the program: the application gives its
// object manager the toolkit's question and file dialogs.
#include <windows.h>
// The common dialogs need the Windows types first.
#include <commdlg.h>

#include <memory>
#include <string>

#include "app/app_services.h"
#include "app_fixture.h"
#include "core/file_dialogs.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/text_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "geometry/packed_obj_db.h"
#include "materials/material.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "text/text_char.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/screen_capture.h"
#include "ui/controls/text_layout.h"
#include "ui/output/startup_dialog.h"

namespace {

TEST_F(AppTest, TextObjectsArePlacedWithTheTextEditorsLayout) {
    SceneX& scene = *app->sceneManager->currentScene();
    // The installed fonts as the program lists them.
    installUiHooks(&appUiHooks());
    // Emptying the list first means the font menu build below fills it only with what it finds
    // now; the UI hooks are installed only around that build.
    VividTextManager::systemFonts().clear();
    app->textManager->buildFontMenu(nullptr, true);
    installUiHooks(nullptr);
    int found = 0;
    // found ends as the number of matches, and names collects every listed font so that a failure
    // shows what was found.
    VividTextManager::findSystemFont("DejaVu Sans", found);
    std::string names;
    for (const auto& record : VividTextManager::systemFonts()) names += record->fullName + "|";
    ASSERT_EQ(1, found) << "the installed fonts lack DejaVu Sans: " << names;
    TextAttr style;
    style.Name = "DejaVu Sans";
    style.Size = 40;
    auto* block = new TextBlock(&scene, "Words");
    block->addStyle(new TextAttr(style));
    // The \r breaks the line: "Ab cd" is the first line and "ef gh" the second, so index 6 ('e'
    // after A0 b1 space2 c3 d4 \r5) starts the second line.
    const char* text = "Ab cd\ref gh";
    // The cast keeps bytes above 127 from turning into negative character codes.
    for (const char* c = text; *c; ++c) block->appendChar(static_cast<unsigned char>(*c));
    block->setMaxWidth(120);
    // The layout the 3D Text dialog gives a copy of the block.
    SceneX scratch("Scratch");
    // The copy lives in its own scene, and drawTextBlock fills in the copy's positions as the
    // reference that the object manager's layout must match.
    TextBlock copy(&scratch, "Copy", *block);
    std::vector<TextLine> lines;
    drawTextBlock(copy, lines, 120, style, false, 0, 0, 0, 0, 0, nullptr);
    ASSERT_GE(lines.size(), 2u);
    // A nonzero offset for 'b' shows that the layout really ran, so the equality loop below cannot
    // pass on all-zero positions.
    ASSERT_GT(copy.charAt(1)->charPosX, 10.0);

    app->objectManager->rebuildTextObjects(block, false, true);
    for (int i = 0; i < block->charCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(copy.charAt(i)->charPosX, block->charAt(i)->charPosX);
        EXPECT_DOUBLE_EQ(copy.charAt(i)->charPosY, block->charAt(i)->charPosY);
    }
    // The characters' glyphs stand where the layout put them: letters of
    // one line apart by their layout distance, lines by their base lines.
    const TextChar* a = block->charAt(0);
    const TextChar* b = block->charAt(1);
    const TextChar* c = block->charAt(6);
    EXPECT_NEAR(b->charPosX - a->charPosX, b->profileOffset[0] - a->profileOffset[0], 1e-6);
    // The sign flips: for the same two lines, charPosY and the profile offset's y change in
    // opposite directions.
    EXPECT_NEAR(c->charPosY - a->charPosY, a->profileOffset[1] - c->profileOffset[1], 1e-6);
    // The font list is left empty for the tests that follow.
    VividTextManager::systemFonts().clear();
}

TEST_F(AppTest, ObjectManagerAsksItsQuestionWithTheQuestionDialog) {
    SceneX& scene = *app->sceneManager->currentScene();
    // Both materials must exist in the scene for the by-name setMaterial calls to resolve.
    new MaterialX(&scene, "Red");
    new MaterialX(&scene, "Blue");
    ObjectP* a = createCubePrimitive(&scene, "A", 10, 10, 10);
    ObjectP* b = createCubePrimitive(&scene, "B", 10, 10, 10);
    a->setMaterial(2, "Red", true);
    b->setMaterial(2, "Blue", true);
    // Both objects are selected so that the question speaks of all selected objects.
    scene.select(a, 1);
    scene.addToSelection(b, 1, false, false);

    struct Case {
        int button;
        bool applied;
    };
    // Cancel comes first and must report that nothing was applied; OK then asks the same question
    // and applies.
    for (const Case& c : {Case{IDCANCEL, false}, Case{IDOK, true}}) {
        SCOPED_TRACE(c.button);
        std::string question;
        // Each time a dialog opens, the hook reads the question from control 11 and then answers
        // with this round's button.
        DialogHook hook([&](HWND dialog) {
            question = windowText(GetDlgItem(dialog, 11));
            pressButton(dialog, c.button);
        });
        EXPECT_EQ(c.applied, app->objectManager->applyMaterialToSelection(2, "Red", false, true));
        // The dock passed as 2 is shown to the user as number 3.
        EXPECT_EQ("\rReplace the material in dock number 3 for all selected objects?", question);
    }
}

TEST_F(AppTest, ObjectManagerOpensIllustratorFilesThroughTheFileDialogs) {
    // The recording dialogs stand in for the system's.
    installFileDialogs(nullptr);
    RecordingFileDialogs& dialogs = defaultFileDialogs();
    // Clearing earlier requests makes the count of one below exact.
    dialogs.reset();
    EXPECT_EQ(209, app->objectManager->openIllustratorFile(0, true));
    ASSERT_EQ(1u, dialogs.requests().size());
    const FileDialogRequest& request = dialogs.requests()[0];
    EXPECT_EQ(FileDialogKind::Illustrator, request.kind);
    EXPECT_EQ(std::optional<std::string>("\rSelect an Illustrator format vector file."),
              request.title);
    EXPECT_TRUE(request.illustrator.layerCycleAllowed);
    EXPECT_TRUE(request.illustrator.openAsLayers);
    EXPECT_FALSE(request.illustrator.optionsDisabled);
    // No recorded request is left for later tests.
    dialogs.reset();
}

TEST_F(AppTest, ObjectManagerMarksTheSwatchOfAStyleItChanged) {
    VividObjectStyleManager& swatches = *app->objectStyleManager;
    StyleLibrary& library = swatches.library();
    auto* entry = static_cast<VividObjectStyle*>(
        library.add(std::make_unique<VividObjectStyle>(swatches.scene()), -1, -1));
    // A fresh entry starts unflagged, so the flag checked below can only come from the manager.
    ASSERT_FALSE(entry->needsUpdate());

    SceneX& scene = *app->sceneManager->currentScene();
    // The object style takes the library entry's name, which is what ties the object to that
    // swatch.
    auto* style = new ObjectXStyle(&scene, entry->name(), 15u);
    auto* object = new ObjectX(&scene, "Letter");
    object->setStyleByName(style->name());
    scene.select(object, 1);
    // The refresh comes before the reset, so the manager works on the object selected just above.
    app->objectManager->refreshSelection(false);
    app->objectManager->resetMaterialsOfSelection();
    EXPECT_TRUE(entry->needsUpdate());
    library.remove(entry);
}

TEST_F(AppTest, StartupImportReadsTheModelChosenInTheModelDialog) {
    // A model of the assimp test models, chosen in the system's Open dialog.
    const char kModel[] = "/usr/share/assimp/models/OBJ/box.obj";
    // This is kModel as a path on the Z: drive, as a user would type it into the dialog.
    const char kTyped[] = "Z:\\usr\\share\\assimp\\models\\OBJ\\box.obj";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(kTyped)) << "assimp-testmodels";
    // The real toolkit dialogs replace the recording ones for this test.
    installFileDialogs(&toolkitFileDialogs());
    app->objectManager->transfer.importScale = 1.0f;
    app->objectManager->transfer.importMoveToCenter = 1;
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    // Dropping the drive letter and colon, then turning backslashes into slashes, gives a
    // Unix-style path; for example, "Z:\t\b" becomes "/t/b/startup_import_dialog.bmp".
    std::string picture = std::string(folder).substr(2) + "\\startup_import_dialog.bmp";
    for (char& c : picture) {
        if (c == '\\') c = '/';
    }
    Later later;
    std::string scaleText;
    bool pictureKept = false;
    DialogHook hook([&](HWND dialog) {
        later.run([&, dialog] {
            // The model dialog: its own template below the system's controls.
            HWND child = FindWindowExA(dialog, nullptr, "#32770", nullptr);
            scaleText = windowText(GetDlgItem(child, kScaleEdit));
            // UPDATENOW paints the dialog and all its children before the capture.
            RedrawWindow(dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            std::unique_ptr<qvPicture> shot = captureWindow(dialog);
            pictureKept = shot && writeBmp(*shot, picture);
            // The typed path is put into the dialog's control before OK is pressed.
            SendMessageA(dialog, CDM_SETCONTROLTEXT, 1148, reinterpret_cast<LPARAM>(kTyped));
            pressButton(dialog, IDOK);
        });
    });
    int result = app->applyStartupChoice(kStartupImportModel, 0, false);
    // The default dialogs are restored before any assertion can end the test early.
    installFileDialogs(nullptr);
    EXPECT_EQ(0, result);
    // An importScale of 1.0 shows in the dialog as "100.000".
    EXPECT_EQ("100.000", scaleText);
    EXPECT_TRUE(pictureKept);
    SceneX& scene = *app->sceneManager->currentScene();
    auto* box = dynamic_cast<ObjectP*>(scene.findObject("OBJ default"));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(6, box->customMesh().elementCount());
    // The object keeps the Unix path, not the Z: form that was typed.
    EXPECT_STREQ(kModel, box->fileName().c_str());
    EXPECT_TRUE(scene.isSelected(box));
}

}  // namespace
