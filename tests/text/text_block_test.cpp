/*
 * Covers TextBlock as a pair of an object block and its editor block, which the constructor makes
 * and links both ways. Tests write blocks and read them into other scenes, repair bad style
 * indices and refuse foreign nested blocks, then check naming: display names, unique character
 * member names and renaming. Copies across scenes, a copied scene, clashing names and a whole
 * written scene check that the pair stays linked by name throughout. twoLineBlock builds a block
 * "Hi" whose written form carries characters, two styles, two lines, a font and placement values.
 */
#include "text/text_block.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "extrusion/extrusion_test_support.h"
#include "extrusion/profiles/file_profile.h"
#include "scene/files/member_copy.h"
#include "test_support/member_classes.h"
#include "test_support/scene_file.h"
#include "test_support/temp_folder.h"
#include "test_support/text_objects.h"

namespace {

class TextBlockTest : public ::testing::Test {
protected:
    // A block "Hi" in two styles over two lines, with a font.
    TextBlock* twoLineBlock(SceneX& scene) {
        auto* block = new TextBlock(&scene, "Hi Block");
        block->setOfficialName("Hi");
        TextAttr plain;
        TextAttr big;
        big.Size = 96;
        block->insertChar(0, 'H', plain, false);
        // Code 13 is the return between the two lines; the second line starts after it, at index
        // 2.
        block->insertChar(1, 13, plain, false);
        block->insertChar(2, 'i', big, false);
        block->lines().push_back(TextLine{});
        TextLine second;
        second.firstChar = 2;
        block->lines().push_back(second);
        // -86.4 is the line step of the default size-72 style, one line down.
        block->charAt(2)->charPosY = -86.4;
        block->addFont()->fontName = "DejaVu Sans";
        block->CenterTextBlock = true;
        block->Origin[1] = 5;
        return block;
    }

    MemberClassesRegistered registered_;
    SceneX scene_;
};

}  // namespace

TEST_F(TextBlockTest, NewBlockHasAnEditorCopyLinkedBothWays) {
    auto* block = new TextBlock(&scene_, "Hi Block");
    TextBlock* editor = block->editorBlock();
    ASSERT_NE(nullptr, editor);
    // The editor block is named after its object block with " - Editor TextBlock" appended; only
    // the object block has an editor, and both count in the scene, giving 2.
    EXPECT_STREQ("Hi Block - Editor TextBlock", editor->name());
    EXPECT_EQ(block, editor->objectBlock());
    EXPECT_EQ(nullptr, editor->editorBlock());
    EXPECT_EQ(editor, block->editorBlockMember());
    EXPECT_EQ(nullptr, editor->editorBlockMember());
    EXPECT_EQ(2, scene_.textBlockCount());

    // Deleting the editor block only unlinks it; deleting the object block takes its editor.
    deleteMember(editor);
    // Deleting the editor only clears the link; ensureEditorBlock makes a new one, and deleting
    // the object block then removes both, leaving 0.
    EXPECT_FALSE(block->hasEditorBlock());
    block->ensureEditorBlock(nullptr);
    ASSERT_TRUE(block->hasEditorBlock());
    deleteMember(block);
    EXPECT_EQ(0, scene_.textBlockCount());
}

TEST_F(TextBlockTest, WrittenBlockReadsBackWithItsCharactersStylesFontsAndLines) {
    TextBlock* block = twoLineBlock(scene_);
    // The editor gets the object's characters, so both written blocks carry three characters and
    // the read editor can be checked.
    block->editorBlock()->assign(*block);
    std::string text = writtenBlock(*block) + writtenBlock(*block->editorBlock());

    SceneX copy;
    ASSERT_EQ(0, readIntoScene(copy, text));
    // The stored editor block replaced the copies the reading constructors made.
    ASSERT_EQ(2, copy.textBlockCount());
    auto* read = static_cast<TextBlock*>(copy.findTextBlock("Hi Block"));
    ASSERT_NE(nullptr, read);
    TextBlock* editor = read->editorBlock();
    ASSERT_NE(nullptr, editor);
    EXPECT_STREQ("Hi Block - Editor TextBlock", editor->name());
    EXPECT_EQ(read, editor->objectBlock());

    EXPECT_EQ("Hi", read->officialName());
    ASSERT_EQ(3, read->charCount());
    EXPECT_EQ('H', read->charAt(0)->code);
    EXPECT_EQ(13, read->charAt(1)->code);
    EXPECT_EQ('i', read->charAt(2)->code);
    EXPECT_DOUBLE_EQ(-86.4, read->charAt(2)->charPosY);
    ASSERT_EQ(2, read->styleCount());
    EXPECT_EQ(96.0, read->charStyle(2)->Size);
    EXPECT_EQ(72.0, read->charStyle(0)->Size);
    ASSERT_EQ(1, read->fontCount());
    // lastFontName reports the name of the font read, here the only one.
    EXPECT_EQ("DejaVu Sans", read->fontAt(0)->fontName);
    EXPECT_EQ("DejaVu Sans", read->lastFontName());
    ASSERT_EQ(2u, read->lines().size());
    EXPECT_EQ(2, read->lines()[1].firstChar);
    EXPECT_TRUE(read->CenterTextBlock);
    EXPECT_EQ(5.0, read->Origin[1]);
    EXPECT_EQ(3, editor->charCount());
    // And it writes the same lines again.
    EXPECT_EQ(text, writtenBlock(*read) + writtenBlock(*editor));
}

