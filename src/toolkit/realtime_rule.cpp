/*
 * Combines the RealtimeSliders switch with the Shift state, which is read again on each call.
 */
#include "toolkit/realtime_rule.h"

#include "core/ui_switches.h"
#include "toolkit/key_state.h"

bool dragStepNotifies() {
    return realtimeSlidersOn() ? !isShiftDown() : isShiftDown();
}

bool realtimeStepsHeldBack() {
    return realtimeSlidersOn() && isShiftDown();
}
