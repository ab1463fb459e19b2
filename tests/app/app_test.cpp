// The application object and its menu commands, in process.
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "animation/track_manager/track_manager.h"
#include "animation/track_timeline.h"
#include "app/app_paths.h"
#include "app/app_services.h"
#include "app/menu_commands.h"
#include "app/program_version.h"
#include "app_fixture.h"
#include "core/file_dialogs.h"
#include "document/document_ui.h"
#include "document/object_scrap.h"
#include "document/version_text.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/alert.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/key_state.h"
#include "toolkit/tool_tips.h"
#include "toolkit/window.h"
#include "ui/controls/layer_list.h"
#include "ui/output/startup_dialog.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/object_list_panel.h"
#include "ui/views/scene_view.h"

namespace {

// stat succeeds for any existing path, so a folder of that name also counts as existing.
bool fileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Sends the id through the frame window the way a menu choice would, so the checks run the
// application's own command routing.
void dispatch(QuorvaneApp& app, int id) {
    dispatchMenuCommand(app.frameWindow, id, 0);
}

// A change that leaves an undo step.
void changeWithUndoStep(SceneX& scene) {
    // Renaming the default camera to its own name records an undo step but leaves every name in
    // the scene as it was.
    recordUndoNameChange(scene, "dflt_cam", "dflt_cam");
}

// EXPECT_EQ can compare whole menus because equality needs both the id and the text to match, and
// operator<< prints a failing entry as its id followed by its quoted text.
struct MenuEntry {
    UINT id;
    std::string text;
    bool operator==(const MenuEntry& other) const { return id == other.id && text == other.text; }
};

std::ostream& operator<<(std::ostream& out, const MenuEntry& entry) {
    return out << entry.id << " \"" << entry.text << "\"";
}

// Reads the items by position. GetMenuItemID gives -1 for popups and separators, which is stored
// as 0, so a separator compares as {0, ""}.
std::vector<MenuEntry> entriesOf(HMENU menu) {
    std::vector<MenuEntry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT id = GetMenuItemID(menu, i);
        entries.push_back({id == static_cast<UINT>(-1) ? 0 : id, text});
    }
    return entries;
}

}  // namespace

TEST(AppResources, MenuBarAndAccelerators) {
    // The menu is loaded straight from the module's resources rather than taken from the frame
    // window, so the menu is checked exactly as it was built.
    HMENU bar = LoadMenuA(moduleHandle(), MAKEINTRESOURCEA(kMenuResourceId));
    ASSERT_NE(nullptr, bar);
    std::vector<std::string> titles;
    for (MenuEntry entry : entriesOf(bar)) titles.push_back(entry.text);
    EXPECT_EQ((std::vector<std::string>{"&File", "&Edit", "&Object", "&Panel", "&Window"}), titles);
    std::vector<MenuEntry> file = entriesOf(GetSubMenu(bar, 0));
    ASSERT_EQ(14u, file.size());
    EXPECT_EQ((MenuEntry{1001, "&New Scene\tCtrl+N"}), file[0]);
    EXPECT_EQ("Open Recent Scenes", file[2].text);
    EXPECT_EQ((MenuEntry{1016, "E&xit"}), file[13]);
    EXPECT_EQ(18, GetMenuItemCount(GetSubMenu(bar, 1)));
    EXPECT_EQ(11, GetMenuItemCount(GetSubMenu(bar, 2)));
    EXPECT_EQ((MenuEntry{4014, "Batch Project Rendering"}), entriesOf(GetSubMenu(bar, 3))[13]);
    EXPECT_EQ((std::vector<MenuEntry>{{5001, "About..."}, {5002, "Help..."}}),
              entriesOf(GetSubMenu(bar, 4)));
    DestroyMenu(bar);

    HACCEL table = LoadAcceleratorsA(moduleHandle(), MAKEINTRESOURCEA(kAcceleratorsId));
    ASSERT_NE(nullptr, table);
    // CopyAcceleratorTableA copies at most 32 entries and returns how many it copied, so only the
    // first 32 keys are checked.
    ACCEL keys[32];
    int count = CopyAcceleratorTableA(table, keys, 32);
    std::string letters;
    for (int i = 0; i < count; ++i) {
        // The mask keeps only the four modifier flags. Every key must be a virtual key with Ctrl
        // and with neither Shift nor Alt.
        EXPECT_EQ(FVIRTKEY | FCONTROL, keys[i].fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT));
        // Letter keys are uppercase virtual-key codes, so each entry appends its letter and then
        // its command, for example "N1001 ".
        letters += static_cast<char>(keys[i].key);
        letters += std::to_string(keys[i].cmd) + " ";
    }
    EXPECT_EQ(
        "N1001 O1002 W1006 S1007 R1012 Z2001 Y2002 D2013 A2014 T3003 P3005 F3008 I3009 "
        "E3010 ",
        letters);
    DestroyAcceleratorTable(table);
}

