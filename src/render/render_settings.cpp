#include "render/render_settings.h"

#include <ostream>

RenderSettingsValues::RenderSettingsValues() {
    for (Matrix4x4* m :
         {&viewMatrix1, &viewMatrix2, &viewMatrix3, &viewMatrix4, &transformBoxMatrix})
        setIdentity(*m);
}

namespace {

// Drops every slot's use of its name, the slots past the count too (a list
// shortened by its count keeps them), so that none is left in a name table
// that goes with its scene; the storage stays.
void emptyHandles(GrowArray<NameHandle>& list) {
    for (int i = 0; i < list.capacity; ++i) list.data[i].reset();
    list.count = 0;
}

}  // namespace

void RenderSettings::setDefaults() {
    Vector3D corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = transformBoxCorners[i];
    Vector3D pivot = transformBoxPivot;
    static_cast<RenderSettingsValues&>(*this) = RenderSettingsValues();
    for (int i = 0; i < 4; ++i) transformBoxCorners[i] = corners[i];
    transformBoxPivot = pivot;

    for (GrowString* text : {&hudTitle, &cameraName, &hudMessage2, &hudMessage}) *text = "";
    for (GrowString& label : overlayLabels) label = "";
    emptyHandles(memberList);
    emptyHandles(secondMemberList);
    memberFlags.count = 0;
    secondMemberFlags.count = 0;
    overlayPolyline.count = 0;
    overlaySegments.count = 0;
    overlaySegmentColors.count = 0;
    backgroundImageMap.reset();
}

void RenderSettings::releaseHandles() {
    emptyHandles(memberList);
    emptyHandles(secondMemberList);
    memberFlags.count = 0;
    secondMemberFlags.count = 0;
    editedProfile = nullptr;
    secondProfile = nullptr;
    backgroundImageMap.reset();
}

std::ostream& operator<<(std::ostream& out, const RenderRect& rect) {
    return out << "[left " << rect.left << ", top " << rect.top << ", right " << rect.right
               << ", bottom " << rect.bottom << ']';
}
