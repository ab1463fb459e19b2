// The object commands in the program, chosen as a user does: the start-up
// choice of a vector object makes one, Edit > Copy and Edit > Paste picked
// from the menu bar with the mouse copy and paste it, and Object > Convert To
// Lathe Object converts it once the question's Yes is clicked. A picture of
// the question over the frame window is kept as artefacts/convert_question.bmp.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/model/anim_element_cache.h"
#include "animation/track_manager/track_manager.h"
#include "app/app_services.h"
#include "app/menu_commands.h"
#include "app_fixture.h"
#include "document/object_manager.h"
#include "document/text_manager.h"
#include "extrusion/objectx/object_x.h"
#include "menu_bar_input.h"
#include "scene/model/scene_x.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/screen_capture.h"
#include "ui/output/startup_dialog.h"
#include "ui/panels/frame_window.h"

namespace {

HWND shownQuestion = nullptr;
HWND questionFrame = nullptr;
bool pictured = false;

// Takes a picture of the question over the frame window and clicks Yes.
void CALLBACK pictureAndAnswerQuestion(HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    if (!IsWindow(shownQuestion)) return;
    RedrawWindow(questionFrame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RedrawWindow(shownQuestion, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT area;
    GetWindowRect(questionFrame, &area);
    RECT box;
    GetWindowRect(shownQuestion, &box);
    UnionRect(&area, &area, &box);
    if (std::unique_ptr<qvPicture> shot = captureScreen(area))
        pictured = writeBmp(*shot, "convert_question.bmp");
    RECT yes;
    GetWindowRect(GetDlgItem(shownQuestion, IDOK), &yes);
    clickScreenAt(centreOf(yes));
}

std::vector<ObjectX*> extrudedObjects(SceneX& scene) {
    std::vector<ObjectX*> out;
    for (int i = 0; i < scene.objectCount(); ++i)
        if (auto* x = dynamic_cast<ObjectX*>(scene.objectAt(i))) out.push_back(x);
    return out;
}

TEST_F(AppTest, CopyPasteAndConvertOfAVectorObjectFromTheMenus) {
    ASSERT_EQ(0, app->applyStartupChoice(kStartupCreateVectorObject, -1, false));
    SceneX& scene = *app->sceneManager->currentScene();
    std::vector<ObjectX*> made = extrudedObjects(scene);
    ASSERT_EQ(1u, made.size());
    EXPECT_STREQ("Vector Object.1", made[0]->name());
    // The set-up window works on the document, as the program's run sets it.
    VividFrameWindow* setUp = app->frameManager->frameWindow();
    setUp->setDocument(app->objectScrap, app->objectManager, app->sceneManager);
    setUp->show();
    ShowWindow(app->frameWindow, SW_SHOW);
    UpdateWindow(app->frameWindow);

    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Copy));
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Paste));
    std::vector<ObjectX*> after = extrudedObjects(scene);
    ASSERT_EQ(2u, after.size());
    EXPECT_STRNE(after[0]->name(), after[1]->name());
    // The pasted object is the selection. The Object List puts the scene's
    // objects in its rows' order, so the copy is told by its address.
    ASSERT_NE(nullptr, app->objectManager->currentObject());
    ObjectX* original = made[0];
    ObjectX* pasted = after[0] == original ? after[1] : after[0];
    EXPECT_EQ(pasted, app->objectManager->currentObject());

    std::string question;
    pictured = false;
    DialogHook hook([&](HWND dialog) {
        question = windowText(GetDlgItem(dialog, 11));
        shownQuestion = dialog;
        questionFrame = app->frameWindow;
        // Pictured and answered once it is on the display.
        SetTimer(nullptr, 0, 200, pictureAndAnswerQuestion);
    });
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Object", MenuCommand::ConvertToLatheObject));
    EXPECT_EQ(
        "\rConverting to a different object type may cause the loss of some of your settings "
        "for the selected objects.\r\rContinue?",
        question);
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(pasted->usesLongExtrusion());
    // Within one project the paste shares the original's style: the
    // conversion gives the pasted object a style of its own and leaves the
    // original a vector object.
    EXPECT_NE(original->style(), pasted->style());
    EXPECT_FALSE(original->usesLongExtrusion());
    EXPECT_NE(nullptr, scene.findProfile("Bevel, Medium"));
}

// The key at the current frame of the one extruded object of after that
// before does not hold.
AnimElementCache* keyOfNew(VividTrackManager& tracks, const std::vector<ObjectX*>& before,
                           const std::vector<ObjectX*>& after) {
    for (ObjectX* x : after)
        if (std::find(before.begin(), before.end(), x) == before.end())
            return tracks.elementCacheAtCurrentFrame(x);
    return nullptr;
}

