/*
 * Checks ProfileT, a profile tied to a text block and a character index that carries a glyph
 * outline. Each test builds its members in the fixture's SceneX, with MemberClassesRegistered held
 * alongside it, and glyphA supplies a real outline with more than one shape. The tests write a
 * profile and read it into a second scene, feed outline keyword lines one at a time, watch the
 * change stamp, flatten with mirroring requested, and copy a profile into a scene that has no
 * block yet.
 */
#include "text/profile_t.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "extrusion/extrusion_test_support.h"
#include "test_support/member_classes.h"
#include "test_support/text_objects.h"

namespace {

class ProfileTTest : public ::testing::Test {
protected:
    // The outline of DejaVu Sans 'A' at 72 units to the em.
    static InputProfile2 glyphA() {
        // The font is static, so it is loaded on the first call and reused by every later call in
        // the process.
        static std::unique_ptr<quorvane::Font> font = loadDejaVuSans();
        InputProfile2 glyph;
        glyph.assign(*font->glyphProfile('A'));
        glyph.scale(72, 72);
        return glyph;
    }

    MemberClassesRegistered registered_;
    SceneX scene_;
};

}  // namespace

TEST_F(ProfileTTest, GlyphOutlineReadsBackWithItsShapesRunsAndPoints) {
    auto* block = new TextBlock(&scene_, "A Block");
    auto* profile = new ProfileT(&scene_, "A profile", block, 3);
    InputProfile2 glyph = glyphA();
    ASSERT_GT(glyph.shapes.count, 1);  // the outline and the counter
    profile->setGlyphOutline(glyph);
    std::string text = writtenBlock(*profile);
    EXPECT_NE(std::string::npos, text.find("textBlock \"A Block\"\n"));
    EXPECT_NE(std::string::npos, text.find("ip 2\n")) << text;

    SceneX copy;
    // The block must exist in the copy before reading, because the read profile is later expected
    // to point at this block, found by its name.
    new TextBlock(&copy, "A Block");
    // Zero means every line of the text was read.
    ASSERT_EQ(0, readIntoScene(copy, text));
    auto* read = static_cast<ProfileT*>(copy.findProfile("A profile"));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(3, read->charIndex());
    EXPECT_EQ(copy.findTextBlock("A Block"), read->textBlock());

    // Quadratic runs come back as cubic runs with their handles typed.
    glyph.normalizeBezierRuns();
    const InputProfile2& outline = read->outline();
    ASSERT_EQ(glyph.shapes.count, outline.shapes.count);
    for (int s = 0; s < glyph.shapes.count; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(glyph.shapes[s].isClosed(), outline.shapes[s].isClosed());
        ASSERT_EQ(glyph.shapes[s].runs.count, outline.shapes[s].runs.count);
        for (int r = 0; r < glyph.shapes[s].runs.count; ++r) {
            const Curve2& expected = glyph.shapes[s].runs[r];
            const Curve2& actual = outline.shapes[s].runs[r];
            EXPECT_EQ(expected.kind(), actual.kind());
            EXPECT_EQ(expected.flags(), actual.flags());
            ASSERT_EQ(expected.pointCount(), actual.pointCount());
            for (int i = 0; i < expected.pointCount(); ++i) {
                EXPECT_NEAR(expected.point(i)->x, actual.point(i)->x, 1e-6);
                EXPECT_NEAR(expected.point(i)->y, actual.point(i)->y, 1e-6);
                EXPECT_EQ(expected.point(i)->pType, actual.point(i)->pType);
            }
            // A cubic run keeps its start point and then three points per segment, so seven points
            // make two segments and 7 - 1 divides by 3.
            if (actual.kind() == kCurveBezier) {
                EXPECT_EQ(0, (actual.pointCount() - 1) % 3);
            }
        }
    }
}

