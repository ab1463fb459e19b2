/*
 * Splits a float image into two interlaced fields. The constructor copies one field's rows (every
 * other row, starting at first_) into a packed buffer, optionally clearing the whole image in the
 * same pass, and restore copies them back into the same rows once the other field has been drawn.
 * Both steps hand bands of rows to the thread team, and each row is handled on its own.
 */
#include "render/field_rows.h"

#include <cstring>

#include "core/thread_team.h"
#include "render/image/image_buffer.h"

namespace {

// The float pixels of an in-memory float image, else null.
float* floatPixels(ImageBuffer& image) {
    PixelStore* store = image.pixels();
    // A non-float type, a missing store or a store with tiles all give null, and callers then keep
    // no rows.
    if (image.pixelType() != PixelType::Float || store == nullptr || store->tiles() != nullptr)
        return nullptr;
    return store->floatData();
}

// copy(k, imageRow) for the k-th kept row, a band of rows per thread-team
// chunk.
template <class Copy>
void forKeptRows(int count, int first, Copy&& copy) {
    const int chunk = thread_team::chunkFor(count, thread_team::threadCount());
    thread_team::forEachRange(count, chunk, [&](int begin, int end, int) {
        // Kept row k lives at image row first + 2k: with odd rows, k = 0, 1, 2 map to rows 1, 3,
        // 5.
        for (int k = begin; k < end; ++k) copy(k, first + 2 * k);
    });
}

}  // namespace

FieldRows::FieldRows(ImageBuffer& image, bool oddRows, bool clearImage) : first_(oddRows ? 1 : 0) {
    float* pixels = floatPixels(image);
    if (pixels != nullptr) {
        width_ = image.width();
        height_ = image.height();
    }
    // This counts the rows first, first + 2, and so on below the height. A height of 5 keeps 3
    // even rows (0, 2, 4) or 2 odd ones (1, 3).
    const int count = (height_ - first_ + 1) / 2;
    if (pixels == nullptr || count <= 0 || width_ <= 0) {
        if (clearImage) image.fill(ColorRGBA(0, 0, 0, 0));
        return;
    }
    const size_t rowFloats = static_cast<size_t>(width_) * 4;
    rows_.resetForOverwrite(static_cast<size_t>(count) * rowFloats);
    float* kept = rows_.data();
    if (!clearImage) {
        forKeptRows(count, first_, [&](int k, int y) {
            std::memcpy(kept + k * rowFloats, pixels + y * rowFloats, rowFloats * sizeof(float));
        });
        return;
    }
    // Every row is cleared, a kept one right after its copy, while it is
    // still in the cache.
    thread_team::forEachRange(height_, thread_team::chunkFor(height_, thread_team::threadCount()),
                              [&](int begin, int end, int) {
                                  for (int y = begin; y < end; ++y) {
                                      float* row = pixels + y * rowFloats;
                                      // The packed index y / 2 matches the k of forKeptRows for
                                      // both fields: y = 3 with odd rows lands in slot 1, the same
                                      // slot restore reads for row 3.
                                      if (y % 2 == first_)
                                          std::memcpy(kept + (y / 2) * rowFloats, row,
                                                      rowFloats * sizeof(float));
                                      std::memset(row, 0, rowFloats * sizeof(float));
                                  }
                              });
    image.setHasTransparency(true);
}

void FieldRows::restore(ImageBuffer& image) {
    float* pixels = floatPixels(image);
    // The size check keeps packed rows from being written with a different stride or past the end
    // of a resized image.
    if (pixels == nullptr || rows_.size() == 0 || image.width() != width_ ||
        image.height() != height_)
        return;
    const size_t rowFloats = static_cast<size_t>(width_) * 4;
    const float* kept = rows_.data();
    forKeptRows((height_ - first_ + 1) / 2, first_, [&](int k, int y) {
        std::memcpy(pixels + y * rowFloats, kept + k * rowFloats, rowFloats * sizeof(float));
    });
}