TEST(AppResources, ProgramVersionComesFromTheVersionResource) {
    // The version is zeroed first, so the expected text can only appear if readProgramVersion
    // really fills it from the resource.
    setProgramVersion(0, 0, 0);
    readProgramVersion();
    EXPECT_STREQ("Solidarium (Win 32-Bit) v5.1.0", buildVersionText().cString());
}

TEST_F(AppTest, SaveQuestionAsksOnlyAboutAChangedSceneAndOnlyNoDiscardsIt) {
    struct Case {
        const char* name;
        int change;  // 0 none, 1 an undo step, 2 a change without a step (no steps kept)
        int button;  // the answer: 1 Yes, 2 No, 3 Cancel, -1 no question can be shown
        bool asked;
        bool goesOn;
    };
    const Case cases[] = {
        {"unchanged", 0, 1, false, true},
        {"No", 1, 2, true, true},
        {"Cancel", 1, 3, true, false},
        {"Yes, the save is cancelled", 1, 1, true, false},
        {"another alert is open", 1, -1, false, false},
        {"no undo steps kept", 2, 2, true, true},
        {"no undo steps kept, Cancel", 2, 3, true, false},
    };
    // Each case opens a fresh scene, so a change left by the case before cannot make the next
    // scene count as changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        SceneX& scene = *app->sceneManager->currentScene();
        if (c.change == 1) changeWithUndoStep(scene);
        // With the undo limit at 0 no step is kept, so the change can only be seen through
        // recordUndoContent. The question must still be asked.
        if (c.change == 2) {
            setUndoLimit(scene, 0);
            recordUndoContent(scene, true);
        }
        bool asked = false;
        std::string question;
        // Item 11 holds the question. Yes is IDOK, No is IDCANCEL and Cancel is item 10. In the -1
        // case no dialog appears, so the mapping is never used.
        DialogHook hook([&](HWND dialog) {
            asked = true;
            question = windowText(GetDlgItem(dialog, 11));
            int id = c.button == 1 ? IDOK : c.button == 2 ? IDCANCEL : 10;
            pressButton(dialog, id);
        });
        // While alertOpen is set, askSaveChanges shows nothing and returns false. The flag is
        // cleared right away so it cannot block later cases or tests.
        alertOpen = c.button == -1;
        // After Yes the save follows, and the case name records it as cancelled, so the command
        // does not go on.
        EXPECT_EQ(c.goesOn, app->askSaveChanges());
        alertOpen = false;
        EXPECT_EQ(c.asked, asked);
        if (c.asked) {
            EXPECT_EQ("\rWould you like to save the current scene?", question);
        }
    }
}

