#include "text/fonts/cff_interpreter.h"

#include <gtest/gtest.h>

#include "text/fonts/font_fixtures.h"

namespace {

using quorvane::Font;
using Contours = std::vector<std::vector<GlyphPoint>>;

// The three points that close a contour back to its start s from the current point c.
std::vector<GlyphPoint> closing(GlyphPoint c, GlyphPoint s) {
    return {{c.x, c.y, 0}, {s.x, s.y, 0}, {s.x, s.y, 1}};
}

// A line from a to b as the cubic segment the interpreter stores (control points on the ends).
std::vector<GlyphPoint> line(GlyphPoint a, GlyphPoint b) {
    return {{a.x, a.y, 0}, {b.x, b.y, 0}, {b.x, b.y, 1}};
}

std::vector<GlyphPoint> join(std::initializer_list<std::vector<GlyphPoint>> parts) {
    std::vector<GlyphPoint> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(CffInterpreter, CharstringOperators) {
    auto font = parsedFont(kFontOpenTypeCff, fixturePath("cff_ops.otf"));
    GlyphPoint o{0, 0, 1};
    struct Case {
        char code;
        Contours contours;
    };
    const Case cases[] = {
        // The width 500 is dropped; a line is a cubic with its control points on its ends.
        {'A', {join({{{100, 0, 1}}, line({100, 0}, {100, 200}), closing({100, 200}, {100, 0})})}},
        // Five stems (two declared, three implicit): one mask byte is skipped.
        {'B', {join({{o}, line(o, {100, 0}), line({100, 0}, {100, 100}), closing({100, 100}, o)})}},
        // callsubr -107 with 100 local subroutines runs subroutine 0.
        {'C', {join({{o}, line(o, {30, 0}), line({30, 0}, {30, 30}), closing({30, 30}, o)})}},
        // 16.16 operands keep their fractions until points are rounded.
        {'D', {join({{o}, line(o, {11, 1}), line({11, 1}, {11, 11}), closing({11, 11}, o)})}},
        // A flex is two curves, whatever its depth.
        {'E',
         {join({{o, {10, 20, 0}, {20, 40, 0}, {30, 40, 1}, {40, 40, 0}, {50, 20, 0}, {60, 0, 1}},
                closing({60, 0}, o)})}},
        // A global subroutine, then vhcurveto and hhcurveto with its odd first delta.
        {'F',
         {join({{o},
                line(o, {7, 0}),
                line({7, 0}, {7, 7}),
                {{7, 17, 0}, {27, 47, 0}, {67, 47, 1}, {77, 52, 0}, {92, 72, 0}, {117, 72, 1}},
                closing({117, 72}, o)})}},
        // An odd stem count carries the width.
        {'G', {join({{o}, line(o, {50, 0}), closing({50, 0}, o)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.contours, contoursOf(recordOf(*font, c.code)));
    }
}

TEST(CffInterpreter, FontMatrixScalesMovesWithoutTranslation) {
    auto font = parsedFont(kFontOpenTypeCff, fixturePath("cff_matrix.otf"));
    Contours a = {join({{{50, 0, 1}}, line({50, 0}, {50, 100}), closing({50, 100}, {50, 0})})};
    EXPECT_EQ(a, contoursOf(recordOf(*font, 'A')));
}

TEST(CffInterpreter, CidFontPicksLocalSubroutinesByFdSelect) {
    auto font = parsedFont(kFontOpenTypeCff, fixturePath("cff_cid.otf"));
    struct Case {
        char code;
        int size;
    };
    for (Case c : {Case{'A', 100}, Case{'B', 200}, Case{'C', 200}}) {
        SCOPED_TRACE(c.code);
        GlyphPoint o{0, 0, 1};
        Contours expected = {join({{o},
                                   line(o, {c.size, 0}),
                                   line({c.size, 0}, {c.size, c.size}),
                                   closing({c.size, c.size}, o)})};
        EXPECT_EQ(expected, contoursOf(recordOf(*font, c.code)));
    }

    std::vector<std::uint8_t> bytes = fileBytes(fixturePath("cff_cid.cff"));
    CffInterpreter cff("FixtureCID");
    ASSERT_TRUE(cff.parseFont(ByteReader(bytes.data(), bytes.size()))) << cff.error();
    EXPECT_TRUE(cff.isCid());
    const int expectedFd[] = {0, 0, 1, 1};
    for (int g = 0; g < 4; ++g) EXPECT_EQ(expectedFd[g], cff.fdIndexOf(g)) << g;
}

TEST(CffInterpreter, OutlinesDecideTheFontType) {
    Font cff(true, kFontTrueType, "", fixturePath("cff_ops.otf").c_str(), nullptr);
    EXPECT_EQ(kFontOpenTypeCff, cff.fontType);
    Font ttf(true, kFontOpenTypeCff, "", kDejaVuSans, nullptr);
    EXPECT_EQ(kFontTrueType, ttf.fontType);
}

TEST(CffInterpreter, SubroutineBias) {
    const std::pair<int, int> cases[] = {{0, 107},      {1239, 107},    {1240, 1131},
                                         {33899, 1131}, {33900, 32768}, {65535, 32768}};
    for (auto [count, bias] : cases) EXPECT_EQ(bias, cffSubroutineBias(count)) << count;
}

TEST(CffInterpreter, OpenTypeAndType1FormsOfAFaceAgree) {
    auto otf = parsedFont(kFontOpenTypeCff, kNimbusSansOtf);
    auto pfb = parsedFont(kFontType1, fixturePath("urw.pfb"));
    // Letters, and accented letters: A acute, e acute, u dieresis and S caron.
    for (int code : {65, 79, 103, 38, 193, 233, 252, 138}) {
        SCOPED_TRACE(static_cast<char>(code));
        const GlyphRecord& a = recordOf(*otf, code);
        const GlyphRecord& b = recordOf(*pfb, code);
        EXPECT_EQ(a.advance, b.advance);
        ASSERT_EQ(a.contours.count, b.contours.count);
        for (int i = 0; i < a.contours.count; ++i) {
            ASSERT_EQ(a.contours[i].count, b.contours[i].count) << "contour " << i;
            for (int k = 0; k < a.contours[i].count; ++k) {
                EXPECT_NEAR(a.contours[i][k].x, b.contours[i][k].x, 1) << i << ":" << k;
                EXPECT_NEAR(a.contours[i][k].y, b.contours[i][k].y, 1) << i << ":" << k;
                EXPECT_EQ(a.contours[i][k].onCurve, b.contours[i][k].onCurve);
            }
        }
    }
}

TEST(CffInterpreter, BadStructuresFailWithMessages) {
    std::vector<std::uint8_t> good = fileBytes(fixturePath("cff_ops.cff"));
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        const char* error;
    };
    // Header (4 bytes), Name INDEX: count 1, offSize 4 at byte 6.
    const Case cases[] = {
        {"header size below 4", 2, 3, "The CFF header is bad."},
        {"offset size 5", 6, 5, "The CFF Name INDEX is bad."},
        {"offset size 0", 6, 0, "The CFF Name INDEX is bad."},
        {"name past the table", 11, 0xFF, "The CFF Name INDEX is bad."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        bytes[c.at] = c.value;
        CffInterpreter cff("FixtureCFF");
        EXPECT_FALSE(cff.parseFont(ByteReader(bytes.data(), bytes.size())));
        EXPECT_EQ(c.error, cff.error());
    }
}

}  // namespace
