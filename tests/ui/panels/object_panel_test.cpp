// The Object Controls panel on a scene of the built-in kind: what it shows
// for each kind of object, the edit protocol over several selected objects,
// the panel commands, the primitive and flag panes and the bevel menus, all
// driven by command events as the menus and controls send them.
// clang-format off
#include "win32_gtest.h"
// clang-format on

#include "ui/panels/object_panel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/member_classes.h"
#include "animation/track_manager/track_manager.h"
#include "core/ui_hooks.h"
#include "document/object_manager.h"
#include "document/scene_manager.h"
#include "document/vivid_prefs.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "scene/model/undo_history.h"
#include "simulation/flag_cluster.h"
#include "simulation/flag_unit.h"
#include "test_support/text_objects.h"
#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/controls_fixture.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/screen_capture.h"
#include "toolkit/slider.h"
#include "toolkit/twirly_pane.h"

namespace {

// Passed as the third argument of every sendCommand the tests make.
constexpr int kCommand = 21;

// Provides a scene manager over the built-in scene, an object manager and a fresh Object Controls
// panel. The shared panel document, panel state and UI hooks are reset, so no test sees another's.
class ObjectPanelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        registerMemberClasses();
        // Any result of the built-in scene load from -1 up is accepted.
        ASSERT_GE(loadBuiltinScene(), -1);
        scenes = std::make_unique<VividSceneManager>(&prefs);
        scenes->openScene(nullptr, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_NE(nullptr, scenes->currentScene());
        objects = std::make_unique<VividObjectManager>(scenes.get());
        // The scene manager is given the object manager, and the panel document is given the scene
        // manager, so the panel reaches both.
        scenes->objectManager = objects.get();
        objectPanelDocument() = ObjectPanelDocument();
        objectPanelDocument().scenes = scenes.get();
        resetObjectPanelState();
        defaultUiHooks().reset();
        panel = std::make_unique<VividObjectPanel>(qvRect(0, 0, 336, 520), top.get());
        panel->show();
        drainQueue();
    }
    void TearDown() override {
        // The panel goes first. The managers are unhooked from the scene manager before any of
        // them is destroyed, so nothing points at a freed manager during teardown.
        panel.reset();
        objectPanelDocument() = ObjectPanelDocument();
        scenes->objectManager = nullptr;
        scenes->trackManager = nullptr;
        ControlsTest::TearDown();
        objects.reset();
        tracks.reset();
        scenes.reset();
        defaultUiHooks().reset();
    }
    SceneX& scene() { return *scenes->currentScene(); }
    int undoSteps() { return scene().undoHistory().undoCount(); }
    // Replaces the selection with members and has the panel show it; an empty list leaves nothing
    // selected.
    void select(std::initializer_list<SceneMember*> members) {
        scene().clearSelection(false);
        for (SceneMember* m : members) scene().addToSelection(m, 0, false, false);
        panel->showSelection();
    }
    void command(int id, int value) { panel->sendCommand(id, value, kCommand); }
    // An entry's commit as the edit field sends it: the press, then 1 and 0.
    void commitEntry(int id, double value) {
        auto* entry = dynamic_cast<qvCapEd*>(panel->findControl(id));
        ASSERT_NE(nullptr, entry) << id;
        // The value is put into the entry before the notifications, so the commit reads it.
        entry->getEntry()->setDouble(value);
        command(id, kNotifyPreClick);
        command(id, 1);
        command(id, 0);
    }
    // Text of control id, read either as the entry of a caption-edit pair or as a bare edit field.
    // Any other control gives empty text.
    std::string entryText(int id) {
        char text[kEditTextCapacity] = {};
        if (auto* entry = dynamic_cast<qvCapEd*>(panel->findControl(id)))
            entry->getEntry()->getText(text);
        else if (auto* field = dynamic_cast<qvEditField*>(panel->findControl(id)))
            field->getText(text);
        return text;
    }
    // The item is selected first, so the menu's state agrees with the command that follows.
    void chooseMenu(int id, int item) {
        auto* menu = dynamic_cast<qvMenu*>(panel->findControl(id));
        ASSERT_NE(nullptr, menu) << id;
        menu->selectId(item);
        command(id, item);
    }
    // Sets the box, then sends its command with value 0; the box's own state carries the choice.
    void setBox(int id, bool on) {
        auto* box = dynamic_cast<qvCheckbox*>(panel->findControl(id));
        ASSERT_NE(nullptr, box) << id;
        if (on)
            box->check();
        else
            box->uncheck();
        command(id, 0);
    }
    // Texts of the alerts the UI hooks recorded, in order; other kinds of calls are skipped.
    std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const UiHookCall& c : defaultUiHooks().calls())
            if (c.kind == UiHookKind::Alert) out.push_back(c.text);
        return out;
    }
    // Titles of the panes in the panel's current pane set, or none when no set is shown.
    std::vector<std::string> paneTitles() {
        std::vector<std::string> out;
        if (panel->currentPaneSet() == kNoPaneSet) return out;
        for (qvTwirlyPane* pane : panel->paneSet(panel->currentPaneSet()))
            out.push_back(pane->getTitle());
        return out;
    }
    ObjectP* cube(const char* name, double x = 100, double y = 100, double z = 100) {
        return createCubePrimitive(&scene(), name, x, y, z);
    }
    ObjectX* extruded(const char* name, bool lathe) {
        // An extruded object needs a face profile and a style, both named after it so several can
        // coexist. The lathe form differs only in the extrusion style.
        auto* face = new ProfileI(&scene(), (std::string(name) + "-face").c_str());
        auto* style = new ObjectXStyle(&scene(), (std::string(name) + "-style").c_str(), 15);
        if (lathe) style->setExtrusionStyle(ExtrusionStyle::VividLong);
        auto* object = new ObjectX(&scene(), name);
        object->setFaceByName(face->name());
        object->setStyleByName(style->name());
        return object;
    }
    ObjectP* null(const char* name) {
        // A cube with 1-unit sides, turned into a group null.
        ObjectP* n = createCubePrimitive(&scene(), name, 1, 1, 1);
        n->setPrimitiveType(kPrimitiveGroupNull);
        return n;
    }
    // A character of 3D text with its own bevelled style.
    ObjectX* textCharacter() {
        // The font is kept in the fixture so that it outlives the text built from it.
        font = loadDejaVuSans();
        auto* style = new ObjectXStyle(&scene(), "TextStyle", 15);
        style->setDepth(12);
        TextAttr attr;
        attr.Size = 72;
        std::vector<ObjectX*> chars;
        buildText(scene(), *font, "Q", attr, style->name(), &chars);
        // Returns only the first character object, or nullptr when no text was built.
        return chars.empty() ? nullptr : chars[0];
    }
    void useTracks() {
        // Installs a track manager, which the tests that switch setMode need.
        tracks = std::make_unique<VividTrackManager>();
        scenes->trackManager = tracks.get();
    }

    VividPrefs prefs;
    std::unique_ptr<VividSceneManager> scenes;
    std::unique_ptr<VividObjectManager> objects;
    std::unique_ptr<VividTrackManager> tracks;
    std::unique_ptr<VividObjectPanel> panel;
    std::unique_ptr<quorvane::Font> font;
};

