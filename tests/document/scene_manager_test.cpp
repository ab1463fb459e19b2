/*
 * Tests VividSceneManager's project and Prefs files, the life of its scene, and opening and
 * saving, with a FakeUi installed as the document UI and with file dialogs and UI hooks that
 * record requests and alerts. The fixture points the user folders at a temporary folder, sets the
 * program version to 5.1.0 and gives the manager a text manager; readText feeds keyword text
 * through readProjectFile, as a project or as a Prefs read. Tests save with saveProject, read back
 * with openScene, often into fresh managers, and compare values, keyword order and alerts. Several
 * tests change process-wide settings such as hex thumbnails, render threading and the gradient
 * editor position, and set them back at the end.
 */
#include "document/scene_manager.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "animation/anim_globals.h"
#include "core/afile.h"
#include "core/file_dialogs.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/camera_manager.h"
#include "document/document_ui.h"
#include "document/text_manager.h"
#include "document/version_text.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x_style.h"
#include "materials/image_map.h"
#include "materials/thumbnail.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "render/software/software_renderer.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "services/default_scene.h"
#include "test_support/member_classes.h"
#include "test_support/memory_stream.h"
#include "test_support/temp_folder.h"
#include "text/text_attr.h"
#include "text/text_block.h"
#include "text/text_char.h"

namespace {

// Holds keys down, answers questions as told and records what the manager
// asked of the windows.
class FakeUi : public DocumentUi {
public:
    bool isAltDown() override { return alt; }
    bool isShiftDown() override { return shift; }
    bool isControlDown() override { return control; }
    // A fixed 1600 x 900 screen; the offscreen test's window sizes are worked from it.
    int screenWidth() override { return 1600; }
    int screenHeight() override { return 900; }
    bool setupWindowExists() override { return setupExists; }
    // The box is always filled, but the result says whether the setup window exists.
    bool setupWindowBox(WindowBox& box) override {
        box = setupBox;
        return setupExists;
    }
    void placeSetupWindow(const WindowBox& box) override { placed.push_back(box); }
    // Records the question text and returns the preset answer whatever the buttons are.
    int askUser(const char* text, const char*, const char*, const char*, const char*) override {
        questions.push_back(text);
        return answer;
    }
    void sceneReplaced(const char* name) override { replacedWith = name; }
    // Tells the manager whether a track manager exists; segment resets are counted for the
    // older-version path.
    bool hasTrackManager() override { return tracks; }
    void resetAllTrackSegments() override { ++segmentResets; }

