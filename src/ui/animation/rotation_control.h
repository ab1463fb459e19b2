// VividRotationControl: the animation editors' trackball of three angles.
// A qvRotation that starts a control drag of the timeline at the press and
// ends it at the release.
#pragma once

#include "toolkit/rotation_entry.h"

class VividRotationControl : public qvRotation {
public:
    VividRotationControl(const char* label, const qvRect& rect, qvWindow* parent, int commandId,
                         double x, double y, double z, int labelWidth, bool withFields);
    ~VividRotationControl() override;

    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
};
