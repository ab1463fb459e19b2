// The drawing view as a window on the test display, driven by real mouse
// and keyboard input: the tool keys and the modifier-held tools, the routing
// of a gesture's phases to the tool handlers, the one undo step of a
// gesture, the hit test, the edit selection as the tool changes, deletion,
// the selection frame with its nudges and the Transform dialog, the repeat
// of Duplicate and the Pen's double clicks.

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "ui/views/scene_view_vector.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "gl/gl_context.h"
#include "gl/gl_texture_cache_platform.h"
#include "gl/gl_transform_box.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "toolkit/controls_fixture.h"
#include "ui/controls/transform_dialog_script.h"

namespace {

// A shelf that holds the tool and remembers each tool's last sub-tool.
class RecordingShelf : public DrawingToolShelf {
public:
    ToolKind currentTool() override { return tool; }
    ToolKind currentSubTool() override { return sub; }
    bool selectTool(ToolKind t, int s, bool) override {
        if (t == ToolKind::Track) return false;  // not on this shelf
        if (s < 0) s = lastSub.count(t) ? static_cast<int>(lastSub[t]) : firstSub(t);
        tool = t;
        sub = static_cast<ToolKind>(s);
        lastSub[t] = sub;
        return true;
    }
    void cursorForTool(ToolKind, ToolKind) override { ++cursorCalls; }
    bool allowsDoubleClickOpen() override { return true; }
    bool backgroundEditable() override { return backgroundShown; }
    void clearBackgroundImage() override { ++backgroundCleared; }
    void setLineOpacities(double selected, double others) override {
        lineOpacities = {selected, others};
    }

    static int firstSub(ToolKind t) {
        switch (t) {
            case ToolKind::Arrow:
                return 38;
            case ToolKind::Pen:
                return 41;
            case ToolKind::Pencil:
                return 46;
            case ToolKind::Corner:
                return 48;
            case ToolKind::Shape:
                return 51;
            case ToolKind::Text:
                return 60;
            default:
                return 0;
        }
    }

    ToolKind tool = ToolKind::Arrow, sub = ToolKind::ObjectSelect;
    std::map<ToolKind, ToolKind> lastSub;
    int cursorCalls = 0;
    bool backgroundShown = false;
    int backgroundCleared = 0;
    std::vector<double> lineOpacities;
};

// The view with its tool handlers and the Transform dialog recorded.
class RecordingView : public VividSceneViewVector {
public:
    using VividSceneViewVector::VividSceneViewVector;
    bool selectionToolEvent(qvEvent&, ToolPhase p, ToolKind s, bool, int, bool, bool) override {
        return note("Arrow", p, s);
    }
    bool penToolEvent(qvEvent&, ToolPhase p, ToolKind s, bool, int, bool, bool) override {
        return note("Pen", p, s);
    }
    bool pencilToolEvent(qvEvent&, ToolPhase p, ToolKind s, bool, int, bool, bool) override {
        return note("Pencil", p, s);
    }
    bool cornerToolEvent(qvEvent&, ToolPhase p, ToolKind s, bool, int, bool, bool) override {
        return note("Corner", p, s);
    }
    bool shapeToolEvent(qvEvent&, ToolPhase p, ToolKind s, bool, int, bool, bool) override {
        return note("Shape", p, s);
    }
    void recordEditUndo() override {
        const bool armed = undoArmed;
        VividSceneViewVector::recordEditUndo();
        if (armed && !undoArmed) ++undoSteps;
    }
    bool note(const char* tool, ToolPhase phase, ToolKind sub) {
        static const char* const phases[] = {"Press", "Drag", "Release"};
        // A drag reports once, so that the log stays short.
        std::string line = std::string(tool) + " " + phases[static_cast<int>(phase)] + " " +
                           std::to_string(static_cast<int>(sub));
        if (log.empty() || log.back() != line) log.push_back(line);
        return true;
    }
    bool runTransformDialog(Transform& shown, bool ticks[3]) override {
        if (realDialog) return VividSceneViewVector::runTransformDialog(shown, ticks);
        dialogTicks.assign(ticks, ticks + 3);
        if (!confirmDialog) return false;
        shown = entered;
        for (int i = 0; i < 3; ++i) ticks[i] = ticks[i] || extraTicks[i];
        return true;
    }