    bool tracks = false;
    int segmentResets = 0;
    bool alt = false, shift = false, control = false;
    bool setupExists = false;
    WindowBox setupBox{0, 0, 950, 560};
    // The reply to every question: the offscreen test uses 1 to leave the windows as they are and
    // 3 to stop asking.
    int answer = 1;
    std::vector<WindowBox> placed;
    std::vector<std::string> questions;
    std::string replacedWith;
};

// Points the data, documents and program folders into a fresh folder.
class SceneManagerTest : public testing::Test {
protected:
    // Each test starts from registered member classes, the builtin scene and version 5.1.0, with
    // the data, home and config folders inside the temp folder and the module folder at
    // folder/program, where the startup file is placed.
    void SetUp() override {
        registerAllMemberClasses();
        loadBuiltinScene();
        for (const char* name : {"XDG_DATA_HOME", "HOME", "XDG_CONFIG_HOME"}) {
            const char* old = std::getenv(name);
            saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("HOME", (folder / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::create_directories(folder / "program");
        setModuleFolder((folder / "program").c_str());
        setProgramVersion(5, 1, 0);
        defaultUiHooks().reset();
        // Recorded hook calls and queued dialog answers start empty for each test.
        defaultFileDialogs().reset();
        installDocumentUi(&ui);
        manager = std::make_unique<VividSceneManager>(&prefs);
        manager->textManager = &text;
    }
    void TearDown() override {
        // The manager is destroyed before the environment is restored; the hex-thumbnail switch is
        // set back off because several tests turn it on.
        manager.reset();
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        resetModuleFolder();
        defaultUiHooks().reset();
        defaultFileDialogs().reset();
        installDocumentUi(nullptr);
        setHexThumbnails(false);
    }

    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        for (const UiHookCall& call : defaultUiHooks().calls()) {
            if (call.kind == UiHookKind::Alert) out.push_back(call.text);
        }
        return out;
    }
    // Reads keyword text into the manager (readingPrefs as asked); the
    // result of the read.
    int readText(const std::string& text, bool asPrefs = false) {
        // The text goes through a real file, read.txt, and readingPrefs is reset after the read so
        // later reads are project reads.
        std::string path = folder / "read.txt";
        writeTestFile(path, text);
        AFile file(path.c_str());
        EXPECT_EQ(0, file.openRead());
        manager->readingPrefs = asPrefs;
        int result = manager->readProjectFile(&file, false, true, true, false, false);
        manager->readingPrefs = false;
        return result;
    }
    std::string prefsFilePath() {
        PathName path;
        // The test fails if no Prefs path can be built.
        EXPECT_TRUE(VividSceneManager::prefsPath(path));
        return path.c_str();
    }

    TempFolder folder;
    FakeUi ui;
    VividPrefs prefs;
    VividTextManager text;
    std::unique_ptr<VividSceneManager> manager;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

FileDialogAnswer chosenFile(const std::string& path) {
    // A dialog answer that chose path, with its file name and filter 1, as if the user picked that
    // file.
    FileDialogAnswer answer;
    answer.chosen = true;
    answer.path = path;
    answer.fileName = std::filesystem::path(path).filename().string();
    answer.filterIndex = 1;
    return answer;
}

}  // namespace

// --- The file format ---

TEST_F(SceneManagerTest, AProjectBringsBackEveryProjectValueInTheLayoutsOrder) {
    // Every project value is moved off its default, saved, and read by a fresh manager, prefs and
    // text manager, then compared one by one.
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    VividSceneRenderer& r = *manager->renderer();
    manager->viewerMode = kViewerLight;
    manager->viewerTool = kToolZoomOut;
    manager->objectAxisMode = true;
    r.glRenderMode = 3;
    r.setOutputSize(720, 486);
    r.resolutionMode = 2;
    r.rendererKind = 3;
    r.renderWhat = 2;
    r.renderFields = 5;
    r.setPixelAspectCode(4);
    r.dpi = 300;
    r.setAntiAliasCode(11);
    r.alphaCheckers = r.actionSafe = r.titleSafe = r.lowerThird = true;
    r.upperThird = r.twelveFieldGrid = r.fourByThreeInside16x9 = true;
    r.noAlphaMask = true;
    r.setShadows(false);
    r.setTransparentShadows(true);
    r.pathDisplayType = 1;
    r.backgroundColor[0] = 0.25f;
    r.useBackgroundMedia = true;
    r.backgroundMediaOpacity = 0.5;
    // The scene's time base must be AnimGlobals for the motion-blur values to be set.
    auto* globals = dynamic_cast<AnimGlobals*>(manager->currentScene()->timeBase());
    ASSERT_NE(nullptr, globals);
    globals->setMotionBlurPasses(4);
    globals->setMotionBlurShutter(90);
    prefs.hardShadingAngle = 30;
    prefs.defaultGroup = 0;
    // Set through the manager, so the read-back expects it in both the prefs and the renderer's
    // shadow map size.
    manager->setShadowQuality(1024);
    prefs.duplicationOffset[2] = 7;
    manager->setGroundPlane(false, 3);
    prefs.setNumberUndos(12, nullptr);
    prefs.advancedGLLighting = prefs.showTexturesSetup = true;
    prefs.saveMode = 1;
    prefs.realtimeSliders = prefs.alertUsersOfOffscreenWindows = false;
    manager->multiThreadedRendering = false;
    manager->textVariableBatch = 3;
    // Quotes in the file name, the row cell and the font name check that strings are escaped on
    // writing and unescaped on reading.
    manager->textVariableFile = "/t/names \"a\".txt";
    manager->textVariableRows = {{GrowString("x \"y\""), GrowString("z")}};
    manager->outerWindowLeft = 5;
    manager->outerWindowTop = 6;
    manager->outerWindowWidth = 700;
    manager->outerWindowHeight = 500;
    manager->innerWindowState = 1;
    text.dialogLeft = 11;
    text.dialogTop = 12;
    text.dialogWidth = 300;
    text.dialogHeight = 200;
    text.lastFontUsed = "Serif \"Bold\"";
    setGradientEditorPosition(2);

    PathName path((folder / "settings.qvp").c_str());
    ASSERT_EQ(0, manager->saveProject(path, false, 0));
    std::string written = unindented(readTestFile(path.c_str()));
    // Indentation is stripped first; the file must start with the Version line for program 5.1.0.
    EXPECT_EQ(0u, written.find("Version \"Solidarium (Win 32-Bit) v5.1.0\"\n"));
    // Lines marked read-only are never written.
    for (const char* never : {"ShowPaths", "RayTraceShadows", "NumShadowRays", "AmbientOcclusion",
                              "MaxBounces", "HighQualityGLTextures", "RecentProject",
                              "LastVersionCheck", "BlurOption", "ShaderTextureWidth"}) {
        EXPECT_EQ(std::string::npos, written.find(std::string("\n") + never + " ")) << never;
    }
    // The layout's order.
    std::vector<const char*> order = {
        "ViewerMode",       "RenderPixel",       "PixelAspect",
        "MotionBlurPasses", "RenderDPI",         "UseAlphaMask",
        "HardShadingAngle", "DefaultGroup",      "MultiThreadedRendering",
        "OuterWindowPos",   "GradientEditorPos", "begin SceneX"};
    // RenderPixel is dropped, so only the other eleven keys are checked; each must appear after
    // the one before it.
    order.erase(order.begin() + 1);
    size_t last = 0;
    for (const char* key : order) {
        size_t at = written.find(std::string("\n") + key);
        ASSERT_NE(std::string::npos, at) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }

    // Back to defaults, then read.
    VividPrefs freshPrefs;
    VividTextManager freshText;
    // Reset so the 2 read back must come from the file.
    setGradientEditorPosition(0);
    VividSceneManager reader(&freshPrefs);
    reader.textManager = &freshText;
    // No Prefs file yet: -1, though the project itself opened.
    EXPECT_EQ(-1, reader.openScene(path.c_str(), 1, 1, 0, 1, 1, 0, 0));
    ASSERT_TRUE(reader.projectOpened());
    VividSceneRenderer& b = *reader.renderer();
    EXPECT_EQ(kViewerLight, reader.viewerMode);
    EXPECT_EQ(kToolZoomOut, reader.viewerTool);
    EXPECT_TRUE(reader.objectAxisMode);
    EXPECT_EQ(3, b.glRenderMode);
    EXPECT_EQ(720, b.outputWidth);
    EXPECT_EQ(486, b.workingHeight);
    EXPECT_EQ(2, b.resolutionMode);
    EXPECT_EQ(3, b.rendererKind);
    EXPECT_EQ(2, b.renderWhat);
    EXPECT_EQ(5, b.renderFields);
    // Code 4 reads back as 1.07, the fourth aspect in the code table tested in
    // CodesOfPixelAspectAndAntiAliasing.
    EXPECT_DOUBLE_EQ(1.07, b.pixelAspect());
    EXPECT_EQ(300, b.dpi);
    // Anti-alias code 11 comes back as level 4 with softness 0.6.
    EXPECT_EQ(4, b.antiAliasLevel());
    EXPECT_DOUBLE_EQ(0.6, b.antiAliasSoftness());
    EXPECT_TRUE(b.alphaCheckers && b.actionSafe && b.titleSafe && b.lowerThird && b.upperThird &&
                b.twelveFieldGrid && b.fourByThreeInside16x9);
    EXPECT_TRUE(b.noAlphaMask);
    EXPECT_FALSE(b.shadows);
    EXPECT_TRUE(b.transparentShadows);
    EXPECT_EQ(1, b.pathDisplayType);
    EXPECT_FLOAT_EQ(0.25f, b.backgroundColor[0]);
    EXPECT_TRUE(b.useBackgroundMedia);
    EXPECT_EQ(0.5, b.backgroundMediaOpacity);
    auto* readGlobals = dynamic_cast<AnimGlobals*>(reader.currentScene()->timeBase());
    EXPECT_EQ(4, readGlobals->getMotionBlurPasses());
    EXPECT_EQ(90, readGlobals->getMotionBlurShutter());
    // Passes and shutter also reach the renderer: 90 / 360 gives 0.25, as 180 gives 0.5 in the
    // clamping test.
    EXPECT_EQ(4, b.motionBlurSamples);
    EXPECT_DOUBLE_EQ(0.25, b.shutter);
    EXPECT_EQ(30, freshPrefs.hardShadingAngle);
    EXPECT_EQ(0, freshPrefs.defaultGroup);
    EXPECT_EQ(1024, freshPrefs.shadowQuality);
    EXPECT_EQ(1024, b.shadowMapSize);
    EXPECT_EQ(7, freshPrefs.duplicationOffset[2]);
    EXPECT_FALSE(freshPrefs.groundPlane);
    EXPECT_EQ(3, freshPrefs.groundPlaneValue);
    EXPECT_EQ(12, freshPrefs.numberUndos());
    EXPECT_TRUE(freshPrefs.advancedGLLighting && freshPrefs.showTexturesSetup);
    EXPECT_EQ(1, freshPrefs.saveMode);
    EXPECT_FALSE(freshPrefs.realtimeSliders || freshPrefs.alertUsersOfOffscreenWindows);
    EXPECT_FALSE(reader.multiThreadedRendering);
    // Reading multi-threading off limits render threads to one for the whole process, which is why
    // the end turns it back on.
    EXPECT_EQ(1, renderThreadCount());
    EXPECT_EQ(3, reader.textVariableBatch);
    EXPECT_STREQ("/t/names \"a\".txt", reader.textVariableFile.c_str());
    ASSERT_EQ(1, reader.textVariableRowCount());
    EXPECT_STREQ("x \"y\"", reader.textVariableRows[0][0].cString());
    EXPECT_EQ(700, reader.outerWindowWidth);
    EXPECT_EQ(6, reader.outerWindowTop);
    EXPECT_EQ(1, reader.innerWindowState);
    EXPECT_EQ(300, freshText.dialogWidth);
    EXPECT_EQ(12, freshText.dialogTop);
    EXPECT_EQ("Serif \"Bold\"", freshText.lastFontUsed);
    EXPECT_EQ(2, gradientEditorPosition());
    setGradientEditorPosition(0);
    setMultiThreadedRendering(true);  // the read turned it off for the process
}

TEST_F(SceneManagerTest, ReadingClampsAndRefusesValuesAsTheFormatSays) {
    // A first read of good lines clamps or refuses odd values; then each bad line after a good one
    // fails the whole read.
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    manager->outerWindowLeft = 77;
    // Render-what "0" becomes 1, fields -2 become 4, aspect 0 becomes code 1 and render method 0
    // renderer kind 1; an outer-window x of -20000 is ignored while its y of 40 is kept and the
    // position marked known. The closing end of VividSceneManager still reads as success.
    EXPECT_EQ(0, readText("RenderWhat \"0\"\nRenderFields \"-2\"\nPixelAspect \"0\"\n"
                          "MotionBlurShutter 180\nOuterWindowPos -20000 40\n"
                          "RenderMethod 0\nCompBackgroundMedia 0\nend VividSceneManager\n"));
    VividSceneRenderer& r = *manager->renderer();
    EXPECT_EQ(1, r.renderWhat);
    EXPECT_EQ(4, r.renderFields);
    EXPECT_EQ(1, r.pixelAspectCode());
    EXPECT_DOUBLE_EQ(0.5, r.shutter);
    EXPECT_EQ(1, r.rendererKind);
    EXPECT_EQ(77, manager->outerWindowLeft);
    EXPECT_EQ(40, manager->outerWindowTop);
    EXPECT_TRUE(manager->outerWindowKnown);
    EXPECT_FALSE(r.useBackgroundMedia);

    struct Bad {
        const char* text;
    };
    // Unknown viewer names, an unknown block, a non-number where a number belongs and an end of
    // another class each make the read return -1.
    for (const char* bad :
         {"ViewerMode \"GROUP\"\n", "ViewerTool \"SPIN\"\n", "begin NoSuchBlock\n",
          "LastVersionCheck 1 2 x\n", "end SomethingElse\n"}) {
        EXPECT_EQ(-1, readText(std::string("RenderDPI 72\n") + bad)) << bad;
    }
}

TEST_F(SceneManagerTest, CodesOfPixelAspectAndAntiAliasing) {
    VividSceneRenderer r;
    // Codes 1 to 10 map to these aspects in order.
    const double aspects[] = {1.0, 0.9, 1.2, 1.07, 1.42, 1.33, 1.5, 2.0, 0.95, 1.9};
    for (int code = 1; code <= 10; ++code) {
        r.setPixelAspectCode(code);
        EXPECT_DOUBLE_EQ(aspects[code - 1], r.pixelAspect());
    }
    struct Case {
        int code, level;
        double softness;
    };
    // Code 99 is out of range and falls back to level 1 with no softness.
    for (Case c : {Case{1, 1, 0.0}, Case{2, 2, 0.0}, Case{5, 2, 1.5}, Case{6, 3, 0.0},
                   Case{13, 4, 1.5}, Case{17, 5, 1.5}, Case{99, 1, 0.0}}) {
        r.setAntiAliasCode(c.code);
        EXPECT_EQ(c.level, r.antiAliasLevel()) << c.code;
        EXPECT_DOUBLE_EQ(c.softness, r.antiAliasSoftness()) << c.code;
    }
}

TEST_F(SceneManagerTest, VersionLinesTellOlderAndNewerFilesApart) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    // A legacy header fills product, platform and major version from the text, marks the file as
    // older and raises no alert.
    EXPECT_EQ(0, readText("Version \"Vividcaster WIN32 Scene Format 3.0\"\n"));
    EXPECT_STREQ("3D Vividcaster Classic", manager->versionProduct.cString());
    EXPECT_STREQ("Win", manager->versionPlatform.cString());
    EXPECT_EQ(3, manager->versionMajor);
    EXPECT_TRUE(manager->legacyHeader);
    EXPECT_STREQ("Vividcaster WIN32 Scene Format 3.0", manager->legacyHeaderText.cString());
    EXPECT_TRUE(manager->olderVersionFile);
    EXPECT_TRUE(alerts().empty());

    // A newer file of this product: one message, and the rest is still read.
    EXPECT_EQ(0, readText("Version \"Solidarium (Win 32-Bit) v6.0.0\"\nRenderDPI 150\n"));
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ("\rFile version error. This file was created with a newer version of the software.",
              alerts()[0]);
    EXPECT_EQ(150, manager->renderer()->dpi);
    // The same newer version read as Prefs gives the Prefs wording, so a second alert.
    EXPECT_EQ(0, readText("Version \"Solidarium (Win 32-Bit) v6.0.0\"\n", true));
    ASSERT_EQ(2u, alerts().size());
    EXPECT_EQ(
        "\rPrefs file version error. The 'Quorvane Solidarium 5 Prefs' file was created with a "
        "newer version of the software.",
        alerts()[1]);
    // Another product's newer file, and texts cut at awkward places.
    for (const char* text :
         {"Motionarium (Win 32-Bit) v6.0.0", "(Win", "Solidarium )", ") v9 (", "("}) {
        EXPECT_EQ(0, readText(std::string("Version \"") + text + "\"\n")) << text;
    }
    // Another product's newer file and Version texts with misplaced parentheses are all read with
    // 0 and no further alert.
    EXPECT_EQ(2u, alerts().size());
}

// --- The Prefs file ---

TEST_F(SceneManagerTest, PrefsFileHoldsSettingsListsAndOnlyTheAnimationGlobals) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    SceneX& scene = *manager->currentScene();
    ASSERT_NE(nullptr, createObjectFromBuiltin(scene, "sphere"));
    // Recording undo content gives the scene undo steps, which writing the Prefs file must leave
    // as they were.
    recordUndoContent(scene, true);
    int undoBefore = 0, redo = 0;
    undoRedoCounts(scene, &undoBefore, &redo);
    ASSERT_GT(undoBefore, 0);
    prefs.pushRecentProject("/p/plain.qvp");
    // A path over 300 characters with quotes must come back whole.
    std::string longPath = "/p/" + std::string(300, 'x') + " \"q\".qvp";
    prefs.pushRecentProject(longPath.c_str());
    TextAttr favorite;
    prefs.addFontFavorite(favorite);
    dynamic_cast<AnimGlobals*>(scene.timeBase())->setFrameEnd(120);

