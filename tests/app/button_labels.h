// Whether the labels of a window's buttons fit them, measured in the font
// each button draws with on this display.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// What a button gives its label: a push button its client width less its
// edges on both sides, a check box or radio button what its box and the
// gap after it leave.
constexpr int kPushButtonEdge = 3;
constexpr int kCheckBoxAndGap = 17;

// The label as drawn: '&' marks the next character, "&&" is one '&'.
inline std::string drawnLabel(const char* text) {
    std::string drawn;
    for (const char* c = text; *c; ++c) {
        if (*c == '&' && c[1] != '\0') ++c;
        drawn += *c;
    }
    return drawn;
}

// The visible push buttons, check boxes and radio buttons of window whose
// label is wider or taller than the room the button gives it, each as
// "label: width x height in room width x height".
inline std::vector<std::string> clippedButtonLabels(HWND window) {
    std::vector<std::string> clipped;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[16] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, "button") != 0) continue;
        if (!(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) continue;
        LONG kind = GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK;
        bool push = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
        bool box = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                   kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
        if (!push && !box) continue;
        char text[256] = {};
        GetWindowTextA(child, text, sizeof text);
        std::string label = drawnLabel(text);
        if (label.empty()) continue;

        // A button without a font of its own draws with the system font.
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0));
        HDC dc = GetDC(child);
        HGDIOBJ old =
            SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        SIZE extent = {};
        GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &extent);
        SelectObject(dc, old);
        ReleaseDC(child, dc);

        RECT client;
        GetClientRect(child, &client);
        int roomWidth = push ? client.right - 2 * kPushButtonEdge : client.right - kCheckBoxAndGap;
        int roomHeight = push ? client.bottom - 2 * kPushButtonEdge : client.bottom;
        if (extent.cx > roomWidth || extent.cy > roomHeight) {
            clipped.push_back(label + ": " + std::to_string(extent.cx) + " x " +
                              std::to_string(extent.cy) + " in " + std::to_string(roomWidth) +
                              " x " + std::to_string(roomHeight));
        }
    }
    return clipped;
}
