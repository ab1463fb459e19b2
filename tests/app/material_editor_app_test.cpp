// The Material Editor in the program: layer rows picked with the mouse, then
// Edit > Copy, Cut, Duplicate and Undo chosen from the menu bar, as a user
// does.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/menu_commands.h"
#include "app_fixture.h"
#include "document/document_ui.h"
#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/style_library.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "materials/thumbnail.h"
#include "menu_bar_input.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/frame/frame.h"
#include "toolkit/frame/frame_tree.h"
#include "toolkit/frame/frame_window.h"
#include "toolkit/menu.h"
#include "toolkit/picture_frame.h"
#include "toolkit/screen_capture.h"
#include "ui/controls/shader_block_row.h"
#include "ui/controls/swatch_control.h"
#include "ui/editors/material_channel.h"
#include "ui/editors/palette_panel.h"
#include "ui/panels/frame_window.h"
#include "ui/panels/material_panel.h"
#include "ui/panels/style_bin_panel.h"

namespace {

class MaterialEditorAppTest : public AppTest {
protected:
    void SetUp() override {
        installAppDocumentUi();
        AppTest::SetUp();
        VividFrameManager* frames = app->frameManager;
        VividFrameWindow* setUp = frames->frameWindow();
        setUp->setDocument(app->objectScrap, app->objectManager, app->sceneManager);
        MoveWindow(app->frameWindow, 0, 0, 1000, 1000, TRUE);
        ShowWindow(app->frameWindow, SW_SHOW);
        // The set-up window large enough for both of the editor's panes
        // whatever place an earlier test left it in.
        qvRect place(10, 10, 950, 900);
        frames->setWindowLocation(&place);
        frames->applyWindowLocation();
        setUp->show();
        frames->showPanel(kPanelMaterialEditor);
        editor = dynamic_cast<VividMaterialPanel*>(frames->panel(kPanelMaterialEditor));
        ASSERT_NE(nullptr, editor);
        // As the program's start does.
        editor->setScrap(app->objectScrap);
    }
    void TearDown() override { installDocumentUi(nullptr); }

    // A material with two colour layers and one transparency layer, shown
    // in the editor with both panes open.
    MaterialX* editLayers() {
        auto* material = new MaterialX(app->sceneManager->currentScene(), "Layers");
        for (double a : {0.1, 0.2}) material->channel(0)->appendBlock(nullptr)->blendingAmount = a;
        material->channel(3)->appendBlock(nullptr)->blendingAmount = 0.5;
        auto* style = dynamic_cast<VividMaterialStyle*>(app->materialManager->addSwatch(material));
        editor->setCurrentMaterialStyle(style);
        for (int k : {0, 3}) {
            editor->pane(k)->setOpenHeight(editor->pane(k)->contentHeight());
            editor->pane(k)->open(true);
        }
        editor->layoutPanes(false);
        settleDisplay();
        UpdateWindow(app->frameWindow);
        return editor->editedMaterial();
    }
    // A click on the thumbnail of row i of pane k.
    void pickRow(int k, int i) {
        qvPictureFrame* thumb = editor->pane(k)->getRows()[i]->getFrame(7);
        // Each click at another place, so that no two make a double click.
        clickAt(thumb->getHwnd(), 6 + 5 * (clicks++ % 4), 10);
    }
    static int beeps() {
        int n = 0;
        for (const UiHookCall& call : defaultUiHooks().calls()) n += call.kind == UiHookKind::Beep;
        return n;
    }
    static std::vector<double> amounts(MaterialChannel* channel) {
        std::vector<double> out;
        for (int i = 0; i < channel->layers.count; ++i)
            out.push_back(channel->layers[i].blendingAmount);
        return out;
    }

    VividMaterialPanel* editor = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(MaterialEditorAppTest, TheEditMenuCopiesCutsDuplicatesAndUndoesInTheEditor) {
    // No question is expected: one asked is kept and declined.
    std::vector<std::string> questions;
    std::function<void(HWND)> decline = [&](HWND d) {
        questions.push_back(windowText(GetDlgItem(d, 11)));
        DialogHook::then(decline);
        pressButton(d, IDCANCEL);
    };
    DialogHook hook(decline);
    editLayers();
    const int objects = app->sceneManager->currentScene()->objectCount();

    // A row picked and copied from the Edit menu goes to the program's
    // clipboard; the command menu's "Paste Selection" puts it on another row.
    pickRow(0, 1);
    ASSERT_EQ(2, editor->selectionKind());
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Copy));
    ASSERT_NE(nullptr, app->objectScrap->shaderBlock());
    EXPECT_DOUBLE_EQ(0.2, app->objectScrap->shaderBlock()->blendingAmount);
    pickRow(3, 0);
    editor->getCommandMenu()->selectId(7);
    editor->sendCommand(2, 7, kEventOther);
    EXPECT_EQ(std::vector<double>{0.2}, amounts(editor->editedMaterial()->channel(3)));