// Each case selects one member, then checks the kind caption, the pane titles, whether header
// buttons 15 and 17 show, and the name field. Button 15 shows only for the plain vector object and
// button 17 only for the text character. The same null is an Object Track normally and a
// Vividcaster Set in set mode. Cam1 is a Camera Track because of its camera-type track. With no
// selection, the caption is empty and the name field disabled.
TEST_F(ObjectPanelTest, EachKindShowsItsCaptionPanesAndButtons) {
    ObjectP* box = cube("Box");
    ObjectX* vector = extruded("Vec", false);
    ObjectX* lathe = extruded("Vase", true);
    auto* flag = new FlagCluster(&scene(), "Banner");
    ObjectP* set = null("Group1");
    ObjectP* camera = null("Cam1");
    ObjectX* character = textCharacter();
    ASSERT_NE(nullptr, character);
    new AnimTrack(&scene(), "Cam1_AnimTrack", AnimTrackType::Camera);
    struct Case {
        SceneMember* member;
        bool setMode;
        const char* caption;
        std::vector<std::string> panes;
        bool reload;
    } cases[] = {
        {character,
         false,
         "3D Text",
         {"Info", "Object Smoothness", "Extrude and Bevel Settings"},
         false},
        {box, false, "3D Primitive", {"Info", "Object Smoothness", "Primitive Settings"}, false},
        {vector,
         false,
         "Vector Object",
         {"Info", "Object Smoothness", "Extrude and Bevel Settings"},
         true},
        {lathe, false, "3D Lathe Object", {"Info", "Object Smoothness", "Lathe Settings"}, false},
        {flag,
         false,
         "Vexilla",
         {"Info", "Flagpole Smoothness", "Flag Settings", "Flag Pole", "Cloth Settings",
          "Environmental Settings"},
         false},
        {set, false, "Object Track", {}, false},
        {set, true, "Vividcaster Set", {"Info"}, false},
        {camera, false, "Camera Track", {}, false},
        {nullptr, false, "", {}, false},
    };
    // The manager is installed after the members are made, and setMode is set before each
    // selection.
    useTracks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        tracks->setMode = c.setMode;
        if (c.member)
            select({c.member});
        else
            select({});
        EXPECT_STREQ(c.caption, panel->kindCaption()->getTitle());
        EXPECT_EQ(c.panes, paneTitles());
        EXPECT_EQ(c.reload, !panel->headerButton(15)->isHidden());
        EXPECT_EQ(c.member == character, !panel->headerButton(17)->isHidden());
        char name[kEditTextCapacity] = {};
        panel->nameField()->getText(name);
        EXPECT_STREQ(c.member ? c.member->name() : "", name);
        EXPECT_EQ(c.member != nullptr, IsWindowEnabled(panel->nameField()->getHwnd()) != FALSE);
    }
}

