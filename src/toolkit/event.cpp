/*
 * Turns one Win32 message into a qvEvent. The constructor decodes the position, reads the modifier
 * keys unless the message is in the ignore list, and takes the source id from the target window.
 * It then picks the kind from the message, handing commands to readCommand and scrolls to
 * readScroll. Messages other than mouse move, left press and left release take their position from
 * lastMousePosition, and those three messages update it after they are decoded.
 * menuSelectionReader supplies values for notification code 1.
 */
#include "toolkit/event.h"

#include <cstring>

#include "toolkit/key_state.h"
#include "toolkit/window.h"

LastMousePosition lastMousePosition;
MenuSelectionReader menuSelectionReader = nullptr;

namespace {

bool isButtonWindow(HWND hwnd) {
    char className[32] = {};
    // The class name is compared without regard to case. Names of 32 characters or more are
    // truncated and do not match.
    if (!hwnd || !GetClassNameA(hwnd, className, sizeof className)) return false;
    return lstrcmpiA(className, "button") == 0;
}

// A command whose lParam has bit 27 set and is not a window carries its
// value in the low 27 bits. A window handle may have that bit too, so
// handles are not read that way.
bool isPackedCommandValue(LPARAM lParam) {
    // 0x08000005, if it is not a window, carries the value 5.
    return (lParam & 0x08000000) != 0 && !IsWindow(reinterpret_cast<HWND>(lParam));
}

// Messages about a window's own life, geometry, text and painting. They come
// by the thousand while panels are built and laid out, and none of their
// handlers asks for the modifier keys, each of which is a round trip to the
// window server; every other message (input, commands, timers) reads them.
bool ignoresModifiers(UINT msg) {
    switch (msg) {
        case WM_CREATE:
        case WM_NCCREATE:
        case WM_DESTROY:
        case WM_NCDESTROY:
        case WM_MOVE:
        case WM_SIZE:
        case WM_SHOWWINDOW:
        case WM_WINDOWPOSCHANGING:
        case WM_WINDOWPOSCHANGED:
        case WM_GETMINMAXINFO:
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_STYLECHANGING:
        case WM_STYLECHANGED:
        case WM_SETTEXT:
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
        case WM_SETFONT:
        case WM_GETFONT:
        case WM_GETICON:
        case WM_GETOBJECT:
        case WM_PARENTNOTIFY:
        case WM_CHILDACTIVATE:
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_ERASEBKGND:
        case WM_SYNCPAINT:
            return true;
        default:
            return false;
    }
}

}  // namespace

qvEvent::qvEvent(qvWindow* target, UINT msg, WPARAM wp, LPARAM lp)
    : window(target), message(msg), wParam(wp), lParam(lp) {
    // The signed casts keep negative coordinates: a low word of 0xFFFB gives x = -5.
    position.set(static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
    if (!ignoresModifiers(msg)) {
        ModifierKeys keys = modifiersOfMessage();
        altDown = keys.alt;
        controlDown = keys.control;
        shiftDown = keys.shift;
    }
    if (window) sourceId = window->getCommandId();
    // WM_MOUSEMOVE to WM_LBUTTONUP spans only move, left press and left release. Wheel and
    // double-click events therefore use the stored position.
    if (msg < WM_MOUSEMOVE || msg > WM_LBUTTONUP) {
        position.set(lastMousePosition.x, lastMousePosition.y);
    }

    switch (msg) {
        case WM_LBUTTONUP:
            kind = kEventMouseUp;
            break;
        case WM_LBUTTONDOWN:
            kind = kEventMouseDown;
            break;
        case WM_MOUSEMOVE:
            kind = kEventMouseMove;
            if (window) {
                // Asks for the WM_MOUSELEAVE that ends hover tracking.
                TRACKMOUSEEVENT track = {};
                track.cbSize = sizeof track;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window->getHwnd();
                track.dwHoverTime = HOVER_DEFAULT;
                TrackMouseEvent(&track);
            }
            break;
        case WM_MOUSELEAVE:
            kind = kEventMouseLeave;
            break;
        case WM_LBUTTONDBLCLK:
            kind = kEventDoubleClick;
            break;
        case WM_COMMAND:
            readCommand();
            break;
        case kCommandValueMessage:
            kind = kEventCommand;
            // The value is the whole lParam cut to 32 bits, and the source is the low word of
            // wParam.
            value = static_cast<int32_t>(lp);
            sourceId = LOWORD(wp);
            break;
        case WM_PAINT:
            kind = kEventPaint;
            break;
        case WM_ERASEBKGND:
            kind = kEventEraseBackground;
            break;
        case WM_DESTROY:
            kind = kEventDestroy;
            break;
        case WM_SIZE:
            kind = kEventSize;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            kind = kEventKeyDown;
            keyCode = static_cast<int32_t>(wp);
            break;
        case WM_KEYUP:
            kind = kEventKeyUp;
            keyCode = static_cast<int32_t>(wp);
            break;
        case WM_CREATE:
            kind = kEventCreate;
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            readScroll();
            break;
        case WM_MOUSEWHEEL:
            // The amount stays in wParam; the dispatcher reads it.
            kind = window ? kEventWheel : kEventUnhandled;
            break;
        case WM_KILLFOCUS:
            kind = kEventLoseFocus;
            break;
        default:
            kind = kEventOther;
            break;
    }
    // The store runs after the position is set, so this event keeps its own coordinates, cut to 16
    // bits.
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) {
        lastMousePosition.x = static_cast<int16_t>(position.x);
        lastMousePosition.y = static_cast<int16_t>(position.y);
    }
}