    ASSERT_EQ(0, manager->writePrefs());
    std::string written = unindented(readTestFile(prefsFilePath()));
    // The Prefs file has no Version line, holds the recent projects and the font favorite, and its
    // SceneX block begins with AnimGlobals and holds no object.
    EXPECT_EQ(std::string::npos, written.find("Version"));
    EXPECT_NE(std::string::npos, written.find("RecentProject \"/p/plain.qvp\"\n"));
    EXPECT_NE(std::string::npos, written.find("begin TextAttr\n"));
    EXPECT_NE(std::string::npos, written.find("begin SceneX\nbegin AnimGlobals\n"));
    EXPECT_NE(std::string::npos, written.find("end SceneX\n"));
    EXPECT_EQ(std::string::npos, written.find("begin ObjectP"));
    // The temporary ".~write" file is gone after a successful write.
    EXPECT_FALSE(std::filesystem::exists(prefsFilePath() + ".~write"));
    // The scene is a project's scene again, with its undo steps.
    int undoAfter = 0;
    undoRedoCounts(scene, &undoAfter, &redo);
    EXPECT_EQ(undoBefore, undoAfter);
    EXPECT_FALSE(scene.preferencesMode());
    MemoryBlock block;
    long size = 0;
    // A project written afterwards still includes the sphere, so objects were only left out of the
    // Prefs file.
    ASSERT_EQ(0, manager->writeProjectToMemory(&block, 0, 0, &size, false, true, false));
    std::string snapshot(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(size));
    EXPECT_NE(std::string::npos, snapshot.find("begin ObjectP"));

