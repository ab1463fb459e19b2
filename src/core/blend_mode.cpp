/*
 * Maps BlendMode values to their stored names and back through one table, so both directions and
 * the stream operator agree; unknown values and names fall back to Normal.
 */
#include "core/blend_mode.h"

#include <cstring>
#include <ostream>

namespace {

struct BlendModeEntry {
    BlendMode mode;
    const char* name;
};

constexpr BlendModeEntry kBlendModes[] = {
    {BlendMode::Normal, "Normal"},
    {BlendMode::Screen, "Screen"},
    {BlendMode::Multiply, "Multiply"},
    {BlendMode::Overlay, "Overlay"},
    {BlendMode::Add, "Add"},
    {BlendMode::MagicGlue1, "MagicGlue1"},
    {BlendMode::MagicGlue2, "MagicGlue2"},
    {BlendMode::MagicGlue3, "MagicGlue3"},
};

const BlendModeEntry* findMode(BlendMode mode) {
    for (const BlendModeEntry& entry : kBlendModes) {
        if (entry.mode == mode) return &entry;
    }
    return nullptr;
}

}  // namespace

const char* blendModeName(BlendMode mode) {
    const BlendModeEntry* entry = findMode(mode);
    return entry ? entry->name : "Normal";
}

BlendMode blendModeFromName(const char* text) {
    if (!text) return BlendMode::Normal;
    for (const BlendModeEntry& entry : kBlendModes) {
        if (std::strcmp(entry.name, text) == 0) return entry.mode;
    }
    return BlendMode::Normal;
}

std::ostream& operator<<(std::ostream& out, BlendMode mode) {
    if (findMode(mode)) return out << blendModeName(mode);
    // Unlike blendModeName, this shows an unknown value by its number, for example BlendMode(9),
    // so a bad value stays visible in output.
    return out << "BlendMode(" << static_cast<int>(mode) << ')';
}
