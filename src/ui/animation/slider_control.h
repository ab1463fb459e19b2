// VividSliderControl: the numeric slider of the animation controls panel.
// It is a qvSlider that tells the Animation Timeline panel about its drags:
// at the press that a control drag begins (and to show the start of the
// selected segment), at the release that it ended.
#pragma once

#include "toolkit/slider.h"

class VividSliderControl : public qvSlider {
public:
    using qvSlider::qvSlider;

    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
};
