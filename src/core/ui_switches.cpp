/*
 * Each switch is an atomic, so setters and readers on different threads need no lock; sliders and
 * tool tips start on, and the editor position starts at 0.
 */
#include "core/ui_switches.h"

#include <atomic>

namespace {
std::atomic<bool> gRealtimeSliders{true};
std::atomic<bool> gToolTips{true};
std::atomic<int> gGradientEditorPosition{0};
}  // namespace

void setRealtimeSliders(bool on) {
    gRealtimeSliders = on;
}
bool realtimeSlidersOn() {
    return gRealtimeSliders;
}
void setToolTipsShown(bool on) {
    gToolTips = on;
}
bool toolTipsShown() {
    return gToolTips;
}
void setGradientEditorPosition(int position) {
    gGradientEditorPosition = position;
}
int gradientEditorPosition() {
    return gGradientEditorPosition;
}
