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

#include <algorithm>
#include <cmath>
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
#include "toolkit/dialog_hook.h"
#include "toolkit/question_dialog.h"
#include "ui/controls/transform_dialog_script.h"

namespace {

// A shelf that holds the tool and remembers each tool's last sub-tool.
class RecordingShelf : public DrawingToolShelf {
public:
    // The view reads the shelf through these two getters. Tests either set tool and sub directly
    // and then call syncToolFromShelf (see useTool), or let the view's key handling change them
    // through selectTool.
    ToolKind currentTool() override { return tool; }
    ToolKind currentSubTool() override { return sub; }
    // Returns false for Track, so the view's request for that tool is refused and the shelf keeps
    // its current tool and sub. Every other tool is accepted and becomes the current one.
    bool selectTool(ToolKind t, int s, bool) override {
        if (t == ToolKind::Track) return false;  // not on this shelf
        // A negative sub-tool asks for the tool's remembered sub: the last one chosen for t, or
        // firstSub(t) if t was never chosen. Example: after selectTool(Pen, 43), a later
        // selectTool(Pen, -1) gives 43. With lastSub cleared it gives 41.
        if (s < 0) s = lastSub.count(t) ? static_cast<int>(lastSub[t]) : firstSub(t);
        tool = t;
        sub = static_cast<ToolKind>(s);
        // The fallback is stored as well, so a second call with -1 for the same tool returns the
        // same sub without consulting firstSub again.
        lastSub[t] = sub;
        return true;
    }
    // Only counts the calls. Nothing in the shown tests reads the count, and the shelf changes no
    // cursor.
    void cursorForTool(ToolKind, ToolKind) override { ++cursorCalls; }
    bool allowsDoubleClickOpen() override { return true; }
    // Tied to backgroundShown so a test can switch background editing on.
    // DeleteInBackgroundEditRemovesTheImageAndItsPlacement sets it true before its press inside
    // the image.
    bool backgroundEditable() override { return backgroundShown; }
    // Counted rather than acted on. The background-delete test expects exactly one clear per
    // Delete.
    void clearBackgroundImage() override { ++backgroundCleared; }
    // Stored in argument order, selected first and others second. The first test reads {50, 25}
    // here right after SetUp.
    void setLineOpacities(double selected, double others) override {
        lineOpacities = {selected, others};
    }

    // The sub-tool a tool starts on when it has no remembered sub. Tools without sub-tools get 0,
    // which is what the Roll, Hand, Dolly and Zoom key cases expect.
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

    // The fixture's view starts on Arrow with ObjectSelect. Tests that need another tool go
    // through useTool or set these fields directly.
    ToolKind tool = ToolKind::Arrow, sub = ToolKind::ObjectSelect;
    // One entry per tool. ToolKeysCycleSubToolsAndSelectTools clears it before each case, so a key
    // that switches tools lands on firstSub for that tool.
    std::map<ToolKind, ToolKind> lastSub;
    int cursorCalls = 0;
    bool backgroundShown = false;
    int backgroundCleared = 0;
    // Empty until the view reports its opacities. The first test expects the pair to be present
    // once SetUp has finished.
    std::vector<double> lineOpacities;
};

// The view with its tool handlers and the Transform dialog recorded.
class RecordingView : public VividSceneViewVector {
public:
    using VividSceneViewVector::VividSceneViewVector;
    // Each handler override first logs the tool, phase and sub. Unless realTools is set, it then
    // returns true without running the real tool, so a test sees only the routing and the document
    // stays untouched.
    bool selectionToolEvent(qvEvent& e, ToolPhase p, ToolKind s, bool shift, int r, bool ctrl,
                            bool alt) override {
        note("Arrow", p, s);
        // The short-circuit skips the base handler entirely while realTools is false.
        return !realTools || VividSceneViewVector::selectionToolEvent(e, p, s, shift, r, ctrl, alt);
    }
    bool penToolEvent(qvEvent& e, ToolPhase p, ToolKind s, bool shift, int r, bool ctrl,
                      bool alt) override {
        note("Pen", p, s);
        return !realTools || VividSceneViewVector::penToolEvent(e, p, s, shift, r, ctrl, alt);
    }
    bool pencilToolEvent(qvEvent& e, ToolPhase p, ToolKind s, bool shift, int r, bool ctrl,
                         bool alt) override {
        note("Pencil", p, s);
        return !realTools || VividSceneViewVector::pencilToolEvent(e, p, s, shift, r, ctrl, alt);
    }
    bool cornerToolEvent(qvEvent& e, ToolPhase p, ToolKind s, bool shift, int r, bool ctrl,
                         bool alt) override {
        note("Corner", p, s);
        return !realTools || VividSceneViewVector::cornerToolEvent(e, p, s, shift, r, ctrl, alt);
    }
    bool shapeToolEvent(qvEvent& e, ToolPhase p, ToolKind s, bool shift, int r, bool ctrl,
                        bool alt) override {
        note("Shape", p, s);
        return !realTools || VividSceneViewVector::shapeToolEvent(e, p, s, shift, r, ctrl, alt);
    }
    // Counts a step only when the base call consumes the armed flag, that is, when it is armed
    // before the call and cleared after it. Repeated calls while disarmed add nothing. This is how
    // a gesture with many drag events still counts as one step.
    void recordEditUndo() override {
        const bool armed = undoArmed;
        VividSceneViewVector::recordEditUndo();
        if (armed && !undoArmed) ++undoSteps;
    }
    // Builds a line such as "Arrow Press 38" from the tool label, the phase name and the
    // sub-tool's integer value.
    bool note(const char* tool, ToolPhase phase, ToolKind sub) {
        // Indexed by ToolPhase's integer value, so this table must keep the enum's order of Press,
        // Drag, Release.
        static const char* const phases[] = {"Press", "Drag", "Release"};
        // A drag reports once, so that the log stays short.
        std::string line = std::string(tool) + " " + phases[static_cast<int>(phase)] + " " +
                           std::to_string(static_cast<int>(sub));
        // Only consecutive duplicates collapse. A run of drags gives a single Drag line, but the
        // same line after a different one is logged again.
        if (log.empty() || log.back() != line) log.push_back(line);
        return true;
    }
    // Unless realDialog is set, records the ticks the view offered and then either cancels
    // (returns false when confirmDialog is off) or hands back entered. In the latter case
    // extraTicks is merged into the ticks. Example: the view offers {false, false, true}, and with
    // extraTicks[0] set the view gets back {true, false, true}.
    bool runTransformDialog(Transform& shown, bool ticks[3]) override {
        if (realDialog) return VividSceneViewVector::runTransformDialog(shown, ticks);
        // Copied before the merge below, so dialogTicks holds what the view offered rather than
        // what the simulated user ticked.
        dialogTicks.assign(ticks, ticks + 3);
        if (!confirmDialog) return false;
        shown = entered;
        // The OR lets a test add ticks but never clear one the view set.
        for (int i = 0; i < 3; ++i) ticks[i] = ticks[i] || extraTicks[i];
        return true;
    }

