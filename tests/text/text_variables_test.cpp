/*
 * Checks how an object block is made from its editor block and how it hands out its character
 * objects in groups. applyEditorBlock copies the editor's characters into the object block,
 * replacing each reference between "<<" and ">>" with a variable chosen by its number, and
 * markVariables flags such references in the editor. editedBlock fills only the editor, so the
 * object block stays empty until applied. For grouping, objectsFor gives chosen characters a
 * ProfileT face tied to the block and an ObjectX using it, and groups calls one of the
 * next...Group methods until it returns false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extrusion/objectx/object_x.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "text/profile_t.h"
#include "text/text_block.h"

namespace {

class TextVariablesTest : public ::testing::Test {
protected:
    // An object block whose editor block holds text.
    TextBlock* editedBlock(const std::string& text) {
        auto* block = new TextBlock(&scene_, "V Block");
        block->setOfficialName("V");
        TextBlock* editor = block->editorBlock();
        for (unsigned char c : text) editor->insertChar(editor->charCount(), c, TextAttr(), false);
        return block;
    }

    static std::string textOf(const TextBlock& block) {
        std::string text;
        for (int i = 0; i < block.charCount(); ++i)
            text += static_cast<char>(block.charAt(i)->code);
        return text;
    }

    // One character object per character of block whose code is in `withObjects`.
    std::vector<Object*> objectsFor(TextBlock* block, const std::string& withObjects) {
        std::vector<Object*> objects;
        for (int i = 0; i < block->charCount(); ++i) {
            char c = static_cast<char>(block->charAt(i)->code);
            // Characters not in withObjects get no object, which is how the tests make gaps in
            // words, lines and paragraphs.
            if (withObjects.find(c) == std::string::npos) continue;
            std::string name = "char " + std::to_string(i);
            // The face profile holds the block and character index, and the object finds the face
            // by its name; groups follows the same link back to the character.
            new ProfileT(&scene_, (name + " face").c_str(), block, i);
            auto* object = new ObjectX(&scene_, name.c_str());
            object->setFaceByName((name + " face").c_str());
            objects.push_back(object);
        }
        return objects;
    }

    // The successive groups, each as the codes of its objects' characters.
    static std::vector<std::string> groups(TextBlock* block,
                                           bool (TextBlock::*next)(GrowArray<Object*>&) const) {
        std::vector<std::string> out;
        GrowArray<Object*> group(0, 8);
        // The guard stops after 50 groups in case the iteration never ends; the same group array
        // is passed each time, so each call sees the previous group.
        for (int guard = 0; guard < 50 && (block->*next)(group); ++guard) {
            std::string text;
            for (Object* object : group) {
                auto* face = static_cast<ProfileT*>(static_cast<ObjectX*>(object)->faceProfile());
                text += static_cast<char>(block->charAt(face->charIndex())->code);
            }
            out.push_back(text);
        }
        // After the final call returns false the group must be left empty.
        EXPECT_EQ(0, group.count);
        return out;
    }

    MemberClassesRegistered registered_;
    SceneX scene_;
};

}  // namespace

TEST_F(TextVariablesTest, ReferencesAreReplacedByTheirVariables) {
    const std::vector<std::string> variables = {"Alpha", "Beta"};
    struct Case {
        const char* editor;
        const char* object;
    };
    const Case cases[] = {
        {"Hello <<2>>!", "Hello Beta!"},
        {"Hello <<3>>!", "Hello !"},
        {"<<name>>", "<<name>>"},
        {"<<1:first>>", "Alpha"},
        {"<< 1>>x", "Alphax"},
        {"<<>>", "<<>>"},
        {"a<b>c", "a<b>c"},
        {"<<0>>", " "},
    };
    // References count from 1: "<<2>>" is "Beta" and "<<3>>", past the list, becomes nothing. A
    // reference that is not a number stays as text, text after a colon is ignored, a leading space
    // is allowed and single angle brackets are plain text. "<<0>>" also becomes nothing, and the
    // empty result then turns into a single space.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        TextBlock* block = editedBlock(c.editor);
        std::string unresolved;
        EXPECT_TRUE(block->applyEditorBlock(variables, unresolved));
        EXPECT_EQ(c.object, textOf(*block));
        EXPECT_EQ("", unresolved);
        // Deleting the object block also removes its editor, so the next case starts with no block
        // of that name.
        deleteMember(block);
    }
}

TEST_F(TextVariablesTest, AnUnterminatedReferenceIsHandedBack) {
    TextBlock* block = editedBlock("ab<<1");
    std::string unresolved;
    EXPECT_FALSE(block->applyEditorBlock({"Alpha"}, unresolved));
    // The unterminated "<<1" is handed back in unresolved and dropped from the object text, and
    // the call returns false.
    EXPECT_EQ("<<1", unresolved);
    EXPECT_EQ("ab", textOf(*block));
}

TEST_F(TextVariablesTest, AnEmptyResultBecomesAOneSpacePlaceholder) {
    TextBlock* block = editedBlock("<<5>>");
    std::string unresolved;
    EXPECT_TRUE(block->applyEditorBlock({"only"}, unresolved));
    EXPECT_EQ(" ", textOf(*block));
    // Both flags record that the space stands for an empty result of references.
    EXPECT_TRUE(block->isEmptyPlaceholder);
    EXPECT_TRUE(block->HasVariables);
}

TEST_F(TextVariablesTest, ApplyingLinksEditorAndObjectCharacters) {
    TextBlock* block = editedBlock("ab");
    TextBlock* editor = block->editorBlock();
    editor->charAt(1)->charPosX = 40;
    editor->charAt(1)->charWidth = 30;
    std::string unresolved;
    // With no variables the whole editor block is copied, including each character's position and
    // width.
    ASSERT_TRUE(block->applyEditorBlock({}, unresolved));
    ASSERT_EQ(2, block->charCount());
    EXPECT_EQ(40.0, block->charAt(1)->charPosX);
    EXPECT_EQ(30.0, block->charAt(1)->charWidth);
    // On the first apply an object character has no earlier character to remember, so origIndex is
    // -1, while each editor character holds its object character's index.
    EXPECT_EQ(-1, block->charAt(1)->origIndex);
    EXPECT_EQ(1, editor->charAt(1)->origIndex);
    EXPECT_EQ("V", block->officialName());
    EXPECT_EQ("V", editor->officialName());
    // Both blocks carry the official name "V", and the equal styles of the characters stay one
    // style.
    EXPECT_EQ(1, block->styleCount());

    // Applied again, each object character remembers the one it replaces.
    ASSERT_TRUE(block->applyEditorBlock({}, unresolved));
    EXPECT_EQ(1, block->charAt(1)->origIndex);

    // With variables, only positions and placement are taken and reference characters make
    // no character of their own.
    TextBlock* other = editedBlock("x<<1>>");
    ASSERT_TRUE(other->applyEditorBlock({"yz"}, unresolved));
    EXPECT_EQ("xyz", textOf(*other));
    // The '<' at editor index 1 makes no object character of its own and is marked with
    // kReferenceOrigIndex, while 'x' holds object index 0.
    EXPECT_EQ(TextBlock::kReferenceOrigIndex, other->editorBlock()->charAt(1)->origIndex);
    EXPECT_EQ(0, other->editorBlock()->charAt(0)->origIndex);
}

TEST_F(TextVariablesTest, ApplyingWithoutAnEditorBlockChangesNothing) {
    TextBlock* block = editedBlock("ab");
    deleteMember(block->editorBlock());
    block->appendChar('q');
    std::string unresolved;
    // With the editor deleted the call returns false and the appended 'q' stays.
    EXPECT_FALSE(block->applyEditorBlock({}, unresolved));
    EXPECT_EQ("q", textOf(*block));
}

TEST_F(TextVariablesTest, MarkingVariablesCoversTheWholeReference) {
    struct Case {
        const char* text;
        const char* marks;
        bool found;
    };
    const Case cases[] = {
        {"a<<b>>c", "0111110", true}, {"a<b", "000", false}, {"<<ab", "1111", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextBlock* block = editedBlock(c.text)->editorBlock();
        // Every character from "<<" through ">>" is marked; a single '<' marks nothing and returns
        // false, and an unterminated "<<" marks to the end of the text and still returns true.
        EXPECT_EQ(c.found, block->markVariables());
        std::string marks;
        for (int i = 0; i < block->charCount(); ++i)
            marks += block->charAt(i)->isVariable ? '1' : '0';
        EXPECT_EQ(c.marks, marks);
        // The marked block is the editor, so its object block is deleted to remove both.
        deleteMember(block->objectBlock());
    }
}

TEST_F(TextVariablesTest, WordGroupsTakeTheBlankAfterAWord) {
    TextBlock* block = editedBlock("");
    for (char c : std::string("ab cd")) block->appendChar(c);
    // The space has an object and joins the word before it.
    objectsFor(block, "ab cd");
    EXPECT_EQ((std::vector<std::string>{"ab ", "cd"}), groups(block, &TextBlock::nextWordGroup));
}

TEST_F(TextVariablesTest, AWordEndsAtACharacterWithoutAnObject) {
    TextBlock* block = editedBlock("");
    for (char c : std::string("ab cd")) block->appendChar(c);
    objectsFor(block, "abcd");
    // Here the space has no object, so it ends the first word and belongs to no group.
    EXPECT_EQ((std::vector<std::string>{"ab", "cd"}), groups(block, &TextBlock::nextWordGroup));
}

TEST_F(TextVariablesTest, LineAndParagraphGroups) {
    TextBlock* block = editedBlock("");
    for (char c : std::string("ab cd\ref")) block->appendChar(c);
    // Lines start at 0, 3 and 6; the space at 2 has no object, so the first line group is just
    // "ab".
    block->lines().push_back(TextLine{});
    for (int start : {3, 6}) {
        TextLine line;
        line.firstChar = start;
        block->lines().push_back(line);
    }
    objectsFor(block, "abcdef\r");
    EXPECT_EQ((std::vector<std::string>{"ab", "cd\r", "ef"}),
              groups(block, &TextBlock::nextLineGroup));
    // A return with an object belongs to the paragraph it ends, so "cd" and the return join "ab"
    // in one paragraph group.
    EXPECT_EQ((std::vector<std::string>{"abcd\r", "ef"}),
              groups(block, &TextBlock::nextParagraphGroup));
}

TEST_F(TextVariablesTest, AReturnWithoutAnObjectEndsTheParagraph) {
    TextBlock* block = editedBlock("");
    for (char c : std::string("ab\rcd")) block->appendChar(c);
    // The return has no object, so it ends the paragraph without joining either group.
    objectsFor(block, "abcd");
    EXPECT_EQ((std::vector<std::string>{"ab", "cd"}),
              groups(block, &TextBlock::nextParagraphGroup));
}

TEST_F(TextVariablesTest, TheGroupAfterTheLastObjectIsEmpty) {
    TextBlock* block = editedBlock("");
    block->appendChar('a');
    std::vector<Object*> objects = objectsFor(block, "a");
    GrowArray<Object*> group(0, 4);
    // The group passed in already holds the only object, so there is no next word: the call
    // returns false and empties the group.
    group.append(objects[0]);
    EXPECT_FALSE(block->nextWordGroup(group));
    EXPECT_EQ(0, group.count);
    GrowArray<Object*> all(0, 4);
    // collectAllCharObjects gathers every character object in one call, here the single one.
    EXPECT_TRUE(block->collectAllCharObjects(all));
    EXPECT_EQ(1, all.count);
}
