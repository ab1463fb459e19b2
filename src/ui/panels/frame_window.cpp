#include "ui/panels/frame_window.h"

#include "document/object_manager.h"
#include "document/object_scrap.h"
#include "document/scene_manager.h"
#include "scene/model/object.h"
#include "scene/model/scene_x.h"
#include "scene/undo/undo_recording.h"
#include "toolkit/alert.h"
#include "toolkit/message_loop.h"

VividFrameWindow::VividFrameWindow(const qvRect& rect, qvWindow* parent, const char* title,
                                   bool setUpMode, bool, qvFrameTree* tree)
    : qvFrameWindow(rect, parent, title, setUpMode, false, tree) {
    previousAlertOwner_ = defaultAlertOwner;
    defaultAlertOwner = hwnd;
}

VividFrameWindow::~VividFrameWindow() {
    defaultAlertOwner = previousAlertOwner_;
}

bool VividFrameWindow::handleEvent(qvEvent& event) {
    qvFrameWindow::handleEvent(event);
    return true;
}

bool VividFrameWindow::onOtherMessage(qvEvent& event) {
    if (event.message == WM_CLOSE) {
        HWND frame = frameWindowHandle();
        if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
        return false;
    }
    return true;
}

bool VividFrameWindow::duplicateSelection(int) {
    if (objects_ == nullptr) return false;
    objects_->duplicateSelection(nullptr);
    return true;
}

bool VividFrameWindow::canCopy() {
    return objects_ != nullptr && scrap_ != nullptr && objects_->firstSelectedObject() != nullptr;
}

bool VividFrameWindow::canPaste() {
    return scrap_ != nullptr && scrap_->hasObjects();
}

bool VividFrameWindow::copy() {
    if (!canCopy()) return false;
    GrowArray<Object*> selected;
    int cursor = 0;
    while (Object* o = objects_->nextSelectedObject(cursor)) selected.append(o);
    scrap_->copySelection(selected);
    return true;
}

bool VividFrameWindow::paste(bool) {
    SceneX* scene = scenes_ != nullptr ? scenes_->currentScene() : nullptr;
    if (scene == nullptr || !canPaste() || objects_ == nullptr) return false;
    recordUndoContent(*scene, true);
    GrowArray<Object*> pasted;
    scrap_->pasteObjects(pasted, *scene, false);
    scene->clearSelection(true);
    for (Object* o : pasted) scene->addToSelection(o, 0, true, true);
    objects_->refreshAfterEdit(true);
    objects_->refreshSelection(false);
    return true;
}