    // Read back: the lists whole, no version message.
    VividPrefs readPrefs;
    VividSceneManager reader(&readPrefs);
    // Opening a new scene reads the Prefs file just written, with no version alert.
    reader.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_TRUE(alerts().empty());
    ASSERT_EQ(2, readPrefs.recentProjectCount());
    EXPECT_EQ(longPath, readPrefs.recentProject(0));
    EXPECT_EQ(1, readPrefs.fontFavoriteCount());
    EXPECT_EQ(120, dynamic_cast<AnimGlobals*>(reader.currentScene()->timeBase())->getFrameEnd());
}

TEST_F(SceneManagerTest, TheStartReadsThePrefsListsAndTheQuickTimeAlertWithoutOpeningAScene) {
    // Without a Prefs file readPrefs returns -1 and leaves the alert flag off.
    EXPECT_EQ(-1, manager->readPrefs());  // no Prefs file yet
    EXPECT_FALSE(prefs.quickTimeAlertShown);
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    prefs.pushRecentProject("/p/older.qvp");
    prefs.pushRecentProject("/p/newer.qvp");
    prefs.addFontFavorite(TextAttr());
    prefs.quickTimeAlertShown = true;
    ASSERT_EQ(0, manager->writePrefs());
    EXPECT_NE(std::string::npos,
              unindented(readTestFile(prefsFilePath())).find("\nQuickTimeAlertShown 1\n"));

    VividPrefs started;
    VividSceneManager starting(&started);
    // A list already held is replaced by the file's, newest first; readPrefs creates no scene.
    started.pushRecentProject("/p/held.qvp");
    EXPECT_EQ(0, starting.readPrefs());
    EXPECT_EQ(nullptr, starting.currentScene());
    ASSERT_EQ(2, started.recentProjectCount());
    EXPECT_STREQ("/p/newer.qvp", started.recentProject(0));
    EXPECT_STREQ("/p/older.qvp", started.recentProject(1));
    EXPECT_EQ(1, started.fontFavoriteCount());
    EXPECT_TRUE(started.quickTimeAlertShown);
    EXPECT_TRUE(alerts().empty());

    // Ctrl+Shift starts without the settings, as it opens without them.
    VividPrefs reset;
    VividSceneManager resetting(&reset);
    // Holding Control and Shift makes readPrefs succeed while reading nothing.
    ui.control = ui.shift = true;
    EXPECT_EQ(0, resetting.readPrefs());
    ui.control = ui.shift = false;
    EXPECT_EQ(0, reset.recentProjectCount());
    EXPECT_FALSE(reset.quickTimeAlertShown);
}

TEST_F(SceneManagerTest, TheQuickTimeAlertOnceGivenIsNotBroughtBackByAnOlderPrefsFile) {
    struct Case {
        const char* name;
        const char* line;
        bool shownBefore;
        bool shownAfter;
    };
    // The flag can be set by a file but never cleared: a 0 line or no line leaves a flag already
    // on, and only a 1 line turns an off flag on.
    const Case cases[] = {
        {"a file from before the alert was remembered", "", false, false},
        {"a file that remembers it", "QuickTimeAlertShown 1\n", false, true},
        {"a file written before this run gave it", "QuickTimeAlertShown 0\n", true, true},
        {"no line, given in this run", "", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.quickTimeAlertShown = c.shownBefore;
        // Each case is a Prefs read of a keyword text whose first line is unrelated to the flag.
        EXPECT_EQ(0, readText(std::string("ShowNativeFonts 1\n") + c.line, true));
        EXPECT_EQ(c.shownAfter, prefs.quickTimeAlertShown);
    }
}

// A frame-manager block of one number: counts how often it was cleared,
// written and read.
class RecordingFrameBlock : public CommandEnabler {
public:
    // Takes the frame manager's class name so the manager's block is routed here; Layout reads one
    // value and end closes the block.
    const char* className() const override { return "VividFrameManager"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table({
            {"Layout", keywordHandler<RecordingFrameBlock, &RecordingFrameBlock::readLayout>},
            {"end", endBlockHandler},
        });
        return table;
    }
    // Writes one line, "Layout N".
    int writeCommands(CommandIO& io) override { return io.writeFormatted("Layout %d\n", layout); }
    int readLayout(CommandIO& io) { return io.readSwitch(&layout); }
    int layout = 0;
};

class FrameUi : public FakeUi {
public:
    // Hands the recording block to the manager as the frame manager and counts layout clears.
    CommandEnabler* frameManager() override { return &frames; }
    void clearCurrentLayout() override { ++clears; }
    RecordingFrameBlock frames;
    int clears = 0;
};

TEST_F(SceneManagerTest, ProjectsCarryTheCameraViewsAndTheFrameManagersBlockLast) {
    FrameUi frameUi;
    installDocumentUi(&frameUi);
    VividCameraManager cameras(manager.get());
    manager->cameraManager = &cameras;
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    // A new scene's views: the current one, in standard view 5.
    ASSERT_EQ(1, cameras.viewCount());
    EXPECT_STREQ(VividCameraManager::kCurrentViewName, cameras.viewAt(0)->name.c_str());
    cameras.addView("Close \"up\"", nullptr)->distance = 42.5;
    frameUi.frames.layout = 7;

    PathName path((folder / "views.qvp").c_str());
    ASSERT_EQ(0, manager->saveProject(path, false, 0));
    // Saving clears the current layout once.
    EXPECT_EQ(1, frameUi.clears);
    std::string written = unindented(readTestFile(path.c_str()));
    // After SceneX come the current view, then the added view with its quotes escaped, then the
    // frame block as the file's last bytes.
    size_t scene = written.find("end SceneX\n");
    size_t current = written.find("begin VividCameraView\nName \"##VividCurrentCameraView##\"");
    size_t close = written.find("begin VividCameraView\nName \"Close \\\"up\\\"\"");
    size_t frames = written.find("begin VividFrameManager\nLayout 7\nend VividFrameManager\n");
    ASSERT_NE(std::string::npos, frames);
    EXPECT_LT(scene, current);
    EXPECT_LT(current, close);
    EXPECT_LT(close, frames);
    EXPECT_EQ(written.size(), frames + std::strlen("begin VividFrameManager\nLayout 7\nend "
                                                   "VividFrameManager\n"));

    // Reading: the views join the manager in their order, the block reaches
    // the frame manager.
    frameUi.frames.layout = 0;
    // With no Prefs file yet the open returns -1 though the project is open; the views are
    // appended in file order and Layout 7 reaches the block.
    ASSERT_EQ(-1, manager->openScene(path.c_str(), 1, 1, 0, 1, 1, 0, 0));
    ASSERT_TRUE(manager->projectOpened());
    ASSERT_EQ(2, cameras.viewCount());
    EXPECT_STREQ("Close \"up\"", cameras.viewAt(1)->name.c_str());
    EXPECT_DOUBLE_EQ(42.5, cameras.viewAt(1)->distance);
    EXPECT_EQ(7, frameUi.frames.layout);

    // The Prefs file ends with the block too, and holds no camera view.
    ASSERT_EQ(0, manager->writePrefs());
    std::string prefsText = unindented(readTestFile(prefsFilePath()));
    EXPECT_EQ(std::string::npos, prefsText.find("VividCameraView"));
    EXPECT_LT(prefsText.find("end SceneX\n"), prefsText.find("begin VividFrameManager\n"));

    // Without a camera manager or a frame manager the blocks are passed over.
    manager->cameraManager = nullptr;
    installDocumentUi(&ui);
    EXPECT_EQ(0, manager->openScene(path.c_str(), 1, 1, 0, 1, 1, 0, 0));
    EXPECT_TRUE(manager->projectOpened());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SceneManagerTest, OpeningAProjectForgetsTheFontPositionsItsCharactersCached) {
    VividTextManager fonts(manager.get());
    manager->textManager = &fonts;
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    auto* block = new TextBlock(manager->currentScene(), "words");
    TextAttr* used = block->addStyle();
    TextAttr* unused = block->addStyle();
    used->Index = 4;
    unused->Index = 6;
    block->appendChar('a');
    block->charAt(0)->attrIndex = 0;
    // Only styles used by a character are reset: the used style's index becomes -1 and the unused
    // one keeps 6.
    fonts.resetCharacterFontIndexes();
    EXPECT_EQ(-1, used->Index);
    EXPECT_EQ(6, unused->Index);

    // A saved index comes back forgotten after an open.
    used->Index = 4;
    PathName path((folder / "words.qvp").c_str());
    ASSERT_EQ(0, manager->saveProject(path, false, 0));
    // The index is written as it stands and is forgotten only when the project opens.
    ASSERT_NE(std::string::npos, readTestFile(path.c_str()).find("Index 4"));
    manager->openScene(path.c_str(), 1, 1, 0, 1, 1, 0, 0);
    auto* read = dynamic_cast<TextBlock*>(manager->currentScene()->findTextBlock("words"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(-1, read->styleAt(read->charAt(0)->attrIndex)->Index);
}

TEST_F(SceneManagerTest, APrefsFileThatCannotBeWrittenKeepsTheOldOne) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    ASSERT_EQ(0, manager->writePrefs());
    std::string before = readTestFile(prefsFilePath());
    // The temporary file's place is taken by a folder: the write fails.
    std::filesystem::create_directories(prefsFilePath() + ".~write/x");
    prefs.pushRecentProject("/p/new.qvp");
    // The failed write leaves the old file byte for byte, raises the write alert and still takes
    // the scene out of Prefs mode.
    EXPECT_NE(0, manager->writePrefs());
    EXPECT_EQ(before, readTestFile(prefsFilePath()));
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(
        "\rUnable to open 'Quorvane Solidarium 5 Prefs' file for writing.\r\rSettings may not "
        "be saved properly.",
        alerts().back());
    EXPECT_FALSE(manager->currentScene()->preferencesMode());
}

// Fails its block by throwing, as a write that runs out of memory does.
class ThrowingBlock : public CommandEnabler {
public:
    const char* className() const override { return "VividFrameManager"; }
    const KeywordTable& commandTable() const override {
        static const KeywordTable table({{"end", endBlockHandler}});
        return table;
    }
    int writeCommands(CommandIO&) override { throw std::bad_alloc(); }
};

TEST_F(SceneManagerTest, APrefsWriteThatThrowsLeavesTheSceneAProjectScene) {
    class ThrowingUi : public FakeUi {
    public:
        CommandEnabler* frameManager() override { return &block; }
        ThrowingBlock block;
    } throwing;
    installDocumentUi(&throwing);
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    setHexThumbnails(true);
    // The bad_alloc passes out of writePrefs, yet the scene is back in project mode, the hex
    // switch keeps the value it had before, and no temporary file is left.
    EXPECT_THROW(manager->writePrefs(), std::bad_alloc);
    EXPECT_FALSE(manager->currentScene()->preferencesMode());
    EXPECT_TRUE(hexThumbnails());
    EXPECT_FALSE(std::filesystem::exists(prefsFilePath() + ".~write"));
    // The default fake is installed again before the throwing UI leaves scope.
    installDocumentUi(&ui);
}

// --- Scene life ---

TEST_F(SceneManagerTest, LoadedScenesGetTheDefaultMembersAndStandardCameras) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    SceneX& scene = *manager->currentScene();
    // A scene without the hidden cameras and defaults, as an old file gives.
    for (const char* name : {"|CamTop", "|CamLeft", "|CamRight"})
        deleteMember(scene.findCamera(name));
    auto* front = dynamic_cast<Camera*>(scene.findCamera("|CamFront"));
    ASSERT_NE(nullptr, front);
    front->setDistance(1234);
    // Missing hidden cameras and default members are created; existing ones are kept as they are.
    manager->buildLightBinDefaults();
    auto* top = dynamic_cast<Camera*>(scene.findCamera("|CamTop"));
    ASSERT_NE(nullptr, top);
    // A camera with lens preset 0 in standard view 3 gives where |CamTop's eye must be, within a
    // squared distance of 1e-12.
    auto* reference = new CameraX(&scene, "reference");
    setLensPreset(reference, 0);
    setStandardView(reference, 3, false, 0, 0, false);
    Vector3D offset = top->eye() - reference->eye();
    EXPECT_NEAR(0.0, dot3D(offset, offset), 1e-12);
    EXPECT_EQ(1234, front->distance());  // an existing camera is left alone
    auto* left = dynamic_cast<Camera*>(scene.findCamera("|CamLeft"));
    auto* right = dynamic_cast<Camera*>(scene.findCamera("|CamRight"));
    ASSERT_TRUE(left && right);
    Vector3D a = left->eye() - left->target(), b = right->eye() - right->target();
    // Left and right look opposite ways: the cosine between their view directions is below -0.99.
    EXPECT_LT(dot3D(a, b), -0.99 * std::sqrt(dot3D(a, a) * dot3D(b, b)));
    EXPECT_NE(nullptr, scene.findMaterial("defaultMtl"));
    auto* style = dynamic_cast<ObjectXStyle*>(scene.findObjectStyle("defaultObjXStyle"));
    ASSERT_NE(nullptr, style);
    EXPECT_NE(nullptr, manager->lightBinScene());
    EXPECT_STREQ("##Vividcaster Light Bin Scene##", manager->lightBinScene()->name());
}

TEST_F(SceneManagerTest, UndoWithoutStepsBeepsAndCameraStatesNeedAnEnter) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    // Undo and redo with no steps return 0 and beep once each.
    EXPECT_EQ(0, manager->undo());
    EXPECT_EQ(0, manager->redo());
    int beeps = 0;
    for (const UiHookCall& call : defaultUiHooks().calls()) beeps += call.kind == UiHookKind::Beep;
    EXPECT_EQ(2, beeps);

    Camera* camera = manager->firstCamera();
    ASSERT_NE(nullptr, camera);
    camera->setDistance(100);
    manager->leaveCameraState(camera);  // nothing stored: nothing happens
    EXPECT_EQ(100, camera->distance());
    manager->enterCameraState(camera);
    camera->setDistance(250);
    // Leaving after an enter puts back the distance from the enter, 100, and keeps 250 for the
    // next enter.
    manager->leaveCameraState(camera);
    EXPECT_EQ(100, camera->distance());
    manager->enterCameraState(camera);  // comes back as the mode left it
    EXPECT_EQ(250, camera->distance());
}

TEST_F(SceneManagerTest, ANullBackgroundPathKeepsTheMapButStopsWritingIt) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    std::string picture = folder / "sky.tga";
    writeTestFile(picture, "x");
    // A picture path gives a default background map that is always written and used by the
    // renderer.
    manager->setBackgroundImage(picture.c_str(), nullptr, false);
    ImageMap* map = manager->defaultBackgroundMap();
    ASSERT_NE(nullptr, map);
    EXPECT_TRUE(map->alwaysWrite());
    EXPECT_EQ(map, manager->renderer()->backgroundMedia());
    EXPECT_STREQ(picture.c_str(), manager->backgroundImagePath());
    // A null path keeps the same map object, but it is no longer always written or used as
    // background.
    manager->setBackgroundImage(nullptr, nullptr, false);
    EXPECT_EQ(map, manager->defaultBackgroundMap());
    EXPECT_FALSE(map->alwaysWrite());
    EXPECT_EQ(nullptr, manager->renderer()->backgroundMedia());
}