    // Edit > Undo shows the material as it was before the paste.
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Undo));
    MaterialX* restored = editor->editedMaterial();
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(std::vector<double>{0.5}, amounts(restored->channel(3)));
    ASSERT_EQ(1, editor->pane(3)->getRows().count);
    EXPECT_DOUBLE_EQ(0.5, editor->pane(3)->getRows()[0]->getLayer().blendingAmount);

    // Edit > Duplicate puts the copy directly below the row and leaves no
    // selection; Edit > Cut only beeps.
    pickRow(0, 0);
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Duplicate));
    EXPECT_EQ((std::vector<double>{0.1, 0.1, 0.2}), amounts(editor->editedMaterial()->channel(0)));
    EXPECT_EQ(0, editor->selectionKind());
    pickRow(0, 2);
    const int beepsBefore = beeps();
    ASSERT_TRUE(chooseFromMenuBar(app->frameWindow, "&Edit", MenuCommand::Cut));
    EXPECT_EQ(beepsBefore + 1, beeps());
    EXPECT_EQ(3, editor->editedMaterial()->channel(0)->layers.count);
    // The set-up window's objects were left alone throughout.
    EXPECT_EQ(objects, app->sceneManager->currentScene()->objectCount());
    EXPECT_EQ(std::vector<std::string>{}, questions);
}

TEST_F(MaterialEditorAppTest, ADoubleClickedMaterialTileGoesIntoTheEditor) {
    auto* gold = new MaterialX(app->sceneManager->currentScene(), "Gold");
    VividStyle* swatch = app->materialManager->addSwatch(gold);
    ASSERT_NE(nullptr, swatch);
    StyleLibrary& library = app->materialManager->library();
    const std::pair<int, int> cell = library.findFreeCell();
    swatch->setBinPosition(cell.second, cell.first);
    library.updateColumnCount();
    app->frameManager->showPanel(kPanelMaterialSwatches);
    auto* bin = dynamic_cast<VividStyleBinPanel*>(app->frameManager->panel(kPanelMaterialSwatches));
    ASSERT_NE(nullptr, bin);
    bin->updateControls(1);
    settleDisplay();
    VividSwatchControl* tile = nullptr;
    for (int k = 0; k < bin->tileCount(); ++k)
        if (bin->tile(k)->style() == swatch) tile = bin->tile(k);
    ASSERT_NE(nullptr, tile);
    ASSERT_NE(swatch, static_cast<VividStyle*>(editor->getCurrentStyle()));
    clickAt(tile->getHwnd(), 20, 20);
    clickAt(tile->getHwnd(), 20, 20);
    EXPECT_EQ(swatch, static_cast<VividStyle*>(editor->getCurrentStyle()));
    EXPECT_TRUE(app->frameManager->isPanelShown(kPanelMaterialEditor));
}

