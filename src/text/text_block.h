// A block of 3D text: the characters, their styles and the name the user
// gave the text. Each visible character is an extruded object whose face is
// a character profile (ProfileT) pointing back at the block.
//
// This is the part of the text block that the scene container, its file
// block and the scene-wide text operations need: the member type, the
// official name and the name shown for the block, the link state and the
// character list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scene/members/scene_member.h"
#include "text/text_char.h"

class TextBlock : public SceneMember {
public:
    // The "IsLinked" states.
    static constexpr int kLinkUndecided = 0;  // counts as linked
    static constexpr int kLinked = 1;
    static constexpr int kNotLinked = 2;

    // For reading and for new blocks.
    TextBlock(Scene* scene, const char* name);
    // A new block named name with the content of source.
    TextBlock(Scene* scene, const char* name, const TextBlock& source);
    // A copy into a scene, its name by copy mode.
    TextBlock(Scene* scene, const TextBlock& source, int mode);

    const char* className() const override { return "TextBlock"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::TextBlock; }
    void markForWrite() override { setWriteMark(true); }
    // The name line, "OfficialName", "IsLinked" and the characters.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    // The official name, link state and characters of source (copy modes 0
    // and 4 alike).
    void assignWithLinks(const TextBlock& source);
    void assignFrom(const TextBlock& source, int) { assignWithLinks(source); }

    const std::string& officialName() const { return officialName_; }
    void setOfficialName(const char* name) { officialName_ = name; }
    // The name shown for the block. For a file, the official name.
    // Otherwise the official name when it begins with "TextBlock"; else, for
    // a member named "<text> Block.<c>", the text before " Block."; else the
    // official name.
    std::string displayName(bool forFile) const;
    // Stores the official name and renames the member to the name followed
    // by " Block".
    void setDisplayName(const char* name);

    int linkState() const { return linkState_; }
    void setLinkState(int state) { linkState_ = state; }
    bool isLinked() const { return linkState_ != kNotLinked; }

    int charCount() const { return static_cast<int>(chars_.size()); }
    TextChar* charAt(int i) { return i >= 0 && i < charCount() ? chars_[i].get() : nullptr; }
    void appendChar(int code);
    // Deletes character i; true when the block is then empty.
    bool deleteChar(int i);

private:
    int officialNameCommand(CommandIO& io);
    int isLinkedCommand(CommandIO& io);
    int beginCommand(CommandIO& io);

    std::string officialName_;
    int linkState_ = kLinkUndecided;
    std::vector<std::unique_ptr<TextChar>> chars_;
};

// The first text block whose displayName (not for a file) equals label, or
// null.
TextBlock* findTextBlockByLabel(Scene& scene, const char* label);
