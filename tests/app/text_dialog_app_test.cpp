// The 3D Text dialog as a user meets it: Ctrl+T opens it over the set-up
// window, the user picks a font in the font pane by typing its first
// letters, sets the size, types a word and presses OK; the word then stands
// in the scene as bevelled character objects with geometry.
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "animation/track_manager/track_manager.h"
#include "app/app_services.h"
#include "app_fixture.h"
#include "document/object_manager.h"
#include "document/text_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "gl/gl_texture_cache_platform.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "text/text_block.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/message_loop.h"
#include "toolkit/question_dialog.h"
#include "toolkit/screen_capture.h"
#include "toolkit/value_prompts.h"
#include "ui/controls/text_edit.h"
#include "ui/editors/font_pane.h"
#include "ui/editors/text_dialog.h"
#include "ui/panels/object_editor_panel.h"
#include "ui/panels/object_list_panel.h"
#include "ui/views/scene_view_vector.h"

namespace {

// What the user does in the dialog, once it is on screen.
struct Script {
    bool pickFont = true;
    const char* size = "100";
    const char* text = "Solid";
    bool clearText = false;
    // The typed text is selected and aligned left.
    bool alignLeft = false;
    const char* picture = nullptr;
    // The buttons pressed at the end, in order: OK or Cancel.
    std::vector<int> buttons = {VividTextDialog::kOk};
    // Done in the dialog after the text is typed, before the buttons.
    std::function<void(VividTextDialog*)> then;
    bool ran = false;
    std::string chosenFont;
};
Script script;

BOOL CALLBACK findTextDialog(HWND window, LPARAM data) {
    if (!IsWindowVisible(window)) return TRUE;
    if (auto* d = dynamic_cast<VividTextDialog*>(windowOfHandle(window))) {
        *reinterpret_cast<VividTextDialog**>(data) = d;
        return FALSE;
    }
    return TRUE;
}

VividTextDialog* shownTextDialog() {
    VividTextDialog* found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findTextDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

void typeText(const char* text) {
    for (const char* c = text; *c != 0; ++c) {
        const bool upper = *c >= 'A' && *c <= 'Z';
        if (upper) holdKey(VK_SHIFT);
        tapKey(static_cast<WORD>(upper ? *c : (*c >= 'a' && *c <= 'z' ? *c - 32 : *c)));
        if (upper) releaseKey(VK_SHIFT);
    }
}

// Runs the queue until the script has run in the dialog and the dialog
// has closed again.
void runUntilTheDialogClosed(QuorvaneApp* app, bool frameAccelerators) {
    const DWORD start = GetTickCount();
    while (!(script.ran && !app->objectManager->textDialogOpen()) &&
           GetTickCount() - start < 60000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (frameAccelerators && translateFrameAccelerators(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

void CALLBACK runScript(HWND, UINT, UINT_PTR timer, DWORD) {
    VividTextDialog* dialog = shownTextDialog();
    if (dialog == nullptr || script.ran) return;
    KillTimer(nullptr, timer);
    script.ran = true;
    UpdateWindow(dialog->getHwnd());
    drainQueue();
    if (script.pickFont) {
        // The pane takes the focus with a click on its family column, and
        // the first letters of a face select it.
        clickAt(dialog->fontPane()->getHwnd(), 300, 10);
        typeText("dej");
        script.chosenFont = dialog->fontPane()->currentName();
    }
    qvEditField* size = dialog->field(VividTextDialog::kSize);
    clickAt(size->getHwnd(), 10, 8);
    holdKey(VK_CONTROL);
    tapKey('A');
    releaseKey(VK_CONTROL);
    typeText(script.size);
    tapKey(VK_RETURN);
    clickAt(dialog->textEdit()->getHwnd(), 40, 30);
    if (script.clearText) {
        holdKey(VK_CONTROL);
        tapKey('A');
        releaseKey(VK_CONTROL);
        tapKey(VK_DELETE);
    }
    typeText(script.text);
    if (script.alignLeft) {
        holdKey(VK_CONTROL);
        tapKey('A');
        releaseKey(VK_CONTROL);
        // "Align Left" stands 42 pixels right of the font pane, 24 down.
        RECT pane;
        GetClientRect(dialog->fontPane()->getHwnd(), &pane);
        clickAt(dialog->getHwnd(), pane.right + 42 + 12, 24 + 6);
    }
    idlePass();
    if (script.then) script.then(dialog);
    if (script.picture != nullptr) {
        RECT box;
        GetWindowRect(dialog->getHwnd(), &box);
        dialog->textEdit()->requestRedraw();
        redrawAllMarked();
        RedrawWindow(dialog->getHwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (std::unique_ptr<qvPicture> shot = captureScreen(box)) writeBmp(*shot, script.picture);
    }
    qvRect client;
    dialog->getClientRect(client);
    for (int button : script.buttons)
        clickAt(dialog->getHwnd(), client.getWidth() - 45,
                button == VividTextDialog::kOk ? 15 : 40);
}

// Presses Ctrl+T in the frame window and runs the queue, with the frame's
// accelerators, until the dialog it opens has closed again. The program's
// own hooks list the installed fonts, as its entry installs them.
void pressCtrlT(QuorvaneApp* app) {
    installUiHooks(&appUiHooks());
    VividTextManager::systemFonts().clear();
    app->textManager->menuFonts().clear();
    ShowWindow(app->frameWindow, SW_SHOW);
    SetForegroundWindow(app->frameWindow);
    SetFocus(app->frameWindow);
    drainQueue();
    UINT_PTR timer = SetTimer(nullptr, 0, 100, runScript);
    sendKey(VK_CONTROL, false);
    sendKey('T', false);
    sendKey('T', true);
    sendKey(VK_CONTROL, true);
    runUntilTheDialogClosed(app, true);
    KillTimer(nullptr, timer);
    installUiHooks(nullptr);
}

std::vector<ObjectX*> characterObjects(SceneX& scene) {
    std::vector<ObjectX*> out;
    for (int i = 0; i < scene.objectCount(); ++i)
        if (auto* x = dynamic_cast<ObjectX*>(scene.objectAt(i))) out.push_back(x);
    return out;
}

void expectSolidWithGeometry(SceneX& scene, const char* fontName) {
    std::vector<ObjectX*> chars = characterObjects(scene);
    ASSERT_EQ(5u, chars.size());
    for (ObjectX* c : chars) {
        SCOPED_TRACE(c->name());
        const Box3D box = c->bounds();
        EXPECT_GT(box.maxX - box.minX, 1.0);
        EXPECT_GT(box.maxY - box.minY, 1.0);
        EXPECT_GT(box.maxZ - box.minZ, 0.0);
    }
    // The object block (its editor block keeps the typed text apart).
    TextBlock* block = nullptr;
    for (int i = 0; i < scene.textBlockCount(); ++i) {
        auto* b = static_cast<TextBlock*>(scene.textBlockAt(i));
        if (b->fontCount() > 0) block = b;
    }
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(5, block->charCount());
    const TextAttr* style = block->charStyle(0);
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(100.0, style->Size);
    EXPECT_EQ(fontName, style->Name);
    // The block's font is the installed face itself.
    ASSERT_EQ(1, block->fontCount());
    EXPECT_EQ(fontName, block->fontAt(0)->fontName);
    EXPECT_FALSE(block->fontAt(0)->failed());
}

TEST_F(AppTest, CtrlTThenAFontSizeAndTextMakeBevelledCharacters) {
    script = Script();
    script.picture = "text_dialog_text.bmp";
    app->textManager->lastFontUsed.clear();
    pressCtrlT(app);
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(0u, script.chosenFont.rfind("DejaVu", 0)) << script.chosenFont;
    expectSolidWithGeometry(*app->sceneManager->currentScene(), script.chosenFont.c_str());
}

// At the first start the text takes the default font, "Times New Roman",
// which the program's Wine prefix offers through a metric-compatible face.
TEST_F(AppTest, AFirstTextWithoutAChosenFontHasGeometry) {
    script = Script();
    script.pickFont = false;
    app->textManager->lastFontUsed.clear();
    pressCtrlT(app);
    ASSERT_TRUE(script.ran);
    ASSERT_GE(VividTextManager::indexOfFont("Times New Roman"), 0);
    expectSolidWithGeometry(*app->sceneManager->currentScene(), "Times New Roman");
}

// Opens the dialog on the block of an existing character, as editing its
// text does, and runs the script in it.
void editText(QuorvaneApp* app, Object* character) {
    installUiHooks(&appUiHooks());
    UINT_PTR timer = SetTimer(nullptr, 0, 100, runScript);
    app->objectManager->editTextOfObject(character);
    KillTimer(nullptr, timer);
    installUiHooks(nullptr);
}

// Deleting all the text and accepting removes the block and its characters.
TEST_F(AppTest, AcceptingAnEmptiedTextRemovesTheBlock) {
    script = Script();
    script.pickFont = false;
    script.text = "Hi";
    pressCtrlT(app);
    SceneX& scene = *app->sceneManager->currentScene();
    std::vector<ObjectX*> made = characterObjects(scene);
    ASSERT_EQ(2u, made.size());

    script = Script();
    script.pickFont = false;
    script.clearText = true;
    script.text = "";
    editText(app, made[0]);
    ASSERT_TRUE(script.ran);
    EXPECT_TRUE(characterObjects(scene).empty());
    EXPECT_EQ(0, scene.textBlockCount());
    EXPECT_FALSE(app->objectManager->textDialogOpen());
}

// Answers each question with its second button ("Edit", "Edit Text Again"),
// keeping its text.
std::vector<std::string> questions;
std::string lastDialogText;
BOOL CALLBACK collectText(HWND child, LPARAM) {
    lastDialogText += " | " + windowText(child);
    return TRUE;
}
void answerSecond(HWND dialog) {
    lastDialogText = windowText(dialog);
    EnumChildWindows(dialog, collectText, 0);
    questions.push_back(windowText(GetDlgItem(dialog, kQuestionMessage)));
    PostMessageA(dialog, WM_COMMAND, kQuestionSecondButton, 0);
    DialogHook::then(answerSecond);
}

// The small-size warning comes once per run. Going back to the text from
// it and then cancelling builds nothing and leaves the block as it was
// opened; the next OK, which no longer warns, builds the characters.
TEST_F(AppTest, BackToTheTextFromTheSizeWarningThenCancelBuildsNothing) {
    textDialogSizeWarningShown() = false;
    questions.clear();
    DialogHook hook(answerSecond);
    script = Script();
    script.pickFont = false;
    script.size = "59";
    script.text = "Hi";
    script.buttons = {VividTextDialog::kOk, VividTextDialog::kCancel};
    pressCtrlT(app);
    ASSERT_TRUE(script.ran);
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ(0u, questions[0].rfind("Warning: You have set the font size below 60.", 0))
        << questions[0];
    SceneX& scene = *app->sceneManager->currentScene();
    EXPECT_TRUE(characterObjects(scene).empty());
    for (int i = 0; i < scene.textBlockCount(); ++i)
        EXPECT_EQ(0, static_cast<TextBlock*>(scene.textBlockAt(i))->charCount());

    script = Script();
    script.pickFont = false;
    script.size = "59";
    script.text = "Hi";
    pressCtrlT(app);
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(1u, questions.size()) << lastDialogText;  // no other question or alert
    EXPECT_EQ(2u, characterObjects(scene).size());
}

// A text made while an object of a track is selected joins that object's
// track rather than making a track of its own.
TEST_F(AppTest, ANewTextJoinsTheTrackOfTheSelectedObject) {
    SceneX& scene = *app->sceneManager->currentScene();
    VividTrackManager* tracks = app->objectManager->trackManager();
    ASSERT_NE(nullptr, tracks);
    ObjectP* sphere = nullptr;
    ASSERT_EQ(0, app->objectManager->createPrimitive(&scene, true, kSpherePrimitive, true, true,
                                                     &sphere));
    ASSERT_NE(nullptr, sphere);
    scene.clearSelection(false);
    scene.toggleSelection(sphere, 0);
    const int track = tracks->findTrackIndexOfObject(sphere);
    ASSERT_GE(track, 0);
    const int trackCount = tracks->trackCount();

    script = Script();
    script.pickFont = false;
    script.text = "Hi";
    installUiHooks(&appUiHooks());
    UINT_PTR timer = SetTimer(nullptr, 0, 100, runScript);
    app->objectManager->create3DText();
    KillTimer(nullptr, timer);
    installUiHooks(nullptr);
    ASSERT_TRUE(script.ran);
    std::vector<ObjectX*> chars = characterObjects(scene);
    ASSERT_EQ(2u, chars.size());
    for (ObjectX* c : chars) EXPECT_EQ(track, tracks->findTrackIndexOfObject(c)) << c->name();
    EXPECT_EQ(trackCount, tracks->trackCount());
}

// Answers the dialogs that come up in turn, each with the next step.
std::vector<std::function<void(HWND)>> answers;
void answerInTurn(HWND dialog) {
    if (answers.empty()) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    std::function<void(HWND)> step = answers.front();
    answers.erase(answers.begin());
    DialogHook::then(answerInTurn);
    step(dialog);
}
// The name prompt: notes what it offered and answers with name.
std::function<void(HWND)> giveName(std::vector<std::string>& offered, const char* name) {
    return [&offered, name](HWND prompt) {
        offered.push_back(windowText(GetDlgItem(prompt, kValuePromptEntryItem)));
        SetDlgItemTextA(prompt, kValuePromptEntryItem, name);
        PostMessageA(prompt, WM_COMMAND, IDOK, 0);
    };
}
// A question: notes its text and presses its button.
std::function<void(HWND)> press(std::vector<std::string>& asked, int button) {
    return [&asked, button](HWND dialog) {
        asked.push_back(windowText(GetDlgItem(dialog, kQuestionMessage)));
        PostMessageA(dialog, WM_COMMAND, button, 0);
    };
}

std::string prefsFileText() {
    PathName path;
    if (!VividSceneManager::prefsPath(path)) return "";
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The favourites as the user keeps them: "Add Font To Favorites" proposes
// the font and size as a name; an installed font's name is refused and the
// next free name offered; a favourite's name can replace it in its place;
// Backspace on a favourite row deletes it after a question. Every change is
// written to the Prefs file.
TEST_F(AppTest, FavouritesAreNamedReplacedInPlaceAndDeletedWithQuestions) {
    VividPrefs& prefs = *app->sceneManager->prefs();
    while (prefs.fontFavoriteCount() > 0) prefs.removeFontFavorite(0);
    std::vector<std::string> offered, asked, namesAfterReplace;
    answers = {
        giveName(offered, "DejaVu Sans"),    // an installed font's name
        press(asked, kQuestionFirstButton),  // OK: another name
        giveName(offered, "Mine"),           // the first favourite
        giveName(offered, "Other"),          // the second
        giveName(offered, "Mine"),           // the first again
        press(asked, kQuestionFirstButton),  // Replace
        press(asked, kQuestionFirstButton),  // Yes: delete
    };
    DialogHook hook(answerInTurn);
    script = Script();
    script.size = "72";
    script.text = "A";
    script.buttons = {VividTextDialog::kCancel};
    script.then = [&](VividTextDialog* dialog) {
        RECT pane;
        GetClientRect(dialog->fontPane()->getHwnd(), &pane);
        // "Add Font To Favorites", 348 pixels right of the pane, 65 down.
        for (int i = 0; i < 3; ++i) clickAt(dialog->getHwnd(), pane.right + 348 + 60, 65 + 8);
        for (int i = 0; i < prefs.fontFavoriteCount(); ++i)
            namesAfterReplace.push_back(prefs.fontFavorite(i)->DisplayName);
        // The first row is the first favourite.
        clickAt(dialog->fontPane()->getHwnd(), 300, 10);
        tapKey(VK_BACK);
        drainQueue();
    };
    pressCtrlT(app);
    ASSERT_TRUE(script.ran);
    ASSERT_EQ(0u, script.chosenFont.rfind("DejaVu", 0)) << script.chosenFont;

    const std::string base = script.chosenFont + "-72";
    EXPECT_EQ((std::vector<std::string>{base, base + " 1", base, base}), offered);
    EXPECT_EQ((std::vector<std::string>{
                  "\rThis name already exists as a font name. Please choose another name.",
                  "\rThis favorite already exists. Would you like to replace it with this favorite "
                  "or would you like to pick another name?",
                  "\rAre you sure you want to delete the Font Favorite:\rMine"}),
              asked);
    EXPECT_EQ((std::vector<std::string>{"Mine", "Other"}), namesAfterReplace);
    ASSERT_EQ(1, prefs.fontFavoriteCount());
    EXPECT_EQ("Other", prefs.fontFavorite(0)->DisplayName);
    const std::string written = prefsFileText();
    EXPECT_NE(std::string::npos, written.find("Other")) << written;
    EXPECT_EQ(std::string::npos, written.find("Mine")) << written;
    answers.clear();
}

// A tool shelf that holds the Text tool with its outline sub-tool.
class TextOutlineShelf : public DrawingToolShelf {
public:
    ToolKind currentTool() override { return ToolKind::Text; }
    ToolKind currentSubTool() override { return ToolKind::TextOutline; }
    bool selectTool(ToolKind, int, bool) override { return false; }
    void cursorForTool(ToolKind, ToolKind) override {}
    bool allowsDoubleClickOpen() override { return true; }
    bool backgroundEditable() override { return false; }
    void clearBackgroundImage() override {}
    void setLineOpacities(double, double) override {}
};

struct Extent {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    bool allSelected = true;
};
Extent extentOf(CompositeCurve2& shape) {
    Extent e;
    for (Curve2& run : shape.runs) {
        for (int k = 0; k < run.pointCount(); ++k) {
            const CurvePoint* p = run.point(k);
            e.minX = std::min(e.minX, p->x);
            e.maxX = std::max(e.maxX, p->x);
            e.minY = std::min(e.minY, p->y);
            e.maxY = std::max(e.maxY, p->y);
            e.allSelected = e.allSelected && p->selected;
        }
    }
    return e;
}

// The drawing view's Text tool with TextOutline: a click beside the selected
// object opens the 3D Text dialog, the user picks DejaVu, types "Hi" at 100
// points, aligns it left and presses OK; the glyph outlines of "Hi" then stand at the click
// in the object's outline, selected with all their points, while the scene
// gains no text block and no character object. The view is kept as a
// picture.
TEST_F(AppTest, TheTextOutlineClickAddsTheTypedGlyphOutlinesToTheSelectedObject) {
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    installUiHooks(&appUiHooks());
    VividTextManager::systemFonts().clear();
    app->textManager->menuFonts().clear();
    script = Script();
    script.text = "Hi";
    script.alignLeft = true;

    SceneX& scene = *app->sceneManager->currentScene();
    ASSERT_TRUE(ensureDrawingCamera(scene, "|VectorCanvasCam") ||
                scene.findCamera("|VectorCanvasCam") != nullptr);
    InputProfile2 square;
    addPolygonShape(square, {{-140, -60}, {-100, -60}, {-100, -20}, {-140, -20}});
    auto* face = new ProfileI(&scene, "outlined-face");
    face->setInputProfile(square);
    auto* object = new ObjectX(&scene, "outlined");
    object->setFaceByName(face->name());
    // On the objects' Set, as a drawn object is made: the views draw and edit
    // what the Object List's rows hold.
    GrowArray<SceneMember*> onSet;
    onSet.append(object);
    ASSERT_EQ(0, app->trackManager->addObjectsToTrack(0, onSet, nullptr, false, false));
    auto* list = dynamic_cast<VividObjectListPanel*>(app->frameManager->panel(kPanelObjectList));
    ASSERT_NE(nullptr, list);
    list->refreshTrackLayers();
    const int objectsBefore = scene.objectCount();
    const int blocksBefore = scene.textBlockCount();

    // The view: 600 x 440 pixels drawn by OpenGL, half a scene unit a pixel.
    CommandWindow top(qvRect(0, 0, 620, 460), "Drawing");
    top.show();
    SetForegroundWindow(top.getHwnd());
    TextOutlineShelf shelf;
    auto view = std::make_unique<VividSceneViewVector>(qvRect(10, 10, 610, 450), &top, 8,
                                                       "|VectorCanvasCam", true);
    view->show();
    Camera* camera = view->findCamera();
    ASSERT_NE(nullptr, camera);
    camera->setOrthoWidth(300.0);
    view->setToolShelf(&shelf);
    GrowArray<NameHandle> shown(0, 10);
    shown.append(NameHandle(&scene.nameTable(), "outlined"));
    view->setViewMembers(shown, false);
    scene.clearSelection(false);
    scene.toggleSelection(object, 0);
    view->updateSelectionFrame(true);
    view->syncToolFromShelf(true, true, true);
    drainQueue();
    // The view edits the object's outline, or the click would only alert.
    ASSERT_TRUE(view->canCopy());

    const qvPoint at = view->sceneToView(Vector3D(-60, -40, 0), nullptr);
    UINT_PTR timer = SetTimer(nullptr, 0, 100, runScript);
    clickAt(view->getHwnd(), at.x, at.y);
    runUntilTheDialogClosed(app, false);
    KillTimer(nullptr, timer);
    installUiHooks(nullptr);
    ASSERT_TRUE(script.ran);
    EXPECT_EQ(0u, script.chosenFont.rfind("DejaVu", 0)) << script.chosenFont;

    // "H" has one contour and "i" two, after the square.
    InputProfile2& outline = *object->outlineProfile()->inputProfile();
    ASSERT_EQ(4, outline.shapes.count);
    EXPECT_FALSE(outline.shapes[0].selected);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(outline.shapes[i].selected);
        EXPECT_TRUE(extentOf(outline.shapes[i]).allSelected);
    }
    // By DejaVu's metrics at 100 points: "H" stands on the base line through
    // the click, from 0.1 em right of it, 0.73 em high; "i" follows it after
    // its advance of 0.75 em.
    const Extent h = extentOf(outline.shapes[1]);
    EXPECT_NEAR(-40.0, h.minY, 0.5);
    EXPECT_NEAR(-40.0 + 72.9, h.maxY, 1.0);
    EXPECT_GT(h.minX, -60.0);
    EXPECT_LT(h.minX, -45.0);
    const Extent stem = extentOf(outline.shapes[2]);
    const Extent dot = extentOf(outline.shapes[3]);
    EXPECT_GT(std::min(stem.minX, dot.minX), -60.0 + 75.0);
    EXPECT_NEAR(-40.0, std::min(stem.minY, dot.minY), 0.5);
    // The object is selected again, and nothing else came into the scene.
    ASSERT_EQ(1, scene.selectionCount());
    EXPECT_EQ(object, scene.selectedAt(0));
    EXPECT_EQ(objectsBefore, scene.objectCount());
    EXPECT_EQ(blocksBefore, scene.textBlockCount());

    const int paints = view->paintCount();
    view->invalidate();
    ASSERT_TRUE(runUntil([&] { return view->paintCount() > paints; }));
    RedrawWindow(top.getHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    drainQueue();
    RECT frame;
    GetWindowRect(top.getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "text_outlines.bmp"));
    view.reset();
    installMediaCache(nullptr);
}

}  // namespace
