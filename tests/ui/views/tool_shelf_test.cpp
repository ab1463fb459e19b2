// The tool shelf on the test display: its modes enable their tools, tools
// and sub-tools are chosen by real clicks and remember each other, the views
// follow the shelf, and the controls stand on their rows.

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "ui/views/tool_shelf.h"

#include "scene_views_fixture.h"
#include "toolkit/menu.h"
#include "toolkit/menu_slider.h"
#include "toolkit/picture_button.h"

namespace {

// A view that records what the shelf tells it.
class RecordingView : public VividSceneView {
public:
    using VividSceneView::VividSceneView;
    void syncToolFromShelf(bool changed, bool copy, bool setCursor) override {
        VividSceneView::syncToolFromShelf(changed, copy, setCursor);
        changes.push_back(changed);
    }
    std::vector<bool> changes;
};

class ToolShelfTest : public SceneViewsTest {
protected:
    // The 3D Preview's shelf (every tool allowed) or the Object Drawing's
    // (sub-tools shown).
    void makePreviewShelf() {
        shelf = std::make_unique<VividToolShelf>(qvRect(5, 5, 600, 77), top.get(), 30, false, false,
                                                 false);
        for (int kind : {0, 3, 1}) shelf->addToolButton(kind);
        shelf->addSpace(10);
        for (int kind : {4, 5, 6, 8, 11}) shelf->addToolButton(kind);
        shelf->addSpace(10);
        for (int kind : {13, 9}) shelf->addToolButton(kind);
        shelf->addSpace(10);
        shelf->addToolButton(kShelfShading);
        shelf->addSpace(10);
        shelf->addToolButton(kShelfLineColor);
        shelf->show();
        attachViews();
        shelf->selectMode(0);
        shelf->selectTool(4, -1, true);
    }
    void makeDrawingShelf() {
        shelf = std::make_unique<VividToolShelf>(qvRect(5, 5, 600, 77), top.get(), 30, true, true,
                                                 true);
        for (int kind : {13, 14, 15, 16, 17, 18}) shelf->addToolButton(kind);
        shelf->show();
        attachViews();
        shelf->selectMode(0);
        shelf->selectTool(13, -1, true);
    }
    void attachViews() {
        for (int i = 0; i < 2; ++i) {
            auto* view = new RecordingView(qvRect(10 + 210 * i, 100, 210 + 210 * i, 250), top.get(),
                                           8 + i, i == 0 ? "dflt_cam" : "|CamAlt1", false, false);
            view->show();
            view->setToolShelf(shelf.get());
            shelf->attachView(view);
            owned.emplace_back(view);
            recorders.push_back(view);
        }
    }
    // Clicks the middle of a control of the shelf.
    void click(qvControl* control) {
        ASSERT_NE(nullptr, control);
        qvRect r;
        control->getClientRect(r);
        clickAt(control->getHwnd(), r.getWidth() / 2, r.getHeight() / 2);
    }
    bool isOn(int id) {
        auto* b = dynamic_cast<qvPictureButton*>(shelf->findToolButton(id));
        if (!b) b = dynamic_cast<qvPictureButton*>(shelf->findSubToolButton(id));
        return b && b->isOn();
    }
    void TearDown() override {
        owned.clear();
        shelf.reset();
        SceneViewsTest::TearDown();
    }

