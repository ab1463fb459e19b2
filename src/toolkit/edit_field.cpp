/*
 * Wraps an EDIT child window whose procedure is replaced by fieldProc. The constructor creates the
 * window, saves the EDIT procedure, installs fieldProc and gives the window its own font.
 * fieldProc finds the field from the handle and routes characters through onCharacter, then
 * filterCharacter, then callEdit, which forwards to the saved EDIT procedure. Two buffers carry
 * the state: committedText is what revert restores, and notifiedText is the text the parent last
 * heard about. commit, revert and commitIfChanged compare and update them, then report through
 * notify, which sends sendCommand to the parent.
 */
#include "toolkit/edit_field.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFontHeight = 10;
// The extended-key bit of a character's lParam: Enter of the keypad.
constexpr LPARAM kExtendedKeyBit = 1 << 24;

void copyText(char* to, const char* from) {
    // At most 255 characters are copied and the result is always terminated. A 300-character
    // source keeps its first 255, and a null source gives an empty text.
    size_t n = from ? strnlen(from, kEditTextCapacity - 1) : 0;
    // memmove allows the source and the target to overlap.
    if (n) std::memmove(to, from, n);
    to[n] = '\0';
}

// The EDIT class's own procedure, for messages that reach a subclassed
// window whose field is already gone.
WNDPROC classEditProc() {
    // The lookup runs once, on the first call. If the EDIT class is not found the result stays
    // null, and callers then return 0.
    static WNDPROC proc = [] {
        WNDCLASSA info = {};
        return GetClassInfoA(nullptr, "EDIT", &info) ? info.lpfnWndProc : nullptr;
    }();
    return proc;
}

}  // namespace

qvEditField::qvEditField(const qvRect& rect, qvWindow* parentWindow, int windowId, bool digits,
                         bool multi, bool stored, bool upper, int, int, int, bool empty, bool quiet)
    : qvControl(rect, parentWindow, "", 0) {
    // The qualified call runs this class's initFields. The constructor arguments then overwrite
    // the flags it resets.
    qvEditField::initFields();
    commandId = 0;
    limitSet = false;
    commitWhenShown = false;
    committedText[0] = '\0';
    notifiedText[0] = '\0';
    userFlag = false;
    digitsOnly = digits;
    multiLine = multi;
    storedFlag = stored;
    upperCase = upper;
    allowEmpty = empty;
    quietCommit = quiet;
    id = windowId;
    create();
    HWND edit = getHwnd();
    // If the window was not created, the field has no subclass and no font.
    if (!edit) return;
    // The procedure in place before the subclass is kept so that callEdit can pass on every
    // message the field does not consume.
    editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(edit, GWLP_WNDPROC));
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&qvEditField::fieldProc));
    font = CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0,
                       "MS Sans Serif");
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The font is deleted only after the window has been told to drop it, so the EDIT never holds a
// deleted font.
qvEditField::~qvEditField() {
    HWND edit = getHwnd();
    if (edit) {
        // The EDIT window is destroyed with its own procedure and font.
        if (editProc) SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
        SendMessageA(edit, WM_SETFONT, 0, FALSE);
    }
    editProc = nullptr;
    if (font) DeleteObject(font);
    font = nullptr;
}

void qvEditField::initFields() {
    // Default steps are 1, 1 and 10 until setSteps replaces them.
    steps[0] = 1;
    steps[1] = 1;
    steps[2] = 10;
    digitsOnly = false;
    multiLine = false;
    userFlag = false;
}

void qvEditField::getClassName(char* buffer) {
    std::strcpy(buffer, "qvEditField");
}

DWORD qvEditField::getWindowStyle() {
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (multiLine) style |= ES_MULTILINE;
    return style;
}

void qvEditField::getWindowClassName(char* buffer) {
    std::strcpy(buffer, "EDIT");
}

void qvEditField::setBounds(const qvRect& rect) {
    // The base class records the bounds; the native window is then moved and sized to match, with
    // its z-order unchanged.
    qvWindow::setBounds(rect);
    if (getHwnd()) {
        SetWindowPos(getHwnd(), nullptr, rect.left, rect.top, rect.getWidth(), rect.getHeight(),
                     SWP_NOZORDER);
    }
}

void qvEditField::focusTextEntry() {
    // A field marked disabled, or one without a window, does not take the focus.
    if (!disabled && getHwnd()) SetFocus(getHwnd());
}

bool qvEditField::onKeyDown(qvEvent&) {
    return true;
}

void qvEditField::disable() {
    if (getHwnd()) EnableWindow(getHwnd(), FALSE);
}

