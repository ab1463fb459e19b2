// qvColorControl: the colour well. A rectangle filled with its colour; a
// click opens the system colour chooser, centred on the screen, and a
// confirmed choice becomes the well's colour and is told to the parent.
// All wells share one set of custom colours for the life of the program.
#pragma once

#include <windows.h>

#include "toolkit/control.h"

// The chooser's 16 custom colours, shared by every well's chooser.
extern COLORREF colorChooserCustomColors[16];

// The chooser's hook: centres the dialog on the primary screen when it
// starts and leaves every message to the dialog.
UINT_PTR CALLBACK centerChooserHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class qvColorControl : public qvControl {
public:
    qvColorControl(const qvRect& bounds, qvWindow* parent, const char* title, int commandId,
                   qvColor color);
    ~qvColorControl() override;

    bool onDraw(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;

    virtual qvColor& getColor() { return color; }
    // Copies the colour whole and redraws.
    virtual void setColor(const qvColor& newColor);
    // Takes the colour's red, green and blue; does not redraw.
    virtual void setColorRGB(qvColor newColor);

private:
    qvColor color{0, 0, 0, qvColor::kModelRgb};
};