TEST_F(SceneManagerTest, AltAndShiftAtConstructionTurnMultiThreadingOff) {
    // Alt and Shift held at construction turn multi-threading off for the process; the end
    // switches it back on for later tests.
    EXPECT_TRUE(manager->multiThreadedRendering);
    EXPECT_EQ(omp_get_max_threads(), renderThreadCount());
    ui.alt = ui.shift = true;
    VividSceneManager held(&prefs);
    EXPECT_FALSE(held.multiThreadedRendering);
    // Software frames then run on one thread.
    EXPECT_EQ(1, renderThreadCount());
    setMultiThreadedRendering(true);
}

TEST_F(SceneManagerTest, OffscreenWindowsAreResetAtOnceWithCtrlOrOnRequest) {
    // With Control held the windows are reset without asking.
    ui.setupExists = true;
    ui.control = true;
    manager->checkOffscreenWindows();
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(manager->outerWindowKnown);
    // The outer window keeps 20 from each edge of the fake 1600 x 900 screen: 1600 - 40 = 1560 and
    // 900 - 40 = 860. The setup window moves to 10, 50 keeping its 950 x 560 size, and the text
    // dialog gets left 50 and width 960.
    EXPECT_EQ(20, manager->outerWindowLeft);
    EXPECT_EQ(20, manager->outerWindowTop);
    EXPECT_EQ(1560, manager->outerWindowWidth);
    EXPECT_EQ(860, manager->outerWindowHeight);  // from the screen's height
    ASSERT_EQ(1u, ui.placed.size());
    EXPECT_EQ(10, ui.placed[0].left);
    EXPECT_EQ(50, ui.placed[0].top);
    EXPECT_EQ(950, ui.placed[0].width);
    EXPECT_EQ(560, ui.placed[0].height);
    EXPECT_EQ(50, text.dialogLeft);
    EXPECT_EQ(960, text.dialogWidth);

    // A window off the screen asks; Continue changes nothing, Stop Asking
    // switches the check off.
    ui.control = false;
    // A setup box at x 3000 is off the 1600-wide screen, so each new manager asks once; answer 1
    // changes nothing, answer 3 turns the check off with an alert on how to reset.
    ui.setupBox = {3000, 10, 400, 300};
    VividSceneManager second(&prefs);
    second.checkOffscreenWindows();
    ASSERT_EQ(1u, ui.questions.size());
    EXPECT_EQ(0, second.outerWindowWidth);
    second.checkOffscreenWindows();  // once per window
    EXPECT_EQ(1u, ui.questions.size());
    ui.answer = 3;
    VividSceneManager third(&prefs);
    third.checkOffscreenWindows();
    EXPECT_FALSE(prefs.alertUsersOfOffscreenWindows);
    EXPECT_EQ(
        "\rYou can always reset the windows by holding down the Control key while a project is "
        "loading.",
        alerts().back());
    // A box on the screen asks nothing: the count stays at the two earlier questions.
    ui.setupBox = {100, 100, 400, 300};
    VividSceneManager onScreen(&prefs);
    onScreen.checkOffscreenWindows();
    EXPECT_EQ(2u, ui.questions.size());
}

