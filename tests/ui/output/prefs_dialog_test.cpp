// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "toolkit/controls_fixture.h"
// clang-format off
#include "ui/output/prefs_dialog.h"
// clang-format on

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "core/ui_switches.h"
#include "core/user_folders.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "materials/thumbnail.h"
#include "render/scene/camera.h"
#include "render/scene_renderer.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "toolkit/button.h"
#include "toolkit/checkbox.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "ui/output/test_files.h"

namespace {

// The 3D Preview as the dialog sees it: its cameras take the clipping the
// way the panel gives it, and the refreshes of a restore are recorded.
class RecordingLinks : public PrefsDialogLinks {
public:
    bool previewExists() override { return true; }
    void setViewCamerasClipping(double nearDistance, double farDistance) override {
        applied.push_back({nearDistance, farDistance});
        for (const char* name : {"dflt_cam", "|CamAlt1", "|CamAlt2"})
            if (auto* camera = dynamic_cast<Camera*>(scene->findCamera(name)))
                camera->setClip(nearDistance, farDistance);
    }
    void rebuildTimelinePresets() override { calls.push_back("timeline"); }
    void refreshAnimationPresets() override { calls.push_back("animation"); }
    void refreshObjectPanel() override { calls.push_back("objects"); }
    void reloadWorkspaces() override { calls.push_back("workspaces"); }
    void updateSwatchPanels() override { calls.push_back("swatches"); }
    void redrawFrameWindow() override { calls.push_back("frame"); }

    SceneX* scene = nullptr;
    std::vector<std::pair<double, double>> applied;
    std::vector<std::string> calls;
};

std::string textOf(qvEditField* field) {
    char text[kEditTextCapacity] = {};
    field->getText(text);
    return text;
}

int alertCount(const std::string& text) {
    int n = 0;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Alert && call.text == text) ++n;
    return n;
}

class PrefsDialogTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        resetToolTipsRestartNote();
        // The user's folders and the program's support files live in the
        // test's own folder.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
        setModuleFolder((home / "program").c_str());
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        ASSERT_NE(nullptr, scenes->firstCamera());
        links.scene = scenes->currentScene();
    }
    void TearDown() override {
        dialog.reset();
        resetModuleFolder();
        for (const Saved& s : saved) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        setToolTipsShown(true);
        setRealtimeSliders(true);
        setHexThumbnails(false);
        ControlsTest::TearDown();
    }

    VividPrefsDialog& open() {
        dialog = std::make_unique<VividPrefsDialog>(qvRect(0, 0, 370, 543), "User Preferences",
                                                    scenes.get(), &links);
        SetForegroundWindow(dialog->getHwnd());
        drainQueue();
        return *dialog;
    }
    // Types text over a field's whole text and ends with key (Enter
    // commits; 0 leaves the field being edited).
    void typeInto(int id, const char* text, WORD key = VK_RETURN) {
        qvEditField* field = dialog->field(id);
        ASSERT_NE(nullptr, field);
        qvRect box;
        field->getClientRect(box);
        front();
        // The right end: the "Far" caption lies over the left end of its
        // field.
        clickAt(field->getHwnd(), box.getWidth() - 8, 6);
        SendMessageA(field->getHwnd(), EM_SETSEL, 0, -1);
        typeText(text);
        if (key != 0) tapKey(key);
    }
    void click(qvWindow* control) {
        qvRect box;
        control->getClientRect(box);
        front();
        clickAt(control->getHwnd(), 6, box.getHeight() / 2);
    }
    // Opens a menu with a click and picks the item `downs` rows down.
    void choose(qvMenu* menu, int downs) {
        front();
        mouseTo(menu->getHwnd(), 10, 8);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        sendMouse(MOUSEEVENTF_LEFTUP);
        for (int i = 0; i < downs; ++i) tapKeyQueued(VK_DOWN);
        tapKeyQueued(VK_RETURN);
        drainQueue();
    }
    // The dialog active, and the pointer moved off so that the next click
    // is never taken for the second half of a double click.
    void front() {
        SetForegroundWindow(dialog->getHwnd());
        mouseTo(dialog->getHwnd(), 360, 530);
        Sleep(GetDoubleClickTime() + 10);
    }
    static void tapKeyQueued(WORD key) {
        sendKey(key, false);
        sendKey(key, true);
    }
    int undoLimit() { return scenes->currentScene()->undoHistory().limit(); }

    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
    ScratchFolder home;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    RecordingLinks links;
    std::unique_ptr<VividPrefsDialog> dialog;
};

}  // namespace