    std::vector<std::string> log;
    int undoSteps = 0;
    std::vector<bool> dialogTicks;
    bool realDialog = false;
    bool confirmDialog = false;
    Transform entered{"trs", "xyz"};
    bool extraTicks[3] = {false, false, false};
};

struct PanelCall {
    int panel, value, kind;
};
std::vector<PanelCall> panelCalls;
std::vector<std::string> documentCalls;

class DrawingViewTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        sceneViewDocument() = SceneViewDocument();
        sceneViewDocument().scenes = scenes.get();
        drawingViewDocument() = DrawingViewDocument();
        objects = std::make_unique<VividObjectManager>(scenes.get());
        drawingViewDocument().objects = objects.get();
        panelCalls.clear();
        documentCalls.clear();
        drawingViewDocument().panelCommand = [](int panel, int value, int kind) {
            panelCalls.push_back({panel, value, kind});
        };
        drawingViewDocument().pasteObjects = [](bool a, bool b) {
            documentCalls.push_back(std::string("paste ") + (a ? "1" : "0") + (b ? "1" : "0"));
            return true;
        };
        drawingViewDocument().copyObjects = [] {
            documentCalls.push_back("copy");
            return true;
        };
        view = std::make_unique<RecordingView>(qvRect(10, 10, 210, 160), top.get(), 8, "|CamFront",
                                               false);
        view->show();
        camera = view->findCamera();
        ASSERT_NE(nullptr, camera);
        // One scene unit a pixel.
        camera->setOrthoWidth(200.0);
        view->setToolShelf(&shelf);
        drainQueue();
    }
    void TearDown() override {
        view.reset();
        // The handles go while their name table is there.
        shown.freeStorage();
        drawingViewDocument() = DrawingViewDocument();
        sceneViewDocument() = SceneViewDocument();
        ControlsTest::TearDown();
        objects.reset();
        scenes.reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    HWND viewHwnd() { return view->getHwnd(); }

    // A drawn object of the shapes given, shown in the view.
    ObjectX* addDrawn(const char* name, const InputProfile2& outline) {
        auto* face = new ProfileI(&scene(), (std::string(name) + "-face").c_str());
        face->setInputProfile(outline);
        auto* object = new ObjectX(&scene(), name);
        object->setFaceByName(face->name());
        shown.append(NameHandle(&scene().nameTable(), name));
        view->setViewMembers(shown, false);
        return object;
    }
    // The view pixel of a scene point.
    qvPoint pixelOf(double x, double y) { return view->sceneToView(Vector3D(x, y, 0), nullptr); }
    // The scene point at the centre of the view.
    Vector3D centre() { return camera->worldMatrix().getTranslation(); }
    void useTool(ToolKind tool, ToolKind sub) {
        shelf.tool = tool;
        shelf.sub = sub;
        view->syncToolFromShelf(true, true, true);
    }
    void select(ObjectX* object) {
        scene().clearSelection(false);
        scene().toggleSelection(object, 0);
        view->updateSelectionFrame(true);
    }
    void pressAt(const qvPoint& p) {
        mouseTo(viewHwnd(), p.x, p.y);
        mouseDown();
    }
    void dragTo(const qvPoint& p) { mouseTo(viewHwnd(), p.x, p.y); }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    std::unique_ptr<RecordingView> view;
    Camera* camera = nullptr;
    RecordingShelf shelf;
    GrowArray<NameHandle> shown{0, 10};
};

InputProfile2 square(double x, double y, double size) {
    InputProfile2 outline;
    addPolygonShape(outline, {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    return outline;
}

}  // namespace

TEST_F(DrawingViewTest, TheShelfShowsTheLineOpacitiesOfTheView) {
    // 0.5 for selected objects and 0.25 for the others, in percent.
    EXPECT_EQ((std::vector<double>{50, 25}), shelf.lineOpacities);
}

TEST_F(DrawingViewTest, ToolKeysCycleSubToolsAndSelectTools) {
    struct Case {
        ToolKind tool;
        int sub;
        const char* keys;
        ToolKind expectedTool;
        int expectedSub;
    } cases[] = {
        {ToolKind::Arrow, 38, "v", ToolKind::Arrow, 39},
        {ToolKind::Arrow, 38, "vv", ToolKind::Arrow, 40},
        {ToolKind::Arrow, 38, "vvv", ToolKind::Arrow, 38},
        {ToolKind::Pen, 41, "p", ToolKind::Pen, 45},
        {ToolKind::Pen, 41, "pp", ToolKind::Pen, 42},
        {ToolKind::Pen, 41, "ppp", ToolKind::Pen, 43},
        {ToolKind::Pen, 41, "pppp", ToolKind::Pen, 44},
        {ToolKind::Pen, 41, "ppppp", ToolKind::Pen, 41},
        {ToolKind::Corner, 48, "c", ToolKind::Corner, 49},
        {ToolKind::Corner, 48, "cc", ToolKind::Corner, 50},
        {ToolKind::Corner, 48, "ccc", ToolKind::Corner, 48},
        {ToolKind::Shape, 51, "s", ToolKind::Shape, 52},
        {ToolKind::Shape, 58, "s", ToolKind::Shape, 59},
        {ToolKind::Shape, 59, "s", ToolKind::Shape, 51},
        {ToolKind::Pen, 43, "a", ToolKind::Arrow, 40},
        {ToolKind::Pen, 43, "o", ToolKind::Arrow, 39},
        {ToolKind::Arrow, 40, "n", ToolKind::Pencil, 46},
        {ToolKind::Pen, 41, "v", ToolKind::Arrow, 38},
        {ToolKind::Arrow, 38, "p", ToolKind::Pen, 41},
        {ToolKind::Arrow, 38, "t", ToolKind::Text, 60},
        {ToolKind::Arrow, 38, "r", ToolKind::Roll, 0},
        {ToolKind::Arrow, 38, "m", ToolKind::Hand, 0},  // Track is not offered
        {ToolKind::Arrow, 38, "d", ToolKind::Dolly, 0},
        {ToolKind::Arrow, 38, "z", ToolKind::Zoom, 0},
    };
    takeFocus(view.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        shelf.tool = c.tool;
        shelf.sub = static_cast<ToolKind>(c.sub);
        shelf.lastSub.clear();
        typeText(c.keys);
        EXPECT_EQ(c.expectedTool, shelf.tool);
        EXPECT_EQ(c.expectedSub, static_cast<int>(shelf.sub));
    }
    // Upper-case P reaches the base view, which hands it on: no cycling.
    shelf.tool = ToolKind::Pen;
    shelf.sub = ToolKind::PenSub;
    top->keys.clear();
    typeText("P");
    EXPECT_EQ(ToolKind::PenSub, shelf.sub);
    ASSERT_EQ(1u, top->keys.size());
    EXPECT_EQ('P', top->keys[0]);
    // Every key of the table is taken, with or without a shelf.
    view->setToolShelf(static_cast<DrawingToolShelf*>(nullptr));
    top->keys.clear();
    typeText("aAoOvpnNcstrRmMdDzZ");
    EXPECT_TRUE(top->keys.empty());
}

TEST_F(DrawingViewTest, AGestureMovesPastFourPixelsAndRecordsOneUndoStep) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    ASSERT_EQ(1, view->editedProfiles.count);

    const qvPoint start = pixelOf(c.x + 30, c.y + 30);
    pressAt(start);
    dragTo(qvPoint(start.x + 4, start.y + 4));
    EXPECT_FALSE(view->movedFlag);
    dragTo(qvPoint(start.x + 4, start.y - 4));
    EXPECT_FALSE(view->movedFlag);
    dragTo(qvPoint(start.x + 5, start.y));
    EXPECT_TRUE(view->movedFlag);
    dragTo(qvPoint(start.x + 20, start.y + 9));
    mouseUp();
    EXPECT_EQ(1, view->undoSteps);
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 38", "Arrow Drag 38", "Arrow Release 38"}),
              view->log);
    EXPECT_TRUE(view->undoArmed);

    // The next gesture records its own step; a press without a move none.
    // (Each press lands away from the one before, so that no two make a
    // double click.)
    pressAt(qvPoint(start.x - 30, start.y));
    dragTo(qvPoint(start.x - 30, start.y + 5));
    EXPECT_TRUE(view->movedFlag);
    mouseUp();
    clickAt(viewHwnd(), start.x - 60, start.y);
    EXPECT_EQ(2, view->undoSteps);
}