// --- Opening and saving ---

TEST_F(SceneManagerTest, SaveWritesTheStoredPathAndAsksOnlyWhenItMust) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    PathName none;
    // An empty path opens the save dialog; with no answer queued it is cancelled and -1 is
    // returned.
    EXPECT_EQ(-1, manager->saveProject(none, false, 0));
    EXPECT_EQ(1u, defaultFileDialogs().requests().size());

    PathName known((folder / "known.qvp").c_str());
    // A known path saves without a dialog, becomes the first recent project and renames the scene
    // to the file's name.
    EXPECT_EQ(0, manager->saveProject(known, false, 0));
    EXPECT_EQ(1u, defaultFileDialogs().requests().size());
    EXPECT_TRUE(std::filesystem::exists(known.c_str()));
    EXPECT_EQ(known.c_str(), std::string(prefs.recentProject(0)));
    EXPECT_EQ("known.qvp", ui.replacedWith);
    // Save As always asks, even with a known path.
    EXPECT_EQ(-1, manager->saveProject(known, true, 0));
    EXPECT_EQ(2u, defaultFileDialogs().requests().size());

    std::filesystem::create_directories(folder / "v1.2");
    struct Case {
        const char* typed;
        const char* saved;
    };
    // ".qvp" is added to a plain name, to one whose only dot is in its folder and to a four-letter
    // ending, but not to "a.abc" or "a.q"; projectPath receives the path saved.
    for (Case c : {Case{"plain", "plain.qvp"}, Case{"v1.2/x", "v1.2/x.qvp"},
                   Case{"a.long", "a.long.qvp"}, Case{"a.abc", "a.abc"}, Case{"a.q", "a.q"}}) {
        defaultFileDialogs().queue(chosenFile(folder / c.typed));
        PathName projectPath;
        ASSERT_EQ(0, manager->saveProject(projectPath, true, 0)) << c.typed;
        EXPECT_EQ(folder / c.saved, std::string(projectPath.c_str()));
        EXPECT_TRUE(std::filesystem::exists(folder / c.saved)) << c.saved;
    }
}

