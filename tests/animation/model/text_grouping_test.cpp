// Text groups of animated 3D text, the grouping values that records hand to
// text blocks and objects, and the fade of a pose.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "animation/anim_track.h"
#include "animation/model/anim_pose.h"
#include "extrusion/extrusion_test_support.h"
#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/file_profile.h"
#include "materials/material.h"
#include "scene/files/scene_files.h"
#include "scene/model/object_p.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"

namespace {

// Formats a vector with six significant digits, so positions compare as strings: noise beyond that
// precision still counts as equal, and a failed check prints the three coordinates.
std::string text(const Vector3D& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.6g %.6g %.6g", v.x, v.y, v.z);
    return buffer;
}

// Each test builds its own scene, and the constructor stocks it before any text is made. buildText
// asks for style "S", and that style asks for profile "Flat" by name, so the profile must exist
// before the style.
class TextGroupingTest : public ::testing::Test {
protected:
    TextGroupingTest() {
        new MaterialX(&scene_, "defaultMtl");
        auto* bevel = new ProfileI(&scene_, "Flat");
        InputProfile2 side;
        // The side profile is a two-point shape along the y axis, from 0.01 to 99.99.
        addPolygonShape(side, {{0, 0.01}, {0, 99.99}}, false);
        bevel->setInputProfile(side);
        (new ObjectXStyle(&scene_, "S", 15))->setPerimeterProfileByName("Flat");
    }

    // The font is loaded once, on the first call, and is shared by every test in the process; the
    // static unique_ptr frees it at exit.
    static quorvane::Font* font() {
        static std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
        return font.get();
    }

    // The text "ab cd" under its text null "ab cd", animated by animateBy, with a
    // track whose poses (frames 0-9, 10-19, ...) record the null and the characters.
    AnimTrack* buildTrack(int animateBy, int poses) {
        // buildText fills chars_ with one object per character. For "ab cd" that is four objects,
        // and the record names below show them as a, b, c and d, with no object for the space.
        block_ = buildText(scene_, *font(), "ab cd", TextAttr(), "S", &chars_);
        block_->animateBy = animateBy;
        // The null is named like the text, so its record reads "ab cd" and each character's record
        // reads "ab cd" plus its letter.
        textNull_ = createNullPrimitive(&scene_, "ab cd", 1);
        GrowArray<SceneMember*> members;
        members.append(textNull_);
        // Each character is parented to the null and listed after it, so every pose records five
        // members in the order null, a, b, c, d.
        for (ObjectX* c : chars_) {
            c->setParentByName(textNull_->name());
            members.append(c);
        }
        auto* track = new AnimTrack(&scene_, "t", AnimTrackType::Object);
        // Pose i starts at frame 10*i and lasts 10 frames. With three poses, frame 15 therefore
        // falls in segment 1.
        for (int i = 0; i < poses; ++i) {
            AnimPose* pose = track->appendPose();
            pose->setFrames(10 * i, 10);
            pose->captureObjects(members);
        }
        return track;
    }

    // Records of a segment by element name, "?" for none.
    static std::string recordNames(const AnimTrackSegment& segment) {
        std::string names;
        for (const AnimElementCache* cache : segment.elementCaches())
            names += std::string(names.empty() ? "" : ",") +
                     (cache->element() != nullptr ? cache->element()->name() : "?");
        return names;
    }

    // Returns the formatted result of boundsOfMembers for the chosen characters. The tests compare
    // this against group-node origins and the characters' earlier position.
    std::string centreOf(std::initializer_list<int> indexes) {
        GrowArray<SceneMember*> members;
        for (int i : indexes) members.append(chars_[static_cast<size_t>(i)]);
        return text(boundsOfMembers(members));
    }

    int objectsNamed(const std::string& prefix) {
        int count = 0;
        for (int i = 0; i < scene_.objectCount(); ++i)
            count += std::string(scene_.objectAt(i)->name()).rfind(prefix, 0) == 0;
        return count;
    }

    // registered_ is declared before scene_, so it is constructed first and destroyed last, around
    // the scene's whole life.
    MemberClassesRegistered registered_;
    SceneX scene_;
    TextBlock* block_ = nullptr;
    ObjectP* textNull_ = nullptr;
    std::vector<ObjectX*> chars_;
};

}  // namespace

