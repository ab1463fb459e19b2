/*
 * Defines the UI-state factory of panels that keep no state.
 */
#include "toolkit/ui_state.h"

qvUIState* zeroValue() {
    return nullptr;
}
