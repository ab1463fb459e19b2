// qvTwirlyPane: a collapsible group of controls in a panel. Its title line
// has a disclosure triangle; a click on it opens the pane to its full height
// or closes it down to the title line, and tells the pane's parent (the
// pane's command id, value 0). The controls, called rows, live in a content
// window (qvTwirlyPaneContents) inside the pane; the pane makes them through
// one "add" operation per control type, so that every row gets the pane's
// content colour and is owned by the pane.
//
// A plain pane has a caption and the triangle on its title line and its
// contents below in an etched outline; it closes to the title height, and
// its rows notify the pane's parent as if they were the parent's own. A
// boxed pane is a framed box with no caption, the triangle inside the
// contents' top-left corner, and a closed height of the creator's choice;
// its rows notify only the pane.
#pragma once

#include "core/grow_array.h"
#include "toolkit/control.h"

class qvButton;
class qvCapEd;
class qvCaption;
class qvCheckbox;
class qvDirectionKnob;
class qvDivider;
class qvEditField;
class qvFill;
class qvMenu;
class qvOffscreenDevice;
class qvPicture;
class qvPictureButton;
class qvPictureFrame;
class qvSlider;
class qvTransform;

// Toolkit-wide sizes of the panes.
constexpr int kTwirlyTriangleSize = 10;
constexpr int kTwirlyTitleHeight = 15;
// The triangle's command id.
constexpr int kTwirlyTriangleId = 12345;
// The triangle's pictures: of a plain pane closed and open, of a boxed pane
// closed and open.
constexpr int kTwirlyClosedPicture = 1073;
constexpr int kTwirlyOpenPicture = 1075;
constexpr int kTwirlyBoxedClosedPicture = 20636;
constexpr int kTwirlyBoxedOpenPicture = 20637;

class qvTwirlyPaneContents : public qvTabbedWindow {
public:
    qvTwirlyPaneContents(const qvRect& bounds, qvWindow* parent);
    // Every event goes to the pane.
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
};

// The colour of every pane's contents and rows: mid grey.
qvColor twirlyPaneContentColor();

class qvTwirlyPane : public qvControl {
public:
    qvTwirlyPane(const qvRect& bounds, qvWindow* parent, int commandId, const char* title,
                 bool open, bool boxed, int closedHeight);
    ~qvTwirlyPane() override;

    void setToolTipHelp(const char* text) override;
    void setBounds(const qvRect& rect) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    // Draws into the open contents; nothing here.
    virtual void drawIntoContents(qvOffscreenDevice& device) { (void)device; }

    // Switch the triangle on or off and take the open or closed rectangle;
    // with notifyParent the parent hears the pane's command id (value 0).
    void open(bool notifyParent);
    void close(bool notifyParent);
    bool isOpen();
    void setTitle(const char* text) override;
    void setTitleFont(int choice);
    void setClosedHeight(int height);
    int getClosedHeight() const { return closedHeight; }
    void setOpenHeight(int height);
    void hideTriangle(bool closeFirst);
    void showTriangle(bool openAfter);
    void moveToY(int y);
    // The first row whose command id is key or, for a row with command id 0,
    // whose window id is key; null when none.
    qvControl* findRow(int key);

    qvPictureFrame* addPictureFrame(int x, int y, int w, int h, qvPicture* picture);
    qvPictureButton* addPictureButton(int x, int y, int w, int h, int commandId);
    qvTransform* addTransform(int x, int y, int w, bool withPivot, bool flat, bool compact);
    qvCaption* addCaption(int x, int y, const char* text);
    qvEditField* addEditField(int x, int y, int commandId, const char* text, int width);
    qvCapEd* addCapEd(int x, int y, int labelWidth, int commandId, const char* label, double value,
                      double minimum, double maximum);
    qvCapEd* addCapEd2(int x, int y, int labelWidth, int commandId, const char* label, double value,
                       double minimum, double maximum);
    qvMenu* addMenu(int x, int y, int commandId, int width);
    qvSlider* addSlider(int x, int y, int commandId, const char* label, double minimum,
                        double maximum, double value, int decimals);
    qvCheckbox* addCheckbox(int x, int y, int commandId, const char* caption, bool on);
    qvCheckbox* addCheckboxTall(int x, int y, int commandId, const char* caption, bool on);
    qvButton* addButton(int x, int y, int commandId, const char* name, bool wide);
    qvDirectionKnob* addDirectionKnob(int x, int y, int commandId, const char* label, double value1,
                                      double value2, bool secondPointer);
    qvDivider* addVerticalDivider(int x, int y, int height);
    qvDivider* addHorizontalDivider(int x, int y, int width);
    qvFill* addFill(int x, int y, int width, int height);

    qvTwirlyPaneContents* getContents() { return contents; }
    qvPictureButton* getTriangle() { return triangle; }
    const GrowArray<qvControl*>& getRows() const { return rows; }
    const qvRect& getOpenRect() const { return openRect; }
    const qvRect& getClosedRect() const { return closedRect; }

private:
    template <typename T>
    T* addRow(T* row);
    qvRect contentRect(const qvRect& rect) const;

    int paneCommandId = 0;
    bool boxed = false;
    bool forwardsEvents = false;
    qvTwirlyPaneContents* contents = nullptr;  // owned
    qvPictureButton* triangle = nullptr;       // owned
    qvCaption* titleCaption = nullptr;         // owned
    qvRect closedRect;
    qvRect openRect;
    int closedHeight = 0;
    int openHeight = -1;
    GrowArray<qvControl*> rows{0, 10};  // owned
};
