// qvScrollbar: a scroll bar that draws itself: two 16-pixel arrow boxes, a
// track and a thumb. It tells its parent about every press (line and page
// steps, kinds 14 to 17) and thumb move (kind 18); the parent answers a step
// by calling scrollBy or scrollByPages, a thumb move by setValue, and
// redraws what scrolled. An arrow or the track held down repeats its step
// every 250 ms from the idle pass. None of the value operations redraws.
#pragma once

#include <cstdint>

#include "toolkit/control.h"

class qvDevice;

// The tick count of the last press or repeat of any scroll bar, and the clock
// the bars read (GetTickCount; tests put in their own).
extern uint32_t scrollbarLastTick;
extern uint32_t (*scrollbarClock)();

class qvScrollbar : public qvControl {
public:
    enum ScrollPart {
        kPartNone = 0,
        kPartPageBack,
        kPartPageForward,
        kPartThumb,
        kPartLineBack,
        kPartLineForward
    };
    // The length of an arrow box along the bar, and the least thumb length.
    static constexpr int kArrowLength = 16;
    static constexpr int kRepeatMs = 250;

    qvScrollbar(const qvRect& bounds, qvWindow* parent, int commandId, bool vertical, int minimum,
                int maximum, int value);

    void initFields() override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void onIdle() override;

    virtual void setMinimum(int v);
    virtual void setMaximum(int v);
    virtual void setValue(int v);
    virtual int minimum() { return minimumValue; }
    virtual int maximum() { return maximumValue; }
    virtual int value() { return currentValue; }
    virtual void setPageSize(int n) { pageStep = n; }
    virtual int pageSize() { return pageStep; }
    virtual void scrollByPages(int n) { setValue(currentValue + n * pageStep); }
    virtual void scrollBy(int n) { setValue(currentValue + n); }
    // Moves the bar as a notice of its own kind asks (a line or a page up or
    // down, or the thumb to value); false for any other kind.
    bool applyScrollEvent(int kind, int value);
    virtual void setRange(int min, int max);
    virtual void setRangeAndValue(int min, int max, int v);
    virtual void notifyValue() { notify(currentValue, kEventScrollThumb); }
    virtual void clampValue();

    // The thumb's place along the bar: its length, its offset from the end of
    // the back arrow box, and the pixels per unit of value (0 when the thumb
    // cannot follow a drag).
    struct Metrics {
        int length = 0;
        int thumb = kArrowLength;
        int offset = 0;
        double ppu = 0;
    };
    Metrics thumbMetrics();
    int getPressedPart() const { return pressedPart; }
    bool isVertical() const { return vertical; }
    bool isTooShort() const { return tooShort; }

protected:
    void drawArrowBox(qvDevice& device, const qvRect& box, int direction, bool pressed);
    void drawThumb(qvDevice& device, const qvRect& box, bool pressed);
    void drawEdges(qvDevice& device, const qvRect& box);
    // The event kind that a pressed part notifies.
    static int kindOfPart(int part);
    // Whether the range holds at least two values.
    bool hasRange() const;
    int alongBar(const qvEvent& event) const;

    bool vertical = false;
    bool tooShort = false;
    int pressedPart = kPartNone;
    int pressPos = 0;
    int thumbGrab = 0;
    int minimumValue = 0;
    int maximumValue = 0;
    int currentValue = 0;
    int pageStep = 100;
};