TEST_F(TextBlockTest, AnEmptyEditorBlockIsFilledAtTheEndOfItsObjectBlock) {
    TextBlock* block = twoLineBlock(scene_);
    std::string text = writtenBlock(*block);
    // Without the "EditorTextBlock" line the reading constructor's copy stays, and takes the
    // characters read.
    std::string withoutLink;
    // Splits the text at each newline, keeping the newline with its line, and drops every line
    // that holds "EditorTextBlock".
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at) + 1;
        std::string line = text.substr(at, end - at);
        if (line.find("EditorTextBlock") == std::string::npos) withoutLink += line;
        at = end;
    }
    SceneX copy;
    ASSERT_EQ(0, readIntoScene(copy, withoutLink));
    auto* read = static_cast<TextBlock*>(copy.findTextBlock("Hi Block"));
    ASSERT_NE(nullptr, read);
    ASSERT_NE(nullptr, read->editorBlock());
    // The editor made by the reading constructor started empty and received the three characters
    // once the object block was read to its end.
    EXPECT_EQ(3, read->editorBlock()->charCount());
    EXPECT_STREQ("Hi Block - Editor TextBlock", read->editorBlock()->name());
    EXPECT_EQ(2, copy.textBlockCount());
}

TEST_F(TextBlockTest, StyleIndicesOutsideTheStylesAreRepairedWhenRead) {
    // The text names style indices 7 and -2 but holds no style block, so reading must create a
    // style and point both characters at it.
    const std::string text =
        "begin TextBlock\n name \"Bad Block\"\n begin TextChar\n  Char 65\n  AttrIndex 7\n"
        " end TextChar\n begin TextChar\n  Char 66\n  AttrIndex -2\n end TextChar\n"
        "end TextBlock\n";
    ASSERT_EQ(0, readIntoScene(scene_, text));
    auto* read = static_cast<TextBlock*>(scene_.findTextBlock("Bad Block"));
    ASSERT_NE(nullptr, read);
    ASSERT_EQ(1, read->styleCount());
    EXPECT_EQ(0, read->charAt(0)->attrIndex);
    EXPECT_EQ(0, read->charAt(1)->attrIndex);
    EXPECT_NE(nullptr, read->charStyle(1));
}

TEST_F(TextBlockTest, NestedBlocksOfOtherClassesAndWrongEndsFailTheirLine) {
    auto* block = new TextBlock(&scene_, "B Block");
    for (const char* line : {"begin Shader\n", "end ObjectX\n"}) {
        SCOPED_TRACE(line);
        // A nested block of another class and an end naming another class each fail their line
        // with -1 and add no character.
        EXPECT_EQ(-1, readKeywords(*block, line));
    }
    EXPECT_EQ(0, block->charCount());
}