TEST_F(AppTest, NewSceneAndExitReplaceAnUnchangedSceneWithoutAQuestion) {
    // A mark that a fresh scene does not carry.
    app->sceneManager->currentScene()->setPreferencesMode(true);
    // With a file name set, the New Scene check below shows that the command clears the scene's
    // path as well.
    app->sceneFile = qvFileSpec("/p/old.qvp");
    bool asked = false;
    DialogHook hook([&](HWND dialog) {
        asked = true;
        pressButton(dialog, IDCANCEL);
    });
    dispatch(*app, MenuCommand::NewScene);
    EXPECT_FALSE(app->sceneManager->currentScene()->preferencesMode());
    EXPECT_EQ('\0', app->sceneFile.getPath()[0]);
    // SetUp deletes the Prefs file, so finding it here means New Scene wrote it.
    EXPECT_TRUE(fileExists(prefsFile()));

    dispatch(*app, MenuCommand::Exit);
    // The scene is unchanged, so Exit must not open the save question that the hook would answer.
    EXPECT_FALSE(asked);
    MSG quit;
    // PM_REMOVE takes the WM_QUIT that Exit posted off the queue, so it cannot end a later message
    // loop in this test program.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(AppTest, RecentScenesPopupListsEachProjectOnceThenClearAndASeparator) {
    // Each push goes to the front of the list, so a.qvp, pushed last, is listed first under id
    // 201.
    for (const char* path : {"/p/c.qvp", "/p/b.qvp", "/p/a.qvp"}) {
        app->prefs->pushRecentProject(path);
    }
    HMENU recent = GetSubMenu(GetSubMenu(app->menuBar, 0), 2);
    const std::vector<MenuEntry> expected = {
        {201, "a.qvp"}, {202, "b.qvp"}, {203, "c.qvp"}, {204, "Clear Recent Scenes"}, {0, ""}};
    app->updateMenuItems(-1);
    EXPECT_EQ(expected, entriesOf(recent));
    // The popup is rebuilt twice. Getting the same five entries afterwards shows it is refilled,
    // not appended to.
    app->updateMenuItems(MenuCommand::OpenScene);
    app->updateMenuItems(MenuCommand::OpenScene);
    EXPECT_EQ(expected, entriesOf(recent));
    EXPECT_EQ(MF_SEPARATOR, GetMenuState(recent, 4, MF_BYPOSITION) & MF_SEPARATOR);

    // Once the list is empty, the popup has no entries at all, not even the Clear entry or the
    // separator.
    app->prefs->clearRecentProjects();
    app->updateMenuItems(-1);
    EXPECT_EQ(0, GetMenuItemCount(recent));
}

