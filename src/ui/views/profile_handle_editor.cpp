#include "ui/views/profile_handle_editor.h"

ProfileHandleEditor::ProfileHandleEditor(Camera* camera, const ViewportRect& viewport) {
    setCamera(camera, viewport.left, viewport.right, viewport.bottom, viewport.top);
}

void ProfileHandleEditor::setCamera(Camera* camera, int left, int right, int bottom, int top) {
    editorCamera_ = camera;
    viewport_[0] = left;
    viewport_[1] = right;
    viewport_[2] = bottom;
    viewport_[3] = top;
    viewWidth_ = static_cast<double>(right) - left;
    viewHeight_ = static_cast<double>(bottom) - top;
    pickedShape = -1;
}

void ProfileHandleEditor::setEditMode(int mode) {
    if (mode >= 1 && mode <= 3) editMode_ = mode;
    fraction = -1.0;
    grabbedFraction = -1.0;
    pickedShape = -1;
    shape = -1;
    boundary = -1;
    dragKind = 0;
    side = 2;
}
