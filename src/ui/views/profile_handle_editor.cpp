#include "ui/views/profile_handle_editor.h"

#include "extrusion/objectx/object_x_style.h"
#include "extrusion/profiles/profile_property.h"
#include "gl/gl_split_markers.h"
#include "render/scene/camera.h"
#include "scene/model/material_stack.h"

Vector2D perimeterPointOf(const Vector2D& planePoint) {
    return Vector2D(-(planePoint.x + 33.0), planePoint.y);
}

bool viewToProfilePoint(double x, double y, double width, double height, double* scale,
                        Vector2D* point, Camera* camera) {
    if (!camera || width == 0.0 || height == 0.0) return false;
    const double w = camera->orthoWidth();
    double e1, e2, e3, e4;
    camera->orthoExtents(&e1, &e2, &e3, &e4);
    const Vector3D& target = camera->target();
    point->x = (x / width * w + e1) * camera->aspect() + target.x;
    point->y = target.y + e2 - w * (y / height);
    *scale = w / height;
    return true;
}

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

void ProfileHandleEditor::pickedHandle(int* index, int* kind, int* entry) const {
    *index = -1;
    *kind = 0;
    *entry = -1;
    if (!style_) return;
    if (editMode_ == 1 && pickedShape >= 0) {
        *index = pickedShape;
        *kind = side == 1 ? 8 : 4;
        const ProfilePropertyEntry* e = findSplit(side != 1, pickedShape);
        if (e) *entry = e->shape;
    } else if (editMode_ == 2) {
        if (faceHandle == 1 || faceHandle == 2) {
            *index = 0;
            *kind = faceHandle;
        } else if (faceHandle == 3) {
            *index = pickedShape;
            *kind = side == 1 ? 8 : 4;
        }
    }
}

int ProfileHandleEditor::splitCount() const {
    return style_ ? style_->partMaterials(true).count : 0;
}

void ProfileHandleEditor::setCurrentSplit(int n) {
    if (n >= 0 && n < splitCount()) currentMaterial = n;
}

void ProfileHandleEditor::setSplitMaterial(int n, const char* name) {
    if (style_) style_->setPartMaterial(n, name, true);
}

void ProfileHandleEditor::resetSplitMaterial(int n) {
    setSplitMaterial(n, "defaultMtl");
}

const ProfilePropertyEntry* ProfileHandleEditor::findSplit(bool perimeter, int n) const {
    if (!style_) return nullptr;
    return perimeter ? style_->perimeterProperty(n) : style_->holeProperty(n);
}

double ProfileHandleEditor::faceHandleX() const {
    return style_ && style_->isLongExtrusion() ? -32.5 : -16.5;
}

void ProfileHandleEditor::fillSplitMarkers(SplitMarkerEditor& out) const {
    out.style = style_;
    out.flags = flags;
    out.side = side;
    out.dragPoint = Vector2D(handleX, handleY);
    out.dragDirection = Vector2D(tangentX, tangentY);
    out.hasDragFraction = fraction >= 0.0;
    out.dragFraction = fraction;
    out.shapeIndex = shape;
    out.splitIndex = boundary;
    out.draggedMaterial = currentMaterial;
    out.dragMode = editMode_ == 2 ? faceHandle : 0;
    out.margin = flattenTolerance;
    out.verticalRange[0] = faceLow;
    out.verticalRange[1] = faceHigh;
}
