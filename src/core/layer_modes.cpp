/*
 * Converts the three layer-effect enums to and from their stored names. Each enum starts at 1, so
 * a value's name sits at index value - 1 of its table, and a found name's index plus 1 is its
 * value. Unknown values, and names that are null or match nothing, fall back to a default: Alpha
 * for masks, None for edges and wipes.
 */
#include "core/layer_modes.h"

#include <cstring>

namespace {

const char* const kMaskNames[] = {"None",   "Alpha",       "Brightness", "BrightnessAlpha",
                                  "Circle", "CircleAlpha", "Square",     "SquareAlpha"};
const char* const kEdgeNames[] = {"None", "Invert", "EdgesOnly", "InnerGlow", "OuterGlow"};
const char* const kWipeNames[] = {"None", "WipeOn", "WipeOff", "WipeOnOff", "WipeOffOn"};

// The match is exact and case-sensitive: "alpha" is not found and gives -1.
int indexOf(const char* const* names, int count, const char* text) {
    if (text == nullptr) return -1;
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], text) == 0) return i;
    return -1;
}

}  // namespace

const char* maskModeName(MaskMode mode) {
    int i = static_cast<int>(mode) - 1;
    return i >= 0 && i < 8 ? kMaskNames[i] : "Alpha";
}

MaskMode maskModeFromName(const char* text) {
    int i = indexOf(kMaskNames, 8, text);
    return i < 0 ? MaskMode::Alpha : static_cast<MaskMode>(i + 1);
}

const char* edgeModeName(EdgeMode mode) {
    int i = static_cast<int>(mode) - 1;
    return i >= 0 && i < 5 ? kEdgeNames[i] : "None";
}

EdgeMode edgeModeFromName(const char* text) {
    int i = indexOf(kEdgeNames, 5, text);
    return i < 0 ? EdgeMode::None : static_cast<EdgeMode>(i + 1);
}

const char* wipeModeName(WipeMode mode) {
    int i = static_cast<int>(mode) - 1;
    return i >= 0 && i < 5 ? kWipeNames[i] : "None";
}

WipeMode wipeModeFromName(const char* text) {
    int i = indexOf(kWipeNames, 5, text);
    return i < 0 ? WipeMode::None : static_cast<WipeMode>(i + 1);
}
