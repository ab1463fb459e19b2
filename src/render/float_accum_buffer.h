// FloatAccumBuffer: sums of float RGBA images of one size, for motion-blur
// samples. It reads rows of a source image (width x 4 floats a row, row 0
// first) and writes the mean back into that source. Both steps run over
// rows on the thread team (as many threads as the tile renderer), each row
// on its own: every thread count gives the same sums bit for bit.
#pragma once

#include <vector>

#include "render/zeroed_pages.h"

class FloatAccumBuffer {
public:
    FloatAccumBuffer(int width, int height, float* source);
    virtual ~FloatAccumBuffer() = default;
    FloatAccumBuffer(const FloatAccumBuffer&) = delete;
    FloatAccumBuffer& operator=(const FloatAccumBuffer&) = delete;

    // Row i of the source.
    virtual float* row(int i);
    virtual void resetCount() { sampleCount_ = 0; }
    // Adds the source's rows to the sums (a non-null source replaces the
    // stored one): mode 0 every row, 1 the even rows (0, 2, ...), 2 the odd
    // rows; any other mode adds nothing. The count grows in every case.
    virtual void accumulate(float* source, int rowMode);
    // Writes the mean of the sums into the source (the raw sums when nothing
    // was summed), each channel at most 1 but never raised; with flip the
    // last row of the sums goes to the source's first. Returns the height.
    virtual int resolve(bool flip);

    int width() const { return width_; }
    int height() const { return height_; }
    int sampleCount() const { return sampleCount_; }

private:
    int width_;
    int height_;
    // Zeroed pages: a kept block of a frame's size is cleared by the team,
    // not written once more here.
    std::vector<float, ZeroedPagesAllocator<float>> sums_;
    float* source_;
    int rowStride_;
    int sampleCount_ = 0;
};
