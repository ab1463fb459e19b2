// Fuzz target: any bytes as the header of an Illustrator file with a thumbnail.
#include <cstdint>

#include "core/illustrator_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readIllustratorThumbnail(data, size);
    return 0;
}