TEST_F(PrefsDialogTest, TypedNumbersAreClampedAndStoredAtOnce) {
    open();
    struct Case {
        int id;
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {
        {kPrefsUndos, "250", 100, "250"},
        {kPrefsUndos, "-3", 0, "-3"},
        // The undo field takes any character; letters read as 0.
        {kPrefsUndos, "many", 0, "many"},
        {kPrefsUndos, "7", 7, "7"},
        // A texture side below 8 stores 8; the field keeps what was typed.
        {kPrefsTextureWidth, "4", 8, "4"},
        {kPrefsTextureHeight, "300", 300, "300"},
        {kPrefsGroundOffset, "-12", -12, "-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(c.id, c.typed);
        EXPECT_EQ(c.shown, textOf(dialog->field(c.id)));
        switch (c.id) {
            case kPrefsUndos:
                EXPECT_EQ(c.stored, prefs.numberUndos());
                EXPECT_EQ(c.stored, undoLimit());
                break;
            case kPrefsTextureWidth:
                EXPECT_EQ(c.stored, prefs.shaderTextureWidth());
                break;
            case kPrefsTextureHeight:
                EXPECT_EQ(c.stored, prefs.shaderTextureHeight());
                break;
            default:
                EXPECT_EQ(c.stored, prefs.groundPlaneValue);
                EXPECT_DOUBLE_EQ(c.stored, scenes->renderer()->groundPlaneValue);
                break;
        }
    }
    // The numeric fields refuse letters.
    typeInto(kPrefsOffsetY, "x-7.5y");
    EXPECT_EQ("-7.5", textOf(dialog->field(kPrefsOffsetY)));
    EXPECT_DOUBLE_EQ(50.0, prefs.duplicationOffset[0]);
    EXPECT_DOUBLE_EQ(-7.5, prefs.duplicationOffset[1]);
    typeInto(kPrefsHardShading, "25", VK_TAB);
    EXPECT_DOUBLE_EQ(25.0, prefs.hardShadingAngle);
    EXPECT_DOUBLE_EQ(25.0, defaultHardShadingAngle());
    setDefaultHardShadingAngle(40.0);
}

TEST_F(PrefsDialogTest, MenusShowAndSetTheShadowSizeAndTheSaveMode) {
    struct Shown {
        int stored;
        int selected;
        const char* text;
    } shown[] = {{256, 256, "250"}, {300, 512, "500"}, {4096, 4096, "4000"}, {5000, -1, ""}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.stored);
        prefs.shadowQuality = s.stored;
        open();
        EXPECT_EQ(s.selected, dialog->shadowMenu()->getSelectedId());
        EXPECT_EQ(s.text, dialog->shadowMenu()->shownText());
    }
    // The fourth item.
    choose(dialog->shadowMenu(), 4);
    EXPECT_EQ(1536, prefs.shadowQuality);
    EXPECT_EQ(1536, scenes->renderer()->shadowMapSize);
    EXPECT_EQ("1500", dialog->shadowMenu()->shownText());

    EXPECT_EQ("Binary", dialog->saveModeMenu()->shownText());
    choose(dialog->saveModeMenu(), 2);
    EXPECT_EQ(1, prefs.saveMode);
    EXPECT_TRUE(hexThumbnails());
    EXPECT_EQ("ASCII", dialog->saveModeMenu()->shownText());
    choose(dialog->saveModeMenu(), 1);
    EXPECT_EQ(0, prefs.saveMode);
    EXPECT_FALSE(hexThumbnails());
    EXPECT_EQ("Binary", dialog->saveModeMenu()->shownText());
}

TEST_F(PrefsDialogTest, ClippingIsAppliedToTheViewCamerasAndAnEmptyDepthIsRefused) {
    Camera* camera = scenes->firstCamera();
    camera->setClip(2.0, 900.0);
    open();
    EXPECT_EQ("2", textOf(dialog->field(kPrefsNear)));
    EXPECT_EQ("900", textOf(dialog->field(kPrefsFar)));

    typeInto(kPrefsNear, "0");
    typeInto(kPrefsFar, "0");
    ASSERT_FALSE(links.applied.empty());
    EXPECT_DOUBLE_EQ(0.1, links.applied.back().first);
    EXPECT_DOUBLE_EQ(30000.0, links.applied.back().second);
    EXPECT_EQ("0.1", textOf(dialog->field(kPrefsNear)));
    EXPECT_EQ("30000", textOf(dialog->field(kPrefsFar)));

    typeInto(kPrefsNear, "500");
    EXPECT_DOUBLE_EQ(500.0, camera->clipNear());
    size_t appliedBefore = links.applied.size();
    // Far below near would leave the cameras no depth: nothing is applied
    // and the fields show the clipping the cameras keep.
    typeInto(kPrefsFar, "100");
    EXPECT_EQ(appliedBefore, links.applied.size());
    EXPECT_DOUBLE_EQ(500.0, camera->clipNear());
    EXPECT_DOUBLE_EQ(30000.0, camera->clipFar());
    EXPECT_EQ("500", textOf(dialog->field(kPrefsNear)));
    EXPECT_EQ("30000", textOf(dialog->field(kPrefsFar)));
}

TEST_F(PrefsDialogTest, CheckBoxesSetTheSwitchesAndTheToolTipsNoteComesOnce) {
    scenes->multiThreadedRendering = true;
    open();
    const std::string note = "\rThis will take effect the next time the program is restarted.";
    click(dialog->checkbox(kPrefsToolTips));
    EXPECT_FALSE(prefs.showToolTips);
    EXPECT_FALSE(toolTipsShown());
    click(dialog->checkbox(kPrefsToolTips));
    EXPECT_TRUE(prefs.showToolTips);
    EXPECT_TRUE(toolTipsShown());
    EXPECT_EQ(1, alertCount(note));

    click(dialog->checkbox(kPrefsRealtimeSliders));
    EXPECT_FALSE(prefs.realtimeSliders);
    EXPECT_FALSE(realtimeSlidersOn());
    click(dialog->checkbox(kPrefsMultiThreaded));
    EXPECT_FALSE(scenes->multiThreadedRendering);
    // A later dialog of the same run shows no note.
    open();
    click(dialog->checkbox(kPrefsToolTips));
    EXPECT_EQ(1, alertCount(note));
}

TEST_F(PrefsDialogTest, OkAppliesTheFieldStillBeingEditedAndEndsTheLoop) {
    open();
    bool clicked = false;
    Later later;
    later.run([&] {
        typeInto(kPrefsOffsetX, "75", 0);
        typeInto(kPrefsOffsetZ, "9", 0);
        click(dialog->okButton());
        clicked = true;
    });
    runModalLoop(dialog.get());
    EXPECT_TRUE(clicked);
    EXPECT_DOUBLE_EQ(75.0, prefs.duplicationOffset[0]);
    EXPECT_DOUBLE_EQ(-50.0, prefs.duplicationOffset[1]);
    EXPECT_DOUBLE_EQ(9.0, prefs.duplicationOffset[2]);

    // The dialog as the user sees it.
    open();
    currentLoopWindow = dialog.get();
    dialog->markForRedraw();
    idlePass();
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(dialog->getHwnd());
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "prefs_dialog.bmp"));
    currentLoopWindow = nullptr;
}