TEST_F(ObjectPanelTest, AnEditMovesEverySelectedObjectOnceWithOneUndoStep) {
    ObjectP* a = cube("A");
    ObjectP* b = cube("B");
    ObjectP* child = cube("Child");
    child->linkUnder(a);
    select({a, b, child});
    const int before = undoSteps();
    // One commit on entry 24 sets translate x of A and B to 30 and adds a single undo step for all
    // three objects.
    commitEntry(24, 30);
    EXPECT_EQ(before + 1, undoSteps());
    EXPECT_DOUBLE_EQ(30, a->transform().translate().x);
    EXPECT_DOUBLE_EQ(30, b->transform().translate().x);
    // The child moves with its parent, not a second time.
    EXPECT_DOUBLE_EQ(0, child->transform().translate().x);
}

TEST_F(ObjectPanelTest, DraggingASliderRecordsOneUndoStep) {
    ObjectX* a = extruded("A", false);
    ObjectX* b = extruded("B", false);
    select({a, b});
    // The extrusion depth slider, found by its control id.
    auto* depth = dynamic_cast<qvSlider*>(panel->findControl(54));
    ASSERT_NE(nullptr, depth);
    const int before = undoSteps();
    const double start = a->style()->depth();
    HWND hwnd = depth->getHwnd();
    // The drag starts on the slider's thumb and moves right in six steps of 4 pixels.
    const int x = depth->pixelForValue(true), y = depth->trackY();
    mouseTo(hwnd, x, y);
    mouseDown();
    for (int dx = 4; dx <= 24; dx += 4) mouseTo(hwnd, x + dx, y);
    mouseUp();
    // A whole drag is one undo step; it leaves both styles at the same depth, and the slider shows
    // that depth.
    EXPECT_EQ(before + 1, undoSteps());
    EXPECT_GT(a->style()->depth(), start);
    EXPECT_DOUBLE_EQ(a->style()->depth(), b->style()->depth());
    EXPECT_DOUBLE_EQ(depth->getValue(), a->style()->depth());
}

TEST_F(ObjectPanelTest, TheScaleLockKeepsEachObjectsProportions) {
    ObjectP* a = cube("A");
    ObjectP* b = cube("B");
    ObjectP* flat = cube("Flat");
    a->transform().setScale(Vector3D(1, 2, 3));
    b->transform().setScale(Vector3D(2, 2, 2));
    flat->transform().setScale(Vector3D(0, 5, 7));
    select({a});
    // The entries show scale in percent. Entering 200 on x makes A's x factor 2, twice its base of
    // 1, so y and z double to 4 and 6 and show as 400 and 600.
    commitEntry(33, 200);
    EXPECT_DOUBLE_EQ(2, a->transform().scale().x);
    EXPECT_DOUBLE_EQ(4, a->transform().scale().y);
    EXPECT_DOUBLE_EQ(6, a->transform().scale().z);
    EXPECT_EQ("200", entryText(33));
    EXPECT_EQ("400", entryText(34));
    EXPECT_EQ("600", entryText(35));
    // A base factor of 0 leaves the other axes at their base factors.
    select({flat});
    // Flat's x base is 0, so there is no ratio: x becomes 3, while y and z stay at 5 and 7.
    commitEntry(33, 300);
    EXPECT_DOUBLE_EQ(3, flat->transform().scale().x);
    EXPECT_DOUBLE_EQ(5, flat->transform().scale().y);
    EXPECT_DOUBLE_EQ(7, flat->transform().scale().z);
    // Two objects: every notification of the commit scales each from its own
    // proportions (a shared base would give A the proportions of B).
    a->transform().setScale(Vector3D(1, 2, 3));
    select({a, b});
    // At 400, A goes to x 4, y 8 and z 12. B, already 2 on each axis, goes to 4 on each; only its
    // y is checked here.
    commitEntry(33, 400);
    EXPECT_DOUBLE_EQ(8, a->transform().scale().y);
    EXPECT_DOUBLE_EQ(12, a->transform().scale().z);
    EXPECT_DOUBLE_EQ(4, b->transform().scale().y);
    // Unlocked, only the edited axis changes.
    command(32, 0);
    EXPECT_FALSE(objectPanelState().scaleLock);
    // A's y goes to 1, while z keeps the 12 from the locked edit.
    commitEntry(34, 100);
    EXPECT_DOUBLE_EQ(1, a->transform().scale().y);
    EXPECT_DOUBLE_EQ(12, a->transform().scale().z);
}

