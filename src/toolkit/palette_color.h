// The toolkit's fixed palette of 20 GDI colours, shared by its hand-drawn
// controls: greys from white (0) to black (13) and four bluish tints
// (16-19).
#pragma once

#include <windows.h>

constexpr int kPaletteSize = 20;

// The colour of entry n (taken as a signed 8-bit number); black outside
// 0-19.
COLORREF paletteColor(int n);
