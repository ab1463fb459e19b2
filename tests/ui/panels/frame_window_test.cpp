// The set-up window: its key table, the keys that choose the interaction
// tool and mode, and Copy, Cut, Duplicate and Paste of objects and curves.
#include "ui/panels/frame_window.h"

#include <algorithm>

#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/profile.h"
#include "panels_fixture.h"
#include "scene/model/object_p.h"

namespace {

// The lowest x and y of a shape's points.
struct Low {
    // Both fields start at 1e300, so the first real coordinate replaces them; a shape or outline
    // with no points leaves both at 1e300.
    double minX = 1e300, minY = 1e300;
};
// Walks every run's points through pointCount and pointAt and keeps the x and y minima apart, so
// the two values may come from different points. The tests compare these minima before and after a
// paste to measure how far the curves moved.
Low lowOf(CompositeCurve2 shape) {
    Low low;
    for (Curve2& run : shape.runs)
        for (int i = 0; i < run.pointCount(); ++i) {
            low.minX = std::min(low.minX, run.pointAt(i)->x);
            low.minY = std::min(low.minY, run.pointAt(i)->y);
        }
    return low;
}
// Folds each shape's low point into one, axis by axis, so the result is the lower-left bound of
// the whole outline.
Low lowOf(const InputProfile2& outline) {
    Low low;
    for (const CompositeCurve2& shape : outline.shapes) {
        Low one = lowOf(shape);
        low.minX = std::min(low.minX, one.minX);
        low.minY = std::min(low.minY, one.minY);
    }
    return low;
}

// Each row gives a key code and its Ctrl, Shift and Alt flags, then the action and value
// setupKeyAction should return. Letter case counts in the table: Ctrl+'v' gives EditCommand 2006,
// while Ctrl+Shift+'V' gives 2007.
TEST(SetupKeysTest, TableGivesEachKeyItsAction) {
    struct Case {
        int key;
        bool ctrl, shift, alt;
        SetupKey action;
        int value;
    };
    // None and Unhandled are separate results: Ctrl+'m', Ctrl+Shift+'c' and plain 1039 give None,
    // while plain 'q' gives Unhandled. The same letter picks a different action with Ctrl,
    // Ctrl+Alt or no modifier, as 'r' shows with RenderFrame, RenderTest and Tool 5.
    const Case cases[] = {
        {'1', true, false, false, SetupKey::Workspace, 0},
        {1000 + '8', true, false, false, SetupKey::Workspace, 7},
        {'9', true, false, false, SetupKey::Workspace, 8},
        {'x', true, false, false, SetupKey::EditCommand, 2004},
        {'c', true, false, false, SetupKey::EditCommand, 2005},
        {'c', true, true, false, SetupKey::None, 0},
        {'f', true, true, false, SetupKey::None, 0},
        {'p', true, true, false, SetupKey::None, 0},
        {'m', true, false, false, SetupKey::None, 0},
        {'V', true, true, false, SetupKey::EditCommand, 2007},
        {'v', true, false, false, SetupKey::EditCommand, 2006},
        {'n', true, false, false, SetupKey::EditCommand, 1001},
        {'d', true, false, false, SetupKey::EditCommand, 2013},
        {'d', true, false, true, SetupKey::DuplicateRender, 0},
        {'r', true, false, false, SetupKey::RenderFrame, 0},
        {'r', true, false, true, SetupKey::RenderTest, 0},
        {'t', true, false, false, SetupKey::Text3D, 0},
        {'z', true, true, false, SetupKey::Redo, 0},
        {'a', true, true, false, SetupKey::ObjectControls, 1002},
        {1037, true, true, false, SetupKey::FrameStep, -10},
        {1040, true, false, false, SetupKey::FrameStep, 1},
        {1046, false, false, false, SetupKey::DeleteKey, 0},
        {27, false, false, false, SetupKey::ClearSelection, 0},
        {'S', false, false, false, SetupKey::Tool, 11},
        {'v', false, false, false, SetupKey::Tool, 12},
        {'t', false, false, false, SetupKey::Tool, 4},
        {'r', false, false, false, SetupKey::Tool, 5},
        {'m', false, false, false, SetupKey::Tool, 6},
        {'d', false, false, false, SetupKey::Tool, 8},
        {'z', false, false, false, SetupKey::Tool, 9},
        {'c', false, false, false, SetupKey::Mode, 0},
        {'L', false, false, false, SetupKey::Mode, 3},
        {'o', false, false, false, SetupKey::Mode, 1},
        {1036, false, true, true, SetupKey::FirstFrame, 1},
        {1038, false, false, true, SetupKey::SegmentStep, -1},
        {1039, false, false, false, SetupKey::None, 0},
        {'q', false, false, false, SetupKey::Unhandled, 0},
    };
    // Both sides are cast to int so an enum class can be compared and printed as a number, and the
    // streamed key tells which row failed.
    for (const Case& c : cases) {
        SetupKeyResult r = setupKeyAction(c.key, c.ctrl, c.shift, c.alt);
        EXPECT_EQ(static_cast<int>(c.action), static_cast<int>(r.action)) << c.key;
        EXPECT_EQ(c.value, r.value) << c.key;
    }
    // While a frame renders, Render Frame (its Stop) still acts.
    EXPECT_FALSE(setupKeyChangesScene(SetupKey::RenderFrame));
    // Text3D and DeleteKey are two of the keys the rendering test below expects to do nothing but
    // beep.
    EXPECT_TRUE(setupKeyChangesScene(SetupKey::Text3D));
    EXPECT_TRUE(setupKeyChangesScene(SetupKey::DeleteKey));
}

// Builds an object manager on the fixture's scenes, points the scrap at it and at the prefs, then
// makes a frame window under the top window and hands it the scrap, objects and scenes. Every test
// starts from this document.
class FrameWindowTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        objects = std::make_unique<VividObjectManager>(scenes.get());
        scrap.setManagers(objects.get(), nullptr, &prefs);
        window = std::make_unique<VividFrameWindow>(qvRect(0, 0, 400, 300), top.get(), "Untitled",
                                                    false, false, nullptr);
        window->setDocument(&scrap, objects.get(), scenes.get());
        // askCurveOffset is a static, so its value carries from one test to the next unless it is
        // set here. The curve test shows that answering the question changes whether it is asked
        // again.
        VividFrameWindow::askCurveOffset = true;
        // The word's glyphs stay out of the way of what the tests select.
        scene().clearSelection(true);
    }
    // The window is reset before the object manager because setDocument gave it objects.get(); the
    // reverse order would leave it holding a freed manager.
    void TearDown() override {
        window.reset();
        objects.reset();
        PanelsTest::TearDown();
    }
    // Clears first so the new member is the only one selected and nothing chosen earlier in the
    // test stays with it.
    void selectOnly(SceneMember* member) {
        scene().clearSelection(true);
        scene().addToSelection(member, 0, true, true);
    }
    // A sphere at the scene's top, as a track's node is.
    ObjectP* sphere() {
        ObjectP* made = nullptr;
        objects->createPrimitive(&scene(), false, kSpherePrimitive, false, false, &made);
        return made;
    }
    // A top-level node that holds objects as a track does.
    void underTrack(Object* object) {
        Object* node = scene().findObject("Track 1");
        if (node == nullptr) {
            ObjectP* made = nullptr;
            objects->createPrimitive(&scene(), false, kNullPrimitive, false, false, &made);
            made->rename("Track 1");
            node = made;
        }
        object->setParentByName(node->name());
    }
    // Counts Alert entries in the hook log. The log covers the whole test, so the result is a
    // running total.
    int alertsShown() {
        int n = 0;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Alert) ++n;
        return n;
    }
    // Also a running total: the curve test expects one question after its first paste and two
    // after its second and third.
    int questionsAsked() {
        int n = 0;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::AskUser) ++n;
        return n;
    }

    // Made in SetUp once the scenes exist. The scrap and the window both use it, which sets the
    // order of the resets in TearDown.
    std::unique_ptr<VividObjectManager> objects;
    ObjectScrap scrap;
    std::unique_ptr<VividFrameWindow> window;
};

