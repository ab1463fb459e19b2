// A block of 3D text: laid-out characters with their styles, the fonts their glyphs come from
// and the line structure. Each visible character becomes an extruded object whose face is a
// character profile (ProfileT) pointing back at the block; the block itself draws nothing.
//
// Blocks come in linked pairs: the object block drives the objects of the scene, and its
// editor block ("<object block> - Editor TextBlock") is a full copy that the 3D text dialog
// edits and applies back. The object block names its editor block through its editor link,
// the editor block its object block through its object link; a block has at most one of the
// two.
//
// text_block.cpp holds the block, its file block, the pair links, copying and naming;
// text_block_editing.cpp the character and style editing; text_block_variables.cpp applying
// the editor block with text variables and the character groups of animation.
//
// Where the methods of TextBlock live:
//   text_block.cpp            the block, layout, fonts and keywords
//   text_block_editing.cpp    inserting and removing characters, run styles, editor queries
//   text_block_variables.cpp  applying an editor block with text variables, character groups for
//                             animation

#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/grow_array.h"
#include "scene/model/scene_member.h"
#include "text/fonts/font.h"
#include "text/text_attr.h"
#include "text/text_char.h"

class Object;

// One laid-out line. Only the index of the line's first character is stored; the rest is
// the editor layout's.
struct TextLine {
    int layout[5] = {0, 0, 0, 0, 0};  // widths and heights of the layout
    int firstChar = 0;
    double spacing = 0.0;  // line spacing of the tallest style on the line
    bool layoutFlag = false;
};

class TextBlock : public SceneMember {
public:
    // The "IsLinked" states.
    static constexpr int kLinkUndecided = 0;  // counts as linked
    static constexpr int kLinked = 1;
    static constexpr int kNotLinked = 2;
    // What an editor block's name adds to its object block's name.
    static constexpr const char* kEditorSuffix = " - Editor TextBlock";
    // The OrigIndex of editor characters that belong to a variable reference.
    static constexpr int kReferenceOrigIndex = -100000;

    // For reading (and new blocks): an empty block with a fresh editor block.
    TextBlock(Scene* scene, const char* name);
    // A new block named name (made unique when a member holds it) with the content of source
    // and a fresh editor block.
    TextBlock(Scene* scene, const char* name, const TextBlock& source);
    // A copy into a scene by copy mode (mode 5 leaves the fonts out). When source is an
    // editor block, the copy is an editor block of the same object block; otherwise it gets
    // source's editor block (a fresh one for mode 2).
    TextBlock(Scene* scene, const TextBlock& source, int mode);
    // Deletes the editor block (an editor block only unlinks itself from its object block).
    ~TextBlock() override;

    const char* className() const override { return "TextBlock"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::TextBlock; }
    void markForWrite() override { setWriteMark(true); }
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // Clears the links, the flags, the line records and the placement values.
    void reset();

    // --- Pair links ---

    bool hasEditorBlock() const;
    TextBlock* editorBlock() const;
    // The member the editor link resolves to (whatever its kind), or null.
    SceneMember* editorBlockMember() const;
    TextBlock* objectBlock() const;
    // Points the editor link at member (cleared for null) and clears the object link; with
    // dropObjectBlock the block the object link named is deleted.
    void linkEditorBlock(SceneMember* member, bool dropObjectBlock);
    // Points the object link at member (cleared for null) and clears the editor link; with
    // dropEditorBlock the block the editor link named is deleted.
    void linkObjectBlock(SceneMember* member, bool dropEditorBlock);
    // Takes source's editor block when it has one; otherwise makes an editor block, a copy of
    // the block the editor link names (else of this block).
    void ensureEditorBlock(const TextBlock* source);

    // --- Content ---

    // Everything but the fonts and the links: the official name (made unique in a shared
    // scene), the flags and placement values, styles, characters and line records.
    void copyContentFrom(const TextBlock& source);
    // copyContentFrom, then a copy of each font.
    void assign(const TextBlock& source);
    // assign, then the links of source: its object link when that names a member, else its
    // editor link.
    void assignWithLinks(const TextBlock& source);
    void assignFrom(const TextBlock& source, int) { assignWithLinks(source); }
    // Append the object (a new default one for null); the block owns it.
    TextAttr* addStyle(TextAttr* style = nullptr);
    TextChar* addChar(TextChar* c = nullptr);
    quorvane::Font* addFont(quorvane::Font* font = nullptr);
    // Deletes every font of the block.
    void clearFonts() { fonts_.clear(); }
    // Appends a character of that code in style 0.
    void appendChar(int code) { addChar(new TextChar(code)); }