TEST_F(PrefsDialogTest, RestoreOfUserPrefsResetsEveryValueButMultiThreading) {
    prefs.shadowQuality = 2048;
    prefs.duplicationOffset[0] = 5;
    prefs.groundPlane = false;
    prefs.groundPlaneValue = 30;
    prefs.setNumberUndos(80, scenes->currentScene());
    prefs.realtimeSliders = false;
    prefs.alertAboutTweaks = false;
    prefs.hardShadingAngle = 10;
    prefs.setShaderTextureWidth(64);
    prefs.saveMode = 1;
    prefs.showToolTips = false;
    scenes->multiThreadedRendering = false;
    scenes->renderer()->setAntiAliasCode(1);
    for (float& c : scenes->renderer()->backgroundColor) c = 0.25f;
    open();
    for (int id : {kPrefsRestoreSwatches, kPrefsRestoreWorkspaces, kPrefsRestoreGradients}) {
        click(dialog->checkbox(id));
        EXPECT_FALSE(dialog->checkbox(id)->isChecked());
    }
    // Cancel changes nothing.
    defaultUiHooks().queueButtonAnswer(2);
    click(dialog->restoreButton());
    EXPECT_EQ(2048, prefs.shadowQuality);
    EXPECT_TRUE(links.calls.empty());

    click(dialog->restoreButton());
    std::vector<UiHookCall> calls = defaultUiHooks().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(UiHookKind::AskUser, calls.front().kind);
    EXPECT_EQ(
        "Are you sure you want to restore the checked items?\rAny related user-defined files "
        "will be deleted.",
        calls.front().text);
    VividSceneRenderer* renderer = scenes->renderer();
    EXPECT_NEAR(58880 / 65535.0, renderer->backgroundColor[0], 1e-6);
    EXPECT_NEAR(58880 / 65535.0, renderer->backgroundColor[2], 1e-6);
    EXPECT_EQ(512, prefs.shadowQuality);
    EXPECT_EQ(512, renderer->shadowMapSize);
    EXPECT_EQ("500", dialog->shadowMenu()->shownText());
    EXPECT_DOUBLE_EQ(50.0, prefs.duplicationOffset[0]);
    EXPECT_EQ("50", textOf(dialog->field(kPrefsOffsetX)));
    EXPECT_EQ("-50", textOf(dialog->field(kPrefsOffsetY)));
    EXPECT_TRUE(prefs.groundPlane);
    EXPECT_EQ(0, prefs.groundPlaneValue);
    EXPECT_TRUE(renderer->groundPlane);
    EXPECT_EQ("0", textOf(dialog->field(kPrefsGroundOffset)));
    EXPECT_EQ(50, prefs.numberUndos());
    EXPECT_EQ(50, undoLimit());
    EXPECT_EQ("50", textOf(dialog->field(kPrefsUndos)));
    EXPECT_TRUE(prefs.realtimeSliders);
    EXPECT_TRUE(dialog->checkbox(kPrefsRealtimeSliders)->isChecked());
    EXPECT_TRUE(prefs.alertAboutTweaks);
    EXPECT_EQ(6, renderer->antiAliasCode());
    EXPECT_DOUBLE_EQ(40.0, prefs.hardShadingAngle);
    EXPECT_EQ(256, prefs.shaderTextureWidth());
    EXPECT_EQ("256", textOf(dialog->field(kPrefsTextureWidth)));
    EXPECT_DOUBLE_EQ(0.1, scenes->firstCamera()->clipNear());
    EXPECT_DOUBLE_EQ(30000.0, scenes->firstCamera()->clipFar());
    EXPECT_EQ(0, prefs.saveMode);
    EXPECT_EQ("Binary", dialog->saveModeMenu()->shownText());
    EXPECT_TRUE(prefs.showToolTips);
    EXPECT_TRUE(dialog->checkbox(kPrefsToolTips)->isChecked());
    EXPECT_FALSE(scenes->multiThreadedRendering);
    EXPECT_FALSE(dialog->checkbox(kPrefsMultiThreaded)->isChecked());
    EXPECT_EQ((std::vector<std::string>{"timeline", "animation", "objects", "workspaces",
                                        "swatches", "frame"}),
              links.calls);
}