    std::unique_ptr<VividToolShelf> shelf;
    std::vector<RecordingView*> recorders;
};

TEST_F(ToolShelfTest, ModesEnableTheirToolsAndTheViewsFollow) {
    makePreviewShelf();
    // Camera mode: Scale cannot be chosen.
    click(shelf->findToolButton(11));
    EXPECT_EQ(4, shelf->currentTool());
    EXPECT_TRUE(shelf->findToolButton(11)->isDisabled());
    EXPECT_FALSE(shelf->selectTool(11, -1, true));
    // Object mode by a click: Scale is back and takes the click.
    click(shelf->findToolButton(1));
    EXPECT_EQ(1, shelf->currentMode());
    EXPECT_TRUE(isOn(1));
    EXPECT_FALSE(isOn(0));
    click(shelf->findToolButton(11));
    EXPECT_EQ(11, shelf->currentTool());
    EXPECT_TRUE(isOn(11));
    EXPECT_FALSE(isOn(4));
    for (RecordingView* v : recorders) {
        EXPECT_EQ(kModeObjects, v->interactor()->mode());
        EXPECT_EQ(kToolScaleDrag, v->interactor()->navigationTool());
        EXPECT_EQ(11, v->currentTool());
    }
    // Light mode keeps only Tumble of the navigation tools.
    click(shelf->findToolButton(3));
    struct Case {
        int tool;
        bool enabled;
    } cases[] = {{4, true}, {5, false}, {6, false}, {8, false}, {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(c.enabled, !shelf->findToolButton(c.tool)->isDisabled());
    }
    EXPECT_EQ(kModeLightRotation, recorders[0]->interactor()->mode());
    EXPECT_FALSE(shelf->allowsDoubleClickOpen());
    // A tool without a button on this shelf changes nothing.
    click(shelf->findToolButton(4));
    EXPECT_FALSE(shelf->selectTool(19, -1, true));
    EXPECT_EQ(4, shelf->currentTool());
    EXPECT_EQ(nullptr, shelf->findToolButton(19));
}

TEST_F(ToolShelfTest, ToolsRememberTheirSubToolsAndPenSwitchesAlwaysRefresh) {
    makeDrawingShelf();
    EXPECT_EQ(38, shelf->currentSubTool());
    click(shelf->findToolButton(14));
    EXPECT_EQ(14, shelf->currentTool());
    EXPECT_EQ(41, shelf->currentSubTool());
    // Bezier pen to auto-curve pen and back: both use point handles, yet
    // the views are told of a change each time.
    for (int sub : {45, 41, 45}) {
        SCOPED_TRACE(sub);
        recorders[0]->changes.clear();
        click(shelf->findSubToolButton(sub));
        EXPECT_EQ(sub, shelf->currentSubTool());
        ASSERT_EQ(1u, recorders[0]->changes.size());
        EXPECT_TRUE(recorders[0]->changes[0]);
        EXPECT_EQ(sub, recorders[1]->currentSubTool());
    }
    // Add Point after a pen: same handles, no change.
    recorders[0]->changes.clear();
    click(shelf->findSubToolButton(42));
    ASSERT_EQ(1u, recorders[0]->changes.size());
    EXPECT_FALSE(recorders[0]->changes[0]);
    click(shelf->findSubToolButton(45));
    // Away to the Arrow and back: the pen returns with the auto-curve pen.
    click(shelf->findToolButton(13));
    EXPECT_EQ(38, shelf->currentSubTool());
    click(shelf->findSubToolButton(40));
    click(shelf->findToolButton(14));
    EXPECT_EQ(45, shelf->currentSubTool());
    EXPECT_TRUE(isOn(45));
    EXPECT_FALSE(isOn(41));
    click(shelf->findToolButton(13));
    EXPECT_EQ(40, shelf->currentSubTool());
    // A sub-tool of another tool is hidden, so it cannot be chosen.
    EXPECT_TRUE(shelf->findSubToolButton(45)->isHidden());
    EXPECT_FALSE(shelf->findSubToolButton(40)->isHidden());
}

TEST_F(ToolShelfTest, ControlsStandOnTheirRows) {
    makeDrawingShelf();
    auto boundsOf = [](qvControl* c) {
        qvRect r;
        c->getBounds(r);
        return r;
    };
    int x = 5;
    for (int i = 0; i < shelf->toolButtonCount(); ++i) {
        SCOPED_TRACE(i);
        const qvRect r = boundsOf(shelf->toolButtonAt(i));
        EXPECT_EQ(VividToolShelf::kControlRow, r.bottom);
        EXPECT_EQ(x, r.left);
        x = r.right;
    }
    // The Pen's row: three buttons, gaps of 7 after the first and second.
    click(shelf->findToolButton(14));
    const int lefts[] = {5, 5 + 24 + 7, 5 + 48 + 14, 5 + 72 + 14, 5 + 96 + 14};
    const int ids[] = {41, 45, 42, 43, 44};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(ids[i]);
        const qvRect r = boundsOf(shelf->findSubToolButton(ids[i]));
        EXPECT_EQ(VividToolShelf::kSubToolRow, r.bottom);
        EXPECT_EQ(lefts[i], r.left);
    }
    // The Pencil's slider starts at the left edge.
    click(shelf->findToolButton(15));
    EXPECT_EQ(0, boundsOf(shelf->findSubToolButton(46)).left);

    // The preview shelf: spaces after the groups, the grid slider 7 lower.
    owned.clear();
    recorders.clear();
    makePreviewShelf();
    EXPECT_EQ(5 + 3 * 24 + 10, boundsOf(shelf->findToolButton(4)).left);
    EXPECT_EQ(VividToolShelf::kControlRow + 7,
              boundsOf(shelf->findToolButton(kShelfLineColor)).bottom);
    EXPECT_EQ(VividToolShelf::kControlRow, boundsOf(shelf->findToolButton(kShelfShading)).bottom);
}

TEST_F(ToolShelfTest, TheGridMenuAndShadingReachEveryView) {
    makePreviewShelf();
    auto* slider = dynamic_cast<qvMenuSlider*>(shelf->findToolButton(kShelfLineColor));
    ASSERT_NE(nullptr, slider);
    struct Case {
        int colour, grid;
        bool shown;
        float background;
    } cases[] = {{3, 101, false, 0.1f}, {2, 100, true, 0.93f}, {1, 101, false, 0.63f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        slider->getMenu()->selectId(c.colour);
        slider->getMenu()->selectId(c.grid);
        shelf->sendCommand(kShelfLineColor, qvMenuSlider::kMenuId, kEventOther);
        for (RecordingView* v : recorders) {
            EXPECT_EQ(c.colour, v->colorScheme());
            EXPECT_EQ(c.shown, v->settings().showGroundGrid);
            EXPECT_FLOAT_EQ(c.background, v->backgroundColor().g);
        }
    }
    // The shading button turns the views' shading off and on.
    for (int expected : {0, 2}) {
        click(shelf->findToolButton(kShelfShading));
        for (RecordingView* v : recorders) EXPECT_EQ(expected, v->settings().shadingMode);
    }
}

TEST_F(ToolShelfTest, ADoubleClickOnZoomFitsEveryView) {
    makePreviewShelf();
    createCubePrimitive(&scene(), "Box", 20, 20, 20);
    GrowArray<NameHandle> members;
    members.append(NameHandle(&scene().nameTable(), "Box"));
    // Each camera looks far away from the box.
    for (RecordingView* v : recorders) {
        v->setViewMembers(members, false);
        ASSERT_NE(nullptr, v->findCamera());
        v->findCamera()->setTarget(Vector3D(500, 400, 0));
        v->findCamera()->setDistance(5000);
    }
    qvControl* zoom = shelf->findToolButton(9);
    HWND hwnd = zoom->getHwnd();
    mouseTo(hwnd, 12, 11);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    EXPECT_EQ(9, shelf->currentTool());
    for (size_t i = 0; i < recorders.size(); ++i) {
        SCOPED_TRACE(i);
        Camera* camera = recorders[i]->findCamera();
        EXPECT_LT(length3D(camera->target()), 100.0);
        EXPECT_LT(camera->distance(), 2000.0);
    }
}

}  // namespace
