// qvColorOpacityPicker: the inline colour editor of the gradient editors: a
// hue strip, a saturation/value square and an opacity strip, painted from
// pictures the control computes itself, with markers the user drags; under
// them a dropper and four numeric entries (R, G, B or H, S, V, and A) with
// step buttons. It edits a colour or an opacity at any one time. Step
// buttons do not change the values: the picker records the channel and the
// amount and sends its owner the step command.
//
// Notifications (the picker's command id): 1 a press begins, 2 a drag
// changed a value (then 0 once applied), 0 a release, an entry commit or a
// dropper pick, -12345 passed on from a part. The step command goes to the
// parent with the step command id.
#pragma once

#include "toolkit/control.h"

class qvCaption;
class qvColorControl;
class qvDevice;
class qvDropper;
class qvEditField;
class qvPicture;
class qvPictureButton;

// The step buttons' pictures: up, up pressed, down, down pressed.
constexpr int kStepUpPicture = 1170;
constexpr int kStepUpPressedPicture = 1171;
constexpr int kStepDownPicture = 1172;
constexpr int kStepDownPressedPicture = 1173;
// The cursor over the saturation/value square.
constexpr int kPickerSquareCursor = 218;

class qvColorOpacityPicker : public qvControl {
public:
    enum DragTarget { kNoTarget = 0, kHueStrip = 1, kSquare = 2, kOpacityStrip = 3 };

    qvColorOpacityPicker(const qvRect& bounds, qvWindow* parent, int commandId, int stepCommandId);
    ~qvColorOpacityPicker() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;

    void setEnabled(bool colorPart, bool opacityPart);
    void setColor(qvColor color, bool setHue, bool setSaturationAndValue);
    qvColor getColor();
    void setOpacity(double x);
    double getOpacity() { return 1 - transparency; }
    void setMode(int mode);
    int getMode() const { return mode; }
    // What the owner reads after a step command: the channel (1-3 red,
    // green, blue; 4-6 hue, saturation, value; 7 opacity) and the amount.
    int getStepChannel() const { return stepChannel; }
    double getStepAmount() const { return stepAmount; }

    bool isColorEnabled() const { return colorEnabled; }
    bool isOpacityEnabled() const { return opacityEnabled; }
    double getHue() const { return hue; }
    double getSaturation() const { return saturation; }
    double getDarkness() const { return darkness; }
    // The parts, for the owner's layout and for tests: entry 1-4, step
    // button 0-7 (up and down of each entry in turn).
    qvEditField* getEntry(int n) { return n >= 1 && n <= 4 ? entries[n - 1] : nullptr; }
    qvPictureButton* getStepButton(int n) { return n >= 0 && n < 8 ? stepButtons[n] : nullptr; }
    qvDropper* getDropper() { return dropper; }
    qvColorControl* getWell() { return well; }
    qvCaption* getCaption(int n) { return n >= 1 && n <= 4 ? captions[n - 1] : nullptr; }
    // The areas: 0 hue strip, 1 its hit area, 2 square, 3 its hit area, 4
    // opacity strip, 5 its hit area.
    const qvRect& getArea(int n) const { return areas[n]; }
    // The cached pictures, built when missing.
    qvPicture* hueStripPicture();
    qvPicture* squarePicture();
    qvPicture* opacityStripPicture();

private:
    void discardPictures();
    void drawFrame(qvDevice& device, const qvRect& r, bool on);
    void drawHueMarker(qvDevice& device, int x, int y);
    void drawOpacityMarker(qvDevice& device, int x, int y);
    void sendStepCommand();

    int mode = 0;
    int stepCommandId = 0;
    int stepChannel = 0;
    double stepAmount = 0;
    double hue = 0;
    double saturation = 0;
    double darkness = 0;
    double transparency = 0;
    bool colorEnabled = false;
    bool opacityEnabled = false;
    int dragTarget = kNoTarget;
    qvPicture* hueStrip = nullptr;  // owned caches
    qvPicture* square = nullptr;
    qvPicture* opacityStrip = nullptr;
    qvColorControl* well = nullptr;  // owned parts
    qvDropper* dropper = nullptr;
    qvCaption* captions[4] = {};
    qvEditField* entries[4] = {};
    qvPictureButton* stepButtons[8] = {};
    qvRect areas[6];
};