    // One line per distinct step of a gesture, as built by note. Tests clear it between gestures.
    std::vector<std::string> log;
    // The drawing tools run as well as being recorded.
    bool realTools = false;
    int undoSteps = 0;
    std::vector<bool> dialogTicks;
    bool realDialog = false;
    // Off by default, so an unconfigured test's Transform dialog is cancelled and nothing changes.
    bool confirmDialog = false;
    Transform entered{"trs", "xyz"};
    // Same order as the ticks array. The corner double-click test sets index 0 for Translate.
    bool extraTicks[3] = {false, false, false};
};

// A font pane that records what reaches it, in its own coordinates.
class RecordingPane : public qvControl {
public:
    // Placed in view coordinates. The log positions are in the pane's own coordinates, so with the
    // pane at (20, 20) a press at view (30, 25) logs "down 10,5".
    RecordingPane(const qvRect& r, qvWindow* parent) : qvControl(r, parent, "", 0) {}
    bool onMouseDown(qvEvent& e) override { return note("down", e); }
    bool onMouseMove(qvEvent& e) override { return note("move", e); }
    bool onMouseUp(qvEvent& e) override { return note("up", e); }
    // Each handler reports through here and returns true, so every event that reaches the pane
    // counts as handled.
    bool note(const char* what, const qvEvent& e) {
        std::string line = std::string(what) + " " + std::to_string(e.position.x) + "," +
                           std::to_string(e.position.y);
        // Collapses repeated identical lines, so several moves to the same point appear once.
        if (log.empty() || log.back() != line) log.push_back(line);
        return true;
    }
    std::vector<std::string> log;
};

// One call of the document's panelCommand hook, fields in argument order.
struct PanelCall {
    int panel, value, kind;
};
// These two vectors sit at namespace scope because the hooks installed in SetUp are lambdas with
// no capture. SetUp clears both before each test.
std::vector<PanelCall> panelCalls;
std::vector<std::string> documentCalls;

class DrawingViewTest : public ControlsTest {
protected:
    // Order matters: the scene manager and its current scene exist before the global documents
    // point at them, and the view is made last so it finds its camera in that scene.
    void SetUp() override {
        ControlsTest::SetUp();
        // Any result from -1 upward passes.
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        // Resets the global document to a default before filling it, so no hook or pointer
        // survives from an earlier test.
        sceneViewDocument() = SceneViewDocument();
        sceneViewDocument().scenes = scenes.get();
        drawingViewDocument() = DrawingViewDocument();
        // Built on the scene manager. TearDown releases it before the scene manager, in reverse
        // order of creation.
        objects = std::make_unique<VividObjectManager>(scenes.get());
        drawingViewDocument().objects = objects.get();
        panelCalls.clear();
        documentCalls.clear();
        // Records each panel command so tests can count and compare them.
        // AChangedBackgroundColourTellsTheObjectDrawingPanel expects exactly one.
        drawingViewDocument().panelCommand = [](int panel, int value, int kind) {
            panelCalls.push_back({panel, value, kind});
        };
        // Logs the two flags as "paste ab" with 1 for true. Duplicate after an intervening key
        // logs "paste 10", and pasteCurves logs "paste 01".
        drawingViewDocument().pasteObjects = [](bool a, bool b) {
            documentCalls.push_back(std::string("paste ") + (a ? "1" : "0") + (b ? "1" : "0"));
            return true;
        };
        // Records copies made through the document, as distinct from the view's own curve copy.
        drawingViewDocument().copyObjects = [] {
            documentCalls.push_back("copy");
            return true;
        };
        // One scene unit a pixel.
        ASSERT_NO_FATAL_FAILURE(makeView(qvRect(10, 10, 210, 160), 200.0, false));
        // Lets the new view's show and first messages be handled before each test starts sending
        // input.
        drainQueue();
    }
    // The view goes first because it holds pointers into the documents and scene. The scene and
    // object managers go last, after ControlsTest's own teardown.
    void TearDown() override {
        view.reset();
        // The handles go while their name table is there.
        shown.freeStorage();
        // Cleared after the view is gone, so no hook points at fixture state from the next test.
        drawingViewDocument() = DrawingViewDocument();
        sceneViewDocument() = SceneViewDocument();
        ControlsTest::TearDown();
        objects.reset();
        scenes.reset();
    }
    // Dereferences without a check. SetUp asserted that a current scene exists.
    SceneX& scene() { return *scenes->currentScene(); }
    HWND viewHwnd() { return view->getHwnd(); }
    // The window as painted after the view has painted again, kept as
    // artefacts/<name>.
    void keepScreenshot(const char* name) {
        // Remembers the paint count and invalidates, then waits for the count to grow. The capture
        // therefore shows a paint made after every change the test has made.
        const int paints = view->paintCount();
        view->invalidate();
        // Fails the test if no new paint arrives, rather than capturing a stale frame.
        ASSERT_TRUE(runUntil([&] { return view->paintCount() > paints; }));
        paintAndCapture();
        RECT frame;
        // The capture covers the top window's rectangle on screen, so it is taken from what the
        // display shows.
        GetWindowRect(top->getHwnd(), &frame);
        std::unique_ptr<qvPicture> shot = captureScreen(frame);
        ASSERT_NE(nullptr, shot);
        EXPECT_TRUE(writeBmp(*shot, name));
    }
    // The view again, 600 x 440 pixels drawn by OpenGL, half a scene unit a
    // pixel: the size of the screenshots.
    void useOpenGLView() {
        // The client area leaves a 10-pixel margin around the 600 by 440 view placed at (10, 10).
        top->setClientSize(620, 460);
        // Replaces the fixture's view; the unique_ptr destroys the old one. With 300 units across
        // 600 pixels, a scene unit is two pixels.
        makeView(qvRect(10, 10, 610, 450), 300.0, true);
    }
    // A drawing view in rect, orthoWidth scene units wide, on the test shelf.
    void makeView(const qvRect& rect, double orthoWidth, bool withOpenGL) {
        // The view is created on the top window with the named camera, and OpenGL is used only
        // when asked.
        view = std::make_unique<RecordingView>(rect, top.get(), 8, "|CamFront", withOpenGL);
        view->show();
        // findCamera may give null, and every helper below uses the camera, so the assertion stops
        // the test first.
        camera = view->findCamera();
        ASSERT_NE(nullptr, camera);
        // Sets the scale: in SetUp, 200 units across the 200-pixel view gives one unit per pixel.
        // That is why tests can add pixel offsets to scene offsets directly.
        camera->setOrthoWidth(orthoWidth);
        // Given the shelf last, after the camera is set up.
        view->setToolShelf(&shelf);
    }

    // A drawn object of the shapes given, shown in the view.
    ObjectX* addDrawn(const char* name, const InputProfile2& outline) {
        // Builds a face profile named after the object with "-face" added, then an object that
        // refers to that face by name. The object is then added to the view's shown members.
        auto* face = new ProfileI(&scene(), (std::string(name) + "-face").c_str());
        face->setInputProfile(outline);
        auto* object = new ObjectX(&scene(), name);
        object->setFaceByName(face->name());
        // Appended, so each call keeps the earlier objects shown. Tests that loop set shown.count
        // to 0 before the next round.
        shown.append(NameHandle(&scene().nameTable(), name));
        // Hands the whole list to the view again, so the view shows exactly the handles in shown.
        view->setViewMembers(shown, false);
        return object;
    }
    // The view pixel of a scene point.
    qvPoint pixelOf(double x, double y) { return view->sceneToView(Vector3D(x, y, 0), nullptr); }
    // The scene point at the centre of the view.
    Vector3D centre() { return camera->worldMatrix().getTranslation(); }
    // Sets the shelf and then makes the view read it, because the view only picks up a shelf
    // change through syncToolFromShelf or its own key and release handling.
    void useTool(ToolKind tool, ToolKind sub) {
        shelf.tool = tool;
        shelf.sub = sub;
        view->syncToolFromShelf(true, true, true);
    }
    // Clearing first makes the object the only selection. The frame is then rebuilt at once rather
    // than waiting for a paint.
    void select(ObjectX* object) {
        scene().clearSelection(false);
        scene().toggleSelection(object, 0);
        view->updateSelectionFrame(true);
    }
    // Moves before pressing, so the press lands at p in view pixels.
    void pressAt(const qvPoint& p) {
        mouseTo(viewHwnd(), p.x, p.y);
        mouseDown();
    }
    // A move with no button change. It counts as a drag only between pressAt and mouseUp.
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

// Corners go in the order (x, y), (x+size, y), (x+size, y+size), (x, y+size). Tests rely on
// point(0) being (x, y), for example (c.x - 20, c.y - 20) for square(c.x - 20, c.y - 20, 40).
InputProfile2 square(double x, double y, double size) {
    InputProfile2 outline;
    addPolygonShape(outline, {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
    return outline;
}

// An open shape of Bezier runs between the anchors, its handles a third of
// the way along each run.
InputProfile2 openBezier(std::initializer_list<Vector2D> anchors) {
    // One shape with one Bezier run for each consecutive pair of anchors. Three anchors give two
    // runs whose joint repeats the middle anchor.
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    CompositeCurve2& shape = outline.shapes[0];
    const Vector2D* a = anchors.begin();
    // Stops at the last anchor. A list of one anchor gives a shape with no runs.
    for (const Vector2D* b = a + 1; b != anchors.end(); ++a, ++b) {
        Curve2 run;
        run.setKind(kCurveBezier);
        run.appendPoint(curvePointAt(*a));
        // Handles on the chord at one and two thirds, so each run is drawn straight. From (30, 40)
        // to (70, 0) the handles lie at about (43.3, 26.7) and (56.7, 13.3).
        run.appendPoint(curvePointAt(*a + (*b - *a) * (1.0 / 3), kHandleFixed));
        run.appendPoint(curvePointAt(*a + (*b - *a) * (2.0 / 3), kHandleFixed));
        run.appendPoint(curvePointAt(*b));
        // Updated after all four points are in, so the run's length covers the whole run.
        run.updateLength();
        shape.runs.append(run);
    }
    // Called once, after every run has been appended.
    shape.updateClosure();
    return outline;
}

// Answers the next question with the button of answer (1 to 3) once the
// dialog is set up, and keeps its text and the labels of its buttons.
struct QuestionAnswer {
    // The hook captures this, so the struct must stay in place until the question is answered. The
    // members are declared with hook last, so later already exists when the hook can fire, and
    // hook is destroyed first.
    explicit QuestionAnswer(int answer)
        : hook([this, answer](HWND box) {
              // Deferred through later, so the work runs once the dialog has been set up rather
              // than inside the hook's own callback.
              later.run([this, answer, box] {
                  asked = windowText(GetDlgItem(box, kQuestionMessage));
                  for (int id :
                       {kQuestionFirstButton, kQuestionSecondButton, kQuestionThirdButton}) {
                      HWND button = GetDlgItem(box, id);
                      // Only visible buttons are kept. A two-button question therefore yields two
                      // labels even though three button ids are looked up.
                      if (button != nullptr && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE))
                          buttons.push_back(windowText(button));
                  }
                  // Answers 1 and 2 press the first and second buttons; any other value presses
                  // the third.
                  pressButton(box, answer == 1   ? kQuestionFirstButton
                                   : answer == 2 ? kQuestionSecondButton
                                                 : kQuestionThirdButton);
              });
          }) {}
    std::string asked;
    std::vector<std::string> buttons;
    Later later;
    DialogHook hook;
};

}  // namespace

TEST_F(DrawingViewTest, TheShelfShowsTheLineOpacitiesOfTheView) {
    // 0.5 for selected objects and 0.25 for the others, in percent.
    EXPECT_EQ((std::vector<double>{50, 25}), shelf.lineOpacities);
}

// The panel, value and kind numbers are compared exactly as the hook received them.
TEST_F(DrawingViewTest, AChangedBackgroundColourTellsTheObjectDrawingPanel) {
    // Cleared again in case SetUp's view set-up itself sent panel commands.
    panelCalls.clear();
    view->setBackgroundColor(0.2f, 0.3f, 0.4f, 1.0f);
    ASSERT_EQ(1u, panelCalls.size());
    EXPECT_EQ(14, panelCalls[0].panel);
    EXPECT_EQ(5, panelCalls[0].value);
    EXPECT_EQ(21, panelCalls[0].kind);
}

TEST_F(DrawingViewTest, APressInTheFontPaneGivesItTheWholeGesture) {
    // The pane is drawn by the view: its window takes no input of its own.
    RecordingPane pane(qvRect(20, 20, 80, 60), view.get());
    pane.hide();
    // From here on, the view decides which events go to the pane.
    view->setFontPane(&pane);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    // Lands inside the pane at its (10, 5). The drag end at view (120, 100) is outside the pane,
    // yet it still reaches the pane as (100, 80).
    pressAt(qvPoint(30, 25));
    dragTo(qvPoint(120, 100));
    mouseUp();
    drainQueue();
    // The move onto the pane before the press is the pane's too.
    EXPECT_EQ((std::vector<std::string>{"move 10,5", "down 10,5", "move 100,80", "up 100,80"}),
              pane.log);
    // No tool handler ran, so the pane took the gesture from the tool.
    EXPECT_TRUE(view->log.empty());
    // A gesture outside it is the tool's.
    pane.log.clear();
    clickAt(viewHwnd(), 150, 120);
    drainQueue();
    EXPECT_TRUE(pane.log.empty());
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 38", "Arrow Release 38"}), view->log);
    // Detached before the stack pane is destroyed at the end of the test.
    view->setFontPane(nullptr);
}

// The cases give each tool key's sub-tool cycle as the view drives the shelf. Arrow cycles 38, 39,
// 40. Pen cycles 41, 45, 42, 43, 44. Corner cycles 48, 49, 50. Shape wraps from 59 back to 51.
// Keys for another tool switch to it.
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
    // Typed keys go to the focused window, so the view must hold the focus.
    takeFocus(view.get());
    // Each case starts from the case's tool and sub with no memory, so a switch to another tool
    // falls back to firstSub.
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
    // The top window records the keys that reach it. This is how the test sees whether the view
    // handed a key on.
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
    // Used throughout because the view is centred on the camera's position.
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    ASSERT_EQ(1, view->editedProfiles.count);

