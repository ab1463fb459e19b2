// First, so that the fixtures that include GoogleTest see it through the
// macro-hiding header.
#include "ui/panels/material_panel.h"

#include <memory>
#include <string>
#include <vector>

#include "core/ui_hooks.h"
#include "document/object_scrap.h"
#include "document/swatch/swatch_managers.h"
#include "document/swatch/swatch_styles.h"
#include "geometry/part_material_styles.h"
#include "materials/material.h"
#include "materials/material_channel.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_hooks.h"
#include "scene/model/scene_x.h"
#include "test_support/memory_stream.h"
#include "toolkit/checkbox.h"
#include "toolkit/color_control.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_frame.h"
#include "toolkit/slider.h"
#include "ui/controls/shader_block_row.h"
#include "ui/editors/material_channel.h"
#include "win32_gtest.h"

namespace {

// The table fixes, for each kind, the pane command ids in display order, whether the options
// button is enabled and the id of the kind's checkbox. Fresnel interleaves a second set 105 to 109
// between the five panes 100 to 104. Kind 42, which is not a known kind, falls back to the
// standard layout and box 6.
TEST(MaterialPanelKinds, EachKindShowsItsPanesAndOptions) {
    struct Case {
        int kind;
        std::vector<int> panes;
        bool options;
        // Command id of the kind's checkbox; materialKindOfBox maps it back to the kind.
        int box;
    } cases[] = {
        {kMaterialStandard, {100, 101, 102, 103, 104}, false, 6},
        {kMaterialAbsolute, {100, 103}, false, 7},
        {kMaterialCartoon, {100, 101, 102, 103, 104}, false, 8},
        {kMaterialMatte, {}, false, 12},
        {kMaterialShadowCatcher, {}, false, 13},
        {kMaterialWireframe, {100, 101, 102, 103, 104}, true, 10},
        {kMaterialHiddenLine, {100, 101, 102, 103, 104}, true, 11},
        {kMaterialFresnel, {100, 105, 101, 106, 102, 107, 103, 108, 104, 109}, true, 9},
        {42, {100, 101, 102, 103, 104}, false, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.panes, materialKindPanes(c.kind));
        EXPECT_EQ(c.options, materialKindHasOptions(c.kind));
        EXPECT_EQ(c.box, materialKindBox(c.kind));
        // Only real kinds are checked for the mapping back, because box 6 maps to the standard
        // kind and not to 42.
        if (c.kind != 42) EXPECT_EQ(c.kind, materialKindOfBox(c.box));
    }
    // Ids 5 and 14 lie just outside the box range 6 to 13 and give -1.
    EXPECT_EQ(-1, materialKindOfBox(5));
    EXPECT_EQ(-1, materialKindOfBox(14));
}

// The first input is the selection kind as selectionKind reports it in the clipboard test: 0 is
// none, 1 is a whole channel, 2 is a row. The second input is whether the clipboard can paste. The
// four flags match the menu items 4 to 7 checked there: for example, kind 1 with paste enables
// only the last two. Kind 3 gives the same flags as kind 1.
TEST(MaterialPanelKinds, CommandMenuItemsFollowTheSelection) {
    using States = std::array<bool, 4>;
    struct Case {
        int kind;
        bool paste;
        States on;
    } cases[] = {
        {0, true, {false, false, false, false}}, {1, false, {false, false, true, false}},
        {1, true, {false, false, true, true}},   {2, false, {true, true, true, false}},
        {2, true, {true, true, true, true}},     {3, true, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        // The trace packs both inputs, so kind 2 with paste shows as 21.
        SCOPED_TRACE(c.kind * 10 + c.paste);
        EXPECT_EQ(c.on, materialMenuItemStates(c.kind, c.paste));
    }
}

TEST(MaterialPanelUIState, WritesItsLinesAndReadsPaneIndexesWithinBounds) {
    VividMaterialPanelUIState state;
    state.currentMaterial = "Gold";
    state.channelOpen.append(1);
    state.channelOpen.append(0);
    int result = -1;
    // Each ChannelOpen line carries a pane index and its flag, so the appended 1 and 0 are written
    // as index 0 open and index 1 closed.
    EXPECT_EQ("CurrentMaterial \"Gold\"\nChannelOpen 0 1\nChannelOpen 1 0\n",
              writtenLines(state, false, result));
    // result is set to 0 by a successful write and replaces the -1 it started with.
    EXPECT_EQ(0, result);

    VividMaterialPanelUIState read;
    // The ChannelOpen lines name the indexes 2, 12, -1 and 2147483647; only the first two land in
    // the list.
    ASSERT_EQ(0, readKeywordLines("CurrentMaterial \"Silver\"\nChannelOpen 2 1\nChannelOpen 12 "
                                  "5\nChannelOpen -1 1\nChannelOpen 2147483647 1\n",
                                  read));
    EXPECT_EQ("Silver", read.currentMaterial);
    // Index 12 is kept (applying ignores it); negative and huge ones are not
    // grown to.
    ASSERT_EQ(13, read.channelOpen.count);
    // Index 2 comes from the first ChannelOpen line.
    EXPECT_EQ(1, read.channelOpen[2]);
    // "ChannelOpen 12 5" stores 1, so a nonzero flag is read as open.
    EXPECT_EQ(1, read.channelOpen[12]);
    // Index 0 was never named, so the slot that growing the list added holds 0.
    EXPECT_EQ(0, read.channelOpen[0]);
}

// Builds a scene with one default material, a material manager, a clipboard and a shown material
// panel, all in a 420 by 900 top window.
class MaterialPanelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Resets the recorded hook calls so that beeps() counts only this test's beeps.
        defaultUiHooks().reset();
        MoveWindow(topHwnd(), 0, 0, 420, 900, TRUE);
        // The fixture keeps no pointer to this material; the kind-change test reaches it by its
        // name, defaultMtl.
        new MaterialX(&scene, "defaultMtl");
        defaultSceneHooks().setCurrentScene(&scene);
        registerSwatchManagers(&materials, nullptr, nullptr);
        // The scene is current and the manager is registered before the panel is built. The panel
        // then shows with the clipboard attached, and drainQueue runs the messages the show
        // posted.
        panel = std::make_unique<VividMaterialPanel>(qvRect(0, 0, 363, 860), top.get());
        panel->setScrap(&clip);
        panel->show();
        drainQueue();
    }
    void TearDown() override {
        // The panel goes first, while the manager and the current scene it was built against still
        // exist; the registrations are then undone.
        panel.reset();
        registerSwatchManagers(nullptr, nullptr, nullptr);
        defaultSceneHooks().setCurrentScene(nullptr);
        ControlsTest::TearDown();
    }
    // A material of the scene with a swatch, shown in the editor.
    MaterialX* edit(const char* name, int kind) {
        // The editor always holds a material once the document was shown.
        if (!panel->getCurrentStyle()) panel->updateFromDocument(0);
        auto* material = new MaterialX(&scene, name);
        // The kind is set before the swatch is made, so the style and the panel see the requested
        // kind from the start.
        material->setMaterialStyle(kind);
        // addSwatch hands back a base pointer; a failed cast fails the test, and the panel then
        // gets a null style.
        auto* style = dynamic_cast<VividMaterialStyle*>(materials.addSwatch(material));
        EXPECT_NE(nullptr, style);
        panel->setCurrentMaterialStyle(style);
        // Runs the layout and refresh messages that the style change posted.
        drainQueue();
        return material;
    }
    std::vector<int> shownIds() {
        std::vector<int> ids;
        // Command ids of the panes currently shown, in on-screen order, for comparison with the
        // kind table.
        for (VividMaterialChannel* p : panel->getShownPanes()) ids.push_back(p->getCommandId());
        return ids;
    }
    // Blending amount of each layer of the channel in order, so whole layer stacks can be compared
    // in one expectation.
    static std::vector<double> amounts(MaterialChannel* channel) {
        std::vector<double> out;
        for (int i = 0; i < channel->layers.count; ++i)
            out.push_back(channel->layers[i].blendingAmount);
        return out;
    }
    int beeps() {
        int n = 0;
        for (const UiHookCall& call : defaultUiHooks().calls())
            if (call.kind == UiHookKind::Beep) ++n;
        return n;
    }

