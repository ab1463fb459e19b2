/*
 * Tests for the frame manager, which keeps the workspace panels, the frames that hold them as
 * tabs, the set-up window's place and the stored layouts and workspaces. The fixture installs the
 * application's document interface, lets AppTest build the application, builds the panels if none
 * exist and lays out the default single frame, so each test starts from "[0* 1 4 5 6 7 8 9 10 11
 * 12 14 15]". Tests then drive the manager through its slot table, panel menu, manager block,
 * workspace files, project save and open, and real mouse and key input. The live frame tree is
 * turned into strings by describeFrames and describeFramePlaces and compared with expected text.
 * Layouts built here with new are handed to applyLayout or appendUserTree and are never deleted by
 * the tests.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/menu_commands.h"
#include "app_fixture.h"
#include "core/mem_cmd_io.h"
#include "core/memory_block.h"
#include "core/path_name.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "render/scene/camera.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/memory_stream.h"
#include "toolkit/button.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/frame/frame_tree_visits.h"
#include "toolkit/panel.h"
#include "toolkit/screen_capture.h"
#include "toolkit/timeline.h"
#include "toolkit/toolkit_fixture.h"
#include "ui/animation/anim_timeline_panel.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/panel_link.h"
#include "ui/controls/swatch_control.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/light_panel.h"
#include "ui/panels/lighting_style_panel.h"
#include "ui/panels/lighting_viewer.h"
#include "ui/panels/material_panel.h"
#include "ui/panels/object_list_panel.h"
#include "ui/panels/preview_panel.h"
#include "ui/panels/style_bin_panel.h"
#include "ui/views/drag_rotator.h"

namespace {

// A missing or unreadable file gives an empty string, because the failed stream's iterator already
// equals the end iterator, so callers compare contents rather than checking for failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream truncates the file and is closed at the end of the statement, so the file
// is complete before the next line reads or loads it; binary mode keeps "\n" as written.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts overlapping matches because each search resumes one character past the last hit: "aaa"
// holds "aa" twice. Most callers count whole lines such as "begin qvFrameTree\n", where overlaps
// cannot occur.
int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A stored leaf showing the panels.
std::unique_ptr<qvFrameTreeNode> leaf(std::initializer_list<int> panels, int selected,
                                      const qvRect& rect) {
    // selected indexes the node's own panel list, not a slot: leaf({5, 6}, 1, ...) puts slot 6 in
    // front.
    auto node = std::make_unique<qvFrameTreeNode>();
    node->rect = rect;
    for (int panel : panels) node->panels.append(panel);
    node->selected = selected;
    return node;
}

// A stored layout of one leaf showing the panels.
qvFrameTree* leafLayout(std::initializer_list<int> panels, int selected) {
    // The rectangle 4,4 to 604,404 is a 600 x 400 area, the same one twoFrameLayout divides.
    auto* tree = new qvFrameTree;
    tree->root = leaf(panels, selected, qvRect(4, 4, 604, 404));
    return tree;
}

// A stored layout of two frames side by side: Output and 3D Preview on the
// left, the Object Style Swatches and the Material Editor (in front) on the
// right.
qvFrameTree* twoFrameLayout() {
    // Each call returns a new tree, so a test can change or hand over one copy while still
    // building a fresh one for comparison.
    auto* tree = new qvFrameTree;
    tree->root = std::make_unique<qvFrameTreeNode>();
    tree->root->rect = qvRect(4, 4, 604, 404);
    tree->root->direction = kVerticalRail;
    // The split of 240 matches the first child's width, 4 to 244, and the second child starts
    // where the first ends; the "a rail moved" case below keeps these three numbers in step (300,
    // 304, 304).
    tree->root->split = 240;
    tree->root->first = leaf({0, 1}, 0, qvRect(4, 4, 244, 404));
    tree->root->second = leaf({5, 6}, 1, qvRect(244, 4, 604, 404));
    return tree;
}

// The frames of the set-up window in tree order, each as its tabs' slots
// with a star on the one in front: "[0* 1] [5 6*]".
std::string describeFrames(VividFrameManager& frames) {
    std::string text;
    // Nodes without a frame are the inner split nodes, skipped so only leaves appear; pre-order
    // puts the first child's frame before the second's, left before right in twoFrameLayout.
    visitPreOrder(frames.frameWindow()->getTree().root.get(), [&](qvFrameTreeNode* node) {
        if (!node->frame) return;
        // The first frame opens with "[" and each later one with " [", which gives the single
        // spaces in "[0* 1] [5 6*]".
        text += text.empty() ? "[" : " [";
        for (int i = 0; i < node->frame->tabCount(); ++i) {
            if (i > 0) text += " ";
            text += std::to_string(node->frame->panelAt(i)->getPanelIndex());
            if (i == node->frame->getSelected()) text += "*";
        }
        text += "]";
    });
    return text;
}

std::string workspaceFile(int kind) {
    PathName path;
    // A path that cannot be made fails the test here but still returns whatever the path holds, so
    // the remove or read that follows runs anyway.
    EXPECT_TRUE(VividFrameManager::workspacePath(kind, path));
    return path.c_str();
}

// The manager's block as written, without the stream's indentation.
std::string writtenBlock(VividFrameManager& frames) {
    // Starts at -1 so a writer that leaves result untouched fails the check below instead of
    // passing as 0.
    int result = -1;
    std::string lines = writtenLines(frames, true, result);
    EXPECT_EQ(0, result);
    return lines;
}

// Reads a block's lines (its "begin" line left out) into the manager: 0, or
// the first error.
int readBlock(VividFrameManager& frames, const std::string& text) {
    return readLinesToEnd(frames, text);
}

// Joins the text of Alert calls only, each followed by "|": no alert gives "", one alert ends in
// exactly one "|", which lets a test compare the whole sequence at once.
std::string alertsOf(const std::vector<UiHookCall>& calls) {
    std::string text;
    for (const UiHookCall& call : calls) {
        if (call.kind == UiHookKind::Alert) text += call.text + "|";
    }
    return text;
}

}  // namespace

// A manager block read before the panels are built, and where the set-up
// window's client area then stands in the MDI client.
struct PlacementCase {
    // Used as the SCOPED_TRACE label of its case.
    const char* name;
    // Lines without the closing "end VividFrameManager", which expectPlacements appends before
    // reading.
    const char* lines;
    // The window location expected after the panels are built and again after
    // setWindowLocation(nullptr).
    qvRect expected;
};

// The application's document interface joins the scene manager to the
// frame manager. Each test starts from the layout of a new program: one
// frame with every workspace panel as a tab, the Output panel in front.
class FrameManagerTest : public AppTest {
protected:
    void SetUp() override {
        // Installed before AppTest::SetUp, so whatever the base set-up does already goes through
        // the application's document interface.
        installAppDocumentUi();
        AppTest::SetUp();
        frames = app->frameManager;
        // Panels are built only when no set-up window exists, so an application that already built
        // them is not built twice.
        if (!frames->frameWindow()) frames->buildPanels(false, false);
        defaultLayout();
    }
    // Clears the interface installed in SetUp so later tests do not reach this application through
    // it.
    void TearDown() override { installDocumentUi(nullptr); }

    void defaultLayout() {
        qvRect area;
        // The frame area's client rectangle, less kWorkspaceMargin on every side, is the space the
        // default layout is made to fill.
        frames->frameWindow()->getFrameArea()->getClientRect(area);
        area.inset(kWorkspaceMargin, kWorkspaceMargin);
        frames->createCurrentLayout(area, frames->frameArea());
        // createCurrentLayout only records the layout; this call puts it on the frames, which
        // describeFrames reads.
        frames->ensureCurrentLayout();
    }

    void expectPlacements(std::initializer_list<PlacementCase> cases);

    // Points at the application's manager; the fixture does not own it.
    VividFrameManager* frames = nullptr;
};

TEST_F(FrameManagerTest, EverySlotHoldsTheTablesPanelInAHolderOfItsTitle) {
    {
        // A manager that has never built its panels answers null for every index, including -1 and
        // kPanelCount just outside the table.
        VividFrameManager fresh;
        for (int n = -1; n <= kPanelCount; ++n) EXPECT_EQ(nullptr, fresh.panel(n)) << n;
    }
    struct Case {
        int slot;
        // A null class marks a slot the manager never fills: both the panel and its holder must be
        // null.
        const char* panelClass;  // the panel's window title; null: never created
        const char* title;
        // -1 skips the size checks; 0 means the preferred size itself is 0.
        int width;  // -1: the panel's own
        int height;
        bool detached;
    };
    const Case cases[] = {
        {0, "VividOutputPanel", "Output", -1, -1, false},
        {1, "Vivid3DPanel", "3D Preview", 0, 0, false},
        // The timeline's window is titled "AnimWin".
        {2, "AnimWin", "Animation Timeline", 975, 400, true},
        {3, nullptr, nullptr, 0, 0, false},
        // The Object Controls panel takes the height of the panes it shows.
        {4, "VividObjectPanel", "Object Controls", -1, -1, false},
        {5, "VividObjectStylePanel", "Object Style Swatches", 316, 415, false},
        // The Material Editor's height follows its channel panes (below).
        {6, "VividMaterialPanel", "Material Editor", 358, -1, false},
        {7, "VividPalettePanel", "Material Docks", 302, 160, false},
        {8, "VividMaterialStylePanel", "Material Swatches", 316, 415, false},
        {9, "VividLightPanel", "Light Editor", 320, 275, false},
        {10, "VividLightStylePanel", "Light Swatches", 316, 415, false},
        {11, "VividLightingStylePanel", "Lighting Style Swatches", 316, 415, false},
        {12, "VividProfilePanel", "Material Splits", 0, 0, false},
        {13, nullptr, nullptr, 0, 0, false},
        {14, "VividObjectEditorPanel", "Object Drawing", 350, 300, false},
        {15, "VividObjectListPanel", "Object List", 300, 300, false},
        {16, "VividRenderPanel", "Batch Project Rendering", 300, 300, true},
    };
    // Each case checks the panel, its holder's title and slot, that the holder wraps that panel,
    // and whether the holder sits in a layout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        qvPanelChild* panel = frames->panel(c.slot);
        // true also finds a detached holder, as the timeline's and the render panel's are.
        qvPanel* holder = frames->panelFrame(c.slot, true);
        if (c.panelClass == nullptr) {
            EXPECT_EQ(nullptr, panel);
            EXPECT_EQ(nullptr, holder);
            continue;
        }
        ASSERT_NE(nullptr, panel);
        ASSERT_NE(nullptr, holder);
        EXPECT_STREQ(c.panelClass, panel->getTitle());
        EXPECT_STREQ(c.title, holder->getTitle());
        EXPECT_EQ(c.slot, holder->getPanelIndex());
        EXPECT_EQ(panel, holder->getPanel());
        if (c.width >= 0) {
            EXPECT_EQ(c.width, panel->getPreferredWidth());
            int height = c.height;
            // The Material Editor's preferred height is not a fixed number: it is the height its
            // channel panes lay out to plus 5, so the expected value is computed the same way.
            if (auto* editor = dynamic_cast<VividMaterialPanel*>(panel))
                height = editor->layoutPanes(false) + 5;
            EXPECT_EQ(height, panel->getPreferredHeight());
        }
        // The detached holder is found only when asked for, and no layout
        // holds it.
        EXPECT_EQ(c.detached ? nullptr : holder, frames->panelFrame(c.slot, false));
        EXPECT_EQ(!c.detached, frames->isPanelShown(c.slot));
    }
    // Slot 2's panel must also be the timeline panel type, not just a window titled "AnimWin".
    EXPECT_NE(nullptr, dynamic_cast<VividAnimTimelinePanel*>(frames->panel(2)));
    EXPECT_EQ(nullptr, frames->panel(kPanelCount));
    EXPECT_EQ(nullptr, frames->panelFrame(-1, true));
}

TEST_F(FrameManagerTest, ThePanelMenuListsThirteenPanelsAndTheFourteenthCommandDoesNothing) {
    // The menu order of the thirteen listed slots; slots 2, 3, 13 and 16 are absent, so neither
    // mapping knows them and both answer -1.
    const int slots[] = {0, 1, 15, 4, 14, 5, 6, 7, 12, 8, 9, 10, 11};
    for (int position = 0; position < 13; ++position) {
        // commandIdAt and slotOfCommandId are inverses over the listed positions: position 2 gives
        // slot 15 and slot 15 gives position 2.
        EXPECT_EQ(slots[position], VividFrameManager::commandIdAt(position)) << position;
        EXPECT_EQ(position, VividFrameManager::slotOfCommandId(slots[position])) << position;
    }
    for (int position : {-1, 13, 14}) EXPECT_EQ(-1, VividFrameManager::commandIdAt(position));
    for (int slot : {2, 3, 13, 16, 17}) EXPECT_EQ(-1, VividFrameManager::slotOfCommandId(slot));

    // The arrangement before the command past the list, which must leave it exactly as it was.
    std::string before = describeFrames(*frames);
    app->onPanelCommand(MenuCommand::TogglePanel + 13);
    EXPECT_EQ(before, describeFrames(*frames));
    // The seventh command toggles the Material Editor, which comes to the
    // front of its frame.
    app->onPanelCommand(MenuCommand::TogglePanel + 6);
    bool selected = false;
    // findPanel reports through selected whether the holder is the front tab of the frame it is
    // found in.
    EXPECT_TRUE(frames->frameWindow()->findPanel(frames->panelFrame(6, false), selected));
    EXPECT_TRUE(selected);
}

TEST_F(FrameManagerTest, TogglingAPanelBehindATabRaisesItRemovesItAndPutsItBack) {
    // The default layout starts with the Output panel, slot 0, in front.
    EXPECT_EQ("[0* 1 4 5 6 7 8 9 10 11 12 14 15]", describeFrames(*frames));
    frames->togglePanel(kPanelMaterialEditor);
    // The first toggle of a panel behind a tab brings it to the front instead of hiding it.
    EXPECT_EQ("[0 1 4 5 6* 7 8 9 10 11 12 14 15]", describeFrames(*frames));
    frames->togglePanel(kPanelMaterialEditor);
    EXPECT_FALSE(frames->isPanelShown(kPanelMaterialEditor));
    // The second toggle removes it; the tab that followed it, slot 7, comes to the front.
    EXPECT_EQ("[0 1 4 5 7* 8 9 10 11 12 14 15]", describeFrames(*frames));
    // Its stored place is the whole area: it joins the frame there, in front.
    frames->togglePanel(kPanelMaterialEditor);
    EXPECT_TRUE(frames->isPanelShown(kPanelMaterialEditor));
    // The third toggle appends it as the last tab, in front, not back in its old position.
    EXPECT_EQ("[0 1 4 5 7 8 9 10 11 12 14 15 6*]", describeFrames(*frames));
}

// Each rebuild makes every panel again, which takes seconds under Wine, so the
// cases are spread over a few tests.
void FrameManagerTest::expectPlacements(std::initializer_list<PlacementCase> cases) {
    // The expected rectangles in the placement cases are worked out for a 1280 x 1024 screen, so
    // any other display stops here instead of failing every case.
    ASSERT_EQ(1280, GetSystemMetrics(SM_CXSCREEN)) << "the harness display is 1280 x 1024";
    ASSERT_EQ(1024, GetSystemMetrics(SM_CYSCREEN));
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The block has to be read while no panels exist, since the stored place is applied when
        // they are built.
        frames->destroyPanels();
        // The end line is appended so the reader sees a whole block.
        ASSERT_EQ(0, readBlock(*frames, std::string(c.lines) + "end VividFrameManager\n"));
        frames->buildPanels(false, false);
        EXPECT_EQ(c.expected, frames->windowLocation());
        // After building, the recorded screen size is this screen's, whatever size the block gave.
        EXPECT_EQ(1280, frames->origScreenWidth);
        EXPECT_EQ(1024, frames->origScreenHeight);
        // The window's client area stands there in the MDI client.
        frames->setWindowLocation(nullptr);
        EXPECT_EQ(c.expected, frames->windowLocation());
    }
}

TEST_F(FrameManagerTest, TheWindowComesBackScaledFromTheScreenItWasRecordedOn) {
    // Left, top, width and height are each scaled and cut to whole pixels, and the right and
    // bottom edges are left plus width and top plus height: 25 x 0.8 = 20, 25 x 0.8533 = 21.3 to
    // 21, 1105 x 0.8 = 884, 824 x 0.8533 = 703.1 to 703. In the second case 1201 x 2/3 = 800.7 to
    // 800, so the right edge is 200 + 800 = 1000, not 1502 x 2/3 = 1001.
    expectPlacements({
        // Reset to 25, 25, 1105 x 824, then scaled by 0.8 and 0.8533.
        {"a width of 99 from a larger screen",
         "OrigScreenSize 1600 1200\nWindowLocation 25 25 124 500\n",
         {20, 21, 20 + 884, 21 + 703}},
        {"from a 1920 x 1080 screen: 2/3 across, 256/270 down",
         "OrigScreenSize 1920 1080\nWindowLocation 301 100 1502 641\n",
         {200, 94, 1000, 606}},
    });
}

TEST_F(FrameManagerTest, AnUnknownScreenKeepsThePlaceAndATopAboveTheAreaKeepsTheBottomEdge) {
    // A recorded size of 0 x 0 takes no scaling, so 40, 50, 640, 450 comes back unchanged; a top
    // of -30 is moved to 0 while the bottom stays at 450, so the window grows 30 shorter.
    expectPlacements({
        {"a screen size of 0 counts as this screen",
         "OrigScreenSize 0 0\nWindowLocation 40 50 640 450\n",
         {40, 50, 640, 450}},
        {"a top above the area keeps the bottom edge",
         "OrigScreenSize 1280 1024\nWindowLocation 40 -30 640 450\n",
         {40, 0, 640, 450}},
    });
}

TEST_F(FrameManagerTest, AWindowTooFarAwayAndAPanelPlaceBelowZeroAreReset) {
    // A left edge of 12000 is reset to 25, 25 and 1105 x 824, giving 1130, 849 as the far corner,
    // the same reset size the first scaling case starts from.
    expectPlacements({
        {"too far away",
         "OrigScreenSize 1280 1024\nWindowLocation 12000 50 12600 450\n",
         {25, 25, 1130, 849}},
    });

    // A place with a negative fraction gives the holder none.
    frames->destroyPanels();
    // The two spaces after the slot number are the line's written form, as in the block the
    // manager writes.
    ASSERT_EQ(0, readBlock(*frames, "PanelLocation 5  0.2 -0.1 0.8 1.0\nend VividFrameManager\n"));
    frames->buildPanels(false, false);
    // The place is read from the holder the build made for slot 5, not from the manager's stored
    // copy.
    const double* place = frames->panelFrame(5, false)->location;
    EXPECT_EQ(0, place[0]);
    EXPECT_EQ(0, place[1]);
    EXPECT_EQ(0, place[2]);
    EXPECT_EQ(0, place[3]);
}

TEST_F(FrameManagerTest, ControlsReachThePanelsAndTheTilesTheStyleManagersThroughTheApplication) {
    PanelLink& link = panelLink();
    // For every index from -1 to kPanelCount, the link knows a panel exactly when the manager made
    // one in a valid slot.
    for (int slot = -1; slot <= kPanelCount; ++slot) {
        bool made = slot >= 0 && slot < kPanelCount && frames->panel(slot) != nullptr;
        EXPECT_EQ(made, link.hasPanel(slot)) << slot;
    }
    EXPECT_TRUE(link.hasPanel(kPanelObjectControls));
    EXPECT_FALSE(link.hasPanel(kPanelForces));
    EXPECT_EQ(frames->frameWindow(), link.mainWindow());
    // The swatch bins answer for their slots; other panels have no bin.
    auto* bin = dynamic_cast<VividStyleBinPanel*>(frames->panel(kPanelMaterialSwatches));
    ASSERT_NE(nullptr, bin);
    // The link passes the bin's own visible height through; a slot without a bin, such as Output,
    // gives 0.
    EXPECT_EQ(bin->visibleHeight(), link.binVisibleHeight(kPanelMaterialSwatches));
    EXPECT_EQ(0, link.binVisibleHeight(kPanelOutput));

    const SwatchTileManagers& tiles = swatchTileManagers();
    // The swatch tiles use the same managers the application holds, compared by pointer.
    EXPECT_EQ(app->sceneManager, tiles.scenes);
    EXPECT_EQ(app->materialManager, tiles.materials);
    EXPECT_EQ(app->objectStyleManager, tiles.objectStyles);
    EXPECT_EQ(app->lightManager, tiles.lights);
    EXPECT_EQ(app->lightingStyleManager, tiles.lightingStyles);

    // The Material Editor's material, its selection and the Light Editor's
    // rotator are reached the same way.
    auto* editor = dynamic_cast<VividMaterialPanel*>(frames->panel(kPanelMaterialEditor));
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(static_cast<VividStyle*>(editor->getCurrentStyle()), link.materialEditorStyle());
    // With nothing selected in the Material Editor there is nothing to delete, so the call reports
    // false.
    EXPECT_FALSE(link.deleteMaterialSelection());  // nothing selected in the editor
    auto* lights = dynamic_cast<VividLightPanel*>(frames->panel(kPanelLightEditor));
    ASSERT_TRUE(lights && lights->viewer() && lights->viewer()->rotator());
    // The rotator's camera and the scene's "dflt_cam" are both needed to see matching take effect.
    Camera* rotatorCamera = lights->viewer()->rotator()->camera();
    Camera* viewCamera =
        dynamic_cast<Camera*>(app->sceneManager->currentScene()->findCamera("dflt_cam"));
    ASSERT_TRUE(rotatorCamera && viewCamera);
    // The timeline may have matched it already: it starts elsewhere.
    rotatorCamera->setEye(Vector3D(0, -9, 0));
    link.matchLightViewerCamera(viewCamera);
    const Vector3D after = rotatorCamera->eye();
    // The match keeps the distance of 9 from the origin but must move the eye: the second check
    // fails if it still stands at 0, -9, 0.
    EXPECT_NEAR(9.0, std::sqrt(after.x * after.x + after.y * after.y + after.z * after.z), 1e-6);
    EXPECT_GT(std::fabs(after.x) + std::fabs(after.y + 9.0) + std::fabs(after.z), 1e-9);

    // The timeline keeps the space bar's press time and takes the frame keys'
    // frame onto its ruler.
    auto* timeline = dynamic_cast<VividAnimTimelinePanel*>(frames->panel(kPanelAnimationTimeline));
    ASSERT_NE(nullptr, timeline);
    // Both a non-zero time and 0 are stored and read back, so 0 is not treated as unset.
    link.setSpacePressTime(1234);
    EXPECT_EQ(1234u, link.spacePressTime());
    link.setSpacePressTime(0);
    EXPECT_EQ(0u, link.spacePressTime());
    link.setCurrentFrame(12.0);
    ASSERT_NE(nullptr, timeline->ruler());
    // The 12.0 frame set through the link must show as frame 12 on the timeline's ruler.
    EXPECT_EQ(12, timeline->ruler()->currentFrame());
}

TEST_F(FrameManagerTest, AWorkspaceKeepsThePreviewsViewsAndOneWithoutAViewTypeLeavesThem) {
    auto* preview = dynamic_cast<Vivid3DPanel*>(frames->panel(kPanel3DPreview));
    ASSERT_NE(nullptr, preview);
    // Freeing the layouts and removing the user file leaves an empty user list, so the saved
    // workspace is at index 0.
    frames->freeLayouts();
    std::remove(workspaceFile(kUserWorkspaces).c_str());
    // A split code of 4 shows four views, each given a different camera below.
    preview->setSplit(4);
    const std::string cameras[4] = {Vivid3DPanel::cameraNameOf(3), Vivid3DPanel::cameraNameOf(5),
                                    Vivid3DPanel::cameraNameOf(2), Vivid3DPanel::cameraNameOf(9)};
    for (int view = 1; view <= 4; ++view) preview->setViewCamera(view, cameras[view - 1].c_str());
    ASSERT_EQ(0, frames->saveWorkspace("Four Views", false));
    qvFrameTree* stored = frames->userWorkspace(0);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(4, stored->viewType);
    for (int view = 0; view < 4; ++view) EXPECT_EQ(cameras[view], stored->camera[view]) << view;
    // The saved horizontal split is the preview's default of 0.5, changed to 0.25 below to prove
    // that applying reads the stored value.
    EXPECT_EQ(0.5, stored->horizSplit);

    // The preview is set to one view so that applying the workspace must restore four.
    preview->setSplit(1);
    stored->horizSplit = 0.25;
    frames->applyUserWorkspaceAt(0);
    EXPECT_EQ(4, preview->splitCode());
    EXPECT_DOUBLE_EQ(0.25, preview->horizontalSplit());
    for (int view = 1; view <= 4; ++view)
        EXPECT_EQ(cameras[view - 1], preview->viewCameraName(view)) << view;

    // The plain two-frame layout carries no views.
    preview->setSplit(2);
    // This layout has no view type set, so the preview keeps the two views it has.
    frames->applyLayout(twoFrameLayout(), true);
    EXPECT_EQ(2, preview->splitCode());
}

TEST_F(FrameManagerTest, ThePanelsGoingKeepTheMaterialEditorsMaterialForTheNextStart) {
    auto* editor = dynamic_cast<VividMaterialPanel*>(frames->panel(kPanelMaterialEditor));
    ASSERT_NE(nullptr, editor);
    MaterialX* shown = editor->editedMaterial();
    ASSERT_NE(nullptr, shown);
    const std::string name = shown->name();
    // Cleared first so the name found afterwards can only have been stored by destroyPanels.
    app->sceneManager->savedMaterialName.clear();
    frames->destroyPanels();
    EXPECT_EQ(name, app->sceneManager->savedMaterialName);
    // Rebuilt so the fixture and later steps have panels again.
    frames->buildPanels(false, false);
}

TEST_F(FrameManagerTest, TheBlockComesBackIntoAFreshManagerLineForLine) {
    frames->applyLayout(twoFrameLayout(), true);
    const double place[4] = {0.1, 0.2, 0.5, 0.75};
    frames->setPanelLocation(9, place);
    // Slot 11's record is the lighting style bin's; it is filled here and then pushed into the
    // bin.
    auto* record = static_cast<VividLightingStylePanelUIState*>(frames->uiState(11));
    ASSERT_NE(nullptr, record);
    record->binScrollPos = 3;
    // The bin keeps the position in its scroll bar, from which the record
    // is filled again before it is written.
    auto* bin = dynamic_cast<qvPanelChild*>(frames->panel(11));
    ASSERT_NE(nullptr, bin);
    bin->applyUIState(record);
    // With no stored current layout, the "Current" tree the block is checked for has to come from
    // the two frames on show.
    frames->setCurrentLayout(nullptr);
    std::string block = writtenBlock(*frames);

    // The lines in their order.
    std::vector<std::string> order = {"begin VividFrameManager\nOrigScreenSize ",
                                      "\nWindowLocation "};
    for (int n = 0; n < kPanelCount; ++n) {
        // One place line per slot from 0 up to kPanelCount - 1, written while the panels exist.
        order.push_back("\nPanelLocation " + std::to_string(n) + "  ");
    }
    order.push_back("\nbegin qvFrameTree\n");
    order.push_back("TreeType \"Current\"");
    for (const char* name :
         {"Vivid3DPanelUIState", "VividObjectStylePanelUIState", "VividMaterialPanelUIState",
          "VividMaterialStylePanelUIState", "VividLightStylePanelUIState",
          "VividLightingStylePanelUIState\nBinScrollPos 3\n", "VividObjectEditorPanelUIState",
          "VividObjectListPanelUIState"}) {
        order.push_back(std::string("\nbegin ") + name);
    }
    order.push_back("\nend VividFrameManager\n");
    size_t at = 0;
    for (const std::string& part : order) {
        size_t found = block.find(part, at);
        ASSERT_NE(std::string::npos, found) << part << " after " << at << " in\n" << block;
        // Moving just past the last find lets the next part share no characters with it but start
        // right after it.
        at = found + 1;
    }
    // The place set for slot 9 is written with the same fractions it was given.
    EXPECT_NE(std::string::npos, block.find("\nPanelLocation 9  0.1 0.2 0.5 0.75\n"));
    EXPECT_EQ(0, countOf(block, "PanelLocation 17"));

    VividFrameManager fresh;
    // The "begin" line is cut off, since readBlock takes a block's lines without it.
    std::string body = block.substr(block.find('\n') + 1);
    ASSERT_EQ(0, readBlock(fresh, body));
    EXPECT_EQ(frames->origScreenWidth, fresh.origScreenWidth);
    EXPECT_EQ(frames->origScreenHeight, fresh.origScreenHeight);
    EXPECT_EQ(frames->windowLocation(), fresh.windowLocation());
    for (int n = 0; n < kPanelCount; ++n) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(frames->panelLocation(n)[i], fresh.panelLocation(n)[i]) << n;
        }
    }
    ASSERT_NE(nullptr, fresh.currentLayout());
    ASSERT_TRUE(fresh.currentLayout()->root);
    qvFrameTreeNode& root = *fresh.currentLayout()->root;
    EXPECT_EQ(kVerticalRail, root.direction);
    ASSERT_TRUE(root.first && root.second);
    // The right frame comes back with two tabs, slot 6 second and in front, as twoFrameLayout made
    // it.
    EXPECT_EQ(2, root.second->panels.count);
    EXPECT_EQ(6, root.second->panels[1]);
    EXPECT_EQ(1, root.second->selected);
    // The scroll position of 3 written in the record's block is read back into the fresh manager's
    // record.
    EXPECT_EQ(3, static_cast<VividLightingStylePanelUIState*>(fresh.uiState(11))->binScrollPos);

    // Written before the panels exist: no place lines.
    EXPECT_EQ(0, countOf(writtenBlock(fresh), "PanelLocation"));
}

TEST_F(FrameManagerTest, BlockLinesReadAsTheirHandlersSay) {
    VividFrameManager fresh;
    auto* kept = new qvFrameTree;
    // A layout captured before reading, so the test can see whether the read replaces it.
    fresh.captureLayout(kept);
    // Slot 3 is never created but its place is kept; slot 17 is no slot.
    ASSERT_EQ(0, readBlock(fresh,
                           "PanelLocation 3  0.1 0.2 0.3 0.4\n"
                           "PanelLocation 17  0.1 0.2 0.3 0.4\n"
                           "end VividFrameManager\n"));
    EXPECT_DOUBLE_EQ(0.4, fresh.panelLocation(3)[3]);
    // Index 17 has no place at all: the call gives null, not zeros.
    EXPECT_EQ(nullptr, fresh.panelLocation(17));
    // No Current tree: the current layout stays.
    EXPECT_EQ(kept, fresh.currentLayout());
    // An unknown "begin" line is an error, reported as -1.
    EXPECT_EQ(-1, readBlock(fresh, "begin Bogus\n"));

    // A record's block: its key, then its end hands the stream back.
    auto* record = static_cast<VividLightingStylePanelUIState*>(fresh.uiState(11));
    // The record's own end line returns the reading to the manager's block, whose later lines are
    // read as the manager's again.
    ASSERT_EQ(0, readBlock(fresh,
                           "begin VividLightingStylePanelUIState\n BinScrollPos 4\n"
                           "end VividLightingStylePanelUIState\n"
                           "OrigScreenSize 800 600\nend VividFrameManager\n"));
    EXPECT_EQ(4, record->binScrollPos);
    EXPECT_EQ(800, fresh.origScreenWidth);
    // A value that does not read inside a record's block fails the whole read, and the record
    // keeps its 4.
    EXPECT_EQ(-1, readBlock(fresh, "begin VividLightingStylePanelUIState\n BinScrollPos x\n"));
    EXPECT_EQ(4, record->binScrollPos);

    // Values that do not read store nothing and stop nothing.
    qvRect before = fresh.windowLocation();
    const char* malformed[] = {
        "OrigScreenSize 1024 x\n",
        "WindowLocation 1 2 x 4\n",
        "PanelLocation 3  0.5 x 0.5 0.5\n",
    };
    for (const char* line : malformed) {
        SCOPED_TRACE(line);
        EXPECT_EQ(0, readBlock(fresh, std::string(line) + "end VividFrameManager\n"));
        EXPECT_EQ(800, fresh.origScreenWidth);
        EXPECT_EQ(600, fresh.origScreenHeight);
        EXPECT_EQ(before, fresh.windowLocation());
        EXPECT_DOUBLE_EQ(0.1, fresh.panelLocation(3)[0]);
    }
}

TEST_F(FrameManagerTest, AProjectCarriesTheArrangementAndThePanelsPlaces) {
    frames->applyLayout(twoFrameLayout(), true);
    PathName project("frames.qvp");
    ASSERT_EQ(0, app->sceneManager->saveProject(project, false, 0));
    std::string written = readFile(project.c_str());
    size_t block = written.find("begin VividFrameManager\n");
    ASSERT_NE(std::string::npos, block);
    // The manager's block is written after the scene's.
    EXPECT_LT(written.find("end SceneX"), block);
    // Slot 3 has no holder; the Material Editor stands in the right frame.
    EXPECT_NE(std::string::npos, written.find("PanelLocation 3  0 0 0 0\n", block));
    const double* editor = frames->panelLocation(kPanelMaterialEditor);
    // The Material Editor's frame begins 240 of the 600 pixels across, so its left fraction lies
    // above 0.3 and its right reaches the area's edge.
    EXPECT_GT(editor[0], 0.3);
    EXPECT_NEAR(1.0, editor[2], 0.02);
    EXPECT_NE(std::string::npos, written.find("TreeType \"Current\"", block));
    qvRect recorded = frames->windowLocation();

    // Another arrangement, then the project again.
    defaultLayout();
    app->sceneManager->openScene(project.c_str(), 1, 1, 0, 1, 1, 0, 0);
    ASSERT_TRUE(app->sceneManager->projectOpened());
    EXPECT_EQ("[0* 1] [5 6*]", describeFrames(*frames));
    EXPECT_EQ(recorded, frames->windowLocation());
}

TEST_F(FrameManagerTest, AUserWorkspaceReplacesOneOfItsNameInItsOwnListOnly) {
    frames->freeLayouts();
    // Both files are removed so the lists hold only what this test saves.
    for (int kind : {kSystemWorkspaces, kUserWorkspaces}) std::remove(workspaceFile(kind).c_str());
    // true saves to the system list, as the single "Shared" found there later shows.
    ASSERT_EQ(0, frames->saveWorkspace("Shared", true));
    ASSERT_EQ(0, frames->saveWorkspace("Alpha", false));
    ASSERT_EQ(0, frames->saveWorkspace("Beta", false));
    // The pointer is kept to show that a second save under the same name makes a new tree.
    qvFrameTree* first = frames->userWorkspace(0);

    frames->applyLayout(twoFrameLayout(), true);
    // Saving the two-frame layout as "Alpha" replaces the first one in place: the count stays 2,
    // "Alpha" stays first and its tree is a new one with the vertical rail.
    ASSERT_EQ(0, frames->saveWorkspace("Alpha", false));
    ASSERT_EQ(2, frames->userWorkspaceCount());
    EXPECT_STREQ("Alpha", frames->userWorkspace(0)->name);
    EXPECT_NE(first, frames->userWorkspace(0));
    EXPECT_EQ(kUserTree, frames->userWorkspace(0)->treeType);
    ASSERT_TRUE(frames->userWorkspace(0)->root);
    EXPECT_EQ(kVerticalRail, frames->userWorkspace(0)->root->direction);
    EXPECT_STREQ("Beta", frames->userWorkspace(1)->name);
    std::string users = readFile(workspaceFile(kUserWorkspaces));
    EXPECT_EQ(2, countOf(users, "begin qvFrameTree\n"));
    EXPECT_LT(users.find("Name \"Alpha\""), users.find("Name \"Beta\""));

    // A new name goes last; the name of a system workspace leaves that one.
    ASSERT_EQ(0, frames->saveWorkspace("Shared", false));
    ASSERT_EQ(3, frames->userWorkspaceCount());
    EXPECT_STREQ("Shared", frames->userWorkspace(2)->name);
    ASSERT_EQ(1, frames->systemWorkspaceCount());
    EXPECT_STREQ("Shared", frames->systemWorkspace(0)->name);
    EXPECT_EQ(1, countOf(readFile(workspaceFile(kSystemWorkspaces)), "Name \"Shared\""));
    EXPECT_EQ(3, countOf(readFile(workspaceFile(kUserWorkspaces)), "begin qvFrameTree\n"));

    // Read back as written.
    ASSERT_EQ(0, frames->loadWorkspaces(kUserWorkspaces));
    ASSERT_EQ(3, frames->userWorkspaceCount());
    EXPECT_STREQ("Beta", frames->userWorkspace(1)->name);
    frames->applyUserWorkspaceAt(0);
    EXPECT_EQ("[0* 1] [5 6*]", describeFrames(*frames));
    // Index 3 is past the three entries, so nothing is applied and the frames stay as they were.
    frames->applyUserWorkspaceAt(3);  // past the list: nothing
    EXPECT_EQ("[0* 1] [5 6*]", describeFrames(*frames));
}

TEST_F(FrameManagerTest, DeletingAUserWorkspaceAsksFirst) {
    frames->freeLayouts();
    frames->appendUserTree(leafLayout({0}, 0));
    // The name buffer holds kFrameTreeNameCapacity characters including the terminating zero.
    std::snprintf(frames->userWorkspace(0)->name, kFrameTreeNameCapacity, "Mine");
    // Answer 2 declines the question, so the workspace stays.
    defaultUiHooks().queueButtonAnswer(2);
    EXPECT_FALSE(frames->deleteUserWorkspaceAt(0));
    EXPECT_EQ(1, frames->userWorkspaceCount());
    std::vector<UiHookCall> calls = defaultUiHooks().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("\rAre you sure you want to delete 'Mine'?", calls.back().text);
    // Index 1 is past the single workspace.
    EXPECT_FALSE(frames->deleteUserWorkspaceAt(1));
    // Answer 1 confirms the question, so the workspace is deleted.
    defaultUiHooks().queueButtonAnswer(1);
    EXPECT_TRUE(frames->deleteUserWorkspaceAt(0));
    EXPECT_EQ(0, frames->userWorkspaceCount());
}

TEST_F(FrameManagerTest, AWorkspaceFileThatCannotBeWrittenIsReportedAndKept) {
    frames->freeLayouts();
    std::string path = workspaceFile(kUserWorkspaces);
    // The old file's contents, which must survive the failed write.
    writeFile(path, "begin qvFrameTree\n Name \"Old\"\n TreeType \"User\"\nend qvFrameTree\n");
    // The pending file cannot be made where a folder of its name stands.
    ASSERT_EQ(0, ::mkdir((path + ".~write").c_str(), 0755));
    frames->appendUserTree(leafLayout({0}, 0));
    // A non-zero result reports the failed write.
    EXPECT_NE(0, frames->saveWorkspaces(kUserWorkspaces));
    ::rmdir((path + ".~write").c_str());
    EXPECT_EQ(
        "\rUnable to open 'Quorvane Solidarium 5 User Workspaces' file for writing.\r\rSettings "
        "may not be saved properly.|",
        alertsOf(defaultUiHooks().calls()));
    // The existing file still holds "Old", so a failed write leaves it as it was.
    EXPECT_NE(std::string::npos, readFile(path).find("Name \"Old\""));
    EXPECT_EQ(1, frames->userWorkspaceCount());
}

TEST_F(FrameManagerTest, ButtonWorkspacesLoadAsEightButtonsAndAreWrittenBackAsEight) {
    std::string buttons;
    for (const char* name : {"One", "Two", "Three", "Four", "Five"}) {
        // Five trees are written; "Three" has no root node.
        buttons += std::string("begin qvFrameTree\n Name \"") + name + "\"\n TreeType \"Button\"\n";
        // The third has no root node.
        if (std::string(name) != "Three")
            buttons += " begin qvFrameTreeNode\n  Panel 1\n end qvFrameTreeNode\n";
        buttons += "end qvFrameTree\n";
    }
    writeFile(workspaceFile(kButtonWorkspaces), buttons);
    ASSERT_EQ(0, frames->loadWorkspaces(kButtonWorkspaces));
    // The third button has no root, so it stays unassigned; the file held only five, so buttons 5
    // to 7 are unassigned too.
    for (int n : {0, 1, 3, 4}) EXPECT_NE(nullptr, frames->buttonWorkspace(n)) << n;
    for (int n : {2, 5, 6, 7}) EXPECT_EQ(nullptr, frames->buttonWorkspace(n)) << n;
    // Ensuring the current layout lets the set-up window's workspace buttons show their captions.
    frames->ensureCurrentLayout();
    const char* captions[] = {"One",
                              "Two",
                              "- unassigned -",
                              "Four",
                              "Five",
                              "- unassigned -",
                              "- unassigned -",
                              "- unassigned -"};
    for (int n = 0; n < 8; ++n) {
        EXPECT_STREQ(captions[n], frames->frameWindow()->getWorkspaceButton(n)->getTitle()) << n;
    }

    ASSERT_EQ(0, frames->saveWorkspaces(kButtonWorkspaces));
    std::string written = readFile(workspaceFile(kButtonWorkspaces));
    // All eight buttons are written back, four with their root node; the other four are written
    // with an empty name, "Three" among them, which gives 4 matches for Name "".
    EXPECT_EQ(8, countOf(written, "begin qvFrameTree\n"));
    EXPECT_EQ(8, countOf(written, "TreeType \"Button\""));
    EXPECT_EQ(4, countOf(written, "begin qvFrameTreeNode"));
    EXPECT_EQ(4, countOf(written, "Name \"\""));

    // A missing file leaves the buttons unassigned without a word.
    std::remove(workspaceFile(kButtonWorkspaces).c_str());
    defaultUiHooks().reset();
    // A missing file gives a non-zero result but no alert.
    EXPECT_NE(0, frames->loadWorkspaces(kButtonWorkspaces));
    for (int n = 0; n < 8; ++n) EXPECT_EQ(nullptr, frames->buttonWorkspace(n)) << n;
    EXPECT_EQ("", alertsOf(defaultUiHooks().calls()));
}

TEST_F(FrameManagerTest, AReadingErrorKeepsTheWorkspacesReadBeforeIt) {
    writeFile(workspaceFile(kSystemWorkspaces),
              "begin qvFrameTree\n Name \"Kept\"\n TreeType \"System\"\nend qvFrameTree\n"
              "begin Bogus\n"
              "begin qvFrameTree\n Name \"Lost\"\n TreeType \"System\"\nend qvFrameTree\n");
    // The read fails at "begin Bogus"; the tree read before it stays and the one after it is never
    // read.
    EXPECT_NE(0, frames->loadWorkspaces(kSystemWorkspaces));
    ASSERT_EQ(1, frames->systemWorkspaceCount());
    EXPECT_STREQ("Kept", frames->systemWorkspace(0)->name);
}

TEST_F(FrameManagerTest, WorkspaceFilesAreReadWithThePrefsFile) {
    VividFrameManager& frames = *app->frameManager;
    std::string buttons;
    // The third name is empty, so that button is unassigned though it has a root.
    for (const char* name : {"One", "Two", "", "Four", "Five"}) {
        buttons += std::string("begin qvFrameTree\n Name \"") + name +
                   "\"\n TreeType \"Button\"\n begin qvFrameTreeNode\n  Panel 1\n"
                   " end qvFrameTreeNode\nend qvFrameTree\n";
    }
    // A named button without a root is unassigned too.
    buttons += "begin qvFrameTree\n Name \"Six\"\n TreeType \"Button\"\nend qvFrameTree\n";
    writeFile(workspaceFile(kButtonWorkspaces), buttons);
    writeFile(workspaceFile(kUserWorkspaces),
              "begin qvFrameTree\n Name \"Mine\"\n TreeType \"User\"\nend qvFrameTree\n"
              "begin qvFrameTree\n Name \"Also\"\n TreeType \"User\"\nend qvFrameTree\n");
    // A missing system file leaves the system list empty.
    std::remove(workspaceFile(kSystemWorkspaces).c_str());

    // Opening with no project reads all three workspace files.
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(0, frames.systemWorkspaceCount());
    ASSERT_EQ(2, frames.userWorkspaceCount());
    EXPECT_STREQ("Also", frames.userWorkspace(1)->name);
    for (int n : {0, 1, 3, 4}) EXPECT_NE(nullptr, frames.buttonWorkspace(n)) << n;
    for (int n : {2, 5, 6, 7}) EXPECT_EQ(nullptr, frames.buttonWorkspace(n)) << n;

    // An open reads them afresh: a removed file leaves its list empty.
    std::remove(workspaceFile(kUserWorkspaces).c_str());
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    EXPECT_EQ(0, frames.userWorkspaceCount());
    // The missing file makes loadWorkspaces return non-zero.
    EXPECT_EQ(-1, frames.loadWorkspaces(kUserWorkspaces) == 0 ? 0 : -1);
    std::remove(workspaceFile(kButtonWorkspaces).c_str());
    frames.loadWorkspaces(kButtonWorkspaces);
    EXPECT_EQ(nullptr, frames.buttonWorkspace(0));
}

TEST_F(FrameManagerTest, TheMaximiseToggleShowsOneFrameAloneAndThenRestoresTheArrangement) {
    frames->applyLayout(twoFrameLayout(), true);
    ASSERT_EQ("[0* 1] [5 6*]", describeFrames(*frames));
    qvFrameTreeNode* right = frames->frameWindow()->getTree().root->second.get();
    ASSERT_NE(nullptr, right);
    // Toggling with a frame's node shows that frame alone and keeps the whole arrangement as the
    // saved layout.
    frames->toggleSavedLayout(right);
    EXPECT_EQ("[5 6*]", describeFrames(*frames));
    EXPECT_NE(nullptr, frames->savedLayout());
    // The one-frame layout carries view type 0.
    EXPECT_EQ(0, frames->currentLayout()->viewType);
    HWND setUp = frames->frameWindow()->getHwnd();
    // The set-up window is shown inside a shown frame window so that its picture can be captured.
    ShowWindow(app->frameWindow, SW_SHOWNORMAL);
    qvRect inside(10, 10, 610, 430);
    frames->setWindowLocation(&inside);
    frames->applyWindowLocation();
    frames->showWindow();
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    drainQueue();
    RECT r;
    GetWindowRect(setUp, &r);
    std::unique_ptr<qvPicture> shot = captureScreen(r);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "maximised_frame.bmp"));

    // null toggles back: the saved two frames return and nothing stays saved.
    frames->toggleSavedLayout(nullptr);
    EXPECT_EQ("[0* 1] [5 6*]", describeFrames(*frames));
    EXPECT_EQ(nullptr, frames->savedLayout());
    EXPECT_EQ(0, frames->currentLayout()->viewType);
    frames->hideWindow();
    ShowWindow(app->frameWindow, SW_HIDE);
}

namespace {

// The frames of the set-up window in tree order, as describeFrames gives
// them, each followed by its rectangle.
std::string describeFramePlaces(VividFrameManager& frames) {
    std::string text = describeFrames(frames);
    // Every node is visited here, inner nodes too, so the rails' rectangles are also compared.
    visitPreOrder(frames.frameWindow()->getTree().root.get(), [&](qvFrameTreeNode* node) {
        const qvRect r = node->getFrameRect();
        text += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    });
    return text;
}

// The frames' addresses, which show whether an applied layout kept the existing frame objects or
// made new ones.
std::vector<qvFrame*> liveFrames(VividFrameManager& frames) {
    std::vector<qvFrame*> list;
    visitPreOrder(frames.frameWindow()->getTree().root.get(), [&](qvFrameTreeNode* node) {
        if (node->frame) list.push_back(node->frame.get());
    });
    return list;
}

}  // namespace

// A layout that the frames already show keeps its frames; one that differs
// in any part is laid out exactly as it is after any other layout.
TEST_F(FrameManagerTest, ALayoutTheFramesAlreadyShowKeepsThemAndAnyDifferenceIsApplied) {
    frames->applyLayout(twoFrameLayout(), true);
    const std::vector<qvFrame*> before = liveFrames(*frames);
    const std::string shown = describeFramePlaces(*frames);
    // The same layout applied again must keep the same frames, at the same places.
    frames->applyLayout(twoFrameLayout(), true);
    EXPECT_EQ(before, liveFrames(*frames));
    EXPECT_EQ(shown, describeFramePlaces(*frames));

    struct Case {
        const char* what;
        // Alters one part of a new two-frame tree, so each case differs from it in exactly one
        // way.
        void (*change)(qvFrameTree&);
    };
    const Case cases[] = {
        {"another tab in front", [](qvFrameTree& t) { t.root->second->selected = 0; }},
        {"tabs in another order",
         [](qvFrameTree& t) {
             // The same two panels with their order swapped and the first in front.
             t.root->first = leaf({1, 0}, 0, qvRect(4, 4, 244, 404));
         }},
        {"another panel", [](qvFrameTree& t) { t.root->second->panels[0] = 4; }},
        {"a rail moved",
         [](qvFrameTree& t) {
             t.root->split = 300;
             t.root->first->rect.right = 304;
             t.root->second->rect.left = 304;
         }},
        {"a rail the other way",
         [](qvFrameTree& t) {
             t.root->direction = kHorizontalRail;
             t.root->split = 200;
             t.root->first->rect = qvRect(4, 4, 604, 204);
             t.root->second->rect = qvRect(4, 204, 604, 404);
         }},
        {"one frame",
         [](qvFrameTree& t) {
             // A single frame holding all four panels, slot 6 in front.
             t.root = leaf({0, 1, 5, 6}, 3, qvRect(4, 4, 604, 404));
         }},
    };
    for (const Case& c : cases) {
        // A new tree each time, so no case sees another's change.
        qvFrameTree* changed = twoFrameLayout();
        c.change(*changed);
        // The changed layout applied after a single frame of other panels.
        frames->applyLayout(leafLayout({2, 3}, 0), true);
        // A copy at scale 1.0 over the same rectangle is applied first, after an unrelated single
        // frame, so that changed itself is still at hand for the second apply below.
        frames->applyLayout(new qvFrameTree(*changed, 1.0, 1.0, changed->root->rect), true);
        const std::string fresh = describeFramePlaces(*frames);
        // The same applied over the frames of the two-frame layout.
        frames->applyLayout(twoFrameLayout(), true);
        frames->applyLayout(changed, true);
        // Applied over the two-frame frames, the changed layout must look exactly as it does after
        // the unrelated frame, and must differ from the original two frames.
        EXPECT_EQ(fresh, describeFramePlaces(*frames)) << c.what;
        EXPECT_NE(shown, describeFramePlaces(*frames)) << c.what;
    }
}

namespace {

RECT windowRect(HWND hwnd) {
    // Zeroed so a failed call gives an empty rectangle rather than uninitialised values.
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return r;
}

}  // namespace

TEST_F(FrameManagerTest, AReopenedProjectPutsTheSetUpWindowWhereItWas) {
    HWND frame = app->frameWindow;
    ShowWindow(frame, SW_SHOWNORMAL);
    frames->showWindow();
    HWND setUp = frames->frameWindow()->getHwnd();
    // An MDI child of the frame's MDI client.
    EXPECT_EQ(app->mdiClient, GetParent(setUp));

    // Moved by the user (its client corner at 37, 23 of the MDI client),
    // saved and closed.
    placeMdiChild(setUp, 37, 23, 420, 290);
    PathName project("moved.qvp");
    ASSERT_EQ(0, app->sceneManager->saveProject(project, false, 0));
    std::string written = readFile(project.c_str());
    EXPECT_NE(std::string::npos, written.find("WindowLocation 37 23 457 313\n"));
    EXPECT_NE(std::string::npos,
              written.find("OrigScreenSize " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
                           std::to_string(GetSystemMetrics(SM_CYSCREEN)) + "\n"));
    // Where the moved window stands on the screen, to compare with after reopening.
    RECT moved = windowRect(setUp);
    frames->destroyPanels();
    // An empty scene, then a different location and fresh panels, so the project's place must be
    // read again to get back.
    app->sceneManager->openScene(nullptr, 1, 1, 0, 1, 1, 0, 0);
    qvRect elsewhere(10, 10, 310, 210);
    frames->setWindowLocation(&elsewhere);
    frames->buildPanels(false, false);
    frames->showWindow();

    // Reopened: back where it was.
    app->sceneManager->openScene(project.c_str(), 1, 1, 0, 1, 1, 0, 0);
    ASSERT_TRUE(app->sceneManager->projectOpened());
    // The handle is read again because the reopened project may have rebuilt the set-up window.
    setUp = frames->frameWindow()->getHwnd();
    RECT back = windowRect(setUp);
    EXPECT_EQ(moved.left, back.left);
    EXPECT_EQ(moved.top, back.top);
    EXPECT_EQ(moved.right, back.right);
    EXPECT_EQ(moved.bottom, back.bottom);
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    drainQueue();
    std::unique_ptr<qvPicture> shot = captureScreen(windowRect(frame));
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "reopened_project.bmp"));
    frames->hideWindow();
    ShowWindow(frame, SW_HIDE);
}

// With every panel a tab of one frame the tabs are wider than the frame:
// the last ones lie past its edge until the thumb of the strip above them,
// dragged to its end, scrolls them into view, where a click brings one to
// the front.
TEST_F(FrameManagerTest, TheThumbScrollsTheLastTabsIntoViewForAClick) {
    ShowWindow(app->frameWindow, SW_SHOWNORMAL);
    qvRect inside(10, 10, 610, 430);
    frames->setWindowLocation(&inside);
    frames->applyWindowLocation();
    frames->showWindow();
    drainQueue();
    qvFrame* frame = frames->frameWindow()->getTree().root->frame.get();
    ASSERT_NE(nullptr, frame);
    ASSERT_TRUE(frame->stripScrolls());
    qvRect bounds;
    frame->getBounds(bounds);
    // The strip's track is 6 pixels narrower than the frame, 3 on each side, which is why grabbing
    // and clicking add 3.
    const int w = bounds.getWidth(), v = w - 6, last = frame->tabCount() - 1;
    const int lastWidth = frame->tabWidth(last);
    // Before scrolling, all tabs but the last already end past the frame's inner edge at w - 3, so
    // the last tab is out of view.
    EXPECT_GT(3 + frame->getTotalTabWidth() - lastWidth, w - 3) << "the last tab shows";

    HWND hwnd = frame->getHwnd();
    // 5 pixels into the thumb, at height 7 in the strip.
    int grab = 3 + frame->getThumbPos() + 5;
    mouseTo(hwnd, grab, 7);
    mouseDown();
    // Four steps of v / 4 add up to the whole track, more than the thumb can travel, so it stops
    // at the end.
    for (int step = 1; step <= 4; ++step) mouseTo(hwnd, grab + step * v / 4, 7);
    mouseUp();
    // At the end the thumb starts its own length before the track's end.
    EXPECT_EQ(v - frame->getThumbLength(), frame->getThumbPos());
    // The tabs are shifted as the frame draws them, and pressed where drawn:
    // at the strip's end the last tab ends at the frame's inner edge.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    drainQueue();
    // The middle of the last tab, whose right edge lies at w - 3 once scrolled fully.
    clickAt(hwnd, w - 3 - lastWidth / 2, frame->tabRowTop() + 8);
    EXPECT_EQ(last, frame->getSelected());
    EXPECT_EQ(kPanelObjectList, frame->panelAt(frame->getSelected())->getPanelIndex());
    // Bringing the tab to the front also shows its panel's window.
    EXPECT_TRUE(IsWindowVisible(frames->panelFrame(kPanelObjectList, false)->getHwnd()));

    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    drainQueue();
    RECT r;
    GetWindowRect(frames->frameWindow()->getHwnd(), &r);
    std::unique_ptr<qvPicture> shot = captureScreen(r);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(writeBmp(*shot, "scrolled_tabs.bmp"));
    frames->hideWindow();
    ShowWindow(app->frameWindow, SW_HIDE);
}

TEST_F(FrameManagerTest, TheSetUpWindowsKeysMaximiseTheFrameUnderThePointerAndChooseTools) {
    frames->applyLayout(twoFrameLayout(), true);
    ShowWindow(app->frameWindow, SW_SHOWNORMAL);
    qvRect inside(10, 10, 610, 430);
    frames->setWindowLocation(&inside);
    frames->applyWindowLocation();
    frames->showWindow();
    VividFrameWindow* setUp = frames->frameWindow();
    // The document parts the key handling works on are given to the set-up window before any key
    // is pressed.
    setUp->setDocument(app->objectScrap, app->objectManager, app->sceneManager);
    drainQueue();
    HWND area = setUp->getFrameArea()->getHwnd();
    // The backquote over the 3D Preview's frame keeps that frame alone;
    // pressed again anywhere it brings the arrangement back.
    mouseTo(area, 100, 200);
    // Focus goes to the set-up window so the keys below reach it.
    SetFocus(setUp->getHwnd());
    drainQueue();
    tapKey(VK_OEM_3);
    // The pointer at 100, 200 is over the left frame, which stays alone.
    EXPECT_EQ("[0* 1]", describeFrames(*frames));
    mouseTo(area, 500, 100);
    // Pressed again over another place, the key restores both frames.
    tapKey(VK_OEM_3);
    EXPECT_EQ("[0* 1] [5 6*]", describeFrames(*frames));
    tapKey('D');
    // The tool and mode numbers are the values these keys set, checked as they stand.
    EXPECT_EQ(8, app->sceneManager->interactionTool());
    tapKey('L');
    EXPECT_EQ(3, app->sceneManager->interactionMode());
    frames->hideWindow();
    ShowWindow(app->frameWindow, SW_HIDE);
}

// An object made on a track of its own shows in the open Object List at
// once, under its track (one new row: no empty track is made beside it);
// its track is a Set, which stays when the object is deleted.
TEST_F(FrameManagerTest, ANewObjectJoinsTheObjectListOnATrackOfItsOwnThatStaysAfterIt) {
    auto* list = dynamic_cast<VividObjectListPanel*>(frames->panel(kPanelObjectList));
    ASSERT_NE(nullptr, list);
    SceneX* scene = app->sceneManager->currentScene();
    ASSERT_NE(nullptr, scene);
    // Refreshed first so the count taken next is the list's state before the object is made.
    list->refreshTrackLayers();
    const int rows = list->layerList()->rowCount();

    ObjectP* ball = nullptr;
    app->objectManager->createPrimitive(scene, true, kSpherePrimitive, true, true, &ball);
    ASSERT_NE(nullptr, ball);
    // Exactly one new row, the object's; the track it is made on adds none.
    EXPECT_EQ(rows + 1, list->layerList()->rowCount());
    EXPECT_NE(nullptr, list->layerList()->findLayer(ball));
    // The object's parent, its track, is one of the list's members.
    EXPECT_TRUE(list->layerList()->containsMember(ball->parent()));

    scene->clearSelection(true);
    scene->addToSelection(ball, 0, true, true);
    app->objectManager->deleteSelectedObjects(true, false, true);
    // The deleted object's row goes, and its track stays, which keeps the count at one above the
    // start.
    EXPECT_EQ(rows + 1, list->layerList()->rowCount());
}

// Ctrl+G groups the selection in the Object List, Ctrl+Shift+G ungroups it:
// the emptied group goes, and the object stays on its track.
TEST_F(FrameManagerTest, CtrlGGroupsInTheObjectListAndCtrlShiftGUngroupsKeepingTheObject) {
    auto* list = dynamic_cast<VividObjectListPanel*>(frames->panel(kPanelObjectList));
    ASSERT_NE(nullptr, list);
    SceneX* scene = app->sceneManager->currentScene();
    ASSERT_NE(nullptr, scene);
    ObjectP* ball = nullptr;
    app->objectManager->createPrimitive(scene, true, kSpherePrimitive, false, true, &ball);
    ASSERT_NE(nullptr, ball);
    const std::string name = ball->name();
    // The track the ball is made on, which the group must join and the ball must return to.
    DAGNode* track = ball->parent();
    ASSERT_NE(nullptr, track);
    // Selects the ball in the scene and lets the list update and idle, so the list's selection
    // follows before the key is run.
    auto selectBall = [&] {
        scene->clearSelection(true);
        scene->addToSelection(ball, 0, true, true);
        list->updateControls(0);
        list->onIdle();
    };
    selectBall();
    VividFrameWindow* setUp = frames->frameWindow();
    // Ctrl with 'g' groups the selection: the ball gets a new parent whose parent is the old
    // track.
    setUp->runKey('g', true, false, false);
    DAGNode* group = ball->parent();
    ASSERT_NE(track, group);
    EXPECT_EQ(track, group->parent());
    const std::string groupName = group->name();

    // The ball is selected again, since grouping may have changed the selection.
    selectBall();
    const int steps = scene->undoHistory().undoCount();
    // Ctrl and Shift with 'g' ungroup: the emptied group is gone, the ball stays under its track
    // and one undo step is added.
    setUp->runKey('g', true, true, false);
    EXPECT_EQ(nullptr, scene->findObject(groupName.c_str()));
    ASSERT_EQ(ball, scene->findObject(name.c_str()));
    EXPECT_EQ(track, ball->parent());
    EXPECT_EQ(steps + 1, scene->undoHistory().undoCount());
}