TEST_F(DrawingViewTest, PressingTheParameterPanelRecordsNoUndoStep) {
    const Vector3D c = centre();
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    outline.shapes[0].shapeType = kShapeStar;
    outline.shapes[0].shapeX = c.x - 40;
    outline.shapes[0].shapeY = c.y - 20;
    outline.shapes[0].shapeWidth = outline.shapes[0].shapeHeight = 30;
    outline.shapes[0].generateShape();
    ObjectX* star = addDrawn("Star", outline);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(star);
    ASSERT_TRUE(view->frameShown());
    ASSERT_TRUE(view->parameterPanelShown());
    OverlayRect title, line, body;
    overlayPanelRects(view->settings(), title, line, body);
    struct Case {
        const char* what;
        OverlayRect rect;
        int part;
    } cases[] = {{"title strip", title, kFramePanelTitle}, {"body", body, kFramePanelBody}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The left end of the rectangle, clear of the slider handles (the
        // panel reaches past the view's right edge).
        const qvPoint at = pixelOf(k.rect.minX + 4, (k.rect.minY + k.rect.maxY) / 2);
        pressAt(at);
        EXPECT_EQ(k.part, view->hitFramePart);
        dragTo(qvPoint(at.x - 10, at.y + 10));
        mouseUp();
        EXPECT_EQ(0, view->undoSteps);
    }
}

TEST_F(DrawingViewTest, WithTheSpaceBarHeldTheBaseNavigatesAfterTheHitTest) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    select(object);
    mouseTo(viewHwnd(), pixelOf(c.x - 20, c.y - 20).x, pixelOf(c.x - 20, c.y - 20).y);
    holdKey(VK_SPACE);
    mouseDown();
    EXPECT_EQ(object, view->hitObject);
    ASSERT_NE(nullptr, view->hitPoint);
    EXPECT_NEAR(c.x - 20, view->hitPoint->x, 1e-9);
    EXPECT_TRUE(view->spaceNavActive);
    mouseUp();
    releaseKey(VK_SPACE);
    EXPECT_TRUE(view->log.empty());
    EXPECT_FALSE(view->spaceNavActive);
}

TEST_F(DrawingViewTest, ASplitClickThatDoesNotMoveSelectsLikeAnArrowClick) {
    useTool(ToolKind::Split, ToolKind::SplitSub);
    clickAt(viewHwnd(), 60, 60);
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 38", "Arrow Release 38"}), view->log);
    EXPECT_EQ(ToolKind::Split, view->currentTool);
    EXPECT_EQ(ToolKind::SplitSub, view->currentSubTool);
    // A drag with it selects nothing.
    view->log.clear();
    pressAt(qvPoint(120, 100));
    dragTo(qvPoint(140, 100));
    mouseUp();
    EXPECT_TRUE(view->log.empty());
}

TEST_F(DrawingViewTest, ModifierKeysHoldOtherToolsWhileTheyAreDown) {
    struct Case {
        const char* what;
        ToolKind tool, sub;
        std::vector<WORD> keys;
        ToolKind heldTool, heldSub;
    } cases[] = {
        {"Alt with PointSelect",
         ToolKind::Arrow,
         ToolKind::PointSelect,
         {VK_MENU},
         ToolKind::Pen,
         ToolKind::PenConvert},
        {"Alt with the Pencil",
         ToolKind::Pencil,
         ToolKind::PencilSub,
         {VK_MENU},
         ToolKind::Pen,
         ToolKind::PenConvert},
        {"Shift with PenAdd",
         ToolKind::Pen,
         ToolKind::PenAdd,
         {VK_SHIFT},
         ToolKind::Pen,
         ToolKind::PenSubtract},
        {"Shift with PenSubtract",
         ToolKind::Pen,
         ToolKind::PenSubtract,
         {VK_SHIFT},
         ToolKind::Pen,
         ToolKind::PenAdd},
        {"Ctrl with the Pen",
         ToolKind::Pen,
         ToolKind::PenSub,
         {VK_CONTROL},
         ToolKind::Arrow,
         ToolKind::PointSelect},
        {"Ctrl and Shift with the Pen",
         ToolKind::Pen,
         ToolKind::PenSub,
         {VK_CONTROL, VK_SHIFT},
         ToolKind::Pen,
         ToolKind::PenSubtract},
        {"Ctrl with the Pencil",
         ToolKind::Pencil,
         ToolKind::PencilSub,
         {VK_CONTROL},
         ToolKind::Arrow,
         ToolKind::PointSelect},
        {"Ctrl and Shift with the Pencil",
         ToolKind::Pencil,
         ToolKind::PencilSub,
         {VK_CONTROL, VK_SHIFT},
         ToolKind::Arrow,
         ToolKind::CurveSelect},
        {"Alt with ObjectSelect",
         ToolKind::Arrow,
         ToolKind::ObjectSelect,
         {VK_MENU},
         ToolKind::Arrow,
         ToolKind::ObjectSelect},
    };
    mouseTo(viewHwnd(), 100, 70);
    takeFocus(view.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTool(c.tool, c.sub);
        for (WORD key : c.keys) {
            holdKey(key);
            view->onIdle();
        }
        EXPECT_EQ(c.heldTool, view->currentTool);
        EXPECT_EQ(c.heldSub, view->currentSubTool);
        // Alt let go alone would open the system menu from the keyboard.
        if (c.keys[0] == VK_MENU) tapKey(VK_SHIFT);
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key) releaseKey(*key);
        view->onIdle();
        EXPECT_EQ(c.tool, view->currentTool);
        EXPECT_EQ(c.sub, view->currentSubTool);
        EXPECT_EQ(-1, view->savedSubTool);
        // The shelf's own tool never changes.
        EXPECT_EQ(c.tool, shelf.tool);
        EXPECT_EQ(c.sub, shelf.sub);
    }
}

