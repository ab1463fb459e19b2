/*
 * Lets a control be dragged onto other windows. A press records its point and publishes the
 * control's drag data in currentDragData. Once the mouse has moved with the button down, each move
 * finds the deepest window under the mouse, sends it dragEnter, dragOver and dragLeave, and draws
 * a focus rectangle as feedback. A release far enough from the press over an accepting window
 * calls its drop; any other release is an ordinary click. When wantsIdleMouseMoves is set, step
 * notifications are also sent as the mouse passes whole control heights.
 */
#include "toolkit/drag_control.h"

#include <cmath>
#include <cstdlib>

#include "toolkit/device.h"

// Shared by all drag controls; set at each press and cleared on every release path, after drop has
// had a chance to read it.
void* currentDragData = nullptr;

namespace {

// A release this far from the press in either axis can be a drop.
constexpr int kDropDistance = 5;

}  // namespace

qvDragCtl::qvDragCtl(const qvRect& rect, qvWindow* parentWindow, const char* text, int id,
                     int enabled)
    : qvControl(rect, parentWindow, text, id), dragEnabled(enabled) {}

bool qvDragCtl::onMouseDown(qvEvent& event) {
    altAtPress = event.altDown != 0;
    currentDragData = getDragData();
    pressX = event.position.x;
    pressY = event.position.y;
    moved = false;
    lastStep = 0;
    // A double click leaves the click of its own release suppressed; the
    // next press starts afresh, so the click after it is sent again.
    suppressClickNotify = false;
    return qvControl::onMouseDown(event);
}

bool qvDragCtl::onMouseMove(qvEvent& event) {
    qvRect client;
    getClientRect(client);
    if (!moved && (event.position.x != pressX || event.position.y != pressY)) moved = true;

    if (isButtonDown() && wantsIdleMouseMoves && client.getHeight() > 0) {
        double q = static_cast<double>(event.position.y) / client.getHeight();
        // The quotient is rounded down for negatives: with height 20, y = 45 gives step 2 and y =
        // -5 gives -1.
        int step = q >= 0 ? static_cast<int>(q) : static_cast<int>(q - 1);
        if (step != lastStep) {
            lastStep = step;
            // Only changes notify, and a return to step 0 is recorded without a notification.
            if (step != 0) notify(step, kEventOther);
        }
    }

    if (moved && isButtonDown() && dragEnabled != 0 && (canDrag() || currentDragData)) {
        qvRect r;
        getRectInTopWindow(r);
        // The feedback is toggled by redrawing, so the old rectangle is removed before the
        // position changes.
        if (dragging && feedbackShown) {
            drawDragFeedback();
            feedbackShown = false;
        }
        qvWindow* top = getTopWindow();
        // The mouse point is moved into the top window's coordinates before the search.
        qvWindow* target = deepestChildAt(top, event.position.x + r.left, event.position.y + r.top);
        if (!target) target = top;
        qvPoint mapped = event.position;
        mapPointTo(mapped, target);
        if (target != currentTarget) {
            // Leave is sent only to a target that accepted the enter; the new target's dragEnter
            // decides acceptance.
            if (targetAccepts && currentTarget) currentTarget->dragLeave(this, mapped);
            currentTarget = target;
            targetAccepts = target->dragEnter(this, mapped);
        }
        bool show = true;
        // dragOver may clear show to hide the feedback.
        if (targetAccepts) target->dragOver(this, mapped, show);
        lastDragPosition = event.position;
        dragging = true;
        if (show) {
            feedbackShown = true;
            drawDragFeedback();
        }
        // While dragging, the base move handler is skipped.
        return true;
    }
    return qvControl::onMouseMove(event);
}

void qvDragCtl::endDrag() {
    currentTarget = nullptr;
    dragging = false;
    targetAccepts = false;
    feedbackShown = false;
    currentDragData = nullptr;
}

bool qvDragCtl::onMouseUp(qvEvent& event) {
    if (dragEnabled == 0 || (!canDrag() && !currentDragData)) {
        bool answer = qvControl::onMouseUp(event);
        currentDragData = nullptr;
        return answer;
    }
    if (dragging && feedbackShown) drawDragFeedback();
    bool farEnough = std::abs(pressX - event.position.x) >= kDropDistance ||
                     std::abs(pressY - event.position.y) >= kDropDistance;
    if (dragging && farEnough && currentTarget && targetAccepts) {
        qvWindow* target = currentTarget;
        // The button state is cleared and the click notification suppressed, so this release does
        // not also count as a click.
        buttonDown = false;
        suppressClickNotify = true;
        qvControl::onMouseUp(event);
        suppressClickNotify = false;
        // Drag state is cleared before drop, while currentDragData stays set until drop returns.
        currentTarget = nullptr;
        dragging = false;
        targetAccepts = false;
        feedbackShown = false;
        target->drop(this, event.position);
        currentDragData = nullptr;
        return true;
    }
    // Near the press, or over a window that refused: a click.
    qvControl::onMouseUp(event);
    endDrag();
    return true;
}

bool qvDragCtl::onDoubleClick(qvEvent&) {
    notify(kNotifyDoubleClick, kEventOther);
    suppressClickNotify = true;
    return true;
}

void qvDragCtl::drawDragFeedback() {
    qvWindow* top = getTopWindow();
    if (!top) return;
    qvRect client, mine, theirs;
    getClientRect(client);
    getRectInTopWindow(mine);
    top->getRectInTopWindow(theirs);
    int w = client.getWidth(), h = client.getHeight();
    // A control-sized rectangle is centred on the last drag point in top-window coordinates: width
    // 40, drag x 10, control left 100 and top window left 0 give x = 90.
    int x = lastDragPosition.x + mine.left - theirs.left - w / 2;
    int y = lastDragPosition.y + mine.top - theirs.top - h / 2;
    qvDevice device(top, true);
    device.drawFocusRect(qvRect(x, y, x + w, y + h));
}
