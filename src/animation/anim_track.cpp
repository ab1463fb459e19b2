#include "animation/anim_track.h"

#include <cstring>
#include <string>

#include "scene/container/scene.h"
#include "scene/objects/object.h"

namespace {

const char* const kTrackTypeWords[] = {"object", "camera", "light", "warp"};

}  // namespace

AnimTrack::AnimTrack(Scene* scene, const char* name, AnimTrackType type)
    : SceneMember(scene, MemberType::AnimTrack, name), trackType_(type) {}

AnimTrack::AnimTrack(Scene* scene, const char* name, const AnimTrack& source)
    : SceneMember(scene, MemberType::AnimTrack, name), trackType_(source.trackType_) {
    copyFrom(source);
}

AnimTrack::AnimTrack(Scene* scene, const AnimTrack& source, int mode)
    : SceneMember(scene, source, mode), trackType_(source.trackType_) {
    copyFrom(source);
}

void AnimTrack::copyFrom(const AnimTrack& source) {
    trackType_ = source.trackType_;
    SceneMember* node = source.trackNode();
    if (node != nullptr)
        setTrackNodeByName(node->name());
    else
        trackNode_.reset();
}

int AnimTrack::rename(const char* name) {
    SceneMember* node = trackNode();
    if (node == nullptr) return SceneMember::rename(name);
    node->rename(name);
    return SceneMember::rename((std::string(node->name()) + "_AnimTrack").c_str());
}

void AnimTrack::setTrackNodeByName(const char* name) {
    trackNode_ = NameHandle(&scene()->nameTable(), name);
}

int AnimTrack::writeCommands(CommandIO& io) {
    int result = SceneMember::writeCommands(io);
    if (result != 0) return result;
    int type = static_cast<int>(trackType_);
    if (type >= 0 && type <= 3) io.writeFormatted("trackType \"%s\"\n", kTrackTypeWords[type]);
    SceneMember* node = trackNode();
    return io.writeFormatted("trackNode \"%s\"\n",
                             escapeQuotes(node != nullptr ? node->name() : "").c_str());
}

const KeywordTable& AnimTrack::keywords() {
    static const KeywordTable table(
        SceneMember::keywords(),
        {
            {"trackType", keywordHandler<AnimTrack, &AnimTrack::trackTypeCommand>},
            {"trackNode", keywordHandler<AnimTrack, &AnimTrack::trackNodeCommand>},
            {"end", endBlockHandler},
        });
    return table;
}

int AnimTrack::trackTypeCommand(CommandIO& io) {
    char word[CommandIO::kTokenSize];
    if (io.readToken(word, sizeof word) != 0) return kStreamError;
    trackType_ = AnimTrackType::Object;
    for (int type = 1; type <= 3; ++type)
        if (std::strcmp(word, kTrackTypeWords[type]) == 0)
            trackType_ = static_cast<AnimTrackType>(type);
    return kStreamOk;
}

// The node is looked up among the scene's objects; a name the scene lacks
// leaves the track without a node. A name that this load gave another
// member means that member.
int AnimTrack::trackNodeCommand(CommandIO& io) {
    char name[CommandIO::kTokenSize];
    if (io.readToken(name, sizeof name) != 0) return kStreamError;
    Object* object = scene()->findObject(scene()->loadedName(io, name).c_str());
    if (object != nullptr)
        trackNode_ = object->nameHandle();
    else
        trackNode_.reset();
    return kStreamOk;
}