TEST_F(DrawingViewTest, TheReleaseOfAGestureKeepsAModifierHeldTool) {
    useTool(ToolKind::Pen, ToolKind::PenSub);
    mouseTo(viewHwnd(), 100, 70);
    takeFocus(view.get());
    holdKey(VK_CONTROL);
    view->onIdle();
    ASSERT_EQ(ToolKind::Arrow, view->currentTool);
    mouseDown();
    mouseUp();
    EXPECT_EQ(ToolKind::Arrow, view->currentTool);
    EXPECT_EQ(ToolKind::PointSelect, view->currentSubTool);
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 40", "Arrow Release 40"}), view->log);
    releaseKey(VK_CONTROL);
    view->onIdle();
    EXPECT_EQ(ToolKind::Pen, view->currentTool);
    // Without a held tool the release reads the shelf again.
    shelf.tool = ToolKind::Corner;
    shelf.sub = ToolKind::BevelCorner;
    clickAt(viewHwnd(), 100, 70);
    EXPECT_EQ(ToolKind::Corner, view->currentTool);
}

TEST_F(DrawingViewTest, PointsOfSelectedShapesWinOverNearerOnes) {
    const Vector3D c = centre();
    ObjectX* first = addDrawn("First", square(c.x - 50, c.y - 50, 49));
    ObjectX* second = addDrawn("Second", square(c.x, c.y, 30));
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    select(first);
    // (c.x - 1, c.y - 1) is a corner of First, (c.x, c.y) of Second; the
    // press lies nearer Second's.
    const qvPoint at = pixelOf(c.x, c.y);
    view->hitTestAt(at);
    EXPECT_EQ(first, view->hitObject);
    ASSERT_NE(nullptr, view->hitPoint);
    EXPECT_NEAR(c.x - 1, view->hitPoint->x, 1e-9);
    scene().clearSelection(false);
    select(second);
    view->hitTestAt(at);
    EXPECT_EQ(second, view->hitObject);
    EXPECT_NEAR(c.x, view->hitPoint->x, 1e-9);
}

TEST_F(DrawingViewTest, HandlesAreNotHitInAutoCurveOutlinesOrWithTheCornerTool) {
    const Vector3D c = centre();
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    Curve2 run;
    run.setKind(kCurveBezier);
    run.appendAnchor(Vector2D(c.x - 40, c.y));
    run.appendPoint(curvePointAt(Vector2D(c.x - 20, c.y + 30), kHandleFixed));
    run.appendPoint(curvePointAt(Vector2D(c.x + 40, c.y + 2), kHandleFixed));
    run.appendAnchor(Vector2D(c.x + 40, c.y));
    outline.shapes[0].runs.append(run);
    outline.shapes[0].updateClosure();
    ObjectX* object = addDrawn("Curve", outline);
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    select(object);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    struct Case {
        const char* what;
        bool autoCurve;
        ToolKind tool, sub;
        double y;  // of the point hit
    } cases[] = {
        {"handle", false, ToolKind::Arrow, ToolKind::PointSelect, c.y + 2},
        {"auto curve", true, ToolKind::Arrow, ToolKind::PointSelect, c.y},
        {"corner tool", false, ToolKind::Corner, ToolKind::BevelCorner, c.y},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        input->setAutoHandle(k.autoCurve);
        view->currentTool = k.tool;
        view->currentSubTool = k.sub;
        view->hitTestAt(pixelOf(c.x + 40, c.y + 2));
        ASSERT_NE(nullptr, view->hitPoint);
        EXPECT_NEAR(c.x + 40, view->hitPoint->x, 1e-9);
        EXPECT_NEAR(k.y, view->hitPoint->y, 1e-9);
        EXPECT_NEAR(c.y, view->hitAnchor->y, 1e-9);
    }
}

TEST_F(DrawingViewTest, FrameHandlesAnswerWithinFourPixels) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    ASSERT_TRUE(view->frameShown());
    struct Case {
        double dx, dy;
        int part;
    } cases[] = {
        {-4, 4, kFrameTopLeft}, {-5, 0, kFrameNone},    {44, -44, kFrameBottomRight},
        {20, 4, kFrameTop},     {44, -20, kFrameRight}, {5, -5, kFrameMove},
        {20, -20, kFramePivot}, {30, 6, kFrameMove},    {20, 12, kFrameRotate},
        {-24, -24, kFrameNone},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dx << " " << k.dy);
        // From the top-left corner (c.x - 20, c.y + 20).
        view->updateSelectionFrame(true);
        view->pressScenePoint = Vector3D(c.x - 20 + k.dx, c.y + 20 + k.dy, 0);
        view->hitTestAt(pixelOf(c.x - 20 + k.dx, c.y + 20 + k.dy));
        EXPECT_EQ(k.part, view->hitFramePart);
    }
}

