// Scaling a picture into another's size by area averaging.
#pragma once

class ImageBuffer;

// Overwrites every pixel of target with the area-weighted sum of the source
// pixels that cover it: each source pixel spreads its colour over the
// target pixels its footprint touches, weighted by the covered fraction.
// Sets the target's transparency when a result's alpha is below 1. 0.
int resampleImageInto(const ImageBuffer& source, ImageBuffer& target);
