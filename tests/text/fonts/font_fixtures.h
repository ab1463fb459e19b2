// The font files of the font tests: fixtures written by make_font_fixtures.py and fonts of the
// system's font packages (fonts-dejavu-core, fonts-urw-base35).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "text/fonts/font.h"

inline std::string fixturePath(const std::string& name) {
    return std::string(SOLIDARIUM_FONT_FIXTURES) + "/" + name;
}

inline const char* const kDejaVuSans = SOLIDARIUM_SYSTEM_FONTS "/truetype/dejavu/DejaVuSans.ttf";

inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A font loaded with its glyph records kept (parse only), failing the test when it failed.
inline std::unique_ptr<quorvane::Font> parsedFont(FontType type, const std::string& path,
                                                  const char* name = "") {
    auto font = std::make_unique<quorvane::Font>(true, type, name, path.c_str(), nullptr);
    EXPECT_EQ(0, font->status) << path << ": " << font->statusText();
    return font;
}

inline const GlyphRecord& recordOf(quorvane::Font& font, int code) {
    GlyphRecord* r = font.findGlyphRecord(code);
    if (!r) {
        ADD_FAILURE() << "no glyph record for code " << code;
        static GlyphRecord none;
        return none;
    }
    return *r;
}

// Contours as lists of points, for comparisons with readable failures.
inline std::vector<std::vector<GlyphPoint>> contoursOf(const GlyphRecord& r) {
    std::vector<std::vector<GlyphPoint>> out;
    for (const GlyphContour& c : r.contours) out.emplace_back(c.begin(), c.end());
    return out;
}