TEST_F(SceneManagerTest, AFailedSaveKeepsTheOldProject) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    std::string path = folder / "kept.qvp";
    writeTestFile(path, "old project");
    // A folder at the temporary path makes the save fail before the old file is replaced.
    std::filesystem::create_directories(path + ".~write/x");
    PathName projectPath(path.c_str());
    EXPECT_NE(0, manager->saveProject(projectPath, false, 0));
    EXPECT_EQ("old project", readTestFile(path));
}

TEST_F(SceneManagerTest, UnreadableProjectsAreReportedAndLeaveAnUntitledScene) {
    std::string missing = folder / "missing.qvp";
    // A missing file gives 0, an Untitled scene and one alert naming the path.
    EXPECT_EQ(0, manager->openScene(missing.c_str(), 1, 1, 0, 1, 1, 0, 0));
    EXPECT_FALSE(manager->projectOpened());
    EXPECT_STREQ("Untitled", manager->currentScene()->name());
    ASSERT_EQ(1u, alerts().size());
    EXPECT_EQ("\rUnable to open:\r" + missing, alerts()[0]);

    std::string notProject = folder / "letter.qvp";
    // A text that is no project gives the invalid-file alert and an Untitled scene with the
    // working camera dflt_cam.
    writeTestFile(notProject, "Dear reader\n");
    manager->openScene(notProject.c_str(), 1, 1, 0, 1, 1, 0, 0);
    EXPECT_FALSE(manager->projectOpened());
    ASSERT_EQ(2u, alerts().size());
    EXPECT_EQ(
        "\rThis doesn't seem to be a valid Solidarium file.\r\rPlease check the file type and try "
        "again.",
        alerts()[1]);
    EXPECT_STREQ("Untitled", manager->currentScene()->name());
    EXPECT_NE(nullptr, manager->currentScene()->findCamera("dflt_cam"));

    // A project without the working camera is replaced silently.
    std::string noCamera = folder / "nocam.qvp";
    // A project without dflt_cam is replaced by an Untitled scene without a new alert.
    writeTestFile(noCamera, "RenderDPI 96\nbegin SceneX\nend SceneX\n");
    manager->openScene(noCamera.c_str(), 1, 1, 0, 1, 1, 0, 0);
    EXPECT_FALSE(manager->projectOpened());
    EXPECT_EQ(2u, alerts().size());
    EXPECT_NE(nullptr, manager->currentScene()->findCamera("dflt_cam"));
}

TEST_F(SceneManagerTest, ProjectsOfAnOlderVersionHaveTheirTracksResetWithAWarning) {
    // The manager now sees a track manager, so an older file's segments can be reset.
    ui.tracks = true;
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    PathName path((folder / "old.qvp").c_str());
    ASSERT_EQ(0, manager->saveProject(path, false, 0));
    std::string text = readTestFile(path.c_str());
    std::string current = "Version \"Solidarium (Win 32-Bit) v5.1.0\"";
    size_t at = text.find(current);
    ASSERT_NE(std::string::npos, at);
    // Swapping in a legacy header turns the saved project into an older-version file.
    text.replace(at, current.size(), "Version \"Vividcaster WIN32 Scene Format 3.0\"");
    writeTestFile(path.c_str(), text);
    manager->openScene(path.c_str(), 1, 1, 0, 1, 1, 0, 0);
    EXPECT_TRUE(manager->projectOpened());
    EXPECT_EQ(1, ui.segmentResets);
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(
        "This project was created with an older version of the software. Conversion may cause "
        "slight changes in position.",
        alerts().back());
    // The next open is of a current file: no warning.
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    // A new scene is no older file: the reset count stays at one.
    EXPECT_EQ(1, ui.segmentResets);
}