TEST_F(PrefsDialogTest, RestoreInstallsMissingFilesAndKeepsAFolderWithoutItsFactoryCopy) {
    std::string support = home / "program/Support Files - Do not edit";
    makeFolders(support + "/Quorvane Gradients");
    writeFileBytes(support + "/Quorvane Gradients/factory.qvg", "factory");
    writeFileBytes(support + "/Quorvane Solidarium 5 Prefs", "factory prefs");
    PathName swatches, gradients, prefsFile;
    ASSERT_TRUE(userLibraryFolder(swatches, "Quorvane Swatches", nullptr, true));
    ASSERT_TRUE(userLibraryFolder(gradients, "Quorvane Gradients", nullptr, false));
    ASSERT_TRUE(makerAppDataFolder(prefsFile, "Quorvane Solidarium 5 Prefs"));
    writeFileBytes(std::string(swatches.c_str()) + "/mine.qvm", "user swatch");
    prefs.setNumberUndos(80, scenes->currentScene());
    open();
    for (int id : {kPrefsRestoreSwatches, kPrefsRestoreWorkspaces, kPrefsRestoreGradients,
                   kPrefsRestorePrefs})
        click(dialog->checkbox(id));

    // Nothing checked: still asked; only what is missing is installed, and
    // every refresh runs.
    click(dialog->restoreButton());
    EXPECT_EQ(UiHookKind::AskUser, defaultUiHooks().calls().front().kind);
    EXPECT_EQ("factory", readFileBytes(std::string(gradients.c_str()) + "/factory.qvg"));
    EXPECT_EQ("factory prefs", readFileBytes(prefsFile.c_str()));
    EXPECT_EQ("user swatch", readFileBytes(std::string(swatches.c_str()) + "/mine.qvm"));
    EXPECT_EQ(80, prefs.numberUndos());
    EXPECT_EQ(6u, links.calls.size());

    // The swatches checked, with no factory swatches: the user's folder
    // stays and the alert names it.
    writeFileBytes(std::string(gradients.c_str()) + "/own.qvg", "user gradient");
    click(dialog->checkbox(kPrefsRestoreSwatches));
    defaultUiHooks().reset();
    click(dialog->restoreButton());
    EXPECT_EQ("user swatch", readFileBytes(std::string(swatches.c_str()) + "/mine.qvm"));
    EXPECT_EQ("user gradient", readFileBytes(std::string(gradients.c_str()) + "/own.qvg"));
    bool named = false;
    for (const UiHookCall& call : defaultUiHooks().calls())
        named = named || (call.kind == UiHookKind::Alert &&
                          call.text.find("Quorvane Swatches") != std::string::npos);
    EXPECT_TRUE(named);
}
