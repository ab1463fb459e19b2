/*
 * Checks AIParser's static helpers on their own: string escape decoding against expected text, and
 * the colour helpers against RGB channels with alpha exactly 1.
 */
#include "formats/ai_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(AIParserText, StringEscapesDecode) {
    // The cases show decodeString reading \101 as a three-digit octal escape for 'A', turning both
    // escaped and bare double quotes into single quotes, and keeping a trailing lone backslash.
    struct Case {
        const char* text;
        std::string decoded;
    } cases[] = {
        {"a\\101\\\"b", "aA'b"},
        {"say \"hi\"", "say 'hi'"},
        {"\\(x\\)\\\\", "(x)\\"},
        {"\\12", "12"},    // too few digits: the backslash only escapes the 1
        {"\\089", "089"},  // not octal
        {"end\\", "end\\"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.decoded, AIParser::decodeString(c.text, std::strlen(c.text)));
    }
}

TEST(AIParserText, ColourOperandsGiveRgba) {
    auto expect = [](const AIColor& color, float r, float g, float b) {
        EXPECT_FALSE(color.absent);
        EXPECT_NEAR(r, color.rgba[0], 1e-6);
        EXPECT_NEAR(g, color.rgba[1], 1e-6);
        EXPECT_NEAR(b, color.rgba[2], 1e-6);
        EXPECT_EQ(1.0f, color.rgba[3]);
    };
    // The expected channels fit 1 - min(1, c + k): 0.2 + 0.1 gives 0.7, and 0.9 + 0.5 clamps to 1,
    // which gives 0.
    expect(AIParser::cmykToRgb(0.2f, 0.3f, 0.4f, 0.1f), 0.7f, 0.6f, 0.5f);
    expect(AIParser::cmykToRgb(0.9f, 0.0f, 0.5f, 0.5f), 0.0f, 0.5f, 0.0f);
    expect(AIParser::grayColor(0.25f), 0.25f, 0.25f, 0.25f);
    expect(AIParser::rgbColor(0.1f, 0.2f, 0.3f), 0.1f, 0.2f, 0.3f);
}

}  // namespace
