/*
 * Routes Win32 messages for the toolkit's plain and MDI child windows to qvWindow objects. On
 * WM_CREATE each procedure links the handle to its object. It also records activation and rewrites
 * keyboard messages into the one key form the header describes. It then looks the object up by
 * handle and passes the message to dispatchEvent, which builds a qvEvent and calls the handler for
 * its kind. When dispatchEvent reports the event unhandled, or no object is linked, the default
 * procedure runs; destruction unlinks the handle so later messages no longer reach the object
 * through it.
 */
#include "toolkit/window_procedures.h"

#include <imm.h>

#include "toolkit/event.h"
#include "toolkit/key_state.h"
#include "toolkit/message_loop.h"
#include "toolkit/window.h"

namespace {

bool controlHeld() {
    return modifiersOfMessage().control;
}

// VK_PRIOR to VK_DOWN spans Page Up, Page Down, End, Home and the four arrows. With Tab and
// Delete, these are the keys both procedures offset by kTranslatedKeyOffset.
bool isNavigationKey(WPARAM key) {
    return key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_DELETE;
}

bool isDigitKey(WPARAM key) {
    return key >= '0' && key <= '9';
}

// Control characters that the MDI procedure turns into Ctrl+letter codes.
bool isMdiControlCharacter(WPARAM c) {
    // After the +96 in the MDI WM_CHAR case each listed code becomes a lower-case letter, e.g. 3
    // becomes 99, 'c'; codes not listed, such as 8 and 13, pass through unchanged.
    switch (c) {
        case 1:
        case 3:
        case 5:
        case 6:
        case 9:
        case 12:
        case 14:
        case 15:
        case 16:
        case 20:
        case 22:
        case 24:
        case 25:
        case 26:
            return true;
        default:
            return false;
    }
}

// Alt+Space: the system menu never opens from the keyboard.
bool isKeyboardSystemMenu(const qvEvent& event) {
    // SC_KEYMENU keeps flags in its low four bits, hence the mask; lParam is the character that
    // opened the menu, so only the space-bar form matches.
    return event.message == WM_SYSCOMMAND && (event.wParam & 0xFFF0) == SC_KEYMENU &&
           event.lParam == ' ';
}

// Clears the active-window record first. On any state but WA_INACTIVE it optionally brings hwnd to
// the top and records hwnd's object. On deactivation it records hwnd's object only when lParam
// names another window, and otherwise leaves the record null.
void recordActivation(HWND hwnd, WPARAM wParam, LPARAM lParam, bool bringToTop) {
    activeWindowRecord = nullptr;
    HWND taken;
    if (LOWORD(wParam) != WA_INACTIVE) {
        if (bringToTop) BringWindowToTop(hwnd);
        taken = hwnd;
    } else {
        taken = reinterpret_cast<HWND>(lParam);
    }
    if (taken) activeWindowRecord = windowOfHandle(hwnd);
}

// One character from an input method's result string, or 0.
WPARAM imeCharacter(HWND hwnd, LPARAM lParam) {
    // Without an input context no character is produced, and the caller hands the message to the
    // default procedure.
    HIMC context = ImmGetContext(hwnd);
    if (!context) return 0;
    WPARAM character = 0;
    if (lParam & GCS_RESULTSTR) {
        LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        // Only a result of exactly one UTF-16 unit (2 bytes) becomes a key; longer results,
        // surrogate pairs included, give 0 and go to the default procedure.
        if (bytes == static_cast<LONG>(sizeof(WCHAR))) {
            WCHAR unit = 0;
            ImmGetCompositionStringW(context, GCS_RESULTSTR, &unit, sizeof unit);
            character = unit;
        }
    }
    // The context is released on every path past the null check.
    ImmReleaseContext(hwnd, context);
    return character;
}

}  // namespace

void qvWindow::forgetHandle(HWND handle) {
    // The handle is unmapped before the ownership test, so the old number stops leading to the
    // object even when the object already holds a newer handle.
    qvWindow* window = windowOfHandle(handle);
    if (!window) return;
    setWindowOfHandle(handle, nullptr);
    // A handle destroyed with its parent's (or by anyone else) is never
    // used again by its object: the number may name another window later.
    if (window->hwnd == handle) {
        // Its tool in a shared tip control names the handle too: the tool
        // goes with it, and a handle made later joins the control afresh.
        window->detachToolTip();
        window->hwnd = nullptr;
    }
}

