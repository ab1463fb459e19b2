// qvCaption: a static text label. It paints its text (the window title) in
// one of the standard fonts or in a face of its own, transparent over the
// window's background or opaque on a fill colour, and never reacts to the
// mouse: presses, moves and releases are consumed without capture, hover or
// notification.
#pragma once

#include "toolkit/control.h"

// Layout flags of a caption.
constexpr int kCaptionLeft = 1;
constexpr int kCaptionCentred = 2;
constexpr int kCaptionVerticallyCentred = 4;

class qvCaption : public qvControl {
public:
    // Font kind 0 is the small font, 1 the large one, 2 the large bold one;
    // a face name, when given, is used instead, bold for kind 2.
    qvCaption(const qvRect& bounds, qvWindow* parent, const char* text, int fontKind,
              int layoutFlags, const qvColor* fillColor, bool opaque, int dx, int dy,
              const char* faceName, int faceHeight);
    ~qvCaption() override;

    void getClassName(char* buffer) override;
    bool onDraw(qvEvent& event) override;
    bool drawBackground(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void setBackgroundColor(const qvColor& color, bool toChildren) override;
    void initFields() override;

    virtual void setAlignment(int kind);
    virtual void setText(const char* text);
    // A colour turns the opaque fill on with that colour; null changes
    // nothing. Redraws in both cases.
    virtual void setTextColor(const qvColor* color);

    int getFontKind() const { return fontKind; }
    bool isOpaque() const { return opaque; }
    const qvColor& getFillColor() const { return fillColor; }
    const char* getFaceName() const { return faceName; }
    bool isFaceBold() const { return faceBold; }

private:
    int fontKind = 0;
    char faceName[260] = {};
    int faceHeight = 0;
    bool faceBold = false;
    bool faceItalic = false;
    bool opaque = false;
    qvColor fillColor{1};
    int layoutFlags = kCaptionLeft;
    int dx = 0;
    int dy = 0;
};