TEST_F(TextBlockTest, DisplayNameFollowsTheMemberNameOfABlockWithANumber) {
    struct Case {
        const char* member;
        const char* official;
        const char* shown;
    };
    // A member name ending in ".1" shows the text before " Block", here "Hello"; without a number,
    // or with ".12", the official name is shown, and an official name "TextBlock 3" is shown as it
    // is. With true, every case here returns the official name.
    const Case cases[] = {
        {"Hello Block.1", "Greeting", "Hello"},
        {"Hello Block", "Greeting", "Greeting"},
        {"Hello Block.12", "Greeting", "Greeting"},
        {"Hello Block.1", "TextBlock 3", "TextBlock 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        SceneX scene;
        auto* block = new TextBlock(&scene, c.member);
        block->setOfficialName(c.official);
        EXPECT_EQ(c.shown, block->displayName(false));
        EXPECT_EQ(c.official, block->displayName(true));
    }
}

TEST_F(TextBlockTest, CharacterMemberNamesAreMadeUniqueByKind) {
    auto* block = new TextBlock(&scene_, "Hi Block");
    block->setOfficialName("Hi");
    struct Case {
        int code;
        const char* name;
    };
    // Each name is taken by a member before the next is asked for.
    const Case cases[] = {
        {'H', "Hi H"},     {'i', "Hi i"},    {'i', "Hi i.1"},
        {'"', "Hi ''"},    {'\\', "Hi /"},   {' ', "Hi space.1"},
        {13, "Hi Char.1"}, {1, "Hi Char.2"}, {0x2026, "Hi Char.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name;
        // The name is the official name plus the character, with a suffix once taken, so the
        // second 'i' gets ".1"; a quote becomes two apostrophes, a backslash a slash, a space the
        // word "space", and the return, code 1 and the ellipsis share the word "Char" with
        // suffixes .1 to .3.
        EXPECT_TRUE(block->charMemberName(c.code, name));
        EXPECT_EQ(c.name, name);
        // Making a block under the name takes it, so a later case with the same character must get
        // a new suffix.
        new TextBlock(&scene_, name.c_str());
    }
    // A name that already begins with the candidate stays.
    std::string name = "Hi H.4";
    // A name that already begins with the candidate is left as it is and false is returned; true
    // means the name was changed.
    EXPECT_FALSE(block->charMemberName('H', name));
    EXPECT_EQ("Hi H.4", name);
    // An empty placeholder block names its members "Empty Placeholder" instead of after the
    // character.
    block->isEmptyPlaceholder = true;
    EXPECT_TRUE(block->charMemberName('H', name));
    EXPECT_EQ("Hi Empty Placeholder.1", name);
}

TEST_F(TextBlockTest, SetNamesRenamesTheBlockAfterItsText) {
    auto* block = new TextBlock(&scene_, "Old Block");
    block->setNames("Fresh");
    // The member name is the text plus " Block", and the official name is the text alone.
    EXPECT_STREQ("Fresh Block", block->name());
    EXPECT_EQ("Fresh", block->officialName());
}

TEST_F(TextBlockTest, CopiesKeepThePairAndCopyModeFiveLeavesTheFonts) {
    TextBlock* block = twoLineBlock(scene_);
    SceneX other;
    // Copy mode 0 carries the characters and the font to the other scene.
    auto* copy = new TextBlock(&other, *block, 0);
    EXPECT_EQ(3, copy->charCount());
    EXPECT_EQ(1, copy->fontCount());
    // The links go by name: they resolve once the partner is copied too.
    EXPECT_EQ(nullptr, copy->editorBlock());
    auto* editor = new TextBlock(&other, *block->editorBlock(), 0);
    EXPECT_EQ(editor, copy->editorBlock());
    EXPECT_EQ(copy, editor->objectBlock());

    // Mode 5 copies the characters but leaves the fonts, so the font count is 0.
    auto* contentOnly = new TextBlock(&other, *block, 5);
    EXPECT_EQ(3, contentOnly->charCount());
    EXPECT_EQ(0, contentOnly->fontCount());

    // A copy of an editor block in its own scene is another editor block of the same object.
    auto* editorCopy = new TextBlock(&scene_, *block->editorBlock(), 1);
    EXPECT_EQ(block, editorCopy->objectBlock());
    EXPECT_FALSE(editorCopy->hasEditorBlock());
}

TEST_F(TextBlockTest, ACopiedSceneKeepsEveryBlockNameUnique) {
    TextBlock* block = twoLineBlock(scene_);
    block->editorBlock()->assign(*block);
    // SceneX's copy constructor copies the members of scene_ into a scene named "copy".
    SceneX copy("copy", scene_);
    // The copied object block made its editor block before the source's editor block was
    // copied: that copy takes a name of its own.
    std::set<std::string> names;
    for (int i = 0; i < copy.textBlockCount(); ++i) names.insert(copy.textBlockAt(i)->name());
    // The set drops duplicates, so its size equals the block count only if every name is
    // different.
    EXPECT_EQ(static_cast<size_t>(copy.textBlockCount()), names.size());
    auto* read = static_cast<TextBlock*>(copy.findTextBlock("Hi Block"));
    ASSERT_NE(nullptr, read);
    TextBlock* editor = read->editorBlock();
    ASSERT_NE(nullptr, editor);
    // The editor linked to the object block is the one under the standard name, not the copy that
    // had to take a name of its own.
    EXPECT_EQ(editor, copy.findTextBlock("Hi Block - Editor TextBlock"));
    EXPECT_EQ(read, editor->objectBlock());
    EXPECT_EQ(3, editor->charCount());
}

TEST_F(TextBlockTest, ContentCopyRefreshesTheFontIndexOfEachStyle) {
    // The fixture has no TearDown, so the installed fonts are cleared by hand at the end of the
    // test.
    installFixtureFonts();
    auto* block = new TextBlock(&scene_, "A Block");
    TextAttr bold;
    bold.Name = "DejaVu Sans Bold";
    bold.Index = 0;
    block->insertChar(0, 'A', bold, false);
    auto* copy = new TextBlock(&scene_, "B Block", *block);
    // Index was set to 0, but in the copy it is refreshed to 1, the position of "DejaVu Sans Bold"
    // in the installed fonts.
    EXPECT_EQ(1, copy->charStyle(0)->Index);
    defaultUiHooks().setInstalledFonts({});
}

TEST_F(TextBlockTest, BlockOfATextNullObjectIsFoundByItsDisplayName) {
    auto* block = new TextBlock(&scene_, "Hello Block");
    block->setOfficialName("Hello");
    // The block is found by its display name, here its official name "Hello".
    EXPECT_EQ(block, findTextBlockByLabel(scene_, "Hello"));
    EXPECT_EQ(nullptr, textBlockOfObject(nullptr));
    // Neither null nor a text block passed in yields a block.
    EXPECT_EQ(nullptr, textBlockOfObject(block));
}

TEST_F(TextBlockTest, RenamingAClashingTextKeepsTheEditorBlockApart) {
    auto* block = new TextBlock(&scene_, "Hi Block");
    block->setOfficialName("Hi");
    block->editorBlock()->setOfficialName("Hi");
    SceneX target;
    new ProfileI(&target, "Hi");
    // The target holds a member named "Hi", which clashes with the block's official name, so the
    // block takes "Hi.1"; its editor is renamed with it and stays linked, and no block is added.
    renameClashingMembers(scene_, target);
    EXPECT_STREQ("Hi.1 Block", block->name());
    ASSERT_NE(nullptr, block->editorBlock());
    EXPECT_STREQ("Hi.1 Block - Editor TextBlock", block->editorBlock()->name());
    EXPECT_EQ(block, block->editorBlock()->objectBlock());
    EXPECT_EQ(2, scene_.textBlockCount());
}

TEST_F(TextBlockTest, AnEditorBlockRemadeAfterAnotherBlockReadsBackUnderItsName) {
    TextBlock* first = twoLineBlock(scene_);
    // Removing the editor and adding another block before remaking it puts the other pair between
    // this object block and its editor, so reading must link them by name.
    deleteMember(first->editorBlock());
    new TextBlock(&scene_, "Second Block");
    first->ensureEditorBlock(nullptr);
    first->editorBlock()->assign(*first);
    // The remade editor block now stands after the second block and its editor.
    TempFolder folder;
    // Both scenes get setWriteAll(true) before writing, so the two written texts are made under
    // the same setting and can be compared whole.
    scene_.setWriteAll(true);
    const std::string text = writeScene(scene_, folder / "blocks.qvp");

    SceneX read;
    ASSERT_EQ(0, readScene(read, folder / "blocks.qvp"));
    // Four blocks: two object blocks and their editors.
    EXPECT_EQ(4, read.textBlockCount());
    for (const char* name : {"Hi Block", "Second Block"}) {
        SCOPED_TRACE(name);
        auto* block = static_cast<TextBlock*>(read.findTextBlock(name));
        ASSERT_NE(nullptr, block);
        ASSERT_NE(nullptr, block->editorBlock());
        EXPECT_EQ(std::string(name) + " - Editor TextBlock", block->editorBlock()->name());
        EXPECT_EQ(block, block->editorBlock()->objectBlock());
    }
    EXPECT_EQ(3,
              static_cast<TextBlock*>(read.findTextBlock("Hi Block"))->editorBlock()->charCount());
    read.setWriteAll(true);
    // Writing the read scene must give the same text, so the read pairs, their names and their
    // order all match.
    EXPECT_EQ(text, writeScene(read, folder / "again.qvp"));
}
