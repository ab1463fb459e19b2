// VividDirectionKnobControl: the animation editors' dial (the arch
// direction and the actions' rotation). A qvDirectionKnob with one pointer
// that starts a control drag of the timeline at the press and ends it at
// the release.
#pragma once

#include "toolkit/direction_knob.h"

class VividDirectionKnobControl : public qvDirectionKnob {
public:
    VividDirectionKnobControl(const char* label, const qvRect& rect, qvWindow* parent,
                              int commandId, double value, double secondValue, bool twoValues,
                              bool withField);
    ~VividDirectionKnobControl() override;

    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
};