TEST_F(ObjectPanelTest, HardShadingTextThatIsNoPositiveWholeNumberMeansAutomatic) {
    ObjectP* box = cube("Box");
    select({box});
    struct Case {
        const char* text;
        double stored;
        const char* shown;
    } cases[] = {{"0", -1, "AUTO"},
                 {"-5", -1, "AUTO"},
                 {"FILE", -1, "AUTO"},
                 {"AUTO", -1, "AUTO"},
                 {"30", 30, "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Field 19 is set and then committed with command value 1.
        auto* field = dynamic_cast<qvEditField*>(panel->findControl(19));
        ASSERT_NE(nullptr, field);
        field->setText(c.text);
        command(19, 1);
        EXPECT_DOUBLE_EQ(c.stored, box->hardShadingAngle());
        // Text that is not a positive whole number stores -1 and shows AUTO; "30" is stored and
        // shown as 30.
        EXPECT_EQ(c.shown, entryText(19));
    }
}

TEST_F(ObjectPanelTest, TypeChangesConvertPrimitiveSizes) {
    ObjectP* box = cube("Box");
    select({box});
    // Cube sides of 100 become a sphere radius of 50.
    chooseMenu(301, kPrimitiveSphere);
    EXPECT_EQ(kPrimitiveSphere, box->primitiveType());
    EXPECT_DOUBLE_EQ(50, box->primValue1());
    // A sphere shows only its radius.
    EXPECT_STREQ("Radius", panel->findControl(302)->getTitle());
    EXPECT_TRUE(panel->findControl(303)->isHidden());
    EXPECT_TRUE(panel->findControl(304)->isHidden());
    for (int id = 305; id <= 310; ++id) EXPECT_TRUE(panel->findControl(id)->isHidden()) << id;
    // Back to a cube, all three sizes are 100 again. A slab made from the sphere gets 100, 5 and
    // 100.
    chooseMenu(301, kPrimitiveCube);
    EXPECT_DOUBLE_EQ(100, box->primValue1());
    EXPECT_DOUBLE_EQ(100, box->primValue2());
    EXPECT_DOUBLE_EQ(100, box->primValue3());
    chooseMenu(301, kPrimitiveSphere);
    chooseMenu(301, kPrimitiveSlab);
    EXPECT_DOUBLE_EQ(100, box->primValue1());
    EXPECT_DOUBLE_EQ(5, box->primValue2());
    EXPECT_DOUBLE_EQ(100, box->primValue3());
}

// Box 307 takes the caption of the face it switches for each type: Bottom, face 2, for a cylinder
// and Top, face 1, for a cube. Unchecking it turns off only that face.
TEST_F(ObjectPanelTest, FaceBoxesSwitchTheFacesOfTheirType) {
    struct Case {
        int type;
        int face;
        const char* title;
    } cases[] = {{kPrimitiveCylinder, 2, "Bottom"}, {kPrimitiveCube, 1, "Top"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ObjectP* p = cube(c.title);
        p->setPrimitiveType(c.type);
        select({p});
        EXPECT_STREQ(c.title, static_cast<qvCheckbox*>(panel->findControl(307))->getCaption());
        setBox(307, false);
        for (int f = 0; f < 6; ++f) EXPECT_EQ(f != c.face, p->faceOn(f)) << f;
    }
    // For a slab, the boxes map to faces by the table held here; for a cone, box and face numbers
    // are equal.
    for (int box = 0; box < 6; ++box) {
        static const int cubeFaces[] = {0, 3, 1, 4, 5, 2};
        EXPECT_EQ(cubeFaces[box], primitiveFaceOfBox(kPrimitiveSlab, box));
        EXPECT_EQ(box, primitiveFaceOfBox(kPrimitiveCone, box));
    }
}

TEST_F(ObjectPanelTest, FlagEditsStoreTheirValuesAndChangeFlags) {
    auto* flag = new FlagCluster(&scene(), "Banner");
    select({flag});
    FlagUnit& u = flag->unit();
    // Edge mass is set before the preset, so the test shows whether the preset keeps it.
    u.edgeMassPercent = 42;
    // Item 4 of menu 621 puts shear 50 and accuracy 2 into the unit and its entries, and leaves
    // edge mass at 42.
    chooseMenu(621, 4);
    EXPECT_EQ("50", entryText(624));
    EXPECT_EQ("2", entryText(626));
    EXPECT_DOUBLE_EQ(50, u.shear);
    EXPECT_EQ(2, u.accuracySteps);
    EXPECT_DOUBLE_EQ(42, u.edgeMassPercent);
    // Box 632 switches self-collision between fast and none.
    setBox(632, true);
    EXPECT_EQ(kCollisionFast, u.selfCollision);
    setBox(632, false);
    EXPECT_EQ(kCollisionNone, u.selfCollision);
    struct QuickCase {
        int lockEdge;
        double offset;
    } quick[] = {{kLockEdgeTop, 0}, {kLockEdgeLeft, 0.5}};
    // Item 2 of menu 606 sets flagOffset.y from the lock edge, whatever it held before: 0 for a
    // top edge, half the flagpole length for a left edge.
    for (const QuickCase& q : quick) {
        SCOPED_TRACE(q.lockEdge);
        u.lockEdge = q.lockEdge;
        u.flagOffset = Vector3D(0, 9, 0);
        chooseMenu(606, 2);
        EXPECT_DOUBLE_EQ(q.offset * u.flagpoleLength, u.flagOffset.y);
    }
    struct Bits {
        int id;
        unsigned bits;
    } bits[] = {{601, 2048}, {605, 2048}, {621, 2048}, {627, 2048}, {607, 6144},
                {608, 6144}, {609, 2080}, {611, 2080}, {628, 2080}, {632, 2080},
                {612, 4096}, {620, 4096}, {606, 6176}, {19, 0}};
    // flagChangeBits gives the change bits each control id reports; id 19, outside the flag panes,
    // gives 0.
    for (const Bits& b : bits) EXPECT_EQ(b.bits, flagChangeBits(b.id)) << b.id;
}

TEST_F(ObjectPanelTest, SelectAllAndClearObjectsAskAndAct) {
    // Top-level objects are tracks' sets, which Select All leaves out.
    ObjectP* set = null("Set1");
    ObjectP* a = cube("A");
    ObjectP* b = cube("B");
    a->linkUnder(set);
    b->linkUnder(set);
    scene().clearSelection(false);
    // Command 2 with 1001 selects the set's children but not the top-level set.
    command(2, 1001);
    EXPECT_FALSE(scene().isSelected(set));
    EXPECT_TRUE(scene().isSelected(a));
    EXPECT_TRUE(scene().isSelected(b));
    // Command 6 asks first. The queued answer 2 keeps the objects; answer 1 deletes both children.
    defaultUiHooks().queueButtonAnswer(2);
    command(6, 0);
    EXPECT_NE(nullptr, scene().findObject("A"));
    ASSERT_FALSE(defaultUiHooks().calls().empty());
    EXPECT_EQ(UiHookKind::AskUser, defaultUiHooks().calls().back().kind);
    defaultUiHooks().queueButtonAnswer(1);
    command(6, 0);
    EXPECT_EQ(nullptr, scene().findObject("A"));
    EXPECT_EQ(nullptr, scene().findObject("B"));
}

TEST_F(ObjectPanelTest, ResetAndSelectChildrenCommandsActOnTheSelection) {
    ObjectP* set = null("Set1");
    ObjectP* a = cube("A");
    ObjectP* child = cube("Child");
    a->linkUnder(set);
    child->linkUnder(a);
    a->transform().setTranslate(Vector3D(5, 6, 7));
    a->transform().setRotate(Vector3D(10, 20, 30));
    a->transform().setScale(Vector3D(2, 3, 4));
    select({a});
    const int before = undoSteps();
    // Command 8 resets the selection's translate, rotate and scale in one undo step.
    command(8, 0);
    EXPECT_EQ(before + 1, undoSteps());
    EXPECT_DOUBLE_EQ(0, a->transform().translate().z);
    EXPECT_DOUBLE_EQ(0, a->transform().rotate().y);
    EXPECT_DOUBLE_EQ(1, a->transform().scale().x);
    // The select-children button shows because A has a child; command 14 replaces the selection
    // with that child.
    EXPECT_FALSE(panel->selectChildrenButton()->isHidden());
    command(14, 0);
    ASSERT_EQ(1, scene().selectionCount());
    EXPECT_EQ(child, scene().selectedAt(0));
    // Command 2 with 1002 empties the selection.
    command(2, 1002);
    EXPECT_EQ(0, scene().selectionCount());
}

TEST_F(ObjectPanelTest, RenamingChecksTheNameAndTakesTheTrackAlong) {
    ObjectP* a = cube("A");
    cube("Taken");
    new AnimTrack(&scene(), "A_AnimTrack", AnimTrackType::Object);
    select({a});
    auto rename = [&](const char* text) {
        panel->nameField()->setText(text);
        command(13, 0);
    };
    const int before = undoSteps();
    // Renaming to the current name changes nothing and records no undo step.
    rename("A");
    EXPECT_EQ(before, undoSteps());
    rename("Taken");
    EXPECT_EQ(std::vector<std::string>{"That name already exists. Please choose another."},
              alerts());
    EXPECT_STREQ("A", a->name());
    // Empty text, a name starting with "__" and one starting with "|" each give one alert, keep
    // the old name and put it back into the field.
    for (const char* bad : {"", "__hidden", "|work"}) {
        SCOPED_TRACE(bad);
        defaultUiHooks().reset();
        rename(bad);
        EXPECT_STREQ("A", a->name());
        EXPECT_EQ(1u, alerts().size());
        char shown[kEditTextCapacity] = {};
        panel->nameField()->getText(shown);
        EXPECT_STREQ("A", shown);
    }
    // A valid name renames the object and also moves its track from A_AnimTrack to Hero_AnimTrack.
    rename("Hero");
    EXPECT_STREQ("Hero", a->name());
    EXPECT_NE(nullptr, scene().findTrack("Hero_AnimTrack"));
    EXPECT_EQ(nullptr, scene().findTrack("A_AnimTrack"));
}

TEST_F(ObjectPanelTest, ASetKeepsItsNameInSetsMode) {
    useTracks();
    tracks->setMode = true;
    ObjectP* set = null("Set1");
    // In set mode, a selected set refuses renaming with an alert, and the field shows its name
    // again.
    select({set});
    panel->nameField()->setText("Other");
    command(13, 0);
    EXPECT_STREQ("Set1", set->name());
    EXPECT_EQ(std::vector<std::string>{"You cannot change the name of the Set."}, alerts());
    char shown[kEditTextCapacity] = {};
    panel->nameField()->getText(shown);
    EXPECT_STREQ("Set1", shown);
}

TEST_F(ObjectPanelTest, CommandsThatRefuseTheSelectionSaySo) {
    ObjectX* character = extruded("Char", false);
    select({character});
    // Command 18 refuses a vector object that is not text, and command 16 refuses two selected
    // objects.
    command(18, 0);
    EXPECT_EQ(std::vector<std::string>{"Only text objects can be converted.\r\rPlease select a "
                                       "text object or a text block and try again."},
              alerts());
    defaultUiHooks().reset();
    ObjectP* a = cube("A");
    ObjectP* b = cube("B");
    select({a, b});
    command(16, 0);
    EXPECT_EQ(std::vector<std::string>{"You can only replace a single object at a time."},
              alerts());
}

TEST_F(ObjectPanelTest, TheBevelCatalogueMatchesTheBuiltInLibrary) {
    // The catalogue holds the built-in profiles in the same order and under the same stored names.
    ASSERT_EQ(kBevelCatalogueSize, builtinProfileCount());
    for (int i = 0; i < kBevelCatalogueSize; ++i)
        EXPECT_STREQ(bevelStoredName(i), builtinProfileName(i)) << i;
    // Every display name of the menus stands for exactly one stored name.
    int renamed = 0;
    // Each display name maps to a catalogue index and back to the same display name; 13 of them
    // differ from their stored names.
    for (int i = 0; i < kBevelCatalogueSize; ++i) {
        const char* display = bevelCatalogueName(i);
        const int index = VividObjectPanel::bevelCatalogueIndex(display);
        ASSERT_GE(index, 0) << display;
        EXPECT_STREQ(display, VividObjectPanel::displayBevelName(bevelStoredName(index)));
        if (std::string(display) != bevelStoredName(index)) ++renamed;
    }
    EXPECT_EQ(13, renamed);
    // A stored name gets its display name, and an unknown name passes through unchanged. A stored
    // name that is not also a display name has no index.
    EXPECT_STREQ("Half Pipe", VividObjectPanel::displayBevelName("Semicircle"));
    EXPECT_STREQ("Mine", VividObjectPanel::displayBevelName("Mine"));
    EXPECT_EQ(-1, VividObjectPanel::bevelCatalogueIndex("Semicircle"));
}

TEST_F(ObjectPanelTest, BevelMenusHoldTheCatalogueGroups) {
    ObjectX* vector = extruded("Vec", false);
    select({vector});
    auto* menu = dynamic_cast<qvMenu*>(panel->findControl(46));
    ASSERT_NE(nullptr, menu);
    // Without user bevels, the menu holds just the eight catalogue groups, in this order.
    ASSERT_EQ(kBevelGroupCount, menu->itemCount());
    std::string titles;
    for (int g = 0; g < kBevelGroupCount; ++g) {
        char text[qvMenu::kTextCapacity] = {};
        menu->getItemText(g, text);
        titles += std::string(text) + "|";
    }
    EXPECT_EQ(
        "Bevels|Inset Face|Pipes and Half Pipes|Sharp|Stacks|Woodwork|Special "
        "Purpose|Chiseled|",
        titles);
    ASSERT_NE(nullptr, menu->getSubmenu(0));
    // The first catalogue entry has id 1000 in the first group's submenu.
    EXPECT_EQ(0, menu->getSubmenu(0)->indexOfId(1000));
    // A style whose perimeter is "Semicircle" shows "Half Pipe".
    vector->style()->setPerimeterProfileByName("Semicircle");
    panel->showSelection();
    EXPECT_EQ("Half Pipe", menu->shownText());
    // Turning "Use Same Profile" off unchecks and disables "Use Same Materials".
    setBox(49, false);
    auto* materials = dynamic_cast<qvCheckbox*>(panel->findControl(51));
    EXPECT_FALSE(materials->isChecked());
    EXPECT_TRUE(materials->isDisabled());
    EXPECT_FALSE(vector->style()->tracksProfile());
}

TEST_F(ObjectPanelTest, BevelMenusNumberTheUsersBevelsBeforeTheCatalogue) {
    // Two local scenes stand in as the user's edge styles and drawn bevels; the object manager
    // points at them for this test only.
    SceneX edges("Edges");
    new ProfileI(&edges, "EdgeA");
    new ProfileI(&edges, "EdgeB");
    SceneX drawn("Drawn");
    new ProfileI(&drawn, "MyBevel");
    objects->userEdgeStyles = &edges;
    objects->userBevelStyles = &drawn;
    ObjectX* vector = extruded("Vec", false);
    select({vector});
    panel->rebuildBevelMenus(true, false);
    auto* menu = dynamic_cast<qvMenu*>(panel->findControl(46));
    ASSERT_NE(nullptr, menu);
    // Custom edges, drawn bevels, eight groups, a separator, the delete menu.
    ASSERT_EQ(12, menu->itemCount());
    qvMenu* custom = menu->getSubmenu(0);
    ASSERT_NE(nullptr, custom);
    // The custom submenu opens with id 10000 and its separator, then the edges with ids 1 and 2.
    // The drawn bevel continues the count with id 3 in the next submenu, and the last submenu, for
    // deleting, starts with id 20001.
    EXPECT_EQ(0, custom->indexOfId(10000));
    EXPECT_EQ(2, custom->indexOfId(1));
    EXPECT_EQ(3, custom->indexOfId(2));
    ASSERT_NE(nullptr, menu->getSubmenu(1));
    EXPECT_EQ(0, menu->getSubmenu(1)->indexOfId(3));
    ASSERT_NE(nullptr, menu->getSubmenu(11));
    EXPECT_EQ(0, menu->getSubmenu(11)->indexOfId(20001));
    // Choosing the drawn bevel gives the style a copy of it.
    chooseMenu(46, 3);
    EXPECT_NE(nullptr, scene().findProfile(vector->style()->perimeterName().name()));
    // Deleting it (answered Yes) takes it out of both menus.
    defaultUiHooks().queueButtonAnswer(1);
    // After the queued Yes, id 20001 deletes the drawn bevel from its scene, and menus 46 and 50
    // both shrink to the same nine items.
    chooseMenu(46, 20001);
    EXPECT_EQ(0, drawn.profileCount());
    auto* hole = dynamic_cast<qvMenu*>(panel->findControl(50));
    // The custom edges and the eight groups are left.
    EXPECT_EQ(9, menu->itemCount());
    EXPECT_EQ(9, hole->itemCount());
    // The pointers are cleared and the menus rebuilt before the local scenes are destroyed at the
    // end of the test.
    objects->userEdgeStyles = nullptr;
    objects->userBevelStyles = nullptr;
    panel->rebuildBevelMenus(true, false);
}

TEST_F(ObjectPanelTest, UserBevelsNeverTakeTheIdsOfTheCatalogue) {
    SceneX edges("Edges");
    // There are 999 edges, one more than the ids 1 to 998 below the catalogue's 1000 can hold.
    for (int k = 0; k < 999; ++k) new ProfileI(&edges, ("Edge" + std::to_string(k)).c_str());
    SceneX drawn("Drawn");
    new ProfileI(&drawn, "MyBevel");
    objects->userEdgeStyles = &edges;
    objects->userBevelStyles = &drawn;
    ObjectX* vector = extruded("Vec", false);
    select({vector});
    panel->rebuildBevelMenus(true, false);
    auto* menu = dynamic_cast<qvMenu*>(panel->findControl(46));
    ASSERT_NE(nullptr, menu);
    // 998 custom edges (ids 1-998) after the reload item and its separator,
    // no drawn bevels, then the eight groups from id 1000.
    qvMenu* custom = menu->getSubmenu(0);
    ASSERT_NE(nullptr, custom);
    // The submenu has 1000 items: the reload item, its separator and 998 edges; the 999th edge
    // gets no id.
    EXPECT_EQ(1000, custom->itemCount());
    EXPECT_EQ(999, custom->indexOfId(998));
    EXPECT_EQ(-1, custom->indexOfId(999));
    EXPECT_EQ(1 + kBevelGroupCount, menu->itemCount());
    objects->userEdgeStyles = nullptr;
    objects->userBevelStyles = nullptr;
    panel->rebuildBevelMenus(true, false);
}

TEST_F(ObjectPanelTest, TypingANameRenamesTheObject) {
    ObjectP* a = cube("A");
    select({a});
    HWND field = panel->nameField()->getHwnd();
    // Real input: a click into the name field, End, Backspace over the one-letter name, the new
    // text, then Return.
    clickAt(field, 20, 5);
    tapKey(VK_END);
    tapKey(VK_BACK);
    typeText("Hero");
    tapKey(VK_RETURN);
    EXPECT_STREQ("Hero", a->name());
    EXPECT_EQ(std::vector<std::string>{}, alerts());
}

TEST_F(ObjectPanelTest, LatheAndLayerCyclingEditsReachTheStyleAndProfile) {
    ObjectX* lathe = extruded("Vase", true);
    select({lathe});
    // For a lathe style, menu 701 shows id 3; choosing id 1 sets the build axis to X.
    EXPECT_EQ(3, dynamic_cast<qvMenu*>(panel->findControl(701))->getSelectedId());
    chooseMenu(701, 1);
    EXPECT_EQ(BuildAxis::X, lathe->style()->buildAxis());
    // A ProfileM face switches the panel to the layer-cycling panes.
    auto* cycle = new ProfileM(&scene(), "Cycle");
    ObjectX* layered = extruded("Layers", false);
    layered->setFaceByName(cycle->name());
    select({layered});
    ASSERT_EQ(kLayerCyclingPanes, panel->currentPaneSet());
    cycle->setStartFrame(5);
    // Committing 1 in entry 201 leaves the profile's start frame at 0, down from 5.
    commitEntry(201, 1);
    EXPECT_EQ(0, cycle->startFrame());
}

TEST_F(ObjectPanelTest, UndoKindsOfButtonsBoxesAndMenus) {
    struct Case {
        int id, kind;
    } cases[] = {{23, 1}, {36, 1}, {37, 1}, {203, 1}, {305, 1}, {310, 1}, {632, 1},
                 {49, 2}, {51, 2}, {56, 2}, {59, 2},  {24, 0},  {54, 0},  {701, 0}};
    // undoKindBeforeEdit gives the undo kind each control records before its edit; the cases group
    // the ids under kinds 1, 2 and 0.
    for (const Case& c : cases) EXPECT_EQ(c.kind, undoKindBeforeEdit(c.id)) << c.id;
}

TEST_F(ObjectPanelTest, ThePanelShowingABevelledTextCharacterLooksRight) {
    ObjectX* vector = textCharacter();
    ASSERT_NE(nullptr, vector);
    select({vector});
    int position = 0;
    while (std::string(bevelCatalogueName(position)) != "Half Pipe") ++position;
    chooseMenu(46, 1000 + position);
    // The style stores the catalogue's stored name, Semicircle, and not the display name.
    EXPECT_STREQ("Semicircle", vector->style()->perimeterName().name());
    // The window is given a fixed client size before the capture is written to the bitmap.
    top->setClientSize(340, 520);
    std::unique_ptr<qvPicture> shot = paintAndCapture();
    ASSERT_NE(nullptr, shot);
    EXPECT_TRUE(writeBmp(*shot, "object_panel.bmp"));
}

}  // namespace