bool dispatchEvent(qvWindow* window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!window) return true;
    qvEvent event(window, message, wParam, lParam);
    event.result = result;
    // Paths that call no handler (a leave while a button is down, a size before creation, paint,
    // unknown kinds) keep notHandled true, so the default procedure still runs.
    bool notHandled = true;
    switch (event.kind) {
        case kEventMouseUp:
            notHandled = window->onMouseUp(event);
            break;
        case kEventMouseDown:
            notHandled = window->onMouseDown(event);
            break;
        case kEventMouseMove:
            notHandled = window->onMouseMove(event);
            break;
        case kEventMouseLeave:
            // Leaving while dragging is not a leave: the capture goes on.
            if (!isMouseButtonDown()) {
                // (-100, -100) is outside the client area, so the move handler sees the pointer
                // away from the window.
                event.position.set(-100, -100);
                notHandled = window->onMouseMove(event);
            }
            break;
        case kEventDoubleClick:
            notHandled = window->onDoubleClick(event);
            break;
        case kEventCommand:
        case kEventScrollLineDown:
        case kEventScrollLineUp:
        case kEventScrollPageDown:
        case kEventScrollPageUp:
        case kEventScrollThumb:
            notHandled = window->handleEvent(event);
            break;
        case kEventPaint:
            // The default procedure sees WM_PAINT too.
            if (!window->isHidden()) window->onDraw(event);
            break;
        case kEventEraseBackground:
            notHandled = window->drawBackground(event);
            break;
        case kEventDestroy:
            notHandled = window->onDestroy(event);
            break;
        case kEventSize:
            if (window->isCreated()) notHandled = window->onSize(event);
            break;
        case kEventKeyDown:
            notHandled = window->onKeyDown(event);
            break;
        case kEventKeyUp:
            notHandled = window->onKeyUp(event);
            break;
        case kEventCreate:
            notHandled = window->onCreate(event);
            break;
        case kEventWheel: {
            // The signed wheel delta sits in the high word. One notch away from the user (120)
            // gives dy -1.0, one toward the user (-120) gives +1.0, and a finer delta of 60 gives
            // -0.5.
            float dy = -static_cast<float>(static_cast<int16_t>(HIWORD(wParam))) / 120.0f;
            notHandled = window->onMouseWheel(0.0f, dy);
            break;
        }
        case kEventLoseFocus:
            window->onLoseFocus();
            // Losing focus always counts as handled, whatever onLoseFocus does.
            notHandled = false;
            break;
        case kEventOther:
            if (isKeyboardSystemMenu(event)) {
                notHandled = false;
            } else {
                notHandled = window->onOtherMessage(event);
            }
            break;
        default:
            break;
    }
    // The handler's result goes back to the procedure, which returns it only when the event was
    // handled.
    result = event.result;
    return notHandled;
}

LRESULT CALLBACK qvWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // 1 is the starting result each event sees, and the value returned when a handler leaves it
    // alone.
    LRESULT result = 1;
    switch (message) {
        case WM_ACTIVATE:
            recordActivation(hwnd, wParam, lParam, true);
            break;
        case WM_IME_COMPOSITION: {
            WPARAM character = imeCharacter(hwnd, lParam);
            if (!character) return DefWindowProcA(hwnd, message, wParam, lParam);
            // The IME character goes on as a key-down whose wParam is the plain character code,
            // with no offset, like WM_CHAR below.
            message = WM_KEYDOWN;
            wParam = character;
            break;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Tab (9) becomes 1009 and Down (40) becomes 1040, whether or not Ctrl is held.
            if (isNavigationKey(wParam)) {
                wParam += kTranslatedKeyOffset;
            } else if (isDigitKey(wParam) || wParam == VK_MULTIPLY) {
                // Without Ctrl a digit goes to the default procedure and comes back as WM_CHAR;
                // with Ctrl, '5' (53) becomes 1053.
                if (!controlHeld()) return DefWindowProcA(hwnd, message, wParam, lParam);
                wParam += kTranslatedKeyOffset;
            } else {
                // Letters, Enter, Escape and the like arrive as characters.
                return DefWindowProcA(hwnd, message, wParam, lParam);
            }
            break;
        case WM_CHAR:
            // Ctrl+A arrives as 1 and becomes 97, 'a'. Every character then reaches the handlers
            // as a key-down carrying its code.
            if (controlHeld() && wParam >= 1 && wParam <= 26) wParam += 96;
            message = WM_KEYDOWN;
            break;
        case WM_CREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            if (create && create->lpCreateParams) {
                // Linking here, before the lookup below, lets this same WM_CREATE reach onCreate.
                setWindowOfHandle(hwnd, static_cast<qvWindow*>(create->lpCreateParams));
            }
            break;
        }
        case WM_DESTROY:
        case WM_NCDESTROY:
            // The object no longer hears of this handle; onDestroy is not
            // called for these windows.
            forgetHandle(hwnd);
            // The map entry survives WM_DESTROY and is removed only on WM_NCDESTROY, the last
            // message a window receives.
            if (message == WM_NCDESTROY) removeWindowOfHandle(hwnd);
            return DefWindowProcA(hwnd, message, wParam, lParam);
        default:
            break;
    }
    qvWindow* window = windowOfHandle(hwnd);
    if (window && !dispatchEvent(window, message, wParam, lParam, result)) return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Same flow as windowProc but for MDI children: DefMDIChildProcA is the default, digits need no
