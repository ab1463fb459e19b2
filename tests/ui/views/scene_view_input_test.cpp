// A scene view's keys, mouse, space-bar navigation and swatch drops, driven
// by real input on the test display. A picture of the drop feedback over a
// view is kept as an artefact.

// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
// clang-format off
#include "win32_gtest.h"
// clang-format on

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/camera_manager.h"
#include "document/object_manager.h"
#include "document/object_manager_ui.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_prefs.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/message_loop.h"
#include "toolkit/question_dialog.h"
#include "ui/animation/timeline_rows_fixture.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/controls/tool_kind.h"
#include "ui/views/scene_view.h"
#include "ui/views/tool_shelf.h"

// The C library's headers under Winelib name select for its sockets; the
// scene's selection is meant here.
#undef select

namespace {

int kind(ToolKind k) {
    return static_cast<int>(k);
}

// The panels a view reaches, recorded.
class PanelRecorder : public PanelLink {
public:
    bool hasPanel(int slot) override { return slot == kPanelObjectControls; }
    void updateControls(int slot, int value) override {
        calls.push_back("update " + std::to_string(slot) + " " + std::to_string(value));
    }
    void sendCommand(int slot, int source, int value) override {
        calls.push_back("command " + std::to_string(slot) + " " + std::to_string(source) + " " +
                        std::to_string(value));
    }
    std::vector<std::string> calls;
};

// Where the material drop picks: the centre of its rectangle, recorded.
class PickRecorder : public SwatchUi {
public:
    bool pickObjectPart(const ViewPickSettings*, const int rect[4], int, int, Camera*, Object**,
                        int*) override {
        centres.push_back({(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2});
        return false;
    }
    std::vector<std::pair<int, int>> centres;
};

// The text editor's window, recorded: the block each opening edits.
class TextDialogRecorder : public ObjectManagerUi {
public:
    bool runTextDialog(TextDialogRequest& request) override {
        blocks.push_back(request.block);
        return false;
    }
    std::vector<TextBlock*> blocks;
};

class SceneViewInputTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        cameras = std::make_unique<VividCameraManager>(scenes.get());
        scenes->cameraManager = cameras.get();
        sceneViewDocument() = SceneViewDocument();
        sceneViewDocument().scenes = scenes.get();
        installPanelLink(&panels);
        shelf = std::make_unique<VividToolShelf>(qvRect(0, 0, 420, 40), top.get(), 1, false, false,
                                                 false);
        for (ToolKind k :
             {ToolKind::Camera, ToolKind::Object, ToolKind::Light, ToolKind::Tumble, ToolKind::Roll,
              ToolKind::Track, ToolKind::Dolly, ToolKind::Zoom, ToolKind::Scale, ToolKind::Arrow})
            shelf->addToolButton(kind(k));
        shelf->show();
    }
    void TearDown() override {
        views.clear();
        shelf.reset();
        installPanelLink(nullptr);
        sceneViewDocument() = SceneViewDocument();
        ControlsTest::TearDown();
        scenes->cameraManager = nullptr;
        cameras.reset();
        scenes.reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    VividSceneView* addView(const char* camera, bool withOpenGL = false) {
        views.push_back(std::make_unique<VividSceneView>(qvRect(10, 50, 310, 250), top.get(), 8,
                                                         camera, false, withOpenGL));
        VividSceneView* view = views.back().get();
        view->show();
        view->setToolShelf(shelf.get());
        shelf->attachView(view);
        view->syncToolFromShelf(false, true, false);
        return view;
    }
    // The view holds the keyboard focus, as after the mouse entered it.
    void focus(VividSceneView* view) {
        takeFocus(view);
        SetFocus(view->getHwnd());
        drainQueue();
    }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividCameraManager> cameras;
    std::unique_ptr<VividSceneManager> scenes;
    PanelRecorder panels;
    std::unique_ptr<VividToolShelf> shelf;
    std::vector<std::unique_ptr<VividSceneView>> views;
};

TEST_F(SceneViewInputTest, LettersChooseTheShelfsModesAndTools) {
    VividSceneView* view = addView("dflt_cam");
    struct Case {
        const char* typed;
        bool mode;
        ToolKind chosen;
    } cases[] = {
        // Scale is a tool of the Object mode only.
        {"o", true, ToolKind::Object},  {"C", true, ToolKind::Camera},
        {"L", true, ToolKind::Light},   {"c", true, ToolKind::Camera},
        {"t", false, ToolKind::Tumble}, {"R", false, ToolKind::Roll},
        {"m", false, ToolKind::Track},  {"D", false, ToolKind::Dolly},
        {"z", false, ToolKind::Zoom},   {"v", false, ToolKind::Arrow},
        {"O", true, ToolKind::Object},  {"S", false, ToolKind::Scale},
        {"T", false, ToolKind::Tumble},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        focus(view);
        typeText(c.typed);
        EXPECT_EQ(kind(c.chosen), c.mode ? shelf->currentMode() : shelf->currentTool());
    }
    EXPECT_TRUE(top->keys.empty()) << "chosen keys stay in the view";
}

TEST_F(SceneViewInputTest, FFitsEveryMemberSmallFTheSelectedAndCtrlFGoesToTheParent) {
    ObjectP* nearCube = createCubePrimitive(&scene(), "Near", 2, 2, 2);
    ObjectP* farCube = createCubePrimitive(&scene(), "Far", 2, 2, 2);
    farCube->transform().setTranslate(Vector3D(400, 0, 0));
    VividSceneView* view = addView("|CamFront");
    GrowArray<NameHandle> members;
    members.append(NameHandle(&scene().nameTable(), "Near"));
    members.append(NameHandle(&scene().nameTable(), "Far"));
    view->setViewMembers(members, false);
    scene().select(nearCube, 1);
    Camera* camera = view->findCamera();
    ASSERT_NE(nullptr, camera);

    focus(view);
    typeText("F");
    const Vector3D all = camera->target();
    focus(view);
    typeText("f");
    const Vector3D selected = camera->target();
    EXPECT_GT(all.x, selected.x + 100.0) << "all: between the two; selected: at Near";
    EXPECT_NEAR(0.0, selected.x, 5.0);
    focus(view);
    typeText("F");
    EXPECT_NEAR(all.x, camera->target().x, 1e-9);

    focus(view);
    holdKey(VK_CONTROL);
    tapKey('F');
    releaseKey(VK_CONTROL);
    EXPECT_FALSE(top->keys.empty()) << "Ctrl+F reaches the parent";
}

TEST_F(SceneViewInputTest, EscapeCommitsOnlyWhereSelectionIsAllowed) {
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 2, 2, 2);
    VividSceneView* view = addView("|ObjectPreviewCam");
    view->setAllowsSelection(false);
    scene().select(cube, 1);
    focus(view);
    tapKey(VK_ESCAPE);
    EXPECT_TRUE(scene().isSelected(cube)) << "the Object List preview";
    view->setAllowsSelection(true);
    focus(view);
    tapKey(VK_ESCAPE);
    EXPECT_FALSE(scene().isSelected(cube));
}

