// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "toolkit/controls_fixture.h"
// clang-format off
#include "ui/output/startup_dialog.h"
// clang-format on

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "core/user_folders.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "toolkit/button.h"
#include "toolkit/menu.h"
#include "toolkit/screen_capture.h"
#include "ui/output/test_files.h"

namespace {

// Counts the beeps that the default UI hooks have recorded since SetUp reset them.
int beeps() {
    int n = 0;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Beep) ++n;
    return n;
}

class StartupDialogTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        defaultUiHooks().reset();
        // Records whether HOME and XDG_DATA_HOME are set, and their values, so TearDown can
        // restore or unset each one as it was found.
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value != nullptr, value != nullptr ? value : ""});
        }
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
        // With HOME in the scratch folder and XDG_DATA_HOME unset, the user folders resolve under
        // the scratch home rather than the real one.
        setModuleFolder((home / "program").c_str());
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        // The dialog reaches the scene manager through this shared document; TearDown puts back a
        // default document before the manager is destroyed.
        startupDialogDocument().scenes = scenes.get();
    }
    void TearDown() override {
        // The dialog is destroyed first, while the document and scene manager it refers to still
        // exist.
        dialog.reset();
        startupDialogDocument() = StartupDialogDocument();
        resetModuleFolder();
        for (const Saved& s : saved) {
            if (s.set)
                ::setenv(s.name, s.value.c_str(), 1);
            else
                ::unsetenv(s.name);
        }
        ControlsTest::TearDown();
    }

    // The dialog, shown with the keyboard focus as the start-up shows it.
    VividStartupDialog& open() {
        dialog = std::make_unique<VividStartupDialog>(qvRect(0, 0, 294, 286), "Solidarium");
        dialog->show();
        SetForegroundWindow(dialog->getHwnd());
        takeFocus(dialog.get());
        drainQueue();
        return *dialog;
    }
    void typeWithControl(char letter) {
        holdKey(VK_CONTROL);
        // The virtual key codes of letter keys are the capital letters, so 'n' becomes 'N'.
        tapKey(static_cast<WORD>(letter - 'a' + 'A'));
        releaseKey(VK_CONTROL);
    }

    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    std::vector<Saved> saved;
    ScratchFolder home;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividStartupDialog> dialog;
};

}  // namespace

TEST_F(StartupDialogTest, WithoutRecentScenesThereIsNoMenuAndEveryDigitBeeps) {
    VividStartupDialog& shown = open();
    // The dialog opened the untitled scene.
    ASSERT_NE(nullptr, scenes->currentScene());
    EXPECT_EQ(nullptr, shown.recentMenu());
    EXPECT_EQ(nullptr, GetDlgItem(shown.getHwnd(), kStartupRecentMenu));
    // With no recent scenes, each of the nine digits beeps and nothing is chosen: result stays
    // kStartupQuit, recentIndex stays -1 and the dialog stays up.
    for (WORD digit = '1'; digit <= '9'; ++digit) tapKey(digit);
    EXPECT_EQ(9, beeps());
    EXPECT_EQ(kStartupQuit, shown.result);
    EXPECT_EQ(-1, shown.recentIndex);
    EXPECT_TRUE(IsWindowVisible(shown.getHwnd()));
}

TEST_F(StartupDialogTest, ADigitChoosesARecentSceneAndTheMenuListsThem) {
    // The list the constructor keeps when there is no Prefs file to read.
    prefs.addRecentProject("/scenes/first.qvp");
    prefs.addRecentProject("/scenes/more/second.qvp");
    prefs.addRecentProject("plain.qvp");
    ASSERT_EQ(3, prefs.recentProjectCount());
    VividStartupDialog& shown = open();
    qvMenu* menu = shown.recentMenu();
    ASSERT_NE(nullptr, menu);
    // Three scene rows plus two more items; the last one, id 4 at index 4, clears the list.
    ASSERT_EQ(5, menu->itemCount());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::string path = prefs.recentProject(i);
        const size_t slash = path.rfind('/');
        char text[qvMenu::kTextCapacity] = {};
        menu->getItemText(i, text);
        // Each row shows only the name after the last slash, or the whole path when there is no
        // slash, as with plain.qvp.
        EXPECT_EQ(slash == std::string::npos ? path : path.substr(slash + 1), std::string(text));
    }
    char text[qvMenu::kTextCapacity] = {};
    EXPECT_TRUE(menu->getItemTextById(4, text));
    EXPECT_STREQ("Clear Recent Scenes", text);
    EXPECT_EQ(4, menu->indexOfId(4));
    EXPECT_EQ("Recent Scenes", menu->shownText());
    shown.markForRedraw();
    shown.redrawTree(true);
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureWindow(shown.getHwnd());
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "startup_dialog_recent.bmp"));

    // Digit 4 is beyond the three scenes, so it beeps once and chooses nothing; digit 3 opens the
    // third scene, index 2, and hides the dialog.
    tapKey('4');
    EXPECT_EQ(1, beeps());
    EXPECT_EQ(kStartupQuit, shown.result);
    tapKey('3');
    EXPECT_EQ(kStartupOpenRecent, shown.result);
    EXPECT_EQ(2, shown.recentIndex);
    EXPECT_FALSE(IsWindowVisible(shown.getHwnd()));
}