// The expected numbers match the table's rows for the other letter case ('S' gives Tool 11, 'z'
// Tool 9, 'L' Mode 3), so here a plain letter acts the same in either case.
TEST_F(FrameWindowTest, PlainKeysSetTheInteractionToolAndModeAndEscapeEmptiesTheSelection) {
    window->runKey('s', false, false, false);
    EXPECT_EQ(11, scenes->interactionTool());
    window->runKey('Z', false, false, false);
    EXPECT_EQ(9, scenes->interactionTool());
    window->runKey('l', false, false, false);
    EXPECT_EQ(3, scenes->interactionMode());
    window->runKey('c', false, false, false);
    EXPECT_EQ(0, scenes->interactionMode());
    selectOnly(scene().objectAt(0));
    window->runKey(27, false, false, false);
    EXPECT_EQ(0, scene().selectionCount());
}

// The copy fills the scrap first, so the pastes are refused because a frame is rendering and not
// because there is nothing to paste.
TEST_F(FrameWindowTest, WhileAFrameRendersCtrlVCtrlTAndDeleteOnlyBeep) {
    ObjectP* ball = sphere();
    underTrack(ball);
    selectOnly(ball);
    ASSERT_TRUE(window->copy());
    const int count = scene().objectCount();
    const int beeps = beepCount();
    {
        // Rendering counts as in progress only while this scope object lives; the checks after the
        // closing brace run with it gone.
        RenderInProgressScope rendering;
        window->runKey('v', true, false, false);
        window->runKey('t', true, false, false);
        window->runKey(1046, false, false, false);
        EXPECT_FALSE(window->pasteScrap(false, false));
    }
    // Four beeps: one each for Ctrl+V, Ctrl+T, the 1046 delete key and the direct pasteScrap call.
    EXPECT_EQ(beeps + 4, beepCount());
    EXPECT_EQ(count, scene().objectCount());
    // Ctrl+T is Text3D in the table; no text dialog open shows the key did not reach it.
    EXPECT_FALSE(objects->textDialogOpen());
}