// Edit > Duplicate gives the copy's key the original's placements, its
// start moved by the duplication offset (a drawn object: origin by x and
// y); a paste whose original is gone, or at a frame without keys, keeps
// the pasted objects' own placements.
TEST_F(AppTest, DuplicateGivesTheCopysKeyTheOriginalsPlacementsMovedByTheOffset) {
    ASSERT_EQ(0, app->applyStartupChoice(kStartupCreateVectorObject, -1, false));
    SceneX& scene = *app->sceneManager->currentScene();
    VividTrackManager& tracks = *app->trackManager;
    std::vector<ObjectX*> made = extrudedObjects(scene);
    ASSERT_EQ(1u, made.size());
    ObjectX* original = made[0];
    AnimElementCache* key = tracks.elementCacheAtCurrentFrame(original);
    ASSERT_NE(nullptr, key);
    Transform start = key->start();
    start.setOrigin(Vector3D(3, 4, 5));
    start.setTranslate(Vector3D(-7, 8, 9));
    key->setStart(start);
    Transform tweak = key->tweak();
    tweak.setRotate(Vector3D(0, 0, 30));
    key->setTweak(tweak);
    app->prefs->duplicationOffset[0] = 50;
    app->prefs->duplicationOffset[1] = -50;
    app->prefs->duplicationOffset[2] = 6;
    VividFrameWindow* setUp = app->frameManager->frameWindow();
    setUp->setDocument(app->objectScrap, app->objectManager, app->sceneManager);
    setUp->show();
    ShowWindow(app->frameWindow, SW_SHOW);
    UpdateWindow(app->frameWindow);

    scene.clearSelection(true);
    scene.addToSelection(original, 0, true, true);
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Duplicate));
    std::vector<ObjectX*> after = extrudedObjects(scene);
    ASSERT_EQ(2u, after.size());
    AnimElementCache* copied = keyOfNew(tracks, made, after);
    ASSERT_NE(nullptr, copied);
    struct Expect {
        const char* what;
        Vector3D expected, actual;
    };
    const Expect checks[] = {
        {"origin", Vector3D(53, -46, 5), copied->start().origin()},
        {"translation", Vector3D(-7, 8, 15), copied->start().translate()},
        {"tweak", Vector3D(0, 0, 30), copied->tweak().rotate()},
    };
    for (const Expect& c : checks) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.expected.x, c.actual.x, 1e-9);
        EXPECT_NEAR(c.expected.y, c.actual.y, 1e-9);
        EXPECT_NEAR(c.expected.z, c.actual.z, 1e-9);
    }

    // Cut and Paste: the original is gone, the pasted object keeps the key
    // its own placement gave it.
    scene.clearSelection(true);
    scene.addToSelection(original, 0, true, true);
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Cut));
    std::vector<ObjectX*> cut = extrudedObjects(scene);
    ASSERT_EQ(1u, cut.size());
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Paste));
    std::vector<ObjectX*> pasted = extrudedObjects(scene);
    ASSERT_EQ(2u, pasted.size());
    AnimElementCache* own = keyOfNew(tracks, cut, pasted);
    ASSERT_NE(nullptr, own);
    EXPECT_NEAR(0, own->tweak().rotate().z, 1e-9);

    // At a frame that no segment holds there is no key to take the
    // placement: the duplicate is made all the same.
    tracks.setCurrentFrameValue(100000);
    scene.clearSelection(true);
    scene.addToSelection(pasted[0], 0, true, true);
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Duplicate));
    EXPECT_EQ(3u, extrudedObjects(scene).size());
    tracks.setCurrentFrameValue(0);
}

RECT textDialogBox = {};
bool textDialogSeen = false;

BOOL CALLBACK closeTextDialog(HWND window, LPARAM) {
    if (IsWindowVisible(window) && windowText(window) == "3D Text") {
        GetWindowRect(window, &textDialogBox);
        if (!textDialogSeen) {
            textDialogSeen = true;
            UpdateWindow(window);
            if (std::unique_ptr<qvPicture> shot = captureScreen(textDialogBox))
                writeBmp(*shot, "text_dialog.bmp");
        }
        PostMessageA(window, WM_CLOSE, 0, 0);
    }
    return TRUE;
}

// Closes the 3D Text dialog once it is on screen.
void CALLBACK closeTextDialogSoon(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), closeTextDialog, 0);
}

TEST_F(AppTest, TheTextDialogOpensAtLeast970PixelsWideAndWithinTheScreen) {
    app->textManager->setTextDialogPos(20, 20);
    app->textManager->setTextDialogSize(300, 5000);
    textDialogSeen = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, closeTextDialogSoon);
    EXPECT_EQ(0, app->objectManager->create3DText());
    KillTimer(nullptr, timer);
    ASSERT_TRUE(textDialogSeen);
    EXPECT_GE(textDialogBox.right - textDialogBox.left, 970);
    EXPECT_LE(textDialogBox.bottom - textDialogBox.top, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_FALSE(app->objectManager->textDialogOpen());
}

}  // namespace

namespace {

TEST_F(AppTest, TheInstalledFontsHoldTheDejaVuFacesWithTheirFiles) {
    // The program's own hooks, as its entry installs them.
    installUiHooks(&appUiHooks());
    VividTextManager::systemFonts().clear();
    std::vector<FontRecord> fonts = uiHooks().installedFonts();
    installUiHooks(nullptr);
    ASSERT_FALSE(fonts.empty());
    const FontRecord* sans = nullptr;
    const FontRecord* bold = nullptr;
    for (const FontRecord& f : fonts) {
        if (f.fullName == "DejaVu Sans") sans = &f;
        if (f.fullName == "DejaVu Sans Bold") bold = &f;
    }
    ASSERT_NE(nullptr, sans);
    ASSERT_NE(nullptr, bold);
    EXPECT_EQ("DejaVu Sans", sans->faceName);
    EXPECT_EQ(1, sans->kind);
    EXPECT_EQ(700, bold->weight);
    // Host paths of files that exist.
    for (const FontRecord* f : {sans, bold}) {
        EXPECT_EQ('/', f->filePath[0]) << f->filePath;
        FILE* file = fopen(f->filePath.c_str(), "rb");
        EXPECT_NE(nullptr, file) << f->filePath;
        if (file) fclose(file);
    }
    EXPECT_NE(std::string::npos, sans->filePath.find("DejaVuSans.ttf")) << sans->filePath;
}

}  // namespace
