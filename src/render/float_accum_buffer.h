// FloatAccumBuffer: sums of float RGBA images of one size, for motion-blur
// samples. It reads rows of a source image (width x 4 floats a row, row 0
// first) and writes the mean back into that source. Both steps run over
// rows on the thread team (as many threads as the tile renderer), each row
// on its own: every thread count gives the same sums bit for bit.
// The sums start as zeros without a pass of their own: the first sum over
// every row writes 0 + source, the same bits as an add to cleared sums.
#pragma once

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
    // Adds every row of the source to the sums and clears the source to
    // zero in the same pass: the next sample is drawn into a clear image
    // without a fill of its own. The count grows as with accumulate.
    void accumulateAndClear();
    // Writes the mean of the sums into the source (the raw sums when nothing
    // was summed), each channel at most 1 but never raised; with flip the
    // last row of the sums goes to the source's first. Returns the height.
    virtual int resolve(bool flip);

    int width() const { return width_; }
    int height() const { return height_; }
    int sampleCount() const { return sampleCount_; }

private:
    // Adds every step-th row from first, clearing the source rows with
    // clearSource.
    void sumRows(int first, int step, bool clearSource);
    // Clears the sums when nothing has been written to them yet.
    void startSums();

    int width_;
    int height_;
    // Left as the allocator gives them (a kept block is not cleared): the
    // first sum writes every row, or startSums clears them.
    ZeroedArray<float> sums_;
    bool sumsStarted_ = false;
    float* source_;
    int rowStride_;
    int sampleCount_ = 0;
};
