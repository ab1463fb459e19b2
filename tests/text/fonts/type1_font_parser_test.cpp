#include "text/fonts/type1_font_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "text/fonts/font_diagnostic.h"
#include "text/fonts/font_fixtures.h"

namespace {

using quorvane::Font;
using Contours = std::vector<std::vector<GlyphPoint>>;

std::vector<GlyphPoint> line(GlyphPoint a, GlyphPoint b) {
    return {{a.x, a.y, 0}, {b.x, b.y, 0}, {b.x, b.y, 1}};
}

std::vector<GlyphPoint> join(std::initializer_list<std::vector<GlyphPoint>> parts) {
    std::vector<GlyphPoint> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The closed square of side s whose first corner is (x, y), drawn right, up, left.
std::vector<GlyphPoint> square(int x, int y, int s) {
    GlyphPoint a{x, y}, b{x + s, y}, c{x + s, y + s}, d{x, y + s};
    return join({{a}, line(a, b), line(b, c), line(c, d), line(d, a)});
}

TEST(Type1FontParser, SyntheticGlyphs) {
    auto font = parsedFont(kFontType1, fixturePath("synth.pfb"));
    EXPECT_EQ(1000, font->unitsPerEm);
    const GlyphRecord& a = recordOf(*font, 'A');
    EXPECT_EQ(20, a.sideBearing);
    EXPECT_EQ(600, a.advance);
    EXPECT_EQ(Contours{square(20, 0, 100)}, contoursOf(a));

    // 0 1667 3 div hsbw, then a subroutine draws a square of 40.
    const GlyphRecord& b = recordOf(*font, 'B');
    EXPECT_EQ(555, b.advance);
    EXPECT_EQ(Contours{square(0, 0, 40)}, contoursOf(b));

    // The flex gives exactly two curves (six points) after its start point.
    GlyphPoint o{0, 0};
    Contours flex = {
        join({{o, {20, 20, 0}, {30, 20, 0}, {40, 20, 1}, {50, 20, 0}, {60, 0, 0}, {70, 0, 1}},
              line({70, 0}, {70, 0}),
              line({70, 0}, o)})};
    EXPECT_EQ(flex, contoursOf(recordOf(*font, 'C')));
}

TEST(Type1FontParser, AccentedCharactersFromStandardNames) {
    auto font = parsedFont(kFontType1, fixturePath("synth.pfb"));
    // A acute (193): A, then the acute moved by (150, 80).
    Contours aacute = {square(20, 0, 100), join({{{350, 580}},
                                                 line({350, 580}, {400, 580}),
                                                 line({400, 580}, {400, 630}),
                                                 line({400, 630}, {350, 580})})};
    EXPECT_EQ(aacute, contoursOf(recordOf(*font, 193)));
    EXPECT_EQ(600, recordOf(*font, 193).advance);
    // S caron (138): the caron is no character of the vector, yet it is found by its name.
    const GlyphRecord& scaron = recordOf(*font, 138);
    ASSERT_EQ(2, scaron.contours.count);
    EXPECT_EQ((GlyphPoint{105, 606, 1}), scaron.contours[1][0]);
}

TEST(Type1FontParser, CodesOfTheStandardVector) {
    auto font = parsedFont(kFontType1, fixturePath("synth.pfb"));
    // 39 is quoteright and then quotesingle in the vector: the later name keeps the code.
    EXPECT_EQ(250, recordOf(*font, 39).advance);
    EXPECT_EQ(200, recordOf(*font, 146).advance);  // quoteright at its code page 1252 code
    int records39 = 0;
    for (const GlyphRecord& r : font->glyphRecords) records39 += r.code == 39;
    EXPECT_EQ(1, records39);
    EXPECT_EQ(nullptr, font->findGlyphRecord(96));
}

TEST(Type1FontParser, NamesTheFontLacksTakeStandIns) {
    // The standard vector names 160 "nbspace" and 173 "sfthyphen".
    const std::string urw = SOLIDARIUM_SYSTEM_FONTS "/type1/urw-base35/NimbusRoman-Regular.t1";
    struct Case {
        std::string file;
        int code;
        const char* glyph;
    };
    const Case cases[] = {
        // The font's name of the character (URW faces name both this way).
        {urw, 160, "uni00A0"},
        {urw, 173, "uni00AD"},
        // No such name: the usual alternate; the vector's own name comes first.
        {fixturePath("stand_in.pfa"), 160, "space"},
        {fixturePath("stand_in.pfa"), 173, "sfthyphen"},
        // A vector of the font's own: the character comes from the name.
        {fixturePath("stand_in_own.pfa"), 160, "uni00A0"},
        {fixturePath("stand_in_own.pfa"), 173, "hyphen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.code));
        auto font = parsedFont(kFontType1, c.file);
        EXPECT_EQ(c.glyph, recordOf(*font, c.code).name);
        int records = 0;
        for (const GlyphRecord& r : font->glyphRecords) records += r.code == c.code;
        EXPECT_EQ(1, records);
    }
    // The soft hyphen draws as the hyphen does.
    auto font = parsedFont(kFontType1, urw);
    EXPECT_GT(recordOf(*font, 173).contours.count, 0);
    EXPECT_EQ(contoursOf(recordOf(*font, 45)), contoursOf(recordOf(*font, 173)));
}

TEST(Type1FontParser, FileFormsParseAlike) {
    auto pfb = parsedFont(kFontType1, fixturePath("synth.pfb"));
    // PFA with capital hexadecimal digits, a plain program with a binary private part, and
    // charstrings that are not encrypted (lenIV -1).
    for (const char* file : {"synth.pfa", "synth.t1", "plain.pfa"}) {
        SCOPED_TRACE(file);
        auto other = parsedFont(kFontType1, fixturePath(file));
        ASSERT_EQ(pfb->glyphRecords.count, other->glyphRecords.count);
        for (int i = 0; i < pfb->glyphRecords.count; ++i) {
            EXPECT_EQ(pfb->glyphRecords[i].code, other->glyphRecords[i].code);
            EXPECT_EQ(contoursOf(pfb->glyphRecords[i]), contoursOf(other->glyphRecords[i]));
        }
    }
    auto urwPfb = parsedFont(kFontType1, fixturePath("urw.pfb"));
    auto urwPfa = parsedFont(kFontType1, fixturePath("urw.pfa"));
    ASSERT_GT(urwPfb->glyphRecords.count, 200);
    ASSERT_EQ(urwPfb->glyphRecords.count, urwPfa->glyphRecords.count);
    for (int i = 0; i < urwPfb->glyphRecords.count; ++i)
        ASSERT_EQ(contoursOf(urwPfb->glyphRecords[i]), contoursOf(urwPfa->glyphRecords[i])) << i;
}

TEST(Type1FontParser, FontMatrixScalesEveryCoordinate) {
    auto font = parsedFont(kFontType1, fixturePath("matrix.pfa"));
    EXPECT_EQ(Contours{square(40, 0, 200)}, contoursOf(recordOf(*font, 'A')));
    Type1FontParser standard(*font);
    EXPECT_FALSE(standard.matrixActive());
}

TEST(Type1FontParser, ExtremeNumbersStayInRange) {
    // A flex from (2^31 - 1, 0) and an accent moved by 2^31 - 1 both ways: coordinates are
    // clipped to a billion units, never wrapped.
    auto font = parsedFont(kFontType1, fixturePath("extreme.pfa"));
    for (int code : {int{'A'}, 193}) {
        SCOPED_TRACE(code);
        const GlyphRecord& r = recordOf(*font, code);
        ASSERT_GT(r.contours.count, 0);
        for (const GlyphContour& c : r.contours)
            for (const GlyphPoint& p : c) {
                EXPECT_LE(std::abs(p.x), 1000000000);
                EXPECT_LE(std::abs(p.y), 1000000000);
            }
        EXPECT_EQ(1000000000, r.contours[r.contours.count - 1][1].x);
    }
    // A side bearing beyond the clipping range, then lines out to the other side and back.
    auto number = [](std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        return std::string{'\xff', static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 8), static_cast<char>(u)};
    };
    const std::string zero = number(0), far = number(2000000000);
    std::string code = std::string(4, '\0') + number(-2000000000) + zero + "\x0d";
    for (int i = 0; i < 2; ++i) code += far + zero + "\x05";
    code += "\x09\x0e";  // closepath, endchar
    Type1FontParser parser(*font);
    GlyphRecord record;
    parser.runCharstring(code, record);
    ASSERT_EQ(1, record.contours.count);
    for (const GlyphPoint& p : record.contours[0]) EXPECT_LE(std::abs(p.x), 1000000000);

    // A FontMatrix of "nan" or of numbers near the double range is ignored.
    GlyphPoint o{0, 0}, b{50, 0}, c{50, 50};
    Contours triangle = {join({{o}, line(o, b), line(b, c), line(c, o)})};
    for (const char* file : {"nan_matrix.pfa", "huge_matrix.pfa"}) {
        SCOPED_TRACE(file);
        auto other = parsedFont(kFontType1, fixturePath(file));
        EXPECT_EQ(triangle, contoursOf(recordOf(*other, 'B')));
    }
}

TEST(Type1FontParser, FontDefinedEncoding) {
    clearFontDiagnosticLog();
    setFontDiagnostics(true);
    auto font = parsedFont(kFontType1, fixturePath("encoding.pfa"));
    setFontDiagnostics(false);
    EXPECT_EQ(600, recordOf(*font, 65).advance);  // dup 65 /A put
    EXPECT_EQ(900, recordOf(*font, 66).advance);  // dup 66/M put
    EXPECT_EQ(2, font->glyphRecords.count);
    EXPECT_NE(std::string::npos,
              fontDiagnosticLog().find("## Unable to find 'B' in the encoding vector. ## "));
}

// The diagnostics of parsing a fixture.
std::string diagnosticsOf(const char* file) {
    clearFontDiagnosticLog();
    setFontDiagnostics(true);
    parsedFont(kFontType1, fixturePath(file));
    setFontDiagnostics(false);
    return fontDiagnosticLog();
}

// Every text is found in the log, each after the one before.
void expectInOrder(const std::string& log, std::initializer_list<const char*> texts) {
    std::size_t at = 0;
    for (const char* text : texts) {
        std::size_t found = log.find(text, at);
        ASSERT_NE(std::string::npos, found) << text << "\nin\n" << log;
        at = found + std::strlen(text);
    }
}

TEST(Type1FontParser, DiagnosticsFollowTheFile) {
    const std::string dashes(61, '-');
    // A PFB: segment headers, the first line, the cleartext words line by line, the decrypted
    // private part, then the charstrings as numbers and operator names.
    std::string header =
        dashes + "\n  TYPE 1 SEGMENT HEADER: PC Format: ASCII, length: 181\n" + dashes + "\n";
    expectInOrder(
        diagnosticsOf("synth.pfb"),
        {header.c_str(), "  TYPE 1 SEGMENT HEADER: PC Format: Binary, length: 854\n",
         "  TYPE 1 SEGMENT HEADER: PC Format: End-of-file",
         "%!PS-AdobeFont-1.0: Fixture 001\n\n12 dict begin\n/FontName /Fixture def\n",
         "\n/Encoding StandardEncoding def\n", "\ncurrentfile eexec\n\n",
         "dup /Private 8 dict dup begin\n/RD{string currentfile exch readstring pop}def\n",
         "/lenIV 4 def\n/Subrs 5 array\ndup 0 15 RD ",
         " 20 600 hsbw 0 0 rmoveto 100 0 rlineto 0 100 rlineto -100 0 rlineto closepath "
         "endchar ",
         " 0 1667 3 div hsbw 4 callsubr endchar ", " 1 callsubr FLEX[", "]FLEX"});
    // A PFA with a font-defined encoding: its entries, then "eexec" ends the cleartext.
    expectInOrder(diagnosticsOf("encoding.pfa"),
                  {"  TYPE 1 SEGMENT HEADER: Basic Postscript: ASCII, length: 2147483647\n",
                   "/Encoding 256", "65 A\n", "66/M M\n", "eexec\n\n", "dup /Private"});

    // Bytes that name no operator.
    Font font;
    Type1FontParser parser(font);
    GlyphRecord record;
    clearFontDiagnosticLog();
    setFontDiagnostics(true);
    parser.runCharstring(std::string("\0\0\0\0\x8b\x02\x0c\x05\x0e", 9), record);
    setFontDiagnostics(false);
    EXPECT_EQ(" 0 UNKNOWN_CMD(2,0) UNKNOWN_CMD(12,5) endchar", fontDiagnosticLog());
}

TEST(Type1FontParser, CharstringNumbers) {
    Font font;
    Type1FontParser parser(font);
    struct Case {
        std::vector<std::uint8_t> number;
        int value;
    };
    const Case cases[] = {
        {{32}, -107},
        {{246}, 107},
        {{247, 0}, 108},
        {{250, 255}, 1131},
        {{251, 0}, -108},
        {{254, 255}, -1131},
        {{255, 0, 0, 3, 232}, 1000},
        {{255, 255, 255, 255, 254}, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string code(4, '\0');       // the lenIV leading bytes
        code += static_cast<char>(139);  // side bearing 0
        code.append(c.number.begin(), c.number.end());
        code += static_cast<char>(13);  // hsbw
        GlyphRecord record;
        parser.runCharstring(code, record);
        EXPECT_EQ(c.value, record.advance);
    }
}

TEST(Type1FontParser, BadFilesFailWithMessages) {
    struct Case {
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"garbage", "Invalid Type 1 font (2)."},
        {"% no marker\n", "Invalid Type 1 font (3)."},
        {"%!PS-AdobeFont-1.0\n/FontName /X def\n", "Unable to locate font outline data."},
        {"%!PS-AdobeFont-1.0\ncurrentfile eexec\n", "Unable to locate font outline data."},
        {std::string("\x80\x05\x00\x00\x00\x00", 6), "Invalid Type 1 font (2)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto font = Font::fromBytes(false, kFontType1, "",
                                    reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                    c.bytes.size(), nullptr);
        EXPECT_EQ(1, font->status);
        EXPECT_STREQ(c.error, font->statusText());
    }
}

}  // namespace

namespace {

TEST(Type1FontParser, ShortFontFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/share/fonts/NimbusSans-Regular.t1", "NimbuSanReg"},
        {"C:\\Fonts\\TimesNewRoman.pfb", "TimesNewRom"},
        {"disk:fonts:courier.pfa", "couri"},
        {"ab", "ab"},
        {"", ""},
    };
    for (auto [path, name] : cases) EXPECT_EQ(name, shortFontFileName(path)) << path;
}

}  // namespace
