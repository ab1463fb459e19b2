// The Object Controls panel inside the program: its questions come up in the
// program's question dialog and are answered there with the mouse's button
// press, a drawn bevel deleted from its menu leaves the saved bevels file,
// and a Start Frame edit evaluates the scene again at the current frame.
#include <windows.h>

#include <string>

#include "animation/track_manager/track_manager.h"
#include "app/app_services.h"
#include "app_fixture.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "toolkit/cap_ed.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/question_dialog.h"
#include "ui/controls/panel_link.h"
#include "ui/panels/object_panel.h"

namespace {

constexpr int kCommand = 21;

class ObjectPanelAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The program's own hooks, as its entry installs them: questions
        // open the question dialog.
        installUiHooks(&appUiHooks());
        panel = dynamic_cast<VividObjectPanel*>(app->frameManager->panel(kPanelObjectControls));
        ASSERT_NE(nullptr, panel);
    }
    void TearDown() override { installUiHooks(nullptr); }

    SceneX& scene() { return *app->sceneManager->currentScene(); }
    void select(SceneMember* member) {
        scene().clearSelection(false);
        scene().addToSelection(member, 0, false, false);
        panel->showSelection();
    }
    ObjectX* extruded(const char* name, SceneMember* face) {
        auto* style = new ObjectXStyle(&scene(), (std::string(name) + "-style").c_str(), 15);
        auto* object = new ObjectX(&scene(), name);
        object->setFaceByName(face->name());
        object->setStyleByName(style->name());
        return object;
    }
    // Sends a command as the panel's control sends it, with the question
    // that comes up answered by a press of its button; the question's text.
    std::string answered(int button, int id, int value) {
        std::string question;
        DialogHook hook([&](HWND dialog) {
            question = windowText(GetDlgItem(dialog, kQuestionMessage));
            pressButton(dialog, button);
        });
        panel->sendCommand(id, value, kCommand);
        return question;
    }

    VividObjectPanel* panel = nullptr;
};

TEST_F(ObjectPanelAppTest, ClearObjectsAsksInTheQuestionDialogAndOnlyYesDeletes) {
    createCubePrimitive(&scene(), "A", 10, 10, 10);
    createCubePrimitive(&scene(), "B", 10, 10, 10);
    EXPECT_EQ("Are you sure you want to delete all objects in the scene?",
              answered(kQuestionSecondButton, 6, 0));
    EXPECT_NE(nullptr, scene().findObject("A"));
    EXPECT_NE(nullptr, scene().findObject("B"));
    answered(kQuestionFirstButton, 6, 0);
    EXPECT_EQ(nullptr, scene().findObject("A"));
    EXPECT_EQ(nullptr, scene().findObject("B"));
}

TEST_F(ObjectPanelAppTest, ADrawnBevelDeletedFromTheMenuLeavesTheSavedBevelsFile) {
    SceneX* drawn = app->prefs->userBevels();
    ASSERT_NE(nullptr, drawn);
    ASSERT_EQ(drawn, app->objectManager->userBevelStyles);
    while (drawn->profileCount() > 0) deleteMember(drawn->profileAt(0));
    new ProfileI(drawn, "Mine");
    new ProfileI(drawn, "Kept");
    ASSERT_EQ(0, app->prefs->saveUserBevels());

    select(extruded("Vec", new ProfileI(&scene(), "Vec-face")));
    panel->rebuildBevelMenus(true, false);
    auto* menu = dynamic_cast<qvMenu*>(panel->findControl(46));
    ASSERT_NE(nullptr, menu);
    // The first drawn bevel's delete item; "No" keeps it.
    menu->selectId(20001);
    EXPECT_EQ("Are you sure you want to delete the user-drawn bevel:\rMine",
              answered(kQuestionSecondButton, 46, 20001));
    EXPECT_EQ(2, drawn->profileCount());
    menu->selectId(20001);
    answered(kQuestionFirstButton, 46, 20001);
    ASSERT_EQ(1, drawn->profileCount());

    VividPrefs later;
    ASSERT_EQ(0, later.loadUserBevels());
    ASSERT_EQ(1, later.userBevels()->profileCount());
    EXPECT_STREQ("Kept", later.userBevels()->profileAt(0)->name());
    deleteMember(drawn->profileAt(0));
    app->prefs->saveUserBevels();
}

TEST_F(ObjectPanelAppTest, AStartFrameEditEvaluatesTheSceneAgainAtTheCurrentFrame) {
    auto* cycle = new ProfileM(&scene(), "Cycle");
    cycle->setStartFrame(5);
    select(extruded("Layers", cycle));
    ASSERT_EQ(kLayerCyclingPanes, panel->currentPaneSet());
    VividTrackManager* tracks = app->trackManager;
    tracks->setCurrentFrame(7, true, 0, true);
    ASSERT_EQ(7, ProfileM::currentFrame());
    // Something else moved the cycling clock; the edit puts it back.
    ProfileM::setCurrentFrame(0);

    auto* entry = dynamic_cast<qvCapEd*>(panel->findControl(201));
    ASSERT_NE(nullptr, entry);
    entry->getEntry()->setDouble(1);
    panel->sendCommand(201, kNotifyPreClick, kCommand);
    panel->sendCommand(201, 1, kCommand);
    panel->sendCommand(201, 0, kCommand);
    EXPECT_EQ(0, cycle->startFrame());
    EXPECT_EQ(7, ProfileM::currentFrame());
}

}  // namespace
