/*
 * Tests of the object manager's material, style, meshing and bevel-profile commands, run on the
 * ObjectCommandsTest fixture. Each test builds objects in the fixture's scene, calls one manager
 * command, then checks the objects, the undo step count and what the fixture's ui recorded:
 * questions asked, panel updates and the names of changed styles. StylesTest points the ui at a
 * StyleSplitAccessor, which is the path the material and interval commands for extruded objects
 * take into style splits. Bevel indices are checked across the user-drawn scene, the edge scene
 * and the built-in profiles.
 */
#include <gtest/gtest.h>

#include <string>

#include "document/object_manager_fixture.h"
#include "extrusion/objectx/object_x.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "scene/files/builtin_scene.h"
#include "scene/model/material.h"
#include "scene/model/material_stack.h"
#include "scene/model/object_p.h"

namespace {

// A flag-like object whose part objects take their materials from it: the
// pole's slot s is the flag's slot s + 3.
class FlagLike : public ObjectP {
public:
    FlagLike(Scene* scene, const char* name) : ObjectP(scene, name) {}
    int materialPartOf(SceneMember*, int part) override { return part + 3; }
    // Records the call instead of storing a material, so a test can read which part, slot and name
    // the manager passed on; the last argument is ignored.
    void setMaterialFor(SceneMember* part, int slot, const char* name, bool) override {
        lastPart = part;
        lastSlot = slot;
        lastName = name;
    }
    SceneMember* lastPart = nullptr;
    int lastSlot = -1;
    std::string lastName;
};

// Reads the first material of the part's stack, giving "" when the stack or its first material is
// missing, so EXPECT_STREQ never receives a null pointer.
const char* materialIn(Object& object, int part) {
    MaterialStack* stack = object.materialStack(part, true);
    Material* material = stack != nullptr ? stack->firstMaterial() : nullptr;
    return material != nullptr ? material->name() : "";
}

class StylesTest : public ObjectCommandsTest {
protected:
    void SetUp() override {
        ObjectCommandsTest::SetUp();
        // Without this accessor setObjectMaterial on an extruded object returns false, as the end
        // of the panel test shows.
        ui.accessor = &splits;
        // The Red and Blue materials exist in the scene so the commands can find them by name.
        new MaterialX(&scene(), "Red");
        new MaterialX(&scene(), "Blue");
    }
    // Gives each extruded object its own style named after it, e.g. "Letter" gets "Letter-style",
    // the name that ui.changedStyles reports.
    ObjectX* extruded(const char* name) {
        auto* style = new ObjectXStyle(&scene(), (std::string(name) + "-style").c_str(), 15u);
        auto* object = new ObjectX(&scene(), name);
        object->setStyleByName(style->name());
        return object;
    }
    StyleSplitAccessor splits{ui};
};

TEST_F(StylesTest, AMaterialOnAFlagsPoleGoesIntoTheFlagsMappedSlot) {
    auto* flag = new FlagLike(&scene(), "Flag");
    ObjectP* pole = createCubePrimitive(&scene(), "Pole", 2, 50, 2);
    pole->linkUnder(flag);
    pole->setOption(kObjectOptionNew, false);

    // The pole's part 1 maps through FlagLike::materialPartOf to slot 1 + 3 = 4.
    EXPECT_EQ(4, manager.materialSlotFor(pole, 1));
    // The material is not stored on the pole: the call is forwarded to the flag with the mapped
    // slot, and the flag is marked for a geometry change.
    EXPECT_TRUE(manager.setObjectMaterial(pole, 1, "Red"));
    EXPECT_EQ(pole, flag->lastPart);
    EXPECT_EQ(4, flag->lastSlot);
    EXPECT_EQ("Red", flag->lastName);
    EXPECT_TRUE(flag->hasChangeFlags(kChangeGeometry));

    // Part 6 is refused and the flag receives no second call, so its last name stays Red.
    EXPECT_FALSE(manager.setObjectMaterial(pole, 6, "Blue"));
    EXPECT_EQ("Red", flag->lastName);
}

TEST_F(StylesTest, AnExtrudedObjectTakesTheMaterialInItsStyleSplitThroughThePanel) {
    ObjectX* text = extruded("Letter");
    ObjectXStyle* before = extruded("Other")->style();
    // Another style is shown in the panels while the command runs; the check below expects that
    // same style to be shown once it ends.
    ui.shown = before;
    int steps = undoSteps();
    // One undo step, one recorded split for part 2, and Blue at the head of part 2's stack in
    // Letter's own style.
    EXPECT_TRUE(manager.setObjectMaterial(text, 2, "Blue"));
    EXPECT_EQ(steps + 1, undoSteps());
    ASSERT_EQ(1u, splits.splits.size());
    EXPECT_EQ(2, splits.splits[0].first);
    MaterialStack* stack = text->style()->partMaterialStack(2, true);
    ASSERT_NE(nullptr, stack);
    EXPECT_STREQ("Blue", stack->firstMaterial()->name());
    EXPECT_EQ(before, ui.shown) << "the panels show their style again";
    EXPECT_EQ(std::vector<std::string>{"Letter-style"}, ui.changedStyles);

    ui.accessor = nullptr;
    EXPECT_FALSE(manager.setObjectMaterial(text, 2, "Red")) << "no splits panel";
}

TEST_F(StylesTest, MixedDockMaterialsAskOnceAndNoLeavesEverything) {
    ObjectP* a = createCubePrimitive(&scene(), "A", 10, 10, 10);
    ObjectP* b = createCubePrimitive(&scene(), "B", 10, 10, 10);
    ObjectP* c = createCubePrimitive(&scene(), "C", 10, 10, 10);
    // A holds Red and B holds Blue in slot 2 while C holds nothing, so the selection's slot 2 is
    // mixed.
    a->setMaterial(2, "Red", true);
    b->setMaterial(2, "Blue", true);
    scene().select(a, 1);
    scene().addToSelection(b, 1, false, false);
    scene().addToSelection(c, 1, false, false);

    // The queued answer picks button 2 of the question, which declines: no undo step is added and
    // A keeps Red.
    ui.buttonAnswers = {2};
    int steps = undoSteps();
    EXPECT_FALSE(manager.applyMaterialToSelection(2, "Blue", true, true));
    ASSERT_EQ(1u, ui.questions.size());
    // The question counts docks from 1, so slot 2 is asked about as dock number 3.
    EXPECT_EQ("\rReplace the material in dock number 3 for all selected objects?", ui.questions[0]);
    EXPECT_EQ(steps, undoSteps());
    EXPECT_STREQ("Red", materialIn(*a, 2));
    ASSERT_EQ(1u, ui.panelUpdates.size());
    // Declining still sends one update, to panel 7, so the docks redraw.
    EXPECT_EQ(7, ui.panelUpdates[0].first) << "the material docks";

    ui.questions.clear();
    // With the queued answer used up, the question is asked once more and Blue goes into slot 2 of
    // all three objects in a single undo step.
    EXPECT_TRUE(manager.applyMaterialToSelection(2, "Blue", true, true));
    EXPECT_EQ(1u, ui.questions.size());
    EXPECT_EQ(steps + 1, undoSteps());
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c)})
        EXPECT_STREQ("Blue", materialIn(*o, 2)) << o->name();

    ui.questions.clear();
    EXPECT_TRUE(manager.applyMaterialToSelection(2, "Red", false, true));
    EXPECT_TRUE(ui.questions.empty()) << "equal materials ask nothing";
    // Dock 6 with both flags off applies nothing and returns false.
    EXPECT_FALSE(manager.applyMaterialToSelection(6, "Red", false, false));
}

