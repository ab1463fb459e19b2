/*
 * Keeps the installed media cache and the current media time in process-wide atomics. The cache
 * pointer is stored with release ordering and loaded with acquire; the time uses relaxed ordering
 * both ways.
 */
#include "materials/media_cache.h"

#include <atomic>

namespace {

std::atomic<MediaCache*> gCache{nullptr};
std::atomic<double> gCurrentTime{0.0};

}  // namespace

MediaCache* mediaCache() {
    return gCache.load(std::memory_order_acquire);
}

void installMediaCache(MediaCache* cache) {
    gCache.store(cache, std::memory_order_release);
}

double mediaCurrentTime() {
    return gCurrentTime.load(std::memory_order_relaxed);
}

void setMediaCurrentTime(double seconds) {
    gCurrentTime.store(seconds, std::memory_order_relaxed);
}
