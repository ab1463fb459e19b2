// qvDirectionKnob: a labelled dial with one or two pointers giving compass
// angles in degrees (0 up, growing clockwise), optionally with numeric
// entries. A press near a pointer grabs it, a press elsewhere brings the
// nearer pointer under the mouse (or, between two pointers, turns the arc
// between them as a whole); dragged pointers snap to multiples of 90
// degrees unless Shift is held. The parent hears each drag step by the
// real-time rule, and the release.
#pragma once

#include "toolkit/control.h"

class qvDevice;
class qvEditField;
class qvPicture;

// The dial pictures: normal and disabled, of the first set and the second.
constexpr int kDialPicture = 20602;
constexpr int kDialDisabledPicture = 20603;
constexpr int kDialPicture2 = 28130;
constexpr int kDialDisabledPicture2 = 28131;

// A value brought into [0, 360) by whole turns.
double wrap360(double degrees);

class qvDirectionKnob : public qvControl {
public:
    enum DragMode { kNoDrag = 0, kPointer1 = 1, kPointer2 = 2, kBoth = 3 };

    qvDirectionKnob(const char* label, const qvRect& bounds, qvWindow* parent, int commandId,
                    double value1, double value2, bool secondPointer, bool hasEntries,
                    bool firstPictureSet);
    ~qvDirectionKnob() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;
    void disable() override;
    void enable() override;
    bool focusFirst() override;
    bool focusLast() override;

    virtual void focusEntry();
    virtual double getValue() { return value1; }
    virtual double getSecondValue() { return value2; }
    virtual void setValue(double x);
    virtual void setSecondValue(double x);
    virtual void setHasSecondValue(bool on);
    virtual bool hasSecondValue() { return secondPointer; }

    // The compass bearing of a client point seen from the dial's centre; 90
    // at the centre itself.
    double bearingOf(int x, int y);
    // Turns a pointer to the current point's bearing less the grab offset,
    // snapping near multiples of 90 when asked; returns the turn made.
    double turnPointer(int pointer, bool snap);

    int getDragMode() const { return dragMode; }
    qvEditField* getEntry(int n) { return n == 1 ? entry1 : n == 2 ? entry2 : nullptr; }
    // The dial's centre and radius.
    int centreX() const { return cx; }
    int centreY() const { return cy; }
    int radius() const { return dialRadius; }

private:
    void layoutDial();
    void showValues();
    void makeEntries();
    void drawPointer(qvDevice& device, double bearing, COLORREF color);

    qvPicture* dial = nullptr;          // owned
    qvPicture* disabledDial = nullptr;  // owned
    bool hasEntries = false;
    qvEditField* entry1 = nullptr;  // owned
    qvEditField* entry2 = nullptr;  // owned
    double value1 = 0;
    double value2 = 0;
    double initial1 = 0;
    double initial2 = 0;
    bool secondPointer = false;
    int cx = 0;
    int cy = 0;
    int dialRadius = 0;
    qvPoint pressPoint;
    qvPoint currentPoint;
    bool moved = false;
    int dragMode = kNoDrag;
    double grabOffset = 0;
};