    // Declared first, so the scene is destroyed after the manager, the clipboard and the panel.
    SceneX scene{"Material Test"};
    VividMaterialManager materials;
    ObjectScrap clip;
    std::unique_ptr<VividMaterialPanel> panel;
};

TEST_F(MaterialPanelTest, ShowsTheKindsPanesAndMapsTheValues) {
    MaterialX* glass = edit("Glass", kMaterialFresnel);
    EXPECT_EQ((std::vector<int>{100, 105, 101, 106, 102, 107, 103, 108, 104, 109}), shownIds());
    EXPECT_TRUE(panel->kindBox(kMaterialFresnel)->isChecked());
    EXPECT_FALSE(panel->kindBox(kMaterialStandard)->isChecked());
    EXPECT_FALSE(panel->getOptionsButton()->isDisabled());
    char name[64];
    panel->getNameField()->getText(name, sizeof name);
    EXPECT_STREQ("Glass", name);
    // Under the Fresnel kind, pane 6's enable checkbox reads "Specular 2".
    EXPECT_STREQ("Specular 2", panel->pane(6)->getEnabledBox()->getCaption());

    // Values: sharpness unscaled, the others times 100; the colour in
    // 16-bit channels.
    static_cast<MaterialChannelSpecular*>(glass->channel(1))->sharpness = 40;
    // Brightness 0.25 shows as 25 on the second slider, while sharpness 40 shows as 40.
    static_cast<MaterialChannelSpecular*>(glass->channel(1))->brightness = 0.25;
    // A negative amount keeps its sign: -0.5 becomes -50.
    static_cast<MaterialChannelBump*>(glass->channel(2))->amount = -0.5;
    // Green 0.5 becomes 32767, not 32768: 0.5 times 65535 is 32767.5, and the fraction is dropped.
    static_cast<MaterialChannelColor*>(glass->channel(0))->color = ColorRGBA(1, 0.5f, 0, 1);
    // The channels were changed directly, so the panel has to reread them before its controls show
    // the new values.
    panel->showMaterialStyle();
    EXPECT_DOUBLE_EQ(40, panel->pane(1)->sliderValue());
    EXPECT_DOUBLE_EQ(25, panel->pane(1)->secondSliderValue());
    EXPECT_DOUBLE_EQ(-50, panel->pane(2)->sliderValue());
    qvColorControl* well = nullptr;
    // Takes the last colour control among pane 0's content children as the colour well.
    for (qvWindow* c : panel->pane(0)->getContents()->getChildren()) {
        if (auto* w = dynamic_cast<qvColorControl*>(c)) well = w;
    }
    ASSERT_NE(nullptr, well);
    EXPECT_EQ(65535, well->getColor().red);
    EXPECT_EQ(32767, well->getColor().green);
    EXPECT_EQ(0, well->getColor().blue);

    // A changed slider goes back into the channel divided by 100.
    panel->pane(3)->setSliderValue(30);
    // Command 200 on the pane writes the slider back, so 30 becomes 0.3. EXPECT_NEAR allows for
    // the division's rounding.
    panel->pane(3)->sendCommand(200, 0, kEventOther);
    EXPECT_NEAR(0.3, static_cast<MaterialChannelTransparency*>(glass->channel(3))->amount, 1e-9);

    // Matte shows no pane: the panes end at 105.
    panel->sendCommand(12, 0, kEventOther);
    EXPECT_EQ(kMaterialMatte, glass->materialStyle());
    EXPECT_TRUE(shownIds().empty());
    EXPECT_EQ(105, panel->layoutPanes(false));
    // The preferred height is 5 beyond the laid-out bottom: 105 plus 5 gives 110.
    EXPECT_EQ(110, panel->getPreferredHeight());
    EXPECT_TRUE(panel->getOptionsButton()->isDisabled());
}