void qvEvent::readCommand() {
    kind = kEventCommand;
    sourceId = LOWORD(wParam);
    // A packed value wins before the notification code is read.
    if (isPackedCommandValue(lParam)) {
        value = static_cast<int32_t>(lParam & 0x07FFFFFF);
        return;
    }
    HWND from = reinterpret_cast<HWND>(lParam);
    switch (HIWORD(wParam)) {
        case 0:
            // Menu items and clicks of native buttons; a native button never
            // keeps the keyboard focus.
            if (window && isButtonWindow(from)) {
                qvWindow* top = window->getTopWindow();
                if (top) SetFocus(top->getHwnd());
            }
            // For a menu item lParam is 0, giving the value 0.
            value = static_cast<int32_t>(lParam & 0x07FFFFFF);
            break;
        case 1: {
            qvWindow* control = from ? windowOfHandle(from) : nullptr;
            // Without an installed reader, or when lParam names no toolkit window, the value stays
            // kNoEventValue.
            if (control && menuSelectionReader) value = menuSelectionReader(control);
            break;
        }
        case 3:
        case 7:
        case 8:
        case 9:
            // These notification codes are left to the default window procedure.
            kind = kEventUnhandled;
            break;
        default:
            break;  // no value
    }
}

void qvEvent::readScroll() {
    // lParam is the scroll bar control's handle. When it names no toolkit window, the scroll is
    // left unhandled.
    qvWindow* control = windowOfHandle(reinterpret_cast<HWND>(lParam));
    if (!control) {
        kind = kEventUnhandled;
        return;
    }
    sourceId = control->getCommandId();
    switch (LOWORD(wParam)) {
        case SB_LINEDOWN:
            kind = kEventScrollLineDown;
            break;
        case SB_LINEUP:
            kind = kEventScrollLineUp;
            break;
        case SB_PAGEDOWN:
            kind = kEventScrollPageDown;
            break;
        case SB_PAGEUP:
            kind = kEventScrollPageUp;
            break;
        case SB_THUMBPOSITION:
            kind = kEventScrollThumb;
            // The thumb position is the 16-bit high word of wParam. Thumb tracking and the other
            // codes become kEventOther.
            value = HIWORD(wParam);
            break;
        default:
            kind = kEventOther;
            break;
    }
}

std::ostream& operator<<(std::ostream& out, const qvEvent& e) {
    // The message is printed in hex, and decimal is restored for the fields after it.
    return out << "qvEvent(kind " << e.kind << ", message 0x" << std::hex << e.message << std::dec
               << ", position " << e.position << ", key " << e.keyCode << ", source " << e.sourceId
               << ", value " << e.value << ")";
}
