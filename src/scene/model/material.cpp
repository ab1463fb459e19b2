/*
 * Converts tiling style codes to and from their file words through one table, indexed by code
 * minus kTilingNone.
 */
#include "scene/model/material.h"

#include <cstring>

namespace {

const char* const kTilingNames[] = {"None", "Repeat", "Mirror", "NoneClip"};

}  // namespace

const char* tilingStyleName(int style) {
    // Codes outside None..NoneClip fall back to "Repeat", matching tilingStyleFromName's default.
    if (style < kTilingNone || style > kTilingNoneClip) return "Repeat";
    return kTilingNames[style - kTilingNone];
}

int tilingStyleFromName(const char* text) {
    if (text == nullptr) return kTilingRepeat;
    for (int style = kTilingNone; style <= kTilingNoneClip; ++style)
        if (std::strcmp(text, kTilingNames[style - kTilingNone]) == 0) return style;
    return kTilingRepeat;
}
