// VividMenuControl: the animation editors' drop-down menu. Its press opens
// the pop-up list and notifies the chosen item as a qvMenu does; then the
// timeline moves to the start of the selected segment. A menu starts no
// control drag.
#pragma once

#include "toolkit/menu.h"

class VividMenuControl : public qvMenu {
public:
    VividMenuControl(const qvRect& rect, qvWindow* parent, int commandId, bool largeFont,
                     bool hidden, const qvColor* color);
    ~VividMenuControl() override;

    bool onMouseDown(qvEvent& event) override;
};
