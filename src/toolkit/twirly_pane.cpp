/*
 * Implements a collapsible pane: a triangle button switches the pane between an open rectangle and
 * a closed one, and a child contents window holds the rows the pane creates and owns. Open state
 * lives only in the triangle's on state, and setBounds keeps the two rectangles in step so a
 * closed pane can reopen to its last open size. The contents window forwards its events to the
 * pane and asks it to draw only while open. Boxed panes put the triangle inside the contents and
 * keep their events, while unboxed panes have a title caption and pass unhandled events to their
 * parent.
 */
#include "toolkit/twirly_pane.h"

#include <new>

#include "toolkit/button.h"
#include "toolkit/cap_ed.h"
#include "toolkit/caption.h"
#include "toolkit/checkbox.h"
#include "toolkit/control_factory.h"
#include "toolkit/device.h"
#include "toolkit/direction_knob.h"
#include "toolkit/drawing_items.h"
#include "toolkit/edit_field.h"
#include "toolkit/menu.h"
#include "toolkit/offscreen_device.h"
#include "toolkit/picture_button.h"
#include "toolkit/picture_frame.h"
#include "toolkit/slider.h"
#include "toolkit/transform_entry.h"

namespace {

// A fraction from 0 to 1 scaled to a 16-bit grey level: 0.5 gives 32767.
qvColor grey(double fraction) {
    int level = static_cast<int>(fraction * 65535);
    return qvColor(level, level, level, qvColor::kModelRgb);
}

}  // namespace

// The grey shared by the contents window and every row added to it.
qvColor twirlyPaneContentColor() {
    return grey(0.5);
}

// --- Contents ----------------------------------------------------------------

qvTwirlyPaneContents::qvTwirlyPaneContents(const qvRect& rect, qvWindow* parentWindow)
    : qvTabbedWindow(rect, parentWindow, "", true, false, false, false) {
    create();
}

bool qvTwirlyPaneContents::handleEvent(qvEvent& event) {
    qvWindow* pane = getParent();
    // Everything the contents receive goes to the pane; without a parent the event is reported as
    // handled.
    return pane ? pane->handleEvent(event) : true;
}

bool qvTwirlyPaneContents::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    // Drawn offscreen and copied in one step; the pane adds its drawing only while open.
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    auto* pane = dynamic_cast<qvTwirlyPane*>(getParent());
    if (pane && pane->isOpen()) pane->drawIntoContents(buffer);
    buffer.copyTo(paint);
    return false;
}

// --- The pane ----------------------------------------------------------------

qvTwirlyPane::qvTwirlyPane(const qvRect& rect, qvWindow* parentWindow, int id, const char* title,
                           bool startOpen, bool isBoxed, int closed)
    : qvControl(rect, parentWindow, title, id) {
    create();
    // Starts hidden whether open or closed.
    hide();
    paneCommandId = id;
    boxed = isBoxed;
    // Only unboxed panes pass unhandled events up to their parent.
    forwardsEvents = !isBoxed;
    // An unboxed pane closes down to its title; a boxed one to the height it is given.
    closedHeight = isBoxed ? closed : kTwirlyTitleHeight;
    // contentRect reads boxed, so boxed must be set before this line.
    contents = new qvTwirlyPaneContents(contentRect(rect), this);
    contents->setBackgroundColor(twirlyPaneContentColor(), false);
    closedRect = rect;
    closedRect.setHeight(closedHeight, qvRect::kAnchorStart);
    openRect = rect;
    // A boxed pane's triangle lives inside the contents window; an unboxed one's sits at the
    // pane's top-left corner.
    if (isBoxed) {
        triangle =
            new qvPictureButton(qvRect(1, 3, 1 + kTwirlyTriangleSize, 3 + kTwirlyTriangleSize),
                                contents, kTwirlyTriangleId, false, 0, 0, 0, 0);
        triangle->setPicture(kTwirlyBoxedClosedPicture);
        triangle->setOnPicture(kTwirlyBoxedOpenPicture);
    } else {
        triangle = new qvPictureButton(qvRect(0, 0, kTwirlyTriangleSize, kTwirlyTriangleSize), this,
                                       kTwirlyTriangleId, false, 0, 0, 0, 0);
        triangle->setPicture(kTwirlyClosedPicture);
        triangle->setOnPicture(kTwirlyOpenPicture);
    }
    triangle->setButtonState(5);
    if (!isBoxed) {
        int w = rect.getWidth();
        titleCaption = new qvCaption(qvRect(15, 0, 15 + w - 10, 14), this, title, 0, kCaptionLeft,
                                     nullptr, false, 0, 0, nullptr, 0);
    }
    // Applies the starting state without notifying the parent, which is still constructing this
    // pane.
    if (startOpen) {
        triangle->setOn();
        open(false);
    } else {
        triangle->setOff();
        close(false);
    }
}

