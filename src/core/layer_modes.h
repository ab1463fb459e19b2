// How a layer effect finds its target in a picture (MaskMode), treats the
// target's edges (EdgeMode) and wipes in and out over time (WipeMode). All
// three are stored by name.
#pragma once

enum class MaskMode : int {
    None = 1,
    Alpha = 2,
    Brightness = 3,
    BrightnessAlpha = 4,
    Circle = 5,
    CircleAlpha = 6,
    Square = 7,
    SquareAlpha = 8,
};

enum class EdgeMode : int {
    None = 1,
    Invert = 2,
    EdgesOnly = 3,
    InnerGlow = 4,
    OuterGlow = 5,
};

// The stored name; "Alpha" for a value outside the list.
const char* maskModeName(MaskMode mode);
// The mode of that exact name; Alpha for any other text.
MaskMode maskModeFromName(const char* text);
// The stored name; "None" for a value outside the list.
const char* edgeModeName(EdgeMode mode);
// The mode of that exact name; None for any other text.
EdgeMode edgeModeFromName(const char* text);

enum class WipeMode : int {
    None = 1,
    WipeOn = 2,
    WipeOff = 3,
    WipeOnOff = 4,
    WipeOffOn = 5,
};

// The stored name; "None" for a value outside the list.
const char* wipeModeName(WipeMode mode);
// The mode of that exact name; None for any other text.
WipeMode wipeModeFromName(const char* text);