TEST_F(AppTest, ClearRecentScenesWritesThePrefsFileWithoutTheSaveQuestion) {
    app->prefs->pushRecentProject("/p/a.qvp");
    // The scene now has an undo step. Clear Recent Scenes must still skip the save question that
    // an open would ask.
    changeWithUndoStep(*app->sceneManager->currentScene());
    std::remove(prefsFile().c_str());
    bool asked = false;
    DialogHook hook([&](HWND dialog) {
        asked = true;
        pressButton(dialog, IDCANCEL);
    });
    // With one recent project, the id one past the first row is the Clear Recent Scenes entry.
    dispatch(*app, MenuCommand::OpenRecentScene + 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(0, app->prefs->recentProjectCount());
    EXPECT_TRUE(fileExists(prefsFile()));
}

TEST_F(AppTest, OpenRecentOfAMissingFileReportsItAndDropsTheEntry) {
    app->prefs->pushRecentProject("/p/kept.qvp");
    // The last project pushed is listed first, so the first row (OpenRecentScene) is the missing
    // file.
    app->prefs->pushRecentProject("/no such folder/gone.qvp");
    SceneX* before = app->sceneManager->currentScene();
    std::string shown;
    DialogHook hook([&](HWND dialog) {
        // Item 0xFFFF is the alert's text. Only the missing entry is dropped, and the open scene
        // stays.
        shown = windowText(GetDlgItem(dialog, 0xFFFF));
        pressButton(dialog, IDOK);
    });
    dispatch(*app, MenuCommand::OpenRecentScene);
    EXPECT_EQ("\rUnable to open:\r/no such folder/gone.qvp", shown);
    ASSERT_EQ(1, app->prefs->recentProjectCount());
    EXPECT_STREQ("/p/kept.qvp", app->prefs->recentProject(0));
    EXPECT_EQ(before, app->sceneManager->currentScene());
}

TEST_F(AppTest, ExportOfASceneWithoutObjectsSaysThereIsNothingToExport) {
    // The recording dialogs stand in for the system's and choose a file in
    // the test's folder.
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string target;
    ASSERT_TRUE(unixPathOf(folder, target));
    target += "/nothing.qvo";
    std::remove(target.c_str());
    installFileDialogs(nullptr);
    RecordingFileDialogs& dialogs = defaultFileDialogs();
    dialogs.reset();
    // The queued answer is an accepted save of nothing.qvo in the test's folder. The file dialog
    // is still asked once before the empty scene is reported.
    dialogs.queue({true, target, "nothing.qvo", 1});
    std::string shown;
    DialogHook hook([&](HWND dialog) {
        shown = windowText(GetDlgItem(dialog, 0xFFFF));
        pressButton(dialog, IDOK);
    });
    // A new scene holds its Set alone, and a Set is not exported.
    SceneX& scene = *app->sceneManager->currentScene();
    // This holds up the precondition that the scene has only top-level objects, so the export
    // finds nothing to write.
    for (int i = 0; i < scene.objectCount(); ++i) ASSERT_TRUE(isTopLevel(scene.objectAt(i)));
    dispatch(*app, MenuCommand::Export3DModel);
    EXPECT_EQ(1u, dialogs.requests().size());
    EXPECT_EQ("\rThere are no objects to export.", shown);
    EXPECT_FALSE(fileExists(target));
    // The recording dialogs are reset so no queued answer or request is carried into a later test.
    dialogs.reset();
}

TEST_F(AppTest, RevertOfAnUntitledSceneDoesNothingAfterItsQuestion) {
    SceneX* before = app->sceneManager->currentScene();
    bool asked = false;
    DialogHook hook([&](HWND dialog) {
        asked = true;
        pressButton(dialog, IDOK);  // Yes
    });
    // An untitled scene has no file to go back to. Even after Yes, the current scene is the same
    // object.
    dispatch(*app, MenuCommand::Revert);
    EXPECT_TRUE(asked);
    EXPECT_EQ(before, app->sceneManager->currentScene());
}

TEST_F(AppTest, UndoAndRedoAreEnabledOnlyWithSuchSteps) {
    SceneX& scene = *app->sceneManager->currentScene();
    // updateMenuItems returns whether that id is enabled. A fresh scene has no steps to undo or
    // redo.
    EXPECT_FALSE(app->updateMenuItems(MenuCommand::Undo));
    EXPECT_FALSE(app->updateMenuItems(MenuCommand::Redo));
    changeWithUndoStep(scene);
    EXPECT_TRUE(app->updateMenuItems(MenuCommand::Undo));
    EXPECT_FALSE(app->updateMenuItems(MenuCommand::Redo));
    dispatch(*app, MenuCommand::Undo);
    EXPECT_FALSE(app->updateMenuItems(MenuCommand::Undo));
    EXPECT_TRUE(app->updateMenuItems(MenuCommand::Redo));
    // After the undo, the Undo item in the Edit menu is also grayed, not just reported as
    // disabled.
    HMENU edit = GetSubMenu(app->menuBar, 1);
    EXPECT_EQ(static_cast<UINT>(MF_GRAYED),
              GetMenuState(edit, MenuCommand::Undo, MF_BYCOMMAND) & MF_GRAYED);
    // Ids that no step judges answer enabled.
    EXPECT_TRUE(app->updateMenuItems(MenuCommand::SelectAll));
}

namespace {

// A focused window that takes the edit commands and records them.
class EditWindow : public qvWindow {
public:
    // create() makes the native window so that it can be shown and given focus. Each paste records
    // only its asNewLayer flag.
    EditWindow() : qvWindow(qvRect(0, 0, 100, 60), nullptr, "edit", true, true, false, false) {
        create();
    }
    // Claiming the edit commands makes this window the target of Paste while it has focus.
    bool handlesEditCommands() override { return true; }
    bool paste(bool asNewLayer) override {
        pastes.push_back(asNewLayer);
        return true;
    }
    std::vector<bool> pastes;
};

}  // namespace

TEST_F(AppTest, PasteWithShiftHeldPastesOnANewLayerOfTheSetUpWindow) {
    EditWindow focused;
    focused.show();
    takeFocus(&focused);
    ASSERT_EQ(&focused, focusedWindow());
    dispatch(*app, MenuCommand::Paste);
    // Without Shift, the paste goes to the focused window as an ordinary paste.
    EXPECT_EQ(std::vector<bool>{false}, focused.pastes);

    // Held on the display as well, and waited for until the key state shows
    // it: the state follows the input a moment later.
    holdKey(VK_SHIFT);
    ASSERT_TRUE(isShiftDown());
    dispatch(*app, MenuCommand::Paste);
    // Shift is released before the checks, so a failing check cannot leave the key held for later
    // tests.
    releaseKey(VK_SHIFT);
    // The focused window's paste was passed by: the set-up window took it.
    EXPECT_EQ(std::vector<bool>{false}, focused.pastes);
}

namespace {

// windowOfHandle maps each thread window to its toolkit object. Only a visible start-up dialog
// gets Ctrl+Q. The function returns TRUE so the enumeration goes on.
BOOL CALLBACK pressQuitOf(HWND window, LPARAM) {
    auto* dialog = dynamic_cast<VividStartupDialog*>(windowOfHandle(window));
    if (dialog != nullptr && IsWindowVisible(window)) {
        // Ctrl+Q ends the dialog's loop with the choice to quit.
        qvEvent key;
        key.keyCode = 'q';
        key.controlDown = 1;
        dialog->onKeyDown(key);
    }
    return TRUE;
}

// Chooses Quit in the start-up dialog once it is on screen.
void CALLBACK chooseQuit(HWND, UINT, UINT_PTR, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), pressQuitOf, 0);
}

}  // namespace

