/*
 * Turns the view's pointer and arrow-key events into calls on its ViewInteractor, and holds the
 * Save View prompt. A press sets mouseIsDown_. Moves reach the interactor's drag only while it is
 * set, and the time of that step goes into times_.interactorStep. A release clears the flag before
 * telling the interactor the gesture ended. Drags, releases and nudges each invalidate the view so
 * the next paint shows the interactor's change.
 */
#include <windows.h>

#include <chrono>

#include "document/camera_manager.h"
#include "document/scene_manager.h"
#include "toolkit/input_dialog.h"
#include "toolkit/question_dialog.h"
#include "ui/views/scene_view.h"

// The pointer state of an event: Ctrl is the interactor's alternate, Alt
// its alt key.
PointerState VividSceneView::pointerOf(const qvEvent& event) const {
    PointerState state;
    state.x = event.position.x;
    state.y = event.position.y;
    state.shift = event.shiftDown ? 1 : 0;
    state.alternate = event.controlDown ? 1 : 0;
    state.alt = event.altDown ? 1 : 0;
    return state;
}

bool VividSceneView::onMouseDown(qvEvent& event) {
    qvControl::onMouseDown(event);
    mouseIsDown_ = true;
    if (interactor_) interactor_->mouseDown(pointerOf(event));
    return true;
}

bool VividSceneView::onMouseMove(qvEvent& event) {
    qvControl::onMouseMove(event);
    // A move with no press of this view, or with no interactor, only reaches the base control:
    // nothing is timed and nothing is invalidated.
    if (!mouseIsDown_ || !interactor_) return true;
    const auto start = std::chrono::steady_clock::now();
    interactor_->mouseDrag(pointerOf(event));
    times_.interactorStep =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    invalidate();
    return true;
}

bool VividSceneView::onMouseUp(qvEvent& event) {
    // suppressClickNotify is true only while the base class handles the release, and is cleared
    // again before any interactor work.
    suppressClickNotify = true;
    qvControl::onMouseUp(event);
    suppressClickNotify = false;
    // A release with no matching press of this view stops here, so the interactor never gets an
    // unpaired mouseUp.
    if (!mouseIsDown_) return true;
    mouseIsDown_ = false;
    if (interactor_) interactor_->mouseUp(false, nullptr, event.altDown != 0, false, false);
    invalidate();
    return true;
}

// The arrow keys nudge by fixed steps, larger with Shift.
bool VividSceneView::onKeyDown(qvEvent& event) {
    // Left, right, up and down become nudge directions 0, 1, 2 and 3; Shift picks the larger step.
    int direction;
    switch (event.keyCode) {
        case VK_LEFT:
            direction = 0;
            break;
        case VK_RIGHT:
            direction = 1;
            break;
        case VK_UP:
            direction = 2;
            break;
        case VK_DOWN:
            direction = 3;
            break;
        default:
            return qvControl::onKeyDown(event);
    }
    if (interactor_) interactor_->nudge(direction, event.shiftDown != 0, false);
    invalidate();
    return true;
}

// The name prompt of "Save View...": a name already in use is replaced only
// when the user says so.
void VividSceneView::saveCurrentView() {
    VividSceneManager* scenes = sceneViewDocument().scenes;
    VividCameraManager* cameras = scenes ? scenes->cameraManager : nullptr;
    if (!cameras) return;
    char name[kInputTextCapacity] = "My View";
    qvInputDialog prompt(1084, this, "Enter View Name:", 1004, 1003, "My View", "View Name");
    // Any non-zero result of the dialog leaves without saving anything.
    if (prompt.runForText(name) != 0) return;
    if (cameras->findView(name)) {
        if (askUser(this, "\rThat name is in use. Do you want to replace this view?", "Yes", "No",
                    nullptr, 0, "") != 1)
            return;
        // The old view is deleted before the new one is added, so the name ends up held once.
        cameras->deleteView(name);
    }
    cameras->addView(name, findCamera());
}
