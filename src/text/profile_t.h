// The profile of one character of a text block: a copy of the glyph outline of its font,
// placed by the text-object builder, and the block and character index it belongs to. The
// profile keeps and saves its own outline, so a scene reopens without the font file.
#pragma once

#include "extrusion/profiles/profile.h"

class TextBlock;

class ProfileT : public OutlineProfile {
public:
    // Point counts a stored run may declare: a glyph's run has a few hundred at most.
    static constexpr int kMaxStoredPoints = 1 << 16;

    // For reading: no block, index 0, an empty outline.
    ProfileT(Scene* scene, const char* name) : ProfileT(scene, name, nullptr, 0) {}
    // A character of block (or none) at index, with an empty outline; the text-object builder
    // then sets the glyph.
    ProfileT(Scene* scene, const char* name, TextBlock* block, int index);
    // A new character profile named name, of source's block (by name), index and outline.
    ProfileT(Scene* scene, const char* name, const ProfileT& source);
    // A copy into a scene; the block handle names source's block by name in scene (it
    // resolves once a block of that name exists there).
    ProfileT(Scene* scene, const ProfileT& source, int mode);

    const char* className() const override { return "ProfileT"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The member lines, "textBlock", "charIndex" and the outline as "ip", "cc", "c" and "p"
    // lines (positions only).
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The block the character belongs to, or null.
    TextBlock* textBlock() const;
    void setTextBlock(TextBlock* block);
    int charIndex() const { return charIndex_; }
    void setCharIndex(int index) { charIndex_ = index; }
    // Copies the glyph outline in (a fresh stamp).
    void setGlyphOutline(const InputProfile2& outline);
    // The outline and index of other (a fresh stamp).
    void assign(const ProfileT& other);
    void assignFrom(const ProfileT& other, int) { assign(other); }

    // Building the outline while reading; each takes a fresh stamp. A shape of runCount runs
    // (closed 1 closes it); a run of that many points at their defaults in the last shape;
    // point i of the last run of the last shape. False when there is nothing to add to, or
    // for a count or index out of range.
    bool addShape(int closed, int runCount);
    bool addRun(int flags, int kind, int pointCount);
    bool setLastRunPoint(int i, double x, double y);

protected:
    // Character outlines are never mirrored when flattened.
    bool flattensMirrored() const override { return false; }

private:
    int textBlockCommand(CommandIO& io);
    int charIndexCommand(CommandIO& io);
    int shapeCountCommand(CommandIO& io);
    int shapeCommand(CommandIO& io);
    int runCommand(CommandIO& io);
    int pointCommand(CommandIO& io);
    int endCommand(CommandIO& io);

    NameHandle textBlock_;
    int charIndex_ = 0;
};