TEST_F(AppTest, StartupChoiceQuitEndsTheRunWithoutPanels) {
    // Panels and scene are torn down, so run starts the way a fresh launch does and the start-up
    // dialog appears.
    app->frameManager->destroyPanels();
    app->sceneManager->closeScene(true, true);
    // The timer is set before run because run blocks inside the dialog's loop until a choice is
    // made.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, chooseQuit);
    EXPECT_EQ(0, app->run(false));
    KillTimer(nullptr, timer);
    EXPECT_EQ(nullptr, app->frameManager->frameWindow());
    // The dialog opened the untitled scene; nothing was built after it.
    ASSERT_NE(nullptr, app->sceneManager->currentScene());
    EXPECT_STREQ("Untitled", app->sceneManager->currentScene()->name());
}

TEST_F(AppTest, StartupChoiceOfARecentRowBeyondTheListOpensANewUntitledScene) {
    app->prefs->pushRecentProject("/p/a.qvp");
    app->sceneFile = qvFileSpec("/p/old.qvp");
    app->sceneManager->closeScene(true, true);
    // The only recent row is 0, so row 1 lies past the list. It opens an untitled scene and clears
    // the remembered file.
    EXPECT_EQ(0, app->applyStartupChoice(kStartupOpenRecent, 1, false));
    ASSERT_NE(nullptr, app->sceneManager->currentScene());
    EXPECT_STREQ("Untitled", app->sceneManager->currentScene()->name());
    EXPECT_EQ('\0', app->sceneFile.getPath()[0]);
    // 14 is a choice that applyStartupChoice rejects with -1.
    EXPECT_EQ(-1, app->applyStartupChoice(14, 0, false));
}

TEST_F(AppTest, RetitleWindowsRenamesDocumentWindowsNamedAfterTheScene) {
    struct Titled {
        const char* before;
        const char* after;
    };
    const Titled windows[] = {
        {"Untitled", "Scene A"},
        {"Untitled : frame 12", "Scene A : frame 12"},
        {"Other Untitled", "Other Untitled"},
    };
    std::vector<qvWindow*> made;
    for (const Titled& w : windows) {
        made.push_back(
            new qvWindow(qvRect(0, 0, 80, 40), nullptr, w.before, false, true, false, false));
        made.back()->create();
        app->addDocumentWindow(made.back());
    }
    // An empty new name leaves every title alone.
    app->retitleWindows("Untitled", "");
    for (size_t i = 0; i < made.size(); ++i) EXPECT_STREQ(windows[i].before, made[i]->getTitle());
    // Only titles that are the old name, or that start with it before " : ", are renamed. "Other
    // Untitled" keeps its name, and both the toolkit title and the native text are checked.
    app->retitleWindows("Untitled", "Scene A");
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(windows[i].before);
        EXPECT_STREQ(windows[i].after, made[i]->getTitle());
        char text[256] = {};
        GetWindowTextA(made[i]->getHwnd(), text, sizeof text);
        EXPECT_STREQ(windows[i].after, text);
    }

    // This window was never added or created, so removing it changes neither the list nor the
    // Window menu.
    qvWindow stranger(qvRect(0, 0, 80, 40), nullptr, "stranger", false, true, false, false);
    int items = GetMenuItemCount(GetSubMenu(app->menuBar, 4));
    app->removeDocumentWindow(&stranger);
    EXPECT_EQ(3, app->documentWindows.count);
    EXPECT_EQ(items, GetMenuItemCount(GetSubMenu(app->menuBar, 4)));

    // Removing a middle window keeps the others in their order.
    app->removeDocumentWindow(made[1]);
    ASSERT_EQ(2, app->documentWindows.count);
    EXPECT_EQ(made[0], app->documentWindows[0]);
    EXPECT_EQ(made[2], app->documentWindows[1]);
    // Every window is removed before it is deleted, so the application keeps no pointer to a
    // deleted window.
    app->removeDocumentWindow(made[0]);
    app->removeDocumentWindow(made[2]);
    for (qvWindow* window : made) delete window;
}

