#include "text/text_block.h"

#include <cstring>

#include "scene/scene.h"

TextBlock::TextBlock(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::TextBlock, name) {}

std::string TextBlock::displayName(bool forFile) const {
    if (forFile || officialName_.compare(0, 9, "TextBlock") == 0) return officialName_;
    // " Block." and one more character: the block carries its object's name.
    std::string member = name();
    constexpr size_t kSuffix = 8;  // " Block." and the character after it
    if (member.size() >= 9 && member.compare(member.size() - kSuffix, 7, " Block.") == 0)
        return member.substr(0, member.size() - kSuffix);
    return officialName_;
}

int TextBlock::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    return io.writeFormatted("OfficialName \"%s\"\n", escapeQuotes(officialName_.c_str()).c_str());
}

const KeywordTable& TextBlock::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"OfficialName", keywordHandler<TextBlock, &TextBlock::officialNameCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

int TextBlock::officialNameCommand(CommandIO& io) {
    char token[kMaxNameLength + 1];
    if (io.readToken(token, sizeof token) != 0) return kStreamError;
    officialName_ = token;
    return kStreamOk;
}

TextBlock* findTextBlockByLabel(Scene& scene, const char* label) {
    for (int i = 0; i < scene.textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene.textBlockAt(i));
        if (block->displayName(false) == label) return block;
    }
    return nullptr;
}
