// A block of 3D text: the characters, their styles and the name the user
// gave the text.
//
// This is the part of the text block that the scene container and its file
// block need: the member type, the official name and the name shown for the
// block.
#pragma once

#include <string>

#include "scene/scene_member.h"

class TextBlock : public SceneMember {
public:
    // For reading and for new blocks.
    TextBlock(Scene* scene, const char* name);

    const char* className() const override { return "TextBlock"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::TextBlock; }
    void markForWrite() override { setWriteMark(true); }
    // The name line and "OfficialName".
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    const std::string& officialName() const { return officialName_; }
    void setOfficialName(const char* name) { officialName_ = name; }
    // The name shown for the block. For a file, the official name.
    // Otherwise the official name when it begins with "TextBlock"; else, for
    // a member named "<text> Block.<c>", the text before " Block."; else the
    // official name.
    std::string displayName(bool forFile) const;

private:
    int officialNameCommand(CommandIO& io);

    std::string officialName_;
};

// The first text block whose displayName (not for a file) equals label, or
// null.
TextBlock* findTextBlockByLabel(Scene& scene, const char* label);