    // Ten units outside the square's top-right corner, so the press starts on empty space.
    const qvPoint start = pixelOf(c.x + 30, c.y + 30);
    pressAt(start);
    // Moves of 4 pixels on each axis set no moved flag; the next step of 5 on x does. The
    // threshold is therefore more than four pixels on an axis.
    dragTo(qvPoint(start.x + 4, start.y + 4));
    EXPECT_FALSE(view->movedFlag);
    dragTo(qvPoint(start.x + 4, start.y - 4));
    EXPECT_FALSE(view->movedFlag);
    dragTo(qvPoint(start.x + 5, start.y));
    EXPECT_TRUE(view->movedFlag);
    dragTo(qvPoint(start.x + 20, start.y + 9));
    mouseUp();
    // All the drags of the gesture together give one undo step.
    EXPECT_EQ(1, view->undoSteps);
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 38", "Arrow Drag 38", "Arrow Release 38"}),
              view->log);
    // Armed again after the release, ready for the next gesture's step.
    EXPECT_TRUE(view->undoArmed);

    // The next gesture records its own step; a press without a move none.
    // (Each press lands away from the one before, so that no two make a
    // double click.)
    pressAt(qvPoint(start.x - 30, start.y));
    dragTo(qvPoint(start.x - 30, start.y + 5));
    EXPECT_TRUE(view->movedFlag);
    mouseUp();
    // A click with no move adds no step, so the count is 2 from the two dragging gestures.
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
    // The rectangles come in scene units, which is why they go through pixelOf below.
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
        // The press on the panel is reported as the panel part of the frame, not as a handle or a
        // move.
        pressAt(at);
        EXPECT_EQ(k.part, view->hitFramePart);
        dragTo(qvPoint(at.x - 10, at.y + 10));
        mouseUp();
        // Checked per case. Pressing and dragging on the panel leaves the undo step count at zero.
        EXPECT_EQ(0, view->undoSteps);
    }
}

TEST_F(DrawingViewTest, WithTheSpaceBarHeldTheBaseNavigatesAfterTheHitTest) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    select(object);
    // Placed exactly on the square's bottom-left anchor.
    mouseTo(viewHwnd(), pixelOf(c.x - 20, c.y - 20).x, pixelOf(c.x - 20, c.y - 20).y);
    holdKey(VK_SPACE);
    mouseDown();
    // The hit test still runs with the space bar down, setting the hit object and point. No tool
    // handler is called, as the empty log below shows.
    EXPECT_EQ(object, view->hitObject);
    ASSERT_NE(nullptr, view->hitPoint);
    EXPECT_NEAR(c.x - 20, view->hitPoint->x, 1e-9);
    // Stays set until the release. After mouseUp and the space bar's release, it is cleared.
    EXPECT_TRUE(view->spaceNavActive);
    mouseUp();
    releaseKey(VK_SPACE);
    EXPECT_TRUE(view->log.empty());
    EXPECT_FALSE(view->spaceNavActive);
}

TEST_F(DrawingViewTest, ASplitClickThatDoesNotMoveSelectsLikeAnArrowClick) {
    useTool(ToolKind::Split, ToolKind::SplitSub);
    clickAt(viewHwnd(), 60, 60);
    // A click that does not move is routed to the Arrow handler with sub 38. The view's active
    // tool stays Split throughout.
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 38", "Arrow Release 38"}), view->log);
    EXPECT_EQ(ToolKind::Split, view->activeTool());
    EXPECT_EQ(ToolKind::SplitSub, view->activeSubTool());
    // A drag with it selects nothing.
    view->log.clear();
    pressAt(qvPoint(120, 100));
    dragTo(qvPoint(140, 100));
    mouseUp();
    // A drag with the Split tool reaches no selection handler at all.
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
    // The pointer is placed over the view before any modifier is held.
    mouseTo(viewHwnd(), 100, 70);
    takeFocus(view.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTool(c.tool, c.sub);
        for (WORD key : c.keys) {
            holdKey(key);
            // The held tool is expected only after onIdle, so each key is followed by a call to
            // it.
            view->onIdle();
        }
        EXPECT_EQ(c.heldTool, view->activeTool());
        EXPECT_EQ(c.heldSub, view->activeSubTool());
        // Alt let go alone would open the system menu from the keyboard.
        if (c.keys[0] == VK_MENU) tapKey(VK_SHIFT);
        // Released in reverse order of pressing, the same way a user lets go of a chord.
        for (auto key = c.keys.rbegin(); key != c.keys.rend(); ++key) releaseKey(*key);
        view->onIdle();
        EXPECT_EQ(c.tool, view->activeTool());
        EXPECT_EQ(c.sub, view->activeSubTool());
        // After the release, no sub-tool remains saved.
        EXPECT_EQ(-1, view->savedSubTool());
        // The shelf's own tool never changes.
        EXPECT_EQ(c.tool, shelf.tool);
        EXPECT_EQ(c.sub, shelf.sub);
    }
}

// A gesture made while Ctrl holds the Arrow ends with the Arrow still active, and its handlers log
// sub 40. Only the release of Ctrl brings the Pen back.
TEST_F(DrawingViewTest, TheReleaseOfAGestureKeepsAModifierHeldTool) {
    useTool(ToolKind::Pen, ToolKind::PenSub);
    mouseTo(viewHwnd(), 100, 70);
    takeFocus(view.get());
    holdKey(VK_CONTROL);
    view->onIdle();
    ASSERT_EQ(ToolKind::Arrow, view->activeTool());
    mouseDown();
    mouseUp();
    EXPECT_EQ(ToolKind::Arrow, view->activeTool());
    EXPECT_EQ(ToolKind::PointSelect, view->activeSubTool());
    EXPECT_EQ((std::vector<std::string>{"Arrow Press 40", "Arrow Release 40"}), view->log);
    releaseKey(VK_CONTROL);
    view->onIdle();
    EXPECT_EQ(ToolKind::Pen, view->activeTool());
    // Without a held tool the release reads the shelf again.
    shelf.tool = ToolKind::Corner;
    shelf.sub = ToolKind::BevelCorner;
    clickAt(viewHwnd(), 100, 70);
    EXPECT_EQ(ToolKind::Corner, view->activeTool());
}