TEST_F(MaterialPanelTest, ADocumentUpdateLeavesAFreshNewMaterial) {
    edit("Gold", kMaterialStandard);
    // A document update replaces the edited Gold with a new material.
    panel->updateFromDocument(0);
    ASSERT_NE(nullptr, panel->getCurrentStyle());
    // The new material's name is "New Material." made unique in the scene.
    EXPECT_EQ(0, std::string(panel->getCurrentStyle()->name()).rfind("New Material.", 0));
    EXPECT_TRUE(panel->isFreshMaterial());
    ASSERT_NE(nullptr, panel->editedMaterial());
    // The fresh material is flagged always-write.
    EXPECT_TRUE(panel->editedMaterial()->alwaysWrite());
    // Leaving a fresh unplaced material removes it from the library.
    const int before = materials.library().count();
    // Setting no style makes the panel take another new material, as the interface-state test
    // shows. An unchanged count therefore means one fresh entry left as the other came.
    panel->setCurrentMaterialStyle(nullptr);
    EXPECT_EQ(before, materials.library().count());
}

TEST_F(MaterialPanelTest, ClipboardCopiesChannelsRowsAndDuplicates) {
    MaterialX* m = edit("Layers", kMaterialStandard);
    // The colour channel gets two layers (0.1 and 0.2) and transparency three (0.5, 0.6 and 0.7),
    // so a replaced stack is easy to tell apart.
    for (double a : {0.1, 0.2}) m->channel(0)->appendBlock(nullptr)->blendingAmount = a;
    for (double a : {0.5, 0.6, 0.7}) m->channel(3)->appendBlock(nullptr)->blendingAmount = a;
    panel->showMaterialStyle();
    drainQueue();
    // In the standard kind, pane 0 is colour and pane 3 is transparency.
    VividMaterialChannel* colour = panel->pane(0);
    VividMaterialChannel* transparency = panel->pane(3);

    // Nothing selected: the items 4 to 7 are off, Cut does nothing.
    panel->updateMenuStates();
    for (int id = 4; id <= 7; ++id) EXPECT_FALSE(panel->getCommandMenu()->isItemEnabledById(id));
    EXPECT_FALSE(panel->cut());

    // A channel copied onto another channel replaces all its rows.
    colour->getPreview()->setHighlight(true, false);
    EXPECT_EQ(1, panel->selectionKind());
    EXPECT_TRUE(panel->copy());
    // Copying a channel puts one shader block per layer on the clipboard: two here.
    EXPECT_EQ(2, clip.shaderBlockCount());
    const int beepsBefore = beeps();
    // Cut on a channel selection reports the command handled and beeps once.
    EXPECT_TRUE(panel->cut());
    EXPECT_EQ(beepsBefore + 1, beeps());
    panel->clearBlockSelection();
    transparency->getPreview()->setHighlight(true, false);
    int kind = 0;
    // canPaste reports through its argument what the clipboard holds: 1 is a channel.
    EXPECT_TRUE(panel->canPaste(kind));
    EXPECT_EQ(1, kind);
    panel->updateMenuStates();
    EXPECT_TRUE(panel->getCommandMenu()->isItemEnabledById(6));
    EXPECT_TRUE(panel->getCommandMenu()->isItemEnabledById(7));
    EXPECT_FALSE(panel->getCommandMenu()->isItemEnabledById(4));
    // The pasted channel replaces all three transparency layers with the two copied amounts, and
    // the pane's rows follow.
    EXPECT_TRUE(panel->pasteFromScrap());
    EXPECT_EQ((std::vector<double>{0.1, 0.2}), amounts(m->channel(3)));
    EXPECT_EQ(2, transparency->getRows().count);

    // A row copied onto another row replaces that layer only.
    panel->clearBlockSelection();
    // Row 1 of the colour pane holds the layer with amount 0.2.
    colour->getRows()[1]->selectThumbnail();
    drainQueue();
    EXPECT_EQ(2, panel->selectionKind());
    EXPECT_TRUE(panel->copy());
    ASSERT_NE(nullptr, clip.shaderBlock());
    panel->clearBlockSelection();
    // Layer 0 is set to 0.9 first so that the paste is visible; showChannel rebuilds the rows
    // after this direct change.
    m->channel(3)->layers[0].blendingAmount = 0.9;
    transparency->showChannel(m->channel(3));
    transparency->getRows()[0]->selectThumbnail();
    drainQueue();
    EXPECT_TRUE(panel->pasteFromScrap());
    // Only layer 0 takes the copied 0.2; layer 1 keeps its own 0.2.
    EXPECT_EQ((std::vector<double>{0.2, 0.2}), amounts(m->channel(3)));

    // When two panes hold selections, the lower id wins; Duplicate copies the
    // selected row's own layer directly below it and leaves no selection.
    // (A selection made in one pane clears the others: the channel is
    // marked afterwards.)
    panel->clearBlockSelection();
    // The stack is now 0.2 then 0.4, and row 1 (0.4) is selected before the colour channel is
    // highlighted.
    m->channel(3)->layers[1].blendingAmount = 0.4;
    transparency->showChannel(m->channel(3));
    transparency->getRows()[1]->selectThumbnail();
    drainQueue();
    colour->getPreview()->setHighlight(true, false);
    EXPECT_EQ(1, panel->selectionKind());
    const int clipBefore = clip.shaderBlockCount();
    EXPECT_TRUE(panel->duplicate());
    // The 0.4 row is copied in place right below itself, giving three layers.
    EXPECT_EQ((std::vector<double>{0.2, 0.4, 0.4}), amounts(m->channel(3)));
    EXPECT_EQ(3, transparency->getRows().count);
    EXPECT_EQ(0, panel->selectionKind());
    // Duplicate does not go through the clipboard, so its block count is unchanged.
    EXPECT_EQ(clipBefore, clip.shaderBlockCount());

    // Delete on a selected row removes it through its pane.
    transparency->getRows()[0]->selectThumbnail();
    drainQueue();
    EXPECT_TRUE(panel->deleteSelection());
    // Removing the 0.2 layer leaves the two 0.4 layers.
    EXPECT_EQ((std::vector<double>{0.4, 0.4}), amounts(m->channel(3)));
}

