// Fuzz target: any bytes as a bare CFF table, every glyph's charstring run.
#include <cstdint>

#include "text/fonts/cff_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CffInterpreter cff("");
    if (!cff.parseFont(ByteReader(data, size))) return 0;
    // Enough glyphs to reach every structure without letting one input run for long.
    for (int g = 0; g < cff.glyphCount() && g < 256; ++g) {
        GlyphRecord record;
        cff.runGlyph(g, record);
    }
    return 0;
}