TEST_F(StylesTest, CopyingTheFrontIndexChangesOnlyExtrudedStyles) {
    ObjectX* current = extruded("Current");
    current->style()->setFrontMaterialIndex(3);
    current->style()->setBackMaterialIndex(4);
    ObjectP* cube = createCubePrimitive(&scene(), "Cube", 10, 10, 10);
    ObjectX* other = extruded("Other");
    scene().select(current, 1);
    scene().addToSelection(cube, 1, false, false);
    scene().addToSelection(other, 1, false, false);
    manager.refreshSelection(false);

    int steps = undoSteps();
    // Index -1 copies the current object's front index; the cube has no extruded style, so only
    // the two styles change, in selection order.
    manager.applyProfileSettingToSelection(-1, kStylePartFront, true, -1);
    EXPECT_EQ(steps + 1, undoSteps());
    EXPECT_EQ(3, other->style()->frontMaterialIndex());
    // Only the front part was copied, so Other's back index keeps its value of 0.
    EXPECT_EQ(0, other->style()->backMaterialIndex());
    EXPECT_EQ((std::vector<std::string>{"Current-style", "Other-style"}), ui.changedStyles);

    manager.applyProfileSettingToSelection(-1, kStylePartBack, false, -1);
    EXPECT_EQ(4, other->style()->backMaterialIndex());

    // A shape's split intervals go to every selected style.
    splits.entry.shape = 0;
    // Two intervals split shape 0 at 0.4 between parts 1 and 2; they are copied into the perimeter
    // property of every selected style.
    splits.entry.intervals.append(MaterialInterval{0.0, 0.4, 1});
    splits.entry.intervals.append(MaterialInterval{0.4, 1.0, 2});
    manager.applyProfileSettingToSelection(0, kStylePartPerimeter, true, -1);
    const ProfilePropertyEntry* entry = other->style()->perimeterProperty(0);
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(2, entry->intervals.count);
    EXPECT_DOUBLE_EQ(0.4, entry->intervals[0].end);
    EXPECT_EQ(2, entry->intervals[1].part);

    // Resetting leaves a single interval on part 0 in place of the two.
    manager.resetIntervalsOfSelection();
    entry = other->style()->perimeterProperty(0);
    ASSERT_NE(nullptr, entry);
    ASSERT_EQ(1, entry->intervals.count);
    EXPECT_EQ(0, entry->intervals[0].part);
}

