/*
 * Exercises the editing side of TextBlock: inserting characters with styles, splitting and
 * dropping styles, deleting characters together with their editor copies, counting, alignment, the
 * top baseline, caret ranges and plain text export. blockOf fills a fresh block one character at a
 * time in a single style, sized makes a default style of another size, and plain reads the block's
 * plain text through a buffer of a chosen size. Every block comes from blockOf under the name "T
 * Block" in the fixture's scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"
#include "text/text_block.h"

namespace {

class TextEditingTest : public ::testing::Test {
protected:
    // A block of text in one style.
    TextBlock* blockOf(const std::string& text, const TextAttr& style = TextAttr()) {
        auto* block = new TextBlock(&scene_, "T Block");
        // Iterating as unsigned char keeps byte values above 127 from turning into negative codes.
        for (unsigned char c : text) block->insertChar(block->charCount(), c, style, false);
        return block;
    }

    static TextAttr sized(double size) {
        TextAttr style;
        style.Size = size;
        return style;
    }

    static std::string plain(const TextBlock& block, int size = 64) {
        std::string buffer(static_cast<size_t>(size), '#');
        block.plainText(buffer.data(), size);
        // The buffer starts full of '#', and c_str cuts at the first NUL, so the result is exactly
        // what plainText wrote up to its terminator.
        return buffer.c_str();
    }

    MemberClassesRegistered registered_;
    SceneX scene_;
};

}  // namespace

TEST_F(TextEditingTest, EqualStylesAreSharedAndANewOneIsCopied) {
    TextBlock* block = blockOf("abc");
    EXPECT_EQ(1, block->styleCount());
    // A style equal to one already held is shared, so the second size-20 insertion adds none;
    // passing true as the last argument makes a new style even though TextAttr() equals the first
    // one.
    block->insertChar(3, 'd', sized(20), false);
    EXPECT_EQ(2, block->styleCount());
    block->insertChar(4, 'e', sized(20), false);
    EXPECT_EQ(2, block->styleCount());
    EXPECT_EQ(block->charAt(3)->attrIndex, block->charAt(4)->attrIndex);
    block->insertChar(0, 'z', TextAttr(), true);
    EXPECT_EQ(3, block->styleCount());
}

// "abcd" in one style; 'X' of another style goes in at 2: a and b keep the style, c (the first
// after the insertion point) too, d moves to a copy of it.
TEST_F(TextEditingTest, InsertingInsideARunSplitsTheStyleAfterTheNextCharacter) {
    TextBlock* block = blockOf("abcd");
    block->insertChar(2, 'X', sized(10), false);
    ASSERT_EQ(5, block->charCount());
    ASSERT_EQ(3, block->styleCount());
    int old = block->charAt(0)->attrIndex;
    EXPECT_EQ(old, block->charAt(1)->attrIndex);
    EXPECT_EQ(old, block->charAt(3)->attrIndex);
    EXPECT_NE(old, block->charAt(4)->attrIndex);
    EXPECT_EQ(10.0, block->charStyle(2)->Size);
    // Character 4 holds a style with the same values as character 0 but a different object, so
    // later edits to one do not reach the other.
    EXPECT_TRUE(block->charStyle(4)->equals(*block->charStyle(0)));
    EXPECT_NE(block->charStyle(4), block->charStyle(0));
}

TEST_F(TextEditingTest, AReturnInTheMiddleIsLaidOutInTheStyleAfterIt) {
    TextBlock* block = blockOf("a\r");
    block->insertChar(2, 'b', sized(30), false);
    // For a return, attrOfChar gives the style of the character after it, here the size-30 'b',
    // while charStyle gives the return's own size-72 style.
    EXPECT_EQ(30.0, block->attrOfChar(1)->Size);
    EXPECT_EQ(72.0, block->charStyle(1)->Size);
    // The last character, a return, keeps its own.
    block->insertChar(3, '\r', TextAttr(), false);
    EXPECT_EQ(72.0, block->attrOfChar(3)->Size);
    // Both lookups return null outside the characters, whether past the end or below zero.
    EXPECT_EQ(nullptr, block->attrOfChar(4));
    EXPECT_EQ(nullptr, block->charStyle(-1));
}

// The run gets a copy of the style it shared with the character before it; the characters
// after it keep theirs, which no longer is the run's.
TEST_F(TextEditingTest, SplittingARunGivesItAStyleOfItsOwn) {
    struct Case {
        int first, count;
        const char* groups;  // characters with the same letter share a style
    };
    const Case cases[] = {{2, 2, "aabbaa"}, {0, 2, "aabbbb"}, {4, 2, "aaaabb"}, {0, 6, "aaaaaa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        TextBlock* block = blockOf("abcdef");
        // In the case {2, 2, "aabbaa"}, characters 2 and 3 get a fresh shared style while 0, 1, 4
        // and 5 still share the old one; a run covering all six characters leaves one group.
        block->splitAttributesAround(c.first, c.count);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                EXPECT_EQ(c.groups[i] == c.groups[j],
                          block->charAt(i)->attrIndex == block->charAt(j)->attrIndex)
                    << i << " " << j;
    }
}

TEST_F(TextEditingTest, RemovingCharactersDropsTheStylesNoOneUses) {
    TextBlock* block = blockOf("ab");
    block->insertChar(2, 'c', sized(10), false);
    block->insertChar(3, 'd', sized(20), false);
    ASSERT_EQ(3, block->styleCount());
    // Removing 'c' leaves its size-10 style unused, so it is dropped and 'd' moves to index 2.
    block->removeChars(2, 1);
    EXPECT_EQ(2, block->styleCount());
    EXPECT_EQ(20.0, block->charStyle(2)->Size);
    // Before index 0 there is nothing to remove, so the count stays 3.
    block->removeCharBefore(0);
    EXPECT_EQ(3, block->charCount());
    // Removing 'd' before index 3 leaves the size-20 style unused as well, so only the first style
    // remains.
    block->removeCharBefore(3);
    EXPECT_EQ(1, block->styleCount());
    EXPECT_EQ("ab", plain(*block));
}

TEST_F(TextEditingTest, DeletingACharacterAlsoDeletesItsEditorCharacter) {
    TextBlock* block = blockOf("abc");
    // Numbering the characters before assign gives each editor character an origIndex equal to its
    // object character's index, which lets deleteChar find the editor character too.
    block->renumberChars();
    TextBlock* editor = block->editorBlock();
    editor->assign(*block);
    EXPECT_FALSE(block->deleteChar(1));
    EXPECT_EQ("ac", plain(*block));
    EXPECT_EQ("ac", plain(*editor));
    // The editor's 'c' now points at index 1, the place its object character moved to.
    EXPECT_EQ(1, editor->charAt(1)->origIndex);
    // deleteChar returns false for an index outside the block and while characters remain, and
    // true once the block is empty, also when called on a block that is already empty.
    EXPECT_FALSE(block->deleteChar(5));
    EXPECT_FALSE(block->deleteChar(0));
    EXPECT_TRUE(block->deleteChar(0));
    EXPECT_TRUE(block->deleteChar(0));
}

TEST_F(TextEditingTest, CountsAlignmentAndTopBaseline) {
    TextBlock* block = blockOf("a b\r");
    // In "a b\r" the space and the return count as breaks and spaces, and only 'a' and 'b' as
    // visible.
    EXPECT_EQ(2, block->countBreaksAndSpaces());
    EXPECT_EQ(2, block->countVisibleChars());
    EXPECT_FALSE(block->isBlank());
    EXPECT_TRUE(blockOf(" \r\n")->isBlank());
    EXPECT_EQ(1, block->uniformAlignment());
    struct Case {
        int alignment;
        int uniform;
    };
    // uniformAlignment does not return the raw value: alignment 2 reports 2, alignment 1 reports 0
    // and a default style reports 1, while mixed alignments report 0.
    for (Case c : {Case{2, 2}, Case{1, 0}}) {
        SCOPED_TRACE(c.alignment);
        TextAttr style;
        style.Alignment = c.alignment;
        EXPECT_EQ(c.uniform, blockOf("ab", style)->uniformAlignment());
    }
    block->insertChar(0, 'x', sized(9), false);
    block->charStyle(0)->Alignment = 2;
    EXPECT_EQ(0, block->uniformAlignment());

    block->charAt(1)->charPosY = -40;
    block->charAt(2)->charPosY = 12;
    block->updateTopBaseline();
    // The result is the -40 of character 1, not the 12 of character 2.
    EXPECT_EQ(-40.0, block->TopBaseline);
    TextBlock* empty = blockOf("");
    empty->TopBaseline = 7;
    empty->updateTopBaseline();
    // An empty block resets TopBaseline to 0 rather than keeping 7.
    EXPECT_EQ(0.0, empty->TopBaseline);
}

TEST_F(TextEditingTest, WordAndParagraphRangesAroundACaret) {
    TextBlock* block = blockOf("ab cd\ref");
    struct Case {
        int index;
        int wordFirst, wordLast;
        int paragraphFirst, paragraphEnd;
    };
    // In "ab cd\ref" word ranges are inclusive and paragraph ends exclusive: index 5, the return,
    // gives the word 3..4 before it and the paragraph 0..5, and index 8, the end, gives the word
    // 6..7 and the paragraph 6..8.
    const Case cases[] = {
        {0, 0, 1, 0, 5}, {1, 0, 1, 0, 5}, {4, 3, 4, 0, 5},
        {5, 3, 4, 0, 5}, {6, 6, 7, 6, 8}, {8, 6, 7, 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int first = -1, last = -1;
        block->wordRange(c.index, &first, &last);
        EXPECT_EQ(c.wordFirst, first);
        EXPECT_EQ(c.wordLast, last);
        block->paragraphRange(c.index, &first, &last);
        EXPECT_EQ(c.paragraphFirst, first);
        EXPECT_EQ(c.paragraphEnd, last);
    }
}

TEST_F(TextEditingTest, PlainTextMarksLineStartsAndFitsTheBuffer) {
    TextBlock* block = blockOf("ab\ncd ef");
    // The first line starts at 0 and a wrapped line at 6; plainText writes the line feed as a
    // return and puts a return before the wrapped line start, turning eight characters into
    // "ab\rcd \ref".
    block->lines().push_back(TextLine{});
    TextLine wrapped;
    wrapped.firstChar = 6;
    block->lines().push_back(wrapped);
    EXPECT_EQ("ab\rcd \ref", plain(*block));
    // A buffer of 5 takes four characters and the terminator, a buffer of 1 takes only the
    // terminator, and one of 0 is not written at all.
    EXPECT_EQ("ab\rc", plain(*block, 5));
    EXPECT_EQ("", plain(*block, 1));
    char untouched = '#';
    block->plainText(&untouched, 0);
    EXPECT_EQ('#', untouched);
}
