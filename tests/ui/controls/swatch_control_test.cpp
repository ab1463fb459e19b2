/*
 * Checks the swatch tile's drawing and mouse handling by painting real tiles and capturing the
 * screen. FlatSwatch paints a one-colour thumbnail and can report missing maps. PanelRecorder,
 * PresetShelf and QuestionRecorder stand in for the panels, the gradient editor and the document
 * UI, recording each call they receive. The fixture installs the panel recorder before any tile
 * exists. It keeps every tile in a vector that TearDown empties before removing the recorder and
 * resetting the tile managers, so no tile outlives the objects it reaches.
 */
#include "ui/controls/swatch_control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/document_ui.h"
#include "document/preset_style.h"
#include "document/scene_manager.h"
#include "document/swatch/swatch_managers.h"
#include "document/vivid_prefs.h"
#include "document/vivid_style.h"
#include "materials/thumbnail.h"
#include "scene/model/scene_x.h"
#include "toolkit/controls_fixture.h"
#include "ui/controls/panel_link.h"

namespace {

// A swatch whose thumbnail is one flat colour; it can claim to lack its
// texture maps.
class FlatSwatch : public VividStyle {
public:
    // The three bytes are the flat colour every thumbnail pixel gets; the tests compare them with
    // captured screen pixels, such as RGB(0, 0, 200) for the blue swatch.
    FlatSwatch(SceneX* owner, uint8_t r, uint8_t g, uint8_t b)
        : VividStyle(owner), red(r), green(g), blue(b) {}
    const char* className() const override { return "FlatSwatch"; }
    const KeywordTable& commandTable() const override { return thumbnailKeywords(); }
    // Each call builds a new picture of the asked size and hands it to the swatch with
    // setThumbnail, so the returned pointer belongs to the swatch. Only the first three bytes of
    // each pixel are written, in red, green, blue order.
    Thumbnail* renderThumbnail(int width, int height) override {
        auto picture = std::make_unique<Thumbnail>(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = picture->pixelAddress(x, y);
                p[0] = red;
                p[1] = green;
                p[2] = blue;
            }
        setThumbnail(std::move(picture));
        return thumbnail_.get();
    }
    // Reporting dependencies is what makes a tile draw the missing-maps badge and treat a press on
    // it as a question rather than a drag.
    bool hasDependencies() const override { return missingMaps; }
    uint8_t red, green, blue;
    bool missingMaps = false;
};

// The panels as the tiles reach them, recorded.
class PanelRecorder : public PanelLink {
public:
    // Only the material swatch panel exists, and every bin is 300 pixels tall. The edge-scroll
    // test's arithmetic depends on that height.
    bool hasPanel(int slot) override { return slot == kPanelMaterialSwatches; }
    int binVisibleHeight(int) override { return 300; }
    void scrollBin(int slot, int rows) override {
        calls.push_back("scroll " + std::to_string(slot) + " " + std::to_string(rows));
    }
    // The two flags are appended as digits, so "refresh swatch 10" means render was true and
    // select was false.
    void refreshCurrentSwatch(bool render, bool select) override {
        calls.push_back("refresh swatch " + std::to_string(render) + std::to_string(select));
    }
    std::vector<std::string> calls;
};

// The gradient editor as its preset tiles see it: their parent.
class PresetShelf : public qvWindow, public PresetDropTarget {
public:
    // The window is created at once, so preset tiles can be made as its children right after.
    PresetShelf(const qvRect& rect, qvWindow* parent)
        : qvWindow(rect, parent, "", true, false, false, false) {
        create();
    }
    // Each drop is recorded as a source and target pair. A double click arrives with a null
    // target.
    bool handlePresetDrop(VividSwatchControl* source, VividSwatchControl* target) override {
        drops.push_back({source, target});
        return true;
    }
    std::vector<std::pair<VividSwatchControl*, VividSwatchControl*>> drops;
};

class QuestionRecorder : public DocumentUi {
public:
    // The question and its three choice labels are joined with '|'. The answer is always 3, the
    // third choice, and the fifth argument is ignored.
    int askUser(const char* text, const char* first, const char* second, const char* third,
                const char*) override {
        asked.push_back(std::string(text) + "|" + first + "|" + second + "|" + third);
        return 3;
    }
    std::vector<std::string> asked;
};

// kWell is the fill of a tile's inner area when it has nothing to show.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(252, 0, 0);
constexpr COLORREF kGreen = RGB(0, 252, 0);
constexpr COLORREF kWell = RGB(109, 109, 109);
// These are the colours read from x 0 to 4 at half the tile's height, outermost ring first, for a
// tile with no highlight drawn.
const std::vector<COLORREF> kPlainRings = {kBlack, RGB(141, 141, 169), RGB(199, 199, 199),
                                           RGB(214, 214, 254), kBlack};
const std::vector<COLORREF> kRedRings = {kBlack, kRed, kRed, kRed, kBlack};
const std::vector<COLORREF> kGreenRings = {kBlack, kGreen, kGreen, kGreen, kBlack};

// Each test starts with no tiles and the recorder installed as the panel link.
class SwatchTileTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        installPanelLink(&panels);
        // A zero check time lets the first drag-over near a bin edge scroll at once. The scroll
        // test later moves this clock by hand.
        swatchScrollCheckTime() = 0;
    }
    void TearDown() override {
        // Tiles go first, while the panel link they may reach is still installed.
        tiles.clear();
        installPanelLink(nullptr);
        // The tile managers are returned to a default value, so a scene manager set by one test is
        // not seen by the next.
        swatchTileManagers() = SwatchTileManagers();
        ControlsTest::TearDown();
    }

    // A 60 x 60 tile at a place of the top window.
    VividSwatchControl* tile(int x, int y, int kind, bool highlightFrames, bool hoverOnDrag,
                             bool replaceOnDrag, VividStyle* style, qvWindow* parent = nullptr) {
        // Every tile uses the same id, 11200, and the same final argument. The flags give each
        // tile its role: highlight frames, hover on drag, or replace on drag.
        tiles.push_back(std::make_unique<VividSwatchControl>(
            qvRect(x, y, x + 60, y + 60), parent ? parent : top.get(), 11200, kind, highlightFrames,
            hoverOnDrag, replaceOnDrag, true));
        VividSwatchControl* made = tiles.back().get();
        made->setStyle(style, false);
        made->show();
        return made;
    }

    // The five rings along the tile's left edge, at half its height.
    std::vector<COLORREF> rings(qvPicture& shot, VividSwatchControl* t) {
        std::vector<COLORREF> out;
        // The rings are sampled at x 0 up to kRingCount - 1 and y 30, the middle of the 60-pixel
        // tile.
        for (int i = 0; i < VividSwatchControl::kRingCount; ++i)
            out.push_back(pixelIn(shot, topHwnd(), t->getHwnd(), i, 30));
        return out;
    }
    COLORREF at(qvPicture& shot, VividSwatchControl* t, int x, int y) {
        return pixelIn(shot, topHwnd(), t->getHwnd(), x, y);
    }

    SceneX scene;
    FlatSwatch blue{&scene, 0, 0, 200};
    FlatSwatch orange{&scene, 230, 120, 0};
    PanelRecorder panels;
    std::vector<std::unique_ptr<VividSwatchControl>> tiles;
};