qvTwirlyPane::~qvTwirlyPane() {
    // The boxed triangle is a child of contents, yet it is deleted here before contents.
    delete triangle;
    delete titleCaption;
    for (qvControl* row : rows) delete row;
    rows.count = 0;
    delete contents;
}

qvRect qvTwirlyPane::contentRect(const qvRect& rect) const {
    int w = rect.getWidth(), h = rect.getHeight();
    // Boxed panes inset the contents 1 pixel all round; unboxed ones leave 5 at each side and 15
    // for the title. A 200 x 100 unboxed pane gets (5, 15, 195, 99).
    return boxed ? qvRect(1, 1, w - 1, h - 1) : qvRect(5, 15, w - 5, h - 1);
}

void qvTwirlyPane::open(bool notifyParent) {
    // The triangle goes on before setBounds so that setBounds records openRect as the open size.
    triangle->setOn();
    if (boxed) {
        qvRect inside = openRect;
        inside.moveToOrigin();
        inside.inset(1, 1);
        contents->setBounds(inside);
    }
    setBounds(openRect);
    // The parent hears the pane's own id with value 0 after it has resized, for open and close
    // alike.
    if (notifyParent && getParent()) getParent()->sendCommand(paneCommandId, 0, kEventOther);
}

void qvTwirlyPane::close(bool notifyParent) {
    // The triangle goes off first: with it on, setBounds would take the
    // closed rectangle for the open one, and the pane could not open again
    // to its height.
    triangle->setOff();
    if (boxed) {
        qvRect inside = closedRect;
        inside.moveToOrigin();
        inside.inset(1, 1);
        contents->setBounds(inside);
    }
    setBounds(closedRect);
    if (notifyParent && getParent()) getParent()->sendCommand(paneCommandId, 0, kEventOther);
}

bool qvTwirlyPane::isOpen() {
    // Without a triangle the pane counts as closed.
    return triangle && triangle->isOn();
}

void qvTwirlyPane::setTitle(const char* text) {
    qvControl::setTitle(text);
    // Only unboxed panes have a title caption to update.
    if (titleCaption) titleCaption->setText(text);
}

void qvTwirlyPane::setTitleFont(int choice) {
    if (titleCaption) titleCaption->setAlignment(choice);
}

void qvTwirlyPane::setToolTipHelp(const char* text) {
    // Only the unboxed title caption carries the help text; a boxed pane drops it.
    if (titleCaption) titleCaption->setToolTipHelp(text);
}

void qvTwirlyPane::setClosedHeight(int height) {
    // Only the stored rectangle changes; the pane takes the height at its next close, setBounds or
    // moveToY.
    closedHeight = height;
    closedRect.setHeight(height, qvRect::kAnchorStart);
}

void qvTwirlyPane::setOpenHeight(int height) {
    openHeight = height;
    // Stored for the next open; setBounds also applies it while the pane is open.
    openRect.setHeight(height, qvRect::kAnchorStart);
}

