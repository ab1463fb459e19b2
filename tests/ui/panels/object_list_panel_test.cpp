// The Object List panel: track naming and the rows, the order of the
// scene's objects, the preview, the parent menu, the divider, the View Set
// buttons and the interface-state record.
#include "ui/panels/object_list_panel.h"

#include "animation/anim_track.h"
#include "panels_fixture.h"
#include "render/scene/camera.h"
#include "scene/model/object.h"
#include "scene/model/object_p.h"
#include "test_support/memory_stream.h"
#include "toolkit/dialog_hook.h"
#include "toolkit/menu.h"
#include "toolkit/picture_button.h"
#include "toolkit/question_dialog.h"
#include "ui/controls/layer_list.h"
#include "ui/controls/view_set.h"
#include "ui/views/scene_view.h"

namespace {

// Control id of the static prompt text in the name dialog that a View Set click opens; the hooks
// read it through GetDlgItem.
constexpr int kPromptText = 1004;
// Control id of the edit field in the same dialog; it holds the proposed name and takes the typed
// one.
constexpr int kPromptEntry = 1003;
// Control id of the question text in the dialog that asks before a View Set is cleared.
constexpr int kQuestionText = 11;

// Each test gets a shown Object List panel over the scene of PanelsTest; the panel is reset before
// the base teardown, so it is gone before the scene and the top window it uses.
class ObjectListTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        panel = std::make_unique<VividObjectListPanel>(qvRect(0, 0, 400, 480), top.get());
        panel->show();
        // Runs the messages that showing the panel queued, so each test starts from a laid-out
        // panel.
        drainQueue();
    }
    void TearDown() override {
        panel.reset();
        PanelsTest::TearDown();
    }
    // Adds a null primitive of the given name to the scene, with 0 as the last argument.
    ObjectP* null(const char* name) { return createNullPrimitive(&scene(), name, 0); }
    // Makes a track in the scene and ties it to node by name when one is given; addObjects is
    // called only when the list has objects.
    AnimTrack* track(const char* name, AnimTrackType type, SceneMember* node,
                     std::vector<SceneMember*> objects = {}) {
        auto* t = new AnimTrack(&scene(), name, type);
        if (node != nullptr) t->setTrackNodeByName(node->name());
        GrowArray<SceneMember*> list{0, 10};
        for (SceneMember* m : objects) list.append(m);
        if (list.count > 0) t->addObjects(list, nullptr, false);
        return t;
    }
    // Names of the layer list's rows in row order. A row with no member gives "?", so a missing
    // member shows up in the comparison instead of crashing the test.
    std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        for (int i = 0; i < panel->layerList()->rowCount(); ++i) {
            SceneMember* m = panel->layerList()->rowAt(i)->member();
            out.push_back(m != nullptr ? m->name() : "?");
        }
        return out;
    }
    // Text of each item of menu in order, read through a GrowString.
    std::vector<std::string> menuItems(qvMenu& menu) {
        std::vector<std::string> out;
        for (int i = 0; i < menu.itemCount(); ++i) {
            GrowString text;
            menu.getItemTextString(i, text);
            out.push_back(text.cString());
        }
        return out;
    }
    // Window handle of View Set button i, for the mouse helpers.
    HWND buttonHwnd(int i) { return panel->viewSetButton(i)->getHwnd(); }
    std::unique_ptr<VividObjectListPanel> panel;
};

using Names = std::vector<std::string>;

// Reads a block into target as a reader that goes on after a refused line
// does; the first error, or 0.
int readGoingOn(CommandEnabler& target, const std::string& lines) {
    // Wraps lines in a begin/end pair named after the target's class, the form the stream reads as
    // one object block.
    const std::string text = std::string("begin ") + target.className() + "\n" + lines + "end " +
                             target.className() + "\n";
    MemoryBlock input(text.size());
    std::copy(text.begin(), text.end(), input.data());
    MemCmdIO io(nullptr);
    io.setInput(&input, 0);
    // Pushing the target sends the block's lines to it; the depth falls to 0 once its end line has
    // been read.
    io.pushObject(&target);
    int first = 0;
    // Reads one command at a time until the stream ends, closes or leaves the target. The guard
    // stops after 100 commands, so a reader that never advances cannot hang the test. Only the
    // first nonzero status is kept.
    for (int guard = 0; guard < 100 && io.isOpen() && io.depth() > 0; ++guard) {
        const int status = io.readNextCommand();
        if (status == kStreamEnd) break;
        if (status != 0 && first == 0) first = status;
    }
    return first;
}

}  // namespace

