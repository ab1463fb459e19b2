// Fuzz target: any bytes as a Type 1 font (PFA, PFB or a plain program), outlines and profiles.
#include <cstdint>

#include "text/fonts/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::Font::fromBytes(false, kFontType1, "", data, size, nullptr);
    return 0;
}