    // --- Names ---

    const std::string& officialName() const { return officialName_; }
    void setOfficialName(const char* name) { officialName_ = name; }
    // The official name, and the member renamed to it followed by " Block".
    void setNames(const char* name);
    // For a file, the official name. Otherwise the official name when it begins with
    // "TextBlock"; else, for a member named "<text> Block.<c>", the text; else the official
    // name.
    std::string displayName(bool forFile) const;
    // The member name of a character object of code c: "<text> <c>", "<text> ''" for a double
    // quote, "<text> space", "<text> Char" or "<text> Empty Placeholder", made unique in the
    // scene. False (name untouched) when name already begins with it.
    bool charMemberName(int c, std::string& name) const;

    // --- Objects of the block ---

    // Appends, in the scene's object order, every extruded object whose face is a character
    // profile of this block.
    void collectCharObjects(GrowArray<Object*>& out) const;
    bool collectAllCharObjects(GrowArray<Object*>& out) const {
        collectCharObjects(out);
        return true;
    }

    // --- Character and style editing (text_block_editing.cpp) ---

    // Inserts a character of code at position p in style S: it shares the style of a
    // neighbour of the same look, else a copy of S (splitting a style that surrounds p).
    void insertChar(int p, int code, const TextAttr& style, bool forceNewStyle);
    // Deletes count characters from first, then the styles no character uses.
    void removeChars(int first, int count);
    // Deletes the character before position (none below 1), then unused styles.
    void removeCharBefore(int position);
    // Deletes character i and its editor character; whether the block is then empty (also
    // for an index out of range, which changes nothing).
    bool deleteChar(int i);
    // Gives the run first ... first + count - 1 styles of its own where it shares one with a
    // neighbour outside the run.
    void splitAttributesAround(int first, int count);
    // Deletes the styles no character uses and renumbers the characters' style indices.
    void dropUnusedStyles();
    // Every OrigIndex becomes the character's position (isNew cleared), or -1.
    void renumberChars();
    void clearOrigIndices();
    // The style a character is laid out with: a return before the last character takes the
    // style of the character after it. Null out of range.
    TextAttr* attrOfChar(int i) const;
    // The character's own style; null out of range.
    TextAttr* charStyle(int i) const;
    int countBreaksAndSpaces() const;
    int countVisibleChars() const;
    // No characters, or only blank codes.
    bool isBlank() const;
    // 1 when every character's style has alignment 0, 2 when every one has 2, else 0.
    int uniformAlignment() const;
    // TopBaseline becomes the smallest CharPosY (0 without characters).
    void updateTopBaseline();
    // The word around a caret index: from the character after the last blank before it to
    // the character before the first blank at or after it.
    void wordRange(int index, int* first, int* last) const;
    // The paragraph around a caret index: from the character after the last return before
    // it to the first return at or after it (or the end).
    void paragraphRange(int index, int* first, int* end) const;
    // The text as 8-bit codes, returns and line feeds as 13, a 13 before every line start
    // but the first; cut to the buffer, always terminated (nothing written for size 0).
    void plainText(char* buffer, int size) const;
    std::string lastFontName() const;
    int maxWidth() const { return maxWidth_; }
    void setMaxWidth(int width) { maxWidth_ = width; }

    // --- Variables and groups (text_block_variables.cpp) ---

    // Rebuilds this object block's characters from its editor block, replacing each
    // reference "<<n>>" by variable n (variable 1 is variables[0]). False when there is no
    // editor block, or when the editor text ends inside a reference, whose raw text then goes
    // to unresolved.
    bool applyEditorBlock(const std::vector<std::string>& variables, std::string& unresolved);
    // Marks the characters of references (from "<<" to ">>") in an editor block; whether any
    // reference was opened.
    bool markVariables();
    // On entry the list holds the previous group (empty for the first); on return the next
    // word, laid-out line or paragraph of character objects. Whether it is not empty.
    bool nextWordGroup(GrowArray<Object*>& group) const;
    bool nextLineGroup(GrowArray<Object*>& group) const;
    bool nextParagraphGroup(GrowArray<Object*>& group) const;

