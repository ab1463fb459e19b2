// Fuzz target: any bytes as a TrueType, OpenType or collection file, outlines and profiles.
#include <cstdint>

#include "text/fonts/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (FontType type : {kFontTrueType, kFontOpenTypeCff})
        quorvane::Font::fromBytes(false, type, "Fixture Sans", data, size, nullptr);
    return 0;
}
