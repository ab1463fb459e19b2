// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/editors/material_channel.h"

#include <memory>
#include <string>
#include <vector>

#include "materials/material_channel.h"
#include "materials/shaders/shader_block.h"
#include "materials/shaders/shader_editors.h"
#include "render/image/image_buffer.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "toolkit/checkbox.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_frame.h"
#include "ui/controls/shader_block_row.h"
#include "win32_gtest.h"

namespace {

void expectColor(const ColorRGBA& expected, const ColorRGBA& actual) {
    EXPECT_NEAR(expected.r, actual.r, 1e-4);
    EXPECT_NEAR(expected.g, actual.g, 1e-4);
    EXPECT_NEAR(expected.b, actual.b, 1e-4);
    EXPECT_NEAR(expected.a, actual.a, 1e-4);
}

// A 2 x 2 float image of one colour.
std::unique_ptr<ImageBuffer> flatImage(const ColorRGBA& c) {
    auto image = std::make_unique<ImageBuffer>(2, 2, PixelType::Float);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) image->setPixel(x, y, c);
    }
    return image;
}

TEST(ChannelPreview, ChecksAreFourPixelsWide) {
    const struct {
        int x, y;
        float level;
    } cases[] = {{0, 0, 1}, {3, 3, 1}, {4, 3, 0.8f}, {3, 4, 0.8f}, {4, 4, 1}, {8, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.y);
        expectColor(ColorRGBA(c.level, c.level, c.level, 1), channelCheckerColor(c.x, c.y));
    }
}

TEST(ChannelPreview, ComposesRowsOverTheBackgroundByTheirOwnLayers) {
    auto red = flatImage(ColorRGBA(1, 0, 0, 1));
    auto blue = flatImage(ColorRGBA(0, 0, 1, 1));
    ShaderBlock half;
    half.blendingAmount = 0.5;
    ShaderBlock full;
    ShaderBlock off;
    off.active = false;
    auto white = [](int, int) { return ColorRGBA(1, 1, 1, 1); };
    auto base = [](int, int) { return ColorRGBA(0.2f, 0.4f, 0.6f, 1); };
    struct Case {
        const char* name;
        std::vector<ChannelPreviewRow> rows;
        bool usesBase;
        std::function<ColorRGBA(int, int)> background;
        ColorRGBA expected;
    } cases[] = {
        // A base colour and no active layer: the base colour fills it.
        {"base only", {{red.get(), &off}}, true, base, {0.2f, 0.4f, 0.6f, 1}},
        // Without a base colour the last row replaces the background, its
        // alpha halved by its amount (then premultiplied).
        {"replaces", {{red.get(), &half}}, false, white, {0.5f, 0, 0, 0.5f}},
        // With a base colour it is composited with half its alpha.
        {"over base", {{red.get(), &half}}, true, white, {1, 0.5f, 0.5f, 1}},
        // The top row goes over the bottom one.
        {"two rows", {{blue.get(), &half}, {red.get(), &full}}, false, white, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColorRGBA> pixels =
            composeChannelPreview(2, 2, c.rows, c.usesBase, c.background);
        ASSERT_EQ(4u, pixels.size());
        expectColor(c.expected, pixels[3]);
    }
}

class MaterialChannelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        top->setClientSize(420, 400);
        defaultSceneHooks().setCurrentScene(&scene);
        defaultShaderEditors().reset();
        pane = std::make_unique<VividMaterialChannelSingleSlider>(qvRect(10, 10, 353, 55),
                                                                  top.get(), 103, 45, true);
        pane->setOpenHeight(300);
        pane->show();
        drainQueue();
    }
    void TearDown() override {
        pane.reset();
        defaultSceneHooks().setCurrentScene(nullptr);
        ControlsTest::TearDown();
    }
    // A channel of three layers told apart by their amounts.
    void fillChannel() {
        for (double amount : {0.1, 0.2, 0.3}) channel.appendBlock(nullptr)->blendingAmount = amount;
    }
    std::vector<double> rowAmounts() {
        std::vector<double> amounts;
        for (VividShaderBlock* row : pane->getRows())
            amounts.push_back(row->getLayer().blendingAmount);
        return amounts;
    }

    SceneX scene;
    MaterialChannelTransparency channel;
    std::unique_ptr<VividMaterialChannel> pane;
};

