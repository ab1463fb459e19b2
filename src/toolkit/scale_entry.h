// qvScale: a box for three scale values, changed by dragging its edges (one
// axis) or its inside (all three), or typed into three optional fields. The
// zone under the press decides what moves: 2 a horizontal edge (X, by the
// horizontal move), 3 a vertical edge (Y, by the vertical move), 4 a
// diagonal edge (Z) and 1 the inside (each value, or with Ctrl all three
// from X), both by the larger move. A move of D pixels (up and right are
// positive) scales by 1 + D / 200, and downwards by 1 - |D| / 200 down to
// 1/200, so that no drag makes a value 0. A double click restores the
// values it was made with.
//
// Notices to the parent as qvRotation's.
#pragma once

#include "toolkit/control.h"

class qvEditField;
class qvPicture;

// The pictures of the box, one per zone 0-4.
constexpr int kScaleZonePicture = 28120;

// The factor of a drag of D pixels.
double scaleDragFactor(int d);

class qvScale : public qvControl {
public:
    qvScale(const char* title, const qvRect& bounds, qvWindow* parent, int commandId, double x,
            double y, double z, bool withFields);
    ~qvScale() override;

    bool handleEvent(qvEvent& event) override;
    bool onDraw(qvEvent& event) override;
    bool onMouseDown(qvEvent& event) override;
    bool onMouseMove(qvEvent& event) override;
    bool onMouseUp(qvEvent& event) override;
    bool onDoubleClick(qvEvent& event) override;
    bool focusFirst() override;
    bool focusLast() override;

    virtual void focusValueField();
    virtual double getX() { return values[0]; }
    virtual double getY() { return values[1]; }
    virtual double getZ() { return values[2]; }
    virtual void getScale(double out[3]);
    virtual void setX(double value);
    virtual void setY(double value);
    virtual void setZ(double value);
    // Both also rewrite the fields.
    virtual void setScale(double x, double y, double z);
    virtual void setScale(const double xyz[3]) { setScale(xyz[0], xyz[1], xyz[2]); }
    virtual int getZone() { return zone; }
    virtual int zoneAt();
    // The zone of a client point.
    int zoneOf(int x, int y) const;

    // The box's corners: front top left, back top left, back top right,
    // back bottom right, front bottom right, front bottom left, front top
    // right.
    const qvPoint& corner(int i) const { return corners[i]; }
    qvEditField* getField(int axis) { return fields[axis]; }

private:
    void dragStep(const qvEvent& event);
    void showValues();

    qvPicture* zonePictures[5] = {};  // shared through the picture cache
    qvPoint corners[7];
    qvEditField* fields[3] = {};  // owned, optional
    double defaults[3] = {};
    double values[3] = {};
    double pressValues[3] = {};
    int titleWidth = 0;
    int fieldX = 0;
    int fieldY = 0;
    int boxSize = 0;
    int boxX = 0;
    bool moved = false;
    qvPoint pressPosition;
    qvPoint currentPosition;
    int zone = 0;
};
