// qvFrame: one tile of a workspace. It shows holders (qvPanel) as picture
// tabs, the selected one's holder in its content area, draws a 3-pixel
// border and, when the tabs are wider than the frame, a scroll strip above
// them. Presses on its border drag the workspace's rails; tabs are selected,
// closed, reordered and dragged out to other frames or outer edges.
//
// qvFrameHolderWindow: the "Frame Holder" window the frames live in: it
// paints the workspace margin and the highlight of an outer edge while a tab
// is dragged there.
#pragma once

#include "core/grow_array.h"
#include "toolkit/control.h"
#include "toolkit/panel.h"

class qvFrameTreeNode;
class qvFrameWindow;

// Strip grey of borders and strips, and the yellow of drop highlights.
constexpr COLORREF kStripGrey = RGB(60, 60, 60);
constexpr COLORREF kHighlightYellow = RGB(255, 232, 0);
constexpr int kStripGap = 2;
constexpr int kTabGap = 1;
constexpr int kTabInset = 4;
constexpr int kThumbExtra = 1;
constexpr int kTabRowHeight = 16;

// Drop highlights and zones.
enum DropHighlight {
    kNoHighlight = 0,
    kHighlightTabStrip = 1,
    kHighlightLeft = 2,
    kHighlightRight = 3,
    kHighlightTop = 4,
    kHighlightBottom = 5
};
// Border codes of a press that starts a rail drag.
enum EdgeCode {
    kEdgeTop = 1,
    kEdgeBottom = 2,
    kEdgeLeft = 3,
    kEdgeRight = 4,
    kEdgeTopRight = 5,
    kEdgeBottomRight = 6,
    kEdgeTopLeft = 7,
    kEdgeBottomLeft = 8
};

class qvFrame : public qvControl {
public:
    qvFrame(const qvRect& rect, qvWindow* parent);
    ~qvFrame() override;

    void setFrameRect(const qvRect& rect);
    int measureTabs();
    void addPanel(qvPanel* holder, bool select);
    void addPanelSelected(qvPanel* holder) { addPanel(holder, true); }
    void selectTab(int position, bool redraw);
    void raisePanel(qvPanel* holder);
    qvPanel* removeTabAt(int position);
    void removePanel(qvPanel* holder);
    qvPanel* panelAt(int position);
    bool findPanel(qvPanel* holder, bool& isSelected);
    void scrollTabIntoView(int position);
    void redrawAll();
    void attachTo(qvWindow* window);
    bool isInside(const qvPoint& point);
    bool isInTabRow(const qvPoint& point);
    int dropZoneAt(const qvPoint& point);
    void trackDropHighlight(const qvPoint& point);
    void clearDropHighlight();
    bool rateForPlacement(const qvRect& target, int preferredWidth, int preferredHeight,
                          qvRect& best, int& side, double& fraction);

    bool onSize(qvEvent& event) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;

    // Geometry: whether the tabs scroll, the top of the tab row, the
    // content rectangle and each tab's width.
    bool stripScrolls() const { return thumbLength > 0; }
    int tabRowTop() const;
    qvRect contentRect();
    int tabWidth(int position);
    int tabCount() const { return panels.count; }
    int getSelected() const { return selected; }
    int getTotalTabWidth() const { return totalTabWidth; }
    int getThumbLength() const { return thumbLength; }
    int getThumbPos() const { return thumbPos; }
    int getDropHighlight() const { return dropHighlight; }
    int getEdgeCode() const { return edgeCode; }
    bool isRailDragging() const { return railDragging; }
    bool isDirty() const { return dirty; }
    void setDirty(bool on) { dirty = on; }
    const GrowArray<qvFrameTreeNode*>& getRailNodes() const { return railNodes; }

private:
    qvFrameWindow* owner();
    int visibleStrip();
    void hideOthers();
    void moveTab(int from, int to);
    int tabAtX(int x, int* start);
    void setHoverCursor(int x, int y);

    GrowArray<qvPanel*> panels;
    int selected = -1;
    int totalTabWidth = 0;
    int dropHighlight = kNoHighlight;
    bool thumbDragging = false;
    int thumbPos = 0;
    int scrollOffset = 0;
    int thumbLength = 0;
    int thumbPosAtPress = 0;
    int thumbGrabX = 0;
    qvPoint pressPoint;
    bool tabInStrip = false;
    bool tabDraggingOut = false;
    bool tabPressed = false;
    int pressedTab = -1;
    int pressX = 0;
    bool tabDragStarted = false;
    bool railDragging = false;
    bool railSplitsOnly = false;
    int edgeCode = 0;
    qvPoint railPressPoint;
    GrowArray<qvFrameTreeNode*> railNodes;
    int railAnchorX = 0;
    int railAnchorY = 0;
    bool dirty = false;
};

class qvFrameHolderWindow : public qvPanel {
public:
    qvFrameHolderWindow(const qvRect& rect, qvWindow* parent);
    bool onDraw(qvEvent& event) override;
};
