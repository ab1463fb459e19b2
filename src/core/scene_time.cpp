/*
 * Keeps the scene time in one atomic double; the relaxed loads and stores order no other memory.
 */
#include "core/scene_time.h"

#include <atomic>

namespace {
std::atomic<double> currentSeconds{0.0};
}  // namespace

double sceneTimeSeconds() {
    return currentSeconds.load(std::memory_order_relaxed);
}

void setSceneTimeSeconds(double seconds) {
    currentSeconds.store(seconds, std::memory_order_relaxed);
}