TEST_F(MaterialPanelTest, FresnelWithTwoOpenPanesAndThreeRows) {
    MaterialX* m = edit("Sea Glass", kMaterialFresnel);
    static_cast<MaterialChannelColor*>(m->channel(0))->color = ColorRGBA(0.1f, 0.5f, 0.6f, 1);
    // Colour gets two layers and transparency one, so both open panes have rows to draw.
    for (double a : {1.0, 0.6}) m->channel(0)->appendBlock(nullptr)->blendingAmount = a;
    m->channel(3)->appendBlock(nullptr);
    panel->showMaterialStyle();
    for (int k : {0, 3}) {
        // The open height is set to the pane's content height before the pane opens, so the open
        // pane's height is its content height.
        panel->pane(k)->setOpenHeight(panel->pane(k)->contentHeight());
        panel->pane(k)->open(true);
    }
    // Lays the panes out again so the two opened panes take their new height before painting.
    panel->layoutPanes(false);
    EXPECT_TRUE(panel->pane(0)->isOpen());
    EXPECT_TRUE(panel->pane(3)->isOpen());
    EXPECT_FALSE(panel->pane(5)->isOpen());
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    // writeBmp returns true when the captured picture is written to the file.
    EXPECT_TRUE(writeBmp(*shot, "material_editor.bmp"));
}

}  // namespace