void qvEditField::enable() {
    if (getHwnd()) EnableWindow(getHwnd(), TRUE);
}

bool qvEditField::focusFirst() {
    // Returns false when the field already has the focus. A field is a single focus stop, so
    // focusLast does the same.
    if (hasFocus()) return false;
    focusTextEntry();
    return true;
}

bool qvEditField::focusLast() {
    return focusFirst();
}

void qvEditField::notify(int value, int) {
    // The kind argument is ignored: every notification reaches the parent as kEventOther, with the
    // field's id as its source.
    if (getParent()) getParent()->sendCommand(getId(), value, kEventOther);
}

void qvEditField::setRange(double low, double high) {
    minimum = low;
    maximum = high;
}

void qvEditField::setSteps(double step1, double step2, double step3) {
    steps[0] = step1;
    steps[1] = step2;
    steps[2] = step3;
}

void qvEditField::setText(const char* text) {
    // Both buffers are updated even when there is no window, so later comparisons use the new
    // text.
    copyText(committedText, text);
    copyText(notifiedText, text);
    HWND edit = getHwnd();
    if (!edit) return;
    // The text the window already shows is not set again: replacing it lays
    // the text out and repaints the field for nothing, and panels write
    // their fields on every change (the timeline its three time fields on
    // every frame shown, several milliseconds under Wine).
    const size_t length = std::strlen(committedText);
    // When the lengths differ, the text is replaced without being read back.
    if (static_cast<size_t>(GetWindowTextLengthA(edit)) == length) {
        char shown[kEditTextCapacity];
        GetWindowTextA(edit, shown, sizeof shown);
        if (std::strcmp(shown, committedText) == 0) return;
    }
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(committedText));
}

void qvEditField::setInt(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", n);
    setText(text);
}

void qvEditField::setDouble(double x) {
    char text[64];
    // %g keeps six significant digits: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
    if (x == 0) {
        std::strcpy(text, "0");  // also for -0
    } else {
        std::snprintf(text, sizeof text, "%g", x);
    }
    setText(text);
}

void qvEditField::getText(char* buffer, int capacity) {
    if (!buffer || capacity <= 0) return;
    buffer[0] = '\0';
    // WM_GETTEXT copies at most capacity-1 characters plus the terminator. Without a window the
    // buffer stays empty.
    if (getHwnd()) {
        SendMessageA(getHwnd(), WM_GETTEXT, static_cast<WPARAM>(capacity),
                     reinterpret_cast<LPARAM>(buffer));
    }
}

int qvEditField::getInt() {
    char text[kEditTextCapacity];
    getText(text);
    // atoi reads a leading number and gives 0 when there is none: "12x" gives 12, "abc" gives 0.
    return std::atoi(text);
}

double qvEditField::getDouble() {
    char text[kEditTextCapacity];
    getText(text);
    return std::atof(text);
}

bool qvEditField::hasFocus() {
    return getHwnd() && GetFocus() == getHwnd();
}

void qvEditField::commit() {
    char text[kEditTextCapacity];
    getText(text);
    if (text[0] == '\0' && !allowEmpty) {
        // An empty text is not taken: the committed one comes back.
        char kept[kEditTextCapacity];
        copyText(kept, committedText);
        // setText also resets notifiedText to the restored text.
        setText(kept);
    } else {
        copyText(committedText, text);
    }
    notify(kNotifyPreClick, kEventOther);
    // notifiedText is refreshed between the first notification and the 1, 0 pair. A later loss of
    // focus then finds no change and sends nothing more.
    getText(notifiedText);
    notify(1, kEventOther);
    notify(0, kEventOther);
}

void qvEditField::revert() {
    char kept[kEditTextCapacity];
    copyText(kept, committedText);
    setText(kept);
    qvWindow* top = getTopWindow();
    // Taking the focus makes the field handle WM_KILLFOCUS and run commitIfChanged. The shown text
    // now equals notifiedText, so only a forced notification could come from it.
    if (top && top->getHwnd()) SetFocus(top->getHwnd());
    notify(0, kEventOther);
    takeFocus(getParent());
}

void qvEditField::commitIfChanged() {
    // Forced means the field is shown and setCommitWhenHidden was turned on. Either a change or a
    // force sends a single 0, never two.
    bool forced = !isHidden() && commitWhenShown;
    char text[kEditTextCapacity];
    getText(text);
    if (std::strcmp(text, notifiedText) != 0) {
        copyText(notifiedText, text);
        notify(0, kEventOther);
    } else if (forced) {
        notify(0, kEventOther);
    }
}

