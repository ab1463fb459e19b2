// Gaussian blur and depth-of-field blur of finished frames. Both read and
// write through ImageBuffer accessors, and treat fully transparent pixels
// specially so that the background does not darken the edges of objects.
#pragma once

#include <memory>
#include <vector>

#include "core/box.h"
#include "render/image/image_buffer.h"

// Fills the n x n kernel of radius: cell (i, j) weighs 2^(-2 (u^2 + v^2))
// with u = i / radius - 1 and v = j / radius - 1 (0 for n = 1), normalised
// to sum 1.
void buildGaussianKernel(float radius, int n, float* kernel);

// One blurred pixel of source written into target at (x, y): samples of
// alpha 0 count towards the alpha only, so the colour is the average of the
// others. Returns the target setter's result.
int blurPixel(const float* kernel, int n, int x, int y, const ImageBuffer& source,
              ImageBuffer& target);

// The weights of a disc of radius pixels: (2 radius + 1)^2 cells, each the
// share of its nine sub-samples inside the disc over the disc's area.
void buildDiscKernel(int radius, std::vector<double>& weights);

// A new float image of image spread over discs whose radius is the blur
// amount (red of blurAmount, 0..1) times maxRadius. Without an amount image
// the amount falls off from the middle row to the top and bottom edges.
std::unique_ptr<ImageBuffer> depthOfFieldBlur(const ImageBuffer& image,
                                              const ImageBuffer* blurAmount, int maxRadius);