// Highlight rings show only when the tile draws highlight frames. The first highlight is red, the
// second green, and with frames off all cases show the plain rings.
TEST_F(SwatchTileTest, RingsTellTheHighlightAndTheHoveringDrag) {
    struct Case {
        const char* name;
        bool highlightFrames;
        int highlight;
        std::vector<COLORREF> rings;
    } cases[] = {
        {"second highlight", true, 2, kGreenRings},
        {"first highlight", true, 1, kRedRings},
        {"no highlight", true, 0, kPlainRings},
        {"second highlight, frames off", false, 2, kPlainRings},
        {"first highlight, frames off", false, 1, kPlainRings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh swatch for each case keeps one case's highlight from reaching the next.
        FlatSwatch swatch(&scene, 0, 0, 200);
        if (c.highlight == 1) swatch.setHighlightFirst();
        if (c.highlight == 2) swatch.setHighlightSecond();
        VividSwatchControl* t =
            tile(20, 20, kSwatchMaterial, c.highlightFrames, false, true, &swatch);
        auto shot = paintAndCapture();
        EXPECT_EQ(c.rings, rings(*shot, t));
        EXPECT_EQ(RGB(0, 0, 200), at(*shot, t, 30, 30)) << "the thumbnail inside the rings";
        // Clearing the tiles lets the next case paint its tile alone at the same place.
        tiles.clear();
    }

    // Without anything to show the inner area is the well colour.
    VividSwatchControl* empty = tile(20, 20, kSwatchMaterial, true, false, true, nullptr);
    auto shot = paintAndCapture();
    EXPECT_EQ(kPlainRings, rings(*shot, empty));
    EXPECT_EQ(kWell, at(*shot, empty, 30, 30));
}

// A real drag from a bin tile across the others: a different swatch shows
// the split preview, the same swatch does not, an editor tile shows red
// rings even for its own swatch, and a tile of another kind refuses.
TEST_F(SwatchTileTest, DragOverTilesPreviewsAndRefusesByKind) {
    orange.setHighlightFirst();
    FlatSwatch green(&scene, 0, 160, 0);
    green.setHighlightSecond();
    VividSwatchControl* source = tile(10, 10, kSwatchMaterial, true, false, true, &blue);
    VividSwatchControl* other = tile(80, 10, kSwatchMaterial, true, false, true, &orange);
    VividSwatchControl* same = tile(150, 10, kSwatchMaterial, true, false, true, &blue);
    VividSwatchControl* editor = tile(220, 10, kSwatchMaterial, true, true, false, &blue);
    VividSwatchControl* light = tile(290, 10, kSwatchLight, true, false, true, &green);
    VividSwatchControl* highlighted = tile(80, 90, kSwatchMaterial, true, false, true, &green);

    // Pressing and then moving 4 and 6 pixels within the source starts the drag before the pointer
    // reaches another tile.
    mouseTo(source->getHwnd(), 30, 30);
    mouseDown();
    mouseTo(source->getHwnd(), 34, 36);
    mouseTo(other->getHwnd(), 40, 30);
    EXPECT_TRUE(other->showsDropPreview());
    auto shot = paintAndCapture();
    writeBmp(*shot, "swatch_drag.bmp");
    // With the preview shown, the left of the tile is black at x 5 and the well colour at x 15,
    // while the orange thumbnail moves right to x 45.
    EXPECT_EQ(kBlack, at(*shot, other, 5, 30)) << "the shaded left half";
    EXPECT_EQ(kWell, at(*shot, other, 15, 30)) << "the well of the left half";
    EXPECT_EQ(RGB(230, 120, 0), at(*shot, other, 45, 30)) << "the swatch pushed aside";
    EXPECT_EQ(kRedRings, rings(*shot, other)) << "its first highlight";
    EXPECT_EQ(kGreenRings, rings(*shot, highlighted));
    EXPECT_EQ(kPlainRings, rings(*shot, source));

    // Moving to a tile of the same swatch takes the preview from the tile just left and shows none
    // on the new one.
    mouseTo(same->getHwnd(), 30, 30);
    EXPECT_FALSE(other->showsDropPreview()) << "left";
    EXPECT_FALSE(same->showsDropPreview()) << "the same swatch";
    EXPECT_FALSE(same->dragHovering());

    // The editor tile was made to hover on drag and not replace on drag. It shows red rings for a
    // drag of its own swatch.
    mouseTo(editor->getHwnd(), 30, 30);
    EXPECT_TRUE(editor->dragHovering());
    shot = paintAndCapture();
    EXPECT_EQ(kRedRings, rings(*shot, editor));

    // A light tile refuses a material drag: neither hover nor preview. Leaving the editor tile
    // clears its hover.
    mouseTo(light->getHwnd(), 30, 30);
    EXPECT_FALSE(editor->dragHovering());
    EXPECT_FALSE(light->dragHovering());
    EXPECT_FALSE(light->showsDropPreview());
    // After the release the editor tile is painted with plain rings again.
    mouseUp();
    shot = paintAndCapture();
    EXPECT_EQ(kPlainRings, rings(*shot, editor));
}

// The first scroll moves the top bin up by one row. An immediate second dragOver adds nothing,
// because less than 100 ms has passed since the last check.
TEST_F(SwatchTileTest, HoveringNearTheBinEdgeScrollsAtMostOnceATenthOfASecond) {
    VividSwatchControl* source = tile(10, 10, kSwatchMaterial, true, false, true, &blue);
    VividSwatchControl* top = tile(80, 10, kSwatchMaterial, true, false, true, &orange);
    VividSwatchControl* bottom = tile(150, 10, kSwatchMaterial, true, false, true, &orange);
    // The first grid number is the row: the tile at row 4 starts 4 x 60 = 240 pixels down the
    // 300-pixel bin.
    top->setGridPosition(0, 1);
    bottom->setGridPosition(4, 2);
    bool show = true;
    top->dragOver(source, qvPoint(30, 10), show);
    top->dragOver(source, qvPoint(30, 10), show);
    EXPECT_EQ((std::vector<std::string>{"scroll 8 -1", "refresh swatch 10"}), panels.calls);

    panels.calls.clear();
    // Backdating the last check by 101 ms makes the next dragOver eligible to scroll.
    swatchScrollCheckTime() = GetTickCount() - 101;
    bottom->dragOver(source, qvPoint(30, 44), show);  // 44 + 4 x 60 = 300 - 16: not yet
    EXPECT_TRUE(panels.calls.empty());
    swatchScrollCheckTime() = GetTickCount() - 101;
    // At y 45 the point is 240 + 45 = 285, 15 pixels from the bottom of the bin. That is close
    // enough to scroll one row down, while y 44 leaves 16 pixels and does not.
    bottom->dragOver(source, qvPoint(30, 45), show);
    EXPECT_EQ((std::vector<std::string>{"scroll 8 1", "refresh swatch 10"}), panels.calls);

    panels.calls.clear();
    swatchScrollCheckTime() = 0;
    // The light tile sits at the same top row as the first case, so only the kind of the drag
    // stops the scroll here.
    VividSwatchControl* light = tile(220, 10, kSwatchLight, true, false, true, &orange);
    light->setGridPosition(0, 0);
    light->dragOver(source, qvPoint(30, 10), show);
    EXPECT_TRUE(panels.calls.empty()) << "a drag of another kind";
}

// The recorders are installed before the tiles, so the badge press finds both the scene manager
// and the question hook.
TEST_F(SwatchTileTest, PressOnTheBadgeAsksAboutTheMissingMapsAndStartsNoDrag) {
    VividPrefs prefs;
    VividSceneManager scenes(&prefs);
    QuestionRecorder questions;
    installDocumentUi(&questions);
    swatchTileManagers().scenes = &scenes;
    blue.missingMaps = true;
    VividSwatchControl* t = tile(20, 20, kSwatchMaterial, true, false, true, &blue);
    VividSwatchControl* target = tile(120, 20, kSwatchMaterial, true, false, true, &orange);

    auto shot = paintAndCapture();
    writeBmp(*shot, "swatch_badge.bmp");
    // The badge's mark is drawn near the tile's bottom-left corner, where x 11 and y 49 fall.
    EXPECT_EQ(kBlack, at(*shot, t, 11, 49)) << "the badge's mark";

    // A press at 3, 58 lands on the badge. Moving over another tile then starts no drag and shows
    // no preview, and only the release asks the question.
    mouseTo(t->getHwnd(), 3, 58);
    mouseDown();
    mouseTo(target->getHwnd(), 30, 30);
    EXPECT_FALSE(t->isDragging());
    EXPECT_FALSE(target->showsDropPreview());
    mouseUp();
    ASSERT_EQ(1u, questions.asked.size());
    // The recorded string is the text followed by the three labels, so Repair, Delete and Cancel
    // are the first, second and third choices. The recorder's answer of 3 picks Cancel.
    EXPECT_NE(std::string::npos, questions.asked[0].find("This Material is missing"));
    EXPECT_NE(std::string::npos, questions.asked[0].find("|Repair|Delete|Cancel"));

    // A press beside the badge is an ordinary press.
    mouseTo(t->getHwnd(), 30, 58);
    mouseDown();
    mouseUp();
    EXPECT_EQ(1u, questions.asked.size());
    // The hook is removed by hand because TearDown only resets the panel link and the managers.
    installDocumentUi(nullptr);
}

// The preset tiles are children of the shelf, so the shelf is the editor their double click
// reaches.
TEST_F(SwatchTileTest, PresetTileStartsNoDragButItsDoubleClickReachesTheEditor) {
    PresetShelf shelf(qvRect(0, 0, 400, 200), top.get());
    shelf.show();
    VividPresetStyle preset("Sunset", nullptr);
    auto picture = std::make_unique<Thumbnail>(50, 50);
    preset.setThumbnail(std::move(picture));
    VividSwatchControl* first =
        tile(10, 10, kSwatchGradientPreset, true, false, true, nullptr, &shelf);
    VividSwatchControl* second =
        tile(80, 10, kSwatchGradientPreset, true, false, true, nullptr, &shelf);
    // The tile's tooltip comes from the preset's name once the item is set.
    first->setItem(&preset, true);
    EXPECT_STREQ("Sunset", first->getToolTip());

    // Pressing and moving across to the other tile must not start a drag, and the release over it
    // must drop nothing.
    mouseTo(first->getHwnd(), 30, 30);
    mouseDown();
    mouseTo(first->getHwnd(), 36, 36);
    mouseTo(second->getHwnd(), 30, 30);
    EXPECT_FALSE(first->isDragging());
    mouseUp();
    EXPECT_TRUE(shelf.drops.empty());

    mouseTo(first->getHwnd(), 30, 30);
    mouseDown();
    mouseUp();
    mouseDown();
    mouseUp();
    // The double click's drop arrives through the message queue, so the test pumps messages until
    // a drop is recorded.
    ASSERT_TRUE(runUntil([&] { return !shelf.drops.empty(); }));
    EXPECT_EQ(first, shelf.drops[0].first);
    EXPECT_EQ(nullptr, shelf.drops[0].second);
}

// A record freed while tiles show it (a swatch deleted from its library) is
// taken from every one of them first, so they never draw a freed record.
TEST_F(SwatchTileTest, FreedRecordLeavesEveryTileShowingIt) {
    // The record is owned here and freed with reset() while two tiles, one of them an editor tile,
    // still show it.
    auto doomed = std::make_unique<FlatSwatch>(&scene, 10, 10, 10);
    VividSwatchControl* a = tile(10, 10, kSwatchMaterial, true, false, true, doomed.get());
    VividSwatchControl* b = tile(80, 10, kSwatchMaterial, true, true, false, doomed.get());
    VividSwatchControl* kept = tile(150, 10, kSwatchMaterial, true, false, true, &blue);
    // Both tiles of the freed record are emptied. The tile showing another swatch keeps it, and
    // painting afterwards draws the well colour where the freed thumbnail was.
    doomed.reset();
    EXPECT_EQ(nullptr, a->style());
    EXPECT_EQ(nullptr, b->style());
    EXPECT_EQ(&blue, kept->style());
    auto shot = paintAndCapture();
    EXPECT_EQ(kWell, at(*shot, a, 30, 30));
    EXPECT_EQ(RGB(0, 0, 200), at(*shot, kept, 30, 30));
}

}  // namespace
