#include "text/fonts/truetype_font_parser.h"

#include <gtest/gtest.h>

#include "text/fonts/font_diagnostic.h"
#include "text/fonts/font_fixtures.h"

namespace {

using quorvane::Font;

TEST(TrueTypeFontParser, DejaVuSansGlyphsAndMetrics) {
    auto font = parsedFont(kFontTrueType, kDejaVuSans);
    EXPECT_EQ(2048, font->unitsPerEm);
    const GlyphRecord& a = recordOf(*font, 'A');
    EXPECT_EQ(2, a.contours.count);
    EXPECT_EQ(1401, a.advance);
    EXPECT_EQ(16, a.sideBearing);
    for (const GlyphContour& c : a.contours) EXPECT_EQ(c[0], c[c.count - 1]);
    EXPECT_EQ(3, recordOf(*font, '8').contours.count);

    // e with acute (code page 1252 code 233) is a composite: the contours of e, then the acute.
    const GlyphRecord& e = recordOf(*font, 'e');
    const GlyphRecord& eacute = recordOf(*font, 233);
    ASSERT_EQ(e.contours.count + 1, eacute.contours.count);
    for (int i = 0; i < e.contours.count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(e.contours[i].equals(eacute.contours[i]));
    }
    EXPECT_GT(eacute.contours[e.contours.count][0].y, 1100);  // the accent sits above the e
}

TEST(TrueTypeFontParser, DejaVuSansEmWidthAndCodeList) {
    Font all(false, kFontTrueType, "", kDejaVuSans, nullptr);
    ASSERT_EQ(0, all.status);
    // "M": left side bearing 201 and advance 1767 of 2048 units.
    EXPECT_NEAR((201.0 + 1767.0) / 2048.0, all.emWidth, 1e-6);
    EXPECT_NEAR(1401.0 / 2048.0, all.glyphAdvance('A'), 1e-6);

    GrowArray<std::uint16_t> codes;
    for (std::uint16_t c : {65, 233, 0x20AC}) codes.append(c);
    Font listed(false, kFontTrueType, "", kDejaVuSans, &codes);
    ASSERT_EQ(4, listed.codeList.count);  // 77 joins the list
    EXPECT_NEAR(all.emWidth, listed.emWidth, 1e-9);
    EXPECT_NEAR(all.glyphAdvance(233), listed.glyphAdvance(233), 1e-9);
    EXPECT_GT(listed.glyphAdvance(0x20AC), 0.0);  // the euro sign through Unicode
    EXPECT_EQ(3, listed.glyphProfile(233)->shapes.count);
}

TEST(TrueTypeFontParser, CharacterMapFormats) {
    // Each fixture holds one character map; glyphs A, B, eacute and Euro are squares of 100,
    // 200, 300 and 400 units.
    struct Case {
        const char* file;
        int code;
        int size;  // 0: the missing glyph
    };
    const Case cases[] = {
        {"cmap0.ttf", 'A', 100},
        {"cmap0.ttf", 'B', 200},
        {"cmap0.ttf", 233, 300},  // code page 1252 e acute is Mac OS Roman 142
        {"cmap0.ttf", 'C', 0},
        {"cmap2.ttf", 'A', 100},
        {"cmap2.ttf", 0x8140, 200},
        {"cmap2.ttf", 0x8141, 300},
        {"cmap2.ttf", 0x81, 0},
        {"cmap4.ttf", 'A', 100},
        {"cmap4.ttf", 233, 300},
        {"cmap4.ttf", 128, 400},  // the euro sign of code page 1252
        {"cmap4.ttf", 0x20AC, 400},
        {"cmap4.ttf", 'C', 0},
        {"cmap6.ttf", 'A', 100},
        {"cmap6.ttf", 'C', 300},
        {"cmap6.ttf", 'E', 0},
        {"cmap6.ttf", '@', 0},
        // A Unicode map wins over a Macintosh map that disagrees with it.
        {"cmap_mixed.ttf", 'A', 100},
        {"cmap_mixed.ttf", 233, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " code " << c.code);
        GrowArray<std::uint16_t> codes;
        codes.append(static_cast<std::uint16_t>(c.code));
        Font font(true, kFontTrueType, "", fixturePath(c.file).c_str(), &codes);
        ASSERT_EQ(0, font.status) << font.statusText();
        const GlyphRecord& r = recordOf(font, c.code);
        ASSERT_EQ(1, r.contours.count);
        int maxX = 0;
        for (const GlyphPoint& p : r.contours[0]) maxX = std::max(maxX, p.x);
        EXPECT_EQ(c.size == 0 ? 10 : c.size, maxX);  // .notdef is a square of 10
    }
}

TEST(TrueTypeFontParser, ContoursStartingOffCurveKeepTheFileOrder) {
    auto font = parsedFont(kFontTrueType, fixturePath("outline.ttf"));
    std::vector<std::vector<GlyphPoint>> b = {
        {{0, 100, 0}, {100, 100, 1}, {100, 0, 1}, {0, 0, 1}, {0, 100, 0}}};
    EXPECT_EQ(b, contoursOf(recordOf(*font, 'B')));
}

TEST(TrueTypeFontParser, CompositesScaleOffsetAndNest) {
    auto font = parsedFont(kFontTrueType, fixturePath("outline.ttf"));
    // D: A at half size, moved 100 in x.
    std::vector<std::vector<GlyphPoint>> a = contoursOf(recordOf(*font, 'A'));
    ASSERT_EQ(1u, a.size());
    std::vector<GlyphPoint> square = a[0];
    std::vector<std::vector<GlyphPoint>> expectedD = {{}};
    for (GlyphPoint p : square) expectedD[0].push_back({p.x / 2 + 100, p.y / 2, p.onCurve});
    EXPECT_EQ(expectedD, contoursOf(recordOf(*font, 'D')));
    // E: D moved up 200, then A: nested composites keep every part.
    std::vector<std::vector<GlyphPoint>> e = expectedD;
    for (GlyphPoint& p : e[0]) p.y += 200;
    e.push_back(square);
    EXPECT_EQ(e, contoursOf(recordOf(*font, 'E')));
}

TEST(TrueTypeFontParser, BadGlyphsAreEmpty) {
    auto font = parsedFont(kFontTrueType, fixturePath("outline.ttf"));
    for (int code : {'F', 'G', 'H', 'I'}) {
        SCOPED_TRACE(static_cast<char>(code));
        EXPECT_EQ(0, recordOf(*font, code).contours.count);
    }
    EXPECT_EQ(1, recordOf(*font, 'A').contours.count);
}

TEST(TrueTypeFontParser, EveryCodeOfAGlyphGetsItsMetricsAndSpaceTakesReturnWidth) {
    auto font = parsedFont(kFontTrueType, fixturePath("outline.ttf"));
    // 13 and 32 share the space glyph, whose advance is 0; A's advance is 700.
    EXPECT_EQ(700, recordOf(*font, 'A').advance);
    EXPECT_EQ(0, recordOf(*font, 13).advance);
    EXPECT_EQ(0, recordOf(*font, 32).advance);
    EXPECT_EQ(0, recordOf(*font, 32).contours.count);

    auto dejavu = parsedFont(kFontTrueType, kDejaVuSans);
    // Codes 0 to 31 all show the missing glyph, each with its metrics.
    EXPECT_EQ(recordOf(*dejavu, 1).advance, recordOf(*dejavu, 31).advance);
    EXPECT_GT(recordOf(*dejavu, 31).advance, 0);
}

TEST(TrueTypeFontParser, CollectionChoosesByFullName) {
    struct Case {
        const char* name;
        int width;  // A's width tells the members apart; 0: none chosen
    };
    const Case cases[] = {
        {"Fixture Sans", 100},
        {"Fixture Sans Medium", 200},
        {"Fixture Serif", 300},  // only "Fixture Serif Medium" exists
        {"", 100},               // no name: the first font
        {"Fixture Mono", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font(true, kFontTrueType, c.name, fixturePath("collection.ttc").c_str(), nullptr);
        if (c.width == 0) {
            EXPECT_EQ(1, font.status);
            EXPECT_STREQ("No font of the collection is named \"Fixture Mono\".", font.statusText());
            EXPECT_EQ(0, font.glyphRecords.count);
            continue;
        }
        ASSERT_EQ(0, font.status) << font.statusText();
        int maxX = 0;
        for (const GlyphPoint& p : recordOf(font, 'A').contours[0]) maxX = std::max(maxX, p.x);
        EXPECT_EQ(c.width, maxX);
    }
}

TEST(TrueTypeFontParser, MissingFileAndTablesFail) {
    Font missing(false, kFontTrueType, "", fixturePath("no-such.ttf").c_str(), nullptr);
    EXPECT_EQ(1, missing.status);
    EXPECT_STREQ("Unable to open file for reading.", missing.statusText());

    // The outline fixture with its "hhea" tag renamed.
    std::vector<std::uint8_t> bytes = fileBytes(fixturePath("outline.ttf"));
    int tables = bytes[4] << 8 | bytes[5];
    for (int i = 0; i < tables; ++i) {
        std::uint8_t* tag = &bytes[12 + 16 * i];
        if (std::string(tag, tag + 4) == "hhea") tag[0] = 'x';
    }
    auto font = Font::fromBytes(false, kFontTrueType, "", bytes.data(), bytes.size(), nullptr);
    EXPECT_EQ(1, font->status);
    EXPECT_STREQ("The font has no 'hhea' table.", font->statusText());
    EXPECT_EQ(0.0, font->glyphAdvance('A'));
}

// The log of parsing the bytes as a TrueType font with the diagnostics on.
std::string diagnosticsOf(const std::vector<std::uint8_t>& bytes) {
    clearFontDiagnosticLog();
    setFontDiagnostics(true);
    Font::fromBytes(false, kFontTrueType, "", bytes.data(), bytes.size(), nullptr);
    setFontDiagnostics(false);
    return fontDiagnosticLog();
}

// Where a table of the font starts.
std::size_t tableStart(const std::vector<std::uint8_t>& bytes, const char* tag) {
    int tables = bytes[4] << 8 | bytes[5];
    for (int i = 0; i < tables; ++i) {
        const std::uint8_t* record = &bytes[12 + 16 * i];
        if (std::string(record, record + 4) == tag)
            return std::size_t{record[8]} << 24 | std::size_t{record[9]} << 16 |
                   std::size_t{record[10]} << 8 | record[11];
    }
    return 0;
}

TEST(TrueTypeFontParser, DiagnosticsReportTablesOnlyWhenSwitchedOn) {
    clearFontDiagnosticLog();
    parsedFont(kFontTrueType, fixturePath("outline.ttf"));
    EXPECT_EQ("", fontDiagnosticLog());

    std::vector<std::uint8_t> bytes = fileBytes(fixturePath("outline.ttf"));
    // Glyph 2 ('A', the square 0..100) gets a box ending at x 50, and only 11 of the 12 glyphs
    // get full horizontal metrics.
    std::size_t glyf = tableStart(bytes, "glyf"), loca = tableStart(bytes, "loca");
    std::size_t a = glyf + 2 * (std::size_t{bytes[loca + 4]} << 8 | bytes[loca + 5]);
    bytes[a + 6] = 0;
    bytes[a + 7] = 50;
    std::size_t hhea = tableStart(bytes, "hhea");
    bytes[hhea + 35] = 11;
    std::string log = diagnosticsOf(bytes);

    // Each table is announced before its own lines, in the order the tables are read.
    const char* ordered[] = {
        "sfnt version: 00010000\nBuilding font table directory:\n  OS/2 @ 296, len: 96\n",
        "Parsing 'name' table:\n  Fixture Sans\n",
        "Parsing 'maxp' table:\n  num glyphs: 12\n",
        "Parsing 'cmap' table:\n  format 4: Microsoft Standard Character Map\n",
        "Parsing 'head' table:\n  units per em: 1000\n  x min: 0\n  y min: 0\n  x max: 800\n"
        "  y max: 700\n  location table format: 0\n",
        "Parsing 'hhea' table:\n  ascender:  800\n  descender: -200\n  line gap:  0\n"
        "  advance width max: 850\n  min left sidebearing:  0\n  min right sidebearing: 50\n"
        "  max x extent: 800\n  num horizontal metrics: 11\n",
        "  num location table entries: 13 (should equal: 12 + 1)\n",
        "    1 empty glyph (A)\n",
        // Points outside the glyph's box are marked; off-curve points show as "[]".
        "    2 simple glyph (1 curves, 4 points)\n"
        "    { [0 0] () [100 0] () !! [100 100] () !! [0 100] () }\n",
        "    3 simple glyph (1 curves, 4 points)\n    { [0 100] [] [100 100] () ",
        "    6 composite glyph\n      subglyph:   5\n    5 composite glyph\n      subglyph:   2\n",
        "    2: width:   700, lsb:     0\n",
        "   10: width:   600, lsb:     0\n-  11: width:   600, lsb:   850\n",
    };
    std::size_t at = 0;
    for (const char* text : ordered) {
        std::size_t found = log.find(text, at);
        ASSERT_NE(std::string::npos, found) << text << "\nin\n" << log;
        at = found;
    }
    // Each table is announced once.
    EXPECT_EQ(log.find("Parsing 'cmap'"), log.rfind("Parsing 'cmap'"));
}

TEST(TrueTypeFontParser, CharacterMapFormatNames) {
    struct Case {
        const char* file;
        const char* line;
    } cases[] = {
        {"cmap0.ttf", "  format 0: Apple Standard Character Map\n"},
        {"cmap2.ttf", "  format 2: High-byte Character Map\n"},
        {"cmap6.ttf", "  format 6: Trimmed Character Map\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_NE(std::string::npos, diagnosticsOf(fileBytes(fixturePath(c.file))).find(c.line));
    }
}

}  // namespace

TEST(KernTable, SubtablesAreWalkedAndChecked) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int expected;
    };
    const Case cases[] = {
        // Version 0, two subtables of 8 and 6 bytes.
        {"short form", {0, 0, 0, 2, 0, 0, 0, 8, 0, 1, 9, 9, 0, 0, 0, 6, 0, 1}, 2},
        // Version 1.0, one subtable of 10 bytes.
        {"long form", {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 0, 7, 7}, 1},
        {"no subtables", {0, 0, 0, 0}, 0},
        {"length past the table", {0, 0, 0, 1, 0, 0, 0, 40, 0, 1}, -1},
        {"length shorter than its header", {0, 0, 0, 1, 0, 0, 0, 4, 0, 1}, -1},
        {"count beyond the data", {0, 0, 0xff, 0xff, 0, 0, 0, 6, 0, 1}, -1},
        {"cut header", {0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, skipKernSubtables(c.bytes.data(), c.bytes.size()));
    }
}