TEST_F(AppTest, CommandLineTakesProjectsOnlyAndDropsOnePairOfQuotes) {
    std::string shown;
    DialogHook hook([&](HWND dialog) {
        shown = windowText(GetDlgItem(dialog, 0xFFFF));
        pressButton(dialog, IDOK);
    });
    char model[] = "/p/model.qvo";
    // A model file is not a project. It is refused with the alert text, and the call returns
    // false.
    EXPECT_FALSE(openFileFromCommandLine(model));
    EXPECT_EQ(
        "\rUnable to open: /p/model.qvo\r\rTry opening the file inside of the application or "
        "importing the file. 0",
        shown);

    char quoted[] = "\"/no such folder/My Scene.QVP\"";
    // One pair of quotes is stripped, and the upper-case .QVP is still taken as a project. True
    // here means the path went to the project opener, even though the file is missing.
    EXPECT_TRUE(openFileFromCommandLine(quoted));
    // The project opener got the path itself and reported it missing (the
    // Prefs file read on the way sets cursors, which are no alerts).
    std::vector<UiHookCall> calls;
    // Only Alert calls are kept, because reading the Prefs file also records cursor calls.
    for (const UiHookCall& call : defaultUiHooks().calls()) {
        if (call.kind == UiHookKind::Alert) calls.push_back(call);
    }
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("\rUnable to open:\r/no such folder/My Scene.QVP", calls[0].text);
    EXPECT_EQ('\0', app->sceneFile.getPath()[0]);
}

TEST_F(AppTest, TheShowToolTipsPreferenceSwitchesTheToolkitsTipsWhenThePrefsAreRead) {
    // Both values are tried, so the test cannot pass merely because the state already matched.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        // Reading the Prefs file leaves no scene open; the file is written
        // with one.
        if (!app->sceneManager->currentScene())
            app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
        app->prefs->showToolTips = shown;
        ASSERT_EQ(0, app->sceneManager->writePrefs());
        // Both the preference and the toolkit's state are flipped after the write, so
        // readPreferences must set both back from the file.
        app->prefs->showToolTips = !shown;
        setToolTipsShown(!shown);
        app->readPreferences();
        EXPECT_EQ(shown, app->prefs->showToolTips);
        EXPECT_EQ(shown, toolTipsShown());
    }
    // The scene that reading left closed is opened again, and the written Prefs file is removed so
    // the next test starts without it.
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    std::remove(prefsFile().c_str());
}

