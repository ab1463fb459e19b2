/*
 * Accumulates motion-blur samples. Each accumulate or accumulateAndClear call adds chosen rows of
 * the source into a float sum buffer and raises the sample count; resolve then scales the sums by
 * one over that count and writes them back into the source. startSums and the overwrite path of
 * sumRows together decide when the sums get zeroed, so a first full-frame sum needs no separate
 * clearing pass.
 */
#include "render/float_accum_buffer.h"

#include <algorithm>

#include "core/thread_team.h"

namespace {

// Runs body(row) over every step-th row from first, a band of rows per
// thread-team chunk.
template <class Body>
void forRows(int first, int step, int height, Body&& body) {
    // This is the ceiling of the remaining rows over step: height 5, first 1, step 2 gives (5 - 1
    // + 1) / 2 = 2 rows, 1 and 3.
    const int rows = first < height ? (height - first + step - 1) / step : 0;
    if (rows <= 0) return;
    const int chunk = thread_team::chunkFor(rows, thread_team::threadCount());
    thread_team::forEachRange(rows, chunk, [&](int begin, int end, int) {
        for (int r = begin; r < end; ++r) body(first + r * step);
    });
}

}  // namespace

FloatAccumBuffer::FloatAccumBuffer(int width, int height, float* source)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      source_(source),
      rowStride_(width_ * 4) {
    sums_.resetForOverwrite(static_cast<size_t>(width_) * height_ * 4);
}

float* FloatAccumBuffer::row(int i) {
    return source_ + static_cast<size_t>(i) * rowStride_;
}

void FloatAccumBuffer::startSums() {
    if (sumsStarted_) return;
    sumsStarted_ = true;
    const int stride = rowStride_;
    forRows(0, 1, height_, [&](int i) {
        std::fill_n(sums_.data() + static_cast<size_t>(i) * stride, stride, 0.0f);
    });
}

void FloatAccumBuffer::sumRows(int first, int step, bool clearSource) {
    // A first sum over every row writes 0 + source; any other first sum
    // finds cleared sums.
    const bool overwrite = !sumsStarted_ && first == 0 && step == 1;
    if (overwrite)
        sumsStarted_ = true;
    else
        startSums();
    const int stride = rowStride_;
    forRows(first, step, height_, [&](int i) {
        float* __restrict in = row(i);
        float* __restrict sum = sums_.data() + static_cast<size_t>(i) * stride;
        if (overwrite) {
#pragma omp simd
            for (int k = 0; k < stride; ++k) sum[k] = 0.0f + in[k];
        } else {
#pragma omp simd
            for (int k = 0; k < stride; ++k) sum[k] += in[k];
        }
        if (clearSource) std::fill_n(in, stride, 0.0f);
    });
}

void FloatAccumBuffer::accumulate(float* source, int rowMode) {
    if (source != nullptr) source_ = source;
    ++sampleCount_;
    if (source_ == nullptr || rowMode < 0 || rowMode > 2) return;
    // Mode 0 sums from row 0 with step 1, mode 1 from row 0 with step 2, and mode 2 from row 1
    // with step 2.
    sumRows(rowMode == 2 ? 1 : 0, rowMode == 0 ? 1 : 2, false);
}

void FloatAccumBuffer::accumulateAndClear() {
    ++sampleCount_;
    if (source_ != nullptr) sumRows(0, 1, true);
}

int FloatAccumBuffer::resolve(bool flip) {
    if (source_ == nullptr) return height_;
    // When nothing has been summed yet, startSums zeroes the sums here, so the source receives
    // zeros rather than uninitialised values.
    startSums();
    const float factor = sampleCount_ > 0 ? 1.0f / static_cast<float>(sampleCount_) : 1.0f;
    const int stride = rowStride_;
    forRows(0, 1, height_, [&](int i) {
        const float* __restrict sum = sums_.data() + static_cast<size_t>(i) * stride;
        // With flip, sum row 0 goes to source row height - 1.
        float* __restrict out = row(flip ? height_ - 1 - i : i);
#pragma omp simd
        for (int k = 0; k < stride; ++k) out[k] = std::min(factor * sum[k], 1.0f);
    });
    return height_;
}