void qvTwirlyPane::hideTriangle(bool closeFirst) {
    // Closing here notifies the parent, as a click on the triangle would.
    if (closeFirst) close(true);
    triangle->hide();
}

void qvTwirlyPane::showTriangle(bool openAfter) {
    triangle->show();
    if (openAfter) open(true);
}

void qvTwirlyPane::moveToY(int y) {
    openRect.moveToY(y);
    closedRect.moveToY(y);
    // Both rectangles move so the state not shown keeps the same top.
    setBounds(isOpen() ? openRect : closedRect);
}

void qvTwirlyPane::setBounds(const qvRect& rect) {
    qvWindow::setBounds(rect);
    // Every resize refits the contents and recomputes the closed rectangle from the new one.
    contents->setBounds(contentRect(rect));
    closedRect = rect;
    closedRect.setHeight(closedHeight, qvRect::kAnchorStart);
    // openRect follows only while open, so resizing a closed pane keeps the size it reopens to; a
    // negative openHeight leaves the rectangle's own height.
    if (isOpen()) {
        openRect = rect;
        if (openHeight >= 0) openRect.setHeight(openHeight, qvRect::kAnchorStart);
    }
}

qvControl* qvTwirlyPane::findRow(int key) {
    for (qvControl* row : rows) {
        int command = row->getCommandId();
        // A row with command id 0 is matched by its window id instead; the first match wins.
        if (command == key || (command == 0 && row->getId() == key)) return row;
    }
    return nullptr;
}

bool qvTwirlyPane::handleEvent(qvEvent& event) {
    if (qvTabbedWindow::handleEvent(event)) return true;
    if (event.kind == kEventCommand && event.sourceId == kTwirlyTriangleId) {
        // The triangle is toggled here and its new state picks open or close, both of which notify
        // the parent.
        triangle->toggle();
        if (triangle->isOn()) {
            open(true);
        } else {
            close(true);
        }
        return true;
    }
    // A forwarded event is still answered with false here.
    if (forwardsEvents && getParent()) getParent()->handleEvent(event);
    return false;
}

bool qvTwirlyPane::onDraw(qvEvent&) {
    qvPaintDevice paint(this);
    qvOffscreenDevice buffer(this);
    paintBackground(buffer);
    qvRect client;
    getClientRect(client);
    int w = client.getWidth(), h = client.getHeight();
    // Closed unboxed panes draw no frame, only their background.
    if (boxed || isOpen()) {
        qvColor darkColor = grey(0.4), lightColor = grey(0.6);
        qvPen dark(1, &darkColor), light(1, &lightColor);
        // s is half the triangle, so the unboxed frame's lines run from under the triangle's
        // centre; t puts the top line at the bottom of the title.
        const int s = kTwirlyTriangleSize / 2, t = kTwirlyTitleHeight;
        dark.selectInto(&buffer);
        // Dark top and left edges with light bottom and right edges give a sunken frame; the
        // unboxed frame opens at the top right under the title.
        if (boxed) {
            buffer.moveTo(w, 0);
            buffer.lineTo(0, 0);
            buffer.lineTo(0, h);
        } else {
            buffer.moveTo(w - s, t - 1);
            buffer.lineTo(s - 1, t - 1);
            buffer.lineTo(s - 1, h - 1);
        }
        dark.deselect();
        light.selectInto(&buffer);
        if (boxed) {
            buffer.moveTo(0, h - 1);
            buffer.lineTo(w - 1, h - 1);
            buffer.lineTo(w - 1, 1);
        } else {
            buffer.moveTo(s - 1, h - 1);
            buffer.lineTo(w - s, h - 1);
            buffer.lineTo(w - s, t);
        }
        light.deselect();
    }
    buffer.copyTo(paint);
    return false;
}

// --- Rows --------------------------------------------------------------------

template <typename T>
T* qvTwirlyPane::addRow(T* row) {
    // A failed factory call throws rather than leaving a null row; every kept row is deleted by
    // the pane's destructor.
    if (!row) throw std::bad_alloc();
    row->setBackgroundColor(twirlyPaneContentColor(), false);
    rows.append(row);
    return row;
}