// Segments copied on the timeline are copies made in their scene: they are
// let go when that scene closes, so that no paste reads a closed scene.
TEST_F(AppTest, OpeningAnotherSceneReleasesTheCopiedSegments) {
    SceneX* scene = app->sceneManager->currentScene();
    ASSERT_NE(nullptr, scene);
    auto* track = new AnimTrack(scene, "Copied", AnimTrackType::Object);
    auto* pose = new AnimPose(scene, track);
    std::vector<std::unique_ptr<AnimTrackSegment>> copies;
    // The copy is made into the same scene with no track, and the scrap becomes its owner.
    copies.push_back(std::make_unique<AnimPose>(scene, nullptr));
    static_cast<AnimPose*>(copies[0].get())->copyPoseFromSameScene(*pose);
    app->objectScrap->setSegments(std::move(copies));
    ASSERT_EQ(1, app->objectScrap->segmentCount());
    // Closing the scene is handled through the application's document interface, which releases
    // the scrap. The interface is removed afterwards, and SetUp installs it again.
    installAppDocumentUi();
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    installDocumentUi(nullptr);
    EXPECT_EQ(0, app->objectScrap->segmentCount());
}

// The Object List's rows name members of their scene, and the scene views of
// the panels refreshed for the next scene before the list draw and pick what
// the rows hold: the rows go while their scene closes.
TEST_F(AppTest, ClosingASceneEmptiesTheObjectListBeforeTheNextSceneIsShown) {
    SceneX* scene = app->sceneManager->currentScene();
    ASSERT_NE(nullptr, scene);
    new AnimTrack(scene, "Listed", AnimTrackType::Object);
    auto* list = dynamic_cast<VividObjectListPanel*>(app->frameManager->panel(kPanelObjectList));
    ASSERT_NE(nullptr, list);
    // The list is filled from the scene's tracks, so there is at least one row for the close to
    // clear.
    list->refreshTrackLayers();
    ASSERT_LT(0, list->layerList()->rowCount());
    installAppDocumentUi();
    // As every open closes it: the swatch libraries go with the scene, since
    // their records name its members.
    app->sceneManager->closeScene(true, false);
    EXPECT_EQ(0, list->layerList()->rowCount());
    GrowArray<SceneMember*> rows(0, 10);
    // The scene views see no rows either, so nothing could draw or pick a closed scene's member.
    EXPECT_FALSE(sceneViewDocument().collectLayerRows(rows));
    EXPECT_EQ(0, rows.count);
    // The scene is opened again, so the application has a current scene for the test's end.
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    installDocumentUi(nullptr);
}

// A copied Set holds a cube, Set 2 nothing. The copied Set is one made on
// the timeline ("Set 1") or the scene's own "Objects" Set, whose name tells
// nothing: the clipboard remembers it was a Set. Taken alone or with its
// member and pasted while Set 2 is selected, it puts a copy of the cube under
// Set 2 on its row and gives Set 2 its placement; the pasted Set node itself
// goes and the original stays. Undo takes the paste back and leaves the
// timeline a row for each track.
TEST_F(AppTest, ACopiedSetPastedOnAnotherSetGivesItsContentsAndPlacementAndUndoTakesThemBack) {
    // There are four runs in all: a timeline Set and the scene's Objects Set, each copied alone
    // and with its cube. Every run starts from a fresh scene.
    for (const char* copied : {"Set 1", "Objects"}) {
        for (bool withMember : {false, true}) {
            SCOPED_TRACE(copied);
            SCOPED_TRACE(withMember ? "the Set and its cube copied" : "the Set copied alone");
            app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
            SceneX& scene = *app->sceneManager->currentScene();
            VividTrackManager& tracks = *app->trackManager;
            ASSERT_TRUE(tracks.setMode);
            ObjectP* cube = createObjectP(&scene, "Cube", nullptr);
            ASSERT_NE(nullptr, cube);
            cube->setPrimitiveType(kPrimitiveCube);
            for (const char* set : {"Set 1", "Set 2"})
                tracks.createTrack(set, GrowArray<SceneMember*>(), AnimTrackType::Object, true,
                                   false, true, 0, true, -1);
            auto* source = static_cast<DAGNode*>(scene.findObject(copied));
            auto* set2 = static_cast<DAGNode*>(scene.findObject("Set 2"));
            ASSERT_NE(nullptr, source);
            ASSERT_NE(nullptr, set2);
            int sourceTrack = -1;
            for (int i = 0; i < tracks.trackCount(); ++i)
                if (tracks.getTrack(i)->trackNode() == source) sourceTrack = i;
            ASSERT_LE(0, sourceTrack);
            GrowArray<SceneMember*> members;
            members.append(cube);
            // Adding the cube to that track places it under the Set, which the check below
            // confirms.
            tracks.addObjectsToTrack(sourceTrack, members, nullptr, false, false);
            ASSERT_EQ(source, cube->parent());
            source->transform().setTranslate(Vector3D(30, 40, 0));
            // The object count is taken before the copy, so the paste must add exactly one object
            // (the cube's copy) and undo must take it back.
            const int objects = scene.objectCount();

            scene.clearSelection(true);
            scene.select(source, 0);
            if (withMember) scene.addToSelection(cube, 0, true, true);
            dispatch(*app, MenuCommand::Copy);
            scene.clearSelection(true);
            scene.select(set2, 0);
            dispatch(*app, MenuCommand::Paste);

            EXPECT_EQ(objects + 1, scene.objectCount());
            EXPECT_DOUBLE_EQ(30, set2->transform().translate().x);
            EXPECT_DOUBLE_EQ(40, set2->transform().translate().y);
            ASSERT_EQ(1, scene.selectionCount());
            auto* copy = dynamic_cast<ObjectP*>(scene.selectedAt(0));
            ASSERT_NE(nullptr, copy);
            EXPECT_NE(cube, copy);
            EXPECT_EQ(kPrimitiveCube, copy->primitiveType());
            EXPECT_EQ(set2, copy->parent());
            AnimTrack* row = tracks.findTrackOfObject(copy, nullptr);
            ASSERT_NE(nullptr, row);
            EXPECT_EQ(set2, row->trackNode());
            // The original cube stays under the copied Set, so the paste has made a copy and not
            // moved the cube.
            EXPECT_EQ(source, cube->parent());

            dispatch(*app, MenuCommand::Undo);
            EXPECT_EQ(objects, scene.objectCount());
            ASSERT_EQ(scene.trackCount(), tracks.rowCount());
            EXPECT_LT(0, tracks.rowCount());
            // After undo, the timeline's rows match the scene's tracks one for one, in order.
            for (int i = 0; i < tracks.rowCount(); ++i)
                EXPECT_EQ(scene.trackAt(i), tracks.getTrackControl(i)->track());
        }
    }
}