// trackBaseName drops one trailing "_AnimTrack", matched with its case, and only when at least one
// character comes before it. So "_AnimTrack" alone and "Logo_animtrack" stay whole, and a doubled
// ending loses only its last copy. Empty text and nullptr both give "".
TEST(ObjectListRules, TrackBaseNamesCutOnlyAWholeEnding) {
    struct Case {
        const char* track;
        const char* base;
    } cases[] = {
        {"Logo", "Logo"},
        {"Logo_AnimTrack", "Logo"},
        {"_AnimTrack", "_AnimTrack"},
        {"x_AnimTrack", "x"},
        {"Logo_animtrack", "Logo_animtrack"},
        {"Logo_AnimTrack_AnimTrack", "Logo_AnimTrack"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.base, trackBaseName(c.track)) << c.track;
    EXPECT_EQ("", trackBaseName(nullptr));
}

// The cases expect y - offset - 41, held to at least 20 and at most clientHeight - 121, with the
// upper bound winning and the result never below 0. For example, y 300 and offset 2 give 257. At y
// 470, 427 is cut to 480 - 121 = 359. A 130-pixel panel allows only 9, and a 100-pixel panel gives
// -21, raised to 0.
TEST(ObjectListRules, TheDividerKeepsThePreviewWithinItsBounds) {
    struct Case {
        int y, offset, clientHeight, height;
    } cases[] = {
        {300, 2, 480, 257},  // free
        {50, 2, 480, 20},    // the smallest preview
        {-40, 0, 480, 20},   // dragged above the panel
        {470, 2, 480, 359},  // 121 pixels above the bottom
        {420, 0, 480, 359},  // exactly at the bottom bound
        {300, 2, 130, 9},    // a low panel: the lower bound wins over 20
        {300, 2, 100, 0},    // lower than 121: never negative
    };
    for (const Case& c : cases) {
        // Both values are traced, since the same y appears with different panel heights.
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.clientHeight);
        EXPECT_EQ(c.height, dividerPreviewHeight(c.y, c.offset, c.clientHeight));
    }
}

TEST(ObjectListRules, ViewSetButtonsTellWhatAClickDoes) {
    // With a set in use, the tip names it and the Option-click reset. Without one, it tells what a
    // click stores, with \r as its line break.
    EXPECT_EQ("Click to activate 'Logo' (reset by Option clicking)", viewSetToolTip("Logo", true));
    EXPECT_EQ("Click to store the current view and\rlock state for the Object List.",
              viewSetToolTip("Logo", false));
}

// --- The record ---

TEST(ObjectListUIState, AFreshRecordWritesTheDefaultsAndNoSets) {
    // A default record writes these lines in this order. Each search starts where the last match
    // was found, so the order is checked as well as the presence. While no set exists, no ViewSet
    // block is written.
    VividObjectListPanelUIState state;
    const std::string text = memoryBlockText(state);
    size_t at = 0;
    for (const char* line : {"PreviewHeight 185\n", "Mode \"Camera\"\n", "Tool \"Tumble\"\n",
                             "AutoFit 1\n", "ViewQuality 2\n"}) {
        SCOPED_TRACE(line);
        const size_t found = text.find(line, at);
        ASSERT_NE(std::string::npos, found) << text;
        at = found;
    }
    EXPECT_EQ(std::string::npos, text.find("ViewSet"));
}

