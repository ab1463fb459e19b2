/*
 * Tests the Font class's handling of glyph data. They cover adding the em-width code to a code
 * list, finding glyph slots by code, and mapping code page 1252 codes to Mac OS Roman and Unicode.
 * They check how contours become quadratic, cubic and linear runs, and how profiles are scaled to
 * the em. They also cover what a failed font leaves behind, the keyword block written and read
 * back, and how a font file's kind is told from its extension.
 */
#include "text/fonts/font.h"

#include <gtest/gtest.h>

#include "geometry/keyword_text.h"
#include "text/fonts/character_codes.h"
#include "text/fonts/font_fixtures.h"

namespace {

using quorvane::Font;

// Points are appended in the order given; a third value of 0 marks a point as off-curve, and
// points with two values are treated as on-curve by the tests below.
GlyphContour contourOf(std::initializer_list<GlyphPoint> points) {
    GlyphContour c;
    for (const GlyphPoint& p : points) c.append(p);
    return c;
}

// One glyph's contours converted at scale 1.
InputProfile2 converted(FontType type, std::initializer_list<GlyphPoint> points) {
    Font font;
    font.fontType = type;
    // At scale 1.0 the profile keeps font units, so the expected coordinates below equal the input
    // ones.
    GlyphRecord record(65, nullptr);
    record.contours.append(contourOf(points));
    InputProfile2 profile;
    font.convertGlyph(record, profile, 1.0);
    return profile;
}

Vector2D at(const Curve2& run, int i) {
    return run.point(i)->position();
}

// The point expression is evaluated once into actual_; the do/while(false) wrapper lets the macro
// stand as a single statement, even after an unbraced if.
#define EXPECT_POINT(ex, ey, point)         \
    do {                                    \
        Vector2D actual_ = (point);         \
        EXPECT_NEAR((ex), actual_.x, 1e-9); \
        EXPECT_NEAR((ey), actual_.y, 1e-9); \
    } while (false)

// Code 77 is inserted in sorted position unless it is already present: {90, 100} becomes {77, 90,
// 100}, and an empty list becomes {77}.
TEST(Font, CodeListGainsTheEmWidthCode) {
    struct Case {
        std::vector<std::uint16_t> in, out;
    };
    const Case cases[] = {
        {{65, 66, 90}, {65, 66, 77, 90}}, {{65, 66}, {65, 66, 77}},
        {{65, 77, 90}, {65, 77, 90}},     {{}, {77}},
        {{90, 100}, {77, 90, 100}},
    };
    for (const Case& c : cases) {
        GrowArray<std::uint16_t> codes;
        for (std::uint16_t v : c.in) codes.append(v);
        insertEmWidthCode(codes);
        EXPECT_EQ(c.out, std::vector<std::uint16_t>(codes.begin(), codes.end()));
    }
}

TEST(Font, SlotsOfCodes) {
    GrowArray<std::uint16_t> codes;
    for (std::uint16_t v : {65, 233}) codes.append(v);
    // Code 77 joins the sorted list {65, 233}, so the slots are 65 at 0, 77 at 1 and 233 at 2.
    Font font(false, kFontTrueType, "", kDejaVuSans, &codes);
    ASSERT_EQ(0, font.status);
    // Codes are kept as given: 233 finds its own slot.
    EXPECT_EQ(2, font.slotOf(233));
    EXPECT_EQ(1, font.slotOf(77));
    EXPECT_EQ(-1, font.slotOf('B'));
    // A code with no slot falls back to the profile in slot 0 and has an advance of 0.
    EXPECT_EQ(&font.glyphProfiles[0], font.glyphProfile('B'));
    EXPECT_EQ(0.0, font.glyphAdvance('B'));
    // 233 + 0x10000 is 65769; its low 16 bits give 233.
    EXPECT_EQ(2, font.slotOf(233 + 0x10000));  // only the low 16 bits count
    EXPECT_EQ(0, font.glyphRecords.count);     // freed after the profiles were built
}

TEST(Font, CodePageConversions) {
    const std::tuple<int, int, int> cases[] = {
        // code, Mac OS Roman, Unicode
        {65, 65, 65},      {128, 128, 0x20AC}, {138, 138, 0x160},
        {159, 217, 0x178}, {160, 202, 160},    {219, 243, 219},
        {233, 142, 233},   {255, 216, 255},    {0x2022, 0x2022, 0x2022},
    };
    // Codes above 255, such as 0x2022, pass through both conversions unchanged.
    for (auto [code, mac, unicode] : cases) {
        EXPECT_EQ(mac, windowsToMacCode(code)) << code;
        EXPECT_EQ(unicode, windowsToUnicode(code)) << code;
    }
}

TEST(Font, QuadraticSquareIsOneClosedPolyline) {
    InputProfile2 p = converted(kFontTrueType, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    ASSERT_EQ(1, p.shapes.count);
    EXPECT_TRUE(p.shapes[0].isClosed());
    ASSERT_EQ(1, p.shapes[0].runs.count);
    const Curve2& run = p.shapes[0].runs[0];
    EXPECT_EQ(kCurveLinear, run.kind());
    EXPECT_EQ(5, run.pointCount());
    EXPECT_POINT(10, 10, at(run, 2));
}

// The two control points (100,0) and (100,100) imply an on-curve point at their midpoint (100,50).
// Raising the first quadratic to a cubic puts its first control point at 0 + 2/3 * (100 - 0) ≈
// 66.67.
TEST(Font, QuadraticControlPointsMeetAtTheirMidpoint) {
    InputProfile2 p =
        converted(kFontTrueType, {{0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100}, {0, 0}});
    const GrowArray<Curve2>& runs = p.shapes[0].runs;
    ASSERT_EQ(3, runs.count);
    EXPECT_EQ(kCurveBezier, runs[0].kind());
    EXPECT_EQ(4, runs[0].pointCount());  // made cubic
    EXPECT_POINT(0, 0, at(runs[0], 0));
    EXPECT_POINT(100, 50, at(runs[0], 3));
    EXPECT_NEAR(66.6667, at(runs[0], 1).x, 1e-3);  // 2/3 of the way to the control point
    EXPECT_POINT(100, 50, at(runs[1], 0));
    EXPECT_POINT(0, 100, at(runs[1], 3));
    EXPECT_EQ(kCurveLinear, runs[2].kind());
}

// The contour starts at the first on-curve point (100,0). The leading control point (50,100) then
// shapes the closing curve, whose first cubic control point has y = 0 + 2/3 * 100.
TEST(Font, QuadraticContoursStartingOffCurve) {
    // One leading control point becomes the control point of the closing segment.
    InputProfile2 one = converted(kFontTrueType, {{50, 100, 0}, {100, 0}, {0, 0}, {50, 100, 0}});
    const GrowArray<Curve2>& a = one.shapes[0].runs;
    ASSERT_EQ(2, a.count);
    EXPECT_EQ(kCurveLinear, a[0].kind());
    EXPECT_POINT(100, 0, at(a[0], 0));
    EXPECT_EQ(kCurveBezier, a[1].kind());
    EXPECT_POINT(0, 0, at(a[1], 0));
    EXPECT_NEAR(100.0 * 2 / 3, at(a[1], 1).y, 1e-9);
    EXPECT_POINT(100, 0, at(a[1], 3));

    // Two leading control points: the contour starts at their midpoint.
    InputProfile2 two =
        converted(kFontTrueType, {{0, 100, 0}, {100, 100, 0}, {100, 0}, {0, 0}, {0, 100, 0}});
    const GrowArray<Curve2>& b = two.shapes[0].runs;
    ASSERT_EQ(3, b.count);
    EXPECT_POINT(50, 100, at(b[0], 0));
    EXPECT_POINT(100, 0, at(b[0], 3));
    EXPECT_POINT(50, 100, at(b[2], 3));
}

// Each run of two off-curve points followed by an on-curve point is kept as its own 4-point cubic,
// even when it draws a straight line.
TEST(Font, CubicSegmentsStayWholeRuns) {
    // A line of a CFF glyph: a cubic with its control points on its ends, then the closing line.
    InputProfile2 cff =
        converted(kFontOpenTypeCff,
                  {{0, 0}, {0, 0, 0}, {100, 0, 0}, {100, 0}, {100, 0, 0}, {0, 0, 0}, {0, 0}});
    ASSERT_EQ(2, cff.shapes[0].runs.count);
    for (const Curve2& run : cff.shapes[0].runs) {
        EXPECT_EQ(kCurveBezier, run.kind());
        EXPECT_EQ(4, run.pointCount());
    }
    InputProfile2 t1 = converted(
        kFontType1, {{0, 0}, {0, 0, 0}, {100, 0, 0}, {100, 0}, {100, 0, 0}, {0, 0, 0}, {0, 0}});
    EXPECT_EQ(2, t1.shapes[0].runs.count);
    // Type 1 on-curve points in a row stay one polyline.
    InputProfile2 poly = converted(kFontType1, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    ASSERT_EQ(1, poly.shapes[0].runs.count);
    EXPECT_EQ(kCurveLinear, poly.shapes[0].runs[0].kind());
    EXPECT_TRUE(poly.shapes[0].runs[0].hasFlag(kCurveClosed));
}

// Scaling uses 1/unitsPerEm = 0.001. emWidth = (50 + 800) / 1000 = 0.85, bboxHeight = (800 -
// (-200)) / 1000 = 1.0, and the point (500,250) becomes (0.5,0.25).
TEST(Font, ProfilesAreScaledToTheEm) {
    Font font;
    font.fontType = kFontTrueType;
    font.unitsPerEm = 1000;
    font.yMax = 800;
    font.yMin = -200;
    GlyphRecord m(77, nullptr);
    m.sideBearing = 50;
    m.advance = 800;
    m.contours.append(contourOf({{0, 0}, {500, 0}, {500, 250}, {0, 0}}));
    font.glyphRecords.append(m);
    ASSERT_EQ(0, font.buildGlyphProfiles());
    EXPECT_NEAR(0.85, font.emWidth, 1e-6);
    EXPECT_NEAR(0.8, font.glyphAdvance(77), 1e-6);
    EXPECT_NEAR(0.05, font.glyphSideBearing(77), 1e-6);
    EXPECT_NEAR(1.0, font.bboxHeight, 1e-6);
    EXPECT_POINT(0.5, 0.25, at(font.glyphProfile(77)->shapes[0].runs[0], 2));
    EXPECT_EQ(0, font.glyphRecords.count);
}

// After a failure, a second build call still returns -1 instead of retrying.
TEST(Font, FailedFontsBuildNothing) {
    Font zero;
    zero.fontType = kFontTrueType;
    zero.unitsPerEm = 0;  // would divide by zero
    zero.glyphRecords.append(GlyphRecord(65, nullptr));
    EXPECT_EQ(-1, zero.buildGlyphProfiles());
    EXPECT_EQ(1, zero.status);
    EXPECT_STREQ("Invalid units per em.", zero.statusText());
    EXPECT_EQ(-1, zero.buildGlyphProfiles());

    // FontType 7 matches none of the named kinds. The font still reports status 0, and with no
    // code list it gets 256 profile slots whose advances are 0.
    Font none(false, static_cast<FontType>(7), "x", "x.fnt", nullptr);
    EXPECT_EQ(0, none.status);
    EXPECT_STREQ("Font parsed successfully.", none.statusText());
    EXPECT_EQ(256, none.glyphProfiles.count);
    EXPECT_EQ(0.0, none.glyphAdvance('A'));
}

// The block gives back the name and the path as written.
TEST(Font, KeywordBlockRestoresTheNameAndPath) {
    Font font;
    font.fontName = "Nimbus \"Sans\" Regular";
    font.filePath = "/fonts/n.otf";
    std::string text = blockText(font);
    EXPECT_EQ(
        " begin Font\n  fontName \"Nimbus \\\"Sans\\\" Regular\"\n  fontInfo \"/fonts/n.otf\" 0 0\n"
        " end Font\n",
        text);
    Font copy;
    BlockReader reader(copy);
    ASSERT_EQ(0, reader.read(text));
    EXPECT_EQ(font.fontName, copy.fontName);
    EXPECT_EQ(font.filePath, copy.filePath);
    EXPECT_EQ(text, blockText(copy));

    Font other;
    other.assign(font);
    EXPECT_EQ(font.fontName, other.fontName);
    EXPECT_EQ(font.filePath, other.filePath);
}

// Only the final extension counts, compared without regard to case. "a.pfb.bak" ends in .bak,
// "dir.ttf/a" has no extension in its last part, and a bare "pfb" has no dot at all.
TEST(Font, FileKindByExtension) {
    const std::tuple<const char*, bool, bool> cases[] = {
        {"a.pfa", true, false}, {"A.PFB", true, false},      {"a.ttf", false, true},
        {"a.OTF", false, true}, {"a.ttc", false, true},      {"a.t1", false, false},
        {"pfb", false, false},  {"a.pfb.bak", false, false}, {"dir.ttf/a", false, false},
    };
    for (auto [path, type1, sfnt] : cases) {
        EXPECT_EQ(type1, isType1FontFile(path)) << path;
        EXPECT_EQ(sfnt, isTrueTypeFontFile(path)) << path;
    }
}

}  // namespace
