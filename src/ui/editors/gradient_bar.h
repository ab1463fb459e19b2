// VividGradient: the gradient bar of the Gradient Editor. It shows one
// Gradient as a strip, with a marker above it for every colour stop and one
// below it for every opacity stop, and edits the gradient with the mouse:
// clicks select (Shift extends), a click in a band above or below the strip
// adds a stop with the colour or opacity already there, stops are dragged
// together, Alt copies a selection or scales it about its other end, a drag
// away from the strip tears the selection off (coming back puts it back),
// a rubber band selects, and a double click on a colour stop opens the
// system colour dialog. The editor routes its keys to the keyboard
// operations below.
//
// Notifications (kind kEventOther, the control's command id): 1 before the
// first change of a press, 2 at a release that changed stops, 0 for every
// other update.
#pragma once

#include <vector>

#include "materials/shaders/gradient.h"
#include "toolkit/control.h"

class qvDevice;
class qvPicture;

class VividGradient : public qvControl {
public:
    static constexpr int kBarLeft = 12;
    static constexpr int kBarTop = 32;

    VividGradient(const qvRect& rect, qvWindow* parent, int commandId, Gradient* gradient);
    ~VividGradient() override;

    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    // The edited gradient (not owned); the bar shows it from now on.
    void setGradient(Gradient* gradient);
    Gradient* gradient() const { return gradient_; }
    // Drops the cached strip and refreshes the current stops from the first
    // selected stop of each kind (a has-current flag is never cleared here).
    void syncCurrentStops();
    // The stops the editor's picker shows and adjusts, kept by the opener
    // from one opening to the next.
    void setCurrentStops(bool hasColor, const ColorStop& color, bool hasOpacity,
                         const ColorStop& opacity);
    void getCurrentStops(bool& hasColor, ColorStop& color, bool& hasOpacity,
                         ColorStop& opacity) const;
    bool hasCurrentColorStop() const { return hasCurrentColor_; }
    bool hasCurrentOpacityStop() const { return hasCurrentOpacity_; }
    ColorStop& currentColorStop() { return currentColor_; }
    ColorStop& currentOpacityStop() { return currentOpacity_; }

    // Keyboard operations.
    void selectNextStop();
    void selectPreviousStop();
    void selectAllStops();
    void flipStops();
    void deleteSelectedStops();
    // Moves the selected stops towards 1 (or towards 0 with a negative
    // step) by step, ten times as far with ten, as far as 0..1 allows.
    void nudgeSelectedStops(double step, bool ten);

    // Geometry of the bar, in client pixels.
    int barWidth() const { return barWidth_; }
    int barHeight() const { return barHeight_; }
    // The position of a mouse x on the strip, 0..1.
    double positionAt(int x) const;
    // The x of a stop's marker tip.
    int markerX(double position) const;
    bool isTornOff() const { return tornOff_; }
    bool marqueeActive() const { return marqueeActive_; }
    // The cached strip, or null until the next paint renders it.
    qvPicture* stripPicture() const { return picture_; }

private:
    enum Kind { kColor, kOpacity };

    StopList& list(Kind kind) {
        return kind == kColor ? gradient_->colorStops : gradient_->opacityStops;
    }
    int hitTest(Kind kind, int x, int y) const;
    bool inColorAddBand(int y) const { return kBarTop - 14 < y && y < kBarTop + 7; }
    bool inOpacityAddBand(int y) const {
        return kBarTop + barHeight_ - 7 < y && y < kBarTop + barHeight_ + 14;
    }
    int addStop(Kind kind, int x, bool shift);
    void collectSelected();
    void moveDragged(Kind kind, const qvEvent& event);
    void tearOff(Kind kind);
    void putBack(const qvEvent& event);
    void trackMarquee(const qvEvent& event);
    void releaseDrag(const qvEvent& event);
    void finishOperation(bool sync);
    void selectAlone(Kind kind, int index);
    void openColorDialog(int index);
    void drawMarker(qvDevice& device, Kind kind, const ColorStop& stop);

    Gradient* gradient_ = nullptr;
    qvPicture* picture_ = nullptr;
    int barWidth_ = 0;
    int barHeight_ = 0;
    int pressX_ = 0;
    int pressY_ = 0;
    bool proportional_ = false;
    int hitIndex_ = -1;
    bool notifyBeforeChange_ = false;
    bool changed_ = false;
    bool moved_ = false;
    bool addedAtPress_ = false;
    bool marqueeActive_ = false;
    qvRect marquee_;
    double anchorPosition_ = 0;
    double scaleOrigin_ = 0;
    double scaleRange_ = 0;
    // The dragged stops, as indexes into their lists (-1 for none): the
    // lists are sorted again at every step of a drag.
    int draggedColor_ = -1;
    int draggedOpacity_ = -1;
    bool hasCurrentColor_ = false;
    ColorStop currentColor_;
    bool hasCurrentOpacity_ = false;
    ColorStop currentOpacity_;
    bool tornOff_ = false;
    bool tornOffColor_ = false;
    std::vector<ColorStop> savedColor_;
    std::vector<ColorStop> savedOpacity_;
    std::vector<int> selectedColor_;
    std::vector<double> selectedColorPositions_;
    std::vector<int> selectedOpacity_;
    std::vector<double> selectedOpacityPositions_;
    std::vector<ColorStop> tornColor_;
    std::vector<ColorStop> tornOpacity_;
    ColorStop tornColorAnchor_;
    ColorStop tornOpacityAnchor_;
};