TEST_F(DrawingViewTest, PointsOfSelectedShapesWinOverNearerOnes) {
    const Vector3D c = centre();
    // First spans c.x - 50 to c.x - 1, so its top-right corner is (c.x - 1, c.y - 1). Second's
    // bottom-left corner is (c.x, c.y).
    ObjectX* first = addDrawn("First", square(c.x - 50, c.y - 50, 49));
    ObjectX* second = addDrawn("Second", square(c.x, c.y, 30));
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    select(first);
    // (c.x - 1, c.y - 1) is a corner of First, (c.x, c.y) of Second; the
    // press lies nearer Second's.
    const qvPoint at = pixelOf(c.x, c.y);
    // The press sits exactly on Second's corner, one pixel from First's. With First selected,
    // First's corner is hit all the same.
    view->hitTestAt(at);
    EXPECT_EQ(first, view->hitObject);
    ASSERT_NE(nullptr, view->hitPoint);
    EXPECT_NEAR(c.x - 1, view->hitPoint->x, 1e-9);
    // Cleared first, so that only Second is selected.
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
    // The run's end anchor is (c.x + 40, c.y) and its second handle is (c.x + 40, c.y + 2), two
    // pixels above it.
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
        view->setActiveTool(k.tool, k.sub);
        // Pressed on the handle. Normally the handle is hit (y + 2). With auto curves or the
        // Corner tool the anchor under it is hit instead (y). In every case the anchor is reported
        // as hitAnchor.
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
        // The hit test is also given the scene point, as a real press would leave it.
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
        view->setActiveTool(k.tool, k.sub);
        // Far from the 10-unit square, so the press hits nothing. The drawing tools, Arrow and
        // Pen, hide the frame and end background editing; Hand and Zoom leave both.
        view->hitTestAt(pixelOf(c.x + 60, c.y + 50));
        EXPECT_EQ(k.frameAfter, view->frameShown());
        EXPECT_EQ(k.frameAfter, view->backgroundEditMode);
    }
}

TEST_F(DrawingViewTest, TheEditSelectionFollowsTheTool) {
    const Vector3D c = centre();
    // Shape 0 is a square and shape 1 a generated star, in the same outline.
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
    // Selecting the object with ObjectSelect selects both of its shapes.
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
    // A square and, as shape 1, a triangle in the same outline.
    InputProfile2 outline = square(c.x - 40, c.y - 20, 20);
    addPolygonShape(outline, {{c.x + 10, c.y}, {c.x + 30, c.y}, {c.x + 30, c.y + 20}});
    ObjectX* object = addDrawn("Two", outline);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    // With the square's selection and points cleared, only the triangle's points remain selected.
    // Delete removes the triangle.
    input->shapes[0].selected = 0;
    GrowArray<CurvePoint*> unused(0, 10);
    input->shapes[0].selectAllPoints(unused, false);
    view->updateSelectionFrame(true);
    takeFocus(view.get());
    tapKey(VK_DELETE);
    ASSERT_EQ(1, input->shapes.count);
    // The remaining shape starts at c.x - 40, so the square is the one kept.
    EXPECT_NEAR(c.x - 40, input->shapes[0].runs[0].point(0)->x, 1e-9);
    // Deleting points reaches no panel.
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
        // Only point 2 is selected.
        input->shapes[0].runs[0].point(2)->selected = 1;
        view->updateSelectionFrame(true);
        takeFocus(view.get());
        if (alt) holdKey(VK_MENU);
        tapKey(VK_DELETE);
        if (alt) releaseKey(VK_MENU);
        ASSERT_EQ(1, input->shapes.count);
        // A plain Delete joins the neighbours and the shape stays closed. With Alt held, the path
        // is opened at the removed point.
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
            // Every point gets a round corner of radius 4 before the Corner tool is chosen.
            run.point(k)->cornerType = kCornerRound;
            run.point(k)->cornerRadius = 4;
        }
    useTool(ToolKind::Corner, ToolKind::BevelCorner);
    GrowArray<CurvePoint*> unused(0, 10);
    input->shapes[0].selectAllPoints(unused, true);
    view->updateSelectionFrame(true);
    // All five points of the square's run are selected.
    ASSERT_EQ(5, view->selectedPoints.count);
    takeFocus(view.get());
    tapKey(VK_DELETE);
    ASSERT_EQ(1, input->shapes.count);
    // Still five points: the Corner tool's Delete removes no point.
    EXPECT_EQ(5, input->shapes[0].runs[0].pointCount());
    // Only the treatment is cleared, on each selected point.
    for (const CurvePoint* p : view->selectedPoints) {
        EXPECT_EQ(kCornerNone, p->cornerType);
        EXPECT_EQ(0.0, p->cornerRadius);
    }
}

TEST_F(DrawingViewTest, DeleteInBackgroundEditRemovesTheImageAndItsPlacement) {
    shelf.backgroundShown = true;
    RenderSettings& s = view->settings();
    // An 80 by 60 image placed at the view's centre. A press 10 units from the centre lands on it
    // and enters background editing with a frame.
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
    // Delete clears the image once through the shelf, ends background editing and resets the
    // placement to identity.
    EXPECT_EQ(1, shelf.backgroundCleared);
    EXPECT_FALSE(view->backgroundEditMode);
    EXPECT_TRUE(s.backgroundTransform.matrix().isIdentity());
}

TEST_F(DrawingViewTest, TheFrameOfFewPointsAndOfRotatedShapes) {
    const Vector3D c = centre();
    InputProfile2 outline;
    outline.shapes.append(CompositeCurve2());
    Curve2 dot;
    // A shape whose only run is a single anchor at (c.x + 5, c.y + 7).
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
    // The frame is 4 by 4 around the point: corner 0 is at x - 2 = c.x + 3 and corner 3 at y + 2 =
    // c.y + 9.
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
    // A 40 by 20 rectangle turned by 30 degrees, with a triangle as shape 1 beside it.
    turned.rotAngle = 30;
    turned.generateShape();
    addPolygonShape(rectangles, {{c.x + 50, c.y}, {c.x + 60, c.y}, {c.x + 60, c.y + 10}});
    ObjectX* pair = addDrawn("Pair", rectangles);
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(pair);
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    InputProfile2* input = pair->outlineProfile()->inputProfile();
    GrowArray<CurvePoint*> unused(0, 10);
    // With the triangle deselected, the turned rectangle is the only selected shape, and the frame
    // follows its angle and sides.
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
    // With both shapes selected, the frame goes back to identity, axis-aligned.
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
        // The steps are 1 for a plain arrow, 10 with Shift, 0.1 with Alt and 1 with both. Up and
        // right are positive in scene units.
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
        // The frame moves by the same step as the points, without being rebuilt.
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
    // The frame's top-left corner. A second press at the same spot makes a double click.
    const qvPoint corner = pixelOf(c.x - 20, c.y + 20);
    mouseTo(viewHwnd(), corner.x, corner.y);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    ASSERT_EQ(3u, view->dialogTicks.size());
    // As offered by the view: only Scale, index 2, is ticked for a corner.
    EXPECT_EQ((std::vector<bool>{false, false, true}), view->dialogTicks);
    // Scaled about the pivot (the centre), then moved by (7, -3): the
    // corner (c.x - 20, c.y - 20) goes to (c.x - 40 + 7, c.y - 10 - 3).
    const CurvePoint& p = *input->shapes[0].runs[0].point(0);
    EXPECT_NEAR(c.x - 33, p.x, 1e-6);
    EXPECT_NEAR(c.y - 13, p.y, 1e-6);
    // Applied both to the points and to the view's stored dialog transform.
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
    // The repeat path copies the selected shape and moves the original by (15, 5). The original
    // goes from (c.x - 20, c.y - 20) to (c.x - 5, c.y - 15), and the copy stays behind as shape 1.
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
    // Any key clears the repeat. Duplicate then goes through the document's paste with flags "10",
    // and the outline keeps its two shapes.
    typeText("x");
    EXPECT_FALSE(view->repeatAvailable);
    EXPECT_TRUE(view->duplicate());
    EXPECT_EQ((std::vector<std::string>{"paste 10"}), documentCalls);
    EXPECT_EQ(2, input->shapes.count);
}

TEST_F(DrawingViewTest, CopyWithNothingSelectedKeepsTheClipboard) {
    ObjectScrap scrap;
    // The clipboard starts with one star shape.
    std::vector<CompositeCurve2> kept(1);
    kept[0].shapeType = kShapeStar;
    scrap.setCurveScrap(kept);
    drawingViewDocument().scrap = &scrap;
    useTool(ToolKind::Arrow, ToolKind::CurveSelect);
    // With nothing selected, copy fails and the star stays on the clipboard, still pasteable.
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
    // Copying the square replaces the clipboard with its custom shape.
    EXPECT_EQ(kShapeCustom, scrap.curveScrap()[0].shapeType);
    EXPECT_TRUE(view->pasteCurves());
    EXPECT_EQ((std::vector<std::string>{"paste 01"}), documentCalls);
}

