// Track segments, their element records and groups: keyword blocks,
// versions and the list operations.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "animation/anim_block_text.h"
#include "animation/anim_track.h"
#include "animation/model/anim_element_cache.h"
#include "animation/model/anim_group.h"
#include "animation/model/anim_transition.h"
#include "animation/model/anim_version.h"
#include "core/ui_hooks.h"
#include "scene/model/group.h"
#include "scene/model/object_p.h"
#include "scene/model/scene_x.h"
#include "test_support/member_classes.h"

namespace {

// Vectors compared as text, so that failures show the values.
std::string text(const Vector3D& v) {
    // %g prints the shortest form, so a tiny scale appears as 2e-06 and whole numbers appear
    // without decimals, as the expected texts write them.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%g %g %g", v.x, v.y, v.z);
    return buffer;
}

// The text's blank-separated words, one blank apart.
std::string tokens(const std::string& text) {
    // Collapses every run of whitespace to one blank and trims both ends, so "a \n  b\n" becomes
    // "a b". Written text can then be compared without regard to indentation or line breaks.
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) out += (out.empty() ? "" : " ") + text.substr(start, i - start);
    }
    return out;
}

// registered is declared before scene, so it is constructed first and destroyed last, around the
// scene's whole life. SetUp clears the recorded UI calls, so each test counts only its own alerts.
class AnimSegmentTest : public ::testing::Test {
protected:
    void SetUp() override { defaultUiHooks().reset(); }

    // Returns the scene's object of that name or makes a new one, so a name used twice in a test
    // means one object. The cast relies on every object in these scenes being made here.
    ObjectP* object(const char* name) {
        if (Object* found = scene.findObject(name)) return static_cast<ObjectP*>(found);
        return new ObjectP(&scene, name);
    }

    // A segment holding records of the named objects in order.
    void fill(AnimTrackSegment& segment, std::initializer_list<const char*> names) {
        // Each name adds one record at the end, so record i holds the i-th name.
        for (const char* name : names) segment.addElementCache()->setElement(object(name));
    }

    // Joins element names in record order, with ? for a record that has no element, so "AB" means
    // a record for A followed by one for B.
    static std::string elementNames(const AnimTrackSegment& segment) {
        std::string names;
        for (const AnimElementCache* cache : segment.elementCaches())
            names += cache->element() != nullptr ? cache->element()->name() : "?";
        return names;
    }

    MemberClassesRegistered registered;
    SceneX scene;
};

