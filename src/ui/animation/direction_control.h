// VividDirectionControl: the direction pointer of the animation editors. A
// qvDirection that tells the timeline about its drags, and shows its
// direction as a shaded three-dimensional arrow: the built-in "direction"
// scene rendered at the control's size with the direction-ball settings,
// over the background bitmap 28102. The arrow is rendered anew for every
// paint and every command event; nothing is kept between paints. A render
// that gives no picture (refused, cancelled or failed) leaves the
// background alone.
#pragma once

#include <memory>

#include "toolkit/direction.h"

class ImageBuffer;
class qvPicture;

// The arrow's background, 45 x 45 pixels, 24 bits.
constexpr int kDirectionBackgroundPicture = 28102;

class VividDirectionControl : public qvDirection {
public:
    // threeD: two angles (elevation and heading) instead of one.
    VividDirectionControl(const char* label, const qvRect& rect, qvWindow* parent, int commandId,
                          double angle1, double angle2, bool threeD);
    ~VividDirectionControl() override;

    // Renders the arrow and paints it (which renders again); consumed.
    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    // Redraws while the button is held, so that the arrow follows the drag.
    bool onMouseMove(qvEvent& event) override;

    // Replaces ballPicture by a new rendering of the current angles, the
    // size of the client area, and returns it.
    qvPicture* renderBall();
    qvPicture* getBallPicture() const { return ballPicture.get(); }
    const ImageBuffer* getBackgroundImage() const { return backgroundImage.get(); }

private:
    std::unique_ptr<ImageBuffer> backgroundImage;  // null when the bitmap is missing
    std::unique_ptr<qvPicture> ballPicture;
};