TEST_F(DrawingViewTest, APressOnEmptySpaceHidesTheFrameOnlyWithADrawingTool) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 10));
    struct Case {
        ToolKind tool, sub;
        bool frameAfter;
    } cases[] = {{ToolKind::Arrow, ToolKind::ObjectSelect, false},
                 {ToolKind::Pen, ToolKind::PenSub, false},
                 {ToolKind::Hand, ToolKind::ObjectSelect, true},
                 {ToolKind::Zoom, ToolKind::ObjectSelect, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.tool));
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        select(object);
        ASSERT_TRUE(view->frameShown());
        view->backgroundEditMode = true;
        view->currentTool = k.tool;
        view->currentSubTool = k.sub;
        view->hitTestAt(pixelOf(c.x + 60, c.y + 50));
        EXPECT_EQ(k.frameAfter, view->frameShown());
        EXPECT_EQ(k.frameAfter, view->backgroundEditMode);
    }
}

TEST_F(DrawingViewTest, TheEditSelectionFollowsTheTool) {
    const Vector3D c = centre();
    InputProfile2 outline = square(c.x - 40, c.y - 20, 20);
    outline.shapes.append(CompositeCurve2());
    CompositeCurve2& star = outline.shapes[1];
    star.shapeType = kShapeStar;
    star.shapeX = c.x + 30;
    star.shapeY = c.y;
    star.shapeWidth = star.shapeHeight = 30;
    star.generateShape();
    ObjectX* object = addDrawn("Two", outline);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    EXPECT_EQ(2, view->selectedShapes.count);

    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    EXPECT_EQ(2, view->selectedShapes.count);
    EXPECT_TRUE(input->shapes[0].selected && input->shapes[1].selected);

    // With PointSelect a parametric shape stays selected whole.
    input->shapes[1].runs[0].point(0)->selected = 0;
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    for (const Curve2& run : input->shapes[1].runs)
        for (int k = 0; k < run.pointCount(); ++k) EXPECT_TRUE(run.point(k)->selected);
}

TEST_F(DrawingViewTest, DeletingPointsKeepsTheObjectUntilItsLastShapeGoes) {
    const Vector3D c = centre();
    InputProfile2 outline = square(c.x - 40, c.y - 20, 20);
    addPolygonShape(outline, {{c.x + 10, c.y}, {c.x + 30, c.y}, {c.x + 30, c.y + 20}});
    ObjectX* object = addDrawn("Two", outline);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    input->shapes[0].selected = 0;
    GrowArray<CurvePoint*> unused(0, 10);
    input->shapes[0].selectAllPoints(unused, false);
    view->updateSelectionFrame(true);
    takeFocus(view.get());
    tapKey(VK_DELETE);
    ASSERT_EQ(1, input->shapes.count);
    EXPECT_NEAR(c.x - 40, input->shapes[0].runs[0].point(0)->x, 1e-9);
    EXPECT_TRUE(panelCalls.empty());
    EXPECT_NE(nullptr, scene().findObject("Two"));
    // All of its outline: the object goes (Backspace acts as Delete).
    input->shapes[0].selected = 1;
    input->shapes[0].selectAllPoints(unused, true);
    view->updateSelectionFrame(true);
    typeText("\b");
    EXPECT_EQ(nullptr, scene().findObject("Two"));
}

TEST_F(DrawingViewTest, DeleteWithAltOpensTheLinearPathInsteadOfJoining) {
    const Vector3D c = centre();
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt);
        scene().clearSelection(false);
        std::string name = alt ? "Opened" : "Joined";
        ObjectX* object = addDrawn(name.c_str(), square(c.x - 20, c.y - 20, 40));
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        select(object);
        useTool(ToolKind::Arrow, ToolKind::PointSelect);
        InputProfile2* input = object->outlineProfile()->inputProfile();
        GrowArray<CurvePoint*> unused(0, 10);
        input->shapes[0].selectAllPoints(unused, false);
        input->shapes[0].runs[0].point(2)->selected = 1;
        view->updateSelectionFrame(true);
        takeFocus(view.get());
        if (alt) holdKey(VK_MENU);
        tapKey(VK_DELETE);
        if (alt) releaseKey(VK_MENU);
        ASSERT_EQ(1, input->shapes.count);
        EXPECT_EQ(!alt, input->shapes[0].isClosed());
    }
}

TEST_F(DrawingViewTest, DeleteWithTheCornerToolRemovesTheCornerTreatment) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    for (Curve2& run : input->shapes[0].runs)
        for (int k = 0; k < run.pointCount(); ++k) {
            run.point(k)->cornerType = kCornerRound;
            run.point(k)->cornerRadius = 4;
        }
    useTool(ToolKind::Corner, ToolKind::BevelCorner);
    GrowArray<CurvePoint*> unused(0, 10);
    input->shapes[0].selectAllPoints(unused, true);
    view->updateSelectionFrame(true);
    ASSERT_EQ(5, view->selectedPoints.count);
    takeFocus(view.get());
    tapKey(VK_DELETE);
    ASSERT_EQ(1, input->shapes.count);
    EXPECT_EQ(5, input->shapes[0].runs[0].pointCount());
    for (const CurvePoint* p : view->selectedPoints) {
        EXPECT_EQ(kCornerNone, p->cornerType);
        EXPECT_EQ(0.0, p->cornerRadius);
    }
}