// Parsing takes major.minor or a bare major with minor 0, and rejects a trailing dot or letters.
// Versions up to 5.5 are readable, older ones such as 3 and 4.3 included, while 5.6, 5.7 and 6 are
// not.
TEST(AnimVersionTest, VersionsParseAsWholeNumbers) {
    struct Case {
        const char* text;
        bool parses;
        int major, minor;
        bool readable;
    };
    const Case cases[] = {
        {"5.0", true, 5, 0, true},    {"5.5", true, 5, 5, true},  {"5.6", true, 5, 6, false},
        {"5.7", true, 5, 7, false},   {"4.3", true, 4, 3, true},  {"6", true, 6, 0, false},
        {"3", true, 3, 0, true},      {"5.", false, 0, 0, false}, {"x", false, 0, 0, false},
        {"5.1a", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        int major = -1, minor = -1;
        ASSERT_EQ(c.parses, parseAnimVersion(c.text, major, minor)) << c.text;
        if (!c.parses) continue;
        EXPECT_EQ(c.major, major) << c.text;
        EXPECT_EQ(c.minor, minor) << c.text;
        EXPECT_EQ(c.readable, isAnimVersionReadable(major, minor)) << c.text;
    }
}

// A new segment writes version 5.0, start frame 0 and end frame -1 (start + count - 1 for a count
// of 0), an empty parent name followed by 1, an all-zero parent matrix and an empty description.
// Only the text before the path block is compared, ignoring how blanks and line breaks are laid
// out.
TEST_F(AnimSegmentTest, NewSegmentWritesVersionParentAndZeroMatrix) {
    AnimTransition segment(&scene, nullptr);
    std::string written = writtenLines(segment);
    EXPECT_EQ(tokens("animVersion \"5.0\"\n"
                     "frameStart 0.000000\n"
                     "frameEnd -1.000000\n"
                     "parentNode \"\" 1\n"
                     "parentMatrix \n"
                     "  0 0 0 0 \n  0 0 0 0 \n  0 0 0 0 \n  0 0 0 0 \n"
                     "description \"\"\n"),
              tokens(written.substr(0, written.find("begin AnimPath"))));
    // A copy made through the text must then write exactly the same lines.
    AnimTransition copy(&scene, nullptr);
    ASSERT_EQ(0, copyThroughText(segment, copy));
    EXPECT_EQ(written, writtenLines(copy));
}

// Frames, description, a parent with a matrix, two records, a group, and a record with parent,
// grouping, start transform and animated flag all set must survive the text round trip unchanged.
TEST_F(AnimSegmentTest, BlockRoundTripsWithGroupsRecordsAndParent) {
    AnimTransition segment(&scene, nullptr);
    segment.setFrames(10, 3);
    segment.setDescription("fly in");
    double m[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    NameHandle parent = object("P")->nameHandle();
    // The parent is given as a handle to object P, with a matrix that scales y by 2 and moves by
    // (5, 6, 7); the flag false comes back through parentFlag.
    segment.setParentNode(&parent, Matrix4x4(m), false);
    fill(segment, {"A", "B"});
    AnimGroup* group = segment.addGroup("word1");
    group->addElement(object("A"));
    group->addElement(object("B"));
    group->setGroupType(1);
    segment.cacheAt(0)->setGroup(group->groupNode());
    segment.cacheAt(1)->setParent(object("A"));
    segment.cacheAt(1)->setAnimateBy(kAnimateByWord);
    segment.cacheAt(1)->setGroupType(2);
    Transform start;
    start.setTranslate({1.5, -2, 3});
    start.setRotate({10, 20, 30});
    start.setOrigin({0.25, 0, 0});
    segment.cacheAt(1)->setStart(start);
    segment.cacheAt(1)->setIsAnimated(false);

    AnimTransition copy(&scene, nullptr);
    ASSERT_EQ(0, copyThroughText(segment, copy));
    EXPECT_EQ(writtenLines(segment), writtenLines(copy));
    EXPECT_EQ(10, copy.startFrame());
    EXPECT_EQ(3, copy.frameCount());
    // The copy's parent resolves back to the same object P through its name.
    EXPECT_EQ(object("P"), copy.parentNode());
    EXPECT_FALSE(copy.parentFlag());
    ASSERT_EQ(1, copy.groups().count);
    EXPECT_EQ(2, copy.groups()[0]->elementCount());
    EXPECT_EQ("AB", elementNames(copy));
}

TEST_F(AnimSegmentTest, FramesVersionsAndDescriptionRead) {
    AnimTransition segment(&scene, nullptr);
    segment.setVersion(3, 0);  // as a track's reader starts a segment
    // frameStart 10 and frameEnd 12 give a count of 12 - 10 + 1 = 3. The description text holds an
    // escaped quote and a tab.
    ASSERT_EQ(0, readLines(segment,
                           "frameStart 10.000000\nframeEnd 12.000000\n"
                           "description \"a\\\"b\tc\"\nend AnimTransition\n"));
    EXPECT_EQ(3, segment.frameCount());
    EXPECT_EQ(12, segment.endFrame());
    // With no animVersion line, the version set beforehand stays and is written back as "3.0".
    EXPECT_EQ(3, segment.versionMajor());
    EXPECT_NE(std::string::npos, writtenLines(segment).find("animVersion \"3.0\"\n"));

    // setDescription turns double quotes into single quotes and the tab into an underscore.
    segment.setDescription("say \"hi\"\tnow");
    EXPECT_STREQ("say 'hi'_now", segment.description());

    struct Case {
        const char* version;
        int result, major, minor;
        bool alert;
    };
    // The cases run in order on one segment. Accepted versions are stored, while a refused one
    // returns -1, raises the incompatible-version alert once, and leaves the last accepted
    // version, 4.3, in place.
    const Case cases[] = {
        {"\"5.5\"", 0, 5, 5, false},
        {"\"4.3\"", 0, 4, 3, false},
        {"\"5.6\"", -1, 4, 3, true},
        {"\"5.7\"", -1, 4, 3, true},
    };
    for (const Case& c : cases) {
        defaultUiHooks().reset();
        int result = readLines(segment, std::string("animVersion ") + c.version + "\n");
        EXPECT_EQ(c.result, result) << c.version;
        EXPECT_EQ(c.major, segment.versionMajor()) << c.version;
        EXPECT_EQ(c.minor, segment.versionMinor()) << c.version;
        auto calls = defaultUiHooks().calls();
        ASSERT_EQ(c.alert ? 1u : 0u, calls.size()) << c.version;
        if (c.alert) {
            EXPECT_EQ(kAnimVersionIncompatible, calls[0].text);
        }
    }
    // After the refusals, the writer still emits the last accepted version.
    EXPECT_NE(std::string::npos, writtenLines(segment).find("animVersion \"4.3\"\n"));
}

// Syncing to theirs (B, A, C) reorders mine to B, A, C. The records mine already had for B and A
// are the same objects, moved; X and Y are dropped. C gets a new record, distinct from theirs,
// which still takes theirs' parent A.
TEST_F(AnimSegmentTest, SyncFollowsTheOtherSegmentsOrder) {
    AnimTransition mine(&scene, nullptr);
    AnimTransition theirs(&scene, nullptr);
    fill(mine, {"A", "X", "Y", "B"});
    fill(theirs, {"B", "A", "C"});
    theirs.cacheAt(2)->setParent(object("A"));
    AnimElementCache* a = mine.cacheAt(0);
    AnimElementCache* b = mine.cacheAt(3);
    mine.syncElementCaches(theirs);
    EXPECT_EQ("BAC", elementNames(mine));
    EXPECT_EQ(b, mine.cacheAt(0));
    EXPECT_EQ(a, mine.cacheAt(1));
    EXPECT_NE(theirs.cacheAt(2), mine.cacheAt(2));
    EXPECT_EQ(object("A"), mine.cacheAt(2)->parent());
}

TEST_F(AnimSegmentTest, OutOfRangeParentIndexChangesNothing) {
    AnimTransition segment(&scene, nullptr);
    fill(segment, {"A"});
    // setElementParent returns -1 for an index before or after the single record, and 0 when it
    // sets the parent.
    EXPECT_EQ(-1, segment.setElementParent(1, object("B")));
    EXPECT_EQ(-1, segment.setElementParent(-1, object("B")));
    EXPECT_EQ(0, segment.setElementParent(0, object("B")));
    EXPECT_EQ(object("B"), segment.cacheAt(0)->parent());
    // Making the element A its own parent leaves the record parented to the scene root instead.
    segment.cacheAt(0)->setParent(object("A"));
    EXPECT_EQ(scene.root(), segment.cacheAt(0)->parent());
}

// A group made with true creates its scene node, and a second group of the same name made with
// false reuses that node, so the scene still holds one group.
TEST_F(AnimSegmentTest, GroupsMakeAndReuseTheirNodeAndKeepElementsUnique) {
    AnimGroup first(&scene, "g", true);
    ASSERT_NE(nullptr, scene.findGroup("g"));
    AnimGroup second(&scene, "g", false);
    EXPECT_EQ(first.groupNode(), second.groupNode());
    EXPECT_EQ(1, scene.groupCount());

    // Neither A nor Q exists yet, so this read adds no element, though it returns 0.
    ASSERT_EQ(0, readLines(first,
                           "groupObject \"A\"\ngroupObject \"A\"\ngroupObject \"Q\"\n"
                           "groupType \"HARD\"\nend AnimGroup\n"));
    object("A");
    // With A now in the scene, two lines naming it add it once.
    ASSERT_EQ(0, readLines(first, "groupObject \"A\"\ngroupObject \"A\"\nend AnimGroup\n"));
    EXPECT_EQ(1, first.elementCount());
    EXPECT_EQ(0, first.groupType());  // the comparison is case-sensitive
    // Inserting near Z, which is not in the group, fails. Inserting near A with false puts B in
    // before A, moving A to index 1.
    EXPECT_FALSE(first.insertElementNear(object("B"), object("Z"), true));
    EXPECT_TRUE(first.insertElementNear(object("B"), object("A"), false));
    int index = -1;
    EXPECT_TRUE(first.indexOfElement(object("A"), &index));
    EXPECT_EQ(1, index);

    // A preset stream makes placeholders and writes object indexes.
    ASSERT_EQ(0, readLines(second, "groupObject \"Q\"\nend AnimGroup\n", true));
    EXPECT_NE(nullptr, scene.findObject("Q"));
    // A Group is not an object, so the preset writer has no object index for it and writes -1.
    second.addElement(new Group(&scene, "notAnObject"));
    std::string preset = writtenLines(second, true);
    EXPECT_NE(std::string::npos, preset.find("groupObject \"-1\"\n")) << preset;
}

// Copying into a group of another scene makes a node there named after the source's, word, and
// uses it as the target's node. Element A resolves by name to the other scene's A. The target then
// reports itself hard, and its autoGroup stays true.
TEST_F(AnimSegmentTest, GroupCopiedIntoAnotherSceneMakesItsNode) {
    AnimGroup source(&scene, "word", true);
    source.addElement(object("A"));
    SceneX other;
    new ObjectP(&other, "A");
    AnimGroup target(&other, "mine", false);
    target.setAutoGroup(true);
    target.copyFrom(source);
    ASSERT_NE(nullptr, other.findGroup("word"));
    EXPECT_EQ(other.findGroup("word"), target.groupNode());
    EXPECT_EQ(other.findObject("A"), memberOf(target.elementHandle(0)));
    EXPECT_TRUE(target.isHard());
    EXPECT_TRUE(target.autoGroup());
}

// This is a version-4 record. "False" does not clear isAnimated, "word" as written does not set
// animateBy, and tweakOrigin is ignored. The written lines hold neither groupType nor animateBy,
// and an unknown nested block returns -1.
TEST_F(AnimSegmentTest, RecordKeywordsAndTweaks) {
    AnimElementCache cache(&scene, 4, 0);
    object("A");
    ASSERT_EQ(0, readLines(cache,
                           "isAnimated False\nanimateBy word\nobject \"A\"\n"
                           "tweakOrigin 1 2 3\nend AnimElementCache\n"));
    EXPECT_TRUE(cache.isAnimated());
    EXPECT_EQ(0, cache.animateBy());
    EXPECT_EQ("0 0 0", text(cache.tweak().origin()));  // version 4 tweaks have no origin
    std::string lines = writtenLines(cache);
    EXPECT_EQ(std::string::npos, lines.find("groupType"));
    EXPECT_EQ(std::string::npos, lines.find("animateBy"));
    EXPECT_NE(std::string::npos, lines.find("object \"A\"\n"));
    EXPECT_EQ(-1, readLines(cache, "begin Something\n"));

    Transform tweak;
    tweak.setScale({1, 0.000001, 1});
    tweak.setOrigin({1, 1, 1});
    cache.setTweak(tweak);
    Transform t;
    t.setScale({2, 2, 2});
    // removeTweak leaves this scale at 2 on each axis. applyTweak then multiplies it by the
    // tweak's scale, giving 2 × 0.000001 = 2e-06 on y.
    cache.removeTweak(t);
    EXPECT_EQ("2 2 2", text(t.scale()));
    cache.applyTweak(t);
    EXPECT_EQ("2 2e-06 2", text(t.scale()));
    EXPECT_EQ("-1 -1 -1", text(t.origin()));  // version 4 adds no tweak origin
    // At version 5, the tweak origin (1, 1, 1) is added: -1 + 1 = 0 on each axis.
    cache.setVersion(5, 0);
    cache.applyTweak(t);
    EXPECT_EQ("0 0 0", text(t.origin()));

    // Three locals are appended, with x at 0, 1 and 2. Step 7 lies past the list and gets the last
    // local, x 2, and step -1 gets the start transform itself, the same object.
    for (int i = 0; i < 3; ++i) {
        Transform local;
        local.setTranslate({double(i), 0, 0});
        cache.appendLocal(local);
    }
    EXPECT_EQ(2.0, cache.transformForStep(7).translate().x);
    EXPECT_EQ(&cache.start(), &cache.transformForStep(-1));
}

// A preset write gives the element as its index among the scene's objects, so third is index 2. A
// preset read of "2" yields an element named "2", not the object third.
TEST_F(AnimSegmentTest, PresetRecordsWriteIndexesAndMakePlaceholders) {
    object("first");
    object("second");
    object("third");
    AnimElementCache cache(&scene, 5, 0);
    cache.setElement(object("third"));
    EXPECT_NE(std::string::npos, writtenLines(cache, true).find("object \"2\"\n"));
    AnimElementCache read(&scene, 5, 0);
    ASSERT_EQ(0, readLines(read, "object \"2\"\nend AnimElementCache\n", true));
    ASSERT_NE(nullptr, read.element());
    EXPECT_STREQ("2", read.element()->name());
}

TEST_F(AnimSegmentTest, AnimatedStateFollowsInheritedRecordsBack) {
    AnimTransition s0(&scene, nullptr), s1(&scene, nullptr), s2(&scene, nullptr);
    // Each of the three segments holds one record, for A; s0's record is then made neither
    // inherited nor animated.
    for (AnimTransition* s : {&s0, &s1, &s2}) fill(*s, {"A"});
    s0.cacheAt(0)->setIsInherited(false);
    s0.cacheAt(0)->setIsAnimated(false);
    std::vector<AnimTrackSegment*> track = {&s0, &s1, &s2};
    s2.cacheAt(0)->setIsAnimated(true);
    // s2's own flag set to true makes A animated at index 2.
    EXPECT_TRUE(s2.cacheAt(0)->isAnimatedAt(track, 2));
    s1.cacheAt(0)->setIsInherited(false);
    s2.cacheAt(0)->setIsAnimated(false);
    // With s1 no longer inherited and s2's flag false, A is not animated at s2.
    EXPECT_FALSE(s2.cacheAt(0)->isAnimatedAt(track, 2));
    AnimTransition empty(&scene, nullptr);
    track = {&empty, &s2};
    // When the segment before holds no record for A, A counts as animated at s2 even with its own
    // flag false.
    EXPECT_TRUE(s2.cacheAt(0)->isAnimatedAt(track, 1));
}

}  // namespace