// The arrows nudge through the interactor: with the Track tool in Camera
// mode the scene follows the arrow, so the camera's target moves against it.
TEST_F(SceneViewInputTest, ArrowsNudgeAndTellThePanels) {
    VividSceneView* view = addView("|CamFront");
    shelf->selectMode(kind(ToolKind::Camera));
    shelf->selectTool(kind(ToolKind::Track), -1, false);
    ASSERT_EQ(kToolTrackDrag, view->interactor()->navigationTool());
    Camera* camera = view->findCamera();
    ASSERT_NE(nullptr, camera);
    struct Case {
        WORD key;
        int dx, dy;  // the sign of the target's move
    } cases[] = {{VK_UP, 0, -1}, {VK_RIGHT, -1, 0}, {VK_DOWN, 0, 1}, {VK_LEFT, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Vector3D before = camera->target();
        panels.calls.clear();
        focus(view);
        tapKey(c.key);
        const Vector3D after = camera->target();
        auto sign = [](double d) { return d > 1e-9 ? 1 : d < -1e-9 ? -1 : 0; };
        EXPECT_EQ(c.dx, sign(after.x - before.x));
        EXPECT_EQ(c.dy, sign(after.y - before.y));
        EXPECT_EQ((std::vector<std::string>{"update 9 0", "update 4 0"}), panels.calls);
    }
    // Delete goes to the Object Controls panel's Delete command.
    panels.calls.clear();
    focus(view);
    tapKey(VK_DELETE);
    EXPECT_EQ(std::vector<std::string>{"command 4 10 0"}, panels.calls);
}

// With Alt the arrows step through the segments of the timeline row that
// holds the first selected segment: Left to the one before it, Right to the
// one after it.
TEST_F(SceneViewInputTest, AltAndTheArrowsStepThroughTheSegmentsOfATimelineRow) {
    RowsHost host(&scene());
    VividTrackManager tracks(&host);
    tracks.globals()->setFrameEnd(300);
    tracks.globals()->setVisibleFrameEnd(100);
    RowsWindow timeline(scene(), tracks);
    tracks.timeline = &timeline;
    sceneViewDocument().tracks = &tracks;
    auto* row = static_cast<VividTrackControl*>(
        timeline.addTrackRow(trackFromText(&scene(), "A", "P0-9 T10-19 P20-29 T30-39 P40-49"), -1));
    row->segmentAt(3)->setSelected(true);
    VividSceneView* view = addView("dflt_cam");
    auto selected = [&] {
        std::vector<int> out;
        for (int i = 0; i < row->segmentCount(); ++i)
            if (row->segmentAt(i)->isSelected()) out.push_back(i);
        return out;
    };
    struct Case {
        WORD key;
        std::vector<int> after;
    } cases[] = {{VK_LEFT, {2}}, {VK_LEFT, {1}}, {VK_RIGHT, {2}}, {VK_UP, {1}}, {VK_DOWN, {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        focus(view);
        sendKey(VK_MENU, false);
        waitUntilHeld(VK_MENU);
        tapKey(c.key);
        sendKey(VK_SHIFT, false);  // letting go of Alt alone would open a menu
        sendKey(VK_SHIFT, true);
        sendKey(VK_MENU, true);
        drainQueue();
        EXPECT_EQ(c.after, selected());
    }
    sceneViewDocument().tracks = nullptr;
    tracks.timeline = nullptr;
}

// A double click on a character of a 3D text opens the text editor on its
// block; with the Zoom tool the double click opens nothing.
TEST_F(SceneViewInputTest, ADoubleClickOnATextCharacterOpensTheTextEditorOnItsBlock) {
    auto font = loadDejaVuSans();
    ASSERT_FALSE(font->failed());
    TextAttr style;
    style.Size = 72;
    std::vector<ObjectX*> made;
    TextBlock* block = buildText(scene(), *font, "I", style, "defaultObjXStyle", &made);
    ASSERT_EQ(1u, made.size());
    TextDialogRecorder windows;
    VividObjectManager objects(scenes.get());
    objects.setUi(&windows);
    VividSceneView* view = addView("|CamFront");
    GrowArray<NameHandle> members;
    members.append(NameHandle(&scene().nameTable(), made[0]->name()));
    view->setViewMembers(members, false);
    focus(view);
    typeText("F");  // the character fills the view
    shelf->selectMode(kind(ToolKind::Object));
    shelf->selectTool(kind(ToolKind::Arrow), -1, false);
    ASSERT_EQ(made[0], view->interactor()->pickAt(150, 100));
    ASSERT_EQ(made[0], view->interactor()->pickAt(150, 110));
    for (bool zoom : {true, false}) {
        SCOPED_TRACE(zoom ? "zoom" : "arrow");
        if (zoom)
            shelf->selectTool(kind(ToolKind::Zoom), -1, false);
        else
            shelf->selectTool(kind(ToolKind::Arrow), -1, false);
        clickAt(view->getHwnd(), 150, 100 + (zoom ? 0 : 10));
        clickAt(view->getHwnd(), 150, 100 + (zoom ? 0 : 10));
        EXPECT_EQ(zoom ? std::vector<TextBlock*>{} : std::vector<TextBlock*>{block},
                  windows.blocks);
    }
}

// Space with Alt held navigates the camera for the time of the press: a
// fixed orthographic view tracks, a perspective one tumbles; the interactor
// gets its own tool back at the release.
TEST_F(SceneViewInputTest, SpaceAndAltTrackInAFixedViewAndTumbleInAPerspectiveOne) {
    struct Case {
        const char* camera;
        bool fixed;
        int navigation;
        int tool;
    } cases[] = {{"|CamFront", true, kToolTrackDrag, kind(ToolKind::Track)},
                 {"dflt_cam", false, kToolTumbleDrag, kind(ToolKind::Tumble)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        VividSceneView* view = addView(c.camera);
        view->interactor()->setFixedOrthoView(c.fixed);
        view->interactor()->setMode(kModeObjects);
        view->interactor()->setNavigationTool(kToolSelectDrag);
        mouseTo(view->getHwnd(), 100, 100);
        holdKey(VK_SPACE);
        holdKey(VK_MENU);
        mouseDown();
        EXPECT_TRUE(view->spaceNavActive());
        EXPECT_EQ(c.navigation, view->interactor()->navigationTool());
        EXPECT_EQ(kModeCamera, view->interactor()->mode());
        EXPECT_EQ(c.tool, view->currentTool());
        mouseTo(view->getHwnd(), 120, 110);
        mouseUp();
        releaseKey(VK_MENU);
        releaseKey(VK_SPACE);
        EXPECT_FALSE(view->spaceNavActive());
        EXPECT_EQ(kToolSelectDrag, view->interactor()->navigationTool());
        EXPECT_EQ(kModeObjects, view->interactor()->mode());
        views.clear();
    }
}

TEST_F(SceneViewInputTest, ADragCountsAsMovedOnlyWhenItLeavesThePressInBothAxes) {
    VividSceneView* view = addView("dflt_cam");
    mouseTo(view->getHwnd(), 50, 80);
    mouseDown();
    mouseTo(view->getHwnd(), 150, 80);
    EXPECT_FALSE(view->movedFlag()) << "100 pixels to the right alone";
    mouseTo(view->getHwnd(), 150, 86);
    EXPECT_TRUE(view->movedFlag());
    mouseUp();
}

TEST_F(SceneViewInputTest, AltTurnsZoomIntoZoomOutWithoutTouchingTheShelf) {
    VividSceneView* view = addView("dflt_cam");
    shelf->selectTool(kind(ToolKind::Zoom), -1, true);
    view->syncToolFromShelf(false, true, false);
    focus(view);
    holdKey(VK_MENU);
    view->onIdle();
    EXPECT_EQ(kind(ToolKind::ZoomOut), view->currentTool());
    EXPECT_EQ(kind(ToolKind::Zoom), shelf->currentTool());
    // Another key under Alt, so that letting Alt go does not open the
    // window's menu.
    tapKey(VK_SHIFT);
    releaseKey(VK_MENU);
    view->onIdle();
    EXPECT_EQ(kind(ToolKind::Zoom), view->currentTool());
    EXPECT_EQ(kind(ToolKind::Zoom), shelf->currentTool());
}

TEST_F(SceneViewInputTest, AReleaseInOverlayModeOnlyEndsOverlayMode) {
    VividSceneView* view = addView("dflt_cam");
    view->setOverlayMode(true);
    clickAt(view->getHwnd(), 60, 60);
    EXPECT_FALSE(view->overlayMode());
    EXPECT_TRUE(panels.calls.empty());
}

// Swatches dragged from a bin onto a view: the feedback rectangle takes the
// size of the swatch kind; a light is refused; a material drop answers
// handled, picks at the drop point in view pixels and highlights the dropped
// swatch alone; every drop ends the feedback.
TEST_F(SceneViewInputTest, DropsShowTheirKindsFeedbackAndEndItAtTheDrop) {
    VividSceneView* view = addView("dflt_cam", true);
    defaultSceneHooks().setCurrentScene(&scene());
    VividMaterialManager materials;
    PickRecorder picks;
    installSwatchUi(&picks);
    swatchTileManagers().materials = &materials;
    auto* material = new MaterialX(&scene(), "Gold");
    VividStyle* gold = materials.addSwatch(material);
    ASSERT_NE(nullptr, gold);
    struct Case {
        int kind;
        int width, height;  // 0: refused
    } cases[] = {{kSwatchMaterial, 60, 60},
                 {kSwatchObjectStyle, 74, 83},
                 {kSwatchLightingStyle, 120, 83},
                 {kSwatchLight, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        VividSwatchControl tile(qvRect(330, 60, 390, 120), top.get(), 11200, c.kind, true, false,
                                true, true);
        tile.setStyle(gold, false);
        tile.show();
        drainQueue();
        mouseTo(tile.getHwnd(), 30, 30);
        mouseDown();
        mouseTo(tile.getHwnd(), 24, 34);
        mouseTo(view->getHwnd(), 150, 100);
        const int* feedback = view->settings().marqueeRect;
        if (c.width == 0) {
            EXPECT_EQ(0, view->dropKind());
            mouseUp();
            continue;
        }
        EXPECT_EQ(150, feedback[0]);
        EXPECT_EQ(100, feedback[1]);
        EXPECT_EQ(c.width, feedback[2]);
        EXPECT_EQ(c.height, feedback[3]);
        if (c.kind == kSwatchMaterial) {
            const int paints = view->paintCount();
            view->invalidate();
            ASSERT_TRUE(runUntil([&] { return view->paintCount() > paints; }));
            auto shot = captureWindow(topHwnd());
            writeBmp(*shot, "drop_feedback.bmp");
        }
        mouseTo(view->getHwnd(), 160, 90);
        EXPECT_EQ(160, feedback[0]);
        mouseUp();
        EXPECT_EQ(0, view->dropKind()) << "the drop ends the feedback";
        EXPECT_EQ(-1, feedback[0]);
        if (c.kind == kSwatchMaterial) {
            ASSERT_EQ(1u, picks.centres.size());
            EXPECT_EQ(std::make_pair(160, 90), picks.centres[0]);
            EXPECT_EQ(1, gold->highlight());
        }
    }
    swatchTileManagers() = SwatchTileManagers();
    installSwatchUi(nullptr);
    defaultSceneHooks().reset();
}

// "Save View..." asks for a name; a name in use is replaced only after Yes.
TEST_F(SceneViewInputTest, SavingAViewUnderANameInUseAsksFirst) {
    VividSceneView* view = addView("dflt_cam");
    std::string caption, prompt, proposal, question;
    int round = 0;
    std::vector<int> questionAnswers = {IDOK, 2, 1};  // no question, No, Yes
    for (int answer : questionAnswers) {
        SCOPED_TRACE(round);
        question.clear();
        DialogHook hook([&](HWND dialog) {
            caption = windowText(dialog);
            prompt = windowText(GetDlgItem(dialog, 1004));
            proposal = windowText(GetDlgItem(dialog, 1003));
            DialogHook::then([&](HWND box) {
                question = windowText(GetDlgItem(box, kQuestionMessage));
                pressButton(box, answer == 1 ? kQuestionFirstButton : kQuestionSecondButton);
            });
            pressButton(dialog, IDOK);
        });
        view->findCamera()->setTarget(Vector3D(10.0 * round, 0, 0));
        view->saveCurrentView();
        EXPECT_EQ("View Name", caption);
        EXPECT_EQ("Enter View Name:", prompt);
        EXPECT_EQ("My View", proposal);
        ASSERT_NE(nullptr, cameras->findView("My View"));
        if (round == 0) {
            EXPECT_EQ("", question);
        } else {
            EXPECT_EQ("\rThat name is in use. Do you want to replace this view?", question);
        }
        // No keeps the view of the first round; Yes stores the third.
        EXPECT_NEAR(round == 2 ? 20.0 : 0.0, cameras->findView("My View")->target.x, 1e-9);
        ++round;
    }
}

}  // namespace