TEST_F(DrawingViewTest, DeleteInBackgroundEditRemovesTheImageAndItsPlacement) {
    shelf.backgroundShown = true;
    RenderSettings& s = view->settings();
    s.backgroundImageWidth = 80;
    s.backgroundImageHeight = 60;
    s.backgroundTransform.setTranslate(centre());
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    view->pressScenePoint = Vector3D(centre().x + 10, centre().y + 10, 0);
    view->hitTestAt(pixelOf(centre().x + 10, centre().y + 10));
    ASSERT_TRUE(view->backgroundEditMode);
    ASSERT_TRUE(view->frameShown());
    takeFocus(view.get());
    tapKey(VK_DELETE);
    EXPECT_EQ(1, shelf.backgroundCleared);
    EXPECT_FALSE(view->backgroundEditMode);
    EXPECT_TRUE(s.backgroundTransform.matrix().isIdentity());
}

TEST_F(DrawingViewTest, TheFrameOfFewPointsAndOfRotatedShapes) {
    const Vector3D c = centre();
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    Curve2 dot;
    dot.appendAnchor(Vector2D(c.x + 5, c.y + 7));
    outline.shapes[0].runs.append(dot);
    ObjectX* object = addDrawn("Dot", outline);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    // With a curve tool the lone point gets a 4 by 4 frame.
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    ASSERT_TRUE(view->frameShown());
    EXPECT_NEAR(4.0, view->frameWidth, 1e-9);
    EXPECT_NEAR(4.0, view->frameHeight, 1e-9);
    EXPECT_NEAR(c.x + 3, view->frameCorners[0].x, 1e-9);
    EXPECT_NEAR(c.y + 9, view->frameCorners[3].y, 1e-9);
    // With a point tool one anchor has none.
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    EXPECT_FALSE(view->frameShown());

    // A rotated rectangle alone keeps a frame along its sides.
    scene().clearSelection(false);
    InputProfile2 rectangles;
    rectangles.shapes.append(CompositeCurve2());
    CompositeCurve2& turned = rectangles.shapes[0];
    turned.shapeType = kShapeRect;
    turned.shapeX = c.x;
    turned.shapeY = c.y;
    turned.shapeWidth = 40;
    turned.shapeHeight = 20;
    turned.rotAngle = 30;
    turned.generateShape();
    addPolygonShape(rectangles, {{c.x + 50, c.y}, {c.x + 60, c.y}, {c.x + 60, c.y + 10}});
    ObjectX* pair = addDrawn("Pair", rectangles);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(pair);
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    InputProfile2* input = pair->outlineProfile()->inputProfile();
    GrowArray<CurvePoint*> unused(0, 10);
    input->shapes[1].selected = 0;
    input->shapes[1].selectAllPoints(unused, false);
    view->updateSelectionFrame(true);
    ASSERT_EQ(1, view->selectedShapes.count);
    EXPECT_NEAR(30.0, view->frameTransform.rotate().z, 1e-6);
    EXPECT_NEAR(40.0, view->frameWidth, 1e-6);
    EXPECT_NEAR(20.0, view->frameHeight, 1e-6);
    input->shapes[1].selected = 1;
    view->updateSelectionFrame(true);
    ASSERT_EQ(2, view->selectedShapes.count);
    EXPECT_TRUE(view->frameTransform.matrix().isIdentity());
}

TEST_F(DrawingViewTest, WholeProfilesTurnedDifferentlyGetAnAxisAlignedFrame) {
    const Vector3D c = centre();
    ObjectX* a = addDrawn("A", square(c.x - 40, c.y - 10, 20));
    ObjectX* b = addDrawn("B", square(c.x + 10, c.y - 10, 20));
    a->outlineProfile()->inputProfile()->rotAngle = 15;
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    scene().clearSelection(false);
    scene().toggleSelection(a, 0);
    scene().addToSelection(b, 0, false, false);
    struct Case {
        double angleB, frameAngle;
    } cases[] = {{15.005, 15.0}, {15.02, 0.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angleB);
        b->outlineProfile()->inputProfile()->rotAngle = k.angleB;
        view->updateSelectionFrame(true);
        ASSERT_EQ(2, view->editedProfiles.count);
        ASSERT_TRUE(view->frameShown());
        EXPECT_NEAR(k.frameAngle, view->frameTransform.rotate().z, 1e-6);
    }
}

TEST_F(DrawingViewTest, ArrowKeysNudgeBySteps) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    takeFocus(view.get());
    InputProfile2* input = object->outlineProfile()->inputProfile();
    struct Case {
        const char* what;
        WORD key;
        std::vector<WORD> held;
        double dx, dy;
    } cases[] = {
        {"right", VK_RIGHT, {}, 1, 0},
        {"Shift up", VK_UP, {VK_SHIFT}, 0, 10},
        {"Alt left", VK_LEFT, {VK_MENU}, -0.1, 0},
        {"Shift Alt down", VK_DOWN, {VK_SHIFT, VK_MENU}, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const CurvePoint before = *input->shapes[0].runs[0].point(0);
        const Vector3D frameBefore = view->frameTransform.matrix().getTranslation();
        for (WORD key : k.held) holdKey(key);
        tapKey(k.key);
        for (WORD key : k.held) releaseKey(key);
        const CurvePoint& after = *input->shapes[0].runs[0].point(0);
        EXPECT_NEAR(before.x + k.dx, after.x, 1e-9);
        EXPECT_NEAR(before.y + k.dy, after.y, 1e-9);
        const Vector3D frameAfter = view->frameTransform.matrix().getTranslation();
        EXPECT_NEAR(frameBefore.x + k.dx, frameAfter.x, 1e-9);
        EXPECT_NEAR(frameBefore.y + k.dy, frameAfter.y, 1e-9);
    }
}

