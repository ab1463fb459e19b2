// qvEvent: one Win32 message as the toolkit's handlers see it.
//
// Every message that reaches a toolkit window becomes one event, and
// controls notify their parent with one (qvWindow::sendCommand). The kind
// decides which handler of the target window gets it; kind 0 marks a
// message the toolkit leaves to the default window procedure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>

#include "toolkit/point.h"

class qvWindow;

enum qvEventKind : int32_t {
    kEventUnhandled = 0,  // goes to the default window procedure
    kEventMouseUp = 1,
    kEventMouseDown = 2,
    kEventMouseMove = 3,
    kEventMouseLeave = 4,
    kEventDoubleClick = 5,
    kEventCommand = 6,
    kEventPaint = 7,
    kEventEraseBackground = 8,
    kEventDestroy = 9,
    kEventSize = 10,
    kEventKeyDown = 11,
    kEventKeyUp = 12,
    kEventCreate = 13,
    kEventScrollLineDown = 14,
    kEventScrollLineUp = 15,
    kEventScrollPageDown = 16,
    kEventScrollPageUp = 17,
    kEventScrollThumb = 18,
    kEventWheel = 19,
    kEventLoseFocus = 20,
    kEventOther = 21,
};

// The value of an event that carries no number.
constexpr int32_t kNoEventValue = -10000;

// The message that arrives as a command event with its value in lParam.
constexpr UINT kCommandValueMessage = WM_APP + 100;

// The position of the last mouse move, press or release that built an event,
// in the client coordinates of the window that received it. Every other
// message takes its event position from here.
struct LastMousePosition {
    int16_t x = 0;
    int16_t y = 0;
};
extern LastMousePosition lastMousePosition;

class qvEvent {
public:
    qvWindow* window = nullptr;
    int32_t kind = kEventOther;
    qvPoint position;
    uint8_t controlDown = 0;
    uint8_t shiftDown = 0;
    uint8_t altDown = 0;
    int32_t keyCode = 0;
    int32_t sourceId = 0;
    int32_t value = kNoEventValue;
    // What the window procedure returns to Windows when a handler reports the
    // event handled.
    LRESULT result = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;

    qvEvent() = default;
    qvEvent(qvWindow* target, UINT msg, WPARAM wp, LPARAM lp);
    qvEvent(const qvEvent&) = default;
    qvEvent& operator=(const qvEvent&) = default;
    virtual ~qvEvent() = default;

    virtual void setResult(LRESULT r) { result = r; }
    virtual LRESULT getResult() const { return result; }
    virtual int32_t getKind() const { return kind; }

private:
    void readCommand();
    void readScroll();
};

// Where a command with notification code 1 gets its value: the selected item
// id of the pop-up menu control that lParam names. The menu control installs
// the reader; until one is installed such commands carry no value.
using MenuSelectionReader = int (*)(qvWindow* control);
extern MenuSelectionReader menuSelectionReader;

std::ostream& operator<<(std::ostream& out, const qvEvent& e);
