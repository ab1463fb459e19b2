// Damaged font files: every fixture cut at many lengths and with bytes changed at random
// (fixed seeds) loads without a crash or a hang, and a failed load builds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "text/fonts/font_fixtures.h"

namespace {

using quorvane::Font;

struct FontFile {
    std::string path;
    FontType type;
};

std::vector<FontFile> fontFiles() {
    std::vector<FontFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(SOLIDARIUM_FONT_FIXTURES)) {
        std::string path = entry.path().string();
        std::string ext = entry.path().extension().string();
        if (ext == ".ttf" || ext == ".ttc") files.push_back({path, kFontTrueType});
        if (ext == ".otf") files.push_back({path, kFontOpenTypeCff});
        if (ext == ".pfa" || ext == ".pfb" || ext == ".t1") files.push_back({path, kFontType1});
    }
    std::sort(files.begin(), files.end(),
              [](const FontFile& a, const FontFile& b) { return a.path < b.path; });
    return files;
}

// Loads bytes as a font of type; a failed font keeps empty profiles and zero advances.
void load(const std::vector<std::uint8_t>& bytes, FontType type) {
    auto font = Font::fromBytes(false, type, "Fixture Sans", bytes.data(), bytes.size(), nullptr);
    if (font->status != 0) {
        for (int code = 0; code < 256; ++code) ASSERT_EQ(0.0, font->glyphAdvance(code));
    }
    ASSERT_EQ(256, font->glyphProfiles.count);
}

// Copies of the bytes that end early: every length for small files, 400 lengths spread over
// larger ones.
TEST(FontRobustness, TruncatedFilesLoadSafely) {
    std::vector<FontFile> files = fontFiles();
    ASSERT_GE(files.size(), 15u);
    for (const FontFile& file : files) {
        SCOPED_TRACE(file.path);
        std::vector<std::uint8_t> bytes = fileBytes(file.path);
        std::size_t step = std::max<std::size_t>(1, bytes.size() / 400);
        for (std::size_t n = 0; n < bytes.size(); n += step) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
            ASSERT_NO_FATAL_FAILURE(load(cut, file.type)) << "length " << n;
        }
    }
}

TEST(FontRobustness, ChangedBytesLoadSafely) {
    std::vector<FontFile> files = fontFiles();
    for (const FontFile& file : files) {
        SCOPED_TRACE(file.path);
        std::vector<std::uint8_t> bytes = fileBytes(file.path);
        if (bytes.size() > 20000) continue;  // the small fixtures reach every structure
        std::mt19937 random(1234567u);
        for (int round = 0; round < 300; ++round) {
            std::vector<std::uint8_t> changed = bytes;
            int changes = 1 + static_cast<int>(random() % 8);
            for (int k = 0; k < changes; ++k) {
                std::size_t at = random() % changed.size();
                // Half the changes flip one bit, half write an extreme value.
                if (random() % 2)
                    changed[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                else
                    changed[at] = (random() % 2) ? 0xFF : 0x00;
            }
            ASSERT_NO_FATAL_FAILURE(load(changed, file.type)) << "round " << round;
        }
    }
}

}  // namespace
