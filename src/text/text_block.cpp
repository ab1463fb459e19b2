#include "text/text_block.h"

#include <cstring>

#include "scene/container/scene.h"

TextBlock::TextBlock(Scene* scene, const char* name)
    : SceneMember(scene, MemberType::TextBlock, name) {}

TextBlock::TextBlock(Scene* scene, const char* name, const TextBlock& source)
    : SceneMember(scene, MemberType::TextBlock, name) {
    assignWithLinks(source);
}

TextBlock::TextBlock(Scene* scene, const TextBlock& source, int mode)
    : SceneMember(scene, source, mode) {
    assignWithLinks(source);
}

void TextBlock::assignWithLinks(const TextBlock& source) {
    officialName_ = source.officialName_;
    linkState_ = source.linkState_;
    chars_.clear();
    for (const auto& c : source.chars_) chars_.push_back(std::make_unique<TextChar>(*c));
}

std::string TextBlock::displayName(bool forFile) const {
    if (forFile || officialName_.compare(0, 9, "TextBlock") == 0) return officialName_;
    // " Block." and one more character: the block carries its object's name.
    std::string member = name();
    constexpr size_t kSuffix = 8;  // " Block." and the character after it
    if (member.size() >= 9 && member.compare(member.size() - kSuffix, 7, " Block.") == 0)
        return member.substr(0, member.size() - kSuffix);
    return officialName_;
}

void TextBlock::setDisplayName(const char* name) {
    officialName_ = name;
    rename((std::string(name) + " Block").c_str());
}

void TextBlock::appendChar(int code) {
    auto c = std::make_unique<TextChar>();
    c->code = static_cast<uint16_t>(code);
    chars_.push_back(std::move(c));
}

bool TextBlock::deleteChar(int i) {
    if (i >= 0 && i < charCount()) chars_.erase(chars_.begin() + i);
    return chars_.empty();
}

int TextBlock::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    io.writeFormatted("OfficialName \"%s\"\n", escapeQuotes(officialName_.c_str()).c_str());
    result = io.writeFormatted("IsLinked %d\n", linkState_ == kNotLinked ? 0 : 1);
    for (const auto& c : chars_) {
        result = c->writeBlock(io);
        if (result != 0) return result;
    }
    return result;
}

const KeywordTable& TextBlock::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"OfficialName", keywordHandler<TextBlock, &TextBlock::officialNameCommand>},
            {"IsLinked", keywordHandler<TextBlock, &TextBlock::isLinkedCommand>},
            {"begin", keywordHandler<TextBlock, &TextBlock::beginCommand>},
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

int TextBlock::isLinkedCommand(CommandIO& io) {
    int value = 0;
    if (io.readInt(&value) != 0) return kStreamError;
    linkState_ = value != 0 ? kLinked : kNotLinked;
    return kStreamOk;
}

// Nested "TextChar" blocks append characters; other nested blocks of the
// text (styles, fonts) are refused here.
int TextBlock::beginCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    if (std::strcmp(word, "TextChar") != 0) return kStreamError;
    chars_.push_back(std::make_unique<TextChar>());
    io.pushObject(chars_.back().get());
    return kStreamOk;
}

TextBlock* findTextBlockByLabel(Scene& scene, const char* label) {
    for (int i = 0; i < scene.textBlockCount(); ++i) {
        auto* block = static_cast<TextBlock*>(scene.textBlockAt(i));
        if (block->displayName(false) == label) return block;
    }
    return nullptr;
}
