#include "render/float_accum_buffer.h"

#include <algorithm>

FloatAccumBuffer::FloatAccumBuffer(int width, int height, float* source)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      sums_(static_cast<size_t>(width_) * height_ * 4, 0.0f),
      source_(source),
      rowStride_(width_ * 4) {}

float* FloatAccumBuffer::row(int i) {
    return source_ + static_cast<size_t>(i) * rowStride_;
}

void FloatAccumBuffer::accumulate(float* source, int rowMode) {
    if (source != nullptr) source_ = source;
    ++sampleCount_;
    if (source_ == nullptr || rowMode < 0 || rowMode > 2) return;
    const int first = rowMode == 2 ? 1 : 0;
    const int step = rowMode == 0 ? 1 : 2;
    for (int i = first; i < height_; i += step) {
        const float* in = row(i);
        float* sum = sums_.data() + static_cast<size_t>(i) * rowStride_;
        for (int k = 0; k < rowStride_; ++k) sum[k] += in[k];
    }
}

int FloatAccumBuffer::resolve(bool flip) {
    if (source_ == nullptr) return height_;
    const float factor = sampleCount_ > 0 ? 1.0f / static_cast<float>(sampleCount_) : 1.0f;
    for (int i = 0; i < height_; ++i) {
        const float* sum = sums_.data() + static_cast<size_t>(i) * rowStride_;
        float* out = row(flip ? height_ - 1 - i : i);
        for (int k = 0; k < rowStride_; ++k) out[k] = std::min(factor * sum[k], 1.0f);
    }
    return height_;
}
