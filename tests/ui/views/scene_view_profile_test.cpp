// The bevel view on the test display: the temporary bevel copies and their
// placement by profile layout, the write-back into the style, the locked
// library bevels and their copies (the questions answered through the
// dialog hook), the inset's border drags and maximising, and material
// swatches dragged onto the bevels' splits with real input.

// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "ui/views/scene_view_profile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/object_manager.h"
#include "document/object_manager_ui.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_styles.h"
#include "document/vivid_prefs.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_property.h"
#include "gl/gl_context.h"
#include "gl/gl_texture_cache_platform.h"
#include "materials/material.h"
#include "materials/media_cache.h"
#include "render/image/texture_cache.h"
#include "render/scene/camera.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/scene_utilities.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/question_dialog.h"
#include "toolkit/screen_capture.h"
#include "toolkit/system_services.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/views/multi_scene_view.h"

namespace {

constexpr int kEditItem = 1003;

// The bounds of every anchor of a profile's outline.
struct Extent {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};
Extent extentOf(Profile* profile) {
    Extent e;
    for (CompositeCurve2& shape : profile->inputProfile()->shapes)
        for (Curve2& run : shape.runs)
            for (int i = 0; i < run.pointCount(); ++i) {
                const CurvePoint* p = run.point(i);
                e.minX = std::min(e.minX, p->x);
                e.maxX = std::max(e.maxX, p->x);
                e.minY = std::min(e.minY, p->y);
                e.maxY = std::max(e.maxY, p->y);
            }
    return e;
}

// Every text of a dialog's child windows, one after the other.
std::string dialogTexts(HWND dialog) {
    std::string out;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        out += windowText(child) + "|";
    return out;
}

InputProfile2 rectangle(double x0, double y0, double x1, double y1) {
    InputProfile2 outline;
    addPolygonShape(outline, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return outline;
}

// A shelf that holds one tool.
class FixedShelf : public DrawingToolShelf {
public:
    ToolKind currentTool() override { return tool; }
    ToolKind currentSubTool() override { return sub; }
    bool selectTool(ToolKind t, int s, bool) override {
        tool = t;
        if (s >= 0) sub = static_cast<ToolKind>(s);
        return true;
    }
    void cursorForTool(ToolKind, ToolKind) override {}
    bool allowsDoubleClickOpen() override { return false; }
    bool backgroundEditable() override { return false; }
    void clearBackgroundImage() override {}
    void setLineOpacities(double, double) override {}
    ToolKind tool = ToolKind::Arrow, sub = ToolKind::PointSelect;
};

// Six Material Docks: a dock given a material gives the selection that
// part, an emptied one the default material.
class DocksLink : public PanelLink {
public:
    VividStyle* dockStyle(int dock) override { return docks[dock]; }
    void setDock(int dock, VividStyle* style) override {
        docks[dock] = style;
        objects->applyMaterialToSelection(dock, style != nullptr ? style->name() : "defaultMtl",
                                          false, style != nullptr);
    }
    VividStyle* docks[6] = {};
    VividObjectManager* objects = nullptr;
};

// The splits of the edited style, as the Material Splits panel reads them.
class StyleSplits : public ObjectManagerUi, public SplitAccessor {
public:
    SplitAccessor* splitAccessor() override { return this; }
    void setSplitMaterial(int, const char*) override {}
    const ProfilePropertyEntry* findSplit(int shape, bool perimeter) override {
        ObjectXStyle* shown = objects->currentProfile();
        return perimeter ? shown->perimeterProperty(shape) : shown->holeProperty(shape);
    }
    VividObjectManager* objects = nullptr;
};

class BevelViewTest : public ControlsTest {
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
        // A style whose perimeter bevel is a free drawn profile and whose
        // hole bevel another one, on a selected drawn object.
        perimeter = new ProfileI(&scene(), "Edge");
        perimeter->setInputProfile(rectangle(0, 0, 10, 30));
        hole = new ProfileI(&scene(), "HoleEdge");
        hole->setInputProfile(rectangle(0, 0, 6, 12));
        style = new ObjectXStyle(&scene(), "BevelStyle", 15u);
        style->setPerimeterProfileByName("Edge");
        style->setTrackProfile(false);
        style->setHoleProfileByName("HoleEdge");
        auto* face = new ProfileI(&scene(), "Face");
        face->setInputProfile(rectangle(0, 0, 100, 100));
        object = new ObjectX(&scene(), "Drawn");
        object->setFaceByName("Face");
        object->setStyleByName("BevelStyle");
        scene().clearSelection(false);
        scene().toggleSelection(object, 0);
    }
    void TearDown() override {
        view.reset();
        drawing.reset();
        container.reset();
        drawingViewDocument() = DrawingViewDocument();
        sceneViewDocument() = SceneViewDocument();
        ControlsTest::TearDown();
        objects.reset();
        scenes.reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }

    void makeView() {
        view = std::make_unique<VividSceneViewProfile>(qvRect(10, 10, 310, 210), top.get(), 9,
                                                       "|CamFront", false);
        view->show();
        view->buildTempProfiles(true);
        drainQueue();
    }

    MemberClassesRegistered registered;
    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    std::unique_ptr<VividMultiSceneView> container;
    std::unique_ptr<VividSceneViewVector> drawing;
    std::unique_ptr<VividSceneViewProfile> view;
    ProfileI* perimeter = nullptr;
    ProfileI* hole = nullptr;
    ObjectXStyle* style = nullptr;
    ObjectX* object = nullptr;
};

TEST_F(BevelViewTest, TheBevelsAreCopiedAndPlacedByTheProfileLayout) {
    makeView();
    ASSERT_EQ(object, view->editedObject);
    ASSERT_NE(nullptr, view->tempPerimeterProfile);
    ASSERT_NE(nullptr, view->tempHoleProfile);
    EXPECT_STREQ("__QuoTempPerimProfile", view->tempPerimeterProfile->name());
    EXPECT_STREQ("__QuoTempHoleProfile", view->tempHoleProfile->name());
    EXPECT_TRUE(view->bevelEditorMode);
    EXPECT_TRUE(view->showsHoleBevel());
    EXPECT_TRUE(view->holeBevelSeparate);
    struct Case {
        int layout;
        Extent perimeter, hole;
    };
    // Perimeter 10 x 30 and hole 6 x 12, from the origin. Side by side the
    // perimeter is mirrored left of -20 and the hole moved right of 20;
    // stacked both turn a quarter to the right, the perimeter mirrored above
    // 20 and the hole below -20.
    const std::vector<Case> cases = {
        {1, {-30, -20, 0, 30}, {20, 26, 0, 12}},
        {0, {0, 30, 20, 30}, {0, 12, -26, -20}},
        {1, {-30, -20, 0, 30}, {20, 26, 0, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        view->setProfileLayout(c.layout);
        ASSERT_NE(nullptr, view->tempPerimeterProfile);
        Extent p = extentOf(view->tempPerimeterProfile);
        Extent h = extentOf(view->tempHoleProfile);
        EXPECT_NEAR(c.perimeter.minX, p.minX, 1e-5);
        EXPECT_NEAR(c.perimeter.maxX, p.maxX, 1e-5);
        EXPECT_NEAR(c.perimeter.minY, p.minY, 1e-5);
        EXPECT_NEAR(c.perimeter.maxY, p.maxY, 1e-5);
        EXPECT_NEAR(c.hole.minX, h.minX, 1e-5);
        EXPECT_NEAR(c.hole.maxX, h.maxX, 1e-5);
        EXPECT_NEAR(c.hole.minY, h.minY, 1e-5);
        EXPECT_NEAR(c.hole.maxY, h.maxY, 1e-5);
        // The style's bevels are never moved.
        EXPECT_NEAR(10.0, extentOf(perimeter).maxX, 1e-5);
        EXPECT_NEAR(6.0, extentOf(hole).maxX, 1e-5);
    }
}

TEST_F(BevelViewTest, ADraggedAnchorSnapsToTheBevelsEndAndBaseLines) {
    makeView();
    Camera* camera = view->findCamera();
    ASSERT_NE(nullptr, camera);
    camera->setOrthoWidth(300.0);  // one unit a pixel
    FixedShelf shelf;
    view->setToolShelf(&shelf);
    view->syncToolFromShelf(true, true, true);
    // The perimeter's corner (10, 30) stands mirrored at (-30, 30); dragged
    // to within 2 pixels of the perimeter's end line x = -20 it lands on it.
    qvPoint from = view->sceneToView(Vector3D(-30, 30, 0), nullptr);
    qvPoint to = view->sceneToView(Vector3D(-22, 60, 0), nullptr);
    HWND hwnd = view->getHwnd();
    mouseTo(hwnd, from.x, from.y);
    mouseDown();
    mouseTo(hwnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
    mouseTo(hwnd, to.x, to.y);
    mouseUp();
    Extent temp = extentOf(view->tempPerimeterProfile);
    EXPECT_NEAR(60.0, temp.maxY, 1.5);
    // The moved corner is the one point at the top.
    const CurvePoint* corner = nullptr;
    for (Curve2& run : view->tempPerimeterProfile->inputProfile()->shapes[0].runs)
        for (int i = 0; i < run.pointCount(); ++i)
            if (run.point(i)->y > 40) corner = run.point(i);
    ASSERT_NE(nullptr, corner);
    EXPECT_DOUBLE_EQ(-20.0, corner->x);
    // Written back into the style: the corner now at the bevel's x = 0.
    bool found = false;
    for (Curve2& run : perimeter->inputProfile()->shapes[0].runs)
        for (int i = 0; i < run.pointCount(); ++i)
            found = found || (std::fabs(run.point(i)->x) < 1e-6 &&
                              std::fabs(run.point(i)->y - corner->y) < 1e-6);
    EXPECT_TRUE(found);

    // The base line y = 0, and the hole's end line x = 20, each from fresh
    // bevels: the anchor that followed the mouse lies on the line. (No press
    // is where the one before it was, which would make a double click.)
    struct Case {
        Vector3D from, to;
        bool onHole, snapsX;
        double line;
    };
    for (const Case& c : {Case{{-20, 30, 0}, {-10, -2, 0}, false, false, 0.0},
                          Case{{26, 12, 0}, {22, 50, 0}, true, true, 20.0}}) {
        SCOPED_TRACE(c.line);
        view->clearEditSelection(false);
        perimeter->setInputProfile(rectangle(0, 0, 10, 30));
        hole->setInputProfile(rectangle(0, 0, 6, 12));
        view->buildTempProfiles(true);
        from = view->sceneToView(c.from, nullptr);
        to = view->sceneToView(c.to, nullptr);
        mouseTo(hwnd, from.x, from.y);
        mouseDown();
        mouseTo(hwnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
        mouseTo(hwnd, to.x, to.y);
        mouseUp();
        Profile* temp = c.onHole ? view->tempHoleProfile : view->tempPerimeterProfile;
        const CurvePoint* moved = nullptr;
        double best = 1e9;
        for (Curve2& run : temp->inputProfile()->shapes[0].runs)
            for (int i = 0; i < run.pointCount(); ++i) {
                const double d = std::hypot(run.point(i)->x - c.to.x, run.point(i)->y - c.to.y);
                if (d < best) {
                    best = d;
                    moved = run.point(i);
                }
            }
        ASSERT_NE(nullptr, moved);
        EXPECT_DOUBLE_EQ(c.line, c.snapsX ? moved->x : moved->y);
        EXPECT_NEAR(c.snapsX ? c.to.y : c.to.x, c.snapsX ? moved->y : moved->x, 1.5);
    }
    view->setToolShelf(static_cast<DrawingToolShelf*>(nullptr));
}

TEST_F(BevelViewTest, EditsOfTheCopiesGoBackIntoTheStyle) {
    makeView();
    // Widen the temporary perimeter by 5 to the left (its mirrored outside).
    InputProfile2 moved = *view->tempPerimeterProfile->inputProfile();
    moved.translate(-5, 0);
    view->tempPerimeterProfile->inputProfile()->assign(moved);
    view->applyProfileEdit(false);
    Extent p = extentOf(perimeter);
    EXPECT_NEAR(5.0, p.minX, 1e-5);
    EXPECT_NEAR(15.0, p.maxX, 1e-5);
    EXPECT_NEAR(6.0, extentOf(hole).maxX, 1e-5);
    // The hole alone.
    InputProfile2 up = *view->tempHoleProfile->inputProfile();
    up.translate(0, 4);
    view->tempHoleProfile->inputProfile()->assign(up);
    view->applyProfileEdit(false);
    EXPECT_NEAR(4.0, extentOf(hole).minY, 1e-5);
    EXPECT_NEAR(5.0, extentOf(perimeter).minX, 1e-5);
}

TEST_F(BevelViewTest, AHoleTiedToThePerimeterFollowsIt) {
    style->setTrackProfile(true);
    makeView();
    EXPECT_FALSE(view->holeBevelSeparate);
    EXPECT_TRUE(view->isMemberEditable(0));
    EXPECT_FALSE(view->isMemberEditable(1));
    // The hole copy shows the perimeter's outline, moved right of 20.
    EXPECT_NEAR(30.0, extentOf(view->tempHoleProfile).maxX, 1e-5);
    InputProfile2 moved = *view->tempPerimeterProfile->inputProfile();
    moved.translate(-5, 0);
    view->tempPerimeterProfile->inputProfile()->assign(moved);
    view->applyProfileEdit(false);
    EXPECT_NEAR(35.0, extentOf(view->tempHoleProfile).maxX, 1e-5);

    // A press right of x = 0 falls on the perimeter bevel: a locked one asks.
    auto* library = new ProfileL(&scene(), "Arch");
    library->setLibIndex(0);
    library->setInputProfile(rectangle(0, 0, 8, 8));
    style->setPerimeterProfileByName("Arch");
    view->buildTempProfiles(true);
    std::string asked;
    DialogHook hook([&](HWND dialog) {
        asked = windowText(GetDlgItem(dialog, kQuestionMessage));
        pressButton(dialog, kQuestionSecondButton);
    });
    EXPECT_FALSE(view->confirmEditLockedBevel(12.0));
    EXPECT_EQ("\rThis bevel is locked.\r\rWould you like to create a copy that you can modify?",
              asked);
}

TEST_F(BevelViewTest, LockedBevelsAreCopiedUnderANewName) {
    auto* library = new ProfileL(&scene(), "Arch");
    library->setLibIndex(3);
    library->setInputProfile(rectangle(0, 0, 8, 8));
    style->setPerimeterProfileByName("Arch");
    // "Based on Arch" is taken in the user-drawn bevels: the proposal is made
    // unique first.
    auto* taken = new ProfileI(prefs.userBevels(), "Based on Arch");
    taken->setInputProfile(rectangle(0, 0, 1, 1));
    makeView();
    EXPECT_TRUE(isLockedBevel(library));
    EXPECT_FALSE(isLockedBevel(perimeter));

    // "No" leaves everything as it was and drops the press.
    {
        DialogHook hook([](HWND dialog) { pressButton(dialog, kQuestionSecondButton); });
        EXPECT_FALSE(view->confirmEditLockedBevel(-25.0));
    }
    EXPECT_STREQ("Arch", style->perimeterProfile()->name());

    // "Yes": the proposal, a taken name refused, then a free one.
    std::string proposal, secondProposal, refusal;
    DialogHook hook([&](HWND dialog) {
        pressButton(dialog, kQuestionFirstButton);
        DialogHook::then([&](HWND prompt) {
            proposal = windowText(GetDlgItem(prompt, kEditItem));
            SetDlgItemTextA(prompt, kEditItem, "Edge");
            pressButton(prompt, IDOK);
            DialogHook::then([&](HWND alert) {
                refusal = dialogTexts(alert);
                pressButton(alert, IDOK);
                DialogHook::then([&](HWND again) {
                    secondProposal = windowText(GetDlgItem(again, kEditItem));
                    SetDlgItemTextA(again, kEditItem, "My Arch");
                    pressButton(again, IDOK);
                });
            });
        });
    });
    EXPECT_FALSE(view->confirmEditLockedBevel(-25.0));
    EXPECT_NE("Based on Arch", proposal);
    EXPECT_EQ(0u, proposal.find("Based on Arch"));
    EXPECT_NE(std::string::npos, refusal.find("That name is taken. Please try another."))
        << refusal;
    EXPECT_EQ(0u, secondProposal.find("Edge"));
    EXPECT_NE("Edge", secondProposal);
    // The object uses the copy; the library bevel is unchanged; the copy is
    // kept among the user-drawn bevels and is free.
    ASSERT_NE(nullptr, style->perimeterProfile());
    EXPECT_STREQ("My Arch", style->perimeterProfile()->name());
    EXPECT_FALSE(isLockedBevel(style->perimeterProfile()));
    EXPECT_NEAR(8.0, extentOf(style->perimeterProfile()).maxX, 1e-5);
    EXPECT_EQ(3, library->libIndex());
    EXPECT_NEAR(8.0, extentOf(library).maxX, 1e-5);
    EXPECT_TRUE(memberNameExists(*prefs.userBevels(), "My Arch", true));
    // The user-drawn bevels file holds it.
    VividPrefs later;
    ASSERT_EQ(0, later.loadUserBevels());
    EXPECT_TRUE(memberNameExists(*later.userBevels(), "My Arch", true));
    // The view now shows the copy, mirrored left of -20.
    ASSERT_NE(nullptr, view->tempPerimeterProfile);
    EXPECT_NEAR(-28.0, extentOf(view->tempPerimeterProfile).minX, 1e-5);
}

TEST_F(BevelViewTest, DeletingPointsOfALockedBevelAsksFirst) {
    auto* library = new ProfileL(&scene(), "Arch");
    library->setLibIndex(0);
    library->setInputProfile(rectangle(0, 0, 8, 8));
    style->setPerimeterProfileByName("Arch");
    makeView();
    takeFocus(view.get());
    // A selected point of the copy.
    const int points = library->inputProfile()->shapes[0].runs[0].pointCount();
    CompositeCurve2& shape = view->tempPerimeterProfile->inputProfile()->shapes[0];
    view->selectedPoints.append(shape.runs[0].point(1));
    view->editedProfiles.append(view->tempPerimeterProfile);
    int answers = 0;
    DialogHook hook([&](HWND dialog) {
        ++answers;
        pressButton(dialog, kQuestionSecondButton);
    });
    tapKey(VK_DELETE);
    EXPECT_EQ(1, answers);
    EXPECT_EQ(points, library->inputProfile()->shapes[0].runs[0].pointCount());
    EXPECT_STREQ("Arch", style->perimeterProfile()->name());
}

TEST_F(BevelViewTest, PastingOntoALockedBevelAsksFirst) {
    auto* library = new ProfileL(&scene(), "Arch");
    library->setLibIndex(0);
    library->setInputProfile(rectangle(0, 0, 8, 8));
    style->setPerimeterProfileByName("Arch");
    ObjectScrap scrap(objects.get(), nullptr, &prefs);
    InputProfile2 pasted = rectangle(-40, 10, -35, 20);
    scrap.setCurveScrap({pasted.shapes[0]});
    drawingViewDocument().scrap = &scrap;
    makeView();
    const int shapes = library->inputProfile()->shapes.count;
    // Declined: nothing is pasted anywhere.
    {
        DialogHook hook([](HWND dialog) { pressButton(dialog, kQuestionSecondButton); });
        EXPECT_FALSE(view->paste(false));
    }
    EXPECT_EQ(shapes, library->inputProfile()->shapes.count);
    EXPECT_STREQ("Arch", style->perimeterProfile()->name());
    // A free bevel takes the pasted curve at once, without a question.
    style->setPerimeterProfileByName("Edge");
    view->buildTempProfiles(true);
    int questions = 0;
    DialogHook hook([&](HWND dialog) {
        ++questions;
        pressButton(dialog, kQuestionSecondButton);
    });
    EXPECT_TRUE(view->paste(false));
    EXPECT_EQ(0, questions);
    ASSERT_EQ(2, perimeter->inputProfile()->shapes.count);
    // Mirrored back from the view, the curve spans x 15 to 20 of the bevel.
    Extent edge = extentOf(perimeter);
    EXPECT_NEAR(0.0, edge.minX, 1e-6);
    EXPECT_NEAR(20.0, edge.maxX, 1e-6);
    drawingViewDocument().scrap = nullptr;
}

TEST_F(BevelViewTest, TheInsetMovesResizesAndMaximises) {
    container = std::make_unique<VividMultiSceneView>(qvRect(0, 0, 400, 300), top.get(), 7);
    drawing = std::make_unique<VividSceneViewVector>(qvRect(0, 0, 10, 10), container.get(), 8,
                                                     "|CamFront", false);
    view = std::make_unique<VividSceneViewProfile>(qvRect(0, 0, 10, 10), container.get(), 9,
                                                   "|CamFront", false);
    container->addView(drawing.get(), false);
    container->addView(view.get(), false);
    container->setLayout(5, true);
    container->show();
    drainQueue();
    qvRect before;
    view->getBounds(before);
    ASSERT_GT(before.right - before.left, 50);

    // The band along the border, and its corners.
    struct Edge {
        int x, y;
        bool hit;
        int corner;
    };
    for (const Edge& e : {Edge{2, 50, true, -1}, Edge{5, 50, true, -1}, Edge{6, 50, false, -1},
                          Edge{50, 2, true, -1}, Edge{2, 2, true, 0}, Edge{98, 3, true, 1},
                          Edge{98, 78, true, 2}, Edge{1, 79, true, 3}, Edge{50, 40, false, -1}}) {
        SCOPED_TRACE(std::to_string(e.x) + "," + std::to_string(e.y));
        int corner = 9;
        EXPECT_EQ(e.hit, nearInsetEdge(qvPoint(e.x, e.y), 100, 80, 5, &corner));
        EXPECT_EQ(e.corner, corner);
    }

    // Pressing on the left edge and dragging moves the whole inset, with
    // the move cursor.
    const HCURSOR moveCursor = LoadCursorA(moduleHandle(), MAKEINTRESOURCEA(362));
    const HCURSOR resizeCursor = LoadCursorA(moduleHandle(), MAKEINTRESOURCEA(766));
    ASSERT_NE(nullptr, moveCursor);
    ASSERT_NE(nullptr, resizeCursor);
    const double left = view->insetLeft(), right = view->insetRight();
    HWND hwnd = view->getHwnd();
    mouseTo(hwnd, 2, 40);
    mouseDown();
    EXPECT_TRUE(view->insetDragActive);
    mouseTo(hwnd, 2 - 40, 40 - 30);
    EXPECT_EQ(moveCursor, GetCursor());
    mouseUp();
    EXPECT_FALSE(view->insetDragActive);
    EXPECT_NEAR(left - 40.0 / 400.0, view->insetLeft(), 0.006);
    EXPECT_NEAR(right - 40.0 / 400.0, view->insetRight(), 0.006);
    qvRect moved;
    view->getBounds(moved);
    EXPECT_EQ(before.right - before.left, moved.right - moved.left);
    EXPECT_EQ(before.left - 40, moved.left);
    EXPECT_EQ(before.top - 30, moved.top);

    // The bottom-right corner square resizes it: that corner alone follows.
    const int w = moved.right - moved.left, h = moved.bottom - moved.top;
    mouseTo(hwnd, w - 2, h - 2);
    mouseDown();
    mouseTo(hwnd, w - 2 + 30, h - 2 + 20);
    EXPECT_EQ(resizeCursor, GetCursor());
    mouseUp();
    qvRect resized;
    view->getBounds(resized);
    EXPECT_EQ(moved.left, resized.left);
    EXPECT_EQ(moved.top, resized.top);
    EXPECT_NEAR(moved.right + 30, resized.right, 1);
    EXPECT_NEAR(moved.bottom + 20, resized.bottom, 1);

    // Key code 96 maximises, and again restores the exact edges.
    const double edges[4] = {view->insetLeft(), view->insetRight(), view->insetTop(),
                             view->insetBottom()};
    takeFocus(view.get());
    SetFocus(hwnd);
    typeText("`");
    EXPECT_TRUE(view->insetMaximised);
    EXPECT_EQ(0.0, view->insetLeft());
    EXPECT_EQ(1.0, view->insetBottom());
    EXPECT_EQ(edges[0], view->insetLeftEdge());
    typeText("`");
    EXPECT_FALSE(view->insetMaximised);
    EXPECT_EQ(edges[0], view->insetLeft());
    EXPECT_EQ(edges[1], view->insetRight());
    EXPECT_EQ(edges[2], view->insetTop());
    EXPECT_EQ(edges[3], view->insetBottom());
}

// The perimeter bevel split in two halves, parts 0 and 1, on two selected
// objects of two styles; docks 0 and 1 hold other materials.
class SplitDropTest : public BevelViewTest {
protected:
    void SetUp() override {
        BevelViewTest::SetUp();
        for (ObjectXStyle* s : {style, other()}) {
            s->extendPerimeterProperties();
            GrowArray<MaterialInterval> halves(0, 2);
            halves.append(MaterialInterval{0.0, 0.5, 0});
            halves.append(MaterialInterval{0.5, 1.0, 1});
            s->setPerimeterInterval(0, halves);
            s->partMaterialStack(5, true);  // six parts
        }
        gold = new MaterialX(&scene(), "Gold");
        goldStyle = std::make_unique<VividMaterialStyle>(&scene(), gold, 0);
        for (const char* name : {"Red", "Blue"})
            held.push_back(
                std::make_unique<VividMaterialStyle>(&scene(), new MaterialX(&scene(), name), 0));
        link.docks[0] = held[0].get();
        link.docks[1] = held[1].get();
        link.objects = objects.get();
        installPanelLink(&link);
        splits.objects = objects.get();
        objects->setUi(&splits);
        objects->refreshSelection(true);
        top->setClientSize(420, 260);
        makeView();
        view->findCamera()->setOrthoWidth(150.0);  // two pixels a unit
        tile = std::make_unique<VividSwatchControl>(qvRect(330, 40, 390, 100), top.get(), 11200,
                                                    kSwatchMaterial, true, false, true, true);
        tile->setStyle(goldStyle.get(), false);
        tile->show();
        drainQueue();
    }
    void TearDown() override {
        tile.reset();
        view.reset();
        goldStyle.reset();
        held.clear();
        objects->setUi(nullptr);
        installPanelLink(nullptr);
        BevelViewTest::TearDown();
    }
    ObjectXStyle* other() {
        if (otherStyle == nullptr) {
            otherStyle = new ObjectXStyle(&scene(), "OtherStyle", 15u);
            otherStyle->setPerimeterProfileByName("Edge");
            otherStyle->setTrackProfile(false);
            otherStyle->setHoleProfileByName("HoleEdge");
            auto* face = new ProfileI(&scene(), "Face2");
            face->setInputProfile(rectangle(0, 0, 50, 50));
            auto* second = new ObjectX(&scene(), "Drawn2");
            second->setFaceByName("Face2");
            second->setStyleByName("OtherStyle");
            scene().toggleSelection(second, 0);
        }
        return otherStyle;
    }
    // Presses the tile and drags it into the view to the point, by real
    // mouse moves. Each press is elsewhere on the tile, so that two are no
    // double click.
    void dragTileTo(const qvPoint& at) {
        const int x = 12 + 20 * presses++;
        mouseTo(tile->getHwnd(), x, 30);
        mouseDown();
        mouseTo(tile->getHwnd(), x - 6, 34);
        mouseTo(view->getHwnd(), at.x + 6, at.y + 6);
        mouseTo(view->getHwnd(), at.x, at.y);
    }
    qvPoint handlePixel(int interval) {
        Vector3D handle;
        EXPECT_TRUE(view->intervalHandleAt(0, 0, interval, &handle));
        return view->sceneToView(handle, nullptr);
    }
    int part(ObjectXStyle* s, int interval) {
        return s->perimeterProperty(0)->intervals[interval].part;
    }

    DocksLink link;
    StyleSplits splits;
    MaterialX* gold = nullptr;
    std::unique_ptr<VividMaterialStyle> goldStyle;
    std::vector<std::unique_ptr<VividMaterialStyle>> held;
    std::unique_ptr<VividSwatchControl> tile;
    ObjectXStyle* otherStyle = nullptr;
    int presses = 0;
};

TEST_F(SplitDropTest, AMaterialDroppedOnAnIntervalGivesTheSelectionThatSplit) {
    // Gold is in no dock: the first empty one (2) takes it, and the
    // interval under the drop becomes split 2 on both selected styles.
    dragTileTo(handlePixel(1));
    EXPECT_EQ(1, view->splitDropState);
    EXPECT_EQ(2, view->splitDropIndex);
    EXPECT_EQ(goldStyle.get(), link.docks[2]);
    mouseUp();
    EXPECT_EQ(0, view->splitDropState);
    EXPECT_EQ(goldStyle.get(), link.docks[2]) << "a drop keeps the dock";
    for (ObjectXStyle* s : {style, otherStyle}) {
        SCOPED_TRACE(s->name());
        EXPECT_EQ(0, part(s, 0));
        EXPECT_EQ(2, part(s, 1));
    }
    // Gold is in dock 2 now: dropped on the other half, that split again.
    dragTileTo(handlePixel(0));
    EXPECT_EQ(2, view->splitDropIndex);
    EXPECT_EQ(-1, view->borrowedDock);
    mouseUp();
    EXPECT_EQ(2, part(style, 0));
    EXPECT_EQ(2, part(otherStyle, 0));
}

TEST_F(SplitDropTest, LeavingTheBevelEmptiesTheBorrowedDock) {
    dragTileTo(handlePixel(1));
    EXPECT_EQ(2, view->borrowedDock);
    EXPECT_EQ(goldStyle.get(), link.docks[2]);
    // Back out over the tile and released there: no drop.
    mouseTo(tile->getHwnd(), 30, 30);
    EXPECT_EQ(0, view->splitDropState);
    EXPECT_EQ(-1, view->borrowedDock);
    EXPECT_EQ(nullptr, link.docks[2]);
    mouseUp();
    EXPECT_EQ(1, part(style, 1));
    EXPECT_EQ(held[0].get(), link.docks[0]);
    EXPECT_EQ(held[1].get(), link.docks[1]);
}

// The Object Drawing panel's views as OpenGL draws them: the drawn object
// in the drawing view and, inset at its lower right, the bevel view with the
// mirrored perimeter bevel left and the hole bevel right, each with its
// material splits; kept as artefacts/bevel_view.bmp.
TEST_F(BevelViewTest, TheInsetShowsBothBevels) {
    // Splits: the perimeter in halves of red and green, the hole in thirds
    // of green, red and green.
    const ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f), green(0.0f, 0.8f, 0.0f, 1.0f);
    for (auto [name, colour] : {std::pair<const char*, ColorRGBA>{"Red", red}, {"Green", green}})
        (new MaterialX(&scene(), name))->setBaseColor(colour);
    style->setPartMaterial(0, "Red", true);
    style->setPartMaterial(1, "Green", true);
    style->extendPerimeterProperties();
    style->extendHoleProperties();
    GrowArray<MaterialInterval> halves(0, 2), thirds(0, 3);
    halves.append(MaterialInterval{0.0, 0.5, 0});
    halves.append(MaterialInterval{0.5, 1.0, 1});
    thirds.append(MaterialInterval{0.0, 0.3, 1});
    thirds.append(MaterialInterval{0.3, 0.6, 0});
    thirds.append(MaterialInterval{0.6, 1.0, 1});
    style->setPerimeterInterval(0, halves);
    style->setHoleInterval(0, thirds);
    initGLExtensions();
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    top->setClientSize(620, 460);
    container = std::make_unique<VividMultiSceneView>(qvRect(10, 10, 610, 450), top.get(), 7);
    drawing = std::make_unique<VividSceneViewVector>(qvRect(0, 0, 10, 10), container.get(), 8,
                                                     "|CamFront", true);
    view = std::make_unique<VividSceneViewProfile>(qvRect(0, 0, 10, 10), container.get(), 9,
                                                   "|CamFront", true);
    container->addView(drawing.get(), false);
    container->addView(view.get(), false);
    view->setInsetLeft(0.5);
    view->setInsetTop(0.45);
    container->setLayout(5, true);
    container->show();
    GrowArray<NameHandle> shown(0, 1);
    shown.append(NameHandle(&scene().nameTable(), "Drawn"));
    drawing->setViewMembers(shown, true);
    view->setViewMembers(shown, false);
    ASSERT_TRUE(view->showsHoleBevel());
    for (VividSceneView* v :
         {static_cast<VividSceneView*>(drawing.get()), static_cast<VividSceneView*>(view.get())}) {
        const int paints = v->paintCount();
        v->invalidate();
        ASSERT_TRUE(runUntil([&] { return v->paintCount() > paints; }));
    }
    paintAndCapture();
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "bevel_view.bmp"));
    // Lines of the perimeter bevel left of the inset's middle and of the
    // hole bevel right of it: pixels unlike the inset's background.
    qvRect inset;
    view->getBounds(inset);
    POINT origin = originInCapture(top->getHwnd(), view->getHwnd());
    const COLORREF background = pixelOf(*shot, origin.x + 8, origin.y + 8);
    auto marked = [&](int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 8; y < inset.bottom - inset.top - 8; ++y)
                if (pixelOf(*shot, origin.x + x, origin.y + y) != background) ++n;
        return n;
    };
    const int half = (inset.right - inset.left) / 2;
    EXPECT_GT(marked(8, half - 2), 20);
    EXPECT_GT(marked(half + 2, inset.right - inset.left - 8), 20);
    // Both splits' colours on both bevels.
    auto coloured = [&](int from, int to, COLORREF want) {
        int n = 0;
        for (int x = from; x < to; ++x)
            for (int y = 8; y < inset.bottom - inset.top - 8; ++y) {
                const COLORREF c = pixelOf(*shot, origin.x + x, origin.y + y);
                if (std::abs(GetRValue(c) - GetRValue(want)) < 40 &&
                    std::abs(GetGValue(c) - GetGValue(want)) < 40 &&
                    std::abs(GetBValue(c) - GetBValue(want)) < 40)
                    ++n;
            }
        return n;
    };
    for (COLORREF want : {RGB(255, 0, 0), RGB(0, 204, 0)}) {
        EXPECT_GT(coloured(8, half - 2, want), 10) << std::hex << want;
        EXPECT_GT(coloured(half + 2, inset.right - inset.left - 8, want), 10) << std::hex << want;
    }
    view.reset();
    drawing.reset();
    container.reset();
    installMediaCache(nullptr);
}

}  // namespace