namespace {

TEST_F(MaterialPanelTest, KindChangesRebuildTheObjectsOnlyForCartoonAndFresnel) {
    MaterialX* toon = edit("Toon", kMaterialStandard);
    auto* user = new ObjectP(&scene, "user");
    // Only user refers to Toon; other uses the default material and should never be flagged.
    user->setMaterial(0, "Toon", true);
    auto* other = new ObjectP(&scene, "other");
    other->setMaterial(0, "defaultMtl", true);
    struct Step {
        int box;
        int kind;
        bool flagged;
    } steps[] = {
        {10, kMaterialWireframe, false},  // standard to wireframe
        {8, kMaterialCartoon, true},      // to cartoon
        {6, kMaterialStandard, true},     // from cartoon
        {7, kMaterialAbsolute, false},    // standard to absolute
        {9, kMaterialFresnel, true},      // to Fresnel
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.box);
        // All change flags are cleared before each step, so each step sees only its own change.
        user->clearChangeFlags(~0u);
        other->clearChangeFlags(~0u);
        // A real click at 5,7 inside the kind's checkbox goes through the normal message path
        // rather than sendCommand.
        clickAt(panel->kindBox(s.kind)->getHwnd(), 5, 7);
        drainQueue();
        EXPECT_EQ(s.kind, toon->materialStyle());
        // Flag 1 is set on an object that uses the material only when a step enters or leaves
        // cartoon or Fresnel. For example, cartoon to standard sets it, while standard to absolute
        // does not.
        EXPECT_EQ(s.flagged, user->hasChangeFlags(1));
        EXPECT_FALSE(other->hasChangeFlags(1));
        EXPECT_TRUE(panel->kindBox(s.kind)->isChecked());
    }
}

TEST_F(MaterialPanelTest, NamesAreCheckedAndABackgroundClickClearsTheHighlights) {
    edit("Gold", kMaterialStandard);
    new MaterialX(&scene, "Silver");
    // A taken name that the user keeps is refused: the style keeps its name.
    defaultUiHooks().queueTextAnswer("Silver");
    panel->getNameField()->setText("Silver");
    panel->sendCommand(1, 0, kEventOther);
    EXPECT_STREQ("Gold", panel->getCurrentStyle()->name());
    // A free name renames the style and its material.
    panel->getNameField()->setText("Copper");
    panel->sendCommand(1, 0, kEventOther);
    EXPECT_STREQ("Copper", panel->getCurrentStyle()->name());
    // The rename reaches both the style and the edited material.
    EXPECT_STREQ("Copper", panel->editedMaterial()->name());

    StyleLibrary& library = materials.library();
    ASSERT_GE(library.count(), 1);
    // One library entry is highlighted by hand, so the click below has something to clear.
    library.setHighlight(library.entry(0), false);
    ASSERT_EQ(1, library.highlightCount());
    // The point 350,60 is on the panel's background.
    clickAt(panel->getHwnd(), 350, 60);
    drainQueue();
    EXPECT_EQ(0, library.highlightCount());
    for (int i = 0; i < library.count(); ++i) EXPECT_EQ(0, library.entry(i)->highlight());
}

}  // namespace