// With the prefs' default offset, a duplicate moves by +50 in x and -50 in y: the ball at (1, 2,
// 3) ends at (51, -48, 3). The glyph's copy moves its outline points by the same amounts and keeps
// its z of 7.
TEST_F(FrameWindowTest, DuplicateMovesASphereAndADrawnOutlineByTheOffsetAndKeepsTheDepth) {
    ObjectP* ball = sphere();
    ASSERT_NE(nullptr, ball);
    ball->transform().setTranslate(Vector3D(1, 2, 3));
    auto* glyph = dynamic_cast<ObjectX*>(scene().findObject("Glyph0"));
    ASSERT_NE(nullptr, glyph);
    underTrack(ball);
    underTrack(glyph);
    glyph->transform().setTranslate(Vector3D(-40, -8, 7));
    // The low point is taken from the outline's points, because the glyph copy's move is checked
    // in its outline.
    Low before = lowOf(*glyph->faceProfile()->inputProfile());

    selectOnly(ball);
    scene().addToSelection(glyph, 0, true, true);
    const int count = scene().objectCount();
    EXPECT_TRUE(window->duplicateSelection(1));
    ASSERT_EQ(count + 2, scene().objectCount());
    ObjectP* ballCopy = nullptr;
    ObjectX* glyphCopy = nullptr;
    // New objects are appended from index count onward. They are found by type, so the test does
    // not depend on their order.
    for (int i = count; i < scene().objectCount(); ++i) {
        if (auto* p = dynamic_cast<ObjectP*>(scene().objectAt(i))) ballCopy = p;
        if (auto* x = dynamic_cast<ObjectX*>(scene().objectAt(i))) glyphCopy = x;
    }
    ASSERT_NE(nullptr, ballCopy);
    ASSERT_NE(nullptr, glyphCopy);
    Vector3D t = ballCopy->transform().translate();
    EXPECT_NEAR(51, t.x, 1e-9);
    EXPECT_NEAR(-48, t.y, 1e-9);
    EXPECT_NEAR(3, t.z, 1e-9);
    Low after = lowOf(*glyphCopy->faceProfile()->inputProfile());
    EXPECT_NEAR(before.minX + 50, after.minX, 1e-6);
    EXPECT_NEAR(before.minY - 50, after.minY, 1e-6);
    EXPECT_NEAR(7, glyphCopy->transform().translate().z, 1e-9);
    // The source stays where it was.
    EXPECT_NEAR(before.minX, lowOf(*glyph->faceProfile()->inputProfile()).minX, 1e-9);
    // Menu Paste never moves what it pastes.
    selectOnly(ball);
    // Menu Paste is checked after a fresh Copy of the ball alone; the pasted object at index again
    // keeps the source's x of 1.
    ASSERT_TRUE(window->copy());
    const int again = scene().objectCount();
    EXPECT_TRUE(window->paste(false));
    ASSERT_EQ(again + 1, scene().objectCount());
    EXPECT_NEAR(1, scene().objectAt(again)->transform().translate().x, 1e-9);
}