TEST(ObjectListUIState, ViewSetLinesFillTheEightSets) {
    VividObjectListPanelUIState state;
    // One ViewSet line with its block gives the record all eight sets: the named index is filled
    // and the others stay empty. The keyword after the block is still read.
    ASSERT_EQ(0, readKeywordLines("ViewSet 3\nbegin VividViewSetFlat\nName \"Logo\"\n"
                                  "SetItem \"Glyph0\" 144\nSetItem \"Glyph1\" 16\n"
                                  "end VividViewSetFlat\nAutoFit 0\n",
                                  state));
    ASSERT_EQ(8, state.viewSets.count);
    EXPECT_STREQ("Logo", state.viewSets[3]->getName());
    ASSERT_EQ(2, state.viewSets[3]->itemCount());
    EXPECT_STREQ("Glyph1", state.viewSets[3]->nameAt(1));
    EXPECT_EQ(144, state.viewSets[3]->valueAt(0));
    EXPECT_EQ(0, state.viewSets[0]->itemCount());
    EXPECT_FALSE(state.autoFit);
    // An index outside the eight: -1, and its block is read into a set of
    // its own, so that a reader going on finds the lines after it.
    for (const char* index : {"8", "-1", "2000000000"}) {
        SCOPED_TRACE(index);
        VividObjectListPanelUIState other;
        const std::string lines = std::string("ViewSet ") + index +
                                  "\nbegin VividViewSetFlat\nName \"Far\"\nSetItem \"A\" 16\n"
                                  "end VividViewSetFlat\nPreviewHeight 99\n";
        // The bad index is an error, yet the PreviewHeight after the block still reaches the
        // record, and no set list is made.
        EXPECT_NE(0, readGoingOn(other, lines));
        EXPECT_EQ(0, other.viewSets.count);
        EXPECT_EQ(99, other.previewHeight);
    }
}

// Storing takes all eight sets from the panel, used or not. Written in a project, each set gets
// its own ViewSet line, the last with index 7; in preferences mode the same record writes none.
// The mode is set back so that later writes in the test are project writes.
TEST_F(ObjectListTest, StoredStateHoldsEightSetsInProjectsOnly) {
    VividObjectListPanelUIState state;
    panel->storeUIState(&state);
    ASSERT_EQ(8, state.viewSets.count);
    const std::string project = memoryBlockText(state);
    // Counts "ViewSet " with its space, so the "begin VividViewSetFlat" lines are not counted.
    int blocks = 0;
    for (size_t at = project.find("ViewSet "); at != std::string::npos;
         at = project.find("ViewSet ", at + 1))
        ++blocks;
    EXPECT_EQ(8, blocks);
    EXPECT_NE(std::string::npos, project.find("ViewSet 7\n"));
    EXPECT_NE(std::string::npos, project.find("begin VividViewSetFlat"));
    scene().setPreferencesMode(true);
    EXPECT_EQ(std::string::npos, memoryBlockText(state).find("ViewSet"));
    scene().setPreferencesMode(false);
    // Read back and applied, a set names the scene's members again.
    state.viewSets[2]->setName("Two");
    state.viewSets[2]->addItem("Glyph1", 16);
    state.previewHeight = 150;
    // Applying the record sets the preview height and turns each stored item name back into the
    // scene member of that name. A set with items counts as used; indexes outside 0 to 7 never
    // count as used.
    panel->applyUIState(&state);
    EXPECT_EQ(150, panel->previewHeight());
    ASSERT_NE(nullptr, panel->viewSet(2));
    EXPECT_EQ(scene().findObject("Glyph1"), memberOf(*panel->viewSet(2)->itemAt(0)));
    EXPECT_TRUE(panel->isViewSetUsed(2));
    EXPECT_FALSE(panel->isViewSetUsed(3));
    EXPECT_FALSE(panel->isViewSetUsed(8));
    EXPECT_FALSE(panel->isViewSetUsed(-1));
}

// --- Rows ---