    // --- Fields ---

    int charCount() const { return static_cast<int>(chars_.size()); }
    TextChar* charAt(int i) const { return i >= 0 && i < charCount() ? chars_[i].get() : nullptr; }
    int styleCount() const { return static_cast<int>(styles_.size()); }
    TextAttr* styleAt(int i) const {
        return i >= 0 && i < styleCount() ? styles_[i].get() : nullptr;
    }
    int fontCount() const { return static_cast<int>(fonts_.size()); }
    quorvane::Font* fontAt(int i) const {
        return i >= 0 && i < fontCount() ? fonts_[i].get() : nullptr;
    }
    std::vector<TextLine>& lines() { return lines_; }
    const std::vector<TextLine>& lines() const { return lines_; }

    int linkState() const { return linkState_; }
    void setLinkState(int state) { linkState_ = state; }
    bool isLinked() const { return linkState_ != kNotLinked; }

    bool UniCode = false;
    double TopBaseline = 0.0;
    bool lockTopBaseline = false;
    bool CenterTextBlock = false;
    bool CreateWhitespaces = false;
    double builderValue = 0.0;
    double Origin[3] = {0.0, 0.0, 0.0};
    // The outline angle of the block's characters when the drawing view last
    // turned the block with them (not saved).
    double outlineAngle = 0.0;
    double FirstCharOffset[3] = {0.0, 0.0, 0.0};
    double LastCenterOffset[3] = {0.0, 0.0, 0.0};
    bool HasVariables = false;
    bool isEmptyPlaceholder = false;
    // Which runs of characters animation moves as one: 0 unset, 1 the whole block,
    // 2 paragraphs, 3 lines, 4 words, 5 single characters.
    int animateBy = 0;

private:
    struct EditorCopy {};
    // An editor copy of source in source's scene (a copy of its member name, then its
    // content).
    TextBlock(EditorCopy, const TextBlock& source);

    void deleteContent();
    // Deletes the block that link names (never this one) through its scene, after unlinking
    // it, and empties link.
    void dropLinkedBlock(NameHandle& link);
    // Points link at member (empty for null) and empties other, deleting its block when asked.
    void setLink(NameHandle& link, NameHandle& other, SceneMember* member, bool dropOther);
    // The style index of character i as layout uses it (see attrOfChar); -1 out of range.
    int layoutStyleIndex(int i) const;
    // Sets every style index outside the styles to 0 (adding a default style when there is
    // none).
    void repairStyleIndices();
    // The character objects in the scene's order and where the group after the one that
    // group holds starts among them; -1 when there is no next group. Empties group.
    int groupStart(GrowArray<Object*>& group, GrowArray<Object*>& objects) const;
    // The character index of a character object's face.
    static int charIndexOf(Object* object);

    int officialNameCommand(CommandIO& io);
    int editorTextBlockCommand(CommandIO& io);
    int objectTextBlockCommand(CommandIO& io);
    int maxWidthCommand(CommandIO& io);
    int lockTopBaselineCommand(CommandIO& io);
    int lineCharStartCommand(CommandIO& io);
    int isLinkedCommand(CommandIO& io);
    int beginCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    std::string officialName_;
    int maxWidth_ = 525;
    std::vector<std::unique_ptr<TextAttr>> styles_;
    std::vector<std::unique_ptr<TextChar>> chars_;
    std::vector<std::unique_ptr<quorvane::Font>> fonts_;
    std::vector<TextLine> lines_;
    NameHandle editorLink_;
    NameHandle objectLink_;
    int linkState_ = kLinkUndecided;
    // The editor block is the fresh copy that ensureEditorBlock made (a block read without
    // link lines keeps it, renamed after the block's name at the end of its block).
    bool freshEditor_ = false;
};

// The first text block whose displayName (not for a file) equals label, or null.
TextBlock* findTextBlockByLabel(Scene& scene, const char* label);

// The text block of an object: for a text null object (a null or group null primitive of the
// text-block kind) the block whose display name is the object's name; for a character object
// its face's block; otherwise null.
TextBlock* textBlockOfObject(SceneMember* object);
