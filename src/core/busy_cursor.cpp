#include "core/busy_cursor.h"

#include "core/ui_hooks.h"

BusyCursor::BusyCursor(bool show, bool alternate, int spare)
    : alternate_(alternate), spare_(spare), frame_(firstFrame()) {
    if (show) {
        setCursorResource(frame_);
        started_ = true;
    }
}

int BusyCursor::firstFrame() const {
    return alternate_ ? kAlternateBusyCursorFirstFrame : kBusyCursorFirstFrame;
}

int BusyCursor::lastFrame() const {
    return alternate_ ? kAlternateBusyCursorLastFrame : kBusyCursorLastFrame;
}

void BusyCursor::step(int direction) {
    if (!started_) {
        // One past the last frame, which wraps to the first below.
        started_ = true;
        frame_ = lastFrame() + 1;
    }
    if (frame_ > lastFrame()) frame_ = firstFrame();
    if (frame_ < firstFrame()) frame_ = lastFrame();
    setCursorResource(frame_);
    frame_ += direction >= 0 ? 1 : -1;
}

void restoreArrowCursor() {
    uiHooks().setCursor(kArrowCursor);
}

// The Win32 world defines its own setCursorResource, which sets the cursor
// directly; where it is linked in, it replaces this one.
__attribute__((weak)) void setCursorResource(int id) {
    uiHooks().setCursor(id);
}