TEST_F(DrawingViewTest, ADoubleClickOnACornerOpensTheTransformDialogWithScaleTicked) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    ASSERT_TRUE(view->frameShown());
    InputProfile2* input = object->outlineProfile()->inputProfile();
    view->confirmDialog = true;
    view->entered.setTranslate(Vector3D(7, -3, 0));
    view->entered.setScale(Vector3D(2, 0.5, 1));
    view->extraTicks[0] = true;  // the user ticks Translate as well
    const qvPoint corner = pixelOf(c.x - 20, c.y + 20);
    mouseTo(viewHwnd(), corner.x, corner.y);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    ASSERT_EQ(3u, view->dialogTicks.size());
    EXPECT_EQ((std::vector<bool>{false, false, true}), view->dialogTicks);
    // Scaled about the pivot (the centre), then moved by (7, -3): the
    // corner (c.x - 20, c.y - 20) goes to (c.x - 40 + 7, c.y - 10 - 3).
    const CurvePoint& p = *input->shapes[0].runs[0].point(0);
    EXPECT_NEAR(c.x - 33, p.x, 1e-6);
    EXPECT_NEAR(c.y - 13, p.y, 1e-6);
    EXPECT_NEAR(7.0, view->dialogTransform.translate().x, 1e-12);
}

TEST_F(DrawingViewTest, DuplicateRepeatsTheLastTransformUntilAKeyOrPress) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    // As a duplicate-and-move drag leaves it.
    view->lastTransform = translationMatrix(Vector3D(15, 5, 0));
    view->lastWasRotation = false;
    view->repeatAvailable = true;
    EXPECT_TRUE(view->duplicate());
    ASSERT_EQ(2, input->shapes.count);
    // The copy stays; the selected original moved on.
    EXPECT_NEAR(c.x - 20, input->shapes[1].runs[0].point(0)->x, 1e-9);
    EXPECT_EQ(0, input->shapes[1].selected);
    EXPECT_NEAR(c.x - 5, input->shapes[0].runs[0].point(0)->x, 1e-9);
    EXPECT_NEAR(c.y - 15, input->shapes[0].runs[0].point(0)->y, 1e-9);
    EXPECT_TRUE(documentCalls.empty());

    // A key in between: Duplicate copies and pastes instead.
    view->repeatAvailable = true;
    takeFocus(view.get());
    typeText("x");
    EXPECT_FALSE(view->repeatAvailable);
    EXPECT_TRUE(view->duplicate());
    EXPECT_EQ((std::vector<std::string>{"paste 10"}), documentCalls);
    EXPECT_EQ(2, input->shapes.count);
}

TEST_F(DrawingViewTest, CopyWithNothingSelectedKeepsTheClipboard) {
    ObjectScrap scrap;
    std::vector<CompositeCurve2> kept(1);
    kept[0].shapeType = kShapeStar;
    scrap.setCurveScrap(kept);
    drawingViewDocument().scrap = &scrap;
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    EXPECT_FALSE(view->copy());
    ASSERT_EQ(1u, scrap.curveScrap().size());
    EXPECT_EQ(kShapeStar, scrap.curveScrap()[0].shapeType);
    EXPECT_TRUE(view->canPaste());

    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    EXPECT_TRUE(view->copy());
    ASSERT_EQ(1u, scrap.curveScrap().size());
    EXPECT_EQ(kShapeCustom, scrap.curveScrap()[0].shapeType);
    EXPECT_TRUE(view->pasteCurves());
    EXPECT_EQ((std::vector<std::string>{"paste 01"}), documentCalls);
}

TEST_F(DrawingViewTest, PenDoubleClicksCloseDeleteAndInsert) {
    const Vector3D c = centre();
    InputProfile2 open;
    addPolygonShape(open, {{c.x - 40, c.y - 20}, {c.x, c.y - 20}, {c.x, c.y + 20}}, false);
    ObjectX* object = addDrawn("Open", open);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    auto prepare = [&](ToolKind tool, ToolKind sub) {
        scene().clearSelection(false);
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        select(object);
        useTool(tool, sub);
        // The shape selected without its points: no frame.
        GrowArray<CurvePoint*> unused(0, 10);
        input->shapes[0].selectAllPoints(unused, false);
        input->shapes[0].selected = 1;
        view->updateSelectionFrame(true);
        ASSERT_FALSE(view->frameShown());
    };
    auto doubleClickAt = [&](double x, double y) {
        const qvPoint p = pixelOf(x, y);
        mouseTo(viewHwnd(), p.x, p.y);
        mouseDown();
        mouseUp();
        mouseDown();
        mouseUp();
    };
    // Anchors by position: a run joint is the end of one run and the start
    // of the next.
    auto anchorCount = [&]() {
        std::vector<Vector2D> seen;
        for (const Curve2& run : input->shapes[0].runs)
            for (int k = 0; k < run.pointCount(); ++k) {
                const CurvePoint* p = run.point(k);
                if (p->isHandle()) continue;
                bool known = false;
                for (const Vector2D& q : seen) known |= q.x == p->x && q.y == p->y;
                if (!known) seen.push_back(p->position());
            }
        return static_cast<int>(seen.size());
    };
    // On the path between two anchors: an anchor is inserted.
    prepare(ToolKind::Pen, ToolKind::PenSub);
    const int before = anchorCount();
    view->log.clear();
    doubleClickAt(c.x - 20, c.y - 20);
    EXPECT_EQ(before + 1, anchorCount());
    // On an interior anchor with the Arrow in PointSelect: it goes.
    prepare(ToolKind::Arrow, ToolKind::PointSelect);
    doubleClickAt(c.x - 20, c.y - 20);
    EXPECT_EQ(before, anchorCount());
    // On the last anchor of the open shape with the Pen: it closes.
    prepare(ToolKind::Pen, ToolKind::PenSub);
    ASSERT_FALSE(input->shapes[0].isClosed());
    doubleClickAt(c.x, c.y + 20);
    EXPECT_TRUE(input->shapes[0].isClosed());
}

