// qvDirection: the interaction part of a direction ball. It holds one angle
// (a rotation in the picture plane) or two (elevation from -90 below to 90
// above, and azimuth), turns them by dragging one degree per pixel, and sets
// preset directions by clicking marked spots (double-clicking sees them
// from behind). The ball itself is painted by the application's subclass;
// this control paints only its background. Drag steps notify by the
// real-time rule; the release completes them.
#pragma once

#include "toolkit/control.h"

class qvDirection : public qvControl {
public:
    qvDirection(const char* title, const qvRect& bounds, qvWindow* parent, int commandId,
                double angle1, double angle2, bool twoAngles);
    ~qvDirection() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    void initFields() override;
    void disable() override { qvControl::disable(); }
    void enable() override { qvControl::enable(); }

    // Either output may be null.
    virtual void getAngles(double* angle1, double* angle2);
    virtual void getDirection(double* x, double* y, double* z);
    virtual void setDirection(double x, double y, double z);
    virtual void setAngles(double angle1, double angle2);
    virtual bool isTwoAngle() { return twoAngles; }
    virtual void computeDirection(double* x, double* y, double* z);
    virtual void applyDirection(double x, double y, double z);
    // Whether a point hits one of the nine preset spots around a centre;
    // the spot's angles go to the outputs.
    virtual bool hitPreset(double& angle1, double& angle2, int x, int y, int cx, int cy,
                           bool doubleClick);

private:
    void centre(int& cx, int& cy);

    double initialAngle1 = 0;
    double initialAngle2 = 0;
    bool twoAngles = false;
    double angle1 = 0;
    double angle2 = 0;
    bool moved = false;
    qvPoint pressPoint;
    qvPoint hoverPoint;
    double pressAngle1 = 0;
    double pressAngle2 = 0;
    bool mirroredDrag = false;
};