LRESULT qvEditField::callEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // After WM_DESTROY clears editProc, messages go to the class procedure instead. If neither
    // exists they return 0.
    WNDPROC proc = editProc ? editProc : classEditProc();
    if (!proc) return 0;
    return CallWindowProcA(proc, hwnd, message, wParam, lParam);
}

LRESULT qvEditField::filterCharacter(HWND hwnd, WPARAM c, LPARAM lParam) {
    if (digitsOnly) {
        // Digits, backspace (8), '.' and '-' are accepted anywhere in the text; any other
        // character, 'e' or Tab included, is dropped and returns 0.
        bool allowed = (c >= '0' && c <= '9') || c == 8 || c == '.' || c == '-';
        if (!allowed) return 0;
    }
    // With upperCase, 'q' reaches the EDIT as 'Q'.
    if (upperCase && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
    return callEdit(hwnd, WM_CHAR, c, lParam);
}

LRESULT qvEditField::onCharacter(HWND hwnd, WPARAM c, LPARAM lParam) {
    switch (c) {
        case 27:
            revert();
            return 0;
        case ' ':
            if (!userFlag) break;
            // With userFlag set, a space is not typed. The focus goes to the parent, and a space
            // is sent to the parent's native window with lParam 0.
            takeFocus(getParent());
            SendMessageA(GetParent(hwnd), WM_CHAR, ' ', 0);
            return 0;
        case '\t':
            commit();
            notify(kNotifyTab, kEventOther);
            // After the commit and the Tab notification, the Tab still goes through the filter.
            break;
        case '\r':
            // Enter on a single-line field, and keypad Enter on any field, commits and moves the
            // focus to the top window without inserting a line.
            if (!multiLine || (lParam & kExtendedKeyBit)) {
                commit();
                takeFocus(getTopWindow());
                return 0;
            }
            if (getLimitValue() != 0) {
                // Below the line limit the Enter goes through the filter;
                // at or above it straight to the EDIT window.
                char text[kEditTextCapacity];
                getText(text);
                int breaks = 0;
                // Breaks are counted as '\r' characters: with a limit of 2, the text "a\r\nb" has
                // 1.
                for (const char* p = text; *p; ++p) breaks += *p == '\r';
                if (breaks >= getLimitValue()) return callEdit(hwnd, WM_CHAR, c, lParam);
            }
            break;
        case 3:   // Ctrl+C
        case 24:  // Ctrl+X
        case 22:  // Ctrl+V
            // The clipboard control characters go straight to the EDIT, so the digits-only filter
            // never drops them.
            return callEdit(hwnd, WM_CHAR, c, lParam);
        default:
            break;
    }
    return filterCharacter(hwnd, c, lParam);
}

LRESULT CALLBACK qvEditField::fieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A handle that no longer maps to a field, as after forgetHandle, is served by the class
    // procedure alone.
    auto* field = dynamic_cast<qvEditField*>(windowOfHandle(hwnd));
    if (!field) {
        WNDPROC proc = classEditProc();
        return proc ? CallWindowProcA(proc, hwnd, message, wParam, lParam) : 0;
    }
    switch (message) {
        case WM_DESTROY:
            // The EDIT window goes: its own procedure comes back and the
            // field no longer names the handle.
            if (field->editProc) {
                SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(field->editProc));
            }
            field->editProc = nullptr;
            qvWindow::forgetHandle(hwnd);
            // WM_DESTROY returns here and never reaches the EDIT procedure.
            return 0;
        case WM_SETFOCUS:
            // The posted select-all runs after the EDIT has handled WM_SETFOCUS, which continues
            // below.
            if (!field->isHidden()) PostMessageA(hwnd, EM_SETSEL, 0, -1);
            break;
        case WM_KILLFOCUS:
            field->commitIfChanged();
            // A selection start of -1 removes the selection when the focus leaves.
            SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(-1), 0);
            break;
        case WM_LBUTTONDOWN:
            if (field->isHidden()) break;
            if (GetAsyncKeyState(VK_CONTROL) != 0) {
                field->getText(field->notifiedText);
                // The field's address, truncated to an int, is the notification value, and
                // notifiedText is refreshed before it is sent.
                field->notify(static_cast<int>(reinterpret_cast<intptr_t>(field)), kEventOther);
            }
            SetFocus(hwnd);
            break;
        case WM_CHAR:
            // Characters of a hidden field skip the toolkit's handling and go to the EDIT
            // unchanged.
            if (field->isHidden()) break;
            return field->onCharacter(hwnd, wParam, lParam);
        default:
            break;
    }
    return field->callEdit(hwnd, message, wParam, lParam);
}