TEST_F(DrawingViewTest, PenDoubleClicksCloseDeleteAndInsert) {
    const Vector3D c = centre();
    InputProfile2 open;
    // The false makes an open path: (c.x - 40, c.y - 20) to (c.x, c.y - 20) to (c.x, c.y + 20).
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
        // Each round starts with the shape selected but none of its points, so no frame intercepts
        // the double click.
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
                // Exact comparison is enough here, because a joint's two copies hold the same
                // coordinates.
                for (const Vector2D& q : seen) known |= q.x == p->x && q.y == p->y;
                if (!known) seen.push_back(p->position());
            }
        return static_cast<int>(seen.size());
    };
    // On the path between two anchors: an anchor is inserted.
    prepare(ToolKind::Pen, ToolKind::PenSub);
    const int before = anchorCount();
    view->log.clear();
    // The midpoint of the first segment, which has no anchor: the Pen inserts one there.
    doubleClickAt(c.x - 20, c.y - 20);
    EXPECT_EQ(before + 1, anchorCount());
    // On an interior anchor with the Arrow in PointSelect: it goes.
    prepare(ToolKind::Arrow, ToolKind::PointSelect);
    // The same spot now holds an anchor between two others, and PointSelect's double click deletes
    // it.
    doubleClickAt(c.x - 20, c.y - 20);
    EXPECT_EQ(before, anchorCount());
    // On the last anchor of the open shape with the Pen: it closes.
    prepare(ToolKind::Pen, ToolKind::PenSub);
    ASSERT_FALSE(input->shapes[0].isClosed());
    // The last anchor of the open shape: the Pen's double click closes the shape.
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
    // Installed for the view to draw with. It is removed after the view is destroyed, and before
    // the stack cache goes out of scope.
    installMediaCache(&cache);
    ASSERT_NO_FATAL_FAILURE(useOpenGLView());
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
    // Inside ASSERT_NO_FATAL_FAILURE so that a failed wait or capture stops the test.
    ASSERT_NO_FATAL_FAILURE(keepScreenshot("drawing_view.bmp"));
    // Destroyed before the media cache is uninstalled, so the view never draws without it.
    view.reset();
    installMediaCache(nullptr);
}

TEST_F(DrawingViewTest, AFrameTransformOfWholeOutlinesKeepsTheListsOnTheNewOutlines) {
    const Vector3D c = centre();
    ObjectX* object = addDrawn("Square", square(c.x - 20, c.y - 20, 40));
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    select(object);
    InputProfile2* input = object->outlineProfile()->inputProfile();
    // Applied as a frame move, the part a drag on the frame would set.
    view->dragPart = kFrameMove;
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE(step);
        view->applyFrameTransform(translationMatrix(Vector3D(3, 4, 0)), 0.0, Vector3D(3, 4, 0),
                                  false, true);
        // The outline was replaced: the lists point into the new one.
        ASSERT_EQ(1, view->selectedShapes.count);
        // The outline was replaced, so the lists must point at the current shape and point, not at
        // the old ones.
        EXPECT_EQ(&input->shapes[0], view->selectedShapes[0]);
        EXPECT_EQ(input->shapes[0].runs[0].point(0), view->selectedPoints[0]);
        // Each step adds (3, 4): after two steps point 0 is at (c.x - 14, c.y - 12).
        EXPECT_NEAR(c.x - 20 + 3 * step, input->shapes[0].runs[0].point(0)->x, 1e-9);
        EXPECT_NEAR(c.y - 20 + 4 * step, input->shapes[0].runs[0].point(0)->y, 1e-9);
    }
}

TEST_F(DrawingViewTest, FittingAnEmptyDrawingLeavesTheCamera) {
    const double width = camera->orthoWidth();
    const Vector3D at = centre();
    // With nothing drawn, the width and position stay exactly as they were.
    view->fitToDrawing(false, nullptr);
    EXPECT_EQ(width, camera->orthoWidth());
    EXPECT_EQ(at.x, centre().x);
    EXPECT_EQ(at.y, centre().y);
    // A drawn outline far off brings the camera over it.
    addDrawn("Far", square(at.x + 1000, at.y + 500, 40));
    view->fitToDrawing(false, nullptr);
    // The square from at + (1000, 500) to at + (1040, 540) has its centre at (at.x + 1020, at.y +
    // 520), where the camera goes.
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
    // The real dialog runs, driven by the script below.
    view->realDialog = true;
    std::vector<bool> ticked;
    std::string title;
    // Finds the non-edit control with the command id, because an entry field may carry the same
    // id.
    auto control = [](VividTransformDialog& dialog, int command) -> qvWindow* {
        for (qvWindow* w : dialog.getChildren())
            if (dynamic_cast<qvControl*>(w) && w->getCommandId() == command &&
                !dynamic_cast<qvEditField*>(w))
                return w;
        return nullptr;
    };
    // Clicks into the entry and moves to its end. Eight backspaces clear up to eight characters
    // before the value is typed and Return is pressed.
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
        // The field after TranslateX takes the y value.
        typeInto(dialog, kTransformTranslateX + 1, "-3");
        clickAt(control(dialog, kTransformOk)->getHwnd(), 10, 8);
    });
    // The frame's bottom-right corner. As at the top-left corner, only Scale is offered ticked.
    const qvPoint corner = pixelOf(c.x + 20, c.y - 20);
    mouseTo(viewHwnd(), corner.x, corner.y);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    EXPECT_EQ("Transform", title);
    EXPECT_EQ((std::vector<bool>{false, false, true}), ticked);
    const CurvePoint& p = *input->shapes[0].runs[0].point(0);
    // Moved by (7, -3) and not scaled, so point 0 goes from (c.x - 20, c.y - 20) to (c.x - 13, c.y
    // - 23).
    EXPECT_NEAR(c.x - 13, p.x, 1e-6);
    EXPECT_NEAR(c.y - 23, p.y, 1e-6);
    EXPECT_NEAR(7.0, view->dialogTransform.translate().x, 1e-12);
    EXPECT_NEAR(-3.0, view->dialogTransform.translate().y, 1e-12);
}

TEST_F(DrawingViewTest, ShiftDragsOfAnchorsKeepTheirDirectionAndAnchorsSnap) {
    struct Case {
        const char* what;
        int dx, dy;  // scene units, a pixel each
        bool shift;
        // The cases show the rules. Shift with (20, 9) goes flat to (50, 30). Shift with (4, -20)
        // goes upright to (30, 10). Shift with (15, -12) keeps the x step and gives y the same
        // size, reaching (45, 15). Without Shift, (-27, -27) ends at (3, 3) and snaps to the
        // origin, while (-27, -10) ends at (3, 20) and snaps to x = 0.
        Vector2D expected;  // the dragged anchor, which starts at (30, 30)
    } cases[] = {
        {"free", 17, -6, false, {47, 24}},
        {"Shift: flat drags go horizontal", 20, 9, true, {50, 30}},
        {"Shift: steep drags go vertical", 4, -20, true, {30, 10}},
        {"Shift: others go diagonal", 15, -12, true, {45, 15}},
        {"onto the origin within 5 pixels", -27, -27, false, {0, 0}},
        {"onto the y axis within 5 pixels", -27, -10, false, {0, 20}},
    };
    view->realTools = true;
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputProfile2 outline;
        addPolygonShape(outline, {{30, 30}, {60, 20}}, false);
        // A click elsewhere first, so that the press is no double click.
        clickAt(viewHwnd(), 3, 3);
        // Named after the case, so each round's object is a new one.
        ObjectX* object = addDrawn(("open " + std::string(c.what)).c_str(), outline);
        // Open outlines have no extrusion to pick: their objects are selected.
        select(object);
        const qvPoint at = pixelOf(30, 30);
        pressAt(at);
        drainQueue();
        if (c.shift) holdKey(VK_SHIFT);
        // Screen y grows downward, so a scene step of dy is subtracted from the pixel y. The
        // midpoint uses integer division.
        dragTo(qvPoint(at.x + c.dx / 2, at.y - c.dy / 2));
        dragTo(qvPoint(at.x + c.dx, at.y - c.dy));
        mouseUp();
        if (c.shift) releaseKey(VK_SHIFT);
        drainQueue();
        // The press on the first anchor turned the shape round: the dragged
        // anchor is its last now, and the other end stays.
        CompositeCurve2& shape = object->outlineProfile()->inputProfile()->shapes[0];
        const CurvePoint* p = shape.lastAnchor();
        EXPECT_NEAR(c.expected.x, p->x, 1e-6);
        EXPECT_NEAR(c.expected.y, p->y, 1e-6);
        const CurvePoint* q = shape.firstAnchor();
        EXPECT_NEAR(60, q->x, 1e-6);
        EXPECT_NEAR(20, q->y, 1e-6);
        // Drops this round's object from the view, so the next round shows only its own.
        shown.count = 0;
        view->setViewMembers(shown, false);
        scene().clearSelection(false);
    }
}