// A selected star with its frame, handles, pivot, rotation knob and
// parameter panel beside a drawn outline shown with its points, as OpenGL
// draws them; kept as artefacts/drawing_view.bmp.
TEST_F(DrawingViewTest, TheFrameOfASelectedStarAsDrawn) {
    initGLExtensions();
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    top->setClientSize(620, 460);
    view =
        std::make_unique<RecordingView>(qvRect(10, 10, 610, 450), top.get(), 8, "|CamFront", true);
    view->show();
    camera = view->findCamera();
    ASSERT_NE(nullptr, camera);
    camera->setOrthoWidth(300.0);
    view->setToolShelf(&shelf);
    const Vector3D c = centre();
    InputProfile2 starOutline;
    starOutline.shapes.append(CompositeCurve2());
    CompositeCurve2& star = starOutline.shapes[0];
    star.shapeType = kShapeStar;
    star.shapeX = c.x - 70;
    star.shapeY = c.y - 20;
    star.shapeWidth = star.shapeHeight = 90;
    // Five points, valley depth 0.5, tip and valley roundness 0.2 and 0.1.
    star.params[0] = 5;
    star.params[1] = 0.5;
    star.params[2] = 0.2;
    star.params[3] = 0.1;
    star.generateShape();
    ObjectX* starObject = addDrawn("Star", starOutline);
    InputProfile2 drawn;
    addPolygonShape(
        drawn,
        {{c.x + 40, c.y - 70}, {c.x + 120, c.y - 60}, {c.x + 90, c.y + 10}, {c.x + 50, c.y - 10}});
    addDrawn("Drawn", drawn);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(starObject);
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    ASSERT_TRUE(view->frameShown());
    ASSERT_TRUE(view->parameterPanelShown());
    const int paints = view->paintCount();
    view->invalidate();
    drainQueue();
    for (int i = 0; i < 200 && view->paintCount() == paints; ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        drainQueue();
    }
    ASSERT_GT(view->paintCount(), paints);
    paintAndCapture();
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "drawing_view.bmp"));
    view.reset();
    installMediaCache(nullptr);
}

TEST_F(DrawingViewTest, AFrameTransformOfWholeOutlinesKeepsTheListsOnTheNewOutlines) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    view->dragPart = kFrameMove;
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        view->applyFrameTransform(translationMatrix(Vector3D(3, 4, 0)), 0.0, Vector3D(3, 4, 0),
                                  false, true);
        // The outline was replaced: the lists point into the new one.
        ASSERT_EQ(1, view->selectedShapes.count);
        EXPECT_EQ(&input->shapes[0], view->selectedShapes[0]);
        EXPECT_EQ(input->shapes[0].runs[0].point(0), view->selectedPoints[0]);
        EXPECT_NEAR(c.x - 20 + 3 * step, input->shapes[0].runs[0].point(0)->x, 1e-9);
        EXPECT_NEAR(c.y - 20 + 4 * step, input->shapes[0].runs[0].point(0)->y, 1e-9);
    }
}

TEST_F(DrawingViewTest, FittingAnEmptyDrawingLeavesTheCamera) {
    const double width = camera->orthoWidth();
    const Vector3D at = centre();
    view->fitToDrawing(false, nullptr);
    EXPECT_EQ(width, camera->orthoWidth());
    EXPECT_EQ(at.x, centre().x);
    EXPECT_EQ(at.y, centre().y);
    // A drawn outline far off brings the camera over it.
    addDrawn("Far", square(at.x + 1000, at.y + 500, 40));
    view->fitToDrawing(false, nullptr);
    EXPECT_NEAR(at.x + 1020, centre().x, 1e-6);
    EXPECT_NEAR(at.y + 520, centre().y, 1e-6);
}

TEST_F(DrawingViewTest, TheTransformDialogAppliesTheTranslationTickedInIt) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    ASSERT_TRUE(view->frameShown());
    InputProfile2* input = object->outlineProfile()->inputProfile();
    view->realDialog = true;
    std::vector<bool> ticked;
    std::string title;
    auto control = [](VividTransformDialog& dialog, int command) -> qvWindow* {
        for (qvWindow* w : dialog.getChildren())
            if (dynamic_cast<qvControl*>(w) && w->getCommandId() == command &&
                !dynamic_cast<qvEditField*>(w))
                return w;
        return nullptr;
    };
    auto typeInto = [](VividTransformDialog& dialog, int command, const char* value) {
        clickAt(transformEntryField(dialog, command)->getHwnd(), 5, 5);
        tapKey(VK_END);
        for (int i = 0; i < 8; ++i) tapKey(VK_BACK);
        typeText(value);
        tapKey(VK_RETURN);
    };
    TransformDialogScript script([&](VividTransformDialog& dialog) {
        title = dialog.getTitle();
        Transform shown;
        bool on[3];
        dialog.readTransform(shown, on[0], on[1], on[2], false);
        ticked.assign(on, on + 3);
        // The user ticks Translate, enters (7, -3) and confirms.
        clickAt(control(dialog, kTransformTranslateBox)->getHwnd(), 6, 6);
        typeInto(dialog, kTransformTranslateX, "7");
        typeInto(dialog, kTransformTranslateX + 1, "-3");
        clickAt(control(dialog, kTransformOk)->getHwnd(), 10, 8);
    });
    const qvPoint corner = pixelOf(c.x + 20, c.y - 20);
    mouseTo(viewHwnd(), corner.x, corner.y);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    EXPECT_EQ("Transform", title);
    EXPECT_EQ((std::vector<bool>{false, false, true}), ticked);
    const CurvePoint& p = *input->shapes[0].runs[0].point(0);
    EXPECT_NEAR(c.x - 13, p.x, 1e-6);
    EXPECT_NEAR(c.y - 23, p.y, 1e-6);
    EXPECT_NEAR(7.0, view->dialogTransform.translate().x, 1e-12);
    EXPECT_NEAR(-3.0, view->dialogTransform.translate().y, 1e-12);
}
