// The profile of one character of a text block.
//
// This is the part of the character profile that the scene container, its
// file block and the member copies need: its class and kind, the block it
// belongs to and its index there.
#pragma once

#include "extrusion/profiles/profile.h"

class TextBlock;

class ProfileT : public OutlineProfile {
public:
    // For reading and for new characters: no block, index 0.
    ProfileT(Scene* scene, const char* name) : OutlineProfile(scene, name, ProfileKind::Text) {}
    // A new character profile named name, of source's block (by name) and
    // index.
    ProfileT(Scene* scene, const char* name, const ProfileT& source);
    // A copy into a scene; the block handle names source's block by name in
    // scene (it resolves once a block of that name exists there).
    ProfileT(Scene* scene, const ProfileT& source, int mode);

    const char* className() const override { return "ProfileT"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    // The name line, "textBlock", "charIndex" and the outline's block.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The block the character belongs to, or null.
    TextBlock* textBlock() const;
    void setTextBlock(TextBlock* block);
    int charIndex() const { return charIndex_; }
    void setCharIndex(int index) { charIndex_ = index; }
    // The outline and index of other (copy modes 0 and 4 alike).
    void assign(const ProfileT& other);
    void assignFrom(const ProfileT& other, int) { assign(other); }

protected:
    // Character outlines are never mirrored when flattened.
    bool flattensMirrored() const override { return false; }

private:
    int textBlockCommand(CommandIO& io);
    int charIndexCommand(CommandIO& io);

    NameHandle textBlock_;
    int charIndex_ = 0;
};