TEST_F(DrawingViewTest, DroppingTheLastAnchorOnTheFirstAsksToCloseTheCurve) {
    struct Case {
        const char* what;
        bool bezier;
        int answer;
        bool closed;
    } cases[] = {
        {"Bezier, smooth point", true, 1, true},  {"Bezier, corner point", true, 2, true},
        {"Bezier, don't close", true, 3, false},  {"Linear, close curve", false, 1, true},
        {"Linear, don't close", false, 2, false},
    };
    view->realTools = true;
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputProfile2 outline;
        if (c.bezier)
            outline = openBezier({{30, 40}, {70, 0}, {30, -40}});
        else
            addPolygonShape(outline, {{30, 40}, {70, 0}, {30, -40}}, false);
        clickAt(viewHwnd(), 3, 3);
        ObjectX* object = addDrawn(c.what, outline);
        select(object);
        QuestionAnswer answer(c.answer);
        // The last anchor, dropped 2 pixels beside the first.
        const qvPoint from = pixelOf(30, -40), to = pixelOf(32, 40);
        pressAt(from);
        // An intermediate move, so the drag is not a single jump.
        dragTo(qvPoint(from.x + 1, (from.y + to.y) / 2));
        dragTo(to);
        mouseUp();
        drainQueue();
        EXPECT_EQ("\rWould you like to close this curve?", answer.asked);
        EXPECT_EQ(c.bezier
                      ? (std::vector<std::string>{"Smooth Point", "Corner Point", "Don't Close"})
                      : (std::vector<std::string>{"Close Curve", "Don't Close"}),
                  answer.buttons);
        const CompositeCurve2& shape = object->outlineProfile()->inputProfile()->shapes[0];
        EXPECT_EQ(c.closed, shape.isClosed());
        const CurvePoint* last = const_cast<CompositeCurve2&>(shape).lastAnchor();
        // Closed, the end lies on the start; refused, where it was dropped.
        EXPECT_NEAR(c.closed ? 30.0 : 32.0, last->x, 1e-6);
        EXPECT_NEAR(40, last->y, 1e-6);
        if (c.bezier && c.closed) {
            // The joint's handles: smooth (fixed) or corner (broken).
            const Curve2& lastRun = shape.runs[shape.runs.count - 1];
            // The handle before the joint, second to last in the last run: fixed for a smooth
            // point, broken for a corner point.
            EXPECT_EQ(c.answer == 1 ? kHandleFixed : kHandleBroken,
                      lastRun.point(lastRun.pointCount() - 2)->pType);
        }
        shown.count = 0;
        view->setViewMembers(shown, false);
        scene().clearSelection(false);
    }
}

TEST_F(DrawingViewTest, DontJoinLeavesBothShapesWithTheAnchorWhereItWasDropped) {
    view->realTools = true;
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    InputProfile2 outline;
    addPolygonShape(outline, {{-60, 30}, {-20, 30}}, false);
    addPolygonShape(outline, {{20, 30}, {60, 60}}, false);
    ObjectX* object = addDrawn("two", outline);
    select(object);
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        clickAt(viewHwnd(), 3, 3);
        select(object);
        QuestionAnswer question(answer);
        // The end of the first shape (-20, 30) is dropped at (19, 31), one unit from the start of
        // the second shape (20, 30).
        const qvPoint from = pixelOf(-20, 30), to = pixelOf(19, 31);
        pressAt(from);
        dragTo(qvPoint((from.x + to.x) / 2, from.y));
        dragTo(to);
        mouseUp();
        drainQueue();
        EXPECT_EQ("\rWould you like to join these curves?", question.asked);
        EXPECT_EQ((std::vector<std::string>{"Join Curves", "Don't Join"}), question.buttons);
        InputProfile2& result = *object->outlineProfile()->inputProfile();
        if (answer == 2) {
            ASSERT_EQ(2, result.shapes.count);
            const CurvePoint* dropped = result.shapes[0].lastAnchor();
            EXPECT_NEAR(19, dropped->x, 1e-6);
            EXPECT_NEAR(31, dropped->y, 1e-6);
            // Back where it was for the second round.
            CurvePoint* p = result.shapes[0].lastAnchor();
            // Moved back by hand, and the profile is told of the edit, so the second round starts
            // from the same layout.
            p->x = -20;
            p->y = 30;
            object->outlineProfile()->outlineEdited();
        } else {
            ASSERT_EQ(1, result.shapes.count);
            EXPECT_FALSE(result.shapes[0].isClosed());
            // Joined, the single shape runs open from -60 to 60.
            EXPECT_NEAR(-60, result.shapes[0].firstAnchor()->x, 1e-6);
            EXPECT_NEAR(60, result.shapes[0].lastAnchor()->x, 1e-6);
        }
    }
}

TEST_F(DrawingViewTest, ObjectSelectionDragsMoveAndRotateTheOutline) {
    view->realTools = true;
    useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
    ObjectX* object = addDrawn("square", square(-20, -20, 40));
    auto firstPoint = [&] {
        return *object->outlineProfile()->inputProfile()->shapes[0].runs[0].point(0);
    };
    // A press on the unselected square selects it and drags it.
    const qvPoint inside = pixelOf(0, 10);
    // The press inside the unselected square selects it. The drag moves it 30 units right and 10
    // up: point 0 goes from (-20, -20) to (10, -10).
    pressAt(inside);
    dragTo(qvPoint(inside.x + 10, inside.y));
    dragTo(qvPoint(inside.x + 30, inside.y - 10));
    mouseUp();
    drainQueue();
    EXPECT_TRUE(object->isSelected());
    EXPECT_NEAR(10, firstPoint().x, 1e-6);
    EXPECT_NEAR(-10, firstPoint().y, 1e-6);
    // The rotation knob, above the frame's top edge, turns about the pivot;
    // with Shift a drag of 40 degrees turns by 45.
    ASSERT_TRUE(view->frameShown());
    // The square now spans (10, -10) to (50, 30), with its pivot at the centre (30, 10).
    const Vector3D pivot = view->framePivot;
    EXPECT_NEAR(30, pivot.x, 1e-6);
    EXPECT_NEAR(10, pivot.y, 1e-6);
    double top = -1e9;
    for (const Vector3D& corner : view->frameCorners) top = std::max(top, corner.y);
    const double radius = top + 20 - pivot.y;
    pressAt(pixelOf(pivot.x, top + 20));
    EXPECT_EQ(kFrameRotate, view->hitFramePart);
    holdKey(VK_SHIFT);
    // The divisor is degrees per radian. The knob starts at 90 degrees from the pivot and is
    // dragged to 130, a turn of 40, which Shift makes 45.
    const double a = (90.0 + 40.0) / 57.2957786667;
    // First a move 3 units off the arc, then onto it, so the last event lands on the exact angle.
    dragTo(pixelOf(pivot.x + radius * std::cos(a) + 3, pivot.y + radius * std::sin(a)));
    dragTo(pixelOf(pivot.x + radius * std::cos(a), pivot.y + radius * std::sin(a)));
    mouseUp();
    releaseKey(VK_SHIFT);
    drainQueue();
    // (10, -10) turned by 45 degrees about (30, 10).
    EXPECT_NEAR(30, firstPoint().x, 1e-6);
    // Turning point 0's offset (-20, -20) by 45 degrees about the pivot gives (0, -20√2), so the
    // point is at (30, 10 - 20√2).
    EXPECT_NEAR(10 - 20 * std::sqrt(2.0), firstPoint().y, 1e-6);
}

TEST_F(DrawingViewTest, ANarrowRubberBandSelectsThePointUnderIt) {
    view->realTools = true;
    useTool(ToolKind::Arrow, ToolKind::PointSelect);
    InputProfile2 outline;
    addPolygonShape(outline, {{-40, 0}, {40, 0}}, false);
    ObjectX* object = addDrawn("line", outline);
    // From beside the point, 6 pixels across, 2 pixels high.
    const qvPoint at = pixelOf(40, 0);
    // The band runs from 9 to 3 pixels left of the line's end point and 1 above to 1 below. It
    // stops 3 pixels short of the point, yet the point is taken.
    pressAt(qvPoint(at.x - 9, at.y - 1));
    dragTo(qvPoint(at.x - 6, at.y));
    dragTo(qvPoint(at.x - 3, at.y + 1));
    mouseUp();
    drainQueue();
    const Curve2& run = object->outlineProfile()->inputProfile()->shapes[0].runs[0];
    EXPECT_TRUE(run.point(1)->selected);
    EXPECT_FALSE(run.point(0)->selected);
    EXPECT_TRUE(object->isSelected());
}

