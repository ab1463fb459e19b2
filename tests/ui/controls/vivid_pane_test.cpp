// The pane of a swatch bin: a click on it and drops of tiles of its kind
// reach its panel (here the test's top window) from the pane's command id.
#include "ui/controls/vivid_pane.h"

#include "toolkit/controls_fixture.h"
#include "ui/controls/swatch_control.h"

namespace {

class VividPaneTest : public ControlsTest {
protected:
    std::unique_ptr<VividSwatchControl> tile(int kind, int row, int column) {
        auto t = std::make_unique<VividSwatchControl>(qvRect(300, 10, 360, 70), top.get(), 11200,
                                                      kind, true, false, true, false);
        t->setGridPosition(row, column);
        return t;
    }
};

}  // namespace

TEST_F(VividPaneTest, ClicksAndDropsOfItsKindReachThePanel) {
    VividPane materials(qvRect(0, 0, 200, 120), top.get(), 3, kSwatchMaterial);
    VividPane objectStyles(qvRect(0, 130, 200, 250), top.get(), 7, kSwatchObjectStyle);
    VividPane none(qvRect(210, 130, 280, 250), top.get(), 0, 0);
    drainQueue();
    clickAt(materials.getHwnd(), 100, 60);
    EXPECT_EQ(Commands{"3 0"}, commands());
    commands().clear();

    struct Case {
        VividPane* pane;
        int kind, row, column;
        bool accepted;
        const char* command;  // "" when refused
    };
    const Case cases[] = {
        {&materials, kSwatchMaterial, 0, 2, true, "3 1"},
        {&materials, kSwatchMaterial, -1, -1, true, "3 2"},  // a tile with no cell
        {&materials, kSwatchObjectStyle, 0, 0, false, ""},
        {&objectStyles, kSwatchObjectStyle, -1, -1, true, "7 1"},
        {&objectStyles, kSwatchLight, 0, 0, false, ""},
        {&none, kSwatchLightingStyle, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pane->getCommandId() << " kind " << c.kind);
        auto dragged = tile(c.kind, c.row, c.column);
        EXPECT_EQ(c.accepted, c.pane->dragEnter(dragged.get(), qvPoint(5, 5)));
        EXPECT_EQ(c.accepted, c.pane->drop(dragged.get(), qvPoint(5, 5)));
        EXPECT_EQ(c.accepted ? Commands{c.command} : Commands{}, commands());
        commands().clear();
    }
    // The light panes take tiles of drag kind 0 and leave their drops alone.
    auto plain = tile(0, 0, 0);
    EXPECT_TRUE(none.dragEnter(plain.get(), qvPoint(5, 5)));
    EXPECT_FALSE(none.drop(plain.get(), qvPoint(5, 5)));
    EXPECT_EQ(Commands{}, commands());
    EXPECT_FALSE(materials.canDrag());
}
