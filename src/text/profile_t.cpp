#include "text/profile_t.h"

#include "scene/container/scene.h"
#include "text/text_block.h"

ProfileT::ProfileT(Scene* scene, const char* name, const ProfileT& source)
    : OutlineProfile(scene, name, ProfileKind::Text),
      textBlock_(&scene->nameTable(), source.textBlock_.name()),
      charIndex_(source.charIndex_) {
    setInputProfile(source.outline());
}

ProfileT::ProfileT(Scene* scene, const ProfileT& source, int mode)
    : OutlineProfile(scene, source, mode),
      textBlock_(&scene->nameTable(), source.textBlock_.name()),
      charIndex_(source.charIndex_) {
    setInputProfile(source.outline());
}

TextBlock* ProfileT::textBlock() const {
    SceneMember* member = memberOf(textBlock_);
    return member != nullptr && member->memberType() == MemberType::TextBlock
               ? static_cast<TextBlock*>(member)
               : nullptr;
}

void ProfileT::setTextBlock(TextBlock* block) {
    if (block == nullptr)
        textBlock_.reset();
    else
        textBlock_ = block->nameHandle();
}

void ProfileT::assign(const ProfileT& other) {
    charIndex_ = other.charIndex_;
    setInputProfile(other.outline());
}

int ProfileT::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    TextBlock* block = textBlock();
    io.writeFormatted("textBlock \"%s\"\n",
                      escapeQuotes(block != nullptr ? block->name() : "").c_str());
    io.writeFormatted("charIndex %d\n", charIndex_);
    return outline().writeBlock(io);
}

const KeywordTable& ProfileT::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"textBlock", keywordHandler<ProfileT, &ProfileT::textBlockCommand>},
            {"charIndex", keywordHandler<ProfileT, &ProfileT::charIndexCommand>},
            {"begin", keywordHandler<Profile, &Profile::beginOutlineCommand>},
            {"end", keywordHandler<Profile, &Profile::endOutlineCommand>},
        });
    return table;
}

// A block that the scene does not hold (yet) leaves the character without
// one.
int ProfileT::textBlockCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    SceneMember* block = scene()->findTextBlock(scene()->loadedName(io, name).c_str());
    setTextBlock(static_cast<TextBlock*>(block));
    return kStreamOk;
}

int ProfileT::charIndexCommand(CommandIO& io) {
    return io.readInt(&charIndex_) != 0 ? kStreamError : kStreamOk;
}