TEST_F(DrawingViewTest, ThePenAddsAnchorsWithStraightOrPulledHandles) {
    struct Case {
        const char* what;
        int pull;  // pixels dragged to the right after the press; 0 a click
        bool alt;
        Vector2D out, in;  // the new anchor's handles; the anchor is (40, 20)
        // The expected handles: a click leaves both on the anchor. A 20-pixel pull puts the out
        // handle at (60, 20) and mirrors the in handle to (20, 20). With Alt only the out handle
        // moves and is broken.
        int16_t type;
    } cases[] = {
        {"a click: straight segments", 0, false, {40, 20}, {40, 20}, kHandleFixed},
        {"a drag: a smooth pair, mirrored", 20, false, {60, 20}, {20, 20}, kHandleFixed},
        {"Alt at the press: the pulled handle alone", 20, true, {60, 20}, {40, 20}, kHandleBroken},
    };
    view->realTools = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        clickAt(viewHwnd(), 3, 3);
        InputProfile2 outline;
        addPolygonShape(outline, {{-40, -20}, {0, -20}}, false);
        // Selected in the outline so that the Pen extends this shape rather than starting a new
        // object.
        outline.shapes[0].selected = 1;
        ObjectX* object = addDrawn(c.what, outline);
        useTool(ToolKind::Pen, ToolKind::PenSub);
        select(object);
        const qvPoint at = pixelOf(40, 20);
        mouseTo(viewHwnd(), at.x, at.y);
        if (c.alt) holdKey(VK_MENU);
        mouseDown();
        drainQueue();
        if (c.alt) {
            releaseKey(VK_MENU);
            tapKey(VK_SHIFT);  // Alt alone would open the system menu
        }
        if (c.pull > 0) {
            dragTo(qvPoint(at.x + c.pull / 2, at.y));
            dragTo(qvPoint(at.x + c.pull, at.y));
        }
        mouseUp();
        drainQueue();
        InputProfile2& result = *object->outlineProfile()->inputProfile();
        ASSERT_EQ(1, result.shapes.count);
        CompositeCurve2& shape = result.shapes[0];
        EXPECT_FALSE(shape.isClosed());
        CurvePoint* anchor = shape.lastAnchor();
        ASSERT_NE(nullptr, anchor);
        EXPECT_NEAR(40, anchor->x, 1e-6);
        EXPECT_NEAR(20, anchor->y, 1e-6);
        CurvePoint* out = result.findOutHandle(anchor, result.joinedPoint(anchor));
        CurvePoint* in = result.findInHandle(anchor, result.joinedPoint(anchor));
        ASSERT_NE(nullptr, out);
        ASSERT_NE(nullptr, in);
        EXPECT_NEAR(c.out.x, out->x, 1e-6);
        EXPECT_NEAR(c.out.y, out->y, 1e-6);
        EXPECT_NEAR(c.in.x, in->x, 1e-6);
        EXPECT_NEAR(c.in.y, in->y, 1e-6);
        EXPECT_EQ(c.type, out->pType);
        // The earlier anchors stay where they were.
        EXPECT_NEAR(-40, shape.firstAnchor()->x, 1e-6);
        shown.count = 0;
        view->setViewMembers(shown, false);
    }
}

TEST_F(DrawingViewTest, TheAutoCurvePenOnABezierOutlineAsksFirst) {
    view->realTools = true;
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        clickAt(viewHwnd(), 3, 3);
        InputProfile2 outline = square(-30, -30, 60);
        outline.shapes[0].selected = 1;
        ObjectX* object = addDrawn(answer == 1 ? "yes" : "no", outline);
        useTool(ToolKind::Pen, ToolKind::PenAuto);
        select(object);
        QuestionAnswer question(answer);
        // A click in the middle of the square with the auto-curve Pen triggers the question before
        // anything is drawn.
        clickAt(viewHwnd(), pixelOf(0, 0).x, pixelOf(0, 0).y);
        drainQueue();
        EXPECT_EQ(
            "\rWould you like to convert this Bezier Curve into an Auto Curve?\r\rThis may "
            "change the shape of your path.",
            question.asked);
        EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), question.buttons);
        InputProfile2& result = *object->outlineProfile()->inputProfile();
        // "No" switches to the Bezier pen and leaves the outline as it was.
        EXPECT_EQ(answer == 1, result.autoHandle());
        // Answering No switches the shelf to the Bezier Pen. The square's runs stay linear and
        // auto handles stay off.
        EXPECT_EQ(answer == 1 ? ToolKind::PenAuto : ToolKind::PenSub, shelf.sub);
        ASSERT_EQ(1, result.shapes.count);
        if (answer == 2) EXPECT_EQ(kCurveLinear, result.shapes[0].runs[0].kind());
        shown.count = 0;
        view->setViewMembers(shown, false);
    }
}

TEST_F(DrawingViewTest, ShapeDragsDrawNewObjectsAndShiftGivesEqualSides) {
    struct Case {
        const char* what;
        ToolKind sub;
        WORD key;  // held during the drag, 0 none
        int type;  // after the release
        Box2D bounds;
    } cases[] = {
        // Each drag goes from (10, 10) to (30, 0).
        {"a square spans press and mouse",
         ToolKind::SquareShape,
         0,
         kShapeCustom,
         {10, 30, -10, 10}},
        {"Shift: a rectangle with equal sides",
         static_cast<ToolKind>(52),
         VK_SHIFT,
         kShapeCustom,
         {10, 30, -10, 10}},
        {"an ellipse", static_cast<ToolKind>(55), 0, kShapeCustom, {10, 30, 0, 10}},
        {"a star stays parametric", static_cast<ToolKind>(57), 0, kShapeStar, {10, 30, 0, 10}},
    };
    view->realTools = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = scene().objectCount();
        useTool(ToolKind::Shape, c.sub);
        const qvPoint from = pixelOf(10, 10), to = pixelOf(30, 0);
        if (c.key != 0) holdKey(c.key);
        pressAt(from);
        drainQueue();
        // An intermediate move 10 across and 2 down before the end point.
        dragTo(qvPoint(from.x + 10, from.y + 2));
        dragTo(to);
        mouseUp();
        drainQueue();
        if (c.key != 0) releaseKey(c.key);
        drainQueue();
        ASSERT_EQ(before + 1, scene().objectCount());
        auto* made = dynamic_cast<ObjectX*>(scene().objectAt(scene().objectCount() - 1));
        ASSERT_NE(nullptr, made);
        ASSERT_NE(nullptr, made->outlineProfile());
        InputProfile2& outline = *made->outlineProfile()->inputProfile();
        ASSERT_EQ(1, outline.shapes.count);
        CompositeCurve2& shape = outline.shapes[0];
        EXPECT_EQ(c.type, shape.shapeType);
        Box2D box;
        for (Curve2& run : shape.runs)
            for (int k = 0; k < run.pointCount(); ++k)
                if (!run.point(k)->isHandle()) box.extend(run.point(k)->x, run.point(k)->y);
        if (c.type == kShapeStar) {
            // Its points lie inside the dragged rectangle.
            EXPECT_GE(box.minX, c.bounds.minX - 1e-6);
            EXPECT_LE(box.maxX, c.bounds.maxX + 1e-6);
            // Five points, valley depth two thirds, sharp tips and valleys:
            // ten anchors.
            EXPECT_EQ(5, shape.params[0]);
            EXPECT_NEAR(0.6666667, shape.params[1], 1e-9);
            EXPECT_EQ(0, shape.params[2]);
            EXPECT_EQ(0, shape.params[3]);
            int anchors = 0;
            for (Curve2& run : shape.runs)
                for (int k = 0; k < run.pointCount(); ++k) anchors += !run.point(k)->isHandle();
            // The star's ten tips and valleys, plus the first anchor repeated at the close.
            EXPECT_EQ(11, anchors);  // the first again at the end
        } else {
            EXPECT_NEAR(c.bounds.minX, box.minX, 1e-6);
            EXPECT_NEAR(c.bounds.maxX, box.maxX, 1e-6);
            EXPECT_NEAR(c.bounds.minY, box.minY, 1e-6);
            EXPECT_NEAR(c.bounds.maxY, box.maxY, 1e-6);
        }
        EXPECT_TRUE(shape.selected);
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        // Back to the Arrow, with a click on empty space to clear the selection before the next
        // drag.
        clickAt(viewHwnd(), 3, 3);
    }
}

TEST_F(DrawingViewTest, APencilStrokeBecomesANewOutlineAndAClickSelectsAsPointSelection) {
    view->realTools = true;
    useTool(ToolKind::Pencil, ToolKind::PencilSub);
    const int before = scene().objectCount();
    const qvPoint from = pixelOf(-40, 0);
    pressAt(from);
    // Eight steps of 10 pixels to the right, alternating 6 pixels up and back. The eighth step
    // ends on y = 0, at scene (40, 0).
    for (int i = 1; i <= 8; ++i) dragTo(qvPoint(from.x + 10 * i, from.y - (i % 2) * 6));
    mouseUp();
    drainQueue();
    ASSERT_EQ(before + 1, scene().objectCount());
    auto* made = dynamic_cast<ObjectX*>(scene().objectAt(scene().objectCount() - 1));
    ASSERT_NE(nullptr, made);
    InputProfile2& outline = *made->outlineProfile()->inputProfile();
    ASSERT_EQ(1, outline.shapes.count);
    // The stroke's ends stay.
    EXPECT_NEAR(-40, outline.shapes[0].firstAnchor()->x, 1e-6);
    EXPECT_NEAR(40, outline.shapes[0].lastAnchor()->x, 1e-6);
    EXPECT_NEAR(0, outline.shapes[0].lastAnchor()->y, 1e-6);
    // A click without a stroke is a Point Selection click: nothing is made.
    view->log.clear();
    clickAt(viewHwnd(), 150, 20);
    drainQueue();
    EXPECT_EQ(before + 1, scene().objectCount());
    // A click with no drag still reaches the Pencil handler, which then hands the press and
    // release to the Arrow with sub 40. No object is made.
    EXPECT_EQ((std::vector<std::string>{"Pencil Press 46", "Pencil Release 46", "Arrow Press 40",
                                        "Arrow Release 40"}),
              view->log);
}