qvPictureFrame* qvTwirlyPane::addPictureFrame(int x, int y, int w, int h, qvPicture* picture) {
    // All rows are children of the contents window, so their x and y are contents coordinates.
    return addRow(makePictureFrame(contents, x, y, w, h, picture));
}

qvPictureButton* qvTwirlyPane::addPictureButton(int x, int y, int w, int h, int commandId) {
    return addRow(makePictureButton(contents, x, y, w, h, commandId));
}

qvTransform* qvTwirlyPane::addTransform(int x, int y, int w, bool withPivot, bool flat,
                                        bool compact) {
    return addRow(makeTransform(contents, x, y, w, withPivot, flat, compact));
}

qvCaption* qvTwirlyPane::addCaption(int x, int y, const char* text) {
    return addRow(makeCaption(contents, x, y, textWidth(text, true), text));
}

qvEditField* qvTwirlyPane::addEditField(int x, int y, int commandId, const char* text, int width) {
    // A width of zero or less gives the default of 33.
    return addRow(makeEditField(contents, x, y, width <= 0 ? 33 : width, commandId, text, true));
}

qvCapEd* qvTwirlyPane::addCapEd(int x, int y, int labelWidth, int commandId, const char* label,
                                double value, double minimum, double maximum) {
    // addCapEd uses a 33-pixel field and addCapEd2 a 48-pixel one; both are otherwise the same.
    return addRow(
        makeCapEd(contents, x, y, labelWidth, 33, commandId, label, value, minimum, maximum));
}

qvCapEd* qvTwirlyPane::addCapEd2(int x, int y, int labelWidth, int commandId, const char* label,
                                 double value, double minimum, double maximum) {
    return addRow(
        makeCapEd(contents, x, y, labelWidth, 48, commandId, label, value, minimum, maximum));
}

qvMenu* qvTwirlyPane::addMenu(int x, int y, int commandId, int width) {
    return addRow(makeMenu(contents, x, y, width, commandId));
}

qvSlider* qvTwirlyPane::addSlider(int x, int y, int commandId, const char* label, double minimum,
                                  double maximum, double value, int decimals) {
    // Sliders always get a fixed width of 142.
    return addRow(
        makeSlider(contents, x, y, 142, commandId, label, minimum, maximum, value, decimals));
}

qvCheckbox* qvTwirlyPane::addCheckbox(int x, int y, int commandId, const char* caption, bool on) {
    // Checkboxes and captions are sized to their text.
    return addRow(makeCheckbox(contents, x, y, textWidth(caption, true), commandId, caption, on));
}

qvCheckbox* qvTwirlyPane::addCheckboxTall(int x, int y, int commandId, const char* caption,
                                          bool on) {
    return addRow(
        makeCheckboxTall(contents, x, y, textWidth(caption, true), commandId, caption, on));
}

qvButton* qvTwirlyPane::addButton(int x, int y, int commandId, const char* name, bool wide) {
    // Buttons are 62 pixels wide, or 135 when wide.
    return addRow(makeButton(contents, x, y, wide ? 135 : 62, commandId, name));
}

qvDirectionKnob* qvTwirlyPane::addDirectionKnob(int x, int y, int commandId, const char* label,
                                                double value1, double value2, bool secondPointer) {
    return addRow(
        makeDirectionKnob(contents, x, y, commandId, label, value1, value2, secondPointer));
}

qvDivider* qvTwirlyPane::addVerticalDivider(int x, int y, int height) {
    return addRow(makeVerticalDivider(contents, x, y, height));
}

qvDivider* qvTwirlyPane::addHorizontalDivider(int x, int y, int width) {
    return addRow(makeHorizontalDivider(contents, x, y, width));
}

qvFill* qvTwirlyPane::addFill(int x, int y, int width, int height) {
    return addRow(makeFill(contents, x, y, width, height));
}