TEST_F(MaterialChannelTest, ShowsAndStoresTheLayersAndMovesRowsWithTheirIds) {
    fillChannel();
    pane->showChannel(&channel);
    ASSERT_EQ(3, pane->getRows().count);
    EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3}), rowAmounts());
    EXPECT_FALSE(pane->getTriangle()->isHidden());
    EXPECT_FALSE(pane->isOpen());

    commands().clear();
    // The third row asks to move up.
    pane->sendCommand(kChannelRowFirstId + 2, 10, kEventOther);
    EXPECT_EQ((std::vector<double>{0.1, 0.3, 0.2}), rowAmounts());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kChannelRowFirstId + i, pane->getRows()[i]->getCommandId());
    }
    EXPECT_EQ((Commands{"103 -12345", "103 2"}), commands());
    // The rows sit one below the other from the header down.
    qvRect first, second;
    pane->getRows()[0]->getBounds(first);
    pane->getRows()[1]->getBounds(second);
    EXPECT_EQ(45, first.top);
    EXPECT_EQ(first.bottom + 1, second.top);
    EXPECT_EQ(second.bottom + 1 + second.getHeight(), pane->contentHeight());

    // The first row cannot move up: a beep, nothing told.
    commands().clear();
    pane->sendCommand(kChannelRowFirstId, 10, kEventOther);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ((std::vector<double>{0.1, 0.3, 0.2}), rowAmounts());

    // Storing writes the rows' order, and drops layers beyond the rows.
    pane->storeChannel(&channel);
    ASSERT_EQ(3, channel.layers.count);
    EXPECT_DOUBLE_EQ(0.3, channel.layers[1].blendingAmount);
    EXPECT_DOUBLE_EQ(0.2, channel.layers[2].blendingAmount);
}

TEST_F(MaterialChannelTest, DeletingTheLastRowClosesThePaneAndHidesItsTriangle) {
    fillChannel();
    pane->showChannel(&channel);
    pane->open(false);
    commands().clear();
    pane->sendCommand(kChannelRowFirstId + 1, 12, kEventOther);
    EXPECT_EQ((std::vector<double>{0.1, 0.3}), rowAmounts());
    EXPECT_EQ((Commands{"103 -12345", "103 1"}), commands());
    EXPECT_TRUE(pane->isOpen());
    pane->sendCommand(kChannelRowFirstId + 1, 12, kEventOther);
    pane->sendCommand(kChannelRowFirstId, 12, kEventOther);
    EXPECT_EQ(0, pane->getRows().count);
    EXPECT_FALSE(pane->isOpen());
    EXPECT_TRUE(pane->getTriangle()->isHidden());
    // A row that is no more: nothing deleted, nothing told after the warning.
    commands().clear();
    pane->sendCommand(kChannelRowFirstId + 4, 12, kEventOther);
    EXPECT_EQ((Commands{"103 -12345"}), commands());
}

TEST_F(MaterialChannelTest, ClickingThePreviewOfAnEmptyChannelAddsTheSecondLayerAndOpens) {
    channel.secondBlock().blendingAmount = 0.7;
    pane->showChannel(&channel);
    EXPECT_TRUE(pane->getTriangle()->isHidden());
    commands().clear();
    clickAt(pane->getPreview()->getHwnd(), 10, 10);
    drainQueue();
    ASSERT_EQ(1, pane->getRows().count);
    EXPECT_DOUBLE_EQ(0.7, pane->getRows()[0]->getLayer().blendingAmount);
    EXPECT_TRUE(pane->isOpen());
    EXPECT_FALSE(pane->getTriangle()->isHidden());
    // Nothing else is selected; the parent hears the selection, the warning
    // and the new row.
    EXPECT_EQ(nullptr, pane->selectedBlockItem());
    EXPECT_NE(commands().end(), std::find(commands().begin(), commands().end(), "103 1"));
}

}  // namespace