namespace {

// Records the Yes/No questions of the material library and answers No.
class QuestionRecorder : public SwatchUi {
public:
    // Keeps every question's text and always answers No.
    bool askYesNo(const char* text) override {
        questions.push_back(text);
        return false;
    }
    std::vector<std::string> questions;
};

TEST_F(MaterialPanelTest, LeavingAnEditedUnusedMaterialOffersToKeepIt) {
    QuestionRecorder ui;
    // The library's Yes/No questions now go to the recorder.
    installSwatchUi(&ui);
    MaterialX* gold = edit("Gold", kMaterialStandard);
    // An edit commits the material: it is no longer fresh.
    panel->pane(3)->setSliderValue(40);
    panel->pane(3)->sendCommand(200, 0, kEventOther);
    EXPECT_FALSE(panel->isFreshMaterial());
    // Leaving a committed material asks once, naming it in parentheses.
    panel->setCurrentMaterialStyle(nullptr);
    EXPECT_EQ((std::vector<std::string>{"\rDo you want to save the material (Gold) in the editor? "
                                        "If not it will be permanently removed."}),
              ui.questions);
    // Answered No: released and taken out of the library.
    EXPECT_FALSE(gold->alwaysWrite());
    EXPECT_EQ(nullptr, materials.findStyleForMaterial(gold));
    // The recorder lives on the stack, so it is uninstalled before the test returns.
    installSwatchUi(nullptr);
}

}  // namespace

namespace {

TEST_F(MaterialPanelTest, InterfaceStateBringsBackTheMaterialAndItsOpenPanes) {
    MaterialX* gold = edit("Gold", kMaterialStandard);
    // Channels 0 and 4 each get a layer, so their panes have rows.
    gold->channel(0)->appendBlock(nullptr);
    gold->channel(4)->appendBlock(nullptr);
    panel->showMaterialStyle();
    panel->pane(0)->setOpenHeight(panel->pane(0)->contentHeight());
    panel->pane(0)->open(true);
    VividMaterialPanelUIState state;
    panel->storeUIState(&state);
    EXPECT_EQ("Gold", state.currentMaterial);
    // The record holds ten open flags even though the standard kind shows five panes.
    ASSERT_EQ(10, state.channelOpen.count);
    EXPECT_EQ(1, state.channelOpen[0]);
    EXPECT_EQ(0, state.channelOpen[4]);

    // The record asks for pane 4 open instead, and holds an entry past the
    // tenth pane, which is ignored.
    state.channelOpen[0] = 0;
    state.channelOpen[4] = 1;
    while (state.channelOpen.count < 13) state.channelOpen.append(1);
    // Leaving Gold makes applying the record find it again by name rather than keep it.
    panel->setCurrentMaterialStyle(nullptr);
    ASSERT_STRNE("Gold", panel->getCurrentStyle()->name());
    // Applying selects Gold again and opens the panes as the record says: pane 4 opens and pane 0
    // stays closed.
    panel->applyUIState(&state);
    EXPECT_EQ(gold, panel->editedMaterial());
    EXPECT_FALSE(panel->pane(0)->isOpen());
    EXPECT_TRUE(panel->pane(4)->isOpen());
}

}  // namespace

namespace {

// The library can delete the edited record (a library loaded in its place):
// the editor then holds no stale pointer and moves to a new material.
TEST_F(MaterialPanelTest, ARecordDeletedByTheLibraryIsForgotten) {
    edit("Gold", kMaterialStandard);
    VividStyle* gold = panel->getCurrentStyle();
    // Removal by the library alone, without any panel call, is enough to clear the edited
    // material.
    materials.library().remove(gold);
    EXPECT_EQ(nullptr, panel->editedMaterial());
    // The next document update puts a new material in the editor, as with a fresh panel.
    panel->updateFromDocument(0);
    ASSERT_NE(nullptr, panel->getCurrentStyle());
    EXPECT_EQ(0, std::string(panel->getCurrentStyle()->name()).rfind("New Material.", 0));
}

}  // namespace
