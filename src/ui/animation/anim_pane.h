// VividAnimPane: the frameless pane that groups the controls of the
// animation editors. It is made hidden, moves the keyboard focus along its
// own Tab order, and hands every other event to its parent, so that the
// notifications of controls in nested panes reach the panel that owns them.
#pragma once

#include "toolkit/tabbed_window.h"

class VividAnimPane : public qvTabbedWindow {
public:
    VividAnimPane(const qvRect& rect, qvWindow* parent);
    ~VividAnimPane() override;

    void getClassName(char* buffer) override;
    // True when the Tab handling consumed the event; otherwise the parent's
    // answer (false without a parent).
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    void initFields() override {}
};