TEST_F(ObjectListTest, TracksAreNamedAfterTheirNodes) {
    ObjectP* logo = null("Emblem");
    ObjectP* word = null("Word");
    ObjectP* bare = null("Bare");
    ObjectP* cam = null("CamNode");
    track("Logo", AnimTrackType::Object, logo);
    track("Word_AnimTrack", AnimTrackType::Object, word);
    // Its base keeps the whole name, so the track is renamed "_AnimTrack_AnimTrack" and its node
    // "_AnimTrack".
    track("_AnimTrack", AnimTrackType::Object, bare);
    track("Orphan_AnimTrack", AnimTrackType::Object, nullptr);
    track("Cam_AnimTrack", AnimTrackType::Camera, nullptr);
    track("Lamp_AnimTrack", AnimTrackType::Light, nullptr);
    track("Bend_AnimTrack", AnimTrackType::Warp, nullptr);
    track("Shot_AnimTrack", AnimTrackType::Camera, cam);
    // Each object track's row is named after trackBaseName of the track. Its node is renamed to
    // match, and the track becomes the base plus "_AnimTrack": "Logo" with node "Emblem" ends as
    // node "Logo" and track "Logo_AnimTrack". Camera, light and warp tracks without a node get no
    // row and no new object, while a camera track with a node gets a row of its own.
    panel->refreshTrackLayers();
    EXPECT_EQ((Names{"Logo", "Word", "_AnimTrack", "Orphan", "Shot"}), rowNames());
    EXPECT_STREQ("Logo", logo->name());
    EXPECT_NE(nullptr, scene().findTrack("Logo_AnimTrack"));
    EXPECT_NE(nullptr, scene().findTrack("Word_AnimTrack"));
    EXPECT_NE(nullptr, scene().findTrack("_AnimTrack_AnimTrack"));
    // The orphan's new node: a null object named after the track.
    auto* orphan = dynamic_cast<ObjectP*>(scene().findObject("Orphan"));
    ASSERT_NE(nullptr, orphan);
    EXPECT_EQ(kPrimitiveNull, orphan->primitiveType());
    EXPECT_TRUE(orphan->hasNodeFlags(kNodeOpenHierarchy));
    EXPECT_EQ(orphan, dynamic_cast<AnimTrack*>(scene().findTrack("Orphan_AnimTrack"))->trackNode());
    for (const char* name : {"Cam", "Lamp", "Bend"}) EXPECT_EQ(nullptr, scene().findObject(name));
    // Only the camera track's row refuses dropped layers.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i != 4, panel->layerList()->rowAt(i)->acceptsDrops()) << i;
    // containsMember is true for a row's member and false for an object that no track holds.
    EXPECT_TRUE(panel->containsMember(logo));
    EXPECT_FALSE(panel->containsMember(scene().findObject("Glyph0")));
}

TEST_F(ObjectListTest, MovedRowsOrderTheObjectsAndTracks) {
    Object* g[5];
    // The five glyphs come from the fixture's scene; only the last one is checked for existence.
    for (int k = 0; k < 5; ++k) g[k] = scene().findObject(("Glyph" + std::to_string(k)).c_str());
    ASSERT_NE(nullptr, g[4]);
    ObjectP* a = null("A");
    ObjectP* b = null("B");
    // A's members are given as Glyph3 then Glyph1, against their scene order, so the test shows
    // whether row order wins.
    track("A_AnimTrack", AnimTrackType::Object, a, {g[3], g[1]});
    track("B_AnimTrack", AnimTrackType::Object, b, {g[4]});
    panel->refreshTrackLayers();
    ASSERT_EQ((Names{"A", "B"}), rowNames());
    EXPECT_EQ(2, panel->layerList()->rowAt(0)->childCount());
    // The scene's objects start with the rows' members in row order.
    const Names expected = {"A", "Glyph3", "Glyph1", "B", "Glyph4", "Glyph0", "Glyph2"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], scene().objectAt(static_cast<int>(i))->name()) << i;
    // The tracks follow the rows; nothing moves when they already do.
    EXPECT_FALSE(panel->syncTrackOrder());
    // Z has no node and gets no row. Inserting B at -1 puts it at index 0, as the next check
    // shows, so the tracks are out of row order.
    new AnimTrack(&scene(), "Z_AnimTrack", AnimTrackType::Object);
    scene().insertTrack(scene().takeTrack("B_AnimTrack"), -1);
    EXPECT_STREQ("B_AnimTrack", scene().trackAt(0)->name());
    // Sync moves A and B back to the front in row order and returns true because something moved.
    EXPECT_TRUE(panel->syncTrackOrder());
    EXPECT_STREQ("A_AnimTrack", scene().trackAt(0)->name());
    EXPECT_STREQ("B_AnimTrack", scene().trackAt(1)->name());
}

