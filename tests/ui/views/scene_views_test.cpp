// The scene views and their container as windows on the test display: the
// settings a view writes for its camera and colour scheme, its display list,
// the container's layouts, and divider and view drags by real mouse input.
// Pictures of the four-view arrangement are kept as artefacts.

// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "materials/image_map.h"
#include "scene_views_fixture.h"
#include "ui/views/tool_shelf.h"

namespace {

TEST_F(SceneViewsTest, TheDefaultCameraShowsTheDocumentFrameAndOthersTheClientSize) {
    VividSceneView* view = addView("dflt_cam", false);
    view->setBounds(qvRect(10, 10, 310, 210));
    EXPECT_EQ(640.0, view->settings().outputWidth);
    EXPECT_EQ(480.0, view->settings().outputHeight);
    EXPECT_NEAR(1.2, view->settings().pixelAspect, 1e-12);
    EXPECT_EQ(300.0, view->settings().width);
    view->selectCamera(8);
    EXPECT_EQ("|CamTop", view->cameraName());
    EXPECT_EQ(300.0, view->settings().outputWidth);
    EXPECT_EQ(200.0, view->settings().outputHeight);
    EXPECT_EQ(1.0, view->settings().pixelAspect);
    // The top camera takes the view's aspect and is the interactor's.
    ASSERT_NE(nullptr, view->findCamera());
    EXPECT_NEAR(1.5, view->findCamera()->aspect(), 1e-12);
    EXPECT_EQ(view->findCamera(), view->interactor()->camera());
}

TEST_F(SceneViewsTest, ColourSchemesWriteTheirColours) {
    VividSceneView* view = addView("dflt_cam", false);
    struct Case {
        int code;
        float background, grid, axis, k23;
    } cases[] = {{0, 0.63f, 0.73f, 0.83f, 0.14f},
                 {1, 0.63f, 0.73f, 0.83f, 0.14f},
                 {2, 0.93f, 0.77f, 0.65f, 0.38f},
                 {3, 0.1f, 0.28f, 0.36f, 0.678f},
                 {7, 0.63f, 0.73f, 0.83f, 0.14f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->setColorScheme(c.code);
        const RenderSettings& s = view->settings();
        EXPECT_EQ(c.code, view->colorScheme());
        EXPECT_FLOAT_EQ(c.background, s.backgroundColor.g);
        EXPECT_FLOAT_EQ(1.0f, s.backgroundColor.a);
        EXPECT_FLOAT_EQ(c.grid, s.schemeColors[15].r);
        EXPECT_FLOAT_EQ(c.axis, s.schemeColors[16].b);
        EXPECT_FLOAT_EQ(c.k23, s.schemeColors[23].g);
        // The scene pass draws the grid and axes in the scheme's colours.
        EXPECT_FLOAT_EQ(c.grid, s.groundGridColor.r);
        EXPECT_FLOAT_EQ(c.axis, s.orthoAxisColor.r);
    }
}

TEST_F(SceneViewsTest, AMissingCameraIsNamedKeptAndNotUsed) {
    VividSceneView* view = addView("dflt_cam", false);
    Camera* before = view->interactor()->camera();
    ASSERT_NE(nullptr, before);
    std::string said;
    DialogHook hook([&](HWND dialog) {
        said = dialogTexts(dialog);
        pressButton(dialog, IDOK);
    });
    view->setCamera(&scene(), "No Such Camera");
    EXPECT_EQ("Missing Camera: No Such Camera", said);
    EXPECT_EQ("No Such Camera", view->cameraName());
    EXPECT_EQ(before, view->interactor()->camera());
}

TEST_F(SceneViewsTest, ViewPixelsMapToTheSceneOnlyThroughOrthographicCameras) {
    VividSceneView* view = addView("|CamTop", false);
    view->setBounds(qvRect(0, 0, 400, 200));
    Camera* camera = view->findCamera();
    ASSERT_NE(nullptr, camera);
    camera->setOrthoWidth(200.0);
    camera->transform();
    const Vector3D c = camera->worldMatrix().getTranslation();
    double scale = -1.0;
    // Half a unit a pixel; the centre pixel shows the camera's x and y.
    Vector3D p = view->viewToScene(qvPoint(200, 100), &scale);
    EXPECT_NEAR(0.5, scale, 1e-12);
    EXPECT_NEAR(c.x, p.x, 1e-9);
    EXPECT_NEAR(c.y, p.y, 1e-9);
    p = view->viewToScene(qvPoint(0, 0), nullptr);
    EXPECT_NEAR(c.x - 100.0, p.x, 1e-9);
    EXPECT_NEAR(c.y + 50.0, p.y, 1e-9);
    qvPoint back = view->sceneToView(Vector3D(c.x + 10.0, c.y - 5.0, 0.0), nullptr);
    EXPECT_EQ(220, back.x);
    EXPECT_EQ(110, back.y);
    // A perspective camera gives the origin and leaves the scale alone.
    view->selectCamera(2);
    scale = -1.0;
    p = view->viewToScene(qvPoint(10, 10), &scale);
    EXPECT_EQ(-1.0, scale);
    EXPECT_EQ(0.0, p.x);
    EXPECT_EQ(0.0, p.y);
}

TEST_F(SceneViewsTest, ARenderTestWithoutHighQualityOpenGLIsRefusedOncePerRun) {
    VividSceneView* view = addView("dflt_cam", true);
    view->setBounds(qvRect(0, 0, 120, 90));
    GLGlobalState& gl = glGlobals();
    const bool pbuffers = gl.pbuffersUsable, framebuffers = gl.fboSupported;
    gl.pbuffersUsable = gl.fboSupported = false;
    renderTestWarned() = false;
    view->setRenderTest(true, false);
    int alerts = 0;
    std::string said;
    for (int paint = 0; paint < 2; ++paint) {
        DialogHook hook([&](HWND dialog) {
            ++alerts;
            said = dialogTexts(dialog);
            pressButton(dialog, IDOK);
        });
        const int paints = view->paintCount();
        view->invalidate();
        EXPECT_TRUE(runUntil([&] { return view->paintCount() > paints; }));
    }
    gl.pbuffersUsable = pbuffers;
    gl.fboSupported = framebuffers;
    EXPECT_EQ(1, alerts);
    EXPECT_NE(std::string::npos,
              said.find("OpenGL rendering is not available with your system.\r\rDraft "
                        "rendering will be used instead."));
}

TEST_F(SceneViewsTest, FramingTheCharactersOfOneTextIsASingleObjectFrame) {
    VividSceneView* view = addView("dflt_cam", false);
    std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
    TextAttr style;
    style.Size = 72;
    std::vector<ObjectX*> characters;
    buildText(scene(), *font, "Ab", style, "defaultObjXStyle", &characters, "Ab");
    ASSERT_EQ(2u, characters.size());
    GrowArray<NameHandle> members;
    for (ObjectX* c : characters) members.append(NameHandle(&scene().nameTable(), c->name()));
    view->setViewMembers(members, false);
    view->frameMembers(false, false, true);
    EXPECT_TRUE(view->settings().singleObjectFrame);
    createCubePrimitive(&scene(), "Other", 2, 2, 2);
    members.append(NameHandle(&scene().nameTable(), "Other"));
    view->setViewMembers(members, false);
    view->frameMembers(false, false, true);
    EXPECT_FALSE(view->settings().singleObjectFrame);
}

TEST_F(SceneViewsTest, ABackgroundImageIsKeptAsTheCamerasImageMap) {
    VividSceneView* view = addView("|CamAlt1", false);
    view->setBackgroundImage("/pictures/sky.png", nullptr, true);
    auto* map = dynamic_cast<ImageMap*>(scene().findImageMap("|CamAlt1_BKGDIMG"));
    ASSERT_NE(nullptr, map);
    EXPECT_STREQ("/pictures/sky.png", view->backgroundImagePath());
    EXPECT_STREQ("|CamAlt1_BKGDIMG", view->settings().backgroundImageMap.name());
    EXPECT_TRUE(view->settings().showBackgroundImage);
    EXPECT_TRUE(scenes->renderer()->useBackgroundMedia);
    EXPECT_EQ(map, scenes->renderer()->backgroundMedia());
    // The same path again keeps the map.
    view->setBackgroundImage("/pictures/sky.png", nullptr, false);
    EXPECT_EQ(map, scene().findImageMap("|CamAlt1_BKGDIMG"));
    EXPECT_FALSE(view->settings().showBackgroundImage);
    // Another path replaces it.
    view->setBackgroundImage("/pictures/sea.png", nullptr, true);
    EXPECT_STREQ("/pictures/sea.png", view->backgroundImagePath());
    // An empty path drops the view's reference; the map stays in the scene.
    view->setBackgroundImage("", nullptr, true);
    EXPECT_STREQ("", view->settings().backgroundImageMap.name());
    EXPECT_EQ(nullptr, scenes->renderer()->backgroundMedia());
    EXPECT_NE(nullptr, scene().findImageMap("|CamAlt1_BKGDIMG"));
    EXPECT_STREQ("/pictures/sea.png", view->backgroundImagePath());
}

TEST(SceneViewAngles, AngleOfVectorTurnsClockwiseFromUp) {
    const qvRect rect(0, 0, 100, 60);
    struct Case {
        qvPoint point;
        double degrees;
    } cases[] = {{{50, 0}, 0.0},    {{90, 30}, 90.0},   {{50, 59}, 180.0},
                 {{10, 30}, 270.0}, {{100, 80}, 135.0}, {{50, 30}, 90.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(c.degrees, angleOfVector(c.point, rect), 1e-4);
    }
}

// The Object List's rows as the display list reads them.
GrowArray<SceneMember*>* layerRows = nullptr;
bool collectRows(GrowArray<SceneMember*>& rows) {
    if (!layerRows) return false;
    rows.assign(*layerRows);
    return true;
}

TEST_F(SceneViewsTest, TheDisplayListFollowsSoloGhostHiddenAndLockedRows) {
    VividSceneView* view = addView("dflt_cam", false);
    ObjectP* objects[4];
    GrowArray<SceneMember*> rows;
    for (int i = 0; i < 4; ++i) {
        objects[i] = createCubePrimitive(&scene(), ("Row" + std::to_string(i)).c_str(), 2, 2, 2);
        rows.append(objects[i]);
    }
    sceneViewDocument().collectLayerRows = collectRows;
    layerRows = &rows;
    auto names = [](const GrowArray<NameHandle>& list) {
        std::string out;
        for (const NameHandle& h : list) out += std::string(h.name()) + " ";
        return out;
    };
    struct Case {
        const char* what;
        bool soloFirst, ghostSecond, hideThird, lockFourth, drawHidden;
        const char* drawn;
        const char* ghosted;
        bool fourthDisplayed;
    } cases[] = {
        {"plain", false, false, false, false, false, "Row0 Row1 Row2 Row3 ", "", true},
        {"one solo", true, false, false, false, false, "Row0 ", "", false},
        {"solo and solo-ghost", true, true, false, false, false, "Row0 Row1 ", "Row2 Row3 ", true},
        {"hidden", false, false, true, false, false, "Row0 Row1 Row3 ", "", true},
        {"hidden drawn", false, false, true, false, true, "Row0 Row1 Row2 Row3 ", "", true},
        {"locked", false, false, false, true, false, "Row0 Row1 Row2 Row3 ", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objects[0]->setSolo(c.soloFirst);
        objects[1]->setSoloGhost(c.ghostSecond);
        objects[2]->setVisible(!c.hideThird);
        objects[3]->setLocked(c.lockFourth);
        view->setDrawHidden(c.drawHidden);
        view->rebuildDisplayList();
        EXPECT_EQ(c.drawn, names(view->settings().memberList));
        EXPECT_EQ(c.ghosted, names(view->settings().secondMemberList));
        EXPECT_EQ(c.fourthDisplayed, view->isDisplayed(objects[3]));
        // A locked row is drawn but cannot be picked.
        ASSERT_EQ(view->settings().memberList.count, view->settings().memberFlags.count);
    }
    objects[3]->setLocked(false);
    // Without layer rows the draw list is the view's members.
    layerRows = nullptr;
    GrowArray<NameHandle> members;
    members.append(NameHandle(&scene().nameTable(), "Row2"));
    view->setViewMembers(members, false);
    EXPECT_EQ("Row2 ", names(view->settings().memberList));
    EXPECT_TRUE(view->isDisplayed(objects[2]));
    EXPECT_FALSE(view->isDisplayed(objects[1]));
}

// --- The container ----------------------------------------------------------

class ContainerTest : public SceneViewsTest {
protected:
    // strips: each view gets its menu strip.
    void makeContainer(int viewCount, bool withOpenGL, bool strips = false) {
        views = std::make_unique<VividMultiSceneView>(qvRect(0, 0, 400, 300), top.get(), 20);
        const char* cameras[4] = {"dflt_cam", "|CamAlt1", "|CamTop", "|CamFront"};
        for (int i = 0; i < viewCount; ++i) {
            auto* view = new VividSceneView(qvRect(0, 0, 100, 100), views.get(), 8 + i, cameras[i],
                                            false, withOpenGL);
            views->addView(view, strips);
            owned.emplace_back(view);
        }
        views->show();
    }
    qvRect boundsOf(int i) {
        qvRect r;
        views->views()[i]->getBounds(r);
        return r;
    }
};

TEST_F(ContainerTest, LayoutsNeedTheirViewsAndSplitsStayInRange) {
    makeContainer(3, false);
    views->setLayout(3, true);
    views->setLayout(4, true);
    EXPECT_EQ(3, views->layoutCode());
    views->setLayout(1, true);
    EXPECT_EQ(1, views->layoutCode());
    views->setHorizontalSplit(1.7);
    views->setVerticalSplit(-0.2);
    EXPECT_EQ(1.0, views->horizontalSplit());
    EXPECT_EQ(0.0, views->verticalSplit());
    // Two stacked views with the divider at the top: the first has no
    // height, the second starts below the 7-pixel divider.
    views->setLayout(2, true);
    EXPECT_EQ(0, boundsOf(0).getHeight());
    EXPECT_EQ(7, boundsOf(1).top);
    EXPECT_EQ(300, boundsOf(1).bottom);
    EXPECT_TRUE(views->views()[2]->isHidden());
    // The inset layout: the second view at its own fractions of the first.
    views->setLayout(5, true);
    EXPECT_EQ(qvRect(0, 0, 400, 300), boundsOf(0));
    EXPECT_EQ(qvRect(260, 195, 400, 300), boundsOf(1));
}

TEST_F(ContainerTest, ViewsTakeTheDocumentsSettingsAndBackground) {
    makeContainer(2, false);
    VividSceneRenderer* document = scenes->renderer();
    const float colour[4] = {0.2f, 0.3f, 0.4f, 1.0f};
    std::copy(colour, colour + 4, document->backgroundColor);
    document->actionSafe = true;
    document->twelveFieldGrid = true;
    document->glRenderMode = 1;
    document->useBackgroundMedia = true;
    auto* map = new ImageMap(&scene(), "defaultBGImageMap");
    map->setImageFile("/pictures/backdrop.png");
    views->syncViewsToDocument();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        VividSceneView* v = views->views()[i];
        const RenderSettings& s = v->settings();
        EXPECT_FLOAT_EQ(0.3f, s.backgroundColor.g);
        EXPECT_FLOAT_EQ(0.4f, s.backgroundColor.b);
        EXPECT_TRUE(s.showActionSafe);
        EXPECT_TRUE(s.showTwelfthsGrid);
        EXPECT_FALSE(s.showTitleSafe);
        EXPECT_EQ(1, s.shadingMode);
        EXPECT_STREQ("/pictures/backdrop.png", v->backgroundImagePath());
        EXPECT_TRUE(s.showBackgroundImage);
    }
    EXPECT_NE(nullptr, scene().findImageMap("|CamAlt1_BKGDIMG"));
}

TEST_F(ContainerTest, DividersFollowTheMouseSnapToTheMiddleAndResetOnADoubleClick) {
    makeContainer(4, false);
    views->setLayout(3, true);
    drainQueue();
    HWND hwnd = views->getHwnd();
    // The vertical divider stands at x = 200: drag it to 100 (away from the
    // height of the unused horizontal divider, which a press would take).
    mouseTo(hwnd, 201, 50);
    mouseDown();
    EXPECT_EQ(1, views->dividerHit());
    mouseTo(hwnd, 101, 50);
    mouseUp();
    EXPECT_NEAR(0.25, views->horizontalSplit(), 1e-9);
    EXPECT_EQ(97, boundsOf(0).right);
    // Back to within 0.01 of the middle: exactly 0.5.
    mouseTo(hwnd, 101, 50);
    mouseDown();
    mouseTo(hwnd, 203, 50);
    mouseUp();
    EXPECT_EQ(0.5, views->horizontalSplit());
    // In four views a press on the crossing moves both dividers.
    views->setLayout(4, true);
    mouseTo(hwnd, 200, 150);
    mouseDown();
    EXPECT_EQ(3, views->dividerHit());
    mouseTo(hwnd, 300, 75);
    mouseUp();
    EXPECT_NEAR(0.75, views->horizontalSplit(), 1e-9);
    EXPECT_NEAR(0.25, views->verticalSplit(), 1e-9);
    // A double click on the container (a divider; the views cover the rest)
    // resets both.
    mouseTo(hwnd, 300, 200);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    ASSERT_TRUE(runUntil([&] { return views->horizontalSplit() == 0.5; }));
    EXPECT_EQ(0.5, views->verticalSplit());
}

// Four views of bevelled text, drawn by OpenGL; a tumble drag in the
// first view turns its camera. The picture is kept as
// artefacts/scene_views_four.bmp.
TEST_F(ContainerTest, FourViewsDrawBevelledTextAndATumbleDragTurnsTheCamera) {
    initGLExtensions();
    GLTextureCachePlatform platform;
    TextureCache cache(platform);
    installMediaCache(&cache);
    render_fixtures::addRoundBevelStyle(scene());
    quorvane::Font font(false, kFontTrueType, "DejaVu Sans", render_fixtures::kBoldFontFile,
                        nullptr);
    for (int i = 0; i < 3; ++i)
        render_fixtures::addGlyph(scene(), font, "Sol"[i], i, 60)
            ->transform()
            .setTranslate(Vector3D(-90 + 55 * i, -20, 0));
    // The 3D Preview's arrangement: the tool shelf above four views with
    // their strips.
    top->setClientSize(820, 700);
    VividToolShelf shelf(qvRect(5, 5, 815, 77), top.get(), 30, false, false, false);
    for (int kind : {0, 3, 1}) shelf.addToolButton(kind);
    shelf.addSpace(10);
    for (int kind : {4, 5, 6, 8, 11}) shelf.addToolButton(kind);
    shelf.addSpace(10);
    for (int kind : {13, 9}) shelf.addToolButton(kind);
    shelf.addSpace(10);
    shelf.addToolButton(kShelfShading);
    shelf.addSpace(10);
    shelf.addToolButton(kShelfBackgroundAlt);
    shelf.addSpace(10);
    shelf.addToolButton(kShelfLineColor);
    shelf.show();
    shelf.selectMode(0);
    shelf.selectTool(4, -1, true);
    makeContainer(4, true, true);
    views->setBounds(qvRect(10, 80, 810, 680));
    views->setLayout(4, true);
    // Each strip names its view's camera, as the panel sets them up.
    const int codes[4] = {1, 2, 8, 4};
    for (int i = 0; i < 4; ++i) {
        VividSceneView* v = views->views()[i];
        v->setToolShelf(&shelf);
        shelf.attachView(v);
        v->selectCamera(codes[i]);
    }
    // The views show the glyphs, as the 3D Preview panel hands them over.
    GrowArray<NameHandle> glyphs;
    for (const char* name : {"Glyph0", "Glyph1", "Glyph2"})
        glyphs.append(NameHandle(&scene().nameTable(), name));
    for (VividSceneView* v : views->views()) {
        v->setViewMembers(glyphs, false);
        v->invalidate();
    }
    ASSERT_TRUE(runUntil([&] {
        for (VividSceneView* v : views->views())
            if (v->paintCount() == 0) return false;
        return true;
    }));
    paintAndCapture();
    // The screen as the display shows it: the views' OpenGL pictures live in
    // windows of their own there.
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "scene_views_four.bmp"));

    // A tumble drag across the first view by the real mouse.
    VividSceneView* first = views->views()[0];
    Camera* camera = first->findCamera();
    ASSERT_NE(nullptr, camera);
    const double before = camera->tumbleLeftRight();
    const int paints = first->paintCount();
    first->interactor()->setNavigationTool(kToolTumbleDrag);
    HWND hwnd = first->getHwnd();
    mouseTo(hwnd, 100, 100);
    mouseDown();
    for (int x = 110; x <= 200; x += 10) mouseTo(hwnd, x, 100);
    mouseUp();
    ASSERT_TRUE(runUntil([&] { return first->paintCount() > paints; }));
    EXPECT_NE(before, camera->tumbleLeftRight());
    owned.clear();
    installMediaCache(nullptr);
}

}  // namespace