// A project opens in sets mode whatever layout it was saved in: the objects
// of its groups go onto the objects' Set, which the timeline's first row
// shows, and the saved default group reads as 0.
TEST_F(AppTest, AnOpenedSceneIsInSetsModeWithItsObjectsOnTheObjectsSet) {
    SceneX& scene = *app->sceneManager->currentScene();
    // The cube is put in a group before saving, so the reopened scene shows the group's objects
    // moved onto the Objects Set.
    auto* group = new Group(&scene, "Shapes");
    ObjectP* cube = createObjectP(&scene, "Cube", nullptr);
    ASSERT_NE(nullptr, cube);
    cube->setParentByName(group->name());
    // A non-zero default group is written to the Prefs, so reading 0 afterwards shows that the
    // open resets it.
    app->prefs->defaultGroup = 3;
    ASSERT_EQ(0, app->sceneManager->writePrefs());
    PathName project("sets.qvp");
    // The relative path puts the project in the current folder, and the scene is then opened again
    // from that file.
    ASSERT_EQ(0, app->sceneManager->saveProject(project, false, 0));
    app->sceneManager->openScene(project.c_str(), 1, 1, 0, 1, 1, 0, 0);

    SceneX& opened = *app->sceneManager->currentScene();
    VividTrackManager& tracks = *app->trackManager;
    EXPECT_TRUE(tracks.setMode);
    EXPECT_EQ(0, opened.groupCount());
    Object* set = opened.findObject("Objects");
    Object* loaded = opened.findObject("Cube");
    ASSERT_NE(nullptr, set);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(set, loaded->parent());
    ASSERT_EQ(opened.trackCount(), tracks.rowCount());
    ASSERT_LT(0, tracks.rowCount());
    // The timeline's first row shows the Objects Set, and the cube's track is that same first row.
    AnimTrack* first = tracks.getTrackControl(0)->track();
    EXPECT_EQ(set, first->trackNode());
    EXPECT_EQ(first, tracks.findTrackOfObject(loaded, nullptr));
    EXPECT_EQ(0, app->prefs->defaultGroup);
}
