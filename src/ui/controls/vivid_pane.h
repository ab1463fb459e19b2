// VividPane: the area of a swatch bin that holds its tiles. The tiles are
// the pane's children; their notifications, and the pane's own, go on to the
// bin panel as if the tiles were the panel's children. A click on the empty
// pane sends value 0 from the pane's command id. The pane takes drops of
// tiles of its drag kind: a material tile sends 2 when it has no place in a
// bin (negative grid column), else 1; an object-style tile sends 1; tiles
// of other kinds are refused. The panel decides what a drop means.
#pragma once

#include "toolkit/drag_control.h"

class VividPane : public qvDragCtl {
public:
    VividPane(const qvRect& bounds, qvWindow* panel, int commandId, int dragKind);

    bool handleEvent(qvEvent& event) override;
    bool dragEnter(qvWindow* dragged, const qvPoint& position) override;
    void dragLeave(qvWindow* dragged, const qvPoint& position) override;
    bool dragOver(qvWindow* dragged, const qvPoint& position, bool& showFeedback) override;
    bool drop(qvWindow* dragged, const qvPoint& position) override;
    bool onDraw(qvEvent& event) override;
    // The pane itself is never dragged.
    bool canDrag() override { return false; }
};