TEST_F(ObjectListTest, ThePreviewLooksThroughItsOwnCamera) {
    // The preview's own camera is found by its "|ObjectPreviewCam" name.
    auto* camera = dynamic_cast<Camera*>(scene().findCamera("|ObjectPreviewCam"));
    ASSERT_NE(nullptr, camera);
    auto expectPlaced = [&] {
        const Vector3D eye = camera->eye();
        EXPECT_NEAR(300, eye.x, 1e-6);
        EXPECT_NEAR(500, eye.y, 1e-6);
        EXPECT_NEAR(500, eye.z, 1e-6);
        EXPECT_FALSE(camera->isOrthographic());
        EXPECT_NEAR(50, camera->lens(), 1e-9);
    };
    expectPlaced();
    // The camera is moved and its lens changed by hand. Updating from the document puts it back at
    // the same eye and lens and keeps it perspective.
    camera->setEye(Vector3D(1, 2, 3));
    camera->setLens(200);
    panel->updateFromDocument(0);
    expectPlaced();
    EXPECT_EQ("|ObjectPreviewCam", panel->preview()->cameraName());
}

TEST_F(ObjectListTest, ThePreviewShowsFragmentsInPlaceOfTheirObject) {
    Object* whole = scene().findObject("Glyph0");
    Object* piece = scene().findObject("Glyph1");
    ASSERT_NE(nullptr, piece);
    // Glyph1 becomes a child of Glyph0 so that it can stand as its fragment.
    piece->setParentByName(whole->name());
    // This null object shows that the preview leaves null objects out.
    null("Nothing");
    auto members = [&] {
        // The panel is refreshed before previewMembers is read.
        panel->updateControls(0);
        Names out;
        for (const NameHandle& h : panel->previewMembers()) out.push_back(h.name());
        return out;
    };
    // While fragments are animated, the preview lists the fragment Glyph1 in place of its whole
    // Glyph0. With animation off, the whole comes back and the fragment is left out.
    whole->setOption(kObjectHasFragments | kObjectAnimateFragments, true);
    piece->setOption(kObjectIsFragment, true);
    EXPECT_EQ((Names{"Glyph1", "Glyph2", "Glyph3", "Glyph4"}), members());
    whole->setOption(kObjectAnimateFragments, false);
    EXPECT_EQ((Names{"Glyph0", "Glyph2", "Glyph3", "Glyph4"}), members());
}

TEST_F(ObjectListTest, TheParentMenuListsTheObjectTracks) {
    ObjectP* node = null("Holder");
    Object* glyph = scene().findObject("Glyph2");
    track("Holder_AnimTrack", AnimTrackType::Object, node, {glyph});
    ObjectP* lone = null("Lone");
    track("Lone_AnimTrack", AnimTrackType::Object, lone);
    panel->refreshTrackLayers();
    // A free-standing menu for fillParentMenu to fill.
    qvMenu menu(qvRect(0, 0, 100, 17), top.get(), 9, false, false, nullptr);
    panel->fillParentMenu(&menu, nullptr);
    const Names items = menuItems(menu);
    // "No Parent", "Camera" and the two object tracks' nodes sit at positions 0, 2, 4 and 5;
    // positions 1 and 3 are not checked. A track with members gets a submenu listing them.
    ASSERT_EQ(6u, items.size());
    EXPECT_EQ("No Parent", items[0]);
    EXPECT_EQ("Camera", items[2]);
    EXPECT_EQ("Holder", items[4]);
    EXPECT_EQ("Lone", items[5]);
    ASSERT_NE(nullptr, menu.getSubmenu(4));
    EXPECT_EQ((Names{"Glyph2"}), menuItems(*menu.getSubmenu(4)));
    // The excluded track adds nothing.
    panel->fillParentMenu(&menu, scene().findTrack("Lone_AnimTrack"));
    // The same menu, filled again, has one item fewer, so a fill replaces what the first call put
    // in.
    EXPECT_EQ(5, menu.itemCount());
}

