// What the software renderer asks of material stacks while it bins and
// rasterises: transparency and the line styles. Kept in one place so that
// the material classes' own answers plug in here.
#pragma once

#include "render/software/render_tile.h"

class MaterialStack;

// True when an enabled layer blends below full amount or its material is
// transparent; false for no stack.
bool stackHasTransparency(const MaterialStack* stack);
// The line drawing of a stack that uses a WIREFRAME or HIDDENLINE material:
// the first such material's line width (1 when unknown) x s x 0.5 as the
// half width.
TileLineStyle lineStyleOf(const MaterialStack& stack, int samples);