TEST_F(ProfileTTest, OutlineLinesThatAddressNothingAreRefused) {
    auto* profile = new ProfileT(&scene_, "P");
    struct Case {
        const char* line;
        int result;
    };
    // In order: the lines build one shape with one run of two points, the others fail.
    const Case cases[] = {
        {"c 0 0 2\n", -1},  {"p 0 1 1\n", -1},        {"ip -1\n", -1},    {"ip 3\n", 0},
        {"cc 1 -2\n", -1},  {"cc 1 1\n", 0},          {"p 0 1 1\n", -1},  {"c 0 9 2\n", -1},
        {"c 0 0 -1\n", -1}, {"c 0 0 99999999\n", -1}, {"c 3 0 2\n", 0},   {"p 0 1 2\n", 0},
        {"p 1 3 4\n", 0},   {"p 2 5 6\n", -1},        {"p -1 5 6\n", -1}, {"p 1 x 6\n", -1},
    };
    // The cases share one profile and run in order, so the accepted lines "ip 3", "cc 1 1", "c 3 0
    // 2", "p 0 1 2" and "p 1 3 4" build the outline step by step, and "p 2 5 6" is refused because
    // the run holds only two points.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.result, readKeywords(*profile, c.line));
    }
    const InputProfile2& outline = profile->outline();
    ASSERT_EQ(1, outline.shapes.count);
    EXPECT_TRUE(outline.shapes[0].isClosed());
    ASSERT_EQ(1, outline.shapes[0].runs.count);
    const Curve2& run = outline.shapes[0].runs[0];
    EXPECT_EQ(3, run.flags());
    ASSERT_EQ(2, run.pointCount());
    EXPECT_EQ(3.0, run.point(1)->x);
    EXPECT_EQ(4.0, run.point(1)->y);
    // The run goes from (1, 2) to (3, 4), set by the accepted "p 0 1 2" and "p 1 3 4" lines, so
    // its length is sqrt(2*2 + 2*2) = sqrt(8).
    EXPECT_NEAR(std::sqrt(8.0), run.length(), 1e-12);
}

TEST_F(ProfileTTest, StampGrowsWithEveryOutlineChange) {
    auto* profile = new ProfileT(&scene_, "P");
    // The stamp must rise strictly with setGlyphOutline and with outlineEdited, and the profile
    // that receives assign must end above the stamp of the profile it copied.
    uint64_t first = profile->changeStamp();
    profile->setGlyphOutline(glyphA());
    uint64_t second = profile->changeStamp();
    EXPECT_GT(second, first);
    profile->outlineEdited();
    EXPECT_GT(profile->changeStamp(), second);
    uint64_t third = profile->changeStamp();
    auto* other = new ProfileT(&scene_, "Q");
    other->assign(*profile);
    EXPECT_GT(other->changeStamp(), third);
}

TEST_F(ProfileTTest, CharacterOutlinesAreNeverMirrored) {
    auto* profile = new ProfileT(&scene_, "P");
    InputProfile2 glyph = glyphA();
    glyph.setMirror(true);
    profile->setGlyphOutline(glyph);
    // The first result is copied into a local ProfileGeometry before the second call, so the
    // comparison does not depend on what the pointer from the second call shares with the first.
    ProfileGeometry plain(*profile->flattenedOutline(false, false, false, 1.5, 30, nullptr));
    ProfileGeometry* mirrored = profile->flattenedOutline(false, true, false, 1.5, 30, nullptr);
    // Positions are compared exactly: a character outline flattened with mirroring requested must
    // come out identical to the plain one, not just close.
    ASSERT_EQ(plain.positionCount(), mirrored->positionCount());
    ASSERT_GT(plain.positionCount(), 0);
    for (int i = 0; i < plain.positionCount(); ++i) {
        EXPECT_EQ(plain.position(i)->x, mirrored->position(i)->x);
        EXPECT_EQ(plain.position(i)->y, mirrored->position(i)->y);
    }
}

TEST_F(ProfileTTest, CopyIntoAnotherSceneNamesTheBlockThere) {
    auto* block = new TextBlock(&scene_, "Hi Block");
    auto* profile = new ProfileT(&scene_, "Hi H profile", block, 1);
    SceneX other;
    // Copy mode 0 into another scene keeps the block only as a reference by name: it is null while
    // the other scene has no "Hi Block" and resolves once one is made there, while the character
    // index travels with the copy.
    auto* copy = new ProfileT(&other, *profile, 0);
    EXPECT_EQ(nullptr, copy->textBlock());
    auto* there = new TextBlock(&other, "Hi Block");
    EXPECT_EQ(there, copy->textBlock());
    EXPECT_EQ(1, copy->charIndex());
}