TEST_F(StylesTest, DraftTilesWithinAMillionthChangeNothingAndOnlyDifferingValuesAreCopied) {
    ObjectX* current = extruded("Current");
    ObjectX* other = extruded("Other");
    other->setDraftEdgeMeshing(7.0);
    scene().select(current, 1);
    scene().addToSelection(other, 1, false, false);
    manager.refreshSelection(false);

    int steps = undoSteps();
    // 25.0000005 and 24.9999995 lie within a millionth of the current tile value 25, and edge 10
    // is no change either, so no undo step is added.
    manager.applyMeshingToSelection(true, 25.0000005, 24.9999995, 10.0, false);
    EXPECT_EQ(steps, undoSteps());
    EXPECT_DOUBLE_EQ(25.0, current->draftTileResolution().x);

    // Only values that differ from the current object's are copied: the tile goes to Other, but
    // edge 10 is unchanged for the current object, so Other keeps its own 7.
    manager.applyMeshingToSelection(true, 30.0, 25.0, 10.0, false);
    EXPECT_EQ(steps + 1, undoSteps());
    EXPECT_DOUBLE_EQ(30.0, other->draftTileResolution().x);
    EXPECT_DOUBLE_EQ(25.0, other->draftTileResolution().y);
    EXPECT_DOUBLE_EQ(7.0, other->draftEdgeMeshing()) << "the edge value did not differ";
    EXPECT_DOUBLE_EQ(15.0, other->bestTileResolution().x);

    // The false first argument addresses the best settings rather than the draft ones, so the
    // draft edge stays 7 and the best tile stays 15.
    manager.applyMeshingToSelection(false, 15.0, 15.0, 2.5, true);
    EXPECT_DOUBLE_EQ(2.5, other->bestEdgeMeshing());
    EXPECT_TRUE(other->meshingOn());
    EXPECT_DOUBLE_EQ(7.0, other->draftEdgeMeshing());

    Vector2D tile;
    double edge = 0;
    bool on = false;
    // Reads back the best values of the current selection, the ones just applied.
    ASSERT_TRUE(manager.currentBevelValues(false, tile, edge, on));
    EXPECT_DOUBLE_EQ(2.5, edge);
    EXPECT_TRUE(on);

    manager.applyHardShadingAngleToSelection(12.0);
    double angle = 0;
    ASSERT_TRUE(manager.currentHardShadingAngle(angle));
    EXPECT_DOUBLE_EQ(12.0, angle);
    EXPECT_DOUBLE_EQ(12.0, other->hardShadingAngle());
}

