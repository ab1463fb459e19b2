// qvTextList: a read-only list of text lines, one per 15-pixel row, with a
// vertical scroll bar along the right edge and a horizontal one along the
// bottom. The plain-text viewer shows files in it. The lines cannot be
// selected or edited; the bars, the wheel and nothing else scroll it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/control.h"

class qvScrollbar;

class qvTextList : public qvControl {
public:
    static constexpr int kRowHeight = 15;
    static constexpr int kVerticalBarId = 1;
    static constexpr int kHorizontalBarId = 2;

    qvTextList(const qvRect& bounds, qvWindow* parent, int commandId,
               const std::vector<std::string>& lines);
    ~qvTextList() override;

    // Moves the list and lays out its bars and their ranges.
    void setBounds(const qvRect& rect) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseWheel(float dx, float dy) override;
    bool onKeyDown(qvEvent& event) override;

    qvScrollbar* getVerticalBar() const { return verticalBar.get(); }
    qvScrollbar* getHorizontalBar() const { return horizontalBar.get(); }
    int getVisibleLines() const { return visibleLines; }
    int getWidest() const { return widest; }
    int lineCount() const { return static_cast<int>(lines.size()); }

private:
    std::unique_ptr<qvScrollbar> verticalBar;
    std::unique_ptr<qvScrollbar> horizontalBar;
    std::vector<std::string> lines;
    int widest = 0;
    int visibleLines = 0;
};
