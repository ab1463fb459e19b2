#include "document/scene_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/ui_hooks.h"
#include "document/document_ui.h"
#include "document/vivid_prefs.h"
#include "scene/container/scene_x.h"
#include "scene/undo/undo_history.h"
#include "scene/undo/undo_recording.h"
#include "test_support/temp_folder.h"

namespace {

class SceneManagerTest : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadData_ = old != nullptr;
        if (hadData_) oldData_ = old;
        ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
        defaultUiHooks().reset();
    }
    void TearDown() override {
        if (hadData_) {
            ::setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
        defaultUiHooks().reset();
        installDocumentUi(nullptr);
    }

    TempFolder folder;
    VividPrefs prefs;
    VividSceneManager manager{&prefs};

private:
    bool hadData_ = false;
    std::string oldData_;
};

// Answers the file choosers with a fixed path and counts the questions.
class ChoosingUi : public DocumentUi {
public:
    explicit ChoosingUi(std::string answer) : answer_(std::move(answer)) {}
    bool chooseProjectToOpen(PathName& path) override { return answer(path); }
    bool chooseProjectToSave(PathName& path) override { return answer(path); }
    void sceneReplaced(const char* name) override { replacedWith = name; }
    int asked = 0;
    std::string replacedWith;

private:
    bool answer(PathName& path) {
        ++asked;
        if (answer_.empty()) return false;
        path = answer_.c_str();
        return true;
    }
    std::string answer_;
};

}  // namespace

TEST_F(SceneManagerTest, NewSceneIsAnUnchangedDefaultSceneNamedUntitled) {
    ChoosingUi ui("");
    installDocumentUi(&ui);
    prefs.setNumberUndos(5, nullptr);
    EXPECT_EQ(0, manager.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0));
    SceneX* scene = manager.currentScene();
    ASSERT_NE(nullptr, scene);
    EXPECT_STREQ("Untitled", scene->name());
    EXPECT_NE(nullptr, scene->findCamera("dflt_cam"));
    EXPECT_FALSE(scene->changedSinceSaved());
    EXPECT_FALSE(manager.projectOpened());
    EXPECT_EQ("Untitled", ui.replacedWith);
    EXPECT_EQ(5, scene->undoHistory().limit());
    EXPECT_TRUE(defaultUiHooks().calls().empty());
}

TEST_F(SceneManagerTest, AProjectThatCannotBeOpenedIsReportedAndGivesANewScene) {
    std::string missing = folder / "missing.qvp";
    EXPECT_EQ(0, manager.openScene(missing.c_str(), 1, 1, 0, 1, 1, 0, 0));
    EXPECT_FALSE(manager.projectOpened());
    ASSERT_NE(nullptr, manager.currentScene());
    EXPECT_STREQ("Untitled", manager.currentScene()->name());
    std::vector<UiHookCall> calls = defaultUiHooks().calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("\rUnable to open:\r" + missing, calls[0].text);
    EXPECT_EQ(0, prefs.recentProjectCount());

    // A file that opens joins the recent projects even when it cannot be read.
    std::string existing = folder / "existing.qvp";
    writeTestFile(existing, "not a project");
    manager.openScene(existing.c_str(), 1, 1, 0, 1, 1, 0, 0);
    EXPECT_FALSE(manager.projectOpened());
    ASSERT_EQ(1, prefs.recentProjectCount());
    EXPECT_EQ(existing, prefs.recentProject(0));
}

TEST_F(SceneManagerTest, PrefsFileHoldsTheRecentProjectsWithQuotesEscaped) {
    prefs.pushRecentProject("/p/plain.qvp");
    prefs.pushRecentProject("/p/say \"hi\".qvp");
    ASSERT_EQ(0, manager.writePrefs());
    PathName path;
    ASSERT_TRUE(VividSceneManager::prefsPath(path));
    EXPECT_EQ(folder / "Quorvane/Quorvane Solidarium 5 Prefs", std::string(path.c_str()));
    EXPECT_EQ("RecentProject \"/p/say \\\"hi\\\".qvp\"\nRecentProject \"/p/plain.qvp\"\n",
              readTestFile(path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(std::string(path.c_str()) + ".~write"));
}

TEST_F(SceneManagerTest, OpenDialogNamesTheChosenProjectOrEmptiesThePath) {
    ChoosingUi cancel("");
    installDocumentUi(&cancel);
    PathName projectPath("/p/before.qvp");
    EXPECT_FALSE(manager.openSceneDialog(projectPath, 0));
    EXPECT_TRUE(projectPath.isEmpty());
    EXPECT_NE(nullptr, manager.currentScene());

    std::string chosen = folder / "chosen.qvp";
    ChoosingUi choose(chosen);
    installDocumentUi(&choose);
    manager.openSceneDialog(projectPath, 0);
    EXPECT_EQ(chosen, std::string(projectPath.c_str()));
}

TEST_F(SceneManagerTest, SaveAsksForAPathOnlyWhenThereIsNoneAndNeverClaimsSuccessItDidNotHave) {
    manager.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    ChoosingUi cancel("");
    installDocumentUi(&cancel);
    PathName none;
    EXPECT_EQ(-1, manager.saveProject(none, false, 0));
    EXPECT_EQ(1, cancel.asked);
    PathName known("/p/known.qvp");
    manager.saveProject(known, false, 0);
    EXPECT_EQ(1, cancel.asked);
    manager.saveProject(known, true, 0);
    EXPECT_EQ(2, cancel.asked);
}

TEST_F(SceneManagerTest, UndoAndRedoWithoutStepsBeep) {
    manager.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(0, manager.undo());
    EXPECT_EQ(0, manager.redo());
    std::vector<UiHookCall> calls = defaultUiHooks().calls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(UiHookKind::Beep, calls[0].kind);
    EXPECT_EQ(UiHookKind::Beep, calls[1].kind);
}

TEST_F(SceneManagerTest, EveryRecordedChangeMarksTheSceneEvenWithoutUndoSteps) {
    manager.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    SceneX& scene = *manager.currentScene();
    setUndoLimit(scene, 0);
    recordUndoContent(scene, true);
    int undo = -1, redo = -1;
    undoRedoCounts(scene, &undo, &redo);
    EXPECT_EQ(0, undo);
    EXPECT_TRUE(scene.changedSinceSaved());
    // Opening clears it.
    manager.openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_FALSE(manager.currentScene()->changedSinceSaved());
    recordUndoNameChange(*manager.currentScene(), "a", "b");
    EXPECT_TRUE(manager.currentScene()->changedSinceSaved());
}