TEST_F(StylesTest, TheDrawnBevelsAreThePreferencesUnlessOthersAreSet) {
    // A profile drawn in the preferences' user bevels, from file /art/mine.ai, layer Soft.
    auto* drawn = new ProfileI(prefs.userBevels(), "mine");
    drawn->setFilename("/art/mine.ai");
    drawn->setLayer("Soft");
    Profile* soft = manager.bevelProfileAt(scene(), 0);
    ASSERT_NE(nullptr, soft);
    // The name is built from the file's base name and the layer, joined by a colon.
    EXPECT_STREQ("mine.ai:Soft", soft->name());

    SceneX other("other");
    // Another scene set as the user bevels replaces the preferences; it is reset at the end
    // because the local scene goes out of scope.
    manager.userBevelStyles = &other;
    EXPECT_NE(soft, manager.bevelProfileAt(scene(), 0)) << "the first built-in profile now";
    manager.userBevelStyles = nullptr;
}

TEST_F(StylesTest, BevelIndicesRunThroughDrawnEdgeAndBuiltInProfiles) {
    SceneX drawn("drawn");
    SceneX edges("edges");
    auto* d0 = new ProfileI(&drawn, "d0");
    d0->setFilename("/art/bevels.ai");
    d0->setLayer("Round");
    new ProfileI(&drawn, "d1");
    auto* e0 = new ProfileI(&edges, "e0");
    e0->setLayer("Chisel");
    manager.userBevelStyles = &drawn;
    manager.userEdgeStyles = &edges;

    // Indices 0 and 1 are the two drawn profiles, so 2 is the first edge profile; with no file
    // name, its name is just the layer.
    Profile* chisel = manager.bevelProfileAt(scene(), 2);
    ASSERT_NE(nullptr, chisel);
    EXPECT_STREQ("Chisel", chisel->name());
    EXPECT_EQ(&scene(), chisel->scene());
    // The profile returned belongs to the current scene, and asking again finds that same profile.
    EXPECT_EQ(chisel, manager.bevelProfileAt(scene(), 2)) << "found, not copied again";
    // userEdgeProfileAt returns e0 itself for index 2, and null for index 1, which falls in the
    // drawn range.
    EXPECT_EQ(e0, manager.userEdgeProfileAt(2));
    EXPECT_EQ(nullptr, manager.userEdgeProfileAt(1));

    Profile* round = manager.bevelProfileAt(scene(), 0);
    ASSERT_NE(nullptr, round);
    EXPECT_STREQ("bevels.ai:Round", round->name());
    EXPECT_EQ(nullptr, manager.bevelProfileAt(scene(), -1));

    // Loads the built-in scene only when none is loaded, so the built-in profiles are available
    // for index 3 and beyond.
    if (builtinScene() == nullptr) {
        ASSERT_EQ(0, loadBuiltinScene());
    }
    ASSERT_GT(builtinProfileCount(), 0);
    Profile* builtin = manager.bevelProfileAt(scene(), 3);
    ASSERT_NE(nullptr, builtin);
    EXPECT_STREQ(builtinProfileName(0), builtin->name());
    // Index 3 plus the built-in count is one past the last profile and gives null.
    EXPECT_EQ(nullptr, manager.bevelProfileAt(scene(), 3 + builtinProfileCount()));
}

}  // namespace