TEST_F(TextGroupingTest, WordsOfTwoLettersGetOneCentredNodeEach) {
    AnimTrack* track = buildTrack(kAnimateByWord, 1);
    AnimTrackSegment* pose = track->segment(0);
    std::string first = centreOf({0, 1});
    std::string second = centreOf({2, 3});
    // If the two words shared a centre, the origin checks below could not tell the nodes apart.
    ASSERT_NE(first, second);

    // With rebuild true, placing the null at frame 0 builds one group node per word; the second
    // takes the ".1" suffix because the name is already in use.
    track->moveObjectToTime(textNull_, 0, true);

    auto* word = static_cast<ObjectP*>(scene_.findObject("Word Group"));
    auto* next = static_cast<ObjectP*>(scene_.findObject("Word Group.1"));
    ASSERT_NE(nullptr, word);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(textNull_, word->parent());
    EXPECT_EQ(word, chars_[0]->parent());
    EXPECT_EQ(word, chars_[1]->parent());
    EXPECT_EQ(next, chars_[2]->parent());
    EXPECT_EQ(next, chars_[3]->parent());
    EXPECT_EQ(first, text(word->transform().origin()));
    EXPECT_EQ(second, text(next->transform().origin()));
    // Grouping leaves the characters where they were.
    EXPECT_EQ(first, centreOf({0, 1}));

    // Each node's record stands before its characters' records, which follow the node.
    EXPECT_EQ("ab cd,Word Group,ab cd a,ab cd b,Word Group.1,ab cd c,ab cd d", recordNames(*pose));
    EXPECT_EQ(word, pose->findCacheByElement(chars_[1])->parent());
    EXPECT_EQ(textNull_, pose->findCacheByElement(word)->parent());
    EXPECT_EQ(kAnimateByWord, pose->findCacheByElement(textNull_)->animateBy());
    // 7 associated objects: the null, two word nodes and four characters.
    EXPECT_EQ(7, track->associatedCount());

    // In the scene's object order each node comes right before its first character.
    for (auto [node, character] : {std::pair<Object*, Object*>{word, chars_[0]}, {next, chars_[2]}})
        EXPECT_EQ(scene_.indexOfObject(node->name()) + 1, scene_.indexOfObject(character->name()));
}

TEST_F(TextGroupingTest, RegroupingReplacesTheNodesAndCharactersDissolveThem) {
    AnimTrack* track = buildTrack(kAnimateByWord, 1);
    track->moveObjectToTime(textNull_, 0, true);

    // Grouping by line again: the word nodes are deleted, one line node holds all four.
    block_->animateBy = kAnimateByLine;
    // Rebuilding with a new animate-by value first removes the old nodes; objectsNamed then proves
    // no "Word Group" survives.
    track->moveObjectToTime(textNull_, 0, true);
    EXPECT_EQ(0, objectsNamed("Word Group"));
    ASSERT_EQ(1, objectsNamed("Line Group"));
    Object* line = scene_.findObject("Line Group");
    for (ObjectX* c : chars_) EXPECT_EQ(line, c->parent());
    EXPECT_EQ("ab cd,Line Group,ab cd a,ab cd b,ab cd c,ab cd d", recordNames(*track->segment(0)));
    EXPECT_EQ(centreOf({0, 1, 2, 3}), text(line->transform().origin()));

    block_->animateBy = kAnimateByCharacter;
    // Character grouping makes no nodes, so every character goes straight back under the text
    // null.
    track->moveObjectToTime(textNull_, 0, true);
    EXPECT_EQ(0, objectsNamed("Line Group"));
    for (ObjectX* c : chars_) EXPECT_EQ(textNull_, c->parent());
    EXPECT_EQ("ab cd,ab cd a,ab cd b,ab cd c,ab cd d", recordNames(*track->segment(0)));
    EXPECT_EQ(textNull_, track->segment(0)->findCacheByElement(chars_[3])->parent());
}