// The corner treatments of the anchors at (x, y): type and radius of each
// (a corner where two runs meet is there twice).
std::vector<std::pair<int, double>> cornersAt(const InputProfile2& outline, double x, double y) {
    std::vector<std::pair<int, double>> found;
    for (const CompositeCurve2& shape : outline.shapes)
        for (const Curve2& run : shape.runs)
            for (int k = 0; k < run.pointCount(); ++k) {
                const CurvePoint& p = *run.point(k);
                // Positions are matched within 1e-6 and handles are skipped. A corner where two
                // runs meet is therefore found at both ends.
                if (!p.isHandle() && std::abs(p.x - x) < 1e-6 && std::abs(p.y - y) < 1e-6)
                    found.emplace_back(p.cornerType, p.cornerRadius);
            }
    return found;
}

TEST_F(DrawingViewTest, CornerDragsRoundCornersAndClicksGiveOthersTheSameRadius) {
    view->realTools = true;
    ObjectX* object = addDrawn("corners", square(-30, -30, 60));
    select(object);
    InputProfile2& outline = *object->outlineProfile()->inputProfile();
    useTool(ToolKind::Corner, ToolKind::RoundCorner);
    const qvPoint corner = pixelOf(30, 30);
    auto dragFromTo = [&](const qvPoint& from, std::initializer_list<qvPoint> path) {
        pressAt(from);
        drainQueue();
        // Each move is taken in before the next, which would replace it.
        for (const qvPoint& p : path) {
            dragTo(p);
            drainQueue();
        }
        mouseUp();
        drainQueue();
    };
    using Corners = std::vector<std::pair<int, double>>;

    // A drag 12 pixels away from a corner rounds it with that radius.
    dragFromTo(corner, {qvPoint(corner.x + 6, corner.y), qvPoint(corner.x + 12, corner.y)});
    EXPECT_EQ((Corners{{kCornerRound, 12.0}}), cornersAt(outline, 30, 30));
    EXPECT_TRUE(outline.pointModification());
    EXPECT_TRUE(outline.shapes[0].pointModification);
    EXPECT_GT(outline.shapes[0].modifiedRuns.count, 0);

    // A click on another corner gives it the same radius.
    const qvPoint other = pixelOf(-30, -30);
    // A click without a drag gives this corner the radius last used, 12, and leaves the first
    // corner as it was.
    clickAt(viewHwnd(), other.x, other.y);
    drainQueue();
    for (const auto& found : cornersAt(outline, -30, -30))
        EXPECT_EQ((std::pair<int, double>{kCornerRound, 12.0}), found);
    EXPECT_EQ((Corners{{kCornerRound, 12.0}}), cornersAt(outline, 30, 30));

    // A press on the rounding circle of the first corner grabs it again;
    // the drag gives it a new radius and leaves the other.
    const qvPoint onCircle = pixelOf(30, 18);
    dragFromTo(onCircle, {qvPoint(corner.x, corner.y + 24), qvPoint(corner.x, corner.y + 20)});
    EXPECT_EQ((Corners{{kCornerRound, 20.0}}), cornersAt(outline, 30, 30));
    for (const auto& found : cornersAt(outline, -30, -30))
        EXPECT_EQ((std::pair<int, double>{kCornerRound, 12.0}), found);

    // A drag that ends less than 5 pixels from the corner takes its rounding
    // away; with no corner left rounded, the outline is plain again.
    dragFromTo(other, {qvPoint(other.x + 20, other.y), qvPoint(other.x + 3, other.y)});
    for (const auto& found : cornersAt(outline, -30, -30))
        EXPECT_EQ((std::pair<int, double>{kCornerNone, 0.0}), found);
    // Ends 2 pixels away. With no rounded corner left, the outline reports no point modification.
    dragFromTo(corner, {qvPoint(corner.x + 20, corner.y), qvPoint(corner.x + 2, corner.y)});
    EXPECT_FALSE(outline.pointModification());
}

TEST_F(DrawingViewTest, TheCornerToolAsksBeforeConvertingAParametricShape) {
    view->realTools = true;
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        InputProfile2 outline;
        outline.shapes.append(CompositeCurve2());
        CompositeCurve2& star = outline.shapes[0];
        star.shapeType = kShapeStar;
        star.setShapeParameters(5, 0.6666667, 0, 0, -1);
        star.shapeWidth = star.shapeHeight = 60;
        star.generateShape();
        star.selected = 1;
        ObjectX* object = addDrawn(answer == 1 ? "converted" : "kept", outline);
        select(object);
        useTool(ToolKind::Corner, ToolKind::BevelCorner);
        QuestionAnswer question(answer);
        // Apart from the last press, which would make a double click.
        const qvPoint middle = pixelOf(answer * 5, 0);
        pressAt(middle);
        drainQueue();
        dragTo(qvPoint(middle.x + 20, middle.y));
        mouseUp();
        drainQueue();
        EXPECT_EQ(
            "\rBefore you can use the Corner Tool on a parametric shape you must first convert it "
            "to outlines. Would you like to do this now?",
            question.asked);
        EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), question.buttons);
        const CompositeCurve2& result = object->outlineProfile()->inputProfile()->shapes[0];
        // Yes converts the star to custom outlines, No keeps it parametric. The gesture that asked
        // changes no corner either way.
        EXPECT_EQ(answer == 1 ? kShapeCustom : kShapeStar, result.shapeType);
        // The drag of the gesture that asked treats no corner.
        EXPECT_FALSE(object->outlineProfile()->inputProfile()->pointModification());
        shown.count = 0;
        view->setViewMembers(shown, false);
    }
}

// What the drawing tools make, as the user sees it: a closed Bezier shape
// drawn with the pen (its handles pulled), a star, and a square with one
// rounded corner; kept as artefacts/drawing_tools.bmp.
TEST_F(DrawingViewTest, ThePenTheShapeToolAndTheCorneringToolAsDrawn) {
    initGLExtensions();
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    ASSERT_NO_FATAL_FAILURE(useOpenGLView());
    view->realTools = true;
    // Each drag ends with a move through the midpoint and then onto the target.
    auto drag = [&](const qvPoint& from, const qvPoint& to) {
        pressAt(from);
        drainQueue();
        dragTo(qvPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        dragTo(to);
        mouseUp();
        drainQueue();
    };
    auto deselect = [&] {
        useTool(ToolKind::Arrow, ToolKind::ObjectSelect);
        clickAt(viewHwnd(), 3, 3);
        drainQueue();
    };
    // The objects the tools make are shown as the Object Drawing panel
    // would show them.
    auto showLastObject = [&] {
        // The object the last tool made is the scene's last one. It is added to the shown list,
        // since the view shows only listed objects.
        auto* made = dynamic_cast<ObjectX*>(scene().objectAt(scene().objectCount() - 1));
        shown.append(NameHandle(&scene().nameTable(), made->name()));
        view->setViewMembers(shown, false);
        return made;
    };

    // The pen: a new object with three anchors with pulled handles, then a
    // click on the first closes the shape.
    const int before = scene().objectCount();
    useTool(ToolKind::Pen, ToolKind::PenSub);
    const qvPoint a = pixelOf(-120, 20), b = pixelOf(-70, 70), c = pixelOf(-30, 0);
    // The first drag with the Pen makes a new object. A click on its first anchor after the third
    // drag closes the shape.
    drag(a, qvPoint(a.x + 10, a.y - 25));
    ASSERT_EQ(before + 1, scene().objectCount());
    ObjectX* pen = showLastObject();
    select(pen);
    drag(b, qvPoint(b.x + 30, b.y));
    drag(c, qvPoint(c.x - 10, c.y + 30));
    clickAt(viewHwnd(), a.x, a.y);
    drainQueue();
    ASSERT_EQ(before + 1, scene().objectCount());
    ASSERT_EQ(1, pen->outlineProfile()->inputProfile()->shapes.count);
    EXPECT_TRUE(pen->outlineProfile()->inputProfile()->shapes[0].isClosed());
    deselect();

    useTool(ToolKind::Shape, static_cast<ToolKind>(57));
    drag(pixelOf(0, 60), pixelOf(60, 0));
    ASSERT_EQ(before + 2, scene().objectCount());
    showLastObject();
    deselect();

    useTool(ToolKind::Shape, ToolKind::SquareShape);
    drag(pixelOf(20, -20), pixelOf(80, -80));
    ASSERT_EQ(before + 3, scene().objectCount());
    ObjectX* square = showLastObject();
    select(square);
    useTool(ToolKind::Corner, ToolKind::RoundCorner);
    const qvPoint corner = pixelOf(80, -20);
    pressAt(corner);
    drainQueue();
    dragTo(qvPoint(corner.x - 20, corner.y));
    dragTo(qvPoint(corner.x - 40, corner.y));
    mouseUp();
    drainQueue();
    // The drag from the square's corner rounds it, as the image should show.
    EXPECT_TRUE(square->outlineProfile()->inputProfile()->pointModification());

    // Inside ASSERT_NO_FATAL_FAILURE so that a failed wait or capture stops the test.
    ASSERT_NO_FATAL_FAILURE(keepScreenshot("drawing_tools.bmp"));
    // As in the star picture test, the view goes before the media cache is removed.
    view.reset();
    installMediaCache(nullptr);
}
