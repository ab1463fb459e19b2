// qvMenuSlider: a pop-up menu with a thin numeric slider directly above it,
// below it, or both, sharing one range (a blend mode with its opacity, for
// example). Every change of a part reaches the parent as the part's command
// id (top slider 5000, menu 5001, bottom slider 5002); the parent then reads
// the slider's value or the menu's selected id. A pre-click passes on as
// -12345.
#pragma once

#include <memory>

#include "toolkit/control.h"

class qvMenu;
class qvSlider;

class qvMenuSlider : public qvControl {
public:
    static constexpr int kTopSliderId = 5000;
    static constexpr int kMenuId = 5001;
    static constexpr int kBottomSliderId = 5002;

    qvMenuSlider(const qvRect& bounds, qvWindow* parent, int commandId, double minimum,
                 double maximum, double value, bool withTopSlider, bool withBottomSlider);
    ~qvMenuSlider() override;

    void setToolTipHelp(const char* text) override;
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    void initFields() override;

    // The value of the top (or bottom) slider; 0 without that slider.
    virtual double getSliderValue(bool top);
    // Without that slider only a redraw.
    virtual void setSliderValue(double value, bool top);
    virtual qvSlider* getTopSlider() { return topSlider.get(); }
    virtual qvMenu* getMenu() { return menu.get(); }
    virtual qvSlider* getBottomSlider() { return bottomSlider.get(); }
    virtual void setSliderMinimum(double v);
    virtual void setSliderMaximum(double v);
    virtual void setChildToolTips(const char* text);

private:
    std::unique_ptr<qvSlider> topSlider;
    std::unique_ptr<qvMenu> menu;
    std::unique_ptr<qvSlider> bottomSlider;
};
