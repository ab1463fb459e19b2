/*
 * Tests how a scene's selection is built and changed. Picking an object may select an ancestor, a
 * linked fragment or a character of a linked text, and these expand the selection. The tests also
 * cover primary-selection order, the onSelected and onDeselected notifications, how deleting
 * selected members affects the hierarchy and the selection, and keepOnlyObjects pruning members
 * that no kept object uses. Each test starts from a fresh SceneX with the member classes
 * registered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extrusion/objectx/object_x.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "extrusion/profiles/library_profile.h"
#include "extrusion/profiles/profile_sequence.h"
#include "materials/image_file.h"
#include "materials/image_map.h"
#include "materials/material.h"
#include "render/scene/light.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

// Counts the notifications an object gets.
class Watched : public ObjectP {
public:
    // An ObjectP that counts how often each of its selection notifications is called.
    Watched(Scene* scene, const char* name) : ObjectP(scene, name) {}
    void onSelected() override { ++selected; }
    void onDeselected() override { ++deselected; }
    int selected = 0;
    int deselected = 0;
};

// Names in selection order. selectedAt(0) is the primary member, which makePrimarySelection moves
// to the front.
std::vector<std::string> selectionNames(SceneX& scene) {
    std::vector<std::string> names;
    for (int i = 0; i < scene.selectionCount(); ++i) names.push_back(scene.selectedAt(i)->name());
    return names;
}

class SelectionTest : public ::testing::Test {
protected:
    // Declared before the scene, so registration outlives the scene's destruction.
    MemberClassesRegistered registered;
    SceneX scene;
};

TEST_F(SelectionTest, PickingMapsToTheSelectableAncestor) {
    auto* parent = new ObjectP(&scene, "Parent");
    auto* part = new ObjectP(&scene, "Part");
    part->linkUnder(parent);
    // With this option off, picking Part selects its ObjectP parent instead.
    part->setOption(kObjectOptionNew, false);
    scene.select(part, 1);
    EXPECT_EQ(std::vector<std::string>{"Parent"}, selectionNames(scene));

    // An object that has the option selects itself.
    auto* piece = new ObjectP(&scene, "Piece");
    piece->linkUnder(parent);
    // Piece never changes the option, so a fresh object keeps it and selects itself.
    scene.select(piece, 1);
    EXPECT_EQ(std::vector<std::string>{"Piece"}, selectionNames(scene));

    // A group above is never selected this way.
    auto* group = new Group(&scene, "Group");
    auto* loose = new ObjectP(&scene, "Loose");
    loose->linkUnder(group);
    loose->setOption(kObjectOptionNew, false);
    // Loose has the option off, but its parent is a group, so Loose itself is selected.
    scene.select(loose, 1);
    EXPECT_EQ(std::vector<std::string>{"Loose"}, selectionNames(scene));
}

TEST_F(SelectionTest, ObjectsHearWhenTheyAreSelectedAndDeselected) {
    auto* a = new Watched(&scene, "A");
    auto* b = new Watched(&scene, "B");
    // select replaces the selection and toggleSelection adds to it.
    scene.select(a, 1);
    scene.toggleSelection(b, 1);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), selectionNames(scene));
    scene.makePrimarySelection(b);
    // Making B primary only reorders the members. The counts below show it sends no extra
    // notifications.
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), selectionNames(scene));
    scene.toggleSelection(a, 1);
    EXPECT_EQ(1, a->deselected);
    // Clearing sends B its single deselect. Each watcher ends with exactly one select and one
    // deselect.
    scene.clearSelection(true);
    EXPECT_EQ(1, b->deselected);
    EXPECT_EQ(1, a->selected);
    EXPECT_EQ(1, b->selected);
    EXPECT_EQ(0, scene.selectionCount());
}

// Whole links its children. Toggling one fragment on appends Whole and then every fragment under
// it, after the member already selected.
TEST_F(SelectionTest, ALinkedFragmentSelectsItsParentWhenToggledOn) {
    auto* whole = new ObjectP(&scene, "Whole");
    whole->setNodeFlags(kNodeLinkChildren, true);
    auto* other = new ObjectP(&scene, "Other");
    std::vector<ObjectP*> fragments;
    for (const char* name : {"Shard 1", "Shard 2"}) {
        auto* f = new ObjectP(&scene, name);
        f->setOption(kObjectIsFragment, true);
        f->linkUnder(whole);
        fragments.push_back(f);
    }
    scene.select(other, 1);
    scene.toggleSelection(fragments[0], 1);
    EXPECT_EQ((std::vector<std::string>{"Other", "Whole", "Shard 1", "Shard 2"}),
              selectionNames(scene));
    // Toggling off removes the one member and expands nothing.
    scene.toggleSelection(fragments[1], 1);
    EXPECT_EQ((std::vector<std::string>{"Other", "Whole", "Shard 1"}), selectionNames(scene));
}

TEST_F(SelectionTest, ACharacterOfALinkedTextSelectsTheTextFirst) {
    auto* block = new TextBlock(&scene, "Hello Block");
    block->setOfficialName("Hello");
    auto* text = new ObjectP(&scene, "Hello");
    auto* other = new ObjectP(&scene, "Other");
    // The glyph profile ties the character object to the block, and the character is linked under
    // the object "Hello".
    auto* glyph = new ProfileT(&scene, "Hello H profile");
    glyph->setTextBlock(block);
    auto* character = new ObjectX(&scene, "Hello H");
    character->setFaceByName("Hello H profile");
    character->linkUnder(text);
    scene.select(other, 1);
    // The text object "Hello" is added before the character.
    scene.toggleSelection(character, 1);
    EXPECT_EQ((std::vector<std::string>{"Other", "Hello", "Hello H"}), selectionNames(scene));
    scene.select(character, 1);
    // A plain select of the character makes the text object primary.
    EXPECT_EQ(text, scene.selectedAt(0));

    // The characters of a text that is not linked are selected one by one.
    block->setLinkState(TextBlock::kNotLinked);
    scene.select(other, 1);
    scene.toggleSelection(character, 1);
    EXPECT_EQ((std::vector<std::string>{"Other", "Hello H"}), selectionNames(scene));
}

// A group, a light and an object inside the group are selected. Deleting removes both objects of
// the group once each, but leaves the empty group and the light, and clears the selection.
TEST_F(SelectionTest, DeletingASelectedGroupKeepsTheEmptyGroup) {
    auto* group = new Group(&scene, "Group");
    for (const char* name : {"A", "B"}) (new ObjectP(&scene, name))->linkUnder(group);
    auto* light = new LightX(&scene, "Key");
    scene.select(group, 1);
    scene.toggleSelection(light, 1);
    // The group's object selected as well is deleted once.
    scene.toggleSelection(scene.findObject("A"), 1);
    scene.deleteSelection(false);
    EXPECT_EQ(0, scene.objectCount());
    EXPECT_EQ(group, scene.findGroup("Group"));
    EXPECT_EQ(0, group->childCount(false));
    EXPECT_EQ(light, scene.findLight("Key"));
    EXPECT_EQ(0, scene.selectionCount());
}

TEST_F(SelectionTest, DeletingATopLevelObjectTakesItsDescendants) {
    auto* top = new ObjectP(&scene, "Top");
    (new ObjectP(&scene, "Child"))->linkUnder(top);
    new ObjectP(&scene, "Other");
    scene.select(top, 1);
    // Deleting Top also removes Child, so only Other is left.
    scene.deleteSelection(false);
    EXPECT_EQ(1, scene.objectCount());
    EXPECT_NE(nullptr, scene.findObject("Other"));
}

TEST_F(SelectionTest, ADeletedMemberLeavesTheSelection) {
    auto* a = new ObjectP(&scene, "A");
    auto* b = new ObjectP(&scene, "B");
    auto* light = new LightX(&scene, "Key");
    scene.select(a, 1);
    scene.toggleSelection(b, 1);
    scene.toggleSelection(light, 1);
    // deleteMember drops each member from the selection, leaving only A.
    deleteMember(b);
    deleteMember(light);
    EXPECT_EQ(std::vector<std::string>{"A"}, selectionNames(scene));
    // takeObject hands back ownership, so the test releases and deletes A itself. The selection is
    // empty afterwards.
    delete scene.takeObject("A").release();
    EXPECT_EQ(0, scene.selectionCount());
}

// keepOnlyObjects with an empty list removes every object. It also removes the style, profile, map
// and file they used, and the unreferenced material Oak. Only the hidden "|Hidden" material stays.
TEST_F(SelectionTest, KeepOnlyNothingLeavesOnlyHiddenAndReferencedMembers) {
    new MaterialX(&scene, "Oak");
    new MaterialX(&scene, "|Hidden");
    auto* file = new ImageFile(&scene, "Wood File");
    file->setPath("/maps/wood.png");
    (new ImageMap(&scene, "Wood"))->relinkImageFileByName("Wood File");
    auto* style = new ObjectXStyle(&scene, "Style", 15);
    new ProfileI(&scene, "Edge");
    style->setPerimeterProfileByName("Edge");
    auto* object = new ObjectX(&scene, "Letter");
    object->setStyleByName("Style");
    new ObjectP(&scene, "Cube");
    scene.keepOnlyObjects(GrowArray<SceneMember*>());
    EXPECT_EQ(0, scene.objectCount());
    EXPECT_EQ(0, scene.objectStyleCount());
    EXPECT_EQ(0, scene.profileCount());
    EXPECT_EQ(0, scene.imageMapCount());
    EXPECT_EQ(0, scene.imageFileCount());
    ASSERT_EQ(1, scene.materialCount());
    EXPECT_STREQ("|Hidden", scene.materialAt(0)->name());
}

TEST_F(SelectionTest, KeepOnlyRemovesDroppedCharactersFromTheirBlock) {
    auto* block = new TextBlock(&scene, "Hi Block");
    block->setOfficialName("Hi");
    std::vector<ObjectX*> characters;
    const char* letters[] = {"H", "i", "!"};
    for (int i = 0; i < 3; ++i) {
        // Only the first character of each one-letter string is appended.
        block->appendChar(letters[i][0]);
        std::string name = std::string("Hi ") + letters[i];
        auto* glyph = new ProfileT(&scene, (name + " profile").c_str());
        glyph->setTextBlock(block);
        glyph->setCharIndex(i);
        auto* c = new ObjectX(&scene, name.c_str());
        c->setFaceByName((name + " profile").c_str());
        characters.push_back(c);
    }
    GrowArray<SceneMember*> keep;
    keep.append(characters[0]);
    keep.append(characters[2]);
    // Dropping "Hi i" removes its character from the block, so "!" moves from index 2 to 1. Its
    // profile's charIndex follows to 1.
    scene.keepOnlyObjects(keep);
    EXPECT_EQ(2, scene.objectCount());
    EXPECT_EQ(2, block->charCount());
    EXPECT_EQ('!', block->charAt(1)->code);
    auto* last = static_cast<ProfileT*>(characters[2]->faceProfile());
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(1, last->charIndex());
}

}  // namespace