// --- View sets and the divider, with real input ---

TEST_F(ObjectListTest, ViewSetButtonsStoreApplyAndClear) {
    ObjectP* a = null("A");
    Object* glyph = scene().findObject("Glyph2");
    track("A_AnimTrack", AnimTrackType::Object, a, {glyph});
    // The panel is refreshed so the track's row exists before a set is stored.
    panel->updateControls(2);
    ASSERT_EQ(1, panel->layerList()->rowCount());
    // An unused button asks for a name; cancelling leaves it off.
    std::string prompt, proposal;
    {
        // Runs on the prompt dialog that the click opens: it records the prompt and the proposed
        // name, then cancels.
        DialogHook hook([&](HWND d) {
            prompt = windowText(GetDlgItem(d, kPromptText));
            proposal = windowText(GetDlgItem(d, kPromptEntry));
            pressButton(d, IDCANCEL);
        });
        clickAt(buttonHwnd(2), 10, 10);
    }
    EXPECT_EQ("Set View Set Name:", prompt);
    // The proposal numbers buttons from 1, so index 2 proposes "ViewSet 3".
    EXPECT_EQ("ViewSet 3", proposal);
    EXPECT_FALSE(panel->isViewSetUsed(2));
    EXPECT_FALSE(panel->viewSetButton(2)->isOn());
    // Stored under a typed name: every row with its toggles.
    glyph->setLocked(true);
    glyph->setEditorSolo(true);
    // The rows read their toggles again, so the store sees the lock and the editor solo set just
    // above.
    panel->layerList()->refreshRowStates();
    {
        DialogHook hook([&](HWND d) {
            SetDlgItemTextA(d, kPromptEntry, "Logo");
            pressButton(d, IDOK);
        });
        clickAt(buttonHwnd(2), 10, 10);
    }
    ASSERT_TRUE(panel->isViewSetUsed(2));
    EXPECT_TRUE(panel->viewSetButton(2)->isOn());
    VividViewSet* set = panel->viewSet(2);
    // There is one item for the row and one for its member Glyph2; each packs that layer's toggles
    // into its stored value.
    ASSERT_EQ(2, set->itemCount());
    EXPECT_EQ(a, memberOf(*set->itemAt(0)));
    EXPECT_EQ(16 | 256 | 4096, set->valueAt(0));
    EXPECT_EQ(16 | 128 | 256 | 512 | 4096, set->valueAt(1));
    EXPECT_EQ("Click to activate 'Logo' (reset by Option clicking)",
              std::string(panel->viewSetButton(2)->getToolTip()));
    // A plain click applies it: the six flags come back, solo stays.
    glyph->setLocked(false);
    glyph->setEditorSolo(false);
    glyph->setVisible(false);
    glyph->setOpenHierarchy(false);
    glyph->setSolo(true);
    clickAt(buttonHwnd(2), 10, 10);
    EXPECT_TRUE(glyph->hasNodeFlags(kNodeLocked));
    EXPECT_TRUE(glyph->hasNodeFlags(kNodeEditorSolo));
    EXPECT_TRUE(glyph->hasNodeFlags(kNodeVis));
    EXPECT_TRUE(glyph->hasNodeFlags(kNodeOpenHierarchy));
    EXPECT_TRUE(glyph->hasNodeFlags(kNodeSolo));
    EXPECT_TRUE(panel->layerList()->findLayer(glyph)->isLocked());
    // A stored bit of 0 clears the flag.
    glyph->setEditorSoloGhost(true);
    clickAt(buttonHwnd(2), 10, 10);
    EXPECT_FALSE(glyph->hasNodeFlags(kNodeEditorSoloGhost));
    // Shift stores it again, proposing its name.
    proposal.clear();
    {
        DialogHook hook([&](HWND d) {
            proposal = windowText(GetDlgItem(d, kPromptEntry));
            pressButton(d, IDCANCEL);
        });
        // Shift on a used button opens the prompt again, proposing the set's own name.
        clickWith(VK_SHIFT, buttonHwnd(2), 10, 10);
    }
    EXPECT_EQ("Logo", proposal);
    EXPECT_TRUE(panel->isViewSetUsed(2));
    // Alt asks before clearing; "No" keeps it, "Yes" clears it.
    std::string question;
    // Answer 2 presses the second button and keeps the set; answer 1 presses the first and clears
    // it. The question names the set both times, since the first answer leaves it in place.
    for (int answer : {2, 1}) {
        DialogHook hook([&](HWND d) {
            question = windowText(GetDlgItem(d, kQuestionText));
            pressButton(d, answer == 1 ? kQuestionFirstButton : kQuestionSecondButton);
        });
        altClick(buttonHwnd(2), 10, 10);
        EXPECT_EQ("\rWould you like to clear this View Set button?\r\rCurrently named: Logo",
                  question);
        EXPECT_EQ(answer != 1, panel->isViewSetUsed(2));
    }
    // Once cleared, the button is off and the set's name is empty.
    EXPECT_FALSE(panel->viewSetButton(2)->isOn());
    EXPECT_STREQ("", panel->viewSet(2)->getName());
}