TEST_F(MaterialEditorAppTest, AClickedMaterialTileShowsInTheDocksAndTheEditorsSwatch) {
    // Gold on part 0 and Red on part 1 of the selected cube, both in the
    // bin, each with a thumbnail of its own colour; the editor shows Gold.
    SceneX* scene = app->sceneManager->currentScene();
    ObjectP* cube = createCubePrimitive(scene, "Cube", 10, 10, 10);
    StyleLibrary& library = app->materialManager->library();
    const COLORREF colours[] = {RGB(230, 180, 40), RGB(200, 30, 40)};
    VividStyle* swatches[2] = {};
    const char* names[] = {"Gold", "Red"};
    for (int k = 0; k < 2; ++k) {
        auto* material = new MaterialX(scene, names[k]);
        swatches[k] = app->materialManager->addSwatch(material);
        ASSERT_NE(nullptr, swatches[k]);
        const std::pair<int, int> cell = library.findFreeCell();
        swatches[k]->setBinPosition(cell.second, cell.first);
        auto picture = std::make_unique<Thumbnail>(50, 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                uint8_t* p = picture->pixelAddress(x, y);
                p[0] = GetRValue(colours[k]);
                p[1] = GetGValue(colours[k]);
                p[2] = GetBValue(colours[k]);
            }
        swatches[k]->setThumbnail(std::move(picture));
        cube->materialStack(k, true)->setItemMaterial(0, NameHandle(&scene->nameTable(), names[k]));
    }
    library.updateColumnCount();
    scene->select(cube, 0);
    app->objectManager->refreshSelection(true);
    editor->setCurrentMaterialStyle(dynamic_cast<VividMaterialStyle*>(swatches[0]));
    // The editor in a frame of its own on the right, beside the frame whose
    // tabs hold the bin and the docks, so that it stays in view while the
    // bin is clicked.
    VividFrameManager* frames = app->frameManager;
    qvFrameTree& tree = frames->frameWindow()->getTree();
    qvPanel* editorHolder = frames->panelFrame(kPanelMaterialEditor, false);
    ASSERT_TRUE(tree.root != nullptr && tree.root->frame != nullptr);
    tree.root->frame->removePanel(editorHolder);
    ASSERT_TRUE(tree.buildFromLayout(4, tree.root.get(), editorHolder, 0.5));
    frames->frameWindow()->relayout();
    // The tests after this one find the editor among the others' tabs again.
    struct TabsBack {
        VividFrameWindow* window;
        qvPanel* holder;
        ~TabsBack() {
            qvFrameTree& t = window->getTree();
            t.removePanel(holder);
            if (t.root != nullptr && t.root->frame != nullptr)
                t.root->frame->addPanel(holder, false);
            window->relayout();
        }
    } tabsBack{frames->frameWindow(), editorHolder};
    for (int slot : {kPanelMaterialEditor, kPanelMaterialDocks, kPanelMaterialSwatches})
        frames->showPanel(slot);
    auto* docks = dynamic_cast<VividPalettePanel*>(frames->panel(kPanelMaterialDocks));
    auto* bin = dynamic_cast<VividStyleBinPanel*>(frames->panel(kPanelMaterialSwatches));
    ASSERT_NE(nullptr, docks);
    ASSERT_NE(nullptr, bin);
    bin->updateControls(1);
    docks->updateControls(0);
    ASSERT_EQ(swatches[1], docks->docks[1]->style());
    ASSERT_EQ(-1, docks->currentDock);
    settleDisplay();
    VividSwatchControl* editorSwatch = editor->getSwatch();
    ASSERT_EQ(swatches[0], editorSwatch->style());
    // The editor's swatch must lie in view for its rings to be read.
    RECT ring;
    GetWindowRect(editorSwatch->getHwnd(), &ring);
    const POINT inside = {ring.left + 1, ring.top + 1};
    ASSERT_EQ(editorSwatch->getHwnd(), WindowFromPoint(inside));
    // The colour of the swatch's second ring, as the display shows it.
    auto editorRing = [&] {
        editorSwatch->redrawTree(false);
        // What the window drew reaches the display through the queue.
        settleDisplay();
        std::unique_ptr<qvPicture> shot = captureScreen(ring);
        return shot != nullptr ? pixelOf(*shot, 1, 1) : CLR_INVALID;
    };
    const COLORREF plain = editorRing();
    auto tileOf = [&](VividStyle* style) -> HWND {
        for (int k = 0; k < bin->tileCount(); ++k)
            if (bin->tile(k)->style() == style) return bin->tile(k)->getHwnd();
        return nullptr;
    };

    // Each click at another place, so that no two make a double click.
    struct Step {
        int clicked;  // 0 Gold, 1 Red
        int dock;
        bool editorHighlighted;
    };
    const Step steps[] = {{1, 1, false}, {0, 0, true}, {1, 1, false}};
    int place = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(names[step.clicked]);
        HWND tile = tileOf(swatches[step.clicked]);
        ASSERT_NE(nullptr, tile);
        clickAt(tile, 15 + 10 * (place++ % 3), 20);
        EXPECT_EQ(1, swatches[step.clicked]->highlight());
        EXPECT_EQ(0, swatches[1 - step.clicked]->highlight());
        // The docks: the dock of the clicked material is the current one and
        // the mapping pane shows that material's name and picture.
        EXPECT_EQ(step.dock, docks->currentDock);
        EXPECT_STREQ(names[step.clicked], docks->mappingPane->getTitle());
        qvPicture* shown = docks->pictureFrame->getPicture();
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(colours[step.clicked], pixelOf(*shown, 25, 25));
        // The editor keeps its material and was told to draw its swatch
        // again: its rings now tell whether that material is the clicked one.
        EXPECT_EQ(swatches[0], static_cast<VividStyle*>(editor->getCurrentStyle()));
        EXPECT_TRUE(editorSwatch->getNeedsRedraw());
        const COLORREF now = editorRing();
        if (step.editorHighlighted)
            EXPECT_NE(plain, now);
        else
            EXPECT_EQ(plain, now);
    }
}
