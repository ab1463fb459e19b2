// FieldRows: one field's rows of a float image (every other row), kept
// aside while the other field renders into the same image and written back
// afterwards. Interlaced renders merge their two fields this way with half
// a frame copied out and back, not a copy of the whole frame.
#pragma once

#include "render/zeroed_pages.h"

class ImageBuffer;

class FieldRows {
public:
    // The odd rows (1, 3, 5 ...) of image with oddRows, else the even rows
    // (0, 2, 4 ...). An image without float pixels in memory keeps none.
    // With clearImage the image is then transparent black, as
    // ImageBuffer::fill leaves it, cleared row by row in the same pass as
    // the copy: the next field draws into it.
    FieldRows(ImageBuffer& image, bool oddRows, bool clearImage = false);
    FieldRows(const FieldRows&) = delete;
    FieldRows& operator=(const FieldRows&) = delete;

    // Writes the kept rows back into the same rows of image, which must
    // have the size the rows came from (else nothing is written).
    void restore(ImageBuffer& image);

private:
    ZeroedArray<float> rows_;
    int width_ = 0;
    int height_ = 0;
    int first_ = 0;
};
