#include "text/fonts/cff_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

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
        // Operands before a cntrmask are stems: they leave the stack and widen the mask, before
        // the first hintmask or after it.
        {'H', {join({{o}, line(o, {100, 0}), line({100, 0}, {100, 100}), closing({100, 100}, o)})}},
        {'I', {join({{o}, line(o, {100, 0}), line({100, 0}, {100, 100}), closing({100, 100}, o)})}},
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

// The same outline within one unit per coordinate.
testing::AssertionResult sameOutline(const GlyphRecord& a, const GlyphRecord& b) {
    if (a.advance != b.advance)
        return testing::AssertionFailure() << "advance " << a.advance << " vs " << b.advance;
    if (a.contours.count != b.contours.count)
        return testing::AssertionFailure()
               << a.contours.count << " vs " << b.contours.count << " contours";
    for (int i = 0; i < a.contours.count; ++i) {
        if (a.contours[i].count != b.contours[i].count)
            return testing::AssertionFailure() << "contour " << i << ": " << a.contours[i].count
                                               << " vs " << b.contours[i].count << " points";
        for (int k = 0; k < a.contours[i].count; ++k) {
            const GlyphPoint &p = a.contours[i][k], &q = b.contours[i][k];
            if (std::abs(p.x - q.x) > 1 || std::abs(p.y - q.y) > 1 || p.onCurve != q.onCurve)
                return testing::AssertionFailure()
                       << "contour " << i << " point " << k << ": " << p << " vs " << q;
        }
    }
    return testing::AssertionSuccess();
}

TEST(CffInterpreter, OpenTypeAndType1FormsOfAFaceAgree) {
    // Every code of every Latin face of fonts-urw-base35 draws alike from its .otf and its .t1
    // form; among them 'm' of NimbusRoman-Regular, C059-Roman and C059-Bold and the divide sign
    // (247) of most faces, whose charstrings have stems before a cntrmask. The two symbol faces
    // map their codes differently in the two forms.
    const std::string urw = SOLIDARIUM_SYSTEM_FONTS "/";
    std::vector<std::string> faces;
    for (const auto& entry : std::filesystem::directory_iterator(urw + "opentype/urw-base35")) {
        std::string face = entry.path().stem().string();
        if (face != "StandardSymbolsPS" && face != "D050000L") faces.push_back(face);
    }
    std::sort(faces.begin(), faces.end());
    ASSERT_EQ(33u, faces.size());
    for (const std::string& face : faces) {
        SCOPED_TRACE(face);
        auto otf = parsedFont(kFontOpenTypeCff, urw + "opentype/urw-base35/" + face + ".otf");
        auto t1 = parsedFont(kFontType1, urw + "type1/urw-base35/" + face + ".t1");
        ASSERT_NE(nullptr, t1->findGlyphRecord('m'));
        ASSERT_NE(nullptr, t1->findGlyphRecord(247));
        for (int code = 32; code < 256; ++code) {
            const GlyphRecord* b = t1->findGlyphRecord(code);
            if (!b) continue;
            const GlyphRecord* a = otf->findGlyphRecord(code);
            ASSERT_NE(nullptr, a) << code;
            EXPECT_TRUE(sameOutline(*a, *b)) << "code " << code;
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

    // DICT numbers that no integer of the format holds (1E30, 1.3E21, -1.3E21).
    const std::pair<const char*, const char*> ranges[] = {
        {"cff_top_range.cff", "A number of the CFF Top DICT is out of range."},
        {"cff_private_range.cff", "A number of the CFF Private DICT is out of range."},
        {"cff_fd_range.cff", "A number of a CFF font DICT is out of range."},
    };
    for (auto [file, error] : ranges) {
        SCOPED_TRACE(file);
        std::vector<std::uint8_t> bytes = fileBytes(fixturePath(file));
        ASSERT_FALSE(bytes.empty());
        CffInterpreter cff("");
        EXPECT_FALSE(cff.parseFont(ByteReader(bytes.data(), bytes.size())));
        EXPECT_EQ(error, cff.error());
    }
}

}  // namespace
