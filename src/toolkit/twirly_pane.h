// qvTwirlyPane: a collapsible group of controls in a panel. Its rows live in
// a content window (qvTwirlyPaneContents) inside the pane; the pane makes
// them through one "add" operation per control type, so that every row gets
// the pane's content colour and is owned by the pane.
//
// Built so far: the pane with its content window and title caption, and the
// fill rows (addFill). The disclosure triangle, opening and closing, and the
// other add operations come with the rest of the twirly pane.
#pragma once

#include "core/grow_array.h"
#include "toolkit/control.h"

class qvCaption;
class qvFill;

class qvTwirlyPaneContents : public qvTabbedWindow {
public:
    qvTwirlyPaneContents(const qvRect& bounds, qvWindow* parent);
};

// The colour of every pane's contents and rows: mid grey.
qvColor twirlyPaneContentColor();

class qvTwirlyPane : public qvControl {
public:
    // A plain pane has its caption and title line above the contents; a
    // boxed one is a framed box with no caption.
    qvTwirlyPane(const qvRect& bounds, qvWindow* parent, int commandId, const char* title,
                 bool open, bool boxed, int closedHeight);
    ~qvTwirlyPane() override;

    // A fill of the contents, in the content colour's surroundings, owned
    // by the pane.
    qvFill* addFill(int x, int y, int width, int height);

    qvTwirlyPaneContents* getContents() { return contents; }
    const GrowArray<qvControl*>& getRows() const { return rows; }

private:
    void addRow(qvControl* row);

    int paneCommandId = 0;
    bool boxed = false;
    qvTwirlyPaneContents* contents = nullptr;  // owned
    qvCaption* titleCaption = nullptr;         // owned
    int closedHeight = 0;
    GrowArray<qvControl*> rows;  // owned
};