// Ctrl, and WM_SYSKEYDOWN is not translated.
LRESULT CALLBACK qvWindow::mdiWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 1;
    switch (message) {
        case WM_KEYDOWN:
            if (isNavigationKey(wParam) || isDigitKey(wParam)) {
                // Here '5' becomes 1053 with or without Ctrl.
                wParam += kTranslatedKeyOffset;
            } else {
                return DefWindowProcA(hwnd, WM_KEYDOWN, wParam, lParam);
            }
            break;
        case WM_CHAR:
            // Only with Ctrl held is a control character a Ctrl+letter: a
            // plain Tab stays 9 and types no letter.
            if (controlHeld() && isMdiControlCharacter(wParam)) wParam += 96;
            message = WM_KEYDOWN;
            break;
        case WM_LBUTTONUP: {
            // The top window gets a press after the release.
            qvWindow* window = windowOfHandle(hwnd);
            qvWindow* top = window ? window->getTopWindow() : nullptr;
            if (top && top->getHwnd()) {
                // The coordinates are read as signed 16-bit values, so points left of or above the
                // client area stay negative when mapped to the top window.
                POINT p = {static_cast<int16_t>(LOWORD(lParam)),
                           static_cast<int16_t>(HIWORD(lParam))};
                MapWindowPoints(hwnd, top->getHwnd(), &p, 1);
                PostMessageA(top->getHwnd(), WM_LBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
            }
            break;
        }
        case WM_CREATE: {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            // For MDI children lpCreateParams points to the MDICREATESTRUCTA, whose lParam carries
            // the object.
            auto* mdi = create ? static_cast<MDICREATESTRUCTA*>(create->lpCreateParams) : nullptr;
            if (mdi && mdi->lParam) {
                setWindowOfHandle(hwnd, reinterpret_cast<qvWindow*>(mdi->lParam));
            }
            break;
        }
        case WM_ACTIVATE:
            // MDI children are not brought to the top on activation.
            recordActivation(hwnd, wParam, lParam, false);
            break;
        case WM_NCDESTROY:
            // Only WM_NCDESTROY unlinks here, so WM_DESTROY still reaches the handlers of MDI
            // windows.
            forgetHandle(hwnd);
            removeWindowOfHandle(hwnd);
            return DefMDIChildProcA(hwnd, message, wParam, lParam);
        case WM_MDIACTIVATE: {
            activeWindowRecord = nullptr;
            HWND taken = LOWORD(wParam) != 0 ? hwnd : reinterpret_cast<HWND>(lParam);
            qvWindow* window = windowOfHandle(hwnd);
            // Only an object with no parent becomes the active-window record.
            if (taken && window && !window->getParent()) activeWindowRecord = window;
            break;
        }
        default:
            break;
    }
    qvWindow* window = windowOfHandle(hwnd);
    if (window) {
        // A disabled window answers every message itself with the starting result 1; neither the
        // handlers nor the default procedure see it.
        if (!IsWindowEnabled(hwnd)) {
            // A paint message left unvalidated would come back for ever.
            if (message == WM_PAINT) ValidateRect(hwnd, nullptr);
            return result;
        }
        bool keyMessage = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
        // While the frame window is hidden, key messages skip the handlers. This includes
        // characters, since WM_CHAR was turned into WM_KEYDOWN above.
        if (keyMessage && !IsWindowVisible(frameWindowHandle())) {
            return DefMDIChildProcA(hwnd, message, wParam, lParam);
        }
        if (!dispatchEvent(window, message, wParam, lParam, result)) return result;
    }
    return DefMDIChildProcA(hwnd, message, wParam, lParam);
}