TEST_F(TextGroupingTest, LaterSegmentsReuseTheFirstSegmentsNodes) {
    AnimTrack* track = buildTrack(kAnimateByBlock, 3);
    track->moveObjectToTime(textNull_, 0, true);
    ASSERT_EQ(1, objectsNamed("Block Group"));
    Object* node = scene_.findObject("Block Group");
    std::vector<const AnimElementCache*> records;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Every segment gets its own record of the one shared node; the pointer checks below
        // confirm the records are distinct.
        EXPECT_EQ("ab cd,Block Group,ab cd a,ab cd b,ab cd c,ab cd d",
                  recordNames(*track->segment(i)));
        records.push_back(track->segment(i)->findCacheByElement(node));
    }
    EXPECT_NE(records[0], records[1]);
    EXPECT_NE(records[1], records[2]);

    // A per-segment track regroups the segment at the time only.
    track->setAnimType(kPerSegment);
    block_->animateBy = kAnimateByCharacter;
    // Frame 15 lies in segment 1 (frames 10 to 19), so in per-segment mode only that segment is
    // regrouped. Segment 2 keeps block grouping.
    track->moveObjectToTime(textNull_, 15, true);
    EXPECT_EQ("ab cd,ab cd a,ab cd b,ab cd c,ab cd d", recordNames(*track->segment(1)));
    // Record 0 is the null's record, and it carries the animate-by value.
    EXPECT_EQ(kAnimateByCharacter, track->segment(1)->cacheAt(0)->animateBy());
    EXPECT_EQ(kAnimateByBlock, track->segment(2)->cacheAt(0)->animateBy());

    // Without rebuild only the animate-by values change.
    block_->animateBy = kAnimateByParagraph;
    track->setAnimType(kPerTrack);
    // With rebuild false, the animate-by value goes into every segment's null record, but the
    // records are not regrouped. Segment 1 still has no node.
    track->moveObjectToTime(textNull_, 0, false);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kAnimateByParagraph, track->segment(i)->cacheAt(0)->animateBy());
    EXPECT_EQ("ab cd,ab cd a,ab cd b,ab cd c,ab cd d", recordNames(*track->segment(1)));
}

TEST_F(TextGroupingTest, RecordsHandTheirGroupingBackToBlockAndObject) {
    AnimTrack* track = buildTrack(kAnimateByLine, 2);
    AnimTrackSegment* pose = track->segment(0);
    EXPECT_EQ(kAnimateByLine, pose->findCacheByElement(textNull_)->animateBy());

    // The group type is taken from the object per the track's mode ...
    chars_[0]->setGroupType(2);
    // After this call, both segments' records of the character are expected to hold the object's
    // group type 2, read with -1 as the argument.
    track->setGroupTypeAt(chars_[0], -1);
    EXPECT_EQ(2, pose->findCacheByElement(chars_[0])->groupType());
    EXPECT_EQ(2, track->segment(1)->findCacheByElement(chars_[0])->groupType());

    // ... and placing the records puts both values back.
    chars_[0]->setGroupType(0);
    block_->animateBy = kAnimateByWord;
    // Evaluating the pose writes the recorded group type 2 and animate-by Line back. This undoes
    // the two changes made just before it.
    pose->evaluate(0, 1, 0);
    EXPECT_EQ(2, chars_[0]->groupType());
    EXPECT_EQ(kAnimateByLine, block_->animateBy);
}

TEST_F(TextGroupingTest, PoseFadeSetsTheOpacityOfElementsAndGroupChildren) {
    AnimTrack* track = buildTrack(kAnimateByWord, 1);
    auto* pose = static_cast<AnimPose*>(track->segment(0));
    struct Case {
        int type;
        double start, end, frame, opacity;
    };
    // The expected opacities fit a fade measured as frame / (length - 1) of the 10-frame pose,
    // against start and end in percent. For example, frame 4.5 is 4.5/9 = 50%, so fading on or off
    // from 0 to 100 gives 0.5. Fading on over 20 to 60 is 0 at frame 0 (0%) and 1 at frame 9
    // (100%).
    const Case cases[] = {
        {kVisFadeOn, 0, 100, 4.5, 0.5}, {kVisFadeOff, 0, 100, 4.5, 0.5},
        {kVisFadeOn, 20, 60, 0, 0.0},   {kVisFadeOn, 20, 60, 9, 1.0},
        {kVisFadeOff, 50, 100, 9, 0.0}, {kVisOff, 0, 100, 3, 0.0},
        {kVisOn, 0, 100, 3, 1.0},
    };
    for (const Case& c : cases) {
        // The trace value joins the type and the frame, so the failing case can be identified.
        SCOPED_TRACE(c.type * 1000 + c.frame);
        pose->vis().visType = c.type;
        pose->vis().startTime = c.start;
        pose->vis().endTime = c.end;
        pose->evaluate(c.frame, 0, 1);
        for (ObjectX* ch : chars_) EXPECT_NEAR(c.opacity, ch->opacity(), 1e-12) << ch->name();
    }

    // A group record fades the children of its node, which need no records of their own.
    AnimPose groupPose(&scene_, track);
    groupPose.setFrames(0, 11);
    groupPose.vis().visType = kVisFadeOff;
    AnimElementCache* record = groupPose.addElementCache();
    record->setGroup(textNull_);
    // Frame 8 of the 11-frame pose is 8/10 of the way through, so fading off is expected to leave
    // 0.2.
    groupPose.evaluate(8, 0, 1);
    for (ObjectX* ch : chars_) EXPECT_NEAR(0.2, ch->opacity(), 1e-12) << ch->name();
}