TEST_F(StartupDialogTest, ClearRecentScenesEmptiesTheListAndKeepsTheDialogOpen) {
    prefs.addRecentProject("/scenes/first.qvp");
    prefs.addRecentProject("/scenes/second.qvp");
    VividStartupDialog& shown = open();
    ASSERT_NE(nullptr, shown.recentMenu());
    PathName prefsFile;
    ASSERT_TRUE(VividSceneManager::prefsPath(prefsFile));
    // The prefs file is removed first, so finding it again shows that clearing the list writes it.
    std::remove(prefsFile.c_str());
    // The menu's item "Clear Recent Scenes" (id 3 with two scenes).
    shown.sendCommand(kStartupRecentMenu, 3, kEventOther);
    EXPECT_EQ(0, prefs.recentProjectCount());
    EXPECT_NE("<missing>", readFileBytes(prefsFile.c_str()));
    // The menu is emptied and hidden, but the dialog stays open with nothing chosen, so a digit
    // beeps again.
    EXPECT_EQ(0, shown.recentMenu()->itemCount());
    EXPECT_FALSE(IsWindowVisible(shown.recentMenu()->getHwnd()));
    EXPECT_EQ(kStartupQuit, shown.result);
    EXPECT_EQ(-1, shown.recentIndex);
    EXPECT_TRUE(IsWindowVisible(shown.getHwnd()));
    tapKey('1');
    EXPECT_EQ(1, beeps());
}

TEST_F(StartupDialogTest, ControlKeysChooseTheirWaysToBegin) {
    struct Case {
        char letter;
        int result;
        bool closes;
    };
    const Case cases[] = {
        {'n', kStartupNewScene, true},
        {'o', kStartupOpenScene, true},
        {'f', kStartupOpenIllustrator, true},
        {'i', kStartupImportModel, true},
        {'t', kStartupCreateText, true},
        {'p', kStartupCreatePrimitive, true},
        {'l', kStartupCreateLatheObject, true},
        {'u', kStartupOpenIllustratorSecondOption, true},
        {'q', kStartupQuit, false},
        {'z', kStartupQuit, false},
    };
    // Each case opens a fresh dialog; the eight bound letters choose a way and close it, while q
    // and the unbound z leave kStartupQuit and the dialog shown.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        VividStartupDialog& shown = open();
        typeWithControl(c.letter);
        EXPECT_EQ(c.result, shown.result);
        EXPECT_EQ(c.closes, !IsWindowVisible(shown.getHwnd()));
    }
}

TEST_F(StartupDialogTest, TheButtonsAreTheSixWaysToBegin) {
    VividStartupDialog& shown = open();
    struct Case {
        int choice;
        const char* label;
        int top;
    };
    const Case cases[] = {
        {kStartupCreateText, "Create 3D Text", 18},
        {kStartupOpenIllustrator, "Open Illustrator File", 54},
        {kStartupCreatePrimitive, "Create 3D Primitive", 90},
        {kStartupImportModel, "Import 3D Objects", 126},
        {kStartupNewScene, "Create an Empty Scene", 175},
        {kStartupOpenScene, "Open a Scene", 211},
    };
    // All six buttons are 200 x 24 at x 45; the first four step down by 36 from 18, and after a
    // wider gap the last two step by 36 from 175.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        qvButton* button = shown.button(c.choice);
        ASSERT_NE(nullptr, button);
        EXPECT_STREQ(c.label, button->getTitle());
        qvRect bounds;
        button->getBounds(bounds);
        EXPECT_EQ(qvRect(45, c.top, 245, c.top + 24), bounds);
    }
    qvButton* primitive = shown.button(kStartupCreatePrimitive);
    const std::string tip = primitive->getToolTip();
    EXPECT_EQ(0u, tip.find("Create a 3D scene and add a sphere to it.")) << tip;
    EXPECT_NE(std::string::npos, tip.find("Primitives start off as spheres")) << tip;
    // A click on a button chooses it.
    qvButton* empty = shown.button(kStartupNewScene);
    RECT r;
    GetClientRect(empty->getHwnd(), &r);
    // Clicks the centre of the button's client area.
    clickAt(empty->getHwnd(), r.right / 2, r.bottom / 2);
    EXPECT_EQ(kStartupNewScene, shown.result);
    EXPECT_FALSE(IsWindowVisible(shown.getHwnd()));
}

TEST_F(StartupDialogTest, APrefsFileThatDoesNotReadIsReportedAndTheDialogGoesOn) {
    PathName prefsFile;
    ASSERT_TRUE(VividSceneManager::prefsPath(prefsFile));
    // A prefs file naming an unknown class fails to read; the start-up reports at least one alert,
    // still opens the untitled scene and shows the dialog with nothing chosen.
    writeFileBytes(prefsFile.c_str(), "begin NoSuchClass\nend NoSuchClass\n");
    VividStartupDialog& shown = open();
    int alerts = 0;
    for (const UiHookCall& call : defaultUiHooks().calls())
        if (call.kind == UiHookKind::Alert) ++alerts;
    EXPECT_GE(alerts, 1);
    ASSERT_NE(nullptr, scenes->currentScene());
    EXPECT_TRUE(IsWindowVisible(shown.getHwnd()));
    EXPECT_EQ(kStartupQuit, shown.result);
}
