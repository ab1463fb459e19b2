// Decoding glyph outlines: a TrueType and a CFF OpenType font (and a Type 1 font) are read into
// memory once, then parsed again and again for the 256 codes 0 to 255. Prints microseconds per
// glyph for the outlines alone (glyph records in font units) and with the em-square profiles.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "text/fonts/font.h"

namespace {

struct Figure {
    double microsPerGlyph;
    int glyphs;
};

// The best of several timed rounds, each parsing the font enough times to take a few
// milliseconds.
Figure measure(const std::vector<std::uint8_t>& bytes, FontType type, bool parseOnly) {
    int glyphs = 0;
    {
        auto font = quorvane::Font::fromBytes(true, type, "", bytes.data(), bytes.size(), nullptr);
        glyphs = font->glyphRecords.count;
        if (font->status != 0) std::printf("  load failed: %s\n", font->statusText());
    }
    const int repeats = parseOnly ? 200 : 20;
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i) {
            auto font =
                quorvane::Font::fromBytes(parseOnly, type, "", bytes.data(), bytes.size(), nullptr);
            if (font->status != 0) return {0, 0};
        }
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / repeats);
    }
    return {best / std::max(glyphs, 1), glyphs};
}

}  // namespace

int main(int argc, char** argv) {
    const char* files[][2] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "1"},
        {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", "2"},
        {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "0"},
    };
    std::printf("%-62s %7s %14s %14s\n", "font", "glyphs", "outlines us/g", "profiles us/g");
    for (auto& f : files) {
        // An argument picks the fonts whose path holds it.
        if (argc > 1 && !std::strstr(f[0], argv[1])) continue;
        std::vector<std::uint8_t> bytes;
        if (!readFileBytes(f[0], bytes)) {
            std::printf("%-62s missing\n", f[0]);
            continue;
        }
        FontType type = static_cast<FontType>(f[1][0] - '0');
        Figure outlines = measure(bytes, type, true);
        Figure profiles = measure(bytes, type, false);
        std::printf("%-62s %7d %14.3f %14.3f\n", f[0], outlines.glyphs, outlines.microsPerGlyph,
                    profiles.microsPerGlyph);
    }
    return 0;
}
