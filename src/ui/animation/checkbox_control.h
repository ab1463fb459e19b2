// VividCheckboxControl: the animation editors' check box. A qvCheckbox that
// starts a control drag of the timeline at the press and ends it at the
// release.
#pragma once

#include "toolkit/checkbox.h"

class VividCheckboxControl : public qvCheckbox {
public:
    // radio: a click on the checked box leaves it checked.
    VividCheckboxControl(const qvRect& rect, qvWindow* parent, const char* caption, int commandId,
                         bool boxOnLeft, bool radio, const qvColor* color);
    ~VividCheckboxControl() override;

    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
};