// With the duplication offset at 0, pasting curves asks a question. Answer 2 skips the curves and
// answer 1 pastes them, moved by +1 in x and -1 in y from the source.
TEST_F(FrameWindowTest, CurvesAskOnceWithoutAnOffsetAndMoveByOneAfterPaste) {
    prefs.duplicationOffset[0] = prefs.duplicationOffset[1] = 0;
    auto* glyph = dynamic_cast<ObjectX*>(scene().findObject("Glyph1"));
    ASSERT_NE(nullptr, glyph);
    InputProfile2* outline = glyph->faceProfile()->inputProfile();
    std::vector<CompositeCurve2> curves{outline->shapes[0]};
    const Low source = lowOf(outline->shapes[0]);
    struct Step {
        int answer;         // the button the question is answered with
        int questions;      // questions asked so far
        bool curvesPasted;  // whether the target's outline grew
    };
    // "Don't Paste" skips the curves and asks again next time; after
    // "Paste" no question comes any more.
    const Step steps[] = {{2, 1, false}, {1, 2, true}, {1, 2, true}};
    for (const Step& step : steps) {
        // The curve scrap and the selection are set again on every step, so each paste starts from
        // the same curves and target.
        scrap.setCurveScrap(curves);
        selectOnly(glyph);
        // Shapes are counted per step, so the check after the paste sees only that step's growth.
        const int shapes = outline->shapes.count;
        defaultUiHooks().queueButtonAnswer(step.answer);
        EXPECT_TRUE(window->pasteScrap(true, false));
        EXPECT_EQ(step.questions, questionsAsked());
        ASSERT_EQ(shapes + (step.curvesPasted ? 1 : 0), outline->shapes.count);
        if (step.curvesPasted) {
            Low added = lowOf(outline->shapes[outline->shapes.count - 1]);
            EXPECT_NEAR(source.minX + 1, added.minX, 1e-6);
            EXPECT_NEAR(source.minY - 1, added.minY, 1e-6);
        }
    }
    // Menu Paste neither asks nor moves; Paste On New Layer makes an object
    // of its own for the curves.
    VividFrameWindow::askCurveOffset = true;
    scrap.setCurveScrap(curves);
    selectOnly(glyph);
    const int shapes = outline->shapes.count;
    const int count = scene().objectCount();
    EXPECT_TRUE(window->paste(false));
    EXPECT_EQ(2, questionsAsked());
    ASSERT_EQ(shapes + 1, outline->shapes.count);
    EXPECT_NEAR(source.minX, lowOf(outline->shapes[shapes]).minX, 1e-9);
    EXPECT_EQ(count, scene().objectCount());
    EXPECT_TRUE(window->paste(true));
    EXPECT_EQ(shapes + 1, outline->shapes.count);
    EXPECT_EQ(count + 1, scene().objectCount());
}

// The sphere is top-level, outside any track. Cut still returns true, shows one alert, deletes
// nothing and leaves the scrap empty.
TEST_F(FrameWindowTest, CutOfATrackOutsideSetsModeWarnsAndDeletesNothing) {
    ObjectP* ball = sphere();
    ASSERT_NE(nullptr, ball);
    ASSERT_TRUE(isTopLevel(ball));
    selectOnly(ball);
    const int count = scene().objectCount();
    EXPECT_TRUE(window->cut());
    EXPECT_EQ(1, alertsShown());
    EXPECT_EQ(count, scene().objectCount());
    EXPECT_FALSE(scrap.hasObjects());
    // Nothing selected: a beep, nothing else.
    scene().clearSelection(true);
    const int beeps = beepCount();
    // With nothing selected, Cut still returns true, but its only effect is one beep.
    EXPECT_TRUE(window->cut());
    EXPECT_EQ(beeps + 1, beepCount());
    EXPECT_EQ(count, scene().objectCount());
}

}  // namespace
