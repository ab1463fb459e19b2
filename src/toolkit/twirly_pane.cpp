#include "toolkit/twirly_pane.h"

#include "toolkit/caption.h"
#include "toolkit/fill.h"

namespace {

constexpr int kTitleHeight = 15;

}  // namespace

qvColor twirlyPaneContentColor() {
    int grey = static_cast<int>(0.5 * 65535);
    return qvColor(grey, grey, grey, qvColor::kModelRgb);
}

qvTwirlyPaneContents::qvTwirlyPaneContents(const qvRect& rect, qvWindow* parentWindow)
    : qvTabbedWindow(rect, parentWindow, "", true, false, false, false) {
    create();
}

qvTwirlyPane::qvTwirlyPane(const qvRect& rect, qvWindow* parentWindow, int id, const char* title,
                           bool, bool isBoxed, int closed)
    : qvControl(rect, parentWindow, title, id) {
    create();
    hide();
    paneCommandId = id;
    boxed = isBoxed;
    closedHeight = isBoxed ? closed : kTitleHeight;
    int w = rect.getWidth(), h = rect.getHeight();
    qvRect inside = isBoxed ? qvRect(1, 1, w - 1, h - 1) : qvRect(5, 15, w - 5, h - 1);
    contents = new qvTwirlyPaneContents(inside, this);
    contents->setBackgroundColor(twirlyPaneContentColor(), false);
    if (!isBoxed) {
        titleCaption = new qvCaption(qvRect(15, 0, w - 10 + 15, 14), this, title, 0, kCaptionLeft,
                                     nullptr, false, 0, 0, nullptr, 0);
    }
}

qvTwirlyPane::~qvTwirlyPane() {
    for (qvControl* row : rows) delete row;
    rows.count = 0;
    delete titleCaption;
    delete contents;
}

void qvTwirlyPane::addRow(qvControl* row) {
    row->setBackgroundColor(twirlyPaneContentColor(), false);
    rows.append(row);
}

qvFill* qvTwirlyPane::addFill(int x, int y, int width, int height) {
    qvFill* fill = makeFill(contents, x, y, width, height);
    addRow(fill);
    return fill;
}
