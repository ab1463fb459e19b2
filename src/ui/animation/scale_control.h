// VividScaleControl: the animation editors' box of three scale values. A
// qvScale that starts a control drag of the timeline at the press and ends
// it at the release.
#pragma once

#include "toolkit/scale_entry.h"

class VividScaleControl : public qvScale {
public:
    VividScaleControl(const char* label, const qvRect& rect, qvWindow* parent, int commandId,
                      double x, double y, double z, bool withFields);
    ~VividScaleControl() override;

    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
};