TEST_F(SceneManagerTest, CancellingOpenGivesAnUntitledSceneAndAnEmptyPath) {
    PathName projectPath("/p/before.qvp");
    // With no queued answer the dialog is cancelled: false, an emptied path and an Untitled scene.
    EXPECT_FALSE(manager->openSceneDialog(projectPath, 0));
    EXPECT_TRUE(projectPath.isEmpty());
    EXPECT_STREQ("Untitled", manager->currentScene()->name());
    ASSERT_EQ(1u, defaultFileDialogs().requests().size());
    EXPECT_EQ("Select Motionarium Scene file", *defaultFileDialogs().requests()[0].title);

    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    PathName saved((folder / "chosen.qvp").c_str());
    ASSERT_EQ(0, manager->saveProject(saved, false, 0));
    defaultFileDialogs().queue(chosenFile(saved.c_str()));
    // A chosen file is opened and its path written back to projectPath; the scene takes the file's
    // name.
    EXPECT_TRUE(manager->openSceneDialog(projectPath, 0));
    EXPECT_STREQ(saved.c_str(), projectPath.c_str());
    EXPECT_STREQ("chosen.qvp", manager->currentScene()->name());
}

TEST_F(SceneManagerTest, TheStartupFileIsMergedIntoThePrefsFileOnce) {
    std::string startup = folder / "program/Quorvane Vividcaster Startup";
    // The startup file is read on the first open, deleted, and its values land in the Prefs file,
    // the DPI written as 144.000000; the second open cannot add its recent project again, so one
    // remains.
    writeTestFile(startup, "RenderDPI 144\nRecentProject \"/p/from-startup.qvp\"\n");
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(startup));
    std::string written = readTestFile(prefsFilePath());
    EXPECT_NE(std::string::npos, written.find("RenderDPI 144.000000"));
    EXPECT_NE(std::string::npos, written.find("/p/from-startup.qvp"));
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(1, prefs.recentProjectCount());
}

TEST_F(SceneManagerTest, CtrlShiftOpensWithoutSettingsAndKeepsThePrefsLists) {
    prefs.pushRecentProject("/p/one.qvp");
    prefs.addFontFavorite(TextAttr());
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);  // no Prefs file yet
    ASSERT_EQ(0, manager->writePrefs());
    writeTestFile(folder / "program/Quorvane Vividcaster Startup", "RenderDPI 144\n");
    // With Control and Shift the startup file stays in place and its DPI is not applied; a later
    // writePrefs still keeps the recent project and the font favorite.
    ui.control = ui.shift = true;
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "program/Quorvane Vividcaster Startup"));
    EXPECT_NE(144, manager->renderer()->dpi);
    ui.control = ui.shift = false;
    // New Scene and Exit write the Prefs file: it keeps its lists.
    ASSERT_EQ(0, manager->writePrefs());
    std::string written = readTestFile(prefsFilePath());
    EXPECT_NE(std::string::npos, written.find("RecentProject \"/p/one.qvp\""));
    EXPECT_NE(std::string::npos, written.find("begin TextAttr"));
}

TEST_F(SceneManagerTest, MemorySnapshotsCarryTheSceneWithBinaryThumbnails) {
    manager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    ASSERT_NE(nullptr, createObjectFromBuiltin(*manager->currentScene(), "sphere"));
    manager->renderer()->dpi = 222;
    std::string picture = folder / "sky.tga";
    writeTestFile(picture, "x");
    Thumbnail thumbnail(8, 8);
    manager->setBackgroundImage(picture.c_str(), &thumbnail, false);
    // Even with the hex switch on, the memory snapshot uses binary thumbnails, leaves the switch
    // as it was and ends with the stream's end marker.
    setHexThumbnails(true);
    MemoryBlock block;
    long size = 0;
    ASSERT_EQ(0, manager->writeProjectToMemory(&block, 0, 0, &size, false, true, false));
    EXPECT_TRUE(hexThumbnails());
    std::string text(reinterpret_cast<const char*>(block.data()), static_cast<size_t>(size));
    EXPECT_NE(std::string::npos, text.find("**EndOfStream**"));
    EXPECT_NE(std::string::npos, text.find("JPEGBinaryThumbnail"));
    EXPECT_EQ(std::string::npos, text.find("JPEGThumbnail"));
    int objects = manager->currentScene()->objectCount();

    // Reading the snapshot back restores the DPI of 222, the object count and the working camera.
    manager->renderer()->dpi = 72;
    ASSERT_EQ(0, manager->readProjectFromMemory(&block, false, 0, false, nullptr, true));
    EXPECT_EQ(222, manager->renderer()->dpi);
    EXPECT_EQ(objects, manager->currentScene()->objectCount());
    EXPECT_NE(nullptr, manager->currentScene()->findCamera("dflt_cam"));
}

TEST_F(SceneManagerTest, MissingPicturesAreFoundInTheLibrariesAndWhereTheUserLookedBefore) {
    PathName maps;
    ASSERT_TRUE(userLibraryFolder(maps, kProductName, "Quorvane Maps", true));
    std::filesystem::create_directories(maps.c_str());
    writeTestFile(std::string(maps.c_str()) + "/wood.tga", "x");
    PathName found;
    // The bare name "wood" is found as wood.tga in the user's maps library without a dialog.
    EXPECT_EQ(0, manager->repairMissingMap("wood", &found, nullptr, true));
    EXPECT_EQ(std::string(maps.c_str()) + "/wood.tga", found.c_str());
    EXPECT_TRUE(defaultFileDialogs().requests().empty());

    // Located by hand once: later pictures of that folder are found there.
    std::filesystem::create_directories(folder / "pics");
    writeTestFile(folder / "pics/a.png", "x");
    writeTestFile(folder / "pics/b.png", "x");
    // After a.png is located by hand, b.png is found in the same folder without a second dialog.
    defaultFileDialogs().queue(chosenFile(folder / "pics/a.png"));
    EXPECT_EQ(0, manager->repairMissingMap("a.png", &found, nullptr, true));
    EXPECT_EQ(1u, defaultFileDialogs().requests().size());
    EXPECT_EQ(0, manager->repairMissingMap("b.png", &found, nullptr, true));
    EXPECT_EQ(folder / "pics/b.png", std::string(found.c_str()));
    EXPECT_EQ(1u, defaultFileDialogs().requests().size());

    // Skip All and plain Skip; no question without ask.
    defaultFileDialogs().queue(FileDialogAnswer{},
                               [](FileDialogRequest& request) { request.locate.skipAll = true; });
    // Skip All returns -3; the next lookup asks again, and a dialog with no answer is a plain skip
    // giving -1; with ask false no dialog opens and -1 is returned.
    EXPECT_EQ(-3, manager->repairMissingMap("gone.png", &found, nullptr, true));
    EXPECT_EQ(-1, manager->repairMissingMap("gone.png", &found, nullptr, true));
    EXPECT_EQ(-1, manager->repairMissingMap("gone.png", &found, nullptr, false));
    EXPECT_EQ(3u, defaultFileDialogs().requests().size());
    // The remembered folders are process-wide, so they are cleared for later tests.
    locatedPicturePaths().clear();
}