// With no rows, storing still takes the typed name, but the set stays unused and the button off.
// So the second click prompts again instead of applying the set.
TEST_F(ObjectListTest, StoringWithoutRowsGivesANamedUnusedSet) {
    ASSERT_EQ(0, panel->layerList()->rowCount());
    int prompts = 0;
    for (int round = 0; round < 2; ++round) {
        DialogHook hook([&](HWND d) {
            ++prompts;
            SetDlgItemTextA(d, kPromptEntry, "Empty");
            pressButton(d, IDOK);
        });
        clickAt(buttonHwnd(0), 10, 10);
        EXPECT_STREQ("Empty", panel->viewSet(0)->getName());
        EXPECT_FALSE(panel->isViewSetUsed(0));
        EXPECT_FALSE(panel->viewSetButton(0)->isOn());
    }
    // The next click asked again.
    EXPECT_EQ(2, prompts);
}

TEST_F(ObjectListTest, DraggingTheDividerSizesThePreview) {
    const HWND hwnd = panel->getHwnd();
    // The divider's top edge is 41 pixels below the panel top plus the preview height. The press
    // lands 2 pixels into it, the offset that dividerPreviewHeight subtracts.
    const int top = panel->previewHeight() + 41;
    qvRect client;
    panel->getClientRect(client);
    struct Step {
        int y, height;
    } steps[] = {{top + 2 + 60, 245}, {10, 20}, {client.getHeight() - 2, client.getHeight() - 121}};
    mouseTo(hwnd, 200, top + 2);
    mouseDown();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        mouseTo(hwnd, 200, s.y);
        drainQueue();
        EXPECT_EQ(s.height, panel->previewHeight());
        qvRect bounds;
        panel->preview()->getBounds(bounds);
        EXPECT_EQ(41 + s.height, bounds.bottom);
    }
    mouseUp();
    // Released, the mouse no longer drags.
    mouseTo(hwnd, 200, 150);
    drainQueue();
    EXPECT_EQ(client.getHeight() - 121, panel->previewHeight());
}

TEST_F(ObjectListTest, ThePanelWithAPreviewLooksRight) {
    // A track holding all five glyphs is shown with a refitted preview; the top window's frame is
    // captured and written to a bitmap.
    ObjectP* a = null("Word");
    std::vector<SceneMember*> list;
    for (int k = 0; k < 5; ++k)
        list.push_back(scene().findObject(("Glyph" + std::to_string(k)).c_str()));
    track("Word_AnimTrack", AnimTrackType::Object, a, list);
    panel->updateControls(3);
    panel->refitPreview(true);
    drainQueue();
    paintAndCapture();
    RECT frame;
    GetWindowRect(top->getHwnd(), &frame);
    std::unique_ptr<qvPicture> shot = captureScreen(frame);
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "object_list_panel.bmp"));
}
