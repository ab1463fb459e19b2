// The ways a layer colour is composited onto the colour beneath it.
//
// Materials and shader layers store the mode by its name, never by number.
#pragma once

#include <iosfwd>

enum class BlendMode : int {
    Normal = 1,
    Screen = 2,
    Multiply = 3,
    Overlay = 4,
    Add = 5,
    MagicGlue1 = 6,
    MagicGlue2 = 7,
    MagicGlue3 = 8,
};

// The stored name of a mode; "Normal" for a value outside 1-8.
const char* blendModeName(BlendMode mode);

// The mode whose name matches text exactly (case counts); Normal for any other
// text, including null, so that a damaged or newer file still loads.
BlendMode blendModeFromName(const char* text);

std::ostream& operator<<(std::ostream& out, BlendMode mode);
