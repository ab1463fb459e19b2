// The target area of a gradient or glint layer: a mask made from a picture's
// own alpha or brightness, or from a circle or square, one coverage value per
// pixel in the alpha of a mask image.
#pragma once

#include "core/box.h"
#include "core/color.h"
#include "core/layer_modes.h"

class ImageBuffer;

struct MaskTarget {
    MaskMode maskMode = MaskMode::Alpha;
    EdgeMode edgeMode = EdgeMode::None;
    // Half size of the circle or square, in pixels.
    double halfWidth = 0.0;
    double halfHeight = 0.0;
    // Horizontal shear of the shape per row.
    double shear = 0.0;
    // Centre of the shape in pixels; centerY counts source rows.
    double centerX = 0.0;
    double centerY = 0.0;
    // Edge width of EdgesOnly.
    double thickness = 1.0;
    // Blur radius of the finished mask; brightness masks set a 0 to 1.
    double feather = 0.0;
    // Brightness window of the brightness masks.
    double brightCutoff = 1.0;
    double darkCutoff = 0.0;
    bool separateMask = false;
};

// Asked before each source row with (rows done, rows, status word); true stops
// the work, which then answers the status word.
using LayerMaskProgress = bool (*)(int done, int total, int* status);

// Fills mask (width x height) with the target coverage of every source pixel:
// source row k goes to mask row height - 1 - k, as (0, 0, 0, coverage).
// source holds width colours a row, each row followed by rowSkip more.
// maskBounds grows by every pixel of coverage above 0 and sourceBounds by
// every source pixel of alpha above 0, both in mask rows. With a coloured
// image, covered pixels are also written there with alpha = coverage and the
// colour given (colourKind 1), the source colour (2) or black. Answers 0, or
// the status word when the progress callback stopped the work.
// Then the edge effect (edges only, inner or outer glow of the coloured image
// or else of the mask) and the feather blur, limited to maskBounds, which
// grows to cover them; quick takes one box pass for each blur.
int buildLayerMask(ImageBuffer& mask, MaskTarget target, const ColorRGBA* source, int rowSkip,
                   int width, int height, double pixelAspect, bool quick, Box2D& maskBounds,
                   Box2D& sourceBounds, LayerMaskProgress progress, ImageBuffer* coloured,
                   int colourKind, const ColorRGBA& colour);
