#include "toolkit/realtime_rule.h"

#include "document/vivid_prefs.h"
#include "toolkit/key_state.h"

bool dragStepNotifies() {
    return realtimeSlidersOn() ? !isShiftDown() : isShiftDown();
}

bool realtimeStepsHeldBack() {
    return realtimeSlidersOn() && isShiftDown();
}
