// A track that animates one part of a scene over time: an object or group,
// a camera, a light or a warp. A scene owns its tracks in its track list and
// writes them after all other members.
//
// This is the part of the track that the scene block needs: its type, the
// node it animates and its keyword lines.
#pragma once

#include "scene/members/scene_member.h"

enum class AnimTrackType : int { Object = 0, Camera = 1, Light = 2, Warp = 3 };

class AnimTrack : public SceneMember {
public:
    AnimTrack(Scene* scene, const char* name, AnimTrackType type);
    // A copy of source named name; its node is looked up by name in scene.
    AnimTrack(Scene* scene, const char* name, const AnimTrack& source);
    // A copy into a scene, its name by copy mode.
    AnimTrack(Scene* scene, const AnimTrack& source, int mode);

    // The type of source and its node, looked up by name in this track's
    // scene (copy modes 0 and 4 alike).
    void copyFrom(const AnimTrack& source);
    void assignFrom(const AnimTrack& source, int) { copyFrom(source); }
    // Without a node the track takes the name; with one, the node takes
    // the name and the track the name followed by "_AnimTrack".
    int rename(const char* name) override;

    const char* className() const override { return "AnimTrack"; }
    const KeywordTable& commandTable() const override { return keywords(); }
    MemberType memberType() const override { return MemberType::AnimTrack; }
    void markForWrite() override { setWriteMark(true); }
    // The name, "trackType" and "trackNode" lines.
    int writeCommands(CommandIO& io) override;
    static const KeywordTable& keywords();

    AnimTrackType trackType() const { return trackType_; }
    // The animated node, or null.
    SceneMember* trackNode() const { return memberOf(trackNode_); }
    SceneMember* trackedMember() const override { return trackNode(); }
    void setTrackNodeByName(const char* name);

private:
    int trackTypeCommand(CommandIO& io);
    int trackNodeCommand(CommandIO& io);

    NameHandle trackNode_;
    AnimTrackType trackType_;
};
